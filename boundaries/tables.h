// Scratch tables of 8-byte words in the host's work memory for the explicit-boundary
// routines, released when they go out of scope.
#pragma once

#include <cstddef>

#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/workarea.h"

namespace bnd {

class Words8 {
 public:
  Words8() = default;
  Words8(const Words8&) = delete;
  Words8& operator=(const Words8&) = delete;
  ~Words8() { release(); }
  // Room for n 8-byte words (the words held kept); false when the host refuses.
  bool reserve(I4 n) { return n <= t_.capacity || work::allocateWords(t_, n); }
  I4 capacity() const { return t_.capacity; }
  std::byte* word(I8 k) const { return work::word(t_, k); }
  std::byte* data() const { return t_.handle != 0 ? work::word(t_, 1) : nullptr; }
  void release() {
    if (t_.handle != 0) detes(t_.handle);
    t_ = WorkTable{0, 0, 0};
  }

 private:
  WorkTable t_{0, 0, 0};
};

}  // namespace bnd
