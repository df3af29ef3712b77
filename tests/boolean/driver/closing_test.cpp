// Closing the seam: hand-laid seams of cutting edges on two square faces of the plane z = 0,
// one face per operand.  Each seam segment is a cutting edge on each face, twinned, in one
// edge cell; vertex records at one point share a ring and a vertex cell.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "boolean/driver/closing.h"
#include "boolean/driver/driver.h"
#include "booltools/repair_fixture.h"
#include "fixture.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

class Seam : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    blk::TOL(1) = 1e-3;
    R8 value = 0;
    issgsg(2, value);
    op1 = std::make_unique<PlanarFaces>();
    faceA = op1->face({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}});
    op2 = std::make_unique<PlanarFaces>(op1->plane);
    faceB = op2->face({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}});
    seamEdges.clear();
    cellOf.clear();
  }
  void TearDown() override {
    for (WorkArea& a : pair)
      if (a.handle != 0) detes(a.handle);
    pair[0] = pair[1] = WorkArea{};
    WorkBase::TearDown();
  }

  // A cutting edge of face f from a to b.
  I4 cut(PlanarFaces& faces, I4 f, XY a, XY b) {
    const I4 e = faces.edge(a, b);
    I4 ier = 0;
    wb::are(e).I4ANF = f;
    EXPECT_TRUE(closing::putOnCuttingLoop(e, f, ier));
    seamEdges.push_back(e);
    return e;
  }
  // A seam segment from a to b: a cutting edge on each face, twins of one cell.
  std::pair<I4, I4> segment(XY a, XY b) {
    const I4 x = cut(*op1, faceA, a, b), y = cut(*op2, faceB, a, b);
    wb::are(x).I4AJUM = y;
    wb::are(y).I4AJUM = x;
    cellOf[y] = x;
    return {x, y};
  }
  // The vertices of the seam's edges at one point joined in one ring.
  void joinRings() {
    std::vector<I4> ends;
    for (const I4 e : seamEdges) ends.insert(ends.end(), {wb::are(e).I4AEX1, wb::are(e).I4AEX2});
    I4 ier = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        const XY p = xyOf(ends[i]), q = xyOf(ends[j]);
        if (std::hypot(p[0] - q[0], p[1] - q[1]) < 1e-12) {
          EXPECT_EQ(isbchs(ends[i], ends[j], ier), 0);
        }
      }
    }
  }
  // Edge cells (an edge's own record unless paired) and vertex cells (the smallest record of
  // the ring), for the records there are now.
  void makeCells() {
    edgeCells.assign(std::size_t(wb::areTable().NBX), 0);
    for (I4 e = 1; e <= wb::areTable().NBX; ++e) edgeCells[std::size_t(e - 1)] = cellOf.count(e) ? cellOf[e] : e;
    vertexCells.assign(std::size_t(wb::pntTable().NBX), 0);
    for (I4 p = 1; p <= wb::pntTable().NBX; ++p) {
      I4 low = p;
      bt::walkRing(p, [&](I4 m) {
        low = std::min(low, m);
        return true;
      });
      vertexCells[std::size_t(p - 1)] = low;
    }
  }
  // One closing round; answers IER.
  I4 close(I4 level, I4& answer, I4 code = 801) {
    makeCells();
    I4 ier = -7;
    answer = -7;
    iss119(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), pair, level, code, answer, ier);
    return ier;
  }
  static bool deleted(I4 e) { return wb::are(e).I4ASUI == -1; }
  // A fresh seam of one open segment inside both faces, with its cells.
  void openSegment() {
    SetUp();
    segment({1, 1}, {3, 1});
    joinRings();
    makeCells();
  }

  std::unique_ptr<PlanarFaces> op1, op2;
  I4 faceA = 0, faceB = 0;
  std::vector<I4> seamEdges;
  std::map<I4, I4> cellOf;
  std::vector<I4> edgeCells, vertexCells;
  WorkArea pair[2] = {};
};

TEST_F(Seam, ClosedSeamHasNoDeadEnd) {
  segment({1, 1}, {3, 1});
  segment({3, 1}, {2, 3});
  segment({2, 3}, {1, 1});
  joinRings();
  const I4 nAre = wb::areTable().NBX, nPnt = wb::pntTable().NBX;
  for (const I4 level : {0, 1, 2, 3}) {
    I4 answer = 0;
    EXPECT_EQ(close(level, answer), 0);
    EXPECT_EQ(answer, 0) << "level " << level;
  }
  EXPECT_EQ(wb::areTable().NBX, nAre);
  EXPECT_EQ(wb::pntTable().NBX, nPnt);
  for (const I4 e : seamEdges) {
    EXPECT_FALSE(deleted(e));
    EXPECT_EQ(wb::are(e).I2AZT, wb::are(e).I4ANF == faceA ? 1 : 2);
  }
  // Closed by the analysis too: nothing listed, nothing made.
  WorkArea work[4] = {};
  I4 ier = -7;
  iss160(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), work, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(work[0].count, 0);
  EXPECT_EQ(wb::areTable().NBX, nAre);
  EXPECT_EQ(wb::pntTable().NBX, nPnt);
  for (WorkArea& a : work)
    if (a.handle != 0) detes(a.handle);
}

TEST_F(Seam, OpenSegmentByLevel) {
  struct Case {
    XY a, b;
    I4 level, answer;
    bool removed;
  };
  const Case cases[] = {
      {{1, 1}, {3, 1}, 0, 2, false},  // nothing of the other operand at its ends
      {{1, 1}, {3, 1}, 1, 2, false},  // inside its face: kept
      {{5, 1}, {6, 1}, 1, 1, true},   // outside its face: removed with its twin
      {{1, 1}, {3, 1}, 3, 2, false},  // no vertex within TOL(1)
      {{1, 1}, {3, 1}, 7, 2, false},  // no such level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SetUp();
    const auto [x, y] = segment(c.a, c.b);
    joinRings();
    I4 answer = 0;
    EXPECT_EQ(close(c.level, answer), 0);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(deleted(x), c.removed);
    EXPECT_EQ(deleted(y), c.removed);
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, LevelThreeMergesOnePairWithinTolerance) {
  for (const R8 gap : {4e-4, 2e-3}) {
    SCOPED_TRACE(gap);
    SetUp();
    const auto [x1, y1] = segment({1, 1}, {2, 1});
    const auto [x2, y2] = segment({2 + gap, 1}, {2, 2});
    joinRings();
    I4 answer = 0;
    EXPECT_EQ(close(3, answer), 0);
    const bool merged = closing::inRingOf(wb::are(x2).I4AEX1, wb::are(x1).I4AEX2);
    EXPECT_EQ(merged, gap < 1e-3);
    EXPECT_EQ(answer, gap < 1e-3 ? 1 : 2);
    if (merged) {
      // The cells rebuilt: the far ends are 1.4 apart, nothing more to merge.
      EXPECT_EQ(close(3, answer), 0);
      EXPECT_EQ(answer, 2);
    }
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, AdjacentEdgesOfOneOperandAreLimited) {
  const auto [x, y] = segment({1, 1}, {2, 1});
  (void)y;
  // 21 cutting edges of operand 1 alone leaving the dead end at (1, 1).
  for (I4 k = 0; k < 21; ++k) cut(*op1, faceA, {1, 1}, {0.5, 1.0 + 0.1 * k});
  joinRings();
  hostlog::clear();
  I4 answer = 0;
  EXPECT_EQ(close(2, answer), -1);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, -96);
  EXPECT_EQ(t->text, "ISS119;");
  EXPECT_FALSE(deleted(x));
}

TEST_F(Seam, RefusedTablesOfTheRound) {
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] { openSegment(); },
      [&] {
        I4 answer = 0, ier = 0;
        iss119(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), pair, 0, 801, answer, ier);
        for (WorkArea& a : pair)
          if (a.handle != 0) detes(a.handle);
        pair[0] = pair[1] = WorkArea{};
        return ier;
      },
      36, [&] { TearDown(); });
  EXPECT_EQ(requests, 2);  // EdgeCellSides, VertexCellMarks
  SetUp();
}

TEST_F(Seam, DeadEndListOfAnOpenSegment) {
  const auto [x, y] = segment({1, 1}, {3, 1});
  joinRings();
  makeCells();
  WorkArea flags{}, list{};
  I4 ier = -7;
  iss164(&op1->vol, 1, &op2->vol, 1, 1, edgeCells.data(), vertexCells.data(), flags, list, ier);
  EXPECT_EQ(ier, 0);
  // One entry per vertex record of each cutting edge that stops inside its face.
  std::vector<I4> listed;
  for (I4 k = 1; k <= list.count; ++k) {
    EXPECT_EQ(closing::deadEnd(list, k).type, 4);
    listed.push_back(closing::deadEnd(list, k).vertex);
  }
  std::sort(listed.begin(), listed.end());
  std::vector<I4> ends{wb::are(x).I4AEX1, wb::are(x).I4AEX2, wb::are(y).I4AEX1, wb::are(y).I4AEX2};
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(listed, ends);
  EXPECT_EQ(wb::are(x).I2AZT, 1);
  EXPECT_EQ(wb::are(y).I2AZT, 2);
  EXPECT_EQ(wb::fac(faceB).I2FZT, 2);
  // The analysis finds nothing to do with it and ends.
  WorkArea work[4] = {};
  iss160(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), work, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_FALSE(deleted(x));
  for (WorkArea* a : {&flags, &list, &work[0], &work[1], &work[2], &work[3]})
    if (a->handle != 0) detes(a->handle);
}

