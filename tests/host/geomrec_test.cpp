// Geometric records of the host: layouts, record makers, the analytic surfaces as patch
// grids, the evaluator, and the routines loncrb, mnpext, itoclo, ifermt.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "host/cdb_internal.h"
#include "host/geometry/eval.h"
#include "host/geometry/owner.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geomrec::Words;
using rec::Point3;
constexpr double kPi = std::numbers::pi;

// The reset runs before each test, so elements that one test creates, such as the two in the
// support type test, are not left for the next. Most tests work on records held in local word
// vectors and create no element.
class Geom : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// ---- raw readers, written from the byte layouts alone (no record helpers) ----
std::int16_t raw16(const void* r, std::size_t byte) {
  // The copy through memcpy lets the readers take a value at any byte offset, with no demand on
  // alignment. Offsets are counted in bytes from 0, while the remarks in the tests count words
  // from 1, so word n starts at byte 8(n - 1).
  std::int16_t v;
  std::memcpy(&v, static_cast<const char*>(r) + byte, 2);
  return v;
}
float raw32f(const void* r, std::size_t byte) {
  float v;
  std::memcpy(&v, static_cast<const char*>(r) + byte, 4);
  return v;
}
double raw64(const void* r, std::size_t byte) {
  double v;
  std::memcpy(&v, static_cast<const char*>(r) + byte, 8);
  return v;
}

// Point of cell (i, j) at local (u, v), from the PatchSurfaceRecord's bytes: patches from
// byte 32, column by column, each L words long (i16 at its byte 0), cu and cv at bytes 2
// and 4, coefficients from byte 40, all x then all y then all z, u fastest.
Point3 rawSurfacePoint(const Words& w, int i, int j, double u, double v) {
  const auto* r = reinterpret_cast<const char*>(w.data());
  // Only the row count is needed to find a cell, because cells are stored with j running fastest.
  // The column count at byte 0 is not checked here, so i and j must lie inside the grid.
  const int nv = raw16(r, 2);
  std::size_t byte = 32;
  // Cell lengths may differ, so the walk adds up the stored length of each earlier cell. With nv =
  // 4, cell (2, 3) comes after 1 * 4 + 2 = 6 others.
  for (int k = 0; k < (i - 1) * nv + (j - 1); ++k) byte += 8 * std::size_t(raw16(r + byte, 0));
  const char* p = r + byte;
  const int cu = raw16(p, 2), cv = raw16(p, 4);
  Point3 out{};
  for (int k = 0; k < 3; ++k) {
    // The powers start at 1 and are multiplied up, so at u = 0 or v = 0 the constant term still
    // counts. With cu = 10 and cv = 2, the y coefficient of u^3 v has index 1 * 20 + 1 * 10 + 3 =
    // 33 and lies at byte 40 + 264 = 304 of the cell.
    double s = 0, vp = 1;
    for (int jj = 0; jj < cv; ++jj, vp *= v) {
      double up = 1;
      for (int ii = 0; ii < cu; ++ii, up *= u)
        s += raw64(p, 40 + 8 * std::size_t(k * cu * cv + jj * cu + ii)) * up * vp;
    }
    out[std::size_t(k)] = s;
  }
  return out;
}

