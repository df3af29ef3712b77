// Plane against plane and against patch grids, surface against surface: wxplpl, wxplsrd,
// wxbouc, tosrsr.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/intersect.h"
#include "host/geometry/kernel.h"
#include "host/geometry/section.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersection_fixture.h"
#include "platform/geometry.h"
#include "support/refusal.h"

namespace {

using namespace geotest;
using ixtest::Set;

class GeometrySurfaces : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Radius about the z axis and height of the points of curve i on a support.
struct Circle {
  // The extremes start inverted, so the first point sets all four. An empty list leaves rMin above
  // rMax.
  double rMin = 1e300, rMax = 0, zMin = 1e300, zMax = -1e300;
};
// The vectors e1, e2 and axis must be unit and mutually perpendicular: the radius is then the
// length of the part of p - centre across the axis, and z the part along it.
Circle circleOf(const std::vector<Point3>& pts, Point3 centre, Point3 e1, Point3 e2, Point3 axis) {
  Circle c;
  for (const auto& p : pts) {
    const Point3 d = sub(p, centre);
    const double r = std::hypot(dot(d, e1), dot(d, e2)), z = dot(d, axis);
    c.rMin = std::min(c.rMin, r);
    c.rMax = std::max(c.rMax, r);
    c.zMin = std::min(c.zMin, z);
    c.zMax = std::max(c.zMax, z);
  }
  return c;
}

TEST_F(GeometrySurfaces, WxplsrdCutsTheTorusInTwoCircles) {
  // At height 0.5 the tube is cut sqrt(1 - 0.25) = 0.866 to each side of its centre, which gives
  // circles of radius 4.134 and 5.866 about the z axis.
  const double R = 5, r = 1, h = 0.5;
  const auto torus = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, R, r, 0, 2 * kPi, 0, 2 * kPi);
  const I4 surface = hostmodel::surface(torus.grid);  // no zone 51
  const std::byte* grid = zone(surface, 2);
  const Words plane = geomrec::planeRecord({0, 0, h}, {1, 0, 0}, {0, 1, 0});
  Set s, p;
  // Starting from -1 makes an output left unwritten differ from both the expected count and the
  // expected code 0.
  I4 n = -1, ier = -1;
  const I4 pair[2] = {0, 0};
  ASSERT_EQ(wxplsrd(grid, 0, nullptr, plane.data(), pair, Set::base(), s.handle, s.position, s.end, s.capacity,
                    Set::base(), p.handle, p.position, p.end, p.capacity, n, ier),
            0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(n, 2);
  const double t1 = geo::tol(1);
  std::vector<double> radii;
  for (I4 i = 1; i <= n; ++i) {
    // Curve i of one set and curve i of the other are the same intersection seen from the two
    // supports, so they are checked together. In these calls 5 goes with a patch grid and 4 with a
    // plane record. The allowed distance is a hundredth of TOL(2), much tighter than the radius
    // checks below.
    ixtest::expectOnBoth(s, grid, 5, ixtest::toTorus({0, 0, 0}, {0, 0, 1}, R, r), p, plane.data(), 4,
                         ixtest::toPlane({0, 0, h}, {0, 0, 1}), i, geo::tol(2) / 100, 65);
    const auto c = circleOf(ixtest::points(s.curve(i), grid, 5), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_LE(c.rMax - c.rMin, t1);
    radii.push_back(0.5 * (c.rMin + c.rMax));
    // closed
    EXPECT_LE(dist(ixtest::endPoint(s.curve(i), grid, 5, false), ixtest::endPoint(s.curve(i), grid, 5, true)), 1e-9);
  }
  // Sorting makes the radius checks independent of the order in which the two circles are
  // answered.
  std::sort(radii.begin(), radii.end());
  EXPECT_NEAR(radii[0], R - std::sqrt(r * r - h * h), t1);
  EXPECT_NEAR(radii[1], R + std::sqrt(r * r - h * h), t1);
  // The finishing pass keeps the two closed circles.
  ASSERT_EQ(wxbouc(grid, plane.data(), pair, 5, 4, t1 / 10, Set::base(), s.handle, s.position, s.end, s.capacity,
                   Set::base(), p.handle, p.position, p.end, p.capacity, n, ier),
            0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(n, 2);
  s.release();
  p.release();
  // Releasing the two sets must bring the count to zero, which also shows that neither call left a
  // working table behind.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(GeometrySurfaces, WxplsrdCutsTheTorusThroughItsAxisInTwoTubeCircles) {
  const double R = 5, r = 1;
  const auto torus = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, R, r, 0, 2 * kPi, 0, 2 * kPi);
  const I4 surface = hostmodel::surface(torus.grid);
  const std::byte* grid = zone(surface, 2);
  // The axes y and z give the normal x. The plane contains the torus axis, so it cuts the tube
  // square at y = 5 and y = -5 in circles of radius 1.
  const Words plane = geomrec::planeRecord({0, 0, 0}, {0, 1, 0}, {0, 0, 1});  // x = 0
  Set s, p;
  I4 n = -1, ier = -1;
  ASSERT_EQ(wxplsrd(grid, 0, nullptr, plane.data(), nullptr, Set::base(), s.handle, s.position, s.end, s.capacity,
                    Set::base(), p.handle, p.position, p.end, p.capacity, n, ier),
            0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(n, 2);
  const double t1 = geo::tol(1);
  std::vector<double> centres;
  for (I4 i = 1; i <= n; ++i) {
    ixtest::expectOnBoth(s, grid, 5, ixtest::toTorus({0, 0, 0}, {0, 0, 1}, R, r), p, plane.data(), 4,
                         ixtest::toPlane({0, 0, 0}, {1, 0, 0}), i, geo::tol(2) / 100, 65);
    const auto pts = ixtest::points(p.curve(i), plane.data(), 4);
    // The tube lies between 4 and 6 from the axis, so the sign of y at the first point settles
    // which of the two circles this is.
    const Point3 c{0, pts[0][1] > 0 ? R : -R, 0};
    const auto circle = circleOf(pts, c, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_NEAR(circle.rMin, r, t1);
    EXPECT_NEAR(circle.rMax, r, t1);
    centres.push_back(c[1]);
  }
  ASSERT_EQ(centres.size(), 2u);
  // The centres are exactly 5 or -5, so being different means one circle on each side rather than
  // the same one twice.
  EXPECT_NE(centres[0], centres[1]);
  // The surface limited by its zone 45 to the half y > 0 (columns 1 and 2: angles 0 to pi):
  // the same plane meets it in one of the two circles.
  Words limits = geo::surfaceLimits(grid);
  auto head = rec::load<geo::SurfaceLimitsHead>(limits.data());
  // Columns 1 to 2 and rows 1 to 4, with fractions 0 to 1 so that the end cells count whole. The
  // circle kept is at angle pi/2, on the border between the two columns, and must still be
  // answered only once.
  head.domain = {1, 2, 1, 4, 0.0, 1.0, 0.0, 1.0};
  rec::store(limits.data(), head);
  Set s2, p2;
  // The flag 1 goes with the limits record, where the unlimited calls pass 0 and a null pointer. n
  // still holds 2 from the first call, so the 1 expected below has to be written by this one.
  ASSERT_EQ(wxplsrd(grid, 1, limits.data(), plane.data(), nullptr, Set::base(), s2.handle, s2.position, s2.end,
                    s2.capacity, Set::base(), p2.handle, p2.position, p2.end, p2.capacity, n, ier),
            0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(n, 1);
  const auto pts = ixtest::points(p2.curve(1), plane.data(), 4);
  const auto circle = circleOf(pts, {0, R, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  EXPECT_NEAR(circle.rMin, r, t1);
  EXPECT_NEAR(circle.rMax, r, t1);
  for (Set* x : {&s, &p, &s2, &p2}) x->release();
}

TEST_F(GeometrySurfaces, WxplsrdAnswers36WhenATableIsRefused) {
  const auto torus = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, 2 * kPi, 0, 2 * kPi);
  const Words plane = geomrec::planeRecord({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
  // The sets are created and released inside the lambda, so each attempt starts with empty handles
  // and gives back whatever the call had allocated before the refusal.
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            Set s, p;
                                            I4 n = 0, ier = 0;
                                            wxplsrd(torus.grid.data(), 0, nullptr, plane.data(), nullptr, Set::base(),
                                                    s.handle, s.position, s.end, s.capacity, Set::base(), p.handle,
                                                    p.position, p.end, p.capacity, n, ier);
                                            s.release();
                                            p.release();
                                            return ier;
                                          },
                                          36);
}

TEST_F(GeometrySurfaces, WxboucJoinsCurvesAndRemovesDuplicates) {
  const auto torus = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, 2 * kPi, 0, 2 * kPi);
  const Words plane = geomrec::planeRecord({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
  Set s, p;
  I4 n = 0, ier = 0;
  ASSERT_EQ(wxplsrd(torus.grid.data(), 0, nullptr, plane.data(), nullptr, Set::base(), s.handle, s.position, s.end,
                    s.capacity, Set::base(), p.handle, p.position, p.end, p.capacity, n, ier),
            0);
  ASSERT_EQ(n, 2);
  // The copy owns its words, so the pieces can be cut and written into other sets without
  // depending on the table of s or p. Curve lengths are counted in words of 8 bytes.
  auto copy = [](const std::byte* c) {
    Words w(std::size_t(rec::curveWords(c)));
    std::memcpy(w.data(), c, w.size() * 8);
    return w;
  };
  // Curve 1 on the surface cut after its second arc: two curves whose ends meet.
  const Words c1 = copy(s.curve(1)), c2 = copy(s.curve(2));
  // Cuts arcs first to last out of a curve. Word numbers start at 1: the head is word 1 and the
  // arcs begin at word 2, hence the at - 1 on the vector. Arcs vary in length, so the place of a
  // later arc is found only by walking over those before it.
  auto arcs = [&](const Words& c, I4 first, I4 last) {
    Words w(1, 0);
    I4 at = 2;
    for (I4 k = 1; k <= last; ++k) {
      const I4 len = rec::load<rec::ArcHeader>(c.data(), at).length;
      if (k >= first) w.insert(w.end(), c.begin() + at - 1, c.begin() + at - 1 + len);
      at += len;
    }
    // The head must count the arcs really copied: arcs 3 to a1 make a1 - 2.
    rec::store(w.data(), rec::CurveHead{I2(last - first + 1), 11, 0, 0});
    return w;
  };
  const I4 a1 = rec::load<rec::CurveHead>(c1.data()).arcs;
  // Curve 1 is closed, so the end of rest is also the start of head, and the end of head is the
  // start of rest. Joined, they close again.
  const Words head = arcs(c1, 1, 2), rest = arcs(c1, 3, a1);
  const Words p1 = copy(p.curve(1)), p2 = copy(p.curve(2));
  Set s2, q2;
  const geo::ix::SupportSet ss{Set::base(), s2.handle, s2.position, s2.end, s2.capacity};
  const geo::ix::SupportSet sp{Set::base(), q2.handle, q2.position, q2.end, q2.capacity};
  // The two pieces are separated by another curve, and the two copies of c2 are not neighbours, so
  // neither joining nor removal can rely on the order of the set.
  ASSERT_EQ(geo::ix::writeSet(ss, {rest, c2, head, c2}), 0);
  ASSERT_EQ(geo::ix::writeSet(sp, {p1, p2, p1, p2}), 0);
  // n goes in as the number of curves in the sets and comes back as the number kept: rest and head
  // become one, one copy of c2 goes, and 4 becomes 2.
  n = 4;
  ASSERT_EQ(wxbouc(torus.grid.data(), plane.data(), nullptr, 5, 4, geo::tol(1) / 10, Set::base(), s2.handle,
                   s2.position, s2.end, s2.capacity, Set::base(), q2.handle, q2.position, q2.end, q2.capacity, n, ier),
            0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(n, 2);
  // The joined curve: the rest of curve 1 followed by its head, closed.
  EXPECT_EQ(rec::load<rec::CurveHead>(s2.curve(1)).arcs, a1);
  EXPECT_LE(dist(ixtest::endPoint(s2.curve(1), torus.grid.data(), 5, false),
                 ixtest::endPoint(s2.curve(1), torus.grid.data(), 5, true)),
            1e-9);
  // The curve that needed no joining keeps its length in words.
  EXPECT_EQ(rec::curveWords(s2.curve(2)), I4(c2.size()));
  // The limits stored beside the curve must follow the join: the last arc is now a1, where the
  // piece called rest ended at a1 - 2.
  EXPECT_EQ(s2.limits(1).lastArc, a1);
  for (Set* x : {&s, &p, &s2, &q2}) x->release();
}

TEST_F(GeometrySurfaces, WxplplGivesTheCommonLine) {
  const Words a = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});  // z = 0
  const Words b = geomrec::planeRecord({2, 5, 7}, {0, 0, 1}, {0, 1, 0});  // x = 2
  // The common line is x = 2, z = 0, running along y. Each plane gets its own curve of it, in its
  // own coordinates.
  Set s1, s2;
  I4 ier = -1;
  ASSERT_EQ(wxplpl(a.data(), b.data(), Set::base(), s1.handle, s1.position, s1.end, s1.capacity, Set::base(), s2.handle,
                   s2.position, s2.end, s2.capacity, ier),
            0);
  EXPECT_EQ(ier, 0);
  const double t3 = geo::tol(3);
  // Each curve holds plane coordinates, so it has to be evaluated with the plane it belongs to;
  // with the other record the points would land elsewhere.
  for (const auto& [set, rec9] : {std::pair{&s1, &a}, std::pair{&s2, &b}}) {
    const std::byte* c = set->curve(1);
    ASSERT_EQ(rec::load<rec::CurveHead>(c).arcs, 1);
    // Order 2 means two coefficients per coordinate, a constant and a slope, so the single arc is
    // a straight segment.
    EXPECT_EQ(rec::load<rec::ArcHeader>(c, 2).order, 2);
    const Point3 p0 = ixtest::endPoint(c, rec9->data(), 4, false), p1 = ixtest::endPoint(c, rec9->data(), 4, true);
    for (const Point3& q : {p0, p1}) {
      EXPECT_NEAR(q[0], 2, 1e-9);
      EXPECT_NEAR(q[2], 0, 1e-9);
      // The segment is cut at y = -TOL(3) and TOL(3) whatever the origins of the planes, although
      // b starts at y = 5. The absolute value leaves open which end comes first.
      EXPECT_NEAR(std::fabs(q[1]), t3, 1e-6);  // clipped to the model cube
    }
  }
  // Same direction on both planes.
  EXPECT_NEAR(ixtest::endPoint(s1.curve(1), a.data(), 4, false)[1],
              ixtest::endPoint(s2.curve(1), b.data(), 4, false)[1], 1e-9);
  s1.release();
  s2.release();
  struct Case {
    const char* name;
    Words other;
    I4 ier;
  };
  // The reversed plane has normal -z but its origin still has z = 0, so it is the same plane. In
  // the last case the planes meet where -0.8 y + 0.6 (z - 2 TOL(3)) = 0 at z = 0, so at y = -1.5
  // TOL(3), beyond the cube's side at TOL(3).
  const Case cases[] = {
      {"parallel", geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 6},
      {"coincident, reversed", geomrec::planeRecord({3, 3, 0}, {0, 1, 0}, {1, 0, 0}), 129},
      {"meeting outside the model cube", geomrec::planeRecord({0, 0, 2 * t3}, {1, 0, 0}, {0, 0.6, 0.8}), 7},
  };
  for (const Case& c : cases) {
    Set x, y;
    // These outcomes are reported through ier alone, and the function itself still returns 0.
    EXPECT_EQ(wxplpl(a.data(), c.other.data(), Set::base(), x.handle, x.position, x.end, x.capacity, Set::base(),
                     y.handle, y.position, y.end, y.capacity, ier),
              0)
        << c.name;
    // ier is shared with the first call and between cases. The expected codes 0, 6, 129 and 7
    // differ from one call to the next, so a stale value cannot pass.
    EXPECT_EQ(ier, c.ier) << c.name;
    // No table is made when there is no line, so the sets of this loop need no release.
    EXPECT_EQ(x.handle, 0) << c.name;
  }
}

TEST_F(GeometrySurfaces, TosrsrCutsASphereByACylinder) {
  // The cylinder spans x from 0 to 2, inside the sphere's radius 3, and is longer than the sphere
  // is high, so it goes right through. Its side contains the sphere's own axis, so each loop
  // passes through a pole of the sphere's grid. Upper loop heights run from sqrt(9 - 4) = 2.236 to
  // 3.
  const double RS = 3, rc = 1, d = 1;
  const auto sphere = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, RS, -kPi / 2, kPi / 2, 0, 2 * kPi);
  const auto cyl = geomrec::cylinder({d, 0, -4}, {d, 0, 4}, rc, 0, 2 * kPi, {1, 0, 0});
  const R4 none[4] = {0, 0, 0, 0};
  Set s1, s2;
  I4 n = -1, ier = -1;
  ASSERT_EQ(tosrsr(sphere.grid.data(), 0, none, cyl.grid.data(), 0, none, Set::base(), s1.handle, s1.position, s1.end,
                   s1.capacity, Set::base(), s2.handle, s2.position, s2.end, s2.capacity, n, ier),
            0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(n, 2);  // one loop above, one below
  for (I4 i = 1; i <= n; ++i)
    ixtest::expectOnBoth(s1, sphere.grid.data(), 5, ixtest::toSphere({0, 0, 0}, RS), s2, cyl.grid.data(), 5,
                         ixtest::toCylinder({d, 0, 0}, {0, 0, 1}, rc), i, geo::tol(2) / 100, 65);
  s1.release();
  s2.release();
  // The cylinder's box limited to its upper half (v from 0.5): the upper loop only.
  const R4 upper[4] = {1.0f, 5.0f, 1.5f, 2.0f};
  Set u1, u2;
  ASSERT_EQ(tosrsr(sphere.grid.data(), 0, none, cyl.grid.data(), 1, upper, Set::base(), u1.handle, u1.position, u1.end,
                   u1.capacity, Set::base(), u2.handle, u2.position, u2.end, u2.capacity, n, ier),
            0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(n, 1);
  // The lower loop would have z below zero at every point, so a single curve with only positive
  // heights has to be the upper one.
  for (const auto& q : ixtest::points(u1.curve(1), sphere.grid.data(), 5)) EXPECT_GT(q[2], 0);
  u1.release();
  u2.release();
}

TEST_F(GeometrySurfaces, TosrsrAnswersApartNoneAndIncomplete) {
  const auto sphere = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, -kPi / 2, kPi / 2, 0, 2 * kPi);
  const R4 none[4] = {0, 0, 0, 0};
  struct Case {
    const char* name;
    geomrec::Surface other;
    I4 ier;
  };
  // The first cylinder starts at x = 4 while the sphere ends at x = 3. The second lies wholly
  // within the sphere, its farthest points sqrt(2) from the centre, so the two surfaces never
  // touch. The third reaches x = 3 and touches the sphere at (3, 0, 0).
  const Case cases[] = {
      {"apart", geomrec::cylinder({5, 0, -1}, {5, 0, 1}, 1.0), 142},
      {"inside without meeting", geomrec::cylinder({0, 0, -1}, {0, 0, 1}, 1.0), 6},
      // Viviani's curve: a figure of eight whose double point is a tangency.
      {"through a tangency", geomrec::cylinder({1.5, 0, -4}, {1.5, 0, 4}, 1.5), 266},
  };
  for (const Case& c : cases) {
    Set s1, s2;
    I4 n = -1, ier = -1;
    EXPECT_EQ(tosrsr(sphere.grid.data(), 0, none, c.other.grid.data(), 0, none, Set::base(), s1.handle, s1.position,
                     s1.end, s1.capacity, Set::base(), s2.handle, s2.position, s2.end, s2.capacity, n, ier),
              0)
        << c.name;
    EXPECT_EQ(ier, c.ier) << c.name;
    if (c.ier == 266) {
      // Only a lower bound is asked, since how the curves divide near the tangency is not laid
      // down here.
      EXPECT_GE(n, 2) << c.name;  // the curves found stay
      // The curves already found must still lie on both surfaces, though the allowed distance is
      // TOL(1) rather than the hundredth of TOL(2) used for complete answers.
      for (I4 i = 1; i <= n; ++i)
        ixtest::expectOnBoth(s1, sphere.grid.data(), 5, ixtest::toSphere({0, 0, 0}, 3), s2, c.other.grid.data(), 5,
                             ixtest::toCylinder({1.5, 0, 0}, {0, 0, 1}, 1.5), i, geo::tol(1));
    } else {
      EXPECT_EQ(n, 0) << c.name;
    }
    s1.release();
    s2.release();
  }
}

TEST_F(GeometrySurfaces, TosrsrAnswers36WhenATableIsRefused) {
  const auto sphere = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, -kPi / 2, kPi / 2, 0, 2 * kPi);
  const auto cyl = geomrec::cylinder({1, 0, -4}, {1, 0, 4}, 1.0);
  const R4 none[4] = {0, 0, 0, 0};
  // Both grids are built outside the lambda, so the allocations refused are those made while the
  // sets are filled. The release after the call returns any table obtained before the refusal.
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            Set s1, s2;
                                            I4 n = 0, ier = 0;
                                            tosrsr(sphere.grid.data(), 0, none, cyl.grid.data(), 0, none, Set::base(),
                                                   s1.handle, s1.position, s1.end, s1.capacity, Set::base(), s2.handle,
                                                   s2.position, s2.end, s2.capacity, n, ier);
                                            s1.release();
                                            s2.release();
                                            return ier;
                                          },
                                          36);
}

TEST_F(GeometrySurfaces, WxplsrdOnGridsWithoutDescriptionsGivesTheQuadricSections) {
  const double r = 2, t1 = geo::tol(1);
  const auto cyl = geomrec::cylinder({1, 2, -10}, {1, 2, 10}, r, 0, 2 * kPi, {1, 0, 0});
  const auto onCyl = ixtest::toCylinder({1, 2, 0}, {0, 0, 1}, r);
  // The plane is given by o, u and v. near and far bound the distances of the curve's points from
  // centre, and serve only when one curve is expected; the two-line case leaves them at 0.
  struct Case {
    const char* name;
    Point3 o, u, v;
    I4 n;
    double near, far;  // distances of the curves' points from the centre
    Point3 centre = {1, 2, 0};
  };
  // A circle has near equal to far. The ellipse ranges from 2 to 2 sqrt(2) = 2.828, because a
  // plane at 45 degrees to the axis stretches the radius by 1 / cos 45 degrees. The border cases
  // test a curve lying along the edge of the grid, where there is no cell on the other side.
  const Case cases[] = {
      {"lines 2r apart, through the axis", {1, 2, 0}, {0, 1, 0}, {0, 0, 1}, 2, 0, 0},
      {"a circle of radius r, normal to the axis", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, r, r},
      // along the far side of the grid's last row of cells: the curve lies there at v = 1
      {"the circle along the grid's top border", {0, 0, 10}, {1, 0, 0}, {0, 1, 0}, 1, r, r, {1, 2, 10}},
      {"the circle along the grid's bottom border", {0, 0, -10}, {1, 0, 0}, {0, 1, 0}, 1, r, r, {1, 2, -10}},
      {"an ellipse of semi-axes r and r sqrt 2, at 45 degrees",
       {1, 2, 0},
       {0, 1, 0},
       unit({1, 0, 1}),
       1,
       r,
       r * std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    const Words plane = geomrec::planeRecord(c.o, c.u, c.v);
    Set s, p;
    I4 n = -1, ier = -1;
    ASSERT_EQ(wxplsrd(cyl.grid.data(), 0, nullptr, plane.data(), nullptr, Set::base(), s.handle, s.position, s.end,
                      s.capacity, Set::base(), p.handle, p.position, p.end, p.capacity, n, ier),
              0)
        << c.name;
    EXPECT_EQ(ier, 0) << c.name;
    ASSERT_EQ(n, c.n) << c.name;
    for (I4 i = 1; i <= n; ++i)
      ixtest::expectOnBoth(s, cyl.grid.data(), 5, onCyl, p, plane.data(), 4, ixtest::toPlane(c.o, cross(c.u, c.v)), i,
                           geo::tol(2) / 100, 65);
    // Both lines are parallel to z, so their distance in x and y is the same wherever each begins:
    // 2 r = 4 for a plane through the axis.
    if (c.n == 2) {
      const Point3 a = ixtest::endPoint(s.curve(1), cyl.grid.data(), 5, false),
                   b = ixtest::endPoint(s.curve(2), cyl.grid.data(), 5, false);
      EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 2 * r, t1);  // both along z
    } else {
      // Nearest and farthest points together fix the shape: two equal values allow only a circle
      // about the centre, and two different ones give the semi-axes.
      double near = 1e9, far = 0;
      for (const auto& q : ixtest::points(s.curve(1), cyl.grid.data(), 5, 33)) {
        near = std::min(near, dist(q, c.centre));
        far = std::max(far, dist(q, c.centre));
      }
      EXPECT_NEAR(near, c.near, t1) << c.name;
      EXPECT_NEAR(far, c.far, t1) << c.name;
    }
    s.release();
    p.release();
  }
  // The sphere R 3: a circle of radius sqrt(R^2 - d^2) at distance d.
  const auto sphere = geomrec::sphere({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3, -kPi / 2, kPi / 2, 0, 2 * kPi);
  // The plane z = 3 is 2 above the centre at z = 1, so the circle has radius sqrt(9 - 4) = sqrt(5)
  // = 2.236.
  const Words at2 = geomrec::planeRecord({0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  Set s, p;
  I4 n = -1, ier = -1;
  ASSERT_EQ(wxplsrd(sphere.grid.data(), 0, nullptr, at2.data(), nullptr, Set::base(), s.handle, s.position, s.end,
                    s.capacity, Set::base(), p.handle, p.position, p.end, p.capacity, n, ier),
            0);
  ASSERT_EQ(n, 1);
  // The radius is measured on the plane's curve, so this checks the second support's answer and
  // not the sphere's.
  const auto c = circleOf(ixtest::points(p.curve(1), at2.data(), 4, 33), {0, 0, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_NEAR(c.rMin, std::sqrt(5.0), t1);
  EXPECT_NEAR(c.rMax, std::sqrt(5.0), t1);
  s.release();
  p.release();
}

TEST_F(GeometrySurfaces, WxplplAnswers36WhenATableIsRefused) {
  const Words a = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words b = geomrec::planeRecord({2, 5, 7}, {0, 0, 1}, {0, 1, 0});
  // The two planes do meet inside the model cube, so a full answer would need a table for each
  // set; the refusals therefore fall on work that is really done.
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            Set s1, s2;
                                            I4 ier = 0;
                                            wxplpl(a.data(), b.data(), Set::base(), s1.handle, s1.position, s1.end,
                                                   s1.capacity, Set::base(), s2.handle, s2.position, s2.end,
                                                   s2.capacity, ier);
                                            s1.release();
                                            s2.release();
                                            return ier;
                                          },
                                          36);
}

}  // namespace

namespace {

// wxplsrd on the grid of a stored sphere (R 3 about (0, 0, 1)) against a table of planes:
// where the circle is served in closed form (the whole sphere, clear of the poles) the
// answer is the closed form's own curves, closed, on the grid an iso line for a plane normal
// to the axis (straight arcs of one u, the polar direction); elsewhere (through the poles,
// tangent, a hemisphere) the general method's.  Either way the same number of curves as the general method gives on a
// copy of the grid no element owns, and every curve of both within a hundredth of TOL(2)
// of the exact circle at 129 points of every arc.
TEST_F(GeometrySurfaces, WxplsrdCutsAStoredSphereInClosedForm) {
  const Point3 centre{0, 0, 1};
  const double R = 3, limit = geo::tol(2) / 100;
  // The whole surface is handed to the model here, not just its grid as in the torus tests.
  const I4 whole = hostmodel::surface(geomrec::sphere(centre, {0, 0, 1}, {1, 0, 0}, R, -kPi / 2, kPi / 2, 0, 2 * kPi));
  // Angles from 0 to pi/2 keep only the part of the sphere with z of at least 1.
  const I4 half = hostmodel::surface(geomrec::sphere(centre, {0, 0, 1}, {1, 0, 0}, R, 0, kPi / 2, 0, 2 * kPi));
  // The normal is (sin a, 0, -cos a): a = 0 would give a level plane and a = pi/2 one that
  // contains the z direction.
  auto tilted = [](double a) { return Point3{std::cos(a), 0, std::sin(a)}; };  // with u (0, 1, 0): normal at a to z
  struct Cut {
    const char* name;
    I4 sphere;
    Point3 o, u, v;
    // closed says whether the closed form must give a circle, and iso whether that circle must
    // also be a line of constant u on the grid.
    bool closed, iso;
  };
  // The poles are at z = 4 and z = -2. The cut at 3.9 still leaves a circle of radius sqrt(9 -
  // 2.9^2) = 0.77 around the pole, while the plane at z = 4 touches at one point. On the
  // hemisphere, the full circle would dip to about z = 0.31, below the border at z = 1, so only
  // part of it is on the surface.
  const Cut cuts[] = {
      {"through the centre, the equator", whole, centre, {1, 0, 0}, {0, 1, 0}, true, true},
      {"off centre, normal", whole, {0, 0, 2.5}, {0, 1, 0}, {-1, 0, 0}, true, true},
      {"near a pole, normal", whole, {0, 0, 3.9}, {1, 0, 0}, {0, 1, 0}, true, true},
      {"off centre, 30 degrees", whole, {0, 0, 1.5}, {0, 1, 0}, tilted(kPi / 6), true, false},
      {"through the centre, 60 degrees", whole, centre, {0, 1, 0}, tilted(kPi / 3), true, false},
      {"through the poles", whole, centre, {0, 1, 0}, {0, 0, 1}, false, false},
      {"tangent", whole, {0, 0, 4}, {1, 0, 0}, {0, 1, 0}, false, false},
      {"a hemisphere", half, {0, 0, 2}, {0, 1, 0}, tilted(kPi / 6), false, false},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    const std::byte* grid = zone(c.sphere, 2);
    I4 words = 0;
    // The second call asks for the zone's length in words, which the copy below needs to take the
    // zone whole.
    zone(c.sphere, 2, &words);
    const std::vector<std::byte> copy(grid, grid + 8 * std::size_t(words));
    const Words plane = geomrec::planeRecord(c.o, c.u, c.v);
    const auto gs = geo::ix::sheetOf(grid, geo::kLimitedSurface), ps = geo::ix::sheetOf(plane.data(), geo::kPlane);
    ASSERT_TRUE(gs && ps);
    // The closed form is called directly first: its result says whether the fast path applies to
    // this cut, and later serves as the reference for the curve that wxplsrd writes.
    const auto direct = geo::sec::sphereCircle(*gs, *ps);
    EXPECT_EQ(direct.has_value(), c.closed);
    const auto onPlane = ixtest::toPlane(c.o, cross(c.u, c.v));
    const auto onSphere = ixtest::toSphere(centre, R);
    I4 counts[2] = {-1, -1}, iers[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {  // the stored grid, then its copy
      const void* g = k == 0 ? static_cast<const void*>(grid) : copy.data();
      Set s, p;
      I4 n = -1, ier = -1;
      ASSERT_EQ(wxplsrd(g, 0, nullptr, plane.data(), nullptr, Set::base(), s.handle, s.position, s.end, s.capacity,
                        Set::base(), p.handle, p.position, p.end, p.capacity, n, ier),
                0);
      counts[k] = n;
      iers[k] = ier;
      // Both answers must meet the exact sphere and plane within the same limit, so the general
      // method is held to the accuracy of the closed form.
      for (I4 i = 1; i <= n; ++i) ixtest::expectOnBoth(s, g, 5, onSphere, p, plane.data(), 4, onPlane, i, limit, 129);
      if (k == 0 && direct && n == 1) {
        const std::byte* curve = s.curve(1);
        const I4 length = I4(direct->first.size());
        // Equality of the bytes shows which method answered: a curve from the general method could
        // lie within the limit too, but would not have the same words.
        EXPECT_EQ(std::memcmp(curve, direct->first.data(), 8 * std::size_t(length)), 0) << "not the closed form's curve";
        EXPECT_LE(dist(ixtest::endPoint(curve, g, 5, false), ixtest::endPoint(curve, g, 5, true)), 1e-9);
        const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
        // The test of c.iso in the loop condition skips the arc checks for tilted planes, whose
        // circles vary in both u and v.
        for (I4 a = 1; a <= arcs && c.iso; ++a) {
          const std::byte* arc = rec::word(curve, rec::arcWord(curve, a));
          // Order 2 leaves a constant and a slope per coordinate. A u slope of exactly 0 holds u
          // still, and the nonzero v slope shows that the arc advances.
          ASSERT_EQ(rec::load<rec::UvArc>(arc).header.order, 2) << a;
          // the polar angle runs along u on these grids: u constant
          EXPECT_EQ(rec::f64w(arc, rec::UvArc::uWord(2)), 0.0) << a;
          EXPECT_NE(rec::f64w(arc, rec::UvArc::vWord(2, 2)), 0.0) << a;
        }
      }
      s.release();
      p.release();
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(iers[0], iers[1]);
    // For the other cuts no fixed code is asked, only that the stored grid and its copy give the
    // same one.
    if (c.closed) {
      EXPECT_EQ(iers[0], 0);
    }
  }
  // A refused table: IER 36 and no table left.
  const std::byte* grid = zone(whole, 2);
  // This is the cut at 30 degrees from the table, one that the closed form serves, so the refusals
  // strike that path as well as the general one tested earlier on the torus.
  const Words plane = geomrec::planeRecord({0, 0, 1.5}, {0, 1, 0}, tilted(kPi / 6));
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            Set s, p;
                                            I4 n = 0, ier = 0;
                                            wxplsrd(grid, 0, nullptr, plane.data(), nullptr, Set::base(), s.handle,
                                                    s.position, s.end, s.capacity, Set::base(), p.handle, p.position,
                                                    p.end, p.capacity, n, ier);
                                            s.release();
                                            p.release();
                                            return ier;
                                          },
                                          36);
}

}  // namespace
