// The pieces of a cut curve that start or end on a stretch along an edge of the face
// (xfocil): both ends and the middle classified, the distance of the curve from the edge
// measured, the piece cut with the edge when its ends lie on different sides; it is then
// kept, cut at the single crossing found, or dropped (the piece table compacted in place),
// or, in the coding mode, kept with a verdict code in its start group.  xfocirc and xfocicd
// mark the confusion check and its positive outcome and do nothing.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classify/classify.h"
#include "classify/cutrecords.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using cls::PieceEndHead;
using cls::PieceEndRecord;

constexpr I4 kPlaneKind = 4, kCellSurface = 5, kUvCurve = 249;
constexpr I4 kResults = 50;
constexpr I4 kOverlap = 200;
constexpr I4 kEndFailed = 19;
constexpr I4 kPieceWords = rec::EdgeLimits::kWords;
// The verdict codes as the coding mode writes them, for codes 0 ... 6.
constexpr I4 kCode[7] = {100, 0, 2, 2, 1, 1, -1};

const std::byte* recordAt(cV area, I4 position) { return static_cast<const std::byte*>(area) + (I8(position) - 1) * 8; }

class Settle {
 public:
  Settle(cI mode, cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, I pieces,
         V first, I ier)
      : mode_(mode), support_(support), plane_((plane & 1) != 0), area_(area), nb_(nb), curves_(curves),
        limits_(limits), curve_(curve), pieces_(pieces), first_(static_cast<std::byte*>(first)), ier_(ier) {}

  void run() {
    ier_ = 0;
    if (mode_ == 2) trace::failure(mode_, "ICD XFOCIL NON PREVU");
    I4 count = pieces_;
    I8 blocksEnd = I8(kPieceWords) * count + 1;
    for (I4 k = 1; k <= count; ++k) blocksEnd += blockWords(blocksEnd);
    I8 pieceAt = 1, blockAt = I8(kPieceWords) * count + 1;
    for (I4 examined = 0, total = count; examined < total; ++examined) {
      const I4 words = blockWords(blockAt);
      I4 code = 0;
      bool stopped = false;
      const bool drop = verdict(pieceAt, blockAt, code, stopped);
      if (stopped) {
        // The pieces left stay as they are, the count saying how many the table holds.
        ier_ = kEndFailed;
        pieces_ = count;
        trace::failure(trace::ierHundred(ier_, 1), "XFOCIL  ");
        return;
      }
      if (drop && mode_ != 4) {
        std::memmove(word(pieceAt), word(pieceAt + kPieceWords), std::size_t(blockAt - pieceAt - kPieceWords) * 8);
        std::memmove(word(blockAt - kPieceWords), word(blockAt + words),
                     std::size_t(blocksEnd - blockAt - words) * 8);
        blocksEnd -= words + kPieceWords;
        blockAt -= kPieceWords;
        --count;
        continue;
      }
      if (mode_ == 4) {
        auto head = rec::load<PieceEndHead>(word(blockAt));
        head.code = kCode[code];
        rec::store(word(blockAt), head);
      }
      pieceAt += kPieceWords;
      blockAt += words;
    }
    pieces_ = count;
  }

 private:
  std::byte* word(I8 w) const { return first_ + (w - 1) * 8; }
  I4 blockWords(I8 at) const {
    const I4 r1 = rec::load<PieceEndHead>(word(at)).count;
    const I4 r2 = rec::load<PieceEndHead>(word(at + PieceEndHead::words(r1))).count;
    return PieceEndHead::words(r1) + PieceEndHead::words(r2);
  }
  const std::byte* edgeCurve(I4 e) const { return recordAt(area_, curves_[e - 1]); }
  const std::byte* edgeLimits(I4 e) const { return recordAt(area_, limits_[e - 1]); }
  I4 kind() const { return plane_ ? kPlaneKind : kCellSurface; }

  // The point in space of a curve record (kind 249 on the support) at (arc, t); false when
  // the arc is not in the record.
  bool pointOf(cV record, I4 arc, R8 t, R8* p) const {
    I4 position = 0;
    if (adrarc(record, arc, position) != 0) return false;
    const std::byte* a = rec::word(record, position);
    return (plane_ ? appas(a, support_, t, p, 0) : appar(a, support_, t, p, 0)) == 0;
  }

