// The projection engine's cache: the control hull of a point set (yvexes), boundary pieces
// as arc records (ynoyar, ycons), their chord chains (yaccus, yclos, yacver) and the cache of
// a set of faces (yvolis), on pieces written here and on the faces of the test solids.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "classify/engine.h"
#include "classify/facefixture.h"
#include "platform/maths.h"
#include "support/refusal.h"

namespace {

struct P2 {
  R8 u, v;
};

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    eng::control().ipiece = 0;
  }
};

// ---- pieces written here: arc lists and limits in an array of 8-byte words ----
struct Arc {
  I2 iu, iv;
  std::vector<R8> u, v;  // power coefficients, constant first
};
class Base {
 public:
  // An arc list; its word (from 1).
  I4 list(const std::vector<Arc>& arcs) {
    const I4 at = next();
    w_.push_back(0);
    rec::CurveHead head{I2(arcs.size()), rec::CurveHead::kFormat, 0, 0};
    std::memcpy(&w_.back(), &head, 8);
    for (const Arc& a : arcs) {
      const I4 n = I4(a.u.size());
      rec::UvArc arc{{I2(rec::UvArc::words(n)), I2(n), 0, 0}, a.iu, a.iv, 0};
      R8 words[2] = {};
      std::memcpy(words, &arc, sizeof arc);
      w_.insert(w_.end(), words, words + 2);
      w_.insert(w_.end(), a.u.begin(), a.u.end());
      w_.insert(w_.end(), a.v.begin(), a.v.end());
    }
    return at;
  }
  I4 limits(I2 a1, I2 a2, R8 t0, R8 t1) {
    const I4 at = next();
    rec::EdgeLimits l{a1, a2, 0, t0, t1};
    R8 words[3] = {};
    std::memcpy(words, &l, sizeof l);
    w_.insert(w_.end(), words, words + 3);
    return at;
  }
  const R8* data() const { return w_.data(); }

 private:
  I4 next() const { return I4(w_.size()) + 1; }
  std::vector<R8> w_;
};

R8 poly(const std::vector<R8>& c, R8 t) {
  R8 s = 0;
  for (std::size_t k = c.size(); k-- > 0;) s = s * t + c[k];
  return s;
}

// A straight arc in the plane's cell (1, 1) from a to b.
Arc segment(P2 a, P2 b) { return {1, 1, {a.u, b.u - a.u}, {a.v, b.v - a.v}}; }

// Inside the convex polygon (either orientation) within eps, or on it.
bool inHull(const std::vector<P2>& h, P2 p, R8 eps) {
  if (h.size() == 1) return std::hypot(p.u - h[0].u, p.v - h[0].v) <= eps;
  if (h.size() == 2) {
    const R8 du = h[1].u - h[0].u, dv = h[1].v - h[0].v, l = std::hypot(du, dv);
    const R8 s = ((p.u - h[0].u) * du + (p.v - h[0].v) * dv) / (l * l);
    const R8 c = std::fabs((p.u - h[0].u) * dv - (p.v - h[0].v) * du) / l;
    return c <= eps && s >= -eps && s <= 1 + eps;
  }
  int sign = 0;
  for (std::size_t k = 0; k < h.size(); ++k) {
    const P2 a = h[k], b = h[(k + 1) % h.size()];
    const R8 c = (b.u - a.u) * (p.v - a.v) - (b.v - a.v) * (p.u - a.u);
    const R8 l = std::hypot(b.u - a.u, b.v - a.v);
    if (std::fabs(c) <= eps * l) continue;
    const int s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

std::vector<P2> hullOf(const std::vector<P2>& points, I4& m) {
  std::vector<P2> hull(points.size() + 1);
  yvexes(&hull[0].u, &points[0].u, m, I4(points.size()), 1e-13);
  hull.resize(std::size_t(m));
  return hull;
}

// ---- yvexes ----
TEST_F(Engine, StraightAndCoincidentControlPointsGiveTwoAndOneVertices) {
  I4 m = 0;
  std::vector<P2> h = hullOf({{1, 1}, {0, 0}, {3, 3}, {2, 2}}, m);
  ASSERT_EQ(m, 2);
  std::sort(h.begin(), h.end(), [](P2 a, P2 b) { return a.u < b.u; });
  EXPECT_EQ(h[0].u, 0);
  EXPECT_EQ(h[1].u, 3);
  hullOf({{2, 2}, {2, 2}, {2, 2}}, m);
  EXPECT_EQ(m, 1);
  // a point inside a square, and one on an edge, leave it as it is
  h = hullOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}, {0.5, 0}}, m);
  EXPECT_EQ(m, 4);
}

