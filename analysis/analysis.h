// Solid checking and analysis: the services the model element services call so far.
// Mass properties of a face and the inertia-tensor services (ansfak, ansfac, modixs, modies,
// momies, axipas); of volumes and skins (ansvo, ansvo1, ansvol, ansvo2, fifase).
// The loop-closure check of a face (clncoc1) and the diagnostic hook torgra.
// Face linking through shared edges (ytlkf2b, ytlkf2), tangency and sharp-edge
// classification (tpcrvi, tptavi, ytviac, tpviar, ytfrvi), iso-line regeneration (ytvito), the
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
// Links faces (element numbers) through their components' representatives on chain 124:
// the face rows sorted on the representative then the face, one row kept per face and
// representative.  Mode 0 only checks; any other mode appends link rows of five words
// (face numbers, the smaller first; the two components' numbers; the number of the word-3
// component's synonym, 0 when none), sorted on words 1 and 2, and counts the free
// components.  Three faces or more on one edge: IER 161 (4161) with their number in
// nCommon and the representative in repKey.  Trace "YTLKF1  ", stage x 1000 + IER.
I4 ytlkf1(cI mode, cI n, const I4* faces, I nFree, I nLinks, GrowList& links, V linkArea, I nCommon,
          I repKey, I ier);
// The links of the faces of a volume or VEL, skin by skin (the groups of its boundary or
// skin-sense record), or of a skin or explicit boundary as one group; never between two
// skins.  The link list is emptied on entry (it must hold no table).  IER 90 another type
// or the record missing, 161 more or fewer components than the groups hold, 36, or
// ytlkf1's.  Trace "YTLKFA  ", stage x 1000 + IER.
I4 ytlkfa(cI element, I nLinks, GrowList& links, V linkArea, I ier);

// EdgeSharpCode of one edge pair (element numbers, face senses +1 / -1, or 0 for a
// comparison blind to orientation): 127 smooth, 126 sharp.  Both faces on one plane, or on
// one support of zone-51 kind 5, 7, 9 or 11: 127 unsampled; otherwise tptavi.  IER 27 an
// edge number, 2 an edge's records, or tptavi's.  Trace "TPCRVI  ", stage x 1000 + IER.
void tpcrvi(cI edge1, cI sense1, cI edge2, cI sense2, cR threshold, I code, I ier);
// The sampling test of one edge seen from its two faces (records as adrare gives them,
// support types 4 or 5, face senses): the support normals compared at the fractions 0, 1,
// 1/2, 1/4, 3/4 of the first edge (the first only when both faces are flat), the second
// edge's point matched on it; 126 at the first sample beyond the threshold that a second
// look (the point re-located on the whole second edge) does not take back, 126 when no
// sample gives normals.  IER 27 a support type, 23 no point on the second edge, 89 the
// angle.  Trace "TPTAVI  ", stage x 1000 + IER.
void tptavi(cI curve1, cI limits1, cI type1, cI support1, cI sense1, cI curve2, cI limits2, cI type2, cI support2,
            cI sense2, cI supportPointer1, cI supportPointer2, cI edge1, cI edge2, cR threshold, I code, I ier);
// Same-support shortcut over a list of pairs (codes in and out; 124-127 left).  IER 14.
void ytviac(const I4* shared, const I4* edges1, const I4* edges2, cI n, I4* codes, I ier);
// Classifies n pairs, honouring the codes stored on the shared edges (0 for a pair without
// one): mode 0 keeps a stored 124-127, mode 1 a stored 124 or 125, the rest are computed
// (equal edges 127, else tpcrvi).  Another mode: IER 14.  Trace "TPVIAR  ".
I4 tpviar(const I4* shared, const I4* edges1, const I4* senses1, const I4* edges2, const I4* senses2, cI n,
          cR threshold, cI mode, I4* codes, I ier);
// The faces of a solid (volume, skin, VEL ...) reached from the start faces (element
// numbers) through smooth edges (threshold 0.04), other than the start faces, appended in
// face order as element numbers to `result` (kind 2, entry k at item start + k of area).
// Edges pair on their synonym (on a skin: the largest pointer on their chain 124); codes
// computed off a skin are stored on the synonym.  IER 36, 21 an edge without a synonym, 4,
// or a callee's.  Trace "YTFRVI  ", IER x 100 + stage.
I4 ytfrvi(cI solid, cI nStart, const I4* starts, V area, GrowList& result, I ier);
// Rebuilds the iso lines (zone 32, toisog) of the listed faces and of the faces of the
// listed volumes, skins and VELs: all of them, or (allFaces false) those without a zone 32.
// A step not above 1e-15: IER 256; another type: 27.  Trace "YTVITO;", IER x 100 + stage.
I4 ytvito(cI n, const I4* elements, cI isoMode, cR step1, cR step2, cI further, const I4* standards,
          cL allFaces, I ier);

