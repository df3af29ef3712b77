// Dead ends of the seam met by edges of the other operand only: two coincident adjacent
// edges of the two operands merged into one seam edge (iss122, iss182), or the dead end
// capped with a new cutting edge that continues the seam, the projection of an adjacent
// edge of the other operand onto the support of a face at the dead end (iss121 for the
// closing rounds, iss181 for the disconnection analysis).
//
// iss121 tries every face of the dead end's ring in the dead end's volume and lays whole
// projections only; iss181 projects onto the dead end's own face, falls back on a partial
// projection cut back against the face (iss162) and then cuts the adjacent edge where the
// new edge ends (iss184), and tests the new edge for degeneracy.

#include "boolean/driver/closing.h"

namespace closing {

void coincidentMerge(const I4* list1, I4 n1, const I4* list2, I4 n2, bool analysis, I4& res, I4& a, I4& b, I4& ier) {
  const I4 debug = debugLevel();
  const char* name = analysis ? "ISS182  " : "ISS122";
  if (debug == 2) {
    stars(analysis ? 39 : 26);
    rt::writeFree(6, {analysis ? " ENTREE DANS ISS182 " : "ENTREE DANS ISS122"});
    stars(analysis ? 39 : 26);
  }
  ier = 0;
  res = 0;
  auto failed = [&](I4 step, I4 code) {
    ier = code;
    trace::failure(trace::stepHundred(step, ier), name);
  };
  for (I4 i = 0; i < n1; ++i) {
    for (I4 j = 0; j < n2; ++j) {
      const I4 x = list1[i], y = list2[j];
      if (!isEdge(x) || !isEdge(y)) continue;
      const AreRecord& ax = wb::are(x);
      const AreRecord& ay = wb::are(y);
      I4 sense = 0;
      if (isgcaa(ax.I4AZM, extOf(ax.I4AEX1), extOf(ax.I4AEX2), ay.I4AZM, extOf(ay.I4AEX1), extOf(ay.I4AEX2), sense,
                 ier) != 0 ||
          ier != 0)
        return failed(1, ier != 0 ? ier : -1);
      if (sense == 0) continue;
      a = x;
      b = y;
      const bool same = sense == 1;
      if (isbchs(ax.I4AEX1, same ? ay.I4AEX1 : ay.I4AEX2, ier) != 0 ||
          isbchs(ax.I4AEX2, same ? ay.I4AEX2 : ay.I4AEX1, ier) != 0)
        return failed(3, ier);
      if (!seedEquivalences(x) || !seedEquivalences(y)) {
        if (debug == 2)
          rt::writeFree(6, {analysis ? " ISS182 CHAINE JUMELLE PATHOLOGIQUE SUR ARETE ADJ"
                                     : "ISS122 CHAINE JUMELLE PATHOLOGIQUE SUR ARETE ADJ"});
        return failed(2, -1);
      }
      std::swap(wb::are(x).I4AEQU, wb::are(y).I4AEQU);
      res = 1;
      if (debug == 2) rt::writeFree(6, {analysis ? " ISS182 UN MERGE A ETE EFFECTUE " : "ISS122 UN MERGE A ETE EFFECTUE", x, y});
      return;
    }
  }
}

namespace {

// The cutting edges of a face with the dead-end edge and the adjacent edge, for the host's
// display.
std::vector<std::pair<I4, std::string_view>> deadEndScene(I4 e, I4 w) {
  std::vector<std::pair<I4, std::string_view>> items{{e, "IMPASSE;"}, {w, "ADJ;"}};
  const I4 f = isEdge(e) ? wb::are(e).I4ANF : 0;
  if (isFace(f)) {
    bt::walkFaceEdges(f, true, [&](I4 x, I4) {
      if (!isCuttingEdge(x)) return false;
      if (x != e) items.emplace_back(x, "CUT;");
      return items.size() < 99;
    });
  }
  return items;
}

// The far end of new edge `made` (ends v1, v2) seen from dead end p: the end not in p's
// ring; 0 when neither end is in it.
// Fills a new capping edge: ends v1, v2 at EXT points y1, y2 on it, its piece, no sense,
// its face and the support of the edge it stands beside.
void fillCappingEdge(I4 edge, I4 v1, I4 v2, I4 y1, I4 y2, I4 image, I4 face, I4 beside) {
  wb::pnt(v1).I4PEXT = y1;
  wb::pnt(v1).I4PARE = edge;
  wb::pnt(v2).I4PEXT = y2;
  wb::pnt(v2).I4PARE = edge;
  AreRecord& n = wb::are(edge);
  n.I4AEX1 = v1;
  n.I4AEX2 = v2;
  n.I4AZM = image;
  n.I2ASNS = 0;
  n.I4ANF = face;
  n.I4AS1 = wb::are(beside).I4AS1;
}

I4 farEnd(I4 p, I4 v1, I4 v2) {
  if (inRingOf(v1, p)) return v2;
  if (inRingOf(v2, p)) return v1;
  return 0;
}

// Where the far end q of a capping edge lands: on face f (or at a record without edge)
// accepts it; at a cutting edge of another face of f's volume, with nothing on f, is a
// conflict.
bool farEndConflict(I4 q, I4 f, bool acceptWithoutEdge) {
  const I4 volume = volumeOf(f);
  bool onFace = false, conflict = false;
  bt::walkRing(q, [&](I4 m) {
    const I4 x = wb::pnt(m).I4PARE;
    if (!isEdge(x)) {
      onFace = acceptWithoutEdge;
      return !onFace;
    }
    const I4 g = wb::are(x).I4ANF;
    if (g == f) {
      onFace = true;
      return false;
    }
    if (isFace(g) && volumeOf(g) == volume && isCuttingEdge(x)) conflict = true;
    return true;
  });
  return conflict && !onFace;
}

}  // namespace

}  // namespace closing

