// An allocator for the nodes of the host's own trees (host-internal): a node given back is
// kept on a list that the next node of its type is taken from, so that a tree whose entries
// come and go by the thousand calls the C heap only for its largest size so far.  Requests
// for more than one item go to the C heap as usual.
#pragma once

#include <cstddef>
#include <memory>

namespace host {

template <class T>
struct Recycler {
  using value_type = T;

  Recycler() = default;
  template <class U>
  Recycler(const Recycler<U>&) noexcept {}

  T* allocate(std::size_t n) {
    Spare*& first = spares();
    if (n == 1 && first != nullptr) {
      Spare* s = first;
      first = s->next;
      return reinterpret_cast<T*>(s);
    }
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1) {
      std::allocator<T>{}.deallocate(p, n);
      return;
    }
    auto* s = reinterpret_cast<Spare*>(p);
    s->next = spares();
    spares() = s;
  }

  template <class U>
  bool operator==(const Recycler<U>&) const noexcept {
    return true;
  }

 private:
  struct Spare {
    Spare* next;
  };
  static_assert(sizeof(T) >= sizeof(Spare) && alignof(T) >= alignof(Spare));
  static Spare*& spares() {
    static Spare* first = nullptr;
    return first;
  }
};

}  // namespace host
