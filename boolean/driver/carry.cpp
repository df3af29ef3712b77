// Carrying a vertex of one edge over onto another edge that shares its geometry: the point
// of the target piece that stands for it (the vertex's own point on the same piece, an
// equivalent vertex's within the target's bounds, a march, or a projection), and a new
// vertex there in the carried vertex's ring.  Least form: the checks of debug level 2 are
// not made.

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "intersect/intersect.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

I4 extOf(I4 p) { return wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PEXT : 0; }
I4 pieceOf(I4 e) { return wb::exists(Entity::ARE, e) ? wb::are(e).I4AZM : 0; }

// a comes before b on the piece (0 is an open bound); false with ok cleared when isgsns
// fails.
bool precedes(I4 piece, I4 a, I4 b, bool& ok, I4& ier) {
  if (a == 0 || b == 0) return true;
  I4 sense = 1;
  ok = isgsns(piece, a, b, sense, ier) == 0;
  return ok && sense == 1;
}

}  // namespace

extern "C" {

void iss118(cI base, cI base1, cI base2, cI vertex, cI target, cI target1, cI target2, cI sense, cI projectOnly,
            cI mode, I made, I ier) {
  made = 0;
  ier = 0;
  auto failed = [&](I4 stage) { trace::failure(trace::stepHundred(stage, ier), "ISS118;"); };
  const I4 a = pieceOf(base), b = pieceOf(target), e11 = extOf(target1), e12 = extOf(target2);
  const I4 own = extOf(vertex);
  I4 point = 0;
  bool found = false;
  if (a == b && mode == 1) {
    point = own;
    found = true;
  }
  if (!found) {
    // An equivalent vertex on the target piece within the bounds, from the vertex itself on.
    bool ok = true, onTarget = false;
    auto qualifies = [&](I4 p) {
      const I4 x = extOf(p);
      if (x == 0 || pieceOf(wb::pnt(p).I4PARE) != b) return false;
      const bool afterStart = x == e11 || precedes(b, e11, x, ok, ier);
      if (!ok) return false;
      const bool beforeEnd = x == e12 || precedes(b, x, e12, ok, ier);
      return ok && afterStart && beforeEnd;
    };
    auto visit = [&](I4 p) {
      if (!qualifies(p)) return ok;
      if (mode == 0 && wb::pnt(p).I4PARE == target) {
        onTarget = true;
        return false;
      }
      if (!found) {
        point = extOf(p);
        found = true;
      }
      return true;
    };
    if (wb::exists(Entity::PNT, vertex) && visit(vertex)) bt::walkRing(vertex, visit);
    if (!ok) return failed(5);
    if (onTarget) return;
  }
  bool marched = false;
  if (!found && projectOnly == 0 && sense == 1) {
    const R8 t = own == -2 ? 1.0 : 0.0;
    I4 carried = 0;
    if (isgmto(a, extOf(base1), extOf(base2), b, e11, e12, own, carried, t, 0, ier) == 0 && ier == 0) {
      point = carried;
      found = true;
    }
    ier = 0;
    marched = true;
  }
  if (!found) {
    R8 xyz[3] = {};
    if (isgeva(a, 1, &own, 1, xyz, ier) != 0) {
      if (ier == 0) ier = -1;
      return failed(3);
    }
    I4 foot = 0;
    isgwpc(xyz, b, e11, e12, foot, ier);
    if (ier != 0) return failed(marched ? 2 : 4);
    point = foot;
  }
  I4 p = 0;
  if (istnps(p, vertex, ier) != 0) return failed(1);
  wb::pnt(p).I4PARE = target;
  wb::pnt(p).I4PEXT = point;
  wb::are(target).I2AZT = 1;
  made = p;
}

}  // extern "C"
