// The cap faces of a boundary of at most four curves (prfclo, prsclo, prfdis): a half
// cylinder closed on its diameter plane, the saddle z = x y closed by two triangles and their
// diagonal, a cylinder's two circles, two circles on one plane side by side and nested, a
// straight half merged, the samples' limits, the refusals, and nothing left after a failure.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "construct/facemeasure.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"
#include "support/curverecords.h"
#include "support/saddle.h"
#include "support/solidmeasure.h"

namespace {

constexpr R8 kPi = std::numbers::pi;
using hostmodel::num;
using hostmodel::V3;

// Looks through the whole log rather than at its last entry, because a failing call can leave
// traces of several routines: the warped boundary leaves one of PRSCLO and one of PRFCLO. In the
// codes looked for here the last three digits are the error and the rest the stage, so 30005 is
// stage 30 with error 5.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

// The two end points of a curve element in space, in the order in which the element runs.
struct Ends {
  V3 start, end;
};
Ends endsOf(I4 element) {
  R8 e[6] = {};
  I4 ier = 0;
  tmnext(element, e, ier);
  return {{e[0], e[1], e[2]}, {e[3], e[4], e[5]}};
}

// The geometry an element refers to, read as its first component link. The tests compare it with
// ringOwner of a cap edge to show which boundary curve the edge was made from.
I4 geometryOf(I4 element) {
  I4 g = 0;
  lecchn(elemtype::kLinkComponents, element, 0, g);
  return g;
}

// The geometric element whose 124 ring holds the edge.
I4 ringOwner(I4 edge) {
  I4 g = 0;
  recbpl(edge, g);
  return g;
}

// Reads the plane from zone 2 of the face's support. Without that zone the record stays all zero;
// offPlane then divides zero by zero, and the NaN it returns fails every EXPECT_LT, so a face
// without a readable plane does not pass as lying on it.
rec::PlaneRecord supportPlane(I4 face) {
  I4 support = 0, type = 0;
  recfon(face, support, type);
  rec::PlaneRecord p{};
  if (const std::byte* z = facemeasure::zone(support, 2)) p = rec::load<rec::PlaneRecord>(z);
  return p;
}

// Distance of a point from a face's plane.
R8 offPlane(I4 face, V3 q) {
  const auto p = supportPlane(face);
  // The normal is the cross product of the plane's two axes, divided out by its length below, so
  // the axes need not be unit vectors. With the origin at 0, u = (1,0,0) and v = (0,1,1) it is
  // (0,-1,1), and the point (0,1,0) is 1 / sqrt(2) away.
  const R8 n[3] = {p.uy * p.vz - p.uz * p.vy, p.uz * p.vx - p.ux * p.vz, p.ux * p.vy - p.uy * p.vx};
  const R8 len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return std::abs((q.x - p.x0) * n[0] + (q.y - p.y0) * n[1] + (q.z - p.z0) * n[2]) / len;
}

// What one prfclo call answers. The starting values are ones no success leaves: a test that still
// finds -7 in nfaces after an error knows that the call did not set the count. n goes in as the
// number of curves and can come back smaller, as for the slit, where 4 becomes 2.
struct Closed {
  I4 ier = -1, n = 0, nfaces = -7;
  std::array<I4, 4> faces{-1, -1, -1, -1};
  // prfclo answers element numbers while the measuring helpers take pointers, hence the
  // conversion. The count is bounded by the array's four places, and the -7 of a failed call gives
  // an empty list.
  std::vector<I4> pointers() const {
    std::vector<I4> out;
    for (I4 k = 0; k < nfaces && k < 4; ++k) out.push_back(hostmodel::ptr(faces[std::size_t(k)]));
    return out;
  }
};

// The list is taken by value because prfclo gets a writable pointer to it; the caller's own list
// stays as built and can be compared with the cap's edges afterwards. In these tests mode 22 goes
// with a boundary meant to lie on one plane, 21 with the saddle and the slit, 10 with whole
// circles.
Closed close(std::vector<I4> elements, I4 mode) {
  Closed c;
  c.n = I4(elements.size());
  prfclo(elements.data(), c.n, mode, c.faces.data(), c.nfaces, c.ier);
  return c;
}

// The half of a cylinder of radius 3 from (dx, 0, 0) to (dx, 0, 10) over the angles 0 to
// pi, its two half circles replaced by their chords (each a line with an edge on a plane of
// its own, as the chord faces leave them): seam, bottom chord, middle line, top chord.
struct Half {
  hostmodel::Cylinder cylinder;
  std::vector<I4> boundary;  // element numbers
  Ends seam, middle;
};
Half half(R8 dx) {
  Half h{hostmodel::halvedCylinder({dx, 0, 0}, {dx, 0, 10}, 3), {}, {}, {}};
  h.seam = endsOf(h.cylinder.seam.element);
  h.middle = endsOf(h.cylinder.middle.element);
  // Makes a chord from p to q with an edge on a plane that starts at p, has its first axis along
  // the chord and its second along z. In that plane the chord runs from (0, 0) to (its length, 0),
  // which is (6, 0) for radius 3.
  const auto chord = [](V3 p, V3 q) {
    const V3 u{q.x - p.x, q.y - p.y, q.z - p.z};
    const I4 plane = hostmodel::plane(p, u, {0, 0, 1});
    const auto line = hostmodel::line(p, q);
    hostmodel::segment(plane, {0, 0}, {std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), 0}, line.geometry);
    return line.element;
  };
  // The order makes a closed walk in which neighbours share a corner: the seam and the bottom
  // chord meet at seam.start, the chord and the middle line at middle.start, the middle line and
  // the top chord at middle.end, and the top chord returns to seam.end. The cap test relies on it
  // when it matches edge k with element k.
  h.boundary = {num(h.cylinder.seam.element), num(chord(h.seam.start, h.middle.start)),
                num(h.cylinder.middle.element), num(chord(h.middle.end, h.seam.end))};
  return h;
}

