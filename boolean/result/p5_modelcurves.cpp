// Model curves of result edges (istcrv): the model edges of an edge and its twin linked on
// chain 124, then, when no line or curve lies on their chains yet, a curve defined from
// the best piece of their intersection block (a piece of kind 3 the general way, kind 5 a
// circular arc, kind 4 the block's space curve) or from the edge's own records (dfcva1),
// coloured with the edge's EdgeSharpCode unless the caller keeps the colour.
//
// Beyond the bare steps: a space curve that must be cleaned before its definition is
// cleaned in a copy, so that the intersection piece it comes from stays as it is; a general
// curve refused for want of memory answers IER 36 (other refusals 27), so that callers can
// tell it from a curve the geometry does not allow.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "boolean/result/p5.h"
#include "boolean/result/failure.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "construct/construct.h"
#include "elements/sharpness.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr R8 kTwoPi = 6.283185307179586;
// Headroom in spaceCurve's cleaning copy, added to the curve's length before the room is reserved,
// because elicou writes its result over the copy it reads.
constexpr I4 kCurveMargin = 34;

// What steps gathers on the edge (index 0) or its twin (index 1). model and source come from IAJEL
// and IAJELO and stay 0 when the record has none; kind stays 0 while no piece is known. A missing
// twin keeps these defaults, and the later tests rely on that.
struct Side {
  I4 are = 0, model = 0, source = 0;
  bool noCurve = true;
  I4 kind = 0, position = 0, support = 0;
  EdgeArcRange limits{};
};

I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }
// Points straight into the store, not at a copy. It gives null when adres1 refuses, which the
// callers turn into a failure with a stage of their own.
const std::byte* zone(I4 pointer, I4 z, I4* length = nullptr) {
  I4 address = 0, words = 0;
  if (adres1(pointer, z, address, words) != 0) return nullptr;
  if (length) *length = words;
  return blk::zoneStart(address);
}
// A missing record and an unreadable support both answer -1, so callers test for a negative type.
I4 typeOfSupport(I4 fon, I4& ier) {
  I4 pointer = 0;
  if (!wb::exists(Entity::FON, fon) || giucnz(wb::fon(fon).ISJEL, pointer, ier) != 0) return -1;
  return elemtype::resolvedType(pointer);
}

// steps gathers both sides, links their model edges, chooses one side and makes the curve.
// spaceCurve and arc may decline by setting general and returning 0; step 12 then defines the
// curve the general way. A nonzero return is a real failure and ends the run.
class CurveMaker : rs::Failure {
 public:
  CurveMaker(I4 mode, std::int8_t keepColour, I4 edge, I4 twin)
      : mode_(mode), keepColour_(keepColour), edge_(edge), twin_(twin) {}

  // Both results are cleared first, so a failure before the curve is made returns 0 in each. A
  // colouring failure (stage 15) comes after curve has been set. The working copy is released here
  // because steps has many early returns.
  void run(I4& curve, I4& built, I4& ier) {
    curve = 0;
    built = 0;
    const I4 failed = steps(curve, built);
    if (failed != 0) trace::failure(trace::stageThousand(stage_, ier_), "ISTCRV;");
    copy_.release();
    ier = ier_;
  }

 private:

