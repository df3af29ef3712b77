// TaggedOptionList: 8-byte words; word 1's first 16-bit half is the option count (0 or less:
// no option).  Each option starts with a header word whose first 16-bit half is its length
// in 8-byte words including the header and whose second 16-bit half is its tag; the second
// 32-bit half of the header belongs to the option.  Values follow the header as 32-bit
// integers, two to a word.
#pragma once

#include <cstring>

#include "platform/types.h"

class TaggedOptionList {
 public:
  class Option {
   public:
    explicit Option(const std::byte* header) : header_(header) {}
    I2 length() const { return read<I2>(0); }
    I2 tag() const { return read<I2>(2); }
    I4 headerValue() const { return read<I4>(4); }  // the header's second 32-bit half
    // Value k (from 1): the k-th 32-bit integer after the header.
    I4 value(int k) const { return read<I4>(8 + 4 * (k - 1)); }
    const std::byte* header() const { return header_; }
    const std::byte* values() const { return header_ + 8; }

   private:
    template <class T>
    T read(std::size_t offset) const {
      T v;
      std::memcpy(&v, header_ + offset, sizeof v);
      return v;
    }
    const std::byte* header_;
  };

  explicit TaggedOptionList(const void* words) : words_(static_cast<const std::byte*>(words)) {}

  I2 count() const {
    I2 n;
    std::memcpy(&n, words_, sizeof n);
    return n;
  }

  // Calls f(option) for each option in order, stepping from header to header by the
  // option's length; stops early when f returns false, and at an option whose length is
  // below 1 (a malformed list cannot make the walk run away).  False when such a length
  // cut the walk short.
  template <class F>
  bool forEach(F&& f) const {
    const std::byte* header = words_ + 8;
    for (I2 i = 0; i < count(); ++i) {
      Option option(header);
      if (option.length() < 1) return false;
      if (!f(option)) return true;
      header += 8 * option.length();
    }
    return true;
  }

  // The first option bearing the tag, as the searches for single-valued options read it.
  bool findFirst(I2 tag, const std::byte*& header) const {
    bool found = false;
    forEach([&](const Option& option) {
      if (option.tag() != tag) return true;
      header = option.header();
      found = true;
      return false;
    });
    return found;
  }

 private:
  const std::byte* words_;
};
