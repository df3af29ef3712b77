// Cleaning passes over one loaded volume (iss044, iss045, iss048), each answering whether
// it changed the volume.  An edge or face marked rewritten loses its model element (an
// edge both IAJEL and IAJELO, a face's IFJEL moves to IFJELO), so that phase 5 writes it
// anew.
//
// Bounds: every face walk stops after as many faces as FAC holds records plus the
// deletions made, every edge or loop walk after as many members as its table holds.

#include <cmath>
#include <cstdint>

#include "boolean/driver/cleaning.h"
#include "boolean/driver/driver.h"
#include "boolean/driver/seam.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using cleaning::FaceWalk;
using namespace seam;

constexpr I4 kExtendedComparison = -666;  // isgcaa's IER on entry: the answer carries flags

I4 orMissing(I4 e) { return e != 0 ? e : ier::kMissingOrWrongType; }

// The support of a face: the FON of the first edge of its first loop (0 when it has none)
// and that FON's model surface.
struct FaceSupport {
  I4 fon = 0;
  I4 element = 0;
};
FaceSupport supportOf(I4 f) {
  if (!isFace(f)) return {};
  const I4 loop = wb::fac(f).I4FLPR;
  if (!isLoop(loop)) return {};
  const I4 first = wb::loo(loop).I4LAPR;
  if (!isEdge(first)) return {};
  const I4 fon = wb::are(first).I4AS1;
  if (!wb::exists(Entity::FON, fon)) return {};
  return {fon, wb::fon(fon).ISJEL};
}

void markFaceRewritten(I4 f) {
  if (!isFace(f)) return;
  FacRecord& r = wb::fac(f);
  if (r.IFJEL > 0) {
    r.IFJELO = r.IFJEL;
    r.IFJEL = 0;
  }
}

// Edge e takes `piece` with new EXT points at its two ends, and is written anew with its
// face.
void givePiece(I4 e, I4 piece, I4 first, I4 second) {
  AreRecord& a = wb::are(e);
  a.I4AZM = piece;
  if (isPoint(a.I4AEX1)) wb::pnt(a.I4AEX1).I4PEXT = first;
  if (isPoint(a.I4AEX2)) wb::pnt(a.I4AEX2).I4PEXT = second;
  a.IAJEL = 0;
  a.IAJELO = 0;
  markFaceRewritten(a.I4ANF);
}

// The extended answer of isgcaa: a base value and two flags.
struct Comparison {
  I4 base = 0;
  bool a = false;
  bool b = false;
};
Comparison decode(I4 w) {
  if (w <= 1) return {w, false, false};
  if (w - 10 <= 1) return {w - 10, true, false};
  if (w - 100 <= 1) return {w - 100, false, true};
  return {w - 110, true, true};
}

// isgcaa of the stretches of two pieces in the extended mode; false on an error.
bool compareExtended(I4 p1, I4 a1, I4 b1, I4 p2, I4 a2, I4 b2, I4& answer) {
  I4 e = kExtendedComparison;
  answer = 0;
  return isgcaa(p1, a1, b1, p2, a2, b2, answer, e) == 0 && e == 0;
}

// The span of arcs of an edge's stretch (last arc minus first); false when unreadable.
bool arcSpan(I4 e, I4& span) {
  const AreRecord& a = wb::are(e);
  I4 position = 0, support = 0, ier = 0;
  EdgeArcRange range{};
  if (isglcz(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), position, range, support, ier) != 0 || ier != 0) return false;
  span = range.secondArc - range.firstArc;
  return true;
}

// Point of EXT record `ext` of `piece`.
bool pointOf(I4 piece, I4 ext, R8* xyz, I4& ier) {
  ier = 0;
  return isgeva(piece, 1, &ext, 1, xyz, ier) == 0 && ier == 0;
}

}  // namespace

// ---- iss044 ----

