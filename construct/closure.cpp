// The closure test of a profile face or surface, side by side (tesclo): the edge order of a
// three- or four-sided face (lrtraj, lrtrai), the sampling and planarity of one side
// (clotu6), the grouping of the sides into planar caps (clotu4), the start side of that
// walk when the corners lie on one line (clotu5) and the nesting of two closed coplanar
// sides (clotu7).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "classify/classify.h"
#include "construct/construct.h"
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

constexpr I4 kNotOneLoop = 371, kEdgeCount = 319, kNotPlanar = 23;
// Flags are handed on as these byte values, but an incoming flag is judged by its lowest bit
// alone, as the tests with & 1 show.
constexpr std::int8_t kTrue = std::int8_t(kLogicalTrue), kFalse = std::int8_t(kLogicalFalse);

using P3 = std::array<R8, 3>;

// The result is a squared length, so it has to be compared with a squared tolerance.
R8 dist2(const R8* a, const R8* b) {
  const R8 x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// ---- edge order ----

struct Slots {
  // One edge is described by the same index in all five arrays, so any reordering has to move all
  // of them together.
  std::array<I4, 4> edge{}, curve{}, limits{}, sense{}, data{};
};

// Slot s takes slot t (0-based), every array alike; the caller data only for lrtrai.
void take(Slots& s, int to, int from) {
  s.edge[to] = s.edge[from];
  s.curve[to] = s.curve[from];
  s.limits[to] = s.limits[from];
  s.sense[to] = s.sense[from];
  s.data[to] = s.data[from];
}

// End e (0 start, 1 end) of an edge's uv curve in the support's global parameters.
std::array<R8, 2> uvEnd(I4 curveAddress, I4 limitsAddress, int e) {
  const std::byte* curve = blk::zoneStart(curveAddress);
  const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limitsAddress));
  I4 position = 1;
  adrarc(curve, e == 0 ? lim.firstArc : lim.lastArc, position);
  const std::byte* arc = rec::word(curve, position);
  const auto head = rec::load<rec::UvArc>(arc);
  const I4 c = head.header.order;
  const R8 t = e == 0 ? lim.t1 : lim.t2;
  const auto* coef = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
  R8 u[rec::kMaxArcOrder] = {}, v[rec::kMaxArcOrder] = {};
  const I4 n = std::clamp(c, 0, rec::kMaxArcOrder);
  std::memcpy(u, coef, std::size_t(n) * 8);
  // The v coefficients start after all c coefficients of u, so the offset uses the stored order,
  // while the clamped n only limits what is copied into the local arrays.
  std::memcpy(v, reinterpret_cast<const std::byte*>(coef) + std::size_t(c) * 8, std::size_t(n) * 8);
  return {cor(u, n, t) + head.iu - 1, cor(v, n, t) + head.iv - 1};
}

