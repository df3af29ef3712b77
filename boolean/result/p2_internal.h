// Helpers the phase-2 files share: the failure exit, the tables of the run's work areas,
// new records, and the bounded walks over a face's loops, a loop's edges and a face's
// cutting-edge list.  Every walk stops after as many steps as its table has records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "boolean/driver/request.h"
#include "boolean/result/p2_split.h"
#include "shared/scoped.h"
#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace p2 {

using bt::fail;  // IER set, the code traced with the routine's name, result 1

// A failure of step `step` keeping the IER a callee left.
inline I4 failStep(I4& ier, I4 step, std::string_view name) {
  trace::failure(trace::stepHundred(step, ier), name);
  return 1;
}

// The first 8-byte word of a work area's table, as records of T.
template <class T>
T* tableOf(WorkArea& area) {
  return reinterpret_cast<T*>(&blk::tableItem<std::uint64_t>(blk::data().base, area.start, 1));
}

// Makes the area's table hold more than `need` 8-byte words: when it has none, or no more
// than that, its capacity becomes need + 1 (a table that exists keeps its contents).  When
// `zeroNew` the words the table gains read 0.  False when the host refuses (nothing changes).
inline bool ensureWords(WorkArea& area, I4 need, bool zeroNew = false) {
  if (area.handle != 0 && area.capacity > need) return true;
  const I4 old = area.handle != 0 ? area.capacity : 0;
  I4 start = area.start, handle = area.handle;
  if (altes(blk::data().base, 3, need + 1, start, handle) != 0) return false;
  area.start = start;
  area.handle = handle;
  area.capacity = need + 1;
  if (zeroNew) {
    std::uint64_t* words = tableOf<std::uint64_t>(area);
    for (I4 w = old; w < area.capacity; ++w) words[w] = 0;
  }
  return true;
}

// A record appended to a table whose room istall has made: NBX raised, the record cleared.
template <class R>
I4 appendRecord() {
  TableDescriptor& d = wb::table(wb::RecordTraits<R>::entity);
  const I4 r = ++d.NBX;
  wb::record<R>(r) = R{};
  return r;
}

inline bool liveEdge(I4 e) { return wb::exists(Entity::ARE, e) && wb::are(e).I4ASUI != -1; }
inline bool faceDeleted(I4 f) { return !wb::exists(Entity::FAC, f) || wb::fac(f).I4FSUI < 0; }

// The edges of loop `loop` from I4LAPR along I4ASUI, until the first edge comes back or a
// link of 0; visit(edge) answers false to stop.  False for a link outside ARE or a ring
// longer than ARE (after the edges visited).
template <class Visit>
bool forLoopEdges(I4 loop, Visit&& visit) {
  if (!wb::exists(Entity::LOO, loop)) return false;
  const I4 first = wb::loo(loop).I4LAPR, bound = wb::areTable().NBX;
  for (I4 e = first, steps = 0; e != 0; ++steps) {
    if (e < 0 || e > bound || steps >= bound) return false;
    const I4 next = wb::are(e).I4ASUI;
    if (!visit(e)) return true;
    if (next == first) break;
    e = next;
  }
  return true;
}

// The loops of `face` from I4FLPR along I4LSUI until 0 or -1; visit(loop) answers false to
// stop.  False for a link outside LOO or a chain longer than LOO.
template <class Visit>
bool forFaceLoops(I4 face, Visit&& visit) {
  if (!wb::exists(Entity::FAC, face)) return false;
  const I4 bound = wb::looTable().NBX;
  I4 l = wb::fac(face).I4FLPR;
  for (I4 steps = 0; l != 0 && l != -1; ++steps) {
    if (l < 1 || l > bound || steps >= bound) return false;
    const I4 next = wb::loo(l).I4LSUI;
    if (!visit(l)) return true;
    l = next;
  }
  return true;
}

// The cutting-edge list of `face` (its I4FCOU loop): 0 when the face has none that lives
// (I4FCOU 0 or outside LOO, I4LAPR 0, or I4LSUI -1).
inline I4 liveCuttingList(I4 face) {
  if (!wb::exists(Entity::FAC, face)) return 0;
  const I4 l = wb::fac(face).I4FCOU;
  if (!wb::exists(Entity::LOO, l)) return 0;
  if (wb::loo(l).I4LAPR == 0 || wb::loo(l).I4LSUI == -1) return 0;
  return l;
}

// The edges of a cutting-edge list from its head along I4ASUI until 0 (or -1, a deleted
// edge ending the chain); false for a link outside ARE or a chain longer than ARE.
template <class Visit>
bool forCuttingEdges(I4 list, Visit&& visit) {
  if (!wb::exists(Entity::LOO, list)) return false;
  const I4 bound = wb::areTable().NBX;
  I4 e = wb::loo(list).I4LAPR;
  for (I4 steps = 0; e != 0 && e != -1; ++steps) {
    if (e < 1 || e > bound || steps >= bound) return false;
    const I4 next = wb::are(e).I4ASUI;
    if (!visit(e)) return true;
    e = next;
  }
  return true;
}

// Deletes every edge of the face's cutting-edge list (the deletions' IER is not examined)
// and clears its I4FCOU.
inline void deleteCuttingEdges(I4 face) {
  const I4 bound = wb::areTable().NBX;
  for (I4 steps = 0; steps <= bound; ++steps) {
    const I4 list = liveCuttingList(face);
    if (list == 0) break;
    const I4 c = wb::loo(list).I4LAPR;
    if (c < 1 || c > bound) break;
    I4 ier = 0;
    istdas(c, ier);
    if (wb::are(c).I4ASUI != -1) break;
  }
  if (!faceDeleted(face)) wb::fac(face).I4FCOU = 0;
}

