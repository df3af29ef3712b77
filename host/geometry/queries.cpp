// Evaluation of elements by designation: ypreva.

#include <cstring>
#include <vector>

#include "geometry/kernel.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"

namespace {

using geo::Point3;

constexpr I4 kIerNumber = 14, kIerKind = 27, kIerHeader = 161;

void put(std::vector<R8>& out, const Point3& p) { out.insert(out.end(), p.begin(), p.end()); }

// Surfaces: selector 1 points, 2 (Su, Sv), 3 (point, Su, Sv), 4 (Suu, Suv, Svv).
I4 surface(const geo::Support& s, const std::vector<I4>& cells, const std::vector<R8>& parameters, I4 n,
           I4 selector, std::vector<R8>& out) {
  if (selector < 1 || selector > 4) return kIerKind;
  for (I4 i = 0; i < n; ++i) {
    const I4 iu = cells[std::size_t(2 * i)], iv = cells[std::size_t(2 * i + 1)];
    const R8 u = parameters[std::size_t(2 * i)], v = parameters[std::size_t(2 * i + 1)];
    if (s.type == geo::kLimitedSurface && rec::patchWord(s.record, iu, iv) == 0) return kIerHeader;
    auto d = [&](I4 du, I4 dv) { return *geo::supportPoint(s.record, s.type, iu, iv, u, v, du, dv); };
    if (selector == 1 || selector == 3) put(out, d(0, 0));
    if (selector == 2 || selector == 3) {
      put(out, d(1, 0));
      put(out, d(0, 1));
    }
    if (selector == 4) {
      put(out, d(2, 0));
      put(out, d(1, 1));
      put(out, d(0, 2));
    }
  }
  return 0;
}

// Curves: one arc at n parameters; selector 1 points, 2 first derivatives, 3 both.
template <class Eval>
I4 curve(I4 n, I4 selector, const std::vector<R8>& parameters, std::vector<R8>& out, Eval&& eval) {
  if (selector < 1 || selector > 3) return kIerKind;
  for (I4 i = 0; i < n; ++i) {
    const R8 t = parameters[std::size_t(i)];
    if (selector != 2) put(out, eval(t, 0));
    if (selector != 1) put(out, eval(t, 1));
  }
  return 0;
}

I4 evaluate(I4 pointer, I4 type, const I4* cellsIn, I4 n, const R8* parametersIn, I4 selector, std::vector<R8>& out) {
  if (type == 2 || type == 3) {
    const I4 g = geo::geometryOf(pointer);
    if (g == 0) return kIerKind;
    return evaluate(g, geo::resolvedType(g), cellsIn, n, parametersIn, selector, out);
  }
  const std::byte* z2 = geo::zoneOf(pointer, 2);
  if (!z2) return kIerKind;
  const bool isSurface = type == geo::kPlane || type == geo::kLimitedSurface;
  const std::size_t cellWords = isSurface ? 2 * std::size_t(n) : 1;
  const std::size_t parameterWords = isSurface ? 2 * std::size_t(n) : std::size_t(n);
  const std::vector<I4> cells(cellsIn, cellsIn + cellWords);
  const std::vector<R8> parameters(parametersIn, parametersIn + parameterWords);
  if (isSurface) return surface({z2, type}, cells, parameters, n, selector, out);
  const I4 arc = cells[0];
  switch (type) {
    case 246: {
      if (arc != 1) return kIerHeader;
      const auto line = rec::load<rec::LineRecord>(z2);
      const Point3 d{line.direction[0], line.direction[1], line.direction[2]};
      return curve(n, selector, parameters, out, [&](R8 t, I4 order) { return order == 0 ? geo::linePoint(z2, t) : d; });
    }
    case 247: {
      const I4 w = rec::arcWord(z2, arc);
      if (w == 0 || !geo::spaceArcReadable(rec::word(z2, w))) return kIerHeader;
      return curve(n, selector, parameters, out, [&](R8 t, I4 order) { return geo::spaceArcEval(rec::word(z2, w), t, order); });
    }
    case 248: {
      I4 plane = 0, planeType = 0;
      const std::byte* frame = recfon(pointer, plane, planeType) == 0 ? geo::zoneOf(plane, 2) : nullptr;
      if (arc != 1 || !frame) return kIerHeader;
      if (!geo::conicPoint(z2, frame, 0.0)) return kIerKind;
      return curve(n, selector, parameters, out, [&](R8 t, I4 order) {
        return (order == 0 ? geo::conicPoint(z2, frame, t) : geo::conicDerivative(z2, frame, t)).value_or(Point3{});
      });
    }
    case 249: {
      if (selector != 35) return kIerKind;
      const I4 w = rec::arcWord(z2, arc);
      if (w == 0 || !geo::uvArcReadable(rec::word(z2, w))) return kIerHeader;
      const std::byte* a = rec::word(z2, w);
      const auto h = rec::load<rec::UvArc>(a);
      for (I4 i = 0; i < n; ++i) {
        const auto uv = geo::uvArcEval(a, parameters[std::size_t(i)]);
        const auto d = geo::uvArcEval(a, parameters[std::size_t(i)], 1);
        out.insert(out.end(), {uv[0], uv[1], d[0], d[1], R8(h.iu), R8(h.iv)});
      }
      return 0;
    }
    default:
      return kIerKind;
  }
}

}  // namespace

extern "C" {

I4 ypreva(cI designation, const I4* cells, cI n, const R8* parameters, cI selector, R8* results, I ier) {
  host::ensureInit();
  I4 pointer = 0, e = 0;
  if (giucnz(designation, pointer, e) != 0) {
    ier = kIerNumber;
    return 1;
  }
  const I4 count = n;
  if (count < 0 || (count > 0 && (!cells || !parameters || !results))) {
    ier = kIerKind;
    return 1;
  }
  std::vector<R8> out;
  const I4 code = count == 0 ? 0 : evaluate(pointer, geo::resolvedType(pointer), cells, count, parameters, selector, out);
  if (code != 0) {
    ier = code;
    return 1;
  }
  if (!out.empty()) std::memcpy(results, out.data(), out.size() * sizeof(R8));
  ier = 0;
  return 0;
}

}  // extern "C"
