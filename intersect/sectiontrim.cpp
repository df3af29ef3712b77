// The section curves of a plane and a quadric or patch surface cut by the boundaries of
// face operands: each curve's plane-side and surface-side records restricted to their
// spans, the side on a face cut by its boundary (zfocil) into pieces that each become a
// section curve of their own (the other side's span following by marto), then every record
// restricted and packed, and each PlaneSectionRecord's range (a segment's whole geometry)
// recomputed from its piece's ends.

#include <algorithm>
#include <cstring>
#include <vector>

#include "classify/classify.h"
#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "intersect/section.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

using isg::psec::kTwoPi;

constexpr I4 kConicWords = 9;
constexpr I4 kSpanWords = 3;
constexpr I4 kPlaneKind = 4, kSurfaceKind = 5;
constexpr I4 kUnreadable = 161;  // a record the restriction refuses
constexpr I4 kNoMatch = 23;      // marto finds no span on the other side

// A table of the caller: base, handle, position (index of its first item), capacity,
// items of 8 bytes (kind 3) or 4 (kind 2).
struct Ref {
  V base;
  I4& handle;
  I4& position;
  I4& capacity;
  I4 kind = 3;
  std::byte* item(I8 k) const {
    return static_cast<std::byte*>(base) + (I8(position) + k - 2) * (kind == 3 ? 8 : 4);
  }
  I4& integer(I4 k) const { return *reinterpret_cast<I4*>(item(k)); }
  bool grow(I4 by) {
    I4 p = position, h = handle;
    if (altes(base, kind, capacity + by, p, h) != 0) return false;
    position = p;
    handle = h;
    capacity += by;
    return true;
  }
};

// One side of the section: its curves, spans and lengths, its support record and flags.
struct Side {
  Ref curves, spans, lengths;
  const std::byte* record;
  I4 flag;  // 1 plane, 0 surface (marto)
  I4 kind;  // 4 plane, 5 surface (zfocil, iferm)

  std::byte* curve(I4 i) const {  // curve i, walked by the lengths
    I8 at = 1;
    for (I4 k = 1; k < i; ++k) at += lengths.integer(k);
    return curves.item(at);
  }
  std::byte* span(I4 i) const { return spans.item(I8(kSpanWords) * (i - 1) + 1); }
  I8 total(I4 count) const {
    I8 s = 0;
    for (I4 k = 1; k <= count; ++k) s += lengths.integer(k);
    return s;
  }
};

// Words a copy of the curve restricted to the span can take: its head and the arcs the
// span runs over (an arc twice when the span passes the closing point).
I4 roomOf(const void* curve, const void* span) {
  const I4 whole = std::max<I4>(rec::curveWords(curve), 1);
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  const auto l = rec::load<rec::EdgeLimits>(span);
  if (arcs < 1 || l.firstArc < 1 || l.lastArc < l.firstArc || l.lastArc > 2 * arcs) return 2 * whole;
  I4 words = 1;
  for (I4 a = l.firstArc; a <= l.lastArc; ++a) {
    const I4 w = rec::arcWord(curve, a);
    if (w == 0) return 2 * whole;
    words += rec::load<rec::ArcHeader>(curve, w).length;
  }
  return std::max(words, whole);
}

struct Trim {
  Trim(I4& n, I4& code, const Ref& table) : count(n), ier(code), conics(table) {}
  I4& count;
  I4& ier;
  Ref conics;
  isg::WorkTable conicCopy, scratch;
  I4 pieceHandle = 0, piecePosition = 0, pieceCapacity = 0;
  ~Trim() {
    if (pieceHandle != 0) detes(pieceHandle);
  }
  I4 refused() {
    ier = ier::kAllocationRefused;
    return 1;
  }
  bool copyConics() {
    if (!conicCopy.reserve(kConicWords * count)) return false;
    std::memcpy(conicCopy.words(), conics.item(1), std::size_t(kConicWords) * std::size_t(count) * 8);
    return true;
  }