// The elements of the cylinder's two circles, bottom halves then top halves.
std::vector<I4> circles(const hostmodel::Cylinder& c) {
  return {num(c.bottomArcs[0].element), num(c.bottomArcs[1].element), num(c.topArcs[0].element),
          num(c.topArcs[1].element)};
}

// Joins the faces, all in group 1, into one volume with prxfin and measures it. The absolute value
// is returned, so the result does not depend on which way the faces are turned. A refused join is
// reported as a failure and gives 0.
R8 volumeOf(const std::vector<I4>& faces) {
  std::vector<I4> group(faces.size(), 1), code(faces.size(), 0), value(faces.size(), 1);
  I4 scratch = 0, vol = 0, ier = -1;
  const I4 one = 1, n = I4(faces.size()), g = 1;
  prxfin(scratch, one, one, n, g, faces.data(), group.data(), code.data(), value.data(), one, &n, vol, ier);
  EXPECT_EQ(ier, 0);
  if (ier != 0) return 0;
  // The failure count runs on between readings, so only its change over this one is checked.
  const int before = testsupport::readFailures();
  const auto reading = testsupport::readSolid(vol, false);
  EXPECT_EQ(testsupport::readFailures(), before);
  EXPECT_TRUE(hosttest::checkStore().empty());
  return std::abs(reading.volume);
}

