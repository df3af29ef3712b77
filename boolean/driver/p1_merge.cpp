// Dead ends of the seam: a dead-end vertex merged with a vertex of its face within TOL(1)
// (iss126 for the closing rounds, iss176 for the disconnection analysis), with the split of
// the other operand's shared edge when the merge leaves two of its seam edges on two faces;
// and a dead end put onto the nearest boundary edge of its face (iss127, iss177).
//
// The closing rounds tell dead ends and points by their cells and rewrite the vertex cells
// and marks of what they merge; the analysis tells them by its DeadEndList and rings, and
// keeps the list up to date.  Both end in the edge-point insertion (seam.cpp).  The closing
// routines own three scratch descriptors for the vertex sort; the analysis lends its
// descriptor 3 and the two after it.

#include "boolean/driver/closing.h"

namespace closing {

namespace {

constexpr R8 kFar = 1.0e20;

// Steps of the merge (both families): 0 a list entry (analysis), 1 the dead end or the
// first recorded member, 2 a candidate or its ring, 3 a projection onto G1, 4 no shared
// edge (89), then the insertion's.
constexpr I4 kMergeList = 0, kMergePoint = 1, kMergeCandidate = 2, kMergeProjection = 3, kMergeNoSharedEdge = 4;
constexpr InsertionSteps kMergeInsertion{5, 8, 6, 7};
// Steps of the boundary contact: 1 the dead end, 2 a projection, then the insertion's, and
// 7 (analysis) the removal of a degenerate dead-end edge.
constexpr I4 kContactPoint = 1, kContactProjection = 2, kContactRemoval = 7;
constexpr InsertionSteps kContactInsertion{3, 4, 5, 6};

struct Texts {
  const char* name;
  const char* merged;
  const char* junctionNeeded;
  const char* junctionDone;
};
constexpr Texts kClosingTexts{"ISS126;", "126/ MERGE DES SOMMETS A TOL1:", "126/ RACCORD SUR OPERANDE OPPOSE NECESSAIRE",
                              "126/ RACCORD SUR OPERANDE OPPOSE OK:"};
constexpr Texts kAnalysisTexts{"ISS176;", " 176/ MERGE DES SOMMETS A TOL1:",
                               " 176/ RACCORD SUR OPERANDE OPPOSE NECESSAIRE", " 176/ RACCORD SUR OPERANDE OPPOSE OK:"};

// An edge already joins the points of p and q: a member of p's ring (p left out) whose
// edge has one end at each.
bool alreadyJoined(I4 p, I4 q, const Family& family) {
  bool joined = false;
  bt::walkRing(p, [&](I4 r) {
    const I4 x = wb::pnt(r).I4PARE;
    if (!isEdge(x)) return true;
    const I4 ra = wb::are(x).I4AEX1, rb = wb::are(x).I4AEX2;
    joined = (family.samePlace(ra, p) && family.samePlace(rb, q)) || (family.samePlace(rb, p) && family.samePlace(ra, q));
    return !joined;
  });
  return joined;
}

// Gives q and the other members of its ring the vertex cell `cell` (closing rounds).
void giveCell(const CellView& cells, I4 q, I4 cell) {
  cells.setVertex(q, cell);
  bt::walkRing(q, [&](I4 m) {
    cells.setVertex(m, cell);
    return true;
  });
}

class Merge {
 public:
  Merge(I4 p, const Family& family, I4& res, I4& ier)
      : p_(p), family_(family), texts_(family.analysis() ? kAnalysisTexts : kClosingTexts), res_(res), ier_(ier) {}

