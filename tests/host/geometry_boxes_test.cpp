// Box and position tests: xlnvol, xplvol, surega, ysiiee.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/kernel.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

// Checks how the host geometry kernel classifies lines and planes against a box and compares
// surfaces with each other. Each test walks a table of named cases, calls one routine per row and
// compares its return value and output arguments with that row. Offsets are mostly fractions or
// multiples of the tolerances read from geo::tol, so a case lands just inside or just outside a
// limit. SetUp resets the host first, so a test must build its own plane and surface objects.
class GeometryBoxes : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(GeometryBoxes, XlnvolTellsLinesThroughPastAndTouchingTheBox) {
  const rec::XyzBox box{0, 1, 0, 2, 0, 3};
  struct Case {
    const char* name;
    std::array<double, 6> line;  // direction, point
    I4 flag;
  };
  // Flag 0 means the line meets the box, touching included, and 1 means it misses. The corner line
  // keeps x + y = 3, which the box reaches only at x = 1, y = 2; raising y by 2e-6 moves the line
  // about 1.4e-6 away, enough for a miss. A zero direction is judged as a point.
  const Case cases[] = {
      {"through the centre", {1, 1, 1, 0.5, 1, 1.5}, 0},         {"along an axis, inside", {0, 0, 1, 0.5, 0.5, -10}, 0},
      {"past, parallel to an axis", {0, 0, 1, 2, 2, 0}, 1},      {"touching a corner", {1, -1, 0, 1, 2, 3}, 0},
      {"just past that corner", {1, -1, 0, 1, 2 + 2e-6, 3}, 1},  {"along an edge", {1, 0, 0, -5, 2, 3}, 0},
      {"a point outside (no direction)", {0, 0, 0, 5, 5, 5}, 1},
  };
  for (const Case& c : cases) {
    // Starts at neither valid answer, so a call that leaves the flag unset fails.
    I4 flag = -1;
    EXPECT_EQ(xlnvol(c.line.data(), &box, flag), 0) << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
  }
}

TEST_F(GeometryBoxes, XplvolTellsTheSideOfTheBox) {
  const rec::XyzBox box{0, 1, 0, 2, 0, 3};
  const double t1 = geo::tol(1);
  struct Case {
    const char* name;
    Point3 origin, u, v;
    I4 indicator;
  };
  // The sign says on which side of the normal u x v the box lies: -1 behind it, 1 ahead, 0 cut or
  // within tolerance. In the tilted case u x v points along (1, 1, 1); the corner's coordinates
  // sum to 6 and the plane's to 6.03, so the box is about 0.017 behind.
  const Case cases[] = {
      {"cutting", {0.5, 1, 1.5}, {1, 0, 0}, {0, 1, 1}, 0},
      {"within TOL(1) of a corner", {0, 0, 3 + t1 / 2}, {1, 0, 0}, {0, 1, 0}, 0},
      {"above, normal up", {0, 0, 3 + 2 * t1}, {1, 0, 0}, {0, 1, 0}, -1},
      {"above, normal down", {0, 0, 3 + 2 * t1}, {0, 1, 0}, {1, 0, 0}, 1},
      {"below, normal up", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1},
      {"a tilted plane past the corner (1, 2, 3)",
       {1 + 0.01, 2 + 0.01, 3 + 0.01},
       unit({1, -1, 0}),
       unit({1, 1, -2}),
       -1},
  };
  for (const Case& c : cases) {
    const Words plane = geomrec::planeRecord(c.origin, c.u, c.v);
    I4 indicator = 5;
    EXPECT_EQ(xplvol(plane.data(), &box, indicator), 0) << c.name;
    EXPECT_EQ(indicator, c.indicator) << c.name;
  }
}

