// Checks of two faces on one support in the support's parameter plane: a candidate edge of
// the rejoining (istsl3), the border of a closed support's domain (istsl1) and the spread
// of a face's side of it to its neighbours (istsl2).
//
// Positions are u = cell + fraction and v likewise (isgwpe's cell mode).  Two points are one
// place when neither u nor v differ by more than 0.3; a value below 1.3 lies in the first
// cell.  BorderCode (IAZT of edges): 1 / 2 u minimum / maximum, 3 / 4 v minimum / maximum,
// -666 an edge of a face across the border from its neighbour; its mirror (1 and 2, 3 and
// 4 swapped) is what the twin carries.  FaceSideTable: 0 not examined, -1 no side, -666
// across the border, else v x 10 + u.
//
// Beyond the bare steps: every loop walk and every vertex-ring walk stops after as many
// steps as its table has records.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "elements/growlist.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr R8 kSamePlace = 0.3;
constexpr R8 kFirstCell = 1.3;
constexpr I4 kAcross = -666;
constexpr I4 kQueueStore = 20;

I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }
bool live(I4 e) { return wb::exists(Entity::ARE, e) && wb::are(e).I4ASUI >= 0; }
I4 twinOf(I4 e) { return live(wb::are(e).I4AJUM) ? wb::are(e).I4AJUM : 0; }
I4 faceOf(I4 e) { return e > 0 ? wb::are(e).I4ANF : 0; }

I4 supportElement(I4 face) {
  if (!wb::exists(Entity::FAC, face)) return 0;
  const FacRecord& f = wb::fac(face);
  if (!wb::exists(Entity::LOO, f.I4FLPR)) return 0;
  const I4 e = wb::loo(f.I4FLPR).I4LAPR;
  if (!wb::exists(Entity::ARE, e) || !wb::exists(Entity::FON, wb::are(e).I4AS1)) return 0;
  return wb::fon(wb::are(e).I4AS1).ISJEL;
}

struct Uv {
  R8 u, v;
};

// The place of edge e at relative parameter t.
bool place(I4 e, R8 t, Uv& p, I4& ier) {
  const AreRecord& a = wb::are(e);
  R8 point[3] = {}, unused[6];
  ier = 0;
  isgwpe(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), t, kEvalCell, point, unused, unused + 3, ier);
  if (ier != 0) return false;
  I4 cells[2];
  std::memcpy(cells, &point[0], sizeof cells);
  p = {cells[0] + point[1], cells[1] + point[2]};
  return true;
}
R8 apart(const Uv& a, const Uv& b) { return std::max(std::fabs(a.u - b.u), std::fabs(a.v - b.v)); }

I4 mirror(I4 code) {
  switch (code) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return 0;
  }
}

// Side digit of a table value for direction 1 (units) or 2 (tens); -1 for none.
I4 sideDigit(I4 value, I4 direction) {
  if (value < 0) return -1;
  const I4 d = direction == 1 ? value % 10 : (value / 10) % 10;
  return d == 0 ? -1 : d;
}

// Every edge of a face, loop by loop, with a bound.
template <class F>
bool eachEdge(I4 face, F&& f) {
  I4 loop = 0, edge = 0;
  for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0; ++n) {
    if (n > wb::areTable().NBX) return false;
    if (!f(edge)) return true;
  }
  return true;
}

}  // namespace

