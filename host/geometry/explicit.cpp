// Services of the explicit boundaries and the checks: counts of a designation (ysrsel),
// the plane-record test (lplnor), the parameter along an axis (klgvdi), a description's
// own parameters of a point (ptsuca), temporary planes (dftpl), the face output switch
// (tofaof, tofaon) and the curve along a composite curve (ccvpol).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "core/state.h"
#include "geometry/define.h"
#include "geometry/feet.h"
#include "geometry/general.h"
#include "geometry/kernel.h"
#include "host.h"
#include "host/geomrec.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;

// The services with an ier argument share one convention: on success they return 0 with ier = 0,
// on failure they return 1 with one of these codes or the code a called routine left there.
constexpr I4 kIerNumber = 14, kIerGeometry = 23, kIerKind = 27, kIerMemory = 36, kIerHeader = 161;
constexpr I4 kComposite = 12;
constexpr I4 kLine = 246, kCurve = 247, kConic = 248, kEdge = 249;
constexpr I4 kPlane = 4, kSurface = 5;

Point3 load3(const R8* p) { return {p[0], p[1], p[2]}; }

// The element of a designation's first word, and its type (232 and curve owners resolved
// to their geometry).
struct Designated {
  // 0 when an owner of type 2 or 3 has no geometry; type is then 0 as well.
  I4 element = 0;
  I4 type = 0;
};
// Writes ier only when the number names no element. An owner without geometry still yields a
// value, and its type 0 makes ysrsel and klgvdi fail with 27.
std::optional<Designated> designated(I4 number, I4& ier) {
  I4 e = 0;
  const I4 p = geo::elementOfNumber(number, e);
  if (p == 0) {
    ier = kIerNumber;
    return std::nullopt;
  }
  Designated d{p, geo::resolvedType(p)};
  if (d.type == 2 || d.type == 3) {
    d.element = geo::geometryOf(p);
    d.type = d.element == 0 ? 0 : geo::resolvedType(d.element);
  }
  return d;
}

// ---- canal surfaces (zone-51 kinds 21 and 24) ----

// Kind 21: a circle of radius R about the straight spine P + s D, angle t from the
// reference about D.  Kind 24: a circle of radius R about the spine circle of radius rho
// (word 6) through P with tangent D, its centre P - rho Ref; s the angle along the spine
// from P, t the tube angle from the direction away from the spine's centre.
std::optional<geo::Canonical> canalOf(const void* description, const Point3& x) {
  const auto d = rec::load<rec::CanalDescription>(description);
  const auto spine = geo::unit(load3(d.spineDirection));
  const auto reference = geo::unit(load3(d.reference));
  // The two directions must be perpendicular, because the cross products below are used as unit
  // vectors without being normalised. The negated <= also refuses a NaN.
  if (!spine || !reference || !(std::fabs(geo::dot(*spine, *reference)) <= 1e-9)) return std::nullopt;
  const Point3 p = load3(d.spinePoint), side = geo::cross(*spine, *reference);
  geo::Canonical c{};
  if (d.head.kind == rec::CanonicalSurfaceRecord::kCanal1) {
    // Splits x - P into a length s along the spine and a remainder w across it. With P = 0, D =
    // (0,0,1), Ref = (1,0,0), R = 2 and x = (0,3,5): s = 5, w = (0,3,0), the angle before turnFrom
    // is pi/2, and the distance is |3 - 2| = 1.
    const Point3 w0 = geo::sub(x, p);
    const R8 s = geo::dot(w0, *spine);
    const Point3 w = geo::sub(w0, geo::scale(*spine, s));
    const R8 rho = geo::norm(w);
    c.p = s;
    c.q = geo::turnFrom(std::atan2(geo::dot(w, side), geo::dot(w, *reference)), d.b0);
    c.distance = std::fabs(rho - d.radius);
    // On the spine itself w vanishes and the angle has no meaning.
    c.defined = rho > 1e-12 * (1.0 + d.radius);
    return c;
  }
  const R8 rho = d.radius2;
  if (!(rho > 0.0)) return std::nullopt;
  const Point3 centre = geo::sub(p, geo::scale(*reference, rho));
  // Normal of the spine circle's plane. With P = (10,0,0), Ref = (1,0,0), D = (0,1,0), rho = 10
  // and R = 2, the centre is 0 and the axis (0,0,1); x = (0,12,0) gives r = 12, tube = 2, raw
  // angles pi/2 and 0, and distance 0.
  const Point3 axis = geo::cross(*reference, *spine);
  const Point3 w0 = geo::sub(x, centre);
  const R8 z = geo::dot(w0, axis);
  const Point3 w = geo::sub(w0, geo::scale(axis, z));
  const R8 r = geo::norm(w);
  // r - rho is negative inside the spine circle; keeping its sign lets the tube angle below cover
  // the full turn.
  const R8 tube = std::hypot(r - rho, z);
  c.p = geo::turnFrom(std::atan2(geo::dot(w, *spine), geo::dot(w, *reference)), d.a0);
  c.q = geo::turnFrom(std::atan2(z, r - rho), d.b0);
  c.distance = std::fabs(tube - d.radius);
  // The spine angle is lost on the axis (r = 0), the tube angle on the spine circle (tube = 0).
  c.defined = r > 1e-12 * (1.0 + rho) && tube > 1e-12 * (1.0 + d.radius);
  return c;
}

