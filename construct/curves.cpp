// The curve of an arc list on a support (dfcva1, dfcva11 with the library's arc switch set
// during the conversion), and its edge there (dfcvar): the arcs, cleaned by elicou, carried
// into space on their support (wlarc4 on a limited surface, wtapcd on a plane, or wtapsg
// where that gives one segment, read for its ends alone), cleaned and checked by vercou (a
// whole segment only measured) and made a line when straight, else a general curve, in
// composite-member form for kinds 2 and 4.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kRefusedArcs = 2;  // elicou: nothing usable left
constexpr I4 kMakesNoCurve = 0, kCurveWithoutEdge = 5;
constexpr I4 kFace = 6, kSurfaceElement = 25, kNetSurface = 47, kCurveOf244 = 244, kCurveOf245 = 245;
constexpr I4 kGapsAccepted = 124, kDoubtful = 27, kAskSwitch = 666;

bool truth(I4 w) { return (w & 1) != 0; }

// The integer tolerance setting handed to wlarc4: toler seen as 32-bit integers, index
// decale[5] + 46 from 0.
I4 toleranceSetting() { return reinterpret_cast<const I4*>(D7EreVUDE.toler)[blk::decale(5) + 46]; }

// The arcs cleaned on their support (elicou at TOL(2)): false when nothing usable is left.
// The record is written into `held` where it fits (a short one), else into `heap`.
struct Cleaned {
  static constexpr std::size_t kHeld = 64;
  std::uint64_t held[kHeld];
  std::vector<std::uint64_t> heap;
  R8 limits[3] = {};
  I4 words = 0, ier = 0;
  Cleaned(cI words0, cV arcs0, cV limits0, const std::byte* support, bool surface) {
    const std::size_t room = std::size_t(std::max(words0, 1)) + 1;
    if (room <= kHeld)
      std::memset(held, 0, room * sizeof held[0]);
    else
      heap.assign(room, 0);
    const R8 t2 = blk::TOL(2);
    usable = elicou(arcs0, words0, limits0, support, surface ? 3 : 2, t2, t2, arcs(), words, limits, ier) !=
             kRefusedArcs;
  }
  Cleaned(const Cleaned&) = delete;
  Cleaned& operator=(const Cleaned&) = delete;
  std::uint64_t* arcs() { return heap.empty() ? held : heap.data(); }
  bool usable = false;
};

// A space curve of one segment (a space arc of order 2) over its whole range, as a straight
// arc carried into space gives it.
bool wholeSegment(const std::byte* space, const R8* limits) {
  const auto arc = rec::load<rec::ArcHeader>(space, 2);
  const auto l = rec::load<rec::EdgeLimits>(limits);
  return rec::load<rec::CurveHead>(space).arcs == 1 && arc.order == 2 && arc.length == rec::SpaceArc::words(2) &&
         l.firstArc == 1 && l.lastArc == 1 && l.t1 == 0.0 && l.t2 == 1.0;
}

// A stretch within one arc of order 2: what wtapsg may carry as one segment.
bool oneSegment(const void* arcs, const R8* limits) {
  const auto l = rec::load<rec::EdgeLimits>(limits);
  const I4 w = l.firstArc == l.lastArc ? rec::arcWord(arcs, l.firstArc) : 0;
  return w != 0 && rec::load<rec::ArcHeader>(arcs, w).order == 2;
}

// A record of one arc of order 2 used over [t1, t2] within [0, 1] (t1 < t2): where wtapsg
// carries that arc, elicou keeps it as it is unless it is shorter than TOL(2), and its copy
// carries to the same segment.
bool oneArcWithin(const void* arcs, const R8* limits) {
  const auto l = rec::load<rec::EdgeLimits>(limits);
  return rec::load<rec::CurveHead>(arcs).arcs == 1 && l.firstArc == 1 && l.lastArc == 1 && 0.0 <= l.t1 &&
         l.t1 < l.t2 && l.t2 <= 1.0 && rec::arcWord(arcs, 1) == 2 && rec::load<rec::ArcHeader>(arcs, 2).order == 2;
}

