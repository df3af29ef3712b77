// The local repair of one face: pass A removes degenerate edges and the loops they form
// alone, pass B cuts away spikes (two consecutive edges running back over each other),
// keeping the twins and equivalent edges of the neighbouring faces consistent; the faces
// touched are listed through their work word and their loop starts checked at the end.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "booltools/booltools.h"
#include "booltools/edgework.h"
#include "booltools/walks.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using bt::extOf;
using bt::isEdge;
using bt::isFace;
using bt::isLoop;
using bt::isPoint;
using bt::markEdgeModified;
using bt::markFaceModified;

// Plain takes its limits from TOL(1); Tolerance and Free take the caller's tol. Tolerance also
// lets istppu raise W and SQ and may run the repair a second time. Free behaves differently only
// in repairPair, when the twins of a spike do not coincide.
enum class Entry { Plain = 1, Tolerance = 2, Free = 3 };

// The re-placement flag of istfaxt: set when istppu answered 142, cleared otherwise.
bool replaced = false;

// In a ring of edges, an edge that is its own successor makes up the whole loop.
bool alone(I4 e) { return wb::are(e).I4ASUI == e; }

// A failure: the stage and IER of the step.
struct Failure {
  I4 stage = 0;
  explicit operator bool() const { return stage != 0; }
};

// One object serves one call. status_ is 1 when the face is gone, 2 when it was changed and 3 when
// it was changed but suspect; 0 reports no repair. The steps find edges by number in the workbase
// tables, so a number kept across a deletion must be tested again before use.
class Repair {
 public:
  Repair(Entry entry, I4 face, R8 tol) : entry_(entry), face_(face), tol_(tol) {
    const R8 t1 = blk::TOL(1);
    // w_ is a length, while sq_ is a squared distance, ready to compare with the result of cadis.
    // Outside Plain, a large tol widens w_ but not sq_: with TOL(1) = 0.01 and tol = 0.05, w_ is
    // 0.05, sq_ is 0.00999 squared and small_ is 0.001.
    w_ = entry == Entry::Plain ? t1 : tol;
    sq_ = entry == Entry::Plain ? std::pow(0.999 * t1, 2) : std::pow(std::min(tol, 0.999 * t1), 2);
    small_ = entry == Entry::Plain ? 0.1 * t1 : std::min(tol, 0.1 * t1);
  }

  // 0 on success with status and IER answered, else 1.
  I4 call(I4& status, I4& ier) {
    // The flag outlives a call, so it is set anew here before anything reads it. Plain and Free do
    // not consult it.
    if (entry_ == Entry::Tolerance) placeAgain(true);
    for (I4 runs = 0;; ++runs) {
      status_ = 0;
      ier = 0;
      head_ = 0;
      t2_ = blk::TOL(2);
      // These belong to a single run and are cleared for the second one; w_ and sq_ are left alone
      // so that a raised tolerance stays in force.
      newPass_ = suspect_ = skipTouched_ = false;
      // The volume is noted before any edit, because the face may be deleted by the time its
      // volume is examined below.
      const I4 dom = wb::fac(face_).I4FDOM;
      volume_ = wb::exists(Entity::DOM, dom) ? wb::dom(dom).I4DVO : 0;
      if (const Failure f = run(ier); f) {
        trace::failure(trace::stepHundred(f.stage, ier), "ISTFAX  ");
        if (ier < 0) ier = ier::kBadMode;
        status = 0;
        return 1;
      }
      if (head_ != 0 && !skipTouched_ && istfx8(head_, ier) != 0) {
        trace::failure(trace::stepHundred(23, ier), "ISTFAX  ");
        if (ier < 0) ier = ier::kBadMode;
        status = 0;
        return 1;
      }
      // A second run needs a changed face, a flag still clear and runs at 0, so the loop body runs
      // at most twice.
      if (entry_ == Entry::Tolerance && status_ == 2 && !replaced && runs == 0) {
        I4 placeIer = 0;
        if (placeAgain(false, &placeIer)) continue;  // 142: a new run at the raised tolerance
        if (placeIer != 0) status_ = 0;
      }
      break;
    }
    // With the face gone and nothing left under I4VPR, the answer is carried by ier alone: status
    // becomes 0 and the function still returns 0, so a caller has to look at ier as well as the
    // return value.
    if (status_ == 1 && wb::exists(Entity::VOL, volume_) && wb::vol(volume_).I4VPR == 0) {
      ier = ier::kOperandEmptied;
      status_ = 0;
    }
    if (status_ == 2 && suspect_) status_ = 3;
    switch (status_) {
      case 1: trace::failure(face_, "FAX_OK  "); break;
      case 2: trace::failure(-face_, "FAX_LOCAL;"); break;
      case 3: trace::failure(face_, "FAX_LOCAL ORN SUSPECTE  "); break;
      default: break;
    }
    // A request for another pass is passed on as ier -1 with return value 0, and only when no
    // other code is waiting in ier.
    if (ier == 0 && newPass_) {
      trace::failure(-face_, "NOUVELLE PASSE;");
      ier = -1;
    }
    status = status_;
    return 0;
  }

