// The searches of the edge designation, on a work data base holding a solid (VOL records 1
// to V) and tool elements (V + 1 to NBX): the edges two face sets share, one per chain
// (istu05, istu10), the choice by a ray into the tools (istu06), and the fallback through
// the tool analysis (istu07, istu08, istu09, istu14, istadj1).
//
// Work flags: I2FZT face-set marks (1, 2); I2AZT a chain's representative number, or in
// the tool analysis the boundary kind (3 v = 0, 4 v = 1, 5 a tangent junction); I4FWRK
// the ring of a tool face group; ANGVIF a boundary edge's length; IAZT the solid's face at
// a tangent junction; the domain's 16-bit word after I4DSUI the group tag (1 a shared
// boundary edge, + 2 a tangent junction).  Traces: the routine's name, stage + 100 x IER.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "boolean/driver/request.h"
#include "boolean/result/edgelists.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kKindV0 = 3, kKindV1 = 4, kKindTangent = 5;
constexpr I2 kSharedBit = 1, kTangentBit = 2;
// Starting value for the searches for a smallest distance.
constexpr R8 kFar = 1e20;
// Compared with a squared length, so it corresponds to a length of about 3.2e-8.
constexpr R8 kNullSquared = 1e-15;

using edgelist::at;
using edgelist::faceAcross;
using edgelist::twinOf;

// The edge routines take the I4PEXT value of an end point rather than its PNT number; a missing
// point gives 0.
I4 extOf(I4 v) { return wb::exists(Entity::PNT, v) ? wb::pnt(v).I4PEXT : 0; }
R8 dot(const R8* a, const R8* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// c must not be the same array as a or b, because its components are written while the inputs are
// still being read.
void cross(const R8* a, const R8* b, R8* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Returns the stage, which is nonzero, so a caller can report and leave in one statement. The code
// comes by value, so passing ier as both code and target works.
I4 fail(std::string_view name, I4 stage, I4 code, I4& ier) {
  ier = code;
  trace::failure(trace::stepHundred(stage, ier), name);
  return stage;
}

// isgmpp on an edge's stretch: the first double of the mode's answer and the short flag;
// false on failure, its IER in ier.
bool onStretch(I4 e, I4 mode, R8 t, R8 tolerance, R8& value, bool& isShort, I4& ier) {
  const AreRecord& a = wb::are(e);
  I4 ints[4] = {};
  R8 doubles[4] = {};
  std::int8_t shortFlag = 0;
  ier = 0;
  if (isgmpp(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), mode, t, tolerance, ints, doubles, shortFlag, ier) != 0 ||
      ier != 0) {
    // isgmpp can fail through its return value alone; the code put in here keeps ier nonzero for
    // callers that test only ier.
    if (ier == 0) ier = ier::kMissingOrWrongType;
    return false;
  }
  value = doubles[0];
  isShort = shortFlag != 0;
  return true;
}

// The length of an edge's stretch.
bool edgeLength(I4 e, R8& length, I4& ier) {
  bool isShort = false;
  return onStretch(e, 5, 0.0, 0.0, length, isShort, ier);
}

// The relative parameter of an edge's middle (0.5 for a stretch shorter than the
// BooleanTolerance).
bool middle(I4 e, R8& t, I4& ier) {
  bool isShort = false;
  if (!onStretch(e, 3, 0.5, bd::booleanTolerance(), t, isShort, ier)) return false;
  // On such a short stretch the computed parameter is not used.
  if (isShort) t = 0.5;
  return true;
}

void evaluate(I4 e, R8 t, I4 option, R8* point, R8* tangent, R8* normal, I4& ier) {
  const AreRecord& a = wb::are(e);
  ier = 0;
  // The return value of isgwpe is not used: ier is cleared first, and callers must test it after
  // each call. The option goes straight to isgwpe, and the callers pass dummy arrays for results
  // they do not need.
  isgwpe(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), t, option, point, tangent, normal, ier);
}

// The chain of an edge: its count and the starts of its edge and partner lists; the table
// released when the chain goes out of scope.
struct Chain {
  // The object owns the table behind handle; edges and twins are only positions in it and mean
  // nothing once it has been released.
  I4 n = 0, edges = 0, twins = 0, handle = 0;
  ~Chain() { release(); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  // The column is the 8-byte word where a list starts, while the rows are 4-byte entries counted
  // from 1: row 3 lies 8 bytes after the start.
  static I4& row(I4 column, I4 r) { return *reinterpret_cast<I4*>(blk::dataWord(column) + std::size_t(r - 1) * 4); }
  I4 edge(I4 k) const { return row(edges, k); }
  I4 twin(I4 k) const { return row(twins, k); }
  bool walk(I4 start, I4& ier) {
    // A chain object may be walked again; the table of the earlier walk is given back first.
    release();
    I4 faces = 0, twinFaces = 0, closed = 0, spare[6] = {};
    ier = 0;
    if (istf01(start, 0, 3, n, edges, twins, faces, twinFaces, handle, spare[0], spare[1], spare[2], spare[3], closed,
               spare[4], spare[5], ier) != 0) {
      if (ier == 0) ier = ier::kAllocationRefused;
      return false;
    }
    if (n < 0) n = 0;
    return true;
  }
};

// One representative per chain of counting edges: the longest (the first on equal
// lengths), its number in I2AZT of every edge of the chain.  Stage of the failure or 0.
struct Representatives {
  // The list and lengths run in parallel: lengths[m - 1] belongs to entry m, and m is the mark in
  // I2AZT. The list must therefore be empty, and the I2AZT marks of the edges cleared, before the
  // first add.
  WorkArea& list;
  I4 chainStage, lengthStage, listStage;
  std::string_view name;
  std::vector<R8> lengths{};

