// Phase 6 driver (iss600): for code 400, the seam of the skins made by phase 3 turned into
// model edges and curves delivered to the caller.
//
// Reads the tag-2 option (output mode, side modes of operands 1 and 2), counts the
// seam-edge groups (iss601), collects and, for output modes 2 and 3, chains them (iss602),
// and makes their edges and curves (iss603).  Its two tables (the edge list, the direction
// bytes) are freed on every path.
//
// Beyond the bare steps: option values the option does not hold (a tag-2 option shorter
// than its three values) count as 0.

#include <algorithm>
#include <cstring>

#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "shared/options.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kOptionValues = 3;

}  // namespace

extern "C" {

void iss600(WorkAreaBlock& block, V options, const I4*, cI, const I4*, cI, cI skinCount, I4* result,
            GrowList& resultList, I ier) {
  ier = 0;
  // 1
  const std::byte* header = nullptr;
  if (options == nullptr || !TaggedOptionList(options).findFirst(options::kSeamOutput, header)) return;
  const TaggedOptionList::Option option(header);
  I4 values[kOptionValues] = {0, 0, 0};
  const I4 held = 2 * (option.length() - 1);  // 32-bit values after the header
  for (I4 k = 1; k <= kOptionValues && k <= held; ++k) values[k - 1] = option.value(k);
  // 2
  const bool chaining = values[0] == 2 || values[0] == 3;
  const std::int8_t chain = chaining ? -1 : 0;
  // 3
  I4 count = 0;
  iss601(block, skinCount, count, ier);
  if (ier != 0) {
    trace::failure(trace::stageThousand(3, ier), "ISS600;");
    return;
  }
  if (count == 0) return;
  work::Words edges, bytes;
  std::int8_t single = 0;
  I4 step = 0;
  [&] {
    // 4
    if (!edges.reserve(chaining ? 2 * count : count)) {
      step = 1;
      ier = ier::kAllocationRefused;
      return;
    }
    std::int8_t* directions = &single;
    if (chaining) {
      if (!bytes.reserve((count + 3) / 4)) {
        step = 2;
        ier = ier::kAllocationRefused;
        return;
      }
      directions = reinterpret_cast<std::int8_t*>(bytes.data());
      std::memset(directions, 0, std::size_t(count));
    }
    I4* list = edges.data();
    I4* starts = chaining ? list + count : list;
    // 5
    I4 chains = 0;
    iss602(block, chain, skinCount, count, list, directions, chains, starts, ier);
    if (ier != 0) {
      step = 3;
      return;
    }
    // 6
    iss603(block, values, count, list, directions, chains, starts, result, resultList, ier);
    if (ier != 0) step = 4;
  }();
  edges.release();
  bytes.release();
  if (step != 0) trace::failure(trace::stageThousand(step, ier), "ISS600;");
}

}  // extern "C"
