// Narrowing of two parameter boxes before the general surface intersection: the hull test
// of the two boxes, the angular sector that the other box's hull occupies about the axis of
// a surface of revolution (that surface's box cut to it in its turning parameter), and, for
// two cylinders, the axial narrowing of axial.cpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using V3 = std::array<R8, 3>;
using Rec = rec::CanonicalSurfaceRecord;

constexpr R8 kTwoPi = 2.0 * std::numbers::pi;
// Serves both as an angle tolerance in radians and as the coordinate threshold that puts a point
// on a frame axis, so a change to it moves both tests.
constexpr R8 kAngleEps = 1e-12;
constexpr R8 kCellEdge = 1e-15;  // a fraction below this at an upper bound: the cell before
constexpr I4 kNoFrame = 1;       // isgwx20: no frame applies
// Answered in ier, together with a return value of 1, when the two hulls are apart on some
// coordinate axis.
constexpr I4 kCannotMeet = 142;

V3 at(const std::byte* r, I4 word) { return {rec::f64w(r, word), rec::f64w(r, word + 1), rec::f64w(r, word + 2)}; }
V3 minus(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 scaled(const V3& a, R8 s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V3 plus(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
R8 dot(const V3& a, const V3& b) { return prosca(a.data(), b.data()); }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector comes back unchanged, which avoids the division by zero.
V3 unit(const V3& a) {
  const R8 n = std::sqrt(dot(a, a));
  return n > 0.0 ? scaled(a, 1.0 / n) : a;
}

I2 kindOf(const std::byte* canonical) { return rec::load<Rec>(canonical).kind; }

// The three coordinates of a hull corner from the low and high corners, x, y, z each 0
// (low) or 1 (high).
V3 corner(const R8* low, const R8* high, int x, int y, int z) {
  return {x ? high[0] : low[0], y ? high[1] : low[1], z ? high[2] : low[2]};
}

// A revolution frame: its origin, the inverse of (X Y Z) by columns, the angular selector
// and the span of the angular range.
struct Frame {
  R8 span = 0.0;
  V3 origin{};
  R8 inverse[9] = {};
  I4 selector = 0;
};

enum class AngleRule { Start, End };  // a cell start takes 0 on the positive X axis, else 2 pi

// The frame angle of a point: X and Y from the first two rows of the inverse.
R8 frameAngle(const V3& origin, const R8* inverse, const V3& p, AngleRule rule) {
  const V3 q = minus(p, origin);
  // The inverse is stored by columns, so its first row is elements 0, 3 and 6 and its second row
  // 1, 4 and 7. The coordinate along the axis plays no part in the angle and is not computed.
  const R8 x = inverse[0] * q[0] + inverse[3] * q[1] + inverse[6] * q[2];
  const R8 y = inverse[1] * q[0] + inverse[4] * q[1] + inverse[7] * q[2];
  // Rounding can leave a point of the X axis on either side of it, which would make its angle jump
  // between about 0 and about 2 pi. The rule settles the choice: with x = 1 and y = -1e-13 a start
  // gives 0 and an end gives 2 pi.
  if (std::fabs(y) < kAngleEps && x > 0.0) return rule == AngleRule::Start ? 0.0 : kTwoPi;
  if (std::fabs(y) < kAngleEps && x < 0.0) return std::numbers::pi;
  if (std::fabs(x) < kAngleEps && y > 0.0) return std::numbers::pi / 2.0;
  if (std::fabs(x) < kAngleEps && y < 0.0) return 1.5 * std::numbers::pi;
  const R8 a = std::atan2(y, x);
  // atan2 answers from -pi to pi; the negative half is moved up a turn, so that -pi/4 becomes 7
  // pi/4.
  return a < 0.0 ? a + kTwoPi : a;
}
R8 frameAngle(const Frame& f, const V3& p, AngleRule rule) { return frameAngle(f.origin, f.inverse, p, rule); }

// Cells and fractions of one parameter of a packed box on a grid of n cells.
struct Range {
  // A packed bound is a cell number, counted from 1, plus a fraction of that cell: 3.25 lies a
  // quarter of the way into cell 3.
  I4 cellMin, cellMax;
  R8 min, max;
};
// Splits both bounds into cell and fraction. With n = 5, the range 2.25 to 4.0 gives cell 2 at
// 0.25 and, because 4.0 is a border, cell 3 at 1.0 instead of cell 4 at 0.
Range decompose(R4 lo, R4 hi, I4 n) {
  Range r{};
  r.cellMin = I4(std::trunc(lo));
  r.min = R8(lo) - r.cellMin;
  r.cellMax = I4(std::trunc(hi));
  r.max = R8(hi) - r.cellMax;
  if (r.max < kCellEdge || r.cellMax > n) {
    // A bound on a cell border belongs to the cell before it; one past the grid is the
    // grid's end.
    r.cellMax = std::min(r.cellMax - 1, n);
    r.max = 1.0;
  }
  // A lower bound before the grid is moved to its start. An upper bound below 1 is not raised, nor
  // is a lower bound past the grid brought back, so a range may hold no cell at all; patchCells
  // deals with that case.
  if (r.cellMin < 1) {
    r.cellMin = 1;
    r.min = 0.0;
  }
  return r;
}

// The cells of a range that hold patches: its cells within the grid, or the nearest cell
// of the grid when it holds none.
void patchCells(const Range& r, I4 n, I4& first, I4& last) {
  // std::clamp needs n to be at least 1. A range at 5.0 on a grid of 4 has cellMin 5 and cellMax
  // 4, and both answers become 4.
  first = std::clamp(r.cellMin, I4(1), n);
  last = std::clamp(r.cellMax, I4(1), n);
  if (last < first) last = first;
}

// Both boxes as they came in, and the cylinder step's restoring of narrow ranges.
struct Boxes {
  R4* b[2];
  R4 in[2][4];
  // Writes through the callers' pointers, so both boxes lose every narrowing made since the copies
  // were taken, the angular one included.
  void restore() {
    std::memcpy(b[0], in[0], sizeof in[0]);
    std::memcpy(b[1], in[1], sizeof in[1]);
  }
};

}  // namespace

extern "C" {

// Splits the packed box into cells and fractions for the caller and answers the space hull of the
// patches those cells touch, built from the boxes already held in the patch records. No point of
// the surface is evaluated.
I4 isgwx10(cI grid, const R4* box, I uCellMin, R uMin, I uCellMax, R uMax, I vCellMin, R vMin, I vCellMax, R vMax,
           R8* low, R8* high, I ier) {
  ier = 0;
  const std::byte* g = blk::dataWord(grid);
  const auto head = rec::load<rec::PatchSurfaceRecord>(g);
  const I4 nu = head.nu, nv = head.nv;
  const Range u = decompose(box[0], box[1], nu), v = decompose(box[2], box[3], nv);
  uCellMin = u.cellMin;
  uMin = u.min;
  uCellMax = u.cellMax;
  uMax = u.max;
  vCellMin = v.cellMin;
  vMin = v.min;
  vCellMax = v.cellMax;
  vMax = v.max;
  rec::XyzBox hull = head.box;
  // The test looks at u alone: when all nu cells are covered, the box in the grid's head serves as
  // the hull, whatever the v range holds.
  if (u.cellMax - u.cellMin + 1 != nu) {
    I4 u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    patchCells(u, nu, u0, u1);
    patchCells(v, nv, v0, v1);
    // An inverted box, so that the first patch taken replaces every bound. patchCells answers at
    // least one cell in each direction, so a complete walk finds a patch to take.
    hull = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
    // The patch records in their stored order, (1, 1) .. (1, nv), (2, 1) ...
    I4 w = rec::PatchSurfaceRecord::kHeadWords + 1;
    for (I4 k = 0; k < nu * nv; ++k) {
      const auto p = rec::load<rec::PatchRecord>(g, w);
      // Each record is reached through the length of the one before it, so the walk cannot go on
      // past a header that fails the test. The hull then keeps what was gathered up to there.
      if (!rec::patchHeaderValid(p)) break;
      // With nv = 3, k = 5 is the patch at i = 2, j = 3.
      const I4 i = k / nv + 1, j = k % nv + 1;
      if (i >= u0 && i <= u1 && j >= v0 && j <= v1) {
        hull.xmin = std::min(hull.xmin, p.box.xmin);
        hull.xmax = std::max(hull.xmax, p.box.xmax);
        hull.ymin = std::min(hull.ymin, p.box.ymin);
        hull.ymax = std::max(hull.ymax, p.box.ymax);
        hull.zmin = std::min(hull.zmin, p.box.zmin);
        hull.zmax = std::max(hull.zmax, p.box.zmax);
      }
      w += p.length;
    }
  }
  low[0] = hull.xmin;
  low[1] = hull.ymin;
  low[2] = hull.zmin;
  high[0] = hull.xmax;
  high[1] = hull.ymax;
  high[2] = hull.zmax;
  return 0;
}

// Finds which grid parameter turns about the axis, and in which sense. Codes 0 to 3 mean that u
// turns, 4 and above that v does; 1 is added when the height falls along the other parameter, and
// 2 when the turning runs backwards about the axis.
I4 isgwx01(cI grid, cI canonical, I code, I ier) {
  ier = 0;
  const std::byte* g = blk::dataWord(grid);
  const std::byte* c = blk::dataWord(canonical);
  const auto head = rec::load<rec::PatchSurfaceRecord>(g);
  // One space point of patch (i, j) at fractions u and v of that patch.
  auto sample = [&](I4 i, I4 j, R8 u, R8 v) {
    I4 position = 0;
    adrcar(g, i, j, position);
    V3 p{};
    const I4 one = 1;
    coltpt(rec::word(g, position), &u, &v, one, one, p.data());
    return p;
  };
  V3 point{}, axis{};
  const I2 kind = kindOf(c);
  switch (kind) {
    case Rec::kSphere:
    case Rec::kTorus:
      point = at(c, 2);
      axis = at(c, 7);
      break;
    case Rec::kRevolution:
      point = at(c, 8);
      axis = at(c, 5);
      break;
    case Rec::kCylinder:
    case Rec::kCone:
      point = at(c, 2);
      axis = minus(at(c, 5), point);
      break;
    default:
      ier = ::ier::kMissingOrWrongType;
      trace::failure(2701, "ISGWX01;");
      return 1;
  }
  // One base point, one moved along u and one moved along v. On a grid of a single cell they still
  // differ, through the fractions 0.1 and 0.9.
  const V3 sa = sample(1, 1, 0.1, 0.1), sb = sample(head.nu, 1, 0.9, 0.1), sc = sample(1, head.nv, 0.1, 0.9);
  // Heights along the axis. The axis need not have unit length here: the heights are compared with
  // one another, and the mixed product below is tested for its sign alone.
  const R8 ha = dot(minus(sa, point), axis), hb = dot(minus(sb, point), axis), hc = dot(minus(sc, point), axis);
  I4 position = 0;
  adrcar(g, 1, 1, position);
  const std::byte* patch = rec::word(g, position);
  V3 s{}, t{};
  R8 derivatives[6] = {};
  const I4 one = 1, no = 0, yes = 1;
  // The parameter that changes the height more runs along the axis, so the other one is the
  // turning parameter.
  if (std::fabs(ha - hc) > std::fabs(ha - hb)) {
    code = ha > hc ? 1 : 0;
    const R8 u = 0.0, v = 0.5;
    // Both derivative arguments name the same array. That works because one derivative is
    // requested per call: the one in u here, the one in v in the other branch.
    colt(patch, &u, &v, one, one, yes, yes, no, no, no, no, no, s.data(), derivatives, derivatives, nullptr, nullptr,
         nullptr, nullptr);
  } else {
    code = ha > hb ? 5 : 4;
    const R8 u = 0.5, v = 0.0;
    colt(patch, &u, &v, one, one, yes, no, yes, no, no, no, no, s.data(), derivatives, derivatives, nullptr, nullptr,
         nullptr, nullptr);
  }
  std::memcpy(t.data(), derivatives, sizeof(R8) * 3);
  const V3 sp = minus(s, point);
  // A negative mixed product of axis, radius vector and turning tangent means that the angle
  // decreases as the parameter grows.
  if (promix(axis.data(), sp.data(), t.data()) < 0.0) code += 2;
  // Code 7 is answered as 4, so isgwx20 does not mirror its frame for it. The matching change of 3
  // to 0 is made for kRevolution alone; for the other kinds 3 stands and leads to a mirrored
  // frame.
  if (code == 7) code = 4;
  if (kind == Rec::kRevolution && code == 3) code = 0;
  return 0;
}

// Builds a frame in which the surface's turning angle starts at 0 and grows with its turning
// parameter up to span. low and high are the hull of the other surface. When no frame applies, ier
// is kNoFrame although the return value may be 0, so a caller has to test ier before using the
// outputs.
I4 isgwx20(cI element, cI grid, cI canonical, cI type, cI kind, const R8* low, const R8* high, R span, R8* origin,
           R8* inverse, I selector, I ier) {
  (void)element;
  (void)type;
  ier = 0;
  if (kind != Rec::kSphere && kind != Rec::kRevolution && kind != Rec::kCylinder && kind != Rec::kCone &&
      kind != Rec::kTorus) {
    ier = kNoFrame;
    return 0;
  }
  const std::byte* c = blk::dataWord(canonical);
  V3 a{}, o{};
  switch (kind) {
    case Rec::kSphere:
      a = at(c, 7);
      o = at(c, 2);
      break;
    case Rec::kRevolution:
      a = unit(at(c, 5));
      o = at(c, 8);
      break;
    case Rec::kCylinder:
    case Rec::kCone:
      o = at(c, 2);
      a = unit(minus(at(c, 5), o));
      break;
    default:
      a = unit(at(c, 7));
      o = at(c, 2);
      break;
  }
  // The axis line against the other hull.
  const R8 line[6] = {a[0], a[1], a[2], o[0], o[1], o[2]};
  const rec::XyzBox hull{R4(low[0]), R4(high[0]), R4(low[1]), R4(high[1]), R4(low[2]), R4(high[2])};
  I4 misses = 0;
  xlnvol(line, &hull, misses);
  // If the axis passes through the other hull, that hull lies all round it and no sector can bound
  // it.
  if (misses == 0) {
    ier = kNoFrame;
    return 0;
  }
  V3 r{};
  switch (kind) {
    case Rec::kTorus:
      r = unit(minus(at(c, 10), o));
      break;
    case Rec::kRevolution: {
      const V3 q = at(c, 2);
      const V3 qo = minus(q, o);
      // q is dropped onto the axis: the origin moves to the foot of the perpendicular, and r
      // becomes perpendicular to the axis. With o = (0, 0, 0), a = (0, 0, 1) and q = (3, 0, 4), n
      // is 5 and av is 0.8, so o becomes (0, 0, 4) and r becomes (1, 0, 0).
      const R8 n = std::sqrt(dot(qo, qo));
      const V3 v = n > 0.0 ? scaled(qo, 1.0 / n) : qo;
      const R8 av = dot(a, v);
      if (std::fabs(av) > kAngleEps) {
        o = plus(o, scaled(a, av * n));
        r = unit(minus(q, o));
      } else {
        r = v;
      }
      break;
    }
    default:
      // Here word 10 is taken as a direction just as it is stored, while the torus case treats it
      // as a point and subtracts the origin.
      r = at(c, 10);
      break;
  }
  I4 code = 0;
  if (isgwx01(grid, canonical, code, ier) != 0) {
    trace::failure(trace::stepHundred(5, ier), "isgwx20;");
    return 1;
  }
  // Selector 1 means that the box is to be cut in u, 2 that it is to be cut in v.
  selector = code >= 4 ? 2 : 1;
  const V3 y0 = cross(a, r);
  V3 x = r, y = y0;
  if (kind == Rec::kRevolution) {
    span = rec::f64w(c, 11);
  } else {
    const R8 theta0 = rec::f64w(c, 13), theta1 = rec::f64w(c, 14);
    span = theta1 - theta0;
    if (span - kTwoPi > kAngleEps) {
      ier = kNoFrame;
      trace::failure(103, "isgwx20;");
      return 1;
    }
    // Turns X and Y so that angle 0 falls on the surface's own start. For theta0 = pi/2, X becomes
    // y0 and Y becomes -r.
    if (theta0 > kAngleEps) {
      x = plus(scaled(r, std::cos(theta0)), scaled(y0, std::sin(theta0)));
      y = plus(scaled(r, -std::sin(theta0)), scaled(y0, std::cos(theta0)));
    }
  }
  const I4 mirror = code >= 4 ? code - 4 : code;
  // For a parameter that turns backwards, X is placed at the far end and Y reversed, so a point at
  // angle phi is now seen at span - phi. With span = pi/2 the two axes simply change places.
  if (mirror == 2 || mirror == 3) {
    const V3 x2 = plus(scaled(x, std::cos(span)), scaled(y, std::sin(span)));
    const V3 y2 = minus(scaled(x, std::sin(span)), scaled(y, std::cos(span)));
    x = x2;
    y = y2;
  }
  // Z is taken after the mirroring, so it follows the final X and Y and the frame stays
  // right-handed.
  const V3 z = cross(x, y);
  const R8 m[9] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
  R8 inv[9] = {};
  const I4 three = 3;
  if (ynmimr(three, m, inv, ier) != 0) {
    trace::failure(trace::stepHundred(1, ier), "isgwx20;");
    // isgwx12 ignores the return value and tests the code alone, so a failed inversion must not
    // leave ier at 0.
    if (ier == 0) ier = kNoFrame;
    return 1;
  }
  std::memcpy(origin, o.data(), sizeof(R8) * 3);
  std::memcpy(inverse, inv, sizeof inv);
  return 0;
}

// Picks the surface whose box is to be cut and answers its frame; chosen is 1 or 2, or 0 when
// there is none, and then the other outputs are left untouched. low and high hold both hulls,
// three values for each surface.
I4 isgwx12(cI element1, cI grid1, cI canonical1, cI type1, cI kind1, cI element2, cI grid2, cI canonical2, cI type2,
           cI kind2, const R8* low, const R8* high, R span, R8* origin, R8* inverse, I selector, I chosen, I ier) {
  chosen = 0;
  Frame f[2];
  auto frame = [&](int s) {
    I4 code = 0;
    Frame& out = f[s];
    // Each frame is tested against the hull of the other surface, the one whose sector is wanted.
    const int other = 1 - s;
    if (s == 0)
      isgwx20(element1, grid1, canonical1, type1, kind1, low + 3 * other, high + 3 * other, out.span, out.origin.data(),
              out.inverse, out.selector, code);
    else
      isgwx20(element2, grid2, canonical2, type2, kind2, low + 3 * other, high + 3 * other, out.span, out.origin.data(),
              out.inverse, out.selector, code);
    return code == 0;
  };
  auto give = [&](int s) {
    span = f[s].span;
    std::memcpy(origin, f[s].origin.data(), sizeof(R8) * 3);
    std::memcpy(inverse, f[s].inverse, sizeof f[s].inverse);
    selector = f[s].selector;
    chosen = s + 1;
  };
  ier = 0;
  if ((canonical1 == 0) != (canonical2 == 0)) {
    const int s = canonical1 != 0 ? 0 : 1;
    if (frame(s)) give(s);
    return 0;
  }
  if (canonical1 == 0) return 0;
  // With two canonical surfaces both frames must exist; if either is refused, neither surface is
  // chosen.
  if (!frame(0) || !frame(1)) return 0;
  R8 extent[2];
  for (int s = 0; s < 2; ++s) {
    // The diagonal of each surface's hull is turned into that surface's own frame and measured
    // across the axis. The larger squared extent wins, and a tie goes to the first surface.
    const V3 d = {high[3 * s] - low[3 * s], high[3 * s + 1] - low[3 * s + 1], high[3 * s + 2] - low[3 * s + 2]};
    const R8* m = f[s].inverse;
    const R8 x = m[0] * d[0] + m[3] * d[1] + m[6] * d[2];
    const R8 y = m[1] * d[0] + m[4] * d[1] + m[7] * d[2];
    extent[s] = x * x + y * y;
  }
  give(extent[1] > extent[0] ? 1 : 0);
  return 0;
}

// Narrows box1 and box2 in place, in a fixed order: isgwx10 gives the cells and hulls, disjoint
// hulls end the work, isgwx12 chooses a surface to cut by angle, and isgwx03 then works on the
// boxes of two cylinders as the angular step left them.
I4 isgwx02(cI element1, cI grid1, cI canonical1, cI type1, cI kind1, cI flag1, R4* box1, cI element2, cI grid2,
           cI canonical2, cI type2, cI kind2, cI flag2, R4* box2, I ier) {
  ier = 0;
  // A box that does not apply (flag other than 1) has nothing to narrow.
  if (flag1 != 1 || flag2 != 1) return 0;
  Boxes boxes{{box1, box2}, {}};
  std::memcpy(boxes.in[0], box1, sizeof boxes.in[0]);
  std::memcpy(boxes.in[1], box2, sizeof boxes.in[1]);

  // Cells and hulls.
  Range u[2], v[2];
  R8 low[6] = {}, high[6] = {};
  const I4 grids[2] = {grid1, grid2};
  for (int s = 0; s < 2; ++s) {
    I4 e = 0;
    isgwx10(grids[s], boxes.b[s], u[s].cellMin, u[s].min, u[s].cellMax, u[s].max, v[s].cellMin, v[s].min, v[s].cellMax,
            v[s].max, low + 3 * s, high + 3 * s, e);
  }
  // Strict comparisons: hulls that just touch are kept as possibly meeting.
  for (int k = 0; k < 3; ++k)
    if (high[k] < low[3 + k] || high[3 + k] < low[k]) {
      ier = kCannotMeet;
      return 1;
    }
  if (canonical1 == 0 && canonical2 == 0) return 0;

  // The angular narrowing.
  Frame f;
  I4 chosen = 0, e = 0;
  isgwx12(element1, grid1, canonical1, type1, kind1, element2, grid2, canonical2, type2, kind2, low, high, f.span,
          f.origin.data(), f.inverse, f.selector, chosen, e);
  if (chosen != 0) {
    // s is the surface whose box is cut, o the one whose hull gives the sector.
    const int s = chosen - 1, o = 1 - s;
    const R8* lo = low + 3 * o;
    const R8* hi = high + 3 * o;
    // The sector of the other hull.
    const V3 corners[8] = {corner(lo, hi, 0, 0, 0), corner(lo, hi, 1, 0, 0), corner(lo, hi, 0, 1, 0),
                           corner(lo, hi, 1, 1, 0), corner(lo, hi, 0, 0, 1), corner(lo, hi, 1, 0, 1),
                           corner(lo, hi, 0, 1, 1), corner(lo, hi, 1, 1, 1)};
    R8 phi[8];
    bool sector = true;
    for (int k = 0; k < 8; ++k) {
      phi[k] = frameAngle(f, corners[k], AngleRule::End);
      // Successive corners half a turn or more apart are taken as a hull lying across the zero
      // direction, such as angles 0.2 and 6.1, where lowest and highest would enclose the wrong
      // side. Two successive equal angles also give the narrowing up.
      if (k > 0 && (phi[k] == phi[k - 1] || std::fabs(phi[k] - phi[k - 1]) >= std::numbers::pi)) sector = false;
    }
    const R8 thetaLo = *std::min_element(phi, phi + 8), thetaHi = *std::max_element(phi, phi + 8);
    if (thetaHi > std::max(phi[6], phi[7]) + kAngleEps && thetaLo < kAngleEps) sector = false;

    if (sector) {
      // The scan of S's box along its turning parameter; the other held at cell 1, 0.5.
      const Range& turn = f.selector == 1 ? u[s] : v[s];
      const I4 element = s == 0 ? element1 : element2;
      const I4 n = turn.cellMax - turn.cellMin + 1;
      auto evaluate = [&](I4 cell, R8 fraction, AngleRule rule, R8& angle, I4 step) {
        // On a surface of revolution the angle about the axis does not depend on the other
        // parameter, so one fixed value of it is enough.
        const I4 cells[2] = {f.selector == 1 ? cell : 1, f.selector == 1 ? 1 : cell};
        const R8 fractions[2] = {f.selector == 1 ? fraction : 0.5, f.selector == 1 ? 0.5 : fraction};
        V3 p{};
        I4 code = 0;
        const I4 one = 1;
        // A failure ends isgwx02 with 1 before the scan has written a bound, so both boxes are
        // still as they came in.
        if (ypreva(element, cells, one, fractions, one, p.data(), code) != 0) {
          trace::failure(trace::stepHundred(step, code), "isgwx02;");
          return false;
        }
        angle = frameAngle(f, p, rule);
        return true;
      };
      // The fraction of an angle between two evaluations, kept within their fractions.
      auto between = [](R8 s0, R8 e0, R8 phi0, R8 phi1, R8 theta) {
        // Without an increase in angle there is nothing to divide by, and the start fraction is
        // answered. Otherwise the fraction is linear in the angle: from 0 to 1 over angles 1 to 2,
        // theta = 1.25 gives 0.25.
        if (!(phi1 > phi0)) return s0;
        return std::clamp(s0 + (e0 - s0) * (theta - phi0) / (phi1 - phi0), std::min(s0, e0), std::max(s0, e0));
      };
      // These defaults are the incoming range; a bound that the scan does not find is written back
      // from them.
      I4 startCell = turn.cellMin, endCell = turn.cellMax;
      R8 startFraction = turn.min, endFraction = turn.max;
      bool started = false, ended = false;
      // Walks the cells in order of growing angle until the sector's end is found. For three
      // quarter-turn cells with angle proportional to parameter, a sector from 2.0 to 2.5 passes
      // over cell 1, which ends at 1.571, and is cut in cell 2 to about 2.273 and 2.592.
      for (I4 k = 1; k <= n && !ended; ++k) {
        const I4 c = turn.cellMin + k - 1;
        const R8 e0 = k == n ? turn.max : 1.0;
        R8 phiEnd = 0.0, phiStart = 0.0, s0 = 0.0;
        // Tells the end test that s0 and phiStart already belong to this cell, so the start is not
        // evaluated twice.
        bool startStep = false;
        if (!evaluate(c, e0, AngleRule::End, phiEnd, 5)) return 1;
        if (!started) {
          if (phiEnd > thetaLo + kAngleEps) {
            s0 = k == 1 ? turn.min : 0.0;
            if (!evaluate(c, s0, AngleRule::Start, phiStart, 6)) return 1;
            // The surface's range begins beyond the sector. The call ends here with ier 0, the
            // boxes unchanged and the cylinder step not reached.
            if (k == 1 && phiStart > thetaHi + kAngleEps) return 0;
            startCell = c;
            startFraction = thetaLo - phiStart > kAngleEps ? between(s0, e0, phiStart, phiEnd, thetaLo) : s0;
            started = startStep = true;
          } else if (thetaLo - phiEnd <= kAngleEps) {
            startCell = n == 1 ? c : c + 1;
            startFraction = n == 1 ? 1.0 : 0.0;
            started = true;
          }
        }
        if (phiEnd > thetaHi + kAngleEps) {
          if (!startStep) {
            s0 = 0.0;
            if (!evaluate(c, s0, AngleRule::Start, phiStart, 7)) return 1;
          }
          endCell = c;
          endFraction = between(s0, e0, phiStart, phiEnd, thetaHi);
          ended = true;
        } else if (thetaHi - phiEnd <= kAngleEps) {
          endCell = c;
          endFraction = e0;
          ended = true;
        }
      }
      R4* b = boxes.b[s];
      // A box holds u low, u high, v low, v high, so selector 2 writes elements 2 and 3.
      const int lo0 = f.selector == 1 ? 0 : 2;
      b[lo0] = R4(startCell + startFraction);
      b[lo0 + 1] = R4(endCell + endFraction);
    }
  }

  // Two cylinders: the axial narrowing.
  if (kind1 == Rec::kCylinder && kind2 == Rec::kCylinder) {
    // A range that has collapsed to no width gets its incoming bounds back before isgwx03 receives
    // the box.
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 4; k += 2)
        if (std::fabs(boxes.b[s][k + 1] - boxes.b[s][k]) <= R4(1e-12)) {
          boxes.b[s][k] = boxes.in[s][k];
          boxes.b[s][k + 1] = boxes.in[s][k + 1];
        }
    I4 code = 0;
    isgwx03(grid1, canonical1, box1, grid2, canonical2, box2, code);
    // A negative code discards the angular narrowing as well, since both boxes return to their
    // state on entry.
    if (code < 0) boxes.restore();
  }
  ier = 0;
  return 0;
}

}  // extern "C"
