// The edge between two face groups of a solid (istu01), with the level tables of its face
// blocks (istu02), the faces of a (level, sub-index) key (istu04) and of two keys and
// their common edges (istu03).
//
// Face block table: zone 2 of each loaded element, a volume descriptor whose blocks carry
// the level (attribute1) and sub-index (attribute2) and list face ordinals within the
// element.  Level tables: level heads (one 8-byte entry per level, the first block record
// of the level), block records (level, next block of the level, first face item,
// sub-index) and face items (FAC record, next item of the block, owning block), 16 bytes
// each, all counted from 1.  The tool volumes' blocks lie on level maxLevel + 1.
//
// Beyond the bare steps: a block whose level is below 1 is not indexed; a face item beyond
// its element's loaded faces is skipped, and each volume's faces are offset by the faces
// loaded before it; a block running past its zone ends the table.

#include <algorithm>
#include <vector>

#include "boolean/result/edgelists.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "elements/forms.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// istu01 compares the two part kinds with the flags lecpas returns, and kWholeSubtype with the
// subtype lectyp returns.
constexpr I4 kWholeSubtype = 26, kLevelPartKind = 6, kToolPartKind = 22;

using edgelist::at;

struct BlockRecord {
  I4 level, next, firstItem, subIndex;
};
struct ItemRecord {
  I4 face, next, owner, unused;
};
// block() and item() take record k to start at word 2k - 1 of 8-byte words, so a record of any
// other size would overlap its neighbour or leave a gap.
static_assert(sizeof(BlockRecord) == 16 && sizeof(ItemRecord) == 16);

// The level tables, from istu02 to the end of istu01.
struct LevelTables {
  WorkArea heads{}, blocks{}, items{};
  // Written by istu02 while it reads the solid's volumes; the tool blocks go on the next level, so
  // it must be final before the first tool volume is read.
  I4 maxLevel = 0;

  // An entry is 8 bytes but only its first 32-bit half is used: level 1 is entry 1, level 2 entry
  // 3, level 5 entry 9. The value 0 means a level without blocks.
  I4& head(I4 level) { return at(heads, 2 * level - 1); }
  // Record 3 starts at word 5. The callers fetch the record again at each use and hold no
  // reference across recordRoom, which may replace the table.
  BlockRecord& block(I4 k) { return *reinterpret_cast<BlockRecord*>(work::word(blocks.table(), 2 * I8(k) - 1)); }
  ItemRecord& item(I4 k) { return *reinterpret_cast<ItemRecord*>(work::word(items.table(), 2 * I8(k) - 1)); }
  // A second call does nothing more, because each released area is reset to a zero handle. istu02
  // relies on this when it starts, and istu01 when it ends early.
  void release() {
    edgelist::release(heads);
    edgelist::release(blocks);
    edgelist::release(items);
    maxLevel = 0;
  }
};
// One set of tables for the whole process: istu02 replaces it, and istu04 and edgedesign::maxLevel
// read it, also from within the tool analysis. Two designations therefore cannot be interleaved.
LevelTables levels;

// A null list simply holds nothing, which lets callers of istu04 pass 0 and nullptr.
bool found(I4 level, I4 count, const I4* list) { return list != nullptr && std::find(list, list + count, level) != list + count; }

// The faces loaded for a volume (its domains' face chains).
I4 facesOf(I4 v) {
  I4 n = 0;
  edgelist::forEachFace(v, v, [&](I4) { ++n; });
  return n;
}

// Room for one more 16-byte record in a table of 2 x capacity words.
bool recordRoom(WorkArea& t) {
  // With capacity 4 and count 2 the third record needs 6 words, so max(6, 8) = 8 words are asked
  // for, which is room for four records.
  if (t.capacity >= 2 * (t.count + 1)) return true;
  return work::allocateWords(t.table(), std::max(2 * (t.count + 1), 2 * t.capacity));
}

}  // namespace

namespace edgedesign {
I4 maxLevel() { return levels.maxLevel; }
}  // namespace edgedesign

