// Small services on solids, skins and faces.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "boundaries/boundaries.h"
#include "elements/graph.h"
#include "elements/helpers.h"
#include "elements/solids.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kSkinZone = 31, kTableZone = 2, kSenseZone = 59, kDescriptorZone = 197;
constexpr I4 kBadMode = 256;
constexpr I4 kLabelsFailed = 23;

// Face table of a solid (zone 2): the block count at bytes 2-3 of word 1, blocks from
// word 6.  A block: its length in words and face count M (16-bit), two 16-bit values at
// bytes 8 and 10, then M 32-bit face numbers from byte 16.
struct FaceTableBlock {
  I2 words, faces, zero1, zero2;
  I2 value1, value2, zero3, zero4;

  static constexpr I4 kFirstWord = 6;
  // k counts from 1: face 1 is at byte 16 of the block and face 3 at byte 24.
  static constexpr std::size_t faceByte(I4 k) { return 16 + 4 * std::size_t(k - 1); }
};
// The block is read straight from zone bytes, so the compiled layout must match the stored one.
static_assert(sizeof(FaceTableBlock) == 16 && offsetof(FaceTableBlock, faces) == 2 &&
              offsetof(FaceTableBlock, value1) == 8 && offsetof(FaceTableBlock, value2) == 10);
constexpr std::size_t kBlockCountByte = 2;

// Zone 197: the descriptor written for kinds 1 and 31-33.
struct TypedDescriptorHead {
  I2 one, zero1;
  I4 code;  // 101 for kind 1, 104 for kinds 31-33
};
static_assert(sizeof(TypedDescriptorHead) == 8 && offsetof(TypedDescriptorHead, code) == 4);

}  // namespace

extern "C" {

I4 skiori(cI skin, I count, I4* faces, I4* flags, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  // Stage and error share one traced number: stage 2 with IER 202 gives 2202.
  const trace::Exit fail{stage, ier, trace::stageThousand, "SKIORI "};
  if (elemtype::resolvedType(skin) != elemtype::kSkin) return fail(1, ier::kMissingOrWrongType);
  lectp1(skin, count, faces);
  I4 address = 0, length = 0;
  if (adres1(skin, kSkinZone, address, length) != 0) return fail(2, ier::kAddressNotFound);
  const std::byte* z = blk::zoneStart(address);
  // The head is 0 when the values are plain signs. creoff stores 1 or -1 there once some offset
  // exceeds the tolerance, and such a skin is refused here.
  if (rec::SkinOrientation::head(z) != 0 || length < rec::SkinOrientation::words(count))
    return fail(3, ier::kMissingOrWrongType);
  for (I4 k = 1; k <= count; ++k) flags[k - 1] = rec::SkinOrientation::value(z, k) >= 0 ? 1 : 0;
  return 0;
}

I4 sofaje(cI solid, cI face, cI mode, I4* values, I block, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "SOFAJE ;"};
  // Mode 1 uses the face as given. Mode 0 replaces it with the number within the solid, which is
  // what the table holds.
  I4 number = face;
  if (mode == 0) {
    I4 pointer = 0;
    if (giucnz(face, pointer, ier) != 0) return fail(2, ier);
    if (lecnu2(solid, pointer, 0, number) != 0) return fail(3, ier::kMissingOrWrongType);
  } else if (mode != 1) {
    return fail(1, kBadMode);
  }
  I4 address = 0, length = 0;
  if (adres1(solid, kTableZone, address, length) != 0) return fail(4, ier::kAddressNotFound);
  const std::byte* z = blk::zoneStart(address);
  const I4 blocks = rec::i16at(z, kBlockCountByte);
  // A negative length is taken as 0, because the unsigned conversion would otherwise turn it into
  // a huge size and defeat the bounds tests below.
  const std::size_t zoneBytes = std::size_t(std::max(length, 0)) * 8;
  I4 w = FaceTableBlock::kFirstWord;
  for (I4 b = 1; b <= blocks; ++b) {
    const std::size_t start = rec::wordByte(w);
    if (start + sizeof(FaceTableBlock) > zoneBytes) break;  // the blocks run past the zone
    const auto head = rec::get<FaceTableBlock>(z, start);
    // The byte after the last face must not pass the zone end: with 3 faces, faceByte(4) is 28. A
    // block length below 1 also stops the walk, which could not move forward.
    if (head.words < 1 || head.faces < 0 || start + FaceTableBlock::faceByte(head.faces + 1) > zoneBytes) break;
    for (I4 k = 1; k <= head.faces; ++k)
      if (rec::i32at(z, start + FaceTableBlock::faceByte(k)) == number) {
        // The first block that holds the number wins; values is written only here, so it is
        // untouched on failure.
        block = b;
        values[0] = head.value1;
        values[1] = head.value2;
        return 0;
      }
    w += head.words;
  }
  block = 0;
  return fail(5, ier::kMissingOrWrongType);
}

