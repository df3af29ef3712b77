// The prism of a circle standing square between the two bounding planes: the cylinder
// between the circle's images with its description (prsprc), its circles, lateral lines and
// edges (prfco3), its face or two half faces (prfco1), and the entry (prfprc).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "construct/construct.h"
#include "construct/isolaterals.h"
#include "elements/boxes.h"
#include "elements/faces.h"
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

constexpr R8 kPi = std::numbers::pi;
constexpr I4 kCurveElement = 3, kIndirect = 232, kCanonical = 248, kEdge = 249, kSurfaceType = 5;
constexpr I4 kPlaneSubtype = 24;

// An element of type 232 answers with its subtype, so callers compare the result with plain type
// numbers whether or not the element is indirect.
I4 typeOf(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == kIndirect ? subtype : type;
}

// Sets the pointer to 0 whatever mbueff answers, so a clean-up that passes the same variable twice
// erases once, and a pointer still 0 is skipped. The erasing is best effort: its error code is
// dropped.
void erase(I4& pointer) {
  I4 e = 0;
  if (pointer != 0) mbueff(pointer, e);
  pointer = 0;
}

// The canonical geometry of a profile element (3 through link 122, or 248 itself); 0, or
// the stage that failed.
I4 resolve(I4 element, I4& conic) {
  // An element that is not of type 3 is tested as it stands. prfprc hands prsprc an element
  // already resolved, and the second resolve there returns it unchanged.
  conic = element;
  if (typeOf(element) == kCurveElement &&
      (lecchn(elemtype::kLinkComponents, element, 0, conic) != 0 || conic == 0))
    return 1;
  // Callers report this answer directly as their stage: 1 when the link gives no component, 2 when
  // the element reached is not of type 248.
  return typeOf(conic) == kCanonical ? 0 : 2;
}

}  // namespace

