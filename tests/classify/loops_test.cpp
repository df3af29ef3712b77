// One loop of curve stretches in its support's parameter plane: signed area (pptfaw,
// pptfaa), a point against it (pptfpx, pptfdx) and a point inside a face of loops
// (ppuisg), on the box with a hole's top face and hole face, whose loops are known exactly;
// the areas of loops of polynomial arcs against dense polygons.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "classify/classify.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

// A loop as the tests take it: absolute data words of each edge's zones 2 and 3, senses.
struct Loop {
  std::vector<I4> curves, limits, senses;
  I4 n() const { return I4(senses.size()); }
};

// The loops of a model face in its own order, with the senses sensfa gives its edges.
std::vector<Loop> loopsOf(I4 face) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(face, 2, address, length), 0);
  const std::byte* table = blk::zoneStart(address);
  std::vector<Loop> loops(std::size_t(rec::FaceLoopTable::loops(table)));
  I4 cursor = 0, flag = 0, edge = 0;
  std::size_t k = 0;
  I4 left = loops.empty() ? 0 : rec::FaceLoopTable::edges(table, 1);
  std::vector<I4> senses(64, 0);
  I4 ier = -1;
  sensfa(face, senses.data(), ier);
  EXPECT_EQ(ier, 0);
  std::size_t j = 0;
  while (lecpas(face, cursor, cursor, flag, edge) == 0) {
    if (flag != 0) continue;
    while (left == 0 && k + 1 < loops.size()) left = rec::FaceLoopTable::edges(table, I4(++k) + 1);
    I4 z2 = 0, z3 = 0;
    EXPECT_EQ(adres1(edge, 2, z2, length), 0);
    EXPECT_EQ(adres1(edge, 3, z3, length), 0);
    loops[k].curves.push_back(blk::elementRecordBase() + z2);
    loops[k].limits.push_back(blk::elementRecordBase() + z3);
    loops[k].senses.push_back(senses[j++]);
    --left;
  }
  return loops;
}

// The same loop run the other way: edges in reverse order, senses reversed.
Loop reversed(const Loop& l) {
  Loop r;
  for (I4 k = l.n() - 1; k >= 0; --k) {
    r.curves.push_back(l.curves[std::size_t(k)]);
    r.limits.push_back(l.limits[std::size_t(k)]);
    r.senses.push_back(-l.senses[std::size_t(k)]);
  }
  return r;
}

R8 area(const Loop& l, std::int8_t& flag) {
  R8 a = 99;
  I4 ier = -1;
  flag = 3;
  pptfaa(l.n(), l.curves.data(), l.limits.data(), l.senses.data(), flag, a, ier);
  EXPECT_EQ(ier, 0);
  return a;
}

class Loops : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
  }
  hostmodel::BoxWithHole solid{};
};