Point3 sub(Point3 a, Point3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(Point3 a, Point3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double len(Point3 a) { return std::sqrt(dot(a, a)); }
// Gives a + s b. With a zero vector for a it is a plain scaling, which is how the distance
// functions below form the part of a vector along the axis.
Point3 lin(Point3 a, double s, Point3 b) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }
Point3 cross(Point3 a, Point3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// The length is not tested, so the argument must not be the zero vector: the division would give
// NaN components.
Point3 unit(Point3 a) {
  const double l = len(a);
  return {a[0] / l, a[1] / l, a[2] / l};
}

// ---- layouts ----

TEST_F(Geom, FixedRecordsLandAtTheirBytes) {
  // U and V are passed with lengths 2 and 5 and are expected back with length 1. The record is
  // stored by coordinate, the x values of origin, U and V first, then the y values, then the z
  // values, so the origin is found at bytes 0, 24 and 48.
  const Words plane = geomrec::planeRecord({1, 2, 3}, {0, 2, 0}, {0, 0, 5});
  ASSERT_EQ(plane.size(), 9u);
  // words 1, 4, 7 origin; 2, 5, 8 U; 3, 6, 9 V
  EXPECT_EQ(raw64(plane.data(), 0), 1.0);
  EXPECT_EQ(raw64(plane.data(), 24), 2.0);
  EXPECT_EQ(raw64(plane.data(), 48), 3.0);
  EXPECT_EQ(raw64(plane.data(), 32), 1.0);  // Uy
  EXPECT_EQ(raw64(plane.data(), 64), 1.0);  // Vz

  // The two arc numbers share the first word as 16-bit integers with two zero fillers. The
  // parameters follow as full doubles, the first belonging to arc 2 and the second to arc 7.
  const Words limits = geomrec::edgeLimits(2, 7, 0.25, 0.75);
  ASSERT_EQ(limits.size(), 3u);
  EXPECT_EQ(raw16(limits.data(), 0), 2);
  EXPECT_EQ(raw16(limits.data(), 2), 7);
  EXPECT_EQ(raw16(limits.data(), 4), 0);
  EXPECT_EQ(raw16(limits.data(), 6), 0);
  EXPECT_EQ(raw64(limits.data(), 8), 0.25);
  EXPECT_EQ(raw64(limits.data(), 16), 0.75);

  // The points are 3 apart, yet the stored direction has z = 1: it is made unit, so the parameters
  // of a line are lengths measured from the first point. The direction comes before the origin in
  // this record.
  const Words line = geomrec::lineRecord({1, 1, 1}, {1, 1, 4});
  const Words lp = geomrec::lineLimits(-2, 3);
  EXPECT_EQ(raw64(line.data(), 16), 1.0);  // direction z
  EXPECT_EQ(raw64(line.data(), 24), 1.0);  // origin x
  EXPECT_EQ(raw64(lp.data(), 0), -2.0);
  EXPECT_EQ(raw64(lp.data(), 8), 3.0);
  EXPECT_EQ(raw64(lp.data(), 16), 0.0);

  const Words conic = geomrec::canonicalRecord(0.5, 1, 2, 3, 0.1, -1, 1);
  ASSERT_EQ(conic.size(), 7u);
  const double expected[] = {0.5, 1, 2, 3, 0.1, -1, 1};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(raw64(conic.data(), 8 * std::size_t(k)), expected[k]);

  const Words point = geomrec::pointRecord({4, 5, 6});
  ASSERT_EQ(point.size(), 4u);
  EXPECT_EQ(raw64(point.data(), 16), 6.0);
  EXPECT_EQ(raw64(point.data(), 24), 0.0);
}

TEST_F(Geom, UvSegmentIsTheSevenWordShortRecord) {
  const Words w = geomrec::uvSegment(1.5, -2, 4.5, 2, 3, 2);
  ASSERT_EQ(w.size(), 7u);
  // head (1, 11, 0, 0); arc header (6, 2, 2, 0); cells (3, 2); u = 1.5 + 3t, v = -2 + 4t
  const std::int16_t head[] = {1, 11, 0, 0, 6, 2, 2, 0, 3, 2, 0, 0};
  // Twelve 16-bit values fill the first three words, so the coefficients start at byte 24. The arc
  // length 6 leaves out the head word, which is why the whole record has 1 + 6 = 7 words.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(raw16(w.data(), 2 * std::size_t(k)), head[k]) << k;
  EXPECT_EQ(raw64(w.data(), 24), 1.5);
  EXPECT_EQ(raw64(w.data(), 32), 3.0);
  EXPECT_EQ(raw64(w.data(), 40), -2.0);
  EXPECT_EQ(raw64(w.data(), 48), 4.0);
}

TEST_F(Geom, TopologicalZoneViewsReadWhatTheyWrite) {
  // Boundary record of 5 domains and 9 faces: counts, then sense bytes from word 2.
  std::uint64_t z[4] = {};
  // The domain count and five face counts take 6 * 2 = 12 bytes, rounded up to two words. Nine
  // sense bytes need two words more.
  ASSERT_EQ(rec::BoundaryRecord::words(5, 9), 2 + 2);
  rec::BoundaryRecord::setDomains(z, 5);
  // The counts 1, 1, 1, 1 and 5 add up to the nine faces whose senses are set next. The count of
  // domain d sits at byte 2d, after the domain count at byte 0.
  for (int d = 1; d <= 5; ++d) rec::BoundaryRecord::setFaces(z, d, d == 5 ? 5 : 1);
  // Faces 3, 6 and 9 get sense -1, the others +1. The stored byte is not the sense itself: +1 is
  // written as 0xFF and -1 as 0x00. Read back as a signed code, a face of sense +1 therefore gives
  // -1 and a face of sense -1 gives 0.
  for (int f = 1; f <= 9; ++f) rec::BoundaryRecord::setSense(z, f, f % 3 == 0 ? -1 : 1);
  EXPECT_EQ(raw16(z, 10), 5);  // domain 5's count
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(z)[16], 0xFF);  // face 1: word 3 byte 0
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(z)[18], 0x00);  // face 3
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(z)[23], 0xFF);  // face 8
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(z)[24], 0x00);  // face 9: word 4 byte 0
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(z)[25], 0x00);  // zero fill
  EXPECT_EQ(rec::BoundaryRecord::senseCode(z, 6), 0);
  EXPECT_EQ(rec::BoundaryRecord::senseCode(z, 7), -1);

  std::uint64_t skin[3] = {};
  // Three 4-byte values after a leading word make 20 bytes, rounded up to three words. Value 3
  // then starts at byte 8 + 2 * 4 = 16.
  ASSERT_EQ(rec::SkinOrientation::words(3), 3);
  rec::SkinOrientation::setValue(skin, 3, -1.0f);
  EXPECT_EQ(raw32f(skin, 16), -1.0f);

  std::uint64_t loops[2] = {};
  // The loop count and four edge counts, two bytes apiece, make 10 bytes and so two words. The
  // count of loop 4 is at byte 2 * 4 = 8.
  ASSERT_EQ(rec::FaceLoopTable::words(4), 2);
  rec::FaceLoopTable::setLoops(loops, 4);
  rec::FaceLoopTable::setEdges(loops, 4, 9);
  EXPECT_EQ(raw16(loops, 8), 9);
  EXPECT_EQ(rec::FaceLoopTable::edges(loops, 4), 9);
}

TEST_F(Geom, PlaneRecordIsOrthonormalisedAndMakersRefuseDegenerateInput) {
  // V is deliberately not perpendicular to U. The maker has to straighten it and still keep the
  // side it lies on, which the check of the cross product's z against +1 verifies.
  const Words w = geomrec::planeRecord({0, 0, 0}, {3, 0, 0}, {1, 2, 0});
  const auto p = rec::load<rec::PlaneRecord>(w.data());
  EXPECT_DOUBLE_EQ(len(p.u()), 1.0);
  EXPECT_DOUBLE_EQ(len(p.v()), 1.0);
  EXPECT_NEAR(dot(p.u(), p.v()), 0.0, 1e-15);
  EXPECT_NEAR(cross(p.u(), p.v())[2], 1.0, 1e-15);
  // Parallel vectors span no plane. The cases after it are refused for like reasons: coincident
  // points give no direction, column 5 is outside the four columns of a full cylinder, u and v
  // have different numbers of coefficients, the axis has no length, and a 1 by 2 grid gets a
  // single cell.
  EXPECT_THROW(geomrec::planeRecord({0, 0, 0}, {1, 1, 0}, {2, 2, 0}), std::invalid_argument);
  EXPECT_THROW(geomrec::lineRecord({1, 2, 3}, {1, 2, 3}), std::invalid_argument);
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  EXPECT_THROW(geomrec::uvCurve({{5, 1, {0, 1}, {0, 0}}}, cyl.grid.data(), geo::kLimitedSurface),
               std::invalid_argument);
  EXPECT_THROW(geomrec::uvCurve({{1, 1, {0, 1}, {0}}}), std::invalid_argument);
  EXPECT_THROW(geomrec::cylinder({0, 0, 0}, {0, 0, 0}, 1.0), std::invalid_argument);
  EXPECT_THROW(geomrec::patchGridRecord(1, 2, {geomrec::Cell{}}), std::invalid_argument);
}

