// Removal of the degenerate edges of a volume (iss052): each degenerate edge is handed to
// iss021, which removes it with its twin when both loops close up without them, or first
// reprojects a pair that is wider than long; the walk starts again after every removal.
// iss02d holds the trace level of iss021.

#include <algorithm>
#include <cmath>

#include "boolean/driver/closing.h"

namespace {

using namespace closing;

constexpr I4 kValid = 123456;
constexpr I4 kNegativeError = 89;
constexpr I4 kPointStep = 1, kDeleteStep = 3;

struct LevelStore {
  R8 value = 0;
  I4 validity = 0;
};
LevelStore& levelStore() {
  static LevelStore store;
  return store;
}

// The point of edge x's piece at fraction t of the stretch between its ends.
bool pointAt(I4 x, R8 t, R8* xyz, I4& ier) {
  const AreRecord& a = wb::are(x);
  isgwpe(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), t, 1, xyz, nullptr, nullptr, ier);
  return ier == 0;
}

// The pair (e, t) is wider than long: a gap between its starts or its ends beyond the
// shorter of the two lengths (all squared).
bool widerThanLong(I4 e, I4 t, bool& wider, I4& ier) {
  R8 e0[3], e1[3], t0[3], t1[3];
  if (!pointAt(e, 0, e0, ier) || !pointAt(e, 1, e1, ier) || !pointAt(t, 0, t0, ier) || !pointAt(t, 1, t1, ier))
    return false;
  const R8 lenE = cadis(e0, e1, 3), lenT = cadis(t0, t1, 3);
  wider = std::max(cadis(e0, t0, 3), cadis(e1, t1, 3)) > std::min(lenE, lenT);
  return true;
}

// Whether x's loop closes up without x: the end of its previous edge and the start of its
// next edge in the loop's direction, each read in that edge's own sense, within tol (gap2
// their squared distance).  An edge alone in its loop closes with gap 0.
bool sideCloses(I4 x, R8 tol, bool& closes, R8& gap2, I4& ier) {
  const AreRecord& a = wb::are(x);
  gap2 = 0;
  closes = true;
  if (a.I4ASUI == x) return true;
  R8 before[3], after[3];
  if (!isEdge(a.I4APRC) || !isEdge(a.I4ASUI)) {
    closes = false;
    return true;
  }
  const bool previousForward = wb::are(a.I4APRC).I2ASNS == 1, nextForward = wb::are(a.I4ASUI).I2ASNS == 1;
  if (!pointAt(a.I4APRC, previousForward ? 1 : 0, before, ier) || !pointAt(a.I4ASUI, nextForward ? 0 : 1, after, ier))
    return false;
  gap2 = cadis(before, after, 3);
  closes = gap2 < tol * tol;
  return true;
}

I4 faceModel(I4 e) {
  const I4 f = wb::are(e).I4ANF;
  return isFace(f) ? wb::fac(f).IFJELO : 0;
}
void writeFaceAnew(I4 e) {
  const I4 f = wb::are(e).I4ANF;
  if (isFace(f)) wb::fac(f).IFJEL = 0;
}

// Ring of equivalent vertices of a reaches b (b distinct from a).
bool sameRing(I4 a, I4 b) { return a != b && isPoint(a) && isPoint(b) && inRingOf(b, a); }

}  // namespace

