// The curves of contours made to run their given way (consen): every curve of sense -1
// reversed in place with every edge on its geometry.  The senses are the caller's, or those
// of a temporary planar face on the contours (a plane given): the first contour counter-
// clockwise, the others clockwise in the face's parameters.

#include <cstring>
#include <numbers>
#include <vector>

#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Reverses curves in two stages. The first loads a work table with every curve's pointer and
// sense, the senses being copied from `signs` or worked out on a temporary face that is erased
// before the second stage begins. The second takes each entry whose sense is exactly -1, turns the
// edges attached to the curve's first component, then the component itself by a method that
// depends on its type. Exits go through finish, which releases the tables; the changes are made in
// place, so curves reversed before a failure stay reversed.
constexpr I4 kLine = 246, kGeneralCurve = 247, kCanonicalCurve = 248;
constexpr I4 kSharedPlaneCode = 24;
constexpr R8 kTwoPi = 2 * std::numbers::pi;
constexpr std::int8_t kNo = 0;

// Kind of a canonical curve by its first word: 1 a circle (0), 2 an ellipse (strictly
// between 0 and 1), 0 any other conic.
I4 conicKind(R8 e) {
  if (e == 0.0) return 1;
  if (e > 0.0 && e < 1.0) return 2;
  return 0;
}

}  // namespace

