// Two edges intersected into vertices and twin edges (istxaa), on edges laid on the plane of
// a loaded box's top face (z = 4, plane point (s, t) at (s, t, 4)).

#include <vector>

#include "booltools/fixture.h"
#include "platform/rt.h"
#include "support/refusal.h"

namespace {

using namespace bttest;
using hostmodel::UV;

constexpr R8 kTolerance = 1e-3;

struct Answer {
  I4 status = -1, count = -1, ier = 0;
};

class EdgeCrossing : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    prepare();
  }
  // The box loaded, its edges with their pieces; the FON record of the top face's plane.
  void prepare() {
    box_ = hostmodel::box({0, 0, 0}, {2, 3, 4});
    load(box_.volume);
    layEdgePieces();
    plane_ = num(box_.planes[5]);
    for (I4 f = 1; f <= wb::fonTable().NBX; ++f)
      if (wb::fon(f).ISJEL == plane_) fon_ = f;
    ASSERT_NE(fon_, 0);
  }
  // A work edge through the plane points of `path` (one straight arc between each two),
  // with its piece on the top plane, bounded by its end vertices' EXT points.
  I4 edge(const std::vector<UV>& path) {
    std::vector<geomrec::UvPolyArc> arcs;
    for (std::size_t k = 0; k + 1 < path.size(); ++k)
      arcs.push_back({1, 1, {path[k].u, path[k + 1].u - path[k].u}, {path[k].v, path[k + 1].v - path[k].v}});
    const hostmodel::Ptr model = hostmodel::edge(box_.planes[5], geomrec::uvCurve(arcs),
                                                 geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0));
    I4 piece = 0, first = 0, second = 0, ier = 0, a = 0;
    EXPECT_EQ(isgjar(model, plane_, piece, first, second, ier), 0);
    EXPECT_EQ(istnar(piece, fon_, a, ier), 0);
    wb::pnt(wb::are(a).I4AEX1).I4PEXT = first;
    wb::pnt(wb::are(a).I4AEX2).I4PEXT = second;
    return a;
  }
  static Answer cross(I4 e1, I4 e2, R8 threshold, I4 ierIn = 0) {
    Answer r;
    r.ier = ierIn;
    r.status = istxaa(e1, e2, r.count, 2, threshold, kTolerance, nullptr, nullptr, r.ier);
    return r;
  }
  // Where a vertex lies: its EXT point on its edge's piece, in space.
  static rec::Point3 place(I4 v) {
    const I4 point = wb::pnt(v).I4PEXT;
    R8 xyz[3] = {0, 0, 0};
    I4 ier = 0;
    EXPECT_EQ(isgeva(wb::are(wb::pnt(v).I4PARE).I4AZM, 1, &point, 1, xyz, ier), 0);
    return {xyz[0], xyz[1], xyz[2]};
  }
  // The point chain of an edge from I4APPR.
  static std::vector<I4> chain(I4 e) {
    std::vector<I4> out;
    for (I4 p = wb::are(e).I4APPR; p > 0 && I4(out.size()) <= wb::pntTable().NBX; p = wb::pnt(p).I4PSUI)
      out.push_back(p);
    return out;
  }

  hostmodel::Box box_{};
  I4 plane_ = 0, fon_ = 0;
};

void expectAt(const rec::Point3& p, const rec::Point3& q) { EXPECT_LT(distance(p, q), 1e-9); }

// A zigzag of n straight arcs between t = 1 and t = 2 across s = 0 .. 2: each arc crosses
// t = 1.5 once, at its middle.
std::vector<UV> zigzag(I4 n) {
  std::vector<UV> path;
  for (I4 k = 0; k <= n; ++k) path.push_back({2.0 * k / n, k % 2 == 0 ? 1.0 : 2.0});
  return path;
}

