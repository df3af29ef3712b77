// Edge-overlap test of two edges: whether they run together over a common stretch within a
// tolerance, the stretch's ends on each edge and the kind of the finding.

#include <cmath>
#include <cstring>
#include <utility>

#include "analysis/analysis.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using rec::EdgeLimits;

// Support kind that selects aretap instead of aretan for evaluating points, and that kind4 reports
// to comarb as 1.
constexpr I4 kPlaneKind = 4;

// One edge as the host's records give it.
struct EdgeRecords {
  // readEdge fills pointer, number, surface, surfaceType and designation, and readRecords the
  // rest. curve, limits and support are zone addresses, so the accessors below are valid only
  // after readRecords has succeeded.
  I4 pointer = 0, number = 0, words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
  I4 surface = 0, surfaceType = 0, designation = 0;
  const std::byte* curveRecord() const { return blk::zoneStart(curve); }
  const std::byte* supportRecord() const { return blk::zoneStart(support); }
  // Returns a copy, so callers can shorten the limits to a stretch without changing the stored
  // edge.
  EdgeLimits ownLimits() const {
    EdgeLimits l{};
    std::memcpy(&l, blk::zoneStart(limits), sizeof l);
    return l;
  }
  I4 kind4() const { return kind == kPlaneKind ? 1 : 0; }
  bool point(I4 arc, R8 t, R8* p) const {
    return kind == kPlaneKind ? aretap(supportRecord(), curveRecord(), arc, t, p) == 0
                              : aretan(curveRecord(), supportRecord(), arc, t, p) == 0;
  }
};

bool readEdge(I4 number, EdgeRecords& e) {
  I4 ier = 0;
  e.number = number;
  if (giucnz(number, e.pointer, ier) != 0) return false;
  recfon(e.pointer, e.surface, e.surfaceType);
  giupla(e.surface, e.designation);
  return true;
}

// adrare signals success with 1, unlike the neighbouring calls, where 0 is success. It needs the
// pointer set by readEdge.
bool readRecords(EdgeRecords& e) {
  return adrare(e.pointer, e.words, e.curve, e.limits, e.limitsLength, e.support, e.kind) == 1;
}

// A view of the caller's two arrays, four entries each: 0 and 1 belong to edge 1, 2 and 3 to edge
// 2.
struct Found {
  I4* arcs;
  R8* params;
  void clear() {
    for (int k = 0; k < 4; ++k) arcs[k] = 0, params[k] = 0.0;
  }
};

