// Costs of the point classification: pptfac of 10 000 points on the top face of a box with a
// hole (a plane, an outer loop of four edges and a hole of two half circles) and on a half
// of a halved cylinder (a cell surface of four columns); pptvol of 1000 points in the box
// [0,10]^3 minus the halved cylinder (a Boolean result) and in the box of 13 x 13 faces a
// side (1014 faces).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "classify/classify.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/sysserv.h"
#include "shared/growlist.h"

namespace {

struct Point {
  I4 iu, iv;
  R8 u, v;
};

void classifyPoints(benchmark::State& state, I4 face, const std::vector<Point>& points) {
  for (auto _ : state)
    for (const Point& p : points) {
      I4 position = 0, ier = 0;
      pptfac(p.iu, p.iv, p.u, p.v, face, position, ier);
      benchmark::DoNotOptimize(position);
    }
  state.SetItemsProcessed(state.iterations() * I8(points.size()));
}

// The top face's plane runs over [0, 10]^2 in some order of its axes: points anywhere in it.
void BM_PptfacHoledTopFace(benchmark::State& state) {
  host::reset();
  const auto solid = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  std::mt19937 rng(11);
  std::uniform_real_distribution<R8> c(-1.0, 11.0);
  std::vector<Point> points;
  for (int k = 0; k < 10000; ++k) points.push_back({1, 1, c(rng), c(rng)});
  classifyPoints(state, solid.faces[5], points);
}
BENCHMARK(BM_PptfacHoledTopFace)->Unit(benchmark::kMillisecond);

void BM_PptfacCylinderHalf(benchmark::State& state) {
  host::reset();
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  std::mt19937 rng(12);
  std::uniform_int_distribution<I4> cell(1, 4);
  std::uniform_real_distribution<R8> f(0.0, 1.0);
  std::vector<Point> points;
  for (int k = 0; k < 10000; ++k) points.push_back({cell(rng), 1, f(rng), f(rng)});
  classifyPoints(state, halves.faces[0], points);
}
BENCHMARK(BM_PptfacCylinderHalf)->Unit(benchmark::kMillisecond);

void classifyInVolume(benchmark::State& state, I4 volume, R8 lo, R8 hi) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<R8> c(lo, hi);
  std::vector<R8> xyz;
  for (int k = 0; k < 3000; ++k) xyz.push_back(c(rng));
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k) {
      I4 result = 0, ier = 0;
      pptvol(volume, &xyz[3 * std::size_t(k)], result, ier);
      benchmark::DoNotOptimize(result);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_PptvolBoxMinusHalvedCylinder(benchmark::State& state) {
  host::reset();
  const I4 box = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
  const I4 drill = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume;
  I4 list1[1] = {hostmodel::num(box)}, list2[1] = {hostmodel::num(drill)};
  I4 n1 = 1, n2 = 1, ier = 0;
  I4* result = hosttest::area<I4>(4);
  GrowList header{0, 0, 0, 0, 2};
  sweope(3, n1, list1, n2, list2, result, header, ier);
  if (ier != 0 || header.count != 1) {
    state.SkipWithError("the Boolean failed");
    return;
  }
  const I4 drilled = hostmodel::ptr(growlist::entryAtPosition<I4>(result, header, 1));
  detes(header.handle);
  isterz1();
  classifyInVolume(state, drilled, -1.0, 11.0);
}
BENCHMARK(BM_PptvolBoxMinusHalvedCylinder)->Unit(benchmark::kMillisecond);

void BM_PptvolTiledBox(benchmark::State& state) {
  host::reset();
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {13, 13, 13}, 13);
  classifyInVolume(state, tiled.volume, -1.0, 14.0);
}
BENCHMARK(BM_PptvolTiledBox)->Unit(benchmark::kMillisecond);

}  // namespace
