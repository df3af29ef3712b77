// The projection engine's block: opened (yfanis, every area inquired by name), closed
// (yfinis, the areas kept) and asked (yfrens); its named areas found by name (yfexis) and
// obtained or grown (yfalis) through the host's named-area service, their places kept as
// addresses of their word 0.

#include <array>
#include <cstring>
#include <vector>

#include "classify/classify.h"
#include "classify/engine.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

constexpr I4 kNameLength = 8;

// "22197", two blanks and the area's digit.
std::array<char, kNameLength> nameOf(I4 k) {
  std::array<char, kNameLength> name{'2', '2', '1', '9', '7', ' ', ' ', '0'};
  name[7] = char('0' + k);
  return name;
}

constexpr std::uintptr_t kItemBytes[4] = {1, 2, 4, 8};

// Item `position` (from 1) of the host's numbering from ensor, in items of the kind.
std::uintptr_t placeOf(I4 kind, I4 position) {
  return reinterpret_cast<std::uintptr_t>(blk::ensor()) + std::uintptr_t(position - 1) * kItemBytes[kind];
}

bool areaNumber(I4 k) { return k >= 1 && k <= eng::kAreas; }

// The key of each cache the engine holds, by slot; 0 none.
std::vector<eng::CacheKey>& keys() {
  static std::vector<eng::CacheKey> k;
  return k;
}

constexpr I4 kMaxListedArcs = 1 << 15;

struct Mix {
  eng::CacheKey h = 0x6a09e667f3bcc909ULL;
  void add(std::uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  }
  void words(const std::byte* at, I4 n) {
    for (I4 k = 0; k < n; ++k) {
      std::uint64_t w = 0;
      std::memcpy(&w, at + 8 * std::size_t(k), 8);
      add(w);
    }
  }
};

}  // namespace

namespace eng {

Block& block() {
  static Block b{};
  return b;
}

CacheKey keyOf(const void* support, I4 mode2d, const void* base, I4 npiece, const I4* list, const I4* lim) {
  Mix m;
  m.add(reinterpret_cast<std::uintptr_t>(support));
  m.add(std::uint64_t(I8(mode2d)));
  m.add(std::uint64_t(I8(npiece)));
  const auto* words = static_cast<const std::byte*>(base);
  auto word = [&](I4 w) { return words + 8 * std::size_t(w - 1); };
  for (I4 k = 0; k < npiece; ++k) {
    const std::byte* head = word(list[k]);
    const I4 arcs = rec::load<rec::CurveHead>(head).arcs;
    I4 length = 1;
    for (I4 a = 1; a <= arcs && a <= kMaxListedArcs; ++a) {
      const I4 l = rec::load<rec::ArcHeader>(head + 8 * std::size_t(length)).length;
      if (l < 1) break;
      length += l;
    }
    m.words(head, length);
    m.words(word(lim[k]), rec::EdgeLimits::kWords);
  }
  return m.h | 1;  // never 0
}

void remember(I4 slot, CacheKey key) {
  if (slot < 0) return;
  auto& k = keys();
  if (std::size_t(slot) >= k.size()) k.resize(std::size_t(slot) + 1, 0);
  k[std::size_t(slot)] = key;
}

bool holds(I4 slot, CacheKey key) {
  const auto& k = keys();
  return slot >= 0 && std::size_t(slot) < k.size() && k[std::size_t(slot)] == key;
}

void forgetCaches() { keys().clear(); }

bool grow(I4 k, I4 words) {
  Block& b = block();
  if (b.size[k] >= words) return true;
  const I4 before = b.size[k];
  b.size[k] = words;
  if (yfalis(&b, kWordKind, k) != 0) {
    b.size[k] = before;  // the area kept its former capacity
    return false;
  }
  return true;
}

void refresh(I4 k) {
  if (!open()) yfexis(k, &block());
}

}  // namespace eng

extern "C" {

void yfanis(I status) {
  eng::Block& b = eng::block();
  b.marker = eng::kOpenMarker;
  for (I4 k = 1; k <= eng::kAreas; ++k) yfexis(k, &b);
  status = b.marker;
}

void yfinis(I status) {
  eng::Block& b = eng::block();
  b.marker = 0;
  b.pieceCounter = 0;
  eng::forgetCaches();  // the areas' content stays but is no longer referenced
  status = 0;
}

void yfrens(I status) { status = eng::block().marker; }

I4 yfexis(cI k, V blockArea) {
  if (!areaNumber(k)) return 0;
  auto& b = *static_cast<eng::Block*>(blockArea);
  const auto name = nameOf(k);
  I4 kind = 0, position = 0, status = 1;
  envinq(name.data(), kind, b.size[k], position, status, kNameLength);
  if (status != 0 || kind < 0 || kind > 3) {
    b.size[k] = 0;
    return 0;
  }
  b.place[k] = placeOf(kind, position);
  return 0;
}

I4 yfalis(V blockArea, cI kind, cI k) {
  if (!areaNumber(k) || kind < 0 || kind > 3) return 1;
  auto& b = *static_cast<eng::Block*>(blockArea);
  const auto name = nameOf(k);
  I4 position = 0, status = 1;
  if (envget(kind, b.size[k], position, name.data(), status, kNameLength) != 0 || status != 0) return 1;
  b.place[k] = placeOf(kind, position);
  return 0;
}

}  // extern "C"
