// A line against a support: xlnsur, isgxlf.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/intersect.h"
#include "host/geometry/kernel.h"
#include "host/geometry/quadriclines.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

// Intersects straight lines with surface grids and planes, and checks the hits by distance along
// the line, cell, parameters, point and normal. The lower routine fills fixed arrays of ten hits,
// while isgxlf builds a table in the data block that the caller releases with detes. Both are held
// against exact positions on known shapes, and the closed form for quadrics is held against the
// general search of the grid. The last tests make the grid disagree with its description or change
// under the same element, where the grid's own bytes must decide. The store is reset before each
// test.
class GeometryLines : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Ten entries are the most xlnsur reports for one line. The count starts at -1 so that a call that
// never sets it cannot pass for one that found nothing.
struct Hits {
  I4 iu[10] = {}, iv[10] = {};
  double u[10] = {}, v[10] = {}, t[10] = {};
  I4 count = -1;
};

// The zigzag grid of 12 planar cells: x = i + u, y = v, z = u or 1 - u.
Words zigzag() {
  // Cells alternate between rising and falling, and neighbours meet at z = 1 or z = 0, so the
  // surface has no gaps. The line y = 0.5, z = 0.5 crosses each cell once at u = 0.5, at x = 0.5,
  // 1.5 and so on to 11.5.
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
  // The direction comes first and the point after it, the reverse of the argument order of isgxlf.
  // With the start at x = -5, t is x + 5.
  const double line[6] = {1, 0, 0, -5, 2, 5};
  Hits h;
  ASSERT_EQ(xlnsur(cyl.record.grid.data(), line, h.iu, h.iv, h.u, h.v, h.t, h.count), 0);
  ASSERT_EQ(h.count, 2);
  EXPECT_NEAR(h.t[0], 4, 1e-9);  // x = -1
  EXPECT_NEAR(h.t[1], 8, 1e-9);  // x = 3
  for (int k = 0; k < 2; ++k) {
    // Cell numbers count from 1 and u, v run within the cell, so iu - 1 + u is the parameter over
    // the whole grid.
    const Point3 p = cyl.exact(h.iu[k] - 1 + h.u[k], h.iv[k] - 1 + h.v[k]);
    EXPECT_NEAR(dist(p, {-5 + h.t[k], 2, 5}), 0, 1e-9);
    EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 2), 2, 1e-9);
  }
  struct Case {
    const char* name;
    std::array<double, 6> line;
    I4 answer, count;
  };
  // The tangent line runs at y = 2 + 2 = 4 and the generator at x = 1 + 2 = 3. Both drop the ray
  // with answer 1, whereas a plain miss is a valid answer of 0 with no hits; the count is compared
  // only in that case.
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
  // Starts before the first cell and would meet all twelve, two more than the arrays hold.
  const double across[6] = {1, 0, 0, -1, 0.5, 0.5};
  Hits z;
  EXPECT_EQ(xlnsur(zz.data(), across, z.iu, z.iv, z.u, z.v, z.t, z.count), 1);
}

