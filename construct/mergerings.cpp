// The edges and curves of an edge merge (chnare): one ring kept, its edges' records made
// again in place, every edge of the other ring made again on it (reversed when the two run
// opposite ways) with its wires and faces switched, and a copy of the other ring's curve
// when the kept ring has none.  What it changes is logged, so that a failure puts the
// model back as it was (undoMerge).

#include <algorithm>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "construct/mergelog.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace construct {

namespace {

// Merges two rings of edges into one and can take the result back. chnare picks the ring to keep,
// tables the numbers of both rings with the kept one first, then goes through that table: kept
// elements are rebuilt in place, elements of the other ring are made again against the base
// element found on the kept ring, and users of a replaced edge are switched through majfil. theLog
// is shared with undoMerge: chnare empties it on entry and fills it as it goes, its failure exit
// plays it back, and after success it stays filled for the caller.
MergeLog theLog;

// Must run before moddes rewrites the zone, because the words are copied as they stand at that
// moment. A zone that adres1 cannot find, or an empty one, is passed over silently, so undoMerge
// leaves it alone.
void keepZone(I4 element, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(element, zone, address, length) != 0 || length <= 0) return;
  MergeLog::Zone saved{element, zone, std::vector<R8>(static_cast<std::size_t>(length))};
  std::memcpy(saved.words.data(), blk::zoneStart(address), saved.words.size() * sizeof(R8));
  theLog.zones.push_back(std::move(saved));
}

}  // namespace

MergeLog& mergeLog() { return theLog; }

void undoMerge() {
  // The three lists are undone one after another, each from its last entry. A new curve hangs on
  // the ring through its first component, so that component is unlinked before the curve element
  // is erased.
  for (auto it = theLog.curves.rbegin(); it != theLog.curves.rend(); ++it) {
    I4 geometry = 0, e = 0;
    lecchn(elemtype::kLinkComponents, *it, 0, geometry);
    if (geometry != 0) supchn(elemtype::kLinkEdges, geometry);
    mbueff(*it, e);
  }
  for (auto it = theLog.edges.rbegin(); it != theLog.edges.rend(); ++it) {
    // The users of the new edge back on the old one, then the new edge gone.
    I4 pair[4] = {it->newEdge, it->oldEdge, 0, 0};
    I4 changed = 0, e = 0;
    rec::EdgeLimits ends{};
    // The roles are swapped: the new edge is the one to replace, the old one its replacement.
    // Table mode 0 keeps majfil away from the null tables and the zeroed limits, and pair[2] is
    // the spare word in which majfil puts the user it is working on.
    majfil(1, 2, pair, 2, 0, nullptr, nullptr, &ends, 0, changed, e);
    supchn(elemtype::kLinkEdges, it->newEdge);
    mbueff(it->newEdge, e);
  }
  // Going backwards matters if a zone was saved twice: the oldest copy is written last and wins.
  for (auto it = theLog.zones.rbegin(); it != theLog.zones.rend(); ++it) {
    I4 address = 0, e = 0;
    moddes(it->element, it->zone, static_cast<I4>(it->words.size()), it->words.data(), 0, address, e);
  }
  theLog = MergeLog{};
}

}  // namespace construct

namespace {

constexpr I4 kLine = 246, kGeneralCurve = 247, kCanonicalCurve = 248;
constexpr I4 kExtraWords = 68;
constexpr I4 kKeptSubtype = 255;
constexpr I4 kStandardOutput = 6;
constexpr I4 kDefareClean = 142;

bool isCurveGeometry(I4 type) { return type == kLine || type == kGeneralCurve || type == kCanonicalCurve; }

// The curve geometry of a given element: itself, or for an edge the first element of its
// ring that is not an edge.
I4 curveGeometry(I4 pointer, I4 type) {
  if (isCurveGeometry(type)) return pointer;
  for (I4 cursor = 0, next = 0; lecchn(elemtype::kLinkEdges, pointer, cursor, next) == 0 && next != 0;
       cursor = next)
    if (elemtype::resolvedType(next) != elemtype::kEdge) return next;
  // A ring made of edges alone gives 0, which chnare reads as having no curve.
  return 0;
}

bool onRing(I4 from, I4 sought) {
  for (I4 cursor = 0, next = 0; lecchn(elemtype::kLinkEdges, from, cursor, next) == 0 && next != 0; cursor = next)
    if (next == sought) return true;
  return false;
}

// With by left at 0 the word becomes a hole, which majfil skips in its search. The other words do
// not shift, so positions such as i1 and i2 stay valid.
void clearWords(I4* list, I4 l, I4 element, I4 by = 0) {
  for (I4 k = 0; k < l; ++k)
    if (list[k] == element) list[k] = by;
}

}  // namespace

