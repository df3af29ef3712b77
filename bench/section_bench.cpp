// Costs of the plane sections of quadrics (wxplca): a plane across a cylinder (the circle
// at half height, lines of constant fraction), a plane at 45 degrees to it (an ellipse,
// fitted cell by cell) and a plane across a sphere.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

void section(benchmark::State& state, I4 plane, I4 surface) {
  for (auto _ : state) {
    I4 count = 0, kind = 0, sectionPlane = 0, ier = 0;
    I4 h1 = 0, p1 = 0, c1 = 0, h2 = 0, p2 = 0, s2 = 0, c2 = 0, h3 = 0, p3 = 0, s3 = 0, c3 = 0;
    V base = blk::data().base;
    wxplca(plane, surface, count, kind, sectionPlane, base, h1, p1, c1, base, h2, p2, s2, c2, base, h3, p3, s3, c3,
           ier);
    benchmark::DoNotOptimize(count);
    for (I4 h : {h1, h2, h3})
      if (h != 0) detes(h);
    if (ier != 0 || count == 0) state.SkipWithError("no section");
  }
}

void BM_WxplcaCylinderAcross(benchmark::State& state) {
  host::reset();
  const I4 cylinder = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  section(state, hostmodel::plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0}), cylinder);
}
BENCHMARK(BM_WxplcaCylinderAcross);

void BM_WxplcaCylinderAt45Degrees(benchmark::State& state) {
  host::reset();
  const I4 cylinder = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  section(state, hostmodel::plane({0, 0, 2}, {1, 0, 1}, {0, 1, 0}), cylinder);
}
BENCHMARK(BM_WxplcaCylinderAt45Degrees);

void BM_WxplcaSphere(benchmark::State& state) {
  host::reset();
  constexpr R8 pi = std::numbers::pi;
  const I4 sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, -pi / 2, pi / 2, 0, 2 * pi));
  section(state, hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), sphere);
}
BENCHMARK(BM_WxplcaSphere);

}  // namespace