// The stretch of a member of a composite curve (a line, a conic, a general curve, or a 2
// or 3 owner of one) as a space curve record.
std::optional<geo::Words> memberCurve(I4 member, I4& ier) {
  // A curve of type 249 is refused with 27, like every type other than the three tested.
  const auto c = geo::curveRecords(member, ier);
  if (!c) return std::nullopt;
  if (c->type != kLine && c->type != kCurve && c->type != kConic) {
    ier = kIerKind;
    return std::nullopt;
  }
  return geo::spaceCurveOf(*c, ier);
}

}  // namespace

extern "C" {

// Curves fill counts[0] only and leave counts[1] as the caller had it; planes and surfaces fill
// both.
I4 ysrsel(cI designation, I4* counts, I ier) {
  const auto d = designated(designation, ier);
  if (!d) return 1;
  I4 words = 0;
  const std::byte* z2 = d->element != 0 ? geo::zoneOf(d->element, 2, &words) : nullptr;
  switch (d->type) {
    case kLine:
    case kConic:
      counts[0] = 1;
      break;
    case kCurve:
    case kEdge:
      if (!z2 || rec::curveWords(z2) < 0) {
        ier = kIerHeader;
        return 1;
      }
      counts[0] = rec::load<rec::CurveHead>(z2).arcs;
      break;
    case kPlane:
      counts[0] = 1;
      counts[1] = 1;
      break;
    case kSurface: {
      if (!z2) {
        ier = kIerKind;
        return 1;
      }
      const auto head = rec::load<rec::PatchSurfaceRecord>(z2);
      counts[0] = head.nu;
      counts[1] = head.nv;
      break;
    }
    default:
      ier = kIerKind;
      return 1;
  }
  ier = 0;
  return 0;
}

// Tests only the two direction vectors, not the plane's point. A NaN fails the comparisons and
// gives false, as does a null pointer.
I4 lplnor(cV plane) {
  if (!plane) return kLogicalFalse;
  const auto p = geo::plane(plane);
  const R8 t = geo::tol(2);
  const bool unitU = std::fabs(geo::norm(p.u()) - 1.0) <= t, unitV = std::fabs(geo::norm(p.v()) - 1.0) <= t;
  const bool orthogonal = std::fabs(geo::dot(p.u(), p.v())) <= t;
  return unitU && unitV && orthogonal ? kLogicalTrue : kLogicalFalse;
}

// Tells which parameter direction runs closer to the axis: index 1 for u, 2 for v. Only the
// tangents at the middle of cell (1, 1) are compared, so on a curved surface the answer holds for
// that spot.
I4 klgvdi(cI number, const R8* axis, I index, I ier) {
  const auto d = designated(number, ier);
  if (!d) return 1;
  if (d->type != kPlane && d->type != kSurface) {
    ier = kIerKind;
    return 1;
  }
  const void* record = geo::zoneOf(d->element, 2);
  const auto su = record ? geo::supportPoint(record, d->type, 1, 1, 0.5, 0.5, 1, 0) : std::nullopt;
  const auto sv = record ? geo::supportPoint(record, d->type, 1, 1, 0.5, 0.5, 0, 1) : std::nullopt;
  const auto a = geo::unit(load3(axis));
  const auto u = su ? geo::unit(*su) : std::nullopt, v = sv ? geo::unit(*sv) : std::nullopt;
  if (!a || !u || !v) {
    ier = kIerGeometry;
    return 1;
  }
  // Absolute cosines, so the sense of the axis does not matter.
  const R8 cu = std::fabs(geo::dot(*u, *a)), cv = std::fabs(geo::dot(*v, *a));
  // Fails when the axis is perpendicular to both tangents or equally inclined to them, as at 45
  // degrees to each, since neither direction then wins.
  if (!(std::max(cu, cv) > 1e-9) || !(std::fabs(cu - cv) > 1e-9)) {
    ier = kIerGeometry;
    return 1;
  }
  index = cu > cv ? 1 : 2;
  ier = 0;
  return 0;
}

I4 ptsuca(const R8* point, cV description, R s, R t, I ier) {
  if (!point || !description) {
    ier = kIerKind;
    return 1;
  }
  using K = rec::CanonicalSurfaceRecord;
  const I2 kind = rec::load<K>(description).kind;
  const Point3 x = load3(point);
  std::optional<geo::Canonical> c;
  if (kind == K::kCanal1 || kind == K::kCanal4) {
    c = canalOf(description, x);
  } else if (kind == K::kCanal2 || kind == K::kCanal3) {  // the kind-7 layout, read as a cylinder or cone
    // The kind is changed in a local copy, so the caller's description stays as it was.
    auto copy = rec::load<rec::CylinderDescription>(description);
    copy.head.kind = kind == K::kCanal2 ? K::kCylinder : K::kCone;
    c = geo::canonicalOf(&copy, x);
  } else if (kind == K::kCylinder || kind == K::kCone || kind == K::kSphere || kind == K::kTorus) {
    c = geo::canonicalOf(description, x);
  }
  if (!c) {
    ier = kIerKind;
    return 1;
  }
  // Set before the distance test: with code 23 the caller still receives the computed parameters.
  s = c->p;
  t = c->q;
  if (!c->defined || !(c->distance <= geo::tol(1))) {
    ier = kIerGeometry;
    return 1;
  }
  ier = 0;
  return 0;
}

// plane is 0 after any failure. values must hold a full PlaneRecord, though its point is replaced
// by origin.
I4 dftpl(cL temporary, cL overlay, cI subtype, const R8* values, const R8* origin, I plane, I ier) {
  plane = 0;
  rec::PlaneRecord r = rec::load<rec::PlaneRecord>(values);
  r.x0 = origin[0];
  r.y0 = origin[1];
  r.z0 = origin[2];
  const auto p = geo::orthonormalPlane(r);
  if (!p) {
    ier = kIerKind;
    return 1;
  }
  cdb::NewElement e;
  e.type = kPlane;
  e.subtype = subtype;
  e.temporary = (temporary & 1) != 0 || (overlay & 1) != 0;
  geo::Words z(rec::PlaneRecord::kWords, 0);
  rec::store(z.data(), *p);
  e.zones = {{2, std::move(z)}};
  I4 e2 = 0;
  const I4 made = geo::createElement(e, e2);
  if (made == 0) {
    ier = e2;
    return 1;
  }
  plane = made;
  ier = 0;
  return 0;
}

// Hands back the previous state for tofaon to restore, so pairs can nest: an inner pair saves
// false and leaves the output off.
I4 tofaof(I saved) {
  host::ensureInit();
  bool& on = host::services().faceOutput;
  saved = on ? kLogicalTrue : kLogicalFalse;
  on = false;
  return 0;
}

I4 tofaon(cI saved) {
  host::ensureInit();
  host::services().faceOutput = (saved & 1) != 0;
  return 0;
}

I4 ccvpol(cI contour, I length, I index, V limits, I handle, I ier) {
  const I4 c = contour;
  I4 words = 0;
  const std::byte* z2 = geo::resolvedType(c) == kComposite ? geo::zoneOf(c, 2, &words) : nullptr;
  if (!z2 || words < 1) {
    ier = kIerKind;
    return 1;
  }
  const I4 members = rec::i16at(z2, 0);
  // One word is held for the header, which is written after the loop, once the total arc count is
  // known.
  geo::Words record(1, 0);
  I4 arcs = 0;
  I4 cursor = 0, next = 0, p = 0;
  // p counts the members actually found, whether the loop ends at the stated number or at the end
  // of the chain.
  for (; p < members && lecchn(122, c, cursor, next) == 0; ++p, cursor = next) {
    auto curve = memberCurve(next, ier);
    if (!curve) return 1;
    // One direction bit per member, highest bit first, from byte 2 on: member p = 9 is bit 0x40 of
    // byte 3. Members whose bit would lie beyond the record run forwards.
    const std::size_t byte = 2 + std::size_t(p) / 8;
    const bool backwards = 8 * std::size_t(words) > byte &&
                           (rec::get<std::uint8_t>(z2, byte) & (0x80u >> (std::size_t(p) % 8))) != 0;
    const I2 count = rec::load<rec::CurveHead>(curve->data()).arcs;
    if (backwards && count > 0) {
      const rec::EdgeLimits whole{1, count, 0, 0.0, 1.0};
      rec::EdgeLimits out{};
      I4 e = 0;
      // Input and output are the same buffer, so this must come before arcList, which reads the
      // arcs to append.
      if (parvo(curve->data(), &whole, curve->data(), &out, e) != 0) {
        ier = kIerHeader;
        return 1;
      }
    }
    const auto list = geo::arcList(curve->data());
    if (!list) {
      ier = kIerHeader;
      return 1;
    }
    for (const auto& a : *list) geo::appendWords(record, a.arc, a.length);
    arcs += count;
  }
  // An empty contour, or a chain shorter than the stated count, is an error rather than a partial
  // curve.
  if (p != members || members < 1) {
    ier = kIerKind;
    return 1;
  }
  rec::store(record.data(), rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
  I4 position = 0, capacity = 0;
  if (!geo::deliver(record, blk::data().base, handle, position, capacity)) {
    ier = kIerMemory;
    return 1;
  }
  length = I4(record.size());
  // position counts from 0, index from 1.
  index = position + 1;
  rec::store(limits, rec::EdgeLimits{1, I2(arcs), 0, 0.0, 1.0});
  ier = 0;
  return 0;
}

}  // extern "C"
