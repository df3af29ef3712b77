// The recording double of crccop (crccop_double.h).

#include "crccop_double.h"

#include <dlfcn.h>

#include "platform/sysserv.h"

namespace sharedtest {
// Notes calls of crccop while a recorder is set and otherwise passes them on to the host's
// routine.
std::vector<CopyCall>* recordedCopies = nullptr;
}

extern "C" I4 crccop(cV source, cI bytes, V destination) {
  if (sharedtest::recordedCopies != nullptr) {
    sharedtest::recordedCopies->push_back(
        {static_cast<const std::byte*>(source), bytes, static_cast<std::byte*>(destination)});
    return 0;
  }
  using Crccop = I4 (*)(cV, cI, V);
  // RTLD_NEXT looks past this definition; finding itself again would recurse without end.
  static const auto host = reinterpret_cast<Crccop>(dlsym(RTLD_NEXT, "crccop"));
  return host(source, bytes, destination);
}
