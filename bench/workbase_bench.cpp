// Costs of the work data base's inner loops: taking records (fresh and recycled) and walking
// every edge of a volume of 10 000 faces.

#include <benchmark/benchmark.h>

#include "booltools/booltools.h"
#include "booltools/state.h"
#include "host/host.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Opening and closing the base fall inside the timed round, so their cost is spread over the
// records taken: it weighs far more on each of 24 than on each of 10000.
void BM_FreshEdgeRecords(benchmark::State& state) {
  host::reset();
  const I4 count = static_cast<I4>(state.range(0));
  for (auto _ : state) {
    istini();
    I4 index = 0, ier = 0;
    for (I4 k = 0; k < count; ++k) istali(2, index, ier);
    benchmark::DoNotOptimize(index);
    istdel();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FreshEdgeRecords)->Arg(24)->Arg(10000);

void BM_RecycledVertexRecords(benchmark::State& state) {
  host::reset();
  istini();
  constexpr I4 kVertices = 1000;
  I4 index = 0, ier = 0;
  // Taken from a newly opened base, so that the refill below can address the records as 1 to
  // kVertices.
  for (I4 k = 0; k < kVertices; ++k) istnps(index, 0, ier);
  for (auto _ : state) {
    state.PauseTiming();
    // Pushes each record on the head of the free list, chained through I4PSUI: 1 goes in first and
    // 1000 ends as the head, followed by 999. The clock is stopped, so only the retaking is
    // measured.
    for (I4 p = 1; p <= kVertices; ++p) {
      wb::pnt(p).I4PSUI = bt::PntFreeList;
      bt::PntFreeList = p;
    }
    state.ResumeTiming();
    for (I4 k = 0; k < kVertices; ++k) istnps(index, 0, ier);
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  istdel();
}
BENCHMARK(BM_RecycledVertexRecords);

// One volume, one domain, `faces` faces of one loop of four edges each.
void layVolume(I4 faces) {
  istini();
  const I4 types[] = {4, 5, 2}, numbers[] = {faces, faces, 4 * faces};
  I4 ier = 0;
  istall(3, types, numbers, ier);
  // The records below are written directly, not taken one by one, so the table counts are set by
  // hand.
  wb::facTable().NBX = faces;
  wb::looTable().NBX = faces;
  wb::areTable().NBX = 4 * faces;
  wb::volTable().NBX = 1;
  wb::domTable().NBX = 1;
  wb::vol(1) = VolRecord{1, 1, 1, 0, 1, 1, 0, 1};
  wb::dom(1) = DomRecord{1, 1, 0, 2, 0};
  for (I4 f = 1; f <= faces; ++f) {
    FacRecord& r = wb::fac(f);
    r = FacRecord{};
    r.I4FDOM = 1;
    // Faces are chained in number order; 0 ends the chain at the last one.
    r.I4FSUI = f < faces ? f + 1 : 0;
    r.I4FLPR = f;
    wb::loo(f) = LooRecord{f, 0, 4 * f - 3, 1, 0};
    for (I4 k = 0; k < 4; ++k) {
      AreRecord& a = wb::are(4 * f - 3 + k);
      a = AreRecord{};
      // Closes the loop's four edges into a ring: face 2 owns edges 5 to 8, and 8 (k = 3) leads
      // back to 5.
      a.I4ASUI = 4 * f - 3 + (k + 1) % 4;
      a.I4ANF = f;
      a.I4ANL = f;
    }
  }
}

void BM_VolumeEdgeWalk(benchmark::State& state) {
  host::reset();
  constexpr I4 kFaces = 10000;
  layVolume(kFaces);
  const I4 mode = static_cast<I4>(state.range(0));
  for (auto _ : state) {
    // Zeros start the walk; edge is passed as both the current and the next one, so each call
    // resumes where the last stopped.
    I4 d = 0, f = 0, l = 0, edge = 0, ier = 0, n = 0;
    if (mode < 0)
      while (isblvo(1, d, f, l, edge, edge) == 0) ++n;
    else
      while (isblvk(mode, 1, d, f, l, edge, edge, ier) == 0) ++n;
    benchmark::DoNotOptimize(n);
  }
  // Counted from the layout, 4 x 10000 = 40000 edges a round, not from n.
  state.SetItemsProcessed(state.iterations() * 4 * kFaces);
  istdel();
}
BENCHMARK(BM_VolumeEdgeWalk)->Arg(-1)->Arg(91);

void BM_VolumeFaceWalk(benchmark::State& state) {
  host::reset();
  constexpr I4 kFaces = 10000;
  layVolume(kFaces);
  for (auto _ : state) {
    I4 d = 0, face = 0, n = 0;
    while (isblvf(1, d, face, face) == 0) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kFaces);
  istdel();
}
BENCHMARK(BM_VolumeFaceWalk);

}  // namespace
