// Curve networks ordered into nodes and chains (ordfr1 and its node finder, resolution and
// chain walk), and their clean-up (dead ends and loops of negligible arcs).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "construct/netelim.h"
#include "construct/network.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;
using hostmodel::V3;

class Network : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

I4 lineNumber(V3 p, V3 q) { return num(hostmodel::line(p, q).element); }

// One call of ordfr1 and everything it answers.
struct Ordered {
  std::vector<std::uint64_t> rec;
  I4 components = 0, chains = 0, curvesOut = 0, maxNode = 0, ambiguous = 0, ier = -1, result = -1;
  std::vector<I4> perComponent, chainLength;
  net::NetworkHeader& header() { return *net::header(rec.data()); }
  net::NetworkCurveEntry entry(I4 e) { return net::entries(rec.data())[e - 1]; }
  I2 node(I4 k) { return net::nodeTable(rec.data(), header().curves)[k - 1]; }
};

Ordered order(const std::vector<I4>& curves, I4 mode = 0, R8 tol = -1) {
  Ordered o;
  const I4 n = I4(curves.size());
  o.rec.assign(std::size_t(net::recordWords(n)), 0);
  o.perComponent.assign(std::size_t(n), 0);
  o.chainLength.assign(std::size_t(n), 0);
  o.result = ordfr1(n, curves.data(), tol < 0 ? blk::TOL(1) : tol, mode, o.rec.data(), o.components,
                    o.perComponent.data(), o.chains, o.chainLength.data(), o.curvesOut, o.maxNode, o.ambiguous, o.ier);
  return o;
}

// A square ABCD of side 10 and its diagonal AC: AB, BC, CD, DA, AC.
std::vector<I4> squareAndDiagonal() {
  const V3 a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0}, d{0, 10, 0};
  return {lineNumber(a, b), lineNumber(b, c), lineNumber(c, d), lineNumber(d, a), lineNumber(a, c)};
}

TEST_F(Network, SquareWithADiagonal) {
  Ordered o = order(squareAndDiagonal());
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(o.header().length, 11);
  EXPECT_EQ(o.header().curves, 5);
  EXPECT_EQ(o.header().zero, 0);
  EXPECT_EQ(o.header().nodes, 4);
  const I2 firstEnds[4] = {1, 2, 4, 6};
  for (I4 k = 1; k <= 4; ++k) EXPECT_EQ(o.node(k), firstEnds[k - 1]) << k;
  EXPECT_EQ(net::nodeTable(o.rec.data(), 5)[4], 0);  // filled to four values
  // chains AB-BC, CD-DA, AC, every curve run from its start
  EXPECT_EQ(o.chains, 3);
  EXPECT_EQ(o.components, 1);
  EXPECT_EQ(o.perComponent[0], 3);
  EXPECT_EQ(o.chainLength, (std::vector<I4>{2, 2, 1, 0, 0}));
  const I2 curve[5] = {1, 2, 3, 4, 5}, from[5] = {1, 2, 3, 4, 1}, to[5] = {2, 3, 4, 1, 3};
  for (I4 e = 1; e <= 5; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(o.entry(e).curve, curve[e - 1]);
    EXPECT_EQ(o.entry(e).sense, 1);
    EXPECT_EQ(o.entry(e).entryNode, from[e - 1]);
    EXPECT_EQ(o.entry(e).exitNode, to[e - 1]);
  }
  EXPECT_EQ(o.maxNode, 3);
  EXPECT_EQ(o.ambiguous, kLogicalFalse);
  EXPECT_EQ(o.curvesOut, 5);
  // the box of the ends
  EXPECT_LE(o.header().box[0], 0.0f);
  EXPECT_GE(o.header().box[1], 10.0f);
}

