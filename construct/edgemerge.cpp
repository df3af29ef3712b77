// The merge of two coincident edges (klumgs): one ring kept and the other's edges made
// again on it (chnare), the table of which element replaced which built from inventories of
// the elements around the edges before and after (kluccr, kluccz), the host told through
// its callback, the replaced elements erased.  tovrch refuses two edges of one wire or face.

#include <algorithm>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "construct/mergelog.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// The kinds written into inventory entries. Geometry is entered as 247 even when its own type is
// 246 or 248, so that kluccz can pair geometries of different types.
constexpr I4 kKindCurve = 3, kKindGeometry = 247, kKindEdge = 249;

// One old / new element pair, one 8-byte word.
struct MergePair {
  // Both are element numbers, not pointers. Equal numbers mean that the element outlived the
  // merge.
  I4 oldElement, newElement;
};
// The host's callback receives the address of the first pair, so this layout is part of its
// interface.
static_assert(sizeof(MergePair) == 8 && offsetof(MergePair, oldElement) == 0 && offsetof(MergePair, newElement) == 4);

// One inventory entry: three 32-bit words.
struct InventoryEntry {
  // For an edge, third starts as the number of its support, or 0 without one. Once signed it holds
  // minus the position of the edge's signature. For a curve or geometry it is 0.
  I4 element, kind, third;
};
static_assert(sizeof(InventoryEntry) == 12 && offsetof(InventoryEntry, kind) == 4 &&
              offsetof(InventoryEntry, third) == 8);
constexpr I4 kEntryWords = 3;

// A growable table of 32-bit words in `data`.
struct WordTable {
  // start counts from 1 and capacity is in 32-bit words, while the unit of used depends on the
  // table: entries in one, words in the other.
  I4 handle = 0, start = 0, capacity = 0, used = 0;
  // The address is worked out from the base at each call, so take it again after reserve instead
  // of keeping it. With start 11, word 1 lies 10 words past the base.
  I4* word(I4 k) const { return reinterpret_cast<I4*>(blk::data().base) + (start - 1) + (k - 1); }  // k from 1
  // Takes the total wanted, not the increase. A refusal leaves capacity as it was.
  bool reserve(I4 words) {
    if (altes(blk::data().base, 2, words, start, handle) != 0) return false;
    capacity = words;
    return true;
  }
  void release() {
    if (handle != 0) detes(handle);
    *this = WordTable{};
  }
};

// The two tables of an inventory: entries (used = the entry count) and signatures (used =
// words).
struct Inventory {
  WordTable entries, signatures;
  // Entries are numbered from 1, three words apart: entry 3 begins at word 7. This returns a copy,
  // so a change takes effect only through set.
  InventoryEntry entry(I4 k) const {
    InventoryEntry e;
    std::memcpy(&e, entries.word(kEntryWords * (k - 1) + 1), sizeof e);
    return e;
  }
  void set(I4 k, const InventoryEntry& e) { std::memcpy(entries.word(kEntryWords * (k - 1) + 1), &e, sizeof e); }
};

// klumg1 lowers start by one after allocating, so that pair 1 falls on the first allocated word: a
// start of 5 is kept as 4, and pair(1) reads word 5.
struct MergeTableDescriptor {
  I4 handle = 0, start = 0, capacity = 0, count = 0;
  MergePair* pair(I4 k) const { return reinterpret_cast<MergePair*>(blk::dataWord(start + k)); }  // k from 1
};

// Shared by the whole merge: klumg1 allocates it, kluccz fills it, klumgs passes it to the host
// and frees it. A merge started from within the callback would overwrite it.
MergeTableDescriptor table;

// 0 stands for failure, so callers treat a 0 as a read error and never store it as an element.
I4 number(I4 pointer) {
  I4 n = 0, e = 0;
  return giurec(pointer, n, e) == 0 && e == 0 ? n : 0;
}

