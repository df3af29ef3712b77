// The pieces of a curve of a support's parameter plane inside a face (wfoci1, wfocil): every
// crossing of the curve with the face's edges, and both ends of every stretch it runs along
// one, sorted along the curve and grouped where they fall on one point; each piece between
// two consecutive groups kept when its middle is inside the face or on its boundary, or
// without a test when it runs along an edge.  The edges met at each piece's ends follow the
// pieces (focil2); a stretch along an edge that reaches past a piece's end is split there
// (focil3).  focil1 tells whether two positions of the curve coincide, and else their middle.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classify/classify.h"
#include "classify/cutrecords.h"
#include "classify/tables.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using cls::CurveCrossing;
using cls::PieceEndHead;
using cls::PieceEndRecord;

constexpr I4 kCellSurface = 5, kPlaneKind = 4, kUvCurve = 249;
constexpr I4 kSkipRequest = -666, kSkipMark = -100;
constexpr I4 kFirstCapacity = 10, kCapacityLimit = 100;
constexpr I4 kOpenOverlap = 88;
constexpr I4 kOutputWordsPerEntry = 27;
constexpr I4 kPieceWords = rec::EdgeLimits::kWords;
constexpr R8 kClosingPoint = 1e-15;
constexpr const char* kName = "WFOCIL  ";

const std::byte* recordAt(cV area, I4 position) { return static_cast<const std::byte*>(area) + (I8(position) - 1) * 8; }

I4 arcCount(cV curve) { return rec::load<rec::CurveHead>(curve).arcs; }

// The arc record of arc `arc` of the curve, or null.
const std::byte* arcOf(cV curve, I4 arc) {
  I4 position = 0;
  if (adrarc(curve, arc, position) != 0) return nullptr;
  return rec::word(curve, position);
}

// The squared length of the curve's image on the support at (arc, t) per unit of t.
R8 speedSquared(cV curve, I4 arc, R8 t, cI plane, cV support) {
  const std::byte* a = arcOf(curve, arc);
  R8 d[3] = {0, 0, 0};
  if (a == nullptr) return 0.0;
  if ((plane & 1) != 0)
    appas(a, support, t, d, 1);
  else
    appar(a, support, t, d, 1);
  return vor(d);
}

// The parameters (u, v) of the curve at (arc, t) and the arc's cell; false when the arc is
// not in the record.
bool uvOf(cV curve, I4 arc, R8 t, R8& u, R8& v, I4& iu, I4& iv) {
  const std::byte* a = arcOf(curve, arc);
  if (a == nullptr) return false;
  const auto head = rec::load<rec::UvArc>(a);
  const I4 n = std::clamp<I4>(head.header.order, 1, rec::kMaxArcOrder);
  u = cor(reinterpret_cast<const R8*>(rec::word(a, rec::UvArc::uWord(1))), n, t);
  v = cor(reinterpret_cast<const R8*>(rec::word(a, rec::UvArc::vWord(n, 1))), n, t);
  iu = head.iu;
  iv = head.iv;
  return true;
}

using Words8 = cls::DataWords;

// The crossing table at the head of a work table: entry k from 1.
struct Entries {
  const Words8& table;
  CurveCrossing get(I4 k) const { return rec::load<CurveCrossing>(table.word(1), I8(CurveCrossing::kWords) * (k - 1) + 1); }
  void put(I4 k, const CurveCrossing& c) const {
    rec::store(table.word(1), c, I8(CurveCrossing::kWords) * (k - 1) + 1);
  }
  std::byte* at(I4 k) const { return rec::word(table.word(1), I8(CurveCrossing::kWords) * (k - 1) + 1); }
};

// The scratch table of the crossing search, kept over one pass.
struct Scratch {
  I4 handle = 0, position = 0, size = 0;
  void release() {
    if (handle != 0) detes(handle);
    handle = position = size = 0;
  }
};

