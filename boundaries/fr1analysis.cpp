// Arc analysis of the curves of FR1 contours: position gaps, tangent breaks and straight
// arcs, counted and (mode 1) listed as PieceFinding rows, on temporary copies that run as
// the contour runs (fr1vco, ytcoca1, y8anac, y8droi, ytrepi, ytinvd).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "construct/construct.h"
#include "elements/helpers.h"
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
#include "shared/worktable.h"

namespace {

constexpr I4 kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kLineOwner = 2, kCurveOwner = 3;
constexpr I4 kHighOrderCurve = 4 + 17 * 256 + 1 * 65536;  // bytes 4, 17, 1, 0
// The values are powers of two, so one row can carry several findings as a sum: a gap after a
// straight arc gives 1 + 4 = 5, and ytrepi separates them again with bit tests.
constexpr I4 kGap = 1, kBreak = 2, kStraight = 4;

// A definition's refusal of storage is passed on as such; any other failure is a fault of
// the curve (27).
I4 definitionIer(I4 e) { return e == ier::kAllocationRefused ? e : ier::kMissingOrWrongType; }

R8 dot(const R8* a, const R8* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN;
// clamping first prevents that.
R8 clamp1(R8 c) { return std::clamp(c, -1.0, 1.0); }

// The element number as an 8-byte designation entry.
struct Entry {
  // ytcoca1 builds the same layout by hand in a word table, the number in word 2k - 1 and zero in
  // word 2k, and y8anac casts that table to Entry. Neither member can move or grow without
  // changing both.
  I4 number = 0, zero = 0;
};
static_assert(sizeof(Entry) == 8);

// Point and tangent of one arc at two parameters.
bool evaluateArc(cI designation, I4 arc, R8 t0, R8 t1, R8* out, I4 selector) {
  // With selector 3, out receives point and tangent at t0, then point and tangent at t1, so the
  // caller must supply 12 reals. A nonzero return and a nonzero e both count as failure.
  const R8 t[2] = {t0, t1};
  const I4 cells[1] = {arc};
  I4 e = 0;
  return ypreva(designation, cells, 2, t, selector, out, e) == 0 && e == 0;
}
// One-parameter form of evaluateArc. Callers passing selector 2 read the tangent from the first
// three reals, while those passing selector 3 find it after the point, at out + 3.
bool evaluateAt(cI designation, I4 arc, R8 t, R8* out, I4 selector) {
  const I4 cells[1] = {arc};
  I4 e = 0;
  return ypreva(designation, cells, 1, &t, selector, out, e) == 0 && e == 0;
}

}  // namespace

extern "C" {

// Reverses a line by negating its direction (words 0 to 2) and keeping its origin (words 3 to 5).
// The point at parameter t then lies at -t, so the limits change sign and swap: [2, 5] becomes
// [-5, -2]. All inputs are read before anything is written, which lets ytcoca1 pass the same
// arrays as input and output.
void ytinvd(const R8* line, const R8* interval, R8* lineOut, R8* intervalOut) {
  const R8 a = interval[0], b = interval[1];
  R8 out[6];
  for (int c = 0; c < 3; ++c) {
    out[c] = -line[c];
    out[3 + c] = line[3 + c];
  }
  std::memcpy(lineOut, out, sizeof out);
  intervalOut[0] = -b;
  intervalOut[1] = -a;
  intervalOut[2] = 0.0;
}

// Translates the findings of a reversed copy into arc numbers of the original curve. Copy arc p is
// original arc arcs + 1 - p, but a gap or break is recorded on the arc before the junction, and
// reversal makes that arc arcs - p. With 4 arcs, a gap on copy arc 1 goes to arc 3, and a straight
// copy arc 2 goes to arc 3 as well.
void ytrepi(cI count, const I4* rows, cI arcs, I written, I4* out) {
  written = 0;
  if (count < 1) return;
  auto add = [&](I4 curve, I4 arc, I4 flag) {
    // Two input rows can land on the same original arc, so their flags are added into one row.
    // Comparing with the last written row is enough because the arc numbers come out in ascending
    // order.
    if (written > 0 && out[3 * (written - 1) + 1] == arc) {
      out[3 * (written - 1) + 2] += flag;
      return;
    }
    out[3 * written] = curve;
    out[3 * written + 1] = arc;
    out[3 * written + 2] = flag;
    ++written;
  };
  // A single arc has no inner junction to report, so the row is written as arc 1, straight,
  // without reading its flags.
  if (arcs == 1) {
    add(rows[0], 1, kStraight);
    return;
  }
  // Walking the rows backwards turns the copy's ascending arcs into ascending arcs of the
  // original, which the merge in add depends on.
  for (I4 r = count - 1; r >= 0; --r) {
    const I4 curve = rows[3 * r], p = rows[3 * r + 1], flags = rows[3 * r + 2];
    if (flags == 0) continue;
    const I4 q = arcs - p;
    const I4 atQ = (flags & kGap) + (flags & kBreak);
    if (atQ != 0) add(curve, q, atQ);
    if ((flags & kStraight) != 0) add(curve, q + 1, kStraight);
  }
}

// Decides whether an arc may count as a straight segment. Its inner control points must lie close
// to the chord, and swapping the arc for its chord must not noticeably change the angle to the
// neighbouring tangents. An early return with ier 0 means "not straight"; a failed read sets ier
// instead.
void y8droi(cI element, cI arc, const R8* endTangents, const R8* neighbourTangents, const I4* hasNeighbour,
            cR pointTol, cL closed, I straight, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  straight = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "Y8DROI  "};
  I4 position = 0, e = 0;
  const I4 codes[1] = {kHighOrderCurve};
  if (ysrtyp(element, 1, codes, position, e) != 0) return void(fail(1, ier::kMissingOrWrongType));
  // An element that does not match the type code is answered as not straight, not as an error.
  if (position == 0) return;
  I4 first = 0, last = 0;
  R8 u0 = 0, u1 = 0;
  if (yprlel(element, first, u0, last, u1, e) != 0) return void(fail(2, ier::kMissingOrWrongType));
  I4 pointer = 0;
  if (giucnz(element, pointer, e) != 0) return void(fail(3, ier::kMissingOrWrongType));
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  // For these two types the arc record is read from the linked component, so the pointer moves to
  // it before the address is taken.
  if (type == kLineOwner || type == kCurveOwner) {
    I4 linked = 0;
    if (lecchn(elemtype::kLinkComponents, pointer, 0, linked) != 0) return void(fail(3, ier::kMissingOrWrongType));
    pointer = linked;
  }
  I4 address = 0, length = 0, word = 0;
  if (adres1(pointer, 2, address, length) != 0) return void(fail(3, ier::kMissingOrWrongType));
  const std::byte* record = blk::zoneStart(address);
  if (adrarc(record, arc, word) != 0 || word < 2 || word > length) return void(fail(3, ier::kMissingOrWrongType));
  const std::byte* arcAt = rec::word(record, word);
  const I4 n = rec::load<rec::ArcHeader>(arcAt).order;
  // The header sits at word and the 3n coefficients fill word + 1 to word + 3n, so this bound
  // keeps the copy below inside the record. With word 10 and order 4, the last coefficient is word
  // 22.
  if (n < 2 || word + 3 * n > length) return void(fail(3, ier::kMissingOrWrongType));
  // Order 2 means two coefficients per axis, which is a degree 1 arc and therefore straight
  // without further tests.
  if (n == 2) {
    straight = 1;
    return;
  }
  const bool isClosed = (closed & 1) != 0;
  // When one arc closes on itself, its chord cannot stand in for it.
  if (isClosed && first == last) return;
  std::vector<R8> coefficients(std::size_t(3 * n)), control(std::size_t(3 * n));
  std::memcpy(coefficients.data(), rec::word(arcAt, 2), std::size_t(3 * n) * sizeof(R8));
  domgor(control.data(), coefficients.data(), n, 3);
  // Values are stored axis by axis, all x first, then y, then z. For n = 4, point 1 is read at
  // indices 1, 5 and 9.
  auto pointOf = [&](I4 k, R8* p) {
    for (int c = 0; c < 3; ++c) p[c] = control[std::size_t(c * n + k)];
  };
  R8 p0[3], pn[3], d[3];
  pointOf(0, p0);
  pointOf(n - 1, pn);
  for (int c = 0; c < 3; ++c) d[c] = pn[c] - p0[c];
  // devor answers the squared length: the chord is compared with TOL(2) squared.
  const R8 chord2 = devor(d);
  const R8 t2 = blk::TOL(2);
  // A chord this short gives no dependable direction for the tests that follow, so the arc is left
  // as not straight.
  if (chord2 <= t2 * t2) return;
  const R8 lineRecord[6] = {d[0], d[1], d[2], p0[0], p0[1], p0[2]};
  // The two end points define the line, so just the points between them are measured. cadis gives
  // a squared distance, hence the squared tolerance.
  for (I4 k = 1; k + 1 < n; ++k) {
    R8 p[3], foot[3];
    pointOf(k, p);
    if (xptln(p, lineRecord, foot) != 0) return;
    if (cadis(p, foot) > pointTol * pointTol) return;
  }
  // Neighbour tangents at the start and at the end.
  for (int end = 0; end < 2; ++end) {
    // The neighbour is looked for in order: the adjacent arc of the same element, then the arc
    // across the closure of a closed curve, then the tangent handed in by the caller for the
    // adjoining curve. If none exists, this end puts no condition on the arc.
    R8 neighbour[6] = {};
    bool has = false;
    if (end == 0) {
      if (arc > first) {
        if (!evaluateAt(element, arc - 1, 1.0, neighbour, 2)) return void(fail(4, ier::kMissingOrWrongType));
        has = true;
      } else if (arc == 1 && isClosed) {
        if (!evaluateAt(element, last, 1.0, neighbour, 2)) return void(fail(5, ier::kMissingOrWrongType));
        has = true;
      } else if (hasNeighbour[0] == 1) {
        std::memcpy(neighbour, neighbourTangents, 3 * sizeof(R8));
        has = true;
      }
    } else {
      if (arc < last) {
        if (!evaluateAt(element, arc + 1, 0.0, neighbour, 2)) return void(fail(6, ier::kMissingOrWrongType));
        has = true;
      } else if (arc == last && isClosed) {
        if (!evaluateAt(element, 1, 0.0, neighbour, 2)) return void(fail(7, ier::kMissingOrWrongType));
        has = true;
      } else if (hasNeighbour[1] == 1) {
        std::memcpy(neighbour, neighbourTangents + 3, 3 * sizeof(R8));
        has = true;
      }
    }
    if (!has) continue;
    R8 nv[3] = {neighbour[0], neighbour[1], neighbour[2]};
    // A zero tangent has no direction to compare, so this end is skipped.
    if (devor(nv) <= 0.0) continue;
    R8 tv[3] = {endTangents[3 * end], endTangents[3 * end + 1], endTangents[3 * end + 2]};
    // Called for its effect on tv, which it normalises in place as it did d and nv; the acos calls
    // below need unit vectors.
    devor(tv);
    const R8 a1 = std::acos(std::fabs(clamp1(dot(tv, nv))));
    const R8 a2 = std::acos(std::fabs(clamp1(dot(d, nv))));
    // a1 is the angle from the neighbour to the arc's own end tangent, a2 the angle to the chord,
    // both folded into 0 to 90 degrees by fabs. The chord may alter the angle by a tenth at most:
    // with a1 = 0.20, an a2 of 0.21 passes and 0.23 does not.
    if (std::fabs(a2 - a1) > 0.1 * a1) return;
    // Even within that margin, an arc that joins its neighbour smoothly is refused when the chord
    // would not, since treating it as straight would bring in a tangent break.
    if (neslin(tv, nv, blk::TOL(10)) == 1 && neslin(nv, d, blk::TOL(10)) == 0) return;
  }
  straight = 1;
}

// Examines the copies in contour order and adds gaps, breaks and straight arcs to counts[0], [1]
// and [2]. Gaps and breaks are sought between arcs of the same copy; the join between two copies
// just supplies neighbour tangents to y8droi. tols holds the gap distance, the angle tolerance and
// the straightness distance, in that order. Outside mode 1, rows is not touched and may be null.
void y8anac(const void* copies, cI n, const R8* tols, cL closed, cI mode, I4* rows, I nrows, I4* counts, I ier) {
  static I4 stage;
  static work::Words flags;  // 3 x arcs: gap, break, straight flags of the copy in hand
  stage = 0;
  ier = 0;
  nrows = 0;
  counts[0] = counts[1] = counts[2] = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "Y8ANAC  "};
  // flags is static and would outlive the call, so this guard releases it on whichever return is
  // taken.
  struct Release {
    ~Release() { flags.release(); }
  } release;
  if (n < 1) return;
  const auto* entries = static_cast<const Entry*>(copies);
  const R8 t2 = tols[0] * tols[0];
  // A closed contour of several curves does not make each curve closed. The wrap inside y8droi is
  // therefore enabled just for a contour made of one curve.
  const std::int8_t closedAlone = (n == 1 && (closed & 1) != 0) ? -1 : 0;
  R8 previousEnd[3] = {};  // end tangent of the last arc of the copy before
  for (I4 e = 1; e <= n; ++e) {
    const I4& designation = entries[e - 1].number;
    I4 f = 0, l = 0, code = 0;
    R8 u0 = 0, u1 = 0;
    if (yprlel(designation, f, u0, l, u1, code) != 0) return void(fail(1, ier::kMissingOrWrongType));
    I4 arcCount[2] = {0, 0};
    if (ysrsel(designation, arcCount, code) != 0) return void(fail(2, ier::kMissingOrWrongType));
    const I4 na = std::max(arcCount[0], 1);
    auto at = [na](I4 p) { return (p - 1) % na + 1; };  // arcs past the count wrap (closed curves)
    if (!flags.reserve(3 * na)) return void(fail(3, ier::kAllocationRefused));
    // The table is reused from copy to copy, so flags left by the previous one must be cleared.
    for (I4 k = 1; k <= 3 * na; ++k) flags(k) = 0;
    R8 lastEnd[3] = {}, lastEndTangent[3] = {};
    for (I4 p = f; p <= l; ++p) {
      R8 v[12];
      // The used part of the element may begin and end inside an arc, so the first arc starts at
      // u0 and the last stops at u1; arcs between run from 0 to 1.
      if (!evaluateArc(designation, p, p == f ? u0 : 0.0, p == l ? u1 : 1.0, v, 3))
        return void(fail(4, ier::kMissingOrWrongType));
      const R8* startPoint = v;
      const R8* startTangent = v + 3;
      const R8* endPoint = v + 6;
      const R8* endTangent = v + 9;
      R8 neighbours[6] = {};
      I4 has[2] = {0, 0};
      if (p == f && e >= 2) {
        std::memcpy(neighbours, previousEnd, sizeof previousEnd);
        has[0] = 1;
      }
      // The next copy has not been visited yet, so its start tangent is read ahead, at its first
      // used arc and start parameter.
      if (p == l && e < n) {
        const I4& next = entries[e].number;
        I4 nf = 0, nl = 0;
        R8 n0 = 0, n1 = 0, w[6];
        if (yprlel(next, nf, n0, nl, n1, code) != 0) return void(fail(5, ier::kMissingOrWrongType));
        if (!evaluateAt(next, nf, n0, w, 3)) return void(fail(6, ier::kMissingOrWrongType));
        std::memcpy(neighbours + 3, w + 3, 3 * sizeof(R8));
        has[1] = 1;
      }
      const R8 ends[6] = {startTangent[0], startTangent[1], startTangent[2],
                          endTangent[0],   endTangent[1],   endTangent[2]};
      I4 straight = 0, e2 = 0;
      y8droi(designation, p, ends, neighbours, has, tols[2], closedAlone, straight, e2);
      if (e2 != 0) return void(fail(7, e2));
      if (straight == 1) {
        ++counts[2];
        flags(2 * na + at(p)) = 1;
      }
      if (p > f) {
        // A gap or break is charged to the arc before the junction, p - 1, and it is this
        // convention that ytrepi has to shift for reversed curves.
        if (cadis(lastEnd, startPoint) >= t2) {
          ++counts[0];
          flags(at(p - 1)) = 1;
        }
        if (neslin(lastEndTangent, startTangent, tols[1]) != 1) {
          ++counts[1];
          flags(na + at(p - 1)) = 1;
        }
      }
      std::memcpy(lastEnd, endPoint, sizeof lastEnd);
      std::memcpy(lastEndTangent, endTangent, sizeof lastEndTangent);
    }
    // Saved after the arc loop so that the first arc of the next copy can take it as its start
    // neighbour.
    std::memcpy(previousEnd, lastEndTangent, sizeof previousEnd);
    if (mode == 1)
      for (I4 q = 1; q <= na; ++q) {
        const I4 value = kGap * flags(q) + kBreak * flags(na + q) + kStraight * flags(2 * na + q);
        if (value == 0) continue;
        // The curve is given by its 1-based rank in this contour; fr1vco later shifts it to a rank
        // in the whole boundary.
        rows[3 * nrows] = e;
        rows[3 * nrows + 1] = q;
        rows[3 * nrows + 2] = value;
        ++nrows;
      }
  }
}