// Appends the inventory of each listed element (element numbers).
I4 kluccr(const I4* elements, cI count, Inventory& inv, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "KLUCCR  "};
  // The inventories before and after the merge share one table. Remembering where this call began
  // keeps the signing below away from entries of an earlier call.
  const I4 firstOfCall = inv.entries.used + 1;
  const auto append = [&](const InventoryEntry& e) { inv.set(++inv.entries.used, e); };
  for (I4 i = 1; i <= count; ++i) {
    I4 pointer = 0, e = 0;
    if (giucnz(elements[i - 1], pointer, e) != 0) return fail(1, ier::kMissingOrWrongType);
    const I4 type = elemtype::resolvedType(pointer);
    I4 s = 0, g = 0, h = 0;
    if (type == elemtype::kEdge) {
      // In each case h becomes the element whose chain of edges is walked, and s and g the curve
      // and geometry to enter. An edge for which recbpl finds no geometry heads its own chain and
      // brings no curve entries.
      if (recbpl(pointer, g) != 0) {
        g = 0;
        h = pointer;
      } else {
        if (lecchn(elemtype::kLinkComponents, g, 0, s) != 0 || s == 0) return fail(2, ier::kReadFailed);
        h = g;
      }
    } else if (type == 2 || type == 3) {
      s = pointer;
      if (lecchn(elemtype::kLinkComponents, s, 0, g) != 0 || g == 0) return fail(3, ier::kReadFailed);
      h = g;
    } else if (type == 246 || type == 247 || type == 248) {
      // A geometry without a linked curve is accepted: s stays 0, and its edges are entered
      // without the curve and geometry pair.
      g = pointer;
      if (lecchn(elemtype::kLinkComponents, g, 0, s) != 0) s = 0;
      h = g;
    } else {
      return fail(5, ier::kMissingOrWrongType);
    }
    I4 m = 0;
    nomeci(elemtype::kLinkEdges, h, m);
    if (inv.entries.handle == 0 || inv.entries.capacity - kEntryWords * inv.entries.used < 3 * m + 3) {
      const I4 more = ((count - i) * 3 + 3) * (m + 1);
      if (!inv.entries.reserve(inv.entries.capacity + more)) return fail(6, ier::kAllocationRefused);
    }
    if (s != 0) {
      const I4 sn = number(s), gn = number(g);
      if (sn == 0) return fail(9, ier::kReadFailed);
      if (gn == 0) return fail(10, ier::kReadFailed);
      append({sn, kKindCurve, 0});
      append({gn, kKindGeometry, 0});
    }
    const auto appendEdge = [&](I4 edge) {
      I4 support = 0, supportType = 0;
      recfon(edge, support, supportType);
      const I4 en = number(edge), sn = support != 0 ? number(support) : 0;
      if (en == 0) return fail(11, ier::kReadFailed);
      if (support != 0 && sn == 0) return fail(12, ier::kReadFailed);
      append({en, kKindEdge, sn});
      return 0;
    };
    if (elemtype::resolvedType(h) == elemtype::kEdge && appendEdge(h) != 0) return 1;
    // The walk also ends when it comes back to h, so an edge heading its own ring, entered just
    // before, is not entered twice.
    for (I4 cursor = 0, next = 0; lecchn(elemtype::kLinkEdges, h, cursor, next) == 0 && next != 0 && next != h;
         cursor = next) {
      if (inv.entries.capacity - kEntryWords * inv.entries.used < kEntryWords &&
          !inv.entries.reserve(inv.entries.capacity + 3 * (m + 1)))
        return fail(6, ier::kAllocationRefused);
      if (elemtype::resolvedType(next) == elemtype::kEdge && appendEdge(next) != 0) return 1;
    }
  }
  // Edges of this call on one support are told apart by the signature of their children.
  const auto sign = [&](I4 k) {
    // Writes the signature of one edge: the number of words that follow, the support, then the
    // sorted numbers of its children. Support 40 with children 12 and 7 gives 3, 40, 7, 12.
    InventoryEntry entry = inv.entry(k);
    I4 pointer = 0, e = 0;
    if (giucnz(entry.element, pointer, e) != 0) return fail(7, ier::kMissingOrWrongType);
    I4 children = 0;
    lecnfi(pointer, children);
    std::vector<I4> users;
    for (I4 cursor = 0, child = 0; recfil(pointer, cursor, child) == 0 && child != 0; cursor = child) {
      const I4 n = number(child);
      if (n == 0) return fail(13, ier::kReadFailed);
      users.push_back(n);
    }
    const I4 needed = static_cast<I4>(users.size()) + 2;
    if (inv.signatures.handle == 0 || inv.signatures.capacity - inv.signatures.used < needed) {
      if (!inv.signatures.reserve(inv.signatures.capacity + 10 * needed)) return fail(8, ier::kAllocationRefused);
    }
    // Sorting makes the signature independent of the order in which the children are chained,
    // which may differ before and after the merge.
    if (users.size() >= 2) {
      const I4 n = static_cast<I4>(users.size()), one = 1;
      std::vector<I4> work(users.size());
      sori4(users.data(), one, n, one, work.data());
    }
    const I4 at = inv.signatures.used + 1;
    *inv.signatures.word(at) = needed - 1;
    *inv.signatures.word(at + 1) = entry.third;
    for (std::size_t u = 0; u < users.size(); ++u) *inv.signatures.word(at + 2 + static_cast<I4>(u)) = users[u];
    inv.signatures.used += needed;
    // Positions start at 1, so a signed entry is always negative and cannot be taken for a support
    // number or for 0. The loop below skips it for that reason.
    entry.third = -at;
    inv.set(k, entry);
    (void)children;
    return 0;
  };
  for (I4 j = firstOfCall; j <= inv.entries.used; ++j) {
    // A copy taken before signing: it still holds the support number when the later edges are
    // compared with it, although sign has replaced the stored value by then. An edge alone on its
    // support keeps the plain number.
    const InventoryEntry ej = inv.entry(j);
    if (ej.kind != kKindEdge || ej.third <= 0) continue;
    bool signedJ = false;
    for (I4 m = j + 1; m <= inv.entries.used; ++m) {
      const InventoryEntry em = inv.entry(m);
      if (em.kind != kKindEdge || em.third != ej.third) continue;
      if (!signedJ) {
        if (sign(j) != 0) return 1;
        signedJ = true;
      }
      if (sign(m) != 0) return 1;
    }
  }
  return 0;
}

