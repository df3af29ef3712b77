// A sweep's spine from its guide chain: the chain decomposed into copies running its way
// (ytdecc), joined one after another into one curve, optionally laid on a relimiting plane
// through its first end point, and refused at a tangent break (ytcrsp).

#include <cstring>

#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kContour = 12, kPlane = 4, kLine = 246, kCurveElement = 3;
constexpr I4 kBadLink = 90, kNoProjection = 26, kNotCut = 23;

// 32-bit word k (from 1) of an area whose first word is number 1.
I4* word32(cV base, I4 k) { return static_cast<I4*>(const_cast<void*>(base)) + (k - 1); }

}  // namespace

extern "C" {

// Fills pieces with three sections of nmax words each: the numbers of the copies, their senses,
// their pointers. The table in pieces is left to the caller even on failure, together with the
// copies counted so far; only the local list of guide pointers is released here.
void ytdecc(const I4* guides, cI n, cV base, PieceDescriptor& pieces, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  pieces = PieceDescriptor{0, 0, 0, 0};
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTDECC  "};
  I4 ownHandle = 0, ownPosition = 0;
  const auto finish = [&](I4 s, I4 code) {
    if (ownHandle != 0) detes(ownHandle);
    if (s != 0) fail(s, code);
  };
  if (altes(blk::data().base, 2, 2 * (n > 0 ? n : 1), ownPosition, ownHandle) != 0)
    return finish(1, ier::kAllocationRefused);
  const auto own = [&](I4 k) { return word32(blk::data().base, ownPosition + k - 1); };
  for (I4 i = 1; i <= n; ++i) {
    I4 pointer = 0, e = 0;
    if (giucnz(guides[i - 1], pointer, e) != 0 || e != 0) return finish(2, ier::kReadFailed);
    *own(i) = pointer;
  }
  // nmax bounds the number of pieces over the whole chain, contour members included, and is also
  // the distance between sections. It must be known before the table is taken.
  I4 nmax = 0, e = 0;
  prxmjo(own(1), n, nmax, e);
  if (e != 0) return finish(3, e);
  pieces.length = 3 * nmax;
  if (altes(base, 2, pieces.length > 0 ? pieces.length : 1, pieces.start, pieces.handle) != 0) {
    pieces.length = 0;
    return finish(4, ier::kAllocationRefused);
  }
  // Makes start the word before the table, so that entries count from 1. With a table at word 101
  // and nmax = 5, start is 100, entry(1, 1) is word 101 and entry(2, 1) is word 106.
  pieces.start -= 1;
  // Entry k of section s (from 1).
  const auto entry = [&](I4 s, I4 k) { return word32(base, pieces.start + (s - 1) * nmax + k); };

  // The copies are counted as they are made, so that a failure leaves them to the caller.
  for (I4 i = 1; i <= n; ++i) {
    const I4 type = elemtype::lectypRaw(*own(i));
    if (type == kContour) {
      I4 members = 0;
      // Members are appended after the pieces already made. What lands in section 2 here is
      // provisional, as sensco fills that section for the full chain further down.
      ccvcla(guides[i - 1], 1, members, entry(1, pieces.count + 1), entry(2, 1), e);
      pieces.count += members;
      if (e != 0) return finish(5, e);
      continue;
    }
    I4 pointer = 0, copy = 0, number = 0;
    if (giucnz(guides[i - 1], pointer, e) != 0 || e != 0) return finish(9, ier::kReadFailed);
    const std::int8_t yes = -1;
    if (dupels(pointer, yes, copy, e) != 0) return finish(10, e);
    // A copy without a number is not yet in the table, so the caller could not find it to erase
    // it; it is erased on the spot.
    if (giurec(copy, number, e) != 0 || e != 0 || number == 0) {
      I4 erased = 0;
      mbueff(copy, erased);
      return finish(11, ier::kReadFailed);
    }
    *entry(1, pieces.count + 1) = number;
    pieces.count += 1;
  }
  // The pointers are looked up from the numbers in a separate pass because contour members arrive
  // as numbers only, and sensco needs one pointer for each piece.
  for (I4 k = 1; k <= pieces.count; ++k) {
    I4 pointer = 0;
    if (giucnz(*entry(1, k), pointer, e) != 0 || e != 0) return finish(6, ier::kReadFailed);
    *entry(3, k) = pointer;
  }
  // The order matters: sensco works out the senses from the pointers, and consen then takes those
  // senses with the numbers.
  sensco(entry(3, 1), pieces.count, entry(2, 1), blk::TOL(1), e);
  if (e != 0) return finish(7, e);
  consen(1, &pieces.count, entry(1, 1), entry(2, 1), 0, e);
  if (e != 0) return finish(8, e);
  finish(0, 0);
}

// Resolves the optional plane first, then decomposes the chain, joins the pieces, cuts the result
// on the plane, numbers it and tests its tangents. A break is not an error: ier stays 0, spine is
// 0 and breakFlag is 1, so the caller has to look at breakFlag as well.
void ytcrsp(const I4* guides, cI n, cI relimiting, I spine, I breakFlag, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  spine = 0;
  breakFlag = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTCRSP  "};
  PieceDescriptor pieces{0, 0, 0, 0};
  I4 joinHandle = 0, joinPosition = 0, planeHandle = 0, planePosition = 0, dataHandle = 0, cutHandle = 0;
  I4 np = 0, made = 0;  // made: the spine element (pointer) once defined
  rec::PlaneRecord relimitingPlane{};
  const auto join = [&](I4 k) { return word32(blk::data().base, joinPosition + k - 1); };
  const auto finish = [&](I4 s, I4 code) {
    const auto piece = [&](I4 k) { return word32(blk::data().base, pieces.start + k); };
    // Erases the copies and the intermediate joins but spares made, which can be one of them: with
    // a single piece and no plane, the copy itself is the spine. Pointers are looked up again from
    // the numbers.
    for (I4 i = 1; i <= np && pieces.handle != 0; ++i) {
      I4 pointer = 0, e = 0;
      const I4 number = *piece(i);
      if (number != 0 && giucnz(number, pointer, e) == 0 && e == 0 && pointer != made) mbueff(pointer, e);
      if (joinHandle != 0 && i < np) {
        const I4 result = *join(np + i);
        if (result != 0 && result != made) mbueff(result, e);
      }
    }
    if (joinHandle != 0) detes(joinHandle);
    if (dataHandle != 0) detes(dataHandle);
    if (cutHandle != 0) detes(cutHandle);
    if (planeHandle != 0) detes(planeHandle);
    if (pieces.handle != 0) detes(pieces.handle);
    if (s != 0) {
      // The loop above spared made, so a failure has to erase it separately.
      I4 e = 0;
      if (made != 0) mbueff(made, e);
      spine = 0;  // also when the spine was numbered before it was erased
      fail(s, code);
    } else if (breakFlag != 0) {
      bftier(1, "IDIAG YTCOTG SPINE KO", 21);
    }
  };

  if (relimiting != 0) {
    I4 element = 0, e = 0, type = 0, subtype = 0;
    if (giucnz(relimiting, element, e) != 0 || e != 0) return finish(1, ier::kReadFailed);
    lectyp(element, type, subtype);
    if (type == kPlane) {
      I4 zone = 0, length = 0;
      if (adres1(element, 2, zone, length) != 0) return finish(2, ier::kAddressNotFound);
      relimitingPlane = rec::load<rec::PlaneRecord>(blk::zoneStart(zone));
    } else if (type == 2 || type == kLine) {
      // An element of type 2 stands for a line through its link; the record is then read from the
      // linked line.
      if (type == 2) {
        I4 line = 0;
        if (lecchn(elemtype::kLinkComponents, element, 0, line) != 0 || line == 0 ||
            elemtype::lectypRaw(line) != kLine)
          return finish(18, kBadLink);
        element = line;
      }
      I4 zone = 0, length = 0;
      if (adres1(element, 2, zone, length) != 0) return finish(20, kBadLink);
      const auto l = rec::load<rec::LineRecord>(blk::zoneStart(zone));
      if (altes(blk::data().base, 3, rec::PlaneRecord::kWords, planePosition, planeHandle) != 0)
        return finish(21, ier::kAllocationRefused);
      const R8* d = l.direction;
      const R8* o = l.origin;
      // The line gives the plane through its origin with its direction as normal. Direction
      // (0,0,1) and origin (0,0,5) give the coefficients 0, 0, 1, -5, which is z = 5.
      eparmp(d[0], d[1], d[2], -(d[0] * o[0] + d[1] * o[1] + d[2] * o[2]),
             reinterpret_cast<R8*>(blk::dataWord(planePosition)));
      relimitingPlane = rec::load<rec::PlaneRecord>(blk::dataWord(planePosition));
    } else {
      return finish(19, ier::kReadFailed);
    }
  }
  // An empty chain has no spine.
  if (n < 1) return finish(17, ier::kMissingOrWrongType);
  {
    I4 e = 0;
    ytdecc(guides, n, blk::data().base, pieces, e);
    // The count is taken before the error is tested, so that finish can erase the copies made
    // before a failure.
    np = pieces.count;
    if (e != 0) return finish(17, e);
  }
  if (np < 1) return finish(17, ier::kMissingOrWrongType);
  const auto piece = [&](I4 k) { return word32(blk::data().base, pieces.start + k); };
  // The first np words hold the running curve and the next np the join results, which finish needs
  // in order to erase them.
  if (altes(blk::data().base, 2, 2 * np, joinPosition, joinHandle) != 0) return finish(3, ier::kAllocationRefused);
  // Clears both halves, 2 * np words of 4 bytes. finish skips zero entries, so joins not reached
  // are left alone.
  crcmac(join(1), 8 * np, 0);
  for (I4 i = 1; i <= np; ++i) {
    I4 pointer = 0, e = 0;
    if (giucnz(*piece(i), pointer, e) != 0 || e != 0) return finish(4, ier::kReadFailed);
    *join(i) = pointer;
  }
  // Each join replaces the next entry, so the curve grows along the chain. With np = 3, entries 1
  // and 2 give a result stored in 2 and 4; entries 2 and 3 then give one stored in 3 and 5. Entry
  // np ends up as the whole curve, also when np is 1 and the loop does not run.
  for (I4 i = 1; i < np; ++i) {
    I4 result = 0, e = 0;
    if (toccmm(1, *join(i), *join(i + 1), result, e) != 0 || e != 0) return finish(5, e != 0 ? e : 23);
    *join(i + 1) = result;
    *join(np + i) = result;
  }
  I4 candidate = *join(np);

  if (relimiting != 0) {
    for (I4 i = 1; i <= np; ++i) {
      R8 lo[3] = {}, hi[3] = {};
      I4 e = 0;
      if (ysrxyz(*piece(i), lo, hi, e) != 0) return finish(6, ier::kMissingOrWrongType);
    }
    I4 arcs = 0, words = 0, limits = 0, e = 0;
    ytadml(candidate, arcs, words, limits, dataHandle, e);
    if (e != 0) return finish(8, e);
    // ytadml returns positions relative to the element record base, while blk::dataWord is given
    // them with that base added.
    arcs += blk::elementRecordBase();
    limits += blk::elementRecordBase();
    R8 ends[6] = {};
    if (tmnext(candidate, ends, e) != 0 || e != 0) return finish(27, e != 0 ? e : ier::kMissingOrWrongType);
    // The plane keeps its orientation and takes the first end point of the joined curve as its
    // origin.
    rec::PlaneRecord onCurve = relimitingPlane;
    onCurve.x0 = ends[0];
    onCurve.y0 = ends[1];
    onCurve.z0 = ends[2];
    const R8* plane = reinterpret_cast<const R8*>(&onCurve);
    I4 start = 0, count = 0, length = 0, answer = 0;
    rec::CurveLimits cut{};
    wpcrpl(blk::dataWord(arcs), blk::dataWord(limits), plane, blk::data().base, cutHandle, start, count, length, &cut,
           answer);
    if (answer == 0) return finish(26, kNoProjection);
    if (answer == ier::kAllocationRefused) return finish(24, ier::kAllocationRefused);
    if (answer != 1 && answer != 2) return finish(25, kNotCut);
    std::byte* cutArcs = blk::dataWord(start + 1);
    I4 scratch = 0;
    // The arcs and limits are both input and output here, so the cut curve is rewritten in place;
    // the length used from here on is the updated one.
    if (elicou(cutArcs, scratch, &cut, plane, 2, blk::TOL(2), blk::TOL(2), cutArcs, length, &cut, e) == 2)
      return finish(28, kNotCut);
    if (e != 0) return finish(29, e);
    lonare(cutArcs, length);
    const R8 aux = 0.0;
    I4 defined = 0;
    dfcva1(1, 1, 0, length, cutArcs, &cut, plane, &aux, defined, e);
    if (e != 0 || defined == 0) return finish(13, e != 0 ? e : ier::kMissingOrWrongType);
    // From here the cut curve is the spine. The joined curve it came from is no longer spared, so
    // finish erases it with the other intermediates.
    made = candidate = defined;
  } else {
    // Without a plane the last join becomes the spine, and setting made keeps finish from erasing
    // it.
    made = candidate;
  }
  giupla(made, spine);
  if (elemtype::lectypRaw(made) == kCurveElement) {
    I4 breaks = 0, scratch = 0, e = 0;
    I4 header[5] = {};
    // Mode 0 asks for the number of breaks only, so no table is taken and scratch merely fills the
    // place of its base.
    ytcotg(&spine, 1, 0, blk::TOL(10), 0, breaks, &scratch, header, e);
    if (e != 0) return finish(15, e);
    if (breaks > 0) {
      breakFlag = 1;
      if (mbueff(made, e) != 0) return finish(16, ier::kMissingOrWrongType);
      // The curve is already erased; clearing made keeps a later exit from erasing it again.
      made = 0;
      spine = 0;
    }
  }
  finish(0, 0);
}

}  // extern "C"
