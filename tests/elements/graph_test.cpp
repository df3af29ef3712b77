// The graph package: storage, queries and connected components.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "elements/graph.h"
#include "elements/graph_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using graph::EdgeRow;
using graph::Header;
using graph::VertexRow;

// Builds small graphs through the host's utility tables and checks three things: the rows stored,
// the answers of the queries, and the codes and trace entries of refused calls. The helpers that
// make graphs, vertices and edges check their own success, while layoutOf copies a graph's tables
// into a Layout so that states before and after a call can be compared. The host is state shared
// by the tests, so the fixture resets it before each one, and loops that rebuild a graph per case
// reset it again. The last tests use no graph: they hand flafc3 arrays laid out by Links.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};
using GraphStorage = GraphTest;
using GraphQueries = GraphTest;
using GraphComponents = GraphTest;

// ier starts at -1 so that the check for 0 proves the call wrote it. EXPECT is used rather than
// ASSERT because a function that returns a value cannot hold an ASSERT; after a failure the caller
// goes on with whatever handle came back.
I4 newGraph(I4 kind = 0, I4 sense = 0) {
  I4 g = 0, ier = -1;
  EXPECT_EQ(ygwgra(kind, sense, "TEST", g, ier), 0);
  EXPECT_EQ(ier, 0);
  return g;
}

// Returns the number the call gave the vertex. Vertices are numbered from 1 in the order added, so
// callers may also take the result as the new vertex count.
I4 addVertex(I4 g, I4 attribute = 0) {
  I4 v = 0, ier = -1;
  EXPECT_EQ(ygwsom(g, attribute, v, ier), 0);
  EXPECT_EQ(ier, 0);
  return v;
}

// The argument order differs from ygware: here the attribute comes before the sense, there the
// sense comes first. The value is fixed at 0.5, which the first storage test reads back from the
// edge row.
I4 addEdge(I4 g, I4 a, I4 b, I4 attribute = 0, I4 sense = 0) {
  I4 e = 0, ier = -1;
  EXPECT_EQ(ygware(g, a, b, sense, attribute, 0.5, e, ier), 0) << a << "-" << b;
  EXPECT_EQ(ier, 0);
  return e;
}

// The graph's rows as the host holds them.
struct Layout {
  Header h{};
  std::vector<VertexRow> vertices;
  std::vector<I4> incidence;  // rows 1 .. last used
  std::vector<EdgeRow> edges;
  // Compares raw bytes, so a change in any word of the header or of a row counts as a difference,
  // including table handles.
  bool operator==(const Layout& o) const {
    // Sizes are compared first because memcmp reads x.size() rows from both sides. Empty vectors
    // are settled before the call, as their data() may be null.
    auto same = [](const auto& x, const auto& y) {
      return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
    };
    return std::memcmp(&h, &o.h, sizeof h) == 0 && incidence == o.incidence && same(vertices, o.vertices) &&
           same(edges, o.edges);
  }
};

Layout layoutOf(I4 g) {
  Layout l;
  I4 ier = 0;
  // The graph handle is itself a table handle: its first 8 rows are read straight over the Header,
  // which then gives the counts and the handles of the other tables.
  EXPECT_EQ(yutrea(g, 1, 8, &l.h, ier), 0);
  l.vertices.resize(std::size_t(l.h.n));
  if (l.h.n > 0) {
    EXPECT_EQ(yutrea(l.h.vertexTable, 1, l.h.n, l.vertices.data(), ier), 0);
  }
  // The header does not give the number of incidence rows in use, so it is derived from the last
  // vertex. The row at that vertex's start holds its edge count, and its list ends at start +
  // count. With a last start of 6 and a count of 0, 6 rows are read.
  if (l.h.n > 0) {
    I4 lastCount = 0;
    EXPECT_EQ(yutrea(l.h.incidenceTable, l.vertices.back().start, 1, &lastCount, ier), 0);
    l.incidence.resize(std::size_t(l.vertices.back().start + lastCount));
    EXPECT_EQ(yutrea(l.h.incidenceTable, 1, I4(l.incidence.size()), l.incidence.data(), ier), 0);
  }
  l.edges.resize(std::size_t(l.h.m));
  // The edge table is read only when there are edges, since a graph without any gives no rows to
  // ask for.
  if (l.h.m > 0) {
    EXPECT_EQ(yutrea(l.h.edgeTable, 1, l.h.m, l.edges.data(), ier), 0);
  }
  return l;
}

// Gives the rows the table was made with or has grown to, not the rows in use.
I4 rowsOf(I4 table) {
  I4 width = 0, rows = 0, ier = 0;
  EXPECT_EQ(yutinf(table, width, rows, ier), 0);
  return rows;
}

