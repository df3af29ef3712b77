// The local repair of a face (istfax, istfaxt, istfaxf): a sound box face, a tiny edge, a
// one-edge face, the direction test of a spike pair, a spike cut away, and a lens whose
// removal fails; on the loaded box and on faces laid by hand on the plane z = 0.

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "booltools/repair_fixture.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

R8 tol1() { return blk::TOL(1); }

struct Answer {
  I4 result, status, ier;
};
Answer repair(I4 face) {
  Answer a{0, -5, -5};
  a.result = istfax(face, a.status, a.ier);
  return a;
}

// A success with the given status, whose last trace is (code, text).
void expectTraced(const Answer& a, I4 status, I4 code, const char* text) {
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.status, status);
  EXPECT_EQ(a.ier, 0);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, code);
  EXPECT_EQ(lastTrace()->text, text);
}

class Repair : public WorkBase {};

TEST_F(Repair, ASoundBoxFaceIsLeftAlone) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const Tables before = tables();
  hostlog::clear();
  for (I4 f = 1; f <= 6; ++f) {
    const Answer a = repair(f);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.ier, 0);
  }
  EXPECT_EQ(tables(), before);
  EXPECT_EQ(lastTrace(), nullptr);
}

// On the loaded box, an edge of TOL(1) / 10 between edges 1 and 2 of face 1 (x = 0, plane
// parameters (z, y)), at the corner (0, 0, 4); its twin a record without piece, or a
// placeholder (face -1, no piece, alone).
class TinyEdge : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
    const I4 support = wb::are(1).I4AS1, plane = hostmodel::ptr(wb::fon(support).ISJEL);
    const I4 model = hostmodel::segment(plane, {4.0, 0.0}, {4.0, 0.1 * tol1()});
    I4 piece = 0, first = 0, last = 0, ier = 0;
    ASSERT_EQ(isgjar(model, num(plane), piece, first, last, ier), 0);
    ASSERT_EQ(istnar(piece, support, tiny, ier), 0);
    AreRecord& d = wb::are(tiny);
    wb::pnt(d.I4AEX1).I4PEXT = first;
    wb::pnt(d.I4AEX2).I4PEXT = last;
    d.I4ANF = 1;
    d.I4ANL = wb::are(1).I4ANL;
    d.I2ASNS = 1;
    d.I4APRC = 1;
    d.I4ASUI = 2;
    wb::are(1).I4ASUI = tiny;
    wb::are(2).I4APRC = tiny;
    model1 = wb::fac(1).IFJEL;
  }
  void twinWithoutPiece() {
    I4 ier = 0;
    ASSERT_EQ(istnar(0, 0, twin, ier), 0);
    wb::are(tiny).I4AJUM = twin;
    wb::are(twin).I4AJUM = tiny;
  }
  I4 tiny = 0, twin = 0, model1 = 0;
};

TEST_F(TinyEdge, GoesAndTheLoopCloses) {
  twinWithoutPiece();
  expectTraced(repair(1), 2, -1, "FAX_LOCAL;");
  EXPECT_EQ(loopEdges(wb::fac(1).I4FLPR), (std::vector<I4>{1, 2, 3, 4}));
  EXPECT_EQ(wb::are(tiny).I4ASUI, -1);
  EXPECT_EQ(wb::are(twin).I4ASUI, -1);
  EXPECT_EQ(wb::fac(1).IFJEL, 0);
  EXPECT_EQ(wb::fac(1).IFJELO, model1);
}

