// A plane against a limited surface with a canonical description (a sphere, cylinder, cone
// or torus): the section's branches (planca), each as its PlaneSectionRecord, its curve on
// the plane and its curve in the surface's patch cells (plcaar, or the host's carrying
// routines when it gives none), cut by the boundaries of face operands (wplca2).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "intersect/section.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/types.h"

namespace {

using isg::psec::kCoarse;

constexpr I4 kCanonicalZone = 51;
constexpr I4 kConicWords = 9, kSpanWords = 3, kLeastConicTable = 36, kHeaderWords = 8;
constexpr I4 kCurveArea = 1000;       // words of a plane curve, at least
constexpr I4 kSurfaceCurve = 2000;    // words per surface-side curve, at first
constexpr I4 kShortestCurve = 5;      // plane curves of this many words or fewer are dropped
constexpr I4 kLeastSamples = 30, kSamplingCalls = 3;
constexpr I4 kEmpty = 6;              // planca: an empty section (with kind 1)
constexpr I4 kCircleKind = 1, kHyperbolaKind = 3;
constexpr I4 kUnreadable = 161;       // a plane curve longer than its area
constexpr I4 kCurveKind = 247, kDimension = 3;
constexpr R8 kLn2 = 0.6931471805599453;
constexpr I4 kDescribedWords = 14;    // zone-51 words vercan may correct
constexpr I4 kPlaneType = 4, kSurfaceType = 5, kBothSupports = 20, kCurveOf244 = 244;

// A caller's table of 8-byte words: base, handle, position (inside: the index of its first
// word), capacity.
struct Table {
  V base;
  I4& handle;
  I4& position;
  I4& capacity;
  std::byte* word(I8 k) const { return static_cast<std::byte*>(base) + (I8(position) + k - 2) * 8; }
  bool take(I4 words) {  // a table of exactly `words` (grown through its handle)
    I4 p = position, h = handle;
    if (altes(base, 3, words, p, h) != 0) return false;
    position = p;
    handle = h;
    capacity = words;
    return true;
  }
  bool atLeast(I4 words) { return (handle != 0 && capacity >= words) || take(words); }
};

// An own table of 32-bit entries over data.
struct Integers {
  isg::WorkTable t;
  bool take(I4 n) {
    if (altes(blk::data().base, 2, std::max(n, 1), t.start, t.handle) != 0) return false;
    t.capacity = std::max(n, 1);
    return true;
  }
  I4& operator()(I4 k) const { return blk::tableItem<I4>(blk::data().base, t.start, k); }
};

// An operand's type as this routine reads it: 232 by its subtype, 244 as the support it
// stands for.
I4 typeOf(I4 element, I4 asSupport) {
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type == elemtype::kIndirection) type = subtype;
  if (type == kCurveOf244) type = asSupport;
  return type;
}

struct Operand {
  I4 element = 0, type = 0, support = 0, edges = 0;
};
// The support of an operand (itself when of the support type, a face's otherwise).
bool read(I4 element, I4 supportType, Operand& o) {
  o.element = element;
  o.type = typeOf(element, supportType);
  if (o.type == supportType) {
    o.support = element;
    return true;
  }
  I4 length = 0, record = 0, support = 0, kind = 0, status = 0;
  if (adrfac(element, length, record, o.edges, support, kind) != 1) return false;
  recfon(element, o.support, status);
  return true;
}

// The two lists of a face's edges for zfocil: each edge's curve and limits addresses.
enum class Edges { Ok, Refused, Unreadable };
Edges edgeLists(const Operand& face, Integers& list, I4& edges) {
  if (!list.take(2 * std::max(face.edges, 1))) return Edges::Refused;
  I4 cursor = 0, flag = 0, part = 0, k = 0;
  while (k < face.edges && lecpsu(face.element, cursor, cursor, flag, part) == 0) {
    if (elemtype::resolvedType(part) != elemtype::kEdge) continue;
    I4 length = 0, curve = 0, limits = 0, spare = 0, support = 0, kind = 0;
    if (adrare(part, length, curve, limits, spare, support, kind) != 1) return Edges::Unreadable;
    ++k;
    list(k) = curve;
    list(face.edges + k) = limits;
  }
  edges = k;
  return Edges::Ok;
}

}  // namespace

