// One branch of a plane section as a curve in a surface's patch cells: the branch sampled
// in the cells (plcadi), its samples cut into one run per cell crossed, each run written
// as a line of constant fraction (plcais, plcaii) or fitted between the points where the
// plane crosses the cell's border (plcabo and the run fitting), and the cells the section
// crosses without a sample joined by straight linking arcs (plcaar).  plcaan refuses a
// plane through a cell corner; plcato gives the sampling step.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "intersect/intersect.h"
#include "intersect/section.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

using namespace isg::psec;

constexpr I4 kStaticSamples = 100;
constexpr I4 kMargin = 500;  // words the output table grows by beyond what is needed
constexpr R8 kOnBorder = 1e-15;
constexpr R8 kTiny = 1e-15;
constexpr R8 kFar = 1e38;
constexpr I4 kMaxBorderPoints = 8;

// Double k (from 1) of a canonical record: the words after its kind word.
R8 canonicalDouble(const void* canonical, I4 k) { return rec::f64w(canonical, k + 1); }
I4 canonicalKind(const void* canonical) { return rec::load<rec::CanonicalSurfaceRecord>(canonical).kind; }

// A border point of one cell seen from the neighbouring cell across that border.
R8 across(R8 f) {
  if (std::fabs(f - 1.0) <= kOnBorder) return 0.0;
  if (std::fabs(f) <= kOnBorder) return 1.0;
  return f;
}

// The words of one arc of degree d in cell (i, j): header, cell word, u then v coefficients.
struct ArcWords {
  I4 words = 0;
  std::uint64_t w[2 * (rec::kMaxArcOrder + 1) + 4] = {};
  ArcWords(I4 degree, I4 i, I4 j, const R8* u, const R8* v) {
    const I4 order = degree + 1;
    words = rec::UvArc::words(order);
    rec::store(w, rec::UvArc{{I2(words), I2(order), 0, 0}, I2(i), I2(j), 0});
    for (I4 c = 1; c <= order; ++c) {
      rec::setF64w(w, rec::UvArc::uWord(c), u[c - 1]);
      rec::setF64w(w, rec::UvArc::vWord(order, c), v[c - 1]);
    }
  }
};

// The caller's output table of the record (base, handle, position, capacity) and the
// record's words and arcs written so far.
struct Output {
  V base;
  I4& handle;
  I4& position;
  I4& capacity;
  I4 used = 1;  // the count word
  I4 arcs = 0;
  std::byte* word(I4 r) const { return static_cast<std::byte*>(base) + (I8(position) + r - 1) * 8; }
  bool room(I4 words) {
    const I4 needed = used + words;
    if (handle != 0 && needed <= capacity) return true;
    I4 index = position + 1, h = handle;
    if (altes(base, 3, needed + kMargin, index, h) != 0) return false;
    handle = h;
    capacity = needed + kMargin;
    position = index - 1;
    return true;
  }
  bool write(const ArcWords& a, const void* surface) {
    if (!room(a.words)) return false;
    std::byte* at = word(used + 1);
    std::memcpy(at, a.w, std::size_t(a.words) * 8);
    I4 scratch = 0;
    auto h = rec::load<rec::ArcHeader>(at);
    h.samples = noges(at, &scratch, 1.0, 2, surface, 0.0, 1.0);
    rec::store(at, h);
    used += a.words;
    ++arcs;
    return true;
  }
};

// The six work areas of a branch: static up to 100 samples, work tables above.
struct Work {
  isg::WorkTable fractions, cells, derivatives, directions, weights, cosines;
  bool take(I4 n, R8*& f, I4*& c, Areas& a) {
    auto grab = [](isg::WorkTable& t, I4 kind, I4 count) {
      return altes(blk::data().base, kind, count, t.start, t.handle) == 0;
    };
    if (!grab(fractions, 3, 2 * n) || !grab(cells, 2, 2 * n) || !grab(derivatives, 3, 6 * n) ||
        !grab(directions, 3, 4 * n) || !grab(weights, 3, 2 * n) || !grab(cosines, 3, 2 * n))
      return false;
    auto at = [](const isg::WorkTable& t, I4 size) {
      return blk::data().base + (I8(t.start) - 1) * size;
    };
    f = reinterpret_cast<R8*>(at(fractions, 8));
    c = reinterpret_cast<I4*>(at(cells, 4));
    a.derivatives = reinterpret_cast<R8*>(at(derivatives, 8));
    a.directions = reinterpret_cast<R8*>(at(directions, 8));
    a.weights = reinterpret_cast<R8*>(at(weights, 8));
    a.cosines = reinterpret_cast<R8*>(at(cosines, 8));
    return true;
  }
};

}  // namespace