// Takes the negative positions stored in third. The leading count is compared first, then that
// many words after it, so the support and each child must agree.
bool sameSignature(const Inventory& inv, I4 a, I4 b) {
  const I4 c = *inv.signatures.word(-a);
  if (c != *inv.signatures.word(-b)) return false;
  for (I4 k = 0; k <= c; ++k)
    if (*inv.signatures.word(-a + k) != *inv.signatures.word(-b + k)) return false;
  return true;
}

// One pair per old entry: the new entry of the same element, else of the same kind and
// support (or signature).
I4 kluccz(Inventory& inv, cI oldCount, cI newCount, I ier) {
  ier = 0;
  if (oldCount < 1) return 0;
  const auto fail = [&] {
    ier = ier::kMissingOrWrongType;
    trace::failure(1000 + ier, "KLUCCZ  ");
    return 1;
  };
  if (newCount < 1) return fail();
  for (I4 i = 1; i <= oldCount; ++i) {
    const InventoryEntry o = inv.entry(i);
    I4 match = 0;
    // An element that still exists is paired with itself before kinds are looked at. Otherwise it
    // could be given to another element of the same kind.
    for (I4 j = oldCount + 1; j <= oldCount + newCount && match == 0; ++j)
      if (inv.entry(j).element == o.element) match = j;
    for (I4 j = oldCount + 1; j <= oldCount + newCount && match == 0; ++j) {
      const InventoryEntry n = inv.entry(j);
      if (n.kind != o.kind) continue;
      if (o.kind == kKindEdge) {
        // A signed old edge pairs only with a signed new one of equal signature. An unsigned one
        // needs a new edge that still carries the same support number.
        if (o.third < 1 ? !(n.third < 0 && sameSignature(inv, o.third, n.third)) : n.third != o.third) continue;
      }
      match = j;
    }
    // One old entry without a counterpart fails the whole table, and klumg1 then undoes the merge.
    if (match == 0) return fail();
    InventoryEntry n = inv.entry(match);
    // Clearing third marks a new edge as taken, so the search by support or signature cannot
    // choose it again. Curves and geometries are matched by kind alone, so two old curves may
    // share one new curve.
    n.third = 0;
    inv.set(match, n);
    *table.pair(i) = MergePair{o.element, n.element};
  }
  return 0;
}

}  // namespace

