// Limiting curves of a surface: wisbsp, crecrb, conli1, conli2, c1nuis, cerdis.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/define.h"
#include "geometry/kernel.h"
#include "geometry/owner.h"
#include "geomrec.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

using geo::Point3;
using geo::Words;

// wisbsp answers kIerNone when the sub-records it walked were sound but one direction was not
// among them; kMaxPoints is the most points cerdis writes.
constexpr I4 kIerNone = 6, kMaxPoints = 11;

// Zone 75 sub-record header: length (header included), direction flag, curve kind, 0.
struct SubRecordHead {
  I2 length, direction, kind, zero;
};
// The header is loaded straight from the record's bytes, so its four fields must stay packed in
// this order.
static_assert(sizeof(SubRecordHead) == 8);

// A space curve made from a curve of kind 249 on a limited surface (wlarcr), in a table
// released here; the record and its limits.
struct SpaceCopy {
  Words curve;
  Words limits;
};
std::optional<SpaceCopy> spaceCopy(const void* surface, const void* curve, const void* limits, I4& ier) {
  I4 handle = 0, position = 0, count = 0, length = 0;
  Words out(3, 0);
  // On success the curve lies in the shared data block at the returned position, while its three
  // limit words come back in out.
  const I4 answer = wlarcr(surface, curve, limits, blk::data().base, handle, position, count, length, out.data(), ier);
  std::optional<SpaceCopy> copy;
  if (answer == 0) {
    // The length counts 8-byte words. The copy has to be taken before detes gives the table back.
    Words w(static_cast<std::size_t>(length));
    std::memcpy(w.data(), blk::dataWord(position + 1), std::size_t(length) * 8);
    copy = SpaceCopy{std::move(w), out};
  }
  // Runs after a failed wlarcr too, since a table may have been handed out by then.
  if (handle != 0) detes(handle);
  return copy;
}

// The whole iso curve of a side (areiso), its limits (1, A, 0.0, 1.0).
std::optional<std::pair<Words, Words>> sideCurve(const void* surface, I4 direction, R8 fraction, I4 cell) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  // Sized by the longer side of the grid so that it serves either direction: a 3 by 5 grid gives 6
  // * 5 + 1 = 31 words.
  Words curve(std::size_t(6 * std::max<I4>(head.nu, head.nv) + 1), 0), limits(3, 0);
  I4 length = 0;
  if (areiso(surface, direction, fraction, cell, curve.data(), length, limits.data()) != 0 || length <= 1)
    return std::nullopt;
  curve.resize(std::size_t(length));
  return std::pair{std::move(curve), std::move(limits)};
}

// The curve element of a space curve: a line when it is straight, a general curve else.
I4 curveElement(const SpaceCopy& c, I& element, I& ier) {
  I4 cls = 0;
  R8 plane[9] = {}, line[6] = {}, lineLimits[3] = {};
  // Class 1 is the straight case, where typcrv has also filled line and lineLimits; for other
  // classes the original record and limits are used.
  if (typcrv(c.limits.data(), c.curve.data(), cls, plane, line, lineLimits, ier) != 0) return 1;
  if (cls == 1) return defln(0, line, lineLimits, 0, element, ier);
  return defcrv(0, I4(c.curve.size()), c.curve.data(), c.limits.data(), 0, element, ier);
}

}  // namespace

