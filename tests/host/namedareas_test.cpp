// Named areas of the host memory, positions counted from ensor.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

// Checks named areas: zero-filled blocks of host memory that envget creates or enlarges and envinq
// looks up by an 8-character name. A position counts items from ensor, starting at 1, and an item
// of kind k takes 2^k bytes, so the same address has different positions for different kinds. The
// tests turn positions back into addresses and compare them with what hosttest reports about the
// area. The host is reset before each test, which also removes the areas of the previous one.
class NamedArea : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::uintptr_t ensorAddress() { return reinterpret_cast<std::uintptr_t>(blk::ensor()); }

// Item 1 of an area at position p, items of s bytes.
std::uintptr_t item1(I4 position, std::size_t s) { return ensorAddress() + (std::uintptr_t(position) - 1) * s; }

// Requests an area and returns its position, or -1 if envget left the output alone. Each use also
// checks that the answer and the status agree.
I4 get(I4 kind, I4 size, const std::string& name, I4& status) {
  I4 position = -1;
  const I4 answer = envget(kind, size, position, name.data(), status, static_cast<I4>(name.size()));
  EXPECT_EQ(answer, status);
  return position;
}

TEST_F(NamedArea, CreatedZeroFilledAtItsPositionAndFoundByEnvinq) {
  for (I4 kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    const std::size_t s = std::size_t{1} << kind;
    const std::string name = "AREA" + std::to_string(kind) + "   ";
    I4 status = -1;
    const I4 p = get(kind, 10, name, status);
    ASSERT_EQ(status, 0);
    EXPECT_GE(p, 1);
    const auto a = hosttest::namedArea(name);
    ASSERT_TRUE(a.exists);
    EXPECT_EQ(a.kind, kind);
    EXPECT_EQ(a.capacity, 10);
    EXPECT_EQ(a.address, item1(p, s));
    // Even areas of one-byte items begin on an 8-byte boundary.
    EXPECT_EQ(a.address % 8, 0u);
    const std::vector<unsigned char> zeros(10 * s);
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(a.address), zeros.data(), zeros.size()), 0);

    I4 k = -1, position = -1;
    status = -1;
    // 999 differs from the capacity of 10, yet the inquiry succeeds: that argument is not held
    // against the area's size.
    ASSERT_EQ(envinq(name.data(), k, 999, position, status, 8), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(k, kind);
    EXPECT_EQ(position, p);
  }
}