TEST_F(Loops, SignedAreas) {
  const auto top = loopsOf(solid.faces[5]);
  ASSERT_EQ(top.size(), 2u);
  std::int8_t flag = 0;
  EXPECT_NEAR(area(top[0], flag), 12.0, 1e-12);  // 4 x 3, counter-clockwise
  EXPECT_EQ(flag, -1);
  EXPECT_NEAR(area(reversed(top[0]), flag), -12.0, 1e-12);
  EXPECT_EQ(flag, 0);
  // the hole's two half circles run as their arcs do, counter-clockwise; turned round (as
  // the loader lays a hole) clockwise
  EXPECT_NEAR(area(top[1], flag), std::numbers::pi, 1e-6);
  EXPECT_EQ(flag, -1);
  EXPECT_NEAR(area(reversed(top[1]), flag), -std::numbers::pi, 1e-6);
  EXPECT_EQ(flag, 0);
  // the hole's second half: [2, 4] x [0, 1] in cell numbers plus fractions, clockwise
  const auto hole = loopsOf(solid.faces[7]);
  ASSERT_EQ(hole.size(), 1u);
  EXPECT_NEAR(area(hole[0], flag), -2.0, 1e-12);
  I4 ier = -1;
  flag = 7;
  pptfaw(hole[0].n(), hole[0].curves.data(), hole[0].limits.data(), hole[0].senses.data(), flag, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(flag, 0);
  // no edge: no flag, area 0
  flag = 7;
  R8 a = 5;
  pptfaa(0, nullptr, nullptr, nullptr, flag, a, ier);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(a, 0.0);
}

// Loops of arcs of orders 3 to 21, whole or cut by their limits within an arc and across
// two, run either way, in one cell or two, against the shoelace area of dense points along
// them (the chords across gaps and between edges are the polygon's own sides).
TEST_F(Loops, AreasOfPolynomialArcs) {
  struct Edge {
    std::vector<geomrec::UvPolyArc> arcs;
    I4 first, last;
    R8 t1, t2;
    I4 sense;
  };
  std::vector<R8> wu(21, 0.0), wv(21, 0.0);  // a wavy arc of order 21 from (0, 0) to about (2, 0.5)
  wu[1] = 2.0;
  wv[1] = 0.5;
  for (std::size_t k = 2; k < 21; ++k) {
    wu[k] = 0.3 * R8(I4(k % 3) - 1) / R8(k);
    wv[k] = 0.8 * R8(I4(k % 5) - 2) / R8(k);
  }
  R8 wu1 = 0, wv1 = 0;
  for (std::size_t k = 0; k < 21; ++k) {
    wu1 += wu[k];
    wv1 += wv[k];
  }
  const std::vector<std::pair<const char*, std::vector<Edge>>> cases = {
      {"a parabola closed by its chord", {{{{1, 1, {0, 1, 0}, {0, 4, -4}}}, 1, 1, 0, 1, 1}}},
      {"a cubic from 0.25 to 0.75, run backwards",
       {{{{1, 1, {0, 1, 0.5, -0.3}, {0, 2, -3, 1}}}, 1, 1, 0.25, 0.75, -1}}},
      {"two quartic arcs from 0.3 of the first to 0.6 of the second, a gap between them, and a segment back",
       {{{{1, 1, {0, 1, 0, 0.2}, {0, 0, 1, -0.5}}, {1, 1, {1.3, 0.5, -0.2, 0.1}, {0.6, 0.4, 0.3, -0.1}}}, 1, 2, 0.3, 0.6, 1},
        {{{1, 1, {1.6, -1.3}, {1.2, -1.1}}}, 1, 1, 0, 1, 1}}},
      {"an arc of order 21 and, in the next cell, a segment back",
       {{{{1, 1, wu, wv}}, 1, 1, 0, 1, 1}, {{{2, 1, {wu1 - 1, -(wu1 - 1)}, {wv1, 0.3 - wv1}}}, 1, 1, 0, 1, -1}}},
  };
  for (const auto& [what, edges] : cases) {
    std::vector<geomrec::Words> curves, limits;
    I4 words = 0;
    for (const Edge& e : edges) {
      curves.push_back(geomrec::uvCurve(e.arcs));
      limits.push_back(geomrec::edgeLimits(e.first, e.last, e.t1, e.t2));
      words += I4(curves.back().size() + limits.back().size());
    }
    I4 start = 0, handle = 0;
    ASSERT_EQ(altes(blk::data().base, 3, words, start, handle), 0);
    Loop loop;
    std::vector<std::array<R8, 2>> dense;
    I4 w = start;
    for (std::size_t j = 0; j < edges.size(); ++j) {
      std::memcpy(blk::dataWord(w), curves[j].data(), curves[j].size() * 8);
      loop.curves.push_back(w);
      w += I4(curves[j].size());
      std::memcpy(blk::dataWord(w), limits[j].data(), limits[j].size() * 8);
      loop.limits.push_back(w);
      w += I4(limits[j].size());
      loop.senses.push_back(edges[j].sense);
      std::vector<std::array<R8, 2>> stretch;
      for (I4 a = edges[j].first; a <= edges[j].last; ++a) {
        const auto& arc = edges[j].arcs[std::size_t(a - 1)];
        const R8 ta = a == edges[j].first ? edges[j].t1 : 0.0, tb = a == edges[j].last ? edges[j].t2 : 1.0;
        for (int k = 0; k <= 20000; ++k) {
          const R8 t = ta + (tb - ta) * k / 20000.0;
          R8 u = 0, v = 0;
          for (std::size_t c = arc.u.size(); c-- > 0;) {
            u = u * t + arc.u[c];
            v = v * t + arc.v[c];
          }
          stretch.push_back({u + arc.iu, v + arc.iv});
        }
      }
      if (edges[j].sense == -1) std::reverse(stretch.begin(), stretch.end());
      dense.insert(dense.end(), stretch.begin(), stretch.end());
    }
    R8 shoelace = 0;
    for (std::size_t k = 0; k < dense.size(); ++k) {
      const auto& p = dense[k];
      const auto& q = dense[(k + 1) % dense.size()];
      shoelace += p[0] * q[1] - p[1] * q[0];
    }
    std::int8_t flag = 3;
    EXPECT_NEAR(area(loop, flag), 0.5 * shoelace, 1e-8) << what;
    EXPECT_EQ(flag, shoelace > 0 ? -1 : 0) << what;
    detes(handle);
  }
}

TEST_F(Loops, PointAgainstOneLoop) {
  auto top = loopsOf(solid.faces[5]);
  ASSERT_EQ(top.size(), 2u);
  top[1] = reversed(top[1]);  // the hole as the loader lays it, clockwise
  const I4 planeRecord = 0;
  auto at = [&](const Loop& l, R8 x, R8 y) {
    I4 position = 9;
    pptfpx(x, y, &planeRecord, blk::data().base, l.n(), l.curves.data(), l.limits.data(), l.senses.data(),
           blk::TOL(1), position);
    return position;
  };
  EXPECT_EQ(at(top[0], 3.5, 2.5), -1);            // counter-clockwise about it
  EXPECT_EQ(at(reversed(top[0]), 3.5, 2.5), -2);  // clockwise
  EXPECT_EQ(at(top[0], 1.5, 1.25), -1);           // the outer loop alone holds the hole's centre
  EXPECT_EQ(at(top[1], 1.5, 1.25), -2);           // the hole's circle runs clockwise
  EXPECT_EQ(at(top[1], 3.5, 2.5), 1);
  EXPECT_EQ(at(top[0], 4.0, 0.0), 0);              // a corner
  EXPECT_EQ(at(top[0], 2.0, 3.0 + 0.9e-4), 0);     // within TOL(2)
  EXPECT_EQ(at(top[0], 2.0, 3.0 + 1.1e-4), 1);
  EXPECT_EQ(at(top[1], 1.5, 1.25 + 1.0 - 0.9e-4), 0);
  EXPECT_EQ(at(top[1], 1.5, 1.25 + 1.0 - 1.1e-4), -2);
  EXPECT_EQ(at(Loop{}, 3.5, 2.5), -2);             // no edge
  // a point of the hole's second half (u in [2, 4]), with its cells: cell 3 of 4 along
  // the angle
  const auto hole = loopsOf(solid.faces[7]);
  I4 address = 0, length = 0;
  I4 support = 0, type = 0;
  ASSERT_EQ(recfon(solid.faces[7], support, type), 0);
  ASSERT_EQ(adres1(support, 2, address, length), 0);
  const std::byte* record = blk::zoneStart(address);
  auto onHole = [&](I4 iu, R8 u, R8 v) {
    I4 position = 9;
    pptfdx(iu, 1, u, v, record, blk::data().base, hole[0].n(), hole[0].curves.data(), hole[0].limits.data(),
           hole[0].senses.data(), blk::TOL(1), position);
    return position;
  };
  EXPECT_EQ(onHole(3, 0.5, 0.5), -2);
  EXPECT_EQ(onHole(4, 1.0, 0.5), 0);  // on the seam
  EXPECT_EQ(onHole(3, 0.0, 0.5), 0);  // on the line at pi
  EXPECT_EQ(onHole(2, 0.5, 0.5), 1);  // on the first half
  EXPECT_EQ(onHole(4, 0.5, 1.5), 1);  // above the top circle
}

TEST_F(Loops, PointInsideFaces) {
  // ppuisg on the top face: a point in the material, not in the hole
  const auto top = loopsOf(solid.faces[5]);
  std::vector<I4> counts, edges, senses;
  for (const Loop& l : top) counts.push_back(l.n());
  for (const Loop& l : top) edges.insert(edges.end(), l.curves.begin(), l.curves.end());
  for (const Loop& l : top) edges.insert(edges.end(), l.limits.begin(), l.limits.end());
  for (const Loop& l : top) senses.insert(senses.end(), l.senses.begin(), l.senses.end());
  I4 support = 0, type = 0, address = 0, length = 0;
  ASSERT_EQ(recfon(solid.faces[5], support, type), 0);
  ASSERT_EQ(adres1(support, 2, address, length), 0);
  const I4 n = I4(senses.size());
  for (const I4 first : {0, 5}) {  // from the first edge, from the first arc of the hole
    SCOPED_TRACE(first);
    I4 iu = 0, iv = 0, ier = -1;
    R8 u = -9, v = -9;
    ppuisg(I4(counts.size()), counts.data(), n, edges.data(), senses.data(), first,
           blk::elementRecordBase() + address, type, iu, iv, u, v, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_GT(u, 1e-3);
    EXPECT_LT(u, 4 - 1e-3);
    EXPECT_GT(v, 1e-3);
    EXPECT_LT(v, 3 - 1e-3);
    EXPECT_GT(std::hypot(u - 1.5, v - 1.25), 1.0 + 1e-3);
  }
}

// The square 40 x 40 of z = 0 (153 600 TOL(2) is shorter than its side): from the middle
// of its first edge (y = 0) along the normal x = 20, the first trial at 1.5 TOL(2) lies
// inside, the step jumps to 102 400 times that and doubles until a trial leaves across
// y = 40; the answer lies one third of that last step beyond the first inside point.
TEST_F(Loops, PointInsideASquareFromItsFirstEdge) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 40, 40);
  const auto loops = loopsOf(face);
  ASSERT_EQ(loops.size(), 1u);
  const Loop& l = loops[0];
  std::vector<I4> edges = l.curves;
  edges.insert(edges.end(), l.limits.begin(), l.limits.end());
  I4 support = 0, type = 0, address = 0, length = 0;
  ASSERT_EQ(recfon(face, support, type), 0);
  ASSERT_EQ(adres1(support, 2, address, length), 0);
  const I4 counts[1] = {l.n()};
  I4 iu = 0, iv = 0, ier = -1;
  R8 u = 0, v = 0;
  ppuisg(1, counts, l.n(), edges.data(), l.senses.data(), 0, blk::elementRecordBase() + address, type, iu, iv, u, v,
         ier);
  ASSERT_EQ(ier, 0);
  const R8 h0 = 1.5 * blk::TOL(2);
  R8 h = 102400 * h0;
  while (h0 + h < 40) h *= 2;
  EXPECT_EQ(iu, 1);
  EXPECT_EQ(iv, 1);
  EXPECT_NEAR(u, 20.0, 1e-12);
  EXPECT_NEAR(v, h0 + h / 3, 1e-6);
}

}  // namespace
