// Points of pieces: evaluation by (arc, parameter) or by relative position, lists of points
// packed into one array, the sense of a run between two points, and the projection of a
// point in space onto a piece recorded as a new EXT point.

#include <cmath>
#include <cstring>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/segments.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using isg::kEnd;
using isg::kStart;

constexpr char kWpeName[] = "ISGWPE  ";
constexpr R8 kSnap = 1e-12;         // cell fractions this close outside [0, 1] are the border
constexpr R8 kShortVector = 1e-15;  // squared length below which a vector has no direction

// Where the point to evaluate lies: the curve record, its support and the position on it.
struct Site {
  const std::byte* curve = nullptr;
  I4 supportPointer = 0;
  I4 supportType = 0;
  wb::CurveSupport zone;  // the support's zone 2 where isglcz read it
  I4 arc = 0;
  R8 t = 0.0;
};

// What the caller asks: the point by (arc, parameter), or at a relative position of the
// stretch between two points.
struct Request {
  bool byPosition;
  I4 piece;
  I4 arc;
  R8 parameter;
  I4 first, second;
  R8 position;
};

bool normalise(R8* v) {
  const R8 squared = vor(v);
  if (squared <= kShortVector) return false;
  const R8 length = std::sqrt(squared);
  for (int k = 0; k < 3; ++k) v[k] /= length;
  return true;
}

// Finds the curve, its support and the position; 0, or the failing stage with IER set.
I4 locate(const Request& q, Site& s, I& ier) {
  I4 hostIer = 0;
  if (q.piece == 0) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  EdgeArcRange limits{};
  if (q.piece > 0) {
    I4 support = 0;
    if (!q.byPosition) {
      if (!isg::pieceExists(q.piece)) {
        ier = ier::kMissingOrWrongType;
        return 5;
      }
      const ZblRecord& z = wb::zbl(q.piece);
      support = z.IZFON;
      s.curve = wb::curveRecord(z);
      if (giucnz(support, s.supportPointer, hostIer) != 0) {
        ier = hostIer;
        return 6;
      }
    } else {
      I4 position = 0;
      if (wb::curveWithSupport(q.piece, q.first, q.second, position, limits, support, s.zone, ier) != 0) return 2;
      s.curve = blk::dataWord(position);
      if (s.zone.read) {
        s.supportPointer = s.zone.pointer;
      } else if (giucnz(support, s.supportPointer, hostIer) != 0) {
        ier = hostIer;
        return 3;
      }
    }
    s.supportType = elemtype::resolvedType(s.supportPointer);
  } else {
    I4 edge = 0, address = 0, length = 0;
    if (giucnz(-q.piece, edge, hostIer) != 0) {
      ier = hostIer;
      return 3;
    }
    if (adres1(edge, isg::kRecordZone, address, length) != 0 || recfon(edge, s.supportPointer, s.supportType) != 0) {
      ier = ier::kMissingOrWrongType;
      return 4;
    }
    s.curve = blk::zoneStart(address);
    if (q.byPosition) {
      if (adres1(edge, isg::kLimitsZone, address, length) != 0) {
        ier = ier::kMissingOrWrongType;
        return 4;
      }
      std::memcpy(&limits, blk::zoneStart(address), sizeof limits);
    }
  }
  if (!q.byPosition) {
    s.arc = q.arc;
    s.t = q.parameter;
  } else if (q.position == 0.0) {
    s.arc = limits.firstArc;
    s.t = limits.firstParameter;
  } else {
    wb::stretchPosition(limits, q.position, s.arc, s.t);
  }
  s.t = isg::clamp01(s.t);
  // Arcs above the arc count stand for the arcs of a closed curve passed once more; any
  // other number lies outside the record.
  const I4 arcs = isg::arcCount(s.curve);
  if (s.arc < 1 || s.arc > 2 * arcs) {
    ier = ier::kMissingOrWrongType;
    return 9;
  }
  return 0;
}

