// Result VEL elements: the merged descriptor of the operand VELs (iss502), and step 8 of
// phase 5, one VEL per result volume with its blocks, box and face history.
//
// Descriptor words are counted from 0 (rec::VolumeDescriptorHead, rec::VolumeBlockHead):
// word 0 holds the block count at bytes 2-3, words 1-4 the header, blocks from word 5; a
// block of F faces is 2 + ceil(F / 2) words long (3 when empty), its face indices 32-bit
// from word P + 2.  The merged descriptor keeps one empty block per operand block.
//
// Work areas: 2 the merged descriptor (count: its words), 1 the descriptor of the VEL being
// written, 4 its face pointers, 5 its sense bytes, 6 its domain counts, 7 the domain-and-
// sense descriptor followed by the face pointers in result order and the zero table.
//
// Beyond the bare steps: a VEL holds at most 32767 faces (its 16-bit counts), the 32768th
// is IER 250; a face whose source face carries no block number of the merged descriptor
// fails at stage 10 (IER 27); the dependents table is sized from the operand's dependents;
// a VEL defined but not finished (box, record, number) is erased again; the face-history
// list of option tag 3 must be a consistent list of 32-bit entries (kind 2, 0 <= count <=
// capacity, no entries without a table), else IER 27 at stage 1.

#include <algorithm>
#include <cstring>

#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "boundaries/boundaries.h"
#include "elements/boxes.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/options.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using namespace rs::p5stage;
using rec::VolumeBlockHead;

constexpr I4 kHeaderWords = rec::VolumeDescriptorHead::kWords;  // words 0-4
constexpr I4 kTooManyFacesIer = 250;  // with stage kTooManyFaces
constexpr I4 kHistoryFields = 4;

// Word w (from 0) of a descriptor held in an area.
std::byte* word(const WorkArea& a, I4 w) { return rs::areaBytes(a) + 8 * std::size_t(w); }
I2 blockWords(const WorkArea& a, I4 p) { return rec::i16at(word(a, p), 0); }
I2 blockFaces(const WorkArea& a, I4 p) { return rec::i16at(word(a, p), 2); }
I4& half(const WorkArea& a, I4 w, int second) { return reinterpret_cast<I4*>(word(a, w))[second]; }

bool isVel(I4 pointer) {
  const I4 t = elemtype::resolvedType(pointer);
  return t == elemtype::kBoundary || t == elemtype::kVel;
}

// Bytes 4-7 of word 5 of an operand VEL's record (its first block's reference), 0 when the
// VOL record's IVJELO is no VEL.
I4 firstReference(I4 vol) {
  const I4 element = wb::vol(vol).IVJELO;
  I4 pointer = 0, e = 0, address = 0, length = 0;
  if (element == 0 || giucnz(element, pointer, e) != 0 || !isVel(pointer)) return 0;
  if (adres1(pointer, 2, address, length) != 0 || length <= kHeaderWords) return 0;
  return rec::get<I4>(blk::zoneStart(address), 8 * kHeaderWords + 4);
}

}  // namespace

