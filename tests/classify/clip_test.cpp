// zfocil: the pieces of a curve of a plane's parameters inside a face, with their crossing
// records; yfocil's joining of pieces that meet on hand-laid tables; a support kind zfocil
// does not serve.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <numbers>
#include <vector>

#include "classify/classify.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

class Clip : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 2);
    I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
    ASSERT_EQ(adrfac(face, length, record, edges, support, kind), 1);
    plane = blk::zoneStart(support);
    I4 cursor = 0, flag = 0, part = 0;
    while (lecpsu(face, cursor, cursor, flag, part) == 0) {
      I4 l = 0, c = 0, lim = 0, spare = 0, s = 0, k = 0;
      ASSERT_EQ(adrare(part, l, c, lim, spare, s, k), 1);
      curves.push_back(c);
      limits.push_back(lim);
    }
  }
  void TearDown() override {
    if (handle != 0) detes(handle);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  // The pieces of the curve (a record of kind 249 on the square's plane).
  std::vector<rec::EdgeLimits> clip(const geomrec::Words& curve, I4& ier) {
    I4 count = -1;
    ier = -1;
    zfocil(plane, 4, blk::zoneStart(1), I4(curves.size()), curves.data(), limits.data(), curve.data(), count,
           blk::data().base, handle, position, capacity, ier);
    std::vector<rec::EdgeLimits> out;
    for (I4 k = 0; k < count; ++k) out.push_back(rec::load<rec::EdgeLimits>(blk::dataWord(position + 1 + 3 * k)));
    return out;
  }
  I4 face = 0;
  const std::byte* plane = nullptr;
  std::vector<I4> curves, limits;
  I4 handle = 0, position = 0, capacity = 0;
};

TEST_F(Clip, ASegmentAcrossTheSquareKeepsItsMiddleThird) {
  I4 ier = 0;
  const auto p = clip(geomrec::uvSegment(-1, 1, 3, 1), ier);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].firstArc, 1);
  EXPECT_EQ(p[0].lastArc, 1);
  EXPECT_NEAR(p[0].t1, 0.25, 1e-9);
  EXPECT_NEAR(p[0].t2, 0.75, 1e-9);
}

TEST_F(Clip, CurvesInsideAndOutside) {
  I4 ier = 0;
  const auto inside = clip(geomrec::uvSegment(0.5, 0.5, 1.5, 1.5), ier);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].t1, 0.0);
  EXPECT_EQ(inside[0].t2, 1.0);
  EXPECT_TRUE(clip(geomrec::uvSegment(3, 3, 4, 4), ier).empty());
  EXPECT_EQ(ier, 0);
  // In, out through the top, in again: two pieces.
  std::vector<geomrec::UvPolyArc> path{
      {1, 1, {-1, 2}, {0.5, 0}}, {1, 1, {1, 0}, {0.5, 2.5}}, {1, 1, {1, 0.5}, {3, -1.5}}};
  const auto two = clip(geomrec::uvCurve(path), ier);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].firstArc, 1);
  EXPECT_NEAR(two[0].t1, 0.5, 1e-9);
  EXPECT_EQ(two[0].lastArc, 2);
  EXPECT_NEAR(two[0].t2, 0.6, 1e-9);
  EXPECT_EQ(two[1].firstArc, 3);
  EXPECT_NEAR(two[1].t1, 2.0 / 3, 1e-9);
  EXPECT_EQ(two[1].lastArc, 3);
  EXPECT_NEAR(two[1].t2, 1.0, 1e-12);
}

