// The face domain on a closed support: the edges of a loop must join up across the
// closing line in the parameter domain, not only in space.  The check (tovdom), the arc
// junctions and end slivers of one edge (toedsu), the replacement of bad edges by
// equivalents (tovdo1) and the repair driver (tovdo2).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "analysis/analysis.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using rec::EdgeLimits;

constexpr R8 kNear = 1e-6;
constexpr I4 kSurfaceKind = 5;
constexpr I4 kNoStretch = 427;

// A point of the parameter domain: local coordinates and cells.
struct DomainPoint {
  R8 f[2] = {0, 0};
  I4 cell[2] = {0, 0};
};

bool place(const std::byte* curve, I4 arc, R8 t, bool clamp, DomainPoint& p) {
  if (uvare(curve, t, arc, p.f[0], p.f[1], p.cell[0], p.cell[1]) != 0) return false;
  if (clamp)
    for (R8& f : p.f) f = std::clamp(f, 0.0, 1.0);
  return true;
}

struct Support {
  I4 pointer = 0, closure = 0, nu = 0, nv = 0;
  const std::byte* record() const {
    I4 address = 0, length = 0;
    adres1(pointer, 2, address, length);
    return blk::zoneStart(address);
  }
  I4 cells(int d) const { return d == 0 ? nu : nv; }
  bool closedIn(int d) const { return closure == 3 || closure == d + 1; }
};

// Y jumps across the closing line from X in direction d: the coordinate Y takes there.
bool jumps(const Support& s, const DomainPoint& x, const DomainPoint& y, int d, R8& side) {
  if (!s.closedIn(d)) return false;
  const I4 n = s.cells(d);
  if (y.cell[d] == 1 && x.cell[d] == n) return side = 0.0, true;
  if (y.cell[d] == n && x.cell[d] == 1) return side = 1.0, true;
  return false;
}

// The closing line's stretch from X to Y longer than TOL(1); false with ier on failure.
bool longStretch(const Support& s, const DomainPoint& x, const DomainPoint& y, I4& handle, bool& isLong, I4& ier) {
  I4 start = 0, e = 0;
  EdgeLimits span{};
  isLong = false;
  toarel(s.record(), x.cell, x.f, y.cell, y.f, handle, start, &span, e);
  if (e == kNoStretch) return true;
  if (e != 0) return ier = e, false;
  R8 length = 0;
  longa2(kSurfaceKind, s.record(), blk::dataWord(start), &span, length);
  isLong = length > blk::TOL(1);
  return true;
}

// The support point of Y's cells at its coordinates, coordinate d set to `side`, within
// TOL(1) of the point q.
bool onClosingLine(const Support& s, const DomainPoint& y, int d, R8 side, const R8* q) {
  R8 f[2] = {y.f[0], y.f[1]};
  f[d] = side;
  R8 x = 0, yy = 0, z = 0;
  if (pnsur(s.record(), &f[0], &f[1], &y.cell[0], &y.cell[1], 1, &x, &yy, &z, nullptr, nullptr, nullptr) != 0)
    return false;
  const R8 p[3] = {x, yy, z};
  return cadis(p, q, 3) <= blk::TOL(1) * blk::TOL(1);
}

// The support's closure (false with ier on failure), its record's cell counts.
bool readSupport(I4 pointer, cI closure, Support& s, I4& ier, I4 numberStage, I4 closureStage, I4 recordStage,
                 I4& stage) {
  s.pointer = pointer;
  s.closure = closure;
  if (s.closure == 0) {
    I4 number = 0, e = 0;
    if (giurec(pointer, number, e) != 0) return stage = numberStage, ier = 27, false;
    I4 c = 0;
    surclo(number, c, e);
    if (e != 0 && e != 23) return stage = closureStage, ier = e, false;
    s.closure = e == 23 ? 0 : c;
  }
  if (s.closure == 0) return true;
  I4 address = 0, length = 0;
  if (adres1(pointer, 2, address, length) != 0 || length < 1) return stage = recordStage, ier = 27, false;
  rec::PatchSurfaceRecord head{};
  std::memcpy(&head, blk::zoneStart(address), sizeof head);
  s.nu = head.nu;
  s.nv = head.nv;
  return true;
}