  I4 add(I4 e, I4& ier) {
    Chain chain;
    if (!chain.walk(e, ier)) return fail(name, chainStage, ier::kAllocationRefused, ier);
    if (chain.n == 0) return 0;
    R8 length = 0;
    if (!edgeLength(e, length, ier)) return fail(name, lengthStage, ier, ier);
    // One marked edge is enough to recognise a chain met before, since all its edges got the same
    // number. Marks outside 1 to count are passed over.
    for (I4 k = 1; k <= chain.n; ++k) {
      const I4 c = chain.edge(k);
      if (!wb::exists(Entity::ARE, c)) continue;
      const I4 m = wb::are(c).I2AZT;
      if (m < 1 || m > list.count) continue;
      // Strictly greater, so the first of equal lengths stays: edges of lengths 4, 7 and 7 from
      // one chain leave the second. The mark m stays valid, because only the entry behind it
      // changes.
      if (length > lengths[std::size_t(m - 1)]) {
        at(list, m) = e;
        lengths[std::size_t(m - 1)] = length;
      }
      return 0;
    }
    if (!edgelist::append(list, e, edgelist::kCandidateMinimum))
      return fail(name, listStage, ier::kAllocationRefused, ier);
    lengths.push_back(length);
    const I2 m = I2(list.count);
    // The partner edges are marked too, so the same chain reached from the faces on its other side
    // is recognised and not listed twice.
    for (I4 k = 1; k <= chain.n; ++k)
      for (const I4 c : {chain.edge(k), chain.twin(k)})
        if (wb::exists(Entity::ARE, c)) wb::are(c).I2AZT = m;
    return 0;
  }
};

// The tool volumes' faces, each with its xyz box.
bool faceBox(I4 f, XyzRecord& box, I4& ier) {
  VuvBox uv{};
  ier = 0;
  return istvxy(f, 1, box, uv, ier) == 0 && ier == 0;
}

// The limits are included, and widen enlarges the box on all six sides.
bool inBox(const XyzRecord& b, const R8* p, R8 widen) {
  return p[0] >= b.xmin - widen && p[0] <= b.xmax + widen && p[1] >= b.ymin - widen && p[1] <= b.ymax + widen &&
         p[2] >= b.zmin - widen && p[2] <= b.zmax + widen;
}

// The crossings of a line with a face, released on every exit.
struct Crossings {
  // istxpf fills the result table and two further areas; all three are freed here, also when the
  // call failed half way.
  WorkAreaDescriptor table{};
  WorkAreaDescriptor area[2]{};
  ~Crossings() {
    if (table.handle != 0) detes(table.handle);
    for (WorkAreaDescriptor& a : area)
      if (a.handle != 0) detes(a.handle);
  }
  bool of(const R8* point, const R8* direction, I4 face, I4& ier) {
    I4 degenerate = 0, boundary = 0;
    ier = 0;
    return istxpf(area, point, direction, face, blk::data().base, table, degenerate, boundary, ier) == 0 && ier == 0;
  }
  const RayCrossing& at(I4 k) const {
    // The start counts records from 1, as k does: start 1 and k = 1 give the first record at the
    // base, start 5 and k = 3 the one 6 records further on.
    return *reinterpret_cast<const RayCrossing*>(blk::data().base + (I8(table.start) + k - 2) * I8(sizeof(RayCrossing)));
  }
};

// The solid volumes a point may lie in: all when at most two volumes exist, otherwise those
// whose box (zone 2, words 3 to 5, widened by 10 x TOL(1)) holds it.  Stage or 0.
I4 volumeHolds(I4 v, const R8* p, bool& holds, I4& ier) {
  holds = true;
  // With at most two volumes the box test is skipped and the volume counts as holding the point.
  // The name ISTU09 in the traces is that of the caller.
  if (wb::volTable().NBX <= 2) return 0;
  I4 pointer = 0;
  ier = 0;
  if (giucnz(wb::vol(v).IVJEL, pointer, ier) != 0) return fail("ISTU09;", 1, ier != 0 ? ier : 27, ier);
  I4 address = 0, length = 0;
  if (adres1(pointer, 2, address, length) != 0 || length < rec::VolumeDescriptorHead::kWords)
    return fail("ISTU09;", 2, ier::kMissingOrWrongType, ier);
  const auto head = rec::load<rec::VolumeDescriptorHead>(blk::zoneStart(address));
  const XyzRecord b{head.box.xmin, head.box.xmax, head.box.ymin, head.box.ymax, head.box.zmin, head.box.zmax};
  holds = inBox(b, p, 10 * blk::TOL(1));
  return 0;
}

}  // namespace

