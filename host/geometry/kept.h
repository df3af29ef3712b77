// Values kept for the last N keys, a key the bytes of a few records laid end to end: the
// grids' closures, cell speeds and sheet measures, the curves' image boxes, the lines' hits.
// The entry found last is compared first by its bytes alone; else a 64-bit hash of the key
// settles most comparisons, its bytes the rest.  Per thread; a value found stays where it
// is until N other keys have been kept since.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace geo {

struct KeyPart {
  const void* from;
  std::size_t bytes;
};

template <typename T, std::size_t N>
class Kept {
 public:
  // The value kept for the key, else made by `make` and kept in place of the least used.
  template <typename Make>
  T& find(std::span<const KeyPart> key, Make make) {
    std::size_t bytes = 0;
    for (const KeyPart& k : key) bytes += k.bytes;
    if (Entry& e = entries_[last_]; e.used != 0 && e.key.size() == bytes && same(e.key, key)) {
      e.used = ++clock_;
      return e.value;
    }
    std::uint64_t hash = 1469598103934665603ull;
    for (const KeyPart& k : key) {
      const auto* b = static_cast<const std::byte*>(k.from);
      std::size_t i = 0;
      for (; i + 8 <= k.bytes; i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, b + i, 8);
        hash = (hash ^ w) * 1099511628211ull;
        hash ^= hash >> 29;
      }
      for (; i < k.bytes; ++i) hash = (hash ^ std::uint64_t(b[i])) * 1099511628211ull;
    }
    for (Entry& e : entries_)
      if (e.used != 0 && e.hash == hash && e.key.size() == bytes && same(e.key, key)) {
        e.used = ++clock_;
        last_ = std::size_t(&e - entries_.data());
        return e.value;
      }
    // made before a place is chosen, so that `make` may itself keep values here
    T made = make();
    Entry* oldest = &entries_[0];
    for (Entry& e : entries_)
      if (e.used < oldest->used) oldest = &e;
    oldest->key.clear();
    for (const KeyPart& k : key) {
      if (k.bytes == 0) continue;
      const auto* b = static_cast<const std::byte*>(k.from);
      oldest->key.insert(oldest->key.end(), b, b + k.bytes);
    }
    oldest->hash = hash;
    oldest->value = std::move(made);
    oldest->used = ++clock_;
    last_ = std::size_t(oldest - entries_.data());
    return oldest->value;
  }
  template <typename Make>
  T& find(std::initializer_list<KeyPart> key, Make make) {
    return find(std::span<const KeyPart>(key.begin(), key.size()), make);
  }

 private:
  struct Entry {
    std::vector<std::byte> key;
    std::uint64_t hash = 0;
    T value{};
    std::uint64_t used = 0;  // 0: empty
  };
  static bool same(const std::vector<std::byte>& kept, std::span<const KeyPart> key) {
    std::size_t at = 0;
    for (const KeyPart& k : key) {
      if (k.bytes > 0 && std::memcmp(kept.data() + at, k.from, k.bytes) != 0) return false;
      at += k.bytes;
    }
    return true;
  }
  std::array<Entry, N> entries_{};
  std::uint64_t clock_ = 0;
  std::size_t last_ = 0;  // the entry found or made last
};

}  // namespace geo
