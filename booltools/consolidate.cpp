// Consolidation after loading (istch3, istch33, istch34: one body; istbou, istca1): every
// edge of a loaded volume ends up with one twin running the other way.  Degenerate and
// doubled edges are removed, a twin the model lacks is built on the neighbouring face,
// crossed twins are paired again, pieces running the wrong way are reversed, inverted faces
// turned over (istch5), and an open solid's edges that cannot be made consistent get
// virtual twins.  The heads of the released-record lists stay 0 throughout.
//
// Changes made before a failure stay in the tables: the caller abandons the work data base.

#include <algorithm>

#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "booltools/state.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kSkin = 13, kBoundary = 253, kIndirection = 232;
constexpr I4 kRetries = 3;
constexpr I4 kStopped = -2;  // a walk stopped on purpose

struct Failure {
  I4 ier = 0, stage = 0;
};

AreRecord& are(I4 e) { return wb::are(e); }
bool isEdge(I4 e) { return wb::exists(Entity::ARE, e); }
I4 twinOf(I4 e) { return are(e).I4AJUM; }
I4 prevOf(I4 e) { return are(e).I4APRC; }
I4 nextOf(I4 e) { return are(e).I4ASUI; }
I4 startOf(I4 e) { return are(e).I2ASNS == 1 ? are(e).I4AEX1 : are(e).I4AEX2; }
I4 endOf(I4 e) { return are(e).I2ASNS == 1 ? are(e).I4AEX2 : are(e).I4AEX1; }
I4 extOf(I4 vertex) { return wb::exists(Entity::PNT, vertex) ? wb::pnt(vertex).I4PEXT : 0; }

// e's twin names it back and their senses multiplied (in 16 bits) give -1.
bool wellPaired(I4 e) {
  const I4 t = twinOf(e);
  return isEdge(t) && t != e && twinOf(t) == e && I2(are(e).I2ASNS * are(t).I2ASNS) == -1;
}

void faceModified(I4 f) {
  if (!wb::exists(Entity::FAC, f)) return;
  FacRecord& r = wb::fac(f);
  if (r.IFJEL != 0) r.IFJELO = r.IFJEL;
  r.IFJEL = 0;
}
void edgeModified(I4 e) {
  AreRecord& x = are(e);
  if (x.IAJEL > 0) {
    x.IAJELO = x.IAJEL;
    x.IAJEL = 0;
  }
}

// The edge's piece reversed between its end points; its vertices at the new piece's ends
// and its sense negated, so that it runs where it ran.
Failure reverse(I4 e, I4 stage) {
  const I4 ends[2] = {extOf(are(e).I4AEX1), extOf(are(e).I4AEX2)};
  I4 piece = 0, ier = 0;
  if (isginv(are(e).I4AZM, ends, piece, ier) != 0) return {ier != 0 ? ier : ier::kMissingOrWrongType, stage};
  are(e).I4AZM = piece;
  if (wb::exists(Entity::PNT, are(e).I4AEX1)) wb::pnt(are(e).I4AEX1).I4PEXT = -1;
  if (wb::exists(Entity::PNT, are(e).I4AEX2)) wb::pnt(are(e).I4AEX2).I4PEXT = -2;
  are(e).I2ASNS = I2(-are(e).I2ASNS);
  return {};
}

// a and b made twins; mode -1 reverses b first; their model edges and faces given up.
Failure pair(I4 a, I4 b, I4 mode) {
  if (mode != 1 && mode != -1) return {};
  if (mode == -1)
    if (Failure f = reverse(b, 3); f.ier) return f;
  are(a).I4AJUM = b;
  are(b).I4AJUM = a;
  for (const I4 x : {a, b}) {
    are(x).IAJEL = 0;
    if (wb::exists(Entity::FAC, are(x).I4ANF)) wb::fac(are(x).I4ANF).IFJEL = 0;
  }
  return {};
}