class CapFaces : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(CapFaces, AHalfCylinderIsCappedOnItsDiameterPlane) {
  // The second position, 20 along x, shows that the cap plane is found from the curves and not
  // from the origin.
  for (const R8 dx : {0.0, 20.0}) {
    SCOPED_TRACE(dx);
    const Half h = half(dx);
    const Closed c = close(h.boundary, 22);
    ASSERT_EQ(c.ier, 0);
    EXPECT_EQ(c.n, 4);
    ASSERT_EQ(c.nfaces, 1);
    const I4 face = c.pointers()[0];
    // A loop table holds the number of loops, then the number of edges of each: {1, 4} is one loop
    // of four edges, {2, 2, 2} two loops of two.
    EXPECT_EQ(facemeasure::loopTable(face), (std::vector<I4>{1, 4}));
    // The diameter 6 times the height 10.
    EXPECT_NEAR(facemeasure::planarArea(face), 60, 1e-9 * 60);
    for (V3 q : {V3{dx, 0, 0}, V3{dx, 0, 10}, h.seam.start, h.middle.end}) EXPECT_LT(offPlane(face, q), 1e-9);
    // each cap edge lies on its boundary curve's ring, in loop order
    const auto edges = facemeasure::edgesOf(face);
    ASSERT_EQ(edges.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_EQ(ringOwner(edges[k]), geometryOf(hostmodel::ptr(h.boundary[k]))) << k;
  }
}

TEST_F(CapFaces, TheSaddleIsClosedByTwoTrianglesAndTheirDiagonal) {
  const auto s = testsupport::saddle();
  std::vector<I4> boundary;
  for (const auto& w : s.sides) boundary.push_back(num(w.element));
  // Counted before the call, so that only a line made by the call itself shows in the comparison
  // below.
  const std::size_t lines = hosttest::liveCount(246);
  const Closed c = close(boundary, 21);
  ASSERT_EQ(c.ier, 0);
  ASSERT_EQ(c.nfaces, 2);
  EXPECT_EQ(hosttest::liveCount(246), lines + 1) << "one diagonal";
  const auto faces = c.pointers();
  I4 diagonal[2] = {};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(facemeasure::loopTable(faces[std::size_t(k)]), (std::vector<I4>{1, 3}));
    // The triangle (0,0,0), (1,0,0), (1,1,1) has sides whose cross product is (0,-1,1), so its
    // area is sqrt(2) / 2, that is sqrt(0.5). The other triangle mirrors it in x and y.
    EXPECT_NEAR(facemeasure::planarArea(faces[std::size_t(k)]), std::sqrt(0.5), 1e-9);
    const auto edges = facemeasure::edgesOf(faces[std::size_t(k)]);
    ASSERT_EQ(edges.size(), 3u);
    // Each triangle's loop has its two boundary curves first and the diagonal last.
    diagonal[k] = ringOwner(edges[2]);
    for (V3 q : {V3{0, 0, 0}, V3{1, 1, 1}}) EXPECT_LT(offPlane(faces[std::size_t(k)], q), 1e-12);
  }
  // cap 1 on elements 1 and 2 (the plane z = y), cap 2 on 3 and 4 (z = x)
  EXPECT_LT(offPlane(faces[0], {1, 0, 0}), 1e-12);
  EXPECT_LT(offPlane(faces[1], {0, 1, 0}), 1e-12);
  EXPECT_EQ(diagonal[0], diagonal[1]) << "both triangles share the diagonal's line";
  // The caps together are z = min(x, y) over the unit square, with integral 1/3; the saddle z = x
  // y below them has 1/4. The difference is 1/12.
  EXPECT_NEAR(volumeOf({s.face, faces[0], faces[1]}), 1.0 / 12, 1e-6);
}

TEST_F(CapFaces, ThreeWarpedCurvesGiveATriangleAndTheThirdCurveClosedByTheDiagonal) {
  // lines (0,0,0)-(1,0,0)-(1,1,1) on the plane z = y, and back to the origin a parabolic
  // arc bulging by 0.3 t (1 - t) (1, -2, 1) in the plane z = x
  const I4 first = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
  const I4 second = hostmodel::plane({0, 0, 0}, {1, 0, 1}, {0, 1, 0});
  const auto a = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const auto b = hostmodel::line({1, 0, 0}, {1, 1, 1});
  hostmodel::segment(first, {0, 0}, {1, 0}, a.geometry);
  hostmodel::segment(first, {1, 0}, {1, std::sqrt(2.0)}, b.geometry);
  // Coefficients in ascending powers of t; z uses those of x. The arc starts at (1,1,1), and the
  // sums 1 - 0.7 - 0.3 and 1 - 1.6 + 0.6 are 0, so it ends at the origin. At t = 0.5 it passes
  // (0.575, 0.35, 0.575).
  const std::vector<R8> x = {1, -0.7, -0.3}, y = {1, -1.6, 0.6};
  const auto arc = hostmodel::curve(testsupport::spaceCurve({{{x, y, x}}}), geomrec::edgeLimits(1, 1, 0.0, 1.0));
  // The second plane's first axis runs along (1, 0, 1), so a point (x, y, x) lies sqrt(2) x along
  // it. The edge's first coordinate therefore needs this factor to fall on the arc in space.
  const R8 r2 = std::sqrt(2.0);
  hostmodel::edge(second, geomrec::uvCurve({{1, 1, {r2 * x[0], r2 * x[1], r2 * x[2]}, y}}),
                  geomrec::edgeLimits(1, 1, 0.0, 1.0), arc.geometry);
  const Closed c = close({num(a.element), num(b.element), num(arc.element)}, 21);
  ASSERT_EQ(c.ier, 0);
  ASSERT_EQ(c.nfaces, 2);
  const auto faces = c.pointers();
  EXPECT_EQ(facemeasure::loopTable(faces[0]), (std::vector<I4>{1, 3}));
  EXPECT_EQ(facemeasure::loopTable(faces[1]), (std::vector<I4>{1, 2}));
  EXPECT_NEAR(facemeasure::planarArea(faces[0]), std::sqrt(0.5), 1e-9);
  // The bulge (1,-2,1), of length sqrt(6), is at right angles to the diagonal, of length sqrt(3),
  // and 0.3 t (1 - t) integrates to 0.05 over 0 to 1. The area is 0.05 sqrt(18), about 0.212.
  EXPECT_NEAR(facemeasure::planarArea(faces[1]), 0.05 * std::sqrt(18.0), 1e-6);
  EXPECT_LT(offPlane(faces[1], {0.5, 0.2, 0.5}), 1e-9) << "cap 2 on the plane z = x";
  const auto triangle = facemeasure::edgesOf(faces[0]), lens = facemeasure::edgesOf(faces[1]);
  EXPECT_EQ(ringOwner(triangle[2]), ringOwner(lens[1])) << "the diagonal closes both";
  EXPECT_EQ(ringOwner(lens[0]), arc.geometry);
}

