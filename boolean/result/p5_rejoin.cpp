// Rejoining the faces of one result volume that lie on one support (iss503) and merging
// the split edges left between the same two faces (iss509, iss5091, iss510).
//
// Groups: a face that will get a new model face (IFJEL 0), or every face in the all-faces
// mode, belongs to the group named by the work zone of its former model face; faces of one
// nonzero group are pieces of one face.  Marks: I2AZT 1 on a candidate edge and its twin
// (-2 stays), 0 elsewhere.  Work areas (iss503's five): 1 the face group table (one word
// per FAC record), 2 the candidate edges, 4 the pair list of istsi1 (8-byte entries, its
// descriptor written back), 5 istsi1's per-face table; 3 is not used.
//
// A merge: walking E then NX (running senses s1, s2), A the walk's start vertex of E and B
// its end vertex of NX; E takes NX's place in its loop (NX's successor, or its predecessor
// when the walk runs against the loop), its piece the merged one with A's and B's EXT
// points, NX unlinked (I4ASUI -1), E and its face giving up their model designations.
//
// Beyond the bare steps: two edges are merged only when the walk follows their loop (E's
// successor is NX) or runs exactly against it (NX's successor is E), both sides alike;
// edges that are not neighbours in a loop are left as they are.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr R8 kShortTangent = 1.0e-15;
constexpr R8 kTurnsBack = 0.8;

bool liveEdge(I4 e) { return wb::exists(Entity::ARE, e); }
I4 runStart(I4 e, I4 s) { return s >= 1 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; }
I4 runEnd(I4 e, I4 s) { return s >= 1 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1; }
I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }
I4 supportOf(I4 e) {
  const I4 f = wb::are(e).I4AS1;
  return wb::exists(Entity::FON, f) ? wb::fon(f).ISJEL : 0;
}

void giveUpDesignations(I4 e) {
  AreRecord& a = wb::are(e);
  if (a.IAJEL > 0) {
    a.IAJELO = a.IAJEL;
    a.IAJEL = 0;
  }
  if (wb::exists(Entity::FAC, a.I4ANF)) {
    FacRecord& f = wb::fac(a.I4ANF);
    if (f.IFJEL > 0) {
      f.IFJELO = f.IFJEL;
      f.IFJEL = 0;
    }
  }
}

// The merge of E and NX walked with senses s1, s2 onto (piece, x1, x2, rev); false when
// the two are not neighbours in their loop in the walk's direction.
bool mergeSide(I4 e, I4 s1, I4 nx, I4 s2, I4 piece, I4 x1, I4 x2, bool rev) {
  const AreRecord& ea = wb::are(e);
  const bool forward = s1 == ea.I2ASNS;
  if (forward != (s2 == wb::are(nx).I2ASNS)) return false;
  if (forward ? ea.I4ASUI != nx : wb::are(nx).I4ASUI != e) return false;
  const I4 a = runStart(e, s1), b = runEnd(nx, s2);
  if (!wb::exists(Entity::PNT, a) || !wb::exists(Entity::PNT, b)) return false;
  AreRecord& m = wb::are(e);
  AreRecord& n = wb::are(nx);
  m.I4AZM = piece;
  m.I2ASNS = I2((forward ? 1 : -1) * (rev ? -1 : 1));
  m.I4AEX1 = rev ? b : a;
  m.I4AEX2 = rev ? a : b;
  wb::pnt(m.I4AEX1).I4PEXT = x1;
  wb::pnt(m.I4AEX2).I4PEXT = x2;
  wb::pnt(a).I4PARE = e;
  wb::pnt(b).I4PARE = e;
  if (forward) {
    m.I4ASUI = n.I4ASUI;
    if (liveEdge(n.I4ASUI)) wb::are(n.I4ASUI).I4APRC = e;
  } else {
    m.I4APRC = n.I4APRC;
    if (liveEdge(n.I4APRC)) wb::are(n.I4APRC).I4ASUI = e;
  }
  if (wb::exists(Entity::LOO, m.I4ANL) && wb::loo(m.I4ANL).I4LAPR == nx) wb::loo(m.I4ANL).I4LAPR = e;
  n.I4ASUI = -1;
  giveUpDesignations(e);
  return true;
}

