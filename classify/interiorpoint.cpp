// A point well inside a face: from points on its edges, steps along the edge's left normal
// in the support's parameter plane, each trial tested with the point-in-face tests, until
// one lies inside; the step then grows to cross the face and shrinks back, so that the
// point answered lies well inside rather than next to the edge.  With IER -666 on entry,
// ppufac and ppufac1 first try the deepest point of the face's iso lines.
//
// One body: ppufac, ppifac (from the caller's component cursor), ppufac1 (the face's
// senses) and ppuisg (the caller's loops) answer the point; porfac, porfad and porfa1
// whether the face's first loop winds negatively about the first inside trial.

#include <cmath>
#include <optional>

#include "classify/classify.h"
#include "classify/points.h"
#include "classify/turns.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kNoInteriorPoint = 142;
constexpr I4 kTooManyTrials = 15;
constexpr I4 kMaxTrials = 9999;
constexpr I4 kLevels = 5;  // fractions 1/2; 1/4, 3/4; ... up to 31/32 of each edge
constexpr R8 kDegenerate = 1.0e-15;
constexpr R8 kGrowth = 51200.0;
constexpr R8 kShrink = 0.6666666666;
constexpr R8 kStepPast = 1.100000023841858;  // 1.1 in single precision
constexpr I4 kIsoLineRequest = -666;
constexpr I4 kEngineListGiven = 3;
constexpr I4 kPlane = 4, kCellSurface = 5;

enum class Mode { Face = 1, Resumed = 2, Orientation = 3, Edges = 4, Tables = 5, Loops = 6, FaceSenses = 11 };

struct ParameterPoint {
  I4 iu = 1, iv = 1;
  R8 u = 0, v = 0;
};

// What the entry point gives: the face (element or tables) and how to test a trial.
struct Source {
  Mode mode;
  I4 face = 0;
  const I4* senses = nullptr;  // the face's (mode 11) or the loops' (modes 4, 6)
  I4 cursor = 0;               // the component cursor to start after (mode 2)
  I4 n = 0;                    // edges of the tables (modes 4, 5, 6)
  const I4* curves = nullptr;  // zone-2 and zone-3 words of each edge: relative to the
  const I4* limits = nullptr;  // element records (modes 4, 5) or absolute (mode 6)
  const I4* engine = nullptr;  // the engine's list (mode 5)
  bool engineList = false;     // mode 5: the list is given
  const std::byte* support = nullptr;  // modes 4, 5, 6
  I4 kind = 0;
  I4 loops = 0;                   // mode 6
  const I4* edgeCounts = nullptr;
  I4 first = 0;

  bool byElement() const {
    return mode == Mode::Face || mode == Mode::Resumed || mode == Mode::Orientation || mode == Mode::FaceSenses;
  }
  bool orientation() const { return mode == Mode::Orientation || mode == Mode::Edges || mode == Mode::Tables; }
};

// One edge of the search: its records and its support.
struct Edge {
  const std::byte* curve;
  const std::byte* limits;
  const std::byte* support;
  I4 kind;
};

// Brings a fraction below 0 into the cells before it; false when it leaves the grid, or
// when it lies beyond 1 (not carried into the next cell).
bool intoCell(I4& cell, R8& fraction) {
  for (I4 steps = 0; fraction < 0; ++steps) {
    if (cell <= 1 || steps > rec::PatchSurfaceRecord::kMaxCells) return false;
    --cell;
    fraction += 1.0;
  }
  return fraction <= 1.0;
}

class Search {
 public:
  explicit Search(const Source& s) : s_(s), h0_(1.5 * blk::TOL(2)), hMax_(4.0 * blk::TOL(3)) {}

