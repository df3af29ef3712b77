// Address routines: the adres1 addresses of the records of edges, faces, volumes, surfaces,
// planes, lines, conics and general curves.  They answer 1 when the element is of their
// kind and every record exists, 0 for another kind, 2 when a zone is missing; every output
// is 0 unless they answer 1.

#include <array>
#include <cmath>
#include <cstddef>

#include "host.h"
#include "kinds.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using namespace k7gutil;

constexpr I4 kFound = 1, kOtherKind = 0, kMissing = 2;
constexpr I4 kMainZone = 2, kLimitsZone = 3;

struct Zone {
  bool present = false;
  I4 address = 0, length = 0;
  const std::byte* bytes() const { return blk::zoneStart(address); }
};

Zone zoneOf(I4 element, I4 zone) {
  Zone z;
  z.present = adres1(element, zone, z.address, z.length) == 0;
  return z;
}

// The zone 2 of an element's support (recfon) and the support's type.
struct Support {
  bool present = false;
  I4 address = 0, type = 0;
};

Support supportOf(I4 element) {
  I4 s = 0, storedType = 0;
  if (recfon(element, s, storedType) != 0) return {};
  const Zone z = zoneOf(s, kMainZone);
  if (!z.present) return {};
  return {true, z.address, kindOf(s).type};
}

// Writes the answer's outputs in argument order: the values on kFound, else zeros.
template <std::size_t N>
I4 deliver(I4 result, const std::array<I4, N>& values, const std::array<I4*, N>& outputs) {
  for (std::size_t k = 0; k < N; ++k) *outputs[k] = result == kFound ? values[k] : 0;
  return result;
}

// 1 circle, 2 ellipse, 3 hyperbola, 4 parabola, from the class value e.
I4 conicKind(R8 e) {
  const R8 a = std::fabs(e);
  if (a == 0.0) return 1;
  if (a < 1.0) return 2;
  if (a == 1.0) return 4;
  return 3;
}

// Limited surfaces and, for adrsu3, surface-like elements.
I4 surfaceRecord(cI surface, I length, I record, I nu, I nv, bool surfaceLike) {
  host::ensureInit();
  const I4 p = surface;
  const I4 t = kindOf(p).type;
  std::array<I4, 4> v{};
  I4 r = kOtherKind;
  if (t == kLimitedSurface || (surfaceLike && t == kSurfaceLike)) {
    r = kMissing;
    if (const Zone z = zoneOf(p, kMainZone); z.present) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(z.bytes());
      v = {z.length, z.address, head.nu, head.nv};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &record, &nu, &nv});
}

}  // namespace

extern "C" {

I4 adrare(cI edge, I length, I curve, I limits, I limitsLength, I support, I kind) {
  host::ensureInit();
  const I4 p = edge;
  std::array<I4, 6> v{};
  I4 r = kOtherKind;
  if (kindOf(p).type == kEdge) {
    r = kMissing;
    const Zone c = zoneOf(p, kMainZone), l = zoneOf(p, kLimitsZone);
    const Support s = supportOf(p);
    if (c.present && l.present && s.present) {
      v = {c.length, c.address, l.address, l.length, s.address, s.type};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &curve, &limits, &limitsLength, &support, &kind});
}

I4 adrfac(cI face, I length, I record, I edgeCount, I support, I kind) {
  host::ensureInit();
  const I4 p = face;
  std::array<I4, 5> v{};
  I4 r = kOtherKind;
  if (kindOf(p).type == kFace) {
    r = kMissing;
    const Zone z = zoneOf(p, kMainZone);
    const Support s = supportOf(p);
    if (z.present && s.present) {
      I4 edges = 0;
      lectp0(p, edges);
      v = {z.length, z.address, edges, s.address, s.type};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &record, &edgeCount, &support, &kind});
}

I4 adrvol(cI volume, I length, I record, I skins) {
  host::ensureInit();
  const I4 p = volume;
  std::array<I4, 3> v{};
  I4 r = kOtherKind;
  if (kindOf(p).type == kVolume) {
    r = kMissing;
    if (const Zone z = zoneOf(p, kMainZone); z.present) {
      v = {z.length, z.address, rec::BoundaryRecord::domains(z.bytes())};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &record, &skins});
}

I4 adrsur(cI surface, I length, I record, I nu, I nv) {
  return surfaceRecord(surface, length, record, nu, nv, false);
}

I4 adrsu3(cI surface, I length, I record, I nu, I nv) {
  return surfaceRecord(surface, length, record, nu, nv, true);
}

I4 adrpln(cI plane, I length, I record) {
  host::ensureInit();
  const I4 p = plane;
  std::array<I4, 2> v{};
  I4 r = kOtherKind;
  if (kindOf(p).type == kPlane) {
    r = kMissing;
    if (const Zone z = zoneOf(p, kMainZone); z.present) {
      v = {z.length, z.address};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &record});
}

I4 adrlne(cI line, I length, I lineRecord, I parameters, I subtype) {
  host::ensureInit();
  const I4 g = geometricElement(line);
  const Kind k = kindOf(g);
  std::array<I4, 4> v{};
  I4 r = kOtherKind;
  if (g != 0 && k.type == kLine) {
    r = kMissing;
    const Zone z = zoneOf(g, kMainZone), l = zoneOf(g, kLimitsZone);
    if (z.present && l.present) {
      v = {z.length, z.address, l.address, k.subtype};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &lineRecord, &parameters, &subtype});
}

I4 adrcan(cI conic, I length, I record, I subtype, I signedKind, I frame) {
  host::ensureInit();
  const I4 g = geometricElement(conic);
  const Kind k = kindOf(g);
  std::array<I4, 5> v{};
  I4 r = kOtherKind;
  if (g != 0 && k.type == kCanonicalCurve) {
    r = kMissing;
    const Zone z = zoneOf(g, kMainZone);
    const Support s = supportOf(g);
    if (z.present && s.present) {
      const R8 e = rec::load<rec::CanonicalCurveRecord>(z.bytes()).e;
      v = {z.length, z.address, k.subtype, conicKind(e), s.address};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &record, &subtype, &signedKind, &frame});
}

I4 adrcrb(cI curve, I length, I arcs, I limits, I subtype, I arcCount) {
  host::ensureInit();
  const I4 g = geometricElement(curve);
  const Kind k = kindOf(g);
  std::array<I4, 5> v{};
  I4 r = kOtherKind;
  if (g != 0 && k.type == kGeneralCurve) {
    r = kMissing;
    const Zone z = zoneOf(g, kMainZone), l = zoneOf(g, kLimitsZone);
    if (z.present && l.present) {
      v = {z.length, z.address, l.address, k.subtype, rec::load<rec::CurveHead>(z.bytes()).arcs};
      r = kFound;
    }
  }
  return deliver(r, v, {&length, &arcs, &limits, &subtype, &arcCount});
}

I4 adrmnp(cI curve, cI surface, I length, I4* fiveWords) {
  host::ensureInit();
  const I4 g = geometricElement(curve), target = surface;
  bool onSurface = false;
  if (g != 0 && target != 0) {
    I4 member = 0;
    while (!onSurface && lecchn(kEdgeLink, g, member, member) == 0) {
      I4 s = 0, type = 0;
      onSurface = kindOf(member).type == kEdge && recfon(member, s, type) == 0 && s == target;
    }
  }
  length = 0;
  if (fiveWords)
    for (int k = 0; k < 5; ++k) fiveWords[k] = 0;
  return onSurface ? 1 : 0;
}

}  // extern "C"
