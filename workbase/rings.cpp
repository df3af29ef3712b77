// Ring iterators: one step per call over the vertices of a ring, the edges of a face, the
// faces of a volume and the edges of a volume.  The caller keeps the position.
//
// No walk answers 0 with a next member of 0: the caller would take that for a new start.

#include "shared/trace.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// ---- edges of a face ----

class FaceWalk {
 public:
  // An object lives for one step only. The loop and next members are references to the caller's
  // variables, so the position survives between calls there and nowhere else.
  FaceWalk(bool cuttingFirst, I4 face, I& loop, I& next)
      : cuttingFirst_(cuttingFirst), face_(face), loop_(loop), next_(next) {}

  // Answers 0 with the next edge in next_, or 1 when the walk is over. In a ring 5, 7, 9 the
  // cursor 5 gives 7, and the cursor 9 leads back to 5, so the walk moves on to the following
  // loop.
  I4 step(I4 cursor) {
    if (cursor == 0) {
      const FacRecord& f = wb::fac(face_);
      const I4 start = cuttingFirst_ && f.I4FCOU != 0 ? f.I4FCOU : f.I4FLPR;
      return enter(start);
    }
    const I4 n = wb::are(cursor).I4ASUI;
    // A negative link marks a broken ring. The walk ends here without touching next_, whereas the
    // normal end sets it to 0.
    if (n < 0) {
      trace::failure(-1, "ISBLVA, INVALID LOOP");
      return 1;
    }
    // A link of 0 ends the ring as the return to its first edge does.
    if (n != 0 && n != wb::loo(loop_).I4LAPR) {
      next_ = n;
      return 0;
    }
    return enter(following(loop_));
  }

 private:
  // The cutting loop leads to the face's first loop, not to its own I4LSUI. With cutting loop 8
  // and first loop 3 the order is 8, 3, then the loops chained after 3.
  I4 following(I4 loop) const {
    return cuttingFirst_ && loop == wb::fac(face_).I4FCOU ? wb::fac(face_).I4FLPR : wb::loo(loop).I4LSUI;
  }

  // Enters the first loop from `loop` on that has an edge.
  I4 enter(I4 loop) {
    // Loops without an edge are passed over; the count ends the search if such loops are chained
    // in a circle.
    for (I4 steps = 0; loop > 0 && steps <= wb::looTable().NBX; ++steps) {
      loop_ = loop;
      const I4 first = wb::loo(loop).I4LAPR;
      if (first > 0) {
        next_ = first;
        return 0;
      }
      loop = following(loop);
    }
    next_ = 0;
    return 1;
  }

  bool cuttingFirst_;
  I4 face_;
  I& loop_;
  I& next_;
};

// ---- edges of a volume, with the range checks of isblvk ----

enum class Check { None = 0, Inputs = 1, All = 2 };

// Moves through edge ring, loops, faces and domains, taking the next outer level when the inner
// one is used up. The caller keeps domain, face, loop and cursor together as one position. The
// check level decides whether a bad index is reported through ier or goes unreported.
class VolumeWalk {
 public:
  VolumeWalk(bool cuttingFirst, Check check, I4 volume, I& domain, I& face, I& loop, I& next, I& ier)
      : cuttingFirst_(cuttingFirst), check_(check), volume_(volume), domain_(domain), face_(face),
        loop_(loop), next_(next), ier_(ier) {}

  I4 step(I4 cursor) {
    // The inputs are tested before any record is read through them. Domain, face and loop are
    // tested only when a walk continues, because a start fills them in itself.
    if (outside(Check::Inputs, volume_, 1, wb::volTable().NBX)) return fail(1);
    if (cursor != 0) {
      if (outside(Check::Inputs, domain_, 1, wb::domTable().NBX)) return fail(2);
      if (outside(Check::Inputs, face_, 1, wb::facTable().NBX)) return fail(3);
      if (outside(Check::Inputs, loop_, 1, wb::looTable().NBX)) return fail(4);
      if (outside(Check::Inputs, cursor, 1, wb::areTable().NBX)) return fail(5);
      return advance(cursor);
    }
    return start();
  }

 private:
  // Stage numbers that fail() reports, given by the caller of enterFace so that the trace tells
  // the first face from a later one. A cuttingAny of 0 leaves out that first test of I4FCOU.
  struct FaceStages {
    I4 cuttingAny, cutting, afterEmptyCutting, ordinary, firstEdge;
  };

  // False does not prove that the value is in range: below the given level nothing is compared.
  // That is why the walk repeats plain range tests after many of these calls.
  bool outside(Check level, I4 value, I4 lo, I4 hi) const {
    return check_ >= level && (value < lo || value > hi);
  }
  bool walkOutside(I4 value, I4 lo, I4 hi) const { return outside(Check::All, value, lo, hi); }

  // The only place that sets ier_; a walk that merely ends leaves it alone. The answer is 1 in
  // both cases, so ier tells them apart.
  I4 fail(I4 stage) {
    next_ = 0;
    ier_ = ier::kIndexOutOfRange;
    trace::failure(trace::ierHundred(ier_, stage), "ISBLVK  ");
    return 1;
  }
  I4 end() {
    next_ = 0;
    return 1;
  }