// The body of dfcva1 and dfcva11 (switched: the arc switch set to 1 around the conversion).
I4 curveOfArcs(bool switched, cI kind, cI mode, cI edge, cI words, cV arcs, cV limits, cV supportRecord, cV aux,
               I newCurve, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newCurve = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "DFCVA1;"};
  const auto* support = static_cast<const std::byte*>(supportRecord);
  const bool surface = mode == 0;
  const R8 tol2 = blk::TOL(2);
  const bool member = kind == 2 || kind == 4;
  static const std::int8_t forward = 0;
  std::uint64_t segment[rec::SpaceArc::words(2)] = {};
  if (!surface && supportRecord && arcs && limits && oneArcWithin(arcs, static_cast<const R8*>(limits)) &&
      wtapsg(support, arcs, limits, segment) == 0 && puces(segment, 3, 0.0, 1.0) >= 2.0 * tol2) {
    // elicou's length of the arc is the segment's, at least TOL(2) whatever the rounding of
    // either: the arcs as given stand for its copy, and the line runs through the ends
    R8 p[3], q[3], line[6] = {}, lineLimits[3] = {};
    I4 e = 0;
    appor(segment, 0.0, p, 3, 0);
    appor(segment, 1.0, q, 3, 0);
    if (ptptln(p, q, lineLimits, line, e) != 0 || e != 0) return fail(5, e != 0 ? e : ier::kMissingOrWrongType);
    I4 made = 0;
    if (member) {
      if (ccvln(0, 0, forward, line, lineLimits, edge, made, e) != 0) return fail(7, e);
    } else if (defln(0, line, lineLimits, edge, made, e) != 0 || e != 0) {
      return fail(8, e);
    }
    newCurve = made;
    return 0;
  }
  Cleaned c(words, arcs, limits, support, surface);
  if (!c.usable) return fail(1, ier::kOperandEmptied);
  I4 handle = 0, start = 0, count = 0, nw = 0;
  R8 spaceLimits[3] = {};
  const auto convert = [&] {
    if (handle != 0) detes(handle);
    ier = 0;
    if (!surface) {
      static const std::int8_t no = 0;
      return wtapcd(support, c.arcs(), c.limits, no, no, aux, blk::data().base, handle, start, count, nw,
                    spaceLimits, ier);
    }
    if (switched) {
      I4 on = 1;
      wlisnbi(on);
    }
    const I4 r = wlarc4(support, c.arcs(), c.limits, aux, toleranceSetting(), blk::data().base, handle, start,
                        count, nw, spaceLimits, ier);
    if (switched) {
      I4 off = 0;
      wlisnbi(off);
    }
    return r;
  };
  const auto finish = [&](I4 s, I4 code) {
    if (handle != 0) detes(handle);
    return s == 0 ? 0 : fail(s, code);
  };
  I4 e = 0;
  bool straight = false;
  R8 line[6] = {}, lineLimits[3] = {};
  std::byte* space = nullptr;
  if (!surface && oneSegment(c.arcs(), c.limits) && wtapsg(support, c.arcs(), c.limits, segment) == 0) {
    // One segment over its whole range as wtapcd carries it: elicou keeps it and vercou
    // finds nothing when its length reaches TOL(2); the line runs through its ends.
    if (!(puces(segment, 3, 0.0, 1.0) >= tol2)) return fail(3, ier::kOperandEmptied);
    R8 p[3], q[3];
    appor(segment, 0.0, p, 3, 0);
    appor(segment, 1.0, q, 3, 0);
    if (ptptln(p, q, lineLimits, line, e) != 0 || e != 0) return fail(5, e != 0 ? e : ier::kMissingOrWrongType);
    straight = true;
  } else {
    I4 converted = convert();
    // A refused table is not retried: the refusal is the answer.
    if (surface && (converted != 0 || ier != 0) && ier != ier::kAllocationRefused) {
      // Once more with the arc switch the other way, then back.
      I4 s = kAskSwitch;
      wlisnbi(s);
      I4 other = 1 - s;
      wlisnbi(other);
      ier = 0;
      if (handle != 0) detes(handle);
      converted = wlarc4(support, c.arcs(), c.limits, aux, toleranceSetting(), blk::data().base, handle, start,
                         count, nw, spaceLimits, ier);
      wlisnbi(s);
    }
    if (converted != 0 || ier != 0) return finish(2, ier != 0 ? ier : ier::kMissingOrWrongType);
    space = blk::dataWord(start + 1);
    if (wholeSegment(space, spaceLimits)) {
      // elicou keeps it as it is and vercou finds nothing when its length (the constant speed
      // both measure) reaches TOL(2); only that is asked.
      if (!(puces(space + 8, 3, 0.0, 1.0) >= tol2)) return finish(3, ier::kOperandEmptied);
    } else {
      I4 cleanedWords = 0;
      R8 cleanedLimits[3] = {};
      if (elicou(space, nw, spaceLimits, blk::data().base, 1, tol2, tol2, space, cleanedWords, cleanedLimits, e) ==
          kRefusedArcs)
        return finish(3, ier::kOperandEmptied);
      nw = cleanedWords;
      std::memcpy(spaceLimits, cleanedLimits, sizeof spaceLimits);
      vercou(space, spaceLimits, e);
      if (e == kGapsAccepted) {
        e = 0;
      } else if (e == kDoubtful) {
        R8 length = 0.0;
        longa1(space, spaceLimits, length);
        if (length < tol2) return finish(4, ier::kOperandEmptied);
        e = 0;
      }
      if (e != 0) return finish(4, e);
    }
    const auto head = rec::load<rec::CurveHead>(space);
    if (head.arcs == 1 && rec::load<rec::ArcHeader>(space, 2).order == 2) {
      R8 p[3], q[3];
      appor(space + 8, spaceLimits[1], p, 3, 0);
      appor(space + 8, spaceLimits[2], q, 3, 0);
      if (ptptln(p, q, lineLimits, line, e) != 0 || e != 0) return finish(5, e != 0 ? e : ier::kMissingOrWrongType);
      straight = true;
    } else if (kind == 1 || kind == 2) {
      I4 cls = 0;
      R8 plane[9] = {};
      if (typcrv(spaceLimits, space, cls, plane, line, lineLimits, e) != 0 || e != 0)
        return finish(6, e != 0 ? e : ier::kMissingOrWrongType);
      straight = cls == 1;
    }
  }
  I4 made = 0;
  if (straight && member) {
    if (ccvln(0, 0, forward, line, lineLimits, edge, made, e) != 0) return finish(7, e);
  } else if (straight) {
    if (defln(0, line, lineLimits, edge, made, e) != 0 || e != 0) return finish(8, e);
  } else if (member) {
    if (ccvcrv(0, 0, forward, nw, space, spaceLimits, edge, made, e) != 0) return finish(9, e);
  } else if (defcrv(0, nw, space, spaceLimits, edge, made, e) != 0 || e != 0) {
    return finish(10, e);
  }
  newCurve = made;
  return finish(0, 0);
}

}  // namespace

