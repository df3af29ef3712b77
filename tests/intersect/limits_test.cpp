// conlim (the limiting curves of a surface) and torpln (the torus screening).

#include "section_fixture.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

using namespace sectest;

struct Circle {
  P3 centre;
  R8 radius;
};

struct Limits {
  I4 answer = 0, ier = 0, count = 0, side = 0;
  I4 list[4] = {};
};

class Limiting : public SectionFixture {
 protected:
  Limits limits(I4 surface, I4 definition, I4 side = 0, bool all = true) {
    Limits l;
    l.side = side;
    const std::int8_t a = all ? std::int8_t(-1) : std::int8_t(0);
    l.answer = conlim(surface, definition, l.side, a, l.count, l.list, l.ier);
    return l;
  }
  I4 definitionOf(const Surface& s) {
    I4 a = 0, len = 0, word = -1;
    adres1(s.element, 2, a, len);
    asurde(a, word);
    return word;
  }
  // The circle of a limiting element (a curve on a canonical curve).
  Circle circle(I4 element) {
    I4 length = 0, record = 0, subtype = 0, kind = 0, frame = 0;
    EXPECT_EQ(adrcan(element, length, record, subtype, kind, frame), 1);
    const auto c = rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(record));
    const auto f = rec::load<rec::PlaneRecord>(blk::zoneStart(frame));
    EXPECT_EQ(c.e, 0.0);
    return {{f.x0 + c.cx * f.ux + c.cy * f.vx, f.y0 + c.cx * f.uy + c.cy * f.vy, f.z0 + c.cx * f.uz + c.cy * f.vz},
            c.a};
  }
  static constexpr R8 kR = 3.0, kTube = 1.0;
  Surface torus(R8 angle1, R8 tube1) {
    return surface(geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, kR, kTube, 0, angle1, 0, tube1));
  }
  std::size_t curves() { return hosttest::liveCount(3) + hosttest::liveCount(2) + hosttest::liveCount(248); }
};

// Closed both ways (30): two circles, the outer equator and the meridian at the seam;
// closed in one direction (13, 23): three; open: four.
TEST_F(Limiting, TorusCirclesByDefinitionWord) {
  struct Case {
    R8 angle1, tube1;
    I4 word;
    std::vector<Circle> circles;
  };
  const R8 full = 2 * kPi, part = kPi;
  // Parallels (tube angle f): centre r sin f on the axis, radius R + r cos f; meridians
  // (axis angle t): centre R (cos t, sin t, 0), radius r.
  const Circle outer{{0, 0, 0}, kR + kTube}, inner{{0, 0, 0}, kR - kTube};
  const Circle seam{{kR, 0, 0}, kTube}, half{{-kR, 0, 0}, kTube};
  const Case cases[] = {
      {full, full, 30, {outer, seam}},
      {part, full, 13, {outer, half, outer}},
      {full, part, 23, {seam, inner, seam}},
      {part, part, 0, {outer, half, inner, seam}},
  };
  for (const Case& c : cases) {
    const Surface t = torus(c.angle1, c.tube1);
    ASSERT_EQ(definitionOf(t), c.word);
    const std::size_t edges = hosttest::liveCount(249);
    const Limits l = limits(t.element, c.word);
    ASSERT_EQ(l.answer, 0) << c.word;
    EXPECT_EQ(l.ier, 0);
    ASSERT_EQ(l.count, I4(c.circles.size())) << c.word;
    for (I4 k = 0; k < l.count; ++k) {
      const Circle got = circle(l.list[k]);
      EXPECT_NEAR(dist(got.centre, c.circles[std::size_t(k)].centre), 0.0, 1e-9) << c.word << " " << k;
      EXPECT_NEAR(got.radius, c.circles[std::size_t(k)].radius, 1e-9) << c.word << " " << k;
    }
    // A permanent surface gets the circles laid on its sides, coinciding sides twice.
    EXPECT_EQ(hosttest::liveCount(249) - edges, 4u) << c.word;
  }
}

