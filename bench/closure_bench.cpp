// Cost of the self-crossing test of a face (tescro): every pair of edges of a loop is
// intersected, so a loop of n edges costs n (n - 1) / 2 intersections; loops of 100 and
// 400 straight edges round a circle on a plane.  And the joins of n lines and arcs one
// after another into one general curve (toccmm, as a spine is joined).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

void SelfCrossingOfALoop(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0));
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> loop;
  for (I4 k = 0; k < n; ++k) {
    const R8 a = 2 * kPi * k / n, b = 2 * kPi * (k + 1) / n;
    loop.push_back(hostmodel::segment(plane, {10 * std::cos(a), 10 * std::sin(a)}, {10 * std::cos(b), 10 * std::sin(b)}));
  }
  const I4 face = hostmodel::face({loop});
  for (auto _ : state) {
    I4 ier = 0;
    tescro(face, 0, ier);
    benchmark::DoNotOptimize(ier);
  }
  state.SetComplexityN(n);
}
BENCHMARK(SelfCrossingOfALoop)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNSquared);

// n pieces alternating a line and a quarter circle, each tangent to the next, joined one
// after another as the spine creation joins its pieces.
void JoinOfLinesAndArcs(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0));
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  std::vector<I4> pieces;
  R8 x = 0.0;
  for (I4 k = 0; k < n; ++k) {
    if (k % 2 == 0) {
      pieces.push_back(hostmodel::line({x, 0, 0}, {x + 1, 0, 0}).element);
      x += 1;
    } else {
      // a half circle of radius 0.5 over (x, 0) .. (x + 1, 0)
      pieces.push_back(
          hostmodel::conic(geomrec::canonicalRecord(0.0, x + 0.5, 0.0, 0.5, 0.0, 0.0, kPi), plane).element);
      x += 1;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    I4 running = pieces[0];
    state.ResumeTiming();
    for (I4 k = 1; k < n; ++k) {
      I4 joined = 0, ier = 0;
      toccmm(1, running, pieces[std::size_t(k)], joined, ier);
      running = joined;
    }
    benchmark::DoNotOptimize(running);
  }
}
BENCHMARK(JoinOfLinesAndArcs)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
