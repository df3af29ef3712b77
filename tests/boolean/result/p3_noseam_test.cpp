// Phase 3 on operands that no seam joins: two boxes apart, a box inside another, a cylinder
// in the hole of a box; each result volume by its domains and faces, the operands consumed,
// and the checkers on every result.

#include "p3_fixture.h"

namespace {

using namespace p3test;
using hostmodel::V3;

class NoSeam : public Phases {};

TEST_F(NoSeam, BoxesApart) {
  struct Case {
    I4 code;
    std::vector<int> kept;  // operands whose box makes a result volume, in order
  };
  const Case cases[] = {{1, {1, 2}}, {2, {}}, {3, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    istini();
    const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
    const Domain facesA = facesOf(a), facesB = facesOf(b);
    const Pass p = run({a}, {b}, c.code);
    ASSERT_EQ(p.ier, 0);
    EXPECT_EQ(p.counts.group0, I4(c.kept.size()));
    EXPECT_EQ(p.counts.group1 + p.counts.group2, 0);
    ASSERT_EQ(p.volumes.size(), c.kept.size());
    for (std::size_t k = 0; k < c.kept.size(); ++k) {
      const std::vector<Domain> d = domainsOf(p.volumes[k]);
      ASSERT_EQ(d.size(), 1u);
      EXPECT_EQ(d[0], c.kept[k] == 1 ? facesA : facesB);
    }
    EXPECT_EQ(wb::vol(a).I4VPR, -1);
    EXPECT_EQ(wb::vol(b).I4VPR, -1);
    expectSoundAfterRelease();
  }
}

// Box [0,10]^3 minus box [2,8]^3: one volume of two domains, the cavity the inner box's faces
// turned over.
TEST_F(NoSeam, BoxMinusInnerBox) {
  const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = load(hostmodel::box({2, 2, 2}, {8, 8, 8}).volume);
  const Domain outer = facesOf(a), inner = facesOf(b);
  const Pass p = run({a}, {b}, 3);
  ASSERT_EQ(p.ier, 0);
  EXPECT_EQ(p.counts.group0, 1);
  ASSERT_EQ(p.volumes.size(), 1u);
  const std::vector<Domain> d = domainsOf(p.volumes[0]);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(wb::vol(p.volumes[0]).I2VND, 2);
  EXPECT_EQ(d[0], outer);
  EXPECT_EQ(d[1], reversed(inner));
  EXPECT_EQ(d[1].size(), 6u);
  expectSoundAfterRelease();
}

// The same boxes: the union keeps the outer box alone, the intersection the inner one.
TEST_F(NoSeam, NestedBoxes) {
  struct Case {
    I4 code;
    int kept;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.code);
    istini();
    const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    const I4 b = load(hostmodel::box({2, 2, 2}, {8, 8, 8}).volume);
    const Domain kept = facesOf(c.kept == 1 ? a : b);
    const Pass p = run({a}, {b}, c.code);
    ASSERT_EQ(p.ier, 0);
    ASSERT_EQ(p.volumes.size(), 1u);
    const std::vector<Domain> d = domainsOf(p.volumes[0]);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0], kept);
    expectSoundAfterRelease();
  }
}

// A box with a through hole of radius 3 united with a cylinder of radius 1 in the hole that
// touches nothing: two volumes, each operand whole.
TEST_F(NoSeam, CylinderInTheHole) {
  const I4 a = load(hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3).volume, true);
  const I4 b = load(hostmodel::cylinder({5, 5, 2}, {5, 5, 8}, 1).volume);
  const Domain facesA = facesOf(a), facesB = facesOf(b);
  const Pass p = run({a}, {b}, 1);
  ASSERT_EQ(p.ier, 0);
  EXPECT_EQ(p.counts.group0, 2);
  ASSERT_EQ(p.volumes.size(), 2u);
  EXPECT_EQ(domainsOf(p.volumes[0]), std::vector<Domain>{facesA});
  EXPECT_EQ(domainsOf(p.volumes[1]), std::vector<Domain>{facesB});
  EXPECT_EQ(facesA.size(), 8u);
  EXPECT_EQ(facesB.size(), 4u);
  expectSoundAfterRelease();
}

}  // namespace