// The worker; `trace` false for the entry's call (the entry traces the worker's failure).
I4 worker(cI edge1, cI edge2, R8 tol, I code, I4* arcs, R8* params, I answer, I ier) {
  // code is input and output: -1 on entry asks for snapping, so it must be read before it is
  // cleared.
  const bool snap = code == -1;
  code = 0;
  answer = 0;
  ier = 0;
  Found found{arcs, params};
  found.clear();
  auto fail = [&](I4 stage, I4 e) {
    ier = e;
    code = 0;
    found.clear();
    trace::failure(trace::stepHundred(stage, ier), "YTIIED;");
    return I4{1};
  };
  EdgeRecords e[2];
  if (!readEdge(edge1, e[0])) return fail(1, 27);
  if (!readEdge(edge2, e[1])) return fail(2, 27);
  for (auto& x : e)
    if (!readRecords(x)) return fail(3, 27);
  // cadis and xptcr3 distances are compared with the squared tolerance, while longa2 lengths
  // further down are compared with tol itself.
  const R8 t2 = tol * tol;
  // The four ends: start and end of edge 1, then of edge 2.
  struct End {
    I4 arc;
    R8 t;
    R8 p[3];
    bool matched;
  } ends[2][2];
  for (int i = 0; i < 2; ++i) {
    const EdgeLimits l = e[i].ownLimits();
    ends[i][0] = {l.firstArc, l.t1, {}, false};
    ends[i][1] = {l.lastArc, l.t2, {}, false};
    for (auto& end : ends[i])
      if (!e[i].point(end.arc, end.t, end.p)) return fail(3, 27);
  }
  const R8 chord1 = cadis(ends[0][0].p, ends[0][1].p, 3);
  // entries counts the filled slots of an edge. own counts how many of that edge's own ends bound
  // the stretch, and decides the code at the end.
  I4 entries[2] = {0, 0};  // next free entry of each edge
  I4 own[2] = {0, 0};
  I4 common = 0;
  // Each finding makes one entry for either edge and the searches stop at two findings, so the
  // index stays within the edge's two slots.
  auto enter = [&](int edge, I4 arc, R8 t) {
    const int k = 2 * edge + entries[edge]++;
    arcs[k] = arc;
    params[k] = t;
  };
  // End coincidences.
  for (int a = 0; a < 2 && common < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      // An end of edge 2 already paired is skipped, so two ends of edge 1 cannot both claim it.
      if (ends[1][b].matched || cadis(ends[0][a].p, ends[1][b].p, 3) > t2) continue;
      ends[0][a].matched = ends[1][b].matched = true;
      ++common;
      ++own[0];
      ++own[1];
      enter(0, ends[0][a].arc, ends[0][a].t);
      enter(1, ends[1][b].arc, ends[1][b].t);
      break;
    }
  }
  if (common == 2) own[0] = own[1] = 2;
  // Projection of the ends left, edge 1 first unless its chord is within the tolerance.
  const int firstPass = chord1 <= t2 ? 1 : 0;
  // The search stops at two findings, so the order of passes can decide which ends bound the
  // stretch. Ends already paired are left out, as they have their entries.
  for (int pass = 0; pass < 2 && common < 2; ++pass) {
    const int i = pass == 0 ? firstPass : 1 - firstPass, o = 1 - i;
    for (int a = 0; a < 2 && common < 2; ++a) {
      if (ends[i][a].matched) continue;
      I4 arc1 = 0, flag1 = 0, arc2 = 0, flag2 = 0, perr = 0;
      R8 s1 = 0, s2 = 0, d1 = 0, d2 = 0, foot1[3], tan1[3], foot2[3], tan2[3];
      xptcr3(ends[i][a].p, 1, e[o].kind, e[o].curveRecord(), blk::zoneStart(e[o].limits), e[o].supportRecord(), 1,
             arc1, s1, foot1, tan1, d1, flag1, arc2, s2, foot2, tan2, d2, flag2, perr);
      if (perr != 0) return fail(4, perr);
      if (d1 > t2) continue;
      ends[i][a].matched = true;
      ++common;
      // Only the projected edge gains an own end; the foot on the other edge is just a point along
      // it. If edge 2 lies inside edge 1, own becomes 0 and 2.
      ++own[i];
      enter(i, ends[i][a].arc, ends[i][a].t);
      enter(o, arc1, s1);
    }
  }
  // A single contact gives no stretch. That is a normal result: return 0, with code and arrays
  // zero.
  if (common < 2) {
    found.clear();
    return 0;
  }
  // Entries come in the order they were found, so each edge is sorted by arc, then parameter. The
  // edges are sorted separately; if they run in opposite directions, the first entry of one
  // matches the second of the other.
  for (int i = 0; i < 2; ++i) {
    const int k = 2 * i;
    if (arcs[k + 1] < arcs[k] || (arcs[k + 1] == arcs[k] && params[k + 1] < params[k])) {
      std::swap(arcs[k], arcs[k + 1]);
      std::swap(params[k], params[k + 1]);
    }
  }
  EdgeLimits span[2];
  for (int i = 0; i < 2; ++i) {
    span[i] = e[i].ownLimits();
    span[i].firstArc = I2(arcs[2 * i]);
    span[i].lastArc = I2(arcs[2 * i + 1]);
    span[i].t1 = params[2 * i];
    span[i].t2 = params[2 * i + 1];
  }
  if (snap) {
    // If the piece between an edge's end and the stretch is shorter than tol, the stretch is
    // extended to that end. This changes only span, which goes to comarb; the caller's arrays keep
    // the points found.
    for (int i = 0; i < 2; ++i) {
      const EdgeLimits l = e[i].ownLimits();
      EdgeLimits piece = l;
      piece.lastArc = span[i].firstArc;
      piece.t2 = span[i].t1;
      // Preset to tol, so the strict test below passes only if longa2 delivers a smaller length.
      R8 length = tol;
      if (longa2(e[i].kind, e[i].supportRecord(), e[i].curveRecord(), &piece, length) == 0 && length < tol) {
        span[i].firstArc = l.firstArc;
        span[i].t1 = l.t1;
      }
      piece = l;
      piece.firstArc = I2(arcs[2 * i + 1]);
      piece.t1 = params[2 * i + 1];
      length = tol;
      if (longa2(e[i].kind, e[i].supportRecord(), e[i].curveRecord(), &piece, length) == 0 && length < tol) {
        span[i].lastArc = l.lastArc;
        span[i].t2 = l.t2;
      }
    }
  }
  I4 cerr = 0;
  answer = comarb(e[0].number, &span[0], e[0].curveRecord(), e[0].designation, e[0].supportRecord(), e[0].kind4(),
                  e[1].number, &span[1], e[1].curveRecord(), e[1].designation, e[1].supportRecord(), e[1].kind4(),
                  cerr);
  if (cerr != 0) return fail(5, cerr);
  if (answer == 0) {
    found.clear();
    return 0;
  }
  // 3 when both edges lie wholly in the stretch, 1 or 2 when just that edge does, 4 when neither
  // does. A shared end plus the projected other end of edge 1 gives own 2 and 1, hence code 1.
  code = own[0] >= 2 && own[1] >= 2 ? 3 : own[0] >= 2 ? 1 : own[1] >= 2 ? 2 : 4;
  return 0;
}

