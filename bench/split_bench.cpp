// The edge merge and the Boolean's split, the models built outside the timing: klumgs per
// merge of two faces built apart along their shared edge, and sweope code 4 of the box
// [0,10]^3 and of the box of 13 x 13 faces a side (1014 faces) by the plane z = 5.
//
// A merge or split refused, or a split giving other than two results, aborts the program.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "boolean/driver/driver.h"
#include "construct/construct.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/growlist.h"

namespace {

[[noreturn]] void abortWith(const char* what, I4 got) {
  std::fprintf(stderr, "split_bench: %s (%d)\n", what, got);
  std::abort();
}

// A square face a x a on its own plane, each edge on a line of its own.
hostmodel::Ptr squareOnLines(hostmodel::V3 o, hostmodel::V3 u, hostmodel::V3 v, R8 a) {
  const hostmodel::Ptr support = hostmodel::plane(o, u, v);
  const hostmodel::UV c[4] = {{0, 0}, {a, 0}, {a, a}, {0, a}};
  const auto at = [&](hostmodel::UV p) {
    return hostmodel::V3{o.x + p.u * u.x + p.v * v.x, o.y + p.u * u.y + p.v * v.y, o.z + p.u * u.z + p.v * v.z};
  };
  std::vector<hostmodel::Ptr> loop;
  for (int k = 0; k < 4; ++k)
    loop.push_back(hostmodel::segment(support, c[k], c[(k + 1) % 4], hostmodel::line(at(c[k]), at(c[(k + 1) % 4])).geometry));
  return hostmodel::face({loop});
}

void BM_EdgeMerge(benchmark::State& state) {
  rt::capture(6);
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    rt::capture(6);
    // Faces x = 0 and y = 0 of the box [0,10]^3: their edges along x = y = 0.
    const auto f = squareOnLines({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10);
    const auto g = squareOnLines({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10);
    I4 n = 0;
    lectp0(f, n);
    std::vector<I4> ef(4), eg(4);
    lectp1(f, n, ef.data());
    lectp1(g, n, eg.data());
    I4 first = hostmodel::num(ef[0]), second = hostmodel::num(eg[3]), base = 0, ier = 0;
    state.ResumeTiming();
    klumgs(sobr14, first, second, 0, 0, base, ier);
    state.PauseTiming();
    if (ier != 0) abortWith("the merge was refused", ier);
    rt::captured(6);
    state.ResumeTiming();
  }
  rt::resetUnits();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EdgeMerge)->Unit(benchmark::kMicrosecond);

void BM_SplitByPlane(benchmark::State& state) {
  const I4 tiles = static_cast<I4>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    const I4 box = tiles == 1 ? hostmodel::box({0, 0, 0}, {10, 10, 10}).volume
                              : hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, tiles).volume;
    I4 list1[1] = {hostmodel::num(hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0}))};
    I4 list2[1] = {hostmodel::num(box)};
    I4 n1 = 1, n2 = 1, ier = 0;
    I4* result = hosttest::area<I4>(4);
    GrowList header{0, 0, 0, 0, 2};
    state.ResumeTiming();
    sweope(4, n1, list1, n2, list2, result, header, ier);
    state.PauseTiming();
    const I4 count = header.count;
    if (header.handle != 0) detes(header.handle);
    if (ier != 0) abortWith("the split was refused", ier);
    if (count != 2) abortWith("the split did not give two results", count);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SplitByPlane)->Arg(1)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
