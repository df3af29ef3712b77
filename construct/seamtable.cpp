// The skin-trim seam table (tocigs) and its rows kept in step with edge and face
// replacements (torpci).  One table for the whole process, started and ended by the host;
// its rows live in a work table of `data` that grows as rows are added.

#include <cstddef>
#include <cstring>

#include "boundaries/boundaries.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/types.h"

namespace {

// One row of the table, three 8-byte words.
struct SeamRow {
  I4 are;   // the seam edge (element number)
  I4 fac;   // the face
  I4 fr;    // a third element
  I4 user;  // 0 when added; copied into duplicated rows
  I2 ext;   // ends marked: 0 none, 1 the first, 2 the second, 3 both
  I2 zone;  // zone code
  I4 spare;
};
// Rows go to and from the work table as raw bytes, so the size must stay equal to kRowWords words
// of 8 bytes.
static_assert(sizeof(SeamRow) == 24 && offsetof(SeamRow, are) == 0 && offsetof(SeamRow, fac) == 4 &&
              offsetof(SeamRow, fr) == 8 && offsetof(SeamRow, user) == 12 && offsetof(SeamRow, ext) == 16 &&
              offsetof(SeamRow, zone) == 18);
constexpr I4 kRowWords = 3, kSpareRows = 50;

struct SkinTrimSeam {
  I4 active = 0;
  I4 jelsk1 = 0, jelsk2 = 0;
  I4 rows = 0;      // NB ARE
  I4 capacity = 0;  // LG
  I4 handle = 0, start = 0;
};
SkinTrimSeam seam;

constexpr I4 kStandardOutput = 6;
constexpr I4 kFaceColour = 95, kSeamColour = 110, kPointCode = 4;

// Rows count from 1: row 3 begins 48 bytes after the start. The address depends on seam.start,
// which an added row may change, so it must not be kept across tocigs mode 2.
std::byte* rowAt(I4 r) { return blk::dataWord(seam.start) + std::ptrdiff_t(sizeof(SeamRow)) * (r - 1); }
SeamRow readRow(I4 r) {
  SeamRow row;
  std::memcpy(&row, rowAt(r), sizeof row);
  return row;
}
void writeRow(I4 r, const SeamRow& row) { std::memcpy(rowAt(r), &row, sizeof row); }

// With the handle back at 0, the next added row takes a new table.
void release() {
  if (seam.handle != 0) detes(seam.handle);
  seam.handle = 0;
  seam.start = 0;
}

constexpr const char* kSeparator = "+-----------+-----------+-----------+-----------+---------+----------+";

void dump() {
  rt::write(kStandardOutput, "A", {"+--------------------------------------------+ "});
  rt::write(kStandardOutput, "A", {"!    DUMP DE LA CICATRICE DU TRIM DE SKIN    !"});
  rt::write(kStandardOutput, "A", {"+--------------+--------------+--------------+------------+"});
  rt::write(kStandardOutput, "' ! NB ARE:',I6,'! JELSK1:',I6,'! JELSK2:',I6,'! LG:  ',I6,'!'",
            {seam.rows, seam.jelsk1, seam.jelsk2, seam.capacity});
  for (I4 r = 1; r <= seam.rows; ++r) {
    const SeamRow row = readRow(r);
    rt::write(kStandardOutput, "A", {kSeparator});
    rt::write(kStandardOutput, "' ! ARE:',I6,'! FAC:',I6,'! FR:',I6,' ! USER:',I4,' ! EXT:',I4,'! ZONE:',I4,'!'",
              {row.are, row.fac, row.fr, row.user, I4{row.ext}, I4{row.zone}});
  }
  rt::write(kStandardOutput, "A", {kSeparator});
}

// Each row shown in turn: its face and seam drawn, its marked ends left as points.
void show() {
  for (I4 r = 1; r <= seam.rows; ++r) {
    SeamRow row = readRow(r);
    I4 faceCopy = 0, seamCurve = 0;
    kldcfa(row.fac, kFaceColour, "TOCIGS;", faceCopy, 7);
    kldta1(row.are, kSeamColour, seamCurve);
    I4 edge = 0, e = 0;
    if (row.ext != 0 && giucnz(row.are, edge, e) == 0) {
      R8 ends[6] = {};
      if (tmnext(edge, ends, e) == 0) {
        for (I4 end = 1; end <= 2; ++end) {
          // ext is read as two bits: 1 and 2 each select one end, and 3 selects both. End 2 has
          // its coordinates at ends + 3.
          if ((row.ext & end) == 0) continue;
          I4 point = 0;
          if (defpt(kPointCode, ends + 3 * (end - 1), point, e) == 0) visele(point);
        }
      }
    }
    char text[31];
    rt::iwrite(text, 30, "'ADD CICATRICE:',I4,'/',I4,';'", {r, seam.rows});
    msgl1(text, 30);
    oper();
    // Only the face copy and the drawn seam are deleted, once oper has returned; a number of 0
    // means nothing was made.
    for (const I4 made : {faceCopy, seamCurve}) {
      I4 pointer = 0;
      if (made != 0 && giucnz(made, pointer, e) == 0) mbueff(pointer, e);
    }
  }
}

}  // namespace

