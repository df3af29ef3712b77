// Basic vocabulary of the library: element numbers, element pointers, record numbers and
// the common error codes.
#pragma once

#include "platform/types.h"

// The host's outward 32-bit name of a model element.
using ElementNumber = I4;
// The element database's own 32-bit designation of an element (giucnz / giurec convert).
using ElementPointer = I4;
// 1-based index into one of the work tables; 0 means none, -1 a deleted record or broken chain.
using RecordNumber = I4;
// The error code returned through the last argument of nearly every routine (0 success).
using Ier = I4;

namespace ier {
inline constexpr Ier kOk = 0;
inline constexpr Ier kReadFailed = 14;           // element read failed
inline constexpr Ier kMissingOrWrongType = 27;   // element missing or of the wrong type
inline constexpr Ier kAllocationRefused = 36;    // work-table allocation refused
inline constexpr Ier kBadMode = 89;
inline constexpr Ier kOperandEmptied = 142;      // an operand volume was emptied
inline constexpr Ier kIndexOutOfRange = 161;     // record index out of range
inline constexpr Ier kAddressNotFound = 202;     // element address not found
inline constexpr Ier kNotBuilt = 999;            // a least form refuses: its step is not written yet
}  // namespace ier
