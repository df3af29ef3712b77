// Phase 1: the pruned face lists, the face-pair loop on boxes and a cylinder, the twin
// carriers, the list of twin faces, the per-face passes on hand-laid cutting loops, and
// the driver's closing rounds with the seam routines scripted.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "boolean/driver/driver.h"
#include "shared/facelists.h"
#include "boolean/driver/phase1.h"
#include "boolean/driver/state.h"
#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "booltools/state.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// What a seam routine scripted through bd::seam() saw.
struct SeamLog {
  std::vector<std::pair<I4, I4>> facePairs;  // FAC records
  std::vector<std::pair<I4, I4>> carriers;   // (carrier, its twin)
  std::vector<I4> closeLevels;
  I4 disconnects = 0, boundaries = 0, cleans = 0, allCells = 0;
  std::vector<I4> answers;  // iss119's answers in turn (then 0)
};
SeamLog theLog;

// The last trace under a routine's name; null when there is none.
const hostlog::Entry* lastTrace(const char* name) {
  const hostlog::Entry* found = nullptr;
  for (const hostlog::Entry& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.text == name) found = &e;
  return found;
}

class Phase1 : public ::testing::Test {
 protected:
  WorkAreaBlock block{};
  TwinFaceList twins{0, 1, 0, 0};
  I4 vol1 = 0, vol2 = 0;

  void SetUp() override {
    host::reset();
    theLog = SeamLog{};
    bd::seam() = bd::builtSeam();
    block.reset();
    for (WorkArea& a : block.area) a.count = 0;
    istini();
    R8 t = 0;
    issgsg(2, t);
  }
  void TearDown() override {
    block.release();
    if (twins.handle != 0) detes(twins.handle);
    twins = WorkArea{0, 1, 0, 0};
    bd::seam() = bd::builtSeam();
    while (wb::WorkBaseNesting > 0) istdel();
    isterz1();  // a failed face pair's record must not outlive the host's memory
    for (I4& s : bt::DebugSwitchTable) s = 0;
  }
  static I4 load(I4 volumeElement) {
    I4 vol = 0, ier = 0;
    EXPECT_EQ(istchx(hostmodel::num(volumeElement), 0, nullptr, vol, 0, ier), 0);
    return vol;
  }
  void boxes(hostmodel::V3 lo2, hostmodel::V3 hi2) {
    vol1 = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    vol2 = load(hostmodel::box(lo2, hi2).volume);
  }
  // The carriers are kept (not laid): each face pair and carrier logged.
 public:
  static void keepCarriers() {
    bd::seam().facePair = [](cI e1, cI e2, TwinFaceList& t, WorkArea& store, WorkArea* pieces, WorkArea& scratch,
                             WorkAreaBlock& b, cI code, I ier) {
      theLog.facePairs.emplace_back(facelist::entry(e1).face, facelist::entry(e2).face);
      bd::builtSeam().facePair(e1, e2, t, store, pieces, scratch, b, code, ier);
    };
    bd::seam().lay = [](cI edge, cI, cI, const R4*, WorkArea*, WorkArea&, I ier) {
      ier = 0;
      theLog.carriers.emplace_back(edge, wb::are(edge).I4AJUM);
    };
  }
  // The pruned lists of the two volumes and their first entries.
  void firstEntries(I4& e1, I4& e2) {
    I4 ier = 0, p = 0;
    ASSERT_EQ(issz01(vol1, vol2, block, ier), 0);
    ASSERT_EQ(issz02(block(1), p, p, e1), 0);
    p = 0;
    ASSERT_EQ(issz02(block(2), p, p, e2), 0);
  }
  void faceLoop(I4 code = 1) {
    I4 ier = -1;
    iss150(&vol1, 1, &vol2, 1, code, nullptr, twins, block, ier);
    ASSERT_EQ(ier, 0);
  }
};

