// ITM elements: dependents, the part meeting a reference, the curves shared by two sets of
// faces; the crossing of face lists, edge senses of a face, blocks of a patch grid.

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <tuple>
#include <vector>

#include "boundaries/boundaries.h"
#include "classify/classify.h"
#include "construct/construct.h"
#include "elements/growlist.h"
#include "elements/itm.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using elemtype::kLinkComponents;
using elemtype::kLinkEdges;

constexpr I4 kItmSubtype = 1;
constexpr I4 kLimitsZone = 45;
// Size of the static areas toarxg starts its two work lists in; sorall is asked for room before
// each addition.
constexpr I4 kFixedEntries = 60;

bool isItm(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == elemtype::kVel && subtype == kItmSubtype;
}
bool isCurve(I4 type) { return type >= 246 && type <= 248; }
// Types that may take the place of a complete set of curves in toarxg's owner merge.
bool isOwner(I4 type) { return type == 2 || type == 3 || type == elemtype::kContour; }

// The part of an ITM element after `previous` (0: the first); 0 when none is left.
I4 nextPart(I4 itm, I4 previous) {
  // The chain can lead back to the ITM element itself, which is read as its end, just like a
  // failing lecchn.
  I4 part = 0;
  if (lecchn(kLinkComponents, itm, previous, part) != 0 || part == itm) return 0;
  return part;
}

// The number of an element pointer, 0 when it has none.
I4 numberOf(I4 pointer) {
  I4 number = 0, ier = 0;
  return giurec(pointer, number, ier) == 0 ? number : 0;
}

// The sense of list entry i: +1 without senses, else 1 or -1.
I4 senseAt(const I4* senses, I4 offset, I4 stride, I4 i) {
  // An offset below 1 means the list has no senses, so the pointer may then be null. Any stored
  // value other than 1, zero included, reads as -1.
  if (offset < 1) return 1;
  return senses[offset - 1 + (i - 1) * stride] == 1 ? 1 : -1;
}

// Whether the element meets the reference through n of its components (itmredv2's walk).
bool meets(I4 element, I4 reference, I4 n, I4* components) {
  // Each component that meets the reference is recorded once, by number, and the walk ends when n
  // are found. With n of 0 or less the answer is true at once. On false, the leading entries of
  // the array may already have been written.
  I4 k = 1;
  I4 cursor = 0, flag = 0, component = 0;
  while (k <= n && lecpas(element, cursor, cursor, flag, component) == 0) {
    bool recorded = false;
    I4 inner = 0, innerFlag = 0, sub = 0;
    while (!recorded && lecpas(component, inner, inner, innerFlag, sub) == 0) {
      for (I4 c = 0, m = 0; lecchn(kLinkEdges, sub, c, m) == 0; c = m) {
        if (!isCurve(elemtype::resolvedType(m))) continue;
        I4 owner = 0;
        // Just the first element on the curve's component chain is compared with the reference; if
        // there is none, or the chain closes on the curve, the rest of this sub-component is not
        // searched.
        if (lecchn(kLinkComponents, m, 0, owner) != 0 || owner == m) break;  // the next sub-component
        if (owner == reference) {
          components[k - 1] = numberOf(component);
          ++k;
          recorded = true;
          break;
        }
      }
    }
  }
  return k > n;
}

// Static areas of the routines below (the reference areas of their work lists).
struct ItmState {
  // Two entries, because itmlim asks itmredv2 for two components; raising that number means
  // enlarging this too.
  I4 scratch[2] = {};
  I4 depFixed[kFixedEntries] = {};
  I8 pairFixed[kFixedEntries] = {};
  I4 listArea[4] = {};
  alignas(8) I4 rowArea[4] = {};
};
ItmState it;

// One (element number, sense) pair of the first pass of toarxg.
struct Pair {
  I4 element, sense;
};
// The pair list is declared with kind -8, the byte size of one entry, so Pair must stay exactly
// that size.
static_assert(sizeof(Pair) == 8);

}  // namespace

