// Topology dump: every record of the selected tables, field by field, in framed lines of
// 63 characters, with the line numbers of the tables' listings, a counts block, the
// records' addresses and a cell map that places every field and follows its link.

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"
#include "workbase/records.h"

namespace {

using diag::DumpSink;
using diag::kDumpLineWidth;
using diag::kStdout;

// The dump's own table codes, in listing order.
constexpr int kTables = 7;
// A code is the position here plus 1. The Code values, kCountNames and offsets follow the same
// order and must change together with it; the image order of the save is a different one.
constexpr Entity kEntityOfCode[kTables] = {Entity::VOL, Entity::DOM, Entity::FAC, Entity::LOO,
                                           Entity::ARE, Entity::PNT, Entity::FON};
// kNone marks a field that names no record of the seven tables, and linkOf answers 0 for it.
enum Code : I4 { kNone = 0, kVol = 1, kDom = 2, kFac = 3, kLoo = 4, kAre = 5, kPnt = 6, kFon = 7 };
// Each name has exactly 10 characters. With the 5-digit count and a blank on either side this
// makes the 17 columns of a cell in the counts block.
constexpr std::string_view kCountNames[kTables] = {"VOLUMES...", "DOMAINES..", "FACES.....", "LOOPS.....",
                                                   "ARETES....", "SOMMETS...", "FONDS....."};

constexpr I4 kTypeInteger = 2, kTypeReal = 3, kTypeHex = 0;

// Record offsets of the seven tables (code order), set by the last dump in cell map mode 2.
std::array<I4, kTables> offsets{};

// The code is not checked here; callers pass 1 to 7.
I4 countOf(I4 code) { return wb::table(kEntityOfCode[code - 1]).NBX; }

// Link word of a field: the target's offset plus its number, when it names a record.
I4 linkOf(I4 code, I4 size, cV value) {
  // Codes outside the tables give no link, and neither do fields wider than 4 bytes, since record
  // numbers are at most I4.
  if (code < 1 || code > kTables || size < 1 || size > 4) return 0;
  const I4 v = diag::readField(value, size);
  // Zero, negative values and numbers past the table's end are shown as values but not followed.
  if (v < 1 || v > countOf(code)) return 0;
  // With an offset of 5 for FAC, face 3 gives 8. Blocks::open keeps that face's separator at index
  // 7, so a link is the index plus 1.
  return offsets[code - 1] + v;
}

using Dump = diag::Dump<I4 (*)(I4, I4, cV)>;
using F = diag::Field;

// Keeps the address of the member, not its value, so the argument must be a reference into the
// record itself. The size comes from the member's type, which lets 2-byte and 4-byte fields share
// this template.
template <class T>
F field(std::string_view name, const T& f, I4 code = kNone, I4 type = kTypeInteger) {
  return {name, &f, static_cast<I4>(sizeof(T)), type, code};
}
F real(std::string_view name, const R8& f) { return {name, &f, 8, kTypeReal, kNone}; }

// The record separator (with the record's address in mode 2) and the inner separator.
std::string separator(char fill, bool address, const void* record) {
  // Both forms fill 63 columns: 1 + 4 * 13 + 1 + 9 without an address, and 1 + 4 * 13 + 2 + 8 with
  // one. The inner separator never shows an address.
  if (fill == '-') return rt::format("' ',4('+------------'),'+',9X");
  if (!address) return rt::format("' ',4('+============'),'+',9X");
  return rt::format("' ',4('+============'),'+ ',Z8", {iaddr(record)});
}

// A line of two fields, ending with the record's table and number on its first line.
std::string twoFieldText(std::string_view left, const F& l, std::string_view right, const F& r,
                         std::string_view table = {}, I4 record = 0, bool fon = false) {
  // FON lines have a right label of 7 characters after 5 blanks, the others one of 8 after 4
  // blanks, so the columns stay aligned. A wrong label length would shift the rest of the line.
  if (fon) return rt::format("' |',5X,A7,I8,5X,'|',5X,A7,I8,5X,'| ',A3,I5", {left, l.value(), right, r.value(), table, record});
  if (!table.empty())
    return rt::format("' |',5X,A7,I8,5X,'|',4X,A8,I8,5X,'| ',A3,I5", {left, l.value(), right, r.value(), table, record});
  return rt::format("' |',5X,A7,I8,5X,'|',4X,A8,I8,5X,'|',9X", {left, l.value(), right, r.value()});
}

void twoField(Dump& d, I4 record, std::string_view left, const F& l, std::string_view right, const F& r,
              std::string_view table = {}, bool fon = false) {
  // The cell widths must add up to the 63 columns of the text: 27 + 27 + 9. A null field stands
  // for a stretch of the line that shows no field.
  d.cells(twoFieldText(left, l, right, r, table, record, fon), {{27, &l}, {27, &r}, {9, nullptr}}, record);
}

void oneField(Dump& d, I4 record, std::string_view label, const F& f) {
  d.cells(rt::format("' |',5X,A7,I8,5X,'|',25X,'|',9X", {label, f.value()}), {{27, &f}, {36, nullptr}}, record);
}

// Four (or three) 16-bit fields of 15, 13, 13 and 22 columns.
void shortFields(Dump& d, I4 record, const std::string& text, const F& a, const F& b, const F& c, const F* last) {
  // The widths are 15 + 13 + 13 + 22 = 63, the last one taking in the 9 columns of the right
  // margin. `last` is null when the line has only three fields.
  d.cells(text, {{15, &a}, {13, &b}, {13, &c}, {22, last}}, record);
}

// Writes one framed block per record. `code` has to be set to the table being listed before
// record() is called, because it selects both the block's layout and the offset under which the
// separator is kept.
struct Blocks {
  Dump& d;
  bool addresses;     // mode 2: the record's address in its separator
  I4* separatorOf;    // entry of each record's separator (cell map mode 2), or nullptr
  I4 code = 0;

