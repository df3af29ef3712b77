// Capping the gaps in the loops of a face (iss507): where an edge ends away from the start
// of the next one, a capping edge X on the face's support between the two ends, with its
// twin X' laid into the neighbouring face found by turning about the vertex; otherwise one
// end carried over onto the other edge's piece.  Each repair is traced with the face.
//
// An edge's start and end vertices are taken in its running direction (I4AEX1 then I4AEX2
// for I2ASNS 1); its point at a vertex is its piece evaluated at the vertex's EXT point.
// Two points are apart when their squared distance exceeds t^2, t = min(max(TOL(2), TOL),
// 0.999 TOL(1)).
//
// Beyond the bare steps: a capping edge whose twin finds no place is released with its two
// vertices (taken out of the rings of the gap's vertices), so that no ring holds a vertex
// of an edge that lies in no loop.

#include <algorithm>
#include <cstring>

#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "booltools/state.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/segments.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kStageEvaluation = 1, kStageWalk = 2, kStageRecords = 3, kStageLoops = 5, kStageEdges = 6,
             kStageTurn = 7, kStageBroken = 8, kStageTwinWalk = 10;
constexpr I4 kParameters = 33;  // isgeva: cells (two i32 in one double), u, v

I4 startOf(I4 e) { return wb::are(e).I2ASNS >= 0 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; }
I4 endOf(I4 e) { return wb::are(e).I2ASNS >= 0 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1; }
I4 twinOf(I4 e) { return wb::exists(Entity::ARE, e) ? wb::are(e).I4AJUM : 0; }

struct SupportPoint {
  I4 cells[2];
  R8 uv[2];
};

// The edge gives up its model edge and its face its model face (kept as the former ones).
void giveUp(I4 e) {
  AreRecord& a = wb::are(e);
  if (a.IAJEL > 0) a.IAJELO = a.IAJEL;
  a.IAJEL = 0;
  if (wb::exists(Entity::FAC, a.I4ANF)) {
    FacRecord& f = wb::fac(a.I4ANF);
    if (f.IFJEL > 0) f.IFJELO = f.IFJEL;
    f.IFJEL = 0;
  }
}
void faceGivesUp(I4 face) {
  if (!wb::exists(Entity::FAC, face)) return;
  FacRecord& f = wb::fac(face);
  if (f.IFJEL > 0) f.IFJELO = f.IFJEL;
  f.IFJEL = 0;
}

class Gaps : rs::Failure {
 public:
  Gaps(I4 face, R8 tolerance, bool testOnly) : face_(face), testOnly_(testOnly) {
    t_ = std::min(std::max(blk::TOL(2), tolerance), 0.999 * blk::TOL(1));
    t2_ = t_ * t_;
  }

  I4 run(std::int8_t& ok, I4& ier, bool& gapFound) {
    ok = rs::kTrue;
    const I4 failed = loops(ok);
    if (failed != 0) trace::failure(trace::ierHundred(ier_, stage_), "ISS507  ");
    ier = ier_;
    gapFound = gapFound_;
    return failed;
  }

 private:

  bool point(I4 e, I4 vertex, R8* p) {
    if (!wb::exists(Entity::PNT, vertex)) return false;
    const I4 ext = wb::pnt(vertex).I4PEXT;
    const I4 piece = wb::are(e).I4AZM;
    if (planeFace_ && plane_.point(piece, ext, p)) return true;
    I4 ier = 0;
    return isgeva(piece, 1, &ext, 1, p, ier) == 0 && ier == 0;
  }
  bool parameters(I4 e, I4 vertex, SupportPoint& s) {
    if (!wb::exists(Entity::PNT, vertex)) return false;
    const I4 ext = wb::pnt(vertex).I4PEXT;
    R8 out[3];
    I4 ier = 0;
    if (isgeva(wb::are(e).I4AZM, 1, &ext, kParameters, out, ier) != 0 || ier != 0) return false;
    std::memcpy(s.cells, out, sizeof s.cells);
    s.uv[0] = out[1];
    s.uv[1] = out[2];
    return true;
  }