extern "C" {

// i1 and i2 count from 1. With wireUpdate 1 the list needs three spare words after its l entries:
// list[l] and list[l + 1] take the old and the new edge, and majfil uses list[l + 2] for itself.
// Failures before the first allocation return through fail, as nothing has changed yet; later ones
// go through finish.
I4 chnare(cI kind, cI i1, cI i2, I4* list, cI l, cI sense, cI mode, cI wireUpdate, cI recordRebuild, cI tableMode,
          V table1, V table2, I base, I changed, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  construct::mergeLog() = construct::MergeLog{};
  const trace::Exit fail{stage, ier, trace::stageThousand, "CHNARE  "};
  const R8 tol2 = blk::TOL(2);
  const I4 p1 = list[i1 - 1], p2 = list[i2 - 1];
  // One element given twice, or two on one ring, counts as success with an empty log, and base
  // stays as the caller set it.
  if (p1 == p2 || onRing(p1, p2)) return 0;

  // Per given element (by list position): ring count, curve geometry and type, synonym.
  I4 ringCount[2] = {}, curve[2] = {}, curveType[2] = {}, synonymNumber[2] = {};
  bool indirection = false;
  const I4 given[2] = {p1, p2};
  for (int s = 0; s < 2; ++s) {
    const I4 type = elemtype::resolvedType(given[s]);
    if (!isCurveGeometry(type) && type != elemtype::kEdge) return fail(1, ier::kMissingOrWrongType);
    nomeci(elemtype::kLinkEdges, given[s], ringCount[s]);
    curve[s] = curveGeometry(given[s], type);
    if (curve[s] == 0) continue;
    curveType[s] = elemtype::resolvedType(curve[s]);
    I4 synonym = 0;
    if (recsyn(curve[s], synonym) != 0) return fail(29, ier::kReadFailed);
    if (elemtype::lectypRaw(synonym) == elemtype::kIndirection) indirection = true;
    I4 e = 0;
    if (giurec(synonym, synonymNumber[s], e) != 0) return fail(2, ier::kMissingOrWrongType);
  }

  if (mode == 1) {
    base = 1;
  } else if (mode != 0) {
    if (base != 2) base = 1;
  } else {
    // The order of preference is line (246), canonical curve (248), general curve (247), no curve,
    // and a tie goes to the first element. With t1 = 247 and t2 = 248 no condition for 1 holds, so
    // base is 2; the other way round the last condition gives 1.
    const I4 t1 = curveType[0], t2 = curveType[1];
    if (t1 == 0) base = t2 != 0 ? 2 : 1;
    else base = t2 == 0 || t2 == t1 || t1 == kLine || (t1 == kCanonicalCurve && t2 == kGeneralCurve) ? 1 : 2;
  }
  const int kept = base == 2 ? 1 : 0, other = 1 - kept;
  const I4 keptCurveType = curveType[kept];

  // The group table: the kept element and its ring, then the other element and its ring.
  std::vector<I4> groups;
  std::vector<I4> groupOf;
  I4 longest = 0;
  const auto note = [&](I4 pointer) {
    const I4 type = elemtype::resolvedType(pointer);
    if (type != elemtype::kEdge && type != kGeneralCurve) return;
    I4 address = 0, length = 0;
    if (adres1(pointer, 2, address, length) == 0) longest = std::max(longest, length);
  };
  I4 groupHandle = 0, groupPosition = 0, workHandle = 0, workPosition = 0;
  // The way out once memory is held. The failure is recorded before undoMerge runs, and undoMerge
  // keeps its own error words, so the first code is not overwritten. Success leaves the log
  // filled, so that a caller whose later step fails can still undo.
  const auto finish = [&](I4 s, I4 code) {
    if (workHandle != 0) detes(workHandle);
    if (groupHandle != 0) detes(groupHandle);
    if (s == 0) return 0;
    fail(s, code);
    construct::undoMerge();
    return 1;
  };
  const I4 total = ringCount[0] + ringCount[1];
  if (altes(blk::data().base, 2, std::max(total, 1), groupPosition, groupHandle) != 0)
    return finish(3, ier::kAllocationRefused);
  // The kept ring has to come first, because entries of the other one are attached to the base
  // element be, which is set while the kept ring is processed. Numbers are stored instead of
  // pointers, and the main loop turns them back with giucnz, so it does not lean on pointers read
  // before the model changed.
  for (const int s : {kept, other}) {
    I4 number = 0, e = 0;
    if (giurec(given[s], number, e) != 0) return finish(4, ier::kMissingOrWrongType);
    groups.push_back(number);
    groupOf.push_back(s == kept ? 1 : 2);
    note(given[s]);
    for (I4 cursor = 0, next = 0; lecchn(elemtype::kLinkEdges, given[s], cursor, next) == 0 && next != 0;
         cursor = next) {
      if (giurec(next, number, e) != 0) return finish(5, ier::kMissingOrWrongType);
      groups.push_back(number);
      groupOf.push_back(s == kept ? 1 : 2);
      note(next);
    }
  }
  // The group table in the work memory mirrors the entries (ring order).
  for (std::size_t j = 0; j < groups.size() && static_cast<I4>(j) < total; ++j)
    reinterpret_cast<I4*>(blk::data().base)[groupPosition - 1 + static_cast<I4>(j)] = groups[j];
  rt::write(kStandardOutput, "A", {" RECSYN, SOF1F1 bouchonnes dans CHNARE "});
  // longest covers zone 2 of edges and general curves. Lines and canonical curves are not
  // measured, which is why the copies further down are cut to room.
  if (altes(blk::data().base, 3, longest + kExtraWords, workPosition, workHandle) != 0)
    return finish(6, ier::kAllocationRefused);
  I4 be = 0, bePointer = 0, ne = 0;
  rec::EdgeLimits r3{}, r3saved{};
  const auto w = [&] { return blk::dataWord(workPosition); };
  const I4 room = longest + kExtraWords;

  for (std::size_t j = 0; j < groups.size(); ++j) {
    const bool first = groupOf[j] == 1;
    if (!first && be == 0) return finish(7, 23);
    const I4 number = groups[j];
    I4 e = 0, pointer = 0;
    if (giucnz(number, pointer, e) != 0) return finish(8, ier::kMissingOrWrongType);
    I4 type = 0, subtype = 0;
    lectyp(pointer, type, subtype);
    if (type == elemtype::kIndirection) type = subtype;
    I4 zone2 = 0, length2 = 0, zone3 = 0, length3 = 0, address = 0;
    if (adres1(pointer, 2, zone2, length2) != 0) return finish(9, ier::kAddressNotFound);
    if (type != kCanonicalCurve && adres1(pointer, 3, zone3, length3) != 0) return finish(10, ier::kAddressNotFound);
    if (be != 0 && giucnz(be, bePointer, e) != 0) return finish(11, ier::kMissingOrWrongType);

    if (isCurveGeometry(type)) {
      if (first) {
        if (be == 0) be = number;
        if (recordRebuild == 1 && type == kGeneralCurve) {
          I4 length = 0;
          resat1(blk::zoneStart(zone2), blk::zoneStart(zone3), w(), &r3);
          loncrb(w(), length);
          // Both zones are logged before the first moddes, so that a failure in the second can
          // still put both back.
          construct::keepZone(pointer, 2);
          construct::keepZone(pointer, 3);
          if (moddes(pointer, 2, length, w(), 0, address, ier) != 0) return finish(12, ier);
          if (moddes(pointer, 3, length3, &r3, 0, address, ier) != 0) return finish(13, ier);
        }
        continue;
      }
      if (keptCurveType != 0) continue;
      I4 length = length2;
      if (recordRebuild == 1 && type == kGeneralCurve) {
        resat1(blk::zoneStart(zone2), blk::zoneStart(zone3), w(), &r3);
        loncrb(w(), length);
      } else {
        // Of the three constructors below, defcrv alone takes its words from w. Lines and
        // canonical curves are built straight from zone 2, so cutting their copy loses nothing.
        std::memcpy(w(), blk::zoneStart(zone2), std::size_t(std::min(length2, room)) * 8);
        if (type != kCanonicalCurve) std::memcpy(&r3, blk::zoneStart(zone3), sizeof r3);
      }
      I4 made = 0;
      if (type == kGeneralCurve) {
        if (defcrv(0, length, w(), &r3, 0, made, ier) != 0) return finish(14, ier);
      } else if (type == kLine) {
        if (defln(0, reinterpret_cast<const R8*>(blk::zoneStart(zone2)),
                  reinterpret_cast<const R8*>(blk::zoneStart(zone3)), 0, made, ier) != 0)
          return finish(15, ier);
      } else {
        I4 support = 0, supportType = 0;
        recfon(pointer, support, supportType);
        if (defcan(0, reinterpret_cast<const R8*>(blk::zoneStart(zone2)), support, 0, made, ier) != 0)
          return finish(16, ier);
      }
      // Logged as soon as it exists: the steps that follow can fail, and undoMerge must then find
      // the curve.
      construct::mergeLog().curves.push_back(made);
      if (indirection) {
        if (mbufa1(made, ier) != 0) return finish(17, ier);
      } else {
        I4 synonym = 0, level = 0, word = 0;
        if (giucnz(synonymNumber[other], synonym, e) != 0) return finish(18, ier::kMissingOrWrongType);
        lecniv(synonym, level);
        modniv(made, level);
        lecivi(synonym, word);
        modvis(made, word);
        visele(made);
      }
      if (sense == -1) {
        I4 madeNumber = 0;
        if (giurec(made, madeNumber, e) != 0) return finish(19, ier::kMissingOrWrongType);
        const I4 one = 1, minus = -1, noPlane = 0;
        consen(one, &one, &madeNumber, &minus, noPlane, ier);
        if (ier != 0) return finish(20, ier);
      }
      // The ring link goes on the first component of the new curve, not on made itself; undoMerge
      // reads the same component to cut it.
      I4 geometry = 0;
      if (lecchn(elemtype::kLinkComponents, made, 0, geometry) != 0 || geometry == 0)
        return finish(29, ier::kReadFailed);
      ajochn(elemtype::kLinkEdges, geometry, bePointer);
      continue;
    }

    // An edge.
    bool erase = kind == 2 || (kind == 1 && (pointer == p2 || onRing(p2, pointer)));
    if (subtype == kKeptSubtype) erase = false;
    if (first && recordRebuild != 1 && !erase) continue;
    const bool erased = lecefa(pointer) != 0;
    if (erase && !erased) {
      I4 uses = 0;
      if (lecnfi(pointer, uses) == 0) {
        clearWords(list, l, pointer);
      } else {
        erase = false;
      }
    }
    if (erase) {
      if (first) {
        supchn(elemtype::kLinkEdges, pointer);
        if (mbueff(pointer, ier) != 0) return finish(21, ier);
      }
      continue;
    }
    if (first && be == 0) {
      be = number;
      bePointer = pointer;
    }
    I4 length = length2;
    if (recordRebuild == 1) {
      resaa1(blk::zoneStart(zone2), blk::zoneStart(zone3), w(), &r3);
      lonare(w(), length);
      // The limits from before the rebuild are set aside, because moddes overwrites zone 3 below
      // and majfil needs them to convert positions along the edge.
      std::memcpy(&r3saved, blk::zoneStart(zone3), sizeof r3saved);
    } else {
      std::memcpy(w(), blk::zoneStart(zone2), std::size_t(std::min(length2, room)) * 8);
      std::memcpy(&r3, blk::zoneStart(zone3), sizeof r3);
    }
    std::int8_t reversal = 0;
    if (sense == -1 && !first) {
      // majfi1 looks at the lowest bit alone, so 0xFF counts as reversed. parva works in place,
      // its input and output being the same areas.
      reversal = static_cast<std::int8_t>(0xFF);
      if (parva(w(), &r3, w(), &r3, ier) != 0) return finish(22, ier);
    }
    if (first) {
      construct::keepZone(pointer, 2);
      construct::keepZone(pointer, 3);
      if (moddes(pointer, 2, length, w(), 0, address, ier) != 0) return finish(23, ier);
      if (moddes(pointer, 3, length3, &r3, 0, address, ier) != 0) return finish(24, ier);
    } else {
      I4 support = 0, supportType = 0, made = 0;
      recfon(pointer, support, supportType);
      // Code 142 gets one second try: elicou cleans the words against the support, and defare runs
      // again with the length it returns. If the support zone is not found, or elicou does not
      // give status 0 and an answer below 2, ier keeps 142 and stage 25 fails.
      if (defare(length, w(), &r3, support, bePointer, made, ier) != 0 && ier == kDefareClean) {
        I4 supportZone = 0, supportLength = 0, cleaned = length, status = 0;
        const I4 cleanMode = supportType == elemtype::kPlane ? 2 : 3;
        if (adres1(support, 2, supportZone, supportLength) == 0) {
          const I4 answer = elicou(w(), length, &r3, blk::zoneStart(supportZone), cleanMode, tol2, tol2, w(),
                                   cleaned, &r3, status);
          if (status == 0 && answer < 2) {
            length = cleaned;
            ier = 0;
            defare(length, w(), &r3, support, bePointer, made, ier);
          }
        }
      }
      if (ier != 0) return finish(25, ier);
      construct::mergeLog().edges.push_back({pointer, made});
      if (subtype == kKeptSubtype) modtys(made, kKeptSubtype);
      clearWords(list, l, pointer, made);
      // True for the first entry of the second group, which is the other given element itself. The
      // number of its replacement is turned into the caller's list word at the end.
      if (j > 0 && groupOf[j - 1] == 1 && giurec(made, ne, e) != 0) return finish(26, ier::kMissingOrWrongType);
      if (wireUpdate == 1) {
        list[l] = pointer;
        list[l + 1] = made;
        // The old limits come straight from zone 3 here, since an edge of the other ring is not
        // rewritten in place.
        if (majfil(l + 1, l + 2, list, l + 2, tableMode, table1, table2, blk::zoneStart(zone3), reversal, changed,
                   ier) != 0)
          return finish(27, ier);
      }
      if (kind == 2 || (kind == 1 && base == 1)) {
        I4 uses = 0;
        if (lecefa(pointer) == 0 && lecnfi(pointer, uses) == 0) {
          clearWords(list, l, pointer);
          supchn(elemtype::kLinkEdges, pointer);
          if (mbueff(pointer, ier) != 0) return finish(21, ier);
        }
      }
      continue;
    }
    if (wireUpdate == 1 && recordRebuild == 1 && !erased) {
      I4 uses = 0;
      if (lecnfi(pointer, uses) != 0) {
        list[l] = pointer;
        list[l + 1] = pointer;
        // Old and new edge are the same, so majfil replaces nothing in faces or wires; it converts
        // the positions in the parameter tables, starting from the limits saved before the
        // rebuild.
        if (majfil(l + 1, l + 2, list, l + 2, tableMode, table1, table2, &r3saved, reversal, changed, ier) != 0)
          return finish(27, ier);
      }
    }
  }
  rt::write(kStandardOutput, "A", {" RECSYN, SOF1F1 bouchonnes dans CHNARE "});
  if (ne != 0) {
    I4 pointer = 0, e = 0;
    if (giucnz(ne, pointer, e) != 0) return finish(28, ier::kMissingOrWrongType);
    list[(base == 1 ? i2 : i1) - 1] = pointer;
  }
  return finish(0, 0);
}

}  // extern "C"