  void open(I4 record, const void* at) {
    // Taken before the line is emitted, so that the entry kept is the one the separator is about
    // to get. Links can then lead to the top of the target's block.
    if (separatorOf != nullptr) separatorOf[offsets[code - 1] + record - 1] = d.nextEntry();
    d.line(separator('=', addresses, at), record);
  }
  void inner(I4 record) { d.line(separator('-', false, nullptr), record); }

  // Throughout these blocks the code given to field() names the table the value points into: I4VPR
  // is followed as a DOM number, while IVJEL and IVJELO have no code and give no link.
  void vol(I4 i) {
    const VolRecord& r = wb::vol(i);
    open(i, &r);
    const F ivjel = field("IVJEL", r.IVJEL), ivjelo = field("IVJELO", r.IVJELO);
    twoField(d, i, "IVJEL =", ivjel, "IVJELO =", ivjelo, "VOL");
    oneField(d, i, "I4VPR =", field("I4VPR", r.I4VPR, kDom));
    inner(i);
    const F nd = field("I2VND", r.I2VND), ind = field("I2VIND", r.I2VIND), mod = field("I2VMOD", r.I2VMOD),
            ok = field("I2VOK", r.I2VOK);
    shortFields(d, i,
                rt::format("' | I2VND=',I4,' |I2VIND=',I4,' |I2VMOD=',I4,' | I2VOK=',I4,' |',9X",
                           {r.I2VND, r.I2VIND, r.I2VMOD, r.I2VOK}),
                nd, ind, mod, &ok);
  }

  void dom(I4 i) {
    const DomRecord& r = wb::dom(i);
    open(i, &r);
    twoField(d, i, "I4DVO =", field("I4DVO", r.I4DVO, kVol), "I4DFPR =", field("I4DFPR", r.I4DFPR, kFac), "DOM");
    oneField(d, i, "I4DSUI=", field("I4DSUI", r.I4DSUI, kDom));
  }

