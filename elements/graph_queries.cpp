// Graph queries: counts, attribute words, edge ends and the enumerations around a vertex.
// The direct readers address the rows in dynar through the position cache; ygrsom and
// ygrats copy rows with yutrea.

#include "elements/graph.h"
#include "elements/graph_internal.h"
#include "platform/sysserv.h"
#include "shared/trace.h"

namespace {

using namespace graph;

// Lets a caller set its error code, trace the stage and leave in one return statement. Stage
// numbers are local to each operation, so a trace is read by stage and name together.
I4 failed(I4 stage, I ier, I4 code, const char* name) {
  ier = code;
  trace::failure(stage, name);
  return 1;
}

}  // namespace

extern "C" {

// Checks and reads through vfygra and yutrea, so it neither uses nor changes the position cache. n
// is assigned only after both calls succeed.
I4 ygrsom(cI graph, I n, I ier) {
  I4 e = 0, count = 0;
  if (vfygra(graph, e) != 0) return failed(1, ier, e, "YGRSOM;");
  if (yutrea(graph, kRowN, 1, &count, e) != 0) return failed(2, ier, kNotAGraph, "YGRSOM;");
  n = count;
  ier = 0;
  return 0;
}

I4 ygrare(cI graph, I m, I ier) {
  I4 e = 0;
  if (ygveri(graph, e) != 0) return failed(1, ier, e, "YGRARE;");
  const I4 count = header().m;
  // No edge table is normal while the count is 0, since ygware makes that table at the first edge;
  // only a positive count without a table is an error.
  if (count >= 1 && positions().edgeTable == 0) return failed(4, ier, kMissingTable, "YGRARE;");
  m = count;
  ier = 0;
  return 0;
}

I4 ygrcis(cI graph, cI vertex, I count, I ier) {
  I4 e = 0;
  if (ygveri(graph, e) != 0) return failed(1, ier, e, "YGRCIS;");
  if (vertex < 1 || vertex > header().n) return failed(4, ier, kVertexOutOfRange, "YGRCIS;");
  if (positions().vertexTable == 0) return failed(5, ier, kMissingTable, "YGRCIS;");
  if (positions().incidenceTable == 0) return failed(7, ier, kMissingTable, "YGRCIS;");
  // The row at start holds the list's length and the edge numbers follow it: with start 5 and 2
  // edges, row 5 holds 2 and rows 6 and 7 name the edges. A loop counts once, because ygware
  // enters it once.
  count = incidence(vertexRow(vertex).start);
  ier = 0;
  return 0;
}

I4 ygrais(cI graph, cI vertex, cI k, I edge, I attribute, I ier) {
  I4 e = 0;
  if (ygveri(graph, e) != 0) return failed(1, ier, e, "YGRAIS;");
  if (vertex < 1 || vertex > header().n) return failed(2, ier, kVertexOutOfRange, "YGRAIS;");
  if (positions().vertexTable == 0) return failed(5, ier, kMissingTable, "YGRAIS;");
  if (positions().incidenceTable == 0) return failed(6, ier, kMissingTable, "YGRAIS;");
  const I4 start = vertexRow(vertex).start;
  // k runs from 1 to the length stored at start. With start 5 and length 2, k = 2 reads row 7,
  // while k = 3 ends the enumeration.
  if (k < 1 || k > incidence(start)) {
    ier = kNoKthEdge;  // the end of an enumeration: no trace
    return 1;
  }
  edge = incidence(I8(start) + k);
  if (positions().edgeTable == 0) return failed(4, ier, kMissingTable, "YGRAIS;");
  attribute = edgeRow(edge).attribute;
  ier = 0;
  return 0;
}

// endIndex 1 or 2 picks the end in the order given to ygware. The vertex table needs no test of
// its own here, because verification refuses a graph that has edges but no vertex table.
I4 ygrsar(cI graph, cI edge, cI endIndex, I vertex, I attribute, I ier) {
  I4 e = 0;
  if (ygveri(graph, e) != 0) return failed(1, ier, e, "YGRSAR;");
  if (edge < 1 || edge > header().m) return failed(3, ier, kEdgeOutOfRange, "YGRSAR;");
  if (endIndex < 1) return failed(6, ier, kVertexOutOfRange, "YGRSAR;");
  if (endIndex > 2) return failed(7, ier, kVertexOutOfRange, "YGRSAR;");
  if (positions().edgeTable == 0) return failed(4, ier, kMissingTable, "YGRSAR;");
  const EdgeRow& row = edgeRow(edge);
  const I4 v = endIndex == 1 ? row.end1 : row.end2;
  vertex = v;
  attribute = vertexRow(v).attribute;
  ier = 0;
  return 0;
}

I4 ygrsas(cI graph, cI edge, cI vertex, I other, I attribute, I ier) {
  I4 e = 0;
  if (ygveri(graph, e) != 0) return failed(1, ier, e, "YGRSAS;");
  if (header().kind != 0) return failed(4, ier, kKindFlag, "YGRSAS;");
  if (edge < 1 || edge > header().m) return failed(5, ier, kEdgeOutOfRange, "YGRSAS;");
  if (positions().edgeTable == 0) return failed(6, ier, kMissingTable, "YGRSAS;");
  if (positions().vertexTable == 0) return failed(7, ier, kMissingTable, "YGRSAS;");
  const EdgeRow& row = edgeRow(edge);
  I4 o = 0;
  // For a loop both ends are equal, so the first test matches and the answer is the vertex itself.
  if (vertex == row.end1)
    o = row.end2;
  else if (vertex == row.end2)
    o = row.end1;
  else
    return failed(9, ier, kNotAnEnd, "YGRSAS;");
  other = o;
  attribute = vertexRow(o).attribute;
  ier = 0;
  return 0;
}

// Chains ygrais, which finds the k-th edge at the vertex, with ygrsas, which finds that edge's
// other end. Neighbours are counted per edge, so parallel edges give the same vertex more than
// once.
I4 ygrsvs(cI graph, cI vertex, cI k, I neighbour, I attribute, I ier) {
  I4 e = 0, edge = 0, edgeAttribute = 0;
  if (ygrais(graph, vertex, k, edge, edgeAttribute, e) != 0) {
    // The end of the list gets its own code, which cpcnx1 takes as the normal way out of its loop.
    // Nothing is traced here, as ygrais has already traced the real failures.
    ier = e == kNoKthEdge ? kNoKthNeighbour : e;
    return 1;
  }
  if (ygrsas(graph, edge, vertex, neighbour, attribute, e) != 0) return failed(2, ier, e, "YGRSVS;");
  ier = 0;
  return 0;
}

I4 ygrata(cI graph, cI edge, I attribute, I ier) {
  I4 e = 0;
  if (ygveri(graph, e) != 0) return failed(1, ier, e, "YGRATA;");
  if (edge < 1 || edge > header().m) return failed(3, ier, kEdgeOutOfRange, "YGRATA;");
  if (positions().edgeTable == 0) return failed(4, ier, kMissingTable, "YGRATA;");
  attribute = edgeRow(edge).attribute;
  ier = 0;
  return 0;
}

I4 ygrats(cI graph, cI vertex, I attribute, I ier) {
  I4 e = 0;
  I4 rows56[2] = {0, 0};  // n, vertex table
  VertexRow row{};
  if (vfygra(graph, e) != 0) return failed(1, ier, e, "YGRATS;");
  // One read of two rows fetches header rows 5 and 6, which lie next to each other in Header.
  if (yutrea(graph, kRowN, 2, rows56, e) != 0) return failed(2, ier, kNotAGraph, "YGRATS;");
  if (vertex < 1 || vertex > rows56[0]) return failed(3, ier, kVertexOutOfRange, "YGRATS;");
  if (rows56[1] == 0) return failed(7, ier, kMissingTable, "YGRATS;");
  if (yutrea(rows56[1], vertex, 1, &row, e) != 0) return failed(4, ier, kVertexRowUnreadable, "YGRATS;");
  attribute = row.attribute;
  ier = 0;
  return 0;
}

}  // extern "C"
