// Visual values and display calls, kept in the display-state store.  The element's visual
// attribute word belongs to the element database and is never touched here.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "cdb_internal.h"
#include "core/state.h"
#include "displaystate.h"
#include "host.h"
#include "platform/cdb.h"
#include "platform/gutil.h"

namespace k7gutil {

namespace {

constexpr I4 kBad = kBadElement;
constexpr I4 kFormLink = 122;

constexpr I4 kFirstFamilyLow = 3, kFirstFamilyHigh = 5;
constexpr I4 kSecondFamily = 6;

std::unordered_map<I4, Entry>& entries() {
  static std::unordered_map<I4, Entry> map;
  return map;
}

bool isLive(I4 element) { return element != 0 && cdb::flags(element).live; }

bool firstFamily(I4 number) { return number >= kFirstFamilyLow && number <= kFirstFamilyHigh; }

// The default of visual value `number` for any type code.
I4 defaultValue(I4 /*typeCode*/, I4 number) { return number; }

I4 logical(bool b) { return b ? kLogicalTrue : kLogicalFalse; }

// The first non-zero of the candidates, else `value`.
I4 firstNonZero(std::initializer_list<I4> candidates, I4 value) {
  for (I4 c : candidates)
    if (c != 0) return c;
  return value;
}

// Writes one of the four outputs shared by the value readers.
I4 answer(I4 result, I4 v, I& value, I& extra1, I& extra2, I& ier) {
  value = v;
  extra1 = 0;
  extra2 = 0;
  ier = result == 0 ? 0 : kBad;
  return result;
}

struct Answers {
  I4 admissibility = 1;
  std::vector<I4> reservation;
};
Answers& answers() {
  static Answers a;
  return a;
}

}  // namespace

I4 admissibility() { return answers().admissibility; }
void noteReservation(I4 count, const I4* records) {
  answers().reservation.assign(records, records + 3 * std::max(count, 0));
}

Entry* findEntry(I4 element) {
  auto& map = entries();
  const auto it = map.find(element);
  if (it == map.end()) return nullptr;
  if (!isLive(element)) {
    map.erase(it);
    return nullptr;
  }
  return &it->second;
}

Entry* obtainEntry(I4 element) {
  if (!isLive(element)) {
    entries().erase(element);
    return nullptr;
  }
  return &entries()[element];
}

void clearEntries() { entries().clear(); }

namespace test {

std::optional<Entry> entry(I4 element) {
  host::ensureInit();
  if (const Entry* e = findEntry(element)) return *e;
  return std::nullopt;
}

std::size_t entryCount() {
  host::ensureInit();
  std::erase_if(entries(), [](const auto& kv) { return !isLive(kv.first); });
  return entries().size();
}

void setFirstFamily(I4 element, const std::array<I4, 3>& values) {
  host::ensureInit();
  if (Entry* e = obtainEntry(element)) e->firstFamily = values;
}

void setSecondFamily(I4 element, I4 value) {
  host::ensureInit();
  if (Entry* e = obtainEntry(element)) e->secondFamily = value;
}

void setColour(I4 element, I4 colour) {
  host::ensureInit();
  if (Entry* e = obtainEntry(element)) e->colour = colour;
}

void setIsoCounts(I4 face, I4 u, I4 v) {
  host::ensureInit();
  if (Entry* e = obtainEntry(face)) {
    e->isoU = u;
    e->isoV = v;
  }
}

void setAdmissibility(I4 answer) { answers().admissibility = answer; }
std::vector<I4> lastReservation() { return answers().reservation; }

void reset() {
  clearEntries();
  answers() = {};
}

}  // namespace test

}  // namespace k7gutil

void host::resetUtilities() { k7gutil::test::reset(); }

using k7gutil::Entry;
using k7gutil::findEntry;
using k7gutil::obtainEntry;