extern "C" {

void iss02d(cI mode, R value, cV) {
  LevelStore& store = levelStore();
  switch (mode) {
    case 0:
      store.value = value;
      store.validity = kValid;
      break;
    case 1:
      value = store.validity == kValid ? store.value : 0;
      break;
    case -1:
      store.validity = 0;
      break;
    default:
      break;
  }
}

void iss021(cI edge, cR tol, I done, R maxgap, I ier) {
  R8 stored = 0;
  iss02d(1, stored, nullptr);
  const I4 level = I4(stored);
  const I4 e = edge;
  done = 0;
  ier = 0;
  if (!isEdge(e)) return;
  const I4 t = wb::are(e).I4AJUM;
  if (level >= 2) rt::writeFree(6, {"ENTREE DANS ISS021", e, t});
  I4 step = 0;
  auto fail = [&] {
    trace::failure(trace::stepHundred(step, ier), "ISS021;");
    if (level >= 1) rt::writeFree(6, {"ERREUR ISS021 SORTIE", ier, step});
    if (ier < 0) ier = kNegativeError;
  };
  if (!isEdge(t)) return;
  if (wb::are(t).I4AZM < 0) {
    if (wb::are(t).I4APRC != t) return;
    writeFaceAnew(e);
    if (level >= 1) rt::writeFree(6, {"ISS021 ELIMINATION BORD SKIN DGN ISOLE", wb::are(e).IAJELO, faceModel(e)});
    if (istdas(e, ier) != 0) {
      step = kDeleteStep;
      return fail();
    }
    done = 1;
    return;
  }
  bool wider = false;
  if (!widerThanLong(e, t, wider, ier)) {
    step = kPointStep;
    return fail();
  }
  if (!wider) return;
  if (level >= 2) rt::writeFree(6, {"ISS021 ARETE PLUS LARGE QUE LONGUE", e, t, wb::are(e).I4ANF, wb::are(t).I4ANF});
  bool closesE = false, closesT = false;
  R8 gapE = 0, gapT = 0;
  if (!sideCloses(e, tol, closesE, gapE, ier) || !sideCloses(t, tol, closesT, gapT, ier)) {
    step = kPointStep;
    return fail();
  }
  if (closesE && closesT) {
    maxgap = std::max(maxgap, std::sqrt(std::max(gapE, gapT)));
    if (level >= 1) rt::writeFree(6, {"ISS021 ELIMINATION ARETE ET JUMELLE", wb::are(e).IAJELO, wb::are(t).IAJELO});
    if (istdas(e, ier) != 0 || istdas(t, ier) != 0) {
      step = kDeleteStep;
      return fail();
    }
    done = 1;
    return;
  }
  // Reprojection of the longer edge onto the shorter one's support.
  R8 a0[3], a1[3], b0[3], b1[3];
  if (!pointAt(e, 0, a0, ier) || !pointAt(e, 1, a1, ier) || !pointAt(t, 0, b0, ier) || !pointAt(t, 1, b1, ier)) {
    step = kPointStep;
    return fail();
  }
  const bool eShorter = cadis(a0, a1, 3) <= cadis(b0, b1, 3);
  const I4 s = eShorter ? e : t, g = eShorter ? t : e;
  const I4 support = supportOf(s);
  I4 piece = 0, first = extOf(wb::are(g).I4AEX1), second = extOf(wb::are(g).I4AEX2);
  const I4 gFirst = first, gSecond = second;
  if (isgwpf(wb::are(g).I4AZM, gFirst, gSecond, support, piece, first, second, ier) == 0 && ier == 0) {
    AreRecord& sa = wb::are(s);
    sa.I4AZM = piece;
    if (isPoint(sa.I4AEX1)) wb::pnt(sa.I4AEX1).I4PEXT = first;
    if (isPoint(sa.I4AEX2)) wb::pnt(sa.I4AEX2).I4PEXT = second;
    sa.IAJEL = 0;
    writeFaceAnew(s);
    if (level >= 1) rt::writeFree(6, {"ISS021 REPROJECTION DE", sa.IAJELO, faceModel(s), "SUR", support});
    if (!widerThanLong(e, t, wider, ier)) {
      step = kPointStep;
      return fail();
    }
    if (!wider) return;
  }
  if (level >= 2)
    rt::writeFree(6, {"WARNING ISS021 ARETE PLUS LARGE QUE", "LONGUE NON ELIMINABLE", e, t, wb::are(e).IAJELO,
                      wb::are(t).IAJELO});
}

void iss052(cI vol, I ier) {
  ier = 0;
  const R8 tol = tol1();
  R8 maxgap = 0;
  if (!wb::exists(Entity::VOL, vol)) return;
  // Each restart follows a removal, which deletes at least one edge: at most as many
  // restarts as ARE has records, and each walk at most as many edges.
  for (I4 restarts = 0; restarts <= wb::areTable().NBX; ++restarts) {
    I4 domain = 0, face = 0, loop = 0, current = 0, previous = 0;
    bool restart = false;
    for (I4 steps = 0; steps <= wb::areTable().NBX && !restart; ++steps) {
      if (isblvo(vol, domain, face, loop, current, current) != 0) return;
      if (!isEdge(current) || (previous != 0 && !isEdge(previous))) return;
      const I4 e = current;
      previous = e;
      const AreRecord& a = wb::are(e);
      const I4 t = a.I4AJUM;
      bool test = false;
      if (isEdge(t) && wb::are(t).I4ANF == -1) {
        test = wb::are(t).I4ASUI == t;
      } else {
        test = a.I4ASUI != e && a.I4AEX1 != 0 && a.I4AEX1 != a.I4AEX2 && sameRing(a.I4AEX1, a.I4AEX2);
      }
      if (!test) continue;
      I4 degenerate = 0;
      if (istdgn(e, a.I4AEX1, a.I4AEX2, tol, 0, degenerate, ier) != 0 || ier != 0) return;
      if (degenerate != 1) continue;
      I4 done = 0, own = 0;
      iss021(e, tol, done, maxgap, own);
      restart = own == 0 && done == 1;
    }
    if (!restart) return;
  }
}

}  // extern "C"
