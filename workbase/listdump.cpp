// Dump of the intersection result lists (pieces, blocks, points, parameter boxes) in the
// framed lines of the topology dump, with its cell map, and the listing of point triples.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"
#include "workbase/state.h"

namespace {

using diag::DumpSink;
using diag::kDumpLineWidth;
using diag::kStdout;

// Table codes of the links; the VUV list has records but is no link target.
enum Code : I4 { kNone = 0, kBlo = 1, kZbl = 2, kExt = 3, kVuv = 4 };
constexpr int kLists = 4;
constexpr I4 kTypeInteger = 2, kTypeReal = 3, kTypeHex = 0;
constexpr I4 kBracketStyle = 3;

// Anything but the three link targets falls through to VUV, so callers must rule out kNone first,
// as linkOf does.
const IsgListDescriptor& listOf(I4 code) {
  const IsgLists& l = wb::isgLists;
  switch (code) {
    case kBlo: return l.BLO;
    case kZbl: return l.ZBL;
    case kExt: return l.EXT;
    default: return l.VUV;
  }
}
I4 countOf(I4 code) { return std::max(listOf(code).count, 0); }

// Record offsets of the four lists (code order), set by the last dump in cell map mode 2.
std::array<I4, kLists> offsets{};

// Turns a 1-based index within one list into a number across the lists: with an offset of 20 for
// EXT, point 3 becomes 23. An index outside the list, such as the 0 that ends a chain of pieces,
// gives 0, no link. The value must address at least four bytes, as an I4 is copied whatever size
// says.
I4 linkOf(I4 code, I4 size, cV value) {
  if (code < kBlo || code > kExt || value == nullptr) return 0;
  (void)size;
  I4 v = 0;
  std::memcpy(&v, value, sizeof v);
  if (v < 1 || v > countOf(code)) return 0;
  return offsets[code - 1] + v;
}

using Dump = diag::Dump<I4 (*)(I4, I4, cV)>;
using F = diag::Field;

// The field keeps the address of f, not a copy, so f must be the record's own member and the list
// must not move while the line is written.
template <class T>
F field(std::string_view name, const T& f, I4 code = kNone, I4 type = kTypeInteger) {
  return {name, &f, static_cast<I4>(sizeof(T)), type, code};
}

// The record separator (with the record's address in mode 2) and the inner separator.
std::string separator(char fill, bool address, const void* record) {
  if (fill == '-') return rt::format("' ',4('+------------'),'+',9X");
  if (!address) return rt::format("' ',4('+============'),'+',9X");
  return rt::format("' ',4('+============'),'+ ',Z8", {iaddr(record)});
}

std::string twoFieldText(std::string_view left, const F& l, std::string_view right, const F& r) {
  return rt::format("' |',5X,A7,I8,5X,'|',4X,A8,I8,5X,'|',9X", {left, l.value(), right, r.value()});
}

// code must be set before a record method runs, because open uses it to find the list's offset;
// dumgo2 does so at the start of each section.
struct Blocks {
  Dump& d;
  I4* separatorOf;
  I4 code = 0;

  void open(I4 record, const void* at) {
    // The entry number is taken before the line goes out, so it refers to the separator that opens
    // the record. The slot is the number linkOf gives for the same record, less one.
    if (separatorOf != nullptr) separatorOf[offsets[code - 1] + record - 1] = d.nextEntry();
    d.line(separator('=', true, at));
  }
  void inner() { d.line(separator('-', false, nullptr)); }

  void zbl(I4 i) {
    const ZblRecord& r = wb::zbl(i);
    open(i, &r);
    const F typ = field("I2ZTYP", r.I2ZTYP);
    // The cell widths of a line must add up to its text, here 15 + 48 = 63. A null field covers
    // characters that belong to no member.
    d.cells(rt::format("' |I2ZTYP=',I4,' |',38X,'| SBL',I5", {r.I2ZTYP, i}), {{15, &typ}, {48, nullptr}}, 0);
    inner();
    const F sui = field("I4ZSUI", r.I4ZSUI, kZbl), blo = field("I4ZBLO", r.I4ZBLO, kBlo);
    d.cells(twoFieldText("I4ZSUI=", sui, "I4ZBLO =", blo), {{27, &sui}, {27, &blo}, {9, nullptr}}, 0);
    // The byte offset of the curve data, in 32-bit arithmetic.
    const I4 offset = diag::wrap32((I8(r.IZIADM) - 1) * 8);
    const F adm = field("IZIADM", r.IZIADM), zir = field("IZIR", r.IZIR, kNone, kTypeHex);
    // The bracketed offset is derived, not stored, so its cell has no field. For IZIADM = 5 it is
    // (5 - 1) * 8 = 32, printed as hexadecimal 20.
    d.cells(rt::format("' |IZIADM=',I8,'(',Z8,')','|',4X,'IZIR   =',Z8,5X,'|',9X", {r.IZIADM, offset, r.IZIR}),
            {{17, &adm}, {10, nullptr, kBracketStyle}, {27, &zir}, {9, nullptr}}, 0);
    // Both type members are shown because they can differ: isgdez zeroes I2ZTYP alone, so a
    // deleted piece shows 0 above and its former kind here.
    const F typ2 = field("IZTYP", r.IZTYP), fon = field("IZFON", r.IZFON);
    d.cells(rt::format("' |',5X,'IZTYP =',I8,5X,'|',4X,'IZFON  =',I8,5X,'|',9X", {r.IZTYP, r.IZFON}),
            {{27, &typ2}, {27, &fon}, {9, nullptr}}, 0);
  }

