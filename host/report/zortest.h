// Test hooks of the report platform of the stand-in host: environment overrides, the
// record of library declarations, which element numbers bind, and the count of live bound
// objects.  Facilities of the stand-in, not of the library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

namespace zor::test {

// ---- environment read by ZORGetEnv ----
void setEnv(const std::string& name, const std::string& value);  // overrides the process
void unsetEnv(const std::string& name);  // reads as not set, whatever the process holds
void clearEnv();                         // drops every override

// ---- library declarations, in call order (never cleared: the first is the load's) ----
std::vector<I4> declarations();

// ---- binder ----
// A number binds when the element database knows it (giucnz succeeds) or a test declared it
// bindable, and no test declared it unbound.
void setBindable(I4 number, bool bindable);
void setUnbound(I4 number, bool unbound);
// Objects given by ZORIVABindInterface and not yet released.
std::size_t liveObjects();

// Drops the environment overrides and the bindable and unbound declarations.
void reset();

}  // namespace zor::test
