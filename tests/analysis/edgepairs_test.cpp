// The edge pairs of two face lists in the work data base: ytpoed.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "analysis/analysis.h"
#include "booltools/booltools.h"
#include "elements/growlist.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "support/refusal.h"
#include "support/workbasetables.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Each test starts from a reset host and a newly built work data base. The list is a member, so
// TearDown can still free its table when a failed ASSERT leaves the test early; a zero handle
// means there is no table to free.
class EdgePairs : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    istini();
  }
  void TearDown() override {
    if (list.handle) detes(list.handle);
    istdel();
  }
  GrowList list{0, 0, 0, 0, -16};
};

// Rows are both written through this struct and read back as plain words by rowAt, so the members
// must stay four I4 in this order.
struct Row {
  I4 synonym, sense, side, other;
};

Row rowAt(const GrowList& l, I4 k) {
  // Rows count from 1 and take four words each: k = 2 reads words 4 to 7 after the first entry.
  const I4* w = &growlist::entry<I4>(blk::data().base, l, 1) + 4 * (k - 1);
  return {w[0], w[1], w[2], w[3]};
}

// The two model faces of a box edge's model edge, as element numbers, by its line element.
std::set<I4> facesOfWire(const hostmodel::Box& box, I4 wireNumber) {
  // A number that is no wire of the box gives an empty set. For a match, the walk follows ring 124
  // from the wire's geometry until lecchn answers nonzero, and a face goes in when one of its
  // edges is met on the way.
  std::set<I4> out;
  for (std::size_t w = 0; w < box.wires.size(); ++w) {
    if (hostmodel::num(box.wires[w].element) != wireNumber) continue;
    for (std::size_t f = 0; f < 6; ++f)
      for (I4 e : box.edges[f])
        for (I4 cursor = 0, next = 0; lecchn(124, box.wires[w].geometry, cursor, next) == 0; cursor = next)
          if (next == e) out.insert(hostmodel::num(box.faces[f]));
  }
  return out;
}

TEST_F(EdgePairs, OneRowPerChainEdgeAfterTheRowsThere) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  V base = blk::data().base;
  I4 e = 0;
  // One row is put in by hand before the call, so the new rows must start at row 2 and leave row 1
  // untouched.
  ASSERT_EQ(sorall(base, list, 1, 0, e), 0);
  list.count = 1;
  growlist::entry<Row>(base, list, 1) = {11, 12, 13, 14};
  const I4 top[] = {hostmodel::num(box.faces[5])};
  I4 ier = -1;
  ASSERT_EQ(ytpoed(hostmodel::num(box.volume), 1, top, 2, 0, nullptr, base, list, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(list.kind, -16);
  ASSERT_GE(list.count, 2);
  const Row kept = rowAt(list, 1);
  EXPECT_EQ(kept.synonym, 11);
  EXPECT_EQ(kept.other, 14);
  std::set<I4> synonyms;
  for (I4 k = 2; k <= list.count; ++k) {
    const Row r = rowAt(list, k);
    SCOPED_TRACE(k);
    EXPECT_TRUE(r.sense == 1 || r.sense == -1);
    const auto faces = facesOfWire(box, r.synonym);
    // With exactly two faces on the edge, the checks below force side and other to be those two,
    // in either order.
    ASSERT_EQ(faces.size(), 2u) << "synonym " << r.synonym;
    EXPECT_NE(r.side, r.other);
    EXPECT_TRUE(faces.count(r.side) && faces.count(r.other));
    // The insert fails on a synonym already seen, so an edge listed twice fails the test.
    EXPECT_TRUE(synonyms.insert(r.synonym).second);
  }
  // The start edge lies on the top face.
  EXPECT_EQ(facesOfWire(box, rowAt(list, 2).synonym).count(top[0]), 1u);
  // No barrier was asked: no edge is one; the solid stays loaded.
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) EXPECT_EQ(wb::are(a).I2AROL, 0);
  EXPECT_GT(wb::volTable().NBX, 0);
}