// The vertex of the ring of v (v included) whose edge lies on piece z, or 0.
I4 ringVertexOn(I4 v, I4 z) {
  if (!wb::exists(Entity::PNT, v)) return 0;
  I4 m = v;
  for (I4 steps = 0; steps <= wb::pntTable().NBX; ++steps) {
    const I4 edge = wb::pnt(m).I4PARE;
    if (liveEdge(edge) && wb::are(edge).I4AZM == z) return m;
    const I4 next = wb::pnt(m).I4PEQU;
    if (next == v || !wb::exists(Entity::PNT, next)) return 0;
    m = next;
  }
  return 0;
}

// Step 3 of iss510: a piece of the ring of A that also reaches B and runs along both edges.
bool commonPiece(I4 e1, I4 s1, I4 e2, I4 s2, I4& piece, I4& x1, I4& x2, bool& rev) {
  const I4 a = runStart(e1, s1), b = runEnd(e2, s2);
  const I4 support = supportOf(e1);
  I4 m = a;
  for (I4 steps = 0; steps <= wb::pntTable().NBX && wb::exists(Entity::PNT, m); ++steps) {
    const I4 edge = wb::pnt(m).I4PARE;
    if (liveEdge(edge) && supportOf(edge) == support && wb::are(edge).I4AZM > 0) {
      const I4 z = wb::are(edge).I4AZM;
      const I4 atB = ringVertexOn(b, z);
      const I4 end1 = ringVertexOn(runEnd(e1, s1), z), start2 = ringVertexOn(runStart(e2, s2), z);
      if (atB != 0 && end1 != 0 && start2 != 0) {
        I4 code1 = 0, code2 = 0, ier = 0;
        const AreRecord& r1 = wb::are(e1);
        const AreRecord& r2 = wb::are(e2);
        const bool along1 = isgcaak(r1.I4AZM, extOf(r1.I4AEX1), extOf(r1.I4AEX2), z, extOf(m), extOf(end1), code1,
                                    ier) == 0 && ier == 0 && code1 != 0;
        ier = 0;
        const bool along2 = along1 && isgcaak(r2.I4AZM, extOf(r2.I4AEX1), extOf(r2.I4AEX2), z, extOf(start2),
                                              extOf(atB), code2, ier) == 0 && ier == 0 && code2 != 0;
        I4 sense = 0;
        ier = 0;
        if (along2 && isgsns(z, extOf(m), extOf(atB), sense, ier) == 0 && ier == 0) {
          piece = z;
          rev = sense == -1;
          x1 = rev ? extOf(atB) : extOf(m);
          x2 = rev ? extOf(m) : extOf(atB);
          return true;
        }
      }
    }
    const I4 next = wb::pnt(m).I4PEQU;
    if (next == a) break;
    m = next;
  }
  return false;
}