extern "C" {

void wxplca(cI first, cI second, I count, I kind, I sectionPlane, V base1, I h1, I pos1, I cap1, V base2, I h2,
            I pos2, I span2, I cap2, V base3, I h3, I pos3, I span3, I cap3, I ier) {
  // Positions are offsets outside, indices of the first word inside.
  ++pos1, ++pos2, ++span2, ++pos3, ++span3;
  Table conics{base1, h1, pos1, cap1}, planeCurves{base2, h2, pos2, cap2}, surfaceCurves{base3, h3, pos3, cap3};
  isg::WorkTable canonicalCopy, curveArea;
  isg::WorkTable work(base1), planeSpans(base2), surfaceSpans(base3);
  Integers planeLengths, surfaceLengths, edges1, edges2;
  I4 workPosition = 0;  // the surface-side curve's table: an offset, as plcaar and wpcrsr keep it
  // Every exit: the own tables go with their scopes; a call without curves hands back no
  // tables; the positions become offsets again.
  struct Exit {
    I& count;
    I& kind;
    I& ier;
    Table& plane;
    Table& surface;
    I4* positions[5];
    ~Exit() {
      if (count == 0) {
        if (ier == kEmpty && kind == kCircleKind) ier = 0;
        if (plane.handle != 0) detes(plane.handle);
        if (surface.handle != 0) detes(surface.handle);
      }
      for (I4* p : positions) --*p;
    }
  } onExit{count, kind, ier, planeCurves, surfaceCurves, {&pos1, &pos2, &span2, &pos3, &span3}};
  auto refused = [&] {
    count = 0;
    ier = ier::kAllocationRefused;
  };
  // The operands and their supports; an operand that is not readable: nothing found.
  Operand plane, surface;
  if (!read(first, kPlaneType, plane) || !read(second, kSurfaceType, surface)) {
    count = 0;
    ier = ier::kMissingOrWrongType;
    return;
  }
  I4 surfaceNumber = 0, code = 0, words = 0, planeIndex = 0, patchIndex = 0, nu = 0, nv = 0, z51 = 0, z51Words = 0;
  giurec(surface.support, surfaceNumber, code);
  if (adrpln(plane.support, words, planeIndex) != 1 || adrsur(surface.support, words, patchIndex, nu, nv) != 1 ||
      adres1(surface.support, kCanonicalZone, z51, z51Words) != 0) {
    count = 0;
    ier = ier::kMissingOrWrongType;
    return;
  }
  const std::byte* planeRecord = blk::zoneStart(planeIndex);
  const std::byte* patchRecord = blk::zoneStart(patchIndex);
  std::byte* zone51 = blk::zoneStart(z51);
  const I4 canonicalKind = rec::load<rec::CanonicalSurfaceRecord>(zone51).kind;
  if (canonicalKind != rec::CanonicalSurfaceRecord::kRevolution) {
    if (!canonicalCopy.reserve(z51Words)) return refused();
    std::memcpy(canonicalCopy.words(), zone51, std::size_t(z51Words) * 8);
    vercan(patchRecord, canonicalCopy.words(), ier);
    if (ier != 0) {
      I4 status = 0;
      supdes(surface.support, kCanonicalZone, 0, status);
      count = 0;
      ier = 0;
      return;
    }
    if ((canonicalKind == rec::CanonicalSurfaceRecord::kCylinder ||
         canonicalKind == rec::CanonicalSurfaceRecord::kCone) &&
        std::memcmp(canonicalCopy.words(), zone51, std::size_t(std::min(z51Words, kDescribedWords)) * 8) != 0)
      if (modat8(surface.support, kCanonicalZone, 1, kDescribedWords, canonicalCopy.words()) != 0) return refused();
    canonicalCopy.release();
    if (adres1(surface.support, kCanonicalZone, z51, z51Words) != 0) {
      count = 0;
      ier = ier::kMissingOrWrongType;
      return;
    }
    zone51 = blk::zoneStart(z51);
  }
  if ((h1 == 0 || cap1 < kLeastConicTable)) {
    if (!conics.take(kLeastConicTable)) return refused();
    std::memset(conics.word(1), 0, kLeastConicTable * 8);
  }
  R8 frame[12] = {};
  planca(planeRecord, zone51, conics.word(1), frame, kind, count, ier);
  if (count <= 0) {
    count = 0;
    return;
  }
  auto record = [&](I4 i) { return reinterpret_cast<R8*>(conics.word(I8(kConicWords) * (i - 1) + 1)); };
  // The frame of the section's conics: the section plane's own record once cancal has
  // written the conics in its parameters (the plane record for straight sections).
  R8 m[9];
  std::memcpy(m, planeRecord, sizeof m);
  R8 sectionRecord[9] = {};
  if (kind != isg::psec::kStraight) {
    for (I4 i = 1; i <= count; ++i) {
      std::uint64_t header[kHeaderWords] = {};
      rec::setI32(header, 0, kind);
      std::memcpy(header + 1, record(i), 7 * 8);
      if (cancal(header, frame, sectionPlane, record(i), ier) != 0) {
        count = 0;  // no curve is handed back after a failure
        return;
      }
    }
    I4 length = 0, index = 0;
    if (adrpln(sectionPlane, length, index) != 1) {
      count = 0;
      ier = ier::kMissingOrWrongType;
      return;
    }
    std::memcpy(sectionRecord, blk::zoneStart(index), sizeof sectionRecord);
    std::memcpy(m, sectionRecord, sizeof m);
  }
  // The curve area: the plane curve of the branch in its first S words, the kept records
  // after them.  A hyperbola branch takes room by its parameter range.
  I4 s = kCurveArea;
  if (kind == kHyperbolaKind)
    for (I4 i = 1; i <= count; ++i) {
      const R8 range = (record(i)[6] - record(i)[5]) / kLn2 * 63;
      if (range > s && range < 1e8) s = I4(range);
    }
  const I4 n = count;
  if (!curveArea.reserve(s + kConicWords * n)) return refused();
  if (!planeCurves.atLeast(s * n) || !surfaceCurves.atLeast(kSurfaceCurve * n) ||
      !planeSpans.reserve(kSpanWords * n) || !surfaceSpans.reserve(kSpanWords * n) || !planeLengths.take(n) ||
      !surfaceLengths.take(n))
    return refused();
  std::byte* area = curveArea.words();
  R8 companion[4] = {};
  I4 kept = 0;
  I8 planeOffset = 0, surfaceOffset = 0;
  const R8 t1 = blk::TOL(1), t4 = blk::TOL(4);
  for (I4 i = 1; i <= n; ++i) {
    R8* r = record(i);
    // a. The plane curve of the branch.
    I4 length = 0;
    if (kind == isg::psec::kStraight) {
      lncr1(r + 3, r, length, area, companion);
    } else {
      cancrt(r, sectionRecord, area, companion, length);
      if (length > kShortestCurve) cadico(kDimension, area);
    }
    if (length > s) {
      ier = kUnreadable;  // the host's curve does not fit its area
      count = 0;
      return;
    }
    if (length <= kShortestCurve) continue;
    I4 used = 0;
    R8 span[3] = {};
    bool made = false;
    // b. A branch shorter than TOL(1) whose ends fall into one cell: one straight arc there.
    if (kind != isg::psec::kStraight) {
      R8 p0[3], pm[3], p1[3];
      const R8 a = r[5], b = r[6];
      I4 cells0[2] = {}, cells1[2] = {};
      R8 f0[2] = {}, f1[2] = {}, d0 = 0, d1 = 0, value = 0;
      I4 designation[4] = {};
      giupla(surface.support, designation[0]);
      bool shortcut = canpt(r, sectionRecord, a, p0) == 0 && canpt(r, sectionRecord, 0.5 * (a + b), pm) == 0 &&
                      canpt(r, sectionRecord, b, p1) == 0 &&
                      std::sqrt(cadis(p0, pm)) + std::sqrt(cadis(pm, p1)) < t1;
      if (shortcut) {
        const R8 pair[2] = {r[0], r[3]};
        shortcut = ynuklo(pair, 1, a, value, ier) == 0 && value < t1;
      }
      if (shortcut)
        shortcut = wsddow(p0, designation[0], d0, cells0, f0, ier) == 0 && wsddow(p1, designation[0], d1, cells1, f1, ier) == 0 &&
                   d0 < t1 && d1 < t1 && cells0[0] == cells1[0] && cells0[1] == cells1[1];
      if (shortcut) {
        R8 q0[3], q1[3];
        shortcut = ypreva(designation[0], cells0, 1, f0, 1, q0, ier) == 0 &&
                   ypreva(designation[0], cells1, 1, f1, 1, q1, ier) == 0 && cadis(q0, q1) > t4;
      }
      ier = 0;
      if (shortcut) {
        work.release();
        if (!work.reserve(7)) return refused();
        workPosition = work.start - 1;
        std::byte* w = work.word(1);
        rec::store(w, rec::CurveHead{1, rec::CurveHead::kFormat, 0, 0});
        rec::store(w, rec::UvArc{{6, 2, 2, 0}, I2(cells0[0]), I2(cells0[1]), 0}, 2);
        const R8 coefficients[4] = {f0[0], f1[0] - f0[0], f0[1], f1[1] - f0[1]};
        std::memcpy(rec::word(w, 4), coefficients, sizeof coefficients);
        used = 7;
        rec::store(span, rec::EdgeLimits{1, 1, 0, 0.0, 1.0});
        made = true;
      }
    }
    if (!made) {
      // c, d. The surface-side curve by sampling, with more samples when too coarse.
      I4 samples = 0;
      const I4 arcs = rec::load<rec::CurveHead>(area).arcs;
      for (I4 a = 1; a <= arcs; ++a) {
        I4 at = 0;
        if (adrarc(area, a, at) == 0) samples += rec::load<rec::ArcHeader>(area, at).samples;
      }
      samples = std::max(kLeastSamples, samples);
      for (I4 call = 1; call <= kSamplingCalls; ++call, samples *= 2) {
        plcaar(kind, r, m, zone51, patchRecord, samples, base1, work.handle, workPosition, work.capacity, used, span,
               ier);
        if (ier != kCoarse) break;
      }
      if (ier == ier::kAllocationRefused) return refused();
      made = ier == 0;
      // e. The host's carrying routines.
      if (!made) {
        ier = 0;
        I4 status = 0;
        if (canonicalKind == rec::CanonicalSurfaceRecord::kSphere && nu * nv == 2)
          wpcrs2(area, companion, patchRecord, surfaceNumber, 1, 0.5, base1, work.handle, workPosition, work.capacity,
                 used, span, status);
        else
          wpcrsr(area, companion, patchRecord, surfaceNumber, base1, work.handle, workPosition, work.capacity, used,
                 span, status);
        if (status == ier::kAllocationRefused) return refused();
        if (status != 1) {
          rec::UvBox box{1, I2(nu), 1, I2(nv), 0.0, 1.0, 0.0, 1.0};
          I4 arcSlots[2] = {};
          R8 parameterSlots[2] = {}, start[3] = {};
          wpcrs4(area, companion, patchRecord, &box, arcSlots, parameterSlots, start, base1, work.handle,
                 workPosition, work.capacity, used, span, status);
          if (status == ier::kAllocationRefused) return refused();
        }
        made = status == 1;
      }
    }
    if (!made) continue;
    // f. Store the branch.
    if (surfaceCurves.handle == 0 || surfaceOffset + used > surfaceCurves.capacity)
      if (!surfaceCurves.take(I4(2 * (surfaceCurves.capacity + used)))) return refused();
    if (planeOffset + length > planeCurves.capacity &&
        !planeCurves.take(I4(2 * (planeCurves.capacity + length))))
      return refused();
    I4 planeLength = 0;
    R8 planeSpan[3] = {};
    if (mnpare(kCurveKind, area, companion, planeRecord, planeLength, planeCurves.word(planeOffset + 1), planeSpan) !=
        0) {
      // No curve on the plane: nothing is handed back, the caller takes its general method.
      count = 0;
      ier = 0;
      return;
    }
    ++kept;
    planeLengths(kept) = planeLength;
    std::memcpy(planeSpans.word(kSpanWords * (kept - 1) + 1), planeSpan, sizeof planeSpan);
    std::memcpy(surfaceCurves.word(surfaceOffset + 1), static_cast<std::byte*>(base1) + I8(workPosition) * 8,
                std::size_t(used) * 8);
    surfaceLengths(kept) = used;
    std::memcpy(surfaceSpans.word(kSpanWords * (kept - 1) + 1), span, sizeof span);
    planeOffset += planeLength;
    surfaceOffset += used;
    std::memcpy(rec::word(area, s + kConicWords * (kept - 1) + 1), r, kConicWords * 8);
  }
  work.release();
  if (kept == 0) {
    count = 0;
    ier = 0;
    return;
  }
  if (kept < count)
    for (I4 i = 1; i <= kept; ++i) std::memcpy(record(i), rec::word(area, s + kConicWords * (i - 1) + 1), kConicWords * 8);
  count = kept;
  curveArea.release();
  // Face operands: their edges, then the cut by their boundaries.
  if (plane.type * surface.type != kBothSupports) {
    I4 e1 = 0, e2 = 0;
    const Edges second2 = surface.type != kSurfaceType ? edgeLists(surface, edges2, e2) : Edges::Ok;
    const Edges first1 = second2 == Edges::Ok && plane.type != kPlaneType ? edgeLists(plane, edges1, e1) : second2;
    if (first1 == Edges::Refused) return refused();
    if (first1 == Edges::Unreadable) {
      // An edge that cannot be read: nothing is handed back, the caller takes its general method.
      count = 0;
      ier = 0;
      return;
    }
    const I4* a1 = e1 > 0 ? &edges1(1) : nullptr;
    const I4* b1 = e1 > 0 ? &edges1(plane.edges + 1) : nullptr;
    const I4* a2 = e2 > 0 ? &edges2(1) : nullptr;
    const I4* b2 = e2 > 0 ? &edges2(surface.edges + 1) : nullptr;
    wplca2(count, kind, planeIndex, patchIndex, sectionRecord, e1, a1, b1, e2, a2, b2, base1, h1, pos1, cap1, base2,
           h2, pos2, cap2, planeSpans.handle, planeSpans.start, planeSpans.capacity, blk::data().base,
           planeLengths.t.handle, planeLengths.t.start, planeLengths.t.capacity, base3, h3, pos3, cap3,
           surfaceSpans.handle, surfaceSpans.start, surfaceSpans.capacity, blk::data().base,
           surfaceLengths.t.handle, surfaceLengths.t.start, surfaceLengths.t.capacity, ier);
    if (ier != 0) count = 0;
    if (ier != 0 || count == 0) return;
  }
  // The spans behind the curves.
  const I4 c2 = cap2;
  if (!planeCurves.take(c2 + kSpanWords * count)) return refused();
  std::memcpy(planeCurves.word(c2 + 1), planeSpans.word(1), std::size_t(kSpanWords) * std::size_t(count) * 8);
  span2 = pos2 + c2;
  const I4 c3 = cap3;
  if (!surfaceCurves.take(c3 + kSpanWords * count)) return refused();
  std::memcpy(surfaceCurves.word(c3 + 1), surfaceSpans.word(1), std::size_t(kSpanWords) * std::size_t(count) * 8);
  span3 = pos3 + c3;
}

}  // extern "C"
