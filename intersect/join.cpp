// Joining two curve pieces that follow one another on one support: isgcta on the pieces of
// the intersection lists, cctbez on the curve records, and its helpers cctedz, cctedv,
// cctmjv and cctedn.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "intersect/intersect.h"
#include "intersect/curvework.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Table sizes up to this many entries stay in fixed storage; a longer stretch pair moves the table
// to work memory.
constexpr I4 kInlineEntries = 20;
// Used by renumber both to snap ends to 0 or 1 and to decide whether an arc must be
// reparametrised. Differences up to 1e-12 therefore never cause a rewrite.
constexpr R8 kParameterTolerance = 1e-12;
constexpr R8 kMaxSamples = 10000.0;
constexpr I4 kJoinedFormat = rec::CurveHead::kFormat;

// One arc of the two stretches in the join table.
struct JoinArcEntry {
  // start and end are parameters of the source arc itself, so a trimmed arc keeps its own
  // coefficients until renumber rewrites them.
  R8 start;      // parameter at which the joined curve enters the arc
  R8 end;        // parameter at which it leaves it
  I4 source;     // 1 first curve, 2 second curve, 3 the scratch curve of merged arcs
  I4 arc;        // arc number in the source curve
  I4 junction;   // -1 nothing; 0 a junction to test; 1 a junction to merge
  I4 keep;       // 0 removed; else kept, and after renumbering the arc's number
};
// OwnEntries zeroes and places these entries as raw 8-byte words, so the layout is pinned here.
static_assert(sizeof(JoinArcEntry) == 32 && offsetof(JoinArcEntry, start) == 0 &&
              offsetof(JoinArcEntry, end) == 8 && offsetof(JoinArcEntry, source) == 16 &&
              offsetof(JoinArcEntry, arc) == 20 && offsetof(JoinArcEntry, junction) == 24 &&
              offsetof(JoinArcEntry, keep) == 28);

constexpr I4 kNoJunction = -1, kJunctionToTest = 0, kJunctionToMerge = 1;
constexpr I4 kScratchSource = 3;

// Entries of T in the routine's own storage (N of them) or, when a call needs more, in a
// work table of exactly that many entries.
template <class T, I4 N>
class OwnEntries {
 public:
  static_assert(sizeof(T) % 8 == 0);
  // n entries, zeroed; false when the work memory refuses.
  bool size(I4 n) {
    // Sizing discards the earlier contents and frees an earlier block first, so no handle is lost
    // when a table is sized twice.
    release();
    if (n > N) {
      I4 position = 0, handle = 0;
      // altes is asked for 8-byte words: 21 join entries of 32 bytes need 21 * 4 = 84 words. On
      // refusal the table stays empty on its fixed storage.
      if (altes(blk::data().base, 3, n * I4(sizeof(T) / 8), position, handle) != 0) return false;
      handle_ = handle;
      table_ = reinterpret_cast<T*>(blk::dataWord(position));
    }
    count_ = std::max(n, 0);
    // Zeroing matters to the arc map: an entry whose arc stays 0 belongs to an arc outside the
    // stretch and is skipped by the later steps.
    std::memset(static_cast<void*>(table_), 0, std::size_t(count_) * sizeof(T));
    return true;
  }
  T& operator()(I4 k) { return table_[k - 1]; }
  I4 count() const { return count_; }
  void release() {
    if (handle_ != 0) detes(handle_);
    handle_ = 0;
    table_ = fixed_;
    count_ = 0;
  }

 private:
  alignas(8) T fixed_[N] = {};
  T* table_ = fixed_;
  I4 count_ = 0;
  I4 handle_ = 0;
};

// Everything cctbez keeps during a call; cctedn reads the join table and the closure.
struct JoinState {
  OwnEntries<JoinArcEntry, kInlineEntries> table;
  OwnEntries<ArcMapEntry, kInlineEntries> map;
  isg::OwnWords<20> copy1, copy2, scratch;
  isg::OwnWords<16> coefficients;
  I4 closed = 0;

  void release() {
    table.release();
    map.release();
    copy1.release();
    copy2.release();
    scratch.release();
    coefficients.release();
    closed = 0;
  }
};
JoinState joinState;

using Point = R8[3];

// One join, run in stages over the table in joinState. Entries are never moved: removal and
// merging only clear keep, so entry numbers held by the arc map stay valid until run turns them
// into final arc numbers.
class Join {
 public:
  Join(cV curve1, const rec::CurveLimits& limits1, I4 sense1, cV curve2, const rec::CurveLimits& limits2,
       I4 sense2, I4 kind, cV support, I4 supportType, I4 options)
      : in1_(curve1), in2_(curve2), limitsIn1_(limits1), limitsIn2_(limits2), reversed1_(sense1 < 0),
        reversed2_(sense2 < 0), kind_(kind), support_(support), supportType_(supportType), options_(options) {}