extern "C" {

// Marks the faces of the second set, then collects the edges of the first set's faces whose twin
// lies on a marked face. Between two single faces every common edge becomes a candidate; otherwise
// each chain gives one, through Representatives.
void istu05(cI count1, const I4* set1, cI count2, const I4* set2, cI lastVolume, WorkArea& candidates, I ier) {
  ier = 0;
  candidates.count = 0;
  // Old marks must go before the new ones are set: a left-over 2 in I2FZT would add a face to the
  // second set, and a left-over I2AZT would pass for a chain number.
  edgelist::forEachFace(1, lastVolume, [](I4 f) {
    wb::fac(f).I2FZT = 0;
    edgelist::forEachEdge(f, [](I4 e) { wb::are(e).I2AZT = 0; });
  });
  for (I4 k = 0; k < count2; ++k)
    if (wb::exists(Entity::FAC, set2[k])) wb::fac(set2[k]).I2FZT = 2;
  Representatives reps{candidates, 3, 2, 1, "ISTU05;"};
  const bool single = count1 == 1 && count2 == 1;
  for (I4 k = 0; k < count1; ++k) {
    if (!wb::exists(Entity::FAC, set1[k])) continue;
    // The edges are gathered first, so the chain walks and their marking start only once the
    // traversal of the face's loops is over.
    std::vector<I4> counting;
    edgelist::forEachEdge(set1[k], [&](I4 e) {
      const I4 g = faceAcross(e);
      if (g != 0 && wb::fac(g).I2FZT == 2) counting.push_back(e);
    });
    for (const I4 e : counting) {
      if (single) {
        if (!edgelist::append(candidates, e, edgelist::kCandidateMinimum)) {
          fail("ISTU05;", 1, ier::kAllocationRefused, ier);
          return;
        }
      } else if (reps.add(e, ier) != 0) {
        return;
      }
    }
  }
}

// Finds edges inside one face set: both faces must be in the set and I2AVIF must be nonzero. Such
// an edge turns up from both sides, and the chain mark folds the two into one candidate. The
// candidate list must be empty on entry.
void istu10(cI n, const I4* set, WorkArea& candidates, I ier) {
  ier = 0;
  edgelist::forEachFace(1, wb::volTable().NBX - 1, [](I4 f) {
    wb::fac(f).I2FZT = 0;
    edgelist::forEachEdge(f, [](I4 e) { wb::are(e).I2AZT = 0; });
  });
  for (I4 k = 0; k < n; ++k)
    if (wb::exists(Entity::FAC, set[k])) wb::fac(set[k]).I2FZT = 1;
  Representatives reps{candidates, 1, 2, 1, "ISTU10;"};
  for (I4 k = 0; k < n; ++k) {
    if (!wb::exists(Entity::FAC, set[k])) continue;
    std::vector<I4> sharp;
    edgelist::forEachEdge(set[k], [&](I4 e) {
      const I4 g = faceAcross(e);
      if (wb::are(e).I2AVIF != 0 && g != 0 && wb::fac(g).I2FZT == 1) sharp.push_back(e);
    });
    for (const I4 e : sharp)
      if (reps.add(e, ier) != 0) return;
  }
}

// Reduces the candidates to one. From the middle of each edge a ray is cast along a direction
// built from the two face normals, and the edge with the nearest tool face wins. On return entry 1
// is the edge, entry 2 the tool face and count is 1; with no hit or on failure count is 0.
void istu06(WorkArea& candidates, cI lastVolume, I ier) {
  ier = 0;
  I4 retained = 0, retainedFace = 0;
  R8 retainedDistance = kFar;
  auto finish = [&](I4 edge, I4 face) {
    candidates.count = 0;
    // The count stays 1 although two entries are written. That is within bounds, because room for
    // one entry means at least one 8-byte word, which holds two.
    if (edge != 0 && edgelist::room(candidates, edgelist::kCandidateMinimum)) {
      at(candidates, 1) = edge;
      at(candidates, 2) = face;
      candidates.count = 1;
    } else if (candidates.capacity >= 1) {
      at(candidates, 1) = at(candidates, 2) = 0;
    }
  };
  auto failed = [&](I4 stage, I4 code) {
    fail("ISTU06;", stage, code, ier);
    finish(0, 0);
  };
  const I4 count = candidates.count;
  const I4 nVol = wb::volTable().NBX;
  for (I4 k = 1; k <= count; ++k) {
    const I4 e = at(candidates, k);
    if (!wb::exists(Entity::ARE, e)) continue;
    const I4 t = twinOf(e);
    if (t == 0) continue;
    R8 p[3], unused[3], n1[3], n2[3], q[3];
    R8 s = 0.5;
    if (!middle(e, s, ier)) return failed(1, ier);
    evaluate(e, s, 21, p, unused, n1, ier);
    if (ier != 0) return failed(2, ier);
    if (!middle(t, s, ier)) return failed(1, ier);
    evaluate(t, s, 21, q, unused, n2, ier);
    if (ier != 0) return failed(2, ier);
    // I2FOR multiplies each support normal, to bring both to the orientation of their faces before
    // they are added.
    const R8 s1 = wb::fac(wb::are(e).I4ANF).I2FOR, s2 = wb::fac(wb::are(t).I4ANF).I2FOR;
    R8 d[3] = {s1 * n1[0] + s2 * n2[0], s1 * n1[1] + s2 * n2[1], s1 * n1[2] + s2 * n2[2]};
    const R8 squared = dot(d, d);
    // Normals that cancel leave no direction to cast along. This ends the whole search without a
    // choice and with ier 0, not just this candidate.
    if (squared <= kNullSquared) {
      trace::failure(trace::stepHundred(3, 0), "ISTU06;");
      return finish(0, 0);
    }
    // Brings the sum to unit length and picks the side. Normals (1,0,0) and (0,1,0) give (1,1,0)
    // with square 2; with I2AVIF = 1 the direction is about (-0.707, -0.707, 0), with -1 the
    // opposite.
    const R8 scale = -R8(wb::are(e).I2AVIF) / std::sqrt(squared);
    if (scale == 0) continue;  // no side to cast toward
    for (R8& c : d) c *= scale;
    R8 best = kFar;
    I4 hit = 0;
    // A return inside the callback leaves only the current face, so this flag makes the remaining
    // faces pass by after a failure.
    bool stop = false;
    edgelist::forEachFace(lastVolume + 1, nVol, [&](I4 f) {
      if (stop) return;
      XyzRecord box{};
      if (!faceBox(f, box, ier)) return void((failed(4, ier), stop = true));
      I4 meets = 0;
      isglnv(p, d, &box, meets, ier);
      if (ier != 0) return void((failed(5, ier), stop = true));
      // A face whose box the line misses is dropped before the costlier crossing computation.
      if (meets == 0) return;
      Crossings crossings;
      if (!crossings.of(p, d, f, ier)) return void((failed(3, ier), stop = true));
      const I4 support = bt::faceSupport(f);
      for (I4 c = 1; c <= crossings.table.count; ++c) {
        const RayCrossing& x = crossings.at(c);
        const I4 cells[2] = {x.iu, x.iv};
        const R8 uv[2] = {x.u, x.v};
        R8 derivatives[6] = {}, normal[3] = {};
        if (isgevu(support, cells, 1, uv, 2, derivatives, ier) != 0 || ier != 0)
          return void((failed(7, ier != 0 ? ier : 14), stop = true));
        if (ynvvvv(3, derivatives, normal, ier) != 0 || ier != 0)
          return void((failed(6, ier != 0 ? ier : 14), stop = true));
        // A crossing counts only if it lies ahead of the edge, the ray runs against the support's
        // normal there, and it is nearer than the best so far.
        if (dot(d, normal) < 0 && x.t > 0 && x.t < best) {
          best = x.t;
          hit = f;
        }
      }
    });
    if (stop) return;
    // An edge whose ray hits no tool face is never retained; on equal distances the earlier
    // candidate stays.
    if (hit != 0 && (retained == 0 || best < retainedDistance)) {
      retained = e;
      retainedFace = hit;
      retainedDistance = best;
    }
  }
  finish(retained, retainedFace);
}

// Finds the solid's face at the middle of a tool edge and also returns the point and the vector
// there. Mode 1 searches along that vector and, if no face is crossed, falls back on an edge close
// by; mode 2 searches along the tangent crossed with the vector and has no such fallback. Finding
// nothing gives face 0 and ier 0.
void istu09(cI edge, cI lastVolume, cI mode, R8* point, R8* vector, I face, I ier) {
  ier = 0;
  face = 0;
  constexpr std::string_view kName = "ISTU09;";
  if (!wb::exists(Entity::ARE, edge)) return void(fail(kName, 5, ier::kIndexOutOfRange, ier));
  R8 s = 0.5, tangent[3] = {}, dir[3] = {};
  if (!middle(edge, s, ier)) return void(fail(kName, 5, ier, ier));
  evaluate(edge, s, 31, point, tangent, vector, ier);
  if (ier != 0) return void(fail(kName, 6, ier, ier));
  if (mode == 1) {
    std::memcpy(dir, vector, sizeof dir);
  } else if (mode == 2) {
    cross(tangent, vector, dir);
  } else {
    return void(fail(kName, 7, -1, ier));
  }
  // The box filter is wider than the 2 x TOL(1) accepted for a crossing, so a face whose box just
  // misses the point is still tried.
  const R8 widen = 10 * blk::TOL(1);
  // The solid's faces near the point.
  std::vector<I4> near;
  for (I4 v = 1; v <= lastVolume; ++v) {
    bool holds = true;
    if (volumeHolds(v, point, holds, ier) != 0) return;
    if (!holds) continue;
    bool failed = false;
    edgelist::forEachFace(v, v, [&](I4 f) {
      XyzRecord box{};
      if (failed) return;
      if (!faceBox(f, box, ier)) return void((fail(kName, 2, ier::kMissingOrWrongType, ier), failed = true));
      if (inBox(box, point, widen)) near.push_back(f);
    });
    if (failed) return;
  }
  R8 best = 2 * blk::TOL(1);
  for (const I4 f : near) {
    Crossings crossings;
    if (!crossings.of(point, dir, f, ier)) return void(fail(kName, 3, ier, ier));
    for (I4 c = 1; c <= crossings.table.count; ++c)
      if (std::fabs(crossings.at(c).t) < best) {
        best = std::fabs(crossings.at(c).t);
        face = f;
      }
  }
  // Only mode 1 goes on, and only when no crossing was close enough.
  if (mode != 1 || face != 0) return;

  // The nearest edge of those faces, then the side of it and its twin facing D2.
  R8 d2[3];
  cross(vector, tangent, d2);
  // The edge's sense and its face's orientation are both needed, so that D2 keeps its side
  // whichever way the edge or the surface runs.
  const R8 sign = R8(wb::are(edge).I2ASNS) * wb::fac(wb::are(edge).I4ANF).I2FOR;
  for (R8& c : d2) c *= sign;
  I4 nearest = 0;
  R8 nearestBest = kFar;
  auto project = [&](I4 e, I4& ext, R8& distance) {
    const AreRecord& a = wb::are(e);
    I4 e2 = 0;
    ext = 0;
    distance = 1e10;
    isgwpcd(point, a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), ext, distance, e2);
    // Callers may use ext and distance only when this is true; a failed projection leaves no
    // usable position on the edge.
    return e2 == 0 && ext > 0;
  };
  for (const I4 f : near) {
    I4 found = 0;
    edgelist::forEachEdge(f, [&](I4 e) {
      if (found != 0) return;
      I4 ext = 0;
      R8 distance = 0;
      if (project(e, ext, distance) && distance <= nearestBest) {
        nearestBest = distance;
        found = e;
      }
    });
    if (found != 0) nearest = found;
  }
  if (nearest == 0) return;
  // Measures how far the face of e extends toward D2 at the projected point: the cross product of
  // normal and tangent, signed by sense and orientation, is projected on D2. The greater value
  // marks the better side.
  auto side = [&](I4 e, R8& value) {
    I4 ext = 0, piece = 0, arc = 0;
    R8 distance = 0, parameter = 0;
    if (!project(e, ext, distance)) return false;
    isgrex(ext, piece, arc, parameter, ier);
    if (ier != 0) return false;
    R8 p[3], t[3], n[3], nt[3];
    isgwpek(wb::are(e).I4AZM, arc, parameter, 30, p, t, n, ier);
    if (ier != 0) return false;
    cross(n, t, nt);
    value = dot(d2, nt) * wb::are(e).I2ASNS * wb::fac(wb::are(e).I4ANF).I2FOR;
    return true;
  };
  R8 sNear = 0, sTwin = 0;
  if (!side(nearest, sNear)) return void(fail(kName, 8, ier != 0 ? ier : 27, ier));
  I4 taken = nearest;
  const I4 twin = twinOf(nearest);
  if (twin != 0 && wb::exists(Entity::FAC, wb::are(twin).I4ANF)) {
    if (!side(twin, sTwin)) return void(fail(kName, 8, ier != 0 ? ier : 27, ier));
    // On equal values the face of the nearest edge itself is kept.
    if (sTwin > sNear) taken = twin;
  }
  face = wb::are(taken).I4ANF;
}

