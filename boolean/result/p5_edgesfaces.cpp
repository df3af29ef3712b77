// Writing the edges and faces of one result volume (iss501, iss506).
//
// Three passes over the volume's edges (isblvo) and faces (isblvf):
//   1 twins laid the same way: one of the two turned over (istinv), or the twin ring
//     deleted when that cannot be done ("501_DAS1;");
//   2 model edges: an edge keeps its model edge when its twin keeps the same one, takes
//     back its former edge when both twins' former edges agree (same geometry, same
//     supports, ends in place), or gets a new edge defined from its piece between its end
//     vertices; the curve is then written (istcrv) with the edge's sharpness code;
//   3 model faces: the former face taken back when its loops and edges are unchanged
//     (iss506), otherwise a new face (istcr2).
// Every element made goes to the CreatedElementList and carries its work record number in
// its work zone.  A deletion resumes the walk from the edge before.  Work area 4 holds the
// relimited curve of the edge being built (L + 34 words for a curve of L, grown to 2L + 68).
//
// Beyond the bare steps: the twin ring deleted after istinv's 161 erases only the model
// edges made by this run (an edge that still names its loaded model edge leaves that edge
// to the operand); the walks are bounded by the ARE count (IER 161, stage 39); a curve
// that istcrv could not make for want of memory fails the run (IER 36, stage 40) instead
// of leaving the edge without geometry.

#include <algorithm>
#include <cstring>

#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "booltools/booltools.h"
#include "elements/helpers.h"
#include "elements/sharpness.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kNoEdge = -1;            // IAJELO of an edge that has none and must get none
constexpr I4 kForceNew = -2;          // I2AZT: a new model edge is built
constexpr I4 kTookBack = 1;           // I2AZT: the twins took back their former edges
constexpr I4 kEndsAccepted = 4850;    // tmnext's answer that counts as success
constexpr I4 kSharpNoTwin = 126, kSharpNoUsableTwin = 123, kTangent = 127;
constexpr I4 kStageWalk = 39;
constexpr I4 kStageCurveRefused = 40;  // istcrv refused an allocation
constexpr I4 kArcMargin = 34;
constexpr I4 kShortCurve = 5;  // words of a cleaned curve that leave nothing

bool edgeIn(I4 e) { return wb::exists(Entity::ARE, e); }
I4 twinOf(I4 e) {
  const I4 t = wb::are(e).I4AJUM;
  return edgeIn(t) && t != e ? t : 0;
}
void clearFace(I4 e) {
  const I4 f = wb::are(e).I4ANF;
  if (wb::exists(Entity::FAC, f)) wb::fac(f).IFJEL = 0;
}
I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }

enum class Next { Done, Build, Curve, Resume };

class Writer : rs::Failure {
 public:
  Writer(I4 vol, I4 phase4, std::int8_t notVel, std::int8_t standard, WorkArea& curveArea, WorkArea& created)
      : vol_(vol), phase4_(phase4), notVel_(notVel), standard_(standard), curveArea_(curveArea), created_(created) {}

  I4 run(I4& ier) {
    rs::createdReset(created_);
    I4 failed = passTwins();
    if (failed == 0) failed = passEdges();
    if (failed == 0) failed = passFaces();
    if (failed != 0) trace::failure(trace::ierHundred(ier_, stage_), "ISS501;");
    ier = ier_;
    return failed;
  }

 private:

  // ---- the edge walk, with a step back after a deletion ----
  struct Cursor {
    I4 dom = 0, face = 0, loop = 0, edge = 0;
  };
  // The next edge (0 at the end); false on a broken walk.
  bool next(Cursor& c) {
    I4 ier = 0;
    const I4 end = isblvk(90, vol_, c.dom, c.face, c.loop, c.edge, c.edge, ier);
    if (ier != 0) return false;
    if (end != 0) c.edge = 0;
    return true;
  }
  // After deleting an edge: the walk goes on after `previous` (or starts again).
  static void resume(Cursor& c, I4 previous) {
    if (edgeIn(previous) && wb::are(previous).I4ASUI >= 0 && wb::exists(Entity::FAC, wb::are(previous).I4ANF)) {
      c.edge = previous;
      c.loop = wb::are(previous).I4ANL;
      c.face = wb::are(previous).I4ANF;
      c.dom = wb::fac(c.face).I4FDOM;
    } else {
      c = Cursor{};
    }
  }