extern "C" {

// `curves` lists the contours one after another, counts[g] entries for contour g. `signs` is read
// only when `plane` is 0.
void consen(cI groups, const I4* counts, const I4* curves, const I4* signs, cI plane, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "CONSEN;"};
  I4 n = 0;
  for (I4 g = 0; g < groups; ++g) n += counts[g];
  I4 tablePosition = 0, tableHandle = 0, scratchPosition = 0, scratchHandle = 0, scratchWords = 0;
  // Step 0 is success and merely releases the tables; any other step is also reported with its
  // code.
  const auto finish = [&](I4 s, I4 code) {
    if (scratchHandle != 0) detes(scratchHandle);
    if (tableHandle != 0) detes(tableHandle);
    if (s != 0) fail(s, code);
  };
  // Curve pointers in words 1..n of the table, their senses in words n+1..2n.
  if (altes(blk::data().base, 2, 2 * (n > 0 ? n : 1), tablePosition, tableHandle) != 0)
    return finish(1, ier::kAllocationRefused);
  // The address is worked out from the base at each use, so none is held across a call that may
  // allocate. With n = 3, pointers are at k = 0 to 2 and senses at k = 3 to 5.
  const auto word = [&](I4 k) { return reinterpret_cast<I4*>(blk::data().base) + (tablePosition - 1) + k; };
  // All curves are checked before any is changed, so a wrong type anywhere in the list leaves
  // every curve as it was.
  for (I4 i = 0; i < n; ++i) {
    I4 pointer = 0, e = 0;
    if (giucnz(curves[i], pointer, e) != 0 || e != 0) return finish(2, ier::kMissingOrWrongType);
    const I4 type = elemtype::resolvedType(pointer);
    if (type != 2 && type != 3) return finish(3, ier::kMissingOrWrongType);
    *word(i) = pointer;
  }
  if (plane != 0) {
    // The senses of a temporary planar face on the contours: its first loop wants a
    // positive area, the others a negative one.  The face and the edges made for it are
    // erased on every path; nothing else is.
    I4 flagPosition = 0, flagHandle = 0;
    if (altes(blk::data().base, 0, groups > 0 ? groups : 1, flagPosition, flagHandle) != 0)
      return finish(4, ier::kAllocationRefused);
    I4 planePointer = 0, e = 0, face = 0;
    const auto eraseFace = [&] {
      if (face == 0) return true;
      std::vector<I4> edges;
      // The edges are collected first because the walk goes through the face, which is erased
      // next.
      for (I4 c = 0, next = 0, flag = 0, part = 0; lecpas(face, c, next, flag, part) == 0; c = next)
        edges.push_back(part);
      I4 code = 0;
      const bool erased = mbueff(face, code) == 0;
      for (const I4 edge : edges) {
        // Each edge is unlinked from its geometry's edge ring before it is erased, since the
        // reversal below walks those rings.
        supchn(elemtype::kLinkEdges, edge);
        mbueff(edge, code);
      }
      // Clearing it makes a second call harmless, so `done` can call eraseFace whatever stage was
      // reached.
      face = 0;
      return erased;
    };
    const auto done = [&](I4 s, I4 code) {
      eraseFace();
      detes(flagHandle);
      finish(s, code);
    };
    if (giucnz(plane, planePointer, e) != 0) return done(5, ier::kMissingOrWrongType);
    std::vector<I4> pointers(static_cast<std::size_t>(n));
    // prfpln receives its own copy of the pointers rather than an address inside the work table.
    for (I4 i = 0; i < n; ++i) pointers[std::size_t(i)] = *word(i);
    if (prfpln(pointers.data(), counts, n, groups, planePointer, face, ier) != 0) {
      const I4 code = ier;
      return done(6, code);
    }
    sensfa(face, word(n), ier);
    if (ier != 0) {
      const I4 code = ier;
      return done(30, code);
    }
    const auto flags = [&] { return reinterpret_cast<std::int8_t*>(blk::data().base) + (flagPosition - 1); };
    pptfax(face, flags(), ier);
    if (ier != 0) {
      const I4 code = ier;
      return done(7, code);
    }
    if (!eraseFace()) {
      detes(flagHandle);
      return finish(8, 23);
    }
    for (I4 g = 0, i = 0; g < groups; ++g) {
      const bool positive = flags()[g] != 0;
      // With counts 4 and 3 and both flags set, the first contour is left alone and the senses of
      // curves 5 to 7 change sign; those that were 1 become -1 and are reversed below.
      for (I4 k = 0; k < counts[g]; ++k, ++i)
        if (g == 0 ? !positive : positive) *word(n + i) = -*word(n + i);
    }
    detes(flagHandle);
  } else {
    for (I4 i = 0; i < n; ++i) *word(n + i) = signs[i];
  }

  // Grows the scratch to the words of a zone 2 longer than any met before.
  const auto grow = [&](I4 words) {
    if (words <= scratchWords) return true;
    if (altes(blk::data().base, 3, words, scratchPosition, scratchHandle) != 0) return false;
    scratchWords = words;
    return true;
  };
  rec::EdgeLimits ends{};
  for (I4 i = 0; i < n; ++i) {
    // A sense other than -1, zero included, leaves the curve untouched.
    if (*word(n + i) != -1) continue;
    I4 pointer = 0, e = 0;
    if (giucnz(curves[i], pointer, e) != 0 || e != 0) return finish(10, ier::kMissingOrWrongType);
    I4 g = 0;
    lecchn(elemtype::kLinkComponents, pointer, 0, g);
    const I4 type = g != 0 ? elemtype::resolvedType(g) : 0;

    // Every edge on the geometry's ring.
    for (I4 cursor = 0, edge = 0; g != 0 && lecchn(elemtype::kLinkEdges, g, cursor, edge) == 0 && edge != 0;
         cursor = edge) {
      if (elemtype::resolvedType(edge) != elemtype::kEdge) continue;
      I4 zone3 = 0, length3 = 0, zone2 = 0, length2 = 0, address = 0;
      if (adres1(edge, 3, zone3, length3) != 0) return finish(31, ier::kAddressNotFound);
      if (adres1(edge, 2, zone2, length2) != 0) return finish(32, ier::kAddressNotFound);
      if (!grow(length2)) return finish(33, ier::kAllocationRefused);
      // The reversed record is built in the scratch and written back afterwards, because the
      // edge's own zone is the source being read.
      if (parva(blk::zoneStart(zone2), blk::zoneStart(zone3), blk::dataWord(scratchPosition), &ends, ier) != 0)
        return finish(34, ier);
      if (moddes(edge, 2, length2, blk::dataWord(scratchPosition), kNo, address, ier) != 0) return finish(35, ier);
      if (moddes(edge, 3, rec::EdgeLimits::kWords, &ends, kNo, address, ier) != 0) return finish(36, ier);
      // 26 is the length of the text and must change with it.
      bftigra(edge, "RI143267 ARETE INVERSEE:OK", 26);
    }

    if (type == kGeneralCurve) {
      I4 zone3 = 0, length3 = 0, zone2 = 0, length2 = 0, address = 0;
      if (adres1(g, 3, zone3, length3) != 0) return finish(11, ier::kAddressNotFound);
      if (adres1(g, 2, zone2, length2) != 0) return finish(12, ier::kAddressNotFound);
      if (!grow(length2)) return finish(13, ier::kAllocationRefused);
      if (parvo(blk::zoneStart(zone2), blk::zoneStart(zone3), blk::dataWord(scratchPosition), &ends, ier) != 0)
        return finish(14, ier);
      if (moddes(g, 2, length2, blk::dataWord(scratchPosition), kNo, address, ier) != 0) return finish(15, ier);
      if (moddes(g, 3, rec::CurveLimits::kWords, &ends, kNo, address, ier) != 0) return finish(16, ier);
      if (supdes(g, 45, kNo, ier) != 0) return finish(17, ier);
      if (crvdes(g, blk::dataWord(scratchPosition), &ends, ier) != 0) return finish(18, ier);
    } else if (type == kCanonicalCurve) {
      I4 support = 0, supportType = 0, planeZone = 0, planeLength = 0;
      recfon(g, support, supportType);
      if (support == 0 || adres1(support, 2, planeZone, planeLength) != 0) return finish(19, ier::kAddressNotFound);
      // The support with its V axis turned round (the normal with it).
      auto flipped = rec::load<rec::PlaneRecord>(blk::zoneStart(planeZone));
      flipped.vx = -flipped.vx;
      flipped.vy = -flipped.vy;
      flipped.vz = -flipped.vz;
      // The support is not altered, as other elements may lie on it: an equal plane already
      // present is used, otherwise one is defined.
      I4 newPlane = iadpeq(reinterpret_cast<const R8*>(&flipped));
      if (newPlane == 0 && defpl(kNo, kSharedPlaneCode, reinterpret_cast<const R8*>(&flipped), newPlane, ier) != 0)
        return finish(20, ier);
      I4 zone2 = 0, length2 = 0, address = 0;
      if (adres1(g, 2, zone2, length2) != 0 || length2 < rec::CanonicalCurveRecord::kWords)
        return finish(21, ier::kAddressNotFound);
      // The whole zone is copied, so words beyond the fixed record survive the rewrite.
      std::vector<R8> copy(static_cast<std::size_t>(length2));
      std::memcpy(copy.data(), blk::zoneStart(zone2), copy.size() * 8);
      auto c = rec::load<rec::CanonicalCurveRecord>(copy.data());
      const I4 kind = conicKind(c.e);
      // In the turned frame V coordinates and angles change sign, so the centre's V and the axis
      // angle are adjusted to keep the curve in place; a circle needs no axis angle.
      c.cy = -c.cy;
      if (kind != 1) c.phi = kTwoPi - c.phi;
      // The range is negated and its ends exchanged. For a circle or ellipse it is then brought
      // back to a start between 0 and two pi: 0.5 to 2 becomes -2 to -0.5, then 10.566 to 12.066,
      // and finally 4.283 to 5.783. Other conics are not periodic and keep the negated range.
      R8 t1 = -c.t2, t2 = -c.t1;
      if (kind == 1 || kind == 2) {
        t1 += 2 * kTwoPi;
        t2 += 2 * kTwoPi;
        if (t1 >= kTwoPi) t1 -= kTwoPi, t2 -= kTwoPi;
      }
      c.t1 = t1;
      c.t2 = t2;
      std::memcpy(copy.data(), &c, sizeof c);
      // A longer form repeats the range in its words 7 and 8.
      if (copy.size() >= 9) copy[7] = t1, copy[8] = t2;
      if (moddes(g, 2, length2, copy.data(), kNo, address, ier) != 0) return finish(22, ier);
      I4 w1 = 0, w2 = 0;
      // The rewritten curve is valid only in the turned frame, so its support must be switched to
      // the new plane as well.
      if (modpa3(g, 1, newPlane, w1, w2, ier) != 0) return finish(23, ier);
    } else if (type == kLine) {
      I4 zone3 = 0, length3 = 0, zone2 = 0, length2 = 0, address = 0;
      if (adres1(g, 3, zone3, length3) != 0) return finish(24, ier::kAddressNotFound);
      if (adres1(g, 2, zone2, length2) != 0) return finish(25, ier::kAddressNotFound);
      I4 first = 0, last = 0;
      R8 s = 0.0, t = 0.0, p1[3] = {}, p2[3] = {};
      rec::LineParameters parameters{};
      rec::LineRecord line{};
      // The line is rebuilt from its end point to its start point, which turns the direction and
      // yields new limits to match; both zones must be rewritten together.
      if (mnpext(kLine, blk::zoneStart(zone2), blk::zoneStart(zone3), 0, nullptr, first, last, s, t, p1, p2) != 0 ||
          ptptln(p2, p1, reinterpret_cast<R8*>(&parameters), reinterpret_cast<R8*>(&line), ier) != 0)
        return finish(26, 23);
      if (moddes(g, 3, rec::LineParameters::kWords, &parameters, kNo, address, ier) != 0) return finish(27, ier);
      if (moddes(g, 2, rec::LineRecord::kWords, &line, kNo, address, ier) != 0) return finish(28, ier);
    }
  }
  finish(0, 0);
}

}  // extern "C"