// Replaces edge by the edge of its chain nearest the midpoint of the two points; if no edge gives
// a usable projection, edge stays as it was. The chain table passes to the caller, who must
// release it, as istu07 does.
void istu14(I edge, const R8* points, const R8* normals, WorkArea& chain, I ier) {
  (void)normals;
  ier = 0;
  Chain c;
  if (!c.walk(edge, ier)) return void(fail("ISTU14;", 1, ier, ier));
  chain = WorkArea{c.handle, c.edges, 0, 2 * c.n};
  c.handle = 0;  // the caller's now
  // points holds two xyz triples: (0,0,0) and (4,2,0) give (2,1,0).
  const R8 m[3] = {(points[0] + points[3]) / 2, (points[1] + points[4]) / 2, (points[2] + points[5]) / 2};
  R8 best = kFar;
  // The entries can still be read here: c has given up only the handle, and the table lives on in
  // chain.
  for (I4 k = 1; k <= c.n; ++k) {
    const I4 e = c.edge(k);
    if (!wb::exists(Entity::ARE, e)) continue;
    const AreRecord& a = wb::are(e);
    I4 ext = 0, e2 = 0;
    R8 distance = 1e10;
    isgwpcd(m, a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), ext, distance, e2);
    if (e2 != 0) continue;
    if (distance < best) {
      best = distance;
      edge = e;
    }
  }
}

