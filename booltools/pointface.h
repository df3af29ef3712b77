// The loops of one face kept for istping's many points (C++, internal to the toolkit).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>
#include <vector>

#include "classify/classify.h"
#include "shared/scoped.h"
#include "workbase/records.h"

namespace bt {

// What istping reads of a face's loops, kept as it reads them: each loop's edges (curve
// record, stretch and sense) and its support's record and type.  A plane loop whose arcs
// are all straight segments is kept as its segments too, for the walk over their ends.
// With each loop, what it was read from (its records, its edges' pieces, end points and
// curve records, its support), so that a keeper whose face may change can tell whether a
// kept loop still holds (holds()).
class FaceLoops {
 public:
  // Its lists taken from `pool`, which outlives it.
  FaceLoops(I4 face, std::pmr::memory_resource* pool)
      : face_(face),
        pool_(pool),
        loops_(pool),
        spans_(pool),
        curves_(pool),
        limits_(pool),
        senses_(pool),
        arcs_(pool),
        arcFirst_(pool),
        arcCount_(pool),
        marks_(pool) {}
  FaceLoops(const FaceLoops&) = delete;
  FaceLoops& operator=(const FaceLoops&) = delete;

  struct Loop {
    I4 first, n;       // its edges, from `first` in the lists
    I4 address, type;  // its support's record (zone address) and type
    bool straight = false;  // kept as straight arcs (cls::StraightLoop's start, closure, bounds)
    R8 u = 0, v = 0;
    I4 iu = 0, iv = 0;
    bool closed = false;
    R8 box[4] = {0, 0, 0, 0};
    I4 arcEdges = 0;  // its edges' first arcs and counts, from here in the straight lists
    I4 record = 0;    // its LOO record
    bool checkable = false;  // its records marked (holds() can tell)
    unsigned checked = 0;    // the keeper's pass that last found it holding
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
  // record after it; or, read in part, dropped.  With `marked` each edge's record is noted
  // as it is added, and the loop's records once it is closed.
  void addEdge(const EdgeArcRange& span, I4 curve, I4 sense) {
    limits_.push_back(1 + kSpanWords * I4(spans_.size()));
    spans_.push_back(span);
    curves_.push_back(curve);
    senses_.push_back(sense);
  }
  void markEdge(I4 edge, I4 piece, I4 first, I4 second, I4 sense) {
    marks_.push_back({edge, piece, first, second, sense});
  }
  // Room for a loop of n more edges, marked or not.
  void reserve(I4 n, bool marked) {
    const std::size_t room = spans_.size() + std::size_t(n);
    spans_.reserve(room);
    curves_.reserve(room);
    limits_.reserve(room);
    senses_.reserve(room);
    if (marked) marks_.reserve(room);
  }
  void closeLoop(I4 address, I4 type, I4 next, I4 record = 0, bool marked = false) {
    const I4 first = loops_.empty() ? 0 : loops_.back().first + loops_.back().n;
    loops_.push_back({first, edgeCount() - first, address, type});
    next_ = next;
    keepStraight(loops_.back());
    loops_.back().record = record;
    if (marked) markLoop(loops_.back());
  }
  void dropOpenLoop() {
    const std::size_t kept = loops_.empty() ? 0 : std::size_t(loops_.back().first + loops_.back().n);
    spans_.resize(kept);
    curves_.resize(kept);
    limits_.resize(kept);
    senses_.resize(kept);
    if (marks_.size() > kept) marks_.resize(kept);
  }
  // Keeps the loops before loop k (from 0) alone; the next loop is then `next`.
  void dropFrom(I4 k, I4 next);
  // Whether kept loop k, marked, still holds as loop record `record` of the face: its
  // edges, their pieces, end points, stretches and curve records, and its support's record
  // and type all as they were read.
  bool holds(I4 k, I4 record) const;
  void stamp(I4 k, unsigned pass) { loops_[std::size_t(k)].checked = pass; }

