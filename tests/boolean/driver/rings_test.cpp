// Equivalence rings of coincident edges (iss114) on edges laid by hand on the plane z = 0:
// the four merge cases, closed edges, degenerate candidates, floating copies, the bounds.

#include <set>

#include "seam_fixture.h"
#include "support/refusal.h"

namespace {

using namespace seamtest;

// P: the side (0,0)-(2,0) of the square [0,2]^2, equivalent to its virtual twin T.
class Rings : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &edges);
    p = edges[0][0];
    t = wb::are(p).I4AJUM;
    wb::are(p).I4AEQU = t;
    wb::are(t).I4AEQU = p;
  }
  // An edge on no face from a to b, its ends in the rings of the given vertices (0: alone).
  I4 candidate(XY a, XY b, I4 ringA, I4 ringB) {
    const I4 c = carrier(a, b);
    I4 ier = 0;
    if (ringA != 0) {
      EXPECT_EQ(isbchs(wb::are(c).I4AEX1, ringA, ier), 0);
    }
    if (ringB != 0) {
      EXPECT_EQ(isbchs(wb::are(c).I4AEX2, ringB, ier), 0);
    }
    return c;
  }
  // c and d twins of each other.
  static void twin(I4 c, I4 d) {
    wb::are(c).I4AJUM = d;
    wb::are(d).I4AJUM = c;
  }
  I4 run(I4 edge, I4 from) {
    I4 ier = 0;
    iss114(edge, from, &block(3), ier);
    return ier;
  }
  // The members of x's equivalence ring, x included; empty when it does not close.
  static std::set<I4> ring(I4 x) {
    std::set<I4> out{x};
    for (I4 m = wb::are(x).I4AEQU; m != x; m = wb::are(m).I4AEQU) {
      if (m < 1 || m > wb::areTable().NBX || I4(out.size()) > wb::areTable().NBX) return {};
      out.insert(m);
    }
    return out;
  }
  I4 start() const { return wb::are(p).I4AEX1; }
  I4 end() const { return wb::are(p).I4AEX2; }
  std::vector<std::vector<I4>> edges;
  I4 p = 0, t = 0;
  // c on a face, in a loop (not a floating copy).
  void onFace(I4 c) {
    wb::are(c).I4ANF = 1;
    wb::are(c).I4ANL = 1;
  }
};

TEST_F(Rings, EdgesAlongPJoinItsRingByTheFourCases) {
  // Cases 1 and 2: c along P stands for P, without IAZT: c and its twin d join, their
  // former links kept in IAZT.
  {
    const I4 c = candidate({0, 0}, {2, 0}, start(), end());
    const I4 d = carrier({2, 0}, {0, 0});
    twin(c, d);
    onFace(c);
    onFace(d);
    wb::are(c).I4AEQU = p;
    wb::are(d).I4AEQU = 77;
    ASSERT_EQ(run(p, p), 0);
    EXPECT_EQ(ring(p), (std::set<I4>{p, t, c, d}));
    EXPECT_EQ(wb::are(c).IAZT, p);
    EXPECT_EQ(wb::are(d).IAZT, 77);
  }
  // Cases 3 and 4: P cut from A (twin At); c already merged into At's ring (c -> At -> c)
  // with IAZT A: c's whole ring joins P's, IAZT kept.
  SetUp();
  {
    const I4 a = carrier({0, 0}, {2, 0}), at = carrier({2, 0}, {0, 0});
    twin(a, at);
    const I4 c = candidate({0, 0}, {2, 0}, start(), end());
    onFace(c);
    wb::are(c).I4AEQU = at;
    wb::are(at).I4AEQU = c;
    wb::are(c).IAZT = a;
    ASSERT_EQ(run(p, a), 0);
    EXPECT_EQ(ring(p), (std::set<I4>{p, t, c, at}));
    EXPECT_EQ(wb::are(c).IAZT, a);
    EXPECT_EQ(wb::are(a).I4AEQU, 0) << "A itself is not merged";
  }
}

