// Measures and general forms of elements by designation, record lengths and knot intervals:
// lonsrf, yprlel, ysrxyz, ysismp, adrcr3, adrcrv, fndar1.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "geometry/general.h"
#include "geometry/kernel.h"
#include "geomrec.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;
using geo::Words;

// 14 means the designation led to no element. 27 means the element gave no usable curve, box or
// length. 23 is fndar1's refusal of its knots or value. 4577 is the one code that comes with
// filled outputs, from ysrxyz.
constexpr I4 kIerNumber = 14, kIerGeometry = 23, kIerKind = 27, kIerUnbounded = 4577;
constexpr I4 kLine = 246, kCurve = 247, kConic = 248, kEdge = 249;
constexpr I4 kPoint = 1, kFace = 6;
constexpr I4 kGeneralFormZone = 24;

// The element of a designation's first word; 0 with IER 14 when it does not convert.
I4 designated(I4 number, I4& ier) {
  I4 pointer = 0, code = 0;
  // Both a nonzero return and a zero pointer count as failure, so callers need only test the
  // result against 0. On success ier is left as it was, and the entry points set it to 0
  // themselves.
  if (giucnz(number, pointer, code) != 0 || pointer == 0) {
    ier = kIerNumber;
    return 0;
  }
  return pointer;
}

// The curve records of a designated curve element; nullopt with IER 14 (no element) or 27.
std::optional<geo::CurveRecords> designatedCurve(I4 number, I4& ier) {
  const I4 p = designated(number, ier);
  if (p == 0) return std::nullopt;
  auto c = geo::curveRecords(p, ier);
  // A 14 raised while reading the records is kept, and every other failure is folded into 27.
  if (!c && ier != kIerNumber) ier = kIerKind;
  return c;
}

// ---- boxes ----

struct Box {
  geo::Extent extent;
  bool unbounded;  // the element reaches the model's bound TOL(3)
};

// The limit sits TOL(1) inside TOL(3), so a coordinate lying on the bound within tolerance already
// counts. The negated comparison also makes a NaN coordinate count as unbounded.
bool reachesBound(const geo::Extent& e) {
  const R8 bound = geo::tol(3) - geo::tol(1);
  for (const R8 x : e)
    if (!(std::fabs(x) < bound)) return true;
  return false;
}

std::optional<Box> curveBox(const geo::CurveRecords& c) {
  if (c.type == kLine) {
    const auto p = rec::load<rec::LineParameters>(c.z3);
    if (!std::isfinite(p.t1) || !std::isfinite(p.t2)) return std::nullopt;
    const R8 bound = geo::tol(3) - geo::tol(1);
    // The parameters are tested before any point is computed. The extent stays unset here, so a
    // caller must look at unbounded first.
    if (!(std::fabs(p.t1) < bound) || !(std::fabs(p.t2) < bound)) return Box{{}, true};
    geo::Extent e = geo::emptyExtent();
    // A segment is straight, so the box of its two end points is the box of the whole line.
    geo::widen(e, geo::linePoint(c.z2, p.t1));
    geo::widen(e, geo::linePoint(c.z2, p.t2));
    return Box{e, false};
  }
  std::optional<geo::Extent> e;
  if (c.type == kConic) {
    e = geo::conicExtent(c.z2, c.support);
  } else if (c.type == kCurve) {
    e = geo::spaceStretchExtent(c.z2, c.z3);
  } else {
    I4 ier = 0;
    const auto space = geo::spaceCurveOf(c, ier);
    if (!space) return std::nullopt;
    const I2 arcs = rec::load<rec::CurveHead>(space->data()).arcs;
    // The whole curve runs from parameter 0 of arc 1 to parameter 1 of the last arc. With three
    // arcs the limits are {1, 3, 0, 0.0, 1.0}.
    const rec::EdgeLimits whole{1, arcs, 0, 0.0, 1.0};
    e = arcs > 0 ? geo::spaceStretchExtent(space->data(), &whole) : std::nullopt;
  }
  if (!e) return std::nullopt;
  return Box{*e, reachesBound(*e)};
}

