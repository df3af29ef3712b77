// Narrowing of parameter boxes: the axial cut of two cylinders (isgwx03), the hull test and
// the angular sector of a surface of revolution (isgwx02 and its helpers).

#include <cmath>
#include <numbers>

#include "fixture.h"
#include "platform/geometry.h"

namespace {

using namespace isgtest;
using Box = std::array<R4, 4>;
constexpr R8 kPi = std::numbers::pi;

// The data word where zone `zone` of the element begins (0 when absent).
I4 zoneWord(I4 pointer, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(pointer, zone, address, length) != 0) return 0;
  return blk::elementRecordBase() + address;
}

struct Surface {
  I4 pointer, grid, canonical, kind;
  I4 number() const { return num(pointer); }
};
Surface make(const geomrec::Surface& s) {
  const I4 p = hostmodel::surface(s);
  const I4 canonical = zoneWord(p, 51);
  return {p, zoneWord(p, 2), canonical,
          canonical == 0 ? 0 : rec::load<rec::CanonicalSurfaceRecord>(blk::dataWord(canonical)).kind};
}
Surface cylinder(rec::Point3 a, rec::Point3 b, R8 r, rec::Point3 reference = {}) {
  return make(geomrec::cylinder(a, b, r, 0.0, 2 * kPi, reference));
}

// The cylinder's grid cut into two cells along its axis (v), each cell's v halved.
geomrec::Surface splitAlongAxis(const geomrec::Surface& s) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(s.grid.data());
  std::vector<geomrec::Cell> cells;
  I4 w = rec::PatchSurfaceRecord::kHeadWords + 1;
  for (I4 k = 0; k < head.nu * head.nv; ++k) {
    const auto p = rec::load<rec::PatchRecord>(s.grid.data(), w);
    geomrec::Cell c{p.cu, p.cv, std::vector<R8>(std::size_t(3 * p.cu * p.cv))};
    std::memcpy(c.coef.data(), rec::word(s.grid.data(), w + rec::PatchRecord::kHeadWords), c.coef.size() * 8);
    EXPECT_EQ(c.cv, 2);
    geomrec::Cell lower = c, upper = c;
    for (I4 i = 1; i <= c.cu; ++i)
      for (I4 kk = 1; kk <= 3; ++kk) {
        lower.at(i, 2, kk) = c.at(i, 2, kk) / 2;
        upper.at(i, 1, kk) = c.at(i, 1, kk) + c.at(i, 2, kk) / 2;
        upper.at(i, 2, kk) = c.at(i, 2, kk) / 2;
      }
    cells.push_back(lower);
    cells.push_back(upper);
    w += p.length;
  }
  return {geomrec::patchGridRecord(head.nu, 2 * head.nv, cells), s.zone51};
}

class Narrowing : public Fixture {};

