// A partial capping edge cut back against the boundary of its face (iss162), and the
// adjacent edge cut where the kept piece ends (iss184), so that both operands carry the
// seam to the same point.
//
// iss162 cuts F against every boundary edge of face f (istxaa), sorts F's vertices, takes
// the segment from the dead end to the first crossing and keeps it when it lies in f: as a
// new cutting edge of f, or as the boundary edge F runs along; a boundary edge met at the
// kept piece's far end is cut there (istfx1).  F is always deleted at the end, the marks
// of f's edges reset and the vertices left on their chains erased.

#include "boolean/driver/closing.h"

namespace {

using namespace closing;

// Steps of iss162: 1 istxaa, 2 isttrf, 4 the dead end not an end of F (-1), 6 isgmpp, 7
// istping, 8 a deletion or a new record, 9 the loop of cutting edges, 10 isgwpe or
// istfx1, 11 isttrs.
constexpr I4 kCross = 1, kSortF = 2, kNotAnEnd = 4, kSample = 6, kClassify = 7, kRecord = 8, kLoop = 9,
             kCutBoundary = 10, kSortG = 11;
constexpr R8 kSamples[6] = {-1.0, 0.5, 0.25, 0.75, 0.0, 1.0};

// Two descriptors of istping's scratch, freed when they go out of scope.
struct PingScratch {
  WorkArea areas[2] = {};
  ~PingScratch() {
    for (WorkArea& a : areas)
      if (a.handle != 0) detes(a.handle);
  }
};

class Relimitation {
 public:
  Relimitation(I4 f, I4 p0, I4 face, WorkArea* scratch, I4& result, std::int8_t& degenerate, I4& ier)
      : f_(f), p0_(p0), face_(face), scratch_(scratch), result_(result), degenerate_(degenerate), ier_(ier) {}

  void run() {
    debug_ = debugLevel();
    if (debug_ == 2) {
      stars(49);
      rt::writeFree(6, {" ISS162 RELIMITATION DE:", f_, " SUR LA FACE ", face_});
      stars(49);
      altver();
    }
    ier_ = 0;
    result_ = 0;
    degenerate_ = 0;
    if (isEdge(f_) && isFace(face_)) relimit();
    finish();
  }

 private:
  bool fail(I4 step, I4 code) {
    ier_ = code;
    trace::failure(trace::stepHundred(step, ier_), "ISS162;");
    return false;
  }

  bool relimit() {
    if (!crossBoundary()) return false;
    std::int8_t flat = 0;
    if (isttrf(f_, face_, booleanTolerance(), scratch_, flat, ier_) != 0 || ier_ != 0)
      return fail(kSortF, ier_ != 0 ? ier_ : -1);
    if ((flat & 1) != 0) {
      degenerate_ = flat;
      return true;
    }
    I4 a = 0, b = 0, far = 0;
    const AreRecord& e = wb::are(f_);
    if (p0_ == e.I4AEX1) {
      a = p0_;
      b = far = isPoint(e.I4APPR) ? e.I4APPR : e.I4AEX2;
    } else if (p0_ == e.I4AEX2) {
      I4 last = e.I4AEX1;
      const I4 n = wb::pntTable().NBX;
      for (I4 v = e.I4APPR, steps = 0; isPoint(v) && steps < n; v = wb::pnt(v).I4PSUI, ++steps) last = v;
      a = far = last;
      b = p0_;
    } else {
      return fail(kNotAnEnd, -1);
    }
    I4 g = 0;
    bool solution = false;
    if (!boundarySolution(g, solution)) return false;
    if (!solution) {
      bool keep = false;
      if (!inside(a, b, keep)) return false;
      if (!keep) return true;
      if (!newEdge(a, b, far, g)) return false;
      if (g == 0) return true;
    }
    return cutBoundary(g, far, solution);
  }

