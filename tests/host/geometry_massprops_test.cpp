// Region integrals for mass properties and their records: valais, falais, relsrf, palpor,
// wtrpla, wtrare, lisar, tpsurf into an integration frame.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/eval.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "shared/blocks.h"

namespace {

using namespace geotest;
using Values = std::array<R8, 11>;

class GeometryMassProperties : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The integrand codes of the volumes and of the shells, value by value.
constexpr I4 kVolumeCodes[11] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1};
constexpr I4 kShellCodes[11] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8, 0};

void expectValues(const Values& got, const Values& want, R8 relative, const std::string& what) {
  R8 scale = 0;
  for (const R8 w : want) scale = std::max(scale, std::fabs(w));
  for (std::size_t k = 0; k < 11; ++k)
    EXPECT_NEAR(got[k], want[k], relative * std::max(std::fabs(want[k]), 1e-3 * scale)) << what << " value " << k + 1;
}

Values valaisOver(const void* surface, I4 iu, I4 iv, const I4* codes, R8 u0 = 0, R8 u1 = 1, R8 v0 = 0, R8 v1 = 1) {
  const I4 cell[2] = {iu, iv};
  const R8 ranges[4] = {u0, u1, v0, v1};
  Values v{};
  EXPECT_EQ(valais(surface, cell, ranges, v.data(), codes, 11), 0);
  return v;
}

TEST_F(GeometryMassProperties, ValaisIntegratesOverCylinderCells) {
  // r 3, h 10 along z, angle 0 along x.
  const auto cylinder = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const void* grid = cylinder.grid.data();
  const I4 area[11] = {1};
  EXPECT_NEAR(valaisOver(grid, 1, 1, area)[0], 15 * kPi, 1e-9 * 15 * kPi);
  // One quarter: its moments and product of inertia.
  const Values quarter = valaisOver(grid, 1, 1, kShellCodes);
  EXPECT_NEAR(quarter[1], 90.0, 1e-9 * 90);
  EXPECT_NEAR(quarter[2], 90.0, 1e-9 * 90);
  EXPECT_NEAR(quarter[9], 135.0, 1e-9 * 135);
  // The whole lateral surface as a shell.
  Values whole{};
  for (I4 i = 1; i <= 4; ++i) {
    const Values v = valaisOver(grid, i, 1, kShellCodes);
    for (std::size_t k = 0; k < 11; ++k) whole[k] += v[k];
  }
  const Values expected{60 * kPi, 0, 0, 300 * kPi, 2270 * kPi, 2270 * kPi, 540 * kPi, 0, 0, 0, 0};
  expectValues(whole, expected, 1e-9, "shell");
  // Part of a cell, oriented as given.
  const Values part = valaisOver(grid, 1, 1, area, 0.0, 0.5, 1.0, 0.0);
  EXPECT_NEAR(part[0], -7.5 * kPi, 1e-9 * 7.5 * kPi);
  const I4 outside[2] = {5, 1};
  const R8 ranges[4] = {0, 1, 0, 1};
  Values v{};
  EXPECT_EQ(valais(grid, outside, ranges, v.data(), area, 11), 1);
}

// The box [0, 10]^3 as one cell per face: every face's plane re-parametrised around the
// face's centre (wtrpla), its parameter box made one cell (palpor).
struct FaceCell {
  Words surface;       // the face over its parameter box
  Words unitSurface;   // the plane over (0, 1, 0, 1): the cell's fractions are the parameters
  std::vector<Words> edges;  // the face's edges in the new parameters
  std::vector<int> senses;   // their senses in the loop
};

