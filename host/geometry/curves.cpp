// Finishing, relimiting, cleaning, reversing and joining curve records, and their boxes:
// cadico, voiles, resaa1, resat1, resmaa, elicou, rebour, parvo, parva, dardar, l1sbor,
// iferm, tstlar, tstlam, volcol, canenc; the sliver removal elico1 and the edge-limits
// checks tstla2, tstla21.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "geometry/fit.h"
#include "geometry/general.h"
#include "geometry/kept.h"
#include "geometry/kernel.h"
#include "geometry/lengths.h"
#include "geometry/owner.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::ArcKind;
using geo::Point3;
using geo::Words;

// The status 27 answers a kind or mode outside the accepted ones, 161 a missing argument or a
// record that does not read or does not fit the request.
constexpr I4 kIerKind = 27, kIerHeader = 161;
// These serve both as the kind argument of the reversing calls and as the owner types that volcol
// and canenc compare with.
constexpr I4 kSpaceCurve = 247, kUvCurve = 249, kConic = 248, kLine = 246;

// First word and count of the coefficient blocks of an arc of a kind.
struct Blocks {
  // Word numbers count from 1, and the blocks lie end to end, so coefficient i of block k of an
  // order n arc is at word first + k n + i.
  I4 first, count;
};
// Anything but Uv is laid out as a space arc, so ArcKind::Bad has to be ruled out before this is
// called.
Blocks blocksOf(ArcKind k, I4 n) {
  return k == ArcKind::Uv ? Blocks{rec::UvArc::uWord(1), 2} : Blocks{rec::SpaceArc::coefWord(n, 0, 1), 3};
}

// One arc held as its own words.
struct ArcCopy {
  Words words;
  ArcKind kind;
  // The used range within the arc; it is only carried along, and the coefficients still describe
  // the whole arc over [0, 1].
  R8 t0, t1;

  void* arc() { return words.data(); }
  const void* arc() const { return words.data(); }
  I4 order() const { return rec::load<rec::ArcHeader>(words.data()).order; }

  void reparametrise(R8 scale, R8 offset);
};

// Every coefficient block of an arc p(t) := p(scale t + offset).
void reparametriseArc(void* arc, ArcKind kind, R8 scale, R8 offset) {
  // The order must not exceed rec::kMaxArcOrder, the size of the buffer below. To cut an arc to
  // [0.25, 0.75], pass scale 0.5 and offset 0.25: the new t = 0 then reads the old 0.25 and the
  // new t = 1 the old 0.75.
  const I4 n = rec::load<rec::ArcHeader>(arc).order;
  const Blocks b = blocksOf(kind, n);
  for (I4 k = 0; k < b.count; ++k) {
    R8 c[rec::kMaxArcOrder];
    for (I4 i = 0; i < n; ++i) c[i] = rec::f64w(arc, b.first + k * n + i);
    geo::reparametrise(c, n, scale, offset);
    for (I4 i = 0; i < n; ++i) rec::setF64w(arc, b.first + k * n + i, c[i]);
  }
}

// Changes the coefficients alone; t0 and t1 stay as they were and are not mapped to the new
// parameter.
void ArcCopy::reparametrise(R8 scale, R8 offset) { reparametriseArc(arc(), kind, scale, offset); }

ArcCopy copyOf(const geo::ArcRef& a, R8 t0, R8 t1) {
  ArcCopy p{Words(std::size_t(a.length)), geo::arcKind(a.arc), t0, t1};
  std::memcpy(p.words.data(), a.arc, std::size_t(a.length) * 8);
  return p;
}

// A curve record from its head word and copies, written to `to` (which may be where the
// copies were read from); its length in words.
I4 writeAssembled(void* to, rec::CurveHead head, const std::vector<ArcCopy>& copies) {
  // The count in the head passed in is replaced, so callers can hand over the head of the source
  // curve even after dropping or adding arcs.
  head.arcs = I2(copies.size());
  rec::store(to, head);
  // Counts the words already written, so the next arc starts at word at + 1: after the head and an
  // arc of 20 words it is 21 and the next arc goes to word 22.
  std::size_t at = 1;
  for (const ArcCopy& p : copies) {
    std::memcpy(rec::word(to, I4(at) + 1), p.words.data(), p.words.size() * 8);
    at += p.words.size();
  }
  return I4(at);
}

Words assemble(rec::CurveHead head, const std::vector<ArcCopy>& copies) {
  std::size_t words = 1;
  for (const ArcCopy& p : copies) words += p.words.size();
  Words out(words, 0);
  if (std::uint64_t* to = out.data()) writeAssembled(to, head, copies);
  return out;
}

void writeCurve(void* to, const Words& w) { std::memcpy(to, w.data(), w.size() * 8); }

// A sample count shrinks with the part of the arc kept: 20 samples over a quarter of the arc
// become 5. The 1e-9 keeps a product that rounding left just above 5 from becoming 6. The result
// stays between 2 (3 above order 2) and 50; a hint of zero or less passes unchanged.
I2 scaledHint(I2 hint, R8 fraction, I4 order) {
  if (hint <= 0) return hint;
  const I4 least = order <= 2 ? 2 : 3;
  return I2(std::clamp<I4>(I4(std::ceil(R8(hint) * fraction - 1e-9)), least, 50));
}

// ---- relimiting ----