TEST_F(CapFaces, ACurveThatDoesNotProjectFailsTheCall) {
  // a triangle on z = 0 and, at its first corner, a curve shorter than TOL(2): its
  // projection is refused, and the edges already made on the cap plane go again
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<V3> p = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, 0, 0}, {0, 5e-5, 0}};
  std::vector<I4> boundary;
  for (std::size_t k = 0; k + 1 < p.size(); ++k) {
    const auto w = hostmodel::line(p[k], p[k + 1]);
    hostmodel::segment(plane, {p[k].x, p[k].y}, {p[k + 1].x, p[k + 1].y}, w.geometry);
    boundary.push_back(num(w.element));
  }
  // Puts the short curve third, behind two sides that do project, so that the refusal comes with
  // edges already made and there is something to take away.
  std::swap(boundary[2], boundary[3]);
  const std::size_t before = hosttest::liveCount();
  const Closed c = close(boundary, 22);
  EXPECT_EQ(c.ier, 23) << "not a success without a cap";
  EXPECT_EQ(c.nfaces, -7);
  EXPECT_TRUE(traced(20023, "PRFCLO;"));
  EXPECT_EQ(hosttest::liveCount(), before);
}

TEST_F(CapFaces, SeveralSurfaceFacesGetACapOnEachCircle) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3);
  const Closed c = close(circles(cyl), 10);
  ASSERT_EQ(c.ier, 0);
  ASSERT_EQ(c.nfaces, 2);
  const auto faces = c.pointers();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(facemeasure::loopTable(faces[std::size_t(k)]), (std::vector<I4>{1, 2}));
    EXPECT_NEAR(facemeasure::planarArea(faces[std::size_t(k)]), 9 * kPi, 1e-6);
    EXPECT_LT(offPlane(faces[std::size_t(k)], {0, 0, k == 0 ? 0.0 : 10.0}), 1e-9);
  }
  // The closed cylinder: pi times 3 squared times 10.
  EXPECT_NEAR(volumeOf({cyl.faces[0], cyl.faces[1], faces[0], faces[1]}), 90 * kPi, 1e-4 * 90 * kPi);
}

