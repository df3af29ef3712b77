// Edge sharpness codes and the visual attributes of the faces of exact resolved forms.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "shared/elemtypes.h"
#include "elements/forms.h"
#include "elements/sharpness.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

// Classifies the edges between the faces of a solid's exact form and draws iso lines on those
// faces. sohafa drives the work: it calls sohafs, which has sorfcf collect the (parent, face)
// entries and reads each parent's standards through socldh. It then walks the parts, links their
// faces, has tpviar compute a code per edge, and stores the codes through soacvf in mode 2. The
// entry list made for the iso lines is used again to find flagged parents, so sohafs must run
// first. Failures put the bare code in IER and the stage in the trace, except in socldh, which
// sets only IER.
constexpr I4 kTangent = 127, kSharp = 126, kSmoothNearFlagged = 124, kSharpMark = 125, kMark = 123;
constexpr I4 kStandardsZone = 172, kStandardsWords = 2, kParentZone = 14;
constexpr I4 kParentFlag = 2;  // bit 1 of the word at byte 4 of zone 14
constexpr R8 kAngularTolerance = 0.04;
constexpr I4 kStaticFaces = 20;

// Parent blocks of a part's zone-2 record: i16 L and the block count, the blocks from word
// 5 + 3L (from 0); a block: i16 length in words, i16 face count, i16 parent position at
// byte 8, i32 face positions from byte 16.
struct ParentBlocks {
  static I4 leading(const void* z) { return rec::i16at(z, 0); }
  static I4 count(const void* z) { return rec::i16at(z, 2); }
  // Offsets are in 8-byte words: with L = 4 the blocks start at word 17, byte 136.
  static std::size_t firstByte(const void* z) { return 8 * std::size_t(5 + 3 * leading(z)); }
  static I4 length(const void* b) { return rec::i16at(b, 0); }
  static I4 faces(const void* b) { return rec::i16at(b, 2); }
  static I4 parent(const void* b) { return rec::i16at(b, 8); }
  static I4 face(const void* b, I4 k) { return rec::i32at(b, 16 + 4 * std::size_t(k - 1)); }
};

struct ParentFaceEntry {
  I4 parent, face;
};
// sori4 sorts the entries as rows of two 4-byte integers, so the struct must have exactly that
// size.
static_assert(sizeof(ParentFaceEntry) == 8);

ParentFaceEntry& entry(V base, const GrowList& list, I4 k) {
  return growlist::entry<ParentFaceEntry>(base, list, k);
}

// Answers 0 on success. A failed giurec that gives no code of its own is reported as 14, so a
// failure can't look like success.
I4 numberOf(I4 pointer, I4& number) {
  I4 e = 0;
  return giurec(pointer, number, e) == 0 ? 0 : (e != 0 ? e : 14);
}

}  // namespace

