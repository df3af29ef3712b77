// Laying an intersection edge onto a face pair (iss117): carrier A (on the first face's
// support) and its twin B (on the second's) are cut at the boundaries of their faces, their
// vertices mirrored onto each other, and each piece between consecutive vertices that lies
// inside both faces (or along a boundary edge of one, inside the other) becomes a pair of
// twin cutting edges, one on each face; then both carriers are deleted.
//
// Work areas: W (descriptor 5 of the run's block) and the one after it go to the sorts, the
// point-in-face test, iss120, iss124 and iss125; the descriptor four after W goes to the
// edge crossings; W2 (the face-pair loop's) to the crossings and iss125.  A piece restarts
// after iss120 finds it along a boundary at most once per side, and after iss125 at most
// once per side (its mark); the walk visits at most as many pieces as PNT has records.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/request.h"
#include "boolean/driver/seam.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/state.h"

namespace {

using namespace seam;

constexpr const char* kName = "ISS117;";
// Travels in ier as an input: iss117 reads it from the caller before clearing ier, and
// cutAtBoundary loads it again ahead of each istxaa call, because that call reuses ier for its own
// result.
constexpr I4 kDetect = 8888;
// A value of ier from iss109 that is not a failure here: confusions clears it and stops its ring
// walk.
constexpr I4 kMergedBackwards = -2;
constexpr I4 kCrossingMode = 2;
constexpr I4 kSampleMode = 4;
constexpr I4 kPlane = 4, kSurface = 5;
constexpr I4 kDisplayMost = 100;
// Stage numbers are positive, since 0 means success and cutAtBoundary and mirror return -1 for a
// collapsed carrier. iss117 joins the stage to ier for the trace.
constexpr I4 kStageCross = 2, kStageSort = 3, kStageCarry = 4, kStagePoint = 5, kStageDelete = 6, kStageInFace = 7,
             kStageRecord = 8, kStageConfusion = 9, kStageResort = 11, kStageBoundary = 12, kStageCounts = 14,
             kStageRings = 15, kStageDegenerate = 16, kStageMatch = 17, kStageSupport = 18, kStageAddress = 19;

R8 tol() { return bd::booleanTolerance(); }

// Next is the starting value and tells treat to carry on. Skip drops the piece, Outside drops it
// and deletes its confusion edges, Build makes the cutting edges, and Restart runs treat again on
// the same Piece.
enum class End { Next, Skip, Outside, Build, Restart };

class Lay {
 public:
  // The twin is read from A's record here, so the caller must already have checked that A is an
  // edge; iss117 also checks the twin.
  Lay(I4 a, I4 f1, I4 f2, const XyzRecord& box, WorkArea* w, WorkArea& w2, bool detect, I4 level)
      : a_(a), b_(wb::are(a).I4AJUM), f_{f1, f2}, box_(box), w_(w), w2_(w2), detect_(detect), level_(level),
        verbose_(level == kVerbose) {}

  // The order matters: both carriers are cut and mirrored before their counts are compared, and
  // the counts must agree before walk steps along the two in parallel. A stage returned by a step
  // leaves the carriers in place; a collapse goes through collapsed, which deletes them.
  I4 run(I4& ier) {
    display();
    for (int side = 0; side < 2; ++side) {
      const I4 s = cutAtBoundary(side, ier);
      if (s < 0) return collapsed(ier);
      if (s != 0) return s;
    }
    if (const I4 s = mirror(ier); s != 0) return s < 0 ? collapsed(ier) : s;
    if (const I4 s = equalCounts(ier); s != 0) return s;
    if (!makeScratch(a_, t_, p_, ier)) return kStageRecord;
    // When both ends are the same point record there is no piece to examine, but the carriers are
    // still deleted.
    if (wb::are(a_).I4AEX1 != wb::are(a_).I4AEX2)
      if (const I4 s = walk(ier); s != 0) return s;
    return deleteCarriers(ier);
  }

  // The scratch edge deleted, its failure ignored.
  void finish() { dropScratch(t_, p_); }

 private:
  I4 carrier(int side) const { return side == 0 ? a_ : b_; }