// Unit cylinders of length 4, axes along x and y crossing at right angles 1 apart: each
// axis is within 2 of the other over |t| <= sqrt(3) about its middle, so its axial
// parameter (v, A at 0) is cut to the fractions (2 -+ sqrt(3)) / 4.
TEST_F(Narrowing, TwoCylindersAtRightAnglesAreCutAlongTheirAxes) {
  const Surface c1 = cylinder({-2, 0, 0}, {2, 0, 0}, 1.0), c2 = cylinder({0, -2, 1}, {0, 2, 1}, 1.0);
  Box b1{1.0f, 5.0f, 1.0f, 2.0f}, b2 = b1;
  I4 ier = 0;
  EXPECT_EQ(isgwx03(c1.grid, c1.canonical, b1.data(), c2.grid, c2.canonical, b2.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  const R8 lo = 1.0 + (2.0 - std::sqrt(3.0)) / 4.0, hi = 1.0 + (2.0 + std::sqrt(3.0)) / 4.0;
  for (const Box& b : {b1, b2}) {
    EXPECT_EQ(b[0], 1.0f);
    EXPECT_EQ(b[1], 5.0f);
    EXPECT_NEAR(b[2], lo, 1e-6);
    EXPECT_NEAR(b[3], hi, 1e-6);
  }

  // isgwx02 runs the same step last: the same boxes.
  Box d1{1.0f, 5.0f, 1.0f, 2.0f}, d2 = d1;
  EXPECT_EQ(isgwx02(c1.number(), c1.grid, c1.canonical, 248, 7, 1, d1.data(), c2.number(), c2.grid, c2.canonical, 248,
                    7, 1, d2.data(), ier),
            0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(d1, b1);
  EXPECT_EQ(d2, b2);
}

// Where the step does not apply: IER -1 and the boxes untouched.
TEST_F(Narrowing, TheAxialCutRefusesWhatItCannotNarrow) {
  struct Case {
    const char* name;
    rec::Point3 a2, b2;
    R8 r2;
    bool disjoint;  // the hulls too: isgwx02 answers 142
  };
  const Case cases[] = {
      {"axes meeting", {0, -2, 0}, {0, 2, 0}, 1.0, false},
      {"parallel axes", {-2, 1, 0}, {2, 1, 0}, 1.0, false},
      {"nearly parallel", {-2, 0.002, 1}, {2, -0.002, 1}, 1.0, false},
      {"closest point at an end", {2, -2, 1}, {2, 2, 1}, 1.0, false},
      {"farther than the radii", {0, -2, 2.5}, {0, 2, 2.5}, 1.0, true},
  };
  for (const Case& c : cases) {
    const Surface c1 = cylinder({-2, 0, 0}, {2, 0, 0}, 1.0), c2 = cylinder(c.a2, c.b2, c.r2);
    const Box in{1.0f, 5.0f, 1.0f, 2.0f};
    Box b1 = in, b2 = in;
    I4 ier = 0;
    EXPECT_EQ(isgwx03(c1.grid, c1.canonical, b1.data(), c2.grid, c2.canonical, b2.data(), ier), 0) << c.name;
    EXPECT_EQ(ier, -1) << c.name;
    EXPECT_EQ(b1, in) << c.name;
    EXPECT_EQ(b2, in) << c.name;

    // isgwx02 then gives both boxes back as they came, IER 0.
    EXPECT_EQ(isgwx02(c1.number(), c1.grid, c1.canonical, 248, 7, 1, b1.data(), c2.number(), c2.grid, c2.canonical, 248,
                      7, 1, b2.data(), ier),
              c.disjoint ? 1 : 0)
        << c.name;
    EXPECT_EQ(ier, c.disjoint ? 142 : 0) << c.name;
    EXPECT_EQ(b1, in) << c.name;
    EXPECT_EQ(b2, in) << c.name;
  }
}

// On a grid of two cells along the axis the cut is the stretch's cells and fractions: the
// stretch x in [0.5 - sqrt(0.75), 0.5 + sqrt(0.75)] of the axis -2 .. 2 runs from cell 1
// to cell 2.  A box of the upper cell alone is not cut past the part of it the stretch
// covers.
TEST_F(Narrowing, TheAxialCutKeepsTheCellsOfTheStretch) {
  const Surface c1 = make(splitAlongAxis(geomrec::cylinder({-2, 0, 0}, {2, 0, 0}, 0.5)));
  const Surface c2 = cylinder({0.5, -2, 0.5}, {0.5, 2, 0.5}, 0.5);
  Box b1{1.0f, 5.0f, 2.0f, 3.0f}, b2{1.0f, 5.0f, 1.0f, 2.0f};
  I4 ier = 0;
  EXPECT_EQ(isgwx03(c1.grid, c1.canonical, b1.data(), c2.grid, c2.canonical, b2.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  const R8 h = std::sqrt(0.75);
  EXPECT_NEAR(b1[2], 1.0 + (2.5 - h) / 2.0, 1e-6);  // cell 1
  EXPECT_NEAR(b1[3], 2.0 + (0.5 + h) / 2.0, 1e-6);  // cell 2
  EXPECT_NEAR(b2[2], 1.0 + (2.0 - h) / 4.0, 1e-6);
  EXPECT_NEAR(b2[3], 1.0 + (2.0 + h) / 4.0, 1e-6);
}

// Hull test: disjoint hulls answer 142 and leave the boxes; hulls that only touch do not.
TEST_F(Narrowing, DisjointHullsCannotMeet) {
  const Surface c1 = cylinder({0, 0, 0}, {0, 0, 4}, 1.0);
  for (const auto& [offset, meets] : {std::pair{3.0, false}, std::pair{2.0, true}}) {
    // A grid without description beside the cylinder: its hull starts at x = offset - 1.
    const geomrec::Surface s = geomrec::cylinder({offset, 0, 0}, {offset, 0, 4}, 1.0);
    const Surface c2 = make({s.grid, {}});
    Box b1{1.0f, 5.0f, 1.0f, 2.0f}, b2 = b1;
    const Box in = b1;
    I4 ier = 0;
    const I4 result = isgwx02(c1.number(), c1.grid, c1.canonical, 248, 7, 1, b1.data(), c2.number(), c2.grid, 0, 5, 0,
                              1, b2.data(), ier);
    EXPECT_EQ(result, meets ? 0 : 1) << offset;
    EXPECT_EQ(ier, meets ? 0 : 142) << offset;
    EXPECT_EQ(b2, in) << offset;
  }
}

// A box flag other than 1: nothing is read and nothing changes, also for a box of zeros.
TEST_F(Narrowing, ABoxThatDoesNotApplyIsLeftAlone) {
  const Surface c1 = cylinder({0, 0, 0}, {0, 0, 4}, 1.0), c2 = cylinder({9, 0, 0}, {9, 0, 4}, 1.0);
  for (const I4 flag : {0, 2}) {
    Box b1{1.0f, 5.0f, 1.0f, 2.0f}, b2{0, 0, 0, 0};
    const Box in1 = b1, in2 = b2;
    I4 ier = 5;
    EXPECT_EQ(isgwx02(c1.number(), c1.grid, c1.canonical, 248, 7, 1, b1.data(), c2.number(), c2.grid, c2.canonical, 248,
                      7, flag, b2.data(), ier),
              0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(b1, in1);
    EXPECT_EQ(b2, in2);
  }
}

// Cells and hull of a box: a bound on a cell border is the end of the cell before, one
// past the grid the grid's end, a box spanning every u cell takes the surface's box.
TEST_F(Narrowing, CellsAndHullOfABox) {
  const Surface c = cylinder({0, 0, 0}, {0, 0, 4}, 1.0, {1, 0, 0});
  struct Case {
    Box box;
    I4 uCellMin, uCellMax;
    R8 uMin, uMax;
    rec::Point3 low, high;  // the hull within 0.01
  };
  const Case cases[] = {
      {{1.0f, 2.0f, 1.0f, 2.0f}, 1, 1, 0.0, 1.0, {0, 0, 0}, {1, 1, 4}},
      {{1.5f, 3.0f, 1.0f, 2.0f}, 1, 2, 0.5, 1.0, {-1, 0, 0}, {1, 1, 4}},
      {{3.0f, 9.5f, 1.0f, 2.0f}, 3, 4, 0.0, 1.0, {-1, -1, 0}, {1, 0, 4}},
      {{1.0f, 5.0f, 1.0f, 1.5f}, 1, 4, 0.0, 1.0, {-1, -1, 0}, {1, 1, 4}},
  };
  for (const Case& k : cases) {
    I4 ucmin = 0, ucmax = 0, vcmin = 0, vcmax = 0, ier = 0;
    R8 umin = 0, umax = 0, vmin = 0, vmax = 0, low[3], high[3];
    EXPECT_EQ(isgwx10(c.grid, k.box.data(), ucmin, umin, ucmax, umax, vcmin, vmin, vcmax, vmax, low, high, ier), 0);
    EXPECT_EQ(ucmin, k.uCellMin);
    EXPECT_EQ(ucmax, k.uCellMax);
    EXPECT_DOUBLE_EQ(umin, k.uMin);
    EXPECT_DOUBLE_EQ(umax, k.uMax);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(low[i], k.low[std::size_t(i)], 0.01) << k.box[0] << " " << i;
      EXPECT_NEAR(high[i], k.high[std::size_t(i)], 0.01) << k.box[0] << " " << i;
    }
  }
}

// A cylinder (axis z, radius 3, angle from x, four columns of a quarter turn) and a sphere
// (a grid without description) whose hull, about [-0.5, 0.5] x [2.5, 3.5], lies in the
// sector atan2(2.5, 0.5) .. atan2(2.5, -0.5): the cylinder's angular range is cut to it,
// in columns 1 and 2; the sphere's box is left.
TEST_F(Narrowing, ACylinderBesideASphereIsCutToTheSphereSector) {
  const Surface c = cylinder({0, 0, 0}, {0, 0, 4}, 3.0, {1, 0, 0});
  const Surface s = make({geomrec::sphere({0, 3, 2}, {0, 0, 1}, {1, 0, 0}, 0.5, 0.0, kPi, 0.0, 2 * kPi).grid, {}});
  Box b1{1.0f, 5.0f, 1.0f, 2.0f}, b2{1.0f, 3.0f, 1.0f, 5.0f};
  const Box in2 = b2;
  I4 ier = 0;
  EXPECT_EQ(
      isgwx02(c.number(), c.grid, c.canonical, 248, 7, 1, b1.data(), s.number(), s.grid, 0, 5, 0, 1, b2.data(), ier),
      0);
  EXPECT_EQ(ier, 0);
  // The sphere's hull is its cells' boxes, a little wider than the sphere.
  I4 ucmin = 0, ucmax = 0, vcmin = 0, vcmax = 0;
  R8 umin = 0, umax = 0, vmin = 0, vmax = 0, low[3], high[3];
  isgwx10(s.grid, in2.data(), ucmin, umin, ucmax, umax, vcmin, vmin, vcmax, vmax, low, high, ier);
  const R8 lo = std::atan2(low[1], high[0]), hi = std::atan2(low[1], low[0]);
  EXPECT_NEAR(b1[0], 1.0 + lo / (kPi / 2), 1e-5);
  EXPECT_NEAR(b1[1], 2.0 + (hi - kPi / 2) / (kPi / 2), 1e-5);
  EXPECT_EQ(b1[2], 1.0f);
  EXPECT_EQ(b1[3], 2.0f);
  EXPECT_EQ(b2, in2);
}

// The frame of a cylinder: selector 1 (u turns), X along the reference, Y = axis x X; an
// axis that meets the other hull gives no frame; a range wider than 2 pi is traced.
TEST_F(Narrowing, FramesOfSurfacesOfRevolution) {
  const Surface c = cylinder({0, 0, 0}, {0, 0, 4}, 1.0, {1, 0, 0});
  const R8 low[3] = {2, 2, 0}, high[3] = {3, 3, 1};
  R8 span = 0, origin[3], inverse[9];
  I4 selector = 0, ier = 0;
  EXPECT_EQ(isgwx20(c.number(), c.grid, c.canonical, 248, 7, low, high, span, origin, inverse, selector, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(selector, 1);
  EXPECT_NEAR(span, 2 * kPi, 1e-12);
  const R8 identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(inverse[i], identity[i], 1e-12);
  I4 code = -1;
  EXPECT_EQ(isgwx01(c.grid, c.canonical, code, ier), 0);
  EXPECT_EQ(code, 0);

  const R8 crossing[3] = {-1, -1, 1}, crossingHigh[3] = {1, 1, 2};
  EXPECT_EQ(
      isgwx20(c.number(), c.grid, c.canonical, 248, 7, crossing, crossingHigh, span, origin, inverse, selector, ier),
      0);
  EXPECT_EQ(ier, 1);

  // The range word widened past 2 pi.
  rec::setF64w(blk::dataWord(c.canonical), 14, 2 * kPi + 1e-6);
  EXPECT_EQ(isgwx20(c.number(), c.grid, c.canonical, 248, 7, low, high, span, origin, inverse, selector, ier), 1);
  EXPECT_EQ(ier, 1);
  expectLastTrace(103, "isgwx20;");

  // A kind the orientation code does not know.
  rec::setI16(blk::dataWord(c.canonical), 0, 8);
  EXPECT_EQ(isgwx01(c.grid, c.canonical, code, ier), 1);
  EXPECT_EQ(ier, 27);
  expectLastTrace(2701, "ISGWX01;");
}

}  // namespace