// Steps 4 and 5 of iss509: the pieces of both sides, the second turned over when the two
// disagree, then the merges.  With twin 0 only the first side merges.  Failures of iss510
// merge nothing and are no error.
I4 mergeSides(I4 e, I4 se, I4 nx, I4 snx, I4 t, I4 st, I4 p, I4 sp, bool build, std::int8_t& merged, I4& stage,
              I4& ier) {
  merged = rs::kFalse;
  const std::int8_t b = build ? rs::kTrue : rs::kFalse;
  I4 piece1 = 0, a1 = 0, a2 = 0, e1 = 0;
  std::int8_t rev1 = 0;
  iss510(e, se, nx, snx, b, piece1, a1, a2, rev1, e1);
  if (e1 != 0 || piece1 == 0) return 0;
  I4 piece2 = 0, b1 = 0, b2 = 0;
  std::int8_t rev2 = 0;
  if (t != 0) {
    I4 e2 = 0;
    iss510(t, st, p, sp, b, piece2, b1, b2, rev2, e2);
    if (e2 != 0 || piece2 == 0) return 0;
    if (rs::truth(rev1) != rs::truth(rev2) && piece2 > 0) {
      const I4 points[2] = {b1, b2};
      I4 turned = 0, ier2 = 0, newPoints[2] = {0, 0};
      if (isgin1(piece2, points, turned, newPoints, ier2) != 0 || ier2 != 0) {
        stage = 6;
        ier = ier::kIndexOutOfRange;
        return 1;
      }
      piece2 = turned;
      b1 = newPoints[0];
      b2 = newPoints[1];
      rev2 = rs::truth(rev2) ? rs::kFalse : rs::kTrue;
    }
  }
  // Both sides must be mergeable before either changes.
  auto neighbours = [](I4 x, I4 sx, I4 y, I4 sy) {
    const bool forward = sx == wb::are(x).I2ASNS;
    return forward == (sy == wb::are(y).I2ASNS) && (forward ? wb::are(x).I4ASUI == y : wb::are(y).I4ASUI == x);
  };
  if (!neighbours(e, se, nx, snx) || (t != 0 && !neighbours(t, st, p, sp))) return 0;
  mergeSide(e, se, nx, snx, piece1, a1, a2, rs::truth(rev1));
  if (t != 0) mergeSide(t, st, p, sp, piece2, b1, b2, rs::truth(rev2));
  merged = rs::kTrue;
  return 0;
}

I4 sense(I4 e) { return wb::are(e).I2ASNS >= 0 ? 1 : -1; }

}  // namespace

extern "C" {

I4 iss510(cI e1, cI s1, cI e2, cI s2, cL build, I piece, I first, I second, std::int8_t& reversed, I ier) {
  ier = 0;
  piece = 0;
  first = 0;
  second = 0;
  reversed = rs::kFalse;
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "ISS510;");
    return 1;
  };
  if (!liveEdge(e1) || !liveEdge(e2)) return fail(1, ier::kIndexOutOfRange);
  if (wb::are(e1).I4AS1 < 0) {
    piece = -1;
    first = -1;
    second = -2;
    return 0;
  }
  const I4 a = runStart(e1, s1), b = runEnd(e2, s2);
  if (wb::are(e1).I4AZM == wb::are(e2).I4AZM && wb::are(e1).I4AZM > 0) {
    piece = wb::are(e1).I4AZM;
    const bool rev = s1 != 1;
    reversed = rev ? rs::kTrue : rs::kFalse;
    first = rev ? extOf(b) : extOf(a);
    second = rev ? extOf(a) : extOf(b);
    return 0;
  }
  {
    I4 z = 0, x1 = 0, x2 = 0;
    bool rev = false;
    if (commonPiece(e1, s1, e2, s2, z, x1, x2, rev)) {
      piece = z;
      first = x1;
      second = x2;
      reversed = rev ? rs::kTrue : rs::kFalse;
      return 0;
    }
  }
  if (!rs::truth(build)) return 0;
  // One piece made of the two: each edge's stretch as a piece of its own, run forward.
  I4 pieces[2] = {0, 0}, ends[2][2] = {{0, 0}, {0, 0}};
  const I4 edges[2] = {e1, e2}, senses[2] = {s1, s2};
  for (int k = 0; k < 2; ++k) {
    const AreRecord& r = wb::are(edges[k]);
    I4 trimmed = 0, np = 0, p1 = 0, p2 = 0, j1 = 0, j2 = 0, e = 0;
    isgmat(r.I4AZM, extOf(r.I4AEX1), extOf(r.I4AEX2), trimmed, np, p1, p2, j1, j2, e);
    if (e != 0) return fail(2 + k, e);
    pieces[k] = np;
    ends[k][0] = p1;
    ends[k][1] = p2;
    if (senses[k] == -1) {
      const I4 points[2] = {p1, p2};
      I4 turned = 0, newPoints[2] = {0, 0};
      if (isgin1(np, points, turned, newPoints, e) != 0 || e != 0) return fail(4 + k, e != 0 ? e : 161);
      pieces[k] = turned;
      ends[k][0] = newPoints[0];
      ends[k][1] = newPoints[1];
    }
  }
  I4 joined = 0, x1 = 0, x2 = 0, e = 0;
  if (isgctb(pieces[0], ends[0][0], ends[0][1], pieces[1], ends[1][0], ends[1][1], joined, x1, x2, e) != 0 || e != 0)
    return fail(6, e != 0 ? e : 161);
  piece = joined;
  first = x1;
  second = x2;
  return 0;
}

