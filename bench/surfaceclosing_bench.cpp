// Cost of closing a curved face into a solid (prxclo): the half cylinder of six
// edges (each half circle two arcs), closed on its end plane: the copy, the end
// plane through the corners, the classes of the curves, two chord faces, the
// cap and the VEL.  Each call's solid is erased outside the timing.

#include <benchmark/benchmark.h>

#include <array>

#include "construct/construct.h"
#include "elements/erasure.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"

namespace {

void ClosingOfASixEdgeHalfCylinder(benchmark::State& state) {
  host::reset();
  const auto half = hostmodel::sixEdgeHalf({0, 0, 0}, {0, 0, 10}, 3);
  I4 described = 0;
  surdes(half.surface, 0, described);
  const I4 surface = hostmodel::num(hostmodel::skin({half.face}, {1}));
  const std::array<R8, 12> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (auto _ : state) {
    I4 vol = 0, ier = 0;
    prxclo(surface, 1, identity.data(), 1, vol, ier);
    if (ier != 0) {
      state.SkipWithError("prxclo failed");
      break;
    }
    state.PauseTiming();
    I4 number = 0, e = 0;
    giurec(vol, number, e);
    soxeff(number, e);
    state.ResumeTiming();
  }
}
BENCHMARK(ClosingOfASixEdgeHalfCylinder)->Unit(benchmark::kMillisecond);

}  // namespace
