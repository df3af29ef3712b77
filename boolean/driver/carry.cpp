// Carrying a vertex of one edge over onto another edge that shares its geometry: the point
// of the target piece that stands for it (the vertex's own point on the same piece, an
// equivalent vertex's within the target's bounds, a march, or a projection), and a new
// vertex there in the carried vertex's ring.  At debug level 2, in mode 1, the arguments
// and the point found are checked and the findings printed (nothing is changed by them).

#include <cmath>

#include "boolean/driver/driver.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "intersect/intersect.h"
#include "platform/maths.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

constexpr I4 kOut = 6;
constexpr I4 kVerbose = 2;
// Failure stages.
constexpr I4 kStageVertex = 1, kStageProjectionAfterMarch = 2, kStagePoint = 3, kStageProjection = 4,
             kStageRingSense = 5;

I4 extOf(I4 p) { return wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PEXT : 0; }
I4 edgeOf(I4 p) { return wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PARE : 0; }
I4 pieceOf(I4 e) { return wb::exists(Entity::ARE, e) ? wb::are(e).I4AZM : 0; }

// a comes before b on the piece (0 is an open bound); false with ok cleared when isgsns
// fails.
bool precedes(I4 piece, I4 a, I4 b, bool& ok, I4& ier) {
  if (a == 0 || b == 0) return true;
  I4 sense = 1;
  ok = isgsns(piece, a, b, sense, ier) == 0;
  return ok && sense == 1;
}

// The piece runs from a to b (isgsns answers 1 without failing).
bool runs(I4 piece, I4 a, I4 b) {
  I4 sense = 0, ier = 0;
  return isgsns(piece, a, b, sense, ier) == 0 && sense == 1;
}

// The point of the piece at an EXT point; false when it cannot be evaluated.
bool pointAt(I4 piece, I4 ext, R8* xyz, I4& ier) {
  if (isgeva(piece, 1, &ext, 1, xyz, ier) != 0) {
    if (ier == 0) ier = -1;
    return false;
  }
  return true;
}

// Distance of the points of two pieces at their EXT points over TOL(1); -1 when either
// cannot be evaluated.
R8 distanceRatio(I4 pieceA, I4 extA, I4 pieceB, I4 extB) {
  R8 a[3] = {}, b[3] = {};
  I4 ier = 0;
  if (!pointAt(pieceA, extA, a, ier) || !pointAt(pieceB, extB, b, ier)) return -1.0;
  return std::sqrt(cadis(a, b, 3)) / blk::TOL(1);
}

struct Carry {
  I4 base, base1, base2, vertex, target, target1, target2, sense, projectOnly, mode;
  I4 a = 0, b = 0, e11 = 0, e12 = 0, own = 0;
  I4 point = 0;
  I4 fromRing = 0;  // the ring vertex whose point was taken
  bool found = false;

  void koLine() const {
    rt::writeFree(kOut, {" ISS118 KO", base, base1, base2, vertex, target, target1, target2, sense});
  }