  I4 start() {
    const I4 domain = wb::vol(volume_).I4VPR;
    // Tested before the range check, so a volume without a domain is traced as empty and not
    // reported as an index error.
    if (domain < 1) {
      next_ = 0;
      trace::failure(-1, "I4VPR=0;");
      return 1;
    }
    if (walkOutside(domain, 1, wb::domTable().NBX)) return fail(6);
    domain_ = domain;
    const I4 face = wb::dom(domain).I4DFPR;
    if (face < 1) {
      next_ = 0;
      trace::failure(-1, "I4DFPR=0;");
      return 1;
    }
    if (walkOutside(face, 1, wb::facTable().NBX)) return fail(7);
    return enterFace(face, cuttingFirst_, {0, 8, 9, 10, 11});
  }

  // Enters a face at its starting loop: its cutting-edge loop first when `cutting` and the
  // loop has an edge, else its first loop.
  I4 enterFace(I4 face, bool cutting, FaceStages s) {
    if (face > wb::facTable().NBX) return end();
    face_ = face;
    const FacRecord& f = wb::fac(face);
    I4 loop = f.I4FLPR;
    I4 loopStage = s.ordinary;
    if (cutting) {
      if (s.cuttingAny != 0 && walkOutside(f.I4FCOU, 0, wb::looTable().NBX)) return fail(s.cuttingAny);
      if (f.I4FCOU != 0) {
        if (walkOutside(f.I4FCOU, 1, wb::looTable().NBX)) return fail(s.cutting);
        // Repeated in plain form because walkOutside lets everything through below Check::All, and
        // the loop record is read here.
        if (f.I4FCOU > 0 && f.I4FCOU <= wb::looTable().NBX && wb::loo(f.I4FCOU).I4LAPR != 0) {
          loop = f.I4FCOU;
          // Stage 0 skips the check below, as this loop number has just been tested.
          loopStage = 0;
        } else {
          loopStage = s.afterEmptyCutting;
        }
      }
    }
    if (loopStage != 0 && walkOutside(loop, 1, wb::looTable().NBX)) return fail(loopStage);
    if (loop < 1 || loop > wb::looTable().NBX) return end();
    return enterLoop(loop, s.firstEdge);
  }

  // An empty loop is not passed over as in FaceWalk: it ends the whole walk, or fails with
  // edgeStage under Check::All.
  I4 enterLoop(I4 loop, I4 edgeStage) {
    loop_ = loop;
    const I4 first = wb::loo(loop).I4LAPR;
    if (walkOutside(first, 1, wb::areTable().NBX)) return fail(edgeStage);
    if (first < 1 || first > wb::areTable().NBX) return end();
    next_ = first;
    return 0;
  }

  I4 advance(I4 cursor) {
    const I4 n = wb::are(cursor).I4ASUI;
    bool finished = n == 0 || n == wb::loo(loop_).I4LAPR;
    I4 cutting = 0;
    if (cuttingFirst_) {
      cutting = wb::fac(face_).I4FCOU;
      if (walkOutside(cutting, 0, wb::looTable().NBX)) return fail(12);
      // Reaching the first edge of the face's cutting loop also closes the ring, even when loop_
      // names another loop.
      if (cutting > 0 && cutting <= wb::looTable().NBX && n == wb::loo(cutting).I4LAPR) finished = true;
    }
    if (!finished) {
      if (walkOutside(n, 1, wb::areTable().NBX)) return fail(26);
      // A link of -1 gives stage 26 under Check::All and a plain end of the walk otherwise.
      if (n < 1 || n > wb::areTable().NBX) return end();
      next_ = n;
      return 0;
    }

    // The next loop of the face.
    const FacRecord& f = wb::fac(face_);
    I4 loop;
    // The cutting loop stands outside the normal order, so the walk goes from it to the face's
    // first loop. Without cuttingFirst_ cutting stays 0 and the loop's own link is followed.
    if (cutting != 0 && loop_ == cutting) {
      loop = f.I4FLPR;
      if (walkOutside(loop, 0, wb::looTable().NBX)) return fail(13);
    } else {
      loop = wb::loo(loop_).I4LSUI;
      if (walkOutside(loop, 0, wb::looTable().NBX)) return fail(14);
    }
    if (loop > 0) {
      if (loop > wb::looTable().NBX) return end();
      return enterLoop(loop, 25);
    }

    // The next face of the domain.
    const I4 face = f.I4FSUI;
    if (walkOutside(face, 0, wb::facTable().NBX)) return fail(15);
    if (face > 0) return enterFace(face, cuttingFirst_, {20, 21, 22, 23, 24});

    // The next domain that has a face; its first face is entered at its first loop.
    I4 domain = domain_;
    // The count ends the search when domains without faces are chained in a circle. domain_ is
    // written only once a domain with a face is found.
    for (I4 steps = 0; steps <= wb::domTable().NBX; ++steps) {
      const I4 nextDomain = wb::dom(domain).I4DSUI;
      if (walkOutside(nextDomain, 0, wb::domTable().NBX)) return fail(16);
      if (nextDomain < 1 || nextDomain > wb::domTable().NBX) return end();
      domain = nextDomain;
      const I4 first = wb::dom(domain).I4DFPR;
      if (walkOutside(first, 0, wb::facTable().NBX)) return fail(17);
      if (first > 0) {
        domain_ = domain;
        // With cutting false the first three stages are never read, hence the zeros.
        return enterFace(first, false, {0, 0, 0, 18, 19});
      }
    }
    return end();
  }

