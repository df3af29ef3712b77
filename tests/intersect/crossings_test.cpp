// Two stretches on one support cut into crossings and common stretches: isgwxd, isgwxa,
// isgwxb, with the host's curve routines and with scripted answers of theirs.

#include <functional>
#include <string_view>

#include "crossings_double.h"
#include "fixture.h"
#include "support/refusal.h"

namespace {

using namespace isgtest;

constexpr I4 kCapacity = 10;

// Result lists with guard entries after the capacity.
struct Lists {
  static constexpr I4 kGuard = -777;
  explicit Lists(I4 room) : capacity(room), list1(std::size_t(room) + 4, kGuard), list2(list1) {}
  I4 capacity;
  std::vector<I4> list1, list2;
  I4 count = -5, ier = -5;
  bool guardsKept() const {
    for (std::size_t k = std::size_t(capacity); k < list1.size(); ++k)
      if (list1[k] != kGuard || list2[k] != kGuard) return false;
    return true;
  }
};

// Pieces on the plane of the box's top face (z = 4, U x, V y): plane point (s, t) is
// (s, t, 4).
class Crossings : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    box_ = hostmodel::box({0, 0, 0}, {2, 3, 4});
    plane_ = num(box_.planes[5]);
    scriptedCrossings().clear();
    crossingCalls().clear();
  }
  void TearDown() override {
    EXPECT_TRUE(scriptedCrossings().empty()) << "scripted answers left";
    scriptedCrossings().clear();
    Fixture::TearDown();
  }
  I4 segment(R8 a0, R8 b0, R8 a1, R8 b1, I4 support = 0) {
    return piece(support != 0 ? support : plane_, geomrec::uvSegment(a0, b0, a1, b1));
  }
  void xd(I4 p1, I4 f1, I4 s1, I4 p2, I4 f2, I4 s2, I4 mode, Lists& l, R8 tolerance = 1e-3) {
    isgwxd(p1, f1, s1, p2, f2, s2, mode, l.count, l.list1.data(), l.list2.data(), l.capacity, tolerance, l.ier);
  }
  // The EXT point is one of `piece` with this arc and parameter.
  static void expectPoint(I4 point, I4 piece, I4 arc, R8 t) {
    ASSERT_GE(point, 1);
    ASSERT_LE(point, wb::isgLists.EXT.count);
    EXPECT_EQ(wb::ext(point).I4ENZ, piece);
    EXPECT_EQ(wb::ext(point).I2EARC, arc);
    EXPECT_NEAR(wb::ext(point).EWPARM, t, 1e-12);
  }

  hostmodel::Box box_{};
  I4 plane_ = 0;
};

// The host's answers, written in every mode: places on both pieces at the expected points.
TEST_F(Crossings, SegmentsOnABoxFacesPlane) {
  struct Case {
    const char* name;
    std::array<R8, 4> a, b;
    I4 count;
    std::vector<P3> places;
  };
  const Case cases[] = {
      {"diagonals cross", {0, 0, 2, 2}, {0, 2, 2, 0}, 1, {{1, 1, 4}}},
      {"collinear overlap", {0, 0, 2, 0}, {1, 0, 3, 0}, 200, {{1, 0, 4}, {2, 0, 4}}},
      {"overlap running back", {0, 0, 2, 0}, {3, 0, 1, 0}, 200, {{1, 0, 4}, {2, 0, 4}}},
      {"apart", {0, 0, 1, 0}, {0, 1, 1, 1}, 0, {}},
      {"touching ends", {0, 0, 1, 1}, {1, 1, 2, 0}, 1, {{1, 1, 4}}},
  };
  for (const Case& c : cases)
    for (const I4 mode : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << " mode " << mode);
      const I4 p1 = segment(c.a[0], c.a[1], c.a[2], c.a[3]), p2 = segment(c.b[0], c.b[1], c.b[2], c.b[3]);
      const I4 before = counts().ext;
      Lists l(kCapacity);
      xd(p1, -1, -2, p2, -1, -2, mode, l);
      ASSERT_EQ(l.ier, 0);
      ASSERT_EQ(l.count, c.count);
      const I4 n = I4(c.places.size());
      EXPECT_EQ(counts().ext, before + 2 * n);
      for (I4 k = 0; k < n; ++k) {
        EXPECT_EQ(wb::ext(l.list1[std::size_t(k)]).I4ENZ, p1);
        EXPECT_EQ(wb::ext(l.list2[std::size_t(k)]).I4ENZ, p2);
        EXPECT_LT(dist(pointAt(p1, l.list1[std::size_t(k)]), c.places[std::size_t(k)]), 1e-9) << k;
        EXPECT_LT(dist(pointAt(p2, l.list2[std::size_t(k)]), c.places[std::size_t(k)]), 1e-9) << k;
      }
      EXPECT_TRUE(l.guardsKept());
    }
}