  I4 loops(std::int8_t& ok) {
    if (!wb::exists(Entity::FAC, face_)) return fail(kStageLoops, ier::kIndexOutOfRange);
    I4 loop = wb::fac(face_).I4FLPR;
    // segments' points in closed form on a face of one loop on a plane, whose first edge's
    // piece is one arc (elsewhere the test would cost more than it saves)
    if (loop > 0 && loop <= wb::looTable().NBX && wb::loo(loop).I4LSUI <= 0 &&
        wb::exists(Entity::ARE, wb::loo(loop).I4LAPR)) {
      const AreRecord& a = wb::are(wb::loo(loop).I4LAPR);
      planeFace_ = wb::listHas(wb::isgLists.ZBL, a.I4AZM) &&
                   rec::load<rec::CurveHead>(wb::curveRecord(wb::zbl(a.I4AZM))).arcs == 1 &&
                   wb::exists(Entity::FON, a.I4AS1) && plane_.on(wb::fon(a.I4AS1).ISJEL);
    }
    for (I4 n = 0; loop > 0; ++n) {
      if (n >= wb::looTable().NBX || loop > wb::looTable().NBX) return fail(kStageLoops, ier::kIndexOutOfRange);
      const I4 first = wb::loo(loop).I4LAPR;
      I4 e = first;
      for (I4 steps = 0;; ++steps) {
        if (steps > wb::areTable().NBX || !wb::exists(Entity::ARE, e)) return fail(kStageEdges, ier::kIndexOutOfRange);
        const I4 nx = wb::are(e).I4ASUI;
        if (nx < 1 || nx > wb::areTable().NBX) {
          trace::failure(e, "EFF__507;");
          return fail(kStageBroken, ier::kIndexOutOfRange);
        }
        R8 p[3], q[3];
        if (!point(e, endOf(e), p) || !point(nx, startOf(nx), q)) return fail(kStageEvaluation, 23);
        if (cadis(p, q, 3) > t2_) {
          gapFound_ = true;
          if (testOnly_) {
            ok = rs::kFalse;
            return 0;
          }
          const I4 f = close(e, nx, p, q, ok);
          planeFace_ = false;  // the capping may have moved the store's zones
          if (f != 0) return f;
        }
        e = wb::are(e).I4ASUI;  // after a capping, the capping edge
        if (e == first) break;
      }
      loop = wb::loo(loop).I4LSUI;
    }
    return 0;
  }

  // Step 4: up to two attempts, each trying the capping and the two carry-overs.
  I4 close(I4 e, I4 nx, const R8* p, const R8* q, std::int8_t& ok) {
    for (int attempt = 1; attempt <= 2; ++attempt) {
      bool closed = false;
      if (I4 f = cap(attempt, e, nx, p, q, closed); f != 0) return f;
      if (closed) return 0;
      ok = rs::kFalse;
      if (carry(e, true, q) || carry(nx, false, p)) return 0;
    }
    trace::failure(face_, "507_ECHEC;");
    return 0;
  }

  // Carrying over E's end (first) onto the projection of Q, or NX's start onto that of P.
  bool carry(I4 edge, bool end, const R8* target) {
    const AreRecord& a = wb::are(edge);
    const I4 from = wb::pnt(end ? startOf(edge) : endOf(edge)).I4PEXT;
    const bool forward = a.I2ASNS >= 0;
    // the stretch beyond the fixed end, in the piece's order
    const I4 lo = (end == forward) ? from : -1, hi = (end == forward) ? -2 : from;
    I4 ext = 0, ier = 0;
    R8 d2 = 1e10;
    isgwpcd(target, a.I4AZM, lo, hi, ext, d2, ier);
    if (ier != 0 || ext <= 0 || d2 > t2_) return false;
    wb::pnt(end ? endOf(edge) : startOf(edge)).I4PEXT = ext;
    giveUp(edge);
    trace::failure(face_, end ? "507_REP1ROJ;" : "507_REP2ROJ;");
    return true;
  }

  // A new vertex of edge x in the ring of vertex `model`, at EXT point ext.
  bool vertex(I4 x, I4 model, I4 ext, I4& v) {
    I4 ier = 0;
    if (istnps(v, model, ier) != 0 || ier != 0) return false;
    wb::pnt(v).I4PARE = x;
    wb::pnt(v).I4PEXT = ext;
    return true;
  }