  // 0 with the point or the answer, 142 when no candidate led inside, 15 after too many
  // trials, 27 an edge not found, or the point-in-face test's IER.
  I4 run(ParameterPoint& point, bool& negative) {
    // the caller's loops, walked from every trial, read once
    std::optional<cls::ChainReuse> reuse;
    if (s_.mode == Mode::Loops) reuse.emplace(blk::data().base, s_.curves, s_.limits, s_.n);
    I4 cursor = s_.mode == Mode::Resumed ? s_.cursor : 0;
    I4 i = s_.mode == Mode::Loops ? (s_.first < 1 ? 1 : s_.first) : 1;
    for (;; ++i) {
      Edge e{};
      if (s_.byElement()) {
        I4 flag = 0, component = 0;
        do {
          if (lecpsu(s_.face, cursor, cursor, flag, component) != 0) return kNoInteriorPoint;
        } while (flag != 0);
        I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
        if (adrare(component, length, curve, limits, limitsLength, support, kind) != 1) return ier::kMissingOrWrongType;
        e = {blk::zoneStart(curve), blk::zoneStart(limits), blk::zoneStart(support), kind};
      } else {
        if (i > s_.n) return kNoInteriorPoint;
        if (s_.mode == Mode::Loops)
          e = {blk::dataWord(s_.curves[i - 1]), blk::dataWord(s_.limits[i - 1]), s_.support, s_.kind};
        else
          e = {blk::zoneStart(s_.curves[i - 1]), blk::zoneStart(s_.limits[i - 1]), s_.support, s_.kind};
      }
      for (I4 level = 1, denominator = 2; level <= kLevels; ++level, denominator *= 2)
        for (I4 numerator = 1; numerator < denominator; numerator += 2) {
          const I4 outcome = fromCandidate(e, R8(numerator) / R8(denominator), point, negative);
          if (outcome != kNoInteriorPoint) return outcome;
        }
    }
  }

 private:
  // The position of the trial point, or an IER (true) from the test.
  bool test(const Edge& e, const ParameterPoint& q, I4& position, I4& ier) {
    ier = 0;
    position = 1;
    const std::byte* y = blk::zoneStart(1);  // word w is zone address w
    const R8 t = blk::TOL(1);
    switch (s_.mode) {
      case Mode::Face:
      case Mode::Resumed:
      case Mode::Orientation:
        pptfac(q.iu, q.iv, q.u, q.v, s_.face, position, ier);
        break;
      case Mode::FaceSenses:
        pptfac1(q.iu, q.iv, q.u, q.v, s_.face, s_.senses, position, ier);
        break;
      case Mode::Edges:
        if (e.kind == kCellSurface)
          pptfdx(q.iu, q.iv, q.u, q.v, e.support, y, s_.n, s_.curves, s_.limits, s_.senses, t, position);
        else
          pptfpx(q.u, q.v, e.support, y, s_.n, s_.curves, s_.limits, s_.senses, t, position);
        break;
      case Mode::Tables: {
        position = tested_ ? 1 : 0;
        const I4 none = 0;
        const I4* list = s_.engineList ? s_.engine : &none;
        const I4 f = s_.engineList ? 0 : -1;
        I4 state = 0;
        if (e.kind == kCellSurface)
          prtfad(q.iu, q.iv, q.u, q.v, e.support, y, s_.n, s_.curves, s_.limits, list, t, position, f, state);
        else
          prtfap(q.u, q.v, e.support, y, s_.n, s_.curves, s_.limits, list, t, position, f, state);
        break;
      }
      case Mode::Loops: {
        const std::byte* data = blk::data().base;
        I4 offset = 0;
        position = -1;
        for (I4 k = 0; k < s_.loops; ++k) {
          const I4 m = s_.edgeCounts[k];
          I4 r = 0;
          if (e.kind == kCellSurface)
            pptfdx(q.iu, q.iv, q.u, q.v, e.support, data, m, s_.curves + offset, s_.limits + offset,
                   s_.senses + offset, t, r);
          else
            pptfpx(q.u, q.v, e.support, data, m, s_.curves + offset, s_.limits + offset, s_.senses + offset, t, r);
          if (k > 0) r = -r;  // a hole
          if (r >= 0) {
            position = r;
            break;
          }
          offset += m;
        }
        break;
      }
    }
    tested_ = true;
    return ier != 0;
  }