I4 iss509(cI edge, std::int8_t& merged, I ier) {
  const bool build = ier == -1;
  merged = rs::kFalse;
  I4 stage = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "ISS509  ");
    return 1;
  };
  ier = 0;
  if (!liveEdge(edge)) return fail(1, ier::kIndexOutOfRange);
  const I4 e = edge;
  const I4 nx = wb::are(e).I4ASUI;
  if (nx == e) return 0;
  if (!liveEdge(nx)) return fail(1, ier::kIndexOutOfRange);
  const I4 t = wb::are(e).I4AJUM;
  if (!liveEdge(t)) return 0;
  const I4 p = wb::are(t).I4APRC;
  if (!liveEdge(p) || wb::are(nx).I4AJUM != p || wb::are(nx).I4ASUI == e) return 0;
  if (wb::are(t).I4ANF < 0 || wb::are(p).I4ANF < 0) return 0;
  if (wb::are(e).I4AS1 <= 0 || wb::are(t).I4AS1 <= 0 || supportOf(e) == supportOf(t)) return 0;
  // the path must not turn back on itself at the common vertex
  const I4 ve = runEnd(e, sense(e)), vn = runStart(nx, sense(nx));
  if (ve > wb::pntTable().NBX || vn > wb::pntTable().NBX || ve < 1 || vn < 1) return fail(5, ier::kIndexOutOfRange);
  R8 te[3], tn[3];
  {
    I4 e1 = 0;
    const I4 x = extOf(ve);
    if (isgeva(wb::are(e).I4AZM, 1, &x, 2, te, e1) != 0 || e1 != 0) return fail(3, e1 != 0 ? e1 : 23);
    const I4 y = extOf(vn);
    if (isgeva(wb::are(nx).I4AZM, 1, &y, 2, tn, e1) != 0 || e1 != 0) return fail(4, e1 != 0 ? e1 : 23);
  }
  const R8 le = vor(te, 3), ln = vor(tn, 3);
  if (le > kShortTangent && ln > kShortTangent) {
    const R8 fe = -sense(e) / std::sqrt(le), fn = sense(nx) / std::sqrt(ln);
    R8 ue[3], un[3];
    for (int k = 0; k < 3; ++k) {
      ue[k] = te[k] * fe;
      un[k] = tn[k] * fn;
    }
    if (prosca(ue, un) >= kTurnsBack) return 0;
  }
  if (mergeSides(e, sense(e), nx, sense(nx), t, -sense(t), p, -sense(p), build, merged, stage, ier) != 0)
    return fail(stage, ier);
  return 0;
}