// ---- surfaces ----

struct ShapeCase {
  std::string name;
  std::function<geomrec::Surface()> make;
  // parameter (cell i, j, local u, v) -> exact point; and the distance to the true shape
  std::function<Point3(int, int, double, double)> exact;
  // This measure ignores the parametrisation, so it can tell a point that has left the shape from
  // one that has merely slid along it. Only the comparison with the exact point sees the second.
  std::function<double(Point3)> distance;
  // The largest distance allowed from the true shape, in model units. The cases set it in
  // proportion to their size, for example 1e-10 * 6.5 for the torus.
  double bound;
  int nu, nv;
};

// The shapes share an axis along (2, 3, 4), oblique to the coordinate axes, so that a mix-up of
// coordinates cannot cancel out. The exact points are computed in the frame e1, e2, axis, and the
// makers get the same reference (0, 0, 1); the angles agree only if both start from the same
// direction.
std::vector<ShapeCase> shapes() {
  const Point3 A{1, -2, 0.5}, B{3, 1, 4.5};
  const Point3 axis = unit(sub(B, A));
  const Point3 e1 = geomrec::normalTo(axis, {0, 0, 1});
  const Point3 e2 = cross(axis, e1);
  auto around = [](Point3 c, Point3 f1, Point3 f2, double r, double th) {
    return lin(lin(c, r * std::cos(th), f1), r * std::sin(th), f2);
  };
  // The functions stored here are called after this function has returned. They therefore capture
  // by value; a capture by reference would leave them with dead locals.
  std::vector<ShapeCase> v;
  {
    const double r = 2.5, t0 = 0.3, t1 = 0.3 + 2 * kPi;
    v.push_back({"cylinder", [=] { return geomrec::cylinder(A, B, r, t0, t1, {0, 0, 1}); },
                 [=](int i, int, double u, double w) {
                   // Turns a column number and a local parameter into the angle over the whole
                   // range. For i = 3 and u = 0.5 this is t0 plus 2.5 / 4 of the full turn.
                   const double th = t0 + (t1 - t0) * (i - 1 + u) / 4;
                   return around(lin(A, w, sub(B, A)), e1, e2, r, th);
                 },
                 [=](Point3 p) {
                   const Point3 d = sub(p, A);
                   // Taking away the part of d along the axis leaves the radial vector, whose
                   // length should equal r.
                   return std::fabs(len(sub(d, lin({0, 0, 0}, dot(d, axis), axis))) - r);
                 },
                 5e-11 * r, 4, 1});
  }
  {
    const double rA = 1.0, rB = 3.0, t0 = -1.0, t1 = 2.0;  // 3 radians: two columns
    const double h = len(sub(B, A));
    v.push_back({"cone", [=] { return geomrec::cone(A, B, rA, rB, t0, t1, {0, 0, 1}); },
                 [=](int i, int, double u, double w) {
                   const double th = t0 + (t1 - t0) * (i - 1 + u) / 2;
                   return around(lin(A, w, sub(B, A)), e1, e2, rA + w * (rB - rA), th);
                 },
                 [=](Point3 p) {
                   const Point3 d = sub(p, A);
                   const double s = dot(d, axis);
                   const double rho = len(sub(d, lin({0, 0, 0}, s, axis)));
                   // distance to the cone's generator line in the meridian half-plane
                   const double slope = (rB - rA) / h;
                   // The radial gap is measured at right angles to the axis, not to the slanted
                   // generator line. Dividing by sqrt(1 + slope^2) turns it into the perpendicular
                   // distance; here the slope is 2 / sqrt(29), about 0.37, and the divisor about
                   // 1.07.
                   return std::fabs(rho - (rA + slope * s)) / std::sqrt(1 + slope * slope);
                 },
                 5e-11 * rB, 2, 1});
  }
  {
    const Point3 C{-1, 2, 3};
    const double r = 4.0;
    // The polar range is passed before the azimuth range. The polar angle runs along u over two
    // columns and the azimuth along v over four rows, a quarter turn per cell both ways.
    v.push_back({"sphere", [=] { return geomrec::sphere(C, axis, {0, 0, 1}, r, -kPi / 2, kPi / 2, 0, 2 * kPi); },
                 [=](int i, int j, double u, double w) {
                   const double phi = -kPi / 2 + kPi * (i - 1 + u) / 2;
                   const double th = 2 * kPi * (j - 1 + w) / 4;
                   return lin(around(C, e1, e2, r * std::cos(phi), th), r * std::sin(phi), axis);
                 },
                 [=](Point3 p) { return std::fabs(len(sub(p, C)) - r); }, 1e-10 * r, 2, 4});
  }
  {
    const Point3 C{0.5, 0.5, -1};
    const double R = 5.0, r = 1.5;
    v.push_back({"torus", [=] { return geomrec::torus(C, axis, {0, 0, 1}, R, r, 0, 2 * kPi, 0, 2 * kPi); },
                 [=](int i, int j, double u, double w) {
                   const double th = 2 * kPi * (i - 1 + u) / 4, ps = 2 * kPi * (j - 1 + w) / 4;
                   return lin(around(C, e1, e2, R + r * std::cos(ps), th), r * std::sin(ps), axis);
                 },
                 [=](Point3 p) {
                   const Point3 d = sub(p, C);
                   const double s = dot(d, axis);
                   const double rho = len(sub(d, lin({0, 0, 0}, s, axis)));
                   // In the half-plane through the axis the tube is a circle about (R, 0), so the
                   // distance from that centre less r is the distance from the surface.
                   return std::fabs(std::hypot(rho - R, s) - r);
                 },
                 1e-10 * (R + r), 4, 4});
  }
  return v;
}

