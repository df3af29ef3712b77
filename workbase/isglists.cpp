// The five intersection result lists: reset, pre-sizing, release and the writers of BLO,
// EXT, ZBL and XYZ records.

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/sysserv.h"
#include "shared/trace.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace wb {
IsgLists isgLists = {};
bool TightGrowth = false;

bool growList(IsgListDescriptor& list, I8 capacity, I4 words) {
  const I8 total = capacity * words;
  if (capacity < 0 || total > std::numeric_limits<I4>::max()) return false;
  I4 position = list.start, handle = list.handle;
  if (altes(blk::data().base, 3, static_cast<I4>(total), position, handle) != 0) return false;
  list.start = position;
  list.handle = handle;
  list.capacity = static_cast<I4>(capacity);
  return true;
}

void takeBack(IsgListDescriptor& list, const IsgListDescriptor& before) {
  if (before.handle == 0 && list.handle != 0) {
    I4 handle = list.handle;
    detes(handle);
    list = before;
  } else if (list.count > before.count) {
    list.count = before.count;
  }
}
}  // namespace wb

namespace {

template <class R>
constexpr I4 wordsOf() {
  static_assert(sizeof(R) % 8 == 0);
  return sizeof(R) / 8;
}

// Releases the curve-data tables of the pieces, each distinct handle once, then the lists'
// own tables.
void releaseLists() {
  IsgLists& l = wb::isgLists;
  if (l.ZBL.handle != 0) {
    std::vector<I4> handles;
    for (I4 i = 1; i <= l.ZBL.count; ++i)
      if (const I4 h = wb::zbl(i).IZIR; h != 0) handles.push_back(h);
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    for (I4 h : handles) detes(h);
  }
  for (IsgListDescriptor* list : {&l.BLO, &l.ZBL, &l.EXT, &l.VUV, &l.XYZ}) {
    if (list->handle != 0) detes(list->handle);
    *list = IsgListDescriptor{0, 0, 0, 0};
  }
}

}  // namespace

