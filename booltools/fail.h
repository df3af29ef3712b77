// The failure exit of the toolkit's routines: IER set, the code traced with the routine's
// name text, result 1.
#pragma once

#include <string_view>

#include "platform/types.h"
#include "shared/trace.h"

namespace bt {

inline I4 fail(I4& ier, I4 value, I4 code, std::string_view name) {
  ier = value;
  trace::failure(code, name);
  return 1;
}

}  // namespace bt