  template <class Visit>
  I4 walkEdges(Visit&& visit) {
    Cursor c;
    I4 previous = 0;
    const I4 bound = 4 * wb::areTable().NBX + 4;
    for (I4 steps = 0;; ++steps) {
      if (steps > bound || !next(c)) return fail(kStageWalk, ier::kIndexOutOfRange);
      if (c.edge == 0) return 0;
      Next what = Next::Done;
      if (I4 f = visit(c.edge, what); f != 0) return f;
      if (what == Next::Resume) {
        resume(c, previous);
        continue;
      }
      previous = c.edge;
    }
  }

  // The twin ring of e deleted: each edge's model edge made by this run erased, the edge
  // deleted (istdas).
  I4 deleteRing(I4 e, const char* note, I4 stage) {
    I4 x = e;
    for (I4 steps = 0; x != 0; ++steps) {
      if (steps > wb::areTable().NBX) return fail(stage, ier::kIndexOutOfRange);
      const I4 following = wb::are(x).I4AJUM;
      AreRecord& a = wb::are(x);
      if (a.IAJEL > 0 && a.IAJEL != a.IAJELO) {
        I4 pointer = 0, e1 = 0;
        if (giucnz(a.IAJEL, pointer, e1) == 0) mbueff(pointer, e1);
      }
      trace::failure(a.I4ANF, note);
      I4 e2 = 0;
      if (istdas(x, e2) != 0 || e2 != 0) return fail(stage, e2 != 0 ? e2 : ier::kIndexOutOfRange);
      if (following == e || !edgeIn(following) || following == x) break;
      x = following;
    }
    return 0;
  }

  // ---- pass 1 ----
  I4 passTwins() {
    return walkEdges([&](I4 e, Next& what) -> I4 {
      const AreRecord& a = wb::are(e);
      const I4 t = a.I4AJUM;
      if (!edgeIn(t) || t == e || a.I4AS1 <= 0) return 0;
      if (wb::are(t).I4AJUM != e) return fail(11, -1);
      const AreRecord& b = wb::are(t);
      if (a.IAJEL > 0 && b.IAJEL > 0) return 0;
      if (I2(a.I2ASNS * b.I2ASNS) == -1) return 0;
      I4 kindE = 0, kindT = 0, position = 0, support = 0, ier = 0;
      EdgeArcRange stretch{};
      if (isglzb(a.I4AZM, kindE, position, stretch, support, ier) != 0) return fail(12, ier);
      if (isglzb(b.I4AZM, kindT, position, stretch, support, ier) != 0) return fail(17, ier);
      const bool turnE = kindE == 0 || (kindE == 4 && (kindT == 3 || kindT == 5));
      ier = 0;
      istinv(turnE ? e : t, ier);
      if (ier == ier::kIndexOutOfRange) {
        if (I4 f = deleteRing(e, "501_DAS1;", 10); f != 0) return f;
        what = Next::Resume;
        return 0;
      }
      if (ier != 0) return fail(34, ier);
      return 0;
    });
  }

  // ---- pass 2 ----
  I4 passEdges() {
    return walkEdges([&](I4 e, Next& what) -> I4 {
      Next step = Next::Done;
      if (I4 f = decide(e, step); f != 0) return f;
      if (step == Next::Build) {
        if (I4 f = build(e, step); f != 0) return f;
      }
      if (step == Next::Curve) return curve(e);
      if (step == Next::Resume) what = Next::Resume;
      return 0;
    });
  }