TEST_F(Rings, CandidatesThatDecideNoCaseStayOut) {
  struct Case {
    const char* what;
    XY to;          // where the candidate ends (from P's start)
    bool atEnd;     // its end in the ring of P's end
    I4 equivalent;  // 0, 1 = P, 2 = an edge outside the collection
    I4 iazt;        // 0, 1 = P's twin, 2 = an edge outside the collection
  };
  const Case cases[] = {
      {"ends elsewhere", {1, 1}, false, 1, 0},
      {"stands for nothing", {2, 0}, true, 0, 0},
      {"stands for an edge outside", {2, 0}, true, 2, 0},
      {"came from an edge outside", {2, 0}, true, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    const I4 outside = carrier({7, 7}, {8, 8});
    const I4 c = candidate({0, 0}, k.to, start(), k.atEnd ? end() : 0);
    onFace(c);
    const I4 pick[] = {0, p, outside};
    const I4 from[] = {0, t, outside};
    wb::are(c).I4AEQU = pick[k.equivalent];
    wb::are(c).IAZT = from[k.iazt];
    ASSERT_EQ(run(p, p), 0);
    EXPECT_EQ(ring(p), (std::set<I4>{p, t}));
    EXPECT_EQ(wb::are(c).I4AEQU, pick[k.equivalent]);
    EXPECT_TRUE(live(c));
  }
}

TEST_F(Rings, ForAClosedEdgeOnlyCoincidentCandidatesJoin) {
  // P's two ends in one ring: a candidate between them joins only when it runs along P.
  I4 ier = 0;
  ASSERT_EQ(isbchs(start(), end(), ier), 0);
  const I4 along = candidate({0, 0}, {2, 0}, start(), end());
  const I4 across = candidate({0, 0}, {0, 2}, start(), end());
  for (const I4 c : {along, across}) {
    onFace(c);
    wb::are(c).I4AEQU = p;
  }
  ASSERT_EQ(run(p, p), 0);
  EXPECT_EQ(ring(p), (std::set<I4>{p, t, along}));
  EXPECT_EQ(wb::are(across).I4AEQU, p);
}

TEST_F(Rings, ADegenerateCandidateIsDeletedWithItsTwins) {
  // Both ends in the ring of P's start, 1e-9 apart: deleted with its twin; one of length
  // 0.5 whose ends were put in one ring is not degenerate and stays.
  const I4 tiny = candidate({0, 0}, {1e-9, 0}, start(), start());
  const I4 twinOfTiny = carrier({1e-9, 0}, {0, 0});
  twin(tiny, twinOfTiny);
  const I4 longer = candidate({0, 0}, {0.5, 0.5}, start(), start());
  for (const I4 c : {tiny, longer}) {
    onFace(c);
    wb::are(c).I4AEQU = p;
  }
  ASSERT_EQ(run(p, p), 0);
  EXPECT_FALSE(live(tiny));
  EXPECT_FALSE(live(twinOfTiny));
  EXPECT_TRUE(live(longer));
  EXPECT_EQ(ring(p), (std::set<I4>{p, t}));
}

TEST_F(Rings, WhetherPIsClosedIsReadAsTheScanFoundTheRings) {
  // A degenerate candidate at P's start, deleted during the scan, and candidates from P's
  // start to its end, one along P and one across: made in either order, with P open or
  // closed.  The deletion never changes which of the others join.
  struct Case {
    bool closed, degenerateFirst;
  };
  for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
    SetUp();
    I4 ier = 0;
    if (c.closed) {
      ASSERT_EQ(isbchs(start(), end(), ier), 0);
    }
    I4 tiny = 0, along = 0, across = 0;
    auto degenerate = [&] { tiny = candidate({0, 0}, {1e-9, 0}, start(), start()); };
    if (c.degenerateFirst) degenerate();
    along = candidate({0, 0}, {2, 0}, start(), end());
    across = candidate({0, 0}, {0, 2}, start(), end());
    if (!c.degenerateFirst) degenerate();
    for (const I4 e : {tiny, along, across}) {
      onFace(e);
      wb::are(e).I4AEQU = p;
    }
    ASSERT_EQ(run(p, p), 0) << c.closed << c.degenerateFirst;
    // Closed: only the edge along P joins; the one across stays out.  Open: both run from
    // P's start to its end and join.  The degenerate one goes when P is open.
    const std::set<I4> joined = c.closed ? std::set<I4>{p, t, along} : std::set<I4>{p, t, along, across};
    EXPECT_EQ(ring(p), joined) << c.closed << c.degenerateFirst;
    EXPECT_EQ(live(tiny), c.closed) << c.closed << c.degenerateFirst;
  }
}

