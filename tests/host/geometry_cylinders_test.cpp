// Two cylinders and the canonical descriptions against their grids: ysxjj0, catcat,
// ysxjj1, wscond, wscont, vercan, relcyl, orisca, cylcon, wlican.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/intersect.h"
#include "host/geometry/kernel.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersection_fixture.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace geotest;
using ixtest::Set;

// Checks the cylinder routines by building small surfaces whose intersections or descriptions can
// be worked out by hand. The fixture resets the host before each test, so element numbers and sets
// never carry over from one to the next. The tests pass either element numbers or raw record
// words: a grid, plus the words that describe it canonically. Results arrive through output
// arguments, while the return value and ier tell success from refusal. Routines that make a set
// hand back a handle, and what lies in that set has to be read before the handle is released.
class GeometryCylinders : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The points a and b are the ends of the axis, so they fix the axial range as well as the
// direction. The defaults give a full turn, and a zero ref is handed on as it stands.
I4 cylinderElement(Point3 a, Point3 b, double r, double th0 = 0, double th1 = 2 * kPi, Point3 ref = {}) {
  return hostmodel::surface(geomrec::cylinder(a, b, r, th0, th1, ref));
}

// Flag 1 means the two cannot meet, 0 that they may. With both radii 1 the limit for the axis
// distance is 2: 1.5 meets, 2.5 and the skew 4 do not. The nested case fails from the inside,
// since 0.2 + 0.5 = 0.7 stays below 1. In the last case the distance of 1.5 would do, but z -5 ..
// 5 and 6 .. 9 share nothing.
TEST_F(GeometryCylinders, Ysxjj0TellsCylindersThatCannotMeet) {
  const double t = geo::tol(1) / 10;
  struct Case {
    const char* name;
    I4 a, b;
    I4 flag;
  };
  const I4 base = cylinderElement({0, 0, -5}, {0, 0, 5}, 1);
  const Case cases[] = {
      {"crossing", base, cylinderElement({-5, 0, 0}, {5, 0, 0}, 1), 0},
      {"crossing far apart", base, cylinderElement({-5, 0, 3}, {5, 3, 3}, 1), 0},
      {"skew, out of reach", base, cylinderElement({-5, 4, 0}, {5, 4, 0}, 1), 1},
      {"parallel, meeting", base, cylinderElement({1.5, 0, -5}, {1.5, 0, 5}, 1), 0},
      {"parallel, apart", base, cylinderElement({2.5, 0, -5}, {2.5, 0, 5}, 1), 1},
      {"parallel, nested", base, cylinderElement({0.2, 0, -5}, {0.2, 0, 5}, 0.5), 1},
      {"parallel, axial ranges apart", base, cylinderElement({1.5, 0, 6}, {1.5, 0, 9}, 1), 1},
  };
  for (const Case& c : cases) {
    // Both start at -1, a value no case expects, so an output left unwritten shows up as a
    // failure.
    I4 flag = -1, ier = -1;
    ASSERT_EQ(ysxjj0(c.a, c.b, t, flag, ier), 0) << c.name;
    EXPECT_EQ(ier, 0) << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
  }
  I4 flag = 0, ier = 0;
  // A sphere as second surface is refused with return value 1 and code 27, rather than answered
  // through the flag.
  EXPECT_EQ(ysxjj0(base, hostmodel::surface(shapes()[1].record), t, flag, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryCylinders, CatcatMakesTheGridOfADescription) {
  const auto cyl = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2, 0, kPi, {1, 0, 0});
  I4 handle = 0, index = 0, length = 0, ier = -1;
  ASSERT_EQ(catcat(cyl.zone51.data(), Set::base(), handle, index, length, ier), 0);
  EXPECT_EQ(ier, 0);
  // The pointer leads into the set that catcat made, so it may be used only until detes(handle).
  const std::byte* grid = blk::dataWord(index);
  EXPECT_EQ(length, rec::surfaceWords(grid));
  EXPECT_EQ(std::memcmp(grid, cyl.grid.data(), std::size_t(length) * 8), 0);
  I4 surface = 0;
  // The grid must also be good enough to define an element from. This has to come before detes,
  // because defsur reads the words out of the set.
  ASSERT_EQ(defsur(0, length, grid, surface, ier), 0);
  detes(handle);
  EXPECT_EQ(catcat(shapes()[1].record.zone51.data(), Set::base(), handle, index, length, ier), 1);
  EXPECT_EQ(ier, 27);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            // A run starts with h at zero, so one that made no set
                                            // frees nothing, and one that made a set frees it
                                            // before returning its code.
                                            I4 h = 0, code = 0;
                                            catcat(cyl.zone51.data(), Set::base(), h, index, length, code);
                                            if (h != 0) detes(h);
                                            return code;
                                          },
                                          36);
}