  // The checks of debug level 2; withPoint false after a failure in which no point was found.
  void check(bool withPoint) const {
    if (!runs(a, extOf(base1), extOf(base2))) rt::writeFree(kOut, {" ISS118 WARNING NARBASE INVERSE", base});
    if (!runs(b, e11, e12)) rt::writeFree(kOut, {" ISS118 WARNING INDARE INVERSE", target});
    if (edgeOf(vertex) != base) rt::writeFree(kOut, {" ISS118 WARNING ISOM NON POSE SUR NARBASE", vertex, base});
    if (edgeOf(target1) != target)
      rt::writeFree(kOut, {" ISS118 WARNING ISOM11 NON POSE SUR INDARE", target1, target});
    if (edgeOf(target2) != target)
      rt::writeFree(kOut, {" ISS118 WARNING ISOM12 NON POSE SUR INDARE", target2, target});
    // A ring vertex remembered before a later sense test failed is reported all the same.
    if (fromRing != 0)
      rt::writeFree(kOut, {" ISS118 RECUPERATION D UNE EXTREMITE EXISTANTE", point, fromRing, edgeOf(fromRing)});
    if (!withPoint) return;
    const I4 first = wb::exists(Entity::ARE, target) ? extOf(wb::are(target).I4AEX1) : 0;
    const I4 last = wb::exists(Entity::ARE, target) ? extOf(wb::are(target).I4AEX2) : 0;
    if (point != first && !runs(b, first, point))
      rt::writeFree(kOut, {" ISS118 WARNING IEXPRO AVANT DEBUT", point, first});
    if (point != first && point != last && !runs(b, point, last))
      rt::writeFree(kOut, {" ISS118 WARNING IEXPRO APRES FIN", point, last});

    const R8 r = distanceRatio(a, own, b, point);
    if (r >= 0.0 && r <= 1.0) return;
    rt::writeFree(kOut, {" ISS118 WARNING MALAISE PROJECTION", r});
    I4 answer = 0, ier = 0;
    if (isgcaa(a, extOf(base1), extOf(base2), b, e11, e12, answer, ier) == 0 && ier == 0) {
      if (answer == 0) {
        rt::writeFree(kOut, {" ISS118 WARNING ARETES NON MERGEABLES"});
      } else if (answer != sense) {
        rt::writeFree(kOut, {" ISS118 WARNING SENS INCOHERENTS", sense, answer});
      } else if (fromRing == 0) {
        rt::writeFree(kOut, {" ISS118 WARNING REPORT FOIREUX SUR ARETES MERGEABLES"});
        // The march again, checked, then the projection; their points stay unreferenced.
        I4 marched = 0;
        isgmto(a, extOf(base1), extOf(base2), b, e11, e12, own, marched, own == -2 ? 1.0 : 0.0, 1, ier);
        ier = 0;
        R8 xyz[3] = {};
        I4 foot = 0;
        R8 again = -1.0;  // -1: no projected point
        if (pointAt(a, own, xyz, ier)) {
          isgwpc(xyz, b, e11, e12, foot, ier);
          if (ier == 0) again = distanceRatio(a, own, b, foot);
        }
        rt::writeFree(kOut, {again >= 0.0 && again <= 1.0 ? " ISS118 ISGWPC RATTRAP DE ISGMTO"
                                                           : " ISS118 ISGWPC N AMELIORE RIEN",
                             again});
      }
    }
    koLine();
  }

  // Steps 2 to 6; 0, or the failing stage with IER set.
  I4 run(I4& made, I4& ier) {
    if (a == b && mode == 1) {
      point = own;
      found = true;
    }
    if (!found) {
      // An equivalent vertex on the target piece within the bounds, from the vertex itself on.
      bool ok = true, onTarget = false;
      auto qualifies = [&](I4 p) {
        const I4 x = extOf(p);
        if (x == 0 || pieceOf(edgeOf(p)) != b) return false;
        const bool afterStart = x == e11 || precedes(b, e11, x, ok, ier);
        if (!ok) return false;
        const bool beforeEnd = x == e12 || precedes(b, x, e12, ok, ier);
        return ok && afterStart && beforeEnd;
      };
      auto visit = [&](I4 p) {
        if (!qualifies(p)) return ok;
        if (mode == 0 && edgeOf(p) == target) {
          onTarget = true;
          return false;
        }
        if (!found) {
          point = extOf(p);
          fromRing = p;
          found = true;
        }
        return true;
      };
      if (wb::exists(Entity::PNT, vertex) && visit(vertex)) bt::walkRing(vertex, visit);
      if (!ok) return kStageRingSense;
      if (onTarget) return 0;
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
      if (!pointAt(a, own, xyz, ier)) return kStagePoint;
      I4 foot = 0;
      isgwpc(xyz, b, e11, e12, foot, ier);
      if (ier != 0) return marched ? kStageProjectionAfterMarch : kStageProjection;
      point = foot;
      found = true;
    }
    I4 p = 0;
    if (istnps(p, vertex, ier) != 0) return kStageVertex;
    wb::pnt(p).I4PARE = target;
    wb::pnt(p).I4PEXT = point;
    wb::are(target).I2AZT = 1;
    made = p;
    return 0;
  }
};

}  // namespace

extern "C" {

void iss118(cI base, cI base1, cI base2, cI vertex, cI target, cI target1, cI target2, cI sense, cI projectOnly,
            cI mode, I made, I ier) {
  I4 level = 0, switchIer = 0;
  toudiss(0, 1, level, switchIer);
  made = 0;
  ier = 0;
  Carry c{base, base1, base2, vertex, target, target1, target2, sense, projectOnly, mode};
  c.a = pieceOf(base);
  c.b = pieceOf(target);
  c.e11 = extOf(target1);
  c.e12 = extOf(target2);
  c.own = extOf(vertex);
  const I4 stage = c.run(made, ier);
  const bool verbose = level == kVerbose;
  if (stage != 0) {
    if (verbose) c.koLine();
    trace::failure(trace::stepHundred(stage, ier), "ISS118;");
  }
  if (verbose && mode != 0) c.check(stage == 0 || stage == kStageVertex);
}

}  // extern "C"
