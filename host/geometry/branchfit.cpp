// Intersection branches written as curves on their supports, and the table sets.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <span>

#include "geometry/eval.h"
#include "geometry/intersect.h"
#include "geometry/kernel.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"

namespace geo::ix {

namespace {

constexpr I4 kMaxDegree = 9;  // arcs of order <= 10
constexpr int kMaxSplits = 24;

// Fractions of the way to the next run point at which the branch's own points are taken to
// check a fit between the samples.
constexpr std::size_t kChecks = 2;
constexpr R8 kBetween[kChecks] = {1.0 / 3.0, 2.0 / 3.0};

// One run of a branch inside one cell of a side: the samples with their local fractions.
struct RunPoint {
  Point3 p;
  R8 u, v;
  Sample sample;
  bool between = false;  // the points below are taken
  std::array<Point3, kChecks> ahead{};  // the branch's points at kBetween of the way to the next one
};

// The part of d normal to the unit direction t: how far a fitted point lies from the
// branch's point on (nearly) the same normal plane.
R8 normalPart(const Point3& d, const Point3& t) { return norm(sub(d, scale(t, dot(d, t)))); }

struct Fitted {
  I4 iu, iv;
  std::vector<R8> u, v;  // power coefficients, constant first
};

// Image of local (u, v) in the run's cell.
Point3 image(const Sheet& s, I4 iu, I4 iv, R8 u, R8 v) {
  if (s.isPlane) return planePoint(plane(s.record), u, v);
  return patchEval(s.grid->patch(iu, iv), u, v);
}

// Least squares polynomials of degree d <= kMaxDegree through the two end values exactly,
// p(t) = a + (b - a) t + t (1 - t) sum_{j < d - 1} c_j t^j, for u and v at once.  The basis
// of degree d is the first d - 1 functions of the next degree's, so the normal equations of
// every degree are the leading blocks of one matrix, built once per run.
class EndFixedFit {
 public:
  EndFixedFit(const std::vector<R8>& t, const std::vector<R8>& u, const std::vector<R8>& v)
      : n_(t.size()), ends_{{u.front(), u.back()}, {v.front(), v.back()}} {
    for (std::size_t k = 1; k + 1 < n_; ++k) {
      R8 phi[kBasis];
      R8 pw = t[k] * (1 - t[k]);
      for (I4 j = 0; j < kBasis; ++j) {
        phi[j] = pw;
        pw *= t[k];
      }
      const R8 r[2] = {u[k] - (ends_[0][0] + (ends_[0][1] - ends_[0][0]) * t[k]),
                       v[k] - (ends_[1][0] + (ends_[1][1] - ends_[1][0]) * t[k])};
      for (I4 i = 0; i < kBasis; ++i) {
        for (int c = 0; c < 2; ++c) rhs_[c][std::size_t(i)] += phi[i] * r[c];
        for (I4 j = 0; j < kBasis; ++j) gram_[std::size_t(i * kBasis + j)] += phi[i] * phi[j];
      }
    }
  }

  // Power coefficients (constant first) of both coordinates for degree d; false with too few
  // points for the degree or a singular system.
  bool at(I4 d, std::vector<R8>& cu, std::vector<R8>& cv) const {
    const I4 m = d - 1;
    if (m > 0 && n_ < std::size_t(m) + 2) return false;
    for (int c = 0; c < 2; ++c) {
      std::vector<R8>& p = c == 0 ? cu : cv;
      p.assign(std::size_t(d + 1), 0.0);
      p[0] = ends_[c][0];
      if (d >= 1) p[1] = ends_[c][1] - ends_[c][0];
      if (m > 0) {
        std::vector<R8> a(std::size_t(m * m), 0.0), x(std::size_t(m), 0.0);
        for (I4 i = 0; i < m; ++i) {
          x[std::size_t(i)] = rhs_[c][std::size_t(i)];
          for (I4 j = 0; j < m; ++j) a[std::size_t(i * m + j)] = gram_[std::size_t(i * kBasis + j)];
        }
        if (!solveLinear(std::move(a), x, m)) return false;
        // t (1 - t) t^j = t^(j+1) - t^(j+2)
        for (I4 j = 0; j < m; ++j) {
          p[std::size_t(j + 1)] += x[std::size_t(j)];
          p[std::size_t(j + 2)] -= x[std::size_t(j)];
        }
      }
      for (R8 x : p)
        if (!std::isfinite(x)) return false;
    }
    return true;
  }

