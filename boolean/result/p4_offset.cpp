// The offset step of phase 4 (iss607): when the two faces compared at a seam edge have
// parallel normals, the test point of one side is moved by d along T x N across its
// support, put back on the support and given the support's normal there.  Only limited
// surfaces (element type 5) are moved; when neither side's support is one, nothing moves
// and the side word comes back 0.

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLimitedSurface = 5;

// The support element of an edge's face (ISJEL of its I4AS1); 0 when it has none.
I4 supportOf(I4 e) {
  if (!wb::exists(Entity::ARE, e)) return 0;
  return p3::fonElement(wb::are(e).I4AS1);
}

// The point of the surface (iu, iv, u, v) as yssnca takes it.
struct ParameterPoint {
  I4 iu, iv;
  R8 u, v;
};
static_assert(sizeof(ParameterPoint) == 24 && offsetof(ParameterPoint, u) == 8);

}  // namespace

extern "C" {

void iss607(cI e1, cI e2, R8* t1, R8* t2, R8* p1, R8* p2, cR d, R8* n1, R8* n2, I side, I ier) {
  ier = 0;
  bool want1 = side == 0 || side == 1, want2 = side == 2;
  const I4 s1 = supportOf(e1), s2 = supportOf(e2);
  I4 type1 = 0, type2 = 0;
  auto typeOf = [&](I4 element, I4& type, I4 step) {
    if (element <= 0) return true;
    I4 pointer = 0, subtype = 0;
    if (giucnz(element, pointer, ier) != 0) {
      trace::failure(trace::ierHundred(ier, step), "ISS607 ");
      return false;
    }
    lectyp(pointer, type, subtype);
    if (type == 232) type = subtype;
    return true;
  };
  if (!typeOf(s1, type1, 1) || !typeOf(s2, type2, 2)) return;
  if (want1 && s1 <= 0) want1 = false;
  if (want2 && s2 <= 0) want2 = false;
  I4 s = 0;
  if (want1) {
    s = type1 == kLimitedSurface ? 1 : type2 == kLimitedSurface ? 2 : 0;
  } else if (want2) {
    s = type2 == kLimitedSurface ? 2 : type1 == kLimitedSurface ? 1 : 0;
  } else {
    trace::failure(-1, "ISS607: ECHEC DU DECALAGE");
    return;
  }
  if (s == 0) {
    side = 0;
    return;
  }
  R8* t = s == 1 ? t1 : t2;
  R8* p = s == 1 ? p1 : p2;
  R8* n = s == 1 ? n1 : n2;
  const I4 element = s == 1 ? s1 : s2;
  auto fail = [&](I4 step) { trace::failure(trace::ierHundred(ier, step), "ISS607 "); };
  R8 pair[6] = {t[0], t[1], t[2], n[0], n[1], n[2]};
  R8 across[3], unit[3], length = 0.0;
  if (ynvvvv(3, pair, across, ier) != 0) return fail(3);
  if (ynvuvv(3, across, unit, length, ier) != 0) return fail(4);
  const R8 moved[3] = {p[0] + d * unit[0], p[1] + d * unit[1], p[2] + d * unit[2]};
  R8 distance = 0.0;
  ParameterPoint at{0, 0, 0.0, 0.0};
  I4 cells[2] = {0, 0};
  R8 fractions[2] = {0.0, 0.0};
  if (wsddow(moved, element, distance, cells, fractions, ier) != 0 || ier != 0) return fail(5);
  at = ParameterPoint{cells[0], cells[1], fractions[0], fractions[1]};
  const I4 flags[2] = {1, 1};
  R8 point[3], normal[3];
  if (yssnca(element, &at, flags, point, normal, ier) != 0 || ier != 0) return fail(6);
  for (int c = 0; c < 3; ++c) {
    p[c] = point[c];
    n[c] = normal[c];
  }
  side = s;
}

}  // extern "C"