  // F against every edge of every loop of the face: the crossings become vertices on both.
  bool crossBoundary() {
    const I4 nLoo = wb::looTable().NBX, nAre = wb::areTable().NBX;
    I4 loop = wb::fac(face_).I4FLPR;
    for (I4 loops = 0; isLoop(loop) && loops < nLoo; ++loops) {
      const I4 first = wb::loo(loop).I4LAPR;
      for (I4 x = first, steps = 0; isEdge(x) && steps < nAre; ++steps) {
        const I4 next = wb::are(x).I4ASUI;
        I4 count = 0;
        const R8 tol = tol1();
        if (istxaa(f_, x, count, 2, tol, tol, nullptr, nullptr, ier_) != 0 || ier_ != 0)
          return fail(kCross, ier_ != 0 ? ier_ : -1);
        if (next == first || next < 1) break;
        x = next;
      }
      loop = wb::loo(loop).I4LSUI;
    }
    return true;
  }

  // F running along a boundary edge at the dead end: the boundary edge is the solution,
  // and the copies that stood for the overlaps on the face are deleted.
  bool boundarySolution(I4& g, bool& found) {
    bt::walkRing(p0_, [&](I4 m) {
      const I4 z = wb::pnt(m).I4PARE;
      if (!isEdge(z) || wb::are(z).I4AEQU != f_) return true;
      const I4 t = wb::are(z).I4AJUM;
      g = isEdge(t) ? wb::are(t).I4AEQU : 0;
      found = true;
      return false;
    });
    if (!found) return true;
    const I4 n = wb::areTable().NBX;
    for (I4 t = 1; t <= n; ++t) {
      const AreRecord& r = wb::are(t);
      if (r.I4ASUI < 0 || r.I4AEQU != f_) continue;
      const I4 twin = r.I4AJUM;
      const I4 across = isEdge(twin) ? wb::are(twin).I4AEQU : 0;
      if (!isEdge(across) || wb::are(across).I4ANF != face_) continue;
      if (istdas(t, ier_) != 0) return fail(kRecord, ier_);
      if (isEdge(twin) && istdas(twin, ier_) != 0) return fail(kRecord, ier_);
    }
    found = isEdge(g);
    return true;
  }

  // The segment from a to b against the face at the sample parameters: keep := it lies in
  // the face (inside, or undecided at every sample).
  bool inside(I4 a, I4 b, bool& keep) {
    PingScratch ping;
    const I4 piece = wb::are(f_).I4AZM;
    for (const R8 t : kSamples) {
      I4 cells[2] = {};
      R8 doubles[3] = {};
      std::int8_t none = 0;
      I4 own = 0;
      if (isgmpp(piece, extOf(a), extOf(b), 2, t, booleanTolerance(), cells, doubles, none, own) != 0)
        return fail(kSample, own != 0 ? own : -1);
      if (own != 0 || t == 0.0) continue;
      if ((none & 1) != 0) {
        R8 uv[3] = {};
        isgwpe(piece, extOf(a), extOf(b), t < 0 ? 0.5 : t, -1, uv, nullptr, nullptr, ier_);
        if (ier_ != 0) return fail(kCutBoundary, ier_);
        std::memcpy(cells, &uv[0], sizeof cells);
        doubles[0] = uv[1];
        doubles[1] = uv[2];
      }
      I4 where = 0;
      if (istping(-1, face_, where, cells, doubles, ping.areas, ier_) != 0) return fail(kClassify, ier_ != 0 ? ier_ : -1);
      ier_ = 0;
      if (where == 1) return true;
      if (where != 0) {
        keep = true;
        return true;
      }
    }
    keep = true;
    return true;
  }