 private:
  static constexpr I4 kBasis = kMaxDegree - 1;
  std::size_t n_;
  R8 ends_[2][2];
  std::array<R8, std::size_t(kBasis * kBasis)> gram_{};
  std::array<std::array<R8, std::size_t(kBasis)>, 2> rhs_{};
};

class RunFitter {
 public:
  RunFitter(const Sheet& s, I4 iu, I4 iv, R8 baseU, R8 baseV, int side, const Between& between)
      : s_(s), iu_(iu), iv_(iv), baseU_(baseU), baseV_(baseV), side_(side), between_(between), tol_(tol(2) / 100) {}

  RunPoint point(const Sample& x) const {
    R8 u = x.x[std::size_t(2 * side_)] - baseU_, v = x.x[std::size_t(2 * side_ + 1)] - baseV_;
    if (!s_.isPlane) {
      u = std::clamp(u, 0.0, 1.0);
      v = std::clamp(v, 0.0, 1.0);
    }
    return {x.p, u, v, x};
  }

  bool fit(std::vector<RunPoint> run, std::vector<Fitted>& out, int depth) {
    if (run.size() < 2) return true;
    for (std::size_t k = 0; k + 1 < run.size(); ++k)
      if (!run[k].between) {
        for (std::size_t j = 0; j < kChecks; ++j) {
          const auto m = between_(run[k].sample, run[k + 1].sample, kBetween[j]);
          if (!m) return false;
          run[k].ahead[j] = m->p;
        }
        run[k].between = true;
      }
    std::vector<R8> t(run.size(), 0.0);
    for (std::size_t k = 1; k < run.size(); ++k) t[k] = t[k - 1] + distance(run[k - 1].p, run[k].p);
    const R8 total = t.back();
    if (!(total > 0)) return true;  // one point: nothing to write
    for (auto& x : t) x /= total;
    std::vector<R8> us(run.size()), vs(run.size());
    for (std::size_t k = 0; k < run.size(); ++k) {
      us[k] = run[k].u;
      vs[k] = run[k].v;
    }
    const EndFixedFit fits(t, us, vs);
    std::vector<R8> cu, cv;
    for (I4 d = 1; d <= kMaxDegree; ++d) {
      if (!fits.at(d, cu, cv) || !good(run, t, cu, cv)) continue;
      out.push_back({iu_, iv_, cu, cv});
      return true;
    }
    if (depth >= kMaxSplits) return false;
    if (run.size() >= 3) {
      const std::size_t mid = run.size() / 2;
      std::vector<RunPoint> left(run.begin(), run.begin() + std::ptrdiff_t(mid) + 1),
          right(run.begin() + std::ptrdiff_t(mid), run.end());
      return fit(std::move(left), out, depth + 1) && fit(std::move(right), out, depth + 1);
    }
    const auto m = between_(run[0].sample, run[1].sample, 0.5);
    if (!m) return false;
    RunPoint first = run[0];
    first.between = false;
    return fit({first, point(*m), run[1]}, out, depth + 1);
  }

 private:
  bool good(const std::vector<RunPoint>& run, const std::vector<R8>& t, const std::vector<R8>& cu,
            const std::vector<R8>& cv) const {
    const I4 n = I4(cu.size());
    if (!s_.isPlane && (!inCell(cu) || !inCell(cv))) return false;
    auto at = [&](R8 x) { return image(s_, iu_, iv_, horner(cu.data(), n, x), horner(cv.data(), n, x)); };
    // Deviations normal to the branch (along it the fit's parameter may lead or lag): at
    // each sample across the chord of its neighbours, between samples across their chord.
    for (std::size_t k = 1; k + 1 < run.size(); ++k) {
      const auto across = unit(sub(run[k + 1].p, run[k - 1].p));
      const Point3 d = sub(at(t[k]), run[k].p);
      if (!((across ? normalPart(d, *across) : norm(d)) <= tol_)) return false;
    }
    for (std::size_t k = 0; k + 1 < run.size(); ++k) {
      const auto chord = unit(sub(run[k + 1].p, run[k].p));
      for (std::size_t j = 0; j < kChecks; ++j) {
        const Point3 e = sub(at(t[k] + kBetween[j] * (t[k + 1] - t[k])), run[k].ahead[j]);
        if (!((chord ? normalPart(e, *chord) : norm(e)) <= tol_)) return false;
      }
    }
    return true;
  }

