// Diagnostics of the work data base: the link checker and its reporters, the consistency
// check, the DUMTAB table dump and its reader, the debug record prints, the element
// identification prints, the XL point table prints, the topology dump and the dump of the
// intersection result lists with the triple listing.
//
// C linkage, every argument by reference; a text argument brings its length as a hidden
// by-value argument after the visible ones.  Listings go to unit 6 unless said.
#pragma once

#include <cstddef>

#include "platform/types.h"

// One entry of a dump's cell map: where a field stands in the dump lines and which record
// it links to.
struct DumpCell {
  I4 width;    // columns of the cell (a line's cells add up to 63)
  I4 style;    // the caller's word; written only when given other than -1
  I4 link;     // 0, or the target record (its table offset + number; mode 2: its entry)
  I4 address;  // iaddr of the field; 0 for a cell without a field
  I4 size;     // field bytes: 4, 2 or 8
  I4 type;     // 2 integer, 3 real, 0 hexadecimal word
  char name[8];
  I4 record;   // record number (0 in the intersection list dump)
};
static_assert(sizeof(DumpCell) == 36);
static_assert(offsetof(DumpCell, width) == 0 && offsetof(DumpCell, style) == 4 &&
              offsetof(DumpCell, link) == 8 && offsetof(DumpCell, address) == 12 &&
              offsetof(DumpCell, size) == 16 && offsetof(DumpCell, type) == 20 &&
              offsetof(DumpCell, name) == 24 && offsetof(DumpCell, record) == 32);

// Mode array of dumto2: word 1 the mode (0 plain, 1 header line numbers, 2 counts block and
// record addresses), words 2-8 the line of each table's header (VOL ... FON) in mode 1.
inline constexpr int kDumpModeWords = 8;

// ---- XL tables (32-bit words counted from 1) ----

// Head of a section: point count and a second value.
struct XlSectionHead {
  I4 count;
  I4 second;
};
static_assert(sizeof(XlSectionHead) == 8);
static_assert(offsetof(XlSectionHead, count) == 0 && offsetof(XlSectionHead, second) == 4);

// One point: rank of the edge among the face's parents (sign ignored, 0 none), arc and
// parameter on the arc.
struct XlPoint {
  I4 NUMAR;
  I4 NARC;
  R8 WPAR;
};
static_assert(sizeof(XlPoint) == 16);
static_assert(offsetof(XlPoint, NUMAR) == 0 && offsetof(XlPoint, NARC) == 4 && offsetof(XlPoint, WPAR) == 8);

// Head of an XL total table (its length in 8-byte words) and of each face's block (the
// face's rank in the caller's face list, the block's length in 8-byte words).
struct XlTotalHead {
  I4 ILR8;
  I4 IDEB;
};
struct XlBlockHead {
  I4 INDFAC;
  I4 ILFAC8;
};
static_assert(sizeof(XlTotalHead) == 8 && offsetof(XlTotalHead, IDEB) == 4);
static_assert(sizeof(XlBlockHead) == 8 && offsetof(XlBlockHead, ILFAC8) == 4);

