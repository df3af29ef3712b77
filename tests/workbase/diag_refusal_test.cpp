// Every diagnostic that takes work tables, with each of its requests refused in turn: it
// reports the refusal and leaves no table behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/refusal.h"
#include "workbase/diagfixture.h"

namespace {

using diagtest::len;
using wbtest::Box;

// A routine that reports a refusal only by its trace: 36 when the trace came, else 0.
I4 tracedRefusal(const std::function<void()>& call, std::string_view name) {
  hostlog::clear();
  call();
  for (const hostlog::Entry& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.text == name && e.code == 1) return 36;
  return 0;
}

struct Entry {
  const char* name;
  std::function<I4()> op;
  I4 minimumRequests;
};

TEST_F(Box, EachRefusedRequestIsReported) {
  // A listing of 5000 words: the reader's table grows twice.
  rt::capture(30);
  std::vector<std::uint64_t> words(5000, 7);
  dumtaf(30, 0, words.data(), 5000, "T", 1);
  const std::string listingText = rt::captured(30);
  wb::loo(3).I2LOR = 0;  // a fault, so that the link checker dumps the tables
  I4 block = 0, ier = 0;
  ASSERT_EQ(isgwrb(1, 0, block, ier), 0);  // a record, so that dumgo2 needs its table
  I4 modes[kDumpModeWords] = {2};
  I4 topLines = 0, topCells = 0;
  const std::int8_t counting = 0;
  ASSERT_EQ(dumto2(127, "T", modes, counting, topLines, nullptr, topCells, 1, nullptr, ier, 1), 0);

  const std::vector<Entry> entries = {
      {"dumlec",
       [&] {
         rt::connectInput(31, listingText);
         I4 handle = 0, position = 0, count = 0, capacity = 0, status = 0;
         dumlec(31, blk::data().base, handle, position, count, capacity, status);
         if (handle != 0) detes(handle);  // the caller owns what the reader obtained
         return status;
       },
       2},
      {"dumto2 with its cell map",
       [&] {
         I4 dumpModes[kDumpModeWords] = {2};
         std::vector<DumpCell> map(static_cast<std::size_t>(topCells));
         std::vector<char> text(63 * static_cast<std::size_t>(topLines));
         I4 lines = topLines, cells = topCells, dumpIer = 0;
         const std::int8_t writing = 1;
         dumto2(127, "T", dumpModes, writing, lines, text.data(), cells, 2, map.data(), dumpIer, 1);
         return dumpIer;
       },
       1},
      {"dumgo2 with its cell map",
       [] {
         std::vector<DumpCell> map(100);
         I4 lines = 100, cells = static_cast<I4>(map.size()), dumpIer = 0;
         const std::int8_t writing = 1;
         std::vector<char> text(63 * 100);
         dumgo2("T", writing, lines, text.data(), cells, 2, map.data(), dumpIer, 1);
         return dumpIer;
       },
       1},
      {"dumtop", [] { return tracedRefusal([] { dumtop(0, "T", 1); }, "DUMTOP;"); }, 1},
      {"dummgo", [] { return tracedRefusal([] { dummgo("T", 1); }, "DUMMGO;"); }, 1},
      {"issije above level nine", [] { return tracedRefusal([] { diagtest::check(10, 0); }, "DUMTOP;"); }, 1},
      {"iskbdd with the link checker", [] {
         return tracedRefusal([] {
           I4 checkIer = 0;
           iskbdd(1010, checkIer);
         }, "DUMTOP;");
       }, 1},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    rt::capture(6);
    const I4 requests = testsupport::refuseEachAllocationInTurn([] {}, e.op, 36);
    rt::captured(6);
    EXPECT_GE(requests, e.minimumRequests);
  }
}

}  // namespace