extern "C" {

I4 isgini() {
  // Lists still held from an earlier use are released, not forgotten.
  releaseLists();
  return 0;
}

I4 isgdel() {
  releaseLists();
  return 0;
}

I4 isgalo(cI n, I ier) {
  ier = 0;
  IsgLists& l = wb::isgLists;
  const I8 faces = std::max<I4>(n, 0);
  struct Need {
    IsgListDescriptor& list;
    I8 records;
    I4 words;
  };
  const Need needs[] = {
      {l.BLO, 6 * faces + l.ZBL.count, wordsOf<BloRecord>()},
      {l.ZBL, 9 * faces + l.ZBL.count, wordsOf<ZblRecord>()},
      {l.EXT, 12 * faces + l.EXT.count, wordsOf<ExtRecord>()},
  };
  for (const Need& need : needs) {
    if (need.list.handle != 0 && need.list.capacity >= need.records) continue;
    // Grown by half at least, so that one load after another does not move the list each
    // time; under tight growth by the need alone.
    const I8 generous = std::max(need.records, I8(need.list.capacity) + I8(need.list.capacity) / 2);
    if (!wb::growList(need.list, wb::grownCapacity(need.records, generous), need.words)) {
      ier = ier::kAllocationRefused;
      trace::failure(1, "ISGALO  ");
      return 1;
    }
  }
  return 0;
}

// The writers read their arguments before the list grows: a caller may pass fields of the
// list's own records, which move with it.
I4 isgwrb(cI typeArg, cI valueArg, I index, I ier) {
  ier = 0;
  const I4 type = typeArg, value = valueArg;
  IsgListDescriptor& list = wb::isgLists.BLO;
  if (type == 0) {
    ier = ier::kMissingOrWrongType;
    trace::failure(2, "ISGWRB  ");
    return 1;
  }
  if (wb::listFull(list) && !wb::growList(list, wb::grownCapacity(I8(list.count) + 1, std::max<I8>(500, 2 * I8(list.capacity))), wordsOf<BloRecord>())) {
    ier = ier::kAllocationRefused;
    trace::failure(1, "ISGWRB  ");
    return 1;
  }
  ++list.count;
  BloRecord& b = wb::blo(list.count);
  b.I2BTYP = static_cast<I2>(type);
  b.I4BINI = value;
  b.I4BZPR = 0;
  index = list.count;
  return 0;
}

I4 isgwre(cI pieceArg, cI arcArg, cR parameterArg, I index, I ier) {
  ier = 0;
  const I4 piece = pieceArg, arc = arcArg;
  const R8 parameter = parameterArg;
  IsgListDescriptor& list = wb::isgLists.EXT;
  if (!wb::listHas(wb::isgLists.ZBL, piece) || wb::zbl(piece).I2ZTYP == 0) {
    ier = ier::kMissingOrWrongType;
    trace::failure(1, "ISGWRE  ");
    return 1;
  }
  if (wb::listFull(list) && !wb::growList(list, wb::grownCapacity(I8(list.count) + 1, std::max<I8>(500, 2 * I8(list.count))), wordsOf<ExtRecord>())) {
    ier = ier::kAllocationRefused;
    trace::failure(2, "ISGWRE  ");
    return 1;
  }
  ++list.count;
  ExtRecord& e = wb::ext(list.count);
  e.I2EARC = static_cast<I2>(arc);
  e.I4ENZ = piece;
  e.EWPARM = parameter;
  index = list.count;
  return 0;
}

// Both ends or neither: when the second end is refused, the first is taken back (and the EXT
// table it made is released), so that a refusal leaves the list as it was.
I4 isgwel(cI pieceArg, const EdgeArcRange& stretchArg, I first, I second, I ier) {
  const I4 piece = pieceArg;
  const EdgeArcRange stretch = stretchArg;
  IsgListDescriptor& list = wb::isgLists.EXT;
  const IsgListDescriptor before = list;
  I4 one = 0, two = 0;
  if (isgwre(piece, stretch.firstArc, stretch.firstParameter, one, ier) != 0) {
    trace::failure(ier, "ISGWEL  ");
    return 1;
  }
  if (isgwre(piece, stretch.secondArc, stretch.secondParameter, two, ier) != 0) {
    wb::takeBack(list, before);
    trace::failure(ier, "ISGWEL  ");
    return 1;
  }
  first = one;
  second = two;
  return 0;
}

I4 isgwrz(cI blockArg, cI kindArg, cI supportArg, cI positionArg, cI handleArg, I index, I ier) {
  ier = 0;
  const I4 block = blockArg, kind = kindArg, support = supportArg, position = positionArg, handle = handleArg;
  IsgListDescriptor& list = wb::isgLists.ZBL;
  if (!wb::listHas(wb::isgLists.BLO, block) || wb::blo(block).I2BTYP == 0) {
    ier = ier::kMissingOrWrongType;
    trace::failure(1, "ISGWRZ  ");
    return 1;
  }
  if (kind == 0) {
    ier = ier::kMissingOrWrongType;
    trace::failure(3, "ISGWRZ  ");
    return 1;
  }
  if (wb::listFull(list) && !wb::growList(list, wb::grownCapacity(I8(list.count) + 1, 2 * I8(list.count) + 200), wordsOf<ZblRecord>())) {
    ier = ier::kAllocationRefused;
    trace::failure(2, "ISGWRZ  ");
    return 1;
  }
  ++list.count;
  BloRecord& b = wb::blo(block);
  ZblRecord& z = wb::zbl(list.count);
  z.I2ZTYP = static_cast<I2>(kind);
  z.IZTYP = kind;
  z.I4ZBLO = block;
  z.I4ZSUI = b.I4BZPR;
  b.I4BZPR = list.count;
  z.IZIADM = handle == 0 ? position - blk::elementRecordBase() : position;
  z.IZIR = handle;
  z.IZFON = support;
  index = list.count;
  return 0;
}

I4 isgwxy(const XyzRecord& boxArg, I index, I ier) {
  ier = 0;
  const XyzRecord box = boxArg;
  IsgListDescriptor& list = wb::isgLists.XYZ;
  if (index < 0 || index > list.count) {
    ier = ier::kBadMode;
    trace::failure(2, "ISGWXY;");
    return 1;
  }
  if (index == 0) {
    if (wb::listFull(list) && !wb::growList(list, wb::grownCapacity(I8(list.count) + 1, I8(list.capacity) + 50), wordsOf<XyzRecord>())) {
      ier = ier::kAllocationRefused;
      trace::failure(1, "ISGWXY;");
      return 1;
    }
    ++list.count;
    index = list.count;
  }
  std::memcpy(&wb::xyz(index), &box, sizeof box);
  return 0;
}

}  // extern "C"