  // The stage that failed (0 none); IER set.
  I4 run(R8 lengthTolerance, R8 joinTolerance, V joined, rec::CurveLimits& joinedLimits, I4& joinedLength,
         I4& closed, I4& merges, ArcMapEntry* arcMap, I4& ier);

 private:
  std::byte* curveOf(I4 source) {
    return source == 1 ? s_.copy1.data() : source == 2 ? s_.copy2.data() : s_.scratch.data();
  }
  // The address is worked out afresh from source and arc at each call. Take it again after a
  // reserve on the scratch curve, and after an entry's source or arc has changed.
  std::byte* arcOf(const JoinArcEntry& e) { return rec::word(curveOf(e.source), cctedz(e.arc, curveOf(e.source))); }
  void pointOf(const JoinArcEntry& e, R8 t, R8* p) {
    cctedv(kind_, curveOf(e.source), e.arc, t, support_, supportType_, p);
  }
  bool mapOn() const { return (options_ & 1) != 0; }
  I4 copyCurve(I4 which, I4& ier);
  I4 fillMap(I4& ier);
  I4 fillTable(I4& ier);
  I4 removeDegenerate(R8 lengthTolerance2, R8 joinTolerance2, I4& ier);
  I4 markCells(I4& ier);
  I4 mergeJunctions(I4& merges, I4& ier);
  I4 renumber(rec::CurveLimits& joinedLimits, I4& ier);
  I4 privateCopy(JoinArcEntry& e, I4 index, I4& ier);
  // Moves through the table by way of cctedn; skip passes over removed entries. A nonzero return
  // means that no entry was found, and result then equals from.
  I4 next(I4 from, I4 step, bool skip, I4& result) {
    I4 e = 0;
    return cctedn(s_.closed, from, step, skip ? 1 : 0, result, e);
  }

  JoinState& s_ = joinState;
  cV in1_;
  cV in2_;
  const rec::CurveLimits& limitsIn1_;
  const rec::CurveLimits& limitsIn2_;
  bool reversed1_, reversed2_;
  I4 kind_;
  cV support_;
  I4 supportType_;
  I4 options_;
  I4 coordinates_ = 0;
  I4 arcs1_ = 0, arcs2_ = 0;
  rec::CurveLimits limits1_{}, limits2_{};
  // The head takes word 1, so the first free word is scratchWords_ + 1.
  I4 scratchWords_ = 1;  // words of the scratch curve in use
  I4 scratchArcs_ = 0;
};

// Brings a piece into the direction of the joined curve, so that afterwards the end of piece 1
// faces the start of piece 2. The copy is needed even without reversal, because renumber rewrites
// coefficients in place. The returned stage tells which piece failed and whether in copying or
// reversing.
I4 Join::copyCurve(I4 which, I4& ier) {
  const void* in = which == 1 ? in1_ : in2_;
  const rec::CurveLimits& limitsIn = which == 1 ? limitsIn1_ : limitsIn2_;
  rec::CurveLimits& limits = which == 1 ? limits1_ : limits2_;
  auto& list = which == 1 ? s_.copy1 : s_.copy2;
  const I4 copyStage = which == 1 ? 1 : 3, reverseStage = which == 1 ? 2 : 4;
  const I4 words = loncrb(in);
  if (words < 1 || isg::arcCount(in) < 1) {
    // A damaged record: nothing can be copied from it.
    ier = ier::kIndexOutOfRange;
    return copyStage;
  }
  if (!list.reserve(words, 0, ier)) return copyStage;
  const bool reversed = which == 1 ? reversed1_ : reversed2_;
  if (reversed) {
    if (rebour(kind_, in, &limitsIn, list.data(), &limits, ier) != 0 || ier != 0) return reverseStage;
  } else {
    std::memcpy(list.data(), in, std::size_t(words) * 8);
    limits = limitsIn;
  }
  return 0;
}

// Maps each input arc to its table entry and its parameter t to factor * t + offset. Unreversed
// arcs start with 1 and 0, reversed ones with -1 and 1, that is 1 - t. Entries are indexed by arc
// number in the input curve, those of piece 2 following all arcs of piece 1.
I4 Join::fillMap(I4& ier) {
  if (!s_.map.size(arcs1_ + arcs2_)) {
    ier = ier::kAllocationRefused;
    return 8;
  }
  const I4 stretch1 = limitsIn1_.lastArc - limitsIn1_.firstArc + 1;
  for (I4 piece = 1; piece <= 2; ++piece) {
    const rec::CurveLimits& l = piece == 1 ? limitsIn1_ : limitsIn2_;
    const I4 arcs = piece == 1 ? arcs1_ : arcs2_;
    const bool reversed = piece == 1 ? reversed1_ : reversed2_;
    const I4 count = l.lastArc - l.firstArc + 1;
    const R8 sign = reversed ? -1.0 : 1.0;
    for (I4 k = l.firstArc; k <= l.lastArc; ++k) {
      // Arc numbers may run past the end of the curve and wrap: with 4 arcs, k = 5 is arc 1. If a
      // stretch covers an arc twice, the later pass overwrites the earlier one.
      const I4 index = (k - 1) % arcs + 1 + (piece == 2 ? arcs1_ : 0);
      I4 m = k - l.firstArc + 1;
      // The table is filled from the reversed copy, so the order turns round: for arcs 2 to 4
      // reversed, arc 2 goes to entry 3 and arc 4 to entry 1. This relies on rebour keeping the
      // number of arcs in the stretch.
      if (reversed) m = count - m + 1;
      if (piece == 2) m += stretch1;
      s_.map(index) = ArcMapEntry{m, 0, sign, (1.0 - sign) / 2.0};
    }
  }
  return 0;
}