  // Step 2: the carrier of `side` cut at its face's boundary edges.  -1 when it collapsed.
  I4 cutAtBoundary(int side, I4& ier) {
    const I4 other = f_[1 - side];
    // Only the success of these lookups counts: a support that cannot be resolved, or a plane
    // without its record, ends the step before any crossing is computed. The values found are not
    // kept.
    const I4 fon = bt::faceSupportFon(other);
    if (fon != 0) {
      I4 pointer = 0, type = 0, subtype = 0;
      if (giucnz(wb::fon(fon).ISJEL, pointer, ier) != 0) return kStageSupport;
      lectyp(pointer, type, subtype);
      if (type == kPlane) {
        I4 address = 0, length = 0;
        if (adres1(pointer, 2, address, length) != 0) {
          ier = ier::kMissingOrWrongType;
          return kStageAddress;
        }
      }
    }
    const I4 e = carrier(side);
    // A boundary edge whose curve's box lies farther than ten tolerances from the carrier
    // curve's has no crossing with it: the crossing routine is not asked.  The carrier lies
    // on both supports: the other's box when it is a limited surface, else its own curve's.
    Box6 carrierBox{};
    // Lives through the whole edge walk, so successive boundary edges on one support load its
    // plane once.
    PlaneOfPieces plane;
    // If neither source gives a box, no edge is skipped and each one goes to istxaa. The same
    // holds for a single boundary edge without a box.
    const bool boxed = supportBox(other, carrierBox) || curveBox(e, carrierBox, plane);
    const R8 apart = 10 * blk::TOL(1);
    I4 stage = 0;
    bt::walkFaceEdges(f_[side], false, [&](I4 edge, I4) {
      Box6 edgeBox{};
      if (boxed && curveBox(edge, edgeBox, plane) && boxesApart(carrierBox, edgeBox, apart)) return true;
      I4 found = 0;
      // ier is both input and output of istxaa, so it is set afresh for each edge.
      ier = detect_ ? kDetect : 0;
      if (istxaa(e, edge, found, kCrossingMode, tol(), blk::TOL(1), w_ + 4, &w2_, ier) != 0 || ier != 0) {
        // A non-zero return with ier still 0 is given -1, so that the caller sees an error code.
        // Returning false stops the walk, and stage carries the failure out of the lambda.
        if (ier == 0) ier = -1;
        stage = kStageCross;
        return false;
      }
      return true;
    });
    if (stage != 0) return stage;
    std::int8_t degenerate = 0;
    if (isttrf(e, f_[side], tol(), w_, degenerate, ier) != 0) return kStageSort;
    // Bit 0 of the flag reports the collapse; other bits are ignored.
    return (degenerate & 1) ? -1 : 0;
  }

  // Step 3: each carrier's vertices carried onto the other.  -1 when a carrier collapsed.
  I4 mirror(I4& ier) {
    // A's points go to B first, then B's to A. The second pass reads B's list after the first has
    // added to it and sorted it.
    for (int side = 0; side < 2; ++side) {
      const I4 from = carrier(side), to = carrier(1 - side);
      // The chain is copied before iss118 runs, so the loop does not follow links while records
      // are being made. The count k ends the copy even if the chain closes on itself.
      p1::ShortList<16> points;
      for (I4 p = wb::are(from).I4APPR, k = 0; isPoint(p) && k < wb::pntTable().NBX; p = wb::pnt(p).I4PSUI, ++k)
        points.push_back(p);
      bool changed = false;
      for (const I4 v : points) {
        const AreRecord& f = wb::are(from);
        const AreRecord& t = wb::are(to);
        I4 made = 0;
        iss118(from, f.I4AEX1, f.I4AEX2, v, to, t.I4AEX1, t.I4AEX2, 1, 0, 0, made, ier);
        if (ier != 0) return kStageCarry;
        if (made == 0) continue;
        pushOnEdge(made, to);
        changed = true;
        if (verbose_) rt::writeFree(kOut, {" REPORT DU POINT ", v, " (", from, ") A DONNE ", made, " (", to, ")"});
      }
      // New points are only pushed onto the carrier, so its list needs sorting again; a carrier
      // that received none keeps its order.
      if (changed) {
        std::int8_t degenerate = 0;
        if (isttrs(to, tol(), w_, degenerate, ier) != 0) return kStageSort;
        if (degenerate & 1) return -1;
      }
    }
    return 0;
  }

  // Step 4: the two point lists made equal in count by sorts at 5 x the tolerance.
  I4 equalCounts(I4& ier) {
    // Starting at -1 lets the first unequal pair reach the sorts. With counts 4 and 3, the sorts
    // run; 3 and 3 afterwards succeeds, while 4 and 3 again means no progress and ends with
    // kStageCounts.
    I4 lastA = -1, lastB = -1;
    for (I4 tries = 0; tries <= wb::pntTable().NBX + 1; ++tries) {
      const I4 na = pointCount(a_), nb = pointCount(b_);
      if (na == nb) return 0;
      if (na == lastA && nb == lastB) {
        ier = 1;
        return kStageCounts;
      }
      lastA = na;
      lastB = nb;
      std::int8_t degenerate = 0;
      if (isttrs(a_, 5 * tol(), w_, degenerate, ier) != 0 || isttrs(b_, 5 * tol(), w_, degenerate, ier) != 0)
        return kStageSort;
    }
    ier = 1;
    return kStageCounts;
  }

