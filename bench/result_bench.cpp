// Phase 2 of the Boolean on the plate 100 x 100 x 2 whose top face carries n closed cutting
// circles of radius 2 (laid as phase 1 would leave them, on a grid of 10 x 10 cells, each
// the twin of an edge on the lateral face of a cylinder through the plate): each circle
// cuts a disc off the face, which ends with n holes.  Time per split (items = n), the setup
// excluded.  After every cut the circles still loose are placed by test against the new
// disc, which the boxes answer (a circle's box is the plate's cut down to its cylinder's),
// and every insertion scans all the face's uses: the work per split grows with n.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/pieces.h"
#include "boolean/driver/driver.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "host/geomrec.h"
#include "host/host.h"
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
    // Its twin on the cylinder's lateral face (not linked into a loop: only its face counts).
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