 private:
  // istppu places a point of the face; 142 sets the re-placement flag and raises W and SQ
  // to TOL(1) (never lowering them).  True when it answered 142.
  bool placeAgain(bool atEntry, I4* answer = nullptr) {
    I4 iu = 0, iv = 0, ier = 0;
    R8 u = 0.0, v = 0.0;
    istppu(face_, 0, iu, iv, u, v, ier);
    if (answer != nullptr) *answer = ier == ier::kOperandEmptied ? 0 : ier;
    if (ier != ier::kOperandEmptied) {
      replaced = false;
      return false;
    }
    replaced = true;
    // TOL(1) is read after istppu has answered, not taken from the constructor. For example, w_ =
    // 0.01 and TOL(1) = 0.02 give w_ = 0.02 and sq_ = 0.01998 squared; small_ keeps its first
    // value.
    const R8 t1 = blk::TOL(1);
    if (atEntry ? t1 > tol_ : t1 > w_) {
      w_ = std::max(w_, t1);
      sq_ = std::max(sq_, std::pow(0.999 * t1, 2));
    }
    return true;
  }

  void touch(I4 f) { istfx7(f, head_); }

  // Deletes edge e, its face added to the touched list first.
  bool remove(I4 e, I4& ier) {
    // A number that is no edge counts as already removed. The face has to be read from the record
    // before istdas deletes the edge, otherwise istfx8 would not get to check that face's loop
    // starts.
    if (!isEdge(e)) return true;
    touch(wb::are(e).I4ANF);
    return istdas(e, ier) == 0;
  }

  bool faceGone() const { return wb::fac(face_).I4FSUI < 0; }

  Failure run(I4& ier) {
    const Failure a = passA(ier);
    // With status 1 the face no longer exists, so pass B must not walk it.
    if (a || status_ == 1) return a;
    return passB(ier);
  }

  // ---- pass A: degenerate edges ----

  Failure passA(I4& ier) {
    // The bound is taken once, from the table sizes at the start: 10 edges and 2 loops give 28, so
    // at most 29 rounds. Reaching it is not a failure; the pass simply stops.
    const I4 bound = 2 * (wb::areTable().NBX + wb::looTable().NBX + 2);
    changed_ = false;
    for (I4 rounds = 0; rounds <= bound; ++rounds) {
      bool restart = false;
      Failure f;
      // Every round walks from 0 again, since after a deletion or a loop merge the old position
      // may name an edge that has gone or moved.
      I4 loop = 0, e = 0;
      for (I4 steps = 0; steps <= wb::areTable().NBX && !restart; ++steps) {
        if (isblva(face_, loop, e, e) != 0) break;
        const Outcome o = degenerateEdge(e, ier, f);
        if (f) return f;
        if (o == Outcome::Ended) return {};
        restart = o == Outcome::Restart;
      }
      if (restart) continue;
      // A quiet round after changes gives istppu one more chance to raise w_, and then the edges
      // are tested again. Clearing changed_ lets the next quiet round end the pass.
      if (entry_ == Entry::Tolerance && changed_ && !replaced) {
        placeAgain(false);
        changed_ = false;
        continue;
      }
      return {};
    }
    return {};
  }

  // Left means go on to the next edge, and it also accompanies a failure, so f has to be tested
  // first. Restart means the tables changed and the walk position is stale. Ended closes the
  // current pass; it does not by itself mean that the face is gone.
  enum class Outcome { Left, Restart, Ended };

  Outcome degenerateEdge(I4 e, I4& ier, Failure& f) {
    I4 degenerate = 0, testIer = 0;
    // An edge that forms a whole loop is judged by TOL(1) even when w_ is wider, so a generous
    // tolerance does not swallow a small closed loop. A failing istdgn counts as not degenerate.
    const R8 tol = alone(e) ? blk::TOL(1) : w_;
    if (istdgn(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, tol, 0, degenerate, testIer) != 0 || degenerate != 1)
      return Outcome::Left;
    const I4 t = wb::are(e).I4AJUM;
    if (alone(e)) {
      const I4 l = wb::are(e).I4ANL;
      const I4 firstLoop = wb::fac(face_).I4FLPR;
      const bool onlyLoop = l == firstLoop && isLoop(l) && wb::loo(l).I4LSUI <= 0;
      if (onlyLoop || !isEdge(t) || wb::are(t).I4ANF < 1) {
        changed_ = true;
        return deleteWithTwin(e, t, ier, f);
      }
      if (isLoop(firstLoop) && wb::loo(firstLoop).I4LSUI <= 0) return withNeighbours(e, t, ier, f);
      // Moving the edge is tried before deleting it. If the move is impossible and this is the
      // face's first loop, suspect_ later turns status 2 into 3.
      if (const Outcome o = intoTwinNeighbourLoop(e, t, l); o != Outcome::Left) return o;
      if (l == firstLoop) suspect_ = true;
      if (alone(t)) return deleteWithTwin(e, t, ier, f);
      return withNeighbours(e, t, ier, f);
    }
    return withNeighbours(e, t, ier, f);
  }