  void run() {
    debug_ = debugLevel();
    if (debug_ == 2) {
      stars(family_.analysis() ? 49 : 26);
      rt::writeFree(6, {family_.analysis() ? " ISS176 TENTATIVE DE MERGE DE SOMMETS " : "ISS126 TENTATIVE DE MERGE DE SOMMETS", p_});
      stars(family_.analysis() ? 49 : 26);
    }
    res_ = 0;
    ier_ = 0;
    if (!isPoint(p_) || !isEdge(wb::pnt(p_).I4PARE)) return fail(kMergePoint, ier::kIndexOutOfRange);
    e0_ = wb::pnt(p_).I4PARE;
    face_ = wb::are(e0_).I4ANF;
    if (!pointOf(p_, xp_, ier_)) return fail(kMergePoint, ier_);
    if (family_.analysis()) {
      const AreRecord& a = wb::are(e0_);
      oneListed_ = (listed(*family_.deadEnds, a.I4AEX1) != 0) != (listed(*family_.deadEnds, a.I4AEX2) != 0);
    }
    bool stop = false;
    bt::walkFaceEdges(face_, true, [&](I4 e, I4) {
      for (const I4 q : {wb::are(e).I4AEX1, wb::are(e).I4AEX2}) {
        if (!end(e, q, stop) || stop) return false;
      }
      return true;
    });
    if (stop || ier_ != 0 || res_ != 0) return;
    if (candidate_ != 0) mergeCandidate();
  }

 private:
  void fail(I4 step, I4 code) {
    ier_ = code;
    trace::failure(trace::stepHundred(step, ier_), texts_.name);
  }

  // One end q of edge e; false after a failure, stop set when the routine is done.
  bool end(I4 e, I4 q, bool& stop) {
    if (!isPoint(q) || family_.samePlace(q, p_)) return true;
    R8 xq[3];
    const I4 ext = wb::pnt(q).I4PEXT;
    if (isgeva(wb::are(e).I4AZM, 1, &ext, 1, xq, ier_) != 0 || ier_ != 0) {
      fail(kMergeCandidate, ier_ != 0 ? ier_ : -1);
      return false;
    }
    R8 d = cadis(xq, xp_);
    if (d >= tol1Squared()) return true;
    if ((e != e0_ || (family_.analysis() && oneListed_)) && alreadyJoined(p_, q, family_)) {
      stop = true;
      return true;
    }
    // Every other member of q's ring must lie within TOL(1) of the dead end.
    bool far = false, failed = false;
    bt::walkRing(q, [&](I4 m) {
      R8 xm[3];
      if (!pointOf(m, xm, ier_)) {
        failed = true;
        return false;
      }
      d = cadis(xm, xp_);
      far = d > tol1Squared();
      return !far;
    });
    if (failed) {
      fail(kMergeCandidate, ier_);
      return false;
    }
    if (far) return true;
    if (!family_.isDeadEnd(q)) {
      if (d < best_) {
        best_ = d;
        candidate_ = q;
      }
      return true;
    }
    stop = true;
    mergeDeadEnds(q);
    return ier_ == 0;
  }

  // Two dead ends within TOL(1): merged at once, then the junction check.
  void mergeDeadEnds(I4 q) {
    if (family_.analysis()) {
      WorkArea& list = *family_.deadEnds;
      unlist(list, q);
      unlist(list, p_);
    } else {
      const CellView& cells = *family_.cells;
      const I4 cellP = cells.vertex(p_);
      cells.setMark(cells.vertex(q), 1);
      cells.setMark(cellP, 1);
      giveCell(cells, q, cellP);
    }
    const I4 oldSuccessor = wb::pnt(q).I4PEQU;
    swapSuccessors(p_, q);
    res_ = 1;
    if (debug_ == 2) rt::writeFree(6, {texts_.merged, p_, q});
    junctionCheck(q, oldSuccessor);
  }

  void mergeCandidate() {
    const I4 q = candidate_;
    if (family_.analysis()) {
      unlist(*family_.deadEnds, p_);
    } else {
      const CellView& cells = *family_.cells;
      const I4 cellP = cells.vertex(p_), cellQ = cells.vertex(q);
      const I4 markP = cells.mark(cellP), markQ = cells.mark(cellQ);
      cells.setMark(cellP, markP == 0 && markQ != 1 ? markQ : 1);
      giveCell(cells, q, cellP);
    }
    swapSuccessors(p_, q);
    res_ = 1;
    if (debug_ == 2) rt::writeFree(6, {texts_.merged, p_, q});
  }

