// Opening and closing of the work data base, its count queries and record readers, and the
// integer record list.

#include <algorithm>

#include "booltools/freelists.h"
#include "platform/sysserv.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace wb {
// Raised by istini and lowered by istdel, which does not leave it below 0. istqex reports records
// only while it is above 0.
I4 WorkBaseNesting = 0;
// The count is in 4-byte integers but the capacity in 8-byte words, so the list is full at count
// == 2 * capacity. A handle of 0 means that no table is held.
IntRecordList intRecordList = {0, 0, 0, 0};
}  // namespace wb

namespace {

constexpr Entity kAllTables[] = {Entity::FON, Entity::ARE, Entity::PNT, Entity::FAC,
                                 Entity::LOO, Entity::DOM, Entity::VOL};

// Releases a table's work table; the handle word is 0 afterwards whatever the host answers.
void releaseTable(TableDescriptor& d) {
  if (d.IRX != 0) detes(d.IRX);
  d.IRX = 0;
}

// An empty table: no work table; DOM and VOL back in their inline areas.
void emptyTable(Entity e) {
  // The handle is overwritten here, not released, so releaseTable has to run first or the work
  // table would be lost. Outside DOM and VOL the capacity becomes 0, which leaves no room until a
  // new table is taken.
  TableDescriptor& d = wb::table(e);
  d.NBX = 0;
  d.IRX = 0;
  if (wb::inlineTable(e)) {
    d.JIT = 1;
    d.ILM = kInlineRecords;
  } else {
    d.ILM = 0;
  }
}

}  // namespace

