// The planar face between a run of curves and its chord (prflat): a half circle of one
// member or of two (either way round) and its diameter give a half disc, an existing plane
// is reused and kept, refused runs (straight, closed, aligned, not curves) and every
// refused definition and allocation leave nothing.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

struct Chord {
  I4 answer = -1, ier = -1, chord = -1, face = -1;
};

Chord chordOf(const std::vector<I4>& pointers) {
  std::vector<I4> numbers;
  for (I4 p : pointers) numbers.push_back(p > 0 ? hostmodel::num(p) : -p);
  Chord c;
  c.answer = prflat(numbers.data(), I4(numbers.size()), c.chord, c.face, c.ier);
  return c;
}

std::array<R8, 6> endsOf(I4 element) {
  std::array<R8, 6> e{};
  I4 ier = 0;
  tmnext(element, e.data(), ier);
  return e;
}

class ChordFace : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    // the bottom circle (z = -1, centre (5, 5), r 3) in three edges: [0, pi], [pi, cut], [cut, 2 pi]
    strip = hostmodel::stripCylinder({5, 5, -1}, {5, 5, 11}, 3, 0.5);
    flat = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  // A straight curve element from p to q with an edge on the plane z = 0 on its ring.
  I4 lineWithEdge(hostmodel::V3 p, hostmodel::V3 q) const {
    const auto w = hostmodel::line(p, q);
    hostmodel::segment(flat, {p.x, p.y}, {q.x, q.y}, w.geometry);
    return w.element;
  }
  hostmodel::StripCylinder strip{};
  I4 flat = 0;
};