// Both poles and no full azimuth (12): the two meridians, great circles.
TEST_F(Limiting, SphereWithTwoPolesGivesItsTwoMeridians) {
  const Surface s = surface(geomrec::sphere({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, 2.0, -kPi / 2, kPi / 2, 0, kPi));
  ASSERT_EQ(definitionOf(s), 12);
  const Limits l = limits(s.element, 12);
  ASSERT_EQ(l.answer, 0);
  ASSERT_EQ(l.count, 2);
  for (I4 k = 0; k < 2; ++k) {
    const Circle c = circle(l.list[k]);
    EXPECT_NEAR(dist(c.centre, {1, 2, 3}), 0.0, 1e-9);
    EXPECT_NEAR(c.radius, 2.0, 1e-12);
  }
  // Any other word: one meridian.
  EXPECT_EQ(limits(s.element, 99).count, 1);
}

// An open cylinder: the two end circles and the two generators; closed (23): three, the
// second generator only as an edge.  A cone's apex gives no circle.
TEST_F(Limiting, CylindersAndConesByTheirSides) {
  struct Case {
    const char* name;
    geomrec::Surface s;
    I4 count;
  };
  const Case cases[] = {
      {"open cylinder", geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi), 4},
      {"closed cylinder", geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0), 3},
      {"open cone", geomrec::cone({0, 0, 0}, {0, 0, 4}, 0.0, 2.0, 0, kPi), 3},
      {"closed cone", geomrec::cone({0, 0, 0}, {0, 0, 4}, 0.0, 2.0), 2},
  };
  for (const Case& c : cases) {
    const Surface s = surface(c.s);
    const Limits l = limits(s.element, definitionOf(s));
    EXPECT_EQ(l.answer, 0) << c.name;
    EXPECT_EQ(l.count, c.count) << c.name;
  }
  // One side: the circle at B (side 3) and the side word as handled.
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi));
  const Limits three = limits(cyl.element, 0, 3, false);
  ASSERT_EQ(three.count, 1);
  EXPECT_EQ(three.side, 3);
  EXPECT_NEAR(circle(three.list[0]).centre[2], 4.0, 1e-9);
}

// A surface without a description: each side's iso line as a curve (with its edge); a
// side collapsed into a point gives nothing.
TEST_F(Limiting, SurfacesWithoutDescriptionGiveTheirIsoLines) {
  const Surface cyl{hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi).grid)};
  const std::size_t edges = hosttest::liveCount(249);
  const Limits l = limits(cyl.element, 0);
  EXPECT_EQ(l.answer, 0);
  EXPECT_EQ(l.count, 4);
  EXPECT_EQ(hosttest::liveCount(249) - edges, 4u);
  // Where they lie, side by side (boxes of their geometry, TOL(1) wider): the half circle
  // z = 0, the generator at angle pi, the half circle z = 4, the generator at angle 0.
  struct Box {
    R8 lo[3], hi[3];
  };
  const Box sides[4] = {{{-1, 0, 0}, {1, 1, 0}}, {{-1, 0, 0}, {-1, 0, 4}}, {{-1, 0, 4}, {1, 1, 4}}, {{1, 0, 0}, {1, 0, 4}}};
  ASSERT_EQ(l.count, 4);
  for (I4 k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    I4 geometry = 0, a2 = 0, a3 = 0, len = 0;
    if (lecchn(elemtype::kLinkComponents, l.list[k], 0, geometry) != 0 || geometry == 0) geometry = l.list[k];
    ASSERT_EQ(adres1(geometry, 2, a2, len), 0);
    ASSERT_EQ(adres1(geometry, 3, a3, len), 0);
    rec::XyzBox box{};
    ASSERT_EQ(volcol(blk::zoneStart(a2), blk::zoneStart(a3), &box), 0);
    const R8 t = blk::TOL(1);
    const R8 got[6] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(got[2 * c], sides[k].lo[c] - t, 1e-3) << c;
      EXPECT_NEAR(got[2 * c + 1], sides[k].hi[c] + t, 1e-3) << c;
    }
  }
  const Surface cone{hostmodel::surface(geomrec::cone({0, 0, 0}, {0, 0, 4}, 0.0, 2.0, 0, kPi).grid)};
  EXPECT_EQ(limits(cone.element, 0).count, 3);
  // A description of a kind not served: nothing, and success.
  auto canal = geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0);
  rec::setI16(canal.zone51.data(), 0, rec::CanonicalSurfaceRecord::kCanal2);
  const Limits none = limits(hostmodel::surface(canal), 0);
  EXPECT_EQ(none.answer, 0);
  EXPECT_EQ(none.count, 0);
}