TEST_F(GeometryBoxes, SuregaComparesPlanesAndGrids) {
  const double t2 = geo::tol(2);
  const Words plane = geomrec::planeRecord({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  // Another origin in z = 3, so a match cannot depend on equal origins.
  const Words reversed = geomrec::planeRecord({4, -1, 3}, {-1, 0, 0}, {0, 1, 0});  // same plane, normal down
  const Words shifted = geomrec::planeRecord({1, 2, 3 + 2 * t2}, {1, 0, 0}, {0, 1, 0});
  const auto sphere = shapes()[1].record.grid;
  Words flipped(sphere.size(), 0);
  // Asserted because a failed reversal would leave nothing meaningful to compare.
  ASSERT_EQ(reosrf(1, I4(sphere.size()), sphere.data(), sphere.data(), flipped.data()), 0);
  const auto moved = geomrec::sphere({10 * t2, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi).grid;
  const Words nothing(9, 0);
  struct Case {
    const char* name;
    const void* a;
    const void* b;
    I4 indicator, ier;
  };
  const Case cases[] = {
      {"a plane and itself", plane.data(), plane.data(), 0, 0},
      {"a plane and its reversed copy", plane.data(), reversed.data(), 0, 0},
      {"planes 2 TOL(2) apart", plane.data(), shifted.data(), 1, 0},
      {"a grid and itself", sphere.data(), sphere.data(), 0, 0},
      {"a grid and its copy with u reversed", sphere.data(), flipped.data(), 0, 0},
      {"a grid moved by 10 TOL(2)", sphere.data(), moved.data(), 1, 0},
      {"a plane and a grid", plane.data(), sphere.data(), 1, 0},
      {"a record of no kind", nothing.data(), plane.data(), 1, 27},
  };
  for (const Case& c : cases) {
    I4 indicator = -1, ier = -666;
    EXPECT_EQ(surega(c.a, c.b, 0, t2, indicator, ier), c.ier == 0 ? 0 : 1) << c.name;
    EXPECT_EQ(ier, c.ier) << c.name;
    // The indicator counts only on success; the refused row's value is never compared.
    if (c.ier == 0) {
      EXPECT_EQ(indicator, c.indicator) << c.name;
    }
  }
}

TEST_F(GeometryBoxes, YsiieeTellsCoincidentPlanes) {
  const double t2 = geo::tol(2), t5 = geo::tol(5);
  const I4 a = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const I4 b = hostmodel::plane({7, -3, 1 + t2 / 2}, {0, 1, 0}, {1, 0, 0});  // normal down
  const I4 c = hostmodel::plane({0, 0, 1 + 2 * t2}, {1, 0, 0}, {0, 1, 0});
  // Shares its origin with a, so only the angle of about 2 TOL(5) separates them.
  const I4 d = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 2 * t5});
  const I4 s = hostmodel::surface(shapes()[0].record);
  struct Case {
    const char* name;
    I4 x, y;
    I4 answer, result, ier;
  };
  // Here result 1 means coincident, whereas surega reports a match as 0.
  const Case cases[] = {
      {"opposite senses", a, b, 0, 1, 0},    {"2 TOL(2) apart", a, c, 0, 0, 0},
      {"turned by 2 TOL(5)", a, d, 0, 0, 0}, {"a number that does not convert", a, 0, 1, 0, 14},
      {"not a plane", s, a, 1, 0, 27},
  };
  for (const Case& k : cases) {
    // A 0 in the table stands for an unconvertible number and is replaced before hostmodel::num
    // sees it.
    const I4 dx[4] = {k.x == 0 ? 999999 : hostmodel::num(k.x), 0, 0, 0};
    const I4 dy[4] = {k.y == 0 ? 999999 : hostmodel::num(k.y), 0, 0, 0};
    I4 result = -1, ier = -1;
    EXPECT_EQ(ysiiee(dx[0], dy[0], t2, t5, result, ier), k.answer) << k.name;
    EXPECT_EQ(ier, k.ier) << k.name;
    if (k.answer == 0) {
      EXPECT_EQ(result, k.result) << k.name;
    }
  }
}

}  // namespace
