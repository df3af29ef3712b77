// Costs of the curve routines of solid construction: feet of points on a curve of ten arcs
// (kuipag), intersection counts of curve elements (xelel1) and the ruled surface between
// two curves of ten arcs (regals).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

constexpr double kPi = std::numbers::pi;
using P3 = std::array<double, 3>;

// A curve record of ten quadratic arcs through points of the helix of radius r and pitch h
// (a tenth of a turn each), from height z0.
geomrec::Words helix(double r, double h, double z0) {
  auto at = [&](double s) { return P3{r * std::cos(2 * kPi * s), r * std::sin(2 * kPi * s), z0 + h * s}; };
  constexpr int kArcs = 10, kOrder = 3;
  const I4 arcWords = rec::SpaceArc::words(kOrder);
  geomrec::Words w(std::size_t(1 + kArcs * arcWords), 0);
  rec::store(w.data(), rec::CurveHead{kArcs, 11, 0, 0});
  for (int k = 0; k < kArcs; ++k) {
    std::byte* arc = rec::word(w.data(), 2 + k * arcWords);
    rec::store(arc, rec::ArcHeader{I2(arcWords), kOrder, 0, 0});
    const P3 p0 = at(k / 10.0), pm = at((k + 0.5) / 10.0), p1 = at((k + 1) / 10.0);
    for (int c = 0; c < 3; ++c) {
      rec::setF64w(arc, rec::SpaceArc::coefWord(kOrder, c, 1), p0[c]);
      rec::setF64w(arc, rec::SpaceArc::coefWord(kOrder, c, 2), 4 * pm[c] - 3 * p0[c] - p1[c]);
      rec::setF64w(arc, rec::SpaceArc::coefWord(kOrder, c, 3), 2 * p0[c] + 2 * p1[c] - 4 * pm[c]);
    }
  }
  return w;
}

void BM_KuipagThousandPoints(benchmark::State& state) {
  host::reset();
  const geomrec::Words curve = helix(4.0, 3.0, 0.0);
  const geomrec::Words limits = geomrec::edgeLimits(1, 10, 0.0, 1.0);
  std::vector<P3> points;
  for (int k = 0; k < 1000; ++k) {
    const double s = (k + 0.5) / 1000, r = 3 + (k % 7) * 0.3;
    points.push_back({r * std::cos(2 * kPi * s), r * std::sin(2 * kPi * s), 3 * s + (k % 5) * 0.1});
  }
  const double tolerances[2] = {1e-3, 1e-3};
  for (auto _ : state) {
    I4 found = 0;
    for (const P3& p : points) {
      double t = 0, foot[3], tangent[3];
      I4 arc = 0;
      kuipag(11, p.data(), curve.data(), limits.data(), tolerances, t, arc, nullptr, nullptr, foot, tangent);
      found += arc != 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_KuipagThousandPoints)->Unit(benchmark::kMillisecond);

void BM_XelelThousandPairs(benchmark::State& state) {
  host::reset();
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  std::vector<std::array<I4, 2>> pairs;
  for (int k = 0; k < 500; ++k) {
    const double y = 0.01 * k;
    // a line and a circle it cuts twice; two lines that cross
    const auto line = hostmodel::line({-5, y, 0}, {5, y, 0});
    const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 2 + 0.001 * k, 0, 0, 2 * kPi), plane);
    const auto other = hostmodel::line({y, -5, 0}, {y, 5, 0});
    pairs.push_back({line.element, circle.element});
    pairs.push_back({line.element, other.element});
  }
  const std::int8_t no = 0, yes = -1;
  for (auto _ : state) {
    I4 total = 0;
    for (const auto& p : pairs) {
      I4 count = 0, ier = 0;
      xelel1(p[0], p[1], no, no, no, no, yes, yes, count, ier);
      total += count;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * I4(pairs.size()));
}
BENCHMARK(BM_XelelThousandPairs)->Unit(benchmark::kMillisecond);

void BM_RegalsTenArcs(benchmark::State& state) {
  host::reset();
  const geomrec::Words lower = helix(4.0, 3.0, 0.0), upper = helix(2.0, 1.0, 5.0);
  std::vector<std::uint64_t> surface(4096, 0);
  for (auto _ : state) {
    regals(surface.data(), lower.data(), upper.data());
    benchmark::DoNotOptimize(surface.data());
  }
}
BENCHMARK(BM_RegalsTenArcs);

}  // namespace