// Analyses one contour. Each curve is copied in the direction given by its sense, y8anac runs over
// the copies, rows of reversed curves are turned back to original arc numbers, and the copies are
// erased on success and failure alike. In mode 1, rows needs room for 3 words per unit of the
// bound from prxmjo, since that much is zeroed before use.
I4 ytcoca1(const I4* curves, cI n, const I4* senses, cI mode, const R8* tols, I4* counts, I4* rows, I nrows, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  nrows = 0;
  counts[0] = counts[1] = counts[2] = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTCOCA1 "};
  if (n < 1) return fail(2, ier::kMissingOrWrongType);
  // pointers and arc counts; copies (8-byte entries) and the planes made for conics
  work::Words table, copies, planes, rowTable;
  work::Words8 scratch;
  if (!table.reserve(2 * n) || !copies.reserve(2 * n) || !planes.reserve(n))
    return fail(1, ier::kAllocationRefused);
  // cleanUp takes zero as "nothing made", so both tables must be cleared before the first stop can
  // run.
  for (I4 k = 1; k <= 2 * n; ++k) table(k) = copies(k) = 0;
  for (I4 k = 1; k <= n; ++k) planes(k) = 0;
  I4 result = 0;
  // Erases the copies and planes made so far (every entry, whatever its neighbours).
  auto cleanUp = [&]() {
    for (I4 k = 1; k <= n; ++k) {
      const I4 number = copies(2 * k - 1);
      if (number == 0) continue;
      I4 pointer = 0, e = 0;
      if (giucnz(number, pointer, e) != 0) {
        // An earlier failure keeps its stage and code. This one is reported just when nothing else
        // went wrong, and result carries it to the final return.
        if (ier == 0) {
          stage = 16;
          ier = e != 0 ? e : ier::kReadFailed;
          result = 1;
        }
        continue;
      }
      mbueff(pointer, e);
      copies(2 * k - 1) = 0;
    }
    // Planes are erased after the copies because the conic copies were defined on them.
    for (I4 k = 1; k <= n; ++k)
      if (planes(k) != 0) {
        I4 e = 0;
        mbueff(planes(k), e);
        planes(k) = 0;
      }
  };
  // Stage and code are set before cleanUp, which would otherwise record its own failure in their
  // place.
  auto stop = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    cleanUp();
    return fail(stage, ier);
  };
  for (I4 k = 1; k <= n; ++k) {
    I4 e = 0;
    if (giucnz(curves[k - 1], table(k), e) != 0) return stop(2, ier::kReadFailed);
  }
  I4 bound = 0, e = 0;
  prxmjo(table.data(), n, bound, e);
  if (e != 0) return stop(15, e);
  if (mode == 1)
    for (I4 k = 0; k < 3 * bound; ++k) rows[k] = 0;
  R8 first[6], last[6];
  if (tmnext(table(1), first, e) != 0) return stop(13, ier::kMissingOrWrongType);
  if (tmnext(table(n), last, e) != 0) return stop(14, ier::kMissingOrWrongType);
  // tmnext gives both end points, the start in words 0 to 2 and the end in 3 to 5. A negative
  // sense swaps them, so start and end here follow the contour, not the stored curve.
  const R8* start = senses[0] > 0 ? first : first + 3;
  const R8* end = senses[n - 1] > 0 ? last + 3 : last;
  const R8 t2 = tols[0] * tols[0];
  const std::int8_t closed = cadis(start, end) < t2 ? -1 : 0;
  if (mode == 1) {
    if (!rowTable.reserve(std::max(3 * bound, 1))) return stop(4, ier::kAllocationRefused);
    for (I4 k = 1; k <= 3 * bound; ++k) rowTable(k) = 0;
  }
  for (I4 i = 1; i <= n; ++i) {
    const I4 pointer = table(i);
    I4 type = 0, subtype = 0;
    lectyp(pointer, type, subtype);
    // A lone line or conic has no inner junction, so the answer is success with all counts at
    // zero.
    if ((type == kLine || type == kConic) && n == 1) {
      cleanUp();
      return 0;
    }
    const bool reversed = senses[i - 1] < 0;
    I4 copy = 0;
    if (type == kLine) {
      I4 length = 0, recordAt = 0, limitsAt = 0, sub = 0;
      // The adrlne, adrcrb and adrcan calls signal success with 1, whereas most calls around them
      // use 0.
      if (adrlne(pointer, length, recordAt, limitsAt, sub) != 1) return stop(18, ier::kMissingOrWrongType);
      R8 line[6], limits[3];
      std::memcpy(line, blk::zoneStart(recordAt), sizeof line);
      std::memcpy(limits, blk::zoneStart(limitsAt), sizeof limits);
      if (reversed) ytinvd(line, limits, line, limits);
      if (defln(0, line, limits, 0, copy, e) != 0 || e != 0) return stop(7, definitionIer(e));
    } else if (type == kCurve) {
      I4 length = 0, arcsAt = 0, limitsAt = 0, sub = 0, arcCount = 0;
      if (adrcrb(pointer, length, arcsAt, limitsAt, sub, arcCount) != 1) return stop(18, ier::kMissingOrWrongType);
      // Kept for ytrepi, which needs the arc count to renumber a reversed curve. It is filled for
      // curves alone, and rows of another type are refused at stage 17.
      table(n + i) = arcCount;
      rec::CurveLimits limits = rec::load<rec::CurveLimits>(blk::zoneStart(limitsAt));
      if (reversed) {
        // Twice the length is reserved so that later curves may fit without a new request: after
        // one of 300 words, a reversed curve of 500 reuses the table.
        if (length > scratch.capacity() && !scratch.reserve(2 * length)) return stop(5, ier::kAllocationRefused);
        rec::CurveLimits out{};
        if (parvo(blk::zoneStart(arcsAt), &limits, scratch.data(), &out, e) != 0 || e != 0) return stop(6, e);
        limits = out;
        I4 words = length;
        lonare(scratch.data(), words);
        if (defcrv(0, std::max(words, length), scratch.data(), &limits, 0, copy, e) != 0 || e != 0)
          return stop(7, definitionIer(e));
      } else {
        I4 words = length;
        lonare(blk::zoneStart(arcsAt), words);
        if (defcrv(0, std::max(words, length), blk::zoneStart(arcsAt), &limits, 0, copy, e) != 0 || e != 0)
          return stop(7, definitionIer(e));
      }
    } else if (type == kConic) {
      I4 length = 0, recordAt = 0, sub = 0, kind = 0, frameAt = 0;
      if (adrcan(pointer, length, recordAt, sub, kind, frameAt) != 1) return stop(18, ier::kMissingOrWrongType);
      R8 conic[rec::CanonicalCurveRecord::kWords], frame[9];
      std::memcpy(conic, blk::zoneStart(recordAt), sizeof conic);
      std::memcpy(frame, blk::zoneStart(frameAt), sizeof frame);
      if (reversed) invcon(conic, frame, conic, frame);
      I4 plane = 0;
      if (defpl(0, 0, frame, plane, e) != 0 || e != 0 || plane == 0) return stop(8, definitionIer(e));
      // Recorded before defcan is tried, so that a failure there still lets cleanUp erase the
      // plane.
      planes(i) = plane;
      if (defcan(0, conic, plane, 0, copy, e) != 0 || e != 0) return stop(10, definitionIer(e));
    } else {
      return stop(19, ier::kMissingOrWrongType);
    }
    I4 number = 0;
    giupla(copy, number);
    copies(2 * i - 1) = number;
    // Without a number the copy cannot be found through the table by cleanUp, so it is erased here
    // by pointer.
    if (number == 0) {
      mbueff(copy, e);
      return stop(7, ier::kMissingOrWrongType);
    }
  }
  I4 found = 0, e2 = 0;
  y8anac(copies.data(), n, tols, closed, mode, mode == 1 ? rowTable.data() : nullptr, found, counts, e2);
  if (e2 != 0) return stop(11, definitionIer(e2));
  if (mode == 1) {
    I4 r = 0;
    while (r < found) {
      const I4 curve = rowTable(3 * r + 1);
      I4 type = 0, subtype = 0;
      lectyp(table(curve), type, subtype);
      if (type != kCurve) return stop(17, ier::kMissingOrWrongType);
      if (senses[curve - 1] > 0) {
        for (int w = 0; w < 3; ++w) rows[3 * nrows + w] = rowTable(3 * r + 1 + w);
        ++nrows;
        ++r;
        continue;
      }
      // The rows of one curve are consecutive. The whole run goes to ytrepi at once, because
      // reversing the order and merging flags need all of them together.
      I4 runEnd = r;
      while (runEnd < found && rowTable(3 * runEnd + 1) == curve) ++runEnd;
      I4 written = 0;
      ytrepi(runEnd - r, &rowTable(3 * r + 1), table(n + curve), written, rows + 3 * nrows);
      nrows += written;
      r = runEnd;
    }
  }
  cleanUp();
  if (result != 0) return fail(stage, ier);
  return 0;
}