// Holds the arguments and results of one ysxjj1 call: s1 has the curves in the parameters of the
// first surface, s2 those in the second, and n counts both. The destructor releases both sets, so
// a pointer from curve(i) is good only while the object lives.
struct Ysxjj1 {
  Set s1, s2;
  I4 n = -1, ier = -1;
  I4 run(I4 a, I4 b) {
    return ysxjj1(hostmodel::num(a), hostmodel::num(b), 0, Set::base(), s1.handle, s1.position, s1.end, s1.capacity,
                  Set::base(), s2.handle, s2.position, s2.end, s2.capacity, n, ier);
  }
  ~Ysxjj1() {
    s1.release();
    s2.release();
  }
};

// The cylinders are y² + z² = 1 and x² + z² = 1. Subtracting gives x² = y², so the intersection
// splits into two ellipses, one in the plane x = y and one in x = -y.
TEST_F(GeometryCylinders, Ysxjj1CrossingCylindersOfOneRadiusMeetInTwoEllipses) {
  const double r = 1;
  const I4 a = cylinderElement({-4, 0, 0}, {4, 0, 0}, r), b = cylinderElement({0, -4, 0}, {0, 4, 0}, r);
  Ysxjj1 x;
  ASSERT_EQ(x.run(a, b), 0);
  EXPECT_EQ(x.ier, 0);
  ASSERT_EQ(x.n, 2);
  const double t1 = geo::tol(1);
  const std::byte* ga = zone(a, 2);
  const std::byte* gb = zone(b, 2);
  int plus = 0, minus = 0;
  for (I4 i = 1; i <= x.n; ++i) {
    // Curve i of s1 and curve i of s2 describe the same space curve, so they are checked as a
    // pair, each against the cylinder of its own surface.
    ixtest::expectOnBoth(x.s1, ga, 5, ixtest::toCylinder({0, 0, 0}, {1, 0, 0}, r), x.s2, gb, 5,
                         ixtest::toCylinder({0, 0, 0}, {0, 1, 0}, r), i, t1);
    const auto pts = ixtest::points(x.s1.curve(i), ga, 5, 17);
    // The half axes of each ellipse are the extreme distances from the origin: 1 at (0, 0, 1) and
    // sqrt(2) at (1, 1, 0).
    double far = 0, near = 1e9;
    // The test runs over all the sampled points because the two ellipses cross at (0, 0, 1) and
    // (0, 0, -1), where a single point satisfies both planes.
    bool inPlus = true, inMinus = true;
    for (const auto& p : pts) {
      far = std::max(far, len(p));
      near = std::min(near, len(p));
      inPlus = inPlus && std::fabs(p[0] - p[1]) <= t1;  // the plane x = y
      inMinus = inMinus && std::fabs(p[0] + p[1]) <= t1;
    }
    EXPECT_NEAR(far, r * std::sqrt(2.0), t1);
    EXPECT_NEAR(near, r, t1);
    plus += inPlus;
    minus += inMinus;
    // The start and end point coincide in space, so the ellipse is closed.
    EXPECT_LE(dist(ixtest::endPoint(x.s1.curve(i), ga, 5, false), ixtest::endPoint(x.s1.curve(i), ga, 5, true)), t1);
  }
  // One curve in each plane; the same ellipse delivered twice would give 2 and 0.
  EXPECT_EQ(plus, 1);
  EXPECT_EQ(minus, 1);
}