TEST_F(Seam, TheListGrowsKeepingItsEntries) {
  // 26 open segments: 104 dead ends; the 101st grows the list from 100 to 200 entries.
  for (I4 k = 0; k < 26; ++k) segment({0.5, 0.1 + 0.15 * k}, {1.5, 0.1 + 0.15 * k});
  joinRings();
  makeCells();
  WorkArea flags{}, list{};
  I4 ier = -7;
  iss164(&op1->vol, 1, &op2->vol, 1, 1, edgeCells.data(), vertexCells.data(), flags, list, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(list.count, 104);
  EXPECT_EQ(list.capacity, 200);
  std::vector<I4> seen;
  for (I4 k = 1; k <= list.count; ++k) seen.push_back(closing::deadEnd(list, k).vertex);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  for (WorkArea* a : {&flags, &list})
    if (a->handle != 0) detes(a->handle);
}

// The list as the classification made it when it walked the volumes a second time: the
// marks, then at each new face its cutting edges and at each edge its ends (iss165).
std::vector<closing::DeadEnd> deadEndsByTwoWalks(const I4* volumes1, const I4* volumes2) {
  const I4 nPnt = wb::pntTable().NBX;
  WorkArea flags{}, list{};
  EXPECT_TRUE(work::allocateWords(flags.table(), std::max(nPnt, 1)));
  std::memset(work::word(flags.table(), 1), 0, std::size_t(flags.capacity) * 8);
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) wb::are(e).I2AZT = 0;
  const I4* volumes[2] = {volumes1, volumes2};
  for (I4 k = 1; k <= 2; ++k) {
    I4 previous = 0;
    closing::forVolumeEdges(*volumes[k - 1], [&](I4 e, I4 face) {
      if (!wb::exists(Entity::FAC, face)) return true;
      if (face != previous) {
        previous = face;
        wb::fac(face).I2FZT = I2(k);
        closing::forCuttingEdges(face, [&](I4 x) {
          wb::are(x).I2AZT = I2(k);
          return true;
        });
      }
      wb::are(e).I2AZT = I2(k);
      return true;
    });
  }
  I4 ier = 0;
  for (I4 k = 1; k <= 2; ++k) {
    I4 previous = 0;
    closing::forVolumeEdges(*volumes[k - 1], [&](I4 e, I4 face) {
      if (!wb::exists(Entity::FAC, face)) return true;
      if (face != previous) {
        previous = face;
        closing::forCuttingEdges(face, [&](I4 x) {
          iss165(x, flags, 1, list, ier);
          return ier == 0;
        });
      }
      iss165(e, flags, 1, list, ier);
      return ier == 0;
    });
  }
  EXPECT_EQ(ier, 0);
  std::vector<closing::DeadEnd> entries;
  for (I4 k = 1; k <= list.count; ++k) entries.push_back(closing::deadEnd(list, k));
  for (WorkArea* a : {&flags, &list})
    if (a->handle != 0) detes(a->handle);
  return entries;
}

// The classification takes the edges in the order the marking walk met them: its list, entry
// by entry, against the one of two walks, on seams with dead ends of either type or none.
TEST_F(Seam, TheDeadEndListFollowsTheMarkingWalk) {
  using Segments = std::vector<std::pair<XY, XY>>;
  const Segments cases[] = {
      {{{1, 1}, {3, 1}}},
      {{{1, 1}, {3, 1}}, {{3, 1}, {3, 3}}},
      {{{1, 1}, {3, 1}}, {{3, 1}, {2, 3}}, {{2, 3}, {1, 1}}},
      {{{0, 2}, {2, 2}}, {{2.5, 0.5}, {3.5, 0.5}}, {{2.5, 1}, {2.5, 3.5}}},
      {{{0.5, 0.5}, {1.5, 0.5}}, {{1.5, 0.5}, {1.5, 1.5}}, {{2, 2}, {3, 3}}, {{3, 3}, {4, 3}}},
  };
  std::size_t withEntries = 0;
  for (const Segments& segments : cases) {
    SetUp();
    for (const auto& [a, b] : segments) segment(a, b);
    joinRings();
    makeCells();
    const std::vector<closing::DeadEnd> expected = deadEndsByTwoWalks(&op1->vol, &op2->vol);
    WorkArea flags{}, list{};
    I4 ier = -7;
    iss164(&op1->vol, 1, &op2->vol, 1, 1, edgeCells.data(), vertexCells.data(), flags, list, ier);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(list.count, I4(expected.size())) << segments.size();
    for (I4 k = 1; k <= list.count; ++k) {
      EXPECT_EQ(closing::deadEnd(list, k).vertex, expected[std::size_t(k - 1)].vertex) << k;
      EXPECT_EQ(closing::deadEnd(list, k).type, expected[std::size_t(k - 1)].type) << k;
    }
    if (list.count > 0) ++withEntries;
    for (WorkArea* a : {&flags, &list})
      if (a->handle != 0) detes(a->handle);
  }
  EXPECT_GE(withEntries, 3u);
}