  // Step 8: a collapsed carrier: the confusion edges of either carrier at A's start deleted,
  // the carriers' vertices merged into their starts' rings, the carriers deleted.
  I4 collapsed(I4& ier) {
    // One edge is deleted per pass and the ring is then walked again from A's start, because a
    // deletion may change the links being followed.
    for (I4 tries = 0; tries <= wb::areTable().NBX; ++tries) {
      I4 found = 0;
      forRing(wb::are(a_).I4AEX1, true, [&](I4 q) {
        const I4 c = edgeOf(q);
        if (isEdge(c) && c != a_ && c != b_ && wb::are(c).I4ASUI != -1 &&
            (wb::are(c).I4AEQU == a_ || wb::are(c).I4AEQU == b_))
          found = c;
        return found == 0;
      });
      if (found == 0) break;
      if (!deleteWithTwins(found, ier)) return kStageDelete;
    }
    for (const I4 e : {a_, b_}) {
      p1::ShortList<16> points;
      for (I4 p = wb::are(e).I4APPR, k = 0; isPoint(p) && k < wb::pntTable().NBX; p = wb::pnt(p).I4PSUI, ++k)
        points.push_back(p);
      for (const I4 p : points)
        if (isbchs(p, wb::are(e).I4AEX1, ier) != 0) return kStageRings;
    }
    return deleteCarriers(ier);
  }

  I4 deleteCarriers(I4& ier) {
    // The table lists A, so it is shown while A still exists.
    showTable();
    if (istdas(a_, ier) != 0) return kStageDelete;
    if (isEdge(b_) && istdas(b_, ier) != 0) return kStageDelete;
    return 0;
  }

  // ---- step 6: the pieces ----
  struct Piece {
    // Index 0 is carrier A with the first face, index 1 its twin B with the second; v is where the
    // piece starts and n where it ends. treat resets confusion, along and position on each pass,
    // whereas boundaryDone and zoneRestarted survive a restart and so limit the number of
    // restarts.
    I4 v[2], n[2];
    I4 confusion[2] = {0, 0};
    bool along[2] = {false, false};
    // Above 0 is outside the face, 0 is undecided, and any other value counts as inside.
    I4 position[2] = {0, 0};
    bool boundaryDone[2] = {false, false};
    bool zoneRestarted[2] = {false, false};
  };

  // Steps along both carriers at once. Each piece may move its end vertices, so the next piece
  // starts from what is left in p.n, not from the vertices first read.
  I4 walk(I4& ier) {
    I4 v[2] = {wb::are(a_).I4AEX1, wb::are(b_).I4AEX1};
    for (I4 count = 0; count <= wb::pntTable().NBX + 1; ++count) {
      Piece p{{v[0], v[1]}, {nextOnCarrier(a_, v[0]), nextOnCarrier(b_, v[1])}};
      // The scratch point is spliced in right after A's end vertex for the duration of the piece:
      // a ring 7, 9 with scratch point 3 becomes 7, 3, 9.
      if (isPoint(p.n[0])) {
        wb::pnt(p_).I4PEQU = wb::pnt(p.n[0]).I4PEQU;
        wb::pnt(p.n[0]).I4PEQU = p_;
      }
      const I4 s = piece(p, ier);
      // Done before s is looked at, so the scratch point leaves the ring on failure too.
      if (wb::pnt(p_).I4PEQU != p_) {
        I4 e2 = 0;
        isbdcs(p_, e2);
      }
      if (s != 0) return s;
      // An end vertex is taken as the next start only while it still belongs to its carrier;
      // otherwise the previous start stays.
      for (int side = 0; side < 2; ++side)
        if (isPoint(p.n[side]) && edgeOf(p.n[side]) == carrier(side)) v[side] = p.n[side];
      if (v[0] == wb::are(a_).I4AEX2 || !isPoint(v[0])) return 0;
    }
    return 0;
  }