// The label of vertex p, 0 outside PNT.
inline I4 labelOf(const I4* labels, I4 p) { return wb::exists(Entity::PNT, p) ? labels[p - 1] : 0; }

// The edges and the vertex labels read from ARE's first record and PNT's count taken once,
// for a query that takes, grows or frees no table: the labels of an edge's ends as labelOf
// gives them.
class EdgeLabels {
 public:
  explicit EdgeLabels(const I4* labels)
      : labels_(labels),
        are_(reinterpret_cast<const AreRecord*>(wb::recordAddress(Entity::ARE, 1))),
        nPnt_(wb::pntTable().NBX) {}
  I4 of(I4 p) const { return p >= 1 && p <= nPnt_ ? labels_[p - 1] : 0; }
  const AreRecord& edge(I4 e) const { return are_[e - 1]; }
  I4 first(I4 e) const { return of(edge(e).I4AEX1); }
  I4 second(I4 e) const { return of(edge(e).I4AEX2); }
  // of the far end of an edge run in direction d (1: I4AEX1 to I4AEX2)
  I4 far(I4 e, I4 d) const { return d >= 0 ? second(e) : first(e); }

 private:
  const I4* labels_;
  const AreRecord* are_;
  I4 nPnt_;
};

// The near and far end vertex of an edge run in direction d (1: I4AEX1 to I4AEX2).
inline I4 nearEnd(I4 edge, I4 d) { return d >= 0 ? wb::are(edge).I4AEX1 : wb::are(edge).I4AEX2; }
inline I4 farEnd(I4 edge, I4 d) { return d >= 0 ? wb::are(edge).I4AEX2 : wb::are(edge).I4AEX1; }

// iss221's answer -1 (outside) when the boxes give it before any test: split loop l's box
// lies apart from that of split face t's first loop, on a support where boxes decide.
bool outsideByBoxes(I4 t, I4 l, const SplitEdgeUse* uses, const SplitLoop* loops, const SplitFace* faces);

// Lookups kept while iss203 splits one face, for the routines it calls on the same tables.
// Each answers what a scan of a table answers, in the same order; none holds a pointer
// into a table, and all are freed when the split ends, on every path.
class SplitLookups : public work::ScopedCurrent<SplitLookups> {
 public:
  // A split of fewer uses scans: building the lookups costs more than the scans they save.
  static constexpr I4 kWorthUses = 96;

  // Active from here to the end of the scope, for the graph of `uses` (nLoopUses + 2 x
  // nCut of them, whose edges and labels no longer change).
  SplitLookups(const SplitEdgeUse* uses, I4 nLoopUses, I4 nCut, const I4* labels);

  // The lookups of the split running on `uses` (with these counts), nullptr outside one.
  static SplitLookups* of(const SplitEdgeUse* uses) {
    SplitLookups* const s = current();
    return s != nullptr && s->uses_ == uses ? s : nullptr;
  }
  static SplitLookups* of(const SplitEdgeUse* uses, I4 nLoopUses, I4 nCut) {
    SplitLookups* s = of(uses);
    return s != nullptr && s->nLoopUses_ == nLoopUses && s->nCut_ == nCut ? s : nullptr;
  }

  // The uses with an end labelled `label` (0 for an end outside PNT), ascending, each once:
  // use(*p) for p in [first, second).
  using Entry = std::uint64_t;
  std::pair<const Entry*, const Entry*> usesAt(I4 label) const {
    const Entry lo = key(label, 0), hi = key(label, -1);
    const Entry* b = byLabel_.data();
    const Entry* e = b + byLabel_.size();
    const Entry* first = std::lower_bound(b, e, lo);
    return {first, std::upper_bound(first, e, hi)};
  }
  static I4 use(Entry entry) { return I4(std::uint32_t(entry)); }

  // Filled by their one user when first asked; empty until then.
  // The uses the company test of each cutting edge's ends meets: those of cutting edge i's
  // end e (0 I4AEX1, 1 I4AEX2) are companyUses[companyStart[2(i - 1) + e] ...
  // companyStart[2(i - 1) + e + 1]), for FAC record companyRecord.
  std::vector<I4> companyStart, companyUses;
  I4 companyRecord = 0;
  // Whether boxes may rule a containment out, by FON record: -1 not known yet, 0, 1.
  std::vector<std::int8_t> boxRule;
  // By split face, the split loop iss222 last put at the end of its list (0 none): while it
  // is still of that face and not retired it lies on the list, so the end is found from it.
  std::vector<I4> lastLoop;
  // iss219's scratch: the loose cutting edges its passes have not placed.
  std::vector<I4> looseLeft;

 private:
  static Entry key(I4 label, I4 m) { return Entry(std::uint32_t(label)) << 32 | std::uint32_t(m); }

  const SplitEdgeUse* uses_;
  I4 nLoopUses_, nCut_;
  std::vector<Entry> byLabel_;  // label and use, sorted
};

inline SplitLookups::SplitLookups(const SplitEdgeUse* uses, I4 nLoopUses, I4 nCut, const I4* labels)
    : uses_(uses), nLoopUses_(nLoopUses), nCut_(nCut) {
  const I4 total = nLoopUses + 2 * nCut;
  byLabel_.reserve(2 * std::size_t(std::max(total, 0)));
  for (I4 m = 1; m <= total; ++m) {
    const AreRecord& e = wb::are(uses[m - 1].edge);
    const I4 l1 = labelOf(labels, e.I4AEX1), l2 = labelOf(labels, e.I4AEX2);
    byLabel_.push_back(key(l1, m));
    if (l2 != l1) byLabel_.push_back(key(l2, m));
  }
  std::sort(byLabel_.begin(), byLabel_.end());
}

}  // namespace p2
