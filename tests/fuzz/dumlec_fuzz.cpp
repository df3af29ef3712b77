// Feeds arbitrary text to the DUMTAB reader.  The first byte chooses the caller's table:
// none (the reader obtains its own) or a table of up to 63 words in the host's memory.
// Whatever the text, the reader must keep to the table it was given or obtained, report
// a failure with a word count of 0, and leave the host's guard words intact.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/hosttest.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "workbase/diagnostics.h"

namespace {

constexpr I4 kUnit = 40;

[[noreturn]] void fault(const char* what) {
  __builtin_trap();
  (void)what;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  host::ensureInit();
  const unsigned choice = data[0];
  rt::connectInput(kUnit, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  I4 handle = 0, position = 0, count = -1, capacity = 0, status = 0;
  if ((choice & 1) != 0) {
    capacity = static_cast<I4>((choice >> 1) & 63);
    if (altes(blk::data().base, 3, capacity > 0 ? capacity : 1, position, handle) != 0) return 0;
    position -= 1;
  }
  const I4 given = capacity;
  const I4 result = dumlec(kUnit, blk::data().base, handle, position, count, capacity, status);

  if ((result == 0) != (status == 0)) fault("result and status disagree");
  if (status != 0 && count != 0) fault("a failure with words");
  if (count < 0 || count > capacity) fault("more words than the table holds");
  if (capacity < given) fault("the caller's table shrank");
  if (!hosttest::checkMemory().empty()) fault("a write past a table");
  if (handle != 0) detes(handle);
  return 0;
}
