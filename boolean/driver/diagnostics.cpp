// Diagnostics of the work data base for the host: rings of equivalent vertices wider than
// TOL(1) (isdads), and the face or edge of a volume carrying a model element (isfbrtop).
// Both only print; neither fails.

#include <cmath>

#include "boolean/driver/closing.h"

namespace {

using namespace closing;

// A vertex in use with a point, whose edge is not deleted.
bool checkable(I4 p) {
  if (!isPoint(p)) return false;
  const PntRecord& r = wb::pnt(p);
  return r.I4PARE != -1 && r.I4PEXT > 0 && isEdge(r.I4PARE) && wb::are(r.I4PARE).I4ASUI >= 0;
}

}  // namespace

extern "C" {

I4 isdads(cV, I ier) {
  ier = 0;
  const I4 n = wb::pntTable().NBX;
  I4 wide = 0;
  for (I4 i = 1; i <= n; ++i) {
    if (!checkable(i)) continue;
    R8 xi[3] = {};
    I4 own = 0;
    if (!pointOf(i, xi, own)) {
      rt::writeFree(6, {"ISDADS EVALUATION SOMMET KO", i});
      continue;
    }
    bt::walkRing(i, [&](I4 j) {
      if (j >= i || !checkable(j)) return true;
      R8 xj[3] = {};
      I4 err = 0;
      if (!pointOf(j, xj, err)) {
        rt::writeFree(6, {"ISDADS EVALUATION", "SOMMET KO", j});
        return true;
      }
      const R8 ratio = std::sqrt(cadis(xi, xj, 3)) / tol1();
      if (ratio > 1.0) {
        const I4 ai = wb::pnt(i).I4PARE, aj = wb::pnt(j).I4PARE;
        rt::writeFree(6, {"ISDADS WARNING DIAMETRE SOMMET KO S1S2", i, j, "A1A2", ai, aj, "F1F2", wb::are(ai).I4ANF,
                          wb::are(aj).I4ANF, "DIST", ratio});
        ++wide;
      }
      return true;
    });
  }
  if (wide > 0) trace::failure(99, "ISDADS;");
  return 0;
}

void isfbrtop(cI vol, cI elem, I found, I kind, I ier) {
  stars(42);
  rt::writeFree(6, {"ENTREE DANS ISFBRTOP  INDVOL=", vol});
  found = 0;
  kind = 0;
  ier = 0;
  if (wb::exists(Entity::VOL, vol)) {
    I4 domain = 0, face = 0;
    for (I4 faces = 0; faces <= wb::facTable().NBX && kind == 0; ++faces) {
      if (isblvf(vol, domain, face, face) != 0 || !isFace(face)) break;
      const FacRecord& f = wb::fac(face);
      if (f.IFJEL == elem || f.IFJELO == elem) {
        rt::writeFree(6, {"ISFBRTOP: IFAC,JEL,JELO=", face, f.IFJEL, f.IFJELO});
        kind = 1;
        found = face;
        break;
      }
      bt::walkFaceEdges(face, false, [&](I4 e, I4) {
        const AreRecord& a = wb::are(e);
        if (a.IAJEL != elem && a.IAJELO != elem) return true;
        rt::writeFree(6, {"ISFBRTOP: IFAC,IARE,JEL,JELO=", face, e, a.IAJEL, a.IAJELO});
        kind = 2;
        found = e;
        return false;
      });
    }
  }
  rt::writeFree(6, {"SORTIE DE ISFBRTOP", ier, kind});
  stars(42);
}

}  // extern "C"
