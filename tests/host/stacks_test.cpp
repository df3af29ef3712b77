// Stacks of 4- and 8-byte items.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"

namespace {

// Each test starts from host::reset(), which drops live stacks and brings the warning count back
// to zero, so the exact counts below hold whatever ran before. Handle numbers do not restart with
// it, so tests compare handles with each other and not with fixed values.
class Stack : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(Stack, FourByteItemsPopNewestFirstAndReadFromTheBottom) {
  // The odd starting status shows that a successful push really writes 0.
  I4 h = 0, status = -9;
  ASSERT_EQ(inipil(4, h), 0);
  EXPECT_GT(h, 0);
  for (I4 v : {7, -3, 2147483647}) {
    ASSERT_EQ(empile(h, &v, status), 0);
    EXPECT_EQ(status, 0);
  }
  // The items are listed bottom first, in the order they were pushed.
  EXPECT_EQ(hosttest::stackItems(h), (std::vector<std::int64_t>{7, -3, 2147483647}));
  I4 count = -1;
  ASSERT_EQ(infpil(h, count), 0);
  EXPECT_EQ(count, 3);
  // lecpil reads without popping; a 4-byte read leaves the word after it alone.
  I4 out[2] = {0, 0x55};
  // Positions count from 1 at the bottom: with 7, -3, 2147483647 pushed, position 2 is -3.
  ASSERT_EQ(lecpil(h, 2, out), 0);
  EXPECT_EQ(out[0], -3);
  EXPECT_EQ(out[1], 0x55);
  for (I4 want : {2147483647, -3, 7}) {
    ASSERT_EQ(depile(h, out, status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out[0], want);
    EXPECT_EQ(out[1], 0x55);
  }
  // Empty: status 1, answer 1, nothing written.
  out[0] = 99;
  EXPECT_EQ(depile(h, out, status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out[0], 99);
  ASSERT_EQ(infpil(h, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(finpil(h), 0);
  EXPECT_EQ(h, 0);
  // Popping the empty stack above answered 1 yet logged no warning, unlike a call on an unknown
  // handle.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
}

TEST_F(Stack, EightByteItemsKeepAllTheirBits) {
  I4 h = 0, status = 0;
  ASSERT_EQ(inipil(8, h), 0);
  const R8 values[] = {-0.0, 1.0 / 3.0, -1e300};
  for (R8 v : values) ASSERT_EQ(empile(h, &v, status), 0);
  R8 out = 0;
  ASSERT_EQ(lecpil(h, 1, &out), 0);
  // Bytes are compared because -0.0 == 0.0 would hide a lost sign bit.
  EXPECT_EQ(std::memcmp(&out, &values[0], 8), 0);
  for (int i = 2; i >= 0; --i) {
    ASSERT_EQ(depile(h, &out, status), 0);
    EXPECT_EQ(std::memcmp(&out, &values[i], 8), 0) << i;
  }
  // Two 32-bit words pushed as one item come back in place.
  const I4 pair[2] = {-5, 6};
  ASSERT_EQ(empile(h, pair, status), 0);
  I4 back[2] = {};
  ASSERT_EQ(depile(h, back, status), 0);
  EXPECT_EQ(back[0], -5);
  EXPECT_EQ(back[1], 6);
  finpil(h);
}

TEST_F(Stack, ReadingOutsideTheItemsIsRefused) {
  I4 h = 0, status = 0;
  ASSERT_EQ(inipil(4, h), 0);
  for (I4 v : {1, 2}) empile(h, &v, status);
  // With two items the valid positions are 1 and 2, so 0 and 3 lie just outside at either end.
  for (I4 k : {0, -1, 3}) {
    I4 out = 42;
    EXPECT_EQ(lecpil(h, k, &out), 1) << k;
    EXPECT_EQ(out, 42);
  }
  finpil(h);
}

TEST_F(Stack, HandlesAreNeverReusedAndUnknownHandlesFail) {
  I4 a = 0, b = 0, status = 0;
  ASSERT_EQ(inipil(4, a), 0);
  ASSERT_EQ(inipil(8, b), 0);
  EXPECT_GT(b, a);
  EXPECT_EQ(hosttest::liveStackCount(), 2u);
  // finpil sets its argument to 0 on success, so the old number is kept here for the stale calls
  // below.
  const I4 oldA = a;
  ASSERT_EQ(finpil(a), 0);
  EXPECT_EQ(hosttest::liveStackCount(), 1u);
  I4 c = 0;
  ASSERT_EQ(inipil(4, c), 0);
  EXPECT_GT(c, b);
  host::reset();
  EXPECT_EQ(hosttest::liveStackCount(), 0u);
  I4 d = 0;
  ASSERT_EQ(inipil(4, d), 0);
  EXPECT_GT(d, c);  // not even across a reset

  // Each routine on a released handle, on a stale one from before the reset and on 0.
  for (I4 stale : {oldA, b, 0}) {
    SCOPED_TRACE(stale);
    const I4 v = 1;
    I4 out = 77, count = 77;
    // Cleared before each call, so that the 1 must come from that call.
    status = 0;
    EXPECT_EQ(empile(stale, &v, status), 1);
    EXPECT_EQ(status, 1);
    status = 0;
    EXPECT_EQ(depile(stale, &out, status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(infpil(stale, count), 1);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(lecpil(stale, 1, &out), 1);
    EXPECT_EQ(out, 77);
    // finpil takes the handle by reference; the copy shows that a refusal leaves it as it was.
    I4 h = stale;
    EXPECT_EQ(finpil(h), 1);
    EXPECT_EQ(h, stale);
  }
  // One warning for each refused call: 3 handles times 5 routines.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 15u);
  EXPECT_EQ(hosttest::stackItems(b), std::vector<std::int64_t>{});
  // Only d is left, so the failed calls neither released it nor created a stack.
  EXPECT_EQ(hosttest::liveStackCount(), 1u);
}

TEST_F(Stack, OnlyFourAndEightByteItemsAreAccepted) {
  for (I4 bytes : {0, 1, 2, 7, 16, -4}) {
    I4 h = 123, ier = 0;
    EXPECT_EQ(inipil(bytes, h), 1) << bytes;
    EXPECT_EQ(h, 123);
    EXPECT_EQ(gusini(bytes, h, ier), 1) << bytes;
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(h, 123);
  }
  EXPECT_EQ(hosttest::liveStackCount(), 0u);
}

TEST_F(Stack, GusiniAndGuspusReportThroughIer) {
  I4 h = 0, ier = -1, scratch = -1;
  ASSERT_EQ(gusini(4, h, ier), 0);
  EXPECT_EQ(ier, 0);
  // Pushed last-to-first, so that popping yields the table in order.
  const I4 table[] = {10, 20, 30};
  // Pushes 30, 20, 10, which leaves 10 on top.
  for (int i = 2; i >= 0; --i) {
    ASSERT_EQ(guspus(h, &table[i], scratch, ier), 0);
    EXPECT_EQ(ier, 0);
  }
  for (I4 want : table) {
    I4 out = 0, status = 0;
    ASSERT_EQ(depile(h, &out, status), 0);
    EXPECT_EQ(out, want);
  }
  const I4 v = 1;
  // Handles grow as stacks are made and h is the newest, so h + 1000 has not been given out.
  EXPECT_EQ(guspus(h + 1000, &v, scratch, ier), 1);
  EXPECT_EQ(ier, 1);
  finpil(h);
}

}  // namespace