void iss044(cI vol, I changed, I ier) {
  changed = 0;
  ier = 0;
  auto fail = [&](I4 step, I4 code) {
    ier = code;
    trace::failure(trace::stepHundred(step, ier), "ISS044;");
  };
  I4 dom = 0, f = 0;
  for (I4 faces = 0; isblvf(vol, dom, f, f) == 0 && f > 0 && faces <= wb::facTable().NBX; ++faces) {
    const FaceSupport s = supportOf(f);
    if (s.fon == 0) continue;
    I4 loop = 0, e = 0;
    for (I4 n = 0; isblva(f, loop, e, e) == 0 && e > 0 && n <= wb::areTable().NBX; ++n) {
      if (!isEdge(e)) break;
      const AreRecord& a = wb::are(e);
      const I4 model = a.IAJEL > 0 ? a.IAJEL : a.IAJELO;
      if (model <= 0) continue;
      I4 pointer = 0, code = 0;
      if (giucnz(model, pointer, code) != 0) return fail(1, orMissing(code));
      I4 support = 0, supportType = 0, number = 0;
      recfon(pointer, support, supportType);
      if (giurec(support, number, code) != 0) return fail(2, orMissing(code));
      if (number == s.element) continue;
      const I4 first = extOf(a.I4AEX1), second = extOf(a.I4AEX2);
      I4 piece = 0, newFirst = first, newSecond = second;
      code = 0;
      if (isgwpt(a.I4AZM, first, second, s.element, piece, newFirst, newSecond, code) != 0 || code != 0)
        return fail(3, orMissing(code));
      givePiece(e, piece, newFirst, newSecond);
      wb::are(e).I4AS1 = s.fon;
      changed = 1;
    }
  }
}

// ---- iss045 ----

void iss045(cI vol, I changed, I ier) {
  changed = 0;
  ier = 0;
  I4 dom = 0, face = 0, loop = 0, e = 0;
  for (I4 n = 0; isblvo(vol, dom, face, loop, e, e) == 0 && e > 0 && n <= wb::areTable().NBX; ++n) {
    if (!isEdge(e)) break;
    const I4 t = wb::are(e).I4AJUM;
    if (!isEdge(t) || wb::are(t).I4ANF < 0 || t > e) continue;
    // 2
    I4 w = 0;
    {
      const AreRecord &x = wb::are(e), &y = wb::are(t);
      if (!compareExtended(x.I4AZM, extOf(x.I4AEX1), extOf(x.I4AEX2), y.I4AZM, extOf(y.I4AEX1), extOf(y.I4AEX2), w))
        continue;
    }
    Comparison c = decode(w);
    if (c.base == -1) {
      // 3
      I4 code = 0;
      if (istinv(t, code) != 0 || code != 0) {
        ier = orMissing(code);
        trace::failure(trace::stepHundred(1, ier), "ISS045;");
        return;
      }
      changed = 1;
    } else if (!c.a && !c.b) {
      // 4
      if (c.base == 1) continue;
      if (c.base == 0) {
        I4 spanE = 0, spanT = 0;
        if (!arcSpan(e, spanE) || !arcSpan(t, spanT)) continue;
        (spanE < spanT ? c.b : c.a) = true;
      }
    }
    // 5
    if (c.a == c.b) continue;
    const I4 source = c.a ? t : e, receiver = c.a ? e : t;
    const I4 fon = wb::are(receiver).I4AS1;
    if (!wb::exists(Entity::FON, fon)) continue;
    const AreRecord& s = wb::are(source);
    const I4 first = extOf(s.I4AEX1), second = extOf(s.I4AEX2);
    I4 piece = 0, newFirst = first, newSecond = second, code = 0;
    if (isgwpt(s.I4AZM, first, second, wb::fon(fon).ISJEL, piece, newFirst, newSecond, code) != 0 || code != 0)
      continue;
    I4 check = 0;
    if (!compareExtended(piece, newFirst, newSecond, s.I4AZM, first, second, check) || check != 1) continue;
    givePiece(receiver, piece, newFirst, newSecond);
    changed = 1;
  }
}

// ---- iss048 ----

namespace {

class ClosedEdgeLoops {
 public:
  ClosedEdgeLoops(I4 vol, I4& changed, I4& ier) : vol_(vol), changed_(changed), ier_(ier) {}

  void run() {
    changed_ = 0;
    ier_ = 0;
    FaceWalk walk(vol_);
    I4 f = 0;
    while (walk.next(f)) {
      I4 loop = wb::fac(f).I4FLPR;
      for (I4 n = 0; isLoop(loop) && n <= wb::looTable().NBX; ++n) {
        const I4 next = wb::loo(loop).I4LSUI;
        const I4 e = wb::loo(loop).I4LAPR;
        Outcome o = Outcome::nextLoop;
        if (isEdge(e) && wb::are(e).I4ASUI == e) o = treat(f, loop, e);
        if (o == Outcome::failed) return;
        if (o == Outcome::resume) {
          walk.resumeAfterPrevious();
          break;
        }
        loop = next;
      }
    }
  }

 private:
  enum class Outcome { nextLoop, resume, failed };

  Outcome fail(I4 step, I4 code) {
    ier_ = code;
    trace::failure(trace::stepHundred(step, ier_), "ISS048;");
    return Outcome::failed;
  }

