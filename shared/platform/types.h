// Scalar types and argument shorthand of the platform routines.
//
// Every platform routine takes its arguments by reference, as the library passes them:
//   cI  = const I4&  input (a literal binds)     I  = I4&  output or in/out
//   cR  = const R8&  input                       R  = R8&  output or in/out
//   cL  = const std::int8_t&  logical input (bit 0 of its first byte is read)
//   cV  = const void*  input area                V  = void*  output area
//   cT  = const char*  text, not NUL-terminated; its length follows as a cI where the call
//         writes it, else as a hidden trailing by-value I4.
// A routine's I4 result is 0 on success and 1 on failure unless its declaration says otherwise.
#pragma once

#include <cstdint>

using I2 = std::int16_t;
using I4 = std::int32_t;
using I8 = std::int64_t;
using R4 = float;
using R8 = double;

using cI = const I4&;
using I = I4&;
using cR = const R8&;
using R = R8&;
using cL = const std::int8_t&;
using cV = const void*;
using V = void*;
using cT = const char*;

// Logical values as the platform writes them: all bits set for true.
inline constexpr I4 kLogicalTrue = -1;
inline constexpr I4 kLogicalFalse = 0;
