// Helpers the phase-1 files share: the debug level, lines on the standard output, lists of
// edge numbers in work areas, the faces' loops of cutting edges, and edge deletion.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "shared/facelists.h"
#include "booltools/booltools.h"
#include "platform/rt.h"
#include "platform/types.h"
#include "shared/workarea.h"
#include "workbase/records.h"

namespace p1 {

inline constexpr I4 kOut = 6;

// Debug switch 1.
inline I4 debugLevel() {
  I4 level = 0, ier = 0;
  toudiss(0, 1, level, ier);
  return level;
}

inline void stars(int n = 39) { rt::write(kOut, "A", {std::string(std::size_t(n), '*')}); }
inline void rule(int n = 51) { rt::write(kOut, "A", {std::string(std::size_t(n), '=')}); }

// A list of record numbers held in place while it has at most N members and in a vector
// beyond, so the short lists of a ring or an edge's vertices take no memory of their own.
template <std::size_t N>
class ShortList {
 public:
  ShortList() = default;
  ShortList(const ShortList&) = delete;
  ShortList& operator=(const ShortList&) = delete;

  void push_back(I4 v) {
    if (size_ < N) {
      fixed_[size_] = v;
    } else {
      if (size_ == N) more_.assign(fixed_.begin(), fixed_.end());
      more_.push_back(v);
    }
    ++size_;
  }
  // Keeps the first n members (n at most size()).
  void shrink(std::size_t n) {
    if (n >= size_) return;
    if (size_ > N) {
      more_.resize(n);
      if (n <= N) std::copy(more_.begin(), more_.end(), fixed_.begin());
    }
    size_ = n;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const I4* data() const { return size_ > N ? more_.data() : fixed_.data(); }
  const I4* begin() const { return data(); }
  const I4* end() const { return data() + size_; }
  I4 operator[](std::size_t k) const { return data()[k]; }

 private:
  std::array<I4, N> fixed_{};
  std::vector<I4> more_;
  std::size_t size_ = 0;
};

// ---- lists of 32-bit edge numbers, two to an 8-byte word (count: entries) ----
inline I4* entries(const WorkArea& list) { return &work::entryI4(list.table(), 1); }

// ---- the loop of cutting edges of a face: I4FCOU, a chain from I4LAPR along I4ASUI
// ending at 0 (or back at its first edge) ----
inline I4 cuttingLoop(I4 face) { return wb::exists(Entity::FAC, face) ? wb::fac(face).I4FCOU : 0; }
inline I4 firstCutting(I4 face) {
  const I4 loop = cuttingLoop(face);
  return wb::exists(Entity::LOO, loop) ? wb::loo(loop).I4LAPR : 0;
}
// The edge after e in its face's cutting loop; 0 at its end.
inline I4 nextCutting(I4 e) {
  const I4 n = wb::are(e).I4ASUI;
  const I4 loop = wb::are(e).I4ANL;
  if (n < 1 || !wb::exists(Entity::ARE, n)) return 0;
  if (wb::exists(Entity::LOO, loop) && n == wb::loo(loop).I4LAPR) return 0;
  return n;
}
// e (not yet in a loop) put at the head of the loop of cutting edges `loop` of face `face`.
inline void putFirst(I4 e, I4 face, I4 loop) {
  LooRecord& l = wb::loo(loop);
  const I4 first = l.I4LAPR;
  AreRecord& a = wb::are(e);
  a.I4ANF = face;
  a.I4ANL = loop;
  a.I4APRC = 0;
  a.I4ASUI = first;
  if (wb::exists(Entity::ARE, first)) wb::are(first).I4APRC = e;
  l.I4LAPR = e;
}

inline bool live(I4 e) { return wb::exists(Entity::ARE, e) && wb::are(e).I4ASUI != -1; }

// Deletes every other member of e's twin ring, then e (istdas); at most as many as ARE has
// records.  False with IER on a failed deletion.
inline bool deleteWithTwins(I4 e, I4& ier) {
  for (I4 n = 0; n < wb::areTable().NBX; ++n) {
    const I4 t = wb::are(e).I4AJUM;
    if (t == 0 || t == e || !wb::exists(Entity::ARE, t)) break;
    if (istdas(t, ier) != 0) return false;
  }
  return istdas(e, ier) == 0;
}

}  // namespace p1