// Two new virtual twin edges at the end of the ARE table, each the other's neighbours.
bool appendVirtualPair(I4& b1, I4& b2) {
  TableDescriptor& d = wb::areTable();
  if (I8(d.NBX) + 2 > d.ILM || d.IRX == 0)
    if (!bt::growTable(Entity::ARE, bt::grownCapacity(I8(d.NBX) + 2, std::max(2 * I8(d.NBX), I8(d.NBX) + 200))))
      return false;
  b1 = ++d.NBX;
  b2 = ++d.NBX;
  for (const I4 b : {b1, b2}) {
    AreRecord& v = are(b);
    v = AreRecord{};
    v.IAJEL = v.IAJELO = v.I4AS1 = v.I4ANF = v.I4ANL = v.I4AZM = v.I4AEX1 = v.I4AEX2 = -1;
    v.I2AVIF = 2;
    v.I2AIND = 1;
    v.I2AOK = 1;
    v.ANGVIF = 0.0;
  }
  are(b1).I4APRC = are(b1).I4ASUI = b2;
  are(b2).I4APRC = are(b2).I4ASUI = b1;
  return true;
}

class Consolidation {
 public:
  Consolidation(I4 vol, R8 tol) : vol_(vol), tol_(tol), tol2_(tol * tol) {}

  bool changed() const { return changed_; }

  Failure run() {
    if (Failure f = resetPass(); f.ier) return f;
    for (I4 round = 0;; ++round) {
      if (Failure f = twinPass(); f.ier) return f;
      if (!orientation_) return {};
      I4 unresolved = 0;
      if (Failure f = repairPass(unresolved); f.ier) return f;
      if (unresolved > 0) {
        trace::failure(999, "CH3_ORN;");
        I4 ier = 0;
        if (istch5(vol_, ier) != 0) return {ier, 1};
      }
      bool sound = true;
      const Failure f = orientationCheck(round >= kRetries, sound);
      if (f.ier != 0 && f.ier != kStopped) return f;
      if (sound || round >= kRetries) return {};
    }
  }

 private:
  // The volume's edges in walk order from after `cursor` (0: the first).  visit(e) answers
  // the cursor to go on from: e itself, 0 to start again, or another edge.
  template <class Visit>
  Failure walk(Visit&& visit) {
    const I4 bound = wb::areTable().NBX;
    I4 domain = 0, face = 0, loop = 0, edge = 0, e = 0;
    I4 steps = 0, restarts = 0;
    for (;;) {
      const I4 end = isblvk(90, vol_, domain, face, loop, edge, edge, e);
      if (e != 0) return {-1, 1};
      if (end != 0) return {};
      if (++steps > wb::areTable().NBX + 1) return {-1, 1};
      I4 from = edge;
      if (Failure f = visit(edge, from); f.ier) return f;
      if (from == 0) {
        if (++restarts > 4 * bound + 4) return {-1, 1};
        domain = face = loop = edge = 0;
        steps = 0;
      } else if (from != edge) {
        // go on after `from`: the walk is taken up again at its loop
        domain = face = loop = 0;
        edge = 0;
        I4 d = 0, f = 0, l = 0, x = 0;
        bool found = false;
        for (I4 k = 0; k <= wb::areTable().NBX && isblvk(90, vol_, d, f, l, x, x, e) == 0 && e == 0; ++k)
          if (x == from) {
            found = true;
            break;
          }
        if (e != 0) return {-1, 1};
        if (found) {
          domain = d;
          face = f;
          loop = l;
          edge = x;
        }
        steps = 0;
      }
    }
  }

  Failure resetPass() {
    return walk([](I4 e, I4&) -> Failure {
      AreRecord& a = are(e);
      if (!wb::exists(Entity::PNT, a.I4AEX1) || !wb::exists(Entity::PNT, a.I4AEX2)) return {-1, 1};
      a.I4APPR = 0;
      for (const I4 p : {a.I4AEX1, a.I4AEX2}) {
        wb::pnt(p).I4PEQU = p;
        wb::pnt(p).I4PSUI = 0;
      }
      return {};
    });
  }

