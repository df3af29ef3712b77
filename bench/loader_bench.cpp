// Cost of loading and checking a solid of about 1000 faces: a box of 13 x 13 faces a side
// (1014 faces, 4056 edges) loaded with its pieces (istchx bit 2), with its angle classes
// too (bits 1 and 2), then its rings built and its twins checked (istch23).  The work data
// base is opened before and closed after each run (not timed).

#include <benchmark/benchmark.h>

#include "booltools/booltools.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

void loadAndCheck(benchmark::State& state, I4 options) {
  host::reset();
  const I4 solid = hostmodel::num(hostmodel::tiledBox({0, 0, 0}, {13, 13, 13}, 13).volume);
  I4 faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    istini();
    state.ResumeTiming();
    I4 vol = 0, ier = 0;
    istchx(solid, 0, nullptr, vol, options, ier);
    I4 check = 0;
    istch23(vol, check);
    benchmark::DoNotOptimize(ier + check);
    state.PauseTiming();
    faces = wb::facTable().NBX;
    if (ier != 0 || check != 0) state.SkipWithError("the load or its check failed");
    istdel();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * faces);
}

void BM_LoadAndCheckATiledBox(benchmark::State& state) { loadAndCheck(state, 2); }
void BM_LoadWithAnglesAndCheckATiledBox(benchmark::State& state) { loadAndCheck(state, 3); }
BENCHMARK(BM_LoadAndCheckATiledBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWithAnglesAndCheckATiledBox)->Unit(benchmark::kMillisecond);

}  // namespace