// Whether two edges (element numbers) run together within TOL(1) (useTol1 true) or TOL(2)
// (ytiied), or the caller's tolerance (ytiied1): code 0 none, 1 edge 1 within edge 2, 2 edge
// 2 within edge 1, 3 equal, 4 a shared zone; arcs and params the common stretch's ends, 1
// and 2 on edge 1 and 3 and 4 on edge 2, ascending (all 0 without a finding).  A code of -1
// on entry snaps stretch ends closer than the tolerance to an edge's own end before the
// stretches are compared.  answer: the stretch comparison's value.  A stretch whose measure
// is below the squared tolerance on either edge gives no finding.  ytiiet: the same without
// that last check.  Trace "YTIIED;", stage + 100 x IER.
I4 ytiied(cI edge1, cI edge2, cL useTol1, I code, I4* arcs, R8* params, I answer, I ier);
I4 ytiied1(cI edge1, cI edge2, cR tol, I code, I4* arcs, R8* params, I answer, I ier);
I4 ytiiet(cI edge1, cI edge2, cR tol, I code, I4* arcs, R8* params, I answer, I ier);

// Sorts n rows of ld 32-bit words of `table` into ascending order of the key columns
// cols[0 .. nk - 1] (from 1; the first the most significant).  Rows wider than 314 words
// take a scratch row from the work memory (IER 36, trace 1036 "TOUSOR; "); a key column
// outside the row: IER 161 (2161).  The table is unchanged on failure.
I4 tousor(cI nk, const I4* cols, cI ld, cI n, I4* table, I ier);

// In a table sorted on those key columns, drops every row equal on all nk key columns to
// the last row kept (the later of two such rows goes whatever its other columns hold);
// n becomes the rows kept.  A row the copy service fails to move (trace 1089 "TOUSUP; ")
// is moved word by word.
void tousup(cI nk, const I4* cols, cI ld, I n, I4* table);
// Sets its argument to 0.
void torsup(I value);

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

// The faces of a solid (element number of a volume, VEL, skin or explicit boundary) next to
// the n given faces (element numbers), appended to out (kind set to 2, entry k at item
// start + k - 1 of area, grown with altes) in ascending order, each once, none of the given
// ones; nout their number.  One face: through work-zone marks (tofafvb; none found for a
// volume or a VEL of subtype 0: IER 186); several: through the solid's face links (ytlkfa),
// each given face taken once.  n <= 0: IER 23.  Trace "YTFAFS  ", IER x 100 + stage.
I4 ytfafs(cI solid, cI n, const I4* list, V area, GrowList& out, I nout, I ier);

// The faces of a volume (element number) around the start and the end vertex of a chain of
// k edges (element numbers, in chain order; flags 1 for an edge run forwards), appended to
// the face list as element numbers (kind 2, item start + k of faceArea, grown by sorall) with
// their tags (tagList alike): 2 for the faces at the end vertex and for those listed
// beforehand (found already), then 1 for the faces at the start vertex.  Trace "YTFECV  ".
I4 ytfecv(cI volume, cI k, const I4* elems, const I4* flags, V faceArea, GrowList& faces, V tagArea, GrowList& tags,
          I ier);
