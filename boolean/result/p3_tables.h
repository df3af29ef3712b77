// The tables of phases 3 and 4 in the run's WorkAreaBlock, the keep tables, the phases'
// own state, and the bounded walks over skins, faces and equivalence rings that every
// routine of the two phases shares (C++ only).
//
// Descriptors (8-byte words in `data`, item 1 at data word `start`; `count` is the number of
// words in use):
//   1 EdgeSkinTable     one EdgeSkin per ARE record
//   2 FaceSkinTable     one FaceSkin per FAC record
//   3 SkinTable         one Skin per skin (room for four per FAC record)
//   4 SuperSkinTable    one SuperSkin per super skin
//   5 SkinPositionMatrix 16-bit positions, entry r x S + k (S skins) for skin k against
//                       operand volume r + 1 (operand 1's volumes first)
//   6 SkinWorkList      scratch list of 32-bit numbers; also lent to the ray tests
//   7 FalseSeamEdgeList the failure diagnostic's model edges of false seams
//   8 NestingTable      S containment counts, then the S x S positions of the test points
// An entry beyond a table's count reads as zeros and takes no write.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "boolean/driver/request.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/scoped.h"
#include "workbase/records.h"

namespace p3 {

enum Descriptor : int {
  kEdgeSkins = 1,
  kFaceSkins = 2,
  kSkins = 3,
  kSuperSkins = 4,
  kPositions = 5,
  kWorkList = 6,
  kFalseSeams = 7,
  kNesting = 8,
};

// ---- entries ----
struct EdgeSkin {
  I4 skin;   // skin of the edge's face; 0 none
  I4 next;   // next boundary edge of the skin; 0 ends
  I4 cls;    // edge class, after the ring count the number of skins meeting at the edge
  I4 unused;
};
static_assert(sizeof(EdgeSkin) == 16 && offsetof(EdgeSkin, skin) == 0 && offsetof(EdgeSkin, next) == 4 &&
              offsetof(EdgeSkin, cls) == 8);

// Edge classes.
inline constexpr I4 kFreeEdge = 1, kSeamEdge = 2, kInnerEdge = -10, kCrossedEdge = -1;
inline constexpr I4 kSetAside = 101;     // phase 4: an edge facing a discarded skin
inline constexpr I4 kHookedFour = 104;   // four skins and the hook answered 1

struct FaceSkin {
  I4 skin;
  I4 next;     // next face of the skin; 0 ends
  I4 partner;  // +-FAC of the other operand's face a test point was found on
  I4 unused;
};
static_assert(sizeof(FaceSkin) == 16 && offsetof(FaceSkin, skin) == 0 && offsetof(FaceSkin, next) == 4 &&
              offsetof(FaceSkin, partner) == 8);

struct SkinRecord {
  I4 superSkin;    // 1
  I4 nextInSuper;  // 2
  I4 side;         // 3: operand 1 or 2, negative for a skin of a later domain
  I4 firstFace;    // 4
  I4 firstEdge;    // 5: first boundary edge; 0 none
  I4 state;        // 6: 0, 1, -1 lying on the other operand, 10 x j paired with skin j
  I4 position;     // 7: 1 outside, -1 inside, 0 on
  I4 flag;         // 8: consistency or visit flag
  I4 forced;       // 9: forced position of option tag 1
  I4 keep;         // 10: keep mark
  I4 unused[4];
};
static_assert(sizeof(SkinRecord) == 56 && offsetof(SkinRecord, superSkin) == 0 &&
              offsetof(SkinRecord, nextInSuper) == 4 && offsetof(SkinRecord, side) == 8 &&
              offsetof(SkinRecord, firstFace) == 12 && offsetof(SkinRecord, firstEdge) == 16 &&
              offsetof(SkinRecord, state) == 20 && offsetof(SkinRecord, position) == 24 &&
              offsetof(SkinRecord, flag) == 28 && offsetof(SkinRecord, forced) == 32 &&
              offsetof(SkinRecord, keep) == 36);
using Skin = SkinRecord;
inline constexpr I4 kSkinWords = 7;
inline constexpr I4 kPaired = 10;  // a position state of 10 or more: paired with state / 10

inline I4 operandOf(const Skin& s) { return std::abs(s.side); }

struct SuperSkin {
  I4 firstSkin;
  I4 kind;  // 1 outer shell, -o a cavity of o, 0 dropped, 10 operand-2 skins of a split pass
};
static_assert(sizeof(SuperSkin) == 8 && offsetof(SuperSkin, firstSkin) == 0 && offsetof(SuperSkin, kind) == 4);
inline constexpr I4 kOuter = 1, kToolOnly = 10;

// ---- the tables: descriptor and entry ----
template <Descriptor D, class E>
struct TableLayout {
  static constexpr Descriptor descriptor = D;
  using Entry = E;
};
using EdgeSkinTable = TableLayout<kEdgeSkins, EdgeSkin>;
using FaceSkinTable = TableLayout<kFaceSkins, FaceSkin>;
using SkinTable = TableLayout<kSkins, SkinRecord>;
using SuperSkinTable = TableLayout<kSuperSkins, SuperSkin>;
using SkinPositionMatrix = TableLayout<kPositions, I2>;
using SkinWorkList = TableLayout<kWorkList, I4>;
using FalseSeamEdgeList = TableLayout<kFalseSeams, I4>;  // model edge numbers
using NestingTable = TableLayout<kNesting, I4>;

// ---- keep tables ----
// w1, w2 the keep factors of operand-1 and operand-2 skins; w3 the expected coincidence
// sense when w1 x w2 is 0 and a third of the ring mode of the super-skin search; w4 0 lets a
// paired skin take its twin-side neighbour first.
struct KeepTable {
  I4 w1, w2, w3, w4;
  I4 factor(I4 side) const { return std::abs(side) == 1 ? w1 : w2; }
};

// The number of tables of a code (3 for code 10, 0 for 400) and its table k (from 1);
// -1 for a code without tables.
I4 keepTableCount(I4 code);
KeepTable keepTable(I4 code, I4 k);

inline bool splitPassCode(I4 code) { return code == 8 || code == 9 || code == 108 || code == 109; }
// 8, 108, 9, 109, 701, 702, 805, 806.
inline bool splitLikeCode(I4 code) { return splitPassCode(code) || code == 701 || code == 702 || code == 805 || code == 806; }
inline bool phase4Code(I4 code) { return opcode::isPhase4(code); }

// ---- the tables of one block ----
// The blank entry read beyond a table's room: zero at each read, whatever was written to it.
template <class T>
T& blankEntry() {
  static T scratch;
  std::memset(static_cast<void*>(&scratch), 0, sizeof scratch);
  return scratch;
}

class Tables {
 public:
  explicit Tables(WorkAreaBlock& block) : b_(block) {}
  WorkAreaBlock& block() const { return b_; }
  WorkArea& area(int d) const { return b_(d); }

