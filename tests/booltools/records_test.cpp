// Record allocation and creation: table growth, the released-record lists, new edges and
// vertices, isolated edges and the release of a vertex.

#include <gtest/gtest.h>

#include <functional>

#include "platform/rt.h"
#include "support/moving.h"
#include "support/refusal.h"
#include "workbase/boxfixture.h"

namespace {

using wbtest::Box;
using wbtest::WorkBase;

// Drives the record allocator through its entry points and checks its answers against the table
// descriptors: NBX records in use, ILM the capacity, IRX nonzero once the records sit in a work
// table. istall grows tables, istali hands out one record from a released list or from the table's
// end, and istnas, istnps and istnar build edges and vertices on top of that. Released records
// stay counted in NBX and are chained through a field of their own, with the list head in bt. The
// tests on Records start from empty tables and those on Box from a laid box of 24 edges and 48
// vertices, so the first fresh records there are 25 and 49. Refusal tests rebuild the whole state
// before each attempt, because a failed call may already have grown some tables.
I4 grow(I4 type, I4 count) {
  I4 ier = -1;
  istall(1, &type, &count, ier);
  return ier;
}

// A failed istali only records a test failure here; the index is still returned, so the caller's
// own comparison fails as well.
I4 take(I4 type) {
  I4 index = 0, ier = 0;
  EXPECT_EQ(istali(type, index, ier), 0);
  return index;
}

// Releases ARE record e as the deletion routines do.
void releaseEdge(I4 e) {
  // IAJEL doubles as the link to the previously released edge, so it must be written before the
  // head moves to e. NBX stays as it is.
  wb::are(e).IAJEL = bt::AreFreeList;
  // A loop number of -1 is what marks an edge as deleted; istnas refuses such an edge as a source.
  wb::are(e).I4ANL = -1;
  wb::are(e).I4ASUI = -1;
  bt::AreFreeList = e;
}

class Records : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    istini();
  }
};

