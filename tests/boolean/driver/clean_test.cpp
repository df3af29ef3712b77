// Cleaning the cutting and boundary edges of a volume (iss115) on faces laid by hand on
// the plane z = 0, with cell tables made by hand: a vertex's cell is the least record of
// its ring, an edge's its own number unless a test puts two in one cell.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boolean/driver/seam.h"
#include "seam_fixture.h"

namespace {

using namespace seamtest;

class Clean : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    a = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &edgesA);
  }
  // A cutting edge of face f from p to q, at the head of its loop of cutting edges.
  I4 cuttingEdge(I4 f, XY p, XY q) {
    const I4 c = carrier(p, q);
    I4 ier = 0;
    EXPECT_TRUE(seam::headOfCuttingLoop(c, f, ier));
    return c;
  }
  void makeCells() {
    edgeCells.assign(std::size_t(wb::areTable().NBX), 0);
    for (I4 e = 1; e <= wb::areTable().NBX; ++e) edgeCells[std::size_t(e - 1)] = e;
    vertexCells.assign(std::size_t(wb::pntTable().NBX), 0);
    for (I4 p = 1; p <= wb::pntTable().NBX; ++p) {
      const std::vector<I4> ring = ringOf(p);
      vertexCells[std::size_t(p - 1)] = ring.empty() ? p : *std::min_element(ring.begin(), ring.end());
    }
  }
  void oneCell(I4 x, I4 y) { edgeCells[std::size_t(y - 1)] = edgeCells[std::size_t(x - 1)]; }
  I4 run(I4 entry = 0) {
    I4 ier = entry;
    iss115(faces->vol, edgeCells.data(), vertexCells.data(), nullptr, ier);
    return ier;
  }
  std::vector<std::vector<I4>> edgesA;
  std::vector<I4> edgeCells, vertexCells;
  I4 a = 0;
};

TEST_F(Clean, CuttingEdgesLoseTwinsDoublesAndEdgesStandingForTheirFace) {
  const I4 first = cuttingEdge(a, {0.5, 0.5}, {1.5, 0.5});
  const I4 copy = cuttingEdge(a, {0.5, 0.5}, {1.5, 0.5});          // before `first` in the list
  const I4 twin = carrier({1.5, 0.5}, {0.5, 0.5});
  wb::are(copy).I4AJUM = twin;
  wb::are(twin).I4AJUM = copy;
  const I4 along = cuttingEdge(a, {0.5, 0}, {1.5, 0});              // stands for A's bottom side
  wb::are(along).I4AEQU = edgesA[0][0];
  const I4 keep = cuttingEdge(a, {0.5, 1.5}, {1.5, 1.5});
  makeCells();
  oneCell(first, copy);
  ASSERT_EQ(run(), 0);
  // The list ran keep, along, copy, first: `copy` is the first of the cell and stays,
  // `first` is its later double.
  EXPECT_TRUE(live(copy));
  EXPECT_FALSE(live(first));
  EXPECT_FALSE(live(along));
  EXPECT_TRUE(live(keep));
  EXPECT_EQ(cutting(a), (std::vector<I4>{keep, copy}));
  // The twin ring is dissolved: each member is left standing for itself.
  EXPECT_EQ(wb::are(twin).I4AJUM, 0);
  EXPECT_EQ(wb::are(twin).I4AEQU, twin);
  for (const I4 x : cutting(a)) EXPECT_EQ(wb::are(x).I4AJUM, 0);
}

// Each edge cell keeps the first of its cutting edges in the list, the later ones deleted
// in list order, whichever edge of the list they follow.  cells: the list's cells in order.
TEST_F(Clean, EachCellKeepsItsFirstCuttingEdgeAndItsDoublesGoInListOrder) {
  // short lists and lists long enough to be indexed
  const char* const cases[] = {"A",
                               "AAAA",
                               "ABAB",
                               "ABBBA",
                               "ABCABC",
                               "ABCCBA",
                               "ABCDEFA",
                               "ABACADAEB",
                               "ABCDEFGHIJKLMNOPQRST",
                               "ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOPA",
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
                               "ABCDEFGHIJKLMNOPQRSTTSRQPONMLKJIHGFEDCBA"};
  for (const char* cells : cases) {
    SCOPED_TRACE(cells);
    const I4 f = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}});
    const std::string c = cells;
    // laid last first: each new edge goes to the head of the list
    std::vector<I4> list(c.size());
    for (std::size_t k = c.size(); k-- > 0;) {
      const R8 y = 0.04 + 0.04 * R8(k);
      list[k] = cuttingEdge(f, {0.5, y}, {1.5, y});
    }
    ASSERT_EQ(cutting(f), list);
    makeCells();
    for (std::size_t k = 1; k < c.size(); ++k)
      for (std::size_t j = 0; j < k; ++j)
        if (c[j] == c[k]) {
          oneCell(list[j], list[k]);
          break;
        }
    std::vector<I4> kept;
    std::vector<std::pair<I4, I4>> expected;  // (double, the edge it doubles)
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (c.find(c[k]) == k) {
        kept.push_back(list[k]);
        for (std::size_t j = k + 1; j < c.size(); ++j)
          if (c[j] == c[k]) expected.emplace_back(list[j], list[k]);
      }
    }
    setDebugLevel(2);
    rt::capture(6);
    const I4 ier = run();
    const std::string out = rt::captured(6);
    rt::resetUnits();
    setDebugLevel(0);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(cutting(f), kept);
    const std::string line = " ISS115 EFFACEMENT COUPANTE DOUBLE";
    std::vector<std::pair<I4, I4>> deleted;
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
      std::istringstream numbers(out.substr(at + line.size(), out.find('\n', at) - at - line.size()));
      I4 d = 0, of = 0;
      numbers >> d >> of;
      deleted.emplace_back(d, of);
    }
    EXPECT_EQ(deleted, expected) << out;
  }
}

