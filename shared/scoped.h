// The value of a kind that is current while it lives: made, it becomes the current one;
// destroyed, the one it replaced is current again (innermost first).  For lookups a routine
// keeps for the routines it calls without changing their interfaces.
#pragma once

namespace work {

template <class T>
class ScopedCurrent {
 public:
  ScopedCurrent(const ScopedCurrent&) = delete;
  ScopedCurrent& operator=(const ScopedCurrent&) = delete;

  // The innermost one alive, or nullptr.
  static T* current() { return static_cast<T*>(current_); }

 protected:
  ScopedCurrent() : previous_(current_) { current_ = this; }
  ~ScopedCurrent() { current_ = previous_; }

 private:
  inline static ScopedCurrent* current_ = nullptr;
  ScopedCurrent* previous_;
};

}  // namespace work
