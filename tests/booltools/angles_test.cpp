// The angle between the faces at an edge (istch1, istch1k) and the curvature comparison of
// a fold (istch4): two unit squares hinged on the x axis at known dihedral angles, the
// box, the cylinder's seam, virtual twins, and the failures.

#include <cmath>
#include <numbers>
#include <vector>

#include "booltools/fixture.h"
#include "intersect/intersect.h"
#include "workbase/workbase.h"

namespace {

using namespace bttest;

constexpr R8 kPi = std::numbers::pi;

class Angles : public WorkBase {};

// The count of EXT records (points on pieces).
I4 isgCount() {
  I4 blo = 0, zbl = 0, ext = 0, vuv = 0, xyz = 0, ier = 0;
  isgkinf(blo, zbl, ext, vuv, xyz, ier);
  return ext;
}

// A skin of two unit squares sharing the edge from (0, 0, 0) to (1, 0, 0): A in the plane
// z = 0 on the side y > 0, B turned about the x axis by b from A (b = pi: flat, b near 0:
// folded back onto A).  A's outward normal is +z; B runs the shared edge the other way.
I4 hinge(R8 b) {
  const auto wire = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const I4 pa = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 pb = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, std::cos(b), std::sin(b)});
  using hostmodel::segment;
  const I4 a = hostmodel::face({{segment(pa, {0, 0}, {1, 0}, wire.geometry), segment(pa, {1, 0}, {1, 1}),
                                 segment(pa, {1, 1}, {0, 1}), segment(pa, {0, 1}, {0, 0})}});
  // B's loop runs clockwise in its plane's parameters: the face takes sense -1 in the skin
  const I4 f = hostmodel::face({{segment(pb, {0, 0}, {1, 0}, wire.geometry), segment(pb, {0, 1}, {0, 0}),
                                 segment(pb, {1, 1}, {0, 1}), segment(pb, {1, 0}, {1, 1})}});
  return hostmodel::skin({a, f}, {1, -1});
}

// The ARE record of the hinge's edge on face A.
I4 hingeEdge() {
  for (I4 a = 1; a <= wb::areTable().NBX; ++a)
    if (wb::are(a).I4ANF == 1 && wb::are(wb::are(a).I4AJUM).I4ANF == 2) return a;
  return 0;
}