TEST_F(GeometryCylinders, Ysxjj1ParallelAxesGiveTheCommonGenerators) {
  // The axes are 1 apart and both radii are 1, so the generators lie midway at x = 1/2, with y² =
  // 1 - 1/4. The axial ranges 0 .. 5 and -2 .. 3 overlap in 0 .. 3.
  const I4 a = cylinderElement({0, 0, 0}, {0, 0, 5}, 1), b = cylinderElement({1, 0, -2}, {1, 0, 3}, 1);
  Ysxjj1 x;
  ASSERT_EQ(x.run(a, b), 0);
  EXPECT_EQ(x.ier, 0);
  ASSERT_EQ(x.n, 2);
  const double t1 = geo::tol(1);
  for (I4 i = 1; i <= x.n; ++i) {
    ixtest::expectOnBoth(x.s1, zone(a, 2), 5, ixtest::toCylinder({0, 0, 0}, {0, 0, 1}, 1), x.s2, zone(b, 2), 5,
                         ixtest::toCylinder({1, 0, 0}, {0, 0, 1}, 1), i, t1);
    // The generator x = 1/2, y = +-sqrt(3)/2 over the common range z 0 .. 3.
    const Point3 p = ixtest::endPoint(x.s1.curve(i), zone(a, 2), 5, false),
                 q = ixtest::endPoint(x.s1.curve(i), zone(a, 2), 5, true);
    EXPECT_NEAR(p[0], 0.5, t1);
    // The absolute value leaves open which generator comes first, and min and max below leave open
    // which way it runs.
    EXPECT_NEAR(std::fabs(p[1]), std::sqrt(3.0) / 2, t1);
    EXPECT_NEAR(std::min(p[2], q[2]), 0, t1);
    EXPECT_NEAR(std::max(p[2], q[2]), 3, t1);
    EXPECT_EQ(rec::load<rec::CurveHead>(x.s1.curve(i)).arcs, 1);  // one straight arc in one cell
  }
  Ysxjj1 apart;
  // Axes 3 apart with radii adding up to 2. Finding nothing is no refusal: the call still returns
  // 0 and tells it through ier 6 and a count of zero.
  ASSERT_EQ(apart.run(a, cylinderElement({3, 0, 0}, {3, 0, 5}, 1)), 0);
  EXPECT_EQ(apart.ier, 6);
  EXPECT_EQ(apart.n, 0);
}

TEST_F(GeometryCylinders, Ysxjj1MarchesOtherPairs) {
  // The thinner cylinder reaches from z = 0.3 - 0.6 = -0.3 to 0.3 + 0.6 = 0.9, inside the -1 .. 1
  // of the thicker one. It therefore enters and leaves completely, and the loops stay apart.
  const I4 a = cylinderElement({-4, 0, 0}, {4, 0, 0}, 1), b = cylinderElement({0, -4, 0.3}, {0, 4, 0.3}, 0.6);
  Ysxjj1 x;
  ASSERT_EQ(x.run(a, b), 0);
  EXPECT_EQ(x.ier, 0);
  ASSERT_EQ(x.n, 2);  // the thinner cylinder passes through: two loops
  for (I4 i = 1; i <= x.n; ++i)
    ixtest::expectOnBoth(x.s1, zone(a, 2), 5, ixtest::toCylinder({0, 0, 0}, {1, 0, 0}, 1), x.s2, zone(b, 2), 5,
                         ixtest::toCylinder({0, 0, 0.3}, {0, 1, 0}, 0.6), i, geo::tol(1));
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            // A fresh object for each run: its destructor releases
                                            // the sets after the code has been copied into the
                                            // return value.
                                            Ysxjj1 y;
                                            y.run(a, b);
                                            return y.ier;
                                          },
                                          36);
}

