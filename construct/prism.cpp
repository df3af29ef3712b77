// The prism of one profile element between two bounding planes: its caps (prxpr2).

#include <vector>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kPlaneSubtype = 24;

// A work table of 4-byte words over data, released on every exit.
struct IntTable {
  I4 handle = 0, position = 0;
  ~IntTable() {
    if (handle != 0) detes(handle);
  }
  bool take(I4 n) { return altes(blk::data().base, 2, n, position, handle) == 0; }
  I4* at(I8 j) { return &blk::tableItem<I4>(blk::data().base, position, j); }
};

}  // namespace

extern "C" {

I4 prxpr2(const I4* numbers, cI n, const I4* counts, cI k, const R8* direction, const R8* boundingPlane,
          const R8* profilePlane, const R8* placement, cI /*mode*/, I face, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXPR2; "};
  ier = ier::kOk;
  face = 0;
  IntTable curves;
  if (!curves.take(n < 1 ? 1 : n)) return fail(1, ier::kAllocationRefused);
  R8 record[9] = {};
  eparmp(profilePlane[0], profilePlane[1], profilePlane[2], profilePlane[3], record);
  R8 m[12] = {};
  if (matppe(profilePlane, direction, boundingPlane, m, ier) != 0 || ier != 0)
    return fail(2, ier != 0 ? ier : ier::kMissingOrWrongType);
  fmat4(m, placement, m);
  if (trpl(record, m, record, ier) != 0 || ier != 0) return fail(3, ier != 0 ? ier : ier::kMissingOrWrongType);
  I4 plane = 0;
  const std::int8_t noFlag = 0;
  defpl(noFlag, kPlaneSubtype, record, plane, ier);
  auto erasePlane = [&] {
    I4 e = 0;
    if (plane != 0) mbueff(plane, e);
  };
  if (ier != 0 || plane == 0) {
    erasePlane();
    return fail(4, ier != 0 ? ier : ier::kMissingOrWrongType);
  }
  for (I4 j = 1; j <= n; ++j) {
    I4 e = 0;
    if (giucnz(numbers[j - 1], *curves.at(j), e) != 0) {
      erasePlane();
      return fail(5, ier::kMissingOrWrongType);
    }
  }
  const std::vector<I4> pointers(curves.at(1), curves.at(1) + n);
  if (prfpln(pointers.data(), counts, n, k, plane, face, ier) != 0 || ier != 0) {
    face = 0;
    erasePlane();
    return fail(6, ier);
  }
  return 0;
}

}  // extern "C"
