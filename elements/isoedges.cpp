// Iso-parametric boundaries: whether an edge runs along an iso line of its support, how two
// such edges meet, and the exact parameter box of a face bounded by iso lines.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "elements/boxes.h"
#include "elements/boxutil.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elem::box;

constexpr R8 kConstant = 1.0e-15;  // a coefficient this small counts as zero
constexpr R8 kBorder = 1.0e-15;    // a fraction this close to 0 or 1 lies on a cell border
constexpr I4 kMaxCorners = 4;

// The two ends of an edge (end 1 its start): values and cells in u and v.
struct Ends {
  R8 u[2] = {}, v[2] = {};
  I4 cu[2] = {}, cv[2] = {};
};

// One direction of the rectangle being built.
struct Range {
  I4 cellMin = 0, cellMax = 0;
  R8 fracMin = 0, fracMax = 0;
  I4 updates = 0;
};

// Widens a range by an edge's two ends: the entries (cell, fraction, combined coordinate)
// are put in the stable order of the combined coordinate (a NaN after every number); of two
// entries at one place the lower cell is the minimum and the higher the maximum.
void update(Range& r, const I4* cells, const R8* fractions, bool patched) {
  struct Entry {
    I4 cell;
    R8 fraction, at;
  };
  Entry rows[4];
  I4 n = 0;
  auto before = [](R8 a, R8 b) { return !std::isnan(a) && (std::isnan(b) || a < b); };
  auto add = [&](I4 c, R8 f) {
    Entry e{c, f, patched ? c + f : f};
    I4 k = n++;
    for (; k > 0 && before(e.at, rows[k - 1].at); --k) rows[k] = rows[k - 1];
    rows[k] = e;
  };
  add(cells[0], fractions[0]);
  add(cells[1], fractions[1]);
  if (r.updates > 0) {
    add(r.cellMin, r.fracMin);
    add(r.cellMax, r.fracMax);
  }
  I4 lo = 0, hi = n - 1;
  if (rows[1].cell < rows[0].cell) lo = 1;
  if (rows[n - 2].cell > rows[n - 1].cell) hi = n - 2;
  r.cellMin = rows[lo].cell;
  r.fracMin = rows[lo].fraction;
  r.cellMax = rows[hi].cell;
  r.fracMax = rows[hi].fraction;
  ++r.updates;
}

// The ends of an edge in its support's parameters.
Ends endsOf(const void* curve, const void* limits) {
  const auto lim = rec::load<rec::EdgeLimits>(limits);
  Ends e;
  const R8 t[2] = {lim.t1, lim.t2};
  const I4 a[2] = {lim.firstArc, lim.lastArc};
  for (int k = 0; k < 2; ++k) uvare(curve, t[k], a[k], e.u[k], e.v[k], e.cu[k], e.cv[k]);
  return e;
}

void compare(const void* support, I4 supportType, I4 kind, const Ends& a, const Ends& b, I4& fold, I4& apart) {
  toarbo(support, supportType, kind, a.u, a.v, a.cu, a.cv, b.u, b.v, b.cu, b.cv, fold, apart);
}

// ytfbca's kept answers, by face and loop selector.
struct Rectangle {
  I4 kind = 0, flag = 0;
  rec::UvBox box{};
  bool operator==(const Rectangle& o) const {
    return kind == o.kind && flag == o.flag && std::memcmp(&box, &o.box, sizeof box) == 0;
  }
};
Kept<Rectangle> rectangles;

}  // namespace