// Sizes three consecutive regions of one zeroed table from the face count, lets slxvoz fill them,
// and releases the table on success and failure alike.
void solvol(cI form, I element, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  element = 0;
  const I4 type = elemtype::resolvedType(form);
  if (type != elemtype::kBoundary && type != elemtype::kVel) {
    ier = ier::kMissingOrWrongType;
    stage = 1;
    trace::failure(trace::stageThousand(stage, ier), "SOLVOL  ");
    return;
  }
  const bool skin = type == elemtype::kBoundary;
  I4 n = 0;
  lectp0(form, n);
  const I4 h = (n + 1) / 2;
  I4 first = skin ? h + 1 : (n + 1) / 4 + n / 8 + 2;
  I4 address = 0, length = 0;
  if (adres1(form, kSenseZone, address, length) == 0) first = std::max(first, length);  // zone 59 is copied here
  // Region sizes in 8-byte words. For a skin with n = 10 and no zone 59, h is 5, so first is 6,
  // second 15 and third 10 + 2 = 12.
  const I4 second = 3 * h, third = 2 * h + (n + 7) / 8;
  work::Words table;
  // Doubled for 4-byte table words: sizes 6, 15 and 12 need 66, with the second region starting at
  // word 13 and the third at word 43.
  if (!table.reserve(2 * (first + second + third))) {
    ier = ier::kAllocationRefused;
    stage = 2;
  } else {
    for (I4 k = 1; k <= 2 * (first + second + third); ++k) table(k) = 0;
    auto* record = table.data();
    const std::int8_t flag = skin ? -1 : 0;
    I4 count = 0;
    // The first region is passed twice, as 32-bit and as 16-bit words, so both arguments name the
    // same memory.
    if (slxvoz(form, flag, record, reinterpret_cast<I2*>(record), &table(2 * first + 1),
               &table(2 * (first + second) + 1), count, element, ier) != 0)
      stage = 3;
  }
  table.release();
  if (stage != 0) trace::failure(trace::stageThousand(stage, ier), "SOLVOL  ");
}

