// plcabo: where a plane crosses the border of one patch cell.

#include "section_fixture.h"

namespace {

using namespace sectest;

class Bounds : public SectionFixture {
 protected:
  const std::byte* cell(const Surface& s, I4 i, I4 j) {
    I4 w = 0;
    adrcar(s.record(), i, j, w);
    return rec::word(s.record(), w);
  }
};

TEST_F(Bounds, CylinderCellsCutByAPlaneCrossTheirBordersInTheLinesOrder) {
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  const R8 a30 = kPi / 6;
  struct Case {
    const char* name;
    rec::PlaneRecord frame;
    std::vector<std::pair<R8, R8>> expected;
  };
  const Case cases[] = {
      // z = 2: the lines u = 0 and u = 1 at half height.
      {"across", {0, 1, 0, 0, 0, 1, 2, 0, 0}, {{0.0, 0.5}, {1.0, 0.5}}},
      // Through the axis at 30 degrees: the generator at a third of the cell, v = 0 then v = 1.
      {"along", {0, std::cos(a30), 0, 0, std::sin(a30), 0, 0, 0, 1}, {{1.0 / 3, 0.0}, {1.0 / 3, 1.0}}},
      // z = 5: above the cell.
      {"miss", {0, 1, 0, 0, 0, 1, 5, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    I4 nb = -1, ier = -1;
    R8 ub[8] = {}, vb[8] = {};
    EXPECT_EQ(plcabo(cell(cyl, 1, 1), &c.frame.x0, nb, ub, vb, ier), 0) << c.name;
    EXPECT_EQ(ier, 0) << c.name;
    ASSERT_EQ(nb, I4(c.expected.size())) << c.name;
    for (I4 k = 0; k < nb; ++k) {
      EXPECT_NEAR(ub[k], c.expected[std::size_t(k)].first, 1e-5) << c.name << " " << k;
      EXPECT_NEAR(vb[k], c.expected[std::size_t(k)].second, 1e-5) << c.name << " " << k;
    }
  }
}

// Up to 490 coefficients the scalar polynomial lies in static storage; above, a work table
// is taken (and refused: IER 36).  The host's patches stop at order 21, so these cells
// are refused by ynucpp afterwards (IER 4701).
TEST_F(Bounds, MoreThan490CoefficientsTakeATableReleasedOnEveryExit) {
  const rec::PlaneRecord frame{0, 1, 0, 0, 0, 1, 2, 0, 0};
  for (const auto& [cu, cv, requests] : {std::tuple{10, 49, 0}, {1, 491, 1}}) {
    auto* patch = hosttest::area<std::uint64_t>(std::size_t(3 * cu * cv + 5));
    rec::store(patch, rec::PatchRecord{I2(3 * cu * cv + 5), I2(cu), I2(cv), 2, 2, 0, 0, 0, {}});
    for (const bool refuse : {false, true}) {
      if (refuse && requests == 0) continue;
      hosttest::refuseAllocation(refuse ? 1 : 0);
      const I4 before = hosttest::allocationRequests();
      I4 nb = 0, ier = 0;
      R8 ub[8], vb[8];
      EXPECT_EQ(plcabo(patch, &frame.x0, nb, ub, vb, ier), 1);
      EXPECT_EQ(ier, refuse ? 36 : 4701) << cu * cv;
      if (!refuse) {
        EXPECT_EQ(hosttest::allocationRequests() - before, requests) << cu * cv;
      }
      EXPECT_EQ(hosttest::liveTableCount(), 0u);
      hosttest::refuseAllocation(0);
    }
  }
}

}  // namespace
