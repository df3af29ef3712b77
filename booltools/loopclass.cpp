// One loop against another of the same parameter plane (isvxll): points of the sampled
// loop's edges -- the middles of their lengths, then their starts, then their ends -- each
// classified against the reference loop until the answers settle.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "booltools/booltools.h"
#include "classify/classify.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace {

constexpr I4 kTolerance2Preset = -222;
constexpr I4 kFixedEntries = 50;  // entries of each list held without a work table
constexpr R8 kPositions[3] = {0.5, 0.0, 1.0};
constexpr I4 kUndecided = 27;

// The four edge lists of the reference loop (pieces, first ends' and second ends' EXT
// points, senses): fixed sections first, then one work table each.
class EdgeLists {
 public:
  ~EdgeLists() {
    for (I4& h : handle_)
      if (h != 0) detes(h);
  }
  // Room for entry `count`; false when a table is refused.
  bool room(I4 count) {
    if (count <= capacity_) return true;
    const I4 capacity = 2 * count;
    for (I4 k = 0; k < 4; ++k) {
      I4 position = position_[k], handle = handle_[k];
      if (altes(blk::data().base, 2, capacity, position, handle) != 0) return false;
      if (handle_[k] == 0)
        std::memcpy(&blk::tableItem<I4>(blk::data().base, position, 1), fixed_[k], sizeof fixed_[k]);
      handle_[k] = handle;
      position_[k] = position;
    }
    capacity_ = capacity;
    return true;
  }
  I4* list(I4 k) { return handle_[k] != 0 ? &blk::tableItem<I4>(blk::data().base, position_[k], 1) : fixed_[k]; }

 private:
  I4 fixed_[4][kFixedEntries] = {};
  I4 handle_[4] = {}, position_[4] = {};
  I4 capacity_ = kFixedEntries;
};

I4 extOf(I4 p) { return wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PEXT : 0; }

// The edges of a loop from I4LAPR along I4ASUI, in order; visit(edge) answers false to stop.
// False for a link outside ARE or a ring longer than the table.
template <class Visit>
bool walkLoop(I4 loop, Visit&& visit) {
  if (!wb::exists(Entity::LOO, loop)) return false;
  const I4 first = wb::loo(loop).I4LAPR, bound = wb::areTable().NBX;
  for (I4 e = first, steps = 0; e >= 1 && (steps == 0 || e != first); ++steps) {
    if (e > bound || steps >= bound) return false;
    const I4 next = wb::are(e).I4ASUI;
    if (!visit(e)) return true;
    e = next;
  }
  return true;
}

}  // namespace

extern "C" {

I4 isvxll(cI mode, cI loopA, cI loopB, I result, LoopSample* samples, I ier) {
  const bool debug = mode == 2 && ier == cls::kVisualDebugValue;
  const bool tolerance2 = result == kTolerance2Preset;
  ier = 0;
  result = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stepHundred(stage, ier), "ISVXLL  ");
    return 1;
  };
  // The reference loop's edge lists.
  EdgeLists a;
  I4 n = 0;
  bool refused = false;
  const bool walked = walkLoop(loopA, [&](I4 e) {
    if (!a.room(n + 1)) {
      refused = true;
      return false;
    }
    const AreRecord& r = wb::are(e);
    a.list(0)[n] = r.I4AZM;
    a.list(1)[n] = extOf(r.I4AEX1);
    a.list(2)[n] = extOf(r.I4AEX2);
    a.list(3)[n] = r.I2ASNS;
    ++n;
    return true;
  });
  if (refused) {
    ier = ier::kAllocationRefused;
    return failed(1);
  }
  if (!walked || !wb::exists(Entity::LOO, loopB)) {
    ier = ier::kIndexOutOfRange;
    return failed(4);
  }

  // The first positive and the first negative answer of the call.
  struct Sign {
    bool seen = false;
    I4 first = 0;
  } signs[2];
  I4 held = 0;
  for (I4 pass = 1; pass <= 3; ++pass) {
    if (held != 0) {
      if (!debug) break;
      trace::failure(held > 0 ? -1 : -2, "ISVXLL_BIDOUILLE_ACTIVE;");
    }
    I4 stage = 0;
    walkLoop(loopB, [&](I4 e) {
      const AreRecord& r = wb::are(e);
      const I4 first = extOf(r.I4AEX1), second = extOf(r.I4AEX2);
      R8 at = kPositions[pass - 1];
      if (pass == 1) {
        // the middle of the edge's length, or of its parameters on a piece shorter than TOL(2)
        I4 ints[2] = {};
        R8 doubles[3] = {};
        std::int8_t isShort = 0;
        if (isgmpp(r.I4AZM, first, second, 3, 0.5, blk::TOL(2), ints, doubles, isShort, ier) != 0) {
          stage = 5;
          return false;
        }
        if ((isShort & 1) == 0) at = doubles[0];
      }
      R8 point[3] = {}, unused[3] = {};
      isgwpe(r.I4AZM, first, second, at, kEvalCell, point, unused, unused, ier);
      if (ier != 0) {
        stage = 2;
        return false;
      }
      I4 cells[2];
      std::memcpy(cells, &point[0], sizeof cells);
      const R8 fractions[2] = {point[1], point[2]};
      I4 answer = tolerance2 ? kTolerance2Preset : 0;
      if (isgpco(cells, fractions, a.list(0), a.list(1), a.list(2), a.list(3), n, answer, ier) != 0) {
        stage = 3;
        return false;
      }
      if (mode == 2 && samples != nullptr) samples[pass - 1] = LoopSample{answer, 0, at};
      if (mode == 0) {
        held = answer;
        return answer == 0;
      }
      if (answer != 0) {
        Sign& sign = signs[answer > 0 ? 0 : 1];
        if (sign.seen) {
          held = answer;  // a second answer of a sign already met ends the pass
          return false;
        }
        sign = Sign{true, answer};
        held = 0;
      }
      return true;
    });
    if (stage != 0) return failed(stage);
  }
  if (mode != 0) {
    if (signs[0].seen != signs[1].seen) {
      held = signs[0].seen ? signs[0].first : signs[1].first;
    } else {
      held = 0;
      trace::failure(-1853, "ISVXLL_FRONTIERE_PAR_DEFAUT;");
    }
  }
  if (held > 0) {
    result = 1;
  } else if (held < 0) {
    result = 0;
  } else {
    result = 2;
    ier = kUndecided;
  }
  return 0;
}

}  // extern "C"