// One side requested outside 1 .. 4: refused before anything is read.
TEST_F(Limiting, ASideOutsideOneToFourIsRefused) {
  const Surface t = torus(2 * kPi, 2 * kPi);
  const std::size_t before = curves();
  for (const I4 side : {0, 5, -1}) {
    const Limits l = limits(t.element, 0, side, false);
    EXPECT_EQ(l.answer, 1);
    EXPECT_EQ(l.ier, 27);
    EXPECT_EQ(l.count, 0);
  }
  EXPECT_EQ(curves(), before);
}

// A circle whose creation fails without a code is neither appended nor laid on the
// surface: with all sides it is passed over, with one side the call fails.
TEST_F(Limiting, ACircleRefusedWithoutACodeIsNotUsed) {
  const Surface t = torus(kPi, kPi);
  const std::size_t edges = hosttest::liveCount(249);
  doubles().crecrbFailsAt = 1;
  const Limits l = limits(t.element, 0);
  EXPECT_EQ(l.answer, 0);
  EXPECT_EQ(l.count, 3);
  EXPECT_EQ(hosttest::liveCount(249) - edges, 3u);
  doubles() = Doubles{};
  doubles().crecrbFailsAt = 1;
  const Limits one = limits(t.element, 0, 2, false);
  EXPECT_EQ(one.answer, 1);
  EXPECT_NE(one.ier, 0);
  EXPECT_EQ(one.count, 0);
}

// The description sub-record of a side's direction goes with the new curve's geometry when
// its kind matches; a ring that cannot be followed fails with a code.
TEST_F(Limiting, DescriptionOfTheSidesGoesWithTheirCurves) {
  const Surface cyl{hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi).grid)};
  const Limits plain = limits(cyl.element, 0, 1, false);
  ASSERT_EQ(plain.count, 1);
  I4 geometry = 0, a = 0, len = 0;
  ASSERT_EQ(lecchn(elemtype::kLinkComponents, plain.list[0], 0, geometry), 0);
  ASSERT_EQ(adres1(geometry, 2, a, len), 0);
  const I2 kind = rec::i16at(blk::zoneStart(a), 0);
  // Zone 75: two sub-records (length, direction flag, kind, 0, one data word).
  std::uint64_t z75[5] = {};
  rec::setI16(z75, 0, 2);
  rec::store(z75, std::array<I2, 4>{2, 1, kind, 0}, 2);
  rec::store(z75, std::uint64_t{0x1234}, 3);
  rec::store(z75, std::array<I2, 4>{2, 0, 7, 0}, 4);
  I4 address = 0, ier = 0;
  ASSERT_EQ(ajodes(cyl.element, 75, 5, z75, 0, address, ier), 0);
  const Limits described = limits(cyl.element, 0, 1, false);
  ASSERT_EQ(described.count, 1);
  ASSERT_EQ(lecchn(elemtype::kLinkComponents, described.list[0], 0, geometry), 0);
  ASSERT_EQ(adres1(geometry, 75, a, len), 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(rec::load<std::uint64_t>(blk::zoneStart(a), 2), 0x1234u);
  doubles().lecchnFailsAt = doubles().lecchnCalls + 1;
  const Limits broken = limits(cyl.element, 0, 1, false);
  EXPECT_EQ(broken.answer, 1);
  EXPECT_EQ(broken.ier, 202);
}

