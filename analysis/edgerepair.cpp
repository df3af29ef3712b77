// Edge repair on a closed support's domain: the counterpart of an edge lying along the
// closing line, found on its 124 ring or built on the other side (toarfe, toarcr), a sliver
// end arc cut off an edge's limits (toarff), and the cyclic arc numbers (toarf01, toarf02).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/analysis.h"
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

namespace {

using rec::EdgeLimits;

// Finds or builds the twin of an edge on the opposite side of a support's closing line, and trims
// short end arcs that reach across that line. toarfe first decides which boundary patch the twin
// must lie in, searches the ring for it, and calls toarcr when none is there. toarcr draws the
// constant-parameter curves of both sides, carries the edge's stretch from one to the other and
// defines a new edge from the result. toarff works apart from these two: it changes an edge's
// limits and leaves its curve alone. Both toarfe and toarff take a closure of 0 as a request to
// look it up.
constexpr R8 kNear = 1e-6;

// Wrap of i into 1 .. n (n >= 1).
I4 wrap(I4 i, I4 n) {
  // Lifts zero and negative values to 1 or more before the reduction below: with n = 5, 0 becomes
  // 5 and -3 becomes 2.
  if (i <= 0) i += ((n - i) / n) * n;
  // The shift by one keeps n itself in range: with n = 5, 5 stays 5 and 7 becomes 2.
  return i - ((i - 1) / n) * n;
}

// A table of 8-byte words: its own storage first, a host table once it grows.
class Words8 {
 public:
  // The caller owns the fixed array, which must outlive this object; only the host table is
  // released by the destructor.
  Words8(R8* fixed, I4 capacity) : fixed_(fixed), capacity_(capacity) {}
  Words8(const Words8&) = delete;
  Words8& operator=(const Words8&) = delete;
  ~Words8() {
    if (handle_ != 0) detes(handle_);
  }
  bool reserve(I4 n) {
    if (n <= capacity_) return true;
    // Working on copies leaves the members unchanged if altes fails.
    I4 position = position_, handle = handle_;
    if (altes(blk::data().base, 3, n, position, handle) != 0) return false;
    // The contents are copied here only on the move out of the fixed array; later growth hands the
    // existing handle to altes.
    if (handle_ == 0) std::memcpy(&blk::tableItem<R8>(blk::data().base, position, 1), fixed_, 8 * std::size_t(capacity_));
    handle_ = handle;
    position_ = position;
    capacity_ = n;
    return true;
  }
  // The storage can change in reserve, so a pointer taken from here must be fetched again after
  // it.
  R8* data() { return handle_ != 0 ? &blk::tableItem<R8>(blk::data().base, position_, 1) : fixed_; }
  I4 capacity() const { return capacity_; }

 private:
  R8* fixed_;
  I4 capacity_;
  I4 handle_ = 0, position_ = 0;
};

struct Cells {
  I4 nu = 0, nv = 0;
};

// Gives the address of the surface record and its patch counts in the two directions; false when
// the record is absent or empty.
bool cellsOf(I4 support, const std::byte*& record, Cells& c) {
  I4 address = 0, length = 0;
  if (adres1(support, 2, address, length) != 0 || length < 1) return false;
  record = blk::zoneStart(address);
  rec::PatchSurfaceRecord head{};
  std::memcpy(&head, record, sizeof head);
  c.nu = head.nu;
  c.nv = head.nv;
  return true;
}

// The support's closure: false on failure (ier set), closure 0 when open.
bool closureOf(I4 support, I4& closure, I4& ier) {
  I4 number = 0, e = 0;
  if (giurec(support, number, e) != 0) return ier = 27, false;
  surclo(number, closure, e);
  // Code 23 from surclo stands for an open support here and is not passed on as a failure.
  if (e == 23) closure = 0, e = 0;
  if (e != 0) return ier = e, false;
  return true;
}

}  // namespace

