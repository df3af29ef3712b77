// A point of a support's parameters against a face given as its boundary edges' records:
// a winding count loop by loop (the angle each edge subtends, facau0, and the angles of
// the gaps between consecutive edges).  The loops are assembled from the edge list
// (facran) or given as one loop with its senses.  On a cell surface a point on the start
// or end of a parameter range that closes on itself is tried in both of its
// representations, and where the cell's iso line through it shrinks to a point the edges'
// ends in space decide.  The entries with the projection engine ask it first.  A loop's
// angle is summed by whole turns (classify/turns.h), each edge's ends read once.
//
// One body for pptfad, pptfas, pptfap, pptfar, pptfdx, pptfpx, prtfad, prtfap, prtfdx,
// prtfpx; a second with state of its own for pptfmx and pptfnx.

#include <bit>
#include <cmath>
#include <cstdint>

#include "classify/classify.h"
#include "classify/points.h"
#include "classify/turns.h"
#include "classify/workarea.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

bool cls::edgePlace(const std::byte* curve, const std::byte* limits, R8 t, I4& iu, I4& iv, R8& u, R8& v) {
  I4 arc = 0, position = 0;
  R8 s = 0;
  propan(limits, t, arc, s);
  if (adrarc(curve, arc, position) != 0) return false;
  const std::byte* record = rec::word(curve, position);
  const auto head = rec::load<rec::UvArc>(record);
  const I4 n = head.header.order;
  cor2d(reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::uWord(1))),
        reinterpret_cast<const R8*>(rec::word(record, rec::UvArc::vWord(n, 1))), n, n, s, u, v);
  iu = head.iu;
  iv = head.iv;
  return true;
}

namespace {

using cls::Offset;
constexpr R8 kPi = cls::kHalfTurn;

// The point in one of its representations: cells and local parameters.
struct Place {
  I4 iu = 1, iv = 1;
  R8 u = 0, v = 0;
};

bool placeAt(const std::byte* curve, const std::byte* limits, R8 t, Place& p) {
  return cls::edgePlace(curve, limits, t, p.iu, p.iv, p.u, p.v);
}

// What an entry point hands the body.
struct Request {
  Place point;
  bool cells;  // the point comes with its cells (a cell surface)
  const std::byte* support;
  const std::byte* area;   // word w at area + 8 (w - 1)
  const std::byte* spans;  // the same of the zone-3 records: the area, or a caller's own
  I4 n;
  const I4* curves;  // positions in the area of each edge's zone-2 record
  const I4* limits;  // and in `spans` of its zone-3 record
  const I4* senses;  // one loop with these senses, or null: loops assembled
  const I4* engine;  // the engine's list, or null: no engine
  R8 t;              // the caller's chaining distance
  R8 tol;            // the entry point's tolerance
  I4 f;
};

class Body {
 public:
  void run(const Request& r, I4& position, I4* state) {
    r_ = &r;
    single_ = r.cells ? 0 : 1;
    current_ = r.point;
    cls::PointFaceWords& w = cls::pointFaceWords();
    w.first = r.tol;
    w.second = r.tol * r.tol;
    w.third = r.t * r.t;
    I4 engineState = 0;
    if (r.engine != nullptr) {
      const I4* s = r.senses != nullptr ? r.senses : r.curves;
      const I4 given = r.senses != nullptr ? 1 : 0;
      if (ypofas(r.support, current_.u, current_.v, r.area, r.n, r.curves, r.limits, s, given, r.engine, single_,
                 current_.iu, current_.iv, &w.first, position, r.f, engineState) == 1) {
        if (single_ == 0 && position == 1 &&
            yetris(current_.iu, current_.iv, current_.u, current_.v, r.support, r.area, r.n, r.curves, r.limits,
                   r.tol) == 1)
          position = 0;
        *state = engineState;
        return;
      }
    }
    position = walk();
    if (state != nullptr) *state = engineState;
  }

