// A line against a support: xlnsur, isgxlf.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/kernel.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

class GeometryLines : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

struct Hits {
  I4 iu[10] = {}, iv[10] = {};
  double u[10] = {}, v[10] = {}, t[10] = {};
  I4 count = -1;
};

// The zigzag grid of 12 planar cells: x = i + u, y = v, z = u or 1 - u.
Words zigzag() {
  std::vector<geomrec::Cell> cells;
  for (int i = 0; i < 12; ++i) {
    geomrec::Cell c;
    c.coef.assign(12, 0.0);
    c.at(1, 1, 1) = i;
    c.at(2, 1, 1) = 1;
    c.at(1, 2, 2) = 1;
    c.at(1, 1, 3) = i % 2 ? 1 : 0;
    c.at(2, 1, 3) = i % 2 ? -1 : 1;
    cells.push_back(c);
  }
  return geomrec::patchGridRecord(12, 1, cells);
}

TEST_F(GeometryLines, XlnsurMeetsALineAcrossTheCylindersAxisTwice) {
  const auto cyl = shapes()[0];  // r 2 about x = 1, y = 2, z from 3 to 7
  const double line[6] = {1, 0, 0, -5, 2, 5};
  Hits h;
  ASSERT_EQ(xlnsur(cyl.record.grid.data(), line, h.iu, h.iv, h.u, h.v, h.t, h.count), 0);
  ASSERT_EQ(h.count, 2);
  EXPECT_NEAR(h.t[0], 4, 1e-9);  // x = -1
  EXPECT_NEAR(h.t[1], 8, 1e-9);  // x = 3
  for (int k = 0; k < 2; ++k) {
    const Point3 p = cyl.exact(h.iu[k] - 1 + h.u[k], h.iv[k] - 1 + h.v[k]);
    EXPECT_NEAR(dist(p, {-5 + h.t[k], 2, 5}), 0, 1e-9);
    EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 2), 2, 1e-9);
  }
  struct Case {
    const char* name;
    std::array<double, 6> line;
    I4 answer, count;
  };
  const Case cases[] = {
      {"missing", {1, 0, 0, -5, 5, 5}, 0, 0},
      {"touching", {1, 0, 0, -5, 4, 5}, 1, -1},
      {"along a generator", {0, 0, 1, 3, 2, 0}, 1, -1},
  };
  for (const Case& c : cases) {
    Hits x;
    EXPECT_EQ(xlnsur(cyl.record.grid.data(), c.line.data(), x.iu, x.iv, x.u, x.v, x.t, x.count), c.answer) << c.name;
    if (c.answer == 0) {
      EXPECT_EQ(x.count, c.count) << c.name;
    }
  }
  // More than ten hits drop the ray.
  const Words zz = zigzag();
  const double across[6] = {1, 0, 0, -1, 0.5, 0.5};
  Hits z;
  EXPECT_EQ(xlnsur(zz.data(), across, z.iu, z.iv, z.u, z.v, z.t, z.count), 1);
}

TEST_F(GeometryLines, IsgxlfTablesTheHitsWithTheirNormals) {
  const auto cyl = hostmodel::surface(shapes()[0].record);
  const double p[3] = {-5, 2, 5}, d[3] = {1, 0, 0};
  I4 desc[4] = {0, 0, 0, 0}, degenerate = -1, ier = -1;
  ASSERT_EQ(isgxlf(p, d, hostmodel::num(cyl), blk::data().base, desc, degenerate, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(degenerate, 0);
  ASSERT_EQ(desc[3], 2);
  EXPECT_GE(desc[2], 24);
  const Point3 normals[2] = {{-1, 0, 0}, {1, 0, 0}};
  for (int k = 0; k < 2; ++k) {
    const std::byte* e = blk::dataWord(desc[1] + 12 * k);
    EXPECT_NEAR(rec::f64w(e, 4), 4.0 + 4 * k, 1e-9);
    EXPECT_NEAR(dist(at(reinterpret_cast<const double*>(e + 32)), {-1 + 4.0 * k, 2, 5}), 0, 1e-9);
    EXPECT_NEAR(dist(at(reinterpret_cast<const double*>(e + 56)), normals[k]), 0, 1e-7);  // radial
    EXPECT_EQ(rec::f64w(e, 11), 0.0);
    const Point3 q = shapes()[0].exact(rec::i32at(e, 0) - 1 + rec::f64w(e, 2), rec::i32at(e, 4) - 1 + rec::f64w(e, 3));
    EXPECT_NEAR(dist(q, at(reinterpret_cast<const double*>(e + 32))), 0, 1e-9);
  }
  // The table is reused.
  const I4 handle = desc[0];
  ASSERT_EQ(isgxlf(p, d, hostmodel::num(cyl), blk::data().base, desc, degenerate, ier), 0);
  EXPECT_EQ(desc[0], handle);
  detes(desc[0]);

  // A box face: a line crossing it, and a line lying in it.
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 bottom = hostmodel::num(box.planes[4]);  // z = 0
  I4 t2[4] = {0, 0, 0, 0};
  const double q[3] = {0.25, 0.5, 3}, down[3] = {0, 0, -1};
  ASSERT_EQ(isgxlf(q, down, bottom, blk::data().base, t2, degenerate, ier), 0);
  ASSERT_EQ(t2[3], 1);
  const std::byte* e = blk::dataWord(t2[1]);
  EXPECT_NEAR(rec::f64w(e, 4), 3.0, 1e-12);
  EXPECT_EQ(rec::i32at(e, 0), 1);
  detes(t2[0]);
  const double in[3] = {0.25, 0.5, 0}, along[3] = {1, 0, 0};
  I4 t3[4] = {0, 0, 0, 0};
  ASSERT_EQ(isgxlf(in, along, bottom, blk::data().base, t3, degenerate, ier), 0);
  EXPECT_EQ(degenerate, 1);
  EXPECT_EQ(t3[3], 0);
  // The whole zigzag: twelve hits, no limit.
  const I4 zz = hostmodel::surface(zigzag());
  const double start[3] = {-1, 0.5, 0.5}, x[3] = {1, 0, 0};
  I4 t4[4] = {0, 0, 0, 0};
  ASSERT_EQ(isgxlf(start, x, hostmodel::num(zz), blk::data().base, t4, degenerate, ier), 0);
  EXPECT_EQ(t4[3], 12);
  detes(t4[0]);

  EXPECT_EQ(isgxlf(p, d, 987654, blk::data().base, t3, degenerate, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(isgxlf(p, d, hostmodel::num(box.wires[0].geometry), blk::data().base, t3, degenerate, ier), 1);
  EXPECT_EQ(ier, 27);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            I4 t[4] = {0, 0, 0, 0}, dg = 0, code = 0;
                                            isgxlf(p, d, hostmodel::num(cyl), blk::data().base, t, dg, code);
                                            if (t[0] != 0) detes(t[0]);
                                            return code;
                                          },
                                          36);
}

}  // namespace