// Runs the worker, then checks that a partial stretch (code 1, 2 or 4) can stand as an edge of its
// own on both edges. It reads the records itself because those checks need them after the worker
// returns.
I4 entry(cI edge1, cI edge2, R8 tol, I code, I4* arcs, R8* params, I answer, I ier) {
  ier = 0;
  const I4 input = code;
  code = 0;
  answer = 0;
  Found found{arcs, params};
  auto fail = [&](I4 stage, I4 e) {
    ier = e;
    trace::failure(trace::stepHundred(stage, ier), "YTIIED;");
    return I4{1};
  };
  EdgeRecords e[2];
  if (!readEdge(edge1, e[0])) return found.clear(), fail(1, 27);
  if (!readEdge(edge2, e[1])) return found.clear(), fail(2, 27);
  for (auto& x : e)
    if (!readRecords(x)) return found.clear(), fail(3, 27);
  // Any input other than -1 becomes 0, so only the snapping request reaches the worker.
  code = input == -1 ? -1 : 0;
  if (worker(edge1, edge2, tol, code, arcs, params, answer, ier) != 0) return fail(5, ier);
  // No stretch, or both edges whole: there is no cut piece to check.
  if (code == 0 || code == 3) return 0;
  const R8 t2 = tol * tol;
  for (int i = 0; i < 2; ++i) {
    EdgeLimits span{};
    std::memcpy(&span, blk::zoneStart(e[i].limits), sizeof span);
    span.firstArc = I2(arcs[2 * i]);
    span.lastArc = I2(arcs[2 * i + 1]);
    span.t1 = params[2 * i];
    span.t2 = params[2 * i + 1];
    I4 status = 0, kerr = 0;
    R8 measure = 0;
    tdfare(e[i].words, e[i].curveRecord(), &span, e[i].surface, status);
    if (status != 0) {
      // The stretch cannot be made an edge: no usable common stretch.
      trace::failure(trace::stepHundred(7, status), "YTIIED;");
      code = 0;
      found.clear();
      return 0;
    }
    if (klcdis(e[i].curveRecord(), &span, 3, e[i].supportRecord(), e[i].kind, t2, measure, kerr) != 0 || kerr != 0)
      return fail(6, kerr != 0 ? kerr : 27);
    // A stretch whose measure stays under the squared tolerance on either edge is dropped as no
    // finding, not reported as a failure.
    if (measure < t2) {
      code = 0;
      found.clear();
      return 0;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// Only the lowest bit of useTol1 counts: 1 or 3 selects TOL(1), 0 or 2 selects TOL(2).
I4 ytiied(cI edge1, cI edge2, cL useTol1, I code, I4* arcs, R8* params, I answer, I ier) {
  return entry(edge1, edge2, (useTol1 & 1) ? blk::TOL(1) : blk::TOL(2), code, arcs, params, answer, ier);
}

I4 ytiied1(cI edge1, cI edge2, cR tol, I code, I4* arcs, R8* params, I answer, I ier) {
  return entry(edge1, edge2, tol, code, arcs, params, answer, ier);
}

// Goes straight to the worker, so a partial stretch is returned without the checks that entry
// makes.
I4 ytiiet(cI edge1, cI edge2, cR tol, I code, I4* arcs, R8* params, I answer, I ier) {
  return worker(edge1, edge2, tol, code, arcs, params, answer, ier);
}

}  // extern "C"
