// Patch evaluation and surface queries: colt, coltpt, poupac, pnsur, yssnca, surclo, cnregl,
// gares, garer.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/kernel.h"
#include "host/hostlog.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

class GeometryPatches : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override { host::reset(); }
};

// Points, first and second derivatives and normals of every shape at a grid of samples in
// every cell match the exact surface.
TEST_P(GeometryPatches, ColtMatchesTheExactSurface) {
  const Shape& s = GetParam();
  const double pointTol = 1e-9 * s.size, derivativeTol = 1e-6 * s.size;
  for (int i = 1; i <= s.nu(); ++i)
    for (int j = 1; j <= s.nv(); ++j) {
      // 3 x 3 samples in one call: the x, y, z columns of leading dimension 10.
      std::vector<double> u, v;
      for (double a : {0.0, 0.37, 1.0})
        for (double b : {0.0, 0.61, 1.0}) {
          u.push_back(a);
          v.push_back(b);
        }
      const int n = 9, ld = 10;
      std::array<std::vector<double>, 7> out;
      for (auto& o : out) o.assign(3 * ld, -7.0);
      ASSERT_EQ(colt(s.patch(i, j), u.data(), v.data(), n, ld, 1, 1, 1, 1, 1, 1, 1, out[0].data(), out[1].data(),
                     out[2].data(), out[3].data(), out[4].data(), out[5].data(), out[6].data()),
                0);
      const int orders[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
      for (int k = 0; k < n; ++k) {
        const double U = i - 1 + u[k], V = j - 1 + v[k];
        for (int r = 0; r < 6; ++r) {
          const Point3 got{out[r][k], out[r][ld + k], out[r][2 * ld + k]};
          const Point3 want = s.exactDerivative(U, V, orders[r][0], orders[r][1]);
          EXPECT_LT(dist(got, want), r == 0 ? pointTol : derivativeTol * (r >= 3 ? 10 : 1))
              << s.name << " cell " << i << "," << j << " sample " << k << " request " << r + 1;
        }
        const Point3 su = s.exactDerivative(U, V, 1, 0), sv = s.exactDerivative(U, V, 0, 1);
        const Point3 normal{out[6][k], out[6][ld + k], out[6][2 * ld + k]};
        if (len(cross(su, sv)) > 1e-6 * s.size * s.size)
          EXPECT_LT(dist(normal, unit(cross(su, sv))), 1e-7) << s.name << " normal at " << k;
        else
          EXPECT_EQ(len(normal), 0.0);  // degenerate: (0, 0, 0)
      }
      // Nothing written past the n points of a column.
      EXPECT_EQ(out[0][n], -7.0);
      EXPECT_EQ(out[0][ld + n], -7.0);
    }
}

// The sphere's poles: Su x Sv vanishes on the sides u = 0 and u = 1; poupac gives the limit
// normal, oriented as Su x Sv is next to the pole.
TEST_P(GeometryPatches, PoupacGivesTheLimitNormalWhereTheCrossProductVanishes) {
  const Shape& s = GetParam();
  for (double u : {0.0, 0.5, 1.0})
    for (double v : {0.0, 0.3}) {
      double n[3] = {};
      I4 ier = -666;
      ASSERT_EQ(poupac(s.patch(1, 1), u, v, n, ier), 0);
      EXPECT_EQ(ier, 0);
      // The normal just inside the cell, from the exact form.
      const double du = u < 0.5 ? 1e-3 : -1e-3, dv = v < 0.5 ? 1e-3 : -1e-3;
      const Point3 inside = unit(cross(s.exactDerivative(u + du, v + dv, 1, 0), s.exactDerivative(u + du, v + dv, 0, 1)));
      EXPECT_LT(dist(at(n), inside), 1e-2) << s.name << " at " << u << "," << v;
      EXPECT_NEAR(len(at(n)), 1.0, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GeometryPatches, ::testing::ValuesIn(shapes()), shapeName);

class GeometryPatch : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(GeometryPatch, OneToOneFormReadsItsFirstTwoFlagsAsCountAndLeadingDimension) {
  const Shape s = shapes()[0];
  const double u = 0.25, v = 0.5;
  double point[3] = {9, 9, 9}, du[3] = {9, 9, 9}, dv[3] = {9, 9, 9}, scratch[3] = {};
  // (1, 1, 0, 1, ...): the derivative in u only, in the second output.
  ASSERT_EQ(colt(s.patch(2, 1), &u, &v, 1, 1, 0, 1, 0, 0, 0, 0, 0, point, du, dv, scratch, scratch, scratch, scratch), 0);
  EXPECT_EQ(point[0], 9.0);
  EXPECT_EQ(dv[0], 9.0);
  EXPECT_LT(dist(at(du), s.exactDerivative(1.25, 0.5, 1, 0)), 1e-6);
  // coltpt: points only, columns of the leading dimension.
  const double us[2] = {0.0, 1.0}, vs[2] = {0.0, 1.0};
  double p[6];
  ASSERT_EQ(coltpt(s.patch(1, 1), us, vs, 2, 2, p), 0);
  EXPECT_LT(dist({p[0], p[2], p[4]}, {3, 2, 3}), 1e-9);
  EXPECT_LT(dist({p[1], p[3], p[5]}, {1, 4, 7}), 1e-9);
  // A leading dimension below the count, and an unreadable patch, are refused.
  EXPECT_EQ(coltpt(s.patch(1, 1), us, vs, 2, 1, p), 1);
  const std::uint64_t junk[8] = {};
  EXPECT_EQ(coltpt(junk, us, vs, 1, 1, p), 1);
}

TEST_F(GeometryPatch, PoupacFailsWithoutAnyDirection) {
  // A cell collapsed to one point: all coefficients but the constants zero.
  std::vector<geomrec::Cell> cells{{2, 2, std::vector<double>(12, 0.0)}};
  cells[0].at(1, 1, 1) = 1.0;
  const Words grid = geomrec::patchGridRecord(1, 1, cells);
  double n[3] = {};
  I4 ier = 0;
  EXPECT_EQ(poupac(rec::word(grid.data(), 5), 0.5, 0.5, n, ier), 1);
  EXPECT_EQ(ier, 23);
}

TEST_F(GeometryPatch, PnsurGivesPointsAndUnitNormalsAtCells) {
  const Shape s = shapes()[2];  // torus: Su x Sv points out of the tube
  const double u[2] = {0.5, 0.25}, v[2] = {0.0, 0.75};
  const I4 iu[2] = {1, 3}, iv[2] = {2, 4};
  double x[2], y[2], z[2], nx[2], ny[2], nz[2];
  ASSERT_EQ(pnsur(s.record.grid.data(), u, v, iu, iv, 2, x, y, z, nx, ny, nz), 0);
  for (int k = 0; k < 2; ++k) {
    const double U = iu[k] - 1 + u[k], V = iv[k] - 1 + v[k];
    EXPECT_LT(dist({x[k], y[k], z[k]}, s.exact(U, V)), 1e-9);
    const Point3 n = unit(cross(s.exactDerivative(U, V, 1, 0), s.exactDerivative(U, V, 0, 1)));
    EXPECT_LT(dist({nx[k], ny[k], nz[k]}, n), 1e-7);
  }
  // One point whose three coordinates go to consecutive words.
  double p[3];
  ASSERT_EQ(pnsur(s.record.grid.data(), u, v, iu, iv, 1, p, p + 1, p + 2, nx, ny, nz), 0);
  EXPECT_LT(dist(at(p), s.exact(0.5, 1.0)), 1e-9);
  // A cell outside the grid: answer 1, that point untouched.
  const I4 bad[1] = {5};
  double bx = 7, by = 7, bz = 7;
  EXPECT_EQ(pnsur(s.record.grid.data(), u, v, bad, iv, 1, &bx, &by, &bz, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(bx, 7.0);
}

TEST_F(GeometryPatch, YssncaGridAndPointForms) {
  const Shape s = shapes()[1];  // sphere
  const I4 sphere = hostmodel::num(hostmodel::surface(s.record));
  const I4 cell[2] = {2, 3}, counts[2] = {3, 2};
  double start[2] = {0.0, 0.5}, end[2] = {1.0, 1.0};
  std::vector<double> points(3 * 6, 0.0);
  I4 one = 1, ier = -666;
  ASSERT_EQ(yssnca(sphere, cell, counts, start, end, one, points.data(), blk::data().base, ier), 0);
  EXPECT_EQ(ier, 0);
  for (int b = 0; b < 2; ++b)
    for (int a = 0; a < 3; ++a) {
      const double U = 1 + 0.5 * a, V = 2 + 0.5 + 0.5 * b;
      EXPECT_LT(dist(at(&points[3 * (b * 3 + a)]), s.exact(U, V)), 1e-9) << a << "," << b;
    }
  // Six-argument form: point and unit normal at a parameter point (i32 cells, f64 u, v).
  std::uint64_t where[3] = {};
  rec::setI32(where, 0, 1);
  rec::setI32(where, 4, 2);
  rec::setF64w(where, 2, 0.5);
  rec::setF64w(where, 3, 0.25);
  const I4 flags[2] = {1, 1};
  double p[3], n[3];
  ier = -666;
  ASSERT_EQ(yssnca(sphere, where, flags, p, n, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_LT(dist(at(p), s.exact(0.5, 1.25)), 1e-9);
  EXPECT_LT(dist(at(n), unit(sub({0, 0, 1}, at(p)))), 1e-7);  // this sphere's Su x Sv points inward
  // Failures.
  EXPECT_EQ(yssnca(999999, where, flags, p, n, ier), 1);
  EXPECT_EQ(ier, 14);
  const I4 outside[2] = {3, 1};
  EXPECT_EQ(yssnca(sphere, outside, counts, start, end, one, points.data(), blk::data().base, ier), 1);
  EXPECT_EQ(ier, 161);
}

TEST_F(GeometryPatch, SurcloTellsWhichSidesCoincide) {
  struct Case {
    const char* name;
    geomrec::Surface surface;
    I4 closure;
  };
  const Case cases[] = {
      {"full cylinder", geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0), 1},
      {"half cylinder", geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0, 0.0, kPi), 0},
      {"sphere", geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi), 2},
      {"sphere quarter", geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, -kPi / 2, kPi / 2, 0.0, kPi / 2), 0},
      {"torus", geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi), 3},
      {"torus band", geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3.0, 1.0, 0.0, kPi, 0.0, 2 * kPi), 2},
  };
  for (const Case& c : cases) {
    const I4 number = hostmodel::num(hostmodel::surface(c.surface));
    I4 closure = -1, ier = -666;
    EXPECT_EQ(surclo(number, closure, ier), 0) << c.name;
    EXPECT_EQ(ier, 0) << c.name;
    EXPECT_EQ(closure, c.closure) << c.name;
  }
  I4 closure = -1, ier = -666;
  const I4 plane = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(surclo(plane, closure, ier), 1);
  EXPECT_EQ(closure, 0);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(surclo(424242, closure, ier), 1);
  EXPECT_EQ(ier, 14);
  const I4 point = hostmodel::num(hostmodel::point({0, 0, 0}));
  EXPECT_EQ(surclo(point, closure, ier), 1);
  EXPECT_EQ(ier, 27);
}

// The kept closures follow the distance asked and the grid's bytes: an open cylinder whose
// sides lie 4 sin(0.005) apart and a full one, asked in turn at more distances than are
// kept per grid, then the full one's record changed in place to open its seam.
TEST_F(GeometryPatch, GridClosureFollowsTheDistanceAndTheGridsBytes) {
  geomrec::Surface open = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 2.0, 0.0, 2 * kPi - 0.01, {1, 0, 0});
  geomrec::Surface full = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  const double gap = 4 * std::sin(0.005);
  struct Ask {
    double distance;
    I4 open, full;
  };
  const Ask asks[] = {{gap / 2, 0, 1},         {2 * gap, 1, 1}, {0.999 * gap, 0, 1}, {1.001 * gap, 1, 1},
                      {1e-8, 0, 1},            {1.0, 1, 1},     {std::nan(""), 0, 0}, {20.0, 3, 3},
                      {std::nan(""), 0, 0},    {gap / 2, 0, 1}};
  for (int round = 0; round < 2; ++round)
    for (const Ask& a : asks) {
      EXPECT_EQ(geo::gridClosure(open.grid.data(), a.distance), a.open) << "open at " << a.distance;
      EXPECT_EQ(geo::gridClosure(full.grid.data(), a.distance), a.full) << "full at " << a.distance;
    }
  // the last column's x shifted by 0.5: the seam opens, the same address asked again
  const auto head = rec::load<rec::PatchSurfaceRecord>(full.grid.data());
  const I4 w = rec::patchWord(full.grid.data(), head.nu, head.nv);
  const auto cell = rec::load<rec::PatchRecord>(full.grid.data(), w);
  const I8 x = w + rec::PatchRecord::coefWord(cell.cu, cell.cv, 1, 1, 1) - 1;
  rec::setF64w(full.grid.data(), x, rec::f64w(full.grid.data(), x) + 0.5);
  EXPECT_EQ(geo::gridClosure(full.grid.data(), gap / 2), 0);
  EXPECT_EQ(geo::gridClosure(full.grid.data(), 1.0), 1);
  EXPECT_EQ(geo::gridClosure(full.grid.data(), 0.4), 0);
}

