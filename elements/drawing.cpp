// Graphic representation of faces and surfaces (zone 32) and the faces of a skin with
// their orientation values.

#include <cmath>
#include <cstring>

#include "elements/attributes.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/queryframe.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Builds the stored iso-line picture of a face or surface on request, and reads out a skin's faces
// with their orientation values. A drawing request passes all its checks on context, element,
// counts and attributes before the first drawing call, so a refused request draws nothing. Both
// requests open a query frame, do their work in a lambda that returns at the first failure, and
// close the frame once with that outcome. Error words of the lower calls land in the frame and are
// reduced to 7 or 1997 for the caller.
constexpr I4 kIsoZone = 32, kSkinZone = 31;
constexpr I4 kSurface = 5, kFace = 6, kSurfaceLike = 47;
constexpr I4 kNotAllowed = 6, kStateRefuses = 8, kBadUCount = 455, kBadVCount = 456, kBadAttribute = 454,
             kNotAdmissible = 464;
constexpr I4 kDrawRefused = 7, kDrawFailed = 1997;
constexpr I4 kMaxCount = 99, kMaxAttribute = 32;
constexpr I4 kKindValue = 1, kKindRange = 3, kKindType = 4;

std::int8_t logical(bool b) { return b ? std::int8_t(-1) : std::int8_t(0); }

bool restricted(I4 type) { return type == 81 || type == 92 || type == 100 || type == 110; }

// The drawing calls' error word: 7 for the host's refusals 200 and 201, else 1997.
I4 drawingCode(I4 word) { return word == 200 || word == 201 ? kDrawRefused : kDrawFailed; }

}  // namespace

extern "C" {

// Replaces the face's zone 32, or adds it when absent. The iso lines come back from toisof as a
// table behind a handle, and the two standards go into its first two words before it is passed on.
// The static stage is cleared on entry because it decides the result: 1 for the iso lines, 2 for
// replacing, 3 for adding.
I4 gisofa(cI face, cI isoStandard, cI boundaryStandard, cI uCount, cI vCount, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  I4 address = 0, length = 0;
  const bool present = adres1(face, kIsoZone, address, length) == 0;
  I4 lines[4] = {0, 0, 0, 1};  // the iso lines behind one header word (handle, start, capacity, count)
  I4 nseg1 = 0, nseg2 = 0;
  if (toisof(face, 0, 0, uCount, vCount, blk::data().base, lines, nseg1, nseg2, ier) != 0) {
    stage = 1;
  } else {
    std::byte* zone = blk::dataWord(I8(lines[1]) + 1);
    const I4 header[2] = {isoStandard, boundaryStandard};
    std::memcpy(zone, header, sizeof header);
    // With 4 and 6 segments this gives 3 x 10 + 1 = 31.
    const I4 words = 3 * (nseg1 + nseg2) + 1;
    const std::int8_t no = 0;
    I4 written = 0;
    if (present) {
      if (moddes(face, kIsoZone, words, zone, no, written, ier) != 0) stage = 2;
    } else if (ajodes(face, kIsoZone, words, zone, no, written, ier) != 0) {
      stage = 3;
    }
  }
  // The handle can be set even when a later step failed, so this runs on success and failure
  // alike.
  if (lines[0] != 0) detes(lines[0]);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), " GISOFA ");
  return 1;
}

// Attributes 1 to 5 go with any type, 6 only with the restricted types, and 7 to 32 follow velft's
// answer: 1 admits any type, 2 the restricted ones. Everything else is refused. gicdrs lets only
// types 5, 6 and 47 through to this test, none of them restricted, so attribute 6 ends there in
// code 464.
I4 gralff(cI attribute, cI type) {
  if (attribute >= 1 && attribute <= 5) return kLogicalTrue;
  if (attribute == 6) return restricted(type) ? kLogicalTrue : kLogicalFalse;
  if (attribute >= 7 && attribute <= kMaxAttribute) {
    I4 pair[2] = {attribute, 0}, third = 0;
    velft(8, pair, third);
    if (pair[1] == 1) return kLogicalTrue;
    if (pair[1] == 2 && restricted(type)) return kLogicalTrue;
  }
  return kLogicalFalse;
}