// Grows the set by one ring of neighbours, crossing only edges whose I2AVIF is 0. Faces added
// before a refused allocation stay in the set.
void istadj1(WorkArea& set, I grown, I ier) {
  ier = 0;
  grown = 0;
  for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).I2FZT = 0;
  // Only the faces present on entry are expanded, which limits a call to one ring: {5} with
  // neighbours 6 and 8 becomes {5, 6, 8}, and their neighbours wait for the next call.
  const I4 entry = set.count;
  for (I4 k = 1; k <= entry; ++k)
    if (wb::exists(Entity::FAC, at(set, k))) wb::fac(at(set, k)).I2FZT = 1;
  for (I4 k = 1; k <= entry; ++k) {
    const I4 f = at(set, k);
    if (!wb::exists(Entity::FAC, f)) continue;
    bool refused = false;
    edgelist::forEachEdge(f, [&](I4 e) {
      const I4 g = faceAcross(e);
      // Any nonzero mark means the face is already in the set, so no face is added twice, even if
      // several edges lead to it.
      if (refused || wb::are(e).I2AVIF != 0 || g == 0 || wb::fac(g).I2FZT != 0) return;
      if (!edgelist::append(set, g, edgelist::kFaceSetMinimum)) {
        refused = true;
        return;
      }
      wb::fac(g).I2FZT = 2;
      grown = 1;
    });
    if (refused) {
      ier = ier::kAllocationRefused;
      trace::failure(3601, "ISTADJ1;");
      return;
    }
  }
}

}  // extern "C"

// ---- the tool analysis ----
namespace {

struct ToolAnalysis {
  I4 first, last, mode, x;
  // References to the caller's results, which also serve as working state: group() fills them
  // while it scans, and reference() reads and replaces them.
  I4 &several, &shared, &tangent, &face, &edgeV0, &edgeV1, &domain, &ier;

  static constexpr std::string_view kName = "ISTU08;";

  I4 failed(I4 stage, I4 code) { return fail(kName, stage, code, ier); }

  I4 run() {
    several = shared = tangent = face = edgeV0 = edgeV1 = domain = 0;
    ier = 0;
    // A faceLink of 0 means not yet grouped, so the links must be cleared before the first group
    // starts.
    edgelist::forEachFace(first, last, [](I4 f) { wb::fac(f).faceLink = 0; });
    const I4 nFac = wb::facTable().NBX;
    for (I4 v = first; v <= last && v <= wb::volTable().NBX; ++v) {
      const I4 d = wb::vol(v).I4VPR;
      if (!wb::exists(Entity::DOM, d)) continue;
      I4 groups = 0;
      for (I4 guard = 0; guard <= nFac; ++guard) {
        // group() takes its faces out of this domain, so the first face left always starts a new
        // group; the loop ends when none is left.
        const I4 f = wb::dom(d).I4DFPR;
        if (!wb::exists(Entity::FAC, f) || wb::fac(f).faceLink != 0) break;
        if (++groups > 1) several = 1;
        if (I4 s = group(v, d, f); s != 0) return s;
      }
      // Domain walks need a number of at least 1, so one that reaches this record stops here.
      wb::dom(d).I4DSUI = -1;
    }
    return reference();
  }