  I4 piece(Piece& p, I4& ier) {
    if (verbose_) rt::writeFree(kOut, {" EXAMEN DU TRONCON ", p.v[0], p.v[1], p.n[0], p.n[1]});
    // Five passes cover the worst case: iss120 and iss125 can each ask for one restart per side,
    // four in all, and the fifth pass can no longer restart.
    for (I4 restarts = 0; restarts <= 4; ++restarts) {
      End end = End::Next;
      if (const I4 s = treat(p, end, ier); s != 0) return s;
      switch (end) {
        case End::Restart:
          continue;
        case End::Outside:
          if (verbose_) rt::writeFree(kOut, {" TRONCON EXTERNE A L UNE DES DEUX FACES"});
          // An edge whose I4ASUI is -1 is passed over instead of being deleted again.
          for (const I4 c : p.confusion)
            if (isEdge(c) && wb::are(c).I4ASUI != -1 && !deleteWithTwins(c, ier)) return kStageDelete;
          return 0;
        case End::Build:
          return build(p, ier);
        case End::Skip:
        case End::Next:
          return 0;
      }
    }
    return 0;
  }

  // Steps 6.2 to 6.7 once; `end` says how the piece goes on.
  I4 treat(Piece& p, End& end, I4& ier) {
    if (const I4 s = coincident(p, end, ier); s != 0 || end == End::Skip) return s;
    if (verbose_) rt::writeFree(kOut, {" TRONCON REEL ", p.v[0], p.v[1], p.n[0], p.n[1]});
    // A restart must not inherit these: the confusion edges are looked up again in the ring as it
    // now stands.
    p.confusion[0] = p.confusion[1] = 0;
    p.along[0] = p.along[1] = false;
    if (const I4 s = confusions(p, end, ier); s != 0 || end == End::Skip) return s;
    // Steps 6.5, 6.6: positions.
    p.position[0] = p.position[1] = 0;
    for (int side = 0; side < 2; ++side) {
      // A piece along a boundary edge of this face needs no inside test for it.
      if (p.along[side]) continue;
      // The box goes to the first side that is sampled: side 0, or side 1 when side 0 runs along a
      // boundary.
      const bool boxed = side == 0 || p.along[0];
      const SampleFailure f = sampleAgainstFace(f_[side], pieceOf(carrier(side)), extOf(p.v[side]), extOf(p.n[side]),
                                                kSampleMode, false, boxed ? &box_ : nullptr, 5 * blk::TOL(1), w_,
                                                p.position[side], ier);
      if (f == SampleFailure::ShortPoint || f == SampleFailure::PointInSpace) {
        ier = ier::kAllocationRefused;
        return kStagePoint;
      }
      if (f == SampleFailure::InFace) return kStageInFace;
      // One face is enough to rule the piece out, so side 1 is not sampled when side 0 is outside.
      if (p.position[side] > 0) {
        end = End::Outside;
        return 0;
      }
    }
    // Positive positions have already returned, so non-zero means inside. With positions -1 and 0
    // and no boundary edge, side 0 is decided, side 1 is not, and the boundary routines follow.
    const bool decided[2] = {p.along[0] || p.position[0] != 0, p.along[1] || p.position[1] != 0};
    if (decided[0] && decided[1]) {
      end = End::Build;
      return 0;
    }
    // Step 6.7: boundary routines.
    for (int side = 0; side < 2; ++side)
      if (verbose_ && !decided[side]) rt::writeFree(kOut, {" INCOHERENCE POSITIONNEMENT SUR", f_[side]});
    // Sides already decided by position are tried as well; only those along a boundary or already
    // restarted are left out. Each is tried from start to end, then from end to start.
    for (int side = 0; side < 2; ++side) {
      if (p.along[side] || p.zoneRestarted[side]) continue;
      for (const bool forward : {true, false}) {
        I4 answer = 0;
        I4& first = forward ? p.v[side] : p.n[side];
        I4& last = forward ? p.n[side] : p.v[side];
        iss120(f_[side], first, last, answer, w_, ier);
        if (ier == 0 && answer == 1) {
          if (verbose_) rt::writeFree(kOut, {" ISS117 WARNING ZONE DE CONFUSION ARTIFICIELLE"});
          p.zoneRestarted[side] = true;
          end = End::Restart;
          return 0;
        }
      }
      // An error from iss120 counts as no answer and must not reach the iss124 test below.
      ier = 0;
    }
    iss124(p.v[0], w_, ier);
    if (ier != 0) return kStageResort;
    iss124(p.n[0], w_, ier);
    if (ier != 0) return kStageResort;
    // Asked only after iss124 has treated both ends: if they now share a ring, the piece has no
    // extent left.
    if (inRing(p.v[0], p.n[0])) {
      end = End::Skip;
      return 0;
    }
    // iss125 works on one side per pass: A's, unless A runs along a boundary. Without an answer of
    // 1, or when that side has had its turn, the piece is dropped and makes no edge.
    const int side = p.along[0] ? 1 : 0;
    if (p.boundaryDone[side]) {
      end = End::Skip;
      return 0;
    }
    I4 answer = 0;
    iss125(carrier(side), p.v[side], p.n[side], box_, f_[side], answer, w_, &w2_, ier);
    if (ier != 0) return kStageBoundary;
    if (answer == 1) {
      p.boundaryDone[side] = true;
      end = End::Restart;
      return 0;
    }
    end = End::Skip;
    return 0;
  }

