// The intersection result lists: growth, block chains, curve positions, boxes, release of
// shared curve tables, pre-sizing and refusals.

#include <gtest/gtest.h>

#include <functional>

#include "platform/records.h"
#include "support/moving.h"
#include "support/refusal.h"
#include "workbase/boxfixture.h"

namespace {

using wbtest::WorkBase;

// Each test starts with the lists set up by istini after the base fixture's own set-up. Tests that
// close the lists or reset the host must call istini again before writing records.
class Lists : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    istini();
  }
};

// Looks a handle up among the live tables and answers 0 when it isn't there, so a size expectation
// also fails for a table that was never taken or has already been released.
std::size_t tableBytes(I4 handle) {
  for (const auto& t : hosttest::liveTables())
    if (t.handle == handle) return t.bytes;
  return 0;
}

// A curve record of `arcs` arcs in a work table of its own; answers its data word.
I4 curveTable(I4 arcs, I4& handle) {
  I4 position = 0;
  // altes hands back two things: the position where the data starts, which is answered, and the
  // handle that owns the table. A piece needs both to share the curve.
  EXPECT_EQ(altes(blk::data().base, 3, 8, position, handle), 0);
  rec::store(blk::dataWord(position), rec::CurveHead{static_cast<I2>(arcs), rec::CurveHead::kFormat, 0, 0});
  return position;
}

// Type 1 is the default because a block of type 0 is refused. The 42 is arbitrary and is read back
// as I4BINI after the list has grown.
I4 block(I4 type = 1) {
  I4 index = 0, ier = 0;
  EXPECT_EQ(isgwrb(type, 42, index, ier), 0);
  return index;
}

// Takes the handle before the position, while isgwrz takes the position first. Both are I4, so a
// swapped pair would still compile. Handle 0 stands for a piece with no curve table of its own.
I4 piece(I4 blockNumber, I4 kind, I4 handle = 0, I4 position = 0) {
  I4 index = 0, ier = 0;
  EXPECT_EQ(isgwrz(blockNumber, kind, 77, position, handle, index, ier), 0);
  return index;
}

TEST_F(Lists, WritersGrowTheirListsByTheirOwnRules) {
  // The sizes below come from the ordinary growth rules. When the lists grow by bare need, none of
  // these capacities would be reached.
  if (testsupport::movingTables()) GTEST_SKIP() << "the lists grow by what is needed in moving mode";
  const I4 b = block();
  // The first write takes the whole starting table, not room for one record: 500 blocks of 16
  // bytes, and further down 200 pieces of 32, 500 points of 16 and 50 boxes of 24.
  EXPECT_EQ(tableBytes(wb::isgLists.BLO.handle), 500u * 16);
  const I4 z = piece(b, 3);
  EXPECT_EQ(tableBytes(wb::isgLists.ZBL.handle), 200u * 32);
  I4 index = 0, ier = 0;
  ASSERT_EQ(isgwre(z, 1, 0.5, index, ier), 0);
  EXPECT_EQ(tableBytes(wb::isgLists.EXT.handle), 500u * 16);
  // The index is both input and output. Assigning 0 inside the call asks for an append; passing on
  // the index of an earlier call would rewrite that record instead.
  ASSERT_EQ(isgwxy(XyzRecord{0, 1, 0, 1, 0, 1}, index = 0, ier), 0);
  EXPECT_EQ(tableBytes(wb::isgLists.XYZ.handle), 50u * 24);

  // Full lists: BLO doubles its capacity, EXT doubles its count, ZBL takes 2 x count + 200,
  // XYZ 50 more; the records written stay.
  for (I4 k = 2; k <= 501; ++k) ASSERT_EQ(isgwrb(k, 0, index, ier), 0);
  // Block 501 is the first that doesn't fit in 500, so exactly one growth has happened: 2 x 500 =
  // 1000.
  EXPECT_EQ(tableBytes(wb::isgLists.BLO.handle), 1000u * 16);
  for (I4 k = 2; k <= 501; ++k) ASSERT_EQ(isgwre(z, k, 0.0, index, ier), 0);
  EXPECT_EQ(tableBytes(wb::isgLists.EXT.handle), 1000u * 16);
  for (I4 k = 2; k <= 201; ++k) piece(b, 3);
  // The 201st piece finds 200 records in a table of 200, giving 2 x 200 + 200 = 600. Plain
  // doubling would give 400.
  EXPECT_EQ(tableBytes(wb::isgLists.ZBL.handle), 600u * 32);
  for (I4 k = 2; k <= 51; ++k) ASSERT_EQ(isgwxy(XyzRecord{}, index = 0, ier), 0);
  // The 51st box adds a fixed step to the capacity: 50 + 50 = 100.
  EXPECT_EQ(tableBytes(wb::isgLists.XYZ.handle), 100u * 24);
  // Record 1 of each list was written before its growth, so reading it back shows that the
  // contents came along to the larger table.
  EXPECT_EQ(wb::blo(1).I4BINI, 42);
  EXPECT_EQ(wb::ext(1).EWPARM, 0.5);
  EXPECT_EQ(wb::xyz(1).xmax, 1.0f);
  EXPECT_EQ(wb::zbl(1).I2ZTYP, 3);
}