  // One group of faces joined across edges, from f: analysed, then a domain of its own.
  I4 group(I4 v, I4 d, I4 f) {
    const I4 nFac = wb::facTable().NBX;
    bool sharedBit = false, tangentBit = false;
    I4 boundary = 0;
    // A ring of one face; the neighbours found below are put in behind the face being scanned.
    wb::fac(f).faceLink = f;
    I4 current = f;
    for (I4 steps = 0; steps <= nFac; ++steps) {
      R8 total = 0;
      I4 last3 = 0, lastOther = 0;
      I4 stage = 0;
      edgelist::forEachEdge(current, [&](I4 e) {
        if (stage != 0) return;
        AreRecord& a = wb::are(e);
        a.ANGVIF = 0.0;
        const I4 g = faceAcross(e);
        if (g != 0 && wb::fac(g).faceLink == 0) {
          // The scan also works through the ring it builds. From f alone, neighbours a and then b
          // give f, b, a and back to f, so b is scanned next, and returning to f means all joined
          // faces were seen.
          wb::fac(g).faceLink = wb::fac(current).faceLink;
          wb::fac(current).faceLink = g;
        }
        I4 direction = 0, cell = 0, kind = 0;
        R8 value = 0;
        ier = 0;
        if (isgist(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), direction, value, cell, kind, ier) != 0 || ier != 0)
          return void(stage = failed(1, ier != 0 ? ier : 27));
        // Only an edge with direction 2 and a nonzero kind is a boundary edge; for the others
        // I2AZT and ANGVIF stay 0, which weigh() relies on.
        if (direction != 2 || kind == 0) {
          a.I2AZT = 0;
          return;
        }
        a.I2AZT = I2(kind);
        boundary = e;
        // A boundary edge with a face on its other side is a shared one. That also counts as
        // several, even if there is only one group.
        if (g != 0) sharedBit = true, shared = 1, several = 1;
        R8 length = 0;
        if (!edgeLength(e, length, ier)) return void(stage = failed(2, ier));
        // The lower limit gives a degenerate boundary edge some weight, so total is above 0 as
        // soon as a face has a boundary edge.
        length = std::max(length, bd::booleanTolerance());
        a.ANGVIF = length;
        total += length;
        if (kind == kKindV0) last3 = e; else lastOther = e;
      });
      if (stage != 0) return stage;
      // A reference face needs boundary edges of both kinds; if several faces qualify, the last
      // one scanned stays.
      if (total > 0 && last3 != 0 && lastOther != 0) {
        face = current;
        edgeV0 = last3;
        edgeV1 = lastOther;
      }
      current = wb::fac(current).faceLink;
      if (current == f || !wb::exists(Entity::FAC, current)) break;
    }

    // The group becomes a domain.
    I4 nd = 0;
    if (istali(I4(Entity::DOM), nd, ier) != 0 || !wb::exists(Entity::DOM, nd))
      return failed(3, ier != 0 ? ier : ier::kAllocationRefused);
    // Must be tested before I4VPR is changed. The first group's domain replaces d as the start of
    // the volume's chain, and later groups are put in front.
    const bool firstGroup = wb::vol(v).I4VPR == d;
    DomRecord& r = wb::dom(nd);
    r.I4DVO = v;
    r.I4DSUI = firstGroup ? 0 : wb::vol(v).I4VPR;
    wb::vol(v).I4VPR = nd;
    // Must come before I4FSUI is rewritten below, since it follows the old face chain of d through
    // that field.
    unlinkGrouped(d);
    r.I4DFPR = f;
    I4 g = f;
    for (I4 steps = 0; steps <= nFac; ++steps) {
      const I4 next = wb::fac(g).faceLink;
      wb::fac(g).I4FDOM = nd;
      const bool end = next == f || !wb::exists(Entity::FAC, next);
      // Turns the ring into a plain chain in ring order; the last face gets 0, where forEachFace
      // stops.
      wb::fac(g).I4FSUI = end ? 0 : next;
      if (end) break;
      g = next;
    }
    // Junctions are looked for only without a shared boundary edge, so the two tag bits are never
    // set together: the tag is 0, 1 or 2.
    if (!sharedBit && boundary != 0)
      if (I4 s = junctions(boundary, tangentBit); s != 0) return s;
    wb::dom(nd).kind = I2((sharedBit ? kSharedBit : 0) + (tangentBit ? kTangentBit : 0));
    return 0;
  }

  // The faces of d's chain not yet grouped stay in it.
  static void unlinkGrouped(I4 d) {
    const I4 nFac = wb::facTable().NBX;
    I4 previous = 0, f = wb::dom(d).I4DFPR;
    for (I4 steps = 0; wb::exists(Entity::FAC, f) && steps <= nFac; ++steps) {
      const I4 next = wb::fac(f).I4FSUI;
      // A grouped face is bypassed and previous stays where it is: from 4, 5, 6 with 5 grouped, 4
      // then points to 6. Removing the first face moves the domain's start instead.
      if (wb::fac(f).faceLink != 0) {
        if (previous == 0) wb::dom(d).I4DFPR = next > 0 ? next : 0;
        else wb::fac(previous).I4FSUI = next;
      } else {
        previous = f;
      }
      f = next;
    }
    if (!wb::exists(Entity::FAC, wb::dom(d).I4DFPR)) wb::dom(d).I4DFPR = 0;
  }

  static I4 successor(I4 e) { return wb::exists(Entity::ARE, e) ? wb::are(e).I4ASUI : 0; }
  static I4 predecessor(I4 e) { return wb::exists(Entity::ARE, e) ? wb::are(e).I4APRC : 0; }
  // The relative parameter of an edge's end or start in its loop's direction: with I2ASNS = 1 the
  // end is at 1 and the start at 0, otherwise the reverse.
  static R8 endAt(I4 e, bool atEnd) { return (wb::are(e).I2ASNS == 1) == atEnd ? 1.0 : 0.0; }

  // Whether two edges meet tangentially (unit tangents at the given positions); stage or 0.
  I4 tangentAt(I4 a, R8 ta, I4 b, R8 tb, bool& isTangent) {
    R8 p[3], t1[3], t2[3], unused[3], c[3];
    isTangent = false;
    evaluate(a, ta, 10, p, t1, unused, ier);
    if (ier != 0) return failed(4, ier);
    evaluate(b, tb, 10, p, t2, unused, ier);
    if (ier != 0) return failed(4, ier);
    cross(t1, t2, c);
    // For unit tangents the length of the cross product is the sine of the angle, so 0.001 radian
    // gives about 0.001. Opposite tangents pass as well.
    isTangent = std::sqrt(dot(c, c)) <= wb::topolo().AngularTolerance;
    return 0;
  }

