// Evaluation of elements by designation: ypreva.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

// Checks one evaluator, ypreva, against values known in closed form for surfaces, planes, lines,
// conics, general curves and edges. Each test builds its elements with hostmodel, turns an element
// into a number, and passes that number with cells or an arc, parameters and a selector; results
// are read back from a flat array of doubles. The selector decides which vectors are written and
// so the stride per point. Refusals return 1 and put a code in ier.
class GeometryQueries : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(GeometryQueries, SurfacesAtCellsAndParameters) {
  const Shape s = shapes()[2];
  const I4 torus = hostmodel::num(hostmodel::surface(s.record));
  const I4 cells[4] = {1, 2, 4, 3};
  // Cells and parameters are (u, v) pairs per point, and the global parameter is cell - 1 + local:
  // the second point, cell (4, 3) at (1.0, 0.0), is U = 3 + 1 = 4, V = 2 + 0 = 2.
  const double params[4] = {0.25, 0.5, 1.0, 0.0};
  const double U[2] = {0.25, 4.0}, V[2] = {1.5, 2.0};
  std::vector<double> out(18, 0.0);
  // A value no call should leave behind, so the check for 0 proves that success writes ier.
  I4 ier = -666;
  // 3: point, Su, Sv per point; 4: the second derivatives.
  ASSERT_EQ(ypreva(torus, cells, 2, params, 3, out.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_LT(dist(at(&out[9 * k]), s.exact(U[k], V[k])), 1e-9);
    EXPECT_LT(dist(at(&out[9 * k + 3]), s.exactDerivative(U[k], V[k], 1, 0)), 1e-5);
    EXPECT_LT(dist(at(&out[9 * k + 6]), s.exactDerivative(U[k], V[k], 0, 1)), 1e-5);
  }
  ASSERT_EQ(ypreva(torus, cells, 2, params, 4, out.data(), ier), 0);
  // Selector 4 also writes three vectors per point, so the second point's Suu, Suv and Svv start
  // at 9, 12 and 15.
  EXPECT_LT(dist(at(&out[9]), s.exactDerivative(4.0, 2.0, 2, 0)), 1e-4);
  EXPECT_LT(dist(at(&out[12]), s.exactDerivative(4.0, 2.0, 1, 1)), 1e-4);
  EXPECT_LT(dist(at(&out[15]), s.exactDerivative(4.0, 2.0, 0, 2)), 1e-4);
  // A designation of four words reads its first word only; 2 gives (Su, Sv).
  const I4 designation[4] = {torus, 77, 88, 99};
  ASSERT_EQ(ypreva(designation[0], cells, 1, params, 2, out.data(), ier), 0);
  EXPECT_LT(dist(at(&out[0]), s.exactDerivative(U[0], V[0], 1, 0)), 1e-5);
  // Planes take plane parameters and ignore the cells.
  const I4 plane = hostmodel::num(hostmodel::plane({1, 1, 1}, {0, 1, 0}, {0, 0, 1}));
  const I4 junkCells[2] = {-4, 99};
  const double ab[2] = {2.0, -3.0};
  ASSERT_EQ(ypreva(plane, junkCells, 1, ab, 3, out.data(), ier), 0);
  // Origin (1, 1, 1) + 2 (0, 1, 0) - 3 (0, 0, 1) = (1, 3, -2).
  EXPECT_LT(dist(at(&out[0]), {1, 3, -2}), 1e-15);
  EXPECT_LT(dist(at(&out[3]), {0, 1, 0}), 1e-15);
  EXPECT_LT(dist(at(&out[6]), {0, 0, 1}), 1e-15);
}

TEST_F(GeometryQueries, CurvesAtOneArcAndSeveralParameters) {
  const auto line = hostmodel::line({1, 0, 0}, {1, 0, 4});
  const auto plane = hostmodel::plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 1, 0, 2, 0, 0, 2 * kPi), plane);
  const auto curve = hostmodel::curve(spaceCurve({segment({0, 0, 0}, {1, 1, 0}), segment({1, 1, 0}, {1, 1, 5})}),
                                      geomrec::edgeLimits(1, 2, 0.0, 1.0));
  const double t[2] = {0.5, kPi / 2};
  std::vector<double> out(12, 0.0);
  I4 ier = -666, arc = 1;
  // The line through its owner (type 2) and directly (246): point and derivative.
  for (I4 e : {line.element, line.geometry}) {
    ASSERT_EQ(ypreva(hostmodel::num(e), &arc, 1, t, 3, out.data(), ier), 0);
    // The line's parameter is a length, not a fraction of the segment: 0.5 gives z = 0.5, where
    // half of the segment would give z = 2.
    EXPECT_LT(dist(at(&out[0]), {1, 0, 0.5}), 1e-15);
    EXPECT_LT(dist(at(&out[3]), {0, 0, 1}), 1e-15);
  }
  // The circle at t = pi/2: (1, 2, 2) moving along -x with speed 2.
  ASSERT_EQ(ypreva(hostmodel::num(circle.element), &arc, 2, t, 3, out.data(), ier), 0);
  // Two vectors per point with selector 3, so the second parameter's results start at 6.
  EXPECT_LT(dist(at(&out[6]), {1, 2, 2}), 1e-14);
  EXPECT_LT(dist(at(&out[9]), {-2, 0, 0}), 1e-14);
  // A general curve, arc 2, first derivatives only.
  arc = 2;
  ASSERT_EQ(ypreva(hostmodel::num(curve.element), &arc, 1, t, 2, out.data(), ier), 0);
  // With selector 2 the derivative takes the first slot, as no point is written.
  EXPECT_LT(dist(at(&out[0]), {0, 0, 5}), 1e-15);
  arc = 3;  // arc 3 of a two-arc curve is arc 1
  ASSERT_EQ(ypreva(hostmodel::num(curve.geometry), &arc, 1, t, 1, out.data(), ier), 0);
  EXPECT_LT(dist(at(&out[0]), {0.5, 0.5, 0}), 1e-15);
  // The wrap seen for arc 3 does not extend to every number: arc 5 of the same two-arc curve is
  // refused.
  arc = 5;
  EXPECT_EQ(ypreva(hostmodel::num(curve.geometry), &arc, 1, t, 1, out.data(), ier), 1);
  EXPECT_EQ(ier, 161);
}

