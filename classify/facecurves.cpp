// One curve against one plane, surface, face on a surface or face on a plane: a line
// (intln4), a circle (intci4), another conic (intca4), a general curve (intcr4).  The
// crossings come from the host's geometry; on a face only those the point-in-face tests
// keep inside or on its boundary stay; bounded curves keep those within their limits; at
// most ten.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "classify/classify.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"
#include "shared/workarea.h"

namespace {

constexpr I4 kRoom = 10;
constexpr I4 kPlaneClass = 5, kSurfaceClass = 6, kFaceClass = 7, kPlaneFaceClass = 9;
constexpr I4 kNone = 6, kInPlane = 7, kTooMany = 50, kCoplanar = 129, kTouching = 368;
constexpr I4 kOverflow = 100;
constexpr I4 kFour = 4;

bool passedOn(I4 code, bool line) {
  if (code == 0 || code == kNone || code == kTooMany || code == kCoplanar) return true;
  return line && (code == kInPlane || code == kTouching);
}

// The face the crossings are kept against: its support record and its edges' zones.
struct Face {
  const void* support;
  const void* area;
  I4 edges;
  const I4* curves;
  const I4* limits;
  // A point of the support's cell (iu, iv) at (u, v) inside the face or on its boundary.
  bool holds(I4 iu, I4 iv, R8 u, R8 v) const {
    I4 position = 1;
    pptfad(iu, iv, u, v, support, area, edges, curves, limits, blk::TOL(1), position);
    return position < 1;
  }
  // A point of the plane at (u, v) along its axes: against the plane record given.
  bool holdsOnPlane(const void* plane, R8 u, R8 v) const {
    I4 position = 1;
    pptfap(u, v, plane, area, edges, curves, limits, blk::TOL(1), position);
    return position < 1;
  }
};

// The plane parameters of p along the axes of the plane record.
void planeParameters(const rec::PlaneRecord& pl, const R8* p, R8& u, R8& v) {
  const rec::Point3 o = pl.origin(), a = pl.u(), b = pl.v();
  const R8 d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  u = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
  v = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
}

// The cutting plane of a class 5 (the surface record) or 9 (the face's support, moved by
// the offset along its normal) surface; the face flag raised for 9, and 9 turned into 5 when
// asked.
struct Cut {
  rec::PlaneRecord plane{};
  bool face = false;
};
Cut cutOf(I4& cls, cV surface, cV support, R8 offset, bool changeClass) {
  Cut c;
  if (cls == kPlaneClass) {
    c.plane = rec::load<rec::PlaneRecord>(surface);
  } else if (cls == kPlaneFaceClass) {
    c.plane = rec::load<rec::PlaneRecord>(support);
    c.face = true;
    if (changeClass) cls = kPlaneClass;
  }
  if (offset != 0.0 && c.face) {
    R8 normal[3] = {0, 0, 0}, extra = 0;
    provec(reinterpret_cast<const R8*>(&c.plane), normal, extra);
    c.plane.x0 += offset * normal[0];
    c.plane.y0 += offset * normal[1];
    c.plane.z0 += offset * normal[2];
  }
  return c;
}

// Crossings of a surface, kept or dropped together.
struct Hits {
  I4 iu[kRoom], iv[kRoom], arcs[kRoom], flags[kRoom];
  R8 u[kRoom], v[kRoom], t[kRoom], points[3 * kRoom];
  I4 n = 0;