TEST_F(Network, ChainsOfOpenAndReversedCurves) {
  // An open chain of three, the middle one given backwards, and a separate curve.
  const std::vector<I4> curves = {lineNumber({0, 0, 0}, {1, 0, 0}), lineNumber({2, 0, 0}, {1, 0, 0}),
                                  lineNumber({2, 0, 0}, {3, 0, 0}), lineNumber({0, 5, 0}, {1, 5, 0})};
  Ordered o = order(curves);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.components, 2);
  EXPECT_EQ(o.chains, 2);
  EXPECT_EQ(o.chainLength[0], 3);
  EXPECT_EQ(o.chainLength[1], 1);
  EXPECT_EQ(o.header().nodes, 6);
  EXPECT_EQ(o.maxNode, 2);
  const I2 sense[4] = {1, -1, 1, 1};
  for (I4 e = 1; e <= 4; ++e) {
    EXPECT_EQ(o.entry(e).curve, e);
    EXPECT_EQ(o.entry(e).sense, sense[e - 1]) << e;
  }
  // nodes numbered per component, the walk entering each curve where the last one left
  EXPECT_EQ(o.entry(2).entryNode, o.entry(1).exitNode);
  EXPECT_EQ(o.entry(3).entryNode, o.entry(2).exitNode);
  EXPECT_LE(std::max({o.entry(1).exitNode, o.entry(3).exitNode}), 4);
  EXPECT_GE(std::min(o.entry(4).entryNode, o.entry(4).exitNode), 5);
}

TEST_F(Network, ThreeEndsInARowAreSplit) {
  // Ends at 1, 1.0006 and 1.0013: the outer two are not within TOL(1) = 1e-3 of each other,
  // so the node is ambiguous and keeps only the shorter link.
  const std::vector<I4> curves = {lineNumber({0, 0, 0}, {1, 0, 0}), lineNumber({1.0006, 0, 0}, {2, 0, 0}),
                                  lineNumber({1.0013, 0, 0}, {1.0013, 3, 0})};
  Ordered o = order(curves);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.ambiguous, kLogicalTrue);
  EXPECT_EQ(o.header().nodes, 5);
  EXPECT_EQ(o.maxNode, 2);
  EXPECT_EQ(o.components, 2);
  // curves 1 and 2 meet, curve 3 stands apart
  EXPECT_EQ(o.chainLength[0], 2);
  EXPECT_EQ(o.chainLength[1], 1);
  // four mutually close ends are complete and need no resolution
  host::reset();
  const std::vector<I4> star = {lineNumber({0, 0, 0}, {1, 0, 0}), lineNumber({1.0003, 0, 0}, {2, 0, 0}),
                                lineNumber({1, 0.0003, 0}, {1, 1, 0}), lineNumber({1, -0.0003, 0}, {1, -1, 0})};
  Ordered s = order(star);
  ASSERT_EQ(s.result, 0);
  EXPECT_EQ(s.ambiguous, kLogicalFalse);
  EXPECT_EQ(s.maxNode, 4);
  EXPECT_EQ(s.chains, 4);
}

TEST_F(Network, ClosedAndDegenerateCurves) {
  // A ring of three: one closed chain from the start of its lowest-numbered curve.
  const std::vector<I4> ring = {lineNumber({1, 0, 0}, {0, 1, 0}), lineNumber({0, 0, 0}, {1, 0, 0}),
                                lineNumber({0, 1, 0}, {0, 0, 0})};
  Ordered o = order(ring);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.chains, 1);
  EXPECT_EQ(o.chainLength[0], 3);
  EXPECT_EQ(o.entry(1).curve, 1);
  EXPECT_EQ(o.entry(1).sense, 1);
  EXPECT_EQ(o.entry(3).exitNode, o.entry(1).entryNode);
  // A curve shorter than the tolerance is degenerate: its ends become two nodes.
  host::reset();
  Ordered d = order({lineNumber({0, 0, 0}, {0.0004, 0, 0})});
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.header().nodes, 2);
  EXPECT_EQ(d.entry(1).entryNode, 1);
  EXPECT_EQ(d.entry(1).exitNode, 2);
}