extern "C" {

I4 plcaan(cV canonical, cV surface, const R8* frame, I flag, I ier) {
  ier = 0;
  flag = 1;
  const R8 origin[3] = {frame[0], frame[3], frame[6]};
  const R8 axes[6] = {frame[1], frame[4], frame[7], frame[2], frame[5], frame[8]};
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  const R8 t1 = blk::TOL(1);
  const R8 tolerance =
      canonicalKind(canonical) == rec::CanonicalSurfaceRecord::kSphere && I4(head.nu) * head.nv == 2 ? t1 * t1
                                                                                                   : blk::TOL(4);
  static constexpr R8 kU[4] = {0.0, 0.0, 1.0, 1.0}, kV[4] = {0.0, 1.0, 0.0, 1.0};
  for (I4 i = 1; i <= head.nu; ++i)
    for (I4 j = 1; j <= head.nv; ++j) {
      I4 word = 0;
      adrcar(surface, i, j, word);
      R8 corners[12] = {};
      // A cell that cannot be evaluated is refused as a cell through the plane would be.
      if (colt(rec::word(surface, word), kU, kV, 4, 4, 1, 0, 0, 0, 0, 0, 0, corners, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr) != 0) {
        flag = 0;
        return 0;
      }
      for (I4 c = 0; c < 4; ++c) {
        const R8 point[3] = {corners[c], corners[4 + c], corners[8 + c]};
        R8 value = 0.0, scratch[2] = {};
        if (ynoaot(3, 2, point, origin, axes, value, scratch, ier) != 0) return 1;
        if (tolerance >= value) {
          flag = 0;
          return 0;
        }
      }
    }
  return 0;
}

I4 plcato(cV canonical, R step, I ier) {
  ier = 0;
  const R8 t2 = blk::TOL(2);
  auto refuse = [&] {
    ier = kRefused;
    return 1;
  };
  auto ok = [](R8 size) { return size >= kTiny; };  // a size that is not a number is refused too
  auto axial = [&] {
    R8 d2 = 0.0;
    for (I4 c = 1; c <= 3; ++c) d2 += std::pow(canonicalDouble(canonical, c) - canonicalDouble(canonical, c + 3), 2);
    return std::sqrt(d2);
  };
  switch (canonicalKind(canonical)) {
    case rec::CanonicalSurfaceRecord::kSphere: {
      const R8 r = canonicalDouble(canonical, 4);
      if (!ok(r)) return refuse();
      step = t2 / (kPi * r);
      return 0;
    }
    case rec::CanonicalSurfaceRecord::kCylinder: {
      const R8 r = canonicalDouble(canonical, 7), l = axial();
      if (!ok(r) || !ok(l)) return refuse();
      step = std::min(t2 / (kPi * r), t2 / l);
      return 0;
    }
    case rec::CanonicalSurfaceRecord::kCone: {
      const R8 r1 = canonicalDouble(canonical, 7), r2 = canonicalDouble(canonical, 8), r = std::max(r1, r2);
      if (!ok(r)) return refuse();
      const R8 a = axial(), l = std::sqrt((r1 - r2) * (r1 - r2) + a * a);
      if (!ok(l)) return refuse();
      step = std::min(t2 / (kPi * r), t2 / l);
      return 0;
    }
    case rec::CanonicalSurfaceRecord::kTorus: {
      const R8 r1 = canonicalDouble(canonical, 4), r2 = canonicalDouble(canonical, 5);
      if (!ok(r1) || !ok(r2)) return refuse();
      step = std::min(t2 / (kPi * r1), t2 / (kPi * r2));
      return 0;
    }
    default:
      return refuse();
  }
}

I4 plcaii(cI m, cI n, cI first, const R8* fractions, cR tolerance, I found, I which, R value, I ier) {
  found = 0;
  which = 0;
  if (m < 2) {
    ier = kBadCount;
    return 1;
  }
  ier = 0;
  // U first; V only when U is not constant.
  for (I4 c = 1; c <= 2; ++c) {
    const R8* f = fractions + (c - 1) * std::size_t(n) + (first - 1);
    if (!(std::fabs(f[m - 1] - f[0]) <= tolerance)) continue;
    const auto [lo, hi] = std::minmax_element(f, f + m);
    if (!(*hi - *lo <= tolerance)) continue;
    found = 1;
    which = c;
    value = 0.5 * (*lo + *hi);
    return 0;
  }
  return 0;
}

I4 plcais(cI m, cI n, cI first, const R8* fractions, cR tolerance, cI mode, I found, R8* line, I ier) {
  I4 which = 0;
  R8 value = 0.0;
  if (plcaii(m, n, first, fractions, tolerance, found, which, value, ier) != 0) return 1;
  if (found == 0) return 0;
  // The varying fraction at the run's first and last samples.
  const R8* f = fractions + (which == 1 ? std::size_t(n) : 0) + (first - 1);
  const R8 a = f[0], b = f[m - 1];
  R8 start = 0.0, slope = 0.0;
  switch (mode) {
    case 1:  // from the first sample to the border
      start = a;
      slope = b > a ? 1.0 - a : -a;
      break;
    case 2:  // from the border to the last sample
      start = b > a ? 0.0 : 1.0;
      slope = b > a ? b : b - 1.0;
      break;
    case 3:  // from sample to sample
      start = a;
      slope = b - a;
      break;
    default:  // border to border
      start = b > a ? 0.0 : 1.0;
      slope = b > a ? 1.0 : -1.0;
      break;
  }
  // (ua, du, va, dv)
  line[0] = which == 1 ? value : start;
  line[1] = which == 1 ? 0.0 : slope;
  line[2] = which == 1 ? start : value;
  line[3] = which == 1 ? slope : 0.0;
  return 0;
}

I4 plcaar(cI kind, const R8* section, const R8* frame, cV canonical, cV surface, cI count, V base, I handle,
          I position, I capacity, I used, V span, I ier) {
  static R8 fixedFractions[2 * kStaticSamples], fixedDerivatives[6 * kStaticSamples],
      fixedDirections[4 * kStaticSamples], fixedWeights[2 * kStaticSamples], fixedCosines[2 * kStaticSamples];
  static I4 fixedCells[2 * kStaticSamples];
  static R8 ub[kMaxBorderPoints], vb[kMaxBorderPoints];
  Work work;
  isg::WorkTable coefficients;
  // Preparation.
  I4 flag = 1;
  if (plcaan(canonical, surface, frame, flag, ier) != 0) return 1;
  if (flag == 0) {
    ier = kRefused;
    return 1;
  }
  ier = 0;
  const I4 n = std::max<I4>(count, 5);
  used = 0;
  R8 step = 0.0;
  if (plcato(canonical, step, ier) != 0) {
    ier = kRefused;
    return 1;
  }
  Areas areas{n, fixedFractions, fixedDerivatives, fixedDirections, fixedWeights, fixedCosines};
  I4* cells = fixedCells;
  if (n > kStaticSamples && !work.take(n, areas.fractions, cells, areas)) {
    ier = ier::kAllocationRefused;
    return 1;
  }
  R8* const fu = areas.fractions;
  R8* const fv = areas.fractions + n;
  I4* const cu = cells;
  I4* const cv = cells + n;
  if (plcadi(kind, section, frame, canonical, surface, n, step, cu, cv, fu, fv, ier) != 0) return 1;
  // Runs of a single sample: the sampling is too coarse.
  for (I4 k = 0; k < n;) {
    I4 e = k + 1;
    while (e < n && cu[e] == cu[k] && cv[e] == cv[k]) ++e;
    if (e - k == 1) {
      ier = kCoarse;
      return 1;
    }
    k = e;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  const I4 nu = head.nu, nv = head.nv;
  const I4 canonical5 = canonicalKind(canonical);
  const R8 tol4 = blk::TOL(4);
  Output out{base, handle, position, capacity};
  auto refused = [&] {
    ier = ier::kAllocationRefused;
    return 1;
  };
  // The walk: samples 1 .. n as slots 1 .. n of the fraction columns.
  auto u = [&](I4 slot) -> R8& { return fu[slot - 1]; };
  auto v = [&](I4 slot) -> R8& { return fv[slot - 1]; };
  I4 i = cu[0], j = cv[0], k = 1, iteration = 0;
  bool fitted = false;
  struct Pending {
    bool on = false;
    I4 i = 0, j = 0;
    R8 u = 0.0, v = 0.0;
  } pending;
  R8 uOut = 0.0, vOut = 0.0, uIn = 0.0, vIn = 0.0;
  const I4 bound = 2 * n + 2;  // every other iteration at least passes a run
  while (k <= n) {
    if (++iteration > bound) {
      ier = kCoarse;
      return 1;
    }
    if (i > nu) i = 1;
    if (i == 0) i = nu;
    if (j > nv) j = 1;
    if (j == 0) j = nv;
    I4 m = 0;
    while (k + m <= n && cu[k + m - 1] == i && cv[k + m - 1] == j) ++m;
    if (m == 0) {
      // The section crosses this cell without a sample.
      pending = {true, i, j, uIn, vIn};
      i = cu[k - 1];
      j = cv[k - 1];
      continue;
    }
    const bool reaches = k + m - 1 == n;
    const I4 mode = iteration == 1 ? (reaches ? 0 : 1) : reaches ? 2 : fitted ? 3 : 0;
    I4 found = 0;
    R8 line[4] = {};
    if (plcais(m, n, k, areas.fractions, step, mode, found, line, ier) != 0) return 1;
    if (found != 0) {
      const R8 lu[2] = {line[0], line[1]}, lv[2] = {line[2], line[3]};
      if (!out.write(ArcWords(1, i, j, lu, lv), surface)) return refused();
      uOut = vOut = 1.0;
    } else {
      I4 word = 0;
      adrcar(surface, i, j, word);
      const std::byte* cell = rec::word(surface, word);
      I4 nb = 0;
      if (plcabo(cell, frame, nb, ub, vb, ier) != 0) return 1;
      // The run with its border points: slots first .. last, those borrowed saved.
      I4 first = k, last = k + m - 1;
      bool before = false, after = false;
      R8 savedBefore[2] = {}, savedAfter[2] = {};
      I4 b1 = -1;
      if (nb > 0) {
        I4 b2 = 0;
        R8 d1 = kFar, d2 = kFar;
        for (I4 p = 0; p < nb; ++p) {
          const R8 e1 = std::pow(ub[p] - u(first), 2) + std::pow(vb[p] - v(first), 2);
          const R8 e2 = std::pow(ub[p] - u(last), 2) + std::pow(vb[p] - v(last), 2);
          if (e1 < d1) d1 = e1, b1 = p;
          if (e2 < d2) d2 = e2, b2 = p;
        }
        if (iteration == 1) {
          if (d1 <= tol4) u(first) = ub[b1], v(first) = vb[b1];
        } else {
          --first;
          before = true;
          savedBefore[0] = u(first), savedBefore[1] = v(first);
          u(first) = ub[b1], v(first) = vb[b1];
        }
        if (reaches) {
          if (d2 <= tol4) u(last) = ub[b2], v(last) = vb[b2];
        } else {
          ++last;
          after = true;
          savedAfter[0] = u(last), savedAfter[1] = v(last);
          u(last) = ub[b2], v(last) = vb[b2];
          uOut = ub[b2], vOut = vb[b2];
          uIn = across(uOut), vIn = across(vOut);
        }
      }
      if (pending.on) {
        // The linking arc ends where this run begins, seen from the crossed cell; with no
        // border point in this cell it has nowhere to end and is dropped.
        if (b1 >= 0) {
          const R8 lu[2] = {pending.u, across(ub[b1]) - pending.u}, lv[2] = {pending.v, across(vb[b1]) - pending.v};
          const ArcWords arc(1, pending.i, pending.j, lu, lv);
          if (tstlam(5, surface, arc.w) != 1 && !out.write(arc, surface)) return refused();
        }
        pending.on = false;
      }
      Fit fit;
      const Run run{first, last - first + 1, cell, kind, section, frame, canonical5};
      if (fitRun(run, areas, coefficients, fit, ier) != 0) return 1;
      if (before) u(k - 1) = savedBefore[0], v(k - 1) = savedBefore[1];
      if (after) u(k + m) = savedAfter[0], v(k + m) = savedAfter[1];
      fitted = true;
      if (fit.arcs == 0) {
        // Nothing kept to write: the walk moves on past the run all the same.
        k += m;
        if (k <= n) i = cu[k - 1], j = cv[k - 1];
        continue;
      }
      const I4 order = fit.degree + 1;
      for (I4 q = 0; q < fit.arcs; ++q) {
        const R8* c = reinterpret_cast<const R8*>(blk::dataWord(I8(fit.first) + I8(q) * 2 * order));
        if (!out.write(ArcWords(fit.degree, i, j, c, c + order), surface)) return refused();
      }
    }
    if (uOut <= kOnBorder) --i;
    if (1.0 - uOut <= kOnBorder) ++i;
    if (vOut <= kOnBorder) --j;
    if (1.0 - vOut <= kOnBorder) ++j;
    k += m;
  }
  if (!out.room(0)) return refused();
  rec::store(out.word(1), rec::CurveHead{I2(out.arcs), 0, 0, 0});
  used = out.used;
  rec::store(span, rec::EdgeLimits{1, I2(out.arcs), 0, 0.0, 1.0});
  ier = 0;
  return 0;
}

}  // extern "C"