extern "C" {

I4 istsl3(cI edge, I answer, I ier) {
  ier = 0;
  if (!live(edge) || !live(twinOf(edge))) return 0;
  const I4 fa = wb::are(edge).I4ANF, t = wb::are(edge).I4AJUM, fb = wb::are(t).I4ANF;
  const I4 edgeBound = wb::areTable().NBX, pntBound = wb::pntTable().NBX;
  // touching vertices, walked from the edge after E to the one before it
  for (I4 a = wb::are(edge).I4ASUI, n = 0; live(a) && wb::are(a).I4ASUI != edge && n <= edgeBound;
       a = wb::are(a).I4ASUI, ++n) {
    if (a == edge) break;
    const I4 next = wb::are(a).I4ASUI;
    if (!live(next) || faceOf(twinOf(a)) == fb || faceOf(twinOf(next)) == fb) continue;
    const I4 v = wb::are(a).I2ASNS == 1 ? wb::are(a).I4AEX2 : wb::are(a).I4AEX1;
    if (!wb::exists(Entity::PNT, v)) continue;
    I4 w = wb::pnt(v).I4PEQU;
    for (I4 m = 0; w != v && wb::exists(Entity::PNT, w) && m <= pntBound; ++m, w = wb::pnt(w).I4PEQU) {
      const I4 e = wb::pnt(w).I4PARE;
      if (live(e) && wb::are(e).I4ANF == fb && faceOf(twinOf(e)) != fa) {
        answer = 0;
        return 0;
      }
    }
  }
  auto ends = [&](I4 x, I4 y, bool& same) {
    same = true;
    for (const R8 at : {0.0, 1.0}) {
      Uv p{}, q{};
      if (!place(x, at, p, ier) || !place(y, at, q, ier)) return false;
      if (apart(p, q) > kSamePlace) same = false;
    }
    return true;
  };
  auto failed = [&] {
    trace::failure(trace::ierHundred(ier, 1), "ISTSL3;");
    return 1;
  };
  bool same = true;
  if (!ends(edge, t, same)) return failed();
  if (!same) {
    answer = 0;
    return 0;
  }
  bool broken = false;
  eachEdge(fa, [&](I4 a) {
    const I4 b = twinOf(a);
    if (a == edge || faceOf(b) != fb) return true;
    if (!ends(a, b, same)) {
      broken = true;
      return false;
    }
    return same;
  });
  if (broken) return failed();
  if (!same) answer = 0;
  return 0;
}

void istsl1(cI face1, cI face2, cI mode, I4* table, I answer, I ier) {
  answer = 0;
  ier = 0;
  const I4 s = supportElement(face1);
  if (s == 0 || s != supportElement(face2)) return;
  auto at = [&](I4 f) -> I4& { return table[f - 1]; };
  const bool uMode = mode == 1 || mode == 3, vMode = mode == 2 || mode == 3;
  I4 stage = 0;
  auto fail = [&](I4 st, I4 code) {
    stage = st;
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "ISTSL1  ");
  };
  bool ended = false;  // answer 0 decided
  const I4 pair[2] = {face1, face2};
  for (I4 which = 0; which < 2 && stage == 0 && !ended; ++which) {
    const I4 k = pair[which], o = pair[1 - which];
    if (at(k) != 0) continue;
    I4 su = 0, sv = 0;
    // a u side s received by O
    auto receiveU = [&](I4 side) {
      I4& w = at(o);
      if (w < 20) {
        if (w == (side == 2 ? 1 : 2)) ended = true;
        else w = side;
      } else {
        w += side;
      }
    };
    auto receiveV = [&](I4 side) {
      I4& w = at(o);
      if (w <= 20) {
        w = w < 0 ? 10 * side : w + 10 * side;
      } else if (w == 10 * (side == 3 ? 4 : 3)) {
        ended = true;
      }
    };
    // the places of edge a and its twin at their middles (stages 4 and 5)
    auto middles = [&](I4 a, I4 tw, Uv& p, Uv& q) {
      if (!place(a, 0.5, p, ier)) {
        fail(4, ier);
        return false;
      }
      if (!place(tw, 0.5, q, ier)) {
        fail(5, ier);
        return false;
      }
      return true;
    };
    const bool walked = eachEdge(k, [&](I4 a) {
      const I4 tw = twinOf(a);
      I4 g = faceOf(tw);
      if (g > 0 && supportElement(g) != s) g = 0;
      if (mode == 0 && g > 0) {
        Uv p{}, q{};
        if (!middles(a, tw, p, q)) return false;
        if (apart(p, q) > kSamePlace) {
          eachEdge(k, [](I4 b) {
            wb::are(b).IAZT = kAcross;
            return true;
          });
          at(k) = kAcross;
          ended = true;
          return false;
        }
      }
      const I4 m = g > 0 && at(g) != 0 ? mirror(wb::are(tw).IAZT) : 0;
      const AreRecord& r = wb::are(a);
      I4 d = 0, cell = 0, b = 0, e = 0;
      R8 value = 0;
      if (isgist(r.I4AZM, extOf(r.I4AEX1), extOf(r.I4AEX2), d, value, cell, b, e) != 0 || e != 0) {
        fail(1, e != 0 ? e : ier::kMissingOrWrongType);
        return false;
      }
      if (b < 0 || b > 4) b = 0;
      if (b == 0 && m != 0) b = m;
      if (b == 0 && m == 0 && g == o && (uMode || vMode)) {
        Uv p{}, q{};
        if (!middles(a, tw, p, q)) return false;
        if (uMode && std::fabs(p.u - q.u) > kSamePlace && std::min(p.u, q.u) < kFirstCell) {
          const bool low = p.u <= q.u;
          b = low ? 1 : 2;
          wb::are(tw).IAZT = low ? 2 : 1;
          receiveU(low ? 2 : 1);
          if (ended) return false;
        }
        if (vMode && std::fabs(p.v - q.v) > kSamePlace && std::min(p.v, q.v) < kFirstCell) {
          const bool low = p.v <= q.v;
          b = low ? 3 : 4;
          wb::are(tw).IAZT = low ? 4 : 3;
          receiveV(low ? 3 : 4);
          if (ended) return false;
        }
      }
      if (uMode && d == 1 && (b == 1 || b == 2)) {
        if (su != 0 && su != b) {
          fail(2, ier::kMissingOrWrongType);
          return false;
        }
        su = b;
      }
      if (vMode && d == 2 && (b == 3 || b == 4)) {
        if (sv != 0 && sv != b) {
          fail(2, ier::kMissingOrWrongType);
          return false;
        }
        sv = b;
      }
      wb::are(a).IAZT = b;
      return true;
    });
    if (!walked && stage == 0) fail(1, ier::kIndexOutOfRange);
    if (stage != 0 || ended) break;
    at(k) = sv * 10 + su == 0 ? -1 : sv * 10 + su;
  }
  if (stage != 0 || ended) {
    answer = 0;
    return;
  }
  // the codes spread to twins on the same support record
  for (const I4 f : pair)
    eachEdge(f, [&](I4 a) {
      const I4 code = wb::are(a).IAZT, tw = twinOf(a);
      if (code <= 0 || code > 4 || tw == 0 || wb::are(tw).I4AS1 != wb::are(a).I4AS1 || wb::are(tw).IAZT != 0)
        return true;
      wb::are(tw).IAZT = mirror(code);
      const I4 g = wb::are(tw).I4ANF;
      static constexpr I4 kSide[5] = {0, 2, 1, 40, 30};
      if (wb::exists(Entity::FAC, g) && at(g) == -1) at(g) = kSide[code];
      return true;
    });
  if (at(face1) == at(face2)) {
    answer = 1;
    return;
  }
  for (const I4 direction : {1, 2}) {
    if (!(direction == 1 ? uMode : vMode)) continue;
    const I4 p = sideDigit(at(face1), direction), q = sideDigit(at(face2), direction);
    if (p == q) continue;
    const I4 low = direction == 1 ? 1 : 3;
    if ((p == low && q == low + 1) || (p == low + 1 && q == low)) return;  // opposite sides
    I4 e = 0;
    if (p == -1) istsl2(face2, face1, direction, table, e);
    else if (q == -1) istsl2(face1, face2, direction, table, e);
    if (e != 0) {
      fail(3, e);
      answer = 0;
      return;
    }
  }
  answer = 1;
}