  // Steps 6.2, 6.3: coincident vertices passed over; the two carriers' vertices matched.
  I4 coincident(Piece& p, End& end, I4& ier) {
    // Moves the ends forward until the piece has some extent, then checks that the ends on A and B
    // share a ring. On success, v[0] with v[1] and n[0] with n[1] each denote one place.
    const AreRecord& a = wb::are(a_);
    const AreRecord& b = wb::are(b_);
    for (I4 steps = 0; steps <= 2 * wb::pntTable().NBX + 2; ++steps) {
      const std::array<bool, 3> in = inRingEach<3>(p.v[0], {p.v[1], p.n[0], p.n[1]});
      if (!in[0]) {
        ier = 1;
        return kStageMatch;
      }
      const bool inA = p.n[0] != p.v[0] && in[1];
      const bool inB = p.n[1] != p.v[1] && in[2];
      // Both ends falling back on the start may be a true closed piece, so istdgn decides: 0 keeps
      // it, anything else lets the ends move on.
      if (inA && inB) {
        I4 degenerate = 0;
        if (istdgn(a_, p.v[0], p.n[0], 2 * blk::TOL(1), 0, degenerate, ier) != 0) return kStageDegenerate;
        if (degenerate == 0) break;
      }
      // One carrier advances per pass. If A runs 10, 11, 12 with 11 in the ring of 10, n[0] moves
      // from 11 to 12 and the rings are tested again.
      if (inA && p.n[0] != a.I4AEX2) {
        p.n[0] = nextOnCarrier(a_, p.n[0]);
        continue;
      }
      if (inB && p.n[1] != b.I4AEX2) {
        p.n[1] = nextOnCarrier(b_, p.n[1]);
        continue;
      }
      // The last vertex of the carrier still coincides with the start, so nothing remains to be
      // laid.
      if (inA || inB) {
        end = End::Skip;
        return 0;
      }
      break;
    }
    // N's ring holds B's vertex, and perhaps the vertex after N on A: one walk for both.
    const I4 after = nextOnCarrier(a_, p.n[0]);
    const std::array<bool, 2> atN = inRingEach<2>(p.n[0], {p.n[1], after});
    if (!atN[0]) {
      ier = 1;
      return kStageMatch;
    }
    // Passes over further vertices of A at the same place, so that the next piece does not start
    // with an empty one. Once A's end is reached, B's end is taken with it, keeping the two
    // carriers together.
    for (I4 steps = 0; steps <= wb::pntTable().NBX && p.n[0] != a.I4AEX2; ++steps) {
      const I4 following = steps == 0 ? after : nextOnCarrier(a_, p.n[0]);
      if (!(steps == 0 ? atN[1] : inRing(p.n[0], following))) break;
      p.n[0] = following;
      if (p.n[0] == a.I4AEX2) p.n[1] = b.I4AEX2;
    }
    return 0;
  }

