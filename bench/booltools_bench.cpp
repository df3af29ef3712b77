// Costs of the toolkit's point classification on the box with a hole (4 x 3 x 2, a hole of
// radius 1 along z): 1000 points against its domain by ray casting (istpdo) and 10 000
// parameter points against its holed top face (istpinf with its own lists, istping with
// the caller's tables kept across the calls).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/edgecurves.h"
#include "booltools/booltools.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// The box with a hole loaded into a fresh work data base, every face edge recorded as a
// piece (as the loader records them); its first domain.
I4 loadedBoxWithHole() {
  host::reset();
  istini();
  const auto solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
  I4 vol = 0, ier = 0;
  istchx(hostmodel::num(solid.volume), 0, nullptr, vol, 0, ier);
  benchsupport::layEdgePieces();
  return wb::vol(vol).I4VPR;
}

void release(WorkAreaDescriptor* area) {
  for (int k = 0; k < 2; ++k)
    if (area[k].handle != 0) detes(area[k].handle);
}

void BM_IstpdoBoxWithHole(benchmark::State& state) {
  const I4 domain = loadedBoxWithHole();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> x(-0.5, 4.5), y(-0.5, 3.5), z(-0.5, 2.5);
  std::vector<double> points;
  for (int k = 0; k < 1000; ++k) points.insert(points.end(), {x(rng), y(rng), z(rng)});
  WorkAreaDescriptor area[2] = {};
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k) {
      I4 result = 0, face = 0, cells[2] = {}, ier = 0;
      R8 fractions[2] = {};
      istpdo(area, 1e-3, &points[3 * std::size_t(k)], domain, result, face, cells, fractions, ier);
      benchmark::DoNotOptimize(result);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
  release(area);
  istdel();
}
BENCHMARK(BM_IstpdoBoxWithHole)->Unit(benchmark::kMillisecond);

// istpinf with its own lists (callerTables false) or istping with the caller's tables.
void holedTopFace(benchmark::State& state, bool callerTables) {
  loadedBoxWithHole();
  const I4 top = 6;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(-0.5, 4.5), y(-0.5, 3.5);
  std::vector<double> points;
  for (int k = 0; k < 10000; ++k) points.insert(points.end(), {x(rng), y(rng)});
  WorkAreaDescriptor area[2] = {};
  const I4 cells[2] = {1, 1};
  for (auto _ : state)
    for (int k = 0; k < 10000; ++k) {
      I4 result = 0, ier = 0;
      const R8* p = &points[2 * std::size_t(k)];
      if (callerTables)
        istping(-1, top, result, cells, p, area, ier);
      else
        istpinf(-1, top, result, cells, p, ier);
      benchmark::DoNotOptimize(result);
    }
  state.SetItemsProcessed(state.iterations() * 10000);
  release(area);
  istdel();
}

void BM_IstpinfHoledTopFace(benchmark::State& state) { holedTopFace(state, false); }
void BM_IstpingHoledTopFace(benchmark::State& state) { holedTopFace(state, true); }
BENCHMARK(BM_IstpinfHoledTopFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IstpingHoledTopFace)->Unit(benchmark::kMillisecond);

}  // namespace