I4 iss5091(cI e1, cI twin1, cI e2, cI twin2, cL sense1, cL sense2, std::int8_t& merged, I ier) {
  ier = 0;
  merged = rs::kFalse;
  if (!liveEdge(e1) || !liveEdge(e2)) return 0;
  I4 t1 = twin1, t2 = twin2;
  if (t1 == 0) {
    t1 = e1;
    t2 = e2;
  }
  if (!liveEdge(t1) || !liveEdge(t2)) return 0;
  if (wb::are(e1).I4ANF != wb::are(e2).I4ANF || wb::are(t1).I4ANF != wb::are(t2).I4ANF) return 0;
  const I4 s1 = rs::truth(sense1) ? 1 : -1, s2 = rs::truth(sense2) ? 1 : -1;
  I4 stage = 0;
  if (t1 == e1) {
    if (mergeSides(e1, s1, e2, s2, 0, 0, 0, 0, false, merged, stage, ier) != 0) {
      trace::failure(trace::ierHundred(ier, stage), "ISS509  ");
      return 1;
    }
    return 0;
  }
  I4 rel[2] = {1, 1};
  const I4 es[2] = {e1, e2}, ts[2] = {t1, t2};
  for (int k = 0; k < 2; ++k) {
    const AreRecord& a = wb::are(es[k]);
    const AreRecord& b = wb::are(ts[k]);
    I4 code = 0;
    if (isgcaak(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), b.I4AZM, extOf(b.I4AEX1), extOf(b.I4AEX2), code, ier) !=
            0 ||
        ier != 0) {
      trace::failure(trace::ierHundred(ier, 2), "ISS509  ");
      return 1;
    }
    rel[k] = code == -1 ? -1 : 1;
  }
  if (mergeSides(e1, s1, e2, s2, t1, s1 * rel[0], t2, s2 * rel[1], false, merged, stage, ier) != 0) {
    trace::failure(trace::ierHundred(ier, stage), "ISS509  ");
    return 1;
  }
  return 0;
}

}  // extern "C"

namespace {

constexpr I4 kStagePrepare = 1, kStageNoFormerFace = 2, kStageGroup = 3, kStageGroupTable = 4, kStageJoin = 5,
             kStageSameSupport = 6, kStageGap = 7, kStageMerge = 8, kStageConfirm = 9, kStageCandidates = 10;

class Rejoin : rs::Failure {
 public:
  Rejoin(I4 vol, WorkArea* areas) : vol_(vol), areas_(areas) {}

  I4 run(I4& ier, bool& changed) {
    pairs_ = GrowList{areas_[3].handle, areas_[3].handle != 0 ? areas_[3].start - 1 : 0, areas_[3].capacity, 0, 3};
    const I4 failed = steps();
    // the pair list's descriptor back into its area; the joined-face list released
    if (pairs_.handle != 0) {
      areas_[3].handle = pairs_.handle;
      areas_[3].start = pairs_.start + 1;
      areas_[3].capacity = pairs_.capacity;
    }
    if (joined_.handle != 0) detes(joined_.handle);
    joined_ = GrowList{0, 0, 0, 0, 2};
    if (failed != 0) trace::failure(trace::ierHundred(ier_, stage_), "ISS503;");
    ier = ier_;
    changed = changed_;
    return failed;
  }

 private:
  WorkArea& groups() { return areas_[0]; }
  WorkArea& candidates() { return areas_[1]; }
  WorkArea& perFace() { return areas_[4]; }
  I4& group(I4 face) { return rs::entry32(groups(), face); }


  template <class F>
  I4 eachFace(F&& f) {
    I4 dom = 0, face = 0;
    for (I4 n = 0; isblvf(vol_, dom, face, face) == 0 && face > 0; ++n) {
      if (n > wb::facTable().NBX) return fail(kStageGroup, ier::kIndexOutOfRange);
      if (I4 r = f(face); r != 0) return r;
    }
    return 0;
  }

