// Face linking through shared edges (ytlkf2b) and the least sharp-edge classification.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

class Linking : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::vector<I4> numbers(const std::vector<I4>& pointers) {
  std::vector<I4> out;
  for (I4 p : pointers) out.push_back(hostmodel::num(p));
  return out;
}

TEST_F(Linking, BoxFacesMakeTwelveLinksAndNoFreeEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbers({box.faces.begin(), box.faces.end()});
  GrowList links{0, 0, 0, 0, 2}, free{0, 0, 0, 0, 2};
  I4 nLinks = 0, nFree = 0, ier = 0;
  V base = blk::data().base;
  ASSERT_EQ(ytlkf2b(6, faces.data(), nLinks, nFree, free, base, links, base, ier), 0);
  EXPECT_EQ(nLinks, 12);
  EXPECT_EQ(nFree, 0);
  EXPECT_EQ(links.count, 60);
  I4 previous = 0;
  for (I4 k = 0; k < nLinks; ++k) {
    const I4 a = growlist::entryAtPosition<I4>(base, links, 5 * k + 1);
    const I4 b = growlist::entryAtPosition<I4>(base, links, 5 * k + 2);
    EXPECT_LT(a, b);
    EXPECT_LE(previous, a);
    previous = a;
    // A box edge between perpendicular planes is sharp.
    I4 code = 0, e = 0;
    tpcrvi(growlist::entryAtPosition<I4>(base, links, 5 * k + 3), 1, growlist::entryAtPosition<I4>(base, links, 5 * k + 4),
           1, 0.04, code, e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(code, 126);
  }
  if (links.handle) detes(links.handle);
  if (free.handle) detes(free.handle);
}

TEST_F(Linking, OpenSetListsFreeEdgesAndRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbers({box.faces[0], box.faces[2]});  // x = x0 and y = y0 share one edge
  GrowList links{}, free{};
  V base = blk::data().base;
  testsupport::refuseEachAllocationInTurn([&] { links = free = GrowList{0, 0, 0, 0, 2}; },
                                          [&] {
                                            I4 nLinks = 0, nFree = 0, ier = 0;
                                            ytlkf2b(2, faces.data(), nLinks, nFree, free, base, links, base, ier);
                                            if (ier == 0) {
                                              EXPECT_EQ(nLinks, 1);
                                              EXPECT_EQ(nFree, 6);
                                            } else {
                                              // The lists are the caller's: released by it.
                                              if (links.handle) detes(links.handle);
                                              if (free.handle) detes(free.handle);
                                            }
                                            return ier;
                                          },
                                          36, [&] {
                                            if (links.handle) detes(links.handle);
                                            if (free.handle) detes(free.handle);
                                          });
}

}  // namespace