TEST_F(Records, GrowthDoublesOrTakesWhatIsAsked) {
  if (testsupport::movingTables()) GTEST_SKIP() << "the tables grow by what is needed in moving mode";
  struct Case {
    I4 capacity, used, asked, grown;
  };
  // A table grows only when used + asked exceeds the capacity, and then to the larger of that sum
  // and twice the capacity: 8 + 1 = 9 gives 16, 8 + 20 = 28 gives 28. With 3 used, 3 + 5 = 8 still
  // fits, and asking for 0 leaves a full table alone.
  const Case cases[] = {{0, 0, 5, 5}, {8, 8, 1, 16}, {8, 8, 20, 28}, {8, 3, 5, 8}, {8, 8, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.capacity << "/" << c.used << " + " << c.asked);
    // Each case needs a table of capacity 0 to start from, otherwise the capacity left by the case
    // before would decide the result.
    wbtest::closeAll();
    host::reset();
    istini();
    if (c.capacity > 0) {
      ASSERT_EQ(grow(4, c.capacity), 0);
    }
    // Only the count is set and no record is filled, since the growth decision rests on NBX and
    // ILM alone.
    wb::facTable().NBX = c.used;
    EXPECT_EQ(grow(4, c.asked), 0);
    EXPECT_EQ(wb::facTable().ILM, c.grown);
  }
  I4 ier = -1;
  // With a count of 0 neither array is read, so null pointers are accepted, and ier is still set
  // to 0.
  EXPECT_EQ(istall(0, nullptr, nullptr, ier), 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(Records, GrowthKeepsRecordsAndTheirNumbers) {
  ASSERT_EQ(grow(2, 3), 0);
  // grow reserves room without using it, so the three records have to be counted by hand before
  // they are part of the table's contents.
  wb::areTable().NBX = 3;
  for (I4 e = 1; e <= 3; ++e) wb::are(e).IAJEL = 70 + e;
  ASSERT_EQ(grow(2, 100), 0);
  for (I4 e = 1; e <= 3; ++e) EXPECT_EQ(wb::are(e).IAJEL, 70 + e);
}

TEST_F(Records, DomainsAndVolumesLeaveTopoloAtTheEleventhRecordWithTheirRecords) {
  for (Entity e : {Entity::DOM, Entity::VOL}) {
    SCOPED_TRACE(static_cast<int>(e));
    TableDescriptor& d = wb::table(e);
    std::vector<std::byte> inlineRecords;
    for (I4 k = 1; k <= 10; ++k) {
      ASSERT_EQ(take(static_cast<I4>(e)), k);
      std::byte* r = wb::recordAddress(e, k);
      // The pattern starts at 7 for record 1 and 14 for record 2, so a record copied to the wrong
      // place or shifted by a byte shows in the comparison.
      for (I4 b = 0; b < wb::recordWords(e) * 8; ++b) r[b] = std::byte(k * 7 + b);
    }
    EXPECT_EQ(d.IRX, 0);
    // The address of record 11 serves as the end of record 10. The copy has to be made before the
    // eleventh record is taken, because from then on recordAddress points into the new table.
    inlineRecords.assign(wb::recordAddress(e, 1), wb::recordAddress(e, 11));
    ASSERT_EQ(take(static_cast<I4>(e)), 11);
    EXPECT_NE(d.IRX, 0);
    // Ten inline records are full, so the eleventh doubles the capacity to 20.
    EXPECT_EQ(d.ILM, testsupport::movingTables() ? 11 : 20);  // tight growth: no margin
    EXPECT_GT(wb::recordAddress(e, 1), blk::topolo() + 1024) << "out of topolo";
    EXPECT_EQ(std::memcmp(wb::recordAddress(e, 1), inlineRecords.data(), inlineRecords.size()), 0);
  }
}

// A fresh record from a table with room asks nothing of the host; without room the table
// grows as istall grows it; either way the record is NBX + 1 and IER 0.  Every table, its
// inline and its first work table, full and not.
TEST_F(Records, ARecordFromATableWithRoomAsksNothing) {
  struct Case {
    I4 type, capacity, used;
  };
  std::vector<Case> cases;
  for (I4 type = 1; type <= 7; ++type)
    for (const auto& [capacity, used] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{4, 3}, std::pair{4, 4}})
      cases.push_back({type, capacity, used});
  // A capacity of -1 skips the grow call, leaving the ten inline records: with 9 used the next one
  // still fits, with 10 used the table has to move out.
  for (I4 type : {6, 7}) cases.push_back({type, -1, 9}), cases.push_back({type, -1, 10});  // inline, not grown
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << ": " << c.used << " of " << c.capacity);
    const Entity e = static_cast<Entity>(c.type);
    // The same state twice: once for istall's growth, once for istali.
    I4 grown = 0;
    // The first pass notes the capacity istall reaches when asked for one more record; the second
    // rebuilds the same state and expects istali to reach exactly that capacity.
    for (int pass = 0; pass < 2; ++pass) {
      wbtest::closeAll();
      host::reset();
      istini();
      if (c.capacity > 0) {
        ASSERT_EQ(grow(c.type, c.capacity), 0);
      }
      wb::table(e).NBX = c.used;
      const I4 before = wb::table(e).ILM;
      // With 3 of 4 used the fourth record fits; with 4 of 4 used the fifth does not.
      const bool room = c.used + 1 <= before;
      if (pass == 0) {
        ASSERT_EQ(grow(c.type, 1), 0);
        grown = wb::table(e).ILM;
        continue;
      }
      // Nothing may actually be refused, as the cases without room must still grow. The call
      // stands after the setup so that the requests counted below are those of istali and not of
      // grow.
      hosttest::refuseAllocation(0);
      // Values that no success can produce show that both outputs are really written.
      I4 index = -5, ier = -5;
      EXPECT_EQ(istali(c.type, index, ier), 0);
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(index, c.used + 1);
      EXPECT_EQ(wb::table(e).NBX, c.used + 1);
      EXPECT_EQ(wb::table(e).ILM, grown);
      if (room) {
        EXPECT_EQ(hosttest::allocationRequests(), 0);
        EXPECT_EQ(wb::table(e).ILM, before);
      } else {
        EXPECT_GT(wb::table(e).ILM, before);
      }
    }
  }
}

