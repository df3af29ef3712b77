// Pinched loops of a face (first sweep of phase 2): a loop that passes twice through one
// point (equal end labels) is cut there into two parts; by containment (isvxll) the second
// part becomes a new hole of the face or the outer loop of a new face right after it in its
// domain's chain, which then takes the holes and cutting edges that lie in it (iss225).  A
// loop of two equivalent edges enclosing nothing is removed.  After every cut a point is
// placed in each face concerned; a face where none can be placed goes to iss226.
//
// Takes one face and the vertex labels of its volume; uses descriptor 1 of the block for
// its position table (two words per position of the loop being scanned: the end label of
// the edge, and the edge) and lends spare loops A and B to the two parts while they are
// classified.

#include <algorithm>
#include <limits>
#include <utility>

#include "boolean/result/p2_internal.h"
#include "boolean/result/p2_split.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr std::string_view kName = "ISS224;";
// Steps of "ISS224;".
constexpr I4 kStepTest1 = 1, kStepHoles = 2, kStepCutting = 3, kStepRecords = 4, kStepTable = 5, kStepGrowth = 6,
             kStepTest2 = 7, kStepLoopCount = 8;
constexpr I2 kMaxLoops = std::numeric_limits<I2>::max();  // I2FNC
constexpr I4 kUndecided = 27;
constexpr I4 kTolerance2Preset = -222;
constexpr I4 kNoInteriorPoint = 142;

// The successor of an edge in its loop, 0 outside ARE.
I4 successor(I4 e) { return wb::exists(Entity::ARE, e) ? wb::are(e).I4ASUI : 0; }

// The end vertex of an edge in its loop's running direction.
I4 endVertex(I4 e) { return wb::are(e).I2ASNS > 0 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1; }

// The edges of the ring from `first` along I4ASUI; visit(edge).  Bounded by ARE.
template <class Visit>
void forRing(I4 first, Visit&& visit) {
  const I4 bound = wb::areTable().NBX;
  I4 e = first;
  for (I4 steps = 0; e >= 1 && e <= bound && steps < bound; ++steps) {
    const I4 next = wb::are(e).I4ASUI;
    visit(e);
    if (next == first) return;
    e = next;
  }
}

// True when b lies in the ring of equivalent edges of a.
bool equivalent(I4 a, I4 b) {
  const I4 bound = wb::areTable().NBX;
  I4 q = wb::are(a).I4AEQU;
  for (I4 steps = 0; q != a && q >= 1 && q <= bound && steps <= bound; ++steps) {
    if (q == b) return true;
    q = wb::are(q).I4AEQU;
  }
  return false;
}

// isvxll mode 1 with its undecided answer (IER 27) traced with `note` and taken as
// `undecided`; true inside.  False with IER on a failure.
bool inside(I4 reference, I4 sampled, I4 note, bool undecided, bool& answer, I4& ier) {
  I4 result = kTolerance2Preset;
  ier = 0;
  if (isvxll(1, reference, sampled, result, nullptr, ier) != 0) return false;
  if (ier == kUndecided) {
    trace::failure(note, "ISVXLL;");
    ier = 0;
    answer = undecided;
    return true;
  }
  if (ier != 0) return false;
  answer = result == 0;
  return true;
}

class Pinches {
 public:
  Pinches(I4 face, I4 spareA, I4 spareB, const I4* labels, WorkAreaBlock& block, I4& ier)
      : face_(face), spareA_(spareA), spareB_(spareB), labels_(labels), table_(block(1)), ier_(ier) {}

  I4 run() {
    ier_ = 0;
    const I4 loops = std::max<I4>(wb::looTable().NBX, 1);
    if (!p2::ensureWords(table_, wb::areTable().NBX / loops + 10 - 1))
      return p2::fail(ier_, ier::kAllocationRefused, trace::stepHundred(kStepTable, ier::kAllocationRefused), kName);
    I4 loop = 0, cursor = 0, current = 0, p = 0;
    I8 events = 0;
    for (I8 steps = 0; !p2::faceDeleted(face_); ++steps) {
      if (steps > (events + 1) * (I8(wb::areTable().NBX) + 1)) break;
      I4 next = 0;
      if (isblva(face_, loop, cursor, next) != 0 || next <= 0) break;
      if (loop != current || cursor == 0) {
        current = loop;
        p = 0;
      }
      const I4 e = next;
      cursor = e;
      ++p;
      if (p > table_.capacity && !p2::ensureWords(table_, 2 * p))
        return p2::fail(ier_, ier::kAllocationRefused, trace::stepHundred(kStepGrowth, ier::kAllocationRefused), kName);
      setPosition(p, p2::labelOf(labels_, endVertex(e)), e);
      // Earlier positions of the loop: a pinch at an equal end label; the first one also for
      // an empty two-edge loop.
      Next after{};
      for (I4 m = 1; m < p && after.kind == Next::Scan; ++m) {
        const bool pinch = label(m) == label(p);
        if (!pinch && m != 1) continue;
        const I4 em = edge(m);
        if (pinch) exchange(em, e);
        if (successor(successor(em)) == em && equivalent(em, e)) {
          after = removeEmpty(em, e);
        } else if (pinch) {
          after = separate(loop, m, p, em, e);
          if (after.kind == Next::Failed) return 1;
        }
      }
      if (after.kind == Next::Scan) continue;
      ++events;
      if (after.kind == Next::Stop) break;
      if (after.kind == Next::Restart) {
        loop = cursor = current = 0;
        p = 0;
      } else {
        cursor = after.cursor;
        p = after.position;
        current = loop;
      }
    }
    if (pending_ != 0) return p2::fail(ier_, pending_, 100 * pending_, kName);
    return 0;
  }