TEST_F(Geom, PatchSurfacesLieOnTheirShapeWithinTheBound) {
  for (const auto& s : shapes()) {
    SCOPED_TRACE(s.name);
    const geomrec::Surface surf = s.make();
    // The grid size is asserted before any sampling, because the raw reader steps through the
    // cells without checking bounds.
    ASSERT_EQ(raw16(surf.grid.data(), 0), s.nu);
    ASSERT_EQ(raw16(surf.grid.data(), 2), s.nv);
    EXPECT_EQ(raw16(surf.grid.data(), 4), 3);
    double worstShape = 0, worstParam = 0;
    for (int i = 1; i <= s.nu; ++i)
      for (int j = 1; j <= s.nv; ++j)
        for (int a = 0; a <= 40; ++a)
          for (int b = 0; b <= 40; ++b) {
            const double u = a / 40.0, w = b / 40.0;
            const Point3 p = rawSurfacePoint(surf.grid, i, j, u, w);
            worstShape = std::max(worstShape, s.distance(p));
            // The sample steps include both ends of the local range, so cell borders are tested
            // from both neighbours. This second figure also catches points that lie on the shape
            // at a wrong parameter.
            worstParam = std::max(worstParam, len(sub(p, s.exact(i, j, u, w))));
          }
    EXPECT_LE(worstShape, s.bound);
    // the parametrisation is the one zone 51 describes, to the same accuracy
    EXPECT_LE(worstParam, 2 * s.bound);
    char text[64];
    std::snprintf(text, sizeof text, "%.3g (bound %.3g), parametric %.3g", worstShape, s.bound, worstParam);
    RecordProperty(s.name + "_error", text);
  }
}

TEST_F(Geom, CellBoxesContainTheirCellsAndTheSurfaceBoxTheCells) {
  for (const auto& s : shapes()) {
    SCOPED_TRACE(s.name);
    const geomrec::Surface surf = s.make();
    const auto* r = reinterpret_cast<const char*>(surf.grid.data());
    // The box holds floats in the order xmin, xmax, ymin, ymax, zmin, zmax from byte 8. The x and
    // z sides are the ones compared with the cells below.
    const float sx0 = raw32f(r, 8), sx1 = raw32f(r, 12), sz0 = raw32f(r, 24), sz1 = raw32f(r, 28);
    std::size_t byte = 32;
    for (int i = 1; i <= s.nu; ++i)
      for (int j = 1; j <= s.nv; ++j) {
        const char* p = r + byte;
        float box[6];
        for (int k = 0; k < 6; ++k) box[k] = raw32f(p, 16 + 4 * std::size_t(k));
        EXPECT_LE(sx0, box[0]);
        EXPECT_GE(sx1, box[1]);
        EXPECT_LE(sz0, box[4]);
        EXPECT_GE(sz1, box[5]);
        // Starts far above any real clearance and sinks to the smallest gap between a sample and a
        // side of its box, over three coordinates and both sides.
        double margin = 1e30;
        for (int a = 0; a <= 20; ++a)
          for (int b = 0; b <= 20; ++b) {
            const Point3 q = rawSurfacePoint(surf.grid, i, j, a / 20.0, b / 20.0);
            for (int k = 0; k < 3; ++k) {
              EXPECT_GE(q[std::size_t(k)], box[2 * k]);
              EXPECT_LE(q[std::size_t(k)], box[2 * k + 1]);
              margin = std::min({margin, q[std::size_t(k)] - box[2 * k], box[2 * k + 1] - q[std::size_t(k)]});
            }
          }
        // at least TOL(1)/100 of widening on every side, and not a loose box
        EXPECT_GE(margin, 1e-5 * 0.999);
        for (int k = 0; k < 3; ++k) EXPECT_LT(box[2 * k + 1] - box[2 * k], 2.5 * 6.0);
        // Moves on by the stored length, which works only while j is the inner loop, the order in
        // which the cells are stored.
        byte += 8 * std::size_t(raw16(p, 0));
      }
  }
}

TEST_F(Geom, SamplingCountsFollowTheTurningOfTheCell) {
  // A quarter turn per column: su = 8 + cu = 18; straight along the axis: sv = cv = 2.
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  const char* p = reinterpret_cast<const char*>(cyl.grid.data()) + 32;
  // Three coordinates with 10 by 2 coefficients make 60 words, and the cell's own header and box
  // take 5 more.
  EXPECT_EQ(raw16(p, 0), 3 * 10 * 2 + 5);
  EXPECT_EQ(raw16(p, 6), 18);
  EXPECT_EQ(raw16(p, 8), 2);
  // A flat bilinear cell: 2 and 2.
  geomrec::Cell flat{2, 2, std::vector<double>(12, 0.0)};
  // The indices count from 1: the power of u plus one, the power of v plus one, then the
  // coordinate. So (2, 1, 1) is the coefficient of u in x.
  flat.at(2, 1, 1) = 1;  // x = u
  flat.at(1, 2, 2) = 1;  // y = v
  const Words g = geomrec::patchGridRecord(1, 1, {flat});
  EXPECT_EQ(raw16(g.data(), 32 + 6), 2);
  EXPECT_EQ(raw16(g.data(), 32 + 8), 2);
  // the bilinear coefficient words 13, 17, 21 of a flat cell are 0.0 (the callers' flat test)
  EXPECT_EQ(raw64(g.data(), 8 * 12), 0.0);
  EXPECT_EQ(raw16(g.data(), 34), 2);
  EXPECT_EQ(raw16(g.data(), 36), 2);
}

