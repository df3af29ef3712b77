// Phase 5 writing loaded solids into the model: n boxes, each one result volume whose
// faces and edges are all taken back, so that the cost is the walk of iss501 (every edge
// compared with its twin on its ring), iss506 (every face checked against its former face)
// and the definition of each volume.  The loading is not timed.

#include <benchmark/benchmark.h>

#include <vector>

#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// The boxes loaded as the Boolean's driver loads them, with one piece per edge.
std::vector<I4> loadBoxes(I4 n, std::vector<I4>& results) {
  std::vector<I4> operands;
  results.clear();
  for (I4 k = 0; k < n; ++k) {
    const I4 box = hostmodel::box({20.0 * k, 0, 0}, {20.0 * k + 10, 10, 10}).volume;
    I4 vol = 0, ier = 0;
    istchx(hostmodel::num(box), 0, nullptr, vol, 2, ier);
    istch23(vol, ier);
    if (ier == -1) {
      istch3(vol, ier);
      istch22(vol, ier);
    }
    operands.push_back(vol);
  }
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    AreRecord& e = wb::are(a);
    I4 piece = 0, first = 0, second = 0, ier = 0;
    isgjar(hostmodel::ptr(e.IAJELO), wb::fon(e.I4AS1).ISJEL, piece, first, second, ier);
    e.I4AZM = piece;
    wb::pnt(e.I4AEX1).I4PEXT = first;
    wb::pnt(e.I4AEX2).I4PEXT = second;
  }
  for (const I4 operand : operands) {
    I4 r = 0, ier = 0;
    istali(I4(Entity::VOL), r, ier);
    VolRecord& v = wb::vol(r);
    v = VolRecord{};
    v.IVJELO = wb::vol(operand).IVJELO;
    v.I4VPR = wb::vol(operand).I4VPR;
    for (I4 d = v.I4VPR; d > 0; d = wb::dom(d).I4DSUI) wb::dom(d).I4DVO = r;
    wb::vol(operand).I4VPR = -1;
    results.push_back(r);
  }
  return operands;
}

void BM_Phase5TakenBackBoxes(benchmark::State& state) {
  const I4 n = static_cast<I4>(state.range(0));
  std::vector<I4> results;
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    istini();
    const std::vector<I4> operands = loadBoxes(n, results);
    WorkAreaBlock block{};
    block.reset();
    ResultCounts counts{n, 0, 0};
    std::uint64_t options[2] = {0, 0};
    const std::int8_t no = 0;
    I4 ier = 0;
    state.ResumeTiming();
    iss500(operands.data(), 1, operands.data(), 0, 1, options, results.data(), counts, 0, no, block, ier);
    state.PauseTiming();
    benchmark::DoNotOptimize(ier);
    block.release();
    istdel();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Phase5TakenBackBoxes)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