TEST_F(GeometryPatch, CnreglAnswersOneForDescribedSurfaces) {
  I4 answer = -1;
  EXPECT_EQ(cnregl(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0)), answer), 0);
  EXPECT_EQ(answer, 1);
  const auto bare = geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  EXPECT_EQ(cnregl(hostmodel::surface(bare.grid), answer), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(cnregl(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), answer), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(cnregl(0, answer), 1);
}

// A patch loaded into the utili4 buffer as the library's loader lays it out.
void load(const std::byte* patch) {
  std::byte* b = blk::utili4();
  const auto p = rec::load<rec::PatchRecord>(patch);
  rec::PatchBufferHead head{p.cu, p.cv, p.sv, p.su, 3, 0, 111};
  rec::store(b, head);
  const double box[6] = {p.box.xmin, p.box.xmax, p.box.ymin, p.box.ymax, p.box.zmin, p.box.zmax};
  std::memcpy(b + rec::PatchBuffer::kBoxByte, box, sizeof box);
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= p.cv; ++j)
      for (int i = 1; i <= p.cu; ++i)
        rec::setF64(b, rec::PatchBuffer::poleByte(i, j, k), rec::f64w(patch, rec::PatchRecord::coefWord(p.cu, p.cv, i, j, k)));
}

TEST_F(GeometryPatch, GaresRecomputesCountsAndBoxOfTheLoadedPatch) {
  const Shape s = shapes()[1];
  const std::byte* patch = s.patch(1, 2);
  const auto original = rec::load<rec::PatchRecord>(patch);
  load(patch);
  // Spoil what gares recomputes.
  auto head = rec::load<rec::PatchBufferHead>(blk::utili4());
  head.samplesU = head.samplesV = 0;
  rec::store(blk::utili4(), head);
  std::memset(blk::utili4() + rec::PatchBuffer::kBoxByte, 0, 48);
  ASSERT_EQ(gares(), 0);
  head = rec::load<rec::PatchBufferHead>(blk::utili4());
  EXPECT_EQ(head.samplesU, original.su);
  EXPECT_EQ(head.samplesV, original.sv);
  double box[6];
  std::memcpy(box, blk::utili4() + rec::PatchBuffer::kBoxByte, sizeof box);
  const double stored[6] = {original.box.xmin, original.box.xmax, original.box.ymin,
                            original.box.ymax, original.box.zmin, original.box.zmax};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], stored[k]) << k;
  // Every sample of the patch lies in the box.
  for (double u = 0; u <= 1; u += 0.125)
    for (double v = 0; v <= 1; v += 0.125) {
      const Point3 p = s.exact(u, 1 + v);
      for (int c = 0; c < 3; ++c) {
        EXPECT_GE(p[c], box[2 * c] - 1e-9);
        EXPECT_LE(p[c], box[2 * c + 1] + 1e-9);
      }
    }
  // garer: the loaded counts scaled, rounded up, within 2..50.
  head.samplesU = 7;
  head.samplesV = 40;
  rec::store(blk::utili4(), head);
  ASSERT_EQ(garer(1.5), 0);
  head = rec::load<rec::PatchBufferHead>(blk::utili4());
  EXPECT_EQ(head.samplesU, 11);
  EXPECT_EQ(head.samplesV, 50);
  ASSERT_EQ(garer(0.1), 0);
  head = rec::load<rec::PatchBufferHead>(blk::utili4());
  EXPECT_EQ(head.samplesU, 2);
  // Counts outside 1..21 are refused.
  head.cu = 22;
  rec::store(blk::utili4(), head);
  EXPECT_EQ(gares(), 1);
}

}  // namespace
