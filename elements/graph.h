// The graph package: small undirected graphs of numbered vertices and edges carrying a
// 32-bit attribute word each, kept in four utility tables of the host; their creation,
// growth, attribute writes, deletion and verification, the queries, and the connected
// components (also of node lists given as link records, flafc3).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure.
// Vertices are numbered 1..n and edges 1..m in the order they were added.  Error codes:
// 4751 not a valid graph, 4752 table missing / no vertex / row not read or written,
// 4753 edge out of range, 4754 no k-th edge (end of an enumeration), 4757 vertex out of
// range, 4758 vertex row unreadable, 4759 no k-th neighbour (end of an enumeration),
// 4760 vertex not an end of the edge, 4763 kind flag, 4764 sense flag, 4767 host table or
// stack refused.
#pragma once

#include "platform/types.h"

extern "C" {

// ---- storage ----
// An empty graph; `ownerTag` is four bytes (a name text or an integer), handed back by ygdgra.
I4 ygwgra(cI kindFlag, cI senseFlag, cV ownerTag, I graph, I ier);
I4 ygwsom(cI graph, cI attribute, I vertex, I ier);
// `sense` is read only when the graph stores senses.
I4 ygware(cI graph, cI end1, cI end2, cI sense, cI attribute, cR value, I edge, I ier);
I4 ygwata(cI graph, cI edge, cI attribute, I ier);
I4 ygwats(cI graph, cI vertex, cI attribute, I ier);
// Writes the four bytes of the owner tag to `ownerTag` and deletes the graph's tables.
I4 ygdgra(cI graph, V ownerTag, I ier);
I4 ygveri(cI graph, I ier);  // verifies and caches the graph's table positions
I4 vfygra(cI graph, I ier);  // verifies without touching the cache

// ---- queries ----
I4 ygrsom(cI graph, I n, I ier);
I4 ygrare(cI graph, I m, I ier);
I4 ygrcis(cI graph, cI vertex, I count, I ier);
I4 ygrais(cI graph, cI vertex, cI k, I edge, I attribute, I ier);            // end: 4754
I4 ygrsar(cI graph, cI edge, cI endIndex, I vertex, I attribute, I ier);
I4 ygrsas(cI graph, cI edge, cI vertex, I other, I attribute, I ier);
I4 ygrsvs(cI graph, cI vertex, cI k, I neighbour, I attribute, I ier);       // end: 4759
I4 ygrata(cI graph, cI edge, I attribute, I ier);
I4 ygrats(cI graph, cI vertex, I attribute, I ier);

// ---- connected components ----
// The k-th neighbour of a vertex: IER 0 gives one; 4759, 4761 or 4762 ends the enumeration.
using GraphNeighbourFn = I4 (*)(cI graph, cI vertex, cI k, I neighbour, I attribute, I ier);
// Marks every vertex reachable from `start` with the next component number (counter + 1);
// a counter of 0 clears the n words of `marks` first.
I4 cpcnx1(cI graph, cI start, cI stop, GraphNeighbourFn neighbour, I size, I counter, I4* marks, I ier);
// Counts the components; unless -1 is passed in `stack`, a new host stack of 4-byte items
// holds the smallest vertex of each component in increasing order.
I4 ygicnb(cI graph, I components, I stack, I ier);
// A new host stack holding the vertices of the vertex's component in increasing order.
I4 ygicsc(cI graph, cI vertex, I stack, I ier);
// Labels the N nodes by component: `work` holds N pairs of 16-bit values (stack slot,
// label); node j's links are the record numbers list(first(j) + 1 .. first(j) + list(first(j))),
// record r at records + (r - 1) * stride words: type (2 a link, -2 followed), node, node.
I4 flafc3(cI n, I2* work, I components, const I4* first, const I4* list, I4* records, cI stride, I ier);

}  // extern "C"