TEST_F(NamedArea, EnvinqOfAnAbsentNameLeavesItsOutputs) {
  I4 status = 0;
  get(3, 4, "PRESENT ", status);
  // A leading blank and the eighth character both count in the comparison. Absence is reported
  // through status 1, while the answer itself stays 0.
  for (const char* name : {"ABSENT  ", " PRESENT", "PRESENT!"}) {
    SCOPED_TRACE(name);
    I4 kind = 42, position = 43;
    status = 0;
    EXPECT_EQ(envinq(name, kind, 1, position, status, 8), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(kind, 42);
    EXPECT_EQ(position, 43);
  }
  // A shorter name stands for itself blank-filled to 8 characters.
  I4 kind = 0, position = 0;
  EXPECT_EQ(envinq("PRESENT", kind, 1, position, status, 7), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(hosttest::namedArea("PRESENT").exists);
}

TEST_F(NamedArea, GrowsKeepingItsContentsAndNeverShrinks) {
  I4 status = 0;
  const I4 p = get(3, 4, "GROWING ", status);
  for (int i = 1; i <= 4; ++i) reinterpret_cast<R8*>(item1(p, 8))[i - 1] = 0.5 * i;
  get(3, 4, "NEIGHBOR", status);  // right after it: growth must move
  // Taken after the neighbour exists, so that only the growth and the two later requests are
  // counted.
  const std::size_t requests = static_cast<std::size_t>(hosttest::allocationRequests());

  const I4 grown = get(3, 1000, "GROWING ", status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(grown, p);
  const R8* items = reinterpret_cast<const R8*>(item1(grown, 8));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(items[i - 1], 0.5 * i);
  // Items 5 to 1000 are new and must be zero, as in a freshly created area.
  for (int i = 5; i <= 1000; ++i) ASSERT_EQ(items[i - 1], 0.0) << i;
  EXPECT_EQ(hosttest::namedArea("GROWING ").capacity, 1000);

  // Asking for less, or as much, keeps it as it is and asks the allocator for nothing.
  EXPECT_EQ(get(3, 10, "GROWING ", status), grown);
  EXPECT_EQ(get(3, 1000, "GROWING ", status), grown);
  EXPECT_EQ(hosttest::namedArea("GROWING ").capacity, 1000);
  EXPECT_EQ(static_cast<std::size_t>(hosttest::allocationRequests()), requests + 1);
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

TEST_F(NamedArea, AnotherKindKeepsTheBytesCountedInTheNewItems) {
  I4 status = 0;
  const I4 p8 = get(3, 4, "MIXED   ", status);
  const std::uintptr_t address = item1(p8, 8);
  // 4 items of 8 bytes and 8 items of 4 bytes both make 32 bytes, so the area need not move. Only
  // the position changes: 10 in doubles is byte 72, which is 19 in four-byte items.
  reinterpret_cast<I4*>(address)[5] = 1234;
  const I4 p4 = get(2, 8, "MIXED   ", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(item1(p4, 4), address);
  EXPECT_EQ(reinterpret_cast<const I4*>(item1(p4, 4))[5], 1234);
  const auto a = hosttest::namedArea("MIXED   ");
  EXPECT_EQ(a.kind, 2);
  EXPECT_EQ(a.capacity, 8);
  I4 kind = -1, position = -1;
  envinq("MIXED   ", kind, 0, position, status, 8);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(position, p4);
}

TEST_F(NamedArea, FailuresChangeNothing) {
  I4 status = 0;
  const I4 p = get(3, 4, "KEPT    ", status);
  reinterpret_cast<R8*>(item1(p, 8))[0] = 9.5;
  struct Case {
    const char* what;
    I4 kind, size, refuse;
    const char* name;
  };
  // The last row asks for 2^30 items of 8 bytes, or 2^33 bytes, which no 32-bit byte count can
  // hold. It fails without an armed refusal.
  const Case cases[] = {
      {"size 0", 3, 0, 0, "NEW     "},         {"negative size", 3, -5, 0, "KEPT    "},
      {"kind 4", 4, 8, 0, "NEW     "},         {"kind -1", -1, 8, 0, "KEPT    "},
      {"refused creation", 3, 8, 1, "NEW     "}, {"refused growth", 3, 100, 1, "KEPT    "},
      {"too large", 3, 1 << 30, 0, "KEPT    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hosttest::refuseAllocation(c.refuse);
    I4 position = -7;
    status = 0;
    EXPECT_EQ(envget(c.kind, c.size, position, c.name, status, 8), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(position, -7);
    // Tells the two kinds of failure apart: only rows that arm a refusal may reach the allocator
    // and be turned down there.
    EXPECT_EQ(hosttest::refusalGiven(), c.refuse != 0);
    // Disarms the refusal so that it cannot carry over into the next row.
    hosttest::refuseAllocation(0);
    EXPECT_FALSE(hosttest::namedArea("NEW     ").exists);
    const auto kept = hosttest::namedArea("KEPT    ");
    EXPECT_EQ(kept.kind, 3);
    EXPECT_EQ(kept.capacity, 4);
    EXPECT_EQ(kept.address, item1(p, 8));
    EXPECT_EQ(reinterpret_cast<const R8*>(kept.address)[0], 9.5);
  }
}

TEST_F(NamedArea, ResetRemovesEveryArea) {
  I4 status = 0;
  get(0, 3, "GONE    ", status);
  host::reset();
  EXPECT_FALSE(hosttest::namedArea("GONE    ").exists);
  I4 kind = 0, position = 0;
  envinq("GONE    ", kind, 0, position, status, 8);
  // Status 1 means that the name is absent.
  EXPECT_EQ(status, 1);
}

}  // namespace