extern "C" {

I4 iss502(const I4* list1, cI count1, const I4* list2, cI count2, cI, WorkArea& merged, I blocks,
          WorkArea& dependents, I ier) {
  ier = 0;
  blocks = 0;
  auto fail = [&](I4 code, I4 ierValue) {
    ier = ierValue;
    trace::failure(code, "ISS502;");
    return 1;
  };
  const I4 faces = wb::facTable().NBX;
  if (!rs::ensureArea(merged, 3 * faces + kHeaderWords)) return fail(3601, ier::kAllocationRefused);
  if (!rs::ensureArea(dependents, faces / 2 + 1)) return fail(3601, ier::kAllocationRefused);
  const I4 references[2] = {firstReference(list1[0]), count2 != 0 ? firstReference(list2[0]) : 0};
  const I4* lists[2] = {list1, list2};
  const I4 counts[2] = {count1, count2};
  for (int side = 0; side < 2; ++side) {
    for (I4 i = 0; i < counts[side]; ++i) {
      if (!wb::exists(Entity::VOL, lists[side][i])) continue;
      const I4 element = wb::vol(lists[side][i]).IVJELO;
      I4 pointer = 0, e = 0;
      if (element == 0) continue;
      if (giucnz(element, pointer, e) != 0) return fail(trace::ierHundred(e, 3), e);
      if (!isVel(pointer)) continue;
      I4 n = 0;
      lectp0(pointer, n);
      if (!rs::ensureArea(dependents, n / 2 + 1)) return fail(3601, ier::kAllocationRefused);
      lectp1(pointer, n, &rs::entry32(dependents, 1));
      I4 address = 0, length = 0;
      if (adres1(pointer, 2, address, length) != 0) return fail(2702, ier::kMissingOrWrongType);
      const std::byte* record = blk::zoneStart(address);
      if (side == 0 && i == 0) std::memcpy(word(merged, 0), record, 8 * std::size_t(std::min(length, kHeaderWords)));
      const I4 own = rec::i16at(record, 2);
      I4 p = kHeaderWords;
      for (I4 b = 1; b <= own && p < length; ++b) {
        const auto head = rec::load<VolumeBlockHead>(record, p + 1);
        ++blocks;
        const I4 at = kHeaderWords + 3 * (blocks - 1);
        if (!rs::ensureArea(merged, at + 3, 2 * (at + 3))) return fail(3601, ier::kAllocationRefused);
        std::memcpy(word(merged, at), record + 8 * std::size_t(p), 16);
        rec::setI16(word(merged, at), 0, 3);
        rec::setI16(word(merged, at), 2, 0);
        if (head.attribute == 0) rec::setI32(word(merged, at), 4, references[1 - side]);
        std::memset(word(merged, at + 2), 0, 8);
        const std::int8_t no = 0;
        for (I4 k = 1; k <= head.faces && p + 2 + (k - 1) / 2 < length; ++k) {
          const I4 index = rec::get<I4>(record, 8 * std::size_t(p) + VolumeBlockHead::positionByte(k));
          if (index >= 1 && index <= n) modztr(rs::entry32(dependents, index), no, blocks);
        }
        if (head.step < 1) break;
        p += head.step;
      }
    }
  }
  merged.count = 3 * blocks + kHeaderWords;
  rec::setI16(word(merged, 0), 2, I2(blocks));
  return 0;
}

}  // extern "C"

namespace {

class VelWriter : rs::Failure {
 public:
  VelWriter(const ResultCounts& counts, I4 code, void* options, WorkAreaBlock& block, WorkArea& slots, I4 blocks,
            I4 type, I4 subtype)
      : counts_(counts), code_(code), options_(options), block_(block), slots_(slots), blocks_(blocks),
        type_(type), subtype_(subtype) {}

  I4 write(I4 position, I4 v, I4& stage, I4& ier) {
    stage_ = 0;
    ier_ = 0;
    const I4 failed = run(position, v);
    stage = stage_;
    ier = ier_;
    return failed;
  }

 private:
  WorkArea& descriptor() { return block_(1); }
  WorkArea& merged() { return block_(2); }
  WorkArea& pointers() { return block_(4); }
  WorkArea& senses() { return block_(5); }
  WorkArea& domainCounts() { return block_(6); }
  WorkArea& final() { return block_(7); }


  I4 run(I4 position, I4 v) {
    const bool fromBlocks = code_ < 1;
    size_ = 0;
    if (fromBlocks) {
      if (!rs::ensureArea(descriptor(), merged().count, 2 * merged().count)) return fail(kTable, 36);
      std::memcpy(word(descriptor(), 0), word(merged(), 0), 8 * std::size_t(merged().count));
      size_ = merged().count;
      for (I4 j = 1; j <= blocks_; ++j) rs::entry32(slots_, j) = 3 * (j - 1) + kHeaderWords;
    }
    if (I4 f = walkFaces(v, fromBlocks); f != 0) return f;
    if (fromBlocks) {
      if (I4 f = keptBlocks(); f != 0) return f;
    } else if (I4 f = singleBlock(); f != 0) {
      return f;
    }
    return define(position, v);
  }

  // Step 2: pointers, senses, domain counts; each face's index into its block.
  I4 walkFaces(I4 v, bool fromBlocks) {
    n_ = 0;
    domains_ = 0;
    I4 dom = 0, face = 0, lastDomain = -1;
    for (; isblvf(v, dom, face, face) == 0 && face > 0;) {
      if (n_ >= rs::kMaxVelFaces) return fail(kTooManyFaces, kTooManyFacesIer);
      const I4 n = ++n_;
      if (!rs::ensureArea(pointers(), (n + 1) / 2, 2 * n + 50)) return fail(kTable, 36);
      if (!rs::ensureArea(senses(), (n + 7) / 8, 2 * n + 50)) return fail(kTable, 36);
      I4 pointer = 0, e = 0;
      const FacRecord& f = wb::fac(face);
      if (giucnz(f.IFJEL, pointer, e) != 0) return fail(kConversion, e != 0 ? e : 27);
      rs::entry32(pointers(), n) = pointer;
      rs::areaBytes(senses())[n - 1] = std::byte(f.I2FOR == 1 ? 0xFF : 0x00);
      if (dom != lastDomain) {
        lastDomain = dom;
        ++domains_;
        if (!rs::ensureArea(domainCounts(), domains_ / 4 + 1, domains_ + 50)) return fail(kTable, 36);
        rs::entry16(domainCounts(), domains_) = 0;
      }
      ++rs::entry16(domainCounts(), domains_);
      if (fromBlocks)
        if (I4 fl = addToBlock(f.IFJELO, n); fl != 0) return fl;
    }
    return 0;
  }