  I4 steps(I4& curve, I4& built) {
    if (!wb::exists(Entity::ARE, edge_)) return fail(1, ier::kMissingOrWrongType);
    // Kept squared: spaceCurve compares xptcr3's distance with it directly, while arc squares the
    // distances from xptca2 first.
    d2_ = blk::TOL(1) * blk::TOL(1);
    // 2
    Side sides[2];
    const I4 n = twin_ != 0 && wb::exists(Entity::ARE, twin_) ? 2 : 1;
    const I4 ares[2] = {edge_, twin_};
    for (I4 k = 0; k < n; ++k) {
      Side& s = sides[k];
      s.are = ares[k];
      const AreRecord& a = wb::are(s.are);
      I4 e = 0;
      if (a.IAJELO > 0 && giucnz(a.IAJELO, s.source, e) != 0) return fail(1, ier::kMissingOrWrongType);
      if (a.IAJEL > 0 && giucnz(a.IAJEL, s.model, e) != 0) return fail(2, ier::kMissingOrWrongType);
    }
    // 3
    bool needed = true;
    // In mode 1 a curve is wanted only if the edge has a former model edge for which recsyn
    // answers 0. Step 4 can still withdraw the need but cannot restore it, and its linking is done
    // either way.
    if (mode_ == 1) {
      I4 synonym = 0;
      needed = sides[0].source != 0 && recsyn(sides[0].source, synonym) == 0;
    }
    // 4
    const bool workBase = sides[0].model == 0 && sides[1].model == 0;
    if (!workBase) {
      // Two sides sharing one model edge count as linked from the start, so the edge is not
      // chained to itself below.
      bool linked = sides[0].model != 0 && sides[0].model == sides[1].model;
      for (I4 k = 0; k < n; ++k) {
        Side& s = sides[k];
        if (s.model == 0) continue;
        const I4 other = sides[1 - k].model;
        I4 member = 0;
        // Each member found becomes the cursor for the next read; the step limit ends the walk on
        // a chain that closes on itself. Member edges serve only to detect the link with the other
        // side, the rest are tested for a curve.
        for (I4 cursor = 0, steps = 0; lecchn(elemtype::kLinkEdges, s.model, cursor, member) == 0 && steps < 100000;
             cursor = member, ++steps) {
          if (member == other && other != 0) linked = true;
          if (elemtype::resolvedType(member) == elemtype::kEdge) continue;
          I4 synonym = 0;
          if (recsyn(member, synonym) != 0) return fail(23, ier::kMissingOrWrongType);
          const I4 t = elemtype::resolvedType(synonym);
          if (t == 2 || t == 3) {
            needed = false;
            s.noCurve = false;
          }
        }
      }
      if (n == 2 && sides[0].model != 0 && sides[1].model != 0 && !linked) {
        // The side whose chain already has a curve goes last to modchn, and the other side's
        // former model edge is first taken off the chain. If both have one, the edge's side goes
        // last. With no curve on either, the larger pointer goes first, so exchanging edge and
        // twin gives the same call.
        if (!sides[0].noCurve) {
          if (sides[1].source != 0) supchn(elemtype::kLinkEdges, sides[1].source);
          modchn(elemtype::kLinkEdges, sides[1].model, sides[0].model);
        } else if (!sides[1].noCurve) {
          if (sides[0].source != 0) supchn(elemtype::kLinkEdges, sides[0].source);
          modchn(elemtype::kLinkEdges, sides[0].model, sides[1].model);
        } else {
          const I4 big = std::max(sides[0].model, sides[1].model), small = std::min(sides[0].model, sides[1].model);
          modchn(elemtype::kLinkEdges, big, small);
        }
      }
    }
    // 5
    if (!needed) return 0;
    // 6
    for (I4 k = 0; k < n; ++k) {
      Side& s = sides[k];
      const I4 piece = wb::are(s.are).I4AZM;
      if (piece <= 0) continue;
      I4 e = 0;
      // An unreadable piece is traced but does not fail the run: both kinds go back to 0, so the
      // curve is defined from the edge's records instead.
      if (isglzb(piece, s.kind, s.position, s.limits, s.support, e) != 0) {
        trace::failure(-e, "ZBER_CRV;");
        for (Side& x : sides) x.kind = 0;
        break;
      }
    }
    // 7
    Side chosen = sides[0];
    I4 base = edge_;
    const bool anyPiece = sides[0].kind != 0 || sides[1].kind != 0;
    if (anyPiece) {
      const I4 k0 = sides[0].kind, k1 = sides[1].kind;
      // Kind 3 goes before 5, and 5 before 4; on equal kinds 3 or 5 the twin wins, on 4 the edge.
      // For example, kinds 4 and 5 choose the twin, 5 and 4 the edge, 3 and 5 the edge. base must
      // follow, since the records may be read from it below.
      if ((k0 != k1 && k0 == 0) || k1 == 3 || (k1 == 5 && k0 != 3)) {
        chosen = sides[1];
        base = twin_;
      }
      if (chosen.kind != 3 && chosen.kind != 4 && chosen.kind != 5) return fail(3, 23);
    } else if (workBase && n == 2) {
      I4 e = 0;
      const I4 te = typeOfSupport(wb::are(edge_).I4AS1, e);
      if (te < 0) return fail(18, ier::kReadFailed);
      const I4 tt = typeOfSupport(wb::are(twin_).I4AS1, e);
      if (tt < 0) return fail(19, ier::kReadFailed);
      // Only base changes here: without model edges chosen.model is 0 on both sides, so step 8
      // reads the records through base.
      if (tt == elemtype::kPlane && te == elemtype::kSurface) base = twin_;
    } else if (!workBase && n == 2 && sides[1].model != 0) {
      if (sides[0].model == 0) {
        chosen = sides[1];
      } else {
        I4 s0 = 0, t0 = 0, s1 = 0, t1 = 0;
        recfon(sides[0].model, s0, t0);
        recfon(sides[1].model, s1, t1);
        // A plane is preferred to a surface, as in the branch without model edges. Between two
        // planes the twin needs a strictly smaller value in its curve record; a tie keeps the
        // edge.
        if (t1 == elemtype::kPlane && t0 == elemtype::kSurface) {
          chosen = sides[1];
        } else if (t0 == elemtype::kPlane && t1 == elemtype::kPlane) {
          const std::byte* c0 = zone(sides[0].model, 2);
          const std::byte* c1 = zone(sides[1].model, 2);
          if (c0 == nullptr || c1 == nullptr) return fail(4, ier::kAddressNotFound);
          if (rec::i16at(rec::word(c1, 2), 2) < rec::i16at(rec::word(c0, 2), 2)) chosen = sides[1];
        }
      }
    }
    // 8: the chosen edge's records
    const std::byte* curveRecord = nullptr;
    const std::byte* surface = nullptr;
    EdgeArcRange relim{};
    I4 length = 0, supportPointer = 0, supportType = 0;
    // A chosen side without a model edge takes the other branch even when its partner has one, and
    // model is then 0 for the defining calls.
    if (!workBase && chosen.model != 0) {
      recfon(chosen.model, supportPointer, supportType);
      curveRecord = zone(chosen.model, 2, &length);
      if (curveRecord == nullptr) return fail(4, ier::kAddressNotFound);
      const std::byte* z3 = zone(chosen.model, 3);
      if (z3 == nullptr) return fail(5, ier::kAddressNotFound);
      std::memcpy(&relim, z3, sizeof relim);
      surface = zone(supportPointer, 2);
      if (surface == nullptr) return fail(6, ier::kAddressNotFound);
      lonare(curveRecord, length);
    } else {
      const AreRecord& b = wb::are(base);
      I4 position = 0, pieceSupport = 0, e = 0;
      if (isglcz(b.I4AZM, extOf(b.I4AEX1), extOf(b.I4AEX2), position, relim, pieceSupport, e) != 0)
        return fail(20, e != 0 ? e : ier::kMissingOrWrongType);
      curveRecord = blk::dataWord(position);
      lonare(curveRecord, length);
      if (!wb::exists(Entity::FON, b.I4AS1) || giucnz(wb::fon(b.I4AS1).ISJEL, supportPointer, e) != 0)
        return fail(21, ier::kReadFailed);
      surface = zone(supportPointer, 2);
      if (surface == nullptr) return fail(22, ier::kAddressNotFound);
      supportType = elemtype::resolvedType(supportPointer);
    }
    const I4 supportKind = 5 - supportType;
    const I4 model = workBase ? 0 : chosen.model;
    I4 made = 0;
    bool general = !anyPiece || chosen.kind == 3;
    // 9 to 11
    if (!general) {
      R8 start[3], end[3];
      I4 a1 = 0, a2 = 0;
      R8 t1 = 0, t2 = 0;
      // These end points, taken from the edge's own curve and support, are what spaceCurve and arc
      // project onto the intersection piece to limit it.
      if (mnpext(elemtype::kEdge, curveRecord, &relim, supportType, surface, a1, a2, t1, t2, start, end) != 0)
        return fail(8, 23);
      if (chosen.kind == 4) {
        if (I4 f = spaceCurve(chosen, start, end, model, made, general); f != 0) return f;
      } else {
        if (I4 f = arc(chosen, sides, start, end, model, made, general); f != 0) return f;
      }
    }
    // 12
    if (general) {
      I4 e = 0;
      if (dfcva1(3, supportKind, model, length, curveRecord, &relim, surface, nullptr, made, e) != 0 || e != 0)
        return fail(7, e == ier::kAllocationRefused ? e : ier::kMissingOrWrongType);
      // Set for the general way alone; a space curve or a circular arc leaves built at 0.
      built = 1;
    }
    // 13
    giupla(made, curve);
    if (!rs::truth(keepColour_)) {
      const AreRecord& a = wb::are(edge_);
      // A twin laid without a face carries I4AS1 -1 (see layTwin) and counts as no twin for the
      // colour.
      const bool usableTwin = twin_ != 0 && wb::exists(Entity::ARE, twin_) && wb::are(twin_).I4AS1 != -1;
      I4 code = 0;
      // For example, I2AVIF 2 with a usable twin asks istch1: flag 0 gives 127, another flag 126.
      // Without a usable twin the same value gives 123.
      if (a.I2AVIF == 0 || a.I2AVIF == 3) {
        code = 127;
      } else if (a.I2AVIF == 2) {
        if (!usableTwin) {
          code = 123;
        } else {
          I4 flag = 0, e = 0;
          R8 angle = 0;
          if (istch1(edge_, flag, angle, e) != 0 || e != 0) return fail(1, ier::kMissingOrWrongType);
          code = flag == 0 ? 127 : 126;
        }
      } else {
        code = usableTwin ? 126 : 123;
      }
      I4 e = 0;
      if (soacvf(&made, 1, 2, &code, e) != 0 || e != 0) return fail(15, e != 0 ? e : ier::kMissingOrWrongType);
    }
    return 0;
  }