// The box of an element: curves over their limits, surfaces over their cells, faces from
// zone 180, points; nullopt with the IER.
std::optional<Box> elementBox(I4 pointer, I4& ier) {
  const I4 type = geo::resolvedType(pointer);
  // Set in advance so that the early nullopt returns below carry 27. The surface, face and point
  // branches leave it at 27 even when they return a box, so the caller has to set the final code,
  // as ysrxyz does.
  ier = kIerKind;
  if (type == geo::kPlane) return Box{{}, true};
  if (type == geo::kLimitedSurface) {
    const std::byte* grid = geo::zoneOf(pointer, 2);
    if (!grid || rec::surfaceWords(grid) <= 0) return std::nullopt;
    const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
    geo::Extent e = geo::emptyExtent();
    // Cells are numbered from 1. The box is the union of the patch hulls, which enclose the
    // patches but may be somewhat larger than the surface itself.
    for (I4 i = 1; i <= head.nu; ++i)
      for (I4 j = 1; j <= head.nv; ++j) geo::widen(e, geo::patchHull(rec::word(grid, rec::patchWord(grid, i, j))));
    return Box{e, reachesBound(e)};
  }
  if (type == kFace) {
    I4 words = 0;
    const std::byte* z = geo::zoneOf(pointer, 180, &words);
    if (!z || words < 4) return std::nullopt;
    const auto b = rec::load<rec::XyzBoxZone>(z).box;
    // The order is minimum then maximum for each coordinate. ysrxyz relies on it when it reads
    // entries 2k and 2k+1.
    const geo::Extent e{b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax};
    return Box{e, reachesBound(e)};
  }
  if (type == kPoint) {
    const std::byte* z = geo::zoneOf(pointer, 2);
    if (!z) return std::nullopt;
    const auto p = rec::load<rec::PointRecord>(z);
    geo::Extent e = geo::emptyExtent();
    geo::widen(e, Point3{p.x, p.y, p.z});
    return Box{e, reachesBound(e)};
  }
  const auto c = geo::curveRecords(pointer, ier);
  if (!c) {
    if (ier != kIerNumber) ier = kIerKind;
    return std::nullopt;
  }
  auto b = curveBox(*c);
  ier = b ? 0 : kIerKind;
  return b;
}

// ---- general forms ----

constexpr I4 kFound = 1, kNone = 0, kMissing = 2;

// The members arcs and limits are addresses of stored words, not counts or pointers.
// GeneralForm{kMissing} sets only the answer and leaves the rest at zero.
struct GeneralForm {
  I4 answer = kNone;
  I4 length = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, subtype = 0;
};

I4 addressOf(I4 element, I4 zone, I4& length) {
  I4 address = 0;
  length = 0;
  return adres1(element, zone, address, length) == 0 ? address : 0;
}

// The general form of a line (246) or conic (248) kept as its zone 24 (a 247 record
// followed by its three limit words), made from the element when the zone is absent: a
// line as one order-2 arc (`lncr1`), a conic by its exact arcs; false when it cannot be made.
bool keptGeneralForm(I4 element, I4 type, GeneralForm& g) {
  I4 words = 0;
  I4 address = addressOf(element, kGeneralFormZone, words);
  if (address == 0) {
    I4 ier = 0;
    const auto c = geo::curveRecords(element, ier);
    if (!c) return false;
    Words zone;
    if (type == kConic) {
      const auto curve = geo::conicCurve(c->z2, c->support);
      if (!curve) return false;
      zone = *curve;
      const I2 arcs = rec::load<rec::CurveHead>(curve->data()).arcs;
      const Words limits = geomrec::words(rec::EdgeLimits{1, arcs, 0, 0.0, 1.0});
      zone.insert(zone.end(), limits.begin(), limits.end());
    } else {
      zone.assign(11 + rec::EdgeLimits::kWords, 0);
      I4 length = 0;
      // lncr1 fills both parts of the buffer, the curve record at the front and the limits from
      // word 11 on. Any other record length would break that fixed split, so it is refused.
      if (lncr1(c->z2, c->z3, length, zone.data(), zone.data() + 11) != 0 || length != 11) return false;
    }
    I4 at = 0;
    const std::int8_t no = 0;
    if (moddes(element, kGeneralFormZone, I4(zone.size()), zone.data(), no, at, ier) != 0) return false;
    // The lookup is repeated because the zone has only now been created. It also refreshes words,
    // which the length check below needs.
    address = addressOf(element, kGeneralFormZone, words);
    if (address == 0) return false;
  }
  const std::byte* record = blk::zoneStart(address);
  const I4 length = rec::curveWords(record);
  // The zone must hold the record and the limits behind it, otherwise the limits address would
  // point past its end.
  if (length < 1 || length + rec::EdgeLimits::kWords > words) return false;
  g.length = length;
  g.arcs = address;
  // The limits follow the record directly: an 11-word record at address 500 has its limits at 511.
  g.limits = address + length;
  g.limitsLength = rec::EdgeLimits::kWords;
  g.arcCount = rec::load<rec::CurveHead>(record).arcs;
  return true;
}