// Lists the arcs of both stretches in running order, one entry for each pass over an arc. Only the
// outer ends carry t1 and t2; arcs between them run from 0 to 1. Arcs 3 to 6 of a curve with 4
// arcs become 3, 4, 1, 2.
I4 Join::fillTable(I4& ier) {
  const I4 count1 = limits1_.lastArc - limits1_.firstArc + 1, count2 = limits2_.lastArc - limits2_.firstArc + 1;
  if (count1 < 1 || count2 < 1) {
    ier = ier::kIndexOutOfRange;
    return 10;
  }
  if (!s_.table.size(count1 + count2)) {
    ier = ier::kAllocationRefused;
    return 9;
  }
  I4 filled = 0;
  for (I4 piece = 1; piece <= 2; ++piece) {
    const rec::CurveLimits& l = piece == 1 ? limits1_ : limits2_;
    const I4 arcs = piece == 1 ? arcs1_ : arcs2_;
    for (I4 k = l.firstArc; k <= l.lastArc; ++k) {
      JoinArcEntry& e = s_.table(++filled);
      e.source = piece;
      e.arc = (k - 1) % arcs + 1;
      e.start = k == l.firstArc ? l.t1 : 0.0;
      e.end = k == l.lastArc ? l.t2 : 1.0;
      e.keep = 1;
      const bool lastOfStretch = k == l.lastArc;
      // Only places where the pieces meet are candidates for merging: the end of stretch 1, and
      // the end of stretch 2 when the joined curve closes on itself. Space arcs may be merged at
      // once, uv arcs must first pass markCells.
      if (!lastOfStretch || (piece == 2 && s_.closed == 0))
        e.junction = kNoJunction;
      else
        e.junction = coordinates_ == 3 ? kJunctionToMerge : kJunctionToTest;
    }
  }
  if (filled != s_.table.count()) {
    ier = ier::kIndexOutOfRange;
    return 10;
  }
  return 0;
}

// Looks only at the two arcs beside each junction. A short one is dropped when its neighbours
// still meet without it, so the chain stays connected within the join tolerance. Both tolerances
// arrive squared, to match the squared distances of cadis.
I4 Join::removeDegenerate(R8 lengthTolerance2, R8 joinTolerance2, I4& ier) {
  const I4 count = s_.table.count();
  bool removed = false;
  for (I4 k = 1; k <= count; ++k) {
    const JoinArcEntry& ek = s_.table(k);
    if (ek.junction != kJunctionToTest && ek.junction != kJunctionToMerge) continue;
    I4 k2 = 0;
    // Removed entries are not skipped here: k2 is the entry directly after k in the table,
    // wrapping to entry 1 if the curve is closed.
    if (next(k, 1, false, k2) != 0) {
      ier = ier::kBadMode;
      return 11;
    }
    const JoinArcEntry& ek2 = s_.table(k2);
    Point ks, ke, k2s, k2e;
    pointOf(ek, ek.start, ks);
    pointOf(ek, ek.end, ke);
    pointOf(ek2, ek2.start, k2s);
    pointOf(ek2, ek2.end, k2e);
    // A short arc goes when the kept arcs on either side of it meet: the end of the one
    // before k, or the start of the one after k2.
    auto meets = [&](I4 from, I4 step, const R8* point, bool& yes) {
      I4 neighbour = 0;
      // An open curve has no neighbour beyond its ends. The search then fails, and the caller
      // refuses the join instead of dropping the arc.
      if (next(from, step, true, neighbour) != 0) return false;
      const JoinArcEntry& e = s_.table(neighbour);
      Point p;
      pointOf(e, step < 0 ? e.end : e.start, p);
      yes = cadis(p, point, 3) < joinTolerance2;
      return true;
    };
    bool yes = false;
    if (cadis(ks, ke, 3) < lengthTolerance2) {
      if (!meets(k, -1, k2s, yes)) {
        ier = ier::kBadMode;
        return 12;
      }
      if (yes) {
        s_.table(k).keep = 0;
        removed = true;
      }
    }
    if (cadis(k2s, k2e, 3) < lengthTolerance2) {
      if (!meets(k2, 1, ke, yes)) {
        ier = ier::kBadMode;
        return 13;
      }
      if (yes) {
        s_.table(k2).keep = 0;
        removed = true;
      }
    }
  }
  if (!removed) return 0;
  bool anyKept = false;
  for (I4 k = 1; k <= count; ++k) anyKept = anyKept || s_.table(k).keep != 0;
  if (!anyKept) {
    ier = ier::kIndexOutOfRange;
    return 14;
  }
  // A removed junction arc hands its junction to the entry before it; from the end down,
  // so that a run of removed entries hands it to the kept entry before the run.
  for (I4 k = count; k >= 1; --k) {
    const JoinArcEntry& e = s_.table(k);
    if (e.keep != 0 || (e.junction != kJunctionToTest && e.junction != kJunctionToMerge)) continue;
    I4 before = 0;
    if (next(k, -1, false, before) != 0) {
      ier = ier::kBadMode;
      return 15;
    }
    s_.table(before).junction = e.junction;
  }
  if (mapOn()) {
    for (I4 m = 1; m <= s_.map.count(); ++m) {
      ArcMapEntry& a = s_.map(m);
      if (a.arc == 0 || s_.table(a.arc).keep != 0) continue;
      I4 to = 0;
      if (next(a.arc, 1, true, to) == 0) {
        // The dropped arc shrinks to one point, so factor 0 sends every parameter to the start of
        // the next kept arc. If none follows, the end of the kept arc before it is used.
        a = ArcMapEntry{to, 0, 0.0, s_.table(to).start};
      } else if (next(a.arc, -1, true, to) == 0) {
        a = ArcMapEntry{to, 0, 0.0, s_.table(to).end};
      } else {
        ier = ier::kBadMode;
        return 16;
      }
    }
  }
  return 0;
}

