// Roots of a polynomial block against a value: a crossing bracketed inside a step (coupla)
// and a crossing where the block touches the value at an end of the step (toucou).
#include <algorithm>
#include <cmath>

#include "maths/vec.h"
#include "platform/maths.h"

using namespace k7maths;

namespace {

constexpr I4 kNoRoot = 1;
constexpr I4 kNoConvergence = 4721;
// A bracket this much shorter than its position's scale is a point.
constexpr R8 kBracket = 1e-15;
// Steps of the bracketing when the caller sets no limit.
constexpr I4 kBracketSteps = 400;

struct Block {
  const R8* c;
  I4 m;
  R8 value;
  R8 at(R8 t) const { return cor(c, m, t) - value; }
  R8 slope(R8 t) const { return deriv(c, m, t); }
};

bool pointLike(R8 a, R8 b) { return std::fabs(b - a) <= kBracket * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

// The evaluation noise of the block at t: values closer to the target are a root.
R8 noise(const Block& f, R8 t) {
  R8 s = std::fabs(f.value), p = 1.0;
  for (I4 k = 0; k < f.m; ++k, p *= std::fabs(t)) s += std::fabs(f.c[k]) * p;
  return 8.0 * 2.2e-16 * s;
}

// The root of f in [a, b] with fa fb < 0: false position with the Illinois halving, and a
// bisection step whenever the bracket stops shrinking by half.  It narrows the bracket to
// the evaluation noise (or to a point), which meets eps on the way; after `steps` steps it
// answers the best point when that meets eps, else 4721.
I4 bracketed(const Block& f, R8 a, R8 b, R8 fa, R8 fb, R8 eps, I4 steps, R8& t) {
  R8 width = std::fabs(b - a);
  R8 best = std::fabs(fa) <= std::fabs(fb) ? a : b, fbest = std::min(std::fabs(fa), std::fabs(fb));
  int side = 0;  // the end kept last time: -1 a, +1 b
  for (I4 k = 0; k < steps; ++k) {
    R8 x = b - fb * (b - a) / (fb - fa);
    if (!(x > std::min(a, b) && x < std::max(a, b))) x = 0.5 * (a + b);
    if (k % 3 == 2) {  // guarantee progress
      if (std::fabs(b - a) > 0.5 * width) x = 0.5 * (a + b);
      width = std::fabs(b - a);
    }
    const R8 fx = f.at(x);
    if (std::fabs(fx) < fbest) {
      best = x;
      fbest = std::fabs(fx);
    }
    if (std::fabs(fx) <= std::min(eps, noise(f, x))) {
      t = x;
      return 0;
    }
    if ((fx < 0.0) == (fa < 0.0)) {
      a = x;
      fa = fx;
      if (side == -1) fb *= 0.5;
      side = -1;
    } else {
      b = x;
      fb = fx;
      if (side == 1) fa *= 0.5;
      side = 1;
    }
    if (pointLike(a, b)) {
      t = best;
      return 0;
    }
  }
  if (fbest <= eps) {
    t = best;
    return 0;
  }
  return kNoConvergence;
}

// Newton from an end, kept in [lo, hi]; the best point met is the answer.
R8 newtonFrom(const Block& f, R8 start, R8 lo, R8 hi, I4 steps) {
  R8 t = start, best = start, fbest = std::fabs(f.at(start));
  for (I4 k = 0; k < steps && fbest > 0.0; ++k) {
    const R8 ft = f.at(t), d = f.slope(t);
    if (d == 0.0 || !std::isfinite(d)) break;
    const R8 next = std::clamp(t - ft / d, lo, hi);
    const R8 fn = std::fabs(f.at(next));
    if (fn < fbest) {
      best = next;
      fbest = fn;
    }
    if (pointLike(next, t)) break;
    t = next;
  }
  return best;
}

I4 answer(I ier, I4 code) {
  ier = code;
  return code == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

I4 coupla(const R8* block, cI m, cR c, cR t0, cR t1, R d0, R d1, cR eps, I ier, R t) {
  const Block f{block, m, c};
  const R8 a = t0, b = t1, fa = d0, fb = d1, e = eps;
  if (std::fabs(fa) <= e || std::fabs(fb) <= e || !(fa * fb < 0.0)) return answer(ier, kNoRoot);
  R8 root = a;
  const I4 code = bracketed(f, a, b, fa, fb, e, kBracketSteps, root);
  if (code == 0) t = root;
  return answer(ier, code);
}

I4 toucou(const R8* block, cI m, cI maxIter, cR c, cR t0, cR t1, R d0, R d1, cR eps, I ier, R t) {
  const Block f{block, m, c};
  const R8 a = t0, b = t1, fa = d0, fb = d1, e = eps;
  const I4 steps = std::max<I4>(maxIter, 0);
  const R8 lo = std::min(a, b), hi = std::max(a, b);
  if (std::fabs(fa) <= e) {
    t = newtonFrom(f, a, lo, hi, steps);
    return answer(ier, 0);
  }
  if (std::fabs(fb) <= e) {
    t = newtonFrom(f, b, lo, hi, steps);
    return answer(ier, 0);
  }
  if (!(fa * fb < 0.0)) return answer(ier, kNoRoot);
  R8 root = a;
  const I4 code = bracketed(f, a, b, fa, fb, e, steps, root);
  if (code == 0) t = root;
  return answer(ier, code);
}

}  // extern "C"
