// Costs of the intersection routines of the curve and surface library: 100 pairs of
// cylinders (ysxjj1 on their descriptions, tosrsr on their grids alone) and 100 planes
// against the torus grid (wxplsrd).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A support set (or plane set) that is released after each call.
struct Set {
  I4 handle = 0, position = 0, end = 0, capacity = 0;
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
};

// 100 pairs: a cylinder of radius 1 along x against a thinner one whose axis crosses the
// z axis at a small height, at an angle of 30 to 90 degrees to the first.
struct CylinderPairs {
  std::vector<geomrec::Surface> a, b;
  CylinderPairs() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(kPi / 6, kPi / 2), height(-0.25, 0.25), radius(0.5, 0.8);
    for (int k = 0; k < 100; ++k) {
      const double al = angle(rng), z = height(rng), r = radius(rng);
      a.push_back(geomrec::cylinder({-4, 0, 0}, {4, 0, 0}, 1.0));
      b.push_back(
          geomrec::cylinder({-4 * std::cos(al), -4 * std::sin(al), z}, {4 * std::cos(al), 4 * std::sin(al), z}, r));
    }
  }
};

void BM_Ysxjj1CylinderPairs(benchmark::State& state) {
  host::reset();
  const CylinderPairs pairs;
  std::vector<std::pair<I4, I4>> elements;
  for (int k = 0; k < 100; ++k)
    elements.push_back({hostmodel::num(hostmodel::surface(pairs.a[std::size_t(k)])),
                        hostmodel::num(hostmodel::surface(pairs.b[std::size_t(k)]))});
  I4 curves = 0;
  for (auto _ : state)
    for (const auto& [x, y] : elements) {
      Set s1, s2;
      I4 n = 0, ier = 0;
      ysxjj1(x, y, 0, blk::data().base, s1.handle, s1.position, s1.end, s1.capacity, blk::data().base, s2.handle,
             s2.position, s2.end, s2.capacity, n, ier);
      curves += n;
      s1.release();
      s2.release();
    }
  benchmark::DoNotOptimize(curves);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Ysxjj1CylinderPairs)->Unit(benchmark::kMillisecond);

void BM_TosrsrCylinderGrids(benchmark::State& state) {
  host::reset();
  const CylinderPairs pairs;
  const R4 none[4] = {0, 0, 0, 0};
  I4 curves = 0;
  for (auto _ : state)
    for (int k = 0; k < 100; ++k) {
      Set s1, s2;
      I4 n = 0, ier = 0;
      tosrsr(pairs.a[std::size_t(k)].grid.data(), 0, none, pairs.b[std::size_t(k)].grid.data(), 0, none,
             blk::data().base, s1.handle, s1.position, s1.end, s1.capacity, blk::data().base, s2.handle, s2.position,
             s2.end, s2.capacity, n, ier);
      curves += n;
      s1.release();
      s2.release();
    }
  benchmark::DoNotOptimize(curves);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TosrsrCylinderGrids)->Unit(benchmark::kMillisecond);

void BM_WxplsrdTorusPlanes(benchmark::State& state) {
  host::reset();
  const auto torus = geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> height(-0.8, 0.8), tilt(-0.15, 0.15), turn(0, 2 * kPi);
  std::vector<geomrec::Words> planes;
  for (int k = 0; k < 100; ++k) {
    const double t = tilt(rng), phi = turn(rng);
    const rec::Point3 u{std::cos(phi), std::sin(phi), 0},
        v{-std::sin(phi) * std::cos(t), std::cos(phi) * std::cos(t), std::sin(t)};
    planes.push_back(geomrec::planeRecord({0, 0, height(rng)}, u, v));
  }
  I4 curves = 0;
  for (auto _ : state)
    for (const auto& plane : planes) {
      Set s, p;
      I4 n = 0, ier = 0;
      wxplsrd(torus.grid.data(), 0, nullptr, plane.data(), nullptr, blk::data().base, s.handle, s.position, s.end,
              s.capacity, blk::data().base, p.handle, p.position, p.end, p.capacity, n, ier);
      curves += n;
      s.release();
      p.release();
    }
  benchmark::DoNotOptimize(curves);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_WxplsrdTorusPlanes)->Unit(benchmark::kMillisecond);

// The equator plane against the grid of a sphere: the stored element's grid, which its
// description serves in closed form (argument 0), and a copy of it no element owns, which
// the general method marches (argument 1).
void BM_WxplsrdSphereEquator(benchmark::State& state) {
  host::reset();
  const I4 sphere =
      hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi));
  I4 address = 0, length = 0;
  adres1(sphere, 2, address, length);
  const std::byte* stored = blk::zoneStart(address);
  const std::vector<std::byte> copy(stored, stored + 8 * std::size_t(length));
  const auto plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (auto _ : state) {
    const void* grid = state.range(0) == 0 ? static_cast<const void*>(blk::zoneStart(address)) : copy.data();
    Set s, p;
    I4 n = 0, ier = 0;
    wxplsrd(grid, 0, nullptr, plane.data(), nullptr, blk::data().base, s.handle, s.position, s.end, s.capacity,
            blk::data().base, p.handle, p.position, p.end, p.capacity, n, ier);
    s.release();
    p.release();
    if (n != 1 || ier != 0) state.SkipWithError("not one circle");
  }
}
BENCHMARK(BM_WxplsrdSphereEquator)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