// Settles the uv junctions left to test: arcs are merged only if both lie in the same cell iu, iv.
// The comparison is made with the next kept entry, so it must follow removeDegenerate.
I4 Join::markCells(I4& ier) {
  for (I4 i = 1; i <= s_.table.count(); ++i) {
    JoinArcEntry& e = s_.table(i);
    // A removed entry is never merged: its junction is not looked at again.
    if (e.keep == 0 || (e.junction != kJunctionToTest && e.junction != kJunctionToMerge)) continue;
    I4 j = 0;
    if (next(i, 1, true, j) != 0) {
      ier = ier::kBadMode;
      return 17;
    }
    const auto a = rec::load<rec::UvArc>(arcOf(e)), b = rec::load<rec::UvArc>(arcOf(s_.table(j)));
    e.junction = a.iu == b.iu && a.iv == b.iv ? kJunctionToMerge : kNoJunction;
  }
  return 0;
}

// Walks the kept entries and replaces two arcs at a junction by one arc in the scratch curve. A
// pair that cannot be merged is left as two arcs, which is no error. The number of steps is
// bounded by the table size, so a closed curve cannot be walked forever.
I4 Join::mergeJunctions(I4& merges, I4& ier) {
  const I4 count = s_.table.count();
  rec::store(s_.scratch.data(), rec::CurveHead{0, 0, 0, 0});
  scratchWords_ = 1;
  I4 current = 0;
  bool merged = false;
  for (I4 step = 1; step <= count; ++step) {
    if (!merged) {
      I4 to = 0;
      // Starting from 0, the first call finds the first kept entry. After a merge the position
      // stays put, so that the merged arc can be tried against its new neighbour.
      if (next(current, 1, true, to) == 0) current = to;
    }
    merged = false;
    if (current == 0 || s_.table(current).junction != kJunctionToMerge) continue;
    I4 j = 0;
    // On a closed curve with one kept entry the search comes back to the entry itself, and an arc
    // is not merged with itself.
    if (next(current, 1, true, j) != 0 || j == current) continue;
    const I4 na = isg::arcOrder(arcOf(s_.table(current))), nb = isg::arcOrder(arcOf(s_.table(j)));
    if (na != nb) continue;
    const I4 room = std::max(isg::arcLength(arcOf(s_.table(current))), isg::arcLength(arcOf(s_.table(j))));
    // Room is made before the addresses below are taken, because either arc may itself be an
    // earlier merged arc in the scratch curve.
    if (!s_.scratch.reserve(scratchWords_ + room, scratchWords_, ier)) return 18;
    JoinArcEntry& e = s_.table(current);
    JoinArcEntry& f = s_.table(j);
    const std::byte* a = arcOf(e);
    const std::byte* b = arcOf(f);
    const R8 rangeA[2] = {e.start, e.end}, rangeB[2] = {f.start, f.end};
    std::byte* place = s_.scratch.word(scratchWords_ + 1);
    R8 fractions[2] = {0.0, 0.0};
    I4 status = 1;
    dardar(a, rangeA, b, rangeB, 4 - coordinates_, place, fractions, status);
    // scratchWords_ has not moved yet, so the next attempt simply writes over the rejected result.
    if (status != 0) continue;
    ++merges;
    ++scratchArcs_;
    isg::setArcCount(s_.scratch.data(), scratchArcs_);
    scratchWords_ += isg::arcLength(place);
    if (coordinates_ == 3) cctmjv(a, b, place);
    const R8 r1 = fractions[0], r2 = fractions[1];
    // The merged arc follows the used part of a over [0, r1] and that of b over [1 - r2, 1].
    if (mapOn()) {
      const R8 spanA = e.end - e.start, spanB = f.end - f.start;
      for (I4 m = 1; m <= s_.map.count(); ++m) {
        ArcMapEntry& me = s_.map(m);
        if (me.arc == current) {
          // Composes the old mapping with the move to [0, r1] or [1 - r2, 1]. With whole arcs, r1
          // = 0.4 and r2 = 0.6, t of the first arc becomes 0.4 t and t of the second 0.4 + 0.6 t;
          // both give 0.4 at the junction.
          me.factor = spanA != 0.0 ? r1 * me.factor / spanA : 0.0;
          me.offset = spanA != 0.0 ? r1 * (me.offset - e.start) / spanA : 0.0;
        } else if (me.arc == j) {
          me.arc = current;
          me.factor = spanB != 0.0 ? r2 * me.factor / spanB : 0.0;
          me.offset = spanB != 0.0 ? 1.0 - r2 + r2 * (me.offset - f.start) / spanB : 1.0;
        }
      }
    }
    // This must come after the map update, which still needs the old ranges. The merged arc takes
    // over the junction at the far end of f, so a further merge there remains possible.
    e = JoinArcEntry{0.0, 1.0, kScratchSource, scratchArcs_, f.junction, 1};
    f.keep = 0;
    merged = true;
  }
  return 0;
}