TEST_F(EdgePairs, BarriersFromTheSecondList) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 top[] = {hostmodel::num(box.faces[5])};
  const I4 bottom[] = {hostmodel::num(box.faces[4])};
  I4 ier = -1;
  ASSERT_EQ(ytpoed(hostmodel::num(box.volume), 1, top, 2, 1, bottom, blk::data().base, list, ier), 0);
  I4 barriers = 0;
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    EXPECT_TRUE(wb::are(a).I2AROL == 0 || wb::are(a).I2AROL == 6);
    barriers += wb::are(a).I2AROL == 6;
  }
  // The loop alone would also pass with every role 0 or with no edge loaded; this asks for at
  // least one barrier.
  EXPECT_GT(barriers, 0);
  EXPECT_GE(list.count, 1);
}

TEST_F(EdgePairs, NoStartEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto other = hostmodel::box({5, 5, 5}, {6, 6, 6});
  // Both faces belong to the other box, so the solid given has no edge between them to start from.
  const I4 faces[] = {hostmodel::num(other.faces[0]), hostmodel::num(other.faces[3])};
  I4 ier = -1;
  hostlog::clear();
  EXPECT_EQ(ytpoed(hostmodel::num(box.volume), 2, faces, 2, 0, nullptr, blk::data().base, list, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(list.count, 0);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  // The trace code carries the error in its hundreds: 27 * 100 + 4.
  EXPECT_EQ(t->code, 2704);
  EXPECT_EQ(t->text, "YTPOED  ");
  EXPECT_EQ(hosttest::liveTableCount(), testsupport::workBaseTables());
}

TEST_F(EdgePairs, EachAllocationRefused) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 top[] = {hostmodel::num(box.faces[5])};
  const I4 bottom[] = {hostmodel::num(box.faces[4])};
  testsupport::refuseEachAllocationInTurn(
      [&] {
        // A run leaves the solid loaded, so the work data base is rebuilt to give every attempt
        // the same starting state.
        istdel();
        istini();
        if (list.handle) detes(list.handle);
        list = GrowList{0, 0, 0, 0, -16};
      },
      [&] {
        I4 ier = 0;
        ytpoed(hostmodel::num(box.volume), 1, top, 2, 1, bottom, blk::data().base, list, ier);
        if (ier != 0) {
          EXPECT_EQ(list.count, 0);
          // A failed run may leave an empty list that still owns a table; it is freed here so that
          // only the work data base's tables remain.
          if (list.handle) detes(list.handle);
        }
        return ier;
      },
      36, {}, [] { return true; }, [] { return testsupport::workBaseTables(); });
}

}  // namespace

namespace {

TEST_F(EdgePairs, ASolidLoadedBeforeStaysLoaded) {
  // The work data base is the caller's: what it holds already is kept.
  const auto first = hostmodel::box({5, 5, 5}, {6, 6, 6});
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istcha(hostmodel::num(first.volume), vol, ier), 0);
  // A copy, not a reference, so the comparison below still has the values from before the call.
  const VolRecord before = wb::vol(vol);
  const I4 edges = wb::areTable().NBX;
  const I4 top[] = {hostmodel::num(box.faces[5])};
  ASSERT_EQ(ytpoed(hostmodel::num(box.volume), 1, top, 2, 0, nullptr, blk::data().base, list, ier), 0);
  EXPECT_EQ(wb::vol(vol).IVJEL, before.IVJEL);
  // The two boxes have the same number of edges, so the count doubles only if the first box's are
  // kept and the second's are added once.
  EXPECT_EQ(wb::areTable().NBX, 2 * edges);
  I4 again = 0;
  ASSERT_EQ(istcha(hostmodel::num(first.volume), again, ier), 0);
  EXPECT_EQ(again, vol);
}

}  // namespace
