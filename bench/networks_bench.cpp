// Curve networks and spline edges (solid construction): ordfr1 on the segments of square
// grids of 7 x 7 and 14 x 14 cells (112 and 420 lines; the matrices are 4n^2 words each,
// so the time grows at least quadratically), ixedpa cutting 100 arcs at 9 values, and
// ytwnen making an edge of 50 arcs across a grid of 10 x 2 cells.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "construct/network.h"
#include "construct/splineedges.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

using hostmodel::num;

void OrderAGridNetwork(benchmark::State& state) {
  host::reset();
  const I4 cells = I4(state.range(0));
  std::vector<I4> curves;
  for (I4 i = 0; i <= cells; ++i)
    for (I4 j = 0; j < cells; ++j) {
      curves.push_back(num(hostmodel::line({R8(j), R8(i), 0}, {R8(j + 1), R8(i), 0}).element));
      curves.push_back(num(hostmodel::line({R8(i), R8(j), 0}, {R8(i), R8(j + 1), 0}).element));
    }
  const I4 n = I4(curves.size());
  std::vector<std::uint64_t> rec(std::size_t(net::recordWords(n)));
  std::vector<I4> perComponent(static_cast<std::size_t>(n)), chainLength(static_cast<std::size_t>(n));
  for (auto _ : state) {
    I4 components = 0, chains = 0, out = 0, maxNode = 0, ambiguous = 0, ier = 0;
    ordfr1(n, curves.data(), blk::TOL(1), 0, rec.data(), components, perComponent.data(), chains,
           chainLength.data(), out, maxNode, ambiguous, ier);
    benchmark::DoNotOptimize(ier);
  }
  state.SetComplexityN(n);
  state.counters["lines"] = n;
}
BENCHMARK(OrderAGridNetwork)->Arg(7)->Arg(14)->Unit(benchmark::kMillisecond)->Complexity();

void CutArcsAtValues(benchmark::State& state) {
  host::reset();
  // 100 cubic arcs, u running from k to k + 1 along a wave in v.
  const I4 narc = 100, m = 4;
  std::vector<std::uint64_t> arcs(std::size_t(1 + narc * (2 * m + 2)), 0);
  rec::store(arcs.data(), rec::CurveHead{I2(narc), 11, 0, 0});
  for (I4 k = 0; k < narc; ++k) {
    const I4 w = 2 + k * (2 * m + 2);
    rec::store(arcs.data(), rec::UvArc{rec::ArcHeader{I2(2 * m + 2), I2(m), 0, 0}, 1, 1, 0}, w);
    const R8 coef[8] = {R8(k) / narc, 1.0 / narc, 0, 0, 0.5, 0.8, -0.8, 0};
    for (I4 c = 0; c < 2 * m; ++c) rec::setF64w(arcs.data(), w + 2 + c, coef[c]);
  }
  const rec::EdgeLimits limits{1, I2(narc), 0, 0.0, 1.0};
  std::vector<R8> values;
  for (I4 i = 1; i <= 9; ++i) values.push_back(i / 10.0);
  for (auto _ : state) {
    I4 result[3] = {0, 0, 0}, ier = 0;
    ixedpa(&limits, arcs.data(), 0, 9, values.data(), blk::data().base, result, ier);
    if (result[0] != 0) detes(result[0]);
    benchmark::DoNotOptimize(ier);
  }
}
BENCHMARK(CutArcsAtValues)->Unit(benchmark::kMicrosecond);

void SplineEdgeAcrossCells(benchmark::State& state) {
  host::reset();
  std::vector<geomrec::Cell> cells;
  for (I4 i = 1; i <= 10; ++i)
    for (I4 j = 1; j <= 2; ++j) {
      geomrec::Cell c;
      c.coef.assign(12, 0.0);
      c.at(1, 1, 1) = i - 1;
      c.at(2, 1, 1) = 1;
      c.at(1, 1, 2) = j - 1;
      c.at(1, 2, 2) = 1;
      cells.push_back(c);
    }
  const I4 grid = num(hostmodel::surface(geomrec::patchGridRecord(10, 2, cells)));
  // A cubic spline of 50 arcs wandering across the grid.
  const I4 deg = 3, narc = 50, np = narc + deg;
  std::vector<R8> points, knots;
  for (I4 i = 0; i < np; ++i) {
    points.push_back(0.1 + 9.8 * i / (np - 1));
    points.push_back(i % 2 == 0 ? 0.4 : 1.6);
  }
  for (I4 i = 0; i <= deg; ++i) knots.push_back(0);
  for (I4 i = 1; i < narc; ++i) knots.push_back(R8(i) / narc);
  for (I4 i = 0; i <= deg; ++i) knots.push_back(1);
  std::vector<R8> ku, kv;
  std::vector<I4> mu, mv;
  for (I4 i = 0; i <= 10; ++i) {
    ku.push_back(i);
    mu.push_back(i == 0 || i == 10 ? 2 : 1);
  }
  kv = {0, 1, 2};
  mv = {2, 1, 2};
  const R8 noWeights = 0;
  for (auto _ : state) {
    I4 edge = 0, ier = 0;
    ytwnen(blk::currentModel(), grid, 1, ku.data(), 11, mu.data(), 1, kv.data(), 3, mv.data(), np, points.data(), deg, knots.data(), 0.0,
           1.0, &noWeights, nullptr, edge, ier);
    benchmark::DoNotOptimize(edge);
  }
}
BENCHMARK(SplineEdgeAcrossCells)->Unit(benchmark::kMillisecond);

}  // namespace
