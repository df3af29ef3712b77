// Cost of cutting two pieces on one support: isgwxd (mode 2, as the edge intersection
// calls it) over 1000 pairs of crossing segments on a plane.

#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// A piece on the support whose curve is the segment (a0, b0) - (a1, b1), in a table the
// lists own.
I4 segmentPiece(I4 support, R8 a0, R8 b0, R8 a1, R8 b1) {
  const geomrec::Words curve = geomrec::uvSegment(a0, b0, a1, b1);
  I4 block = 0, ier = 0, position = 0, handle = 0, piece = 0;
  isgwrb(1, 0, block, ier);
  altes(blk::data().base, 3, static_cast<I4>(curve.size()), position, handle);
  std::memcpy(blk::dataWord(position), curve.data(), curve.size() * 8);
  isgwrz(block, 1, support, position, handle, piece, ier);
  return piece;
}

void BM_IsgwxdOverPairsOfCrossingSegments(benchmark::State& state) {
  host::reset();
  istini();
  const I4 plane = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  std::vector<std::pair<I4, I4>> pairs;
  for (I4 k = 0; k < 1000; ++k) {
    const R8 y = 0.01 * k, x = 0.003 * k;
    pairs.emplace_back(segmentPiece(plane, x, y, x + 2, y + 2), segmentPiece(plane, x, y + 2, x + 2, y));
  }
  constexpr I4 kCapacity = 10;
  I4 list1[kCapacity], list2[kCapacity];
  const I4 points = wb::isgLists.EXT.count;
  for (auto _ : state) {
    for (const auto& [a, b] : pairs) {
      I4 count = 0, ier = 0;
      isgwxd(a, -1, -2, b, -1, -2, 2, count, list1, list2, kCapacity, blk::TOL(1), ier);
      benchmark::DoNotOptimize(count);
    }
    wb::isgLists.EXT.count = points;  // the EXT points of the pass, dropped
  }
  state.SetItemsProcessed(state.iterations() * I8(pairs.size()));
  istdel();
}
BENCHMARK(BM_IsgwxdOverPairsOfCrossingSegments)->Unit(benchmark::kMillisecond);

}  // namespace