  // Position of the curve's point (arc, t) against the face.
  I4 classify(I4 arc, R8 t) const {
    I4 position = 0;
    if (adrarc(curve_, arc, position) != 0) return 1;
    const std::byte* a = rec::word(curve_, position);
    const auto head = rec::load<rec::UvArc>(a);
    const I4 n = std::clamp<I4>(head.header.order, 1, rec::kMaxArcOrder);
    const R8 u = cor(reinterpret_cast<const R8*>(rec::word(a, rec::UvArc::uWord(1))), n, t);
    const R8 v = cor(reinterpret_cast<const R8*>(rec::word(a, rec::UvArc::vWord(n, 1))), n, t);
    I4 where = 1;
    const R8 tol = blk::TOL(1);
    if (plane_)
      pptfap(u, v, support_, area_, nb_, curves_, limits_, tol, where);
    else
      pptfad(head.iu, head.iv, u, v, support_, area_, nb_, curves_, limits_, tol, where);
    return where;
  }

  // The crossings of the piece with edge e at the tolerance; the count.
  I4 cross(const rec::EdgeLimits& piece, I4 e, R8 tolerance) {
    I4 count = 0;
    (plane_ ? xararp : xarart)(support_, curve_, &piece, edgeCurve(e), edgeLimits(e), tolerance, arcs1_, arcs2_,
                               params1_, params2_, points_, count, ier_, kResults);
    return count;
  }

