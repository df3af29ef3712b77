// Costs of the region integrals of mass properties and of carrying a grid: valais over the
// cylinder's cells, falais under an arc of one cell, isosur of the cylinder's grid; ansvo on
// the box [0,10]^3 minus a cylinder (a Boolean result) and on the box of 13 x 13 faces a side.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/analysis.h"
#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/growlist.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr I4 kVolumeCodes[11] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1};
constexpr I4 kShellCodes[11] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8, 0};

geomrec::Surface cylinder() { return geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3.0, 0.0, 2 * kPi, {1, 0, 0}); }

// The eleven values over the four whole cells (order 10 x 2), with the volume codes
// (polynomial integrands) and the shell codes (through |Su x Sv|).
void BM_ValaisCylinderCells(benchmark::State& state) {
  host::reset();
  const auto c = cylinder();
  const I4* codes = state.range(0) == 0 ? kVolumeCodes : kShellCodes;
  const R8 ranges[4] = {0, 1, 0, 1};
  std::array<R8, 11> values{};
  for (auto _ : state)
    for (I4 i = 1; i <= 4; ++i) {
      const I4 cell[2] = {i, 1};
      valais(c.grid.data(), cell, ranges, values.data(), codes, 11);
      benchmark::DoNotOptimize(values.data());
    }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ValaisCylinderCells)->Arg(0)->Arg(1);

// The strip between an arc across each cell (from v = 0.2 to 0.8) and the line v = 0.
void BM_FalaisCylinderCells(benchmark::State& state) {
  host::reset();
  const auto c = cylinder();
  const I4* codes = state.range(0) == 0 ? kVolumeCodes : kShellCodes;
  std::vector<geomrec::Words> arcs;
  for (I4 i = 1; i <= 4; ++i) arcs.push_back(geomrec::uvSegment(0.0, 0.2, 1.0, 0.8, i, 1));
  std::array<R8, 11> values{};
  R8 extent[2];
  for (auto _ : state)
    for (const auto& a : arcs) {
      falais(c.grid.data(), rec::word(a.data(), 2), 0.0, 1.0, 0.0, 0, 1, values.data(), codes, 11, extent);
      benchmark::DoNotOptimize(values.data());
    }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FalaisCylinderCells)->Arg(0)->Arg(1);

// The grid carried by a rotation with a translation, its boxes and sampling counts redone.
void BM_IsosurCylinderGrid(benchmark::State& state) {
  host::reset();
  const auto c = cylinder();
  const double a = 0.7, ca = std::cos(a), sa = std::sin(a);
  const R8 t[12] = {ca, sa, 0, -sa, ca, 0, 0, 0, 1, 3, -2, 5};
  geomrec::Words out(c.grid.size(), 0);
  for (auto _ : state) {
    isosur(t, c.grid.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_IsosurCylinderGrid);

// The mass properties of a solid, made outside the timing: the box [0,10]^3 minus the
// cylinder r 3 along z through (5, 5) (argument 0, through sweope) and the box of 13 x 13
// faces a side (argument 1, 1014 faces).
void BM_AnsvoSolids(benchmark::State& state) {
  host::reset();
  I4 solid = 0;
  if (state.range(0) == 0) {
    const I4 box = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
    const I4 drill = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume;
    I4 list1[1] = {hostmodel::num(box)}, list2[1] = {hostmodel::num(drill)};
    I4 n1 = 1, n2 = 1, ier = 0;
    I4* result = hosttest::area<I4>(4);
    GrowList header{0, 0, 0, 0, 2};
    sweope(3, n1, list1, n2, list2, result, header, ier);
    if (ier == 0 && header.count == 1) solid = hostmodel::ptr(growlist::entryAtPosition<I4>(result, header, 1));
    if (header.handle != 0) detes(header.handle);
    isterz1();
  } else {
    solid = hostmodel::tiledBox({0, 0, 0}, {13, 13, 13}, 13).volume;
  }
  if (solid == 0) {
    state.SkipWithError("the solid could not be made");
    return;
  }
  const std::uint64_t none = 0;
  std::vector<R8> record(20, 0.0);
  for (auto _ : state) {
    I4 n = 0, ier = 0;
    if (ansvo(solid, n, &none, record.data(), ier) != 0) {
      state.SkipWithError("ansvo refused the solid");
      return;
    }
    benchmark::DoNotOptimize(record.data());
  }
  state.counters["volume"] = record[1];
  I4 faces = 0;
  lectp0(solid, faces);
  state.counters["faces"] = faces;
}
BENCHMARK(BM_AnsvoSolids)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
