// The planar face between a run of boundary curves and its chord (prflat): the run's plane
// (a single planar curve's own, else a fit of the samples of the members' edges), the line
// joining the run's ends, an edge on that plane per member and for the chord, and the face
// of one loop they bound.  A failure erases whatever the call made.

#include <algorithm>
#include <array>
#include <vector>

#include "construct/construct.h"
#include "classify/classify.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/workarea.h"
#include "shared/worktable.h"

namespace {

using elemtype::kLinkComponents;
using elemtype::kLinkEdges;

// A member whose resolved type is neither of these two owners ends the call at stage 3, before
// anything is made.
constexpr I4 kLineOwner = 2, kCurveOwner = 3, kGeneralCurve = 247;
constexpr I4 kPlanarClass = 2;
constexpr I4 kPointKind = -24;
constexpr I4 kFitDimension = 3, kFitOption = 274, kPlaneFit = 2;
constexpr I4 kRingBound = 100000;     // a ring walk never runs longer
constexpr I4 kLineRecordWords = 16;   // room for lncr1's record of one straight arc

struct Point {
  R8 x, y, z;
};
// The fit in prflat reads the run as bare coordinates from the address of the first x, so the
// points must lie three R8 apart with no padding between them.
static_assert(sizeof(Point) == 24);

// The run's point table (24-byte points, kind -24 over data), grown keeping its points.
struct PointTable {
  I4 handle = 0, position = 0, capacity = 0, count = 0;
  ~PointTable() { release(); }
  // Asking for no more than the present capacity changes nothing. Growth may give the table a new
  // position, so a reference got from at() must not be kept across a call.
  bool reserve(I4 n) {
    if (n <= capacity) return true;
    // altes works on copies, so a refusal leaves the old handle, position and points as they were
    // and release() still frees them.
    I4 p = position, h = handle;
    if (altes(blk::data().base, kPointKind, n, p, h) != 0) return false;
    position = p;
    handle = h;
    capacity = n;
    return true;
  }
  // j counts from 1, up to count.
  Point& at(I4 j) { return blk::tableItem<Point>(blk::data().base, position, j); }
  // The handle is zeroed after it is freed, because prflat releases the table itself and the
  // destructor then comes here a second time.
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
    capacity = count = 0;
  }
};

// The whole area goes back to its blank state, so a second call frees nothing and the next ytardi
// starts from an empty area.
void releaseSamples(WorkArea& s) {
  if (s.handle != 0) detes(s.handle);
  s = WorkArea{};
}

// The code of a definition that failed: a refused table stays 36, anything else is 27.
I4 definitionCode(I4 ier) { return ier == ier::kAllocationRefused ? ier : ier::kMissingOrWrongType; }

// adrcr3's answer 2: when the curve's geometry has its records, the host refused room for
// its general form (36); else its data is missing (201).
I4 missingCurveCode(I4 owner) {
  I4 geometry = 0, z = 0, l = 0;
  // Both tests must hold in this order: the link from the owner to its geometry is followed first,
  // and only a geometry that was found is asked for its zone 2.
  const bool there = lecchn(elemtype::kLinkComponents, owner, 0, geometry) == 0 && geometry != 0 &&
                     adres1(geometry, 2, z, l) == 0 && z != 0;
  return there ? ier::kAllocationRefused : 201;
}

// Zero means that nothing was made, so the cleanup can pass every pointer it holds without asking
// how far the call came. The error word from mbueff is dropped, which keeps the code of the first
// failure.
void erase(I4 element) {
  if (element == 0) return;
  I4 e = 0;
  mbueff(element, e);
}

}  // namespace