extern "C" {

// Nested opens do not stack their contents: a second istini discards the records of the first and
// still raises the counter, so two istdel calls are then needed to bring it back to 0.
void istini() {
  // A work data base that is still open is emptied: the tables it holds are released.
  for (Entity e : kAllTables) releaseTable(wb::table(e));
  for (Entity e : kAllTables) emptyTable(e);
  isgini();
  wb::topolo().AngularTolerance = kDefaultAngularTolerance;
  ++wb::WorkBaseNesting;
  // Cleared together with the ARE and PNT tables, as the restore also does once it has replaced
  // their records.
  bt::AreFreeList = 0;
  bt::PntFreeList = 0;
}

// Releases at any nesting depth: the first istdel after two istini calls already empties the
// tables, and the counter then stands at 1.
void istdel() {
  isgdel();
  for (Entity e : {Entity::FON, Entity::PNT, Entity::ARE, Entity::LOO, Entity::FAC, Entity::DOM, Entity::VOL})
    releaseTable(wb::table(e));
  // With their work tables gone the tables are empty: no capacity is left that would reach
  // released memory.
  for (Entity e : kAllTables) emptyTable(e);
  // An istdel without an open base takes the counter from 0 to -1; this is traced and the counter
  // put back to 0, so that the next istini gives 1 again. The caller gets no error code.
  if (--wb::WorkBaseNesting < 0) {
    trace::failure(-1, "ISTDEL;");
    wb::WorkBaseNesting = 0;
  }
  istrcz();
}

I4 istqex(I answer, I ier) {
  answer = 0;
  // With the base closed the answer stays 0 without a look at the tables.
  if (wb::WorkBaseNesting > 0)
    for (Entity e : kAllTables)
      if (wb::table(e).NBX >= 1) answer = 1;
  ier = 0;
  return 0;
}

I4 istqna(I nARE, I nFAC, I nPNT) {
  nARE = wb::areTable().NBX;
  nFAC = wb::facTable().NBX;
  nPNT = wb::pntTable().NBX;
  return 0;
}

I4 isrdim(cI, I nDOM, I nFAC, I nLOO, I nARE, I nPNT) {
  nDOM = wb::domTable().NBX;
  nFAC = wb::facTable().NBX;
  nLOO = wb::looTable().NBX;
  nARE = wb::areTable().NBX;
  nPNT = wb::pntTable().NBX;
  return 0;
}

I4 istlinf(cI, I nVOL, I nDOM, I nFAC, I nLOO, I nARE, I nPNT, I nFON, I ier) {
  nVOL = wb::volTable().NBX;
  nDOM = wb::domTable().NBX;
  nFAC = wb::facTable().NBX;
  nLOO = wb::looTable().NBX;
  nARE = wb::areTable().NBX;
  nPNT = wb::pntTable().NBX;
  nFON = wb::fonTable().NBX;
  ier = 0;
  return 0;
}

// Walks from the face to its loop I4FLPR, that loop's edge I4LAPR and the edge's FON record I4AS1,
// whose ISJEL is the support. The results are written only when the whole chain holds; a broken
// link returns 1 with all three at 0.
I4 isrfac(cI face, I element, I support, I sense) {
  element = 0;
  support = 0;
  sense = 0;
  if (!wb::exists(Entity::FAC, face)) return 1;
  const FacRecord& f = wb::fac(face);
  if (!wb::exists(Entity::LOO, f.I4FLPR)) return 1;
  const I4 edge = wb::loo(f.I4FLPR).I4LAPR;
  if (!wb::exists(Entity::ARE, edge)) return 1;
  const I4 fon = wb::are(edge).I4AS1;
  if (!wb::exists(Entity::FON, fon)) return 1;
  // IFJEL wins when it is set. Otherwise IFJELO is returned negated with sense 1: IFJEL = 0 and
  // IFJELO = 42 give element -42.
  if (f.IFJEL != 0) {
    element = f.IFJEL;
    sense = f.I2FOR;
  } else {
    element = -f.IFJELO;
    sense = 1;
  }
  support = wb::fon(fon).ISJEL;
  return 0;
}

// The record readers from here to istlvol share one contract: the first argument is ignored, and a
// record number that does not exist sets ier and returns 1 with the field arguments left as they
// were.
I4 istlfon(cI, cI record, I ISJEL, I ISJUM, I I4SEQU, I ier) {
  if (!wb::exists(Entity::FON, record)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const FonRecord& r = wb::fon(record);
  ISJEL = r.ISJEL;
  ISJUM = r.ISJUM;
  I4SEQU = r.I4SEQU;
  ier = 0;
  return 0;
}

I4 istlare(cI, cI record, I IAJEL, I IAJELO, I I4AS1, I I4AJUM, I I4APRC, I I4ASUI, I I4ANF,
           I I4ANL, I I4AZM, I IAZT, I I4AEX1, I I4AEX2, I I4APPR, I I4AEQU, I I2ASNS, I I2AVIF,
           I I2CODE, I I2AZT, I I2AIND, I I2AMOD, I I2AOK, I I2AROL, R ANGVIF, I ier) {
  if (!wb::exists(Entity::ARE, record)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const AreRecord& r = wb::are(record);
  IAJEL = r.IAJEL;
  IAJELO = r.IAJELO;
  I4AS1 = r.I4AS1;
  I4AJUM = r.I4AJUM;
  I4APRC = r.I4APRC;
  I4ASUI = r.I4ASUI;
  I4ANF = r.I4ANF;
  I4ANL = r.I4ANL;
  I4AZM = r.I4AZM;
  IAZT = r.IAZT;
  I4AEX1 = r.I4AEX1;
  I4AEX2 = r.I4AEX2;
  I4APPR = r.I4APPR;
  I4AEQU = r.I4AEQU;
  I2ASNS = r.I2ASNS;
  I2AVIF = r.I2AVIF;
  I2CODE = r.I2CODE;
  I2AZT = r.I2AZT;
  I2AIND = r.I2AIND;
  I2AMOD = r.I2AMOD;
  I2AOK = r.I2AOK;
  I2AROL = r.I2AROL;
  ANGVIF = r.ANGVIF;
  ier = 0;
  return 0;
}

I4 istlsom(cI, cI record, I I4PARE, I I4PEQU, I I4PEXT, I I4PSUI, I I4PTYP, I ier) {
  if (!wb::exists(Entity::PNT, record)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const PntRecord& r = wb::pnt(record);
  I4PARE = r.I4PARE;
  I4PEQU = r.I4PEQU;
  I4PEXT = r.I4PEXT;
  I4PSUI = r.I4PSUI;
  I4PTYP = r.I4PTYP;
  ier = 0;
  return 0;
}

I4 istlfac(cI, cI record, I IFJEL, I IFJELO, I I4FDOM, I I4FSUI, I I4FLPR, I I4FEQU, I I4FCOU,
           I I4FVUV, I faceLink, I I4FXYZ, I I2FOR, I I2FZT, I I2FNC, I I2FSU, I I2FIND, I I2FMOD,
           I I2FOK, I ier) {
  if (!wb::exists(Entity::FAC, record)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const FacRecord& r = wb::fac(record);
  IFJEL = r.IFJEL;
  IFJELO = r.IFJELO;
  I4FDOM = r.I4FDOM;
  I4FSUI = r.I4FSUI;
  I4FLPR = r.I4FLPR;
  I4FEQU = r.I4FEQU;
  I4FCOU = r.I4FCOU;
  I4FVUV = r.I4FVUV;
  faceLink = r.faceLink;
  I4FXYZ = r.I4FXYZ;
  I2FOR = r.I2FOR;
  I2FZT = r.I2FZT;
  I2FNC = r.I2FNC;
  I2FSU = r.I2FSU;
  I2FIND = r.I2FIND;
  I2FMOD = r.I2FMOD;
  I2FOK = r.I2FOK;
  ier = 0;
  return 0;
}

I4 istloop(cI, cI record, I I4LNF, I I4LSUI, I I4LAPR, I I2LOR, I ier) {
  if (!wb::exists(Entity::LOO, record)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const LooRecord& r = wb::loo(record);
  I4LNF = r.I4LNF;
  I4LSUI = r.I4LSUI;
  I4LAPR = r.I4LAPR;
  I2LOR = r.I2LOR;
  ier = 0;
  return 0;
}

I4 istldom(cI, cI record, I I4DVO, I I4DFPR, I I4DSUI, I kind, I ier) {
  if (!wb::exists(Entity::DOM, record)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const DomRecord& r = wb::dom(record);
  I4DVO = r.I4DVO;
  I4DFPR = r.I4DFPR;
  I4DSUI = r.I4DSUI;
  kind = r.kind;
  ier = 0;
  return 0;
}

I4 istlvol(cI, cI record, I IVJEL, I IVJELO, I I4VPR, I I2VND, I I2VIND, I I2VMOD, I I2VOK, I ier) {
  if (!wb::exists(Entity::VOL, record)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const VolRecord& r = wb::vol(record);
  IVJEL = r.IVJEL;
  IVJELO = r.IVJELO;
  I4VPR = r.I4VPR;
  I2VND = r.I2VND;
  I2VIND = r.I2VIND;
  I2VMOD = r.I2VMOD;
  I2VOK = r.I2VOK;
  ier = 0;
  return 0;
}

// Appends one integer. The value 0 is a command, not data: it empties the list but keeps its table
// for reuse, so a 0 can never be stored.
I4 istrcw(cI value, I ier) {
  ier = 0;
  IntRecordList& list = wb::intRecordList;
  if (value == 0) {
    list.count = 0;
    return 0;
  }
  if (list.handle == 0) {
    list.count = 0;
    list.capacity = 0;
  }
  if (list.handle == 0 || list.count >= 2 * list.capacity) {
    // The first table takes 50 integers in 25 words. When these are used up the request is 100
    // integers in 50 words, then 200 in 100, so the room doubles each time.
    const I4 integers = std::max<I4>(50, 2 * list.count);
    const I4 words = (integers + 1) / 2;
    // altes works on copies, so a refusal leaves the list's start, handle and capacity as they
    // were.
    I4 position = list.start, handle = list.handle;
    if (altes(blk::data().base, 3, words, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      trace::failure(trace::ierHundred(ier, 1), "ISTRCW;");
      return 1;
    }
    list.start = position;
    list.handle = handle;
    list.capacity = words;
  }
  // Record numbers start at 1, so the raised count is the number of the new integer.
  ++list.count;
  wb::intRecord(list.count) = value;
  return 0;
}

I4 istrcn(I count) {
  count = wb::intRecordList.count;
  return 0;
}

// Copies without a bound: the destination must have room for as many integers as istrcn reports.
// An empty list leaves it untouched.
I4 istrcr(I4* destination, I ier) {
  ier = 0;
  const IntRecordList& list = wb::intRecordList;
  if (list.count < 0) {
    ier = -1;
    trace::failure(trace::ierHundred(ier, 1), "ISTRCR;");
    return 1;
  }
  if (list.count > 0) work::copyBytes(&wb::intRecord(1), 4 * I8(list.count), destination);
  return 0;
}

// Unlike istrcw with 0, this gives the table back. The handle must end at 0, since istrcw takes a
// new table only on that sign or when the list is full.
void istrcz() {
  IntRecordList& list = wb::intRecordList;
  list.count = 0;
  list.capacity = 0;
  list.start = 0;
  if (list.handle != 0) detes(list.handle);
  list.handle = 0;
}

}  // extern "C"