// Runs ytcoca1 on successive contours, whose curves and senses lie end to end in the arrays, and
// sums the counts. In mode 1, entries receives the number of rows per contour. The first failure
// stops the loop, leaving in counts the totals of the contours already done.
I4 fr1vco(cI contours, const I4* sizes, const I4* curves, const I4* senses, cI mode, I4* counts, I4* entries,
          I4* rows, I ier) {
  ier = 0;
  counts[0] = counts[1] = counts[2] = 0;
  const R8 tols[3] = {blk::TOL(2), blk::TOL(10), blk::TOL(2)};
  if (contours < 1) return 0;
  // Both are 1-based: k is the first curve of the current contour and v the next free row.
  I4 k = 1, v = 1;
  for (I4 c = 1; c <= contours; ++c) {
    const I4 size = sizes[c - 1];
    I4 found[3] = {0, 0, 0}, nrows = 0;
    if (size < 1) ier = ier::kMissingOrWrongType;
    else ytcoca1(curves + (k - 1), size, senses + (k - 1), mode, tols, found, mode == 1 ? rows + 3 * (v - 1) : nullptr,
                 nrows, ier);
    if (ier != 0) {
      trace::failure(trace::stageThousand(1, ier), "FR1VCO ");
      return 1;
    }
    if (mode == 1) {
      entries[c - 1] = nrows;
      // Ranks are made relative to the whole boundary. With sizes 3 and 2, the second contour has
      // k = 4, so its curve 1 becomes 4; the first contour needs no shift.
      if (c >= 2)
        for (I4 r = 0; r < nrows; ++r) rows[3 * (v - 1 + r)] += k - 1;
      v += nrows;
    }
    k += size;
    for (int w = 0; w < 3; ++w) counts[w] += found[w];
  }
  return 0;
}

}  // extern "C"
