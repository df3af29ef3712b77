// Costs of projecting onto solids and crossing them: proptsg (n = 1) of 1000 points onto the
// box of 13 x 13 faces a side (1014 faces) and onto the box [0,10]^3 minus the halved
// cylinder (a Boolean result); xelel2 of 1000 lines through that result.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "classify/classify.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/growlist.h"

namespace {

// The box [0,10]^3 minus the halved cylinder r = 3 along z through (5, 5); 0 when the
// Boolean fails.
I4 drilledBox() {
  const I4 box = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
  const I4 drill = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume;
  I4 list1[1] = {hostmodel::num(box)}, list2[1] = {hostmodel::num(drill)};
  I4 n1 = 1, n2 = 1, ier = 0;
  I4* result = hosttest::area<I4>(4);
  GrowList header{0, 0, 0, 0, 2};
  sweope(3, n1, list1, n2, list2, result, header, ier);
  const I4 drilled = ier == 0 && header.count == 1 ? hostmodel::ptr(growlist::entryAtPosition<I4>(result, header, 1)) : 0;
  if (header.handle != 0) detes(header.handle);
  isterz1();
  return drilled;
}

void projectPoints(benchmark::State& state, I4 element, R8 lo, R8 hi) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<R8> c(lo, hi);
  std::vector<R8> xyz;
  for (int k = 0; k < 3000; ++k) xyz.push_back(c(rng));
  const std::int8_t yes = -1;
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k) {
      I4 count = 0, position = 0, ier = 0, pi = 0, pj = 0;
      R8 foot[3], u = 0, v = 0, du[3], dv[3];
      proptsg(0, &xyz[3 * std::size_t(k)], element, 1, yes, yes, yes, count, position, foot, &u, &v, &pi, &pj, du, dv,
              ier);
      benchmark::DoNotOptimize(foot);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_ProptsgTiledBox(benchmark::State& state) {
  host::reset();
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {13, 13, 13}, 13);
  projectPoints(state, tiled.volume, -1.0, 14.0);
}
BENCHMARK(BM_ProptsgTiledBox)->Unit(benchmark::kMillisecond);

void BM_ProptsgDrilledBox(benchmark::State& state) {
  host::reset();
  const I4 drilled = drilledBox();
  if (drilled == 0) {
    state.SkipWithError("the Boolean failed");
    return;
  }
  projectPoints(state, drilled, -1.0, 11.0);
}
BENCHMARK(BM_ProptsgDrilledBox)->Unit(benchmark::kMillisecond);

// 1000 lines across the drilled box along x, at random heights and depths.
void BM_Xelel2DrilledBox(benchmark::State& state) {
  host::reset();
  const I4 drilled = drilledBox();
  if (drilled == 0) {
    state.SkipWithError("the Boolean failed");
    return;
  }
  std::mt19937 rng(22);
  std::uniform_real_distribution<R8> c(0.5, 9.5);
  std::vector<I4> lines;
  for (int k = 0; k < 1000; ++k) {
    const R8 y = c(rng), z = c(rng);
    lines.push_back(hostmodel::line({-5, y, z}, {15, y, z}).element);
  }
  const std::int8_t yes = -1;
  for (auto _ : state)
    for (const I4 line : lines) {
      I4 count = 0, ier = 0, arcs[10];
      R8 points[30], parameters[10];
      xelel2(line, drilled, yes, yes, yes, count, ier, points, parameters, arcs);
      benchmark::DoNotOptimize(points);
    }
  state.SetItemsProcessed(state.iterations() * I8(lines.size()));
}
BENCHMARK(BM_Xelel2DrilledBox)->Unit(benchmark::kMillisecond);

}  // namespace
