// Dead ends of the seam joined to the nearest seam edge of their face (iss128 for the
// closing rounds, iss178 for the disconnection analysis): the dead end's point inserted on
// that edge when it lies on it within TOL(1), otherwise a pair of artificial cutting edges,
// one on each operand, from the dead end to the nearest point of the edge; the edge and its
// whole equivalence ring are then split at the junction point.
//
// The closing rounds seek the nearest edge of a common cell (EdgeCellSides 3), the analysis
// the nearest edge that has an equivalent; the analysis also removes the dead end's list
// entry once joined and returns at a broken equivalence link.

#include "boolean/driver/closing.h"

namespace closing {

namespace {

constexpr R8 kFar = 1.0e20;

// Steps: 1 the dead end's point, 2 a projection, 3 its surface point, 4 the foot's (89), 5
// isgwal, 6 isgwpt, 7 a new record, 8 isttrs, 9 isgsen or the final comparison, 10
// istinv, 11 iss118, 12 istf14, 13 the deletion of the artificial edges.
constexpr I4 kPoint = 1, kProjection = 2, kSurfacePoint = 3, kFootPoint = 4, kWalk = 5, kLay = 6, kRecord = 7,
             kSort = 8, kCompare = 9, kTurn = 10, kCarry = 11, kSplit = 12, kUndo = 13;

class Junction {
 public:
  Junction(I4 p, const Family& family, I4& res, I4& ier)
      : p_(p), family_(family), analysis_(family.analysis()), res_(res), ier_(ier) {}

  void run() {
    debug_ = debugLevel();
    if (debug_ == 2) {
      stars(analysis_ ? 49 : 26);
      rt::writeFree(6, {analysis_ ? " ISS178 TENTATIVE DE JONCTION IMPASSE " : "ISS128 TENTATIVE DE JONCTION IMPASSE", p_});
      stars(analysis_ ? 49 : 26);
    }
    res_ = 0;
    ier_ = 0;
    Scratch own;
    scratch_ = analysis_ ? family_.scratch : own.areas;
    if (!isPoint(p_) || !isEdge(wb::pnt(p_).I4PARE)) return fail(kPoint, ier::kIndexOutOfRange);
    e0_ = wb::pnt(p_).I4PARE;
    face_ = wb::are(e0_).I4ANF;
    equivalent_ = wb::are(e0_).I4AEQU;
    facing_ = isEdge(equivalent_) ? wb::are(equivalent_).I4ANF : 0;
    // The facing face is that of the dead-end edge's first equivalent.
    if (!isFace(facing_)) return;
    if (!pointOf(p_, xp_, ier_)) return fail(kPoint, ier_);
    if (!nearestSeamEdge() || b_ == 0 || !facesTheOtherOperand()) return;
    I4 j = p_;
    if (best_ > tol1Squared()) {
      if (!artificialEdges(j)) return;
    } else if (debug_ == 2) {
      rt::writeFree(6, {analysis_ ? " ISS178 ARETE FULL DEGENEREE " : "ISS128 ARETE FULL DEGENEREE"});
    }
    // The junction point on the seam edge.
    I4 nb = 0;
    if (istnps(nb, 0, ier_) != 0) return fail(kRecord, ier_);
    wb::pnt(nb).I4PARE = b_;
    wb::pnt(nb).I4PEXT = foot_;
    insertAfter(j, nb);
    pushPending(b_, nb);
    std::int8_t degenerate = 0;
    if (isttrs(b_, booleanTolerance(), scratch_, degenerate, ier_) != 0) return fail(kSort, ier_);
    if (wb::are(b_).I4APPR > 0) {
      if (!splitRing(nb)) return;
      if (debug_ == 2) {
        rt::writeFree(6, {analysis_ ? " ISS178 FRONTIERE DECOUPEE " : "ISS128 FRONTIERE DECOUPEE"});
        rt::writeFree(6, {analysis_ ? " ISS178 BOUCHAGE ARTIFICIEL OK " : "ISS128 BOUCHAGE ARTIFICIEL OK"});
      }
      return joined();
    }
    if (n1_ != 0) {
      // The point fell on a vertex of the seam edge: an artificial edge along the dead-end
      // edge itself is taken back.
      I4 code = 0;
      const AreRecord& a = wb::are(n1_);
      const AreRecord& e = wb::are(e0_);
      if (isgcaak(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), e.I4AZM, extOf(e.I4AEX1), extOf(e.I4AEX2), code, ier_) != 0 ||
          ier_ != 0)
        return fail(kCompare, ier_ != 0 ? ier_ : -1);
      if (code != 0) {
        if (istdas(n1_, ier_) != 0 || istdas(n2_, ier_) != 0) return fail(kUndo, ier_);
        return;
      }
      if (debug_ == 2)
        rt::writeFree(6, {analysis_ ? " ISS178 BOUCHAGE ARTIFICIEL OK " : "ISS128 BOUCHAGE ARTIFICIEL OK"});
    }
    joined();
  }