// The stored lists are packed, in vertex order, and hold exactly the edges added at each
// vertex in the order added (a loop once); the queries answer the same.
void expectLists(I4 g, I4 n, const std::vector<std::pair<I4, I4>>& added) {
  const Layout l = layoutOf(g);
  ASSERT_EQ(l.h.n, n);
  ASSERT_EQ(l.h.m, I4(added.size()));
  // Each list takes one row for its count and one for each edge, so the next list must start c + 1
  // rows further on. Any gap or overlap shows as a wrong start.
  I4 expectedStart = 1;
  for (I4 v = 1; v <= n; ++v) {
    std::vector<I4> expected;
    // Rebuilds the expected list from the ends alone. The single test with || is what puts a loop
    // in once; edge numbers are positions in added, counted from 1.
    for (std::size_t e = 0; e < added.size(); ++e)
      if (added[e].first == v || added[e].second == v) expected.push_back(I4(e + 1));
    const VertexRow& row = l.vertices[std::size_t(v - 1)];
    ASSERT_EQ(row.start, expectedStart) << "vertex " << v;
    const I4 c = l.incidence[std::size_t(row.start - 1)];
    ASSERT_EQ(c, I4(expected.size())) << "vertex " << v;
    for (I4 k = 1; k <= c; ++k) EXPECT_EQ(l.incidence[std::size_t(row.start - 1 + k)], expected[std::size_t(k - 1)]);
    expectedStart += c + 1;
    I4 count = -1, ier = -1;
    ASSERT_EQ(ygrcis(g, v, count, ier), 0);
    EXPECT_EQ(count, c);
    // The loop has no bound of its own: it runs until ygrais refuses, which must happen exactly at
    // k = c + 1. The neighbour query must stop at the same k, but with a code of its own.
    for (I4 k = 1;; ++k) {
      I4 edge = 0, attribute = 0, nb = 0, nbAttribute = 0;
      if (ygrais(g, v, k, edge, attribute, ier) != 0) {
        EXPECT_EQ(ier, graph::kNoKthEdge);
        EXPECT_EQ(k, c + 1);
        EXPECT_EQ(ygrsvs(g, v, k, nb, nbAttribute, ier), 1);
        EXPECT_EQ(ier, graph::kNoKthNeighbour);
        break;
      }
      // Stops an enumeration that runs on too long before it indexes past the end of expected.
      ASSERT_LE(k, c);
      EXPECT_EQ(edge, expected[std::size_t(k - 1)]);
      ASSERT_EQ(ygrsvs(g, v, k, nb, nbAttribute, ier), 0);
      const auto& ends = added[std::size_t(edge - 1)];
      // The neighbour is the opposite end of the edge; for a loop both ends are v, so v is its own
      // neighbour.
      EXPECT_EQ(nb, ends.first == v ? ends.second : ends.first);
    }
  }
}

TEST_F(GraphStorage, EdgeBetweenInnerVerticesShiftsTheFollowingListsAndKeepsThemPacked) {
  const I4 g = newGraph();
  for (int i = 0; i < 4; ++i) addVertex(g);
  EXPECT_EQ(addEdge(g, 1, 3), 1);
  const Layout l = layoutOf(g);
  std::vector<I4> starts;
  for (const VertexRow& v : l.vertices) starts.push_back(v.start);
  EXPECT_EQ(starts, (std::vector<I4>{1, 3, 4, 6}));  // 2 and 3 moved by 1, 4 by 2
  // Before the edge the table is four counts of 0 at rows 1 to 4. Edge 1 then adds a row to the
  // lists of vertices 1 and 3, giving (1, 1), (0), (1, 1), (0) and a total of 6 rows.
  EXPECT_EQ(l.incidence, (std::vector<I4>{1, 1, 0, 1, 1, 0}));
  EXPECT_EQ(l.edges[0].end1, 1);
  EXPECT_EQ(l.edges[0].end2, 3);
  EXPECT_EQ(l.edges[0].value, 0.5);
}