// The evaluation proper; 0, or the failing stage with IER set.
I4 evaluate(const Site& s, I4 mode, R8* point, R8* tangent, R8* normal, I& ier) {
  auto refused = [&](I4 stage) {
    ier = ier::kMissingOrWrongType;
    return stage;
  };
  const bool surface = s.supportType == elemtype::kSurface;
  I4 word = 0;
  if (mode == kEvalCell || mode == kEvalUv) {
    if (adrarc(s.curve, s.arc, word) != 0) return refused(9);
    const std::byte* arc = rec::word(s.curve, word);
    const auto head = rec::load<rec::UvArc>(arc);
    const I4 n = head.header.order;
    if (n < 1 || rec::UvArc::words(n) > head.header.length) return refused(9);
    const R8* u = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
    if (mode == kEvalUv) {
      corde2(u, n, s.t, point, nullptr);
      return 0;
    }
    const I4 cells[2] = {head.iu, head.iv};
    std::memcpy(point, cells, sizeof cells);
    R8 uv[2] = {cor(u, n, s.t), cor(u + n, n, s.t)};
    if (surface)
      for (R8& x : uv) {
        if (x < 0.0 && x > -kSnap) x = 0.0;
        if (x > 1.0 && x < 1.0 + kSnap) x = 1.0;
      }
    point[1] = uv[0];
    point[2] = uv[1];
    return 0;
  }

  const I4 bits = mode > 0 ? mode : kEvalPoint;
  I4 address = s.zone.address, length = 0;
  if (!s.zone.read && adres1(s.supportPointer, isg::kRecordZone, address, length) != 0) return refused(4);
  const std::byte* support = blk::zoneStart(address);
  if (surface) {
    if (adrarc(s.curve, s.arc, word) != 0) return refused(9);
    const std::byte* arc = rec::word(s.curve, word);
    if (appar(arc, support, s.t, point, 0) != 0) return refused(9);
    if ((bits & kEvalTangent) != 0 && appar(arc, support, s.t, tangent, 1) != 0) return refused(9);
    if ((bits & kEvalNormal) != 0) {
      R8 u = 0, v = 0;
      I4 iu = 0, iv = 0, patch = 0;
      if (uvare(s.curve, s.t, s.arc, u, v, iu, iv) != 0) return refused(9);
      adrcar(support, iu, iv, patch);
      const I4 one = 1, no = 0, yes = 1;
      if (colt(rec::word(support, patch), &u, &v, one, one, no, no, no, no, no, no, yes, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, normal) != 0)
        return refused(9);
    }
  } else {
    const I4 w = rec::arcWord(s.curve, s.arc);
    if (w == 0) return refused(9);
    const std::byte* arc = rec::word(s.curve, w);
    if (seg::isSegment(arc) && (point != nullptr || (bits & kEvalTangent) != 0)) {
      // aretat's point and tangent in closed form (each written where given, as it does).
      if (point != nullptr) seg::point(arc, support, s.t, point);
      if ((bits & kEvalTangent) != 0 && tangent != nullptr) seg::derivative(arc, support, tangent);
    } else if ((bits & kEvalTangent) != 0) {
      if (aretat(support, s.curve, s.arc, s.t, point, tangent) != 0) return refused(9);
    } else {
      // The point of aretat alone: its tangent on a plane fails only where the point does.
      if (appas(arc, support, s.t, point, 0) != 0) return refused(9);
    }
    if ((bits & kEvalNormal) != 0) {
      R8 extra = 0;
      provec(reinterpret_cast<const R8*>(support), normal, extra);
    }
  }
  if ((bits & kEvalUnitTangent) != 0 && !normalise(tangent)) return refused(7);
  if ((bits & kEvalUnitNormal) != 0 && !normalise(normal)) return refused(8);
  return 0;
}

void evaluateBody(const Request& q, I4 mode, R8* point, R8* tangent, R8* normal, I ier) {
  ier = 0;
  Site site;
  I4 stage = locate(q, site, ier);
  if (stage == 0) stage = evaluate(site, mode, point, tangent, normal, ier);
  if (stage != 0) trace::failure(stage, kWpeName);
}

