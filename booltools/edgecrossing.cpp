// Two edges of one support intersected into topology (istxaa): each crossing of their
// pieces becomes two coincident vertices, one on each edge; each common stretch two twin
// edges cut from them, with their end vertices and four vertices put on the input edges.

#include <cstdint>
#include <limits>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/rt.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kCountingMode = 8888;  // IER on entry: stop with 8888 when the edges overlap
constexpr I4 kRoom = 50;            // isgwxd: the result lists are too small
constexpr I4 kFullPoints = 99;      // a point count that larger lists cannot hold
constexpr I4 kFirstCapacity = 50;
constexpr I4 kVerbose = 2;
constexpr I4 kOut = 6;
constexpr I4 kNoSuchEdge = 8;  // an edge outside ARE, or an end vertex outside PNT
// The largest capacity whose doubling still sizes isgwxd's table (7 words an entry).
constexpr I4 kLargestCapacity = std::numeric_limits<I4>::max() / 14;

// What one call works with: the two edges, their pieces and bounds, the result lists.
struct Call {
  I4 edge[2];
  I4 piece[2];
  I4 first[2], second[2];  // EXT points of the edges' end vertices on their pieces
  R8 threshold;
  bool verbose;
  I4* list[2];  // entry k (from 0) of each list: one place seen on each piece
};

// Vertex v goes on edge e at the head of its point chain.
void putOnEdge(I4 v, I4 e) {
  PntRecord& p = wb::pnt(v);
  AreRecord& a = wb::are(e);
  p.I4PARE = e;
  p.I4PSUI = a.I4APPR;
  a.I4APPR = v;
}

// A crossing at entry k: two empty vertices, one on each edge, in one ring.  0, or the
// failing stage with IER set.
I4 crossing(const Call& c, I4 k, I4& ier) {
  I4 v[2] = {0, 0};
  for (I4& n : v)
    if (istnps(n, 0, ier) != 0) return 4;
  for (I4 j = 0; j < 2; ++j) {
    PntRecord& p = wb::pnt(v[j]);
    p.I4PEXT = c.list[j][k];
    p.I4PEQU = v[1 - j];
    putOnEdge(v[j], c.edge[j]);
  }
  if (c.verbose)
    rt::write(kOut, "' SOLUTION FRANCHE V1:',I5,' SUR A1:',I5,' V2:',I5,' SUR A2:',I5",
              {v[0], c.edge[0], v[1], c.edge[1]});
  return 0;
}

// The common stretch between entries k and k + 1.  0, or the failing stage with IER set.
I4 zone(const Call& c, I4 k, I4& ier) {
  I4 sense[2] = {1, 1};
  for (I4 j = 0; j < 2; ++j)
    if (isgsns(c.piece[j], c.list[j][k], c.list[j][k + 1], sense[j], ier) != 0) return 5;

  // Shorter than the threshold on either piece: one crossing at the stretch's first entry.
  bool degenerate = false;
  for (I4 j = 0; j < 2 && !degenerate; ++j) {
    const I4 a = sense[j] == 1 ? c.list[j][k] : c.list[j][k + 1];
    const I4 b = sense[j] == 1 ? c.list[j][k + 1] : c.list[j][k];
    I4 ints[2] = {0, 0};
    R8 doubles[3] = {0, 0, 0};
    std::int8_t isShort = 0;
    if (isgmpp(c.piece[j], a, b, 0, 0.0, c.threshold, ints, doubles, isShort, ier) != 0) return 6;
    degenerate = isShort != 0;
  }
  if (degenerate) {
    if (c.verbose) rt::writeFree(kOut, {"ISTXAA ZONE DE CONFUSION DEGENEREE"});
    return crossing(c, k, ier);
  }

  // ends[j][0], ends[j][1]: the vertices at the stretch's first and second entry on new
  // edge j; made in the order A1, B1, A2, B2, then the two edges.
  I4 ends[2][2] = {{0, 0}, {0, 0}};
  for (auto& pair : ends)
    for (I4& n : pair)
      if (istnps(n, 0, ier) != 0) return 4;
  I4 cut[2] = {0, 0};
  for (I4 j = 0; j < 2; ++j)
    if (istnas(cut[j], c.edge[j], ier) != 0) return 4;
  for (I4 j = 0; j < 2; ++j) {
    for (I4 e = 0; e < 2; ++e) {
      PntRecord& p = wb::pnt(ends[j][e]);
      p.I4PARE = cut[j];
      p.I4PEXT = c.list[j][k + e];
      p.I4PEQU = ends[1 - j][e];
      p.I4PTYP = ends[j][1 - e];
    }
    AreRecord& n = wb::are(cut[j]);
    n.I4ANL = 0;
    n.I4AJUM = cut[1 - j];
    n.I4AEQU = c.edge[j];
    n.I4AEX1 = sense[j] == 1 ? ends[j][0] : ends[j][1];
    n.I4AEX2 = sense[j] == 1 ? ends[j][1] : ends[j][0];
    n.I2ASNS = 0;
  }

  // A copy of each end vertex on its input edge, in its ring: A1, B1, A2, B2.
  I4 copies[2][2] = {{0, 0}, {0, 0}};
  for (I4 j = 0; j < 2; ++j)
    for (I4 e = 0; e < 2; ++e) {
      if (istnps(copies[j][e], ends[j][e], ier) != 0) return 4;
      wb::pnt(copies[j][e]).I4PTYP = 0;
      putOnEdge(copies[j][e], c.edge[j]);
    }

  if (c.verbose) {
    for (I4 j = 0; j < 2; ++j)
      rt::write(kOut,
                "' ZONE DE CONFUSION ',I1,' A:',I5,' VD:',I5,' VF:',I5,' SUR A:',I5,' V FULL SUR A VD:',I5,"
                "' VF:',I5,' IS:',I2",
                {j + 1, cut[j], ends[j][0], ends[j][1], c.edge[j], copies[j][0], copies[j][1], sense[j]});
    I4 p[2][2];
    for (I4 j = 0; j < 2; ++j) {
      p[j][0] = wb::pnt(wb::are(cut[j]).I4AEX1).I4PEXT;
      p[j][1] = wb::pnt(wb::are(cut[j]).I4AEX2).I4PEXT;
    }
    I4 relative = 0, checkIer = 0;
    if (isgsen(c.piece[0], p[0][0], p[0][1], c.piece[1], p[1][0], p[1][1], relative, checkIer) != 0)
      rt::writeFree(kOut, {" ISTXAA WARNING MALAISE ISGSEN"});
    else if (relative != sense[0] * sense[1])
      rt::writeFree(kOut, {" ISTXAA WARNING ORIENTATIONS INCOMPATIBLES"});
  }
  return 0;
}