extern "C" {

// Carries the circle onto both bounding planes, defines each image as an element to get its
// general form, and rules a surface between the two. With existing at 0 the surface is made here.
// A positive existing is the number of a surface to use, and the images then serve only to work
// out flip. A negative one is refused at stage 17.
I4 prsprc(cI existing, const R8* placement, cI /*mode*/, cI element, const R8* direction, const R8* firstPlane,
          I surface, I flip, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRSPRC; "};
  ier = ier::kOk;
  surface = 0;
  flip = 0;
  I4 circles[2] = {}, planes[2] = {};
  bool surfaceMade = false;
  // Circles go before planes because each circle was defined on its plane. The surface is erased
  // only when this call made it, so one found through existing survives a failure, though the
  // output is still zeroed.
  auto failAndErase = [&](I4 s, I4 code) {
    for (I4& c : circles) erase(c);
    for (I4& p : planes) erase(p);
    if (surfaceMade) erase(surface);
    surface = 0;
    return fail(s, code != 0 ? code : ier::kMissingOrWrongType);
  };
  I4 conic = 0;
  if (const I4 s = resolve(element, conic); s != 0) return fail(s, ier::kMissingOrWrongType);
  I4 length = 0, record = 0, subtype = 0, kind = 0, frame = 0;
  if (adrcan(conic, length, record, subtype, kind, frame) != 1 || (kind != 1 && kind != -1))
    return fail(3, ier::kMissingOrWrongType);
  // firstPlane must point to twelve numbers, three planes of four each: the bounding planes at
  // offsets 0 and 4, and at offset 8 the plane that matppe projects from.
  const R8* profilePlane = firstPlane + 8;
  R8 firstRecord[9] = {}, firstCircle[7] = {}, centres[2][3] = {};
  I4 curveRecords[2] = {}, size = 0;
  for (I4 i = 0; i < 2; ++i) {
    R8 m[12] = {};
    if (matppe(profilePlane, direction, firstPlane + 4 * i, m, ier) != 0 || ier != 0)
      return failAndErase(4, ier::kMissingOrWrongType);
    fmat4(m, placement, m);
    R8 circle[7] = {}, planeRecord[9] = {};
    I4 plane = 0;
    I4 success = 0;
    const std::int8_t yes = 1;
    trconi(yes, m, blk::zoneStart(record), blk::zoneStart(frame), circle, planeRecord, plane, success);
    if (success == 0) return failAndErase(5, ier::kMissingOrWrongType);
    // trconi may leave plane at 0, and then one is defined from planeRecord. Only such a plane is
    // noted in planes, so a plane that trconi supplied is never erased here.
    if (plane == 0) {
      const std::int8_t noFlag = 0;
      defpl(noFlag, kPlaneSubtype, planeRecord, plane, ier);
      if (ier != 0 || plane == 0) return failAndErase(6, ier);
      planes[i] = plane;
    }
    I4 z = 0, l = 0;
    if (adres1(plane, 2, z, l) != 0 || z == 0) return failAndErase(7, ier::kAddressNotFound);
    const R8* pr = reinterpret_cast<const R8*>(blk::zoneStart(z));
    if (i == 0) {
      std::memcpy(firstRecord, pr, sizeof firstRecord);
      std::memcpy(firstCircle, circle, sizeof firstCircle);
    }
    defcan(0, circle, plane, 0, circles[i], ier);
    if (ier != 0 || circles[i] == 0) return failAndErase(8, ier);
    I4 arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, sub = 0;
    const I4 answer = adrcr3(circles[i], size, arcs, limits, limitsLength, arcCount, sub);
    if (answer == 2) {
      // the circle's records are there: the host refused room for its general form
      I4 g = circles[i], zz = 0, ll = 0;
      if (typeOf(g) == kCurveElement) lecchn(elemtype::kLinkComponents, circles[i], 0, g);
      return failAndErase(9, adres1(g, 2, zz, ll) == 0 && zz != 0 ? ier::kAllocationRefused : 201);
    }
    if (answer != 1) return failAndErase(18, ier::kMissingOrWrongType);
    curveRecords[i] = arcs;
    // The plane record is laid out by coordinate: origin, first axis, second axis for x, then for
    // y and z. With origin (10, 0, 0), axes along x and y, and a centre of 2 and 3 in the plane,
    // the space centre is (12, 3, 0).
    for (int c = 0; c < 3; ++c) centres[i][c] = pr[3 * c] + circle[1] * pr[3 * c + 1] + circle[2] * pr[3 * c + 2];
  }
  R8 normal[3] = {}, extra = 0;
  provec(firstRecord, normal, extra);
  const R8 axis[3] = {centres[1][0] - centres[0][0], centres[1][1] - centres[0][1], centres[1][2] - centres[0][2]};
  // flip tells that the way from the first image to the second runs against the normal of the
  // first plane. It is worked out for an existing surface too, because prfprc needs it to order
  // the lateral lines.
  if (prosca(axis, normal) < 0) flip = 1;
  if (existing == 0) {
    work::Words8 buffer;
    // The room follows the size left by the last adrcr3 call: a size of 50 asks for 600 words.
    if (!buffer.take(4 * size + 400)) return failAndErase(10, ier::kAllocationRefused);
    std::byte* s = buffer.word(1);
    // With flip the second image goes in first and wreobi then reworks the surface record in
    // place. The description further down keeps its centres in the order of the bounding planes in
    // both cases.
    const std::byte* c1 = blk::zoneStart(curveRecords[flip == 1 ? 1 : 0]);
    const std::byte* c2 = blk::zoneStart(curveRecords[flip == 1 ? 0 : 1]);
    if (regals(s, c1, c2) != 0) return failAndErase(11, ier::kMissingOrWrongType);
    if (flip == 1 && (wreobi(s, 3, s, ier) != 0 || ier != 0)) return failAndErase(15, ier);
    I4 words = 0;
    lonsrf(s, words);
    defsur(0, words, s, surface, ier);
    if (ier != 0 || surface == 0) return failAndErase(11, ier);
    surfaceMade = true;
    rec::CylinderDescription d{};
    d.head.kind = rec::CanonicalSurfaceRecord::kCylinder;
    for (int c = 0; c < 3; ++c) d.a[c] = centres[0][c], d.b[c] = centres[1][c];
    d.radiusA = d.radiusB = firstCircle[3];
    const R8 theta = firstCircle[4];
    // The reference direction is the first plane's axes turned by theta: at 0 it is the first
    // axis, at a quarter turn the second. The angles theta0 and theta1 are counted from it.
    for (int c = 0; c < 3; ++c)
      d.reference[c] = std::cos(theta) * firstRecord[3 * c + 1] + std::sin(theta) * firstRecord[3 * c + 2];
    devor(d.reference, 3);
    const R8 b = firstCircle[5], e = firstCircle[6];
    if (flip == 1) {
      // The range is mirrored and keeps its span. From b = pi/2 and e = pi come theta0 = pi and
      // theta1 = 3pi/2. When e lies beyond one turn, 4pi is used so that the start does not turn
      // negative: b = pi/2 and e = 5pi/2 give 3pi/2 and 7pi/2.
      d.theta0 = e > 2 * kPi && e <= 4 * kPi ? 4 * kPi - e : 2 * kPi - e;
      d.theta1 = d.theta0 + (e - b);
    } else {
      d.theta0 = b;
      d.theta1 = e;
    }
    // prfco3 reads this record 51 back to lay true circles. Without it the curves would be taken
    // from the surface's isoparametric lines instead.
    if (defdes(surface, 51, rec::CylinderDescription::kWords, &d, ier) != 0 || ier != 0)
      return failAndErase(12, ier);
    if (surdes(surface, 1, ier) != 0 || ier != 0) return failAndErase(13, ier);
  } else if (existing > 0) {
    I4 e = 0;
    if (giucnz(existing, surface, e) != 0) return failAndErase(16, ier::kReadFailed);
  } else {
    return failAndErase(17, 12);
  }
  // The images have served their purpose once the surface and flip are known. They must go before
  // the planes they lie on, and one that cannot be erased fails the call, unlike a plane.
  for (I4& c : circles) {
    I4 e = 0;
    if (mbueff(c, e) != 0) return failAndErase(14, e);
    c = 0;
  }
  for (I4& p : planes) erase(p);  // planes made here that nothing uses any more
  return 0;
}

// Lays the circles first and the lateral lines after them, and prfco1 and prfprc rely on that
// order. For n = 1 with both circles, edges 0 and 1 are the circles and 2 and 3 the laterals. With
// halves, 0 to 3 are the half circles and 4 to 7 the laterals. A nonzero flag leaves out its
// circle. After a failure the counts still tell what was made, so the caller can erase it.
I4 prfco3(cI n, cI surface, const std::int8_t* flags, I4* curves, I count, I4* edges, I edgeCount, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFCO3; "};
  ier = ier::kOk;
  count = 0;
  edgeCount = 0;
  I4 z2 = 0, l2 = 0;
  if (adres1(surface, 2, z2, l2) != 0 || z2 == 0) return fail(1, ier::kAddressNotFound);
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(z2));
  // u runs along the circles (nu patches), v from the first circle (v = 0) to the second
  const I4 along = head.nu, across = head.nv;
  // Room for one isoparametric curve, taken twice: for the whole curve and for the half cut from
  // it. A surface of 4 by 1 patches gives 78 words each, the second starting at word 79.
  const I4 room = 7 * std::max(along, across) + 50;
  work::Words8 table;
  if (!table.take(2 * room)) return fail(2, ier::kAllocationRefused);
  std::byte* iso = table.word(1);
  std::byte* half = table.word(1 + I8(room));
  // The pointer is formed again from the offset at each use, rather than held across calls that
  // define elements.
  auto record = [&] { return blk::zoneStart(z2); };
  I4 z51 = 0, l51 = 0;
  rec::CylinderDescription d{};
  bool circular = false;
  // A missing or short description, or one of another kind, is no error: circular stays false and
  // the curves come from the surface itself.
  if (adres1(surface, 51, z51, l51) == 0 && z51 != 0 && l51 >= rec::CylinderDescription::kWords) {
    d = rec::load<rec::CylinderDescription>(blk::zoneStart(z51));
    circular = d.head.kind == rec::CanonicalSurfaceRecord::kCylinder || d.head.kind == rec::CanonicalSurfaceRecord::kCone;
  }
  R8 axis[3] = {d.b[0] - d.a[0], d.b[1] - d.a[1], d.b[2] - d.a[2]};
  if (circular) devor(axis, 3);
  // Makes one circle or half circle and its edge on the surface. t1 and t2 count only when the
  // description is circular. The element is listed before its edge is tried, so a failing edge
  // leaves the curve where the caller can erase it.
  auto lay = [&](I4 i, std::byte* curve, const rec::CurveLimits& range, I4 words, R8 t1, R8 t2) -> I4 {
    I4 element = 0;
    if (circular) {
      const R8* c = i == 0 ? d.a : d.b;
      R8 second[3] = {};
      parbis(axis, d.reference, second, 3);
      const R8 circle[8] = {5, 0, 0, 0, i == 0 ? d.radiusA : d.radiusB, 0, t1, t2};
      const R8 frame[9] = {c[0], d.reference[0], second[0], c[1], d.reference[1], second[1],
                           c[2], d.reference[2], second[2]};
      if (crecr1(circle, frame, element, ier) != 0 || ier != 0 || element == 0)
        return fail(4, ier != 0 ? ier : ier::kMissingOrWrongType);
    } else if (const I4 failed = cons::spaceCurveOf(z2, curve, range, element, ier)) {
      return fail(failed, ier);
    }
    curves[count++] = element;
    if (const I4 failed = cons::isoEdgeOn(surface, curve, range, words, element, edges, edgeCount, ier))
      return fail(failed, ier);
    return 0;
  };
  for (I4 i = 0; i < 2; ++i) {
    if (flags[i] != 0) continue;
    I4 words = 0;
    rec::CurveLimits range{};
    // The first circle is the line v = 0 of the first patch, the second the line v = 1 of the last
    // patch across.
    areiso(record(), 1, i == 0 ? 0.0 : 1.0, i == 0 ? 1 : across, iso, words, &range);
    if (words < 2) return fail(3, ier::kOperandEmptied);
    if (n == 1) {
      if (lay(i, iso, range, words, d.theta0, d.theta1) != 0) return 1;
      continue;
    }
    rec::CurveLimits halves[2];
    cons::middleHalves(range, halves);
    for (I4 h = 0; h < 2; ++h) {
      rec::CurveLimits cut{};
      if (resaa1(iso, &halves[h], half, &cut) != 0) return fail(17, ier::kOperandEmptied);
      I4 length = 0;
      lonare(half, length);
      if (length < 2) return fail(17, ier::kOperandEmptied);
      // The two halves together cover a full turn from theta0: with theta0 = 0 they run from 0 to
      // pi and from pi to 2pi.
      const R8 t1 = d.theta0 + h * kPi;
      if (lay(i, half, cut, length, t1, t1 + kPi) != 0) return 1;
    }
  }
  using Iso = cons::IsoAt;
  // The last patch of the first half. With 4 patches along, the laterals lie at the start of patch
  // 1, the end of 2, the start of 3 and the end of 4, so each half face has its own two edges.
  const I4 middle = std::max<I4>(1, along / 2);
  std::vector<std::pair<Iso, I4>> laterals;
  if (n == 1)
    laterals = {{{1, 0.0}, 0}, {{along, 1.0}, 0}};
  else
    laterals = {{{1, 0.0}, 0}, {{middle, 1.0}, 0}, {{along == 1 ? 1 : middle + 1, 0.0}, -1}, {{along, 1.0}, -2}};
  if (const I4 failed = cons::layLateralLines(z2, surface, laterals, iso, curves, count, edges, edgeCount, ier))
    return fail(failed, ier);
  return 0;
}

