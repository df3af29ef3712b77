/*
 * Forwards failure traces to bftier.
 */
#include "shared/trace.h"

#include "platform/sysserv.h"

namespace trace {

void failure(I4 code, std::string_view name) {
  const I4 length = static_cast<I4>(name.size());
  // A string_view may lack a terminator, hence the explicit length.
  bftier(code, name.data(), length);
}

}  // namespace trace
