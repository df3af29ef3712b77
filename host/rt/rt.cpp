// Runtime formatted output: edit-list parser and cache, record formatter, free-form lines,
// internal reads, and the output and input units.
#include "platform/rt.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <istream>
#include <limits>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {
namespace {

// ---- parsed edit lists ----

enum class Op : std::uint8_t { Text, Skip, I, Z, F, R, S, G, A, Group };

struct Item {
  Op op = Op::Text;
  I4 count = 1;  // repetitions; for Skip the number of blanks
  I4 w = 0;      // field width; 0 for A without width
  I4 d = 0;      // digits of F, R, S, G
  std::string text;
  std::vector<Item> group;
};

struct EditList {
  std::vector<Item> items;  // as far as the text parsed
  bool ok = true;
};

constexpr I4 kNumberLimit = 99999;  // counts, widths and digits
constexpr int kDepthLimit = 32;     // nesting of groups

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  EditList run() {
    EditList e;
    skipBlanks();
    if (!atEnd()) list(e.items);
    if (!failed_ && !atEnd()) fail("unexpected character");
    e.ok = !failed_;
    return e;
  }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }
  void skipBlanks() {
    while (!atEnd() && peek() == ' ') ++pos_;
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool fail(const char* what) {
    if (!failed_) {
      failed_ = true;
      std::fprintf(stderr, "rt: bad edit list \"%.*s\": %s at column %zu\n",
                   static_cast<int>(s_.size()), s_.data(), what, pos_ + 1);
    }
    return false;
  }

  // list := item { sep item }, ending at the end of the text or before a ')'.
  void list(std::vector<Item>& out) {
    for (;;) {
      if (!item(out)) return;
      const std::size_t before = pos_;
      skipBlanks();
      bool comma = false;
      if (!atEnd() && peek() == ',') {
        comma = true;
        ++pos_;
        skipBlanks();
      }
      if (atEnd() || peek() == ')') {
        if (comma) fail("item expected after ','");
        return;
      }
      if (pos_ == before) {
        fail("separator expected");
        return;
      }
    }
  }

  bool number(I4& n) {
    if (atEnd() || !isDigit(peek())) return fail("number expected");
    I4 v = 0;
    while (!atEnd() && isDigit(peek())) {
      v = v * 10 + (peek() - '0');
      if (v > kNumberLimit) return fail("number too large");
      ++pos_;
    }
    n = v;
    return true;
  }

  bool text(std::vector<Item>& out) {
    const char q = peek();
    ++pos_;
    Item it;
    it.op = Op::Text;
    for (;;) {
      if (atEnd()) return fail("unterminated text");
      const char c = peek();
      ++pos_;
      if (c == q) {
        if (atEnd() || peek() != q) break;
        ++pos_;
      }
      it.text += c;
    }
    out.push_back(std::move(it));
    return true;
  }

  bool item(std::vector<Item>& out) {
    if (atEnd()) return fail("item expected");
    if (peek() == '\'' || peek() == '"') return text(out);
    I4 count = 1;
    bool counted = false;
    if (isDigit(peek())) {
      if (!number(count)) return false;
      if (count < 1) return fail("count below 1");
      counted = true;
    }
    if (atEnd()) return fail("descriptor expected");
    const char c = peek();
    if (c == '(') return group(out, count);
    if (c == '\'' || c == '"') return fail("count before a text");
    ++pos_;
    Item it;
    it.count = count;
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'X':
        if (!counted) return fail("X without a count");
        it.op = Op::Skip;
        break;
      case 'I': it.op = Op::I; break;
      case 'Z': it.op = Op::Z; break;
      case 'F': it.op = Op::F; break;
      case 'R': it.op = Op::R; break;
      case 'S': it.op = Op::S; break;
      case 'G': it.op = Op::G; break;
      case 'A': it.op = Op::A; break;
      default: --pos_; return fail("unknown descriptor");
    }
    if (it.op == Op::A) {
      if (!atEnd() && isDigit(peek())) {
        if (!number(it.w)) return false;
        if (it.w < 1) return fail("width below 1");
      }
    } else if (it.op != Op::Skip) {
      if (!number(it.w)) return false;
      if (it.w < 1) return fail("width below 1");
      if (it.op != Op::I && it.op != Op::Z) {
        if (atEnd() || peek() != '.') return fail("'.' expected");
        ++pos_;
        if (!number(it.d)) return false;
        if (it.op == Op::G && it.d < 1) return fail("G needs a digit count of at least 1");
      }
    }
    out.push_back(std::move(it));
    return true;
  }

  bool group(std::vector<Item>& out, I4 count) {
    if (++depth_ > kDepthLimit) return fail("groups nested too deep");
    ++pos_;
    out.push_back(Item{Op::Group, count, 0, 0, {}, {}});
    std::vector<Item>& inner = out.back().group;
    skipBlanks();
    if (!atEnd() && peek() == ')') return fail("empty group");
    list(inner);
    if (failed_) return false;
    if (atEnd()) return fail("')' expected");
    ++pos_;
    --depth_;
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

// ---- units and state ----

struct OutUnit {
  enum class Mode : std::uint8_t { Stdout, Buffer, Stream } mode = Mode::Buffer;
  std::string buf;
  std::ostream* os = nullptr;
};

struct InUnit {
  std::string text;
  std::size_t pos = 0;
  std::istream* is = nullptr;
};

struct Hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

struct State {
  std::mutex m;
  std::unordered_map<std::string, EditList, Hash, std::equal_to<>> lists;
  std::map<I4, OutUnit> outs;
  std::map<I4, InUnit> ins;
  std::string record;   // scratch: the record being written
  std::string scratch;  // scratch: number conversions
};

// Built on first use and never destroyed, so that printing during load or exit is safe.
State& state() {
  static State* s = new State;
  return *s;
}

const EditList& parsed(State& s, std::string_view list) {
  if (auto it = s.lists.find(list); it != s.lists.end()) return it->second;
  EditList e = Parser(list).run();
  assert(e.ok && "rt: malformed edit list");
  return s.lists.emplace(std::string(list), std::move(e)).first->second;
}

void misuse([[maybe_unused]] const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "rt: %s\n", what);
  assert(!"rt: misuse of an edit list");
#endif
}

