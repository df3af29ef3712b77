// Small shared helpers: alomul, recbig, incrzt, invbar, invcon, adrccv, bmudes.

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "elements/fixture.h"
#include "elements/helpers.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Each test starts from a reset host, so tables, elements and log entries left by one test can't
// change the handles, counts or traces that the next one checks.
class Helpers : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::byte* base() { return blk::data().base; }

// Byte address of item `position` (from 1) of items of 2^kind bytes.
std::byte* itemAddress(I4 position, I4 kind) { return base() + I8(position - 1) * (I8(1) << kind); }

TEST_F(Helpers, AlomulLaysArraysOnWordBoundaries) {
  // Kinds are powers of two: 0 is a 1-byte item, 2 a 4-byte item, 3 an 8-byte item. All old counts
  // are 0, as nothing exists yet to carry over.
  const I4 kinds[3] = {0, 2, 3}, counts[3] = {9, 3, 2}, old[3] = {0, 0, 0};
  I4 positions[3] = {0, 0, 0}, handle = 0, ier = -1;
  ASSERT_EQ(alomul(base(), 3, kinds, counts, old, positions, handle, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_NE(handle, 0);
  // Relative to the table's first byte: positions 1, 5, 5 (bytes, 4-byte and 8-byte items).
  const std::byte* table = itemAddress(positions[0], 0);
  // Each array is padded to a multiple of 8 bytes: 9 bytes take 16, so the second array starts at
  // 16. Its 3 * 4 = 12 bytes also take 16, so the third starts at 32, and its 2 * 8 bytes end at
  // 48, the table size checked below.
  EXPECT_EQ(itemAddress(positions[1], 2) - table, 16);
  EXPECT_EQ(itemAddress(positions[2], 3) - table, 32);
  const auto live = hosttest::liveTables();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].bytes, 48u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table), live[0].address);
  detes(handle);
}

TEST_F(Helpers, AlomulRegrowthMovesLaterArraysBehindLargerOnes) {
  const I4 kinds[2] = {2, 3};
  I4 counts[2] = {10, 5}, old[2] = {0, 0};
  I4 positions[2] = {0, 0}, handle = 0, ier = -1;
  ASSERT_EQ(alomul(base(), 2, kinds, counts, old, positions, handle, ier), 0);
  // The addresses are worked out again from positions on each call, because regrowth may move the
  // table and shifts the second array. A pointer kept from before the second alomul would be
  // stale.
  auto ints = [&] { return reinterpret_cast<I4*>(itemAddress(positions[0], 2)); };
  auto reals = [&] { return reinterpret_cast<R8*>(itemAddress(positions[1], 3)); };
  for (int k = 0; k < 10; ++k) ints()[k] = 100 + k;
  for (int k = 0; k < 5; ++k) reals()[k] = 0.5 + k;
  EXPECT_EQ(reinterpret_cast<std::byte*>(reals()) - reinterpret_cast<std::byte*>(ints()), 40);
  // The old counts tell alomul how many items of each array to carry over. They must match the
  // counts of the previous call, here 10 and 5, while handle still names the table to regrow.
  old[0] = 10;
  old[1] = 5;
  counts[0] = 20;
  ASSERT_EQ(alomul(base(), 2, kinds, counts, old, positions, handle, ier), 0);
  // Twenty 4-byte items take 80 bytes, so the reals move from offset 40 to offset 80. Their old
  // place now lies inside the longer integer array, so their values survive only if they are moved
  // along.
  EXPECT_EQ(reinterpret_cast<std::byte*>(reals()) - reinterpret_cast<std::byte*>(ints()), 80);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(ints()[k], 100 + k);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(reals()[k], 0.5 + k);
  detes(handle);
}

TEST_F(Helpers, AlomulRefusesBadArgumentsAndKeepsPositions) {
  struct Case {
    const char* what;
    I4 n, kind, count, oldCount;
    bool live;
    I4 trace;
  };
  // The expected trace code tells which check refused the call: 1 and 2 for the number of arrays,
  // 3 for the kind, 4 for the counts. The shrinking case asks for 3 items where 5 exist, and needs
  // a non-zero handle to count as a regrowth.
  const std::vector<Case> cases = {
      {"no array", 0, 2, 1, 0, false, 1},    {"21 arrays", 21, 2, 1, 0, false, 2},
      {"kind 4", 1, 4, 1, 0, false, 3},      {"shrinking", 1, 2, 3, 5, true, 4},
      {"negative count", 1, 2, -1, 0, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The vectors hold 21 items even when n is 0 or 1, so the case of 21 arrays has real storage
    // behind its pointers. The 77 is a marker that shows whether a refused call wrote a position.
    std::vector<I4> kinds(21, c.kind), counts(21, c.count), old(21, c.oldCount), positions(21, 77);
    I4 handle = c.live ? 5 : 0, ier = 0;
    // Without this, the last trace could be the one left by the previous case, and a call that
    // logged nothing might still pass.
    hostlog::clear();
    EXPECT_EQ(alomul(base(), c.n, kinds.data(), counts.data(), old.data(), positions.data(), handle, ier), 1);
    EXPECT_EQ(ier, 14);
    EXPECT_EQ(positions[0], 77);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.trace);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ALOMUL  ");
  }
}

