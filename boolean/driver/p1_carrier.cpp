// A carrier edge cut against a face (iss105): its crossings with the face's boundary edges
// put vertices on it, and each piece between consecutive vertices becomes a cutting edge of
// the face when it lies inside (in the face's loop of cutting edges) or along a boundary
// edge (joined to the twin ring of the confusion edge there), nothing when outside.
// iss124 sorts again the other edges through a vertex; iss125 tells whether a stretch of a
// carrier runs along a face's boundary, by cutting a temporary carrier over it.
//
// Work areas: the cutting-edge list (32-bit edge numbers two to a word, count set to 0 on
// entry, grown by 2 x capacity + 20 words); W and the two after it go to the sorts, W and
// the one after it to the point-in-face test, the descriptor three after W to the edge
// crossings.  A restart of a piece after an artificial confusion zone is made once per
// piece; a second one is traced (-6, "ISS105;") and the piece goes on as if none was found.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/request.h"
#include "boolean/driver/seam.h"
#include "intersect/intersect.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace seam;

constexpr const char* kName = "ISS105;";
constexpr I4 kSortWithoutFace = -1;
constexpr I4 kListGrowth = 20;
constexpr I4 kCrossingMode = 2;
constexpr R8 kSamples[] = {-1.0, 0.5, 0.25, 0.75};
constexpr I4 kSampleMode = 2;  // isgmpp: cells and fractions
// Failure stages of iss105.
constexpr I4 kStageCrossing = 1, kStageList = 2, kStageSort = 3, kStageSample = 6, kStageInFace = 7,
             kStageRecord = 8, kStageConfusion = 9, kStageNeighbour = 11, kStageResort = 12, kStageShort = 13;
// Note of a second artificial confusion zone on one piece (not a failure).
constexpr I4 kRepeatedZone = -6;
constexpr I4 kMergedBackwards = -2;  // iss109: forget the confusion edge and the rest of the ring

R8 tolerance() { return bd::booleanTolerance(); }

// The axis bounds of a box, minimum and maximum of x, y, z.
std::array<R4, 6> bounds(const XyzRecord& b) { return {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax}; }

// Boxes a and b are apart by more than m on some axis.
bool apart(const XyzRecord& a, const XyzRecord& b, R4 m) {
  const auto x = bounds(a), y = bounds(b);
  for (int k = 0; k < 3; ++k)
    if (x[2 * k] - m > y[2 * k + 1] || y[2 * k] > x[2 * k + 1] + m) return true;
  return false;
}

// c is a confusion edge of carrier e starting at vertex q, for face f (0: any face).
bool confusionOf(I4 c, I4 e, I4 q, I4 f) {
  if (!isEdge(c)) return false;
  const AreRecord& a = wb::are(c);
  if (a.I4AEQU != e || a.I4AEX1 != q) return false;
  if (a.I4ANF == f && f != 0) return true;
  if (a.I4ANF != 0) return false;
  const I4 t = a.I4AJUM;
  if (t <= 0 || !isEdge(t)) return false;
  const I4 u = wb::are(t).I4AEQU;
  return u > 0 && isEdge(u) && (f == 0 || wb::are(u).I4ANF == f);
}

class Cut {
 public:
  Cut(I4 f, I4 e, const XyzRecord& box, WorkArea& list, WorkArea* w, V context, bool verbose)
      : f_(f), e_(e), box_(box), list_(list), w_(w), context_(context), verbose_(verbose) {}

  // Steps 2 to 6; 0, or the failing stage with IER set.
  I4 run(I4 sortMode, I4& ier) {
    if (I4 s = crossings(ier); s != 0) return s;
    std::int8_t collapsed = 0;
    const I4 sorted = sortMode == kSortWithoutFace ? isttrs(e_, tolerance(), w_, collapsed, ier)
                                                   : isttrf(e_, f_, tolerance(), w_, collapsed, ier);
    if (sorted != 0) return kStageSort;
    if (collapsed & 1) return dropConfusions(ier);
    const AreRecord& a = wb::are(e_);
    if (a.I4AEX1 == a.I4AEX2) return 0;
    if (!makeScratch(e_, t_, p_, ier)) return kStageRecord;
    return pieces(ier);
  }

  // Step 7: the scratch edge is deleted, its failure ignored.
  void finish() { dropScratch(t_, p_); }