// The shared body of lrtraj (mode 2) and lrtrai (mode 1).
void edgeOrder(int mode, I4 face, I4* callerData, I4* curves, I4* limits, I4* senses, I& n, I4* edges, I& ier) {
  static Slots s;
  static std::array<std::array<std::array<R8, 2>, 2>, 4> ends;
  static std::array<bool, 4> junction;
  static R8 widest;
  static I4 widestSlot;
  static std::int8_t orientation[4];
  ier = 0;
  junction = {};
  ends = {};
  s = {};
  auto fail = [&](I4 code) {
    ier = code;
    trace::failure(ier, "LRTRAI  ");
  };
  I4 address = 0, length = 0;
  if (adres1(face, 2, address, length) != 0) return fail(ier::kMissingOrWrongType);
  const std::byte* loops = blk::zoneStart(address);
  if (rec::i16at(loops, 0) != 1) return fail(kNotOneLoop);
  const I4 count = rec::i16at(loops, 2);
  // Only mode 1 insists on at least three edges; lrtraj also accepts one or two.
  if (count > 4 || (mode == 1 && count < 3)) return fail(kEdgeCount);
  n = 0;
  for (I4 cursor = 0, flag = 0, part = 0; n < 4 && lecpsu(face, cursor, cursor, flag, part) == 0;) {
    // Entries with a nonzero flag are passed over and take no slot, so the slots stay packed from
    // 0.
    if (flag != 0) continue;
    const int k = n++;
    s.edge[k] = part;
    I4 zoneLength = 0;
    if (adres1(part, 2, s.curve[k], zoneLength) != 0 || adres1(part, 3, s.limits[k], zoneLength) != 0)
      return fail(ier::kMissingOrWrongType);
  }
  if (mode == 1) std::copy(callerData, callerData + 4, s.data.begin());
  for (int k = 0; k < n; ++k)
    for (int e = 0; e < 2; ++e) ends[k][e] = uvEnd(s.curve[k], s.limits[k], e);
  I4 faceSenses[4] = {};
  sensfa(face, faceSenses, ier);
  if (ier != 0) return fail(ier);
  std::copy(faceSenses, faceSenses + 4, s.sense.begin());
  // Four edges fill the four sides and need no rotation. With fewer, neighbouring edges may meet
  // in space yet lie apart in uv, and the widest such gap decides where the order begins.
  if (n != 4 && n > 1) {
    for (int i = 0; i < n; ++i) {
      const int p = i == 0 ? n - 1 : i - 1;
      // Both points follow the loop's direction: a reversed edge starts at its stored end. The gap
      // of slot i is measured from the end of the slot before it, and slot 0 is compared with the
      // last one.
      const auto& st = ends[i][s.sense[i] == 1 ? 0 : 1];
      const auto& en = ends[p][s.sense[p] == 1 ? 1 : 0];
      const R8 du = st[0] - en[0], dv = st[1] - en[1], g = du * du + dv * dv;
      // Slot 0 always sets the first value, which also replaces what an earlier call left in the
      // static. The strict comparison gives equal gaps to the lowest slot.
      if (i == 0 || g > widest) {
        widest = g;
        widestSlot = i;
      }
    }
    junction[std::size_t(widestSlot)] = true;
    if (n == 2) {
      // Two edges: the widest gap before the second is a rotation of the two slots.
      if (junction[1]) {
        take(s, 3, 0);
        take(s, 0, 1);
        take(s, 1, 3);
      }
    } else if (junction[1]) {
      // The edges 0, 1, 2 become 1, 2, 0. Slot 3 is free with three edges and serves as the
      // temporary; it keeps its copy afterwards, which is why entries beyond n mean nothing.
      take(s, 3, 0);
      take(s, 0, 1);
      take(s, 1, 2);
      take(s, 2, 3);
    } else if (junction[2]) {
      // The rotation the other way: 0, 1, 2 become 2, 0, 1.
      take(s, 3, 2);
      take(s, 2, 1);
      take(s, 1, 0);
      take(s, 0, 3);
    }
  }
  pptfax(face, orientation, ier);
  if (ier != 0) return fail(ier);
  // Reversing a loop means walking it backwards with each edge turned round. Exchanging slots 0
  // and 2 does this for 0, 1, 2, 3, since 2, 1, 0, 3 is the same ring read backwards. With three
  // edges the widest gap stays between the last slot and the first.
  if ((orientation[0] & 1) == 0) {
    if (n >= 3) {
      const I4 s1 = s.sense[0], s3 = s.sense[2];
      std::swap(s.edge[0], s.edge[2]);
      std::swap(s.curve[0], s.curve[2]);
      std::swap(s.limits[0], s.limits[2]);
      std::swap(s.data[0], s.data[2]);
      // The two senses cross over with their edges and change sign on the way, so both old values
      // are saved before either is written.
      s.sense[0] = -s3;
      s.sense[2] = -s1;
      s.sense[1] = -s.sense[1];
      s.sense[3] = -s.sense[3];
    } else {
      // One or two edges: the reversed loop reads the same slots, each reversed.
      for (auto& v : s.sense) v = -v;
    }
  }
  std::copy(s.curve.begin(), s.curve.end(), curves);
  std::copy(s.limits.begin(), s.limits.end(), limits);
  std::copy(s.sense.begin(), s.sense.end(), senses);
  if (mode == 1) std::copy(s.data.begin(), s.data.end(), callerData);
  if (mode == 2) std::copy(s.edge.begin(), s.edge.begin() + n, edges);
}

// ---- the side point table ----

// Word j of the header: the table words of the first and the last point of processed side j.
struct SideSpan {
  I4 first, last;
};
// Four spans of 8 bytes fill words 1 to 4 of the table exactly, which is why tesclo lets the
// points begin at word 5.
static_assert(sizeof(SideSpan) == 8 && offsetof(SideSpan, first) == 0 && offsetof(SideSpan, last) == 4);

struct PointTable {
  std::byte* base;
  // Words are 8 bytes and counted from 1, so word 5 lies 32 bytes after the base.
  R8* point(I4 word) const { return reinterpret_cast<R8*>(base + std::size_t(word - 1) * 8); }
  SideSpan span(I4 j) const { return rec::load<SideSpan>(base, j); }
  R8* first(I4 j) const { return point(span(j).first); }
  R8* last(I4 j) const { return point(span(j).last); }
};

