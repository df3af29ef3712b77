// Dump of the intersection result lists and the triple listing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbase/diagfixture.h"

namespace {

using diagtest::len;
using diagtest::listing;
using wbtest::WorkBase;
using Lines = std::vector<std::string>;

// Every line has exactly this many characters and no terminator, so line k begins at k * 63.
constexpr std::size_t kWidth = 63;

// What one dump returned. Result and error start at -1, so a value that the call does not set is
// not taken for a success.
struct Built {
  I4 result = -1, ier = -1, lineCount = 0, cellCount = 0;
  std::vector<char> lines;
  std::vector<DumpCell> cells;
  // Cuts the block back into lines by their fixed length; there are no line ends in it to look
  // for.
  Lines text() const {
    Lines out;
    for (I4 k = 0; k < lineCount; ++k) out.emplace_back(lines.data() + std::size_t(k) * kWidth, kWidth);
    return out;
  }
};

// Calls dumgo2 twice. The counting call gets no tables and returns how many lines and cells are
// needed; the writing call fills tables of that size. Both must see the same lists, so nothing may
// change them in between.
Built build(I4 cellMapMode) {
  Built b;
  const std::int8_t counting = 0, writing = 1;
  I4 ier = 0;
  EXPECT_EQ(dumgo2("LISTES;", counting, b.lineCount, nullptr, b.cellCount, cellMapMode == 0 ? 0 : 1, nullptr, ier, 7), 0);
  // A line left unwritten keeps its question marks and fails the comparison. The cells get -1 for
  // the same reason.
  b.lines.assign(std::size_t(b.lineCount) * kWidth, '?');
  b.cells.assign(std::size_t(b.cellCount), DumpCell{-1, -1, -1, -1, -1, -1, {}, -1});
  // The writing call works on a copy, so the cell count from the counting call stays as the size
  // of the table.
  I4 cells = b.cellCount;
  b.result = dumgo2("LISTES;", writing, b.lineCount, b.lines.data(), cells, cellMapMode, b.cells.data(), b.ier, 7);
  return b;
}

// Nine blanks close the line. In front of a record eight of them are replaced by its address,
// which keeps the length at 63.
const std::string kSep = " +============+============+============+============+         ";
const std::string kInner = " +------------+------------+------------+------------+         ";
const std::string kBlank(63, ' ');

// Begins with lists that istini has just set up; fill adds records only in the tests that need
// them.
class ListDump : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    istini();
  }
  // A block of two pieces, a point on the second and one parameter box.
  void fill() {
    I4 ier = 0;
    ASSERT_EQ(isgwrb(3, 44, block_, ier), 0);
    ASSERT_EQ(isgwrz(block_, 5, 77, 10, 0, first_, ier), 0);
    // A new piece goes to the head of the chain of its block: afterwards the block points to piece
    // 2, piece 2 to piece 1, and piece 1 to 0. The tests below rely on these links.
    ASSERT_EQ(isgwrz(block_, 3, 78, 12, 0, second_, ier), 0);
    ASSERT_EQ(isgwre(second_, 2, 0.25, point_, ier), 0);
    // The box list is set up by hand: six words hold one record, hence capacity 1. The count must
    // be set too, or the dump would take the list as empty.
    IsgListDescriptor& vuv = wb::isgLists.VUV;
    ASSERT_EQ(altes(blk::data().base, 3, 6, vuv.start, vuv.handle), 0);
    vuv.capacity = 1;
    vuv.count = 1;
    // The values all differ from one another, so fields that change places show up in the printed
    // lines.
    wb::vuv(1) = VuvRecord{901, 0, VuvBox{1, 2, 3, 4, 0.5, 0.75, 0.0, 1.0}};
  }
  I4 block_ = 0, first_ = 0, second_ = 0, point_ = 0;
};

// Three title lines, then a heading, a rule and a blank line for each of the four lists: 15 lines
// even when there is nothing to dump.
TEST_F(ListDump, EmptyListsStillHaveTheirSections) {
  const Built b = build(0);
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(b.text(), (Lines{std::string(" ").append(62, '='), " | LISTES                                                     |",
                             std::string(" +").append(60, '-').append("+"),
                             "                  LISTE DES   0 SOUS-BLOC(S)                   ", kSep, kBlank,
                             "                   LISTE DES   0 BLOC(S)                       ", kSep, kBlank,
                             "                  LISTE DES   0 EXTREMITES                     ", kSep, kBlank,
                             "                  LISTE DES   0 PAVES UV                       ", kSep, kBlank}));
}

