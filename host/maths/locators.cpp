// Record locators: the word where an arc of a curve record, or the patch of a cell of a
// limited-surface record, begins (words counted from 1 at the record's first word), and
// the surface record of a limited-surface element.
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

constexpr I4 kIndirection = 232;  // lectyp answers the real type as the subtype
constexpr I4 kLimitedSurface = 5;
constexpr I4 kSurfaceZone = 2;
constexpr I4 kNotASurface = 27;
constexpr I4 kZoneMissing = 202;

constexpr I8 kFirstArcWord = 2;
constexpr I8 kFirstPatchWord = rec::PatchSurfaceRecord::kHeadWords + 1;
// Shortest lengths a walk accepts: an arc has its header and at least one word more, a
// patch its head words.
constexpr I2 kShortestArc = 2;
constexpr I2 kShortestPatch = rec::PatchRecord::kHeadWords;

// Word where arc `rank` + 1 begins (rank arcs after arc 1); 0 on a damaged length.
I8 arcAt(const void* curve, I8 rank) {
  I8 w = kFirstArcWord;
  for (I8 k = 0; k < rank; ++k) {
    const I2 length = rec::load<rec::ArcHeader>(curve, w).length;
    if (length < kShortestArc) return 0;
    w += length;
  }
  return w;
}

// Word where the patch of rank `rank` (column-major, from 0) begins; 0 on a damaged length.
I8 patchAt(const void* surface, I8 rank) {
  I8 w = kFirstPatchWord;
  for (I8 k = 0; k < rank; ++k) {
    const I2 length = rec::load<rec::PatchRecord>(surface, w).length;
    if (length < kShortestPatch) return 0;
    w += length;
  }
  return w;
}

}  // namespace

extern "C" {

I4 adrarc(cV curveRecord, cI arc, I position) {
  const I4 k = arc;
  const I4 arcs = rec::load<rec::CurveHead>(curveRecord).arcs;
  if (arcs < 1 || k < 1) {
    position = 1;
    return 1;
  }
  // Arc numbers past the last arc wrap to the first (closed curves).
  const I8 word = arcAt(curveRecord, k <= arcs ? I8(k) - 1 : (I8(k) - 1) % arcs);
  if (word == 0) {
    position = 1;
    return 1;
  }
  position = I4(word);
  return 0;
}

I4 adrcar(cV surfaceRecord, cI i, cI j, I position, cI /*unused*/) {
  I4 iu = i, iv = j;
  const auto head = rec::load<rec::PatchSurfaceRecord>(surfaceRecord);
  const I4 nu = head.nu, nv = head.nv;
  if (nu < 1 || nv < 1) {
    position = 1;
    return 1;
  }
  I4 result = 0;
  if (iu < 1 || iu > nu) {
    iu = iu < 1 ? 1 : nu;
    result = 1;
  }
  if (iv < 1 || iv > nv) {
    iv = iv < 1 ? 1 : nv;
    result = 1;
  }
  const I8 word = patchAt(surfaceRecord, I8(iu - 1) * nv + (iv - 1));
  if (word == 0) {
    position = 1;
    return 1;
  }
  position = I4(word);
  return result;
}

I4 adrsug(cI /*selector*/, cI surface, I length, I recordAddress, I nA, I nB, I ier) {
  const I4 element = surface;
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type == kIndirection) type = subtype;
  if (type != kLimitedSurface) {
    ier = kNotASurface;
    return 1;
  }
  I4 address = 0, words = 0;
  if (adres1(element, kSurfaceZone, address, words) != 0) {
    ier = kZoneMissing;
    return 1;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(address));
  length = words;
  recordAddress = address;
  nA = head.nu;
  nB = head.nv;
  ier = 0;
  return 0;
}

}  // extern "C"