TEST_F(GeometryLines, IsgxlfTablesTheHitsWithTheirNormals) {
  const auto cyl = hostmodel::surface(shapes()[0].record);
  const double p[3] = {-5, 2, 5}, d[3] = {1, 0, 0};
  // The descriptor holds the table's handle, its first word in the data block, a size in words and
  // the number of hits. A zero handle means that there is no table yet.
  I4 desc[4] = {0, 0, 0, 0}, degenerate = -1, ier = -1;
  ASSERT_EQ(isgxlf(p, d, hostmodel::num(cyl), blk::data().base, desc, degenerate, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(degenerate, 0);
  ASSERT_EQ(desc[3], 2);
  // Two hits of 12 words each need 24 words; the table may be larger.
  EXPECT_GE(desc[2], 24);
  const Point3 normals[2] = {{-1, 0, 0}, {1, 0, 0}};
  for (int k = 0; k < 2; ++k) {
    // An entry has the two cell numbers in its first word, u and v in words 2 and 3, t in word 4,
    // the point from word 5 (byte 32) and the normal from word 8 (byte 56). Word 11 is zero for
    // these hits.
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
  // The descriptor is passed back as it was left, and the same handle shows that the existing
  // table was filled again. It is therefore released once, after this call.
  ASSERT_EQ(isgxlf(p, d, hostmodel::num(cyl), blk::data().base, desc, degenerate, ier), 0);
  EXPECT_EQ(desc[0], handle);
  detes(desc[0]);

  // A box face: a line crossing it, and a line lying in it.
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 bottom = hostmodel::num(box.planes[4]);  // z = 0
  I4 t2[4] = {0, 0, 0, 0};
  const double q[3] = {0.25, 0.5, 3}, down[3] = {0, 0, -1};
  // From z = 3 straight down to z = 0 gives t = 3. A plane has no grid of cells, yet its hit still
  // carries cell number 1.
  ASSERT_EQ(isgxlf(q, down, bottom, blk::data().base, t2, degenerate, ier), 0);
  ASSERT_EQ(t2[3], 1);
  const std::byte* e = blk::dataWord(t2[1]);
  EXPECT_NEAR(rec::f64w(e, 4), 3.0, 1e-12);
  EXPECT_EQ(rec::i32at(e, 0), 1);
  detes(t2[0]);
  const double in[3] = {0.25, 0.5, 0}, along[3] = {1, 0, 0};
  I4 t3[4] = {0, 0, 0, 0};
  // A line lying in the plane is not an error: the call returns 0 with the degenerate flag set and
  // no hits, so callers must look at the flag before taking a count of 0 as a miss.
  ASSERT_EQ(isgxlf(in, along, bottom, blk::data().base, t3, degenerate, ier), 0);
  EXPECT_EQ(degenerate, 1);
  EXPECT_EQ(t3[3], 0);
  // The whole zigzag: twelve hits, no limit.
  const I4 zz = hostmodel::surface(zigzag());
  const double start[3] = {-1, 0.5, 0.5}, x[3] = {1, 0, 0};
  I4 t4[4] = {0, 0, 0, 0};
  // The same zigzag that made xlnsur give up is answered in full here, because the table is sized
  // to the hits.
  ASSERT_EQ(isgxlf(start, x, hostmodel::num(zz), blk::data().base, t4, degenerate, ier), 0);
  EXPECT_EQ(t4[3], 12);
  detes(t4[0]);

  // A number without an element gives 14; an existing element that is a wire's geometry and not a
  // surface gives 27.
  EXPECT_EQ(isgxlf(p, d, 987654, blk::data().base, t3, degenerate, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(isgxlf(p, d, hostmodel::num(box.wires[0].geometry), blk::data().base, t3, degenerate, ier), 1);
  EXPECT_EQ(ier, 27);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            // The descriptor starts empty in each run, so the
                                            // table has to be allocated afresh, and a table that
                                            // was made is released before the next run.
                                            I4 t[4] = {0, 0, 0, 0}, dg = 0, code = 0;
                                            isgxlf(p, d, hostmodel::num(cyl), blk::data().base, t, dg, code);
                                            if (t[0] != 0) detes(t[0]);
                                            return code;
                                          },
                                          36);
}

// The closed form of a line against a cylinder, cone or sphere grid answers what the search
// of the grid answers (points, parameters, order, normals), and leaves to the search the
// lines it cannot settle: tangent, along a ruling, through a pole, at the grid's end.
TEST_F(GeometryLines, ClosedFormOfALineAgainstAQuadricGridAnswersAsTheSearch) {
  const geomrec::Surface cylinder = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  // Covers only the half turn on the side y >= 2, so a line through the full cylinder can meet it
  // once.
  const geomrec::Surface half = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, kPi, {1, 0, 0});
  const geomrec::Surface cone = geomrec::cone({0, 0, 0}, {0, 0, 4}, 1.0, 3.0, 0.0, 2 * kPi, {1, 0, 0});
  const geomrec::Surface sphere = geomrec::sphere({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi);
  struct Case {
    const char* name;
    // Held by reference, so the surfaces above must outlive the table of cases.
    const geomrec::Surface& surface;
    Point3 p, d;
    int hits;     // what the search finds (-1: tangent)
    // False means that the closed form must decline and leave the line to the search, not that it
    // finds nothing; a certain miss is true with 0 hits.
    bool closed;  // the closed form answers
  };
  // Hits behind the start count as well. For "one end passed" the wall is met at t = 2 and t = -2
  // of the unscaled direction, at z = 6 + 1.6 = 7.6, beyond the end at 7, and at z = 6 - 1.6 =
  // 4.4, so one hit remains. "Missing near" passes 1e-5 outside the wall and must still be settled
  // as a miss.
  const Case cases[] = {
      {"cylinder through the axis", cylinder, {-5, 2, 5}, {1, 0, 0}, 2, true},
      {"cylinder oblique", cylinder, {-4, 0.5, 3.5}, {1, 0.3, 0.4}, 2, true},
      {"cylinder missing", cylinder, {-5, 5, 5}, {1, 0, 0}, 0, true},
      {"cylinder missing near", cylinder, {-5, 4 + 1e-5, 5}, {1, 0, 0}, 0, true},
      {"cylinder tangent", cylinder, {-5, 4, 5}, {1, 0, 0}, -1, false},
      {"cylinder along a ruling", cylinder, {3, 2, 0}, {0, 0, 1}, -1, false},
      {"cylinder through the seam", cylinder, {3, 2, 5}, {-1, 1, 0.2}, 2, true},
      {"cylinder one end passed", cylinder, {1, 2, 6}, {1, 0, 0.8}, 1, true},
      {"cylinder beyond its end", cylinder, {-5, 2, 7.5}, {1, 0.1, 0}, 0, true},
      {"cylinder at its end", cylinder, {-5, 2, 7}, {1, 0.1, 0}, 2, false},
      {"half cylinder, one half met", half, {1, -5, 5}, {0, 1, 0.1}, 1, true},
      {"half cylinder at its side", half, {3, 2, 5}, {-1, -1, 0}, 1, false},
      {"cone across", cone, {-5, 0, 2}, {1, 0, 0}, 2, true},
      {"cone oblique", cone, {-4, -1, 0.5}, {1, 0.2, 0.5}, 2, true},
      {"cone steeper than its generators", cone, {0.3, 0, -0.5}, {0, 0.2, 1}, 0, true},
      {"cone along a generator", cone, {1, 0, 0}, {0.5, 0, 1}, 0, false},  // the search sees no hit
      {"sphere through the centre", sphere, {-5, 0.5, 1}, {1, 0, 0}, 2, true},
      {"sphere oblique", sphere, {-4, -1, 0}, {1, 0.5, 0.3}, 2, true},
      {"sphere missing", sphere, {-5, 3.5, 1}, {1, 0, 0}, 0, true},
      {"sphere tangent", sphere, {-5, 3, 1}, {1, 0, 0}, -1, false},
      {"sphere through its poles", sphere, {0, 0, -5}, {0, 0, 1}, 2, false},
  };
  const double limit = geo::tol(2) / 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sheet = geo::ix::sheetOf(c.surface.grid.data(), geo::kLimitedSurface);
    ASSERT_TRUE(sheet);
    // A unit direction makes t a distance, so the one limit suits t as well as points.
    const Point3 d = unit(c.d);
    const geo::ix::LineHits search = geo::ix::lineHits(*sheet, c.p, d);
    // The search is checked against the table first, since it is the reference for the closed form
    // below.
    ASSERT_EQ(search.tangent ? -1 : int(search.hits.size()), c.hits);
    const auto closed = geo::ix::quadricLineHits(*sheet, c.surface.zone51.data(), I4(c.surface.zone51.size()), c.p, d);
    ASSERT_EQ(closed.has_value(), c.closed);
    if (!closed) continue;
    EXPECT_FALSE(closed->tangent);
    ASSERT_EQ(closed->hits.size(), search.hits.size());
    // Hits are compared by position in the list, so both ways must also give them in the same
    // order.
    for (std::size_t k = 0; k < search.hits.size(); ++k) {
      const geo::ix::LineHit &a = closed->hits[k], &b = search.hits[k];
      EXPECT_NEAR(a.t, b.t, limit);
      EXPECT_LE(dist(a.p, b.p), limit);
      EXPECT_LE(dist(a.normal, b.normal), limit);
      // the same parameters, across a seam as well
      const double du = std::remainder(a.U - b.U, sheet->closedU ? sheet->nu : 1e300);
      const double dv = std::remainder(a.V - b.V, sheet->closedV ? sheet->nv : 1e300);
      EXPECT_LE(std::fabs(du), limit);
      EXPECT_LE(std::fabs(dv), limit);
      // Evaluating the grid at the closed form's own parameters ties them to its point, apart from
      // any agreement with the search.
      EXPECT_LE(dist(sheet->point(a.U, a.V), a.p), limit);
    }
  }
}

// A description the grid does not follow is not used: the hits stay the grid's own.
TEST_F(GeometryLines, IsgxlfKeepsToTheGridWhereItsDescriptionDiffers) {
  const geomrec::Surface grid = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  const geomrec::Surface wider = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.1, 0.0, 2 * kPi, {1, 0, 0});
  // The grid has radius 2 and the attached description 2.1. Hits taken from the description would
  // lie at t = 3.9 and 8.1 instead of the grid's 4 and 8, far outside the 1e-9 allowed.
  const I4 support = hostmodel::num(hostmodel::surface(grid.grid, wider.zone51));
  const double p[3] = {-5, 2, 5}, d[3] = {1, 0, 0};
  I4 desc[4] = {0, 0, 0, 0}, degenerate = -1, ier = -1;
  ASSERT_EQ(isgxlf(p, d, support, blk::data().base, desc, degenerate, ier), 0);
  ASSERT_EQ(desc[3], 2);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(rec::f64w(blk::dataWord(desc[1] + 12 * k), 4), 4.0 + 4 * k, 1e-9);
  detes(desc[0]);
}

// The answers kept for a line follow the grid's bytes: a grid rewritten in place under the
// same element is met where it now lies.
TEST_F(GeometryLines, IsgxlfMeetsAGridRewrittenInPlace) {
  const geomrec::Surface wide = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  const geomrec::Surface narrow = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 1.5, 0.0, 2 * kPi, {1, 0, 0});
  // Equal sizes let the new grid replace the old one exactly, without moving or resizing the zone.
  ASSERT_EQ(wide.grid.size(), narrow.grid.size());
  const auto element = hostmodel::surface(wide.grid, wide.zone51);
  const I4 support = hostmodel::num(element);
  const double p[3] = {-5, 2, 5}, d[3] = {1, 0, 0};
  auto firstHit = [&] {
    // A fresh descriptor for each call rules out that a table from the earlier call supplies the
    // answer.
    I4 desc[4] = {0, 0, 0, 0}, degenerate = -1, ier = -1;
    EXPECT_EQ(isgxlf(p, d, support, blk::data().base, desc, degenerate, ier), 0);
    EXPECT_EQ(desc[3], 2);
    const double t = desc[3] > 0 ? rec::f64w(blk::dataWord(desc[1]), 4) : 0.0;
    if (desc[0] != 0) detes(desc[0]);
    return t;
  };
  EXPECT_NEAR(firstHit(), 4.0, 1e-9);
  // Writing through the zone's pointer changes the bytes without redefining the element, so its
  // number stays the same and only the content can show that kept answers are out of date. The
  // description still tells of radius 2.
  auto* grid = const_cast<std::byte*>(zone(element, 2));
  ASSERT_EQ(std::size_t(rec::surfaceWords(grid)), narrow.grid.size());
  std::memcpy(grid, narrow.grid.data(), narrow.grid.size() * 8);
  // The narrower wall is at x = 1 - 1.5 = -0.5, which is 4.5 from the start at x = -5.
  EXPECT_NEAR(firstHit(), 4.5, 1e-9);
}

}  // namespace