  bool cuttingFirst_;
  Check check_;
  I4 volume_;
  I& domain_;
  I& face_;
  I& loop_;
  I& next_;
  I& ier_;
};

I4 faceEdges(bool cuttingFirst, I4 face, I& loop, cI cursor, I next) {
  // Copied first because a caller may pass one variable as both cursor and next, as cbkjuz does
  // with its edge.
  const I4 at = cursor;
  return FaceWalk(cuttingFirst, face, loop, next).step(at);
}

I4 volumeEdges(bool cuttingFirst, Check check, I4 volume, I& domain, I& face, I& loop, cI cursor, I next,
               I& ier) {
  const I4 at = cursor;
  return VolumeWalk(cuttingFirst, check, volume, domain, face, loop, next, ier).step(at);
}

}  // namespace

extern "C" {

// A current of 0 begins at start. In a ring 4, 9, 12 started at 4, the calls give 9 and 12 with
// answer 0, then 4 with answer 1. A link below 1 also answers 1, but with next set to 0.
I4 isblpt(cI start, cI current, I next) {
  const I4 at = current == 0 ? start : current;
  next = wb::pnt(at).I4PEQU;
  if (next < 1) {
    next = 0;
    return 1;
  }
  return next == start ? 1 : 0;
}

I4 isblva(cI face, I loop, cI cursor, I next) { return faceEdges(false, face, loop, cursor, next); }
I4 isblvac(cI face, I loop, cI cursor, I next) { return faceEdges(true, face, loop, cursor, next); }

// The caller must keep domain between calls, since the step from a domain's last face begins at
// that domain's link.
I4 isblvf(cI volume, I domain, cI cursor, I next) {
  const I4 at = cursor;
  if (at == 0) {
    const I4 first = wb::vol(volume).I4VPR;
    if (first < 1) {
      next = 0;
      trace::failure(-1, "I4VPR=0;");
      return 1;
    }
    domain = first;
    const I4 face = wb::dom(first).I4DFPR;
    // A first domain without a face ends the walk at once; only later domains are skipped when
    // empty.
    if (face < 1) {
      next = 0;
      trace::failure(-1, "I4DFPR=0;");
      return 1;
    }
    next = face;
    return 0;
  }
  const I4 n = wb::fac(at).I4FSUI;
  if (n > 0) {
    next = n;
    return 0;
  }
  // Along the domain chain, skipping domains without faces.
  I4 d = domain;
  for (I4 steps = 0; steps <= wb::domTable().NBX; ++steps) {
    const I4 following = wb::dom(d).I4DSUI;
    // A broken domain chain is traced, then ends the walk with the same answer as a normal end.
    if (following == -1) {
      trace::failure(d, "ISBLVF_ATTENTION_DOMAINE_POURRI;");
      break;
    }
    if (following < 1) break;
    d = following;
    // Stored for every domain passed, so after the end it names the last one reached, with or
    // without faces.
    domain = d;
    const I4 face = wb::dom(d).I4DFPR;
    if (face > 0) {
      next = face;
      return 0;
    }
  }
  next = 0;
  return 1;
}

I4 isblvo(cI volume, I domain, I face, I loop, cI cursor, I next) {
  // Needed only to fill the parameter: without checks fail() is never reached and the value stays
  // 0.
  I4 ier = 0;
  return volumeEdges(false, Check::None, volume, domain, face, loop, cursor, next, ier);
}

I4 isblvoc(cI volume, I domain, I face, I loop, cI cursor, I next) {
  I4 ier = 0;
  return volumeEdges(true, Check::None, volume, domain, face, loop, cursor, next, ier);
}

[[gnu::flatten]] I4 isblvk(cI mode, cI volume, I domain, I face, I loop, cI cursor, I next, I ier) {
  ier = 0;
  const I4 m = mode;
  // 90 and 91, the walks of the toolkit, without the divisions and with their checks known.
  if (m == 90 || m == 91) return volumeEdges(m == 91, Check::All, volume, domain, face, loop, cursor, next, ier);
  // The tens digit picks the checks and the units digit the order: 11 tests the inputs and takes
  // cutting loops first, 10 tests the inputs and starts at the first loop, 0 tests nothing.
  const I4 tens = (m / 10) % 10;
  const Check check = tens == 9 ? Check::All : tens == 1 ? Check::Inputs : Check::None;
  return volumeEdges(m % 10 == 1, check, volume, domain, face, loop, cursor, next, ier);
}

}  // extern "C"
