// The DUMTAB listing of a table of 8-byte words, in five layouts, and its reader.
//
// The reader takes nothing on trust: the header count must be a table length, every word
// line must carry its 16 hexadecimal digits, and a table it obtains grows with the words
// actually read, so a listing that claims more words than it holds costs no more memory
// than it brings.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/rt.h"
#include "platform/sysserv.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"

namespace {

constexpr I4 kTitleLength = 45;
constexpr I4 kWideLayout = 4;
constexpr I4 kWideOverride = 5;  // extvs answer that asks for 80-column listings
constexpr I4 kHexDigits = 16;

constexpr I4 kMalformed = 1;  // a header count or word line that cannot be read
constexpr I4 kAllocationRefused = 36;
constexpr I4 kCountOutOfRange = 161;

// A table obtained by the reader starts with room for this many words and doubles as the
// words come in.
constexpr I8 kFirstGrowth = 4096;

// The 8 bytes of a word in its readings.
struct WordViews {
  std::uint64_t bits;
  R8 real;
  I4 i32[2];
  R4 r32[2];
  I2 i16[4];
  char chars[8];
};

WordViews viewsOf(const std::byte* w) {
  WordViews v{};
  std::memcpy(&v.bits, w, 8);
  std::memcpy(&v.real, w, 8);
  std::memcpy(v.i32, w, 8);
  std::memcpy(v.r32, w, 8);
  std::memcpy(v.i16, w, 8);
  std::memcpy(v.chars, w, 8);
  // Bytes that are not printable are shown as '.', so that no word can break its line.
  for (char& c : v.chars)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '.';
  return v;
}

std::string printable(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '.';
  return s;
}

// Row labels: every tenth word numbered.
std::string labelNarrow(I4 i) { return i % 10 == 0 ? rt::format("I4,'==>'", {i}) : std::string(7, ' '); }

std::string labelWide(I4 i, I4 count) {
  if (i % 10 == 0) return rt::format("I3,'>'", {i % 1000});
  if (i % 10 == 9 && i > 998 && i < count) return rt::format("I2,'M>'", {(i + 1) / 1000});
  return "   |";
}

void writeWord(I4 unit, I4 layout, I4 i, I4 count, const std::byte* word) {
  const WordViews v = viewsOf(word);
  char hexText[kHexDigits];
  writez(word, 8, hexText, kHexDigits);
  const std::string_view hex(hexText, kHexDigits);
  const std::string_view chars(v.chars, 8);
  switch (layout) {
    case 1:
      rt::write(unit, "1X,A7,'|',A16,'|',I6,3(1X,I6),'|',R22.14,'|',R16.8,'|',R16.8,'|'",
                {labelNarrow(i), hex, v.i16[0], v.i16[1], v.i16[2], v.i16[3], v.real, v.r32[0], v.r32[1]});
      break;
    case 2:
      rt::write(unit, "1X,A7,'|',A16,'|',I6,3(1X,I6),'|',R22.14,'|'",
                {labelNarrow(i), hex, v.i16[0], v.i16[1], v.i16[2], v.i16[3], v.real});
      break;
    case 3:
      rt::write(unit, "1X,A7,'|',A16,'|',R22.14,'|',2I11,'|'", {labelNarrow(i), hex, v.real, v.i32[0], v.i32[1]});
      break;
    case kWideLayout:
      rt::write(unit, "1X,A4,A16,'|',R14.7,'|',2I9,'|',4I6",
                {labelWide(i, count), hex, v.real, v.i32[0], v.i32[1], v.i16[0], v.i16[1], v.i16[2], v.i16[3]});
      break;
    default:
      rt::write(unit, "1X,A7,'|',A16,'|',R22.14,'|',A8,'|',2I11,'|',2S11.4,'|',4I6,'|'",
                {labelNarrow(i), hex, v.real, chars, v.i32[0], v.i32[1], v.r32[0], v.r32[1], v.i16[0], v.i16[1],
                 v.i16[2], v.i16[3]});
      break;
  }
}

void writeListing(I4 unit, I4 layout, cV table, I4 count, cT title, I4 titleLength) {
  if (layout < 0 || layout > kWideLayout) layout = 0;
  I4 override = 0;
  extvs(override);
  if (override == kWideOverride) layout = kWideLayout;

  std::string head;
  if (title != nullptr && titleLength > 0) {
    const I4 semicolon = indec(title, titleLength, ";", 1, 0, 1);
    head.assign(title, static_cast<std::size_t>(std::min(semicolon > 0 ? semicolon - 1 : titleLength, kTitleLength)));
  }
  rt::write(unit, "");
  rt::write(unit, "");
  rt::write(unit, "1X,'DUMTAB - LONGUEUR = ',I12,2X,A", {count, printable(head)});
  const I4 address = iaddr(table);
  char hexAddress[8];
  writez(&address, 4, hexAddress, 8);
  rt::write(unit, "1X,'       - ADRESSE  = ',I12,1X,' HEXA:',A8", {address, std::string_view(hexAddress, 8)});
  const auto* words = static_cast<const std::byte*>(table);
  for (I4 i = 1; i <= count; ++i) writeWord(unit, layout, i, count, words + (I8(i) - 1) * 8);
}

// ---- reading ----

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The word of a word line from its hexadecimal column (columns `first` to `first` + 15).
I4 wordOf(const std::string& line, std::size_t first, std::uint64_t& word) {
  if (line.size() < first - 1 + kHexDigits) return kMalformed;
  for (std::size_t k = 0; k < kHexDigits; ++k)
    if (!isHexDigit(line[first - 1 + k])) return kMalformed;
  const std::string_view items = first == 6 ? "5X,Z16" : "9X,Z16";
  return rt::iread(line, items, {word}) == 0 ? 0 : kMalformed;
}

// Finds the header and reads past the address line; the count, -1 for an empty table.
I4 readHeader(I4 unit, I8& count) {
  std::string line;
  count = 0;
  while (count == 0) {
    if (const I4 r = rt::readRecord(unit, line); r != 0) return r;
    const std::string_view head(line);
    I4 r = 0;
    if (head.substr(0, 20) == " DUMTAB --LONGUEUR= ") {
      r = rt::iread(line, "20X,I8", {count});
    } else if (head.substr(0, 21) == " DUMTAB - LONGUEUR = ") {
      r = rt::iread(line, "21X,I12", {count});
    } else {
      continue;
    }
    if (r != 0) return kMalformed;
    if (count == 0) count = -1;
  }
  if (count < -1 || count > std::numeric_limits<I4>::max()) return kCountOutOfRange;
  return rt::readRecord(unit, line);
}

// Room for `words` words in a table of the reader; position answers where word 1 - 1 lies.
bool grow(V base, I handle, I position, I capacity, I8 words) {
  I4 at = position;
  if (altes(base, 3, static_cast<I4>(words), at, handle) != 0) return false;
  position = at - 1;
  capacity = static_cast<I4>(words);
  return true;
}

}  // namespace