TEST_F(Geom, CanonicalDescriptionsHoldTheShapesData) {
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 2}, 1.5, 0.5, 1.5, {1, 0, 0});
  ASSERT_EQ(cyl.zone51.size(), 14u);
  EXPECT_EQ(raw16(cyl.zone51.data(), 0), 7);
  EXPECT_EQ(raw16(cyl.zone51.data(), 2), 0);
  EXPECT_EQ(raw64(cyl.zone51.data(), 8 * 6), 2.0);    // word 7: B z
  EXPECT_EQ(raw64(cyl.zone51.data(), 8 * 7), 1.5);    // word 8: radius at A
  EXPECT_EQ(raw64(cyl.zone51.data(), 8 * 8), 1.5);    // word 9: radius at B
  EXPECT_EQ(raw64(cyl.zone51.data(), 8 * 9), 1.0);    // word 10: reference x
  EXPECT_EQ(raw64(cyl.zone51.data(), 8 * 12), 0.5);   // word 13
  EXPECT_EQ(raw64(cyl.zone51.data(), 8 * 13), 1.5);   // word 14
  const auto cone = geomrec::cone({0, 0, 0}, {0, 0, 2}, 1, 2);
  EXPECT_EQ(raw16(cone.zone51.data(), 0), 9);
  const auto sph = geomrec::sphere({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, 2, -1, 1, 0, 3);
  ASSERT_EQ(sph.zone51.size(), 16u);
  EXPECT_EQ(raw16(sph.zone51.data(), 0), 5);
  EXPECT_EQ(raw64(sph.zone51.data(), 8 * 4), 2.0);   // word 5: radius
  // The record keeps the azimuth range before the polar range, the reverse of the argument order.
  // The arguments -1, 1, 0, 3 thus put 3 in word 14 and -1 in word 15.
  EXPECT_EQ(raw64(sph.zone51.data(), 8 * 13), 3.0);  // word 14: azimuth end
  EXPECT_EQ(raw64(sph.zone51.data(), 8 * 14), -1.0); // word 15: polar start
  const auto tor = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, kPi, 0, 2 * kPi);
  ASSERT_EQ(tor.zone51.size(), 16u);
  EXPECT_EQ(raw16(tor.zone51.data(), 0), 11);
  // The tube radius is stored before the major radius although the maker takes them the other way
  // round.
  EXPECT_EQ(raw64(tor.zone51.data(), 8 * 4), 1.0);   // word 5: tube radius
  EXPECT_EQ(raw64(tor.zone51.data(), 8 * 5), 5.0);   // word 6: major radius
  // The torus keeps a reference point on the circle of the major radius, not a unit direction as
  // the cylinder does, hence 5 and not 1.
  EXPECT_EQ(raw64(tor.zone51.data(), 8 * 9), 5.0);   // word 10: reference point x
  EXPECT_EQ(raw64(tor.zone51.data(), 8 * 13), kPi);  // word 14: end angle
  EXPECT_EQ(raw16(tor.grid.data(), 0), 2);           // half a turn: two columns
}

TEST_F(Geom, PatchDerivativesComeFromTheCoefficients) {
  // Sphere of radius 2 about z: derivatives against the exact ones (within the fit).
  const double r = 2;
  const auto s = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, r, -kPi / 2, kPi / 2, 0, 2 * kPi);
  const double dphi = kPi / 2, dth = kPi / 2;  // per cell
  struct Case {
    int du, dv;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{2, 0}, Case{1, 1}, Case{0, 2}}) {
    for (double u : {0.0, 0.3, 1.0})
      for (double v : {0.0, 0.7}) {
        const double phi = -kPi / 2 + dphi * (1 + u), th = dth * (2 + v);  // cell (2, 3)
        // d^a/dphi^a d^b/dth^b of r (cos phi cos th, cos phi sin th, sin phi)
        auto dcos = [](double x, int n) { return std::cos(x + n * kPi / 2); };
        auto dsin = [](double x, int n) { return std::sin(x + n * kPi / 2); };
        // The evaluator differentiates by the local parameters, which run from 0 to 1 in a cell.
        // By the chain rule each order brings in one factor of the cell's angle; for the mixed
        // derivative that is (pi / 2)^2, about 2.47.
        const double fu = std::pow(dphi, c.du) * std::pow(dth, c.dv);
        // The z coordinate of the sphere does not depend on the azimuth, so its derivative is zero
        // as soon as dv is above 0.
        const Point3 want{r * fu * dcos(phi, c.du) * dcos(th, c.dv), r * fu * dcos(phi, c.du) * dsin(th, c.dv),
                          c.dv == 0 ? r * fu * dsin(phi, c.du) : 0.0};
        const auto got = geo::patchPoint(s.grid.data(), 2, 3, u, v, c.du, c.dv);
        ASSERT_TRUE(got);
        // the fit's error grows with the order of the derivative
        const double tol = c.du + c.dv == 0 ? 1e-9 : c.du + c.dv == 1 ? 1e-7 : 5e-6;
        EXPECT_LT(len(sub(*got, want)), tol) << c.du << c.dv << " at " << u << "," << v;
      }
  }
  // The grid has two columns and four rows. Column 3 and row 5 are outside, and the evaluator
  // answers with an empty result.
  EXPECT_FALSE(geo::patchPoint(s.grid.data(), 3, 1, 0, 0));
  EXPECT_FALSE(geo::patchPoint(s.grid.data(), 1, 5, 0, 0));
}