 private:
  // The boundary walk: the position.
  I4 walk() {
    const Request& r = *r_;
    cls::PointFaceWords& w = cls::pointFaceWords();
    tol2_ = w.second;
    w.first = tol2_;
    w.second = w.third;
    offset_ = 0;
    firstNegative_ = true;
    degenerate_ = false;
    closure_ = 0;
    first_ = r.point;
    alternative_ = r.point;
    if (single_ == 0) seams();
    m_ = r.senses != nullptr ? r.n : 0;
    for (;;) {
      // the next loop
      if (r.senses != nullptr) {
        std::int8_t* flags = cls::edgeFlags();
        for (I4 k = 1; k <= m_ && k <= cls::kEdgeFlagRoom; ++k)
          flags[k - 1] = r.senses[k - 1] == -1 ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
        if (offset_ == r.n) m_ = 0;
      } else {
        // utili2 holds the flags of so many edges: a longer loop does not close
        const I4 left = r.n - offset_, count = left < cls::kEdgeFlagRoom ? left : cls::kEdgeFlagRoom;
        facran(r.area, count, r.curves + offset_, r.limits + offset_, r.support, single_, &w.first, m_,
               cls::edgeFlags());
        if (m_ < 1 && left > 0) return 1;  // a boundary that does not close encloses nothing
      }
      if (m_ < 1) return firstNegative_ ? -2 : -1;
      bool firstRepresentation = true;
      for (;;) {
        R8 sum = 0;
        if (!winding(sum)) return 0;
        const bool encloses = !(std::fabs(sum) < kPi);
        if (offset_ == 0 && encloses) firstNegative_ = sum < 0;
        const bool accepts = offset_ == 0 ? encloses : !encloses;
        if (accepts) {
          if (firstRepresentation && (closure_ == 1 || closure_ == 2)) {
            current_ = alternative_;
            firstRepresentation = false;
            continue;
          }
          current_ = first_;
          offset_ += m_;
          break;
        }
        if (firstRepresentation && closure_ != 0) {
          current_ = alternative_;
          firstRepresentation = false;
          continue;
        }
        if (degenerate_ || closure_ == 3) return endsInSpace();
        return 1;
      }
    }
  }

  // The point of cell (iu, iv) at (u, v) in space; false off the grid.
  bool at(I4 iu, I4 iv, R8 u, R8 v, R8* p) const {
    I4 position = 0;
    if (adrcar(r_->support, iu, iv, position) != 0) return false;
    return colt(rec::word(r_->support, position), &u, &v, 1, 1, 1, 0, 0, 0, 0, 0, 0, p, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr) == 0;
  }

  static R8 d2(const R8* a, const R8* b) {
    const R8 x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
  }

  // The seams: the closure code, the alternative representation, the degenerate flag.
  void seams() {
    const auto head = rec::load<rec::PatchSurfaceRecord>(r_->support);
    const I4 nu = head.nu, nv = head.nv;
    const Place& p = first_;
    const R8 tol2 = tol2_, space2 = blk::TOL(2) * blk::TOL(2);
    const bool useam = (p.iu == 1 && p.u * p.u <= tol2) || (p.iu == nu && (1 - p.u) * (1 - p.u) <= tol2);
    const bool vseam = (p.iv == 1 && p.v * p.v <= tol2) || (p.iv == nv && (1 - p.v) * (1 - p.v) <= tol2);
    if (!useam && !vseam) return;
    if (!at(p.iu, p.iv, p.u, p.v, p0_)) return;  // off the grid: no seam to try
    R8 p1[3];
    if (useam) {
      const I4 cell = nu - p.iu + 1;
      if (at(cell, p.iv, 1 - p.u, p.v, p1) && d2(p0_, p1) < space2) {
        closure_ += 2;
        alternative_.iu = cell;
        alternative_.u = 1 - p.u;
      }
    }
    if (vseam) {
      const I4 cell = nv - p.iv + 1;
      if (at(p.iu, cell, p.u, 1 - p.v, p1) && d2(p0_, p1) < space2) {
        closure_ += 1;
        alternative_.iv = cell;
        alternative_.v = 1 - p.v;
      }
    }
    R8 q0[3], q1[3];
    if (vseam && at(p.iu, p.iv, 0, p.v, q0) && at(p.iu, p.iv, 1, p.v, q1) && d2(q0, q1) < space2) degenerate_ = true;
    if (useam && !degenerate_ && at(p.iu, p.iv, p.u, 0, q0) && at(p.iu, p.iv, p.u, 1, q1) && d2(q0, q1) < space2)
      degenerate_ = true;
  }