TEST_F(Rings, FloatingCopiesOfTheEdgeOrItsTwinAreDeletedAtTheEnd) {
  // P cut from A (twin At, neither floating... both floating: they are never deleted).
  // P's ring: P -> x -> y -> z -> P; x and y float and came from A and At, z floats but
  // came from elsewhere, and P's twin T lies on a face.
  const I4 a = carrier({0, 0}, {2, 0}), at = carrier({2, 0}, {0, 0});
  twin(a, at);
  const I4 x = carrier({0, 0}, {2, 0}), y = carrier({0, 0}, {2, 0}), z = carrier({0, 0}, {2, 0});
  wb::are(p).I4AEQU = x;
  wb::are(x).I4AEQU = y;
  wb::are(y).I4AEQU = z;
  wb::are(z).I4AEQU = p;
  wb::are(x).IAZT = a;
  wb::are(y).IAZT = at;
  wb::are(z).IAZT = 55;
  ASSERT_EQ(run(p, a), 0);
  EXPECT_FALSE(live(x));
  EXPECT_FALSE(live(y));
  EXPECT_TRUE(live(z));
  EXPECT_TRUE(live(a));
  EXPECT_TRUE(live(at));
  EXPECT_TRUE(live(p));
}

TEST_F(Rings, BrokenRingsFailInsteadOfRunningOn) {
  struct Case {
    const char* what;
    bool cycle;  // the ring of P's start runs into a cycle that avoids it
  };
  for (const Case& k : {Case{"a cycle avoiding the start", true}, Case{"a candidate's end without ring", false}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    const I4 c = candidate({0, 0}, {2, 0}, start(), end());
    onFace(c);
    wb::are(c).I4AEQU = p;
    if (k.cycle) {
      // start -> q1 -> q2 -> q1 ...
      const I4 q1 = wb::pnt(start()).I4PEQU;
      const I4 q2 = wb::pnt(q1).I4PEQU;
      wb::pnt(q2).I4PEQU = q1;
      wb::are(c).I4AEQU = 0;  // nothing merges: only the bound ends the scan
    } else {
      wb::pnt(wb::are(c).I4AEX2).I4PEQU = 0;
    }
    hostlog::clear();
    EXPECT_EQ(run(p, p), ier::kAllocationRefused);
    const hostlog::Entry* trace = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->text, "ISS114;");
    EXPECT_EQ(trace->code, 2 + 100 * ier::kAllocationRefused);
    if (!k.cycle) {
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISS114;"), 2u) << "-c first";
    }
  }
}

TEST_F(Rings, TheCollectionGrowsWithinTheEdgeCount) {
  // Fifty edges along P standing for it: the collection of 40 grows during the merges.
  std::vector<I4> along;
  for (int k = 0; k < 50; ++k) {
    const I4 c = candidate({0, 0}, {2, 0}, start(), end());
    onFace(c);
    wb::are(c).I4AEQU = p;
    along.push_back(c);
  }
  ASSERT_EQ(run(p, p), 0);
  EXPECT_EQ(ring(p).size(), 52u);
  EXPECT_GE(2 * block(3).capacity, 52);
  EXPECT_LE(2 * block(3).capacity, wb::areTable().NBX + 1);
}

TEST_F(Rings, EachRefusedAllocationFailsWithIer36) {
  testsupport::refuseEachAllocationInTurn(
      [&] {
        SetUp();
        for (int k = 0; k < 45; ++k) {
          const I4 c = candidate({0, 0}, {2, 0}, start(), end());
          onFace(c);
          wb::are(c).I4AEQU = p;
        }
      },
      [&] {
        const I4 ier = run(p, p);
        block.release();
        return ier;
      },
      ier::kAllocationRefused);
}

}  // namespace
