// The closure coding of a profile face or surface (tesclo) with its edge order (lrtraj) and
// side tests (clotu4 to clotu7), and the self-crossing test of a face's loops (tescro).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/cdb_internal.h"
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

namespace {

constexpr R8 kPi = std::numbers::pi;
using hostmodel::UV;

// The cell of z = x y over the unit square (x = u, y = v).
I4 saddle() {
  geomrec::Cell c;
  c.coef.assign(12, 0.0);
  c.at(2, 1, 1) = 1.0;
  c.at(1, 2, 2) = 1.0;
  c.at(2, 2, 3) = 1.0;
  return hostmodel::surface(geomrec::patchGridRecord(1, 1, {c}));
}

// A face of one loop of straight edges through the points (in the support's parameters).
I4 polygonFace(I4 support, const std::vector<UV>& corners) {
  std::vector<I4> loop;
  for (std::size_t k = 0; k < corners.size(); ++k)
    loop.push_back(hostmodel::segment(support, corners[k], corners[(k + 1) % corners.size()]));
  return hostmodel::face({loop});
}

// A failure trace with this code and name text was logged.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

I4 xyPlane() { return hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

struct Closure {
  I4 answer = 0, ier = 0, n = 0;
  std::array<std::int8_t, 4> absent{};
  std::array<I4, 4> codes{}, sides{};
  std::int8_t closed = 0, sides13 = 0, sides24 = 0, notCoplanar = 0;
};
Closure closure(I4 element, bool keepOrder = false) {
  Closure c;
  const std::int8_t keep = keepOrder ? std::int8_t(kLogicalTrue) : std::int8_t(0);
  c.answer = tesclo(element, keep, c.absent.data(), c.codes.data(), c.closed, c.sides13, c.sides24, c.notCoplanar,
                    c.sides.data(), c.n, c.ier);
  return c;
}

struct Order {
  I4 n = 0, ier = 0;
  std::array<I4, 4> curves{}, limits{}, senses{}, edges{};
};
Order order(I4 face) {
  Order o;
  lrtraj(face, nullptr, o.curves.data(), o.limits.data(), o.senses.data(), o.n, o.edges.data(), o.ier);
  return o;
}

class Closing : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(Closing, HalfCylinderFaceSidesRotatedArcsPlanarLinesStraight) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 5}, 2.0);
  const I4 half = cyl.faces[0];
  const Order o = order(half);
  ASSERT_EQ(o.ier, 0);
  ASSERT_EQ(o.n, 4);
  const Closure c = closure(half);
  ASSERT_EQ(c.answer, 0) << c.ier;
  EXPECT_EQ(c.n, 4);
  // Sides read edges 2, 3, 4, 1 of the ordered loop.
  EXPECT_EQ(c.sides, (std::array<I4, 4>{o.edges[1], o.edges[2], o.edges[3], o.edges[0]}));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c.absent[k], 0);
    const bool line = elemtype::lectypRaw(c.sides[k]) == elemtype::kEdge &&
                      (c.sides[k] == cyl.lateralEdges[0][0] || c.sides[k] == cyl.lateralEdges[0][2]);
    EXPECT_EQ(c.codes[k], line ? 3 : 1) << "side " << k + 1;
  }
  EXPECT_EQ(c.notCoplanar, 0);
  const Closure kept = closure(half, true);
  EXPECT_EQ(kept.sides, o.edges);
}

