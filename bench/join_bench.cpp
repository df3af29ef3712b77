// Costs of the intersection layer's joining and support tests: isgcnf over 1000 face pairs
// (box faces on planes, cylinders' lateral faces), and cctbez joining two pieces of ten
// arcs each.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "workbase/workbase.h"

namespace {

struct Face {
  I4 support, xyz, uv;
};

// Face boxes of four boxes and four cylinders in the XYZ list and in UvBoxes of data.
std::vector<Face> faces() {
  std::vector<Face> out;
  I4 position = 0, handle = 0;
  altes(blk::data().base, 3, 5 * 64, position, handle);
  I4 next = position;
  auto add = [&](I4 support, const XyzRecord& box, const rec::UvBox& uv) {
    I4 index = 0, ier = 0;
    isgwxy(box, index, ier);
    rec::store(blk::dataWord(next), uv);
    out.push_back({support, index, next});
    next += 5;
  };
  for (int b = 0; b < 4; ++b) {
    const R8 x = b * 0.5;  // overlapping boxes: coincident and crossing planes
    const auto box = hostmodel::box({x, 0, 0}, {x + 1, 1, 1});
    const R4 lo = R4(x), hi = R4(x + 1);
    const XyzRecord boxes[6] = {{lo, lo, 0, 1, 0, 1}, {hi, hi, 0, 1, 0, 1}, {lo, hi, 0, 0, 0, 1},
                                {lo, hi, 1, 1, 0, 1}, {lo, hi, 0, 1, 0, 0}, {lo, hi, 0, 1, 1, 1}};
    for (int f = 0; f < 6; ++f) add(hostmodel::num(box.planes[std::size_t(f)]), boxes[f], {1, 1, 1, 1, 0, 1, 0, 1});
  }
  for (int c = 0; c < 4; ++c) {
    const R8 r = 0.4 + 0.1 * (c % 2);  // two radii: the same surface twice, or two surfaces
    const I4 s = hostmodel::num(hostmodel::surface(geomrec::cylinder({0.5, 0.5, 0}, {0.5, 0.5, 1}, r)));
    add(s, {R4(0.5 - r), R4(0.5 + r), R4(0.5 - r), R4(0.5 + r), 0, 1}, {I2(1 + c), I2(1 + c), 1, 1, 0, 1, 0, 1});
  }
  return out;
}

void BM_IsgcnfThousandFacePairs(benchmark::State& state) {
  host::reset();
  istini();
  const std::vector<Face> f = faces();
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, f.size() - 1);
  std::vector<std::array<std::size_t, 2>> pairs(1000);
  for (auto& p : pairs) p = {pick(rng), pick(rng)};
  for (auto _ : state)
    for (const auto& p : pairs) {
      const Face& a = f[p[0]];
      const Face& b = f[p[1]];
      I4 code = 0, ier = 0;
      isgcnf(a.support, a.xyz, a.uv, b.support, b.xyz, b.uv, blk::TOL(2), code, ier);
      benchmark::DoNotOptimize(code);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
  istdel();
}
BENCHMARK(BM_IsgcnfThousandFacePairs)->Unit(benchmark::kMillisecond);

// Ten straight uv arcs of a zigzag from u = first to first + 10, in the parameters of a
// plane; the arcs on either side of u = 10 are in line, so that the junction merges.
std::vector<std::uint64_t> tenArcs(int first) {
  auto v = [](int k) { return k == 11 ? -0.25 : 0.25 * (k % 2); };
  std::vector<geomrec::UvPolyArc> arcs;
  for (int k = first; k < first + 10; ++k) arcs.push_back({1, 1, {R8(k), 1.0}, {v(k), v(k + 1) - v(k)}});
  return geomrec::uvCurve(arcs);
}

void BM_CctbezTwoTenArcPieces(benchmark::State& state) {
  host::reset();
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 address = 0, length = 0;
  adres1(plane, 2, address, length);
  const std::byte* record = blk::zoneStart(address);
  const auto a = tenArcs(0), b = tenArcs(10);
  const rec::CurveLimits whole{1, 10, 0, 0.0, 1.0};
  std::vector<std::uint64_t> joined(a.size() + b.size(), 0);
  {
    rec::CurveLimits limits{};
    I4 words = 0, closed = 0, merges = 0, ier = 0;
    cctbez(a.data(), whole, 1, b.data(), whole, 1, 249, record, 4, blk::TOL(2), blk::TOL(1), 0, joined.data(), limits,
           words, closed, merges, nullptr, ier);
    if (ier != 0 || merges != 1) state.SkipWithError("the two pieces do not join with one merge");
  }
  for (auto _ : state) {
    rec::CurveLimits limits{};
    I4 words = 0, closed = 0, merges = 0, ier = 0;
    cctbez(a.data(), whole, 1, b.data(), whole, 1, 249, record, 4, blk::TOL(2), blk::TOL(1), 0, joined.data(), limits,
           words, closed, merges, nullptr, ier);
    benchmark::DoNotOptimize(words);
  }
}
BENCHMARK(BM_CctbezTwoTenArcPieces)->Unit(benchmark::kMicrosecond);

}  // namespace