TEST_F(Records, AnUnknownEntityCodeStopsAfterTheEarlierEntries) {
  // The unknown code 9 stands between two valid ones: table 1 has grown to 4 by then, and table 2
  // is never reached and stays at 0.
  const I4 types[] = {1, 9, 2}, numbers[] = {4, 1, 4};
  I4 ier = 0;
  EXPECT_EQ(istall(3, types, numbers, ier), 1);
  EXPECT_EQ(ier, 4);
  EXPECT_EQ(wbtest::lastTraceCode(), 408);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTALL  ");
  EXPECT_EQ(wb::fonTable().ILM, 4);
  EXPECT_EQ(wb::areTable().ILM, 0);
  I4 index = 5;
  // Code 0 is refused too, and index is cleared from 5 to 0 rather than left as it was.
  EXPECT_EQ(istali(0, index, ier), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(wbtest::lastTraceCode(), 401);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTALI;");
}

// istall refused at each table: the stage of the table, that table as it was, the earlier
// ones grown; with every table already in a work table nothing is left behind.
TEST_F(WorkBase, RefusedGrowthTracesTheStageOfItsTable) {
  const I4 types[] = {1, 2, 3, 4, 5, 6, 7};
  const I4 numbers[] = {50, 50, 50, 50, 50, 50, 50};
  std::vector<I4> codes;
  std::vector<TableDescriptor> before(7);
  testsupport::refuseEachAllocationInTurn(
      [&] {
        wbtest::closeAll();
        host::reset();
        istini();
        wbtest::layBox();
        // Tables 6 and 7 hold ten records inline, so asking for eleven moves them to work tables
        // before the refusals start. That way each of the seven tables makes its growth request
        // under the same conditions.
        const I4 out[] = {6, 7}, eleven[] = {11, 11};
        I4 ier = 0;
        ASSERT_EQ(istall(2, out, eleven, ier), 0);
        // The descriptors are copied by value, so they keep the old capacities while istall
        // changes the live ones.
        for (I4 t = 1; t <= 7; ++t) before[t - 1] = wb::table(static_cast<Entity>(t));
        hostlog::clear();
      },
      [&] {
        I4 ier = 0;
        istall(7, types, numbers, ier);
        return ier;
      },
      36,
      [&] {
        // An attempt in which nothing is refused leaves no trace, and then there is no refused
        // table to compare.
        if (hostlog::count(hostlog::Kind::Trace) != 0) {
          const I4 code = wbtest::lastTraceCode();
          codes.push_back(code);
          // The codes follow the table numbers except that 4 and 5 are swapped: 3605 belongs to
          // table 4 and 3604 to table 5, while 3603 is simply table 3.
          const I4 refused = code == 3604 ? 5 : code == 3605 ? 4 : code - 3600;
          const TableDescriptor now = wb::table(static_cast<Entity>(refused));
          EXPECT_EQ(now.ILM, before[refused - 1].ILM);
          EXPECT_EQ(now.JIT, before[refused - 1].JIT);
          EXPECT_EQ(now.IRX, before[refused - 1].IRX);
          for (I4 t = 1; t < refused; ++t) EXPECT_GT(wb::table(static_cast<Entity>(t)).ILM, before[t - 1].ILM);
        }
        istdel();
        EXPECT_EQ(hosttest::liveTableCount(), 0u);
      });
  // One refusal per table in the order of the request; the swapped pair 3605, 3604 is expected.
  EXPECT_EQ(codes, (std::vector<I4>{3601, 3602, 3603, 3605, 3604, 3606, 3607}));
}

TEST_F(WorkBase, RecordCreatorsRefusedAnswerThirtySix) {
  struct Case {
    const char* name;
    std::function<I4()> op;
    const char* text;
    I4 code;
  };
  const Case cases[] = {
      {"istali", [] { I4 i = 0, e = 0; istali(3, i, e); return e; }, "ISTALI;", 3601},
      {"istnas", [] { I4 i = 0, e = 0; istnas(i, 0, e); return e; }, "ISTNAS;", 3601},
      {"istnps", [] { I4 i = 0, e = 0; istnps(i, 0, e); return e; }, "ISTNPS;", 3601},
      {"istnar", [] { I4 i = 0, e = 0; istnar(0, 0, i, e); return e; }, "ISTNAR ;", 1036},
      {"istali, DOM leaving topolo", [] { I4 i = 0, e = 0; istali(6, i, e); return e; }, "ISTALI;", 3601},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wbtest::Snapshot before;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          wbtest::closeAll();
          host::reset();
          istini();
          wbtest::layBox();
          // Ten domains counted as used make the next one the eleventh, which forces the table out
          // of its inline records and so into an allocation that can be refused.
          wb::domTable().NBX = 10;
          before = wbtest::snapshot();
          hostlog::clear();
        },
        c.op, 36,
        [&] {
          // The code and the unchanged snapshot are checked only in attempts whose last trace
          // comes from the creator itself; the log was cleared in the setup, so an older trace
          // cannot match.
          if (wbtest::lastTraceText() == c.text) {
            EXPECT_EQ(wbtest::lastTraceCode(), c.code);
            EXPECT_EQ(wbtest::snapshot(), before) << "nothing created";
          }
          istdel();
          EXPECT_EQ(hosttest::liveTableCount(), 0u);
        });
  }
}