TEST_F(Clean, WithIerMinusOneAnEdgeStandingForItsFaceIsTakenOutOfTheList) {
  const I4 along = cuttingEdge(a, {0.5, 0}, {1.5, 0});
  wb::are(along).I4AEQU = edgesA[0][0];
  const I4 keep = cuttingEdge(a, {0.5, 1.5}, {1.5, 1.5});
  makeCells();
  ASSERT_EQ(run(-1), 0);
  EXPECT_TRUE(live(along));
  const AreRecord& r = wb::are(along);
  EXPECT_EQ(r.I4ANF, 0);
  EXPECT_EQ(r.I4ANL, 0);
  EXPECT_EQ(r.I4APRC, 0);
  EXPECT_EQ(r.I4ASUI, 0);
  EXPECT_EQ(cutting(a), (std::vector<I4>{keep}));
}

TEST_F(Clean, DegenerateEdgesGo) {
  struct Case {
    const char* what;
    bool cuttingEdge;
  };
  for (const Case& k : {Case{"a cutting edge", true}, Case{"a boundary edge", false}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    I4 tiny = 0;
    if (k.cuttingEdge) {
      tiny = cuttingEdge(a, {1, 1}, {1 + 1e-9, 1});
      cuttingEdge(a, {0.5, 1.5}, {1.5, 1.5});
    } else {
      faces = std::make_unique<PlanarFaces>();
      edgesA.clear();
      a = faces->face({{{0, 0}, {2, 0}, {2, 2}, {1e-9, 2}, {0, 2}}}, &edgesA);
      tiny = edgesA[0][3];
    }
    makeCells();
    // Its two ends in one vertex cell.
    vertexCells[std::size_t(wb::are(tiny).I4AEX2 - 1)] = vertexCells[std::size_t(wb::are(tiny).I4AEX1 - 1)];
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(live(tiny));
    if (k.cuttingEdge) {
      EXPECT_EQ(cutting(a).size(), 1u);
    } else {
      EXPECT_EQ(loopEdges(wb::fac(a).I4FLPR).size(), 4u);
    }
  }
}

TEST_F(Clean, ALoopThatGoesThereAndBackLosesBothEdges) {
  struct Case {
    const char* what;
    bool twinsFollow;  // the second's twin precedes the first's twin in its loop
  };
  for (const Case& k : {Case{"twins apart", false}, Case{"twins following each other", true}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    faces = std::make_unique<PlanarFaces>();
    edgesA.clear();
    a = faces->face({{{0, 0}, {2, 0}, {2, 2}, {1, 1}, {2, 2}}}, &edgesA);
    const I4 e = edgesA[0][2], n = edgesA[0][3];
    const I4 tE = wb::are(e).I4AJUM, tN = wb::are(n).I4AJUM;
    wb::are(tE).IAJEL = 41;
    if (k.twinsFollow) wb::are(tE).I4APRC = tN;
    makeCells();
    oneCell(e, n);
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(live(e));
    EXPECT_FALSE(live(n));
    EXPECT_EQ(loopEdges(wb::fac(a).I4FLPR).size(), 3u);
    if (k.twinsFollow) {
      EXPECT_FALSE(live(tE));
      EXPECT_FALSE(live(tN));
    } else {
      EXPECT_EQ(wb::are(tE).I4AJUM, tN);
      EXPECT_EQ(wb::are(tN).I4AJUM, tE);
      EXPECT_EQ(wb::are(tE).IAJEL, 0);
      EXPECT_EQ(wb::are(tE).IAJELO, 41);
    }
  }
}

TEST_F(Clean, TrivialEquivalencesAreUndone) {
  const I4 bottom = edgesA[0][0], right = edgesA[0][1], top = edgesA[0][2];
  const I4 t = wb::are(bottom).I4AJUM;
  // bottom <-> its twin: a ring of two.
  wb::are(bottom).I4AEQU = t;
  wb::are(t).I4AEQU = bottom;
  // right: its own twin and its own equivalent.
  wb::are(right).I4AJUM = right;
  wb::are(right).I4AEQU = right;
  // top: in a ring of three, kept.
  const I4 x = carrier({0, 2}, {2, 2}), tt = wb::are(top).I4AJUM;
  wb::are(top).I4AEQU = tt;
  wb::are(tt).I4AEQU = x;
  wb::are(x).I4AEQU = top;
  makeCells();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(wb::are(bottom).I4AEQU, 0);
  EXPECT_EQ(wb::are(t).I4AEQU, 0);
  EXPECT_EQ(wb::are(right).I4AJUM, 0);
  EXPECT_EQ(wb::are(right).I4AEQU, 0);
  EXPECT_EQ(wb::are(top).I4AEQU, tt);
  EXPECT_EQ(wb::are(x).I4AEQU, top);
}

TEST_F(Clean, ACuttingEdgeLinkOutOfRangeFails) {
  const I4 c = cuttingEdge(a, {0.5, 0.5}, {1.5, 0.5});
  makeCells();
  wb::are(c).I4ASUI = wb::areTable().NBX + 5;
  hostlog::clear();
  EXPECT_EQ(run(), ier::kIndexOutOfRange);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISS115;");
  EXPECT_EQ(t->code, 5 + 100 * ier::kIndexOutOfRange);
}

}  // namespace
