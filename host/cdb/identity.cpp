// Element identity, types and models; element-query calls; names and
// verification messages.

#include <string>

#include "cdb/store.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/cdb.h"

using namespace cdb::store;

namespace {

// The record an element number names, erased elements included; nullptr when it names
// nothing (numbers past the last pointer included).
Element* recordOfNumber(Store& s, I4 number) {
  return recordAt(s, static_cast<std::uint32_t>(number), number > 0);
}

// The element an element number names; nullptr when it names nothing live.
Element* byNumber(Store& s, I4 number) {
  Element* e = recordOfNumber(s, number);
  return e && !e->erased ? e : nullptr;
}
Element* byNumber(I4 number) { return byNumber(state(), number); }

// 3 when the number or pointer named an element that has been erased, else 27.
I4 whyUnknown(const Element* e) { return e && e->erased ? kErased : kUnknown; }

I4 convert(cI reference, I pointer, I type, I word, I allowed, I ier) {
  host::ensureInit();
  const Element* e = byNumber(reference);
  if (!e) {
    ier = kUnknown;
    return 1;
  }
  pointer = pointerOf(*e);
  type = resolvedType(*e);
  word = e->subtype;
  allowed = e->temporary ? 0 : 1;
  ier = 0;
  return 0;
}

}  // namespace

extern "C" {


I4 giucnz(cI number, I pointer, I ier) {
  Store* s = readyStore;
  if (s == nullptr) [[unlikely]]
    return setUpThen(giucnz, number, pointer, ier);
  if (const Element* e = byNumber(*s, number)) {
    pointer = pointerOf(*e);
    ier = 0;
    return 0;
  }
  pointer = 0;
  ier = whyUnknown(recordOfNumber(*s, number));
  return 1;
}

I4 giurec(cI pointer, I number, I ier) {
  host::ensureInit();
  if (const Element* e = live(pointer)) {
    number = e->number;
    ier = 0;
    return 0;
  }
  number = 0;
  ier = whyUnknown(record(pointer));
  return 1;
}

I4 giupla(cI pointer, I out) {
  host::ensureInit();
  const Element* e = live(pointer);
  out = e ? e->number : 0;
  return e ? 0 : 1;
}

void lectyp(cI pointer, I type, I subtype) {
  Store* s = readyStore;
  if (s == nullptr) [[unlikely]]
    return setUpThen(lectyp, pointer, type, subtype);
  const Element* e = live(*s, pointer);
  type = e ? e->type : 0;
  subtype = e ? e->subtype : 0;
}

I4 modtys(cI pointer, cI subtype) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) return 1;
  e->subtype = subtype;
  return 0;
}

I4 lecide(cI pointer, cI, V identifier, cI length) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e) {
    writeBlankPadded(identifier, length, {});
    return 1;
  }
  writeBlankPadded(identifier, length, e->identifier.empty() ? std::string("E").append(std::to_string(e->number)) : e->identifier);
  return 0;
}

I4 rececc(cI pointer, I model) {
  host::ensureInit();
  const Element* e = live(pointer);
  model = e ? e->model : 0;
  return e ? 0 : 1;
}

I4 recgeo(cI model, I geometryModel) {
  host::ensureInit();
  const Element* e = live(model);
  if (!e || !e->isModel) {
    geometryModel = 0;
    return 1;
  }
  geometryModel = e->geometryModel != 0 ? e->geometryModel : model;
  return 0;
}


I4 giuchg(cI model, I ier) {
  host::ensureInit();
  if (!isModel(model)) {
    ier = kUnknown;
    return 1;
  }
  host::setCurrentModel(model);
  ier = 0;
  return 0;
}

I4 giucnv(cI reference, I pointer, I type, I word, I allowed, I ier) {
  return convert(reference, pointer, type, word, allowed, ier);
}

I4 giucn1(cI reference, I pointer, I type, I word, I allowed, I ier) {
  return convert(reference, pointer, type, word, allowed, ier);
}

I4 giuuty(cI pointer, I type, I subtype) {
  host::ensureInit();
  const Element* e = live(pointer);
  type = e ? e->type : 0;
  subtype = e ? e->subtype : 0;
  return e ? 0 : 1;
}

I4 giuwst(cI, cI, cI, I ier) {
  ier = 0;
  return 0;
}

I4 giutws(cI, I stateOut, I flag) {
  host::ensureInit();
  stateOut = state().giutwsState;
  flag = state().giutwsFlag;
  return 0;
}

I4 giuvis(cI number, cI) {
  host::ensureInit();
  Element* e = byNumber(number);
  if (!e) return 1;
  e->visual |= 1 << 17;
  return 0;
}

}  // extern "C"

namespace {
I4 sizeOfZone2(cI pointer, I value, I ier) {
  host::ensureInit();
  Element* e = live(pointer);
  if (!e) {
    value = 0;
    ier = kUnknown;
    return 1;
  }
  const Zone* z = findZone(*e, 2);
  value = z ? z->length : 0;
  ier = 0;
  return 0;
}

I4 matrixOf(cI pointer, I first, I second, I ier) {
  host::ensureInit();
  const Element* e = live(pointer);
  if (!e) {
    first = second = 0;
    ier = kUnknown;
    return 1;
  }
  first = static_cast<I4>(e->parts.size());
  second = static_cast<I4>(e->users.size());
  ier = 0;
  return 0;
}
}  // namespace

extern "C" {

I4 giuesi(cI pointer, cI, I value, I ier) { return sizeOfZone2(pointer, value, ier); }
I4 giues2(cI pointer, cI, I value, I ier) { return sizeOfZone2(pointer, value, ier); }
I4 giuema(cI pointer, cI, I first, I second, I ier) { return matrixOf(pointer, first, second, ier); }
I4 giuem2(cI pointer, cI, I first, I second, I ier) { return matrixOf(pointer, first, second, ier); }


void msgver(cT routine, cT textArg, cI pointer, cI code, cI routineLength, cI textLength) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Verify, text(routine, routineLength), code, pointer, text(textArg, textLength));
}

I4 gueloc(cV, V name, cI length) {
  writeBlankPadded(name, length, "CONTEXT1");
  return 0;
}

}  // extern "C"
