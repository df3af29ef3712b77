// The projection engine's cache of one face among several (yvolis): its pieces' arc
// records, its closed chains, its face table entry and its box widened by the face
// tolerance; face 1 starts the cache, later faces append to it.  The engine obtains and
// grows the areas it writes itself: the face boxes (area 4), the face table (area 6) and the
// room of the piece table at the head of area 1.  ycons, a second entry, rebuilds one piece
// for an edge.

#include <algorithm>
#include <cstring>

#include "classify/classify.h"
#include "classify/engine.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

using namespace eng;

constexpr I4 kPatchSurface = 5;
constexpr I4 kMinGrowth = 128, kMinTableGrowth = 32;

// Room in area `k` for `words` words, the area grown by at least its size or kMinGrowth.
bool room(I4 k, I4 words) {
  refresh(k);
  return size(k) >= words || grow(k, words + std::max(size(k), kMinGrowth));
}

// Piece table word `index` of area 1 written beyond the table's room: the boxes and records
// of the cache move up to make the room twice as large.
bool tableRoomFor(I4 index) {
  Block& b = block();
  if (index < b.tableRoom) return true;
  ControlWords& c = control();
  const I4 shift = std::max(index + 1 - b.tableRoom, std::max(b.tableRoom, kMinTableGrowth));
  const I4 end = std::max(c.ifill1, b.tableRoom);
  if (!room(kPieces, end + shift)) return false;
  std::memmove(word(kPieces, b.tableRoom + shift), word(kPieces, b.tableRoom), 8 * std::size_t(end - b.tableRoom));
  std::memset(word(kPieces, b.tableRoom), 0, 8 * std::size_t(shift));
  for (I4 j = 0; j < index; ++j)
    if (pair(kPieces, j).a >= b.tableRoom) pair(kPieces, j).a += shift;
  c.ipiece += shift;
  c.ifill1 += shift;
  b.tableRoom += shift;
  return true;
}

}  // namespace

extern "C" {

I4 yvolis(cV surf, cV base, cI npiece, const I4* list, const I4* lim, const I4* refuse, cI face, cI kind, cR tol2,
          R tol) {
  if (face < 1) return 1;
  ControlWords& c = control();
  Block& b = block();
  c.lchain = 1;
  c.lredo = 0;
  const I4 mode2d = kind == kPatchSurface ? 0 : 1;
  if (mode2d == 0) {
    c.islot = 4;
    c.idim = 3;
    if (face == 1) tol = tolard(rec::word(surf, 2));
  } else {
    c.islot = 1;
    c.idim = 2;
    tol = blk::TOL(2);
  }
  const R8 tols[2] = {tol * tol, tol2 * tol2};
  c.need3 = kEndRecordWords * npiece;
  // the face's table entry and box have their room before anything is written
  if (!room(kFaceTable, kFaceEntryWords * face) || !room(kFaceBoxes, kFaceBoxWords * face)) return 1;
  if (face == 1) {
    forgetCaches();
    b.pieceCounter = 0;
    c.nchain = 0;
    c.ifill2 = 0;
    c.ichain = 0;
    b.tableRoom = std::max(c.ipiece, 0);
    c.ipiece = b.tableRoom;
  }
  remember(face, 0);  // until the face's cache is whole
  faceEntry(face) = {b.pieceCounter, c.ichain};
  R8 box[kBoxWords] = {blk::TOL(3), -blk::TOL(3), blk::TOL(3), -blk::TOL(3)};
  for (I4 k = 1; k <= npiece; ++k) {
    c.itabwp = c.itabw;
    c.ifill2p = c.ifill2;
    if (refuse[k - 1] != 0) return 1;
    if (buildPiece(base, list[k - 1], lim[k - 1]) != PieceResult::Built) return 1;
    box[0] = std::min(box[0], real(kPieces, c.ipiece));
    box[1] = std::max(box[1], real(kPieces, c.ipiece + 1));
    box[2] = std::min(box[2], real(kPieces, c.ipiece + 2));
    box[3] = std::max(box[3], real(kPieces, c.ipiece + 3));
    c.iarc1 = 1;
    const I4 first = c.ipiece + kBoxWords;
    if (first >= c.ifill1) return 1;  // a piece without arcs
    c.iarc2 = arcRecord(first).count;
    for (I4 j = 1, r = first; j <= c.iarc2; ++j) {
      const ArcRecordHead head = arcRecord(r);
      const R8 ends[4] = {head.startU, head.startV, head.endU, head.endV};
      if (yaccus(ends, j) != 0) return 1;
      r += arcRecordWords(head.n, head.m);
    }
    if (!tableRoomFor(b.pieceCounter)) return 1;
    pair(kPieces, b.pieceCounter) = {c.ipiece, kNotLast};
    c.ipiece = c.ifill1;
    c.itabw = b.pieceCounter;
    for (;;) {
      c.lchain = k == npiece ? 1 : 0;
      yclos(mode2d, surf, tols);
      if (c.lchain == 0) break;
      if (yacver() != 0) return 1;
      c.ichain += 2 * pair(kChains, c.ichain).a + 1;
      if (c.lredo == 0) break;
      c.lredo = 0;
    }
    ++b.pieceCounter;
  }
  const CacheKey key = keyOf(surf, mode2d, base, npiece, list, lim);
  remember(face, key);
  if (face == 1) remember(0, key);
  const I8 at = I8(kFaceBoxWords) * (face - 1);
  real(kFaceBoxes, at) = box[0] - tol;
  real(kFaceBoxes, at + 1) = box[1] + tol;
  real(kFaceBoxes, at + 2) = box[2] - tol;
  real(kFaceBoxes, at + 3) = box[3] + tol;
  return 0;
}

I4 ycons(cV base, cI element, cI list, cI lim, I ier) {
  ier = 0;
  I4 number = 0, status = 0;
  if (giurec(element, number, status) != 0) return 0;
  forgetCaches();  // the piece overwrites what a cache held there
  control().ipiece = block().pieceCounter;
  switch (buildPiece(base, list, lim)) {
    case PieceResult::Built: return 0;
    case PieceResult::Refused: ier = ier::kAllocationRefused; return 1;
    case PieceResult::BadArc: ier = ier::kMissingOrWrongType; return 1;
  }
  return 1;
}

}  // extern "C"