  // The pieces of every section curve inside the face on the `cut` side.
  I4 pass(Side& cut, Side& other, I4 edges, const I4* edgesA, const I4* edgesB) {
    const I4 n = count;
    std::vector<I4> room[2], length[2];
    std::vector<I8> at[2];
    Side* sides[2] = {&cut, &other};
    I8 words = 0;
    for (I4 s = 0; s < 2; ++s)
      for (I4 i = 1; i <= n; ++i) {
        room[s].push_back(roomOf(sides[s]->curve(i), sides[s]->span(i)));
        at[s].push_back(words + 1);
        words += room[s].back();
      }
    if (words > 0x7fffffff || !scratch.reserve(I4(words))) return refused();
    for (I4 s = 0; s < 2; ++s)
      for (I4 i = 1; i <= n; ++i) {
        std::byte* copy = rec::word(scratch.words(), at[s][std::size_t(i - 1)]);
        if (resmaa(sides[s]->curve(i), sides[s]->span(i), copy) != 0) {
          ier = kUnreadable;
          return 1;
        }
        length[s].push_back(loncrb(copy));
      }
    I4 p = 0;
    I8 written[2] = {1, 1};
    for (I4 i = 1; i <= n; ++i) {
      const std::byte* cutCopy = rec::word(scratch.words(), at[0][std::size_t(i - 1)]);
      const std::byte* otherCopy = rec::word(scratch.words(), at[1][std::size_t(i - 1)]);
      I4 m = 0;
      zfocil(cut.record, cut.kind, blk::zoneStart(1), edges, edgesA, edgesB, cutCopy, m, blk::data().base,
             pieceHandle, piecePosition, pieceCapacity, ier);
      if (ier != 0) return 1;
      if (m <= 0) continue;
      const I4 lc = length[0][std::size_t(i - 1)], lo = length[1][std::size_t(i - 1)];
      if (!cut.curves.grow(lc * m) || !cut.spans.grow(kSpanWords * m) || !cut.lengths.grow(m) ||
          !conics.grow(kConicWords * m) || !other.curves.grow(lo * m) || !other.spans.grow(kSpanWords * m) ||
          !other.lengths.grow(m))
        return refused();
      for (I4 j = 1; j <= m; ++j) {
        const I4 k = p + j;
        const std::byte* piece = blk::dataWord(I8(piecePosition) + I8(kSpanWords) * (j - 1) + 1);
        std::memcpy(cut.span(k), piece, kSpanWords * 8);
        std::memcpy(conics.item(I8(kConicWords) * (k - 1) + 1), rec::word(conicCopy.words(), kConicWords * (i - 1) + 1),
                    kConicWords * 8);
        if (marto(cut.record, cut.flag, cutCopy, cut.span(k), other.record, other.flag, otherCopy, other.span(k)) !=
            0) {
          ier = kNoMatch;
          return 1;
        }
        std::memcpy(cut.curves.item(written[0]), cutCopy, std::size_t(lc) * 8);
        std::memcpy(other.curves.item(written[1]), otherCopy, std::size_t(lo) * 8);
        written[0] += lc;
        written[1] += lo;
        cut.lengths.integer(k) = lc;
        other.lengths.integer(k) = lo;
      }
      p += m;
    }
    count = p;
    return 0;
  }

  // Every record restricted to its span and the copies written back one after another.
  I4 pack(Side& a, Side& b) {
    Side* sides[2] = {&a, &b};
    for (Side* s : sides) {
      std::vector<I8> at;
      I8 words = 0;
      for (I4 i = 1; i <= count; ++i) {
        at.push_back(words + 1);
        words += roomOf(s->curve(i), s->span(i));
      }
      if (words > 0x7fffffff || !scratch.reserve(I4(words))) return refused();
      std::vector<I4> length;
      for (I4 i = 1; i <= count; ++i) {
        std::byte* copy = rec::word(scratch.words(), at[std::size_t(i - 1)]);
        if (resaa1(s->curve(i), s->span(i), copy, s->span(i)) != 0) {
          ier = kUnreadable;
          return 1;
        }
        length.push_back(loncrb(copy));
      }
      I8 packed = 0;
      for (const I4 l : length) packed += l;
      if (packed > s->curves.capacity && !s->curves.grow(I4(packed - s->curves.capacity))) return refused();
      I8 to = 1;
      for (I4 i = 1; i <= count; ++i) {
        const I4 l = length[std::size_t(i - 1)];
        std::memcpy(s->curves.item(to), rec::word(scratch.words(), at[std::size_t(i - 1)]), std::size_t(l) * 8);
        s->lengths.integer(i) = l;
        to += l;
      }
    }
    return 0;
  }
};

}  // namespace

