// Helpers shared by the diagnostic listings: caption texts, record ranges, safe 32-bit
// trace arithmetic and the line and cell-map sink of the framed dumps.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "workbase/diagnostics.h"
#include "workbase/records.h"

namespace diag {

inline constexpr I4 kStdout = 6;

// The characters of a text before its first ';', at most `most` of them.
inline std::string textBefore(cT text, I4 length, I4 most) {
  if (text == nullptr || length <= 0 || most <= 0) return {};
  const std::string_view t(text, static_cast<std::size_t>(length));
  const std::size_t semicolon = t.find(';');
  const std::size_t n = std::min<std::size_t>(semicolon == std::string_view::npos ? t.size() : semicolon,
                                              static_cast<std::size_t>(most));
  return std::string(t.substr(0, n));
}

// A text blank-filled (or cut) to n characters.
inline std::string padded(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, std::min(s.size(), n)));
  out.resize(n, ' ');
  return out;
}

// The text without trailing blanks.
inline std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

inline bool inTable(Entity e, I8 i) { return i >= 1 && i <= wb::table(e).NBX; }

// a * 100 + b in 32-bit two's complement arithmetic, without signed overflow.
inline I4 wrap32(I8 v) { return static_cast<I4>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

// |v| of a 32-bit value, in 64 bits.
inline I8 magnitude(I4 v) { return v < 0 ? -I8(v) : I8(v); }

// ---- lines and cell maps of the framed dumps ----

inline constexpr std::size_t kDumpLineWidth = 63;

// Lines of one dump pass.  Every line is counted; it is written into the caller's line
// table only when the write flag is set and the table, whose capacity the caller gave,
// has room for it.  Cell entries likewise go into the caller's cell map up to its capacity.
// Cell map mode 2 of a dump: presets the caller's map, and takes a table for the separator
// entry of every record of the n tables (countOf(code) records of table code = 1 .. n,
// whose first entry lands at offsets[code - 1]).  False when the table is refused; the
// handle of a table taken is left for the caller to release.
template <class CountOf>
bool takeSeparators(DumpCell* cellMap, I4 mapCapacity, I4 n, CountOf countOf, I4* offsets, I4& workHandle,
                    I4*& separatorOf) {
  for (I4 k = 0; k < mapCapacity; ++k) cellMap[k] = DumpCell{63, 5, 0, 0, 0, 0, {}, 0};
  I8 total = 0;
  for (I4 code = 1; code <= n; ++code) {
    offsets[code - 1] = static_cast<I4>(total);
    total += std::max<I4>(countOf(code), 0);
  }
  if (total == 0) return true;
  I4 position = 0;
  if (total > std::numeric_limits<I4>::max() ||
      altes(blk::data().base, 2, static_cast<I4>(total), position, workHandle) != 0)
    return false;
  separatorOf = &blk::tableItem<I4>(blk::data().base, position, 1);
  std::fill(separatorOf, separatorOf + total, 0);
  return true;
}

class DumpSink {
 public:
  DumpSink(bool write, char* lines, I8 lineCapacity, bool cells, DumpCell* map, I8 mapCapacity)
      : write_(write), lines_(lines), lineCapacity_(lineCapacity), cells_(cells), map_(map),
        mapCapacity_(mapCapacity) {}

  // Appends a line (blank-filled or cut to 63 characters); answers its number (from 1).
  I4 line(std::string_view text) {
    ++lineCount_;
    if (write_) {
      if (lines_ != nullptr && lineCount_ <= lineCapacity_) {
        char* at = lines_ + (I8(lineCount_) - 1) * I8(kDumpLineWidth);
        const std::size_t n = std::min(text.size(), kDumpLineWidth);
        std::memcpy(at, text.data(), n);
        std::memset(at + n, ' ', kDumpLineWidth - n);
      } else {
        linesOverflow_ = true;
      }
    }
    return lineCount_;
  }
  // Counts a line without writing it.
  void skipLine() { ++lineCount_; }

  I4 lineCount() const { return lineCount_; }
  bool linesOverflow() const { return linesOverflow_; }

  // Cell entries: the number of the next entry (from 1), the counter, and room for one more.
  bool cellsEnabled() const { return write_ && cells_; }
  I4& entryCounter() { return entries_; }
  I4 entryCounterValue() const { return entries_; }
  bool roomForEntry() {
    if (entries_ < mapCapacity_) return true;
    if (cellsEnabled()) cellsOverflow_ = true;
    return false;
  }
  bool cellsOverflow() const { return cellsOverflow_; }
  DumpCell* map() const { return map_; }

  // Ends the writing pass: turns the separator links of the cell map into entry numbers,
  // releases the separator table and answers the counts.  Returns the stage of an overrun
  // (2 the line table, 3 the cell map), 0 when everything fitted.
  I4 finish(const I4* separatorOf, I4& workHandle, I4& lineCount, I4 mapMode, I4& cellCount) {
    if (separatorOf != nullptr) {
      for (I8 k = 0; k < std::min<I8>(entries_, mapCapacity_); ++k)
        if (map_[k].link != 0) map_[k].link = separatorOf[map_[k].link - 1];
    }
    if (workHandle != 0) detes(workHandle);
    lineCount = lineCount_;
    if (mapMode == 1) cellCount = entries_;
    if (linesOverflow_) return 2;
    if (cellsOverflow_) return 3;
    return 0;
  }

 private:
  bool write_;
  char* lines_;
  I8 lineCapacity_;
  bool cells_;
  DumpCell* map_;
  I8 mapCapacity_;
  I4 lineCount_ = 0;
  I4 entries_ = 0;
  bool linesOverflow_ = false;
  bool cellsOverflow_ = false;
};

// Field name of a cell, 8 characters blank-filled.
inline void setCellName(DumpCell& c, std::string_view name) {
  const std::string n = padded(name, sizeof c.name);
  std::memcpy(c.name, n.data(), sizeof c.name);
}

// A value of 1 to 4 bytes, little-endian, sign-extended.
inline I4 readField(cV value, I4 size) {
  if (value == nullptr || size < 1 || size > 4) return 0;
  std::uint8_t b[4] = {};
  std::memcpy(b, value, static_cast<std::size_t>(size));
  std::uint32_t u = 0;
  for (I4 k = size - 1; k >= 0; --k) u = (u << 8) | b[k];
  if (size < 4 && (b[size - 1] & 0x80) != 0) u |= ~std::uint32_t{0} << (8 * size);
  return static_cast<I4>(u);
}

// Writes one entry at the counter (shared body of dumto3 and dumgo3).  `target` answers the
// link word for a table code and value (0: no link).
template <class Target>
void writeCell(DumpCell* map, std::string_view name, I4 width, I4 style, I4 address, I4 type, I4 size,
               bool enabled, I4& counter, Target target, I4 record) {
  if (!enabled || map == nullptr) {
    ++counter;
    return;
  }
  DumpCell& c = map[counter];
  c.width = width;
  if (style != -1) c.style = style;
  c.link = target();
  c.address = address;
  if (address != 0) {
    c.size = size;
    c.type = type;
    setCellName(c, name);
  }
  c.record = record;
  ++counter;
}

// A printed field of a dump: its name, address, size, type and the table it links into.
struct Field {
  std::string_view name;
  const void* at;
  I4 size;
  I4 type;
  I4 code;  // table code of its link target, 0 none
  I4 value() const { return readField(at, size); }
};

// Lines of a dump with their cell-map entries: a line without fields is one entry of 63
// columns; a line with fields is cut into the cells given.  `link` answers the link word of
// a field (table code, size, field).
template <class Link>
class Dump {
 public:
  Dump(DumpSink& sink, Link link) : s_(sink), link_(link) {}

  void line(const std::string& text, I4 record = 0) {
    s_.line(text);
    cell(static_cast<I4>(kDumpLineWidth), nullptr, record);
  }
  struct Cell {
    I4 width;
    const Field* field;
    I4 style = -1;
  };
  void cells(const std::string& text, std::initializer_list<Cell> parts, I4 record) {
    s_.line(text);
    for (const Cell& c : parts) cell(c.width, c.field, record, c.style);
  }
  // A line and its entry, counted only.
  void skip() {
    s_.skipLine();
    ++s_.entryCounter();
  }
  I4 lineCount() const { return s_.lineCount(); }
  I4 nextEntry() const { return s_.entryCounterValue() + 1; }

 private:
  void cell(I4 width, const Field* f, I4 record, I4 style = -1) {
    const bool enabled = s_.cellsEnabled() && s_.roomForEntry();
    const I4 address = f != nullptr ? iaddr(f->at) : 0;
    writeCell(
        s_.map(), f != nullptr ? f->name : std::string_view(), width, style, address, f ? f->type : 0, f ? f->size : 0,
        enabled, s_.entryCounter(), [&] { return f ? link_(f->code, f->size, f->at) : 0; }, record);
  }
  DumpSink& s_;
  Link link_;
};

// The title lines of the framed dumps: the caller text's characters before its first ';'
// (at most 59) after one blank, blank-filled to 60 columns.
inline std::array<std::string, 3> titleTexts(cT caller, I4 callerLength) {
  const std::string title = padded(std::string(1, ' ').append(textBefore(caller, callerLength, 59)), 60);
  return {rt::format("' ',62('=')"), rt::format("' |',A60,'|'", {title}), rt::format("' +',60('-'),'+'")};
}

// Prints the lines of a dump in the frame: "|" in columns 2 and 63 where they are blank,
// the opening text in columns 48-61 of the first line, the closing line last.
inline void printFramed(char* lines, I4 count, std::string_view opening, std::string_view closing) {
  for (I4 k = 0; k < count; ++k) {
    char* l = lines + I8(k) * I8(kDumpLineWidth);
    if (l[1] == ' ') l[1] = '|';
    if (l[62] == ' ') l[62] = '|';
  }
  if (count >= 1) std::memcpy(lines + 47, opening.data(), std::min<std::size_t>(opening.size(), 14));
  if (count >= 1) {
    const std::string last = padded(rt::format("' ',48('='),A,'=='", {closing}), kDumpLineWidth);
    std::memcpy(lines + (I8(count) - 1) * I8(kDumpLineWidth), last.data(), kDumpLineWidth);
  }
  for (I4 k = 0; k < count; ++k)
    rt::write(kStdout, "A", {std::string_view(lines + I8(k) * I8(kDumpLineWidth), kDumpLineWidth)});
}

}  // namespace diag