  // An edge record taken for a capping that was not used, with its vertices, released.
  static void release(I4 x) {
    if (!wb::exists(Entity::ARE, x)) return;
    AreRecord& a = wb::are(x);
    a.I4ASUI = -1;
    a.I4ANL = -1;
    for (const I4 v : {a.I4AEX1, a.I4AEX2}) {
      I4 follow = 0, ier = 0;
      if (wb::exists(Entity::PNT, v)) istdps(v, follow, ier);
    }
    a = AreRecord{};
    a.I4ASUI = -1;
    a.I4ANL = -1;
    a.IAJEL = bt::AreFreeList;
    bt::AreFreeList = x;
  }

  I4 cap(int attempt, I4 e, I4 nx, const R8* p, const R8* q, bool& closed) {
    closed = false;
    const AreRecord& ea = wb::are(e);
    const I4 a = endOf(e), b = startOf(nx);
    SupportPoint sa{}, sb{};
    if (!parameters(e, a, sa) || !parameters(nx, b, sb)) return fail(kStageEvaluation, 23);
    const I4 support = wb::fon(ea.I4AS1).ISJEL;
    I4 block = 0, flag = 0, piece = 0, x1 = 0, x2 = 0, ier = 0;
    const I4 ends = 1;
    const I4 made = isgwal(support, sa.cells, sa.uv, sb.cells, sb.uv, ends, block, flag, piece, x1, x2, ier);
    if (made != 0 || piece <= 0) {
      if (ier != 0 && ier != 23) return fail(kStageWalk, ier);
      return 0;
    }
    // X, on F between A and B
    I4 x = 0, v1 = 0, v2 = 0;
    if (istnas(x, 0, ier) != 0 || ier != 0) return fail(kStageRecords, ier != 0 ? ier : 36);
    {
      AreRecord& xa = wb::are(x);
      const AreRecord& ee = wb::are(e);
      xa.I4AZM = piece;
      xa.I4AS1 = ee.I4AS1;
      xa.I4ANF = face_;
      xa.I4ANL = ee.I4ANL;
      xa.I2ASNS = 1;
    }
    if (!vertex(x, a, x1, v1)) {
      release(x);
      return fail(kStageRecords, 36);
    }
    wb::are(x).I4AEX1 = v1;
    if (!vertex(x, b, x2, v2)) {
      release(x);
      return fail(kStageRecords, 36);
    }
    wb::are(x).I4AEX2 = v2;
    if (twinOf(e) == nx) {  // E and NX twins of each other: X stands alone
      wb::are(x).I4AJUM = x;
      link(e, x, nx);
      faceGivesUp(face_);
      trace::failure(face_, "507_BOUCHAGE;");
      closed = true;
      return 0;
    }
    // the place of the twin about the vertex; where no twin can be laid, the walk goes on
    I4 py = 0, y = twinOf(e), xt = 0;
    bool found = false;
    for (I4 rounds = 0; wb::exists(Entity::ARE, y) && y != nx; ++rounds) {
      I4 moved = 0, movedExt = 0;
      if (rounds > wb::areTable().NBX) {
        release(x);
        return fail(kStageTurn, ier::kIndexOutOfRange);
      }
      if (I4 f = place(attempt, nx, p, q, y, py, moved, movedExt, found); f != 0) {
        release(x);
        return f;
      }
      if (!found) break;
      bool laid = false;
      if (I4 f = layTwin(x, a, b, y, py, xt, laid); f != 0) {
        if (moved != 0) wb::pnt(moved).I4PEXT = movedExt;
        release(x);
        return f;
      }
      if (laid) break;
      if (moved != 0) wb::pnt(moved).I4PEXT = movedExt;
      found = false;
      y = twinOf(py);
    }
    if (!found) {
      release(x);
      return 0;
    }
    // link: PY -> X' -> Y and E -> X -> NX
    if (xt != 0) {
      AreRecord& t = wb::are(xt);
      if (wb::exists(Entity::ARE, py)) {
        t.I4APRC = py;
        wb::are(py).I4ASUI = xt;
      } else {
        trace::failure(-xt, "ISS507_BOF;");
      }
      t.I4ASUI = y;
      if (wb::exists(Entity::ARE, y)) wb::are(y).I4APRC = xt;
      wb::are(x).I4AJUM = xt;
      t.I4AJUM = x;
    }
    link(e, x, nx);
    faceGivesUp(face_);
    const I4 other = xt != 0 ? wb::are(xt).I4ANF : -1;
    faceGivesUp(other);
    trace::failure(face_, "507_BOUCHAGE;");
    trace::failure(other, "507_BOUCHAGE;");
    closed = true;
    return 0;
  }