TEST(DeadEndEntries, RemovalByKey) {
  struct Case {
    std::vector<I4> keys;
    I4 key;
    std::vector<I4> left;
  };
  const Case cases[] = {
      {{5, 7, 9}, 7, {5, 9}},
      {{5, 7, 7}, 7, {5, 7}},  // the first only
      {{5, 7, 9}, 4, {5, 7, 9}},
      {{}, 4, {}},
  };
  for (const Case& c : cases) {
    std::vector<closing::DeadEnd> entries;
    for (const I4 k : c.keys) entries.push_back({k, 40 + k});
    entries.push_back({0, 0});
    I4 count = I4(c.keys.size()), ier = -7;
    EXPECT_EQ(iss170(entries.data(), count, c.key, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(count, I4(c.left.size()));
    for (I4 k = 0; k < count; ++k) {
      EXPECT_EQ(entries[std::size_t(k)].vertex, c.left[std::size_t(k)]);
      EXPECT_EQ(entries[std::size_t(k)].type, 40 + c.left[std::size_t(k)]);
    }
  }
  host::reset();
  closing::DeadEnd one{1, 4};
  I4 count = -1, ier = 0;
  EXPECT_EQ(iss170(&one, count, 1, ier), 1);
  EXPECT_EQ(ier, -1);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, -99);
}

TEST(DegenerateEdgeLevel, StoreIsValidOnlyWhileSet) {
  R8 value = 9;
  iss02d(-1, value, nullptr);
  iss02d(1, value, nullptr);
  EXPECT_EQ(value, 0);
  value = 2;
  iss02d(0, value, nullptr);
  value = 0;
  iss02d(1, value, nullptr);
  EXPECT_EQ(value, 2);
  iss02d(5, value, nullptr);  // other modes do nothing
  value = 0;
  iss02d(1, value, nullptr);
  EXPECT_EQ(value, 2);
  iss02d(-1, value, nullptr);
  iss02d(1, value, nullptr);
  EXPECT_EQ(value, 0);
}

TEST_F(Seam, RingDiagnosticIsSilentOnSoundRings) {
  segment({1, 1}, {3, 1});
  joinRings();
  hostlog::clear();
  ::testing::internal::CaptureStdout();
  I4 ier = -7;
  EXPECT_EQ(isdads(nullptr, ier), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  // A ring holding two points 1 apart is reported once and traced.
  const auto [x, y] = segment({2, 2}, {3, 2});
  (void)y;
  EXPECT_EQ(isbchs(wb::are(x).I4AEX1, wb::are(x).I4AEX2, ier), 0);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(isdads(nullptr, ier), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ISDADS WARNING DIAMETRE SOMMET KO S1S2"), std::string::npos);
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 99);
  EXPECT_EQ(t->text, "ISDADS;");
}

TEST_F(Seam, ElementLookupFindsTheFaceBeforeItsEdges) {
  const I4 e = wb::loo(wb::fac(faceA).I4FLPR).I4LAPR;
  wb::fac(faceA).IFJELO = 4242;
  wb::are(e).IAJELO = 4242;
  struct Case {
    I4 elem, found, kind;
  };
  const I4 edgeElem = wb::are(wb::are(e).I4ASUI).IAJEL;
  const Case cases[] = {{4242, faceA, 1}, {edgeElem, wb::are(e).I4ASUI, 2}, {-5, 0, 0}};
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    I4 found = -7, kind = -7, ier = -7;
    isfbrtop(op1->vol, c.elem, found, kind, ier);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(ier, 0);
    EXPECT_NE(out.find("ENTREE DANS ISFBRTOP  INDVOL="), std::string::npos);
    EXPECT_NE(out.find("SORTIE DE ISFBRTOP"), std::string::npos);
  }
}


// ---- treatments of one dead end ----

// The ARE records of the members of p's ring (p included).
std::vector<I4> ringEdges(I4 p) {
  std::vector<I4> out{wb::pnt(p).I4PARE};
  bt::walkRing(p, [&](I4 m) {
    out.push_back(wb::pnt(m).I4PARE);
    return true;
  });
  return out;
}

TEST_F(Seam, BoundaryContactSplitsTheNearestBoundaryEdgeAndItsTwin) {
  // P ends a cutting edge of face A near A's bottom edge, whose twin lies on a face C of the
  // same operand below it.
  struct Case {
    const char* what;
    XY p;
    bool twin;
    I4 res;
    I4 newEdges;  // 0: nothing made at all
  };
  const Case cases[] = {
      {"within TOL(1)", {2, 4e-4}, true, 1, 2},
      {"beyond TOL(1)", {2, 2e-3}, true, 0, 0},
      {"edge without twin", {2, 4e-4}, false, 0, 0},
      {"on the corner vertex", {5e-5, 5e-5}, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const I4 bottom = loopEdges(wb::fac(faceA).I4FLPR).front();
    std::vector<std::vector<I4>> below;
    op1->face({{{4, 0}, {0, 0}, {0, -4}, {4, -4}}}, &below);
    const I4 twin = below[0][0];
    wb::are(bottom).I4AJUM = c.twin ? twin : 0;
    wb::are(twin).I4AJUM = c.twin ? bottom : 0;
    const I4 e = cut(*op1, faceA, {2, 1}, c.p);
    const I4 p = wb::are(e).I4AEX2;
    const Tables before = tables();
    const I4 nAre = wb::areTable().NBX;
    // The checker flags the fixture's lone dead-end vertices; the treatment adds no fault.
    const I4 faults = checkerFaults(1);
    I4 res = -7, ier = -7;
    iss127(p, res, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(res, c.res);
    if (c.res == 0) {
      EXPECT_TRUE(tables() == before);
    } else {
      EXPECT_EQ(wb::areTable().NBX - nAre, c.newEdges);
      EXPECT_EQ(wb::are(bottom).I4APPR, 0);
      EXPECT_EQ(wb::are(twin).I4APPR, 0);
    }
    if (c.newEdges > 0) {
      // Both edges split at (2, 0): P's ring holds the ends of the four parts there.
      const std::vector<I4> ring = ringEdges(p);
      I4 onA = 0, onC = 0;
      for (const I4 x : ring) {
        onA += wb::are(x).I4ANF == faceA && x != e;
        onC += wb::are(x).I4ANF == wb::are(twin).I4ANF;
      }
      EXPECT_EQ(onA, 2);
      EXPECT_EQ(onC, 2);
      bt::walkRing(p, [&](I4 m) {
        const XY q = xyOf(m);
        EXPECT_NEAR(q[0], 2, 1e-9);
        EXPECT_NEAR(q[1], 0, 1e-9);
        return true;
      });
      const I4 part = wb::are(bottom).I4ASUI;
      EXPECT_TRUE(wb::are(wb::are(part).I4AJUM).I4AJUM == part);
      EXPECT_LE(checkerFaults(1), faults);
      EXPECT_EQ(consistencyFault(), 0);
    }
    TearDown();
  }
  SetUp();
}

// An edge of face f that lies in none of its loops (a seam edge along the face's surface
// that is no cutting edge of it).
I4 looseEdge(PlanarFaces& faces, I4 f, XY a, XY b) {
  const I4 e = faces.edge(a, b);
  wb::are(e).I4ANF = f;
  return e;
}
void makeEquivalent(I4 x, I4 y) {
  wb::are(x).I4AEQU = y;
  wb::are(y).I4AEQU = x;
}

TEST_F(Seam, JunctionWithTheNearestSeamEdge) {
  // The dead end P ends cutting edge E0 of face A from (1, 1); E0's equivalent lies on face
  // B, which has no loop of cutting edges.  The seam edge S of face A along x = 3 has its
  // equivalent on B (or on a third face D).
  struct Case {
    const char* what;
    XY p;
    bool facing;    // S's equivalent on B
    I4 res;
    I4 newEdges;    // artificial edges and parts made
    bool artificial;
  };
  const Case cases[] = {
      {"artificial edges", {2, 1}, true, 2, 4, true},
      {"within TOL(1): inserted", {3 - 4e-4, 1}, true, 2, 2, false},
      {"no equivalent on the facing face", {2, 1}, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const I4 faceD = op2->face({{{10, 0}, {14, 0}, {14, 4}, {10, 4}}});
    const I4 e0 = cut(*op1, faceA, {1, 1}, c.p);
    makeEquivalent(e0, looseEdge(*op2, faceB, {1, 1}, c.p));
    const I4 s = cut(*op1, faceA, {3, 0.5}, {3, 2});
    const I4 s2 = looseEdge(*op2, c.facing ? faceB : faceD, {3, 0.5}, {3, 2});
    makeEquivalent(s, s2);
    const I4 p = wb::are(e0).I4AEX2;
    const Tables before = tables();
    const I4 nAre = wb::areTable().NBX, nLoo = wb::looTable().NBX;
    WorkArea list{}, scratch[3] = {};
    I4 res = -7, ier = -7;
    iss178(p, list, res, scratch, ier);
    for (WorkArea& a : scratch)
      if (a.handle != 0) detes(a.handle);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(res, c.res);
    if (c.res == 0) {
      EXPECT_TRUE(tables() == before);
      TearDown();
      continue;
    }
    EXPECT_EQ(wb::areTable().NBX - nAre, c.newEdges);
    // S and its equivalent end at (3, 1); their far parts start there and are equivalent.
    for (const I4 x : {s, s2}) {
      EXPECT_NEAR(xyOf(wb::are(x).I4AEX2)[1], 1, 1e-9);
      const I4 part = wb::are(x).IAZT;
      ASSERT_TRUE(closing::isEdge(part));
      EXPECT_NEAR(xyOf(wb::are(part).I4AEX1)[1], 1, 1e-9);
      EXPECT_NEAR(xyOf(wb::are(part).I4AEX2)[1], 2, 1e-9);
    }
    EXPECT_EQ(wb::are(wb::are(s).IAZT).I4AEQU, wb::are(s2).IAZT);
    EXPECT_TRUE(closing::inRingOf(wb::are(s2).I4AEX2, wb::are(s).I4AEX2));
    if (c.artificial) {
      // N1 on A from P to (3, 1), first of A's cutting edges; N2 on B, the only edge of the
      // loop of cutting edges B gets (I2LOR 2, as every loop of cutting edges).
      EXPECT_EQ(wb::looTable().NBX, nLoo + 1);
      const I4 n1 = wb::loo(wb::fac(faceA).I4FCOU).I4LAPR;
      const I4 loopB = wb::fac(faceB).I4FCOU;
      ASSERT_TRUE(closing::isLoop(loopB));
      const I4 n2 = wb::loo(loopB).I4LAPR;
      EXPECT_EQ(wb::loo(loopB).I2LOR, 2);
      EXPECT_EQ(wb::loo(loopB).I4LNF, faceB);
      EXPECT_EQ(wb::are(n2).I4ASUI, 0);
      EXPECT_EQ(wb::are(n1).I4AEQU, n2);
      EXPECT_EQ(wb::are(n2).I4AEQU, n1);
      EXPECT_EQ(wb::are(n1).I4ANF, faceA);
      EXPECT_EQ(wb::are(n2).I4ANF, faceB);
      EXPECT_TRUE(closing::inRingOf(wb::are(n1).I4AEX1, p));
      EXPECT_TRUE(closing::inRingOf(wb::are(n2).I4AEX1, p));
      EXPECT_TRUE(closing::inRingOf(wb::are(n1).I4AEX2, wb::are(s).I4AEX2));
      EXPECT_TRUE(closing::inRingOf(wb::are(n2).I4AEX2, wb::are(s).I4AEX2));
      EXPECT_NEAR(xyOf(wb::are(n2).I4AEX2)[0], 3, 1e-9);
    } else {
      EXPECT_EQ(wb::looTable().NBX, nLoo);
      EXPECT_TRUE(closing::inRingOf(wb::are(s).I4AEX2, p));
    }
    if (list.handle != 0) detes(list.handle);
    TearDown();
  }
  SetUp();
}

// ---- the disconnection analysis ----

// The analysis's work areas (DeadEndList, then the flags and the sort's scratch), released.
struct AnalysisWork {
  WorkArea areas[4] = {};
  void release() {
    for (WorkArea& a : areas)
      if (a.handle != 0) detes(a.handle);
    for (WorkArea& a : areas) a = WorkArea{};
  }
  ~AnalysisWork() { release(); }
};

// Lowered bounds of the analysis, put back afterwards.
struct Bounds {
  closing::AnalysisBounds saved = closing::analysisBounds();
  explicit Bounds(const closing::AnalysisBounds& lowered) { closing::analysisBounds() = lowered; }
  ~Bounds() { closing::analysisBounds() = saved; }
};

TEST_F(Seam, AnalysisPassesAndTreatmentsAreBounded) {
  // Three cutting edges outside their faces, each removed (with its twin) in turn at the
  // head of the list in the first pass; a second pass finds nothing left.
  struct Case {
    const char* what;
    closing::AnalysisBounds bounds;
    const char* trace;  // nullptr: no bound reached
    std::size_t traces;
  };
  const Case cases[] = {
      {"default bounds", {}, nullptr, 0},
      // Different dead ends treated one after another at one position reach no bound.
      {"two in a row at one position", {64, 2, 8}, nullptr, 0},
      {"one pass", {1, 16, 8}, "ISS160_BORNE_PASSES;", 1},
      // One treatment per pass: each pass stops after it, the next one goes on.
      {"one treatment a pass", {64, 1, 0}, "ISS160_BORNE_TRAITEMENTS;", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const Bounds lowered(c.bounds);
    std::vector<std::pair<I4, I4>> stray;
    for (const R8 y : {1.0, 2.0, 3.0}) stray.push_back(segment({5, y}, {6, y}));
    joinRings();
    makeCells();
    hostlog::clear();
    AnalysisWork work;
    I4 ier = -7;
    iss160(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), work.areas, 1, ier);
    EXPECT_EQ(ier, 0);
    for (const auto& [x, y] : stray) {
      const bool removed = deleted(x) && deleted(y);
      EXPECT_TRUE(removed) << x;
    }
    for (const char* text : {"ISS160_BORNE_PASSES;", "ISS160_BORNE_IMPASSE;", "ISS160_BORNE_TRAITEMENTS;"})
      EXPECT_EQ(bdtest::traceCodes(text).size(), c.trace != nullptr && std::strcmp(text, c.trace) == 0 ? c.traces : 0u)
          << text;
    work.release();
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, RefusedTablesOfTheDeadEndList) {
  AnalysisWork work;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] { openSegment(); },
      [&] {
        I4 ier = 0;
        iss164(&op1->vol, 1, &op2->vol, 1, 1, edgeCells.data(), vertexCells.data(), work.areas[1], work.areas[0], ier);
        work.release();
        return ier;
      },
      36, [&] { TearDown(); });
  EXPECT_EQ(requests, 2);  // the vertex flags, the list
  SetUp();
}

TEST_F(Seam, RefusedTablesOfTheAnalysis) {
  // An open segment inside its faces and one outside them (removed).  A refusal within the
  // point-in-face test of a stray-edge check is no failure: that check does nothing.
  AnalysisWork work;
  I4 inside = 0, stray = 0;
  std::size_t live = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        SetUp();
        inside = segment({1, 1}, {3, 1}).first;
        stray = segment({5, 1}, {6, 1}).first;
        joinRings();
        makeCells();
        hostlog::clear();
        live = hosttest::liveTableCount();
      },
      [&] {
        I4 ier = 0;
        iss160(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), work.areas, 1, ier);
        work.release();
        EXPECT_EQ(hosttest::liveTableCount(), live);
        if (ier != 0) {
          const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
          EXPECT_NE(t, nullptr);
          if (t != nullptr) {
            EXPECT_EQ(t->text, "ISS160;");
            EXPECT_EQ(t->code, 100 * ier);
          }
        }
        return ier;
      },
      36, [&] { TearDown(); }, [&] { return !deleted(inside); });
  EXPECT_GE(requests, 2);
  // Without refusal the stray segment goes.
  SetUp();
  inside = segment({1, 1}, {3, 1}).first;
  stray = segment({5, 1}, {6, 1}).first;
  joinRings();
  makeCells();
  I4 ier = -7;
  iss160(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), work.areas, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(deleted(stray));
  EXPECT_FALSE(deleted(inside));
}