TEST_F(Geom, PlaneCircleArcsFollowTheCircleQuarterByQuarter) {
  // U is the y axis and V the x axis, so the plane's (u, v) are swapped against (x, y). An arc
  // builder that confused the circle's own axes with those of the plane would fail here.
  const Words pw = geomrec::planeRecord({0, 0, 1}, {0, 1, 0}, {1, 0, 0});  // normal -z
  const auto plane = rec::load<rec::PlaneRecord>(pw.data());
  const Point3 c{2, 3, 1};
  const auto arcs = geomrec::planeCircleArcs(plane, c, {1, 0, 0}, {0, 1, 0}, 1.5, 2 * kPi, 0);  // clockwise
  ASSERT_EQ(arcs.size(), 4u);
  const Words curve = geomrec::uvCurve(arcs, pw.data(), geo::kPlane);
  ASSERT_EQ(raw16(curve.data(), 0), 4);
  for (int k = 1; k <= 4; ++k) {
    for (int s = 0; s <= 20; ++s) {
      const double t = s / 20.0;
      const auto p = geo::uvCurvePoint(curve.data(), k, t, pw.data(), geo::kPlane);
      ASSERT_TRUE(p);
      // The arcs run from 2 pi down to 0, a quarter turn apiece. Arc 2 at t = 0.5 is at 2 pi - 1.5
      // * pi / 2 = 1.25 pi.
      const double th = 2 * kPi - (k - 1 + t) * kPi / 2;
      EXPECT_LT(len(sub(*p, {c[0] + 1.5 * std::cos(th), c[1] + 1.5 * std::sin(th), 1})), 1e-10);
    }
  }
  // order 10, L = 22, a quarter turn: hint 8 + 10
  const char* arc = reinterpret_cast<const char*>(curve.data()) + 8;
  EXPECT_EQ(raw16(arc, 0), 22);
  EXPECT_EQ(raw16(arc, 2), 10);
  EXPECT_EQ(raw16(arc, 4), 18);
  EXPECT_EQ(raw16(arc, 8), 1);
  EXPECT_EQ(raw16(arc, 10), 1);
}

TEST_F(Geom, SupportTypeIsTheOwnersBeforeTheRecordsLook) {
  // A grid record stored as zone 2 of a plane element: the owner says plane.
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  // Two elements get the same grid record and differ only in type, 4 and 5. Any difference in the
  // answers below must therefore come from the owner, not from the words.
  cdb::NewElement e;
  e.type = 4;
  e.zones = {{2, cyl.grid}};
  I4 ier = 0;
  const I4 odd = cdb::create(e, ier);
  ASSERT_NE(odd, 0);
  e.type = 5;
  const I4 surface = cdb::create(e, ier);
  ASSERT_NE(surface, 0);
  I4 words = 0;
  const std::byte* oddZone = cdb::zone(odd, 2, words);
  const std::byte* surfaceZone = cdb::zone(surface, 2, words);
  // The address is 160 bytes into the zone: an owner is found from a pointer inside a record, not
  // just from its start.
  const auto owner = geo::whoOwns(oddZone + 8 * 20);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->element, odd);
  EXPECT_EQ(owner->zone, 2);
  EXPECT_EQ(owner->type, 4);
  EXPECT_EQ(geo::supportType(oddZone, 1), 4);
  EXPECT_EQ(geo::supportType(surfaceZone, 1), 5);
  EXPECT_EQ(geo::supportType(surfaceZone, 4), 4);  // a given 4 or 5 is taken as it is
  // a copy no element holds falls back on its words
  EXPECT_FALSE(geo::whoOwns(cyl.grid.data()));
  EXPECT_EQ(geo::supportType(cyl.grid.data(), 1), 5);
  const Words plane = geomrec::planeRecord({0.3, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(geo::supportType(plane.data(), 0), 4);
}

// ---- loncrb ----

TEST_F(Geom, LoncrbWalksTheArcLengths) {
  const Words seg = geomrec::uvSegment(0, 0, 1, 1);
  Words two = seg;
  // The second arc is copied without the head word, since a record has one head for all its arcs.
  // The length becomes 1 + 6 + 6 = 13, and the arc count in the head must be raised to match.
  two.insert(two.end(), seg.begin() + 1, seg.end());
  rec::setI16(two.data(), 0, 2);
  Words empty{0};
  Words shortArc = seg;
  rec::setI16(shortArc.data(), 8, 1);  // arc length 1
  Words negative = seg;
  rec::setI16(negative.data(), 0, -1);
  // The buffer is a little longer than the limit of 100000 words, so the walk can reach the limit
  // without reading past the end. The full 30000 arcs would need 180001 words.
  Words endless(100010, 0);  // 30000 arcs of length 6 would pass 100 000 words
  rec::setI16(endless.data(), 0, 30000);
  for (std::size_t w = 1; w + 6 <= endless.size(); w += 6) rec::setI16(endless.data(), 8 * w, 6);
  struct Case {
    const char* name;
    const Words* record;
    I4 answer, length;
  };
  const Case cases[] = {{"empty", &empty, 1, 1},      {"one arc", &seg, 7, 7},
                        {"two arcs", &two, 13, 13},   {"arc length below 2", &shortArc, -1, 1},
                        {"negative count", &negative, -1, 1}};
  for (const auto& c : cases) {
    // The start value -7 is no possible length, so the check also shows that the length is written
    // when the answer is -1. It is then the number of words walked so far, 1 when the first arc is
    // already refused.
    I4 length = -7;
    EXPECT_EQ(loncrb(c.record->data(), length), c.answer) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(loncrb(c.record->data()), c.answer) << c.name;  // the one-argument shape
  }
  I4 length = 0;
  EXPECT_EQ(loncrb(endless.data(), length), -1);
  // Lengths along this walk have the form 1 + 6n, and the largest that stays within the limit is
  // 99997. The test asks only for a value close below it.
  EXPECT_LE(length, 100000);
  EXPECT_GT(length, 99000);
}

// ---- mnpext, itoclo, ifermt ----

// A space curve record of straight arcs through the given points (order 2, boxes 0).
Words polyline(const std::vector<Point3>& pts) {
  Words w(1, 0);
  // The count is one less than the number of points, so at least two points are needed. With none
  // the unsigned subtraction would wrap round.
  rec::store(w.data(), rec::CurveHead{I2(pts.size() - 1), 11, 0, 0});
  for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
    Words arc(10, 0);
    rec::store(arc.data(), rec::ArcHeader{10, 2, 2, 0});
    for (int c = 0; c < 3; ++c) {
      rec::setF64w(arc.data(), rec::SpaceArc::coefWord(2, c, 1), pts[k][std::size_t(c)]);
      // The second coefficient is the difference to the next point, so t = 0 gives one point and t
      // = 1 the next. Consecutive arcs join exactly.
      rec::setF64w(arc.data(), rec::SpaceArc::coefWord(2, c, 2), pts[k + 1][std::size_t(c)] - pts[k][std::size_t(c)]);
    }
    w.insert(w.end(), arc.begin(), arc.end());
  }
  return w;
}

