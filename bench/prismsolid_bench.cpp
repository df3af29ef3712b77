// Cost of the prism between two planes (prxpri1): a regular polygon of 10 and of 100 sides
// (one line per side, on z = 0) carried to z = 3: the contour's pieces, a planar lateral
// face per side, the two caps and the VEL.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

I4 polygonPrism(int sides) {
  std::vector<I4> lines;
  for (int k = 0; k < sides; ++k) {
    const R8 a = 2 * std::numbers::pi * k / sides, b = 2 * std::numbers::pi * (k + 1) / sides;
    const R8 record[6] = {10 * (std::cos(b) - std::cos(a)), 10 * (std::sin(b) - std::sin(a)), 0, 10 * std::cos(a),
                          10 * std::sin(a), 0};
    const R8 limits[3] = {0, 1, 0};
    I4 line = 0, ier = 0;
    defln(0, record, limits, 0, line, ier);
    lines.push_back(line);
  }
  using P = rec::ContourProfile;
  hostmodel::Words w(std::size_t(P::words(4, 1)), 0);
  const R8 words[15] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, -3, 0, 0, 1, 0};
  for (int k = 0; k < 15; ++k) rec::setF64w(w.data(), P::kAxisWord + k, words[k]);
  return hostmodel::num(hostmodel::profile(4, {lines}, w));
}

void BM_PrismOfPolygon(benchmark::State& state) {
  const R8 identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const I4 optrec[4] = {0, 0, 0, 1};
  const I4 parents[1] = {0};
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    const I4 def = polygonPrism(int(state.range(0)));
    state.ResumeTiming();
    I4 a1 = 0, vol = 0, ier = 0;
    prxpri1(a1, parents, 0, 0, def, optrec, identity, 5, vol, ier);
    if (ier != 0) state.SkipWithError("prxpri1 failed");
    benchmark::DoNotOptimize(vol);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrismOfPolygon)->Arg(10)->Arg(100)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
