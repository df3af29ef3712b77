// The screening of a plane against a torus before its plane section is tried: the torus's
// limiting curves are made (conlim); when one of them lies in the plane and its samples
// fall on both sides of it, the caller is sent to its general method.  The limiting curves
// made here are erased before the routine returns, with the subtype-24 planes they stand on
// when nothing else uses those any more.

#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"

namespace {

constexpr I4 kTorusOnly = 1;
constexpr I4 kSamples = 11;
constexpr R8 kUnset = 444.0;
constexpr R8 kOppositeSides = -1e-15;

constexpr I4 kMaxRing = 1000;
constexpr I4 kAuxiliaryPlane = 24;  // the subtype of a conic's own support plane

// The edges on the 124 ring of a curve element's geometry (of the element itself when it
// has none), erased.
void eraseEdgesAlong(I4 element, I4& status) {
  I4 geometry = 0;
  if (lecchn(elemtype::kLinkComponents, element, 0, geometry) != 0) geometry = element;
  I4 edges[kMaxRing];
  I4 n = 0;
  for (I4 member = 0; n < kMaxRing && lecchn(elemtype::kLinkEdges, geometry, member, member) == 0 && member != 0;)
    if (elemtype::resolvedType(member) == elemtype::kEdge) edges[n++] = member;
  for (I4 k = 0; k < n; ++k) mbueff(edges[k], status);
}

// The support plane of a circle element when it is a plane of subtype 24, else 0.
I4 subtype24Support(I4 circle) {
  I4 geometry = 0, support = 0, supportType = 0;
  if (lecchn(elemtype::kLinkComponents, circle, 0, geometry) != 0 || geometry == 0) geometry = circle;
  if (recfon(geometry, support, supportType) != 0 || support == 0) return 0;
  I4 type = 0, subtype = 0;
  lectyp(support, type, subtype);
  return type == elemtype::kPlane && subtype == kAuxiliaryPlane ? support : 0;
}

}  // namespace

extern "C" {

void torpln(cI surface, const R8* planeRecord, I handled, I ier) {
  static I4 zone2, zone51, definition, count, elements[4], points;
  static R8 table[3 * kSamples];
  static R8 origin[3], axes[6], coefficients[3], constant, value, first;
  handled = 0;
  ier = 0;
  I4 words = 0;
  if (adres1(surface, 2, zone2, words) != 0 || adres1(surface, 51, zone51, words) != 0) return;
  if (rec::load<rec::CanonicalSurfaceRecord>(blk::zoneStart(zone51)).kind != rec::CanonicalSurfaceRecord::kTorus) {
    ier = kTorusOnly;
    return;
  }
  count = 0;
  for (I4& e : elements) e = 0;
  definition = 0;
  asurde(zone2, definition);
  I4 side = 0;
  const std::int8_t all = std::int8_t(kLogicalTrue);
  // Every path from here erases the limiting elements made, with the edges conlim laid
  // along them on the surface.
  struct Erase {
    I& status;
    ~Erase() {
      for (I4& e : elements)
        if (e != 0) {
          const I4 plane = subtype24Support(e);
          eraseEdgesAlong(e, status);
          mbueff(e, status);
          // a plane still used (another circle, or the model's) refuses its erasure
          I4 unused = 0;
          if (plane != 0 && lecnfi(plane, unused) == 0) mbueff(plane, unused);
          e = 0;
        }
    }
  } erase{ier};
  if (conlim(surface, definition, side, all, count, elements, ier) != 0 || count == 0 || ier != 0) return;
  origin[0] = planeRecord[0], origin[1] = planeRecord[3], origin[2] = planeRecord[6];
  axes[0] = planeRecord[1], axes[1] = planeRecord[4], axes[2] = planeRecord[7];
  axes[3] = planeRecord[2], axes[4] = planeRecord[5], axes[5] = planeRecord[8];
  points = kSamples;
  bool tested = false;
  for (I4 k = 0; k < count && k < 4 && !tested; ++k) {
    I4 curve = 0, curveZone = 0, support = 0, supportType = 0, supportZone = 0;
    if (lecchn(elemtype::kLinkComponents, elements[k], 0, curve) != 0 || adres1(curve, 2, curveZone, words) != 0)
      return;
    recfon(curve, support, supportType);
    if (adres1(support, 2, supportZone, words) != 0) return;
    ier = 0;
    if (cerdis(blk::zoneStart(curveZone), blk::zoneStart(supportZone), points, table, ier) != 0 || ier != 0) return;
    if (points <= 0) {
      tested = true;
      break;
    }
    handled = 1;
    for (I4 j = 0; j < points; ++j) {
      value = kUnset;
      R8 block[2] = {};
      if (ynoaot(3, 2, table + 3 * j, origin, axes, value, block, ier) != 0) {
        tested = true;
        break;
      }
      if (value > blk::TOL(4)) {
        handled = 0;
        break;
      }
    }
    if (handled == 1) tested = true;
  }
  if (!tested) return;
  // Side test on the samples of the last curve read.
  handled = 0;
  eqcarp(planeRecord, coefficients[0], coefficients[1], coefficients[2], constant);
  for (I4 j = 0; j < points; ++j) {
    ynphoh(3, table + 3 * j, constant, coefficients, value, ier);
    if (j == 0)
      first = value;
    else if (first * value < kOppositeSides) {
      handled = 1;
      break;
    }
  }
}

}  // extern "C"
