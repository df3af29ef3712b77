// Rings of coincident points and chains of edges on hand-laid records: joining two rings,
// taking a vertex out, the vertex of an edge at a point, membership; broken rings end every
// walk with the routine's failure and change nothing.

#include <functional>
#include <set>
#include <vector>

#include "booltools/edgework.h"
#include "booltools/fixture.h"

namespace {

using namespace bttest;

// Lays vertex and edge links by hand in the shared work tables and runs the ring routines over
// them, one table of cases per test. Each test first creates bare edges, which fixes the vertex
// numbers its cases use, then overwrites link fields directly. The tables outlive a case, so the
// loops either lay the links again or build on what the case before left. Joins and removals are
// judged mainly by who ends up in a ring with whom. Refusals are judged by the return value, ier
// and the last trace, whose code is 100 * ier plus a small number that tells the checks apart:
// 16103 is 161 with 3.
class RingOps : public WorkBase {
 protected:
  // n isolated edges (istnar): edge k has the vertices 2k - 1 and 2k, each alone in its ring.
  void edges(I4 n) {
    for (I4 k = 0; k < n; ++k) {
      I4 a = 0, ier = 0;
      ASSERT_EQ(istnar(0, 0, a, ier), 0);
    }
  }
};

// Links the vertices into one ring in the given order.
void ring(const std::vector<I4>& members) {
  // The modulo links the last member back to the first, and a single member to itself. Vertices
  // not listed keep their links, so a test can leave one pointing into a ring that does not lead
  // back to it.
  for (std::size_t i = 0; i < members.size(); ++i) wb::pnt(members[i]).I4PEQU = members[(i + 1) % members.size()];
}
// As a set, the result does not depend on where the walk starts or on the order in which a join
// threads the members.
std::set<I4> ringSet(I4 p) {
  const std::vector<I4> r = ringOf(p);
  return {r.begin(), r.end()};
}
// Unlike ringSet this compares the raw links, so it works on broken chains too and notices a ring
// that kept its members but changed their order.
std::vector<I4> links() {
  std::vector<I4> out;
  for (I4 p = 1; p <= wb::pntTable().NBX; ++p) out.push_back(wb::pnt(p).I4PEQU);
  return out;
}

TEST_F(RingOps, JoiningRings) {
  edges(5);  // vertices 1 to 10
  struct Case {
    const char* name;
    std::function<void()> lay;
    I4 p1, p2;
    std::set<I4> joined;
    // Set where both vertices already share a ring: the links must then stay exactly as they were.
    // Exchanging the successors of 9 and 1 in 1 -> 5 -> 9 -> 1, for instance, would split the ring
    // into {1} and {5, 9}.
    bool unchanged;
  };
  const Case cases[] = {
      {"two rings of 2 and 3", [] { ring({1, 2}); ring({3, 4, 5}); }, 2, 4, {1, 2, 3, 4, 5}, false},
      {"two lone vertices", [] {}, 6, 7, {6, 7}, false},
      {"a vertex outside any ring and a ring", [] { wb::pnt(8).I4PEQU = 0; ring({3, 4, 5}); }, 8, 5, {3, 4, 5, 8},
       false},
      {"a ring and a vertex outside any ring", [] { wb::pnt(8).I4PEQU = 0; ring({3, 4, 5}); }, 5, 8, {3, 4, 5, 8},
       false},
      {"one ring", [] { ring({1, 5, 9}); }, 9, 1, {1, 5, 9}, true},
      {"one vertex", [] {}, 4, 4, {4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every vertex goes back to being alone in its ring, so a link of 0 or a ring laid by one case
    // does not reach the next.
    for (I4 p = 1; p <= 10; ++p) wb::pnt(p).I4PEQU = p;
    c.lay();
    const std::vector<I4> before = links();
    I4 ier = -1;
    EXPECT_EQ(isbchs(c.p1, c.p2, ier), 0);
    EXPECT_EQ(ier, 0);
    // The union is read from both vertices, because a join that closed only one side would look
    // right from the other.
    EXPECT_EQ(ringSet(c.p1), c.joined);
    EXPECT_EQ(ringSet(c.p2), c.joined);
    if (c.unchanged) {
      EXPECT_EQ(links(), before);
    }
  }
}

TEST_F(RingOps, JoiningRefused) {
  edges(3);
  struct Case {
    const char* name;
    std::function<void()> damage;
    I4 p1, p2, code;
  };
  const Case cases[] = {
      {"first vertex", [] {}, 0, 1, 16101},
      {"second vertex", [] {}, 1, 7, 16102},
      {"first vertex's edge", [] { wb::pnt(1).I4PARE = 4; }, 1, 3, 16103},
      {"second vertex's edge", [] { wb::pnt(3).I4PARE = -1; }, 1, 3, 16104},
      {"first ring leaves the table", [] { ring({1, 2}); wb::pnt(2).I4PEQU = 40; }, 1, 3, 16105},
      {"first ring misses its vertex", [] { ring({2, 5}); wb::pnt(1).I4PEQU = 2; }, 1, 3, 16105},
      {"second ring is an open chain", [] { wb::pnt(3).I4PEQU = 4; wb::pnt(4).I4PEQU = 0; }, 1, 3, 16105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole record is laid again, not just the link, since some cases damage the owning edge;
    // (p + 1) / 2 gives vertices 5 and 6 back to edge 3.
    for (I4 p = 1; p <= 6; ++p) wb::pnt(p) = PntRecord{(p + 1) / 2, p, 0, 0, 0, 0};
    c.damage();
    // Taken after the damage, so the comparison below shows that the refused join wrote no link,
    // even when the first ring was sound and only the second was broken.
    const std::vector<I4> before = links();
    I4 ier = 0;
    EXPECT_EQ(isbchs(c.p1, c.p2, ier), 1);
    EXPECT_EQ(ier, 161);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISBCHS  ");
    EXPECT_EQ(lastTrace()->code, c.code);
    EXPECT_EQ(links(), before);
  }
}

TEST_F(RingOps, TakingAVertexOut) {
  edges(3);
  struct Case {
    const char* name;
    std::function<void()> lay;
    I4 p;
    std::vector<std::set<I4>> rings;  // of 1, 2, 3 afterwards
    // Used when rings is empty: a vertex whose link is 0 lies in no ring, so its raw link is
    // checked instead.
    std::vector<I4> chainAfter;       // or the links of 1, 2, 3
  };
  const Case cases[] = {
      {"a ring of 3", [] { ring({1, 2, 3}); }, 2, {{1, 3}, {2}, {1, 3}}, {}},
      {"a vertex alone", [] {}, 1, {{1}, {2}, {3}}, {}},
      {"a vertex outside any ring", [] { wb::pnt(1).I4PEQU = 0; }, 1, {}, {0, 2, 3}},
      {"the head of an open chain",
       [] {
         // Taking 1 out of the open chain 1 -> 2 -> 3 also closes what remains: 3 must link to 2
         // afterwards, or its ring would not be {2, 3}.
         wb::pnt(1).I4PEQU = 2;
         wb::pnt(2).I4PEQU = 3;
         wb::pnt(3).I4PEQU = 0;
       },
       1, {{1}, {2, 3}, {2, 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (I4 p = 1; p <= 6; ++p) wb::pnt(p).I4PEQU = p;
    c.lay();
    I4 ier = -1;
    EXPECT_EQ(isbdcs(c.p, ier), 0);
    EXPECT_EQ(ier, 0);
    if (c.rings.empty()) {
      EXPECT_EQ((std::vector<I4>{wb::pnt(1).I4PEQU, wb::pnt(2).I4PEQU, wb::pnt(3).I4PEQU}), c.chainAfter);
      continue;
    }
    for (I4 p = 1; p <= 3; ++p) EXPECT_EQ(ringSet(p), c.rings[std::size_t(p - 1)]) << "vertex " << p;
  }

  // Refused, nothing changed: a vertex out of range, a ring that never comes back.
  for (I4 p = 1; p <= 6; ++p) wb::pnt(p).I4PEQU = p;
  // From 1 the walk runs 2, 3, 2, 3 and so on without meeting 1 again, so it has to be bounded to
  // end.
  wb::pnt(1).I4PEQU = 2;
  ring({2, 3});
  const std::vector<I4> before = links();
  for (const auto& [p, code] : std::vector<std::pair<I4, I4>>{{7, 16101}, {1, 16102}}) {
    I4 ier = 0;
    EXPECT_EQ(isbdcs(p, ier), 1);
    EXPECT_EQ(ier, 161);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISBDCS  ");
    EXPECT_EQ(lastTrace()->code, code);
    EXPECT_EQ(links(), before);
  }
}

TEST_F(RingOps, VertexOfAnEdgeAtAPoint) {
  edges(3);  // edge 1: vertices 1, 2; edge 2: 3, 4; edge 3: 5, 6
  // Edge 2 is closed: both its vertices lie at the place of vertex 1, its second end met
  // first.  At vertex 2 lies edge 3's first end; its second (6) lies elsewhere.
  ring({1, 4, 3});
  // The ring order matters: from vertex 1 the walk meets 4 before 3, which lets the cases tell the
  // first vertex met from the matching end.
  ring({2, 5});
  struct Case {
    const char* name;
    I4 twinOfEdge1, p, e, q;
  };
  const Case cases[] = {
      {"twin: the matching end", 2, 1, 2, 3},
      {"not the twin: the first vertex met", 0, 1, 2, 4},
      {"twin, its matching end elsewhere: the first vertex met", 3, 2, 3, 5},
      {"not the twin", 0, 2, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only edge 1's own link is written, and it alone decides the answer: for vertex 1, a first
    // end, edge 2 as twin gives its first end 3, while without a twin the answer is 4.
    wb::are(1).I4AJUM = c.twinOfEdge1;
    I4 q = -1, ier = -1;
    EXPECT_EQ(istseq(c.p, c.e, q, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(q, c.q);
  }
  struct Failure {
    const char* name;
    std::function<void()> damage;
    I4 p, e, ier, code;
  };
  // A walk that breaks off or circles without finding the edge gives the same 401 as a sound ring
  // that does not hold it; only a bad starting vertex gives 161.
  const Failure failures[] = {
      {"no vertex of the edge", [] {}, 1, 3, 4, 401},
      {"vertex out of range", [] {}, 9, 2, 161, 16102},
      {"a member out of range", [] { wb::pnt(4).I4PEQU = 99; }, 1, 3, 4, 401},
      {"a member linked to itself", [] { wb::pnt(4).I4PEQU = 4; }, 1, 3, 4, 401},
      {"an open chain", [] { wb::pnt(4).I4PEQU = 0; }, 1, 3, 4, 401},
  };
  for (const Failure& c : failures) {
    SCOPED_TRACE(c.name);
    // Relinks vertex 4, which the damage of the previous case may have changed.
    ring({1, 4, 3});
    wb::are(1).I4AJUM = 0;
    c.damage();
    I4 q = -1, ier = 0;
    EXPECT_EQ(istseq(c.p, c.e, q, ier), 1);
    EXPECT_EQ(q, 0);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTSEQ  ");
    EXPECT_EQ(lastTrace()->code, c.code);
  }
}

TEST_F(RingOps, Membership) {
  edges(4);
  ring({1, 3, 5});
  wb::pnt(7).I4PEQU = 0;
  wb::are(1).I4AJUM = 2;  // twins 1 and 2
  wb::are(2).I4AJUM = 1;
  wb::are(3).I4AEQU = 4;  // an open equivalence chain 3, 4
  wb::are(4).I4AEQU = 0;
  wb::are(1).I4AEQU = 0;
  struct Case {
    const char* name;
    I4 submode, kind, a, b, result;
  };
  // The starting member counts only if the walk comes back to it: 3 is found in 1 -> 3 -> 5 -> 1,
  // but edge 3 is not found in its own open chain 3 -> 4. For edges, submode 1 follows the twin
  // link, while 0 and 5 follow the equivalence link.
  const Case cases[] = {
      {"vertex in the ring", 0, 1, 1, 5, 1},
      {"vertex itself in its ring", 0, 1, 3, 3, 1},
      {"vertex not in the ring", 0, 1, 1, 2, 0},
      {"vertex outside any ring", 0, 1, 7, 7, 0},
      {"twin", 1, 2, 1, 2, 1},
      {"edge itself in its twin ring", 1, 2, 1, 1, 1},
      {"not a twin", 1, 2, 1, 3, 0},
      {"equivalent edge", 0, 2, 3, 4, 1},
      {"edge itself in an open chain", 0, 2, 3, 3, 0},
      {"no equivalence chain", 5, 2, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I4 result = -1, ier = -1;
    EXPECT_EQ(istequ(c.submode, c.kind, c.a, c.b, result, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result, c.result);
  }
  struct Failure {
    const char* name;
    std::function<void()> damage;
    I4 submode, kind, a, ier, code;
  };
  const Failure failures[] = {
      {"another kind", [] {}, 1, 3, 1, 14, 1401},
      {"vertex out of range", [] {}, 0, 1, 0, 161, 16102},
      {"edge out of range", [] {}, 1, 2, 5, 161, 16102},
      {"a ring that leaves the table", [] { wb::pnt(5).I4PEQU = 44; }, 0, 1, 1, 161, 16103},
      {"a chain that never comes back",
       [] {
         // With the link 3 -> 4 laid at the top of the test, edge 2 leads to 1, 3, 4, 3, 4 and so
         // on, and does not come back to 2.
         wb::are(2).I4AEQU = 1;
         wb::are(1).I4AEQU = 3;
         wb::are(4).I4AEQU = 3;
       },
       0, 2, 2, 161, 16103},
  };
  for (const Failure& c : failures) {
    SCOPED_TRACE(c.name);
    c.damage();
    I4 result = -1, ier = 0;
    // The sought number 8 is in none of the damaged chains, so no walk can end early with a hit
    // before it reaches the damage.
    EXPECT_EQ(istequ(c.submode, c.kind, c.a, 8, result, ier), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTEQU;");
    EXPECT_EQ(lastTrace()->code, c.code);
  }
}


// The sort's inline ring walk against istequ (submode 2, kind 1) for every pair of vertices
// on rings, open chains and broken links: where it settles, istequ answers alike; where it
// does not, istequ fails.
TEST_F(RingOps, InlineWalkAgreesWithIstequ) {
  struct Layout {
    const char* name;
    std::vector<I4> links;  // I4PEQU of vertices 1 to 8
  };
  const Layout layouts[] = {
      {"rings of three, two and one", {3, 1, 5, 4, 1, 7, 6, 0}},
      {"an open chain", {2, 3, 0, 4, 0, 0, 0, 0}},
      {"a member linked to itself", {2, 2, 0, 0, 0, 0, 0, 0}},
      {"a link out of the table", {2, 44, 0, 0, 0, 0, 0, 0}},
      {"a negative link", {2, -3, 0, 0, 0, 0, 0, 0}},
      {"a tail into a ring", {2, 3, 4, 2, 0, 0, 0, 0}},
      {"one ring of all", {2, 3, 4, 5, 6, 7, 8, 1}},
  };
  edges(4);
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    for (I4 p = 1; p <= 8; ++p) wb::pnt(p).I4PEQU = l.links[std::size_t(p - 1)];
    // Both ranges run past the eight vertices at either end, so starting and sought vertices
    // outside the table are compared as well.
    for (I4 p = -1; p <= 10; ++p) {
      for (I4 q = 0; q <= 9; ++q) {
        SCOPED_TRACE(testing::Message() << p << " " << q);
        bool held = false;
        const bool settled = bt::ringHolds(p, q, held);
        I4 result = -1, ier = 0;
        const I4 failed = istequ(2, 1, p, q, result, ier);
        EXPECT_EQ(failed, settled ? 0 : 1);
        // held carries an answer only when the walk settled, so it is not compared otherwise.
        if (settled) {
          EXPECT_EQ(result, held ? 1 : 0);
        }
      }
    }
  }
}

}  // namespace
