// A list of trivially copyable items (host-internal) that holds its first N in place and
// moves to the C heap only beyond them: the parts, users, rings and zones of an element
// record without a heap block for the usual few.  Insertion and erasure keep the order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace host {

template <class T, std::size_t N>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T> && N > 0);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  InlineList() = default;
  InlineList(const InlineList& o) { append(o.begin(), o.size()); }
  InlineList(InlineList&& o) noexcept { take(o); }
  InlineList& operator=(const InlineList& o) {
    if (this != &o) {
      end_ = first_;
      append(o.begin(), o.size());
    }
    return *this;
  }
  InlineList& operator=(InlineList&& o) noexcept {
    if (this != &o) {
      free();
      take(o);
    }
    return *this;
  }
  ~InlineList() { free(); }

  std::size_t size() const { return static_cast<std::size_t>(end_ - first_); }
  bool empty() const { return end_ == first_; }
  std::size_t capacity() const { return static_cast<std::size_t>(last_ - first_); }
  // True while the items lie in the list itself.
  bool inPlace() const { return first_ == held(); }
  T* data() { return first_; }
  const T* data() const { return first_; }
  T* begin() { return first_; }
  T* end() { return end_; }
  const T* begin() const { return first_; }
  const T* end() const { return end_; }
  T& operator[](std::size_t k) { return first_[k]; }
  const T& operator[](std::size_t k) const { return first_[k]; }
  T& front() { return *first_; }
  const T& front() const { return *first_; }
  T& back() { return end_[-1]; }
  const T& back() const { return end_[-1]; }

  // Empties the list; a heap block is kept for the next items.
  void clear() { end_ = first_; }
  void reserve(std::size_t n) {
    if (n > capacity()) grow(n);
  }
  void push_back(const T& v) {
    if (end_ == last_) {
      const T copy = v;  // v may lie in the list
      grow(2 * capacity());
      *end_++ = copy;
      return;
    }
    *end_++ = v;
  }
  T* insert(const T* at, const T& v) {
    const std::size_t k = static_cast<std::size_t>(at - first_);
    const T copy = v;
    if (end_ == last_) grow(2 * capacity());
    T* const place = first_ + k;
    std::memmove(static_cast<void*>(place + 1), place, static_cast<std::size_t>(end_ - place) * sizeof(T));
    *place = copy;
    ++end_;
    return place;
  }
  T* erase(const T* from, const T* to) {
    T* const place = first_ + (from - first_);
    const std::size_t n = static_cast<std::size_t>(to - from);
    std::memmove(static_cast<void*>(place), place + n, static_cast<std::size_t>(end_ - place) * sizeof(T) - n * sizeof(T));
    end_ -= n;
    return place;
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  // Erases the items that satisfy `pred`, keeping the others in order; answers how many.
  template <class Pred>
  std::size_t eraseIf(Pred pred) {
    T* const kept = std::remove_if(first_, end_, pred);
    const std::size_t n = static_cast<std::size_t>(end_ - kept);
    end_ = kept;
    return n;
  }

 private:
  T* held() { return reinterpret_cast<T*>(held_); }
  const T* held() const { return reinterpret_cast<const T*>(held_); }
  void append(const T* from, std::size_t n) {
    reserve(n);
    if (n != 0) std::memcpy(static_cast<void*>(first_), from, n * sizeof(T));
    end_ = first_ + n;
  }
  void grow(std::size_t n) {
    n = std::max(n, std::size_t{2 * N});
    T* block = static_cast<T*>(::operator new(n * sizeof(T)));
    const std::size_t kept = size();
    if (kept != 0) std::memcpy(static_cast<void*>(block), first_, kept * sizeof(T));
    free();
    first_ = block;
    end_ = block + kept;
    last_ = block + n;
  }
  void free() {
    if (!inPlace()) ::operator delete(first_);
    first_ = end_ = held();
    last_ = held() + N;
  }
  // The other list's items, its block taken over; it is left empty and in place.
  void take(InlineList& o) {
    if (o.inPlace()) {
      std::memcpy(held_, o.held_, sizeof held_);  // a fixed size: a few moves, no call
      end_ = held() + o.size();
    } else {
      first_ = o.first_;
      end_ = o.end_;
      last_ = o.last_;
    }
    o.first_ = o.end_ = o.held();
    o.last_ = o.held() + N;
  }

  alignas(T) unsigned char held_[N * sizeof(T)];
  // The items are [first_, end_) of [first_, last_), which is held_ or a heap block.
  T* first_ = held();
  T* end_ = held();
  T* last_ = held() + N;
};

}  // namespace host
