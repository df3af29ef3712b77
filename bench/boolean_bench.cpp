// The Boolean's trivial answer: the union of two lists of n disjoint boxes each, answered by
// their boxes (iss000 loads nothing; the box test compares n x n pairs, each box read once
// from the solid's faces).  And whole Booleans through sweope on curved operands: the box
// [0, 10]^3 and a halved cylinder of radius 3 along z (through it, and blind from the top),
// by difference and intersection, the operands made afresh outside the timing.

#include <benchmark/benchmark.h>

#include <vector>

#include "boolean/driver/driver.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"

namespace {

void BM_TrivialUnion(benchmark::State& state) {
  host::reset();
  const I4 n = static_cast<I4>(state.range(0));
  std::vector<I4> list1, list2;
  for (I4 k = 0; k < n; ++k) {
    list1.push_back(hostmodel::num(hostmodel::box({3.0 * k, 0, 0}, {3.0 * k + 1, 1, 1}).volume));
    list2.push_back(hostmodel::num(hostmodel::box({3.0 * k, 3, 0}, {3.0 * k + 1, 4, 1}).volume));
  }
  I4* result = hosttest::area<I4>(1);
  std::uint64_t options[2] = {0, 0};
  for (auto _ : state) {
    GrowList header{0, 0, 0, 0, 2};
    ResultCounts counts{};
    I4 c1 = n, c2 = n, ier = 0;
    iss000(list1.data(), 1, c1, list2.data(), 1, c2, 1, options, result, header, counts, ier);
    benchmark::DoNotOptimize(counts.group0);
    if (header.handle != 0) detes(header.handle);
  }
  state.SetItemsProcessed(state.iterations() * I8(n) * n);
}
BENCHMARK(BM_TrivialUnion)->Arg(1)->Arg(10)->Arg(50);

// Argument: operation code (2 intersection, 3 difference) x 10 + layout (0 through, 1 blind).
void BM_BoxAndHalvedCylinder(benchmark::State& state) {
  const I4 opcode = I4(state.range(0) / 10);
  const bool blind = state.range(0) % 10 == 1;
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    I4 list1[1] = {hostmodel::num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume)};
    I4 list2[1] = {hostmodel::num(hostmodel::halvedCylinder({5, 5, blind ? 4.0 : -1.0}, {5, 5, 11}, 3).volume)};
    I4* result = hosttest::area<I4>(4);
    GrowList header{0, 0, 0, 0, 2};
    I4 n1 = 1, n2 = 1, ier = 0;
    state.ResumeTiming();
    sweope(opcode, n1, list1, n2, list2, result, header, ier);
    state.PauseTiming();
    if (ier != 0) state.SkipWithError("sweope failed");
    if (header.handle != 0) detes(header.handle);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoxAndHalvedCylinder)->Arg(20)->Arg(30)->Arg(21)->Arg(31)->Unit(benchmark::kMillisecond);

}  // namespace