GeneralForm generalForm(I4 element) {
  GeneralForm g;
  I4 type = geo::resolvedType(element);
  // Types 2 and 3 are answered through the geometry they refer to, and everything below then works
  // on that element. Without geometry, type 3 answers 2 and type 2 answers 0.
  if (type == 2 || type == 3) {
    const I4 geometry = geo::geometryOf(element);
    if (geometry == 0) {
      g.answer = type == 3 ? kMissing : kNone;
      return g;
    }
    element = geometry;
    type = geo::resolvedType(element);
  }
  if (type != kCurve && type != kConic && type != kLine) return g;
  I4 storedType = 0, subtype = 0;
  lectyp(element, storedType, subtype);
  // From here on the element is known to be a curve, so a failure means its form is missing (2),
  // not that it has none (0).
  g.answer = kMissing;
  if (type == kConic || type == kLine) {
    if (!keptGeneralForm(element, type, g)) return GeneralForm{kMissing};
  } else {
    I4 limitsWords = 0;
    g.arcs = addressOf(element, 2, g.length);
    g.limits = addressOf(element, 3, limitsWords);
    if (g.arcs == 0 || g.limits == 0) return GeneralForm{kMissing};
    g.limitsLength = limitsWords;
    g.arcCount = rec::load<rec::CurveHead>(blk::zoneStart(g.arcs)).arcs;
  }
  g.subtype = storedType == 232 ? 0 : subtype;
  g.answer = kFound;
  return g;
}

// The outputs are filled only when the answer is 1 and are zero otherwise, so addresses from a
// partly completed lookup never reach the caller.
I4 answerForm(cI element, I length, I arcs, I limits, I limitsLength, I arcCount, I subtype) {
  host::ensureInit();
  const GeneralForm g = generalForm(element);
  const bool found = g.answer == kFound;
  length = found ? g.length : 0;
  arcs = found ? g.arcs : 0;
  limits = found ? g.limits : 0;
  limitsLength = found ? g.limitsLength : 0;
  arcCount = found ? g.arcCount : 0;
  subtype = found ? g.subtype : 0;
  return g.answer;
}

}  // namespace

