// The Boolean's trivial answer: the union of two lists of n disjoint boxes each, answered by
// their boxes (iss000 loads nothing; the box test compares n x n pairs, each box read once
// from the solid's faces).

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

}  // namespace
