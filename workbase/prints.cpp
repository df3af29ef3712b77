// Debug prints of the work data base: the table counts, the result-list counts, one edge
// with its neighbours, one face with the edges of its loops, one intersection piece.

#include <string>
#include <string_view>

#include "platform/records.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

using diag::inTable;
using diag::kStdout;

// Matches the A40 field of the caption formats below, so a caption fills its field exactly.
constexpr I4 kCaption = 40;
// Only a threshold for the warning in cbkrha: 1000 arcs pass without remark, 1001 are reported.
constexpr I4 kManyArcs = 1000;

// Each print keeps its caption: blanks, then the caption's characters before its first ';'.
struct Caption {
  // Holds no terminating zero; view() supplies the length instead.
  char text[kCaption];
  void set(cT caption, I4 length) {
    const std::string c = diag::padded(diag::textBefore(caption, length, kCaption), kCaption);
    std::memcpy(text, c.data(), kCaption);
  }
  std::string_view view() const { return {text, kCaption}; }
};
// One buffer for each print, so cbkdtop can call cbkdgeo without its own caption being
// overwritten.
Caption topCaption, geoCaption, edgeCaption, faceCaption, pieceCaption;

I4 nbx(Entity e) { return wb::table(e).NBX; }

// |v| when it names a record of the table, else 0.
I4 recordOf(I4 v, Entity e) {
  // Held in 64 bits because the magnitude of -2147483648 does not fit an I4; it is narrowed only
  // once inTable has accepted it.
  const I8 m = diag::magnitude(v);
  return inTable(e, m) ? static_cast<I4>(m) : 0;
}

// The face walk stops at an edge or loop outside its table; the walk of a face whose loop
// chain leaves the LOO table is not started.
bool loopChainInTable(I4 face) {
  // Only a positive link above NBX gives false; a link of 0 or below ends the chain normally. The
  // face must already be a valid record.
  I4 l = wb::fac(face).I4FLPR;
  // The count stops a chain that runs in a circle: with 3 loops in use at most 4 steps are made,
  // and the answer is then true, since no link left the table.
  for (I8 seen = 0; l > 0 && seen <= nbx(Entity::LOO); ++seen) {
    if (l > nbx(Entity::LOO)) return false;
    l = wb::loo(l).I4LSUI;
  }
  return true;
}

}  // namespace