// ---- clotu5 ----

// Start side of clotu4's walk from the pairs of extreme corners on the line.
I4 startFromExtremes(I4 product) {
  switch (product) {
    case 2:
      return 1;
    case 3:
      return 3;
    case 4:
      return 4;
    case 6:
      return 2;
    case 12:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

extern "C" {

// Mode 2 does not touch the caller data, so a null pointer may stand in its place.
void lrtraj(cI face, cV, I4* curves, I4* limits, I4* senses, I n, I4* edges, I ier) {
  edgeOrder(2, face, nullptr, curves, limits, senses, n, edges, ier);
}

void lrtrai(cI face, cV, I4* callerData, I4* curves, I4* limits, I4* senses, I n, I ier) {
  edgeOrder(1, face, callerData, curves, limits, senses, n, nullptr, ier);
}

// Samples one side arc by arc into points and, if asked, sorts it by shape: code 1 when the points
// fit a plane, 3 when no plane can be fitted through them, 0 for a single point. A side that bends
// out of its plane is an error, not a code. The caller must supply room for the samples of all the
// arcs.
I4 clotu6(cV surfaceRecord, cI edge, cL planarity, cI mode, I npts, R8* points, I code, I ier) {
  static I4 stage;
  stage = 0;
  npts = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, [](I4 s, I4) { return s; }, "CLOTU6;"};
  I4 curveAddress = 0, limitsAddress = 0, length = 0;
  if (adres1(edge, 2, curveAddress, length) != 0) return fail(1, ier::kMissingOrWrongType);
  if (adres1(edge, 3, limitsAddress, length) != 0) return fail(2, ier::kMissingOrWrongType);
  I4 support = 0, supportType = 0;
  recfon(edge, support, supportType);
  const std::byte* curve = blk::zoneStart(curveAddress);
  const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limitsAddress));
  for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
    // Only the outer arcs are trimmed. With arcs 2 to 4, t1 = 0.3 and t2 = 0.6, the ranges are 0.3
    // to 1, 0 to 1 and 0 to 0.6; a single arc runs from t1 to t2.
    const R8 t0 = a == lim.firstArc ? lim.t1 : 0.0, t1 = a == lim.lastArc ? lim.t2 : 1.0;
    I4 position = 1;
    adrarc(curve, a, position);
    const std::byte* arc = rec::word(curve, position);
    const auto head = rec::load<rec::UvArc>(arc);
    const I4 m = head.header.samples;
    const void* patch = surfaceRecord;
    // A plane's record serves as the patch directly. On any other support each arc names its own
    // patch through iu and iv, so it is looked up again for every arc.
    if (supportType != elemtype::kPlane) {
      I4 offset = 1;
      adrcar(surfaceRecord, head.iu, head.iv, offset);
      patch = rec::word(surfaceRecord, offset);
    }
    arcdip(patch, arc, mode, t0, t1, m, points + 3 * std::size_t(npts));
    // tesclo sizes its table from the same sample counts over the same arcs, so the two loops have
    // to stay in step.
    npts += m;
  }
  if ((planarity & 1) != 0 && npts >= 2) {
    R8 a = 0, b = 0, c = 0, d = 0, deviation = 0;
    if (plmoyn(points, 3, npts, blk::TOL(2), a, b, c, d, deviation) != 0)
      code = 3;
    else if (deviation >= 0.5 * blk::TOL(2))
      return fail(3, kNotPlanar);
    else
      code = 1;
  } else if ((planarity & 1) != 0 && npts == 1) {
    code = 0;
  }
  return 0;
}