TEST_F(Network, UnboundedLineClippedToTheModelBox) {
  const auto wire = hostmodel::line({0, 2, 0}, {1, 2, 0});
  I4 length = 0, record = 0, parameters = 0, subtype = 0;
  ASSERT_EQ(adrlne(wire.geometry, length, record, parameters, subtype), 1);
  auto limits = rec::load<rec::LineParameters>(blk::zoneStart(parameters));
  limits.t1 = -blk::TOL(3);
  limits.t2 = blk::TOL(3);
  rec::store(blk::zoneStart(parameters), limits);
  I4 unbounded = 0, ier = -1;
  R8 ends[6];
  ASSERT_EQ(extdinf(num(wire.element), unbounded, ends, ier), 0);
  EXPECT_EQ(unbounded, kLogicalTrue);
  const R8 edge = blk::TOL(3) - blk::TOL(1);
  const R8 expected[6] = {-edge, 2, 0, edge, 2, 0};  // along x: the other axes ignored
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], expected[k], 1e-9) << k;
  Ordered o = order({num(wire.element)});
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.header().nodes, 2);
  EXPECT_NEAR(o.header().box[1], edge, 1.0);
  // a bounded line is left alone, a wrong number fails
  const I4 bounded = lineNumber({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(extdinf(bounded, unbounded, ends, ier), 0);
  EXPECT_EQ(unbounded, kLogicalFalse);
  EXPECT_EQ(extdinf(987654, unbounded, ends, ier), 1);
  EXPECT_EQ(ier, 1997);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 11997);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "EXTDINF ");
}

TEST_F(Network, DeadEndKeptInModeZeroRemovedInModeOne) {
  // A stem of length TOL(1) / 2 hanging from A.
  const R8 half = blk::TOL(1) / 2;
  for (I4 mode : {0, 1}) {
    SCOPED_TRACE(mode);
    host::reset();
    std::vector<I4> curves = squareAndDiagonal();
    curves.push_back(lineNumber({0, 0, 0}, {-half, 0, 0}));
    Ordered o = order(curves, mode);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.ier, 0);
    EXPECT_EQ(o.maxNode, mode == 0 ? 4 : 3);
    if (mode == 0) {
      EXPECT_EQ(o.curvesOut, 6);
      EXPECT_EQ(o.header().curves, 6);
      EXPECT_EQ(o.header().nodes, 5);  // the stem's far end is a node of its own
    } else {
      EXPECT_EQ(o.curvesOut, 5);
      EXPECT_EQ(o.header().length, 11);
      EXPECT_EQ(o.header().curves, 5);
      EXPECT_EQ(o.header().nodes, 4);
      for (I4 e = 1; e <= 5; ++e) EXPECT_NE(o.entry(e).curve, 6);
    }
  }
  // mode 2 fails once a node joins three ends
  host::reset();
  Ordered bad = order(squareAndDiagonal(), 2);
  EXPECT_EQ(bad.result, 1);
  EXPECT_EQ(bad.ier, 161);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ORDFR1;");
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4);
}

// A line P J ending at J and short stems from J, each of length 4e-4, in the directions given.
std::vector<I4> stems(bool withLine, const std::vector<V3>& directions) {
  std::vector<I4> curves;
  if (withLine) curves.push_back(lineNumber({-10, 0, 0}, {0, 0, 0}));
  for (const V3& d : directions) curves.push_back(lineNumber({0, 0, 0}, {4e-4 * d.x, 4e-4 * d.y, 4e-4 * d.z}));
  return curves;
}

std::vector<I4> curvesLeft(Ordered& o) {
  std::vector<I4> c;
  for (I4 e = 1; e <= o.header().curves; ++e) c.push_back(o.entry(e).curve);
  std::sort(c.begin(), c.end());
  return c;
}

