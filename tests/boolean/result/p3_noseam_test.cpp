// Phase 3 on operands that no seam joins: two boxes apart, a box inside another, a cylinder
// in the hole of a box; each result volume by its domains and faces, the operands consumed,
// and the checkers on every result.

#include "fixture.h"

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
  EXPECT_EQ(facesA.size(), 7u);
  EXPECT_EQ(facesB.size(), 3u);
  expectSoundAfterRelease();
}

}  // namespace
