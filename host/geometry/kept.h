// Values kept for the last N keys, a key the bytes of a few records laid end to end: the
// grids' closures, cell speeds and sheet measures, the curves' image boxes, the lines' hits.
// The entry found last is compared first by its bytes alone; else a 64-bit hash of the key
// leads to its entry through an index of at least 2N places (open addressing, linear
// probing), its bytes settling the rest.  A new key takes the place of the least recently
// used entry (a list in order of use).  Per thread; a value found stays where it is until N
// other keys have been kept since.
#pragma once

#include <array>
#include <bit>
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

// The 64-bit hash of a key: of each part its length and its bytes, four words at a time in
// four multiplicative lanes; of a part longer than 256 bytes (a grid) its first 64 bytes
// (a grid's head and box) and 16 words spread over the rest.  The bytes compared settle the
// rest.
struct KeyHash {
  std::uint64_t operator()(std::span<const KeyPart> key) const {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    constexpr std::size_t kWhole = 256, kHead = 64, kSpread = 16;
    std::uint64_t h[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
    auto word = [](const std::byte* b) {
      std::uint64_t w = 0;
      std::memcpy(&w, b, 8);
      return w;
    };
    for (const KeyPart& k : key) {
      const auto* b = static_cast<const std::byte*>(k.from);
      h[0] = (h[0] ^ k.bytes) * kPrime;
      const std::size_t n = k.bytes <= kWhole ? k.bytes : kHead;
      std::size_t i = 0;
      for (; i + 32 <= n; i += 32)
        for (int l = 0; l < 4; ++l) h[l] = (h[l] ^ word(b + i + 8 * std::size_t(l))) * kPrime;
      for (; i + 8 <= n; i += 8) {
        h[0] = (h[0] ^ word(b + i)) * kPrime;
        h[0] ^= h[0] >> 29;
      }
      for (; i < n; ++i) h[0] = (h[0] ^ std::uint64_t(b[i])) * kPrime;
      if (n < k.bytes) {
        const std::size_t words = (k.bytes - kHead) / 8, step = words / kSpread;
        for (std::size_t m = 0; m < kSpread; ++m) {
          h[m % 4] = (h[m % 4] ^ word(b + kHead + 8 * (m * step))) * kPrime;
        }
      }
    }
    std::uint64_t out = h[0] ^ (h[0] >> 29);
    for (int l = 1; l < 4; ++l) out = (out ^ (h[l] ^ (h[l] >> 31))) * 0xbf58476d1ce4e5b9ull;
    return out ^ (out >> 32);
  }
};

template <typename T, std::size_t N, typename Hash = KeyHash>
class Kept {
  static_assert(N >= 1 && N < (std::size_t(1) << 30));

 public:
  Kept() {
    // in use order from the newest: N - 1, ..., 0 (the empty entries are taken from 0 up)
    for (std::size_t i = 0; i < N; ++i) {
      newer_[i] = i + 1 < N ? Link(i + 1) : kNone;
      older_[i] = i > 0 ? Link(i - 1) : kNone;
    }
  }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;

  // The value kept for the key, else made by `make` and kept in place of the least used.
  template <typename Make>
  T& find(std::span<const KeyPart> key, Make make) {
    std::size_t bytes = 0;
    for (const KeyPart& k : key) bytes += k.bytes;
    if (Entry& e = entries_[last_]; e.full && e.key.size() == bytes && same(e.key, key)) {
      use(last_);
      return e.value;
    }
    const std::uint64_t hash = Hash{}(key);
    for (std::size_t s = home(hash);; s = (s + 1) & kMask) {
      const Link x = slots_[s];
      if (x == kEmpty) break;
      Entry& e = entries_[x];
      if (e.hash == hash && e.key.size() == bytes && same(e.key, key)) {
        use(x);
        last_ = x;
        return e.value;
      }
    }
    // made before a place is chosen, so that `make` may itself keep values here
    T made = make();
    const Link v = oldest_;
    Entry& e = entries_[v];
    if (e.full) unindex(v);
    e.key.clear();
    for (const KeyPart& k : key) {
      if (k.bytes == 0) continue;
      const auto* b = static_cast<const std::byte*>(k.from);
      e.key.insert(e.key.end(), b, b + k.bytes);
    }
    e.hash = hash;
    e.value = std::move(made);
    e.full = true;
    index(v);
    use(v);
    last_ = v;
    return e.value;
  }
  template <typename Make>
  T& find(std::initializer_list<KeyPart> key, Make make) {
    return find(std::span<const KeyPart>(key.begin(), key.size()), make);
  }

 private:
  using Link = std::uint32_t;
  static constexpr Link kNone = Link(N);    // end of the use list
  static constexpr Link kEmpty = ~Link(0);  // an index place holding no entry
  static constexpr std::size_t kSlots = std::bit_ceil(2 * N);
  static constexpr std::size_t kMask = kSlots - 1;
  static constexpr int kShift = 64 - std::countr_zero(kSlots);

  struct Entry {
    std::vector<std::byte> key;
    std::uint64_t hash = 0;
    T value{};
    bool full = false;
  };

  // The index place a hash starts from (its high bits after a multiplicative spread).
  static std::size_t home(std::uint64_t hash) { return std::size_t((hash * 0x9e3779b97f4a7c15ull) >> kShift); }
  static bool same(const std::vector<std::byte>& kept, std::span<const KeyPart> key) {
    std::size_t at = 0;
    for (const KeyPart& k : key) {
      if (k.bytes > 0 && std::memcmp(kept.data() + at, k.from, k.bytes) != 0) return false;
      at += k.bytes;
    }
    return true;
  }

  void index(Link v) {
    std::size_t s = home(entries_[v].hash);
    while (slots_[s] != kEmpty) s = (s + 1) & kMask;
    slots_[s] = v;
  }
  // Entry v's place emptied, the places after it in its run moved back where their probes
  // still reach them.
  void unindex(Link v) {
    std::size_t i = home(entries_[v].hash);
    while (slots_[i] != v) i = (i + 1) & kMask;
    for (std::size_t j = i;;) {
      j = (j + 1) & kMask;
      const Link x = slots_[j];
      if (x == kEmpty) break;
      const std::size_t k = home(entries_[x].hash);
      if (((j - k) & kMask) >= ((j - i) & kMask)) {
        slots_[i] = x;
        i = j;
      }
    }
    slots_[i] = kEmpty;
  }
  // Entry v made the newest in use.
  void use(Link v) {
    if (v == newest_) return;
    const Link n = newer_[v], o = older_[v];
    older_[n] = o;
    if (o != kNone)
      newer_[o] = n;
    else
      oldest_ = n;
    older_[v] = newest_;
    newer_[v] = kNone;
    newer_[newest_] = v;
    newest_ = v;
  }

  std::array<Entry, N> entries_{};
  std::array<Link, kSlots> slots_ = [] {
    std::array<Link, kSlots> s{};
    s.fill(kEmpty);
    return s;
  }();
  std::array<Link, N> newer_{}, older_{};
  Link newest_ = Link(N - 1), oldest_ = 0;
  Link last_ = 0;  // the entry found or made last
};

}  // namespace geo