extern "C" {

// ---- first family: values 3, 4, 5 ----

I4 vi177q(cI element, I hasOwn, I ier) {
  host::ensureInit();
  const I4 p = element;
  if (!k7gutil::isLive(p)) {
    hasOwn = kLogicalFalse;
    ier = k7gutil::kBad;
    return 1;
  }
  const Entry* e = findEntry(p);
  hasOwn = k7gutil::logical(e && e->firstFamily);
  ier = 0;
  return 0;
}

I4 vi177r(cI element, cI number, I value, I extra1, I extra2, I ier) {
  host::ensureInit();
  const I4 p = element, n = number;
  if (!k7gutil::isLive(p) || !k7gutil::firstFamily(n))
    return k7gutil::answer(1, 0, value, extra1, extra2, ier);
  I4 type = 0, subtype = 0;
  lectyp(p, type, subtype);
  const Entry* e = findEntry(p);
  const I4 v = e && e->firstFamily ? (*e->firstFamily)[std::size_t(n - k7gutil::kFirstFamilyLow)]
                                   : k7gutil::defaultValue(type, n);
  return k7gutil::answer(0, v, value, extra1, extra2, ier);
}

I4 vi177i(cI typeCode, cI number, I value, I extra1, I extra2, I ier) {
  host::ensureInit();
  const I4 t = typeCode, n = number;
  if (!k7gutil::firstFamily(n)) return k7gutil::answer(1, 0, value, extra1, extra2, ier);
  return k7gutil::answer(0, k7gutil::defaultValue(t, n), value, extra1, extra2, ier);
}

// ---- second family: value 6 ----

I4 vi173q(cI element, I present, I value) {
  host::ensureInit();
  const I4 p = element;
  const Entry* e = findEntry(p);
  const bool own = e && e->secondFamily;
  const I4 v = own ? *e->secondFamily : 0;
  present = k7gutil::logical(own);
  value = v;
  return k7gutil::isLive(p) ? 0 : 1;
}

I4 vi173r(cI element, cI number, I value, I extra1, I extra2, I ier) {
  host::ensureInit();
  const I4 p = element, n = number;
  if (!k7gutil::isLive(p) || n != k7gutil::kSecondFamily)
    return k7gutil::answer(1, 0, value, extra1, extra2, ier);
  I4 type = 0, subtype = 0;
  lectyp(p, type, subtype);
  const Entry* e = findEntry(p);
  const I4 v = e && e->secondFamily ? *e->secondFamily : k7gutil::defaultValue(type, n);
  return k7gutil::answer(0, v, value, extra1, extra2, ier);
}

I4 vi173s(cI typeCode, cI number, I value, I extra1, I extra2, I ier) {
  host::ensureInit();
  const I4 t = typeCode, n = number;
  if (n != k7gutil::kSecondFamily) return k7gutil::answer(1, 0, value, extra1, extra2, ier);
  return k7gutil::answer(0, k7gutil::defaultValue(t, n), value, extra1, extra2, ier);
}

I4 vi173c(cI element, I word) {
  host::ensureInit();
  const I4 p = element;
  Entry* e = obtainEntry(p);
  if (!e) {
    word = k7gutil::kBad;
    return 1;
  }
  if (!e->secondFamily) {
    I4 type = 0, subtype = 0;
    lectyp(p, type, subtype);
    e->secondFamily = k7gutil::defaultValue(type, k7gutil::kSecondFamily);
  }
  word = 0;
  return 0;
}

I4 vi173d(cI source, cI target, cI value) {
  host::ensureInit();
  const I4 s = source, t = target, given = value;
  if (!k7gutil::isLive(s) || !k7gutil::isLive(t)) return 1;
  const Entry* from = findEntry(s);
  const I4 v = from && from->secondFamily ? *from->secondFamily : given;
  obtainEntry(t)->secondFamily = v;
  return 0;
}

// ---- display values ----

I4 colhfr(cI element, I colour) {
  host::ensureInit();
  const I4 p = element;
  I4 form = 0;
  I4 c = 0;
  if (lecchn(k7gutil::kFormLink, p, 0, form) == 0)
    if (const Entry* e = findEntry(form)) c = e->colour;
  colour = c;
  return 0;
}

I4 vismm2(cI colour, cI formColour, cI word, I value) {
  value = k7gutil::firstNonZero({word, colour, formColour}, value);
  return 0;
}

I4 vismmo(cI colour, cI word, I value) {
  value = k7gutil::firstNonZero({word, colour}, value);
  return 0;
}

I4 visms2(I value, cI formColour, cI word) {
  value = k7gutil::firstNonZero({word, formColour}, value);
  return 0;
}

I4 vismso(I value, cI word) {
  value = k7gutil::firstNonZero({word}, value);
  return 0;
}

// ---- graphic attributes ----

I4 gralec(cI face, I isoU, I isoV, I errorWord) {
  host::ensureInit();
  const I4 p = face;
  const Entry* e = findEntry(p);
  const I4 u = e ? e->isoU : 0, v = e ? e->isoV : 0;
  const bool known = k7gutil::isLive(p);
  isoU = u;
  isoV = v;
  errorWord = known ? 0 : k7gutil::kBad;
  return known ? 0 : 1;
}

I4 facat2(cI face, cI isoAttribute, cI boundaryAttribute) {
  host::ensureInit();
  Entry* e = obtainEntry(face);
  if (!e) return 1;
  e->isoAttribute = isoAttribute;
  e->boundaryAttribute = boundaryAttribute;
  return 0;
}

I4 surat2(cI surface, cI isoAttribute, cI boundaryAttribute) {
  return facat2(surface, isoAttribute, boundaryAttribute);
}

I4 velft(cI /*code*/, I4* pair, I third) {
  pair[1] = k7gutil::admissibility();
  third = 0;
  return 0;
}

I4 ajodap(cI count, const I4* records, I ier) {
  k7gutil::noteReservation(count, records);
  ier = 0;
  return 0;
}

// ---- display ----

I4 visele(cI element) {
  host::ensureInit();
  Entry* e = obtainEntry(element);
  if (!e) return 1;
  e->displayed = true;
  return 0;
}

I4 visreg(cI face) {
  host::ensureInit();
  Entry* e = obtainEntry(face);
  if (!e) return 1;
  e->registered = true;
  return 0;
}

I4 msgid() { return 0; }

I4 mbufa1(cI element, I ier) {
  host::ensureInit();
  Entry* e = obtainEntry(element);
  if (!e) {
    ier = k7gutil::kBadElement;
    return 1;
  }
  e->displayed = true;
  ier = 0;
  return 0;
}

I4 mbusel(const std::int8_t& on, cI element) {
  host::ensureInit();
  const bool set = (on & 1) != 0;
  Entry* e = obtainEntry(element);
  if (!e) return 1;
  e->highlighted = set;
  return 0;
}

I4 mbures(cI element) {
  host::ensureInit();
  Entry* e = obtainEntry(element);
  if (!e) return 1;
  e->highlighted = false;
  return 0;
}

I4 mbushp(const std::int8_t& shown, cI element) {
  host::ensureInit();
  Entry* e = obtainEntry(element);
  if (!e) return 1;
  e->shown = (shown & 1) != 0;
  return 0;
}

// ---- explicit boundaries and copies ----

I4 vi177c(cI element, I ier) {
  host::ensureInit();
  const I4 p = element;
  Entry* e = obtainEntry(p);
  if (!e) {
    ier = k7gutil::kBad;
    return 1;
  }
  if (!e->firstFamily) {
    I4 type = 0, subtype = 0;
    lectyp(p, type, subtype);
    e->firstFamily = std::array<I4, 3>{k7gutil::defaultValue(type, 3), k7gutil::defaultValue(type, 4),
                                       k7gutil::defaultValue(type, 5)};
  }
  ier = 0;
  return 0;
}

I4 mbucol(cI colour, cI element) {
  host::ensureInit();
  const I4 c = colour;
  Entry* e = obtainEntry(element);
  if (!e) return 1;
  e->colour = c;
  return 0;
}

I4 giccol(const char* /*context*/, cI elementNumber, cI colour, I ier, I4 /*contextLength*/) {
  host::ensureInit();
  const I4 c = colour;
  I4 pointer = 0, e = 0;
  if (giucnz(elementNumber, pointer, e) != 0 || pointer == 0) {
    ier = 14;
    return 1;
  }
  Entry* entry = obtainEntry(pointer);
  if (!entry) {
    ier = 14;
    return 1;
  }
  entry->colour = c;
  ier = 0;
  return 0;
}

I4 axsvis(cI /*element*/, cV /*record*/) { return 0; }

}  // extern "C"
