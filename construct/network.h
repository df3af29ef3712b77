// Curve networks: the ends of a list of curves grouped into nodes, the nodes resolved where
// the tolerance alone leaves them ambiguous, the curves walked into chains (ordfr1), and the
// stored form of the result (NetworkRecord).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace net {

// Words 1-5 of a NetworkRecord (8-byte words); the curve entries follow from word 6, then
// the node table (one int16 per node: its first end), zero-filled to a multiple of four.
struct NetworkHeader {
  I4 length;  // L = N' + 5 + floor((K + 3) / 4), in 8-byte words
  I4 curves;  // N', the number of curve entries
  I4 zero;
  I4 nodes;   // K
  R4 box[6];  // xyzvol over the curves' end points
};
static_assert(sizeof(NetworkHeader) == 40 && offsetof(NetworkHeader, curves) == 4 &&
              offsetof(NetworkHeader, nodes) == 12 && offsetof(NetworkHeader, box) == 16);

// One curve of the ordered network, in chain order.
struct NetworkCurveEntry {
  I2 curve;  // position in the caller's list, from 1
  I2 sense;  // +1 the chain runs from the curve's start to its end, -1 reversed
  I2 entryNode;
  I2 exitNode;
};
static_assert(sizeof(NetworkCurveEntry) == 8 && offsetof(NetworkCurveEntry, sense) == 2 &&
              offsetof(NetworkCurveEntry, entryNode) == 4 && offsetof(NetworkCurveEntry, exitNode) == 6);

inline constexpr I4 kEntryWord = 6;  // the first curve entry

inline NetworkHeader* header(void* rec) { return static_cast<NetworkHeader*>(rec); }
inline NetworkCurveEntry* entries(void* rec) {
  return reinterpret_cast<NetworkCurveEntry*>(static_cast<std::byte*>(rec) + 8 * (kEntryWord - 1));
}
// The node table of a record holding `curves` entries.
inline I2* nodeTable(void* rec, I4 curves) {
  return reinterpret_cast<I2*>(static_cast<std::byte*>(rec) + 8 * (kEntryWord - 1 + curves));
}
// Words a caller reserves for a record of n curves.
inline constexpr I4 recordWords(I4 n) { return 5 + n + (n + 1) / 2; }

// One chain of the ordered network seen as an arc between two nodes.
struct NetworkArc {
  I4 nodeA;  // entry node of the chain's first curve
  I4 nodeB;  // exit node of its last
  I4 state;  // 1 ordinary, 2 negligible, 3 dead end, 4 on a negligible cycle, -3 / -4
             // candidates, 50 no cycle found (transient), 99 to remove
};
static_assert(sizeof(NetworkArc) == 12);

// The criteria block of the arc elimination.
struct EliminationCriteria {
  I4 rank[6];  // ranks of criteria 1 to 6; a value outside 1..6 leaves a criterion out
  R8 distanceWeight;
  R8 angleWeight;
};
static_assert(sizeof(EliminationCriteria) == 40 && offsetof(EliminationCriteria, distanceWeight) == 24 &&
              offsetof(EliminationCriteria, angleWeight) == 32);

}  // namespace net

extern "C" {

// Orders the network of the n curves (element numbers): their ends grouped into nodes
// within tol, ambiguous nodes resolved by dropping their longest links, the curves walked
// into chains, written into rec (a NetworkRecord of at least net::recordWords(n) words).
// mode 1 removes dead ends and negligible loops when some node joins three or more ends;
// 0 removes nothing; any other mode fails there (161).  chainsPerComponent and chainLength
// hold n entries each.  IER 36 a work table refused (stages 1, 2); the node finder's (3)
// or the elimination's (4).  Trace "ORDFR1;", the stage.
I4 ordfr1(cI n, const I4* curves, cR tol, cI mode, V rec, I components, I4* chainsPerComponent, I chains,
          I4* chainLength, I curvesOut, I maxNode, I ambiguous, I ier);

// The node finder over ordfr1's tables (m = 2n ends; matrices by columns).  Trace
// "ORDMN2;", the stage.
I4 ordmn2(cI n, cI m, const I4* curves, cR tol, R8* ends, R8* distances, I4* adjacency, I4* resolution,
          I4* degenerate, I4* labels, I components, I4* chainsPerComponent, I chains, I4* chainLength, V rec,
          V recWords, V recValues, I maxNode, I ambiguous, I ier);

// The two usable ends of an unbounded line element (type 2, subtype 0, whose limits lie at
// the model's bound): where it leaves the box of half size TOL(3) - TOL(1).  Any other
// element answers unbounded false.  IER 1997; trace "EXTDINF ", stage x 10000 + IER.
I4 extdinf(cI curve, I unbounded, R8* ends, I ier);

// Groups the ends labelled `old` into connected groups of matrix values in 1..maxValue;
// new labels above base (from base + 3, not contiguous); base out the highest label used,
// count the number of groups.
void ordccx(cI m, const I4* matrix, cI maxValue, cI old, I base, I4* labels, I count);
// The ends labelled `label`, and the pairs among them whose matrix value lies outside
// 1..maxValue.
void orexam(const I4* labels, const I4* matrix, cI m, cI label, cI maxValue, I ends, I missing);
// The first such pair (0, 0 when none).
void orcpnj(const I4* labels, const I4* matrix, cI m, cI label, cI maxValue, I j, I k);

// Resolution of the node labelled `label`: its longest links dropped until every group of
// its ends is complete; the ends of degenerate curves never linked.  last in/out the highest
// label in use.  IER 161, 36; trace "ORAMBI;", the stage.
I4 orambi(const I4* degenerate, const R8* distances, cI m, cI label, I4* adjacency, I4* labels, I last,
          I4* resolution, I splits, I maxNode, R spread, I ier);

// The chain walk: nodes numbered per component, chains of curves through nodes of two
// ends, each curve written once (net::NetworkCurveEntry) with its sense and nodes.  The
// adjacency is restored.  IER 161, 36; trace "ORDFIB;", the stage.
I4 ordfib(cI m, cL nodeTableOn, I4* adjacency, I4* labels, I components, I4* chainsPerComponent,
          I4* chainLength, I chains, V entries, I entryCount, I2* nodeTable, I nodes, I minNode, I maxNode,
          I ier);

}  // extern "C"
