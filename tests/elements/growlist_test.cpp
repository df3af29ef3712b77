// Growth of growable lists: no growth when there is room, the move out of a fixed area, the
// retry without the margin, refusals, and the second start convention.

#include <gtest/gtest.h>

#include <cstring>

#include "elements/growlist.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Exercises sorall and soral2, which enlarge a GrowList when more entries are needed than its
// capacity holds, and checks the list, the host's tables and the trace afterwards. Entries are
// reached from a base address and the start kept in the list, so the growth call and the accessors
// must be given the same base. The fixture resets the host before each test, and a test that
// obtains a table gives it back with detes.
class GrowLists : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// An unknown handle gives an empty record, so a check on its size or address fails instead of
// reading a stray table.
hosttest::LiveTable tableOf(I4 handle) {
  for (const auto& t : hosttest::liveTables())
    if (t.handle == handle) return t;
  return {};
}

// Gives 0 when nothing has been traced.
I4 lastCode() { return hostlog::last(hostlog::Kind::Trace) ? hostlog::last(hostlog::Kind::Trace)->code : 0; }
std::string lastText() { return hostlog::last(hostlog::Kind::Trace) ? hostlog::last(hostlog::Kind::Trace)->text : ""; }

TEST_F(GrowLists, RoomEnoughAsksTheHostNothing) {
  GrowList list{0, 0, 10, 4, 2};
  I4 ier = -1;
  hosttest::refuseAllocation(0);
  // Needing exactly the capacity, 10, still counts as room enough.
  for (I4 needed : {10, 3, 0}) {
    EXPECT_EQ(sorall(blk::data().base, list, needed, 5, ier), 0);
    EXPECT_EQ(ier, 0);
  }
  EXPECT_EQ(hosttest::allocationRequests(), 0);
  EXPECT_EQ(list.capacity, 10);
}

TEST_F(GrowLists, AFixedAreaListMovesIntoAWorkTableWithItsEntries) {
  I4* area = hosttest::area<I4>(10);
  for (I4 k = 0; k < 10; ++k) area[k] = 100 + k;
  GrowList list{0, 0, 10, 10, 2};
  I4 ier = -1;
  ASSERT_EQ(sorall(area, list, 11, 20, ier), 0);
  // The needed 11 plus the margin of 20.
  EXPECT_EQ(list.capacity, 31);
  ASSERT_NE(list.handle, 0);
  const auto table = tableOf(list.handle);
  EXPECT_EQ(table.bytes, 31u * 4);
  // The base is still the old area; the changed start alone makes entry 1 land in the work table.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&growlist::entry<I4>(area, list, 1)), table.address)
      << "entry 1 is the table's first item";
  for (I4 k = 1; k <= 10; ++k) EXPECT_EQ(growlist::entry<I4>(area, list, k), 99 + k);

  // Grown again: resized in place by the host, entries kept, same handle.
  const I4 handle = list.handle;
  // Marks all 31 entries as in use before the second growth, which with no margin gives exactly
  // 40.
  list.count = 31;
  ASSERT_EQ(sorall(area, list, 40, 0, ier), 0);
  EXPECT_EQ(list.handle, handle);
  EXPECT_EQ(list.capacity, 40);
  EXPECT_EQ(growlist::entry<I4>(area, list, 10), 109);
  detes(list.handle);
}

TEST_F(GrowLists, ARefusedMarginIsRetriedWithoutIt) {
  GrowList list{0, 0, 0, 0, 3};
  I4 ier = -1;
  // Turns down the first request, for 8 + 100 entries; the second, for the 8 alone, goes through.
  // Their 64 bytes follow from the last field: 3 goes with entries of 8 bytes, 2 with entries of
  // 4.
  hosttest::refuseAllocation(1);
  ASSERT_EQ(sorall(blk::data().base, list, 8, 100, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(list.capacity, 8);
  EXPECT_EQ(hosttest::allocationRequests(), 2);
  EXPECT_EQ(tableOf(list.handle).bytes, 8u * 8);
  detes(list.handle);
}

TEST_F(GrowLists, RefusalsLeaveTheListAsItWas) {
  struct Case {
    const char* name;
    GrowList list;
    I4 needed, margin, code;
  };
  // Negative fields are refused with trace code 1. The last case needs no arranged refusal: 2^30
  // entries of 8 bytes are too many with or without the margin, giving code 2.
  const Case cases[] = {
      {"negative capacity", {0, 0, -1, 0, 2}, 5, 0, 1},
      {"negative count", {0, 0, 0, -1, 2}, 5, 0, 1},
      {"both requests refused", {0, 7, 0, 0, 3}, 1 << 30, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowList list = c.list;
    I4 ier = 0;
    EXPECT_EQ(sorall(blk::data().base, list, c.needed, c.margin, ier), 1);
    EXPECT_EQ(ier, 36);
    EXPECT_EQ(lastCode(), c.code);
    EXPECT_EQ(lastText(), "SORALL  ");
    // Compares the whole record, so the start of 7 must survive as well.
    EXPECT_EQ(std::memcmp(&list, &c.list, sizeof list), 0);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GrowLists, WithoutAMarginOneRefusalFails) {
  GrowList list{};
  // With a margin of 0 there is no smaller request to fall back on, so one refusal ends in 36.
  testsupport::refuseEachAllocationInTurn([&] { list = GrowList{0, 0, 0, 0, 2}; },
                                          [&] {
                                            I4 ier = 0;
                                            sorall(blk::data().base, list, 12, 0, ier);
                                            return ier;
                                          },
                                          36, [&] {
                                            if (list.handle != 0) detes(list.handle);
                                          });
}

TEST_F(GrowLists, Soral2RefusedLeavesItsStartAsOnEntry) {
  GrowList list{};
  testsupport::refuseEachAllocationInTurn([&] { list = GrowList{0, 5, 0, 0, 2}; },
                                          [&] {
                                            I4 ier = 0;
                                            soral2(blk::data().base, list, 3, 0, ier);
                                            return ier;
                                          },
                                          36, [&] {
                                            if (list.handle != 0) {
                                              detes(list.handle);
                                            } else {
                                              // No table was made, so the start must still be the
                                              // 5 set before the call.
                                              EXPECT_EQ(list.start, 5);
                                            }
                                          });
}

TEST_F(GrowLists, Soral2KeepsItsStartConvention) {
  GrowList list{0, 0, 0, 0, 3};
  I4 ier = -1;
  ASSERT_EQ(soral2(blk::data().base, list, 4, 0, ier), 0);
  // Lists grown by soral2 are read through entryAtPosition, not entry; position 1 must be the
  // table's first item.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&growlist::entryAtPosition<R8>(blk::data().base, list, 1)),
            tableOf(list.handle).address);

  // The copy shares the handle of list, so the table is given back once, through list.
  GrowList refused = list;
  refused.capacity = 4;
  hosttest::refuseAllocation(1);
  EXPECT_EQ(soral2(blk::data().base, refused, 5, 0, ier), 1);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(refused.start, list.start);
  EXPECT_EQ(lastCode(), 1);
  EXPECT_EQ(lastText(), "SORAL2;");
  // The failure is traced twice, first by SORALL and then by SORAL2, whose entry is therefore the
  // last.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "SORALL  "), 1u);
  detes(list.handle);
}

}  // namespace
