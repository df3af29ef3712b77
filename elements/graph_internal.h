// Storage of the graph package: the four utility tables of a graph, their row layouts,
// the one-entry position cache and the package's error codes.  Internal to elements/.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "shared/blocks.h"

namespace graph {

// Error codes of the package.
inline constexpr I4 kNotAGraph = 4751;
inline constexpr I4 kMissingTable = 4752;  // table missing, no vertex yet, row not read/written
inline constexpr I4 kEdgeOutOfRange = 4753;
inline constexpr I4 kNoKthEdge = 4754;
inline constexpr I4 kVertexOutOfRange = 4757;
inline constexpr I4 kVertexRowUnreadable = 4758;
inline constexpr I4 kNoKthNeighbour = 4759;
inline constexpr I4 kEndOfNeighbours1 = 4761;
inline constexpr I4 kEndOfNeighbours2 = 4762;
inline constexpr I4 kNotAnEnd = 4760;
inline constexpr I4 kKindFlag = 4763;
inline constexpr I4 kSenseFlag = 4764;
inline constexpr I4 kHostTable = 4767;

// GraphHeader: 8 rows of 4 bytes.
struct Header {
  I4 kind;            // 0, or 1 (refused by every operation but creation and deletion)
  I4 senseFlag;       // 1: each edge stores its sense
  I4 m;               // edges
  I4 edgeTable;       // handle, 0 until the first edge
  I4 n;               // vertices
  I4 vertexTable;     // handle, 0 until the first vertex
  I4 incidenceTable;  // handle, 0 until the first vertex
  I4 ownerTag;        // four bytes of the creator's tag
};
static_assert(sizeof(Header) == 32 && offsetof(Header, m) == 8 && offsetof(Header, edgeTable) == 12 &&
              offsetof(Header, n) == 16 && offsetof(Header, vertexTable) == 20 &&
              offsetof(Header, incidenceTable) == 24 && offsetof(Header, ownerTag) == 28);
inline constexpr I4 kHeaderRows = 8;
inline constexpr I4 kHeaderWidth = 4;
// Header rows, from 1.
inline constexpr I4 kRowM = 3;
inline constexpr I4 kRowN = 5;

// GraphEdgeRow: row e of the edge table is edge e.
struct EdgeRow {
  I4 end1, end2;  // in the order passed
  I4 sense;       // 0 or 1; 0 when the graph stores no senses
  I4 attribute;
  R8 value;       // stored, never read
};
static_assert(sizeof(EdgeRow) == 24 && offsetof(EdgeRow, sense) == 8 && offsetof(EdgeRow, attribute) == 12 &&
              offsetof(EdgeRow, value) == 16);

// GraphVertexRow: row v of the vertex table is vertex v.
struct VertexRow {
  I4 start;      // row of the incidence table holding v's edge count
  I4 attribute;
};
static_assert(sizeof(VertexRow) == 8 && offsetof(VertexRow, attribute) == 4);

inline constexpr I4 kIncidenceWidth = 4;
inline constexpr I4 kMinRows = 100;

// GraphPositions: the graph last verified by ygveri, its table handles and the positions
// (from yuttab) of its header, edge, vertex and incidence tables; 0 for a table that does
// not exist.
struct Positions {
  I4 graph;
  I4 edgeTable, vertexTable, incidenceTable;
  I4 headerPos, edgePos, vertexPos, incidencePos;
};
static_assert(sizeof(Positions) == 32);
Positions& positions();

// First byte of row r of a utility table of rows of `width` bytes at position p:
// byte (p + r - 1) * width of dynar.
inline std::byte* rowAt(I4 position, I4 width, I8 r) {
  return blk::dynar() + (I8(position) + r - 1) * I8(width);
}
// Row r of a table whose rows are one T each.
template <class T>
T& row(I4 position, I8 r) {
  return *reinterpret_cast<T*>(rowAt(position, I4(sizeof(T)), r));
}

// Rows of the cached graph, reached through Positions (valid after a successful ygveri).
// The header's 8 rows of 4 bytes are read as one Header from its row 1.
inline Header& header() { return *reinterpret_cast<Header*>(rowAt(positions().headerPos, kHeaderWidth, 1)); }
inline EdgeRow& edgeRow(I8 e) { return row<EdgeRow>(positions().edgePos, e); }
inline VertexRow& vertexRow(I8 v) { return row<VertexRow>(positions().vertexPos, v); }
inline I4& incidence(I8 r) { return row<I4>(positions().incidencePos, r); }

}  // namespace graph
