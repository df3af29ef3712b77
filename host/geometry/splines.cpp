// Points of a cell turned into polynomial arcs: lisaco.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "host.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"

namespace {

constexpr I4 kIerFit = 23, kIerKind = 27, kIerMemory = 36;
constexpr int kMaxArcs = 64;

struct P2 {
  R8 u, v;
};

// The points to fit: fractions, weights (W1 du^2 + W2 dv^2 bounds a squared length in
// space), directions (unit or zero) and the cosines they must be followed within.
struct Data {
  std::vector<P2> p, w, dir;
  std::vector<R8> cosine;
  R8 box[4];  // u min, u max, v min, v max
};

// Power coefficients of (1 - t)^i t^j products, as polynomials of degree d.
std::vector<R8> poly(std::initializer_list<R8> c, int d) {
  std::vector<R8> out(std::size_t(d + 1), 0.0);
  int k = 0;
  for (R8 x : c) {
    if (k <= d) out[std::size_t(k)] = x;
    ++k;
  }
  return out;
}

R8 eval(const std::vector<R8>& c, R8 t, int order = 0) {
  return order == 0 ? geo::horner(c.data(), I4(c.size()), t) : geo::hornerDerivative(c.data(), I4(c.size()), t, order);
}

// One arc through points first..last of degree d, its ends at the end points, its end
// tangents along the given ones where `fixed` says so (a free end takes its tangent from
// the fit).
struct Arc {
  std::vector<R8> u, v;
};
std::optional<Arc> fitArc(const Data& data, std::size_t first, std::size_t last, const std::vector<R8>& t, int d,
                          bool fixStart, const P2& startTangent, bool fixEnd, const P2& endTangent) {
  const P2 a = data.p[first], b = data.p[last];
  Arc arc{std::vector<R8>(std::size_t(d + 1), 0.0), std::vector<R8>(std::size_t(d + 1), 0.0)};
  if (d <= 1 || last - first < 2) {
    arc.u = poly({a.u, b.u - a.u}, std::max(d, 1));
    arc.v = poly({a.v, b.v - a.v}, std::max(d, 1));
    arc.u.resize(std::size_t(d + 1), 0.0);
    arc.v.resize(std::size_t(d + 1), 0.0);
    return arc;
  }
  // Unknown terms: basis polynomials times an unknown (shared by u and v, or one per
  // coordinate), the ends fixed.
  struct Term {
    std::vector<R8> basis;
    int coordinate;  // 0 u, 1 v, 2 both along a given direction
    P2 direction;
  };
  std::vector<Term> terms;
  std::vector<R8> base0, base1;  // what the fixed ends contribute to u and v
  if (d == 2) {
    base0 = poly({a.u, b.u - a.u}, d);
    base1 = poly({a.v, b.v - a.v}, d);
    const auto bump = poly({0, 1, -1}, d);  // t (1 - t)
    terms.push_back({bump, 0, {}});
    terms.push_back({bump, 1, {}});
  } else {
    // Cubic Hermite ends: h0 = 2t^3 - 3t^2 + 1, h1 = t^3 - 2t^2 + t, h2 = t^3 - t^2, h3 = 3t^2 - 2t^3.
    const auto h0 = poly({1, 0, -3, 2}, d), h1 = poly({0, 1, -2, 1}, d), h2 = poly({0, 0, -1, 1}, d),
               h3 = poly({0, 0, 3, -2}, d);
    base0.assign(std::size_t(d + 1), 0.0);
    base1.assign(std::size_t(d + 1), 0.0);
    for (int k = 0; k <= d; ++k) {
      base0[std::size_t(k)] = a.u * h0[std::size_t(k)] + b.u * h3[std::size_t(k)];
      base1[std::size_t(k)] = a.v * h0[std::size_t(k)] + b.v * h3[std::size_t(k)];
    }
    if (fixStart)
      terms.push_back({h1, 2, startTangent});
    else {
      terms.push_back({h1, 0, {}});
      terms.push_back({h1, 1, {}});
    }
    if (fixEnd)
      terms.push_back({h2, 2, endTangent});
    else {
      terms.push_back({h2, 0, {}});
      terms.push_back({h2, 1, {}});
    }
    // t^2 (1 - t)^2 t^j, j = 0 .. d - 4
    for (int j = 0; j + 4 <= d; ++j) {
      std::vector<R8> bump(std::size_t(d + 1), 0.0);
      const R8 c[5] = {1, -2, 1};  // (1 - t)^2
      for (int k = 0; k < 3; ++k) bump[std::size_t(2 + j + k)] = c[k];
      terms.push_back({bump, 0, {}});
      terms.push_back({bump, 1, {}});
    }
  }
  const int n = int(terms.size());
  std::vector<R8> ata(std::size_t(n * n), 0.0), atb(std::size_t(n), 0.0);
  for (std::size_t k = first + 1; k < last; ++k) {
    const R8 wu = std::sqrt(std::max(data.w[k].u, 1e-300)), wv = std::sqrt(std::max(data.w[k].v, 1e-300));
    const R8 tk = t[k];
    // rows: the u residual and the v residual
    std::vector<R8> ru(std::size_t(n), 0.0), rv(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
      const R8 bi = eval(terms[std::size_t(i)].basis, tk);
      const int c = terms[std::size_t(i)].coordinate;
      ru[std::size_t(i)] = wu * bi * (c == 0 ? 1.0 : c == 2 ? terms[std::size_t(i)].direction.u : 0.0);
      rv[std::size_t(i)] = wv * bi * (c == 1 ? 1.0 : c == 2 ? terms[std::size_t(i)].direction.v : 0.0);
    }
    const R8 yu = wu * (data.p[k].u - eval(base0, tk)), yv = wv * (data.p[k].v - eval(base1, tk));
    for (int i = 0; i < n; ++i) {
      atb[std::size_t(i)] += ru[std::size_t(i)] * yu + rv[std::size_t(i)] * yv;
      for (int j = 0; j < n; ++j)
        ata[std::size_t(i * n + j)] +=
            ru[std::size_t(i)] * ru[std::size_t(j)] + rv[std::size_t(i)] * rv[std::size_t(j)];
    }
  }
  R8 trace = 0;
  for (int i = 0; i < n; ++i) trace += ata[std::size_t(i * n + i)];
  for (int i = 0; i < n; ++i) ata[std::size_t(i * n + i)] += 1e-12 * trace + 1e-300;  // few points: the smallest
  if (!geo::solveLinear(ata, atb, n)) return std::nullopt;
  arc.u = base0;
  arc.v = base1;
  for (int i = 0; i < n; ++i) {
    const auto& term = terms[std::size_t(i)];
    for (int k = 0; k <= d; ++k) {
      const R8 x = atb[std::size_t(i)] * term.basis[std::size_t(k)];
      if (term.coordinate == 0 || term.coordinate == 2)
        arc.u[std::size_t(k)] += x * (term.coordinate == 2 ? term.direction.u : 1.0);
      if (term.coordinate == 1 || term.coordinate == 2)
        arc.v[std::size_t(k)] += x * (term.coordinate == 2 ? term.direction.v : 1.0);
    }
  }
  return arc;
}

// True when the arc follows its points within the tolerance (weighted), the directions of
// its inner points within their cosines, and stays in the box.
bool follows(const Data& data, const Arc& arc, std::size_t first, std::size_t last, const std::vector<R8>& t, R8 tol) {
  for (std::size_t k = first; k <= last; ++k) {
    const R8 du = eval(arc.u, t[k]) - data.p[k].u, dv = eval(arc.v, t[k]) - data.p[k].v;
    if (!(data.w[k].u * du * du + data.w[k].v * dv * dv <= tol * tol)) return false;
    const P2 d = data.dir[k];
    if ((d.u == 0.0 && d.v == 0.0) || k == first || k == last) continue;  // the ends: by their tangents
    const R8 gu = eval(arc.u, t[k], 1), gv = eval(arc.v, t[k], 1);
    const R8 g = std::hypot(gu, gv);
    if (g > 1e-300 && (gu * d.u + gv * d.v) / (g * std::hypot(d.u, d.v)) < data.cosine[k]) return false;
  }
  const auto ru = geo::polyRange(arc.u.data(), I4(arc.u.size()), 0.0, 1.0);
  const auto rv = geo::polyRange(arc.v.data(), I4(arc.v.size()), 0.0, 1.0);
  if (!ru || !rv) return false;
  const R8 e = 1e-9;
  return ru->first >= data.box[0] - e && ru->second <= data.box[1] + e && rv->first >= data.box[2] - e &&
         rv->second <= data.box[3] + e;
}

P2 unitOr(const P2& d, const P2& fallback) {
  const R8 n = std::hypot(d.u, d.v);
  return n > 1e-12 ? P2{d.u / n, d.v / n} : fallback;
}

}  // namespace