extern "C" {

// Looks at the children of first, and of the edges chained to it, for one that also passes over
// second or over an element with second in its chain. klumg1 refuses the merge when found comes
// back as 1.
void tovrch(cI first, cI second, I found) {
  found = 0;
  const auto reaches = [&](I4 x) {
    for (I4 cursor = 0, child = 0; recfil(x, cursor, child) == 0 && child != 0; cursor = child) {
      for (I4 c = 0, next = 0, flag = 0, k = 0; lecpas(child, c, next, flag, k) == 0; c = next) {
        if (k == second) return true;
        for (I4 rc = 0, r = 0; lecchn(elemtype::kLinkEdges, k, rc, r) == 0 && r != 0; rc = r)
          if (r == second) return true;
      }
    }
    return false;
  };
  for (I4 cursor = 0, x = 0; lecchn(elemtype::kLinkEdges, first, cursor, x) == 0 && x != 0; cursor = x)
    if (elemtype::resolvedType(x) == elemtype::kEdge && reaches(x)) {
      found = 1;
      return;
    }
  if (reaches(first)) found = 1;
}

// Works on element numbers: inventory of both edges, merge by chnare, inventory of the result,
// then the table pairing old with new. first and second are translated through that table at the
// end. The table is left allocated for klumgs.
I4 klumg1(I first, I second, cI sense, cI mode, I base, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  Inventory inv;
  bool merged = false;
  // Frees the inventories on success and failure alike, but undoes the merge only once chnare has
  // been started.
  const auto finish = [&](I4 s, I4 code) {
    inv.entries.release();
    inv.signatures.release();
    if (s == 0) return 0;
    stage = s;
    ier = code;
    if (merged) construct::undoMerge();
    trace::failure(trace::stageThousand(stage, ier), "KLUMG1  ");
    return 1;
  };
  // An edge merged with itself is a success without pairs: the table stays empty, so klumgs
  // neither calls the host nor erases.
  if (first == second) {
    base = 1;
    return 0;
  }
  base = 0;
  const I4 pair[2] = {first, second};
  if (kluccr(pair, 2, inv, ier) != 0) return finish(1, ier);
  const I4 oldCount = inv.entries.used;
  I4 p[2] = {};
  for (int k = 0; k < 2; ++k) {
    I4 e = 0;
    if (giucnz(pair[k], p[k], e) != 0) return finish(2 + k, ier::kMissingOrWrongType);
  }
  // Brings each element down to an edge: a curve that is its own synonym is replaced by its
  // geometry, and the first element of the edge chain is then taken, which must be an edge.
  for (I4& pk : p) {
    if (elemtype::resolvedType(pk) == elemtype::kEdge) continue;
    I4 synonym = 0;
    if (recsyn(pk, synonym) != 0) return finish(10, ier::kReadFailed);
    if (synonym == pk) {
      I4 g = 0;
      if (lecchn(elemtype::kLinkComponents, pk, 0, g) != 0 || g == 0) return finish(11, ier::kReadFailed);
      pk = g;
    }
    I4 edge = 0;
    if (lecchn(elemtype::kLinkEdges, pk, 0, edge) != 0 || edge == 0) return finish(12, ier::kMissingOrWrongType);
    if (elemtype::resolvedType(edge) != elemtype::kEdge) return finish(13, ier::kMissingOrWrongType);
    pk = edge;
  }
  // A sense of 1 or -1 is used as given. With another value senare works it out from the two
  // edges.
  I4 s = sense;
  if (s != 1 && s != -1 && senare(p[0], p[1], s, ier) != 0) return finish(15, ier);
  I4 choice = mode;
  // Modes 10 and 11 mean choices 0 and 1 without the test by tovrch: mode 11 passes 1 to chnare.
  if (mode == 10 || mode == 11) {
    choice = mode - 10;
  } else {
    I4 found = 0;
    tovrch(p[0], p[1], found);
    if (found == 1) return finish(16, ier::kIndexOutOfRange);
  }
  I4 list[5] = {p[0], p[1], 0, 0, 0};
  I4 scratch = 0, changed = 0;
  const I4 kind = 0, one = 1, two = 2, tableMode = 0;
  // Set before the call, so that a chnare failing halfway is undone as well.
  merged = true;
  if (chnare(kind, one, two, list, two, s, choice, one, one, tableMode, &scratch, &scratch, base, changed, ier) != 0)
    return finish(4, ier);
  const I4 merged1 = number(list[0]);
  if (merged1 == 0) return finish(14, ier::kReadFailed);
  if (kluccr(&merged1, 1, inv, ier) != 0) return finish(5, ier);
  const I4 newCount = inv.entries.used - oldCount;
  // The table has one pair for each old entry, so a merge that seems to have added elements is
  // refused.
  if (newCount > oldCount) return finish(6, ier::kReadFailed);
  if (table.handle == 0 || table.capacity < oldCount) {
    if (altes(blk::data().base, 3, std::max(oldCount, 1), table.start, table.handle) != 0)
      return finish(7, ier::kAllocationRefused);
    table.capacity = oldCount;
    table.start -= 1;
  }
  if (kluccz(inv, oldCount, newCount, ier) != 0) return finish(8, ier);
  table.count = oldCount;
  I4* callers[2] = {&first, &second};
  for (I4* c : callers) {
    I4 k = 1;
    while (k <= table.count && table.pair(k)->oldElement != *c) ++k;
    if (k > table.count) return finish(9, ier::kReadFailed);
    *c = table.pair(k)->newElement;
  }
  return finish(0, 0);
}

// Runs the merge, lets the host accept or refuse the table, and only then erases what was
// replaced. That order matters: a refusal can be undone while the old elements still exist.
I4 klumgs(MergeCallback callback, I first, I second, cI sense, cI mode, I base, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  table = MergeTableDescriptor{};
  base = 0;
  construct::mergeLog() = construct::MergeLog{};
  // Clears the merge log, so undoMerge has to run before this and not after it.
  const auto finish = [&](I4 s, I4 code) {
    if (table.handle != 0) detes(table.handle);
    table = MergeTableDescriptor{};
    construct::mergeLog() = construct::MergeLog{};
    if (s == 0) return 0;
    stage = s;
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "KLUMGS  ");
    return 1;
  };
  // The merge works on copies, so the caller's numbers change only when every step has succeeded.
  I4 a = first, b = second;
  if (klumg1(a, b, sense, mode, base, ier) != 0) return finish(1, ier);
  const I4 n = table.count;
  if (n != 0) {
    const I4 copy = n;
    callback(table.pair(1), copy, ier);
    if (ier != 0) {
      // The host refused: the merge is put back.
      const I4 refused = ier;
      construct::undoMerge();
      return finish(2, refused);
    }
  }
  // The host has accepted by now, so a failure in this loop is reported without undoing the merge.
  for (I4 k = 1; k <= n; ++k) {
    const MergePair pair = *table.pair(k);
    if (pair.oldElement == pair.newElement) continue;
    I4 pointer = 0, e = 0;
    if (giucnz(pair.oldElement, pointer, e) != 0) {
      // Code 3 is taken to mean that there is nothing left to erase under this number.
      if (e == 3) continue;
      return finish(3, ier::kMissingOrWrongType);
    }
    const I4 type = elemtype::resolvedType(pointer);
    // Curves are erased outright, edges only when no child uses them. Replaced geometry is passed
    // over by this loop.
    bool erase = type == 2 || type == 3;
    if (type == elemtype::kEdge) {
      I4 children = 0;
      lecnfi(pointer, children);
      erase = children == 0;
    }
    if (!erase) continue;
    // The edge leaves its chain before it is erased, so that walks over the kept ring do not meet
    // it.
    if (type == elemtype::kEdge) supchn(elemtype::kLinkEdges, pointer);
    if (mbueff(pointer, e) != 0 && e != 22) return finish(4, e);
  }
  first = a;
  second = b;
  return finish(0, 0);
}

}  // extern "C"