  // Index n added to the block whose number the source face's work zone holds.
  I4 addToBlock(I4 source, I4 n) {
    I4 pointer = 0, e = 0;
    if (giucnz(source, pointer, e) != 0) return fail(kSourceFace, e != 0 ? e : 27);
    I4 k = 0;
    lecztr(pointer, k);
    if (k < 1 || k > blocks_) return fail(kSourceFace, ier::kMissingOrWrongType);
    const I4 p = rs::entry32(slots_, k);
    const I4 f = blockFaces(descriptor(), p);
    if (f % 2 == 1) {
      half(descriptor(), p + 2 + f / 2, 1) = n;
    } else if (f == 0) {
      half(descriptor(), p + 2, 0) = n;
    } else {
      const I4 at = p + blockWords(descriptor(), p);  // the word after the block
      if (size_ + 1 > descriptor().capacity && !rs::resizeArea(descriptor(), 2 * descriptor().capacity))
        return fail(kTable, 36);
      std::memmove(word(descriptor(), at + 1), word(descriptor(), at), 8 * std::size_t(size_ - at));
      ++size_;
      half(descriptor(), at, 0) = n;
      half(descriptor(), at, 1) = 0;
      rec::setI16(word(descriptor(), p), 0, I2(blockWords(descriptor(), p) + 1));
      for (I4 j = k + 1; j <= blocks_; ++j) ++rs::entry32(slots_, j);
    }
    rec::setI16(word(descriptor(), p), 2, I2(f + 1));
    return 0;
  }

  // Step 3: empty blocks removed; with one domain the faces renumbered in block order.
  I4 keptBlocks() {
    if (!rs::ensureArea(final(), finalWords())) return fail(kTable, 36);
    I4 p = kHeaderWords, kept = 0, rank = 0;
    const bool renumber = domains_ == 1;
    I4* order = finalPointers();
    while (p < size_) {
      const I4 len = blockWords(descriptor(), p), f = blockFaces(descriptor(), p);
      if (len < 1) break;
      if (f == 0) {
        std::memmove(word(descriptor(), p), word(descriptor(), p + len), 8 * std::size_t(size_ - p - len));
        size_ -= len;
        continue;
      }
      ++kept;
      for (I4 k = 1; k <= f; ++k) {
        if (++rank > rs::kMaxVelFaces) return fail(kTooManyFaces, kTooManyFacesIer);
        I4& index = half(descriptor(), p + 2 + (k - 1) / 2, (k - 1) % 2);
        if (renumber) {
          order[rank - 1] = index;  // old index of rank
          index = rank;
        }
      }
      p += len;
    }
    rec::setI16(word(descriptor(), 0), 2, I2(kept));
    return renumber ? lists(order) : lists(nullptr);
  }

  // Step 4: one block of all faces, in the walk's order.
  I4 singleBlock() {
    const I4 len = VolumeBlockHead::words(n_);
    size_ = kHeaderWords + len;
    if (!rs::ensureArea(descriptor(), size_)) return fail(kTable, 36);
    std::memset(word(descriptor(), 0), 0, 8 * std::size_t(size_));
    rec::setI16(word(descriptor(), 0), 2, 1);
    rec::setI16(word(descriptor(), kHeaderWords), 0, I2(len));
    rec::setI16(word(descriptor(), kHeaderWords), 2, I2(n_));
    for (I4 k = 1; k <= n_; ++k) half(descriptor(), kHeaderWords + 2 + (k - 1) / 2, (k - 1) % 2) = k;
    if (!rs::ensureArea(final(), finalWords())) return fail(kTable, 36);
    return lists(nullptr);
  }

  // Area 7: the domain-and-sense descriptor, then the pointers in result order (old index
  // of each rank given by `order`, or the walk's order), then the zero table.
  I4 senseWords() const { return domains_ / 4 + (n_ - 1) / 8 + 2; }
  I4 finalWords() const { return senseWords() + n_ + 1; }
  I4* finalPointers() { return reinterpret_cast<I4*>(word(final(), senseWords())); }
  I4* zeros() { return finalPointers() + n_; }

