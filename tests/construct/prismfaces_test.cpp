// The faces of a prism of one profile element between two bounding planes: the planar
// lateral face of a straight piece (prfprp) and the caps (prxpr2), square and tilted top
// planes; failures leave nothing made; refused tables.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

struct Ends {
  R8 p[6] = {};
};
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
    const R8 init[18] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, top[0], top[1], top[2], top[3], 0, 0, 1, 0};
    std::copy(init, init + 18, w);
  }
  const R8* direction() const { return w + 3; }
  const R8* plane1() const { return w + 6; }
  const R8* plane2() const { return w + 10; }
  const R8* profile() const { return w + 14; }
};
constexpr std::array<R8, 4> kSquareTop = {0, 0, 1, -3};   // z = 3
constexpr std::array<R8, 4> kTiltedTop = {-0.5, 0, 1, -3};  // z = 3 + x / 2
constexpr R8 kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class PrismFaces : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(PrismFaces, AStraightPieceMakesOnePlanarLateralFace) {
  struct Case {
    const char* what;
    std::array<R8, 4> top;
    R8 area, topZ0, topZ1;
  } cases[] = {{"square planes", kSquareTop, 30, 3, 3}, {"top z = 3 + x / 2", kTiltedTop, 55, 3, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Frame f(c.top);
    const auto line = hostmodel::line({0, 0, 0}, {10, 0, 0});
    for (I4 piece : {line.element, line.geometry}) {
      I4 curves[4] = {}, count = 0, face = 0, ier = -1;
      prfprp(kIdentity, 0, piece, 1, f.direction(), f.plane1(), curves, count, face, ier);
      ASSERT_EQ(ier, 0);
      EXPECT_EQ(count, 4);
      const Ends bottom = ends(curves[0]), top = ends(curves[1]), start = ends(curves[2]), end = ends(curves[3]);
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
    const int j = (k + 1) % 4;
    out.push_back(hostmodel::num(hostmodel::line({x[k], y[k], z(x[k])}, {x[j], y[j], z(x[j])}).element));
  }
  return out;
}

TEST_F(PrismFaces, ACapLiesOnItsBoundingPlane) {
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

namespace {

constexpr R8 kTwoPi = 2 * 3.14159265358979323846;

class ElementPrism : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    conics = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  }
  I4 arc(R8 r, R8 t1, R8 t2) const {
    return hostmodel::conic(geomrec::canonicalRecord(0.0, 0.0, 0.0, r, 0.0, t1, t2), conics).element;
  }
  struct Built {
    I4 ier = -1, count = 0, faceCount = 0;
    I4 curves[12] = {}, faces[5] = {};
  };
  static Built build(I4 element, I4 single, I4 mode, const Frame& f, I4 existing = 0, I4 sense = 1) {
    Built b;
    prxpr1(existing, single, kIdentity, mode, element, sense, f.w, b.curves, b.count, b.faces, b.faceCount, b.ier);
    return b;
  }
  static I4 supportType(I4 face) {
    I4 s = 0, t = 0;
    recfon(face, s, t);
    I4 type = 0, subtype = 0;
    lectyp(s, type, subtype);
    return type == 232 ? subtype : type;
  }
  I4 conics = 0;
};

TEST_F(ElementPrism, ACircleAloneGivesTwoHalfFacesACurvedPieceOne) {
  const Frame f({0, 0, 1, -5});
  struct Case {
    const char* what;
    R8 t1, t2;
    I4 single, mode, faces, count, edges;
  } cases[] = {
      {"circle, mode 1 (square)", 0, kTwoPi, 2, 1, 2, 6, 8},
      {"circle, mode 5", 0, kTwoPi, 2, 5, 2, 6, 8},
      {"quarter arc among lines", 0, kTwoPi / 4, 1, 1, 1, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const I4 element = arc(2, c.t1, c.t2);
    const Built b = build(element, c.single, c.mode, f);
    ASSERT_EQ(b.ier, 0);
    EXPECT_EQ(b.faceCount, c.faces);
    EXPECT_EQ(b.count, c.count);
    I4 edges = 0;
    for (I4 k = 0; k < b.faceCount; ++k) {
      EXPECT_EQ(supportType(b.faces[k]), 5);
      edges += I4(facemeasure::edgesOf(b.faces[k]).size());
    }
    EXPECT_EQ(edges, c.edges);
    // a closed element lists no end laterals (the square circle: its start and middle lines)
    if (c.single == 2) {
      if (c.mode == 5) {
        EXPECT_EQ(b.curves[c.count - 2], 0);
        EXPECT_EQ(b.curves[c.count - 1], 0);
      }
    } else {
      const Ends start = ends(b.curves[2]), end = ends(b.curves[3]);
      EXPECT_NEAR(start.p[0], 2, 1e-9);
      EXPECT_NEAR(end.p[1], 2, 1e-9);
    }
    // the profile element itself stays
    I4 number = 0, e = 0;
    EXPECT_EQ(giurec(element, number, e), 0);
  }
}

TEST_F(ElementPrism, ACurveOfTwoStraightArcsGivesTwoPlanarFacesSharingOneLateral) {
  // an L of two straight arcs, (0,0,0) to (10,0,0) to (10,5,0), between z = 0 and z = 3
  std::vector<std::uint64_t> w(1 + 2 * rec::SpaceArc::words(2), 0);
  rec::store(w.data(), rec::CurveHead{2, rec::CurveHead::kFormat, 0, 0});
  const R8 p[3][2] = {{0, 0}, {10, 0}, {10, 5}};
  for (int k = 0; k < 2; ++k) {
    std::byte* a = rec::word(w.data(), 2 + I8(k) * rec::SpaceArc::words(2));
    rec::store(a, rec::ArcHeader{I2(rec::SpaceArc::words(2)), 2, 2, 0});
    for (int c = 0; c < 2; ++c) {
      rec::setF64w(a, rec::SpaceArc::coefWord(2, c, 1), p[k][c]);
      rec::setF64w(a, rec::SpaceArc::coefWord(2, c, 2), p[k + 1][c] - p[k][c]);
    }
    rec::store(a, rec::XyzBox{R4(std::min(p[k][0], p[k + 1][0])), R4(std::max(p[k][0], p[k + 1][0])),
                              R4(std::min(p[k][1], p[k + 1][1])), R4(std::max(p[k][1], p[k + 1][1])), 0, 0},
               rec::SpaceArc::boxWord(2));
  }
  const Frame f(kSquareTop);
  for (I4 sense : {1, -1}) {
    SCOPED_TRACE(sense);
    const auto curve = hostmodel::curve(w, geomrec::edgeLimits(1, 2, 0.0, 1.0));
    const std::size_t lines = hosttest::liveCount(246);
    const Built b = build(curve.element, 1, 1, f, 0, sense);
    ASSERT_EQ(b.ier, 0);
    EXPECT_EQ(b.faceCount, 2);
    EXPECT_EQ(b.count, 6);
    R8 area = 0;
    for (I4 k = 0; k < 2; ++k) area += facemeasure::planarArea(b.faces[k]);
    EXPECT_NEAR(area, 45, 1e-9);
    // the end laterals at the L's ends: those of the first and the last piece, put back in
    // the element's own order for sense -1 (whose pieces come last to first)
    const Ends first = ends(b.curves[4]), last = ends(b.curves[5]);
    EXPECT_NEAR(first.p[0], 0, 1e-9);
    EXPECT_NEAR(first.p[1], 0, 1e-9);
    EXPECT_NEAR(last.p[0], 10, 1e-9);
    EXPECT_NEAR(last.p[1], 5, 1e-9);
    // two bottoms, two tops and three laterals: the one at the corner was made one
    EXPECT_EQ(hosttest::liveCount(246), lines + 7);
  }
}

TEST_F(ElementPrism, ASquareCircleMakesOneCylinderWithItsDescription) {
  struct Case {
    const char* what;
    std::array<R8, 4> top;
    R8 t2;
    I4 single;
    R8 theta0, theta1, zTop;
  } cases[] = {
      {"alone, up", {0, 0, 1, -5}, kTwoPi, 2, 0, kTwoPi, 5},
      {"an arc, up", {0, 0, 1, -5}, 0.75 * kTwoPi, 1, 0, 0.75 * kTwoPi, 5},
      {"an arc, the second plane below: flipped", {0, 0, 1, 5}, 0.75 * kTwoPi, 1, kTwoPi / 4, kTwoPi, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Frame f(c.top);
    const Built b = build(arc(2, 0, c.t2), c.single, 1, f);
    ASSERT_EQ(b.ier, 0);
    EXPECT_EQ(b.faceCount, c.single);
    EXPECT_EQ(b.count, c.single == 2 ? 6 : 4);
    I4 s = 0, t = 0;
    recfon(b.faces[0], s, t);
    for (I4 k = 1; k < b.faceCount; ++k) {
      I4 s2 = 0;
      recfon(b.faces[k], s2, t);
      EXPECT_EQ(s2, s);  // one surface
    }
    const auto* z = facemeasure::zone(s, 51);
    ASSERT_NE(z, nullptr);
    const auto d = rec::load<rec::CylinderDescription>(z);
    EXPECT_EQ(d.head.kind, 7);
    EXPECT_NEAR(d.radiusA, 2, 1e-12);
    EXPECT_NEAR(d.b[2], c.zTop, 1e-9);
    EXPECT_NEAR(d.theta0, c.theta0, 1e-9);
    EXPECT_NEAR(d.theta1, c.theta1, 1e-9);
    I4 edges = 0;
    for (I4 k = 0; k < b.faceCount; ++k) edges += I4(facemeasure::edgesOf(b.faces[k]).size());
    EXPECT_EQ(edges, 4 * c.single);
    if (c.single == 1) {
      // the laterals at the arc's start (2, 0) and end (0, -2), exchanged after a flip
      const bool flipped = c.zTop < 0;
      const Ends first = ends(b.curves[flipped ? 3 : 2]), second = ends(b.curves[flipped ? 2 : 3]);
      EXPECT_NEAR(first.p[0], 2, 1e-9);
      EXPECT_NEAR(second.p[1], -2, 1e-9);
    }
  }
}

TEST_F(ElementPrism, AFailureLeavesNothingItMade) {
  const Frame f({0, 0, 1, -5});
  const I4 element = arc(2, 0, kTwoPi);
  const std::size_t before = hosttest::liveCount();
  const Built b = build(element, 2, 5, f, -1);
  EXPECT_EQ(b.ier, 12);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.faceCount, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(build(plane, 1, 1, f).ier, 27);
  EXPECT_TRUE(traced(2027, "PRXPR1; "));
}

TEST_F(ElementPrism, EachRefusedTableOfBothCases) {
  const Frame f({0, 0, 1, -5});
  for (I4 mode : {1, 5}) {
    SCOPED_TRACE(mode);
    I4 element = 0;
    std::size_t before = 0;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          conics = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
          element = arc(2, 0, kTwoPi);
          before = hosttest::liveCount();
        },
        [&] {
          const Built b = build(element, 2, mode, f);
          if (b.ier != 0) {
            EXPECT_EQ(hosttest::liveCount(), before);
          }
          return b.ier;
        },
        36);
  }
}

}  // namespace