  // The trials from the point at fraction f of the edge: 0 with the point, 142 to go on
  // with the next candidate, or the IER that ends the search.
  I4 fromCandidate(const Edge& e, R8 f, ParameterPoint& answer, bool& negative) {
    I4 arcNumber = 0, position = 0;
    R8 t = 0;
    propan(e.limits, f, arcNumber, t);
    if (adrarc(e.curve, arcNumber, position) != 0) return kNoInteriorPoint;
    const std::byte* arc = rec::word(e.curve, position);
    const auto head = rec::load<rec::UvArc>(arc);
    const I4 n = head.header.order;
    const R8* cu = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
    const R8* cv = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::vWord(n, 1)));
    ParameterPoint b{head.iu, head.iv, cor(cu, n, t), cor(cv, n, t)};
    R8 d1 = -deriv(cv, n, t), d2 = deriv(cu, n, t);  // the edge's left normal
    R8 rho = 0;
    if (e.kind == kCellSurface) {
      if (!scaleOnSurface(e.support, b, d1, d2, rho)) return kNoInteriorPoint;
    } else {
      rho = d1 * d1 + d2 * d2;
    }
    if (!(rho > 0)) return kNoInteriorPoint;
    const R8 norm = std::sqrt(rho);
    d1 /= norm;
    d2 /= norm;
    R8 h = h0_;
    bool reversed = false, found = false, refine = false, again = false;
    for (I4 trials = 1;; ++trials) {
      if (trials > kMaxTrials) return kTooManyTrials;
      ParameterPoint q{b.iu, b.iv, b.u + sign_ * h * d1, b.v + sign_ * h * d2};
      I4 at = 1;
      if (e.kind != kCellSurface || (intoCell(q.iu, q.u) && intoCell(q.iv, q.v))) {
        I4 ier = 0;
        if (test(e, q, at, ier)) return ier;
      }
      if (at == 0 && e.kind == kCellSurface) {
        // still within the cell tolerance of the boundary: step past it
        const R8 lambda = std::sqrt(d1 * d1 + d2 * d2), tau = cls::cellTolerance(e.support);
        if (h * lambda <= tau && lambda > 0) {
          if (found) {
            answer = b;
            return 0;
          }
          h = kStepPast * tau / lambda;
          continue;
        }
      }
      if (at < 0) {
        if (s_.orientation()) {
          negative = at == -2;
          return 0;
        }
        if (!found) {
          b = q;
          found = true;
          refine = false;
          h *= kGrowth;
        }
        if (!refine) {
          h *= 2;
          if (h <= hMax_) continue;
        } else {
          if (again) {
            answer = q;
            return 0;
          }
          again = true;
          h *= kShrink;
          continue;
        }
      } else if (!found) {
        if (reversed) return kNoInteriorPoint;
        reversed = true;
        sign_ = -sign_;
        continue;
      }
      // reduce
      refine = true;
      again = false;
      h *= 0.5;
      if (!(h > h0_)) return kNoInteriorPoint;
    }
  }

  // The step (d1, d2) divided by the squared lengths of Su and Sv, and rho the squared
  // length of its image in space; false where both tangents vanish.
  static bool scaleOnSurface(const std::byte* support, const ParameterPoint& b, R8& d1, R8& d2, R8& rho) {
    I4 position = 0;
    if (adrcar(support, b.iu, b.iv, position) != 0) return false;
    const std::byte* patch = rec::word(support, position);
    R8 su[3] = {}, sv[3] = {};
    colt(patch, &b.u, &b.v, 1, 1, 0, 1, 1, 0, 0, 0, 0, nullptr, su, sv, nullptr, nullptr, nullptr, nullptr);
    R8 qu = vor(su), qv = vor(sv);
    if (qu <= kDegenerate && qv <= kDegenerate) return false;
    if (qu <= kDegenerate || qv <= kDegenerate) {
      R8 x = 0, y = 0, z = 0, normal[3] = {};
      I4 iu = b.iu, iv = b.iv;
      pnsur(support, &b.u, &b.v, &iu, &iv, 1, &x, &y, &z, &normal[0], &normal[1], &normal[2]);
      if (qu <= kDegenerate) {
        parvis(sv, normal, su);
        qu = vor(su);
      } else {
        parvis(su, normal, sv);
        qv = vor(sv);
      }
      if (qu <= kDegenerate || qv <= kDegenerate) return false;
    }
    d1 /= qu;
    d2 /= qv;
    const R8 image[3] = {d1 * su[0] + d2 * sv[0], d1 * su[1] + d2 * sv[1], d1 * su[2] + d2 * sv[2]};
    rho = vor(image);
    return true;
  }

  const Source& s_;
  R8 h0_, hMax_;
  R8 sign_ = 1.0;  // kept from one candidate point to the next
  bool tested_ = false;
};