  I4 edgeCount() const { return b_(kEdgeSkins).count / 2; }
  I4 faceCount() const { return b_(kFaceSkins).count / 2; }
  I4 skinRoom() const { return b_(kSkins).count / kSkinWords; }
  I4 superRoom() const { return b_(kSuperSkins).count; }

  EdgeSkin& edge(I4 a) const { return entryOfWords<EdgeSkinTable>(a, 2); }
  FaceSkin& face(I4 f) const { return entryOfWords<FaceSkinTable>(f, 2); }
  SkinRecord& skin(I4 k) const { return entryOfWords<SkinTable>(k, kSkinWords); }
  SuperSkin& super(I4 s) const { return entry<SuperSkinTable>(s, superRoom()); }
  // 16-bit entry k (from 1) of the position matrix.
  I2& position(I8 k) const { return entry<SkinPositionMatrix>(k, I8(b_(kPositions).count) * 4); }
  // 32-bit entry k of the SkinWorkList; its room in entries.
  I4& work(I8 k) const { return entry<SkinWorkList>(k, workRoom()); }
  I4 workRoom() const { return b_(kWorkList).handle != 0 ? 2 * b_(kWorkList).capacity : 0; }

  // The skin of an edge's face, 0 when the edge or face has none.
  I4 skinOfEdge(I4 a) const { return edge(a).skin; }