TEST_F(Box, ReleasedRecordsAreHandedOutLastReleasedFirst) {
  // Edge 9 is pushed on top of 5 and links to it, so 9 comes out first, then 5, and the list ends
  // at 0.
  releaseEdge(5);
  releaseEdge(9);
  EXPECT_EQ(take(2), 9);
  EXPECT_EQ(take(2), 5);
  EXPECT_EQ(bt::AreFreeList, 0);
  EXPECT_EQ(take(2), 25) << "list empty: a fresh record";

  // Vertices are chained through I4PSUI, not IAJEL; the 0 makes 7 the only entry.
  wb::pnt(7).I4PSUI = 0;
  bt::PntFreeList = 7;
  EXPECT_EQ(take(3), 7);
  EXPECT_EQ(take(3), 49);
}

TEST_F(Box, AStaleReleasedListIsDropped) {
  struct Case {
    I4 head, link;
  };
  // Heads 25 and -2 lie outside the table, and head 4 is valid but links to a record that is not.
  // The whole list is given up in each case, so even 4 is not handed out. Head 25 must come first:
  // its own case creates record 25, after which that number would be inside the table.
  for (const Case c : {Case{25, 0}, Case{-2, 0}, Case{4, 99}, Case{4, -3}}) {
    SCOPED_TRACE(::testing::Message() << c.head << " -> " << c.link);
    if (c.head >= 1 && c.head <= wb::areTable().NBX) wb::are(c.head).IAJEL = c.link;
    bt::AreFreeList = c.head;
    // Read anew for each case, because the tables are not rebuilt in between and every case adds
    // one record.
    const I4 fresh = wb::areTable().NBX + 1;
    EXPECT_EQ(take(2), fresh);
    EXPECT_EQ(bt::AreFreeList, 0);
  }
}

TEST_F(Box, SwitchOneAtTwoLeavesReleasedRecordsUnused) {
  I4 value = 2, ier = 0;
  ASSERT_EQ(toudiss(1, 1, value, ier), 0);
  for (I4 e = 1; e <= 10; ++e) releaseEdge(e);
  EXPECT_EQ(take(2), 25);
  EXPECT_EQ(bt::AreFreeList, 10) << "still pushed, never taken";
}

