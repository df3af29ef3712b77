// The angle a chain of pieces subtends about a point, summed by whole turns: a piece whose
// angle is its chord's (the principal angle between its end offsets) adds the turns its
// chord makes across the cut along the negative u axis, so that the arc tangents of the
// ends cancel between pieces that share an end and a closed chain needs none.  Internal to
// classify/.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "shared/scoped.h"

namespace cls {

// An offset from the point.
struct Offset {
  R8 du, dv;
  R8 squared() const { return du * du + dv * dv; }
  bool operator!=(const Offset& o) const { return du != o.du || dv != o.dv; }
  bool same(const Offset& o) const {  // bit for bit: the arc tangents agree, signed zeros too
    return std::bit_cast<std::uint64_t>(du) == std::bit_cast<std::uint64_t>(o.du) &&
           std::bit_cast<std::uint64_t>(dv) == std::bit_cast<std::uint64_t>(o.dv);
  }
  R8 arg() const { return std::atan2(dv, du); }
};

inline constexpr R8 kTurn = 6.283185307179586;
inline constexpr R8 kHalfTurn = 3.141592653589793;

inline R8 wrapped(R8 a) {
  if (std::fabs(a) <= kHalfTurn) return a;
  return a >= 0 ? a - kTurn : a + kTurn;
}

class TurnSum {
 public:
  // How a piece's angle was taken: the principal angle of its chord, or the difference of
  // its ends' arc tangents brought within half a turn.
  enum class Chord { Principal, Wrapped };

  // A piece from a to b seen under its chord's angle plus `turns` whole turns.  `taken`,
  // when given, the cross and dot products the angle was taken from (atan2 of the two)
  // where they are not those of a and b: within 1e-9 of half a turn it is taken so.
  void chord(const Offset& a, const Offset& b, Chord how, I4 turns = 0, const R8* taken = nullptr) {
    join(a, b);
    turns_ += turns;
    if (taken != nullptr && taken[1] < 0 && !(std::fabs(taken[0]) > 1e-9 * -taken[1])) {
      rest_ += std::atan2(taken[0], taken[1]) - (b.arg() - a.arg());
      return;
    }
    if (crossings(a, b, turns_)) return;
    const R8 cross = a.du * b.dv - a.dv * b.du;
    const R8 ends = b.arg() - a.arg();
    const R8 angle = how == Chord::Wrapped ? wrapped(ends) : std::atan2(cross, a.du * b.du + a.dv * b.dv);
    rest_ += angle - ends;
  }
  // Adds to `turns` the turns the chord from a to b makes across the cut: false, adding
  // none, where its angle is not those turns alone (the point on the chord's line, the
  // ends on either side of the u axis).
  static bool crossings(const Offset& a, const Offset& b, I4& turns) {
    const bool ua = !std::signbit(a.dv), ub = !std::signbit(b.dv);
    if (ua == ub) return true;  // the chord stays on one side of the u axis
    if (a.du < 0 && b.du < 0) {
      turns += ua ? 1 : -1;
      return true;
    }
    if (a.du > 0 && b.du > 0) return true;
    const R8 cross = a.du * b.dv - a.dv * b.du;  // the crossing's u times the rise in v
    if (cross == 0) return false;
    if (ua && cross > 0) turns += 1;
    if (!ua && cross < 0) turns -= 1;
    return true;
  }
  // A piece from a to b seen under `angle`.
  void piece(const Offset& a, const Offset& b, R8 angle) {
    join(a, b);
    rest_ += angle - (b.arg() - a.arg());
  }
  // A chain from a to b summed apart, forwards or backwards.
  void chain(const TurnSum& s, bool backwards) {
    if (!s.started_) return;
    const R8 sign = backwards ? -1 : 1;
    join(backwards ? s.last_ : s.first_, backwards ? s.first_ : s.last_);
    turns_ += backwards ? -s.turns_ : s.turns_;
    rest_ += sign * s.rest_;
  }

