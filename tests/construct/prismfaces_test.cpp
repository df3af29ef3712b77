// The faces of a prism of one profile element between two bounding planes: the planar
// lateral face of a straight piece (prfprp) and the caps (prxpr2), square and tilted top
// planes; failures leave nothing made; refused tables.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "construct/facemeasure.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

// Code and text must both agree, and the trailing blank in names such as "PRFPRP; " is part of the
// text.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

struct Ends {
  R8 p[6] = {};
};
// The first three values are the start point and the last three the end point. The error code is
// dropped, so a failed read shows up only through the coordinates the caller compares.
Ends ends(I4 element) {
  Ends e;
  I4 ier = 0;
  tmnext(element, e.p, ier);
  return e;
}

// The prism's frame: words 4-6 the direction, 7-10 plane 1, 11-14 plane 2, 15-18 the
// profile plane (a x + b y + c z + d = 0).
struct Frame {
  R8 w[18] = {};
  Frame(const std::array<R8, 4>& top) {
    // Word n of the frame is w[n - 1], hence direction() at w + 3 and plane1() at w + 6. Plane 1
    // and the profile plane are both z = 0; only the top varies.
    const R8 init[18] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, top[0], top[1], top[2], top[3], 0, 0, 1, 0};
    std::copy(init, init + 18, w);
  }
  const R8* direction() const { return w + 3; }
  const R8* plane1() const { return w + 6; }
  const R8* plane2() const { return w + 10; }
  const R8* profile() const { return w + 14; }
};
constexpr std::array<R8, 4> kSquareTop = {0, 0, 1, -3};   // z = 3
// At x = 10 this gives z = 8. The normal (-0.5, 0, 1) is not of unit length, so the calls are also
// tried with an equation that is not normalised.
constexpr std::array<R8, 4> kTiltedTop = {-0.5, 0, 1, -3};  // z = 3 + x / 2
// Nine matrix values come first, then three zeros for the translation.
constexpr R8 kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class PrismFaces : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(PrismFaces, AStraightPieceMakesOnePlanarLateralFace) {
  struct Case {
    const char* what;
    std::array<R8, 4> top;
    // The tilted face is a trapezoid of width 10 with sides 3 and 8, so its area is 10 x (3 + 8) /
    // 2 = 55.
    R8 area, topZ0, topZ1;
  } cases[] = {{"square planes", kSquareTop, 30, 3, 3}, {"top z = 3 + x / 2", kTiltedTop, 55, 3, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Frame f(c.top);
    const auto line = hostmodel::line({0, 0, 0}, {10, 0, 0});
    // The piece may be given as the line element or as the geometry beneath it, and both must
    // yield the same face.
    for (I4 piece : {line.element, line.geometry}) {
      I4 curves[4] = {}, count = 0, face = 0, ier = -1;
      // The top plane is not passed by itself, although the expected heights depend on it. The
      // call can reach it only through the pointers into the frame, so plane 2 has to stay
      // directly behind plane 1 in the one array.
      prfprp(kIdentity, 0, piece, 1, f.direction(), f.plane1(), curves, count, face, ier);
      ASSERT_EQ(ier, 0);
      EXPECT_EQ(count, 4);
      const Ends bottom = ends(curves[0]), top = ends(curves[1]), start = ends(curves[2]), end = ends(curves[3]);
      // The order of the four curves is fixed: the bottom line, the top line, then the uprights at
      // the start and at the end of the piece. Start and end points are compared in order, so a
      // curve running the other way fails; both uprights run from plane 1 to plane 2.
      const std::array<R8, 6> expect[4] = {{0, 0, 0, 10, 0, 0},
                                           {0, 0, c.topZ0, 10, 0, c.topZ1},
                                           {0, 0, 0, 0, 0, c.topZ0},
                                           {10, 0, 0, 10, 0, c.topZ1}};
      const Ends* got[4] = {&bottom, &top, &start, &end};
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(got[k]->p[j], expect[k][std::size_t(j)], 1e-12) << k << " " << j;
      EXPECT_NEAR(facemeasure::planarArea(face), c.area, 1e-9 * c.area);
      // the face's plane is y = 0
      I4 length = 0, record = 0, n = 0, support = 0, kind = 0;
      ASSERT_EQ(adrfac(face, length, record, n, support, kind), 1);
      const auto p = rec::load<rec::PlaneRecord>(blk::zoneStart(support));
      EXPECT_NEAR(p.y0, 0, 1e-12);
      // This is the y component of the cross product of the plane's two axes. A magnitude of 1
      // puts the normal along y, and the absolute value accepts either side.
      EXPECT_NEAR(std::abs(p.uz * p.vx - p.ux * p.vz), 1, 1e-12);
    }
  }
}

TEST_F(PrismFaces, APieceThatIsNoLineIsRefusedAndAFailureLeavesNothing) {
  const Frame f(kSquareTop);
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 curves[4] = {}, count = 0, face = 0, ier = 0;
  prfprp(kIdentity, 0, plane, 1, f.direction(), f.plane1(), curves, count, face, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_TRUE(traced(2027, "PRFPRP; "));
  // a line along the direction: its images are points, the bottom line is refused
  const auto vertical = hostmodel::line({0, 0, 0}, {0, 0, 1});
  const std::size_t before = hosttest::liveCount();
  prfprp(kIdentity, 0, vertical.element, 1, f.direction(), f.plane1(), curves, count, face, ier);
  // The exact code is left open; what counts is that the store is unchanged and that no curve
  // number is handed back.
  EXPECT_NE(ier, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  for (I4 c : curves) EXPECT_EQ(c, 0);
}

TEST_F(PrismFaces, EachRefusedTableOfAStraightPiece) {
  const Frame f(kTiltedTop);
  const auto line = hostmodel::line({0, 0, 0}, {10, 0, 0});
  std::size_t before = 0;
  testsupport::refuseEachAllocationInTurn([&] { before = hosttest::liveCount(); },
                                          [&] {
                                            I4 curves[4] = {}, count = 0, face = 0, ier = 0;
                                            prfprp(kIdentity, 0, line.element, 1, f.direction(), f.plane1(), curves,
                                                   count, face, ier);
                                            // A successful run leaves the face and its curves in
                                            // the store, so the count is compared after a failure
                                            // only.
                                            if (ier != 0) {
                                              EXPECT_EQ(hosttest::liveCount(), before);
                                            }
                                            return ier;
                                          },
                                          36);
}

// The bottom or top lines of the rectangle [0, 10] x [0, 5] on z = z(x).
std::vector<I4> rectangleOn(R8 (*z)(R8)) {
  const R8 x[4] = {0, 10, 10, 0}, y[4] = {0, 0, 5, 5};
  std::vector<I4> out;
  for (int k = 0; k < 4; ++k) {
    // The last corner joins back to the first. With z = 3 + x / 2 the corners are (0, 0, 3), (10,
    // 0, 8), (10, 5, 8) and (0, 5, 3).
    const int j = (k + 1) % 4;
    // The list holds element numbers, which is what prxpr2 is given, whereas prfprp above takes
    // the element itself.
    out.push_back(hostmodel::num(hostmodel::line({x[k], y[k], z(x[k])}, {x[j], y[j], z(x[j])}).element));
  }
  return out;
}

TEST_F(PrismFaces, ACapLiesOnItsBoundingPlane) {
  // The tilted cap covers the same 10 x 5 ground plan at slope 1/2, so its area grows by sqrt(1 +
  // 1/4): 50 x 1.1180 = 55.90, which is 25 sqrt(5).
  struct Case {
    const char* what;
    std::array<R8, 4> top;
    bool onTop;
    R8 (*z)(R8);
    R8 area;
  } cases[] = {
      {"bottom", kTiltedTop, false, [](R8) { return 0.0; }, 50},
      {"square top", kSquareTop, true, [](R8) { return 3.0; }, 50},
      {"tilted top", kTiltedTop, true, [](R8 x) { return 3 + x / 2; }, 25 * std::sqrt(5.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Frame f(c.top);
    const auto curves = rectangleOn(c.z);
    const I4 counts[1] = {4};
    I4 face = 0, ier = -1;
    prxpr2(curves.data(), 4, counts, 1, f.direction(), c.onTop ? f.plane2() : f.plane1(), f.profile(), kIdentity, 0,
           face, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_NEAR(facemeasure::planarArea(face), c.area, 1e-9 * c.area);
    EXPECT_EQ(facemeasure::loopTable(face), (std::vector<I4>{1, 4}));
  }
}

TEST_F(PrismFaces, ACapThatFailsLeavesNoPlane) {
  const Frame f(kSquareTop);
  // The test has made no element under this number, so the failure comes from the curve while the
  // frame itself is valid.
  const std::vector<I4> curves = {999999};
  const I4 counts[1] = {1};
  const std::size_t planes = hosttest::liveCount(4);
  I4 face = 0, ier = 0;
  prxpr2(curves.data(), 1, counts, 1, f.direction(), f.plane2(), f.profile(), kIdentity, 0, face, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_TRUE(traced(5027, "PRXPR2; "));
  EXPECT_EQ(hosttest::liveCount(4), planes);
  // a direction in the profile plane carries nothing
  Frame flat(kSquareTop);
  // The direction becomes (1, 0, 0), whose product with the profile normal (0, 0, 1) is zero:
  // moving along it never leaves z = 0. A copy is changed, so f keeps its upright direction.
  flat.w[3] = 1, flat.w[5] = 0;
  const auto rect = rectangleOn([](R8) { return 0.0; });
  const I4 four[1] = {4};
  prxpr2(rect.data(), 4, four, 1, flat.direction(), flat.plane2(), flat.profile(), kIdentity, 0, face, ier);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(hosttest::liveCount(4), planes);
}

TEST_F(PrismFaces, EachRefusedTableOfACap) {
  const Frame f(kTiltedTop);
  std::vector<I4> curves;
  std::size_t before = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        curves = rectangleOn([](R8 x) { return 3 + x / 2; });
        // Each number is turned back into its element and the general form of its curve is
        // requested now. Whatever that creates is then already in the count taken below and is not
        // charged to the cap.
        for (I4 number : curves) {
          I4 p = 0, e = 0, g = 0, o[6] = {};
          giucnz(number, p, e);
          lecchn(elemtype::kLinkComponents, p, 0, g);
          adrcr3(g, o[0], o[1], o[2], o[3], o[4], o[5]);
        }
        before = hosttest::liveCount();
      },
      [&] {
        const I4 counts[1] = {4};
        I4 face = 0, ier = 0;
        prxpr2(curves.data(), 4, counts, 1, f.direction(), f.plane2(), f.profile(), kIdentity, 0, face, ier);
        if (ier != 0) {
          EXPECT_EQ(hosttest::liveCount(), before);
        }
        return ier;
      },
      36);
}

}  // namespace
