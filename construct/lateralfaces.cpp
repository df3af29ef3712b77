// The lateral faces of a prism's pieces: the planar face a straight piece sweeps out
// between the two bounding planes (prfprp); the ruled surface of any other piece between its
// images on the two planes (prspri), the curves and edges laid on it (prfpr1) and its face
// or two half faces (prfprq).

#include <algorithm>
#include <array>
#include <vector>

#include "elements/boxes.h"
#include "elements/faces.h"

#include "construct/construct.h"
#include "construct/isolaterals.h"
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
#include "shared/worktable.h"

namespace {

// Builds the lateral geometry of prism pieces from three planes of four numbers apiece: two
// bounding planes, then the profile plane. A matrix from matppe, combined with the placement,
// carries a piece onto a bounding plane. prfprp does this for a straight piece and spans a planar
// face over both images. For other pieces prfprq takes or makes a ruled surface (prspri), has
// prfpr1 lay curves and edges on it, and closes them into faces. prfprq picks edges by index, so
// the order in which prfpr1 adds them must hold. prfprp and prfprq erase what they made when a
// later step fails.
constexpr I4 kLineElement = 2, kCurveElement = 3, kLine = 246, kCurve = 247, kCanonical = 248, kEdge = 249;
constexpr I4 kIndirect = 232, kPlaneSubtype = 24, kSurfaceType = 5;

// Zero entries are skipped and erased ones set to 0, so a second pass does nothing and the
// caller's array keeps no dead pointer. Errors from mbueff are dropped, which leaves the original
// failure as the one reported.
void eraseAll(I4* elements, I4 n) {
  for (I4 k = 0; k < n; ++k)
    if (elements[k] != 0) {
      I4 e = 0;
      mbueff(elements[k], e);
      elements[k] = 0;
    }
}

I4 typeOf(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  // For an indirect element the type that matters stands in the subtype.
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

// Leaves in curves the images on the two bounding planes (0 and 1), then the lines joining their
// starts (2) and their ends (3). count is 4 from the outset, even after a failure, when the four
// slots hold 0.
I4 prfprp(const R8* placement, cI /*mode*/, cI piece, cI /*sense*/, const R8* direction, const R8* firstPlane,
          I4* curves, I count, I face, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFPRP; "};
  ier = ier::kOk;
  face = 0;
  I4 plane = 0;
  for (I4 k = 0; k < 4; ++k) curves[k] = 0;
  count = 4;
  // Once the first line is defined, failures must leave through here and not through fail, or the
  // elements made so far would remain. Slots not filled yet are 0 and are passed over.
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
  // The destructor gives the room back on success and failure alike, so the returns below need no
  // detes. It holds a reference and therefore sees the handle that altes fills in afterwards.
  struct Release {
    I4& h;
    ~Release() {
      if (h != 0) detes(h);
    }
  } release{handle};
  // Room for two areas of 2 * l2 words: with l2 = 6 they start at words 1 and 13 of 24.
  if (altes(blk::data().base, 3, 4 * l2, position, handle) != 0) return fail(5, ier::kAllocationRefused);
  R8 starts[2][3] = {}, ends[2][3] = {};
  const R8* profilePlane = firstPlane + 8;
  for (I4 i = 0; i < 2; ++i) {
    R8 m[12] = {};
    // Maps the profile plane along direction onto bounding plane i; the placement is then worked
    // into the same matrix. The determinant is taken after that, so it belongs to the matrix
    // handed to traels.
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
  // Three corners fix the plane; the fourth, ends[1], is not consulted.
  if (fpln(ends[0], starts[1], starts[0], record, ier) != 0 || ier != 0) return failAndErase(11, ier != 0 ? ier : 23);
  const std::int8_t noFlag = 0;
  defpl(noFlag, kPlaneSubtype, record, plane, ier);
  if (ier != 0 || plane == 0) return failAndErase(12, ier != 0 ? ier : ier::kMissingOrWrongType);
  // The order walks round the outline: bottom image, start side, top image, end side. Neighbours
  // in the list share a corner, which the storage order 0, 1, 2, 3 would not give, as 0 and 1 are
  // opposite sides.
  const I4 loop[4] = {curves[0], curves[2], curves[1], curves[3]};
  const I4 counts[1] = {4};
  // face is cleared separately, since failAndErase covers just the curves and the plane.
  if (prfpln(loop, counts, 4, 1, plane, face, ier) != 0 || ier != 0) {
    face = 0;
    return failAndErase(13, ier);
  }
  return 0;
}

// Carries the piece's general curve form onto both bounding planes and rules a surface between the
// two images. surface is nonzero only when the return is 0.
I4 prspri(const R8* placement, cI /*mode*/, cI piece, const R8* direction, const R8* firstPlane, I surface, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRSPRI; "};
  ier = ier::kOk;
  surface = 0;
  I4 geometry = piece;
  const I4 type = typeOf(piece);
  if (type == kCurveElement) {
    if (lecchn(elemtype::kLinkComponents, piece, 0, geometry) != 0 || geometry == 0)
      return fail(1, ier::kMissingOrWrongType);
  } else if (type != kCurve && type != kCanonical) {
    return fail(2, ier::kMissingOrWrongType);
  }
  I4 size = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, subtype = 0;
  const I4 answer = adrcr3(geometry, size, arcs, limits, limitsLength, arcCount, subtype);
  if (answer == 2) {
    // the curve's records are there: the host refused room for its general form
    I4 z = 0, l = 0;
    return fail(3, adres1(geometry, 2, z, l) == 0 && z != 0 ? ier::kAllocationRefused : 201);
  }
  if (answer != 1) return fail(11, ier::kMissingOrWrongType);
  // The table holds seven slots: two copies, two carried curves and three slots for the surface.
  // With size = 50 a slot is 150 words, the copies start at 1 and 151, the carried curves at 301
  // and 451, and the surface has words 601 to 1050.
  const I4 slot = size + 100;
  work::Words8 table;
  if (!table.take(7 * size + 700)) return fail(4, ier::kAllocationRefused);
  const R8 tol4 = blk::TOL(4), tol2 = blk::TOL(2);
  const R8* profilePlane = firstPlane + 8;
  // words: copies 1, 2 from 1 and slot + 1, carried curves 1, 2 after them, the surface last
  auto copy = [&](I4 i) { return table.word(1 + I8(i) * slot); };
  auto carried = [&](I4 i) { return table.word(1 + I8(2 + i) * slot); };
  std::byte* surfaceArea = table.word(1 + I8(4) * slot);
  for (I4 i = 0; i < 2; ++i) {
    R8 m[12] = {};
    if (matppe(profilePlane, direction, firstPlane + 4 * i, m, ier) != 0 || ier != 0)
      return fail(5, ier::kMissingOrWrongType);
    fmat4(m, placement, m);
    rec::CurveLimits restriction{};
    // Cuts the copy to the curve's limits before it is carried over. From here on restriction, not
    // the limits in the record, describes the copy and its image.
    if (resat1(blk::zoneStart(arcs), blk::zoneStart(limits), copy(i), &restriction) != 0)
      return fail(5, ier::kMissingOrWrongType);
    I4 length = 0;
    loncrb(copy(i), length);
    if (traels(kCurve, m, length, copy(i), carried(i), promix(m, m + 3, m + 6)) != 0)
      return fail(5, ier::kMissingOrWrongType);
    R8 p1[3] = {}, p2[3] = {};
    wptcrv(carried(i), restriction.firstArc, restriction.t1, 3, 0, p1, nullptr);
    wptcrv(carried(i), restriction.lastArc, restriction.t2, 3, 0, p2, nullptr);
    // Ends that coincide may belong to a closed curve, so the length decides: a closed curve has
    // one of at least TOL(2), a collapsed one has not. The negated test also rejects a length that
    // is not a number.
    if (cadis(p1, p2, 3) < tol4) {
      R8 l = 0;
      longa1(carried(i), &restriction, l);
      if (!(l >= tol2)) return fail(6, ier::kMissingOrWrongType);  // collapsed on plane i
    }
  }
  if (regals(surfaceArea, carried(0), carried(1)) != 0) return fail(7, ier::kMissingOrWrongType);
  I4 length = 0;
  lonsrf(surfaceArea, length);
  defsur(0, length, surfaceArea, surface, ier);
  if (ier != 0 || surface == 0) {
    surface = 0;
    return fail(7, ier != 0 ? ier : ier::kMissingOrWrongType);
  }
  if (surdes(surface, 1, ier) != 0 || ier != 0) {
    const I4 code = ier != 0 ? ier : ier::kMissingOrWrongType;
    eraseAll(&surface, 1);
    return fail(10, code);
  }
  // A type 3 piece is its own owner. For bare geometry the owner is looked up through the link,
  // with the piece itself as fallback.
  I4 owner = piece;
  if (type != kCurveElement && (lecchn(elemtype::kLinkComponents, geometry, 0, owner) != 0 || owner == 0))
    owner = piece;
  mbures(owner);
  return 0;
}

// Adds bottom, top and then lateral lines to curves and edges; with halves, bottom and top give
// two entries each. A nonzero flags[i] leaves out that curve and so shifts the later indices.
// Nothing is erased here on failure: count and edgeCount tell the caller what exists.
I4 prfpr1(const std::int8_t* flags, cI m, cI surface, I4* curves, I count, I4* edges, I edgeCount, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFPR1; "};
  ier = ier::kOk;
  count = 0;
  edgeCount = 0;
  I4 z2 = 0, l2 = 0;
  if (adres1(surface, 2, z2, l2) != 0 || z2 == 0) return fail(1, ier::kAddressNotFound);
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(z2));
  // the ruled surface runs u along the curves (nu patches) and v from the bottom curve (v = 0)
  // to the top one (v = 1)
  const I4 along = head.nu, across = head.nv;
  const I4 big = std::max(along, across);
  // Sized for the longer direction because iso serves curves along the surface and then the lines
  // across it. With 10 patches along and 1 across, an area has 120 words and half starts at word
  // 121.
  const I4 room = 7 * big + 50;
  work::Words8 table;
  if (!table.take(2 * room)) return fail(2, ier::kAllocationRefused);
  std::byte* iso = table.word(1);
  std::byte* half = table.word(1 + I8(room));
  auto record = [&] { return blk::zoneStart(z2); };
  // One curve of the record (words) with its range on the surface: its curve element and edge.
  auto lay = [&](std::byte* curve, const rec::CurveLimits& range, I4 words, I4 badLength) -> I4 {
    if (words < 2) return fail(badLength, ier::kOperandEmptied);
    I4 element = 0;
    if (const I4 failed = cons::spaceCurveOf(z2, curve, range, element, ier)) return fail(failed, ier);
    // Entered before the edge is made, so that the caller can still erase the curve if isoEdgeOn
    // fails.
    curves[count++] = element;
    if (const I4 failed = cons::isoEdgeOn(surface, curve, range, words, element, edges, edgeCount, ier))
      return fail(failed, ier);
    return 0;
  };
  for (I4 i = 0; i < 2; ++i) {
    if (flags[i] != 0) continue;
    I4 words = 0;
    rec::CurveLimits range{};
    // The bottom curve lies at local 0.0 of patch 1, the top one at local 1.0 of the last patch
    // across.
    areiso(record(), 1, i == 0 ? 0.0 : 1.0, i == 0 ? 1 : across, iso, words, &range);
    if (words < 2) return fail(3, ier::kOperandEmptied);
    if (m == 1) {
      if (lay(iso, range, words, 4) != 0) return 1;
      continue;
    }
    rec::CurveLimits halves[2];
    cons::middleHalves(range, halves);
    for (const auto& h : halves) {
      rec::CurveLimits cut{};
      // The cut goes into the second area because iso must stay whole for the other half.
      if (resaa1(iso, &h, half, &cut) != 0) return fail(4, ier::kOperandEmptied);
      I4 length = 0;
      lonare(half, length);
      if (lay(half, cut, length, 4) != 0) return 1;
    }
  }
  // the lateral lines: (patch, local) of the start, the middle's two sides, the end
  using Iso = cons::IsoAt;
  // An odd number of patches has its middle inside a patch: 5 gives patch 3 at 0.5 for both sides.
  // An even number has it on a border: 4 gives patch 2 at 1.0 and patch 3 at 0.0, the same place
  // seen from either half.
  const Iso middle1 = along % 2 == 1 ? Iso{along / 2 + 1, 0.5} : Iso{along / 2, 1.0};
  const Iso middle2 = along % 2 == 1 ? Iso{along / 2 + 1, 0.5} : Iso{along / 2 + 1, 0.0};
  const Iso start{1, 0.0}, end{along, 1.0};
  std::vector<std::pair<Iso, I4>> laterals;  // the iso line and which line it lies on (0 new)
  if (m == 1)
    laterals = {{start, 0}, {end, 0}};
  else
    laterals = {{start, 0}, {middle1, 0}, {middle2, -1}, {end, -2}};
  if (const I4 failed = cons::layLateralLines(z2, surface, laterals, iso, curves, count, edges, edgeCount, ier))
    return fail(failed, ier);
  return 0;
}

// existing > 0 names a surface by number, 0 has one made, and a negative value is refused. m = 1
// asks for a whole face; other values take the layout in halves.
I4 prfprq(cI existing, cI m, const R8* placement, cI mode, cI piece, cI /*sense*/, const R8* direction,
          const R8* firstPlane, I4* curves, I count, I4* faces, I faceCount, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFPRQ; "};
  ier = ier::kOk;
  count = 0;
  faceCount = 0;
  I4 surface = 0, edges[8] = {}, edgeCount = 0;
  bool madeSurface = false;
  // after a failure: the faces, edges and curves made for the piece, and a surface made here
  auto undo = [&] {
    // Faces go before edges, edges before curves, and the surface last, so dependents are erased
    // ahead of what they lie on. A surface given by number is left alone.
    eraseAll(faces, faceCount);
    faceCount = 0;
    eraseAll(edges, edgeCount);
    eraseAll(curves, count);
    count = 0;
    if (madeSurface) eraseAll(&surface, 1);
  };
  if (existing == 0) {
    if (prspri(placement, mode, piece, direction, firstPlane, surface, ier) != 0 || ier != 0)
      return fail(1, ier != 0 ? ier : ier::kMissingOrWrongType);
    madeSurface = true;
  } else if (existing > 0) {
    I4 e = 0;
    if (giucnz(existing, surface, e) != 0) return fail(10, ier::kReadFailed);
  } else {
    return fail(11, 12);
  }
  // Both flags are 0 so that prfpr1 lays bottom and top; a skipped curve would shift the edge
  // indices used below.
  const std::int8_t flags[2] = {0, 0};
  if (prfpr1(flags, m, surface, curves, count, edges, edgeCount, ier) != 0 || ier != 0) {
    const I4 code = ier != 0 ? ier : ier::kMissingOrWrongType;
    undo();
    return fail(2, code);
  }
  const I4 lists[2][4] = {{edges[0], edges[m == 1 ? 2 : 4], edges[m == 1 ? 1 : 2], edges[m == 1 ? 3 : 5]},
                          {edges[1], edges[6], edges[3], edges[7]}};
  if (const I4 failed = cons::defineLoopFaces(m, 4, lists, m == 1 ? 2 : 0, faces, faceCount, ier)) {
    const I4 code = ier;
    undo();
    return fail(failed == 1 ? 7 : 12, code);
  }
  return 0;
}

}  // extern "C"
