// Cost of exploding an explicit boundary of many faces: expfrn (mode 0) on the FR2 of the box
// of n x n faces a side (n = 5, 13; 13 gives 1014 faces), which makes a skin of them, copies
// it under the identity, checks the copy and recomputes its anchor.  The model is rebuilt
// before each run (not timed).  Items are faces.

#include <benchmark/benchmark.h>

#include <vector>

#include "boundaries/boundaries.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"

namespace {

I4 tiledFr2(I4 n) {
  const auto box = hostmodel::tiledBox({0, 0, 0}, {13, 13, 13}, n);
  const I4 count = I4(box.faces.size());
  const std::vector<I4> senses(box.faces.size(), 1);
  I4 fr2 = 0, ier = 0;
  crefr2(0, 1, &count, box.faces.data(), senses.data(), fr2, ier);
  return ier == 0 ? fr2 : 0;
}

void BM_ExplodeTiledFr2(benchmark::State& state) {
  const I4 n = I4(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    const I4 fr2 = tiledFr2(n);
    I4* area = hosttest::area<I4>(4);
    GrowList list{0, 0, 0, 0, 2};
    I4 count = 0, ier = 0;
    state.ResumeTiming();
    expfrn(0, 0, fr2, count, area, list, ier);
    state.PauseTiming();
    if (fr2 == 0 || ier != 0 || count != 1) state.SkipWithError("the explosion failed");
    if (list.handle != 0) detes(list.handle);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 6 * n * n);
}
BENCHMARK(BM_ExplodeTiledFr2)->Arg(5)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
