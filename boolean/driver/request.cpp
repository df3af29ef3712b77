// The request of a Boolean: its driver options, the work-area block of a run and the
// working tolerance with its accessor issgsg.
//
// State: the BooleanTolerance, a double of the library's storage, 0 at load.

#include "boolean/driver/request.h"

#include "boolean/driver/driver.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/options.h"

namespace {

bd::BooleanTolerance tolerance = 0.0;

constexpr R8 kToleranceShare = 0.1;  // of TOL(1)

}  // namespace

bd::BooleanTolerance& bd::booleanTolerance() { return tolerance; }

bool options::keepsWorkBase(cV list) {
  const std::byte* header = nullptr;
  return TaggedOptionList(list).findFirst(kKeepWorkBase, header) && TaggedOptionList::Option(header).value(1) == 1;
}

I4 options::migrationMode(cV list) {
  I4 mode = 1;
  TaggedOptionList(list).forEach([&](const TaggedOptionList::Option& option) {
    if (option.tag() == kMigrationMode) mode = option.value(1);
    return true;
  });
  return mode;
}

bool options::onlyDriverOptions(cV list) {
  bool only = true;
  const bool whole = TaggedOptionList(list).forEach([&](const TaggedOptionList::Option& option) {
    only = option.tag() == kKeepWorkBase || option.tag() == kMigrationMode;
    return only;
  });
  return only && whole;
}

void WorkAreaBlock::reset() {
  for (WorkArea& a : area) {
    a.handle = 0;
    a.start = 1;
    a.capacity = 0;
  }
}

void WorkAreaBlock::release() {
  for (WorkArea& a : area) {
    if (a.handle != 0) detes(a.handle);
    a.handle = 0;
    a.start = 1;
    a.capacity = 0;
  }
}

extern "C" {

void issgsg(cI mode, R value) {
  switch (mode) {
    case 0: value = tolerance; break;
    case 1: tolerance = value; break;
    default:
      tolerance = kToleranceShare * blk::TOL(1);
      value = tolerance;
      break;
  }
}

}  // extern "C"