 private:
  // Step 2: E against each boundary edge of F whose neighbour's box may reach the working box.
  I4 crossings(I4& ier) {
    const R4 m = R4(5.0 * blk::TOL(1));
    I4 stage = 0;
    bt::walkFaceEdges(f_, false, [&](I4 b, I4) {
      const I4 t = wb::are(b).I4AJUM;
      if (t > 0 && isEdge(t) && wb::are(t).I4ANF > 0 && isFace(wb::are(t).I4ANF)) {
        XyzRecord g{};
        VuvBox uv{};
        if (istvxy(wb::are(t).I4ANF, 1, g, uv, ier) != 0) {
          stage = kStageNeighbour;
          return false;
        }
        if (apart(g, box_, m)) return true;
      }
      I4 found = 0;
      ier = 0;
      if (istxaa(e_, b, found, kCrossingMode, tolerance(), blk::TOL(1), w_ + 3, context_, ier) != 0) {
        stage = kStageCrossing;
        return false;
      }
      return true;
    });
    return stage;
  }

  // Step 4: the edges standing for E at its start, deleted with their twins.
  I4 dropConfusions(I4& ier) {
    std::vector<I4> found;
    forRing(wb::are(e_).I4AEX1, true, [&](I4 q) {
      const I4 c = edgeOf(q);
      if (c != e_ && isEdge(c) && wb::are(c).I4AEQU == e_ &&
          std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
      return true;
    });
    for (const I4 c : found)
      if (wb::are(c).I4ASUI != -1 && !deleteWithTwins(c, ier)) return kStageSample;
    return 0;
  }

  // Step 6.2: the confusion edges of E starting in V's ring, settled at the piece [V, N].
  I4 scan(I4 v, I4 n, I4& along, I4& ier) {
    WorkArea off{0, 1, 0, -1};
    const I4 limit = 4 * wb::pntTable().NBX + 100;
    I4 q = v;
    for (I4 steps = 0; steps < limit; ++steps) {
      I4 c = edgeOf(q);
      I4 next = isPoint(q) ? wb::pnt(q).I4PEQU : v;
      if (c != 0 && c != t_ && c != e_ && confusionOf(c, e_, q, f_)) {
        const I4 given = c;
        const I4 failed = iss109(e_, v, n, c, off, ier);
        if (ier == kMergedBackwards) {
          ier = 0;
          return 0;
        }
        if (failed != 0 || ier != 0) return kStageConfusion;
        if (c == 0) {
          q = v;  // the scan starts again
          continue;
        }
        if (along == 0)
          along = c;
        else
          joinTwins(c, along);
        if (c != given && isPoint(wb::are(c).I4AEX1)) next = wb::pnt(wb::are(c).I4AEX1).I4PEQU;
      }
      if (next == v || !isPoint(next)) return 0;
      q = next;
    }
    return 0;
  }

  // Step 6.6: the cutting edge K of the piece [V, N].
  I4 make(I4 v, I4 n, I4 along, I4& ier) {
    I4 k = 0, k1 = 0, k2 = 0;
    if (istnas(k, e_, ier) != 0) return kStageRecord;
    wb::are(k).I4AEQU = wb::are(e_).I4AEQU;
    if (istnps(k1, v, ier) != 0) return kStageRecord;
    wb::pnt(k1).I4PARE = k;
    wb::are(k).I4AEX1 = k1;
    if (istnps(k2, n, ier) != 0) return kStageRecord;
    wb::pnt(k2).I4PARE = k;
    AreRecord& a = wb::are(k);
    a.I4AEX2 = k2;
    if (along == 0) {
      a.I4AJUM = k;
      if (!headOfCuttingLoop(k, f_, ier)) return kStageRecord;
    } else {
      joinTwins(k, along);
    }
    if (!append(list_, k, kListGrowth)) {
      ier = ier::kAllocationRefused;
      return kStageList;
    }
    if (verbose_) {
      if (along == 0)
        rt::writeFree(kOut, {" CREATION DE L ARETE ", k, " DEBUT ", k1, "(", v, ")", " FIN ", k2, "(", n, ")",
                             " FULL DANS LA FACE ", f_});
      else
        rt::writeFree(kOut, {" CREATION DE L ARETE ", k, " DEBUT ", k1, "(", v, ")", " FIN ", k2, "(", n, ")",
                             " CHAINEE SUR L ARETE ", along});
    }
    return 0;
  }

  // Step 6: the pieces from E's start to its end.
  I4 pieces(I4& ier) {
    I4 v = wb::are(e_).I4AEX1;
    const I4 limit = wb::pntTable().NBX + 1;
    for (I4 count = 0; count < limit; ++count) {
      const I4 n = nextOnCarrier(e_, v);
      if (const I4 s = piece(v, n, ier); s != 0) return s;
      if (isPoint(p_) && wb::pnt(p_).I4PEQU != p_) isbdcs(p_, ier);
      ier = 0;
      v = n;
      if (v == wb::are(e_).I4AEX2 || !isPoint(v)) return 0;
    }
    return 0;
  }

  // One piece [V, N]: 0, or the failing stage.
  I4 piece(I4 v, I4 n, I4& ier) {
    wb::pnt(p_).I4PEQU = wb::pnt(n).I4PEQU;
    wb::pnt(n).I4PEQU = p_;
    bool restarted = false;
    for (;;) {
      I4 along = 0;
      if (I4 s = scan(v, n, along, ier); s != 0) return s;
      I4 position = 0;
      if (along == 0) {
        const SampleFailure f = sampleAgainstFace(f_, pieceOf(e_), extOf(v), extOf(n), kSampleMode, true, nullptr,
                                                  0.0, w_, position, ier);
        if (f == SampleFailure::PieceRoutine) return kStageSample;
        if (f == SampleFailure::ShortPoint) return kStageShort;
        if (f == SampleFailure::InFace) return kStageInFace;
        if (position == 0) {
          // Every sample on the boundary: an artificial confusion zone, or an edge inside.
          bool zone = false;
          for (const bool forward : {true, false}) {
            I4 answer = 0;
            iss120(f_, forward ? v : n, forward ? n : v, answer, w_, ier);
            if (ier == 0 && answer == 1) {
              zone = true;
              break;
            }
          }
          ier = 0;
          if (zone && !restarted) {
            if (verbose_) rt::writeFree(kOut, {" ISS105 WARNING ZONE DE CONFUSION ARTIFICIELLE"});
            restarted = true;
            continue;
          }
          if (zone) trace::failure(kRepeatedZone, kName);
          if (iss124(v, w_, ier), ier != 0) return kStageResort;
          if (iss124(n, w_, ier), ier != 0) return kStageResort;
          if (inRing(v, n)) return 0;
          if (verbose_) rt::writeFree(kOut, {" ISS105 WARNING ARETE COUPANTE ARTIFICIELLE"});
          position = -1;
        }
      }
      if (position > 0) return 0;
      return make(v, n, along, ier);
    }
  }

  I4 f_, e_;
  const XyzRecord& box_;
  WorkArea& list_;
  WorkArea* w_;
  V context_;
  bool verbose_;
  I4 t_ = 0, p_ = 0;  // the scratch edge and its start vertex
};

}  // namespace

