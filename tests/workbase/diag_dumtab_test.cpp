// DUMTAB listing and its reader: the written layouts, the round trip of every layout bit
// for bit, and listings that are malformed, truncated or hostile.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "workbase/diagfixture.h"

namespace {

using diagtest::len;
using diagtest::listing;
using diagtest::splitLines;
using wbtest::WorkBase;
using Lines = std::vector<std::string>;
using Words = std::vector<std::uint64_t>;

constexpr I4 kOut = 21;  // a unit that writes into its own buffer
constexpr I4 kIn = 22;

// Prints the words through dumtaf into a fresh capture and gives back all of it as one text. The
// title travels with its length, so it needs no terminator, and an empty word list still yields
// the header lines.
std::string written(I4 layout, const Words& words, std::string_view title = "T") {
  rt::capture(kOut);
  dumtaf(kOut, layout, words.data(), static_cast<I4>(words.size()), title.data(), len(title));
  return rt::captured(kOut);
}

// Copies the eight bytes instead of converting the value, so 1.0 becomes 0x3FF0000000000000 and
// not 1. A memcpy is the defined way to look at a double as an integer.
std::uint64_t bitsOf(R8 v) {
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

// A table of the reader's: its words after a read.
struct Read {
  // The start values double as markers: no test expects status -99 or result -1, so a field that
  // dumlec leaves alone shows up as a failure. Handle 0 with capacity 0 means there is no table
  // yet and the reader has to obtain one.
  I4 handle = 0, position = 0, count = -1, capacity = 0, status = -99, result = -1;
  // The position is that of the slot before the first word, so word k, counted from 0, lies at
  // position + k + 1. A count still at -1 is taken as 0 and gives an empty list instead of a huge
  // size.
  Words words() const {
    Words w(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t k = 0; k < w.size(); ++k)
      std::memcpy(&w[k], blk::dataWord(I8(position) + I8(k) + 1), 8);
    return w;
  }
  // Gives the table back whether the reader obtained it or the test did. Hand a Read on by
  // reference: a copy would carry the same handle and release it a second time.
  ~Read() {
    if (handle != 0) detes(handle);
  }
};

// Handle, position and capacity go in as well as out. With a default Read the reader obtains a
// table, with a filled one it works in the caller's.
void readBack(const std::string& text, Read& r) {
  rt::connectInput(kIn, text);
  r.result = dumlec(kIn, blk::data().base, r.handle, r.position, r.count, r.capacity, r.status);
}

// Four lines come before the words, so ten words make 14 lines and word k, counted from 1, is
// found in out[3 + k].
TEST_F(WorkBase, LayoutZeroListing) {
  const Words words{bitsOf(1.0), bitsOf(-2.5), 0x4847464544434241ull, 0, 0x0A0D000A0D000A0Dull,
                    1,           2,            3,                     4, bitsOf(1.0)};
  // The title carries a semicolon and a tail; only the part before the semicolon may appear in the
  // header line.
  const Lines out = splitLines(written(0, words, "MA TABLE;RESTE"));
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], "");
  EXPECT_EQ(out[2], " DUMTAB - LONGUEUR =           10  MA TABLE");
  // The address of the words changes from run to run, so the expected line is formatted from the
  // real one instead of being a fixed text.
  const I4 address = iaddr(words.data());
  // Eight digits without a terminating zero, which is why the length is given again when the array
  // is printed.
  char hex[8];
  writez(&address, 4, hex, 8);
  EXPECT_EQ(out[3], rt::format("1X,'       - ADRESSE  = ',I12,1X,' HEXA:',A8", {address, std::string_view(hex, 8)}));
  // One word seen in six ways: hexadecimal, long real, characters, two integers, two short reals
  // and four short integers. The low half stands first: for 1.0 it is 0, and the high half
  // 0x3FF00000 reads as 1072693248, as the short real 1.875 and, in its upper 16 bits, as 16368.
  EXPECT_EQ(out[4],
            "        |3FF0000000000000|  1.00000000000000E+00|.......?|          0 1072693248| 0.0000E+00 1.8750E+00|"
            "     0     0     0 16368|");
  // The bytes from 0x41 to 0x48 lie in memory in rising order, so the character column reads
  // ABCDEFGH and the first short integer is 0x4241 = 16961.
  EXPECT_EQ(out[6],
            "        |4847464544434241|  1.58398001038048E+40|ABCDEFGH| 1145258561 1212630597| 7.8104E+02 2.0406E+05|"
            " 16961 17475 17989 18503|");
  // Bytes that are not printable never break a line.
  EXPECT_EQ(out[8].substr(48, 10), "|........|");
  // Word 10 has its number in front, where words 1 and 3 above have blanks.
  EXPECT_EQ(out[13].substr(0, 26), "   10==>|3FF0000000000000|");
}