  bool started() const { return started_; }
  const Offset& first() const { return first_; }
  const Offset& last() const { return last_; }
  // The angle of the chain.
  R8 angle() const {
    R8 a = kTurn * turns_ + rest_;
    if (started_ && !last_.same(first_)) a += last_.arg() - first_.arg();
    return a;
  }

 private:
  void join(const Offset& a, const Offset& b) {
    if (!started_) {
      first_ = a;
      started_ = true;
    } else if (!last_.same(a)) {
      rest_ += last_.arg() - a.arg();
    }
    last_ = b;
  }

  bool started_ = false;
  Offset first_{0, 0}, last_{0, 0};
  I4 turns_ = 0;
  R8 rest_ = 0;
};

// The chain of facau0 for the edge of the zone-2 and zone-3 records seen from (iu, iv, u, v):
// false when the point lies within sqrt(tol2) of it.  firstEnd / lastEnd: the chain
// starts at the edge's start (its first arc at the start's parameter) / ends at its end.
struct EdgeChain {
  TurnSum sum;
  bool firstEnd = false, lastEnd = false;
};
bool edgeChain(const void* curve, const void* limits, I4 iu, I4 iv, R8 u, R8 v, R8 tol2, EdgeChain& chain);

// True when the point lies within sqrt(tol2) of the chord from offset a to offset b.
inline bool onChord(const Offset& a, const Offset& b, R8 tol2) {
  const R8 du = b.du - a.du, dv = b.dv - a.dv, l = du * du + dv * dv;
  if (!(l > 0)) return false;
  const R8 s = std::fmin(std::fmax(-(a.du * du + a.dv * dv) / l, 0.0), 1.0);
  const R8 x = a.du + s * du, y = a.dv + s * dv;
  return x * x + y * y <= tol2;
}

// How the point (iu, iv, u, v) sees one loop of m edges (edge k from 1: its zone-2 record
// at word curves[k - 1] of `area`, its zone-3 record at word limits[k - 1] of `spans`, run backwards where
// senses[k - 1] is -1) whose arcs are all straight segments (of order 2) in the point's
// cell, a the offset of the last edge's end (its start when backwards) as the walk takes
// it: on it (within sqrt(tol2) of an end, an arc or the gap between two edges), or off it
// with the turns its angle makes, the walk's own; Unsure for another loop, or where the
// walk's angle would not be its turns alone (a point on a chord's line, ends that agree
// but for the sign of a zero), which the walk then decides.
enum class StraightView { Unsure, On, Off };
StraightView straightLoop(const void* area, const void* spans, const I4* curves, const I4* limits, const I4* senses,
                          I4 m, I4 iu, I4 iv, R8 u, R8 v, R8 tol2, Offset a, I4& turns);
// The same of a loop kept as straight arcs (classify.h), seen from the plane point (u, v).
struct StraightLoop;
StraightView straightLoop(const StraightLoop& loop, R8 u, R8 v, R8 tol2, I4& turns);

// The edges of one list (entry i: zone-2 record at word curves[i] of `area`, zone-3 record
// at limits[i]) read once for the walks of many points, each arc with its ends, the sizes of
// its coefficients and its shape: for a caller that walks the same loops again and again
// and changes no table meanwhile (the trials of an interior-point search).  While one lives
// it is the current one; the walks of its lists (or of a part) take their chains from it.
class ChainReuse : public work::ScopedCurrent<ChainReuse> {
 public:
  ChainReuse(const void* area, const I4* curves, const I4* limits, I4 n);
  ~ChainReuse();
  // The place of the walk's n edges in the list, or -1 when they are not a part of it.
  I4 placeOf(const void* area, const I4* curves, const I4* limits, I4 n) const;
  // edgeChain of entry i.
  bool edgeChain(I4 i, I4 iu, I4 iv, R8 u, R8 v, R8 tol2, EdgeChain& chain);

 private:
  struct Edge;
  const std::byte* area_;
  const I4* curves_;
  const I4* limits_;
  I4 n_;
  std::vector<Edge> edges_;
};

}  // namespace cls