TEST_F(Geom, MnpextGivesBothEndsOfEveryKindOfStretch) {
  const Words plane = geomrec::planeRecord({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  const Words seg = geomrec::uvSegment(1, 2, 4, 6);
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 3}, 2.0);
  // bottom circle of the cylinder: 4 arcs u = t in cells (i, 1), v = 0
  std::vector<geomrec::UvPolyArc> around;
  for (int i = 1; i <= 4; ++i) around.push_back({i, 1, {0, 1}, {0, 0}});
  const Words circle = geomrec::uvCurve(around, cyl.grid.data(), geo::kLimitedSurface);
  const Words space = polyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
  const Words line = geomrec::lineRecord({1, 1, 1}, {1, 1, 2});
  const Words lineParams = geomrec::lineLimits(-1, 2);
  const Words conic = geomrec::canonicalRecord(0, 1, 1, 2, 0, 0, kPi / 2);
  struct Case {
    const char* name;
    I4 type;
    const void *a, *b;
    I4 x;
    const void* y;
    // Used as the second record when b is null. The case owns the words, so the pointer taken in
    // the loop stays valid.
    Words limits;
    I4 arc1, arc2;
    Point3 p, q;
  };
  // The partial segment runs from (1, 2) to (4, 6), so t = 0.5 gives u = 1 + 1.5 = 2.5 and v = 2 +
  // 2 = 4. On the four-arc circle, arc 5 stands for arc 1 after a full turn: the stretch from arc
  // 4 at 0 to arc 5 at 1 goes from 270 degrees through 360 to 90, and the number is answered as 5,
  // not reduced. The conic carries its own range, so it is passed as both records.
  const Case cases[] = {
      {"249 on a plane", 249, seg.data(), nullptr, 4, plane.data(), geomrec::edgeLimits(1, 1, 0, 1), 1, 1,
       {1, 2, 5}, {4, 6, 5}},
      {"249 partial", 249, seg.data(), nullptr, 4, plane.data(), geomrec::edgeLimits(1, 1, 0.5, 0.75), 1, 1,
       {2.5, 4, 5}, {3.25, 5, 5}},
      {"249 on a surface, across cells", 249, circle.data(), nullptr, 5, cyl.grid.data(),
       geomrec::edgeLimits(2, 3, 0.5, 0.5), 2, 3, {-std::sqrt(2.0), std::sqrt(2.0), 0},
       {-std::sqrt(2.0), -std::sqrt(2.0), 0}},
      {"249 past the last arc", 249, circle.data(), nullptr, 5, cyl.grid.data(),
       geomrec::edgeLimits(4, 5, 0.0, 1.0), 4, 5, {0, -2, 0}, {0, 2, 0}},
      {"249 type inferred", 249, circle.data(), nullptr, 1, cyl.grid.data(), geomrec::edgeLimits(1, 1, 0, 1), 1,
       1, {2, 0, 0}, {0, 2, 0}},
      {"249 plane inferred", 249, seg.data(), nullptr, 0, plane.data(), geomrec::edgeLimits(1, 1, 0, 1), 1, 1,
       {1, 2, 5}, {4, 6, 5}},
      {"247", 247, space.data(), nullptr, 0, nullptr, geomrec::edgeLimits(1, 2, 0.5, 1), 1, 2, {0.5, 0, 0},
       {1, 2, 0}},
      {"246", 246, line.data(), lineParams.data(), 0, nullptr, {}, 1, 1, {1, 1, 0}, {1, 1, 3}},
      {"248", 248, conic.data(), conic.data(), 0, plane.data(), {}, 1, 1, {3, 1, 5}, {1, 3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    I4 a1 = 0, a2 = 0;
    R8 t1 = -1, t2 = -1, p[3] = {}, q[3] = {};
    const void* b = c.b ? c.b : c.limits.data();
    ASSERT_EQ(mnpext(c.type, c.a, b, c.x, c.y, a1, a2, t1, t2, p, q), 0);
    EXPECT_EQ(a1, c.arc1);
    EXPECT_EQ(a2, c.arc2);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p[k], c.p[std::size_t(k)], 1e-9) << k;
      EXPECT_NEAR(q[k], c.q[std::size_t(k)], 1e-9) << k;
    }
  }
}