TEST_F(EdgeCrossing, CrossingEdgesGiveTwoVerticesInOneRing) {
  const I4 e1 = edge({{0, 0}, {2, 2}}), e2 = edge({{0, 2}, {2, 0}}), e3 = edge({{0, 1.5}, {2, 1.5}});
  const I4 points = wb::pntTable().NBX, edges = wb::areTable().NBX;
  for (const I4 ierIn : {0, 8888}) {  // a query without common stretches runs as a normal call
    SCOPED_TRACE(ierIn);
    wb::are(e1).I4APPR = wb::are(e2).I4APPR = 0;
    const I4 before = wb::pntTable().NBX;
    const Answer r = cross(e1, e2, 0.01, ierIn);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(wb::pntTable().NBX, before + 2);
    const I4 v1 = wb::are(e1).I4APPR, v2 = wb::are(e2).I4APPR;
    ASSERT_GT(v1, before);
    ASSERT_GT(v2, before);
    EXPECT_EQ(wb::pnt(v1).I4PARE, e1);
    EXPECT_EQ(wb::pnt(v2).I4PARE, e2);
    EXPECT_EQ(wb::pnt(v1).I4PEQU, v2);
    EXPECT_EQ(wb::pnt(v2).I4PEQU, v1);
    EXPECT_EQ(wb::pnt(v1).I4PSUI, 0);
    EXPECT_EQ(wb::pnt(v1).I4PTYP, 0);
    expectAt(place(v1), {1, 1, 4});
    expectAt(place(v2), {1, 1, 4});
  }
  EXPECT_EQ(wb::areTable().NBX, edges);
  EXPECT_EQ(wb::pntTable().NBX, points + 4);

  // a further crossing goes to the head of e1's chain, before the one already there
  const I4 head = wb::are(e1).I4APPR;
  const Answer r = cross(e1, e3, 0.01);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.count, 1);
  const std::vector<I4> onE1 = chain(e1);
  ASSERT_EQ(onE1.size(), 2u);
  EXPECT_EQ(onE1[1], head);
  expectAt(place(onE1[0]), {1.5, 1.5, 4});
  EXPECT_EQ(ringSizes(onE1), (std::vector<std::size_t>{2, 2}));
}

// Common stretch (1, 0, 4) .. (2, 0, 4) of e1 from (0, 0) to (2, 0) and e2.
TEST_F(EdgeCrossing, CommonStretches) {
  struct Case {
    const char* name;
    std::vector<UV> second;
    R8 threshold;
    bool full;
    rec::Point3 start2;  // where N2 starts: the stretch's end first reached along piece 2
  };
  const Case cases[] = {
      {"same way", {{1, 0}, {3, 0}}, 0.5, true, {1, 0, 4}},
      {"running back", {{3, 0}, {1, 0}}, 0.5, true, {2, 0, 4}},
      {"shorter than the threshold", {{1, 0}, {3, 0}}, 1.5, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const I4 e1 = edge({{0, 0}, {2, 0}}), e2 = edge(c.second);
    const I4 points = wb::pntTable().NBX, edges = wb::areTable().NBX;
    const Answer r = cross(e1, e2, c.threshold);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.count, 2);
    if (!c.full) {  // one crossing at the stretch's start
      EXPECT_EQ(wb::areTable().NBX, edges);
      ASSERT_EQ(wb::pntTable().NBX, points + 2);
      const I4 v1 = wb::are(e1).I4APPR, v2 = wb::are(e2).I4APPR;
      EXPECT_EQ(wb::pnt(v1).I4PEQU, v2);
      EXPECT_EQ(wb::pnt(v2).I4PEQU, v1);
      expectAt(place(v1), {1, 0, 4});
      expectAt(place(v2), {1, 0, 4});
      continue;
    }
    ASSERT_EQ(wb::areTable().NBX, edges + 2);
    ASSERT_EQ(wb::pntTable().NBX, points + 8);
    const I4 n1 = edges + 1, n2 = edges + 2;
    const I4 input[2] = {e1, e2}, cut[2] = {n1, n2};
    for (I4 j = 0; j < 2; ++j) {
      const AreRecord& n = wb::are(cut[j]);
      EXPECT_EQ(n.I4ANL, 0);
      EXPECT_EQ(n.I4AJUM, cut[1 - j]);
      EXPECT_EQ(n.I4AEQU, input[j]);
      EXPECT_EQ(n.I2ASNS, 0);
      EXPECT_EQ(n.I4AZM, wb::are(input[j]).I4AZM);
      EXPECT_EQ(n.I4AS1, fon_);
      EXPECT_EQ(wb::pnt(n.I4AEX1).I4PARE, cut[j]);
      EXPECT_EQ(wb::pnt(n.I4AEX2).I4PARE, cut[j]);
      EXPECT_EQ(wb::pnt(n.I4AEX1).I4PTYP, n.I4AEX2);
      EXPECT_EQ(wb::pnt(n.I4AEX2).I4PTYP, n.I4AEX1);
    }
    expectAt(place(wb::are(n1).I4AEX1), {1, 0, 4});
    expectAt(place(wb::are(n1).I4AEX2), {2, 0, 4});
    expectAt(place(wb::are(n2).I4AEX1), c.start2);

    // two vertices on each input edge, one at each end of the stretch
    std::vector<I4> created;
    for (I4 v = points + 1; v <= points + 8; ++v) created.push_back(v);
    for (I4 j = 0; j < 2; ++j) {
      const std::vector<I4> on = chain(input[j]);
      ASSERT_EQ(on.size(), 2u);
      for (const I4 v : on) {
        EXPECT_EQ(wb::pnt(v).I4PARE, input[j]);
        EXPECT_EQ(wb::pnt(v).I4PTYP, 0);
      }
      EXPECT_LT(distance(place(on[0]), place(on[1])), 1.0 + 1e-9);
      EXPECT_GT(distance(place(on[0]), place(on[1])), 1.0 - 1e-9);
    }
    // two rings of four: each ring the points at one end, one on each of the four edges
    EXPECT_EQ(ringSizes(created), (std::vector<std::size_t>{4, 4}));
    for (const I4 v : created) {
      std::set<I4> edgesOfRing;
      for (const I4 m : ringOf(v)) {
        edgesOfRing.insert(wb::pnt(m).I4PARE);
        expectAt(place(m), place(v));
      }
      EXPECT_EQ(edgesOfRing, (std::set<I4>{e1, e2, n1, n2}));
    }
  }
}