// ---- degenerate edges ----

class DegenerateEdges : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    blk::TOL(1) = 1e-3;
    box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    vol = loadWithPieces(box.volume);
  }
  // The face of the box whose vertices all have coordinate `axis` 0.
  I4 faceAtZero(int axis) const {
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) {
      bool all = true;
      for (const I4 e : loopEdges(wb::fac(f).I4FLPR)) all = all && std::fabs(at(wb::are(e).I4AEX1)[std::size_t(axis)]) < 1e-12;
      if (all) return f;
    }
    return 0;
  }
  // A short edge on the box face f (plane `plane`, from a to b in its coordinates), put in
  // f's loop after the edge that ends at the origin, both its ends in that corner's ring.
  I4 sliver(I4 f, I4 plane, XY a, XY b) {
    I4 after = 0;
    for (const I4 e : loopEdges(wb::fac(f).I4FLPR)) {
      const rec::Point3 q = at(endOf(e));
      if (std::hypot(q[0], q[1], q[2]) < 1e-12) after = e;
    }
    EXPECT_NE(after, 0);
    I4 d = 0, ier = 0, piece = 0, first = 0, last = 0;
    EXPECT_EQ(istf14(after, d, ier), 0);
    const I4 model = hostmodel::segment(plane, {a[0], a[1]}, {b[0], b[1]});
    EXPECT_EQ(isgjar(model, num(plane), piece, first, last, ier), 0);
    AreRecord& r = wb::are(d);
    r.I4AZM = piece;
    r.IAJEL = r.IAJELO = num(model);
    r.I2ASNS = 1;
    const I4 corner = endOf(after);
    for (const auto& [end, ext] : {std::pair{r.I4AEX1, first}, std::pair{r.I4AEX2, last}}) {
      wb::pnt(end).I4PEXT = ext;
      wb::pnt(end).I4PEQU = end;
      EXPECT_EQ(isbchs(corner, end, ier), 0);
    }
    return d;
  }
  // One sliver on the bottom face (z = 0; coordinates y, x) and its twin on the front face
  // (y = 0; coordinates x, z).
  std::pair<I4, I4> pair(XY a, XY b, XY ta, XY tb) {
    const I4 d = sliver(faceAtZero(2), box.planes[4], a, b), t = sliver(faceAtZero(1), box.planes[2], ta, tb);
    wb::are(d).I4AJUM = t;
    wb::are(t).I4AJUM = d;
    return {d, t};
  }

  hostmodel::Box box{};
  I4 vol = 0;
};