extern "C" {

// The mode decides which arguments are read and which are written: 0 starts the table, 1 ends it,
// 2 adds a row, 3 reads one, 4 gives the row count, 5 sets a zone, 6 sets the jelsk pair, 7 drops
// dead rows, 98 shows and 99 prints. Callers must test ier as well as the return value, since a
// bad row in mode 3 or an unknown mode returns 0 with a negative ier.
I4 tocigs(cI mode, I jelsk1, I jelsk2, I are, I fac, I fr, I ext, I zone, I row, I ier) {
  ier = 0;
  // Every mode but 0 needs a started table, including mode 1, so ending twice is an error.
  if (mode != 0 && seam.active != 1) {
    ier = -3;
    bftier(ier, "TOCIGS;", 7);
    ier = ier::kReadFailed;
    bftier(1400, "TOCIGS;", 7);
    return 1;
  }
  switch (mode) {
    case 0:
      // The old work table must go first: the assignment below wipes the handle that release
      // needs.
      release();
      seam = SkinTrimSeam{};
      seam.active = 1;
      seam.jelsk1 = jelsk1;
      seam.jelsk2 = jelsk2;
      return 0;
    case 1:
      release();
      seam.rows = 0;
      seam.capacity = 0;
      seam.active = 0;
      return 0;
    case 2: {
      if (seam.handle == 0 || seam.rows >= 3) {
        // Room is asked for the rows held plus 50: with 10 rows, 3 * 60 = 180 words.
        const I4 words = kRowWords * (seam.rows + kSpareRows);
        if (altes(blk::data().base, 3, words, seam.start, seam.handle) != 0) {
          ier = ier::kAllocationRefused;
          bftier(3601, "TOCIGS;", 7);
          return 1;
        }
        seam.capacity = seam.rows + kSpareRows;
      }
      SeamRow added{are, fac, fr, 0, static_cast<I2>(ext), static_cast<I2>(zone), 0};
      // The spare word is taken from the place about to be written, so that writing the whole row
      // leaves those bytes as they were.
      std::memcpy(&added.spare, rowAt(seam.rows + 1) + offsetof(SeamRow, spare), sizeof added.spare);
      writeRow(seam.rows + 1, added);
      row = ++seam.rows;
      return 0;
    }
    case 3: {
      if (row < 1 || row > seam.rows) {
        ier = -2;
        return 0;
      }
      const SeamRow r = readRow(row);
      are = r.are;
      fac = r.fac;
      fr = r.fr;
      ext = r.ext;
      zone = r.zone;
      jelsk1 = seam.jelsk1;
      jelsk2 = seam.jelsk2;
      return 0;
    }
    case 4:
      row = seam.rows;
      jelsk1 = seam.jelsk1;
      jelsk2 = seam.jelsk2;
      return 0;
    case 5: {
      // A row outside the table is refused: the host's number is not trusted.
      if (row < 1 || row > seam.rows) {
        ier = -2;
        return 1;
      }
      SeamRow r = readRow(row);
      r.zone = static_cast<I2>(zone);
      writeRow(row, r);
      return 0;
    }
    case 6:
      seam.jelsk1 = jelsk1;
      seam.jelsk2 = jelsk2;
      return 0;
    case 7: {
      // Rows are packed in place. kept never passes r, so no row is overwritten before it is read:
      // if row 2 of 4 is dropped, rows 3 and 4 move to 2 and 3.
      I4 kept = 0;
      for (I4 r = 1; r <= seam.rows; ++r) {
        const SeamRow current = readRow(r);
        I4 edge = 0, face = 0;
        // A row survives only if its seam number still leads to an edge and its face number to a
        // face; fr is not checked.
        bool keep = giucnz(current.are, edge, ier) == 0 && elemtype::lectypRaw(edge) == elemtype::kEdge;
        keep = keep && giucnz(current.fac, face, ier) == 0 && elemtype::resolvedType(face) == elemtype::kFace;
        if (!keep) continue;
        SeamRow moved = readRow(++kept);
        const I4 spare = moved.spare;
        moved = current;
        moved.spare = spare;
        writeRow(kept, moved);
      }
      seam.rows = kept;
      return 0;
    }
    case 98:
      show();
      return 0;
    case 99:
      dump();
      return 0;
    default:
      ier = -1;
      return 0;
  }
}

// Takes element pointers, while the rows hold element numbers. Mode 1 replaces a seam edge, 2 a
// face by one or more faces, 3 the third element, and 4 a seam edge only in the rows of the face
// given as oldList[1]. Without a started table it does nothing and returns 0.
I4 torpci(cI mode, const I4* oldList, cI newCount, const I4* newList, I ier) {
  ier = 0;
  if (seam.active != 1) return 0;
  const auto fail = [&](I4 stage, I4 code) {
    ier = code;
    // The reported number joins code and stage: code 12 at stage 3 gives 1203.
    bftier(ier * 100 + stage, "TORPCI;", 7);
    return 1;
  };
  const auto number = [](I4 pointer, I4& out) {
    I4 e = 0;
    return giurec(pointer, out, e) == 0 && e == 0;
  };
  I4 oldNumber = 0, newNumber = 0, faceNumber = 0;
  // Mode 2 converts its pointers before the test for an empty table, so an unreadable one fails
  // even with no rows. The other modes return 0 there without reading the lists.
  if (mode == 2) {
    if (!number(oldList[0], oldNumber)) return fail(1, ier::kReadFailed);
    for (I4 k = 0; k < newCount; ++k) {
      I4 n = 0;
      if (!number(newList[k], n)) return fail(5, ier::kReadFailed);
      rt::write(kStandardOutput, "A", {" SOFOFO bouchonne dans TORPCI "});
    }
  }
  if (seam.rows == 0) return 0;
  if (!number(oldList[0], oldNumber)) return fail(1, ier::kReadFailed);
  if (!number(newList[0], newNumber)) return fail(2, ier::kReadFailed);
  if (mode == 4 && !number(oldList[1], faceNumber)) return fail(1, ier::kReadFailed);
  if (mode < 1 || mode > 4) return fail(3, ier::kReadFailed);
  // The count is fixed before the loop because mode 2 adds rows at the end, and those must not be
  // visited in turn.
  const I4 rows = seam.rows;
  for (I4 r = 1; r <= rows; ++r) {
    SeamRow row = readRow(r);
    switch (mode) {
      case 1:
      case 4:
        if (row.are == oldNumber && (mode == 1 || row.fac == faceNumber)) row.are = newNumber;
        writeRow(r, row);
        break;
      case 3:
        if (row.fr == oldNumber) row.fr = newNumber;
        writeRow(r, row);
        break;
      default: {
        if (row.fac != oldNumber) break;
        row.fac = newNumber;
        writeRow(r, row);
        // The row itself takes the first new face and each further face gets a copy of the row.
        // Face 12 replaced by 30, 31 and 32 leaves 30 here and adds two rows, for 31 and 32.
        if (newCount < 2) break;
        I4 j1 = 0, j2 = 0, are = 0, fac = 0, fr = 0, ext = 0, zone = 0, at = r;
        if (tocigs(3, j1, j2, are, fac, fr, ext, zone, at, ier) != 0 || ier != 0) return fail(4, ier);
        for (I4 k = 1; k < newCount; ++k) {
          if (!number(newList[k], fac)) return fail(5, ier::kReadFailed);
          I4 added = 0;
          if (tocigs(2, j1, j2, are, fac, fr, ext, zone, added, ier) != 0) return fail(6, ier);
          SeamRow copy = readRow(added);
          // tocigs has no argument for user and adds rows with 0, so the value is carried over
          // from the source row here.
          copy.user = readRow(r).user;
          writeRow(added, copy);
        }
      }
    }
  }
  return 0;
}

}  // extern "C"
