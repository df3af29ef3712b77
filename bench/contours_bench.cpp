// Costs of composite curves and contours: creccv of a zigzag of n lines and contou on a
// regular polygon of n lines (n = 100, 1000), the lines made afresh outside the timing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/testmodel.h"

namespace {

// Line k ends where line k + 1 starts, which makes an open chain: n = 3 runs (0,0), (1,1), (2,0),
// (3,1).
std::vector<I4> zigzag(I4 n) {
  std::vector<I4> lines;
  for (I4 k = 0; k < n; ++k)
    lines.push_back(hostmodel::line({double(k), double(k % 2), 0}, {double(k + 1), double((k + 1) % 2), 0}).element);
  return lines;
}

void BM_CreccvMembers(benchmark::State& state) {
  const I4 n = I4(state.range(0));
  const std::vector<std::int8_t> senses(std::size_t(n), 0);
  const I4 one = 1;
  for (auto _ : state) {
    state.PauseTiming();
    // The reset keeps the lines of earlier passes from piling up, and it must come before zigzag,
    // whose element numbers belong to the fresh model.
    host::reset();
    const std::vector<I4> members = zigzag(n);
    state.ResumeTiming();
    I4 curve = 0, ier = 0;
    creccv(n, members.data(), senses.data(), one, &one, 0, 0, &curve, ier);
    if (ier != 0) state.SkipWithError("creccv failed");
    benchmark::DoNotOptimize(curve);
  }
  // Gives Complexity() the n against which it fits the growth of the times at 100 and 1000.
  state.SetComplexityN(n);
}
BENCHMARK(BM_CreccvMembers)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

std::vector<I4> polygon(I4 n) {
  std::vector<I4> lines;
  const auto at = [&](I4 k) {
    // k % n sends the end of the last line back to point 0, so the polygon closes on identical
    // coordinates; with n = 4, at(4) equals at(0) = (10, 0, 0), free of the rounding of sin(2 pi).
    const double a = 2 * std::numbers::pi * (k % n) / n;
    return hostmodel::V3{10 * std::cos(a), 10 * std::sin(a), 0};
  };
  for (I4 k = 0; k < n; ++k) lines.push_back(hostmodel::line(at(k), at(k + 1)).element);
  return lines;
}

void BM_ContouPolygon(benchmark::State& state) {
  const I4 n = I4(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    const std::vector<I4> lines = polygon(n);
    std::vector<I4> out(std::size_t(n) + 4, 0);
    std::vector<I2> nper(std::size_t(n) + 4, 0);
    state.ResumeTiming();
    const std::int8_t skip = 0;
    std::int8_t straight = 0;
    R8 plane[4];
    I4 count = 0, ier = 0;
    contou(skip, lines.data(), n, out.data(), count, nper.data(), nullptr, nullptr, plane, straight, ier);
    // A zero ier isn't enough: nper[0] must also be 1, or the run is reported as an error instead
    // of a time.
    if (ier != 0 || nper[0] != 1) state.SkipWithError("contou failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ContouPolygon)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