namespace seam {

SampleFailure sampleAgainstFace(I4 f, I4 piece, I4 e1, I4 e2, I4 mode, bool pieceFailureFails, const XyzRecord* box,
                                R8 margin, WorkArea* w, I4& position, I4& ier) {
  position = 0;
  for (const R8 t : kSamples) {
    I4 cells[2] = {0, 0};
    R8 fractions[3] = {0, 0, 0};
    std::int8_t isShort = 0;
    ier = 0;
    if (isgmpp(piece, e1, e2, mode, t, tolerance(), cells, fractions, isShort, ier) != 0) {
      if (pieceFailureFails) return SampleFailure::PieceRoutine;
      continue;
    }
    if (ier != 0) continue;
    R8 at = mode == 4 ? fractions[2] : t;
    if (isShort != 0) {
      if (t < 0.0) continue;
      R8 uv[3] = {0, 0, 0};
      isgwpe(piece, e1, e2, t, kEvalCell, uv, nullptr, nullptr, ier);
      if (ier != 0) return SampleFailure::ShortPoint;
      std::memcpy(cells, &uv[0], sizeof(cells));
      fractions[0] = uv[1];
      fractions[1] = uv[2];
      at = t;
    }
    if (box != nullptr) {
      R8 xyz[3] = {0, 0, 0};
      isgwpe(piece, e1, e2, at, kEvalPoint, xyz, nullptr, nullptr, ier);
      if (ier != 0) return SampleFailure::PointInSpace;
      const R8 lo[3] = {box->xmin, box->ymin, box->zmin}, hi[3] = {box->xmax, box->ymax, box->zmax};
      for (int k = 0; k < 3; ++k)
        if (xyz[k] > hi[k] + margin || xyz[k] < lo[k] - margin) {
          position = 1;
          return SampleFailure::None;
        }
    }
    if (istping(-1, f, position, cells, fractions, w, ier) != 0 || ier != 0) {
      if (ier == 0) ier = -1;
      return SampleFailure::InFace;
    }
    if (position != 0) return SampleFailure::None;
  }
  return SampleFailure::None;
}

}  // namespace seam