// A new piece is put at the head of its block's chain: I4BZPR names the newest piece and I4ZSUI
// leads from each piece to the one written before it, with 0 at the end.
TEST_F(Lists, ABlocksChainListsItsPiecesNewestFirst) {
  const I4 b = block(5);
  // A block without pieces has 0 as its head, which is also the end mark, so a walk over an empty
  // chain stops at once.
  EXPECT_EQ(wb::blo(b).I4BZPR, 0);
  const I4 p1 = piece(b, 1), p2 = piece(b, 3), p3 = piece(b, 4);
  std::vector<I4> chain;
  for (I4 z = wb::blo(b).I4BZPR; z != 0; z = wb::zbl(z).I4ZSUI) chain.push_back(z);
  EXPECT_EQ(chain, (std::vector<I4>{p3, p2, p1}));
  EXPECT_EQ(wb::zbl(p2).I4ZBLO, b);
  // The kind is stored twice. Deleting a piece clears I2ZTYP, while IZTYP still tells what the
  // piece was.
  EXPECT_EQ(wb::zbl(p2).IZTYP, 3);
  EXPECT_EQ(wb::zbl(p2).IZFON, 77);
}

// The handle decides how IZIADM is read. Without one it is an offset from the element record base,
// here 35; with one it is the position itself. curvePosition has to undo the same choice that
// isgwrz made.
TEST_F(Lists, CurvePositionIsFoundAgainWithOrWithoutAHandle) {
  const I4 b = block();
  const I4 inModel = blk::elementRecordBase() + 35;
  const I4 z1 = piece(b, 1, 0, inModel);
  EXPECT_EQ(wb::zbl(z1).IZIADM, 35);
  EXPECT_EQ(wb::curvePosition(wb::zbl(z1)), inModel);
  I4 handle = 0;
  const I4 own = curveTable(4, handle);
  const I4 z2 = piece(b, 4, handle, own);
  EXPECT_EQ(wb::zbl(z2).IZIADM, own);
  EXPECT_EQ(wb::zbl(z2).IZIR, handle);
  EXPECT_EQ(wb::curvePosition(wb::zbl(z2)), own);
}

// Index 0 appends and answers the new number, 1 to count rewrites that record in place, and any
// other value is refused with IER 89, leaving the count alone.
TEST_F(Lists, BoxesAreAppendedOrRewrittenByIndex) {
  I4 index = 0, ier = -1;
  ASSERT_EQ(isgwxy(XyzRecord{1, 2, 3, 4, 5, 6}, index, ier), 0);
  EXPECT_EQ(index, 1);
  index = 0;
  ASSERT_EQ(isgwxy(XyzRecord{7, 8, 9, 10, 11, 12}, index, ier), 0);
  EXPECT_EQ(index, 2);
  index = 1;
  ASSERT_EQ(isgwxy(XyzRecord{-1, 0, 0, 0, 0, 0}, index, ier), 0);
  EXPECT_EQ(wb::isgLists.XYZ.count, 2);
  EXPECT_EQ(wb::xyz(1).xmin, -1.0f);
  EXPECT_EQ(wb::xyz(2).zmax, 12.0f);
  // With two boxes written, -1 and 3 lie just outside the accepted range 0 to 2. Zero is missing
  // here because it is the request to append.
  for (I4 bad : {-1, 3}) {
    index = bad;
    EXPECT_EQ(isgwxy(XyzRecord{}, index, ier), 1);
    EXPECT_EQ(ier, 89);
    EXPECT_EQ(wbtest::lastTraceCode(), 2);
    EXPECT_EQ(wbtest::lastTraceText(), "ISGWXY;");
  }
  EXPECT_EQ(wb::isgLists.XYZ.count, 2);
}