TEST_F(TinyEdge, TheEntriesWithTheCallersTolerance) {
  twinWithoutPiece();
  // At a tolerance below the edge it stays; at TOL(1) both entries take it.
  I4 status = -1, ier = -1;
  ASSERT_EQ(istfaxt(1, 0.01 * tol1(), status, ier), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NE(wb::are(tiny).I4ASUI, -1);
  ASSERT_EQ(istfaxf(1, 0.01 * tol1(), status, ier), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(istfaxt(1, tol1(), status, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(wb::are(tiny).I4ASUI, -1);
}

TEST_F(TinyEdge, APlaceholderTwinKeepsTheModelFace) {
  PlanarFaces::virtualTwin(tiny);
  ASSERT_GT(model1, 0);
  wb::fac(1).IFJELO = 0;  // nothing kept yet
  const Answer a = repair(1);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(wb::are(tiny).I4ASUI, -1);
  EXPECT_EQ(loopEdges(wb::fac(1).I4FLPR), (std::vector<I4>{1, 2, 3, 4}));
  EXPECT_EQ(wb::fac(1).IFJEL, 0);
  EXPECT_EQ(wb::fac(1).IFJELO, model1);  // the model face is kept for the report
}

class HandLaid : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    faces = std::make_unique<PlanarFaces>();
  }
  // A face whose loop is one open edge from (2, 0) to (3, 0), after a first face of the
  // domain when `keepDomain`; with `twinWithNeighbours` its twin lies in a loop of three of
  // another face (else it is a virtual twin alone).
  struct OneEdge {
    I4 face, edge, twin, twinFace;
  };
  OneEdge oneOpenEdge(bool keepDomain, bool twinWithNeighbours = false) {
    if (keepDomain) faces->face({{{0, 0}, {1, 0}, {0, 1}}});
    std::vector<std::vector<I4>> edges, other;
    OneEdge o{};
    o.face = faces->face({{{2, 0}, {3, 0}, {3, 1}}}, &edges);
    o.edge = edges[0][0];
    wb::are(o.edge).I4APRC = wb::are(o.edge).I4ASUI = o.edge;
    wb::loo(wb::fac(o.face).I4FLPR).I4LAPR = o.edge;
    o.twin = wb::are(o.edge).I4AJUM;
    if (twinWithNeighbours) {
      o.twinFace = faces->face({{{3, 0}, {2, 0}, {2, -1}}}, &other, false);
      o.twin = other[0][0];
      wb::are(o.edge).I4AJUM = o.twin;
      wb::are(o.twin).I4AJUM = o.edge;
    }
    return o;
  }
  std::unique_ptr<PlanarFaces> faces;
};

TEST_F(HandLaid, TheDirectionTestOfASpikePair) {
  // A triangle whose first corner turns back by acos(c) from the way back along the first
  // edge: from (0, 0) to (1, 0), then along (-c, sqrt(1 - c^2)).  Only a candidate pair is
  // projected (each projection records an EXT point).
  for (const R8 c : {0.8, 0.79}) {
    SCOPED_TRACE(c);
    SetUp();
    const I4 f = faces->face({{{0, 0}, {1, 0}, {1 - c, std::sqrt(1 - c * c)}}});
    const I4 before = wb::isgLists.EXT.count;
    const Answer a = repair(f);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.ier, 0);
    EXPECT_EQ(wb::isgLists.EXT.count - before, c == 0.8 ? 2 : 0);
  }
}

TEST_F(HandLaid, AFaceOfOneOpenEdgeGoes) {
  const OneEdge o = oneOpenEdge(true);  // after a first face, so that the domain stays
  const I4 f = o.face, e = o.edge;
  expectTraced(repair(f), 1, f, "FAX_OK  ");
  EXPECT_EQ(wb::fac(f).I4FSUI, -1);
  EXPECT_EQ(wb::are(e).I4ASUI, -1);
  EXPECT_EQ(domainFaces(faces->dom).size(), 1u);
}

TEST_F(HandLaid, TheLastFaceOfAVolumeGoesWith142) {
  const Answer a = repair(oneOpenEdge(false).face);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.ier, ier::kOperandEmptied);
  EXPECT_EQ(wb::vol(faces->vol).I4VPR, 0);
}

TEST_F(HandLaid, AnOpenEdgeWhoseTwinHasNeighboursGetsAPlaceholder) {
  const OneEdge o = oneOpenEdge(true, true);
  const I4 t = o.twin, g = o.twinFace;
  const I4 count = wb::areTable().NBX;
  const Answer a = repair(o.face);
  EXPECT_EQ(a.status, 1);
  ASSERT_EQ(wb::areTable().NBX, count + 1);
  const I4 v = count + 1;
  EXPECT_EQ(wb::are(t).I4AJUM, v);
  EXPECT_EQ(wb::are(v).I4AJUM, t);
  EXPECT_EQ(wb::are(v).I4ANF, -1);
  EXPECT_EQ(wb::are(v).I4AZM, -1);
  EXPECT_EQ(wb::are(v).I2ASNS, -wb::are(t).I2ASNS);
  EXPECT_EQ(wb::are(v).I2AOK, 1);
  EXPECT_GE(wb::fac(g).I4FSUI, 0);
}