OutUnit& outUnit(State& s, I4 unit) {
  auto it = s.outs.find(unit);
  if (it == s.outs.end()) {
    OutUnit u;
    if (unit == 6) u.mode = OutUnit::Mode::Stdout;
    it = s.outs.emplace(unit, std::move(u)).first;
  }
  return it->second;
}

void emit(OutUnit& u, std::string_view text, bool endLine) {
  switch (u.mode) {
    case OutUnit::Mode::Stdout:
      if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
      if (endLine) std::fputc('\n', stdout);
      break;
    case OutUnit::Mode::Buffer:
      u.buf += text;
      if (endLine) u.buf += '\n';
      break;
    case OutUnit::Mode::Stream:
      u.os->write(text.data(), static_cast<std::streamsize>(text.size()));
      if (endLine) u.os->put('\n');
      break;
  }
}

// ---- number conversions ----

// x in the given form and precision, as printf does it in the C locale; 'e' stays lower.
std::string_view toChars(std::string& scratch, R8 x, std::chars_format form, int precision) {
  scratch.resize(static_cast<std::size_t>(precision) + 400);
  const auto r =
      std::to_chars(scratch.data(), scratch.data() + scratch.size(), x, form, precision);
  return {scratch.data(), static_cast<std::size_t>(r.ptr - scratch.data())};
}