extern "C" {

I4 toapis(cV curve, cV limits, I kind, R value, I ier) {
  ier = 0;
  const auto lim = rec::load<rec::EdgeLimits>(limits);
  // An edge without arcs is no iso line.
  I4 k = lim.firstArc <= lim.lastArc ? 1 : 0;
  bool known = false;
  I4 knownKind = 0;
  R8 known_value = 0.0;
  for (I4 a = lim.firstArc; a <= lim.lastArc && k != 0; ++a) {
    const std::byte* arcp = arc(curve, a);
    const I4 n = arcp ? arcOrder(arcp) : 0;
    if (n < 1 || n > rec::kMaxArcOrder || rec::load<rec::ArcHeader>(arcp).length < rec::UvArc::words(n)) {
      k = 0;
      break;
    }
    const R8* u = uCoefficients(arcp);
    const R8* v = vCoefficients(arcp, n);
    bool uConstant = true, vConstant = true;
    for (I4 i = 1; i < n; ++i) {
      uConstant = uConstant && std::fabs(u[i]) <= kConstant;
      vConstant = vConstant && std::fabs(v[i]) <= kConstant;
    }
    if (!uConstant && !vConstant) {
      k = 0;
      break;
    }
    const I4 arcKind = uConstant ? 1 : 2;
    const R8 arcValue = uConstant ? u[0] : v[0];
    if (known && (arcKind != knownKind || !(std::fabs(arcValue - known_value) <= kConstant))) {
      k = 0;
      break;
    }
    known = true;
    knownKind = arcKind;
    known_value = arcValue;
    k = arcKind;
  }
  if (k != 0) value = known_value;
  kind = k;
  return 0;
}

void toarbo(cV support, cI supportType, cI kind, const R8* uA, const R8* vA, const I4* cuA, const I4* cvA,
            const R8* uB, const R8* vB, const I4* cuB, const I4* cvB, I fold, I apart) {
  fold = 0;
  apart = 0;
  // End points in space, three coordinates each.
  R8 pa[2][3], pb[2][3];
  auto points = [&](const R8* u, const R8* v, const I4* cu, const I4* cv, R8 (&p)[2][3]) {
    if (supportType == kPatchSurface) {
      R8 x[2], y[2], z[2], nx[2], ny[2], nz[2];
      pnsur(support, u, v, cu, cv, 2, x, y, z, nx, ny, nz);
      for (int k = 0; k < 2; ++k) {
        p[k][0] = x[k];
        p[k][1] = y[k];
        p[k][2] = z[k];
      }
    } else {
      const auto pl = rec::load<rec::PlaneRecord>(support);
      for (int k = 0; k < 2; ++k) {
        p[k][0] = pl.x0 + u[k] * pl.ux + v[k] * pl.vx;
        p[k][1] = pl.y0 + u[k] * pl.uy + v[k] * pl.vy;
        p[k][2] = pl.z0 + u[k] * pl.uz + v[k] * pl.vz;
      }
    }
  };
  points(uA, vA, cuA, cvA, pa);
  points(uB, vB, cuB, cvB, pb);

  R8 d[2][2];
  const R8 reach = 2.0 * blk::TOL(3);
  R8 least = reach * reach;
  I4 ia = -1, ib = -1;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      d[i][j] = cadis(pa[i], pb[j], 3);
      if (d[i][j] < least) {
        least = d[i][j];
        ia = i;
        ib = j;
      }
    }
  const R8 t2 = blk::TOL(1) * blk::TOL(1);
  auto near = [&](int i, int j) { return d[i][j] <= t2; };
  if ((near(0, 0) && near(1, 0)) || (near(0, 1) && near(1, 1)) || (near(1, 0) && near(1, 1)) ||
      (near(0, 0) && near(0, 1))) {
    apart = 1;
    return;
  }
  // No pair of ends within reach of each other: no junction.
  if (ia < 0) {
    apart = 1;
    return;
  }
  // Running coordinate v along a constant-u edge, u otherwise; cell + value.
  auto running = [&](const R8* u, const R8* v, const I4* cu, const I4* cv, int k) {
    return kind == 1 ? cv[k] + v[k] : cu[k] + u[k];
  };
  auto fixed = [&](const R8* u, const R8* v, const I4* cu, const I4* cv, int k) {
    return kind == 1 ? cu[k] + u[k] : cv[k] + v[k];
  };
  const int oa = 1 - ia, ob = 1 - ib;
  const R8 aJ = running(uA, vA, cuA, cvA, ia), aO = running(uA, vA, cuA, cvA, oa);
  const R8 bJ = running(uB, vB, cuB, cvB, ib), bO = running(uB, vB, cuB, cvB, ob);
  if ((aO < aJ && bO < bJ) || (aO > aJ && bO > bJ)) {
    fold = -1;
    return;
  }
  if (std::fabs(fixed(uA, vA, cuA, cvA, ia) - fixed(uB, vB, cuB, cvB, ib)) > kConstant) {
    apart = 1;
    return;
  }
  fold = 1;
}

