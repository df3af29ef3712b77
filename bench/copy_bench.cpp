// Cost of the transformed copy per face: ytelfx of a box of n x n faces a side under a turn
// (n = 4, 8, 13; 13 gives 1014 faces), the copy erased after each run (not timed).  Items
// are faces, so a flat time per item means the sharing searches stay logarithmic.

#include <benchmark/benchmark.h>

#include "boundaries/boundaries.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"

namespace {

constexpr R8 kTurn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 0, 0};

void BM_CopyATiledBox(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0));
  const I4 solid = hostmodel::tiledBox({0, 0, 0}, {13, 13, 13}, n).volume;
  for (auto _ : state) {
    I4 copy = 0, shift = 0, threshold = 0, ier = 0;
    const I4 none = 0;
    ytelfx(solid, kTurn, &none, 0, copy, shift, threshold, ier);
    state.PauseTiming();
    if (ier != 0) state.SkipWithError("the copy failed");
    I4 e = 0;
    if (copy != 0) mbueff(copy, e);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 6 * n * n);
}
BENCHMARK(BM_CopyATiledBox)->Arg(4)->Arg(8)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