TEST_F(Network, ChoiceAmongDeadEnds) {
  const R8 h = std::sqrt(0.75);
  struct Case {
    const char* what;
    bool withLine;
    std::vector<V3> directions;
    std::vector<I4> left;
  };
  for (const Case& c : std::vector<Case>{
           // the stem meeting the line at a right angle goes, the straight one stays
           {"straight and right-angled", true, {{1, 0, 0}, {0, 1, 0}}, {1, 2}},
           {"right-angled and straight", true, {{0, 1, 0}, {1, 0, 0}}, {1, 3}},
           // two stems tied on every criterion go together
           {"a tie", true, {{0, 1, 0}, {0, -1, 0}}, {1}},
           // three stems alone at a node are a whole component: none goes
           {"a whole component", false, {{1, 0, 0}, {-0.5, h, 0}, {-0.5, -h, 0}}, {1, 2, 3}}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    Ordered o = order(stems(c.withLine, c.directions), 1);
    ASSERT_EQ(o.result, 0) << o.ier;
    EXPECT_EQ(o.ier, 0);
    EXPECT_EQ(o.curvesOut, I4(c.left.size()));
    EXPECT_EQ(curvesLeft(o), c.left);
  }
}

TEST_F(Network, ChoiceRefusesBadRanks) {
  // Two candidate arcs from node 1, curves 1 and 2.
  std::vector<std::uint64_t> rec(8, 0);
  net::header(rec.data())->curves = 2;
  net::entries(rec.data())[0] = net::NetworkCurveEntry{1, 1, 1, 2};
  net::entries(rec.data())[1] = net::NetworkCurveEntry{2, 1, 1, 3};
  const I4 chainLength[2] = {1, 1};
  const std::vector<R8> distances(16, 0.0);
  const I4 curves[2] = {1, 2};
  struct Case {
    I4 ranks[6];
    I4 stage;
  };
  for (const Case& c : {Case{{1, 1, 0, 0, 0, 0}, 1}, Case{{0, 0, 0, 0, 0, 0}, 2}, Case{{0, 9, -1, 0, 0, 7}, 2}}) {
    net::EliminationCriteria criteria{};
    std::copy(c.ranks, c.ranks + 6, criteria.rank);
    net::NetworkArc arcs[2] = {{1, 2, -3}, {1, 3, -3}};
    I4 ier = -1;
    EXPECT_EQ(ordcfe(2, chainLength, rec.data(), 4, distances.data(), curves, &criteria, nullptr, nullptr, arcs, ier),
              1);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.stage);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ORDCFE;");
  }
  // one candidate needs no criteria; ties on criteria 3 and 4 alone both go
  net::EliminationCriteria criteria{};
  net::NetworkArc one[2] = {{1, 2, -3}, {1, 3, 1}};
  I4 ier = -1;
  EXPECT_EQ(ordcfe(2, chainLength, rec.data(), 4, distances.data(), curves, &criteria, nullptr, nullptr, one, ier), 0);
  EXPECT_EQ(one[0].state, 99);
  EXPECT_EQ(one[1].state, 1);
  criteria.rank[2] = 1;
  criteria.rank[3] = 2;
  net::NetworkArc two[2] = {{1, 2, -3}, {1, 3, -3}};
  EXPECT_EQ(ordcfe(2, chainLength, rec.data(), 4, distances.data(), curves, &criteria, nullptr, nullptr, two, ier), 0);
  EXPECT_EQ(two[0].state, 99);
  EXPECT_EQ(two[1].state, 99);
}