// focil1's body on the caller's four values; middle written when the answer is 0.
I4 coincide(I4& arcA, R8& tA, I4& arcB, R8& tB, cV curve, cI plane, cV support, I4& arcM, R8& tM) {
  const I4 n = arcCount(curve);
  if (tA >= 1.0 && arcA < n) {
    ++arcA;
    tA = 0.0;
  }
  if (tB <= 0.0 && arcB > 1) {
    --arcB;
    tB = 1.0;
  }
  const I4 d = arcB - arcA;
  if (d < 0) return 1;
  const R8 small = blk::TOL(4);
  if (d == 0) {
    if (tB == tA) return 1;
    const R8 t = 0.5 * (tA + tB);
    if (speedSquared(curve, arcA, t, plane, support) * (tB - tA) * (tB - tA) < small) return 1;
    arcM = arcA;
    tM = t;
    return 0;
  }
  if (d == 1) {
    const R8 l1 = std::sqrt(speedSquared(curve, arcA, 0.5 * (tA + 1.0), plane, support));
    const R8 l2 = std::sqrt(speedSquared(curve, arcB, 0.5 * tB, plane, support));
    const R8 length = l1 * (1.0 - tA) + l2 * tB;
    if (length * length < small) return 1;
    const R8 sigma = 0.5 * (l1 * (tA + 1.0) + l2 * tB);
    if (sigma > l1) {
      arcM = arcB;
      tM = (sigma - l1) / l2;
    } else {
      arcM = arcA;
      tM = sigma / l1;
    }
    return 0;
  }
  arcM = arcA + d / 2;
  tM = 0.5;
  return 0;
}

// Coincidence of two entries of the table, on copies of their positions.
I4 coincident(const CurveCrossing& a, const CurveCrossing& b, cV curve, cI plane, cV support, I4& arcM, R8& tM) {
  I4 aa = a.arc, ab = b.arc;
  R8 ta = a.t, tb = b.t;
  return coincide(aa, ta, ab, tb, curve, plane, support, arcM, tM);
}

class Cut {
 public:
  Cut(cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, const rec::EdgeLimits& range,
      I pieces, V table, I handle, I position, I capacity, I ier)
      : support_(support), plane_(plane), area_(area), nb_(nb), curves_(curves), limits_(limits), curve_(curve),
        range_(range), pieces_(pieces), table_(table), handle_(handle), position_(position), capacity_(capacity),
        ier_(ier) {}

  void run() {
    const I4 stage = body();
    work_.release();
    scratch_.release();
    if (stage == 0) return;
    if (pieces_ != 0) trace::failure(-1, "FOCIL_NB;");
    pieces_ = 0;
    trace::failure(trace::ierHundred(ier_, stage), kName);
  }

 private:
  bool onPlane() const { return (plane_ & 1) != 0; }
  const std::byte* edgeCurve(I4 i) const { return recordAt(area_, curves_[i - 1]); }
  const std::byte* edgeLimits(I4 i) const { return recordAt(area_, limits_[i - 1]); }
  std::byte* output(I8 w) const { return static_cast<std::byte*>(table_) + (I8(position_) + w - 1) * 8; }

  I4 fail(I4 code, I4 stage) {
    ier_ = code;
    return stage;
  }

  // 0, or the failure's stage with the error word set.
  I4 body() {
    const I4 request = ier_;
    ier_ = 0;
    const bool skipMarked = request == kSkipRequest;
    if (request != 0 && !skipMarked) trace::failure(request, "R.A.Z IER WFOCIL CHG512_QT_N7730254");
    n_ = arcCount(curve_);
    const std::byte* first = n_ >= 1 ? arcOf(curve_, 1) : nullptr;
    point_ = first != nullptr && rec::load<rec::ArcHeader>(first).order == 1;
    if (point_) range_.t2 = 0.0;
    closed_ = range_.lastArc > n_ ||
              iferm(kUvCurve, curve_, support_, onPlane() ? kPlaneKind : kCellSurface) == 1;
    start_ = range_.firstArc + range_.t1;
    if (!point_) {
      const I4 stage = crossings(skipMarked);
      if (stage != 0) return stage;
    } else if (!work_.reserve(6 * kFirstCapacity)) {
      return fail(ier::kAllocationRefused, 2);
    }
    const Entries e{work_};
    e.put(++m_, {range_.t1, range_.firstArc, 0, range_.firstArc + range_.t1, 0, 0, 0.0});
    e.put(++m_, {range_.t2, range_.lastArc, 0, range_.lastArc + range_.t2, 0, 0, 0.0});
    R8 scratch = 0.0;
    sorr8(work_.word(1), CurveCrossing::kWords, m_, 3, &scratch);
    return walk();
  }

