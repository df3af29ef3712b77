// Cells of coincident edges and vertices (istcel, istce1) on the loaded box: one cell per
// twin pair and per ring of coincident points, unreached records deleted, the marking of
// equivalent edges, coincident edges of two cells joined, and refused tables.

#include <map>
#include <set>
#include <vector>

#include "booltools/repair_fixture.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

std::vector<I4> entriesOf(const WorkTable& t, I4 n) {
  const I4* first = reinterpret_cast<const I4*>(blk::dataWord(t.start));
  return std::vector<I4>(first, first + n);
}

void release(WorkTable& t) {
  if (t.handle != 0) detes(t.handle);
  t = WorkTable{};
}

class Cells : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    vol = loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  }
  void TearDown() override {
    for (WorkTable* t : {&edgeCells, &pointCells, &marks, &done}) release(*t);
    WorkBase::TearDown();
  }
  I4 cells(I4 ierOnEntry = 0) {
    I4 ier = ierOnEntry;
    const I4 result = istcel(&vol, 1, edgeCells, pointCells, marks, ier);
    EXPECT_EQ(result, ier == 0 ? 0 : 1);
    return ier;
  }
  // A new edge outside every loop, on edge 1's piece, with two fresh vertices.
  I4 looseEdge() {
    I4 e = 0, ier = 0;
    EXPECT_EQ(istnar(wb::are(1).I4AZM, wb::are(1).I4AS1, e, ier), 0);
    return e;
  }
  I4 vol = 0;
  WorkTable edgeCells{}, pointCells{}, marks{}, done{};
};

TEST_F(Cells, TheBoxHasACellPerTwinPairAndPerCorner) {
  EXPECT_EQ(cells(), 0);
  const std::vector<I4> edge = entriesOf(edgeCells, wb::areTable().NBX);
  std::map<I4, std::set<I4>> byCell;
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) byCell[edge[std::size_t(e - 1)]].insert(e);
  ASSERT_EQ(byCell.size(), 12u);
  EXPECT_EQ(byCell.begin()->first, 1);
  EXPECT_EQ(byCell.rbegin()->first, 12);
  for (const auto& [cell, members] : byCell) {
    ASSERT_EQ(members.size(), 2u) << "cell " << cell;
    EXPECT_EQ(wb::are(*members.begin()).I4AJUM, *members.rbegin());
  }
  const std::vector<I4> point = entriesOf(pointCells, wb::pntTable().NBX);
  std::map<I4, std::set<I4>> byPointCell;
  for (I4 p = 1; p <= wb::pntTable().NBX; ++p) byPointCell[point[std::size_t(p - 1)]].insert(p);
  ASSERT_EQ(byPointCell.size(), 8u);
  for (const auto& [cell, members] : byPointCell) {
    EXPECT_EQ(members.size(), 6u) << "cell " << cell;
    const std::vector<I4> ring = ringOf(*members.begin());
    EXPECT_EQ(std::set<I4>(ring.begin(), ring.end()), members);
  }
  const std::uint8_t* mark = reinterpret_cast<const std::uint8_t*>(blk::dataWord(marks.start));
  for (I4 p = 1; p <= wb::pntTable().NBX; ++p) EXPECT_EQ(mark[p - 1], 0xFF) << p;
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) EXPECT_EQ(wb::are(e).I2AZT, 1) << e;
  // The edge cells are numbered in walking order: the first face's first edge has cell 1.
  EXPECT_EQ(edge[0], 1);
  // Called again, the tables are kept (nothing new is asked for).
  const WorkTable kept = edgeCells;
  hosttest::refuseAllocation(1);
  EXPECT_EQ(cells(), 0);
  EXPECT_FALSE(hosttest::refusalGiven());
  hosttest::refuseAllocation(0);
  EXPECT_EQ(edgeCells.handle, kept.handle);
}

TEST_F(Cells, WhatNoVolumeReachesIsDeleted) {
  const I4 loose = looseEdge();
  const I4 v1 = wb::are(loose).I4AEX1, v2 = wb::are(loose).I4AEX2;
  // Edge 1 and a second loose edge name each other as twins; 1's own twin names itself.
  const I4 partner = looseEdge(), twin = wb::are(1).I4AJUM;
  wb::are(1).I4AJUM = partner;
  wb::are(partner).I4AJUM = 1;
  wb::are(twin).I4AJUM = twin;
  EXPECT_EQ(cells(), 0);
  EXPECT_EQ(wb::are(loose).I4ASUI, -1);
  // Its end vertex is released; its start, at the piece's start (I4PEXT -1), reads as
  // released to istdps and stays.
  EXPECT_EQ(wb::pnt(v2).I4PARE, -1);
  EXPECT_EQ(wb::pnt(v1).I4PEXT, -1);
  EXPECT_EQ(wb::are(partner).I4ASUI, -1);
  EXPECT_EQ(wb::are(1).I4ASUI, -1);  // reached, but left naming itself: deleted with it
  EXPECT_NE(wb::are(twin).I4ASUI, -1);
}

TEST_F(Cells, AFailedCleanUpDeletionIsAnsweredAfterTheOthers) {
  // A loose edge alone in a loop of face 1 that the face's list does not hold: istdas fails
  // (-1, its stage 3); the loose edge made after it is deleted all the same.
  const I4 broken = looseEdge(), later = looseEdge();
  I4 strayLoop = 0, ier = 0;
  ASSERT_EQ(istali(I4(Entity::LOO), strayLoop, ier), 0);
  wb::loo(strayLoop).I4LNF = 1;
  wb::loo(strayLoop).I4LAPR = broken;
  wb::loo(strayLoop).I4LSUI = 0;
  AreRecord& b = wb::are(broken);
  b.I4ANF = 1;
  b.I4ANL = strayLoop;
  b.I4APRC = b.I4ASUI = broken;
  EXPECT_EQ(cells(), -1);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTCEL;");
  EXPECT_EQ(lastTrace()->code, 10 - 100);
  EXPECT_EQ(wb::are(later).I4ASUI, -1);
  EXPECT_EQ(wb::pnt(wb::are(later).I4AEX2).I4PARE, -1);
}

