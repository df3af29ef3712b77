// A curve of a face's parameter plane cut by the face's boundary (wfocil, wfoci1), its
// pieces along an edge settled (xfocil), on the top face of a box with a hole.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "classify/classify.h"
#include "classify/cutrecords.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {
// The crossing search answers an overlap without its second end, and the evaluation of a
// stretch's ends fails from its n-th call, when the test asks.
bool openOverlap = false;
int endsFailFrom = 0;
}  // namespace

extern "C" {
I4 __real_xarapf(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2,
                 R8* params1, R8* params2, R8* points, I count, I ier, cI capacity, I scratchHandle,
                 I scratchPosition, I scratchSize);
I4 __wrap_xarapf(cV support, cV curve1, cV limits1, cV curve2, cV limits2, cR tolerance, I4* arcs1, I4* arcs2,
                 R8* params1, R8* params2, R8* points, I count, I ier, cI capacity, I scratchHandle,
                 I scratchPosition, I scratchSize) {
  const I4 r = __real_xarapf(support, curve1, limits1, curve2, limits2, tolerance, arcs1, arcs2, params1, params2,
                             points, count, ier, capacity, scratchHandle, scratchPosition, scratchSize);
  if (openOverlap && ier == 0 && count >= 200) count -= 100;
  return r;
}
I4 __real_mnpext(cI type, cV recordA, cV recordB, cI x, cV y, I firstArc, I lastArc, R t1, R t2, R8* start, R8* end);
I4 __wrap_mnpext(cI type, cV recordA, cV recordB, cI x, cV y, I firstArc, I lastArc, R t1, R t2, R8* start, R8* end) {
  if (endsFailFrom > 0 && --endsFailFrom == 0) {
    endsFailFrom = 1;
    return 1;
  }
  return __real_mnpext(type, recordA, recordB, x, y, firstArc, lastArc, t1, t2, start, end);
}
}

namespace {

using cls::PieceEndHead;
using cls::PieceEndRecord;
constexpr R8 kPi = std::numbers::pi;

struct Piece {
  rec::EdgeLimits span;
  std::vector<PieceEndRecord> start, end;
  I4 code = 0;
};

// The top face of the box [0, 10]^3 with a hole of radius 2 along z at (5, 5); its plane's
// parameters are (x, y).
class CurveCut : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    openOverlap = false;
    endsFailFrom = 0;
    const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
    face = holed.faces[5];
    I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
    ASSERT_EQ(adrfac(face, length, record, edges, support, kind), 1);
    ASSERT_EQ(kind, 4);
    plane = blk::zoneStart(support);
    I4 cursor = 0, flag = 0, part = 0;
    while (lecpsu(face, cursor, cursor, flag, part) == 0) {
      I4 l = 0, c = 0, lim = 0, spare = 0, s = 0, k = 0;
      ASSERT_EQ(adrare(part, l, c, lim, spare, s, k), 1);
      curves.push_back(c);
      limits.push_back(lim);
    }
    ASSERT_EQ(curves.size(), 6u);
  }
  void TearDown() override {
    release();
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  void release() {
    if (handle != 0) detes(handle);
    handle = position = capacity = 0;
  }
  std::byte* first() const { return blk::dataWord(I8(position) + 1); }

  // wfocil (nb edges of the face), then xfocil in `mode` (0: none).
  I4 cut(const geomrec::Words& curve, I4 mode = 0, I4 nb = 6, I4 request = 0) {
    I4 ier = request;
    count = -1;
    wfocil(plane, 1, blk::zoneStart(1), nb, curves.data(), limits.data(), curve.data(), count, blk::data().base, handle,
           position, capacity, ier);
    if (ier == 0 && mode != 0)
      xfocil(mode, plane, 1, blk::zoneStart(1), nb, curves.data(), limits.data(), curve.data(), count, first(), ier);
    return ier;
  }
  std::vector<Piece> pieces() const {
    std::vector<Piece> out;
    I8 at = 3 * I8(count) + 1;
    for (I4 k = 0; k < count; ++k) {
      Piece p;
      p.span = rec::load<rec::EdgeLimits>(first(), 3 * I8(k) + 1);
      for (auto* group : {&p.start, &p.end}) {
        const auto head = rec::load<PieceEndHead>(first(), at);
        if (group == &p.start) p.code = head.code;
        for (I4 r = 0; r < head.count; ++r) group->push_back(rec::load<PieceEndRecord>(first(), at + 1 + 2 * r));
        at += PieceEndHead::words(head.count);
      }
      out.push_back(p);
    }
    return out;
  }
  // The position of a piece end along the one-arc curve u from a to b.
  static R8 along(R8 a, R8 b, R8 t) { return a + (b - a) * t; }

  I4 face = 0;
  const std::byte* plane = nullptr;
  std::vector<I4> curves, limits;
  I4 handle = 0, position = 0, capacity = 0, count = 0;
};