TEST_F(CapFaces, TwoLoopsOnOnePlaneAreTwoCapsSideBySideOrOneFaceNested) {
  struct Case {
    const char* what;
    V3 firstCentre;
    R8 firstRadius;
    V3 secondCentre;
    R8 secondRadius;
    std::vector<std::vector<I4>> tables;
    std::vector<R8> areas;
    bool outerFirst;  // the first circle's edges lead the face
  };
  // The nested area is 9 pi - pi = 8 pi in both orders. Only outerFirst differs between them,
  // since the outer circle must lead the face whichever circle was given first.
  const std::vector<Case> cases = {
      {"side by side", {0, 0, 0}, 1, {10, 0, 0}, 1, {{1, 2}, {1, 2}}, {kPi, kPi}, true},
      {"nested, the outer first", {0, 0, 0}, 3, {0, 0, 0}, 1, {{2, 2, 2}}, {8 * kPi}, true},
      {"nested, the outer second", {0, 0, 0}, 1, {0, 0, 0}, 3, {{2, 2, 2}}, {8 * kPi}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    host::reset();
    const auto a = hostmodel::halvedCylinder(k.firstCentre, {k.firstCentre.x, k.firstCentre.y, 5}, k.firstRadius);
    const auto b = hostmodel::halvedCylinder(k.secondCentre, {k.secondCentre.x, k.secondCentre.y, 5}, k.secondRadius);
    const std::vector<I4> boundary = {num(a.bottomArcs[0].element), num(a.bottomArcs[1].element),
                                      num(b.bottomArcs[0].element), num(b.bottomArcs[1].element)};
    const Closed c = close(boundary, 10);
    ASSERT_EQ(c.ier, 0);
    ASSERT_EQ(c.nfaces, I4(k.tables.size()));
    const auto faces = c.pointers();
    for (std::size_t f = 0; f < faces.size(); ++f) {
      EXPECT_EQ(facemeasure::loopTable(faces[f]), k.tables[f]);
      EXPECT_NEAR(facemeasure::planarArea(faces[f]), k.areas[f], 1e-6);
    }
    const auto edges = facemeasure::edgesOf(faces[0]);
    const auto& outer = k.outerFirst ? a : b;
    EXPECT_EQ(ringOwner(edges[0]), outer.bottomArcs[0].geometry);
    EXPECT_EQ(ringOwner(edges[1]), outer.bottomArcs[1].geometry);
  }
}

// A boundary whose elements 1 and 2 go out and back along one line (a slit), 3 and 4 a
// circle: the slit makes no cap, its two edges become one, the circle is the cap.
struct Slit {
  std::vector<I4> boundary;
  I4 outGeometry = 0;
};
Slit slit() {
  Slit s;
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 conicPlane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto out = hostmodel::line({2, 0, 0}, {2, 0, 4});
  const auto back = hostmodel::line({2, 0, 4}, {2, 0, 0});
  // The first axis of this plane runs along z from (2, 0, 0), so the way out is 0 to 4 on it and
  // the way back 4 to 0. The two ways are lines of their own until the merge. The slit starts and
  // ends at (2, 0, 0), where the circle of radius 2 also begins.
  const I4 side = hostmodel::plane({2, 0, 0}, {0, 0, 1}, {0, 1, 0});
  hostmodel::segment(side, {0, 0}, {4, 0}, out.geometry);
  hostmodel::segment(side, {4, 0}, {0, 0}, back.geometry);
  s.outGeometry = out.geometry;
  std::vector<I4> arcs;
  for (int k = 0; k < 2; ++k) {
    const auto arc = hostmodel::conic(geomrec::canonicalRecord(0.0, 0, 0, 2, 0.0, kPi * k, kPi * (k + 1)), conicPlane);
    const auto uv = geomrec::planeCircleArcs(rec::load<rec::PlaneRecord>(facemeasure::zone(plane, 2)), {0, 0, 0},
                                             {1, 0, 0}, {0, 1, 0}, 2, kPi * k, kPi * (k + 1));
    hostmodel::edge(plane, geomrec::uvCurve(uv), geomrec::edgeLimits(1, I4(uv.size()), 0.0, 1.0), arc.geometry);
    arcs.push_back(num(arc.element));
  }
  s.boundary = {num(out.element), num(back.element), arcs[0], arcs[1]};
  return s;
}

TEST_F(CapFaces, AStraightHalfIsMergedIntoOneEdgeAndTheRestIsTheCap) {
  const Slit s = slit();
  // This count already holds the slit's two edges and the circle's two, so the growth by 2 below
  // is the cap's edges alone.
  const std::size_t edges = hosttest::liveCount(249);
  const Closed c = close(s.boundary, 21);
  ASSERT_EQ(c.ier, 0);
  EXPECT_EQ(c.n, 2) << "the circle's two curves are left";
  ASSERT_EQ(c.nfaces, 1);
  const I4 face = c.pointers()[0];
  EXPECT_EQ(facemeasure::loopTable(face), (std::vector<I4>{1, 2}));
  EXPECT_NEAR(facemeasure::planarArea(face), 4 * kPi, 1e-6);
  // the slit's two edges are one: the merge told the host its pairs and left one edge
  bool told = false;
  for (const auto& e : hostlog::entries()) told = told || e.kind == hostlog::Kind::Callback;
  EXPECT_TRUE(told);
  EXPECT_EQ(hosttest::liveCount(249), edges + 2) << "the cap's two, the slit's two remade as one pair";
  // Only members of type 249 are counted, as the ring may hold others. Before the merge the way
  // back had its edge on its own line, so a count of 2 on the first line shows that it was moved
  // over.
  std::size_t onRing = 0;
  for (I4 m : testsupport::ringOf(124, s.outGeometry)) onRing += testsupport::typeOf(m) == 249 ? 1 : 0;
  EXPECT_EQ(onRing, 2u) << "both uses of the slit on the first line";
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(CapFaces, AFailedMergeFailsTheCallAndLeavesNothing) {
  const Slit s = slit();
  const std::size_t before = hosttest::liveCount();
  hosttest::setSobr14Ier(5);
  const Closed c = close(s.boundary, 21);
  // Taken back before the checks, so that nothing after the call meets the forced error.
  hosttest::setSobr14Ier(0);
  EXPECT_EQ(c.ier, 5);
  EXPECT_EQ(c.nfaces, -7);
  EXPECT_TRUE(traced(30005, "PRFCLO;"));
  EXPECT_EQ(hosttest::liveCount(), before);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(CapFaces, GeometricRefusals) {
  {
    SCOPED_TRACE("a warped boundary given as coplanar");
    const auto saddle = testsupport::saddle();
    std::vector<I4> boundary;
    for (const auto& w : saddle.sides) boundary.push_back(num(w.element));
    const std::size_t before = hosttest::liveCount();
    const Closed c = close(boundary, 22);
    EXPECT_EQ(c.ier, 23);
    EXPECT_TRUE(traced(3023, "PRSCLO;"));
    EXPECT_TRUE(traced(7023, "PRFCLO;"));
    EXPECT_EQ(hosttest::liveCount(), before);
  }
  {
    // two caps whose elements 1 and 2 (the seam and the middle line) share no corner: no
    // diagonal can be drawn, and the cap plane made goes again
    SCOPED_TRACE("no shared corner");
    const Half h = half(0);
    // The half cylinder's own four curves, reordered so that opposite sides are paired: the seam
    // with the middle line, and one chord with the other.
    const std::vector<I4> apart = {h.boundary[0], h.boundary[2], h.boundary[1], h.boundary[3]};
    const std::size_t before = hosttest::liveCount();
    const Closed c = close(apart, 21);
    EXPECT_EQ(c.ier, 23);
    EXPECT_TRUE(traced(29023, "PRFCLO;"));
    EXPECT_EQ(hosttest::liveCount(), before);
    EXPECT_EQ(c.nfaces, -7);
  }
}

TEST_F(CapFaces, NothingStaysWhenADefinitionIsRefused) {
  struct Case {
    const char* what;
    std::function<std::vector<I4>()> build;
    I4 mode;
  };
  const std::vector<Case> cases = {
      {"half cylinder", [] { return half(0).boundary; }, 22},
      {"saddle",
       [] {
         std::vector<I4> b;
         for (const auto& w : testsupport::saddle().sides) b.push_back(num(w.element));
         return b;
       },
       21},
      {"two circles", [] { return circles(hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3)); }, 10},
      {"slit", [] { return slit().boundary; }, 21},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Refuses the first definition, then the second, and so on. The round in which the call
    // succeeds has reached past its last definition and ends the loop; n must be above 1 there, or
    // no refusal was ever tried.
    for (I4 n = 1; n < 100; ++n) {
      host::reset();
      const auto boundary = k.build();
      const std::size_t before = hosttest::liveCount();
      // Armed only after the boundary is built and counted, so that n counts the definitions of
      // prfclo and not those of the model.
      hosttest::refuseDefinitions(n);
      const Closed c = close(boundary, k.mode);
      hosttest::refuseDefinitions(0);
      if (c.ier == 0) {
        EXPECT_GT(n, 1);
        break;
      }
      EXPECT_EQ(c.nfaces, -7);
      EXPECT_EQ(hosttest::liveCount(), before) << "definition " << n << " refused";
      EXPECT_TRUE(hosttest::checkStore().empty());
    }
  }
}

TEST_F(CapFaces, EachAllocationRefusedInTurn) {
  struct Case {
    const char* what;
    std::function<std::vector<I4>()> build;
    I4 mode;
  };
  const std::vector<Case> cases = {
      {"half cylinder", [] { return half(0).boundary; }, 22},
      {"saddle",
       [] {
         std::vector<I4> b;
         for (const auto& w : testsupport::saddle().sides) b.push_back(num(w.element));
         return b;
       },
       21},
      {"nested circles",
       [] {
         const auto a = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 5}, 1);
         const auto b = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 5}, 3);
         return std::vector<I4>{num(a.bottomArcs[0].element), num(a.bottomArcs[1].element),
                                num(b.bottomArcs[0].element), num(b.bottomArcs[1].element)};
       },
       10},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<I4> boundary;
    std::size_t before = 0;
    // The first function rebuilds the model and takes the count afresh, the second makes the call
    // under test; boundary and before are shared between them by reference. 36 is the error
    // expected of a refused request.
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          boundary = k.build();
          before = hosttest::liveCount();
        },
        [&] {
          const Closed c = close(boundary, k.mode);
          // A successful call leaves its caps in the store, so the count must be unchanged only
          // after an error.
          if (c.ier != 0) {
            EXPECT_EQ(hosttest::liveCount(), before);
          }
          return c.ier;
        },
        36);
    EXPECT_GT(requests, 1);
  }
}

