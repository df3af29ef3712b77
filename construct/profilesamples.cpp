// Sample points along profile curves: the point count of a conic arc from the longest
// piece and the largest chord height (candec), the points a list of profile elements makes
// (prxrma) and the points themselves in a point table of the caller's (prxvdx).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "construct/construct.h"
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

namespace {

constexpr I4 kLineElement = 2, kCurveElement = 3, kIndirect = 232;
constexpr I4 kLine = 246, kCurve = 247, kCanonical = 248;
constexpr I4 kFound = 1;
constexpr I4 kMinPoints = 3, kMaxPoints = 1000;
constexpr I4 kPointBytes = 24;

I4 typeOf(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == kIndirect ? subtype : type;
}

// A conic in candec's terms: its kind (1 circle, 2 ellipse, 3 parabola, 4 hyperbola), sizes
// and limits; kind 0 for a conic of a class candec does not sample.
struct Conic {
  I4 kind = 0;
  R8 a = 0, b = 0, t1 = 0, t2 = 0;
  const std::byte* record = nullptr;
  const std::byte* frame = nullptr;
};

bool readConic(I4 pointer, Conic& c) {
  I4 length = 0, record = 0, subtype = 0, signedKind = 0, frame = 0;
  if (adrcan(pointer, length, record, subtype, signedKind, frame) != kFound) return false;
  c.record = blk::zoneStart(record);
  c.frame = blk::zoneStart(frame);
  const auto r = rec::load<rec::CanonicalCurveRecord>(c.record);
  c.a = r.a;
  c.t1 = r.t1;
  c.t2 = r.t2;
  switch (std::abs(signedKind)) {
    case 1: c.kind = 1; break;
    case 2: c.kind = 2, c.b = r.a * std::sqrt(std::max(0.0, 1.0 - r.e * r.e)); break;
    case 3: c.kind = 4, c.b = r.a * std::sqrt(std::max(0.0, r.e * r.e - 1.0)); break;
    case 4: c.kind = 3; break;
    default: c.kind = 0; break;
  }
  return true;
}

// The records of a general curve; false when they are not found.
bool readCurve(I4 pointer, const std::byte*& arcs, rec::CurveLimits& limits) {
  I4 length = 0, z2 = 0, z3 = 0, subtype = 0, count = 0;
  if (adrcrb(pointer, length, z2, z3, subtype, count) != kFound) return false;
  arcs = blk::zoneStart(z2);
  limits = rec::load<rec::CurveLimits>(blk::zoneStart(z3));
  return true;
}

// The sample count of arc k of a curve's arc list; an arc whose count is below 1 gives no
// points.  -1 when the arc is not in the record.
I4 arcSamples(const std::byte* arcs, I4 k) {
  I4 position = 0;
  if (adrarc(arcs, k, position) != 0) return -1;
  return std::max<I4>(0, rec::load<rec::ArcHeader>(rec::word(arcs, position)).samples);
}

// The geometry a profile element stands for: a line element through link 122, a curve
// element through link 122 (its geometry's type in `type`).  false when the link is not read.
bool geometryOf(I4 pointer, I4& geometry) {
  geometry = 0;
  return lecchn(elemtype::kLinkComponents, pointer, 0, geometry) == 0 && geometry != 0;
}

}  // namespace