extern "C" {

I4 lisaco(cI kept, cI /*two*/, cI n, const R8* fractions, cL /*flag*/, cI m, const R8* weights, const R8* box,
          const I4* tangentFlags, const R8* tangents, const R8* directions, const R8* cosines, I degree, cI /*two2*/,
          cI /*zero*/, V /*scratch1*/, cI /*four*/, V /*scratch2*/, cR tolerance, cI /*code111*/, V base, I arcs,
          I handle, I first, I /*unread*/, I failure, I ier) {
  host::ensureInit();
  ier = 0;
  failure = 1;
  arcs = 0;
  const I4 count = kept;
  if (count < 2 || n < count || m < count || !fractions || !weights || !box || !tangentFlags || !tangents ||
      !directions || !cosines || degree < 1) {
    ier = kIerKind;
    return 1;
  }
  Data data;
  for (int k = 0; k < 4; ++k) data.box[k] = box[k];
  for (I4 k = 0; k < count; ++k) {
    data.p.push_back({fractions[k], fractions[n + k]});
    data.w.push_back({weights[k], weights[m + k]});
    data.dir.push_back({directions[k], directions[n + k]});
    data.cosine.push_back(cosines[k]);
  }
  // Parameters by weighted chord length.
  std::vector<R8> s(std::size_t(count), 0.0);
  for (I4 k = 1; k < count; ++k) {
    const R8 du = data.p[std::size_t(k)].u - data.p[std::size_t(k - 1)].u,
             dv = data.p[std::size_t(k)].v - data.p[std::size_t(k - 1)].v;
    const R8 wu = 0.5 * (data.w[std::size_t(k)].u + data.w[std::size_t(k - 1)].u),
             wv = 0.5 * (data.w[std::size_t(k)].v + data.w[std::size_t(k - 1)].v);
    s[std::size_t(k)] = s[std::size_t(k - 1)] + std::sqrt(std::max(wu * du * du + wv * dv * dv, 0.0)) + 1e-300;
  }
  const int d = std::min<int>(degree, count - 1);
  // Split into pieces until each follows its points; the tangent at a split point is the
  // given direction there (or the chord).
  struct Piece {
    std::size_t a, b;
  };
  std::vector<Piece> todo{{0, std::size_t(count - 1)}};
  std::vector<std::pair<Piece, Arc>> done;
  const P2 t0{tangents[0], tangents[2]}, t1{tangents[1], tangents[3]};
  auto tangentAt = [&](std::size_t k) {
    const std::size_t j = k + 1 < data.p.size() ? k + 1 : k, i = k > 0 ? k - 1 : k;
    return unitOr(data.dir[k], unitOr({data.p[j].u - data.p[i].u, data.p[j].v - data.p[i].v}, {1, 0}));
  };
  while (!todo.empty()) {
    const Piece p = todo.back();
    todo.pop_back();
    std::vector<R8> t(data.p.size(), 0.0);
    const R8 span = s[p.b] - s[p.a];
    for (std::size_t k = p.a; k <= p.b; ++k) t[k] = span > 0 ? (s[k] - s[p.a]) / span : 0.0;
    const bool fixStart = p.a == 0 ? tangentFlags[0] == 1 : true,
               fixEnd = p.b == std::size_t(count - 1) ? tangentFlags[1] == 1 : true;
    const P2 ta = p.a == 0 ? unitOr(t0, tangentAt(0)) : tangentAt(p.a);
    const P2 tb = p.b == std::size_t(count - 1) ? unitOr(t1, tangentAt(p.b)) : tangentAt(p.b);
    const auto arc = fitArc(data, p.a, p.b, t, d, fixStart, ta, fixEnd, tb);
    if (arc && follows(data, *arc, p.a, p.b, t, tolerance)) {
      done.push_back({p, *arc});
      continue;
    }
    if (p.b - p.a < 2 || done.size() + todo.size() + 2 > kMaxArcs) {
      ier = kIerFit;
      return 1;
    }
    const std::size_t mid = (p.a + p.b) / 2;
    todo.push_back({mid, p.b});
    todo.push_back({p.a, mid});
  }
  std::sort(done.begin(), done.end(), [](const auto& x, const auto& y) { return x.first.a < y.first.a; });
  const I4 words = I4(done.size()) * 2 * (d + 1);
  I4 start = 0;
  if (altes(base, 3, words, start, handle) != 0) {
    ier = kIerMemory;
    return 1;
  }
  std::byte* out = geo::ix::baseWord(base, start);
  for (std::size_t k = 0; k < done.size(); ++k) {
    std::memcpy(out + 16 * std::size_t(d + 1) * k, done[k].second.u.data(), 8 * std::size_t(d + 1));
    std::memcpy(out + 16 * std::size_t(d + 1) * k + 8 * std::size_t(d + 1), done[k].second.v.data(),
                8 * std::size_t(d + 1));
  }
  degree = d;
  arcs = I4(done.size());
  first = start;
  failure = 0;
  return 0;
}

}  // extern "C"
