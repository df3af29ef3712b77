// Description zones: addresses and the writers.
//
// A zone is present when it holds at least one word.  Writers replace a present zone, a
// length <= 0 removes it, moddes creates an absent zone, supdes of an absent zone succeeds.
// A zone keeps its address while its capacity (the largest length it had) suffices.

#include <algorithm>
#include <cstring>
#include <vector>

#include "cdb/store.h"
#include "core/memory.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/cdb.h"

using namespace cdb::store;

namespace {

// Common writer: answer 0 / 1, IER 0, 27 or 36; address := the zone's address.
void misuse(const char* routine, I4 zone, I4 pointer) {
  hostlog::add(hostlog::Kind::Warning, routine, zone, pointer, "unknown element, zone number outside 1..255 or no words");
}

I4 write(const char* routine, cI pointer, cI zone, cI length, cV words, I address, I ier) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) {
    misuse(routine, zone, pointer);
    ier = kUnknown;
    return 1;
  }
  I4 a = 0;
  const I4 code = writeZone(*e, zone, length, words, a);
  if (code != 0) {
    if (code == kUnknown) misuse(routine, zone, pointer);
    ier = code;
    return 1;
  }
  address = a;
  ier = 0;
  return 0;
}

I4 remove(const char* routine, cI pointer, cI zone, I ier) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e || zone < 1 || zone > kMaxZone) {
    misuse(routine, zone, pointer);
    ier = kUnknown;
    return 1;
  }
  removeZone(*e, zone);
  ier = 0;
  return 0;
}

// Address and length of a present zone; nullptr when absent or the element is unknown (a
// zone number outside 1..255 is never present).
const Zone* present(Store& s, I4 pointer, I4 zone) {
  Element* e = live(s, pointer);
  return e ? findZone(*e, zone) : nullptr;
}

}  // namespace

extern "C" {

I4 adres1(cI pointer, cI zone, I address, I length) {
  Store* s = readyStore;
  if (s == nullptr) [[unlikely]]
    return setUpThen(adres1, pointer, zone, address, length);
  const Zone* z = present(*s, pointer, zone);
  address = z ? z->address : 0;
  length = z ? z->length : 0;
  return z ? 0 : 1;
}

I4 adress(cI pointer, cI zone, I address, cI, cI) {
  host::ensureInit();
  const Zone* z = present(state(), pointer, zone);
  address = z ? z->address : 0;
  if (z) return 0;
  return live(pointer) ? 1 : 2;
}

I4 recdt1(cI pointer, cI zone, I address, I length) {
  host::ensureInit();
  const Zone* z = present(state(), pointer, zone);
  address = z ? z->address : 0;
  length = z ? z->length : 0;
  return z ? 1 : 0;
}

I4 defdes(cI pointer, cI zone, cI length, cV words, I ier) {
  I4 address = 0;
  return write("DEFDES", pointer, zone, length, words, address, ier);
}

I4 ajodes(cI pointer, cI zone, cI length, cV words, cL, I address, I ier) {
  return write("AJODES", pointer, zone, length, words, address, ier);
}

I4 ajods2(cI pointer, cI zone, cI length, cV words, cL, I address, I ier) {
  return write("AJODS2", pointer, zone, length, words, address, ier);
}

I4 ajodat(cI pointer, cI zone, cI length, cV words, cL, I word, I ier) {
  return write("AJODAT", pointer, zone, length, words, word, ier);
}

I4 dftdes(cI pointer, cI zone, cI length, cV words, I ier) {
  I4 address = 0;
  return write("DFTDES", pointer, zone, length, words, address, ier);
}

I4 dftdec(cI pointer, cI zone, cI length, cV words, cI, cI, cV, I address, I word2, I ier) {
  const I4 r = write("DFTDEC", pointer, zone, length, words, address, ier);
  if (r == 0) word2 = 0;
  return r;
}

I4 moddes(cI pointer, cI zone, cI length, cV words, cL, I address, I ier) {
  return write("MODDES", pointer, zone, length, words, address, ier);
}

I4 modds2(cI pointer, cI zone, cI length, cV words, cL, I address, I ier) {
  return write("MODDS2", pointer, zone, length, words, address, ier);
}

I4 moddat(cI pointer, cI zone, cI length, cV words, cL, I address, I ier) {
  return write("MODDAT", pointer, zone, length, words, address, ier);
}

I4 modtmd(cI pointer, cI zone, cI length, cV words, cL, I address, I ier) {
  return write("MODTMD", pointer, zone, length, words, address, ier);
}

I4 modat8(cI pointer, cI zone, cI firstWord, cI count, cV values) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e || zone < 1 || zone > kMaxZone || firstWord < 1) return 1;
  Zone* z = findZone(*e, zone);
  if (!z) return 1;
  if (count <= 0) return 0;
  if (values == nullptr) return 1;
  const I8 last = I8(firstWord) + count - 1;
  if (last > I8(host::regionBytes() / 8)) return 1;
  // The new contents: the zone as it is, extended with zeros, then the words overwritten.
  std::vector<std::uint64_t> words(static_cast<std::size_t>(std::max<I8>(z->length, last)), 0);
  std::memcpy(words.data(), zoneBytes(*z), static_cast<std::size_t>(z->length) * 8);
  std::memcpy(words.data() + (firstWord - 1), values, static_cast<std::size_t>(count) * 8);
  I4 address = 0;
  return writeZone(*e, zone, static_cast<I4>(words.size()), words.data(), address) == 0 ? 0 : 1;
}

I4 supdes(cI pointer, cI zone, cL, I ier) { return remove("SUPDES", pointer, zone, ier); }

I4 supdat(cI pointer, cI zone, cL, cI) {
  I4 ier = 0;
  return remove("SUPDAT", pointer, zone, ier);
}

I4 supdst(cI pointer, cI zone) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Frame, "SUPDST", zone, pointer, "no effect");
  return 0;
}

}  // extern "C"