  Failure pointOf(I4 e, I4 vertex, R8* xyz) {
    I4 ext = extOf(vertex), ier = 0;
    if (isgeva(are(e).I4AZM, 1, &ext, 1, xyz, ier) != 0) return {ier != 0 ? ier : ier::kMissingOrWrongType, 4};
    return {};
  }
  // The squared distance from the end of e's previous edge to the start of its next.
  Failure gapAround(I4 e, R8& d2) {
    R8 p[3], n[3];
    if (Failure f = pointOf(prevOf(e), endOf(prevOf(e)), p); f.ier) return f;
    if (Failure f = pointOf(nextOf(e), startOf(nextOf(e)), n); f.ier) return f;
    d2 = cadis(p, n);
    return {};
  }
  Failure degenerate(I4 e, bool& answer) {
    I4 d = 0, ier = 0;
    if (istdgn(e, are(e).I4AEX1, are(e).I4AEX2, tol_, 0, d, ier) != 0) return {ier, 2};
    answer = d == 1;
    return {};
  }
  Failure remove(I4 e) {
    I4 ier = 0;
    if (istdas(e, ier) != 0) return {ier, 3};
    return {};
  }
  // Deletes a and b, traces each, and starts the pass again.
  Failure removePair(I4 a, const char* textA, I4 b, const char* textB, I4& from) {
    if (Failure f = remove(a); f.ier) return f;
    if (Failure f = remove(b); f.ier) return f;
    trace::failure(a, textA);
    trace::failure(b, textB);
    from = 0;
    return {};
  }
  Failure coincidence(I4 a, I4 b, I4& code) {
    I4 ier = 0;
    code = 0;
    if (isgcaak(are(a).I4AZM, extOf(are(a).I4AEX1), extOf(are(a).I4AEX2), are(b).I4AZM, extOf(are(b).I4AEX1),
                extOf(are(b).I4AEX2), code, ier) != 0)
      return {ier != 0 ? ier : ier::kMissingOrWrongType, 10};
    return {};
  }

  // Step 3: the twin pass.
  Failure twinPass() {
    return walk([&](I4 e, I4& from) -> Failure {
      const I4 t = twinOf(e);
      if (t == 0 || t == e) {
        are(e).I4AJUM = 0;
        return twinless(e, from);
      }
      if (isEdge(t) && twinOf(t) == e) {
        if (wellPaired(e)) return {};
        return sameSense(e, t, from);
      }
      // A chain that does not name e back is dissolved; e drops its own link too, so that
      // it is twinless indeed.
      I4 x = t, last = t;
      for (I4 steps = 0; x > 0 && steps <= wb::areTable().NBX; ++steps) {
        if (!isEdge(x)) {  // a link out of the table counts as an end of 0
          last = 0;
          break;
        }
        const I4 next = twinOf(x);
        are(x).I4AJUM = 0;
        last = next;
        x = next;
      }
      if (last < 0) return {};
      are(e).I4AJUM = 0;
      return twinless(e, from);
    });
  }

