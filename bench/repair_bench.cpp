// Costs of the toolkit's edge deletion and vertex sort: istdas of every edge of a box of
// 13 x 13 faces a side (1014 faces, 4056 edges, each on its piece), and isttrs of an edge
// of the box carrying 1000 vertices hung in shuffled order.  The work data base is put back
// from a saved image before each run (not timed).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/edgecurves.h"
#include "booltools/booltools.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// A fresh host and work data base.
void fresh() {
  host::reset();
  istini();
}

// The solid loaded into the work data base, its rings built and every face edge recorded
// as a piece.
void loadWithPieces(I4 solid) {
  I4 vol = 0, ier = 0;
  istchx(hostmodel::num(solid), 0, nullptr, vol, 0, ier);
  istch22(vol, ier);
  benchsupport::layEdgePieces();
}

// A saved image of the work data base's tables, put back on demand.
struct Image {
  GrowList list{0, 0, 0, 0, 3};
  Image() {
    I4 ier = 0;
    istsav(list, ier);
  }
  ~Image() {
    if (list.handle != 0) detes(list.handle);
  }
  void restore() const {
    I4 ier = 0;
    istrst(list, ier);
  }
};

void BM_IstdasEveryEdgeOfATiledBox(benchmark::State& state) {
  fresh();
  loadWithPieces(hostmodel::tiledBox({0, 0, 0}, {13, 13, 13}, 13).volume);
  const Image image;
  const I4 edges = wb::areTable().NBX;
  for (auto _ : state) {
    state.PauseTiming();
    image.restore();
    state.ResumeTiming();
    for (I4 e = 1; e <= edges; ++e) {
      I4 ier = 0;
      istdas(e, ier);
      benchmark::DoNotOptimize(ier);
    }
  }
  state.SetItemsProcessed(state.iterations() * edges);
  istdel();
}
BENCHMARK(BM_IstdasEveryEdgeOfATiledBox)->Unit(benchmark::kMillisecond);

void BM_IsttrsThousandVertices(benchmark::State& state) {
  fresh();
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  std::vector<R8> t(1000);
  for (int k = 0; k < 1000; ++k) t[std::size_t(k)] = (k + 1) / 1001.0;
  std::shuffle(t.begin(), t.end(), std::mt19937(7));
  for (const R8 parameter : t) {
    I4 ext = 0, p = 0, ier = 0;
    isgwre(wb::are(1).I4AZM, 1, parameter, ext, ier);
    istnps(p, 0, ier);
    wb::pnt(p) = PntRecord{1, p, ext, wb::are(1).I4APPR, 0, 0};
    wb::are(1).I4APPR = p;
  }
  const Image image;
  WorkArea work[3] = {};
  for (auto _ : state) {
    state.PauseTiming();
    image.restore();
    state.ResumeTiming();
    std::int8_t degen = 0;
    I4 ier = 0;
    isttrs(1, blk::TOL(1), work, degen, ier);
    benchmark::DoNotOptimize(degen);
  }
  for (WorkArea& w : work)
    if (w.handle != 0) detes(w.handle);
  state.SetItemsProcessed(state.iterations() * 1000);
  istdel();
}
BENCHMARK(BM_IsttrsThousandVertices)->Unit(benchmark::kMillisecond);

}  // namespace
