// The modification bracket of the current model, the host's switch cell and the registry
// of modifiable elements.

#include <algorithm>
#include <string>
#include <unordered_set>

#include "elements/growlist.h"
#include "elements/registry.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Serves three separate pieces of process-wide state through C entry points. sofmod and sogmod
// raise and drop the current model's modification flag. swcxr1 sets the word whose low bit decides
// whether swcrep keeps or clears its value. ytsmar holds pairs of new and old element numbers in
// one host-allocated list: numbers enter as equal pairs, get renumbered, translate other lists and
// are finally committed. A zero list handle means that nothing is allocated.
constexpr I4 kFixedStandardsModel = 46;
constexpr I4 kStdout = 6;

// SwitchCell: the switch word (on when its low bit is set) and the stored value.
struct SwitchCell {
  I4 word = 0, value = 0;
};
SwitchCell cell;

// ModifiableElementRegistry: pair j is entries 2j - 1 (new number) and 2j (old number).
struct Registry {
  // Counted in single numbers, two to a pair: a count of 6 is 3 pairs, and pair 3 is entries 5
  // (new) and 6 (old).
  GrowList list{0, 0, 0, 0, 2};
  I4 area[2] = {};  // the reference area of the list
  I4 pairs() const { return list.count / 2; }
  I4& entry(I4 k) { return growlist::entry<I4>(area, list, k); }
  I4& fresh(I4 j) { return entry(2 * j - 1); }
  I4& old(I4 j) { return entry(2 * j); }
};
Registry registry;

void dumpLine(I4 j, const char* which, I4 number) {
  I4 pointer = 0, ier = 0, type = 0, subtype = 0;
  giucnz(number, pointer, ier);
  lectyp(pointer, type, subtype);
  rt::write(kStdout, std::string("'") + which + "  ELEMENT:',I4,' JELE/IGRA:',I8,'/',I8,' ITP:',I4,' ITS:',I4",
            {j, number, pointer, type, subtype});
}

void dump() {
  const std::string dashes(53, '-');
  rt::write(kStdout, "A", {dashes});
  if (registry.list.handle == 0) {
    rt::write(kStdout, "1X,A", {" DUMP YTSMAR STRUCTURE NON ALOUEE "});
    rt::write(kStdout, "A", {dashes});
    return;
  }
  rt::write(kStdout, "1X,A", {" DUMP YTSMAR DES JELES MODIFIABLES "});
  rt::write(kStdout, "A", {dashes});
  for (I4 j = 1; j <= registry.pairs(); ++j) {
    dumpLine(j, "NEW", registry.fresh(j));
    dumpLine(j, "OLD", registry.old(j));
    rt::write(kStdout, "");
  }
}

// Appends (e, e) for each entry e that no pair holds as its old number.
void registerNew(V base, GrowList& list, I4 from) {
  // The set also catches repeats within the list itself: with old number 5 held, the list 5, 7, 7
  // appends only (7, 7). The caller must have grown the registry first, since nothing here checks
  // for room.
  std::unordered_set<I4> held;
  for (I4 j = 1; j <= registry.pairs(); ++j) held.insert(registry.old(j));
  for (I4 k = from; k <= list.count; ++k) {
    const I4 e = growlist::entry<I4>(base, list, k);
    if (!held.insert(e).second) continue;
    // The count goes up first because pairs() must already name the pair being filled.
    registry.list.count += 2;
    registry.fresh(registry.pairs()) = e;
    registry.old(registry.pairs()) = e;
  }
}

}  // namespace