I4 gicdrs(cI context, cI element, cI shown, cI boundaryFlag, cI boundaryAttribute, cI uCount, cI vCount,
          cI isoFlag, cI isoAttribute, I ier) {
  qframe::open("GICDRS  ");
  ier = 0;
  const bool ok = [&] {
    I4 pointer = 0, type = 0, word = 0, allowed = 0;
    if (giuchg(context, ier) != 0) return false;
    if (giucn1(element, pointer, type, word, allowed, ier) != 0) return false;
    if (type != kSurface && type != kFace && type != kSurfaceLike) {
      I4 a = 0, b = 0;
      giuuty(pointer, a, b);
      qframe::message(kKindRange, element, a, b);
      ier = ier::kMissingOrWrongType;
      return false;
    }
    if (allowed != 1) {
      qframe::message(kKindValue, element);
      ier = kNotAllowed;
      return false;
    }
    I4 state = 0, flag = 0;
    giutws(blk::secondModel(), state, flag);
    if (flag == 1) {
      ier = kStateRefuses;
      return false;
    }
    // Zero is a valid count; -1 or 100 is refused, with a separate code for each direction.
    for (auto [count, code] : {std::pair{uCount, kBadUCount}, std::pair{vCount, kBadVCount}})
      if (count < 0 || count > kMaxCount) {
        qframe::message(kKindRange, count, 0, kMaxCount);
        ier = code;
        return false;
      }
    // The message gives the bounds 1 and 4, as the host's catalogue has it.
    for (I4 a : {boundaryAttribute, isoAttribute})
      if (a < 1 || a > kMaxAttribute) {
        qframe::message(kKindRange, a, 1, 4);
        ier = kBadAttribute;
        return false;
      }
    for (I4 a : {boundaryAttribute, isoAttribute})
      if ((gralff(a, type) & 1) == 0) {
        qframe::message(kKindType, a, element);
        ier = kNotAdmissible;
        return false;
      }
    // Both standards start from the same veestd value. The copy is taken before the boundary's own
    // changes, so neither one's flag and attribute reach the other.
    I4 boundary = 0;
    veestd(boundary);
    I4 iso = boundary;
    veedtp(logical(boundaryFlag == 1), boundary);
    veeatl(boundaryAttribute, boundary);
    veedtp(logical(isoFlag == 1), iso);
    veeatl(isoAttribute, iso);
    if (shown != 1) veeshp(logical(false), boundary);
    // A reference, so the drawing calls write their error straight into the query frame.
    I4& error = qframe::word(qframe::kErrorWord);
    if (type == kFace) {
      if (gisofa(pointer, iso, boundary, uCount, vCount, error) != 0) {
        ier = drawingCode(error);
        return false;
      }
      facat2(pointer, isoAttribute, boundaryAttribute);
    } else {
      if (gconsu(pointer, boundary, error) != 0 || gisosu(pointer, iso, uCount, vCount, error) != 0) {
        ier = drawingCode(error);
        return false;
      }
      surat2(pointer, isoAttribute, boundaryAttribute);
    }
    giuvis(element, 0);
    return true;
  }();
  return qframe::close(ok, ier);
}

// Reads face k, counted from 1, and its orientation from zone 31: one multiplier for the skin and
// one float per face. The face can already be filled in when a later step fails, so the outputs
// count only with result 0.
I4 skirfa(cI skin, cI k, I face, I sense, R value, I ier) {
  ier = 0;
  const R8 tolerance = blk::TOL(2);
  auto fail = [&](I4 code) {
    ier = code;
    trace::failure(ier, "SKIRFA  ");
    return 1;
  };
  I4 n = 0;
  lectp0(skin, n);
  if (k < 1 || k > n || lecpa2(skin, k, face) != 0) return fail(ier::kIndexOutOfRange);
  I4 address = 0, length = 0;
  if (adres1(skin, kSkinZone, address, length) != 0) return fail(ier::kAddressNotFound);
  if (length < rec::SkinOrientation::words(k)) return fail(ier::kIndexOutOfRange);  // no float for face k
  const std::byte* z = blk::zoneStart(address);
  const I4 multiplier = rec::SkinOrientation::head(z);
  const R8 f = rec::SkinOrientation::value(z, k);
  // With a zero multiplier only the sign of the float survives, as sense 1 or -1.
  if (multiplier == 0) {
    sense = f < 0 ? -1 : 1;
    value = 0;
    return 0;
  }
  // A float of 0 counts as positive. Multiplier 2 and float -1.5 give sense -2 and value 3: the
  // float's sign enters twice and cancels, so the value takes the sign of the multiplier.
  sense = f < 0 ? -multiplier : multiplier;
  value = f * sense;
  if (std::abs(value) < tolerance) value = 0;
  return 0;
}

// Fills three parallel stacks, one item per face in skin order. A skin without faces succeeds with
// three empty stacks.
I4 gsfisk(cI context, cI skin, I faceStack, I senseStack, I valueStack, I ier) {
  qframe::open("GSFISK  ");
  ier = 0;
  // Zeroed handles let the cleanup at the end pass over stacks that were not opened.
  faceStack = senseStack = valueStack = 0;
  I4& error = qframe::word(qframe::kErrorWord);
  const bool ok = [&] {
    I4 pointer = 0, count = 0;
    if (giuchg(context, ier) != 0) return false;
    if (giucnt(skin, 1, elemtype::kSkin, 0, 0, pointer, ier) != 0) return false;
    lecnpa(pointer, count);
    error = kDrawFailed;
    if (inipil(4, faceStack) != 0 || inipil(4, senseStack) != 0 || inipil(8, valueStack) != 0) {
      ier = kDrawFailed;
      return false;
    }
    for (I4 k = 1; k <= count; ++k) {
      I4 face = 0, sense = 0, number = 0, status = 0;
      R8 value = 0;
      if (skirfa(pointer, k, face, sense, value, error) != 0) {
        ier = drawingCode(error);
        return false;
      }
      if (giurec(face, number, ier) != 0) return false;
      // skirfa has just reset this word to 0. The pushes do not receive it, so their failure code
      // is put in beforehand and cleared after the last face.
      error = kDrawFailed;
      for (auto [stack, item] : {std::pair<I4, const void*>{faceStack, &number}, {senseStack, &sense},
                                 {valueStack, &value}})
        if (empile(stack, item, status) != 0 || status != 0) {
          ier = kDrawFailed;
          return false;
        }
    }
    error = 0;
    return true;
  }();
  if (!ok)
    for (I4* stack : {&faceStack, &senseStack, &valueStack})
      if (*stack != 0 && finpil(*stack) != 0) break;
  return qframe::close(ok, ier);
}

}  // extern "C"
