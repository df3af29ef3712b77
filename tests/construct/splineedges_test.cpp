// Edges from splines in a support's parameter plane (ytwnen, cut at the patch boundaries;
// ytwned, one patch per arc) and the cutting of arcs at given coordinate values (ixedpa).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "construct/splineedges.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

// The cleaning as the host does it; on request, the first arc's order then raised to 17
// (degree 16), as a cleaning that left it would.
namespace {
bool raiseOrder = false;
}  // namespace
extern "C" I4 __real_elicou(cV curve, cI length, cV limits, cV support, cI mode, cR tol1, cR tol2, V curveOut,
                            I lengthOut, V limitsOut, I ier);
extern "C" I4 __wrap_elicou(cV curve, cI length, cV limits, cV support, cI mode, cR tol1, cR tol2, V curveOut,
                            I lengthOut, V limitsOut, I ier) {
  const I4 answer = __real_elicou(curve, length, limits, support, mode, tol1, tol2, curveOut, lengthOut, limitsOut, ier);
  if (raiseOrder) {
    auto h = rec::load<rec::ArcHeader>(curveOut, 2);
    h.order = 17;
    rec::store(curveOut, h, 2);
  }
  return answer;
}

namespace {

using hostmodel::num;

class SplineEdges : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A flat grid of nu x nv unit cells in z = 0, cell (i, j) over [i - 1, i] x [j - 1, j].
I4 flatGrid(I4 nu, I4 nv) {
  std::vector<geomrec::Cell> cells;
  for (I4 i = 1; i <= nu; ++i)
    for (I4 j = 1; j <= nv; ++j) {
      geomrec::Cell c;
      c.coef.assign(12, 0.0);
      c.at(1, 1, 1) = i - 1;
      c.at(2, 1, 1) = 1;
      c.at(1, 1, 2) = j - 1;
      c.at(1, 2, 2) = 1;
      cells.push_back(c);
    }
  return hostmodel::surface(geomrec::patchGridRecord(nu, nv, cells));
}

// The support's knot structure of one direction.
struct Knots {
  I4 degree;
  std::vector<R8> knots;
  std::vector<I4> mult;
};
Knots unitKnots(I4 cells) {  // 0, 1, .., cells, degree 1, ends doubled
  Knots k{1, {}, {}};
  for (I4 i = 0; i <= cells; ++i) {
    k.knots.push_back(i);
    k.mult.push_back(i == 0 || i == cells ? 2 : 1);
  }
  return k;
}

// A Bezier spline (one piece) through the control points, on knots 0 .. 0, 1 .. 1.
struct Spline {
  std::vector<R8> points;  // u, v per point
  I4 degree() const { return I4(points.size() / 2) - 1; }
  std::vector<R8> knots() const {
    std::vector<R8> k(std::size_t(degree() + 1), 0.0);
    k.resize(std::size_t(2 * (degree() + 1)), 1.0);
    return k;
  }
};

struct Made {
  I4 result = -1, ier = -1, edge = 0;
};

Made wnen(I4 support, const Knots& u, const Knots& v, const Spline& s, R8 t0 = 0, R8 t1 = 1) {
  Made m;
  const std::vector<R8> kn = s.knots();
  const I4 np = I4(s.points.size() / 2), deg = s.degree(), nku = I4(u.knots.size()), nkv = I4(v.knots.size());
  const R8 noWeights = 0;
  m.result = ytwnen(blk::currentModel(), num(support), u.degree, u.knots.data(), nku, u.mult.data(), v.degree, v.knots.data(), nkv,
                    v.mult.data(), np, s.points.data(), deg, kn.data(), t0, t1, &noWeights, nullptr, m.edge, m.ier);
  return m;
}

Made wned(I4 support, const Spline& s, R8 t0 = 0, R8 t1 = 1) {
  Made m;
  const std::vector<R8> kn = s.knots();
  const R8 noWeights = 0;
  m.result = ytwned(blk::currentModel(), num(support), I4(s.points.size() / 2), s.points.data(), s.degree(), kn.data(), t0, t1,
                    &noWeights, nullptr, m.edge, m.ier);
  return m;
}

// The edge's arcs (zone 2) and limits (zone 3).
struct EdgeArcs {
  std::vector<std::uint64_t> arcs;
  rec::EdgeLimits limits{};
  I4 count() const { return rec::load<rec::CurveHead>(arcs.data()).arcs; }
  rec::UvArc arc(I4 k) const {
    I4 pos = 1;
    adrarc(arcs.data(), k, pos);
    return rec::load<rec::UvArc>(arcs.data(), pos);
  }
  // (u, v) of arc k at t.
  std::array<R8, 2> at(I4 k, R8 t) const {
    I4 pos = 1;
    adrarc(arcs.data(), k, pos);
    const I4 m = arc(k).header.order;
    std::vector<R8> c(std::size_t(2 * m));
    for (I4 i = 0; i < 2 * m; ++i) c[std::size_t(i)] = rec::f64w(arcs.data(), pos + 2 + i);
    return {cor(c.data(), m, t), cor(c.data() + m, m, t)};
  }
};
EdgeArcs arcsOf(I4 edgeNumber) {
  EdgeArcs e;
  I4 pointer = 0, ier = 0, address = 0, length = 0;
  giucnz(edgeNumber, pointer, ier);
  if (adres1(pointer, 2, address, length) != 0) return e;
  const std::byte* zone = blk::zoneStart(address);
  e.arcs.resize(std::size_t(length));
  std::memcpy(e.arcs.data(), zone, std::size_t(length) * 8);
  adres1(pointer, 3, address, length);
  e.limits = rec::load<rec::EdgeLimits>(blk::zoneStart(address));
  return e;
}

std::array<R8, 6> endsOf(I4 edgeNumber) {
  I4 pointer = 0, ier = 0;
  giucnz(edgeNumber, pointer, ier);
  std::array<R8, 6> ends{};
  tmnext(pointer, ends.data(), ier);
  return ends;
}

I4 gmacerWord(int byte) {
  I4 w = 0;
  std::memcpy(&w, blk::gmacer() + byte, 4);
  return w;
}

const Spline kArch{{0.2, 0.3, 1.0, 0.9, 1.8, 0.3}};

TEST_F(SplineEdges, CutAtThePatchBoundary) {
  const I4 grid = flatGrid(2, 1);
  const Made m = wnen(grid, unitKnots(2), unitKnots(1), kArch);
  ASSERT_EQ(m.result, 0);
  ASSERT_EQ(m.ier, 0);
  ASSERT_NE(m.edge, 0);
  const EdgeArcs e = arcsOf(m.edge);
  ASSERT_EQ(e.count(), 2);
  EXPECT_EQ(e.arc(1).iu, 1);
  EXPECT_EQ(e.arc(1).iv, 1);
  EXPECT_EQ(e.arc(2).iu, 2);
  EXPECT_EQ(e.arc(2).iv, 1);
  // the two arcs meet at local (1, 0.6) | (0, 0.6)
  EXPECT_NEAR(e.at(1, 1)[0], 1.0, 1e-9);
  EXPECT_NEAR(e.at(1, 1)[1], 0.6, 1e-9);
  EXPECT_NEAR(e.at(2, 0)[0], 0.0, 1e-9);
  EXPECT_NEAR(e.at(2, 0)[1], 0.6, 1e-9);
  EXPECT_EQ(e.limits.firstArc, 1);
  EXPECT_EQ(e.limits.lastArc, 2);
  // the ends lie on the surface's points at (0.2, 0.3) and (1.8, 0.3)
  const auto ends = endsOf(m.edge);
  const R8 expected[6] = {0.2, 0.3, 0, 1.8, 0.3, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[std::size_t(k)], expected[k], 1e-9) << k;
  EXPECT_EQ(hosttest::frames().back().request, "GCWNED  ");
  EXPECT_EQ(hosttest::frames().back().mode, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(SplineEdges, OneCellNoCut) {
  const I4 grid = flatGrid(1, 1);
  const Spline s{{0.2, 0.3, 0.5, 0.9, 0.8, 0.3}};
  const Made m = wnen(grid, unitKnots(1), unitKnots(1), s, 0.25, 1.0);
  ASSERT_EQ(m.result, 0);
  const EdgeArcs e = arcsOf(m.edge);
  ASSERT_EQ(e.count(), 1);
  EXPECT_EQ(e.arc(1).iu, 1);
  EXPECT_EQ(e.arc(1).iv, 1);
  EXPECT_NEAR(e.at(1, 0.5)[0], 0.5, 1e-9);  // normalized range [0, 1]: coordinates as given
  EXPECT_NEAR(e.at(1, 0.5)[1], 0.6, 1e-9);
  EXPECT_NEAR(e.limits.t1, 0.25, 1e-12);
  EXPECT_NEAR(e.limits.t2, 1.0, 1e-12);
}

TEST_F(SplineEdges, OnAPlane) {
  // ytwnen on a plane: the range from the first knot given, here one span [0, 1]: the
  // coordinates as given
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Made m = wnen(plane, unitKnots(1), unitKnots(1), kArch);
  ASSERT_EQ(m.result, 0) << m.ier;
  const EdgeArcs e = arcsOf(m.edge);
  ASSERT_EQ(e.count(), 1);
  EXPECT_EQ(e.arc(1).iu, 1);
  EXPECT_NEAR(e.at(1, 0.5)[0], 1.0, 1e-9);
  // ytwned on a plane: the arcs as given, patch (1, 1), a sampling hint
  host::reset();
  const I4 plane2 = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Made d = wned(plane2, kArch);
  ASSERT_EQ(d.result, 0) << d.ier;
  const EdgeArcs f = arcsOf(d.edge);
  ASSERT_EQ(f.count(), 1);
  EXPECT_EQ(f.arc(1).iu, 1);
  EXPECT_EQ(f.arc(1).iv, 1);
  EXPECT_GE(f.arc(1).header.samples, 2);
  EXPECT_NEAR(f.at(1, 0.5)[0], 1.0, 1e-9);
  EXPECT_NEAR(f.at(1, 0.5)[1], 0.6, 1e-9);
  EXPECT_EQ(hosttest::frames().back().request, "YTWNED  ");
}

TEST_F(SplineEdges, YtwnedPutsEachArcIntoItsMiddlesPatch) {
  // Two pieces on knots 0 0 0 0.5 1 1 1: the first ends in cell 1, the second's middle lies
  // in cell 2; the spline in cell units on a 2 x 1 grid.
  const I4 grid = flatGrid(2, 1);
  const std::vector<R8> points = {0.2, 0.3, 0.6, 0.6, 1.4, 0.6, 1.8, 0.3};
  const std::vector<R8> knots = {0, 0, 0, 0.5, 1, 1, 1};
  I4 edge = 0, ier = -1;
  const R8 noWeights = 0;
  ASSERT_EQ(ytwned(blk::currentModel(), num(grid), 4, points.data(), 2, knots.data(), 0.0, 1.0, &noWeights, nullptr, edge, ier), 0)
      << ier;
  const EdgeArcs e = arcsOf(edge);
  ASSERT_EQ(e.count(), 2);
  EXPECT_EQ(e.arc(1).iu, 1);
  EXPECT_EQ(e.arc(2).iu, 2);
  const auto ends = endsOf(edge);
  EXPECT_NEAR(ends[0], 0.2, 1e-9);
  EXPECT_NEAR(ends[3], 1.8, 1e-9);
  EXPECT_NEAR(ends[4], 0.3, 1e-9);
  // arc 2 rescaled into cell 2: its end at local u 0.8
  EXPECT_NEAR(e.at(2, 1)[0], 0.8, 1e-9);
}

TEST_F(SplineEdges, Refusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 face = num(box.faces[0]);
  struct Case {
    const char* what;
    I4 giutwsState, giutwsFlag;
    bool onFace;
    Knots u;
    Spline spline;
    I4 ier;
    std::vector<I4> message;
  };
  Knots thin{1, {0, 1, 1 + 1e-11, 2}, {2, 1, 1, 2}};
  Knots empty{1, {0, 1}, {1, 1}};  // no knot whose trailing multiplicities exceed the degree
  Knots flat{1, {1, 1}, {2, 2}};   // a range of no width
  for (const Case& c : std::vector<Case>{
           {"a face as support", 0, 0, true, unitKnots(2), kArch, 27, {3, face, 6, 0}},
           {"the query state", 2, 0, false, unitKnots(2), kArch, 2001, {1, 2}},
           {"the query flag", 0, 1, false, unitKnots(2), kArch, 2002, {0}},
           {"a patch of width 1e-11", 0, 0, false, thin, kArch, 23, {0}},
           {"an empty knot range", 0, 0, false, empty, kArch, 27, {0}},
           {"a knot range of no width", 0, 0, false, flat, kArch, 27, {0}},
           {"a constant spline", 0, 0, false, unitKnots(2), Spline{{0.5, 0.5}}, 2437, {0}}}) {
    SCOPED_TRACE(c.what);
    const I4 grid = flatGrid(2, 1);
    const std::size_t edges = hosttest::liveCount(249);
    hosttest::setGiutws(c.giutwsState, c.giutwsFlag);
    hosttest::setGiufinReports(true);
    Made m;
    if (c.onFace) {
      m = wnen(hostmodel::ptr(face), c.u, unitKnots(1), c.spline);
    } else {
      m = wnen(grid, c.u, unitKnots(1), c.spline);
    }
    hosttest::setGiutws(0, 0);
    EXPECT_EQ(m.result, 1);
    EXPECT_EQ(m.ier, c.ier);
    EXPECT_EQ(m.edge, 0);
    for (std::size_t k = 0; k < c.message.size(); ++k) EXPECT_EQ(gmacerWord(16 + 4 * int(k)), c.message[k]) << k;
    EXPECT_EQ(hosttest::liveCount(249), edges);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_EQ(hosttest::frames().back().mode, 1);
  }
}

TEST_F(SplineEdges, DegreeSixteenAfterTheCleaningIsRefused) {
  const I4 grid = flatGrid(2, 1);
  raiseOrder = true;
  hosttest::setGiufinReports(true);
  const Made m = wnen(grid, unitKnots(2), unitKnots(1), kArch);
  raiseOrder = false;
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.ier, 2430);
  EXPECT_EQ(gmacerWord(16), 1);
  EXPECT_EQ(gmacerWord(20), 16);
  EXPECT_EQ(m.edge, 0);
  EXPECT_EQ(hosttest::liveCount(249), 0u);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(SplineEdges, DegreeSixteenIsLoweredAndPasses) {
  // The cleaning lowers an arc of degree 16 to 15, which passes the degree test.
  Spline s;
  for (I4 i = 0; i <= 16; ++i) {
    s.points.push_back(0.1 + 0.8 * i / 16.0);
    s.points.push_back(0.3 + 0.2 * std::sin(i / 16.0 * 3.0));
  }
  const I4 grid = flatGrid(1, 1);
  const Made m = wnen(grid, unitKnots(1), unitKnots(1), s);
  ASSERT_EQ(m.result, 0) << m.ier;
  EXPECT_EQ(arcsOf(m.edge).arc(1).header.order, 16);
}

// An ArcData of arcs given by their (u, v) coefficient blocks, order m each.
std::vector<std::uint64_t> arcData(I4 m, const std::vector<std::vector<R8>>& blocks, I2 hint = 0) {
  std::vector<std::uint64_t> words(std::size_t(1 + blocks.size() * std::size_t(2 * m + 2)), 0);
  rec::store(words.data(), rec::CurveHead{I2(blocks.size()), 11, 0, 0});
  I4 w = 2;
  for (const auto& b : blocks) {
    rec::store(words.data(), rec::UvArc{rec::ArcHeader{I2(2 * m + 2), I2(m), hint, 0}, 1, 1, 0}, w);
    for (I4 c = 0; c < 2 * m; ++c) rec::setF64w(words.data(), w + 2 + c, b[std::size_t(c)]);
    w += 2 * m + 2;
  }
  return words;
}

struct Cut {
  I4 result = -1, ier = -1;
  I4 descriptor[3] = {0, 0, 0};
  std::byte* base = nullptr;
  rec::EdgeLimits limits() const { return rec::load<rec::EdgeLimits>(base + I8(descriptor[1]) * 8); }
  const std::byte* arcs() const { return base + I8(descriptor[1]) * 8 + 24; }
  I4 count() const { return rec::load<rec::CurveHead>(arcs()).arcs; }
  rec::UvArc arc(I4 k) const {
    I4 pos = 1;
    adrarc(arcs(), k, pos);
    return rec::load<rec::UvArc>(arcs(), pos);
  }
  R8 coordinate(I4 k, I4 coord, R8 t) const {
    I4 pos = 1;
    adrarc(arcs(), k, pos);
    const I4 m = arc(k).header.order;
    std::vector<R8> block(static_cast<std::size_t>(m));
    for (I4 i = 0; i < m; ++i) block[std::size_t(i)] = rec::f64w(arcs(), pos + 2 + coord * m + i);
    return cor(block.data(), m, t);
  }
  ~Cut() {
    if (descriptor[0] != 0) detes(descriptor[0]);
  }
};

void cut(Cut& c, const std::vector<std::uint64_t>& arcs, rec::EdgeLimits limits, I4 coord,
         const std::vector<R8>& values) {
  c.base = blk::data().base;
  c.result = ixedpa(&limits, arcs.data(), coord, I4(values.size()), values.data(), c.base, c.descriptor, c.ier);
}

TEST_F(SplineEdges, IxedpaCuts) {
  // Three straight arcs of order 2: u from 0 to 1, then 1 to 2, then 2 to 3; v = t.
  const auto arcs = arcData(2, {{0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}});
  {
    SCOPED_TRACE("no crossing: a copy with intervals set");
    Cut c;
    cut(c, arcs, {1, 3, 0, 0.25, 0.75}, 0, {5.0, 6.0});
    ASSERT_EQ(c.result, 0);
    ASSERT_EQ(c.count(), 3);
    for (I4 k = 1; k <= 3; ++k) {
      EXPECT_EQ(c.arc(k).iu, 1);
      EXPECT_NEAR(c.coordinate(k, 0, 0.5), k - 0.5, 1e-12);
    }
    EXPECT_EQ(c.limits().firstArc, 1);
    EXPECT_EQ(c.limits().lastArc, 3);
    EXPECT_EQ(c.limits().t1, 0.25);
    EXPECT_EQ(c.limits().t2, 0.75);
  }
  {
    SCOPED_TRACE("a value crossed inside arc 2, and one met at its sampling point");
    // order 2: 5 steps of 0.2; u = 1.4 lies on the sample t = 0.4 of arc 2, u = 2.5 inside arc 3
    Cut c;
    cut(c, arcs, {2, 3, 0, 0.5, 0.75}, 0, {1.4, 2.5});
    ASSERT_EQ(c.result, 0) << c.ier;
    ASSERT_EQ(c.count(), 5);  // one cut each: the zero-width piece dropped
    const I2 intervals[5] = {1, 1, 2, 2, 3};
    for (I4 k = 1; k <= 5; ++k) EXPECT_EQ(c.arc(k).iu, intervals[k - 1]) << k;
    EXPECT_NEAR(c.coordinate(2, 0, 1), 1.4, 1e-9);
    EXPECT_NEAR(c.coordinate(3, 0, 0), 1.4, 1e-9);
    EXPECT_NEAR(c.coordinate(3, 1, 1), 1.0, 1e-9);  // v reparametrized with u
    // the start (arc 2 at 0.5, u 1.5) in the second piece of arc 2, the end (arc 3 at 0.75)
    // in arc 3's second
    EXPECT_EQ(c.limits().firstArc, 3);
    EXPECT_NEAR(c.limits().t1, (0.5 - 0.4) / 0.6, 1e-9);
    EXPECT_EQ(c.limits().lastArc, 5);
    EXPECT_NEAR(c.limits().t2, 0.5, 1e-5);
  }
  {
    SCOPED_TRACE("an end on a crossing: the later piece, at 0");
    // the crossing of u = 1.5 in arc 2 as the search places it (steps of 0.2, the root
    // between the third and fourth samples)
    R8 t = 0, previous = 0;
    for (int j = 0; j < 3; ++j) {
      previous = t;
      t += 0.2;
    }
    const R8 block[2] = {1, 1};
    R8 d0 = cor(block, 2, previous) - 1.5, d1 = cor(block, 2, t) - 1.5, root = 0;
    I4 e = 0;
    ASSERT_EQ(coupla(block, 2, 1.5, previous, t, d0, d1, 1e-6, e, root), 0);
    Cut c;
    cut(c, arcs, {2, 2, 0, root, 1.0}, 0, {1.5});
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.limits().firstArc, 3);
    EXPECT_EQ(c.limits().t1, 0.0);
    EXPECT_EQ(c.limits().lastArc, 3);
    EXPECT_EQ(c.limits().t2, 1.0);
  }
  {
    SCOPED_TRACE("an end arc past the arc count: renumbered past the new count");
    Cut c;
    cut(c, arcs, {3, 5, 0, 0.75, 0.25}, 1, {0.5});  // v = t crosses 0.5 in every arc
    ASSERT_EQ(c.result, 0);
    ASSERT_EQ(c.count(), 6);
    EXPECT_EQ(c.arc(1).iv, 1);
    EXPECT_EQ(c.arc(2).iv, 2);
    EXPECT_EQ(c.arc(1).iu, 1);  // the other field kept
    EXPECT_EQ(c.limits().firstArc, 6);     // arc 3 at 0.75: its second piece
    EXPECT_EQ(c.limits().lastArc, 3 + 6);  // arc 5 = arc 2 at 0.25: its first piece, plus 6
  }
}

TEST_F(SplineEdges, IxedpaGrowsItsCrossingTable) {
  // One arc of order 2 from u 0 to 1 crossing 120 values: the table grows twice.
  std::vector<R8> values;
  for (I4 i = 1; i <= 120; ++i) values.push_back(i / 121.0);
  const auto arcs = arcData(2, {{0, 1, 0, 0}}, 200);
  Cut c;
  cut(c, arcs, {1, 1, 0, 0, 1}, 0, values);
  ASSERT_EQ(c.result, 0) << c.ier;
  EXPECT_EQ(c.count(), 121);
  for (I4 k = 1; k <= 121; ++k) EXPECT_EQ(c.arc(k).iu, k) << k;
  testsupport::refuseEachAllocationInTurn(
      [] {}, [&] {
        Cut d;
        cut(d, arcs, {1, 1, 0, 0, 1}, 0, values);
        return d.ier;
      },
      36);
  // the traces name the stage
  hosttest::refuseAllocation(1);
  Cut d;
  cut(d, arcs, {1, 1, 0, 0, 1}, 0, values);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2036);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "IXEDPA; ");
}

TEST_F(SplineEdges, RefusingEachAllocation) {
  I4 grid = 0;
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane);
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          grid = plane ? hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}) : flatGrid(3, 2);
        },
        [&] {
          const Spline s{{0.2, 0.3, 1.0, 1.9, 2.8, 0.3}};
          Made m = wnen(grid, unitKnots(plane ? 1 : 3), unitKnots(plane ? 1 : 2), s);
          if (m.ier == 7) return 36;  // the definition refused
          if (m.ier != 0) {
            EXPECT_EQ(m.edge, 0);
          }
          return m.ier;
        },
        36);
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          grid = plane ? hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}) : flatGrid(3, 2);
        },
        [&] {
          Made m = wned(grid, kArch);
          if (m.ier == 7) return 36;
          return m.ier;
        },
        36);
  }
}

}  // namespace
