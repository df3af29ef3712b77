// Face boxes: the model-space box (zone 180, an XyzBoxZone) and the parameter box on the
// support (zone 181, a UvBoxZone) of face elements, how they are computed, stored and read
// back, and the boxes of faces' edges, of wires, of volumes and of surfaces.  Layouts in
// platform/records.h (XyzBox, UvBox, UvBoxWords, the two zones).
//
// C linkage, every argument by reference; records and boxes are passed by their first word.
// An XyzBox out is six floats (x min, x max, y min, y max, z min, z max).  Result 0 on
// success and 1 on failure unless a declaration says otherwise.
#pragma once

#include "platform/types.h"

extern "C" {

// ---- storing the boxes of a new face ----
// Both zones of a face.  Mode 0: any face (tovif1 mode 3).  Mode 1: a face covering whole
// cells of its patch surface (the cell boxes of its parameter range; the boundary must lie
// on cell borders within 1e-6, else IER 27).  Mode 2: the whole patch surface (its own box,
// cells 1..NU, 1..NV).  Other modes: IER 89.  A plane support is refused in modes 1 and 2
// (IER 27).  Trace "TOVIF0;", stage + 100 x IER.
I4 tovif0(cI face, cI mode, I ier);
// Mode 2 (and above 3): zone 181 only; 1: zone 180 only; 3: both, 181 first; below 1:
// nothing beyond the type check.  A face whose model-space box comes out empty (no edge)
// is refused with IER 142 and nothing is stored for it.  Trace "TOVIF1;".
I4 tovif1(cI face, cI mode, I ier);

// ---- reading or computing the boxes of faces ----
// The boxes of a face by number: the stored ones when present and sound, the support's
// patch boxes when the face covers whole patches, else computed; stored on request.  The
// mode word (1 xyz, 2 uv, 3 both; negative: nothing stored; -11..-13: stored boxes not
// read; 21..23 and -21..-23 as 1..3; 100 x mode: no support shortcut; any other value does
// nothing) is that of the face-box dump.  A zone 180 whose mark is not 1: IER 100.
// Trace "YTVIFA;", IER x 100 + stage.
I4 ytvifa(cI faceNumber, cI mode, R4* xyzBox, V uvBox, I ier);
// The same for a face given by number and pointer, without the type check.
I4 ytvifa2(cI faceNumber, cI face, cI mode, R4* xyzBox, V uvBox, I ier);
// ytvifa mode -3 widened: six doubles, four 32-bit cells, four double fractions; the
// outputs are untouched on failure.
I4 ytvifa5(cI faceNumber, R8* xyz, I4* cells, R8* fractions, I ier);
// Union of the xyz boxes of the faces of the first domain of a volume or VEL (stored when
// computed, unless IER holds -666 on entry).  Trace "VOLVOL  ", stage x 1000 + IER.
I4 volvol(cI element, R4* xyzBox, I ier);
// Union of the xyz boxes of n faces (pointers); n <= 0 answers six zeros.  Trace
// "VOLNFA;".
I4 volnfa(cI n, const I4* faces, R4* xyzBox, I ier);
// The stored box of a patch surface (24 bytes).  IER 27 for any other element.
I4 ytvosu(cI surface, R4* xyzBox, I ier);

// ---- parameter box and patch-range box ----
// The UvBox of a face (number): zone 181 when the face is not temporary and mode is not
// -2; else computed, and stored as zone 181 when mode > 0 and the face is neither
// temporary nor overlay.  A zone without the mark 1: IER 100.  Trace "TOIVUV;".
I4 toivuv(cI faceNumber, cI mode, V uvBox, I ier);
// The model-space box over a UvBox of a patch surface (number): stored patch boxes inside,
// border patches sampled, widened by TOL(6) + TOL(1).  Cells outside the grid, cells out of
// order or fractions outside [0, 1]: IER 161.  Trace "TOIVSL;".  Reports through IER.
void toivsl(cI surfaceNumber, cV uvBox, R4* xyzBox, I ier);

// ---- boxes from the boundary ----
// Mode 0: model-space box; 1: both boxes; 3: parameter box only (UvBoxWords), `box` not
// touched; 2: IER 256.  Only the first loop is walked.  Trace "VOLFA1  ", the stage.
void volfa2(cI face, cI mode, R4* box, V uvBoxWords, I ier);
// Modes 0 and 2: the six bounds; 1: ten values, the last four the continuous parameter
// range (cell + fraction) u min, u max, v min, v max; 3: IER 256.
void volfa1(cI face, cI mode, R4* box, I ier);
// The UvBox of one edge's curve on its support, started fresh or (mode 1) widened, each
// extreme the edge set moved out by the parameter length of TOL(1).  Answers 0.
I4 tovare(cV curve, cV limits, cV support, cI supportType, cI mode, V uvBox, I ier);
// The model-space box of a face on a plane (outer loop) or a patch surface (all loops, and
// iso lines across it when the surface is curved both ways).  A face without edges keeps
// the empty box (+1e20, -1e20).  Trace "VOLFAC  ", the stage.
void volfac(cI face, R4* box, I ier);
// The box of a wire-like element (line, curve, general element, or a composite of them
// through link 122), started empty at +-TOL(3).  Trace "YTVOMO  ", stage x 1000 + IER.
void ytvomo(cI element, R4* box, I ier);

// ---- iso-parametric boundaries ----
// kind 1: u constant along the edge, 2: v constant (value written), 0: neither (an edge
// without arcs included).  IER 0.
I4 toapis(cV curve, cV limits, I kind, R value, I ier);
// How two iso edges of the same kind meet: fold -1 folding back, 1 continuing, 0; apart 1
// when they form no clean junction (no pair of ends close enough among them).  No result.
void toarbo(cV support, cI supportType, cI kind, const R8* uA, const R8* vA, const I4* cuA, const I4* cvA,
            const R8* uB, const R8* vB, const I4* cuB, const I4* cvB, I fold, I apart);
// The exact UvBox of a face whose chosen loop (selector 0: the only loop; 1: the first;
// k: the k-th) runs along iso lines: kind 3 a parameter rectangle, 2 on cell borders, 1 the
// whole patch surface, 0 not recognised (box not written).  flag 1 when no two consecutive
// edges continue each other.  IER 27, 36, 202, 256.  Trace "YTFBCA; ", IER x 1000 + stage.
I4 ytfbca(cI face, cI selector, I kind, I flag, V uvBox, I ier);

}  // extern "C"

namespace elem::box {

// While held open, ytvifa2's answers in the modes that store nothing (negative modes), by
// face and mode, and ytfbca's, by face and loop selector, are kept (at most 4096 of each)
// and served again; opening and closing forget them.  Hold it open only while no model
// face, edge, curve or support changes.  Builds with assertions compute every answer served
// again and abort on a difference.
void openMemo();
void closeMemo();

// Holds the memo open for its lifetime.
struct MemoScope {
  MemoScope() { openMemo(); }
  ~MemoScope() { closeMemo(); }
  MemoScope(const MemoScope&) = delete;
  MemoScope& operator=(const MemoScope&) = delete;
};

}  // namespace elem::box