  // The crossings with every edge, the capacity per edge doubled on overflow; 0 or a stage.
  I4 crossings(bool skipMarked) {
    for (I4 q = kFirstCapacity;; q *= 2) {
      if (!work_.reserve((5 * nb_ + 6) * q)) return fail(ier::kAllocationRefused, 2);
      m_ = 0;
      bool overflow = false;
      for (I4 i = 1; i <= nb_ && !overflow; ++i) {
        if (skipMarked && rec::load<rec::CurveHead>(edgeCurve(i)).mark == kSkipMark) {
          if (ier_ != 0) trace::failure(ier_, "R.A.Z IER XARATF CHG512_QT_N7730254");
          ier_ = 0;
          continue;
        }
        const I4 stage = edge(i, q, overflow);
        if (stage != 0) return stage;
      }
      scratch_.release();
      if (!overflow) return 0;
      if (2 * q > kCapacityLimit) return 1;  // the fourth overflow: error 50 stands
      work_.release();
    }
  }

  // The results of edge i appended as entries; overflow set on error 50.
  I4 edge(I4 i, I4 q, bool& overflow) {
    const I4 crossingWords = 5 * nb_ * q;
    std::byte* points = work_.word(crossingWords + 1);
    auto* edgeArcs = reinterpret_cast<I4*>(work_.word(crossingWords + 3 * q + 1));
    auto* curveArcs = edgeArcs + q;
    auto* edgeTs = reinterpret_cast<R8*>(work_.word(crossingWords + 4 * q + 1));
    R8* curveTs = edgeTs + q;
    I4 count = 0;
    const R8 tol = blk::TOL(1);
    if (onPlane())
      xarapf(support_, curve_, &range_, edgeCurve(i), edgeLimits(i), tol, curveArcs, edgeArcs, curveTs, edgeTs,
             reinterpret_cast<R8*>(points), count, ier_, q, scratch_.handle, scratch_.position, scratch_.size);
    else
      xaratf(support_, curve_, &range_, edgeCurve(i), edgeLimits(i), tol, curveArcs, edgeArcs, curveTs, edgeTs,
             reinterpret_cast<R8*>(points), count, ier_, q, scratch_.handle, scratch_.position, scratch_.size);
    if (ier_ == 50) {
      overflow = true;
      return 0;
    }
    if (ier_ != 0) return 1;
    const I4 singles = count % 100, ends = count / 100;
    // A crossing at the closing point of a closed curve cut whole is entered at both ends.
    I4 copied = 0;
    const bool whole = std::fabs(range_.t1) <= kClosingPoint && std::fabs(1.0 - range_.t2) <= kClosingPoint &&
                       range_.firstArc == 1 && range_.lastArc == n_;
    CurveCrossing copy{};
    if (closed_ && whole && singles + ends < q)
      for (I4 k = 0; k < singles; ++k) {
        const bool atStart = curveArcs[k] == 1 && curveTs[k] <= kClosingPoint;
        const bool atEnd = curveArcs[k] == n_ && curveTs[k] >= 1.0 - kClosingPoint;
        if (!atStart && !atEnd) continue;
        copy = {atStart ? 1.0 : 0.0, atStart ? n_ : 1, 0, 0.0, i, edgeArcs[k], edgeTs[k]};
        copied = 1;
        break;
      }
    const Entries e{work_};
    auto append = [&](I4 arc, R8 t, I4 mark, I4 edgeArc, R8 edgeT) {
      if (closed_ && arc + t < start_) arc += n_;
      e.put(++m_, {t, arc, mark, arc + t, i, edgeArc, edgeT});
    };
    for (I4 k = 0; k < singles; ++k) append(curveArcs[k], curveTs[k], 0, edgeArcs[k], edgeTs[k]);
    if (copied != 0) append(copy.arc, copy.t, 0, copy.edgeArc, copy.edgeT);
    for (I4 k = singles; k < singles + ends; ++k)
      append(curveArcs[k], curveTs[k], (k - singles) % 2 == 0 ? -1 : 1, edgeArcs[k], edgeTs[k]);
    return 0;
  }

  // Output room for `words` more end-group words from word `at`; false when refused.
  bool outputRoom(I8 at, I4 words) {
    const I8 needed = at + words - 1;
    if (needed <= capacity_) return true;
    I4 index = position_ + 1, h = handle_;
    const I4 size = I4(std::max<I8>(needed, 2 * I8(capacity_)));
    if (altes(table_, 3, size, index, h) != 0) return false;
    handle_ = h;
    position_ = index - 1;
    capacity_ = size;
    return true;
  }

  // Writes the end group of the n entries from `from` at word `at`; answers its words.
  I4 group(I4 sense, I4 from, I4 n, I8 at) {
    I4 count = 0;
    const Entries e{work_};
    focil2(sense, n, e.at(from), e.at(from), output(at), output(at), count);
    return PieceEndHead::words(count);
  }