// Builds a graph whose nodes are faces and whose links are distinct edges, then has flafc3 label
// it. Two faces meet when their edges reduce to the same key.
void socofa(cI n, const I4* faces, I4* components, I count, I ier) {
  static I4 stage;
  static I4 fixedCounts[30];
  static I4 fixedLabels[31];
  stage = 0;
  ier = 0;
  count = 0;
  work::Words counts(n < 30 ? fixedCounts : nullptr, n < 30 ? 30 : 0), labels(n < 31 ? fixedLabels : nullptr, n < 31 ? 31 : 0),
      graph;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  // Run as a lambda so that an early return still reaches the releases and the trace below. With n
  // below 1 it leaves stage and count at 0, and nothing is traced.
  [&] {
    if (n < 1) return;
    if (!counts.reserve(n)) return fail(1, ier::kAllocationRefused);
    I4 edges = 0;
    for (I4 i = 1; i <= n; ++i) {
      lectp0(faces[i - 1], counts(i));
      // A negative dependent count adds nothing, and the link loop below then records nothing for
      // that face.
      edges += std::max(counts(i), 0);
    }
    // node table (n), adjacency (n + E), link records (3E: faces met, first, second), keys (E)
    const I4 adjacencyAt = n, recordsAt = 2 * n + edges, keysAt = 2 * n + 4 * edges;
    // With n = 2 and 8 dependents in total, the nodes take cells 1 to 2, adjacency 3 to 12,
    // records 13 to 36 and keys 37 to 44.
    if (!graph.reserve(2 * n + 5 * edges) || !labels.reserve(n)) return fail(1, ier::kAllocationRefused);
    for (I4 k = 1; k <= 2 * n + 5 * edges; ++k) graph(k) = 0;
    std::unordered_map<I4, I4> linkOf;
    I4 links = 0, position = 1;
    for (I4 i = 1; i <= n; ++i) {
      // Start of this face's adjacency entry, which is a link count followed by the links. If the
      // first face has 4 links, the second entry starts at 1 + 4 + 1 = 6.
      graph(i) = position;
      I4 cursor = 0, flag = 0, component = 0, recorded = 0;
      // at most as many links as the face has dependents: its entry has no more room
      while (recorded < counts(i) && lecpas(faces[i - 1], cursor, cursor, flag, component) == 0) {
        I4 key = component, e = 0;
        recbig(elemtype::kLinkEdges, component, key, e);
        // A key seen before keeps its link number; a new one gets the next number, and links grows
        // only in that case.
        auto [it, added] = linkOf.try_emplace(key, links + 1);
        if (added) graph(keysAt + ++links) = key;
        const I4 link = it->second;
        graph(adjacencyAt + position + ++recorded) = link;
        I4& met = graph(recordsAt + 3 * (link - 1) + 1);
        ++met;
        // The count goes on past two, but a third face number would land on the count cell of the
        // next link's record.
        if (met <= 2) graph(recordsAt + 3 * (link - 1) + 1 + met) = i;  // a record holds two faces
      }
      graph(adjacencyAt + position) = recorded;
      position += recorded + 1;
    }
    // The n label words serve as 2n 16-bit values. The component of face i is read from index 2i -
    // 1, so faces 1 and 2 use indices 1 and 3.
    auto* work = reinterpret_cast<I2*>(labels.data());
    for (I4 k = 0; k < 2 * n; ++k) work[k] = 0;
    I4 found = 0, e = 0;
    if (flafc3(n, work, found, &graph(1), &graph(adjacencyAt + 1), &graph(recordsAt + 1), 3, e) != 0)
      return fail(3, kLabelsFailed);
    for (I4 i = 1; i <= n; ++i) components[i - 1] = work[2 * i - 1];
    count = found;
  }();
  counts.release();
  labels.release();
  graph.release();
  if (stage != 0) trace::failure(trace::stageThousand(stage, ier), "SOCOFA;");
}

I4 ytefch(cI element, cV words, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  // The output starts as zeros, so the parts that no branch fills are stored as 0.
  std::uint64_t w[4], out[4] = {};
  std::memcpy(w, words, sizeof w);
  const I4 kind = rec::i32at(words, 0);
  I4 length = 0;
  if (kind == 1) {
    rec::store(out, TypedDescriptorHead{1, 0, 101});
    out[1] = w[1];
    length = 2;
  } else if (kind == 31 || kind == 32 || kind == 33) {
    rec::store(out, TypedDescriptorHead{1, 0, 104});
    // Only the first 16 bits of the second word are set: 22 for kind 31, 30 for 32 and 3 for 33.
    rec::setI16(&out[1], 0, kind == 31 ? 22 : kind == 32 ? 30 : 3);
    // Kind 33 takes its last two input words in swapped order; kinds 31 and 32 keep them.
    out[2] = kind == 33 ? w[3] : w[2];
    out[3] = kind == 33 ? w[2] : w[3];
    length = 4;
  } else {
    // Leaves before the element is converted, so its number is not checked for other kinds.
    return 0;
  }
  I4 pointer = 0, address = 0;
  const std::int8_t no = 0;
  if (giucnz(element, pointer, ier) != 0) {
    stage = 1;
  } else if (ajodes(pointer, kDescriptorZone, length, out, no, address, ier) != 0) {
    stage = 2;
  }
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "YTEFCH  ");
  return 1;
}

}  // extern "C"
