// The senses of a face's edges together with its loops' flags (C++, for the solid loader).
#pragma once

#include <cstdint>

#include "shared/types.h"

namespace cls {

// sensfa's senses of the face element `face` (its IER and trace), and, where every loop
// of the face runs along edges of one straight arc in the support's parameters (a UvArc of
// two coefficients a coordinate, at most 16 edges a loop), each loop's flag as pptfaz gives
// it for those senses, from the ends the walk reads: true when the flags were written.
// False on a failure, or when a loop has another edge or the edges run out (some flags may
// then be written: pptfaz is to give them).
bool sensesAndFlags(I4 face, I4* senses, std::int8_t* flags, I4& ier);

}  // namespace cls