extern "C" {

void iss105(cI face, cI carrier, const XyzRecord& box, WorkArea& list, WorkArea* scratch, V context, I ier) {
  const I4 sortMode = ier;
  const bool verbose = debugLevel() == kVerbose;
  ier = 0;
  list.count = 0;
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS105 ", I4(face), " ARETE", I4(carrier)});
    stars();
    altver();
  }
  Cut cut(face, carrier, box, list, scratch, context, verbose);
  const I4 stage = cut.run(sortMode, ier);
  if (stage != 0) trace::failure(trace::stepHundred(stage, ier), kName);
  cut.finish();
  if (verbose) {
    altver();
    stars();
  }
}

void iss124(cI vertex, WorkArea* scratch, I ier) {
  const I4 v = vertex;
  ier = 0;
  if (debugLevel() == kVerbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS124 ", v});
    stars();
  }
  if (!isPoint(v)) return;
  const I4 own = wb::pnt(v).I4PARE;
  const I4 n = wb::pntTable().NBX;
  // A visit starts again after a sort released the member to be visited next (I4PARE and
  // I4PEXT -1): each restart follows a release, and at most one per vertex record is made.
  // A member whose EXT point is negative without being released does not restart it.
  for (I4 restarts = 0; restarts <= n; ++restarts) {
    bool again = false;
    I4 m = wb::pnt(v).I4PEQU;
    for (I4 steps = 0; m != v && isPoint(m) && steps < n && !again; ++steps) {
      const I4 next = wb::pnt(m).I4PEQU;
      const I4 c = wb::pnt(m).I4PARE;
      if (c != own && isEdge(c) && wb::are(c).I4AEX2 != 0) {
        std::int8_t flag = 0;
        if (isttrs(c, tolerance(), scratch, flag, ier) != 0) {
          trace::failure(trace::stepHundred(1, ier), "ISS124");
          return;
        }
        again = isPoint(next) && wb::pnt(next).I4PARE == -1 && wb::pnt(next).I4PEXT < 0;
      }
      m = next;
    }
    if (!again) return;
  }
}

void iss125(cI carrier, I first, I last, const XyzRecord& box, cI face, I answer, WorkArea* block, V context, I ier) {
  const I4 e0 = carrier;
  ier = 0;
  answer = 0;
  if (debugLevel() == kVerbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS125 ", e0, I4(first), I4(last)});
    stars();
  }
  auto failed = [&](I4 stage) { trace::failure(trace::stepHundred(stage, ier), "ISS125"); };
  I4 t2 = 0, q1 = 0, q2 = 0;
  // The temporary carrier over the stretch: 0, or the failing stage.
  auto carrierOver = [&]() -> I4 {
    if (istnas(t2, e0, ier) != 0) return 1;
    wb::are(t2).I4AEQU = e0;
    if (istnps(q1, first, ier) != 0) return 2;
    wb::pnt(q1).I4PARE = t2;
    wb::are(t2).I4AEX1 = q1;
    if (istnps(q2, last, ier) != 0) return 2;
    wb::pnt(q2).I4PARE = t2;
    wb::are(t2).I4AEX2 = q2;
    return 0;
  };
  I4 stage = carrierOver();
  if (stage == 0) {
    iss105(face, t2, box, block[0], block + 1, context, ier);
    if (ier != 0) stage = 3;
  }
  if (stage == 0) {
    // The pieces along the boundary answer 1; their confusion edges now stand for E0.
    for (I4 k = 1; k <= block[0].count && stage == 0; ++k) {
      const I4 c = entry(block[0], k);
      if (!isEdge(c)) continue;
      if (wb::are(c).I4ANL == 0) {
        answer = 1;
        forTwins(c, [&](I4 x) {
          if (wb::are(x).I4AEQU == t2 || wb::are(x).I4AEQU == c) wb::are(x).I4AEQU = e0;
          return true;
        });
      }
      if (istdas(c, ier) != 0) stage = 4;
    }
  }
  if (stage != 0) failed(stage);
  if (t2 == 0) return;
  // Clean-up: a given vertex that lost its edge is replaced by the next member of its copy's
  // ring (past the other copy).
  I4* given[2] = {&first, &last};
  const I4 copies[2] = {q1, q2};
  for (I4 k = 0; k < 2; ++k) {
    I4& vk = *given[k];
    if (!isPoint(copies[k]) || (isPoint(vk) && wb::pnt(vk).I4PARE > 0)) continue;
    I4 m = wb::pnt(copies[k]).I4PEQU;
    if (m == copies[1 - k]) m = wb::pnt(m).I4PEQU;
    if (m == copies[k] || m == copies[1 - k] || !isPoint(m)) {
      ier = -1;
      failed(5);
      return;
    }
    vk = m;
  }
  I4 deleteIer = 0;
  if (istdas(t2, deleteIer) != 0) {
    ier = deleteIer;
    failed(4);
  }
}

}  // extern "C"