  // After edges of face f were deleted: the walk resumes when f is gone.
  Outcome afterDeletion(I4 f) const { return wb::fac(f).I4FSUI < 0 ? Outcome::resume : Outcome::nextLoop; }

  // The end of edge x (previous or next of a twin) that meets the twin: its point.
  bool meetingPoint(I4 x, bool previous, R8* xyz, I4& ier) {
    const AreRecord& a = wb::are(x);
    const bool forward = a.I2ASNS == 1;
    const I4 end = previous == forward ? a.I4AEX2 : a.I4AEX1;
    return pointOf(a.I4AZM, extOf(end), xyz, ier);
  }

  Outcome treat(I4 f, I4 loop, I4 e) {
    const R8 tol1 = blk::TOL(1);
    // 2
    I4 degenerate = 0, code = 0;
    {
      const AreRecord& a = wb::are(e);
      if (istdgn(e, a.I4AEX1, a.I4AEX2, tol1, 0, degenerate, code) != 0 || code != 0) return Outcome::nextLoop;
    }
    const I4 t = wb::are(e).I4AJUM;
    // 3
    if (degenerate == 1) {
      bool keep = false;
      if (isEdge(t) && wb::are(t).I4AZM > 0 && wb::are(t).I4ASUI != t && isEdge(wb::are(t).I4APRC) &&
          isEdge(wb::are(t).I4ASUI)) {
        R8 before[3], after[3];
        if (!meetingPoint(wb::are(t).I4APRC, true, before, code) || !meetingPoint(wb::are(t).I4ASUI, false, after, code))
          return fail(1, orMissing(code));
        keep = cadis(before, after, 3) > tol1 * tol1;
      }
      if (!keep) {
        const bool only = wb::fac(f).I4FLPR == loop && !isLoop(wb::loo(loop).I4LSUI);
        if (wb::fac(f).I4FLPR == loop && !only) return fail(2, ier::kMissingOrWrongType);
        if (isEdge(t) && t != e && istdas(t, code) != 0) return fail(3, orMissing(code));
        if (istdas(e, code) != 0) return fail(3, orMissing(code));
        changed_ = 1;
        return afterDeletion(f);
      }
    }
    // 4
    R8 start[3], end[3];
    {
      const AreRecord& a = wb::are(e);
      if (!pointOf(a.I4AZM, extOf(a.I4AEX1), start, code) || !pointOf(a.I4AZM, extOf(a.I4AEX2), end, code))
        return fail(1, orMissing(code));
    }
    const R8 d = std::sqrt(cadis(start, end, 3));
    if (d > tol1 / 10) {
      // 4.1
      if (!isLoop(wb::loo(wb::fac(f).I4FLPR).I4LSUI)) {
        I4 result = 0;
        if (istdgf(f, tol1, result, code) != 0 || code != 0) return fail(7, orMissing(code));
        if (result == 1) {
          if (isEdge(t) && t != e && istdas(t, code) != 0) return fail(8, orMissing(code));
          if (istdas(e, code) != 0) return fail(9, orMissing(code));
          changed_ = 1;
          return afterDeletion(f);
        }
      }
      std::int8_t ok = 1;
      code = 0;
      iss507(f, 0.95 * d, ok, code);
      if (code == 0 && wb::are(e).I4ASUI != e) {
        changed_ = 1;
        return Outcome::nextLoop;
      }
    }
    // 4.2: cut at the middle
    I4 cells[2] = {0, 0};
    R8 values[3] = {0, 0, 0};
    std::int8_t isShort = 0;
    code = 0;
    {
      const AreRecord& a = wb::are(e);
      if (isgmpp(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), 1, 0.5, bd::booleanTolerance(), cells, values, isShort,
                 code) != 0 ||
          code != 0)
        return fail(4, orMissing(code));
    }
    if (isShort & 1) return Outcome::nextLoop;  // no middle point was written
    I4 ext = 0;
    if (isgwre(wb::are(e).I4AZM, cells[0], values[0], ext, code) != 0 || code != 0) return fail(5, orMissing(code));
    I4 half1 = 0, half2 = 0;
    if (istcut(1, e, ext, half1, half2, code) != 0 || code != 0) return fail(6, orMissing(code));
    changed_ = 1;
    return Outcome::nextLoop;
  }

  I4 vol_;
  I4& changed_;
  I4& ier_;
};

}  // namespace

void iss048(cI vol, I changed, I ier) { ClosedEdgeLoops(vol, changed, ier).run(); }