  // Step 6.4: the confusion edges of either carrier starting in the ring of A's vertex.
  I4 confusions(Piece& p, End& end, I4& ier) {
    WorkArea off{0, 1, 0, -1};
    const I4 limit = 4 * wb::pntTable().NBX + 100;
    const I4 start = p.v[0];
    I4 q = start;
    for (I4 steps = 0; steps < limit && isPoint(q); ++steps) {
      const I4 e = edgeOf(q);
      // Read before iss109, which may change or remove the edge that q belongs to.
      I4 next = wb::pnt(q).I4PEQU;
      const int side = isEdge(e) && wb::are(e).I4AEQU == a_ ? 0 : (isEdge(e) && wb::are(e).I4AEQU == b_ ? 1 : -1);
      // Requiring q to be the edge's first vertex keeps an edge with both ends in this ring from
      // being treated twice.
      if (side >= 0 && e != a_ && e != b_ && wb::are(e).I4AEX1 == q && e != p.confusion[side]) {
        I4 c = e;
        const I4 failed = iss109(carrier(side), p.v[side], p.n[side], c, off, ier);
        if (ier == kMergedBackwards) {
          ier = 0;
          break;
        }
        if (failed != 0 || ier != 0) return kStageConfusion;
        // iss109 left no edge, so the saved link can no longer be relied on; the walk resumes just
        // after the start vertex, and the step limit bounds such repeats.
        if (c == 0) {
          next = wb::pnt(start).I4PEQU;
          q = next;
          continue;
        }
        // The first confusion edge of a side represents it, and later ones are joined to its
        // twins. The side counts as along a boundary when the equivalent of that edge's twin lies
        // on this face.
        if (p.confusion[side] == 0) {
          p.confusion[side] = c;
          const I4 t = wb::are(c).I4AJUM;
          const I4 boundary = isEdge(t) ? wb::are(t).I4AEQU : 0;
          p.along[side] = isEdge(boundary) && wb::are(boundary).I4ANF == f_[side];
        } else {
          joinTwins(c, p.confusion[side]);
        }
        if (c != e && isPoint(wb::are(c).I4AEX1)) next = wb::pnt(wb::are(c).I4AEX1).I4PEQU;
      }
      // The end vertex of the piece has turned up in the ring of its start, so the piece is either
      // closed or without length; istdgn tells which.
      if (next == p.n[0]) {
        I4 degenerate = 0;
        if (istdgn(a_, p.v[0], p.n[0], tol(), 0, degenerate, ier) != 0) return kStageDegenerate;
        if (degenerate != 0) {
          if (verbose_) rt::writeFree(kOut, {" TRONCON DEGENERE"});
          end = End::Skip;
          return 0;
        }
      }
      if (next == start || !isPoint(next)) break;
      q = next;
    }
    return 0;
  }

  // Step 6.10: the twin cutting edges N1, N2 of a piece inside (or along) both faces.
  I4 build(Piece& p, I4& ier) {
    I4 made[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      const I4 e = carrier(side);
      if (!p.along[side]) {
        I4 k = 0, s = 0, t = 0;
        if (istnas(k, e, ier) != 0 || istnps(s, p.v[side], ier) != 0 || istnps(t, p.n[side], ier) != 0)
          return kStageRecord;
        // The new points must name k as their edge, and k must name them as its ends, before it is
        // put on the face's cutting loop.
        wb::pnt(s).I4PARE = k;
        wb::pnt(t).I4PARE = k;
        AreRecord& r = wb::are(k);
        r.I4AEX1 = s;
        r.I4AEX2 = t;
        r.I4AEQU = wb::are(e).I4AEQU;
        if (!headOfCuttingLoop(k, f_[side], ier)) return kStageRecord;
        // A ring of one, which the exchange at the end can splice into the other side's ring.
        wb::are(k).I4AJUM = k;
        made[side] = k;
        if (verbose_)
          rt::writeFree(kOut, {" CREATION DE L ARETE ", k, s, p.v[side], t, p.n[side], f_[side]});
      } else {
        const I4 c = p.confusion[side];
        if (verbose_) rt::writeFree(kOut, {" CONFUSION SUR LA FACE ", f_[side], " AVEC L ARETE ", c});
        // The twins are collected first because istdas runs inside the loop. Those equivalent to
        // the carrier are deleted, another one is kept, and c itself goes last. If no other
        // exists, kept stays 0 and the two sides are not linked.
        p1::ShortList<16> ring;
        twinsOf(c, ring);
        I4 kept = 0;
        for (const I4 x : ring) {
          if (wb::are(x).I4AEQU == e) {
            if (istdas(x, ier) != 0) return kStageDelete;
          } else {
            kept = x;
          }
        }
        if (istdas(c, ier) != 0) return kStageDelete;
        made[side] = kept;
      }
      if (side == 0 && made[0] != 0) record(made[0]);
    }
    if (isEdge(made[0]) && isEdge(made[1])) {
      // Exchanging one link joins two separate rings: 5, 6 and 9 alone become 5, 9, 6. Applied to
      // two members of the same ring it would split that ring instead.
      const I4 t = wb::are(made[0]).I4AJUM;
      wb::are(made[0]).I4AJUM = wb::are(made[1]).I4AJUM;
      wb::are(made[1]).I4AJUM = t;
      if (verbose_) rt::writeFree(kOut, {" CHAINAGE DE L ARETE ", made[0], " AVEC L ARETE ", made[1]});
    }
    return 0;
  }