TEST_F(Closing, SaddlePatchAllStraightCornersNotCoplanar) {
  const I4 s = saddle();
  const Closure c = closure(polygonFace(s, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  ASSERT_EQ(c.answer, 0) << c.ier;
  EXPECT_EQ(c.codes, (std::array<I4, 4>{3, 3, 3, 3}));
  EXPECT_NE(c.notCoplanar, 0);
}

TEST_F(Closing, ThreeEdgeFaceLeavesSideFourAbsent) {
  const Closure c = closure(polygonFace(saddle(), {{0, 0}, {1, 0}, {0, 1}}));
  ASSERT_EQ(c.answer, 0) << c.ier;
  EXPECT_EQ(c.n, 3);
  EXPECT_NE(c.absent[3], 0);
  EXPECT_EQ(c.codes[3], 2);
  EXPECT_EQ(c.sides[3], 0);
}

TEST_F(Closing, CylinderSurfaceSeamLeftOutCirclesClosedOnThemselves) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 5}, 2.0);
  const Closure c = closure(cyl.surface);
  ASSERT_EQ(c.answer, 0) << c.ier;
  EXPECT_NE(c.closed, 0);
  EXPECT_NE(c.sides13, 0);
  EXPECT_EQ(c.sides24, 0);
  EXPECT_EQ(c.codes, (std::array<I4, 4>{4, 2, 4, 2}));
  EXPECT_EQ(c.n, 4);
  for (I4 side : c.sides) EXPECT_EQ(elemtype::lectypRaw(side), elemtype::kEdge);
}

TEST_F(Closing, FaceOfFiveEdgesRefusedWithNothingListedTwoLoopsRefused) {
  const I4 p = xyPlane();
  const I4 five = polygonFace(p, {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}});
  EXPECT_EQ(order(five).ier, 319);
  const Closure c = closure(five);
  EXPECT_EQ(c.answer, 1);
  EXPECT_EQ(c.ier, 319);
  EXPECT_EQ(c.sides, (std::array<I4, 4>{}));
  std::vector<I4> outer, inner;
  const UV o[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, i[4] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  for (int k = 0; k < 4; ++k) {
    outer.push_back(hostmodel::segment(p, o[k], o[(k + 1) % 4]));
    inner.push_back(hostmodel::segment(p, i[k], i[(k + 1) % 4]));
  }
  EXPECT_EQ(order(hostmodel::face({outer, inner})).ier, 371);
}