// The body.  0, or the failing stage with IER set.
I4 intersect(Call& c, bool counting, I count, cI mode, cR tolerance, I ier) {
  // The first lists in the call's own storage; larger ones in work tables, replaced (the
  // old released first) each time isgwxd asks for more room.
  I4 fixed1[kFirstCapacity], fixed2[kFirstCapacity];
  work::Words lists[2] = {work::Words(fixed1, kFirstCapacity), work::Words(fixed2, kFirstCapacity)};
  I4 capacity = kFirstCapacity;
  I4 found = 0;
  const I4 points = wb::isgLists.EXT.count;
  for (;;) {
    c.list[0] = lists[0].data();
    c.list[1] = lists[1].data();
    isgwxd(c.piece[0], c.first[0], c.second[0], c.piece[1], c.first[1], c.second[1], mode, found, c.list[0],
           c.list[1], capacity, tolerance, ier);
    if (ier != kRoom || found % 100 == kFullPoints || capacity > kLargestCapacity) break;
    capacity *= 2;
    lists[0].release();
    lists[1].release();
    for (I4 j = 0; j < 2; ++j)
      if (!lists[j].reserve(capacity)) {
        ier = ier::kAllocationRefused;
        return j + 1;
      }
  }
  if (ier != 0) {
    if (c.verbose) rt::writeFree(kOut, {" ISTXAA MALAISE ISGWXA ", c.edge[0], c.edge[1]});
    return 3;
  }

  const I4 p = found % 100, s = found / 100;
  count = p + s;
  if (counting && s >= 1) {
    // A query: the points isgwxd wrote are referred to by nothing.
    wb::isgLists.EXT.count = points;
    ier = kCountingMode;
    return 7;
  }
  for (I4 i = 0; i < p; ++i)
    if (const I4 stage = crossing(c, i, ier); stage != 0) return stage;
  for (I4 k = p; k + 1 < p + s; k += 2)
    if (const I4 stage = zone(c, k, ier); stage != 0) return stage;
  return 0;
}

}  // namespace

extern "C" {

I4 istxaa(cI edge1, cI edge2, I count, cI mode, cR threshold, cR tolerance, cV, cV, I ier) {
  const bool counting = ier == kCountingMode;
  I4 level = 0, switchIer = 0;
  toudiss(0, 1, level, switchIer);
  ier = 0;
  count = 0;
  Call c{};
  c.edge[0] = edge1;
  c.edge[1] = edge2;
  c.threshold = threshold;
  c.verbose = level == kVerbose;
  I4 stage = 0;
  for (I4 j = 0; j < 2 && stage == 0; ++j) {
    if (!wb::exists(Entity::ARE, c.edge[j]) || !wb::exists(Entity::PNT, wb::are(c.edge[j]).I4AEX1) ||
        !wb::exists(Entity::PNT, wb::are(c.edge[j]).I4AEX2)) {
      ier = ier::kIndexOutOfRange;
      stage = kNoSuchEdge;
      break;
    }
    const AreRecord& a = wb::are(c.edge[j]);
    c.piece[j] = a.I4AZM;
    c.first[j] = wb::pnt(a.I4AEX1).I4PEXT;
    c.second[j] = wb::pnt(a.I4AEX2).I4PEXT;
  }
  if (stage == 0) stage = intersect(c, counting, count, mode, tolerance, ier);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISTXAA  ");
  return 1;
}

}  // extern "C"