TEST_F(GeometryCylinders, WscondAndWscontBracketTheGeneralMethod) {
  // The depth is compared with its value on entry, so the test needs no particular starting depth;
  // each wscond has to be undone by one wscont.
  const I4 before = geo::ix::generalMethodDepth();
  EXPECT_EQ(wscond(), 0);
  EXPECT_EQ(geo::ix::generalMethodDepth(), before + 1);
  EXPECT_EQ(wscont(), 0);
  EXPECT_EQ(geo::ix::generalMethodDepth(), before);
}

TEST_F(GeometryCylinders, RelcylAndVercanFollowTheGrid) {
  // The grid spans z 3 .. 7 and angles 0 .. pi; its description claims more and runs the
  // other way along the axis.
  const auto cyl = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2, 0, kPi, {1, 0, 0});
  auto d = rec::load<rec::CylinderDescription>(cyl.zone51.data());
  // After the swap and the two new z values the axis claims to run from z = 10 down to z = 0,
  // while the grid runs from 3 up to 7.
  std::swap(d.a, d.b);
  d.a[2] = 10;
  d.b[2] = 0;
  d.theta0 = -1;
  d.theta1 = 5;
  for (auto& x : d.reference) x *= 3;  // not unit
  Words claimed(14, 0);
  rec::store(claimed.data(), d);
  Words buffer(14, 0);
  I4 ier = -1;
  ASSERT_EQ(relcyl(claimed.data(), cyl.grid.data(), buffer.data(), ier), 0);
  const auto r = rec::load<rec::CylinderDescription>(buffer.data());
  // The corrected description takes its ends and its direction from the grid: a is where v = 0, b
  // where v = 1.
  EXPECT_NEAR(dist({r.a[0], r.a[1], r.a[2]}, {1, 2, 3}), 0, 1e-9);  // at v = 0
  EXPECT_NEAR(dist({r.b[0], r.b[1], r.b[2]}, {1, 2, 7}), 0, 1e-9);
  EXPECT_NEAR(r.radiusA, 2, 1e-9);
  EXPECT_NEAR(dist({r.reference[0], r.reference[1], r.reference[2]}, {1, 0, 0}), 0, 1e-9);
  EXPECT_EQ(r.theta0, 0.0);
  EXPECT_NEAR(r.theta1, kPi, 1e-9);
  // vercan corrects the copy the same way.
  Words copy = claimed;
  // vercan takes the grid first and overwrites the description it is given, hence the copy; relcyl
  // leaves its input alone and writes to a buffer.
  ASSERT_EQ(vercan(cyl.grid.data(), copy.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  // Compared bit by bit, so both routines must arrive at identical words, not merely close ones.
  EXPECT_EQ(std::memcmp(copy.data(), buffer.data(), 14 * 8), 0);
  // A description of another radius does not fit.
  auto wrong = rec::load<rec::CylinderDescription>(cyl.zone51.data());
  // 2.1 against the grid's radius of 2: ranges and direction can be corrected, a radius cannot.
  wrong.radiusA = wrong.radiusB = 2.1;
  Words bad(14, 0);
  rec::store(bad.data(), wrong);
  EXPECT_EQ(vercan(cyl.grid.data(), bad.data(), ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(relcyl(bad.data(), cyl.grid.data(), buffer.data(), ier), 1);
  EXPECT_EQ(ier, 27);
  // A sphere: fits; its azimuth range comes from the grid.
  const auto sphere = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, -kPi / 2, kPi / 2, 0, kPi);
  auto sd = rec::load<rec::SphereDescription>(sphere.zone51.data());
  // Claims a full turn where the grid covers only 0 .. pi; the excess has to be cut back.
  sd.azimuth1 = 2 * kPi;
  Words sc(16, 0);
  rec::store(sc.data(), sd);
  ASSERT_EQ(vercan(sphere.grid.data(), sc.data(), ier), 0);
  EXPECT_NEAR(rec::load<rec::SphereDescription>(sc.data()).azimuth1, kPi, 1e-9);
}

TEST_F(GeometryCylinders, OriscaAndCylconTellHowTheGridCarriesItsDescription) {
  const auto torus = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, 2 * kPi, 0, 2 * kPi);
  const auto cyl = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2, 0, 2 * kPi, {1, 0, 0});
  // Rearranges a grid into a new one of equal size: operation 2 reverses v and 4 exchanges u and
  // v. The source stays as it was, so each case starts from the same grid.
  auto turned = [](const Words& g, I4 op) {
    Words out(g.size(), 0);
    reosrf(op, I4(g.size()), g.data(), g.data(), out.data());
    return out;
  };
  struct Case {
    const char* name;
    Words grid;
    const Words* description;
    bool cylinder;
    // The first is -1 when the description's parameters follow u and v in that order and 0 when
    // they are exchanged. The second drops to 0 when v is reversed.
    std::int8_t first, second;
  };
  const Case cases[] = {
      {"torus", torus.grid, &torus.zone51, false, -1, -1},
      {"torus, v reversed", turned(torus.grid, 2), &torus.zone51, false, -1, 0},
      {"torus, u and v exchanged", turned(torus.grid, 4), &torus.zone51, false, 0, -1},
      {"cylinder", cyl.grid, &cyl.zone51, true, -1, -1},
      {"cylinder, v reversed (A at v = 1)", turned(cyl.grid, 2), &cyl.zone51, true, -1, 0},
      {"cylinder, u and v exchanged", turned(cyl.grid, 4), &cyl.zone51, true, 0, -1},
  };
  for (const Case& c : cases) {
    // 5 is neither of the two possible answers, so an output that was never written is noticed.
    std::int8_t a = 5, b = 5, third = 5;
    if (c.cylinder) {
      ASSERT_EQ(cylcon(c.grid.data(), c.description->data(), a, b, third), 0) << c.name;
      EXPECT_EQ(third, 0);
    } else {
      ASSERT_EQ(orisca(c.grid.data(), c.description->data(), a, b), 0) << c.name;
    }
    EXPECT_EQ(a, c.first) << c.name;
    EXPECT_EQ(b, c.second) << c.name;
  }
  std::int8_t a = 0, b = 0, third = 0;
  EXPECT_EQ(cylcon(torus.grid.data(), torus.zone51.data(), a, b, third), 1);
  // A half torus described as a canal of type 4 (a circular spine): the spine runs along u,
  // also where the grid's middle lies a quarter turn from the spine point.
  const auto half = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5, 1, 0, kPi, 0, kPi / 2);
  // The spine starts at (5, 0, 0) heading along y, which is the tangent there of a circle of
  // radius 5 about the z axis. a1 is the half turn along the spine and b1 the quarter turn around
  // the tube, matching the grid above.
  rec::CanalDescription canal{};
  canal.head.kind = rec::CanonicalSurfaceRecord::kCanal4;
  canal.spinePoint[0] = 5;
  canal.radius = 1;
  canal.radius2 = 5;
  canal.spineDirection[1] = 1;
  canal.reference[0] = 1;
  canal.a1 = kPi;
  canal.b1 = kPi / 2;
  Words described(16, 0);
  rec::store(described.data(), canal);
  ASSERT_EQ(orisca(half.grid.data(), described.data(), a, b), 0);
  EXPECT_EQ(a, -1);
  // The exchanged grid is a temporary that lives until the call is over, which is long enough
  // here.
  ASSERT_EQ(orisca(turned(half.grid, 4).data(), described.data(), a, b), 0);
  EXPECT_EQ(a, 0);
}