// A sequence of edges (loops, parallel edges, vertices added between edges) with the
// tables grown several times; the lists are checked after every step.
TEST_F(GraphStorage, ListsStayPackedAndOrderedThroughGrowth) {
  const I4 g = newGraph();
  I4 n = 0;
  std::vector<std::pair<I4, I4>> added;
  for (; n < 6; ++n) addVertex(g);
  // The pairs cover parallel edges in both directions (1-3 and 3-1, 6-1 and 1-6) and loops at 2
  // and 5, placed between edges that touch earlier and later vertices.
  const std::vector<std::pair<I4, I4>> first = {{1, 3}, {3, 1}, {2, 2}, {6, 1}, {4, 5}, {5, 5}, {1, 6}, {3, 4}};
  for (auto [a, b] : first) {
    addEdge(g, a, b);
    added.push_back({a, b});
    expectLists(g, n, added);
  }
  // Enough vertices and edges to make every table grow past its first 100 rows.
  for (I4 round = 0; round < 130; ++round) {
    // The returned vertex number becomes n, so the ends chosen below stay within 1 .. n. In round
    // 0 n becomes 7, and the edge is 1-4.
    if (round % 3 == 0) n = addVertex(g, round);
    const I4 a = 1 + (round * 7) % n, b = 1 + (round * 11 + 3) % n;
    addEdge(g, a, b, round);
    added.push_back({a, b});
  }
  expectLists(g, n, added);
  const Layout l = layoutOf(g);
  // 44 vertices join the first 6 and 130 edges join the first 8. The lists then need 50 count rows
  // plus two rows for each of 138 edges, less one for each loop, well over 100.
  EXPECT_GT(rowsOf(l.h.incidenceTable), 100);
  for (std::size_t e = 0; e < added.size(); ++e) {
    I4 attribute = -1, ier = -1;
    ASSERT_EQ(ygrata(g, I4(e + 1), attribute, ier), 0);
    // The first 8 edges were added with attribute 0 and the later ones with their round number, so
    // edge 9 (e = 8) carries 0 and edge 10 carries 1. A row lost or displaced while a table grows
    // would show here.
    EXPECT_EQ(attribute, e < first.size() ? 0 : I4(e - first.size()));
  }
}

// The size is fixed when the first edge is added: 4 * 5 + 100 = 120 rows. Growth gives 120 * 2.2 =
// 264.
TEST_F(GraphStorage, EdgeTableStartsAt4nPlus100RowsAndGrowsBy2Point2) {
  const I4 g = newGraph();
  for (int i = 0; i < 5; ++i) addVertex(g);
  addEdge(g, 1, 2);
  EXPECT_EQ(rowsOf(layoutOf(g).h.edgeTable), 120);
  // Brings the graph to 119 edges, and the table must still have its 120 rows. The next edge,
  // number 120, already triggers the growth, although that many rows exist.
  for (int e = 2; e <= 119; ++e) addEdge(g, 1 + e % 5, 1 + (e * 3) % 5);
  EXPECT_EQ(rowsOf(layoutOf(g).h.edgeTable), 120);
  addEdge(g, 2, 4);
  EXPECT_EQ(rowsOf(layoutOf(g).h.edgeTable), 264);
}

TEST_F(GraphStorage, SenseIsStoredOnlyWhenTheGraphKeepsSenses) {
  const I4 plain = newGraph(0, 0), sensed = newGraph(0, 1);
  for (I4 g : {plain, sensed})
    for (int i = 0; i < 2; ++i) addVertex(g);
  addEdge(plain, 1, 2, 0, 7);  // not read
  addEdge(sensed, 1, 2, 0, 1);
  EXPECT_EQ(layoutOf(plain).edges[0].sense, 0);
  EXPECT_EQ(layoutOf(sensed).edges[0].sense, 1);
  I4 e = 0, ier = 0;
  // With senses kept, a sense of 2 is refused and the edge count stays at 1; the plain graph above
  // accepted a 7.
  EXPECT_EQ(ygware(sensed, 1, 2, 2, 0, 0.0, e, ier), 1);
  EXPECT_EQ(ier, graph::kSenseFlag);
  EXPECT_EQ(layoutOf(sensed).h.m, 1);
}