// Several pieces may carry the same handle, so istdel can't simply release one table per piece. It
// has to release each distinct handle a single time, together with the tables of the lists
// themselves.
TEST_F(Lists, SharedCurveTablesAreReleasedExactlyOnce) {
  const I4 b = block();
  I4 shared = 0, other = 0;
  const I4 p = curveTable(4, shared), q = curveTable(2, other);
  for (int k = 0; k < 3; ++k) piece(b, 1, shared, p);
  piece(b, 1, other, q);
  // Fifteen pieces without a handle separate the last sharer from the first three, so comparing a
  // piece with its near neighbours would not be enough to notice the repeated handle.
  for (int k = 0; k < 15; ++k) piece(b, 3);
  piece(b, 1, shared, p);  // a sharer far from the first ones
  istdel();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u) << "no handle released twice";
  // Sets the lists up again after istdel, so the test ends with them initialised as SetUp left
  // them.
  istini();
}

// The needs asserted here follow 6 n + pieces for BLO, 9 n + pieces for ZBL and 12 n for an EXT
// list without points. For n = 10 and no pieces that makes 60, 90 and 120 records.
TEST_F(Lists, IsgaloPresizesFromTheFaceCount) {
  const I4 n = 10;
  I4 ier = -1;
  ASSERT_EQ(isgalo(n, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(tableBytes(wb::isgLists.BLO.handle), 60u * 16);
  EXPECT_EQ(tableBytes(wb::isgLists.ZBL.handle), 90u * 32);
  EXPECT_EQ(tableBytes(wb::isgLists.EXT.handle), 120u * 16);
  // Zero refuses nothing but restarts the count of requests, so the next expectation measures this
  // one isgalo call.
  hosttest::refuseAllocation(0);
  ASSERT_EQ(isgalo(n, ier), 0);
  EXPECT_EQ(hosttest::allocationRequests(), 0) << "room enough: nothing asked";
  // BLO is sized on the number of pieces already written: the need alone in moving mode,
  // else half the capacity again where that is more (EXT has room).
  const I4 b = block();
  // Five pieces on a single block tell the two counts apart: BLO needs 60 + 5 = 65, where its own
  // count would have given 61.
  for (int k = 0; k < 5; ++k) piece(b, 3);
  ASSERT_EQ(isgalo(n, ier), 0);
  const bool moving = testsupport::movingTables();
  // Outside moving mode, half again of 60 is 90, which beats the need of 65. For ZBL, half again
  // of 90 is 135 against a need of 95.
  EXPECT_EQ(tableBytes(wb::isgLists.BLO.handle), (moving ? 65u : 90u) * 16);
  EXPECT_EQ(tableBytes(wb::isgLists.ZBL.handle), (moving ? 95u : 135u) * 32);
  EXPECT_EQ(tableBytes(wb::isgLists.EXT.handle), 120u * 16);
  // A need beyond half the capacity again is taken as it is, in either mode.
  ASSERT_EQ(isgalo(40, ier), 0);
  // For n = 40 the needs are 6 x 40 + 5 = 245, 9 x 40 + 5 = 365 and 12 x 40 = 480, each above one
  // and a half times the capacity reached so far.
  EXPECT_EQ(tableBytes(wb::isgLists.BLO.handle), 245u * 16);
  EXPECT_EQ(tableBytes(wb::isgLists.ZBL.handle), 365u * 32);
  EXPECT_EQ(tableBytes(wb::isgLists.EXT.handle), 480u * 16);
  EXPECT_EQ(wb::isgLists.ZBL.count, 5) << "the records kept";
}

TEST_F(Lists, RefusedRecordsLeaveTheListsAsTheyWere) {
  struct Case {
    const char* name;
    std::function<I4(I&)> write;  // answers the result, sets IER
    const char* text;
    I4 code;
    // Points at the live descriptor, so the loop can copy it before the call and compare it
    // afterwards.
    const IsgListDescriptor* list;
  };
  const I4 b = block();
  const I4 z = piece(b, 1);
  // A deleted piece keeps its number and its place in the list; I2ZTYP = 0 alone makes it unfit to
  // receive points.
  wb::zbl(piece(b, 3)).I2ZTYP = 0;  // a deleted piece, number 2
  const I4 empty = block();
  // Type 0 turns block 2 into an empty one. Pieces are refused on it with the same code as on
  // block 9, which doesn't exist.
  wb::blo(empty).I2BTYP = 0;
  I4 index = 0;
  // These codes differ from those for a refused growth: ISGWRB traces 2 for a bad type and 1 for
  // lack of room, ISGWRZ 3 or 1 against 2, ISGWRE 1 against 2.
  const Case cases[] = {
      {"block of type 0", [&](I ier) { return isgwrb(0, 1, index, ier); }, "ISGWRB  ", 2, &wb::isgLists.BLO},
      {"piece of kind 0", [&](I ier) { return isgwrz(b, 0, 77, 0, 0, index, ier); }, "ISGWRZ  ", 3,
       &wb::isgLists.ZBL},
      {"piece on an empty block", [&](I ier) { return isgwrz(empty, 1, 77, 0, 0, index, ier); }, "ISGWRZ  ", 1,
       &wb::isgLists.ZBL},
      {"piece on a missing block", [&](I ier) { return isgwrz(9, 1, 77, 0, 0, index, ier); }, "ISGWRZ  ", 1,
       &wb::isgLists.ZBL},
      {"point on a deleted piece", [&](I ier) { return isgwre(2, 1, 0.0, index, ier); }, "ISGWRE  ", 1,
       &wb::isgLists.EXT},
      {"point on a missing piece", [&](I ier) { return isgwre(5, 1, 0.0, index, ier); }, "ISGWRE  ", 1,
       &wb::isgLists.EXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IsgListDescriptor before = *c.list;
    I4 ier = 0;
    EXPECT_EQ(c.write(ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(wbtest::lastTraceCode(), c.code);
    EXPECT_EQ(wbtest::lastTraceText(), c.text);
    EXPECT_EQ(c.list->count, before.count) << "refused before the count grows";
    EXPECT_EQ(c.list->handle, before.handle);
    EXPECT_EQ(c.list->capacity, before.capacity);
  }
  // No point has been accepted in this test, so a handle here would mean that isgwre took its
  // table before looking at the piece.
  EXPECT_EQ(wb::isgLists.EXT.handle, 0) << "no point list taken for refused points";
  (void)z;
}

// One call writes two consecutive EXT records: the start gets the first arc and parameter (2,
// 0.25), the end the second pair (3, 0.75), both on the same piece.
TEST_F(Lists, IsgwelAppendsBothEndsOfAStretch) {
  const I4 z = piece(block(), 1);
  I4 first = 0, second = 0, ier = -1;
  ASSERT_EQ(isgwel(z, EdgeArcRange{2, 3, 0, 0.25, 0.75}, first, second, ier), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(wb::ext(1).I2EARC, 2);
  EXPECT_EQ(wb::ext(1).EWPARM, 0.25);
  EXPECT_EQ(wb::ext(2).I2EARC, 3);
  EXPECT_EQ(wb::ext(2).I4ENZ, z);
  EXPECT_EQ(wb::ext(2).EWPARM, 0.75);
  EXPECT_EQ(isgwel(9, EdgeArcRange{1, 1, 0, 0, 1}, first, second, ier), 1);
  EXPECT_EQ(ier, 27);
  // ISGWEL leaves its own name as the last trace and uses the IER value as the code, here 27 and
  // 36 when growth is refused, whereas ISGWRE traces small codes of its own.
  EXPECT_EQ(wbtest::lastTraceCode(), 27);
  EXPECT_EQ(wbtest::lastTraceText(), "ISGWEL  ");
}

// The second end refused: the first is taken back, the list as it was, the outputs untouched.
TEST_F(Lists, IsgwelRefusedAtItsSecondEndLeavesTheListAsItWas) {
  const I4 z = piece(block(), 1);
  I4 first = 0, second = 0, ier = 0;
  // The body must run once before the test, because EXT has no table until the first point is
  // written. With a capacity of 500 the loop stops at 499 points.
  do ASSERT_EQ(isgwre(z, 1, 0.5, first, ier), 0);
  while (wb::isgLists.EXT.count + 1 < wb::isgLists.EXT.capacity);  // room for one end only
  const IsgListDescriptor before = wb::isgLists.EXT;
  // No record number is negative, so -7 shows whether the failing call wrote to its outputs.
  first = second = -7;
  // The first end fits in the free place without a request, so the first request from here on is
  // the growth for the second end.
  hosttest::refuseAllocation(1);
  EXPECT_EQ(isgwel(z, EdgeArcRange{2, 3, 0, 0.25, 0.75}, first, second, ier), 1);
  // Confirms that the refusal was really met; without it, a failure for another reason could pass
  // for the one meant.
  EXPECT_TRUE(hosttest::refusalGiven());
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(wbtest::lastTraceCode(), 36);
  EXPECT_EQ(wbtest::lastTraceText(), "ISGWEL  ");
  EXPECT_EQ(wb::isgLists.EXT.count, before.count);
  EXPECT_EQ(wb::isgLists.EXT.handle, before.handle);
  EXPECT_EQ(first, -7);
  EXPECT_EQ(second, -7);
}

// Each writer and the pre-sizing with the host refusing its growth.
TEST_F(WorkBase, WritersRefusedTheirGrowthAnswerThirtySix) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas given for it can't capture and work on the global
    // lists alone.
    void (*prepare)();  // after one block and one piece exist
    std::function<I4()> op;
    const char* text;
    I4 code;
  };
  // Static so that the inner lambdas, which capture nothing, can still name it.
  static I4 index = 0;
  auto ier = [](auto&& f) {
    I4 e = 0;
    f(e);
    return e;
  };
  // Setting capacity to count makes a list look full without writing hundreds of records. EXT and
  // XYZ need no such preparation, as their first write has to take a table.
  const Case cases[] = {
      {"isgwrb, BLO full", [] { wb::isgLists.BLO.capacity = wb::isgLists.BLO.count; },
       [&] { return ier([](I e) { isgwrb(2, 0, index, e); }); }, "ISGWRB  ", 1},
      {"isgwre, no EXT table", [] {}, [&] { return ier([](I e) { isgwre(1, 1, 0.5, index, e); }); }, "ISGWRE  ",
       2},
      {"isgwel, no EXT table", [] {},
       [&] { return ier([](I e) { isgwel(1, EdgeArcRange{1, 2, 0, 0, 1}, index, index, e); }); }, "ISGWEL  ",
       36},
      {"isgwrz, ZBL full", [] { wb::isgLists.ZBL.capacity = wb::isgLists.ZBL.count; },
       [&] { return ier([](I e) { isgwrz(1, 1, 0, 0, 0, index, e); }); }, "ISGWRZ  ", 2},
      {"isgwxy, no XYZ table", [] {},
       [&] { return ier([](I e) { isgwxy(XyzRecord{}, index = 0, e); }); }, "ISGWXY;", 1},
      {"isgalo, tables too small",
       [] {
         // Outside moving mode the first block and piece already gave BLO 500 places and ZBL 200.
         // So this call matters for EXT: it leaves 12 places, and the later isgalo(10) needs 120.
         I4 e = 0;
         isgalo(1, e);
       },
       [&] { return ier([](I e) { isgalo(10, e); }); }, "ISGALO  ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IsgLists before{};
    testsupport::refuseEachAllocationInTurn(
        [&] {
          // Each attempt is rebuilt from nothing, since the one before may have grown the lists
          // and has closed them with istdel. The log is cleared last, so that a trace found later
          // comes from the operation itself.
          wbtest::closeAll();
          host::reset();
          istini();
          block();
          piece(1, 1);
          c.prepare();
          before = wb::isgLists;
          hostlog::clear();
        },
        c.op, 36,
        [&] {
          // Code and counts are compared when the last trace is the case's own; the release check
          // below applies to every attempt.
          if (wbtest::lastTraceText() == c.text) {
            EXPECT_EQ(wbtest::lastTraceCode(), c.code);
            if (std::string(c.name) != "isgalo, tables too small") {
              EXPECT_EQ(wb::isgLists.BLO.count, before.BLO.count);
              EXPECT_EQ(wb::isgLists.ZBL.count, before.ZBL.count);
              EXPECT_EQ(wb::isgLists.EXT.count, before.EXT.count);
              EXPECT_EQ(wb::isgLists.XYZ.count, before.XYZ.count);
            }
          }
          // After istdel nothing may stay live, which also catches a table left behind by a growth
          // that failed halfway.
          istdel();
          EXPECT_EQ(hosttest::liveTableCount(), 0u);
        });
  }
}

}  // namespace