  // I4FVUV and I4FXYZ carry no code because the result lists they are named after are not among
  // the seven tables, so the cell map shows their values without a link.
  void fac(I4 i) {
    const FacRecord& r = wb::fac(i);
    open(i, &r);
    twoField(d, i, "IFJEL =", field("IFJEL", r.IFJEL), "IFJELO =", field("IFJELO", r.IFJELO), "FAC");
    twoField(d, i, "I4FDOM=", field("I4FDOM", r.I4FDOM, kDom), "I4FSUI =", field("I4FSUI", r.I4FSUI, kFac));
    twoField(d, i, "I4FLPR=", field("I4FLPR", r.I4FLPR, kLoo), "I4FEQU =", field("I4FEQU", r.I4FEQU, kFac));
    twoField(d, i, "I4FCOU=", field("I4FCOU", r.I4FCOU, kLoo), "I4FVUV =", field("I4FVUV", r.I4FVUV));
    const F xyz = field("I4FXYZ", r.I4FXYZ);
    // The left half is blank, so its 27 columns are entered as a cell without a field.
    d.cells(rt::format("' |',5X,15X,5X,'|',4X,'I4FXYZ =',I8,5X,'|',9X", {r.I4FXYZ}),
            {{27, nullptr}, {27, &xyz}, {9, nullptr}}, i);
    inner(i);
    const F fo = field("I2FOR", r.I2FOR), fz = field("I2FZT", r.I2FZT, kNone, kTypeHex), fn = field("I2FNC", r.I2FNC),
            fs = field("I2FSU", r.I2FSU);
    shortFields(d, i,
                rt::format("' | I2FOR=',I4,' | I2FZT=',I4,' | I2FNC=',I4,' | I2FSU=',I4,' |',9X",
                           {r.I2FOR, r.I2FZT, r.I2FNC, r.I2FSU}),
                fo, fz, fn, &fs);
    const F fi = field("I2FIND", r.I2FIND), fm = field("I2FMOD", r.I2FMOD), fk = field("I2FOK", r.I2FOK);
    // Only three short fields are left here; 12 blanks take the place of the fourth to keep the
    // frame closed.
    shortFields(d, i,
                rt::format("' |I2FIND=',I4,' |I2FMOD=',I4,' | I2FOK=',I4,' |',12X,'|',9X", {r.I2FIND, r.I2FMOD, r.I2FOK}),
                fi, fm, fk, nullptr);
  }

  void loo(I4 i) {
    const LooRecord& r = wb::loo(i);
    open(i, &r);
    twoField(d, i, " I4LNF=", field("I4LNF", r.I4LNF, kFac), "I4LSUI =", field("I4LSUI", r.I4LSUI, kLoo), "LOO");
    const F apr = field("I4LAPR", r.I4LAPR, kAre), lor = field("I2LOR", r.I2LOR);
    d.cells(rt::format("' |',5X,'I4LAPR=',I8,5X,'| I2LOR=',I4,' |',12X,'|',9X", {r.I4LAPR, r.I2LOR}),
            {{27, &apr}, {13, &lor}, {23, nullptr}}, i);
  }

