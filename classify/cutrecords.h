// Record layouts of the curve clipping and of the iso lines: the crossing table of a curve
// against a face's edges, the piece table's end groups, an iso parameter word, and the
// spacing records of the iso-line density rule.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/records.h"
#include "platform/types.h"

namespace cls {

// One crossing of the curve being cut with an edge of the face (or one end of the range
// cut): its position on the curve (arc, t, sort key arc + t; past the arc count on the next
// lap of a closed curve), the overlap mark (0 a single crossing or a range end, -1 / +1
// the first / second end of a stretch along the edge), the edge (1 ... NB, 0 for a range
// end) and the position on the edge's own curve.  5 words.
struct CurveCrossing {
  R8 t;
  I4 arc;
  I4 mark;
  R8 key;
  I4 edge;
  I4 edgeArc;
  R8 edgeT;

  static constexpr I4 kWords = 5;
};
static_assert(sizeof(CurveCrossing) == 40 && offsetof(CurveCrossing, t) == 0 && offsetof(CurveCrossing, arc) == 8 &&
              offsetof(CurveCrossing, mark) == 12 && offsetof(CurveCrossing, key) == 16 &&
              offsetof(CurveCrossing, edge) == 24 && offsetof(CurveCrossing, edgeArc) == 28 &&
              offsetof(CurveCrossing, edgeT) == 32);

// A piece of the piece table is a stretch of the curve: rec::EdgeLimits (first and last arc,
// start and end parameter), 3 words.  Behind the pieces, two end groups per piece (its
// start, then its end): the head, then `count` records of 2 words.
struct PieceEndHead {
  I4 count;
  I4 code;  // 0; the verdict code of the tangency settling in its coding mode

  static constexpr I4 words(I4 count) { return 1 + 2 * count; }
};
static_assert(sizeof(PieceEndHead) == 8 && offsetof(PieceEndHead, count) == 0 && offsetof(PieceEndHead, code) == 4);

// One edge at a piece's end: the signed edge (negative when the piece runs along it from
// its start or up to its end; 0 for a range end) and the position on the edge's curve.
struct PieceEndRecord {
  I4 edge;
  I4 arc;
  R8 t;

  static constexpr I4 kWords = 2;
};
static_assert(sizeof(PieceEndRecord) == 16 && offsetof(PieceEndRecord, edge) == 0 &&
              offsetof(PieceEndRecord, arc) == 4 && offsetof(PieceEndRecord, t) == 8);

// An iso parameter word: direction index (0 constant u, 1 constant v), cell, fraction.
// Three make a segment of an iso line: the line, the start and the end of the piece.
struct IsoWord {
  I2 direction;
  I2 cell;
  R4 fraction;
};
static_assert(sizeof(IsoWord) == 8 && offsetof(IsoWord, direction) == 0 && offsetof(IsoWord, cell) == 2 &&
              offsetof(IsoWord, fraction) == 4);
inline constexpr I4 kIsoSegmentWords = 3;

// The lines of one patch column (or row) laid by the density rule: `count` lines in `cell`
// at first, first + step, ...  24 bytes.
struct IsoSpacingRecord {
  I4 cell;
  I4 count;
  R8 first;
  R8 step;
};
static_assert(sizeof(IsoSpacingRecord) == 24 && offsetof(IsoSpacingRecord, cell) == 0 &&
              offsetof(IsoSpacingRecord, count) == 4 && offsetof(IsoSpacingRecord, first) == 8 &&
              offsetof(IsoSpacingRecord, step) == 16);

}  // namespace cls
