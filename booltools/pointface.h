// The loops of one face kept for istping's many points (C++, internal to the toolkit).
#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

#include "classify/classify.h"
#include "shared/scoped.h"
#include "workbase/records.h"

namespace bt {

// What istping reads of a face's loops, kept as it reads them: each loop's edges (curve
// record, stretch and sense) and its support's record and type.  For a caller that asks
// about many points of one face and changes none of its loops, their edges' pieces and end
// points, nor the pieces' curves meanwhile (the vertex sort).  While one lives it is the
// current one, and istping on its face takes the loops it holds from it and reads only
// the rest, which it adds; it takes no work table for them, the stretches being kept here.
// A plane loop whose arcs are all straight segments is kept as its segments too, for the
// walk over their ends.
class KeptFaceLoops : public work::ScopedCurrent<KeptFaceLoops> {
 public:
  explicit KeptFaceLoops(I4 face) : face_(face) {}

  struct Loop {
    I4 first, n;       // its edges, from `first` in the lists
    I4 address, type;  // its support's record (zone address) and type
    bool straight = false;  // kept as straight arcs (cls::StraightLoop's start, closure, bounds)
    R8 u = 0, v = 0;
    I4 iu = 0, iv = 0;
    bool closed = false;
    R8 box[4] = {0, 0, 0, 0};
    I4 arcEdges = 0;  // its edges' first arcs and counts, from here in the straight lists
  };

  I4 face() const { return face_; }
  bool started() const { return started_; }
  // The loop record after the kept ones (0 or less: none).
  I4 next() const { return next_; }
  I4 loopCount() const { return I4(loops_.size()); }
  const Loop& loop(I4 k) const { return loops_[std::size_t(k)]; }  // from 0
  // The kept edges from the first: their curve records' data words, their stretches' words
  // in spans() (8-byte words from 1), their senses.
  const I4* curves() const { return curves_.data(); }
  const I4* limits() const { return limits_.data(); }
  const I4* senses() const { return senses_.data(); }
  const void* spans() const { return spans_.data(); }
  I4 edgeCount() const { return I4(curves_.size()); }
  // A straight loop's arcs, valid until a loop is added.
  cls::StraightLoop straightLoop(const Loop& l) const {
    return {arcs_.data(), arcFirst_.data() + l.arcEdges, arcCount_.data() + l.arcEdges, senses_.data() + l.first, l.n,
            l.u, l.v, l.iu, l.iv, l.closed, {l.box[0], l.box[1], l.box[2], l.box[3]}};
  }

  // Starts the kept loops at the face's first loop record.
  void start(I4 firstLoop) {
    started_ = true;
    next_ = firstLoop;
  }
  // A loop read after the kept ones: its edges one by one, then its support and the loop
  // record after it; or, read in part, dropped.
  void addEdge(const EdgeArcRange& span, I4 curve, I4 sense) {
    limits_.push_back(1 + kSpanWords * I4(spans_.size()));
    spans_.push_back(span);
    curves_.push_back(curve);
    senses_.push_back(sense);
  }
  void closeLoop(I4 address, I4 type, I4 next) {
    const I4 first = loops_.empty() ? 0 : loops_.back().first + loops_.back().n;
    loops_.push_back({first, edgeCount() - first, address, type});
    next_ = next;
    keepStraight(loops_.back());
  }
  void dropOpenLoop() {
    const std::size_t kept = loops_.empty() ? 0 : std::size_t(loops_.back().first + loops_.back().n);
    spans_.resize(kept);
    curves_.resize(kept);
    limits_.resize(kept);
    senses_.resize(kept);
  }

 private:
  static constexpr I4 kSpanWords = sizeof(EdgeArcRange) / 8;
  // The new loop's straight arcs, on a plane whose arcs are all segments.
  void keepStraight(Loop& l);
  I4 face_;
  bool started_ = false;
  I4 next_ = 0;
  // the usual few loops and edges in place, more on the heap
  std::byte held_[3072];
  std::pmr::monotonic_buffer_resource pool_{held_, sizeof held_};
  std::pmr::vector<Loop> loops_{&pool_};
  std::pmr::vector<EdgeArcRange> spans_{&pool_};
  std::pmr::vector<I4> curves_{&pool_}, limits_{&pool_}, senses_{&pool_};
  std::pmr::vector<cls::StraightArc> arcs_{&pool_};
  std::pmr::vector<I4> arcFirst_{&pool_}, arcCount_{&pool_};  // the straight loops' edges' arcs
};

}  // namespace bt