extern "C" {

void dumtab(cV table, cI count, cT title, I4 titleLength) {
  writeListing(diag::kStdout, 0, table, count, title, titleLength);
}

void dumtaf(cI unit, cI layout, cV table, cI count, cT title, I4 titleLength) {
  writeListing(unit, layout, table, count, title, titleLength);
}

I4 dumlec(cI unit, V base, I handle, I position, I count, I capacity, I status) {
  count = 0;
  status = 0;
  I8 n = 0;
  if (const I4 r = readHeader(unit, n); r != 0) {
    status = r;
    return 1;
  }
  if (n == -1) return 0;

  // The caller's table when it has room for the count; otherwise a table of our own that
  // grows with the words read.
  const bool own = capacity < n;
  if (own && !grow(base, handle, position, capacity, std::min(n, std::max<I8>(kFirstGrowth, capacity)))) {
    status = kAllocationRefused;
    return 1;
  }

  std::string line;
  std::size_t hexColumn = 10;
  for (I8 k = 1; k <= n; ++k) {
    if (own && k > capacity && !grow(base, handle, position, capacity, std::min(n, 2 * I8(capacity)))) {
      status = kAllocationRefused;
      return 1;
    }
    if (const I4 r = rt::readRecord(unit, line); r != 0) {
      status = r;
      return 1;
    }
    if (k == 1 && line.size() >= 5 && line[4] == '|') hexColumn = 6;
    std::uint64_t word = 0;
    if (const I4 r = wordOf(line, hexColumn, word); r != 0) {
      status = r;
      return 1;
    }
    std::memcpy(static_cast<std::byte*>(base) + (I8(position) + k - 1) * 8, &word, 8);
  }
  count = static_cast<I4>(n);
  return 0;
}

}  // extern "C"