TEST_F(Box, NewEdgesAreEmptyOrCarryTheSourcesSupportPieceAndRole) {
  wb::are(6).I4AZM = 12;
  wb::are(6).I2AROL = 3;
  I4 a = -1, ier = -1;
  ASSERT_EQ(istnas(a, 0, ier), 0);
  AreRecord empty{};
  // Apart from this 2, a new edge without a source is all zeros; comparing the whole record
  // catches any other field being set.
  empty.I2AVIF = 2;
  EXPECT_EQ(std::memcmp(&wb::are(a), &empty, sizeof empty), 0);

  // A released record is overwritten.
  releaseEdge(3);
  // Releasing 3 left its link and two -1 marks in the record, so the comparison below also shows
  // that istnas clears what was there.
  ASSERT_EQ(istnas(a, 6, ier), 0);
  EXPECT_EQ(a, 3);
  const AreRecord& s = wb::are(6);  // reached anew: the table moved as it grew
  AreRecord copy = empty;
  // IAJELO is taken over but IAJEL stays 0, so the copy keeps the source's original model edge
  // without its current one.
  copy.IAJELO = s.IAJELO;
  copy.I4AS1 = s.I4AS1;
  copy.I4AZM = 12;
  copy.I2AROL = 3;
  EXPECT_EQ(std::memcmp(&wb::are(a), &copy, sizeof copy), 0);
}

TEST_F(Box, ADeletedSourceEdgeIsRefusedBeforeARecordIsTaken) {
  wb::are(6).I4ANL = -1;
  // With a released record waiting, taking one too early would show as a changed list head even
  // though NBX stayed the same.
  releaseEdge(2);
  const I4 count = wb::areTable().NBX;
  I4 a = 99, ier = 0;
  EXPECT_EQ(istnas(a, 6, ier), 1);
  EXPECT_EQ(ier, -1);
  EXPECT_EQ(wbtest::lastTraceCode(), -98);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTNAS;");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(wb::areTable().NBX, count);
  EXPECT_EQ(bt::AreFreeList, 2);
  EXPECT_EQ(istnas(a, 30, ier), 1) << "a source outside the table";
  EXPECT_EQ(ier, 161);
}

TEST_F(Box, NewVerticesJoinTheSourcesRingRightAfterIt) {
  wb::pnt(3).I4PEQU = 3;  // a ring of one
  wb::pnt(3).I4PTYP = 4;
  I4 p = 0, ier = -1;
  ASSERT_EQ(istnps(p, 3, ier), 0);
  EXPECT_EQ(p, 49);
  // The ring 3 -> 3 becomes 3 -> 49 -> 3: the new vertex takes over the source's old link, and the
  // source then points to it.
  EXPECT_EQ(wb::pnt(3).I4PEQU, 49);
  EXPECT_EQ(wb::pnt(49).I4PEQU, 3);
  EXPECT_EQ(wb::pnt(49).I4PARE, wb::pnt(3).I4PARE);
  EXPECT_EQ(wb::pnt(49).I4PEXT, wb::pnt(3).I4PEXT);
  EXPECT_EQ(wb::pnt(49).I4PTYP, 4);
  EXPECT_EQ(wb::pnt(49).I4PSUI, 0);

  wb::pnt(5).I4PEQU = 0;  // outside any ring: a chain 5, new, end
  ASSERT_EQ(istnps(p, 5, ier), 0);
  EXPECT_EQ(wb::pnt(5).I4PEQU, p);
  EXPECT_EQ(wb::pnt(p).I4PEQU, 0);

  ASSERT_EQ(istnps(p, 0, ier), 0);
  // The OR is 0 only if all four fields are 0.
  EXPECT_EQ(wb::pnt(p).I4PARE | wb::pnt(p).I4PEQU | wb::pnt(p).I4PEXT | wb::pnt(p).I4PTYP, 0);
}