  // Steps 1 to 5: keep, take back, or build.
  I4 decide(I4 e, Next& step) {
    AreRecord& a = wb::are(e);
    const I4 t = twinOf(e);
    step = Next::Done;
    if (a.IAJEL == 0 || (t != 0 && wb::are(t).IAJELO == kNoEdge)) {
      if (t != 0) {
        AreRecord& b = wb::are(t);
        if (b.I4AS1 > 0) clearFace(e);
        if (b.IAJELO != kNoEdge && b.IAJEL == b.IAJELO) {
          b.IAJEL = 0;
          clearFace(t);
        }
      }
    } else if (t != 0) {
      AreRecord& b = wb::are(t);
      if (b.I4AJUM != e) return fail(14, -1);
      if (b.IAJEL == 0 || b.IAJEL != b.IAJELO) {
        a.IAJEL = 0;
        clearFace(e);
      } else {
        I4 pe = 0, pt = 0, ier = 0;
        if (giucnz(a.IAJEL, pe, ier) != 0) return fail(1, ier != 0 ? ier : 27);
        if (giucnz(b.IAJEL, pt, ier) != 0) return fail(22, ier != 0 ? ier : 27);
        // recbig of the two on chain 124 differ exactly where pt is not on pe's ring
        if (!elem::onChain(124, pe, pt)) {
          a.IAJEL = 0;
          clearFace(e);
        } else {
          I4 geometry = 0;
          if (recbpl(pe, geometry) != 0 && a.I2AZT != kForceNew) {
            step = Next::Curve;
            return 0;
          }
        }
      }
    }
    // 4
    if (a.I2AZT == kForceNew) {
      step = Next::Build;
      return 0;
    }
    if (a.IAJEL > 0) return 0;
    // 5
    step = Next::Build;
    if (t == 0) return 0;
    AreRecord& b = wb::are(t);
    if (b.IAJELO == kNoEdge) return 0;
    a.I2AZT = 0;
    if (a.IAJELO == 0 || b.IAJELO == 0 || b.IAJEL > 0) return 0;
    I4 geometry[2] = {0, 0}, formers[2] = {0, 0};
    const I4 sides[2] = {e, t};
    for (int k = 0; k < 2; ++k) {
      const AreRecord& s = wb::are(sides[k]);
      I4 ier = 0;
      if (giucnz(s.IAJELO, formers[k], ier) != 0) return 0;
      if (recbpl(formers[k], geometry[k]) != 0) return 0;
      I4 support = 0, supportType = 0, number = 0;
      if (recfon(formers[k], support, supportType) != 0) return fail(5, 27);
      if (giurec(support, number, ier) != 0) return fail(7, ier != 0 ? ier : 27);
      if (!wb::exists(Entity::FON, s.I4AS1) || number != wb::fon(s.I4AS1).ISJEL) return 0;
    }
    if (geometry[0] != geometry[1]) return 0;
    a.I2AZT = kTookBack;
    for (int k = 0; k < 2; ++k) {
      R8 ends[6];
      I4 ier = 0;
      if (tmnext(formers[k], ends, ier) != 0 && ier != kEndsAccepted) return fail(k == 0 ? 18 : 35, 23);
      const AreRecord& s = wb::are(sides[k]);
      const I4 points[2] = {extOf(s.I4AEX1), extOf(s.I4AEX2)};
      R8 at[6];
      ier = 0;
      if (isgeva(s.I4AZM, 2, points, 1, at, ier) != 0 || ier != 0) return fail(k == 0 ? 36 : 37, 23);
      for (int end = 0; end < 2; ++end)
        if (cadis(at + 3 * end, ends + 3 * end, 3) > blk::TOL(4)) return 0;
    }
    I4 synonym = 0;
    if (recsyn(geometry[0], synonym) != 0) return fail(21, ier::kMissingOrWrongType);
    const I4 type = elemtype::resolvedType(synonym);
    if (type != 2 && type != 3) return 0;
    a.IAJEL = a.IAJELO;
    b.IAJEL = b.IAJELO;
    step = Next::Done;
    return 0;
  }

