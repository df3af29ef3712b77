// Phase 2 of the Boolean on the plate 100 x 100 x 2 whose top face carries n closed cutting
// circles of radius 2 (laid as phase 1 would leave them, on a grid of 10 x 10 cells, each
// the twin of an edge on a half face of a cylinder through the plate): each circle
// cuts a disc off the face, which ends with n holes.  Time per split (items = n), the setup
// excluded.  After every cut the circles still loose are placed by test against the new
// disc, which the boxes answer (a circle's box is the plate's cut down to its cylinder's),
// and every insertion scans all the face's uses: the work per split grows with n.
//
// Phase 5 writing loaded solids into the model: n boxes, each one result volume whose
// faces and edges are all taken back, so that the cost is the walk of iss501 (every edge
// compared with its twin on its ring), iss506 (every face checked against its former face)
// and the definition of each volume.  The loading is not timed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/edgecurves.h"
#include "boolean/driver/driver.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// The plate loaded with its edges recorded as pieces and its vertex rings built; n circles
// on its top face.  Answers the VOL record.
I4 plateWithCircles(I4 n) {
  host::reset();
  istini();
  R8 t = 0;
  issgsg(2, t);
  const hostmodel::Box plate = hostmodel::box({0, 0, 0}, {100, 100, 2});
  I4 vol = 0, ier = 0;
  istchx(hostmodel::num(plate.volume), 0, nullptr, vol, 0, ier);
  istch22(vol, ier);
  benchsupport::layEdgePieces();
  I4 top = 0;
  for (I4 f = 1; f <= wb::facTable().NBX; ++f)
    if (wb::fac(f).IFJELO == hostmodel::num(plate.faces[5])) top = f;
  const I4 fon = wb::are(wb::loo(wb::fac(top).I4FLPR).I4LAPR).I4AS1;
  const I4 planeNumber = wb::fon(fon).ISJEL;
  const hostmodel::Ptr planeElement = hostmodel::ptr(planeNumber);
  I4 address = 0, words = 0;
  adres1(planeElement, 2, address, words);
  const std::byte* zone = blk::zoneStart(address);
  const auto frame = rec::load<rec::PlaneRecord>(zone);
  // The loop of cutting edges.
  const I4 looCode[1] = {static_cast<I4>(Entity::LOO)}, one[1] = {1};
  istall(1, looCode, one, ier);
  const I4 list = ++wb::looTable().NBX;
  wb::loo(list) = LooRecord{top, 0, 0, 2, 0};
  wb::fac(top).I4FCOU = list;
  std::vector<I4> laterals;
  for (I4 k = 0; k < n; ++k) {
    const hostmodel::Cylinder c = hostmodel::cylinder({5.0 + 10.0 * (k % 10), 5.0 + 10.0 * (k / 10), -1},
                                                      {5.0 + 10.0 * (k % 10), 5.0 + 10.0 * (k / 10), 3}, 2);
    I4 cyl = 0;
    istchx(hostmodel::num(c.volume), 0, nullptr, cyl, 0, ier);
    laterals.push_back(wb::dom(wb::vol(cyl).I4VPR).I4DFPR);
  }
  for (I4 k = 0; k < n; ++k) {
    const rec::Point3 centre{5.0 + 10.0 * (k % 10), 5.0 + 10.0 * (k / 10), 2.0};
    const auto arcs = geomrec::planeCircleArcs(frame, centre, {1, 0, 0}, {0, 1, 0}, 2.0, 0, 2 * std::numbers::pi);
    const hostmodel::Ptr model = hostmodel::edge(planeElement, geomrec::uvCurve(arcs, zone, 4),
                                                 geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0));
    I4 piece = 0, first = 0, second = 0, e = 0;
    isgjar(model, planeNumber, piece, first, second, ier);
    istnar(piece, fon, e, ier);
    AreRecord& a = wb::are(e);
    const I4 v1 = a.I4AEX1, v2 = a.I4AEX2;
    wb::pnt(v1).I4PEXT = first;
    wb::pnt(v2).I4PEXT = second;
    wb::pnt(v1).I4PEQU = v2;  // both ends at one point
    wb::pnt(v2).I4PEQU = v1;
    a.I4ANF = top;
    a.I4ANL = list;
    a.I2ASNS = 1;
    a.I4APRC = 0;
    a.I4ASUI = wb::loo(list).I4LAPR;
    if (a.I4ASUI > 0) wb::are(a.I4ASUI).I4APRC = e;
    wb::loo(list).I4LAPR = e;
    // Its twin on the cylinder's first half face (not linked into a loop: only its face counts).
    I4 twin = 0;
    istnas(twin, e, ier);
    wb::are(twin).I4ANF = laterals[std::size_t(k)];
    wb::are(twin).I4ANL = -1;
    wb::are(twin).I4AJUM = e;
    wb::are(e).I4AJUM = twin;
  }
  return vol;
}