// Appends to the face list (element pointers) the faces of volume v around the vertex on side
// mode (1 start, 2 end) of edge, walking from face to face across the edges at the vertex
// until it comes back or meets an edge of one face (no error), or has made as many steps as
// v has faces.  Trace "TOFAPV  ", stage + 100 x IER.
I4 tofapv(cI volume, cI edge, cI mode, V faceArea, GrowList& faces, I ier);
// The boundary element of face next to edge (or to an edge on its chain 124) at the vertex on
// side mode, and the side of that vertex on it.  IER 202 no loop record, 88 not on the face,
// 90 beyond the loops; trace "TOAAPF  ", stage + 100 x IER.
I4 toaapf(cI edge, cI mode, cI face, I next, I newMode, I ier);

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
// ---- the validity check and the face checker ----
// The validity check of a volume (7), VEL (254), skin (13) or solid (17, through its exact
// resolved form), by element number: every face (a degenerate support plane: severity 4;
// a face-check code other than 0, 3, 4, 5, an edge fault, a non-manifold edge or shared
// edges that disagree: rule A, 0 -> 1, 2 -> 3), the orientation of each skin or volume
// (rule B, 0 -> 2, 1 -> 3), and, unless option is 11, the loop-gap histogram in counts
// (squared gap against TOL(2)^2, 9 TOL(2)^2, 100 TOL(2)^2, TOL(1)^2).  second: five words
// set to 0.  IER 14 not converted, 27 another type (stage 37), 36, or a helper's.  Trace
// "VALVOM  ", stage x 1000 + IER.
I4 valvom(cI element, cI option, I4* counts, I4* second, I severity, I ier);
// Orientation of a skin (13) or FR2 (mode 2: element number, else pointer): finding 0
// sound, 1 not orientable, 2 a face whose stored sense breaks the rule of the first, -1
// the skin holds offsets, not senses.  Trace "VORSKI  ".
I4 vorski(cI mode, cI element, I finding, I ier);
// The loop-gap histogram of a face (element number).  Trace "YTTROUF  ".
I4 yttrouf(cI face, I4* histogram, I ier);
// Edge faults of a face (number): rows (edge number, fault kind) of the limits check in
// `first`, rows (curve number, code) of the synonyms' curve check in `second`, tables of 2m
// words of `area` the caller frees.  Trace "YTVARE  ".
I4 ytvare(cI face, V area, GrowList& first, GrowList& second, I firstCount, I secondCount, I ier);
// same non-zero when the two elements' (edges, curves or their geometry; numbers) model
// edges coincide.  Trace "KLUMER  ".
void klumer(cI first, cI second, I same, I ier);
// A plane record (nine doubles) whose values are not finite, whose origin lies outside
// +-TOL(3) or whose normal or direction is not of unit length: degenerate true.
void plndeg(const R8* plane, std::int8_t& degenerate);

// The face checker (face pointer): code -3 .. 7 (see below), listing on the standard
// output when print is 1.  -2 an edge on another support, -1 a loop not closed or its
// orientation within tolerance impossible, -3 the orientation failed otherwise, 1 an edge
// that does not join across a closed support's closing line (verfac), 2 an edge's limits,
// 5 two edges cross, 6 the loops nest incoherently, 7 two edges chained; warnings 3 two
// edges together within TOL(2) (verfac), 4 within TOL(1) (verfac; verfa1: tol).  verfa1
// takes the caller's tolerance (tol2 the limits check's second) and runs no nesting;
// verfa2 runs neither the chain nor the overlap passes.  Trace " VERFAC ", IER x 100 +
// stage.
I4 verfac(cI print, cI face, I code, I ier);
I4 verfa1(cI print, cI face, cR tol, cR tol2, I code, I ier);
I4 verfa2(cI print, cI face, I code, I ier);
// Nesting type of the face's loops: 0 coherent, 1 two edges cross, 2 the first loop inside
// another, 3 a loop outside the first, 4 a loop inside another loop than the first.
// Trace " TOVFA2 ", stage + 100 x IER.
I4 tovfa2(cI face, cI mode, I type, I ier);

// ---- the face domain on a closed support ----
// The loop of n edges (element pointers; senses one logical per edge, true when the edge
// runs its own way) against the closing line of its support: bad := the position of the
// first edge that does not join up across it in the parameter domain (or whose arcs jump
// it with a gap), 0 when none; planes and open supports are sound.  An end arc that is a
// sliver across the line (shorter than TOL(1)) is cut from the edge ("ARC ELI;").  Trace
// "TOVDOM;", IER x 100 + stage.
I4 tovdom(cI n, const I4* edges, const std::int8_t* senses, cI support, I bad, I ier);
// The arc junctions of one edge: badArc the arc at whose start the edge jumps the closing
// line with a gap, 0 none; an end sliver is removed (curve and limits rewritten).  closure
// 0: asked of the support.  Trace "TOEDSU;", stage + 100 x IER.
I4 toedsu(cI edge, cI support, cI closure, I badArc, I ier);
// Bad edges replaced by equivalents (their 124 ring, type 249, on the face's support):
// state 1 none needed, 2 replaced and sound, 0 a bad edge remains.  Trace "TOVDO1;".
I4 tovdo1(cI n, I4* edges, const std::int8_t* senses, I support, I state, I ier);
// The repair driver: equivalents, then counterparts across the closing line (toarfe) and
// sliver ends cut (toarff): state 1 nothing needed, 2 repaired and sound, 0 a bad edge
// remains (also when the passes run out with one left).  Trace "TOVDO2;", IER x 100 +
// stage.
I4 tovdo2(cI n, I4* edges, const std::int8_t* senses, I support, I state, I ier);
// The counterpart of an edge lying along the closing line: an equivalent on its 124 ring
// starting in the patch across the line, else one built (toarcr); newEdge -1 none needed,
// its pointer (mode 1), 0 built without mode 1; created 1 when built.  Trace "TOARFE;".
I4 toarfe(cI edge, cI support, cI closure, cI mode, I newEdge, I created, I ier);
// Builds that counterpart (records: element number, three zeros): the support's iso curves
// on both sides, the edge's stretch carried across, cleaned and defined on the support
// (joining the old edge's 124 ring); flag 0 built, 1 open, 2 no iso line, 3 not on the
// closing line, 4 on the line of a direction not closed.  Trace "TOARCR;", the stage.
I4 toarcr(const I4* supportRecord, cI closure, cI status, const I4* edgeRecord, cI mode, I newNumber, I flag,
          I ier);
