// Display lists of skins and solids (sorskb) and the visual attribute word of a face
// (itmvis).

#include "elements/displaylists.h"

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "elements/forms.h"
#include "shared/copy.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using rec::EdgeDisplayEntry;
using rec::FaceDisplayEntry;

constexpr I4 kVolume = 7, kVel = 254, kBoundary = 253, kIndirection = 232;
constexpr I4 kLinkForm = 122;
constexpr I4 kTangent = 127, kSharp = 126;
constexpr I4 kOffsetSkin = 291;
constexpr R8 kAngularTolerance = 0.04;
constexpr I4 kFaceValue = 5, kFreeValue = 4, kPairValue = 3, kSecondValue = 6;

// Room for `needed` entries of a list whose entry k is item start + k - 1: a list whose
// capacity is below the need (or, with `above`, not above it) gets exactly that many, its
// entries kept (also those still in a caller's fixed area).
bool fit(V base, GrowList& list, I4 needed, I4 kind, bool above) {
  // Without `above`, room for exactly `needed` entries will do. With it one entry must stay spare,
  // so capacity 10 passes for a need of 9 but not of 10.
  if (above ? list.capacity > needed : list.capacity >= needed) return true;
  const bool fixedArea = list.handle == 0;
  // Taken before altes and the updates below replace start and handle, since the copy still needs
  // the old place. The smaller of count and capacity keeps it from reading past the old area.
  const I4 oldStart = list.start, kept = std::min(list.count, list.capacity);
  I4 position = list.start, handle = list.handle;
  if (altes(base, kind, std::max(needed, 1), position, handle) != 0) return false;
  list.kind = kind;
  list.handle = handle;
  list.start = position;
  list.capacity = std::max(needed, 1);
  // Only a list without a handle is copied here, because its entries lie in the caller's area and
  // not in a work table that altes knows by handle.
  if (fixedArea && kept > 0) {
    auto* b = static_cast<std::byte*>(base);
    // A negative kind is the entry size in bytes: for -20 and start 3, entry 1 begins at byte (3 -
    // 1) * 20 = 40 from the base.
    const I8 size = -I8(kind);
    work::copyBytes(b + (I8(oldStart) - 1) * size, kept * size, b + (I8(position) - 1) * size);
  }
  return true;
}

template <class T>
T& entryOf(V base, const GrowList& list, I4 k) {
  return growlist::entryAtPosition<T>(base, list, k);
}

// An indirection answers its subtype as the type, while `subtypeOut` receives the subtype just as
// lectyp gave it.
I4 resolvedType(I4 pointer, I4* subtypeOut = nullptr) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (subtypeOut) *subtypeOut = subtype;
  return type == kIndirection ? subtype : type;
}

}  // namespace