  // Step 10: the block's space curve between the feet of the edge's ends.
  I4 spaceCurve(const Side& s, const R8* start, const R8* end, I4 model, I4& made, bool& general) {
    const std::byte* piece = blk::dataWord(s.position);
    I4 arcs[2] = {0, 0};
    R8 ts[2] = {0, 0};
    const R8* points[2] = {start, end};
    for (int k = 0; k < 2; ++k) {
      R8 foot[3], tangent[3], foot2[3], tangent2[3], d = 0, d2b = 0;
      I4 flag = 0, arc2 = 0, flag2 = 0, e = 0;
      R8 t2 = 0;
      if (xptcr3(points[k], 1, 3, piece, &s.limits, nullptr, 1, arcs[k], ts[k], foot, tangent, d, flag, arc2, t2,
                 foot2, tangent2, d2b, flag2, e) != 0 ||
          e != 0)
        return fail(9, 23);
      // An end off the piece hands over to the general way; nothing has been defined yet, so step
      // 12 starts afresh.
      if (d > d2_) {
        general = true;
        return 0;
      }
    }
    EdgeArcRange relim{};
    relim.firstArc = I2(arcs[0]);
    relim.secondArc = I2(arcs[1]);
    relim.firstParameter = ts[0];
    relim.secondParameter = ts[1];
    I4 length = 0, e = 0;
    loncrb(piece, length);
    defcrv(0, length, piece, &relim, model, made, e);
    // defcrv's outcome is read from e, and 142 is the one refusal answered by cleaning and a
    // second try. A second 142 ends at stage 13.
    if (e == 142) {
      // cleaned in a copy of the piece's curve
      if (!copy_.reserve(2 * (length + kCurveMargin))) return fail(17, ier::kAllocationRefused);
      std::byte* c = reinterpret_cast<std::byte*>(copy_.data());
      std::memcpy(c, piece, 8 * std::size_t(length));
      I4 cleaned = 0;
      e = 0;
      const R8 tol2 = blk::TOL(2);
      // Curve and limits are both cleaned in place, so the second defcrv must take cleaned and the
      // updated relim. Answer 1 is accepted whatever e holds.
      const I4 answer = elicou(c, length, &relim, blk::data().base, 1, tol2, tol2, c, cleaned, &relim, e);
      if (answer == 2) return fail(16, 142);
      if (answer != 1 && e != 0) return fail(17, e);
      e = 0;
      defcrv(0, cleaned, c, &relim, model, made, e);
    }
    if (e != 0) return fail(13, e);
    return 0;
  }