  // Steps 3.3 to 3.5: an edge without a twin.
  Failure twinless(I4 e, I4& from) {
    bool small = false;
    if (Failure f = degenerate(e, small); f.ier) return f;
    const I4 prev = prevOf(e);
    if (small && prev == e) {
      trace::failure(e, "CH3_EL1;");
      faceModified(are(e).I4ANF);
      if (Failure f = remove(e); f.ier) return f;
      from = 0;
      return {};
    }
    R8 gap = 0;
    if (Failure f = gapAround(e, gap); f.ier) return f;
    if (small && gap <= tol2_) {
      faceModified(are(e).I4ANF);
      if (Failure f = remove(e); f.ier) return f;
      trace::failure(e, "CH3_EL2;");
      from = 0;
      return {};
    }
    if (twinOf(prev) == 0) {
      I4 code = 0;
      if (Failure f = coincidence(e, prev, code); f.ier) return f;
      if (code == 0) return {114, 12};
      are(e).I4AJUM = e;
      are(prev).I4AJUM = prev;
      if (Failure f = remove(e); f.ier) return f;
      if (Failure f = remove(prev); f.ier) return f;
      trace::failure(e, "CH3_EL5;");
      from = 0;
      return {};
    }
    // About e's end vertex: between which neighbours its twin is missing.
    R8 p[3], n[3];
    if (Failure f = pointOf(prev, endOf(prev), p); f.ier) return f;
    if (Failure f = pointOf(nextOf(e), startOf(nextOf(e)), n); f.ier) return f;
    // The walk ends at e, or (a mend: it would run for ever) back at its first edge, after
    // as many steps as the table has edges, or at a link out of the table.
    const I4 bound = wb::areTable().NBX;
    const I4 c0 = isEdge(twinOf(prev)) ? prevOf(twinOf(prev)) : 0;
    I4 c = c0;
    for (I4 steps = 0; c != e && isEdge(c) && steps <= bound && (steps == 0 || c != c0); ++steps) {
      const I4 cn = nextOf(c);
      R8 e1[3], s1[3];
      if (Failure f = pointOf(c, endOf(c), e1); f.ier) return f;
      if (Failure f = pointOf(cn, startOf(cn), s1); f.ier) return f;
      if (cadis(e1, n) < cadis(e1, p) && cadis(s1, p) < cadis(s1, n)) return buildTwin(e, c);
      if (twinOf(c) < 1) {
        I4 code = 0;
        if (Failure f = coincidence(e, c, code); f.ier) return f;
        if (code == 0) return {89, 11};
        if (code == -1)
          if (Failure f = reverse(c, 8); f.ier) return f;
        if (Failure f = pair(e, c, 1); f.ier) return f;
        trace::failure(e, code == 1 ? "CH3_MRG1;" : "CH3_MRG2;");
        if (!wellPaired(e)) return sameSense(e, c, from);
        return {};
      }
      c = isEdge(twinOf(c)) ? prevOf(twinOf(c)) : 0;
    }
    // No place for a twin: the neighbours are stretched over e.
    I4 done = 0, ier = 0;
    if (istbou(e, done, ier) != 0 || done == 0) return {ier != 0 ? ier : -1, 24};
    from = prev;
    return {};
  }

  // The missing twin of e, laid on c's face after c.
  Failure buildTwin(I4 e, I4 c) {
    I4 piece = 0, first = 0, second = 0, ier = 0;
    const I4 support = wb::exists(Entity::FON, are(c).I4AS1) ? wb::fon(are(c).I4AS1).ISJEL : 0;
    if (isgwpf(are(e).I4AZM, extOf(are(e).I4AEX1), extOf(are(e).I4AEX2), support, piece, first, second, ier) != 0)
      return {ier != 0 ? ier : ier::kMissingOrWrongType, 5};
    I4 w = 0, v1 = 0, v2 = 0;
    if (istnas(w, 0, ier) != 0) return {ier, 6};
    if (istnps(v1, 0, ier) != 0 || istnps(v2, 0, ier) != 0) return {ier, 6};
    for (const auto& [v, ext] : {std::pair{v1, first}, std::pair{v2, second}}) {
      PntRecord& r = wb::pnt(v);
      r.I4PEXT = ext;
      r.I4PARE = w;
      r.I4PEQU = v;
    }
    AreRecord& x = are(w);
    x.I4AS1 = are(c).I4AS1;
    x.I4ANF = are(c).I4ANF;
    x.I4ANL = are(c).I4ANL;
    x.I4AZM = piece;
    x.I4AEX1 = v1;
    x.I4AEX2 = v2;
    x.I2ASNS = I2(-are(e).I2ASNS);
    x.I4AJUM = e;
    are(e).I4AJUM = w;
    const I4 cn = nextOf(c);
    x.I4APRC = c;
    x.I4ASUI = cn;
    are(cn).I4APRC = w;
    are(c).I4ASUI = w;
    faceModified(x.I4ANF);
    trace::failure(e, "CH3_JUM;");
    return {};
  }