TEST_F(Geom, MnpextRefusesWhatItCannotRead) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words seg = geomrec::uvSegment(0, 0, 1, 0);
  Words damaged = seg;
  rec::setI16(damaged.data(), 8, 1);
  Words noArcs{0};
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  const Words badCell = geomrec::uvSegment(0, 0, 1, 0, 5, 1);  // column 5 of 4
  const Words badConic = geomrec::canonicalRecord(0, 0, 0, -1, 0, 0, 1);
  struct Case {
    const char* name;
    I4 type;
    const void* a;
    Words limits;
    I4 x;
    const void* y;
  };
  // A curve of A arcs takes arc numbers from 1 to 2A, which lets a stretch run on past the start
  // of a closed curve. The segment has one arc, so 2 would still be within range and 3 is not.
  const Case cases[] = {
      {"unknown type", 250, seg.data(), geomrec::edgeLimits(1, 1, 0, 1), 4, plane.data()},
      {"arc 0", 249, seg.data(), geomrec::edgeLimits(0, 1, 0, 1), 4, plane.data()},
      {"arc past 2A", 249, seg.data(), geomrec::edgeLimits(1, 3, 0, 1), 4, plane.data()},
      {"damaged arc", 249, damaged.data(), geomrec::edgeLimits(1, 1, 0, 1), 4, plane.data()},
      {"no arcs", 249, noArcs.data(), geomrec::edgeLimits(1, 1, 0, 1), 4, plane.data()},
      {"cell outside the grid", 249, badCell.data(), geomrec::edgeLimits(1, 1, 0, 1), 5, cyl.grid.data()},
      {"NaN parameter", 249, seg.data(), geomrec::edgeLimits(1, 1, std::nan(""), 1), 4, plane.data()},
      {"not a conic", 248, badConic.data(), badConic, 0, plane.data()},
  };
  for (const auto& c : cases) {
    // The value -5 marks the outputs beforehand. A refused call has to leave them as they were,
    // and the checks after it look for the mark.
    I4 a1 = -5, a2 = -5;
    R8 t1 = -5, t2 = -5, p[3] = {-5, -5, -5}, q[3] = {-5, -5, -5};
    EXPECT_EQ(mnpext(c.type, c.a, c.limits.data(), c.x, c.y, a1, a2, t1, t2, p, q), 1) << c.name;
    EXPECT_EQ(a1, -5) << c.name;
    EXPECT_EQ(p[0], -5) << c.name;
  }
}

TEST_F(Geom, ItocloAndIfermtTellClosedStretches) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto arcs = geomrec::planeCircleArcs(rec::load<rec::PlaneRecord>(plane.data()), {0, 0, 0}, {1, 0, 0},
                                             {0, 1, 0}, 1.0, 0, 2 * kPi);
  const Words circle = geomrec::uvCurve(arcs, plane.data(), geo::kPlane);
  const Words seg = geomrec::uvSegment(0, 0, 1, 0);
  const Words almost = geomrec::uvSegment(0, 0, 1e-4, 0);  // all of it within the distance
  // The first point is repeated at the end, so three arcs close the curve exactly.
  const Words triangle = polyline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
  const Words openPolyline = polyline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const auto cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  std::vector<geomrec::UvPolyArc> around;
  for (int i = 1; i <= 4; ++i) around.push_back({i, 1, {0, 1}, {0, 0}});
  const Words ring = geomrec::uvCurve(around, cyl.grid.data(), geo::kLimitedSurface);
  struct Case {
    const char* name;
    double distance;
    I4 kind;
    const void* curve;
    const void* support;
    I4 type;
    Words limits;
    I4 answer;
  };
  // Ends that coincide are not enough for a closed stretch: it must also move away from its start
  // by more than the distance. A single point and a segment of 1e-4 against a distance of 1e-3
  // therefore answer 0, and so does a negative distance, even for the closed triangle.
  const Case cases[] = {
      {"full circle on a plane", 1e-3, 249, circle.data(), plane.data(), 4, geomrec::edgeLimits(1, 4, 0, 1), 1},
      {"three quarters", 1e-3, 249, circle.data(), plane.data(), 4, geomrec::edgeLimits(1, 3, 0, 1), 0},
      {"open segment", 1e-3, 249, seg.data(), plane.data(), 4, geomrec::edgeLimits(1, 1, 0, 1), 0},
      {"a single point", 1e-3, 249, seg.data(), plane.data(), 4, geomrec::edgeLimits(1, 1, 0.5, 0.5), 0},
      {"a short segment within the distance", 1e-3, 249, almost.data(), plane.data(), 4,
       geomrec::edgeLimits(1, 1, 0, 1), 0},
      {"ring on a surface, type inferred", 1e-3, 249, ring.data(), cyl.grid.data(), 1,
       geomrec::edgeLimits(1, 4, 0, 1), 1},
      {"space triangle", 1e-3, 247, triangle.data(), nullptr, 0, geomrec::edgeLimits(1, 3, 0, 1), 1},
      {"open polyline", 1e-3, 247, openPolyline.data(), nullptr, 0, geomrec::edgeLimits(1, 2, 0, 1), 0},
      {"negative distance", -1, 247, triangle.data(), nullptr, 0, geomrec::edgeLimits(1, 3, 0, 1), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(itoclo(c.distance, c.kind, c.curve, c.support, c.type, c.limits.data()), c.answer) << c.name;

  // This routine takes no support record, so it is asked about space curves of kind 247.
  EXPECT_EQ(ifermt(1e-3, 247, triangle.data(), 1, geomrec::edgeLimits(1, 3, 0, 1).data()), 1);
  EXPECT_EQ(ifermt(1e-3, 247, openPolyline.data(), 1, geomrec::edgeLimits(1, 2, 0, 1).data()), 0);
  // a nearly closed space curve: closed at the distance, not below the gap
  const Words gap = polyline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2e-4}});
  // The ends are 2e-4 apart, which counts as closed at 1e-3 and as open at 1e-4.
  EXPECT_EQ(ifermt(1e-3, 247, gap.data(), 1, geomrec::edgeLimits(1, 3, 0, 1).data()), 1);
  EXPECT_EQ(ifermt(1e-4, 247, gap.data(), 1, geomrec::edgeLimits(1, 3, 0, 1).data()), 0);
  // The triangle is closed as kind 247; announced as kind 249 the same record is answered with 0.
  EXPECT_EQ(ifermt(1e-3, 249, triangle.data(), 1, geomrec::edgeLimits(1, 3, 0, 1).data()), 0);
}

}  // namespace