using namespace closing;

extern "C" {

void iss122(const I4* list1, cI n1, const I4* list2, cI n2, I res, I a, I b, I ier) {
  coincidentMerge(list1, n1, list2, n2, false, res, a, b, ier);
}

void iss182(const I4* listA, cI countA, const I4* listB, cI countB, I res, I a, I b, I ier) {
  coincidentMerge(listA, countA, listB, countB, true, res, a, b, ier);
}

void iss121(cI e, cI p, cI w, I pnew, I newe, I res, I ier) {
  const I4 debug = debugLevel();
  if (debug == 2) {
    stars(26);
    rt::writeFree(6, {"ISS121 TENTATIVE DE BOUCHAGE", e, p, w});
    stars(26);
  }
  if (debug == 3) display("(121) MISS AVANT PROJ:", deadEndScene(e, w));
  res = 0;
  ier = 0;
  pnew = 0;
  newe = 0;
  auto failed = [&](I4 step, I4 code) {
    ier = code;
    trace::failure(trace::stepHundred(step, ier), "ISS121;");
  };
  if (!isEdge(w) || !isPoint(p) || !isEdge(e)) return failed(9, ier::kIndexOutOfRange);
  I4 degenerate = 0;
  if (istdgn(w, wb::are(w).I4AEX1, wb::are(w).I4AEX2, booleanTolerance(), 0, degenerate, ier) != 0 || ier != 0)
    return failed(9, ier != 0 ? ier : -1);
  if (degenerate == 1) {
    const Removal removal = removeWithRings(w, ier);
    if (removal == Removal::Rings) return failed(10, ier);
    if (removal == Removal::Deletion) return failed(11, ier);
    res = 1;
    return;
  }
  const I4 x1 = extOf(wb::are(w).I4AEX1), x2 = extOf(wb::are(w).I4AEX2);
  const I4 volume = volumeOf(wb::are(e).I4ANF);
  I4 face = 0;
  const I4 nPnt = wb::pntTable().NBX;
  I4 r = p;
  for (I4 steps = 0; steps <= nPnt && res == 0; ++steps) {
    const I4 er = wb::pnt(r).I4PARE;
    const I4 fr = isEdge(er) ? wb::are(er).I4ANF : 0;
    if (isFace(fr) && (er == e || volumeOf(fr) == volume)) {
      I4 image = 0, y1 = 0, y2 = 0, own = 0;
      if (isgwpt(wb::are(w).I4AZM, x1, x2, supportOf(er), image, y1, y2, own) == 0 && own == 0) {
        I4 answer = 0;
        if (isgcaa(wb::are(w).I4AZM, x1, x2, image, y1, y2, answer, ier) != 0 || ier != 0)
          return failed(13, ier != 0 ? ier : -1);
        if (answer != 1) {
          if (debug == 2) rt::writeFree(6, {"ISS121 PROJECTION INCOHERENTE", answer});
          trace::failure(98, "ISS121;");
        } else {
          I4 made = 0, n1 = 0, n2 = 0;
          if (istnas(made, 0, ier) != 0) return failed(2, ier);
          newe = made;
          if (istnps(n1, wb::are(w).I4AEX1, ier) != 0 || istnps(n2, wb::are(w).I4AEX2, ier) != 0) return failed(3, ier);
          fillCappingEdge(made, n1, n2, y1, y2, image, fr, er);
          if (!putOnCuttingLoop(made, fr, ier)) return failed(12, ier);
          pnew = farEnd(p, n1, n2);
          if (pnew == 0) return failed(4, -1);
          SurfacePoint sp{};
          I4 where = 0;
          if (!surfacePointOf(image, wb::pnt(pnew).I4PEXT, sp, ier) ||
              istpinf(-1, fr, where, sp.cells, sp.fractions, ier) != 0 || ier != 0)
            return failed(7, ier != 0 ? ier : -1);
          if (where == 1) {
            if (istdas(made, ier) != 0) return failed(8, ier);
            newe = 0;
            trace::failure(-1, "SOM OUT;");
          } else if (farEndConflict(pnew, fr, false)) {
            if (istdas(made, ier) != 0) return failed(8, ier);
            newe = 0;
            trace::failure(-2, "SOM OUT;");
          } else {
            res = 1;
            face = fr;
          }
        }
      }
    }
    if (res == 0) pnew = 0;
    r = wb::pnt(r).I4PEQU;
    if (r == p || !isPoint(r)) break;
  }
  if (res == 0) {
    if (debug == 3) display("(121) MISSING 0 SOL:", {{w, "ADJ: SANS PROJ;"}});
    return;
  }
  if (!seedEquivalences(w)) return failed(6, -1);
  wb::are(newe).I4AEQU = wb::are(w).I4AEQU;
  wb::are(w).I4AEQU = newe;
  if (debug == 2)
    rt::write(6, "(A,I5,A,I5,A,I5)",
              {"ISS121 L ARETE ", newe, " JUMELLE DE ", w, " A ETE RAJOUTEE SUR LA FACE ", face});
  if (debug == 3) display("(121) MISSING OK:", {{newe, "PROJ;"}, {w, "ADJ;"}});
}

void iss181(cI e, cI p, cI adjacent, I q, I made, I r, WorkArea* scratch, I ier) {
  const I4 debug = debugLevel();
  const I4 w = adjacent;
  if (debug == 2) {
    stars(47);
    rt::writeFree(6, {" ISS181 TENTATIVE DE BOUCHAGE DE", e, "EN", p, " PAR PROJECTION DE", w});
    stars(47);
  }
  if (debug == 3) display("(181) MISS AVANT PROJ:", deadEndScene(e, w));
  made = 0;
  q = 0;
  r = 0;
  ier = 0;
  auto failed = [&](I4 step, I4 code) {
    ier = code;
    trace::failure(trace::stepHundred(step, ier), "ISS181;");
  };
  auto nothing = [&] {
    if (debug == 3) display("(181) MISSING 0 SOL:", {{w, "ADJ: SANS PROJ;"}});
  };
  if (!isEdge(w) || !isPoint(p)) return failed(9, ier::kIndexOutOfRange);
  I4 degenerate = 0;
  if (istdgn(w, wb::are(w).I4AEX1, wb::are(w).I4AEX2, booleanTolerance(), 0, degenerate, ier) != 0 || ier != 0)
    return failed(9, ier != 0 ? ier : -1);
  if (degenerate == 1) {
    const Removal removal = removeWithRings(w, ier);
    if (removal == Removal::Rings) return failed(10, ier);
    if (removal == Removal::Deletion) return failed(11, ier);
    r = 1;
    return;
  }
  // The end of the adjacent edge at the dead end's point.
  I4 endAtP = 0;
  bt::walkRing(p, [&](I4 m) {
    if (wb::pnt(m).I4PARE != w) return true;
    endAtP = wb::are(w).I4AEX1 == m ? 1 : wb::are(w).I4AEX2 == m ? 2 : 0;
    return endAtP == 0;
  });
  if (endAtP == 0) {
    trace::failure(7, "ISS181;");
    return nothing();
  }
  const I4 a = wb::pnt(p).I4PARE;
  if (!isEdge(a) || wb::are(a).I4AS1 < 1 || !isFace(wb::are(a).I4ANF)) return nothing();
  const I4 f = wb::are(a).I4ANF;
  if (e != a && (!isEdge(e) || volumeOf(wb::are(e).I4ANF) != volumeOf(f))) return nothing();
  const I4 support = supportOf(a);
  I4 x1 = extOf(wb::are(w).I4AEX1), x2 = extOf(wb::are(w).I4AEX2);
  I4 image = 0, y1 = 0, y2 = 0;
  bool partial = false;
  if (isgwpt(wb::are(w).I4AZM, x1, x2, support, image, y1, y2, ier) != 0 || ier != 0) {
    ier = 0;
    VuvBox uv{};
    if (istvuf(f, uv, ier) != 0 || ier != 0) return failed(14, ier != 0 ? ier : -1);
    I4 status = 0, further = 0;
    if (isgwpf1(wb::are(w).I4AZM, x1, x2, endAtP, support, &uv, image, y1, y2, status, further, ier) != 0 ||
        ier != 0 || (status != 1 && status != 3)) {
      ier = 0;
      return nothing();
    }
    if (status == 3) {
      partial = true;
      (endAtP == 1 ? x2 : x1) = further;
    }
  }
  I4 answer = 0;
  if (isgcaa(wb::are(w).I4AZM, x1, x2, image, y1, y2, answer, ier) != 0 || ier != 0)
    return failed(13, ier != 0 ? ier : -1);
  if (answer != 1) {
    if (debug == 2) rt::writeFree(6, {" ISS181 PROJECTION INCOHERENTE", answer});
    trace::failure(98, "ISS181;");
    return nothing();
  }
  I4 edge = 0, v1 = 0, v2 = 0;
  if (istnas(edge, 0, ier) != 0) return failed(2, ier);
  if (!partial) {
    if (istnps(v1, wb::are(w).I4AEX1, ier) != 0 || istnps(v2, wb::are(w).I4AEX2, ier) != 0) return failed(3, ier);
  } else {
    if (istnps(v1, 0, ier) != 0 || istnps(v2, 0, ier) != 0) return failed(3, ier);
    wb::pnt(v1).I4PEQU = v1;
    wb::pnt(v2).I4PEQU = v2;
    insertAfter(p, endAtP == 1 ? v1 : v2);
  }
  fillCappingEdge(edge, v1, v2, y1, y2, image, f, a);
  if (!partial && !putOnCuttingLoop(edge, f, ier)) return failed(12, ier);
  made = edge;
  q = farEnd(p, v1, v2);
  if (q == 0) return failed(4, -1);
  if (partial) {
    const I4 atP = q == v1 ? v2 : v1;
    I4 result = 0, own = 0;
    std::int8_t flat = 0;
    iss162(edge, atP, f, scratch, result, flat, own);
    made = 0;
    q = 0;
    if (own != 0 || (flat & 1) != 0 || result < 1) return nothing();
    made = result;
    // A boundary edge as the result may run either way: Q is its end away from P.
    q = farEnd(p, wb::are(result).I4AEX1, wb::are(result).I4AEX2);
    if (q == 0) q = atP == v2 ? wb::are(result).I4AEX1 : wb::are(result).I4AEX2;
    image = wb::are(result).I4AZM;
  }
  degenerate = 0;
  if (istdgn(made, wb::are(made).I4AEX1, wb::are(made).I4AEX2, blk::TOL(2), 0, degenerate, ier) != 0 || ier != 0)
    return failed(9, ier != 0 ? ier : -1);
  if (degenerate == 1) {
    if (istdas(made, ier) != 0) return failed(11, ier);
    made = 0;
    q = 0;
    r = 1;
    return;
  }
  if (!partial) {
    SurfacePoint sp{};
    I4 where = 0;
    if (!surfacePointOf(image, wb::pnt(q).I4PEXT, sp, ier) || istpinf(-1, f, where, sp.cells, sp.fractions, ier) != 0 ||
        ier != 0)
      return failed(7, ier != 0 ? ier : -1);
    if (where == 1) {
      I4 short1 = 0, own = 0;
      if (istdgn(made, wb::are(made).I4AEX1, wb::are(made).I4AEX2, tol1(), 0, short1, own) != 0) short1 = 0;
      const I4 wFace = wb::are(w).I4ANF;
      const bool onFirstLoop = isFace(wFace) && wb::are(w).I4ANL == wb::fac(wFace).I4FLPR;
      if (!(short1 == 1 && onFirstLoop)) {
        if (istdas(made, ier) != 0) return failed(8, ier);
        made = 0;
        q = 0;
        trace::failure(-1, "SOM OUT;");
        return nothing();
      }
    }
  }
  if (farEndConflict(q, f, true)) {
    if (istdas(made, ier) != 0) return failed(8, ier);
    made = 0;
    q = 0;
    trace::failure(-2, "SOM OUT;");
    return nothing();
  }
  r = 1;
  if (partial) {
    iss184(q, w, scratch, ier);
    if (ier != 0) return failed(2, ier);
    return;
  }
  seedEquivalences(w);
  wb::are(made).I4AEQU = wb::are(w).I4AEQU;
  wb::are(w).I4AEQU = made;
  if (debug == 2)
    rt::write(6, "(A,I5,A,I5,A,I5)",
              {" ISS181 L ARETE ", made, " JUMELLE DE ", w, " A ETE RAJOUTEE SUR LA FACE ", f});
  if (debug == 3) display("(181) MISSING OK:", {{made, "PROJ;"}, {w, "ADJ;"}});
}

}  // extern "C"
