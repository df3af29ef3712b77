// Placement of the host memory and the shared blocks' initial words.

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/hostlog.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

// Checks the host memory just after a reset: where the region lies relative to the program image,
// which words the shared blocks begin with, and how traces and operator waits behave. This static
// stands for the program's own data, whose address must fall inside the image bounds.
I4 programStatic = 0;

TEST(Region, LiesAboveTheProgramAndWithinReachOfItsStatics) {
  host::reset();
  const auto start = host::regionStart();
  const auto end = start + host::regionBytes();
  const auto self = reinterpret_cast<std::uintptr_t>(&programStatic);
  EXPECT_GE(self, host::anchorImageStart());
  EXPECT_LT(self, host::anchorImageEnd());
  EXPECT_GT(start, host::anchorImageEnd());
  // Every byte of the region is a positive 32-bit byte position from any static.
  EXPECT_LT(end - host::anchorImageStart(), std::uintptr_t{1} << 31);
  // The region starts on a 2 MiB boundary.
  EXPECT_EQ(start % (2u << 20), 0u);
}

TEST(Region, BlocksHoldTheirInitialWords) {
  host::reset();
  EXPECT_EQ(blk::decale(1), 4);
  EXPECT_EQ(blk::decale(3), 16);
  EXPECT_EQ(blk::decale(4), 8);
  EXPECT_EQ(blk::decale(8), 131072);
  // From 131072 this gives 262144, and entry 11 below gives 1048576.
  EXPECT_EQ(blk::decale(9), 2 * blk::decale(8));
  EXPECT_EQ(blk::decale(11), 8 * blk::decale(8));
  EXPECT_EQ(blk::decalv(1), 3);
  EXPECT_EQ(blk::decalv(3), 8);
  const struct {
    int k;
    R8 value;
  } tolerances[] = {{1, 1e-3}, {2, 1e-4}, {3, 1e5}, {4, 1e-6}, {5, 1e-6}, {6, 1e-3}, {7, 1.0},
                    {8, 0.0},  {10, 1e-3}, {12, 1e-9}, {13, 0.0}};
  // The values are compared exactly, so a tolerance computed with a different rounding would fail.
  for (const auto& t : tolerances) EXPECT_EQ(blk::TOL(t.k), t.value) << "TOL(" << t.k << ")";
  // TOL(1) is double 8 of toler (from 0), i.e. byte 64.
  EXPECT_EQ(reinterpret_cast<std::byte*>(&blk::TOL(1)) - D7EreVUDE.toler, 64);
  // The first record address lands at the start of the heap.
  EXPECT_EQ(iaddr(blk::zoneStart(1)), 0x100000);
  EXPECT_EQ(iaddr(D7EreVUDE.topolo), 0x1000);
  EXPECT_EQ(iaddr(D7EreVUDE.dynar), 0x19000);
}

TEST(Region, TracesAreLoggedExactlyAndNeverPrinted) {
  host::reset();
  testing::internal::CaptureStdout();
  // The length of 8 cuts off the x, which is why the logged text ends in two blanks.
  bftier(2036, "SORALL  x", 8);
  bftival(7, "VAL;", 4);
  msgl2("BOOL KO : ENTER=RELANCE;", 24);
  alleta("ISKBDD_ENTREE;", 14);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const auto& e = hostlog::entries();
  // Must stop the test on a mismatch, since the entries are indexed below.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].kind, hostlog::Kind::Trace);
  EXPECT_EQ(e[0].code, 2036);
  EXPECT_EQ(e[0].text, "SORALL  ");
  EXPECT_EQ(e[1].kind, hostlog::Kind::Value);
  EXPECT_EQ(e[2].kind, hostlog::Kind::Operator);
  EXPECT_EQ(e[3].text, "ISKBDD_ENTREE;");
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "SORALL  "), 1u);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2036);
}

TEST(Region, OperatorWaitsReturnAtOnceUntilTheirLimit) {
  host::reset();
  // Sixteen waits are allowed after a reset; the next oper ends the process. EXPECT_DEATH runs
  // that one in a child process, so this one goes on.
  for (int i = 0; i < 16; ++i) oper();
  EXPECT_EQ(msgnet(), 0);
  EXPECT_EQ(oper1(), 0);
  EXPECT_DEATH(oper(), "");
}

}  // namespace