// prfdis: each arc's samples at its count's steps (a count of 1: t = 0 alone), those of the
// first arc from the start parameter on (exactly at it taken), those of the last up to the
// end parameter (just beyond it skipped).
TEST_F(CapFaces, SamplesKeepTheLimitsOfTheFirstAndLastArcs) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // two straight arcs (0,0)-(2,0)-(2,2): x + y is 2t on the first, 2 + 2t on the second
  struct Case {
    const char* what;
    I2 m1, m2;
    R8 t0, t1;
    // The expected x + y of each sample in turn. The sum never falls along the path, so it tells
    // both which samples were taken and their order.
    std::vector<R8> sums;
  };
  // With 5 samples t steps by 0.25. In the first case the first arc gives t = 0.25 to 1, sums 0.5
  // to 2, and the second t = 0 to 0.75, sums 2 to 3.5; the corner's 2 comes twice, once from each
  // arc. An end only 1e-12 short of 0.75 already drops the 3.5, so the limit is compared without a
  // tolerance that wide.
  const std::vector<Case> cases = {
      {"from a start sample to an end sample", 5, 5, 0.25, 0.75, {0.5, 1, 1.5, 2, 2, 2.5, 3, 3.5}},
      {"an end just before a sample", 5, 5, 0.25, 0.75 - 1e-12, {0.5, 1, 1.5, 2, 2, 2.5, 3}},
      {"a count of one", 1, 5, 0.0, 1.0, {0, 2, 2.5, 3, 3.5, 4}},
      {"a count of one before the start", 1, 5, 0.1, 1.0, {2, 2.5, 3, 3.5, 4}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto curve = geomrec::uvCurve({{1, 1, {0, 2}, {0, 0}}, {1, 1, {2, 0}, {0, 2}}});
    for (I4 a = 1; a <= 2; ++a) {
      I4 at = 1;
      ASSERT_EQ(adrarc(curve.data(), a, at), 0);
      // The header is a copy, so the changed count has to be stored back, and this before the edge
      // is made from the curve.
      auto h = rec::load<rec::ArcHeader>(rec::word(curve.data(), at));
      h.samples = a == 1 ? k.m1 : k.m2;
      rec::store(rec::word(curve.data(), at), h);
    }
    const I4 edge = hostmodel::edge(plane, curve, geomrec::edgeLimits(1, 2, k.t0, k.t1));
    // Room for ten points of three coordinates, the most that two arcs of five samples can give.
    std::vector<R8> pts(3 * 10, -1);
    I4 npts = -1, ier = -1;
    EXPECT_EQ(prfdis(edge, npts, pts.data(), ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(npts, I4(k.sums.size()));
    for (std::size_t j = 0; j < k.sums.size(); ++j) EXPECT_NEAR(pts[3 * j] + pts[3 * j + 1], k.sums[j], 1e-12) << j;
  }
}

}  // namespace
