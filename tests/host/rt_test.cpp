// Runtime formatted output: edit-list records, free-form lines, internal reads and writes,
// and the units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/rt.h"

namespace {

using rt::V;

// Checks the runtime's formatted input and output from the pure functions outward. First come edit
// lists and free-form lines that return strings, then writes into and reads from character areas,
// and last the numbered units, which are shared by the whole process and therefore reset around
// each test. Most tests are tables of an input with its exact expected text, blanks included.
// Misuse is expected to end a debug build, while a release build must produce what it can.
constexpr R8 kNaN = std::numeric_limits<R8>::quiet_NaN();
constexpr R8 kInf = std::numeric_limits<R8>::infinity();

// One table line: the edit list is kept beside the result so that a failure can name it.
struct Row {
  std::string list;
  std::string got;
  std::string want;
};

// Formats at once, while the table is being built; the comparison follows in expectRows.
Row row(std::string_view list, std::initializer_list<V> values, std::string_view want) {
  return {std::string(list), rt::format(list, values), std::string(want)};
}

void expectRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << "edit list: " << r.list;
}

// Units are global, so they are reset on both sides. The reset afterwards drops connections to
// streams that lived inside a test body and are gone by then.
class RtUnits : public ::testing::Test {
 protected:
  void SetUp() override { rt::resetUnits(); }
  void TearDown() override { rt::resetUnits(); }
};

// ---- records with an edit list ----

TEST(RtFormat, WorkedExamples) {
  // A field too narrow for its number is filled with asterisks: 1072693248 has ten digits and
  // cannot fit I9. A, by contrast, pads or cuts text, and a doubled quote inside a literal stands
  // for one quote.
  expectRows({
      row("1X,'DUMTAB - LONGUEUR = ',I12,2X,A", {5, "MA TABLE"},
          " DUMTAB - LONGUEUR =            5  MA TABLE"),
      row("1X,'       - ADRESSE  = ',I12,1X,' HEXA:',A8", {4096, "00001000"},
          "        - ADRESSE  =         4096  HEXA:00001000"),
      row("I4,'==>'", {10}, "  10==>"),
      row("I3,'>'", {0}, "  0>"),
      row("I2,'M>'", {1}, " 1M>"),
      row("1X,'ARETE ',I5,' : ',A7,' = 0'", {12, "I4ASUI"}, " ARETE    12 : I4ASUI  = 0"),
      row("1X,'ARETE ',I5,' : L''EQUIVALENTE ',I5,' EST EFFACEE'", {3, 44},
          " ARETE     3 : L'EQUIVALENTE    44 EST EFFACEE"),
      row("10X,'* ',A6,8X,R16.9,16X,'*'", {"WPARD", 0.25},
          "          * WPARD          2.500000000E-01                *"),
      row("' TRIPLET',I4,' : ',3(F14.6,'  ')", {1, 1.0, -2.5, 1.0e6},
          " TRIPLET   1 :       1.000000       -2.500000  1000000.000000  "),
      row("\" \" 4(\"+============\") \"+\" 9X", {},
          " +============+============+============+============+         "),
      row("\" |\" 11X \"ANGVIF = \" F20.14 11X \"|\" 9X", {0.04},
          " |           ANGVIF =     0.04000000000000           |         "),
      row("'ISS119 AVFLV1V2',I5,I2,4I5", {7, 1, 3, 2, 9, 10},
          "ISS119 AVFLV1V2    7 1    3    2    9   10"),
      row("1X,A4,A16,'|',R14.7,'|',2I9,'|',4I6",
          {" 10>", "3FF0000000000000", 1.0, 0, 1072693248, 0, 0, 0, 16368},
          "  10>3FF0000000000000| 1.0000000E+00|        0*********|     0     0     0 16368"),
      row("I3", {1234}, "***"),
      row("Z8", {I4{-1}}, "FFFFFFFF"),
      row("Z4", {I2{-2}}, "FFFE"),
      row("Z8", {I4{255}}, "      FF"),
      row("F8.3", {-0.0001}, "  -0.000"),
      row("G10.5", {123.456}, "    123.46"),
      row("G10.5", {1.0e-7}, "1.0000E-07"),
  });
}