std::vector<FaceCell> boxCells(const hostmodel::Box& box) {
  std::vector<FaceCell> cells;
  for (int f = 0; f < 6; ++f) {
    const std::byte* plane = zone(box.planes[std::size_t(f)], 2);
    rec::UvBox range{};
    I4 ier = -1;
    EXPECT_EQ(lisar(box.edges[std::size_t(f)].data(), 4, 3, &range, ier), 0);
    const auto p = rec::load<rec::PlaneRecord>(plane);
    const R8 mu = 0.5 * (range.uMin + range.uMax), mv = 0.5 * (range.vMin + range.vMax);
    const Point3 centre = add(p.origin(), add(mul(mu, p.u()), mul(mv, p.v())));
    Words moved(9, 0);
    R8 ab[2] = {};
    EXPECT_EQ(wtrpla(plane, centre.data(), moved.data(), ab), 0);
    EXPECT_NEAR(ab[0], mu, 1e-12);
    EXPECT_NEAR(ab[1], mv, 1e-12);
    FaceCell c;
    c.surface.assign(4 + 17, 0);
    c.unitSurface.assign(4 + 17, 0);
    const R8 faceBox[4] = {range.uMin - ab[0], range.uMax - ab[0], range.vMin - ab[1], range.vMax - ab[1]};
    const R8 unitBox[4] = {0, 1, 0, 1};
    EXPECT_EQ(palpor(moved.data(), faceBox, c.surface.data()), 0);
    EXPECT_EQ(palpor(moved.data(), unitBox, c.unitSurface.data()), 0);
    // The edges in loop order, each with the sense that continues the loop.
    Point3 at0{};
    for (int k = 0; k < 4; ++k) {
      const I4 e = box.edges[std::size_t(f)][std::size_t(k)];
      const std::byte* curve = requiredZone(e, 2);
      Words w(std::size_t(rec::curveWords(curve)), 0);
      EXPECT_EQ(wtrare(curve, ab, w.data()), 0);
      I4 a1 = 0, a2 = 0;
      R8 t1 = 0, t2 = 0, s[3], q[3];
      EXPECT_EQ(mnpext(249, curve, zone(e, 3), 4, plane, a1, a2, t1, t2, s, q), 0);
      if (k == 0) {  // the first edge runs the loop's way when its end starts the second
        R8 s2[3], q2[3];
        const I4 e2 = box.edges[std::size_t(f)][1];
        EXPECT_EQ(mnpext(249, zone(e2, 2), zone(e2, 3), 4, plane, a1, a2, t1, t2, s2, q2), 0);
        const bool forward = dist(at(q), at(s2)) < 1e-9 || dist(at(q), at(q2)) < 1e-9;
        c.senses.push_back(forward ? 1 : -1);
        at0 = forward ? at(q) : at(s);
      } else {
        const bool forward = dist(at(s), at0) < 1e-9;
        c.senses.push_back(forward ? 1 : -1);
        at0 = forward ? at(q) : at(s);
      }
      c.edges.push_back(std::move(w));
    }
    cells.push_back(std::move(c));
  }
  return cells;
}

TEST_F(GeometryMassProperties, VolumeCodesOverTheBoxFacesGiveItsVolumeMomentsAndTensor) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto cells = boxCells(box);
  Values total{};
  for (const FaceCell& c : cells) {
    const Values v = valaisOver(c.surface.data(), 1, 1, kVolumeCodes);
    for (std::size_t k = 0; k < 10; ++k) total[k] += v[k];  // the planes' normals point out
    total[10] += std::fabs(v[10]);
  }
  const Values expected{1000, 5000, 5000, 5000, 200000.0 / 3, 200000.0 / 3, 200000.0 / 3, 25000, 25000, 25000, 600};
  expectValues(total, expected, 1e-9, "box");
}

TEST_F(GeometryMassProperties, FalaisOverTheLoopsEdgesEqualsTheFaceIntegral) {
  // Green's theorem: the strips between each edge and the line v = 0, taken along u, sum
  // to minus the integral over a loop running counter-clockwise; along v (direction 2) to
  // plus it.
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  for (const FaceCell& c : boxCells(box)) {
    const Values face = valaisOver(c.surface.data(), 1, 1, kVolumeCodes);
    for (const I4 direction : {1, 2}) {
      Values strips{};
      for (std::size_t k = 0; k < c.edges.size(); ++k) {
        Values v{};
        R8 extent[2] = {};
        ASSERT_EQ(falais(c.unitSurface.data(), rec::word(c.edges[k].data(), 2), 0.0, 1.0, 0.0, 0, direction, v.data(),
                         kVolumeCodes, 11, extent),
                  0);
        for (std::size_t m = 0; m < 11; ++m) strips[m] += c.senses[k] * v[m];
      }
      Values want = face;
      for (R8& w : want) w = direction == 1 ? -w : w;
      expectValues(strips, want, 1e-9, direction == 1 ? "along u" : "along v");
    }
  }
}