TEST_F(ListDump, RecordsOfEveryList) {
  fill();
  const Built b = build(0);
  ASSERT_EQ(b.result, 0);
  const Lines out = b.text();
  // The rule above a record ends with the address of that record in eight hexadecimal digits,
  // taken from the live record because it changes from run to run.
  auto address = [](const void* r) { return " +============+============+============+============+ " + rt::format("Z8", {iaddr(r)}); };
  // Gives the n lines below a section heading. A missing heading is reported and yields an empty
  // list, so the comparison fails instead of reading past the end.
  auto after = [&](const std::string& header, std::size_t n) {
    const auto at = std::find(out.begin(), out.end(), header);
    EXPECT_NE(at, out.end()) << header;
    return at == out.end() ? Lines{} : Lines(at + 1, std::min(out.end(), at + 1 + static_cast<std::ptrdiff_t>(n)));
  };
  const ZblRecord& z = wb::zbl(second_);
  // Six lines for each piece. The bracket after IZIADM is the same position as a byte offset:
  // position 10 gives (10 - 1) * 8 = 72, printed as hexadecimal 48.
  EXPECT_EQ(after("                  LISTE DES   2 SOUS-BLOC(S)                   ", 12),
            (Lines{address(&wb::zbl(first_)), " |I2ZTYP=   5 |                                      | SBL    1", kInner,
                   " |     I4ZSUI=       0     |    I4ZBLO =       1     |         ",
                   rt::format("' |IZIADM=',I8,'(',Z8,')','|',4X,'IZIR   =',Z8,5X,'|',9X",
                              {wb::zbl(first_).IZIADM, (wb::zbl(first_).IZIADM - 1) * 8, 0}),
                   " |     IZTYP =       5     |    IZFON  =      77     |         ", address(&z),
                   " |I2ZTYP=   3 |                                      | SBL    2", kInner,
                   " |     I4ZSUI=       1     |    I4ZBLO =       1     |         ",
                   rt::format("' |IZIADM=',I8,'(',Z8,')','|',4X,'IZIR   =',Z8,5X,'|',9X", {z.IZIADM, (z.IZIADM - 1) * 8, 0}),
                   " |     IZTYP =       3     |    IZFON  =      78     |         "}));
  EXPECT_EQ(after("                   LISTE DES   1 BLOC(S)                       ", 4),
            (Lines{address(&wb::blo(1)), " |I2BTYP=   3 |                                      | BLO    1", kInner,
                   " |     I4BZPR=       2     |    I4BINI =      44     |         "}));
  EXPECT_EQ(after("                  LISTE DES   1 EXTREMITES                     ", 4),
            (Lines{address(&wb::ext(1)), " |I2EARC=   2 |            |    I4ENZ  =       2     | EXT    1", kInner,
                   " |           EWPARM =     0.25000000000000           |         "}));
  // The box limits come in two groups, four short integers on one line and then four reals on a
  // line each.
  EXPECT_EQ(after("                  LISTE DES   1 PAVES UV                       ", 9),
            (Lines{address(&wb::vuv(1)), " |     IVJELF=     901     |                         | PUV    1", kInner,
                   " |I2VUMN=   1 |I2VUMX=   2 |I2VVMN=   3 |I2VVMX=   4 |         ", kInner,
                   " |           VUMIN  =     0.50000000000000           |         ",
                   " |           VUMAX  =     0.75000000000000           |         ",
                   " |           VVMIN  =     0.00000000000000           |         ",
                   " |           VVMAX  =     1.00000000000000           |         "}));
}

// Walks the cells in order and adds up their widths. They must fill the text without a gap, which
// ties each cell to a line and a column; the links are then checked against the lines they lead
// to.
TEST_F(ListDump, CellMapFollowsTheLinksOfTheLists) {
  fill();
  const Built b = build(2);
  ASSERT_EQ(b.result, 0);
  const Lines text = b.text();
  std::size_t line = 0, column = 0;
  std::vector<std::size_t> lineOf(b.cells.size() + 1);
  for (std::size_t k = 0; k < b.cells.size(); ++k) {
    const DumpCell& c = b.cells[k];
    // Links count cells from 1, so the line of cell k is stored at k + 1 and 0 stays free for no
    // link.
    lineOf[k + 1] = line;
    EXPECT_EQ(c.record, 0);
    // Address 0 marks a cell with no field behind it. For the others the first word of the
    // blank-filled name must stand in the text the cell covers.
    if (c.address != 0) {
      const std::string name(c.name, 8);
      EXPECT_NE(text[line].substr(column, std::size_t(c.width)).find(name.substr(0, name.find(' '))), std::string::npos)
          << name << " in " << text[line];
    }
    column += std::size_t(c.width);
    // A cell may end at the last column but may not run over into the next line.
    ASSERT_LE(column, kWidth);
    if (column == kWidth) {
      ++line;
      column = 0;
    }
  }
  EXPECT_EQ(line, text.size());
  // Finds the first cell that shows the given field. The number of cells stands for not found, so
  // callers check the index before using it.
  auto entryOf = [&](const void* field) {
    for (std::size_t k = 0; k < b.cells.size(); ++k)
      if (b.cells[k].address == iaddr(field)) return k;
    return b.cells.size();
  };
  // A field that refers to a record, and the record it must lead to.
  struct Link {
    const void* field;
    const void* target;
  };
  for (const Link& l : {Link{&wb::ext(point_).I4ENZ, &wb::zbl(second_)}, Link{&wb::zbl(second_).I4ZBLO, &wb::blo(1)},
                        Link{&wb::zbl(second_).I4ZSUI, &wb::zbl(first_)}, Link{&wb::blo(1).I4BZPR, &wb::zbl(second_)}}) {
    const std::size_t k = entryOf(l.field);
    ASSERT_LT(k, b.cells.size());
    const I4 target = b.cells[k].link;
    ASSERT_GE(target, 1);
    // The link leads to the top line of the target record, recognised by the address at its end.
    EXPECT_EQ(text[lineOf[std::size_t(target)]],
              " +============+============+============+============+ " + rt::format("Z8", {iaddr(l.target)}));
  }
  // The bracketed offset of the curve data has style 3; the hexadecimal IZIR type 0.
  const std::size_t adm = entryOf(&wb::zbl(first_).IZIADM);
  ASSERT_LT(adm + 2, b.cells.size());
  // 17 columns are the label with its frame and an eight-digit number; the bracket after it takes
  // ten, two signs around eight digits.
  EXPECT_EQ(b.cells[adm].width, 17);
  EXPECT_EQ(b.cells[adm + 1].style, 3);
  EXPECT_EQ(b.cells[adm + 1].width, 10);
  EXPECT_EQ(b.cells[adm + 2].type, 0);
  EXPECT_EQ(b.cells[entryOf(&wb::ext(point_).EWPARM)].size, 8);
  EXPECT_EQ(b.cells[entryOf(&wb::ext(point_).EWPARM)].type, 3);
  // An element number is not a reference into these lists, so its cell has no link.
  EXPECT_EQ(b.cells[entryOf(&wb::vuv(1).IVJELF)].link, 0);
}