  void blo(I4 i) {
    const BloRecord& r = wb::blo(i);
    open(i, &r);
    const F typ = field("I2BTYP", r.I2BTYP);
    d.cells(rt::format("' |I2BTYP=',I4,' |',38X,'| BLO',I5", {r.I2BTYP, i}), {{15, &typ}, {48, nullptr}}, 0);
    inner();
    // I4BZPR links to the head of the block's chain of pieces, which continues through I4ZSUI.
    // I4BINI is treated as a link to another block, and a value outside the BLO list simply yields
    // no link.
    const F zpr = field("I4BZPR", r.I4BZPR, kZbl), ini = field("I4BINI", r.I4BINI, kBlo);
    d.cells(twoFieldText("I4BZPR=", zpr, "I4BINI =", ini), {{27, &zpr}, {27, &ini}, {9, nullptr}}, 0);
  }

  void ext(I4 i) {
    const ExtRecord& r = wb::ext(i);
    open(i, &r);
    const F arc = field("I2EARC", r.I2EARC), enz = field("I4ENZ", r.I4ENZ, kZbl);
    d.cells(rt::format("' |I2EARC=',I4,' |            |',4X,'I4ENZ  =',I8,5X,'| EXT',I5", {r.I2EARC, r.I4ENZ, i}),
            {{15, &arc}, {12, nullptr}, {27, &enz}, {9, nullptr}}, 0);
    inner();
    const F parm = field("EWPARM", r.EWPARM, kNone, kTypeReal);
    d.cells(rt::format("' |',11X,'EWPARM = ',F20.14,11X,'|',9X", {r.EWPARM}), {{63, &parm}}, 0);
  }

  void vuv(I4 i) {
    const VuvRecord& r = wb::vuv(i);
    open(i, &r);
    const F elf = field("IVJELF", r.IVJELF);
    d.cells(rt::format("' |',5X,'IVJELF=',I8,5X,'|',25X,'| PUV',I5", {r.IVJELF, i}), {{27, &elf}, {36, nullptr}}, 0);
    inner();
    const VuvBox& b = r.box;
    const F umn = field("I2VUMN", b.I2VUMN), umx = field("I2VUMX", b.I2VUMX), vmn = field("I2VVMN", b.I2VVMN),
            vmx = field("I2VVMX", b.I2VVMX);
    d.cells(rt::format("' |I2VUMN=',I4,' |I2VUMX=',I4,' |I2VVMN=',I4,' |I2VVMX=',I4,' |',9X",
                       {b.I2VUMN, b.I2VUMX, b.I2VVMN, b.I2VVMX}),
            {{15, &umn}, {13, &umx}, {13, &vmn}, {22, &vmx}}, 0);
    inner();
    const std::pair<std::string_view, const R8*> reals[] = {
        {"VUMIN", &b.VUMIN}, {"VUMAX", &b.VUMAX}, {"VVMIN", &b.VVMIN}, {"VVMAX", &b.VVMAX}};
    for (const auto& [name, value] : reals) {
      const F f = field(name, *value, kNone, kTypeReal);
      d.cells(rt::format("' |',11X,A5,'  = ',F20.14,11X,'|',9X", {name, *value}), {{63, &f}}, 0);
    }
  }
};

struct Section {
  I4 code;
  const char* header;
  void (Blocks::*record)(I4);
};
// Pieces are printed before blocks, unlike the order of the codes. That is harmless to the links,
// since slots are found through the offsets by code and not by print order.
constexpr Section kSections[] = {{kZbl, "18X,'LISTE DES',I4,' SOUS-BLOC(S)',19X", &Blocks::zbl},
                                 {kBlo, "19X,'LISTE DES',I4,' BLOC(S)',23X", &Blocks::blo},
                                 {kExt, "18X,'LISTE DES',I4,' EXTREMITES',21X", &Blocks::ext},
                                 {kVuv, "18X,'LISTE DES',I4,' PAVES UV',23X", &Blocks::vuv}};

I4 failWith(I ier, I4 code, I4 stage) {
  ier = code;
  trace::failure(stage, "DUMGO2;");
  return 1;
}

}  // namespace