I4 ytfbca(cI face, cI selector, I kind, I flag, V uvBox, I ier) {
  static I4 stage;
  static Range ru, rv;
  static Ends previous, first, current;
  stage = 0;
  ier = 0;
  kind = 0;
  flag = 0;
  ru = Range{};
  rv = Range{};
  const I4 f = face;
  const I4 loopSelector = selector;
  const Rectangle* held = rectangles.find(memoKey(f, loopSelector));
  if (held && !Kept<Rectangle>::kVerify) {
    kind = held->kind;
    flag = held->flag;
    if (kind != 0) rec::store(uvBox, held->box);
    return 0;
  }
  // checked against the answer computed again: a copy, as what is kept meanwhile may move it
  std::optional<Rectangle> verified;
  if (held) verified = *held;
  work::Words table;

  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    if (resolvedType(f) != kFace) return fail(1, 27);
    I4 support = 0, supportType = 0;
    recfon(f, support, supportType);
    I4 m = 0;
    lectp0(f, m);
    if (m < 0) m = 0;
    if (!table.reserve(3 * m)) return fail(2, 36);
    if (m > 0) lectp1(f, m, table.data());
    I4 faceWords = 0;
    const std::byte* loops = zone(f, kRecordZone, faceWords);
    if (!loops) return fail(3, 202);
    const I4 n = rec::FaceLoopTable::loops(loops);
    if (n > 1 && loopSelector == 0) return;
    if (loopSelector > n) return fail(8, 256);
    const I4 loop = loopSelector <= 1 ? 1 : loopSelector;
    if (rec::FaceLoopTable::words(n) > faceWords) return fail(10, 27);
    I4 firstEdge = 1;
    for (I4 l = 1; l < loop; ++l) firstEdge += rec::FaceLoopTable::edges(loops, l);
    const I4 count = rec::FaceLoopTable::edges(loops, loop);
    const I4 lastEdge = firstEdge + count - 1;
    if (lastEdge > m || count < 0) return fail(10, 27);
    if (count == 0) return;  // a loop without edges is no rectangle
    // Edge e of the loop: its pointer at word e, its zones' addresses at m + e and 2m + e.
    for (I4 e = firstEdge; e <= lastEdge; ++e) {
      I4 a2 = 0, a3 = 0, words = 0;
      if (adres1(table(e), kRecordZone, a2, words) != 0) return fail(4, 202);
      if (adres1(table(e), kLimitsZone, a3, words) != 0) return fail(5, 202);
      table(m + e) = a2;
      table(2 * m + e) = a3;
    }
    const std::byte* surface = zone(support, kRecordZone);
    if (!surface) return fail(6, 202);
    const bool patched = supportType == kPatchSurface;
    I4 nu = 0, nv = 0;
    if (patched) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
      nu = head.nu;
      nv = head.nv;
    }

    I4 s = 1, p = 0, corners = 0, firstState = 0;
    I4 rectangleFlag = 1;
    for (I4 e = firstEdge; e <= lastEdge && s != 0; ++e) {
      const std::byte* curve = blk::zoneStart(table(m + e));
      const std::byte* limits = blk::zoneStart(table(2 * m + e));
      R8 value = 0;
      if (patched) {
        I4 side = 0, patchU = 0, patchV = 0;
        R8 global = 0;
        teta1(surface, curve, limits, s, value, side, global, patchU, patchV);
      } else if (toapis(curve, limits, s, value, ier) != 0 || ier != 0) {
        return fail(7, ier);
      }
      if (s != 0) {
        if (count == 1) return;  // a loop of one edge
        current = endsOf(curve, limits);
        const bool firstOfLoop = e == firstEdge, lastOfLoop = e == lastEdge;
        if (s != p) {
          ++corners;
          if (firstOfLoop) firstState = s;
        } else {
          I4 fold = 0, apart = 0;
          compare(surface, supportType, s, previous, current, fold, apart);
          if (apart != 0)
            s = 0;
          else if (fold == -1)
            corners += 2;
          else
            rectangleFlag = 0;
        }
        if (s != 0 && lastOfLoop && s == firstState) {
          I4 fold = 0, apart = 0;
          compare(surface, supportType, s, first, current, fold, apart);
          if (apart != 0)
            s = 0;
          else if (fold == -1)
            corners += 1;
          else
            rectangleFlag = 0;
        }
        if (corners > kMaxCorners) s = 0;
        if (s != 0) {
          previous = current;
          if (firstOfLoop) first = current;
          if (s == 1 || (patched && (s == 2 || firstOfLoop))) update(rv, current.cv, current.v, patched);
          if (s == 2 || (patched && (s == 1 || firstOfLoop))) update(ru, current.cu, current.u, patched);
        }
      }
      p = s;
    }
    // A rectangle has extent in both directions.
    if (s == 0 || ru.updates == 0 || rv.updates == 0) return;
    rec::UvBox b{I2(ru.cellMin), I2(ru.cellMax), I2(rv.cellMin), I2(rv.cellMax),
                 ru.fracMin,     ru.fracMax,     rv.fracMin,     rv.fracMax};
    I4 k = 3;
    if (patched) {
      if (b.uMin <= kBorder && b.vMin <= kBorder && b.uMax >= 1.0 - kBorder && b.vMax >= 1.0 - kBorder) {
        k = 2;
        if (b.uCellMin == 1 && b.vCellMin == 1 && b.uCellMax == nu && b.vCellMax == nv) k = 1;
      }
      b.uMin = std::max(b.uMin, 0.0);
      b.vMin = std::max(b.vMin, 0.0);
      b.uMax = std::min(b.uMax, 1.0);
      b.vMax = std::min(b.vMax, 1.0);
    }
    rec::store(uvBox, b);
    kind = k;
    flag = rectangleFlag;
  }();
  if (kind == 0) flag = 0;
  table.release();
  if (ier != 0) {
    trace::failure(trace::ierThousand(ier, stage), "YTFBCA; ");
    return 1;
  }
  Rectangle answer{kind, flag, {}};
  if (kind != 0) answer.box = rec::load<rec::UvBox>(uvBox);
  if (verified)
    Kept<Rectangle>::verify(answer == *verified, "YTFBCA", f);
  else
    rectangles.keep(memoKey(f, loopSelector), answer);
  return 0;
}

}  // extern "C"