TEST_F(Helpers, AlomulRefusedTable) {
  const I4 kinds[2] = {2, 3}, counts[2] = {10, 5}, old[2] = {0, 0};
  I4 positions[2] = {0, 0}, handle = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        // The marker 3 and the zero handle are set again before each attempt, so a position
        // changed by an earlier attempt can't be mistaken for one changed by this one.
        positions[0] = positions[1] = 3;
        handle = 0;
      },
      [&] {
        I4 ier = 0;
        alomul(base(), 2, kinds, counts, old, positions, handle, ier);
        // A refused allocation must leave the caller's state as it was: both the position and the
        // handle keep the values set before the call.
        if (ier != 0) {
          EXPECT_EQ(positions[0], 3);
          EXPECT_EQ(handle, 0);
        }
        return ier;
      },
      36, [&] {
        // The handle is non-zero when the attempt got its table, which then has to be released
        // here.
        if (handle != 0) detes(handle);
      });
}

TEST_F(Helpers, RecbigTakesTheLargestPointerOnTheChain) {
  const fx::Wire w = fx::wire();
  const I4 e1 = fx::edge(fx::plane(), w.geometry);
  const I4 lone = fx::plane();
  I4 largest = 0, ier = -1;
  ASSERT_EQ(recbig(124, w.geometry, largest, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(largest, e1);
  // Starting from the edge instead of the geometry gives the same answer, so the result belongs to
  // the ring and not to the element the walk starts from. An element on no ring, such as lone
  // below, answers itself.
  ASSERT_EQ(recbig(124, e1, largest, ier), 0);
  EXPECT_EQ(largest, e1);
  ASSERT_EQ(recbig(124, lone, largest, ier), 0);
  EXPECT_EQ(largest, lone);
}

TEST_F(Helpers, OnChainExactlyWhereRecbigAnswersTheSame) {
  // Two rings of 124 (a geometry with five edges, one made before it; a geometry with one
  // edge) and two elements on no ring: for every pair, onChain answers whether recbig of the
  // two is the same, and whether a plain walk of the chain meets the other.
  const I4 before = fx::edge(fx::plane());
  const fx::Wire a = fx::wire();
  cdb::joinRing(124, before, a.geometry);
  std::vector<I4> all{a.geometry, before};
  for (int k = 0; k < 4; ++k) all.push_back(fx::edge(fx::plane(), a.geometry));
  const fx::Wire b = fx::wire();
  all.push_back(b.geometry);
  all.push_back(fx::edge(fx::plane(), b.geometry));
  all.push_back(fx::plane());
  all.push_back(fx::plane());
  // The element is compared first, since the walk starts with cursor 0 and looks at the elements
  // that follow it. A non-zero return of lecchn ends the chain.
  const auto walkFinds = [](I4 element, I4 other) {
    if (other == element) return true;
    for (I4 cursor = 0, next = 0; lecchn(124, element, cursor, next) == 0; cursor = next)
      if (next == other) return true;
    return false;
  };
  const auto largest = [](I4 e) {
    I4 big = 0, ier = -1;
    EXPECT_EQ(recbig(124, e, big, ier), 0);
    return big;
  };
  std::size_t same = 0;
  // Ordered pairs are tried, each element with itself included, so onChain is checked from both
  // sides of a ring.
  for (const I4 e : all)
    for (const I4 other : all) {
      SCOPED_TRACE(testing::Message() << e << " " << other);
      const bool on = elem::onChain(124, e, other);
      EXPECT_EQ(on, largest(e) == largest(other));
      EXPECT_EQ(on, walkFinds(e, other));
      if (on) ++same;
    }
  // Ten elements make 100 pairs. The ring of six gives 36 matches, the ring of two gives 4, and
  // the two lone planes match only themselves: 42 in all.
  EXPECT_EQ(same, 6u * 6u + 2u * 2u + 2u);
}

TEST_F(Helpers, IncrztStepsComponentsAndTheirChainsCountingOnlyComponents) {
  const fx::Wire w = fx::wire();
  const I4 p = fx::plane();
  const I4 a = fx::edge(p, w.geometry), b = fx::edge(p, w.geometry), c = fx::edge(p);
  const I4 f = fx::face({{a, c}});
  const std::int8_t no = 0;
  // The starting values differ so that each step can be told apart: components a and c hold 1 and
  // 0, while the geometry holds 4 and b holds 1.
  modztr(a, no, 1);
  modztr(c, no, 0);
  modztr(w.geometry, no, 4);
  modztr(b, no, 1);
  I4 ones = -1, zeros = -1;
  ASSERT_EQ(incrzt(f, 1, ones, zeros), 0);
  // Element b also held 1 before the call, but it is reached through a's chain and is not a
  // component of the face, so it doesn't add to the count.
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(zeros, 1);
  auto value = [](I4 e) {
    I4 v = 0;
    lecztr(e, v);
    return v;
  };
  EXPECT_EQ(value(a), 2);
  EXPECT_EQ(value(c), 1);
  EXPECT_EQ(value(w.geometry), 5);  // on a's chain 124, stepped once
  EXPECT_EQ(value(b), 2);
  // With 0 as the second argument the values are cleared instead of stepped, on the components and
  // on the chain alike, and both counts come back as 0.
  ASSERT_EQ(incrzt(f, 0, ones, zeros), 0);
  EXPECT_EQ(ones, 0);
  EXPECT_EQ(zeros, 0);
  for (I4 e : {a, c, w.geometry, b}) EXPECT_EQ(value(e), 0);
}

TEST_F(Helpers, InvbarReversesEachGroupUntilOneRunsPastTheRecord) {
  // 24 16-bit words (length 6 at word 1), 2 groups: (3: 1 2 3) at word 17, (4: ...) at 21.
  std::vector<I2> rec(24, 0);
  // The length is in 64-bit words: 6 * 4 = 24 words of 16 bits. This is the bound a group is
  // checked against.
  rec[0] = 6;
  rec[1] = 2;
  rec[16] = 3;
  rec[17] = 1, rec[18] = 2, rec[19] = 3;
  rec[20] = 3;
  rec[21] = 7, rec[22] = 8, rec[23] = 9;
  I4 failure = -1;
  ASSERT_EQ(invbar(rec.data(), failure), 0);
  EXPECT_EQ(failure, 0);
  // The slice starts after the first group's length word. The 3 in the middle is the second
  // group's length, which stays in place while the items around it are reversed.
  EXPECT_EQ(std::vector<I2>(rec.begin() + 17, rec.end()), (std::vector<I2>{3, 2, 1, 3, 9, 8, 7}));
  rec[20] = 4;  // the second group now ends past word 24
  EXPECT_EQ(invbar(rec.data(), failure), 1);
  EXPECT_EQ(failure, 1);
  // Groups are handled in order, and a refusal doesn't undo earlier ones: the first group was
  // reversed again, back to 1 2 3, while the second keeps 9 8 7 from the first call.
  EXPECT_EQ(std::vector<I2>(rec.begin() + 17, rec.end()), (std::vector<I2>{1, 2, 3, 4, 9, 8, 7}));
  rec[1] = 1;
  rec[16] = -2;  // a negative length is refused
  EXPECT_EQ(invbar(rec.data(), failure), 1);
}

TEST_F(Helpers, InvconReversesTheConic) {
  constexpr R8 pi = std::numbers::pi;
  R8 conic[7] = {0.5, 2, 3, 4, 1, 0, pi}, frame[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  R8 c[7], f[9];
  ASSERT_EQ(invcon(conic, frame, c, f), 0);
  EXPECT_EQ(std::vector<R8>(f, f + 9), (std::vector<R8>{1, 2, -3, 4, 5, -6, 7, 8, -9}));
  EXPECT_EQ(c[2], -3);
  // The angle in c[4] is taken from 2 pi: 2 pi - 1. The last two doubles are negated and swapped,
  // then raised by 4 pi as conic[0] is not 0: 4 pi - pi = 3 pi and 4 pi - 0 = 4 pi.
  EXPECT_DOUBLE_EQ(c[4], 2 * pi - 1);
  EXPECT_DOUBLE_EQ(c[5], 3 * pi);
  EXPECT_DOUBLE_EQ(c[6], 4 * pi);
  conic[0] = 0;  // double 1 of 0: no 4 pi; outputs written over the inputs
  // As the last two doubles change places, both must be read before either is written. Otherwise
  // conic[5] would become -pi first and conic[6] would then get pi instead of 0.
  ASSERT_EQ(invcon(conic, frame, conic, frame), 0);
  EXPECT_DOUBLE_EQ(conic[5], -pi);
  EXPECT_DOUBLE_EQ(conic[6], 0);
  EXPECT_EQ(frame[8], -9);
}

TEST_F(Helpers, AdrccvCountsTheMembersOfAContour) {
  const I4 contour = fx::make(12, 0, {}, {{2, fx::Words(1, 0)}});
  for (int k = 0; k < 3; ++k) cdb::joinRing(122, fx::make(246, 0), contour);
  I4 count = -1, zero = -1;
  // The return value is an answer here, not a failure code: 1 for the contour and 0 for the plane
  // below, whose count is also set to 0.
  EXPECT_EQ(adrccv(contour, count, zero), 1);
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(adrccv(fx::plane(), count, zero), 0);
  EXPECT_EQ(count, 0);
  // The 5 makes it visible that bmudes writes its answer, which is 0 for the count of 0 left by
  // the call above.
  I4 answer = 5;
  EXPECT_EQ(bmudes(&count, answer), 0);
  EXPECT_EQ(answer, 0);
}

}  // namespace
