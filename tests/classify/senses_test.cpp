// Edge senses of a face (sensfa, sensfc, sensft, sensfb) and the loop orientation of a face
// element (pptfax, pptfaz): faces drawn on the plane z = 0 whose loops are known exactly,
// closed edges, the first junction, the revision of the first two edges, closures out of
// tolerance, and failures.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "classify/classify.h"
#include "classify/senses.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/segments.h"
#include "support/refusal.h"

namespace {

using hostmodel::UV;
constexpr R8 kPi = std::numbers::pi;

class Senses : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  I4 seg(UV a, UV b) { return hostmodel::segment(plane, a, b); }
  // The circle of radius r about (cx, cy) on the plane, from angle t0 to t1; ccw false
  // runs it clockwise (angle measured the other way round).
  I4 arc(R8 cx, R8 cy, R8 r, R8 t0, R8 t1, bool ccw = true) {
    I4 address = 0, length = 0;
    EXPECT_EQ(adres1(plane, 2, address, length), 0);
    const auto frame = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
    const auto arcs = geomrec::planeCircleArcs(frame, {cx, cy, 0}, {1, 0, 0}, {0, ccw ? 1.0 : -1.0, 0}, r, t0, t1);
    return hostmodel::edge(plane, geomrec::uvCurve(arcs, blk::zoneStart(address), 4),
                           geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0));
  }
  I4 plane = 0;
};

std::vector<I4> sensesOf(I4 face, I4 n, I4& ier) {
  std::vector<I4> s(std::size_t(n), 0);
  ier = -1;
  sensfa(face, s.data(), ier);
  return s;
}

const hostlog::Entry* lastTrace() { return hostlog::last(hostlog::Kind::Trace); }

