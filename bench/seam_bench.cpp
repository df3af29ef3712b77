// Phase 1 alone (iss100, code 1) on two overlapping boxes; loading is not timed.  The
// plate against cylinders is phase1_plate_bench.cpp.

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

// Holds one phase 1 run over two lists of solids. The element numbers outlive the runs, while the
// work data base, the VOL records and the three tables last from open to close. So open must come
// before phase1, and close before the next open; measure repeats that cycle with only phase1 on
// the clock.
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
    // Zeroing the handles keeps the next close from freeing the same areas twice, and phase1
    // starts again from empty tables.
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
    // Closing before the test of ier releases the work areas of a failed run too.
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
  // The boxes share the cube [5,10]^3: three faces of each cross two of the other, giving a closed
  // seam of six segments.
  r.elements1 = {hostmodel::num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume)};
  r.elements2 = {hostmodel::num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume)};
  measure(state, r);
}
BENCHMARK(BM_Phase1TwoBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