// More crossings than the call's first table holds: a zigzag of six arcs across a line
// crosses it six times, in every mode, with the places in order.
TEST_F(Crossings, ManyCrossingsInEveryMode) {
  std::vector<geomrec::UvPolyArc> arcs;
  for (int k = 0; k < 6; ++k) arcs.push_back({1, 1, {R8(k) / 4, 0.25}, {k % 2 == 0 ? -1.0 : 1.0, k % 2 == 0 ? 2.0 : -2.0}});
  for (const I4 mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    const I4 zig = piece(plane_, geomrec::uvCurve(arcs)), axis = segment(-1, 0, 3, 0);
    Lists l(kCapacity);
    xd(zig, -1, -2, axis, -1, -2, mode, l);
    ASSERT_EQ(l.ier, 0);
    ASSERT_EQ(l.count, 6);
    for (std::size_t k = 0; k < 6; ++k) {
      expectPoint(l.list1[k], zig, I4(k) + 1, 0.5);
      EXPECT_LT(dist(pointAt(axis, l.list2[k]), {0.125 + 0.25 * R8(k), 0, 4}), 1e-9) << k;
    }
    EXPECT_TRUE(l.guardsKept());
  }
}

// Stretches bounded by EXT points and open ends: only the stretches are cut.
TEST_F(Crossings, OnlyTheStretchesAreCut) {
  const I4 p1 = segment(0, 0, 2, 2), p2 = segment(0, 2, 2, 0);
  const I4 quarter = point(p1, 1, 0.25), threeQuarters = point(p1, 1, 0.75), early = point(p1, 1, 0.4);
  struct Case {
    I4 first, second, count;
  };
  const Case cases[] = {{quarter, threeQuarters, 1}, {quarter, 0, 1}, {0, early, 0}, {threeQuarters, -2, 0}};
  for (const Case& c : cases) {
    Lists l(kCapacity);
    xd(p1, c.first, c.second, p2, -1, -2, 2, l);
    ASSERT_EQ(l.ier, 0);
    EXPECT_EQ(l.count, c.count) << c.first << " " << c.second;
  }
}

// The tolerance of the entry: the caller's (isgwxd) or TOL(1) (isgwxa, isgwxb).
TEST_F(Crossings, TheEntrysTolerance) {
  const I4 p1 = segment(0, 0, 2, 0), p2 = segment(0, 5e-4, 2, 5e-4);  // parallel, TOL(1) / 2 apart
  struct Case {
    const char* name;
    std::function<void(Lists&)> call;
    I4 count;
  };
  WorkTable work{0, 0, 0};
  I4 extra[3] = {0, 0, 0};
  const Case cases[] = {
      {"isgwxd 1e-3", [&](Lists& l) { xd(p1, -1, -2, p2, -1, -2, 0, l, 1e-3); }, 200},
      {"isgwxd 1e-4", [&](Lists& l) { xd(p1, -1, -2, p2, -1, -2, 0, l, 1e-4); }, 0},
      {"isgwxa",
       [&](Lists& l) { isgwxa(p1, -1, -2, p2, -1, -2, 0, l.count, l.list1.data(), l.list2.data(), l.capacity, l.ier); },
       200},
      {"isgwxb",
       [&](Lists& l) {
         isgwxb(p1, -1, -2, p2, -1, -2, 0, l.count, l.list1.data(), l.list2.data(), l.capacity, work, extra, l.ier);
       },
       200},
  };
  for (const Case& c : cases) {
    Lists l(kCapacity);
    c.call(l);
    EXPECT_EQ(l.ier, 0) << c.name;
    EXPECT_EQ(l.count, c.count) << c.name;
  }
  if (work.handle != 0) detes(work.handle);
  if (extra[0] != 0) detes(extra[0]);
}