  // Step 3.6: a pair e, t that names itself but runs one way.
  Failure sameSense(I4 e, I4 t, I4& from) {
    if (are(t).I4AZM == -1) {
      are(t).I2ASNS = I2(-are(e).I2ASNS);
      return {};
    }
    if (prevOf(e) == e) {
      are(e).I2ASNS = I2(-are(t).I2ASNS);
      return {};
    }
    if (prevOf(t) == t) {
      are(t).I2ASNS = I2(-are(e).I2ASNS);
      return {};
    }
    if (are(e).I4ANF == are(t).I4ANF) {
      if (t != prevOf(e) && t != nextOf(e)) return {ier::kMissingOrWrongType, 13};
      faceModified(are(e).I4ANF);
      return removePair(e, "CH3_ELI5;", t, "CH3_ELI6;", from);
    }
    if (!wellPaired(prevOf(e)) || !wellPaired(nextOf(e)) || !wellPaired(prevOf(t)) || !wellPaired(nextOf(t))) {
      orientation_ = true;
      return {};
    }
    R8 gapE = 0, gapT = 0;
    if (Failure f = gapAround(e, gapE); f.ier) return f;
    if (Failure f = gapAround(t, gapT); f.ier) return f;
    if (gapE < tol2_ && gapT < tol2_) {
      bool de = false, dt = false;
      if (Failure f = degenerate(e, de); f.ier) return f;
      if (Failure f = degenerate(t, dt); f.ier) return f;
      if (de && dt) {
        faceModified(are(e).I4ANF);
        faceModified(are(t).I4ANF);
        return removePair(e, "CH3_EL3;", t, "CH3_EL4;", from);
      }
    }
    I4 sense = 0, ier = 0;
    if (isgsen(are(e).I4AZM, extOf(are(e).I4AEX1), extOf(are(e).I4AEX2), are(t).I4AZM, extOf(are(t).I4AEX1),
               extOf(are(t).I4AEX2), sense, ier) != 0)
      return {ier != 0 ? ier : ier::kMissingOrWrongType, 7};
    if (sense == -1) {
      if (Failure f = reverse(t, 8); f.ier) return f;
      are(t).I2ASNS = I2(-are(e).I2ASNS);
      edgeModified(t);
      faceModified(are(t).I4ANF);
      trace::failure(t, "CH3_INV;");
    } else if (gapE < tol2_) {
      are(e).I2ASNS = I2(-are(e).I2ASNS);
    } else if (gapT < tol2_) {
      are(t).I2ASNS = I2(-are(t).I2ASNS);
    } else {
      orientation_ = true;
    }
    return crossedPairs(e, t);
  }

  // Crossed twins about e's end vertex: e paired with c, t with c's twin w.
  Failure crossedPairs(I4 e, I4 t) {
    R8 q1[3], q2[3];
    if (Failure f = pointOf(e, are(e).I4AEX1, q1); f.ier) return f;
    if (Failure f = pointOf(e, are(e).I4AEX2, q2); f.ier) return f;
    const I4 limit = wb::areTable().NBX - 1;
    I4 c = isEdge(nextOf(e)) ? twinOf(nextOf(e)) : 0;
    for (I4 step = 0; step < limit && isEdge(c) && c != e; ++step) {
      const I4 w = twinOf(c);
      if (c != t && are(c).I4AZM > 0 && isEdge(w)) {
        R8 r1[3], r2[3];
        if (Failure f = pointOf(c, are(c).I4AEX1, r1); f.ier) return f;
        if (Failure f = pointOf(c, are(c).I4AEX2, r2); f.ier) return f;
        if (cadis(q1, r1) < tol2_ && cadis(q2, r2) < tol2_) {
          I4 code = 0;
          if (Failure f = coincidence(e, c, code); f.ier) return f;
          if (code == 1 && are(c).I2ASNS == -are(e).I2ASNS && are(c).I2ASNS == are(w).I2ASNS) {
            are(e).I4AJUM = c;
            are(c).I4AJUM = e;
            are(t).I4AJUM = w;
            are(w).I4AJUM = t;
            for (const I4 x : {e, c, t, w}) {
              if (are(x).IAJEL <= 0) continue;
              changed_ = true;
              edgeModified(x);
              if (wb::exists(Entity::FAC, are(x).I4ANF) && wb::fac(are(x).I4ANF).IFJEL > 0)
                faceModified(are(x).I4ANF);
            }
            return {};
          }
        }
      }
      c = isEdge(nextOf(c)) ? twinOf(nextOf(c)) : 0;
    }
    return {};
  }