extern "C" {

// Appends the element's dependents to the caller's list: all of them in mode 0, otherwise those
// whose velshp word has its lowest bit set. An element without dependents succeeds and leaves the
// list as it was.
I4 lecitm(cI element, cI mode, V base, GrowList& list, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  I4 n = 0;
  lectp0(element, n);
  if (n == 0) return 0;
  work::Words dependents;
  [&] {
    if (mode != 0 && !dependents.reserve(n)) {
      stage = 2;
      ier = ier::kAllocationRefused;
      return;
    }
    // Room is made for all n dependents even when the filter will keep fewer, so the list cannot
    // run out inside the loop below.
    const I4 needed = list.count + n;
    if (list.capacity < needed) {
      I4 position = list.start, handle = list.handle;
      if (altes(base, 2, needed, position, handle) != 0) {
        stage = 1;
        ier = ier::kAllocationRefused;
        return;
      }
      // Copied while list.start still gives the old place; the new start may be stored only after
      // this.
      if (list.handle == 0 && list.count > 0)  // entries still in the caller's area move along
        crccop(&growlist::entryAtPosition<I4>(base, list, 1), 4 * list.count,
               &blk::tableItem<I4>(base, position, 1));
      list.handle = handle;
      list.start = position;
      list.capacity = needed;
    }
    I4 got = 0;
    if (mode == 0) {
      lectp1(element, got, &growlist::entryAtPosition<I4>(base, list, list.count + 1));
      list.count += got;
      return;
    }
    // The filtered mode reads into a separate table, so rejected dependents never appear in the
    // caller's list.
    lectp1(element, got, dependents.data());
    for (I4 k = 1; k <= got; ++k) {
      I4 word = 0;
      lecivi(dependents(k), word);
      if ((velshp(word) & 1) != 0) growlist::entryAtPosition<I4>(base, list, ++list.count) = dependents(k);
    }
  }();
  dependents.release();
  if (stage == 0) return 0;
  trace::failure(trace::stageThousand(stage, ier), "LECITM;");
  return 1;
}

// Takes element numbers and returns the numbers of the n components that meet the reference. For
// an ITM element the parts are tried in chain order and the first that fits wins; it fills all n
// entries, so leftovers from a rejected part do not survive. An unknown element and a missing
// match give the same error.
I4 itmredv2(cI element, cI reference, cI n, I4* components, I ier) {
  ier = 0;
  I4 ref = 0, pointer = 0;
  bool found = false;
  if (giucnz(reference, ref, ier) == 0 && giucnz(element, pointer, ier) == 0) {
    if (isItm(pointer)) {
      for (I4 part = nextPart(pointer, 0); part != 0 && !found; part = nextPart(pointer, part))
        found = meets(part, ref, n, components);
    } else {
      found = meets(pointer, ref, n, components);
    }
  }
  if (found) return 0;
  ier = ier::kMissingOrWrongType;
  trace::failure(1000 + ier, "ITMREDV2;");
  return 1;
}

// For an ITM element the part is picked by the first reference alone: a face must be found in the
// part, any other reference must meet two of its components. The element argument is then replaced
// by that part's number, and ytgrel works on it with the whole reference list.
I4 itmlim(I element, const I4* references, cI count, V base, GrowList& result, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  // Whatever the list held is overwritten without being released, so the caller must not pass in a
  // table it still owns.
  result = GrowList{0, 0, 0, 0, 2};
  const trace::Exit fail{stage, ier, trace::stageThousand, "ITMLIM;"};
  I4 pointer = 0, chosen = element;
  if (giucnz(element, pointer, ier) != 0) return fail(2, ier::kMissingOrWrongType);
  if (isItm(pointer)) {
    I4 ref = 0;
    if (giucnz(references[0], ref, ier) != 0) return fail(3, ier::kMissingOrWrongType);
    const bool face = elemtype::resolvedType(ref) == elemtype::kFace;
    I4 part = nextPart(pointer, 0);
    for (; part != 0; part = nextPart(pointer, part)) {
      I4 position = 0;
      if (face) {
        if (lecnu2(part, ref, 0, position) == 0) break;
        continue;
      }
      const I4 number = numberOf(part);
      if (itmredv2(number, references[0], 2, it.scratch, ier) == 0) break;
      // A part that does not meet the reference is no error while others remain to be tried.
      ier = 0;
    }
    if (part == 0) return fail(4, ier::kMissingOrWrongType);
    I4 e = 0;
    if (giurec(part, chosen, e) != 0) return fail(5, e);
  }
  // The caller's element changes only once the part's number is known; failures before this point
  // leave it alone.
  element = chosen;
  if (ytgrel(element, 2, count, 1, 2, references, base, result, ier) != 0 || ier != 0 || result.start == 0)
    return fail(1, ier);
  // Moved on by one only after the test above, where a start of 0 means no result.
  ++result.start;
  return 0;
}

// Fills one sense per edge of the face, in the order of tofaed's table. The lowest bit of valid
// must be set; toarxg passes -1, which has it.
void soorfa(cI /*unused*/, cI n, cI face, cL valid, I4* senses, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  I4 handle = 0;
  [&] {
    if ((valid & 1) == 0) {
      stage = 1;
      ier = ier::kMissingOrWrongType;
      return;
    }
    I4 number = 0, e = 0;
    if (giurec(face, number, e) != 0) {
      stage = 2;
      ier = ier::kMissingOrWrongType;
      return;
    }
    I4 loops = 0, edges = 0, start = 0;
    void* base = blk::data().base;
    if (tofaed(number, loops, edges, base, start, handle, ier) != 0) {
      stage = 3;
      return;
    }
    // The senses array is sized by the caller for n entries, so a different edge count is refused
    // before anything is written.
    if (edges != n) {
      stage = 4;
      ier = ier::kIndexOutOfRange;
      return;
    }
    // The senses follow the loop and edge entries. With 2 loops and 6 edges they are items 9 to
    // 14.
    for (I4 k = 1; k <= n; ++k) senses[k - 1] = blk::tableItem<I4>(base, start + 1, loops + edges + k);
  }();
  if (handle != 0) detes(handle);
  if (stage != 0) trace::failure(trace::ierHundred(ier, stage), "SOORFA  ");
}

// Finds the curves along which faces of list a touch faces of list b. The first pass notes the
// dependents of the shorter list; the second walks the other list's components and makes a row
// wherever a component's chain holds both a curve and a noted dependent. Curves are then merged
// into owners, and pointers turned into numbers. Rows are added behind those already present, and
// the new ones are usable only when IER is 0, since they hold pointers until the last loop.
void toarxg(cI width, const I4* a, cI aOffset, cI aStride, const I4* aSenses, cI aSenseOffset, cI aSenseStride,
            cI aCount, const I4* b, cI bOffset, cI bStride, const I4* bSenses, cI bSenseOffset, cI bSenseStride,
            cI bCount, V rowBase, GrowList& rows, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const I4 w = width;
  GrowList deps{0, -1, kFixedEntries, 0, 2}, pairs{0, -1, kFixedEntries, 0, -8};
  work::Words edgeSenses;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  // The two lists: which comes first (the shorter), and their entries.
  struct Side {
    const I4* list;
    I4 offset, stride;
    const I4* senses;
    I4 senseOffset, senseStride, count;
    bool isA;
    // Entries count from 1 and sit stride words apart: offset 2 and stride 4 put entry 3 at index
    // 1 + 8 = 9.
    I4 at(I4 i) const { return list[offset - 1 + (i - 1) * stride]; }
  };
  const Side sa{a, aOffset, aStride, aSenses, aSenseOffset, aSenseStride, aCount, true};
  const Side sb{b, bOffset, bStride, bSenses, bSenseOffset, bSenseStride, bCount, false};
  const Side& first = aCount <= bCount ? sa : sb;
  const Side& second = aCount <= bCount ? sb : sa;
  // Marks where this call's rows begin; the merge and the compaction leave earlier rows untouched.
  const I4 oldCount = rows.count;
  [&] {
    if (w >= 2) {
      // The kind carries the row size in bytes. A table of another row width is replaced if it is
      // empty and refused if it holds rows, because those could not be read with the new width.
      if (rows.handle != 0 && rows.kind != -4 * w) {
        if (rows.count != 0) return fail(11, ier::kAllocationRefused);
        detes(rows.handle);
        rows = GrowList{0, 0, 0, 0, -4 * w};
      }
      rows.kind = -4 * w;
    }
    std::unordered_map<I4, I4> pairOf;  // first-pass dependent -> its pair
    for (I4 i = 1; i <= first.count; ++i) {
      I4 pointer = 0;
      if (giucnz(first.at(i), pointer, ier) != 0) return fail(1, ier);
      I4 n = 0;
      lectp0(pointer, n);
      // Asks for 2n entries: n for the dependents and n for the senses written right behind them.
      if (sorall(it.depFixed, deps, deps.count + 2 * n, std::max(deps.count + n, 100), ier) != 0) return fail(2, ier);
      I4* dependents = &growlist::entry<I4>(it.depFixed, deps, deps.count + 1);
      I4 got = 0;
      lectp1(pointer, got, dependents);
      if (w < 2 || w > 4) {
        deps.count += got;
        continue;
      }
      if (sorall(it.pairFixed, pairs, pairs.count + got, std::max(pairs.count + got, 100), ier) != 0)
        return fail(2, ier);
      dependents = &growlist::entry<I4>(it.depFixed, deps, deps.count + 1);
      I4* senses = dependents + got;  // behind the dependents, not counted
      for (I4 j = 0; j < got; ++j) senses[j] = 1;
      // The fourth word is the sense on the a side. When a is read first its edge senses are
      // fetched here; when it is read second, withSense below does the same.
      if (w == 4 && first.isA) {
        const std::int8_t yes = -1;
        soorfa(0, got, pointer, yes, senses, ier);
        if (ier != 0) return fail(10, ier);
      }
      // The list's sense for the face multiplies that of the edge, so a face listed with -1 flips
      // its edges: -1 x 1 gives -1.
      const I4 own = senseAt(first.senses, first.senseOffset, first.senseStride, i);
      for (I4 j = 0; j < got; ++j) {
        growlist::entry<Pair>(it.pairFixed, pairs, ++pairs.count) = {first.at(i), own * senses[j]};
        // The first face to bring in a dependent keeps it. Pair numbers start at 1, which leaves 0
        // free to mean no match in the second pass.
        pairOf.try_emplace(dependents[j], pairs.count);
      }
      // The senses are not counted, so the next face's dependents overwrite them; by now they have
      // been copied into the pairs.
      deps.count += got;
    }
    std::unordered_map<I4, I4> rowOf;  // curve -> its row, added in this call
    for (I4 i = 1; i <= second.count; ++i) {
      I4 pointer = 0;
      if (giucnz(second.at(i), pointer, ier) != 0) return fail(3, ier);
      const bool withSense = (second.isA && w >= 4) || (!second.isA && w >= 5);
      I4 n = 0, own = 1;
      if (withSense) {
        lectp0(pointer, n);
        if (!edgeSenses.reserve(n)) return fail(10, ier::kAllocationRefused);
        const std::int8_t yes = -1;
        soorfa(0, n, pointer, yes, edgeSenses.data(), ier);
        if (ier != 0) return fail(10, ier);
        own = senseAt(second.senses, second.senseOffset, second.senseStride, i);
      }
      I4 cursor = 0, flag = 0, component = 0, ordinal = 0;
      while (lecpas(pointer, cursor, cursor, flag, component) == 0) {
        // Counted for every component, matched or not, because it is the index into the face's
        // edge senses; this relies on the walk and soorfa using the same edge order.
        ++ordinal;
        I4 curve = 0, match = 0;
        // The curve and the matching dependent can come in either order on the chain, and the
        // search stops once both are found. A second curve met before that is an error, as is an
        // element that is neither curve nor edge.
        for (I4 c = 0, m = 0; (curve == 0 || match == 0) && lecchn(kLinkEdges, component, c, m) == 0; c = m) {
          const I4 type = elemtype::resolvedType(m);
          if (isCurve(type)) {
            if (curve != 0) return fail(4, ier::kIndexOutOfRange);
            curve = m;
          } else if (type == elemtype::kEdge) {
            if (auto p = pairOf.find(m); p != pairOf.end()) match = p->second;
          } else {
            return fail(5, ier::kIndexOutOfRange);
          }
        }
        // A curve gets one row per call: a later component leading to the same curve adds nothing.
        if (curve == 0 || match == 0 || rowOf.contains(curve)) continue;
        if (sorall(rowBase, rows, (rows.count + 1) * w, 100 * w, ier) != 0) return fail(6, ier);
        const Pair pair = growlist::entry<Pair>(it.pairFixed, pairs, match);
        const I4 edgeSense = withSense && ordinal <= n ? (edgeSenses(ordinal) == 1 ? 1 : -1) : 1;
        const I4 mine = own * edgeSense;
        // The a element is written before the b element whichever list was read first, so callers
        // need not know which was shorter.
        const I4 words[5] = {curve, first.isA ? pair.element : second.at(i), first.isA ? second.at(i) : pair.element,
                             first.isA ? pair.sense : mine, first.isA ? mine : pair.sense};
        I4* row = &growlist::entry<I4>(rowBase, rows, ++rows.count);
        for (I4 k = 0; k < w; ++k) row[k] = k < 5 ? words[k] : 0;
        rowOf.emplace(curve, rows.count);
      }
    }
    if (w < 1) return;
    auto row = [&](I4 r) { return &growlist::entry<I4>(rowBase, rows, r); };
    // Owner merge: a curve gives way to its owner when every other curve on the owner's
    // chain has a row here too; those rows then go.  Nothing changes when no merge is made.
    std::vector<I4> siblings;
    // Say curves 10 and 11 share owner 20 and both have rows: the row of 10 becomes 20 and the row
    // of 11 becomes -11, to be dropped below. If the chain also holds curve 12 without a row, both
    // rows stay as they are. Two owners on one chain are an error.
    for (I4 r = oldCount + 1; r <= rows.count; ++r) {
      const I4 curve = row(r)[0];
      if (curve <= 0) continue;
      I4 owner = 0;
      bool complete = true;
      siblings.clear();
      for (I4 c = 0, m = 0; lecchn(kLinkComponents, curve, c, m) == 0; c = m) {
        const I4 type = elemtype::resolvedType(m);
        if (isOwner(type)) {
          if (owner != 0) return fail(7, ier::kIndexOutOfRange);
          owner = m;
        } else if (isCurve(type)) {
          if (auto s = rowOf.find(m); s != rowOf.end())
            siblings.push_back(s->second);
          else
            complete = false;
        } else {
          return fail(8, ier::kIndexOutOfRange);
        }
      }
      if (owner == 0 || !complete) continue;
      row(r)[0] = owner;
      // The absolute value keeps a row that is already marked from turning positive again.
      for (I4 s : siblings) row(s)[0] = -std::abs(row(s)[0]);
    }
    I4 kept = oldCount;
    // The write position never passes the read position, so moving rows down cannot overwrite one
    // still to be read. Numbers replace pointers only here, because the merge follows chains by
    // pointer.
    for (I4 r = oldCount + 1; r <= rows.count; ++r) {
      if (row(r)[0] <= 0) continue;
      I4 number = 0, e = 0;
      if (giurec(row(r)[0], number, e) != 0) return fail(9, e);
      I4* to = row(++kept);
      std::memmove(to, row(r), std::size_t(w) * 4);
      to[0] = number;
    }
    rows.count = kept;
  }();
  // The work tables go on success and failure alike; the row table stays with the caller.
  if (deps.handle != 0) detes(deps.handle);
  if (pairs.handle != 0) detes(pairs.handle);
  edgeSenses.release();
  if (stage != 0) trace::failure(stage, "TOARXG;");
}

// Returns two parallel lists: the curves between the element's given faces and the other faces,
// and the sense of each curve. Face orientations from expfr2 go into toarxg as the senses of the
// first list, ytormo orders the resulting rows, and their first and fourth words are copied out.
// The caller releases both lists; on failure they come back empty.
I4 itmxfa(cI element, const I4* faces, cI count, const I4* others, cI otherCount, V curveBase, GrowList& curves,
          V senseBase, GrowList& senses, I ier) {
  static I4 stage;
  static I4 listAreas[3][2];
  stage = 0;
  ier = 0;
  curves = GrowList{0, 0, 0, 0, 2};
  senses = GrowList{0, 0, 0, 0, 2};
  GrowList table{0, 0, 0, 0, 2}, rowList{0, 0, 0, 0, -16}, ordered{0, 0, 0, 0, -16};
  GrowList lists[3] = {{0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}};
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 pointer = 0, e = 0;
    if (giucnz(element, pointer, e) != 0) return fail(1, ier::kMissingOrWrongType);
    if (isItm(pointer)) {
      I4 face = 0;
      // The part is chosen by the first face alone, so an ITM element needs at least one. The
      // other faces must belong to the same part, or the orientation lookup fails.
      if (count < 1 || giucnz(faces[0], face, e) != 0) return fail(11, ier::kMissingOrWrongType);
      I4 part = nextPart(pointer, 0), position = 0;
      while (part != 0 && lecnu2(part, face, 0, position) != 0) part = nextPart(pointer, part);
      if (part == 0) return fail(12, ier::kMissingOrWrongType);
      pointer = part;
    }
    if (soral2(it.listArea, table, count + otherCount, 0, e) != 0) return fail(2, ier::kMissingOrWrongType);
    I4 skins = 0;
    expfr2(pointer, skins, listAreas[0], lists[0], listAreas[1], lists[1], listAreas[2], lists[2], e);
    if (e != 0) return fail(3, ier::kMissingOrWrongType);
    std::unordered_map<I4, I4> orientation;
    // The second and third lists run in parallel, face and orientation; if a face occurs twice,
    // its first orientation is kept.
    for (I4 k = 1; k <= lists[1].count; ++k)
      orientation.try_emplace(growlist::entry<I4>(listAreas[1], lists[1], k),
                              growlist::entry<I4>(listAreas[2], lists[2], k));
    for (I4 i = 0; i < count; ++i) {
      I4 face = 0;
      if (giucnz(faces[i], face, e) != 0) return fail(4, ier::kMissingOrWrongType);
      const auto o = orientation.find(face);
      if (o == orientation.end()) return fail(10, ier::kMissingOrWrongType);
      if (soral2(it.listArea, table, table.count + 1, 20, e) != 0) return fail(5, e);
      growlist::entryAtPosition<I4>(it.listArea, table, ++table.count) = o->second;
    }
    // The address is taken once the table is complete, since soral2 may move the entries while it
    // grows.
    const I4* sense = &growlist::entryAtPosition<I4>(it.listArea, table, 1);
    // Width 4 gives curve, face, other face and sense. The other faces come without senses: offset
    // 0 makes senseAt answer 1 and leaves the null pointer unread.
    toarxg(4, faces, 1, 1, sense, 1, 1, count, others, 1, 1, nullptr, 0, 0, otherCount, it.rowArea, rowList, e);
    if (e != 0) return fail(6, ier::kMissingOrWrongType);
    const I4* rows = &growlist::entry<I4>(it.rowArea, rowList, 1);
    I4 n = rowList.count;
    if (ytormo(rows, 1, 4, 4, n, ordered, e) != 0) return fail(7, ier::kMissingOrWrongType);
    n = ordered.count;
    // Faces that share no curve are a success with two empty lists and no tables.
    if (n == 0) return;
    // The ordered rows are addressed from the same first row that was given to ytormo, not from
    // the static row area.
    void* area = const_cast<I4*>(rows);
    for (auto [list, base, s] : {std::tuple{&curves, curveBase, 8}, std::tuple{&senses, senseBase, 9}}) {
      I4 position = 0, handle = 0;
      if (altes(base, 2, n, position, handle) != 0) return fail(s, ier::kAllocationRefused);
      *list = GrowList{handle, position, n, 0, 2};
    }
    for (I4 k = 1; k <= n; ++k) {
      const I4* row = &growlist::entry<I4>(area, ordered, k);
      growlist::entryAtPosition<I4>(curveBase, curves, k) = row[0];
      growlist::entryAtPosition<I4>(senseBase, senses, k) = row[3];
    }
    // The counts are set last, when both lists are completely filled.
    curves.count = senses.count = n;
  }();
  for (GrowList* l : {&table, &rowList, &ordered, &lists[0], &lists[1], &lists[2]})
    if (l->handle != 0) detes(l->handle);
  if (stage == 0) return 0;
  // If the second table was refused, the first already exists and is released here.
  for (GrowList* l : {&curves, &senses}) {
    if (l->handle != 0) detes(l->handle);
    *l = GrowList{0, 0, 0, 0, 2};
  }
  trace::failure(trace::stageThousand(stage, ier), "ITMXFA;");
  return 1;
}