  // Edge k (from 1) of the current loop.
  const std::byte* curve(I4 k) const { return r_->area + 8 * (I8(r_->curves[offset_ + k - 1]) - 1); }
  const std::byte* limits(I4 k) const { return r_->spans + 8 * (I8(r_->limits[offset_ + k - 1]) - 1); }
  bool reversed(I4 k) const {
    if (k <= cls::kEdgeFlagRoom) return (cls::edgeFlags()[k - 1] & 1) != 0;
    return r_->senses[offset_ + k - 1] == -1;  // beyond utili2: only a loop given with its senses
  }

  // The offset vector from the current point to the point of edge k at edge parameter t.
  Offset edgePoint(I4 k, R8 t) const {
    Place p;
    if (!placeAt(curve(k), limits(k), t, p)) return {0, 0};
    return {(p.u - current_.u) + R8(p.iu - current_.iu), (p.v - current_.v) + R8(p.iv - current_.iv)};
  }

  // The winding sum of the current loop; false when the point lies on it.  Each edge is
  // seen as facau0 sees it, its ends taken from there where facau0 read them.
  bool winding(R8& sum) const {
    sum = 0;
    I4 j = m_;
    Offset a = edgePoint(j, reversed(j) ? 0.0 : 1.0);
    // a loop of straight segments on a plane by their turns alone, where they settle it
    if (!r_->cells && r_->senses != nullptr) {
      I4 turns = 0;
      const cls::StraightView seen = cls::straightLoop(r_->area, r_->spans, r_->curves + offset_, r_->limits + offset_,
                                                       r_->senses + offset_, m_, current_.iu, current_.iv, current_.u,
                                                       current_.v, tol2_, a, turns);
      if (seen == cls::StraightView::On) return false;
      if (seen == cls::StraightView::Off) {
        sum = cls::kTurn * turns;
        return true;
      }
    }
    // the chains of a list kept for many walks, when this loop is a part of it
    cls::ChainReuse* const reuse = r_->senses != nullptr ? cls::ChainReuse::current() : nullptr;
    const I4 place =
        reuse != nullptr && r_->spans == r_->area ? reuse->placeOf(r_->area, r_->curves, r_->limits, r_->n) : -1;
    cls::TurnSum loop;
    do {
      if (a.squared() <= tol2_) return false;
      j = j == m_ ? 1 : j + 1;
      const bool back = reversed(j);
      cls::EdgeChain edge;
      const bool off =
          place >= 0 ? reuse->edgeChain(place + offset_ + j - 1, current_.iu, current_.iv, current_.u, current_.v, tol2_, edge)
                     : cls::edgeChain(curve(j), limits(j), current_.iu, current_.iv, current_.u, current_.v, tol2_, edge);
      const Offset b = (back ? edge.lastEnd : edge.firstEnd) ? (back ? edge.sum.last() : edge.sum.first())
                                                             : edgePoint(j, back ? 1.0 : 0.0);
      if (b.squared() <= tol2_) return false;
      if (b != a) {
        // A point on the gap between the two edges would be seen under half a turn, inside
        // or outside by rounding: it lies on the boundary.
        if (cls::onChord(a, b, tol2_)) return false;
        loop.chord(a, b, cls::TurnSum::Chord::Wrapped);
      }
      if (!off) return false;
      loop.chain(edge.sum, back);
      if (j != m_)
        a = (back ? edge.firstEnd : edge.lastEnd) ? (back ? edge.sum.first() : edge.sum.last())
                                                  : edgePoint(j, back ? 0.0 : 1.0);
    } while (j != m_);
    sum = loop.angle();
    return true;
  }

