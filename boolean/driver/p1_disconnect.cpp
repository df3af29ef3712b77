// Disconnection analysis of the seam (iss160), run once by phase 1 for every code that does
// not close the seam in rounds: the dead ends listed (iss164), the flattenings dropped
// (iss172), then pass after pass over the list, each dead end treated in a fixed order:
// removal of a degenerate or stray cutting edge (iss173), vertex merge (iss174), and by the
// edges of either operand at its point (iss161): boundary contact and junction (iss177,
// iss178), capping by projection (iss181), merge of coincident adjacent edges (iss182).
// A pass that treated anything but twin-chain merges rebuilds the list and runs again.
//
// Work areas: descriptor 2 of the WorkAreaBlock holds the DeadEndList; the descriptor after
// it the vertex flags of the list build, then the vertex sort's scratch (with the two after
// it).  Every loop is bounded (AnalysisBounds): a number of passes, and within a pass a
// number of treatments in a row of one dead end left at one position of the list and of
// treatments per entry the pass began with; a bound reached is traced and ends the pass (or
// the analysis) as a pass that treats nothing would.

#include "boolean/driver/closing.h"

namespace closing {

AnalysisBounds& analysisBounds() {
  static AnalysisBounds bounds;
  return bounds;
}

}  // namespace closing

namespace {

using namespace closing;

constexpr I4 kAdjacent = 20;

}  // namespace