  // The pieces between consecutive groups of entries; 0 or a stage.
  I4 walk() {
    const I4 words = kOutputWordsPerEntry * (m_ - 1);
    if (handle_ == 0 || capacity_ < words) {
      if (handle_ != 0) detes(handle_);
      I4 index = 0, h = 0;
      if (altes(table_, 3, words, index, h) != 0) return fail(ier::kAllocationRefused, 2);
      handle_ = h;
      position_ = index - 1;
      capacity_ = words;
    }
    pieces_ = 0;
    ier_ = 0;
    const I8 groupsFrom = I8(kPieceWords) * (m_ - 1) + 1;
    I8 next = groupsFrom;
    const Entries e{work_};
    I4 j = 1;
    for (;;) {
      I4 g = 0, end = j, arcM = 1;
      R8 tM = 0.0;
      bool done = false;
      // The start group (entries coinciding with entry j), then the end group (entries
      // coinciding with the first one after it).
      for (bool grow = true;;) {
        if (grow) {
          ++g;
          ++end;
        }
        grow = true;
        if (end > m_) {
          done = true;
          break;
        }
        if (point_) {
          arcM = 1;
          tM = 0.0;
          break;
        }
        if (coincident(e.get(j), e.get(end), curve_, plane_, support_, arcM, tM) == 1) continue;
        I4 a = 0;
        R8 t = 0.0;
        if (end < m_ && coincident(e.get(end), e.get(end + 1), curve_, plane_, support_, a, t) == 1) {
          ++end;
          grow = false;
          continue;
        }
        break;
      }
      if (done) break;
      // Stretches along an edge from the start group.
      bool along = false;
      if (!point_)
        for (I4 s = j; s < j + g; ++s) {
          const CurveCrossing c = e.get(s);
          if (c.mark != -1) continue;
          I4 q = s + 1;
          while (q <= m_ && !(e.get(q).mark == 1 && e.get(q).edge == c.edge)) ++q;
          if (q > m_) return fail(kOpenOverlap, 3);
          if (q < j + g) continue;
          along = true;
          if (q > end) {
            if (work_.size() < CurveCrossing::kWords * (m_ + 2) && !work_.reserve(2 * work_.size()))
              return fail(ier::kAllocationRefused, 2);
            focil3(m_, e.at(1), e.at(1), s, end, q, support_, plane_, edgeCurve(c.edge), curve_);
          }
        }
      // The middle against the face.
      if (!along && nb_ > 0) {
        I4 where = classify(arcM, tM);
        if (where == 0) {
          const CurveCrossing a = e.get(j), b = e.get(end);
          if (a.edge == 0)
            where = classify(a.arc, a.t);
          else if (b.edge == 0)
            where = classify(b.arc, b.t);
        }
        if (where > 0) {
          if (point_) break;
          j += g;
          continue;
        }
      }
      // The piece from the last entry of the start group to the first of the end group.
      CurveCrossing s = e.get(j + g - 1), f = e.get(j + g);
      if (s.t >= 1.0) {
        ++s.arc;
        s.t -= 1.0;
        e.put(j + g - 1, s);
      }
      if (f.t <= 0.0 && !point_) {
        --f.arc;
        f.t += 1.0;
        e.put(j + g, f);
      }
      I4 a1 = s.arc, a2 = f.arc;
      if (closed_ && a1 > n_ && a2 > n_) {
        a1 -= n_;
        a2 -= n_;
      }
      const I4 startCount = g, endCount = end - j - g + 1;
      if (!outputRoom(next, PieceEndHead::words(startCount) + PieceEndHead::words(endCount)))
        return fail(ier::kAllocationRefused, 2);
      rec::store(output(1), rec::EdgeLimits{I2(a1), I2(a2), 0, s.t, f.t}, I8(kPieceWords) * pieces_ + 1);
      ++pieces_;
      next += group(-1, j, startCount, next);
      next += group(1, j + g, endCount, next);
      j += g;
    }
    // The end groups right behind the pieces.
    const I8 to = I8(kPieceWords) * pieces_ + 1;
    if (next > groupsFrom && to != groupsFrom)
      std::memmove(output(to), output(groupsFrom), std::size_t(next - groupsFrom) * 8);
    return 0;
  }

