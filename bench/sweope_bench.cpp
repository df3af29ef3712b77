// Whole Booleans through sweope, the models built outside the timing: the union of the boxes
// [0,10]^3 and [5,15]^3, the box [0,10]^3 minus the halved cylinder of radius 3 through it,
// and the plate 100 x 100 x 2 minus 1, 10 and 100 halved cylinders of radius 2 through it
// (one Boolean, on a grid of 10 x 10 cells, the cylinders its second list).
//
// Each case reports its time per Boolean, `x_union` (its processor time over the union of two
// boxes' measured earlier in the same run), `sections` (the host's intersections of two supports
// per Boolean) and `volume` (the result's).  A Boolean refused, giving other than one result
// volume of the expected faces, or a volume off the exact one by more than 1e-7 relative,
// aborts the program.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include <time.h>

#include "boolean/driver/driver.h"
#include "classify/classify.h"
#include "elements/facearea.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/growlist.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

[[noreturn]] void abortWith(const char* what, R8 got = 0, R8 want = 0) {
  std::fprintf(stderr, "sweope_bench: %s (got %.12g, expected %.12g)\n", what, got, want);
  std::abort();
}

// The volume of a solid whose faces are planes and surfaces parallel to z: the flux of
// (0, 0, z) through its boundary, the sum over the faces normal to z of z times the face's
// area, taken positive where the solid lies below the face.  Faces of other normals take
// nothing (the cylinders' sides are parallel to z).
R8 volumeOf(I4 volume) {
  I4 n = 0;
  lectp0(volume, n);
  std::vector<I4> faces(std::size_t(std::max(n, 1)));
  lectp1(volume, n, faces.data());
  R8 sum = 0;
  for (I4 k = 0; k < n; ++k) {
    const I4 face = faces[std::size_t(k)];
    I4 support = 0, type = 0, subtype = 0, address = 0, length = 0;
    lecdpa(face, 0, 0, support);
    lectyp(support, type, subtype);
    if (type != 4 || adres1(support, 2, address, length) != 0 || address == 0) continue;
    const auto p = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
    const rec::Point3 u = p.u(), v = p.v(), o = p.origin();
    const R8 nz = u[0] * v[1] - u[1] * v[0];
    if (std::fabs(nz) < 1e-12 || std::fabs(u[2]) > 1e-12 || std::fabs(v[2]) > 1e-12) continue;  // not normal to z
    R8 area = 0;
    I4 ier = 0;
    if (airfac(face, area, ier) != 0) abortWith("a face's area could not be taken");
    // a point inside the face, from its edges' box, and the solid above or below it
    I4 m = 0;
    lectp0(face, m);
    std::vector<I4> edges(std::size_t(std::max(m, 1)));
    lectp1(face, m, edges.data());
    R8 lo[3], hi[3];
    lipar(edges.data(), m, lo, hi);
    const R8 uu = u[0] * u[0] + u[1] * u[1], uv = u[0] * v[0] + u[1] * v[1], vv = v[0] * v[0] + v[1] * v[1];
    I4 side = 0;
    for (I4 j = 1; j < 64 && side == 0; ++j)
      for (I4 i = 1; i < 64 && side == 0; ++i) {
        const R8 x = lo[0] + (hi[0] - lo[0]) * (i + 0.37) / 64, y = lo[1] + (hi[1] - lo[1]) * (j + 0.41) / 64;
        const R8 dx = x - o[0], dy = y - o[1];
        const R8 bu = dx * u[0] + dy * u[1], bv = dx * v[0] + dy * v[1], det = uu * vv - uv * uv;
        I4 position = 1;
        pptfac(1, 1, (bu * vv - bv * uv) / det, (bv * uu - bu * uv) / det, face, position, ier);
        if (ier != 0 || position != -1) continue;
        const R8 above[3] = {x, y, o[2] + 1e-3};
        I4 result = 0;
        pptvol(volume, above, result, ier);
        if (ier == 0 && result != 0) side = result;
      }
    if (side == 0) abortWith("no point inside a face to place the solid by");
    sum += o[2] * area * (side == 1 ? 1.0 : -1.0);
  }
  return sum;
}

enum class Solids { Boxes, Pierced, Plate };

R8 unionSeconds = 0;  // the union of two boxes, per Boolean, in this run

// The thread's processor time (the machine may be shared: wall time would count others' work).
R8 cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return R8(t.tv_sec) + 1e-9 * R8(t.tv_nsec);
}

void BM_Sweope(benchmark::State& state, Solids solids) {
  const I4 n = static_cast<I4>(state.range(0));
  R8 seconds = 0, sections = 0, volume = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    std::vector<I4> list1, list2;
    I4 opcode = 3, faces = 8;
    R8 exact = 1000 - 90 * kPi;
    if (solids == Solids::Boxes) {
      opcode = 1;
      faces = 12;
      exact = 2000 - 125;
      list1.push_back(hostmodel::num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume));
      list2.push_back(hostmodel::num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume));
    } else if (solids == Solids::Pierced) {
      list1.push_back(hostmodel::num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume));
      list2.push_back(hostmodel::num(hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume));
    } else {
      faces = 6 + 2 * n;
      exact = 2 * (10000 - n * 4 * kPi);
      list1.push_back(hostmodel::num(hostmodel::box({0, 0, 0}, {100, 100, 2}).volume));
      for (I4 k = 0; k < n; ++k) {
        const R8 x = 5.0 + 10.0 * (k % 10), y = 5.0 + 10.0 * (k / 10);
        list2.push_back(hostmodel::num(hostmodel::cylinder({x, y, -1}, {x, y, 3}, 2).volume));
      }
    }
    I4 n1 = I4(list1.size()), n2 = I4(list2.size()), ier = 0;
    I4* result = hosttest::area<I4>(4);
    GrowList header{0, 0, 0, 0, 2};
    const I4 before = hosttest::supportSections();
    state.ResumeTiming();
    const R8 start = cpuSeconds();
    sweope(opcode, n1, list1.data(), n2, list2.data(), result, header, ier);
    const R8 stop = cpuSeconds();
    state.PauseTiming();
    seconds += stop - start;
    sections += hosttest::supportSections() - before;
    I4 parts = -1, pointer = 0;
    if (ier == 0 && header.count == 1) {
      I4 e = 0;
      if (giucnz(growlist::entryAtPosition<I4>(result, header, 1), pointer, e) == 0) lectp0(pointer, parts);
    }
    if (header.handle != 0) detes(header.handle);
    if (ier != 0) abortWith("the Boolean was refused", ier, 0);
    if (parts != faces) abortWith("the result is not the expected solid (faces)", parts, faces);
    volume = volumeOf(pointer);
    if (!(std::fabs(volume - exact) <= 1e-7 * exact)) abortWith("wrong volume", volume, exact);
    state.ResumeTiming();
  }
  const R8 per = seconds / R8(state.iterations());
  if (solids == Solids::Boxes) unionSeconds = per;
  state.counters["sections"] = sections / R8(state.iterations());
  state.counters["volume"] = volume;
  if (unionSeconds > 0) state.counters["x_union"] = per / unionSeconds;
  if (solids == Solids::Plate) state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_CAPTURE(BM_Sweope, union_of_boxes, Solids::Boxes)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sweope, box_minus_cylinder, Solids::Pierced)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sweope, plate_minus_cylinders, Solids::Plate)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
