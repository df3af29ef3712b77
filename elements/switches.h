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
