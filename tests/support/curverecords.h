// Curve records for tests: straight arcs through points, in a support's parameters (kind
// 249) or in space (kind 247, each arc with its box).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/geomrec.h"
#include "platform/records.h"

namespace testsupport {

// A curve record of straight uv arcs through the points, all in one cell.
inline std::vector<std::uint64_t> uvPolyline(const std::vector<std::array<R8, 2>>& p, I4 iu = 1, I4 iv = 1) {
  std::vector<geomrec::UvPolyArc> arcs;
  for (std::size_t k = 0; k + 1 < p.size(); ++k)
    arcs.push_back({iu, iv, {p[k][0], p[k + 1][0] - p[k][0]}, {p[k][1], p[k + 1][1] - p[k][1]}});
  return geomrec::uvCurve(arcs);
}

// A space curve record of straight arcs through the points, each with its box.
inline std::vector<std::uint64_t> spacePolyline(const std::vector<rec::Point3>& p) {
  const I4 arcs = static_cast<I4>(p.size()) - 1;
  std::vector<std::uint64_t> w(1 + std::size_t(arcs) * rec::SpaceArc::words(2), 0);
  rec::store(w.data(), rec::CurveHead{static_cast<I2>(arcs), rec::CurveHead::kFormat, 0, 0});
  for (I4 a = 0; a < arcs; ++a) {
    std::uint64_t* arc = w.data() + 1 + a * rec::SpaceArc::words(2);
    rec::store(arc, rec::ArcHeader{static_cast<I2>(rec::SpaceArc::words(2)), 2, 2, 0});
    for (I4 c = 0; c < 3; ++c) {
      rec::setF64w(arc, rec::SpaceArc::coefWord(2, c, 1), p[a][c]);
      rec::setF64w(arc, rec::SpaceArc::coefWord(2, c, 2), p[a + 1][c] - p[a][c]);
    }
    rec::XyzBox box{};
    box.xmin = static_cast<R4>(std::min(p[a][0], p[a + 1][0]));
    box.xmax = static_cast<R4>(std::max(p[a][0], p[a + 1][0]));
    box.ymin = static_cast<R4>(std::min(p[a][1], p[a + 1][1]));
    box.ymax = static_cast<R4>(std::max(p[a][1], p[a + 1][1]));
    box.zmin = static_cast<R4>(std::min(p[a][2], p[a + 1][2]));
    box.zmax = static_cast<R4>(std::max(p[a][2], p[a + 1][2]));
    rec::store(arc, box, rec::SpaceArc::boxWord(2));
  }
  return w;
}

// A space arc of order n from its coefficients per coordinate (constant first).
struct SpacePolyArc {
  std::array<std::vector<R8>, 3> c;
};

// A space curve record of polynomial arcs (sampling hint 4n), each with a box of its sampled
// points.
inline std::vector<std::uint64_t> spaceCurve(const std::vector<SpacePolyArc>& arcs) {
  std::size_t words = 1;
  for (const auto& a : arcs) words += std::size_t(rec::SpaceArc::words(I4(a.c[0].size())));
  std::vector<std::uint64_t> w(words, 0);
  rec::store(w.data(), rec::CurveHead{static_cast<I2>(arcs.size()), rec::CurveHead::kFormat, 0, 0});
  std::size_t at = 1;
  for (const auto& a : arcs) {
    const I4 n = I4(a.c[0].size());
    std::uint64_t* arc = w.data() + at;
    rec::store(arc, rec::ArcHeader{static_cast<I2>(rec::SpaceArc::words(n)), static_cast<I2>(n), static_cast<I2>(4 * n), 0});
    std::array<R8, 6> box{1e30, -1e30, 1e30, -1e30, 1e30, -1e30};
    for (I4 c = 0; c < 3; ++c) {
      for (I4 k = 1; k <= n; ++k) rec::setF64w(arc, rec::SpaceArc::coefWord(n, c, k), a.c[c][std::size_t(k - 1)]);
      for (int s = 0; s <= 16; ++s) {
        R8 t = s / 16.0, v = 0.0;
        for (I4 k = n; k >= 1; --k) v = v * t + a.c[c][std::size_t(k - 1)];
        box[std::size_t(2 * c)] = std::min(box[std::size_t(2 * c)], v);
        box[std::size_t(2 * c + 1)] = std::max(box[std::size_t(2 * c + 1)], v);
      }
    }
    rec::store(arc,
               rec::XyzBox{R4(box[0]), R4(box[1]), R4(box[2]), R4(box[3]), R4(box[4]), R4(box[5])},
               rec::SpaceArc::boxWord(n));
    at += std::size_t(rec::SpaceArc::words(n));
  }
  return w;
}

}  // namespace testsupport