TEST_F(Engine, TheHullOfScatteredPointsIsConvexAndHoldsThemAll) {
  std::mt19937 random(7);
  std::uniform_real_distribution<R8> coordinate(-1, 1);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<P2> points(std::size_t(3 + trial % 19));
    for (P2& p : points) p = {coordinate(random), coordinate(random)};
    I4 m = 0;
    const std::vector<P2> h = hullOf(points, m);
    ASSERT_GE(m, 3);
    for (const P2& p : points) EXPECT_TRUE(inHull(h, p, 1e-12));
    for (const P2& v : h)
      EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](P2 p) { return p.u == v.u && p.v == v.v; }));
    // strictly convex: every turn the same way
    int sign = 0;
    for (I4 k = 0; k < m; ++k) {
      const P2 a = h[std::size_t(k)], b = h[std::size_t((k + 1) % m)], c = h[std::size_t((k + 2) % m)];
      const int s = (b.u - a.u) * (c.v - b.v) - (b.v - a.v) * (c.u - b.u) > 0 ? 1 : -1;
      if (sign == 0) sign = s;
      EXPECT_EQ(s, sign);
    }
  }
}

// ---- ynoyar ----
// Arc record j (area-1 word) as its head, its coefficients and its hull.
struct Record {
  eng::ArcRecordHead head;
  std::vector<R8> u, v;
  std::vector<P2> hull;
  I4 next;
};
Record recordAt(I4 j) {
  Record r{eng::arcRecord(j), {}, {}, {}, 0};
  const I4 n = r.head.n, m = r.head.m;
  for (I4 k = 0; k < n; ++k) {
    r.u.push_back(eng::real(eng::kPieces, j + eng::kArcHeadWords + k));
    r.v.push_back(eng::real(eng::kPieces, j + eng::kArcHeadWords + n + k));
  }
  for (I4 k = 0; k < m; ++k)
    r.hull.push_back({eng::real(eng::kPieces, j + eng::kArcHeadWords + 2 * n + 2 * k),
                      eng::real(eng::kPieces, j + eng::kArcHeadWords + 2 * n + 2 * k + 1)});
  r.next = j + eng::arcRecordWords(n, m);
  return r;
}

TEST_F(Engine, OneArcCutAtBothEndsIsReexpressedInGlobalParametersWithinItsHull) {
  Base base;
  const Arc arc{2, 3, {0.1, 0.5, 0.3, 0.0}, {0.2, 0.4, 0.0, -0.2}};
  const I4 list = base.list({arc}), lim = base.limits(1, 1, 0.25, 0.75);
  eng::control().ipiece = 10;
  ASSERT_EQ(ynoyar(base.data(), list, lim), 0);
  const Record r = recordAt(14);
  EXPECT_EQ(r.head.iu, 2);
  EXPECT_EQ(r.head.iv, 3);
  EXPECT_EQ(r.head.n, 4);
  EXPECT_EQ(r.head.count, 1);
  EXPECT_EQ(r.head.last, -1);
  EXPECT_EQ(eng::control().ifill1, r.next);
  for (int k = 0; k <= 10; ++k) {
    const R8 s = k / 10.0, t = 0.25 + 0.5 * s;
    const P2 p{poly(r.u, s), poly(r.v, s)};
    EXPECT_NEAR(p.u, poly(arc.u, t) + 1, 1e-13);
    EXPECT_NEAR(p.v, poly(arc.v, t) + 2, 1e-13);
    EXPECT_TRUE(inHull(r.hull, p, 1e-12)) << s;
    // the piece box holds it too
    EXPECT_LE(eng::real(eng::kPieces, 10), p.u);
    EXPECT_GE(eng::real(eng::kPieces, 11), p.u);
    EXPECT_LE(eng::real(eng::kPieces, 12), p.v);
    EXPECT_GE(eng::real(eng::kPieces, 13), p.v);
  }
  EXPECT_NEAR(r.head.startU, poly(arc.u, 0.25) + 1, 1e-13);
  EXPECT_NEAR(r.head.endV, poly(arc.v, 0.75) + 2, 1e-13);
}