TEST_F(Senses, LoopsOfOneTwoAndMoreEdges) {
  struct Case {
    const char* what;
    std::vector<std::vector<I4>> loops;
    std::vector<I4> senses;
  };
  const Case cases[] = {
      {"a full circle", {{arc(0, 0, 1, 0, 2 * kPi)}}, {1}},
      {"two half circles, the second run backwards: the first is +1", {{arc(0, 0, 1, 0, kPi), arc(0, 0, 1, 2 * kPi, kPi)}},
       {1, -1}},
      {"two half circles, the first run backwards: still the first +1", {{arc(0, 0, 1, kPi, 0), arc(0, 0, 1, kPi, 2 * kPi)}},
       {1, -1}},
      {"a square, the first edge reversed", {{seg({1, 0}, {0, 0}), seg({1, 0}, {1, 1}), seg({1, 1}, {0, 1}), seg({0, 1}, {0, 0})}},
       {-1, 1, 1, 1}},
      {"a square with a hole", {{seg({0, 0}, {4, 0}), seg({4, 0}, {4, 4}), seg({0, 4}, {4, 4}), seg({0, 4}, {0, 0})},
                                {seg({1, 1}, {1, 2}), seg({1, 2}, {2, 2}), seg({2, 1}, {2, 2}), seg({2, 1}, {1, 1})}},
       {1, 1, -1, 1, 1, 1, -1, 1}},
      // two full circles whose four ends coincide, in space and in the parameters: the
      // later pair (the end of each) wins
      {"two closed edges at one point", {{arc(0, 0, 1, 0, 2 * kPi), arc(0, 0, 1, 0, 2 * kPi)}}, {1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const I4 face = hostmodel::face(c.loops);
    I4 ier = -1;
    EXPECT_EQ(sensesOf(face, I4(c.senses.size()), ier), c.senses);
    EXPECT_EQ(ier, 0);
  }
}

// A closed edge in a loop of several edges is turned by its ends in the parameters (the
// one-face cylinder of closed circles, a face the loader refuses but any face reader may
// meet: its lateral loop runs seam down, bottom circle, seam up, top circle backwards),
// then by its tangent when those meet too.
TEST_F(Senses, ClosedEdgesInALoopOfSeveral) {
  const auto c = hostmodel::oneFaceClosedCylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  I4 ier = -1;
  EXPECT_EQ(sensesOf(c.faces[0], 4, ier), (std::vector<I4>{-1, 1, 1, -1}));
  EXPECT_EQ(ier, 0);
  // A full circle about (2, 0) through (1, 0), run clockwise, between a segment arriving
  // at (1, 0) upwards and one leaving it: it goes on upwards, its own way.
  const I4 face = hostmodel::face(
      {{seg({1, -1}, {1, 0}), arc(2, 0, 1, kPi, 3 * kPi, false), seg({1, 0}, {0, -1}), seg({0, -1}, {1, -1})}});
  EXPECT_EQ(sensesOf(face, 4, ier), (std::vector<I4>{1, 1, 1, 1}));
  EXPECT_EQ(ier, 0);
  // the same circle run counter-clockwise: backwards
  const I4 other = hostmodel::face(
      {{seg({1, -1}, {1, 0}), arc(2, 0, 1, kPi, 3 * kPi), seg({1, 0}, {0, -1}), seg({0, -1}, {1, -1})}});
  EXPECT_EQ(sensesOf(other, 4, ier), (std::vector<I4>{1, -1, 1, 1}));
}

// A closed first edge is turned by the edge after it: the end of the second that it joins,
// met in the parameters, then the way the second run backwards arrives there.
TEST_F(Senses, AClosedFirstEdgeTurnedByTheNextOne) {
  struct Case {
    const char* what;
    std::vector<I4> loop;
    std::vector<I4> senses;
  };
  const Case cases[] = {
      {"a circle about (2, 0) through (1, 0), clockwise, then three segments",
       {arc(2, 0, 1, kPi, 3 * kPi, false), seg({1, 0}, {0, -1}), seg({0, -1}, {1, -1}), seg({1, -1}, {1, 0})},
       {-1, 1, 1, 1}},
      {"the same circle counter-clockwise",
       {arc(2, 0, 1, kPi, 3 * kPi), seg({1, 0}, {0, -1}), seg({0, -1}, {1, -1}), seg({1, -1}, {1, 0})},
       {1, 1, 1, 1}},
      {"the clockwise circle, the next segment leaving upwards",
       {arc(2, 0, 1, kPi, 3 * kPi, false), seg({1, 0}, {1, 1}), seg({1, 1}, {0, 0}), seg({0, 0}, {1, 0})},
       {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const I4 face = hostmodel::face({c.loop});
    I4 ier = -1;
    EXPECT_EQ(sensesOf(face, I4(c.senses.size()), ier), c.senses);
    EXPECT_EQ(ier, 0);
  }
}

// A straight segment on a plane in closed form against appas, to the bit: its point and its
// derivative on planes with an offset origin and skewed axes of unequal lengths, segments
// every way, parameters at the ends, inside and beyond them; a record of another order, or
// too short for its two coefficients, is no segment.
TEST(Segments, AsAppasGivesThem) {
  const rec::PlaneRecord planes[] = {
      {0, 1, 0, 0, 0, 1, 0, 0, 0},
      {1.5, 0.3, -0.7, -2.25, 0.9, 0.11, 1e3, -0.013, 0.77},
      {-0.1, 1e-3, 7.3, 0.2, -4.1, 0.3, 0.3, 0.1, -1e-5},
  };
  // u0, u1, v0, v1: u(t) = u0 + u1 t
  const std::array<R8, 4> segments[] = {
      {0, 1, 0, 0}, {0.1, 0.7, -0.3, 0.2}, {123.456, -0.001, 7e-3, 1e4}, {-0.25, 0, 0.5, -1.1}, {1, 1e-17, 1, -3},
  };
  const R8 ts[] = {0.0, 1.0, 0.37, 0.5, 1e-9, -0.25, 1.6};
  for (const auto& plane : planes)
    for (const auto& c : segments) {
      std::array<R8, 6> arc{};
      rec::store(arc.data(), rec::UvArc{{I2(rec::UvArc::words(2)), 2, 2, 0}, 1, 1, 0});
      rec::setF64w(arc.data(), rec::UvArc::uWord(1), c[0]);
      rec::setF64w(arc.data(), rec::UvArc::uWord(2), c[1]);
      rec::setF64w(arc.data(), rec::UvArc::vWord(2, 1), c[2]);
      rec::setF64w(arc.data(), rec::UvArc::vWord(2, 2), c[3]);
      const auto* a = reinterpret_cast<const std::byte*>(arc.data());
      const auto* p = reinterpret_cast<const std::byte*>(&plane);
      ASSERT_TRUE(seg::isSegment(a));
      for (const R8 t : ts) {
        SCOPED_TRACE(testing::Message() << "plane " << plane.x0 << " segment " << c[0] << " " << c[1] << " " << c[2]
                                        << " " << c[3] << " t " << t);
        R8 closed[3] = {}, general[3] = {}, closedD[3] = {}, generalD[3] = {};
        seg::point(a, p, t, closed);
        seg::derivative(a, p, closedD);
        ASSERT_EQ(appas(a, p, t, general, 0), 0);
        ASSERT_EQ(appas(a, p, t, generalD, 1), 0);
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(closed[k], general[k]) << "point, coordinate " << k;
          EXPECT_EQ(closedD[k], generalD[k]) << "derivative, coordinate " << k;
        }
      }
    }
  std::array<R8, 8> cubic{};
  rec::store(cubic.data(), rec::UvArc{{I2(rec::UvArc::words(3)), 3, 2, 0}, 1, 1, 0});
  std::array<R8, 5> cut{};  // a header of two coefficients in a record too short for them
  rec::store(cut.data(), rec::UvArc{{I2(rec::UvArc::words(2) - 1), 2, 2, 0}, 1, 1, 0});
  EXPECT_FALSE(seg::isSegment(reinterpret_cast<const std::byte*>(cubic.data())));
  EXPECT_FALSE(seg::isSegment(reinterpret_cast<const std::byte*>(cut.data())));
}

TEST_F(Senses, TheFirstTwoEdgesRevised) {
  // The third edge meets the first two's common end, not the second's free end: both are
  // turned and the loop goes on from there; the wider closure raises the tolerance.
  const I4 face = hostmodel::face({{seg({0, 0}, {1, 0}), seg({1, 0}, {1, 1}), seg({1, 0}, {2, 0})}});
  I4 ier = -1;
  EXPECT_EQ(sensesOf(face, 3, ier), (std::vector<I4>{-1, -1, 1}));
  EXPECT_EQ(ier, 0);
  // meeting nothing even then: stage 2
  const I4 far = hostmodel::face({{seg({0, 0}, {1, 0}), seg({1, 0}, {1, 1}), seg({5, 5}, {6, 6})}});
  hostlog::clear();
  sensesOf(far, 3, ier);
  EXPECT_EQ(ier, 15);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 1502);
  EXPECT_EQ(lastTrace()->text, "SENSFA (VISU: ACTIVER DEBUG ET RECOMP.);");
}

TEST_F(Senses, ToleranceOfEachEntry) {
  const R8 tol = blk::TOL(1);
  // A square whose closure leaves a gap of 10 TOL(1), and a hole whose junction leaves 5
  // TOL(1): sensfa widens its tolerance at the closure and so accepts the hole.
  const R8 g = 10 * tol, h = 5 * tol;
  const I4 face = hostmodel::face({{seg({0, 0}, {4, 0}), seg({4, 0}, {4, 4}), seg({4, 4}, {0, 4}), seg({0, 4}, {0, g})},
                                   {seg({1, 1}, {1, 2}), seg({1, 2}, {2, 2}), seg({2, 2 + h}, {2, 1}), seg({2, 1}, {1, 1})}});
  I4 ier = -1;
  EXPECT_EQ(sensesOf(face, 8, ier), (std::vector<I4>{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(ier, 0);
  std::vector<I4> s(8, 0);
  R8 gap = -1;
  hostlog::clear();
  sensfc(face, s.data(), gap, ier);
  EXPECT_EQ(ier, 15);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 1505);
  R8 tolsq = -1;
  sensft(face, s.data(), tol, tolsq, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(tolsq, g * g, 1e-12);
  // sensft never fails on a gap: a junction far off raises its tolerance to it
  const I4 wide = hostmodel::face({{seg({0, 0}, {1, 0}), seg({1, 0}, {1, 1}), seg({1, 1}, {0, 1}), seg({0, 1.5}, {0, 0})}});
  sensft(wide, s.data(), tol, tolsq, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(tolsq, 0.25, 1e-12);
  sensesOf(wide, 4, ier);
  EXPECT_EQ(ier, 15);
  EXPECT_EQ(lastTrace()->code, 1501);
  // sensfc on a closed square answers the largest gap, 0
  const I4 square = hostmodel::face({{seg({0, 0}, {1, 0}), seg({1, 0}, {1, 1}), seg({1, 1}, {0, 1}), seg({0, 1}, {0, 0})}});
  sensfc(square, s.data(), gap, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(gap, 0.0, 1e-12);
  // a single edge that does not close: sensfa fails (1503), sensft raises tolsq to its length
  const I4 single = hostmodel::face({{seg({0, 0}, {0.5, 0})}});
  sensesOf(single, 1, ier);
  EXPECT_EQ(ier, 15);
  EXPECT_EQ(lastTrace()->code, 1503);
  sensft(single, s.data(), tol, tolsq, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(tolsq, 0.25, 1e-12);
  EXPECT_EQ(s[0], 1);
}

TEST_F(Senses, FailuresAndAnEarlyEnd) {
  I4 ier = -1;
  std::vector<I4> s(4, 7);
  hostlog::clear();
  sensfa(plane, s.data(), ier);  // not a face
  EXPECT_EQ(ier, 202);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 20210);
  // a face whose loop table announces more edges than it has: the entries stop there
  cdb::NewElement e;
  e.type = 6;
  for (const I4 x : {seg({0, 0}, {1, 0}), seg({1, 0}, {1, 1})}) e.parts.push_back({x, 0});
  hostmodel::Words table(1, 0);
  rec::FaceLoopTable::setLoops(table.data(), 1);
  rec::FaceLoopTable::setEdges(table.data(), 1, 4);
  e.zones = {{2, table}};
  const I4 odd = hostmodel::raw(e);
  sensfa(odd, s.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(s, (std::vector<I4>{1, 1, 7, 7}));
}

TEST_F(Senses, UndeterminedSensesOfOneLoop) {
  const I4 face = hostmodel::face({{seg({0, 0}, {4, 0}), seg({4, 0}, {4, 4}), seg({4, 4}, {0, 4}), seg({0, 4}, {0, 0})},
                                   {seg({1, 1}, {1, 2}), seg({1, 2}, {2, 2}), seg({2, 1}, {2, 2}), seg({2, 1}, {1, 1})}});
  // nothing undetermined: unchanged
  std::vector<I4> s = {1, 1, 1, 1, 1, 1, -1, 1};
  I4 ier = -1;
  sensfb(face, 2, s.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(s, (std::vector<I4>{1, 1, 1, 1, 1, 1, -1, 1}));
  // the hole's third edge marked +2 although it must run end to start: -1, traced 999
  s = {1, 1, 1, 1, 1, 1, 2, 1};
  hostlog::clear();
  sensfb(face, 2, s.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(s, (std::vector<I4>{1, 1, 1, 1, 1, 1, -1, 1}));
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 999);
  EXPECT_EQ(lastTrace()->text, "SENSFB;");
  // two undetermined entries of the outer loop: the combination of least gaps
  s = {1, -2, 2, 1, 0, 0, 0, 0};
  sensfb(face, 1, s.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(std::vector<I4>(s.begin(), s.begin() + 4), (std::vector<I4>{1, 1, 1, 1}));
  // a loop out of range
  sensfb(face, 3, s.data(), ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(lastTrace()->code, 2701);
  sensfb(plane, 1, s.data(), ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(lastTrace()->code, 2702);
  // its work table refused
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        std::vector<I4> t = {1, 1, 1, 1, 1, 1, 2, 1};
        I4 e = 0;
        sensfb(face, 2, t.data(), e);
        return e;
      },
      36);
}

// The orientation flag of each loop of a face element: true counter-clockwise in its
// support's parameters.
TEST_F(Senses, LoopFlagsOfAFace) {
  const auto solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
  constexpr std::int8_t T = -1, F = 0;
  struct Case {
    const char* what;
    I4 face;
    std::vector<std::int8_t> flags;
  };
  for (const Case& c : std::vector<Case>{{"the bottom: the hole's halves clockwise", solid.faces[4], {T, F}},
                                         {"the top: the hole's halves counter-clockwise", solid.faces[5], {T, T}},
                                         {"the hole's first half, clockwise in (u, v)", solid.faces[6], {F}},
                                         {"the hole's second half, clockwise in (u, v)", solid.faces[7], {F}},
                                         {"a box face", solid.faces[0], {T}}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::int8_t> flags(c.flags.size(), 5);
    I4 ier = -1;
    pptfax(c.face, flags.data(), ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(flags, c.flags);
    // with the senses given, the same
    I4 n = 0;
    lectp0(c.face, n);
    std::vector<I4> s(std::size_t(n), 0);
    sensfa(c.face, s.data(), ier);
    std::fill(flags.begin(), flags.end(), 5);
    pptfaz(c.face, s.data(), flags.data(), ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(flags, c.flags);
  }
  // the senses are taken as given: a square whose senses all say the other way runs the
  // other way
  std::int8_t flag = 5;
  const I4 against[4] = {-1, -1, 1, 1};  // the face x = 0 runs its last two edges backwards
  I4 ier = -1;
  pptfaz(solid.faces[0], against, &flag, ier);
  EXPECT_EQ(flag, F);
}

// The loops' flags the sense walk gives where every edge is one straight arc, against
// pptfaz with sensfa's senses (the same sum, so the same sign to the bit): squares both
// ways, with edges run both ways or the first reversed, a hole, an L in another cell, far
// from the origin, a near-flat sliver, a bow tie that encloses nothing, sixteen edges; the
// faces it leaves to pptfaz (an arc in the first loop or a later one, seventeen edges)
// answer false.  The senses are sensfa's in every case.
TEST_F(Senses, LoopFlagsFromTheSenseWalk) {
  auto polygon = [&](const std::vector<UV>& p, I4 cellU = 1, I4 cellV = 1) {
    std::vector<I4> loop;
    for (std::size_t i = 0; i < p.size(); ++i)
      loop.push_back(hostmodel::segment(plane, p[i], p[(i + 1) % p.size()], 0, cellU, cellV));
    return loop;
  };
  auto ring = [](I4 n, R8 cx, R8 cy, R8 r) {
    std::vector<UV> p;
    for (I4 i = 0; i < n; ++i) p.push_back({cx + r * std::cos(2 * kPi * i / n), cy + r * std::sin(2 * kPi * i / n)});
    return p;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<I4>> loops;
    bool walkGivesFlags;
  };
  const Case cases[] = {
      {"a square counter-clockwise", {polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}, true},
      {"a square clockwise", {polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}})}, true},
      {"a square, edges run both ways",
       {{seg({1, 0}, {0, 0}), seg({1, 0}, {1, 1}), seg({0, 1}, {1, 1}), seg({0, 1}, {0, 0})}}, true},
      {"a square, its first edge reversed", {{seg({1, 0}, {0, 0}), seg({1, 0}, {1, 1}), seg({1, 1}, {0, 1}),
                                               seg({0, 1}, {0, 0})}}, true},
      {"a square with a hole",
       {polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), polygon({{1, 1}, {1, 2}, {2, 2}, {2, 1}})}, true},
      {"an L in cell (2, 3)", {polygon({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 3)}, true},
      {"far from the origin", {polygon({{1e7 + 0.25, -3e6}, {1e7 + 0.5, -3e6}, {1e7 + 0.5, -3e6 + 0.125}})}, true},
      {"a near-flat sliver", {polygon({{0.1, 0.7}, {3.7, 0.7 + 1e-13}, {7.3, 0.7 + 2.1e-13}})}, true},
      {"the sliver the other way", {polygon({{7.3, 0.7 + 2.1e-13}, {3.7, 0.7 + 1e-13}, {0.1, 0.7}})}, true},
      {"a bow tie", {polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}})}, true},
      {"sixteen edges", {polygon(ring(16, 0.5, -0.25, 2))}, true},
      {"seventeen edges", {polygon(ring(17, 0.5, -0.25, 2))}, false},
      {"two half circles", {{arc(0, 0, 1, 0, kPi), arc(0, 0, 1, kPi, 2 * kPi)}}, false},
      {"a square about a circle", {polygon({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}), {arc(0, 0, 1, 0, 2 * kPi, false)}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const I4 face = hostmodel::face(c.loops);
    I4 n = 0;
    lectp0(face, n);
    const std::size_t loops = c.loops.size();
    std::vector<I4> expected(std::size_t(n), 0), senses(std::size_t(n), 0);
    std::vector<std::int8_t> expectedFlags(loops, 5), flags(loops, 5);
    I4 ier = -1;
    sensfa(face, expected.data(), ier);
    ASSERT_EQ(ier, 0);
    pptfaz(face, expected.data(), expectedFlags.data(), ier);
    ASSERT_EQ(ier, 0);
    ier = -1;
    EXPECT_EQ(cls::sensesAndFlags(face, senses.data(), flags.data(), ier), c.walkGivesFlags);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(senses, expected);
    if (c.walkGivesFlags) {
      EXPECT_EQ(flags, expectedFlags);
    }
  }
  // a loop whose last junction is out of tolerance fails as sensfa does, with its trace
  const I4 open = hostmodel::face({{seg({0, 0}, {1, 0}), seg({1, 0}, {1, 1}), seg({1, 1}, {0, 1}), seg({0, 1.5}, {0, 0})}});
  std::vector<I4> expected(4, 0), senses(4, 0);
  std::int8_t flag = 5;
  I4 ier = -1;
  hostlog::clear();
  sensfa(open, expected.data(), ier);
  ASSERT_EQ(ier, 15);
  ASSERT_NE(lastTrace(), nullptr);
  const hostlog::Entry trace = *lastTrace();
  hostlog::clear();
  EXPECT_FALSE(cls::sensesAndFlags(open, senses.data(), &flag, ier));
  EXPECT_EQ(ier, 15);
  EXPECT_EQ(senses, expected);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, trace.code);
  EXPECT_EQ(lastTrace()->text, trace.text);
}

TEST_F(Senses, LoopFlagFailures) {
  std::vector<std::int8_t> flags(2, 5);
  I4 ier = -1;
  hostlog::clear();
  const I4 open = hostmodel::face({{seg({0, 0}, {1, 0}), seg({1, 0}, {1, 1}), seg({1, 1}, {0, 1}), seg({0, 1.5}, {0, 0})}});
  pptfax(open, flags.data(), ier);  // sensfa fails
  EXPECT_EQ(ier, 15);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 2);
  EXPECT_EQ(lastTrace()->text, "PPTFAX;");
  const I4 senses[4] = {1, 1, 1, 1};
  cdb::NewElement bare;
  bare.type = 6;
  pptfaz(hostmodel::raw(bare), senses, flags.data(), ier);  // no loop table
  EXPECT_EQ(ier, 202);
  EXPECT_EQ(lastTrace()->code, 3);
  EXPECT_EQ(flags, (std::vector<std::int8_t>{5, 5}));
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        std::int8_t f = 0;
        I4 e = 0;
        pptfax(box.faces[0], &f, e);
        return e;
      },
      36);
}

}  // namespace