  static void link(I4 e, I4 x, I4 nx) {
    wb::are(x).I4APRC = e;
    wb::are(x).I4ASUI = nx;
    wb::are(e).I4ASUI = x;
    wb::are(nx).I4APRC = x;
  }

  // The place of the twin, turning about the vertex from Y towards NX.
  I4 place(int attempt, I4 nx, const R8* p, const R8* q, I4& y, I4& py, I4& moved, I4& movedExt, bool& found) {
    found = false;
    for (I4 steps = 0; y != nx; ++steps) {
      if (steps > wb::areTable().NBX || !wb::exists(Entity::ARE, y)) return fail(kStageTurn, ier::kIndexOutOfRange);
      py = wb::are(y).I4APRC;
      if (wb::are(y).I4ANF < 1) {
        found = true;
        return 0;
      }
      if (!wb::exists(Entity::ARE, py)) return fail(kStageTurn, ier::kIndexOutOfRange);
      R8 ys[3], pe[3];
      if (!point(y, startOf(y), ys) || !point(py, endOf(py), pe)) return fail(kStageEvaluation, 23);
      const R8 d1 = cadis(p, ys, 3), d2 = cadis(q, ys, 3), d3 = cadis(p, pe, 3), d4 = cadis(q, pe, 3);
      if (attempt == 1) {
        if (d3 <= d4) {
          y = twinOf(py);
          continue;
        }
        found = true;
        return 0;
      }
      if (d1 <= d2 && d3 <= d4) {
        const I4 z = twinOf(py);
        R8 zs[3];
        if (wb::exists(Entity::ARE, z) && wb::are(z).I4ANF > 0 && point(z, startOf(z), zs) &&
            cadis(p, zs, 3) <= cadis(q, zs, 3)) {
          y = z;
          continue;
        }
        if (project(q, py, false, moved, movedExt)) {
          found = true;
          return 0;
        }
        y = twinOf(py);
      } else if (d1 <= d2) {
        found = true;
        return 0;
      } else if (d3 <= d4) {
        y = twinOf(py);
      } else {
        if (project(p, y, true, moved, movedExt)) {
          found = true;
          return 0;
        }
        y = twinOf(py);
      }
    }
    return 0;
  }

  // The start (start true) or end vertex of edge g moved to the projection of the point
  // onto g's piece between its vertices; the edge gives up its model designations.
  bool project(const R8* target, I4 g, bool start, I4& moved, I4& movedExt) {
    const AreRecord& a = wb::are(g);
    const I4 v = start ? startOf(g) : endOf(g);
    I4 ext = 0, ier = 0;
    isgwpc(target, a.I4AZM, wb::pnt(a.I4AEX1).I4PEXT, wb::pnt(a.I4AEX2).I4PEXT, ext, ier);
    if (ier != 0 || ext <= 0) return false;
    moved = v;
    movedExt = wb::pnt(v).I4PEXT;
    wb::pnt(v).I4PEXT = ext;
    giveUp(g);
    return true;
  }