extern "C" {

// `overrides` holds triples whose second word is a face number and whose third is the attribute
// word to use. The first triple naming the face ends the search, even if its word is 0.
I4 itmvis(cI face, const I4* overrides, cI overrideCount, I word, I ier) {
  word = 0;
  ier = 0;
  for (I4 k = 0; k < overrideCount; ++k)
    if (overrides[3 * k + 1] == face) {
      word = overrides[3 * k + 2];
      break;
    }
  // An override word of 0 counts as no override, so the face's own word is then read through its
  // pointer.
  if (word != 0) return 0;
  I4 pointer = 0;
  if (giucnz(face, pointer, ier) != 0) {
    if (ier == 0) ier = 27;
    trace::failure(trace::stageTenThousand(1, ier), "itmvis;");
    return 1;
  }
  lecivi(pointer, word);
  return 0;
}

// Appends one entry per face and, on request, one per shared or free edge after the entries the
// lists already hold. The two counts are raised only once nothing can fail any more, so a failure
// leaves them as they were, though the lists may have moved or grown and `nextId` may have
// advanced.
I4 sorskb(cI element, cI colour, cI options, I nextId, const I4* overrides, cI overrideCount, V faceBase,
          GrowList& faces, V edgeBase, GrowList& edges, std::int8_t& closed, I ier) {
  ier = 0;
  // Face j is numbered firstId + j and the edges follow: with nextId 100 on entry and 3 faces, the
  // faces get 101 to 103 and the first edge 104.
  const I4 firstId = nextId;
  const bool orientations = options & kDisplayOrientation, withEdges = options & kDisplayEdges;
  const bool second = options & kDisplaySecondFamily, answerClosed = options & kDisplayClosed;
  const bool noPairCodes = options & kDisplayNoPairCodes, noValues = options & kDisplayNoValues;
  const bool sideByEdge = options & kDisplaySideByEdge;
  I4 subtype = 0;
  const I4 type = resolvedType(element, &subtype);
  I4 formMember = 0;
  // Holds for a boundary of subtype 52 or 53, or an element whose link 122 leads to another
  // element. It selects type code 13 and the routines that also take the form colour.
  const bool resolved = (type == kBoundary && (subtype == 52 || subtype == 53)) ||
                        (lecchn(kLinkForm, element, 0, formMember) == 0 && formMember != 0 && formMember != element);
  const I4 typeCode = resolved ? 13 : type == kVel ? 17 : type;

  GrowList freeList{0, 0, 0, 0, 2}, linkList{0, 0, 0, 0, 2};
  V area = blk::data().base;
  work::Words table;  // per face: element number, position, visual attribute word
  // Every exit after this point goes through here, directly or by `fail`, so that the two work
  // lists and the face table are released.
  auto finish = [&](I4 result) {
    if (freeList.handle != 0) detes(freeList.handle);
    if (linkList.handle != 0) detes(linkList.handle);
    table.release();
    return result;
  };
  auto fail = [&](I4 stage, I4 code) {
    // A callee may fail with its code still 0; 27 then stands in, so a result of 1 always comes
    // with a nonzero IER.
    ier = code != 0 ? code : 27;
    trace::failure(trace::stageThousand(stage, ier), "SORSKB; ");
    return finish(1);
  };

  I4 n = 0;
  lectp0(element, n);
  const I4 count0 = faces.count;
  if (!fit(faceBase, faces, count0 + n, -16, true)) return fail(1, 36);
  // The extra entry keeps the vector from being empty when the element has no faces.
  std::vector<I4> pointers(static_cast<std::size_t>(n) + 1);
  if (n > 0) lectp1(element, n, pointers.data());
  if (!table.reserve(3 * n)) return fail(2, 36);
  // Rows of three words counted from 1: face 2 has its number in word 4 and its attribute word in
  // word 6. The number column is filled only when edges are asked for, the attribute column only
  // when values are.
  auto number = [&](I4 j) -> I4& { return table(3 * (j - 1) + 1); };
  auto wordOf = [&](I4 j) -> I4& { return table(3 * (j - 1) + 3); };
  auto faceEntry = [&](I4 j) -> FaceDisplayEntry& { return entryOf<FaceDisplayEntry>(faceBase, faces, count0 + j); };
  I4 e = 0;

  I4 nLinks = 0, nFree = 0;
  const I4 edgeCount0 = edges.count;
  if (withEdges) {
    for (I4 j = 1; j <= n; ++j) {
      table(3 * (j - 1) + 2) = j;
      if (giurec(pointers[std::size_t(j - 1)], number(j), e) != 0) return fail(3, e);
    }
    std::vector<I4> numbers(static_cast<std::size_t>(n) + 1);
    for (I4 j = 1; j <= n; ++j) numbers[std::size_t(j - 1)] = number(j);
    // Answers links in rows of five words and free edges in rows of two, both naming faces by
    // their position in `numbers`, not by element number.
    if (ytlkf2b(n, numbers.data(), nLinks, nFree, freeList, area, linkList, area, e) != 0) return fail(20, e);
    if (nLinks + nFree > 0 && !fit(edgeBase, edges, edgeCount0 + nLinks + nFree, -20, false)) return fail(4, 36);
  }

  // Visual values of the element: faces, pairs, free edges (first family) or one for all.
  I4 faceValue = 0, pairValue = 0, freeValue = 0, secondValue = 0;
  if (!noValues) {
    I4 x1 = 0, x2 = 0;
    if (!second) {
      I4 own = 0;
      if (vi177q(element, own, e) != 0) return fail(5, e);
      // An element with values of its own supplies all three; otherwise all three come from the
      // type code, and the two sources are never mixed.
      if (own != 0) {
        if (vi177r(element, kFaceValue, faceValue, x1, x2, e) != 0) return fail(6, e);
        if (vi177r(element, kFreeValue, freeValue, x1, x2, e) != 0) return fail(7, e);
        if (vi177r(element, kPairValue, pairValue, x1, x2, e) != 0) return fail(8, e);
      } else {
        if (vi177i(typeCode, kFaceValue, faceValue, x1, x2, e) != 0) return fail(9, e);
        if (vi177i(typeCode, kFreeValue, freeValue, x1, x2, e) != 0) return fail(10, e);
        if (vi177i(typeCode, kPairValue, pairValue, x1, x2, e) != 0) return fail(11, e);
      }
    } else {
      I4 present = 0, value = 0;
      if (vi173q(element, present, value) != 0) return fail(12, 27);
      if (present != 0) {
        if (vi173r(element, kSecondValue, secondValue, x1, x2, e) != 0) return fail(13, e);
      } else if (vi173s(typeCode, kSecondValue, secondValue, x1, x2, e) != 0) {
        return fail(14, e);
      }
    }
  }
  I4 formColour = 0;
  if (resolved && !noValues) colhfr(element, formColour);
  // Display value of face j's word combined with a first-family value.
  auto firstFamily = [&](I4 word, I4 base, I4& value) {
    value = base;
    return resolved ? vismm2(colour, formColour, word, value) : vismmo(colour, word, value);
  };

  for (I4 j = n; j >= 1; --j) {
    const I4 pointer = pointers[std::size_t(j - 1)];
    I4 value = 0;
    if (!noValues) {
      I4 faceNumber = 0, word = 0;
      if (giurec(pointer, faceNumber, e) != 0) return fail(24, e);
      if (itmvis(faceNumber, overrides, overrideCount, word, e) != 0) return fail(25, e);
      // Kept because the first-family values of the edges are later combined from the word of the
      // face they belong to.
      wordOf(j) = word;
      if (!second) {
        if (firstFamily(word, faceValue, value) != 0) return fail(15, 27);
      } else {
        value = secondValue;
        if ((resolved ? visms2(value, formColour, word) : vismso(value, word)) != 0) return fail(16, 27);
      }
    }
    // Orientation starts at 0, which the edge pass reads as not yet known.
    faceEntry(j) = FaceDisplayEntry{firstId + j, pointer, value, 0};
  }
  if (orientations)
    for (I4 j = 1; j <= n; ++j) {
      I4 sense = 0, skin = 0;
      // Code 291 from klborn is accepted and cleared, and the sense is stored as klborn left it.
      if (klborn(element, j, sense, skin, e) != 0 && e != kOffsetSkin) return fail(17, e);
      e = 0;
      faceEntry(j).orientation = sense;
    }
  nextId += n;

  if (withEdges) {
    auto edgeEntry = [&](I4 k) -> EdgeDisplayEntry& { return entryOf<EdgeDisplayEntry>(edgeBase, edges, edgeCount0 + k); };
    auto edgeValue = [&](I4 j, I4 base, I4& value) -> bool {
      value = 0;
      if (noValues) return true;
      if (second) {
        // In the second family an edge takes the finished value of its face, so the face entries
        // must be complete before this runs.
        value = faceEntry(j).value;
        return true;
      }
      return firstFamily(wordOf(j), base, value) == 0;
    };
    auto orientation = [&](I4 j, I4& sense) -> bool {
      sense = faceEntry(j).orientation;
      // Uses the sense stored with the face when there is one; klborn is asked only when it is 0,
      // as it is when orientations were not requested.
      if (sense != 0) return true;
      I4 skin = 0;
      return klborn(element, j, sense, skin, e) == 0 || e == kOffsetSkin;
    };
    for (I4 k = 1; k <= nLinks; ++k) {
      auto link = [&](I4 w) { return growlist::entryAtPosition<I4>(area, linkList, 5 * (k - 1) + w); };
      const I4 face1 = link(1), face2 = link(2), edge1 = link(3), edge2 = link(4), carrier = link(5);
      // Chooses which side gives the edge and the face value. Without the option the higher face
      // position wins, firstId cancelling out: faces 2 and 5 give face 5 and edge2. With it the
      // larger edge number wins: edges 40 and 31 give edge1 and face1. A tie goes to side 2.
      const bool side1 = sideByEdge ? edge1 > edge2 : firstId + face1 > firstId + face2;
      const I4 face = side1 ? face1 : face2;
      I4 edgePointer = 0, carrierPointer = 0, value = 0;
      if (giucnz(side1 ? edge1 : edge2, edgePointer, e) != 0) return fail(22, e);
      if (!edgeValue(face, pairValue, value)) return fail(15, 27);
      if (carrier != 0 && giucnz(carrier, carrierPointer, e) != 0) return fail(22, e);
      I4 code = 0;
      // The carrier's own word decides first, but only 126 and 127 are accepted from it. Any other
      // answer becomes 0, which sends the pair to the comparison of its two edges below.
      if (!noPairCodes && carrierPointer != 0) {
        I4 word = 0;
        lecivi(carrierPointer, word);
        code = velcol(word);
        if (code != kSharp && code != kTangent) code = 0;
      }
      if (!noPairCodes && code == 0) {
        I4 sense1 = 0, sense2 = 0;
        if (!orientation(face1, sense1) || !orientation(face2, sense2)) return fail(17, e);
        e = 0;
        tpcrvi(edge1, sense1, edge2, sense2, kAngularTolerance, code, e);
        if (e != 0) return fail(23, e);
      }
      // The carrier, when there is one, replaces the chosen edge as the element shown. The number
      // is drawn only here, after the last possible failure, so a link that fails uses none up.
      edgeEntry(k) = EdgeDisplayEntry{carrierPointer != 0 ? carrierPointer : edgePointer, 0, value, ++nextId, code};
    }
    for (I4 k = 1; k <= nFree; ++k) {
      auto row = [&](I4 w) { return growlist::entryAtPosition<I4>(area, freeList, 2 * (k - 1) + w); };
      const I4 face = row(1);
      I4 edgePointer = 0, value = 0;
      if (!edgeValue(face, freeValue, value)) return fail(15, 27);
      if (giucnz(row(2), edgePointer, e) != 0) return fail(22, e);
      // Free edges follow the links, are marked 1 in the second field and carry code 126 even when
      // pair codes are switched off.
      edgeEntry(nLinks + k) = EdgeDisplayEntry{edgePointer, 1, value, ++nextId, kSharp};
    }
    if (nLinks + nFree > 1) {
      I4 work = 0;
      // Orders only the entries added by this call, as rows of five words on their fourth word;
      // entries already in the list stay in place.
      sori4(&edgeEntry(1), 5, nLinks + nFree, 4, &work);
    }
    edges.count = edgeCount0 + nLinks + nFree;
  }
  // A volume is answered closed without looking at its edges. Anything else needs the edge pass to
  // have found no free edge, so without the edge option it is answered not closed.
  if (answerClosed)
    closed = type == kVolume || (withEdges && nFree == 0) ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
  faces.count = count0 + n;
  return finish(0);
}

}  // extern "C"