// An arc that another kept entry also reads (a stretch that covers an arc twice) is copied
// to the scratch curve before it is rewritten.
I4 Join::privateCopy(JoinArcEntry& e, I4 index, I4& ier) {
  bool shared = false;
  for (I4 k = 1; k <= s_.table.count() && !shared; ++k) {
    const JoinArcEntry& o = s_.table(k);
    shared = k != index && o.keep != 0 && o.source == e.source && o.arc == e.arc;
  }
  if (!shared) return 0;
  const I4 length = isg::arcLength(arcOf(e));
  if (!s_.scratch.reserve(scratchWords_ + length, scratchWords_, ier)) return 18;
  // arcOf is evaluated after the reserve, since the arc being copied may lie in the scratch curve
  // too.
  std::memmove(s_.scratch.word(scratchWords_ + 1), arcOf(e), std::size_t(length) * 8);
  scratchWords_ += length;
  isg::setArcCount(s_.scratch.data(), ++scratchArcs_);
  e.source = kScratchSource;
  e.arc = scratchArcs_;
  return 0;
}

// Gives the kept entries their final numbers and makes every inner end a full 0 or 1. Only the
// start of the first arc and the end of the last may stay trimmed, since the joined limits can
// express no other trimming.
I4 Join::renumber(rec::CurveLimits& joinedLimits, I4& ier) {
  joinedLimits = rec::CurveLimits{};
  I4 number = 0;
  for (I4 i = 1; i <= s_.table.count(); ++i) {
    if (s_.table(i).keep == 0) continue;
    JoinArcEntry& e = s_.table(i);
    // Snapping comes before a and b are chosen, so an arc from 1e-13 to 1 counts as whole and
    // keeps its coefficients.
    if (e.start <= kParameterTolerance) e.start = 0.0;
    if (e.end >= 1.0 - kParameterTolerance) e.end = 1.0;
    I4 j = 0;
    // The last kept entry is the one with no successor, or whose successor wraps back to itself or
    // an earlier entry on a closed curve.
    const bool last = next(i, 1, true, j) != 0 || j <= i;
    const bool first = number == 0;
    const R8 a = first ? e.start : 0.0, b = last ? e.end : 1.0;
    // The numbers are nonzero, so entries already numbered still count as kept for cctedn and
    // privateCopy.
    e.keep = ++number;
    // Refuses arcs whose old or new range is empty, which also protects the divisions by both
    // spans below.
    if (b - a <= kParameterTolerance || std::fabs(e.end - e.start) <= kParameterTolerance) {
      ier = ier::kIndexOutOfRange;
      return 19;
    }
    if (std::fabs(e.start - a) > kParameterTolerance || std::fabs(e.end - b) > kParameterTolerance) {
      // This may change the source and arc of e, so it has to run before arcOf is called for the
      // rewrite.
      if (const I4 stage = privateCopy(e, i, ier); stage != 0) return stage;
      // The old parameter is scale * new + offset, which takes a to e.start and b to e.end. For a
      // last arc used from 0.25 to 0.75, a = 0 and b = 0.75 give scale 2/3 and offset 0.25: new 0
      // is old 0.25, new 0.75 is old 0.75.
      const R8 scale = (e.end - e.start) / (b - a), offset = (e.start * b - e.end * a) / (b - a);
      std::byte* arc = arcOf(e);
      const I4 n = isg::arcOrder(arc);
      if (!s_.coefficients.reserve(n, 0, ier)) return 20;
      R8* work = reinterpret_cast<R8*>(s_.coefficients.data());
      for (I4 c = 0; c < coordinates_; ++c) {
        // The coefficient blocks start at position 2 for three coordinates and at 3 for two, with
        // n values for each coordinate.
        R8* block = isg::coefficients(arc, 5 - coordinates_ + c * n);
        R8 scratch = 0.0;
        fosfor(block, work, n, scale, offset, scratch);
        std::memcpy(block, work, std::size_t(n) * 8);
      }
      auto header = isg::arcHeader(arc);
      const R8 samples = std::trunc((b - a) / (e.end - e.start)) * header.samples;
      // The count is held between the arc's order and 10000, which also keeps it within the 16-bit
      // field.
      header.samples = I2(std::clamp(samples, R8(n), kMaxSamples));
      rec::store(arc, header);
      if (mapOn())
        for (I4 m = 1; m <= s_.map.count(); ++m) {
          ArcMapEntry& me = s_.map(m);
          if (me.arc != i) continue;
          // The map must yield the new parameter, so the inverse substitution, (old - offset) /
          // scale, is applied to it.
          me.factor /= scale;
          me.offset = (me.offset - offset) / scale;
        }
      e.start = a;
      e.end = b;
    }
    if (first) {
      joinedLimits.firstArc = I2(number);
      joinedLimits.t1 = a;
    }
    if (last) {
      joinedLimits.lastArc = I2(number);
      joinedLimits.t2 = b;
    }
  }
  return 0;
}