  // The ends in space of the rejecting loop's edges, the last first: 0 when one lies on
  // the point's image, else 1.
  I4 endsInSpace() const {
    const R8 space2 = blk::TOL(2) * blk::TOL(2);
    for (I4 i = 0; i < m_; ++i) {
      const I4 k = i == 0 ? m_ : i;
      I4 first = 0, last = 0;
      R8 t1 = 0, t2 = 0, a[3] = {}, b[3] = {};
      if (mnpext(cls::kEdgeType, curve(k), limits(k), cls::kCellSurface, r_->support, first, last, t1, t2, a, b) == 1) return 1;
      if (d2(p0_, a) < space2 || d2(p0_, b) < space2) return 0;
    }
    return 1;
  }

  const Request* r_ = nullptr;
  I4 single_ = 1;
  Place current_, first_, alternative_;
  I4 offset_ = 0, m_ = 0;
  bool firstNegative_ = true, degenerate_ = false;
  I4 closure_ = 0;
  R8 p0_[3] = {0, 0, 0};
  R8 tol2_ = 0;
};

Body body, copy;

Request request(I4 iu, I4 iv, R8 u, R8 v, bool cells, cV support, cV area, I4 n, const I4* curves, const I4* limits,
                const I4* senses, const I4* engine, R8 t, R8 tol, I4 f, cV spans = nullptr) {
  return {{cells ? iu : 1, cells ? iv : 1, u, v},
          cells,
          static_cast<const std::byte*>(support),
          static_cast<const std::byte*>(area),
          static_cast<const std::byte*>(spans != nullptr ? spans : area),
          n,
          curves,
          limits,
          senses,
          engine,
          t,
          tol,
          f};
}

}  // namespace

extern "C" {

void pptfad(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t,
            I position) {
  body.run(request(iu, iv, u, v, true, support, area, n, curves, limits, nullptr, nullptr, t, cls::cellTolerance(support), 0),
           position, nullptr);
}

void pptfas(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t,
            I position) {
  const R8 tol = tolart(static_cast<const std::byte*>(support) + 8, t);
  body.run(request(iu, iv, u, v, true, support, area, n, curves, limits, nullptr, nullptr, t, tol, 0), position,
           nullptr);
}

void pptfap(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t, I position) {
  body.run(request(1, 1, u, v, false, support, area, n, curves, limits, nullptr, nullptr, t, blk::TOL(2), 0), position,
           nullptr);
}

void pptfar(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, cR t, I position) {
  body.run(request(1, 1, u, v, false, support, area, n, curves, limits, nullptr, nullptr, t, t, 0), position, nullptr);
}

void pptfdx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, cR t, I position) {
  body.run(request(iu, iv, u, v, true, support, area, n, curves, limits, senses, nullptr, t, cls::cellTolerance(support), 0),
           position, nullptr);
}

void pptfpx(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* senses, cR t,
            I position) {
  body.run(request(1, 1, u, v, false, support, area, n, curves, limits, senses, nullptr, t, blk::TOL(2), 0), position,
           nullptr);
}

void prtfad(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* engine, cR t, I position, cI f, I state) {
  body.run(request(iu, iv, u, v, true, support, area, n, curves, limits, nullptr, engine, t, cls::cellTolerance(support), f),
           position, &state);
}

void prtfap(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* engine, cR t,
            I position, cI f, I state) {
  body.run(request(1, 1, u, v, false, support, area, n, curves, limits, nullptr, engine, t, blk::TOL(2), f), position,
           &state);
}

void prtfdx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, const I4* engine, cR t, I position, cI f, I state) {
  body.run(request(iu, iv, u, v, true, support, area, n, curves, limits, senses, engine, t, cls::cellTolerance(support), f),
           position, &state);
}

void prtfpx(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* senses,
            const I4* engine, cR t, I position, cI f, I state) {
  body.run(request(1, 1, u, v, false, support, area, n, curves, limits, senses, engine, t, blk::TOL(2), f), position,
           &state);
}

void pptfmx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, cR t, I position) {
  copy.run(request(iu, iv, u, v, true, support, area, n, curves, limits, senses, nullptr, t, cls::cellTolerance(support), 0),
           position, nullptr);
}

void pptfnx(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* senses, cR t,
            I position) {
  copy.run(request(1, 1, u, v, false, support, area, n, curves, limits, senses, nullptr, t, blk::TOL(2), 0), position,
           nullptr);
}

}  // extern "C"