TEST_F(Closing, ClockwiseLoopReadsOldSlotsThreeTwoOneFourReversed) {
  const I4 p = xyPlane();
  const I4 ccw = polygonFace(p, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  const I4 cw = polygonFace(p, {{0, 0}, {0, 1}, {2, 1}, {2, 0}});
  const Order a = order(ccw);
  ASSERT_EQ(a.ier, 0);
  EXPECT_EQ(a.senses, (std::array<I4, 4>{1, 1, 1, 1}));
  std::vector<I4> walk(4);
  I4 count = 0;
  lectp1(cw, count, walk.data());
  const Order b = order(cw);
  ASSERT_EQ(b.ier, 0);
  EXPECT_EQ(b.edges, (std::array<I4, 4>{walk[2], walk[1], walk[0], walk[3]}));
  EXPECT_EQ(b.senses, (std::array<I4, 4>{-1, -1, -1, -1}));
}

TEST_F(Closing, TwoEdgeFaceKeepsBothEdgesInItsSlots) {
  const I4 p = xyPlane();
  // A straight edge and an arch back to its start.
  const I4 chord = hostmodel::segment(p, {0, 0}, {2, 0});
  geomrec::UvPolyArc arch;
  arch.u = {2, -2, 0};
  arch.v = {0, 4, -4};
  const I4 back = hostmodel::edge(p, geomrec::uvCurve({arch}), geomrec::edgeLimits(1, 1, 0.0, 1.0));
  const I4 face = hostmodel::face({{back, chord}});
  const Order o = order(face);
  ASSERT_EQ(o.ier, 0);
  ASSERT_EQ(o.n, 2);
  EXPECT_TRUE((o.edges[0] == chord && o.edges[1] == back) || (o.edges[0] == back && o.edges[1] == chord));
}

// ---- side tables ----

// A side point table of the given sides (their points), as tesclo lays it out.
struct SideTable {
  std::vector<R8> words;  // 8-byte words from 1 (index 0 is word 1)
  std::array<I4, 4> npts{};
  I4 total = 0;
  explicit SideTable(const std::vector<std::vector<std::array<R8, 3>>>& sides) {
    for (const auto& s : sides) total += I4(s.size());
    words.assign(std::size_t(6 * total + 10), 0.0);
    I4 next = 5;
    for (std::size_t j = 0; j < sides.size(); ++j) {
      npts[j] = I4(sides[j].size());
      rec::setI32(&words[j], 0, next);
      rec::setI32(&words[j], 4, next + 3 * (npts[j] - 1));
      for (const auto& p : sides[j]) {
        for (int c = 0; c < 3; ++c) words[std::size_t(next - 1 + c)] = p[std::size_t(c)];
        next += 3;
      }
    }
  }
  R8* chain() { return &words[std::size_t(4 + 3 * total)]; }
};

std::vector<std::array<R8, 3>> circle(R8 r, R8 z, int n = 24) {
  std::vector<std::array<R8, 3>> p;
  for (int k = 0; k <= n; ++k) p.push_back({r * std::cos(2 * kPi * k / n), r * std::sin(2 * kPi * k / n), z});
  return p;
}
std::vector<std::array<R8, 3>> segment(std::array<R8, 3> a, std::array<R8, 3> b, int n = 5) {
  std::vector<std::array<R8, 3>> p;
  for (int k = 0; k < n; ++k) {
    const R8 t = R8(k) / (n - 1);
    p.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
  }
  return p;
}

struct Grouped {
  I4 answer = 0, ier = 0;
  std::array<I4, 4> codes{};
  std::int8_t notCoplanar = 0;
};
Grouped group(SideTable& t, std::array<I4, 4> codes, bool closed, bool s13, bool s24) {
  Grouped g;
  g.codes = codes;
  const std::int8_t c = closed ? -1 : 0, a = s13 ? -1 : 0, b = s24 ? -1 : 0;
  g.answer = clotu4(t.words.data(), t.words.data(), t.chain(), t.npts.data(), nullptr, c, a, b, g.codes.data(),
                    g.notCoplanar, g.ier);
  return g;
}

TEST_F(Closing, SideTablesGiveTheCodesOfTheirShapes) {
  // Nested coplanar circles: the outer 6, the inner 5; in parallel planes 4 and 4.
  {
    SideTable t({circle(2, 0), circle(1, 0)});
    const Grouped g = group(t, {1, 2, 1, 2}, true, true, false);
    ASSERT_EQ(g.answer, 0) << g.ier;
    EXPECT_EQ(g.codes, (std::array<I4, 4>{6, 2, 5, 2}));
    SideTable u({circle(1, 0), circle(2, 0)});
    EXPECT_EQ(group(u, {1, 2, 1, 2}, true, true, false).codes, (std::array<I4, 4>{5, 2, 6, 2}));
    SideTable w({circle(2, 0), circle(2, 3)});
    EXPECT_EQ(group(w, {1, 2, 1, 2}, true, true, false).codes, (std::array<I4, 4>{4, 2, 4, 2}));
  }
  // Four sides of a planar square: one group, all 4, corners coplanar.
  {
    SideTable t({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1, 0}), segment({1, 1, 0}, {0, 1, 0}),
                 segment({0, 1, 0}, {0, 0, 0})});
    const Grouped g = group(t, {1, 1, 1, 1}, false, false, false);
    ASSERT_EQ(g.answer, 0) << g.ier;
    EXPECT_EQ(g.codes, (std::array<I4, 4>{4, 4, 4, 4}));
    EXPECT_EQ(g.notCoplanar, 0);
  }
}