extern "C" {

// A null surface or a record without a positive word count gives length 0 and return value 1.
I4 lonsrf(cV surface, I length) {
  const I4 words = surface ? rec::surfaceWords(surface) : 0;
  length = words > 0 ? words : 0;
  return words > 0 ? 0 : 1;
}

I4 yprlel(cI designation, I firstArc, R t1, I lastArc, R t2, I ier) {
  host::ensureInit();
  const auto c = designatedCurve(designation, ier);
  if (!c) return 1;
  // Lines and conics count as a single arc, so both arc numbers stay 1 and only the parameters are
  // read. A line from 0 to 5 answers 1, 0, 1, 5. The outputs are untouched on failure.
  I4 a1 = 1, a2 = 1;
  R8 s1 = 0.0, s2 = 0.0;
  if (c->type == kLine) {
    const auto l = rec::load<rec::LineParameters>(c->z3);
    s1 = l.t1;
    s2 = l.t2;
  } else if (c->type == kConic) {
    const auto k = rec::load<rec::CanonicalCurveRecord>(c->z2);
    s1 = k.t1;
    s2 = k.t2;
  } else {
    const auto l = rec::load<rec::EdgeLimits>(c->z3);
    a1 = l.firstArc;
    a2 = l.lastArc;
    s1 = l.t1;
    s2 = l.t2;
  }
  firstArc = a1;
  t1 = s1;
  lastArc = a2;
  t2 = s2;
  ier = 0;
  return 0;
}

I4 ysrxyz(cI number, R8* minimum, R8* maximum, I ier) {
  host::ensureInit();
  const I4 p = designated(number, ier);
  if (p == 0) return 1;
  if (!minimum || !maximum) {
    ier = kIerKind;
    return 1;
  }
  const auto b = elementBox(p, ier);
  if (!b) return 1;
  // The arrays are filled with -TOL(3) and TOL(3), yet the call returns 1. A caller must therefore
  // check for 4577 before discarding the result, since the other failures leave the arrays
  // unwritten.
  if (b->unbounded) {
    const R8 big = geo::tol(3);
    for (int k = 0; k < 3; ++k) {
      minimum[k] = -big;
      maximum[k] = big;
    }
    ier = kIerUnbounded;
    return 1;
  }
  const R8 margin = geo::tol(1);
  for (int k = 0; k < 3; ++k) {
    // The box is grown by TOL(1) on both sides, so even a point gets a box of width 2 TOL(1).
    minimum[k] = b->extent[std::size_t(2 * k)] - margin;
    maximum[k] = b->extent[std::size_t(2 * k + 1)] + margin;
  }
  ier = 0;
  return 0;
}

I4 ysismp(cI designation, R value, I ier) {
  host::ensureInit();
  const auto c = designatedCurve(designation, ier);
  if (!c) return 1;
  R8 length = 0.0;
  I4 failed = 0;
  switch (c->type) {
    case kLine: {
      const auto l = rec::load<rec::LineRecord>(c->z2);
      const auto t = rec::load<rec::LineParameters>(c->z3);
      // The direction need not have unit length, so its norm scales the parameter span. Direction
      // (0, 3, 4) from t = 1 to t = 3 gives 5 * 2 = 10. Infinite parameters fail the finiteness
      // test that follows.
      length = geo::norm({l.direction[0], l.direction[1], l.direction[2]}) * std::fabs(t.t2 - t.t1);
      failed = std::isfinite(length) ? 0 : 1;
      break;
    }
    case kConic:
      failed = canlon(c->z2, length);
      break;
    case kCurve:
      failed = longa1(c->z2, c->z3, length);
      break;
    default:
      failed = longa2(c->supportType, c->support, c->z2, c->z3, length);
      break;
  }
  if (failed != 0) {
    ier = kIerKind;
    return 1;
  }
  value = length;
  ier = 0;
  return 0;
}

I4 adrcr3(cI element, I length, I arcs, I limits, I limitsLength, I arcCount, I subtype) {
  return answerForm(element, length, arcs, limits, limitsLength, arcCount, subtype);
}

I4 adrcrv(cI element, I length, I arcs, I limits, I limitsLength, I arcCount, I subtype) {
  return answerForm(element, length, arcs, limits, limitsLength, arcCount, subtype);
}

I4 fndar1(cI /*zero*/, cI /*one*/, cR value, cI degree, cI knotCount, const R8* knots, const I4* multiplicities,
          cI /*one2*/, I patch, I ier) {
  const I4 m = knotCount;
  // The knots must also be in ascending order, which is not checked here but which the binary
  // search below depends on.
  if (!knots || !multiplicities || m < 2 || degree < 0 || !std::isfinite(value)) {
    ier = kIerGeometry;
    return 1;
  }
  // the used knots: from the first whose multiplicities sum above the degree to the last
  // whose trailing multiplicities do
  I4 first = 0, last = 0;
  // With degree 2 and six simple knots 0 to 5, the sum first exceeds 2 at the third knot from
  // either end. That makes first 3 and last 4, so only values from 2 to 3 are accepted.
  for (I4 i = 1, sum = 0; i <= m && first == 0; ++i)
    if ((sum += multiplicities[i - 1]) > degree) first = i;
  for (I4 i = m, sum = 0; i >= 1 && last == 0; --i)
    if ((sum += multiplicities[i - 1]) > degree) last = i;
  // At least one interval must lie between the two used knots. The negated comparisons also reject
  // a NaN knot at either end.
  if (first == 0 || last <= first || !(value >= knots[first - 1]) || !(value <= knots[last - 1])) {
    ier = kIerGeometry;
    return 1;
  }
  // the interval [knots(k), knots(k + 1)) holding the value, the last one closed
  const R8* begin = knots + (first - 1);
  const R8* end = knots + last;
  // At the last used knot the search would return end and name an interval that does not exist, so
  // that value goes to the interval before it. For knots 0, 1, 2 with multiplicities 3, 1, 3 and
  // degree 2, the values 1 and 2 both give k = 2.
  const I4 k = value >= knots[last - 1] ? last - 1 : I4(std::upper_bound(begin, end, value) - knots);
  // The result counts from the first used knot, starting at 1, and not from the start of the knot
  // array.
  patch = k - first + 1;
  ier = 0;
  return 0;
}

}  // extern "C"
