// Work tables of 8-byte words in `data` for the classification routines, and the caller's
// four-word table descriptors.  Internal to classify/.
#pragma once

#include "platform/records.h"
#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"

namespace cls {

// A table of 8-byte words in data, freed with the object; grown keeping its words.  Its
// words are reached afresh after every call that may grow it.
class DataWords {
 public:
  DataWords() = default;
  DataWords(const DataWords&) = delete;
  DataWords& operator=(const DataWords&) = delete;
  ~DataWords() { release(); }
  // Room for n words; false when the host refuses.
  bool reserve(I4 n) {
    if (handle_ != 0 && n <= size_) return true;
    I4 position = position_, handle = handle_;
    if (altes(blk::data().base, 3, n, position, handle) != 0) return false;
    position_ = position;
    handle_ = handle;
    size_ = n;
    return true;
  }
  void release() {
    if (handle_ != 0) detes(handle_);
    handle_ = size_ = 0;
  }
  I4 size() const { return size_; }
  // Word w, from 1.
  std::byte* word(I8 w) const { return blk::dataWord(I8(position_) + w - 1); }

 private:
  I4 handle_ = 0, position_ = 0, size_ = 0;
};

// A caller's table descriptor of 8-byte words in data: allocation handle, start (the data
// word of the table's first word), capacity in words, count.
struct Descriptor {
  I4* words;
  I4& handle() const { return words[0]; }
  I4& start() const { return words[1]; }
  I4& capacity() const { return words[2]; }
  I4& count() const { return words[3]; }
  std::byte* word(I8 w) const { return blk::dataWord(I8(start()) + w - 1); }
  // Room for `size` words, the words held kept; false when refused.
  bool resize(I4 size) const {
    I4 position = start(), h = handle();
    if (altes(blk::data().base, 3, size, position, h) != 0) return false;
    handle() = h;
    start() = position;
    capacity() = size;
    return true;
  }
  void release() const {
    if (handle() != 0) detes(handle());
    handle() = start() = capacity() = 0;
  }
};

}  // namespace cls
