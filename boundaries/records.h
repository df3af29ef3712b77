// Layouts of the faceted (polyhedral) record that a VEL or explicit boundary keeps in its
// zone 2 when its resolved form is not valid: a head (point, face and trailing-table
// counts, the trailing table's word, the box of the points), the points, then per face a
// two-word head and its plane blocks (a head word, the unit normal, index lists of 16-bit
// counts each followed by that many 16-bit point numbers), then the trailing table.
#pragma once

#include <type_traits>

#include "platform/records.h"

namespace polyrec {

// Words 1 to 5.
struct Head {
  I2 points;        // NP
  I2 faces;         // NF
  I2 trailing;      // NT: 3 x NT 16-bit values from word `trailingWord`
  I2 unused0;
  I4 trailingWord;  // T
  I4 unused1;
  rec::XyzBox box;  // of the points
};
static_assert(sizeof(Head) == 40 && std::is_standard_layout_v<Head>);

// The first of a face block's two head words.
struct FaceHead {
  I2 unused0;
  I2 planeBlocks;  // K
  I2 unused1[2];
};
static_assert(sizeof(FaceHead) == 8 && std::is_standard_layout_v<FaceHead>);
inline constexpr I4 kFaceHeadWords = 2;

// A plane block's head word and its normal; the index lists follow.
struct PlaneHead {
  I2 length;  // L, in 8-byte words, head included
  I2 lists;   // B
  I2 unused[2];
  R8 normal[3];
};
static_assert(sizeof(PlaneHead) == 32 && std::is_standard_layout_v<PlaneHead>);
inline constexpr I4 kPlaneHeadWords = 4;
inline constexpr I4 kFirstListShort = 16;  // 16-bit word of a block's first list count, from 0

inline constexpr I8 kFirstPointWord = 6;
// The record's length in words: T + (3 NT - 1) / 4, the quotient towards zero.
inline I8 length(const Head& h) { return I8(h.trailingWord) + (3 * I8(h.trailing) - 1) / 4; }

}  // namespace polyrec
