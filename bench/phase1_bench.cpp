// Costs of the phase-1 surface step isswxs: 1000 face pairs of a box and a cylinder that
// cross (6 x 3 support pairs, each computed once, the rest served from the store), and
// 1000 face pairs all served from a store that holds them.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "shared/facelists.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "workbase/workbase.h"

namespace {

constexpr int kPairs = 1000;

struct Setup {
  WorkArea list{0, 0, 0, 0}, store{0, 0, 0, 0}, t1{0, 0, 0, 0}, t2{0, 0, 0, 0};
  std::vector<I4> first, second;  // entries of the box's faces and of the cylinder's

  Setup() {
    host::reset();
    istini();
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {2, 2, 2});
    const hostmodel::Cylinder cyl = hostmodel::cylinder({1, 1, -1}, {1, 1, 3}, 1.0);
    work::allocateWords(list.table(), 12 * 9);
    list.count = 12 * 9;
    std::memset(work::word(list.table(), 1), 0, std::size_t(list.count) * 8);
    auto add = [&](I4 support, rec::UvBox uv, std::vector<I4>& to) {
      const I4 entry = list.start + 12 * I4(first.size() + second.size());
      FaceListEntry& e = facelist::entry(entry);
      e.support = support;
      e.uv = uv;
      to.push_back(entry);
    };
    const rec::UvBox plane{1, 1, 1, 1, -10.0, 10.0, -10.0, 10.0}, lateral{1, 4, 1, 1, 0.0, 1.0, 0.0, 1.0};
    for (I4 p : box.planes) add(hostmodel::num(p), plane, first);
    add(hostmodel::num(cyl.surface), lateral, second);
    for (I4 p : cyl.planes) add(hostmodel::num(p), plane, second);
  }
  ~Setup() {
    for (WorkArea* a : {&list, &store, &t1, &t2})
      if (a->handle != 0) detes(a->handle);
    istdel();
  }
  // The store emptied: every chain head cleared.
  void clearStore() {
    store.count = 0;
    for (I4 e : first) facelist::entry(e).pairs = 0;
  }
  void run() {
    for (int k = 0; k < kPairs; ++k) {
      I4 n = 0, ier = 0;
      isswxs(first[std::size_t(k) % first.size()], second[std::size_t(k / 6) % second.size()], store, n, t1, t2, ier);
      benchmark::DoNotOptimize(n);
    }
  }
};

void BM_IsswxsMostPairsRepeated(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    state.PauseTiming();
    istdel();
    istini();
    s.clearStore();
    state.ResumeTiming();
    s.run();
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_IsswxsMostPairsRepeated)->Unit(benchmark::kMillisecond);

void BM_IsswxsEveryPairStored(benchmark::State& state) {
  Setup s;
  s.run();
  for (auto _ : state) s.run();
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_IsswxsEveryPairStored);

}  // namespace