  // The boundary loop from b: a tangent junction between runs of other edges marks its
  // edge with kind 5.
  I4 junctions(I4 b, bool& tangentBit) {
    const I4 nAre = wb::areTable().NBX;
    I4 e = b, runStart = 0, kindBefore = wb::are(b).I2AZT;
    for (I4 steps = 0; steps <= nAre; ++steps) {
      const I4 t = twinOf(e);
      // Steps to the next edge along the boundary by way of the neighbouring face: the twin, its
      // predecessor in the loop, and that edge's twin. The walk ends when a link is missing or it
      // is back at b.
      const I4 next = t != 0 ? twinOf(predecessor(t)) : 0;
      if (!wb::exists(Entity::ARE, next) || next == b) return 0;
      e = next;
      const I4 kind = wb::are(e).I2AZT;
      if (kind == 0) {
        if (runStart == 0) runStart = e;
        continue;
      }
      // Only a run of kind-0 edges between two different kinds is tested: 3, 0, 0, 4 qualifies, 3,
      // 0, 3 does not.
      if (runStart != 0 && kind != kindBefore) {
        bool isTangent = false;
        const I4 r = runStart;
        I4 tested = r;
        const I4 after = twinOf(successor(twinOf(r)));
        if (after != 0)
          if (I4 s = tangentAt(r, endAt(r, true), after, endAt(after, false), isTangent); s != 0) return s;
        // The beginning of the run is tried first, and the edge that follows the run only if that
        // junction is not tangent.
        if (!isTangent) {
          tested = e;
          const I4 before = twinOf(predecessor(twinOf(e)));
          if (before != 0)
            if (I4 s = tangentAt(e, endAt(e, true), before, endAt(before, false), isTangent); s != 0) return s;
        }
        if (isTangent) {
          wb::are(tested).I2AZT = kKindTangent;
          tangentBit = true;
          tangent = 1;
          if (mode == 1) {
            R8 point[3], vector[3];
            I4 solidFace = 0;
            // The tools start at volume first, so first - 1 is the solid's last volume. The face
            // found is kept with the junction edge.
            istu09(tested, first - 1, 2, point, vector, solidFace, ier);
            if (ier != 0) return failed(7, ier);
            wb::are(tested).IAZT = solidFace;
          }
          // The first tangent junction ends the walk, so a group marks at most one.
          return 0;
        }
      }
      runStart = 0;
      kindBefore = kind;
    }
    return 0;
  }

  // The last kind-3 and the last kind-4 edge of a face and the sum of ANGVIF of its edges.
  static R8 weigh(I4 f, I4& e3, I4& e4) {
    R8 sum = 0;
    e3 = e4 = 0;
    edgelist::forEachEdge(f, [&](I4 e) {
      // ANGVIF is 0 on edges that are not boundary edges, so this is the length of the face's
      // boundary alone.
      sum += wb::are(e).ANGVIF;
      if (wb::are(e).I2AZT == kKindV0) e3 = e;
      if (wb::are(e).I2AZT == kKindV1) e4 = e;
    });
    return sum;
  }

  bool choose(const std::vector<I4>& faces, I4& best, I4& b3, I4& b4) {
    R8 top = -1;
    best = b3 = b4 = 0;
    for (const I4 f : faces) {
      I4 e3 = 0, e4 = 0;
      const R8 sum = weigh(f, e3, e4);
      // Both kinds are required and the longest boundary wins, the first on a tie: sums 3, 5.5 and
      // 5.5 give the second face.
      if (e3 != 0 && e4 != 0 && sum > top) {
        top = sum;
        best = f;
        b3 = e3;
        b4 = e4;
      }
    }
    return best != 0;
  }

  void readTag(I4 d) {
    const I4 tag = wb::exists(Entity::DOM, d) ? wb::dom(d).kind : 0;
    // Replaces the values gathered over all groups by those of the chosen domain; a missing domain
    // gives 0 for both.
    shared = (tag & kSharedBit) != 0 ? 1 : 0;
    tangent = (tag & kTangentBit) != 0 ? 1 : 0;
  }

  I4 reference() {
    I4 spareFace = 0, spare3 = 0, spare4 = 0;
    // The face met during the scan is a fallback only if the tools form a single group; with
    // several it could belong to the wrong one.
    if (face != 0 && several == 0) spareFace = face, spare3 = edgeV0, spare4 = edgeV1;
    I4 answer = 0, a3 = 0, a4 = 0;
    if (x > 0) {
      WorkArea block{};
      // Looks up the tool blocks with sub-index x, so the level tables of istu02 must still be
      // held at this point.
      const I2 key[2] = {I2(edgedesign::maxLevel() + 1), I2(x)};
      I4 status = 0;
      istu04(key, 0, 0, nullptr, 0, nullptr, block, status, ier);
      std::vector<I4> faces;
      for (I4 k = 1; k <= block.count; ++k) faces.push_back(at(block, k));
      edgelist::release(block);
      if (ier != 0) return failed(5, ier);
      if (!faces.empty() && wb::exists(Entity::FAC, faces.front())) {
        domain = wb::fac(faces.front()).I4FDOM;
        readTag(domain);
        // The faces of the block come first. The whole domain is tried only if they give none, the
        // boundary is not shared and there is no spare face.
        if (!choose(faces, answer, a3, a4) && shared == 0 && spareFace == 0) {
          std::vector<I4> all;
          const I4 nFac = wb::facTable().NBX;
          I4 f = wb::exists(Entity::DOM, domain) ? wb::dom(domain).I4DFPR : 0;
          for (I4 s = 0; wb::exists(Entity::FAC, f) && s <= nFac; ++s, f = wb::fac(f).I4FSUI) all.push_back(f);
          choose(all, answer, a3, a4);
        }
      }
    }
    if (answer != 0) {
      face = answer;
      edgeV0 = a3;
      edgeV1 = a4;
      domain = wb::fac(answer).I4FDOM;
      readTag(domain);
      // A face picked through x settles which group is meant, so several is cleared.
      if (shared == 0 || (x > 0 && a3 != 0 && a4 != 0)) several = 0;
    } else {
      // Without a spare face this leaves 0, on which istu07 ends with no result; several is kept,
      // and istu01 may turn it into status -1.
      face = spareFace;
      edgeV0 = spare3;
      edgeV1 = spare4;
      if (spareFace != 0) {
        domain = wb::fac(spareFace).I4FDOM;
        readTag(domain);
      }
    }
    return 0;
  }
};

}  // namespace