TEST_F(CurveCut, ALineAcrossTheHole) {
  ASSERT_EQ(cut(geomrec::uvSegment(-1, 5, 11, 5)), 0);
  const auto p = pieces();
  ASSERT_EQ(p.size(), 2u);
  const R8 ends[2][2] = {{0, 3}, {7, 10}};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(along(-1, 11, p[k].span.t1), ends[k][0], 1e-9);
    EXPECT_NEAR(along(-1, 11, p[k].span.t2), ends[k][1], 1e-9);
    // The side's edge at the outer end; at (3, 5) and (7, 5), where the hole's halves
    // meet, both halves; every one crossed (positive), sorted.
    const auto& outer = k == 0 ? p[k].start : p[k].end;
    const auto& hole = k == 0 ? p[k].end : p[k].start;
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_GT(outer[0].edge, 0);
    EXPECT_LE(outer[0].edge, 4);
    ASSERT_EQ(hole.size(), 2u);
    EXPECT_EQ(hole[0].edge, 5);
    EXPECT_EQ(hole[1].edge, 6);
  }
}

TEST_F(CurveCut, CurvesWithoutCrossings) {
  // missing the face
  ASSERT_EQ(cut(geomrec::uvSegment(-1, 20, 11, 20)), 0);
  EXPECT_EQ(count, 0);
  // no edge: the whole range, its ends' groups one zero record each
  ASSERT_EQ(cut(geomrec::uvSegment(-1, 20, 11, 20), 0, 0), 0);
  auto p = pieces();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].span.firstArc, 1);
  EXPECT_EQ(p[0].span.t1, 0.0);
  EXPECT_EQ(p[0].span.lastArc, 1);
  EXPECT_EQ(p[0].span.t2, 1.0);
  for (const auto* g : {&p[0].start, &p[0].end}) {
    ASSERT_EQ(g->size(), 1u);
    EXPECT_EQ((*g)[0].edge, 0);
    EXPECT_EQ((*g)[0].arc, 0);
  }
  // a point curve: one classification at its point
  struct Case {
    R8 u, v;
    I4 pieces;
  };
  for (const Case& c : {Case{2, 2, 1}, Case{5, 5, 0}, Case{12, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    ASSERT_EQ(cut(geomrec::uvCurve({{1, 1, {c.u}, {c.v}}})), 0);
    ASSERT_EQ(count, c.pieces);
    if (c.pieces == 1) {
      p = pieces();
      EXPECT_EQ(p[0].span.firstArc, 1);
      EXPECT_EQ(p[0].span.t1, 0.0);
      EXPECT_EQ(p[0].span.lastArc, 1);
      EXPECT_EQ(p[0].span.t2, 0.0);
    }
  }
}

// A circle about (0, 5) starting on the edge x = 0: the crossing at its closing point is in
// the group of the first piece's start beside the range's start.
TEST_F(CurveCut, AClosedCurveCutAtItsClosingPoint) {
  const auto pr = rec::load<rec::PlaneRecord>(plane);
  const auto circle =
      geomrec::uvCurve(geomrec::planeCircleArcs(pr, {0, 5, 10}, {1, 0, 0}, {0, 1, 0}, 1, -kPi / 2, 3 * kPi / 2));
  const I4 a = rec::load<rec::CurveHead>(circle.data()).arcs;
  ASSERT_EQ(cut(circle), 0);
  const auto p = pieces();
  ASSERT_EQ(p.size(), 1u);  // the half in x > 0
  EXPECT_EQ(p[0].span.firstArc, 1);
  EXPECT_EQ(p[0].span.t1, 0.0);
  EXPECT_NEAR(p[0].span.lastArc - 1 + p[0].span.t2, 0.5 * a, 1e-6);
  ASSERT_EQ(p[0].start.size(), 2u);
  EXPECT_EQ(p[0].start[0].edge, 0);
  EXPECT_GT(p[0].start[1].edge, 0);
}

// The line y = 0 runs along the face's edge from x = 0 to 10.
TEST_F(CurveCut, AStretchAlongAnEdgeByMode) {
  const auto line = geomrec::uvSegment(-2, 0, 12, 0);
  ASSERT_EQ(cut(line), 0);
  auto p = pieces();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(along(-2, 12, p[0].span.t1), 0, 1e-9);
  EXPECT_NEAR(along(-2, 12, p[0].span.t2), 10, 1e-9);
  ASSERT_FALSE(p[0].start.empty());
  EXPECT_LT(p[0].start.front().edge, 0);  // runs along the edge from its start
  struct Case {
    I4 mode, pieces, code;
  };
  for (const Case& c : {Case{3, 1, 0}, Case{4, 1, 0}, Case{2, 0, 0}}) {
    SCOPED_TRACE(c.mode);
    hostlog::clear();
    ASSERT_EQ(cut(line, c.mode), 0);
    ASSERT_EQ(count, c.pieces);
    if (c.pieces == 1) {
      p = pieces();
      EXPECT_NEAR(along(-2, 12, p[0].span.t1), 0, 1e-9);
      EXPECT_NEAR(along(-2, 12, p[0].span.t2), 10, 1e-9);
      EXPECT_EQ(p[0].code, c.code);  // mode 4: touching, written as 0
    }
    if (c.mode == 2) {
      ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ICD XFOCIL NON PREVU");
    }
  }
  // Without a stretch along an edge, mode 4 writes 100.
  ASSERT_EQ(cut(geomrec::uvSegment(-1, 5, 11, 5), 4), 0);
  for (const Piece& q : pieces()) EXPECT_EQ(q.code, 100);
}

TEST_F(CurveCut, Failures) {
  // More than 80 results with one edge.
  std::vector<geomrec::UvPolyArc> zig;
  for (int k = 0; k < 90; ++k) {
    const R8 x0 = k % 2 == 0 ? -0.1 : 0.1, y0 = 1 + 0.05 * k;
    zig.push_back({1, 1, {x0, -2 * x0}, {y0, 0.05}});
  }
  hostlog::clear();
  EXPECT_EQ(cut(geomrec::uvCurve(zig)), 50);
  EXPECT_EQ(count, 0);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 5001);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "WFOCIL  ");
  // A stretch along an edge whose second end is missing.
  openOverlap = true;
  hostlog::clear();
  EXPECT_EQ(cut(geomrec::uvSegment(-2, 0, 12, 0)), 88);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 8803);
  openOverlap = false;
  // A pending error on entry is traced and cleared; -666 passes over marked edges.
  hostlog::clear();
  EXPECT_EQ(cut(geomrec::uvSegment(-1, 5, 11, 5), 0, 6, 7), 0);
  EXPECT_EQ(count, 2);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "R.A.Z IER WFOCIL CHG512_QT_N7730254");
}

