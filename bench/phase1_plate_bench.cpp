// Phase 1 of the Boolean (iss100) on the plate 100 x 100 x 2 against n cylinders of
// radius 2 through it (z from -1 to 3, on a grid of 10 x 10 cells): each of a cylinder's two
// half faces meets the plate's top and bottom faces, so 4 n face pairs reach the
// intersection; the discs and the plate's sides are pruned by their boxes.  The operands
// are loaded as the driver loads them, outside the timing.  Time per run; items = the face
// pairs intersected.

#include <benchmark/benchmark.h>

#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/state.h"
#include "booltools/booltools.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "workbase/workbase.h"

namespace {

I4 facePairs = 0;

// The plate and the n cylinders loaded into a fresh work data base (pieces recorded, the
// vertex rings checked and consolidated when asked); false when a load fails.
bool loadPlateAndCylinders(I4 n, I4& plate, std::vector<I4>& cylinders) {
  host::reset();
  istini();
  R8 t = 0;
  issgsg(2, t);
  auto load = [](hostmodel::Ptr volume, I4& vol) {
    constexpr I4 kPieces = 2, kConsolidate = -1;
    I4 ier = 0;
    if (istchx(hostmodel::num(volume), 0, nullptr, vol, kPieces, ier) != 0 || ier != 0) return false;
    istch23(vol, ier);
    if (ier == kConsolidate) return istch3(vol, ier) == 0 && ier == 0 && istch22(vol, ier) == 0 && ier == 0;
    return ier == 0;
  };
  if (!load(hostmodel::box({0, 0, 0}, {100, 100, 2}).volume, plate)) return false;
  cylinders.assign(std::size_t(n), 0);
  for (I4 k = 0; k < n; ++k) {
    const R8 x = 5.0 + 10.0 * (k % 10), y = 5.0 + 10.0 * (k / 10);
    if (!load(hostmodel::cylinder({x, y, -1}, {x, y, 3}, 2).volume, cylinders[std::size_t(k)])) return false;
  }
  return true;
}

void BM_Phase1PlateCylinders(benchmark::State& state) {
  const I4 n = I4(state.range(0));
  bd::seam() = bd::builtSeam();
  bd::seam().facePair = [](cI e1, cI e2, TwinFaceList& t, WorkArea& store, WorkArea* pieces, WorkArea& scratch,
                           WorkAreaBlock& b, cI code, I ier) {
    ++facePairs;
    bd::builtSeam().facePair(e1, e2, t, store, pieces, scratch, b, code, ier);
  };
  I4 pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    I4 plate = 0;
    std::vector<I4> cylinders;
    if (!loadPlateAndCylinders(n, plate, cylinders)) {
      state.SkipWithError("loading failed");
      break;
    }
    WorkAreaBlock block{};
    TwinFaceList twins{0, 1, 0, 0};
    EdgeCellTable edgeCells{0, 1, 0, 0};
    VertexCellTable vertexCells{0, 1, 0, 0};
    facePairs = 0;
    state.ResumeTiming();
    I4 ier = 0;
    iss100(&plate, 1, cylinders.data(), n, 0, 1, nullptr, twins, edgeCells, vertexCells, block, ier);
    state.PauseTiming();
    pairs = facePairs;
    block.release();
    for (WorkArea* w : {&twins, &edgeCells, &vertexCells})
      if (w->handle != 0) detes(w->handle);
    istdel();
    isterz1();
    if (ier != 0 || pairs != 4 * n) {
      state.SkipWithError("phase 1 failed");
      break;
    }
    state.ResumeTiming();
  }
  bd::seam() = bd::builtSeam();
  state.counters["face pairs"] = pairs;
  state.SetItemsProcessed(state.iterations() * pairs);
}
BENCHMARK(BM_Phase1PlateCylinders)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