extern "C" {

I4 soacvf(const I4* elements, cI n, cI mode, I4* codes, I ier) {
  ier = 0;
  const std::int8_t mark = 1;
  for (I4 i = 0; i < n; ++i) {
    I4 word = 0;
    lecivi(elements[i], word);
    if (mode == 2) {
      // Elements are written one by one, so a refusal here leaves the earlier ones already
      // changed.
      if (modhea(elements[i], mark) != 0) {
        ier = 27;
        trace::failure(trace::stageThousand(2, ier), "SOACVF; ");
        return 1;
      }
      veecol(word, codes[i]);
      // This code sets one more field of the word besides the colour; the other codes leave that
      // field as it was read.
      if (codes[i] == kSmoothNearFlagged) veeael(word, 1);
      modvis(elements[i], word);
      continue;
    }
    I4 c = velcol(word);
    if (mode == 1) {
      // Codes 123, 126 and 127 pass unchanged in this mode, and a plain colour such as 50 becomes
      // 0. Mode 4 differs in also turning 123 into 0.
      if (c == kSmoothNearFlagged) c = kTangent;
      else if (c == kSharpMark) c = kSharp;
      else if (c != kMark && c != kSharp && c != kTangent) c = 0;
    } else if (mode == 4) {
      if (c == kSmoothNearFlagged) c = kSharp;
      else if (c == kSharpMark) c = kTangent;
      else if (c != kSharp && c != kTangent) c = 0;
    } else if (c < kSmoothNearFlagged || c > kTangent) {
      c = 0;
    }
    codes[i] = c;
  }
  return 0;
}

I4 socldh(cI element, cI kind, I4* values, I ier) {
  ier = 0;
  // Cleared before the zone is looked up, so a failure leaves zeros. The second value is touched
  // only for kind 3; a caller using kind 1 may pass a single integer.
  values[0] = 0;
  if (kind == 3) values[1] = 0;
  I4 address = 0, length = 0;
  if (adres1(element, kStandardsZone, address, length) != 0 || length != kStandardsWords) {
    ier = 27;
    return 1;  // no standards: a failure, not an answer of zeros
  }
  const std::byte* z = blk::zoneStart(address);
  if (kind == 1) {
    values[0] = I4(rec::get<std::uint8_t>(z, 2));
  } else if (kind == 3) {
    const R4 a = rec::f32at(z, 8), b = rec::f32at(z, 12);
    // The bit patterns are stored, not converted numbers, so the caller must copy them back into
    // floats, as sohafs does.
    std::memcpy(&values[0], &a, 4);
    std::memcpy(&values[1], &b, 4);
  }
  return 0;
}

// Walks the parts of the form with sofrsx, each part serving as the cursor for the next, and reads
// the parent blocks in each part's zone 2. Parent positions refer to the solid, face positions to
// the part, and both are turned into element numbers. On failure the list may already hold some
// entries, unsorted.
void sorfcf(cI solid, V base, GrowList& list, I ier) {
  ier = 0;
  list.count = 0;
  list.kind = 3;
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "SORFCF ;");
  };
  const I4 s = solid;
  if (recchn(s, elemtype::kLinkComponents) == 1) return;  // no form at all: no entries
  I4 previousPosition = 0, parentNumber = 0;
  for (I4 cursor = 0;;) {
    I4 part = 0, end = 0, e = 0;
    if (sofrsx(s, cursor, part, end, e) != 0) return fail(1, e);
    if (end == 1) break;
    cursor = part;
    I4 address = 0, length = 0;
    if (adres1(part, 2, address, length) != 0) return fail(2, 202);
    const std::byte* z = blk::zoneStart(address);
    const std::byte* block = z + ParentBlocks::firstByte(z);
    const I4 blocks = ParentBlocks::count(z);
    // A length below 1 counts as one word, so the pointer still moves forward; a length of 3 moves
    // it 24 bytes.
    for (I4 b = 0; b < blocks; ++b, block += 8 * std::size_t(std::max<I4>(ParentBlocks::length(block), 1))) {
      const I4 nf = ParentBlocks::faces(block);
      const I4 position = ParentBlocks::parent(block);
      // Neighbouring blocks often share a parent, so its number is looked up again only when the
      // position changes. This holds across parts too, as positions refer to the same solid.
      if (position != previousPosition || parentNumber == 0) {
        I4 parent = 0;
        lecpa2(s, position, parent);
        if ((e = numberOf(parent, parentNumber)) != 0) return fail(4, e);
        previousPosition = position;
      }
      if (list.capacity < list.count + nf) {
        // The spare 500 entries keep altes from being called for each block: an empty list and a
        // block of 12 faces give a capacity of 512.
        const I4 capacity = nf + list.count + 500;
        // altes works with the position of the first item, while the list keeps the one before it,
        // hence + 1 here and - 1 on the way back.
        I4 at = list.start + 1, handle = list.handle;
        if (altes(base, 3, capacity, at, handle) != 0) return fail(5, 36);
        list.handle = handle;
        list.start = at - 1;
        list.capacity = capacity;
      }
      for (I4 k = 1; k <= nf; ++k) {
        I4 face = 0, faceNumber = 0;
        lecpar(part, ParentBlocks::face(block, k), face, 0);
        if ((e = numberOf(face, faceNumber)) != 0) return fail(4, e);
        entry(base, list, ++list.count) = {parentNumber, faceNumber};
      }
    }
  }
  if (list.count > 1) {
    // Sorting on the first column brings all faces of one parent together, which the grouping in
    // sohafs depends on.
    I4 work = 0;
    sori4(&entry(base, list, 1), 2, list.count, 1, &work);
  }
}