TEST_F(HandLaid, ARefusedPlaceholderFailsWith36) {
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        faces = std::make_unique<PlanarFaces>();
        oneOpenEdge(true, true);
        // The edge table full.
        while (wb::areTable().NBX < wb::areTable().ILM) {
          I4 x = 0, ier = 0;
          istnas(x, 0, ier);
          wb::are(x).I4ASUI = -1;
          wb::are(x).I4ANL = -1;
        }
      },
      [&] {
        I4 status = 0, ier = 0;
        istfax(2, status, ier);
        if (ier == ier::kAllocationRefused) {
          const hostlog::Entry* last = lastTrace();
          EXPECT_TRUE(last != nullptr && last->code == 3624 && last->text == "ISTFAX  ");
        }
        return ier;
      },
      ier::kAllocationRefused);
}

TEST_F(HandLaid, ADegenerateEdgeBetweenEdgesThatDoNotMeetStays) {
  // The unit square with its second edge replaced by an edge of TOL(1) / 10 up from (1, 0):
  // the edges before and after it end and start a unit apart, so it is left.
  std::vector<std::vector<I4>> edges;
  const I4 f = faces->face({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, &edges);
  const std::vector<I4>& ring = edges[0];
  const I4 tiny = faces->edge({1, 0}, {1, 0.1 * tol1()});
  PlanarFaces::virtualTwin(tiny);
  AreRecord& d = wb::are(tiny);
  d.I4ANF = f;
  d.I4ANL = wb::are(ring[1]).I4ANL;
  d.I4APRC = ring[0];
  d.I4ASUI = ring[2];
  wb::are(ring[0]).I4ASUI = tiny;
  wb::are(ring[2]).I4APRC = tiny;
  wb::loo(d.I4ANL).I4LAPR = ring[0];
  wb::are(ring[1]).I4ASUI = wb::are(ring[1]).I4ANL = -1;
  const Tables before = tables();
  const Answer a = repair(f);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(tables(), before);
}

TEST_F(HandLaid, ALostFirstLoopMakesTheOrientationSuspect) {
  // Face f: a first loop of one edge of TOL(1) / 10 before a square and its hole; the
  // edge's twin is alone in the only loop of a second face g.  Both go; f keeps two loops
  // but its first is gone: status 3.
  const I4 f = faces->face({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}});
  const std::vector<I4> kept = faceLoops(f);
  const I4 e = faces->edge({3, 3}, {3 + 0.1 * tol1(), 3});
  const I4 t = faces->edge({3 + 0.1 * tol1(), 3}, {3, 3});
  I4 l = 0, lt = 0, g = 0, ier = 0;
  ASSERT_EQ(istali(I4(Entity::LOO), l, ier), 0);
  ASSERT_EQ(istali(I4(Entity::LOO), lt, ier), 0);
  ASSERT_EQ(istali(I4(Entity::FAC), g, ier), 0);
  FacRecord r{};
  r.I4FDOM = faces->dom;
  r.I4FLPR = lt;
  r.I2FOR = 1;
  r.I2FNC = 1;
  r.I2FOK = 1;
  wb::fac(g) = r;
  wb::fac(f).I4FSUI = g;
  wb::loo(l) = LooRecord{f, wb::fac(f).I4FLPR, e, 1, 0};
  wb::loo(lt) = LooRecord{g, 0, t, 1, 0};
  wb::fac(f).I4FLPR = l;
  wb::fac(f).I2FNC = 3;
  for (const auto& [x, face, loop] : {std::tuple{e, f, l}, std::tuple{t, g, lt}}) {
    AreRecord& a = wb::are(x);
    a.I4ANF = face;
    a.I4ANL = loop;
    a.I4APRC = a.I4ASUI = x;
    a.I4AJUM = x == e ? t : e;
  }
  for (const I4 x : {e, t}) {
    I4 status = 0;
    ASSERT_EQ(isbchs(wb::are(x).I4AEX1, wb::are(x == e ? t : e).I4AEX2, status), 0);
  }
  expectTraced(repair(f), 3, f, "FAX_LOCAL ORN SUSPECTE  ");
  EXPECT_EQ(faceLoops(f), kept);
  EXPECT_EQ(wb::fac(f).I2FNC, 2);
  EXPECT_EQ(wb::are(e).I4ASUI, -1);
  EXPECT_EQ(wb::are(t).I4ASUI, -1);
  EXPECT_EQ(wb::fac(g).I4FSUI, -1);
  EXPECT_EQ(domainFaces(faces->dom), (std::vector<I4>{f}));
}