struct EdgeRecords {
  I4 words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  bool read(I4 edge) { return adrare(edge, words, curve, limits, limitsLength, support, kind) == 1; }
  const std::byte* c() const { return blk::zoneStart(curve); }
  EdgeLimits l() const {
    EdgeLimits x{};
    std::memcpy(&x, blk::zoneStart(limits), sizeof x);
    return x;
  }
};

// Arc junctions of one edge; `repair` false leaves a removable sliver in place (it counts
// as removed: the check of a face never rewrites the model).  `rewritten`: set when the
// edge's records were written (a sliver removed).
I4 junctions(cI edge, cI support, cI closure, I badArc, I ier, bool repair, bool* rewritten = nullptr) {
  ier = 0;
  badArc = 0;
  if (rewritten != nullptr) *rewritten = false;
  I4 stage = 0;
  I4 handle = 0, sliverHandle = 0;
  auto done = [&](I4 result) {
    if (handle != 0) detes(handle);
    if (sliverHandle != 0) detes(sliverHandle);
    if (result != 0) trace::failure(trace::stepHundred(stage, ier), "TOEDSU;");
    return result;
  };
  Support s;
  if (!readSupport(support, closure, s, ier, 1, 2, 3, stage)) return done(1);
  if (s.closure == 0) return done(0);
  EdgeRecords r;
  if (!r.read(edge)) return stage = 4, ier = 27, done(1);
  const EdgeLimits l = r.l();
  const I4 a = l.firstArc, b = l.lastArc;
  if (a >= b) return done(0);
  DomainPoint x;
  for (I4 k = a; k <= b; ++k) {
    if (k > a) {
      DomainPoint y;
      if (!place(r.c(), k, 0.0, false, y) || !place(r.c(), k - 1, 1.0, false, x)) return stage = 4, ier = 27, done(1);
      for (int d = 0; d < 2; ++d) {
        R8 side = 0;
        if (!jumps(s, x, y, d, side)) continue;
        R8 p[3], q[3];
        R8 f[2] = {y.f[0], y.f[1]}, g[2] = {y.f[0], y.f[1]};
        g[d] = side;
        if (pnsur(s.record(), &f[0], &f[1], &y.cell[0], &y.cell[1], 1, &p[0], &p[1], &p[2], nullptr, nullptr,
                  nullptr) != 0 ||
            pnsur(s.record(), &g[0], &g[1], &y.cell[0], &y.cell[1], 1, &q[0], &q[1], &q[2], nullptr, nullptr,
                  nullptr) != 0)
          continue;
        if (cadis(p, q, 3) > blk::TOL(1) * blk::TOL(1)) continue;
        // A sliver at an end of the edge: arc B reaching past the line, or arc A before it.
        auto pieceShort = [&](I4 arc, R8 t1, R8 t2) {
          EdgeLimits piece = l;
          piece.firstArc = piece.lastArc = I2(arc);
          piece.t1 = t1;
          piece.t2 = t2;
          R8 length = 0;
          longa2(kSurfaceKind, s.record(), r.c(), &piece, length);
          return length < blk::TOL(1);
        };
        const bool sliver = (k == b && pieceShort(b, 0.0, l.t2)) || (k != b && k - 1 == a && pieceShort(a, l.t1, 1.0));
        if (sliver) {
          if (!repair) return done(0);
          I4 curveAddress = 0, curveLength = 0;
          adres1(edge, 2, curveAddress, curveLength);
          I4 position = 0;
          if (sliverHandle != 0) detes(sliverHandle);
          if (altes(blk::data().base, 3, std::max(curveLength, 1), position, sliverHandle) != 0)
            return stage = 6, ier = 36, done(1);
          auto* out = &blk::tableItem<R8>(blk::data().base, position, 1);
          EdgeLimits newLimits{};
          I4 newLength = 0, e = 0;
          const I4 answer = elico1(r.c(), out, blk::zoneStart(r.limits), s.record(), 3, blk::TOL(1), blk::TOL(1), out,
                                   newLength, &newLimits, e);
          if (answer == 1) {
            trace::failure(-edge, "ARC ELI;");
            if (rewritten != nullptr) *rewritten = true;
            I4 scratch = 0;
            const std::int8_t no = 0;
            if (moddat(edge, 2, newLength, out, no, scratch, e) != 0) return stage = 8, ier = e != 0 ? e : 27, done(1);
            if (moddat(edge, 3, 3, &newLimits, no, scratch, e) != 0) return stage = 9, ier = e != 0 ? e : 27, done(1);
            badArc = 0;
            return done(0);
          }
          if (answer != 2 && e != 0) return stage = 7, ier = e, done(1);
        }
        bool isLong = false;
        if (!longStretch(s, x, y, handle, isLong, ier)) return stage = 5, done(1);
        if (isLong) {
          badArc = k;
          return done(0);
        }
      }
    }
  }
  return done(0);
}

