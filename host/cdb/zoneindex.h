// The index of zone blocks (host/cdb only): which element's zone a block of the allocator
// holds, keyed by the block's first byte, and the block at or below an address.  Entries lie
// sorted in pages of at most kPage, with each page's first key in a vector of its own, so
// that a lookup is two binary searches and a new block past every indexed one (the usual
// case: new blocks mostly lie at the end) is appended to the last page at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace cdb::store {

struct ZoneKey {
  I4 element;  // number
  I4 zone;
};

class ZoneIndex {
 public:
  struct Entry {
    std::uintptr_t key;
    ZoneKey owner;
  };
  static constexpr std::size_t kPage = 64;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    pages_.clear();
    firsts_.clear();
    size_ = 0;
  }

  // Indexes the block at `key` as `owner`'s (replacing an entry at the same key).
  void set(std::uintptr_t key, ZoneKey owner) {
    if (pages_.empty() || key > pages_.back().back().key) {
      if (pages_.empty() || pages_.back().size() >= kPage) {
        pages_.emplace_back().reserve(kPage + 1);
        firsts_.push_back(key);
      }
      pages_.back().push_back(Entry{key, owner});
      ++size_;
      return;
    }
    const std::size_t p = pageOf(key);
    std::vector<Entry>& v = pages_[p];
    const auto at = std::lower_bound(v.begin(), v.end(), key, below);
    if (at != v.end() && at->key == key) {
      at->owner = owner;
      return;
    }
    v.insert(at, Entry{key, owner});
    ++size_;
    firsts_[p] = v.front().key;
    if (v.size() > kPage) split(p);
  }

  // Forgets the block at `key`; nothing when it is not indexed.
  void erase(std::uintptr_t key) {
    if (pages_.empty()) return;
    const std::size_t p = pageOf(key);
    std::vector<Entry>& v = pages_[p];
    const auto at = std::lower_bound(v.begin(), v.end(), key, below);
    if (at == v.end() || at->key != key) return;
    v.erase(at);
    --size_;
    if (v.empty()) {
      pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(p));
      firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(p));
      return;
    }
    firsts_[p] = v.front().key;
    // A page left small takes in the next one when both fit in half a page.
    if (p + 1 < pages_.size() && v.size() + pages_[p + 1].size() <= kPage / 2) {
      std::vector<Entry>& next = pages_[p + 1];
      v.insert(v.end(), next.begin(), next.end());
      pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(p + 1));
      firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(p + 1));
    }
  }

  // The entry of greatest key at or below `a`; nullptr when every key lies above it.  The
  // entry found last is tried first (owners are asked of one block again and again): it is
  // the answer when its key is at or below `a` and the next key, if any, above it.
  const Entry* atOrBelow(std::uintptr_t a) const {
    if (lastPage_ < pages_.size() && lastEntry_ < pages_[lastPage_].size()) {
      const std::vector<Entry>& v = pages_[lastPage_];
      if (v[lastEntry_].key <= a) {
        const bool endOfPage = lastEntry_ + 1 == v.size();
        if (endOfPage ? lastPage_ + 1 == pages_.size() || a < firsts_[lastPage_ + 1] : a < v[lastEntry_ + 1].key)
          return &v[lastEntry_];
      }
    }
    const auto i = std::upper_bound(firsts_.begin(), firsts_.end(), a);
    if (i == firsts_.begin()) return nullptr;
    lastPage_ = static_cast<std::size_t>(i - firsts_.begin() - 1);
    const std::vector<Entry>& v = pages_[lastPage_];
    const auto j = std::upper_bound(v.begin(), v.end(), a, [](std::uintptr_t x, const Entry& e) { return x < e.key; });
    lastEntry_ = static_cast<std::size_t>(j - v.begin() - 1);  // the page's first key is at or below a
    return &j[-1];
  }

 private:
  static bool below(const Entry& e, std::uintptr_t key) { return e.key < key; }
  // The last page whose first key is at or below `key`; the first page when none is.
  std::size_t pageOf(std::uintptr_t key) const {
    const auto i = std::upper_bound(firsts_.begin(), firsts_.end(), key);
    return i == firsts_.begin() ? 0 : static_cast<std::size_t>(i - firsts_.begin() - 1);
  }
  void split(std::size_t p) {
    std::vector<Entry> upper;
    upper.reserve(kPage + 1);
    std::vector<Entry>& v = pages_[p];
    upper.assign(v.begin() + kPage / 2, v.end());
    v.resize(kPage / 2);
    const std::uintptr_t first = upper.front().key;
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(p + 1), std::move(upper));
    firsts_.insert(firsts_.begin() + static_cast<std::ptrdiff_t>(p + 1), first);
  }

  std::vector<std::vector<Entry>> pages_;  // sorted by key, none empty
  std::vector<std::uintptr_t> firsts_;      // each page's first key
  std::size_t size_ = 0;
  mutable std::size_t lastPage_ = 0, lastEntry_ = 0;  // where atOrBelow answered last
};

}  // namespace cdb::store