TEST_F(GeometryQueries, EdgesAnswerTheirParameterPointWithSelector35) {
  const I4 surface = hostmodel::surface(shapes()[0].record);
  const I4 edge = hostmodel::edge(surface, geomrec::uvCurve({{2, 1, {0.5, 0.0}, {0.0, 1.0}}, {3, 1, {0.0, 1.0}, {1.0, -0.5}}}),
                                  geomrec::edgeLimits(1, 2, 0.0, 1.0));
  const I4 arc = 2;
  const double t[1] = {0.5};
  double out[6] = {};
  I4 ier = -666;
  ASSERT_EQ(ypreva(hostmodel::num(edge), &arc, 1, t, 35, out, ier), 0);
  // Arc 2 lies in cell (3, 1) with coefficients from the constant up: u = 0 + 0.5 = 0.5, v = 1 -
  // 0.5 * 0.5 = 0.75, then the derivatives 1 and -0.5, then the cell as doubles. These values are
  // exact in binary, hence the comparison without a tolerance.
  const double want[6] = {0.5, 0.75, 1.0, -0.5, 3.0, 1.0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], want[k]) << k;
  // A selector that works for curves is refused for an edge.
  EXPECT_EQ(ypreva(hostmodel::num(edge), &arc, 1, t, 1, out, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryQueries, FailuresAnswerTheirCodes) {
  const I4 sphere = hostmodel::num(hostmodel::surface(shapes()[1].record));
  const I4 point = hostmodel::num(hostmodel::point({0, 0, 0}));
  const I4 cells[2] = {1, 1}, outside[2] = {1, 5};
  const double params[2] = {0.5, 0.5};
  double out[9];
  struct Case {
    const char* name;
    I4 element;
    const I4* cells;
    I4 selector, ier;
  };
  const Case cases[] = {
      {"number that does not convert", 555555, cells, 1, 14},
      {"selector not served", sphere, cells, 5, 27},
      {"cell outside the grid", sphere, outside, 1, 161},
      {"not a curve or support", point, cells, 1, 27},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a code left by the previous one cannot satisfy the check.
    I4 ier = 0;
    EXPECT_EQ(ypreva(c.element, c.cells, 1, params, c.selector, out, ier), 1) << c.name;
    EXPECT_EQ(ier, c.ier) << c.name;
  }
}

}  // namespace