TEST_F(Engine, ArcNumbersAboveTheCountWrapAndWholeArcsKeepTheirCoefficients) {
  Base base;
  const Arc first{1, 1, {0.0, 1.0}, {0.0, 0.0}}, second{2, 1, {0.0, 0.0, 0.0}, {0.0, 0.5, 0.5}};
  const I4 list = base.list({first, second}), lim = base.limits(2, 3, 0.0, 1.0);
  ASSERT_EQ(ynoyar(base.data(), list, lim), 0);
  const Record a = recordAt(4), b = recordAt(a.next);
  EXPECT_EQ(a.head.iu, 2);
  EXPECT_EQ(a.head.count, 2);
  EXPECT_EQ(a.head.last, 0);
  EXPECT_EQ(a.u, (std::vector<R8>{1.0, 0.0, 0.0}));
  EXPECT_EQ(a.v, (std::vector<R8>{0.0, 0.5, 0.5}));
  EXPECT_EQ(b.head.iu, 1);  // arc 3 is entry 1 again
  EXPECT_EQ(b.head.count, 0);
  EXPECT_EQ(b.head.last, -1);
  EXPECT_EQ(b.u, first.u);
  EXPECT_EQ(b.hull.size(), 2u);
}

TEST_F(Engine, AnArcOfMoreThanTwentyOneCoefficientsIsRefused) {
  Base base;
  const Arc big{1, 1, std::vector<R8>(22, 0.01), std::vector<R8>(22, 0.02)};
  const I4 list = base.list({big}), lim = base.limits(1, 1, 0.0, 1.0);
  EXPECT_EQ(ynoyar(base.data(), list, lim), 1);
  I4 ier = -1;
  const I4 edge = hostmodel::box({0, 0, 0}, {1, 1, 1}).faces[0];  // any element that converts
  EXPECT_EQ(ycons(base.data(), edge, list, lim, ier), 1);
  EXPECT_EQ(ier, 27);
  // an element that does not convert builds nothing
  EXPECT_EQ(ycons(base.data(), 999999, list, lim, ier), 0);
  EXPECT_EQ(ier, 0);
}

// ---- chains and the face cache ----
// Chain c (from 1) of area 2 as its points.
std::vector<P2> chain(I4 c) {
  I4 at = 0;
  for (I4 k = 1; k < c; ++k) at += 2 * eng::pair(eng::kChains, at).a + 1;
  std::vector<P2> points;
  for (I4 k = 0; k < eng::pair(eng::kChains, at).a; ++k)
    points.push_back({eng::real(eng::kChains, at + 1 + 2 * k), eng::real(eng::kChains, at + 2 + 2 * k)});
  return points;
}

I4 cache(const clstest::Records& r, I4 face, I4 kind, R8& tol, R8 join = 1e-3) {
  const std::vector<I4> refuse(std::size_t(r.n()), 0);
  return yvolis(r.support.record, clstest::Records::area(), r.n(), r.curves.data(), r.limits.data(), refuse.data(),
                face, kind, join, tol);
}

bool near(P2 a, P2 b, R8 eps = 1e-9) { return std::hypot(a.u - b.u, a.v - b.v) <= eps; }

