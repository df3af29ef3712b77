// Exported routines of the intersection geometry.
//
// C linkage, every argument by reference, IER last; a routine's result is 0 on success and
// 1 on failure unless said.  Points of pieces (`ExtRef`) are EXT record numbers, -1 the
// piece's start, -2 its end, 0 and -999 as the list readers take them.
#pragma once

#include <cstddef>

#include "platform/records.h"
#include "platform/types.h"
#include "shared/growlist.h"
#include "workbase/records.h"

// ==== Joining, trimming and drawing pieces; same support; patch adjacency; iso points ====

// One entry of the arc map of cctbez: the arc of the joined curve that carries an input arc
// (0: the input arc lies outside the stretches), and the parameter change from the input
// arc to it: t_joined = factor x t_input + offset.
struct ArcMapEntry {
  I4 arc;
  I4 unused;
  R8 factor;
  R8 offset;
};
static_assert(sizeof(ArcMapEntry) == 24 && offsetof(ArcMapEntry, arc) == 0 &&
              offsetof(ArcMapEntry, factor) == 8 && offsetof(ArcMapEntry, offset) == 16);

extern "C" {

// ---- joining two pieces that follow one another on one support ----
// The two stretches (a negative sense takes one in reverse) joined into a new piece of kind
// 1 in piece 1's block, the junction arcs merged, with its two end points; the pieces of
// kind other than 1 of both blocks are marked deleted.  Different supports: 0 with piece 0
// and nothing written.  A join with no merged arc fails with IER 1.  Trace "ISGCTA  ",
// IER x 100 + stage.
I4 isgcta(cI piece1, cI from1, cI to1, cI sense1, cI piece2, cI from2, cI to2, cI sense2, I piece,
          I startPoint, I endPoint, I ier);
// The join of two curve records (kind 247 or 249) with their stretches and senses into
// `joined`, which must hold 1 + the lengths of the arcs of both stretches.  closed -1 when
// the joined curve closes, else 0; merges the number of merged junction arcs; with options
// bit 0 the arc map (N1 + N2 entries, the head arc counts) into arcMap.  No result; failure
// is IER not 0, traced with the stage alone under "CCTBEZ;".
void cctbez(cV curve1, const rec::CurveLimits& limits1, cI sense1, cV curve2, const rec::CurveLimits& limits2,
            cI sense2, cI kind, cV support, cI supportType, cR lengthTolerance, cR joinTolerance, cI options,
            V joined, rec::CurveLimits& joinedLimits, I joinedLength, I closed, I merges, ArcMapEntry* arcMap,
            I ier);
// Word of arc k's header in a curve record (1, the head word, for arc 0).
I4 cctedz(cI arc, cV curve);
// Point of a curve (kind 249 on its support, any other kind a space curve) at (arc, t).
void cctedv(cI kind, cV curve, cI arc, cR t, cV support, cI supportType, R8* point);
// The union of the boxes of space arcs a and b, into c's box.
void cctmjv(cV arcA, cV arcB, V arcC);
// The entry `step` away from `from` in the join table of the running cctbez (closed joins
// wrap; skip != 0 passes removed entries); IER 89 when there is none.
I4 cctedn(cI closed, cI from, cI step, cI skip, I result, I ier);

// ---- whole curves laid end to end, stretches made pieces of their own ----
// Curve 1 whole followed by the arcs of curve 2 as a new piece of kind 1 in piece 1's
// block, with its end points; the pieces of kind other than 1 of both blocks are marked
// deleted.  Trace "ISGCTB;", IER x 100 + stage.
I4 isgctb(cI piece1, cI from1, cI to1, cI piece2, cI from2, cI to2, I piece, I startPoint, I endPoint, I ier);
// The stretch from..to as a piece of its own (trimmed 1) unless it is the whole curve
// (trimmed 0, the caller's piece and points answered); junction points at the end of a
// first arc and the start of a last arc shorter than TOL(1) (0 when none).  No result;
// trace "ISGMAT  ", IER x 100 + stage.
void isgmat(cI piece, cI from, cI to, I trimmed, I newPiece, I startPoint, I endPoint, I firstJunction,
            I lastJunction, I ier);

// ---- a piece on one support between two parameter points ----
// cell1/cell2: (u cell, v cell); param1/param2: (u, v) within the cell (plane parameters
// on a plane).  block 0 asks for a new block.  flag 1: the curve test found the converted
// curve suspect (the piece is written), or the conversion refused it (IER 23).  Trace
// "ISGWAL  ", 100 x IER + stage.
I4 isgwal(cI surface, const I4* cell1, const R8* param1, const I4* cell2, const R8* param2, cI ends, I block,
          I flag, I piece, I ext1, I ext2, I ier);

// ---- a piece rebuilt from a stretch and half of another ----
// side 1: pieceB from the middle of b1..b2 to b2, then pieceA from a1 to a2; otherwise
// pieceA, then pieceB from b1 to the middle.  sense -1 reverses pieceB first.  No result;
// trace "ISGBOU  ", 100 x IER + stage.
void isgbou(cI pieceA, cI a1, cI a2, cI side, cI pieceB, cI b1, cI b2, cI sense, I piece, I ext1, I ext2,
            I ier);

// ---- how the supports of two faces stand ----
// code 0 they miss, 3 they cross, 1 / 2 coincident with face 1's / face 2's support leading,
// negative for opposed plane normals.  isgcnf takes XYZ record numbers and the data words of
// two UvBoxes; isgcf1 the boxes themselves (six doubles, four cells, four fractions).
// Traces "ISGCNF;" / "ISGCF1;", 100 x IER + stage.
I4 isgcnf(cI e1, cI xyz1, cI uv1, cI e2, cI xyz2, cI uv2, cR tolerance, I code, I ier);
I4 isgcf1(cI e1, const R8* box1, const I4* cells1, const R8* uv1, cI e2, const R8* box2, const I4* cells2,
          const R8* uv2, cR tolerance, I code, I ier);

// ---- patch adjacency ----
// side: the side (1 u = 1, 2 v = 1, 3 u = 0, 4 v = 0) of surface 1 along which surface 2
// joins it, 0 not adjacent; orientation (0-7) written once both corner pairs form sides.
// table: the caller's work list (8-byte words in data), kept and released by the caller.
// Traces "ISGCCD;" / "ISGCCR;", 100 x IER + stage.
void isgccd(cI e1, cI e2, I side, I orientation, GrowList& table, I ier);
// found 1 when identical patches were found at one consistent offset (column1 - column2,
// row1 - row2).
void isgccr(cI e1, cI e2, I columnOffset, I rowOffset, I found, I ier);

// ---- re-parametrising and merging patch surfaces ----
// A new surface whose parameters run as `mode` (0-7) says, with E's visibility; the pieces
// of kind 1 and the boxes on E moved to it.  Trace "ISGORI;", 100 x IER + stage.
void isgori(cI e, cI mode, I newSurface, GrowList& table, I ier);
// The piece on E of piece z's block (written when missing: z's curve shifted by the
// offsets) and x1, x2 written as points of it.  Trace "ISGCCZ;", 100 x IER + stage.
I4 isgccz(cI z, cI x1, cI x2, cI e, cI columnOffset, cI rowOffset, I newPiece, I newPoint1, I newPoint2, I ier);

// ---- the deepest point of a face on a 3 x 3 grid of iso lines ----
// polygons (the descriptor of the face's loop polygon table) and plane: passed on to
// toisoi; tables: the seven words of the segment and scratch tables (handle, start,
// capacity, base offset; handle, start, capacity), kept and released by the caller.  cell:
// (u cell, v cell), fraction: (u, v).  IER 142 when no grid point lies inside, 36 when an
// iso line fails (trace "ISGPPZ  ", 3601).
I4 isgppz(const I4* polygons, const rec::UvBox& box, cL plane, I4* tables, I4* cell, R8* fraction, I ier);

}  // extern "C"
// ==== end of joining, trimming, drawing, same support, adjacency, iso points ====
