// The operands' phase-1 face lists: a work table of 8-byte words in one WorkArea, entry
// numbers counted from 1 within it.  The complete list has a 1-word head (link to the
// first entry, 0) and 1-word entries (link, FacRecord); the pruned list with boxes a 4-word
// head (link 5, face count, the volume's box) and 12-word FaceListEntries.  Both begin each
// entry with the link to the next one (0 at the end) and the FacRecord number, so that one
// walk (issz02) serves both.  Entries are handed around as their absolute data word.
#pragma once

#include <cstddef>

#include "platform/records.h"
#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/workarea.h"

// One face of the pruned list (12 words).
struct FaceListEntry {
  I4 next;            // entry number of the next entry within the list, 0 at the end
  I4 face;            // FacRecord
  I4 support;         // element number of the face's support surface
  I4 supportType;     // its element type
  I4 volume;          // VolRecord
  I4 pairs;           // in the entry holding its support's merged uv box: the head of the
                      // SupportPairRecord chain of that support (0 none); else a work word
  I4 representative;  // 0, or the absolute data word of the entry holding the merged box
  I4 unused;
  rec::XyzBox box;  // the face's box widened by TOL(1)
  rec::UvBox uv;    // the face's uv box (merged over the support in its representative)
};
static_assert(sizeof(FaceListEntry) == 96);
static_assert(offsetof(FaceListEntry, next) == 0 && offsetof(FaceListEntry, face) == 4 &&
              offsetof(FaceListEntry, support) == 8 && offsetof(FaceListEntry, supportType) == 12 &&
              offsetof(FaceListEntry, volume) == 16 && offsetof(FaceListEntry, pairs) == 20 &&
              offsetof(FaceListEntry, representative) == 24 && offsetof(FaceListEntry, box) == 32 &&
              offsetof(FaceListEntry, uv) == 56);

// Word 1 of every list and of every entry: the link and a second word (the FacRecord of an
// entry; the face count of a pruned list's head, 0 in a complete list's).
struct FaceListLink {
  I4 next;
  I4 second;
};
static_assert(sizeof(FaceListLink) == 8 && offsetof(FaceListLink, next) == 0 && offsetof(FaceListLink, second) == 4);

// Words 1 to 4 of a pruned list: the link to the first entry (5, or 0 when the list is
// empty), the face count, and the box of the faces kept.
struct PrunedListHead {
  FaceListLink link;
  rec::XyzBox box;
};
static_assert(sizeof(PrunedListHead) == 32 && offsetof(PrunedListHead, box) == 8);

namespace facelist {

inline constexpr I4 kHeadWords = 4;    // of a pruned list
inline constexpr I4 kEntryWords = 12;  // of its face entries

inline FaceListLink& link(const WorkArea& list, I4 word) {
  return *reinterpret_cast<FaceListLink*>(blk::dataWord(I8(list.start) + word - 1));
}
inline PrunedListHead& prunedHead(const WorkArea& list) {
  return *reinterpret_cast<PrunedListHead*>(blk::dataWord(list.start));
}

inline FaceListEntry& entry(I4 absolute) { return *reinterpret_cast<FaceListEntry*>(blk::dataWord(absolute)); }
// The entry that holds the merged uv box of the entry's support: its representative, or
// the entry itself.
inline I4 representative(I4 absolute) {
  const I4 r = entry(absolute).representative;
  return r != 0 ? r : absolute;
}

// Merges a uv box into another: each minimum the smaller cell, or on equal cells the
// smaller fraction; each maximum the larger cell, or on equal cells the larger fraction.
inline void mergeUvBox(rec::UvBox& into, const rec::UvBox& from) {
  auto low = [](I2& cell, R8& fraction, I2 c, R8 f) {
    if (c < cell || (c == cell && f < fraction)) {
      cell = c;
      fraction = f;
    }
  };
  auto high = [](I2& cell, R8& fraction, I2 c, R8 f) {
    if (c > cell || (c == cell && f > fraction)) {
      cell = c;
      fraction = f;
    }
  };
  low(into.uCellMin, into.uMin, from.uCellMin, from.uMin);
  high(into.uCellMax, into.uMax, from.uCellMax, from.uMax);
  low(into.vCellMin, into.vMin, from.vCellMin, from.vMin);
  high(into.vCellMax, into.vMax, from.vCellMax, from.vMax);
}

}  // namespace facelist

extern "C" {

// The next live face of an operand's phase-1 face list after the entry at `position`
// (entry number within the list; 0 from its head): next := its entry number, entry := its
// absolute data word; answers 1 at the end of the list (next 0).  Faces whose FacRecord is
// deleted (I4FSUI -1) or outside FAC are passed over; the walk stays within the list's
// words in use.  Built in boolean/driver/facelists.cpp; the seam calls it too.
I4 issz02(const WorkArea& list, cI position, I next, I entry);

}  // extern "C"