// evaluateBody's point of a piece (from 1) at (arc, parameter) alone (mode kEvalPoint), with its
// reads, stages and refusals: an arc on a plane as evaluate takes it (a straight segment in
// closed form), one on a surface through evaluate with the support's zone as read here.
void pointOfPiece(I4 piece, I4 arc, R8 parameter, R8* point, R8* tangent, R8* normal, I ier) {
  ier = 0;
  I4 stage = 0;
  Site s;
  I4 hostIer = 0;
  if (!isg::pieceExists(piece)) {
    ier = ier::kMissingOrWrongType;
    stage = 5;
  } else {
    const ZblRecord& z = wb::zbl(piece);
    s.curve = wb::curveRecord(z);
    if (giucnz(z.IZFON, s.supportPointer, hostIer) != 0) {
      ier = hostIer;
      stage = 6;
    }
  }
  if (stage == 0) {
    s.supportType = elemtype::resolvedType(s.supportPointer);
    s.arc = arc;
    s.t = isg::clamp01(parameter);
    const I4 arcs = isg::arcCount(s.curve);
    I4 address = 0, length = 0;
    if (s.arc < 1 || s.arc > 2 * arcs) {
      ier = ier::kMissingOrWrongType;
      stage = 9;
    } else if (adres1(s.supportPointer, isg::kRecordZone, address, length) != 0) {
      ier = ier::kMissingOrWrongType;
      stage = 4;
    } else if (s.supportType == elemtype::kSurface) {
      s.zone = wb::CurveSupport{true, s.supportPointer, address, length};
      stage = evaluate(s, kEvalPoint, point, tangent, normal, ier);
    } else {
      const I4 w = rec::arcWord(s.curve, s.arc);
      const std::byte* support = blk::zoneStart(address);
      if (w == 0) {
        stage = 9;
      } else if (const std::byte* a = rec::word(s.curve, w); seg::isSegment(a)) {
        seg::point(a, support, s.t, point);
      } else if (appas(a, support, s.t, point, 0) != 0) {
        stage = 9;
      }
      if (stage != 0) ier = ier::kMissingOrWrongType;
    }
  }
  if (stage != 0) trace::failure(stage, kWpeName);
}

// isgeva's modes: the evaluation mode passed on and the vectors appended.
struct EvaMode {
  I4 evaluation;
  I4 doubles;  // per point for the parameter modes; 0: the vectors of the bits
};
bool evaMode(I4 mode, EvaMode& m) {
  if (mode >= 1 && mode <= 7)
    m = {mode, 0};
  else if (mode == 33)
    m = {kEvalCell, 3};
  else if (mode == 34)
    m = {kEvalUv, 2};
  else
    return false;
  return true;
}

// The projection of a point onto a stretch, recorded as an EXT point.
void projectBody(const R8* point, I4 piece, I4 first, I4 second, I& newpoint, R8* distance, I ier) {
  if (distance != nullptr) *distance = 1e10;
  ier = 0;
  auto fail = [&](I4 value, I4 stage) {
    ier = value;
    trace::failure(ier < 0 ? 100 * ier - stage : trace::ierHundred(ier, stage), "ISGWPC  ");
  };
  if (piece == 0) return fail(-1, 1);
  isg::openEnds(first, second);
  isg::Stretch s;
  if (const I4 stage = isg::readStretch(piece, first, second, 2, 3, ier::kMissingOrWrongType, s, ier); stage != 0)
    return fail(ier, stage);
  I4 arc = 0, flag = 0;
  R8 t = 0, d1 = 0, d2 = 0, foot[3], tangent[3];
  const I4 one = 1;
  if (xptcr3(point, one, s.support.type, s.curve(), &s.limits, s.support.record, one, arc, t, foot, tangent, d1, flag,
             arc, t, foot, tangent, d2, flag, ier) != 0)
    return fail(ier != 0 ? ier : 23, 5);
  t = isg::snapEnds(isg::clamp01(t));
  if (distance != nullptr) *distance = d1;
  if (isgwre(piece, arc, t, newpoint, ier) != 0) return fail(ier, 6);
}

}  // namespace