  // Step 6: a new model edge from the edge's piece.
  I4 build(I4 e, Next& step) {
    step = Next::Done;
    const AreRecord& a = wb::are(e);
    I4 support = 0, ier = 0;
    if (!wb::exists(Entity::FON, a.I4AS1) || giucnz(wb::fon(a.I4AS1).ISJEL, support, ier) != 0)
      return fail(25, ier != 0 ? ier : 27);
    I4 position = 0, pieceSupport = 0;
    EdgeArcRange stretch{};
    if (isglcz(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), position, stretch, pieceSupport, ier) != 0)
      return fail(2, ier != 0 ? ier : 27);
    const std::byte* piece = blk::dataWord(position);
    I4 length = 0;
    lonare(piece, length);
    if (curveArea_.handle == 0 || curveArea_.capacity < length + kArcMargin)
      if (!rs::resizeArea(curveArea_, 2 * length + 2 * kArcMargin)) return fail(3, ier::kAllocationRefused);
    std::byte* curve = rs::areaBytes(curveArea_);
    EdgeArcRange limits{};
    if (resaa1(piece, &stretch, curve, &limits) != 0) return fail(2, ier::kMissingOrWrongType);
    lonare(curve, length);
    I4 edge = 0;
    ier = 0;
    defare(length, curve, &limits, support, 0, edge, ier);
    if (length == 1 || ier == 142) {
      if (edge != 0) discard(edge);
      I4 address = 0, words = 0;
      const I4 supportType = elemtype::resolvedType(support);
      if (adres1(support, 2, address, words) != 0) return fail(9, ier::kMissingOrWrongType);
      I4 cleaned = 0, e1 = 0;
      const R8 tol2 = blk::TOL(2);
      const I4 answer = elicou(curve, length, &limits, blk::zoneStart(address), supportType - 2, tol2, tol2, curve,
                               cleaned, &limits, e1);
      const I4 arcs = rec::i16at(curve, 0);
      if (answer >= 2 && arcs != 0) return fail(4, e1 != 0 ? e1 : 142);
      if (answer >= 2 || cleaned <= kShortCurve) {
        ier_ = 0;
        if (I4 f = deleteRing(e, "501_DAS2;", 13); f != 0) return f;
        step = Next::Resume;
        return 0;
      }
      ier = 0;
      edge = 0;
      if (defare(cleaned, curve, &limits, support, 0, edge, ier) != 0 || ier != 0) {
        if (edge != 0) discard(edge);
        return fail(32, ier != 0 ? ier : 27);
      }
    } else if (ier != 0) {
      if (edge != 0) discard(edge);
      return fail(33, ier);
    }
    I4 number = 0;
    if (giurec(edge, number, ier) != 0) {
      discard(edge);
      return fail(6, ier != 0 ? ier : 27);
    }
    if (!rs::createdAppend(created_, number)) {
      discard(edge);
      return fail(29, ier::kAllocationRefused);
    }
    wb::are(e).IAJEL = number;
    const std::int8_t no = rs::kFalse;
    modztr(edge, no, e);
    // the twin
    const I4 t = twinOf(e);
    if (t == 0) {
      step = Next::Curve;
      return 0;
    }
    AreRecord& b = wb::are(t);
    if (b.I4AJUM != e) return fail(15, -1);
    if (b.IAJEL > 0) {
      I4 other = 0;
      if (giucnz(b.IAJEL, other, ier) != 0) return fail(26, ier != 0 ? ier : 27);
      ajochn(124, edge, other);
      step = Next::Curve;
    } else if (b.IAJELO == kNoEdge || b.I4AS1 == -1) {
      b.I2AZT = 0;
      b.IAJELO = kNoEdge;
      step = Next::Curve;
    }
    return 0;
  }

  // Step 7: the curve of the edge, with its sharpness code.
  I4 curve(I4 e) {
    const I4 t = twinOf(e);
    I4 code = 0, twin = t;
    if (t == 0) {
      code = kSharpNoTwin;
    } else {
      const AreRecord& b = wb::are(t);
      if (b.I2AZT == kTookBack && wb::are(e).IAJELO > 0) {
        I4 former = 0, ier = 0, synonym = 0;
        if (giucnz(wb::are(e).IAJELO, former, ier) != 0) return fail(27, ier != 0 ? ier : 27);
        if (recsyn(former, synonym) == 0) {
          if (soacvf(&synonym, 1, 1, &code, ier) != 0 || ier != 0) return fail(16, ier != 0 ? ier : 27);
        }
      }
      if (b.IAJELO == kNoEdge || b.I4ASUI == -1) {
        twin = 0;
        code = kSharpNoUsableTwin;
      }
    }
    I4 number = 0, built = 0, status = 0;
    istcrv(phase4_, notVel_, e, twin, number, built, status);
    if (number != 0 && !rs::createdAppend(created_, number)) {
      I4 pointer = 0, e1 = 0;
      if (giucnz(number, pointer, e1) == 0) discard(pointer);
      return fail(30, ier::kAllocationRefused);
    }
    // Any other failure leaves the edge without its curve; a refused allocation fails the
    // run rather than hand over a result whose edge has no geometry.
    if (status == ier::kAllocationRefused) return fail(kStageCurveRefused, status);
    if (!rs::truth(notVel_) && built == 0) {
      I4 pointer = 0, ier = 0, synonym = 0;
      if (giucnz(wb::are(e).IAJEL, pointer, ier) == 0 && recsyn(pointer, synonym) == 0) {
        soacvf(&synonym, 1, 2, &code, ier);
        if (code == kTangent) {
          wb::are(e).I2AVIF = 0;
          if (t != 0) wb::are(t).I2AVIF = 0;
        }
      }
    }
    return 0;
  }

  // An element made but not recorded in the list: erased at once (a curve with its
  // geometric element).
  static void discard(I4 pointer) {
    I4 geometry = 0, e = 0;
    const I4 type = elemtype::resolvedType(pointer);
    if (type == 2 || type == 3) lecchn(elemtype::kLinkComponents, pointer, 0, geometry);
    mbueff(pointer, e);
    if (geometry != 0 && !elemtype::erased(geometry) && !elemtype::used(geometry)) mbueff(geometry, e);
  }

  // ---- pass 3 ----
  I4 passFaces() {
    I4 dom = 0, face = 0;
    for (I4 n = 0; isblvf(vol_, dom, face, face) == 0 && face > 0; ++n) {
      if (n > wb::facTable().NBX) return fail(kStageWalk, ier::kIndexOutOfRange);
      std::int8_t create = rs::kTrue;
      I4 ier = 0;
      if (iss506(face, create, ier) != 0 || ier != 0) return fail(19, ier != 0 ? ier : 27);
      if (!rs::truth(create)) continue;
      I4 newFace = 0;
      istcr2(face, newFace, notVel_, standard_, ier);
      if (ier != 0) {
        trace::failure(face, "FACE KO ISS501;");
        return fail(8, ier);
      }
      I4 pointer = 0;
      if (giucnz(newFace, pointer, ier) != 0) return fail(28, ier != 0 ? ier : 27);
      if (!rs::createdAppend(created_, newFace)) {
        discard(pointer);
        return fail(31, ier::kAllocationRefused);
      }
      const std::int8_t no = rs::kFalse;
      modztr(pointer, no, face);
      wb::fac(face).IFJEL = newFace;
    }
    return 0;
  }

  const I4 vol_, phase4_;
  const std::int8_t notVel_, standard_;
  WorkArea& curveArea_;
  WorkArea& created_;
};

}  // namespace

