// Exported routines of the work data base: opening and closing, count queries and record
// readers, the integer record list, save and restore, ring iterators, the intersection
// result lists and their readers.
//
// C linkage, every argument by reference, IER last; a routine's result is 0 on success and
// 1 on failure unless said.  Arguments named `unused` are not read.
#pragma once

#include <cmath>

#include "platform/types.h"
#include "shared/growlist.h"
#include "workbase/records.h"

extern "C" {

// ---- opening, closing, queries ----
void istini();
void istdel();
I4 istqex(I answer, I ier);
I4 istqna(I nARE, I nFAC, I nPNT);
I4 isrdim(cI unused, I nDOM, I nFAC, I nLOO, I nARE, I nPNT);
I4 istlinf(cI unused, I nVOL, I nDOM, I nFAC, I nLOO, I nARE, I nPNT, I nFON, I ier);
// Model face, model support and sense of FAC record `face`; 1 and zeros for a face whose
// number or links lie outside the tables.
I4 isrfac(cI face, I element, I support, I sense);

// ---- record readers: IER 161 and result 1 for a record number outside 1 to NBX ----
I4 istlfon(cI unused, cI record, I ISJEL, I ISJUM, I I4SEQU, I ier);
I4 istlare(cI unused, cI record, I IAJEL, I IAJELO, I I4AS1, I I4AJUM, I I4APRC, I I4ASUI, I I4ANF,
           I I4ANL, I I4AZM, I IAZT, I I4AEX1, I I4AEX2, I I4APPR, I I4AEQU, I I2ASNS, I I2AVIF,
           I I2CODE, I I2AZT, I I2AIND, I I2AMOD, I I2AOK, I I2AROL, R ANGVIF, I ier);
I4 istlsom(cI unused, cI record, I I4PARE, I I4PEQU, I I4PEXT, I I4PSUI, I I4PTYP, I ier);
I4 istlfac(cI unused, cI record, I IFJEL, I IFJELO, I I4FDOM, I I4FSUI, I I4FLPR, I I4FEQU, I I4FCOU,
           I I4FVUV, I faceLink, I I4FXYZ, I I2FOR, I I2FZT, I I2FNC, I I2FSU, I I2FIND, I I2FMOD,
           I I2FOK, I ier);
I4 istloop(cI unused, cI record, I I4LNF, I I4LSUI, I I4LAPR, I I2LOR, I ier);
I4 istldom(cI unused, cI record, I I4DVO, I I4DFPR, I I4DSUI, I kind, I ier);
I4 istlvol(cI unused, cI record, I IVJEL, I IVJELO, I I4VPR, I I2VND, I I2VIND, I I2VMOD, I I2VOK,
           I ier);

// ---- integer record list ----
I4 istrcw(cI value, I ier);
I4 istrcn(I count);
// `destination` must hold the count that istrcn answers.
I4 istrcr(I4* destination, I ier);
void istrcz();

// ---- save and restore (the save list: kind 3 over `data`, entry k at item start + k) ----
I4 istsav(GrowList& list, I ier);
I4 istsava(GrowList& list, cI unused, I ier);
I4 istrst(const GrowList& list, I ier);
I4 istrsta(const GrowList& list, cI unused, I ier);

// ---- ring iterators: cursor 0 starts; result 0 delivers `next`, 1 ends the walk ----
// The cursor and `next` may be one variable.
I4 isblpt(cI start, cI current, I next);
I4 isblva(cI face, I loop, cI cursor, I next);
I4 isblvac(cI face, I loop, cI cursor, I next);
I4 isblvf(cI volume, I domain, cI cursor, I next);
I4 isblvo(cI volume, I domain, I face, I loop, cI cursor, I next);
I4 isblvoc(cI volume, I domain, I face, I loop, cI cursor, I next);
I4 isblvk(cI mode, cI volume, I domain, I face, I loop, cI cursor, I next, I ier);

// ---- intersection result lists ----
I4 isgini();
I4 isgdel();
I4 isgalo(cI n, I ier);
I4 isgwrb(cI type, cI value, I index, I ier);
I4 isgwre(cI piece, cI arc, cR parameter, I index, I ier);
I4 isgwel(cI piece, const EdgeArcRange& stretch, I first, I second, I ier);
I4 isgwrz(cI block, cI kind, cI support, cI position, cI handle, I index, I ier);
I4 isgwxy(const XyzRecord& box, I index, I ier);

// ---- readers of the result lists: the accessors answer IER 161 and result 1 for a record
// number outside 1 to the list's count ----
I4 isgkinf(I nBLO, I nZBL, I nEXT, I nVUV, I nXYZ, I ier);
I4 isgkblo(cI block, I I2BTYP, I I4BZPR, I I4BINI, I ier);
I4 isgkext(cI point, I I2EARC, I I4ENZ, R EWPARM, I ier);
I4 isgkvuv(cI index, I IVJELF, I I2VUMN, I I2VUMX, I I2VVMN, I I2VVMX, R VUMIN, R VUMAX, R VVMIN,
           R VVMAX, I ier);
I4 isgkxyz(cI index, R xmin, R xmax, R ymin, R ymax, R zmin, R zmax, I ier);
// Fields of a piece and the length of its curve record in 8-byte words (-1: a model
// element's own record, not copied); isgkzb2 copies that many words to `destination`,
// which must hold the length isgkzbl answers.
I4 isgkzbl(cI piece, I I2ZTYP, I I4ZSUI, I I4ZBLO, I IZTYP, I IZFON, I words, I ier);
I4 isgkzb2(cI piece, I words, V destination, I ier);
// The curve of a piece between two points (EXT records, -1 start, -2 end, 0, -999 none).
I4 isglcz(cI piece, cI start, cI end, I position, EdgeArcRange& stretch, I support, I ier);
I4 isglczf(cI piece, cI start, cI end, I position, EdgeArcRange& stretch, I support, I closed, I ier);
// The first piece of kind 3, 4 or 5 of the piece's block and its whole curve.
I4 isglzb(cI piece, I kind, I position, EdgeArcRange& stretch, I support, I ier);
I4 isgluv(cI index, VuvBox& box, I ier);
I4 isglu2(cI index, I face, VuvBox& box, I ier);
I4 isgrex(cI point, I piece, I arc, R parameter, I ier);
I4 isgtri(cI n, const I4* points, cI piece, I4* order, I ier);
I4 isgtrik(cI n, const I4* points, cI piece, I4* order, cI reference, I answer, I ier);
I4 isgdez(cI piece, cI kind, I ier);

}  // extern "C"