 private:
  struct Next {
    enum Kind { Scan, Continue, Restart, Stop, Failed } kind = Scan;
    I4 cursor = 0;    // Continue: the edge the walk goes on after
    I4 position = 0;  // and the positions kept
  };

  I4* words() { return p2::tableOf<I4>(table_); }
  void setPosition(I4 p, I4 l, I4 e) {
    words()[2 * p - 2] = l;
    words()[2 * p - 1] = e;
  }
  I4 label(I4 p) { return words()[2 * p - 2]; }
  I4 edge(I4 p) { return words()[2 * p - 1]; }

  // Exchanges the successors of a and b, their back links made to follow.
  static void exchange(I4 a, I4 b) {
    AreRecord& x = wb::are(a);
    AreRecord& y = wb::are(b);
    const I4 sa = x.I4ASUI, sb = y.I4ASUI;
    x.I4ASUI = sb;
    y.I4ASUI = sa;
    wb::are(sb).I4APRC = a;
    wb::are(sa).I4APRC = b;
  }

  // Step 4: the loop of the two equivalent edges em and e goes, their twins becoming each
  // other's; with it the face's cutting edges when it was the outer loop.
  Next removeEmpty(I4 em, I4 e) {
    FacRecord& f = wb::fac(face_);
    f.IFJEL = 0;
    std::swap(wb::are(em).I4AJUM, wb::are(e).I4AJUM);
    if (wb::are(em).I4ANL == f.I4FLPR && p2::liveCuttingList(face_) != 0) p2::deleteCuttingEdges(face_);
    for (const I4 x : {em, e}) {
      I4 ier = 0;
      istdas(x, ier);
      if (ier != 0) pending_ = ier;
    }
    if (p2::faceDeleted(face_)) return {Next::Stop};
    // em's predecessor in a loop of two edges is e: the walk starts again from the face's
    // start.
    return {Next::Restart};
  }