I4 check(cI n, const I4* edges, const std::int8_t* senses, cI support, I bad, I ier, bool repair) {
  ier = 0;
  bad = 0;
  I4 stage = 0, handle = 0;
  auto done = [&](I4 result) {
    if (handle != 0) detes(handle);
    if (result != 0) trace::failure(trace::ierHundred(ier, stage), "TOVDOM;");
    return result;
  };
  I4 type = 0, subtype = 0;
  lectyp(support, type, subtype);
  if (type == elemtype::kPlane || n <= 0) return done(0);
  Support s;
  if (!readSupport(support, 0, s, ier, 1, 2, 4, stage)) return done(1);
  if (s.closure == 0) return done(0);
  const R8 t2 = blk::TOL(1) * blk::TOL(1);
  // The ends of an edge's stretch (mnpext).
  struct Ends {
    I4 a1 = 0, a2 = 0;
    R8 u1 = 0, u2 = 0, p[3] = {}, q[3] = {};
    bool read(const EdgeRecords& r, const Support& s) {
      return mnpext(elemtype::kEdge, r.c(), blk::zoneStart(r.limits), kSurfaceKind, s.record(), a1, a2, u1, u2, p,
                    q) == 0;
    }
  };
  // Those of the start edge, kept while its records are not rewritten: the walk reads it first and last.
  std::optional<Ends> firstEnds;
  // The start: the first edge neither on the closing line nor degenerate.
  I4 first = 1;
  for (I4 j = 1; j <= n; ++j) {
    EdgeRecords r;
    if (!r.read(edges[j - 1])) return stage = 5, ier = 27, done(1);
    I4 status = 0, side = 0, pu = 0, pv = 0;
    R8 value = 0, global = 0;
    teta3(s.record(), r.c(), blk::zoneStart(r.limits), kNear, status, value, side, global, pu, pv);
    bool onLine = false;
    if (status == s.closure || (status > 0 && s.closure == 3)) {
      const I4 cell = status == 1 ? pu : pv, last = status == 1 ? s.nu : s.nv;
      onLine = (cell == 1 && std::fabs(value) <= kNear) || (cell == last && std::fabs(value - 1.0) <= kNear);
    }
    Ends ends;
    if (!ends.read(r, s)) return stage = 9, ier = 27, done(1);
    const R8* p = ends.p;
    const R8* q = ends.q;
    // The length is measured only for ends that meet.
    const auto length = [&] {
      R8 l = 0;
      longa2(kSurfaceKind, s.record(), r.c(), blk::zoneStart(r.limits), l);
      return l;
    };
    const bool degenerate = cadis(p, q, 3) <= t2 && length() <= blk::TOL(1);
    if (!onLine && !degenerate) {
      first = j;
      firstEnds = ends;
      break;
    }
  }
  DomainPoint x;
  for (I4 m = 1; m <= n + 1; ++m) {
    I4 j = first + m - 1;
    if (j > n) j -= n;
    const I4 edge = edges[j - 1];
    I4 badArc = 0, e = 0;
    bool rewritten = false;
    if (junctions(edge, support, s.closure, badArc, e, repair, &rewritten) != 0) return stage = 8, ier = e, done(1);
    if (badArc != 0) {
      bad = j;
      return done(0);
    }
    EdgeRecords r;
    if (!r.read(edge)) return stage = 5, ier = 27, done(1);
    Ends ends;
    if (j == first && firstEnds && !rewritten) {
      ends = *firstEnds;
    } else {
      if (!ends.read(r, s)) return stage = 6, ier = 27, done(1);
      if (j == first) firstEnds = ends;
    }
    const I4 a1 = ends.a1, a2 = ends.a2;
    const R8 u1 = ends.u1, u2 = ends.u2;
    const R8* p = ends.p;
    const R8* q = ends.q;
    const bool direct = (senses[j - 1] & 1) != 0;
    if (m >= 2) {
      DomainPoint y;
      if (!place(r.c(), direct ? a1 : a2, direct ? u1 : u2, true, y)) return stage = 6, ier = 27, done(1);
      const R8* yPoint = direct ? p : q;
      for (int d = 0; d < 2; ++d) {
        R8 side = 0;
        if (!jumps(s, x, y, d, side)) continue;
        if (!onClosingLine(s, y, d, side, yPoint)) continue;
        bool isLong = false;
        if (!longStretch(s, x, y, handle, isLong, ier)) return stage = 7, done(1);
        if (isLong) {
          bad = j;
          return done(0);
        }
      }
    }
    if (!place(r.c(), direct ? a2 : a1, direct ? u2 : u1, true, x)) return stage = 6, ier = 27, done(1);
  }
  return done(0);
}

}  // namespace