// 2001 words reach past the second thousand, so both kinds of label come up twice. Multiples of
// ten show their last three digits, hence 1000 and 2000 both give 0; the word before a full
// thousand names that thousand, so 999 gives 1M and 1999 gives 2M.
TEST_F(WorkBase, WideLayoutAndItsLabels) {
  Words words(2001, bitsOf(1.0));
  const Lines out = splitLines(written(4, words));
  ASSERT_EQ(out.size(), 4u + words.size());
  // Counts words from 1: the four header lines occupy out[0] to out[3], so word 1 is out[4].
  auto row = [&](std::size_t i) { return out[3 + i]; };
  // The upper half 1072693248 has ten digits and its field only nine, so the field is filled with
  // asterisks.
  EXPECT_EQ(row(10), "  10>3FF0000000000000| 1.0000000E+00|        0*********|     0     0     0 16368");
  EXPECT_EQ(row(1).substr(0, 5), "    |");
  EXPECT_EQ(row(1000).substr(0, 5), "   0>");
  EXPECT_EQ(row(999).substr(0, 5), "  1M>");
  EXPECT_EQ(row(1999).substr(0, 5), "  2M>");
  EXPECT_EQ(row(2000).substr(0, 5), "   0>");
  EXPECT_EQ(row(989).substr(0, 5), "    |");
  for (const std::string& l : Lines(out.begin() + 4, out.end())) ASSERT_EQ(l.size(), 80u);

  // Word 999 of a table of 999 words has no thousands label.
  const Lines last = splitLines(written(4, Words(999, 0)));
  // The label 1M announces word 1000, which this table does not have.
  EXPECT_EQ(last.back().substr(0, 5), "    |");
}

// Two limits on the title: the first semicolon, or 45 characters where there is none. An empty
// table is enough, as the header is printed for a count of 0 too.
TEST_F(WorkBase, TitleIsCutAtItsSemicolonOrAtFortyFiveCharacters) {
  EXPECT_EQ(splitLines(written(0, {}, "ABC;DEF"))[2], " DUMTAB - LONGUEUR =            0  ABC");
  const std::string sixty(60, 'X');
  EXPECT_EQ(splitLines(written(0, {}, sixty))[2], " DUMTAB - LONGUEUR =            0  " + std::string(45, 'X'));
}

// dumtab has no layout argument; the host setting decides. The label form and the line length of
// 80 are the marks of the wide layout.
TEST_F(WorkBase, HostCanAskForTheWideLayout) {
  hosttest::setExtvs(5);
  const Lines out = listing([] {
    const std::uint64_t w[10] = {};
    dumtab(w, 10, "X", 1);
  });
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[13].substr(0, 5), "  10>");
  EXPECT_EQ(out[13].size(), 80u);
}