// Cuts the surface's nu x nv patch grid into rectangular blocks that end at the cells listed by
// facdi1 (mode 0) or facdia (other modes), and writes one UvBox per block. Without listed cells
// the whole grid is a single block.
void surlis(cI mode, cI surface, cR parameter, V base, GrowList& blocks, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  work::Words cells;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 pointer = 0, e = 0;
    if (giucnz(surface, pointer, e) != 0) return fail(1, ier::kMissingOrWrongType);
    I4 length = 0, record = 0, nu = 0, nv = 0;
    if (adrsur(pointer, length, record, nu, nv) != 1) return fail(2, ier::kMissingOrWrongType);
    I4 limits = 0;
    if (adres1(pointer, kLimitsZone, limits, length) != 0) return fail(4, ier::kMissingOrWrongType);
    const I4 grid = nu * nv;
    // One array serves both directions, the u cells in the first half and the v cells from grid +
    // 1, each half large enough for a value per cell.
    if (!cells.reserve(2 * grid)) return fail(5, ier::kAllocationRefused);
    I4 uCount = 0, vCount = 0;
    const std::byte* zone45 = blk::zoneStart(limits);
    I4* uCells = cells.data();
    I4* vCells = &cells(grid + 1);
    const I4 r = mode == 0 ? facdi1(zone45, parameter, nu, nv, uCells, vCells, uCount, vCount, e)
                           : facdia(zone45, parameter, nu, nv, uCells, vCells, uCount, vCount, e);
    if (r != 0) return fail(6, e);
    // The caller's table is reused only when its kind matches the 40-byte UvBox entry and it holds
    // more than grid entries; otherwise it is released and replaced.
    if (blocks.handle == 0 || blocks.kind != -40 || blocks.capacity <= grid) {
      if (blocks.handle != 0) detes(blocks.handle);
      blocks = GrowList{0, 0, 0, 0, -40};
      if (sorall(base, blocks, grid, 0, e) != 0) return fail(3, e);
    }
    // The run from `from`: up to the first listed cell at or after it, else the last cell.
    auto runEnd = [](I4 from, const I4* listed, I4 listedCount, I4 last) {
      // The listed cells need not be sorted, and duplicates do no harm. With 10 cells and 7 and 3
      // listed, the runs are 1 to 3, 4 to 7 and 8 to 10.
      I4 end = last;
      for (I4 k = 0; k < listedCount; ++k)
        if (listed[k] >= from && listed[k] < end) end = listed[k];
      return end;
    };
    I4 made = 0;
    // Blocks come out row by row, u changing fastest. A run covers at least its starting cell, so
    // both loops move forward and there are never more blocks than grid cells.
    for (I4 v0 = 1; v0 <= nv;) {
      const I4 v1 = runEnd(v0, vCells, vCount, nv);
      for (I4 u0 = 1; u0 <= nu;) {
        const I4 u1 = runEnd(u0, uCells, uCount, nu);
        // Cell bounds are inclusive, and the fractions 0 to 1 take in the end cells completely.
        if (made < blocks.capacity)
          growlist::entry<rec::UvBox>(base, blocks, ++made) = {I2(u0), I2(u1), I2(v0), I2(v1), 0.0, 1.0, 0.0, 1.0};
        u0 = u1 + 1;
      }
      v0 = v1 + 1;
    }
    blocks.count = made;
  }();
  cells.release();
  if (stage != 0) trace::failure(trace::stepHundred(stage, ier), "SURLIS;");
}

}  // extern "C"