  // ---- debug level 3: the display table ----
  void display() {
    if (level_ != kDisplay) return;
    I4 selection = 0;
    isdcmr(1, selection);
    // A selection of -1 shows any pair; otherwise one of the two faces must be the selected one.
    shown_ = selection == -1 || selection == f_[0] || selection == f_[1];
    if (!shown_) return;
    I4 one = 1;
    isdcmr(5, one);
    title_ = "(117)INT FAC/FAC:" + std::to_string(f_[0]) + " " + std::to_string(f_[1]) + ";";
    title_.resize(40, ' ');
    // entries_, codes_ and labels_ run in parallel, with 40 characters of label per entry;
    // whatever adds to one must add to all three.
    entries_ = {f_[0], f_[1], a_};
    codes_ = {110, 4, 95};
    labels_ = std::string(40, ' ') + std::string(40, ' ') + pad("AVANT;");
  }
  static std::string pad(const char* s) {
    std::string t(s);
    t.resize(40, ' ');
    return t;
  }
  void record(I4 n1) {
    if (!shown_) return;
    // With the table full at 100 entries, the newest edge replaces the last one. That entry is
    // already a result, so its code and label still fit.
    if (I4(entries_.size()) >= kDisplayMost) {
      entries_.back() = n1;
      return;
    }
    entries_.push_back(n1);
    codes_.push_back(5);
    labels_ += pad("RESU;");
  }
  void showTable() {
    if (!shown_) return;
    isdmre(0, title_.c_str(), I4(entries_.size()), entries_.data(), labels_.c_str(), 2, codes_.data(), 40, 40);
  }

  I4 a_, b_;
  I4 f_[2];
  const XyzRecord& box_;
  WorkArea* w_;
  WorkArea& w2_;
  bool detect_;
  I4 level_;
  bool verbose_;
  I4 t_ = 0, p_ = 0;
  bool shown_ = false;
  std::string title_, labels_;
  std::vector<I4> entries_, codes_;
};

}  // namespace