std::string_view decimal(char (&buf)[24], const V& v) {
  const auto r = v.isUnsigned ? std::to_chars(buf, buf + sizeof buf, v.bits)
                              : std::to_chars(buf, buf + sizeof buf, static_cast<I8>(v.bits));
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

R8 asReal(const V& v) {
  if (v.kind == V::Kind::Real) return v.real;
  return v.isUnsigned ? static_cast<R8>(v.bits) : static_cast<R8>(static_cast<I8>(v.bits));
}

// The value's bit pattern at its own width.
std::uint64_t bitPattern(const V& v) {
  if (v.kind == V::Kind::Real) {
    if (v.bytes == 4) {
      const R4 f = static_cast<R4>(v.real);
      std::uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      return u;
    }
    std::uint64_t u;
    std::memcpy(&u, &v.real, sizeof u);
    return u;
  }
  return v.bytes >= 8 ? v.bits : v.bits & ((std::uint64_t{1} << (8 * v.bytes)) - 1);
}

// ---- record formatting ----

class Writer {
 public:
  Writer(std::string& out, std::string& scratch, std::initializer_list<V> values)
      : out_(out), scratch_(scratch), v_(values.begin()), n_(values.size()) {}

  void run(const std::vector<Item>& items) {
    for (const Item& it : items) {
      if (stopped_) return;
      step(it);
    }
  }
  bool allUsed() const { return next_ == n_; }

 private:
  void step(const Item& it) {
    switch (it.op) {
      case Op::Text: out_ += it.text; return;
      case Op::Skip: out_.append(static_cast<std::size_t>(it.count), ' '); return;
      case Op::Group:
        for (I4 k = 0; k < it.count && !stopped_; ++k) run(it.group);
        return;
      default:
        for (I4 k = 0; k < it.count; ++k) {
          if (next_ == n_) {
            stopped_ = true;
            return;
          }
          field(it, v_[next_++]);
        }
    }
  }

  void stars(I4 w) { out_.append(static_cast<std::size_t>(w), '*'); }

  // Right-aligned in w columns, or w asterisks when it does not fit.
  void pad(I4 w, std::string_view s) {
    const auto width = static_cast<std::size_t>(w);
    if (s.size() > width) return stars(w);
    out_.append(width - s.size(), ' ');
    out_ += s;
  }

  void mismatch(const Item& it) {
    misuse("value of the wrong kind for its descriptor");
    stars(it.w > 0 ? it.w : 1);
  }

  void field(const Item& it, const V& v) {
    switch (it.op) {
      case Op::I: {
        if (v.kind != V::Kind::Int) return mismatch(it);
        char buf[24];
        return pad(it.w, decimal(buf, v));
      }
      case Op::Z: {
        if (v.kind != V::Kind::Int && v.kind != V::Kind::Real) return mismatch(it);
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, bitPattern(v), 16);
        for (char* p = buf; p != r.ptr; ++p) *p = static_cast<char>(std::toupper(*p));
        return pad(it.w, {buf, static_cast<std::size_t>(r.ptr - buf)});
      }
      case Op::F:
      case Op::R:
      case Op::S:
      case Op::G:
        if (v.kind != V::Kind::Int && v.kind != V::Kind::Real) return mismatch(it);
        return real(it, asReal(v));
      case Op::A: {
        std::string_view s;
        if (v.kind == V::Kind::Text) {
          s = v.str();
        } else if (v.kind == V::Kind::Logical) {
          s = v.bits ? "T" : "F";
        } else {
          return mismatch(it);
        }
        if (it.w == 0) {
          out_ += s;
          return;
        }
        const auto width = static_cast<std::size_t>(it.w);
        out_ += s.substr(0, width);
        if (s.size() < width) out_.append(width - s.size(), ' ');
        return;
      }
      default: return;
    }
  }

  // Fixed form with d decimals; a point even when d is 0.
  void fixed(I4 w, R8 x, I4 d) {
    std::string_view s = toChars(scratch_, x, std::chars_format::fixed, d);
    if (d == 0) {
      scratch_[s.size()] = '.';
      s = {scratch_.data(), s.size() + 1};
    }
    pad(w, s);
  }

  // Exponent form with d digits after the point: [-]D.DDDE+XX.
  void exponent(I4 w, R8 x, I4 d) {
    std::size_t n = toChars(scratch_, x, std::chars_format::scientific, d).size();
    char* p = scratch_.data();
    const auto e = static_cast<std::size_t>(std::find(p, p + n, 'e') - p);
    p[e] = 'E';
    if (d == 0) {
      std::memmove(p + e + 1, p + e, n - e);
      p[e] = '.';
      ++n;
    }
    pad(w, {p, n});
  }

  void real(const Item& it, R8 x) {
    if (std::isnan(x)) return pad(it.w, "NaN");
    if (std::isinf(x)) return pad(it.w, x > 0 ? "Inf" : "-Inf");
    switch (it.op) {
      case Op::F: return fixed(it.w, x, it.d);
      case Op::R:
      case Op::S: return exponent(it.w, x, it.d);
      default: break;
    }
    // G: the exponent after rounding to d significant digits chooses the form.
    if (x == 0) return fixed(it.w, x, it.d);
    const std::string_view s = toChars(scratch_, x, std::chars_format::scientific, it.d - 1);
    const std::size_t e = s.find('e');
    int exp10 = 0;
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp10);
    if (exp10 >= -1 && exp10 < it.d) return fixed(it.w, x, it.d - (exp10 >= 0 ? exp10 + 1 : 0));
    exponent(it.w, x, it.d - 1);
  }

  std::string& out_;
  std::string& scratch_;
  const V* v_;
  std::size_t n_;
  std::size_t next_ = 0;
  bool stopped_ = false;
};