extern "C" {

I4 iss170(V list, I count, cI key, I ier) {
  if (count < 0) {
    ier = -1;
    trace::failure(-99, "ISS170  ");
    return 1;
  }
  ier = 0;
  auto* entries = static_cast<DeadEnd*>(list);
  for (I4 k = 1; k <= count; ++k) {
    if (entries[k - 1].vertex != key) continue;
    work::copyBytes(entries + k, I8(8) * (count - k), entries + k - 1);
    --count;
    break;
  }
  return 0;
}

void iss161(cI vertex, I4* listA, I countA, I4* listB, I countB, cI maximum, I ier) {
  const I4 p = vertex;
  if (debugLevel() == 2) {
    stars(49);
    rt::writeFree(6, {" ISS161 RECHERCHE ADJASCENCE SUR", p});
    stars(49);
  }
  ier = 0;
  countA = 0;
  countB = 0;
  if (maximum < 1 || !isPoint(p) || wb::pnt(p).I4PEQU == p) return;
  const I4 e0 = wb::pnt(p).I4PARE;
  bt::walkRing(p, [&](I4 m) {
    const I4 e2 = wb::pnt(m).I4PARE;
    if (!isEdge(e2)) return true;
    const I4 mark = wb::are(e2).I2AZT;
    if (mark != 1 && mark != 2) return true;
    if (inEquivalenceRingOf(e0, e2) || wb::are(e2).I4ASUI < 0 || wb::are(e2).I4ANF < 1) return true;
    I4* list = mark == 1 ? listA : listB;
    I4& count = mark == 1 ? countA : countB;
    if (count < maximum) list[count++] = e2;
    return countA < maximum && countB < maximum;
  });
}

void iss160(const I4* list1, cI count1, const I4* list2, cI count2, I4* edgeCells, I4* vertexCells, WorkArea* work,
            cI code, I ier) {
  const I4 debug = debugLevel();
  if (debug == 2) {
    stars(49);
    rt::writeFree(6, {" ISS160 ANALYSE LA DISCONNECTABILITE APRES ISS100"});
    stars(49);
    altver();
  }
  ier = 0;
  WorkArea& list = work[0];
  WorkArea& flags = work[1];
  WorkArea* scratch = &work[1];
  // The cell tables hold the records that were there when the cells were made.
  const I4 cellAre = wb::areTable().NBX, cellPnt = wb::pntTable().NBX;
  const AnalysisBounds& bounds = analysisBounds();
  auto finish = [&] {
    if (debug == 2) altver();
  };
  auto failed = [&] {
    trace::failure(100 * ier, "ISS160;");
    finish();
  };
  for (I4 pass = 1;; ++pass) {
    if (pass > bounds.passes) {
      trace::failure(bounds.passes, "ISS160_BORNE_PASSES;");
      return finish();
    }
    buildDeadEndList(list1, count1, list2, count2, code, edgeCells, vertexCells, cellAre, cellPnt, flags, list, ier);
    if (ier != 0) return failed();
    if (list.count == 0) return finish();
    I4 removed = 0;
    if (iss172(list, removed, ier) != 0 || ier != 0) return failed();
    if (list.count == 0) return finish();
    I4 treated = 0, merges = 0, repeats = 0, lastTreatedAt = 0, lastTreated = 0;
    const I4 budget = bounds.treatmentsPerEntry * list.count;
    for (I4 i = 1; i <= list.count;) {
      const DeadEnd entry = deadEnd(list, i);
      const I4 p = entry.vertex;
      const I4 e = isPoint(p) ? wb::pnt(p).I4PARE : 0;
      if (!isEdge(e) || wb::are(e).I4ASUI < 0 || wb::are(e).I4ANF < 1 || wb::are(e).I4AS1 < 1) {
        if (iss170(work::word(list.table(), 1), list.count, p, ier) != 0) return failed();
        if (deadEnd(list, i).vertex == p && i <= list.count) ++i;  // an entry that stays is passed over
        continue;
      }
      if (debug == 2) rt::writeFree(6, {"ISS160 IMPASSE EN COURS", p, "DANS ARETE", e, "DE TYPE", entry.type});
      I4 found = 0;
      iss166(p, code, list, found, ier);
      if (ier != 0) return failed();
      if (found == 0) continue;
      bool done = false;
      I4 result = 0;
      if (iss173(p, e, list, result, ier) != 0 || ier != 0) return failed();
      done = result > 0;
      if (!done) {
        if (iss174(p, e, list, result, scratch, ier) != 0 || ier != 0) return failed();
        done = result == 1;
      }
      if (!done) {
        I4 a[kAdjacent] = {}, b[kAdjacent] = {}, na = 0, nb = 0;
        iss161(p, a, na, b, nb, kAdjacent, ier);
        if (ier != 0) return failed();
        // Capping with each edge of a list in turn: the new edge takes the list's mark for
        // new edges; a capping that answers 1 ends the loop over the list.
        auto cap = [&](const I4* adjacent, I4 n, I2 newMark, bool bothLists) {
          for (I4 k = 0; k < n; ++k) {
            const I4 w = adjacent[k];
            if (!isEdge(w) || wb::are(w).I4ANF < 1) continue;
            I4 q = 0, f = 0, r = 0;
            iss181(e, p, w, q, f, r, scratch, ier);
            if (ier != 0) return false;
            if (r != 1) continue;
            if (isEdge(f)) wb::are(f).I2AZT = newMark;
            I4 still = 0;
            iss166(p, code, list, still, ier);
            if (ier != 0) return false;
            if (still == 0) {
              if (isEdge(f) && isPoint(q) && isEdge(wb::pnt(q).I4PARE)) {
                I4 moved = 0;
                iss166(q, code, list, moved, ier);
                if (ier != 0) return false;
                if (moved != 0 && debug == 2) rt::writeFree(6, {"ISS160 IMPASSE DEPLACEE EN", q});
              }
              done = true;
            } else if (isEdge(f) && debug == 2) {
              if (bothLists)
                rt::writeFree(6, {"ISS160 IMPASSE SENSEE REGLEE", "PAR ISS181 MAIS QUI RESTE KO", p});
              else
                rt::writeFree(6, {"ISS160 IMPASSE SENSEE REGLEE PAR", "ISS181 MAIS QUI RESTE KO", p});
            }
            return true;
          }
          return true;
        };
        const I2 markE = wb::are(e).I2AZT;
        if (na == 0 && nb == 0) {
          I4 res = 0;
          iss177(p, list, 0, res, scratch, ier);
          if (ier != 0) return failed();
          done = res == 1 || res == 2;
          if (!done) {
            iss178(p, list, res, scratch, ier);
            if (ier != 0) return failed();
            done = res == 1 || res == 2;
          }
        } else if (na == 0 || nb == 0) {
          const bool onlyB = na == 0;
          if (markE != (onlyB ? 2 : 1)) {
            if (!cap(onlyB ? b : a, onlyB ? nb : na, onlyB ? 1 : 2, false)) return failed();
            if (!done) {
              I4 res = 0;
              iss177(p, list, 1, res, scratch, ier);
              if (ier != 0) return failed();
              done = res > 0;
            }
          }
        } else {
          I4 res = 0, x = 0, y = 0;
          iss182(a, na, b, nb, res, x, y, ier);
          if (ier != 0) return failed();
          if (res == 1) {
            ++merges;
            unlist(list, p);
            done = true;
          } else {
            if (!cap(b, nb, 1, true)) return failed();
            if (!done && !cap(a, na, 2, true)) return failed();
          }
        }
      }
      if (!done) {
        ++i;
        continue;
      }
      ++treated;
      // Repeats count the treatments of one dead end (a record of one ring) left at one
      // position; another dead end moving up into it starts again.
      repeats = i == lastTreatedAt && inRingOf(p, lastTreated) ? repeats + 1 : 1;
      lastTreatedAt = i;
      lastTreated = p;
      if (treated >= budget + bounds.repeats) {
        trace::failure(treated, "ISS160_BORNE_TRAITEMENTS;");
        break;
      }
      if (repeats >= bounds.repeats) {
        trace::failure(p, "ISS160_BORNE_IMPASSE;");
        repeats = 0;
        ++i;
      }
    }
    if (treated < 1 || treated == merges) return finish();
  }
}

}  // extern "C"