// The curve relimited to its limits written to `out`: the kept arcs one after another
// behind the head, each relimited in place; false (nothing written) when the record does
// not walk or the result would pass its length by more than `margin` words.  `arcsOut` gets
// the kept arcs' count.
bool relimit(const void* curve, const rec::EdgeLimits& limits, I4 margin, void* out, I2& arcsOut) {
  const I4 length = rec::curveWords(curve);
  geo::ArcRefs arcs;
  if (length < 0 || !geo::arcList(curve, arcs) || arcs.empty()) return false;
  // Every arc is checked, even those outside the stretch, because the block layout used further
  // down is only right for the two known kinds.
  for (const auto& a : arcs)
    if (geo::arcKind(a.arc) == ArcKind::Bad) return false;
  geo::StretchArcs used;
  if (!geo::stretchArcs(limits, I4(arcs.size()), used)) return false;
  // Clamping keeps a limit that lies slightly outside the arc from extrapolating its polynomial.
  for (auto& u : used) {
    u.t0 = std::clamp(u.t0, 0.0, 1.0);
    u.t1 = std::clamp(u.t1, 0.0, 1.0);
  }
  // the kept arcs: used[first, last)
  std::size_t first = 0, last = used.size();
  // A stretch that begins at the very end of an arc, or stops at the very start of one, has an
  // empty piece there, which would become a degenerate arc. One piece is kept in any case, however
  // short.
  if (last - first > 1 && used[first].t1 - used[first].t0 < 1e-12) ++first;
  if (last - first > 1 && used[last - 1].t1 - used[last - 1].t0 < 1e-12) --last;
  const std::span<const geo::StretchArc> keep(used.data() + first, last - first);
  std::size_t words = 1;
  for (const auto& u : keep) words += std::size_t(arcs[u.index].length);
  // The result can be longer than the source, since a stretch round the closing point may hold its
  // first arc twice. The test comes before any write, so a refusal leaves `out` untouched.
  if (I4(words) > length + margin) return false;
  auto head = rec::load<rec::CurveHead>(curve);
  head.arcs = I2(keep.size());
  // Copies from the source record while it writes, so its target must not overlap that record; the
  // choice of target below sees to this.
  const auto write = [&](std::byte* w) {
    rec::store(w, head);
    std::size_t at = 8;
    for (const auto& u : keep) {
      const geo::ArcRef& a = arcs[u.index];
      void* arc = w + at;
      std::memcpy(arc, a.arc, std::size_t(a.length) * 8);
      at += std::size_t(a.length) * 8;
      const ArcKind kind = geo::arcKind(a.arc);
      // The comparison is exact on purpose: an arc used whole keeps its coefficients bit for bit,
      // and only the box of a space arc is taken again.
      if (u.t0 == 0.0 && u.t1 == 1.0) {
        if (kind == ArcKind::Space) geo::boxSpaceArc(arc);
        continue;
      }
      reparametriseArc(arc, kind, u.t1 - u.t0, u.t0);
      if (kind == ArcKind::Space) {
        geo::finishSpaceArc(arc);
      } else {
        auto h = rec::load<rec::ArcHeader>(arc);
        // A UvArc has no box to refresh here, but its sample hint was meant for the whole arc and
        // is cut down with it.
        h.samples = scaledHint(h.samples, u.t1 - u.t0, h.order);
        rec::store(arc, h);
      }
    }
  };
  // straight into `out` unless it overlaps the record read
  auto* to = static_cast<std::byte*>(out);
  // Addresses are compared as integers because ordering pointers into unrelated buffers is not
  // defined by the language. Ranges that merely touch count as separate.
  const auto from = reinterpret_cast<std::uintptr_t>(curve), at = reinterpret_cast<std::uintptr_t>(out);
  if (at + words * 8 <= from || from + std::size_t(length) * 8 <= at) {
    write(to);
  } else {
    // With an overlap the whole result is built aside first, so a curve can be relimited onto
    // itself.
    const auto scratch = std::make_unique<std::uint64_t[]>(words);
    write(reinterpret_cast<std::byte*>(scratch.get()));
    std::memcpy(to, scratch.get(), words * 8);
  }
  arcsOut = head.arcs;
  return true;
}

I4 relimitInto(cV curve, cV limits, V out, V limitsOut, I4 margin) {
  if (!curve || !limits || !out) return 1;
  // Taken as a copy before anything is written, so limitsOut may be the same record as limits.
  const auto l = rec::load<rec::EdgeLimits>(limits);
  I2 arcs = 0;
  if (!relimit(curve, l, margin, out, arcs)) return 1;
  // The cut is now in the coefficients, so the new limits span whole arcs: a stretch from arc 2 at
  // 0.25 to arc 3 at 0.5 becomes arcs 1 to 2 from 0 to 1.
  if (limitsOut) rec::store(limitsOut, rec::EdgeLimits{1, arcs, 0, 0.0, 1.0});
  return 0;
}

// ---- images of copies ----

struct Imager {
  // Picks the evaluation and length routines; in mode 1 the support is not looked at and may be
  // null.
  I4 mode;  // 1 space, 2 plane, 3 limited surface
  geo::Support support;

  // Empty when the support gives no image at t; callers have to test for it.
  std::optional<Point3> at(const void* arc, R8 t) const {
    if (mode == 1) return geo::spaceArcEval(arc, t);
    return geo::uvImage(support, arc, t, 0);
  }
  R8 length(const void* arc, R8 t0, R8 t1) const {
    return mode == 1 ? geo::spaceArcLength(arc, t0, t1) : geo::uvArcLength(support, arc, t0, t1);
  }
  // For a comparison with `least` (see uvArcLengthUpTo).
  R8 lengthUpTo(const void* arc, R8 t0, R8 t1, R8 least) const {
    return mode == 1 ? geo::spaceArcLengthUpTo(arc, t0, t1, least)
                     : geo::uvArcLengthUpTo(support, arc, t0, t1, least);
  }
  // For a test against `least` alone (see uvArcLengthBelow): below `least` exactly when the
  // length is, and then perhaps a bound from above in place of the length.
  R8 lengthBelow(const void* arc, R8 t0, R8 t1, R8 least) const {
    return mode == 1 ? geo::spaceArcLengthUpTo(arc, t0, t1, least)
                     : geo::uvArcLengthBelow(support, arc, t0, t1, least);
  }
};

// Largest distance between the images of two arcs at 64 + 1 common parameters.
R8 deviation(const Imager& im, const void* a, const void* b) {
  R8 worst = 0.0;
  for (I4 k = 0; k <= 64; ++k) {
    const R8 t = R8(k) / 64;
    const auto p = im.at(a, t), q = im.at(b, t);
    // An infinite deviation fails any finite limit, so an arc without an image is never accepted
    // as a match.
    if (!p || !q) return std::numeric_limits<R8>::infinity();
    worst = std::max(worst, geo::distance(*p, *q));
  }
  return worst;
}

// The arc lowered to order 16 by Chebyshev interpolation of each block, when its image
// stays within `limit`.
std::optional<ArcCopy> lowered(const Imager& im, const ArcCopy& p, R8 limit) {
  constexpr I4 kOrder = 16;
  const I4 n = p.order();
  const Blocks from = blocksOf(p.kind, n), to = blocksOf(p.kind, kOrder);
  const I4 words = p.kind == ArcKind::Uv ? rec::UvArc::words(kOrder) : rec::SpaceArc::words(kOrder);
  ArcCopy q{Words(std::size_t(words), 0), p.kind, p.t0, p.t1};
  // The header copied here still has the old length and order; both are replaced before the new
  // arc is evaluated.
  std::memcpy(q.words.data(), p.words.data(), 16);  // header and, for a UvArc, its cell word
  auto h = rec::load<rec::ArcHeader>(p.arc());
  h.length = I2(words);
  h.order = I2(kOrder);
  rec::store(q.arc(), h);
  for (I4 k = 0; k < from.count; ++k) {
    const auto c = geo::chebyshevInterpolant(
        [&](R8 t) { return geo::polyAt(p.arc(), from.first + k * n, n, t); }, kOrder);
    for (I4 i = 0; i < kOrder; ++i) rec::setF64w(q.arc(), to.first + k * kOrder + i, c[std::size_t(i)]);
  }
  if (p.kind == ArcKind::Space) geo::finishSpaceArc(q.arc());
  // Written as a negated <= so that a NaN deviation is refused as well. The check is by samples,
  // not a proven bound.
  if (!(deviation(im, p.arc(), q.arc()) <= limit)) return std::nullopt;
  return q;
}