 private:
  static constexpr I4 kSpanWords = sizeof(EdgeArcRange) / 8;
  // What an edge of a marked loop was read from.
  struct Mark {
    I4 edge = 0;
    I4 piece = 0, first = 0, second = 0, sense = 0;  // the edge's record
    I4 curve = 0, support = 0;                       // its piece's curve record and support
    const std::byte* copy = nullptr;                 // the curve record's copy, of so many words
    I4 words = 0;
    ExtRecord firstEnd{}, secondEnd{};               // its end points' records
  };
  // The new loop's straight arcs, on a plane whose arcs are all segments.
  void keepStraight(Loop& l);
  // The records of the closed loop's edges, which markEdge noted.
  void markLoop(Loop& l);
  I4 face_;
  bool started_ = false;
  I4 next_ = 0;
  std::pmr::memory_resource* pool_;  // the lists' and the curve records' copies
  std::pmr::vector<Loop> loops_;
  std::pmr::vector<EdgeArcRange> spans_;
  std::pmr::vector<I4> curves_, limits_, senses_;
  std::pmr::vector<cls::StraightArc> arcs_;
  std::pmr::vector<I4> arcFirst_, arcCount_;  // the straight loops' edges' arcs
  std::pmr::vector<Mark> marks_;
};

// The loops of faces kept for the life of a caller (a Boolean) in which the faces may
// change: while one lives, istping takes a face's loops from it, each kept loop checked
// (FaceLoops::holds) before it answers and read again from the first that no longer
// holds.  A vertex sort's KeptFaceLoops of a face then checks each kept loop once.
class KeptFaces : public work::ScopedCurrent<KeptFaces> {
 public:
  KeptFaces() {}  // the room left as it is
  ~KeptFaces() {
    for (FaceLoops* f : faces_)
      if (f != nullptr) f->~FaceLoops();
  }
  // The face's kept loops, made empty when first asked.
  FaceLoops& of(I4 face) {
    const auto k = std::size_t(face);
    if (k >= faces_.size()) faces_.resize(std::max(k, std::size_t(wb::facTable().NBX)) + 1, nullptr);
    if (faces_[k] == nullptr) faces_[k] = new (pool_.allocate(sizeof(FaceLoops), alignof(FaceLoops))) FaceLoops(face, &pool_);
    return *faces_[k];
  }
  // A new pass over unchanging faces (a vertex sort), from 1.
  unsigned newPass() { return ++passes_; }

 private:
  // every face's lists in one pool, the first faces' in place
  std::byte held_[16384];
  std::pmr::monotonic_buffer_resource pool_{held_, sizeof held_};
  std::pmr::vector<FaceLoops*> faces_{&pool_};
  unsigned passes_ = 0;
};

// The room of a KeptFaceLoops' lists: the usual few loops and edges in place, more on the heap.
struct HeldLists {
  HeldLists() {}  // the room left as it is
  std::byte held[4096];
  std::pmr::monotonic_buffer_resource pool{held, sizeof held};
};

// What istping reads of a face's loops kept for a caller that asks about many points of one
// face and changes none of its loops, their edges' pieces and end points, nor the pieces'
// curves meanwhile (the vertex sort).  While one lives it is the current one, and istping
// on its face takes the loops it holds from it and reads only the rest, which it adds; it
// takes no work table for them, the stretches being kept here.  Where KeptFaces live, the
// loops are theirs, checked once while this one lives.
class KeptFaceLoops : public work::ScopedCurrent<KeptFaceLoops>, private HeldLists, public FaceLoops {
 public:
  explicit KeptFaceLoops(I4 face)
      : FaceLoops(face, &pool), pass_(KeptFaces::current() != nullptr ? KeptFaces::current()->newPass() : 0) {}
  // This one's pass over the KeptFaces' loops (0 without them).
  unsigned pass() const { return pass_; }

 private:
  unsigned pass_;
};

}  // namespace bt