extern "C" {

I4 sofmod(I ier) {
  ier = 0;
  const I4 model = blk::currentModel();
  I4 type = 0, subtype = 0;
  lectyp(model, type, subtype);
  if (subtype != kFixedStandardsModel) {
    I4 flagElement = 0;
    // A refusal returns before modfan and autfon, so the bracket is not opened.
    if (recfan(model, flagElement) == 1 && deffan(model, flagElement, ier) != 0) {
      trace::failure(1000 + ier, "SOFMOD  ");
      return 1;
    }
  }
  modfan(1);
  autfon();
  return 0;
}

void sogmod() {
  if ((tstfan() & 1) != 0) modfan(0);
  autfof();
}

void swcxr1(cI mode, I value) {
  if (mode == 1) cell.word = value;
  if (mode == 2) value = cell.word;
}

void swcrep(cI mode, I value) {
  // Only the low bit counts: a word of 3 is on, a word of 2 is off.
  const bool on = (cell.word & 1) != 0;
  if (mode == 1) {
    if (on) {
      cell.value = value;
    } else {
      cell.value = 0;
      value = 0;
    }
  } else if (mode == 2) {
    // Switching off through swcxr1 does not touch the stored value, so it is answered again once
    // the switch is back on, unless a mode 1 call in between cleared it.
    value = on ? cell.value : 0;
  }
}

void ytsmar(cI mode, V base, GrowList& list, I ier) {
  ier = 0;
  auto grow = [&](I4 stage, I4 words) {
    if (sorall(registry.area, registry.list, words, 0, ier) == 0) return true;
    trace::failure(trace::stepHundred(stage, ier), "YTSMAR;");
    return false;
  };
  switch (mode) {
    case 0:
      if (registry.list.handle != 0) detes(registry.list.handle);
      registry.list = GrowList{0, 0, 0, 0, 2};
      return;
    case 1: {
      if (registry.list.handle == 0 || registry.pairs() == 0) {
        list.count = 0;
        return;
      }
      // The count is set again only after the entries are written, so the early return does not
      // announce entries that were never filled.
      list.count = 0;
      list.kind = 2;
      if (sorall(base, list, registry.list.count, 0, ier) != 0) {
        trace::failure(trace::stepHundred(1, ier), "YTSMAR;");
        return;
      }
      for (I4 j = 1; j <= registry.pairs(); ++j)
        growlist::entry<I4>(base, list, j) = registry.fresh(j) != 0 ? registry.fresh(j) : registry.old(j);
      list.count = registry.pairs();
      return;
    }
    case 2:
      // Asks for the worst case, every entry appended: 3 pairs and 4 entries need 6 + 8 = 14
      // numbers. A negative count adds nothing.
      if (!grow(2, registry.list.count + 2 * std::max(list.count, 0))) return;
      registerNew(base, list, 1);
      return;
    case 3:
      // Keeps the handle and the storage for reuse, unlike mode 0.
      registry.list.count = 0;
      return;
    case 4: {
      if (!grow(4, registry.list.count + 2 * std::max(list.count, 0))) return;
      // Pairs match list entries by position. Pairs (new, old) (10, 10), (11, 11) with the list
      // 20, 11, 30 become (20, 10), (11, 11), (30, 30). Unlike mode 2, the appended entries are
      // not compared with numbers already held.
      const I4 common = std::min(registry.pairs(), list.count);
      for (I4 j = 1; j <= common; ++j) {
        const I4 e = growlist::entry<I4>(base, list, j);
        if (e != registry.old(j)) registry.fresh(j) = e;
      }
      for (I4 k = common + 1; k <= list.count; ++k) {
        const I4 e = growlist::entry<I4>(base, list, k);
        registry.list.count += 2;
        registry.fresh(registry.pairs()) = e;
        registry.old(registry.pairs()) = e;
      }
      return;
    }
    case 5:
      for (I4 j = 1; j <= registry.pairs(); ++j)
        if (registry.fresh(j) != 0) registry.old(j) = registry.fresh(j);
      return;
    case 6:
      if (registry.list.handle == 0) return;
      for (I4 k = 1; k <= list.count; ++k) {
        I4& e = growlist::entry<I4>(base, list, k);
        // The scan goes on with the replaced number, so pair order matters: 5 to 7 followed by 7
        // to 9 turns 5 into 9, while the reverse order stops at 7.
        for (I4 j = 1; j <= registry.pairs(); ++j)
          if (registry.old(j) == e && registry.fresh(j) != 0) e = registry.fresh(j);
      }
      return;
    case -1:
      dump();
      return;
    default:
      return;
  }
}

}  // extern "C"
