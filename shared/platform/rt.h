// Runtime formatted output and internal reads and writes: records written with an edit
// list, free-form lines, raw text, and the reading of records and fields.
//
// Edit lists: items separated by "," or blanks (mixed freely):
//   'text' or "text"   written unchanged; a doubled quote inside stands for one quote
//   nX                 n blanks (reading: skip n characters)
//   Iw  Zw             integer, decimal or upper-case hexadecimal, right-aligned in w
//   Fw.d               fixed point, d decimals          Rw.d  Sw.d   exponent form (%.*E)
//   Gw.d               d significant digits, fixed when 0.1 <= |x| < 10^d, else as R
//   Aw  A              text (or logical T/F): first w characters, blank-padded on the right
//   k<descriptor>      repeats a descriptor; k(list) repeats a group; groups nest
// Letters may be of either case.  A value too wide for its numeric field gives w asterisks.
// A data descriptor takes the next value; when none is left the record ends before it, so
// texts and blanks after the last value are still written.  There is no reversion.
// A malformed list, a value of the wrong kind or a value left over is a programming
// error: an assert in a debug build; a release build writes the record as far as the list
// parsed, fills a mismatched field with asterisks and ignores left-over values.
// Parsed lists are cached by their text; only the first use of a list parses it.
//
// Units: unit 6 is the process's standard output (flushed at exit with the C streams);
// any other output unit that was never connected writes into an in-memory buffer of its
// own.  Records end with one '\n'; raw text is written as is; both go to the same sink in
// call order.  Nothing here opens files.  All entry points may be called from several
// threads; the state is built on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/types.h"

namespace rt {

// One value of a record: an integer (its width is kept for Z), a real, a text or a logical.
struct V {
  enum class Kind : std::uint8_t { Int, Real, Text, Logical };

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
             !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>)
  V(T v)  // NOLINT(google-explicit-constructor): values are listed as {1, 2.5, "x"}
      : kind(Kind::Int), bytes(static_cast<std::uint8_t>(sizeof(T))),
        isUnsigned(std::is_unsigned_v<T>), bits(static_cast<std::uint64_t>(v)) {}
  V(R4 v) : kind(Kind::Real), bytes(4), real(static_cast<R8>(v)) {}
  V(R8 v) : kind(Kind::Real), bytes(8), real(v) {}
  V(std::string_view s) : kind(Kind::Text), text{s.data(), s.size()} {}
  V(const char* s) : V(std::string_view(s)) {}
  V(const std::string& s) : V(std::string_view(s)) {}
  V(bool) = delete;  // a logical is written V::logical(b)
  static V logical(bool b) {
    V v(I4{b ? 1 : 0});
    v.kind = Kind::Logical;
    return v;
  }

  Kind kind;
  std::uint8_t bytes = 0;   // size of the integer or real as passed
  bool isUnsigned = false;  // integer of an unsigned type
  struct Chars {
    const char* data;
    std::size_t size;
  };
  union {
    std::uint64_t bits;  // integer, sign-extended to 64 bits; logical: 0 or 1
    R8 real;             // real, widened to double
    Chars text;          // the caller's characters, valid for the call
  };
  std::string_view str() const { return {text.data, text.size}; }
};

// Formats a record with an edit list and writes it with its line end to the unit.
void write(I4 unit, std::string_view editList, std::initializer_list<V> values = {});
// The record alone, without line end.
std::string format(std::string_view editList, std::initializer_list<V> values = {});

// Free-form line: each item as text (integers in decimal, f64 as %.15G and f32 as %.7G
// with ".0" added to a number without ".", "E", "N" or "I", logicals as T or F), joined
// by one blank except after an item that ends with a blank or before one that begins
// with a blank; the line starts with a blank unless its first item is a text beginning
// with one.  An empty item list is an empty record.
void writeFree(I4 unit, std::initializer_list<V> items);
std::string formatFree(std::initializer_list<V> items);  // the line alone, no line end

// Raw text, no line end added.  putf follows the C printf rules.
void put(I4 unit, std::string_view text);
void putf(I4 unit, const char* cfmt, ...) __attribute__((format(printf, 2, 3)));

// Internal write: the record into area[0..len), blank-filled on the right.  Answers 1 when
// the record is longer than len (the area then holds its first len characters), else 0.
I4 iwrite(char* area, I4 len, std::string_view editList, std::initializer_list<V> values);

// Next line of an input unit without its line end ("\n" or "\r\n").  Answers 0, -1 at
// end of input, 2 when the unit is not connected, 3 on a read error of the stream.
I4 readRecord(I4 unit, std::string& record);

// A destination of iread.
struct Out {
  enum class Kind : std::uint8_t { I32, I64, U64, Text };
  Out(I4& v) : kind(Kind::I32), p(&v) {}
  Out(I8& v) : kind(Kind::I64), p(&v) {}
  Out(std::uint64_t& v) : kind(Kind::U64), p(&v) {}
  Out(std::string& v) : kind(Kind::Text), p(&v) {}
  Kind kind;
  void* p;
};

// Internal read of fields out of a record with the items nX, Iw, Zw, Aw (A: the rest of
// the record).  The record is taken as padded with blanks to any length.  Blanks in I and
// Z fields are ignored and an all-blank field reads 0; I takes an optional sign and
// decimal digits, Z up to 16 significant hexadecimal digits of either case.  A value that
// does not fit its destination (I32: a 32-bit integer, or 32 bits for Z; U64: no sign) or
// any other character answers 1, leaving that destination and those after it unchanged.
// Answers 0 on success.
I4 iread(std::string_view record, std::string_view editList, std::initializer_list<Out> outs);

// ---- host and test control ----
void capture(I4 unit);         // the unit writes into an in-memory buffer, emptied now
std::string captured(I4 unit); // the buffer's text; the buffer is emptied
void connect(I4 unit, std::ostream& os);  // the stream must outlive the connection
void connectInput(I4 unit, std::string text);
void connectInput(I4 unit, std::istream& is);
void flush(I4 unit);
void resetUnits();  // every unit as at start: unit 6 on standard output, no input
}  // namespace rt
