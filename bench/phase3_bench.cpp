// Phase 3 of the Boolean on the plate 100 x 100 x 10 against n cylinders of radius 2 on a
// grid of 10 x 10 cells, no seam between them: standing apart above the plate (union: n + 1
// result volumes) or buried in it (difference: one volume with n cavities).  Every skin is
// positioned against every volume of the other operand; the box pre-test answers most of
// these without a ray cast, so the time per cylinder stays nearly flat with n.  Time per
// pass (items = n), the loading excluded.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/edgecurves.h"
#include "boolean/driver/driver.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "shared/blocks.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

I4 loadVolume(hostmodel::Ptr solid) {
  I4 vol = 0, ier = 0;
  istchx(hostmodel::num(solid), 0, nullptr, vol, 0, ier);
  istch22(vol, ier);
  return vol;
}

// The plate (list 1) and the n cylinders (list 2), from z0 to z1.
void plateAndCylinders(I4 n, R8 z0, R8 z1, std::vector<I4>& list1, std::vector<I4>& list2) {
  host::reset();
  istini();
  R8 t = 0;
  issgsg(2, t);
  list1 = {loadVolume(hostmodel::box({0, 0, 0}, {100, 100, 10}).volume)};
  list2.clear();
  for (I4 k = 0; k < n; ++k) {
    const R8 x = 5.0 + 10.0 * (k % 10), y = 5.0 + 10.0 * (k / 10);
    list2.push_back(loadVolume(hostmodel::cylinder({x, y, z0}, {x, y, z1}, 2).volume));
  }
  benchsupport::layEdgePieces();
}

void run(benchmark::State& state, I4 code, R8 z0, R8 z1) {
  const I4 n = I4(state.range(0));
  std::vector<I4> list1, list2;
  for (auto _ : state) {
    state.PauseTiming();
    plateAndCylinders(n, z0, z1, list1, list2);
    I4* result = hosttest::area<I4>(1);
    WorkAreaBlock block{};
    TwinFaceList twins{};
    std::uint64_t options[2] = {0, 0};
    GrowList produced{0, 0, 0, 0, 2};
    ResultCounts counts{0, 0, 0};
    I4 ier = 0;
    state.ResumeTiming();
    iss300(block, list1.data(), 1, list2.data(), n, twins, code, options, result, produced, counts, ier);
    state.PauseTiming();
    const I4 expected = code == 1 ? n + 1 : 1;
    if (ier != 0 || counts.total() != expected) state.SkipWithError("phase 3 failed");
    block.release();
    if (produced.handle != 0) detes(produced.handle);
    istdel();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Phase3PlateCylindersApart(benchmark::State& state) { run(state, 1, 12, 15); }
void BM_Phase3PlateCylindersBuried(benchmark::State& state) { run(state, 3, 3, 7); }
BENCHMARK(BM_Phase3PlateCylindersApart)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phase3PlateCylindersBuried)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
