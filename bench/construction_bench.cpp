// Costs of the host routines of solid construction: fits of boundary samples, carried
// curves, placements.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "host/host.h"
#include "platform/maths.h"
#include "platform/records.h"

namespace {

// 1000 samples of a wavy closed curve in the plane x + 2y + 2z = 3, as a side of a profile.
std::vector<R8> planarSamples(int n) {
  // Returns the samples as a flat x, y, z run of 3n values; n = 0 gives an empty vector.
  std::vector<R8> p;
  // u and v are orthogonal unit vectors, both normal to (1, 2, 2), and o satisfies 1/3 + 4/3 + 4/3
  // = 3, so each sample lies in the plane up to rounding.
  const R8 u[3] = {2.0 / 3, -2.0 / 3, 1.0 / 3}, v[3] = {2.0 / 3, 1.0 / 3, -2.0 / 3}, o[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  for (int k = 0; k < n; ++k) {
    // k stops at n - 1, so the first sample isn't repeated at the end; r swings between 4 and 6,
    // seven waves a turn.
    const R8 a = 2 * std::numbers::pi * k / n, r = 5 + std::sin(7 * a);
    for (int c = 0; c < 3; ++c) p.push_back(o[c] + r * std::cos(a) * u[c] + r * std::sin(a) * v[c]);
  }
  return p;
}

void BM_YnlalhYngcoa(benchmark::State& state) {
  host::reset();
  const int n = int(state.range(0));
  const std::vector<R8> points = planarSamples(n);
  for (auto _ : state) {
    I4 answer = 0, yes = 0, ier = 0;
    R8 point[3], vectors[6];
    // The answer, point and vectors filled here are the input of yngcoa over the same samples, so
    // the order matters and the time covers the pair.
    ynlalh(3, n, points.data(), 274, 2, answer, point, vectors, ier);
    yngcoa(3, n, points.data(), 274, answer, point, vectors, 1e-6, yes, ier);
    benchmark::DoNotOptimize(yes);
  }
}
BENCHMARK(BM_YnlalhYngcoa)->Arg(1000);

// A space curve of `arcs` cubic arcs.
std::vector<std::uint64_t> cubicCurve(int arcs) {
  const I4 n = 4, length = rec::SpaceArc::words(n);
  std::vector<std::uint64_t> w(1 + std::size_t(arcs * length), 0);
  rec::store(w.data(), rec::CurveHead{I2(arcs), rec::CurveHead::kFormat, 0, 0});
  for (int a = 0; a < arcs; ++a) {
    // Words count from 1 and the head takes word 1, so arc a starts at word 2 + a * length; the
    // last arc ends exactly at the vector's last word.
    std::byte* arc = rec::word(w.data(), 2 + I8(a) * length);
    rec::store(arc, rec::ArcHeader{I2(length), I2(n), 0, 0});
    for (int c = 0; c < 3; ++c)
      for (int k = 1; k <= n; ++k) rec::setF64w(arc, rec::SpaceArc::coefWord(n, c, k), R8(a + c) / (k + 1));
  }
  return w;
}

void BM_TraelsCurve(benchmark::State& state) {
  host::reset();
  const std::vector<std::uint64_t> curve = cubicCurve(int(state.range(0)));
  std::vector<std::uint64_t> out(curve.size());
  const R8 c = std::cos(0.3), s = std::sin(0.3);
  // Nine entries of a turn by 0.3 rad about z, then the shift (1, 2, 3).
  const R8 m[12] = {c, s, 0, -s, c, 0, 0, 0, 1, 1, 2, 3};
  for (auto _ : state) {
    traels(247, m, I4(curve.size()), curve.data(), out.data(), 1.0);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TraelsCurve)->Arg(100);

void BM_MatppeFmat6(benchmark::State& state) {
  host::reset();
  const int n = int(state.range(0));
  std::vector<R8> points(3 * std::size_t(n));
  for (int k = 0; k < n; ++k) {
    points[3 * std::size_t(k)] = std::cos(k);
    points[3 * std::size_t(k) + 1] = std::sin(2.0 * k);
    points[3 * std::size_t(k) + 2] = 0.0;
  }
  const R8 from[4] = {0, 0, 1, 0}, axis[3] = {0.1, 0.2, 1}, to[4] = {0.5, 0, -1, 3};
  for (auto _ : state) {
    R8 m[12];
    I4 ier = 0;
    // m has no values until this call fills it, and one matrix then serves all n points, so its
    // cost is spread over the fmat6 calls.
    matppe(from, axis, to, m, ier);
    R8 sum = 0;
    for (int k = 0; k < n; ++k) {
      R8 x = 0, y = 0, z = 0;
      fmat6(points[3 * std::size_t(k)], points[3 * std::size_t(k) + 1], points[3 * std::size_t(k) + 2], m, x, y, z);
      // Summing z gives the loop a result that DoNotOptimize can keep alive.
      sum += z;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MatppeFmat6)->Arg(10000);

}  // namespace
