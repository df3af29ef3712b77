// The pieces of a curve of a support's parameter plane that lie inside a face, in a least
// form: the curve is cut at its crossings with the face's edges and at the ends of the
// stretches it shares with them (xarart, xararp), and each part between two cuts is kept
// when its middle is inside the face by the parity test.  Kept parts that meet are joined,
// across the closing point of a closed curve too.

#include <algorithm>
#include <cmath>
#include <vector>

#include "classify/boundary.h"
#include "classify/classify.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kPlaneKind = 4, kCellSurface = 5, kUvCurve = 249;
constexpr I4 kCapacity = 80;    // crossing results per edge (IER 50 beyond)
constexpr R8 kSameCut = 1e-9;   // cuts closer than this in the curve's parameter are one
constexpr I4 kPieceWords = 3;   // CurveSpan
constexpr I4 kEndsWords = 2;    // a piece's two end groups, each an empty count

// A position along the curve: (arc - 1) + t.
struct Part {
  R8 from, to;
};

rec::EdgeLimits spanOf(const Part& p) {
  const I4 a1 = std::max<I4>(1, I4(std::floor(p.from)) + 1);
  const I4 a2 = std::max<I4>(1, I4(std::ceil(p.to)));
  return {I2(a1), I2(a2), 0, p.from - (a1 - 1), p.to - (a2 - 1)};
}

}  // namespace

extern "C" {

void zfocil(cV support, cI kind, cV base, cI edges, const I4* curves, const I4* limits, cV curve, I count, V table,
            I handle, I position, I capacity, I ier) {
  ier = 0;
  count = 0;
  const bool plane = kind == kPlaneKind;
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  if (arcs < 1) return;
  auto record = [&](I4 word) { return static_cast<const std::byte*>(base) + (I8(word) - 1) * 8; };
  const rec::EdgeLimits whole{1, I2(arcs), 0, 0.0, 1.0};
  std::vector<cls::Segment> boundary;
  std::vector<R8> cuts{0.0, R8(arcs)};
  I4 arcs1[kCapacity], arcs2[kCapacity];
  R8 params1[kCapacity], params2[kCapacity], points[3 * kCapacity];
  for (I4 e = 0; e < edges; ++e) {
    const std::byte* c = record(curves[e]);
    const auto l = rec::load<rec::EdgeLimits>(record(limits[e]));
    cls::appendSegments(c, l, plane ? kPlaneKind : kCellSurface, boundary);
    I4 found = 0;
    (plane ? xararp : xarart)(support, curve, &whole, c, &l, blk::TOL(1), arcs1, arcs2, params1, params2, points,
                              found, ier, kCapacity);
    if (ier != 0) {
      trace::failure(ier, "ZFOCIL;");
      return;
    }
    const I4 entries = found % 100 + 2 * (found / 100);
    for (I4 k = 0; k < entries && k < kCapacity; ++k) cuts.push_back(arcs1[k] - 1 + params1[k]);
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<Part> kept;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const R8 a = std::clamp(cuts[k], 0.0, R8(arcs)), b = std::clamp(cuts[k + 1], 0.0, R8(arcs));
    if (!(b - a > kSameCut)) continue;
    const R8 middle = 0.5 * (a + b);
    const I4 arc = std::clamp<I4>(I4(std::floor(middle)) + 1, 1, arcs);
    R8 u = 0, v = 0;
    I4 iu = 0, iv = 0;
    if (uvare(curve, middle - (arc - 1), arc, u, v, iu, iv) != 0) continue;
    if (!plane) {
      u += iu;
      v += iv;
    }
    if (!cls::inside(boundary, u, v)) continue;
    if (!kept.empty() && a - kept.back().to <= kSameCut)
      kept.back().to = b;
    else
      kept.push_back({a, b});
  }
  // A closed curve kept on both sides of its closing point is one piece across it.
  if (kept.size() >= 2 && kept.front().from <= kSameCut && R8(arcs) - kept.back().to <= kSameCut &&
      iferm(kUvCurve, curve, support, plane ? kPlaneKind : kCellSurface) == 1) {
    kept.back().to = R8(arcs) + kept.front().to;
    kept.erase(kept.begin());
  }
  if (kept.empty()) return;
  const I4 n = I4(kept.size()), words = n * (kPieceWords + kEndsWords);
  if (handle == 0 || capacity < words) {
    I4 index = position + 1;
    if (altes(table, 3, words, index, handle) != 0) {
      ier = ier::kAllocationRefused;
      trace::failure(ier, "ZFOCIL;");
      return;
    }
    position = index - 1;
    capacity = words;
  }
  std::byte* first = static_cast<std::byte*>(table) + I8(position) * 8;
  for (I4 k = 0; k < n; ++k) rec::store(first, spanOf(kept[std::size_t(k)]), 1 + kPieceWords * k);
  for (I4 w = n * kPieceWords + 1; w <= words; ++w) rec::store(first, std::uint64_t{0}, w);
  count = n;
}

}  // extern "C"