  // X' between PY and Y: without a face on Y's side a twin without piece; otherwise a piece
  // on Y's support from Y's start to PY's end that coincides with X's.
  I4 layTwin(I4 x, I4 a, I4 b, I4 y, I4 py, I4& xt, bool& laid) {
    laid = false;
    I4 ier = 0;
    const bool faceless = !wb::exists(Entity::ARE, y) || wb::are(y).I4ANF < 1;
    I4 piece = 0, x1 = 0, x2 = 0;
    if (!faceless) {
      SupportPoint sy{}, sp{};
      if (!parameters(y, startOf(y), sy) || !parameters(py, endOf(py), sp)) return fail(kStageEvaluation, 23);
      I4 block = 0, flag = 0;
      const I4 ends = 1;
      const I4 made =
          isgwal(wb::fon(wb::are(y).I4AS1).ISJEL, sy.cells, sy.uv, sp.cells, sp.uv, ends, block, flag, piece, x1, x2, ier);
      if (ier == 23) ier = 0;
      if (ier != 0) return fail(kStageTwinWalk, ier);
      if (made != 0 || piece <= 0) return 0;
      const AreRecord& xa = wb::are(x);
      I4 code = 0;
      ier = 0;
      if (isgcaak(xa.I4AZM, wb::pnt(xa.I4AEX1).I4PEXT, wb::pnt(xa.I4AEX2).I4PEXT, piece, x1, x2, code, ier) != 0 ||
          ier != 0 || code == 0)
        return 0;
    }
    if (istnas(xt, 0, ier) != 0 || ier != 0) return fail(kStageRecords, ier != 0 ? ier : 36);
    if (faceless) {
      AreRecord& t = wb::are(xt);
      t.IAJEL = t.IAJELO = t.I4AS1 = t.I4ANF = t.I4ANL = t.I4AZM = t.I4AEX1 = t.I4AEX2 = -1;
      t.I2ASNS = -1;
      laid = true;
      return 0;
    }
    {
      AreRecord& t = wb::are(xt);
      const AreRecord& ya = wb::are(y);
      t.I4AZM = piece;
      t.I4AS1 = ya.I4AS1;
      t.I4ANF = ya.I4ANF;
      t.I4ANL = ya.I4ANL;
      t.I2ASNS = -1;
    }
    I4 w1 = 0, w2 = 0;
    const bool first = vertex(xt, a, x1, w1);
    if (first) wb::are(xt).I4AEX1 = w1;
    if (!first || !vertex(xt, b, x2, w2)) {
      release(xt);
      xt = 0;
      return fail(kStageRecords, 36);
    }
    wb::are(xt).I4AEX2 = w2;
    laid = true;
    return 0;
  }

  const I4 face_;
  const bool testOnly_;
  rs::SegmentPoints plane_;
  bool planeFace_ = false;
  bool gapFound_ = false;
  R8 t_ = 0, t2_ = 0;
};

}  // namespace

bool rs::SegmentPoints::on(I4 support) {
  support_ = support;
  I4 pointer = 0, ier = 0, words = 0;
  plane_ = support != 0 && giucnz(support, pointer, ier) == 0 && elemtype::resolvedType(pointer) == elemtype::kPlane &&
           adres1(pointer, 2, address_, words) == 0;
  return plane_;
}

bool rs::SegmentPoints::point(I4 piece, I4 ext, R8* p) {
  if (!wb::listHas(wb::isgLists.EXT, ext) || !wb::listHas(wb::isgLists.ZBL, piece)) return false;
  const ExtRecord& x = wb::ext(ext);
  if (x.I4ENZ != piece) return false;
  const ZblRecord& z = wb::zbl(piece);
  if ((z.IZFON != support_ || z.IZFON == 0) && !on(z.IZFON)) return false;
  if (!plane_) return false;
  // pieces of one arc only (a segment piece is one): others are left to isgeva at once
  const std::byte* curve = wb::curveRecord(z);
  const I4 a = x.I2EARC;
  if (rec::load<rec::CurveHead>(curve).arcs != 1 || a < 1 || a > 2) return false;
  const I4 w = rec::arcWord(curve, a);
  if (w == 0) return false;
  const std::byte* arc = rec::word(curve, w);
  if (!seg::isSegment(arc)) return false;
  const R8 t = x.EWPARM < 0.0 ? 0.0 : (x.EWPARM > 1.0 ? 1.0 : x.EWPARM);
  seg::point(arc, blk::zoneStart(address_), t, p);
  return true;
}

I4 rs::closeGaps(I4 face, R8 tolerance, std::int8_t& ok, I4& ier, bool& gapFound) {
  const bool testOnly = ier == -1;
  ier = 0;
  gapFound = false;
  return Gaps(face, tolerance, testOnly).run(ok, ier, gapFound);
}

extern "C" {

I4 iss507(cI face, cR tolerance, std::int8_t& ok, I ier) {
  bool gapFound = false;
  return rs::closeGaps(face, tolerance, ok, ier, gapFound);
}

}  // extern "C"