  // An edge alone in its loop moves into the loop of a twin of the face that lies along
  // the loop of its own twin.
  Outcome intoTwinNeighbourLoop(I4 e, I4 t, I4 l) {
    if (!isEdge(t) || alone(t)) return Outcome::Left;
    I4 y = 0;
    const I4 edges = wb::areTable().NBX;
    // The walk goes round the loop of t and takes the first edge whose twin lies on this face.
    // With the ring t, x1, x2, where x1 borders another face and x2 borders this one, y is the
    // twin of x2.
    for (I4 x = wb::are(t).I4ASUI, steps = 0; x != t && isEdge(x) && steps < edges; x = wb::are(x).I4ASUI, ++steps) {
      const I4 twin = wb::are(x).I4AJUM;
      if (isEdge(twin) && wb::are(twin).I4ANF == face_) {
        y = twin;
        break;
      }
    }
    if (y == 0) return Outcome::Left;
    // Both values are read before the links change, and e is then hung between y and its
    // successor. If y was alone, after is y itself and the writes give the two-edge ring y, e.
    const I4 ly = wb::are(y).I4ANL, after = wb::are(y).I4ASUI;
    AreRecord& a = wb::are(e);
    a.I4ANL = ly;
    a.I4ASUI = after;
    if (isEdge(after)) wb::are(after).I4APRC = e;
    a.I4APRC = y;
    wb::are(y).I4ASUI = e;
    // Twins run in opposite directions, so e takes the reverse of t's sense.
    a.I2ASNS = I2(-wb::are(t).I2ASNS);
    FacRecord& face = wb::fac(face_);
    const I4 next = wb::loo(l).I4LSUI;
    if (face.I4FLPR != l) {
      for (I4 x = face.I4FLPR, steps = 0; isLoop(x) && steps < wb::looTable().NBX; x = wb::loo(x).I4LSUI, ++steps)
        if (wb::loo(x).I4LSUI == l) {
          wb::loo(x).I4LSUI = next;
          break;
        }
    } else if (isLoop(ly)) {
      // y's loop leaves its place and becomes the first, L's successor after it.
      for (I4 x = next, steps = 0; isLoop(x) && steps < wb::looTable().NBX; x = wb::loo(x).I4LSUI, ++steps)
        if (wb::loo(x).I4LSUI == ly) {
          wb::loo(x).I4LSUI = wb::loo(ly).I4LSUI;
          break;
        }
      // With the loop list L, m, ly, k, the search above links m to k, then ly is put before m,
      // giving ly, m, k. If ly already followed L, it keeps its own successor; linking it to next
      // would make it point at itself.
      wb::loo(ly).I4LSUI = next == ly ? wb::loo(ly).I4LSUI : next;
      face.I4FLPR = ly;
    }
    // The emptied loop is retired by hand because no edge was deleted here; the list, these two
    // fields and the face's loop count must change together.
    wb::loo(l).I4LSUI = -1;
    wb::loo(l).I4LAPR = 0;
    face.I2FNC = I2(face.I2FNC - 1);
    markFaceModified(face_);
    return Outcome::Restart;
  }

  // The end of e's predecessor and the start of its successor lie within SQ.
  bool closes(I4 e, bool& ok, I4& ier) const {
    R8 p[3] = {}, q[3] = {};
    // ok separates a place that could not be computed from a real gap; both return false, but only
    // the first is a failure for the caller.
    ok = bt::place(bt::endOf(wb::are(e).I4APRC), p, ier) && bt::place(bt::startOf(wb::are(e).I4ASUI), q, ier);
    return ok && cadis(p, q, 3) <= sq_;
  }

  Outcome withNeighbours(I4 e, I4 t, I4& ier, Failure& f) {
    bool ok = true;
    // If the neighbours do not meet, deleting e would open the loop, so a degenerate edge stays in
    // place.
    if (!closes(e, ok, ier)) {
      if (!ok) f = {1};
      return Outcome::Left;
    }
    if (isEdge(t) && wb::are(t).I4ANF == -1 && alone(t) && wb::are(t).I4AZM == -1) {
      // A placeholder twin: the face is to be written anew.
      markFaceModified(face_);
      touch(face_);
      if (istdas(e, ier) != 0) {
        f = {13};
        return Outcome::Left;
      }
      return Outcome::Restart;
    }
    if (!isEdge(t) || wb::are(t).I4AZM < 1) return deleteWithTwin(e, t, ier, f);
    if (!closes(t, ok, ier)) {
      if (!ok) f = {1};
      return Outcome::Left;
    }
    return deleteWithTwin(e, t, ier, f);
  }

  bool hasPartner(I4 e) const {
    const I4 q = wb::are(e).I4AEQU;
    return q != 0 && q != e;
  }