// A full turn is cut into four cells, so the angle has five knots: 0, pi/2, pi, 3pi/2 and 2pi. The
// axial parameter has just 0 and 1, although the axis is 4 long.
TEST_F(GeometryCylinders, WlicanListsTheKnotsOfBothParameters) {
  const auto cyl = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2, 0, 2 * kPi, {1, 0, 0});
  std::int8_t order = 0, s1 = 0, s2 = 0;
  I4 n1 = 0, n2 = 0, handle = 0, further = -1, st1 = 0, st2 = 0, ier = -1;
  ASSERT_EQ(wlican(cyl.grid.data(), cyl.zone51.data(), geo::tol(1), order, s1, s2, n1, n2, Set::base(), handle, further,
                   st1, st2, ier),
            0);
  EXPECT_EQ(order, -1);
  EXPECT_EQ(s1, -1);
  EXPECT_EQ(s2, -1);
  EXPECT_EQ(further, 0);
  ASSERT_EQ(n1, 5);
  ASSERT_EQ(n2, 2);
  // st1 and st2 are places inside the set of this handle, so the knots are read before it is
  // released.
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(rec::f64w(blk::dataWord(st1), 1 + k), k * kPi / 2, 1e-9);
  EXPECT_NEAR(rec::f64w(blk::dataWord(st2), 1), 0, 1e-9);
  EXPECT_NEAR(rec::f64w(blk::dataWord(st2), 2), 1, 1e-9);
  detes(handle);
  // The sphere: the azimuth (its first parameter) runs along v; the polar angle along u.
  const auto sphere = shapes()[1].record;
  // The earlier set is gone, so its handle is cleared before the variable goes in again.
  handle = 0;
  ASSERT_EQ(wlican(sphere.grid.data(), sphere.zone51.data(), geo::tol(1), order, s1, s2, n1, n2, Set::base(), handle,
                   further, st1, st2, ier),
            0);
  // 0 because the parameters are exchanged against u and v; the signs stay -1 as neither runs
  // backwards.
  EXPECT_EQ(order, 0);
  EXPECT_EQ(s1, -1);
  EXPECT_EQ(s2, -1);
  ASSERT_EQ(n1, 5);  // azimuth at the 5 row borders
  ASSERT_EQ(n2, 3);  // polar angle at the 3 column borders
  EXPECT_NEAR(rec::f64w(blk::dataWord(st2), 1), -kPi / 2, 1e-6);
  EXPECT_NEAR(rec::f64w(blk::dataWord(st2), 3), kPi / 2, 1e-6);
  detes(handle);
  // u reversed: u runs against the angle.
  Words flipped(cyl.grid.size(), 0);
  reosrf(1, I4(flipped.size()), cyl.grid.data(), cyl.grid.data(), flipped.data());
  handle = 0;
  ASSERT_EQ(wlican(flipped.data(), cyl.zone51.data(), geo::tol(1), order, s1, s2, n1, n2, Set::base(), handle, further,
                   st1, st2, ier),
            0);
  // Only the sign of the first parameter changes; the axial one is untouched by a reversal of u.
  EXPECT_EQ(s1, 0);
  EXPECT_EQ(s2, -1);
  detes(handle);
  // A grid is passed where the description belongs. The test asks for a refusal with some code,
  // not for a particular one.
  EXPECT_EQ(wlican(cyl.grid.data(), shapes()[2].record.grid.data(), geo::tol(1), order, s1, s2, n1, n2, Set::base(),
                   handle, further, st1, st2, ier),
            1);
  EXPECT_NE(ier, 0);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            I4 h = 0, code = 0;
                                            wlican(cyl.grid.data(), cyl.zone51.data(), geo::tol(1), order, s1, s2, n1,
                                                   n2, Set::base(), h, further, st1, st2, code);
                                            if (h != 0) detes(h);
                                            return code;
                                          },
                                          36);
}

}  // namespace
