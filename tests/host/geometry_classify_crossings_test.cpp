// Lines, conics and general curves against planes, patch surfaces (offset or not) and
// canonical surfaces, the filters of their answers and the room of a conic's curve, as the
// face and element intersections call them: xlnpl1, xlnpln, xlnsut, wxlncs, wxlica,
// xplcit, xplcan, xplcrt, xsrcrt, canal, intlid, intlim, inttas, intta2, ordpt.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "host/hosttest.h"
#include "platform/geometry.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

class GeometryClassifyCrossings : public ::testing::Test {
 protected:
  // The reset runs before every test, so no test depends on the order in which the tests are run.
  void SetUp() override { host::reset(); }
};

// The cylinder r 3 about x = 5, y = 5, z from 0 to 12 (u the angle from +x in quarter
// turns, v axial), its half over the angles 0 .. pi, the torus R 5, r 1 about the origin
// and the sphere r 3 about (0, 0, 1).
geomrec::Surface cylinder(double to = 2 * kPi) { return geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, to, {1, 0, 0}); }
// The x axis meets the tube at x = -6, -4, 4 and 6, that is at R + r and R - r on both sides.
// These are the four hits expected of xlnsut and wxlncs alike.
geomrec::Surface torus() { return geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi); }
// The poles lie at z = 1 - 3 = -2 and z = 1 + 3 = 4, where a line along the axis has to hit.
geomrec::Surface sphere() { return geomrec::sphere({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi); }
// The radius grows as 1 + z / 2, so it is 2 at z = 2. The apex would be at z = -2, below the
// cone's own range of 0 to 4, and the two axis cases of wxlncs rest on that.
geomrec::Surface cone() { return geomrec::cone({0, 0, 0}, {0, 0, 4}, 1.0, 3.0, 0.0, 2 * kPi, {1, 0, 0}); }

// A LineRecord of point p and direction d (not necessarily unit).
std::array<double, 6> lineRecord(Point3 p, Point3 d) { return {d[0], d[1], d[2], p[0], p[1], p[2]}; }

// The point of a surface at cells and fractions, moved by the offset.
Point3 surfacePoint(const Words& grid, I4 iu, I4 iv, double u, double v, double offset) {
  // The first three outputs of pnsur2 are dropped; only the last three make the point. The check
  // on its answer is an EXPECT, so a failure is reported and the caller still goes on with
  // whatever was written.
  double a = 0, b = 0, c = 0, x = 0, y = 0, z = 0;
  EXPECT_EQ(pnsur2(grid.data(), u, v, iu, iv, 1, offset, a, b, c, x, y, z), 0);
  return {x, y, z};
}

// ---- a line against a plane ----

TEST_F(GeometryClassifyCrossings, Xlnpl1AndXlnplnCrossAPlane) {
  // The plane z = 2 has its U along +x and its V along +y, so the u and v expected of a hit are
  // simply its x and y.
  const Words plane = geomrec::planeRecord({0, 0, 2}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    Point3 p, d;
    I4 code;
    double u, v, t;
  };
  // For the slanted line, z falls from 5 to 2 at 0.8 per unit of t, so t = 3 / 0.8 = 3.75 and u =
  // 1 + 0.6 * 3.75 = 3.25. A hit behind the start point counts too, with t = -3. Code 6 is a
  // parallel line off the plane, code 7 a line lying in it.
  const Case cases[] = {
      {{1, 2, 5}, {0, 0, -1}, 0, 1, 2, 3},   {{1, 2, 5}, {0, 0, 1}, 0, 1, 2, -3},
      {{1, 2, 5}, {0.6, 0, -0.8}, 0, 3.25, 2, 3.75},
      {{1, 2, 5}, {1, 0, 0}, 6, 0, 0, 0},    {{1, 2, 2}, {0, 1, 0}, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A line record holds the direction in its first three words and the point in the last three.
    const double line[6] = {c.d[0], c.d[1], c.d[2], c.p[0], c.p[1], c.p[2]};
    // The results start at values that no case expects, so an output that xlnpl1 left unwritten
    // would fail the comparison.
    double u = -9, v = -9, t = -9;
    I4 code = -1;
    xlnpl1(line, plane.data(), u, v, t, code);
    EXPECT_EQ(code, c.code);
    if (c.code == 0) {
      EXPECT_NEAR(u, c.u, 1e-12);
      EXPECT_NEAR(v, c.v, 1e-12);
      EXPECT_NEAR(t, c.t, 1e-12);
    }
    // xlnpln with the direction scaled: the same point
    const auto rec = lineRecord(c.p, mul(2.5, c.d));
    // The expected point is still built from the unscaled direction and its t. Scaling by 2.5
    // therefore shows that the hit does not depend on the length of the direction.
    double point[3] = {};
    I4 ier = -1;
    // The answer is 1 for both cases without a crossing; only ier tells the parallel line (6) from
    // the line in the plane (7).
    EXPECT_EQ(xlnpln(rec.data(), plane.data(), point, ier), c.code == 0 ? 0 : 1);
    EXPECT_EQ(ier, c.code);
    if (c.code == 0) {
      EXPECT_NEAR(dist(at(point), add(c.p, mul(c.t, c.d))), 0.0, 1e-12);
    }
  }
}

// ---- a line against a patch surface ----

struct LineCase {
  std::string name;
  Words grid;
  Point3 p, d;
  double offset;
  // The room goes in through n, which then comes back as the number of hits. A room of 0 does not
  // mean that nothing may be stored: the two cases that pass it still expect their hits.
  I4 room, ier;
  std::vector<Point3> hits;  // expected, in order along the line
};

TEST_F(GeometryClassifyCrossings, XlnsutHitsTheOffsetSurface) {
  const auto c = cylinder();
  // one flat cell 4 x 4 on z = 1
  geomrec::Cell flat;
  // The call at(i, j, c) is the factor of u^(i-1) v^(j-1) in coordinate c. The three entries set
  // below give x = 4u, y = 4v, z = 1, and the others stay zero.
  flat.coef.assign(12, 0.0);
  flat.at(2, 1, 1) = 4.0;
  flat.at(1, 2, 2) = 4.0;
  flat.at(1, 1, 3) = 1.0;
  const Words plate = geomrec::patchGridRecord(1, 1, {flat});
  // In the oblique case the line leaves the axis at (5, 5, 2) and moves 5 sideways per unit of t,
  // so radius 3 is reached at t = 3/5, where z = 2 + 36/5 = 9.2. The crossing at t = -3/5 has z =
  // -5.2, below the cylinder's end, and is not a hit. The last case lifts the plate from z = 1 by
  // 2 to z = 3, right onto the line, so 129 (parallel) turns into 7 (lying in it).
  const std::vector<LineCase> cases = {
      {"through", c.grid, {0, 5, 6}, {2, 0, 0}, 0.0, 10, 0, {{2, 5, 6}, {8, 5, 6}}},
      {"offset", c.grid, {0, 5, 6}, {2, 0, 0}, 0.5, 10, 0, {{1.5, 5, 6}, {8.5, 5, 6}}},
      {"inward", c.grid, {0, 5, 6}, {1, 0, 0}, -1.0, 0, 0, {{3, 5, 6}, {7, 5, 6}}},
      {"oblique", c.grid, {5, 5, 2}, {3, 4, 12}, 0.0, 0, 0, {{5 + 9.0 / 5, 5 + 12.0 / 5, 2 + 36.0 / 5}}},
      {"no room", c.grid, {0, 5, 6}, {1, 0, 0}, 0.0, 1, 50, {{2, 5, 6}}},
      {"misses", c.grid, {0, 0, 6}, {1, 0, 0}, 0.0, 10, 0, {}},
      {"beyond the end", c.grid, {0, 5, 13}, {1, 0, 0}, 0.0, 10, 0, {}},
      {"tangent", c.grid, {8, 0, 6}, {0, 1, 0}, 0.0, 10, 368, {{8, 5, 6}}},
      {"ruling", c.grid, {8, 5, -3}, {0, 0, 1}, 0.0, 10, 7, {}},
      {"torus", torus().grid, {-10, 0, 0}, {1, 0, 0}, 0.0, 10, 0, {{-6, 0, 0}, {-4, 0, 0}, {4, 0, 0}, {6, 0, 0}}},
      {"plate", plate, {1, 1, 5}, {0, 0, -1}, 0.0, 10, 0, {{1, 1, 1}}},
      {"over the plate", plate, {1, 1, 3}, {1, 0, 0}, 0.0, 10, 129, {}},
      {"in the plate", plate, {1, 1, 1}, {1, 1, 0}, 0.0, 10, 7, {}},
      {"over the offset plate", plate, {1, 1, 3}, {1, 0, 0}, 2.0, 10, 7, {}},
  };
  for (const LineCase& k : cases) {
    SCOPED_TRACE(k.name);
    const auto line = lineRecord(k.p, k.d);
    // The tables hold ten entries, the largest room that any case passes in.
    I4 iu[10] = {}, iv[10] = {}, n = k.room, ier = -1;
    double u[10] = {}, v[10] = {}, t[10] = {};
    // The answer stays 0 with 7, 50, 129 and 368 in ier. These codes describe the result, unlike
    // 161 and 23 further down, which come with an answer of 1.
    EXPECT_EQ(xlnsut(k.grid.data(), k.offset, line.data(), blk::TOL(1), iu, iv, u, v, t, n, ier), 0);
    EXPECT_EQ(ier, k.ier);
    // With 7 or 129 there are no separate hits to compare, so neither the count nor the tables are
    // looked at.
    if (k.ier == 7 || k.ier == 129) continue;
    ASSERT_EQ(n, I4(k.hits.size()));
    for (I4 i = 0; i < n; ++i) {
      // The parameter counts in lengths of the direction as given: in the first case d is 2 long
      // and x = 2 is reached at t = 1. A touch is held less tightly because the distance to the
      // surface hardly changes near it, so the place along the line is poorly fixed.
      EXPECT_NEAR(dist(add(k.p, mul(t[i], k.d)), k.hits[std::size_t(i)]), 0.0, k.ier == 368 ? 1e-3 : 1e-8);
      // The cell and the fractions must lead back to the same point on the offset surface, which
      // ties iu, iv, u and v to t.
      EXPECT_NEAR(dist(surfacePoint(k.grid, iu[i], iv[i], u[i], v[i], k.offset), k.hits[std::size_t(i)]), 0.0,
                  k.ier == 368 ? 1e-3 : 1e-8);
    }
  }
}

// The offset surface is fitted into a work table: refused, 36 and nothing left.
TEST_F(GeometryClassifyCrossings, EachAllocationOfXlnsutAndXsrcrtRefusedInTurn) {
  const auto c = cylinder();
  const auto line = lineRecord({0, 5, 6}, {1, 0, 0});
  // The curve runs along y = 5 from x = 0 to 10. It crosses at x = 2 and 8 without offset and at
  // 1.5 and 8.5 with offset 0.5, so two hits are right in both rounds.
  const Words curve = spaceCurve({segment({0, 5, 6}, {10, 5, 6.5})});
  for (double offset : {0.0, 0.5}) {
    SCOPED_TRACE(offset);
    // The second function is run with the allocations refused one after another, and 36 is the
    // code it must then answer. The result is the number of requests that were met on the way.
    const I4 lineRequests = testsupport::refuseEachAllocationInTurn(
        [] {},
        [&] {
          I4 iu[10], iv[10], n = 0, ier = -1;
          double u[10], v[10], t[10];
          xlnsut(c.grid.data(), offset, line.data(), blk::TOL(1), iu, iv, u, v, t, n, ier);
          // A refused run must also report no hits, so that a caller who reads n first finds
          // nothing to use.
          EXPECT_EQ(n, ier == 0 ? 2 : 0);
          return ier;
        },
        36);
    // Without an offset the grid is used as it stands and nothing is requested. With one there is
    // a single request, for the fitted surface.
    EXPECT_EQ(lineRequests, offset == 0.0 ? 0 : 1);
    const I4 curveRequests = testsupport::refuseEachAllocationInTurn(
        [] {},
        [&] {
          I4 iu[10], iv[10], arcs[10], n = 0, ier = -1;
          double u[10], v[10], t[10];
          xsrcrt(c.grid.data(), offset, curve.data(), blk::TOL(1), iu, iv, u, v, arcs, t, n, ier);
          EXPECT_EQ(n, ier == 0 ? 2 : 0);
          return ier;
        },
        36);
    EXPECT_EQ(curveRequests, offset == 0.0 ? 0 : 1);
  }
  // Counted after both offsets, so it covers the tables of the runs that succeeded as well as
  // those of the refused ones.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// Unreadable records answer 161; an offset where the surface has no normal, 23.
TEST_F(GeometryClassifyCrossings, XlnsutAndXsrcrtRefuseWhatTheyCannotRead) {
  const auto c = cylinder();
  const auto line = lineRecord({0, 5, 6}, {1, 0, 0});
  Words broken = c.grid;  // its first cell's header claims 25 coefficients along u
  // Only the header is loaded, changed and stored back in its place. The coefficients behind it
  // stay as they were, so the claimed 25 no longer agrees with what the record holds.
  auto head = rec::load<rec::PatchRecord>(broken.data(), rec::patchWord(broken.data(), 1, 1));
  head.cu = 25;
  rec::store(broken.data(), head, rec::patchWord(broken.data(), 1, 1));
  // a cell that is one point: no normal anywhere
  geomrec::Cell point;
  point.coef.assign(12, 0.0);
  // Every point of this cell is (1, 0, 0). Both derivatives vanish for all u and v, so there is no
  // direction in which an offset could be laid.
  point.at(1, 1, 1) = 1.0;
  const Words dot = geomrec::patchGridRecord(1, 1, {point});
  const Words curve = spaceCurve({segment({0, 5, 6}, {10, 5, 6})});
  Words badCurve = curve;
  rec::store(rec::word(badCurve.data(), 2), rec::ArcHeader{1, 2, 0, 0});
  struct Case {
    const char* name;
    const Words* grid;
    double offset;
    const Words* curve;
    I4 ier;
  };
  const Case cases[] = {{"broken grid", &broken, 0.0, &curve, 161},
                        {"broken grid, offset", &broken, 0.5, &curve, 161},
                        {"no normal", &dot, 0.5, &curve, 23},
                        {"broken curve", &c.grid, 0.0, &badCurve, 161}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    I4 iu[10], iv[10], arcs[10], n = 0, ier = -1;
    double u[10], v[10], t[10];
    // The line takes no part in the broken curve case, so xlnsut is run only for the rows about
    // the grid. The comparison is by address, not by content.
    if (k.curve == &curve) {
      EXPECT_EQ(xlnsut(k.grid->data(), k.offset, line.data(), blk::TOL(1), iu, iv, u, v, t, n, ier), 1);
      EXPECT_EQ(ier, k.ier);
      EXPECT_EQ(n, 0);
    }
    // Cleared so that a code left by xlnsut cannot pass for the answer of xsrcrt.
    ier = -1;
    EXPECT_EQ(xsrcrt(k.grid->data(), k.offset, k.curve->data(), blk::TOL(1), iu, iv, u, v, arcs, t, n, ier), 1);
    EXPECT_EQ(ier, k.ier);
    EXPECT_EQ(n, 0);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// ---- a line against a canonical surface ----

struct CanonicalCase {
  std::string name;
  Words description;
  Point3 p, d;
  // These limits count only when bounded is set. The surface's own ranges are a separate matter:
  // they hold unless unlimited is set.
  double t1, t2;  // the line's limits
  bool bounded, unlimited;
  // Kind 0 is a plain crossing, 11 a line lying along a ruling, 12 a touch and 13 a line on the
  // axis. For 11 the hits are the two ends of the ruling.
  I4 kind;
  std::vector<Point3> hits;
  // On a cylinder or cone, a line parallel to the axis is equally near everywhere, and the
  // parameter is then taken opposite the start of the axis: the ruling that begins at z = -3 has
  // 3. For the sphere it is opposite the centre, 1 - (-5) = 6.
  double foot;  // line parameter of the nearest approach to the axis
};

TEST_F(GeometryClassifyCrossings, WxlncsHitsCanonicalSurfacesWithinTheirRanges) {
  const Words cyl = cylinder().zone51, half = cylinder(kPi).zone51;
  const double big = blk::TOL(3);
  // The half cylinder covers the side y >= 5. A line at y = 6.5 is 1.5 from the axis and hits at x
  // = 5 - sqrt(9 - 2.25) and 5 + sqrt(6.75). At y = 3.5 the same two places fall outside the
  // angles and return only with unlimited set. The cone generator starts at x = 1 and moves 2 in x
  // per unit, so it meets the axis at t = -0.5.
  const std::vector<CanonicalCase> cases = {
      {"cylinder", cyl, {0, 5, 6}, {2, 0, 0}, -big, big, false, false, 0, {{2, 5, 6}, {8, 5, 6}}, 2.5},
      {"bounded", cyl, {0, 5, 6}, {2, 0, 0}, 0.0, 2.0, true, false, 0, {{2, 5, 6}}, 2.5},
      {"half, inside its angles", half, {0, 6.5, 6}, {1, 0, 0}, -big, big, false, false, 0,
       {{5 - std::sqrt(6.75), 6.5, 6}, {5 + std::sqrt(6.75), 6.5, 6}}, 5},
      {"half, outside its angles", half, {0, 3.5, 6}, {1, 0, 0}, -big, big, false, false, 0, {}, 5},
      {"half, unlimited", half, {0, 3.5, 6}, {1, 0, 0}, -big, big, false, true, 0,
       {{5 - std::sqrt(6.75), 3.5, 6}, {5 + std::sqrt(6.75), 3.5, 6}}, 5},
      {"past the axial end", cyl, {0, 5, 13}, {1, 0, 0}, -big, big, false, false, 0, {}, 5},
      {"ruling", cyl, {8, 5, -3}, {0, 0, 1}, -big, big, false, false, 11, {{8, 5, 0}, {8, 5, 12}}, 3},
      {"touch", cyl, {8, 0, 6}, {0, 1, 0}, -big, big, false, false, 12, {{8, 5, 6}}, 5},
      {"along the axis", cyl, {5, 5, -1}, {0, 0, 1}, -big, big, false, false, 13, {}, 1},
      {"torus diameter", torus().zone51, {-10, 0, 0}, {1, 0, 0}, -big, big, false, false, 0,
       {{-6, 0, 0}, {-4, 0, 0}, {4, 0, 0}, {6, 0, 0}}, 10},
      {"torus touch", torus().zone51, {-10, 0, 1}, {1, 0, 0}, -big, big, false, false, 12, {{-5, 0, 1}, {5, 0, 1}}, 10},
      {"sphere", sphere().zone51, {-5, 0, 1}, {1, 0, 0}, -big, big, false, false, 0, {{-3, 0, 1}, {3, 0, 1}}, 5},
      {"sphere axis", sphere().zone51, {0, 0, -5}, {0, 0, 1}, -big, big, false, false, 13, {{0, 0, -2}, {0, 0, 4}}, 6},
      {"cone", cone().zone51, {-5, 0, 2}, {1, 0, 0}, -big, big, false, false, 0, {{-2, 0, 2}, {2, 0, 2}}, 5},
      {"cone generator", cone().zone51, {1, 0, 0}, {2, 0, 4}, -big, big, false, false, 11, {{1, 0, 0}, {3, 0, 4}},
       -0.5},
      {"cone axis, apex outside", cone().zone51, {0, 0, -5}, {0, 0, 1}, -big, big, false, false, 13, {}, 5},
      {"cone axis, unlimited", cone().zone51, {0, 0, -5}, {0, 0, 1}, -big, big, false, true, 13, {{0, 0, -2}}, 5},
  };
  for (const CanonicalCase& k : cases) {
    SCOPED_TRACE(k.name);
    const auto line = lineRecord(k.p, k.d);
    const double limits[3] = {k.t1, k.t2, 0};
    // There is room for four hits of three coordinates each, which the line through the torus
    // fills completely.
    double points[12] = {}, t[4] = {}, t2[4] = {}, foot = 0;
    I4 count = -1, kind = -1, ier = -1;
    // Both switches are single bytes in which -1 stands for true and 0 for false.
    const std::int8_t bounded = k.bounded ? -1 : 0, unlimited = k.unlimited ? -1 : 0;
    ASSERT_EQ(wxlncs(k.description.data(), line.data(), limits, bounded, unlimited, blk::TOL(1), points, foot, count, t,
                     t2, kind, ier),
              0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(kind, k.kind);
    ASSERT_EQ(count, I4(k.hits.size()));
    for (I4 i = 0; i < count; ++i) {
      EXPECT_NEAR(dist(at(points + 3 * i), k.hits[std::size_t(i)]), 0.0, k.kind == 12 ? 1e-6 : 1e-9);
      EXPECT_NEAR(dist(add(k.p, mul(t[i], k.d)), at(points + 3 * i)), 0.0, 1e-9);
      // With these calls the second parameter table has to repeat the first exactly, so the
      // comparison allows no tolerance.
      EXPECT_EQ(t2[i], t[i]);
    }
    // The nearest approach is checked in the cases without hits too: it is given whether or not
    // the line meets the surface.
    EXPECT_NEAR(foot, k.foot, 1e-9);
  }
  // a kind not served
  Words none(14, 0);
  const auto line = lineRecord({0, 0, 0}, {1, 0, 0});
  const double limits[3] = {0, 1, 0};
  double points[12], t[4], foot = 0;
  I4 count = 0, kind = 0, ier = 0;
  EXPECT_EQ(wxlncs(none.data(), line.data(), limits, 0, 0, 0.001, points, foot, count, t, t, kind, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryClassifyCrossings, WxlicaPlacesTheHitsInTheSupportsCells) {
  // The same cylinder is handed over in two forms. The hits come from its canonical description,
  // and the grid is then needed to find the cell and the fractions of each one.
  const auto c = cylinder();
  const auto line = lineRecord({0, 5, 6}, {1, 0, 0});
  const double limits[3] = {-100, 100, 0};
  double points[12] = {}, t[4] = {}, u[4] = {}, v[4] = {};
  I4 count = -1, iu[4] = {}, iv[4] = {}, kind = -1, own = -1;
  ASSERT_EQ(wxlica(c.grid.data(), c.zone51.data(), line.data(), limits, blk::TOL(1), 4, 1, 2, points, t, nullptr, count,
                   iu, iv, u, v, kind, own),
            0);
  EXPECT_EQ(own, 0);
  EXPECT_EQ(kind, 0);
  ASSERT_EQ(count, 2);
  for (I4 i = 0; i < count; ++i)
    EXPECT_NEAR(dist(surfacePoint(c.grid, iu[i], iv[i], u[i], v[i], 0.0), at(points + 3 * i)), 0.0, 1e-8);
  EXPECT_NEAR(t[0], 2.0, 1e-9);
  // within the line's limits only
  const double shorter[3] = {0, 4, 0};
  wxlica(c.grid.data(), c.zone51.data(), line.data(), shorter, blk::TOL(1), 4, 1, 2, points, t, nullptr, count, iu, iv,
         u, v, kind, own);
  EXPECT_EQ(count, 1);
  // a description the grid does not follow: a hit without a foot
  const Words wider = geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.5, 0.0, 2 * kPi, {1, 0, 0}).zone51;
  EXPECT_EQ(wxlica(c.grid.data(), wider.data(), line.data(), limits, blk::TOL(1), 4, 1, 2, points, t, nullptr, count,
                   iu, iv, u, v, kind, own),
            1);
  EXPECT_EQ(own, 23);
  // closed forms: no work table is taken
  EXPECT_EQ(testsupport::refuseEachAllocationInTurn(
                [] {},
                [&] {
                  wxlica(c.grid.data(), c.zone51.data(), line.data(), limits, blk::TOL(1), 4, 1, 2, points, t, nullptr,
                         count, iu, iv, u, v, kind, own);
                  return own;
                },
                36),
            0);
}

// ---- conics and curves against a plane ----

TEST_F(GeometryClassifyCrossings, XplcitCrossesACircleWithAPlane) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* name;
    Point3 origin, u, v;  // the cutting plane
    double t1, t2;
    bool bounded;
    I4 ier;
    std::vector<double> ts;
  };
  // On the circle of radius 2 the plane x = 1 gives cos t = 1/2, so t is pi/3 or 5 pi/3. With a
  // range starting at 4, pi/3 lies before the start and is answered one turn later as 7 pi/3,
  // which also puts it after 5 pi/3. The slanted plane is x = z, and the circle lies in z = 0, so
  // it is crossed where x = 0. A touch is answered once, not as two equal hits.
  const Case cases[] = {
      {"two", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 2 * kPi, true, 0, {kPi / 3, 5 * kPi / 3}},
      {"an arc", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, kPi, true, 0, {kPi / 3}},
      {"an arc, unbounded", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, kPi, false, 0, {kPi / 3, 5 * kPi / 3}},
      {"from 4", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 4, 4 + 2 * kPi, true, 0, {5 * kPi / 3, 7 * kPi / 3}},
      {"touch", {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 2 * kPi, true, 0, {0}},
      {"misses", {3, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 2 * kPi, true, 0, {}},
      {"slanted", {0, 0, 0}, {1, 0, 1}, {0, 1, 0}, 0, 2 * kPi, true, 0, {kPi / 2, 3 * kPi / 2}},
      {"in its plane", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0, 2 * kPi, true, 129, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first value is the eccentricity, 0 for a circle; the fourth is the size, here the
    // radius; the last two are the parameter range.
    const Words circle = geomrec::canonicalRecord(0.0, 0.0, 0.0, 2.0, 0.0, c.t1, c.t2);
    const Words cut = geomrec::planeRecord(c.origin, c.u, c.v);
    double points[6] = {}, t[2] = {};
    I4 n = -1, ier = -1;
    xplcit(cut.data(), circle.data(), plane.data(), c.bounded ? -1 : 0, blk::TOL(1), n, points, t, ier);
    EXPECT_EQ(ier, c.ier);
    ASSERT_EQ(n, I4(c.ts.size()));
    for (I4 i = 0; i < n; ++i) {
      EXPECT_NEAR(t[i], c.ts[std::size_t(i)], 1e-9);
      // The point is worked out again from the returned t, so the two tables must agree with each
      // other and not just with the expected values.
      EXPECT_NEAR(dist(at(points + 3 * i), {2 * std::cos(t[i]), 2 * std::sin(t[i]), 0}), 0.0, 1e-12);
    }
  }
}

TEST_F(GeometryClassifyCrossings, XplcanCrossesEveryConicWithAPlane) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* name;
    Words conic;
    double x;  // the cutting plane x = const, its U = +y, V = +z
    bool bounded;
    // The answer is 1 when nothing is crossed, even with ier at 0, as for the parabola that is
    // missed. Only ier tells this from a conic lying in the cutting plane, where it is 129.
    I4 answer, ier;
    std::vector<double> ts, ys;
  };
  // The hyperbola has a = 4 and e = 1.25, so b = 3. From 4 cosh t = 5 follows t = ln 2 or -ln 2,
  // and y = 3 sinh(ln 2) = 3 * 0.75 = 2.25.
  const double l2 = std::log(2.0);
  // The ellipse has a = 5 and e = 0.6, so b = 4: from 5 cos t = 3 follows y = 4 * 0.8 = 3.2.
  // Turned by a quarter, its x is -4 sin t, so x = 2 needs sin t = -1/2, met at 7 pi/6 and 11
  // pi/6. The parabola of size 0.5 follows x = t^2 / 2, y = t / 2, so x = 2 gives t = -2 and 2
  // with y = -1 and 1.
  const Case cases[] = {
      {"ellipse", geomrec::canonicalRecord(0.6, 0, 0, 5, 0, 0, 2 * kPi), 3, true, 0, 0,
       {std::acos(0.6), 2 * kPi - std::acos(0.6)}, {3.2, -3.2}},
      {"turned ellipse", geomrec::canonicalRecord(0.6, 0, 0, 5, kPi / 2, 0, 2 * kPi), 2, true, 0, 0,
       {kPi + kPi / 6, 2 * kPi - kPi / 6}, {-5 * std::cos(kPi / 6), 5 * std::cos(kPi / 6)}},
      {"hyperbola", geomrec::canonicalRecord(1.25, 0, 0, 4, 0, -5, 5), 5, true, 0, 0, {-l2, l2}, {-2.25, 2.25}},
      {"hyperbola, half", geomrec::canonicalRecord(1.25, 0, 0, 4, 0, 0, 1), 5, true, 0, 0, {l2}, {2.25}},
      {"hyperbola, unbounded", geomrec::canonicalRecord(1.25, 0, 0, 4, 0, 0, 1), 5, false, 0, 0, {-l2, l2},
       {-2.25, 2.25}},
      {"parabola", geomrec::canonicalRecord(1.0, 0, 0, 0.5, 0, -3, 3), 2, true, 0, 0, {-2, 2}, {-1, 1}},
      {"parabola touch", geomrec::canonicalRecord(1.0, 0, 0, 0.5, 0, -3, 3), 0, true, 0, 0, {0}, {0}},
      {"parabola misses", geomrec::canonicalRecord(1.0, 0, 0, 0.5, 0, -3, 3), -1, true, 1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Words cut = geomrec::planeRecord({c.x, 0, 0}, {0, 1, 0}, {0, 0, 1});
    double points[6] = {}, u[2] = {}, v[2] = {}, t[2] = {};
    I4 n = -1, ier = -1;
    EXPECT_EQ(xplcan(cut.data(), c.conic.data(), plane.data(), blk::TOL(1), c.bounded ? -1 : 0, -1, 0, n, points, u, v,
                     t, nullptr, ier),
              c.answer);
    EXPECT_EQ(ier, c.ier);
    ASSERT_EQ(n, I4(c.ts.size()));
    for (I4 i = 0; i < n; ++i) {
      EXPECT_NEAR(t[i], c.ts[std::size_t(i)], 1e-9);
      // The cutting plane's U runs along +y, so u is the y of the hit. Its V runs along z, and v
      // must vanish because every conic here lies in z = 0.
      EXPECT_NEAR(u[i], c.ys[std::size_t(i)], 1e-9);
      EXPECT_NEAR(v[i], 0.0, 1e-12);
      double p[3] = {};
      // The conic is evaluated on its own at the returned t, as a check on the point that xplcan
      // gave.
      canpt(c.conic.data(), plane.data(), t[i], p);
      EXPECT_NEAR(dist(at(points + 3 * i), at(p)), 0.0, 1e-12);
      EXPECT_NEAR(p[0], c.x, 1e-9);
    }
  }
  // a conic in the cutting plane
  const Words ellipse = geomrec::canonicalRecord(0.6, 0, 0, 5, 0, 0, 2 * kPi);
  double points[6], u[2], v[2], t[2];
  I4 n = -1, ier = -1;
  // The ellipse's own plane serves as the cutting plane, so every point of the conic would be a
  // crossing and none can be listed.
  EXPECT_EQ(xplcan(plane.data(), ellipse.data(), plane.data(), blk::TOL(1), -1, -1, 0, n, points, u, v, t, nullptr, ier),
            1);
  EXPECT_EQ(ier, 129);
  EXPECT_EQ(n, 0);
  // closed form: no work table is taken
  const Words cut = geomrec::planeRecord({3, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(testsupport::refuseEachAllocationInTurn(
                [] {},
                [&] {
                  xplcan(cut.data(), ellipse.data(), plane.data(), blk::TOL(1), -1, -1, 0, n, points, u, v, t, nullptr,
                         ier);
                  return ier;
                },
                36),
            0);
}

// A zigzag of straight arcs between z = -1 and z = 1: one crossing of z = 0 in each arc.
Words zigzag(int arcs) {
  std::vector<std::array<std::vector<double>, 3>> a;
  // Even arcs rise from -1 to 1 and odd arcs fall back, so each one starts where the last ended
  // and crosses z = 0 at its middle, t = 0.5.
  for (int k = 0; k < arcs; ++k) a.push_back(segment({double(k), 0, k % 2 ? 1.0 : -1.0}, {double(k + 1), 0, k % 2 ? -1.0 : 1.0}));
  return spaceCurve(a);
}

TEST_F(GeometryClassifyCrossings, XplcrtCrossesAGeneralCurveWithAPlane) {
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words zig = zigzag(12);
  I4 arcs[20] = {};
  double t[20] = {};
  // n carries the room in and the number of crossings out, so it has to be set again before each
  // call.
  I4 n = 10;
  ASSERT_EQ(xplcrt(plane.data(), zig.data(), arcs, t, n, blk::TOL(1)), 0);
  // On overflow n is 100, not the number stored. A caller has to test for it before using n as the
  // bound of a loop.
  EXPECT_EQ(n, 100);  // more than the room: the first ten kept
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(arcs[k], k + 1);
    EXPECT_NEAR(t[k], 0.5, 1e-12);
  }
  n = 20;
  xplcrt(plane.data(), zig.data(), arcs, t, n, blk::TOL(1));
  EXPECT_EQ(n, 12);
  n = 0;  // no room given: the ten of the callers' tables
  xplcrt(plane.data(), zig.data(), arcs, t, n, blk::TOL(1));
  EXPECT_EQ(n, 100);
  // an arc touching the plane within the tolerance, one ending on it (one crossing with the
  // next arc's start) and one lying in it (its ends)
  const double tol = blk::TOL(1);
  // The curve meets the plane at arc 1 near its lowest point, at the end of arc 2, all along arc 3
  // and at the start of arc 4. Each joint is answered once, by the arc that ends there, so t = 0
  // of arcs 3 and 4 does not appear and three hits remain.
  const Words mixed = spaceCurve({{std::vector<double>{0, 1, 0}, {0, 0, 0}, {1 + 0.5 * tol, -4, 4}},  // z = 4 (t - 1/2)^2 + tol / 2
                                  segment({1, 0, 1}, {2, 0, 0}),
                                  segment({2, 0, 0}, {3, 0, 0}),
                                  segment({3, 0, 0}, {4, 0, 2})});
  n = 10;
  xplcrt(plane.data(), mixed.data(), arcs, t, n, tol);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(arcs[0], 1);
  EXPECT_NEAR(t[0], 0.5, 1e-9);
  EXPECT_EQ(arcs[1], 2);
  EXPECT_NEAR(t[1], 1.0, 1e-12);
  EXPECT_EQ(arcs[2], 3);
  EXPECT_NEAR(t[2], 1.0, 1e-12);
  Words bad(3, 0);
  rec::store(bad.data(), rec::CurveHead{1, 11, 0, 0});
  EXPECT_EQ(xplcrt(plane.data(), bad.data(), arcs, t, n, tol), 1);
}

// ---- a general curve against a patch surface ----

// Ten cubic arcs from x = -0.5 to 9.5 along y = 5, bowing in z: arc k over x in
// [k - 1.5, k - 0.5].
Words tenArcs() {
  // The bow 6 + 0.2 t - 0.2 t^2 is 6 at both ends of an arc, so neighbours join. It moves the
  // curve only along the cylinder's axis, so the crossings depend on x alone.
  std::vector<std::array<std::vector<double>, 3>> a;
  for (int k = 1; k <= 10; ++k)
    a.push_back({std::vector<double>{k - 1.5, 1, 0, 0}, {5, 0, 0, 0}, {6, 0.2, -0.2, 0}});
  return spaceCurve(a);
}

TEST_F(GeometryClassifyCrossings, XsrcrtCrossesAGeneralCurveWithTheOffsetSurface) {
  const auto c = cylinder();
  struct Case {
    const char* name;
    Words curve;
    double offset;
    I4 room, ier;
    std::vector<std::pair<I4, double>> hits;
  };
  // the circle z = 6 of the cylinder as a general curve
  const Words circlePlane = geomrec::planeRecord({5, 5, 6}, {1, 0, 0}, {0, 1, 0});
  const Words circle = geomrec::canonicalRecord(0.0, 0, 0, 3.0, 0, 0, 2 * kPi);
  // The table is taken larger than needed because the length is known only after cancrt has
  // written the curve; the rest is then cut off.
  Words onIt(200, 0);
  std::uint64_t limits[3];
  I4 length = 0;
  ASSERT_EQ(cancrt(circle.data(), circlePlane.data(), onIt.data(), limits, length), 0);
  onIt.resize(std::size_t(length));
  // Without an offset the cylinder is met at x = 2 and 8, the middles of arc 3 (1.5 to 2.5) and
  // arc 9 (7.5 to 8.5). With offset 0.3 the radius is 3.3 and x is 1.7 and 8.3, so t becomes 0.2
  // and 0.8 in the same arcs. With room for one, the first hit is kept and 50 reported.
  const Case cases[] = {
      {"ten arcs", tenArcs(), 0.0, 10, 0, {{3, 0.5}, {9, 0.5}}},
      {"offset", tenArcs(), 0.3, 10, 0, {{3, 0.2}, {9, 0.8}}},
      {"no room", tenArcs(), 0.0, 1, 50, {{3, 0.5}}},
      {"touches", spaceCurve({segment({8, 0, 6}, {8, 10, 6})}), 0.0, 10, 368, {{1, 0.5}}},
      {"along the surface", onIt, 0.0, 10, 7, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    I4 iu[10] = {}, iv[10] = {}, arcs[10] = {}, n = k.room, ier = -1;
    double u[10] = {}, v[10] = {}, t[10] = {};
    EXPECT_EQ(xsrcrt(c.grid.data(), k.offset, k.curve.data(), blk::TOL(1), iu, iv, u, v, arcs, t, n, ier), 0);
    EXPECT_EQ(ier, k.ier);
    if (k.ier == 7) continue;
    ASSERT_EQ(n, I4(k.hits.size()));
    for (I4 i = 0; i < n; ++i) {
      EXPECT_EQ(arcs[i], k.hits[std::size_t(i)].first);
      // At the touch, a step s along the segment leaves the surface by only about s^2 / 6 with
      // radius 3. The parameter is therefore allowed a wider error than the distance between curve
      // and surface checked next.
      EXPECT_NEAR(t[i], k.hits[std::size_t(i)].second, k.ier == 368 ? 1e-2 : 1e-8);
      EXPECT_NEAR(dist(spacePoint(k.curve, arcs[i], t[i]), surfacePoint(c.grid, iu[i], iv[i], u[i], v[i], k.offset)),
                  0.0, k.ier == 368 ? 1e-3 : 1e-8);
    }
  }
}

// ---- the room of a conic's curve form ----

TEST_F(GeometryClassifyCrossings, CanalIsNeverBelowWhatCancrtWrites) {
  const Words plane = geomrec::planeRecord({1, -2, 3}, {0, 0.6, 0.8}, {1, 0, 0});
  const double big = blk::TOL(3);
  struct Case {
    const char* name;
    Words conic;
  };
  const Case cases[] = {
      {"circle", geomrec::canonicalRecord(0.0, 1, 1, 2, 0, 0, 2 * kPi)},
      {"arc", geomrec::canonicalRecord(0.0, 1, 1, 2, 0, 0.5, 1.0)},
      {"large circle", geomrec::canonicalRecord(0.0, 0, 0, 1e7, 0, 0, 2 * kPi)},
      {"ellipse", geomrec::canonicalRecord(0.9, 0, 0, 50, 0.3, -1, 2)},
      {"hyperbola", geomrec::canonicalRecord(1.5, 0, 0, 1, 0, -2, 3)},
      {"parabola", geomrec::canonicalRecord(1.0, 0, 0, 0.25, 0, -4, 4)},
  };
  for (const Case& c : cases)
    for (I4 bounded : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (bounded ? " bounded" : " unbounded"));
      I4 size = 0;
      // The size is asked for before the curve exists, from the conic and the switch alone,
      // because callers need it to take the table that cancrt fills.
      ASSERT_EQ(canal(c.conic.data(), bounded, size), 0);
      // the copy as the callers make it: the class range when unbounded
      Words copy = c.conic;
      if (!bounded) {
        const double e = rec::f64w(copy.data(), 1), a = rec::f64w(copy.data(), 4);
        // The end of the range is where the curve has gone out to about big: a t^2 = big for the
        // parabola, and for the hyperbola a cosh t, close to a e^t / 2, which gives log(2 big /
        // a). A closed conic takes one full turn instead.
        const double l = e < 1 ? 0 : e == 1 ? std::sqrt(big / a) : std::log(2 * big / a);
        rec::setF64w(copy.data(), 6, e < 1 ? 0.0 : -l);
        rec::setF64w(copy.data(), 7, e < 1 ? 2 * kPi : l);
      }
      // Eight words more than the answered size are filled with a pattern, so that writing past
      // the room shows up below instead of damaging other memory.
      Words table(std::size_t(size) + 8, 0xABABABABABABABABull);
      std::uint64_t limits[3];
      I4 length = 0;
      ASSERT_EQ(cancrt(copy.data(), plane.data(), table.data(), limits, length), 0);
      // The length read back from the finished curve must equal the one that cancrt reported.
      EXPECT_EQ(loncrb(table.data()), length);
      // The room must cover the curve and three words more. With the next check, size lies between
      // length + 3 and length + 37, which catches an estimate that is too small as well as a
      // wasteful one.
      EXPECT_LE(length + 3, size);
      EXPECT_GE(length + 3 + 34, size);  // and not far above it
      for (std::size_t w = std::size_t(size); w < table.size(); ++w) EXPECT_EQ(table[w], 0xABABABABABABABABull);
    }
  I4 size = 7;
  // A conic of negative size is refused with an answer of 1, and nothing is expected of size then.
  const Words notConic = geomrec::canonicalRecord(0.0, 0, 0, -1, 0, 0, 1);
  EXPECT_EQ(canal(notConic.data(), 1, size), 1);
}

// ---- filters of the answers ----

TEST_F(GeometryClassifyCrossings, IntlidKeepsTheHitsWithinTheLinesLimits) {
  const double limits[3] = {0.0, 4.0, 0.0}, tol = 0.001;
  // The limits are widened by the tolerance at both ends: -0.0009 and 4.0009 stay, -0.0011 and
  // 4.0011 go. The last entry lies well inside but comes in with flag 0 and must keep it, because
  // the filter only clears flags and does not set them.
  const double t[6] = {-0.0009, -0.0011, 0.5, 4.0009, 4.0011, 2.0};
  I4 flags[6] = {1, 1, 1, 1, 1, 0};
  ASSERT_EQ(intlid(limits, 6, flags, t, 6, flags, tol), 0);
  const I4 expected[6] = {1, 0, 1, 1, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(flags[k], expected[k]) << k;
}

// Three straight arcs of speed 10, 10 and 20; the slack in parameter is tolerance / speed.
TEST_F(GeometryClassifyCrossings, IntlimKeepsTheHitsWithinTheStretchWithTheSlackOfTheSpeed) {
  const Words curve = spaceCurve({segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {20, 0, 0}),
                                  segment({20, 0, 0}, {40, 0, 0})});
  const double tol = 0.001;
  struct Case {
    I2 first, last;
    double t1, t2;
    std::vector<I4> arcs;
    std::vector<double> t;
    std::vector<I4> kept;
  };
  // The stretch runs from arc 2 at 0.5 to arc 3 at 0.25. The slack is 0.001 / 10 = 0.0001 on arc
  // 2, so 0.49995 stays and 0.4998 goes. On arc 3, twice as fast, it is 0.00005, so 0.25004 stays
  // and 0.2501 goes.
  const Case cases[] = {
      {2, 3, 0.5, 0.25, {1, 2, 2, 2, 3, 3, 3}, {0.9, 0.49995, 0.4998, 0.8, 0.25004, 0.2501, 0.1}, {0, 1, 0, 1, 1, 0, 1}},
      // past the closing point: arc 1 stands for arc 4
      {3, 4, 0.5, 0.5, {1, 1, 2, 3}, {0.25, 0.75, 0.5, 0.6}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Words limits = geomrec::edgeLimits(c.first, c.last, c.t1, c.t2);
    std::vector<I4> flags(c.arcs.size(), 1);
    const I4 count = I4(flags.size());
    // The same flags go in and come out, so several filters can be applied to one table in turn.
    ASSERT_EQ(intlim(curve.data(), limits.data(), 4, nullptr, 4, tol, count, flags.data(), c.arcs.data(), c.t.data(),
                     count, flags.data()),
              0);
    EXPECT_EQ(flags, c.kept);
  }
}

TEST_F(GeometryClassifyCrossings, InttasAndIntta2CompactTheFlaggedEntriesInOrder) {
  // Entries 1, 3 and 4 are kept. Most tables are filled so that a value gives away its entry
  // number, which lets the checks tell exactly which entry ended up in each place.
  const I4 flags[5] = {1, 0, 1, 1, 0};
  I4 arcs[5] = {1, 2, 3, 4, 5}, iu[5] = {11, 12, 13, 14, 15}, iv[5] = {21, 22, 23, 24, 25};
  // The original parameters are held apart, because the second call compacts t in place and would
  // overwrite what it is compared with.
  const double times[5] = {0.1, 0.2, 0.3, 0.4, 0.5};
  double t[5], u[5] = {1, 2, 3, 4, 5}, v[5] = {6, 7, 8, 9, 10};
  std::memcpy(t, times, sizeof t);
  double points[15];
  for (int k = 0; k < 15; ++k) points[k] = k;
  // into other tables
  I4 a2[5] = {}, n = -1;
  double t2[5] = {}, p2[15] = {};
  ASSERT_EQ(inttas(5, flags, arcs, t, points, nullptr, n, a2, t2, p2, nullptr), 0);
  ASSERT_EQ(n, 3);
  const I4 keptArcs[3] = {1, 3, 4};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(a2[k], keptArcs[k]);
    EXPECT_EQ(t2[k], times[keptArcs[k] - 1]);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p2[3 * k + c], 3 * (keptArcs[k] - 1) + c);
  }
  // in place, with the cells and fractions
  ASSERT_EQ(intta2(5, flags, arcs, t, points, iu, iv, u, v, n, arcs, t, points, iu, iv, u, v), 0);
  ASSERT_EQ(n, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(arcs[k], keptArcs[k]);
    EXPECT_EQ(t[k], times[keptArcs[k] - 1]);
    EXPECT_EQ(iu[k], 10 + keptArcs[k]);
    EXPECT_EQ(iv[k], 20 + keptArcs[k]);
    EXPECT_EQ(u[k], keptArcs[k]);
    EXPECT_EQ(v[k], 5 + keptArcs[k]);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(points[3 * k + c], 3 * (keptArcs[k] - 1) + c);
  }
  EXPECT_EQ(iu[3], 14);  // past the kept count: as it was
}

TEST_F(GeometryClassifyCrossings, OrdptSortsThePointsAlongTheirLineAndCountsNearNeighbours) {
  const double tol = blk::TOL(1);
  // along (1, 2, 2) / 3 from (1, 1, 1): given out of order, two nearly equal
  const Point3 o{1, 1, 1}, e{1.0 / 3, 2.0 / 3, 2.0 / 3};
  const double s[5] = {0.0, 4.0, 1.0, 4.0 + 0.5 * tol, 2.5};
  double points[15];
  for (int k = 0; k < 5; ++k)
    for (int c = 0; c < 3; ++c) points[3 * k + c] = o[std::size_t(c)] + s[k] * e[std::size_t(c)];
  I4 close = -1;
  // No line is passed in: the order has to come from the points themselves. The sorting is done in
  // place, with whole points moved and not single coordinates.
  ASSERT_EQ(ordpt(5, points, close), 0);
  // Only the points at 4 and 4 + tol / 2 are closer than the tolerance, which makes one near pair.
  EXPECT_EQ(close, 1);
  const double sorted[5] = {0.0, 1.0, 2.5, 4.0, 4.0 + 0.5 * tol};
  // Projecting each point back on the direction gives its s again, so the order is checked without
  // comparing coordinates one by one.
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(dot(sub(at(points + 3 * k), o), e), sorted[k], 1e-12);
  // A single point has no neighbour and gives no direction to sort along; it must come back
  // unchanged with a count of 0.
  double one[3] = {1, 2, 3};
  ASSERT_EQ(ordpt(1, one, close), 0);
  EXPECT_EQ(close, 0);
  EXPECT_EQ(one[2], 3.0);
}

}  // namespace