namespace seam {

bool curveBox(I4 e, Box6& box) {
  PlaneOfPieces none;
  return curveBox(e, box, none);
}

// False means that no box is known, not that something failed; the caller must then assume that
// the curve may be anywhere. box may be partly written in that case.
bool curveBox(I4 e, Box6& box, PlaneOfPieces& last) {
  const I4 piece = pieceOf(e);
  if (!wb::listHas(wb::isgLists.ZBL, piece)) return false;
  const ZblRecord& z = wb::zbl(piece);
  if (z.I2ZTYP != 1) return false;
  if (z.IZFON == 0 || z.IZFON != last.support) {
    I4 pointer = 0, hostIer = 0, address = 0, length = 0;
    // Stored before the lookups, so a support that is not a plane is remembered too, and its next
    // piece is refused without another lookup.
    last = PlaneOfPieces{z.IZFON, false, {}};
    if (giucnz(z.IZFON, pointer, hostIer) != 0 || elemtype::resolvedType(pointer) != kPlane ||
        adres1(pointer, 2, address, length) != 0 || length < rec::PlaneRecord::kWords)
      return false;
    last.plane = true;
    last.record = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
  }
  if (!last.plane) return false;
  const rec::PlaneRecord& p = last.record;
  const std::byte* curve = wb::curveRecord(z);
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  if (arcs < 1) return false;
  constexpr R8 kHuge = std::numeric_limits<R8>::max();
  R8 lo[2] = {kHuge, kHuge}, hi[2] = {-kHuge, -kHuge};  // the control values' u and v ranges
  for (I4 k = 1; k <= arcs; ++k) {
    I4 word = 0;
    if (adrarc(curve, k, word) != 0) return false;
    const std::byte* arc = rec::word(curve, word);
    const I4 n = rec::load<rec::ArcHeader>(arc).order;
    // The order bounds the writes into control, and the length test keeps the coefficient reads
    // inside the arc's record.
    if (n < 1 || n > rec::kMaxArcOrder || rec::UvArc::words(n) > rec::load<rec::ArcHeader>(arc).length) return false;
    // u's n coefficients, then v's; a segment's control values are its ends.
    const R8* power = reinterpret_cast<const R8*>(rec::word(arc, rec::UvArc::uWord(1)));
    R8 control[2 * rec::kMaxArcOrder];
    // An arc of order 2 is a straight segment over 0 to 1: coefficients 3 and 4 give the ends 3
    // and 7.
    if (n == 2) {
      control[0] = power[0];
      control[1] = power[0] + power[1];
      control[2] = power[2];
      control[3] = power[2] + power[3];
    } else if (domgor(control, power, n, 2) != 0) {
      return false;
    }
    for (std::size_t c = 0; c < 2; ++c)
      for (const R8 x : std::span<const R8>(control + c * std::size_t(n), std::size_t(n))) {
        // A NaN would fail both comparisons below and leave a box that is too small without any
        // sign of it.
        if (!(x - x == 0.0)) return false;  // infinite or NaN
        if (x < lo[c]) lo[c] = x;
        if (x > hi[c]) hi[c] = x;
      }
  }
  // The plane carries the parameter rectangle onto a parallelogram; its box, coordinate by
  // coordinate, is the origin's plus the extremes of the two axes' parts.
  const R8 origin[3] = {p.x0, p.y0, p.z0}, axisU[3] = {p.ux, p.uy, p.uz}, axisV[3] = {p.vx, p.vy, p.vz};
  for (std::size_t c = 0; c < 3; ++c) {
    // A negative axis component swaps the ends, hence the min and max. With origin 10, u from 0 to
    // 2 on axis -3 and v from 1 to 4 on axis 1, the range is 10 - 6 + 1 = 5 to 10 + 0 + 4 = 14.
    const R8 u0 = lo[0] * axisU[c], u1 = hi[0] * axisU[c], v0 = lo[1] * axisV[c], v1 = hi[1] * axisV[c];
    box[2 * c] = origin[c] + (std::min(u0, u1) + std::min(v0, v1));
    box[2 * c + 1] = origin[c] + (std::max(u0, u1) + std::max(v0, v1));
    if (!(box[2 * c + 1] - box[2 * c] >= 0.0)) return false;  // infinite or NaN
  }
  return true;
}

// Answers only for a support of type kSurface. For a plane it returns false, and cutAtBoundary
// turns to the carrier curve's own box.
bool supportBox(I4 f, Box6& box) {
  const I4 support = isFace(f) ? bt::faceSupport(f) : 0;
  I4 pointer = 0, hostIer = 0, address = 0, length = 0;
  if (support == 0 || giucnz(support, pointer, hostIer) != 0 || elemtype::resolvedType(pointer) != kSurface ||
      adres1(pointer, 2, address, length) != 0 || length < rec::PatchSurfaceRecord::kHeadWords)
    return false;
  const rec::XyzBox b = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(address)).box;
  box = {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax};
  for (std::size_t k = 0; k < 6; k += 2)
    if (!(box[k + 1] - box[k] >= 0.0)) return false;  // empty, infinite or NaN
  return true;
}

// One axis with a gap strictly larger than m is enough. With a ending at 1 and b starting at 1.5,
// a margin of 0.4 separates them (1.1 > 1), while 0.5 does not (1 > 1 is false).
bool boxesApart(const Box6& a, const Box6& b, R8 m) {
  for (std::size_t k = 0; k < 6; k += 2)
    if (a[k] - m > b[k + 1] || b[k] - m > a[k + 1]) return true;
  return false;
}

}  // namespace seam

extern "C" {

void iss117(cI edge, cI face1, cI face2, const R4* box, WorkArea* work, WorkArea& work2, I ier) {
  // Must be read before ier is cleared two lines below.
  const bool detect = ier == kDetect;
  const I4 level = debugLevel();
  ier = 0;
  if (level == kVerbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS117", I4(edge), isEdge(edge) ? wb::are(edge).I4AJUM : 0});
    stars();
    altver();
    rt::writeFree(kOut, {" ISS117 ALTVER 1 OK"});
  }
  // Checked before Lay is built, since its constructor and steps use the edge and its twin without
  // testing them again.
  if (!isEdge(edge) || !isEdge(wb::are(edge).I4AJUM) || box == nullptr || work == nullptr) {
    ier = ier::kIndexOutOfRange;
    return trace::failure(trace::stepHundred(kStageMatch, ier), kName);
  }
  // Lay keeps a reference to this copy, so it has to outlive lay.
  const XyzRecord xyz{box[0], box[1], box[2], box[3], box[4], box[5]};
  Lay lay(edge, face1, face2, xyz, work, work2, detect, level);
  const I4 stage = lay.run(ier);
  if (stage != 0) trace::failure(trace::stepHundred(stage, ier), kName);
  // Runs after a failed stage as well, so the scratch edge does not outlast the call.
  lay.finish();
  if (level == kVerbose) {
    altver();
    stars();
  }
}

}  // extern "C"
