// Sorting and merging the vertices on an edge (isttrs, isttrf, isttr1, isttr2): vertices
// hung on an edge of the loaded box in any order, near and beyond its ends, sharing a point
// or a ring, on closed edges, in numbers that grow the caller's tables, and cleaned against
// the box's top face.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "booltools/edgework.h"
#include "booltools/repair_fixture.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

R8 tol1() { return blk::TOL(1); }

class Vertices : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  }
  void TearDown() override {
    releaseWork();
    WorkBase::TearDown();
  }
  void releaseWork() {
    for (WorkArea& d : work)
      if (d.handle != 0) detes(d.handle);
    for (WorkArea& d : work) d = WorkArea{};
  }
  // An EXT point of edge e's one-arc piece at parameter t.
  static I4 pointOn(I4 e, R8 t) {
    I4 ext = 0, ier = 0;
    EXPECT_EQ(isgwre(wb::are(e).I4AZM, 1, t, ext, ier), 0);
    return ext;
  }
  // A vertex of its own ring hung at the end of e's list at EXT point ext.
  static I4 hang(I4 e, I4 ext) {
    I4 p = 0, ier = 0;
    EXPECT_EQ(istnps(p, 0, ier), 0);
    wb::pnt(p) = PntRecord{e, p, ext, 0, 0, 0};
    const std::vector<I4> list = listOf(e);
    if (list.empty())
      wb::are(e).I4APPR = p;
    else
      wb::pnt(list.back()).I4PSUI = p;
    return p;
  }
  static std::vector<I4> listOf(I4 e) {
    std::vector<I4> out;
    for (I4 p = wb::are(e).I4APPR; p > 0 && I4(out.size()) <= wb::pntTable().NBX; p = wb::pnt(p).I4PSUI)
      out.push_back(p);
    return out;
  }
  std::int8_t sort(I4 e, R8 tol, I4 face = 0) {
    std::int8_t degen = 5;
    I4 ier = -1;
    const I4 result = face == 0 ? isttrs(e, tol, work, degen, ier) : isttrf(e, face, tol, work, degen, ier);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ier, 0);
    return degen;
  }
  // An isolated edge on edge k's piece and support whose ends lie at parameters t0, t1.
  static I4 middlePart(I4 k, R8 t0, R8 t1) {
    I4 e = 0, ier = 0;
    EXPECT_EQ(istnar(wb::are(k).I4AZM, wb::are(k).I4AS1, e, ier), 0);
    wb::pnt(wb::are(e).I4AEX1).I4PEXT = pointOn(k, t0);
    wb::pnt(wb::are(e).I4AEX2).I4PEXT = pointOn(k, t1);
    return e;
  }
  static bool released(I4 p) { return wb::pnt(p).I4PARE == -1; }
  WorkArea work[3] = {};
};

TEST_F(Vertices, AnEdgeWithoutVerticesReturnsAtOnce) {
  wb::are(1).I2AZT = 3;
  EXPECT_EQ(sort(1, tol1()), 0);
  EXPECT_EQ(wb::are(1).I2AZT, 0);
  for (const WorkArea& d : work) EXPECT_EQ(d.handle, 0);
  // At debug level 2 it is still dumped.
  wb::are(1).I2AZT = 3;
  setDebugLevel(2);
  rt::capture(6);
  EXPECT_EQ(sort(1, tol1()), 0);
  const std::string out = rt::captured(6);
  EXPECT_NE(out.find(" DUMP SORTIE DE TRI 1\n"), std::string::npos) << out;
  EXPECT_EQ(wb::are(1).I2AZT, 0);
  for (const WorkArea& d : work) EXPECT_EQ(d.handle, 0);
}

TEST_F(Vertices, ShuffledVerticesComeOutSorted) {
  const I4 a = hang(1, pointOn(1, 0.6)), b = hang(1, pointOn(1, 0.2)), c = hang(1, pointOn(1, 0.8)),
           d = hang(1, pointOn(1, 0.4));
  EXPECT_EQ(sort(1, tol1()), 0);
  EXPECT_EQ(listOf(1), (std::vector<I4>{b, d, a, c}));
  EXPECT_EQ(lastTrace(), nullptr);
}