// Checks the ends, then runs the stages in a fixed order: the map and table come first, short arcs
// go before cells are compared, merging precedes renumbering, and the arcs are copied out last.
// The caller provides room in joined for all the arcs, and in arcMap for one entry per arc of both
// input curves when bit 1 of options is set.
I4 Join::run(R8 lengthTolerance, R8 joinTolerance, V joined, rec::CurveLimits& joinedLimits, I4& joinedLength,
             I4& closed, I4& merges, ArcMapEntry* arcMap, I4& ier) {
  const R8 lengthTolerance2 = lengthTolerance * lengthTolerance, joinTolerance2 = joinTolerance * joinTolerance;
  if (kind_ == isg::kSpaceCurveKind) {
    coordinates_ = 3;
  } else if (kind_ == isg::kUvCurveKind) {
    coordinates_ = 2;
  } else {
    ier = ier::kIndexOutOfRange;
    return 21;
  }
  joinedLength = 0;
  merges = 0;
  arcs1_ = isg::arcCount(in1_);
  arcs2_ = isg::arcCount(in2_);
  if (const I4 stage = copyCurve(1, ier); stage != 0) return stage;
  if (const I4 stage = copyCurve(2, ier); stage != 0) return stage;

  Point start1, end1, start2, end2;
  cctedv(kind_, s_.copy1.data(), limits1_.firstArc, limits1_.t1, support_, supportType_, start1);
  cctedv(kind_, s_.copy1.data(), limits1_.lastArc, limits1_.t2, support_, supportType_, end1);
  cctedv(kind_, s_.copy2.data(), limits2_.firstArc, limits2_.t1, support_, supportType_, start2);
  cctedv(kind_, s_.copy2.data(), limits2_.lastArc, limits2_.t2, support_, supportType_, end2);
  // cadis gives a squared distance, hence the squared tolerance here and the square root below.
  const R8 gap2 = cadis(end1, start2, 3);
  if (gap2 > joinTolerance2) {
    ier = ier::kIndexOutOfRange;
    return 5;
  }
  const R8 gap = std::sqrt(gap2);
  // A piece that is already closed within the gap found at the junction cannot be continued by
  // another, so it is refused.
  if (itoclo(gap, kind_, in1_, support_, supportType_, &limitsIn1_) == 1) {
    ier = ier::kIndexOutOfRange;
    return 6;
  }
  if (itoclo(gap, kind_, in2_, support_, supportType_, &limitsIn2_) == 1) {
    ier = ier::kIndexOutOfRange;
    return 7;
  }
  closed = cadis(end2, start1, 3) < joinTolerance2 ? -1 : 0;
  // Must be set before fillTable and the first call of next: it decides whether the last entry has
  // a junction and whether searches wrap round.
  s_.closed = closed;

  if (mapOn())
    if (const I4 stage = fillMap(ier); stage != 0) return stage;
  if (const I4 stage = fillTable(ier); stage != 0) return stage;
  if (const I4 stage = removeDegenerate(lengthTolerance2, joinTolerance2, ier); stage != 0) return stage;
  if (coordinates_ == 2)
    if (const I4 stage = markCells(ier); stage != 0) return stage;
  if (const I4 stage = mergeJunctions(merges, ier); stage != 0) return stage;
  if (const I4 stage = renumber(joinedLimits, ier); stage != 0) return stage;

  // The joined curve counts its arcs in 16 bits: more are refused before any is written.
  I4 toKeep = 0;
  for (I4 i = 1; i <= s_.table.count(); ++i) toKeep += s_.table(i).keep != 0 ? 1 : 0;
  if (toKeep > std::numeric_limits<I2>::max()) {
    ier = ier::kIndexOutOfRange;
    return 22;
  }
  // Word 1 is left for the head, which is stored once the arcs are counted. Kept arcs of 9 and 12
  // words give a length of 22.
  joinedLength = 1;
  I4 kept = 0;
  for (I4 i = 1; i <= s_.table.count(); ++i) {
    const JoinArcEntry& e = s_.table(i);
    if (e.keep == 0) continue;
    const std::byte* arc = arcOf(e);
    const I4 length = isg::arcLength(arc);
    std::memcpy(rec::word(joined, joinedLength + 1), arc, std::size_t(length) * 8);
    joinedLength += length;
    ++kept;
  }
  rec::store(joined, rec::CurveHead{I2(kept), I2(kJoinedFormat), 0, 0});

  if (mapOn()) {
    for (I4 m = 1; m <= s_.map.count(); ++m) {
      ArcMapEntry& me = s_.map(m);
      // Until here the map holds table entry numbers. Removal and merging have redirected it to
      // kept entries, so keep now supplies the final arc number.
      if (me.arc != 0) me.arc = s_.table(me.arc).keep;
    }
    std::memcpy(static_cast<void*>(arcMap), &s_.map(1), std::size_t(s_.map.count()) * sizeof(ArcMapEntry));
  }
  return 0;
}