extern "C" {

// Walks up to two sub-records, each starting where the length of the one before it ends: with a
// first length of 10 they start at 2 and 12. The outputs are cleared first, and those of a
// sub-record already accepted stay set if a later check fails.
I4 wisbsp(cV copy, I value1, I position1, I word1, I kind1, I value0, I position0, I word0, I kind0, I ier) {
  ier = 0;
  value1 = position1 = word1 = kind1 = value0 = position0 = word0 = kind0 = 0;
  if (!copy) {
    ier = geo::kIerKind;
    return 1;
  }
  const I4 count = rec::i16at(copy, 0);
  if (count < 0 || count > 2) {
    ier = geo::kIerKind;
    return 1;
  }
  bool seen[2] = {false, false};
  I4 at = 2;
  for (I4 k = 0; k < count; ++k) {
    const auto h = rec::load<SubRecordHead>(copy, at);
    // The direction is tested before it indexes seen. A length below 1 would stop the walk from
    // advancing, and a repeated direction would overwrite the first one's answers.
    if (h.length < 1 || (h.direction != 0 && h.direction != 1) || seen[h.direction]) {
      ier = geo::kIerKind;
      return 1;
    }
    seen[h.direction] = true;
    (h.direction == 1 ? value1 : value0) = h.length;
    (h.direction == 1 ? position1 : position0) = at;
    (h.direction == 1 ? kind1 : kind0) = h.kind;
    at += h.length;
  }
  if (!seen[0] || !seen[1]) ier = kIerNone;
  return ier == 0 ? 0 : 1;
}

I4 crecrb(const R8* circle, const R8* frame, I newElement, I ier) {
  host::ensureInit();
  ier = 0;
  if (!circle || !frame || circle[0] != 5.0 || circle[1] != 0.0) {
    ier = geo::kIerKind;
    return 1;
  }
  // The frame holds its vectors one after another (0-2 and 3-5, the origin in 9-11), while the
  // record wants them coordinate by coordinate. Values 6-8 are not read.
  const rec::PlaneRecord f{frame[9], frame[0], frame[3], frame[10], frame[1], frame[4], frame[11], frame[2], frame[5]};
  const auto p = geo::orthonormalPlane(f);
  // An equal plane already in the model is reused; the search is made only when the frame can be
  // made orthonormal.
  const I4 existing = p ? iadp24(&p->x0) : 0;
  const I4 plane = existing != 0 ? existing : geo::definePlane(24, f, false, ier);
  if (plane == 0) {
    if (ier == 0) ier = geo::kIerKind;
    return 1;
  }
  // The circle in the plane's own parameters (an equal plane: the same frame).
  R8 canonical[7];
  std::memcpy(canonical, circle + 1, sizeof canonical);
  I4 owner = 0;
  if (defcan(0, canonical, plane, 0, owner, ier) != 0) {
    // Only a plane defined by this call is removed again; one that was found may serve other
    // elements.
    if (existing == 0) supele(plane);
    if (ier == 0) ier = geo::kIerKind;
    return 1;
  }
  newElement = owner;
  return 0;
}

I4 conli1(cI surface, cV surfaceRecord, cV /*circleRecord*/, cV /*frame*/, cI direction, cR fraction, cI cell,
          cV /*iso*/, cI circle, cI /*further*/, I ier) {
  host::ensureInit();
  ier = 0;
  if (!surfaceRecord) {
    ier = geo::kIerKind;
    return 1;
  }
  const auto side = sideCurve(surfaceRecord, direction, fraction, cell);
  if (!side) {
    ier = geo::kIerClean;
    return 1;
  }
  // The new edge's number stays local: the caller learns only whether defare succeeded.
  I4 edge = 0;
  if (defare(I4(side->first.size()), side->first.data(), side->second.data(), surface, circle, edge, ier) != 0)
    return 1;
  return 0;
}

I4 conli2(cV surfaceRecord, cV iso, cV limits, I newElement, I ier) {
  host::ensureInit();
  ier = 0;
  const auto c = spaceCopy(surfaceRecord, iso, limits, ier);
  if (!c) {
    // A code set by wlarcr is kept; the general one fills in only when none was given.
    if (ier == 0) ier = geo::kIerGeometry;
    return 1;
  }
  return curveElement(*c, newElement, ier);
}

// Unlike conli2, this defines a general curve even when the result is straight, and it takes the
// whole iso curve instead of limits from the caller.
I4 c1nuis(cI surface, cV iso, I newElement, I ier) {
  host::ensureInit();
  ier = 0;
  const std::byte* record = geo::live(surface) ? geo::zoneOf(surface, 2) : nullptr;
  if (!record || rec::surfaceWords(record) <= 0 || !iso) {
    ier = record ? geo::kIerKind : geo::kIerMissing;
    return 1;
  }
  const I4 arcs = rec::load<rec::CurveHead>(iso).arcs;
  // From the start of arc 1 to the end of the last arc; a head that counts no arcs is treated as
  // having one.
  const Words whole = geomrec::edgeLimits(1, std::max<I4>(arcs, 1), 0.0, 1.0);
  const auto c = spaceCopy(record, iso, whole.data(), ier);
  if (!c) {
    if (ier == 0) ier = geo::kIerGeometry;
    return 1;
  }
  return defcrv(0, I4(c->curve.size()), c->curve.data(), c->limits.data(), 0, newElement, ier);
}

I4 cerdis(cV curve, cV support, I count, R8* points, I ier) {
  host::ensureInit();
  ier = 0;
  // At least 2 keeps the divisor n - 1 from being zero, so a count of 0 becomes 2 and 40 becomes
  // 11. The caller's points need room for 3 * n values after this clamp.
  const I4 n = std::clamp<I4>(count, 2, kMaxPoints);
  if (!curve || !points) {
    ier = geo::kIerKind;
    return 1;
  }
  const auto owner = geo::whoOwns(curve);
  const I4 type = owner ? geo::resolvedType(owner->element) : 0;
  std::vector<Point3> out;
  if (type == 248) {
    const auto c = rec::load<rec::CanonicalCurveRecord>(curve);
    // Without a support no point is made, and the count check at the end turns that into an error.
    for (I4 k = 0; k < n && support; ++k)
      if (const auto p = geo::conicPoint(curve, support, c.t1 + (c.t2 - c.t1) * k / (n - 1))) out.push_back(*p);
  } else {
    // A curve record: its stretch (zone 3 of its element, else the whole curve) at equal
    // steps of the global parameter.
    const std::byte* z3 = owner ? geo::zoneOf(owner->element, 3) : nullptr;
    const auto arcs = geo::arcList(curve);
    if (!arcs || arcs->empty()) {
      ier = geo::kIerKind;
      return 1;
    }
    const Words whole = geomrec::edgeLimits(1, I4(arcs->size()), 0.0, 1.0);
    const auto l = rec::load<rec::EdgeLimits>(z3 ? static_cast<const void*>(z3) : whole.data());
    const bool space = geo::arcKind(arcs->front().arc) == geo::ArcKind::Space;
    const I4 stype = space ? 0 : geo::supportType(support, 0);
    // Arc k covers k - 1 to k of the global parameter. Limits of arc 2 at 0.25 to arc 4 at 0.5
    // give 1.25 to 3.5; with n = 4 the second point is at 2.0, which is arc 2 at t = 1.
    const R8 s0 = (l.firstArc - 1) + l.t1, s1 = (l.lastArc - 1) + l.t2;
    for (I4 k = 0; k < n; ++k) {
      const R8 s = s0 + (s1 - s0) * k / (n - 1);
      I4 arc = std::max<I4>(1, I4(std::ceil(s)));
      // Rounding up assigns a joint to the arc that ends there. A stretch starting at t = 0 of arc
      // 2 has s = 1 and would otherwise be read from arc 1, outside the stretch.
      if (k == 0) arc = l.firstArc;
      const R8 t = s - (arc - 1);
      const auto p = space ? geo::spaceCurvePoint(curve, arc, t) : geo::uvCurvePoint(curve, arc, t, support, stype);
      if (p) out.push_back(*p);
    }
  }
  // One point that could not be evaluated fails the whole call, before points or count are
  // touched.
  if (I4(out.size()) != n) {
    ier = geo::kIerKind;
    return 1;
  }
  for (I4 k = 0; k < n; ++k) std::memcpy(points + 3 * k, out[std::size_t(k)].data(), 24);
  count = n;
  return 0;
}

}  // extern "C"
