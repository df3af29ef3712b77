// The process-wide join block, the growth of its two tables, and the join table of a face
// group (isim03).
//
// Beyond the bare steps: the walk of the group chain is bounded by the FAC count (a longer
// chain, or a face outside FAC, is refused: IER 161, stage 2); offsets and cluster sizes are
// summed in 32 bits and refused when they leave the 16-bit fields (IER 161, stage 12) instead
// of wrapping.  The sense of an edge's curve across its middle is read from the global
// parameters (cell + fraction) a little before and after it.

#include "boolean/result/joinblock.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace joinblock {

namespace {

// Builds a table of the surfaces under a chain of faces and places them in common cell grids, one
// grid per cluster. A JoinTableRun goes through three phases in fixed order: fill writes the
// entries, parametrisations swaps supports for re-parametrised copies where neighbours disagree,
// and clusters derives offsets and sizes from the surfaces and cell counts the first two leave
// behind. The phases share this one block, whose tables are numbered from 1 and must be reserved
// before an entry is touched. A failing step traces itself, sets ier_ and returns 1, which ends
// the run.
JoinBlock theBlock{};

// Grows a table to at least double its capacity: from 10 entries a need of 11 gives 20, a need of
// 50 gives 50. Start and handle are worked on as copies, so a refused allocation leaves the
// table's description unchanged. Since start may change, a reference got from entry or cluster
// should not be held across a growth.
bool reserve(JoinTableWords& t, I4 words, I4 need, I4 minimum) {
  if (t.handle != 0 && t.capacity >= need) return true;
  const I4 capacity = std::max({2 * t.capacity, need, minimum});
  I4 start = t.start, handle = t.handle;
  if (altes(blk::data().base, 3, words * capacity, start, handle) != 0) return false;
  t.start = start;
  t.handle = handle;
  t.capacity = capacity;
  return true;
}

// Resetting the words makes a second release harmless and lets the next reserve allocate from
// nothing.
void free(JoinTableWords& t) {
  if (t.handle != 0) detes(t.handle);
  t = JoinTableWords{};
}

}  // namespace

JoinBlock& block() { return theBlock; }

// The address is worked out from the current start on each call. Entry 1 lies at start itself.
JoinEntry& entry(I4 k) {
  return *reinterpret_cast<JoinEntry*>(blk::dataWord(I8(theBlock.join.start) + I8(kJoinEntryWords) * (k - 1)));
}
ClusterEntry& cluster(I4 c) {
  return *reinterpret_cast<ClusterEntry*>(
      blk::dataWord(I8(theBlock.cluster.start) + I8(kClusterEntryWords) * (c - 1)));
}

bool reserveEntries(I4 need, I4 minimum) { return reserve(theBlock.join, kJoinEntryWords, need, minimum); }
bool reserveClusters(I4 need, I4 minimum) { return reserve(theBlock.cluster, kClusterEntryWords, need, minimum); }

void release() {
  free(theBlock.join);
  free(theBlock.cluster);
}

// An element that is not a surface is no failure: the answer is None with address and cell counts
// at their defaults, so callers must look at s.type first. After a failure ier holds the code,
// from giucnz for Element and set here for Zone.
ReadFailure readSurface(I4 surface, SurfaceRead& s, I4& ier) {
  s = SurfaceRead{};
  if (giucnz(surface, s.pointer, ier) != 0) return ReadFailure::Element;
  s.type = elemtype::resolvedType(s.pointer);
  if (s.type != elemtype::kSurface) return ReadFailure::None;
  I4 length = 0;
  if (adres1(s.pointer, 2, s.address, length) != 0 || length < rec::PatchSurfaceRecord::kHeadWords) {
    ier = ier::kMissingOrWrongType;
    return ReadFailure::Zone;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(s.address));
  s.cellsU = head.nu;
  s.cellsV = head.nv;
  return ReadFailure::None;
}

}  // namespace joinblock

namespace {

using joinblock::entry;
using joinblock::ReadFailure;

// An entry goes from unreached to waiting once it has an offset, and to spread when its neighbours
// are tried, so it is expanded once.
constexpr I4 kSpread = 2, kToSpread = 1, kUnreached = 0;

bool fits16(I8 v) { return v >= std::numeric_limits<I2>::min() && v <= std::numeric_limits<I2>::max(); }

I4 extOf(I4 point) { return wb::exists(Entity::PNT, point) ? wb::pnt(point).I4PEXT : 0; }

class JoinTableRun {
 public:
  JoinTableRun(I4 head, I4 cellsOnly, WorkArea& buffer, I4& ier)
      : head_(head), cellsOnly_(cellsOnly), buffer_(buffer), ier_(ier) {}