  I4 steps() {
    const I4 nFac = wb::facTable().NBX;
    // 1
    const I4 perFaceWords = (nFac + 1) / 2;
    if (perFace().handle == 0 || perFace().capacity < perFaceWords)
      if (!rs::resizeArea(perFace(), std::max(perFaceWords, 2 * perFace().capacity)))
        return fail(kStagePrepare, ier::kAllocationRefused);
    std::fill(&rs::entry32(perFace(), 1), &rs::entry32(perFace(), 1) + nFac, 0);
    I4 words[2] = {0, 0};
    soomod(3, words);
    allFaces_ = words[1] == rs::kAllFaces;
    for (I4 a = 1; a <= wb::areTable().NBX; ++a)
      if (wb::are(a).I2AZT != -2) wb::are(a).I2AZT = 0;
    if (groups().handle == 0 || groups().capacity < (nFac + 1) / 2)
      if (!rs::resizeArea(groups(), std::max(nFac, 1))) return fail(kStageGroupTable, ier::kAllocationRefused);
    std::fill(&rs::entry32(groups(), 1), &rs::entry32(groups(), 1) + nFac, 0);
    // 2
    if (I4 f = eachFace([&](I4 face) -> I4 {
          const FacRecord& r = wb::fac(face);
          if (!(allFaces_ || r.IFJEL == 0) || group(face) != 0) return 0;
          if (r.IFJELO == 0) return fail(kStageNoFormerFace, -1);
          I4 pointer = 0, e = 0;
          if (giucnz(r.IFJELO, pointer, e) != 0) return fail(kStageGroup, e != 0 ? e : ier::kMissingOrWrongType);
          I4 zone = 0;
          lecztr(pointer, zone);
          group(face) = zone;
          return 0;
        });
        f != 0)
      return f;
    // 3
    candidates().count = 0;
    if (I4 f = eachFace([&](I4 face) { return collect(face); }); f != 0) return f;
    // 4
    for (I4 k = 1; k <= candidates().count; ++k) {
      const I4 e = rs::entry32(candidates(), k);
      if (wb::are(e).I2AZT != 1) continue;
      bool apart = false;
      if (I4 f = gap(e, apart); f != 0) return f;
      if (apart) unmarkBetween(wb::are(e).I4ANF, wb::are(wb::are(e).I4AJUM).I4ANF);
    }
    // 5
    I4 kept = 0;
    for (I4 k = 1; k <= candidates().count; ++k) {
      const I4 e = rs::entry32(candidates(), k);
      if (wb::are(e).I2AZT == 1) rs::entry32(candidates(), ++kept) = e;
    }
    candidates().count = kept;
    if (kept > 0) {
      changed_ = true;
      I4 e = 0;
      const I4 zero = 0;
      std::byte* data = blk::data().base;
      istsf3(&rs::entry32(candidates(), 1), kept, data, joined_, data, data, zero, zero, zero, e);
      if (e != 0) return fail(kStageJoin, e);
    }
    // 6
    return eachFace([&](I4 face) -> I4 {
      if (group(face) == 0 || wb::fac(face).I4FSUI < 0) return 0;
      I4 loop = 0, edge = 0;
      for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0; ++n) {
        if (n > 2 * wb::areTable().NBX) return fail(kStageMerge, ier::kIndexOutOfRange);
        for (I4 merges = 0;; ++merges) {
          if (merges > wb::areTable().NBX) return fail(kStageMerge, ier::kIndexOutOfRange);
          std::int8_t merged = rs::kFalse;
          I4 e = 0;
          if (iss509(edge, merged, e) != 0 || e != 0) return fail(kStageMerge, e != 0 ? e : 161);
          if (!rs::truth(merged)) break;
          changed_ = true;
        }
      }
      return 0;
    });
  }