extern "C" {

// Returns 0 with the numbers of the new chord and face, or 1 with both zero and the reason in ier.
// The members must follow one another along the run, since its two ends are taken from members 1
// and n. The working state is partly static, so calls must not overlap.
I4 prflat(const I4* members, cI n, I chord, I face, I ier) {
  static I4 stage;
  static R8 first[3], last[3];
  static rec::PlaneRecord plane;
  static R8 attributes[3];  // the face's attribute word (mnpext's fifth word for one member)
  stage = 0;
  ier = ier::kOk;
  chord = 0;
  face = 0;
  std::fill(first, first + 3, 0.0);
  std::fill(last, last + 3, 0.0);
  plane = rec::PlaneRecord{};
  I4 planePointer = 0, chordPointer = 0, facePointer = 0;
  bool planeMade = false;
  // The parts are reached through the 1-based accessors below. With n = 2, M takes words 1 and 2,
  // S words 3 and 4, and E words 6 to 8, the last of these being the chord's edge.
  work::Words table;  // M (n), S (n), a spare word, E (n + 1), Z (n + 1)
  PointTable run;
  WorkArea samples{};
  work::Words8 arcs, chordArcs;
  auto M = [&](I4 i) -> I4& { return table(i); };
  auto S = [&](I4 i) -> I4& { return table(n + i); };
  auto E = [&](I4 i) -> I4& { return table(2 * n + 1 + i); };
  // A nonzero stage is what marks the call as failed further down. As fail returns nothing,
  // "return fail(...)" records the reason and leaves the enclosing lambda in one step.
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  // The work runs inside a lambda so that each early return lands on the single cleanup and
  // release sequence after it.
  [&] {
    if (n < 1) return fail(3, ier::kMissingOrWrongType);
    if (!table.take(4 * n + 3)) return fail(1, ier::kAllocationRefused);
    // Zero has a meaning in two of the parts: in S it is a member without a sense, and in E an
    // edge not yet made, which the cleanup passes over.
    for (I4 k = 1; k <= 4 * n + 3; ++k) table(k) = 0;
    for (I4 i = 1; i <= n; ++i) {
      I4 e = 0;
      if (giucnz(members[i - 1], M(i), e) != 0) return fail(2, ier::kReadFailed);
      const I4 type = elemtype::resolvedType(M(i));
      if (type != kLineOwner && type != kCurveOwner) return fail(3, ier::kMissingOrWrongType);
    }
    const R8 tol1 = blk::TOL(1), tol2 = blk::TOL(2);
    // A single curve supplies its own plane through typcrv and its own ends through mnpext.
    // Several members need senses, samples and a fit to obtain the same three things: plane, first
    // and last.
    if (n == 1) {
      I4 w = 0, a = 0, l = 0, ll = 0, count = 0, sub = 0;
      const I4 answer = adrcr3(M(1), w, a, l, ll, count, sub);
      if (answer == 2) return fail(4, missingCurveCode(M(1)));
      if (answer != 1) return fail(5, ier::kMissingOrWrongType);
      I4 cls = 0;
      R8 line[6] = {}, lineLimits[3] = {};
      if (typcrv(blk::zoneStart(l), blk::zoneStart(a), cls, &plane.x0, line, lineLimits, ier) != 0)
        return fail(6, ier != 0 ? ier : ier::kMissingOrWrongType);
      if (cls != kPlanarClass) return fail(7, 23);
      I4 a1 = 0, a2 = 0;
      R8 t1 = 0, t2 = 0;
      if (mnpext(kGeneralCurve, blk::zoneStart(a), blk::zoneStart(l), ll, attributes, a1, a2, t1, t2, first, last) !=
          0)
        return fail(8, ier::kMissingOrWrongType);
    } else {
      sensco(table.at(1), n, table.at(n + 1), tol1, ier);
      if (ier != 0) return fail(9, ier);
      // Every member must have its sense: none is left as the table was cleared.
      for (I4 i = 1; i <= n; ++i)
        if (S(i) != 1 && S(i) != -1) return fail(9, ier::kMissingOrWrongType);
      std::array<I4, 2> ends = {0, 0};
      for (I4 i = 1; i <= n; ++i) {
        I4 geometry = 0;
        if (lecchn(kLinkComponents, M(i), 0, geometry) != 0 || geometry == 0) return fail(10, ier::kAddressNotFound);
        I4 edge = 0, cursor = 0;
        // The walk starts from cursor 0 and steps over ring entries that are not edges until it
        // meets the first edge. The bound ends the walk with an error if the ring neither closes
        // nor holds an edge.
        for (I4 guard = 0; edge == 0; ++guard) {
          I4 next = 0;
          if (guard == kRingBound || lecchn(kLinkEdges, geometry, cursor, next) != 0 || next == 0)
            return fail(11, ier::kAddressNotFound);
          if (elemtype::resolvedType(next) == elemtype::kEdge) edge = next;
          cursor = next;
        }
        I4 number = 0, e = 0;
        if (giurec(edge, number, e) != 0) return fail(12, ier::kReadFailed);
        // The same work area serves each member in turn, so the table of the previous one is freed
        // before ytardi fills it again.
        releaseSamples(samples);
        ytardi(number, blk::data().base, samples, ier);
        if (ier != 0) return fail(13, ier);
        if (!run.reserve(2 * (run.count + samples.count))) return fail(14, ier::kAllocationRefused);
        // samples.start is an offset from zero while tableItem takes a position from one, hence
        // the added 1.
        for (I4 j = 1; j <= samples.count; ++j)
          run.at(++run.count) = blk::tableItem<Point>(blk::data().base, samples.start + 1, j);
        if (i == 1) ends[0] = edge;
        if (i == n) ends[1] = edge;
      }
      for (I4 k = 0; k < 2; ++k) {
        R8 e6[6] = {};
        if (tmnext(ends[std::size_t(k)], e6, ier) != 0 || ier != 0) return fail(15, ier != 0 ? ier : 27);
        const bool forward = (k == 0 ? S(1) : S(n)) == 1;
        // e6 holds the edge's start, then its end. The run begins at the start of a forward first
        // member but at the end of a reversed one; for the last member the choice is the other way
        // round. With S(1) = -1, first is taken from e6 + 3.
        const R8* p = (k == 0) == forward ? e6 : e6 + 3;
        std::copy(p, p + 3, k == 0 ? first : last);
      }
      I4 answer = 0;
      R8 point[3] = {}, vectors[6] = {};
      // The count is tested first because run.at(1) needs a point to refer to. An answer other
      // than a plane is refused even when the fit itself reports no error.
      if (run.count < 1 ||
          ynlalh(kFitDimension, run.count, &run.at(1).x, kFitOption, kPlaneFit, answer, point, vectors, ier) != 0 ||
          ier != 0 || answer != kPlaneFit)
        return fail(16, 23);
      // The record is ordered by coordinate, not by vector: each group of three words holds the
      // point's component and then those of the two direction vectors. The point thus lies in
      // words 0, 3 and 6.
      R8* words = &plane.x0;
      for (I4 c = 0; c < 3; ++c) {
        words[3 * c] = point[c];
        words[3 * c + 1] = vectors[c];
        words[3 * c + 2] = vectors[3 + c];
      }
    }
    // A closed run has no chord.
    if (cadis(first, last, 3) < tol2 * tol2) return fail(17, 23);

    R8 lineLimits[3] = {}, lineRecord[6] = {};
    if (ptptln(first, last, lineLimits, lineRecord, ier) != 0 || ier != 0) return fail(18, ier != 0 ? ier : 23);
    if (defln(0, lineRecord, lineLimits, 0, chordPointer, ier) != 0 || chordPointer == 0)
      return fail(19, definitionCode(ier));
    I4 e = 0;
    if (giurec(chordPointer, chord, e) != 0) return fail(20, ier::kReadFailed);

    // iadp24 is asked for a plane first, and one is defined only when it answers zero. planeMade
    // records which case it was, because a plane that already stood may carry other elements and
    // must outlive a failure here.
    planePointer = iadp24(&plane.x0);
    if (planePointer == 0) {
      const std::int8_t no = 0;
      if (defpl(no, elemtype::kSharedPlane, &plane.x0, planePointer, ier) != 0 || planePointer == 0)
        return fail(21, definitionCode(ier));
      planeMade = true;
    }
    I4 planeZone = 0, planeLength = 0;
    if (adres1(planePointer, 2, planeZone, planeLength) != 0 || planeZone == 0) return fail(22, ier::kAddressNotFound);

    // An edge on the plane for each member, then for the chord.
    for (I4 i = 1; i <= n + 1; ++i) {
      const bool isChord = i == n + 1;
      std::array<std::uint64_t, kLineRecordWords> lineArcs{};
      rec::EdgeLimits limits{};
      const std::byte* source = nullptr;
      I4 w = 0, owner = 0;
      if (!isChord) {
        owner = M(i);
        I4 a = 0, l = 0, ll = 0, count = 0, sub = 0;
        const I4 answer = adrcr3(owner, w, a, l, ll, count, sub);
        if (answer == 2) return fail(23, missingCurveCode(owner));
        if (answer != 1) return fail(24, ier::kMissingOrWrongType);
        source = blk::zoneStart(a);
        limits = rec::load<rec::EdgeLimits>(blk::zoneStart(l));
      } else {
        owner = chordPointer;
        I4 line = 0, z3 = 0, l3 = 0, z2 = 0, l2 = 0;
        if (lecchn(kLinkComponents, chordPointer, 0, line) != 0 || line == 0) return fail(34, ier::kAddressNotFound);
        if (adres1(line, 3, z3, l3) != 0 || z3 == 0) return fail(35, ier::kAddressNotFound);
        if (adres1(line, 2, z2, l2) != 0 || z2 == 0) return fail(36, ier::kAddressNotFound);
        lncr1(blk::zoneStart(z2), blk::zoneStart(z3), w, lineArcs.data(), &limits);
        if (w < 1 || w > kLineRecordWords) return fail(30, ier::kMissingOrWrongType);
        source = reinterpret_cast<const std::byte*>(lineArcs.data());
      }
      work::Words8& out = isChord ? chordArcs : arcs;
      if (!out.take(2 * w)) return fail(isChord ? 29 : 25, ier::kAllocationRefused);
      rec::EdgeLimits carried{};
      I4 status = 0;
      if (copuls(source, &limits, blk::zoneStart(planeZone), out.data(), &carried, status) != 0 || status != 1)
        return fail(isChord ? 30 : 26, ier::kMissingOrWrongType);
      I4 words = 0;
      lonare(out.data(), words);
      if (defare(words, out.data(), &carried, planePointer, owner, E(i), ier) != 0 || E(i) == 0) {
        // A pointer left by a failed definition is dropped, so that the cleanup does not erase an
        // edge that was not properly made.
        E(i) = 0;
        return fail(isChord ? 30 : 26, isChord && ier != 0 ? ier : definitionCode(ier));
      }
    }

    std::vector<I4> zeros(std::size_t(n) + 1, 0), edges(std::size_t(n) + 1, 0);
    for (I4 i = 1; i <= n + 1; ++i) edges[std::size_t(i - 1)] = E(i);
    // One loop of n + 1 edges. The members come in run order and the chord last, which closes the
    // loop; a single member gives a loop of two.
    const I2 loop[4] = {1, I2(n + 1), 0, 0};
    const std::int8_t no = 0;
    if (deffac(no, 0, n + 1, zeros.data(), edges.data(), 1, loop, 0, no, attributes, facePointer, ier) != 0 ||
        facePointer == 0)
      return fail(31, ier != 0 ? ier : ier::kMissingOrWrongType);
    if (tovif0(facePointer, 0, ier) != 0) return fail(32, ier != 0 ? ier : ier::kMissingOrWrongType);
    if (giurec(facePointer, face, e) != 0) return fail(33, ier::kReadFailed);
    for (I4 i = 1; i <= n; ++i) {
      I4 geometry = 0;
      // A failure this late still counts as a failure of the whole call: the finished face is
      // erased together with its edges and chord.
      if (lecchn(kLinkComponents, M(i), 0, geometry) != 0 || geometry == 0) return fail(37, ier::kAddressNotFound);
      mbures(geometry);
    }
  }();
  if (stage != 0) {
    // The face first, then what it used: the edges, the chord, a plane made here.
    erase(facePointer);
    face = 0;
    // E may be read only when the table was really taken; after a refusal the capacity is too
    // small and the loop is skipped.
    if (table.capacity() >= 4 * n + 3)
      for (I4 i = n + 1; i >= 1; --i) {
        erase(E(i));
        E(i) = 0;
      }
    erase(chordPointer);
    chord = 0;
    if (planeMade) erase(planePointer);
  }
  table.release();
  run.release();
  arcs.release();
  chordArcs.release();
  releaseSamples(samples);
  if (stage != 0) {
    trace::failure(trace::stageThousand(stage, ier), "PRFLAT;");
    return 1;
  }
  return 0;
}

}  // extern "C"
