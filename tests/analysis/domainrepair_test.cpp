// The face domain on a closed support (tovdom, tovdo1, tovdo2) and the edge repairs across
// its closing line (toarfe, toarcr, toarff, toarf01, toarf02), on the cylinder's lateral
// halves: four patch columns closing at u = 0 / u = 4.

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/geomrec.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

class DomainRepair : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The loop of a face: its edges, their senses as logicals, its support.
struct Loop {
  std::vector<I4> edges;
  std::vector<std::int8_t> senses;
  I4 support = 0;
};

Loop loopOf(I4 face) {
  Loop l;
  I4 n = 0, e = 0, t = 0;
  lectp0(face, n);
  l.edges.resize(std::size_t(n));
  lectp1(face, n, l.edges.data());
  std::vector<I4> s(std::size_t(n), 1);
  sensfa(face, s.data(), e);
  EXPECT_EQ(e, 0);
  for (I4 v : s) l.senses.push_back(v == -1 ? std::int8_t(0) : std::int8_t(-1));
  recfon(face, l.support, t);
  return l;
}

I4 badOf(const Loop& l) {
  I4 bad = -1, ier = -1;
  EXPECT_EQ(tovdom(I4(l.edges.size()), l.edges.data(), l.senses.data(), l.support, bad, ier), 0);
  EXPECT_EQ(ier, 0);
  return bad;
}

// The first arc's cell in u of an edge.
I4 firstCellU(I4 edge) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(edge, 2, address, length), 0);
  rec::UvArc arc{};
  std::memcpy(&arc, blk::zoneStart(address) + 8, sizeof arc);
  return arc.iu;
}