TEST_F(EdgeCrossing, CountingModeStopsAtACommonStretch) {
  const I4 e1 = edge({{0, 0}, {2, 0}}), e2 = edge({{1, 0}, {3, 0}});
  const I4 points = wb::pntTable().NBX, edges = wb::areTable().NBX, ext = wb::isgLists.EXT.count;
  hostlog::clear();
  const Answer r = cross(e1, e2, 0.5, 8888);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.ier, 8888);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(wb::pntTable().NBX, points);
  EXPECT_EQ(wb::areTable().NBX, edges);
  EXPECT_EQ(wb::are(e1).I4APPR, 0);
  EXPECT_EQ(wb::are(e2).I4APPR, 0);
  EXPECT_EQ(wb::isgLists.EXT.count, ext);  // the answer's points are taken back
  EXPECT_EQ(traceCodes("ISTXAA  "), std::vector<I4>{888807});
}

// More places than the first lists hold: larger lists, and nothing left of the attempts
// that did not fit; 99 crossings fit no list.
TEST_F(EdgeCrossing, ListsTooSmall) {
  const I4 line = edge({{0, 1.5}, {2, 1.5}});
  const I4 sixty = edge(zigzag(60));
  const I4 ext = wb::isgLists.EXT.count, points = wb::pntTable().NBX;
  const std::size_t tables = hosttest::liveTableCount();
  Answer r = cross(line, sixty, 0.01);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.count, 60);
  EXPECT_EQ(wb::pntTable().NBX, points + 120);
  EXPECT_EQ(wb::isgLists.EXT.count, ext + 120);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
  const std::vector<I4> onLine = chain(line);
  ASSERT_EQ(onLine.size(), 60u);
  std::set<R8> where;
  for (const I4 v : onLine) {
    const rec::Point3 p = place(v);
    EXPECT_NEAR(p[1], 1.5, 1e-9);
    where.insert(std::round(p[0] * 60));  // arc k crosses at s = (2k + 1) / 60
    expectAt(place(wb::pnt(v).I4PEQU), p);
  }
  EXPECT_EQ(where.size(), 60u);
  EXPECT_EQ(*where.begin(), 1.0);
  EXPECT_EQ(*where.rbegin(), 119.0);

  const I4 full = edge(zigzag(99));
  const I4 extBefore = wb::isgLists.EXT.count, pointsBefore = wb::pntTable().NBX;
  hostlog::clear();
  r = cross(line, full, 0.01);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.ier, 50);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(wb::pntTable().NBX, pointsBefore);
  EXPECT_EQ(wb::isgLists.EXT.count, extBefore);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
  EXPECT_EQ(traceCodes("ISTXAA  "), std::vector<I4>{5003});
}