  // Settles the piece: true to drop it; code its verdict code; stopped when its ends could
  // not be evaluated.
  bool verdict(I8 pieceAt, I8 blockAt, I4& code, bool& stopped) {
    const I4 r0 = rec::load<PieceEndHead>(word(blockAt)).count;
    const I4 r[2] = {r0, rec::load<PieceEndHead>(word(blockAt + PieceEndHead::words(r0))).count};
    const I8 groupAt[2] = {blockAt, blockAt + PieceEndHead::words(r[0])};
    I4 counted[2] = {0, 0}, e = 0, arcOnE[2] = {0, 0};
    R8 tOnE[2] = {0, 0};
    bool negative[2] = {false, false};
    for (int g = 0; g < 2; ++g)
      for (I4 k = 1; k <= r[g]; ++k) {
        const auto x = rec::load<PieceEndRecord>(word(groupAt[g] + 1 + PieceEndRecord::kWords * (k - 1)));
        if (x.edge != 0) ++counted[g];
        if (x.edge < 0) {
          e = -x.edge;
          negative[g] = true;
          arcOnE[g] = x.arc;
          tOnE[g] = x.t;
        }
      }
    code = 0;
    if (!negative[0] && !negative[1]) return false;
    code = 1;
    if (mode_ == 2) return true;
    auto piece = rec::load<rec::EdgeLimits>(word(pieceAt));
    // The middle; a piece whose ends coincide is dropped.
    I4 a1 = piece.firstArc, a2 = piece.lastArc, arcM = a1;
    R8 t1 = piece.t1, t2 = piece.t2, tM = t1;
    if (focil1(a1, t1, a2, t2, curve_, plane_ ? 1 : 0, support_, arcM, tM) == 1) return true;
    if (!plane_) {
      I4 arc = 0, status = 1;
      R8 t = 0.0, scratch[4] = {};
      parbar(kCellSurface, support_, 0, scratch, curve_, &piece, 0.5, arc, t, scratch, status);
      if (status == 0) {
        arcM = arc;
        tM = t;
      }
    }
    // The ends.
    I4 endArc[2] = {0, 0};
    R8 endT[2] = {0, 0}, ends[2][3] = {};
    if (mnpext(kUvCurve, curve_, &piece, kind(), support_, endArc[0], endArc[1], endT[0], endT[1], ends[0],
               ends[1]) != 0) {
      stopped = true;
      return false;
    }
    const R8 t1Tol = blk::TOL(1), t2Tol = blk::TOL(2), t10 = 10.0 * blk::TOL(2);
    I4 res[2] = {1, 1};
    for (int g = 0; g < 2; ++g) {
      res[g] = classify(endArc[g], endT[g]);
      bool near = false;
      if (res[g] >= 0 && counted[g] >= 2 && negative[g]) {
        R8 q[3];
        if (pointOf(edgeCurve(e), arcOnE[g], tOnE[g], q) && cadis(ends[g], q) < blk::TOL(4)) {
          res[g] = 0;
          near = true;
        }
      }
      if (res[g] == 0 && counted[g] >= 2 && !near) {
        R8 middle[3] = {ends[0][0], ends[0][1], ends[0][2]};
        pointOf(curve_, arcM, tM, middle);
        const R8 lambda = 2.0 * std::sqrt(cadis(ends[0], middle));
        R8 f = lambda > 0 ? std::min(t1Tol / lambda, 0.25) : 0.25;
        if (g == 1) f = 1.0 - f;
        I4 arc = 0;
        R8 t = 0.0;
        propan(&piece, f, arc, t);
        res[g] = classify(arc, t);
      }
    }
    // Ends on different sides: the piece cut with the edge.
    if (res[0] != 0 && res[1] != 0 && (res[0] > 0) != (res[1] > 0)) {
      I4 count = cross(piece, e, t1Tol);
      if (count == kOverlap) {
        xarard(kind(), support_, curve_, &piece, edgeCurve(e), edgeLimits(e), arcs1_, arcs2_, params1_, params2_,
               points_, count, ier_);
        if (ier_ != 0 || count != 1) count = cross(piece, e, t2Tol);
      }
      if (count == 1) {
        code = 2;
        if (mode_ != 4) {
          if (res[0] == 1) {
            piece.firstArc = I2(arcs1_[0]);
            piece.t1 = params1_[0];
          } else {
            piece.lastArc = I2(arcs1_[0]);
            piece.t2 = params1_[0];
          }
          rec::store(word(pieceAt), piece);
          for (int g = 0; g < 2; ++g) {
            if (res[g] != 1) continue;
            for (I4 k = 1; k <= r[g]; ++k) {
              std::byte* at = word(groupAt[g] + 1 + PieceEndRecord::kWords * (k - 1));
              rec::store(at, PieceEndRecord{k == 1 ? -e : e, arcs2_[0], params2_[0]});
            }
          }
        }
      } else {
        code = 3;
      }
      return false;
    }
    // Otherwise the distance from the edge, the middle, and the ends.
    R8 d = t1Tol;
    if (res[0] == 0 && res[1] == 0) {
      R8 middle[3] = {0, 0, 0}, foot[3] = {0, 0, 0}, scratch[4] = {};
      I4 arc = 0;
      R8 t = 0.0, distance = t1Tol;
      if (pointOf(curve_, arcM, tM, middle))
        (plane_ ? arives : arimes)(middle, edgeCurve(e), support_, edgeLimits(e), scratch, 0, foot, arc, t, distance);
      d = distance;
    }
    I4 v = d <= t2Tol ? 0 : classify(arcM, tM);
    if (mode_ == 3 || mode_ == 4) {
      if (v > 0) {
        if (res[0] < 0 || res[1] < 0) {
          v = -1;
          code = 6;
        } else {
          if (res[0] == 0 && res[1] == 0 && d < t10) {
            xfocirc();
            const I4 count = cross(piece, e, t10);
            if (ier_ != 0) {
              trace::failure(ier_, "XFOCIL/XARART KO TANT PIS");
              ier_ = 0;
            }
            if (count == kOverlap) {
              xfocicd();
              bftival(1, "OK CONFUSION XFOCIL/XARART RI118473", 35);
              v = 0;
            } else {
              bftival(0, "KO : PAS CONFUSION XFOCIL/XARART", 32);
            }
          }
          if (v > 0) code = 4;
        }
      } else if (v == 0) {
        for (int g = 0; g < 2; ++g) {
          if (res[g] > 0) {
            ++v;
            code = code == 6 ? 3 : 4;
          } else if (res[g] < 0) {
            --v;
            code = code == 4 ? 3 : 6;
          }
        }
      }
    }
    return v > 0;
  }

  const I4 mode_;
  cV support_;
  const bool plane_;
  cV area_;
  const I4 nb_;
  const I4* curves_;
  const I4* limits_;
  cV curve_;
  I4& pieces_;
  std::byte* first_;
  I4& ier_;
  I4 arcs1_[kResults] = {}, arcs2_[kResults] = {};
  R8 params1_[kResults] = {}, params2_[kResults] = {}, points_[3 * kResults] = {};
};

}  // namespace

extern "C" {

void xfocil(cI mode, cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, I pieces,
            V first, I ier) {
  Settle(mode, support, plane, area, nb, curves, limits, curve, pieces, first, ier).run();
}

void xfocirc() {}
void xfocicd() {}

}  // extern "C"