namespace analysis {

I4 checkDomain(cI n, const I4* edges, const std::int8_t* senses, cI support, I bad, I ier) {
  return check(n, edges, senses, support, bad, ier, false);
}

}  // namespace analysis

extern "C" {

I4 tovdom(cI n, const I4* edges, const std::int8_t* senses, cI support, I bad, I ier) {
  return check(n, edges, senses, support, bad, ier, true);
}

I4 toedsu(cI edge, cI support, cI closure, I badArc, I ier) {
  return junctions(edge, support, closure, badArc, ier, true);
}

I4 tovdo1(cI n, I4* edges, const std::int8_t* senses, I support, I state, I ier) {
  state = 1;
  ier = 0;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, "TOVDO1;"};
  const I4 faceSupport = support;
  I4 previous = 0;
  for (I4 pass = 1;; ++pass) {
    if (pass > 2 * std::max(n, 0)) return fail(31, ier::kIndexOutOfRange);
    I4 bad = 0, e = 0;
    if (tovdom(n, edges, senses, faceSupport, bad, e) != 0) return fail(1, e);
    if (bad == 0) return 0;
    if (bad == previous) {
      state = 0;
      return 0;
    }
    previous = bad;
    // The first equivalent on the 124 ring of the bad edge: an edge on the face's support.
    // The walk ends where the ring ends; it never answers the edge itself.
    const I4 edge = edges[bad - 1];
    for (I4 cursor = 0, next = 0, steps = 0; lecchn(elemtype::kLinkEdges, edge, cursor, next) == 0 && next != edge &&
                                             steps < 100000;
         cursor = next, ++steps) {
      if (elemtype::lectypRaw(next) != elemtype::kEdge) continue;
      I4 s = 0, t = 0;
      recfon(next, s, t);
      if (s != faceSupport) continue;
      edges[bad - 1] = next;
      state = 2;
      break;
    }
  }
}

I4 tovdo2(cI n, I4* edges, const std::int8_t* senses, I support, I state, I ier) {
  ier = 0;
  state = 1;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::ierHundredOf, "TOVDO2;"};
  I4 first = 1, e = 0;
  if (tovdo1(n, edges, senses, support, first, e) != 0) return state = 1, fail(1, e);
  if (first != 0) return state = first, 0;
  if (n < 0) return 0;
  for (I4 pass = 1; pass <= n + 1; ++pass) {
    I4 bad = 0;
    if (tovdom(n, edges, senses, support, bad, e) != 0) return state = 1, fail(2, e);
    if (bad == 0) return state = 2, 0;
    I4 newEdge = 0, created = 0;
    if (toarfe(edges[bad - 1], support, 0, 1, newEdge, created, e) != 0) return state = 1, fail(3, e);
    if (newEdge >= 1) {
      edges[bad - 1] = newEdge;
      continue;
    }
    I4 changed = 0;
    if (toarff(edges[bad - 1], support, 0, 5.0, changed, e) != 0 || e != 0) return state = 1, fail(4, e);
    if (changed == 0) return state = 0, 0;
    if (tovdom(n, edges, senses, support, bad, e) != 0) return state = 1, fail(5, e);
    if (bad != 0) return state = 0, 0;
  }
  // The passes ran out: the answer is what the list now is.
  I4 bad = 0;
  if (tovdom(n, edges, senses, support, bad, e) != 0) return state = 1, fail(5, e);
  state = bad == 0 ? 2 : 0;
  return 0;
}

}  // extern "C"