extern "C" {

// ---- link checker: no result, no error code; faults are lines and counts ----
// Whole check: level 0 or 10 by tables, any other by volumes; above 9 the topology dump
// follows a run that found faults.  Action mode 1 cuts, 2 fills faulty records, any other
// value leaves the work data base unchanged.
void issije(cI level, cI mode, cT caller, I faults, I4 callerLength);
void issijvs(I banner, cI mode, cI vertex, I faults);
void issijva(I banner, cI mode, cI edge, cI cuttingLoop, I faults);
void issijvf(I banner, cI mode, cI face, I faults);
void issijvl(I banner, cI mode, cI loop, I faults);
void issijpr(I banner, cI unused, cI edge, I faults);
// One bad field (7 characters; "BIDON" counts and disarms without a line).
void issijea(I banner, cI mode, cI edge, cT field, I faults, I4 fieldLength = 7);
void issijes(I banner, cI mode, cI vertex, cT field, I faults, I4 fieldLength = 7);
void issijel(I banner, cI mode, cI loop, cT field, I faults, I4 fieldLength = 7);
void issijew(I banner);

// ---- consistency check: 0 consistent; 1 with IER 228 (count or link beyond its table)
// or 161 (piece on another support, link checker faults) ----
I4 iskbdd(cI severity, I ier);

// ---- DUMTAB listing ----
void dumtab(cV table, cI count, cT title, I4 titleLength);
// Layout 0 to 4 (any other: 0) on the given unit.
void dumtaf(cI unit, cI layout, cV table, cI count, cT title, I4 titleLength);
// Reads one listing: word k at 8-byte word position + k of the base area.  Status 0; -1
// end of input; 1 a malformed line; 2 or 3 the unit's read error; 36 a table refused; 161
// a header count outside -1 to 2^31 - 1.  Result 1 when the status is not 0.
I4 dumlec(cI unit, V base, I handle, I position, I count, I capacity, I status);

// ---- debug record prints ----
void cbkdtop(cT caption, I4 captionLength);
void cbkdgeo(cT caption, I4 captionLength);
void cbkcbk(cI edge, cT caption, I4 captionLength);
void cbkjuz(cI face, cT caption, I4 captionLength);
void cbkrha(cI piece, cT caption, I4 captionLength);

// ---- element identification prints (a negative pointer: silent mode for 2 and 3) ----
void dbiden(cI element, cT caption, I4 captionLength);
void dbiden2(cI element, cT caption, I4 captionLength);
void dbiden3(cI element, cT caption, I4 captionLength);

// ---- XL point tables: the printed length in 32-bit words ----
// The single-table entries read the sections their counts announce; the total-table
// entries never read past a block or the total table.
void dumxl(cV table, I length, cT caption, I4 captionLength);
void dumxlk(cV table, I length, cT caption, I4 captionLength);
void dumxlg(cI face, cV table, I length, cT caption, I4 captionLength);
void dumxlkg(cI face, cV table, I length, cT caption, I4 captionLength);
void dumxlp(cV total, cT caption, I4 captionLength);
// `faces`: element pointers indexed by INDFAC from 1.
void dumxlpg(const I4* faces, cV total, cT caption, I4 captionLength);

// ---- topology dump ----
// Mask bits 1 VOL, 2 DOM, 4 FAC, 8 LOO, 16 ARE, 32 PNT, 64 FON (0: all).
void dumtop(cI mask, cT caller, I4 callerLength);
// With the write flag set, `lineCount` on entry is the number of 63-character lines the
// line table holds and `cellCount` the number of entries the cell map holds; a dump that
// needs more fails with IER 161 after filling what fits.  `lineCount` answers the lines of
// the dump, `cellCount` (cell map mode 1) its entries.
I4 dumto2(cI mask, cT caller, I4* modes, cL write, I lineCount, char* lines, I cellCount, cI cellMapMode,
          DumpCell* cellMap, I ier, I4 callerLength);
// Writes entry `counter` + 1 (the low bit of `enable` set) and advances the counter.
// `value` is the field, read through its size.
void dumto3(cT name, cI width, cI style, cI address, cI type, cI size, cL enable, I counter, DumpCell* cellMap,
            cI tableCode, cV value, cI record, I4 nameLength = 8);

// ---- intersection list dump and triple listing ----
void dummgo(cT caller, I4 callerLength);
I4 dumgo2(cT caller, cL write, I lineCount, char* lines, I cellCount, cI cellMapMode, DumpCell* cellMap, I ier,
          I4 callerLength);
void dumgo3(cT name, cI width, cI style, cI address, cI type, cI size, cL enable, I counter, DumpCell* cellMap,
            cI tableCode, cV value, I4 nameLength = 8);
void dum3r8(const R8* triples, cI count, cT caption, I4 captionLength);

}  // extern "C"