// A circle that starts inside the square and leaves it through its lower side: the piece
// from its start to the first crossing and the piece from the second crossing to its end;
// they are not joined across the closing point.
TEST_F(Clip, AClosedCurveIsCutAtItsCrossingsOnly) {
  const auto pr = rec::load<rec::PlaneRecord>(plane);
  const auto arcs = geomrec::planeCircleArcs(pr, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.5, kPi / 2, kPi / 2 + 2 * kPi);
  const auto circle = geomrec::uvCurve(arcs);
  const I4 a = rec::load<rec::CurveHead>(circle.data()).arcs;
  I4 ier = 0;
  const auto p = clip(circle, ier);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(p.size(), 2u);
  // Inside from the start to the crossing at (0.5, 0), a quarter of the turn; from the
  // crossing at (1.5, 0), three quarters, to the end.
  EXPECT_EQ(p[0].firstArc, 1);
  EXPECT_EQ(p[0].t1, 0.0);
  EXPECT_NEAR(p[0].lastArc - 1 + p[0].t2, 0.25 * a, 1e-6);
  EXPECT_NEAR(p[1].firstArc - 1 + p[1].t1, 0.75 * a, 1e-6);
  EXPECT_EQ(p[1].lastArc, a);
  EXPECT_EQ(p[1].t2, 1.0);
}

// More than 80 crossings with one edge: IER 50, traced.
TEST_F(Clip, TooManyCrossingsWithOneEdge) {
  std::vector<geomrec::UvPolyArc> zig;
  for (int k = 0; k < 90; ++k) {
    const R8 x0 = k % 2 == 0 ? -0.1 : 0.1, y0 = 0.05 + 0.01 * k;
    zig.push_back({1, 1, {x0, -2 * x0}, {y0, 0.01}});
  }
  I4 ier = 0;
  EXPECT_TRUE(clip(geomrec::uvCurve(zig), ier).empty());
  EXPECT_EQ(ier, 50);
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 50);
  EXPECT_EQ(e->text, "ZFOCIL;");
}

TEST_F(Clip, EachRefusedAllocation) {
  const auto segment = geomrec::uvSegment(-1, 1, 3, 1);
  testsupport::refuseEachAllocationInTurn(
      [&] {
        if (handle != 0) detes(handle);
        handle = position = capacity = 0;
      },
      [&] {
        I4 ier = 0;
        clip(segment, ier);
        return ier;
      },
      36);
}

// ---- the crossing records kept with the pieces ----
// The table zfocil leaves: its pieces, then per piece the crossings at its start and at
// its end (a count, then two words per crossing).
struct Clipped {
  std::vector<rec::EdgeLimits> pieces;
  std::vector<std::pair<I4, I4>> counts;  // start and end crossings of each piece
  std::vector<std::vector<R8>> records;   // each piece's record words after the counts
};
Clipped readTable(const std::byte* first, I4 count) {
  Clipped c;
  for (I4 k = 0; k < count; ++k) c.pieces.push_back(rec::load<rec::EdgeLimits>(first + 24 * std::size_t(k)));
  const std::byte* x = first + 24 * std::size_t(count);
  for (I4 k = 0; k < count; ++k) {
    I4 a = 0, b = 0;
    std::memcpy(&a, x, 4);
    if (a < 0) {
      ADD_FAILURE() << "negative crossing count " << a;
      return c;
    }
    std::vector<R8> words(std::size_t(2 * a));
    std::memcpy(words.data(), x + 8, words.size() * 8);
    x += 8 * std::size_t(2 * a + 1);
    std::memcpy(&b, x, 4);
    if (b < 0) {
      ADD_FAILURE() << "negative crossing count " << b;
      return c;
    }
    std::vector<R8> second(std::size_t(2 * b));
    std::memcpy(second.data(), x + 8, second.size() * 8);
    words.insert(words.end(), second.begin(), second.end());
    x += 8 * std::size_t(2 * b + 1);
    c.counts.push_back({a, b});
    c.records.push_back(words);
  }
  return c;
}

