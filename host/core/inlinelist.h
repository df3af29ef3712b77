// A list of trivially copyable items (host-internal) that holds its first N in place and
// moves to the C heap only beyond them: the parts, users, rings and zones of an element
// record without a heap block for the usual few.  Insertion and erasure keep the order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
      size_ = 0;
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

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  // True while the items lie in the list itself.
  bool inPlace() const { return data_ == held(); }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t k) { return data_[k]; }
  const T& operator[](std::size_t k) const { return data_[k]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  // Empties the list; a heap block is kept for the next items.
  void clear() { size_ = 0; }
  void reserve(std::size_t n) {
    if (n > capacity_) grow(n);
  }
  void push_back(const T& v) {
    if (size_ == capacity_) {
      const T copy = v;  // v may lie in the list
      grow(2 * capacity_);
      data_[size_++] = copy;
      return;
    }
    data_[size_++] = v;
  }
  T* insert(const T* at, const T& v) {
    const std::size_t k = static_cast<std::size_t>(at - data_);
    const T copy = v;
    if (size_ == capacity_) grow(2 * capacity_);
    T* d = data_;
    std::memmove(static_cast<void*>(d + k + 1), d + k, (size_ - k) * sizeof(T));
    d[k] = copy;
    ++size_;
    return d + k;
  }
  T* erase(const T* first, const T* last) {
    T* d = data_;
    const std::size_t k = static_cast<std::size_t>(first - d), n = static_cast<std::size_t>(last - first);
    std::memmove(static_cast<void*>(d + k), d + k + n, (size_ - k - n) * sizeof(T));
    size_ -= static_cast<std::uint32_t>(n);
    return d + k;
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  // Erases the items that satisfy `pred`, keeping the others in order; answers how many.
  template <class Pred>
  std::size_t eraseIf(Pred pred) {
    T* const last = std::remove_if(begin(), end(), pred);
    const std::size_t n = static_cast<std::size_t>(end() - last);
    size_ -= static_cast<std::uint32_t>(n);
    return n;
  }

 private:
  T* held() { return reinterpret_cast<T*>(held_); }
  const T* held() const { return reinterpret_cast<const T*>(held_); }
  void append(const T* from, std::size_t n) {
    reserve(n);
    if (n != 0) std::memcpy(static_cast<void*>(data_), from, n * sizeof(T));
    size_ = static_cast<std::uint32_t>(n);
  }
  void grow(std::size_t n) {
    n = std::max(n, std::size_t{2 * N});
    T* block = static_cast<T*>(::operator new(n * sizeof(T)));
    if (size_ != 0) std::memcpy(static_cast<void*>(block), data_, size_ * sizeof(T));
    free();
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(n);
  }
  void free() {
    if (!inPlace()) ::operator delete(data_);
    data_ = held();
    capacity_ = N;
  }
  // The other list's items, its block taken over; it is left empty and in place.
  void take(InlineList& o) {
    capacity_ = o.capacity_;
    size_ = o.size_;
    if (o.inPlace()) {
      std::memcpy(held_, o.held_, sizeof held_);  // a fixed size: a few moves, no call
    } else {
      data_ = o.data_;
    }
    o.data_ = o.held();
    o.capacity_ = N;
    o.size_ = 0;
  }

  alignas(T) unsigned char held_[N * sizeof(T)];
  T* data_ = held();  // held_ or a heap block
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
};

}  // namespace host