void formatInto(State& s, std::string& out, std::string_view list,
                std::initializer_list<V> values) {
  out.clear();
  Writer w(out, s.scratch, values);
  w.run(parsed(s, list).items);
  if (!w.allUsed()) misuse("values left over at the end of the edit list");
}

// ---- free-form lines ----

void freeItem(std::string& out, const V& v) {
  switch (v.kind) {
    case V::Kind::Text: out += v.str(); return;
    case V::Kind::Logical: out += v.bits ? 'T' : 'F'; return;
    case V::Kind::Int: {
      char d[24];
      out += decimal(d, v);
      return;
    }
    case V::Kind::Real: {
      char buf[40];
      const auto r = std::to_chars(buf, buf + sizeof buf, v.real, std::chars_format::general,
                                   v.bytes == 4 ? 7 : 15);
      std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
      for (char* p = buf; p != r.ptr; ++p) *p = static_cast<char>(std::toupper(*p));
      out += s;
      if (s.find_first_of(".ENI") == std::string_view::npos) out += ".0";
      return;
    }
  }
}

void formatFreeInto(std::string& out, std::initializer_list<V> items) {
  out.clear();
  bool first = true;
  bool endsBlank = false;
  for (const V& v : items) {
    const std::size_t start = out.size();
    freeItem(out, v);
    const bool empty = out.size() == start;
    const bool beginsBlank = !empty && out[start] == ' ';
    if (first ? !(v.kind == V::Kind::Text && beginsBlank) : !(endsBlank || beginsBlank)) {
      out.insert(start, 1, ' ');
    }
    endsBlank = !empty && out.back() == ' ';
    first = false;
  }
}

// ---- internal read ----