TEST_F(Vertices, VerticesBeyondTheEndsMergeOrGo) {
  // The edge runs over z = 1 .. 3 of box edge 1's piece (z = 4 t).
  const I4 e = middlePart(1, 0.25, 0.75);
  const I4 start = wb::are(e).I4AEX1, end = wb::are(e).I4AEX2;
  const R8 step = tol1() / 4;  // TOL(1) along the piece, in its parameter
  const I4 nearStart = hang(e, pointOn(1, 0.25 - 0.4 * step)), farBefore = hang(e, pointOn(1, 0.2));
  const I4 kept = hang(e, pointOn(1, 0.5));
  const I4 nearEnd = hang(e, pointOn(1, 0.75 + 0.4 * step)), farAfter = hang(e, pointOn(1, 0.8));
  EXPECT_EQ(sort(e, tol1()), 0);
  EXPECT_EQ(listOf(e), std::vector<I4>{kept});
  for (const I4 p : {nearStart, farBefore, nearEnd, farAfter}) EXPECT_TRUE(released(p)) << p;
  // The merged vertices were in the ends' rings before they went: the rings are whole.
  EXPECT_EQ(ringOf(start), std::vector<I4>{start});
  EXPECT_EQ(ringOf(end), std::vector<I4>{end});
}

TEST_F(Vertices, SharedPointsAndRingsMergeWithoutALengthTest) {
  const I4 x = pointOn(1, 0.3);
  const I4 a = hang(1, x), b = hang(1, x);
  const I4 c = hang(1, pointOn(1, 0.5)), d = hang(1, pointOn(1, 0.7));
  I4 ier = 0;
  ASSERT_EQ(isbchs(c, d, ier), 0);  // d already chained to c, 0.8 apart
  EXPECT_EQ(sort(1, 0.0), 0);
  const std::vector<I4> left = listOf(1);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0] == a || left[0] == b);
  EXPECT_TRUE(released(left[0] == a ? b : a));
  EXPECT_EQ(left[1], c);
  EXPECT_TRUE(released(d));
}

TEST_F(Vertices, AVertexInTheEndsRingNearTheEndMergesIntoIt) {
  const I4 end = wb::are(1).I4AEX2;
  const I4 a = hang(1, pointOn(1, 0.5)), b = hang(1, pointOn(1, 1.0 - 0.5 * tol1() / 4));
  I4 ier = 0;
  ASSERT_EQ(isbchs(b, end, ier), 0);
  EXPECT_EQ(sort(1, 1e-6), 0);  // not near by the tolerance given, near by TOL(1)
  EXPECT_EQ(listOf(1), std::vector<I4>{a});
  EXPECT_TRUE(released(b));
}

TEST_F(Vertices, TheEndSortedBeforeTheStartFails) {
  const I4 e = middlePart(1, 0.75, 0.25);  // runs against its piece
  hang(e, pointOn(1, 0.5));
  std::int8_t degen = 5;
  I4 ier = 0;
  EXPECT_EQ(isttrs(e, tol1(), work, degen, ier), 1);
  EXPECT_EQ(ier, -1);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, -93);
  EXPECT_EQ(lastTrace()->text, "ISTTRS;");
}

class ClosedEdges : public Vertices {
 protected:
  // An isolated edge on a plane's piece out to (length / 2, 0) and back, its two ends in one
  // ring, with one vertex just after its start.
  I4 outAndBack(R8 length) {
    const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const R8 h = length / 2;
    const I4 model = hostmodel::edge(plane, geomrec::uvCurve({{1, 1, {0.0, h}, {0.0, 0.0}}, {1, 1, {h, -h}, {0.0, 0.0}}}),
                                     geomrec::edgeLimits(1, 2, 0.0, 1.0));
    I4 piece = 0, first = 0, last = 0, ier = 0, e = 0;
    EXPECT_EQ(isgjar(model, num(plane), piece, first, last, ier), 0);
    EXPECT_EQ(istnar(piece, 0, e, ier), 0);
    EXPECT_EQ(isbchs(wb::are(e).I4AEX1, wb::are(e).I4AEX2, ier), 0);
    I4 ext = 0;
    EXPECT_EQ(isgwre(piece, 1, 0.01 * tol1() / h, ext, ier), 0);
    hang(e, ext);
    return e;
  }
};