void sohafs(cI solid, V base, GrowList& list, I ier) {
  ier = 0;
  // Whatever the list held is dropped without being freed, so the caller must pass one that owns
  // no storage. The new storage is the caller's to free, after a failure as well.
  list = GrowList{0, 0, 0, 0, 3};
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "SOHAFS;");
  };
  I4 pair[2] = {0, 0};
  const std::int8_t no = 0, yes = 1;
  veestd(pair[0]);
  veedtp(no, pair[0]);
  veeatl(3, pair[0]);
  veestd(pair[1]);
  veedtp(yes, pair[1]);
  veeatl(1, pair[1]);
  I4 e = 0;
  sorfcf(solid, base, list, e);
  if (e != 0) return fail(1, e);
  I4 fixed[kStaticFaces];
  work::Words faces(fixed, kStaticFaces);
  // No group can be longer than the whole list, so reserving its count covers every parent; up to
  // 20 entries fit in the local array.
  if (list.count > kStaticFaces && !faces.reserve(list.count)) return fail(5, 36);
  for (I4 k = 1; k <= list.count;) {
    const I4 parent = entry(base, list, k).parent;
    I4 run = 0;
    for (; k <= list.count && entry(base, list, k).parent == parent; ++k) faces(++run) = entry(base, list, k).face;
    I4 pointer = 0;
    if (giucnz(parent, pointer, e) != 0) return fail(4, e);
    I4 iso[2] = {0, 0}, params[2] = {0, 0};
    // A parent without usable standards ends the whole run with 27, and the parents after it get
    // no iso lines.
    if (socldh(pointer, 1, iso, e) != 0 || e != 0) return fail(2, e);
    veeatl(3, pair[0]);
    if (socldh(pointer, 3, params, e) != 0 || e != 0) return fail(2, e);
    R4 f1 = 0, f2 = 0;
    std::memcpy(&f1, &params[0], 4);
    std::memcpy(&f2, &params[1], 4);
    const R8 step1 = f1, step2 = f2;
    const std::int8_t allFaces = 0;
    if (ytvito(run, faces.data(), iso[0], step1, step2, 1, pair, allFaces, e) != 0) return fail(3, e);
  }
}