  // The kept segment as a new cutting edge of the face; g := the edge of the record that
  // followed the far end in its ring, when it had one.
  bool newEdge(I4 a, I4 b, I4 far, I4& g) {
    const I4 follower = wb::pnt(far).I4PEQU;
    I4 made = 0, va = 0, vb = 0;
    if (istnas(made, f_, ier_) != 0 || istnps(va, a, ier_) != 0 || istnps(vb, b, ier_) != 0)
      return fail(kRecord, ier_);
    wb::pnt(va).I4PARE = made;
    wb::pnt(vb).I4PARE = made;
    AreRecord& n = wb::are(made);
    n.I4AEX1 = va;
    n.I4AEX2 = vb;
    n.I4AJUM = 0;
    n.I4ANF = face_;
    n.I2AZT = wb::are(f_).I2AZT;
    if (!putOnCuttingLoop(made, face_, ier_)) return fail(kLoop, ier_);
    result_ = made;
    g = follower != far && isPoint(follower) && isEdge(wb::pnt(follower).I4PARE) ? wb::pnt(follower).I4PARE : 0;
    return true;
  }

  // The vertices on boundary edge g at the far end: g cut there.
  bool cutBoundary(I4 g, I4 far, bool solution) {
    std::int8_t flat = 0;
    if (isttrs(g, booleanTolerance(), scratch_, flat, ier_) != 0 || ier_ != 0)
      return fail(kSortG, ier_ != 0 ? ier_ : -1);
    I4 sense = 1;
    if (solution) {
      result_ = g;
      bt::walkRing(p0_, [&](I4 m) {
        if (wb::pnt(m).I4PARE != g) return true;
        const bool forward = wb::are(g).I2ASNS == 1;
        if (wb::are(g).I4AEX1 == m) sense = forward ? 2 : 1;
        if (wb::are(g).I4AEX2 == m) sense = forward ? 1 : 2;
        return false;
      });
    }
    std::vector<I4> onG;
    auto collect = [&](I4 m) {
      if (wb::pnt(m).I4PARE == g && wb::are(g).I4AEX1 != m && wb::are(g).I4AEX2 != m) onG.push_back(m);
      return true;
    };
    collect(far);
    bt::walkRing(far, collect);
    for (const I4 v : onG) {
      if (wb::pnt(v).I4PARE != g || wb::are(g).I4AEX1 == v || wb::are(g).I4AEX2 == v) continue;
      if (istfx1(g, v, sense, 1, ier_) != 0 || ier_ != 0) return fail(kCutBoundary, ier_ != 0 ? ier_ : -1);
    }
    return true;
  }

  // On every path: F deleted, the face's edges and their twins given the face's mark, the
  // vertices left on their chains erased.
  void finish() {
    if (isEdge(f_)) {
      I4 own = 0;
      istdas(f_, own);
    }
    if (isFace(face_)) {
      const I2 mark = wb::fac(face_).I2FZT;
      const I4 n = wb::pntTable().NBX;
      bt::walkFaceEdges(face_, true, [&](I4 x, I4) {
        AreRecord& r = wb::are(x);
        r.I2AZT = mark;
        if (isEdge(r.I4AJUM)) wb::are(r.I4AJUM).I2AZT = mark;
        for (I4 v = r.I4APPR, steps = 0; isPoint(v) && steps < n; ++steps) {
          const I4 chained = wb::pnt(v).I4PSUI;
          I4 next = 0, own = 0;
          istdps(v, next, own);
          for (I4 k = 0; isPoint(next) && own == 0 && k < n; ++k) {
            const I4 p = next;
            istdps(p, next, own);
          }
          v = chained;
        }
        r.I4APPR = 0;
        return true;
      });
    }
    if (debug_ == 2) {
      if (ier_ != 0)
        rt::writeFree(6, {" ISS162 SORTIE EN ERREUR", ier_});
      else if (result_ == 0)
        rt::writeFree(6, {" ISS162 ARETE DEGENEREE OU EXTERNE"});
      else if (!isCuttingEdge(result_))
        rt::writeFree(6, {" ISS162 ARETE BORD SOLUTION", result_});
      else
        rt::writeFree(6, {" ISS162 ARETE COUPANTE SOLUTION", result_});
    }
  }

  const I4 f_, p0_, face_;
  WorkArea* scratch_;
  I4& result_;
  std::int8_t& degenerate_;
  I4& ier_;
  I4 debug_ = 0;
};

}  // namespace