  void run() {
    ier_ = 0;
    if (fill() != 0 || parametrisations() != 0 || clusters() != 0) return;
  }

 private:
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    trace::failure(trace::stageHundredSigned(stage, code), "ISIM03  ");
    return 1;
  }
  I4 readFailed(ReadFailure f) { return fail(f == ReadFailure::Element ? 4 : 5, ier_); }

  // Steps 1 to 3: one entry per face of the chain.
  I4 fill() {
    JoinBlock& b = joinblock::block();
    const I4 nFac = wb::facTable().NBX;
    I4 count = 0;
    // This first walk only counts, so that the table is reserved once before entries are written.
    // The count limit also ends a chain that runs in a circle.
    for (I4 f = head_; f != 0; f = wb::fac(f).faceLink) {
      if (!wb::exists(Entity::FAC, f) || count >= nFac) return fail(2, ier::kIndexOutOfRange);
      ++count;
    }
    if (count > 0 && !joinblock::reserveEntries(count, count)) return fail(3, ier::kAllocationRefused);
    b.join.count = 0;
    bool offCells = false;
    for (I4 f = head_, k = 0; f != 0 && k < count; f = wb::fac(f).faceLink, ++k) {
      const I4 surface = bt::faceSupport(f);
      joinblock::SurfaceRead s;
      if (const ReadFailure r = joinblock::readSurface(surface, s, ier_); r != ReadFailure::None)
        return readFailed(r);
      if (s.type != elemtype::kSurface) {
        offCells = true;
        // With cellsOnly at 1 other element types are left out; with 0 the run is refused after
        // the walk.
        if (cellsOnly_ == 1) continue;
      }
      const I4 n = ++b.join.count;
      JoinEntry& e = entry(n);
      e = JoinEntry{};
      e.Surface = surface;
      e.Face = f;
      if (s.type == elemtype::kSurface) {
        e.RecordAddress = s.address;
        e.CellsU = s.cellsU;
        e.CellsV = s.cellsV;
        e.State = n == 1 ? kToSpread : kUnreached;
        // A surface already in the table is stored as minus the number of an earlier entry that
        // has it: 40, 41, 40 becomes 40, 41, -1. The later phases skip such non-positive values
        // when placing surfaces.
        for (I4 m = 1; m < n; ++m)
          if (e.Surface == entry(m).Surface) e.Surface = -m;
      }
    }
    if (cellsOnly_ == 0 && offCells) return fail(6, -5);
    return 0;
  }

