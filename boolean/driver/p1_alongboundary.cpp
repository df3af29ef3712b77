// A piece of a carrier whose samples all fell on a face's boundary, tested against the
// face's boundary edges (iss120): when it runs along one of them, a confusion pair is made
// (a copy of the carrier over the piece and a copy of the boundary edge over the same
// stretch, twins of each other) for the caller to find in the rings of the piece's ends.
//
// Takes the face and the piece's two vertices; leaves the pair and the vertices it put on
// the boundary edge.  Uses no work area.

#include "boolean/driver/driver.h"
#include "boolean/driver/seam.h"
#include "intersect/intersect.h"
#include "shared/trace.h"
#include "workbase/workbase.h"

namespace {

using namespace seam;

constexpr const char* kName = "ISS120;";
constexpr I4 kStagePoint = 1, kStageRecord = 2, kStageSense = 3;
constexpr R8 kFar = 1e20;

struct Stop {
  I4 stage;
};

// e is a boundary edge of face f: on f, not in f's cutting-edge loop.
bool boundaryOf(I4 e, I4 f) {
  if (!isEdge(e)) return false;
  const AreRecord& a = wb::are(e);
  return a.I4ANF == f && a.I4ANL != wb::fac(f).I4FCOU;
}

// The two EXT points in the order in which the piece runs from the first to the second.
bool ordered(I4 piece, I4& x, I4& y, I4& ier) {
  I4 sense = 1;
  if (isgsns(piece, x, y, sense, ier) != 0) return false;
  if (sense != 1) std::swap(x, y);
  return true;
}

class Along {
 public:
  Along(I4 f, I4 v, I4 n, bool verbose) : f_(f), v_(v), n_(n), e_(wb::pnt(v).I4PARE), verbose_(verbose) {}

  // 0, or the failing stage with IER set; answer 1 when a pair was made.
  I4 run(I4& answer, I4& ier) {
    if (I4 s = bothEnds(answer, ier); s != 0 || answer == 1) return s;
    for (const bool fromV : {true, false})
      if (I4 s = oneEnd(fromV ? v_ : n_, fromV ? n_ : v_, answer, ier); s != 0 || answer == 1) return s;
    return nearBoth(answer, ier);
  }

 private:
  // Do the stretches of c between two of its EXT points and of E between V and N coincide?
  // false (IER 0) when isgcaak fails; a failing sense is the failure of stage 3.
  I4 coincide(I4 c, I4 cx, I4 cy, bool& same, I4& ier) {
    same = false;
    I4 ex = extOf(v_), ey = extOf(n_);
    if (!ordered(pieceOf(c), cx, cy, ier) || !ordered(pieceOf(e_), ex, ey, ier)) return kStageSense;
    I4 answer = 0;
    if (isgcaak(pieceOf(c), cx, cy, pieceOf(e_), ex, ey, answer, ier) != 0 || ier != 0) {
      ier = 0;
      return 0;
    }
    same = answer != 0;
    return 0;
  }

  // Stage 1: a boundary edge with vertices in the rings of both ends.
  I4 bothEnds(I4& answer, I4& ier) {
    I4 stage = 0;
    forRing(v_, false, [&](I4 q) {
      const I4 c = edgeOf(q);
      if (c == e_ || !boundaryOf(c, f_)) return true;
      return forRing(n_, false, [&](I4 r) {
        if (edgeOf(r) != c) return true;
        bool same = false;
        if ((stage = coincide(c, extOf(q), extOf(r), same, ier)) != 0) return false;
        if (!same) return true;
        stage = pair(v_, n_, c, q, r, answer, ier);
        return false;
      });
    });
    return stage;
  }

  // Stage 2: a boundary edge through the end x, projected on from the other end y.
  I4 oneEnd(I4 x, I4 y, I4& answer, I4& ier) {
    I4 stage = 0;
    bool evaluated = false;
    R8 at[3] = {};
    forRing(x, false, [&](I4 q) {
      const I4 c = edgeOf(q);
      if (c == e_ || !boundaryOf(c, f_)) return true;
      if (!evaluated) {
        const I4 ext = extOf(y);
        if (isgeva(pieceOf(e_), 1, &ext, 1, at, ier) != 0) {
          if (ier == 0) ier = -1;
          stage = kStagePoint;
          return false;
        }
        evaluated = true;
      }
      I4 foot = 0;
      R8 squared = 0.0;
      isgwpcd(at, pieceOf(c), extOf(wb::are(c).I4AEX1), extOf(wb::are(c).I4AEX2), foot, squared, ier);
      if (ier != 0) {
        ier = 0;
        return true;
      }
      if (squared >= tol2()) return true;
      bool same = false;
      if ((stage = coincide(c, extOf(q), foot, same, ier)) != 0) return false;
      if (!same) return true;
      I4 r = 0;
      if ((stage = onBoundary(c, foot, y, r, ier)) != 0) return false;
      stage = pair(x, y, c, q, r, answer, ier);
      return false;
    });
    return stage;
  }

