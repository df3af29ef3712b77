// Process-wide state of the work data base kept in the library's own storage: the nesting
// counter, the integer record list and the five intersection result lists, with the
// accessors of the list records.
#pragma once

#include "workbase/records.h"

namespace wb {

extern I4 WorkBaseNesting;
extern IntRecordList intRecordList;
extern IsgLists isgLists;

inline BloRecord& blo(I4 i) { return listRecord<BloRecord>(isgLists.BLO, i); }
inline ExtRecord& ext(I4 i) { return listRecord<ExtRecord>(isgLists.EXT, i); }
inline VuvRecord& vuv(I4 i) { return listRecord<VuvRecord>(isgLists.VUV, i); }
inline ZblRecord& zbl(I4 i) { return listRecord<ZblRecord>(isgLists.ZBL, i); }
inline XyzRecord& xyz(I4 i) { return listRecord<XyzRecord>(isgLists.XYZ, i); }

// Tight growth: the work tables and the result lists grow by what their caller needs, not
// by a margin, so that every record made past the end moves its table (a test mode, off by
// default, for finding references held across a growth).
extern bool TightGrowth;
// The capacity a growth asks: `needed` in tight growth, else `generous`.
inline I8 grownCapacity(I8 needed, I8 generous) { return TightGrowth ? needed : generous; }

// Asks for room for `capacity` records of `words` 8-byte words (altes kind 3 over `data`
// through the list's own start and handle, the records kept); refused: the list unchanged.
bool growList(IsgListDescriptor& list, I8 capacity, I4 words);
// Takes back the records appended to `list` since it was `before`, and releases its table
// when it had none then: a failed call leaves the list as it found it.
void takeBack(IsgListDescriptor& list, const IsgListDescriptor& before);
// The list has no table yet or no room for one more record.
inline bool listFull(const IsgListDescriptor& list) { return list.handle == 0 || list.count >= list.capacity; }

// Data word where a piece's curve record begins.
inline I4 curvePosition(const ZblRecord& piece) {
  return piece.IZIR == 0 ? piece.IZIADM + blk::elementRecordBase() : piece.IZIADM;
}
inline std::byte* curveRecord(const ZblRecord& piece) { return blk::dataWord(curvePosition(piece)); }

// Integer k (from 1) of the integer record list.
inline I4& intRecord(I4 k) {
  return *reinterpret_cast<I4*>(blk::data().base + (I8(intRecordList.start) - 1) * 8 + (I8(k) - 1) * 4);
}

}  // namespace wb