 private:
  // Entry k (from 1) of a table, a blank one beyond `room`.
  template <class Table>
  typename Table::Entry& entry(I8 k, I8 room) const {
    using T = typename Table::Entry;
    if (k < 1 || k > room) return blankEntry<T>();
    return *reinterpret_cast<T*>(blk::dataWord(b_(Table::descriptor).start) + (k - 1) * I8(sizeof(T)));
  }
  // The same for a table of `words` 8-byte words an entry: its room is count / words entries,
  // k within it when k x words <= count.
  template <class Table>
  typename Table::Entry& entryOfWords(I8 k, I8 words) const {
    using T = typename Table::Entry;
    const WorkArea& a = b_(Table::descriptor);
    if (k < 1 || k * words > I8(a.count)) return blankEntry<T>();
    return *reinterpret_cast<T*>(blk::dataWord(a.start) + (k - 1) * I8(sizeof(T)));
  }
  WorkAreaBlock& b_;
};

// The edge, face and skin tables and the SkinWorkList of a block addressed from their first
// entries, with their rooms as they are when this is made: for a stretch of code that takes,
// grows or frees no table (nothing that may allocate), where Tables would read the same
// descriptors again at every entry.  An entry beyond its room is a blank one, as in Tables.
class FixedTables {
 public:
  explicit FixedTables(const Tables& t)
      : edges_(first<EdgeSkin>(t, kEdgeSkins)),
        faces_(first<FaceSkin>(t, kFaceSkins)),
        skins_(first<SkinRecord>(t, kSkins)),
        work_(first<I4>(t, kWorkList)),
        edgeRoom_(t.area(kEdgeSkins).count / 2),
        faceRoom_(t.area(kFaceSkins).count / 2),
        skinRoom_(t.area(kSkins).count / kSkinWords),
        workRoom_(t.workRoom()) {}

  EdgeSkin& edge(I4 a) const { return at(edges_, a, edgeRoom_); }
  FaceSkin& face(I4 f) const { return at(faces_, f, faceRoom_); }
  SkinRecord& skin(I4 k) const { return at(skins_, k, skinRoom_); }
  I4& work(I8 k) const { return at(work_, k, workRoom_); }
  I4 workRoom() const { return workRoom_; }