TEST_F(Angles, HingedSquares) {
  struct Case {
    const char* what;
    R8 b;
    I4 cls;
    R8 angle;
  };
  const Case cases[] = {
      {"flat", kPi, 0, 0.0},
      {"0.03 off flat: below the angular tolerance", kPi - 0.03, 0, 0.0},
      {"0.05 off flat", kPi - 0.05, -1, -0.05},
      {"a right angle one way", kPi / 2, -1, -kPi / 2},
      {"a right angle the other way", 3 * kPi / 2, 1, kPi / 2},
      // folded back on itself: both planes, no curvature, the sampled angle decides
      {"folded back", 0.02, -1, -(kPi - 0.02)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::reset();
    istini();
    I4 vol = 0, ier = -1;
    ASSERT_EQ(istchx(num(hinge(c.b)), 0, nullptr, vol, 2, ier), 0);
    const I4 e = hingeEdge();
    ASSERT_NE(e, 0);
    ASSERT_EQ(wb::are(e).I2ASNS * wb::are(wb::are(e).I4AJUM).I2ASNS, -1);
    I4 cls = 9;
    R8 angle = 9;
    EXPECT_EQ(istch1(e, cls, angle, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(cls, c.cls);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    if (c.b == 0.02) {
      I4 result = 9;
      EXPECT_EQ(istch4(e, 0.5, result, ier), 0);
      EXPECT_EQ(result, 0);  // planes do not bend
    }
    istdel();
  }
}

TEST_F(Angles, SupportsAndVirtualTwins) {
  I4 vol = 0, ier = -1;
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  ASSERT_EQ(istchx(num(c.volume), 0, nullptr, vol, 2, ier), 0);
  // the seam: its uses on the two half faces, one support
  const I4 seam = wb::loo(wb::fac(1).I4FLPR).I4LAPR;
  ASSERT_EQ(wb::are(wb::are(seam).I4AJUM).I4ANF, 2);
  I4 cls = 9;
  R8 angle = 9;
  const I4 points = isgCount();
  EXPECT_EQ(istch1(seam, cls, angle, ier), 0);
  EXPECT_EQ(cls, 0);
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(isgCount(), points);  // settled without a sample
  // both sides bend the same way across the seam (the cylinder about its outward normal)
  I4 result = 9;
  EXPECT_EQ(istch4(seam, 0.5, result, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(result, 1);
  // a face alone: its edges' twins are virtual
  const auto box = hostmodel::box({5, 0, 0}, {6, 1, 1});
  I4 face = 0;
  ASSERT_EQ(istchx(num(box.faces[0]), 0, nullptr, face, 2, ier), 0);
  const I4 edge = wb::loo(wb::fac(wb::facTable().NBX).I4FLPR).I4LAPR;
  EXPECT_EQ(istch1(edge, cls, angle, ier), 0);
  EXPECT_EQ(cls, 1);
  EXPECT_EQ(angle, kPi);
  EXPECT_EQ(istch1k(edge, wb::are(edge).I4AEX1, 0, cls, angle, ier), 0);
  EXPECT_EQ(cls, 1);
  EXPECT_EQ(istch4(wb::areTable().NBX + 1, 0.5, result, ier), 1);
  EXPECT_EQ(ier, 161);
}

// istch1k samples at one vertex of the edge: at a vertex inside the edge the twin is
// matched at that vertex; a fold's angle is its own, not one an earlier edge left.
TEST_F(Angles, AtOneVertex) {
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istchx(num(hinge(0.02)), 0, nullptr, vol, 2, ier), 0);
  const auto box = hostmodel::box({5, 0, 0}, {6, 1, 1});
  I4 other = 0;
  ASSERT_EQ(istchx(num(box.volume), 0, nullptr, other, 2, ier), 0);
  const I4 e = hingeEdge();
  I4 cls = 9;
  R8 angle = 9;
  ASSERT_EQ(istch1(wb::areTable().NBX - 1, cls, angle, ier), 0);  // a box edge: pi / 2
  ASSERT_NEAR(std::fabs(angle), kPi / 2, 1e-9);
  for (const I4 p : {wb::are(e).I4AEX1, wb::are(e).I4AEX2}) {
    EXPECT_EQ(istch1k(e, p, 0, cls, angle, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(cls, -1);
    EXPECT_NEAR(angle, -(kPi - 0.02), 1e-9);
  }
  // a vertex inside the edge, at (0.3, 0, 0)
  I4 ext = 0, created = 0;
  ASSERT_EQ(isgwre(wb::are(e).I4AZM, 1, 0.3, ext, ier), 0);
  ASSERT_EQ(istnps(created, 0, ier), 0);
  wb::pnt(created).I4PARE = e;
  wb::pnt(created).I4PEXT = ext;
  EXPECT_EQ(istch1k(e, created, 1, cls, angle, ier), 0);
  EXPECT_EQ(cls, -1);
  // the twin's matched point, the EXT record after the vertex's (the fold's curvature test
  // appends one more, at the middle), is at that vertex
  I4 matched = ext + 1;
  ASSERT_EQ(wb::ext(matched).I4ENZ, wb::are(wb::are(e).I4AJUM).I4AZM);
  R8 at[3];
  ASSERT_EQ(isgeva(wb::are(wb::are(e).I4AJUM).I4AZM, 1, &matched, 1, at, ier), 0);
  EXPECT_NEAR(at[0], 0.3, 1e-9);
  EXPECT_NEAR(at[1], 0.0, 1e-9);
  EXPECT_NEAR(at[2], 0.0, 1e-9);
  // records out of range
  hostlog::clear();
  EXPECT_EQ(istch1k(e, wb::pntTable().NBX + 1, 0, cls, angle, ier), 1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 9161);
  EXPECT_EQ(lastTrace()->text, "ISTCH1  ");
  wb::pnt(created).I4PEXT = 0;
  EXPECT_EQ(istch1k(e, created, 0, cls, angle, ier), 1);
  EXPECT_EQ(lastTrace()->code, 10161);
}

}  // namespace