  // Position of the curve's point (arc, t) against the face.
  I4 classify(I4 arc, R8 t) {
    R8 u = 0, v = 0;
    I4 iu = 1, iv = 1;
    if (!uvOf(curve_, arc, t, u, v, iu, iv)) return 1;
    I4 where = 1;
    const R8 tol = blk::TOL(1);
    if (onPlane())
      pptfap(u, v, support_, area_, nb_, curves_, limits_, tol, where);
    else
      pptfad(iu, iv, u, v, support_, area_, nb_, curves_, limits_, tol, where);
    return where;
  }

  cV support_;
  cI plane_;
  cV area_;
  const I4 nb_;
  const I4* curves_;
  const I4* limits_;
  cV curve_;
  rec::EdgeLimits range_;
  I4& pieces_;
  V table_;
  I4& handle_;
  I4& position_;
  I4& capacity_;
  I4& ier_;
  I4 n_ = 0, m_ = 0;
  bool point_ = false, closed_ = false;
  R8 start_ = 0.0;
  Words8 work_;
  Scratch scratch_;
};

}  // namespace

extern "C" {

void wfoci1(cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, cV range, I pieces,
            V table, I handle, I position, I capacity, I ier) {
  Cut(support, plane, area, nb, curves, limits, curve, rec::load<rec::EdgeLimits>(range), pieces, table, handle,
      position, capacity, ier)
      .run();
}

void wfocil(cV support, cI plane, cV area, cI nb, const I4* curves, const I4* limits, cV curve, I pieces, V table,
            I handle, I position, I capacity, I ier) {
  const rec::EdgeLimits whole{1, I2(arcCount(curve)), 0, 0.0, 1.0};
  Cut(support, plane, area, nb, curves, limits, curve, whole, pieces, table, handle, position, capacity, ier).run();
}

I4 focil1(I arcA, R tA, I arcB, R tB, cV curve, cI plane, cV support, I arcM, R tM) {
  return coincide(arcA, tA, arcB, tB, curve, plane, support, arcM, tM);
}

void focil2(cI sense, cI n, cV crossings, cV /*crossingReals*/, V group, V /*groupReals*/, I count) {
  for (I4 k = 1; k <= n; ++k) {
    const auto c = rec::load<CurveCrossing>(crossings, I8(CurveCrossing::kWords) * (k - 1) + 1);
    PieceEndRecord r{0, 0, 0.0};
    if (c.edge != 0) r = {c.mark * sense >= 1 ? -c.edge : c.edge, c.edgeArc, c.edgeT};
    rec::store(group, r, 1 + I8(PieceEndRecord::kWords) * (k - 1) + 1);
  }
  rec::store(group, PieceEndHead{n, 0}, 1);
  I4 scratch[4] = {};
  if (n > 1) sori4(rec::word(group, 2), 4, n, 1, scratch);
  count = n;
}

void focil3(I m, V crossings, V /*crossingReals*/, cI j, I e, cI q, cV support, cI plane, cV edgeCurve, cV curve) {
  auto get = [&](I4 k) { return rec::load<CurveCrossing>(crossings, I8(CurveCrossing::kWords) * (k - 1) + 1); };
  auto put = [&](I4 k, const CurveCrossing& c) {
    rec::store(crossings, c, I8(CurveCrossing::kWords) * (k - 1) + 1);
  };
  const CurveCrossing from = get(j), at = get(e), to = get(q);
  R8 length = 0.0;
  I4 status = 0;
  if ((plane & 1) != 0)
    wclcap(support, curve, from.arc, from.t, at.arc, at.t, length, status);
  else
    wclcar(support, curve, from.arc, from.t, at.arc, at.t, length, status);
  if (to.edgeArc + to.edgeT < from.edgeArc + from.edgeT) length = -length;
  I4 arc = from.edgeArc;
  R8 t = from.edgeT;
  if ((plane & 1) != 0)
    wcpnap(support, edgeCurve, from.edgeArc, from.edgeT, length, arc, t, status);
  else
    wcpnar(support, edgeCurve, from.edgeArc, from.edgeT, length, arc, t, status);
  const I4 moved = m - e;
  if (moved > 0)
    std::memmove(rec::word(crossings, I8(CurveCrossing::kWords) * (e + 2) + 1),
                 rec::word(crossings, I8(CurveCrossing::kWords) * e + 1),
                 std::size_t(moved) * sizeof(CurveCrossing));
  m += 2;
  put(e + 1, {at.t, at.arc, 1, at.key, from.edge, arc, t});
  put(e + 2, {at.t, at.arc, -1, at.key, from.edge, arc, t});
  ++e;
}

}  // extern "C"