  const Sheet& s_;
  I4 iu_, iv_;
  R8 baseU_, baseV_;
  int side_;
  const Between& between_;
  R8 tol_;
};

// The sample on the branch between a and b where coordinate k reaches value.
std::optional<Sample> crossing(const Sample& a, const Sample& b, int k, R8 value, const Between& between) {
  R8 lo = 0, hi = 1;
  R8 xlo = a.x[std::size_t(k)] - value, xhi = b.x[std::size_t(k)] - value;
  std::optional<Sample> best;
  for (int it = 0; it < 60; ++it) {
    R8 f = xhi != xlo ? lo + (hi - lo) * (-xlo) / (xhi - xlo) : 0.5 * (lo + hi);
    if (!(f > lo && f < hi) || it % 3 == 2) f = 0.5 * (lo + hi);  // keep bisecting now and then
    auto s = between(a, b, f);
    if (!s) return std::nullopt;
    const R8 x = s->x[std::size_t(k)] - value;
    best = s;
    if (std::fabs(x) <= 1e-13 * (1 + std::fabs(value))) break;
    if ((x < 0) == (xlo < 0)) {
      lo = f;
      xlo = x;
    } else {
      hi = f;
      xhi = x;
    }
    if (hi - lo < 1e-15) break;
  }
  if (best) best->x[std::size_t(k)] = value;
  return best;
}

}  // namespace

void appendUvArc(Words& w, I4 iu, I4 iv, const std::vector<R8>& u, const std::vector<R8>& v, const Support& support) {
  const I4 n = I4(u.size());
  const std::size_t at = w.size();
  w.resize(at + std::size_t(rec::UvArc::words(n)), 0);
  std::byte* arc = rec::word(w.data(), I8(at) + 1);
  for (I4 k = 1; k <= n; ++k) {
    rec::setF64w(arc, rec::UvArc::uWord(k), u[std::size_t(k - 1)]);
    rec::setF64w(arc, rec::UvArc::vWord(n, k), v[std::size_t(k - 1)]);
  }
  rec::store(arc, rec::UvArc{{I2(rec::UvArc::words(n)), I2(n), 0, 0}, I2(iu), I2(iv), 0});
  // A straight arc's hint does not depend on its image.
  if (n <= 2) {
    rec::store(arc, rec::ArcHeader{I2(rec::UvArc::words(n)), I2(n), arcSamples(n, 0.0, 0.0, tol(2)), 0});
    return;
  }
  // The hint reads the length only against TOL(2): the chords of the image at eighths, a
  // lower bound, settle it unless they fall short.  Their sum is no shorter than the chord
  // of the ends (the images fail at every t or at none: they fail with the cell), so an end
  // chord clearly past TOL(2) settles it first.
  R8 length = 0;
  const UvArcImage image(support, arc);
  const auto first = image.at(0.0, 0), end = image.at(1.0, 0);
  if (first && end && distance(*first, *end) >= tol(2) * (1 + 1e-9)) {
    length = distance(*first, *end);
  } else {
    std::optional<Point3> last = first;
    for (int k = 1; k <= 8 && last; ++k) {
      const auto p = k == 8 ? end : image.at(k / 8.0, 0);
      if (p) length += distance(*last, *p);
      last = p;
    }
    if (!(length >= tol(2))) length = uvArcLength(support, arc, 0.0, 1.0);
  }
  const auto tangent = [&](R8 t) { return image.at(t, 1).value_or(Point3{}); };
  const auto told = turningForHint(tangent);
  const R8 turn = told ? *told : turning(tangent);
  rec::store(arc, rec::ArcHeader{I2(rec::UvArc::words(n)), I2(n), arcSamples(n, turn, length, tol(2)), 0});
}

std::optional<Words> sideCurve(const Branch& b, const Pair& pair, int k, const Between& between) {
  const Sheet& s = pair.side(k);
  std::vector<Sample> samples;
  if (b.samples.empty()) return std::nullopt;
  // Parameters within 1e-9 of a cell border are on it: a branch along a border stays in
  // one cell.
  std::vector<Sample> given = b.samples;
  if (!s.isPlane)
    for (auto& x : given)
      for (int d = 0; d < 2; ++d) {
        R8& c = x.x[std::size_t(2 * k + d)];
        if (std::fabs(c - std::round(c)) <= 1e-9) c = std::round(c);
      }
  samples.push_back(given[0]);
  for (std::size_t n = 0; n + 1 < given.size(); ++n) {
    const Sample& a = given[n];
    const Sample& c = given[n + 1];
    if (!s.isPlane) {
      std::vector<Cut> cuts;
      for (int d = 0; d < 2; ++d) {
        const int idx = 2 * k + d;
        const R8 x0 = a.x[std::size_t(idx)], x1 = c.x[std::size_t(idx)];
        const R8 lo = std::min(x0, x1), hi = std::max(x0, x1);
        for (R8 m = std::floor(lo) + 1; m < hi; m += 1)
          if (m > lo) cuts.push_back({(m - x0) / (x1 - x0), idx, m});
      }
      std::sort(cuts.begin(), cuts.end(), [](const Cut& p, const Cut& q) { return p.lambda < q.lambda; });
      for (const Cut& cut : cuts) {
        const auto x = crossing(a, c, cut.index, cut.value, between);
        if (!x) return std::nullopt;
        samples.push_back(*x);
      }
    }
    samples.push_back(c);
  }
  // Runs: consecutive segments whose midpoints lie in one cell.
  std::vector<Fitted> arcs;
  const Support support{s.record, s.isPlane ? kPlane : kLimitedSurface};
  std::size_t start = 0;
  auto cellOfSegment = [&](std::size_t n) {
    const R8 U = 0.5 * (samples[n].x[std::size_t(2 * k)] + samples[n + 1].x[std::size_t(2 * k)]);
    const R8 V = 0.5 * (samples[n].x[std::size_t(2 * k + 1)] + samples[n + 1].x[std::size_t(2 * k + 1)]);
    return std::pair{std::floor(U), std::floor(V)};
  };
  while (start + 1 < samples.size()) {
    std::size_t end = start + 1;
    const auto cell = s.isPlane ? std::pair{0.0, 0.0} : cellOfSegment(start);
    while (!s.isPlane && end + 1 < samples.size() && cellOfSegment(end) == cell) ++end;
    if (s.isPlane) end = samples.size() - 1;
    const I4 iu = s.isPlane ? 1 : s.cellOf(0, cell.first), iv = s.isPlane ? 1 : s.cellOf(1, cell.second);
    // local fractions from the cell's lower side (a run along the far side of the last cell
    // lies in that cell at fraction 1; across a seam the unwrapped floor)
    const R8 baseU = s.isPlane ? 0.0 : s.periodic(0) ? cell.first : R8(iu - 1);
    const R8 baseV = s.isPlane ? 0.0 : s.periodic(1) ? cell.second : R8(iv - 1);
    RunFitter fitter(s, iu, iv, baseU, baseV, k, between);
    std::vector<RunPoint> run;
    for (std::size_t n = start; n <= end; ++n) run.push_back(fitter.point(samples[n]));
    if (!fitter.fit(std::move(run), arcs, 0)) return std::nullopt;
    start = end;
  }
  Words w(1, 0);
  for (const Fitted& f : arcs) appendUvArc(w, f.iu, f.iv, f.u, f.v, support);
  rec::store(w.data(), rec::CurveHead{I2(arcs.size()), rec::CurveHead::kFormat, 0, 0});
  return w;
}

// ---- table sets ----

namespace {

// Makes or reuses a table of `words` words; 0 or 36.
I4 table(V base, I4& handle, I4& position, I4& capacity, I4 words) {
  if (handle != 0 && capacity >= words) return 0;
  I4 start = 0;
  if (altes(base, 3, std::max(words, 1), start, handle) != 0) return 36;
  position = start - 1;
  capacity = std::max(words, 1);
  return 0;
}

}  // namespace

I4 writeCurves(const Pair& pair, const std::vector<Branch>& branches, const SupportSet& first, const SupportSet& second,
               I4& n, bool& incomplete) {
  std::vector<Words> a, b;
  const Between exact = betweenOn(pair);
  // The branch's points between two samples that check the fits serve both sides: taken
  // once (the other points, such as those of a border crossing, are each side's own).
  std::map<std::array<R8, 7>, std::optional<Sample>> taken;
  const Between between = [&](const Sample& p, const Sample& q, R8 f) {
    if (std::find(kBetween, kBetween + kChecks, f) == kBetween + kChecks) return exact(p, q, f);
    const std::array<R8, 7> key{p.p[0], p.p[1], p.p[2], q.p[0], q.p[1], q.p[2], f};
    if (const auto it = taken.find(key); it != taken.end()) return it->second;
    return taken.emplace(key, exact(p, q, f)).first->second;
  };
  for (const auto& br : branches) {
    taken.clear();
    auto ca = sideCurve(br, pair, 0, between), cb = sideCurve(br, pair, 1, between);
    if (!ca || !cb || rec::load<rec::CurveHead>(ca->data()).arcs < 1 ||
        rec::load<rec::CurveHead>(cb->data()).arcs < 1) {
      incomplete = true;
      continue;
    }
    a.push_back(std::move(*ca));
    b.push_back(std::move(*cb));
  }
  n = 0;
  if (writeSet(first, a) != 0 || writeSet(second, b) != 0) return 36;
  n = I4(a.size());
  return 0;
}

I4& generalMethodDepth() {
  static I4 depth = 0;
  return depth;
}

I4 writeSet(const SupportSet& set, const std::vector<Words>& curves) {
  return writeSet(set, std::span<const Words>(curves));
}

I4 writeSet(const SupportSet& set, std::span<const Words> curves) {
  I4 words = 0;
  for (const auto& c : curves) words += I4(c.size()) + 3;
  if (curves.empty()) {
    set.endPosition = set.position;
    return 0;
  }
  if (const I4 code = table(set.base, set.handle, set.position, set.capacity, words); code != 0) return code;
  I4 at = set.position + 1;
  for (const auto& c : curves) {
    std::memcpy(baseWord(set.base, at), c.data(), c.size() * 8);
    at += I4(c.size());
  }
  set.endPosition = at - 1;
  for (const auto& c : curves) {
    const rec::EdgeLimits l{1, rec::load<rec::CurveHead>(c.data()).arcs, 0, 0.0, 1.0};
    rec::store(baseWord(set.base, at), l);
    at += 3;
  }
  return 0;
}

I4 writePlaneSet(const PlaneSet& set, const std::vector<std::array<R8, 9>>& records) {
  if (records.empty()) return 0;
  const I4 words = 9 * I4(records.size());
  if (const I4 code = table(set.base, set.handle, set.position, set.capacity, words); code != 0) return code;
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(baseWord(set.base, set.position + 1 + 9 * I4(i)), records[i].data(), 72);
  return 0;
}

std::vector<Words> readSet(const SupportSet& set, I4 n) {
  std::vector<Words> out;
  I4 at = set.position + 1;
  for (I4 i = 0; i < n; ++i) {
    const std::byte* c = baseWord(set.base, at);
    const I4 len = rec::curveWords(c);
    if (len < 1) break;
    Words w(static_cast<std::size_t>(len));
    std::memcpy(w.data(), c, std::size_t(len) * 8);
    out.push_back(std::move(w));
    at += len;
  }
  return out;
}

}  // namespace geo::ix