// Pulls the u and v of a UvArc back into [0, 1] when they leave it by a rounding amount.
bool pullBack(ArcCopy& p) {
  // Works on u and v separately by an affine map that takes the range [lo, hi] of the polynomial
  // onto its part inside [0, 1].
  const I4 n = p.order();
  bool changed = false;
  for (I4 k = 0; k < 2; ++k) {
    const I4 first = rec::UvArc::uWord(1) + k * n;
    R8 c[rec::kMaxArcOrder];
    for (I4 i = 0; i < n; ++i) c[i] = rec::f64w(p.arc(), first + i);
    const auto range = geo::polyRange(c, n, 0.0, 1.0);
    if (!range) continue;
    const auto [lo, hi] = *range;
    const R8 excess = std::max(-lo, hi - 1.0);
    // Up to 1e-9 outside is left alone as harmless noise, and more than 1e-6 is taken as a real
    // departure that must not be hidden by squeezing the arc.
    if (!(excess > 1e-9) || excess > 1e-6) continue;
    const R8 newLo = std::clamp(lo, 0.0, 1.0), newHi = std::clamp(hi, 0.0, 1.0);
    // With lo = -5e-7 and hi = 0.5, b is 0.5 / 0.5000005 and a is b times 5e-7, so lo lands on 0
    // and hi stays at 0.5. A constant coordinate has hi = lo; b is then 0 and the coordinate
    // becomes newLo.
    const R8 b = hi > lo ? (newHi - newLo) / (hi - lo) : 0.0;
    const R8 a = newLo - b * lo;
    // In a power series the offset enters the constant term alone, while the factor applies to
    // every term.
    c[0] = a + b * c[0];
    for (I4 i = 1; i < n; ++i) c[i] *= b;
    for (I4 i = 0; i < n; ++i) rec::setF64w(p.arc(), first + i, c[i]);
    changed = true;
  }
  return changed;
}

// Closes a gap of at most `limit` between the end of arc p and the start of arc q by adding
// a linear term to p; true when it did.
bool closeGap(const Imager& im, ArcCopy& p, const ArcCopy& q, R8 limit) {
  const I4 n = p.order();
  // An arc of order 1 is a constant and has no linear coefficient to carry the correction.
  if (n < 2) return false;
  const auto end = im.at(p.arc(), 1.0), start = im.at(q.arc(), 0.0);
  if (!end || !start) return false;
  const R8 gap = geo::distance(*end, *start);
  // A gap at rounding level for the size of the coordinates counts as closed, so an already clean
  // junction is not reported as a change.
  if (!(gap > 1e-12 * (1.0 + geo::norm(*end))) || gap > limit) return false;
  const Blocks b = blocksOf(p.kind, n);
  // The correction is tried on a copy, so p is unchanged whenever false is returned.
  ArcCopy trial = p;
  if (p.kind == ArcKind::Space) {
    for (I4 k = 0; k < 3; ++k) {
      // Word 1 of a block, counted from 0, holds the coefficient of t. Adding d there moves the
      // end at t = 1 by d and leaves t = 0 in place, so a junction already closed at the start of
      // p stays closed.
      const I4 w = b.first + k * n + 1;
      rec::setF64w(trial.arc(), w, rec::f64w(trial.arc(), w) + ((*start)[std::size_t(k)] - (*end)[std::size_t(k)]));
    }
  } else {
    const auto hp = rec::load<rec::UvArc>(p.arc()), hq = rec::load<rec::UvArc>(q.arc());
    // The u and v are local to the cell iu, iv, so their difference has a meaning only when both
    // arcs lie in the same cell.
    if (hp.iu != hq.iu || hp.iv != hq.iv) return false;
    const auto a = geo::uvArcEval(p.arc(), 1.0), c = geo::uvArcEval(q.arc(), 0.0);
    for (I4 k = 0; k < 2; ++k) {
      const I4 w = b.first + k * n + 1;
      rec::setF64w(trial.arc(), w, rec::f64w(trial.arc(), w) + (c[std::size_t(k)] - a[std::size_t(k)]));
    }
    // The shift was made in u and v, but the gap is measured between images; the trial counts only
    // if that gap really became smaller.
    const auto after = im.at(trial.arc(), 1.0);
    if (!after || !(geo::distance(*after, *start) < gap)) return false;
  }
  p = std::move(trial);
  return true;
}

// ---- reversing ----

struct Reversed {
  Words curve;
  rec::EdgeLimits limits;
};

std::optional<Reversed> reverse(I4 kind, const void* curve, const rec::EdgeLimits& l) {
  geo::ArcRefs arcs;
  if (!geo::arcList(curve, arcs) || arcs.empty()) return std::nullopt;
  const ArcKind want = kind == kSpaceCurve ? ArcKind::Space : ArcKind::Uv;
  for (const auto& a : arcs)
    if (geo::arcKind(a.arc) != want) return std::nullopt;
  const I4 count = I4(arcs.size());
  geo::StretchArcs used;
  if (!geo::stretchArcs(l, count, used)) return std::nullopt;
  std::vector<ArcCopy> copies;
  // Arcs are taken from last to first and each is turned by p(t) := p(1 - t); both are needed for
  // the ends to meet again.
  for (std::size_t k = arcs.size(); k-- > 0;) {
    ArcCopy p = copyOf(arcs[k], 0.0, 1.0);
    p.reparametrise(-1.0, 1.0);
    copies.push_back(std::move(p));
  }
  // Old arc i becomes count + 1 - i. With 5 arcs, the stretch 1 to 3 becomes 3 to 5, and its
  // parameters swap as 1 - t2 and 1 - t1.
  I4 first = count + 1 - l.lastArc, last = count + 1 - l.firstArc;
  // With 5 arcs and the stretch 4 to 6, where 6 is arc 1 again, the formula gives 0 to 2; adding 5
  // gives 5 to 7, that is arcs 5, 1 and 2 of the reversed curve.
  if (first < 1) {  // a stretch through the closing point stays one
    first += count;
    last += count;
  }
  return Reversed{assemble(rec::load<rec::CurveHead>(curve), copies),
                  rec::EdgeLimits{I2(first), I2(last), 0, 1.0 - l.t2, 1.0 - l.t1}};
}

I4 reverseInto(I4 kind, cV curve, cV limits, V out, V limitsOut, I ier) {
  if (kind != kSpaceCurve && kind != kUvCurve) {
    ier = kIerKind;
    return 1;
  }
  if (!curve || !limits || !out) {
    ier = kIerHeader;
    return 1;
  }
  const auto l = rec::load<rec::EdgeLimits>(limits);
  const auto r = reverse(kind, curve, l);
  if (!r) {
    ier = kIerHeader;
    return 1;
  }
  // The reversed curve and its limits are complete in their own storage by now, so the outputs may
  // lie over the inputs, and no failure leaves a half-written record.
  writeCurve(out, r->curve);
  if (limitsOut) rec::store(limitsOut, r->limits);
  ier = 0;
  return 0;
}

// ---- kinds of the records of volcol and canenc ----

