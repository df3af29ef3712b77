// Each allocation of a pass of phase 3 or 4 refused in turn: the pass answers IER 36 or,
// through its retry, the same result as without refusal; no table is left and the store
// stays sound.

#include <functional>

#include "p3_fixture.h"
#include "support/refusal.h"

namespace {

using namespace p3test;

class Phase34Refusals : public Phases {
 protected:
  struct Case {
    const char* name;
    std::function<void()> lay;
    I4 code;
  };
  std::vector<std::vector<Domain>> resultOf(const Pass& p) {
    std::vector<std::vector<Domain>> out;
    for (const I4 v : p.volumes) out.push_back(recordsOf(v));
    return out;
  }
  void check(const Case& c) {
    SCOPED_TRACE(c.name);
    istini();
    c.lay();
    const Pass reference = run(list1, list2, c.code);
    ASSERT_EQ(reference.ier, 0);
    const auto expected = resultOf(reference);
    ASSERT_FALSE(expected.empty());
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
    Pass last;
    std::vector<std::vector<Domain>> got;
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          istini();
          c.lay();
        },
        [&] {
          last = run(list1, list2, c.code);
          got = resultOf(last);
          if (last.ier == 0) {
            EXPECT_EQ(got, expected);
          }
          releaseAll();  // the block and the produced list, as the Boolean driver gives them back
          return last.ier;
        },
        ier::kAllocationRefused,
        [&] {
          releaseAll();
          while (wb::WorkBaseNesting > 0) istdel();
          testsupport::expectSound();
        },
        [&] { return last.ier == 0 && got == expected; });
    EXPECT_GT(requests, 3);
  }
  std::vector<I4> list1, list2;
};

TEST_F(Phase34Refusals, EveryAllocationOfAPass) {
  const Case cases[] = {
      {"touching boxes, union",
       [&] {
         list1 = {load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume)};
         list2 = {load(hostmodel::box({10, 0, 0}, {20, 10, 10}).volume)};
         touchAlong(2, 7);
       },
       1},
      {"box minus an inner box",
       [&] {
         list1 = {load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume)};
         list2 = {load(hostmodel::box({2, 2, 2}, {8, 8, 8}).volume)};
       },
       3},
      {"phase 4: two boxes apart, code 801",
       [&] {
         list1 = {load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume)};
         list2 = {load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume)};
       },
       801},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
