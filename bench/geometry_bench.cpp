// Costs of the curve and surface evaluators: points and derivatives of patch cells, points
// of arcs on a limited surface, on a plane and in space, and arc lengths.

#include <benchmark/benchmark.h>

#include <array>
#include <numbers>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Torus {
  geomrec::Surface s = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi);
  const std::byte* patch() const { return rec::word(s.grid.data(), rec::patchWord(s.grid.data(), 2, 3)); }
};

// n points of one order-10 x order-10 cell: point only, or point, both first derivatives
// and the unit normal.
void BM_ColtPoints(benchmark::State& state) {
  host::reset();
  const Torus t;
  const int n = static_cast<int>(state.range(0));
  std::vector<double> u(n), v(n), out(3 * n);
  for (int k = 0; k < n; ++k) {
    u[k] = double(k) / n;
    v[k] = 1.0 - double(k) / n;
  }
  for (auto _ : state) {
    coltpt(t.patch(), u.data(), v.data(), n, n, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ColtPoints)->Arg(1)->Arg(64);

void BM_ColtPointDerivativesNormal(benchmark::State& state) {
  host::reset();
  const Torus t;
  const double u = 0.3, v = 0.7;
  double p[3], su[3], sv[3], n[3], scratch[3];
  for (auto _ : state) {
    colt(t.patch(), &u, &v, 1, 1, 1, 1, 1, 0, 0, 0, 1, p, su, sv, scratch, scratch, scratch, n);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ColtPointDerivativesNormal);

// The point of a surface at (cell, fraction): the patch located by walking the grid.
void BM_PnsurOnePoint(benchmark::State& state) {
  host::reset();
  const Torus t;
  const double u = 0.3, v = 0.7;
  const I4 iu = 4, iv = 4;
  double x, y, z, nx, ny, nz;
  for (auto _ : state) {
    pnsur(t.s.grid.data(), &u, &v, &iu, &iv, 1, &x, &y, &z, &nx, &ny, &nz);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_PnsurOnePoint);

// Arc evaluators: order 0, 1, 2 of a cubic uv arc on the torus.
void BM_ApparOnLimitedSurface(benchmark::State& state) {
  host::reset();
  const Torus t;
  const geomrec::Words arc = geomrec::uvCurve({{3, 2, {0.1, 0.5, 0.3, -0.2}, {0.7, -0.4, 0.1, 0.05}}});
  const I4 order = static_cast<I4>(state.range(0));
  double out[3];
  double s = 0;
  for (auto _ : state) {
    appar(rec::word(arc.data(), 2), t.s.grid.data(), s, out, order);
    s = s > 0.99 ? 0.0 : s + 0.01;
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ApparOnLimitedSurface)->Arg(0)->Arg(1)->Arg(2);

void BM_AppasOnPlane(benchmark::State& state) {
  host::reset();
  const geomrec::Words plane = geomrec::planeRecord({1, 2, 3}, {0, 1, 1}, {1, 0, 0});
  const geomrec::Words arc = geomrec::uvCurve({{1, 1, {2.0, 3.0, -1.0}, {-1.0, 0.5, 4.0}}});
  double out[3];
  for (auto _ : state) {
    appas(rec::word(arc.data(), 2), plane.data(), 0.4, out, 1);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_AppasOnPlane);

// xptare on the last arc of a 16-arc edge record: the arc located by walking the lengths.
void BM_XptareLastArc(benchmark::State& state) {
  host::reset();
  const Torus t;
  std::vector<geomrec::UvPolyArc> arcs;
  for (int k = 0; k < 16; ++k) arcs.push_back({1 + k % 4, 1, {0.0, 1.0}, {0.5, 0.0}});
  const geomrec::Words curve = geomrec::uvCurve(arcs);
  double p[3];
  I4 status = 0;
  for (auto _ : state) {
    xptare(curve.data(), 16, 0.5, t.s.grid.data(), 5, p, status);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_XptareLastArc);

// Length of an arc on the torus (adaptive Gauss-Legendre on the image).
void BM_PoucesLength(benchmark::State& state) {
  host::reset();
  const Torus t;
  const geomrec::Words arc = geomrec::uvCurve({{3, 2, {0.1, 0.5, 0.3, -0.2}, {0.7, -0.4, 0.1, 0.05}}});
  for (auto _ : state) benchmark::DoNotOptimize(pouces(t.s.grid.data(), rec::word(arc.data(), 2), 0.0, 1.0));
}
BENCHMARK(BM_PoucesLength);

}  // namespace