TEST_F(ClosedEdges, DegenerateOnlyWhenShorterThanTheTolerance) {
  EXPECT_EQ(sort(outAndBack(4.0), tol1()), 0);
  EXPECT_EQ(sort(outAndBack(0.5 * tol1()), tol1()), -1);
}

TEST_F(Vertices, SixtyVerticesGrowTheTables) {
  std::vector<I4> hung;
  for (I4 k = 60; k >= 1; --k) hung.push_back(hang(1, pointOn(1, k / 61.0)));
  EXPECT_EQ(sort(1, tol1()), 0);
  EXPECT_EQ(listOf(1), std::vector<I4>(hung.rbegin(), hung.rend()));
  for (const WorkArea& d : work) EXPECT_EQ(d.capacity, 124);  // 2 x 62 words
  // Again with the tables kept: nothing new is asked for the caller's tables.
  const I4 handle = work[0].handle;
  for (I4 k = 1; k <= 5; ++k) hang(2, pointOn(2, k / 6.0));
  EXPECT_EQ(sort(2, tol1()), 0);
  EXPECT_EQ(work[0].handle, handle);
  EXPECT_EQ(work[0].capacity, 124);
}

TEST_F(Vertices, RefusedTables) {
  for (const I4 count : {5, 40}) {
    SCOPED_TRACE(count);
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          istini();
          loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
          for (I4 k = 1; k <= count; ++k) hang(1, pointOn(1, k / (count + 1.0)));
        },
        [&] {
          std::int8_t degen = 0;
          I4 ier = 0;
          isttrs(1, tol1(), work, degen, ier);
          releaseWork();
          return ier;
        },
        ier::kAllocationRefused);
    EXPECT_GE(requests, count > 10 ? 4 : 3);  // the three tables, and the sort's own beyond ten
  }
}

