// The phases of the Boolean result not written yet (5 and 6): each refuses a run with IER 999 and
// one trace of its name, touching nothing it is given.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boolean/result/result.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"

namespace {

TEST(Phases, NotWrittenPhasesRefuse) {
  host::reset();
  const I4 list[2] = {1, 2};
  WorkAreaBlock block{};
  GrowList produced{0, 0, 0, 0, 2};
  ResultCounts counts{7, 8, 9};
  I4 volumes[2] = {1, 2};
  I4* result = hosttest::area<I4>(4);
  std::uint64_t options[2] = {0, 0};
  const std::int8_t no = 0;
  struct Case {
    const char* name;
    std::function<void(I4&)> call;
  };
  const std::vector<Case> cases{
      {"ISS500;", [&](I4& ier) { iss500(list, 1, list, 1, 1, options, volumes, counts, 0, no, block, ier); }},
      {"ISS600;", [&](I4& ier) { iss600(block, options, list, 1, list, 1, 0, result, produced, ier); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hostlog::clear();
    I4 ier = 0;
    c.call(ier);
    EXPECT_EQ(ier, 999);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 1u);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, c.name);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 99901);
    EXPECT_EQ(produced.handle, 0);
    EXPECT_EQ(counts.group0, 7);
    EXPECT_EQ(volumes[0], 1);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

}  // namespace