// Lines of the table dump, the point-table prints and the topology dump.
TEST(RtFormat, ListingLines) {
  // On a little-endian machine the lowest byte, 0x41 or 'A', comes first in memory. The same eight
  // bytes thus read as the integers 1145258561 and 1212630597, or as four short ones starting with
  // 0x4241 = 16961.
  constexpr I8 kWord = 0x4847464544434241;  // the bytes "ABCDEFGH"
  R8 d;
  R4 f[2];
  I4 i[2];
  I2 h[4];
  // memcpy reads the same bytes as other types without breaking the aliasing rules.
  std::memcpy(&d, &kWord, 8);
  std::memcpy(f, &kWord, 8);
  std::memcpy(i, &kWord, 8);
  std::memcpy(h, &kWord, 8);
  expectRows({
      row("1X,A7,'|',A16,'|',R22.14,'|',A8,'|',2I11,'|',2S11.4,'|',4I6,'|'",
          {"  10==>", "4847464544434241", d, "ABCDEFGH", i[0], i[1], f[0], f[1], h[0], h[1], h[2],
           h[3]},
          "   10==>|4847464544434241|  1.58398001038048E+40|ABCDEFGH| 1145258561 1212630597|"
          " 7.8104E+02 2.0406E+05| 16961 17475 17989 18503|"),
      row("1X,A7,'|',A16,'|',I6,3(1X,I6),'|',R22.14,'|',R16.8,'|',R16.8,'|'",
          {"", "4847464544434241", h[0], h[1], h[2], h[3], d, f[0], f[1]},
          "        |4847464544434241| 16961  17475  17989  18503|  1.58398001038048E+40|"
          "  7.81035217E+02|  2.04057078E+05|"),
      row("1X,A4,A16,'|',R14.7,'|',2I9,'|',4I6",
          {" 1M>", "4847464544434241", d, i[0], i[1], h[0], h[1], h[2], h[3]},
          "  1M>4847464544434241| 1.5839800E+40|******************| 16961 17475 17989 18503"),
      row("' *',65('='),'*'", {}, " *" + std::string(65, '=') + "*"),
      row("10X,'*',47('-'),'*'", {}, std::string(10, ' ') + "*" + std::string(47, '-') + "*"),
      row("9X,'** ',A6,4X,I9,'   | ',A6,4X,I9,'   *'", {"NPTDEB", 2, "ITR", -1},
          "         ** NPTDEB            2   | ITR              -1   *"),
      row("10X,'* ',A6,8X,A16,16X,'*'", {"WPAR", "  WPARNONSIGN   "},
          "          * WPAR            WPARNONSIGN                   *"),
      row("\" |IZIADM=\" I8 \"(\" Z8 \")\" \"|\" 4X \"IZIR   =\" Z8 5X \"|\" 9X", {5, 32, 255},
          " |IZIADM=       5(      20)|    IZIR   =      FF     |         "),
  });
}