TEST_F(Vertices, DumpAtLevelTwo) {
  const I4 a = hang(1, pointOn(1, 0.5));
  setDebugLevel(2);
  rt::capture(6);
  EXPECT_EQ(sort(1, tol1()), 0);
  const std::string out = rt::captured(6);
  EXPECT_NE(out.find(" ENTREE DANS ISTTRS 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" DUMP SORTIE DE TRI 1\n"), std::string::npos) << out;
  char line[128];
  std::snprintf(line, sizeof line, "  2 ISOM: %5d                 IEXT %5d    IARC   1   W      0.50000000\n", a,
                wb::pnt(a).I4PEXT);
  EXPECT_NE(out.find(line), std::string::npos) << out;
  std::snprintf(line, sizeof line, "  1 ISOM: %5d SOMMET DEBUT    IEXT %5d    IARC   1   W      0.00000000\n",
                wb::are(1).I4AEX1, wb::pnt(wb::are(1).I4AEX1).I4PEXT);
  EXPECT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

TEST_F(Vertices, MergingTwoVerticesErasesAStrayOneOfTheFace) {
  // Edge 1 (x = 0, y = 0) and a vertex q of the neighbouring face's edge along it: q lies on
  // face 3 (y = 0), on an edge without equivalent, not at one of its ends.
  const I4 a = hang(1, pointOn(1, 0.5)), b = hang(1, pointOn(1, 0.5 + 0.1 * tol1() / 4));
  const I4 k = wb::are(1).I4AJUM, face = wb::are(k).I4ANF;
  const I4 q = hang(k, pointOn(k, 0.5));
  I4 ier = 0;
  ASSERT_EQ(isbchs(b, q, ier), 0);
  ASSERT_EQ(isttr1(a, b, 0, face, tol1(), ier), 0);
  EXPECT_TRUE(released(q));  // neither a nor b is an end: the candidate goes
  EXPECT_TRUE(released(b));
  EXPECT_FALSE(released(a));
}

TEST_F(Vertices, TheEndPassedFirstSurvivesAMergeWithTwoStrayVertices) {
  // The merge after the end passes the end first: the end of edge 1 (z = 4) and a list
  // vertex b just before it, each chained to a stray vertex of the neighbouring face's edge
  // k, b's nearer to b than the end's to the end.  The end survives: the stray vertex
  // farther from it goes, b leaves the list and is erased.
  const R8 tol = tol1();
  const I4 end = wb::are(1).I4AEX2;
  const I4 b = hang(1, pointOn(1, 1.0 - 0.2 * tol / 4));
  const I4 k = wb::are(1).I4AJUM, face = wb::are(k).I4ANF;
  // k runs along the same line, either way round: its parameter at height z.
  const bool same = at(wb::are(k).I4AEX2)[2] > at(wb::are(k).I4AEX1)[2];
  auto onK = [&](R8 z) { return hang(k, pointOn(k, same ? z / 4 : 1 - z / 4)); };
  const I4 qEnd = onK(4 - 0.6 * tol), qB = onK(4 - 0.2 * tol - 0.1 * tol);
  ASSERT_LT(std::abs(distance(at(qEnd), at(end)) - 0.6 * tol), 1e-9);
  ASSERT_LT(std::abs(distance(at(qB), at(b)) - 0.1 * tol), 1e-9);
  I4 ier = 0;
  ASSERT_EQ(isbchs(end, qEnd, ier), 0);
  ASSERT_EQ(isbchs(b, qB, ier), 0);
  ASSERT_EQ(isttr1(end, b, 1, face, tol, ier), 0);
  EXPECT_TRUE(listOf(1).empty());
  EXPECT_TRUE(released(b));
  EXPECT_FALSE(released(end));
  EXPECT_EQ(wb::are(1).I4AEX2, end);
  EXPECT_TRUE(released(qEnd));  // 0.6 tol from the end against 0.1 tol
  EXPECT_FALSE(released(qB));
}

class Stray : public Vertices {
 protected:
  // The top face z = 4 (parameters x, y): an edge on its plane running in from (0.5, 0.5) to
  // (1, 0.0005), 0.0005 from the face's edge y = 0, and back out to (1.5, 0.5); its vertex
  // p1 at the corner and, in p1's ring, a vertex q of the face's edge y = 0 at (1, 0).
  void SetUp() override {
    Vertices::SetUp();
    const I4 support = wb::are(wb::loo(wb::fac(kTop).I4FLPR).I4LAPR).I4AS1;
    const I4 plane = hostmodel::ptr(wb::fon(support).ISJEL);
    const I4 model = hostmodel::edge(
        plane, geomrec::uvCurve({{1, 1, {0.5, 0.5}, {0.5, -0.4995}}, {1, 1, {1.0, 0.5}, {0.0005, 0.4995}}}),
        geomrec::edgeLimits(1, 2, 0.0, 1.0));
    I4 piece = 0, first = 0, last = 0, ier = 0;
    ASSERT_EQ(isgjar(model, num(plane), piece, first, last, ier), 0);
    ASSERT_EQ(istnar(piece, support, e, ier), 0);
    I4 corner = 0;
    ASSERT_EQ(isgwre(piece, 2, 0.0, corner, ier), 0);
    p1 = hang(e, corner);
    // The top face's edge along y = 0: from (0, 0, 4) to (2, 0, 4).
    I4 k = 0;
    for (const I4 x : loopEdges(wb::fac(kTop).I4FLPR)) {
      const rec::Point3 s = at(startOf(x)), f = at(endOf(x));
      if (s[1] == 0.0 && f[1] == 0.0) k = x;
    }
    ASSERT_NE(k, 0);
    q = hang(k, pointOn(k, 0.5));
    ASSERT_LT(std::abs(distance(at(q), at(p1)) - 0.0005), 1e-9);
    ASSERT_EQ(isbchs(p1, q, ier), 0);
  }
  static constexpr I4 kTop = 6;
  I4 e = 0, p1 = 0, q = 0;
};

TEST_F(Stray, AVertexBetweenStretchesOnOneSideGoesWithItsPartner) {
  EXPECT_EQ(sort(e, 1e-4, kTop), 0);
  EXPECT_TRUE(released(p1));
  EXPECT_TRUE(released(q));
  EXPECT_TRUE(listOf(e).empty());
}

TEST_F(Stray, WithoutTheFaceBothStay) {
  EXPECT_EQ(sort(e, 1e-4), 0);
  EXPECT_FALSE(released(p1));
  EXPECT_FALSE(released(q));
  EXPECT_EQ(listOf(e), std::vector<I4>{p1});
}

TEST_F(Stray, RefusedTables) {
  testsupport::refuseEachAllocationInTurn(
      [&] {
        releaseWork();
        SetUp();
      },
      [&] {
        std::int8_t degen = 0;
        I4 ier = 0;
        isttrf(e, kTop, 1e-4, work, degen, ier);
        releaseWork();
        return ier;
      },
      ier::kAllocationRefused);
}


// The sort tells a stretch's side only where the stray partner's erasure compares it with
// the one before: its cleaning against a table of edges through p1 (in and out of the top
// face, p1 near to and far from its partner q, q's edge with and without a twin) against
// isttr2 asked of the two stretches in turn, as the sort asked it of every stretch.
class StraySides : public Vertices {
 protected:
  struct Layout {
    const char* name;
    R8 from[2], corner[2], to[2];  // the edge's uv points on the top face, p1 at the corner
    bool twin;                     // q's edge keeps its twin
    bool erased;                   // p1 and q go
  };
  // The edge from `from` through `corner` to `to` on the top face's plane, p1 at the corner
  // and q, on the face's edge y = 0 at x = 1, in p1's ring.
  void lay(const Layout& l) {
    const I4 support = wb::are(wb::loo(wb::fac(kTop).I4FLPR).I4LAPR).I4AS1;
    const I4 plane = hostmodel::ptr(wb::fon(support).ISJEL);
    const I4 model = hostmodel::edge(
        plane,
        geomrec::uvCurve({{1, 1, {l.from[0], l.corner[0] - l.from[0]}, {l.from[1], l.corner[1] - l.from[1]}},
                          {1, 1, {l.corner[0], l.to[0] - l.corner[0]}, {l.corner[1], l.to[1] - l.corner[1]}}}),
        geomrec::edgeLimits(1, 2, 0.0, 1.0));
    I4 piece = 0, first = 0, last = 0, ier = 0;
    ASSERT_EQ(isgjar(model, num(plane), piece, first, last, ier), 0);
    ASSERT_EQ(istnar(piece, support, e, ier), 0);
    I4 corner = 0;
    ASSERT_EQ(isgwre(piece, 2, 0.0, corner, ier), 0);
    p1 = hang(e, corner);
    I4 k = 0;
    for (const I4 x : loopEdges(wb::fac(kTop).I4FLPR)) {
      const rec::Point3 s = at(startOf(x)), f = at(endOf(x));
      if (s[1] == 0.0 && f[1] == 0.0) k = x;
    }
    ASSERT_NE(k, 0);
    q = hang(k, pointOn(k, 0.5));
    ASSERT_EQ(isbchs(p1, q, ier), 0);
    if (!l.twin) wb::are(k).I4AJUM = 0;
  }
  void relay(const Layout& l) {
    releaseWork();
    TearDown();
    SetUp();
    lay(l);
  }
  static constexpr I4 kTop = 6;
  static constexpr R8 kTol = 1e-4;
  I4 e = 0, p1 = 0, q = 0;
};

TEST_F(StraySides, ToldOnlyWhereTheErasureAsks) {
  const Layout layouts[] = {
      {"in and in, 0.0005 apart", {0.5, 0.5}, {1.0, 0.0005}, {1.5, 0.5}, true, true},
      {"in and out", {0.5, 0.5}, {1.0, 0.0005}, {1.5, -0.5}, true, false},
      {"out and in", {0.5, -0.5}, {1.0, 0.0005}, {1.5, 0.5}, true, false},
      {"out and out", {0.5, -0.5}, {1.0, 0.0005}, {1.5, -0.5}, true, true},
      {"within the tolerance", {0.5, 0.5}, {1.0, 0.00005}, {1.5, 0.5}, true, false},
      {"beyond TOL(1)", {0.5, 0.5}, {1.0, 0.5}, {1.5, 0.5}, true, false},
      {"q's edge without its twin", {0.5, 0.5}, {1.0, 0.0005}, {1.5, 0.5}, false, false},
  };
  ASSERT_LT(0.0005, tol1());
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    relay(l);
    EXPECT_EQ(sort(e, kTol, kTop), 0);
    const bool sortedP1 = released(p1), sortedQ = released(q);
    EXPECT_EQ(sortedP1, l.erased);
    EXPECT_EQ(sortedQ, l.erased);
    EXPECT_EQ(listOf(e), l.erased ? std::vector<I4>{} : std::vector<I4>{p1});
    // The sort's stretches: start to p1, then p1 to the end.
    relay(l);
    const I4 start = wb::are(e).I4AEX1, end = wb::are(e).I4AEX2;
    I4 first = 0, second = 0, ier = -1;
    ASSERT_EQ(isttr2(start, p1, kTop, 999, first, kTol, work, ier), 0);
    ASSERT_EQ(isttr2(p1, end, kTop, first, second, kTol, work, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(released(p1), sortedP1);
    EXPECT_EQ(released(q), sortedQ);
  }
}


// isgtri's order of up to ten EXT points (the vertex sort's usual few, sorted in its own
// rows) against a plain stable sort by 2 x arc + parameter, the start first and every NaN
// last: on the two-arc piece of the stray edge, in and out of order, at the arcs' meeting,
// repeated and at one place through two records, with a NaN parameter, the piece's start,
// every order of four; a number outside EXT and a point of another piece refused.
TEST_F(StraySides, IsgtriOrdersAFewPointsAsAStableSort) {
  lay({"", {0.5, 0.5}, {1.0, 0.0005}, {1.5, 0.5}, true, true});
  const I4 piece = wb::are(e).I4AZM;
  auto ext = [&](I4 arc, R8 t) {
    I4 x = 0, ier = 0;
    EXPECT_EQ(isgwre(piece, arc, t, x, ier), 0);
    return x;
  };
  const I4 a = ext(1, 0.2), b = ext(1, 0.7), c = ext(1, 1.0), d = ext(2, 0.0), f = ext(2, 0.5), g = ext(2, 1.0);
  const I4 twin = ext(1, 0.7);
  // The edge's ends stand for the piece's (-1 and -2).
  const I4 start = wb::pnt(wb::are(e).I4AEX1).I4PEXT, end = wb::pnt(wb::are(e).I4AEX2).I4PEXT;
  ASSERT_EQ(start, -1);
  ASSERT_EQ(end, -2);
  const I4 nan = ext(2, 0.25);
  wb::ext(nan).EWPARM = std::nan("");
  auto same = [&](const std::vector<I4>& points) {
    SCOPED_TRACE(testing::PrintToString(points));
    const I4 n = I4(points.size());
    std::vector<R8> keys;
    for (I4 p : points) keys.push_back(p == -1 ? 0.0 : 2.0 * wb::ext(p).I2EARC + wb::ext(p).EWPARM);
    std::vector<I4> plain(points.size() + 1, -7), general(points.size() + 1, -7);
    for (I4 k = 0; k < n; ++k) plain[std::size_t(k)] = k + 1;
    std::stable_sort(plain.begin(), plain.begin() + n, [&](I4 x, I4 y) {
      const R8 kx = keys[std::size_t(x - 1)], ky = keys[std::size_t(y - 1)];
      return !std::isnan(kx) && (std::isnan(ky) || kx < ky);
    });
    I4 ier = -1;
    ASSERT_EQ(isgtri(n, points.data(), piece, general.data(), ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(plain, general);
  };
  const std::vector<std::vector<I4>> lists = {
      {start, g, a},       {start, g, f, b, a},     {g, f, d, c, b, a},   {c, d, b, c},
      {start, g, b, twin}, {start, g, twin, b, b}, {a, nan, g, nan, b}, {start, g, nan},
      {a},                 {start, a, b, c, d, f, g, twin, nan, start},
  };
  for (const std::vector<I4>& l : lists) same(l);
  std::vector<I4> four = {b, twin, d, start};
  std::sort(four.begin(), four.end());
  do same(four);
  while (std::next_permutation(four.begin(), four.end()));

  // Refused.
  I4 order[12] = {};
  const I4 beyond[] = {a, wb::isgLists.EXT.count + 1};
  const I4 other[] = {a, wb::pnt(wb::are(1).I4AEX1).I4PEXT};
  ASSERT_NE(wb::ext(other[1]).I4ENZ, wb::ext(a).I4ENZ);
  I4 ier = 0;
  EXPECT_EQ(isgtri(2, beyond, piece, order, ier), 1);
  EXPECT_EQ(isgtri(2, other, piece, order, ier), 1);
}

}  // namespace