TEST_F(Records, AnIsolatedEdgeIsItsOwnLoopWithTwoLoneVertices) {
  I4 a = 0, ier = -1;
  ASSERT_EQ(istnar(8, 3, a, ier), 0);
  EXPECT_EQ(a, 1);
  const AreRecord& e = wb::are(1);
  EXPECT_EQ(e.I4AS1, 3);
  EXPECT_EQ(e.I4AZM, 8);
  EXPECT_EQ(e.I4AJUM, 1);
  EXPECT_EQ(e.I4APRC, 1);
  EXPECT_EQ(e.I4ASUI, 1);
  EXPECT_EQ(e.I4AEX1, 1);
  EXPECT_EQ(e.I4AEX2, 2);
  // An edge from istnar gets 0 here, whereas one from istnas gets 2.
  EXPECT_EQ(e.I2AVIF, 0);
  EXPECT_EQ(e.I2CODE, 2);
  EXPECT_EQ(e.I2AMOD, 1);
  EXPECT_EQ(e.I2AOK, 1);
  EXPECT_EQ(wb::pnt(1).I4PEQU, 1);
  EXPECT_EQ(wb::pnt(2).I4PEQU, 2);
  // The ends have no points on the piece yet and carry -1 and -2, which keeps them distinct.
  EXPECT_EQ(wb::pnt(1).I4PEXT, -1);
  EXPECT_EQ(wb::pnt(2).I4PEXT, -2);
  EXPECT_EQ(wb::pnt(2).I4PARE, 1);
  // The released lists are not used.
  releaseEdge(1);
  // Edge 1 is now the head of the released list, yet the new edge is record 2.
  ASSERT_EQ(istnar(8, 3, a, ier), 0);
  EXPECT_EQ(a, 2);
}

// Vertices 49 and 50 lie inside edge 1 (on its point chain 49, 50) and are coincident: one
// ring {49, 50}.
class PointsOnAnEdge : public Box {
 protected:
  void SetUp() override {
    Box::SetUp();
    I4 p = 0, ier = 0;
    for (int k = 0; k < 2; ++k) ASSERT_EQ(istnps(p, 0, ier), 0);
    // The first, second and fourth values are I4PARE, I4PEQU and I4PSUI: on edge 1, ring partner
    // 50, followed by 50 in the chain.
    wb::pnt(49) = PntRecord{1, 50, 3, 50, 0, 0};
    wb::pnt(50) = PntRecord{1, 49, 4, 0, 0, 0};
    wb::are(1).I4APPR = 49;
  }
};

TEST_F(PointsOnAnEdge, ReleasingAVertexNamesTheNextOneToRelease) {
  I4 follow = -1, ier = -1;
  ASSERT_EQ(istdps(49, follow, ier), 0);
  // 50 shared the ring with 49 and lies inside the same edge, so it is named as the next to
  // release; the caller makes that second call itself.
  EXPECT_EQ(follow, 50);
  EXPECT_EQ(wb::pnt(50).I4PEQU, 50) << "ring closed without 49";
  EXPECT_EQ(wb::are(1).I4APPR, 50) << "chain without 49";
  EXPECT_EQ(bt::PntFreeList, 49);
  EXPECT_EQ(wb::pnt(49).I4PARE, -1);
  EXPECT_EQ(wb::pnt(49).I4PEXT, -1);
  // A released vertex is a ring of one, and its I4PSUI now holds the link of the released list: 0
  // for 49, later 49 for 50.
  EXPECT_EQ(wb::pnt(49).I4PEQU, 49);
  EXPECT_EQ(wb::pnt(49).I4PSUI, 0);

  ASSERT_EQ(istdps(50, follow, ier), 0);
  EXPECT_EQ(follow, 0);
  EXPECT_EQ(wb::are(1).I4APPR, 0);
  EXPECT_EQ(bt::PntFreeList, 50);
  EXPECT_EQ(wb::pnt(50).I4PSUI, 49);

  // Released already: nothing more happens.
  const wbtest::Snapshot released = wbtest::snapshot();
  // Releasing 50 again must not push it a second time, since it would then link to itself and the
  // list would never end.
  ASSERT_EQ(istdps(50, follow, ier), 0);
  EXPECT_EQ(wbtest::snapshot(), released);
  EXPECT_EQ(bt::PntFreeList, 50);
}