TEST_F(DegenerateEdges, WiderThanLongPairsGoTheOthersStay) {
  struct Case {
    const char* what;
    XY a, b, ta, tb;
    bool removed;
  };
  const Case cases[] = {
      // 1e-5 long, its twin 5e-4 away: both loops close up without them (at the origin the
      // edges before and after each sliver run in opposite senses).
      {"wider than long", {0, 0}, {1e-5, 0}, {0, 5e-4}, {0, 5e-4 + 1e-5}, true},
      // Ends facing each other as far apart as the edges are long: not wider than long.
      {"as wide as long", {0, 0}, {1e-5, 0}, {0, 1e-5}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const auto [d, t] = pair(c.a, c.b, c.ta, c.tb);
    I4 ier = -7;
    iss052(vol, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(wb::are(d).I4ASUI == -1, c.removed);
    EXPECT_EQ(wb::are(t).I4ASUI == -1, c.removed);
    if (c.removed) {
      for (const int axis : {1, 2}) EXPECT_EQ(loopEdges(wb::fac(faceAtZero(axis)).I4FLPR).size(), 4u);
      expectSound();
    }
    TearDown();
  }
  SetUp();
}

TEST_F(DegenerateEdges, EveryPairIsRemovedWalkAfterWalk) {
  // Two slivers at the origin on each face: removing the first pair restarts the walk, which
  // then finds the second.
  const auto [d1, t1] = pair({0, 0}, {1e-5, 0}, {0, 5e-4}, {0, 5e-4 + 1e-5});
  const auto [d2, t2] = pair({0, 0}, {2e-5, 0}, {0, 6e-4}, {0, 6e-4 + 2e-5});
  I4 ier = -7;
  iss052(vol, ier);
  EXPECT_EQ(ier, 0);
  for (const I4 e : {d1, t1, d2, t2}) EXPECT_EQ(wb::are(e).I4ASUI, -1) << e;
  for (const int axis : {1, 2}) EXPECT_EQ(loopEdges(wb::fac(faceAtZero(axis)).I4FLPR).size(), 4u);
  expectSound();
}

TEST_F(Seam, VertexMergeAnswersOneOrTwo) {
  // Dead end P at (2, 2.0004) ends the seam segment from (2, 3) on face A of operand 1 and
  // face G2 of operand 2; Q at (2, 2) ends the segment from (2, 1), on faces A and G1 (or
  // G2).  G1 (y below 2) and G2 (y above 2) share the edge y = 2, twinned.
  enum Near { DeadEnd, SeamVertex, AlreadyJoined, FarRingMember };
  struct Case {
    const char* what;
    Near near;
    bool twoFaces;  // Q's segment on G1, P's on G2
    I4 res;
    I4 newEdges;
  };
  const Case cases[] = {
      {"two dead ends, the other operand on two faces", DeadEnd, true, 2, 2},
      {"two dead ends, the other operand on one face", DeadEnd, false, 1, 0},
      {"a seam vertex", SeamVertex, true, 1, 0},
      {"already joined by an edge", AlreadyJoined, true, 0, 0},
      {"a ring member beyond TOL(1)", FarRingMember, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    PlanarFaces other(op1->plane);
    std::vector<std::vector<I4>> e1, e2;
    const I4 g1 = other.face({{{0, 0}, {4, 0}, {4, 2}, {0, 2}}}, &e1);
    const I4 g2 = other.face({{{0, 2}, {4, 2}, {4, 4}, {0, 4}}}, &e2);
    const I4 shared = e1[0][2], sharedTwin = e2[0][0];
    wb::are(shared).I4AJUM = sharedTwin;
    wb::are(sharedTwin).I4AJUM = shared;
    auto seamSegment = [&](XY a, XY b, I4 g) {
      const I4 x = cut(*op1, faceA, a, b), y = cut(other, g, a, b);
      wb::are(x).I4AJUM = y;
      wb::are(y).I4AJUM = x;
      cellOf[y] = x;
      return x;
    };
    const I4 xq = seamSegment({2, 1}, {2, 2}, g1);
    const I4 xp = seamSegment({2, 3}, {2, 2.0004}, c.twoFaces ? g2 : g1);
    std::vector<I4> deadEnds{wb::are(xp).I4AEX2};
    if (c.near == DeadEnd) deadEnds.push_back(wb::are(xq).I4AEX2);
    if (c.near == SeamVertex) seamSegment({2, 2}, {3, 2}, g1);
    if (c.near == AlreadyJoined) cut(*op1, faceA, {2, 2.0004}, {2, 2});
    joinRings();
    if (c.near == FarRingMember) {
      I4 ier = 0;
      const I4 far = wb::are(cut(*op1, faceA, {1, 1}, {2, 2 - 8e-4})).I4AEX2;
      EXPECT_EQ(isbchs(wb::are(xq).I4AEX2, far, ier), 0);
    }
    makeCells();
    std::vector<I4> sides(edgeCells.size(), 1), marks(vertexCells.size(), 1);
    for (const auto& [y, x] : cellOf) sides[std::size_t(x - 1)] = 3;
    for (const I4 d : deadEnds) marks[std::size_t(vertexCells[std::size_t(d - 1)] - 1)] = -1;
    const I4 p = deadEnds[0], q = wb::are(xq).I4AEX2;
    const I4 nAre = wb::areTable().NBX;
    I4 res = -7, ier = -7;
    iss126(p, edgeCells.data(), vertexCells.data(), sides.data(), marks.data(), res, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(res, c.res);
    EXPECT_EQ(closing::inRingOf(q, p), c.res >= 1);
    EXPECT_EQ(wb::areTable().NBX - nAre, c.newEdges);
    if (c.res >= 1) {
      // Q's ring takes P's cell, which is no dead end any more.
      const I4 cell = vertexCells[std::size_t(p - 1)];
      EXPECT_EQ(vertexCells[std::size_t(q - 1)], cell);
      EXPECT_EQ(marks[std::size_t(cell - 1)], 1);
    }
    if (c.newEdges > 0) {
      // The shared edge and its twin split at (2, 2), in the merged point's ring.
      for (const I4 x : {shared, sharedTwin}) {
        bool inRing = false;
        for (const I4 v : {wb::are(x).I4AEX1, wb::are(x).I4AEX2}) {
          inRing = inRing || closing::inRingOf(v, p);
          if (closing::inRingOf(v, p)) {
            EXPECT_NEAR(xyOf(v)[0], 2, 1e-9);
            EXPECT_NEAR(xyOf(v)[1], 2, 1e-9);
          }
        }
        EXPECT_TRUE(inRing) << x;
      }
    }
    TearDown();
  }
  SetUp();
}

// A DeadEndList holding the given (vertex, type) entries; the caller releases it.
WorkArea deadEndList(const std::vector<closing::DeadEnd>& entries) {
  WorkArea list{};
  EXPECT_TRUE(work::allocateWords(list.table(), I4(entries.size()) + 1));
  for (const closing::DeadEnd& d : entries) closing::deadEnd(list, ++list.count) = d;
  return list;
}

TEST_F(Seam, FlatteningsByTheWeightsOfTheEquivalenceRing) {
  // The dead-end edge e, a cutting edge of operand 1 (weight 2), and what its equivalence
  // ring holds besides it.
  enum Other { None, OwnBoundary, OwnCutting, OtherCutting };
  struct Case {
    const char* what;
    Other other;
    bool inLoop;  // e in its face's loop of cutting edges
    bool dropped;
  };
  const Case cases[] = {
      {"alone: 2", None, true, false},
      {"with a boundary edge of its operand: 2 + 1", OwnBoundary, true, true},
      {"with a cutting edge of the other operand: 2 and 2", OtherCutting, true, false},
      {"with a cutting edge of its operand: 2 + 2", OwnCutting, true, true},
      {"in no loop", OwnCutting, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const I4 e = cut(*op1, faceA, {1, 1}, {3, 1});
    wb::are(e).I2AZT = 1;
    I4 other = 0;
    if (c.other == OwnBoundary) other = loopEdges(wb::fac(faceA).I4FLPR).front();
    if (c.other == OwnCutting) other = cut(*op1, faceA, {1, 1}, {3, 1});
    if (c.other == OtherCutting) other = cut(*op2, faceB, {1, 1}, {3, 1});
    if (other != 0) {
      makeEquivalent(e, other);
      wb::are(other).I2AZT = c.other == OtherCutting ? 2 : 1;
    }
    if (!c.inLoop) wb::are(e).I4ANL = 0;
    const I4 p = wb::are(e).I4AEX2, keep = wb::are(cut(*op1, faceA, {1, 3}, {2, 3})).I4AEX2;
    WorkArea list = deadEndList({{p, 4}, {keep, 4}});
    I4 removed = -7, ier = -7;
    EXPECT_EQ(iss172(list, removed, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(removed, c.dropped ? 1 : 0);
    EXPECT_EQ(closing::listed(list, p) != 0, !c.dropped);
    EXPECT_NE(closing::listed(list, keep), 0);
    detes(list.handle);
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, DegenerateOrStrayDeadEndEdgesGo) {
  struct Case {
    const char* what;
    XY a, b;
    bool bothListed;
    I4 result;
  };
  const Case cases[] = {
      {"degenerate", {2, 2}, {2, 2 + 5e-5}, false, 1},
      {"free end outside its face", {5, 1}, {6, 1}, false, 2},
      {"free end inside", {1, 1}, {3, 1}, false, 0},
      // Both ends listed: the middle (2, -0.5) decides, outside.
      {"both ends listed, middle outside", {1, 0.5}, {3, -1.5}, true, 2},
      {"both ends listed, middle inside", {1, -0.5}, {3, 1.5}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const auto [x, y] = segment(c.a, c.b);
    joinRings();
    const I4 p = wb::are(x).I4AEX2;
    std::vector<closing::DeadEnd> entries{{p, 4}};
    if (c.bothListed) entries.push_back({wb::are(x).I4AEX1, 4});
    WorkArea list = deadEndList(entries);
    I4 result = -7, ier = -7;
    EXPECT_EQ(iss173(p, x, list, result, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(deleted(x), c.result > 0);
    EXPECT_EQ(deleted(y), c.result > 0);
    EXPECT_EQ(closing::listed(list, p) == 0, c.result > 0);
    detes(list.handle);
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, CoincidentAdjacentEdgesAreJoined) {
  // An operand-1 edge from (1, 1) to (3, 1) against operand-2 edges, each with a twin of its
  // own (its equivalence ring is seeded from it) unless said.
  struct Case {
    const char* what;
    XY a, b;
    bool twins;
    I4 res, ier;
  };
  const Case cases[] = {
      {"same curve, same sense", {1, 1}, {3, 1}, true, 1, 0},
      {"same curve, opposite senses", {3, 1}, {1, 1}, true, 1, 0},
      {"another curve", {1, 2}, {3, 2}, true, 0, 0},
      {"same curve, no twin to seed a ring", {1, 1}, {3, 1}, false, 0, -1},
  };
  for (const bool analysis : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SetUp();
      const I4 x = cut(*op1, faceA, {1, 1}, {3, 1});
      const I4 far = cut(*op2, faceB, {0.5, 3.5}, {1.5, 3.5});
      const I4 y = cut(*op2, faceB, c.a, c.b);
      if (c.twins)
        for (const I4 e : {x, y}) PlanarFaces::virtualTwin(e);
      const I4 l1[] = {x}, l2[] = {far, y};
      const Tables before = tables();
      hostlog::clear();
      I4 res = -7, a = 0, b = 0, ier = -7;
      if (analysis)
        iss182(l1, 1, l2, 2, res, a, b, ier);
      else
        iss122(l1, 1, l2, 2, res, a, b, ier);
      EXPECT_EQ(ier, c.ier);
      EXPECT_EQ(res, c.res);
      if (c.ier != 0) {
        const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->code, -98);
        EXPECT_EQ(t->text, analysis ? "ISS182  " : "ISS122");
      } else if (c.res == 0) {
        EXPECT_TRUE(tables() == before);
      } else {
        EXPECT_EQ(a, x);
        EXPECT_EQ(b, y);
        // The ends joined where they meet (crosswise in opposite senses), one equivalence
        // ring holding both edges and both twins.
        const bool same = c.a[0] == 1;
        EXPECT_TRUE(closing::inRingOf(wb::are(x).I4AEX1, same ? wb::are(y).I4AEX1 : wb::are(y).I4AEX2));
        EXPECT_TRUE(closing::inRingOf(wb::are(x).I4AEX2, same ? wb::are(y).I4AEX2 : wb::are(y).I4AEX1));
        EXPECT_FALSE(closing::inRingOf(wb::are(x).I4AEX1, wb::are(x).I4AEX2));
        for (const I4 m : {y, wb::are(x).I4AJUM, wb::are(y).I4AJUM}) EXPECT_TRUE(closing::inEquivalenceRingOf(m, x)) << m;
      }
      TearDown();
    }
  }
  SetUp();
}

TEST_F(Seam, CappingByFullProjection) {
  // Dead end P at (2, 1) ends operand 1's cutting edge E from (1, 1) on face A; operand 2's
  // adjacent edge W leaves P's point on face B.  A face C of operand 1 lies beside A.
  enum Far { Inside, Outside, OnAnotherFace };
  struct Case {
    const char* what;
    XY to;  // W's far end
    Far far;
    bool degenerate;
    bool twin;  // W has a twin to seed its equivalence ring
    I4 res, ier, trace;
    const char* text;
  };
  const Case cases[] = {
      {"far end inside A", {3, 2}, Inside, false, true, 1, 0, 0, nullptr},
      {"far end outside A", {5, 2}, Outside, false, true, 0, 0, -1, "SOM OUT;"},
      {"far end at a cutting edge of C only", {3, 2}, OnAnotherFace, false, true, 0, 0, -2, "SOM OUT;"},
      {"W degenerate", {2 + 5e-5, 1}, Inside, true, true, 1, 0, 0, nullptr},
      // Laid, then no equivalence ring to join W's in the closing rounds (step 6); the
      // analysis makes a chain of W and the new edge.
      {"W without twin", {3, 2}, Inside, false, false, 1, -1, -94, "ISS121;"},
  };
  for (const bool analysis : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SetUp();
      const I4 faceC = op1->face({{{4, 0}, {8, 0}, {8, 4}, {4, 4}}});
      const I4 e = cut(*op1, faceA, {1, 1}, {2, 1});
      const I4 w = cut(*op2, faceB, {2, 1}, c.to);
      wb::are(e).I2AZT = 1;
      wb::are(w).I2AZT = 2;
      if (c.twin) PlanarFaces::virtualTwin(w);
      const I4 p = wb::are(e).I4AEX2;
      I4 ier = 0;
      EXPECT_EQ(isbchs(p, wb::are(w).I4AEX1, ier), 0);
      if (c.far == OnAnotherFace) {
        const I4 other = cut(*op1, faceC, {5, 1}, {3, 2});
        EXPECT_EQ(isbchs(wb::are(other).I4AEX2, wb::are(w).I4AEX2, ier), 0);
      }
      const I4 nAre = wb::areTable().NBX;
      hostlog::clear();
      I4 q = -7, made = -7, res = -7;
      ier = -7;
      AnalysisWork work;
      if (analysis)
        iss181(e, p, w, q, made, res, &work.areas[1], ier);
      else
        iss121(e, p, w, q, made, res, ier);
      work.release();
      const bool seedFails = !c.twin && !analysis;
      EXPECT_EQ(ier, c.twin ? c.ier : seedFails ? -1 : 0);
      EXPECT_EQ(res, c.res);
      if (c.text != nullptr && (c.twin || seedFails)) {
        const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->code, c.trace);
        EXPECT_EQ(t->text, c.text);
      }
      if (c.degenerate) {
        EXPECT_EQ(made, 0);
        EXPECT_TRUE(deleted(w));
        EXPECT_TRUE(deleted(wb::are(w).I4AJUM) || wb::are(w).I4AJUM == w || wb::are(w).I4AJUM < 1);
        TearDown();
        continue;
      }
      if (c.res == 0) {
        // A refused capping edge is deleted again.
        for (I4 x = nAre + 1; x <= wb::areTable().NBX; ++x) EXPECT_TRUE(deleted(x)) << x;
        EXPECT_FALSE(deleted(w));
        TearDown();
        continue;
      }
      // The capping edge: on A, from P's point to W's far end, first of A's cutting edges,
      // equivalent of W; its far end is Q.
      ASSERT_TRUE(closing::isEdge(made));
      EXPECT_EQ(wb::are(made).I4ANF, faceA);
      EXPECT_EQ(wb::loo(wb::fac(faceA).I4FCOU).I4LAPR, made);
      EXPECT_EQ(closing::inEquivalenceRingOf(made, w), !seedFails);
      EXPECT_TRUE(closing::inRingOf(q, wb::are(w).I4AEX2));
      const I4 start = q == wb::are(made).I4AEX2 ? wb::are(made).I4AEX1 : wb::are(made).I4AEX2;
      EXPECT_TRUE(closing::inRingOf(start, p));
      EXPECT_NEAR(xyOf(q)[0], c.to[0], 1e-9);
      EXPECT_NEAR(xyOf(q)[1], c.to[1], 1e-9);
      TearDown();
    }
  }
  SetUp();
}

TEST_F(Seam, BoundaryContactOfTheAnalysis) {
  // P ends operand 1's cutting edge on face A near its bottom edge (twinned with face C
  // below) and its left edge (twinned with face L on the left).
  struct Case {
    const char* what;
    XY from, p;
    I4 mode, res;
    I4 split;  // 0 none, 1 the bottom edge, 2 the left edge
    bool removed;
  };
  const Case cases[] = {
      {"one boundary edge within TOL(1)", {2, 1}, {2, 4e-4}, 1, 1, 1, false},
      {"two within TOL(1), mode 1: ambiguous", {2, 1}, {3e-4, 4e-4}, 1, 0, 0, false},
      {"two within TOL(1), mode 0: the nearer", {2, 1}, {3e-4, 4e-4}, 0, 1, 2, false},
      {"none within TOL(1)", {2, 1}, {2, 2e-3}, 1, 0, 0, false},
      {"dead-end edge shorter than TOL(1) / 2", {2, 2}, {2, 2 + 4e-4}, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::vector<I4> edgesA = loopEdges(wb::fac(faceA).I4FLPR);
    std::vector<std::vector<I4>> below, left;
    op1->face({{{4, 0}, {0, 0}, {0, -4}, {4, -4}}}, &below);
    op1->face({{{0, 0}, {0, 4}, {-4, 4}, {-4, 0}}}, &left);
    for (const auto& [x, y] : {std::pair{edgesA[0], below[0][0]}, std::pair{edgesA[3], left[0][0]}}) {
      wb::are(x).I4AJUM = y;
      wb::are(y).I4AJUM = x;
    }
    const auto [e, twin] = segment(c.from, c.p);
    joinRings();
    const I4 p = wb::are(e).I4AEX2;
    WorkArea list = deadEndList({{p, 4}});
    AnalysisWork work;
    const I4 nAre = wb::areTable().NBX;
    I4 res = -7, ier = -7;
    iss177(p, list, c.mode, res, &work.areas[1], ier);
    work.release();
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(res, c.res);
    EXPECT_EQ(closing::listed(list, p) == 0, c.res == 1);
    EXPECT_EQ(deleted(e), c.removed);
    EXPECT_EQ(deleted(twin), c.removed);
    EXPECT_EQ(wb::areTable().NBX - nAre, c.split != 0 ? 2 : 0);
    if (c.split != 0) {
      const I4 hit = c.split == 1 ? edgesA[0] : edgesA[3];
      EXPECT_TRUE(closing::inRingOf(wb::are(hit).I4AEX1, p) || closing::inRingOf(wb::are(hit).I4AEX2, p));
    }
    detes(list.handle);
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, BoundaryContactOnAnEdgeWhoseTwinHasNoPiece) {
  // A's bottom edge keeps its twin without piece (a free boundary): split with it.
  const I4 bottom = loopEdges(wb::fac(faceA).I4FLPR).front();
  const I4 twin = wb::are(bottom).I4AJUM;
  ASSERT_LT(wb::are(twin).I4AZM, 0);
  const I4 e = cut(*op1, faceA, {2, 1}, {2, 4e-4});
  const I4 p = wb::are(e).I4AEX2;
  const I4 nAre = wb::areTable().NBX;
  I4 res = -7, ier = -7;
  iss127(p, res, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(res, 1);
  EXPECT_EQ(wb::areTable().NBX - nAre, 2);
  EXPECT_TRUE(closing::inRingOf(wb::are(bottom).I4AEX1, p) || closing::inRingOf(wb::are(bottom).I4AEX2, p));
  EXPECT_EQ(wb::are(bottom).I4APPR, 0);
  // The twin's new part carries no piece and no ends.
  const I4 part = wb::are(nAre + 1).I4AJUM;  // the twin of the bottom edge's new part
  ASSERT_TRUE(closing::isEdge(part));
  EXPECT_EQ(wb::are(part).I4AEX1, -1);
  EXPECT_EQ(wb::are(part).I4AEX2, -1);
}

TEST_F(Seam, TwinChainMergesEndTheAnalysis) {
  // The seam segment from A's and B's corner (0, 0) stops at P = (2, 1), where operand 2's
  // edge D on B leaves for (3, 2), and with it (merge) operand 1's edge C on a face C along
  // the same curve (C's far end stays open).  The merge of C and D is then the pass's only
  // treatment and the analysis ends there.  Without C, D caps P with a new edge on A, and
  // that treatment calls for a second pass.
  for (const bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merge" : "capping");
    SetUp();
    const Bounds onePass({1, 16, 8});
    const I4 faceC = op1->face({{{1, 0}, {5, 0}, {5, 4}, {1, 4}}});
    const auto [x, y] = segment({0, 0}, {2, 1});
    const I4 d = cut(*op2, faceB, {2, 1}, {3, 2});
    PlanarFaces::virtualTwin(d);
    const I4 c = merge ? cut(*op1, faceC, {2, 1}, {3, 2}) : 0;
    if (merge) PlanarFaces::virtualTwin(c);
    joinRings();
    I4 ier = 0;
    const I4 cornerA = loopEdges(wb::fac(faceA).I4FLPR).front(), cornerB = loopEdges(wb::fac(faceB).I4FLPR).front();
    EXPECT_EQ(isbchs(wb::are(cornerA).I4AEX1, wb::are(x).I4AEX1, ier), 0);
    EXPECT_EQ(isbchs(wb::are(cornerB).I4AEX1, wb::are(y).I4AEX1, ier), 0);
    makeCells();
    const I4 nAre = wb::areTable().NBX;
    hostlog::clear();
    AnalysisWork work;
    ier = -7;
    iss160(&op1->vol, 1, &op2->vol, 1, edgeCells.data(), vertexCells.data(), work.areas, 1, ier);
    EXPECT_EQ(ier, 0);
    if (merge) {
      EXPECT_TRUE(closing::inEquivalenceRingOf(d, c));
      EXPECT_TRUE(closing::inRingOf(wb::are(c).I4AEX2, wb::are(d).I4AEX2));
      EXPECT_EQ(wb::areTable().NBX, nAre);
    } else {
      const I4 made = wb::loo(wb::fac(faceA).I4FCOU).I4LAPR;
      EXPECT_GT(made, nAre);
      EXPECT_TRUE(closing::inEquivalenceRingOf(made, d));
    }
    EXPECT_EQ(bdtest::traceCodes("ISS160_BORNE_PASSES;").size(), merge ? 0u : 1u);
    work.release();
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, AMergeThatSplitsEndsTheRound) {
  // Two pairs of dead ends 4e-4 apart, the first at (2, 1) and (2, 1.0004), the second at
  // (3, 3) and (3, 3.0004).  The first pair's operand-2 edges lie on one face (a merge
  // without split: the round goes on to the second pair) or on two faces G1 and G2 of
  // operand 2 that share an edge (the merge splits it: the round ends there).
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "no split");
    SetUp();
    std::vector<std::vector<I4>> e1, e2;
    const I4 g1 = op2->face({{{0, 0}, {4, 0}, {4, 1}, {0, 1}}}, &e1);
    const I4 g2 = op2->face({{{0, 1}, {4, 1}, {4, 4}, {0, 4}}}, &e2);
    wb::are(e1[0][2]).I4AJUM = e2[0][0];
    wb::are(e2[0][0]).I4AJUM = e1[0][2];
    auto seamSegment = [&](XY a, XY b, I4 g) {
      const I4 x = cut(*op1, faceA, a, b), y = cut(*op2, g, a, b);
      wb::are(x).I4AJUM = y;
      wb::are(y).I4AJUM = x;
      cellOf[y] = x;
      return x;
    };
    const I4 q1 = wb::are(seamSegment({2, 0.5}, {2, 1}, split ? g1 : faceB)).I4AEX2;
    const I4 p1 = wb::are(seamSegment({2, 1.0004}, {2, 2}, split ? g2 : faceB)).I4AEX1;
    const I4 q2 = wb::are(seamSegment({3, 2.5}, {3, 3}, faceB)).I4AEX2;
    const I4 p2 = wb::are(seamSegment({3, 3.0004}, {3, 3.5}, faceB)).I4AEX1;
    joinRings();
    const I4 nAre = wb::areTable().NBX;
    I4 answer = 0;
    EXPECT_EQ(close(0, answer), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(closing::inRingOf(q1, p1));
    EXPECT_EQ(closing::inRingOf(q2, p2), !split);
    EXPECT_EQ(wb::areTable().NBX - nAre, split ? 2 : 0);
    if (split) {
      // The next round, on cells made anew, merges the second pair.
      EXPECT_EQ(close(0, answer), 0);
      EXPECT_EQ(answer, 1);
      EXPECT_TRUE(closing::inRingOf(q2, p2));
    }
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, PointInsertionLeavesAnEdgeWithoutTwinUntouched) {
  const I4 e = cut(*op1, faceA, {1, 1}, {3, 1});
  const I4 p = wb::are(cut(*op1, faceA, {2, 2}, {2, 1.5})).I4AEX2;
  const I4 bottom = loopEdges(wb::fac(faceA).I4FLPR).front();
  wb::are(bottom).I4AJUM = 0;
  I4 foot = 0, ier = 0;
  R8 d = 0;
  const R8 xyz[3] = {2, 0, 0};
  isgwpcd(xyz, wb::are(bottom).I4AZM, closing::extOf(wb::are(bottom).I4AEX1), closing::extOf(wb::are(bottom).I4AEX2), foot, d,
          ier);
  ASSERT_EQ(ier, 0);
  const Tables before = tables();
  closing::Scratch scratch;
  I4 step = 0;
  EXPECT_EQ(closing::insertPoint(bottom, foot, p, scratch.areas, {3, 4, 5, 6}, step, ier), closing::Insertion::NoTwin);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(tables() == before);
  (void)e;
}

// A flat patch surface of one cell over [0, 4] x [0, 4] of the plane z = 0 (u = x / 4,
// v = y / 4).
I4 flatPatch() {
  std::vector<geomrec::Cell> cells(1);
  cells[0].coef.assign(12, 0.0);
  cells[0].at(2, 1, 1) = 4.0;
  cells[0].at(1, 2, 2) = 4.0;
  return hostmodel::surface(geomrec::patchGridRecord(1, 1, cells));
}

// Face A of operand 1 on the flat patch, over [0, 3] x [0, 4], maybe with a square hole
// [2.5, 2.8] x [0.5, 1.5]; its cutting edge E runs from (1, 1) to the dead end P = (px, 1).
// Operand 2's edge W runs on the plane from P's point to (6, 1), past the patch, between
// faces U above and L below (W the bottom edge of U, its twin T the top edge of L); the
// faces carry their operand's mark, the edges none yet.
class PartialCapping : public Seam {
 protected:
  static XY onPatch(XY a) { return XY{a[0] / 4, a[1] / 4}; }
  void scene(bool hole, R8 px) {
    SetUp();
    op1 = std::make_unique<PlanarFaces>(flatPatch(), 1, 1);
    std::vector<std::vector<XY>> loops{{onPatch({0, 0}), onPatch({3, 0}), onPatch({3, 4}), onPatch({0, 4})}};
    if (hole) loops.push_back({onPatch({2.5, 0.5}), onPatch({2.5, 1.5}), onPatch({2.8, 1.5}), onPatch({2.8, 0.5})});
    std::vector<std::vector<I4>> upper, lower;
    edgesA.clear();
    faceA = op1->face(loops, &edgesA);
    e = cut(*op1, faceA, onPatch({1, 1}), onPatch({px, 1}));
    faceU = op2->face({{{px, 1}, {6, 1}, {6, 3}, {px, 3}}}, &upper);
    faceL = op2->face({{{6, 1}, {px, 1}, {px, -1}, {6, -1}}}, &lower);
    w = upper[0][0];
    t = lower[0][0];
    wb::are(w).I4AJUM = t;
    wb::are(t).I4AJUM = w;
    wb::fac(faceA).I2FZT = 1;
    wb::fac(faceU).I2FZT = 2;
    wb::fac(faceL).I2FZT = 2;
    p = wb::are(e).I4AEX2;
    I4 ier = 0;
    EXPECT_EQ(isbchs(p, wb::are(w).I4AEX1, ier), 0);
  }
  std::vector<std::vector<I4>> edgesA;
  I4 e = 0, w = 0, t = 0, p = 0, faceU = 0, faceL = 0;
};

TEST_F(PartialCapping, CappingByPartialProjection) {
  // W cannot be placed whole on the patch; it is laid from P up to the face's box (x = 3),
  // and that piece is cut back where it first meets A's boundary.
  struct Case {
    const char* what;
    bool hole;
    R8 px;  // P = (px, 1)
    I4 res;
    R8 qx;  // where the capping edge ends, Q = (qx, 1)
    const char* relimited;  // what the relimitation reports
  };
  const Case cases[] = {
      {"up to A's right edge", false, 2, 1, 3, " ISS162 ARETE COUPANTE SOLUTION"},
      {"up to the hole's left edge", true, 2, 1, 2.5, " ISS162 ARETE COUPANTE SOLUTION"},
      {"from the hole's edge across the hole", true, 2.5, 0, 0, " ISS162 ARETE DEGENEREE OU EXTERNE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene(c.hole, c.px);
    const I4 hit = c.qx == 3 ? edgesA[0][1] : c.hole ? edgesA[1][0] : 0;  // the edge met at Q
    const I4 nAre = wb::areTable().NBX;
    hostlog::clear();
    I4 q = -7, made = -7, res = -7, ier = -7;
    AnalysisWork work;
    setDebugLevel(2);
    rt::capture(6);
    iss181(e, p, w, q, made, res, &work.areas[1], ier);
    const std::string out = rt::captured(6);
    setDebugLevel(0);
    work.release();
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(res, c.res);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, " ISGWPT "), 1u);
    EXPECT_NE(out.find(c.relimited), std::string::npos) << out;
    EXPECT_EQ(out.find(" ISS162 SORTIE EN ERREUR"), std::string::npos) << out;
    EXPECT_EQ(out.find(" 184/ DECOUPE ARETE ADJACENTE OK:") != std::string::npos, c.res == 1) << out;
    // The laid piece itself is gone; no vertex is left pending on A's or W's edges.
    EXPECT_TRUE(deleted(nAre + 1));
    for (const auto& loop : edgesA)
      for (const I4 x : loop) EXPECT_EQ(wb::are(x).I4APPR, 0) << x;
    EXPECT_EQ(wb::are(w).I4APPR, 0);
    EXPECT_EQ(wb::are(t).I4APPR, 0);
    if (c.res == 0) {
      EXPECT_EQ(made, 0);
      EXPECT_EQ(q, 0);
      for (I4 x = nAre + 1; x <= wb::areTable().NBX; ++x) EXPECT_TRUE(deleted(x)) << x;
      EXPECT_NEAR(xyOf(wb::are(w).I4AEX1)[0], c.px, 1e-9);
      EXPECT_NEAR(xyOf(wb::are(w).I4AEX2)[0], 6, 1e-9);
      TearDown();
      continue;
    }
    // The capping edge: a cutting edge of A from P's point to Q = (qx, 1), first of A's
    // cutting loop, with A's mark.
    ASSERT_TRUE(closing::isEdge(made));
    EXPECT_EQ(wb::are(made).I4ANF, faceA);
    EXPECT_EQ(wb::loo(wb::fac(faceA).I4FCOU).I4LAPR, made);
    EXPECT_EQ(wb::are(made).I2AZT, 1);
    ASSERT_TRUE(q == wb::are(made).I4AEX1 || q == wb::are(made).I4AEX2);
    const I4 start = q == wb::are(made).I4AEX2 ? wb::are(made).I4AEX1 : wb::are(made).I4AEX2;
    EXPECT_TRUE(closing::inRingOf(start, p));
    EXPECT_NEAR(xyOf(q)[0], c.qx, 1e-9);
    EXPECT_NEAR(xyOf(q)[1], 1, 1e-9);
    // The boundary edge met at Q is split there, and so are W and its twin: Q's ring holds
    // the capping edge, both parts of the boundary edge and of W and of W's twin.
    const std::vector<I4> ring = ringEdges(q);
    I4 onA = 0, onU = 0, onL = 0;
    for (const I4 x : ring) {
      onA += wb::are(x).I4ANF == faceA && x != made;
      onU += wb::are(x).I4ANF == faceU;
      onL += wb::are(x).I4ANF == faceL;
    }
    EXPECT_EQ(onA, 2);
    EXPECT_EQ(onU, 2);
    EXPECT_EQ(onL, 2);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), made), 1);
    EXPECT_TRUE(std::count(ring.begin(), ring.end(), hit) == 1);
    // W keeps the part from Q to (6, 1); the new part K from P to Q, on W's face, is the
    // capping edge's equivalent, with K's twin: one ring of three.  W, K and their twins
    // take the operand's mark.
    EXPECT_NEAR(xyOf(wb::are(w).I4AEX1)[0], c.qx, 1e-9);
    EXPECT_NEAR(xyOf(wb::are(w).I4AEX2)[0], 6, 1e-9);
    const I4 k = wb::are(made).I4AEQU;
    ASSERT_TRUE(closing::isEdge(k));
    const I4 k2 = wb::are(k).I4AEQU;
    ASSERT_TRUE(closing::isEdge(k2));
    EXPECT_EQ(wb::are(k2).I4AEQU, made);
    const I4 part = wb::are(k).I4ANF == faceU ? k : k2;
    EXPECT_EQ(wb::are(part).I4ANF, faceU);
    EXPECT_EQ(wb::are(part).I4AJUM, part == k ? k2 : k);
    EXPECT_NEAR(xyOf(wb::are(part).I4AEX1)[0], c.px, 1e-9);
    EXPECT_NEAR(xyOf(wb::are(part).I4AEX2)[0], c.qx, 1e-9);
    EXPECT_EQ(wb::are(part).I2AZT, 2);
    EXPECT_EQ(wb::are(wb::are(part).I4AJUM).I4ANF, faceL);
    EXPECT_EQ(wb::are(wb::are(part).I4AJUM).I2AZT, 2);
    EXPECT_EQ(wb::are(w).I2AZT, 2);
    EXPECT_EQ(wb::are(t).I2AZT, 2);
    EXPECT_EQ(consistencyFault(), 0);
    TearDown();
  }
  SetUp();
}

TEST_F(Seam, RelimitationWithoutCrossingAndRefusals) {
  AnalysisWork work;
  I4 result = -7, ier = -7;
  std::int8_t flat = -7;
  // F inside A from (1, 1) to (2, 1), crossing nothing: the whole of it is kept as a new
  // cutting edge of A; F itself is deleted.
  const I4 f = looseEdge(*op1, faceA, {1, 1}, {2, 1});
  iss162(f, wb::are(f).I4AEX1, faceA, &work.areas[1], result, flat, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(flat, 0);
  ASSERT_TRUE(closing::isEdge(result));
  EXPECT_TRUE(deleted(f));
  EXPECT_EQ(wb::are(result).I4ANF, faceA);
  EXPECT_EQ(wb::loo(wb::fac(faceA).I4FCOU).I4LAPR, result);
  EXPECT_NEAR(xyOf(wb::are(result).I4AEX1)[0], 1, 1e-9);
  EXPECT_NEAR(xyOf(wb::are(result).I4AEX2)[0], 2, 1e-9);

  // An end that is not F's: IER -1 at step 4, and F is deleted all the same.
  const I4 g = looseEdge(*op1, faceA, {1, 2}, {2, 2});
  hostlog::clear();
  iss162(g, wb::are(result).I4AEX1, faceA, &work.areas[1], result, flat, ier);
  EXPECT_EQ(ier, -1);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(deleted(g));
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 4 - 100);
  EXPECT_EQ(t->text, "ISS162;");

  // The adjacent edge farther than TOL(1) from Q: nothing changes.
  const I4 q = wb::are(cut(*op1, faceA, {1, 3}, {2, 3})).I4AEX2;
  const I4 e = cut(*op2, faceB, {1, 3 + 2e-3}, {3, 3 + 2e-3});
  const Tables before = tables();
  iss184(q, e, &work.areas[1], ier);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(tables() == before);
}

TEST_F(PartialCapping, AlongABoundaryEdgeEitherWay) {
  // A's bottom side is cut at the dead end P = (2, 0) into (0, 0)-(2, 0) and (2, 0)-(3, 0),
  // in loop direction.  W leaves P along that side, to the right with the loop or to the
  // left against it, and past the patch.  The kept piece is the boundary edge W runs along,
  // Q its corner away from P, and W is cut at Q: its part from P to Q joins the boundary
  // edge's equivalence ring.
  struct Case {
    const char* what;
    R8 to;  // W's far end (to, 0)
    int side;  // the boundary edge met: 0 left of P, 1 right of P
    R8 qx;
  };
  const Case cases[] = {{"with the loop", 6, 1, 3}, {"against the loop", -2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    op1 = std::make_unique<PlanarFaces>(flatPatch(), 1, 1);
    edgesA.clear();
    faceA = op1->face({{onPatch({0, 0}), onPatch({2, 0}), onPatch({3, 0}), onPatch({3, 4}), onPatch({0, 4})}}, &edgesA);
    e = cut(*op1, faceA, onPatch({1, 1}), onPatch({2, 0}));
    p = wb::are(e).I4AEX2;
    I4 ier = 0;
    EXPECT_EQ(isbchs(p, wb::are(edgesA[0][0]).I4AEX2, ier), 0);
    std::vector<std::vector<I4>> upper;
    faceU = op2->face({{{2, 0}, {c.to, 0}, {c.to, 3}, {2, 3}}}, &upper);
    w = upper[0][0];
    EXPECT_EQ(isbchs(p, wb::are(w).I4AEX1, ier), 0);
    I4 q = -7, made = -7, res = -7;
    AnalysisWork work;
    iss181(e, p, w, q, made, res, &work.areas[1], ier);
    work.release();
    EXPECT_EQ(ier, 0);
    ASSERT_EQ(res, 1);
    EXPECT_EQ(made, edgesA[0][std::size_t(c.side)]);
    ASSERT_TRUE(closing::isPoint(q));
    EXPECT_NEAR(xyOf(q)[0], c.qx, 1e-9);
    EXPECT_NEAR(xyOf(q)[1], 0, 1e-9);
    // W keeps the part beyond Q; the part from P to Q, on U, is in the boundary edge's ring.
    EXPECT_NEAR(xyOf(wb::are(w).I4AEX1)[0], c.qx, 1e-9);
    EXPECT_NEAR(xyOf(wb::are(w).I4AEX2)[0], c.to, 1e-9);
    I4 part = 0;
    for (I4 x = wb::are(made).I4AEQU, steps = 0; closing::isEdge(x) && x != made && steps < 8;
         x = wb::are(x).I4AEQU, ++steps)
      if (wb::are(x).I4ANF == faceU) part = x;
    ASSERT_TRUE(closing::isEdge(part));
    EXPECT_NEAR(xyOf(wb::are(part).I4AEX1)[0], 2, 1e-9);
    EXPECT_NEAR(xyOf(wb::are(part).I4AEX2)[0], c.qx, 1e-9);
    EXPECT_EQ(consistencyFault(), 0);
    TearDown();
  }
  SetUp();
}

}  // namespace