// Words of the joined curve of two stretches: the head and every arc each stretch covers.
I4 joinedWords(const void* curve, const EdgeArcRange& stretch) {
  I4 words = 0;
  for (I4 k = stretch.firstArc; k <= stretch.secondArc; ++k) {
    I4 position = 0;
    adrarc(curve, k, position);
    words += isg::arcLength(rec::word(curve, position));
  }
  return words;
}

}  // namespace

extern "C" {

// Returns the word at which an arc begins; arc 0 stands for the curve's head at word 1.
I4 cctedz(cI arc, cV curve) {
  if (arc == 0) return 1;
  I4 position = 1;
  adrarc(curve, arc, position);
  return position;
}

// Both kinds yield a point in space, so distances can be compared in the same way: a uv curve is
// evaluated through its support, a space curve from its three coefficient blocks, where the
// support is not used.
void cctedv(cI kind, cV curve, cI arc, cR t, cV support, cI supportType, R8* point) {
  if (kind == isg::kUvCurveKind) {
    I4 status = 0;
    xptare(curve, arc, t, support, supportType, point, status);
    return;
  }
  const std::byte* a = rec::word(curve, cctedz(arc, curve));
  const I4 n = isg::arcOrder(a);
  for (I4 c = 0; c < 3; ++c) point[c] = cor(isg::coefficients(a, rec::SpaceArc::coefWord(n, c, 1)), n, t);
}

// Gives the merged arc the union of the two boxes. They belong to the whole arcs, so the result
// may be larger than the merged arc when only parts of them are used. It is called after dardar,
// since the order of arcC fixes where its box lies.
void cctmjv(cV arcA, cV arcB, V arcC) {
  // The box lies in the last three words of a space arc, after its 3n coefficients.
  const auto boxA = rec::load<rec::XyzBox>(arcA, rec::SpaceArc::boxWord(isg::arcOrder(arcA)));
  const auto boxB = rec::load<rec::XyzBox>(arcB, rec::SpaceArc::boxWord(isg::arcOrder(arcB)));
  rec::XyzBox c = boxA;
  c.xmin = std::min(c.xmin, boxB.xmin);
  c.xmax = std::max(c.xmax, boxB.xmax);
  c.ymin = std::min(c.ymin, boxB.ymin);
  c.ymax = std::max(c.ymax, boxB.ymax);
  c.zmin = std::min(c.zmin, boxB.zmin);
  c.zmax = std::max(c.zmax, boxB.zmax);
  rec::store(arcC, c, rec::SpaceArc::boxWord(isg::arcOrder(arcC)));
}

// Finds the next entry from a position in joinState's table, wrapping round if closed is nonzero.
// At most count steps are made, so on a closed table the search may end at from itself: with 4
// entries, from = 4 and step = 1 visits 1, 2, 3, 4. From 0 with step 1 begins at entry 1. Outside
// a join the table is empty and a nonzero step fails.
I4 cctedn(cI closed, cI from, cI step, cI skip, I result, I ier) {
  result = from;
  ier = 0;
  if (step == 0) return 0;
  auto& table = joinState.table;
  const I4 count = table.count();
  I4 at = from;
  for (I4 tries = 0; tries < count; ++tries) {
    at += step;
    if (at < 1 || at > count) {
      if (closed == 0) break;
      at = at < 1 ? count : 1;
    }
    if (skip == 0 || table(at).keep != 0) {
      result = at;
      return 0;
    }
  }
  ier = ier::kBadMode;
  return 1;
}

void cctbez(cV curve1, const rec::CurveLimits& limits1, cI sense1, cV curve2, const rec::CurveLimits& limits2,
            cI sense2, cI kind, cV support, cI supportType, cR lengthTolerance, cR joinTolerance, cI options,
            V joined, rec::CurveLimits& joinedLimits, I joinedLength, I closed, I merges, ArcMapEntry* arcMap,
            I ier) {
  ier = 0;
  joinState.release();
  Join join(curve1, limits1, sense1, curve2, limits2, sense2, kind, support, supportType, options);
  const I4 stage =
      join.run(lengthTolerance, joinTolerance, joined, joinedLimits, joinedLength, closed, merges, arcMap, ier);
  // Every stage returns through run, so the work tables are freed here after success and failure
  // alike.
  joinState.release();
  if (stage != 0) trace::failure(stage, "CCTBEZ;");
}

// Replaces two pieces on the same support by one joined piece. Pieces on different supports are no
// error: the result is 0 and piece stays 0. A join in which no arcs merge is refused with ier 1,
// and the old pieces are left in place.
I4 isgcta(cI piece1, cI from1, cI to1, cI sense1, cI piece2, cI from2, cI to2, cI sense2, I piece,
          I startPoint, I endPoint, I ier) {
  ier = 0;
  piece = 0;
  startPoint = 0;
  endPoint = 0;
  I4 handle = 0, position = 0;
  bool held = false;
  isg::TwoStretches t;
  I4 stage = isg::readStretches(piece1, from1, to1, piece2, from2, to2, t, ier);
  if (stage == 0 && t.support[0] != t.support[1]) return 0;
  if (stage == 0) {
    const I4 support1 = t.support[0];
    const std::byte* curve1 = t.curve(0);
    const std::byte* curve2 = t.curve(1);
    const EdgeArcRange& stretch1 = t.stretch[0];
    const EdgeArcRange& stretch2 = t.stretch[1];
    const I4 words1 = lonare(curve1), words2 = lonare(curve2);
    isg::Support s;
    I4 hostIer = 0;
    const isg::SupportRead read = isg::readSupport(support1, s, hostIer);
    if (read == isg::SupportRead::NotConverted) {
      ier = ier::kReadFailed;
      stage = 3;
    } else if (read == isg::SupportRead::NoRecord) {
      ier = 100;
      stage = 10;
    } else {
      // A stretch that covers an arc twice needs more than the two records' words.
      const I4 words = std::max(words1 + words2, 1 + joinedWords(curve1, stretch1) + joinedWords(curve2, stretch2));
      if (altes(blk::data().base, 3, words, position, handle) != 0) {
        ier = ier::kAllocationRefused;
        stage = 4;
      }
    }
    rec::CurveLimits joinedLimits{};
    I4 joinedLength = 0, closed = 0, merges = 0;
    if (stage == 0) {
      // Options 0 switches the arc map off, which is why a null map can be passed.
      cctbez(curve1, isg::limitsOf(stretch1), sense1, curve2, isg::limitsOf(stretch2), sense2, isg::kUvCurveKind,
             s.record, s.type, blk::TOL(2), blk::TOL(1), 0, blk::dataWord(position), joinedLimits, joinedLength,
             closed, merges, nullptr, ier);
      if (ier != 0) {
        stage = 5;
      } else if (merges == 0) {
        ier = 1;
        stage = 5;
      }
    }
    if (stage == 0) {
      if (isgwrz(wb::zbl(piece1).I4ZBLO, 1, support1, position, handle, piece, ier) != 0)
        stage = 6;
      else
        held = true;
    }
    if (stage == 0 && isgwel(piece, isg::rangeOf(joinedLimits), startPoint, endPoint, ier) != 0) stage = 7;
    // The old pieces are given up only after the new piece and its end points have been written.
    if (stage == 0 && isgdez(piece1, 1, ier) != 0) stage = 8;
    if (stage == 0 && isgdez(piece2, 1, ier) != 0) stage = 9;
  }
  if (!held && handle != 0) detes(handle);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISGCTA  ");
  return 1;
}

}  // extern "C"