extern "C" {

I4 toarf01(cI i, cI n) {
  // Guards the division by n in wrap; 0 is outside the valid arc numbers 1 .. n.
  if (n <= 0) return 0;
  return wrap(i, n);
}

void toarf02(I2* pair, const R8* span, cI n) {
  if (n <= 0) return;
  I4 start = wrap(pair[0], n), end = wrap(pair[1], n);
  if (start + span[1] > end + span[2]) start += n;
  pair[0] = I2(start);
  pair[1] = I2(end);
}

// Returns 1 with ier set on failure. A return of 0 with a nonzero flag means that no edge was
// built: 1 for an open support, 2 for an edge that follows no constant-parameter line, 3 for one
// away from the boundary, 4 for a support not closed in that direction. Mode 0 takes the twin from
// the limited stretch alone, other modes from the whole curve.
I4 toarcr(const I4* supportRecord, cI closure, cI status, const I4* edgeRecord, cI mode, I newNumber, I flag, I ier) {
  flag = 0;
  newNumber = 0;
  ier = 0;
  I4 stage = 0;
  auto fail = [&](I4 s, I4 e) {
    stage = s;
    ier = e;
    trace::failure(stage, "TOARCR;");
    return I4{1};
  };
  // 25 words hold a constant-parameter curve over four patches (6 * 4 + 1), so short curves need
  // no host table.
  R8 fixed1[25], fixed2[25], fixed3[40];
  Words8 l1(fixed1, 25), l2(fixed2, 25), l3(fixed3, 40);
  I4 sp = 0, ep = 0, e = 0;
  if (giucnz(supportRecord[0], sp, e) != 0) return fail(1, e != 0 ? e : 27);
  if (giucnz(edgeRecord[0], ep, e) != 0) return fail(1, e != 0 ? e : 27);
  const std::byte* srec = nullptr;
  Cells c;
  if (!cellsOf(sp, srec, c)) return fail(1, 27);
  I4 curveAddress = 0, curveLength = 0, limitsAddress = 0, limitsLength = 0;
  if (adres1(ep, 2, curveAddress, curveLength) != 0 || adres1(ep, 3, limitsAddress, limitsLength) != 0)
    return fail(1, 27);
  const std::byte* curve = blk::zoneStart(curveAddress);
  EdgeLimits limits{};
  std::memcpy(&limits, blk::zoneStart(limitsAddress), sizeof limits);
  I4 close = closure;
  if (close == 0) {
    if (supportRecord[0] == 0) return fail(4, 23);
    surclo(supportRecord[0], close, e);
    if (e == 23) close = 0, e = 0;
    if (e != 0) return fail(5, e);
  }
  if (close == 0) return flag = 1, 0;
  I4 s = status;
  if (s == 0) {
    I4 side = 0, pu = 0, pv = 0;
    R8 value = 0, global = 0;
    teta3(srec, curve, &limits, kNear, s, value, side, global, pu, pv);
    if (s == 0) return flag = 2, 0;
  }
  rec::CurveHead head{};
  std::memcpy(&head, curve, sizeof head);
  struct Point {
    R8 f[2];
    I4 cell[2];
  } ends[4]{};  // the limits' start and end, the curve's own start and end
  const I4 arcsAt[4] = {limits.firstArc, limits.lastArc, 1, head.arcs};
  const R8 tAt[4] = {limits.t1, limits.t2, 0.0, 1.0};
  for (int k = 0; k < 4; ++k)
    if (uvare(curve, tAt[k], arcsAt[k], ends[k].f[0], ends[k].f[1], ends[k].cell[0], ends[k].cell[1]) != 0)
      return fail(1, 27);
  auto differ = [&](int d) {
    return ends[0].cell[d] != ends[1].cell[d] || std::fabs(ends[0].f[d] - ends[1].f[d]) > kNear;
  };
  // Status 1 means the first coordinate is constant along the edge, status 2 the second; the edge
  // runs in the other direction.
  const int fixedDir = s == 1 ? 0 : 1, along = 1 - fixedDir;
  // Without extent along the line there is no stretch to carry over.
  if (!differ(along)) return fail(6, 23);
  const R8 mean = 0.5 * (ends[0].f[fixedDir] + ends[1].f[fixedDir]);
  const I4 k = ends[0].cell[fixedDir], last = fixedDir == 0 ? c.nu : c.nv;
  R8 otherF = 0;
  I4 otherCell = 0;
  // The twin sits at the far end of the same direction: with 4 patches, patch 1 at 0.0 maps to
  // patch 4 at 1.0, and the reverse. With a single patch, both sides lie in patch 1 and only the
  // coordinate changes.
  if (k == 1 && std::fabs(mean) <= kNear) otherF = 1.0, otherCell = last;
  else if (k == last && std::fabs(mean - 1.0) <= kNear) otherF = 0.0, otherCell = 1;
  else return flag = 3, 0;
  if ((s == 1 && close == 2) || (s == 2 && close == 1)) return flag = 4, 0;
  // The curve crosses the patches of the other direction, with six words for each and one for the
  // head.
  const I4 p = fixedDir == 0 ? c.nv : c.nu;
  const I4 isoWords = 6 * p + 1;
  if (!l1.reserve(isoWords)) return fail(7, 36);
  if (!l2.reserve(isoWords)) return fail(8, 36);
  EdgeLimits isoLimits1{}, isoLimits2{};
  I4 length1 = 0, length2 = 0;
  areis2(srec, fixedDir, mean, k, l1.data(), length1, &isoLimits1);
  if (length1 > isoWords) return fail(9, 23);
  areis2(srec, fixedDir, otherF, otherCell, l2.data(), length2, &isoLimits2);
  if (length2 > isoWords) return fail(10, 23);
  // The stretches along the iso curve: patch as arc, local coordinate as parameter.
  auto stretch = [&](const Point& a, const Point& b) {
    EdgeLimits x{};
    x.firstArc = I2(a.cell[along]);
    x.lastArc = I2(b.cell[along]);
    x.t1 = a.f[along];
    x.t2 = b.f[along];
    return x;
  };
  // Patch number plus local coordinate orders points along the line: patch 2 at 0.9 gives 2.9,
  // before patch 3 at 0.1 with 3.1. A backward edge has its ends swapped so that the stretches run
  // upwards, and the finished curve is turned round further down.
  const bool reversed = ends[1].cell[along] + ends[1].f[along] < ends[0].cell[along] + ends[0].f[along];
  const EdgeLimits limitsStretch = reversed ? stretch(ends[1], ends[0]) : stretch(ends[0], ends[1]);
  const EdgeLimits curveStretch = reversed ? stretch(ends[3], ends[2]) : stretch(ends[2], ends[3]);
  EdgeLimits t{};
  if (wmarto(srec, 0, l1.data(), &limitsStretch, srec, 0, l2.data(), &t, e) != 0 || e != 0) return fail(11, e);
  if (mode == 0) {
    // The other side's iso curve cut down to the carried stretch.
    R8* l2d = l2.data();
    rec::CurveHead h{};
    std::memcpy(&h, l2d, sizeof h);
    if (t.lastArc < h.arcs) h.arcs = t.lastArc;
    if (t.firstArc > 1) {
      I4 from = 0;
      adrarc(l2d, t.firstArc, from);
      // lonare still reads the uncut head in the table, so the length covers the trailing arcs
      // too; the new head is written back last. With arcs 3 to 5 wanted out of 8, the head count
      // goes from 8 to 5 to 3 and the limits become 1 to 3.
      const I4 total = lonare(l2d);
      crccop(l2d + (from - 1), 8 * (total - from + 1), l2d + 1);
      h.arcs = I2(h.arcs - (t.firstArc - 1));
      t.lastArc = I2(t.lastArc - t.firstArc + 1);
      t.firstArc = 1;
    }
    std::memcpy(l2d, &h, sizeof h);
  } else {
    EdgeLimits u{};
    if (wmarto(srec, 0, l1.data(), &curveStretch, srec, 0, l2.data(), &u, e) != 0 || e != 0) return fail(12, e);
    const I4 l2Length = lonare(l2.data());
    if (!l3.reserve(l2Length + 34)) return fail(13, 36);
    // The end of one arc is the start of the next, so arc 2 at 1.0 is rewritten as arc 3 at 0.0.
    // This keeps an arc of no length out of the cut; the next line does the same for the last arc.
    if (std::fabs(u.t1 - 1.0) <= kNear) u.firstArc = I2(u.firstArc + 1), u.t1 = 0.0;
    if (std::fabs(u.t2) <= kNear) u.lastArc = I2(u.lastArc - 1), u.t2 = 1.0;
    EdgeLimits l3Limits{};
    // Cuts the far side's curve down to the range of the edge's whole curve; the edge's own limits
    // are then carried onto this piece.
    resaa1(l2.data(), &u, l3.data(), &l3Limits);
    const I4 l3Length = lonare(l3.data());
    if (!reversed) {
      if (wmarto(srec, 0, curve, &limits, srec, 0, l3.data(), &t, e) != 0 || e != 0) return fail(14, e);
    } else {
      I4 position = 0, handle = 0;
      if (altes(blk::data().base, 3, std::max(curveLength, 1), position, handle) != 0) return fail(21, 36);
      R8* copy = &blk::tableItem<R8>(blk::data().base, position, 1);
      EdgeLimits copyLimits{};
      I4 pe = 0;
      // The piece runs upwards, so a backward edge is carried over through a reversed copy of its
      // curve. The temporary table is released before the results are tested, which covers the
      // failure path too.
      parva(blk::zoneStart(curveAddress), &limits, copy, &copyLimits, pe);
      const I4 carried = pe == 0 ? wmarto(srec, 0, copy, &copyLimits, srec, 0, l3.data(), &t, e) : 1;
      detes(handle);
      if (pe != 0 || carried != 0 || e != 0) return fail(22, pe != 0 ? pe : e);
    }
    if (!l2.reserve(l3Length)) return fail(15, 36);
    // Both modes leave their curve in l2, where the shared steps below expect it.
    std::memcpy(l2.data(), l3.data(), 8 * std::size_t(l3Length));
  }
  I4 cleanedLength = 0;
  EdgeLimits cleaned{};
  const I4 answer = elicou(l2.data(), lonare(l2.data()), &t, srec, 3, blk::TOL(2), blk::TOL(2), l2.data(),
                           cleanedLength, &cleaned, e);
  if (answer == 2) return fail(16, 23);
  if (answer != 1 && answer != 0 && e != 0) return fail(17, e);
  // The cleaned limits count only for answer 1; with the other accepted answers t still describes
  // the curve.
  if (answer == 1) t = cleaned;
  // Gives the new edge the direction of the original one.
  if (reversed) {
    I4 pe = 0;
    if (parva(l2.data(), &t, l2.data(), &t, pe) != 0 || pe != 0) return fail(18, pe != 0 ? pe : 27);
  }
  I4 newEdge = 0;
  if (defare(lonare(l2.data()), l2.data(), &t, sp, ep, newEdge, e) != 0 || e != 0) return fail(20, e != 0 ? e : 27);
  giupla(newEdge, newNumber);
  return 0;
}

// newEdge stays -1 when the edge needs no twin. A twin found on the ring is returned with created
// 0; one built in mode 1 is returned with created 1.
I4 toarfe(cI edge, cI support, cI closure, cI mode, I newEdge, I created, I ier) {
  ier = 0;
  created = 0;
  newEdge = -1;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, "TOARFE;"};
  I4 close = closure;
  if (close == 0) {
    I4 e = 0;
    // Code 27 is reported as stage 1; any other closure failure goes out as 36 in stage 2.
    if (!closureOf(support, close, e)) return fail(e == 27 ? 1 : 2, e == 27 ? 27 : 36);
  }
  if (close == 0) return 0;
  const std::byte* srec = nullptr;
  Cells c;
  if (!cellsOf(support, srec, c)) return fail(3, 27);
  I4 words = 0, curve = 0, limits = 0, limitsLength = 0, edgeSupport = 0, kind = 0;
  if (adrare(edge, words, curve, limits, limitsLength, edgeSupport, kind) != 1) return fail(4, 27);
  I4 status = 0, side = 0, pu = 0, pv = 0;
  R8 q = 0, global = 0;
  teta1(srec, blk::zoneStart(curve), blk::zoneStart(limits), status, q, side, global, pu, pv);
  I4 target = 0;
  if (status == 1 && c.nu > 0) {
    // q tells which side of the patch the edge is on: with nu = 4, patch 1 at 0.0 gives target 4
    // and patch 4 at 1.0 gives target 1. An edge in an inner patch keeps target 0 and is left
    // alone.
    if (pu == 1 && q < 0.5) target = c.nu;
    else if (pu == c.nu && q > 0.5) target = 1;
  } else if (status == 2 && c.nv > 0) {
    if (pv == 1 && q < 0.5) target = c.nv;
    else if (pv == c.nv && q > 0.5) target = 1;
  }
  if (target == 0) return 0;
  // An equivalent on the 124 ring on the support, starting in the target patch.
  for (I4 cursor = 0, next = 0; lecchn(elemtype::kLinkEdges, edge, cursor, next) == 0 && next != edge; cursor = next) {
    if (elemtype::lectypRaw(next) != elemtype::kEdge) continue;
    I4 s = 0, t = 0;
    recfon(next, s, t);
    if (s != support) continue;
    I4 w = 0, cv = 0, l = 0, ll = 0, sr = 0, k = 0;
    if (adrare(next, w, cv, l, ll, sr, k) != 1) return fail(1, 27);
    // The first arc's record follows the 8-byte curve head, and its patch alone decides whether
    // the candidate is on the target side.
    rec::UvArc arc{};
    std::memcpy(&arc, blk::zoneStart(cv) + 8, sizeof arc);
    const I4 cell = status == 1 ? arc.iu : arc.iv;
    if (cell == target) {
      newEdge = next;
      return 0;
    }
  }
  I4 edgeNumber = 0, supportNumber = 0, e = 0;
  if (giurec(edge, edgeNumber, e) != 0) return fail(5, e != 0 ? e : 27);
  if (giurec(support, supportNumber, e) != 0) return fail(1, 27);
  const I4 srecord[4] = {supportNumber, 0, 0, 0}, erecord[4] = {edgeNumber, 0, 0, 0};
  I4 number = 0, flag = 0;
  if (toarcr(srecord, close, status, erecord, 1, number, flag, e) != 0) return fail(6, e);
  // teta1 has already placed the edge on a boundary, so a refusal by toarcr counts as an error
  // here.
  if (flag != 0) return fail(7, 23);
  if (mode == 1) {
    I4 pointer = 0;
    if (giucnz(number, pointer, e) != 0) return fail(4, e);
    created = 1;
    newEdge = pointer;
  } else {
    newEdge = 0;
  }
  return 0;
}