 private:
  void fail(I4 step, I4 code) {
    ier_ = code;
    trace::failure(trace::stepHundred(step, ier_), analysis_ ? "ISS178;" : "ISS128;");
  }

  void joined() {
    res_ = 2;
    if (analysis_) unlist(*family_.deadEnds, p_);
  }

  // The nearest seam edge of the face, other than the dead-end edge; no distance limit.
  bool nearestSeamEdge() {
    bool failed = false;
    bt::walkFaceEdges(face_, true, [&](I4 e, I4) {
      if (e == e0_) return true;
      const bool seamEdge = analysis_ ? wb::are(e).I4AEQU > 0 : family_.cells->commonEdge(e);
      if (!seamEdge) return true;
      I4 ext = 0;
      R8 d = 1.0e10;
      isgwpcd(xp_, wb::are(e).I4AZM, extOf(wb::are(e).I4AEX1), extOf(wb::are(e).I4AEX2), ext, d, ier_);
      if (ier_ != 0) {
        failed = true;
        return false;
      }
      if (d < best_) {
        best_ = d;
        b_ = e;
        foot_ = ext;
      }
      return true;
    });
    if (failed) fail(kProjection, ier_);
    return !failed;
  }

  // The seam edge has an equivalent on the facing face.
  bool facesTheOtherOperand() {
    bool found = false;
    const bool closed = walkEdgeRing(b_, equivalenceLink, [&](I4 x) {
      found = wb::are(x).I4ANF == facing_;
      return !found;
    });
    return found && (closed || !analysis_);
  }

  // N1 on the dead end's face from the dead end to the foot, N2 its image on the facing
  // face; j becomes N1's far end.
  bool artificialEdges(I4& j) {
    SurfacePoint from{}, to{};
    if (!surfacePointOf(wb::are(e0_).I4AZM, wb::pnt(p_).I4PEXT, from, ier_)) {
      fail(kSurfacePoint, ier_);
      return false;
    }
    if (!surfacePointOf(wb::are(b_).I4AZM, foot_, to, ier_)) {
      fail(kFootPoint, ier::kBadMode);
      return false;
    }
    I4 block = 0, status = 0, piece = 0, a1 = 0, a2 = 0;
    if (isgwal(supportOf(e0_), from.cells, from.fractions, to.cells, to.fractions, 1, block, status, piece, a1, a2,
               ier_) != 0 ||
        ier_ != 0) {
      fail(kWalk, ier_ != 0 ? ier_ : -1);
      return false;
    }
    if (status != 0) return false;
    I4 image = 0, c1 = 0, c2 = 0;
    if (isgwpt(piece, a1, a2, supportOf(equivalent_), image, c1, c2, ier_) != 0 || ier_ != 0) {
      fail(kLay, ier_ != 0 ? ier_ : -1);
      return false;
    }
    I4 v1 = 0, v2 = 0, v3 = 0;
    if (istnas(n1_, 0, ier_) != 0 || istnas(n2_, 0, ier_) != 0 || istnps(v1, 0, ier_) != 0 ||
        istnps(j, 0, ier_) != 0 || istnps(v2, 0, ier_) != 0 || istnps(v3, 0, ier_) != 0) {
      fail(kRecord, ier_);
      return false;
    }
    auto lay = [&](I4 n, I4 zbl, I4 support, I4 first, I4 second, I4 face, I4 x1, I4 x2) {
      AreRecord& a = wb::are(n);
      a.I4AZM = zbl;
      a.I4AS1 = support;
      a.I4AEX1 = first;
      a.I4AEX2 = second;
      a.I4ANF = face;
      a.I2ASNS = 1;
      wb::pnt(first) = PntRecord{n, first, x1, 0, 0, 0};
      wb::pnt(second) = PntRecord{n, second, x2, 0, 0, 0};
    };
    lay(n1_, piece, wb::are(e0_).I4AS1, v1, j, face_, a1, a2);
    lay(n2_, image, wb::are(equivalent_).I4AS1, v2, v3, facing_, c1, c2);
    insertAfter(p_, v1);
    insertAfter(p_, v2);
    insertAfter(j, v3);
    if (!putOnCuttingLoop(n1_, face_, ier_) || !putOnCuttingLoop(n2_, facing_, ier_)) {
      fail(kRecord, ier_);
      return false;
    }
    wb::are(n1_).I4AEQU = n2_;
    wb::are(n2_).I4AEQU = n1_;
    if (debug_ == 2) rt::writeFree(6, {analysis_ ? " ISS178 RAJOUT ARETE FULL " : "ISS128 RAJOUT ARETE FULL", n1_, n2_});
    return true;
  }