TEST_F(GraphStorage, RefusedArgumentsGiveTheirCodesAndLeaveTheGraph) {
  const I4 empty = newGraph();
  const I4 g = newGraph();
  for (int i = 0; i < 3; ++i) addVertex(g, 10 + i);
  // Three vertices and one edge fix the limits used in the cases: vertex 4 is n + 1, edge 2 is m +
  // 1, and vertex 3 exists but is not an end of edge 1.
  addEdge(g, 1, 2);
  I4 otherTable = 0, ier = 0;
  ASSERT_EQ(yutini(8, 8, otherTable, ier), 0);
  const Layout before = layoutOf(g);
  // Holds two separate codes: code is what the caller receives in ier, traceCode is the number in
  // the trace entry. The same ier may come with different trace codes, as 4757 does for end 1 and
  // end 2 of an edge.
  struct Case {
    const char* what;
    std::function<I4(I&)> call;
    I4 code;
    I4 traceCode;
    const char* traceName;
  };
  I4 out = 0, out2 = 0;
  const std::vector<Case> cases = {
      {"kind flag 2", [&](I e) { return ygwgra(2, 0, "XGRA", out, e); }, 4763, 1, "YGWGRA;"},
      {"sense flag 2", [&](I e) { return ygwgra(0, 2, "XGRA", out, e); }, 4764, 2, "YGWGRA;"},
      {"edge without vertices", [&](I e) { return ygware(empty, 1, 1, 0, 0, 0.0, out, e); }, 4752, 3, "YGWARE"},
      {"end 1 is 0", [&](I e) { return ygware(g, 0, 1, 0, 0, 0.0, out, e); }, 4757, 4, "YGWARE"},
      {"end 2 is n + 1", [&](I e) { return ygware(g, 1, 4, 0, 0, 0.0, out, e); }, 4757, 5, "YGWARE"},
      {"attribute of edge 0", [&](I e) { return ygwata(g, 0, 5, e); }, 4753, 3, "YGWATA;"},
      {"attribute of edge m + 1", [&](I e) { return ygwata(g, 2, 5, e); }, 4753, 3, "YGWATA;"},
      {"attribute of vertex 0", [&](I e) { return ygwats(g, 0, 5, e); }, 4757, 3, "YGWATS;"},
      {"handle 0", [&](I e) { return ygveri(0, e); }, 4751, 1, "YGVERI;"},
      {"not a graph's table", [&](I e) { return ygveri(otherTable, e); }, 4751, 3, "YGVERI;"},
      {"not a graph's table, vfygra", [&](I e) { return vfygra(otherTable, e); }, 4751, 3, "VFYGRA;"},
      {"ygrsar end 3", [&](I e) { return ygrsar(g, 1, 3, out, out2, e); }, 4757, 7, "YGRSAR;"},
      {"ygrsas not an end", [&](I e) { return ygrsas(g, 1, 3, out, out2, e); }, 4760, 9, "YGRSAS;"},
      {"ygrats vertex 0", [&](I e) { return ygrats(g, 0, out, e); }, 4757, 3, "YGRATS;"},
      {"ygrcis vertex 4", [&](I e) { return ygrcis(g, 4, out, e); }, 4757, 4, "YGRCIS;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without clearing the log, a call that traced nothing would be judged by the entry of the
    // case before it.
    hostlog::clear();
    I4 e = 0;
    EXPECT_EQ(c.call(e), 1);
    EXPECT_EQ(e, c.code);
    const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->code, c.traceCode);
    EXPECT_EQ(t->text, c.traceName);
    EXPECT_TRUE(layoutOf(g) == before);
  }
}

// For this call the stage is looked for in the message text, spacing included, instead of in the
// entry's code as in the cases above.
TEST_F(GraphStorage, VertexFailureTraceNamesTheStageInItsText) {
  I4 v = 0, ier = 0;
  hostlog::clear();
  EXPECT_EQ(ygwsom(0, 0, v, ier), 1);
  EXPECT_EQ(ier, 4751);
  ASSERT_EQ(hostlog::count(hostlog::Kind::Trace, "ICOD =          1 ( YGWSOM  );"), 1u);
}