// Every layout reads back bit for bit, through a table of the reader's and in place.
TEST_F(WorkBase, EveryLayoutReadsBackBitForBit) {
  // Words that a careless reader would lose: bytes that are line ends or the column bar 0x7C, and
  // reals that do not survive a conversion or a comparison, such as a NaN, minus infinity, minus
  // zero and a denormal. They are compared as integers, since a NaN is not equal to itself.
  const Words special{0, ~0ull, 0x0A0A0A0A0A0A0A0Aull, 0x0D0A0D0A0D0A0D0Aull, 0x7FF8000000000001ull,
                      0xFFF0000000000000ull, 0x8000000000000000ull, bitsOf(1e-310), 0x7C7C7C7C7C7C7C7Cull};
  // 9 and -1 lie outside the range 0 to 4 and must give a listing that reads back just the same.
  for (I4 layout : {0, 1, 2, 3, 4, 9, -1}) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("layout " + std::to_string(layout) + ", seed " + std::to_string(seed));
      // The seed depends only on the layout and the round, so a failing case comes back on the
      // next run. Adding 10 keeps the term positive for layout -1.
      std::mt19937_64 random(seed * 7919 + static_cast<std::uint32_t>(layout + 10));
      // The third round takes 1500 words, enough to bring the thousands labels of the wide layout
      // into the text that is read.
      const std::size_t n = seed == 3 ? 1500 : std::uniform_int_distribution<std::size_t>(1, 60)(random);
      Words words(n);
      for (std::uint64_t& w : words) w = random();
      // Spreads the special words among the random ones: with n = 60 they land at 0, 7, 14 and so
      // on up to 56. The remainder keeps the index inside short tables.
      for (std::size_t k = 0; k < special.size() && k < n; ++k) words[(k * 7) % n] = special[k];
      const std::string text = written(layout, words);
      EXPECT_EQ(splitLines(text).size(), 4 + n);

      Read own;
      readBack(text, own);
      EXPECT_EQ(own.result, 0);
      EXPECT_EQ(own.status, 0);
      EXPECT_EQ(own.capacity, static_cast<I4>(n));
      EXPECT_EQ(own.words(), words);

      // In place: a table of the caller's with room for the count keeps its handle.
      Read mine;
      // altes gives the position of the first word while the reader counts from the slot before
      // it, hence the step back by one below. Two words more than needed leave the reader no
      // reason to grow the table.
      ASSERT_EQ(altes(blk::data().base, 3, static_cast<I4>(n) + 2, mine.position, mine.handle), 0);
      mine.position -= 1;
      mine.capacity = static_cast<I4>(n) + 2;
      // Kept from before the read, as dumlec receives both fields by reference and would change
      // them if it moved the table.
      const I4 handle = mine.handle, position = mine.position;
      readBack(text, mine);
      EXPECT_EQ(mine.status, 0);
      EXPECT_EQ(mine.handle, handle);
      EXPECT_EQ(mine.position, position);
      EXPECT_EQ(mine.capacity, static_cast<I4>(n) + 2);
      EXPECT_EQ(mine.words(), words);
    }
  }
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

// The address is 0 here whatever table is read, and the good listings below still give status 0:
// the line has to be there, but its value is not compared with the table.
const std::string kAddress = "        - ADRESSE  =            0  HEXA:00000000\n";
// Holds only the hexadecimal column. The reader takes the word from these 16 digits, so the other
// columns may be absent.
std::string wordLine(std::uint64_t w) {
  char hex[16];
  writez(&w, 8, hex, 16);
  return "        |" + std::string(hex, 16) + "|\n";
}

// One text with the outcome expected of it. The words are compared only for status 0.
struct Listing {
  const char* name;
  std::string text;
  I4 status;
  I4 count;
  Words words;
};

