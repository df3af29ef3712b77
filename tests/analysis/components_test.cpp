// Connected components of a face set: tocxfa.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "support/refusal.h"

namespace {

class Components : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override {
    if (list.handle) detes(list.handle);
  }
  // The component list as read: K, then size and members per component.
  std::vector<I4> run(I4 mode, const std::vector<I4>& faces, I4& ier, I4 nstart = 0) {
    if (list.handle) detes(list.handle);
    list = GrowList{77, 5, 9, 3, 1};  // reset on entry
    const I4 result = tocxfa(mode, nullptr, I4(faces.size()), faces.data(), nstart, nullptr, nullptr,
                             blk::data().base, list, ier);
    EXPECT_EQ(result, ier == 0 ? 0 : 1);
    std::vector<I4> out;
    for (I4 k = 1; k <= list.count; ++k) out.push_back(growlist::entry<I4>(blk::data().base, list, k));
    return out;
  }
  GrowList list{0, 0, 0, 0, 2};
};

std::vector<I4> numbers(const std::vector<I4>& pointers) {
  std::vector<I4> out;
  for (I4 p : pointers) out.push_back(hostmodel::num(p));
  return out;
}

// Every face position once, each component's size right, K components.
void expectPartition(const std::vector<I4>& c, I4 n, I4 k) {
  ASSERT_EQ(c.size(), std::size_t(1 + k + n));
  EXPECT_EQ(c[0], k);
  std::vector<int> seen(std::size_t(n + 1), 0);
  std::size_t at = 1;
  for (I4 j = 0; j < k; ++j) {
    const I4 size = c[at++];
    for (I4 m = 0; m < size; ++m) ++seen[std::size_t(c[at++])];
  }
  for (I4 i = 1; i <= n; ++i) EXPECT_EQ(seen[std::size_t(i)], 1) << i;
}

TEST_F(Components, BoxesApartAndLoneFaces) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({5, 0, 0}, {6, 1, 1});
  I4 ier = -1;
  auto one = run(0, {a.faces.begin(), a.faces.end()}, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(one, (std::vector<I4>{1, 6, 1, 2, 3, 4, 5, 6}));
  // Two boxes apart, their faces interleaved, given as element numbers.
  std::vector<I4> both;
  for (std::size_t f = 0; f < 6; ++f) {
    both.push_back(a.faces[f]);
    both.push_back(b.faces[f]);
  }
  auto two = run(1, numbers(both), ier);
  EXPECT_EQ(ier, 0);
  expectPartition(two, 12, 2);
  EXPECT_EQ(two[1], 6);
  // The stack yields the component of the highest first vertex first: b's, at even positions.
  for (std::size_t m = 2; m < 8; ++m) EXPECT_EQ(two[m] % 2, 0);
  // Faces sharing no edge: each its own component.
  const I4 s1 = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const I4 s2 = hostmodel::squareFace({0, 0, 3}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const I4 s3 = hostmodel::squareFace({0, 0, 6}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  EXPECT_EQ(run(0, {s1, s2, s3}, ier), (std::vector<I4>{3, 1, 3, 1, 2, 1, 1}));
  // Opposite faces of a box.
  EXPECT_EQ(run(0, {a.faces[0], a.faces[1]}, ier), (std::vector<I4>{2, 1, 2, 1, 1}));
  EXPECT_EQ(hosttest::liveTableCount(), 1u);  // the component list only
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
  EXPECT_EQ(hosttest::liveStackCount(), 0u);
}

TEST_F(Components, ModesAndStarts) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 ier = 0;
  hostlog::clear();
  EXPECT_TRUE(run(2, {a.faces.begin(), a.faces.end()}, ier).empty());
  EXPECT_EQ(ier, 86);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 8612);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "TOCXFA");
  hostlog::clear();
  EXPECT_TRUE(run(0, {a.faces.begin(), a.faces.end()}, ier, 3).empty());
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "TOCXFA_AYAYAY;"), 1u);
  EXPECT_EQ(hostlog::entries().front().code, -3);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 99 + 3600);
  EXPECT_EQ(list.handle, 0);
}

TEST_F(Components, TheRecoveryRequestReachesTheLinking) {
  // Face A holds two edges on the line L, faces B and C one each: with the recovery A's two
  // uses drop out and B and C are linked.
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  auto face = [&](hostmodel::V3 w, int onLine) {
    const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, w);
    return hostmodel::face({{hostmodel::segment(p, {0, 0}, {1, 0}, line.geometry),
                             hostmodel::segment(p, {1, 0}, {1, 1}), hostmodel::segment(p, {1, 1}, {0, 1}),
                             hostmodel::segment(p, {0, 1}, {0, 0}, onLine == 2 ? line.geometry : 0)}});
  };
  const std::vector<I4> faces = numbers({face({0, 1, 0}, 2), face({0, 0, 1}, 1), face({0, -1, 0}, 1)});
  I4 ier = 666;
  auto c = run(1, faces, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(c, (std::vector<I4>{2, 2, 2, 3, 1, 1}));
  ier = 0;
  EXPECT_TRUE(run(1, faces, ier).empty());
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 9 + 16100);
  // Mode 0 starts the linking from 0.
  ier = 666;
  std::vector<I4> pointers;
  for (I4 f : faces) pointers.push_back(hostmodel::ptr(f));
  EXPECT_TRUE(run(0, pointers, ier).empty());
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
  EXPECT_EQ(hosttest::liveStackCount(), 0u);
}

TEST_F(Components, EachAllocationRefused) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({5, 0, 0}, {6, 1, 1});
  std::vector<I4> faces(a.faces.begin(), a.faces.end());
  faces.insert(faces.end(), b.faces.begin(), b.faces.end());
  for (I4 mode : {0, 1}) {
    const std::vector<I4> given = mode == 0 ? faces : numbers(faces);
    testsupport::refuseEachAllocationInTurn(
        [] {},
        [&] {
          I4 ier = 0;
          auto c = run(mode, given, ier);
          if (ier == 0) {
            expectPartition(c, 12, 2);
            detes(list.handle);
            return ier;
          }
          EXPECT_TRUE(c.empty());
          EXPECT_EQ(list.handle, 0);
          EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
          EXPECT_EQ(hosttest::liveStackCount(), 0u);
          // Its own tables and the linking's: 36; the graph package's refusals: its codes.
          EXPECT_TRUE(ier == 36 || ier == 4752 || ier == 4767) << ier;
          return ier == 4752 || ier == 4767 ? I4{36} : ier;
        },
        36);
  }
}

}  // namespace
