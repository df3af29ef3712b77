// Costs of the routines point classification and projection call: every orthogonal foot of
// 1000 points on the torus grid (souper), 1000 lines against the cylinder and torus grids
// (xlnsut, bare and offset) and their canonical descriptions (wxlncs), and a curve of ten
// arcs across the cylinder grid (xsrcrt, bare and offset).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Full turns in both parameters: the torus has centre circle radius 5 and tube radius 1 about the
// z axis, and the cylinder has radius 3 about the line x = y = 5 from z = 0 to 12.
geomrec::Surface torus() { return geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi); }
geomrec::Surface cylinder() { return geomrec::cylinder({5, 5, 0}, {5, 5, 12}, 3.0, 0.0, 2 * kPi, {1, 0, 0}); }

void BM_SouperTorusEveryFoot(benchmark::State& state) {
  host::reset();
  const auto s = torus();
  std::mt19937 rng(8);
  // The offset d stays within half the tube radius, so a point lies 0.5 to 1.5 from the tube's
  // centre circle and never on it, where the foot would be undefined. For example q = 0 and d =
  // 0.5 give r = 6.5 and z = 0, half a unit outside the outer equator.
  std::uniform_real_distribution<double> angle(0.0, 2 * kPi), off(-0.5, 0.5);
  std::vector<double> xyz;
  for (int k = 0; k < 1000; ++k) {
    const double p = angle(rng), q = angle(rng), d = off(rng);
    const double r = 5 + (1 + d) * std::cos(q);
    xyz.insert(xyz.end(), {r * std::cos(p), r * std::sin(p), (1 + d) * std::sin(q)});
  }
  double u = 0, v = 0, foot[3], su[3], sv[3];
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k) {
      // The cell indices restart at 0 for each point, while u and v keep what the previous call
      // left.
      I4 i = 0, j = 0;
      souper(&xyz[3 * k], s.grid.data(), u, v, i, j, foot, su, sv);
      benchmark::DoNotOptimize(i);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SouperTorusEveryFoot)->Unit(benchmark::kMillisecond);

// 1000 lines through the surface's middle in random directions (LineRecords).
std::vector<std::array<double, 6>> lines(const rec::Point3& centre, double spread) {
  // The fixed seed gives the xlnsut and wxlncs runs the same lines for the same surface.
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> c(-1.0, 1.0);
  std::vector<std::array<double, 6>> out;
  for (int k = 0; k < 1000; ++k)
    out.push_back({c(rng), c(rng), c(rng), centre[0] + spread * c(rng), centre[1] + spread * c(rng),
                   centre[2] + spread * c(rng)});
  return out;
}

template <bool kTorus>
void BM_XlnsutLines(benchmark::State& state) {
  host::reset();
  const auto s = kTorus ? torus() : cylinder();
  // With spread 2 the cylinder's line points are at most 2.83 from its axis, inside radius 3. The
  // torus's lie in its hole, whose radius is 4, so a line there may miss the surface.
  const auto ls = lines(kTorus ? rec::Point3{0, 0, 0} : rec::Point3{5, 5, 6}, 2.0);
  const double offset = double(state.range(0)) / 10;
  I4 iu[10], iv[10];
  double u[10], v[10], t[10];
  for (auto _ : state)
    for (const auto& l : ls) {
      // n goes in as 10, the length of the result arrays, and is set again for each line because
      // the call can change it.
      I4 n = 10, ier = 0;
      xlnsut(s.grid.data(), offset, l.data(), blk::TOL(1), iu, iv, u, v, t, n, ier);
      benchmark::DoNotOptimize(n);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_TEMPLATE(BM_XlnsutLines, false)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_XlnsutLines, true)->Arg(0)->Unit(benchmark::kMillisecond);

template <bool kTorus>
void BM_WxlncsLines(benchmark::State& state) {
  host::reset();
  const auto s = kTorus ? torus() : cylinder();
  const auto ls = lines(kTorus ? rec::Point3{0, 0, 0} : rec::Point3{5, 5, 6}, 2.0);
  const double limits[3] = {-blk::TOL(3), blk::TOL(3), 0};
  double points[12], t[4], foot = 0;
  for (auto _ : state)
    for (const auto& l : ls) {
      I4 count = 0, kind = 0, ier = 0;
      wxlncs(s.zone51.data(), l.data(), limits, 0, 0, blk::TOL(1), points, foot, count, t, t, kind, ier);
      benchmark::DoNotOptimize(count);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_TEMPLATE(BM_WxlncsLines, false)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_WxlncsLines, true)->Unit(benchmark::kMillisecond);

// Ten cubic arcs from x = -0.5 to 9.5 along y = 5, bowing in z, across the cylinder.
void BM_XsrcrtTenArcs(benchmark::State& state) {
  host::reset();
  const auto s = cylinder();
  std::vector<std::uint64_t> curve(1, 0);
  rec::store(curve.data(), rec::CurveHead{10, rec::CurveHead::kFormat, 0, 0});
  for (int k = 1; k <= 10; ++k) {
    const std::size_t at = curve.size();
    curve.resize(at + std::size_t(rec::SpaceArc::words(4)), 0);
    // Words count from 1, so the arc begins at word at + 1. The pointer is taken after the resize,
    // which may move the storage.
    std::byte* arc = rec::word(curve.data(), I8(at + 1));
    rec::store(arc, rec::ArcHeader{I2(rec::SpaceArc::words(4)), 4, 0, 0});
    // Coefficients rise from the constant term: x runs from k - 1.5 to k - 0.5, and z leaves 6,
    // peaks at 6.05 and returns to 6, so neighbouring arcs meet.
    const double c[3][4] = {{k - 1.5, 1, 0, 0}, {5, 0, 0, 0}, {6, 0.2, -0.2, 0}};
    for (int d = 0; d < 3; ++d)
      for (int i = 1; i <= 4; ++i) rec::setF64w(arc, rec::SpaceArc::coefWord(4, d, i), c[d][i - 1]);
  }
  const double offset = double(state.range(0)) / 10;
  I4 iu[10], iv[10], arcs[10];
  double u[10], v[10], t[10];
  for (auto _ : state) {
    I4 n = 10, ier = 0;
    xsrcrt(s.grid.data(), offset, curve.data(), blk::TOL(1), iu, iv, u, v, arcs, t, n, ier);
    // Bare, the curve crosses at x = 2 and x = 8, midway along arcs 3 and 9. An offset of 0.3 to
    // either side moves the crossings but keeps them on those arcs, so two are expected for both
    // arguments.
    if (n != 2 || ier != 0) state.SkipWithError("two crossings expected");
  }
}
BENCHMARK(BM_XsrcrtTenArcs)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
