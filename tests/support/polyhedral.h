// A faceted record (boundaries/records.h) made from points and faces of plane blocks, for
// the tests of its transformation.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "boundaries/records.h"

namespace polytest {

using Words = std::vector<std::uint64_t>;
using P3 = std::array<R8, 3>;

struct Plane {
  P3 normal;
  std::vector<std::vector<I2>> lists;
};
using Face = std::vector<Plane>;

// The record, its box that of the points, with `trailing` entries of the trailing table
// (value k + 1 at position k) after the face blocks.
inline Words record(const std::vector<P3>& points, const std::vector<Face>& faces, I2 trailing = 0) {
  Words w(5 + 3 * points.size(), 0);
  for (std::size_t i = 0; i < points.size(); ++i)
    for (int k = 0; k < 3; ++k) rec::setF64w(w.data(), I8(6 + 3 * i + std::size_t(k)), points[i][std::size_t(k)]);
  for (const Face& f : faces) {
    const std::size_t at = w.size();
    w.resize(at + 2, 0);
    polyrec::FaceHead fh{};
    fh.planeBlocks = I2(f.size());
    rec::store(w.data(), fh, I8(at + 1));
    for (const Plane& p : f) {
      std::vector<I2> shorts;
      for (const auto& l : p.lists) {
        shorts.push_back(I2(l.size()));
        shorts.insert(shorts.end(), l.begin(), l.end());
      }
      const std::size_t words = 4 + (shorts.size() + 3) / 4;
      const std::size_t b = w.size();
      w.resize(b + words, 0);
      polyrec::PlaneHead ph{};
      ph.length = I2(words);
      ph.lists = I2(p.lists.size());
      for (int k = 0; k < 3; ++k) ph.normal[k] = p.normal[std::size_t(k)];
      rec::store(w.data(), ph, I8(b + 1));
      for (std::size_t s = 0; s < shorts.size(); ++s) rec::setI16(w.data(), (b + 4) * 8 + s * 2, shorts[s]);
    }
  }
  polyrec::Head h{};
  h.points = I2(points.size());
  h.faces = I2(faces.size());
  h.trailing = trailing;
  h.trailingWord = I4(w.size() + 1);
  h.box = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
  for (const P3& p : points) {
    h.box.xmin = std::min(h.box.xmin, R4(p[0]));
    h.box.xmax = std::max(h.box.xmax, R4(p[0]));
    h.box.ymin = std::min(h.box.ymin, R4(p[1]));
    h.box.ymax = std::max(h.box.ymax, R4(p[1]));
    h.box.zmin = std::min(h.box.zmin, R4(p[2]));
    h.box.zmax = std::max(h.box.zmax, R4(p[2]));
  }
  rec::store(w.data(), h);
  const std::size_t tableWords = trailing > 0 ? std::size_t(1 + (3 * trailing - 1) / 4) : 1;
  const std::size_t t = w.size();
  w.resize(t + tableWords, 0);
  for (I2 k = 0; k < 3 * trailing; ++k) rec::setI16(w.data(), t * 8 + std::size_t(k) * 2, I2(k + 1));
  return w;
}

// The corners of the box lo..hi, corner c taking hi on axis k when bit k of c is set.
inline std::vector<P3> corners(P3 lo, P3 hi) {
  std::vector<P3> out;
  for (int c = 0; c < 8; ++c) out.push_back({(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]});
  return out;
}

}  // namespace polytest