// The deepest point of the face's iso lines, when the face's own test finds it inside.
bool isoLinePoint(I4 face, ParameterPoint& p) {
  I4 polygons[4] = {0, 0, 0, 0}, tables[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // the segments, then scratch
  I4 support = 0, type = 0;
  recfon(face, support, type);
  const std::int8_t plane = type == kPlane ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
  rec::UvBox box{};
  I4 cells[2] = {0, 0}, ier = 0, position = 1;
  R8 fractions[2] = {0, 0};
  bool inside = false;
  if (toisoh(face, plane, polygons, tables, box, ier) == 0 && isgppz(polygons, box, plane, tables, cells, fractions, ier) == 0) {
    if (plane != 0) {
      // the iso lines run in global form, 1 + the plane's parameters
      fractions[0] += cells[0] - 1;
      fractions[1] += cells[1] - 1;
      cells[0] = cells[1] = 1;
    }
    pptfac(cells[0], cells[1], fractions[0], fractions[1], face, position, ier);
    inside = ier == 0 && position < 0;
  }
  for (I4 handle : {polygons[0], tables[0], tables[4]})
    if (handle != 0) detes(handle);
  if (inside) p = {cells[0], cells[1], fractions[0], fractions[1]};
  return inside;
}

// The search; 0 or the IER, traced.
I4 interior(const Source& s, I4 entryIer, ParameterPoint& p, bool& negative) {
  I4 ier = 0;
  if (s.byElement()) {
    I4 length = 0, record = 0, count = 0, support = 0, kind = 0;
    if (adrfac(s.face, length, record, count, support, kind) != 1 || count <= 0) ier = ier::kMissingOrWrongType;
  }
  if (ier == 0 && entryIer == kIsoLineRequest && (s.mode == Mode::Face || s.mode == Mode::FaceSenses) &&
      isoLinePoint(s.face, p))
    return 0;
  if (ier == 0) ier = Search(s).run(p, negative);
  if (ier != 0) trace::failure(ier, "PPUFAC  ");
  return ier;
}

void point(Source s, I iu, I iv, R u, R v, I ier) {
  const I4 entry = ier;
  ParameterPoint p;
  bool negative = false;
  ier = interior(s, entry, p, negative);
  if (ier != 0) return;
  iu = p.iu;
  iv = p.iv;
  u = p.u;
  v = p.v;
}

void orientation(const Source& s, std::int8_t& answer, I ier) {
  ParameterPoint p;
  bool negative = false;
  ier = interior(s, ier, p, negative);
  if (ier == 0) answer = negative ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
}

}  // namespace

extern "C" {

void ppufac(I iu, I iv, R u, R v, cI face, I ier) {
  Source s{Mode::Face};
  s.face = face;
  point(s, iu, iv, u, v, ier);
}

void ppufac1(I iu, I iv, R u, R v, cI face, const I4* senses, I ier) {
  Source s{Mode::FaceSenses};
  s.face = face;
  s.senses = senses;
  point(s, iu, iv, u, v, ier);
}

void ppifac(I iu, I iv, R u, R v, cI face, cI cursor, I ier) {
  Source s{Mode::Resumed};
  s.face = face;
  s.cursor = cursor;
  ier = 0;
  point(s, iu, iv, u, v, ier);
}

void porfac(cI face, std::int8_t& answer, I ier) {
  Source s{Mode::Orientation};
  s.face = face;
  orientation(s, answer, ier);
}

void porfad(const I4* edges, const I4* senses, cI n, I4* table, std::int8_t& answer, I ier) {
  ier = ier::kMissingOrWrongType;
  Source s{Mode::Edges};
  for (I4 i = 1; i <= n; ++i) {
    I4 length = 0, limitsLength = 0, support = 0, kind = 0;
    if (adrare(edges[i - 1], length, table[i - 1], table[n + i - 1], limitsLength, support, kind) != 1) {
      trace::failure(ier, "PPUFAC  ");
      return;
    }
    s.support = blk::zoneStart(support);
    s.kind = kind;
    ycons(blk::zoneStart(1), edges[i - 1], table[i - 1], table[n + i - 1], table[2 * n + i - 1]);
  }
  s.n = n;
  s.curves = table;
  s.limits = table + n;
  s.senses = senses;
  ier = 0;
  orientation(s, answer, ier);
}

void porfa1(cI n, const I4* table, cI kind, cI support, std::int8_t& answer, I ier) {
  Source s{Mode::Tables};
  s.n = n;
  s.curves = table;
  s.limits = table + n;
  s.engine = table + 2 * n;
  s.engineList = ier == kEngineListGiven;
  s.support = blk::dataWord(support);
  s.kind = kind;
  orientation(s, answer, ier);
}

void ppuisg(cI loops, const I4* edgeCounts, cI n, const I4* edges, const I4* senses, cI first, cI support, cI kind,
            I iu, I iv, R u, R v, I ier) {
  Source s{Mode::Loops};
  s.n = n;
  s.curves = edges;
  s.limits = edges + (n > 0 ? n : 0);
  s.senses = senses;
  s.support = blk::dataWord(support);
  s.kind = kind;
  s.loops = loops;
  s.edgeCounts = edgeCounts;
  s.first = first;
  ier = 0;
  point(s, iu, iv, u, v, ier);
}

}  // extern "C"