TEST_F(Closing, CollinearCornersChooseTheStartFromTheirExtremes) {
  // Corners on the line along (3, -1, 0): the corners are ordered along x, the dominant
  // axis, not along y, its most negative component.
  struct Case {
    std::array<R8, 4> at;  // positions of corners 1 to 4 along the line
    I4 answer, start;
  };
  for (const Case& c : {Case{{0, 3, 1, 2}, 0, 1}, Case{{1, 0, 3, 2}, 0, 2}, Case{{1, 0, 2, 3}, 1, 0},
                        Case{{0, 2, 3, 1}, 0, 3}}) {
    R8 corners[4][3];
    for (int k = 0; k < 4; ++k) {
      corners[k][0] = 3 * c.at[std::size_t(k)];
      corners[k][1] = -c.at[std::size_t(k)];
      corners[k][2] = 0;
    }
    I4 start = 0, ier = 0;
    EXPECT_EQ(clotu5(blk::TOL(2), &corners[0][0], &corners[0][0], 4, start, ier), c.answer);
    if (c.answer == 0) EXPECT_EQ(start, c.start);
    else EXPECT_EQ(ier, 23);
  }
  // Through clotu4: four open sides whose corners lie on one line, extremes 2 and 4.
  SideTable t({segment({1, 0, 0}, {1.5, 1, 0}), segment({0, 0, 0}, {0.5, 1, 0}), segment({2, 0, 0}, {2.5, 1, 0}),
               segment({3, 0, 0}, {3.5, 1, 0})});
  const Grouped g = group(t, {1, 1, 1, 1}, false, false, false);
  EXPECT_EQ(g.answer, 1);
  EXPECT_EQ(g.ier, 23);
}

TEST_F(Closing, SideCodesOfAnEarlierCallAreNotKept) {
  // Two quarter circles in one plane: both 4.
  std::vector<std::array<R8, 3>> q1, q2;
  for (int k = 0; k <= 8; ++k) {
    const R8 a = kPi / 2 * k / 8;
    q1.push_back({std::cos(a), std::sin(a), 0});
    q2.push_back({std::cos(a + kPi / 2), std::sin(a + kPi / 2), 0});
  }
  SideTable fit({q1, q2});
  ASSERT_EQ(group(fit, {1, 1, 2, 2}, false, false, false).codes, (std::array<I4, 4>{4, 4, 2, 2}));
  // Two used sides on one line: no plane through the chain, no code this call.
  SideTable line({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {2, 0, 0})});
  const Grouped g = group(line, {1, 1, 2, 2}, false, false, false);
  ASSERT_EQ(g.answer, 0);
  EXPECT_EQ(g.codes, (std::array<I4, 4>{0, 0, 2, 2}));
}

std::size_t liveEdges() {
  std::size_t n = 0;
  cdb::forEachLive([&](I4 p) { n += elemtype::lectypRaw(p) == elemtype::kEdge ? 1 : 0; });
  return n;
}

TEST_F(Closing, SurfaceClosureRefusedInTurnLeavesNoTableAndNoEdge) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 5}, 2.0);
  const std::size_t before = liveEdges();
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        const Closure c = closure(cyl.surface);
        if (c.ier != 0) {
          EXPECT_EQ(c.sides, (std::array<I4, 4>{}));
          EXPECT_EQ(liveEdges(), before) << "edges made on the surface left after a failure";
        } else {
          for (I4 e : c.sides) {
            I4 ier = 0;
            mbueff(e, ier);
          }
        }
        return c.ier;
      },
      36);
  EXPECT_GE(requests, 2);
}

// ---- self-crossing ----

I4 crossing(I4 face, I4 mode = 0) {
  I4 ier = -1;
  tescro(face, mode, ier);
  return ier;
}

TEST_F(Closing, SoundFacesPass) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  for (I4 f : box.faces) EXPECT_EQ(crossing(f), 0);
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 5}, 2.0);
  for (I4 f : cyl.faces) EXPECT_EQ(crossing(f), 0);
}