// Turns the edges of prfco3 into closed loops, one for a whole face or two for half faces. On
// failure it erases the faces and edges but leaves the curves and their count to the caller.
I4 prfco1(cI n, cI surface, const std::int8_t* flags, I4* curves, I count, I4* faces, I faceCount, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFCO1; "};
  ier = ier::kOk;
  faceCount = 0;
  I4 edges[8] = {}, edgeCount = 0;
  auto undo = [&] {
    for (I4 k = 0; k < faceCount; ++k) erase(faces[k]);
    faceCount = 0;
    for (I4 k = 0; k < edgeCount; ++k) erase(edges[k]);
  };
  if (prfco3(n, surface, flags, curves, count, edges, edgeCount, ier) != 0 || ier != 0) {
    const I4 code = ier != 0 ? ier : ier::kMissingOrWrongType;
    undo();
    return fail(1, code);
  }
  // Leaving out a circle makes each loop three edges long. The lists below expect one circle at
  // most to be left out, since the laterals then follow the remaining circle directly.
  const bool three = flags[0] != 0 || flags[1] != 0;
  const I4 k = three ? 3 : 4;
  I4 lists[2][4] = {};
  if (!three) {
    const I4 one[4] = {edges[0], edges[2], edges[1], edges[3]};
    // A loop alternates circle and lateral. The first half face takes the first half of both
    // circles (0 and 2) with laterals 4 and 5, the second takes 1 and 3 with 6 and 7.
    const I4 two[2][4] = {{edges[0], edges[4], edges[2], edges[5]}, {edges[1], edges[6], edges[3], edges[7]}};
    for (int j = 0; j < 4; ++j) {
      lists[0][j] = n == 1 ? one[j] : two[0][j];
      lists[1][j] = two[1][j];
    }
  } else {
    const I4 one[3] = {edges[0], edges[1], edges[2]};
    const I4 two[2][3] = {{edges[0], edges[2], edges[3]}, {edges[1], edges[4], edges[5]}};
    for (int j = 0; j < 3; ++j) {
      lists[0][j] = n == 1 ? one[j] : two[0][j];
      lists[1][j] = two[1][j];
    }
  }
  if (const I4 failed = cons::defineLoopFaces(n, k, lists, n == 1 ? 2 : 1, faces, faceCount, ier)) {
    const I4 code = ier;
    undo();
    return fail(failed == 1 ? 6 : 9, code);
  }
  return 0;
}