void cls::pointInLoop(bool cells, I4 iu, I4 iv, R8 u, R8 v, const void* support, const void* area, const void* spans,
                      I4 n, const I4* curves, const I4* limits, const I4* senses, R8 t, I4& position) {
  const R8 tol = cells ? cls::cellTolerance(support) : blk::TOL(2);
  body.run(request(iu, iv, u, v, cells, support, area, n, curves, limits, senses, nullptr, t, tol, 0, spans), position,
           nullptr);
}

bool cls::walkStart(const void* curve, const void* limits, StraightLoop& loop) {
  if (loop.m < 1) return false;
  const bool backwards = loop.senses[loop.m - 1] == -1;
  Place p;
  if (!placeAt(static_cast<const std::byte*>(curve), static_cast<const std::byte*>(limits), backwards ? 0.0 : 1.0, p))
    return false;
  loop.u = p.u;
  loop.v = p.v;
  loop.iu = p.iu;
  loop.iv = p.iv;
  R8* box = loop.box;
  box[0] = box[2] = p.u;
  box[1] = box[3] = p.v;
  bool finite = std::isfinite(p.u) && std::isfinite(p.v);
  const auto bound = [&](R8 u, R8 v) {
    finite = finite && std::isfinite(u) && std::isfinite(v);
    box[0] = u < box[0] ? u : box[0];
    box[1] = v < box[1] ? v : box[1];
    box[2] = u > box[2] ? u : box[2];
    box[3] = v > box[3] ? v : box[3];
  };
  for (I4 j = 0; j < loop.m; ++j)
    for (I4 i = 0; i < loop.count[j]; ++i) {
      const StraightArc& a = loop.arcs[loop.first[j] + i];
      bound(a.u0, a.v0);
      bound(a.u1, a.v1);
    }
  // where the walk ends: the last edge's end (its start, backwards)
  const I4 last = loop.m - 1;
  loop.closed = false;
  if (finite && loop.count[last] >= 1) {
    const StraightArc& a = loop.arcs[loop.first[last] + (backwards ? 0 : loop.count[last] - 1)];
    const R8 u = backwards ? a.u0 : a.u1, v = backwards ? a.v0 : a.v1;
    loop.closed = p.iu == 1 && p.iv == 1 && std::bit_cast<std::uint64_t>(u) == std::bit_cast<std::uint64_t>(p.u) &&
                  std::bit_cast<std::uint64_t>(v) == std::bit_cast<std::uint64_t>(p.v);
  }
  return true;
}

bool cls::straightPosition(R8 u, R8 v, const StraightLoop& loop, R8 t, I4& position) {
  if (loop.m < 1) return false;
  const R8 tol = blk::TOL(2), tol2 = tol * tol;
  // A closed loop sees a point beyond twice the tolerance of its bounds under no turn:
  // the walk's angle is then none, and its position outside.
  const R8* box = loop.box;
  const R8 scale = 1.0 + std::fabs(box[0]) + std::fabs(box[1]) + std::fabs(box[2]) + std::fabs(box[3]) +
                   std::fabs(u) + std::fabs(v);
  const R8 margin = 2 * tol + 1e-9 * scale;
  const bool far = loop.closed && (u < box[0] - margin || v < box[1] - margin || u > box[2] + margin ||
                                   v > box[3] + margin);
  I4 turns = 0;
  const StraightView seen = far ? StraightView::Off : straightLoop(loop, u, v, tol2, turns);
  if (seen == StraightView::Unsure) return false;
  // the words and flags as pptfpx's walk leaves them
  PointFaceWords& w = pointFaceWords();
  w.first = tol2;
  w.second = w.third = t * t;
  std::int8_t* flags = edgeFlags();
  for (I4 k = 1; k <= loop.m && k <= kEdgeFlagRoom; ++k)
    flags[k - 1] = loop.senses[k - 1] == -1 ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
  if (seen == StraightView::On) {
    position = 0;
    return true;
  }
  // the walk's sum of whole turns: the loop encloses the point where it is a turn or more
  const R8 sum = kTurn * turns;
  position = std::fabs(sum) < kPi ? 1 : sum < 0 ? -2 : -1;
  return true;
}