  // Step 4: pairs still of one sense, tried against four re-pairings.
  Failure repairPass(I4& unresolved) {
    unresolved = 0;
    return walk([&](I4 e, I4&) -> Failure {
      const I4 t = twinOf(e);
      if (!isEdge(t) || I2(are(e).I2ASNS * are(t).I2ASNS) == -1) return {};
      ++unresolved;
      const I4 candidates[4] = {nextOf(t), prevOf(t), nextOf(e), prevOf(e)};
      for (int k = 0; k < 4; ++k) {
        const I4 n = candidates[k];
        if (!isEdge(n)) continue;
        const I4 m = twinOf(n);
        if (!isEdge(m) || I2(are(n).I2ASNS * are(m).I2ASNS) == -1) continue;
        I4 c1 = 0, c2 = 0, ier = 0;
        auto compare = [&](I4 a, I4 b, I4& code) {
          return isgcaa(are(a).I4AZM, extOf(are(a).I4AEX1), extOf(are(a).I4AEX2), are(b).I4AZM, extOf(are(b).I4AEX1),
                        extOf(are(b).I4AEX2), code, ier);
        };
        const I4 stage = 16 + 2 * k;
        // (an edge without a piece, a virtual twin, coincides with nothing)
        if (are(n).I4AZM == -1 || are(m).I4AZM == -1 || are(t).I4AZM == -1) continue;
        if (k < 2) {
          if (n == t || m == e) continue;
          if (compare(e, n, c1) != 0 || compare(t, m, c2) != 0) return {ier != 0 ? ier : ier::kMissingOrWrongType, 10};
          if (c1 == 0 || c2 == 0) continue;
          if (istca1(e, n, c1, ier) != 0) return {ier, stage};
          if (istca1(t, m, c2, ier) != 0) return {ier, stage + 1};
        } else {
          if (compare(n, t, c1) != 0 || compare(e, m, c2) != 0) return {ier != 0 ? ier : ier::kMissingOrWrongType, 10};
          if (c1 == 0 || c2 == 0) continue;
          if (istca1(n, t, c1, ier) != 0) return {ier, stage};  // by the n-t comparison
          if (istca1(e, m, c2, ier) != 0) return {ier, stage + 1};
        }
        --unresolved;
        return {};
      }
      return {};
    });
  }

  // Step 6: every edge well paired; after the last retry the pairs that are not get virtual
  // twins on a skin or explicit boundary, and fail elsewhere.
  Failure orientationCheck(bool last, bool& sound) {
    sound = true;
    I4 type = -1;
    return walk([&](I4 e, I4&) -> Failure {
      if (wellPaired(e)) return {};
      sound = false;
      if (!last) return {kStopped, 0};  // the first is enough: another round
      if (type < 0) {
        I4 pointer = 0, ier = 0, subtype = 0;
        if (giucnz(wb::vol(vol_).IVJELO, pointer, ier) != 0) {
          trace::failure(888, "CH3_ORN;");
          return {ier::kMissingOrWrongType, 9};
        }
        lectyp(pointer, type, subtype);
        if (type == kIndirection) type = subtype;
      }
      if (type != kSkin && type != kBoundary) {
        trace::failure(815, "CH3_ORN;");
        return {ier::kMissingOrWrongType, 15};
      }
      const I4 t = twinOf(e);
      I4 b1 = 0, b2 = 0;
      if (!appendVirtualPair(b1, b2)) return {ier::kAllocationRefused, 2};
      are(b1).I4AJUM = e;
      are(b1).I2ASNS = I2(-are(e).I2ASNS);
      are(e).I4AJUM = b1;
      are(e).I2AZT = -2;
      if (isEdge(t) && t != e && are(t).I4AZM != -1) {
        are(b2).I4AJUM = t;
        are(b2).I2ASNS = I2(-are(t).I2ASNS);
        are(t).I4AJUM = b2;
        are(t).I2AZT = -2;
      }
      return {};
    });
  }