TEST_F(Cells, MarkingModeKeepsTheEquivalentsOfReachedEdges) {
  for (const I4 marking : {0, -1}) {
    SCOPED_TRACE(marking);
    SetUp();  // a fresh host and box
    const I4 loose = looseEdge();
    wb::are(1).I4AEQU = loose;
    wb::are(loose).I4AEQU = 1;
    EXPECT_EQ(cells(marking), 0);
    if (marking == -1) {
      EXPECT_NE(wb::are(loose).I4ASUI, -1);
      EXPECT_EQ(entriesOf(edgeCells, wb::areTable().NBX)[std::size_t(loose - 1)], 1);
      EXPECT_NE(wb::pnt(wb::are(loose).I4AEX1).I4PARE, -1);
    } else {
      EXPECT_EQ(wb::are(loose).I4ASUI, -1);
    }
    for (WorkTable* t : {&edgeCells, &pointCells, &marks}) release(*t);
  }
}

TEST_F(Cells, ARingLongerThanItsTableFails) {
  // Edge 1's equivalence ring runs into a cycle that does not come back to it.
  wb::are(1).I4AEQU = 6;
  wb::are(6).I4AEQU = 7;
  wb::are(7).I4AEQU = 6;
  EXPECT_EQ(cells(), -1);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, -95);
  EXPECT_EQ(lastTrace()->text, "ISTCEL;");
  // Nothing was deleted: only the reached marks changed.
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) EXPECT_NE(wb::are(e).I4ASUI, -1);
}

TEST_F(Cells, CoincidentEdgesOfTwoCellsJoin) {
  EXPECT_EQ(cells(), 0);
  const I4 nAre = wb::areTable().NBX, nPnt = wb::pntTable().NBX;
  std::vector<I4> edge = entriesOf(edgeCells, nAre), point = entriesOf(pointCells, nPnt);
  // A new edge k over edge 1's stretch, its ends in the rings of 1's ends, its own twin and
  // without a model edge, in a cell of its own.
  for (const bool modelled : {false, true}) {
    SCOPED_TRACE(modelled);
    I4 k = 0, p1 = 0, p2 = 0, ier = 0;
    ASSERT_EQ(istnas(k, 1, ier), 0);
    ASSERT_EQ(istnps(p1, wb::are(1).I4AEX1, ier), 0);
    ASSERT_EQ(istnps(p2, wb::are(1).I4AEX2, ier), 0);
    AreRecord& a = wb::are(k);
    a.I4AEX1 = p1;
    a.I4AEX2 = p2;
    a.I4ANF = 1;
    a.I4AJUM = k;
    a.IAJEL = modelled ? 77 : 0;
    wb::pnt(p1).I4PARE = k;
    wb::pnt(p2).I4PARE = k;
    edge.resize(std::size_t(k), 0);
    edge[std::size_t(k - 1)] = 13;
    point.resize(std::size_t(p2), 0);
    point[std::size_t(p1 - 1)] = point[std::size_t(wb::are(1).I4AEX1 - 1)];
    point[std::size_t(p2 - 1)] = point[std::size_t(wb::are(1).I4AEX2 - 1)];
    ASSERT_EQ(istce1(edge.data(), point.data(), done, ier), 0);
    EXPECT_EQ(ier, 0);
    const I4 twin = wb::are(1).I4AJUM;
    if (modelled) {
      EXPECT_EQ(edge[std::size_t(k - 1)], 13);
      EXPECT_EQ(wb::are(k).I4AEQU, 0);
    } else {
      EXPECT_EQ(edge[std::size_t(k - 1)], edge[0]);
      // One equivalence ring 1 -> k -> twin -> 1.
      EXPECT_EQ(wb::are(1).I4AEQU, k);
      EXPECT_EQ(wb::are(k).I4AEQU, twin);
      EXPECT_EQ(wb::are(twin).I4AEQU, 1);
    }
    // Undo the join for the next round.
    for (const I4 e : {1, k, twin}) wb::are(e).I4AEQU = 0;
    wb::are(k).I4ASUI = -1;
    wb::are(k).I4ANL = -1;
  }
}

TEST_F(Cells, RefusedTables) {
  looseEdge();
  const I4 nAre = wb::areTable().NBX;
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        I4 ier = 0;
        istcel(&vol, 1, edgeCells, pointCells, marks, ier);
        // The caller's tables are the caller's to release.
        for (WorkTable* t : {&edgeCells, &pointCells, &marks}) release(*t);
        if (ier == ier::kAllocationRefused) {
          const hostlog::Entry* e = lastTrace();
          EXPECT_TRUE(e != nullptr && e->code == 3601 && e->text == "ISTCEL;");
        }
        return ier;
      },
      ier::kAllocationRefused);
  std::vector<I4> edge(std::size_t(nAre), 0), point(std::size_t(wb::pntTable().NBX), 0);
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        I4 ier = 0;
        istce1(edge.data(), point.data(), done, ier);
        release(done);
        return ier;
      },
      ier::kAllocationRefused);
}

}  // namespace
