// Iso-parameter lines of a face, in the plain form the face builders and the face boxes
// need: the lines are laid across the face's parameter box (from its outer boundary), not
// clipped to holes or to a boundary that is not a parameter rectangle.
//
// C linkage, every argument by reference; result 0 on success, 1 on failure.
#pragma once

#include "platform/types.h"

extern "C" {

// Points of n1 lines of constant u and n2 lines of constant v of the face (9 points per
// line, ends included), three doubles each.  list: four 32-bit words (handle, start,
// capacity, number of leading 8-byte words to keep); the table is allocated or grown
// (kind 3, relative to `base`; start is the position less one) when the handle is 0 or the
// capacity is below 3 (c1 + c2) + kept; the kept words are copied from `base` to the list's
// start, the c1 + c2 points follow.  mode and word are not read.  Trace "TOISOF  ", stage
// + 100 x IER (1: the lines not computed; 2: table refused, IER 36).
I4 toisof(cI face, cI mode, cI word, cI n1, cI n2, V base, I4* list, I c1, I c2, I ier);

// Iso lines of a face on a patch surface: uCount lines of constant u (or vCount of
// constant v) spread across the face's parameter box, in six arrays of one table relative
// to `base` (released by the caller through `handle`): 1, 2 the lines' fractions in their
// cells (doubles); 3, 4 per line three 8-byte words, first and last arc on the face (two
// 16-bit words) and the parameters where the line enters and leaves the face; 5, 6 the
// lines' cells (32-bit, the patch index areiso takes).  sizes: the arrays' item counts;
// positions: their items' positions relative to `base`.  IER 142: no line (no count, an
// empty box or a support that is no patch surface); 36: table refused.
I4 isofac(cI face, cI uCount, cI vCount, I4* sizes, I4* positions, I handle, I uMade, I vMade, V base, V base2,
          I ier);

}  // extern "C"

namespace iso {

// A zone 32 being made: a header word (two 32-bit standards), then the points of toisof's
// lines of the face, in a work table of `data` released with the object (no table when both
// counts are 0: the header alone).
class HeaderedLines {
 public:
  HeaderedLines() = default;
  HeaderedLines(const HeaderedLines&) = delete;
  HeaderedLines& operator=(const HeaderedLines&) = delete;
  ~HeaderedLines() { release(); }
  // False with IER when toisof fails (IER 36 for a refused table).
  bool build(I4 face, I4 uCount, I4 vCount, I4 first, I4 second, I4& ier);
  const void* words() const;  // the zone's first word
  I4 length() const { return length_; }
  void release();

 private:
  I4 list_[4] = {};  // handle, start, capacity, leading words kept
  alignas(8) I4 header_[2] = {};
  I4 length_ = 1;
};

}  // namespace iso
