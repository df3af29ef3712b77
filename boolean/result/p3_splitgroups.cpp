// The result groups of a split pass that formed no super skin (iss350): the tool did not cut
// the solid, so the produced list is filled from the operand-2 volumes alone, every one in
// group 2 for passes 8 and 9, or sorted by the side of operand 1's cutting plane for passes
// 108 and 109 (group 0 the positive side in pass 108, group 1 the negative side in pass 109,
// group 2 a volume lying in the plane).
//
// Changes no record of the work data base.

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using namespace p3;

constexpr R8 kOnPlane = 1e-15;

// The side of volume v against the plane: the first end point of its edges off the plane.
I4 sideOf(I4 v, const R8* plane, I4& ier) {
  I4 side = 0;
  bool failed = false;
  bt::walkVolumeEdges(v, false, [&](I4 a) {
    const AreRecord& e = wb::are(a);
    const I4 point = wb::exists(Entity::PNT, e.I4AEX1) ? wb::pnt(e.I4AEX1).I4PEXT : 0;
    R8 p[3];
    if (isgeva(e.I4AZM, 1, &point, 1, p, ier) != 0) {
      failed = true;
      return false;
    }
    const R8 value = plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
    if (value > kOnPlane || value < -kOnPlane) side = value > 0 ? 1 : -1;
    return side == 0;
  });
  return failed ? 2 : side;
}

}  // namespace

extern "C" {

I4 iss350(WorkAreaBlock&, const I4* list1, cI count1, const I4* list2, cI count2, cI code, cV, I4* result,
          GrowList& produced, ResultCounts& counts, I ier) {
  ier = 0;
  counts = ResultCounts{0, 0, 0};
  produced.count = 0;
  I4 step = 0;
  auto entry = [&](I4 k) -> I4& { return growlist::entryAtPosition<I4>(result, produced, k); };
  if (count2 > produced.capacity) {
    I4 start = produced.start, handle = produced.handle;
    if (altes(result, 2, count2, start, handle) != 0) {
      ier = ier::kAllocationRefused;
      step = 1;
    } else {
      produced.start = start;
      produced.handle = handle;
      produced.capacity = count2;
    }
  }
  if (step == 0 && (code == 8 || code == 9)) {
    for (I4 i = 0; i < count2; ++i) entry(i + 1) = list2[i];
    produced.count = count2;
    counts.group2 = count2;
  } else if (step == 0) {
    R8 plane[4] = {0.0, 0.0, 0.0, 0.0};
    const I4 v1 = count1 > 0 && wb::exists(Entity::VOL, list1[0]) ? list1[0] : 0;
    const I4 d = v1 != 0 ? wb::vol(v1).I4VPR : 0;
    const I4 f = wb::exists(Entity::DOM, d) ? wb::dom(d).I4DFPR : 0;
    I4 fixed[8];
    work::Words sides(fixed, 8);
    if (f < 1) {
      trace::failure(-1, "I4DFPR=0;");
      ier = ier::kIndexOutOfRange;
      step = 5;
    } else if (isgeqp(fonElement(faceFon(f)), plane[0], plane[1], plane[2], plane[3], ier) != 0) {
      step = 3;
    } else if (!sides.reserve(count2)) {
      ier = ier::kAllocationRefused;
      step = 2;
    } else {
      for (I4 i = 0; i < count2 && step == 0; ++i) {
        const I4 s = sideOf(list2[i], plane, ier);
        if (s == 2) step = 4;
        sides(i + 1) = s;
      }
    }
    if (step == 0) {
      const I4 wanted = code == 108 ? 1 : -1;
      for (I4 i = 1; i <= count2; ++i) {
        if (sides(i) == wanted)
          ++(code == 108 ? counts.group0 : counts.group1);
        else if (sides(i) == 0)
          ++counts.group2;
      }
      I4 at0 = 0, at2 = counts.group0 + counts.group1;
      for (I4 i = 1; i <= count2; ++i) {
        if (sides(i) == wanted)
          entry(++at0) = list2[i - 1];
        else if (sides(i) == 0)
          entry(++at2) = list2[i - 1];
      }
      produced.count = counts.total();
    }
  }
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS350;");
  return 1;
}

}  // extern "C"