// A sub-record of zone 75 that claims more words than the zone holds is refused before
// anything is read past the zone or made: the 5-word zone of two sub-records with the
// second, or the first, claiming 50 words; a zone whose count promises a third.
TEST_F(Limiting, ADescriptionSubRecordPastItsZoneIsRefused) {
  struct Case {
    const char* name;
    I2 count, firstLength, secondLength;
  };
  const Case cases[] = {
      {"second claims 50", 2, 2, 50}, {"first claims 50", 2, 50, 2}, {"a third promised", 3, 2, 2}};
  for (const Case& c : cases) {
    const Surface cyl{hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi).grid)};
    std::uint64_t z75[5] = {};
    rec::setI16(z75, 0, c.count);
    rec::store(z75, std::array<I2, 4>{c.firstLength, 1, 3, 0}, 2);
    rec::store(z75, std::uint64_t{0x1234}, 3);
    rec::store(z75, std::array<I2, 4>{c.secondLength, 0, 7, 0}, 4);
    I4 address = 0, ier = 0;
    ASSERT_EQ(ajodes(cyl.element, 75, 5, z75, 0, address, ier), 0);
    const std::size_t liveBefore = hosttest::liveCount(), tablesBefore = hosttest::liveTableCount();
    const Limits l = limits(cyl.element, 0);
    EXPECT_EQ(l.answer, 1) << c.name;
    EXPECT_EQ(l.ier, 161) << c.name;
    EXPECT_EQ(l.count, 0) << c.name;
    EXPECT_EQ(hosttest::liveCount(), liveBefore) << c.name;
    EXPECT_EQ(hosttest::liveTableCount(), tablesBefore) << c.name;
  }
}

TEST_F(Limiting, EachRefusedAllocationWithoutDescription) {
  const Surface cyl{hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0, 0, kPi).grid)};
  const I4 requests = testsupport::refuseEachAllocationInTurn([] {}, [&] { return limits(cyl.element, 0).ier; }, 36);
  EXPECT_GE(requests, 5);
}

// ---- torpln ----

class Screening : public Limiting {
 protected:
  struct Answer {
    I4 handled = -1, ier = -1;
  };
  Answer screen(const Surface& s, const rec::PlaneRecord& plane) {
    Answer a;
    torpln(s.element, &plane.x0, a.handled, a.ier);
    return a;
  }
  // Nothing made by the call is left: curves, their geometry, edges, the planes of the
  // circles.
  std::array<std::size_t, 5> made() {
    return {hosttest::liveCount(2), hosttest::liveCount(3), hosttest::liveCount(248), hosttest::liveCount(249),
            hosttest::liveCount(4)};
  }
};

TEST_F(Screening, OnlyATorusIsScreened) {
  const Surface cone = surface(geomrec::cone({0, 0, 0}, {0, 0, 4}, 1.0, 2.0));
  const auto before = made();
  const Answer a = screen(cone, {0, 1, 0, 0, 0, 1, 1, 0, 0});
  EXPECT_EQ(a.handled, 0);
  EXPECT_EQ(a.ier, 1);
  EXPECT_EQ(made(), before);
}

// The outer equator (the limiting circle of tube angle 0) in a plane tilted by 1e-4: its
// samples within TOL(4) of the plane and on both sides of it.  In the plane exactly, or
// cutting no limiting circle, the surface is left to the plane section.
TEST_F(Screening, ALimitingCircleInThePlaneWithSamplesOnBothSides) {
  const Surface t = torus(2 * kPi, 2 * kPi);
  const R8 e = 1e-4, n = std::sqrt(1 + e * e);
  struct Case {
    const char* name;
    rec::PlaneRecord plane;
    I4 handled;
  };
  const Case cases[] = {
      {"tilted", {0, 1 / n, 0, 0, 0, 1, 0, e / n, 0}, 1},
      {"equator", {0, 1, 0, 0, 0, 1, 0, 0, 0}, 0},
      {"across the tube", {0, 1, 0, 0, 0, 1, 0.5, 0, 0}, 0},
  };
  const auto before = made();
  for (const Case& c : cases) {
    const Answer a = screen(t, c.plane);
    EXPECT_EQ(a.handled, c.handled) << c.name;
    EXPECT_EQ(made(), before) << c.name;
  }
}

// Each refused allocation: the screening goes on or gives up, and nothing is left.
TEST_F(Screening, EachRefusedAllocationLeavesNothing) {
  const Surface t = torus(2 * kPi, 2 * kPi);
  const R8 e = 1e-4, n = std::sqrt(1 + e * e);
  const rec::PlaneRecord plane{0, 1 / n, 0, 0, 0, 1, 0, e / n, 0};
  const auto before = made();
  for (I4 k = 1; k < 200; ++k) {
    hosttest::refuseAllocation(k);
    screen(t, plane);
    const bool refused = hosttest::refusalGiven();
    hosttest::refuseAllocation(0);
    EXPECT_EQ(made(), before) << k;
    EXPECT_EQ(hosttest::liveTableCount(), 0u) << k;
    if (!refused) break;
  }
}

}  // namespace