// The full dump is made first only to learn its size; the second table is then one line short.
TEST_F(ListDump, LineTableTooSmallIsNotOverrun) {
  fill();
  const Built whole = build(0);
  I4 position = 0, handle = 0;
  // The length -63 asks for entries of 63 bytes, so the position counts whole lines from 1, and
  // the first byte is found at (position - 1) * 63. Being host memory, the table has guard words
  // that reveal an overrun.
  ASSERT_EQ(altes(blk::data().base, -63, whole.lineCount - 1, position, handle), 0);
  char* lines = reinterpret_cast<char*>(blk::data().base) + (I8(position) - 1) * 63;
  I4 count = whole.lineCount - 1, cells = 0, ier = 0;
  const std::int8_t writing = 1;
  EXPECT_EQ(dumgo2("T", writing, count, lines, cells, 0, nullptr, ier, 1), 1);
  EXPECT_EQ(ier, 161);
  // The count goes in as the room available and comes back as the room needed, so a caller can
  // obtain a larger table and try again.
  EXPECT_EQ(count, whole.lineCount);
  EXPECT_EQ(wbtest::lastTraceText(), "DUMGO2;");
  EXPECT_TRUE(hosttest::checkMemory().empty());
  detes(handle);
}

// As many lines as the empty dump has: the opening and closing banners stand where its first and
// last lines were, and the blank lines in between get a border.
TEST_F(ListDump, FramedDumpOfTheLists) {
  const Lines out = listing([] { dummgo("MGO;", 4); });
  ASSERT_EQ(out.size(), 15u);
  EXPECT_EQ(out.front(), " ============================================== DEBUT DUMMGO ==");
  EXPECT_EQ(out[1], " | MGO                                                        |");
  EXPECT_EQ(out[5], " |                                                            |");
  EXPECT_EQ(out.back(), " ================================================ FIN DUMMGO ==");
  // The tables dummgo needed for the text must be released by the time it returns.
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// The caption ends at its semicolon. A count of 0 or below still prints the rules and the caption,
// without any triple.
TEST_F(WorkBase, TriplesWithTheirCaption) {
  const R8 t[6] = {1.0, -2.5, 1.0e6, 0.25, 0.0, 3.0};
  const std::string rule = std::string(" ").append(60, '%');
  EXPECT_EQ(listing([&] { dum3r8(t, 2, "TRIPLES;X", 9); }),
            (Lines{"", rule, std::string(" TRIPLES").append(53, ' '),
                   " TRIPLET   1 :       1.000000       -2.500000  1000000.000000  ",
                   " TRIPLET   2 :       0.250000        0.000000        3.000000  ", rule}));
  EXPECT_EQ(listing([&] { dum3r8(t, 0, "NONE", 4); }), (Lines{"", rule, std::string(" NONE").append(56, ' '), rule}));
  const std::string long70(70, 'L');
  // A caption of 70 characters is cut to 59; with a blank on either side it is as long as the
  // rule.
  EXPECT_EQ(listing([&] { dum3r8(t, -1, long70.data(), 70); })[2], std::string(" ").append(59, 'L').append(" "));
}

}  // namespace