  // The edge refers to five tables: FON through I4AS1, FAC through I4ANF, LOO through I4ANL, PNT
  // through I4AEX1, I4AEX2 and I4APPR, and ARE itself through the remaining coded fields.
  void are(I4 i) {
    const AreRecord& r = wb::are(i);
    open(i, &r);
    twoField(d, i, "IAJEL =", field("IAJEL", r.IAJEL), "IAJELO =", field("IAJELO", r.IAJELO), "ARE");
    twoField(d, i, "I4AS1 =", field("I4AS1", r.I4AS1, kFon), "I4AJUM =", field("I4AJUM", r.I4AJUM, kAre));
    twoField(d, i, "I4APRC=", field("I4APRC", r.I4APRC, kAre), "I4ASUI =", field("I4ASUI", r.I4ASUI, kAre));
    twoField(d, i, "I4ANF =", field("I4ANF", r.I4ANF, kFac), "I4ANL  =", field("I4ANL", r.I4ANL, kLoo));
    const F azm = field("I4AZM", r.I4AZM), azt = field("IAZT", r.IAZT, kNone, kTypeHex);
    // The text is laid out by hand because IAZT is printed as 8 hexadecimal digits, but the widths
    // stay 27, 27 and 9.
    d.cells(rt::format("' |',5X,'I4AZM =',I8,5X,'|  IAZT (HEXA)= ',Z8,'  |',9X", {r.I4AZM, r.IAZT}),
            {{27, &azm}, {27, &azt}, {9, nullptr}}, i);
    twoField(d, i, "I4AEX1=", field("I4AEX1", r.I4AEX1, kPnt), "I4AEX2 =", field("I4AEX2", r.I4AEX2, kPnt));
    twoField(d, i, "I4APPR=", field("I4APPR", r.I4APPR, kPnt), "I4AEQU =", field("I4AEQU", r.I4AEQU, kAre));
    inner(i);
    const F sns = field("I2ASNS", r.I2ASNS), vif = field("I2AVIF", r.I2AVIF), cod = field("I2CODE", r.I2CODE),
            zt = field("I2AZT", r.I2AZT, kNone, kTypeHex);
    shortFields(d, i,
                rt::format("' |I2ASNS=',I4,' |I2AVIF=',I4,' |I2CODE=',I4,' | I2AZT=',Z4,' |',9X",
                           {r.I2ASNS, r.I2AVIF, r.I2CODE, r.I2AZT}),
                sns, vif, cod, &zt);
    const F ind = field("I2AIND", r.I2AIND), mod = field("I2AMOD", r.I2AMOD), ok = field("I2AOK", r.I2AOK),
            rol = field("I2AROL", r.I2AROL);
    shortFields(d, i,
                rt::format("' |I2AIND=',I4,' |I2AMOD=',I4,' | I2AOK=',I4,' |I2AROL=',I4,' |',9X",
                           {r.I2AIND, r.I2AMOD, r.I2AOK, r.I2AROL}),
                ind, mod, ok, &rol);
    inner(i);
    const F ang = real("ANGVIF", r.ANGVIF);
    // The real takes the whole line as a single cell of 63 columns.
    d.cells(rt::format("' |',11X,'ANGVIF = ',F20.14,11X,'|',9X", {r.ANGVIF}), {{63, &ang}}, i);
  }

  void pnt(I4 i) {
    const PntRecord& r = wb::pnt(i);
    open(i, &r);
    twoField(d, i, "I4PARE=", field("I4PARE", r.I4PARE, kAre), "I4PEQU =", field("I4PEQU", r.I4PEQU, kPnt), "SOM");
    twoField(d, i, "I4PEXT=", field("I4PEXT", r.I4PEXT), "I4PSUI =", field("I4PSUI", r.I4PSUI, kPnt));
    oneField(d, i, "I4PTYP=", field("I4PTYP", r.I4PTYP, kPnt));
  }

  void fon(I4 i) {
    const FonRecord& r = wb::fon(i);
    open(i, &r);
    // The final true selects the layout for the 7-character right label "ISJUM =".
    twoField(d, i, "ISJEL =", field("ISJEL", r.ISJEL), "ISJUM =", field("ISJUM", r.ISJUM), "FON", true);
    oneField(d, i, "I4SEQU=", field("I4SEQU", r.I4SEQU, kFon));
  }

