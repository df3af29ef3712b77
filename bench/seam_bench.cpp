// Phase 1 alone (iss100, code 1): two overlapping boxes, and the plate 100 x 100 x 2
// against n cylinders of radius 2 through it (n = 10, 100) on a grid.  Loading is not
// timed.

#include <benchmark/benchmark.h>

#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

struct Run {
  std::vector<I4> elements1, elements2;
  std::vector<I4> vols1, vols2;
  WorkAreaBlock block{};
  TwinFaceList twins{0, 1, 0, 0};
  EdgeCellTable edgeCells{0, 1, 0, 0};
  VertexCellTable vertexCells{0, 1, 0, 0};

  static I4 load(I4 element) {
    I4 vol = 0, ier = 0;
    istchx(element, 0, nullptr, vol, 2, ier);
    istch23(vol, ier);
    return vol;
  }
  void open() {
    istini();
    block.reset();
    vols1.clear();
    vols2.clear();
    for (I4 e : elements1) vols1.push_back(load(e));
    for (I4 e : elements2) vols2.push_back(load(e));
  }
  void close() {
    block.release();
    for (WorkArea* w : {&edgeCells, &vertexCells, &twins})
      if (w->handle != 0) detes(w->handle);
    edgeCells = vertexCells = twins = WorkArea{0, 1, 0, 0};
    while (wb::WorkBaseNesting > 0) istdel();
  }
  I4 phase1() {
    I4 ier = 0;
    iss100(vols1.data(), I4(vols1.size()), vols2.data(), I4(vols2.size()), 0, 1, nullptr, twins, edgeCells,
           vertexCells, block, ier);
    return ier;
  }
};

void measure(benchmark::State& state, Run& r) {
  for (auto _ : state) {
    state.PauseTiming();
    r.open();
    state.ResumeTiming();
    const I4 ier = r.phase1();
    state.PauseTiming();
    r.close();
    if (ier != 0) {
      state.SkipWithError("phase 1 failed");
      break;
    }
    state.ResumeTiming();
  }
}

void BM_Phase1TwoBoxes(benchmark::State& state) {
  host::reset();
  Run r;
  r.elements1 = {hostmodel::num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume)};
  r.elements2 = {hostmodel::num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume)};
  measure(state, r);
}
BENCHMARK(BM_Phase1TwoBoxes)->Unit(benchmark::kMillisecond);

void BM_Phase1PlateCylinders(benchmark::State& state) {
  host::reset();
  const int n = int(state.range(0));
  Run r;
  r.elements1 = {hostmodel::num(hostmodel::box({0, 0, 0}, {100, 100, 2}).volume)};
  const int side = 10;
  for (int k = 0; k < n; ++k) {
    const R8 x = 5 + 10 * (k % side), y = 5 + 10 * (k / side);
    r.elements2.push_back(hostmodel::num(hostmodel::cylinder({x, y, -1}, {x, y, 3}, 2).volume));
  }
  measure(state, r);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Phase1PlateCylinders)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
