// Costs of the second share's projections: point inversion on the torus grid (Newton from
// the cell centre, and the global search from no start) and the march of the 45-degree
// ellipse onto a cylinder.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

constexpr double kPi = std::numbers::pi;

// 1000 points within 0.3 of the torus R 5, r 1 (4 x 4 cells), with the cell of their foot.
struct TorusPoints {
  geomrec::Surface s = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi);
  std::vector<double> xyz;
  std::vector<I4> iu, iv;
  TorusPoints() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> angle(0.0, 2 * kPi), off(-0.3, 0.3);
    for (int k = 0; k < 1000; ++k) {
      const double p = angle(rng), q = angle(rng), d = off(rng);
      const double r = 5 + (1 + d) * std::cos(q);
      xyz.insert(xyz.end(), {r * std::cos(p), r * std::sin(p), (1 + d) * std::sin(q)});
      iu.push_back(int(p / (kPi / 2)) + 1);
      iv.push_back(int(q / (kPi / 2)) + 1);
    }
  }
};

void BM_WpptsrTorusFromCellCentre(benchmark::State& state) {
  host::reset();
  const TorusPoints t;
  double point[3], su[3], sv[3], d2 = 0;
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k) {
      double u = 0.5, v = 0.5;
      I4 iu = t.iu[k], iv = t.iv[k], ier = 0;
      wpptsr(t.s.grid.data(), &t.xyz[3 * k], 1, 1.0, u, v, iu, iv, point, d2, su, sv, ier);
      benchmark::DoNotOptimize(d2);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WpptsrTorusFromCellCentre)->Unit(benchmark::kMillisecond);

void BM_WsddowTorusFromNoStart(benchmark::State& state) {
  host::reset();
  const TorusPoints t;
  const I4 torus = hostmodel::num(hostmodel::surface(t.s));
  I4 cells[2];
  double fractions[2], distance = 0;
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k) {
      I4 ier = 0;
      wsddow(&t.xyz[3 * k], torus, distance, cells, fractions, ier);
      benchmark::DoNotOptimize(distance);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WsddowTorusFromNoStart)->Unit(benchmark::kMillisecond);

// The ellipse of the 45-degree plane through the axis of the cylinder r 2 (4 columns): its
// space curve from cancrt, marched onto the cylinder's cells.
void BM_WpcrsrEllipseOntoCylinder(benchmark::State& state) {
  host::reset();
  const geomrec::Surface cyl = geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  const auto plane = geomrec::planeRecord({0, 0, 5}, {1, 0, 1}, {0, 1, 0});
  const auto conic = geomrec::canonicalRecord(std::sqrt(0.5), 0, 0, 2 * std::sqrt(2.0), 0, 0, 2 * kPi);
  std::vector<std::uint64_t> curve(1000, 0);
  std::uint64_t limits[3] = {}, limitsOut[3] = {};
  I4 length = 0;
  cancrt(conic.data(), plane.data(), curve.data(), limits, length);
  for (auto _ : state) {
    I4 handle = 0, position = 0, count = 0, words = 0, status = 0;
    wpcrsr(curve.data(), limits, cyl.grid.data(), 0, blk::data().base, handle, position, count, words, limitsOut,
           status);
    if (handle != 0) detes(handle);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_WpcrsrEllipseOntoCylinder)->Unit(benchmark::kMillisecond);

}  // namespace