 private:
  template <class T>
  static T* first(const Tables& t, int d) {
    return reinterpret_cast<T*>(blk::dataWord(t.area(d).start));
  }
  template <class T>
  static T& at(T* first, I8 k, I8 room) {
    if (k < 1 || k > room) return blankEntry<T>();
    return first[k - 1];
  }
  EdgeSkin* edges_;
  FaceSkin* faces_;
  SkinRecord* skins_;
  I4* work_;
  I8 edgeRoom_, faceRoom_, skinRoom_, workRoom_;
};

// The sizing rule of the driver: a table with less room than `words` is freed and taken
// again with exactly that room; its count becomes `words` and its first `words` words are
// zeroed (only the first `read` words when given, the rest never being read).  false when
// the host refuses (no table left then).
bool sizeTable(WorkArea& area, I4 words, I4 read = -1);
// The rule of the SkinWorkList: room for `entries` 32-bit numbers, the table freed and taken
// again with entries / 2 + 1 words when smaller (its contents lost).
bool growWorkList(WorkAreaBlock& block, I4 entries);

// ---- the phases' own state (phases 3 and 4, one pass at a time) ----
struct PhaseState {
  I4 debugLevel = 0;  // debug switch 3, read by each phase driver on entry
  // The curve table that the point-in-face test of the ray tests keeps beside the
  // SkinWorkList; freed when the phase driver returns.
  WorkAreaDescriptor rayCurves{};
  I4 display[4] = {};  // the display descriptor of the debug hooks
};
PhaseState& phase();
// A list of 32-bit numbers in a WorkArea of `data` (count = entries): value appended, the
// table resized to room(capacity) 8-byte words when full or not yet taken; false when
// refused (the list unchanged).  listItem(list, k) is entry k from 1.
template <class Room>
bool appendItem(WorkArea& list, I4 value, Room room) {
  if (list.handle == 0 || list.count >= 2 * list.capacity) {
    const I4 words = room(list.handle == 0 ? 0 : list.capacity);
    I4 start = list.start, handle = list.handle;
    if (altes(blk::data().base, 3, words, start, handle) != 0) return false;
    list.start = start;
    list.handle = handle;
    list.capacity = words;
  }
  *reinterpret_cast<I4*>(blk::dataWord(list.start) + 4 * list.count) = value;
  ++list.count;
  return true;
}
inline I4& listItem(const WorkArea& list, I4 k) {
  return *reinterpret_cast<I4*>(blk::dataWord(list.start) + 4 * (k - 1));
}

// The debug level from which the phases call the display routines.
inline constexpr I4 kDisplayLevel = 3;
// Frees the phase's own tables (every exit of iss300 and iss400).
void releasePhaseTables();
// A final failure of a phase driver: the seam chains shown first at debug level 3 (with an
// operator pause), the failure record made (iss361), and the driver's trace.
void reportFinalFailure(WorkAreaBlock& block, I4 skins, I4 step, I4 ier, const char* name);

// Runs f(area) with area[0] the block's SkinWorkList and area[1] the phase's curve table,
// as the point-in-face test takes them; both descriptors are written back afterwards.
template <class F>
I4 withRayArea(WorkAreaBlock& block, F&& f) {
  WorkAreaDescriptor area[2];
  WorkArea& list = block(kWorkList);
  area[0] = WorkAreaDescriptor{list.handle, list.start, list.capacity, list.count};
  area[1] = phase().rayCurves;
  const I4 result = f(area);
  list = WorkArea{area[0].handle, area[0].start, area[0].capacity, area[0].count};
  phase().rayCurves = area[1];
  return result;
}

// ---- readers ----
// FON record of a face (I4AS1 of its first loop's first edge); 0 when a link is missing.
I4 faceFon(I4 face);
inline I4 fonElement(I4 fon) { return wb::exists(Entity::FON, fon) ? wb::fon(fon).ISJEL : 0; }
// The VOL record of a face (I4DVO of its domain); 0 when a link is missing.
I4 faceVolume(I4 face);
inline bool liveEdge(I4 a) { return wb::exists(Entity::ARE, a); }
// The element type of a model element (the subtype of an indirection); 0 when it does not
// convert.
I4 elementType(I4 number);

// ---- bounded walks ----
// Faces of skin k along the FaceSkin chain; visit(face) answers false to stop.  false when
// the chain is longer than FAC or leaves it.
template <class T, class Visit>  // T: Tables or FixedTables
bool forEachSkinFace(const T& t, I4 k, Visit&& visit) {
  const I4 n = wb::facTable().NBX;
  I4 f = t.skin(k).firstFace;
  for (I4 steps = 0; f != 0; ++steps) {
    if (f < 1 || f > n || steps >= n) return false;
    const I4 next = t.face(f).next;
    if (!visit(f)) return true;
    f = next;
  }
  return true;
}

// Boundary edges of skin k along the EdgeSkin chain; the successor is read before visit(e)
// sees e.  false when the chain is longer than ARE or leaves it.
template <class T, class Visit>  // T: Tables or FixedTables
bool forEachBoundaryEdge(const T& t, I4 k, Visit&& visit) {
  const I4 n = wb::areTable().NBX;
  I4 e = t.skin(k).firstEdge;
  for (I4 steps = 0; e != 0; ++steps) {
    if (e < 1 || e > n || steps >= n) return false;
    const I4 next = t.edge(e).next;
    if (!visit(e)) return true;
    e = next;
  }
  return true;
}

// Skins of super skin s along word 2 from its first skin.
template <class Visit>
bool forEachSuperMember(const Tables& t, I4 s, Visit&& visit) {
  const I4 n = t.skinRoom();
  I4 k = t.super(s).firstSkin;
  for (I4 steps = 0; k != 0; ++steps) {
    if (k < 1 || k > n || steps >= n) return false;
    const I4 next = t.skin(k).nextInSuper;
    if (!visit(k)) return true;
    k = next;
  }
  return true;
}

// The other edges of e's equivalence ring: from I4AEQU(e) until the walk comes back to e
// or meets 0 (Done), visit(edge) answering false to stop.  A member outside ARE or more
// members than ARE has records: Broken.
template <class Visit>
bt::WalkEnd forEachRingEdge(I4 e, Visit&& visit) {
  const I4 n = wb::areTable().NBX;
  if (!liveEdge(e)) return bt::WalkEnd::Broken;
  I4 x = wb::are(e).I4AEQU;
  for (I4 steps = 0; x != e && x != 0; ++steps) {
    if (x < 1 || x > n || steps >= n) return bt::WalkEnd::Broken;
    const I4 next = wb::are(x).I4AEQU;
    if (!visit(x)) return bt::WalkEnd::Stopped;
    x = next;
  }
  return bt::WalkEnd::Done;
}

inline bool hasRing(I4 e) {
  const I4 x = liveEdge(e) ? wb::are(e).I4AEQU : 0;
  return x > 0 && x != e;
}

// An edge that the ring censuses pass over: support -1 (or below 1), deleted, or no twin.
inline bool passedOver(I4 a) {
  const AreRecord& r = wb::are(a);
  return r.I4AS1 < 1 || r.I4ASUI == -1 || r.I4AJUM <= 0;
}

// Takes e out of its equivalence ring (its own link becomes 0).
void leaveRing(I4 e);
// Takes e out of the boundary-edge chain of skin k; false when it is not in it.
bool leaveChain(const Tables& t, I4 k, I4 e);
// e and p become twins, and their former twins each other's (when both have one).
void relinkTwins(I4 e, I4 p);

// ---- the ring census (iss33b) ----
struct Census {
  I4 positives[2] = {0, 0}, negatives[2] = {0, 0}, zeros[2] = {0, 0};
  bool selfClosed = false;
  I4 p() const { return positives[0] + positives[1]; }
  I4 n() const { return negatives[0] + negatives[1]; }
  I4 z() const { return zeros[0] + zeros[1]; }
  I4 code() const { return 100 * p() + 10 * n() + z(); }
};
// Mode 1 the positions, 2 the keep marks, 3 the keep marks with |mark| <= 99 as zero.
// 0, or the IER (161 a broken ring, 89 another mode).
I4 census(const Tables& t, I4 mode, I4 edge, Census& c);

// ---- test points of a skin (iss32c's state) and their evaluation ----
struct TestPoint {
  I4 face = 0, loop = 0, edge = 0, stage = 1;
  I4 fon = 0;  // support FON record of the point
  I4 cells[2] = {0, 0};
  R8 parameters[2] = {0.0, 0.0};
};
// The point in space (and the unit normal of its support, from the two derivatives) of a
// test point: a vertex point is first placed on its edge's piece (isgeva mode 33).  0, or
// 1 (the vertex evaluation), 2 (the surface evaluation), 3 (a zero normal) with the IER.
I4 evaluate(TestPoint& p, R8* point, R8* normal, I4& ier);

// ---- the domain boxes of the box pre-test (iss327) ----
// While one is alive, iss327 keeps the box of each domain it meets (its faces' boxes
// joined and widened by TOL(1)), by DOM record, instead of joining them at every call; the
// domains' faces and their boxes must not change meanwhile (the positions of iss320).
class DomainBoxes : public work::ScopedCurrent<DomainBoxes> {
 public:
  // The kept box of a domain, or nullptr.
  const XyzRecord* find(I4 domain) const;
  void keep(I4 domain, const XyzRecord& box);

 private:
  std::vector<XyzRecord> boxes_;  // by DOM record
  std::vector<bool> known_;
};

}  // namespace p3