extern "C" {

void wplca2(I count, cI kind, cI planeIndex, cI patchIndex, const R8* sectionPlane, cI e1, const I4* edges1a,
            const I4* edges1b, cI e2, const I4* edges2a, const I4* edges2b, V conicBase, I conicHandle,
            I conicPosition, I conicCapacity, V planeBase, I planeHandle, I planePosition, I planeCapacity,
            I planeSpanHandle, I planeSpanPosition, I planeSpanCapacity, V planeLengthBase, I planeLengthHandle,
            I planeLengthPosition, I planeLengthCapacity, V surfaceBase, I surfaceHandle, I surfacePosition,
            I surfaceCapacity, I surfaceSpanHandle, I surfaceSpanPosition, I surfaceSpanCapacity,
            V surfaceLengthBase, I surfaceLengthHandle, I surfaceLengthPosition, I surfaceLengthCapacity, I ier) {
  ier = 0;
  const R8 tol4 = blk::TOL(4);
  Trim t(count, ier, Ref{conicBase, conicHandle, conicPosition, conicCapacity});
  Side plane{Ref{planeBase, planeHandle, planePosition, planeCapacity},
             Ref{planeBase, planeSpanHandle, planeSpanPosition, planeSpanCapacity},
             Ref{planeLengthBase, planeLengthHandle, planeLengthPosition, planeLengthCapacity, 2},
             blk::zoneStart(planeIndex), 1, kPlaneKind};
  Side surface{Ref{surfaceBase, surfaceHandle, surfacePosition, surfaceCapacity},
               Ref{surfaceBase, surfaceSpanHandle, surfaceSpanPosition, surfaceSpanCapacity},
               Ref{surfaceLengthBase, surfaceLengthHandle, surfaceLengthPosition, surfaceLengthCapacity, 2},
               blk::zoneStart(patchIndex), 0, kSurfaceKind};
  if (!t.copyConics()) {
    ier = ier::kAllocationRefused;
    return;
  }
  if (e1 > 0) {
    if (t.pass(plane, surface, e1, edges1a, edges1b) != 0) return;
    if (count == 0) return;
  }
  if (e2 > 0) {
    if (!t.copyConics()) {
      ier = ier::kAllocationRefused;
      return;
    }
    if (t.pass(surface, plane, e2, edges2a, edges2b) != 0) return;
    if (count == 0) return;
  }
  if (t.pack(plane, surface) != 0) return;
  // Each record's range from its piece's ends on the surface.
  for (I4 i = 1; i <= count; ++i) {
    const std::byte* curve = surface.curve(i);
    const auto span = rec::load<rec::EdgeLimits>(surface.span(i));
    I4 w1 = 0, w2 = 0;
    R8 p1[3] = {}, p2[3] = {};
    adrarc(curve, span.firstArc, w1);
    adrarc(curve, span.lastArc, w2);
    appar(rec::word(curve, w1), surface.record, span.t1, p1, 0);
    appar(rec::word(curve, w2), surface.record, span.t2, p2, 0);
    const R8 d2 = cadis(p1, p2);
    R8* record = reinterpret_cast<R8*>(t.conics.item(I8(kConicWords) * (i - 1) + 1));
    if (kind == isg::psec::kStraight) {
      // The segment through the two ends (its straight tag kept).
      std::uint64_t tag = 0;
      std::memcpy(&tag, record + 2, 8);
      I4 code = 0;
      ptptln(p1, p2, record, record + 3, code);
      std::memcpy(record + 2, &tag, 8);
      continue;
    }
    const bool closedKind = kind == 1 || kind == 5;
    record[5] = closedKind ? 0.0 : -blk::TOL(3);
    record[6] = closedKind ? kTwoPi : blk::TOL(3);
    R8 a = record[5], b = record[6];
    limcop(p1, record, sectionPlane, 1, &a);
    limcop(p2, record, sectionPlane, 1, &b);
    if (closedKind) {
      if (a > b) b += kTwoPi;
      if (d2 < tol4) b = a + kTwoPi;
    }
    record[5] = a;
    record[6] = b;
  }
}

}  // extern "C"
