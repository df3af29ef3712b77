// Switch cells and the context cell.

#include "elements/switches.h"

namespace {

I4 vadswiCell = 0, vpdswiCell = 0, vacswiCell = 0, vorswiCell = 0, vcxswiCell = 0, vctareCell = 0;
I4 contextCell = 0;

// The answer is taken before the sign changes, so a word of 1 answers 1, 0, 1, 0 on successive
// flipping calls. A word of 0 stays 0.
I4 query(I4& cell, I answer, bool flip) {
  answer = cell >= 1 ? 1 : 0;
  if (flip) cell = -cell;
  return 0;
}

}  // namespace

// Returns the cell itself, so a caller can also set the word through the reference.
I4& sw::vpdswiWord() { return vpdswiCell; }
I4& sw::vadswiWord() { return vadswiCell; }
I4& sw::vctareWord() { return vctareCell; }

extern "C" {

I4 vadswi(I answer) { return query(vadswiCell, answer, true); }
I4 vpdswi(I answer) { return query(vpdswiCell, answer, false); }
I4 vacswi(I answer) { return query(vacswiCell, answer, true); }
I4 vorswi(I answer) { return query(vorswiCell, answer, true); }
I4 vcxswi(I answer) { return query(vcxswiCell, answer, true); }
I4 vctare(I answer) { return query(vctareCell, answer, true); }

I4 fr2cxt(cI newValue, I oldValue) {
  const I4 value = newValue;  // read before oldValue is written: the two may be one word
  oldValue = contextCell;
  // A negative new value only reads the word and leaves it unchanged.
  if (value >= 0) contextCell = value;
  return 0;
}

I4 sofoto(cI, cV, cI, cV, cI, I ier) {
  ier = 0;
  return 0;
}

I4 sofofo(cV, cV, cV, cV, cV, I ier) {
  ier = 0;
  return 0;
}

}  // extern "C"