TEST_F(Engine, TheTopOfABoxIsOneClosedChainOfItsFourCorners) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 top = clstest::planeFaceAt(std::vector<I4>(box.faces.begin(), box.faces.end()), 2, 10.0);
  const clstest::Records r = clstest::recordsOf(top);
  R8 tol = 0.5;
  ASSERT_EQ(cache(r, 1, 4, tol), 0);
  EXPECT_EQ(tol, blk::TOL(2));
  EXPECT_EQ(eng::control().nchain, 1);
  const std::vector<P2> c = chain(1);
  ASSERT_EQ(c.size(), 4u);
  for (const rec::Point3 corner : {rec::Point3{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}) {
    const clstest::Uv uv = clstest::parametersOf(top, corner);
    EXPECT_EQ(std::count_if(c.begin(), c.end(), [&](P2 p) { return near(p, {uv.u, uv.v}); }), 1);
  }
  // consecutive points are corners one side apart (the chain runs round, not across)
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_NEAR(std::hypot(c[k].u - c[(k + 1) % 4].u, c[k].v - c[(k + 1) % 4].v), 10.0, 1e-9);
  // four pieces, the last of its chain tagged; the face table and the face box
  EXPECT_EQ(eng::block().pieceCounter, 4);
  for (I4 j = 0; j < 4; ++j) EXPECT_EQ(eng::pair(eng::kPieces, j).b, j == 3 ? 1 : -1);
  EXPECT_EQ(eng::faceEntry(1).a, 0);
  EXPECT_EQ(eng::faceEntry(1).b, 0);
  // the face box: the union of the piece boxes, widened by the tolerance on every side
  R8 pieces[4] = {1e9, -1e9, 1e9, -1e9};
  for (I4 j = 0; j < 4; ++j) {
    const I4 at = eng::pair(eng::kPieces, j).a;
    pieces[0] = std::min(pieces[0], eng::real(eng::kPieces, at));
    pieces[1] = std::max(pieces[1], eng::real(eng::kPieces, at + 1));
    pieces[2] = std::min(pieces[2], eng::real(eng::kPieces, at + 2));
    pieces[3] = std::max(pieces[3], eng::real(eng::kPieces, at + 3));
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(eng::real(eng::kFaceBoxes, k), pieces[k] + (k % 2 == 0 ? -tol : tol)) << k;
  R8 lo = 1e9, hi = -1e9;
  for (const P2& p : c) lo = std::min(lo, p.u), hi = std::max(hi, p.u);
  EXPECT_NEAR(pieces[0], lo, 1e-12);
  EXPECT_NEAR(pieces[1], hi, 1e-12);
}

TEST_F(Engine, PiecesRunningEitherWayJoinIntoOneChain) {
  const P2 a{0, 0}, b{1, 0}, c{1, 1}, d{0, 1};
  Base base;
  std::vector<I4> lists, lims;
  for (const auto& [from, to] : {std::pair{a, b}, {c, b}, {c, d}, {a, d}}) {  // the second and fourth reversed
    lists.push_back(base.list({segment(from, to)}));
    lims.push_back(base.limits(1, 1, 0, 1));
  }
  const auto plane = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const clstest::Support s = clstest::supportOf(plane.faces[0]);
  const std::vector<I4> refuse(4, 0);
  R8 tol = 0;
  ASSERT_EQ(yvolis(s.record, base.data(), 4, lists.data(), lims.data(), refuse.data(), 1, 4, 1e-6, tol), 0);
  EXPECT_EQ(eng::control().nchain, 1);
  const std::vector<P2> got = chain(1);
  ASSERT_EQ(got.size(), 4u);
  const std::vector<P2> want{a, b, c, d};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(near(got[k], want[k])) << k;
  // a piece refused on its way: failure, the face box not written
  const std::vector<I4> second{0, 1, 0, 0};
  eng::real(eng::kFaceBoxes, 0) = -777;
  EXPECT_EQ(yvolis(s.record, base.data(), 4, lists.data(), lims.data(), second.data(), 1, 4, 1e-6, tol), 1);
  EXPECT_EQ(eng::real(eng::kFaceBoxes, 0), -777);
}

TEST_F(Engine, AFaceWithAHoleGetsTwoChainsAndOneEntry) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const I4 top = clstest::planeFaceAt(std::vector<I4>(holed.faces.begin(), holed.faces.end()), 2, 10.0);
  const clstest::Records r = clstest::recordsOf(top);
  ASSERT_EQ(r.counts.size(), 2u);
  R8 tol = 0;
  ASSERT_EQ(cache(r, 1, 4, tol), 0);
  EXPECT_EQ(eng::control().nchain, 2);
  EXPECT_EQ(chain(1).size(), 4u);
  const clstest::Uv centre = clstest::parametersOf(top, {5, 5, 10});
  const std::vector<P2> hole = chain(2);
  EXPECT_GE(hole.size(), 2u);
  for (const P2& p : hole) EXPECT_NEAR(std::hypot(p.u - centre.u, p.v - centre.v), 3.0, 1e-9);
  // the hole's points are distinct: the closing point was not kept twice
  for (std::size_t k = 0; k < hole.size(); ++k) EXPECT_FALSE(near(hole[k], hole[(k + 1) % hole.size()]));
  I4 lastTags = 0;
  for (I4 j = 0; j < eng::block().pieceCounter; ++j) lastTags += eng::pair(eng::kPieces, j).b == 1;
  EXPECT_EQ(lastTags, 2);
}

