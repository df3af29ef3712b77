// The lateral faces of a prism's pieces: the planar face a straight piece sweeps out
// between the two bounding planes (prfprp).

#include <array>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLineElement = 2, kLine = 246, kIndirect = 232, kPlaneSubtype = 24;

I4 typeOf(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == kIndirect ? subtype : type;
}

// The elements made for a piece, erased after a failure.
template <std::size_t N>
void erase(std::array<I4*, N> made) {
  for (I4* p : made)
    if (*p != 0) {
      I4 e = 0;
      mbueff(*p, e);
      *p = 0;
    }
}

}  // namespace

extern "C" {

I4 prfprp(const R8* placement, cI /*mode*/, cI piece, cI /*sense*/, const R8* direction, const R8* firstPlane,
          I4* curves, I count, I face, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFPRP; "};
  ier = ier::kOk;
  face = 0;
  I4 plane = 0;
  for (I4 k = 0; k < 4; ++k) curves[k] = 0;
  count = 4;
  auto failAndErase = [&](I4 s, I4 code) {
    erase(std::array<I4*, 5>{&curves[0], &curves[1], &curves[2], &curves[3], &plane});
    return fail(s, code);
  };
  I4 line = piece;
  const I4 type = typeOf(piece);
  if (type == kLineElement) {
    if (lecchn(elemtype::kLinkComponents, piece, 0, line) != 0 || line == 0) return fail(1, 23);
  } else if (type != kLine) {
    return fail(2, ier::kMissingOrWrongType);
  }
  if (typeOf(line) != kLine) return fail(2, ier::kMissingOrWrongType);
  I4 z2 = 0, l2 = 0, z3 = 0, l3 = 0;
  if (adres1(line, 2, z2, l2) != 0 || z2 == 0) return fail(3, ier::kAddressNotFound);
  if (adres1(line, 3, z3, l3) != 0 || z3 == 0) return fail(4, ier::kAddressNotFound);
  I4 handle = 0, position = 0;
  struct Release {
    I4& h;
    ~Release() {
      if (h != 0) detes(h);
    }
  } release{handle};
  if (altes(blk::data().base, 3, 4 * l2, position, handle) != 0) return fail(5, ier::kAllocationRefused);
  R8 starts[2][3] = {}, ends[2][3] = {};
  const R8* profilePlane = firstPlane + 8;
  for (I4 i = 0; i < 2; ++i) {
    R8 m[12] = {};
    if (matppe(profilePlane, direction, firstPlane + 4 * i, m, ier) != 0 || ier != 0)
      return failAndErase(6, ier::kMissingOrWrongType);
    fmat4(m, placement, m);
    const R8 determinant = promix(m, m + 3, m + 6);
    R8* area = &blk::tableItem<R8>(blk::data().base, position, 1 + I8(i) * 2 * l2);
    rec::LineParameters limits{};
    if (traels(kLine, m, l2, blk::zoneStart(z2), area, determinant, blk::zoneStart(z3),
               &limits) != 0)
      return failAndErase(6, ier::kMissingOrWrongType);
    I4 curve = 0;
    defln(0, area, &limits.t1, 0, curve, ier);
    if (ier != 0 || curve == 0) return failAndErase(7, ier != 0 ? ier : ier::kMissingOrWrongType);
    curves[i] = curve;
    I4 a1 = 0, a2 = 0;
    R8 t1 = 0, t2 = 0;
    if (mnpext(kLine, area, &limits, 0, nullptr, a1, a2, t1, t2, starts[i], ends[i]) != 0)
      return failAndErase(8, ier::kReadFailed);
  }
  for (I4 j = 0; j < 2; ++j) {
    R8 limits[3] = {}, record[6] = {};
    const R8* p1 = j == 0 ? starts[0] : ends[0];
    const R8* p2 = j == 0 ? starts[1] : ends[1];
    if (ptptln(p1, p2, limits, record, ier) != 0 || ier != 0) return failAndErase(9, ier != 0 ? ier : 23);
    I4 curve = 0;
    defln(0, record, limits, 0, curve, ier);
    if (ier != 0 || curve == 0) return failAndErase(10, ier != 0 ? ier : ier::kMissingOrWrongType);
    curves[2 + j] = curve;
  }
  R8 record[9] = {};
  if (fpln(ends[0], starts[1], starts[0], record, ier) != 0 || ier != 0) return failAndErase(11, ier != 0 ? ier : 23);
  const std::int8_t noFlag = 0;
  defpl(noFlag, kPlaneSubtype, record, plane, ier);
  if (ier != 0 || plane == 0) return failAndErase(12, ier != 0 ? ier : ier::kMissingOrWrongType);
  const I4 loop[4] = {curves[0], curves[2], curves[1], curves[3]};
  const I4 counts[1] = {4};
  if (prfpln(loop, counts, 4, 1, plane, face, ier) != 0 || ier != 0) {
    face = 0;
    return failAndErase(13, ier);
  }
  return 0;
}

}  // extern "C"