  // Step 3 for one face.
  I4 collect(I4 face) {
    const I4 g = group(face);
    if (g == 0) return 0;
    I4 loop = 0, edge = 0;
    for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0; ++n) {
      if (n > wb::areTable().NBX) return fail(kStageSameSupport, ier::kIndexOutOfRange);
      AreRecord& e = wb::are(edge);
      const I4 t = e.I4AJUM;
      if (e.I2AZT != 0 || !liveEdge(t) || t >= edge) continue;
      AreRecord& tr = wb::are(t);
      const I4 other = tr.I4ANF;
      if (other < 1 || !wb::exists(Entity::FAC, other)) continue;
      const I4 h = group(other);
      if (!allFaces_ && h != g) continue;
      if (std::abs(e.I2AVIF) == 1 || std::abs(tr.I2AVIF) == 1) continue;
      I4 answer = 0, ier = 0;
      pairs_.count = 0;
      if (istsi1(3, face, e.I4AS1, other, tr.I4AS1, blk::data().base, pairs_, &rs::entry32(perFace(), 1), answer,
                 ier) != 0 ||
          ier != 0)
        return fail(kStageSameSupport, ier != 0 ? ier : ier::kMissingOrWrongType);
      if (answer != 0 && (istsl3(edge, answer, ier) != 0 || ier != 0))
        return fail(kStageConfirm, ier != 0 ? ier : ier::kMissingOrWrongType);
      if (answer == 0) continue;
      if (wb::fac(face).I2FOR != wb::fac(other).I2FOR) trace::failure(-edge, "ISS503_I2FOR_OPPOSES;");
      if (answer != 1) continue;
      const I4 entry = allFaces_ && h != g && g > h ? t : edge;
      if (candidates().handle == 0 || candidates().count >= 2 * candidates().capacity)
        if (!rs::resizeArea(candidates(), std::max({50, 2 * candidates().capacity, candidates().count})))
          return fail(kStageCandidates, ier::kAllocationRefused);
      rs::entry32(candidates(), ++candidates().count) = entry;
      if (e.I2AZT != -2) e.I2AZT = 1;
      if (tr.I2AZT != -2) tr.I2AZT = 1;
    }
    return 0;
  }

  bool pointOf(I4 e, bool start, R8* p, I4& ier) {
    const AreRecord& a = wb::are(e);
    const R8 t = (start == (a.I2ASNS >= 0)) ? 0.0 : 1.0;
    R8 unused[6];
    ier = 0;
    isgwpe(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), t, 1, p, unused, unused + 3, ier);
    return ier == 0;
  }

  // Step 4 for one candidate: the faces must also meet at the ends of their common stretch.
  I4 gap(I4 e, bool& apart) {
    apart = false;
    const I4 t = wb::are(e).I4AJUM;
    const R8 d = blk::TOL(1) * blk::TOL(1);
    auto unmarked = [](I4 x) { return liveEdge(x) && wb::are(x).I2AZT != 1; };
    I4 from = 0, to = 0;
    if (unmarked(wb::are(e).I4ASUI) && unmarked(wb::are(t).I4APRC)) {
      from = wb::are(e).I4ASUI;  // its start against the end of T's previous edge
      to = wb::are(t).I4APRC;
    } else if (unmarked(wb::are(e).I4APRC) && unmarked(wb::are(t).I4ASUI)) {
      from = wb::are(t).I4ASUI;
      to = wb::are(e).I4APRC;
    } else {
      return 0;
    }
    R8 p[3], q[3];
    I4 ier = 0;
    if (!pointOf(from, true, p, ier) || !pointOf(to, false, q, ier)) return fail(kStageGap, ier != 0 ? ier : 27);
    apart = cadis(p, q, 3) > d;
    return 0;
  }

  // Every marked edge of face f whose twin lies in face g is unmarked with its twin.
  void unmarkBetween(I4 f, I4 g) {
    I4 loop = 0, edge = 0;
    for (I4 n = 0; isblva(f, loop, edge, edge) == 0 && edge > 0 && n <= wb::areTable().NBX; ++n) {
      AreRecord& a = wb::are(edge);
      if (a.I2AZT != 1 || !liveEdge(a.I4AJUM) || wb::are(a.I4AJUM).I4ANF != g) continue;
      a.I2AZT = 0;
      if (wb::are(a.I4AJUM).I2AZT == 1) wb::are(a.I4AJUM).I2AZT = 0;
    }
  }

  const I4 vol_;
  WorkArea* areas_;
  GrowList pairs_{}, joined_{0, 0, 0, 0, 2};
  bool allFaces_ = false;
  bool changed_ = false;
};

}  // namespace

bool rs::RejoinChangedLoops = true;

extern "C" {

I4 iss503(cI vol, WorkArea* areas, I ier) {
  ier = 0;
  bool changed = true;
  const I4 failed = Rejoin(vol, areas).run(ier, changed);
  rs::RejoinChangedLoops = failed != 0 || changed;
  return failed;
}

}  // extern "C"
