// The projection engine's block and its named areas: found by name (yfexis) and obtained or
// grown (yfalis) through the host's named-area service, their places kept as addresses of
// their word 0.

#include <array>

#include "classify/classify.h"
#include "classify/engine.h"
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

}  // namespace

namespace eng {

Block& block() {
  static Block b{};
  return b;
}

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