void istsl2(cI source, cI target, cI direction, I4* table, I ier) {
  ier = 0;
  static I4 store[kQueueStore];
  GrowList queue{0, 0, kQueueStore, 0, 2};
  auto entry = [&](I4 k) -> I4& { return growlist::entry<I4>(store, queue, k); };
  auto at = [&](I4 f) -> I4& { return table[f - 1]; };
  const I4 s = sideDigit(at(source), direction);
  bool refused = false;
  auto push = [&](I4 f) {
    if (queue.count >= queue.capacity &&
        sorall(store, queue, std::max(50, 2 * queue.capacity), 0, ier) != 0) {
      refused = true;
      return false;
    }
    entry(++queue.count) = f;
    return true;
  };
  push(target);
  for (I4 k = 1; k <= queue.count && !refused; ++k) {
    const I4 f = entry(k);
    if (!wb::exists(Entity::FAC, f) || sideDigit(at(f), direction) == s) continue;
    if (at(f) == -1) at(f) = 0;
    at(f) = direction == 1 ? at(f) / 10 * 10 + s : s * 10 + at(f) % 10;
    eachEdge(f, [&](I4 a) {
      const I4 g = faceOf(twinOf(a));
      if (wb::are(a).I2AZT != 1 || g <= 0 || g == f) return true;
      if (sideDigit(at(g), direction) != s) return push(g);
      return true;
    });
  }
  if (queue.handle != 0) detes(queue.handle);
  if (refused) {
    ier = ier::kAllocationRefused;
    trace::failure(trace::ierHundred(ier, 1), "ISTSL2;");
  }
}

}  // extern "C"