extern "C" {

// Besides filling its results the analysis rebuilds the tool volumes: their faces move into new
// domains, one per group, and the work flags of their edges are rewritten.
void istu08(cI first, cI last, cI mode, cI x, I several, I shared, I tangent, I face, I edgeV0, I edgeV1, I domain,
            I ier) {
  ToolAnalysis{first, last, mode, x, several, shared, tangent, face, edgeV0, edgeV1, domain, ier}.run();
}

// Takes a reference tool face with its two boundary edges, finds the solid face at each, and looks
// for an edge between those two, widening both into face sets until they meet. A result of 0 with
// ier 0 means nothing was found.
void istu07(I result, cI x, cI lastVolume, I several, I shared, I ier) {
  constexpr std::string_view kName = "ISTU07;";
  ier = 0;
  result = 0;
  WorkArea candidates{}, set1{}, set2{};
  struct Release {
    WorkArea *a, *b, *c;
    ~Release() {
      edgelist::release(*a);
      edgelist::release(*b);
      edgelist::release(*c);
    }
  } releaseAll{&candidates, &set1, &set2};

  I4 tangent = 0, reference = 0, e0 = 0, e1 = 0, domain = 0;
  istu08(lastVolume + 1, wb::volTable().NBX, 1, x, several, shared, tangent, reference, e0, e1, domain, ier);
  if (ier != 0) return void(fail(kName, 1, ier, ier));
  if (reference == 0 || e0 == 0 || e1 == 0) return;
  // Two triples each: the point of e0 in 0 to 2 and that of e1 in 3 to 5, the layout from which
  // istu14 takes the midpoint.
  R8 points[6], normals[6];
  I4 f0 = 0, f1 = 0;
  istu09(e0, lastVolume, 1, points, normals, f0, ier);
  if (ier != 0) return void(fail(kName, 4, ier, ier));
  istu09(e1, lastVolume, 1, points + 3, normals + 3, f1, ier);
  if (ier != 0) return void(fail(kName, 4, ier, ier));
  if (f0 == 0 || f1 == 0) return;

  // The choice among candidates: false when the fallback ends here.
  auto choose = [&]() {
    istu06(candidates, lastVolume, ier);
    if (ier != 0) return fail(kName, 7, ier, ier), false;
    if (candidates.count < 1) return true;
    // From here on the result holds unless a later round replaces it. If the ray hit the reference
    // face the edge is final; otherwise it is moved along its chain toward the midpoint and the
    // search goes on.
    result = at(candidates, 1);
    if (at(candidates, 2) == reference) return false;
    WorkArea chain{};
    istu14(result, points, normals, chain, ier);
    edgelist::release(chain);
    if (ier != 0) return fail(kName, 9, ier, ier), false;
    at(candidates, 1) = result;
    return true;
  };

  const I4 one0[1] = {f0}, one1[1] = {f1};
  istu05(1, one0, 1, one1, lastVolume, candidates, ier);
  if (ier != 0) return void(fail(kName, 5, ier, ier));
  if (candidates.count > 0 && !choose()) return;

  for (auto [set, f] : {std::pair{&set1, f0}, std::pair{&set2, f1}}) {
    if (set->capacity <= 10 && !work::allocateWords(set->table(), std::max(edgelist::kFaceSetMinimum, 2 * set->capacity)))
      return void(fail(kName, 10, ier::kAllocationRefused, ier));
    set->count = 1;
    at(*set, 1) = f;
  }
  // Only edges found by the widened sets may count from here on, and istu10 needs an empty list.
  candidates.count = 0;
  const I4 nFac = wb::facTable().NBX;
  for (I4 round = 0; round <= nFac; ++round) {
    I4 grown1 = 0, grown2 = 0;
    // Each call clears the face marks for itself, so the two sets can be grown one after the other
    // with the same flag.
    istadj1(set1, grown1, ier);
    if (ier == 0) istadj1(set2, grown2, ier);
    if (ier != 0) return void(fail(kName, 6, ier, ier));
    // When neither set grew, further rounds would repeat the same search.
    if (grown1 == 0 && grown2 == 0) break;
    if (edgelist::holds(set1, f1)) {
      std::vector<I4> faces;
      for (I4 k = 1; k <= set1.count; ++k) faces.push_back(at(set1, k));
      istu10(I4(faces.size()), faces.data(), candidates, ier);
      if (ier != 0) fail(kName, 8, ier, ier);
      return;
    }
    // istu05 takes plain arrays, so the current contents of the two work areas are copied out for
    // it.
    std::vector<I4> a, b;
    for (I4 k = 1; k <= set1.count; ++k) a.push_back(at(set1, k));
    for (I4 k = 1; k <= set2.count; ++k) b.push_back(at(set2, k));
    istu05(I4(a.size()), a.data(), I4(b.size()), b.data(), lastVolume, candidates, ier);
    if (ier != 0) return void(fail(kName, 5, ier, ier));
    if (candidates.count > 0) break;
  }
  if (candidates.count > 0) choose();
}

}  // extern "C"
