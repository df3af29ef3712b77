// The next closed loop of a face's boundary edges: the edges from the first one handed
// over chained end to end until the chain closes, each run the way that meets the chain.
// On a cell surface the ends are compared in space (the support's distance as a second
// test); on a plane in its parameters, where one wrong choice of an edge that meets the
// chain with both ends is undone by back-tracking and a second pass runs the first edge
// the other way.  facran and facra6: one body, state of their own.

#include <cmath>

#include "classify/classify.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/trace.h"

namespace {

constexpr I4 kOpenLoop = 88;

struct End {
  R8 xyz[3] = {0, 0, 0};
  R8 u = 0, v = 0;  // cell + fraction with cells, the fractions alone on a plane
};

R8 d3(const End& a, const End& b) {
  const R8 x = a.xyz[0] - b.xyz[0], y = a.xyz[1] - b.xyz[1], z = a.xyz[2] - b.xyz[2];
  return x * x + y * y + z * z;
}
R8 d2(const End& a, const End& b) {
  const R8 x = a.u - b.u, y = a.v - b.v;
  return x * x + y * y;
}

class Chain {
 public:
  I4 run(const std::byte* area, I4 count, const I4* curves, const I4* limits, const std::byte* support, I4 single,
         const R8* tolerances, std::int8_t* flags) {
    area_ = area;
    curves_ = curves;
    limits_ = limits;
    support_ = support;
    flags_ = flags;
    tol2_ = tolerances[0];
    t2_ = tolerances[1];
    I4 size = 0;
    if (single == 0)
      size = withCells(count);
    else if (count > 0)
      size = inPlane(count);
    if (size == 2 && flag(1)) {
      setFlag(1, false);
      setFlag(2, !flag(2));
    }
    if (size == 0 && count > 0) trace::failure(kOpenLoop, "OPEN FAC;");
    return size;
  }

 private:
  bool flag(I4 k) const { return (flags_[k - 1] & 1) != 0; }
  void setFlag(I4 k, bool on) { flags_[k - 1] = on ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse); }

  const std::byte* curve(I4 k) const { return area_ + 8 * (I8(curves_[k - 1]) - 1); }
  rec::EdgeLimits limits(I4 k) const { return rec::load<rec::EdgeLimits>(area_ + 8 * (I8(limits_[k - 1]) - 1)); }

  // End j (1 the start, 2 the end) of edge k: in space and in cell + fraction form, or in
  // the plane's parameters.
  End end(I4 k, I4 j, bool cells) const {
    const auto lim = limits(k);
    End e;
    I4 iu = 0, iv = 0;
    R8 u = 0, v = 0;
    uvare(curve(k), j == 1 ? lim.t1 : lim.t2, j == 1 ? lim.firstArc : lim.lastArc, u, v, iu, iv);
    if (!cells) {
      e.u = u;
      e.v = v;
      return e;
    }
    I4 position = 0;
    adrcar(support_, iu, iv, position);
    coltpt(rec::word(support_, position), &u, &v, 1, 1, e.xyz);
    e.u = iu + u;
    e.v = iv + v;
    return e;
  }

  R8 s2(const End& a, const End& b) const {
    const R8 s = sudis(support_, a.u, a.v, b.u, b.v);
    return s * s;
  }

  // Ends compared in space, the support's distance as a second test.
  I4 withCells(I4 count) {
    End record[2];  // the chain's two ends
    I4 open = 1;    // index of the open end
    R8 previousOwn = 0, closing = 0;
    for (I4 k = 1; k <= count; ++k) {
      const End q[2] = {end(k, 1, true), end(k, 2, true)};
      if (k == 1) {
        record[0] = q[0];
        record[1] = q[1];
        open = 1;
        setFlag(1, false);
      } else {
        const R8 dd[2] = {d3(q[0], record[open]), d3(q[1], record[open])};
        I4 chosen = dd[1] <= dd[0] ? 1 : 0;
        R8 d = dd[chosen], s = s2(q[chosen], record[open]);
        if (k == 2) {
          const End& other = record[1 - open];
          const R8 de[2] = {d3(q[0], other), d3(q[1], other)};
          const I4 c = de[1] <= de[0] ? 1 : 0;
          if (de[c] < d) {
            setFlag(1, true);
            open = 1 - open;
            chosen = c;
            d = de[c];
            s = s2(q[c], other);
          }
        }
        setFlag(k, chosen == 1);
        if (d > t2_ || s > t2_) {
          if (d3(record[0], record[1]) <= t2_) return k - 1;  // closed before this edge
          if (d > t2_ && previousOwn > t2_) return 0;
          // otherwise the edge is taken all the same
        }
        record[open] = q[1 - chosen];
      }
      previousOwn = d3(q[0], q[1]);
      closing = d3(record[0], record[1]);
      if (closing <= tol2_ && s2(record[0], record[1]) <= t2_) return k;
    }
    return closing <= t2_ ? count : 0;
  }

  // Ends compared in the plane's parameters, with back-tracking and a second pass.
  I4 inPlane(I4 count) {
    const End s1 = end(1, 1, false), e1 = end(1, 2, false);
    End start = s1, last = e1, backEnd = s1;
    I4 back = 1, pass = 1;
    setFlag(1, false);
    if (d2(s1, e1) <= tol2_) return 1;
    while (pass != 0) {
      R8 d = 0;
      bool cut = false;
      for (I4 k = 2; k <= count; ++k) {
        const End q[2] = {end(k, 1, false), end(k, 2, false)};
        const R8 dd[2] = {d2(q[0], last), d2(q[1], last)};
        const I4 chosen = dd[1] <= dd[0] ? 1 : 0;
        d = dd[chosen];
        if (d <= t2_) {
          if (dd[1 - chosen] <= t2_) {
            back = k;
            backEnd = q[chosen];
          }
          setFlag(k, chosen == 1);
          last = q[1 - chosen];
          if (d2(start, last) <= tol2_) return k;
          continue;
        }
        if (d2(start, last) <= t2_) return k - 1;
        if (back == 0) {
          cut = true;
          break;
        }
        setFlag(back, !flag(back));
        last = backEnd;
        if (back == 1) {
          start = e1;
          pass = 0;
        }
        k = back;  // on with the edge after it
        back = 0;
      }
      d = cut ? 2 * t2_ : d2(start, last);
      if (d <= t2_) return count;
      if (pass != 1) return 0;
      pass = 2;
      start = e1;
      last = s1;
      setFlag(1, true);
      back = 0;
    }
    return 0;
  }

  const std::byte* area_ = nullptr;
  const I4* curves_ = nullptr;
  const I4* limits_ = nullptr;
  const std::byte* support_ = nullptr;
  std::int8_t* flags_ = nullptr;
  R8 tol2_ = 0, t2_ = 0;
};

Chain first, second;

}  // namespace

extern "C" {

void facran(cV area, cI count, const I4* curves, const I4* limits, cV support, cI single, const R8* tolerances, I size,
            std::int8_t* flags) {
  size = first.run(static_cast<const std::byte*>(area), count, curves, limits, static_cast<const std::byte*>(support),
                   single, tolerances, flags);
}

void facra6(cV area, cI count, const I4* curves, const I4* limits, cV support, cI single, const R8* tolerances, I size,
            std::int8_t* flags) {
  size = second.run(static_cast<const std::byte*>(area), count, curves, limits, static_cast<const std::byte*>(support),
                    single, tolerances, flags);
}

}  // extern "C"