extern "C" {

// Volumes 1 to lastVolume are the solid, the later ones the tools. Mode 1 takes the solid's levels
// from the descriptors; any other mode puts the solid on level 1 and the tools on level 2. After a
// failure the tables may be partly filled, and istu01 releases them on its way out.
void istu02(cI mode, cI lastVolume, I ier) {
  ier = 0;
  constexpr std::string_view kName = "ISTU02;";
  auto refused = [&]() {
    ier = ier::kAllocationRefused;
    trace::failure(3603, kName);
  };
  levels.release();
  // A first size only, as all three tables can grow. The minimum of 1 keeps the capacities above
  // zero when no face is loaded.
  const I4 n = std::max(wb::facTable().NBX, 1);
  if (!work::allocateWords(levels.heads.table(), n) || !work::allocateWords(levels.blocks.table(), 2 * n) ||
      !work::allocateWords(levels.items.table(), 2 * n))
    return refused();
  for (I4 k = 1; k <= levels.heads.capacity; ++k) levels.head(k) = 0;
  I4 offset = 0;
  for (I4 v = 1; v <= wb::volTable().NBX; ++v) {
    I4 pointer = 0;
    // A nonzero return may come with ier still 0, so a code is put in; otherwise the caller would
    // take the failure for success.
    if (giucnz(wb::vol(v).IVJEL, pointer, ier) != 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      return trace::failure(trace::stepHundred(1, ier), kName);
    }
    I4 address = 0, length = 0;
    if (adres1(pointer, 2, address, length) != 0 || length < rec::VolumeDescriptorHead::kWords) {
      ier = ier::kMissingOrWrongType;
      return trace::failure(2702, kName);
    }
    const std::byte* zone = blk::zoneStart(address);
    const I4 faces = facesOf(v);
    const I4 nBlocks = rec::load<rec::VolumeDescriptorHead>(zone).blocks;
    I4 word = rec::VolumeDescriptorHead::kWords;  // words before the block, from 0
    for (I4 b = 1; b <= nBlocks; ++b) {
      // The block head itself takes two words, so it must fit before it is read.
      if (word + 2 > length) break;
      const auto head = rec::load<rec::VolumeBlockHead>(zone + 8 * std::size_t(word));
      const I4 step = head.step;
      // The positions are 32-bit, two to a word, and are cut at the end of the zone: with length
      // 20 and word 10 at most 2 x (20 - 10 - 2) = 16 are read, whatever the head says.
      const I4 count = std::min<I4>(head.faces, 2 * (length - word - 2));
      const std::byte* itemBytes = zone + 8 * std::size_t(word);
      // Advanced before the tests below, so that a skipped block still leads to the next one. A
      // step of 0 counts as one word, so the same head is not read twice.
      word += std::max(step, 1);
      I4 level = 0;
      if (mode == 1) {
        if (v <= lastVolume) {
          level = head.attribute1;
          if (level < 1) continue;
          levels.maxLevel = std::max(levels.maxLevel, level);
        } else {
          // With solid blocks on levels 1, 2 and 5 the tools' blocks go to level 6. This holds
          // because the volumes are read in ascending order, the solid's first.
          level = levels.maxLevel + 1;
        }
      } else {
        level = v <= lastVolume ? 1 : 2;
        if (v <= lastVolume) levels.maxLevel = 1;
      }
      if (level > levels.heads.capacity) {
        const I4 old = levels.heads.capacity;
        if (!work::allocateWords(levels.heads.table(), std::max(2 * old, level))) return refused();
        // The added entries must be cleared, since istu04 would follow any other value as a block
        // number.
        for (I4 k = old + 1; k <= levels.heads.capacity; ++k) levels.head(k) = 0;
      }
      if (!recordRoom(levels.blocks)) return refused();
      const I4 r = ++levels.blocks.count;
      // New blocks go to the front of their level's chain, so a level is walked from its last
      // block to its first. The old head is also what the withdrawal below restores.
      const I4 previousHead = levels.head(level);
      levels.block(r) = BlockRecord{level, previousHead, 0, head.attribute2};
      levels.head(level) = r;
      I4 last = 0;
      for (I4 k = 1; k <= count; ++k) {
        const I4 f = rec::get<I4>(itemBytes, rec::VolumeBlockHead::positionByte(k));
        if (f < 1 || f > faces) continue;
        if (!recordRoom(levels.items)) return refused();
        const I4 item = ++levels.items.count;
        // Face ordinals restart in each volume: if volume 1 loaded 6 faces, ordinal 3 of volume 2
        // is FAC record 9.
        const I4 fac = offset + f;
        levels.item(item) = ItemRecord{fac, 0, r, 0};
        // Items are added at the tail, so the faces of a block keep the descriptor's order, unlike
        // the blocks of a level.
        if (last == 0) levels.block(r).firstItem = item;
        else levels.item(last).next = item;
        last = item;
        I4 model = 0;
        if (giucnz(wb::fac(fac).IFJELO, model, ier) != 0) {
          if (ier == 0) ier = ier::kMissingOrWrongType;
          return trace::failure(trace::stepHundred(4, ier), kName);
        }
        // Reached only for a face that has become an item, so the number r passed on here never
        // belongs to a block that is taken back below.
        modztr(model, false, r);
      }
      if (last == 0) {  // no items: the record taken back
        levels.head(level) = previousHead;
        --levels.blocks.count;
      }
    }
    // Also reached when a block ran past its zone, which keeps the face numbers of later volumes
    // right.
    offset += faces;
  }
}

// Fills list with the FAC numbers of the key's blocks. A level out of range or without blocks
// gives an empty list and no error; status 1 means that mode 0 met a level on the refused list.
// The list keeps its storage from call to call, only its count is reset.
void istu04(const I2* key, cI mode, cI wholeCount, const I4* wholeList, cI refusedCount, const I4* refusedList,
            WorkArea& list, I status, I ier) {
  ier = 0;
  status = 0;
  list.count = 0;
  const I4 level = key[0];
  if (level < 1 || level > levels.heads.capacity) return;
  if (mode == 0 && found(level, refusedCount, refusedList)) {
    status = 1;
    return;
  }
  // For a listed level, mode 1 takes all its blocks and ignores the sub-index in key[1].
  const bool whole = mode == 1 && found(level, wholeCount, wholeList);
  // Any level above the solid's highest stands for the tools: with maxLevel 4, a key level of 9
  // that passes the range test reads level 5.
  const I4 index = level > levels.maxLevel ? levels.maxLevel + 1 : level;
  if (index > levels.heads.capacity) return;
  const I4 nBlocks = levels.blocks.count, nItems = levels.items.count;
  I4 b = levels.head(index);
  // The step counters limit both walks to the number of records, so a chain that loops back on
  // itself still ends.
  for (I4 s = 0; b >= 1 && b <= nBlocks && s < nBlocks; ++s, b = levels.block(b).next) {
    if (!whole && levels.block(b).subIndex != key[1]) continue;
    I4 i = levels.block(b).firstItem;
    for (I4 t = 0; i >= 1 && i <= nItems && t < nItems; ++t, i = levels.item(i).next)
      if (!edgelist::append(list, levels.item(i).face, edgelist::kCandidateMinimum)) {
        ier = ier::kAllocationRefused;
        trace::failure(3601, "ISTU04;");
        return;
      }
  }
}

// First pass, mode 0: both keys matched by level and sub-index. Only if that gives no common edge
// does a second pass, mode 1, widen the listed levels to all their blocks. On return mode tells
// which pass ended the search and lists[2] holds the candidates.
void istu03(const I2* keys, cI wholeCount, const I4* wholeList, cI refusedCount, const I4* refusedList,
            cI lastVolume, I mode, I status, WorkArea* lists, I ier) {
  ier = 0;
  status = 0;
  for (mode = 0;; mode = 1) {
    // istu05 is not called when a face list is empty, so an old count has to be cleared here.
    lists[2].count = 0;
    for (I4 k = 0; k < 2; ++k) {
      istu04(keys + 2 * k, mode, wholeCount, wholeList, refusedCount, refusedList, lists[k], status, ier);
      if (ier != 0) return trace::failure(trace::stepHundred(1, ier), "ISTU03;");
      if (status == 1) return;
    }
    if (lists[0].count > 0 && lists[1].count > 0) {
      istu05(lists[0].count, &at(lists[0], 1), lists[1].count, &at(lists[1], 1), lastVolume, lists[2], ier);
      if (ier != 0) return trace::failure(trace::stepHundred(2, ier), "ISTU03;");
    }
    if (lists[2].count > 0 || mode == 1) return;
  }
}

// Loads the solid and the tools into a work data base, builds the level tables and looks for the
// edge common to both keys; if the ray test does not confirm one, istu07 takes over. Status 1
// comes with the edge's record number, -1 means several tool groups without a shared boundary, and
// 0 that no edge was designated.
void istu01(cI reference, cI solid, cI tools, const I2* keys, cI x, I edge, I status, I ier) {
  ier = 0;
  edge = 0;
  status = 0;
  WorkArea whole{}, refused{};
  WorkArea lists[3] = {};
  bool opened = false;
  struct Cleanup {
    // Held by reference because istini runs later: istdel must be called only if the work data
    // base was really opened.
    bool& opened;
    WorkArea &whole, &refused;
    WorkArea* lists;
    ~Cleanup() {
      if (opened) istdel();
      levels.release();
      for (I4 k = 0; k < 3; ++k) edgelist::release(lists[k]);
      edgelist::release(whole);
      edgelist::release(refused);
    }
  } cleanup{opened, whole, refused, lists};
  auto fail = [&](I4 stage, I4 code) {
    ier = code != 0 ? code : ier::kMissingOrWrongType;
    trace::failure(trace::stepHundred(stage, ier), "ISTU01;");
  };

  I4 ref = 0;
  if (giucnz(reference, ref, ier) != 0) return fail(10, ier);
  I4 n = 0;
  lectp0(ref, n);
  const I4 words = std::max(n, 1);
  if (!work::allocateWords(whole.table(), words) || !work::allocateWords(refused.table(), words))
    return fail(11, ier::kAllocationRefused);
  {
    I4 cursor = 0, flag = 0, part = 0, counter = 0;
    for (I4 s = 0; s <= n && lecpas(ref, cursor, cursor, flag, part) == 0; ++s) {
      if (flag != kLevelPartKind) continue;
      // Counted before the subtype is tested, so the list holds positions among the level parts
      // alone. With parts of kind 6, another kind, and 6 with subtype 26, the entry is 2.
      ++counter;
      I4 type = 0, subtype = 0;
      lectyp(part, type, subtype);
      if (subtype == kWholeSubtype && whole.count < 2 * whole.capacity) at(whole, ++whole.count) = counter;
    }
  }

  istini();
  opened = true;
  // The solid must be loaded before the tools: this number is the only boundary between the two,
  // and istu02 and all later searches rely on it.
  I4 lastVolume = 0;
  {
    I4 cursor = 0, next = 0, end = 0, given = 0;
    for (;;) {
      if (sofrsx(solid, cursor, next, end, ier) != 0) return fail(15, ier);
      if (end != 0 || next == 0) break;
      cursor = next;
      I4 number = 0;
      if (giurec(next, number, ier) != 0) break;
      ++given;
      I4 vol = 0;
      if (istchx(number, 0, nullptr, vol, 3, ier) != 0) return fail(1, ier);
      lastVolume = vol;
    }
    // A giurec failure above only ends the enumeration, so its code is dropped; having loaded
    // nothing at all is the error.
    ier = 0;
    if (given == 0) return fail(16, ier::kMissingOrWrongType);
  }
  {
    I4 cursor = 0, flag = 0, part = 0;
    for (I4 s = 0; lecpas(tools, cursor, cursor, flag, part) == 0 && s < (1 << 20); ++s) {
      if (flag != kToolPartKind) continue;
      I4 number = 0, vol = 0;
      if (giurec(part, number, ier) != 0) return fail(3, ier);
      if (istchx(number, 0, nullptr, vol, 3, ier) != 0) return fail(3, ier);
    }
  }
  istu02(1, lastVolume, ier);
  if (ier != 0) return fail(5, ier);
  I4 mode = 0, refusedLevel = 0;
  istu03(keys, whole.count, &at(whole, 1), refused.count, &at(refused, 1), lastVolume, mode, refusedLevel, lists, ier);
  if (ier != 0) return fail(6, ier);
  if (refusedLevel == 1) return;

  WorkArea& l1 = lists[0];
  WorkArea& l3 = lists[2];
  bool standing = false;
  if (l3.count > 0) {
    istu06(l3, lastVolume, ier);
    if (ier != 0) return fail(9, ier);
    if (l3.count > 0) {
      // The tool blocks lie one level above the solid's: with maxLevel 3 and x = 5 the key is (4,
      // 5).
      const I2 key[2] = {I2(levels.maxLevel + 1), I2(x & 0xffff)};
      I4 unused = 0;
      istu04(key, 0, 0, nullptr, 0, nullptr, l1, unused, ier);
      if (ier != 0) ier = 0;
      else standing = edgelist::holds(l1, at(l3, 2));
    }
  }
  if (!standing) {
    // The list has no storage if istu05 never added to it, yet the result is written to entry 1
    // below.
    if (l3.capacity == 0 && !work::allocateWords(l3.table(), std::max(edgelist::kCandidateMinimum, 2 * l3.capacity)))
      return fail(1, ier::kAllocationRefused);
    I4 result = 0, several = 0, shared = 0;
    istu07(result, x, lastVolume, several, shared, ier);
    if (ier != 0) return fail(8, ier);
    at(l3, 1) = result;
    l3.count = 1;
    if (result < 1) {
      if (several == 1 && shared == 0) status = -1;
      return;
    }
  }
  const I4 e = at(l3, 1);
  if (!wb::exists(Entity::ARE, e)) return fail(12, ier::kIndexOutOfRange);
  I4 source = 0, synonym = 0, number = 0;
  if (giucnz(wb::are(e).IAJELO, source, ier) != 0) return fail(12, ier);
  if (recsyn(source, synonym) != 0) return fail(13, ier::kMissingOrWrongType);
  if (giurec(synonym, number, ier) != 0) return fail(14, ier);
  // Set only after the last conversion has succeeded, so every failure returns with edge 0 and
  // status 0.
  edge = number;
  status = 1;
}

}  // extern "C"
