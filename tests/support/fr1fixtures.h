// Small fixtures for explicit boundaries of curves: contours of lines, general curves of
// given arcs, and the FR1 record read back.
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace fr1fx {

using hostmodel::V3;
inline constexpr std::int8_t kTrue = -1, kFalse = 0;

struct Seg {
  V3 p, q;
};
// Contours of line elements (type 2): their sizes, element numbers and pointers.
struct Contours {
  std::vector<I4> sizes, curves, pointers;
};
inline Contours lines(const std::vector<std::vector<Seg>>& contours) {
  Contours c;
  for (const auto& contour : contours) {
    c.sizes.push_back(I4(contour.size()));
    for (const Seg& s : contour) {
      const auto w = hostmodel::line(s.p, s.q);
      c.pointers.push_back(w.element);
      c.curves.push_back(hostmodel::num(w.element));
    }
  }
  return c;
}

// One arc in power form: n coefficients per coordinate, P(t) = sum c_k t^(k - 1).
struct Arc {
  I4 n;
  std::array<std::array<R8, 3>, 3> c;  // c[k][axis]
};
inline Arc straightArc(V3 p, V3 q) { return {2, {{{p.x, p.y, p.z}, {q.x - p.x, q.y - p.y, q.z - p.z}, {0, 0, 0}}}}; }
// a + b t + c t^2
inline Arc quadratic(V3 a, V3 b, V3 c) { return {3, {{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}}}}; }

// A general curve (247) of the arcs over their whole range; its number.
inline I4 spaceCurve(const std::vector<Arc>& arcs) {
  I4 words = 1;
  for (const Arc& a : arcs) words += rec::SpaceArc::words(a.n);
  hostmodel::Words z(std::size_t(words), 0);
  if (z.empty()) return 0;
  rec::store(z.data(), rec::CurveHead{I2(arcs.size()), rec::CurveHead::kFormat, 0, 0});
  I4 w = 2;
  for (const Arc& a : arcs) {
    rec::store(z.data(), rec::ArcHeader{I2(rec::SpaceArc::words(a.n)), I2(a.n), 2, 0}, w);
    for (int axis = 0; axis < 3; ++axis)
      for (I4 k = 1; k <= a.n; ++k)
        rec::setF64w(z.data(), w + rec::SpaceArc::coefWord(a.n, axis, k) - 1, a.c[std::size_t(k - 1)][std::size_t(axis)]);
    w += rec::SpaceArc::words(a.n);
  }
  hostmodel::Words limits(3, 0);
  rec::store(limits.data(), rec::CurveLimits{1, I2(arcs.size()), 0, 0.0, 1.0});
  return hostmodel::num(hostmodel::curve(z, limits).geometry);
}

// The FR1 (element number) read back: its head, entries, zone length and links.
struct Fr1View {
  rec::Fr1Head head{};
  std::vector<rec::Fr1CurveEntry> entries;
  I4 zoneLength = 0;
  std::vector<I4> links;
};
inline Fr1View view(I4 fr1) {
  Fr1View v;
  const I4 p = hostmodel::ptr(fr1);
  I4 address = 0;
  if (adres1(p, 2, address, v.zoneLength) != 0) return v;
  const std::byte* z = blk::zoneStart(address);
  v.head = rec::load<rec::Fr1Head>(z);
  for (I4 k = 1; k <= v.head.curves; ++k) v.entries.push_back(rec::load<rec::Fr1CurveEntry>(z, 6 + k));
  I4 n = 0;
  lectp0(p, n);
  v.links.assign(std::size_t(n), 0);
  lectp1(p, n, v.links.data());
  return v;
}

}  // namespace fr1fx