// Cuts an end arc that lies beyond the closing line and is not longer than TOL(2) x factor
// from the edge's limits (both ends: IER 142); changed 1 when rewritten.  Both closed
// directions are tested for closure 3.  Trace "TOARFF;", the stage.
I4 toarff(cI edge, cI support, cI closure, cR factor, I changed, I ier);
// Arc number i wrapped into 1 .. n (0 for n <= 0); a pair of arcs wrapped, the start moved
// past the end by n when the stretch runs across the last arc (nothing for n <= 0).
I4 toarf01(cI i, cI n);
void toarf02(I2* pair, const R8* span, cI n);

// Mass properties of a face (element pointer) as a plate of unit density over its first n
// loops (n 0: all of them; on return the number used): the MassPropertyRecord of n loops
// (analysis/massproperty.h, 14 + n doubles), its word 13 + n the caller's 8-byte value.  The
// loop of largest absolute area counts positive, the others negative, whichever way they
// run.  IER 142 zone 2 missing or an area below TOL(4), 161 n above the face's loops, 36, or
// the loop integration's.  ansfac first highlights the face's edges for the operator.
I4 ansfak(cI face, I n, cV value, R8* record, I ier);
I4 ansfac(cI face, I n, cV value, R8* record, I ier);
// Inertia tensors (Ixx, Iyy, Izz, Iyz, Ixz, Ixy; plain products): moved from the centre of
// a mass to a point (modixs), from a point to the centre at displacement d (modies); out may
// be the input tensor.
void modixs(const R8* tensor, const R8* centre, cR mass, const R8* point, R8* out);
void modies(const R8* tensor, const R8* d, cR mass, R8* out);
// The moment about the direction u (not normalised) from the principal axes (three unit
// vectors) and moments.
void momies(const R8* axes, const R8* moments, const R8* u, R moment);
// Principal moments and axes of a tensor, the axes a right-handed frame (axis 3 = axis 1 x
// axis 2); a zero tensor gives zero moments about the model axes.
void axipas(R8* axes, R8* moments, const R8* tensor);
// Mass properties of a solid (ansvo: a volume, 254, 253; ansvo1 also a face or a skin as a
// shell of unit density): n its components (skins), the MassPropertyRecord of 14 + n
// doubles (word 12 the dominant skin's boundary area for a solid, 0 for a shell); the
// largest component counts positive, the others negative.  The work words of the faces,
// their edges and supports read 0 afterwards.  IER 142 (zone missing, a size of exactly 0,
// an unreadable edge or support), 36, 27 (a face in the wrong skin), 14, or a callee's;
// trace "ANSVO   " with IER.
I4 ansvo(cI solid, I n, cV value, R8* record, I ier);
I4 ansvo1(cI solid, I n, cV value, R8* record, I ier);
// One component (its faces) in the frame T: 11 doubles, size, first moments, tensor about
// the frame's origin, boundary area.  Reads the senses searfa and the driver wrote in the
// work words.  ansvo2 takes the solid's type (6, 13: as a shell).
I4 ansvol(cI solid, const I4* faces, cI count, const R8* T, R8* row, I ier);
I4 ansvo2(cI solid, cI type, const I4* faces, cI count, const R8* T, R8* row, I ier);
// The face of the solid across the edge (an edge on its chain 124, in another face) and
// state 1 / 2 (the given face holds the edge before / after the other face that holds it;
// a neighbour on the face's support keeps it), 0 a neighbour on another support.
void fifase(cI edge, cI solid, cI face, I neighbour, I state);

}  // extern "C"

namespace analysis {
// The domain check of tovdom that never rewrites an edge: a sliver end counts as cut.
I4 checkDomain(cI n, const I4* edges, const std::int8_t* senses, cI support, I bad, I ier);
}  // namespace analysis
