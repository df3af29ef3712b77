// Switch cells and the context cell: process-wide words in the library's static storage.
// The six switch queries answer 1 when their word is at least 1, else 0; all but vpdswi
// then change the sign of their word.  Every word is 0 when the library is loaded.
#pragma once

#include "platform/types.h"

extern "C" {

I4 vadswi(I answer);
I4 vpdswi(I answer);
I4 vacswi(I answer);
I4 vorswi(I answer);
I4 vcxswi(I answer);
I4 vctare(I answer);

// oldValue := the context word; a newValue of 0 or more is then stored.
I4 fr2cxt(cI newValue, I oldValue);

// The report switch cell: a switch word (on when its bit 0 is set) and a value, both 0 at
// load.  swcxr1: mode 1 stores the switch word, mode 2 answers it.  swcrep: mode 1 stores
// the value while the switch is on, else clears the stored and the caller's value; mode 2
// answers the stored value while the switch is on, else 0.  Other modes do nothing.
I4 swcxr1(cI mode, I value);
I4 swcrep(cI mode, I value);

// Accept and do nothing: IER := 0, answer 0.
I4 sofoto(cI code, cV options, cI count, cV elements, cI element, I ier);
I4 sofofo(cV a, cV b, cV c, cV d, cV e, I ier);

}  // extern "C"

namespace sw {
// The words that the explicit-boundary builders read directly (they act when a word is 1).
I4& vpdswiWord();
I4& vadswiWord();
I4& vctareWord();
}  // namespace sw