bool isBlank(char c) { return c == ' '; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class Reader {
 public:
  Reader(std::string_view record, std::initializer_list<Out> outs)
      : rec_(record), o_(outs.begin()), n_(outs.size()) {}

  // 0, or 1 at the first field in error.
  I4 run(const std::vector<Item>& items) {
    for (const Item& it : items) {
      if (stopped_ || status_ != 0) break;
      step(it);
    }
    return status_;
  }
  bool allUsed() const { return next_ == n_ || status_ != 0; }

 private:
  void step(const Item& it) {
    switch (it.op) {
      case Op::Skip: pos_ += static_cast<std::size_t>(it.count); return;
      case Op::Group:
        for (I4 k = 0; k < it.count && !stopped_ && status_ == 0; ++k) run(it.group);
        return;
      case Op::I:
      case Op::Z:
      case Op::A:
        for (I4 k = 0; k < it.count && status_ == 0; ++k) {
          if (next_ == n_) {
            stopped_ = true;
            return;
          }
          field(it, o_[next_++]);
        }
        return;
      default:
        misuse("edit list item that cannot be read");
        status_ = 1;
    }
  }

  // Characters [pos, pos + w) of the record padded with blanks; advances pos.
  std::string_view take(std::size_t w, std::size_t& blanksAfter) {
    const std::size_t from = pos_ < rec_.size() ? pos_ : rec_.size();
    const std::size_t avail = rec_.size() - from;
    const std::size_t n = w < avail ? w : avail;
    blanksAfter = w - n;
    pos_ += w;
    return rec_.substr(from, n);
  }

  void field(const Item& it, const Out& o) {
    if (it.op == Op::A) {
      if (o.kind != Out::Kind::Text) return fail("A read into a number");
      auto& s = *static_cast<std::string*>(o.p);
      if (it.w == 0) {
        s = pos_ < rec_.size() ? std::string(rec_.substr(pos_)) : std::string();
        pos_ = rec_.size();
        return;
      }
      std::size_t blanks = 0;
      s = take(static_cast<std::size_t>(it.w), blanks);
      s.append(blanks, ' ');
      return;
    }
    if (o.kind == Out::Kind::Text) return fail("number read into a text");
    std::size_t blanks = 0;
    const std::string_view f = take(static_cast<std::size_t>(it.w), blanks);
    if (it.op == Op::I) return integer(f, o);
    hex(f, o);
  }

  void fail(const char* what) {
    misuse(what);
    status_ = 1;
  }

  void integer(std::string_view f, const Out& o) {
    bool neg = false, sign = false, digits = false;
    std::uint64_t mag = 0;
    for (const char c : f) {
      if (isBlank(c)) continue;
      if ((c == '+' || c == '-') && !sign && !digits) {
        sign = true;
        neg = c == '-';
        continue;
      }
      if (c < '0' || c > '9') return void(status_ = 1);
      const auto dig = static_cast<std::uint64_t>(c - '0');
      if (mag > (std::numeric_limits<std::uint64_t>::max() - dig) / 10) return void(status_ = 1);
      mag = mag * 10 + dig;
      digits = true;
    }
    if (sign && !digits) return void(status_ = 1);
    switch (o.kind) {
      case Out::Kind::I32: {
        const std::uint64_t lim = neg ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
        if (mag > lim) return void(status_ = 1);
        *static_cast<I4*>(o.p) = neg && mag ? -static_cast<I4>(mag - 1) - 1 : static_cast<I4>(mag);
        return;
      }
      case Out::Kind::I64: {
        const std::uint64_t lim = neg ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
        if (mag > lim) return void(status_ = 1);
        *static_cast<I8*>(o.p) = neg && mag ? -static_cast<I8>(mag - 1) - 1 : static_cast<I8>(mag);
        return;
      }
      case Out::Kind::U64:
        if (neg && mag) return void(status_ = 1);
        *static_cast<std::uint64_t*>(o.p) = mag;
        return;
      case Out::Kind::Text: return;
    }
  }

  void hex(std::string_view f, const Out& o) {
    std::uint64_t value = 0;
    int significant = 0;
    for (const char c : f) {
      if (isBlank(c)) continue;
      const int h = hexDigit(c);
      if (h < 0) return void(status_ = 1);
      if (significant == 0 && h == 0) continue;
      if (++significant > 16) return void(status_ = 1);
      value = (value << 4) | static_cast<std::uint64_t>(h);
    }
    switch (o.kind) {
      case Out::Kind::I32:
        if (value > 0xFFFFFFFFu) return void(status_ = 1);
        *static_cast<I4*>(o.p) = static_cast<I4>(static_cast<std::uint32_t>(value));
        return;
      case Out::Kind::I64: *static_cast<I8*>(o.p) = static_cast<I8>(value); return;
      case Out::Kind::U64: *static_cast<std::uint64_t*>(o.p) = value; return;
      case Out::Kind::Text: return;
    }
  }

  std::string_view rec_;
  const Out* o_;
  std::size_t n_;
  std::size_t next_ = 0;
  std::size_t pos_ = 0;
  bool stopped_ = false;
  I4 status_ = 0;
};

}  // namespace

// ---- entry points ----

void write(I4 unit, std::string_view editList, std::initializer_list<V> values) {
  State& s = state();
  std::lock_guard lock(s.m);
  formatInto(s, s.record, editList, values);
  emit(outUnit(s, unit), s.record, true);
}

std::string format(std::string_view editList, std::initializer_list<V> values) {
  State& s = state();
  std::lock_guard lock(s.m);
  std::string out;
  formatInto(s, out, editList, values);
  return out;
}

void writeFree(I4 unit, std::initializer_list<V> items) {
  State& s = state();
  std::lock_guard lock(s.m);
  formatFreeInto(s.record, items);
  emit(outUnit(s, unit), s.record, true);
}