TEST_F(GeometryMassProperties, FalaisOnACylinderCellAndItsExtent) {
  // The bottom half of cell 1 cut by the arc v = 0.5 (u from 0 to 1): the strip from v = 0
  // to the arc, along u, is the area of that half, 7.5 pi.
  const auto cylinder = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const Words arc = geomrec::uvSegment(0.0, 0.5, 1.0, 0.5, 1, 1);
  const I4 area[11] = {1};
  Values v{};
  R8 extent[2] = {};
  ASSERT_EQ(falais(cylinder.grid.data(), rec::word(arc.data(), 2), 0.0, 1.0, 0.0, 0, 1, v.data(), area, 1, extent), 0);
  EXPECT_NEAR(v[0], 7.5 * kPi, 1e-9);  // 3 (pi / 2) wide, 5 high
  EXPECT_EQ(v[1], 0.0);                            // one value asked
  EXPECT_EQ(extent[0], 0.0);
  EXPECT_EQ(extent[1], 1.0);
  // From the strip limit 0.2 and over half the arc.
  ASSERT_EQ(falais(cylinder.grid.data(), rec::word(arc.data(), 2), 0.0, 0.5, 0.2, 0, 1, v.data(), area, 1, extent), 0);
  EXPECT_NEAR(v[0], 2.25 * kPi, 1e-9);  // 3 (pi / 4) wide, 3 high
  EXPECT_EQ(extent[1], 0.5);
  EXPECT_EQ(falais(cylinder.grid.data(), rec::word(arc.data(), 2), 0.0, 1.0, 0.0, 0, 3, v.data(), area, 1, extent),
            1);
}

TEST_F(GeometryMassProperties, TpsurfCarriesASupportIntoTheIntegrationFrame) {
  // The frame of the box's centre with rotated axes: the volume codes give the tensor about
  // the centre, in the frame's axes (a cube's tensor is the same in any axes).
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const R8 c = std::cos(0.4), s = std::sin(0.4);
  const R8 frame[12] = {c, s, 0, -s, c, 0, 0, 0, 1, 5, 5, 5};
  R8 T[12] = {};
  ASSERT_EQ(fmat3(frame, T), 0);
  Values total{};
  for (const FaceCell& cell : boxCells(box)) {
    Words inFrame(cell.surface.size(), 0);
    ASSERT_EQ(tpsurf(T, cell.surface.data(), inFrame.data()), 0);
    const Values v = valaisOver(inFrame.data(), 1, 1, kVolumeCodes);
    for (std::size_t k = 0; k < 11; ++k) total[k] += v[k];
  }
  const R8 i = 10000.0 / 6 * 10;  // (a^2 + a^2) V / 12 with a = 10
  EXPECT_NEAR(total[0], 1000.0, 1e-9 * 1000);
  for (std::size_t k = 1; k <= 3; ++k) EXPECT_NEAR(total[k], 0.0, 1e-9 * 5000) << k;
  for (std::size_t k = 4; k <= 6; ++k) EXPECT_NEAR(total[k], i, 1e-9 * i) << k;
  for (std::size_t k = 7; k <= 9; ++k) EXPECT_NEAR(total[k], 0.0, 1e-9 * i) << k;
}

TEST_F(GeometryMassProperties, RelsrfRestrictsExactly) {
  const Shape cylinder = shapes()[0];
  const void* grid = cylinder.record.grid.data();
  const rec::UvBox box{2, 3, 1, 1, 0.25, 0.5, 0.1, 0.7};
  Words out(cylinder.record.grid.size(), 0);
  I4 status = -1;
  ASSERT_EQ(relsrf(grid, &box, out.data(), status), 0);
  ASSERT_EQ(status, 0);
  const auto head = rec::load<rec::PatchSurfaceRecord>(out.data());
  EXPECT_EQ(head.nu, 2);
  EXPECT_EQ(head.nv, 1);
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {0.3, 0.9}, {1.0, 1.0}}) {
    EXPECT_LT(dist(*geo::patchPoint(out.data(), 1, 1, u, v), *geo::patchPoint(grid, 2, 1, 0.25 + 0.75 * u, 0.1 + 0.6 * v)),
              1e-12);
    EXPECT_LT(dist(*geo::patchPoint(out.data(), 2, 1, u, v), *geo::patchPoint(grid, 3, 1, 0.5 * u, 0.1 + 0.6 * v)),
              1e-12);
  }
  Words again = out;
  ASSERT_EQ(volsur(again.data()), 0);
  EXPECT_EQ(again, out);  // boxes as volsur makes them
  struct Declined {
    const char* name;
    rec::UvBox box;
  };
  const Declined declined[] = {
      {"whole", {1, 4, 1, 1, 0.0, 1.0, 0.0, 1.0}},
      {"empty", {2, 2, 1, 1, 0.5, 0.5, 0.0, 1.0}},
      {"outside", {4, 5, 1, 1, 0.0, 1.0, 0.0, 1.0}},
  };
  for (const Declined& d : declined) {
    status = -1;
    EXPECT_EQ(relsrf(grid, &d.box, out.data(), status), 0);
    EXPECT_EQ(status, 1) << d.name;
  }
}

