// Topology dump: the framed listing, the record blocks of every table, the line numbers of
// mode 1, the counts block and addresses of mode 2, the cell map, and caller arrays that
// are too small.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbase/diagfixture.h"

namespace {

using diagtest::len;
using diagtest::listing;
using wbtest::Box;
using wbtest::WorkBase;
using Lines = std::vector<std::string>;

// Lines lie end to end in the caller's table, padded with blanks and without a terminator, so line
// k starts at byte k * 63. The widths of the cells that cover one line add up to the same figure.
constexpr std::size_t kWidth = 63;

// A dump built by dumto2: counting pass, then the writing pass into a table of its own.
struct Built {
  I4 result = -1, ier = -1, lineCount = 0, cellCount = 0;
  // Word 0 carries the mode into dumto2. After a mode 1 dump, words 1 to 7 hold the line numbers
  // of the seven table headers, counted from 1.
  I4 modes[kDumpModeWords] = {};
  std::vector<char> lines;
  std::vector<DumpCell> cells;
  // Cuts the flat buffer into strings of fixed length, which must be passed because no terminator
  // separates the lines. The buffer must hold at least lineCount lines; build sizes it from the
  // counting pass.
  Lines text() const {
    Lines out;
    for (I4 k = 0; k < lineCount; ++k) out.emplace_back(lines.data() + std::size_t(k) * kWidth, kWidth);
    return out;
  }
};

// Runs dumto2 twice over the same tables, so the records must not change between the passes. The
// first call gets null arrays and returns the counts, the second fills arrays of that size. The
// caller text goes by pointer and length, and what follows a semicolon is not printed: "TEST;"
// appears as "TEST".
Built build(I4 mask, I4 mode, I4 cellMapMode, std::string_view caller = "TEST;") {
  Built b;
  b.modes[0] = mode;
  const std::int8_t counting = 0, writing = 1;
  I4 ier = 0;
  // Map mode 2 is counted as mode 1, which gives the number of entries that belong to the dump
  // itself. The spare entries added below are left out of this count.
  EXPECT_EQ(dumto2(mask, caller.data(), b.modes, counting, b.lineCount, nullptr, b.cellCount, cellMapMode == 2 ? 1 : cellMapMode,
                   nullptr, ier, len(caller)),
            0);
  // A line that the writing pass skips stays full of question marks. The mode 1 test relies on
  // this to show that the counts block was not written.
  b.lines.assign(std::size_t(b.lineCount) * kWidth, '?');
  // Three spare entries follow the dump's own, and the integers of each entry start at -1. An
  // entry that the dump presets can thus be told from one it never touched.
  b.cells.assign(std::size_t(b.cellCount) + 3, DumpCell{-1, -1, -1, -1, -1, -1, {}, -1});
  // In map mode 2 the dump is told of the spare entries too and so presets them. The count goes
  // through a local variable, so cellCount keeps the figure of the counting pass.
  I4 cells = cellMapMode == 2 ? b.cellCount + 3 : b.cellCount;
  b.modes[0] = mode;
  b.result = dumto2(mask, caller.data(), b.modes, writing, b.lineCount, b.lines.data(), cells, cellMapMode,
                    b.cells.data(), b.ier, len(caller));
  return b;
}

// The mask 0 selects no table, but with an empty work base the message is that /TOPOLO/ is empty,
// not that no dump was asked for. The live table count then shows that dumtop gave back its work
// tables.
TEST_F(WorkBase, EmptyWorkBaseInItsFrame) {
  istini();
  EXPECT_EQ(listing([] { dumtop(0, "VIDE;", 5); }),
            (Lines{" ============================================== DEBUT DUMTOP ==",
                   " | VIDE                                                       |",
                   " +------------------------------------------------------------+",
                   " | /TOPOLO/ EST VIDE                                          |",
                   " ================================================ FIN DUMTOP =="}));
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// Mask 3 is 1 + 2, which selects volumes and domains. The expected lines have no trailing blanks
// because they come from the printed listing, unlike the lines of 63 columns that dumto2 leaves in
// its table.
TEST_F(Box, VolumesAndDomainsInTheFrame) {
  EXPECT_EQ(listing([] { dumtop(3, "BOX;", 4); }),
            (Lines{" ============================================== DEBUT DUMTOP ==",
                   " | BOX                                                        |",
                   " +------------------------------------------------------------+",
                   " |                   LISTE DES VOLUME(S)                      |",
                   " +============+============+============+============+        |",
                   " |     IVJEL =     900     |    IVJELO =     900     | VOL    1",
                   " |     I4VPR =       1     |                         |        |",
                   " +------------+------------+------------+------------+        |",
                   " | I2VND=   1 |I2VIND=   1 |I2VMOD=   0 | I2VOK=   1 |        |",
                   " +============+============+============+============+        |",
                   " |                                                            |",
                   " |                  LISTE DES DOMAINE(S)                      |",
                   " +============+============+============+============+        |",
                   " |     I4DVO =       1     |    I4DFPR =       1     | DOM    1",
                   " |     I4DSUI=       0     |                         |        |",
                   " +============+============+============+============+        |",
                   " ================================================ FIN DUMTOP =="}));
}

// The blocks of one record of each of the other tables, as dumto2 builds them.
TEST_F(Box, RecordBlocksOfEveryTable) {
  // Negative values make the hexadecimal fields show their full width: -1 in 32 bits prints as
  // FFFFFFFF and -2 in 16 bits as FFFE. I2FZT is decimal and prints 3.
  wb::are(1).IAZT = -1;
  wb::are(1).I2AZT = -2;
  wb::fac(1).I2FZT = 3;
  const Built b = build(4 | 8 | 16 | 32 | 64, 0, 0);
  ASSERT_EQ(b.result, 0);
  const Lines out = b.text();
  // Finds a record by its first line of fields and returns n lines starting one line earlier, at
  // the record's separator. A line that is not found gives an empty result, so the comparison
  // fails as well, and no iterator before the start is formed.
  auto block = [&](const std::string& first, std::size_t n) {
    const auto at = std::find(out.begin(), out.end(), first);
    EXPECT_NE(at, out.end()) << first;
    return at == out.end() ? Lines{} : Lines(at - 1, std::min(out.end(), at - 1 + static_cast<std::ptrdiff_t>(n)));
  };
  // The nine blanks at the end fill the line to 63 columns. In mode 2 the same place holds one
  // blank and the record's address in eight hexadecimal digits.
  const std::string sep = " +============+============+============+============+         ";
  const std::string inner = " +------------+------------+------------+------------+         ";
  EXPECT_EQ(block(" |     IFJEL =     201     |    IFJELO =     201     | FAC    1", 9),
            (Lines{sep, " |     IFJEL =     201     |    IFJELO =     201     | FAC    1",
                   " |     I4FDOM=       1     |    I4FSUI =       2     |         ",
                   " |     I4FLPR=       1     |    I4FEQU =       0     |         ",
                   " |     I4FCOU=       0     |    I4FVUV =       0     |         ",
                   " |                         |    I4FXYZ =       0     |         ", inner,
                   " | I2FOR=   1 | I2FZT=   3 | I2FNC=   1 | I2FSU=   0 |         ",
                   " |I2FIND=   0 |I2FMOD=   0 | I2FOK=   0 |            |         "}));
  EXPECT_EQ(block(" |      I4LNF=       2     |    I4LSUI =       0     | LOO    2", 3),
            (Lines{sep, " |      I4LNF=       2     |    I4LSUI =       0     | LOO    2",
                   " |     I4LAPR=       5     | I2LOR=   1 |            |         "}));
  EXPECT_EQ(block(" |     IAJEL =     301     |    IAJELO =     301     | ARE    1", 13),
            (Lines{sep, " |     IAJEL =     301     |    IAJELO =     301     | ARE    1",
                   " |     I4AS1 =       1     |    I4AJUM =      20     |         ",
                   " |     I4APRC=       4     |    I4ASUI =       2     |         ",
                   " |     I4ANF =       1     |    I4ANL  =       1     |         ",
                   " |     I4AZM =       0     |  IAZT (HEXA)= FFFFFFFF  |         ",
                   " |     I4AEX1=       1     |    I4AEX2 =       2     |         ",
                   " |     I4APPR=       0     |    I4AEQU =       0     |         ", inner,
                   " |I2ASNS=   1 |I2AVIF=   1 |I2CODE=   0 | I2AZT=FFFE |         ",
                   " |I2AIND=   0 |I2AMOD=   0 | I2AOK=   0 |I2AROL=   0 |         ", inner,
                   " |           ANGVIF =     1.57079632679490           |         "}));
  // The expected I4PEQU is read from the record itself, so this checks how the field is laid out
  // and not which vertex it names.
  EXPECT_EQ(block(" |     I4PARE=       1     |    I4PEQU =" + rt::format("I8", {wb::pnt(1).I4PEQU}) + "     | SOM    1", 4),
            (Lines{sep,
                   " |     I4PARE=       1     |    I4PEQU =" + rt::format("I8", {wb::pnt(1).I4PEQU}) + "     | SOM    1",
                   " |     I4PEXT=      -1     |    I4PSUI =       0     |         ",
                   " |     I4PTYP=       0     |                         |         "}));
  EXPECT_EQ(block(" |     ISJEL =     106     |     ISJUM =       0     | FON    6", 3),
            (Lines{sep, " |     ISJEL =     106     |     ISJUM =       0     | FON    6",
                   " |     I4SEQU=       0     |                         |         "}));
  // Every line has 63 columns; the table headers carry the counts.
  for (const std::string& l : out) EXPECT_EQ(l.size(), kWidth);
  // The box has 6 faces with 4 edges each, hence 24 edges, and two vertex records per edge, hence
  // 48. Whole lines are compared, so the padding counts too.
  for (const char* h : {"                    LISTE DES     6 FACES                      ",
                               "                    LISTE DES     6 LOOPS                      ",
                               "                   LISTE DES    24 ARETES                      ",
                               "                   LISTE DES    48 SOMMETS                     ",
                               "                    LISTE DES     6 FONDS                      "})
    EXPECT_NE(std::find(out.begin(), out.end(), h), out.end()) << h;
}

TEST_F(Box, NothingSelectedAndLongCallerTexts) {
  // The mask still asks for this table, but with no records in it nothing is left to list, and the
  // dump reports that none was requested.
  wb::fonTable().NBX = 0;
  const Built none = build(64, 0, 0);
  EXPECT_EQ(none.text(), (Lines{std::string(1, ' ') + std::string(62, '='),
                                " | TEST                                                       |",
                                " +------------------------------------------------------------+",
                                " | AUCUN DUMP N'EST DEMANDE...                                |",
                                std::string(1, ' ') + std::string(62, '=')}));
  // Without a semicolon the text is cut by width: 3 columns of lead, 59 characters and the closing
  // bar make 63, so the last 11 of the 70 characters are dropped.
  const std::string caller(70, 'C');
  EXPECT_EQ(build(0, 0, 0, caller).text()[1], " | " + std::string(59, 'C') + "|");
}

// Each record takes three lines here, a separator and two lines of fields. The first field line of
// the last record is therefore 4 lines from the end and that of the record before it 7. Number
// 99999 just fits the field of five digits, while 100000 gives five asterisks.
TEST_F(WorkBase, RecordNumbersBeyondFiveDigitsFillTheirField) {
  istini();
  wbtest::allocate(Entity::FON, 100000);
  const Built b = build(64, 0, 0);
  ASSERT_EQ(b.result, 0);
  const Lines out = b.text();
  EXPECT_EQ(out[out.size() - 4], " |     ISJEL =       0     |     ISJUM =       0     | FON*****");
  EXPECT_EQ(out[out.size() - 7], " |     ISJEL =       0     |     ISJUM =       0     | FON99999");
}

TEST_F(Box, ModeOneLineNumbersAreThoseOfModeTwo) {
  const Built one = build(127, 1, 0);
  const Built two = build(127, 2, 0);
  ASSERT_EQ(one.lineCount, two.lineCount);
  const Lines text = two.text();
  // The order is that of the mode words: entry t belongs to word t + 1. The blanks around the
  // short names keep the search off the counts block, where the names are followed by dots.
  const char* headers[7] = {"LISTE DES VOLUME(S)", "LISTE DES DOMAINE(S)", " FACES ", " LOOPS ", " ARETES ", " SOMMETS ",
                            " FONDS "};
  for (int t = 0; t < 7; ++t) {
    const auto at = std::find_if(text.begin(), text.end(),
                                 [&](const std::string& l) { return l.find(headers[t]) != std::string::npos; });
    ASSERT_NE(at, text.end());
    // The words count lines from 1. The volume header follows three title lines, five lines of the
    // counts block and a blank line, so it has index 9 and word 1 holds 10.
    EXPECT_EQ(one.modes[t + 1], at - text.begin() + 1) << headers[t];
  }
  // Mode 2: the counts block after the title, and the records' addresses.
  EXPECT_EQ(Lines(text.begin() + 3, text.begin() + 9),
            (Lines{" | NOMBRES D ELEMENTS :                                       |",
                   " |      | VOLUMES...    1 | DOMAINES..    1 | FACES.....    6 |",
                   " |      | LOOPS.....    6 | ARETES....   24 | SOMMETS...   48 |",
                   " |      | FONDS.....    6 |                 |                 |",
                   std::string(1, ' ') + std::string(62, '='), std::string(63, ' ')}));
  EXPECT_EQ(text[10], " +============+============+============+============+ " + rt::format("Z8", {iaddr(&wb::vol(1))}));
  // Mode 1 writes the lines of the tables where mode 2 has them, not the counts block.
  const Lines first = one.text();
  EXPECT_EQ(first[3], std::string(kWidth, '?'));
  ASSERT_EQ(first.size(), text.size());
  // Starts after the first separator, at index 10, whose address was checked above. Other
  // separators are compared without their tail, since mode 1 leaves the address out.
  for (std::size_t k = 11; k < text.size(); ++k) {
    // Separators of mode 2 carry the record's address after column 53.
    const bool separator = text[k].starts_with(" +============+============+============+============+ ");
    EXPECT_EQ(first[k].substr(0, separator ? 53 : kWidth), text[k].substr(0, separator ? 53 : kWidth)) << k;
  }
  EXPECT_EQ(one.modes[0], 1);
}

// Walks the cell map along the lines: every line's cells add up to 63 columns, and every
// field stands in its cell under its name.
TEST_F(Box, CellMapPlacesEveryFieldAndFollowsItsLinks) {
  // Map mode 2 hands over three entries more than the dump needs, so this one map shows the dump's
  // own cells, the preset values and the links.
  const Built b = build(127, 2, 2);
  ASSERT_EQ(b.result, 0);
  const Lines text = b.text();
  const I4 entries = b.cellCount;
  std::size_t line = 0, column = 0;
  // Holds the line of each entry under its number counted from 1, as the links count, so a link
  // can be used as an index directly.
  std::vector<std::size_t> lineOf(std::size_t(entries) + 1);
  I4 fields = 0;
  for (I4 k = 0; k < entries; ++k) {
    const DumpCell& c = b.cells[std::size_t(k)];
    ASSERT_LT(line, text.size());
    lineOf[std::size_t(k) + 1] = line;
    ASSERT_GT(c.width, 0);
    // A nonzero address marks a cell that stands for a field of a record. Cells for separators and
    // plain text have 0 and are checked by their width alone.
    if (c.address != 0) {
      ++fields;
      const std::string name(c.name, 8);
      const std::string trimmed = name.substr(0, name.find_last_not_of(' ') + 1);
      EXPECT_NE(text[line].substr(column, std::size_t(c.width)).find(trimmed), std::string::npos)
          << "entry " << k + 1 << " " << trimmed << " in line " << text[line];
      EXPECT_TRUE(c.size == 2 || c.size == 4 || c.size == 8);
    }
    EXPECT_EQ(c.style, 5);  // the preset is kept
    column += std::size_t(c.width);
    // A cell may end at the line's edge but not cross it. Without this check a wrong width would
    // shift the cells of later lines and the walk would never meet column 63 again.
    ASSERT_LE(column, kWidth);
    if (column == kWidth) {
      ++line;
      column = 0;
    }
  }
  EXPECT_EQ(line, text.size());
  EXPECT_EQ(column, 0u);
  // The vertices alone give 48 records of five fields, or 240. The bound keeps the checks above
  // from passing on a map that carries no addresses.
  EXPECT_GT(fields, 48 * 5);
  // The preset entries after the dump's own.
  for (std::size_t k = std::size_t(entries); k < b.cells.size(); ++k) {
    EXPECT_EQ(b.cells[k].width, 63);
    EXPECT_EQ(b.cells[k].style, 5);
    EXPECT_EQ(b.cells[k].address, 0);
  }
  // A link leads to the separator entry of its target record.
  auto entryOf = [&](const void* field) {
    for (I4 k = 0; k < entries; ++k)
      if (b.cells[std::size_t(k)].address == iaddr(field)) return k;
    return -1;
  };
  // A field that holds a record number, and the record it should lead to. For I4VPR of volume 1,
  // which holds 1, that is domain 1.
  struct Link {
    const void* field;
    const void* target;
  };
  for (const Link& l : {Link{&wb::vol(1).I4VPR, &wb::dom(1)}, Link{&wb::dom(1).I4DFPR, &wb::fac(1)},
                        Link{&wb::are(5).I4AJUM, &wb::are(11)}, Link{&wb::are(5).I4AS1, &wb::fon(2)},
                        Link{&wb::pnt(3).I4PARE, &wb::are(2)}, Link{&wb::loo(4).I4LAPR, &wb::are(13)}}) {
    const I4 k = entryOf(l.field);
    ASSERT_GE(k, 0);
    // Links count entries from 1 and 0 means no link, so the entry itself is found at target - 1.
    const I4 target = b.cells[std::size_t(k)].link;
    ASSERT_GE(target, 1);
    const DumpCell& sep = b.cells[std::size_t(target) - 1];
    EXPECT_EQ(sep.width, 63);
    EXPECT_EQ(sep.address, 0);
    // The separator prints the address of its record, which proves that the link reached the right
    // record and not merely some separator.
    EXPECT_EQ(text[lineOf[std::size_t(target)]],
              " +============+============+============+============+ " + rt::format("Z8", {iaddr(l.target)}));
  }
  // Fields that are no links, or links to no record, have none.
  for (const void* f : {static_cast<const void*>(&wb::are(1).IAJEL), static_cast<const void*>(&wb::fac(1).I4FVUV),
                        static_cast<const void*>(&wb::dom(1).I4DSUI), static_cast<const void*>(&wb::fac(6).I4FSUI)}) {
    const I4 k = entryOf(f);
    ASSERT_GE(k, 0);
    EXPECT_EQ(b.cells[std::size_t(k)].link, 0);
  }
  // Record numbers in word 9.
  EXPECT_EQ(b.cells[std::size_t(entryOf(&wb::pnt(48).I4PTYP))].record, 48);
}

// When an array is too small dumto2 returns 1 with ier 161 and traces stage 2 for the lines or 3
// for the cells. The counts still come back as the full need, so a caller can allocate again from
// them.
TEST_F(Box, CallerArraysThatAreTooSmallAreNotOverrun) {
  const Built whole = build(127, 0, 1);
  ASSERT_EQ(whole.result, 0);
  struct Case {
    I4 lines, cells, stage;
  };
  for (const Case& c : {Case{whole.lineCount - 5, whole.cellCount, 2}, Case{whole.lineCount, 10, 3},
                        Case{0, whole.cellCount, 2}}) {
    SCOPED_TRACE(c.stage * 1000 + c.lines);
    // The caller's line table and cell map in the host memory, with their guard words.
    I4 linePosition = 0, lineHandle = 0, cellPosition = 0, cellHandle = 0;
    // altes takes the item size in bytes as a negative number. In the last case one line is
    // allocated although dumto2 is told 0, so the buffer exists but must not be written.
    ASSERT_EQ(altes(blk::data().base, -63, std::max(c.lines, 1), linePosition, lineHandle), 0);
    ASSERT_EQ(altes(blk::data().base, -36, c.cells, cellPosition, cellHandle), 0);
    // Positions count items from 1 relative to the base, so item p starts (p - 1) * 63 bytes after
    // it. The widening to I8 comes before the product, which could exceed 32 bits.
    char* lines = reinterpret_cast<char*>(blk::data().base) + (I8(linePosition) - 1) * 63;
    auto* cells = reinterpret_cast<DumpCell*>(blk::data().base + (I8(cellPosition) - 1) * 36);
    I4 modes[kDumpModeWords] = {};
    I4 lineCount = c.lines, cellCount = c.cells, ier = 0;
    const std::int8_t writing = 1;
    EXPECT_EQ(dumto2(127, "T", modes, writing, lineCount, lines, cellCount, 1, cells, ier, 1), 1);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(wbtest::lastTraceCode(), c.stage);
    EXPECT_EQ(wbtest::lastTraceText(), "DUMTO2;");
    EXPECT_EQ(lineCount, whole.lineCount);
    EXPECT_EQ(cellCount, whole.cellCount);
    // Inspects the guard words around the tables, so it must run before detes releases them.
    EXPECT_TRUE(hosttest::checkMemory().empty());
    detes(lineHandle);
    detes(cellHandle);
  }
}

TEST_F(Box, CellEntriesWrittenOneByOne) {
  build(127, 0, 2);  // sets the record offsets of the tables
  std::vector<DumpCell> map(3, DumpCell{63, 5, 0, 0, 0, 0, {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}, 0});
  I4 counter = 0;
  const std::int8_t off = 0, on = 1;
  // The box has 24 edges: 3 names one of them, while 25 is the first number beyond the table.
  const I4 value = 3, beyond = 25;
  dumto3("I4ASUI", 27, -1, 4096, 2, 4, off, counter, map.data(), 5, &value, 9, 6);
  // With the switch off the counter moves on but no entry is written. This is how a counting pass
  // gets the size of the map.
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(map[0].width, 63);
  dumto3("I4ASUI", 27, -1, 4096, 2, 4, on, counter, map.data(), 5, &value, 9, 6);
  // The entry goes to the place the counter had before the call, counted from 0, so the second
  // call fills map[1].
  EXPECT_EQ(counter, 2);
  const DumpCell& c = map[1];
  EXPECT_EQ(c.width, 27);
  EXPECT_EQ(c.style, 5);
  // The link is a running record number over the tables, 14 + 3 = 17. In the finished map of
  // dumto2 a link is an entry number instead.
  EXPECT_EQ(c.link, 1 + 1 + 6 + 6 + 3);  // VOL, DOM, FAC and LOO before ARE 3
  EXPECT_EQ(c.address, 4096);
  EXPECT_EQ(c.size, 4);
  EXPECT_EQ(c.type, 2);
  EXPECT_EQ(std::string(c.name, 8), "I4ASUI  ");
  EXPECT_EQ(c.record, 9);
  // No address: size, type and name stay; a value beyond its table gives no link.
  dumto3("X", 9, 7, 0, 3, 8, on, counter, map.data(), 5, &beyond, 0, 1);
  // A style of 7 replaces the preset, whereas the -1 of the earlier calls left it at 5.
  EXPECT_EQ(map[2].style, 7);
  EXPECT_EQ(map[2].link, 0);
  EXPECT_EQ(map[2].size, 0);
  EXPECT_EQ(std::string(map[2].name, 8), "xxxxxxxx");
}

}  // namespace