// True when there are arcs and all are of the kind.
bool arcsOfKind(const geo::ArcRefs& arcs, ArcKind kind) {
  // Without this a record with no arcs would pass as a curve of either kind.
  if (arcs.empty()) return false;
  for (const auto& a : arcs)
    if (geo::arcKind(a.arc) != kind) return false;
  return true;
}

// True when the record reads as a curve record whose arcs are all of the kind.
bool curveOfKind(const void* record, ArcKind kind) {
  geo::ArcRefs arcs;
  return geo::arcList(record, arcs) && arcsOfKind(arcs, kind);
}

I4 ownerType(const void* record) {
  const auto o = geo::whoOwns(record);
  // An owner outside zone 2, or none at all, gives 0; volcol and canenc then judge the record by
  // its own contents.
  return o && o->zone == 2 ? o->type : 0;
}

void storeBox(void* box, const geo::Extent& e, R8 margin) { rec::store(box, geo::outwardBox(e, margin)); }

}  // namespace

std::optional<geo::Extent> geo::conicExtent(const void* canonical, const void* plane) {
  const auto c = rec::load<rec::CanonicalCurveRecord>(canonical);
  const auto first = geo::conicPoint(canonical, plane, c.t1);
  if (!first) return std::nullopt;
  const auto second = geo::conicPoint(canonical, plane, c.t2);
  if (!second) return std::nullopt;
  // The limits may come in either order; the range is sorted here and the end points are matched
  // to it below.
  const R8 lo = std::min(c.t1, c.t2), hi = std::max(c.t1, c.t2);
  // the ends first, then the extremes inside the range, each point taken once
  geo::Extent e = geo::emptyExtent();
  const auto inRange = [&](R8 t) { return t >= lo && t <= hi; };
  if (inRange(lo)) geo::widen(e, c.t2 < c.t1 ? *second : *first);
  if (inRange(hi)) geo::widen(e, c.t1 < c.t2 ? *second : *first);
  const auto extreme = [&](R8 t) {
    if (inRange(t)) geo::widen(e, *geo::conicPoint(canonical, plane, t));
  };
  const auto p = geo::plane(plane);
  const R8 cp = c.e == 0.0 ? 1.0 : std::cos(c.phi), sp = c.e == 0.0 ? 0.0 : std::sin(c.phi);  // circles: no phi
  // An eccentricity within 1e-12 of 1 is treated as a parabola, since the square roots for the
  // other two forms would vanish there.
  const bool parabola = std::fabs(c.e - 1.0) <= 1e-12;
  const R8 a = c.a;
  // The second semi-axis: a = 5 and e = 0.6 give the ellipse b = 4, and a = 4 and e = 1.25 give
  // the hyperbola b = 3.
  const R8 b = parabola ? 1.0 : c.e < 1.0 ? c.a * std::sqrt(1.0 - c.e * c.e) : c.a * std::sqrt(c.e * c.e - 1.0);
  // Each coordinate is a separate function of t, so the box needs the zeros of three derivatives.
  for (I4 k = 0; k < 3; ++k) {
    // coordinate k = alpha + x'(t) beta + y'(t) gamma
    const R8 beta = cp * p.u()[std::size_t(k)] + sp * p.v()[std::size_t(k)];
    const R8 gamma = -sp * p.u()[std::size_t(k)] + cp * p.v()[std::size_t(k)];
    if (parabola) {  // x' = a t^2, y' = a t
      // The derivative is a (2 beta t + gamma). With beta zero the coordinate is linear in t and
      // the ends already bound it.
      if (beta != 0.0) extreme(-gamma / (2.0 * beta));
    } else if (c.e < 1.0) {  // x' = a cos t, y' = b sin t: extremes where tan t = b gamma / (a beta)
      const R8 t0 = std::atan2(b * gamma, a * beta);
      // Extremes repeat every pi. The loop starts at or just before lo and leaves it to the range
      // test to drop that one: for t0 = 0.5 and the range 4 to 8 it tries 3.64, rejected, then
      // 6.78, taken, and stops at 9.92.
      for (R8 m = std::floor((lo - t0) / std::numbers::pi); t0 + m * std::numbers::pi <= hi; m += 1.0)
        extreme(t0 + m * std::numbers::pi);
    } else if (std::fabs(b * gamma) < std::fabs(a * beta)) {  // x' = a cosh t, y' = b sinh t
      // The derivative vanishes where tanh t = -b gamma / (a beta), which has a solution only for
      // a ratio below 1 in size; the condition also excludes a zero divisor.
      extreme(std::atanh(-b * gamma / (a * beta)));
    }
  }
  return e;
}

std::optional<geo::Extent> geo::spaceStretchExtent(const void* curve, const void* limits) {
  geo::ArcRefs arcs;
  geo::StretchArcs used;
  // The order of the tests matters: the arcs must be listed before their count can be given to
  // stretchArcs.
  if (!curve || !limits || !geo::arcList(curve, arcs) ||
      !geo::stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(arcs.size()), used) || !arcsOfKind(arcs, ArcKind::Space))
    return std::nullopt;
  geo::Extent e = geo::emptyExtent();
  for (const auto& u : used) {
    // Only the used part of each arc counts, so the box can be smaller than that of the whole
    // arcs. One arc without an extent fails the whole stretch.
    const auto x = geo::spaceArcExtent(arcs[u.index].arc, u.t0, u.t1);
    if (!x) return std::nullopt;
    geo::widen(e, *x);
  }
  return e;
}

namespace {

// The edge-limits check: the first arc of the stretch shorter than arcTol (fault 1) or
// followed by a gap longer than gapTol (fault 2), arc numbers as the stretch counts them.
I4 checkLimits(I4 type, const void* support, const void* curve, const void* limits, R8 gapTol, R8 arcTol,
               I4& fault, I4& arc, I4& ier) {
  // Cleared first, so a stretch without a fault comes back with both at 0.
  fault = 0;
  arc = 0;
  if (type != geo::kPlane && type != geo::kLimitedSurface) {
    ier = kIerKind;
    return 1;
  }
  const auto l = limits ? rec::load<rec::EdgeLimits>(limits) : rec::EdgeLimits{};
  geo::ArcRefs arcs;
  geo::StretchArcs used;
  if (!support || !curve || !limits || !geo::arcList(curve, arcs) || !geo::stretchArcs(l, I4(arcs.size()), used)) {
    ier = kIerHeader;
    return 1;
  }
  // The whole stretch is checked before anything is measured, because an image on a limited
  // surface needs the patch of the arc's cell to exist.
  for (const auto& u : used) {
    const std::byte* a = arcs[u.index].arc;
    const auto h = rec::load<rec::UvArc>(a);
    if (geo::arcKind(a) != ArcKind::Uv || (type == geo::kLimitedSurface && rec::patchWord(support, h.iu, h.iv) == 0)) {
      ier = kIerHeader;
      return 1;
    }
  }
  const Imager im{type == geo::kPlane ? 2 : 3, {support, type}};
  for (std::size_t k = 0; k < used.size(); ++k) {
    const auto& u = used[k];
    const std::byte* a = arcs[u.index].arc;
    // Numbers run on past the arc count: with 5 arcs and the stretch 4 to 6, a fault in the third
    // piece is reported as arc 6, not 1.
    const I4 number = l.firstArc + I4(k);
    // The negated form makes a length that is NaN count as too short. The length comes before the
    // gap, so an arc with both faults reports 1.
    if (!(im.lengthBelow(a, u.t0, u.t1, arcTol) >= arcTol)) {
      fault = 1;
      arc = number;
      break;
    }
    // The last piece has no follower, so a gap at the closing point of a whole closed curve is not
    // looked for.
    if (k + 1 < used.size()) {
      const auto& n = used[k + 1];
      const auto end = im.at(a, u.t1), start = im.at(arcs[n.index].arc, n.t0);
      if (!end || !start) {
        ier = kIerHeader;
        return 1;
      }
      if (geo::distance(*end, *start) > gapTol) {
        fault = 2;
        arc = number;
        break;
      }
    }
  }
  // Finding a fault is a successful check: the return value and ier are 0 then too, and callers
  // must read `fault`.
  ier = 0;
  return 0;
}

}  // namespace