TEST_F(WorkBase, ListingsReadBackOrAreRefused) {
  const std::string header3 = " DUMTAB - LONGUEUR =            3  T\n";
  const std::string three = wordLine(5) + wordLine(6) + wordLine(7);
  // The statuses fall into groups: -1 when the text ends before the header, the address line or
  // the last word; 161 for a count that is out of range, such as 2147483648, one above the largest
  // I4; 1 for characters that do not fit. A count of -1 is the exception among the negative ones
  // and reads as an empty table.
  const std::vector<Listing> cases = {
      {"an empty table", "\n\n DUMTAB - LONGUEUR =            0  T\n" + kAddress, 0, 0, {}},
      {"count -1", " DUMTAB - LONGUEUR =           -1  T\n" + kAddress, 0, 0, {}},
      {"a trace and blank lines before the header", "SOME TRACE 12\n\n\n" + header3 + kAddress + three, 0, 3, {5, 6, 7}},
      {"the older header", " DUMTAB --LONGUEUR=       3\n" + kAddress + three, 0, 3, {5, 6, 7}},
      {"lower-case digits", header3 + kAddress + "        |00000000000000ff|\n" + wordLine(6) + wordLine(7), 0, 3,
       {255, 6, 7}},
      {"the wide layout", header3 + kAddress + "    |0000000000000005|\n    |0000000000000006|\n  10>0000000000000007|",
       0, 3, {5, 6, 7}},
      {"no header", "NOTHING HERE\n", -1, 0, {}},
      {"no address line", header3, -1, 0, {}},
      {"fewer words than the header says", header3 + kAddress + wordLine(5) + wordLine(6), -1, 0, {}},
      {"a negative count", " DUMTAB - LONGUEUR =           -5  T\n" + kAddress + three, 161, 0, {}},
      {"a count of 12 digits", " DUMTAB - LONGUEUR = 999999999999  T\n" + kAddress + three, 161, 0, {}},
      {"a count beyond 32 bits", " DUMTAB - LONGUEUR =   2147483648  T\n" + kAddress + three, 161, 0, {}},
      {"a count with a letter", " DUMTAB - LONGUEUR =          3X  T\n" + kAddress + three, 1, 0, {}},
      {"a bad hexadecimal digit", header3 + kAddress + "        |000000000000000G|\n" + wordLine(6) + wordLine(7), 1, 0,
       {}},
      {"a short word line", header3 + kAddress + wordLine(5) + "        |00000006\n" + wordLine(7), 1, 0, {}},
      {"a blank in the digits", header3 + kAddress + wordLine(5) + "        |0000000 00000006|\n" + wordLine(7), 1, 0,
       {}},
      {"an empty word line", header3 + kAddress + wordLine(5) + "\n" + wordLine(7), 1, 0, {}},
  };
  for (const Listing& c : cases) {
    SCOPED_TRACE(c.name);
    Read r;
    readBack(c.text, r);
    EXPECT_EQ(r.status, c.status);
    // The result only tells success from failure; the reason is in the status.
    EXPECT_EQ(r.result, c.status == 0 ? 0 : 1);
    // A refused listing reports 0 words even if some were read before the bad line.
    EXPECT_EQ(r.count, c.count);
    if (c.status == 0) {
      EXPECT_EQ(r.words(), c.words);
    }
  }
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

// The negative counts are followed by good word lines, so a reader that went on regardless would
// store them. The third text fits the table but breaks off at its second word.
TEST_F(WorkBase, RefusedListingNeverWritesPastTheCallersTable) {
  // The caller's table of 4 words, in the host's memory with its guard words.
  for (const std::string& text :
       {std::string(" DUMTAB - LONGUEUR =           -5  T\n") + kAddress + wordLine(1) + wordLine(2),
        std::string(" DUMTAB - LONGUEUR =           -2  T\n") + kAddress + wordLine(1),
        std::string(" DUMTAB - LONGUEUR =            4  T\n") + kAddress + wordLine(1) + "        |zz\n"}) {
    Read r;
    ASSERT_EQ(altes(blk::data().base, 3, 4, r.position, r.handle), 0);
    r.position -= 1;
    r.capacity = 4;
    for (I4 k = 1; k <= 4; ++k) std::memset(blk::dataWord(I8(r.position) + k), 0x5A, 8);
    readBack(text, r);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.count, 0);
    // The guard words around the table would show a write outside its four words.
    EXPECT_TRUE(hosttest::checkMemory().empty());
    EXPECT_EQ(r.capacity, 4);
  }
}

TEST_F(WorkBase, ClaimOfManyWordsCostsNoMoreThanTheWordsRead) {
  Read r;
  // 2147483647 still fits an I4, so the count itself is accepted and the read ends with -1 for
  // missing words, not with 161.
  readBack(" DUMTAB - LONGUEUR =   2147483647  T\n" + kAddress + wordLine(1) + wordLine(2), r);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.count, 0);
  // The table obtained holds the first growth step, not the claimed count.
  EXPECT_NE(r.handle, 0);
  EXPECT_LE(r.capacity, 4096);
  std::size_t bytes = 0;
  for (const hosttest::LiveTable& t : hosttest::liveTables())
    if (t.handle == r.handle) bytes = t.bytes;
  EXPECT_LE(bytes, std::size_t{4096} * 8);
  // The words read so far stay in the table.
  EXPECT_EQ(*reinterpret_cast<std::uint64_t*>(blk::dataWord(I8(r.position) + 2)), 2u);
}

// The capacity doubles from 4096 to 8192 words; the next step is held to the 10000 words claimed
// instead of 16384, which makes three requests and an exact fit.
TEST_F(WorkBase, LongTableGrowsAsItIsRead) {
  Words words(10000);
  // Multiplying by an odd constant modulo 2^64 gives a different value for every k, so a block
  // lost or moved while the table grows cannot go unnoticed.
  for (std::size_t k = 0; k < words.size(); ++k) words[k] = k * 0x9E3779B97F4A7C15ull;
  Read r;
  hosttest::refuseAllocation(0);
  readBack(written(3, words), r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.capacity, 10000);
  EXPECT_EQ(hosttest::allocationRequests(), 3);  // 4096, 8192, 10000 words
  EXPECT_EQ(r.words(), words);
}

TEST_F(WorkBase, UnitWithoutInputGivesItsReadStatus) {
  // Clears the units so that 57 has no input connected. The status starts at 0, hence the 2 must
  // come from the failed read.
  rt::resetUnits();
  I4 handle = 0, position = 0, count = -1, capacity = 0, status = 0;
  EXPECT_EQ(dumlec(57, blk::data().base, handle, position, count, capacity, status), 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(count, 0);
}

}  // namespace