// Finds or makes the surface first, then lays the curves, edges and faces on it. single = 1 asks
// for one face, another value for two half faces.
I4 prfprc(cI existing, cI single, const R8* placement, cI mode, cI element, cI /*sense*/, const R8* direction,
          const R8* firstPlane, I4* curves, I count, I4* faces, I faceCount, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFPRC; "};
  ier = ier::kOk;
  count = 0;
  faceCount = 0;
  I4 conic = 0;
  if (const I4 s = resolve(element, conic); s != 0) return fail(s, ier::kMissingOrWrongType);
  I4 surface = 0, flip = 0;
  if (prsprc(existing, placement, mode, conic, direction, firstPlane, surface, flip, ier) != 0 || ier != 0)
    return fail(3, ier != 0 ? ier : ier::kMissingOrWrongType);
  const std::int8_t flags[2] = {0, 0};
  if (prfco1(single, surface, flags, curves, count, faces, faceCount, ier) != 0 || ier != 0) {
    const I4 code = ier != 0 ? ier : ier::kMissingOrWrongType;
    // A surface the caller supplied is left in place, and curves and count then keep what was laid
    // on it.
    if (existing == 0) {
      // the curves laid on it first: they go with the surface
      for (I4 k = 0; k < count; ++k) {
        // a circle's plane made for it goes too
        I4 g = 0, plane = 0, planeType = 0;
        // The plane has to be read while the circle still exists, because the circle is the way to
        // it. For a curve that is no circle it stays 0 and the erase below does nothing.
        if (lecchn(elemtype::kLinkComponents, curves[k], 0, g) == 0 && g != 0 && typeOf(g) == kCanonical)
          recfon(g, plane, planeType);
        erase(curves[k]);
        erase(plane);
      }
      count = 0;
      erase(surface);
    }
    return fail(4, code);
  }
  // With flip the angles ran the other way round, so the two lateral lines trade places. They
  // follow the circles: at 2 and 3 among four curves, else at 4 and 5 behind the four half
  // circles. Faces and edges are not touched.
  if (flip == 1) std::swap(curves[count == 4 ? 2 : 4], curves[count == 4 ? 3 : 5]);
  return 0;
}

}  // extern "C"