  Outcome deleteWithTwin(I4 e, I4 t, I4& ier, Failure& f) {
    // A three-edge loop must close without the edge.
    for (const I4 x : {e, t}) {
      if (!isEdge(x)) continue;
      const AreRecord& a = wb::are(x);
      // The test holds only for a ring x, s, p. Once x is gone, s and p must meet at both joints,
      // and istfx5 measures the one from the end of s to the start of p.
      if (isEdge(a.I4ASUI) && wb::are(a.I4ASUI).I4ASUI == a.I4APRC && a.I4ASUI != x) {
        I4 apart = 0;
        if (istfx5(a.I4ASUI, a.I4APRC, sq_, apart, ier) != 0) {
          f = {1};
          return Outcome::Left;
        }
        if (apart == 1) return Outcome::Left;
      }
    }
    if (isEdge(t) && wb::are(t).I4ANF > 0) markFaceModified(wb::are(t).I4ANF);
    markFaceModified(face_);
    if (isEdge(t) && hasPartner(e) && hasPartner(t)) {
      for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
        // The next equivalent edge is read from e again each time, stepping over t, because
        // deletions change the ring. The test at the end of the body stops the loop if a removed
        // edge is still linked.
        I4 x = wb::are(e).I4AEQU;
        if (x == t) x = wb::are(t).I4AEQU;
        if (x == 0 || x == e || x == t || !isEdge(x)) break;
        markFaceModified(wb::are(x).I4ANF);
        if (!remove(x, ier)) {
          f = {14};
          return Outcome::Left;
        }
        if (wb::are(e).I4AEQU == x || (wb::are(e).I4AEQU == t && wb::are(t).I4AEQU == x)) break;
      }
    }
    if (!remove(e, ier)) {
      f = {15};
      return Outcome::Left;
    }
    // Deleting e may already have taken its twin along; a successor of -1 marks a deleted edge,
    // which must not be deleted twice.
    if (t != e && isEdge(t) && wb::are(t).I4ASUI != -1 && !remove(t, ier)) {
      f = {16};
      return Outcome::Left;
    }
    if (faceGone()) {
      status_ = 1;
      return Outcome::Ended;
    }
    status_ = 2;
    changed_ = true;
    return Outcome::Restart;
  }

  // ---- pass B: spikes ----

  Failure passB(I4& ier) {
    I4 loop = 0, e = 0;
    const I4 bound = 4 * (wb::areTable().NBX + 2);
    for (I4 steps = 0; steps <= bound; ++steps) {
      // pair can cut e and then answer Left for the pair that follows it, so the walk may hold a
      // deleted edge here. Zero starts it again from the beginning.
      if (isEdge(e) && wb::are(e).I4ASUI < 0) e = 0;
      if (isblva(face_, loop, e, e) != 0) return {};
      Failure f;
      const Outcome o = spike(e, ier, f);
      if (f) return f;
      if (o == Outcome::Ended) return {};
      if (o == Outcome::Restart) e = 0;
    }
    return {};
  }

  // Pass B on edge e: Ended ends pass B (status_ tells whether the run ends).
  Outcome spike(I4 e, I4& ier, Failure& f) {
    const AreRecord& a = wb::are(e);
    const I4 l = a.I4ANL;
    if (alone(e) && l == wb::fac(face_).I4FLPR && isLoop(l) && wb::loo(l).I4LSUI <= 0) return oneEdgeFace(e, ier, f);
    const I4 n = a.I4ASUI;
    if (!isEdge(n)) {
      ier = ier::kIndexOutOfRange;
      f = {22};
      return Outcome::Left;
    }
    if (n == e) return Outcome::Ended;
    // The direction test: e's way back at its end against n's way on at its start.
    R8 te[3] = {}, tn[3] = {};
    const I4 ee = bt::extOf(bt::endOf(e)), sn = bt::extOf(bt::startOf(n));
    if (isgeva(a.I4AZM, 1, &ee, 2, te, ier) != 0 || isgeva(wb::are(n).I4AZM, 1, &sn, 2, tn, ier) != 0) {
      if (ier == 0) ier = -1;
      f = {1};
      return Outcome::Left;
    }
    const R8 le = vor(te, 3), ln = vor(tn, 3);
    // The squared length of a direction is tested before dividing by its root; a vanishing
    // direction says nothing about a spike.
    if (le <= 1e-15 || ln <= 1e-15) return Outcome::Left;
    R8 back[3], on[3];
    for (int k = 0; k < 3; ++k) {
      back[k] = -wb::are(e).I2ASNS * te[k] / std::sqrt(le);
      on[k] = wb::are(n).I2ASNS * tn[k] / std::sqrt(ln);
    }
    // A cheap filter before the geometry is compared. If e arrives along +x and n leaves along -x,
    // both vectors are (-1, 0, 0) and the product is 1; a right-angled corner gives 0. The limit
    // 0.8 lets through angles up to about 37 degrees.
    if (prosca(back, on) < 0.8) return Outcome::Left;
    return pair(e, n, ier, f);
  }

  Outcome oneEdgeFace(I4 e, I4& ier, Failure& f) {
    R8 p[3] = {}, q[3] = {};
    if (!bt::place(wb::are(e).I4AEX1, p, ier) || !bt::place(wb::are(e).I4AEX2, q, ier)) {
      f = {1};
      return Outcome::Left;
    }
    // A single edge whose ends meet is a proper closed boundary and is kept. An open one bounds
    // nothing, so the edge goes and the face with it.
    if (cadis(p, q, 3) < sq_) return Outcome::Ended;
    const I4 t = wb::are(e).I4AJUM;
    if (isEdge(t) && t != e) {
      touch(wb::are(t).I4ANF);
      if (alone(t)) {
        if (!remove(t, ier)) {
          f = {21};
          return Outcome::Left;
        }
      } else {
        // A placeholder takes e's place as t's twin.
        const I4 type = I4(Entity::ARE), one = 1;
        if (istall(1, &type, &one, ier) != 0) {
          f = {24};
          return Outcome::Left;
        }
        // istall must have granted the room before the count is raised and the new slot written.
        // The -1 values are what withNeighbours recognises as a placeholder twin.
        const I4 v = ++wb::areTable().NBX;
        AreRecord r{};
        r.IAJEL = r.IAJELO = r.I4AS1 = r.I4ANF = r.I4ANL = r.I4AZM = r.I4AEX1 = r.I4AEX2 = -1;
        r.I2AOK = r.I2AIND = 1;
        r.I2ASNS = I2(-wb::are(t).I2ASNS);
        r.I4AJUM = t;
        wb::are(v) = r;
        wb::are(t).I4AJUM = v;
        // e is made its own twin, which cuts its tie to t before e is deleted.
        wb::are(e).I4AJUM = e;
      }
    }
    if (!remove(e, ier)) {
      f = {21};
      return Outcome::Left;
    }
    status_ = 1;
    return Outcome::Ended;
  }

  // Where the EXT point x of piece z lies.
  bool pointOf(I4 z, I4 x, R8* xyz, I4& ier) const {
    if (isgeva(z, 1, &x, 1, xyz, ier) != 0 || ier != 0) {
      if (ier == 0) ier = -1;
      return false;
    }
    return true;
  }

  // The foot of a point on edge e's stretch; 0 when the projection fails.
  static I4 projection(I4 e, const R8* xyz) {
    const AreRecord& a = wb::are(e);
    I4 foot = 0, ier = 0;
    isgwpc(xyz, a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), foot, ier);
    return ier == 0 ? foot : 0;
  }

  // The foot of a point on edge e's stretch, 0 when it does not project or lies farther
  // than SQ from the point.
  I4 footOn(I4 e, const R8* xyz) const {
    const I4 foot = projection(e, xyz);
    I4 ier = 0;
    if (foot == 0) return 0;
    const AreRecord& a = wb::are(e);
    R8 at[3] = {};
    if (!pointOf(a.I4AZM, foot, at, ier)) return 0;
    return cadis(at, xyz, 3) <= sq_ ? foot : 0;
  }

  // The stretch from x to y of the piece in increasing order (isgsns); false on failure.
  static bool ordered(I4 z, I4& x, I4& y, I4& ier) {
    I4 sense = 1;
    if (isgsns(z, x, y, sense, ier) != 0 && ier != 0) return false;
    if (sense == -1) std::swap(x, y);
    return true;
  }

  // A new vertex of edge e at EXT point x, at the head of its point list.
  bool newPoint(I4 e, I4 x, I4& p, I4& ier) const {
    if (istnps(p, 0, ier) != 0) return false;
    wb::pnt(p) = PntRecord{e, p, x, wb::are(e).I4APPR, 0, 0};
    wb::are(e).I4APPR = p;
    return true;
  }

  bool inEquivalenceRing(I4 e, I4 x) const {
    I4 answer = 0, ier = 0;
    return istequ(2, 2, e, x, answer, ier) == 0 && answer == 1;
  }

  Outcome pair(I4 e, I4 n, I4& ier, Failure& f) {
    // Cutting a spike makes its outer neighbours consecutive, and they may run back over each
    // other too, so a long spike made of several edges is peeled from the tip outwards.
    for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
      const Outcome o = repairPair(e, n, ier, f);
      if (f || o != Outcome::Restart || !isEdge(nextE_)) return o;
      e = nextE_;
      n = nextN_;
    }
    return Outcome::Left;
  }

  // Steps 4 to 6 on the pair (e, n); Restart with nextE_ set goes on at once with the pair
  // (nextE_, nextN_), Restart without it restarts the walk of pass B.
  Outcome repairPair(I4 e, I4 n, I4& ier, Failure& f) {
    nextE_ = nextN_ = 0;
    auto stop = [&](I4 stage) {
      if (ier == 0) ier = -1;
      f = {stage};
      return Outcome::Left;
    };
    const I4 sa = bt::startOf(e), ee = bt::endOf(e), sn = bt::startOf(n), en = bt::endOf(n);
    const I4 ze = wb::are(e).I4AZM, zn = wb::are(n).I4AZM;
    R8 pSa[3] = {}, pEn[3] = {};
    if (!bt::place(sa, pSa, ier) || !bt::place(en, pEn, ier)) return stop(1);
    // The two feet tell which edge is longer. If e runs from 0 to 10 and n back from 10 to 4, the
    // end of n has a foot at 4 on e, but the start of e has none on n; e is then cut at 4 and only
    // its part from 4 to 10 goes.
    const I4 fe = footOn(e, pEn), fn = footOn(n, pSa);
    I4 ne = 0, nn = 0;  // the points made, 0 none
    I4 overlapStart = extOf(sa), overlapEnd = extOf(en);
    I4 startVertex = sa, endVertex = en;
    R8 pFe[3] = {}, pFn[3] = {};
    if (fe != 0 && !pointOf(ze, fe, pFe, ier)) return stop(1);
    if (fn != 0 && !pointOf(zn, fn, pFn, ier)) return stop(1);
    if (fe != 0 && fn != 0) {
      if (cadis(pFe, pFn, 3) > sq_) return Outcome::Left;
      // The pair is the whole loop, so istfx4 tries to take both edges out at once. If it
      // declines, the ordinary checks go on.
      if (wb::are(n).I4ASUI == e) {
        I4 removed = 0;
        if (istfx4(e, n, removed, ier) != 0) return stop(19);
        if (removed == 1) {
          status_ = 1;
          return Outcome::Ended;
        }
      }
    } else if (fn != 0) {
      bool isShort = false;
      if (!shortStretch(zn, fn, extOf(en), small_, isShort, ier)) return stop(3);
      // A remainder within small_ gets no new vertex, since cutting there would only create
      // another degenerate edge; the whole edge then counts as overlap.
      if (!isShort) {
        if (!newPoint(n, fn, nn, ier)) return stop(4);
        overlapEnd = fn;
        endVertex = nn;
      }
    } else if (fe != 0) {
      bool isShort = false;
      if (!shortStretch(ze, fe, extOf(sa), small_, isShort, ier)) return stop(3);
      if (!isShort) {
        if (!newPoint(e, fe, ne, ier)) return stop(4);
        overlapStart = fe;
        startVertex = ne;
      }
    }
    // The stretch of e from its end to the overlap's start against that of n from its
    // start to the overlap's end.
    I4 e1 = extOf(ee), e2 = overlapStart, n1 = extOf(sn), n2 = overlapEnd;
    if (!ordered(ze, e1, e2, ier) || !ordered(zn, n1, n2, ier)) return stop(9);
    I4 same = 0;
    if (isgcaaz(ze, e1, e2, zn, n1, n2, w_, same, ier) != 0 || ier != 0) {
      ier = 23;
      return stop(2);
    }
    if (same == 0) return Outcome::Left;
    const bool made = ne != 0 || nn != 0;
    const I4 p = wb::are(e).I4APRC;
    // A three-edge loop whose third edge's twin does not close leaves the repair.
    if (!made && p == wb::are(n).I4ASUI) {
      const I4 tp = wb::are(p).I4AJUM;
      if (isEdge(tp) && wb::are(tp).I4AZM > 0) {
        bool ok = true;
        R8 a[3] = {}, b[3] = {};
        ok = bt::place(bt::endOf(wb::are(tp).I4APRC), a, ier) && bt::place(bt::startOf(wb::are(tp).I4ASUI), b, ier);
        if (!ok) return stop(1);
        if (cadis(a, b, 3) > sq_) {
          bool every = true;
          bt::walkFaceEdges(wb::are(tp).I4ANF, false, [&](I4 x, I4) {
            I4 degenerate = 0, testIer = 0;
            istdgn(x, wb::are(x).I4AEX1, wb::are(x).I4AEX2, w_, 0, degenerate, testIer);
            every = degenerate == 1;
            return every;
          });
          if (every) newPass_ = true;
          return Outcome::Ended;
        }
      }
    }
    // The pair must close between its neighbours.
    if (p != n) {
      R8 before[3] = {}, after[3] = {};
      if (ne != 0)
        std::copy(pFe, pFe + 3, before);
      else if (!bt::place(bt::endOf(p), before, ier))
        return stop(1);
      if (nn != 0)
        std::copy(pFn, pFn + 3, after);
      else if (!bt::place(bt::startOf(wb::are(n).I4ASUI), after, ier))
        return stop(1);
      if (cadis(before, after, 3) > sq_) return Outcome::Left;
    }
    // The twins.
    const I4 te = wb::are(e).I4AJUM, tn = wb::are(n).I4AJUM;
    if (!isEdge(te) || !isEdge(tn)) return Outcome::Left;
    bool compare = true;
    if (wb::are(te).I4ANF < 1 && wb::are(te).I4ANF == -1 && wb::are(tn).I4AZM == -1) compare = false;
    if (wb::are(te).I4ANF == wb::are(tn).I4ANF) {
      // Twins on one real face may go only if they follow each other there in reverse order, as
      // the spike does here. Otherwise removing them would tear that face's loops.
      const bool mirror =
          wb::are(tn).I4ASUI == te || (wb::are(n).I4ASUI == e && wb::are(te).I4ASUI == tn);
      if (!mirror && wb::are(te).I4ANF > 0) return Outcome::Ended;
    }
    if (compare) {
      I4 a1 = extOf(wb::are(te).I4AEX1), a2 = extOf(wb::are(te).I4AEX2);
      I4 b1 = extOf(wb::are(tn).I4AEX1), b2 = extOf(wb::are(tn).I4AEX2);
      if (nn != 0) {
        R8 at[3] = {};
        if (!bt::place(nn, at, ier)) return stop(1);
        // The twin runs against n, so the part of n from its start to the cut matches tn from the
        // foot to its end. Without a foot, all of tn is compared.
        const I4 foot = projection(tn, at);
        b1 = foot != 0 ? foot : extOf(bt::startOf(tn));
        b2 = extOf(bt::endOf(tn));
      } else if (ne != 0) {
        R8 at[3] = {};
        if (!bt::place(ne, at, ier)) return stop(1);
        const I4 foot = projection(te, at);
        a1 = foot != 0 ? foot : extOf(wb::are(te).I4AEX2);
        a2 = extOf(bt::startOf(te));
      }
      const bool supported = wb::are(te).I4AS1 >= 1 && wb::are(tn).I4AS1 >= 1;
      if (supported) {
        if (!ordered(wb::are(te).I4AZM, a1, a2, ier)) return stop(10);
        if (!ordered(wb::are(tn).I4AZM, b1, b2, ier)) return stop(11);
        I4 coincide = 0;
        if (isgcaaz(wb::are(te).I4AZM, a1, a2, wb::are(tn).I4AZM, b1, b2, w_, coincide, ier) != 0 || ier != 0)
          return stop(12);
        if (coincide == 0) {
          // Plain and Tolerance leave the spike whenever the twins do not coincide; only Free can
          // go beyond this point.
          if (entry_ != Entry::Free) return Outcome::Left;
          I4 again = 0;
          if (isgcaaz(ze, e1, e2, zn, n1, n2, t2_, again, ier) != 0 || ier != 0) return stop(2);
          if (again != 0) return Outcome::Left;
        }
      }
    }
    return cutSpike(e, n, ne, nn, startVertex, endVertex, ier, f);
  }

  static bool shortStretch(I4 z, I4 a, I4 b, R8 tol, bool& isShort, I4& ier) {
    I4 ints[2] = {};
    R8 doubles[3] = {};
    std::int8_t flag = 0;
    if (isgmpp(z, a, b, 0, 0.0, tol, ints, doubles, flag, ier) != 0) return false;
    isShort = flag != 0;
    return true;
  }

  // Step 6: the spike (e, n) cut away.
  Outcome cutSpike(I4 e, I4 n, I4 ne, I4 nn, I4 startVertex, I4 endVertex, I4& ier, Failure& f) {
    auto stop = [&](I4 stage) {
      f = {stage};
      return Outcome::Left;
    };
    // Both answers must be taken before istfx1, which rebuilds the equivalence links.
    const bool partners = hasPartner(e) && hasPartner(n);
    const bool ringed = partners && inEquivalenceRing(e, n);
    // In one equivalence ring no point is passed on.
    const I4 passE = ringed ? 0 : ne, passN = ringed ? 0 : nn;
    if (istfx1(e, passE, 1, 1, ier) != 0) return stop(5);
    // The product is -1 when e and n have equal senses, which makes istfx1 turn n round: senses 1
    // and 1 give -1, senses 1 and -1 give 1 and leave n as it is.
    if (!ringed && istfx1(n, passN, 2, -wb::are(e).I2ASNS * wb::are(n).I2ASNS, ier) != 0) return stop(6);
    // The overlap's two ends become one place; a failed join is a failure.
    if (isbchs(startVertex, endVertex, ier) != 0) return stop(25);
    I4 p = wb::are(e).I4APRC, q = wb::are(n).I4ASUI;
    if (p == n && q == e) p = q = 0;
    // Equal senses can still occur here, for instance when n's own istfx1 was skipped. The next
    // link is read before istinv touches the edge, and n itself is turned last.
    if (wb::are(e).I2ASNS == wb::are(n).I2ASNS) {
      const I4 edges = wb::areTable().NBX;
      for (I4 x = wb::are(n).I4AJUM, steps = 0; x != n && isEdge(x) && steps < edges; ++steps) {
        const I4 next = wb::are(x).I4AJUM;
        if (istinv(x, ier) != 0) return stop(7);
        x = next;
      }
      if (istinv(n, ier) != 0) return stop(7);
    }
    for (const I4 x : {e, n}) {
      const I4 edges = wb::areTable().NBX;
      for (I4 y = wb::are(x).I4AJUM, steps = 0; y != x && isEdge(y) && steps < edges; y = wb::are(y).I4AJUM, ++steps)
        markEdgeModified(y);
    }
    const I4 te = wb::are(e).I4AJUM, tn = wb::are(n).I4AJUM;
    if (isEdge(te)) wb::are(te).I2AVIF = 2;
    if (isEdge(tn)) wb::are(tn).I2AVIF = 2;
    // Swapping one link between two separate rings joins them: e, a and n, b become e, b, n, a.
    // Within a single ring the same swap would split it, hence the test on ringed.
    if (partners && !ringed) std::swap(wb::are(e).I4AEQU, wb::are(n).I4AEQU);
    if (isEdge(te) && isEdge(tn) && wb::are(te).I4ANF != wb::are(tn).I4ANF) {
      markEdgeModified(te);
      markEdgeModified(tn);
      // The neighbouring faces now border each other directly. Pairing e with n as well keeps
      // their deletion from leaving te or tn with a twin that is gone.
      wb::are(te).I4AJUM = tn;
      wb::are(tn).I4AJUM = te;
      wb::are(e).I4AJUM = n;
      wb::are(n).I4AJUM = e;
    } else if (isEdge(te) && isEdge(tn)) {
      if (wb::are(te).I4ANF > 0) markFaceModified(wb::are(te).I4ANF);
      if (!remove(te, ier) || !remove(tn, ier)) return stop(8);
    }
    if (!remove(e, ier) || !remove(n, ier)) return stop(8);
    markFaceModified(face_);
    if (faceGone()) {
      status_ = 1;
      return Outcome::Ended;
    }
    status_ = 2;
    if (p != 0 && q != 0 && p != q) {
      nextE_ = p;
      nextN_ = q;
      return Outcome::Restart;
    }
    // One edge is left alone in the loop. It stays if it is a genuine closed edge and goes, with
    // its twin, if it is degenerate.
    if (p != 0 && p == q) {
      const I4 r = p;
      I4 degenerate = 0, testIer = 0;
      if (istdgn(r, wb::are(r).I4AEX1, wb::are(r).I4AEX2, w_, 0, degenerate, testIer) != 0) {
        skipTouched_ = true;
        return Outcome::Ended;
      }
      if (degenerate != 1) return Outcome::Ended;
      const I4 tr = wb::are(r).I4AJUM;
      if (isEdge(tr) && wb::are(tr).I4ANF > 0) markFaceModified(wb::are(tr).I4ANF);
      markFaceModified(face_);
      if (!remove(r, ier)) return stop(17);
      if (isEdge(tr) && tr != r && wb::are(tr).I4ASUI != -1 && !remove(tr, ier)) return stop(18);
      if (faceGone()) {
        status_ = 1;
        return Outcome::Ended;
      }
      const I4 first = wb::fac(face_).I4FLPR;
      // The walk of pass B starts again only if the face still has more than one loop.
      if (!isLoop(first) || wb::loo(first).I4LSUI <= 0) return Outcome::Ended;
      return Outcome::Restart;
    }
    return Outcome::Ended;
  }

  Entry entry_;
  I4 face_;
  R8 tol_, w_ = 0.0, sq_ = 0.0, small_ = 0.0, t2_ = 0.0;
  I4 status_ = 0, head_ = 0, volume_ = 0;
  bool changed_ = false, suspect_ = false, newPass_ = false, skipTouched_ = false;
  // These hand the next pair from cutSpike to pair. They are reset at the start of repairPair, so
  // they hold good only straight after a Restart.
  I4 nextE_ = 0, nextN_ = 0;
};

