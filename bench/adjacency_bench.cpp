// Costs of the face adjacency services on tiled boxes (6 n^2 faces; n = 13 gives 1014):
// the connected components of all the faces (tocxfa), the faces next to one face (ytfafs,
// through work-zone marks) and next to two faces (ytfafs, through the solid's face links),
// and the mark search alone (tofafvb), against the number of faces.

#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"

namespace {

void BM_TocxfaTiledBox(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0));
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {R8(n), R8(n), R8(n)}, n);
  const I4 count = I4(tiled.faces.size());
  for (auto _ : state) {
    GrowList list{0, 0, 0, 0, 2};
    I4 ier = 0;
    tocxfa(0, nullptr, count, tiled.faces.data(), 0, nullptr, nullptr, blk::data().base, list, ier);
    if (ier != 0 || growlist::entry<I4>(blk::data().base, list, 1) != 1) state.SkipWithError("tocxfa failed");
    if (list.handle != 0) detes(list.handle);
  }
  state.SetItemsProcessed(state.iterations() * I8(count));
  state.counters["faces"] = R8(count);
}
BENCHMARK(BM_TocxfaTiledBox)->Arg(5)->Arg(9)->Arg(13)->Unit(benchmark::kMillisecond);

void BM_TofafvbTiledBox(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0));
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {R8(n), R8(n), R8(n)}, n);
  I4 elem[2] = {tiled.faces[tiled.faces.size() / 2], 0};
  I4 out[8] = {};
  for (auto _ : state) {
    I4 nout = 0, ier = 0;
    tofafvb(tiled.volume, elem, 8, out, nout, ier);
    if (ier != 0 || nout != 4) state.SkipWithError("tofafvb failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * I8(tiled.faces.size()));
  state.counters["faces"] = R8(tiled.faces.size());
}
BENCHMARK(BM_TofafvbTiledBox)->Arg(5)->Arg(9)->Arg(13)->Unit(benchmark::kMillisecond);

void BM_YtfafsTiledBox(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0)), given = I4(state.range(1));
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {R8(n), R8(n), R8(n)}, n);
  std::vector<I4> faces;
  for (I4 k = 0; k < given; ++k) faces.push_back(hostmodel::num(tiled.faces[tiled.faces.size() / 2 + std::size_t(k)]));
  const I4 solid = hostmodel::num(tiled.volume);
  for (auto _ : state) {
    GrowList out{0, 0, 0, 0, 2};
    I4 nout = 0, ier = 0;
    ytfafs(solid, given, faces.data(), blk::data().base, out, nout, ier);
    if (ier != 0 || nout < 4) state.SkipWithError("ytfafs failed");
    if (out.handle != 0) detes(out.handle);
  }
  state.SetItemsProcessed(state.iterations() * I8(tiled.faces.size()));
  state.counters["faces"] = R8(tiled.faces.size());
}
BENCHMARK(BM_YtfafsTiledBox)
    ->Args({5, 1})
    ->Args({9, 1})
    ->Args({13, 1})
    ->Args({5, 2})
    ->Args({9, 2})
    ->Args({13, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