extern "C" {

I4 iss501(cI vol, cI phase4, cL notVel, cL standardAttributes, WorkArea& curveArea, WorkArea& created, I ier) {
  ier = 0;
  return Writer(vol, phase4, notVel, standardAttributes, curveArea, created).run(ier);
}

I4 iss506(cI face, std::int8_t& create, I ier) {
  create = rs::kTrue;
  ier = 0;
  if (!wb::exists(Entity::FAC, face)) return 0;
  FacRecord& f = wb::fac(face);
  if (f.IFJEL == 0 || f.IFJELO == 0) return 0;
  // the face's loops and edges, all still on their former model edges
  I4 loops = 0, loop = 0, edge = 0, lastLoop = 0;
  for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0; ++n) {
    if (n > wb::areTable().NBX) return 0;
    if (loop != lastLoop) {
      lastLoop = loop;
      ++loops;
    }
    if (wb::are(edge).IAJEL != wb::are(edge).IAJELO) return 0;
  }
  I4 former = 0, e = 0;
  if (giucnz(f.IFJELO, former, e) != 0) return 0;
  I4 address = 0, length = 0;
  if (adres1(former, 2, address, length) != 0) {
    ier = ier::kMissingOrWrongType;
    trace::failure(2702, "ISS506;");
    return 1;
  }
  const std::byte* table = blk::zoneStart(address);
  if (rec::FaceLoopTable::loops(table) != loops) return 0;
  loop = 0;
  edge = 0;
  lastLoop = 0;
  I4 index = 0, inLoop = 0;
  auto loopMatches = [&]() { return index == 0 || rec::FaceLoopTable::edges(table, index) == inLoop; };
  for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0; ++n) {
    if (loop != lastLoop) {
      if (!loopMatches()) return 0;
      lastLoop = loop;
      ++index;
      inLoop = 0;
    }
    ++inLoop;
    I4 pointer = 0, position = 0;
    if (giucnz(wb::are(edge).IAJEL, pointer, e) != 0) {
      ier = e != 0 ? e : ier::kMissingOrWrongType;
      trace::failure(trace::ierHundred(ier, 1), "ISS506;");
      return 1;
    }
    if (lecnup(former, pointer, 0, position) != 0) return 0;
  }
  if (!loopMatches()) return 0;
  f.IFJEL = f.IFJELO;
  create = rs::kFalse;
  return 0;
}

}  // extern "C"