  void record(I4 i) {
    switch (code) {
      case kVol: vol(i); break;
      case kDom: dom(i); break;
      case kFac: fac(i); break;
      case kLoo: loo(i); break;
      case kAre: are(i); break;
      case kPnt: pnt(i); break;
      case kFon: fon(i); break;
      default: break;
    }
  }
};

// The blanks differ from title to title so that each line is 63 columns wide, for example 20 + 9 +
// 6 + 6 + 22 for the faces. Volumes and domains are titled without a count.
std::string headerLine(I4 code, I4 n) {
  switch (code) {
    case kVol: return rt::format("21X,'LISTE DES VOLUME(S)',23X");
    case kDom: return rt::format("20X,'LISTE DES DOMAINE(S)',23X");
    case kFac: return rt::format("20X,'LISTE DES',I6,' FACES',22X", {n});
    case kLoo: return rt::format("20X,'LISTE DES',I6,' LOOPS',22X", {n});
    case kAre: return rt::format("19X,'LISTE DES',I6,' ARETES',22X", {n});
    case kPnt: return rt::format("19X,'LISTE DES',I6,' SOMMETS',21X", {n});
    default: return rt::format("20X,'LISTE DES',I6,' FONDS',22X", {n});
  }
}

// Always returns 1, so that a caller can set ier, trace and leave in one return statement.
I4 failWith(I ier, I4 code, I4 stage) {
  ier = code;
  trace::failure(stage, "DUMTO2;");
  return 1;
}

}  // namespace