  // The sign of the derivative of the edge's curve in cell direction `direction` at its
  // middle, from the global parameters just before and after it; 0 when flat.
  I4 runningSign(I4 edge, I4 direction, I4& sign) {
    const AreRecord& a = wb::are(edge);
    R8 at[2] = {};
    const R8 positions[2] = {0.45, 0.55};
    for (int k = 0; k < 2; ++k) {
      R8 out[3] = {}, unused[3] = {};
      isgwpe(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), positions[k], kEvalCell, out, unused, unused, ier_);
      if (ier_ != 0) return fail(11, ier_);
      I4 cells[2];
      // The first output word holds two integer cell numbers, which are copied out bytewise.
      std::memcpy(cells, out, sizeof cells);
      // Cell and fraction are added so that a cell border does not upset the sign: from cell 3 at
      // 0.9 to cell 4 at 0.1 the value goes from 3.9 to 4.1, although the fraction alone falls.
      at[k] = direction == 1 ? cells[0] + out[1] : cells[1] + out[2];
    }
    const R8 d = at[1] - at[0];
    sign = d > 0 ? 1 : d < 0 ? -1 : 0;
    return 0;
  }

  I4 isoOf(I4 edge, I4& direction) {
    const AreRecord& a = wb::are(edge);
    R8 value = 0;
    I4 cell = 0, side = 0;
    // A direction still 0 after the call tells the caller that the edge is not an iso line, and it
    // is passed over.
    direction = 0;
    isgist(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), direction, value, cell, side, ier_);
    if (ier_ != 0) return fail(8, ier_);
    return 0;
  }

  // Step 4: neighbours across smooth iso edges given the parametrisation of the entry's.
  I4 parametrisations() {
    JoinBlock& b = joinblock::block();
    const I4 nAre = wb::areTable().NBX;
    for (I4 i = 1; i <= b.join.count; ++i) {
      const I4 face = entry(i).Face;
      I4 loop = 0;
      bool stop = false;
      for (I4 cursor = 0, e = 0, steps = 0; !stop && steps <= nAre && isblva(face, loop, cursor, e) == 0;
           cursor = e, ++steps) {
        const I4 t = wb::are(e).I4AJUM;
        if (!wb::exists(Entity::ARE, t) || t == e) continue;
        const I4 g = wb::are(t).I4ANF;
        if (!wb::exists(Entity::FAC, g)) continue;
        // Only an edge inside one face group is treated, and only if its twin has a curve number
        // other than -1 and its own I2AVIF is 0.
        if (wb::are(t).I4AZM == -1 || wb::fac(face).I2FZT != wb::fac(g).I2FZT || wb::are(e).I2AVIF != 0) continue;
        I4 s1 = 0;
        if (isoOf(e, s1) != 0) return 1;
        if (s1 == 0) continue;
        // Runs at most twice. Differing iso directions give code 4, and the twin is then measured
        // again on its new support. If they still differ after that, a second replacement is made
        // and the walk round this face stops.
        for (I4 retry = 0;;) {
          I4 s2 = 0;
          if (isoOf(t, s2) != 0) return 1;
          if (s2 == 0) break;
          I4 code = 4;
          if (s1 == s2) {
            I4 p1 = 0, p2 = 0;
            // An edge of constant s1 runs along the other direction, hence 3 - s1. With s1 = 1,
            // curves running the same way give 0 for equally oriented faces and 2 otherwise;
            // running opposite ways they give 3 and 1.
            if (runningSign(e, 3 - s1, p1) != 0 || runningSign(t, 3 - s1, p2) != 0) return 1;
            const bool sameSense = wb::fac(face).I2FOR == wb::fac(g).I2FOR;
            if (p1 * p2 >= 0)
              code = sameSense ? 0 : 3 - s1;
            else
              code = sameSense ? 3 : s1;
          }
          if (code == 0) break;
          if (replace(t, code) != 0) return 1;
          if (code != 4) {
            // The negated group, say 3 to -3, no longer equals that of untouched neighbours, so
            // the test above keeps them from working on this face again.
            wb::fac(g).I2FZT = I2(-wb::fac(g).I2FZT);
            break;
          }
          if (++retry != 1) {
            stop = true;
            break;
          }
        }
      }
    }
    return 0;
  }

  // Step 4.5: T's support replaced by its copy re-parametrised by `code`.
  I4 replace(I4 t, I4 code) {
    const I4 fon = wb::are(t).I4AS1;
    if (!wb::exists(Entity::FON, fon)) return fail(4, ier::kIndexOutOfRange);
    const I4 old = wb::fon(fon).ISJEL;
    I4 copy = 0;
    {
      joinblock::BufferLoan loan(buffer_);
      isgori(old, code, copy, loan.list(), ier_);
    }
    if (ier_ != 0) return fail(9, ier_);
    const std::int8_t flip = code != 3 ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
    if (istori(old, copy, flip, ier_) != 0 || ier_ != 0) return fail(10, ier_);
    I4 pointer = 0;
    if (giucnz(old, pointer, ier_) != 0) return fail(4, ier_);
    mbueff(pointer, ier_);
    // A code left by mbueff is dropped; the replacement goes on with the copy.
    ier_ = 0;
    joinblock::SurfaceRead s;
    if (const ReadFailure r = joinblock::readSurface(copy, s, ier_); r != ReadFailure::None) return readFailed(r);
    JoinBlock& b = joinblock::block();
    // The table must follow the swap, or clusters would go on comparing the old surface. Repeated
    // entries are negative, do not match here and still point to the entry that is updated.
    for (I4 k = 1; k <= b.join.count; ++k) {
      JoinEntry& e = entry(k);
      if (e.Surface != old) continue;
      e.Surface = copy;
      e.RecordAddress = s.address;
      e.CellsU = s.cellsU;
      e.CellsV = s.cellsV;
      e.Cluster = 0;
    }
    return 0;
  }

  // j joins cluster c at (offsetU, offsetV), which must fit the 16-bit offsets.
  I4 join(JoinEntry& j, I4 c, I8 offsetU, I8 offsetV) {
    // Tested before the first write, so a refused entry stays unreached. An offset of 30000 plus
    // 5000 cells is beyond 32767 and ends the run.
    if (!fits16(offsetU) || !fits16(offsetV)) return fail(12, ier::kIndexOutOfRange);
    j.State = kToSpread;
    j.Cluster = I2(c);
    j.OffsetU = I2(offsetU);
    j.OffsetV = I2(offsetV);
    return 0;
  }

  // Steps 5 to 7.
  I4 clusters() {
    JoinBlock& b = joinblock::block();
    const I4 n = b.join.count;
    I4 c = 0;
    for (bool more = n > 0; more;) {
      ++c;
      // Passes repeat until one finds nothing waiting, because an entry can reach one with a lower
      // number. If 1 reaches 3 and 3 reaches 2, entry 2 gets its turn in the second pass.
      for (bool changed = true; changed;) {
        changed = false;
        for (I4 i = 1; i <= n; ++i) {
          if (entry(i).State != kToSpread) continue;
          entry(i).State = kSpread;
          entry(i).Cluster = I2(c);
          changed = true;
          for (I4 k = 1; k <= n; ++k) {
            JoinEntry& j = entry(k);
            if (k == i || j.Surface <= 0 || j.State != kUnreached || j.Cluster != 0) continue;
            const JoinEntry& a = entry(i);
            I4 side = 0, code = 0;
            {
              joinblock::BufferLoan loan(buffer_);
              isgccd(a.Surface, j.Surface, side, code, loan.list(), ier_);
            }
            if (ier_ != 0) return fail(1, ier_);
            // A nonzero code discards the side, so the pair goes to the default branch, where
            // isgccr looks for a displacement instead.
            if (code != 0) side = 0;
            const I8 u = a.OffsetU, v = a.OffsetV;
            I4 failed = 0;
            switch (side) {
              // With a at u = 4 and 10 cells wide, a neighbour on side 1 starts at 14. On side 3 a
              // neighbour of 6 cells starts at -2; negative offsets are allowed until the shift
              // below.
              case 1: failed = join(j, c, u + a.CellsU, v); break;
              case 2: failed = join(j, c, u, v + a.CellsV); break;
              case 3: failed = join(j, c, u - j.CellsU, v); break;
              case 4: failed = join(j, c, u, v - j.CellsV); break;
              default: {
                I4 du = 0, dv = 0, found = 0;
                isgccr(a.Surface, j.Surface, du, dv, found, ier_);
                if (ier_ != 0) return fail(7, ier_);
                if (found == 1) failed = join(j, c, u + du, v + dv);
              }
            }
            if (failed != 0) return 1;
          }
        }
      }
      more = false;
      // The first positive surface without a cluster seeds the next one. When none is left, the
      // outer loop ends.
      for (I4 k = 1; k <= n; ++k)
        if (entry(k).Cluster == 0 && entry(k).Surface > 0) {
          entry(k).State = kToSpread;
          more = true;
          break;
        }
    }
    if (c > 0 && !joinblock::reserveClusters(c, c)) return fail(3, ier::kAllocationRefused);
    b.cluster.count = c;
    for (I4 s = 1; s <= c; ++s) {
      // Starting from 0 fits because the seed of each cluster sits at offset 0. Offsets 0 and -2
      // with 10 and 6 cells give a minimum of -2 and a maximum of 10, so the cluster is 12 wide
      // and the offsets become 2 and 0.
      I8 minU = 0, minV = 0, maxU = 0, maxV = 0;
      for (I4 k = 1; k <= n; ++k) {
        const JoinEntry& e = entry(k);
        if (e.Cluster != s || e.Surface <= 0) continue;
        minU = std::min<I8>(minU, e.OffsetU);
        minV = std::min<I8>(minV, e.OffsetV);
        maxU = std::max<I8>(maxU, I8(e.OffsetU) + e.CellsU);
        maxV = std::max<I8>(maxV, I8(e.OffsetV) + e.CellsV);
      }
      if (!fits16(maxU - minU) || !fits16(maxV - minV)) return fail(12, ier::kIndexOutOfRange);
      for (I4 k = 1; k <= n; ++k) {
        JoinEntry& e = entry(k);
        if (e.Cluster != s) continue;
        e.OffsetU = I2(e.OffsetU - minU);
        e.OffsetV = I2(e.OffsetV - minV);
      }
      ClusterEntry& ce = joinblock::cluster(s);
      ce = ClusterEntry{};
      ce.CellsU = I2(maxU - minU);
      ce.CellsV = I2(maxV - minV);
    }
    return 0;
  }

  I4 head_, cellsOnly_;
  WorkArea& buffer_;
  I4& ier_;
};

}  // namespace

// The result stays in the shared block, where the caller reads it until release. After a nonzero
// ier the tables may be only partly filled.
void isim03(cI headFace, cI cellsOnly, WorkArea& recordBuffer, I ier) {
  JoinTableRun(headFace, cellsOnly, recordBuffer, ier).run();
}