std::string formatFree(std::initializer_list<V> items) {
  std::string out;
  formatFreeInto(out, items);
  return out;
}

void put(I4 unit, std::string_view text) {
  State& s = state();
  std::lock_guard lock(s.m);
  emit(outUnit(s, unit), text, false);
}

void putf(I4 unit, const char* cfmt, ...) {
  char buf[512];
  std::string big;
  std::string_view text;
  va_list ap;
  va_start(ap, cfmt);
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(buf, sizeof buf, cfmt, ap);
  va_end(ap);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf) {
    text = {buf, static_cast<std::size_t>(n)};
  } else if (n > 0) {
    big.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), cfmt, again);
    text = {big.data(), static_cast<std::size_t>(n)};
  }
  va_end(again);
  put(unit, text);
}

I4 iwrite(char* area, I4 len, std::string_view editList, std::initializer_list<V> values) {
  State& s = state();
  std::lock_guard lock(s.m);
  formatInto(s, s.record, editList, values);
  const std::size_t room = len > 0 ? static_cast<std::size_t>(len) : 0;
  const std::size_t n = s.record.size() < room ? s.record.size() : room;
  if (n > 0) std::memcpy(area, s.record.data(), n);
  if (room > n) std::memset(area + n, ' ', room - n);
  return s.record.size() > room ? 1 : 0;
}

I4 readRecord(I4 unit, std::string& record) {
  State& s = state();
  std::lock_guard lock(s.m);
  record.clear();
  const auto it = s.ins.find(unit);
  if (it == s.ins.end()) return 2;
  InUnit& u = it->second;
  if (u.is) {
    if (!std::getline(*u.is, record)) return u.is->eof() && !u.is->bad() ? -1 : 3;
  } else {
    if (u.pos >= u.text.size()) return -1;
    const std::size_t nl = u.text.find('\n', u.pos);
    const std::size_t end = nl == std::string::npos ? u.text.size() : nl;
    record.assign(u.text, u.pos, end - u.pos);
    u.pos = nl == std::string::npos ? u.text.size() : nl + 1;
  }
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return 0;
}

I4 iread(std::string_view record, std::string_view editList, std::initializer_list<Out> outs) {
  State& s = state();
  std::lock_guard lock(s.m);
  Reader r(record, outs);
  const I4 status = r.run(parsed(s, editList).items);
  if (!r.allUsed()) misuse("destinations left over at the end of the edit list");
  return status;
}

void capture(I4 unit) {
  State& s = state();
  std::lock_guard lock(s.m);
  OutUnit& u = outUnit(s, unit);
  u.mode = OutUnit::Mode::Buffer;
  u.buf.clear();
  u.os = nullptr;
}

std::string captured(I4 unit) {
  State& s = state();
  std::lock_guard lock(s.m);
  const auto it = s.outs.find(unit);
  if (it == s.outs.end()) return {};
  return std::exchange(it->second.buf, std::string());
}

void connect(I4 unit, std::ostream& os) {
  State& s = state();
  std::lock_guard lock(s.m);
  OutUnit& u = outUnit(s, unit);
  u.mode = OutUnit::Mode::Stream;
  u.buf.clear();
  u.os = &os;
}

void connectInput(I4 unit, std::string text) {
  State& s = state();
  std::lock_guard lock(s.m);
  s.ins[unit] = InUnit{std::move(text), 0, nullptr};
}

void connectInput(I4 unit, std::istream& is) {
  State& s = state();
  std::lock_guard lock(s.m);
  s.ins[unit] = InUnit{{}, 0, &is};
}

void flush(I4 unit) {
  State& s = state();
  std::lock_guard lock(s.m);
  const auto it = s.outs.find(unit);
  const OutUnit::Mode mode =
      it != s.outs.end() ? it->second.mode
                         : (unit == 6 ? OutUnit::Mode::Stdout : OutUnit::Mode::Buffer);
  if (mode == OutUnit::Mode::Stdout) std::fflush(stdout);
  if (mode == OutUnit::Mode::Stream) it->second.os->flush();
}

void resetUnits() {
  State& s = state();
  std::lock_guard lock(s.m);
  s.outs.clear();
  s.ins.clear();
}

}  // namespace rt
