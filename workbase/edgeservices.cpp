// Edge services of the work data base.

#include <algorithm>
#include <cstring>

#include "booltools/booltools.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

#include "shared/copy.h"
#include "shared/trace.h"
#include "workbase/edgeservices.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

// Appends a model edge's chain to a growable five-column table, copies one ARE record into
// separate arguments, and stores a face's box in the XYZ list. The three entry points are
// independent of each other but all work on the shared work data base. In the table walk, an edge
// is found first, its chain is read, room is made, and rows are written before the counts move.
constexpr I4 kColumns = 5, kMargin = 50;

// Row r (from 1) of a column of 32-bit entries that starts at data word `column`.
I4& row(I4 column, I4 r) { return *reinterpret_cast<I4*>(blk::dataWord(column) + std::size_t(r - 1) * 4); }

}  // namespace

extern "C" {

I4 istfas(cI walk, cI volume, cI modelEdge, I faceCount, I edgeCount, I position, I column2, I column3,
          I column4, I column5, I capacity, I handle, I ier) {
  ier = 0;
  I4 hook = 0;
  isterw(&walk, &volume, &modelEdge, &faceCount, &edgeCount, &capacity, hook);
  I4 chainHandle = 0;
  // Each exit after this point goes through here, so the handle istf01 may have given is released
  // on success and on failure alike.
  auto finish = [&](I4 result) {
    if (chainHandle != 0) detes(chainHandle);
    isterw(&walk, &volume, &modelEdge, &faceCount, &edgeCount, &capacity, hook);
    return result;
  };
  // The trace code carries the stage: code 14 at stage 3 gives 3014.
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "ISTFAS  ");
    return finish(1);
  };
  I4 start = 0;
  for (I4 cursor = 0, domain = 0, face = 0, loop = 0, next = 0; isblvo(volume, domain, face, loop, cursor, next) == 0;
       cursor = next)
    if (wb::are(next).IAJEL == modelEdge) {
      start = next;
      break;
    }
  // Here the counts and column2 to column5 keep the values the caller passed in.
  if (start == 0) return finish(0);

  I4 n = 0, listA = 0, listB = 0, faces = 0, twinFaces = 0, closed = 0, spare[6] = {};
  I4 e = 0;
  if (istf01(start, walk, 3, n, listA, listB, faces, twinFaces, chainHandle, spare[0], spare[1], spare[2], spare[3],
             closed, spare[4], spare[5], e) != 0)
    return fail(1, e != 0 ? e : 1);
  // A chain without edges still gets its own row below, with a count of 0.
  n = std::max(n, 0);

  // Room for the edge rows and for the chain's own row, which follows the face count.
  const I4 rows = std::max(edgeCount + n, faceCount + 1);
  if (rows > capacity) {
    const I4 old = capacity;
    const I4 grown = rows + kMargin;
    // Working on copies keeps the caller's position and handle intact if the growth is refused.
    I4 at = position, h = handle;
    if (altes(blk::data().base, 3, kColumns * grown, at, h) != 0) return fail(2, 36);
    if (handle == 0 && old > 0)  // a table that was not the host's: its rows come along
      work::copyBytes(blk::dataWord(position), I8(kColumns) * old * 8, blk::dataWord(at));
    position = at;
    handle = h;
    capacity = grown;
    if (old != 0) {
      const I4 columnRows[kColumns + 1] = {0, 0, edgeCount, edgeCount, edgeCount, std::max(edgeCount, faceCount)};
      // Columns spread from the last to the first, so none lands on one not yet moved. With old
      // 100 and grown 170, column 2 goes from offset 100 to 170 and could reach column 3's old
      // start at 200. Column 1 stays in place.
      for (I4 c = kColumns; c >= 2; --c)
        work::copyBytes(blk::dataWord(I8(position) + I8(c - 1) * old), I8(columnRows[c]) * 4,
                        blk::dataWord(I8(position) + I8(c - 1) * grown));
    }
  }
  column2 = position + capacity;
  column3 = position + 2 * capacity;
  column4 = position + 3 * capacity;
  column5 = position + 4 * capacity;

  for (I4 i = 1; i <= n; ++i) {
    const I4 a = row(listA, i), b = row(listB, i);
    // The smaller of the two records stands for the edge, and the order gives the sign: a = 12, b
    // = 7 yields edge 7 with sign -1.
    const I4 edge = a < b ? a : b;
    const I4 sign = a < b ? 1 : -1;
    const AreRecord& r = wb::are(edge);
    I4 pointer = 0, synonym = 0, number = 0;
    if (giucnz(r.IAJEL, pointer, e) != 0) return fail(3, 14);
    recsyn(pointer, synonym);
    if (giurec(synonym, number, e) != 0) return fail(4, 14);
    row(column4, edgeCount + i) = edge;
    row(column3, edgeCount + i) = r.I2ASNS * sign;
    row(column2, edgeCount + i) = number;
  }
  // Counts advance only now, so a failure in the loop leaves its rows beyond them.
  faceCount += 1;
  row(position, faceCount) = n;
  row(column5, faceCount) = closed;
  edgeCount += n;
  return finish(0);
}


I4 istlar(cI edge, I IAJEL, I IAJELO, I I4AS1, I I4AJUM, I I2CODE, I I2AZT, I I4APRC, I I4ASUI, I I4ANF,
          I I4ANL, I I2ASNS, I I2AVIF, I IAZT, I I4AZM, I I4AEX1, I I4AEX2, I I4APPR, I I2AIND, I I2AMOD,
          I I4AEQU, I I2AOK, R ANGVIF, I ier) {
  ier = 0;
  if (!wb::exists(Entity::ARE, edge)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(1, "ISTLAR  ");
    return 1;
  }
  // The whole record is copied first, so writing an output cannot change a field still to be read.
  const AreRecord a = wb::are(edge);
  IAJEL = a.IAJEL;
  IAJELO = a.IAJELO;
  I4AS1 = a.I4AS1;
  I4AJUM = a.I4AJUM;
  I2CODE = a.I2CODE;
  I2AZT = a.I2AZT;
  I4APRC = a.I4APRC;
  I4ASUI = a.I4ASUI;
  I4ANF = a.I4ANF;
  I4ANL = a.I4ANL;
  I2ASNS = a.I2ASNS;
  I2AVIF = a.I2AVIF;
  IAZT = a.IAZT;
  I4AZM = a.I4AZM;
  I4AEX1 = a.I4AEX1;
  I4AEX2 = a.I4AEX2;
  I4APPR = a.I4APPR;
  I2AIND = a.I2AIND;
  I2AMOD = a.I2AMOD;
  I4AEQU = a.I4AEQU;
  I2AOK = a.I2AOK;
  ANGVIF = a.ANGVIF;
  return 0;
}

I4 istwxyz(cI face, const R4* box, I ier) {
  ier = 0;
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::ierHundred(ier, 1), "ISTWXYZ ");
    return 1;
  }
  XyzRecord r;
  std::memcpy(&r, box, sizeof r);
  // Index 0 asks isgwxy for a new record; any link below 1 counts as none.
  I4 index = wb::fac(face).I4FXYZ < 1 ? 0 : wb::fac(face).I4FXYZ;
  const bool fresh = index == 0;
  if (isgwxy(r, index, ier) != 0) {
    trace::failure(trace::ierHundred(ier, 2), "ISTWXYZ ");
    return 1;
  }
  // The face is linked only after a successful write, so a failure leaves I4FXYZ as it was.
  if (fresh) wb::fac(face).I4FXYZ = index;
  return 0;
}

}  // extern "C"
