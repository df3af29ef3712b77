// The values kept by key (geo::Kept): found by their bytes through the hashed index, made
// again only once their key has given its place up, the least recently used first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "host/geometry/kept.h"

namespace {

// Three hashes for every key: full-hash collisions between most keys.
struct FewHashes {
  std::uint64_t operator()(std::span<const geo::KeyPart> key) const {
    std::uint64_t sum = 0;
    for (const geo::KeyPart& k : key)
      for (std::size_t i = 0; i < k.bytes; ++i) sum += std::uint64_t(static_cast<const unsigned char*>(k.from)[i]);
    return sum % 3;
  }
};

// A key as one part, or (every other key of the table) as two parts split at `cut`, the
// first or the second maybe empty.
struct Key {
  std::string bytes;
  std::size_t cut;
};

std::vector<Key> keys() {
  std::vector<Key> out;
  // lengths 0 to 40, prefixes of each other, the same length with one byte changed, and
  // words that differ past the first 8 bytes
  const std::string base = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG";
  for (std::size_t n : {0, 1, 7, 8, 9, 16, 17, 40}) out.push_back({base.substr(0, n), n});
  for (std::size_t at : {0, 5, 8, 15, 39}) {
    std::string s = base.substr(0, 40);
    s[at] = '#';
    out.push_back({s, at});
  }
  for (int k = 0; k < 20; ++k) out.push_back({std::string(24, char('A' + k)), 8});
  // long keys (a grid's record) alike but for one byte, in their head or beyond it, where
  // the hash may not look
  for (std::size_t at : {3, 70, 200, 301, 640, 777, 999}) {
    std::string s(1000, 'g');
    s[at] = 'h';
    out.push_back({s, 500});
  }
  out.push_back({std::string(1000, 'g'), 0});
  out.push_back({std::string(300, 'g'), 300});
  return out;
}

// Kept<N> against a model of the last N keys in order of use: the value found is the one
// made for its key, and a value is made exactly when the model does not hold the key.
template <std::size_t N, typename Hash>
void expectModel(const char* what) {
  SCOPED_TRACE(std::string(what) + ", N = " + std::to_string(N));
  geo::Kept<std::string, N, Hash> kept;
  std::list<std::string> model;  // the newest first
  const auto table = keys();
  std::uint32_t seed = 12345;
  for (int step = 0; step < 4000; ++step) {
    seed = seed * 1664525u + 1013904223u;
    // mostly a few recent keys, at times any key
    const std::size_t pick = (seed >> 8) % 4 == 0 ? (seed >> 12) % table.size()
                                                  : (seed >> 12) % std::min<std::size_t>(N + 2, table.size());
    const Key& k = table[pick];
    const bool split = pick % 2 == 1;
    std::vector<geo::KeyPart> parts;
    if (split) {
      parts.push_back({k.bytes.data(), k.cut});
      parts.push_back({k.bytes.data() + k.cut, k.bytes.size() - k.cut});
    } else {
      parts.push_back({k.bytes.data(), k.bytes.size()});
    }
    const std::string& modelKey = k.bytes;
    const auto held = std::find(model.begin(), model.end(), modelKey);
    const bool miss = held == model.end();
    bool made = false;
    const std::string& got = kept.find(std::span<const geo::KeyPart>(parts), [&] {
      made = true;
      return "value of " + modelKey;
    });
    ASSERT_EQ(made, miss) << "step " << step << " key " << modelKey;
    ASSERT_EQ(got, "value of " + modelKey) << "step " << step;
    if (!miss) model.erase(held);
    model.push_front(modelKey);
    if (model.size() > N) model.pop_back();
  }
}

TEST(GeometryKept, FindsWhatTheLastNKeysKeptAndMakesTheRest) {
  expectModel<1, geo::KeyHash>("spread hashes");
  expectModel<2, geo::KeyHash>("spread hashes");
  expectModel<3, geo::KeyHash>("spread hashes");
  expectModel<8, geo::KeyHash>("spread hashes");
  expectModel<64, geo::KeyHash>("spread hashes");
  expectModel<1, FewHashes>("colliding hashes");
  expectModel<3, FewHashes>("colliding hashes");
  expectModel<8, FewHashes>("colliding hashes");
  expectModel<64, FewHashes>("colliding hashes");
}

// A value stays where it is while it is kept; `make` may keep values in the same table.
TEST(GeometryKept, AKeptValueStaysInPlaceAndMakeMayKeepOthers) {
  geo::Kept<int, 4> kept;
  const std::string a = "first", b = "second", c = "third";
  int makes = 0;
  int& first = kept.find({{a.data(), a.size()}}, [&] {
    ++makes;
    // the nested key is kept before the outer one takes its place
    kept.find({{b.data(), b.size()}}, [&] {
      ++makes;
      return 2;
    });
    return 1;
  });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(makes, 2);
  EXPECT_EQ(kept.find({{b.data(), b.size()}}, [] { return -1; }), 2);
  EXPECT_EQ(&kept.find({{a.data(), a.size()}}, [] { return -1; }), &first);
  // three other keys kept since `first` was last used: it stays, `b` has given its place up
  for (int k = 0; k < 3; ++k) {
    const std::string other = "other" + std::to_string(k);
    kept.find({{other.data(), other.size()}}, [] { return 0; });
  }
  EXPECT_EQ(&kept.find({{a.data(), a.size()}}, [] { return -1; }), &first);
  EXPECT_EQ(kept.find({{b.data(), b.size()}}, [] { return 9; }), 9);
  // four other keys since: `first` has given its place up
  for (int k = 0; k < 4; ++k) {
    const std::string other = "more" + std::to_string(k);
    kept.find({{other.data(), other.size()}}, [] { return 0; });
  }
  EXPECT_EQ(kept.find({{a.data(), a.size()}}, [] { return 7; }), 7);
  EXPECT_EQ(kept.find({{c.data(), c.size()}}, [] { return 3; }), 3);
}

}  // namespace