TEST_F(Network, NegligibleCycles) {
  struct Case {
    const char* what;
    std::vector<net::NetworkArc> arcs;
    I4 result, cycles;
    std::vector<I4> states;
  };
  std::vector<net::NetworkArc> ring;
  for (I4 a = 1; a <= 25; ++a) ring.push_back({a, a % 25 + 1, 2});  // 25! saturates
  for (const Case& c : std::vector<Case>{
           // an arc and a loop at its far node: three steps, S = 2
           {"an arc and a loop", {{1, 2, 2}, {2, 2, 2}}, 1, 0, {}},
           {"a triangle with ordinary arcs at its corners",
            {{1, 2, 2}, {2, 3, 2}, {3, 1, 2}, {1, 4, 1}, {2, 5, 1}, {3, 6, 1}},
            0,
            3,
            {4, 4, 4, 1, 1, 1}},
           {"a negligible arc closing no cycle", {{1, 2, 2}, {1, 3, 1}, {2, 4, 1}, {1, 5, 1}}, 0, 0, {2, 1, 1, 1}},
           {"a closed loop arc", {{1, 1, 2}, {1, 2, 1}}, 0, 1, {4, 1}},
           // every arc negligible and none closing a cycle: the search ends, nothing marked
           {"three negligible arcs from one node", {{1, 2, 2}, {1, 3, 2}, {1, 4, 2}}, 0, 0, {2, 2, 2}},
           {"a ring of 25", ring, 0, 25, std::vector<I4>(25, 4)}}) {
    SCOPED_TRACE(c.what);
    std::vector<net::NetworkArc> arcs = c.arcs;
    I4 cycles = -1, ier = -1;
    EXPECT_EQ(ordafd(I4(arcs.size()), 0, nullptr, arcs.data(), cycles, ier), c.result);
    if (c.result == 1) {
      EXPECT_EQ(ier, 161);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 3);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ORDAFD;");
      continue;
    }
    EXPECT_EQ(cycles, c.cycles);
    for (std::size_t a = 0; a < arcs.size(); ++a) EXPECT_EQ(arcs[a].state, c.states[a]) << a;
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Network, OptionsOfAMode) {
  net::EliminationCriteria c{};
  I4 dead = 0, loops = 0, whole = -5, ier = -1;
  EXPECT_EQ(ordnoi(1, dead, loops, whole, &c, &c, ier), 0);
  EXPECT_EQ(dead, kLogicalTrue);
  EXPECT_EQ(loops, kLogicalTrue);
  EXPECT_EQ(whole, kLogicalFalse);
  EXPECT_EQ(std::vector<I4>(c.rank, c.rank + 6), (std::vector<I4>{3, 4, 1, 2, 5, 6}));
  EXPECT_EQ(c.distanceWeight, 1.0);
  EXPECT_EQ(c.angleWeight, 5.0);
  EXPECT_EQ(ordnoi(0, dead, loops, whole, &c, &c, ier), 0);
  EXPECT_EQ(dead, kLogicalFalse);
  EXPECT_EQ(c.angleWeight, 0.0);
  EXPECT_EQ(ordnoi(2, dead, loops, whole, &c, &c, ier), 1);
  EXPECT_EQ(ier, 161);
}

TEST_F(Network, RefusingEachAllocation) {
  // Enough curves that the chain walk's lists and the resolution's pair list leave their
  // buffers; mode 1 removes a stem.
  std::vector<I4> curves;
  for (I4 mode : {0, 1}) {
    SCOPED_TRACE(mode);
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          curves = stems(true, {{1, 0, 0}, {0, 1, 0}});
          for (I4 k = 0; k < 12; ++k) curves.push_back(lineNumber({R8(k), 5, 0}, {R8(k + 1), 5, 0}));
          // seven ends within the tolerance of one point: 21 links
          for (I4 k = 0; k < 7; ++k)
            curves.push_back(lineNumber({20 + 1e-4 * k, 0, 0}, {20 + 1e-4 * k, R8(3 + k), 0}));
        },
        [&] {
          Ordered o = order(curves, mode);
          EXPECT_EQ(o.result, o.ier == 0 ? 0 : 1);
          return o.ier;
        },
        36);
  }
}

}  // namespace