// Called when the corners determine no plane. It fits a line through them, finds the two outermost
// corners along it and derives from that pair the side where clotu4 starts its walk. At most four
// corners fit the local table.
I4 clotu5(cR tolerance, R8* corners, R8*, cI n, I start, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, [](I4 s, I4) { return s; }, "CLOTU5  ;"};
  R8 line[6] = {};
  if (drmoyn(corners, 3, n, tolerance, line) != 0) return fail(1, kNotPlanar);
  // The axis along which the corners are ordered: the direction's largest component in
  // size, first after sorting on its negated magnitude.
  R8 axes[3][2] = {};
  for (int i = 0; i < 3; ++i) {
    // The sort is ascending, so the negated size brings the largest component to the front. A
    // direction of (0.6, -0.8, 0) gives the keys -0.6, -0.8 and 0, and axis 2 comes first.
    axes[i][0] = -std::fabs(line[i]);
    // The axis number travels as an integer in the row's second word, so it is still known after
    // the rows have moved.
    rec::setI32(&axes[i][1], 4, i + 1);
  }
  R8 work[2] = {};
  sorr8(axes, 2, 3, 1, work);
  const I4 a = rec::i32at(&axes[0][1], 4);
  // The next axis in the cycle, 3 being followed by 1. It always differs from a, so the tags
  // written there do not disturb the sort key.
  const I4 b = a % 3 + 1;
  // The corners tagged on coordinate b (which is not used afterwards), sorted along a.
  R8 tagged[4][3] = {};
  std::memcpy(tagged, corners, std::size_t(n) * 24);
  for (I4 j = 1; j <= n; ++j) rec::setI32(&tagged[j - 1][b - 1], 4, j);
  R8 work3[3] = {};
  sorr8(tagged, 3, n, a, work3);
  // After the sort the first and last rows are the extremes, and their tags give the original
  // corner numbers.
  const I4 i1 = rec::i32at(&tagged[0][b - 1], 4), i2 = rec::i32at(&tagged[n - 1][b - 1], 4);
  start = startFromExtremes(i1 * i2);
  if (start == 0) return fail(2, kNotPlanar);
  return 0;
}

// Decides how two closed sides lie to each other when they share a plane, by testing the middle
// point of each against the outline of the other. The codes set by clotu4 stay as they are when
// there is only one closed side, when the two are not coplanar, or when both tests answer -1. The
// chain is overwritten as working space.
I4 clotu7(cR tolerance, const I4* closedList, const I4*, cI planarCount, R8* chain, cV points, cV, const I4* npts,
          I4* codes, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, [](I4 s, I4) { return s; }, "CLOTU7;"};
  if (planarCount != 0) return fail(4, kNotPlanar);
  const I4 c1 = closedList[0], c2 = closedList[1];
  // clotu4 clears its list at every call, so a zero here is an unused place.
  if (c1 < 1 || c2 < 1) return 0;  // fewer than two closed sides: no nesting to decide
  const PointTable table{static_cast<std::byte*>(const_cast<void*>(points))};
  const I4 n1 = npts[c1 - 1], n2 = npts[c2 - 1];
  std::memcpy(chain, table.first(c1), std::size_t(n1) * 24);
  std::memcpy(chain + 3 * std::size_t(n1), table.first(c2), std::size_t(n2) * 24);
  R8 a = 0, b = 0, c = 0, d = 0, deviation = 0;
  // Both outlines go into one fit, so a small deviation means that they lie in the same plane and
  // not merely in parallel ones.
  if (plmoyn(chain, 3, n1 + n2, tolerance, a, b, c, d, deviation) != 0) return fail(2, kNotPlanar);
  if (deviation >= 0.5 * tolerance) return 0;
  const R8 normal[3] = {a, b, c};
  const R8* p1 = table.first(c1);
  const R8* p2 = table.first(c2);
  // The middle point by position in the list: with n2 = 9 it is the fifth, 12 values after the
  // first.
  const I4 s1 = klyfa0(p2 + 3 * ((n2 + 1) / 2 - 1), p1, n1, normal);
  const I4 s2 = klyfa0(p1 + 3 * ((n1 + 1) / 2 - 1), p2, n2, normal);
  if ((s1 != 1 && s1 != -1) || (s2 != 1 && s2 != -1)) return fail(3, kNotPlanar);
  if (s1 == 1 && s2 == -1) {
    codes[c1 - 1] = 6;
    codes[c2 - 1] = 5;
  } else if (s1 == -1 && s2 == 1) {
    codes[c1 - 1] = 5;
    codes[c2 - 1] = 6;
  } else if (s1 == 1 && s2 == 1) {
    codes[c1 - 1] = 4;
    codes[c2 - 1] = 4;
  }
  return 0;
}

