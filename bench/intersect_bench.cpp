// Costs of the piece layer: isgeva mode 7 (point, tangent, normal) per point on a piece of
// a plane and on a piece of a cylinder's patch surface, and isgcaa over 1000 pairs of
// pieces (box edges against their twins, which coincide, and against other edges).

#include <benchmark/benchmark.h>

#include <vector>

#include "host/host.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "workbase/workbase.h"

namespace {

I4 recordEdge(I4 edge) {
  I4 support = 0, type = 0, piece = 0, first = 0, last = 0, ier = 0;
  recfon(edge, support, type);
  isgjar(edge, hostmodel::num(support), piece, first, last, ier);
  return piece;
}

// `count` EXT points spread along the piece.
std::vector<I4> spread(I4 piece, I4 arcs, I4 count) {
  std::vector<I4> points(static_cast<std::size_t>(count));
  for (I4 k = 0; k < count; ++k) {
    const R8 s = R8(k) / count * arcs;
    I4 ier = 0;
    isgwre(piece, I4(s) + 1, s - I4(s), points[std::size_t(k)], ier);
  }
  return points;
}

void evaluate(benchmark::State& state, I4 piece, const std::vector<I4>& points) {
  std::vector<R8> values(9 * points.size());
  const I4 n = static_cast<I4>(points.size());
  for (auto _ : state) {
    I4 ier = 0;
    isgeva(piece, n, points.data(), 7, values.data(), ier);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_IsgevaMode7OnAPlanePiece(benchmark::State& state) {
  host::reset();
  istini();
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const I4 piece = recordEdge(box.edges[0][0]);
  evaluate(state, piece, spread(piece, 1, 100));
  istdel();
}
BENCHMARK(BM_IsgevaMode7OnAPlanePiece);

void BM_IsgevaMode7OnACylinderPiece(benchmark::State& state) {
  host::reset();
  istini();
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  const I4 piece = recordEdge(cyl.lateralEdges[0][1]);  // half a turn at the bottom: two arcs
  evaluate(state, piece, spread(piece, 2, 100));
  istdel();
}
BENCHMARK(BM_IsgevaMode7OnACylinderPiece);

void BM_IsgcaaOverPairsOfPieces(benchmark::State& state) {
  host::reset();
  istini();
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  std::vector<I4> pieces, geometry;
  for (const auto& face : box.edges)
    for (const I4 edge : face) {
      pieces.push_back(recordEdge(edge));
      I4 g = 0;
      recbpl(edge, g);
      geometry.push_back(g);
    }
  // Each piece against its twin and against the next edge of its face, over and over.
  std::vector<std::pair<I4, I4>> pairs;
  for (std::size_t k = 0; pairs.size() < 1000; k = (k + 1) % pieces.size()) {
    for (std::size_t j = 0; j < pieces.size(); ++j)
      if (j != k && geometry[j] == geometry[k]) pairs.emplace_back(pieces[k], pieces[j]);
    pairs.emplace_back(pieces[k], pieces[k / 4 * 4 + (k + 1) % 4]);
  }
  pairs.resize(1000);
  for (auto _ : state) {
    I4 sum = 0;
    for (const auto& [a, b] : pairs) {
      I4 code = 0, ier = 0;
      isgcaa(a, -1, -2, b, -1, -2, code, ier);
      sum += code;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  istdel();
}
BENCHMARK(BM_IsgcaaOverPairsOfPieces);

}  // namespace