I4 repairFace(Entry entry, I4 face, R8 tol, I4& status, I4& ier) {
  status = 0;
  ier = 0;
  // Rejected before the object is built, since the repair reads the face's record without further
  // tests.
  if (!isFace(face)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::stepHundred(26, ier), "ISTFAX  ");
    return 1;
  }
  return Repair(entry, face, tol).call(status, ier);
}

}  // namespace

extern "C" {

I4 istfax(cI face, I status, I ier) { return repairFace(Entry::Plain, face, blk::TOL(1), status, ier); }

I4 istfaxt(cI face, cR tol, I status, I ier) { return repairFace(Entry::Tolerance, face, tol, status, ier); }

I4 istfaxf(cI face, cR tol, I status, I ier) { return repairFace(Entry::Free, face, tol, status, ier); }

void istfx7(cI face, I head) {
  const I4 f = face;
  if (!isFace(f) || wb::fac(f).I4FSUI == -1) return;
  const I4 faces = wb::facTable().NBX;
  // The list runs through the face records themselves, so a face can be in only one such list at a
  // time. The search keeps each face single; a second entry would overwrite its link and could
  // close the list into a circle.
  for (I4 x = head, steps = 0; isFace(x) && steps < faces; x = wb::fac(x).faceLink, ++steps)
    if (x == f) return;
  // New faces go to the front: with head 5, adding 7 links 7 to 5 and makes 7 the head. An old
  // link value does no harm, as it is overwritten here.
  wb::fac(f).faceLink = head;
  head = f;
}

}  // extern "C"
