// Point classification and projection: a representative point of a face, the senses of a
// face's edges in their loops, and the consistent orientation of the faces of a skin.
//
// C linkage, every argument by reference, IER last; no function value except tofaed's status.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace cls {
// The value of IER on entry that switches on the visualisation and debug modes of the
// orientation and loop tests.
inline constexpr I4 kVisualDebugValue = 7777;
}  // namespace cls

extern "C" {

// Point of the support at the mean parameters of the n edges' end points.  arcs and ranges
// hold the addresses (as adres1 answers them) of each edge's zones 2 and 3; support the
// address of the support's zone 2, kind its type (5 a cell surface, else a plane).
void patfac(const I4* arcs, const I4* ranges, cI n, cI support, cI kind, R8* point);
// The same for a face element.  Point (0, 0, 0) and IER 36 (table refused) or 202 (a zone
// of an edge or of the support missing).
void facpt(cI face, R8* point, I ier);

// One sense (+1 / -1) per edge of the face (element pointer), loop after loop, in the
// face's own order: the way each edge runs so that it starts where the previous one ended,
// consecutive edges joined within the square of the working tolerance.  An edge whose ends
// meet in space (a closed edge) is turned by its ends in the support's parameters, then by
// its tangent there.  sensfa: TOL(1), a wider loop closure widens the tolerance for the
// loops after it; sensfc: the same, a wider closure fails, and gap answers the largest
// distance met; sensft: the caller's tol, no gap fails, tolsq := tol^2 raised to every
// larger squared gap accepted.  IER 202 (stage 10) face or edge zones missing, 15 a
// junction (stages 1, 2), a loop of one edge (3) or a closure (4, 5) out of tolerance; the
// table is then not to be used.  Trace "SENSFA (VISU: ACTIVER DEBUG ET RECOMP.);" with
// IER x 100 + stage.  Components that run out before the loop table does: IER 0.
void sensfa(cI face, I4* senses, I ier);
void sensfc(cI face, I4* senses, R gap, I ier);
void sensft(cI face, I4* senses, cR tol, R tolsq, I ier);
// Settles the entries of loop `loop` marked undetermined (+2 / -2, the sign a guess) by the
// reversals whose gaps (distances, not squared) add up to the least length; the first such
// combination on a tie.  Each reversal is traced 999 "SENSFB;".  IER 27 loop out of range
// (1), face not found (2), an edge's zones (4, 5); 36 its work table refused (3); trace
// "SENSFB;" with IER x 100 + stage.
void sensfb(cI face, cI loop, I4* senses, I ier);

// Describes the face (element number) in a table of 32-bit words allocated relative to
// base (altes, kind 2, under the caller's handle; word k at base + 4 (start + k - 1)): per
// loop its edge count; the edges' element numbers in the face's order; each edge's sense
// (sensfa) times its loop's sign, negated for every loop after the first; each loop's sign
// (+1 the first loop, -1 the others).  Answers the loop and edge counts; 1 on failure with
// error 14 (face or edge number not convertible), 27 (no loop table), 36 (table refused),
// 23 (fewer edges than the loop table announces) or sensfa's IER; a table already made
// stays under the handle for the caller to release.  Trace " TOFAED " with stage + 100 x error.
I4 tofaed(cI face, I loops, I edges, cV base, I start, I handle, I error);

// Orients the count faces consistently: flags[i] (one logical byte each) true when face i
// turns the same way as face 1, whose flag is true.  IER 36 table refused, 202 a face
// record missing, sensfa's IER, 37 a disagreement or a face the orientation cannot reach.
// Trace "ORNVO1  " with IER x 100 + stage (3700 for an unreached face).
void ornsk1(const I4* faces, cI count, std::int8_t* flags, I ier);
// Least form: the same orientation for the faces of one domain of a volume, face 1 taken
// as turning out of the solid (its support's normal is not classified against the volume).
void ornvo1(const I4* faces, cI count, std::int8_t* flags, I ier);
// Orients the faces of a skin and adds its zone 31 (an 8-byte word 0, then +-1.0 per face
// in part order).  IER 36, or that of ornsk1 or ajodes; no trace of its own.
void ornski(cI skin, I ier);

// Least forms of the interior point of a face: the face's boundary sampled in its support's
// parameters (cell + fraction on a patch surface, plane parameters on a plane), a search
// from the middle of each boundary piece along its normal, each trial tested by the parity
// of the boundary's crossings; the point returned lies midway across the face along that
// normal.  Cells iu, iv (1, 1 on a plane) and the parameters in the cell.  IER 27 the face
// not located or without edges, 202 an edge's zones missing, 142 no interior point; the
// outputs are written only on success.  Trace "PPUFAC  " with the IER.  ppufac1's senses
// are not read (the parity test needs no edge sense); an IER of -666 on entry is not read.
void ppufac(I iu, I iv, R u, R v, cI face, I ier);
void ppufac1(I iu, I iv, R u, R v, cI face, const I4* senses, I ier);

// Least form: line mode 0 only (other modes IER 89).  The iso lines of toisof (nu lines of
// constant u, nv of constant v) as the face's zone 32 behind its header word: attribute
// mode 1 the caller's 8-byte word, mode 0 the present zone's header or, without one, the
// standard word in both halves.  The zone is rewritten or added (a failure before leaves
// it as it was).  density and spacing are not read.  Trace "TOISOG  ", stage x 100 + IER
// (1 the zone, 4 the lines).
I4 toisog(cI face, cI lineMode, cI nu, cI nv, cR density, cR spacing, cI attributeMode, cV attributeWord, I ier);

// ---- a parameter point against loops of curve stretches (the toolkit's point-in-face
// tests).  A loop is given by the word numbers, in the area `area` (8-byte words from 1),
// of each edge's curve record in its support's parameters and of its EdgeLimits, and the
// edge's running sense (-1 backwards) ----
// Position of the point against the one loop: 1 outside, 0 on the loop in the parameter
// plane (within TOL(2) for pptfpx, a plane's parameters; within the cell tolerance of the
// support for pptfdx, which takes the point's cells), -1 inside with the loop winding
// counter-clockwise about it, -2 inside winding clockwise (also for n = 0).  The distance
// T serves only the assembly of loops, which these entries do not make.  Least forms: no
// seam treatment; the cell tolerance is TOL(2).
void pptfdx(cI iu, cI iv, cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits,
            const I4* senses, cR tolerance, I position);
void pptfpx(cR u, cR v, cV support, cV area, cI n, const I4* curves, const I4* limits, const I4* senses,
            cR tolerance, I position);
// Orientation of loops by their signed area in the parameter plane (cell numbers added to
// the fractions): a flag (one logical byte) true when the area is positive.  pptfax: every
// loop of a face element (pointer), its senses from sensfa; pptfaz: the same with the
// caller's senses (one per edge of the face).  IER 36 the sense table refused (stage 1),
// sensfa's IER (2), 202 a face or edge zone missing (3): trace "PPTFAX;" with the stage,
// the flags of the loops finished written.  pptfaw, pptfaa: one loop (curve records and
// limits as absolute words of `data`), pptfaa also answering the area.  n = 0 writes no
// flag.
void pptfax(cI face, std::int8_t* flags, I ier);
void pptfaz(cI face, const I4* senses, std::int8_t* flags, I ier);
void pptfaw(cI n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, I ier);
void pptfaa(cI n, const I4* arcs, const I4* ranges, const I4* senses, std::int8_t& flag, R area, I ier);
// The integrand of the area, (P - R) x P', at t on the current arc.
R8 pptfa0(cR t);
// A parameter point inside the face bounded by `loops` loops (edgeCounts[k] edges each, n in
// all): edges holds the n curve-record words then the n limits words (absolute words of
// `data`), senses one per edge; the search starts at edge `first` (0: 1).  support is the
// data word of the support record, kind its type (5 a cell surface, else a plane).  IER
// 142 no point found, 15 too many trials from one edge point (trace "PPUFAC  " with IER).
void ppuisg(cI loops, const I4* edgeCounts, cI n, const I4* edges, const I4* senses, cI first, cI support, cI kind,
            I iu, I iv, R u, R v, I ier);

// ---- iso lines against the loop polygons of a face ----
// Table descriptors are four 32-bit words: allocation handle, start (data word of the
// table's first 8-byte word), capacity in 8-byte words, count.  The loop polygon table
// (`polygons`): N, the N point counts (32-bit), then from word N / 2 + 2 the points (u, v)
// in global form (cell + fraction; 1 + the coordinate on a plane), loop 1 the outer one.

// Cuts the iso line of direction 1 (u = cell + fraction) or 2 (v fixed) with the loops and
// appends each piece between consecutive crossings whose middle lies inside the face as
// three words (16-bit direction - 1, 16-bit cell, f32 fraction: the line, the piece's lower
// and upper end) from word start + count + 3 (nseg1 + nseg2) of `segments`, counting it
// in nseg1 or nseg2.  With `plane` set the ends are written as cell 1 and
// ((w - 1) + TOL(3)) / (2 TOL(3)).  `work` holds the crossings.  Both tables are allocated
// or grown as needed and left to the caller.  IER 36 (trace "TOISOI  ", 136).
I4 toisoi(cL plane, const I4* polygons, cI cell, cR fraction, cI direction, I4* segments, I nseg1, I nseg2,
          I4* work, I ier);
// result -1 when the point (u, v, global form) lies inside the face, 0 on a loop, 1 outside.
I4 toisoj(const I4* polygons, const R8* point, I result);

// Least form.  The pieces of the curve (kind 249 on the support record, kind 4 a plane, 5
// a limited surface) inside the face whose `edges` edges are given by the addresses of
// their zone 2 and zone 3 (words of base, the records from data word decale[8] + 1): the
// curve cut at its crossings with the edges and at the ends of the stretches it shares
// with them (TOL(1)), each part kept when its middle is inside the boundary by parity;
// kept parts that meet are joined, also across the closing point of a closed curve.  count
// := the pieces, their CurveSpans from word position + 1 of table (handle, position,
// capacity: reused when large enough, else taken or grown), then one pair of empty end
// groups per piece.  Overlaps are not settled: a part along an edge goes by its middle.
// IER 50 more than 80 results with one edge, 36, the crossing routine's; trace "ZFOCIL;"
// with the IER.
void zfocil(cV support, cI kind, cV base, cI edges, const I4* curves, const I4* limits, cV curve, I count, V table,
            I handle, I position, I capacity, I ier);

}  // extern "C"