// The top of a box [0, 10]^3 with a hole of radius 2 about (5, 5).
class HoledClip : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
    for (const I4 f : holed.faces) {
      I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
      if (adrfac(f, length, record, edges, support, kind) != 1 || kind != 4) continue;
      const auto pl = rec::load<rec::PlaneRecord>(blk::zoneStart(support));
      if (std::fabs(pl.origin()[2] - 10) > 1e-9 || std::fabs(pl.u()[2]) > 1e-9 || std::fabs(pl.v()[2]) > 1e-9) continue;
      face = f;
      plane = blk::zoneStart(support);
    }
    ASSERT_NE(face, 0);
    I4 cursor = 0, flag = 0, part = 0;
    while (lecpsu(face, cursor, cursor, flag, part) == 0) {
      if (flag != 0) continue;
      I4 l = 0, c = 0, lim = 0, spare = 0, s = 0, k = 0;
      ASSERT_EQ(adrare(part, l, c, lim, spare, s, k), 1);
      curves.push_back(c);
      limits.push_back(lim);
    }
  }
  void TearDown() override {
    if (handle != 0) detes(handle);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  // The plane's parameters of (x, y) on the top.
  std::array<R8, 2> uv(R8 x, R8 y) const {
    const auto pl = rec::load<rec::PlaneRecord>(plane);
    const rec::Point3 o = pl.origin(), a = pl.u(), b = pl.v();
    const R8 dx = x - o[0], dy = y - o[1];
    const R8 det = a[0] * b[1] - a[1] * b[0];
    return {(dx * b[1] - dy * b[0]) / det, (a[0] * dy - a[1] * dx) / det};
  }
  Clipped clip(const geomrec::Words& curve, I4 kind, I4& ier, I4& count) {
    count = -1;
    ier = 0;
    zfocil(plane, kind, blk::zoneStart(1), I4(curves.size()), curves.data(), limits.data(), curve.data(), count,
           blk::data().base, handle, position, capacity, ier);
    if (ier != 0) return {};
    return readTable(blk::dataWord(position + 1), count);
  }
  I4 face = 0;
  const std::byte* plane = nullptr;
  std::vector<I4> curves, limits;
  I4 handle = 0, position = 0, capacity = 0;
};

// The line y = 5 from x = -1 to 11: inside from 0 to 3 and from 7 to 10, each piece with
// one crossing at each end.
TEST_F(HoledClip, ALineAcrossTheHoleKeepsTwoPiecesWithTheirCrossings) {
  const auto a = uv(-1, 5), b = uv(11, 5);
  I4 ier = -1, count = 0;
  const Clipped c = clip(geomrec::uvSegment(a[0], a[1], b[0], b[1]), 4, ier, count);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(c.pieces.size(), 2u);
  const R8 ends[2][2] = {{1.0 / 12, 4.0 / 12}, {8.0 / 12, 11.0 / 12}};
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(c.pieces[k].t1, ends[k][0], 1e-9) << k;
    EXPECT_NEAR(c.pieces[k].t2, ends[k][1], 1e-9) << k;
    EXPECT_GE(c.counts[k].first, 1) << k;
    EXPECT_GE(c.counts[k].second, 1) << k;
  }
}

// A line along the box's side y = 0 and out beyond both corners: one piece along the side.
TEST_F(HoledClip, ALineAlongASideIsSettledAndJoinedIntoOnePiece) {
  const auto a = uv(-1, 0), b = uv(11, 0);
  I4 ier = -1, count = 0;
  const Clipped c = clip(geomrec::uvSegment(a[0], a[1], b[0], b[1]), 4, ier, count);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(c.pieces.size(), 1u);
  EXPECT_NEAR(c.pieces[0].t1, 1.0 / 12, 1e-9);
  EXPECT_NEAR(c.pieces[0].t2, 11.0 / 12, 1e-9);
}