  // After a merge: when the other operand meets the point with exactly two seam edges, on
  // two faces G1 and G2, and nothing else, the edge they share is split at the point.
  void junctionCheck(I4 q, I4 start) {
    const I4 v0 = volumeOf(face_);
    I4 recorded[2] = {}, faces[2] = {}, count = 0;
    bool foreign = false;
    const I4 n = wb::pntTable().NBX;
    for (I4 r = start, steps = 0; r != p_ && isPoint(r) && steps < n && count < 2; ++steps) {
      const I4 x = wb::pnt(r).I4PARE;
      const I4 g = isEdge(x) ? wb::are(x).I4ANF : 0;
      if (isFace(g) && volumeOf(g) != v0) {
        const bool seamEdge = family_.analysis() ? wb::are(x).I4AEQU != 0 : family_.cells->commonEdge(x);
        if (seamEdge) {
          recorded[count] = r;
          faces[count] = g;
          ++count;
        } else {
          foreign = true;
        }
      }
      r = wb::pnt(r).I4PEQU;
    }
    if (count != 2 || faces[0] == faces[1] || foreign) return;
    if (debug_ == 2) rt::writeFree(6, {texts_.junctionNeeded});
    R8 x[3];
    if (!pointOf(recorded[0], x, ier_)) return fail(kMergePoint, ier_);
    I4 shared = 0, foot = 0;
    R8 best = kFar;
    bool failed = false;
    bt::walkFaceEdges(faces[0], false, [&](I4 e, I4) {
      const I4 t = wb::are(e).I4AJUM;
      if (!isEdge(t) || wb::are(t).I4ANF != faces[1]) return true;
      I4 ext = 0;
      R8 d = 1.0e10;
      isgwpcd(x, wb::are(e).I4AZM, extOf(wb::are(e).I4AEX1), extOf(wb::are(e).I4AEX2), ext, d, ier_);
      if (ier_ != 0) {
        failed = true;
        return false;
      }
      if (d < best && d < tol1Squared()) {
        best = d;
        shared = e;
        foot = ext;
      }
      return true;
    });
    if (failed) return fail(kMergeProjection, ier_);
    if (shared == 0) return fail(kMergeNoSharedEdge, ier::kBadMode);
    I4 step = 0;
    const Insertion done = insertPoint(shared, foot, recorded[0], family_.scratch, kMergeInsertion, step, ier_);
    if (done == Insertion::Failed) return fail(step, ier_);
    if (done == Insertion::Split) {
      res_ = 2;
      if (debug_ == 2) rt::writeFree(6, {texts_.junctionDone, p_, q});
    }
  }

