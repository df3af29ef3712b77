// Phase 4: skins no seam touches kept by the counting rule (801), by a cutting plane (805,
// 806) or by their position (701); the associations of two plane faces meeting at an edge;
// tangent faces told apart by the offset step; the offset step itself.

#include <cmath>
#include <cstring>

#include "p3_fixture.h"

namespace {

using namespace p3test;

class Phase4 : public Phases {};

TEST_F(Phase4, Code801KeepsTwoSkinsNoSeamTouches) {
  const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
  const Domain facesA = facesOf(a), facesB = facesOf(b);
  const Pass p = run({a}, {b}, 801);
  ASSERT_EQ(p.ier, 0);
  ASSERT_EQ(p.volumes.size(), 2u);
  EXPECT_EQ(p.counts.group0, 2);
  EXPECT_EQ(domainsOf(p.volumes[0]), std::vector<Domain>{facesA});
  EXPECT_EQ(domainsOf(p.volumes[1]), std::vector<Domain>{facesB});
  EXPECT_EQ(tables().skin(1).keep, 1);
  EXPECT_EQ(tables().skin(2).keep, 1);
  expectSoundAfterRelease();
}

// Operand 1 a skin of three squares at z = 5, z = -5 and z = 0.00005; operand 2 a square of the
// plane z = 0 (normal +z), loaded from that plane.  805 keeps the square on the normal's side
// and drops the other; 806 the other way round; the square within TOL(2) stays undecided.
TEST_F(Phase4, PlaneRuleOf805And806) {
  for (const I4 code : {805, 806}) {
    SCOPED_TRACE(code);
    if (wb::WorkBaseNesting == 0) istini();
    const I4 up = hostmodel::squareFace({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    const I4 down = hostmodel::squareFace({0, 0, -5}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    const I4 close = hostmodel::squareFace({0, 0, 0.00005}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    const I4 a = load(hostmodel::skin({up, down, close}, {1, 1, 1}));
    const I4 b = load(hostmodel::squareFace({-10, -10, 0}, {1, 0, 0}, {0, 1, 0}, 20, 20));
    wb::vol(b).IVJEL = wb::fon(p3::faceFon(4)).ISJEL;  // the tool is the plane itself
    const Pass p = run({a}, {b}, code);
    ASSERT_EQ(p.ier, 0);
    p3::Tables t = tables();
    const I4 r = code == 805 ? 1 : -1;
    EXPECT_EQ(t.skin(t.face(1).skin).keep, r);
    EXPECT_EQ(t.skin(t.face(2).skin).keep, -r);
    EXPECT_EQ(t.skin(t.face(3).skin).keep, 0);
    EXPECT_EQ(t.skin(t.face(4).skin).keep, 0);  // the tool's own face lies in the plane
    ASSERT_EQ(p.volumes.size(), 1u);
    const Domain kept{{num(code == 805 ? up : down), 1}};
    EXPECT_EQ(domainsOf(p.volumes[0]), std::vector<Domain>{kept});
    expectSoundAfterRelease();
  }
}

// 701: a box inside a box, no seam: the inner one is kept by its position ("ISS400_KEEP;");
// the same with a face as operand 1, whose face must be made anew.
TEST_F(Phase4, Code701KeepsBySkinPosition) {
  struct Case {
    const char* name;
    bool face;
  };
  for (const Case c : {Case{"box", false}, Case{"face", true}}) {
    SCOPED_TRACE(c.name);
    if (wb::WorkBaseNesting == 0) istini();
    const I4 inner = c.face ? hostmodel::squareFace({2, 2, 5}, {1, 0, 0}, {0, 1, 0}, 4, 4)
                            : hostmodel::box({2, 2, 2}, {8, 8, 8}).volume;
    const I4 a = load(inner);
    const I4 b = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    hostlog::clear();
    const Pass p = run({a}, {b}, 701);
    ASSERT_EQ(p.ier, 0);
    EXPECT_EQ(bttest::traceCodes("ISS400_KEEP;"), std::vector<I4>{-451});
    EXPECT_EQ(bttest::traceCodes("ISS451_NEW_FACE_NECESSAIRE;"),
              c.face ? std::vector<I4>{-num(inner)} : std::vector<I4>{});
    EXPECT_EQ(wb::fac(1).IFJEL == 0, c.face);
    ASSERT_EQ(p.volumes.size(), 1u);
    EXPECT_EQ(domainsOf(p.volumes[0])[0].size(), c.face ? 1u : 6u);
    EXPECT_EQ(tables().skin(2).keep, -1);  // operand 2's skin
    expectSoundAfterRelease();
  }
}

// Two square faces, one of each operand, meeting at their edge along the x axis: F1 in the
// plane z = 0 (normal +z), F2 in the plane y = 0 above it (normal -y) or below it (normal
// +y); both edges run along +x.  W = N2 x N1 is -x above and +x below: D1 = D2 = -1 above,
// +1 below, so that K1 gets -1 and K2 +1 above, the other way round below.
TEST_F(Phase4, AssociationsOfTwoPlaneFacesAtAnEdge) {
  struct Case {
    const char* name;
    hostmodel::V3 v;
    I4 code;
    I4 k1, k2, keep1, keep2;
  };
  const Case cases[] = {
      {"above, 801", {0, 0, 1}, 801, -1, 1, -1, 1},  {"below, 801", {0, 0, -1}, 801, 1, -1, 1, -1},
      {"above, 802", {0, 0, 1}, 802, -1, 1, 1, 1},   {"above, 803", {0, 0, 1}, 803, -1, 1, -1, -1},
      {"below, 805", {0, 0, -1}, 805, 1, -1, 1, -1}, {"below, 806", {0, 0, -1}, 806, 1, -1, -1, -1},
      {"above, 400", {0, 0, 1}, 400, -1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (wb::WorkBaseNesting == 0) istini();
    const I4 a = load(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10));
    const I4 b = load(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, c.v, 10, 10));
    const I4 e1 = faceEdges(1)[0], e2 = faceEdges(2)[0];
    // both run from the origin along +x in their loops
    for (const I4 e : {e1, e2}) {
      const rec::Point3 p = bttest::positionOf(wb::are(e).I4AEX1), q = bttest::positionOf(wb::are(e).I4AEX2);
      EXPECT_LT(bttest::distance(p, {0, 0, 0}) + bttest::distance(q, {10, 0, 0}), 1e-9);
      EXPECT_EQ(wb::are(e).I2ASNS, 1);
    }
    EXPECT_TRUE(p3::sizeTable(block(p3::kEdgeSkins), 2 * wb::areTable().NBX));
    EXPECT_TRUE(p3::sizeTable(block(p3::kFaceSkins), 2 * wb::facTable().NBX));
    EXPECT_TRUE(p3::sizeTable(block(p3::kSkins), 28 * wb::facTable().NBX));
    I4 n = 0, ier = 0, side1 = 1, side2 = 2;
    ASSERT_EQ(iss310(block, side1, a, n, ier), 0);
    ASSERT_EQ(iss310(block, side2, b, n, ier), 0);
    ASSERT_EQ(n, 2);
    I4 assoc[2] = {0, 0};
    hostlog::clear();
    EXPECT_EQ(iss410(block, e1, e2, 1, 2, c.code, assoc, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(assoc[0], c.k1);
    EXPECT_EQ(assoc[1], c.k2);
    EXPECT_EQ(tables().skin(1).keep, c.keep1);
    EXPECT_EQ(tables().skin(2).keep, c.keep2);
    // the twins are the faces' open boundary: no skin across them
    EXPECT_EQ(bttest::traceCodes("ISS410_1ASSO_NUL;"), std::vector<I4>{-e1});
    EXPECT_EQ(bttest::traceCodes("ISS410_2ASSO_NUL;"), std::vector<I4>{-e2});
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

// A plane face tangent to a cylinder's lateral side along its seam line (x = 1 for the axis
// z, radius 1): the normals are opposite, so the offset step moves the cylinder's point off
// the line (along T2 x N2, T2 = -z as the first half face's loop runs its seam at 0, N2 =
// +x: along -y, twice), where its normal turns towards -y; then W = N2 x N1 = -z, D1 =
// T1 . W < 0 (T1 = +z) and D2 = T2 . W > 0: both skins get -1.  (The seam edge's own twin,
// which lies in the same skin, on the other half face, is dropped, so that only the skins
// at the edge are decided.)
TEST_F(Phase4, TangentFacesDecidedAfterTheOffset) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 1);
  const I4 b = load(cyl.volume);
  const I4 e2 = faceEdges(1)[0];  // the seam at angle 0
  // in the loop's direction: from the top down
  const bool forward = wb::are(e2).I2ASNS > 0;
  const rec::Point3 top = bttest::positionOf(forward ? wb::are(e2).I4AEX1 : wb::are(e2).I4AEX2);
  const rec::Point3 bottom = bttest::positionOf(forward ? wb::are(e2).I4AEX2 : wb::are(e2).I4AEX1);
  ASSERT_LT(std::fabs(top[2] - 10) + std::fabs(bottom[2]), 1e-9);
  const R8 rx = bottom[0], ry = bottom[1];  // the radial direction at the seam
  ASSERT_NEAR(rx * rx + ry * ry, 1.0, 1e-9);
  const I4 face = hostmodel::squareFace({rx, ry, 0}, {0, 0, 1}, {-ry, rx, 0}, 10, 1);
  const I4 a = load(face);
  const I4 e1 = faceEdges(5)[0];  // after the cylinder's four faces
  wb::are(e2).I4AJUM = 0;
  EXPECT_TRUE(p3::sizeTable(block(p3::kEdgeSkins), 2 * wb::areTable().NBX));
  EXPECT_TRUE(p3::sizeTable(block(p3::kFaceSkins), 2 * wb::facTable().NBX));
  EXPECT_TRUE(p3::sizeTable(block(p3::kSkins), 28 * wb::facTable().NBX));
  I4 n = 0, ier = 0, side1 = 1, side2 = 2;
  ASSERT_EQ(iss310(block, side1, a, n, ier), 0);
  ASSERT_EQ(iss310(block, side2, b, n, ier), 0);
  I4 assoc[2] = {0, 0};
  hostlog::clear();
  EXPECT_EQ(iss410(block, e1, e2, 1, 2, 801, assoc, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(assoc[0], -1);
  EXPECT_EQ(assoc[1], -1);
  EXPECT_EQ(bttest::traceCodes("ISS410_2ASSO_NUL;"), std::vector<I4>{-e2});
  // the same faces with a plane in place of the cylinder are never told apart
  const I4 flat = load(hostmodel::squareFace({rx, ry, 0}, {0, 0, 1}, {ry, -rx, 0}, 10, 1));
  (void)flat;
  const I4 e3 = faceEdges(6)[0];
  assoc[0] = assoc[1] = 0;
  EXPECT_EQ(iss410(block, e1, e3, 1, 2, 801, assoc, ier), 0);
  EXPECT_EQ(assoc[0], 0);
  EXPECT_EQ(assoc[1], 0);
}

TEST_F(Phase4, OffsetStep) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 1);
  load(cyl.volume);
  load(hostmodel::squareFace({5, 5, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  const I4 onCylinder = faceEdges(1)[0], onPlane = faceEdges(5)[0], onDisc = faceEdges(3)[0];
  const rec::Point3 foot = bttest::positionOf(wb::are(onCylinder).I4AEX2);
  struct Case {
    const char* name;
    I4 e1, e2, side, moved;  // moved: the side back, -1 nothing moved and the trace
  };
  const Case cases[] = {
      {"two planes", onPlane, onDisc, 1, 0},
      {"side 2 wanted, only side 1 on a limited surface", onCylinder, onPlane, 2, 1},
      {"side 1 wanted, only side 2 on a limited surface", onPlane, onCylinder, 1, 2},
      {"no such side", onCylinder, onPlane, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const R8 start[3] = {foot[0], foot[1], 5};
    R8 t1[3] = {0, 0, -1}, t2[3] = {0, 0, -1}, p1[3], p2[3], n1[3] = {foot[0], foot[1], 0}, n2[3] = {foot[0], foot[1], 0};
    std::memcpy(p1, start, sizeof p1);
    std::memcpy(p2, start, sizeof p2);
    I4 side = c.side, ier = -1;
    hostlog::clear();
    iss607(c.e1, c.e2, t1, t2, p1, p2, 0.5, n1, n2, side, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(side, c.moved < 0 ? c.side : c.moved);
    const R8* moved = c.moved == 1 ? p1 : c.moved == 2 ? p2 : nullptr;
    const R8* still = c.moved == 1 ? p2 : p1;
    EXPECT_EQ(std::memcmp(still, start, sizeof start), 0);
    if (moved != nullptr) {
      // back on the cylinder, off the seam line, its normal radial
      EXPECT_NEAR(std::hypot(moved[0], moved[1]), 1.0, 1e-6);
      EXPECT_GT(std::hypot(moved[0] - start[0], moved[1] - start[1]), 0.3);
      const R8* normal = c.moved == 1 ? n1 : n2;
      EXPECT_NEAR(normal[0] * moved[1] - normal[1] * moved[0], 0.0, 1e-6);
    } else {
      EXPECT_EQ(std::memcmp(p2, start, sizeof start), 0);
    }
    EXPECT_EQ(bttest::traceCodes("ISS607: ECHEC DU DECALAGE"), c.moved < 0 ? std::vector<I4>{-1} : std::vector<I4>{});
  }
}

}  // namespace