// Mode 2 on real geometry: a segment against a path along it that rises by half the
// tolerance in the middle, y = 16 h t^2 (1 - t)^2.  The tolerance sees one common stretch,
// its tenth two, near the ends.
TEST_F(Crossings, Mode2SplitsAStretchWhereTheCurvesPartAtTheFineTolerance) {
  const R8 h = 5e-4;
  const I4 line = segment(0, 0, 3, 0);
  const I4 path = piece(plane_, geomrec::uvCurve({{1, 1, {0, 3, 0, 0, 0}, {0, 0, 16 * h, -32 * h, 16 * h}}}));
  Lists one(kCapacity), two(kCapacity);
  xd(line, -1, -2, path, -1, -2, 0, one);
  ASSERT_EQ(one.ier, 0);
  EXPECT_EQ(one.count, 200);
  xd(line, -1, -2, path, -1, -2, 2, two);
  ASSERT_EQ(two.ier, 0);
  ASSERT_EQ(two.count, 400);
  // 16 h t^2 (1 - t)^2 = TOL(1) / 10 where t (1 - t) = sqrt(1 / 80).
  const R8 t = 0.5 - std::sqrt(0.25 - std::sqrt(1.0 / 80));
  const R8 x[4] = {0, 3 * t, 3 - 3 * t, 3};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(pointAt(line, two.list1[k])[0], x[k], 1e-3) << k;
    EXPECT_LT(dist(pointAt(line, two.list1[k]), pointAt(path, two.list2[k])), 1e-4) << k;
  }
}

// ---- scripted answers ----

// Crossings inside a common stretch (within eps = TOL(2) / TOL(3) on both curves) are
// dropped, others kept; each common stretch is asked again at a tenth of the tolerance
// with the room left after the first answer.
TEST_F(Crossings, Mode2DropsACrossingInsideACommonStretch) {
  const R8 eps = blk::TOL(2) / blk::TOL(3);
  struct Case {
    R8 a, b;
    bool dropped;
  };
  // The stretch runs from 0.3 to 0.8 on the first curve and from 0.7 back to 0.2 on the
  // second.
  const Case cases[] = {{0.5, 0.5, true},         {0.3 - 0.5 * eps, 0.5, true}, {0.3 - 2 * eps, 0.5, false},
                        {0.8 + 0.5 * eps, 0.5, true}, {0.5, 0.7 + 0.5 * eps, true}, {0.5, 0.7 + 2 * eps, false},
                        {0.5, 0.2 - 2 * eps, false},  {0.1, 0.9, false}};
  const I4 p1 = segment(0, 0, 1, 0), p2 = segment(0, 0, 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    crossingCalls().clear();
    const ScriptedAnswer stretch{{}, {{1, 0.3, 1, 0.7}, {1, 0.8, 1, 0.2}}};
    scriptedCrossings() = {{{{1, c.a, 1, c.b}}, stretch.ends}, stretch};
    Lists l(kCapacity);
    xd(p1, -1, -2, p2, -1, -2, 2, l, 2e-3);
    ASSERT_EQ(l.ier, 0);
    const std::size_t kept = c.dropped ? 0 : 1;
    ASSERT_EQ(l.count, 200 + I4(kept));
    if (!c.dropped) {
      expectPoint(l.list1[0], p1, 1, c.a);
      expectPoint(l.list2[0], p2, 1, c.b);
    }
    expectPoint(l.list1[kept], p1, 1, 0.3);
    expectPoint(l.list2[kept], p2, 1, 0.7);
    expectPoint(l.list1[kept + 1], p1, 1, 0.8);
    expectPoint(l.list2[kept + 1], p2, 1, 0.2);
    ASSERT_EQ(crossingCalls().size(), 2u);
    const CrossingCall& again = crossingCalls()[1];
    EXPECT_EQ(again.tolerance, 2e-4);
    EXPECT_EQ(again.capacity, kCapacity - 3);
    EXPECT_EQ(again.span1.firstParameter, 0.3);
    EXPECT_EQ(again.span1.secondParameter, 0.8);
    EXPECT_EQ(again.span2.firstParameter, 0.2);  // the smaller parameter first
    EXPECT_EQ(again.span2.secondParameter, 0.7);
  }
}

