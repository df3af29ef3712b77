// Display copy of a model face (kldcfa), least form: the caller and the face are listed on
// the standard output; no copy is made (copy 0).

#include <string>

#include "boundaries/boundaries.h"
#include "platform/rt.h"

extern "C" {

void kldcfa(cI face, cI, cT caller, I copy, cI callerLength) {
  copy = 0;
  rt::writeFree(6, {std::string(caller, std::size_t(callerLength > 0 ? callerLength : 0)), face, copy});
}

}  // extern "C"