TEST_F(GeometryMassProperties, LisarGivesTheCellsOfAFace) {
  const auto cylinder = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3.0);
  rec::UvBox box{};
  I4 ier = -1;
  // the edges of both halves: the whole turn
  std::vector<I4> turn(cylinder.lateralEdges[0].begin(), cylinder.lateralEdges[0].end());
  turn.insert(turn.end(), cylinder.lateralEdges[1].begin(), cylinder.lateralEdges[1].end());
  ASSERT_EQ(lisar(turn.data(), I4(turn.size()), 3, &box, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(box.uCellMin, 1);
  EXPECT_EQ(box.uCellMax, 4);
  EXPECT_EQ(box.vCellMin, 1);
  EXPECT_EQ(box.vCellMax, 1);
  EXPECT_NEAR(box.uMin, 0.0, 1e-12);
  EXPECT_NEAR(box.uMax, 1.0, 1e-12);
  EXPECT_NEAR(box.vMax, 1.0, 1e-12);
  const auto halved = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3.0);
  ASSERT_EQ(lisar(halved.lateralEdges[1].data(), 4, 3, &box, ier), 0);
  EXPECT_EQ(box.uCellMin, 3);
  EXPECT_EQ(box.uCellMax, 4);
  EXPECT_NEAR(box.uMin, 0.0, 1e-12);
  const auto b = hostmodel::box({1, 2, 3}, {4, 6, 8});
  ASSERT_EQ(lisar(b.edges[5].data(), 4, 3, &box, ier), 0);  // z = 8: u along x, v along y
  EXPECT_EQ(box.uCellMin, 1);
  EXPECT_EQ(box.vCellMax, 1);
  EXPECT_NEAR(box.uMin, 0.0, 1e-12);
  EXPECT_NEAR(box.uMax, 3.0, 1e-12);
  EXPECT_NEAR(box.vMax, 4.0, 1e-12);
  const I4 notEdges[1] = {b.faces[0]};
  EXPECT_EQ(lisar(notEdges, 1, 3, &box, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryMassProperties, WtrplaAndWtrareMoveTheOriginToAPoint) {
  const Words plane = geomrec::planeRecord({1, 1, 1}, {0, 1, 0}, {0, 0, 1});
  const R8 point[3] = {7, 4, -2};  // parameters (3, -3), 6 off the plane
  Words moved(9, 0);
  R8 ab[2] = {};
  ASSERT_EQ(wtrpla(plane.data(), point, moved.data(), ab), 0);
  EXPECT_NEAR(ab[0], 3.0, 1e-15);
  EXPECT_NEAR(ab[1], -3.0, 1e-15);
  const auto p = rec::load<rec::PlaneRecord>(moved.data());
  EXPECT_LT(dist(p.origin(), {1, 4, -2}), 1e-15);
  EXPECT_EQ(p.u(), rec::load<rec::PlaneRecord>(plane.data()).u());
  Words seg = geomrec::uvSegment(3, -3, 5, 1);
  ASSERT_EQ(wtrare(seg.data(), ab, seg.data()), 0);
  R8 u = 0, v = 0;
  I4 iu = 0, iv = 0;
  uvare(seg.data(), 1.0, 1, u, v, iu, iv);
  EXPECT_NEAR(u, 2.0, 1e-15);
  EXPECT_NEAR(v, 4.0, 1e-15);
  uvare(seg.data(), 0.0, 1, u, v, iu, iv);
  EXPECT_EQ(u, 0.0);
}

}  // namespace