TEST_F(Crossings, Mode2WithoutCommonStretchesGivesTheCrossingsInTheirOrder) {
  const I4 p1 = segment(0, 0, 1, 0), p2 = segment(0, 0, 1, 0);
  scriptedCrossings() = {{{{1, 0.7, 1, 0.1}, {1, 0.2, 1, 0.9}, {1, 0.5, 1, 0.5}}, {}}};
  Lists l(kCapacity);
  xd(p1, -1, -2, p2, -1, -2, 2, l);
  ASSERT_EQ(l.ier, 0);
  ASSERT_EQ(l.count, 3);
  const R8 a[3] = {0.7, 0.2, 0.5}, b[3] = {0.1, 0.9, 0.5};
  for (std::size_t k = 0; k < 3; ++k) {
    expectPoint(l.list1[k], p1, 1, a[k]);
    expectPoint(l.list2[k], p2, 1, b[k]);
  }
  EXPECT_EQ(crossingCalls().size(), 1u);
}

// Two stretches found inside one common stretch whose facing ends meet (parameters closer
// than eps on either curve) come back as one; on a patch surface their (u, v) positions
// must meet as well.
TEST_F(Crossings, Mode2JoinsStretchesWhoseFacingEndsMeet) {
  const R8 eps = blk::TOL(2) / blk::TOL(3);
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  // Two arcs that do not meet: arc 1 ends at u = 0.5, arc 2 starts at u = 0.7 (v = 0.5).
  const geomrec::Words gap = geomrec::uvCurve({{1, 1, {0.1, 0.4}, {0.5, 0}}, {1, 1, {0.7, 0.2}, {0.5, 0}}});
  struct Case {
    const char* name;
    bool surface;
    Crossing end, start;  // the facing ends
    I4 count;
  };
  const Case cases[] = {
      {"same place", false, {1, 0.5, 1, 0.5}, {1, 0.5 + 0.5 * eps, 1, 0.5 + 0.5 * eps}, 200},
      {"apart on both", false, {1, 0.5, 1, 0.5}, {1, 0.5 + 2 * eps, 1, 0.5 + 2 * eps}, 400},
      {"close on the second", false, {1, 0.5, 1, 0.5}, {1, 0.5 + 2 * eps, 1, 0.5 + 0.5 * eps}, 200},
      {"close on the first", false, {1, 0.5, 1, 0.5}, {1, 0.5 + 0.5 * eps, 1, 0.5 + 2 * eps}, 200},
      {"across the gap, plane", false, {1, 1.0, 1, 1.0}, {2, 0.0, 2, 0.0}, 200},
      {"across the gap, surface", true, {1, 1.0, 1, 1.0}, {2, 0.0, 2, 0.0}, 400},
      {"same place, surface", true, {1, 0.5, 1, 0.5}, {1, 0.5 + 0.5 * eps, 1, 0.5 + 0.5 * eps}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const I4 support = c.surface ? num(cyl.surface) : plane_;
    const I4 p1 = piece(support, gap), p2 = piece(support, gap);
    const Crossing first{1, 0.1, 1, 0.1}, last{2, 0.9, 2, 0.9};
    scriptedCrossings() = {{{}, {first, last}}, {{}, {first, c.end, c.start, last}}};
    Lists l(kCapacity);
    xd(p1, -1, -2, p2, -1, -2, 2, l);
    ASSERT_EQ(l.ier, 0);
    ASSERT_EQ(l.count, c.count);
    expectPoint(l.list1[0], p1, 1, 0.1);
    expectPoint(l.list1[std::size_t(c.count / 100 - 1)], p1, 2, 0.9);
    if (c.count == 400) {
      expectPoint(l.list1[1], p1, c.end.arc1, c.end.t1);
      expectPoint(l.list2[2], p2, c.start.arc2, c.start.t2);
    }
  }
}

// The second-level crossings of a later stretch go before the stretch ends already written.
TEST_F(Crossings, Mode2PutsLaterCrossingsBeforeTheStretchEnds) {
  const I4 p1 = segment(0, 0, 1, 0), p2 = segment(0, 0, 1, 0);
  scriptedCrossings() = {{{}, {{1, 0.1, 1, 0.1}, {1, 0.3, 1, 0.3}, {1, 0.6, 1, 0.6}, {1, 0.9, 1, 0.9}}},
                         {{}, {{1, 0.1, 1, 0.1}, {1, 0.3, 1, 0.3}}},
                         {{{1, 0.7, 1, 0.7}, {1, 0.8, 1, 0.8}}, {}}};
  Lists l(kCapacity);
  xd(p1, -1, -2, p2, -1, -2, 2, l);
  ASSERT_EQ(l.ier, 0);
  ASSERT_EQ(l.count, 202);
  const R8 t[4] = {0.7, 0.8, 0.1, 0.3};
  for (std::size_t k = 0; k < 4; ++k) {
    expectPoint(l.list1[k], p1, 1, t[k]);
    expectPoint(l.list2[k], p2, 1, t[k]);
  }
}

// Second-level answers that together pass the capacity: IER 50 (the caller enlarges the
// lists), nothing written past them, no EXT point left; with room the call succeeds.
TEST_F(Crossings, Mode2AnswersPastTheCapacityGive50) {
  const I4 p1 = segment(0, 0, 1, 0), p2 = segment(0, 0, 1, 0);
  auto script = [] {
    const ScriptedAnswer three{{},
                               {{1, 0.1, 1, 0.1}, {1, 0.12, 1, 0.12}, {1, 0.2, 1, 0.2}, {1, 0.22, 1, 0.22},
                                {1, 0.3, 1, 0.3}, {1, 0.32, 1, 0.32}}};
    ScriptedAnswer later = three;
    for (Crossing& e : later.ends) e.t1 = e.t2 = e.t1 + 0.5;
    scriptedCrossings() = {{{}, {{1, 0.1, 1, 0.1}, {1, 0.32, 1, 0.32}, {1, 0.6, 1, 0.6}, {1, 0.82, 1, 0.82}}},
                           three, later};
  };
  script();
  const I4 before = counts().ext;
  Lists small(kCapacity);
  xd(p1, -1, -2, p2, -1, -2, 2, small);
  EXPECT_EQ(small.ier, 50);
  EXPECT_NE(small.count % 100, 99);
  EXPECT_TRUE(small.guardsKept());
  EXPECT_EQ(counts().ext, before);
  expectLastTrace(5005, "ISGWXA  ");

  script();
  Lists large(2 * kCapacity);
  xd(p1, -1, -2, p2, -1, -2, 2, large);
  ASSERT_EQ(large.ier, 0);
  EXPECT_EQ(large.count, 1200);
  EXPECT_EQ(counts().ext, before + 24);
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(wb::ext(large.list1[k]).I4ENZ, p1);
}

// The curve routines' own 50 (columns too small) is handed on with their count.
TEST_F(Crossings, TheCurveRoutinesRoomRefusalIsHandedOn) {
  const I4 p1 = segment(0, 0, 1, 0), p2 = segment(0, 0, 1, 0);
  scriptedCrossings() = {{{{1, 0.1, 1, 0.1}, {1, 0.2, 1, 0.2}, {1, 0.3, 1, 0.3}}, {}}};
  Lists l(2);
  xd(p1, -1, -2, p2, -1, -2, 2, l);
  EXPECT_EQ(l.ier, 50);
  EXPECT_EQ(l.count, 3);
  expectLastTrace(5005, "ISGWXA  ");
}

// ---- two stretches of one piece ----

TEST_F(Crossings, TwoStretchesOfOnePieceFromTheOrderOfTheirBounds) {
  const I4 z = segment(0, 0, 4, 0);
  const I4 a = point(z, 1, 0.25), b = point(z, 1, 0.5), b2 = point(z, 1, 0.5), c = point(z, 1, 0.5 + 1e-5),
           d = point(z, 1, 0.75), e = point(z, 1, 0.4), f = point(z, 1, 0.6), g = point(z, 1, 0.5 + 1e-4);
  struct Case {
    const char* name;
    I4 s1, e1, s2, e2, count;
    std::vector<I4> list1, list2;
  };
  const Case cases[] = {
      {"touching at one parameter", -1, b, b2, -2, 1, {b}, {b2}},
      {"touching within TOL(2)", -1, b, c, -2, 1, {b}, {c}},
      {"nested", a, d, e, f, 200, {e, f}, {e, f}},
      {"overlapping", a, f, e, d, 200, {e, f}, {e, f}},
      {"apart", -1, a, b, -2, 0, {}, {}},
      {"apart by 4 TOL(2)", -1, b, g, -2, 0, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Counts before = counts();
    Lists l(5);
    hosttest::refuseAllocation(0);
    xd(z, k.s1, k.e1, z, k.s2, k.e2, 2, l);
    EXPECT_EQ(hosttest::allocationRequests(), 0);
    ASSERT_EQ(l.ier, 0);
    ASSERT_EQ(l.count, k.count);
    for (std::size_t i = 0; i < k.list1.size(); ++i) {
      EXPECT_EQ(l.list1[i], k.list1[i]) << i;
      EXPECT_EQ(l.list2[i], k.list2[i]) << i;
    }
    EXPECT_EQ(counts(), before);
  }
}

TEST_F(Crossings, RefusedCalls) {
  const I4 z = segment(0, 0, 4, 0), other = segment(0, 0, 1, 1, num(box_.planes[4]));
  const I4 b = point(z, 1, 0.5), c = point(z, 1, 0.6);
  struct Case {
    const char* name;
    I4 p1, s1, e1, p2, s2, e2, capacity, ier, code;
  };
  const Case cases[] = {
      {"one piece, capacity 4", z, -1, b, z, c, -2, 4, 50, 5007},
      {"one piece, a bound missing", z, 0, b, z, c, -2, 5, -1, -93},
      {"other supports", z, -1, -2, other, -1, -2, kCapacity, 161, 16110},
      {"no such piece", z, -1, -2, wb::isgLists.ZBL.count + 1, -1, -2, kCapacity, 27, 2701},
      {"a point of another piece", z, -1, -2, other, b, -2, kCapacity, 27, 2701},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Counts before = counts();
    Lists l(k.capacity);
    xd(k.p1, k.s1, k.e1, k.p2, k.s2, k.e2, 2, l);
    EXPECT_EQ(l.ier, k.ier);
    expectLastTrace(k.code, "ISGWXA  ");
    EXPECT_EQ(counts(), before);
  }
}

// ---- the caller's work table ----

TEST_F(Crossings, IsgwxbKeepsTheCallersTables) {
  const I4 p1 = segment(0, 0, 2, 2), p2 = segment(0, 2, 2, 0);
  WorkTable work{0, 0, 0};
  I4 extra[3] = {0, 0, 0};
  auto call = [&](I4 capacity) {
    Lists l(capacity);
    isgwxb(p1, -1, -2, p2, -1, -2, 2, l.count, l.list1.data(), l.list2.data(), l.capacity, work, extra, l.ier);
    EXPECT_EQ(l.ier, 0);
    EXPECT_EQ(l.count, 1);
    EXPECT_LT(dist(pointAt(p1, l.list1[0]), {1, 1, 4}), 1e-9);
  };
  call(kCapacity);
  // Room in the lists for the points below, so that only the work tables are asked for
  // (also under tight growth).
  I4 sized = 0;
  ASSERT_EQ(isgalo(1, sized), 0);
  ASSERT_NE(work.handle, 0);
  EXPECT_EQ(work.capacity, 7 * kCapacity);
  EXPECT_NE(extra[0], 0);
  const std::size_t tables = hosttest::liveTableCount();
  hosttest::refuseAllocation(0);
  call(kCapacity);
  EXPECT_EQ(hosttest::allocationRequests(), 0);  // both tables reused, nothing taken
  call(kCapacity / 2);
  EXPECT_EQ(hosttest::allocationRequests(), 0);
  // A larger capacity: the work table is replaced.
  call(3 * kCapacity);
  EXPECT_EQ(work.capacity, 21 * kCapacity);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
  // Replacing a table too small is refused: the old one is released and the descriptor
  // holds no handle.
  hosttest::refuseAllocation(1);
  Lists l(4 * kCapacity);
  isgwxb(p1, -1, -2, p2, -1, -2, 2, l.count, l.list1.data(), l.list2.data(), l.capacity, work, extra, l.ier);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(l.ier, 36);
  EXPECT_EQ(work.handle, 0);
  EXPECT_EQ(hosttest::liveTableCount(), tables - 1);
  EXPECT_EQ(detes(extra[0]), 0);
}

// Each allocation refused in turn, with the EXT list full: IER 36, no table left, the
// lists as they were.
TEST_F(Crossings, EachRefusedAllocation) {
  const I4 p1 = segment(0, 0, 2, 2), p2 = segment(0, 2, 2, 0);
  const I4 q1 = segment(0, 0, 2, 0), q2 = segment(1, 0, 3, 0);
  // more crossings than isgwxd's first table holds
  std::vector<geomrec::UvPolyArc> arcs;
  for (int k = 0; k < 6; ++k) arcs.push_back({1, 1, {R8(k) / 4, 0.25}, {k % 2 == 0 ? -1.0 : 1.0, k % 2 == 0 ? 2.0 : -2.0}});
  const I4 z1 = piece(plane_, geomrec::uvCurve(arcs)), z2 = segment(-1, 0, 3, 0);
  struct Case {
    const char* name;
    std::function<I4(I4, I4)> op;
  };
  const Case cases[] = {
      {"isgwxd",
       [&](I4 a, I4 b) {
         Lists l(kCapacity);
         xd(a, -1, -2, b, -1, -2, 2, l);
         return l.ier;
       }},
      {"isgwxa",
       [&](I4 a, I4 b) {
         Lists l(kCapacity);
         isgwxa(a, -1, -2, b, -1, -2, 2, l.count, l.list1.data(), l.list2.data(), l.capacity, l.ier);
         return l.ier;
       }},
      {"isgwxb",
       [&](I4 a, I4 b) {
         Lists l(kCapacity);
         WorkTable work{0, 0, 0};
         I4 extra[3] = {0, 0, 0};
         isgwxb(a, -1, -2, b, -1, -2, 2, l.count, l.list1.data(), l.list2.data(), l.capacity, work, extra, l.ier);
         if (work.handle != 0) detes(work.handle);
         if (extra[0] != 0) detes(extra[0]);
         return l.ier;
       }},
  };
  // The pairs and the least requests of each entry: a crossing grows the EXT list (isgwxb
  // also takes its table and the curve routine's cache); a common stretch split by mode 2,
  // or more crossings than isgwxd holds in its own words, also take a table of the capacity.
  struct Pair {
    I4 a, b;
    I4 least, leastCallers;
  };
  for (const Case& c : cases)
    for (const auto& [a, b, least, leastCallers] : {Pair{p1, p2, 1, 3}, Pair{q1, q2, 2, 3}, Pair{z1, z2, 2, 3}}) {
      SCOPED_TRACE(c.name);
      Counts before{};
      const I4 requests = testsupport::refuseEachAllocationInTurn(
          [&] {
            while (wb::isgLists.EXT.count < wb::isgLists.EXT.capacity) point(a, 1, 0.5);
            before = counts();
          },
          [&] {
            const I4 ier = c.op(a, b);
            if (ier != 0) {
              EXPECT_EQ(counts(), before);
            }
            return ier;
          },
          36);
      EXPECT_GE(requests, std::string_view(c.name) == "isgwxb" ? leastCallers : least);
    }
}

}  // namespace