TEST_F(PointsOnAnEdge, NothingChangesForAVertexInUseOrABrokenRingOrChain) {
  struct Case {
    const char* name;
    void (*spoil)();
    I4 point, result, ier, code;
  };
  // The cases run on the same tables, so damage carries over from one to the next; that is why the
  // last one repairs the ring first. A vertex in use is not an error and answers 0, while broken
  // links answer 1 with ier -1 and their own trace code.
  const Case cases[] = {
      {"end of a live edge", [] {}, 1, 0, 0, 0},
      {"ring that does not come back", [] { wb::pnt(50).I4PEQU = 50; }, 49, 1, -1, -99},
      {"chain that does not come back",
       [] {
         wb::pnt(50).I4PEQU = 49;  // the ring mended again
         wb::are(1).I4APPR = 50;
         // The chain of edge 1 now starts at 50 and loops on it, so 49 is never found.
         wb::pnt(50).I4PSUI = 50;
       },
       49, 1, -1, -98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    // Taken after the damage, so the comparison shows that istdps checks ring and chain before it
    // writes anything.
    const wbtest::Snapshot before = wbtest::snapshot();
    hostlog::clear();
    I4 follow = -1, ier = -5;
    EXPECT_EQ(istdps(c.point, follow, ier), c.result);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(follow, 0);
    EXPECT_EQ(wbtest::snapshot(), before);
    EXPECT_EQ(bt::PntFreeList, 0);
    if (c.code != 0) {
      EXPECT_EQ(wbtest::lastTraceCode(), c.code);
      EXPECT_EQ(wbtest::lastTraceText(), "ISTDPS;");
    }
  }
}

TEST_F(PointsOnAnEdge, FollowIsZeroWhenTheRingHoldsAnEndOrAnotherEdgesPoint) {
  // Ring {49, 50, 51}: 51 lies inside edge 2, neither 49's edge nor the candidate's.
  I4 p = 0, ier = 0, follow = -1;
  ASSERT_EQ(istnps(p, 0, ier), 0);
  wb::pnt(51) = PntRecord{2, 49, 5, 0, 0, 0};
  wb::pnt(50).I4PEQU = 51;
  ASSERT_EQ(istdps(49, follow, ier), 0);
  EXPECT_EQ(follow, 0);
  // The ring closes around the gap: 51, which pointed to 49, now points to 50.
  EXPECT_EQ(wb::pnt(51).I4PEQU, 50);
}

TEST_F(PointsOnAnEdge, FollowIsZeroWhenAnEndStandsBeforeTheCandidate) {
  // Ring {49, 51, 50}: 51 ends edge 2 and comes before 50 in the walk from 49, so the
  // point is still in use and 50 (pending on edge 1) must not be offered for release.
  I4 p = 0, ier = 0, follow = -1;
  ASSERT_EQ(istnps(p, 0, ier), 0);
  wb::pnt(51) = PntRecord{2, 50, 5, 0, 0, 0};
  // Being named as an end by edge 2 is what makes 51 an end vertex; its own record only says which
  // edge it belongs to.
  wb::are(2).I4AEX1 = 51;
  wb::pnt(49).I4PEQU = 51;
  ASSERT_EQ(istdps(49, follow, ier), 0);
  EXPECT_EQ(follow, 0);
  EXPECT_EQ(wb::pnt(51).I4PEQU, 50);
  EXPECT_EQ(wb::pnt(50).I4PEQU, 51);
}

TEST_F(PointsOnAnEdge, SwitchOneAtTwoTracesEachRelease) {
  I4 value = 2, ier = 0, follow = 0;
  toudiss(1, 1, value, ier);
  // Capturing starts after the switch is set, so the text compared is only what the release
  // writes.
  rt::capture(6);
  istdps(49, follow, ier);
  EXPECT_EQ(rt::captured(6), std::string(39, '-') + "\n ISTDPS EFFACEMENT DE 49\n");
  rt::resetUnits();
}

}  // namespace