TEST(RtFormat, FieldRules) {
  expectRows({
      // I: sign, widths of every integer type, asterisks
      row("I4", {-12}, " -12"),
      row("I3", {-100}, "***"),
      row("I1", {0}, "0"),
      row("I20", {std::numeric_limits<I8>::min()}, "-9223372036854775808"),
      row("I20", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"),
      row("I6", {I2{-32768}}, "-32768"),
      // Z: bit pattern at the value's own width
      row("Z16", {I8{-1}}, "FFFFFFFFFFFFFFFF"),
      row("Z8", {I2{-2}}, "    FFFE"),
      row("Z2", {std::uint16_t{0xABCD}}, "**"),
      row("Z1", {0}, "0"),
      row("Z8", {0x1a2b3c}, "  1A2B3C"),
      row("Z16", {1.0}, "3FF0000000000000"),
      row("Z8", {1.0f}, "3F800000"),
      // F: rounding as printf, a zero before the point, integers converted, asterisks
      row("F8.3", {0.5}, "   0.500"),
      row("F5.2", {0.125}, " 0.12"),
      row("F5.2", {0.375}, " 0.38"),
      row("F5.1", {7}, "  7.0"),
      row("F5.1", {12345.6}, "*****"),
      row("F6.3", {-1.0}, "-1.000"),
      row("F5.3", {-1.0}, "*****"),
      row("F4.0", {2.5}, "  2."),
      row("F25.1", {1e20}, "  100000000000000000000.0"),
      // R and S: exponent form as %.*E
      row("R10.3", {-1.5}, "-1.500E+00"),
      row("R9.3", {-1.5}, "*********"),
      row("R12.3", {1e-100}, "  1.000E-100"),
      row("S11.4", {1e300}, "1.0000E+300"),
      row("R6.0", {3.0}, "3.E+00"),
      row("R16.9", {0.1f}, " 1.000000015E-01"),
      row("S11.4", {-0.0}, "-0.0000E+00"),
      // G: fixed while 0.1 <= |x| < 10^d after rounding, else exponent form
      row("G10.5", {0.0}, "   0.00000"),
      row("G10.5", {0.5}, "   0.50000"),
      row("G10.5", {-123.456}, "   -123.46"),
      row("G10.5", {9.99996}, "    10.000"),
      row("G10.5", {0.0999996}, "   0.10000"),
      row("G10.5", {0.01}, "1.0000E-02"),
      row("G10.5", {12345.0}, "    12345."),
      row("G10.5", {99999.6}, "1.0000E+05"),
      row("G11.5", {-1e20}, "-1.0000E+20"),
      row("G9.5", {1e-7}, "*********"),
      row("G4.1", {7}, "  7."),
      // NaN and infinities
      row("F6.2", {kNaN}, "   NaN"),
      row("R4.1", {-kInf}, "-Inf"),
      row("G10.5", {kInf}, "       Inf"),
      row("F2.1", {kInf}, "**"),
      // A: cut or padded on the right, never asterisks; logicals
      row("A3", {"ABCDEF"}, "ABC"),
      row("'[',A6,']'", {"AB"}, "[AB    ]"),
      row("'[',A,']'", {""}, "[]"),
      row("A2,A", {V::logical(true), V::logical(false)}, "T F"),
      row("A", {std::string("from a string")}, "from a string"),
  });
}

// Output stops at the first field that finds no value; the literals before it are still written.
// With three values, the nested list writes "3." and halts at the fourth I2, so the closing bar
// and dollar sign are missing. A list without value fields runs to its end.
TEST(RtFormat, ValuesRunningOut) {
  expectRows({
      row("'X=',I3,' Y=',I3,' END'", {1}, "X=  1 Y="),
      row("'X=',I3", {}, "X="),
      row("3I2", {1, 2, 3}, " 1 2 3"),
      row("3I2,'|'", {1, 2}, " 1 2"),
      row("2(1X,2(I2,'.'),'|'),'$'", {1, 2, 3, 4}, "  1. 2.|  3. 4.|$"),
      row("2(1X,2(I2,'.'),'|'),'$'", {1, 2, 3}, "  1. 2.|  3."),
      row("3(F5.1 '  ')", {1.0, 2.0}, "  1.0    2.0  "),
      row("'A',3X", {}, "A   "),
  });
}

// Commas may be left out next to a literal, letters may be of either case, and blanks between
// items do not matter. A repeat count applies to a field or to a group in parentheses; a literal
// has to be put in parentheses to be repeated.
TEST(RtFormat, Notation) {
  expectRows({
      row("'A' I2 'B'", {5}, "A 5B"),
      row("  'A',  I2   , 'B'  ", {5}, "A 5B"),
      row("'A',I2 'B'", {5}, "A 5B"),
      row("i3,1x,f5.1,a,z4", {1, 2.5, "t", 255}, "  1   2.5t  FF"),
      row("'L''X'", {}, "L'X"),
      row("\"say \"\"hi\"\"\"", {}, "say \"hi\""),
      row("\"it's\",'a\"b'", {}, "it'sa\"b"),
      row("'(a, b)'", {}, "(a, b)"),
      row("2('ab')", {}, "abab"),
      row("(I2,I2)", {1, 2}, " 1 2"),
      row("3( 'x' )", {}, "xxx"),
      row("", {}, ""),
      row("12X,'|'", {}, "            |"),
  });
}

TEST(RtFormat, MalformedListsAreProgrammingErrors) {
  // This style runs the test program afresh for each death, which stays reliable in a process that
  // also uses threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* bad : {"I", "I0", "F5", "F5.", "F5.x", "G5.0", "A0", "3'x'", "X", "0X",
                          "0(I2)", "I2,", "I2,,I3", ",I2", "I2I3", "I 5", "'abc", "3(I2",
                          "3()", "I2)", "Q5", "1X,I5.2", "I999999"}) {
    // Without NDEBUG the call must die with this message. With NDEBUG the macro merely executes
    // the statement, so each bad list must also return normally there.
    EXPECT_DEBUG_DEATH(rt::format(bad, {1}), "rt: bad edit list") << bad;
  }
}