// The pieces xfocil keeps after a failing end evaluation are those its count names: a
// degenerate piece along an edge is dropped first, the next one's ends fail.
TEST_F(CurveCut, TheCountAfterAFailureNamesTheTable) {
  const auto line = geomrec::uvSegment(-2, 0, 12, 0);
  ASSERT_EQ(cut(line), 0);
  ASSERT_EQ(count, 1);
  const Piece along = pieces()[0];
  // Two pieces: (arc 1, 0.3) to itself, then the stretch; each group one record on the edge.
  release();
  I4 index = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 64, index, handle), 0);
  position = index - 1;
  capacity = 64;
  const rec::EdgeLimits degenerate{1, 1, 0, 0.3, 0.3};
  rec::store(first(), degenerate, 1);
  rec::store(first(), along.span, 4);
  const PieceEndRecord record = along.start.front();
  for (I4 g = 0; g < 4; ++g) {
    rec::store(first(), PieceEndHead{1, 0}, 7 + 3 * g);
    rec::store(first(), record, 8 + 3 * g);
  }
  count = 2;
  endsFailFrom = 1;
  I4 ier = -1;
  hostlog::clear();
  xfocil(3, plane, 1, blk::zoneStart(1), 6, curves.data(), limits.data(), line.data(), count, first(), ier);
  endsFailFrom = 0;
  EXPECT_EQ(ier, 19);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1901);
  ASSERT_EQ(count, 1);
  const auto left = rec::load<rec::EdgeLimits>(first(), 1);
  EXPECT_EQ(left.t1, along.span.t1);
  EXPECT_EQ(left.t2, along.span.t2);
}

TEST_F(CurveCut, EachRefusedTable) {
  const auto line = geomrec::uvSegment(-1, 5, 11, 5);
  testsupport::refuseEachAllocationInTurn([&] { release(); }, [&] {
    I4 ier = 0, n = 0;
    const rec::EdgeLimits range{1, 1, 0, 0.0, 1.0};
    wfoci1(plane, 1, blk::zoneStart(1), 6, curves.data(), limits.data(), line.data(), &range, n, blk::data().base,
           handle, position, capacity, ier);
    return ier;
  }, 36, {}, {}, [&] { return std::size_t(handle != 0 ? 1 : 0); });  // the output table is the caller's
}

}  // namespace
