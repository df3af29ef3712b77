// Solid checking and analysis: the services the model element services call so far.
// The loop-closure check of a face (clncoc1) and the diagnostic hook torgra.
// Face linking through shared edges (ytlkf2b, ytlkf2), sharp-edge classification in a
// least form (tpcrvi, ytviac, tpviar), iso-line regeneration in a least form (ytvito), the
// sort of integer tables on key columns (tousor) and the search of a key in them (toupos).
//
// C linkage, every argument by reference, IER last.
#pragma once

#include "platform/types.h"
#include "shared/growlist.h"

extern "C" {

// Links the faces (element numbers) through their shared edges.  Link rows of five 32-bit
// words (face positions, the smaller first; the two edge element numbers; the element
// number of the synonym of the second row's edge, 0 when none) are appended to `links`
// (kind 2, entry k at item start + k - 1 of linkArea); ytlkf2b also appends free-edge rows
// (face position, edge element number).  An IER of 666 on entry asks for the recovery of
// an edge met twice by one face and once or more by others.  Result 0 / 1; trace "YTLKF2;".
I4 ytlkf2b(cI n, const I4* faces, I nLinks, I nFree, GrowList& freeEdges, V freeArea, GrowList& links,
           V linkArea, I ier);
I4 ytlkf2(cI n, const I4* faces, I nLinks, GrowList& links, V linkArea, I ier);

// EdgeSharpCode of one edge pair (element numbers, face senses +1 / -1 or 0): 127 smooth,
// 126 sharp.  Least form: same-support shortcut, and the angle between the two supports'
// normals when both are planes; a pair on any other supports is answered 126.
void tpcrvi(cI edge1, cI sense1, cI edge2, cI sense2, cR threshold, I code, I ier);
// Same-support shortcut over a list of pairs (codes in and out).
void ytviac(const I4* shared, const I4* edges1, const I4* edges2, cI n, I4* codes, I ier);
// Classifies n pairs, honouring the codes stored on the shared edges (mode 0 or 1).
I4 tpviar(const I4* shared, const I4* edges1, const I4* senses1, const I4* edges2, const I4* senses2, cI n,
          cR threshold, cI mode, I4* codes, I ier);
// Least form: checks the steps and the listed elements (faces, volumes, skins, VELs) and
// their faces; the iso lines themselves are not drawn yet.  Trace "YTVITO;".
I4 ytvito(cI n, const I4* elements, cI isoMode, cR step1, cR step2, cI further, const I4* standards,
          cL allFaces, I ier);

// Sorts n rows of ld 32-bit words of `table` into ascending order of the key columns
// cols[0 .. nk - 1] (from 1; the first the most significant).  Rows wider than 314 words
// take a scratch row from the work memory (IER 36, trace 1036 "TOUSOR; "); a key column
// outside the row: IER 161 (2161).  The table is unchanged on failure.
I4 tousor(cI nk, const I4* cols, cI ld, cI n, I4* table, I ier);

// The run of rows first .. last of a table of n rows of ld words, sorted ascending on
// column keycol, whose key column holds key (last - first + 1 rows).  A key absent between
// the first and last keys: first the next larger row, last = first - 1; a key outside them
// or no rows: 0, -1.
void toupos(cI ld, cI n, cI keycol, const I4* table, cI key, I first, I last);

// The loop closure of a face (pointer): every loop a closed chain of its edges, each edge
// meeting the next end to end within tolerance + 0.0001, the ends found by distance (the
// first two edges read again reversed once when the third meets neither end; a failing
// edge forgiven after a short edge).  IER 0 closed or fewer edges than the loop table
// announces, 15 a loop not closed (stages 2, 3, 4, 5, 12, 16), 202 face or edge zones
// missing, 27 end points not computed, 37 the same edge twice in a row.  Trace
// "CLNCOC; ", stage x 1000 + IER.
void clncoc1(cI face, cR tolerance, I ier);
// The same with TOL(1), then, unless the face was made in ghost mode (lelfan) or has fewer
// edges than announced, its edge senses (a table of lecnpa words: IER 36, stage 20; sensfa
// failing: stage 21) and an interior point (ppufac1 failing: stage 18) with their IER.
void clncoc(cI face, I ier);


// The relation graph of n faces (element numbers) and their shared edges: vertices 1 .. n
// the faces, then one vertex per representative of chain 124 of their boundary elements
// (ascending), with an arc to each face using it (kind 1, the boundary element's number as
// label, weight 1.0).  nb1 / nb2: edge vertices of one arc / of more; maxdeg the most arcs of
// one.  graph must be 0 on entry (IER 90, untouched); on any later failure the graph made is
// deleted and graph is 0 again.  Trace "YT2MKG;", stage x 1000 + IER.
I4 yt2mkg(cI n, const I4* list, I nb2, I nb1, I maxdeg, I graph, I ier);
// The boundary elements before and after `edge` (element numbers) in `face`, travelling in
// direction dir (+1 / -1) relative to the edge's sense in the face, taken within the edge's
// own loop; 0, 0 when edge does not bound face.  Trace "YTGNXT;", IER x 100 + stage.
I4 ytgnxt(cI face, cI dir, cI edge, I prev, I next, I ier);

// The sense of an edge along its face loop (face pointer; edge a pointer for mode < 2, its
// position among the face's counted components otherwise), from the end points of the edge
// and of its neighbours in the loop.  Even mode: +1 / -1 (0 when the edge is not found or its
// ends cannot be read); odd mode, the closed-edge question: 1 when the edge closes between
// its neighbours, 0 when it does not or is no closed edge.  A gap next to the edge traces
// "TROU    " (15) and still answers; a refused or failed sense table traces "SENSF1  ",
// stage + 100 x IER.  An end that no neighbour meets counts as the edge's start.
void sensf1(cI face, cI mode, cI edge, I sense);

// Faces meeting an element, through work-zone marks (element pointers).  The candidates
// are the dependents of cand[0] when n = 1, else cand[0 .. n - 1].  pair[0] is read (a
// face already known, skipped; 0 none) and pair[1] set to 0 on entry: the faces met by
// edge or an edge on its chain 124 fill them in candidate order (a face meeting it twice
// fills both).  tofafva also answers the marked boundary element of the second face.  IER
// 282 when no candidate meets it; 36 a dependent list refused.  The marked words read 0
// afterwards, on every path; a word that held the mark's value before is no mark.  Trace
// "TOFAFV  ", stage + 100 x IER.
I4 tofafv(cI n, const I4* cand, I4* pair, cI edge, I ier);
I4 tofafva(cI n, const I4* cand, I4* pair, cI edge, I edgeOut, I ier);
// The faces of solid (dependents) other than elem[0] that meet one of elem[0]'s boundary
// elements or an edge on their chains 124, as element numbers in candidate order, at most
// max of them (IER 23, out holding the first max); elem[1] is set to 0.
I4 tofafvb(cI solid, I4* elem, cI max, I4* out, I nout, I ier);

// Appends to `list` (kind 2 entries, item start + k of area, grown by sorall) the edges
// (type 249) of x's chain 124 in chain order, x's own first when it is one; a line or curve
// element (type 2, 3) stands for its geometric element on link 122 (not read: IER 14).  With
// a mode other than 1 nothing is appended.  Trace "TOC124  ", stage + 100 x IER.
I4 toc124(cI x, cI mode, V area, GrowList& list, I ier);

// Loads the solid (element number) into the open work data base and appends to outList
// (kind set to -16: 16-byte rows of synonym number, signed sense, the model face on the side
// of that sense, the model face on the other side; item start + k of outRef) the chain of
// edges from the first edge with an angle class on a face of faces1, the edge chains from
// the faces of faces2 marked as barriers (I2AROL 6, every other edge 0); mode goes to the
// chain listing.  The solid stays loaded.  IER 27 (stage 4) no such start edge, else the
// callee's; trace "YTPOED  ", IER x 100 + stage.
I4 ytpoed(cI solid, cI n1, const I4* faces1, cI mode, cI n2, const I4* faces2, V outRef, GrowList& outList, I ier);

// The connected components of n faces (mode 0: element pointers, 1: element numbers; other
// modes IER 86), two faces being connected when they share an edge.  The component list
// (kind 2, reset on entry, entry k at item start + k of area) reads K, then per component its
// size and its members as positions 1 .. n in the list: 1 + K + n entries.  In mode 1 the
// caller's IER reaches the linking (666: its recovery).  nstart must be 0 (otherwise
// "TOCXFA_AYAYAY;" with -nstart, IER 36, no list); a2, starts and startval are not read.
// Trace "TOCXFA", stage + 100 x IER.
I4 tocxfa(cI mode, cV a2, cI n, const I4* list, cI nstart, cV starts, cV startval, V area, GrowList& components,
          I ier);

// Diagnostic hook: keeps its fourth and ninth arguments; nothing reads them.
void torgra(cI a1, cI a2, cI a3, cI a4, cI a5, cI a6, cI a7, cI a8, cI a9, cI a10);

// ---- what the Boolean's result writing calls ----
// The position (index, among the support components as lecpsu lists them) of a face of a
// skin (element pointers) and its offset (0.0 when the skin record's head is 0 or the value
// is below TOL(2) in magnitude); offvos and offvor also answer sign, -1 for a negative
// stored value (offvos: times the head when it is not 0).  IER 27 the face is not a part of
// the skin, 202 zone 31 missing or without a value for it.
I4 offvol(cI skin, cI face, I index, R value, I ier);
I4 offvos(cI skin, cI face, I index, R value, I sign, I ier);
I4 offvor(cI skin, cI face, I index, R value, I sign, I ier);
// Least form.  The loop of n edges (element pointers, one logical per edge: true when it
// runs its own way) against the support's parameter domain: state 1, valid as it stands.
I4 tovdo2(cI n, I4* edges, const std::int8_t* senses, I support, I state, I ier);

}  // extern "C"