  I4 lists(const I4* order) {
    std::byte* d = word(final(), 0);
    std::memset(d, 0, 8 * std::size_t(senseWords()));
    rec::setI16(d, 0, I2(domains_));
    for (I4 k = 1; k <= domains_; ++k) rec::setI16(d, 2 * std::size_t(k), rs::entry16(domainCounts(), k));
    std::byte* bytes = d + 8 * std::size_t(domains_ / 4 + 1);
    I4* out = finalPointers();
    for (I4 r = 1; r <= n_; ++r) {
      const I4 old = order ? order[r - 1] : r;
      out[r - 1] = rs::entry32(pointers(), old);
      bytes[r - 1] = rs::areaBytes(senses())[old - 1];
    }
    std::fill(zeros(), zeros() + n_, 0);
    return 0;
  }

  // Steps 5 to 9.
  I4 define(I4 position, I4 v) {
    I4 vel = 0, e = 0;
    const std::int8_t is254 = type_ == elemtype::kVel ? rs::kTrue : rs::kFalse;
    defvel(0, is254, word(descriptor(), 0), size_, word(final(), 0), senseWords(), finalPointers(), zeros(), n_, vel,
           e);
    if (e != 0) {
      discard(vel);
      return fail(kVelDefinition, e);
    }
    if (type_ == elemtype::kBoundary) modtys(vel, subtype_);
    R4 box[6] = {};
    if (volvol(vel, box, e) != 0 || e != 0) {
      discard(vel);
      return fail(kBoxes, e != 0 ? e : 27);
    }
    I4 address = 0, length = 0;
    if (adres1(vel, 2, address, length) != 0) {
      discard(vel);
      return fail(kVelRecord, ier::kMissingOrWrongType);
    }
    std::memcpy(blk::zoneStart(address) + 16, box, sizeof box);
    I4 number = 0;
    if (giurec(vel, number, e) != 0) {
      discard(vel);
      return fail(kVelNumber, e != 0 ? e : 27);
    }
    wb::vol(v).IVJEL = number;
    return history(position, v);
  }

  static void discard(I4 pointer) {
    if (pointer == 0) return;
    I4 e = 0;
    mbueff(pointer, e);
  }

  // Step 9: one record per face from an operand face, into the GrowList of option tag 3.
  I4 history(I4 position, I4 v) {
    if (options_ == nullptr) return 0;
    const std::byte* header = nullptr;
    if (!TaggedOptionList(options_).findFirst(options::kFaceHistory, header)) return 0;
    auto* where = const_cast<std::byte*>(header) + 8;
    GrowList list{};
    std::memcpy(&list, where, sizeof list);
    if (list.kind != 2 || list.count < 0 || list.capacity < list.count || (list.handle == 0 && list.count != 0))
      return fail(kEdgesFaces, ier::kMissingOrWrongType);
    const I4 side = position <= counts_.group0 ? 1 : position <= counts_.group0 + counts_.group1 ? -1 : 0;
    I4 dom = 0, face = 0;
    for (I4 steps = 0; isblvf(v, dom, face, face) == 0 && face > 0; ++steps) {
      if (steps > wb::facTable().NBX) break;
      const FacRecord& f = wb::fac(face);
      if (f.IFJELO == 0) continue;
      if (list.capacity - list.count < kHistoryFields) {
        I4 e = 0;
        if (sorall(blk::dynar(), list, list.count + kHistoryFields, 4 * list.count + 40, e) != 0) {
          std::memcpy(where, &list, sizeof list);
          return fail(kEdgesFaces, e != 0 ? e : ier::kAllocationRefused);
        }
      }
      const I4 values[kHistoryFields] = {f.IFJEL, f.IFJELO, wb::vol(v).IVJEL, side};
      for (const I4 x : values) growlist::entry<I4>(blk::dynar(), list, ++list.count) = x;
    }
    std::memcpy(where, &list, sizeof list);
    return 0;
  }

  const ResultCounts& counts_;
  const I4 code_;
  void* options_;
  WorkAreaBlock& block_;
  WorkArea& slots_;
  const I4 blocks_, type_, subtype_;
  I4 size_ = 0, n_ = 0, domains_ = 0;
};

}  // namespace

I4 rs::writeVels(const I4* volumes, I4 count, const ResultCounts& counts, I4 code, void* options,
                 WorkAreaBlock& block, WorkArea& slots, I4 blocks, I4 operandType, I4 operandSubtype, I4& stage,
                 I4& ier) {
  VelWriter writer(counts, code, options, block, slots, blocks, operandType, operandSubtype);
  for (I4 k = 1; k <= count; ++k)
    if (writer.write(k, volumes[k - 1], stage, ier) != 0) return 1;
  return 0;
}