extern "C" {

I4 dfcva1(cI kind, cI mode, cI edge, cI words, cV arcs, cV limits, cV supportRecord, cV aux, I newCurve, I ier) {
  return curveOfArcs(false, kind, mode, edge, words, arcs, limits, supportRecord, aux, newCurve, ier);
}

I4 dfcva11(cI kind, cI mode, cI edge, cI words, cV arcs, cV limits, cV supportRecord, cV aux, I newCurve, I ier) {
  return curveOfArcs(true, kind, mode, edge, words, arcs, limits, supportRecord, aux, newCurve, ier);
}

I4 dfcvar(cI kind, cI words, cV arcs, cV limits, cI element, V auxiliary, I edge, I newCurve, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  edge = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "DFCVAR  "};
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type == kCurveOf244 || type == kCurveOf245) type = subtype;
  I4 support = element, address = 0, length = 0;
  bool edgeAllowed = kind != kCurveWithoutEdge;
  const std::byte* record = nullptr;
  bool surface = true;
  if (type == kSurfaceElement || type == kNetSurface) {
    if (recdt1(element, 2, address, length) != 1) return 0;
    record = blk::zoneStart(address);
    edgeAllowed = false;
  } else if (type == kFace || type == elemtype::kPlane || type == elemtype::kSurface) {
    I4 supportType = 0;
    if (type == kFace) recfon(element, support, supportType);
    if (adres1(support, 2, address, length) != 0) return fail(1, ier::kAddressNotFound);
    record = blk::zoneStart(address);
    surface = elemtype::resolvedType(support) == elemtype::kSurface;
  } else {
    return 0;
  }
  if (kind == kMakesNoCurve) {
    newCurve = 0;
    if (!Cleaned(words, arcs, limits, record, surface).usable) return fail(4, ier::kOperandEmptied);
  } else {
    // Kind 5 is kind 1 without the edge; the mode follows the support.
    const I4 none = 0, mode = surface ? 0 : 1, curveKind = kind == kCurveWithoutEdge ? 1 : kind;
    I4 e = 0;
    if (dfcva1(curveKind, mode, none, words, arcs, limits, record, auxiliary, newCurve, e) != 0) return fail(2, e);
  }
  I4 elementSubtype = 0, elementType = 0;
  lectyp(element, elementType, elementSubtype);
  if (edgeAllowed && !truth(leltem(element)) &&
      (truth(lelapp(element)) || elementSubtype == elemtype::kSharedPlane)) {
    if (defare(words, arcs, limits, support, newCurve, edge, ier) != 0) {
      // The curve made for the edge goes with it.
      I4 e = 0;
      if (newCurve != 0) mbueff(newCurve, e);
      newCurve = 0;
      edge = 0;
      return fail(3, ier != 0 ? ier : ier::kMissingOrWrongType);
    }
  }
  return 0;
}

}  // extern "C"
