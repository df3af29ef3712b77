// Skin associations across the seam (iss410): the operand-1 skin K1 and the operand-2 skin K2
// that meet along an edge E1 and its equivalent E2 are compared at the middle of the edge
// (tangents T along the pieces, oriented by the edges' senses, and normals N of the supports,
// oriented by the faces), faces found tangent being moved apart by the offset step (iss607);
// the signs of T1 and T2 against W = N2 x N1 give K1, K2 and the skins across their twins an
// association of +1 or -1, and the operation code turns them into keep marks.
//
// Writes the association table and SkinRecord word 10.

#include <utility>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using namespace p3;

constexpr I4 kOffsets = 4;
constexpr R8 kHalf = 0.5;

// Tangent and normal of one edge at the middle of its piece.
struct Side {
  R8 p[3], t[3], n[3];
};

I4 sideOf(I4 edge, Side& s, I4 curveStage, I4 middleStage, I4 evalStage, I4& ier) {
  const AreRecord& a = wb::are(edge);
  I4 first = wb::exists(Entity::PNT, a.I4AEX1) ? wb::pnt(a.I4AEX1).I4PEXT : 0;
  I4 second = wb::exists(Entity::PNT, a.I4AEX2) ? wb::pnt(a.I4AEX2).I4PEXT : 0;
  I4 position = 0, support = 0;
  EdgeArcRange stretch{};
  if (isglcz(a.I4AZM, first, second, position, stretch, support, ier) != 0) return curveStage;
  I4 sense = 1, e = 0;
  if (isgsns(a.I4AZM, first, second, sense, e) == 0 && sense == -1) std::swap(first, second);
  I4 arc[2] = {0, 0};
  R8 at[3] = {0.0, 0.0, 0.0};
  std::int8_t tooShort = 0;
  if (isgmpp(a.I4AZM, first, second, 1, kHalf, blk::TOL(1), arc, at, tooShort, ier) != 0 || ier != 0)
    return middleStage;
  isgwpek(a.I4AZM, arc[0], at[0], kEvalTangent | kEvalNormal, s.p, s.t, s.n, ier);
  if (ier != 0) return evalStage;
  const I4 sns = wb::are(edge).I2ASNS;
  const I4 face = wb::are(edge).I4ANF;
  const I4 orientation = wb::exists(Entity::FAC, face) ? wb::fac(face).I2FOR : 0;
  for (int c = 0; c < 3; ++c) {
    if (sns != 0) s.t[c] *= sns;
    if (orientation != 0) s.n[c] *= orientation;
  }
  return 0;
}

I4 skinAcross(const Tables& t, I4 edge) {
  const I4 twin = wb::are(edge).I4AJUM;
  return liveEdge(twin) ? t.edge(twin).skin : 0;
}

I4 mark(I4 value, bool invert) { return (value == 1) != invert ? 1 : -1; }

}  // namespace

extern "C" {

I4 iss410(WorkAreaBlock& block, cI e1, cI e2, cI k1, cI k2, cI code, I4* associations, I ier) {
  ier = 0;
  Tables t(block);
  I4 stage = 0;
  auto fail = [&](I4 s) {
    stage = s;
    trace::failure(trace::ierHundred(ier, stage), "ISS410 ");
    return 1;
  };
  if (!liveEdge(e1) || !liveEdge(e2)) {
    ier = ier::kIndexOutOfRange;
    return fail(6);
  }
  Side s1{}, s2{};
  if (const I4 s = sideOf(e1, s1, 6, 4, 7, ier); s != 0) return fail(s);
  if (const I4 s = sideOf(e2, s2, 6, 5, 10, ier); s != 0) return fail(s);
  bool apart = false;
  for (I4 round = 1; round <= kOffsets; ++round) {
    I4 parallel = 0;
    if (ynvovv(3, s1.n, s2.n, 2.5 * blk::TOL(10), parallel, ier) != 0) return fail(8);
    if (parallel == 0) {
      apart = true;
      break;
    }
    for (I4 mode : {1, 2}) {
      iss607(e1, e2, s1.t, s2.t, s1.p, s2.p, kHalf, s1.n, s2.n, mode, ier);
      if (ier != 0) return 1;
    }
  }
  if (!apart) return 0;
  R8 pair[6] = {s2.n[0], s2.n[1], s2.n[2], s1.n[0], s1.n[1], s1.n[2]};
  R8 w[3];
  if (ynvvvv(3, pair, w, ier) != 0) return fail(9);
  R8 d1 = 0.0, d2 = 0.0;
  if (ynvpvv(3, s1.t, w, d1, ier) != 0 || ynvpvv(3, s2.t, w, d2, ier) != 0) return fail(11);
  const I4 far1 = skinAcross(t, e1), far2 = skinAcross(t, e2);
  if (far1 == 0) trace::failure(-e1, "ISS410_1ASSO_NUL;");
  if (far2 == 0) trace::failure(-e2, "ISS410_2ASSO_NUL;");
  auto assoc = [&](I4 k) -> I4& { return associations[k - 1]; };
  if (d1 != 0.0) {
    assoc(k1) = d1 > 0 ? 1 : -1;
    if (far1 != 0) assoc(far1) = -assoc(k1);
  }
  if (d2 != 0.0) {
    assoc(k2) = d2 > 0 ? -1 : 1;
    if (far2 != 0) assoc(far2) = -assoc(k2);
  }
  const bool known = code == 801 || code == 802 || code == 803 || code == 804 || code == 701 || code == 702 ||
                     code == 805 || code == 806;
  if (!known) return 0;
  const bool invert1 = code == 802 || code == 804 || code == 701 || code == 806;
  const bool invert2 = code == 803 || code == 804;
  const bool discard2 = code == 701 || code == 702 || code == 805 || code == 806;
  if (d1 != 0.0) {
    t.skin(k1).keep = mark(assoc(k1), invert1);
    if (far1 != 0) t.skin(far1).keep = -t.skin(k1).keep;
  }
  if (discard2) {
    t.skin(k2).keep = -1;
    if (far2 != 0) t.skin(far2).keep = -1;
  } else if (d2 != 0.0) {
    t.skin(k2).keep = mark(assoc(k2), invert2);
    if (far2 != 0) t.skin(far2).keep = -t.skin(k2).keep;
  }
  return 0;
}

}  // extern "C"