TEST_F(ChordFace, AHalfCircleAndItsDiameterBoundAHalfDisc) {
  struct Case {
    const char* what;
    std::vector<I4> members;
    I4 edges;
  } cases[] = {
      {"one member", {strip.bottomArcs[0].element}, 2},
      {"two members", {strip.bottomArcs[1].element, strip.bottomArcs[2].element}, 3},
      {"two members from the other end", {strip.bottomArcs[2].element, strip.bottomArcs[1].element}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Chord r = chordOf(c.members);
    ASSERT_EQ(r.answer, 0);
    ASSERT_EQ(r.ier, 0);
    const I4 face = hostmodel::ptr(r.face), chord = hostmodel::ptr(r.chord);
    EXPECT_EQ(facemeasure::loopTable(face), (std::vector<I4>{1, c.edges}));
    EXPECT_NEAR(facemeasure::planarArea(face), 4.5 * kPi, 4.5 * kPi * 1e-6);
    // the chord runs from the run's start to its end, across the diameter on y = 5
    const auto e = endsOf(chord);
    EXPECT_NEAR(std::hypot(e[0] - e[3], e[1] - e[4], e[2] - e[5]), 6.0, 1e-9);
    for (int k : {1, 4}) EXPECT_NEAR(e[std::size_t(k)], 5.0, 1e-9);
    for (int k : {2, 5}) EXPECT_NEAR(e[std::size_t(k)], -1.0, 1e-9);
    // the face lies on a plane of subtype 24 through z = -1
    I4 plane = 0, kind = 0;
    recfon(face, plane, kind);
    I4 type = 0, subtype = 0;
    lectyp(plane, type, subtype);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(subtype, 24);
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

TEST_F(ChordFace, AnExistingPlaneIsReusedAndLeftAfterAFailure) {
  const std::vector<I4> half{strip.bottomArcs[0].element};
  const Chord first = chordOf(half);
  ASSERT_EQ(first.ier, 0);
  I4 plane = 0, kind = 0;
  recfon(hostmodel::ptr(first.face), plane, kind);
  const std::size_t planes = hosttest::liveCount(4);
  const Chord second = chordOf(half);
  ASSERT_EQ(second.ier, 0);
  I4 again = 0;
  recfon(hostmodel::ptr(second.face), again, kind);
  EXPECT_EQ(again, plane);
  EXPECT_EQ(hosttest::liveCount(4), planes);
  // a later step refused: the plane found stays, nothing else of the call does
  const std::size_t before = hosttest::liveCount();
  hosttest::refuseDefinitions(3);  // the chord line, its geometry, then the first edge
  const Chord third = chordOf(half);
  hosttest::refuseDefinitions(0);
  EXPECT_EQ(third.answer, 1);
  EXPECT_EQ(third.chord, 0);
  EXPECT_EQ(third.face, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  EXPECT_FALSE(hosttest::describe(plane).empty());
  EXPECT_EQ(hosttest::liveCount(4), planes);
}

TEST_F(ChordFace, RefusedRunsLeaveNothing) {
  const I4 conicPlane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const I4 circle = hostmodel::conic(geomrec::canonicalRecord(0.0, 0, 0, 2, 0.0, 0.0, 2 * kPi), conicPlane).element;
  const I4 a = lineWithEdge({0, 0, 0}, {1, 0, 0}), b = lineWithEdge({1, 0, 0}, {3, 0, 0});
  struct Case {
    const char* what;
    std::vector<I4> members;
    I4 ier, code;
  } cases[] = {
      {"a straight member", {hostmodel::line({0, 0, 0}, {1, 1, 0}).element}, 23, 7023},
      {"a closed member", {circle}, 23, 17023},
      {"a closed run", {strip.bottomArcs[0].element, strip.bottomArcs[1].element, strip.bottomArcs[2].element},
       23, 17023},
      {"an aligned run", {a, b}, 23, 16023},
      {"a plane", {flat}, 27, 3027},
      {"no such element", {-987654}, 14, 2014},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    const std::size_t before = hosttest::liveCount();
    const Chord r = chordOf(c.members);
    EXPECT_EQ(r.answer, 1);
    EXPECT_EQ(r.ier, c.ier);
    EXPECT_EQ(r.chord, 0);
    EXPECT_EQ(r.face, 0);
    EXPECT_TRUE(traced(c.code, "PRFLAT;"));
    EXPECT_EQ(hosttest::liveCount(), before);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// Every element definition refused in turn: the call fails and nothing it made stays.
TEST_F(ChordFace, EachRefusedDefinitionLeavesNothing) {
  const std::vector<std::vector<I4>> runs = {{strip.bottomArcs[0].element},
                                             {strip.bottomArcs[1].element, strip.bottomArcs[2].element}};
  for (const auto& members : runs) {
    I4 n = 1;
    for (; n < 100; ++n) {
      host::reset();
      strip = hostmodel::stripCylinder({5, 5, -1}, {5, 5, 11}, 3, 0.5);
      const std::vector<I4> m = members.size() == 1
                                    ? std::vector<I4>{strip.bottomArcs[0].element}
                                    : std::vector<I4>{strip.bottomArcs[1].element, strip.bottomArcs[2].element};
      const std::size_t before = hosttest::liveCount();
      hosttest::refuseDefinitions(n);
      const Chord r = chordOf(m);
      hosttest::refuseDefinitions(0);
      if (r.ier == 0) break;
      EXPECT_EQ(r.chord, 0);
      EXPECT_EQ(r.face, 0);
      EXPECT_EQ(hosttest::liveCount(), before) << "definition " << n;
      EXPECT_TRUE(hosttest::checkStore().empty()) << "definition " << n;
    }
    EXPECT_GT(n, 4);  // the line, its geometry, the plane, the edges and the face were refused
  }
}

TEST_F(ChordFace, EachRefusedAllocation) {
  for (const std::vector<I4>& members : {std::vector<I4>{strip.bottomArcs[0].element},
                                         std::vector<I4>{strip.bottomArcs[1].element, strip.bottomArcs[2].element}}) {
    std::size_t before = 0;
    testsupport::refuseEachAllocationInTurn([&] { before = hosttest::liveCount(); },
                                            [&] {
                                              const Chord r = chordOf(members);
                                              if (r.ier != 0) {
                                                EXPECT_EQ(hosttest::liveCount(), before);
                                              }
                                              return r.ier;
                                            },
                                            36);
  }
}

}  // namespace