void BM_Phase2PlateCircles(benchmark::State& state) {
  const I4 n = I4(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const I4 vol = plateWithCircles(n);
    WorkAreaBlock block{};
    state.ResumeTiming();
    I4 ier = 0;
    iss200(&vol, 1, &vol, 0, 1, block, ier);
    state.PauseTiming();
    I4 faces = 0;
    for (I4 d = wb::vol(vol).I4VPR; d > 0; d = wb::dom(d).I4DSUI)
      for (I4 f = wb::dom(d).I4DFPR; f > 0 && faces <= wb::facTable().NBX; f = wb::fac(f).I4FSUI) ++faces;
    if (ier != 0 || faces != 6 + n) state.SkipWithError("phase 2 failed");
    block.release();
    istdel();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Phase2PlateCircles)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The boxes loaded as the Boolean's driver loads them, with one piece per edge.
std::vector<I4> loadBoxes(I4 n, std::vector<I4>& results) {
  std::vector<I4> operands;
  results.clear();
  for (I4 k = 0; k < n; ++k) {
    const I4 box = hostmodel::box({20.0 * k, 0, 0}, {20.0 * k + 10, 10, 10}).volume;
    I4 vol = 0, ier = 0;
    istchx(hostmodel::num(box), 0, nullptr, vol, 2, ier);
    istch23(vol, ier);
    if (ier == -1) {
      istch3(vol, ier);
      istch22(vol, ier);
    }
    operands.push_back(vol);
  }
  benchsupport::layEdgePieces();
  for (const I4 operand : operands) {
    I4 r = 0, ier = 0;
    istali(I4(Entity::VOL), r, ier);
    VolRecord& v = wb::vol(r);
    v = VolRecord{};
    v.IVJELO = wb::vol(operand).IVJELO;
    v.I4VPR = wb::vol(operand).I4VPR;
    for (I4 d = v.I4VPR; d > 0; d = wb::dom(d).I4DSUI) wb::dom(d).I4DVO = r;
    wb::vol(operand).I4VPR = -1;
    results.push_back(r);
  }
  return operands;
}

void BM_Phase5TakenBackBoxes(benchmark::State& state) {
  const I4 n = static_cast<I4>(state.range(0));
  std::vector<I4> results;
  for (auto _ : state) {
    state.PauseTiming();
    host::reset();
    istini();
    const std::vector<I4> operands = loadBoxes(n, results);
    WorkAreaBlock block{};
    block.reset();
    ResultCounts counts{n, 0, 0};
    std::uint64_t options[2] = {0, 0};
    const std::int8_t no = 0;
    I4 ier = 0;
    state.ResumeTiming();
    iss500(operands.data(), 1, operands.data(), 0, 1, options, results.data(), counts, 0, no, block, ier);
    state.PauseTiming();
    benchmark::DoNotOptimize(ier);
    block.release();
    istdel();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Phase5TakenBackBoxes)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