// Walks the processed sides round the loop and gathers into one chain those that together stay
// planar. A side in such a group gets code 4, one that leaves the plane gets 1, and a closed side
// forms a group of its own with 4. Results are kept by processed number and moved to the side
// numbers only at the end. The working state is static, so calls must not overlap.
I4 clotu4(V points, V, R8* chain, const I4* npts, cV, cL closedFlag, cL sides13, cL sides24, I4* codes,
          std::int8_t& notCoplanar, I ier) {
  static I4 stage;
  static R8 corners[4][3];
  static I4 closedList[4], planarList[4], byProcessed[4];
  static I4 nClosed, nPlanar, nsides, nused, groups, c, start;
  static bool groupOpen, shared, cornerK2, cornerK3;
  stage = 0;
  ier = 0;
  notCoplanar = kFalse;
  const trace::Exit fail{stage, ier, [](I4 s, I4) { return s; }, "CLOTU4;"};
  std::fill(std::begin(closedList), std::end(closedList), 0);
  std::fill(std::begin(planarList), std::end(planarList), 0);
  // Cleared at every call, so that a side this pass leaves uncoded is not given the code of
  // an earlier call.
  std::fill(std::begin(byProcessed), std::end(byProcessed), 0);
  nClosed = nPlanar = nsides = nused = groups = c = 0;
  start = 1;
  groupOpen = shared = false;
  cornerK2 = cornerK3 = true;
  const bool closed = (closedFlag & 1) != 0, s13 = (sides13 & 1) != 0, s24 = (sides24 & 1) != 0;
  const R8 t2 = blk::TOL(2), t4 = blk::TOL(4), t1 = blk::TOL(1);
  const R8 thr = closed ? t1 * t1 : t4;
  for (I4 k = 1; k <= 4; ++k) {
    if (codes[k - 1] == 2) continue;
    ++nsides;
    const bool odd = k == 1 || k == 3;
    // Counts the sides that are not closed on themselves, unless the whole surface is closed, when
    // each processed side counts.
    if (closed || !((s13 && odd) || (s24 && !odd))) ++nused;
  }
  const PointTable table{static_cast<std::byte*>(points)};
  // The start of each processed side is taken as a corner, which holds because tesclo has already
  // turned the points into loop direction.
  for (I4 j = 1; j <= nsides; ++j) std::memcpy(corners[j - 1], table.first(j), 24);
  // The corners of later sides are added to a chain only where enough sides exist: none with two,
  // one with three, both with four.
  if (nused <= 2) cornerK2 = cornerK3 = false;
  if (nused == 3) cornerK3 = false;
  if (nused >= 3) {
    R8 a = 0, b = 0, cc = 0, d = 0, deviation = 0;
    // Corners on one line fix no plane, so clotu5 chooses another start. In all other cases the
    // walk begins at side 1.
    if (plmoyn(&corners[0][0], 3, nused, t2, a, b, cc, d, deviation) != 0) {
      cornerK2 = cornerK3 = false;
      if (clotu5(t2, &corners[0][0], &corners[0][0], nused, start, ier) != 0) return fail(4, ier);
    } else if (deviation > 0.5 * t2) {
      notCoplanar = kTrue;
    }
  }
  // n is subtracted once only, so v may be at most 2n. With start = 3 and four sides the walk goes
  // 3, 4, 1, 2.
  const auto wrap = [](I4 v, I4 n) { return v > n ? v - n : v; };
  for (I4 m = 1; m <= nsides; ++m) {
    const I4 k = wrap(m + start - 1, nsides);
    if (notCoplanar != 0) {
      cornerK3 = false;
      // When the corners share no plane, sides 1 and 2 are tried together and then 3 and 4, so the
      // chain and the group start afresh at side 3.
      if (k == 3) {
        c = 0;
        cornerK2 = true;
        groupOpen = false;
        shared = false;
      }
    }
    const I4 k2 = wrap(k + 2, nused), k3 = wrap(k + 3, nused);
    const R8* first = table.first(k);
    const R8* last = table.last(k);
    // The ends meet, so the side bounds a cap by itself and does not enter the chain.
    if (dist2(first, last) < thr) {
      ++groups;
      closedList[nClosed++] = k;
      byProcessed[k - 1] = 4;
      continue;
    }
    // With few used sides the wrapped numbers can lie beyond 4, as k = 4 with none used gives 6;
    // the clamp keeps the index inside the table.
    const R8* corner2 = corners[std::clamp(k2, 1, 4) - 1];
    const R8* corner3 = corners[std::clamp(k3, 1, 4) - 1];
    // A corner that coincides with a point already present adds nothing to the fit. Once dropped
    // it stays out for the sides that follow, unless the restart at side 3 brings it back.
    if (cornerK3 && (dist2(corner2, corner3) < t4 || dist2(first, corner3) < t4 || dist2(last, corner3) < t4))
      cornerK3 = false;
    if (cornerK2 && (dist2(first, corner2) < t4 || dist2(last, corner2) < t4)) cornerK2 = false;
    const I4 np = npts[k - 1];
    I4 fit = 0;
    // The previous side ended where this one starts, so the common point is not copied twice. With
    // two sides of 10 points, the first leaves c = 10; the second adds 9 points, so c is 20 for
    // the moment, fit is 19, and c goes back to 19 once the side is accepted.
    if (shared) {
      std::memcpy(chain + 3 * std::size_t(c), first + 3, std::size_t(np - 1) * 24);
      c += np;
      fit = c - 1;
    } else {
      std::memcpy(chain + 3 * std::size_t(c), first, std::size_t(np) * 24);
      c += np;
      fit = c;
    }
    // The corners are written behind the chain and counted in fit but not in c, so the next side
    // writes over them.
    if (cornerK2) {
      std::memcpy(chain + 3 * std::size_t(fit), corner2, 24);
      ++fit;
      if (cornerK3) {
        std::memcpy(chain + 3 * std::size_t(fit), corner3, 24);
        ++fit;
      }
    }
    // When the side ends where the chain began, one point fewer goes to the fit.
    if (dist2(chain, last) < t4) --fit;
    R8 a = 0, b = 0, cc = 0, d = 0, deviation = 0;
    if (plmoyn(chain, 3, fit, t2, a, b, cc, d, deviation) != 0) {
      // With exactly two used sides a chain that fixes no plane is tolerated, and the side is
      // passed over without a code.
      if (nused != 2) return fail(2, kNotPlanar);
      continue;
    }
    if (deviation >= 0.5 * t2) {
      c = groupOpen ? c - np : c - np + 1;
      ++groups;
      byProcessed[k - 1] = 1;
      shared = false;
    } else {
      if (!groupOpen) {
        groupOpen = true;
        ++groups;
      }
      planarList[nPlanar++] = k;
      // With two used sides one planar side alone is no cap yet and gets 1. When the second joins
      // it in the same plane, both become 4.
      if (nused == 2) {
        if (nPlanar == 1) {
          byProcessed[k - 1] = 1;
        } else if (nPlanar == 2) {
          byProcessed[k - 1] = 4;
          byProcessed[planarList[0] - 1] = 4;
        } else {
          return fail(5, kNotPlanar);
        }
      } else {
        byProcessed[k - 1] = 4;
      }
      if (shared)
        c -= 1;
      else
        shared = true;
    }
    // The extra corners serve only the beginning of the walk, since two joined sides already bring
    // three corners of their own.
    if (nused == 3 || (nused == 4 && (notCoplanar != 0 || k >= 2))) cornerK2 = false;
    if (nused == 4) cornerK3 = false;
  }
  if (groups > nsides) return fail(6, kNotPlanar);
  // This must follow the walk: clotu7 uses the chain area again and may replace codes that the
  // walk has just set.
  if (groups == 2 && nClosed >= 1 &&
      clotu7(t2, closedList, planarList, nPlanar, chain, points, points, npts, byProcessed, ier) != 0)
    return fail(3, ier);
  // Results are numbered by processed side, so j advances only past sides that were not left out.
  // If side 2 has code 2, result 2 belongs to side 3.
  for (I4 k = 1, j = 0; k <= 4; ++k) {
    if (codes[k - 1] == 2) continue;
    ++j;
    // A code 3 from clotu6 is kept, whatever the walk decided for that side.
    if (codes[k - 1] != 3) codes[k - 1] = byProcessed[j - 1];
  }
  return 0;
}

}  // extern "C"

