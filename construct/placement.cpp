// The placement that carries a swept profile to the start or the end of a spine member
// (ytswppd): the trihedron there (ytswaxc), left in the model as an axis-system element
// (ytswdax), composed with the inverse of a placement element's matrix.

#include <cstring>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLineElement = 2, kCurveElement = 3, kIndirect = 232;
constexpr I4 kLine = 246, kCurve = 247, kCanonical = 248;
constexpr I4 kNoFoot = 4922, kNoExtension = 4119;

I4 typeOf(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == kIndirect ? subtype : type;
}

const std::byte* zone(I4 pointer, I4 z) {
  I4 address = 0, length = 0;
  if (adres1(pointer, z, address, length) != 0 || address == 0) return nullptr;
  return blk::zoneStart(address);
}

}  // namespace

extern "C" {

I4 ytswdax(cI mode, const R8* trihedron, I element, I ier) {
  const bool asCreated = mode % 10 == 0;
  I4 stage = 0;
  element = 0;
  ier = ier::kOk;
  char text[8];
  gueloc(nullptr, text, 8);
  I4 made = 0;
  auto fail = [&](I4 s) {
    stage = s;
    if (made != 0) {
      I4 word = 0;
      gieras(text, made, word);
    }
    element = 0;
    if (ier == 0) ier = ier::kMissingOrWrongType;
    trace::failure(trace::ierHundred(ier, stage), "YTSWDAX;");
    return 1;
  };
  I4 w1 = 0, w2 = 0, w3 = 0;
  if (girenv(w1, w2, w3, ier) != 0) return fail(1);
  if (w2 == 1 && gicaxm(0, ier) != 0) return fail(2);
  if (w1 == 1 && gictem(ier) != 0) return fail(3);
  if (gcwaxs(text, trihedron + 9, trihedron, trihedron + 3, 4, made, ier) != 0 || ier != 0) return fail(4);
  if (w2 == 1 && gicaxm(1, ier) != 0) return fail(5);
  element = made;
  if (!asCreated && giucnz(made, element, ier) != 0) return fail(6);
  return 0;
}

I4 ytswppd(cI reference, cI placementElement, cI member, cI end, cI n, const I4* list, R8* placement, I ier) {
  I4 stage = 0, e = 0;
  ier = ier::kOk;
  I4 axes = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    if (e != 0) trace::failure(trace::ierHundred(e, stage), "YTSWPPD");
    trace::failure(trace::ierHundred(ier, stage), "YTSWPPD");
    return 1;
  };
  if (member == 0) return fail(3, ier::kMissingOrWrongType);
  I4 curve = member;
  I4 type = typeOf(member);
  if (type == kLineElement || type == kCurveElement) {
    if (lecchn(elemtype::kLinkComponents, member, 0, curve) != 0 || curve == 0) return fail(2, ier::kAddressNotFound);
    type = typeOf(curve);
  }
  const bool atStart = end == 1;
  I4 arc = 1;  // a line or a conic is one arc to the evaluator
  R8 parameter = 0;
  if (type == kCurve) {
    const std::byte* z = zone(curve, 3);
    if (z == nullptr) return fail(4, ier::kAddressNotFound);
    const auto limits = rec::load<rec::CurveLimits>(z);
    arc = atStart ? limits.firstArc : limits.lastArc;
    parameter = atStart ? limits.t1 : limits.t2;
  } else if (type == kCanonical) {
    const std::byte* z = zone(curve, 2);
    if (z == nullptr) return fail(5, ier::kAddressNotFound);
    const auto c = rec::load<rec::CanonicalCurveRecord>(z);
    parameter = atStart ? c.t1 : c.t2;
  } else if (type == kLine) {
    const std::byte* z = zone(curve, 3);
    if (z == nullptr) return fail(6, ier::kAddressNotFound);
    const auto l = rec::load<rec::LineParameters>(z);
    parameter = atStart ? l.t1 : l.t2;
  } else {
    return fail(3, ier::kMissingOrWrongType);  // no position to read
  }
  // the designations are pointers here: the trihedron takes them as such (units digit 1);
  // the axis runs the member's way at its start, against it at its end
  R8 tangent[3] = {}, trihedron[12] = {};
  ytswaxc(1, member, arc, parameter, n, list, atStart ? 1 : -1, reference, tangent, trihedron, e);
  if (e != 0) return fail(7, e == kNoFoot ? 472 : e == kNoExtension ? 245 : ier::kMissingOrWrongType);
  if (ytswdax(0, trihedron, axes, e) != 0 || e != 0) return fail(11, ier::kMissingOrWrongType);
  auto eraseAxes = [&] {
    I4 word = 0;
    char text[8];
    gueloc(nullptr, text, 8);
    gieras(text, axes, word);
  };
  const std::byte* z = zone(placementElement, 2);
  if (z == nullptr) {
    eraseAxes();
    return fail(9, ier::kAddressNotFound);
  }
  R8 m[12];
  std::memcpy(m, z, sizeof m);
  I4 e2 = 0;
  if (inmat3(m, m, e2) != 0 || e2 != 0) {
    eraseAxes();
    return fail(12, ier::kMissingOrWrongType);
  }
  fmat4(m, trihedron, placement);
  return 0;
}

}  // extern "C"