// changed becomes 1 only after the new limits are stored; a return of 0 with changed 0 means there
// was nothing to trim.
I4 toarff(cI edge, cI support, cI closure, cR factor, I changed, I ier) {
  ier = 0;
  changed = 0;
  I4 stage = 0;
  auto fail = [&](I4 s, I4 e) {
    stage = s;
    ier = e;
    trace::failure(stage, "TOARFF;");
    return I4{1};
  };
  I4 curveAddress = 0, curveLength = 0, limitsAddress = 0, limitsLength = 0;
  if (adres1(edge, 2, curveAddress, curveLength) != 0 || curveLength < 1) return fail(1, 161);
  const std::byte* curve = blk::zoneStart(curveAddress);
  rec::CurveHead head{};
  std::memcpy(&head, curve, sizeof head);
  const I4 narc = head.arcs;
  if (adres1(edge, 3, limitsAddress, limitsLength) != 0 || limitsLength < 3) return fail(2, 161);
  EdgeLimits l{};
  std::memcpy(&l, blk::zoneStart(limitsAddress), sizeof l);
  // An edge within a single arc has no neighbouring arc to fall back on, so it is not trimmed.
  if (l.firstArc == l.lastArc || elemtype::resolvedType(support) != elemtype::kSurface || narc < 1) return 0;
  const std::byte* srec = nullptr;
  Cells c;
  if (!cellsOf(support, srec, c)) return fail(3, 161);
  I4 close = closure;
  if (close == 0) {
    I4 number = 0, e = 0;
    if (giurec(support, number, e) != 0) return fail(4, e != 0 ? e : 27);
    surclo(number, close, e);
    if (e == 23) close = 0, e = 0;
    if (e != 0) return fail(5, e);
  }
  if (close == 0) return 0;
  // The arc's cells: the second word of its record.
  auto cells = [&](I4 arc, I4& iu, I4& iv) {
    I4 position = 0;
    // adrarc counts 8-byte words from 1, so position 4 is byte offset 24.
    adrarc(curve, wrap(arc, narc), position);
    rec::UvArc a{};
    std::memcpy(&a, curve + 8 * std::size_t(position - 1), sizeof a);
    iu = a.iu;
    iv = a.iv;
    return curve + 8 * std::size_t(position - 1);
  };
  // A piece beyond the closing line in either closed direction, not longer than the limit.
  auto sliver = [&](I4 arc, I4 neighbour, R8 t1, R8 t2) {
    // The arc and its neighbour lie across the line when one is in the first patch and the other
    // in the last, such as 1 and 6 with nu = 6. The length is measured only then, and the limit is
    // TOL(2) times the caller's factor.
    I4 au = 0, av = 0, nu = 0, nv = 0;
    const std::byte* record = cells(arc, au, av);
    cells(neighbour, nu, nv);
    bool across = false;
    if (close == 1 || close == 3) across = across || (au == 1 && nu == c.nu) || (au == c.nu && nu == 1);
    if (close == 2 || close == 3) across = across || (av == 1 && nv == c.nv) || (av == c.nv && nv == 1);
    return across && blk::TOL(2) * factor >= pouces(srec, record, t1, t2);
  };
  // The start piece runs from t1 to the end of its arc and is compared with the following arc; the
  // end piece runs from 0 to t2 and is compared with the preceding one.
  const bool atStart = sliver(l.firstArc, wrap(l.firstArc + 1, narc), l.t1, 1.0);
  const bool atEnd = sliver(l.lastArc, wrap(l.lastArc - 1, narc), 0.0, l.t2);
  // Trimming both ends of a two-arc edge would turn arcs 1 to 2 into 2 to 1, so this case is
  // refused.
  if (atStart && atEnd) return fail(6, 142);
  if (!atStart && !atEnd) return 0;
  // The neighbouring arc takes over as the end and is used from its very start, or up to its very
  // end in the line below.
  if (atStart) l.firstArc = I2(l.firstArc + 1), l.t1 = 0.0;
  if (atEnd) l.lastArc = I2(l.lastArc - 1), l.t2 = 1.0;
  I2 pair[2] = {l.firstArc, l.lastArc};
  const R8 span[3] = {0.0, l.t1, l.t2};
  // The step may leave 1 .. narc on a cyclic curve: with 5 arcs, limits 4 to 1 trimmed at the end
  // give 4 to 0, which becomes 4 to 5.
  toarf02(pair, span, narc);
  l.firstArc = pair[0];
  l.lastArc = pair[1];
  I4 scratch = 0, e = 0;
  const std::int8_t no = 0;
  if (moddes(edge, 3, 3, &l, no, scratch, e) != 0) return fail(7, e != 0 ? e : 27);
  changed = 1;
  return 0;
}

}  // extern "C"
