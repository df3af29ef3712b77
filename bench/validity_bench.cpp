// Cost of the validity check (valvom) of the boxes of 4 x 4 and 13 x 13 faces a side (96
// and 1014 faces): every face checked, linked and measured; the time per face should stay
// flat as the solid grows.

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/testmodel.h"

namespace {

void ValidityOfATiledBox(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0));
  const auto box = hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, n);
  const I4 number = hostmodel::num(box.volume);
  const auto faces = static_cast<double>(box.faces.size());
  for (auto _ : state) {
    I4 counts[5] = {}, second[5] = {}, severity = 0, ier = 0;
    valvom(number, 0, counts, second, severity, ier);
    benchmark::DoNotOptimize(severity);
  }
  state.counters["faces"] = faces;
  state.counters["per face"] = benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
  state.SetComplexityN(I8(box.faces.size()));
}
BENCHMARK(ValidityOfATiledBox)->Arg(4)->Arg(13)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