extern "C" {

I4 candec(cI kind, cR a, cR b, cR t1, cR t2) {
  constexpr R8 kPi = std::numbers::pi;
  const R8 tolL = blk::TOL(7), tolH = blk::TOL(6);
  const R8 sigma = t1 * t2 < 0 ? 1.0 : -1.0;
  R8 l = 0, r = 0;
  const R8 big = std::max(std::abs(t1), std::abs(t2)), small = std::min(std::abs(t1), std::abs(t2));
  switch (kind) {
    case 1: l = t2 - t1, r = a; break;
    case 2: l = t2 - t1, r = (a + b) / 2; break;
    case 3:
      l = big > 0 ? (big + sigma * small) * kPi / (2 * big) : 0.0;
      r = (a * big * big + a * big) / 2;
      break;
    case 4:
      l = big > 0 ? (big + sigma * small) * kPi / (2 * big) : 0.0;
      r = (a * (std::cosh(big) - 1) + b * std::sinh(big)) / 2;
      break;
    default: return 0;  // no sampling for another kind: the callers refuse it
  }
  const R8 n1 = tolL > 0 ? r * l / tolL : R8(kMaxPoints);
  R8 n2 = 0;
  const R8 c = r != 0 ? (r - tolH) / r : 0.0;
  if (c <= 0)
    n2 = kMinPoints;
  else if (c >= 1)
    n2 = kMaxPoints;
  else
    n2 = l / (2 * std::acos(c));
  const R8 n = std::max(std::trunc(n1), std::trunc(n2));
  if (!(n > kMinPoints)) return kMinPoints;
  if (n >= kMaxPoints) return kMaxPoints;
  return I4(n);
}

I4 prxrma(const I4* numbers, cI n, I total, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXRMA; "};
  total = 0;
  ier = ier::kOk;
  for (I4 i = 1; i <= n; ++i) {
    I4 pointer = 0, e = 0;
    if (giucnz(numbers[i - 1], pointer, e) != 0) return fail(1, ier::kMissingOrWrongType);
    I4 type = typeOf(pointer);
    if (type == kLineElement || type == kLine) {
      total += 2;
      continue;
    }
    if (type == kCurveElement) {
      if (!geometryOf(pointer, pointer)) return fail(2, ier::kAddressNotFound);
      type = typeOf(pointer) == kCurve ? kCurve : kCanonical;
    }
    if (type == kCurve) {
      const std::byte* arcs = nullptr;
      rec::CurveLimits limits{};
      if (!readCurve(pointer, arcs, limits)) return fail(3, ier::kAddressNotFound);
      for (I4 k = limits.firstArc; k <= limits.lastArc; ++k) {
        const I4 m = arcSamples(arcs, k);
        if (m < 0) return fail(3, ier::kAddressNotFound);
        total += m;
      }
    } else if (type == kCanonical) {
      Conic c;
      if (!readConic(pointer, c)) return fail(3, ier::kAddressNotFound);
      const I4 m = candec(c.kind, c.a, c.b, c.t1, c.t2);
      if (m < 1) return fail(3, ier::kMissingOrWrongType);
      total += m;
    } else {
      return fail(3, ier::kMissingOrWrongType);
    }
  }
  return 0;
}

I4 prxvdx(const I4* numbers, cI n, V reference, I4* points, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXVDX; "};
  auto& handle = points[0];
  auto& start = points[1];
  auto& capacity = points[2];
  auto& count = points[3];
  ier = ier::kOk;
  count = 0;
  handle = 0;
  I4 total = 0;
  if (prxrma(numbers, n, total, ier) != 0) {
    stage = 1;
    trace::failure(trace::stageThousand(stage, ier), "PRXVDX; ");
    return 1;
  }
  const I4 room = 3 * total + 100;
  I4 position = 0;
  if (altes(reference, -kPointBytes, room, position, handle) != 0) return fail(2, ier::kAllocationRefused);
  start = position - 1;
  capacity = room;
  std::byte* base = blk::data().base;
  I4 arcHandle = 0, arcPosition = 0, parameterHandle = 0, parameterPosition = 0;
  struct Release {
    I4 &a, &p;
    ~Release() {
      if (a != 0) detes(a);
      if (p != 0) detes(p);
    }
  } release{arcHandle, parameterHandle};
  if (altes(base, 2, room, arcPosition, arcHandle) != 0) return fail(3, ier::kAllocationRefused);
  if (altes(base, 3, room, parameterPosition, parameterHandle) != 0) return fail(4, ier::kAllocationRefused);
  // Point k of the caller's list; the table may not move while the walk runs (it never grows).
  auto point = [&](I4 k) { return &blk::tableItem<rec::Point3>(reference, start + 1, k)[0]; };
  for (I4 i = 1; i <= n; ++i) {
    I4 pointer = 0, e = 0;
    if (giucnz(numbers[i - 1], pointer, e) != 0) return fail(5, ier::kMissingOrWrongType);
    I4 type = typeOf(pointer);
    if (type == kLineElement || type == kLine) {
      if (type == kLineElement && !geometryOf(pointer, pointer)) return fail(6, ier::kAddressNotFound);
      I4 length = 0, z2 = 0, z3 = 0, subtype = 0;
      if (adrlne(pointer, length, z2, z3, subtype) != kFound) return fail(10, ier::kAddressNotFound);
      I4 a1 = 0, a2 = 0;
      R8 s1 = 0, s2 = 0;
      if (mnpext(kLine, blk::zoneStart(z2), blk::zoneStart(z3), 0, nullptr, a1, a2, s1, s2, point(count + 1),
                 point(count + 2)) != 0)
        return fail(7, ier::kMissingOrWrongType);
      count += 2;
      continue;
    }
    if (type == kCurveElement) {
      if (!geometryOf(pointer, pointer)) return fail(8, ier::kAddressNotFound);
      type = typeOf(pointer) == kCurve ? kCurve : kCanonical;
    }
    if (type == kCurve) {
      const std::byte* arcs = nullptr;
      rec::CurveLimits limits{};
      if (!readCurve(pointer, arcs, limits)) return fail(9, ier::kAddressNotFound);
      I4* arcTable = &blk::tableItem<I4>(base, arcPosition, 1);
      R8* parameters = &blk::tableItem<R8>(base, parameterPosition, 1);
      for (I4 k = limits.firstArc; k <= limits.lastArc; ++k) {
        const I4 m = arcSamples(arcs, k);
        if (m < 0) return fail(9, ier::kAddressNotFound);
        if (m == 0) continue;
        const R8 low = k == limits.firstArc ? limits.t1 : 0.0;
        const R8 high = k == limits.lastArc ? limits.t2 : 1.0;
        for (I4 j = 1; j <= m; ++j) {
          arcTable[j - 1] = k;
          // one sample: the arc's start of range (no division by m - 1 = 0)
          parameters[j - 1] = m > 1 ? low + (high - low) * R8(j - 1) / R8(m - 1) : low;
        }
        if (eopter(arcs, arcTable, parameters, m, point(count + 1)) != 0) return fail(9, ier::kAddressNotFound);
        count += m;
      }
    } else if (type == kCanonical) {
      Conic c;
      if (!readConic(pointer, c)) return fail(9, ier::kAddressNotFound);
      const I4 m = candec(c.kind, c.a, c.b, c.t1, c.t2);
      if (m < 1) return fail(9, ier::kMissingOrWrongType);
      for (I4 j = 1; j <= m; ++j) {
        const R8 t = c.t1 + (c.t2 - c.t1) * R8(j - 1) / R8(m - 1);
        if (canpt(c.record, c.frame, t, point(count + j)) != 0) return fail(9, ier::kMissingOrWrongType);
      }
      count += m;
    } else {
      return fail(9, ier::kMissingOrWrongType);
    }
  }
  return 0;
}

}  // extern "C"