extern "C" {

I4 cadico(cI dimension, V curve) {
  if (dimension != 3 || !curve || !curveOfKind(curve, ArcKind::Space)) return 1;
  geo::ArcRefs arcs;
  geo::arcList(curve, arcs);
  // The arcs are finished in place, each at its own word of the record; their lengths and number
  // do not change.
  for (const auto& a : arcs) geo::finishSpaceArc(rec::word(curve, a.word));
  return 0;
}

I4 voiles(V curve) {
  if (!curve) return 1;
  auto head = rec::load<rec::CurveHead>(curve);
  if (head.arcs < 0) return 1;
  // Word 2 is the first after the head. It moves on only past a kept arc, since a dropped one is
  // replaced at the same word by its successor.
  I4 w = 2, kept = 0;
  for (I4 k = 0; k < head.arcs; ++k) {
    const auto h = rec::load<rec::ArcHeader>(curve, w);
    // Every arc must cover at least two words and stay within the largest curve record, which also
    // guarantees that the walk advances.
    if (h.length < 2 || w + h.length > rec::kMaxCurveWords) return 1;
    if (h.length < 4 || h.order < 1) {  // no coefficients: the arc is dropped
      I4 tail = 0;
      // Adds up the words of all later arcs so that they can be moved down in one go. With arcs of
      // 20, 3 and 30 words, the second is dropped at word 22 and the 30 words from word 25 move
      // there.
      for (I4 m = k + 1, x = w + h.length; m < head.arcs; ++m) {
        const auto hm = rec::load<rec::ArcHeader>(curve, x);
        if (hm.length < 2) return 1;
        tail += hm.length;
        x += hm.length;
      }
      // The two ranges can overlap when the dropped arc is shorter than the tail, hence memmove.
      std::memmove(rec::word(curve, w), rec::word(curve, w + h.length), std::size_t(tail) * 8);
      continue;
    }
    if (geo::arcKind(rec::word(curve, w)) == ArcKind::Space) geo::finishSpaceArc(rec::word(curve, w));
    ++kept;
    w += h.length;
  }
  head.arcs = I2(kept);
  rec::store(curve, head);
  return 0;
}

I4 resaa1(cV curve, cV limits, V out, V limitsOut) {
  // The result may exceed the source by one UvArc of order 16, which leaves space for a first arc
  // that the stretch uses twice.
  return relimitInto(curve, limits, out, limitsOut, rec::UvArc::words(16));
}

I4 resat1(cV curve, cV limits, V out, V limitsOut) {
  return relimitInto(curve, limits, out, limitsOut, rec::SpaceArc::words(16));
}

// Gives no new limits back; the result is to be used over its whole length.
I4 resmaa(cV curve, cV limits, V out) { return relimitInto(curve, limits, out, nullptr, rec::UvArc::words(16)); }

I4 elicou(cV curve, cI /*length*/, cV limits, cV support, cI mode, cR tol1, cR tol2, V curveOut, I lengthOut,
          V limitsOut, I ier) {
  ier = 0;
  const I4 m = mode;
  // tol1 bounds the gaps that are closed, tol2 the length below which an arc, or the whole
  // stretch, is too short to keep. The return value is 0 for no change, 1 for a changed curve, 2
  // for nothing left and 3 for an error with ier set.
  const R8 gapLimit = tol1, shortest = tol2;
  if (m < 1 || m > 3) {
    ier = kIerKind;
    return 3;
  }
  if (!curve || !limits || !curveOut || (m != 1 && !support)) {
    ier = kIerHeader;
    return 3;
  }
  const Imager im{m, {support, m == 2 ? geo::kPlane : geo::kLimitedSurface}};
  // Limits, head and later the arcs are all copied before the first write, so curveOut may be the
  // curve itself.
  const auto l = rec::load<rec::EdgeLimits>(limits);
  const auto head = rec::load<rec::CurveHead>(curve);
  geo::ArcRefs arcs;
  if (!geo::arcList(curve, arcs)) {
    ier = kIerHeader;
    return 3;
  }
  const ArcKind kind = m == 1 ? ArcKind::Space : ArcKind::Uv;
  for (const auto& a : arcs) {
    if (geo::arcKind(a.arc) != kind) {
      ier = kIerHeader;
      return 3;
    }
    const auto c = rec::load<rec::UvArc>(a.arc);
    if (m == 3 && rec::patchWord(support, c.iu, c.iv) == 0) {
      ier = kIerHeader;
      return 3;
    }
  }
  auto refuse = [&]() {
    // A refused stretch still yields a readable record: a head without arcs, one word long, in the
    // format of the source.
    rec::store(curveOut, rec::CurveHead{0, head.format, 0, 0});
    lengthOut = 1;
    if (limitsOut) rec::store(limitsOut, rec::EdgeLimits{1, 0, 0, 0.0, 0.0});
    return 2;
  };
  const I4 count = I4(arcs.size());
  if (count == 0) return refuse();
  geo::StretchArcs used;
  if (!geo::stretchArcs(l, count, used)) {
    ier = kIerHeader;
    return 3;
  }
  // A stretch once round the closing point uses its first arc twice: the arcs are kept in
  // turn from it and the stretch ends in that arc again.
  const bool twice = I4(used.size()) == count + 1;
  std::vector<ArcCopy> copies;
  copies.reserve(used.size());
  // With 4 arcs and the stretch 3 to 7, the pieces are arcs 3, 4, 1, 2 and 3 again. The last is
  // not copied; the output has 4 arcs and limits 1 to 5.
  for (std::size_t k = 0; k + (twice ? 1 : 0) < used.size(); ++k) {
    const auto& u = used[k];
    copies.push_back(copyOf(arcs[u.index], u.t0, u.t1));
  }
  const R8 endT = l.t2;
  // Renumbering the arcs or leaving out unused ones already counts as a change, even if no
  // coefficient is touched.
  bool changed = l.firstArc != 1 || (I4(used.size()) != count && !twice);
  // Arcs shorter than tol2 over their used range go (the arc used twice stays).  Lengths
  // only meet tol2 here: each is measured once, up to it; one below it may be a bound from
  // above, measured up to tol2 only where the sum needs it.
  geo::SmallList<R8, 8> lengths;
  lengths.reserve(copies.size());
  for (const ArcCopy& p : copies) lengths.push_back(im.lengthBelow(p.arc(), p.t0, p.t1, shortest));
  // At least one arc survives whatever its length; the sum further down decides whether it is
  // enough.
  for (std::size_t k = 0; k < copies.size() && copies.size() > 1;) {
    if ((twice && k == 0) || !(lengths[k] < shortest)) {
      ++k;
      continue;
    }
    copies.erase(copies.begin() + std::ptrdiff_t(k));
    // Keeps lengths[k] belonging to copies[k]. The index stays put after a removal because the
    // next arc has moved into its place.
    std::copy(lengths.begin() + std::ptrdiff_t(k) + 1, lengths.end(), lengths.begin() + std::ptrdiff_t(k));
    lengths.resize(lengths.size() - 1);
    changed = true;
  }
  // The second use of the first arc has no copy of its own, so its part from 0 to the end limit is
  // added separately.
  const R8 last = twice ? im.lengthUpTo(copies.front().arc(), 0.0, endT, shortest) : 0.0;
  const auto sum = [&] {
    R8 total = 0.0;
    for (const R8 piece : lengths) total += piece;
    return total + last;
  };
  R8 total = sum();
  // the bounds give a sum at least the old one: below tol2 it is refused as before, else the
  // kept pieces below tol2 are measured and the sum taken again
  if (total >= shortest) {
    bool bounded = false;
    for (std::size_t k = 0; k < lengths.size(); ++k)
      if (lengths[k] < shortest) {
        lengths[k] = im.lengthUpTo(copies[k].arc(), copies[k].t0, copies[k].t1, shortest);
        bounded = true;
      }
    if (bounded) total = sum();
  }
  if (!(total >= shortest)) return refuse();
  // closeGap stands before the || so that it runs at every junction; the other way round, the
  // first change would stop all later closings. It runs after the removals because they are what
  // brings new neighbours together.
  for (std::size_t k = 0; k + 1 < copies.size(); ++k) changed = closeGap(im, copies[k], copies[k + 1], gapLimit) || changed;
  for (ArcCopy& p : copies) {
    // Lowering may move the image by a tenth of the gap limit at most; an arc that cannot be
    // lowered within that keeps its order.
    if (p.order() > 16)
      if (auto q = lowered(im, p, gapLimit / 10)) {
        p = std::move(*q);
        changed = true;
      }
    // Only on a limited surface are u and v local to a patch and bound to [0, 1]; plane
    // coordinates are left alone.
    if (m == 3) changed = pullBack(p) || changed;
    // closeGap leaves a space arc's derived data as it was, so finishing comes last. `changed`
    // covers the whole curve, so arcs that were not altered themselves are finished too.
    if (p.kind == ArcKind::Space && changed) geo::finishSpaceArc(p.arc());
  }
  lengthOut = writeAssembled(curveOut, head, copies);
  // For a stretch that uses its first arc twice the last number is one past the arc count, which
  // means arc 1 again.
  const I4 lastArc = I4(copies.size()) + (twice ? 1 : 0);
  if (limitsOut)
    rec::store(limitsOut, rec::EdgeLimits{1, I2(lastArc), 0, copies.front().t0, twice ? endT : copies.back().t1});
  return changed ? 1 : 0;
}

I4 rebour(cI kind, cV curve, cV limits, V out, V limitsOut, I ier) {
  return reverseInto(kind, curve, limits, out, limitsOut, ier);
}

I4 parvo(cV curve, cV limits, V out, V limitsOut, I ier) {
  return reverseInto(kSpaceCurve, curve, limits, out, limitsOut, ier);
}

I4 parva(cV curve, cV limits, V out, V limitsOut, I ier) {
  return reverseInto(kUvCurve, curve, limits, out, limitsOut, ier);
}

I4 dardar(cV arcA, const R8* rangeA, cV arcB, const R8* rangeB, cI mode, V place, R8* fractions, I status) {
  // Stays at failure until the very end, so each early return reports it without setting it again.
  status = 1;
  if (!arcA || !arcB || !rangeA || !rangeB || !place || (mode != 1 && mode != 2)) return 1;
  const ArcKind kind = mode == 1 ? ArcKind::Space : ArcKind::Uv;
  if (geo::arcKind(arcA) != kind || geo::arcKind(arcB) != kind) return 1;
  const auto ha = rec::load<rec::UvArc>(arcA), hb = rec::load<rec::UvArc>(arcB);
  const I4 n = ha.header.order;
  // The merged arc keeps the common order, and its blocks are laid out for that order alone. For
  // UvArcs the cells must agree as well, because one arc has only one cell.
  if (hb.header.order != n) return 1;
  if (kind == ArcKind::Uv && (ha.iu != hb.iu || ha.iv != hb.iv)) return 1;
  const R8 a0 = rangeA[0], a1 = rangeA[1], b0 = rangeB[0], b1 = rangeB[1];
  const I4 dims = kind == ArcKind::Uv ? 2 : 3;
  const Blocks blocks = blocksOf(kind, n);
  auto coordinate = [&](const void* arc, I4 k, R8 t) { return geo::polyAt(arc, blocks.first + k * n, n, t); };
  auto length = [&](const void* arc, R8 t0, R8 t1) {
    if (kind == ArcKind::Space) return geo::spaceArcLength(arc, t0, t1);
    // There is no support here, so a UvArc is measured in its u, v plane rather than along the
    // surface. The sorted bounds keep the length positive for a range that runs backwards.
    return geo::integrate(
        [&](R8 t) {
          const auto d = geo::uvArcEval(arc, t, 1);
          return std::hypot(d[0], d[1]);
        },
        std::min(t0, t1), std::max(t0, t1));
  };
  const R8 la = length(arcA, a0, a1), lb = length(arcB, b0, b1);
  if (!(la + lb > 0.0)) return 1;
  // The share of the first arc places the junction: lengths 3 and 1 give r1 = 0.75, so s = 0.75 is
  // the end of A's range and s = 0.875 the middle of B's. Sharing by length keeps the speed
  // similar on both sides, which a single polynomial needs.
  const R8 r1 = la / (la + lb), r2 = 1.0 - r1;
  // The two used copies end to end on [0, 1].
  auto target = [&](I4 k, R8 s) {
    // The tests on r1 and r2 avoid a division by zero when one of the ranges has no length.
    if (s <= r1 && r1 > 0.0) return coordinate(arcA, k, a0 + (a1 - a0) * s / r1);
    return coordinate(arcB, k, b0 + (b1 - b0) * (r2 > 0.0 ? (s - r1) / r2 : 1.0));
  };
  const I4 words = kind == ArcKind::Uv ? rec::UvArc::words(n) : rec::SpaceArc::words(n);
  Words merged(std::size_t(words), 0);
  std::memcpy(merged.data(), arcA, 16);
  rec::store(merged.data(), rec::ArcHeader{I2(words), I2(n), std::max(ha.header.samples, hb.header.samples), 0});
  const R8 limit = geo::tol(1) / 10;
  for (I4 k = 0; k < dims; ++k) {
    // Interpolation at the Chebyshev points, then the two ends made exact.
    std::vector<R8> c = geo::chebyshevInterpolant([&](R8 s) { return target(k, s); }, n);
    // The interpolation does not pass through s = 0 and s = 1 exactly, and neighbouring arcs must
    // still meet there. Adding e0 + (e1 - e0) s corrects both ends at once.
    const R8 e0 = target(k, 0.0) - geo::horner(c.data(), n, 0.0);
    const R8 e1 = target(k, 1.0) - geo::horner(c.data(), n, 1.0);
    c[0] += e0;
    if (n >= 2)
      c[1] += e1 - e0;
    else if (std::fabs(e1 - e0) > limit)
      return 1;
    // The check follows the end correction, so it judges the coefficients that are really stored.
    // Two arcs with a corner between them usually fail here and stay separate.
    for (I4 m = 0; m <= 32; ++m) {
      const R8 s = R8(m) / 32;
      if (!(std::fabs(geo::horner(c.data(), n, s) - target(k, s)) <= limit)) return 1;
    }
    for (I4 i = 0; i < n; ++i) rec::setF64w(merged.data(), blocks.first + k * n + i, c[std::size_t(i)]);
  }
  if (kind == ArcKind::Space) geo::finishSpaceArc(merged.data());
  // Written only when every coordinate has passed, so `place` may be one of the two arcs and is
  // untouched on failure.
  std::memcpy(place, merged.data(), merged.size() * 8);
  if (fractions) {
    fractions[0] = r1;
    fractions[1] = r2;
  }
  status = 0;
  return 0;
}

I4 l1sbor(cV curve, cI first, cI last, I arcs, I words, V destination, I ier) {
  geo::ArcRefs list;
  const bool read = curve && geo::arcList(curve, list);
  const I4 a = read ? I4(list.size()) : 0;
  // Arc numbers may run to twice the count to pass the closing point, but no arc may be taken
  // twice.
  if (!read || a < 1 || !destination || first < 1 || first > 2 * a || last < first || last > 2 * a ||
      last - first + 1 > a) {
    ier = kIerHeader;
    return 1;
  }
  std::vector<ArcCopy> copies;
  // With 4 arcs, first 3 and last 6 pick arcs 3, 4, 1 and 2. Since these are copies, the
  // destination may be the curve itself.
  for (I4 k = first; k <= last; ++k) copies.push_back(copyOf(list[std::size_t((k - 1) % a)], 0.0, 1.0));
  words = writeAssembled(destination, rec::load<rec::CurveHead>(curve), copies);
  arcs = I4(copies.size());
  ier = 0;
  return 0;
}

I4 iferm(cI kind, cV curve, cV support, cI supportType) {
  if (kind != kUvCurve || !curve || !support) return 0;
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  if (arcs < 1 || rec::curveWords(curve) < 0) return 0;
  const I4 type = geo::supportType(support, supportType);
  // Compares the start of the first arc with the end of the last one as points on the support, so
  // a curve that closes only in space, not in u and v, counts as closed.
  const auto p = geo::uvCurvePoint(curve, 1, 0.0, support, type), q = geo::uvCurvePoint(curve, arcs, 1.0, support, type);
  // An end without an image gives 0, the same answer as an open curve.
  return p && q && geo::distance(*p, *q) <= geo::tol(1) ? 1 : 0;
}

I4 tstlar(cI mode, cV support, cV curve, cV limits) {
  if ((mode != geo::kPlane && mode != geo::kLimitedSurface) || !support || !curve || !limits) return 1;
  const Imager im{mode == geo::kPlane ? 2 : 3, {support, mode}};
  geo::ArcRefs arcs;
  geo::StretchArcs used;
  if (!geo::arcList(curve, arcs) || !geo::stretchArcs(rec::load<rec::EdgeLimits>(limits), I4(arcs.size()), used))
    return 1;
  R8 total = 0.0;
  std::optional<Point3> previousEnd;
  for (const auto& u : used) {
    const std::byte* a = arcs[u.index].arc;
    if (geo::arcKind(a) != ArcKind::Uv) return 1;
    const auto h = rec::load<rec::UvArc>(a);
    if (mode == geo::kLimitedSurface) {
      if (rec::patchWord(support, h.iu, h.iv) == 0) return 1;
      const I4 n = h.header.order;
      for (I4 k = 0; k < 2; ++k) {
        R8 c[rec::kMaxArcOrder];
        for (I4 i = 0; i < n; ++i) c[i] = rec::f64w(a, rec::UvArc::uWord(1) + k * n + i);
        // Only the used part must stay in [0, 1], with 1e-6 to spare; an arc may leave its patch
        // outside the limits.
        const auto range = geo::polyRange(c, n, std::min(u.t0, u.t1), std::max(u.t0, u.t1));
        if (!range || range->first < -1e-6 || range->second > 1.0 + 1e-6) return 1;
      }
    }
    const auto start = im.at(a, u.t0), end = im.at(a, u.t1);
    if (!start || !end) return 1;
    // Compared as images, so consecutive arcs may lie in different cells as long as their ends
    // meet within tol(1).
    if (previousEnd && !(geo::distance(*previousEnd, *start) <= geo::tol(1))) return 1;
    previousEnd = end;
    // Each piece is measured just far enough to compare with tol(2), so the total serves for the
    // test below and not as the length of the stretch.
    total += im.lengthUpTo(a, u.t0, u.t1, geo::tol(2));
  }
  return total >= geo::tol(2) ? 0 : 1;
}

I4 tstlam(cI mode, cV surface, cV arc) {
  // An unreadable arc gives 0, the same as one that is long enough; 1 is returned only for an arc
  // measured as too short.
  if (!surface || !arc || !geo::uvArcReadable(arc)) return 0;
  const R8 length = mode == geo::kPlane ? places(surface, arc, 0.0, 1.0) : pouces(surface, arc, 0.0, 1.0);
  return length < geo::tol(2) ? 1 : 0;
}

I4 volcol(cV curve, cV limits, V box) {
  if (!curve || !limits || !box) return 1;
  const I4 owner = ownerType(curve);
  // A known owner decides first. A record owned as a line is never tried as a curve; any other is
  // read as one if all its arcs are space arcs, and otherwise taken as a line.
  const bool isCurve = owner == kSpaceCurve || (owner != kLine && curveOfKind(curve, ArcKind::Space));
  geo::Extent e = geo::emptyExtent();
  if (isCurve) {
    // a curve's box is asked for each face of its edge: the last ones kept by their records
    const I4 words = rec::curveWords(curve);
    if (words < 1) return 1;
    // Kept per thread, so no locking is needed. The key spans both the curve over its full length
    // and the limits, because the box depends on both; a failed extent is kept as well.
    thread_local geo::Kept<std::optional<geo::Extent>, 256> kept;
    const auto& x = kept.find({{curve, std::size_t(words) * 8}, {limits, std::size_t(rec::EdgeLimits::kWords) * 8}},
                              [&] { return geo::spaceStretchExtent(curve, limits); });
    if (!x) return 1;
    e = *x;
  } else {
    // For a line the limits record holds two parameters instead of arc numbers, and the two end
    // points bound a straight piece completely.
    const auto p = rec::load<rec::LineParameters>(limits);
    if (!std::isfinite(p.t1) || !std::isfinite(p.t2)) return 1;
    geo::widen(e, geo::linePoint(curve, p.t1));
    geo::widen(e, geo::linePoint(curve, p.t2));
  }
  storeBox(box, e, geo::tol(1));
  return 0;
}

I4 canenc(cV curve, cV support, V box) {
  if (!curve || !support || !box) return 1;
  const I4 owner = ownerType(curve);
  const bool edge = owner == kUvCurve || (owner != kConic && curveOfKind(curve, ArcKind::Uv));
  if (!edge) {
    const auto e = geo::conicExtent(curve, support);
    if (!e) return 1;
    // The conic's extremes are computed rather than sampled, so no margin is added.
    storeBox(box, *e, 0.0);
    return 0;
  }
  const geo::Support s{support, geo::supportType(support, 0)};
  geo::Extent e = geo::emptyExtent();
  geo::ArcRefs arcs;
  geo::arcList(curve, arcs);
  for (const auto& a : arcs) {
    // At least 64 steps are taken even where the arc's hint asks for fewer. The whole of each arc
    // is covered, as no limits are given; the extent between samples is not known, and the box
    // gets the margin tol(1).
    const I4 n = std::max<I4>(64, rec::load<rec::ArcHeader>(a.arc).samples);
    for (I4 k = 0; k <= n; ++k) {
      const auto p = geo::uvImage(s, a.arc, R8(k) / R8(n), 0);
      if (!p) return 1;
      geo::widen(e, *p);
    }
  }
  storeBox(box, e, geo::tol(1));
  return 0;
}

I4 tstla2(cI supportType, cV support, cV curve, cV limits, I fault, I arc, I ier) {
  return checkLimits(supportType, support, curve, limits, geo::tol(1), geo::tol(2), fault, arc, ier);
}

I4 tstla21(cI supportType, cV support, cV curve, cV limits, cR tol, cR tol2, I fault, I arc, I ier) {
  // Here tol bounds the gaps and tol2 the arc length, in place of the general tolerances.
  return checkLimits(supportType, support, curve, limits, tol, tol2, fault, arc, ier);
}

I4 elico1(cV curve, V /*scratch*/, cV limits, cV support, cI mode, cR tol1, cR tol2, V curveOut, I lengthOut,
          V limitsOut, I ier) {
  ier = 0;
  const I4 m = mode;
  if (m < 1 || m > 3) {
    ier = kIerKind;
    return 3;
  }
  geo::ArcRefs arcs;
  if (!curve || !limits || !curveOut || (m != 1 && !support) || !geo::arcList(curve, arcs)) {
    ier = kIerHeader;
    return 3;
  }
  const ArcKind kind = m == 1 ? ArcKind::Space : ArcKind::Uv;
  for (const auto& a : arcs) {
    const auto c = rec::load<rec::UvArc>(a.arc);
    if (geo::arcKind(a.arc) != kind || (m == 3 && rec::patchWord(support, c.iu, c.iv) == 0)) {
      ier = kIerHeader;
      return 3;
    }
  }
  const auto l = rec::load<rec::EdgeLimits>(limits);
  const I4 count = I4(arcs.size());
  geo::StretchArcs used;
  if (!geo::stretchArcs(l, count, used)) {
    ier = kIerHeader;
    return 3;
  }
  const Imager im{m, {support, m == 2 ? geo::kPlane : geo::kLimitedSurface}};
  // The shortest piece under tol1; an arc the stretch uses twice stays.
  const bool twice = I4(used.size()) == count + 1;
  // The value used.size() stands for no sliver found.
  std::size_t sliver = used.size();
  R8 shortest = tol1;
  for (std::size_t k = 0; k < used.size(); ++k) {
    // Taking out the arc that both opens and ends such a stretch would remove two pieces at once,
    // so neither is a candidate.
    if (twice && (k == 0 || k + 1 == used.size())) continue;
    const auto& u = used[k];
    const R8 length = im.lengthUpTo(arcs[u.index].arc, u.t0, u.t1, tol1);
    // Starting from tol1 and comparing strictly, the search finds at most one piece per call, and
    // the first among equals.
    if (length < shortest) {
      shortest = length;
      sliver = k;
    }
  }
  // A stretch of one piece is never emptied. On this return nothing has been written to the
  // outputs.
  if (used.size() < 2 || sliver == used.size()) return 2;
  const std::size_t removed = used[sliver].index;
  // Unlike elicou, the arcs outside the stretch are kept too, so the limits written at the end
  // still select the stretch among them.
  std::vector<ArcCopy> copies;
  for (std::size_t i = 0; i < arcs.size(); ++i)
    if (i != removed) copies.push_back(copyOf(arcs[i], 0.0, 1.0));
  auto renumbered = [&](std::size_t i) { return i < removed ? i : i - 1; };
  // Both indices are taken in the old numbering. They matter only for a sliver between two pieces,
  // since at either end of the stretch there is no gap to close.
  const std::size_t before = sliver > 0 ? used[sliver - 1].index : 0, after = used[std::min(sliver + 1, used.size() - 1)].index;
  if (sliver > 0 && sliver + 1 < used.size())
    closeGap(im, copies[renumbered(before)], copies[renumbered(after)], tol2);
  const std::size_t first = sliver == 0 ? used[1].index : used[0].index;
  const I4 firstArc = I4(renumbered(first)) + 1;
  // One piece fewer, counted on from the first. With 5 arcs and the stretch 4 to 7, removing arc 1
  // leaves 4 arcs and the stretch 3 to 5, where 5 is arc 1 again.
  const I4 lastArc = firstArc + I4(used.size()) - 2;
  // When the first or last piece goes, the stretch now starts or ends at the full end of its
  // neighbour, and the old limit parameter no longer applies.
  const R8 t1 = sliver == 0 ? 0.0 : l.t1, t2 = sliver + 1 == used.size() ? 1.0 : l.t2;
  lengthOut = writeAssembled(curveOut, rec::load<rec::CurveHead>(curve), copies);
  if (limitsOut) rec::store(limitsOut, rec::EdgeLimits{I2(firstArc), I2(lastArc), 0, t1, t2});
  return 1;
}

}  // extern "C"