TEST_F(EdgeCrossing, DebugLevelTwoListsWhatItMakes) {
  const I4 e1 = edge({{0, 0}, {2, 0}}), e2 = edge({{3, 0}, {1, 0}}), e3 = edge({{0.5, -1}, {0.5, 1}});
  const I4 edges = wb::areTable().NBX, points = wb::pntTable().NBX;
  I4 level = 2, ier = 0;
  ASSERT_EQ(toudiss(1, 1, level, ier), 0);
  rt::capture(6);
  EXPECT_EQ(cross(e1, e3, 0.01).ier, 0);
  EXPECT_EQ(cross(e1, e2, 0.5).ier, 0);
  EXPECT_EQ(cross(e1, e2, 1.5).ier, 0);
  const std::string out = rt::captured(6);
  const I4 v = points, n = edges;
  std::string expected =
      rt::format("' SOLUTION FRANCHE V1:',I5,' SUR A1:',I5,' V2:',I5,' SUR A2:',I5", {v + 1, e1, v + 2, e3}) + "\n";
  // A1 B1 A2 B2, the copies of A1 B1 on e1, of A2 B2 on e2; e2 runs against the stretch
  for (I4 j = 0; j < 2; ++j)
    expected += rt::format("' ZONE DE CONFUSION ',I1,' A:',I5,' VD:',I5,' VF:',I5,' SUR A:',I5,"
                           "' V FULL SUR A VD:',I5,' VF:',I5,' IS:',I2",
                           {j + 1, n + 1 + j, v + 3 + 2 * j, v + 4 + 2 * j, j == 0 ? e1 : e2, v + 7 + 2 * j,
                            v + 8 + 2 * j, j == 0 ? 1 : -1}) +
                "\n";
  expected += " ISTXAA ZONE DE CONFUSION DEGENEREE\n";
  expected +=
      rt::format("' SOLUTION FRANCHE V1:',I5,' SUR A1:',I5,' V2:',I5,' SUR A2:',I5", {v + 11, e1, v + 12, e2}) + "\n";
  EXPECT_EQ(out, expected);

  // a failure names the two edges
  const I4 full = edge(zigzag(99)), line = edge({{0, 1.5}, {2, 1.5}});
  rt::capture(6);
  EXPECT_EQ(cross(line, full, 0.01).ier, 50);
  EXPECT_EQ(rt::captured(6), rt::formatFree({" ISTXAA MALAISE ISGWXA ", line, full}) + "\n");

  // below level 2 nothing is written
  level = 0;
  ASSERT_EQ(toudiss(1, 1, level, ier), 0);
  rt::capture(6);
  EXPECT_EQ(cross(e1, e2, 0.5).ier, 0);
  EXPECT_EQ(rt::captured(6), "");
}

TEST_F(EdgeCrossing, BadEdgesAreRefused) {
  const I4 e1 = edge({{0, 0}, {2, 0}});
  for (const I4 bad : {0, wb::areTable().NBX + 1}) {
    hostlog::clear();
    const Answer r = cross(e1, bad, 0.5);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.ier, 161);
    EXPECT_EQ(traceCodes("ISTXAA  "), std::vector<I4>{16108});
  }
}

// Each allocation refused in turn: larger lists (stages 1, 2), isgwxd's table (3), the
// vertex and edge tables (4).
TEST_F(EdgeCrossing, RefusedAllocations) {
  I4 line = 0, sixty = 0, e1 = 0, e2 = 0;
  std::set<I4> stages;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        while (wb::WorkBaseNesting > 0) istdel();
        host::reset();
        istini();
        prepare();
        line = edge({{0, 1.5}, {2, 1.5}});
        sixty = edge(zigzag(60));
        e1 = edge({{0, 0}, {2, 0}});
        e2 = edge({{1, 0}, {3, 0}});
        hostlog::clear();
      },
      [&] {
        Answer r = cross(e1, e2, 0.5);
        if (r.ier == 0) r = cross(line, sixty, 0.01);
        if (r.ier != 0) {
          EXPECT_EQ(r.status, 1);
          const std::vector<I4> codes = traceCodes("ISTXAA  ");
          EXPECT_EQ(codes.size(), 1u);
          if (!codes.empty()) {
            EXPECT_EQ(codes[0] / 100, 36);
            stages.insert(codes[0] % 100);
          }
        }
        return r.ier;
      },
      36);
  EXPECT_EQ(stages, (std::set<I4>{1, 2, 3, 4}));
}

}  // namespace
