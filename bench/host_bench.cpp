// Costs of the host services that every operation leans on.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "host/host.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

void BM_AltesDetes(benchmark::State& state) {
  host::reset();
  const I4 count = static_cast<I4>(state.range(0));
  for (auto _ : state) {
    I4 handle = 0, pos = 0;
    altes(blk::data().base, 3, count, pos, handle);
    benchmark::DoNotOptimize(pos);
    // Released in the same pass, so tables don't accumulate however many iterations run.
    detes(handle);
  }
}
BENCHMARK(BM_AltesDetes)->Arg(16)->Arg(1024);

void BM_AltesGrowByDoubling(benchmark::State& state) {
  host::reset();
  for (auto _ : state) {
    I4 handle = 0, pos = 0;
    // The handle from one call goes into the next, so a single table goes through 11 sizes, 8 to
    // 8192, and one detes ends it.
    for (I4 n = 8; n <= 8192; n *= 2) altes(blk::data().base, 2, n, pos, handle);
    detes(handle);
  }
}
BENCHMARK(BM_AltesGrowByDoubling);

void BM_Sori4(benchmark::State& state) {
  const I4 rows = static_cast<I4>(state.range(0));
  std::vector<I4> source(static_cast<std::size_t>(rows) * 3);
  // The fixed seed gives the same rows in every run, which keeps timings comparable.
  std::mt19937 gen(7);
  for (auto& v : source) v = static_cast<I4>(gen() % 100000);
  std::vector<I4> work(3);
  for (auto _ : state) {
    state.PauseTiming();
    // sori4 works on the table it is handed, so each pass needs a new copy of the unsorted source.
    std::vector<I4> table = source;
    state.ResumeTiming();
    sori4(table.data(), 3, rows, 2, work.data());
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_Sori4)->Arg(1000)->Arg(100000);

void BM_FormatRecord(benchmark::State& state) {
  for (auto _ : state) {
    // By Fortran rules I5 sets 12 in five columns, A7 puts one blank before I4ASUI and F10.3 gives
    // 2.500 in ten.
    auto line = rt::format("1X,'ARETE ',I5,' : ',A7,' = ',F10.3", {12, "I4ASUI", 2.5});
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_FormatRecord);

}  // namespace
