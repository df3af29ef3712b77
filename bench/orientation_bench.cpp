// Costs of the orientation of a volume's faces (ornvo1) on tiled boxes of 150 and 1014 faces,
// and of cutting 1000 lines of constant v across the holed top face of a box (wfocil).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "classify/classify.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

// The argument n gives n x n tiles on each of the six sides, so 6 x 5 x 5 = 150 faces and 6 x 13 x
// 13 = 1014.
void BM_Ornvo1TiledBox(benchmark::State& state) {
  host::reset();
  const I4 n = I4(state.range(0));
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {R8(n), R8(n), R8(n)}, n);
  // One flag per face, in the order of the face list; the vector is made once and not cleared
  // between iterations.
  std::vector<std::int8_t> flags(tiled.faces.size(), 0);
  for (auto _ : state) {
    I4 ier = 0;
    ornvo1(tiled.faces.data(), I4(tiled.faces.size()), flags.data(), ier);
    if (ier != 0) state.SkipWithError("ornvo1 failed");
    benchmark::DoNotOptimize(flags.data());
  }
  state.SetItemsProcessed(state.iterations() * I8(tiled.faces.size()));
  state.counters["faces"] = R8(tiled.faces.size());
}
BENCHMARK(BM_Ornvo1TiledBox)->Arg(5)->Arg(13)->Unit(benchmark::kMillisecond);

void BM_WfocilAcrossTheHoledFace(benchmark::State& state) {
  host::reset();
  const I4 face = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).faces[5];
  I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
  adrfac(face, length, record, edges, support, kind);
  std::vector<I4> curves, limits;
  I4 cursor = 0, flag = 0, part = 0;
  // The cursor is both input and output: it starts at 0 and carries the walk from part to part
  // until a nonzero return ends it.
  while (lecpsu(face, cursor, cursor, flag, part) == 0) {
    I4 l = 0, c = 0, lim = 0, spare = 0, s = 0, k = 0;
    adrare(part, l, c, lim, spare, s, k);
    // Curves and limits stay parallel, since wfocil gets a single count for both.
    curves.push_back(c);
    limits.push_back(lim);
  }
  std::vector<geomrec::Words> lines;
  for (int k = 0; k < 1000; ++k) {
    const R8 v = 0.005 + 0.00999 * k;
    lines.push_back(geomrec::uvSegment(-1, v, 11, v));
  }
  // Declared outside the loops so that successive calls share one work area, released once after
  // the timing.
  I4 handle = 0, position = 0, capacity = 0;
  for (auto _ : state)
    for (const auto& line : lines) {
      I4 pieces = 0, ier = 0;
      wfocil(blk::zoneStart(support), 1, blk::zoneStart(1), I4(curves.size()), curves.data(), limits.data(),
             line.data(), pieces, blk::data().base, handle, position, capacity, ier);
      benchmark::DoNotOptimize(pieces);
    }
  if (handle != 0) detes(handle);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WfocilAcrossTheHoledFace)->Unit(benchmark::kMillisecond);

}  // namespace