extern "C" {

void cbkdtop(cT caption, I4 captionLength) {
  topCaption.set(caption, captionLength);
  rt::write(kStdout, "' DUMP GENERALITES TOPOLO  ',A40", {topCaption.view()});
  rt::writeFree(kStdout, {" NBXFON= ", nbx(Entity::FON), " NBXARE= ", nbx(Entity::ARE), " NBXPNT= ", nbx(Entity::PNT),
                          " NBXFAC= ", nbx(Entity::FAC), " NBXLOO= ", nbx(Entity::LOO), " NBXDOM= ", nbx(Entity::DOM),
                          " NBXVOL= ", nbx(Entity::VOL)});
  // The ';' is part of the counted length but is cut off by Caption::set, which then pads the rest
  // with blanks.
  const std::string_view next = "KI VA AVEC;";
  cbkdgeo(next.data(), static_cast<I4>(next.size()));
}

void cbkdgeo(cT caption, I4 captionLength) {
  geoCaption.set(caption, captionLength);
  const IsgLists& l = wb::isgLists;
  rt::write(kStdout, "' DUMP GENERALITES MACGEO  ',A40", {geoCaption.view()});
  rt::writeFree(kStdout, {" NBXBLO= ", l.BLO.count, " NBXEXT= ", l.EXT.count, " NBXVUV= ", l.VUV.count, " NBXZBL= ",
                          l.ZBL.count, " NBXXYZ= ", l.XYZ.count});
}

// A negative number is accepted: -12 prints edge 12. The caption is replaced before the edge is
// tested, so it changes even when nothing is printed.
void cbkcbk(cI edge, cT caption, I4 captionLength) {
  edgeCaption.set(caption, captionLength);
  const I4 e = recordOf(edge, Entity::ARE);
  if (e == 0) return;
  const AreRecord& a = wb::are(e);
  rt::write(kStdout, "' =========',A40", {edgeCaption.view()});
  const I4 f = a.I4ANF;
  // These values are printed when the edge's face is not in the FAC table; -999 marks the two
  // model faces as not read.
  I4 lcof = 0, i2fz = 0, ifjel = -999, ifjelo = -999;
  if (inTable(Entity::FAC, f)) {
    const FacRecord& r = wb::fac(f);
    lcof = r.I4FCOU;
    i2fz = r.I2FZT;
    ifjel = r.IFJEL;
    ifjelo = r.IFJELO;
  }
  rt::write(kStdout,
            "' -- ARETE=',I6,' IAZM=',I6,' AJUM=',I6,' APRC=',I6,' ASUI=',I6,' FACE=',I6,' LOOP=',I6,"
            "' LCOF=',I6,' I2FZ=',I6",
            {e, a.I4AZM, a.I4AJUM, a.I4APRC, a.I4ASUI, f, a.I4ANL, lcof, i2fz});
  rt::write(kStdout, "' .......',' IAJEL =',I9,' IAJELO=',I9,' IFJEL =',I9,' IFJELO=',I9",
            {a.IAJEL, a.IAJELO, ifjel, ifjelo});
  // The substitute tells why no I4PEXT was read: -10 or -20 for a vertex link of 0 at the first or
  // second end, -111 or -222 for a link outside the PNT table.
  auto extOf = [](I4 vertex, I4 none, I4 outside) {
    if (inTable(Entity::PNT, vertex)) return wb::pnt(vertex).I4PEXT;
    return vertex == 0 ? none : outside;
  };
  const I4 isom1 = a.I4AEX1, isom2 = a.I4AEX2;
  rt::write(kStdout,
            "' .......',' I4AS1=',I6,' I4APPR=',I6,' ISOM1=',I6,' ISOM2=',I6,' IEXT1=',I6,' IEXT2=',I6,' ISENS=',I4",
            {a.I4AS1, a.I4APPR, isom1, isom2, extOf(isom1, -10, -111), extOf(isom2, -20, -222), a.I2ASNS});
  I4 banner = 1, faults = 0;
  issijva(banner, 0, e, 0, faults);
}

void cbkjuz(cI face, cT caption, I4 captionLength) {
  faceCaption.set(caption, captionLength);
  const I4 f = recordOf(face, Entity::FAC);
  if (f == 0) return;
  const FacRecord& r = wb::fac(f);
  rt::write(kStdout, "' =========',A40", {faceCaption.view()});
  // Follows face, first loop, first edge, support. Each link is tested before its record is read,
  // and a failed test puts 0 in the value that would have come from it.
  const I4 lapr = inTable(Entity::LOO, r.I4FLPR) ? wb::loo(r.I4FLPR).I4LAPR : 0;
  const I4 as1 = inTable(Entity::ARE, lapr) ? wb::are(lapr).I4AS1 : 0;
  const I4 jelfon = inTable(Entity::FON, as1) ? wb::fon(as1).ISJEL : 0;
  rt::write(kStdout,
            "' -- FACE=',I6,' FDOM=',I6,' FSUI=',I6,' FLPR=',I6,' FCOU=',I6,' 4FZT=',I6,' 2FZT=',I6,' 2FOR=',I6",
            {f, r.I4FDOM, r.I4FSUI, r.I4FLPR, r.I4FCOU, r.faceLink, r.I2FZT, r.I2FOR});
  rt::write(kStdout, "' .......',' IFJEL =',I9,' IFJELO=',I9,' LAPR  =',I6,' AS1   =',I6,' JELFON=',I9",
            {r.IFJEL, r.IFJELO, lapr, as1, jelfon});
  rt::writeFree(kStdout, {"BALAYAGE DES ARETES DE LA FACE: ", f});
  if (loopChainInTable(f)) {
    // An edge of 0 makes isblva start the walk; afterwards both variables carry the position from
    // call to call and must not be changed in between.
    I4 loop = 0, edge = 0;
    // Each edge of the face at most once per pass over the ARE table.
    for (I8 steps = 0; steps <= nbx(Entity::ARE); ++steps) {
      if (isblva(f, loop, edge, edge) != 0) break;
      const I4 twin = inTable(Entity::ARE, edge) ? wb::are(edge).I4AJUM : 0;
      rt::writeFree(kStdout, {"--> LOOP=", loop, "  ARETE=", edge, " ARJUM=", twin});
      // The stray edge number has been printed, but going on would make isblva read its record; an
      // edge of 0 would start the walk again.
      if (edge == 0 || !inTable(Entity::ARE, edge)) break;
    }
  }
  I4 banner = 1, faults = 0;
  issijvf(banner, 0, f, faults);
}

// Unlike the edge and face prints, the number is taken with its sign, so a negative piece prints
// nothing.
void cbkrha(cI piece, cT caption, I4 captionLength) {
  pieceCaption.set(caption, captionLength);
  const I4 p = piece;
  if (!wb::listHas(wb::isgLists.ZBL, p)) return;
  const ZblRecord& z = wb::zbl(p);
  rt::write(kStdout, "' ---------',A40", {pieceCaption.view()});
  rt::write(kStdout, "' -- SSBLOC=',I10,' I2ZTYP=',I5,' I4ZSUI=',I10,' I4ZBLO=',I10,' IZTYP=',I10,' IZFON=',I10",
            {p, z.I2ZTYP, z.I4ZSUI, z.I4ZBLO, z.IZTYP, z.IZFON});
  // With a work table handle, IZIADM is already the position in data words; without one it is
  // relative, and the base is added in 64 bits so that the sum cannot overflow.
  const I8 index = z.IZIR != 0 ? I8(z.IZIADM) : I8(z.IZIADM) + blk::elementRecordBase();
  rt::writeFree(kStdout, {".... IZIADM=", index, "  IZIR=", z.IZIR});
  if (z.I2ZTYP != 1) return;
  // The curve data is read only where it lies inside the host's memory.
  if (index < 1 || index > I8(D7EreVUDE.dataBytes / 8)) return;
  const I4 arcs = rec::load<rec::CurveHead>(blk::dataWord(index)).arcs;
  rt::writeFree(kStdout, {".... SSBLOC ARETE: NBARC = ", arcs});
  if (arcs < 1) rt::writeFree(kStdout, {" CA CRAINT .. ZERO ARCS"});
  else if (arcs > kManyArcs) rt::writeFree(kStdout, {" CA CRAINT .. TO MANY ARCS"});
}

}  // extern "C"