  // Keeps the entries whose flag is set, in order.
  void compact() {
    I4 m = 0;
    for (I4 k = 0; k < n; ++k) {
      if (flags[k] == 0) continue;
      iu[m] = iu[k];
      iv[m] = iv[k];
      arcs[m] = arcs[k];
      u[m] = u[k];
      v[m] = v[k];
      t[m] = t[k];
      std::copy(points + 3 * k, points + 3 * k + 3, points + 3 * m);
      ++m;
    }
    n = m;
  }
  void flagAll() { std::fill(flags, flags + kRoom, 1); }
  // The crossings of the support's cells the face holds.
  void keepInFace(const Face& f) {
    for (I4 k = 0; k < n; ++k) flags[k] = f.holds(iu[k], iv[k], u[k], v[k]) ? 1 : 0;
    compact();
  }
  // The crossings whose point's plane parameters the face holds.
  void keepInPlaneFace(const Face& f, const rec::PlaneRecord& cut, const rec::PlaneRecord& frame, bool fromPoints) {
    for (I4 k = 0; k < n; ++k) {
      if (fromPoints) planeParameters(frame, points + 3 * k, u[k], v[k]);
      flags[k] = f.holdsOnPlane(&cut, u[k], v[k]) ? 1 : 0;
    }
    compact();
  }
};

// The conic's class from its first word: 1 circle, 2 ellipse, 3 hyperbola, 4 parabola.
I4 conicClass(R8 e) {
  const R8 a = std::fabs(e);
  if (a == 0.0) return 1;
  if (a < 1.0) return 2;
  if (a > 1.0) return 3;
  return 4;
}

// The unbounded copy's parameter range by the conic's class; false when the size a is not
// positive (an open conic then has no range).
bool classRange(rec::CanonicalCurveRecord& c) {
  switch (conicClass(c.e)) {
    case 1:
    case 2:
      c.t1 = 0.0;
      c.t2 = 2.0 * std::numbers::pi;
      return true;
    case 3: {
      if (!(c.a > 0.0)) return false;
      const R8 l = std::log(2.0 * blk::TOL(3) / c.a);
      c.t1 = -l;
      c.t2 = l;
      return true;
    }
    default: {
      if (!(c.a > 0.0)) return false;
      const R8 l = std::sqrt(blk::TOL(3) / c.a);
      c.t1 = -l;
      c.t2 = l;
      return true;
    }
  }
}

// The conic as a general curve in a table of `data`, released with it.
class CurveForm {
 public:
  CurveForm() = default;
  CurveForm(const CurveForm&) = delete;
  CurveForm& operator=(const CurveForm&) = delete;
  ~CurveForm() {
    if (table_.handle != 0) detes(table_.handle);
  }
  // 0, 14 the conic refused, 36 the table refused.
  I4 make(const void* conic, const void* reference, bool bounded) {
    auto copy = rec::load<rec::CanonicalCurveRecord>(conic);
    if (!bounded && !classRange(copy)) return ier::kReadFailed;
    I4 size = 0;
    if (canal(&copy, bounded ? 1 : 0, size) != 0 || size < 1) return ier::kReadFailed;
    if (!work::allocateWords(table_, size)) return ier::kAllocationRefused;
    I4 length = size;
    if (cancrt(&copy, reference, curve(), limits, length) != 0) return ier::kReadFailed;
    return 0;
  }
  std::byte* curve() const { return work::word(table_, 1); }
  R8 limits[rec::EdgeLimits::kWords] = {0, 0, 0};

 private:
  WorkTable table_{0, 0, 0};
};

// The surface crossings' record and offset: the surface itself (class 6) or the face's
// support with the face's offset (class 7).
struct Sheet {
  const void* record;
  R8 offset;
};
Sheet sheetOf(I4 cls, cV surface, cV support, R8 offset) {
  return cls == kSurfaceClass ? Sheet{surface, 0.0} : Sheet{support, offset};
}

// The crossings of a general curve with a sheet (xsrcrt) into h; ier := its code, and h
// emptied unless the code is 0 or too many.  False when its table was refused (ier 36).
bool crossSheet(const Sheet& s, cV curve, R8 tol, Hits& h, I4& ier) {
  h.n = kRoom;
  I4 code = 0;
  xsrcrt(s.record, s.offset, curve, tol, h.iu, h.iv, h.u, h.v, h.arcs, h.t, h.n, code);
  ier = code;
  if (code == ier::kAllocationRefused) return false;
  if (code != 0 && code != kTooMany) h.n = 0;
  return true;
}

}  // namespace