  // The seam edge's ring split at the junction point: the point carried onto every member,
  // each member cut there (a new part made beside it), and the new parts paired again as
  // the members were (twins and equivalents).
  bool splitRing(I4 nb) {
    std::vector<I4> ring{b_};
    walkEdgeRing(b_, equivalenceLink, [&](I4 x) {
      ring.push_back(x);
      return true;
    });
    const I4 twinOfB = wb::are(b_).I4AJUM;
    const AreRecord& b = wb::are(b_);
    for (std::size_t k = 1; k < ring.size(); ++k) {
      const I4 r = ring[k];
      if (r != twinOfB) {
        I4 sense = 1;
        const AreRecord& a = wb::are(r);
        if (isgsen(b.I4AZM, extOf(b.I4AEX1), extOf(b.I4AEX2), a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), sense, ier_) !=
                0 ||
            ier_ != 0) {
          fail(kCompare, ier_ != 0 ? ier_ : -1);
          return false;
        }
        if (sense == -1 && istinv(r, ier_) != 0) {
          fail(kTurn, ier_);
          return false;
        }
      }
      I4 carried = 0;
      iss118(b_, b.I4AEX1, b.I4AEX2, nb, r, wb::are(r).I4AEX1, wb::are(r).I4AEX2, 1, 0, 1, carried, ier_);
      if (ier_ != 0) {
        fail(kCarry, ier_);
        return false;
      }
      if (isPoint(carried)) pushPending(r, carried);
    }
    std::vector<I4> made(ring.size(), 0);
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const I4 r = ring[k];
      const I4 cut = wb::are(r).I4APPR;
      if (!isPoint(cut)) continue;
      const bool ordinaryLoop = wb::are(r).I4ANL >= 1 && !isCuttingEdge(r);
      const I4 after = ordinaryLoop && wb::are(r).I2ASNS != 1 ? wb::are(r).I4APRC : r;
      I4 n = 0;
      if (istf14(after, n, ier_) != 0) {
        fail(kSplit, ier_);
        return false;
      }
      AreRecord& a = wb::are(r);
      AreRecord& part = wb::are(n);
      part.IAJELO = a.IAJELO;
      part.I4AZM = a.I4AZM;
      part.I2ASNS = a.I2ASNS;
      const I4 fresh = part.I4AEX2, start = part.I4AEX1;
      part.I4AEX2 = a.I4AEX2;
      if (isPoint(a.I4AEX2)) wb::pnt(a.I4AEX2).I4PARE = n;
      a.I4AEX2 = cut;
      a.I4APPR = 0;
      wb::pnt(start).I4PEXT = wb::pnt(cut).I4PEXT;
      insertAfter(cut, start);
      a.IAZT = n;
      made[k] = n;
      // The new part's own second vertex is no end of anything any more.
      wb::pnt(fresh).I4PEQU = fresh;
      I4 follow = 0, own = 0;
      istdps(fresh, follow, own);
    }
    auto partOf = [&](I4 x) {
      for (std::size_t k = 0; k < ring.size(); ++k)
        if (ring[k] == x) return made[k];
      return I4{0};
    };
    for (std::size_t k = 0; k < ring.size(); ++k) {
      if (made[k] == 0) continue;
      const I4 r = ring[k];
      const I4 twinPart = partOf(wb::are(r).I4AJUM), nextPart = partOf(wb::are(r).I4AEQU);
      if (twinPart != 0) wb::are(made[k]).I4AJUM = twinPart;
      if (nextPart != 0) wb::are(made[k]).I4AEQU = nextPart;
    }
    return true;
  }

  const I4 p_;
  const Family& family_;
  const bool analysis_;
  I4& res_;
  I4& ier_;
  WorkArea* scratch_ = nullptr;
  I4 debug_ = 0, e0_ = 0, face_ = 0, equivalent_ = 0, facing_ = 0, b_ = 0, foot_ = 0, n1_ = 0, n2_ = 0;
  R8 xp_[3] = {};
  R8 best_ = kFar;
};

}  // namespace

void junction(I4 p, const Family& family, I4& res, I4& ier) { Junction(p, family, res, ier).run(); }

}  // namespace closing

extern "C" {

void iss128(cI p, I4* edgeCells, I4* vertexCells, I4* sides, I4* marks, I res, I ier) {
  const closing::CellView cells = closing::cellsNow(edgeCells, vertexCells, sides, marks);
  closing::Family family;
  family.cells = &cells;
  closing::junction(p, family, res, ier);
}

void iss178(cI p, WorkArea& deadEnds, I res, WorkArea* scratch, I ier) {
  closing::Family family;
  family.deadEnds = &deadEnds;
  family.scratch = scratch;
  closing::junction(p, family, res, ier);
}

}  // extern "C"