TEST_F(GraphStorage, AttributeWritesReachTheirRows) {
  const I4 g = newGraph();
  addVertex(g, 1);
  addVertex(g, 2);
  addEdge(g, 1, 2, 3);
  I4 ier = -1, a = 0, v = 0;
  ASSERT_EQ(ygwata(g, 1, 30, ier), 0);
  ASSERT_EQ(ygwats(g, 2, 20, ier), 0);
  ASSERT_EQ(ygrata(g, 1, a, ier), 0);
  EXPECT_EQ(a, 30);
  ASSERT_EQ(ygrats(g, 2, a, ier), 0);
  EXPECT_EQ(a, 20);
  // ygrsar takes an end number, 1 or 2, and gives the vertex at that end; ygrsas takes a vertex
  // and gives the one at the other end. The same arguments (1, 2) therefore yield vertex 2 from
  // the first and vertex 1 from the second.
  ASSERT_EQ(ygrsar(g, 1, 2, v, a, ier), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(a, 20);
  ASSERT_EQ(ygrsas(g, 1, 2, v, a, ier), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(a, 1);
}

TEST_F(GraphStorage, DeletionHandsBackTheTagAndFreesEveryTable) {
  // A graph without edges and one with the triangle 1-2, 2-3, 3-1 must both leave no utility table
  // behind.
  for (int edges : {0, 3}) {
    SCOPED_TRACE(edges);
    host::reset();
    I4 g = 0, ier = -1;
    ASSERT_EQ(ygwgra(0, 0, "YT1MKG;", g, ier), 0);
    for (int i = 0; i < 3; ++i) addVertex(g);
    for (int e = 0; e < edges; ++e) addEdge(g, 1 + e, 1 + (e + 1) % 3);
    // The call hands back four characters without a terminator, so the fifth, zeroed here, ends
    // the string for the comparison. Of "YT1MKG;" the first four characters, "YT1M", remain.
    char tag[5] = {};
    ASSERT_EQ(ygdgra(g, tag, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_STREQ(tag, "YT1M");
    EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
    EXPECT_EQ(ygveri(g, ier), 1);
  }
}

// A graph made with kind flag 1 is refused by everything but its deletion.
TEST_F(GraphStorage, KindFlagOneGraphIsRefusedButCanBeDeleted) {
  // Creation itself succeeds with kind flag 1; the refusal comes from the later calls, with the
  // same 4763 that a kind flag of 2 gets at creation.
  const I4 g = newGraph(1, 0);
  I4 out = 0, out2 = 0, ier = 0;
  EXPECT_EQ(ygwsom(g, 0, out, ier), 1);
  EXPECT_EQ(ier, 4763);
  EXPECT_EQ(ygveri(g, ier), 1);
  EXPECT_EQ(ier, 4763);
  EXPECT_EQ(vfygra(g, ier), 1);
  EXPECT_EQ(ier, 4763);
  EXPECT_EQ(ygrsom(g, out, ier), 1);
  EXPECT_EQ(ygrais(g, 1, 1, out, out2, ier), 1);
  EXPECT_EQ(ier, 4763);
  I4 tag = 0;
  ASSERT_EQ(ygdgra(g, &tag, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(std::memcmp(&tag, "TEST", 4), 0);
  EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
}

// Each utility-table request refused in turn: the call fails with its code, makes no
// table, and leaves the graph as it was, still fit for the call that then succeeds.
TEST_F(GraphStorage, RefusedTablesLeaveTheGraphUnchanged) {
  struct Case {
    const char* what;
    I4 vertices, edges;  // the graph before the call
    bool addsEdge;       // the call adds edge 1-2 (else a vertex)
    I4 code;
  };
  // The counts bring a table to the point where the call must ask for space. With 98 vertices and
  // one edge the incidence lists fill 98 + 2 = 100 rows, so one more vertex needs a larger table;
  // with 5 vertices and 119 edges the next edge grows the 120-row edge table.
  const std::vector<Case> cases = {
      {"first vertex", 0, 0, false, 4752},
      {"vertex 101", 100, 0, false, 4752},
      {"vertex with full incidence table", 98, 1, false, 4752},
      {"first edge", 3, 0, true, 4767},
      {"first edge of 100 vertices", 100, 0, true, 4767},
      {"edge 120 of 5 vertices", 5, 119, true, 4767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    I4 g = 0;
    Layout before;
    std::size_t tables = 0;
    bool refused = false;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          g = newGraph();
          for (I4 v = 0; v < c.vertices; ++v) addVertex(g);
          // Cases without vertices also have no edges, so the remainder by c.vertices is never
          // taken with 0.
          for (I4 e = 0; e < c.edges; ++e) addEdge(g, 1 + e % c.vertices, 1 + (e * 7 + 1) % c.vertices);
          before = layoutOf(g);
          tables = hosttest::liveUtilityTableCount();
        },
        [&] {
          I4 out = 0, ier = 0;
          if (c.addsEdge)
            ygware(g, 1, 2, 0, 0, 0.0, out, ier);
          else
            ygwsom(g, 0, out, ier);
          // Noted right after the call under test, for the check below to know whether the call
          // failed or ran through.
          refused = hosttest::refusalGiven();
          return ier;
        },
        c.code,
        [&] {
          // Without a refusal the call succeeded and changed the graph, so there is nothing to
          // compare with the earlier state.
          if (!refused) return;
          EXPECT_TRUE(layoutOf(g) == before);
          EXPECT_EQ(hosttest::liveUtilityTableCount(), tables);
          // Repeats the same call on the same graph. Success shows that the failed attempt left no
          // half-made state that blocks a later one.
          I4 out = 0, ier = 0;
          if (c.addsEdge)
            EXPECT_EQ(ygware(g, 1, 2, 0, 0, 0.0, out, ier), 0);
          else
            EXPECT_EQ(ygwsom(g, 0, out, ier), 0);
        });
  }
}

// Here the expected code is 36 and not one of the graph's own 47xx codes, unlike refusals while
// adding vertices or edges.
TEST_F(GraphStorage, RefusedHeaderMakesNoGraph) {
  testsupport::refuseEachAllocationInTurn([] { host::reset(); },
                                          [] {
                                            I4 g = 0, ier = 0;
                                            ygwgra(0, 0, "XGRA", g, ier);
                                            if (ier != 0) {
    EXPECT_EQ(hosttest::liveUtilityTableCount(), 0u);
  }
                                            return ier;
                                          },
                                          36);
}

TEST_F(GraphQueries, CountsAndAnEdgelessVertex) {
  const I4 g = newGraph();
  I4 n = -1, m = -1, ier = -1, count = -1, out = 0, out2 = 0;
  ASSERT_EQ(ygrsom(g, n, ier), 0);
  EXPECT_EQ(n, 0);
  addVertex(g);
  addVertex(g);
  ASSERT_EQ(ygrare(g, m, ier), 0);
  EXPECT_EQ(m, 0);
  ASSERT_EQ(ygrcis(g, 1, count, ier), 0);
  EXPECT_EQ(count, 0);
  hostlog::clear();
  EXPECT_EQ(ygrais(g, 1, 1, out, out2, ier), 1);
  EXPECT_EQ(ier, 4754);
  EXPECT_EQ(ygrsvs(g, 1, 1, out, out2, ier), 1);
  EXPECT_EQ(ier, 4759);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);  // ends of enumerations are not traced
  // A loop counts once in the list of its vertex, and the neighbour reached through it is the
  // vertex itself.
  addEdge(g, 2, 2);
  ASSERT_EQ(ygrcis(g, 2, count, ier), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(ygrsvs(g, 2, 1, out, out2, ier), 0);
  EXPECT_EQ(out, 2);
  ASSERT_EQ(ygrsom(g, n, ier), 0);
  ASSERT_EQ(ygrare(g, m, ier), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(m, 1);
}

// Marks and stacks of the components, as vectors.
std::vector<std::int64_t> items(I4 stack) {
  // The entries must be copied out before finpil ends the stack; after this call the handle can no
  // longer be used by the caller.
  auto v = hosttest::stackItems(stack);
  finpil(stack);
  return v;
}

TEST_F(GraphComponents, ComponentsAndTheirStacks) {
  struct Case {
    I4 n;
    std::vector<std::pair<I4, I4>> edges;
    I4 components;
    std::vector<std::int64_t> smallest;
    I4 vertex;
    std::vector<std::int64_t> component;
  };
  std::vector<std::pair<I4, I4>> chain;  // 150 vertices: 1-2-...-120, 121..150 alone
  // Each edge is given from the higher vertex to the lower, so the walk from vertex 1 has to
  // follow edges from their second end. The 119 edges join 120 vertices, which with 30 single ones
  // makes 31 components.
  for (I4 v = 1; v < 120; ++v) chain.push_back({v + 1, v});
  std::vector<std::int64_t> chainSmallest = {1}, chainComponent;
  for (I4 v = 121; v <= 150; ++v) chainSmallest.push_back(v);
  for (I4 v = 1; v <= 120; ++v) chainComponent.push_back(v);
  // Both stacks are expected in ascending order whatever the order of the edges. In the third case
  // the edges 6-2 and 2-4 give {2, 4, 6}, and the loop at 3 leaves that vertex a component of its
  // own.
  const std::vector<Case> cases = {
      {5, {}, 5, {1, 2, 3, 4, 5}, 3, {3}},
      {5, {{1, 2}, {3, 4}}, 3, {1, 3, 5}, 4, {3, 4}},
      {6, {{5, 1}, {3, 3}, {6, 2}, {2, 4}}, 3, {1, 2, 3}, 4, {2, 4, 6}},
      {150, chain, 31, chainSmallest, 77, chainComponent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    host::reset();
    const I4 g = newGraph();
    for (I4 v = 0; v < c.n; ++v) addVertex(g);
    for (auto [a, b] : c.edges) addEdge(g, a, b);
    I4 count = 0, stack = 0, ier = -1;
    ASSERT_EQ(ygicnb(g, count, stack, ier), 0);
    EXPECT_EQ(count, c.components);
    EXPECT_EQ(items(stack), c.smallest);
    // On entry stack selects the result: 0 asks for the stack of smallest vertices, -1 asks for
    // the count alone and comes back as 0 with no stack made.
    stack = -1;
    ASSERT_EQ(ygicnb(g, count, stack, ier), 0);
    EXPECT_EQ(count, c.components);
    EXPECT_EQ(stack, 0);
    ASSERT_EQ(ygicsc(g, c.vertex, stack, ier), 0);
    EXPECT_EQ(items(stack), c.component);
    // The graph is still alive here, but its tables are utility tables and are counted separately;
    // these two checks cover the work tables and stacks of the component calls.
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_EQ(hosttest::liveStackCount(), 0u);
  }
}

TEST_F(GraphComponents, GraphWithoutVerticesFails) {
  const I4 g = newGraph();
  I4 count = 0, stack = 0, ier = 0;
  EXPECT_EQ(ygicnb(g, count, stack, ier), 1);
  EXPECT_EQ(ier, 4752);
  EXPECT_EQ(stack, 0);
  EXPECT_EQ(ygicsc(g, 1, stack, ier), 1);
  EXPECT_EQ(ier, 4752);
  EXPECT_EQ(hosttest::liveStackCount(), 0u);
}

TEST_F(GraphComponents, CounterZeroClearsTheMarksAndLaterCountersKeepThem) {
  const I4 g = newGraph();
  for (int i = 0; i < 4; ++i) addVertex(g);
  addEdge(g, 1, 2);
  // The 9s stand for leftovers. With counter 0 they are cleared, and the component of vertex 2 is
  // then marked 1.
  I4 marks[4] = {9, 9, 9, 9};
  I4 size = 0, counter = 0, ier = -1;
  ASSERT_EQ(cpcnx1(g, 2, 0, ygrsvs, size, counter, marks, ier), 0);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(std::vector<I4>(marks, marks + 4), (std::vector<I4>{1, 1, 0, 0}));
  // A counter other than 0 keeps the marks. The call raises it to 3 and marks vertex 4 with that
  // number, leaving the 1s in place; size is that of the new component only.
  counter = 2;
  ASSERT_EQ(cpcnx1(g, 4, 0, ygrsvs, size, counter, marks, ier), 0);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(std::vector<I4>(marks, marks + 4), (std::vector<I4>{1, 1, 0, 3}));
  // A counter of 5 is refused on a graph of 4 vertices.
  counter = 5;
  EXPECT_EQ(cpcnx1(g, 4, 0, ygrsvs, size, counter, marks, ier), 1);
  EXPECT_EQ(ier, 4767);
}

// Stands in for ygrsvs and gives vertex 9 as the first neighbour of whatever vertex is asked
// about, then fails from k = 2 on.
I4 strayNeighbour(cI, cI, cI k, I neighbour, I, I ier) {
  if (k > 1) {
    ier = 4761;
    return 1;
  }
  neighbour = 9;
  ier = 0;
  return 0;
}

TEST_F(GraphComponents, NeighbourOutsideTheGraphIsRefused) {
  const I4 g = newGraph();
  addVertex(g);
  addVertex(g);
  // The marks hold one word for each of the 2 vertices, so neighbour 9 must be refused before it
  // is used as an index.
  I4 marks[2] = {}, size = 0, counter = 0, ier = 0;
  EXPECT_EQ(cpcnx1(g, 1, 0, strayNeighbour, size, counter, marks, ier), 1);
  EXPECT_EQ(ier, 4757);
}

TEST_F(GraphComponents, RefusedStackTableOfALargeWalk) {
  I4 g = 0;
  std::vector<I4> marks(130);
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        g = newGraph();
        for (int i = 0; i < 130; ++i) addVertex(g);
        for (int i = 1; i < 130; ++i) addEdge(g, i, i + 1);
      },
      [&] {
        I4 size = 0, counter = 0, ier = 0;
        cpcnx1(g, 65, 0, ygrsvs, size, counter, marks.data(), ier);
        // A failed walk must leave the counter at 0, so that the next attempt clears the marks
        // again. The marks vector is shared by the attempts and relies on this.
        EXPECT_EQ(counter, ier == 0 ? 1 : 0);
        if (ier == 0) {
          EXPECT_EQ(size, 130);
        }
        return ier;
      },
      36);
}

TEST_F(GraphComponents, RefusedWorkTablesOnLargeGraphs) {
  I4 g = 0;
  auto setup = [&] {
    host::reset();
    g = newGraph();
    for (int i = 0; i < 130; ++i) addVertex(g);
    // Joins the vertices in pairs 1-2, 3-4 up to 129-130, which gives 65 components and puts
    // vertex 7 with 8.
    for (int i = 1; i < 130; i += 2) addEdge(g, i, i + 1);
  };
  testsupport::refuseEachAllocationInTurn(
      setup,
      [&] {
        I4 count = 0, stack = 0, ier = 0;
        ygicnb(g, count, stack, ier);
        if (ier == 0) {
    EXPECT_EQ(count, 65);
  }
        // A stack handed out must be ended here, or the count below would report it as left over.
        if (stack != 0) finpil(stack);
        EXPECT_EQ(hosttest::liveStackCount(), 0u);
        return ier;
      },
      36);
  testsupport::refuseEachAllocationInTurn(
      setup,
      [&] {
        I4 stack = 0, ier = 0;
        ygicsc(g, 7, stack, ier);
        if (ier == 0) {
    EXPECT_EQ(items(stack), (std::vector<std::int64_t>{7, 8}));
  }
        EXPECT_EQ(hosttest::liveStackCount(), 0u);
        return ier;
      },
      36);
}

// Link records of three words (type, node, node), stride 3.
struct Links {
  std::vector<I4> records;
  std::vector<I4> first, list;
  Links(I4 n, const std::vector<std::pair<I4, I4>>& links, bool bothEnds = true) : first(std::size_t(n)) {
    std::vector<std::vector<I4>> at(std::size_t(n) + 1);
    for (std::size_t r = 0; r < links.size(); ++r) {
      records.insert(records.end(), {2, links[r].first, links[r].second});
      // A node beyond n gets no list, but its number stays in the record, so flafc3 still meets it
      // when it follows the link.
      auto listAt = [&](I4 j) {
        if (j <= n) at[std::size_t(j)].push_back(I4(r + 1));
      };
      // A link from a node to itself is listed twice there when bothEnds is set, unlike a loop in
      // the graph's lists.
      listAt(links[r].first);
      if (bothEnds) listAt(links[r].second);
    }
    for (I4 j = 1; j <= n; ++j) {
      first[std::size_t(j - 1)] = I4(list.size() + 1);
      list.push_back(I4(at[std::size_t(j)].size()));
      list.insert(list.end(), at[std::size_t(j)].begin(), at[std::size_t(j)].end());
    }
  }
};

TEST(Flafc3, LabelsComponents) {
  host::reset();
  struct Case {
    const char* what;
    I4 n;
    std::vector<std::pair<I4, I4>> links;
    bool bothEnds;
    I4 result, ier, components;
    std::vector<I2> labels;
  };
  // A link listed at one end only is caught when the walk reaches a node of an earlier component:
  // 1 and 2 are already labelled by the time node 3 leads back to 1. With node 7 of 2 the walk
  // stops in the first component, with node 2 still at label 0.
  const std::vector<Case> cases = {
      {"two nodes, one link", 2, {{1, 2}}, true, 0, 0, 1, {1, 1}},
      {"two chains and a single node", 5, {{1, 3}, {2, 4}, {4, 5}}, true, 0, 0, 2, {1, 2, 1, 2, 2}},
      {"isolated nodes", 3, {}, true, 0, 0, 3, {1, 2, 3}},
      {"no node", 0, {}, true, 1, 3, 0, {}},
      {"link at both ends the same node", 2, {{2, 2}}, true, 1, 1, 2, {1, 2}},
      {"link listed at one end into an earlier component", 3, {{3, 1}}, false, 1, 4, 3, {1, 2, 3}},
      {"node beyond N", 2, {{1, 7}}, true, 1, 5, 1, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Links l(c.n, c.links, c.bothEnds);
    // Two words for each node, the label in the second. The filling of 77 shows whether words were
    // really written, and the two extra words keep the vector from being empty when n is 0.
    std::vector<I2> work(2 * std::size_t(c.n) + 2, I2(77));
    I4 components = -1, ier = -1;
    EXPECT_EQ(flafc3(c.n, work.data(), components, l.first.data(), l.list.data(), l.records.data(), 3, ier),
              c.result);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(components, c.components);
    for (std::size_t j = 0; j < c.labels.size(); ++j) EXPECT_EQ(work[2 * j + 1], c.labels[j]) << j + 1;
    if (c.result == 0) {
      for (std::size_t j = 0; j < std::size_t(c.n); ++j) EXPECT_EQ(work[2 * j], 0);
    }
  }
}

// flafc3 changes the link records it is given: a followed link has its type word negated. Records
// are therefore built afresh for each call. The link that labels the last node keeps its sign,
// because the walk ends there.
TEST(Flafc3, TheLastLabellingEndsTheWalkAndKeepsItsLink) {
  host::reset();
  Links l(2, {{1, 2}});
  I2 work[4];
  I4 components = 0, ier = 0;
  ASSERT_EQ(flafc3(2, work, components, l.first.data(), l.list.data(), l.records.data(), 3, ier), 0);
  EXPECT_EQ(l.records[0], 2);
  Links three(3, {{1, 2}, {2, 3}});
  I2 work3[6];
  ASSERT_EQ(flafc3(3, work3, components, three.first.data(), three.list.data(), three.records.data(), 3, ier), 0);
  EXPECT_EQ(three.records[0], -2);  // followed
  EXPECT_EQ(three.records[3], 2);   // labelled the last node
}

TEST(Flafc3, MoreNodesThan16BitLabelsHoldIsRefused) {
  host::reset();
  // One more than the largest 16-bit signed number, 32767.
  const I4 n = 32768;
  std::vector<I2> work(2 * std::size_t(n), I2(5));
  // All nodes share one empty list, a single count of 0, so list can also be passed as the
  // records: no link exists to be looked up.
  std::vector<I4> first(std::size_t(n), 1), list = {0};
  I4 components = -1, ier = 0;
  EXPECT_EQ(flafc3(n, work.data(), components, first.data(), list.data(), list.data(), 3, ier), 1);
  EXPECT_EQ(ier, 3);
  EXPECT_EQ(components, 0);
  EXPECT_EQ(work[1], 5);  // nothing written
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, " FLAFC3;");
}

}  // namespace