extern "C" {

I4 intln4(cV line, cV limits, cV surface, I cls, cV support, cV area, cI edges, const I4* curves, const I4* limitsOfEdges,
          cL wantPoints, cL bounded, cR tol, cR offset, I n, R8* points, R8* parameters, I ier) {
  n = 0;
  ier = 0;
  const Face face{support, area, edges, curves, limitsOfEdges};
  const auto l = rec::load<rec::LineRecord>(line);
  const auto lim = rec::load<rec::LineParameters>(limits);
  const bool limited = (bounded & 1) != 0;
  auto parameterOf = [&](const R8* p) {
    return (p[0] - l.origin[0]) * l.direction[0] + (p[1] - l.origin[1]) * l.direction[1] +
           (p[2] - l.origin[2]) * l.direction[2];
  };
  const Cut cut = cutOf(cls, surface, support, offset, true);
  if (cls == kPlaneClass) {
    R8 p[3] = {0, 0, 0};
    I4 code = 0;
    if (xlnpln(line, &cut.plane, p, code) != 0 || code != 0) {
      ier = code != 0 ? code : kNone;
    } else {
      bool kept = true;
      if (cut.face) {
        R8 u = 0, v = 0;
        planeParameters(rec::load<rec::PlaneRecord>(support), p, u, v);
        kept = face.holdsOnPlane(&cut.plane, u, v);
      }
      R8 t = parameterOf(p);
      if (kept && limited) {
        // a segment stopping short of the plane within the tolerance meets it at its end's foot
        const R8 ends[2] = {lim.t1, lim.t2};
        for (int k = 0; k < 2 && kept; ++k) {
          if (k == 0 ? t >= lim.t1 - tol : t <= lim.t2 + tol) continue;
          const R8 end[3] = {l.origin[0] + ends[k] * l.direction[0], l.origin[1] + ends[k] * l.direction[1],
                             l.origin[2] + ends[k] * l.direction[2]};
          R8 foot[3] = {0, 0, 0};
          xptpln(end, reinterpret_cast<const R8*>(&cut.plane), foot);
          if (cadis(foot, end, 3) > tol * tol) {
            kept = false;
          } else {
            std::copy(foot, foot + 3, p);
            t = parameterOf(foot);
          }
        }
      }
      if (!kept) {
        ier = kNone;
      } else {
        n = 1;
        if ((wantPoints & 1) != 0) std::copy(p, p + 3, points);
        parameters[0] = t;
      }
    }
  } else if (cls == kSurfaceClass || cls == kFaceClass) {
    const Sheet s = sheetOf(cls, surface, support, offset);
    Hits h;
    h.n = kRoom;
    I4 code = 0;
    xlnsut(s.record, s.offset, line, tol, h.iu, h.iv, h.u, h.v, h.t, h.n, code);
    if (code == ier::kAllocationRefused) {
      ier = code;
      return 1;
    }
    ier = code;
    if (code != 0 && code != kTooMany) {
      h.n = 0;
    } else {
      if (limited) {
        h.flagAll();
        intlid(limits, h.n, h.flags, h.t, h.n, h.flags, tol);
        h.compact();
        if (h.n == 0) ier = kNone;
      }
      if (ier != kNone && cls == kFaceClass) {
        h.keepInFace(face);
        if (h.n == 0) ier = kNone;
      }
    }
    for (I4 k = 0; k < h.n; ++k) {
      if ((wantPoints & 1) != 0) {
        R8* p = points + 3 * k;
        if (cls == kFaceClass && offset != 0.0) {
          R8 w[3] = {0, 0, 0};
          pnsur2(s.record, h.u[k], h.v[k], h.iu[k], h.iv[k], 1, offset, w[0], w[1], w[2], p[0], p[1], p[2]);
        } else {
          I4 position = 1;
          adrcar(s.record, h.iu[k], h.iv[k], position);
          pnsur0(rec::word(s.record, position), h.u[k], h.v[k], 1, p[0], p[1], p[2]);
        }
      }
      parameters[k] = h.t[k];
    }
    n = h.n;
  } else {
    ier = ier::kReadFailed;
    return 1;
  }
  if (!passedOn(ier, true)) ier = kNone;
  if (ier == kNone) n = 0;
  return 0;
}

I4 intcr4(cV curve, cV limits, cV surface, I cls, cV support, cV area, cI edges, const I4* curves,
          const I4* limitsOfEdges, cL wantPoints, cL wantParameters, cL bounded, cR tol, cR offset, I n, R8* points,
          I4* arcs, R8* parameters, I ier) {
  n = 0;
  ier = 0;
  const Face face{support, area, edges, curves, limitsOfEdges};
  const bool limited = (bounded & 1) != 0;
  const Cut cut = cutOf(cls, surface, support, offset, true);
  Hits h{};
  if (cls == kPlaneClass) {
    h.n = kRoom;
    if (xplcrt(&cut.plane, curve, h.arcs, h.t, h.n, tol) != 0) h.n = 0;
    if (h.n == kOverflow) {
      h.n = kRoom;
      ier = kTooMany;
    }
    if (h.n == 0) ier = kNone;
    if (ier != kNone && cut.face) {
      eopter(curve, h.arcs, h.t, h.n, h.points);
      h.keepInPlaneFace(face, cut.plane, rec::load<rec::PlaneRecord>(support), true);
      if (h.n == 0) ier = kNone;
    }
    if (ier != kNone && limited) {
      h.flagAll();
      intlim(curve, limits, kFour, support, kFour, tol, h.n, h.flags, h.arcs, h.t, h.n, h.flags);
      inttas(h.n, h.flags, h.arcs, h.t, h.points, nullptr, h.n, h.arcs, h.t, h.points, nullptr);
      if (h.n == 0) ier = kNone;
    }
  } else if (cls == kSurfaceClass || cls == kFaceClass) {
    const Sheet s = sheetOf(cls, surface, support, offset);
    if (!crossSheet(s, curve, tol, h, ier)) return 1;
    if (ier == 0 || ier == kTooMany) {
      if (limited) {
        h.flagAll();
        intlim(curve, limits, kFour, s.record, kFour, tol, h.n, h.flags, h.arcs, h.t, h.n, h.flags);
        h.compact();
        if (h.n == 0) ier = kNone;
      }
      if (ier != kNone && cls == kFaceClass) {
        h.keepInFace(face);
        if (h.n == 0) ier = kNone;
      }
    }
  } else {
    ier = ier::kReadFailed;
    return 1;
  }
  if (!passedOn(ier, false)) ier = kNone;
  if (ier == kNone) h.n = 0;
  if (h.n > 0 && (wantPoints & 1) != 0) eopter(curve, h.arcs, h.t, h.n, points);
  if ((wantParameters & 1) != 0) {
    std::copy(h.t, h.t + h.n, parameters);
    std::copy(h.arcs, h.arcs + h.n, arcs);
  }
  n = h.n;
  return 0;
}

I4 intci4(cV conic, cV reference, cV surface, I cls, cV support, cV area, cI edges, const I4* curves,
          const I4* limitsOfEdges, cL, cL, cL bounded, cR tol, cR offset, I n, R8* points, R8* parameters, I ier) {
  n = 0;
  ier = 0;
  const Face face{support, area, edges, curves, limitsOfEdges};
  const bool limited = (bounded & 1) != 0;
  const Cut cut = cutOf(cls, surface, support, offset, true);
  Hits h{};
  if (cls == kPlaneClass) {
    h.n = kRoom;
    I4 code = 0;
    xplcit(&cut.plane, conic, reference, bounded, tol, h.n, h.points, h.t, code);
    ier = code;
    if (code == 0 && h.n < 1) ier = kNone;
    if (ier == 0 && cut.face) {
      h.keepInPlaneFace(face, cut.plane, rec::load<rec::PlaneRecord>(support), true);
      if (h.n == 0) ier = kNone;
    }
    if (ier != 0) h.n = 0;
  } else if (cls == kSurfaceClass || cls == kFaceClass) {
    CurveForm form;
    const I4 made = form.make(conic, reference, limited);
    if (made != 0) {
      ier = made;
      return 1;
    }
    if (!crossSheet(sheetOf(cls, surface, support, offset), form.curve(), tol, h, ier)) return 1;
    if (ier == 0 || ier == kTooMany) {
      auto withinLimits = [&] {
        h.flagAll();
        intlim(form.curve(), form.limits, kFour, reference, kFour, tol, h.n, h.flags, h.arcs, h.t, h.n, h.flags);
        if (h.n == 0) {
          ier = kNone;
          return;
        }
        intta2(h.n, h.flags, h.arcs, h.t, h.points, h.iu, h.iv, h.u, h.v, h.n, h.arcs, h.t, h.points, h.iu, h.iv, h.u,
               h.v);
        if (h.n == 0) ier = kNone;
      };
      I4 close = 0;
      if (cls == kSurfaceClass) {
        eopter(form.curve(), h.arcs, h.t, h.n, h.points);
        ordpt(h.n, h.points, close);
        if (limited) withinLimits();
      } else {
        if (limited) withinLimits();
        if (ier != kNone) {
          h.keepInFace(face);
          if (h.n == 0) ier = kNone;
        }
        if (ier != kNone) {
          eopter(form.curve(), h.arcs, h.t, h.n, h.points);
          ordpt(h.n, h.points, close);
        }
      }
      if (ier != kNone && h.n > 0) limcop(h.points, conic, reference, h.n, h.t);
    }
  } else {
    ier = ier::kReadFailed;
    return 1;
  }
  if (!passedOn(ier, false)) ier = kNone;
  if (ier == kNone) h.n = 0;
  std::copy(h.points, h.points + 3 * h.n, points);
  std::copy(h.t, h.t + h.n, parameters);
  n = h.n;
  return 0;
}

I4 intca4(cV conic, cV reference, cV surface, I cls, cV support, cV area, cI edges, const I4* curves,
          const I4* limitsOfEdges, cL wantPoints, cL wantParameters, cL bounded, cR tol, cR offset, I n, R8* points,
          R8* parameters, I ier) {
  n = 0;
  ier = 0;
  const Face face{support, area, edges, curves, limitsOfEdges};
  const bool limited = (bounded & 1) != 0;
  const bool points_ = (wantPoints & 1) != 0, parameters_ = (wantParameters & 1) != 0;
  I4 local = cls;  // the caller's class stays as it is
  const Cut cut = cutOf(local, surface, support, offset, false);
  Hits h{};
  if (local == kPlaneClass || local == kPlaneFaceClass) {
    h.n = kRoom;
    I4 code = 0;
    const std::int8_t yes = -1, no = 0;
    R8 scratch[4 * kRoom] = {};
    if (xplcan(&cut.plane, conic, reference, tol, bounded, yes, no, h.n, h.points, h.u, h.v, h.t, scratch, code) != 0)
      h.n = 0;
    ier = code;
    if (code == 0 && h.n < 1) ier = kNone;
    if (ier == 0 && cut.face) {
      h.keepInPlaneFace(face, cut.plane, cut.plane, false);
      if (h.n == 0) ier = kNone;
    }
  } else if (local == kSurfaceClass || local == kFaceClass) {
    CurveForm form;
    const I4 made = form.make(conic, reference, limited);
    if (made != 0) {
      ier = made;
      return 1;
    }
    if (!crossSheet(sheetOf(local, surface, support, offset), form.curve(), tol, h, ier)) return 1;
    if (ier == 0 || ier == kTooMany) {
      if (local == kFaceClass) {
        h.keepInFace(face);
        if (h.n == 0) ier = kNone;
      }
      if (ier != kNone && (points_ || parameters_)) {
        eopter(form.curve(), h.arcs, h.t, h.n, h.points);
        if (parameters_ && h.n > 0) limcop(h.points, conic, reference, h.n, h.t);
      }
    }
  } else {
    ier = ier::kReadFailed;
    return 1;
  }
  if (!passedOn(ier, false)) ier = kNone;
  if (ier == kNone) h.n = 0;
  if (parameters_) std::copy(h.t, h.t + h.n, parameters);
  if (points_) std::copy(h.points, h.points + 3 * h.n, points);
  n = h.n;
  return 0;
}

}  // extern "C"