// Kinds other than a plane (4) and a cell surface (5) are refused, nothing read for them.
TEST_F(HoledClip, AKindOtherThanPlaneOrCellSurfaceIsRefused) {
  const auto a = uv(-1, 5), b = uv(11, 5);
  const auto line = geomrec::uvSegment(a[0], a[1], b[0], b[1]);
  for (const I4 kind : {-1, 0, 3, 6, 249}) {
    SCOPED_TRACE(kind);
    hostlog::clear();
    I4 ier = 0, count = 0;
    clip(line, kind, ier, count);
    EXPECT_EQ(ier, 89);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(handle, 0);  // no table taken
    const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code, 89);
    EXPECT_EQ(e->text, "ZFOCIL;");
  }
}

// yfocil on hand-laid tables: pieces of the segment from (-1, 1) to (3, 1), each with one
// crossing at its start and one at its end, the crossings' words naming their piece.
TEST_F(Clip, PiecesThatMeetAreJoinedWithTheirOuterCrossings) {
  const auto line = geomrec::uvSegment(-1, 1, 3, 1);
  struct Case {
    const char* name;
    std::vector<std::array<R8, 2>> pieces;  // t1, t2
    std::vector<std::array<R8, 2>> want;
    std::vector<std::array<int, 2>> crossings;  // the pieces whose start and end crossings each keeps
  };
  const Case cases[] = {
      {"one piece", {{0.1, 0.4}}, {{0.1, 0.4}}, {{0, 0}}},
      {"two touching", {{0.1, 0.4}, {0.4, 0.7}}, {{0.1, 0.7}}, {{0, 1}}},
      {"three with two short gaps", {{0.1, 0.4}, {0.4 + 1e-12, 0.6}, {0.6 + 1e-12, 0.9}}, {{0.1, 0.9}}, {{0, 2}}},
      {"a gap beyond the tolerance", {{0.1, 0.4}, {0.5, 0.7}}, {{0.1, 0.4}, {0.5, 0.7}}, {{0, 0}, {1, 1}}},
      {"a join, then a gap", {{0.1, 0.3}, {0.3, 0.4}, {0.6, 0.9}}, {{0.1, 0.4}, {0.6, 0.9}}, {{0, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const I4 n = I4(c.pieces.size());
    std::vector<R8> w(std::size_t(3 * n + 6 * n), 0.0);
    for (I4 k = 0; k < n; ++k) {
      rec::EdgeLimits l{1, 1, 0, c.pieces[std::size_t(k)][0], c.pieces[std::size_t(k)][1]};
      std::memcpy(&w[std::size_t(3 * k)], &l, sizeof l);
      // start list: 1 crossing (100 k + 1, 100 k + 2); end list: (100 k + 3, 100 k + 4)
      R8* x = &w[std::size_t(3 * n + 6 * k)];
      const I4 one = 1;
      std::memcpy(&x[0], &one, 4);
      x[1] = 100 * k + 1;
      x[2] = 100 * k + 2;
      std::memcpy(&x[3], &one, 4);
      x[4] = 100 * k + 3;
      x[5] = 100 * k + 4;
    }
    I4 count = n;
    const std::int8_t yes = 1;
    yfocil(plane, 1, line.data(), yes, yes, count, w.data(), &w[std::size_t(3 * n)]);
    ASSERT_EQ(count, I4(c.want.size()));
    const Clipped got = readTable(reinterpret_cast<const std::byte*>(w.data()), count);
    for (std::size_t k = 0; k < c.want.size(); ++k) {
      EXPECT_NEAR(got.pieces[k].t1, c.want[k][0], 1e-15) << k;
      EXPECT_NEAR(got.pieces[k].t2, c.want[k][1], 1e-15) << k;
      ASSERT_EQ(got.counts[k], (std::pair<I4, I4>{1, 1})) << k;
      const R8 s = 100 * c.crossings[k][0], e = 100 * c.crossings[k][1];
      EXPECT_EQ(got.records[k], (std::vector<R8>{s + 1, s + 2, e + 3, e + 4})) << k;
    }
  }
}

}  // namespace