namespace wb {

// The zone 2 of a piece's support as isglcz reads it: the element's pointer, the zone's
// address and length; `read` false where the piece's kind reads none (kinds 3 and 4).
struct CurveSupport {
  bool read = false;
  I4 pointer = 0, address = 0, length = 0;
};
// isglcz, handing back the support's zone 2 it read so that the caller need not read it again.
I4 curveWithSupport(I4 piece, I4 start, I4 end, I4& position, EdgeArcRange& stretch, I4& support, CurveSupport& zone,
                    I4& ier);

// propan's answer inline: the arc and parameter at `fraction` of a stretch's global
// parameter (arc - 1 + parameter) from its first point to its second.
inline void stretchPosition(const EdgeArcRange& l, R8 fraction, I4& arc, R8& t) {
  if (fraction == 0.0) {
    arc = l.firstArc;
    t = l.firstParameter;
    return;
  }
  if (fraction == 1.0) {
    arc = l.secondArc;
    t = l.secondParameter;
    return;
  }
  const R8 s0 = R8(l.firstArc - 1) + l.firstParameter, s1 = R8(l.secondArc - 1) + l.secondParameter;
  const R8 s = s0 + fraction * (s1 - s0);
  const R8 up = std::ceil(s);
  const I4 k = I4(up) > 1 ? I4(up) : 1;
  arc = k;
  t = s - R8(k - 1);
}

}  // namespace wb