  // Stage 3: the boundary edge nearest to V within TOL(1), and N near it too.
  I4 nearBoth(I4& answer, I4& ier) {
    R8 at[3] = {};
    I4 ext = extOf(v_);
    if (isgeva(pieceOf(e_), 1, &ext, 1, at, ier) != 0) {
      if (ier == 0) ier = -1;
      return kStagePoint;
    }
    I4 best = 0, bestFoot = 0;
    R8 least = kFar;
    bool failed = false;
    bt::walkFaceEdges(f_, false, [&](I4 b, I4) {
      I4 foot = 0;
      R8 squared = 0.0;
      isgwpcd(at, pieceOf(b), extOf(wb::are(b).I4AEX1), extOf(wb::are(b).I4AEX2), foot, squared, ier);
      if (ier != 0) {
        failed = true;
        return false;
      }
      if (squared < tol2() && squared < least) {
        least = squared;
        best = b;
        bestFoot = foot;
      }
      return true;
    });
    if (failed || best == 0) return 0;
    ext = extOf(n_);
    if (isgeva(pieceOf(e_), 1, &ext, 1, at, ier) != 0) {
      if (ier == 0) ier = -1;
      return kStagePoint;
    }
    I4 foot = 0;
    R8 squared = 0.0;
    isgwpcd(at, pieceOf(best), extOf(wb::are(best).I4AEX1), extOf(wb::are(best).I4AEX2), foot, squared, ier);
    if (ier != 0 || squared >= tol2()) {
      ier = 0;
      return 0;
    }
    bool same = false;
    if (I4 s = coincide(best, bestFoot, foot, same, ier); s != 0 || !same) return s;
    I4 r1 = 0, r2 = 0;
    if (I4 s = onBoundary(best, bestFoot, v_, r1, ier); s != 0) return s;
    if (I4 s = onBoundary(best, foot, n_, r2, ier); s != 0) return s;
    return pair(v_, n_, best, r1, r2, answer, ier);
  }

  // A new vertex on boundary edge c at EXT point ext, in the ring of `at` right after it,
  // at the head of c's point list.
  static I4 onBoundary(I4 c, I4 ext, I4 at, I4& made, I4& ier) {
    if (istnps(made, 0, ier) != 0) return kStageRecord;
    PntRecord& r = wb::pnt(made);
    r.I4PEXT = ext;
    r.I4PEQU = wb::pnt(at).I4PEQU;
    wb::pnt(at).I4PEQU = made;
    pushOnEdge(made, c);
    return 0;
  }

  // A copy of edge `model` between new vertices in the rings of x and y, ordered along its
  // piece; its I4AEQU the model.
  static I4 copy(I4 model, I4 x, I4 y, I4& made, I4& ier) {
    if (istnas(made, model, ier) != 0) return kStageRecord;
    I4 ends[2] = {0, 0};
    const I4 at[2] = {x, y};
    for (I4 k = 0; k < 2; ++k) {
      if (istnps(ends[k], 0, ier) != 0) return kStageRecord;
      PntRecord& p = wb::pnt(ends[k]);
      p.I4PARE = made;
      p.I4PEXT = extOf(at[k]);
      p.I4PEQU = wb::pnt(at[k]).I4PEQU;
      wb::pnt(at[k]).I4PEQU = ends[k];
    }
    I4 sense = 1;
    if (isgsns(pieceOf(made), extOf(ends[0]), extOf(ends[1]), sense, ier) != 0) return kStageSense;
    AreRecord& d = wb::are(made);
    d.I4AEX1 = sense == 1 ? ends[0] : ends[1];
    d.I4AEX2 = sense == 1 ? ends[1] : ends[0];
    d.I4AEQU = model;
    return 0;
  }

  // Step 5: the confusion pair of E between x and y and of c between cx and cy.
  I4 pair(I4 x, I4 y, I4 c, I4 cx, I4 cy, I4& answer, I4& ier) {
    I4 d1 = 0, d2 = 0;
    if (I4 s = copy(e_, x, y, d1, ier); s != 0) return s;
    if (I4 s = copy(c, cx, cy, d2, ier); s != 0) return s;
    wb::are(d1).I4AJUM = d2;
    wb::are(d2).I4AJUM = d1;
    answer = 1;
    if (verbose_) {
      rt::writeFree(kOut, {" ISS120 CREATION DE ", d1, " EN CONFUSION SUR ", e_});
      rt::writeFree(kOut, {" ISS120 CREATION DE ", d2, " EN CONFUSION SUR ", c});
    }
    return 0;
  }

  static R8 tol2() { return blk::TOL(1) * blk::TOL(1); }

  I4 f_, v_, n_, e_;
  bool verbose_;
};

}  // namespace

extern "C" {

void iss120(cI face, cI first, cI last, I answer, WorkArea*, I ier) {
  const bool verbose = debugLevel() == kVerbose;
  ier = 0;
  answer = 0;
  const I4 v = first, n = last;
  if (!isPoint(v) || !isEdge(wb::pnt(v).I4PARE) || !isPoint(n) || !isFace(face)) return;
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS120 ", I4(face), " ARETE", wb::pnt(v).I4PARE, " DEB ", v, " FIN ", n});
    altver();
  }
  const I4 stage = Along(face, v, n, verbose).run(answer, ier);
  if (stage != 0) {
    answer = 0;
    trace::failure(trace::stepHundred(stage, ier), kName);
  }
  if (verbose) {
    rt::writeFree(kOut, {" SORTIE DE ISS120 ", I4(answer), I4(ier)});
    stars();
    altver();
  }
}

}  // extern "C"