TEST_F(Engine, AHalfCylinderIsJoinedInSpaceWithTheSurfacesTolerance) {
  const auto cyl = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  const clstest::Records r = clstest::recordsOf(cyl.faces[0]);
  ASSERT_EQ(r.support.kind, 5);
  R8 tol = 0.123;
  ASSERT_EQ(cache(r, 1, 5, tol), 0);
  EXPECT_EQ(tol, tolard(rec::word(r.support.record, 2)));
  EXPECT_EQ(eng::control().idim, 3);
  EXPECT_EQ(eng::control().nchain, 1);
  // the half over u in [0, 2], v over its height: the four corners among its points
  const std::vector<P2> c = chain(1);
  for (const P2 corner : {P2{0, 0}, {2, 0}, {2, 1}, {0, 1}})
    EXPECT_EQ(std::count_if(c.begin(), c.end(), [&](P2 p) { return near(p, corner, 1e-6); }), 1)
        << corner.u << " " << corner.v;
  // a later face keeps the caller's tolerance
  R8 later = 0.125;
  ASSERT_EQ(cache(clstest::recordsOf(cyl.faces[1]), 2, 5, later), 0);
  EXPECT_EQ(later, 0.125);
}

// Many faces in one cache: the piece table grows in front of the records, and every face's
// entry still leads to its own first piece and chain, and its box.
TEST_F(Engine, TheCacheOfManyFacesFindsEachFaceByItsEntry) {
  const auto tiles = hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 4);
  const I4 faces = 40;
  std::vector<std::vector<P2>> firstChains;
  for (I4 f = 1; f <= faces; ++f) {
    const clstest::Records r = clstest::recordsOf(tiles.faces[std::size_t(f - 1)]);
    R8 tol = 0;
    ASSERT_EQ(cache(r, f, 4, tol), 0) << f;
  }
  EXPECT_EQ(eng::block().pieceCounter, 4 * faces);
  EXPECT_EQ(eng::control().nchain, faces);
  for (I4 f = 1; f <= faces; ++f) {
    SCOPED_TRACE(f);
    const eng::Pair entry = eng::faceEntry(f);
    EXPECT_EQ(entry.a, 4 * (f - 1));
    // the chain there: four points inside the face's box
    const I4 at = entry.b;
    ASSERT_EQ(eng::pair(eng::kChains, at).a, 4);
    const R8 umin = eng::real(eng::kFaceBoxes, 4 * (f - 1)), umax = eng::real(eng::kFaceBoxes, 4 * (f - 1) + 1);
    const R8 vmin = eng::real(eng::kFaceBoxes, 4 * (f - 1) + 2), vmax = eng::real(eng::kFaceBoxes, 4 * (f - 1) + 3);
    for (I4 k = 0; k < 4; ++k) {
      const R8 u = eng::real(eng::kChains, at + 1 + 2 * k), v = eng::real(eng::kChains, at + 2 + 2 * k);
      EXPECT_GT(u, umin);
      EXPECT_LT(u, umax);
      EXPECT_GT(v, vmin);
      EXPECT_LT(v, vmax);
    }
    // its first piece's box lies in the face box, and its first record follows the box
    const I4 box = eng::pair(eng::kPieces, entry.a).a;
    EXPECT_GE(eng::real(eng::kPieces, box), umin);
    EXPECT_LE(eng::real(eng::kPieces, box + 1), umax);
    EXPECT_EQ(eng::arcRecord(box + eng::kBoxWords).count, 1);
    EXPECT_EQ(eng::arcRecord(box + eng::kBoxWords).last, -1);
  }
}

TEST_F(Engine, EachRefusedAreaGrowthFailsTheCacheAndItsEntries) {
  clstest::Records r;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        eng::control().ipiece = 0;
        const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
        r = clstest::recordsOf(clstest::planeFaceAt(std::vector<I4>(holed.faces.begin(), holed.faces.end()), 2, 10.0));
      },
      [&] {
        R8 tol = 0;
        return cache(r, 1, 4, tol) == 0 ? 0 : 36;
      },
      36);
  // ycons, too: the growth of area 1 refused is 36
  Base base;
  const I4 list = base.list({segment({0, 0}, {1, 0})}), lim = base.limits(1, 1, 0, 1);
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        face = hostmodel::box({0, 0, 0}, {1, 1, 1}).faces[0];
      },
      [&] {
        I4 ier = -1;
        ycons(base.data(), face, list, lim, ier);
        return ier;
      },
      36);
}

}  // namespace