TEST_F(Closing, EdgesMeetingOtherThanAtTheirVertexCross) {
  const I4 p = xyPlane();
  // The third edge ends on the inside of the first.
  hostlog::clear();
  EXPECT_EQ(crossing(polygonFace(p, {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}})), 23);
  EXPECT_TRUE(traced(22023, "TESCRO  "));
  // Three collinear edges, each overlapping the others: accepted in mode 0, not in mode 1.
  const I4 flat = polygonFace(p, {{0, 0}, {4, 0}, {2, 0}});
  EXPECT_EQ(crossing(flat, 0), 0);
  hostlog::clear();
  EXPECT_EQ(crossing(flat, 1), 23);
  EXPECT_TRUE(traced(26023, "TESCRO  "));
}

TEST_F(Closing, AdjacentEdgesCrossingInsideBothCross) {
  const I4 p = xyPlane();
  // The second edge turns back under the first and crosses it at (2.5, 0).
  const I4 e1 = hostmodel::segment(p, {0, 0}, {4, 0});
  geomrec::UvPolyArc down, up;
  down.u = {4, -1};
  down.v = {0, -1};
  up.u = {3, -1};
  up.v = {-1, 2};
  const I4 e2 = hostmodel::edge(p, geomrec::uvCurve({down, up}), geomrec::edgeLimits(1, 2, 0.0, 1.0));
  const I4 e3 = hostmodel::segment(p, {2, 1}, {0, 0});
  hostlog::clear();
  EXPECT_EQ(crossing(hostmodel::face({{e1, e2, e3}})), 23);
  EXPECT_TRUE(traced(23023, "TESCRO  "));
}

TEST_F(Closing, AnEdgeCrossingItselfCrosses) {
  const I4 p = xyPlane();
  // A loop whose first edge has a knot: (s^3 - s, s^2) for s from -1.5 to 1.5 crosses itself
  // at s = -1 and 1; laid as one arc (the crossing inside it), as two (between neighbours)
  // and as three (between arcs apart).
  const auto powers = [](R8 a, R8 c) {  // (a t + c)^k coefficients for k = 1..3
    return std::array<std::array<R8, 4>, 3>{
        {{c, a, 0, 0}, {c * c, 2 * a * c, a * a, 0}, {c * c * c, 3 * a * c * c, 3 * a * a * c, a * a * a}}};
  };
  for (const int pieces : {1, 2, 3}) {
    std::vector<geomrec::UvPolyArc> arcs;
    for (int j = 0; j < pieces; ++j) {
      const R8 a = 3.0 / pieces;
      const auto pw = powers(a, -1.5 + a * j);
      geomrec::UvPolyArc knot;
      knot.u = {pw[2][0] - pw[0][0], pw[2][1] - pw[0][1], pw[2][2] - pw[0][2], pw[2][3] - pw[0][3]};
      knot.v = {pw[1][0], pw[1][1], pw[1][2], pw[1][3]};
      arcs.push_back(knot);
    }
    const I4 k = hostmodel::edge(p, geomrec::uvCurve(arcs), geomrec::edgeLimits(1, I2(pieces), 0.0, 1.0));
    // From the knot's end (1.875, 2.25) back to its start (-1.875, 2.25) over the top.
    const I4 back1 = hostmodel::segment(p, {1.875, 2.25}, {1.875, 4});
    const I4 back2 = hostmodel::segment(p, {1.875, 4}, {-1.875, 4});
    const I4 back3 = hostmodel::segment(p, {-1.875, 4}, {-1.875, 2.25});
    hostlog::clear();
    EXPECT_EQ(crossing(hostmodel::face({{k, back1, back2, back3}})), 23) << pieces << " arcs";
    EXPECT_TRUE(traced(9023, "TESCRO  ")) << pieces << " arcs";
  }
}

TEST_F(Closing, SelfCrossingRefusedInTurnLeavesNoTable) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  testsupport::refuseEachAllocationInTurn([] {}, [&] { return crossing(box.faces[0]); }, 36);
}

}  // namespace