extern "C" {

// Writes a single cell for callers outside the dump. Its link is worked out with the offsets left
// by the last dump in cell map mode 2. A null name or a negative length gives an empty name.
void dumto3(cT name, cI width, cI style, cI address, cI type, cI size, cL enable, I counter, DumpCell* cellMap,
            cI tableCode, cV value, cI record, I4 nameLength) {
  const std::string_view n = name != nullptr ? std::string_view(name, static_cast<std::size_t>(std::max(nameLength, 0)))
                                             : std::string_view();
  const I4 code = tableCode, bytes = size;
  diag::writeCell(cellMap, n, width, style, address, type, size, (enable & 1) != 0, counter,
                  [&] { return linkOf(code, bytes, value); }, record);
}

// Serves both for counting and for writing, chosen by the low bit of `write`. On a writing call
// lineCount comes in as the room in `lines`; dumtop relies on it coming back as the number of
// lines. In mode 1 `modes` must hold kDumpModeWords words.
I4 dumto2(cI mask, cT caller, I4* modes, cL write, I lineCount, char* lines, I cellCount, cI cellMapMode,
          DumpCell* cellMap, I ier, I4 callerLength) {
  ier = 0;
  const bool writing = (write & 1) != 0;
  const I4 selection = mask;
  // Other mode values, and a null `modes`, are treated as 0, so the later writes to modes[] happen
  // only with a real array.
  const I4 mode = modes != nullptr && (modes[0] == 1 || modes[0] == 2) ? modes[0] : 0;
  const I4 mapMode = cellMapMode == 1 || cellMapMode == 2 ? cellMapMode : 0;
  const I4 mapCapacity = mapMode != 0 ? std::max(cellCount, 0) : 0;

  // Cell map mode 2: the map preset, and the entry of every record's separator kept.
  I4 workHandle = 0;
  I4* separatorOf = nullptr;
  // Done before the first line is produced, since both linkOf and Blocks::open need the offsets. A
  // counting call skips it and separatorOf stays null.
  if (writing && mapMode == 2 &&
      !diag::takeSeparators(cellMap, mapCapacity, kTables, countOf, offsets.data(), workHandle, separatorOf))
    return failWith(ier, ier::kAllocationRefused, 1);

  DumpSink sink(writing, lines, writing ? std::max(lineCount, 0) : 0, mapMode != 0, cellMap, mapCapacity);
  Dump d(sink, linkOf);
  for (const std::string& t : diag::titleTexts(caller, callerLength)) d.line(t);

  // Bit code - 1 of the mask selects a table: 4 asks for FAC alone, 127 for all seven. An empty
  // table is passed over even when asked for.
  auto listed = [&](I4 code) { return (selection & (1 << (code - 1))) != 0 && countOf(code) >= 1; };
  bool any = false, anyListed = false;
  for (I4 code = 1; code <= kTables; ++code) {
    // `any` ignores the mask, which tells an empty data base apart from a selection that matches
    // no filled table.
    any = any || countOf(code) != 0;
    anyListed = anyListed || listed(code);
  }
  const std::string rule = rt::format("' ',62('=')");
  if (!any) {
    d.line(rt::format("' | /TOPOLO/ EST VIDE',42X,'|'"));
    d.line(rule);
  } else if (!anyListed) {
    d.line(rt::format("' | AUCUN DUMP N''EST DEMANDE...',32X,'|'"));
    d.line(rule);
  } else {
    // Cleared first, so that a table that is not listed keeps 0 as its line number.
    if (mode == 1)
      for (I4 k = 1; k < kDumpModeWords; ++k) modes[k] = 0;
    if (mode == 1 || mode == 2) {
      std::vector<std::string> cellTexts;
      for (I4 code = 1; code <= kTables; ++code)
        if (listed(code)) cellTexts.push_back(rt::format("' ',A10,I5,' '", {kCountNames[code - 1], countOf(code)}));
      // Three cells go in a row, rounded up: four listed tables give two rows, and two blank cells
      // of 17 columns fill the second.
      const std::size_t rows = (cellTexts.size() + 2) / 3;
      cellTexts.resize(rows * 3, std::string(17, ' '));
      std::vector<std::string> block;
      block.push_back(rt::format("' | NOMBRES D ELEMENTS :',39X,'|'"));
      for (std::size_t r = 0; r < rows; ++r)
        block.push_back(rt::format("' |',6X,'|',3(A17,'|')", {cellTexts[3 * r], cellTexts[3 * r + 1], cellTexts[3 * r + 2]}));
      block.push_back(rule);
      block.push_back(rt::format("63X"));
      for (const std::string& l : block) {
        // Mode 1 does not write the block but calls skip once for each line that mode 2 would
        // write.
        if (mode == 2)
          d.line(l);
        else
          d.skip();
      }
    }
    Blocks b{d, mode == 2, separatorOf};
    for (I4 code = 1; code <= kTables; ++code) {
      if (!listed(code)) continue;
      d.line(headerLine(code, countOf(code)));
      // Read after the title has been emitted, so the number kept for the table is that of its
      // title line.
      if (mode == 1) modes[code] = d.lineCount();
      b.code = code;
      for (I4 i = 1; i <= countOf(code); ++i) b.record(i);
      d.line(separator('=', false, nullptr));
      d.line(rt::format("63X"));
    }
  }

  // A nonzero result is the stage to trace, and the call then fails as a whole.
  if (const I4 stage = sink.finish(separatorOf, workHandle, lineCount, mapMode, cellCount))
    return failWith(ier, ier::kIndexOutOfRange, stage);
  return 0;
}

// Runs dumto2 twice, first to count the lines and then to fill a work table of exactly that size.
// The table is released on each path after it has been granted.
void dumtop(cI mask, cT caller, I4 callerLength) {
  const I4 selection = mask == 0 ? 127 : mask;
  I4 modes[kDumpModeWords] = {};
  I4 count = 0, cells = 0, ier = 0;
  // Only the low bit counts as the flag, and -1 has it set.
  const std::int8_t counting = 0, writing = -1;
  if (dumto2(selection, caller, modes, counting, count, nullptr, cells, 0, nullptr, ier, callerLength) != 0) {
    trace::failure(2, "DUMTOP;");
    return;
  }
  I4 position = 0, handle = 0;
  // The negative kind asks for units of 63 bytes, so `count` is a number of lines and the position
  // is in lines too. Position 1 is the start of the data area.
  if (altes(blk::data().base, -static_cast<I4>(kDumpLineWidth), count, position, handle) != 0) {
    trace::failure(1, "DUMTOP;");
    return;
  }
  char* lines = reinterpret_cast<char*>(blk::data().base) + (I8(position) - 1) * I8(kDumpLineWidth);
  I4 written = count;
  if (dumto2(selection, caller, modes, writing, written, lines, cells, 0, nullptr, ier, callerLength) != 0 ||
      written != count) {
    detes(handle);
    trace::failure(3, "DUMTOP;");
    return;
  }
  // The text lies in the work table, so it has to be printed before detes.
  diag::printFramed(lines, count, " DEBUT DUMTOP ", " FIN DUMTOP ");
  detes(handle);
}

}  // extern "C"