I4 sohafa(cI solid, I ier) {
  ier = 0;
  GrowList parents{0, 0, 0, 0, 3}, links{0, 0, 0, 0, 2};
  V base = blk::data().base;
  work::Words faceTable, edgeTable;  // faces: numbers then senses; edges: six columns
  // Both lists own host storage, so every return after this point goes through finish or fail.
  auto finish = [&](I4 result) {
    if (parents.handle != 0) detes(parents.handle);
    if (links.handle != 0) detes(links.handle);
    return result;
  };
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "SOHAFA  ");
    return finish(1);
  };
  I4 e = 0;
  sohafs(solid, base, parents, e);
  if (e != 0) return fail(1, e);
  if (recchn(solid, elemtype::kLinkComponents) == 1) return finish(0);
  // Codes are written only once every part is classified, so a failure writes none.
  std::vector<std::pair<I4, I4>> writes;
  for (I4 cursor = 0;;) {
    I4 part = 0, end = 0;
    if (sofrsx(solid, cursor, part, end, e) != 0) return fail(2, e);
    if (end == 1) break;
    cursor = part;
    I4 n = 0;
    lecnpa(part, n);
    if (n < 1) continue;
    if (2 * n > faceTable.capacity() && !faceTable.reserve(4 * n)) return fail(3, 36);
    // Face numbers fill the first half and senses the second. With a capacity of 40, face 3 has
    // its number at 3 and its sense at 23. The split follows the real capacity, so it must be
    // taken after the reservation.
    const I4 half = faceTable.capacity() / 2;
    std::vector<I4> pointers(static_cast<std::size_t>(n));
    lectp1(part, n, pointers.data());
    for (I4 j = 1; j <= n; ++j) {
      I4 sense = 0, skin = 0;
      if (klborn(part, j, sense, skin, e) != 0) return fail(4, e);
      faceTable(half + j) = sense;
      if (numberOf(pointers[std::size_t(j - 1)], faceTable(j)) != 0) return fail(5, 14);
    }
    links.count = 0;
    I4 nLinks = 0;
    e = 666;
    if (ytlkf2(n, faceTable.data(), nLinks, links, base, e) != 0) return fail(6, e);
    if (nLinks < 1) continue;
    if (6 * nLinks > edgeTable.capacity() && !edgeTable.reserve(12 * nLinks)) return fail(7, 36);
    // Columns lie one after the other so that tpviar can take each as a plain array. With a
    // capacity of 120 a column has 20 entries, and column 4 starts at 61.
    const I4 c = edgeTable.capacity() / 6;  // column length
    auto col = [&](I4 column, I4 i) -> I4& { return edgeTable((column - 1) * c + i); };
    for (I4 i = 1; i <= nLinks; ++i) {
      // A link is five integers: words 1 and 2 are the indices of its two faces in the face table,
      // and word 5 is the element that carries the edge's attributes.
      auto row = [&](I4 w) { return growlist::entryAtPosition<I4>(base, links, 5 * (i - 1) + w); };
      col(1, i) = row(5);
      col(2, i) = row(3);
      col(3, i) = row(4);
      col(4, i) = faceTable(half + row(1));
      col(5, i) = faceTable(half + row(2));
    }
    if (tpviar(&col(1, 1), &col(2, 1), &col(4, 1), &col(3, 1), &col(5, 1), nLinks, kAngularTolerance, 0,
               &col(6, 1), e) != 0)
      return fail(8, e);
    for (I4 i = 1; i <= nLinks; ++i) {
      // Only tangent edges are looked at again: 127 becomes 124 when a parent of either face has
      // the flag.
      if (col(6, i) != kTangent) continue;
      auto row = [&](I4 w) { return growlist::entryAtPosition<I4>(base, links, 5 * (i - 1) + w); };
      const I4 f1 = faceTable(row(1)), f2 = faceTable(row(2));
      bool seen1 = false, seen2 = false;
      // The entries are sorted by parent, not by face, so this is a linear search. It ends at the
      // first flagged parent, or once an unflagged one has been met for both faces.
      for (I4 k = 1; k <= parents.count && !(seen1 && seen2); ++k) {
        const ParentFaceEntry pe = entry(base, parents, k);
        if (pe.face != f1 && pe.face != f2) continue;
        I4 pointer = 0;
        if (giucnz(pe.parent, pointer, e) != 0) return fail(13, e);
        I4 address = 0, length = 0;
        if (adres1(pointer, kParentZone, address, length) != 0) return fail(15, 202);
        if (rec::i32at(blk::zoneStart(address), 4) & kParentFlag) {
          col(6, i) = kSmoothNearFlagged;
          break;
        }
        (pe.face == f1 ? seen1 : seen2) = true;
      }
    }
    for (I4 i = 1; i <= nLinks; ++i) {
      if (col(1, i) == 0) continue;  // no element carries this edge's attributes
      I4 pointer = 0;
      if (giucnz(col(1, i), pointer, e) != 0) return fail(9, 14);
      writes.emplace_back(pointer, col(6, i));
    }
  }
  std::vector<I4> elements, codes;
  for (const auto& [p, code] : writes) elements.push_back(p), codes.push_back(code);
  // A form without attribute-carrying edges succeeds without calling soacvf.
  if (!elements.empty() && soacvf(elements.data(), I4(elements.size()), 2, codes.data(), e) != 0)
    return fail(10, e);
  return finish(0);
}

}  // extern "C"