TEST(RtFormat, MisusedValuesAreProgrammingErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(rt::format("I5", {1.5}), "rt: value of the wrong kind");
  EXPECT_DEBUG_DEATH(rt::format("F5.1", {"x"}), "rt: value of the wrong kind");
  EXPECT_DEBUG_DEATH(rt::format("A", {1}), "rt: value of the wrong kind");
  // A value left over counts as misuse, whereas too few values, as tested above, are legal.
  EXPECT_DEBUG_DEATH(rt::format("I2", {1, 2}), "rt: values left over");
}

#ifdef NDEBUG
// Compiled only with NDEBUG, because these calls would end a debug build. In the second line both
// fields mismatch, and 4 + 3 gives the seven asterisks.
TEST(RtFormat, ReleaseBuildWritesWhatItCan) {
  EXPECT_EQ(rt::format("'AB',I3,Q7,I2", {1, 2}), "AB  1");  // as far as the list parsed
  EXPECT_EQ(rt::format("I4,A3", {1.5, 7}), "*******");      // mismatched fields
  EXPECT_EQ(rt::format("I2", {1, 2}), " 1");                 // left-over value ignored
}
#endif

// ---- free-form lines ----

TEST(RtFree, Lines) {
  struct Case {
    std::string got;
    std::string want;
  };
  // One blank goes before each item unless the item starts with a blank or the one before it ends
  // with one. The items themselves are examined, not the line so far, so an empty text between A
  // and B leaves two blanks. Doubles show up to 15 significant digits and floats up to 7.
  const Case cases[] = {
      {rt::formatFree({" ISS118 WARNING MALAISE PROJECTION", 1.25}),
       " ISS118 WARNING MALAISE PROJECTION 1.25"},
      {rt::formatFree({"IGRA", 17, 249, 0}), " IGRA 17 249 0"},
      {rt::formatFree({" NBXFON= ", 3, " NBXARE= ", 12}), " NBXFON= 3 NBXARE= 12"},
      {rt::formatFree({"------------CREFR1 KO-----------", 5}),
       " ------------CREFR1 KO----------- 5"},
      {rt::formatFree({"CPU LOOP SUR JUMELLES DE L'ARETE", 12}),
       " CPU LOOP SUR JUMELLES DE L'ARETE 12"},
      // numbers
      {rt::formatFree({12.0, -3.0f, 0.1, 0.1f}), " 12.0 -3.0 0.1 0.1"},
      {rt::formatFree({1.0 / 3, 1.0f / 3}), " 0.333333333333333 0.3333333"},
      {rt::formatFree({1e20, 123456789012345.0, 2.5e-8f}), " 1E+20 123456789012345.0 2.5E-08"},
      {rt::formatFree({kNaN, kInf, -kInf}), " NAN INF -INF"},
      {rt::formatFree({std::numeric_limits<I8>::min(), I2{-7}}), " -9223372036854775808 -7"},
      {rt::formatFree({V::logical(true), V::logical(false)}), " T F"},
      // spacing
      {rt::formatFree({"A ", "B", " C"}), " A B C"},
      {rt::formatFree({"A", "", "B"}), " A  B"},
      {rt::formatFree({5}), " 5"},
      {rt::formatFree({}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// ---- internal write ----

struct AreaRow {
  std::string list;
  I4 result;
  std::string area;  // the len characters of the area
  bool guardKept;    // the character after the area is untouched
};

// Writes into an area prefilled with '#', so that the character just after the area shows any
// overrun. len must stay below 48 for that guard to exist. The text is taken by length because the
// area carries no terminator.
AreaRow iwriteRow(std::string_view list, std::initializer_list<V> values, I4 len) {
  char area[48];
  std::memset(area, '#', sizeof area);
  const I4 result = rt::iwrite(area, len, list, values);
  return {std::string(list), result, std::string(area, static_cast<std::size_t>(len)),
          area[len] == '#'};
}

TEST(RtIwrite, IntoArea) {
  struct Case {
    AreaRow got;
    I4 result;
    std::string area;
  };
  // Shorter output is filled with blanks up to the length. Longer output is cut and answers 1: the
  // 17 characters of the ICOD line leave "ICOD =    " in an area of 10. An empty area refuses any
  // text in the same way.
  const Case cases[] = {
      {iwriteRow("'ICOD =',I11,1X,'( YGWSOM  );'", {12}, 30), 0,
       "ICOD =         12 ( YGWSOM  );"},
      {iwriteRow("I7,1X,A12", {3, "PARENT KAKA;"}, 24), 0, "      3 PARENT KAKA;    "},
      {iwriteRow("'ADD CICATRICE:',I4,'/',I4,';'", {2, 17}, 30), 0,
       "ADD CICATRICE:   2/  17;      "},
      {iwriteRow("'ICOD =',I11", {12}, 10), 1, "ICOD =    "},
      {iwriteRow("'ABC'", {}, 0), 1, ""},
      {iwriteRow("", {}, 3), 0, "   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.result, c.result) << c.got.list;
    EXPECT_EQ(c.got.area, c.area) << c.got.list;
    EXPECT_TRUE(c.got.guardKept) << c.got.list << ": written past the area";
  }
}

// ---- internal read ----

template <class T>
struct ReadCase {
  const char* record;
  const char* list;
  I4 status;
  T value;  // on failure: the initial value, which must be left alone
};

// Starts each case from the initial value. On success the expected value must be stored; on
// failure the initial one must survive, so the value column of failing rows is not used.
template <class T>
void expectReads(std::initializer_list<ReadCase<T>> cases, T initial) {
  for (const auto& c : cases) {
    T v = initial;
    EXPECT_EQ(rt::iread(c.record, c.list, {v}), c.status) << '"' << c.record << "\" " << c.list;
    EXPECT_EQ(v, c.status == 0 ? c.value : initial) << '"' << c.record << "\" " << c.list;
  }
}

TEST(RtRead, IntegerFields) {
  // Blanks are skipped wherever they stand, so "- 1 2" reads as -12, and a blank or missing field
  // reads as 0. Range is judged by value, not by digit count: 25 characters with leading zeros
  // give 12, while 2147483648 is refused. A tab is not a blank, and a sign needs a digit.
  expectReads<I4>({
                      {"   12", "I5", 0, 12},
                      {"  -12", "I5", 0, -12},
                      {"- 1 2", "I5", 0, -12},
                      {"+7", "I2", 0, 7},
                      {"     ", "I5", 0, 0},
                      {"", "I8", 0, 0},
                      {"12", "I8", 0, 12},
                      {"123456", "2X,I2", 0, 34},
                      {"2147483647", "I10", 0, 2147483647},
                      {"-2147483648", "I11", 0, std::numeric_limits<I4>::min()},
                      {"0000000000000000000000012", "I25", 0, 12},
                      {"2147483648", "I10", 1, 0},
                      {"-2147483649", "I11", 1, 0},
                      {"99999999999999999999999", "I23", 1, 0},
                      {"12a", "I3", 1, 0},
                      {"1-2", "I3", 1, 0},
                      {"--1", "I3", 1, 0},
                      {"+", "I3", 1, 0},
                      {"1\t2", "I3", 1, 0},
                      {"1.5", "I3", 1, 0},
                  },
                  77);
  expectReads<I8>({
                      {"9223372036854775807", "I19", 0, std::numeric_limits<I8>::max()},
                      {"-9223372036854775808", "I20", 0, std::numeric_limits<I8>::min()},
                      {"9223372036854775808", "I19", 1, 0},
                      {"18446744073709551616", "I20", 1, 0},
                  },
                  77);
  // An unsigned destination accepts "-0" but refuses any other negative value shown here.
  expectReads<std::uint64_t>({
                                 {"18446744073709551615", "I20", 0,
                                  std::numeric_limits<std::uint64_t>::max()},
                                 {"-0", "I2", 0, 0},
                                 {"-1", "I2", 1, 0},
                             },
                             77);
}

TEST(RtRead, HexFields) {
  // Leading zeros may exceed 16 digits, since only the value must fit 64 bits. Digits may be of
  // either case, blanks are skipped, and a sign is an error.
  expectReads<std::uint64_t>({
                                 {"3FF0000000000000", "Z16", 0, 0x3FF0000000000000},
                                 {"3ff0000000000000", "Z16", 0, 0x3FF0000000000000},
                                 {"  A B ", "Z6", 0, 0xAB},
                                 {"                ", "Z16", 0, 0},
                                 {"12345|0000000000000001", "6X,Z16", 0, 1},
                                 {"0000FFFFFFFFFFFFFFFF", "Z20", 0, ~std::uint64_t{0}},
                                 {"10000000000000000", "Z17", 1, 0},
                                 {"12G4", "Z4", 1, 0},
                                 {"-1", "Z2", 1, 0},
                             },
                             77);
  // Hex digits fill the bit pattern of the destination, so eight Fs give -1 in 32 bits instead of
  // overflowing. A ninth significant digit does not fit.
  expectReads<I4>({{"FFFFFFFF", "Z8", 0, -1}, {"100000000", "Z9", 1, 0}}, 77);
  expectReads<I8>({{"FFFFFFFFFFFFFFFE", "Z16", 0, -2}}, 77);
}

TEST(RtRead, TextFieldsAndSequences) {
  std::string a, b;
  // 2X skips "AB", A3 takes "CDE", and A without a width takes whatever remains of the record.
  EXPECT_EQ(rt::iread("ABCDEF", "2X,A3,A", {a, b}), 0);
  EXPECT_EQ(a, "CDE");
  EXPECT_EQ(b, "F");
  EXPECT_EQ(rt::iread("AB", "A4,A", {a, b}), 0);
  // A field that reaches past the end of the record is filled with blanks to its width.
  EXPECT_EQ(a, "AB  ");
  EXPECT_EQ(b, "");

  // The first bad field stops the read; earlier fields are stored, later ones untouched.
  I4 x = 99, y = 99, z = 99;
  // The fields are "  12", "  xx" and "   7". The last one is valid, yet z keeps 99 because
  // reading ended at the second.
  EXPECT_EQ(rt::iread("  12  xx   7", "3I4", {x, y, z}), 1);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 99);
  EXPECT_EQ(z, 99);

  // Fewer destinations than fields: the read stops before the next field.
  EXPECT_EQ(rt::iread("  12  xx", "2I4", {x}), 0);
  EXPECT_EQ(x, 12);
}

TEST(RtRead, MisuseIsAProgrammingError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  I4 x = 0;
  std::string s;
  // F is an edit for writing only; the next two lines pair a field with a destination of the wrong
  // kind.
  EXPECT_DEBUG_DEATH(rt::iread("1.5", "F3.1", {x}), "rt: ");
  EXPECT_DEBUG_DEATH(rt::iread("12", "I2", {s}), "rt: ");
  EXPECT_DEBUG_DEATH(rt::iread("12", "A2", {x}), "rt: ");
  // Spare destinations are misuse, although spare fields are legal.
  EXPECT_DEBUG_DEATH(rt::iread("1 2", "I1", {x, x}), "rt: destinations left over");
}

// The table dump's header and word lines read back through the columns the reader uses.
TEST(RtRead, DumpColumnsReadBack) {
  const std::string header = rt::format("1X,'DUMTAB - LONGUEUR = ',I12,2X,A", {1234567, "T"});
  const std::string oldHeader = " DUMTAB --LONGUEUR=      123";
  const std::string wide = rt::format("1X,A7,'|',A16,'|',R22.14,'|',2I11,'|'",
                                      {"  10==>", "FEDCBA9876543210", -1.0, 1, 2});
  const std::string narrow = rt::format("1X,A4,A16,'|',R14.7,'|',2I9,'|',4I6",
                                        {"   |", "0123456789ABCDEF", 0.0, 0, 0, 0, 0, 0, 0});
  I4 count = 0;
  // 21 is the leading blank plus the 20 characters up to the number. The older header has only 20
  // characters before its 8-wide number, so each form needs its own list.
  EXPECT_EQ(rt::iread(header, "21X,I12", {count}), 0);
  EXPECT_EQ(count, 1234567);
  EXPECT_EQ(rt::iread(oldHeader, "20X,I8", {count}), 0);
  EXPECT_EQ(count, 123);
  std::uint64_t word = 0;
  // 9 covers the blank, the 7-wide label and the bar; in the narrow line below, the blank and the
  // 4-wide label make 5.
  EXPECT_EQ(rt::iread(wide, "9X,Z16", {word}), 0);
  EXPECT_EQ(word, 0xFEDCBA9876543210u);
  // Here the bar is the last character of the 4-wide label. It stands directly before the hex
  // digits, as the separator does in the wide form.
  EXPECT_EQ(narrow[4], '|');
  EXPECT_EQ(rt::iread(narrow, "5X,Z16", {word}), 0);
  EXPECT_EQ(word, 0x0123456789ABCDEFu);
}

TEST_F(RtUnits, ReadRecordFromText) {
  rt::connectInput(5, "first\nsecond\r\n\n  last  ");
  std::string r = "stale";
  // The carriage return is dropped with the line end, other blanks are kept, and a last line
  // without a line end still counts. At the end the status is -1 each time and the record is
  // emptied.
  const std::pair<I4, std::string> want[] = {
      {0, "first"}, {0, "second"}, {0, ""}, {0, "  last  "}, {-1, ""}, {-1, ""}};
  for (const auto& [status, text] : want) {
    EXPECT_EQ(rt::readRecord(5, r), status);
    EXPECT_EQ(r, text);
  }
  rt::connectInput(5, "only\n");
  EXPECT_EQ(rt::readRecord(5, r), 0);
  // A final line end does not produce an extra empty record.
  EXPECT_EQ(rt::readRecord(5, r), -1);
  // Status 2 reports a unit that has no input connected.
  EXPECT_EQ(rt::readRecord(4, r), 2);
}

TEST_F(RtUnits, ReadRecordFromStream) {
  std::istringstream in("a\nb");
  rt::connectInput(5, in);
  std::string r;
  EXPECT_EQ(rt::readRecord(5, r), 0);
  EXPECT_EQ(r, "a");
  EXPECT_EQ(rt::readRecord(5, r), 0);
  EXPECT_EQ(r, "b");
  EXPECT_EQ(rt::readRecord(5, r), -1);

  std::istringstream broken("x\n");
  // A stream in the bad state gives 3, which keeps a read error distinct from the end of input,
  // -1.
  broken.setstate(std::ios::badbit);
  rt::connectInput(5, broken);
  EXPECT_EQ(rt::readRecord(5, r), 3);
  rt::resetUnits();
  EXPECT_EQ(rt::readRecord(5, r), 2);
}

// ---- units ----

TEST_F(RtUnits, UnitSixIsStandardOutput) {
  ::testing::internal::CaptureStdout();
  // write ends its record with a line end and keeps trailing blanks; put and putf add nothing, so
  // the next two calls share one line.
  rt::write(6, "'REC',2X", {});
  rt::put(6, "raw ");
  rt::putf(6, "%d|%s\n", 42, "x");
  // Pushes out buffered text before the captured output is read.
  rt::flush(6);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "REC  \nraw 42|x\n");
}

TEST_F(RtUnits, CaptureKeepsCallOrderAndEmptiesOnRead) {
  rt::capture(6);
  ::testing::internal::CaptureStdout();
  rt::put(6, "***>>> ISTECE ");
  rt::putf(6, "%d\n", -3);
  rt::write(6, "I3", {5});
  rt::writeFree(6, {"NB=", 2});
  rt::put(6, "tail");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // The four ways of writing land in one text in call order. Reading it also empties it, as the
  // next line shows.
  EXPECT_EQ(rt::captured(6), "***>>> ISTECE -3\n  5\n NB= 2\ntail");
  EXPECT_EQ(rt::captured(6), "");
  rt::write(6, "'again'");
  // Starting a capture again discards the pending "again" record.
  rt::capture(6);  // starts empty
  EXPECT_EQ(rt::captured(6), "");
}

TEST_F(RtUnits, OtherUnitsAndStreams) {
  ::testing::internal::CaptureStdout();
  // Unit 11 has no stream, so its text is held in memory and fetched with captured.
  rt::write(11, "'to eleven'");
  std::ostringstream os;
  rt::connect(12, os);
  rt::write(12, "'to twelve',I2", {7});
  rt::put(12, "raw");
  rt::flush(12);
  // A thousand characters must come through putf uncut.
  rt::putf(13, "%s", std::string(1000, 'x').c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(rt::captured(11), "to eleven\n");
  EXPECT_EQ(os.str(), "to twelve 7\nraw");
  // Text sent to a connected stream is not also held in memory.
  EXPECT_EQ(rt::captured(12), "");
  EXPECT_EQ(rt::captured(13), std::string(1000, 'x'));

  // The reset disconnects unit 12: the write below leaves os unchanged and does not reach standard
  // output either.
  rt::resetUnits();
  ::testing::internal::CaptureStdout();
  rt::write(6, "'back on stdout'");
  rt::write(12, "'not into the stream'");
  rt::flush(6);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "back on stdout\n");
  EXPECT_EQ(os.str(), "to twelve 7\nraw");
}

TEST_F(RtUnits, ConcurrentRecordsStayWhole) {
  rt::capture(9);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // t is captured by value because the loop changes it while the threads run. Each record has
      // 7 characters up to the end of I3 and 3 * 5 after that, 22 in total, so a mixed record
      // shows up in its length or its tail.
      for (int k = 0; k < 200; ++k) rt::write(9, "'T',I1,' K',I3,3(1X,F4.1)", {t, k, 1.5, 2.5, 3.5});
    });
  }
  // The threads must finish before the text is fetched, or records would be missing from the count
  // of 4 * 200.
  for (auto& th : threads) th.join();
  std::istringstream lines(rt::captured(9));
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    EXPECT_EQ(line.size(), 22u) << line;
    EXPECT_EQ(line.substr(7), "  1.5  2.5  3.5") << line;
  }
  EXPECT_EQ(n, 800);
}

}  // namespace
