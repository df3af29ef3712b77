// A scratch table of 4-byte words in the host's work memory, relative to `data`, released
// when it goes out of scope; while it needs no more than a caller's fixed area it lives
// there and asks the host for nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"

namespace work {

class Words {
 public:
  Words() = default;
  Words(I4* fixed, I4 fixedCount) : fixed_(fixed), fixedCount_(fixedCount), capacity_(fixedCount) {}
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;
  ~Words() { release(); }

  // Room for n words, the words already held kept; false when the host refuses.
  bool reserve(I4 n) {
    if (n <= capacity_) return true;
    I4 position = position_, handle = handle_;
    if (altes(base(), 2, n, position, handle) != 0) return false;
    if (handle_ == 0 && fixed_ != nullptr && capacity_ > 0)
      std::memcpy(&blk::tableItem<I4>(base(), position, 1), fixed_, std::size_t(capacity_) * 4);
    handle_ = handle;
    position_ = position;
    capacity_ = n;
    return true;
  }
  // A fresh table of n words (the one held before released); false when the host refuses.
  bool take(I4 n) {
    release();
    return reserve(n);
  }
  // Word k, from 1.
  I4& operator()(I8 k) { return handle_ != 0 ? blk::tableItem<I4>(base(), position_, k) : fixed_[k - 1]; }
  I4* at(I8 k) { return &(*this)(k); }
  // Word 1; the caller's fixed area (null when it gave none) while no host table is held.
  I4* data() { return handle_ != 0 ? &blk::tableItem<I4>(base(), position_, 1) : fixed_; }
  I4 capacity() const { return capacity_; }
  void release() {
    if (handle_ != 0) detes(handle_);
    handle_ = 0;
    capacity_ = fixedCount_;
  }

 private:
  static std::byte* base() { return blk::data().base; }
  I4* fixed_ = nullptr;
  I4 fixedCount_ = 0;
  I4 capacity_ = 0;
  I4 handle_ = 0, position_ = 0;
};

// A scratch table of 8-byte words in the host's work memory, relative to `data`, released
// when it goes out of scope.
class Words8 {
 public:
  Words8() = default;
  Words8(const Words8&) = delete;
  Words8& operator=(const Words8&) = delete;
  ~Words8() { release(); }
  // A new table of n zero-filled words (the one held before released); false when refused.
  bool take(I4 n) {
    release();
    if (altes(blk::data().base, 3, n > 0 ? n : 1, position_, handle_) != 0) return false;
    capacity_ = n > 0 ? n : 1;
    return true;
  }
  // Room for n words, the words already held kept; false when the host refuses (the table
  // then as it was).
  bool reserve(I4 n) {
    if (n <= capacity_) return true;
    I4 position = position_, handle = handle_;
    if (altes(blk::data().base, 3, n, position, handle) != 0) return false;
    position_ = position;
    handle_ = handle;
    capacity_ = n;
    return true;
  }
  bool held() const { return handle_ != 0; }
  I4 capacity() const { return capacity_; }
  // Word 1.
  std::uint64_t* words() const { return &blk::tableItem<std::uint64_t>(blk::data().base, position_, 1); }
  // Word k (from 1) as bytes; data(): word 1, null while no table is held.
  std::byte* word(I8 k) const { return reinterpret_cast<std::byte*>(&blk::tableItem<std::uint64_t>(blk::data().base, position_, k)); }
  std::byte* data() const { return handle_ != 0 ? word(1) : nullptr; }
  void release() {
    if (handle_ != 0) detes(handle_);
    handle_ = 0;
    capacity_ = 0;
  }

 private:
  I4 handle_ = 0, position_ = 0, capacity_ = 0;
};

}  // namespace work
