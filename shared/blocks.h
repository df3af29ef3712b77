// Typed access to the host's shared data blocks, positions counted from 1 as the routines
// count them.  The memory is also read through other views of the same words, so the
// project is compiled without strict aliasing.
#pragma once

#include <cstddef>

#include "platform/blocks.h"
#include "platform/types.h"

namespace blk {

// A run of items of T whose item 1 lies at `base`.
template <class T>
struct Items {
  std::byte* base;
  T& operator()(I8 k) const { return *reinterpret_cast<T*>(base + (k - 1) * I8(sizeof(T))); }
  T* ptr(I8 k) const { return reinterpret_cast<T*>(base + (k - 1) * I8(sizeof(T))); }
};

// Views of a byte area as 8-byte words (i8, r8), 32-bit (i4, r4), 16-bit (i2) and bytes (u1),
// every view counted from 1 at the area's first byte.
struct Area {
  std::byte* base;
  Items<I8> i8() const { return {base}; }
  Items<R8> r8() const { return {base}; }
  Items<I4> i4() const { return {base}; }
  Items<R4> r4() const { return {base}; }
  Items<I2> i2() const { return {base}; }
  Items<std::uint8_t> u1() const { return {base}; }
};

// The host's work memory: word w (from 1) is bytes 8(w - 1) .. 8w - 1.
inline Area data() { return {D7EreVUDE.data}; }
inline std::byte* dataWord(I8 w) { return D7EreVUDE.data + (w - 1) * 8; }

inline std::byte* topolo() { return D7EreVUDE.topolo; }
inline std::byte* dynar() { return D7EreVUDE.dynar; }
inline std::byte* ges() { return D7EreVUDE.ges; }
inline std::byte* gmacer() { return D7EreVUDE.gmacer; }
inline std::byte* comint() { return D7EreVUDE.comint; }
inline std::byte* ensor() { return D7EreVUDE.ensor; }
inline std::byte* utilit() { return D7EreVUDE.utilit; }
inline std::byte* utili2() { return D7EreVUDE.utili2; }
inline std::byte* utili4() { return D7EreVUDE.utili4; }

// decale[k] and decalv[k], indexed as written.
inline I4& decale(int k) { return D7EreVUDE.decale[k]; }
inline I4& decalv(int k) { return D7EreVUDE.decalv[k]; }

// TOL(k): the double of toler at index decale[4] + k - 1 (from 0).  TOL(1) is the distance
// tolerance.
inline R8& TOL(int k) { return reinterpret_cast<R8*>(D7EreVUDE.toler)[decale(4) + k - 1]; }

// ElementRecordBase: description zone with address a starts at data word decale[8] + a.
inline I4 elementRecordBase() { return decale(8); }
inline std::byte* zoneStart(I4 address) { return dataWord(I8(elementRecordBase()) + address); }

// CurrentModel: the 32-bit word of ges at byte 668 + 4 * decale[1].
inline I4& currentModel() { return *reinterpret_cast<I4*>(ges() + 668 + 4 * decale(1)); }
// The second model word: the 32-bit word of ges at byte 624 + 4 * decale[1].
inline I4& secondModel() { return *reinterpret_cast<I4*>(ges() + 624 + 4 * decale(1)); }

// Item j (from 1) of a work table at `position` relative to `base`, items of T:
// base + (position + j - 2) * sizeof(T).
template <class T>
T& tableItem(void* base, I4 position, I8 j) {
  return *reinterpret_cast<T*>(static_cast<std::byte*>(base) + (I8(position) + j - 2) * I8(sizeof(T)));
}

}  // namespace blk