  // Steps 5 to 9 after the loop was cut at positions m and p: part A from the loop's first
  // edge through em, part B from e.
  Next separate(I4 loop, I4 m, I4 p, I4 em, I4 e) {
    (void)p;
    FacRecord& f = wb::fac(face_);
    f.IFJEL = 0;
    const I4 firstA = wb::loo(loop).I4LAPR, firstB = e;
    const I2 sense = wb::loo(loop).I2LOR;
    lend(spareA_, firstA, sense);
    lend(spareB_, firstB, sense);
    // 5. The two tests.
    const bool outerLoop = loop == f.I4FLPR;
    bool bInA = false, aInB = false;
    if (!inside(spareA_, spareB_, -22401, true, bInA, ier_)) return failed(kStepTest1);
    if (!bInA && !inside(spareB_, spareA_, -22402, true, aInB, ier_)) return failed(kStepTest2);
    // N: the part that becomes the new loop; whether it bounds a new face.
    bool nIsB = true, newFace = false;
    if (outerLoop) {
      if (bInA) {
        nIsB = true;
      } else if (!aInB) {
        newFace = true;
      } else {
        nIsB = false;
      }
    } else {
      if (bInA) {
        newFace = true;
      } else if (aInB) {
        nIsB = false;
        newFace = true;
      }
    }
    // 6. The new loop, and the new face.  A new hole of a face that counts 32767 loops
    // would wrap its 16-bit count: refused before anything is written.
    if (!newFace && f.I2FNC >= kMaxLoops) {
      ier_ = ier::kIndexOutOfRange;
      return failed(kStepLoopCount);
    }
    const I4 codes[2] = {static_cast<I4>(Entity::LOO), static_cast<I4>(Entity::FAC)};
    const I4 counts[2] = {1, 1};
    if (istall(newFace ? 2 : 1, codes, counts, ier_) != 0) return failed(kStepRecords);
    const I4 firstN = nIsB ? firstB : firstA, firstK = nIsB ? firstA : firstB;
    wb::loo(loop).I4LAPR = firstK;
    const I4 l = p2::appendRecord<LooRecord>();
    wb::loo(l) = LooRecord{0, 0, firstN, sense, 0};
    I4 receiving = face_, g = 0;
    if (newFace) {
      g = p2::appendRecord<FacRecord>();
      FacRecord& nf = wb::fac(g);
      const FacRecord& of = wb::fac(face_);
      nf.IFJEL = 0;
      nf.IFJELO = of.IFJELO;
      nf.I4FDOM = of.I4FDOM;
      nf.I2FOR = of.I2FOR;
      nf.I2FZT = 1;
      nf.I4FLPR = l;
      nf.I4FSUI = of.I4FSUI;
      wb::fac(face_).I4FSUI = g;
      receiving = g;
    } else {
      I4 last = wb::fac(face_).I4FLPR;
      for (I4 steps = 0; wb::loo(last).I4LSUI > 0 && steps <= wb::looTable().NBX; ++steps) last = wb::loo(last).I4LSUI;
      wb::loo(last).I4LSUI = l;
    }
    wb::loo(l).I4LNF = receiving;
    ++wb::fac(receiving).I2FNC;
    forRing(firstK, [&](I4 x) { wb::are(x).I4ANL = loop; });
    forRing(firstN, [&](I4 x) {
      wb::are(x).I4ANL = l;
      wb::are(x).I4ANF = receiving;
    });
    wb::loo(spareA_).I4LSUI = wb::loo(spareB_).I4LSUI = -1;
    // 7. The holes and cutting edges that lie in the new face go to it.
    if (newFace) {
      const I4 reference = nIsB ? l : wb::fac(face_).I4FLPR;
      if (I4 r = shareHoles(g, l, reference, nIsB); r != 0) return failed(r);
      const I4 list = p2::liveCuttingList(face_);
      if (list != 0 && iss225(list, face_, g, nIsB ? g : face_, spareA_, ier_) != 0) return failed(kStepCutting);
    }
    // 8. A point in each face concerned; a face without one is degenerate.
    bool faceRemoved = false, receivingRemoved = false;
    for (const I4 x : {face_, receiving}) {
      if (p2::faceDeleted(x)) continue;
      I4 iu = 0, iv = 0, ier = 0;
      R8 u = 0, v = 0;
      istppu(x, 0, iu, iv, u, v, ier);
      if (ier == kNoInteriorPoint) {
        trace::failure(kNoInteriorPoint, "CROSSING;");
        I4 action = 0;
        iss226(x, action, ier);
      }
      if (p2::faceDeleted(x)) (x == face_ ? faceRemoved : receivingRemoved) = true;
    }
    ier_ = 0;
    // 9. Where the scan goes on.
    if (newFace && receivingRemoved && !faceRemoved) return {Next::Restart};
    if (faceRemoved) return {Next::Stop};
    if (!nIsB) return {Next::Continue, wb::are(wb::loo(loop).I4LAPR).I4APRC, 0};
    return {Next::Continue, em, m};
  }

  // The holes of the face tested against the reference loop; those in the new face move
  // to it (inside the new face's loop, or outside the face's own).  0 or the failed step.
  I4 shareHoles(I4 g, I4 l, I4 reference, bool intoNew) {
    FacRecord& f = wb::fac(face_);
    I4 previous = f.I4FLPR;
    I4 h = wb::exists(Entity::LOO, previous) ? wb::loo(previous).I4LSUI : 0;
    for (I4 steps = 0; h > 0 && steps <= wb::looTable().NBX; ++steps) {
      const I4 next = wb::loo(h).I4LSUI;
      bool in = false;
      if (!inside(reference, h, -225, false, in, ier_)) return kStepHoles;
      if (in == intoNew) {
        // g counts 1 + the holes it took, each one less on the face: never past the face's
        // own count; guarded all the same
        if (wb::fac(g).I2FNC >= kMaxLoops) {
          ier_ = ier::kIndexOutOfRange;
          return kStepLoopCount;
        }
        wb::loo(previous).I4LSUI = next;
        wb::loo(h).I4LSUI = wb::loo(l).I4LSUI;
        wb::loo(l).I4LSUI = h;
        wb::loo(h).I4LNF = g;
        forRing(wb::loo(h).I4LAPR, [&](I4 x) { wb::are(x).I4ANF = g; });
        --wb::fac(face_).I2FNC;
        ++wb::fac(g).I2FNC;
      } else {
        previous = h;
      }
      h = next;
    }
    return 0;
  }

  void lend(I4 spare, I4 first, I2 sense) {
    LooRecord& r = wb::loo(spare);
    r.I4LNF = face_;
    r.I4LAPR = first;
    r.I2LOR = sense;
    forRing(first, [&](I4 x) { wb::are(x).I4ANL = spare; });
  }

  Next failed(I4 step) {
    p2::failStep(ier_, step, kName);
    return {Next::Failed};
  }

  const I4 face_, spareA_, spareB_;
  const I4* labels_;
  WorkArea& table_;
  I4& ier_;
  I4 pending_ = 0;  // the IER a deletion of step 4 left
};

}  // namespace

extern "C" {

I4 iss224(cI face, cI spareA, cI spareB, const I4* labels, WorkAreaBlock& block, I ier) {
  return Pinches(face, spareA, spareB, labels, block, ier).run();
}

}  // extern "C"
