// Curves carried between supports and forms for solid construction: wtapcd, wtapsg, wlarc4,
// wlisnbi, copuls, cancv3.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "core/state.h"
#include "geometry/carry.h"
#include "geometry/feet.h"
#include "geometry/general.h"
#include "geomrec.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Words;

constexpr I4 kIerMemory = 36;
constexpr I4 kAskSwitch = 666;

// The fitting tolerance of an integer setting s: TOL(1) 10^-s for s in 1..6, else TOL(1)/10.
R8 fittingTolerance(I4 setting) {
  const R8 t = geo::tol(1);
  return setting >= 1 && setting <= 6 ? t * std::pow(10.0, -R8(setting)) : t / 10;
}

}  // namespace

extern "C" {

I4 wtapcd(cV plane, cV curve, cV limits, cL reverse, cL whole, cV /*aux*/, cV base, I handle, I start, I count, I nw,
          V limitsOut, I ier) {
  host::ensureInit();
  const bool keepLimits = (whole & 1) != 0;
  const auto arcs = geo::planeCurveInSpace(plane, curve, limits, keepLimits, ier);
  if (!arcs) return 1;
  Words record = geo::curveRecord(*arcs);
  rec::EdgeLimits out = keepLimits ? rec::load<rec::EdgeLimits>(limits)
                                   : rec::EdgeLimits{1, rec::load<rec::CurveHead>(record.data()).arcs, 0, 0.0, 1.0};
  if ((reverse & 1) != 0 && parvo(record.data(), &out, record.data(), &out, ier) != 0) return 1;
  if (!geo::deliver(record, base, handle, start, count)) {
    ier = kIerMemory;
    return 1;
  }
  nw = I4(record.size());
  if (limitsOut) rec::store(limitsOut, out);
  ier = 0;
  return 0;
}

I4 wtapsg(cV plane, cV curve, cV limits, V arc) {
  host::ensureInit();
  // planeCurveInSpace's one arc without its hint and box (not wanted of a segment read for
  // its ends), the stretch relimited as `relimited` does it but in place of its table where
  // the record is short
  constexpr I4 kHeld = 128, kMargin = rec::SpaceArc::words(rec::kMaxArcOrder) + 1;
  const I4 length = curve && limits ? rec::curveWords(curve) : -1;
  if (length < 1 || length + kMargin > kHeld || rec::load<rec::CurveHead>(curve).arcs < 1) {
    I4 ier = 0;
    const auto arcs = geo::planeCurveInSpace(plane, curve, limits, false, ier, false);
    if (!arcs || arcs->size() != 1 || !arc) return 1;
    const Words& a = arcs->front();
    const auto h = rec::load<rec::ArcHeader>(a.data());
    if (h.order != 2 || h.length != rec::SpaceArc::words(2) || a.size() != std::size_t(h.length)) return 1;
    std::memcpy(arc, a.data(), a.size() * 8);
    return 0;
  }
  geo::ArcRefs arcs;
  const auto range = rec::load<rec::EdgeLimits>(limits);
  if (rec::load<rec::CurveHead>(curve).arcs == 1 && range.firstArc == 1 && range.lastArc == 1 && range.t1 == 0.0 &&
      range.t2 == 1.0) {
    // one arc over its whole range: the relimited record would be its words as they are
    if (!plane || !arc || !geo::arcList(curve, arcs) || arcs.size() != 1 || !geo::limitsFit(range, 1) ||
        geo::arcKind(arcs.front().arc) != geo::ArcKind::Uv || arcs.front().order != 2)
      return 1;
    std::memset(arc, 0, std::size_t(rec::SpaceArc::words(2)) * 8);
    geo::uvArcOnPlane(plane, arcs.front(), arc);
    return 0;
  }
  std::uint64_t stretch[kHeld];
  std::memset(stretch, 0, std::size_t(length + kMargin) * 8);
  std::uint64_t l[3] = {};
  if (resaa1(curve, limits, stretch, l) != 0 || !plane || !geo::arcList(stretch, arcs) || arcs.size() != 1 ||
      geo::arcKind(arcs.front().arc) != geo::ArcKind::Uv || arcs.front().order != 2 || !arc)
    return 1;
  std::memset(arc, 0, std::size_t(rec::SpaceArc::words(2)) * 8);
  geo::uvArcOnPlane(plane, arcs.front(), arc);
  return 0;
}

I4 wlarc4(cV surface, cV curve, cV limits, cV /*aux*/, cI setting, cV base, I handle, I start, I count, I nw,
          V limitsOut, I ier) {
  host::ensureInit();
  const bool oneEach = host::services().arcSwitch != 0;
  const auto arcs = geo::surfaceCurveInSpace(surface, curve, limits, fittingTolerance(setting), oneEach, ier);
  if (!arcs) return 1;
  if (!geo::deliverCurve(geo::curveRecord(*arcs), base, handle, start, count, nw, limitsOut)) {
    ier = kIerMemory;
    return 1;
  }
  ier = 0;
  return 0;
}

I4 wlisnbi(I value) {
  I4& state = host::services().arcSwitch;
  if (value == kAskSwitch)
    value = state;
  else
    state = value;
  return 0;
}

I4 copuls(cV curve, cV limits, cV plane, V curveOut, V limitsOut, I status) {
  host::ensureInit();
  status = 0;
  const auto p = geo::projectOnPlane(curve, limits, plane);
  if (!p || !curveOut) return 1;
  // the caller's room is twice the input's length
  if (!(p->length >= geo::tol(2)) || I4(p->record.size()) > 2 * rec::curveWords(curve)) return 0;
  std::memcpy(curveOut, p->record.data(), p->record.size() * 8);
  if (limitsOut) rec::store(limitsOut, rec::EdgeLimits{1, rec::load<rec::CurveHead>(p->record.data()).arcs, 0, 0.0, 1.0});
  status = 1;
  return 0;
}

I4 cancv3(cV canonical, cV frame, cI /*one*/, cV base, I scratch, I arcs, I words, I limits, I handle) {
  host::ensureInit();
  const auto curve = geo::conicCurve(canonical, frame);
  if (!curve || !base) return 1;
  // the record, then its limits over the whole curve
  Words table = *curve;
  const Words whole = geomrec::words(rec::EdgeLimits{1, rec::load<rec::CurveHead>(curve->data()).arcs, 0, 0.0, 1.0});
  table.insert(table.end(), whole.begin(), whole.end());
  I4 position = 0, capacity = 0;
  if (!geo::deliver(table, base, handle, position, capacity)) return 1;
  scratch = capacity;
  arcs = position + 1;
  words = I4(curve->size());
  limits = position + 1 + I4(curve->size());
  return 0;
}

}  // extern "C"