extern "C" {

void iss162(cI f, cI end, cI face, WorkArea* scratch, I result, std::int8_t& degenerate, I ier) {
  Relimitation(f, end, face, scratch, result, degenerate, ier).run();
}

void iss184(cI vertex, cI edge, WorkArea* scratch, I ier) {
  const I4 q = vertex, e = edge;
  const I4 debug = debugLevel();
  const I4 f = isPoint(q) ? wb::pnt(q).I4PARE : 0;
  const I4 g = isEdge(f) ? wb::are(f).I4ANF : 0;
  if (debug == 2) {
    stars(49);
    rt::writeFree(6, {" ISS184 RECHERCHE CONTACT DE", q, " SUR FACE", g});
    stars(49);
  }
  ier = 0;
  auto failed = [&](I4 step, I4 code) {
    ier = code;
    trace::failure(trace::stepHundred(step, ier), "ISS184;");
  };
  R8 xq[3];
  if (!isEdge(e) || !pointOf(q, xq, ier)) return failed(1, ier != 0 ? ier : ier::kIndexOutOfRange);
  I4 ext = 0;
  R8 d = 1.0e10;
  isgwpcd(xq, wb::are(e).I4AZM, extOf(wb::are(e).I4AEX1), extOf(wb::are(e).I4AEX2), ext, d, ier);
  if (ier != 0) return failed(2, ier);
  if (d > tol1Squared()) return;
  I4 w = 0;
  if (istnps(w, 0, ier) != 0) return failed(3, ier);
  wb::pnt(w).I4PEXT = ext;
  wb::pnt(w).I4PARE = e;
  insertAfter(q, w);
  pushPending(e, w);
  const I4 t = wb::are(e).I4AJUM;
  const I2 mark = wb::are(e).I2AZT;
  std::int8_t flat = 0;
  if (isttrs(e, booleanTolerance(), scratch, flat, ier) != 0 || ier != 0) return failed(4, ier != 0 ? ier : -1);
  wb::are(e).I2AZT = mark;
  I4 k = e;
  if (wb::are(e).I4APPR >= 1 && isEdge(t)) {
    I4 carried = 0;
    iss118(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, w, t, wb::are(t).I4AEX1, wb::are(t).I4AEX2, 1, 0, 1, carried,
           ier);
    if (ier != 0) return failed(5, ier);
    if (isPoint(carried)) pushPending(t, carried);
    const I2 sense = wb::are(e).I2ASNS;
    const bool second = wb::are(f).I4AEX2 == q, first = wb::are(f).I4AEX1 == q;
    I4 s = (sense == 1 && second) || (sense == -1 && first) ? 1 : 2;
    // The part of E from the dead end to Q is the one joined to F: the new part (1) when E
    // starts there, else E itself keeps it (2).  F may be a boundary edge running against E.
    const I4 atDeadEnd = second ? wb::are(f).I4AEX1 : first ? wb::are(f).I4AEX2 : 0;
    const I4 startE = sense == -1 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1;
    const I4 endE = sense == -1 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2;
    if (isPoint(atDeadEnd) && inRingOf(startE, atDeadEnd))
      s = 1;
    else if (isPoint(atDeadEnd) && inRingOf(endE, atDeadEnd))
      s = 2;
    I4 made = 0;
    if (isfr39(e, w, s, made, ier) != 0) return failed(6, ier);
    if (made >= 1) {
      k = made;
      const I2 faceMark = isFace(wb::are(k).I4ANF) ? wb::fac(wb::are(k).I4ANF).I2FZT : mark;
      for (const I4 x : {k, wb::are(k).I4AJUM, e, wb::are(e).I4AJUM})
        if (isEdge(x)) wb::are(x).I2AZT = faceMark;
      if (debug == 2) rt::writeFree(6, {" 184/ DECOUPE ARETE ADJACENTE OK:", q, g});
    }
  }
  seedEquivalences(k);
  wb::are(f).I4AEQU = wb::are(k).I4AEQU;
  wb::are(k).I4AEQU = f;
}

}  // extern "C"