  const I4 p_;
  const Family& family_;
  const Texts& texts_;
  I4& res_;
  I4& ier_;
  I4 debug_ = 0, e0_ = 0, face_ = 0, candidate_ = 0;
  bool oneListed_ = false;
  R8 xp_[3] = {};
  R8 best_ = kFar;
};

}  // namespace

void vertexMerge(I4 p, const Family& family, I4& res, I4& ier) { Merge(p, family, res, ier).run(); }

void boundaryContact(I4 p, const Family& family, I4 mode, I4& res, I4& ier) {
  const bool analysis = family.analysis();
  const char* name = analysis ? "ISS177;" : "ISS127;";
  const I4 debug = debugLevel();
  const I4 e0 = isPoint(p) ? wb::pnt(p).I4PARE : 0;
  const I4 face = isEdge(e0) ? wb::are(e0).I4ANF : 0;
  if (debug == 2) {
    stars(analysis ? 49 : 26);
    rt::writeFree(6, {analysis ? " ISS177 RECHERCHE CONTACT DE" : "ISS127 RECHERCHE CONTACT DE", p,
                      analysis ? " SUR FACE " : "SUR FACE", face});
    stars(analysis ? 49 : 26);
    if (analysis) altver();
  }
  res = 0;
  ier = 0;
  auto failed = [&](I4 step, I4 code) {
    ier = code;
    trace::failure(trace::stepHundred(step, ier), name);
  };
  auto exit = [&] {
    if (analysis && debug == 2) {
      altver();
      rt::writeFree(6, {" SORTIE DE ISS177 ", p, ier, res});
      stars(49);
    }
  };
  if (!isEdge(e0)) {
    failed(kContactPoint, ier::kIndexOutOfRange);
    return exit();
  }
  if (analysis) {
    // A dead-end edge shorter than half TOL(1) goes, with its twins and equivalents.
    I4 degenerate = 0, own = 0;
    if (istdgn(e0, wb::are(e0).I4AEX1, wb::are(e0).I4AEX2, 0.5 * tol1(), 0, degenerate, own) != 0 || own != 0)
      degenerate = 0;
    if (degenerate == 1) {
      if (removeWithRings(e0, ier) != Removal::Done) {
        failed(kContactRemoval, ier);
        return exit();
      }
      unlist(*family.deadEnds, p);
      res = 1;
      return exit();
    }
  }
  R8 xp[3];
  if (!pointOf(p, xp, ier)) {
    failed(kContactPoint, ier);
    return exit();
  }
  I4 nearest = 0, foot = 0, within = 0;
  R8 best = kFar;
  bool projectionFailed = false;
  bt::walkFaceEdges(face, false, [&](I4 e, I4) {
    if (e == e0) return true;
    I4 ext = 0;
    R8 d = 1.0e10;
    isgwpcd(xp, wb::are(e).I4AZM, extOf(wb::are(e).I4AEX1), extOf(wb::are(e).I4AEX2), ext, d, ier);
    if (ier != 0) {
      projectionFailed = true;
      return false;
    }
    if (d < tol1Squared()) {
      ++within;
      if (d < best) {
        best = d;
        nearest = e;
        foot = ext;
      }
    }
    return true;
  });
  if (projectionFailed) {
    failed(kContactProjection, ier);
    return exit();
  }
  // Nothing within TOL(1), an ambiguous contact (mode 1), or a boundary edge without twin
  // (it could not be split): nothing done.
  if (nearest == 0 || (analysis && mode == 1 && within > 1) || !isEdge(wb::are(nearest).I4AJUM)) return exit();
  Scratch own;
  WorkArea* scratch = analysis ? family.scratch : own.areas;
  I4 step = 0;
  const Insertion done = insertPoint(nearest, foot, p, scratch, kContactInsertion, step, ier);
  if (done == Insertion::Failed) {
    failed(step, ier);
    return exit();
  }
  res = 1;
  if (analysis) unlist(*family.deadEnds, p);
  if (debug == 2) {
    if (analysis) {
      if (done == Insertion::Split)
        rt::writeFree(6, {" 177/ RACCORD SUR FRONTIERE OK:", p, face, " AVEC DECOUPE "});
      else
        rt::writeFree(6, {" 177/ RACCORD SUR FRONTIERE OK:", p, face});
    } else if (done == Insertion::Split) {
      rt::writeFree(6, {"127/ RACCORD SUR FRONTIERE OK:", p, face, "RECELLULISATION NECESSAIRE"});
    } else {
      rt::writeFree(6, {"127/ RACCORD SUR FRONTIERE OK:", p, face});
    }
  }
  exit();
}

}  // namespace closing

extern "C" {

void iss126(cI p, I4* edgeCells, I4* vertexCells, I4* sides, I4* marks, I res, I ier) {
  const closing::CellView cells = closing::cellsNow(edgeCells, vertexCells, sides, marks);
  closing::Scratch scratch;
  closing::Family family;
  family.cells = &cells;
  family.scratch = scratch.areas;
  closing::vertexMerge(p, family, res, ier);
}

void iss127(cI p, I res, I ier) { closing::boundaryContact(p, closing::Family{}, 0, res, ier); }

void iss176(cI p, WorkArea& deadEnds, I res, WorkArea* scratch, I ier) {
  closing::Family family;
  family.deadEnds = &deadEnds;
  family.scratch = scratch;
  closing::vertexMerge(p, family, res, ier);
}

void iss177(cI p, WorkArea& deadEnds, cI mode, I res, WorkArea* scratch, I ier) {
  closing::Family family;
  family.deadEnds = &deadEnds;
  family.scratch = scratch;
  closing::boundaryContact(p, family, mode, res, ier);
}

}  // extern "C"
