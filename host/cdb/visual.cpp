// Visual attribute word and level, families, text records.
//
// Visual word bits: 0-7 colour, 8-15 value property, 16 logical property, 17 shown,
// 18 further property; the standard word is 0x00020100.

#include <cstring>
#include <vector>

#include "cdb/store.h"
#include "core/state.h"
#include "host.h"
#include "platform/cdb.h"

using namespace cdb::store;

namespace {

// Keeps each element's visual word and level in its store record, walks families, and builds text
// records. The lec and mod entries read and replace whole values on a live element, while the vee
// and vel entries work on a word the caller holds, without touching the store. To change one
// property, a caller reads the word, edits it and writes it back. Families are rings threaded
// through the elements' work fields, and a text record is either handed to the caller or stored as
// a zone.
constexpr I4 kLogicalBit = 1 << 16;
constexpr I4 kShownBit = 1 << 17;
constexpr I4 kFurtherBit = 1 << 18;

void setBit(I word, I4 bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// The text record of one item (texecr): 5 words.
constexpr I4 kTextRecordWords = 5;
// Clearing first leaves words 1 to 3 zero when no point is given. The buffer must hold 40 bytes;
// memcpy spares it any alignment need.
void textRecord(void* out, I4 visibility, const R8* point, I4 textValue, bool textFlag) {
  auto* w = static_cast<std::byte*>(out);
  std::memset(w, 0, kTextRecordWords * 8);
  const I2 one = 1, length = kTextRecordWords;
  std::memcpy(w + 0, &one, 2);
  std::memcpy(w + 2, &length, 2);
  std::memcpy(w + 4, &visibility, 4);
  if (point) std::memcpy(w + 8, point, 24);
  const I4 flag = textFlag ? 1 : 0;
  std::memcpy(w + 32, &textValue, 4);
  std::memcpy(w + 36, &flag, 4);
}

// The members of a family (work-zone ring) from its head; empty when the walk breaks.
std::vector<I4> familyOf(I4 head) {
  std::vector<I4> out;
  const Element* e = live(head);
  if (!e) return out;
  out.push_back(head);
  // A zero work field means no ring, so the head is a family of one.
  if (e->work == 0) return out;
  const std::size_t limit = state().elements.size();
  for (I4 p = e->work; p != head;) {
    const Element* q = live(p);
    // The size limit ends a walk caught in a loop that never returns to the head, such as A, B, C,
    // B. A partial list is never returned.
    if (!q || out.size() > limit) return {};
    out.push_back(p);
    p = q->work;
  }
  return out;
}

}  // namespace

extern "C" {


I4 lecivi(cI pointer, I word) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e) return 1;
  word = e->visual;
  return 0;
}

I4 modvis(cI pointer, cI word) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) return 1;
  // Replaces all the bits, so those to be kept must already be in the given word.
  e->visual = word;
  return 0;
}

I4 lecniv(cI pointer, I level) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e) return 1;
  level = e->level;
  return 0;
}

I4 modniv(cI pointer, cI level) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) return 1;
  e->level = level;
  return 0;
}

void veestd(I word) { word = kStandardVisual; }
void veedtp(cL flag, I word) { setBit(word, kLogicalBit, bit0(flag)); }
// Only the low 8 bits of the value count: 3 turns 0x00020100 into 0x00020300, and 256 stores 0.
void veeatl(cI value, I word) { word = (word & ~0xFF00) | ((value & 0xFF) << 8); }
void veeshp(cL flag, I word) { setBit(word, kShownBit, bit0(flag)); }
void veecol(I word, cI colour) { word = (word & ~0xFF) | (colour & 0xFF); }
I4 velcol(cI word) { return word & 0xFF; }
void veeael(I word, cI value) { setBit(word, kFurtherBit, value != 0); }
void veeres(I) {}
I4 velshp(cI word) { return logical((word & kShownBit) != 0); }


I4 familt(I ier) {
  ier = 0;
  return 0;
}

I4 nomedf(cI family, I count) {
  host::ensureInit();
  count = static_cast<I4>(familyOf(family).size());
  return count;
}

I4 tabfam(cI family, cI count, I4* table, I ier) {
  host::ensureInit();
  const std::vector<I4> members = familyOf(family);
  if (members.empty() || count < 0 || (count > 0 && table == nullptr)) {
    ier = kUnknown;
    return 1;
  }
  // With three members, a count of 5 gives three pointers and two zeros; a count of 2 gives the
  // first two.
  for (I4 k = 0; k < count; ++k)
    table[k] = static_cast<std::size_t>(k) < members.size() ? members[static_cast<std::size_t>(k)] : 0;
  ier = 0;
  return 0;
}

I4 tabnp2(cI model, cI m, cL, cI, const I4*, I k1, I k2, I4* table) {
  host::ensureInit();
  const I4 wanted = m, owner = model;
  I4 found = 0;
  for (const Element& e : state().elements) {
    if (found >= wanted || table == nullptr) break;
    // Number 0 is the vector's unused first slot. Matches come out in number order.
    if (e.number == 0 || e.erased || resolvedType(e) != 4 || e.subtype != 24 || e.model != owner) continue;
    table[found++] = pointerOf(e);
  }
  k1 = 0;
  k2 = 0;
  return 0;
}

I4 lecnum(cI, I value, I count, I o1, I o2, I o3) {
  value = 0;
  count = 1;
  o1 = o2 = o3 = 0;
  return 0;
}

I4 numflg(cI, cI) { return 0; }


I4 texecr(cI, cI visibility, cI, cI, const R8* point, cI textValue, cL textFlag, cI, cI, cL, cL, cL, cI,
          V record, I count) {
  if (record == nullptr) return 1;
  textRecord(record, visibility, point, textValue, bit0(textFlag));
  count = kTextRecordWords;
  return 0;
}

I4 texajo(cI face, cI, cI, const R8* point, cI, cI, I ier) {
  host::ensureInit();
  Element* e = live(face);
  if (!e) {
    ier = kUnknown;
    return 1;
  }
  std::uint64_t words[kTextRecordWords];
  // The record takes its visibility from the face's current visual word; later changes to that
  // word don't reach the stored copy.
  textRecord(words, e->visual, point, 0, false);
  I4 address = 0;
  const I4 code = writeZone(*e, 4, kTextRecordWords, words, address);
  ier = code;
  return code == 0 ? 0 : 1;
}

I4 samaut(cI, I flag) {
  flag = 0;
  return 0;
}

}  // extern "C"