namespace {

using namespace p3test;

// A box with a box cavity united with a box inside the cavity: the cavity stays the outer
// shell's second domain, and the box inside it is an outer shell of its own.
TEST_F(NoSeam, ShellInsideACavity) {
  const auto outer = hostmodel::box({0, 0, 0}, {30, 30, 30});
  const auto inner = hostmodel::box({5, 5, 5}, {25, 25, 25});
  std::vector<std::pair<hostmodel::Ptr, int>> first, second;
  for (const auto f : outer.faces) first.emplace_back(f, 1);
  for (const auto f : inner.faces) second.emplace_back(f, -1);
  const I4 a = load(hostmodel::volume({first, second}));
  const I4 c = load(hostmodel::box({10, 10, 10}, {20, 20, 20}).volume);
  const std::vector<Domain> before = domainsOf(a);
  ASSERT_EQ(before.size(), 2u);
  const Domain facesC = facesOf(c);
  const Pass p = run({a}, {c}, 1);
  ASSERT_EQ(p.ier, 0);
  ASSERT_EQ(p.volumes.size(), 2u);
  EXPECT_EQ(domainsOf(p.volumes[0]), before);
  EXPECT_EQ(domainsOf(p.volumes[1]), std::vector<Domain>{facesC});
  p3::Tables t = tables();
  EXPECT_EQ(t.super(1).kind, 1);
  EXPECT_EQ(t.super(2).kind, -1);
  EXPECT_EQ(t.super(3).kind, 1);
  expectSoundAfterRelease();
}

// Code 400 forms no super skin: the skin count comes back in group 2, no volume is made.
TEST_F(NoSeam, Code400CountsTheSkins) {
  const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
  const I4 volumes = wb::volTable().NBX;
  const Pass p = run({a}, {b}, 400);
  EXPECT_EQ(p.ier, 0);
  EXPECT_EQ(p.counts.group0, 0);
  EXPECT_EQ(p.counts.group1, 0);
  EXPECT_EQ(p.counts.group2, 2);
  EXPECT_EQ(wb::volTable().NBX, volumes);
  EXPECT_EQ(wb::vol(a).I4VPR > 0, true);
  expectSoundAfterRelease();
}

// The groups of a split pass without super skin, from the tools alone: every tool in group 2
// for passes 8 and 9; by the side of operand 1's plane z = 0 for passes 108 and 109.
TEST_F(NoSeam, SplitGroupsWithoutSuperSkin) {
  const I4 plane = load(hostmodel::squareFace({-50, -50, 0}, {1, 0, 0}, {0, 1, 0}, 100, 100));
  const I4 above = load(hostmodel::box({0, 0, 1}, {1, 1, 2}).volume);
  const I4 below = load(hostmodel::box({0, 0, -2}, {1, 1, -1}).volume);
  const I4 flat = load(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  const std::vector<I4> tools{above, below, flat};
  struct Case {
    I4 code;
    ResultCounts counts;
    std::vector<I4> volumes;
  };
  const Case cases[] = {{8, {0, 0, 3}, tools},
                        {9, {0, 0, 3}, tools},
                        {108, {1, 0, 1}, {above, flat}},
                        {109, {0, 1, 1}, {below, flat}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    if (produced.handle != 0) detes(produced.handle);
    produced = GrowList{0, 0, 0, 0, 2};
    ResultCounts counts{-1, -1, -1};
    I4 ier = -1;
    EXPECT_EQ(iss350(block, &plane, 1, tools.data(), 3, c.code, options.data(), result, produced, counts, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(counts.group0, c.counts.group0);
    EXPECT_EQ(counts.group1, c.counts.group1);
    EXPECT_EQ(counts.group2, c.counts.group2);
    std::vector<I4> got;
    for (I4 k = 1; k <= counts.total(); ++k) got.push_back(growlist::entryAtPosition<I4>(result, produced, k));
    EXPECT_EQ(got, c.volumes);
  }
  expectSoundAfterRelease();
}

}  // namespace
