// Curves of elements in general form: the records of a curve-like element and its stretch
// as one space curve record.

#include "geometry/general.h"

#include <cstring>

#include "geometry/carry.h"
#include "geometry/feet.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace geo {

namespace {
constexpr I4 kIerNumber = 14, kIerKind = 27, kIerHeader = 161;
constexpr I4 kLine = 246, kCurve = 247, kConic = 248, kEdge = 249;
}  // namespace

std::optional<CurveRecords> curveRecords(I4 pointer, I4& ier) {
  CurveRecords c;
  c.element = pointer;
  c.type = resolvedType(pointer);
  if (c.type == 0) {
    ier = kIerNumber;
    return std::nullopt;
  }
  // A type 2 or 3 element only owns its curve, so its geometry takes its place. When the geometry
  // is 0 the type becomes 0 as well, and the test below answers 27, not the 14 of an unknown
  // element.
  if (c.type == 2 || c.type == 3) {
    c.element = geometryOf(pointer);
    c.type = c.element == 0 ? 0 : resolvedType(c.element);
  }
  if (c.type != kLine && c.type != kCurve && c.type != kConic && c.type != kEdge) {
    ier = kIerKind;
    return std::nullopt;
  }
  c.z2 = zoneOf(c.element, 2, &c.z2Words);
  if (c.type != kConic) c.z3 = zoneOf(c.element, 3);
  if (c.type == kConic || c.type == kEdge) {
    I4 support = 0, storedType = 0;
    // A failing recfon or a zero support leaves c.support null; the check before the return turns
    // that into 161.
    if (recfon(c.element, support, storedType) == 0 && support != 0) {
      c.support = zoneOf(support, 2);
      c.supportType = resolvedType(support);
    }
  }
  if (!c.z2 || (c.type != kConic && !c.z3) || ((c.type == kConic || c.type == kEdge) && !c.support)) {
    ier = kIerHeader;
    return std::nullopt;
  }
  return c;
}

std::optional<Words> spaceCurveOf(const CurveRecords& c, I4& ier) {
  // Set ahead of the switch so that each failing return already carries 161. The line, conic and
  // curve cases clear it on success, while the edge case hands it on to the carrying functions.
  ier = kIerHeader;
  switch (c.type) {
    case kLine: {
      // Room for one word and one space arc of order 2, the two coefficients per coordinate a
      // straight line needs; lncr1 reports the length used and the buffer is cut to it.
      Words out(std::size_t(1 + rec::SpaceArc::words(2)), 0);
      I4 length = 0;
      rec::EdgeLimits limits{};
      if (lncr1(c.z2, c.z3, length, out.data(), &limits) != 0) return std::nullopt;
      out.resize(std::size_t(length));
      ier = 0;
      return out;
    }
    case kConic: {
      auto out = conicCurve(c.z2, c.support);
      if (out) ier = 0;
      return out;
    }
    case kCurve: {
      auto out = relimited(c.z2, c.z3, true);
      if (out) ier = 0;
      return out;
    }
    case kEdge: {
      const auto arcs = c.supportType == kPlane ? planeCurveInSpace(c.support, c.z2, c.z3, false, ier)
                                                : surfaceCurveInSpace(c.support, c.z2, c.z3, tol(1) / 10, false, ier);
      if (!arcs) return std::nullopt;
      return curveRecord(*arcs);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace geo
