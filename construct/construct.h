// Solid construction: the services other subsystems call so far.  The skin creation
// command's body (xgcwski), the curve-network routines of the ITM services (ytgrel, ytormo,
// yt1mkg), the curve of an arc list on a support (dfcva1, dfcvar), composite curves, profile
// pieces; the split tools the Boolean's operand-list wrapper calls (spltrxf).
//
// C linkage, every argument by reference, IER last; result 0 on success and 1 on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "shared/growlist.h"
#include "shared/workarea.h"

extern "C" {

// One skin of the n faces (element numbers) with their offsets and an orientation mode (1
// sense +1, 2 sense -1), inside a query frame named "XGCWSKI ": refuses an empty list
// (2377, value n), a face given twice (2378, its number), another mode (500; values mode,
// 1, 2 and the name "IORIEN"), offsets of both signs (2379); offsets below TOL(2) become 0
// in the caller's array; then creski.  creski's status 200 / 201 gives IER 7, any other
// 1997.  skin out (giupla) stays 0 on failure; the answer after a failure is giufin's low
// bit.  Up to 10 faces use fixed arrays, more two work tables.
I4 xgcwski(cI n, const I4* faces, R8* offsets, cI mode, I skin, I ier);

// The elements and parts related to the rows (row r from word (r - 1) width + 1, its element
// number in elementColumn, a sense +1 / -1 in senseColumn, 1 when that column lies outside
// the row) among the elements of the owner (ownerNumber, or the one element using the first
// row's element when 0; a skin, volume or VEL, else IER 27): the relation graph of the
// owner's elements (yt2mkg; for one face row only those whose box meets the face's) walked
// from rows naming elements (their free parts' synonyms and their neighbours across shared
// parts; one group for face rows, one per row otherwise) or from rows naming shared parts by
// their synonyms (the parts and elements before and after each around the elements sharing
// it, ytgnxt: up to two groups per row).  result (kind 2, over resultArea): the number of
// groups, then each group's count and numbers; it grows as it is written.  IER 86 no owner,
// rows of both kinds (stage 10) or of neither (11); 27 a list refused (99); the callees'.
// The graph is deleted on every exit, the result list after a failure.  Trace "YTGREL;",
// stage + 100 x IER.
I4 ytgrel(cI ownerNumber, cI width, cI rows, cI elementColumn, cI senseColumn, const I4* table, V resultArea,
          GrowList& result, I ier);

// Appends the `rows` rows of `width` words of `table` (row r from word (r - 1) width + 1) to
// the list (kind -4 width, grown by sorall over `table`, entry k at row start + k) in the
// chain order of their curves (column elementColumn, element numbers; ordfr1 with TOL(1),
// mode 0), or in its reverse when some curve's chain sense equals its row's value in
// senseColumn (1 when that column lies outside the row); rows out the number appended.  IER
// 36 a list or table refused (stage 1), ordfr1's (2), 127 a row that no longer holds its
// curve (3).  Trace "YTORMO;", stage + 100 x IER.
I4 ytormo(const I4* table, cI elementColumn, cI senseColumn, cI width, I rows, GrowList& ordered, I ier);

// The network of the n curves (element == 0: the element numbers in curves, ordered by
// ordfr1 with TOL(1), mode 0) or of the stored network element `element` (its zone 2 a
// NetworkRecord, its dependents the curves; curves[0] out the last curve handled) as a graph
// (not oriented, "YT1MKG;"): one vertex per node, one edge per curve (attribute the curve's
// position in the list, or its element number; value its length).  others and freeEnds
// count the vertices of other than one and of exactly one edge end; maxNode ordfr1's (0 for
// a stored element).  IER 36 (stage 1), ordfr1's (2), 27 an ambiguous node (3), the graph
// package's (4, 5, 7, 8), the length's (6, 11), 202 no zone 2 (9), a conversion's (10).
// The graph is deleted after a failure (graph 0).  Trace "YT1MKG;", stage + 1000 x IER.
I4 yt1mkg(cI element, cI n, I4* curves, I others, I freeEnds, I maxNode, I graph, I ier);

// The split tools of element (pointer of a plane, limited surface or face; 232 by its
// subtype), tool (pointer) out: spltrx a volume, spltrxf a VEL of type 253 with its box and
// descriptor (26594, one block of the faces), spltrxg a skin.  A plane: its subtype-24 twin
// (iadp24, else defpl), the face klupln cuts with the model box shrunk by 2 TOL(1), else a
// square of half-size TOL(3) - 2 TOL(1) about the world origin's foot, checked by pptfax
// (its IER traced "PPTFAX;"); the tool marked by ajopl3 (10).  A limited surface: the faces
// of crefas (at most four), or for spltrx crefac's volume.  A face: itself.  IER 27 another
// type (stage 8); a failure erases what the request defined.  Trace "SPLTRX  ", stage x
// 1000 + IER.
I4 spltrx(cI element, I tool, I ier);
I4 spltrxf(cI element, I tool, I ier);
I4 spltrxg(cI element, I tool, I ier);
// The faces (count 1, 2 or 4; pointers) and the volume standing for a whole limited surface
// (pointer), bounded by its iso-parametric sides (a side of one point has no edge): one face
// when revolu finds it open; split in two across a closed direction (the seam sides compared
// by comarb and chained on one ring 124 when they coincide, a middle edge, the cut sides
// halved: their halves out in firstHalves / secondHalves); four quarters (crefar) when closed
// both ways with four sides.  IER 27 no surface record, 36 the work table, 202 a seam edge's
// zone, 14 its number, 321 no side, or the failing call's (revolu traced "REVOLU  ", crefar
// "CREFAR ", with the IER).  A failure erases what the call made and never leaves IER 0.
void crefac(cI surface, I count, I4* faces, I4* firstHalves, I4* secondHalves, I volume, I ier);
// The four quarter faces of a surface closed both ways, in the order 1, 3, 2, 4 (quarter 1
// the first halves of u and v, 2 the second of u, 3 the second of v); the end sides' edges
// joined to the start sides' (partners).  IER 27 no record, 36 the table, or the failing
// definition's; nothing left after a failure.
void crefar(cI surface, I4* faces, I ier);

// The curve element of the arc list (a curve of kind 249 and its limits) on the support of
// `element` (a face's support; a plane or limited surface itself; 244 / 245 by their
// subtype; 25 and 47 through their zone 2, without edge; any other type: nothing made,
// answer 0), made by dfcva1 with the kind (5: kind 1 and no edge; 0: no curve, the arcs only
// cleaned), and its edge (defare, on the 124 ring of the curve) when the element is not
// temporary and lelapp's bit 0 is set or it is a subtype-24 plane.  IER 202 (stage 1),
// dfcva1's (2), defare's (3; the curve made for it is erased), 142 (4, kind 0); trace
// "DFCVAR  ", stage x 1000 + IER.
I4 dfcvar(cI kind, cI words, cV arcs, cV limits, cI element, V auxiliary, I edge, I newCurve, I ier);
// ---- the merge of two coincident edges ----
// The host routine told of a merge: the count MergePairs (old, new element number) from
// `table`, IER non-zero to stop the merge before anything is erased (sobr14).
using MergeCallback = void (*)(cV table, cI count, I ier);
// Two coincident edges (element numbers of edges, or of line / curve elements standing for
// the first edge of their geometry's ring) made one: chnare keeps one ring (mode 0 by the
// curve types, 1 the first's; both first refuse two edges of one wire or face, IER 161;
// 10, 11 the same without that test; any other mode the first's after the test), sense 1 /
// -1 as given, else by senare.  The pair table (old, new element number of every element
// around the two edges) goes to the callback once, when not empty; then the old edges
// without users and the old line / curve elements are erased.  first, second := the
// elements now standing for them; base := 1 first's ring kept (or first = second), 2 the
// second's, 0 the two already on one ring.  A failure before the erasure (the callback's
// IER among them, stage 2) puts the model back as it was.  Trace "KLUMGS  ", stage x 1000
// + IER (1 klumg1, 2 the callback, 3 an old element unreadable: 27, 4 an erasure).
I4 klumgs(MergeCallback callback, I first, I second, cI sense, cI mode, I base, I ier);
// The merge proper and its pair table (kept for klumgs until its next call).  Trace
// "KLUMG1  ", stage x 1000 + IER.
I4 klumg1(I first, I second, cI sense, cI mode, I base, I ier);
// found := 1 when the second edge (pointer) is a component, or on the ring of a component,
// of a user of an edge of the first's ring (the first included), else 0.
void tovrch(cI first, cI second, I found);
// The model work of a merge on the list (pointers; I1, I2 the two edges; L entries and
// three free words behind them): the kept ring (base := 1 / 2) has its edges' records made
// again (recordRebuild 1: resaa1 / resat1, else left) and every edge of the other ring is
// made again on it (defare, retried once after elicou on 142; reversed by parva when sense
// is -1; subtype 255 kept) with its wires and faces switched (wireUpdate 1: majfil); when
// the kept ring has no curve the other's is copied onto it (reversed by consen).  kind 1 /
// 2: old edges without users erased.  Nothing when the two are one or on one ring.  A
// failure puts back what the call made and changed (erasures excepted).  Trace "CHNARE  ".
I4 chnare(cI kind, cI i1, cI i2, I4* list, cI l, cI sense, cI mode, cI wireUpdate, cI recordRebuild, cI tableMode,
          V table1, V table2, I base, I changed, I ier);
// The users of the old edge (list word iold, pointer) switched to its replacement (list
// word inew): the seam table (torpci), the faces among the list words and then every other
// user (modpa5 at each place), the caller's parameter tables (tableMode 1, 2, 3: majfi1),
// the first nl - 2 list words.  changed |= 1 when majtab brought the list up to date.  IER
// that of modpa5 (stage 1) or torpci (stage 2); trace "MAJFIL  ".
I4 majfil(cI iold, cI inew, I4* list, cI nl, cI tableMode, V table1, V table2, cV oldEnds, cL reversal,
          I changed, I ier);
// The positions along the old edge (end record oldEnds) at `position` in the blocks of the
// element at list word k of the parameter table, converted to the new edge's arcs (reversal
// bit 0: it runs the other way).  Positions beyond the old edge's ends are left; a
// degenerate end arc gives parameter 0.
void majfi1(V table, cI k, cI position, const I4* list, cV oldEnds, cL reversal);
// ---- contours against a radius ----
// result := the first defect of the chain (n element numbers of 2 / 3 elements, contours
// by their copies from ccvcla, curves of type 24 of subtype 3 or 103; senses per element)
// against the radius: 3 a discontinuity inside a curve at alpha = asin(TOL(1) / R)
// (discou), 2 a curve bending tighter than R (a curvature sample above 1 / R, or a circle
// of radius below R; IER 470 and torgra unless the member is temporary or of type 24), 1
// two members (or, closed = 1, the last and the first) meeting with R sin(theta) above
// TOL(1); 0 none.  IER 256 R below TOL(2) (stage 1), a list of at most one element closed
// neither 0 nor 1 (4), an end tangent of zero length (8); 202 TOL(1) / R above 1 (11), a
// link 122 (16, 20), a conic's zone (10); 36 a table (12, 15, 5, 6); 14 a number (13, 17,
// 19); 27 another input (21); 201 / 27 no general form (3); prxmjo's (14), ccvcla's (18),
// wcoumo's (7).  The copies are erased on every path.  Trace "WDDTCO  ", stage x 1000 +
// IER.  Answers 0.
I4 wddtco(cI n, const I4* numbers, const I4* senses, cI closed, cR radius, I result, I ier);
// ---- the skin-trim seam table ----
// The process's seam table, driven by mode: 0 start (JELSK1, JELSK2 kept; a table not ended
// released), 1 end, 2 add a row (ARE, FAC, FR, EXT, ZONE; USER 0; row := the row count;
// storage for rows + 50 rows while rows < 3, then again at every addition; IER 36, trace
// 3601), 3 read row `row` (IER -2 outside the table, answer 0), 4 row := the row count,
// 5 set ZONE of row `row` (IER -2 and answer 1 outside the table), 6 set JELSK1, JELSK2,
// 7 keep only the rows whose ARE is an edge and FAC a face (IER the last conversion's), 98
// show each row and wait for the operator, 99 dump on unit 6; another mode IER -1, answer 0.
// Any mode but 0 on an inactive table: IER 14 (traces -3, 1400 "TOCIGS;"), answer 1.
I4 tocigs(cI mode, I jelsk1, I jelsk2, I are, I fac, I fr, I ext, I zone, I row, I ier);
// The rows after a replacement (element pointers): 1 ARE old -> new, 4 the same in the rows
// whose FAC is the second old, 3 FR, 2 FAC, each further new face adding a copy of the row
// (USER copied).  Nothing on an inactive or empty table.  IER 14 a conversion (traces 1401,
// 1402, 1405) or another mode (1403); the row read / add's (IER x 100 + 4, + 6), "TORPCI;".
I4 torpci(cI mode, const I4* oldList, cI newCount, const I4* newList, I ier);
// ---- curves of the Boolean's seam ----
// sense := 1 when the two edges or curves (element pointers of types 246 to 249) run the
// same way, -1 opposite ways, by their end points and, where they do not decide, their
// tangents at the first end.  IER 27 another type, 202 a zone missing (stages 2 to 4), 161
// opposite ways while they share a ring 124 (stage 5; sense left 1).  Trace "SENARE  ",
// stage x 1000 + IER.
I4 senare(cI first, cI second, I sense, I ier);
// The pieces of a closed planar profile (element numbers, in profile order; contours 12
// expanded into oriented copies of their members, ccvcla, senses by sensco at TOL(1)):
// mode 0 one piece per member, an oriented copy or a duplicate (kludup) of the element's
// geometry; modes 1 to 3 the general curves cut by dixcrv (1, flag 1), prxdrt (2) or both
// (3), the other members duplicated, the oriented copies erased once used.  pieces: element
// numbers with the member's sense; perMember: the pieces of each member.  With the switch
// cell on (swcrep bit 0) a contour is reported replaced by its copies (istecu) and in mode 0
// an element absorbed into its duplicate (istesu), type 3, kind 0.  IER 36 tables (stages 1,
// 3, 9), 27 a number, a link or an erasure (2, 7, 10, 12, 14, 18), 202 a duplicate's record
// (21); the callee's (4 sensco, 5 ccvcla, 6 kludup, 8 prxmjo, 11 / 15 dixcrv, 13 / 17 prxdrt,
// 22 tdfcan, 23 report).  A failure leaves no piece, copy or duplicate (entries 0, count 0).
// Trace "ANADOM;", stage x 1000 + IER.
I4 anadom(cI count, const I4* elements, cI mode, I pieceCount, I4* pieces, I4* pieceSenses, I memberCount,
          I4* perMember, I ier);
// Erases the construction elements (numbers; 0 or below skipped) with the synonyms of their
// support components of flag 0, then once each the limited surfaces (5) that carried them
// (sorted without repeats by kictri).  Stops at the first failure: IER 36 the table (stage
// 1), 27 a number (2, 3, 6); mbueff's (4, 5, 7).  Trace "PRXEFF; ", stage x 1000 + IER.
I4 prxeff(const I4* elements, cI count, I ier);

// The shape class of a profile element (number) from its sample points (prxvdx): 1 straight
// (line: the unit direction from the projection of its first end to that of its second on
// the fitted line, then that first projection; measures[1] the distance between them), 2
// planar within 0.5 TOL(2) of the fit (frame: for k = 1 to 3 the k-th component of the
// fit's point and of its two vectors), 3 planar and not within it.  Outputs 0 on entry.
// IER 14 the number (stage 7), prxvdx's (1), 27 the class test (2), the line fit (3), other
// fits (6); tmnext's (5).  Trace "YTTYCR  ", stage x 1000 + IER.
I4 yttycr(cI number, I shapeClass, R8* frame, R8* line, R8* measures, I ier);

// ---- the contour builder ----
// The count elements (pointers: lines and curves) in order made into contours: each joins
// the open chain end to end (dicjoi; a closed chain is one contour), all points collected lie
// within TOL(1) of their mean plane (dicpla; skipped with bit 0 of skipPlan), a temporary one
// is made permanent (ptrmnp; reported through istece when the switch cell is on).
// outlist: the permanent elements of the closed contours in chain order; nper (16-bit):
// word 0 the contours, word k the count of contour k; outCount their total; straight true
// (all bits) when no element has an arc above order 2; plane the last mean plane.  An open
// last chain alone is output (nper[0] = 0), the contours' new elements erased.  Codes
// traced alone ("CONTOU  "): 1 a table (IER 36), 2 no address (201), 3 not a line or curve
// (14), 4 more than 32765 elements (161), 5 / 6 the addition's IER, 7 no plane (23).  A
// failure never answers IER 0 and erases the new elements not output.  conton: MODE is not
// read.
I4 contou(const std::int8_t& skipPlan, const I4* elements, cI count, I4* outlist, I outCount, I2* nper, cV unread1,
          cV unread2, R8* plane, std::int8_t& straight, I ier);
I4 conton(cI mode, const std::int8_t& skipPlan, const I4* elements, cI count, I4* outlist, I outCount, I2* nper,
          cV unread1, cV unread2, R8* plane, std::int8_t& straight, I ier);
// One element added to the builder's chain (during contou only): a line (limits: its
// LineParameters; 17 / IER 23 when one reaches TOL(3)), a curve, a point (recorded only).
// Codes 15 (IER 15) not meeting the chain, 19 (161) no two free ends, 5 the junction test, 16
// (17) not planar, 6 the planarity test, 7 ptrmnp, 8 / 9 a table (36), 18 (161) an index
// past 32767; trace code x 1000 + IER, "CONLNE  ", "CONCRV  ", "CONPNT  ".
I4 conlne(cI element, cV unread, const R8* limits, I ier);
I4 concrv(cI element, cV unread, cV unreadRecord, I ier);
I4 conpnt(cI element, cV unread, I ier);
// The builder's position reloaded from its element and state tables.
void diclec();
// The permanent element of one being added: a temporary line, conic (on a new subtype-24
// plane) or curve defined afresh, a permanent one itself when lelapp allows, else a
// duplicate.  Codes 1 / 5 (IER 100), 4 (202), 2, 6, 7, 9, 10 the definers'; trace code x
// 1000 + IER, "PTRMNP ;".
I4 ptrmnp(cI stage, cI element, cV unread, I newPermanent, I ier);
// The junction of the element with the open chain: 0 joined, started or closed; 1 it meets
// neither free end; 2 no two free ends while a chain is open; 3 failure (codes traced alone
// "DICJOI": 1 / 4 free ends (27), 2 more than two (23), 3 the end table (36)).
I4 dicjoi(cI element, I ier);
// The free ends of a line, curve, canonical curve or edge (2, 3 through link 122; 232
// resolved): n 2, one less when they agree within TOL(2) per coordinate, one less for each
// beyond TOL(3).  IER 27 another type or no end points.
I4 ptsydf(cI element, R8* points, I n, I ier);
// The element's points added (dicptd) and the mean plane of all points of the call: 0
// accepted (element state 0 no plane, 1 arcs of order 2 or less, 2 above), 1 a point farther
// than TOL(1), 2 dicptd failed (traced 2, "DICPLA  "; IER never 0).
I4 dicpla(cI element, cV base, I ier);
// The element's sample points appended in the chain's direction (the first element of a
// contour turned round when the second meets its start); state 0 when an arc is above order
// 2.  Codes traced alone "DICPTD": 1 no record (202), 2 not a curve (23), 4 the point table
// (36), 5 arc indexes out of range (161).
I4 dicptd(cI element, cV base, I state, I ier);

// ---- composite curves (type 12) ----
// One composite curve per group of the count members (element pointers; a line or curve
// element stands for its geometric element, and is deleted once every curve is made; one
// without geometry is skipped) with one sense byte each (bit 0: run from the member's end),
// the groups starting at starts[k] (from 1): defccv(defa, defb), then each member chained
// in order (ccvajo).  results[k]: the curve's pointer.  In ghost mode each member is traced
// (-1, "CRECCV FANTOME") and a line or curve element that others use refused (IER 22, stage
// 3).  IER 15 members that do not follow one another (vertrou, stage 5), vertrou's or 27
// bad starts (4), defccv's (1), ccvajo's (2).  Every group is checked before anything is
// made; a failure leaves no curve and the members as they were (results 0).  Trace
// "CRECCV; ", stage x 1000 + IER.
void creccv(cI count, const I4* members, const std::int8_t* senses, cI groups, const I4* starts, cI defa, cI defb,
            I4* results, I ier);
// Chains the element (246, 247, 248) into the composite curve's ring 122 just before place
// (the curve itself: at the end), its sense bit (bit 0 of sense) inserted at its position
// and the record grown ((n + 15) div 64 + 1 words; a work table beyond two), the
// descriptor made again (ccvdes), the element widened to composite-member form and the zone
// 3 of each edge on its ring 124 written twice.  A broken precondition is told through
// msgver ("PB TYP1;", "PB TYP2;", "PB TYP3;" 704; "EL DEJA CHAINE;", "CHAINAGE
// IMPOSSIBLE;" 700) and refused, IER 27, nothing linked; the element not found on the ring
// or a zone missing ("PB C.C.V;", "PB SS ELT.;" 714): IER 202.  Any failure after the link
// takes the element out again with the old record.  IER 36 the table, or the element
// database's or ccvdes'.  Trace "CCVAJO;", IER.
I4 ccvajo(cI curve, cI element, cI place, const std::int8_t& sense, I ier);
// Zone 45 of the composite curve (CompositeJunction): the total length of the members
// walked from the first of nonzero extent up to the next of zero extent, and the gap and
// angle at each junction, the last closing the walk.  IER 27 not a composite curve, no
// member of nonzero extent, a member unreadable; 36 the table; the element database's.
// Trace "CCVDES;", IER.
I4 ccvdes(cI curve, I ier);
// A line (246: line six words, limits three), general curve (247: arcs of `words` words,
// each arc header's fourth field cleared; its descriptor by crvdes) or canonical curve (248:
// seven words on the support given as the 24-kind part of attributes) defined in
// composite-member form in CurrentModel with links 122 and 124 and subtype name, then
// chained into curve at place (ccvajo) unless curve is 0.  The first failing call's IER.
I4 ccvln(cI curve, cI name, const std::int8_t& sense, const R8* line, const R8* limits, cI place, I newElement,
         I ier);
I4 ccvcrv(cI curve, cI name, const std::int8_t& sense, cI words, V arcs, const R8* limits, cI place, I newElement,
          I ier);
I4 ccvcan(cI curve, cI name, const std::int8_t& sense, const R8* canonical, const I4* attributes, cI place,
          I newElement, I ier);
// reversed := the sense bit of the member (element pointer) in the composite curve: bit
// 7 - (p - 1) mod 8 of byte 2 + (p - 1) div 8 of its zone 2, p the member's position on the
// curve's ring 122 (a logical byte, true when the curve runs it from its end).  1 with
// reversed unwritten when the member is not on the ring or zone 2 is missing.
I4 ccvsen(cI curve, cI member, std::int8_t& reversed);
// The curve element of an arc list (a curve of kind 249 and its limits) on its support
// (mode 0 a limited surface: wlarc4, else a plane: wtapcd; support its record): cleaned by
// elicou (IER 142, stage 1), carried into space (stage 2; on a limited surface retried once
// with the arc switch the other way), cleaned again (142, stage 3), checked by vercou (124
// accepted; 27 accepted when at least TOL(2) long, else 142; others: stage 4); one straight
// arc gives a line (ptptln, stage 5), kinds 1 and 2 also a curve typcrv finds straight
// (stage 6).  Kinds 2 and 4 make the composite-member forms (ccvln 7, ccvcrv 9), others
// defln (8) / defcrv (10), on the ring 124 of `edge` (0: none).  newCurve 0 until made.
// dfcva11: the same with the arc switch set to 1 around the conversion, 0 after.  Trace
// "DFCVA1;", stage x 1000 + IER.
I4 dfcva1(cI kind, cI mode, cI edge, cI words, cV arcs, cV limits, cV support, cV aux, I newCurve, I ier);
I4 dfcva11(cI kind, cI mode, cI edge, cI words, cV arcs, cV limits, cV support, cV aux, I newCurve, I ier);

// ---- closure and self-crossing tests of a profile face ----
// The edges of a face of one loop of at most four edges in slot order: the face's own
// cyclic order, counter-clockwise in its support's parameters (old slots 3, 2, 1, 4, each
// reversed, when the loop turns the other way), and with fewer than four edges the widest
// gap between the end of slot 3 (slot 2 with two edges) and the start of slot 1.  Per
// slot the adres1 addresses of zones 2 and 3 of the edge and its sense (sensfa); n the edge
// count; edges the slots 1 to n.  IER 27 a zone refused, 371 not one loop, 319 more than
// four edges (lrtrai: also fewer than three), or that of sensfa / pptfax.  Trace "LRTRAI  ",
// IER itself.  lrtrai moves the caller's four words with the slots and returns no edges.
void lrtraj(cI face, cV ignored, I4* curves, I4* limits, I4* senses, I n, I4* edges, I ier);
void lrtrai(cI face, cV ignored, I4* callerData, I4* curves, I4* limits, I4* senses, I n, I ier);
// One side (edge pointer) of a boundary sampled into npts points (each arc's sampling hint,
// arcdip with `mode`, on the patch cells of the surface record or on the plane record when
// the edge's support is a plane); with planarity: code 0 one point, 3 no plane (straight),
// 1 planar within 0.5 TOL(2) (else IER 23, stage 3).  IER 27 zone 2 / 3 refused (stage 1,
// 2).  Trace "CLOTU6;", the stage.
I4 clotu6(cV surfaceRecord, cI edge, cL planarity, cI mode, I npts, R8* points, I code, I ier);
// The final side codes (0 to 6) of up to four boundary sides from the side point table
// (header words 1 to j: the table words of each processed side's first and last points;
// the points from word 5) and the chain area: closed sides 4, consecutive open sides in one
// plane 4, a side that does not fit 1, straight sides keep 3, absent ones 2; clotu7 nests
// two closed coplanar sides.  notCoplanar: the used corners not in one plane.  IER 23 no
// plane through a chain (stage 2), a third planar side of two used (5), more groups than
// sides (6); clotu7's (3), clotu5's (4).  Trace "CLOTU4;", the stage.
I4 clotu4(V points, V header, R8* chain, const I4* npts, cV ignored, cL closed, cL sides13, cL sides24, I4* codes,
          std::int8_t& notCoplanar, I ier);
// The processed side at which clotu4's walk starts when the n corners lie on one line, from
// the two extreme corners along the line's dominant axis.  IER 23 no mean line (stage 1),
// extreme corners 2 and 4 (stage 2).  The corners are not changed.  Trace "CLOTU5  ;".
I4 clotu5(cR tolerance, R8* corners, R8* sameCorners, cI n, I start, I ier);
// Of the first two closed sides, in one plane within 0.5 tolerance, the enclosing one gets
// 6 and the enclosed one 5 (codes by processed side).  IER 23 planar sides present (stage
// 4), no plane (2), nesting undecided (3).  Trace "CLOTU7;".
I4 clotu7(cR tolerance, const I4* closedList, const I4* planarList, cI planarCount, R8* chain, cV points, cV header,
          const I4* npts, I4* codes, I ier);
// The closure coding of a face (6, or 232 of subtype 6) or of a surface taken whole, as up
// to four sides: absent, codes (clotu4), closed / sides 1-3 closed / sides 2-4 closed
// (surface only), not coplanar, the side elements (a face's edges in lrtraj's order,
// rotated one step unless keepOrder for four edges; a surface's iso-line edges, made by
// dftare) and n (the face's edge count; a surface's last side found).  Stages traced alone,
// "TESCLO;": 1 no surface record (202), 3 / 12 tables refused (36), 4-7 dftare, 8 support
// zone (27), 10 / 11 side zones (27), 13 clotu6 (23), 15 clotu4, 16 lrtraj (a face of more
// than four edges 319, nothing listed), 17 giurec (14), 18 surclo.  On failure the edges
// made on the surface are erased.
I4 tesclo(cI element, cL keepOrder, std::int8_t* absent, I4* codes, std::int8_t& closed, std::int8_t& sides13,
          std::int8_t& sides24, std::int8_t& notCoplanar, I4* sides, I n, I ier);

// IER 23 when two edges of one loop of the face (6, or 232 of subtype 6) meet other than
// at the vertex of consecutive edges (the first and the last of a loop consecutive): a
// point closer than TOL(2) on non-adjacent edges (stage 22), inside both edges within 3
// TOL(2) (23), a common piece in mode 1 (26; passed in another mode), an edge meeting
// itself (xarapa; in a loop of one edge beyond its closing point) (9).  IER 27 not a face
// (1), no face records (2), an edge's records (5), a support neither plane nor limited
// surface when a pair is intersected (14); 14 no edges (3), other than the edge count
// walked (6); 36 the edge table refused (4); the intersections' 50 as 23 (10, 12), their
// other codes (11, 13); tmnext's (19, 20).  Trace "TESCRO  ", stage x 1000 + IER.
void tescro(cI face, cI mode, I ier);

// ---- sweep spines ----
// A line, general or canonical curve (or a 2 / 3 element, through link 122) in general
// form in a table of data the caller frees (handle, 0 on entry): the CurveLimits at
// `limits`, the arc list (`words` long) at `arcs`, both word numbers relative to
// decale[8].  Prints " IGRA element type subtype" on unit 6 once the type is known.  IER 36
// a handle not 0 (stage 6, nothing printed) or the table refused (4); 202 link 122 (1),
// zone 2 of a general curve (3), a zone or the general form of a line or conic (5); 27
// another type (2).  Trace "YTADML  ", stage x 1000 + IER.
void ytadml(cI element, I arcs, I words, I limits, I handle, I ier);

// ---- joining two curve elements ----
// One new element from two that touch end to end (element pointers; a 2 / 3 element
// stands for its geometry): two lines on one line a line on the first's record (toccll), two
// arcs of one conic, the end of one at the start of the other, an arc (tocckk: the end
// wrapped by 2 pi for circles and ellipses), two edges of one support an edge (toccee: the
// repeated arcs of two closed edges dropped once, a closed join restricted to its
// limits), any other pair of lines and curves a
// general curve spliced by cctcrv (tocccc; mode 1 tries the end of the first against the
// start of the second first).  toccll and tocckk leave done 0, with no element, when their
// case does not apply.  IER 15 the ends do not meet within TOL(1), 89 a distance not
// evaluated, 202 data missing, 304 a kind without general form or an edge paired with
// another kind, 162 edges on different supports, 36 a table refused, or that of the
// definer.  Traces IER x 100 + stage: "TOCCMM  " (1 link 122, 2 / 3 kinds, 4-7 the member's
// failure), "TOCCLL  ", "TOCCKK  ", "TOCCCC  ", "TOCCEE  ".
I4 toccmm(cI mode, cI first, cI second, I newElement, I ier);
I4 toccll(const I4* pair, I newElement, I done, I ier);
I4 tocckk(const I4* pair, I newElement, I done, I ier);
I4 tocccc(cI mode, const I4* pair, I newElement, I ier);
I4 toccee(const I4* pair, I newEdge, I ier);

// An upper bound of the pieces of the profile elements (pointers, in order): a line (2 or
// 246) 1, a canonical curve 2, a general curve its arc count (the arcs its restriction spans
// when more: a range wrapped past the last arc), a curve element (3) by its
// geometry (another geometry 1), a contour the sum over its members (246, 247, 248), a
// 24 of subtype 103 or 3 the count at the head of its zone 2.  IER 202 no geometry (stage
// 1) or zone 2 (3), 27 another type (2).  Trace "PRXMJO; ", stage x 1000 + IER.
void prxmjo(const I4* elements, cI count, I bound, I ier);

// ---- profile pieces ----
// A copy in the current model of a line, general curve, canonical curve or edge (pointer;
// 232 not resolved), defined from its own records with `flag` passed to the definer; a
// canonical curve or an edge keeps its support when that is permanent and of the copy's
// model (a subtype-24 plane: SecondModel; ghost mode: made in ghost mode, its geometry model
// CurrentModel), else lies on a duplicate (dupels).  newElement: the geometric element of
// the copy (the edge itself for 249), 0 on failure.  IER 27 another type (stage 1), 202 a
// zone (2, 3), 14 no geometry linked (8); the definers' (4-7), dupels' (9).  Nothing made
// is left after a failure.  Trace "KLUDUP  ", stage x 1000 + IER.
I4 kludup(cI element, cI flag, I newElement, I ier);
// A curve element (number; its geometry 247) cut at every arc junction where the tangents
// do not join within TOL(10) the same way (a cusp breaks): new curve elements of the runs
// (flag 1: a new one also when nothing is cut; flag 0 then answers the element itself);
// pieces: element numbers, in curve order for sense +1, reversed for -1.  A range wrapped
// past the last arc is cut on the doubled record; once round without a break it gives a
// duplicate (kludup).  IER 27 a number (stage 1), type (2), geometry (3), a range outside
// the record or over more than a turn (13), a copy (11, 12), the duplicate (14, 15), a
// number out (10); 202 a zone (4, 5); 36 tables (6, 7); defcrv's (8, 9).  Trace "DIXCRV;".
I4 dixcrv(cI curve, cI sense, cI flag, I count, I4* pieces, I ier);
// A general curve (a 3 element or its 247; 232 resolved) cut into its straight arcs, each a
// line, and its runs of curved arcs, each a curve restricted to the run (a range wrapped
// past the last arc walked on the doubled record): pieces (geometric pointers) in curve
// order, reversed for sense -1, with their types; lines counts the lines.  IER 23 no
// geometry (stage 1) or a piece's (8, 10); 27 another type (2), a range outside the record
// (12), a piece's type (11); 202 a zone (3, 4); 36 the work record (5); ptptln's (6),
// defln's (7), defcrv's (9).  Trace "PRXDRT; ".
I4 prxdrt(cI curve, cI sense, I4* pieces, I count, I4* types, I lines, I ier);
// The pieces (geometric pointers, with their types) of a profile curve, a curve element (3)
// or a geometric curve (247, 248; 232 resolved): a canonical curve is itself; a general
// curve gives the pieces of prxdrt, each curved run cut by dixcrv (flag 0; a run that is cut
// is erased); extra: the pieces beyond those of prxdrt.  IER 27 no geometry (stage 1),
// another type (2), a number (6, 8), a piece's type (9); 202 zone 2 (3); 36 the table (4);
// prxdrt's (5), dixcrv's (7).  Trace "PRXDCD; ".
I4 prxdcd(cI curve, cI sense, I4* pieces, I count, I4* types, I lines, I extra, I ier);
// ---- prism building ----
// Whether the loop of n edges (element pointers) lies inside the loop of refN edges on the
// same support: the points at 0.25, 0.5 and 0.75 of each edge's limits located against the
// reference loop (pptfam, TOL(1)) until one lies off its boundary: result negative (the
// position) inside, 0 outside.  Every point on the boundary (also n = 0): result 0, IER 8,
// not traced.  IER 27 an edge's records (adrare not 1) or an arc not found; pptfam's IER.
// Trace "CONINC  ", the IER itself.
void coninc(const I4* edges, cI n, const I4* refEdges, cI refN, I result, I ier);
// The contours of a prism's definition element (pointer; subtype 24 by soclpg, others by
// soclpgt with a2): the members per contour (no contour counts as one), the pieces bounded by
// prxmjo, and each contour prepared by conana.  Four lists over `ref` (4-byte entries, the
// start one below altes's position: entry i at start + i): pieces per contour (NC),
// pieces (element numbers, contour after contour) and their senses (count their sum), and
// the further entries of anadom; pieces, senses and further entries take prxmjo's bound.
// After a failure the lists taken stay with their descriptors, holding what was made, for
// the caller to erase and free.  IER the collector's (stage 2; 27 more members named than
// collected), prxmjo's (3), 36 a table (4 pieces, 5 senses, 6 further, 7 per contour),
// conana's (8).  Trace "DCDFCS;", stage x 1000 + IER.
I4 dcdfcs(cI definition, cI a2, cI mode, V ref, WorkArea& perContour, WorkArea& pieces, WorkArea& senses,
          WorkArea& further, I ier);
// Each of nc contours (memberCounts members, element pointers, one contour after another)
// prepared by anadom in the mode, its members given as element numbers: perContour, pieces,
// senses and further filled from their first entries; furtherCount the further entries
// written.  Stops at the first failure: anadom's IER (stage 1), 27 a member not converted
// (2).  Trace "CONANA;", stage x 1000 + IER.
I4 conana(cI nc, const I4* memberCounts, const I4* members, cI mode, I4* perContour, I4* pieces, I4* senses,
          I furtherCount, I4* further, I ier);
// The prism of the definition element `def` (a number; 255 of subtype 4, zone 14 the
// prism's record: axis, bounding planes 1 and 2, profile plane, contour count) between its
// two planes: the contours of dcdfcs, every piece's lateral faces (prfprp a straight one,
// prxpr1 another; contour mode 2 for a contour of one piece), the pieces consumed, the
// shared laterals of a contour made one (prxchn), the caps on planes 1 and 2 (prxpr2), and
// the VEL (prxfin, value optrec[3], caps groups 1 and 2 code 10, each piece its own group
// code 6).  When the planes meet, the first contour must not meet their common line
// carried onto the profile plane (xelel1).  With the report switch (swcrep bit 0) each
// lateral face is recorded created from parents[p] (type 3; p counted in each contour) and
// each cap once: from its parent (type 5) when capParent is not 0, else alone.  vol is
// written on success only; after a failure nothing made stays.  IER 27 the number (stage
// 1), 202 zone 14 missing or short (2), 36 a table (5, 8, 11), 27 not of subtype 4 (6),
// matppe's, defln's or dcdfcs's (7), 27 a piece number (9), prxmjo's (10), prfprp's (12),
// prxpr1's (13), 27 another piece type (14), mbueff's (15), 27 a number back (16-18, 21,
// 22), prxchn's (19), prxpr2's (20), prxfin's (22), 23 a hinge shorter than TOL(5) (27),
// the planes' common line (28), the first contour meeting it (29; xelel1's IER), istece's
// (34-37), 161 the main table overrun (38).  Trace "PRXPRI1 ", IER x 100 + stage.
void prxpri1(I a1, const I4* parents, cI capParent1, cI capParent2, cI def, const I4* optrec, const R8* placement,
             cI mode, I vol, I ier);

// ---- the working copy of a profile ----
// A new support surface (number out) for the profile (number: a face, whose support may not
// be a plane element, or a limited surface): mode 1 an identical copy of its zones 2, 51
// and 45; any other mode the record carried by the transformation (12 doubles, as tsttrf
// reads them; trsurf, zone 51 by morgon only for a similarity, completed by surdes).  IER
// 27 the profile (stage 1) or a face on a plane (2), 202 zone 2 (3) or 45 (4), 36 the table
// (5), morgon's (6), defsur's (7, 10), defdes's (8, 11, 12), surdes's (9), 14 the new
// surface's number (13).  A surface defined before a failure is erased.  Trace "PRSFAC;",
// stage x 1000 + IER.
I4 prsfac(const R8* transformation, cI mode, cI profile, I surface, I ier);
// The working copy of a profile (number) on givenSurface (number), or on the surface prsfac
// makes when it is 0.  A face: one new face with the profile's loop table, an edge and a
// curve (dfcvar) per edge, the curves out in the face's component order.  A limited
// surface: the faces of crefas (faces out, at most four), a curve (dfcva1) per edge, once
// for an edge two faces share; the curves no two faces share go out in the order v = 0,
// u = 1, v = 1, u = 0 (three or four curves, or four of one face), two in the order met,
// otherwise the u-iso curves at u > 0 and the v-iso curves at v = 0 first.  IER 27 the
// profile (1, 19), the surface's number (3), an edge's records (4, 11, 13), a curve's or a
// face's number (6, 8, 10, 14); 36 a table (4, 16, 17); 161 more edges than the tables hold
// (4, 12); 202 the new curve's edge not found on its ring (15); the failing call's: prsfac
// (2), resaa1 142 and dfcvar (5), deffac (7), crefas (9), dfcva1 (12), tovif0 (18).  After a
// failure nothing the call made stays (faces, their edges, curves, the surface made here)
// and the outputs are cleared.  Trace " PRFFAC;", stage x 1000 + IER.
I4 prffac(cI givenSurface, const R8* transformation, cI mode, cI profile, I4* curves, I curveCount, I4* faces,
          I faceCount, I ier);
// The planar face between the run of n consecutive boundary curves (numbers, type 2 or 3)
// and its chord: the run's plane (one member: its own, typcrv class 2; several: the plane
// fit of the samples of their edges, ytardi, in the senses of sensco), the chord line from
// the run's start to its end (chord out), the plane of subtype 24 (an equal one reused,
// iadp24), an edge on it for each member and for the chord, and the face of that loop (face
// out).  IER 36 a table (stages 1, 14, 25, 29), 14 a number (2, 12, 20, 33), 27 a type (3;
// also n < 1) or a record (5, 8, 24, 19, 21, 26, 30), 201 curve data missing (4, 23), 23 a
// single member not planar (7), samples not fitted by a plane (16), a closed run (17), 202
// a link, ring or zone (10, 11, 22, 34-37); the failing call's: typcrv (6), sensco (9; 27
// a member left without its sense), ytardi (13), tmnext (15), ptptln (18), the chord's
// defare (30), deffac (31), tovif0 (32).  After a failure nothing the call made stays (the
// face, the edges, the chord, a plane made here) and both outputs are 0.  Trace "PRFLAT;",
// stage x 1000 + IER.
I4 prflat(const I4* members, cI n, I chord, I face, I ier);

// The VEL of a built solid from its n faces (pointers) in g groups (group[j] in 1..g): a
// VolumeDescriptor of one block per group in group order (the face positions, from 1,
// ascending; attribute1 value, attribute2 the group's tag + 2, the tag being fval of the
// group's first face when its code is 10, else that fval + 2) and a sense part of the nw
// counts; defvel, the box stored (volvol), zone 2 rewritten, the faces oriented (ornvol).
// The first two arguments are not read.  vol is written only on success; after a failure
// no VEL stays.  IER 36 a table (stages 1-3), 27 a group without faces or n, g, nw outside
// 0..32767 (4), defvel's (7), volvol's (8), moddes's (9), ornvol's (10).  Trace
// "PRXFIN; ", stage x 1000 + IER.
// The sample points of the edge `edge` (an element number, 249): c + 3 points on each arc
// of coefficient count c from the limits' first arc to their last (the first and the last
// only within the limits, so that a junction point is listed twice): arcdip on the patch of
// a limited surface with teta1's iso direction (status 1 / 2 give 0 / 1, others 2), or
// appas at equal steps on a plane; another support gives no point.  points: cleared at
// entry (free its table first), then handle, start, capacity, count of a table of 24-byte
// points (kind -24) over `base`, point j at byte (start + j - 1) x 24; it grows as points
// are added, the points held kept, and is left to the caller after a failure too.  IER 14
// not converted (stage 1), 27 no edge records (3) or an arc not found (4), 36 the table
// (5).  Trace "YTARDI  ", stage x 1000 + IER.
void ytardi(cI edge, V base, WorkArea& points, I ier);

// The working copy of a profile (number: a face of at most one loop or a limited surface;
// prffac with givenSurface, transformation and mode) and, for a face of more than four edges,
// the end plane of each of its loops (ytaig1 on the edges of its curves, their senses by
// sensco).  The three lists (kind 2, entry k the 32-bit word start + k of `reference`) share
// one table of 2 n + 5 words taken over `reference` (n the face's edge count, 4 for a
// limited surface; curves' handle, the caller frees it, also after a failure): the curves of
// the copy in loop order (capacity 2 n), the loop's member count (count: the face's loops,
// 0 for a limited surface; the entry always written) and the faces of the copy (capacity 4).
// copy: the copy's first face, or for a limited surface that face's support (numbers).
// planes: room for planeRoom planes, one per loop (planeCount of them); planeFlag 0 none
// sought, 1 every loop has its plane, 2 a loop has none.  Other element types: nothing done
// (IER 0); a skin: nothing done, trace stage 9 with IER 0.  IER 14 a number (stages 1, 12,
// 16, 21, 22), 27 no face records (2), 23 a face of several loops (3) or more loops than
// planeRoom (18), 36 a table (4, 10, 11), prffac's (8), sensco's (13), 202 a curve's link
// 122 (14) or no edge on its ring 124 (15), ytaig1's (17), 459 the corners of a loop not
// coplanar (19), 458 its points on a line or not coplanar (20).  What the copy made stays
// for the caller to erase.  The spare word is not read.  Trace "YTAIGU  ", stage x 1000 +
// IER.
void ytaigu(const R8* transformation, cI mode, cI givenSurface, cI spare, cI profile, V reference, I copy,
            GrowList& curves, GrowList& loops, GrowList& faces, I planeFlag, I planeCount, cI planeRoom, I4* planes,
            I ier);
// The plane through a loop of count curves (edges: element numbers of their edges, in loop
// order, with their senses +1 / -1), from the edges' sample points (ytardi) fitted with
// ynlalh / yngcoa within TOL(1): a run of curves lying in one plane is followed until a
// curve leaves it, whose start vertex is a corner (into corners, room for 2 count points of
// three doubles; cornerCount); the loop's closing vertex is a corner too when the last curve
// does not go on in the first run's plane or line (not counted twice: squared distance to a
// corner below TOL(1) squared).  Fewer than three corners: the fit of all points; more: the
// fit of the corners.  result 1 the plane made (defpl subtype 24; plane its number), 2 the
// corners not coplanar, 3 the points on a line or not coplanar (IER 0 for both).  A fit
// that answers a line (4717, or 0 with a line) classes a curve or run as straight.  IER 14
// a number (stages 1, 17; 22, 26 the plane's, which is erased), ytardi's (2), 36 a point
// list (3, 4, 14), 27 a fit (5, 6, 8 to 12, 15, 16, 20, 23, 24) or defpl (21, 25), 16 a
// curved member off its own plane (7), tmnext's (13, 18), 23 the corners on a line (19).
// Trace "YTAIG1  ", stage x 1000 + IER.
void ytaig1(const I4* edges, const I4* senses, cI count, R8* corners, I cornerCount, I plane, I result, I ier);
// One entry of ytcfer's class table: an 8-byte word of `data` per boundary curve.
struct CurveClass {
  I4 klass;  // 3 in the end plane, 1 both ends in it (not the rest), 2 an end off it; 0 not classed
  I4 group;  // 0 for class 3; a curve that leaves the plane opens a group, one that reaches it closes it
};
static_assert(sizeof(CurveClass) == 8 && offsetof(CurveClass, klass) == 0 && offsetof(CurveClass, group) == 4);
// The class of every boundary curve against its loop's end plane (planes[l], element numbers,
// one per loop): curves (entry k the 32-bit word start + k of `reference`, loop after loop)
// and loops (their member counts, likewise; they must add up to the curves' count) as ytaigu
// gives them.  Each curve's edge (link 122, then the first of chain 124, type 249) sampled
// by ytardi, within TOL(1) of the plane wholly (class 3, group 0), at both end points only
// (class 1, a group of its own) or not at an end (class 2; the run from the curve leaving
// the plane to the one reaching it shares a group; the first curve is in group 1).  With a
// single loop a run that goes on across the closing vertex joins group 1 whole.  classes:
// cleared, then handle, start (entry k the CurveClass at data word start + k), capacity 0,
// count of a table of kind 3 that the caller frees (also after a failure; entries not
// classed are 0).  IER 36 a table (stages 1, 2), 14 a number (3, 5, 10), 27 the loop counts
// (14), sensco's (4), 202 the plane's zone (6) or a link (7, 8), 27 not an edge (9),
// ytardi's (11), tmnext's (12), 23 yngcoa failed or answered neither 0 nor 1 (13).  Trace
// "YTCFER  ", stage x 1000 + IER.
void ytcfer(V reference, const GrowList& curves, const GrowList& loops, const I4* planes, WorkArea& classes, I ier);

void prxfin(I scratch, cI one, cI value, cI n, cI g, const I4* faces, const I4* group, const I4* code,
            const I4* fval, cI nw, const I4* counts, I vol, I ier);

// A curved face of one loop (or a limited surface), the first element that `surface`
// (number) lists, closed into a VEL (vol: its pointer, 0 on failure): a copy of it made
// (ytaigu, with transform and mode), each boundary run that leaves the closing plane cut off
// by a planar face to its chord (prflat), the rest closed by one or two caps (prfclo, at
// most four curves; two collinear chords need none) or a face on each loop's end plane
// (ytcfer's classes, prfpln); surface faces group 1 value 1, each lateral face a group of
// its own, the caps one more, value 2 (a skin: a group and value per face); value to every
// block (prxfin).  IER 27 the number (stage 1), a face of two loops (2); 36 its list (1) or
// the run table (17); 14 the listed element (3); a plane support or a flat patch 161 (35);
// 23 end planes not one per loop (6); 27 curves without a surface face (24); 459 every
// curve of one loop leaving its plane (41); 23 several loops with a curve off its plane
// (19); the callees' (4 ytaigu, its 458 / 459 of a loop without plane let through; 9
// tesclo, 14 / 17 / 18 prflat, 15 prfclo, 16 ytcfer, 22 prfpln, 25 prxfin (14 a face not
// converted), 33 tescro, 50 / 51 yttycr, 52 tmnext, 53 consen turning a second chord that runs
// against the first).  After a failure nothing the call made stays: the copy, the
// chords, lateral and cap faces with their edges and planes, the end planes.  Trace
// "PRXCLO;", stage x 1000 + IER.
void prxclo(cI surface, cI value, const R8* transform, cI mode, I vol, I ier);

// A planar face on the plane element (pointer) from the n curve elements (pointers, by
// contour: the k per-contour counts): an edge on the plane per curve (copuls, defare), the
// outer contour found by coninc (the candidate moves to contour c when it lies inside c;
// coninc's own IER is not taken, but a refused table fails with 36 at stage 2) and put
// first with its count, the face defined (deffac, senses 0, loop table (k, counts)) with its
// boxes (tovif0 mode 0); supdst on every curve.
// IER 27 not a plane (stage 1, nothing taken), 36 a table (2, 3, 7), 202 the plane's zone
// (4), 27 a curve's link 122 (5), 201 / 27 its records (6 / 19; 36 at 6 when they are
// there but their general form was refused room), 23 not laid on the plane
// (8), defare's (9), deffac's (16), tovif0's (18).  After a failure the edges made and the
// face are erased.  Trace "PRFPLN; ", stage x 1000 + IER.
I4 prfpln(const I4* curves, const I4* counts, cI n, cI k, cI plane, I face, I ier);
// The sample points of an edge (pointer) into pts (three doubles each, npts of them): on
// each arc from the limits' first to their last, the arc's sample count m at t = 0, 1 /
// (m - 1), ... (the step added, never multiplied), those before the start parameter on the
// first arc and after the end parameter on the last left out; aretan on a limited surface,
// aretap on a plane.  pts must hold the sum of the arcs' counts.  IER 202 the curve (stage
// 1), the limits (2), the support's record (3).  Trace "PRFDIS; ", stage x 1000 + IER.
I4 prfdis(cI edge, I npts, R8* pts, I ier);
// The cap planes (element numbers into planes, ncap of them) through the samples of n
// boundary elements (npts[i] each, one after the other in pts), fitted within 0.5 TOL(1):
// mode 22, or 10 with two elements, one plane of every sample (not coplanar: IER 23,
// stage 3; only a line: stage 2); mode 20, or 10 with four elements, one plane when every
// sample is coplanar, else two; any other mode two: elements 1 and 2, elements 3 and 4,
// each coplanar (else stage 5).  A straight group makes no plane: merge := 1 or 2 (the
// group of two), 3 (the single group).  An equal plane of the model is used, else a plane
// of subtype 24 defined (defpl's IER, stage 8); the planes defined are erased again after
// a failure.  IER 23 a fit (stage 1), 27 a number (9).  Trace "PRSCLO;", stage x 1000 +
// IER.
I4 prsclo(cI mode, cI n, const I4* npts, const R8* pts, I ncap, I4* planes, I merge, I ier);
// The cap faces (element numbers into faces, nfaces of them) of a boundary of n (1 to 4)
// curve elements (element numbers, in loop order), each sampled on the first edge of its
// geometry's 124 ring: the planes of prsclo (mode 22 one loop with coplanar corners, 21
// warped corners, 10 several surface faces), the curves projected onto them as edges on the
// curves' rings (copuls, defare).  Two planes (modes other than 10): cap 1 elements 1 and
// 2, cap 2 the others, both closed by a diagonal line joining the far ends of elements 1
// and 2 (their nearest ends within 3 TOL(1) the shared corner).  Mode 10, one plane, four
// curves: two loops of two, side by side (two faces) or nested (one face of two loops, the
// outer first, pptfap).  A straight half (merge 1 or 2) bounds no cap: its two edges are
// merged by klumgs (sobr14) once the faces stand, and n := the curves left (merge 1: the
// curves after the first two).  faces and n are written on success only.  IER 27 a number
// (stage 1), 14 link 122 (2), 202 no edge or its records (3, 4), 36 the samples (5),
// prfdis's (6), 23 the planes (7), 23 the ends of elements 1 and 2 (8-10) or no shared
// corner (29), 23 the diagonal (11-13; 201 / 27 its records, 14 / 15), 202 / 201 / 27 an
// element's records (16 / 17 / 18), 36 the projection table (19), 23 a curve that does not
// project (20), 14 an edge (21), 27 / 23 / 27 the loop test's edges (22 / 23 / 24),
// deffac's 27 (25), 202 a plane (26), 27 a face's number (27), tovif0's (28), klumgs's (30).
// After a failure nothing made stays: faces, edges, diagonal and the planes defined.  Trace
// "PRFCLO;", stage x 1000 + IER.
I4 prfclo(const I4* elems, I n, cI mode, I4* faces, I nfaces, I ier);
// The ruled surface of a curved piece (3, 247, 248) between its images on the two bounding
// planes (resat1, traels along the matppe matrices composed with the placement; regals,
// defsur, surdes); mbures on the piece's curve element.  IER 27 link 122 (stage 1), another
// type (2), 201 / 27 its general form (3 / 11; 36 at 3 when refused room), 36 the table (4), 27 a carried curve (5),
// 27 collapsed on a plane (6: ends within TOL(4) squared, length below TOL(2)), defsur's
// (7), surdes's (10; the surface erased).  Trace "PRSPRI; ", stage x 1000 + IER.
I4 prspri(const R8* placement, cI mode, cI piece, const R8* direction, const R8* firstPlane, I surface, I ier);
// The curves and edges of m faces (1 or 2 halves) on a ruled surface (u along the curves,
// v from the bottom curve to the top one): the bottom and top iso curves (whole, or their
// halves at the middle of u), each a general curve with its edge, unless flags[0] / [1];
// then the lateral lines at the start and end of u (m 2: the start, the middle's two
// edges on one line, the end's edge on the start line).  curves: bottom(s), top(s),
// laterals; edges in the same order (m 2: start, middle end of half 1, middle start of
// half 2, end).  IER 202 the surface (stage 1), 36 the table (2), 142 an iso curve (3, 4,
// 8), wlarcr's (5), defcrv's (6), defare's (7, 12), 14 mnpext (9), ptptln's (10), defln's
// (11); what is made stays counted.  Trace "PRFPR1; ", stage x 1000 + IER.
I4 prfpr1(const std::int8_t* flags, cI m, cI surface, I4* curves, I count, I4* edges, I edgeCount, I ier);
// The m ruled faces of a curved piece: on a new surface (existing 0, prspri) or the limited
// surface given (a number), their curves and edges (prfpr1), faces of (bottom, lateral,
// top, lateral) with their boxes (tovif0 mode 2 for one face, 0 for two).  IER prspri's
// (stage 1), prfpr1's (2), deffac's (7), 14 the number (10), 12 a negative one (11),
// tovif0's (12).  After a failure the faces, edges and curves made, and a surface made
// here, are erased.  Trace "PRFPRQ; ", stage x 1000 + IER.
I4 prfprq(cI existing, cI m, const R8* placement, cI mode, cI piece, cI sense, const R8* direction,
          const R8* firstPlane, I4* curves, I count, I4* faces, I faceCount, I ier);
// The lateral faces of one profile element (3 leading to 247 / 248, or 247 / 248) cut into
// pieces (prxdcd): a planar face per straight piece (prfprp), m ruled faces per other piece
// (prfprq; m 2 for a lone piece of a closed element, single 2), the pieces erased (the
// element's own geometry stays), the shared laterals made one (prxchn, closed for single
// 2).  curves: the bottoms, the tops, then (single 1) the element's end laterals, reversed
// for sense -1, else two zeros; count 2k + 2.  IER 27 link 122 (stage 1), another type (2),
// 36 the table (3), prxdcd's (4; 27 more pieces than arcs), prfprp's (5), 27 a number (6,
// 10), prfprq's (7), the erasure's (8), prxchn's (9), 27 no arcs (11), 202 zone 2 (13), 14
// / 27 the existing surface (15 / 16).  After a failure nothing made stays.  Trace
// "PRFPRI; ", stage x 1000 + IER.
I4 prfpri(cI existing, cI single, const R8* placement, cI mode, cI element, cI sense, const R8* direction,
          const R8* firstPlane, I4* curves, I count, I4* faces, I faceCount, I ier);
// The prism of a circle (3 leading to a 248, or a 248 of kind 1 / -1) standing square
// between the bounding planes: the cylinder between its two images (prsprc), single 1 one
// face, 2 two half faces (prfco1); the lateral lines exchanged when the cylinder was
// built flipped.  IER 27 link 122 (stage 1) or another type (2), prsprc's (3), prfco1's
// (4); after a failure the surface made and its curves are erased.  Trace "PRFPRC; ".
I4 prfprc(cI existing, cI single, const R8* placement, cI mode, cI element, cI sense, const R8* direction,
          const R8* firstPlane, I4* curves, I count, I4* faces, I faceCount, I ier);
// The cylinder of the circle between its images on the two bounding planes (trconi,
// defcan, regals from the first to the second, or from the second reversed (wreobi) when
// the second plane lies below the first along its normal: flip 1) with its description
// (zone 51: kind 7, the centres, the radius twice, the reference direction, the angles,
// mirrored when flipped); the existing surface when a number is given (negative: IER 12,
// stage 17).  The circles made are erased.  IER 27 (1-5, 18), the definers' (6, 8, 11,
// 12, 13, 15), 202 (7), 201 (9), 36 (10), 14 (16).  Trace "PRSPRC; ".
I4 prsprc(cI existing, const R8* placement, cI mode, cI element, const R8* direction, const R8* firstPlane,
          I surface, I flip, I ier);
// The curves and edges of n faces on the cylinder (u along the circles, v from the first to
// the second): the circles, whole or in halves from the description's start angle (crecr1;
// general curves on a surface of another description), unless flags[i]; the lateral lines
// as prfpr1 lays them (the middle at the end of patch nu / 2 and the start of the next).
// IER 202 (stage 1), 36 (2), 142 (3, 8, 17), crecr1's (4), wlarcr's (5), defcrv's (6),
// defare's (7, 12), 14 (9), ptptln's (10), defln's (11).  Trace "PRFCO3; ".
I4 prfco3(cI n, cI surface, const std::int8_t* flags, I4* curves, I count, I4* edges, I edgeCount, I ier);
// The n faces of the cylinder from prfco3's edges (4 each, 3 when a flag is set), tovif0
// mode 2 for one face, 1 for two.  IER prfco3's (stage 1), deffac's (6), tovif0's (9);
// after a failure the faces and edges made are erased.  Trace "PRFCO1; ".
I4 prfco1(cI n, cI surface, const std::int8_t* flags, I4* curves, I count, I4* faces, I faceCount, I ier);
// The lateral faces of one profile element (3 through link 122, 247, 248) between the
// prism's planes (frame: the 8-byte words of the prism's description from word 1: 4-6 the
// direction, 7-10 and 11-14 the bounding planes, 15-18 the profile plane): a circle whose
// planes stand square to the direction (mode 1 to 4, normals within TOL(5), axis drift
// below TOL(2)) by prfprc, anything else by prfpri.  IER 202 link 122 (stage 1), 27
// another type (2), the builder's (3 / 4); after a failure the curves and faces listed are
// erased.  Trace "PRXPR1; ", stage x 1000 + IER.
I4 prxpr1(cI existing, cI single, const R8* placement, cI mode, cI element, cI sense, const R8* frame, I4* curves,
          I count, I4* faces, I faceCount, I ier);
// One cap of a prism: a plane element (subtype 24) made from the profile plane (a, b, c, d)
// carried along the direction onto the bounding plane (matppe, composed with the
// placement, a TransformMatrix of 12 doubles) and on it the planar face of the n curves
// (element numbers, by contour: the k counts) by prfpln.  The mode is not read.  IER 36
// the table (stage 1), matppe's (2), trpl's (3), defpl's (4), 27 a number (5), prfpln's
// (6); after a failure the cap plane is erased.  Trace "PRXPR2; ", stage x 1000 + IER.
I4 prxpr2(const I4* numbers, cI n, const I4* counts, cI k, const R8* direction, const R8* boundingPlane,
          const R8* profilePlane, const R8* placement, cI mode, I face, I ier);
// The planar lateral face a straight piece (a line element 2 or its line 246) sweeps out
// between the two bounding planes: the line carried onto each plane along the direction
// (matppe, composed with the placement), the lateral lines at its start and end, the face
// on the plane through the end on plane 1, the start on plane 2 and the start on plane 1
// (fpln, defpl subtype 24) by prfpln.  firstPlane: the first bounding plane's (a, b, c, d),
// the second's and the profile plane's after it.  curves out: bottom, top, lateral at the
// start, lateral at the end (count 4).  Mode and sense are not read.  IER 23 link 122
// (stage 1), 27 not a line (2), 202 its zones (3, 4), 36 the table (5), 27 matppe (6),
// defln's (7, 10), 14 mnpext (8), ptptln's (9), fpln's (11), defpl's (12), prfpln's (13);
// after a failure the curves and plane made are erased.  Trace "PRFPRP; ", stage x 1000 +
// IER.
I4 prfprp(const R8* placement, cI mode, cI piece, cI sense, const R8* direction, const R8* firstPlane, I4* curves,
          I count, I face, I ier);
// The lateral curves (element numbers, two per piece: start, end) that neighbouring pieces
// share made one, pair by pair: a closed chain (closed 1) (1, count) first, then (2, 3),
// (4, 5), ... while the first is at most count - 2.  Running the same way (senare on the
// edges their geometries' rings 124 lead to): one stays (b's geometry type 0: a; a's 0:
// b; a line, then a canonical curve, first; else a) and takes the other's edge onto its
// ring, the other is erased; opposite ways: klumgs (sobr14, the sense as senare gave it,
// mode 0).  Two zeros are passed over.  IER klumgs' (stage 1), 142 a number (4), senare's
// (5), the erasure's (6), 202 link 122 (7) or 124 (8), 161 one zero in a pair (9); pairs
// handled stay handled.  Trace "PRXCHN; ", stage x 1000 + IER.
I4 prxchn(cI closed, const I4* laterals, cI count, I ier);
// ---- sweep placement ----
// The sweep's trihedron (X, Y, Z, origin: 12 doubles) at (arc, parameter) of the position
// element: the origin its point, Z the spine's unit tangent there (the position element's
// own when it is one of the n members or in second-curve mode, reversed for sense -1; else
// the tangent of the first member the point projects onto, or, beyond the chain's ends,
// the end tangent of the nearer overshoot (trace -4119 "RATTRAPAGE:PROJ ETENDUE SUR
// SPINE"), by the members' senses from sensco), Y the reference normal (a plane's U x V, a
// limited surface's Su x Sv at the first foot, a skin's at the nearest foot with Su
// reversed for a face turned in the skin (offvos sign), without reference the axis least
// along Z) made square to Z (hundreds digit 1: as it is), X = Y x Z.  The position tangent:
// the unit derivative turned along Z.  Mode units digit 0: designations are numbers (the
// position element as it is), else pointers; tens digit 1: second-curve mode (the list the
// second curve alone, Z made square to its start tangent).  IER 4607 n 0 (stage 1), n not 1
// in second-curve mode (10), Y along Z (9); 4917 senses not found, or a member left
// without a sense (17); 4601 a member's data (19); 36 for a refused table (15, 17, 19);
// 4119 no extension (20); 4922 no foot on the surface or skin (8); 1997 the reference's
// zone (7) or type (27; 7 after 200 / 201); the converters' (6, 16, 21, 24), ypreva's (18,
// 23, 25), yntrnr's (2, 26), offvos's (28).  gmacer words 3, 4, 17, 42 cleared.  Outputs
// only on success.  Trace "YTSWAXC POSITIONNE TRIEDRE COURANT SWEEP;", IER x 100 + stage.
void ytswaxc(cI mode, cI position, cI arc, cR parameter, cI n, const I4* list, cI sense, cI reference, R8* tangent,
             R8* trihedron, I ier);
// An axis-system element of the trihedron (its origin, first and second axes; gcwaxs under
// the text gueloc gives): element as created (mode units digit 0) or giucnz of it.  IER the
// failing call's (stages 1-6: girenv, gicaxm before, gictem, gcwaxs, gicaxm after,
// giucnz); the element made is erased after a failure.  Trace "YTSWDAX;", IER x 100 +
// stage.
I4 ytswdax(cI mode, const R8* trihedron, I element, I ier);
// The placement (12 doubles) carrying the frame of the placement element (pointer; its
// zone 2 a placement) onto the sweep's trihedron at the start (end 1) or the end (any other
// value) of the spine member (pointer: 246, 247, 248, or 2 / 3 leading to one): its limits
// read there, the trihedron placed by ytswaxc on pointers (the reference and the n list
// members pointers too) with the axis along the member at its start and against it at
// its end, an axis-system element of it left in the model (ytswdax), then the placement
// element's inverse composed with it.  IER 202 link 122 (stage 2) or the member's records
// (4 / 5 / 6) or the placement's zone (9); 27 member 0 or another type (3), the axes
// (11), a singular placement (12); ytswaxc's 4922 as 472, 4119 as 245, others 27 (7).  The
// axis-system element is erased after a failure at 9 or 12.  Traces "YTSWPPD": the
// callee's code x 100 + stage, then IER x 100 + stage.
I4 ytswppd(cI reference, cI placementElement, cI member, cI end, cI n, const I4* list, R8* placement, I ier);
// The spine (a line, general or conic curve, or 2 / 3 leading to one) oriented against the
// n members of the center curve and, when asked, cut back between the projections of the
// center curve's ends: the ends projected onto the spine (kuipag, checked by kuipar;
// beyond its ends along its end tangents, notice -4119), the projection order PT and the
// two tangent votes summed; diagnostic 0 nothing done, 1 a reversed copy, 2 neither end
// found (IER 0), 3 a cut copy, 4 cut and reversed.  A new spine is a general curve of the
// spine's arcs (defcrv, mnpinv), the given spine never changed; else newSpine is the
// spine.  Mode digits (1 each): units pointers, tens senses given in `senses` (else the
// reference array of the work table, the senses by sensco), hundreds the inner code as
// IER, thousands reference sense +1, ten-thousands relimitation allowed (a closed spine
// never cut).  Failures: inner codes (36 the table 8, sensco 10 (4917 a member left
// without a sense), ytadml 2, tmnextg 4 / 12, defcrv 5, mnpinv 6) answer 3999, conversion
// codes (1, 3, 7, 9) their own (hundreds digit: the inner code, or 23).  A curve made
// before a failure is erased.  Trace "INVERSION SPINE ", code x 100 + stage.
void ytsworc(cI mode, cI spine, cI n, const I4* members, I4* senses, I newSpine, I diagnostic, I ier);
// No-op entries called at ytsworc's notices.
void ytswora();
void ytswori();
void ytsworv();
void ytsworx();
// The number of points (3 to 1000) a conic arc of candec's kind (1 circle, 2 ellipse, 3
// parabola, 4 hyperbola; sizes a, b, limits t1, t2) needs so that no piece is longer than
// TOL(7) and no chord height above TOL(6); 0 for another kind.
I4 candec(cI kind, cR a, cR b, cR t1, cR t2);
// total := the points prxvdx makes for the n profile elements (numbers): a line (2, 246) 2,
// a general curve (247, or 3 leading to one) the sample counts of its arcs from the start
// arc to the end arc (an arc's count below 1 counts 0), a conic (248, or 3 leading to
// another geometry) candec's count.  IER 27 a number (stage 1), another type or a conic of
// a class candec does not sample (3); 202 link 122 (2) or the curve's records (3).  Trace
// "PRXRMA; ", stage x 1000 + IER.
I4 prxrma(const I4* numbers, cI n, I total, I ier);
// The sample points of the n profile elements (numbers) in a point table of the caller's
// (points: handle, start, capacity, count; kind -24 over `reference`, point k at item start
// + k; 3 x total + 100 points, never grown): a line its two ends, a general curve m points
// per arc spread over the arc's part of the limits (one sample: the part's start), a conic
// candec's count from word 6's parameter to word 7's.  The caller frees the table, also
// after a failure.  IER prxrma's (stage 1), 36 a table (2-4), 27 a number (5), 202 link 122
// (6, 8) or a line's records (10), 27 a line's ends (7), another type or a curve's records
// (9).  Trace "PRXVDX; ", stage x 1000 + IER.
I4 prxvdx(const I4* numbers, cI n, V reference, I4* points, I ier);

// The junctions along a chain (element numbers of 2, 3, 246, 247, 248 elements, chain order)
// whose tangents turn by more than the threshold (radians): between the arcs of each general
// or canonical curve, between consecutive elements (senses by sensco), and, when closed is 1,
// from the last element's end to the first's start; count := their number.  A line or conic
// alone has none; one open curve of one arc none.  Mode 1: header (a GrowList of 32-byte
// JunctionRecords, kind -32, allocated against tableBase at prxmjo's bound, the caller's to
// release) gets one record per junction counted, in the order met, none beyond its capacity.
// IER 36 a table (stages 1, 5), 14 a number (2), 202 no geometry (3), another type (29) or a
// side's zone (12-15, 23, 24, 27, 28), prxmjo's (4), sensco's (6), tmnext's (7), 201 / 27 no
// general form (8, 9, 16-19, 21, 22, 25, 26), 27 an angle (10, 11, 20).  Trace "YTCOTG  ",
// stage x 1000 + IER.
void ytcotg(const I4* numbers, cI n, cI closed, cR threshold, cI mode, I count, V tableBase, I4* header, I ier);

// The curves (element numbers of 2 / 3 elements, by contour: `groups` counts) made to run
// their given way: every curve whose sign is -1 reversed in place with every edge on its
// geometry's ring 124 (trace "RI143267 ARETE INVERSEE:OK" per edge): a line through its ends
// the other way, a general curve with its description zone 45 made again, a canonical curve
// on its support plane with V turned round (an equal plane, else a new one).  With a plane
// (element number) the senses are those of a temporary planar face on the contours (prfpln
// stage 6, sensfa 30, pptfax 7; erasing it 8, IER 23): the first contour counter-clockwise,
// the others clockwise; the face and its edges are erased on every path.  IER 36 a table
// refused (1, 4, 13, 33), 27 a number (2, 10) or another type (3), 202 a zone missing,
// 23 a line not made again (26), or that of the rewriting call.  Curves reversed before a
// failure stay reversed.  Trace "CONSEN;", stage x 1000 + IER.
void consen(cI groups, const I4* counts, const I4* curves, const I4* signs, cI plane, I ier);

// The pieces of a sweep's guide chain: PieceDescriptor of the PieceTable (in the caller's
// area from `base`: section 1 the pieces' element numbers, 2 their senses, 3 their pointers,
// NMAX words each), every piece a new copy running the chain's way.
struct PieceDescriptor {
  I4 handle;  // of the PieceTable, 0 when none
  I4 start;   // entry k of the table is 32-bit word start + k from base (base word 1)
  I4 length;  // 3 x NMAX
  I4 count;   // the pieces
};
static_assert(sizeof(PieceDescriptor) == 16);
// A contour yields oriented copies of its members (ccvcla), any other element a duplicate;
// senses by sensco, the pieces of sense -1 reversed (consen).  IER 36 (stages 1, 4), 14 a
// number (2, 6, 9, 11), prxmjo's (3), ccvcla's (5), dupels' (10), sensco's (7), consen's
// (8).  The copies are counted in the descriptor as they are made, also when a later copy
// fails (the caller erases them and releases the table).
// Trace "YTDECC  ", stage x 1000 + IER.
void ytdecc(const I4* guides, cI n, cV base, PieceDescriptor& pieces, I ier);
// The spine of a sweep from a guide chain: its pieces joined one after another (toccmm,
// mode 1), optionally laid on the relimiting plane moved to the spine's first end point (a
// plane 4; a line 246, or a 2 leading to one: the plane normal to it through its origin).  A
// general curve with tangent breaks (above TOL(10)) is erased: flag 1, spine 0, IER 0,
// trace "IDIAG YTCOTG SPINE KO".  Only the spine (or nothing) is left; spine 0 after any
// failure.  IER 14 the relimiting element unknown (1) or of another type (19) or a piece
// (4); 202 the plane's zone (2), 90 the line (18, 20); 36 a table (3, 21, 24); an empty
// chain 27 (17); ytdecc's (17), toccmm's (5), ytadml's (8), dfcva1's (13), ytcotg's (15);
// 27 a piece's box (6) or the erasure of a broken spine (16); the laying on the plane 26
// (nothing left, 26), 23 (25, 28) or elicou's (29); tmnext's (27).  Trace "YTCRSP  ",
// stage x 1000 + IER.
void ytcrsp(const I4* guides, cI n, cI relimiting, I spine, I breakFlag, I ier);

}  // extern "C"