extern "C" {

// Links are resolved with the offsets left by the last writing dump in mode 2; before any such
// dump they are zero and a link is the bare index. Only the low bit of enable counts, so 1 and -1
// are both true.
void dumgo3(cT name, cI width, cI style, cI address, cI type, cI size, cL enable, I counter, DumpCell* cellMap,
            cI tableCode, cV value, I4 nameLength) {
  const std::string_view n = name != nullptr ? std::string_view(name, static_cast<std::size_t>(std::max(nameLength, 0)))
                                             : std::string_view();
  const I4 code = tableCode, bytes = size;
  diag::writeCell(cellMap, n, width, style, address, type, size, (enable & 1) != 0, counter,
                  [&] { return linkOf(code, bytes, value); }, 0);
}

// Serves as a counting pass and a writing pass. When writing, lineCount comes in as the room in
// lines; when counting it is not read as a capacity, and lines may be null. dummgo relies on
// getting the number of lines back in it.
I4 dumgo2(cT caller, cL write, I lineCount, char* lines, I cellCount, cI cellMapMode, DumpCell* cellMap, I ier,
          I4 callerLength) {
  ier = 0;
  const bool writing = (write & 1) != 0;
  const I4 mapMode = cellMapMode == 1 || cellMapMode == 2 ? cellMapMode : 0;
  const I4 mapCapacity = mapMode != 0 ? std::max(cellCount, 0) : 0;

  I4 workHandle = 0;
  I4* separatorOf = nullptr;
  // The separator table is needed only when a mode 2 map is really written, so a counting pass
  // leaves the offsets of the previous dump alone.
  if (writing && mapMode == 2 &&
      !diag::takeSeparators(cellMap, mapCapacity, kVuv, countOf, offsets.data(), workHandle, separatorOf))
    return failWith(ier, ier::kAllocationRefused, 1);

  DumpSink sink(writing, lines, writing ? std::max(lineCount, 0) : 0, mapMode != 0, cellMap, mapCapacity);
  Dump d(sink, linkOf);
  for (const std::string& t : diag::titleTexts(caller, callerLength)) d.line(t);
  Blocks b{d, separatorOf};
  for (const Section& s : kSections) {
    const I4 n = countOf(s.code);
    // The header and the closing separator appear even for an empty list, so the number of lines
    // depends only on the counts and the title.
    d.line(rt::format(s.header, {n}));
    b.code = s.code;
    for (I4 i = 1; i <= n; ++i) (b.*s.record)(i);
    d.line(separator('=', false, nullptr));
    d.line(rt::format("63X"));
  }

  if (const I4 stage = sink.finish(separatorOf, workHandle, lineCount, mapMode, cellCount))
    return failWith(ier, ier::kIndexOutOfRange, stage);
  return 0;
}

void dummgo(cT caller, I4 callerLength) {
  I4 count = 0, cells = 0, ier = 0;
  const std::int8_t counting = 0, writing = -1;
  if (dumgo2(caller, counting, count, nullptr, cells, 0, nullptr, ier, callerLength) != 0) {
    trace::failure(2, "DUMMGO;");
    return;
  }
  I4 position = 0, handle = 0;
  // The negative type asks for elements of that many bytes, one per line. The position is
  // therefore counted in whole lines from 1: position 3 starts two line widths past the base.
  if (altes(blk::data().base, -static_cast<I4>(kDumpLineWidth), count, position, handle) != 0) {
    trace::failure(1, "DUMMGO;");
    return;
  }
  char* lines = reinterpret_cast<char*>(blk::data().base) + (I8(position) - 1) * I8(kDumpLineWidth);
  // A separate variable goes in because the call may overwrite it. A total that differs from the
  // counted one is refused rather than printed, and the table is released on that path too.
  I4 written = count;
  if (dumgo2(caller, writing, written, lines, cells, 0, nullptr, ier, callerLength) != 0 || written != count) {
    detes(handle);
    trace::failure(3, "DUMMGO;");
    return;
  }
  diag::printFramed(lines, count, " DEBUT DUMMGO ", " FIN DUMMGO ");
  detes(handle);
}

void dum3r8(const R8* triples, cI count, cT caption, I4 captionLength) {
  // The caption's characters before its first ';' among its first 60; without one, 59.
  std::string text;
  if (caption != nullptr && captionLength > 0) {
    const I4 scan = std::min(captionLength, 60);
    const I4 semicolon = crcind(caption, scan, ";");
    // crcind counts from 1, so "AB;CD" gives 3 and two characters are kept; a leading semicolon
    // leaves an empty caption.
    const I4 n = semicolon > 0 ? semicolon - 1 : std::min(scan, 59);
    text.assign(caption, static_cast<std::size_t>(n));
  }
  rt::write(kStdout, "");
  rt::write(kStdout, "' ',60('%')");
  rt::write(kStdout, "' ',A60", {diag::padded(text, 60)});
  for (I4 k = 1; k <= count; ++k) {
    // The triples lie one after another, so number 2 starts at element 3. The product is formed in
    // I8 so that a large count cannot overflow it.
    const R8* t = triples + (I8(k) - 1) * 3;
    rt::write(kStdout, "' TRIPLET',I4,' : ',3(F14.6,'  ')", {k, t[0], t[1], t[2]});
  }
  rt::write(kStdout, "' ',60('%')");
}

}  // extern "C"