TEST_F(HandLaid, ASpikeIsCutAway) {
  // A square with a spike up from (0.5, 1) to (0.5, 1.5) and back; virtual twins.
  std::vector<std::vector<I4>> edges;
  const I4 f = faces->face({{{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0.5, 1.5}, {0.5, 1}, {0, 1}}}, &edges);
  const std::vector<I4>& ring = edges[0];
  const I4 up = ring[3], down = ring[4], upTwin = wb::are(up).I4AJUM, downTwin = wb::are(down).I4AJUM;
  const Answer a = repair(f);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.ier, 0);
  for (const I4 x : {up, down, upTwin, downTwin}) EXPECT_EQ(wb::are(x).I4ASUI, -1) << x;
  const std::vector<I4> left = loopEdges(wb::fac(f).I4FLPR);
  EXPECT_EQ(left, (std::vector<I4>{ring[0], ring[1], ring[2], ring[5], ring[6]}));
  // The loop closes: (1, 1) -> (0.5, 1) then (0.5, 1) -> (0, 1).
  EXPECT_EQ(wb::are(ring[2]).I4ASUI, ring[5]);
  const std::vector<I4> place = ringOf(wb::are(ring[2]).I4AEX2);
  EXPECT_NE(std::find(place.begin(), place.end(), wb::are(ring[5]).I4AEX1), place.end());
}

TEST_F(HandLaid, AFailedLensRemovalIsAFailure) {
  // A face whose only loop is a lens of two edges there and back; its domain's face list is
  // broken, so that deleting the lens cannot take the face out.
  std::vector<std::vector<I4>> edges;
  const I4 f = faces->face({{{0, 0}, {1, 0}}}, &edges);
  wb::dom(faces->dom).I4DFPR = 0;
  const Answer a = repair(f);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.ier, ier::kBadMode);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 19 + 100 * ier::kBadMode);
  EXPECT_EQ(lastTrace()->text, "ISTFAX  ");
  EXPECT_EQ(traceCodes("ISTFX4  "), std::vector<I4>{4 - 100});
}

TEST_F(HandLaid, ALensIsRemovedWithItsTwinsPaired) {
  // The square's hole is a lens; its twins lie on a second face: they end as twins.
  faces->face({{{-1, -1}, {2, -1}, {2, 1}, {-1, 1}}});
  std::vector<std::vector<I4>> edges, other;
  const I4 f = faces->face({{{-1, -1}, {2, -1}, {2, 1}, {-1, 1}}, {{0, 0}, {1, 0}}}, &edges);
  faces->face({{{1, 0}, {0, 0}, {0, 0.5}}}, &other, false);
  faces->face({{{0, 0}, {1, 0}, {1, -0.5}}}, &other, false);
  const I4 a = edges[1][0], b = edges[1][1];
  const I4 ta = other[0][0], tb = other[1][0];  // (1, 0) -> (0, 0) and (0, 0) -> (1, 0), two faces
  for (const auto& [x, t] : {std::pair{a, ta}, std::pair{b, tb}}) {
    wb::are(x).I4AJUM = t;
    wb::are(t).I4AJUM = x;
  }
  const Answer r = repair(f);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(r.status, 1);  // the face lost a loop of two edges
  EXPECT_EQ(wb::are(a).I4ASUI, -1);
  EXPECT_EQ(wb::are(b).I4ASUI, -1);
  EXPECT_EQ(wb::are(ta).I4AJUM, tb);
  EXPECT_EQ(wb::are(tb).I4AJUM, ta);
  EXPECT_EQ(faceLoops(f).size(), 1u);
}

}  // namespace