// The plane a box face lies on: axis (0 x, 1 y, 2 z) and value, from its entry's box
// (widened by TOL(1) on every side).
std::pair<int, int> planeOf(const FaceListEntry& e) {
  const R4 lo[3] = {e.box.xmin, e.box.ymin, e.box.zmin}, hi[3] = {e.box.xmax, e.box.ymax, e.box.zmax};
  for (int k = 0; k < 3; ++k)
    if (hi[k] - lo[k] < 0.01f) return {k, int(std::lround((lo[k] + hi[k]) / 2))};
  return {-1, 0};
}

std::set<std::pair<int, int>> planesOf(const WorkArea& list) {
  std::set<std::pair<int, int>> out;
  I4 position = 0, entry = 0;
  while (issz02(list, position, position, entry) == 0) out.insert(planeOf(facelist::entry(entry)));
  return out;
}

TEST_F(Phase1, PrunedListsKeepTheFacesThatCanMeet) {
  const R8 tol = blk::TOL(1);  // each face box widened by it
  struct Case {
    const char* name;
    hostmodel::V3 lo, hi;
    std::set<std::pair<int, int>> first, second;
  };
  const Case cases[] = {
      {"boxes overlapping at a corner", {5, 5, 5}, {15, 15, 15}, {{0, 10}, {1, 10}, {2, 10}}, {{0, 5}, {1, 5}, {2, 5}}},
      {"boxes apart", {12, 0, 0}, {20, 10, 10}, {}, {}},
      // touching along x = 10: every face whose box reaches x = 10 is kept
      {"boxes touching",
       {10, 0, 0},
       {20, 10, 10},
       {{0, 10}, {1, 0}, {1, 10}, {2, 0}, {2, 10}},
       {{0, 10}, {1, 0}, {1, 10}, {2, 0}, {2, 10}}},
      // apart along x by less than the two widenings, and by more
      {"boxes 1.5 TOL(1) apart",
       {10 + 1.5 * tol, 0, 0},
       {20, 10, 10},
       {{0, 10}, {1, 0}, {1, 10}, {2, 0}, {2, 10}},
       {{0, 10}, {1, 0}, {1, 10}, {2, 0}, {2, 10}}},
      {"boxes 2.5 TOL(1) apart", {10 + 2.5 * tol, 0, 0}, {20, 10, 10}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    boxes(c.lo, c.hi);
    I4 ier = -1;
    ASSERT_EQ(issz01(vol1, vol2, block, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(planesOf(block(1)), c.first);
    EXPECT_EQ(planesOf(block(2)), c.second);
    EXPECT_EQ(facelist::prunedHead(block(1)).link.second, I4(c.first.size()));
  }
}

TEST_F(Phase1, OverlappingBoxesGiveSixFacePairsEachOneTwinCarrierPair) {
  boxes({5, 5, 5}, {15, 15, 15});
  keepCarriers();
  faceLoop();
  EXPECT_EQ(theLog.facePairs.size(), 6u);
  ASSERT_EQ(theLog.carriers.size(), 6u);
  for (const auto& [a, b] : theLog.carriers) {
    const AreRecord& ra = wb::are(a);
    const AreRecord& rb = wb::are(b);
    EXPECT_EQ(rb.I4AJUM, a);
    EXPECT_EQ(ra.I2ASNS, 1);
    EXPECT_NE(ra.I4AS1, rb.I4AS1);
    // the ends of a and b pairwise in one ring of two; an open line: two rings
    EXPECT_EQ(wb::pnt(ra.I4AEX1).I4PEQU, rb.I4AEX1);
    EXPECT_EQ(wb::pnt(rb.I4AEX1).I4PEQU, ra.I4AEX1);
    EXPECT_EQ(wb::pnt(ra.I4AEX2).I4PEQU, rb.I4AEX2);
    EXPECT_EQ(wb::pnt(rb.I4AEX2).I4PEQU, ra.I4AEX2);
    EXPECT_EQ(wb::pnt(ra.I4AEX1).I4PARE, a);
    EXPECT_EQ(wb::pnt(rb.I4AEX2).I4PARE, b);
  }
  EXPECT_EQ(twins.count, 0);
}

// Each plane of the box meets both half faces of the cylinder: four face pairs, each with
// its carrier, the whole circle where the plane meets the cylinder's surface (laid onto
// the half face later).  The half faces share one support: two plane sections computed,
// the other two pairs served from the store.
TEST_F(Phase1, ACylinderThroughABoxGivesAClosedCircleCarrierPerFacePair) {
  vol1 = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  vol2 = load(hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume);
  keepCarriers();
  const I4 sections = hosttest::supportSections();
  faceLoop();
  EXPECT_EQ(hosttest::supportSections() - sections, 2);
  EXPECT_EQ(theLog.facePairs.size(), 4u);
  ASSERT_EQ(theLog.carriers.size(), 4u);
  for (const auto& [a, b] : theLog.carriers) {
    const AreRecord& ra = wb::are(a);
    // start and end of the circle in one ring with the twin's two ends
    std::set<I4> ring;
    for (I4 p = ra.I4AEX1, n = 0; n < 10 && ring.insert(p).second; ++n) p = wb::pnt(p).I4PEQU;
    EXPECT_EQ(ring, (std::set<I4>{ra.I4AEX1, ra.I4AEX2, wb::are(b).I4AEX1, wb::are(b).I4AEX2}));
  }
}

TEST_F(Phase1, ASupportPairMetAgainComesFromTheStore) {
  boxes({5, 5, 5}, {15, 15, 15});
  I4 ier = 0;
  ASSERT_EQ(issz01(vol1, vol2, block, ier), 0);
  I4 p = 0, e1 = 0, e2 = 0;
  ASSERT_EQ(issz02(block(1), p, p, e1), 0);
  p = 0;
  // a face of list 2 on another axis than e1's
  while (issz02(block(2), p, p, e2) == 0 && planeOf(facelist::entry(e2)).first == planeOf(facelist::entry(e1)).first) {
  }
  keepCarriers();
  WorkArea scratch{0, 1, 0, 0};
  for (int k = 0; k < 2; ++k) {
    block(3).count = k == 0 ? 0 : block(3).count;
    const I4 stored = block(3).count;
    bd::seam().facePair(e1, e2, twins, block(3), &block(4), scratch, block, 1, ier);
    ASSERT_EQ(ier, 0);
    if (k == 1) {
      EXPECT_EQ(block(3).count, stored) << "computed again";
    }
  }
  EXPECT_EQ(theLog.carriers.size(), 2u);
}

TEST_F(Phase1, TheTwentyFirstTwinFaceLinkGrowsTheList) {
  boxes({0, 0, 10}, {10, 10, 20});  // z = 10 shared
  I4 ier = 0, e1 = 0, e2 = 0;
  ASSERT_NO_FATAL_FAILURE(firstEntries(e1, e2));
  const I4 f1 = facelist::entry(e1).face, f2 = facelist::entry(e2).face;
  // one support for both faces; their boundaries are not laid (their pieces stay on their
  // own planes), only the twin-face links are looked at
  wb::fon(bt::faceSupportFon(f2)).ISJEL = wb::fon(bt::faceSupportFon(f1)).ISJEL;
  bd::seam().sameSupport = [](cI, cI, I count, WorkArea*, WorkArea&, I error) {
    count = 0;
    error = 0;
  };
  WorkArea scratch{0, 1, 0, 0};
  for (I4 k = 1; k <= 21; ++k) {
    wb::fac(f1).IFJELO = 1000 + k;
    iss102(e1, e2, twins, block(3), &block(4), scratch, block, 1, ier);
    ASSERT_EQ(ier, 0);
    if (k == 1 || k == 20) {
      EXPECT_EQ(twins.capacity, 20);
    }
  }
  EXPECT_EQ(twins.capacity, 60);
  ASSERT_EQ(twins.count, 21);
  for (I4 k = 1; k <= 21; ++k) {
    EXPECT_EQ(work::entryI4(twins.table(), 2 * k - 1), 1000 + k);
    EXPECT_EQ(work::entryI4(twins.table(), 2 * k), wb::fac(f2).IFJELO);
  }
  // refused growth: IER 36 at step 5
  hostlog::clear();
  for (I4 k = 22; k <= 60; ++k) iss102(e1, e2, twins, block(3), &block(4), scratch, block, 1, ier);
  hosttest::refuseAllocation(1);
  iss102(e1, e2, twins, block(3), &block(4), scratch, block, 1, ier);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  const hostlog::Entry* t = lastTrace("ISS102;");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 3605);
  EXPECT_EQ(twins.count, 60);
}

TEST_F(Phase1, Code120StopsWhereFacesOnOneSupportTouch) {
  boxes({0, 0, 10}, {10, 10, 20});
  I4 ier = 0, e1 = 0, e2 = 0;
  ASSERT_NO_FATAL_FAILURE(firstEntries(e1, e2));
  wb::fon(bt::faceSupportFon(facelist::entry(e2).face)).ISJEL =
      wb::fon(bt::faceSupportFon(facelist::entry(e1).face)).ISJEL;
  bd::seam().sameSupport = [](cI, cI, I count, WorkArea*, WorkArea&, I e) {
    count = 1;
    e = 0;
  };
  WorkArea scratch{0, 1, 0, 0};
  hostlog::clear();
  iss102(e1, e2, twins, block(3), &block(4), scratch, block, 120, ier);
  EXPECT_EQ(ier, 8888);
  const hostlog::Entry* t = lastTrace("ISS102;");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 12 + 888800);
}

// ---- the per-face passes on hand-laid cutting loops ----

class Passes : public Phase1 {
 protected:
  I4 face = 0, carrier = 0, twin = 0;  // a face of box 1 and a twin carrier pair crossing it
  WorkArea list{0, 1, 0, 0};

  void SetUp() override {
    Phase1::SetUp();
    boxes({5, 5, 5}, {15, 15, 15});
    keepCarriers();
    faceLoop();
    ASSERT_FALSE(theLog.carriers.empty());
    std::tie(carrier, twin) = theLog.carriers.front();
    face = theLog.facePairs.front().first;
    I4 ier = 0;
    ASSERT_EQ(issz03(&vol1, 1, list, ier), 0);
  }
  void TearDown() override {
    if (list.handle != 0) detes(list.handle);
    list = WorkArea{0, 1, 0, 0};
    Phase1::TearDown();
  }
  // The face's loop of cutting edges, made on demand.
  I4 loop(I4 f) {
    if (wb::fac(f).I4FCOU != 0) return wb::fac(f).I4FCOU;
    I4 l = 0, ier = 0;
    EXPECT_EQ(istali(I4(Entity::LOO), l, ier), 0);
    wb::loo(l) = LooRecord{};
    wb::loo(l).I4LNF = f;
    wb::loo(l).I2LOR = 2;
    wb::fac(f).I4FCOU = l;
    return l;
  }
  // A cutting edge on `f` over `source`'s piece, its ends new vertices in the rings of
  // source's ends.
  I4 cutting(I4 f, I4 source) {
    I4 e = 0, v1 = 0, v2 = 0, ier = 0;
    EXPECT_EQ(istnas(e, source, ier), 0);
    EXPECT_EQ(istnps(v1, wb::are(source).I4AEX1, ier), 0);
    EXPECT_EQ(istnps(v2, wb::are(source).I4AEX2, ier), 0);
    wb::pnt(v1).I4PARE = wb::pnt(v2).I4PARE = e;
    AreRecord& a = wb::are(e);
    a.I4AEX1 = v1;
    a.I4AEX2 = v2;
    a.I2ASNS = 1;
    p1::putFirst(e, f, loop(f));
    return e;
  }
  std::vector<I4> cuttingEdges(I4 f) {
    std::vector<I4> out;
    for (I4 e = p1::firstCutting(f); e != 0 && out.size() < 50; e = p1::nextCutting(e)) out.push_back(e);
    return out;
  }
  static bool deleted(I4 e) { return wb::are(e).I4ASUI == -1 || wb::are(e).I4ANL == -1; }
};

TEST_F(Passes, AStretchLaidTwiceLosesOneEdgeAndItsTwin) {
  // a stands for the carrier; b is reached through its face-less twin tb, which stands for
  // the carrier's twin
  const I4 a = cutting(face, carrier);
  wb::are(a).I4AEQU = carrier;
  const I4 b = cutting(face, carrier);
  I4 tb = 0, ier = 0;
  ASSERT_EQ(istnas(tb, twin, ier), 0);
  wb::are(tb).I4AEQU = twin;
  wb::are(b).I4AJUM = tb;
  wb::are(tb).I4AJUM = b;
  ASSERT_EQ(cuttingEdges(face), (std::vector<I4>{b, a}));
  I4 answer = -1;
  ASSERT_EQ(iss134(b, a, answer, ier), 0);
  EXPECT_EQ(answer, 1);  // b is dropped, whichever comes first
  ASSERT_EQ(iss134(a, b, answer, ier), 0);
  EXPECT_EQ(answer, 2);
  WorkArea scratch{0, 1, 0, 0};
  ASSERT_EQ(iss130(0, list, &block(3), &block(5), scratch, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(cuttingEdges(face), (std::vector<I4>{a}));
  EXPECT_TRUE(deleted(b));
  EXPECT_TRUE(deleted(tb));
  EXPECT_FALSE(deleted(a));
}

TEST_F(Passes, EdgesOfOtherStretchesStay) {
  // two cutting edges whose ends share no ring: neither is dropped
  const I4 a = cutting(face, carrier);
  wb::are(a).I4AEQU = carrier;
  // the carrier of the face's other pair: on the same support, meeting the first at an end
  I4 other = 0;
  for (std::size_t k = 1; k < theLog.facePairs.size(); ++k)
    if (theLog.facePairs[k].first == face) other = theLog.carriers[k].first;
  ASSERT_NE(other, 0);
  const I4 b = cutting(face, other);
  wb::are(b).I4AEQU = other;
  I4 answer = -1, ier = 0;
  ASSERT_EQ(iss134(a, b, answer, ier), 0);
  EXPECT_EQ(answer, 0);
  WorkArea scratch{0, 1, 0, 0};
  ASSERT_EQ(iss130(0, list, &block(3), &block(5), scratch, ier), 0);
  EXPECT_EQ(cuttingEdges(face).size(), 2u);
}

TEST_F(Passes, TwoPendingVerticesGiveThreeTwinnedPieces) {
  // e on the face, its twin t on a cutting loop of the other operand's face
  const I4 otherFace = theLog.facePairs.front().second;
  const I4 e = cutting(face, carrier);
  const I4 t = cutting(otherFace, twin);
  wb::are(e).I4AJUM = t;
  wb::are(t).I4AJUM = e;
  // two vertices on e at a third and two thirds, each with its partner on t in one ring
  // Copies, not references: isgwre below grows the EXT list.
  const ExtRecord s = wb::ext(wb::pnt(wb::are(carrier).I4AEX1).I4PEXT);
  const ExtRecord f = wb::ext(wb::pnt(wb::are(carrier).I4AEX2).I4PEXT);
  ASSERT_EQ(s.I2EARC, f.I2EARC);
  const ExtRecord ts = wb::ext(wb::pnt(wb::are(twin).I4AEX1).I4PEXT);
  const ExtRecord tf = wb::ext(wb::pnt(wb::are(twin).I4AEX2).I4PEXT);
  ASSERT_EQ(ts.I2EARC, tf.I2EARC);
  I4 ier = 0;
  std::vector<I4> onE;
  for (const R8 u : {2.0 / 3, 1.0 / 3}) {
    I4 v = 0, w = 0, xv = 0, xw = 0;
    ASSERT_EQ(isgwre(wb::are(e).I4AZM, s.I2EARC, s.EWPARM + u * (f.EWPARM - s.EWPARM), xv, ier), 0);
    ASSERT_EQ(isgwre(wb::are(t).I4AZM, ts.I2EARC, ts.EWPARM + u * (tf.EWPARM - ts.EWPARM), xw, ier), 0);
    ASSERT_EQ(istnps(v, 0, ier), 0);
    ASSERT_EQ(istnps(w, 0, ier), 0);
    wb::pnt(v) = PntRecord{e, w, xv, wb::are(e).I4APPR, 0, 0};
    wb::pnt(w) = PntRecord{t, v, xw, wb::are(t).I4APPR, 0, 0};
    wb::are(e).I4APPR = v;
    wb::are(t).I4APPR = w;
    onE.push_back(v);
  }
  ASSERT_EQ(iss131(list, &block(3), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(deleted(e));
  EXPECT_TRUE(deleted(t));
  const std::vector<I4> pieces = cuttingEdges(face);
  ASSERT_EQ(pieces.size(), 3u);
  std::set<I4> twinPieces;
  for (const I4 n : pieces) {
    const AreRecord& a = wb::are(n);
    ASSERT_TRUE(wb::exists(Entity::ARE, a.I4AJUM));
    const AreRecord& b = wb::are(a.I4AJUM);
    EXPECT_EQ(b.I4AJUM, n);
    EXPECT_EQ(b.I4ANF, otherFace);
    EXPECT_EQ(a.I4AEQU, a.I4AJUM);
    twinPieces.insert(a.I4AJUM);
    // each piece's ends and its twin piece's ends pairwise in one ring
    std::set<I4> ends;
    for (const I4 p : {a.I4AEX1, a.I4AEX2})
      for (I4 q = wb::pnt(p).I4PEQU, k = 0; q != p && k < 20; q = wb::pnt(q).I4PEQU, ++k)
        if (q == b.I4AEX1 || q == b.I4AEX2) ends.insert(q);
    EXPECT_EQ(ends, (std::set<I4>{b.I4AEX1, b.I4AEX2}));
  }
  EXPECT_EQ(twinPieces.size(), 3u);
  EXPECT_EQ(cuttingEdges(otherFace).size(), 3u);
}

// ---- the driver's rounds, the seam routines scripted ----

class Rounds : public Phase1 {
 protected:
  EdgeCellTable edgeCells{0, 1, 0, 0};
  VertexCellTable vertexCells{0, 1, 0, 0};

  void SetUp() override {
    Phase1::SetUp();
    boxes({20, 0, 0}, {30, 10, 10});  // apart: no face pair
    bd::seam().disconnect = [](const I4*, cI, const I4*, cI, I4*, I4*, WorkArea*, cI, I ier) {
      ++theLog.disconnects;
      ier = 0;
    };
    bd::seam().close = [](const I4*, cI, const I4*, cI, I4*, I4*, WorkArea*, cI level, cI, I answer, I ier) {
      theLog.closeLevels.push_back(level);
      const std::size_t k = theLog.closeLevels.size() - 1;
      answer = k < theLog.answers.size() ? theLog.answers[k] : (theLog.answers.empty() ? 0 : theLog.answers.back());
      ier = 0;
    };
    bd::seam().allCells = [](I4*, const I4*, WorkTable&, I ier) {
      ++theLog.allCells;
      ier = 0;
      return 0;
    };
    bd::seam().clean = [](cI, I4*, I4*, WorkArea*, I ier) {
      ++theLog.cleans;
      ier = 0;
    };
  }
  void TearDown() override {
    for (WorkArea* a : {&edgeCells, &vertexCells})
      if (a->handle != 0) detes(a->handle);
    Phase1::TearDown();
  }
  I4 run(I4 code) {
    I4 ier = -1;
    iss100(&vol1, 1, &vol2, 1, 0, code, nullptr, twins, edgeCells, vertexCells, block, ier);
    return ier;
  }
};

TEST_F(Rounds, TheSeamIsAnalysedOnceOrClosedInRounds) {
  struct Case {
    const char* name;
    I4 code;
    std::vector<I4> answers;
    I4 disconnects;
    std::vector<I4> levels;
    I4 cleans;  // volumes cleaned over all preparations
  };
  const Case cases[] = {
      {"union", 1, {}, 1, {}, 2},
      {"code 300", 300, {}, 0, {}, 2},
      {"code 400, no dead end", 400, {0}, 0, {0}, 2},
      {"nothing to do at any level", 400, {2, 2, 2, 2}, 0, {0, 1, 2, 3}, 2},
      {"changes, then done", 801, {1, 1, 0}, 0, {0, 0, 0}, 3 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    theLog = SeamLog{};
    theLog.answers = c.answers;
    EXPECT_EQ(run(c.code), 0);
    EXPECT_EQ(theLog.disconnects, c.disconnects);
    EXPECT_EQ(theLog.closeLevels, c.levels);
    // code 801 walks every VOL record: the two loaded
    EXPECT_EQ(theLog.cleans, c.cleans);
  }
  EXPECT_DOUBLE_EQ(bd::booleanTolerance(), blk::TOL(1) / 10);
}

TEST_F(Rounds, TheRoundsEndAfterTwoHundredCalls) {
  for (const I4 code : {801, 400}) {
    SCOPED_TRACE(code);
    theLog = SeamLog{};
    theLog.answers = {1};
    hostlog::clear();
    EXPECT_EQ(run(code), 0);
    EXPECT_EQ(theLog.closeLevels.size(), 200u);
    EXPECT_EQ(lastTrace("ISS100;") != nullptr, code == 400);
  }
}

TEST_F(Rounds, LevelThreeSkipsTheCellsOverAllEdges) {
  theLog.answers = {2, 2, 2, 1, 0};
  EXPECT_EQ(run(400), 0);
  EXPECT_EQ(theLog.closeLevels, (std::vector<I4>{0, 1, 2, 3, 3}));
  EXPECT_EQ(theLog.allCells, 1);  // the first preparation only
  EXPECT_EQ(theLog.cleans, 4);    // two preparations
}

TEST_F(Rounds, FailuresTraceTheirStep) {
  struct Case {
    const char* name;
    std::function<void()> script;
    I4 code, trace;
  };
  const Case cases[] = {
      {"the seam analysis", [] {
         bd::seam().disconnect = [](const I4*, cI, const I4*, cI, I4*, I4*, WorkArea*, cI, I e) { e = 27; };
       }, 1, 2705},
      {"a closing call", [] {
         bd::seam().close = [](const I4*, cI, const I4*, cI, I4*, I4*, WorkArea*, cI, cI, I, I e) { e = 142; };
       }, 400, 14205},
      {"a volume's cleaning", [] { bd::seam().clean = [](cI, I4*, I4*, WorkArea*, I e) { e = 27; }; }, 1, 2704},
      {"the boundary split", [] { bd::seam().boundary = [](const I4*, cI, WorkArea*, I e) { e = 27; }; }, 1, 2708},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script();
    hostlog::clear();
    const I4 ier = run(c.code);
    EXPECT_EQ(ier, c.trace / 100);
    const hostlog::Entry* t = lastTrace("ISS100;");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->code, c.trace);
    TearDown();
    SetUp();
  }
}

// Phase 1 on a fresh work data base, every allocation refused in turn (the loading's
// too): IER 36, and once the caller's tables and the base are freed no table is left but
// the record of the failed face pair, which stays for the host until it clears it
// (isterz1): the two model faces, one of each box.
class Phase1Refusal : public Phase1 {
 public:
  void reopen() {
    TearDown();
    SetUp();
  }
  I4& v1() { return vol1; }
  I4& v2() { return vol2; }
  WorkAreaBlock& areas() { return block; }
  TwinFaceList& twinList() { return twins; }
};

void refuseEachAllocation(Phase1Refusal& f, bool intersect) {
  EdgeCellTable edgeCells{0, 1, 0, 0};
  VertexCellTable vertexCells{0, 1, 0, 0};
  hostmodel::Box a{}, b{};
  I4 records = 0;
  [&] {
  testsupport::refuseEachAllocationInTurn(
      [&] {
        f.reopen();
        istdel();
        a = hostmodel::box({0, 0, 0}, {10, 10, 10});
        b = hostmodel::box({5, 5, 5}, {15, 15, 15});
        if (intersect) {
          Phase1::keepCarriers();
        } else {
          // each face pair only logged: the driver's own tables alone
          bd::seam().facePair = [](cI e1, cI e2, TwinFaceList&, WorkArea&, WorkArea*, WorkArea&, WorkAreaBlock&, cI,
                                   I ier) {
            theLog.facePairs.emplace_back(facelist::entry(e1).face, facelist::entry(e2).face);
            ier = 0;
          };
        }
        hostlog::clear();
      },
      [&] {
        I4 ier = 0;
        istini();
        if (istchx(hostmodel::num(a.volume), 0, nullptr, f.v1(), 0, ier) == 0 &&
            istchx(hostmodel::num(b.volume), 0, nullptr, f.v2(), 0, ier) == 0) {
          iss100(&f.v1(), 1, &f.v2(), 1, 0, 1, nullptr, f.twinList(), edgeCells, vertexCells, f.areas(), ier);
          if (ier != 0) {
            EXPECT_NE(lastTrace("ISS100;"), nullptr);
          }
        }
        // the caller's tables freed as the driver frees them
        f.areas().release();
        for (WorkArea* w : {&edgeCells, &vertexCells, &f.twinList()})
          if (w->handle != 0) detes(w->handle);
        edgeCells = vertexCells = f.twinList() = WorkArea{0, 1, 0, 0};
        istdel();
        const bt::FailureElementList& failed = bt::failureElements;
        if (failed.countA + failed.countB > 0) {
          ++records;
          EXPECT_EQ(failed.mode, 2);
          EXPECT_EQ(failed.countA, 1);
          EXPECT_EQ(failed.countB, 1);
          const I4* faces = reinterpret_cast<const I4*>(blk::dataWord(failed.start));
          auto among = [](I4 face, const hostmodel::Box& box) {
            for (hostmodel::Ptr p : box.faces) {
              if (hostmodel::num(p) == face) return true;
            }
            return false;
          };
          EXPECT_TRUE(among(faces[0], a)) << faces[0];
          EXPECT_TRUE(among(faces[1], b)) << faces[1];
        }
        isterz1();
        return ier;
      },
      36);
  }();
  if (intersect) {
    EXPECT_GT(records, 0) << "no refusal reached a face pair";
  }
}


// The short list against a vector given the same appends and shrinks: in place up to its
// room, in the vector beyond, and back in place after a shrink.
TEST(ShortList, FollowsAVectorAcrossItsRoom) {
  struct Case {
    std::size_t appends;
    std::size_t keep;  // then shrunk to this many, then two more appended
  };
  const Case cases[] = {{0, 0}, {1, 1}, {1, 0}, {3, 1}, {4, 4}, {4, 2}, {5, 5}, {5, 4}, {5, 1}, {12, 6}, {12, 3}, {12, 0}};
  for (const Case& c : cases) {
    p1::ShortList<4> list;
    std::vector<I4> expected;
    auto check = [&](const char* when) {
      ASSERT_EQ(list.size(), expected.size()) << c.appends << " " << c.keep << " " << when;
      EXPECT_EQ(list.empty(), expected.empty());
      EXPECT_EQ(std::vector<I4>(list.begin(), list.end()), expected) << c.appends << " " << c.keep << " " << when;
      for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(list[k], expected[k]);
    };
    for (std::size_t k = 0; k < c.appends; ++k) {
      list.push_back(I4(10 + k));
      expected.push_back(I4(10 + k));
    }
    check("appended");
    list.shrink(c.keep);
    expected.resize(c.keep);
    check("shrunk");
    list.shrink(c.keep + 3);  // beyond its size: nothing changes
    check("shrunk beyond");
    for (const I4 v : {-1, -2}) {
      list.push_back(v);
      expected.push_back(v);
    }
    check("appended again");
  }
}

TEST_F(Phase1Refusal, EachRefusedAllocationOfThePhase) { refuseEachAllocation(*this, false); }

TEST_F(Phase1Refusal, EachRefusedAllocationWithTheSupportIntersections) { refuseEachAllocation(*this, true); }

}  // namespace