  I4 vol_;
  R8 tol_, tol2_;
  bool orientation_ = false, changed_ = false;
};

I4 consolidate(I4 vol, R8 tol, I4* changed, I4& ier) {
  ier = 0;
  if (changed != nullptr) *changed = 0;
  trace::failure(vol, "ISTCH3;");
  bt::AreFreeList = 0;
  bt::PntFreeList = 0;
  Failure f{ier::kIndexOutOfRange, 1};
  bool anyChange = false;
  if (wb::exists(Entity::VOL, vol)) {
    Consolidation c(vol, tol);
    f = c.run();
    anyChange = c.changed();
  }
  bt::AreFreeList = 0;
  bt::PntFreeList = 0;
  if (changed != nullptr) *changed = anyChange ? 1 : 0;
  if (f.ier == 0) return 0;
  ier = f.ier;
  trace::failure(trace::stepHundred(f.stage, ier), "ISTCH3;");
  return 1;
}

}  // namespace

extern "C" {

I4 istch3(cI vol, I ier) { return consolidate(vol, blk::TOL(1), nullptr, ier); }
I4 istch33(cI vol, I ier) { return consolidate(vol, 10 * blk::TOL(1), nullptr, ier); }
I4 istch34(cI vol, I changed, I ier) { return consolidate(vol, blk::TOL(1), &changed, ier); }

I4 istbou(cI indare, I done, I ier) {
  const I4 e = indare;
  done = 0;
  ier = 0;
  auto fail = [&](I4 code, I4 stage) { return bt::fail(ier, code, trace::stepHundred(stage, code), "ISTBOU  "); };
  if (!isEdge(e) || twinOf(e) != 0 || prevOf(e) == e || !isEdge(prevOf(e)) || !isEdge(nextOf(e))) return fail(-1, 1);
  // The neighbours stretched over e: the previous one at its end, the next one at its start.
  for (const bool before : {true, false}) {
    const I4 x = before ? prevOf(e) : nextOf(e);
    const I4 sense = are(x).I2ASNS == are(e).I2ASNS ? 1 : -1;
    const I4 side = before ? (are(x).I2ASNS == 1 ? 2 : 1) : (are(x).I2ASNS == 1 ? 1 : 2);
    I4 piece = 0, a = 0, b = 0;
    isgbou(are(x).I4AZM, extOf(are(x).I4AEX1), extOf(are(x).I4AEX2), side, are(e).I4AZM, extOf(are(e).I4AEX1),
           extOf(are(e).I4AEX2), sense, piece, a, b, ier);
    if (ier != 0) return fail(ier, before ? 2 : 4);
    are(x).I4AZM = piece;
    if (wb::exists(Entity::PNT, are(x).I4AEX1)) wb::pnt(are(x).I4AEX1).I4PEXT = a;
    if (wb::exists(Entity::PNT, are(x).I4AEX2)) wb::pnt(are(x).I4AEX2).I4PEXT = b;
  }
  I4 e2 = 0;
  if (isbchs(are(e).I4AEX1, are(e).I4AEX2, e2) != 0 || istdas(e, e2) != 0) return fail(e2 != 0 ? e2 : -1, 3);
  done = 1;
  return 0;
}

I4 istca1(cI a, cI b, cI mode, I ier) {
  ier = 0;
  if (!isEdge(a) || !isEdge(b)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::stepHundred(1, ier), "ISTCA1;");
    return 1;
  }
  const Failure f = pair(a, b, mode);
  if (f.ier == 0) return 0;
  ier = f.ier;
  trace::failure(trace::stepHundred(f.stage, ier), "ISTCA1;");
  return 1;
}

}  // extern "C"
