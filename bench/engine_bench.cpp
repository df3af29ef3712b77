// Costs of a point against a face by the boundary walk (pptfap, pptfad) and by the open
// projection engine reusing its cache (prtfap, prtfad with a cache built once): 10 000
// points on the top face of a box [0,10]^3 with a hole of radius 2 (a plane) and on a half
// of a halved cylinder (a cell surface of four columns).  Items: points.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "classify/classify.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "shared/blocks.h"

namespace {

struct Point {
  I4 iu, iv;
  R8 u, v;
};

// The face's records as the point-in-face entries take them.
struct Face {
  const std::byte* support = nullptr;
  I4 kind = 0;
  std::vector<I4> curves, limits, zeros;
};
Face recordsOf(I4 face) {
  Face f;
  I4 length = 0, record = 0, edges = 0, support = 0;
  adrfac(face, length, record, edges, support, f.kind);
  f.support = blk::zoneStart(support);
  I4 cursor = 0, flag = 0, edge = 0;
  while (lecpas(face, cursor, cursor, flag, edge) == 0) {
    if (flag != 0) continue;
    I4 len = 0, curve = 0, lim = 0, limLength = 0, s = 0, k = 0;
    adrare(edge, len, curve, lim, limLength, s, k);
    f.curves.push_back(curve);
    f.limits.push_back(lim);
  }
  f.zeros.assign(f.curves.size() + 1, 0);
  return f;
}

const std::byte* area() { return blk::zoneStart(1); }

I4 walk(const Face& f, const Point& p) {
  I4 q = 0;
  const I4 n = I4(f.curves.size());
  if (f.kind == 5)
    pptfad(p.iu, p.iv, p.u, p.v, f.support, area(), n, f.curves.data(), f.limits.data(), blk::TOL(1), q);
  else
    pptfap(p.u, p.v, f.support, area(), n, f.curves.data(), f.limits.data(), blk::TOL(1), q);
  return q;
}

I4 engine(const Face& f, const Point& p, I4 wanted) {
  I4 q = wanted, state = 0;
  const I4 n = I4(f.curves.size());
  if (f.kind == 5)
    prtfad(p.iu, p.iv, p.u, p.v, f.support, area(), n, f.curves.data(), f.limits.data(), f.zeros.data(), blk::TOL(1), q,
           0, state);
  else
    prtfap(p.u, p.v, f.support, area(), n, f.curves.data(), f.limits.data(), f.zeros.data(), blk::TOL(1), q, 0, state);
  return q;
}

std::vector<Point> planePoints() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<R8> c(-1.0, 11.0);
  std::vector<Point> points;
  for (int k = 0; k < 10000; ++k) points.push_back({1, 1, c(rng), c(rng)});
  return points;
}

std::vector<Point> cellPoints() {
  std::mt19937 rng(12);
  std::uniform_int_distribution<I4> cell(1, 4);
  std::uniform_real_distribution<R8> f(0.0, 1.0);
  std::vector<Point> points;
  for (int k = 0; k < 10000; ++k) points.push_back({cell(rng), 1, f(rng), f(rng)});
  return points;
}

enum class By { Walk, OpenEngine };

void run(benchmark::State& state, I4 face, const std::vector<Point>& points, By by) {
  const Face f = recordsOf(face);
  I4 s = 0;
  if (by == By::OpenEngine) {
    yfanis(s);
    engine(f, points[0], 0);  // the cache, built once
  }
  for (auto _ : state)
    for (const Point& p : points) benchmark::DoNotOptimize(by == By::Walk ? walk(f, p) : engine(f, p, 1));
  yfinis(s);
  state.SetItemsProcessed(state.iterations() * I8(points.size()));
}

I4 holedTop() {
  host::reset();
  return hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).faces[5];
}
I4 cylinderHalf() {
  host::reset();
  return hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).faces[0];
}

void BM_WalkHoledTopFace(benchmark::State& state) { run(state, holedTop(), planePoints(), By::Walk); }
void BM_EngineHoledTopFace(benchmark::State& state) { run(state, holedTop(), planePoints(), By::OpenEngine); }
void BM_WalkCylinderHalf(benchmark::State& state) { run(state, cylinderHalf(), cellPoints(), By::Walk); }
void BM_EngineCylinderHalf(benchmark::State& state) { run(state, cylinderHalf(), cellPoints(), By::OpenEngine); }
BENCHMARK(BM_WalkHoledTopFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineHoledTopFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkCylinderHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCylinderHalf)->Unit(benchmark::kMillisecond);

}  // namespace