extern "C" {

void isgwpek(cI piece, cI arc, cR parameter, cI mode, R8* point, R8* tangent, R8* normal, I ier) {
  evaluateBody({false, piece, arc, parameter, 0, 0, 0.0}, mode, point, tangent, normal, ier);
}

void isgwpe(cI piece, cI first, cI second, cR position, cI mode, R8* point, R8* tangent, R8* normal, I ier) {
  evaluateBody({true, piece, 0, 0.0, first, second, position}, mode, point, tangent, normal, ier);
}

I4 isgeva(cI piece, cI count, const I4* points, cI mode, R8* values, I ier) {
  ier = 0;
  auto fail = [&](I4 value, I4 stage) {
    ier = value;
    trace::failure(trace::ierHundred(ier, stage), "ISGEVA  ");
    return 1;
  };
  if (count < 1) return fail(4812, 1);
  EvaMode m{};
  if (!evaMode(mode, m)) return fail(4818, 2);
  R8* out = values;
  for (I4 k = 0; k < count; ++k) {
    R8 point[3] = {}, tangent[3] = {}, normal[3] = {};
    const I4 e = points[k];
    if (e > 0) {
      if (!isg::pointExists(e)) return fail(4818, 3);
      const ExtRecord& x = wb::ext(e);
      if (x.I4ENZ != piece) return fail(4818, 6);
      if (m.evaluation == kEvalPoint && piece > 0)
        pointOfPiece(piece, x.I2EARC, x.EWPARM, point, tangent, normal, ier);
      else
        evaluateBody({false, piece, x.I2EARC, x.EWPARM, 0, 0, 0.0}, m.evaluation, point, tangent, normal, ier);
    } else if (e == kStart || e == kEnd) {
      const R8 position = e == kStart ? 0.0 : 1.0;
      evaluateBody({true, piece, 0, 0.0, kStart, kEnd, position}, m.evaluation, point, tangent, normal, ier);
    } else {
      return fail(4818, 4);
    }
    if (ier != 0) return fail(ier, 5);
    if (m.doubles != 0) {
      std::memcpy(out, point, sizeof(R8) * std::size_t(m.doubles));
      out += m.doubles;
      continue;
    }
    for (const auto& [bit, vector] :
         {std::pair{kEvalPoint, point}, std::pair{kEvalTangent, tangent}, std::pair{kEvalNormal, normal}})
      if ((m.evaluation & bit) != 0) {
        std::memcpy(out, vector, sizeof point);
        out += 3;
      }
  }
  return 0;
}

I4 isgsns(cI piece, cI first, cI second, I sense, I ier) {
  sense = 1;
  if (first == second) {
    ier = -1;
    return 1;
  }
  ier = 0;
  auto fail = [&](I4 code) {
    ier = -1;
    trace::failure(code, "ISGSNS;");
    return 1;
  };
  if (!isg::pieceExists(piece)) return fail(-99);
  if (wb::zbl(piece).I2ZTYP != 1) return fail(-98);
  struct Key {
    I4 arc;
    R8 t;
  };
  Key keys[2];
  const I4 ends[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    const I4 e = ends[k];
    if (e == kStart) {
      keys[k] = {0, 0.0};
    } else if (e == kEnd) {
      keys[k] = {35000, 1.0};
    } else if (e > 0) {
      if (isg::foreignPoint(e, piece)) return fail(k == 0 ? -97 : -96);
      keys[k] = {wb::ext(e).I2EARC, wb::ext(e).EWPARM};
    } else {
      return 0;
    }
  }
  if (keys[0].arc > keys[1].arc || (keys[0].arc == keys[1].arc && keys[0].t > keys[1].t)) sense = -1;
  return 0;
}

void isgwpcd(const R8* point, cI piece, cI first, cI second, I newpoint, R distance, I ier) {
  projectBody(point, piece, first, second, newpoint, &distance, ier);
}

void isgwpc(const R8* point, cI piece, cI first, cI second, I newpoint, I ier) {
  projectBody(point, piece, first, second, newpoint, nullptr, ier);
}

}  // extern "C"