TEST_F(DomainRepair, SoundFacesOfTheCylinder) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    Loop l = loopOf(c.faces[std::size_t(k)]);
    EXPECT_EQ(badOf(l), 0);
    I4 state = -1, ier = -1, support = l.support;
    ASSERT_EQ(tovdo2(I4(l.edges.size()), l.edges.data(), l.senses.data(), support, state, ier), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(ier, 0);
    I4 code = -9;
    ASSERT_EQ(verfac(0, c.faces[std::size_t(k)], code, ier), 0);
    EXPECT_EQ(code, 0);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// The second half's seam edge (u = 4) replaced by one on the other side of the closing
// line (u = 0) running the other way: the loop jumps across the line there.  With the new
// edge on the seam's 124 ring the repair takes an equivalent from the ring; without, it
// builds the counterpart at u = 1 of patch 4.
TEST_F(DomainRepair, SeamEdgeOnTheWrongSide) {
  for (const bool onRing : {true, false}) {
    SCOPED_TRACE(onRing);
    host::reset();
    const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
    Loop second = loopOf(c.faces[1]);
    I4 at = -1;
    for (std::size_t j = 0; j < second.edges.size(); ++j)
      if (firstCellU(second.edges[j]) == 4) {
        I4 words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
        adrare(second.edges[j], words, curve, limits, limitsLength, support, kind);
        I4 status = 0, side = 0, pu = 0, pv = 0;
        R8 value = 0, global = 0;
        teta1(blk::zoneStart(support), blk::zoneStart(curve), blk::zoneStart(limits), status, value, side, global,
              pu, pv);
        if (status == 1 && value > 0.5) at = I4(j);
      }
    ASSERT_GE(at, 0);
    const I4 own = second.edges[std::size_t(at)];
    R8 ends[6];
    I4 e = 0;
    ASSERT_EQ(tmnext(own, ends, e), 0);
    const bool up = ends[2] < ends[5];
    const I4 wrong = up ? hostmodel::segment(c.surface, {0, 1}, {0, 0}, onRing ? own : 0, 1, 1)
                        : hostmodel::segment(c.surface, {0, 0}, {0, 1}, onRing ? own : 0, 1, 1);
    second.edges[std::size_t(at)] = wrong;
    EXPECT_EQ(badOf(second), at + 1);
    const std::size_t elements = hosttest::liveCount();
    I4 state = -1, ier = -1, support = second.support;
    hostlog::clear();
    ASSERT_EQ(tovdo2(I4(second.edges.size()), second.edges.data(), second.senses.data(), support, state, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(badOf(second), 0);
    const I4 now = second.edges[std::size_t(at)];
    EXPECT_NE(now, wrong);
    if (onRing) {
      bool found = false;
      for (I4 cursor = 0, next = 0; lecchn(124, wrong, cursor, next) == 0; cursor = next) found = found || next == now;
      EXPECT_TRUE(found);
      EXPECT_EQ(hosttest::liveCount(), elements);  // nothing built
    } else {
      EXPECT_EQ(firstCellU(now), 4);
      EXPECT_GT(hosttest::liveCount(), elements);
    }
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// An edge along the seam at u = 0 with no twin: toarfe builds its counterpart at u = 1 of
// patch 4; an edge in the middle of a patch needs none.
TEST_F(DomainRepair, CounterpartBuiltAcrossTheClosingLine) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
  const I4 seam = hostmodel::segment(c.surface, {0, 0}, {0, 1}, 0, 1, 1);
  I4 newEdge = 0, created = 0, ier = -1;
  ASSERT_EQ(toarfe(seam, c.surface, 0, 1, newEdge, created, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(created, 1);
  ASSERT_GT(newEdge, 0);
  EXPECT_EQ(firstCellU(newEdge), 4);
  I4 words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  ASSERT_EQ(adrare(newEdge, words, curve, limits, limitsLength, support, kind), 1);
  I4 status = 0, side = 0, pu = 0, pv = 0;
  R8 value = 0, global = 0;
  teta1(blk::zoneStart(support), blk::zoneStart(curve), blk::zoneStart(limits), status, value, side, global, pu, pv);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(value, 1.0, 1e-9);
  EXPECT_EQ(pu, 4);
  // Its ends lie where the seam edge's do.
  R8 a[6], b[6];
  I4 e = 0;
  ASSERT_EQ(tmnext(seam, a, e), 0);
  ASSERT_EQ(tmnext(newEdge, b, e), 0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], b[k], 1e-6) << k;
  // Asked again, the counterpart is now found on the seam edge's 124 ring.
  const std::size_t elements = hosttest::liveCount();
  I4 again = 0;
  ASSERT_EQ(toarfe(seam, c.surface, 0, 1, again, created, ier), 0);
  EXPECT_EQ(again, newEdge);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(hosttest::liveCount(), elements);
  // Mid-patch: nothing to do.
  const I4 middle = hostmodel::segment(c.surface, {0.5, 0}, {0.5, 1}, 0, 1, 1);
  ASSERT_EQ(toarfe(middle, c.surface, 0, 1, again, created, ier), 0);
  EXPECT_EQ(again, -1);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(DomainRepair, CounterpartRefusesEachAllocation) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
  I4 seam = 0;
  std::size_t elements = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        seam = hostmodel::segment(c.surface, {0, 0}, {0, 1}, 0, 1, 1);
        elements = hosttest::liveCount();
      },
      [&] {
        I4 newEdge = 0, created = 0, ier = 0;
        toarfe(seam, c.surface, 0, 1, newEdge, created, ier);
        if (ier != 0) {
          EXPECT_EQ(hosttest::liveCount(), elements);
        }
        return ier;
      },
      36);
}

// An edge along v = 0.5 of the cylinder's surface whose first arc is the end of patch 4
// (u local 1 - eps .. 1) and whose second arc crosses patch 1: the first arc is cut when its
// length is at most 5 TOL(2), kept when longer.
TEST_F(DomainRepair, SliverEndCutFromTheLimits) {
  const R8 quarter = 3.0 * std::numbers::pi / 2.0;  // a cell's width on the radius 3
  for (const R8 factor : {0.99, 1.01}) {
    SCOPED_TRACE(factor);
    host::reset();
    const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
    const R8 eps = factor * 5.0 * blk::TOL(2) / quarter;
    geomrec::UvPolyArc a, b;
    a.iu = 4, a.u = {1.0 - eps, eps}, a.v = {0.5, 0.0};
    b.iu = 1, b.u = {0.0, 1.0}, b.v = {0.5, 0.0};
    I4 address = 0, length = 0;
    ASSERT_EQ(adres1(c.surface, 2, address, length), 0);
    const I4 edge = hostmodel::edge(c.surface, geomrec::uvCurve({a, b}, blk::zoneStart(address), 5),
                                    geomrec::edgeLimits(1, 2, 0.0, 1.0));
    I4 changed = -1, ier = -1;
    ASSERT_EQ(toarff(edge, c.surface, 0, 5.0, changed, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(adres1(edge, 3, address, length), 0);
    rec::EdgeLimits l{};
    std::memcpy(&l, blk::zoneStart(address), sizeof l);
    if (factor < 1) {
      EXPECT_EQ(changed, 1);
      EXPECT_EQ(l.firstArc, 2);
      EXPECT_EQ(l.lastArc, 2);
      EXPECT_EQ(l.t1, 0.0);
    } else {
      EXPECT_EQ(changed, 0);
      EXPECT_EQ(l.firstArc, 1);
    }
  }
}

// The repair that builds a counterpart, each allocation refused in turn: IER 36, no table
// left, the loop's entries as they came.
TEST_F(DomainRepair, RepairRefusesEachAllocation) {
  Loop loop;
  std::vector<I4> given;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
        loop = loopOf(c.faces[1]);
        for (auto& e : loop.edges)
          if (firstCellU(e) == 4) {
            R8 ends[6];
            I4 ier = 0;
            tmnext(e, ends, ier);
            const bool up = ends[2] < ends[5];
            I4 words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
            adrare(e, words, curve, limits, limitsLength, support, kind);
            I4 status = 0, side = 0, pu = 0, pv = 0;
            R8 value = 0, global = 0;
            teta1(blk::zoneStart(support), blk::zoneStart(curve), blk::zoneStart(limits), status, value, side,
                  global, pu, pv);
            if (status != 1 || value < 0.5) continue;
            e = up ? hostmodel::segment(c.surface, {0, 1}, {0, 0}, 0, 1, 1)
                   : hostmodel::segment(c.surface, {0, 0}, {0, 1}, 0, 1, 1);
          }
        given = loop.edges;
      },
      [&] {
        I4 state = -1, ier = 0, support = loop.support;
        hostlog::clear();
        tovdo2(I4(loop.edges.size()), loop.edges.data(), loop.senses.data(), support, state, ier);
        if (ier != 0) {
          EXPECT_EQ(state, 1);
          EXPECT_EQ(loop.edges, given);
          const auto* t = hostlog::last(hostlog::Kind::Trace);
          if (t != nullptr && t->text == "TOVDO2;") {
            EXPECT_EQ(t->code / 100, ier);  // IER x 100 + stage
          } else {
            ADD_FAILURE() << "no TOVDO2; trace";
          }
        } else {
          EXPECT_EQ(state, 2);
        }
        return ier;
      },
      36);
}

TEST_F(DomainRepair, CyclicArcNumbers) {
  struct Case {
    I4 i, n, wrapped;
  } cases[] = {{0, 4, 4}, {-4, 4, 4}, {5, 4, 1}, {8, 4, 4}, {3, 4, 3}, {-1, 4, 3}, {1, 0, 0}, {1, -2, 0}};
  for (const Case& c : cases) EXPECT_EQ(toarf01(c.i, c.n), c.wrapped) << c.i << " " << c.n;
  I2 pair[2] = {1, 1};
  const R8 span[3] = {0.0, 0.9, 0.2};
  toarf02(pair, span, 4);
  EXPECT_EQ(pair[0], 5);
  EXPECT_EQ(pair[1], 1);
  I2 kept[2] = {7, 9};
  toarf02(kept, span, 0);
  EXPECT_EQ(kept[0], 7);
  EXPECT_EQ(kept[1], 9);
}

TEST_F(DomainRepair, PlaneAndOpenSupportsAreSound) {
  const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  Loop l = loopOf(b.faces[0]);
  EXPECT_EQ(badOf(l), 0);
  I4 state = -1, ier = -1, support = l.support;
  ASSERT_EQ(tovdo2(I4(l.edges.size()), l.edges.data(), l.senses.data(), support, state, ier), 0);
  EXPECT_EQ(state, 1);
  I4 changed = -1, newEdge = 0, created = 0;
  EXPECT_EQ(toarff(l.edges[0], l.support, 0, 5.0, changed, ier), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(toarfe(l.edges[0], l.support, 0, 1, newEdge, created, ier), 0);
  EXPECT_EQ(newEdge, -1);
}

}  // namespace
