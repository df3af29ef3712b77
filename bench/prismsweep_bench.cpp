// Costs of a prism's planar faces and of the sweep's placement: the face of a 10 x 5
// rectangle with 10 and 50 circular holes (prfpln: the edges laid on the plane and the
// outer contour found among them); the trihedron at 1000 positions off a spine of a line, a
// quarter circle and a line, each found by the chain projection (ytswaxc).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"

namespace {

struct Profile {
  I4 plane = 0;
  std::vector<I4> curves, counts;
};

// The holes first, the outer rectangle last: the outer contour is found at the end.
Profile holedRectangle(int holes) {
  Profile p;
  p.plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 conics = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const int columns = holes >= 50 ? 10 : 5;
  for (int k = 0; k < holes; ++k) {
    const R8 cx = 10.0 / columns * (k % columns + 0.5), cy = 5.0 / (holes / columns) * (k / columns + 0.5);
    p.curves.push_back(
        hostmodel::conic(geomrec::canonicalRecord(0.0, cx, cy, 0.2, 0.0, 0.0, 2 * std::numbers::pi), conics).element);
    p.counts.push_back(1);
  }
  const R8 x[4] = {0, 10, 10, 0}, y[4] = {0, 0, 5, 5};
  for (int k = 0; k < 4; ++k)
    p.curves.push_back(hostmodel::line({x[k], y[k], 0}, {x[(k + 1) % 4], y[(k + 1) % 4], 0}).element);
  p.counts.push_back(4);
  return p;
}

void BM_PlanarFaceWithHoles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    const Profile p = holedRectangle(int(state.range(0)));
    state.ResumeTiming();
    I4 face = 0, ier = 0;
    prfpln(p.curves.data(), p.counts.data(), I4(p.curves.size()), I4(p.counts.size()), p.plane, face, ier);
    if (ier != 0) state.SkipWithError("prfpln failed");
    benchmark::DoNotOptimize(face);
  }
}
BENCHMARK(BM_PlanarFaceWithHoles)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_TrihedronByChainProjection(benchmark::State& state) {
  host::reset();
  const I4 conics = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const std::vector<I4> chain = {
      hostmodel::num(hostmodel::line({0, 0, 0}, {10, 0, 0}).element),
      hostmodel::num(
          hostmodel::conic(geomrec::canonicalRecord(0, 10, 5, 5, 0, -std::numbers::pi / 2, 0), conics).element),
      hostmodel::num(hostmodel::line({15, 5, 0}, {15, 15, 0}).element)};
  // positions along a line crossing the spine's bend, 1 above its plane
  const auto across = hostmodel::line({1, -1, 1}, {14, 14, 1});
  const I4 position = hostmodel::num(across.element);
  const R8 length = std::hypot(13.0, 15.0);
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k) {
      R8 tangent[3], trihedron[12];
      I4 ier = 0;
      ytswaxc(0, position, 1, length * (k + 0.5) / 1000, 3, chain.data(), 1, 0, tangent, trihedron, ier);
      if (ier != 0) state.SkipWithError("ytswaxc failed");
      benchmark::DoNotOptimize(trihedron);
    }
  }
}
BENCHMARK(BM_TrihedronByChainProjection)->Unit(benchmark::kMillisecond);

}  // namespace