  // Step 11: a circular arc on the plane of the kind-5 piece.
  I4 arc(const Side& s, const Side* sides, const R8* start, const R8* end, I4 model, I4& made, bool& general) {
    I4 supportNumber = s.support;
    // If the chosen side names no support, the plane comes from whichever side has kind 5, the
    // edge first.
    if (supportNumber == 0) supportNumber = sides[0].kind == 5 ? sides[0].support : sides[1].support;
    I4 plane = 0, e = 0;
    if (supportNumber == 0 || giucnz(supportNumber, plane, e) != 0) return fail(10, ier::kAddressNotFound);
    const std::byte* frame = zone(plane, 2);
    if (frame == nullptr) return fail(10, ier::kAddressNotFound);
    rec::CanonicalCurveRecord record{};
    // Copied out so that the angles can be rewritten below without altering the piece.
    std::memcpy(&record, blk::dataWord(s.position), sizeof record);
    const R8 radius = record.a, startAngle = record.t1, endAngle = record.t2;
    bool against = false;
    if (sides[0].source != 0) {
      const std::byte* c = zone(sides[0].source, 2);
      if (c == nullptr) return fail(4, ier::kAddressNotFound);
      const std::byte* l = zone(sides[0].source, 3);
      if (l == nullptr) return fail(5, ier::kAddressNotFound);
      I4 sp = 0, st = 0;
      recfon(sides[0].source, sp, st);
      const std::byte* surface = zone(sp, 2);
      if (surface == nullptr) return fail(6, ier::kAddressNotFound);
      R8 p[3], q[3], t1 = 0, t2 = 0;
      I4 a1 = 0, a2 = 0;
      if (mnpext(elemtype::kEdge, c, l, st, surface, a1, a2, t1, t2, p, q) != 0) return fail(8, 23);
      R8 u1 = 0, u2 = 0, foot[3], d1 = 0, d2 = 0;
      xptca2(p, &record, frame, 1, u1, foot, d1);
      xptca2(q, &record, frame, 1, u2, foot, d2);
      // Angle differences times the radius give lengths along the arc, comparable with TOL(2). On
      // a piece from 0 to 1, a former edge starting at 1 and ending at 0 runs against it, and the
      // new arc's ends are then exchanged.
      if (d1 * d1 <= d2_ && d2 * d2 <= d2_)
        against = radius * std::fabs(u1 - endAngle) < blk::TOL(2) && radius * std::fabs(u2 - startAngle) < blk::TOL(2);
    }
    R8 u1 = 0, u2 = 0, foot[3], d1 = 0, d2 = 0;
    xptca2(start, &record, frame, 1, u1, foot, d1);
    xptca2(end, &record, frame, 1, u2, foot, d2);
    if (d1 * d1 > d2_ || d2 * d2 > d2_) {
      general = true;
      return 0;
    }
    record.t1 = against ? u2 : u1;
    record.t2 = against ? u1 : u2;
    // The end angle must exceed the start: 5.5 to 0.5 becomes 5.5 to about 6.783. Equal angles
    // become a full turn.
    if (record.t2 < record.t1 + 1e-12) record.t2 += kTwoPi;
    e = 0;
    if (defcan(0, reinterpret_cast<const R8*>(&record), plane, model, made, e) != 0 || e != 0)
      return fail(11, e != 0 ? e : ier::kMissingOrWrongType);
    return 0;
  }

  const I4 mode_;
  const std::int8_t keepColour_;
  const I4 edge_, twin_;
  R8 d2_ = 0;
  work::Words copy_;
};

}  // namespace

extern "C" {

// The twin may be 0 or missing, and the edge is then treated alone; a missing edge fails at stage
// 1.
void istcrv(cI mode, cL keepColour, cI edge, cI twin, I curve, I built, I ier) {
  ier = 0;
  CurveMaker(mode, keepColour, edge, twin).run(curve, built, ier);
}

}  // extern "C"