namespace {

// Per boundary side of a surface: areiso's direction, fixed parameter and patch (1 or the
// last column / row), the side's sense and the mode clotu6 hands to arcdip.
struct SurfaceSide {
  I4 direction;
  R8 fixed;
  bool lastPatch;
  I4 sense, mode;
};
// The senses turn the last two sides round, so that the four run head to tail through the corners
// (0,0), (1,0), (1,1) and (0,1).
constexpr SurfaceSide kSurfaceSides[4] = {
    {1, 0.0, false, 1, 1}, {0, 1.0, true, 1, 0}, {1, 1.0, true, -1, 1}, {0, 0.0, false, -1, 0}};

}  // namespace

extern "C" {

// A face supplies its own edges, put in order by lrtraj; a surface gets an edge made on each of
// its sides. Both then go the same way: count the samples, take one table, let clotu6 fill it side
// by side, write the header and let clotu4 set the codes. On success the edges made on a surface
// remain and are handed over in sides. Code 2 marks a side that took no part.
I4 tesclo(cI element, cL keepOrder, std::int8_t* absent, I4* codes, std::int8_t& closedOut, std::int8_t& sides13,
          std::int8_t& sides24, std::int8_t& notCoplanar, I4* sides, I n, I ier) {
  static I4 stage, isoHandle, pointHandle;
  static I4 senses[4], modes[4], npts[4];
  static R8 tol1sq;
  static I4 madeEdges[4];
  stage = 0;
  ier = 0;
  n = 0;
  isoHandle = pointHandle = 0;
  tol1sq = blk::TOL(1) * blk::TOL(1);
  for (int k = 0; k < 4; ++k) {
    absent[k] = kTrue;
    codes[k] = 0;
    sides[k] = 0;
    senses[k] = 0;
    modes[k] = 0;
    npts[k] = 0;
    madeEdges[k] = 0;
  }
  closedOut = sides13 = sides24 = notCoplanar = kFalse;
  // Frees the tables and, on failure, erases the edges made on the surface's sides.
  const auto finish = [&](I4 failedStage, I4 code) -> I4 {
    if (isoHandle != 0) detes(isoHandle);
    if (pointHandle != 0) detes(pointHandle);
    if (failedStage == 0) return 0;
    for (int k = 0; k < 4; ++k) {
      if (madeEdges[k] == 0) continue;
      I4 e = 0;
      mbueff(madeEdges[k], e);
      sides[k] = 0;
      madeEdges[k] = 0;
    }
    stage = failedStage;
    ier = code;
    trace::failure(stage, "TESCLO;");
    return 1;
  };
  const I4 type = elemtype::resolvedType(element);
  const std::byte* surfaceRecord = nullptr;
  bool closed = false, s13 = false, s24 = false;
  if (type == elemtype::kFace) {
    I4 support = 0, supportType = 0, address = 0, length = 0;
    recfon(element, support, supportType);
    if (adres1(support, 2, address, length) != 0) return finish(8, ier::kMissingOrWrongType);
    surfaceRecord = blk::zoneStart(address);
    // The side table has room for four edges: a face of more is refused before it is listed.
    I4 count = 0;
    lectp0(element, count);
    if (count > 4) {
      n = count;
      return finish(16, kEdgeCount);
    }
    I4 listed[4] = {};
    lectp1(element, count, listed);
    n = count;
    if (n != 2) {
      I4 curves[4] = {}, limits[4] = {};
      lrtraj(element, surfaceRecord, curves, limits, senses, n, sides, ier);
      if (ier != 0) return finish(16, ier);
    } else {
      // With two edges the senses stay 0, so neither side's points are turned round later.
      std::copy(listed, listed + 2, sides);
    }
    if ((keepOrder & 1) == 0 && n == 4) {
      // Moves the start on by one side, from 1, 2, 3, 4 to 2, 3, 4, 1. The senses have to move
      // with the edges.
      std::rotate(sides, sides + 1, sides + 4);
      std::rotate(senses, senses + 1, senses + 4);
    }
    for (I4 k = 0; k < n && k < 4; ++k) {
      absent[k] = kFalse;
      modes[k] = 2;
    }
  } else {
    I4 length = 0, address = 0, nu = 0, nv = 0;
    if (adrsur(element, length, address, nu, nv) != 1) return finish(1, ier::kAddressNotFound);
    surfaceRecord = blk::zoneStart(address);
    const I4 cells[4][2] = {{1, 1}, {nu, 1}, {nu, nv}, {1, nv}};
    const R8 at[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    R8 corner[4][3] = {};
    for (int k = 0; k < 4; ++k) {
      I4 offset = 1;
      adrcar(surfaceRecord, cells[k][0], cells[k][1], offset);
      tiroir(rec::word(surfaceRecord, offset), at[k][0], at[k][1], 1, corner[k][0], corner[k][1], corner[k][2]);
    }
    // Side 1 runs from corner 0 to corner 1 and side 3 between corners 2 and 3, so coinciding
    // pairs mean that these two sides close on themselves.
    s13 = dist2(corner[0], corner[1]) < tol1sq && dist2(corner[2], corner[3]) < tol1sq;
    s24 = dist2(corner[0], corner[3]) < tol1sq && dist2(corner[1], corner[2]) < tol1sq;
    sides13 = s13 ? kTrue : kFalse;
    sides24 = s24 ? kTrue : kFalse;
    I4 number = 0, e = 0, closure = 0;
    if (giurec(element, number, e) != 0 || e != 0) return finish(17, ier::kReadFailed);
    if (surclo(number, closure, e) != 0 || e != 0) return finish(18, e);
    // Matching corners alone do not make the surface closed; the answer of surclo must name the
    // same direction.
    closed = (s13 && closure == 1) || (s24 && closure == 2) || (s13 && s24 && closure == 3);
    closedOut = closed ? kTrue : kFalse;
    I4 isoPosition = 0;
    // One buffer serves the four sides in turn, so it is sized for the longer of the two patch
    // directions.
    if (altes(blk::data().base, 3, 6 * std::max(nu, nv) + 1, isoPosition, isoHandle) != 0)
      return finish(3, ier::kAllocationRefused);
    for (int k = 0; k < 4; ++k) {
      const SurfaceSide& side = kSurfaceSides[k];
      std::byte* iso = blk::dataWord(isoPosition);
      rec::CurveLimits limits{};
      I4 count = 0;
      areiso(surfaceRecord, side.direction, side.fixed, side.lastPatch ? (side.direction == 1 ? nv : nu) : 1, iso,
             count, &limits);
      // Such a side stays absent and gets no edge.
      if (count == 1) continue;
      absent[k] = kFalse;
      senses[k] = side.sense;
      modes[k] = side.mode;
      // This is the number of the last side present, not a count: with only side 2 absent, n ends
      // as 4.
      n = k + 1;
      I4 edge = 0;
      if (dftare(element, count, iso, &limits, edge, e) != 0 || e != 0 || edge == 0)
        return finish(4 + k, e != 0 ? e : ier::kMissingOrWrongType);
      sides[k] = madeEdges[k] = edge;
    }
  }
  // The points the sides' arcs will give.
  I4 total = 0;
  for (int k = 0; k < 4; ++k) {
    if (absent[k] != kFalse) continue;
    I4 curve = 0, limits = 0, length = 0;
    if (adres1(sides[k], 2, curve, length) != 0) return finish(10, ier::kMissingOrWrongType);
    if (adres1(sides[k], 3, limits, length) != 0) return finish(11, ier::kMissingOrWrongType);
    const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
    for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
      I4 position = 1;
      adrarc(blk::zoneStart(curve), a, position);
      total += rec::load<rec::ArcHeader>(rec::word(blk::zoneStart(curve), position)).samples;
    }
  }
  // Header, points, and a chain area of as many points again with room for the two
  // corners clotu4 appends to a chain.
  I4 pointPosition = 0;
  // For total = 40 this is 250 words: the header in 1 to 4, points from 5 and the chain from 125,
  // with 126 words left for 40 points and two corners.
  if (altes(blk::data().base, 3, 6 * total + 4 + 6, pointPosition, pointHandle) != 0)
    return finish(12, ier::kAllocationRefused);
  const auto tableWord = [&](I4 w) { return blk::dataWord(I8(pointPosition) + w - 1); };
  I4 next = 5, j = 0;
  for (int k = 0; k < 4; ++k) {
    // On a closed surface whose sides 1 and 3 are loops, sides 2 and 4 are the seam where it meets
    // itself and bound nothing; the other direction works likewise. Closed both ways, all four are
    // left out.
    const bool leftOut = absent[k] != kFalse || (closed && s13 && (k == 1 || k == 3)) ||
                         (closed && s24 && (k == 0 || k == 2));
    if (leftOut) {
      codes[k] = 2;
      continue;
    }
    auto* points = reinterpret_cast<R8*>(tableWord(next));
    // Point counts are packed by processed side j, while codes stay with the side number k. clotu4
    // relies on both numberings.
    if (clotu6(surfaceRecord, sides[k], kTrue, modes[k], npts[j], points, codes[k], ier) != 0)
      return finish(13, kNotPlanar);
    // Reversed sides are turned in place, point by point, so that each ends where the next begins,
    // as the chain in clotu4 requires.
    if (senses[k] < 0) crcinv(points, 24, npts[j], points, points);
    next += 3 * npts[j];
    ++j;
  }
  if (j == 0) {
    for (int k = 0; k < 4; ++k) codes[k] = 2;
    return finish(0, 0);
  }
  // With 10 and 8 points the spans are 5 to 32 and 35 to 56, each naming the first word of a
  // point.
  for (I4 i = 1, first = 5; i <= j; first += 3 * npts[i - 1], ++i)
    rec::store(tableWord(1), SideSpan{first, first + 3 * (npts[i - 1] - 1)}, i);
  auto* chain = reinterpret_cast<R8*>(tableWord(5 + 3 * total));
  const std::int8_t closedFlag = closed ? kTrue : kFalse, f13 = s13 ? kTrue : kFalse, f24 = s24 ? kTrue : kFalse;
  if (clotu4(tableWord(1), tableWord(1), chain, npts, absent, closedFlag, f13, f24, codes, notCoplanar, ier) != 0)
    return finish(15, ier);
  return finish(0, 0);
}

}  // extern "C"
