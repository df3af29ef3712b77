// klupln: the planar face in which a plane element cuts an axis-aligned box.

#include "elements/planeface.h"

#include <array>
#include <cmath>
#include <vector>

#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// A normal component below this counts as zero: the plane is then parallel to the edges along that
// axis, and dividing by the component would be meaningless.
constexpr R8 kFlatNormal = 1e-15;
constexpr I4 kLoopNotClosed = 15;
constexpr I4 kSegmentCurveWords = 7;

using UV = std::array<R8, 2>;
// This is the squared distance, and the tolerance tests in this code compare it directly with
// TOL(4).
R8 distance2(const UV& a, const UV& b) { return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]); }

// Axes 0, 1, 2 (x, y, z): the cyclic successor.
constexpr I4 next(I4 axis) { return (axis + 1) % 3; }

// A box edge: the axis it runs along and the sides (0 minimum, 1 maximum) of the two
// coordinates it keeps fixed, indexed by axis (the entry of its own axis unused).
struct BoxEdge {
  I4 along;
  std::array<I4, 3> side;
};
// Numbers the edges 0 to 11, four per axis. An edge along axis 2 at the maximum of axes 0 and 1
// gives 8 + 2 + 1 = 11. Writing and looking up crossings both go through this, so they agree on
// the slot.
I4 edgeIndex(const BoxEdge& e) {
  const I4 i = next(e.along), j = next(i);
  return 4 * e.along + 2 * e.side[std::size_t(i)] + e.side[std::size_t(j)];
}

// The position is in the plane's own (u, v) parameters, not in model space.
struct Crossing {
  bool crossed = false;
  UV at{};
};

// The destructor erases the edge unless it is 0. Whoever erases an edge or hands it to a face must
// therefore clear the number or drop the entry.
struct Segment {
  UV p, q;
  I4 edge;
};

// The crossings of the plane with the twelve box edges.
std::array<Crossing, 12> crossings(const rec::PlaneRecord& plane, const R8* n, R8 d, const R8* box) {
  // For each axis k, the plane equation is solved for the coordinate along k at the four fixed
  // pairs of the other two axes. Edges parallel to the plane are skipped, but a plane containing
  // such an edge still gets its end points from the edges that meet there.
  std::array<Crossing, 12> out{};
  const rec::Point3 o = plane.origin(), u = plane.u(), v = plane.v();
  for (I4 i = 0; i < 3; ++i) {
    const I4 j = next(i), k = next(j);
    if (std::fabs(n[k]) < kFlatNormal) continue;
    for (I4 si = 0; si < 2; ++si)
      for (I4 sj = 0; sj < 2; ++sj) {
        const R8 xi = box[2 * i + si], xj = box[2 * j + sj];
        const R8 xk = -(n[i] * xi + n[j] * xj + d) / n[k];
        // The bounds are inclusive, so a plane through a box corner is recorded on each edge there
        // that is not parallel to it. The negated form also rejects NaN.
        if (!(box[2 * k] <= xk && xk <= box[2 * k + 1])) continue;
        BoxEdge e{k, {}};
        e.side[std::size_t(i)] = si;
        e.side[std::size_t(j)] = sj;
        const R8 dxi = xi - o[std::size_t(i)], dxj = xj - o[std::size_t(j)];
        Crossing& c = out[std::size_t(edgeIndex(e))];
        c.crossed = true;
        // Solves point - origin = a u + b v from the i and j components by Cramer's rule. The
        // divisor n[k] is the determinant u[i] v[j] - u[j] v[i], so the normal must be u x v in
        // that order and length.
        c.at = {(v[std::size_t(j)] * dxi - v[std::size_t(i)] * dxj) / n[k],
                (u[std::size_t(i)] * dxj - u[std::size_t(j)] * dxi) / n[k]};
      }
  }
  return out;
}

class PlaneFace {
 public:
  PlaneFace(I4 planePointer, const R8* box) : plane_(planePointer), box_(box) {}
  ~PlaneFace() {
    // Every edge this call made that no face holds is erased again.
    for (const Segment& s : segments_) erase(s.edge);
  }
  PlaneFace(const PlaneFace&) = delete;
  PlaneFace& operator=(const PlaneFace&) = delete;

  // 0, or the failing stage.
  I4 run(const rec::PlaneRecord& plane, I4& face, I4& ier);

 private:
  static void erase(I4 edge) {
    I4 e = 0;
    if (edge != 0) mbueff(edge, e);
  }
  I4 makeSegments(const std::array<Crossing, 12>& cut, I4& ier);
  I4 chain(I4& ier);

  I4 plane_;
  const R8* box_;
  std::vector<Segment> segments_;
};

// Makes at most one segment for each of the six box faces, joining the points where the plane
// crosses that face's edges. Each segment enters the list as soon as its edge exists, so a later
// failure still gets it erased.
I4 PlaneFace::makeSegments(const std::array<Crossing, 12>& cut, I4& ier) {
  for (I4 m = 0; m < 3; ++m)
    for (I4 sm = 0; sm < 2; ++sm) {
      const I4 j = next(m), k = next(j);
      // The face's four edges: along k at x(j) minimum, along j at x(k) minimum, along k
      // at x(j) maximum, along j at x(k) maximum.
      const BoxEdge around[4] = {{k, {}}, {j, {}}, {k, {}}, {j, {}}};
      I4 found = 0;
      UV p{}, q{};
      for (I4 e = 0; e < 4; ++e) {
        BoxEdge edge = around[e];
        edge.side[std::size_t(m)] = sm;
        edge.side[std::size_t(edge.along == k ? j : k)] = e < 2 ? 0 : 1;
        const Crossing& c = cut[std::size_t(edgeIndex(edge))];
        if (!c.crossed) continue;
        if (found == 0) p = c.at;
        // A corner can give the same point twice, so q becomes the crossing farthest from p. With
        // crossings (0, 0), (0, 0) and (3, 4), q is first (0, 0), then (3, 4), since 25 > 0.
        if (found == 1 || (found > 1 && distance2(c.at, p) > distance2(q, p))) q = c.at;
        ++found;
      }
      // A face touched at a single point gives no segment.
      if (found < 2 || distance2(p, q) <= blk::TOL(4)) continue;
      std::array<std::uint64_t, kSegmentCurveWords> curve{};
      rec::store(curve.data(), rec::CurveHead{1, rec::CurveHead::kFormat, 0, 0});
      rec::store(curve.data(), rec::UvArc{{6, 2, 2, 0}, 1, 1, 0}, 2);
      // Each coordinate is stored as its start value and its difference over the parameter range 0
      // to 1. From u = 2 to u = 5 the words are 2 and 3.
      rec::setF64w(curve.data(), 2 + rec::UvArc::uWord(1) - 1, p[0]);
      rec::setF64w(curve.data(), 2 + rec::UvArc::uWord(2) - 1, q[0] - p[0]);
      rec::setF64w(curve.data(), 2 + rec::UvArc::vWord(2, 1) - 1, p[1]);
      rec::setF64w(curve.data(), 2 + rec::UvArc::vWord(2, 2) - 1, q[1] - p[1]);
      const rec::CurveLimits limits{1, 1, 0, 0.0, 1.0};
      I4 edge = 0;
      if (defare(kSegmentCurveWords, curve.data(), &limits, plane_, 0, edge, ier) != 0 || ier != 0) return 3;
      segments_.push_back({p, q, edge});
    }
  return 0;
}

// Orders the segments head to tail in place: entries before k are placed, a is the open end and b
// the other end of the segment placed last. It reads the first entry, so the list must not be
// empty. Swapping p and q turns only the entry, not the curve already made.
I4 PlaneFace::chain(I4& ier) {
  const R8 tol = blk::TOL(4);
  auto& s = segments_;
  std::swap(s[0].p, s[0].q);  // segment 1 runs from Q to P
  UV a = s[0].q, b = s[0].p;
  const std::size_t made = s.size();
  for (std::size_t k = 1; k < s.size() && k < made; ++k) {
    // 0 can stand for no match, since the search starts at k, which is at least 1.
    std::size_t noted = 0;
    bool fromP = true;
    for (std::size_t m = k; m < s.size();) {
      const bool touchesP = distance2(s[m].p, a) <= tol;
      const bool touches = touchesP || distance2(s[m].q, a) <= tol;
      if (!touches) {
        ++m;
        continue;
      }
      const UV& other = touchesP ? s[m].q : s[m].p;
      // Two box faces give the same segment when the plane contains their common edge. The plane x
      // = y through a unit cube gets the edge x = y = 0 from both face x = 0 and face y = 0, so
      // six segments come down to four.
      if (distance2(other, b) <= tol) {
        // It repeats the segment placed last.
        I4 e = 0;
        if (mbueff(s[m].edge, e) != 0) {
          ier = e;
          return 4;
        }
        // The last entry fills the gap and m stays put, so the moved entry is examined next. An
        // index already noted is below m and remains valid.
        s[m] = s.back();
        s.pop_back();
        continue;
      }
      noted = m;
      fromP = touchesP;
      ++m;
    }
    if (noted != 0) {
      std::swap(s[k], s[noted]);
      if (!fromP) std::swap(s[k].p, s[k].q);
      a = s[k].q;
      b = s[k].p;
      continue;
    }
    // With nothing left to attach, the open end must have come back to the start. At most two
    // leftover segments are then erased; more count as a failure.
    if (!(distance2(a, s[0].p) < tol) || s.size() - k > 2) {
      ier = kLoopNotClosed;
      return 6;
    }
    for (std::size_t m = k; m < s.size(); ++m) {
      I4 e = 0;
      if (mbueff(s[m].edge, e) != 0) {
        ier = e;
        return 5;
      }
      s[m].edge = 0;
    }
    s.resize(k);
    break;
  }
  return 0;
}

I4 PlaneFace::run(const rec::PlaneRecord& plane, I4& face, I4& ier) {
  R8 n[3] = {0, 0, 0}, d = 0;
  eqcarp(reinterpret_cast<const R8*>(&plane), n[0], n[1], n[2], d);
  if (const I4 stage = makeSegments(crossings(plane, n, d, box_), ier); stage != 0) return stage;
  // Fewer than three segments enclose no area. This is not an error: the edges are erased, face
  // stays 0 and the stage is 0.
  if (segments_.size() < 3) {
    for (Segment& s : segments_) {
      I4 e = 0;
      if (mbueff(s.edge, e) != 0) {
        ier = e;
        return 7;
      }
      s.edge = 0;
    }
    return 0;
  }
  if (const I4 stage = chain(ier); stage != 0) return stage;
  const I4 count = I4(segments_.size());
  std::vector<I4> edges, words(std::size_t(count), 0);
  for (const Segment& s : segments_) edges.push_back(s.edge);
  const I2 loopTable[4] = {1, I2(count), 0, 0};
  const std::int8_t noText = 0, noFlag = 0;
  const R8 corner[3] = {box_[0], box_[2], box_[4]};
  I4 pointer = 0;
  // On failure the edge numbers are still in the list, so the destructor erases them.
  if (deffac(noText, 4, count, words.data(), edges.data(), 1, loopTable, 0, noFlag, corner, pointer, ier) != 0 ||
      ier != 0)
    return 8;
  if (giurec(pointer, face, ier) != 0) {
    // A face that cannot be named is deleted again with its edges.
    supele(pointer);
    face = 0;
    return 9;
  }
  // From here the face holds the edges. Without clearing the numbers, the destructor would erase
  // the boundary of the face just made.
  for (Segment& s : segments_) s.edge = 0;  // the face's boundary
  return 0;
}

}  // namespace

extern "C" {

void klupln(cI plane, const R8* box, I face, I ier) {
  face = 0;
  ier = 0;
  I4 stage = 0, pointer = 0, address = 0, words = 0, hostIer = 0;
  if (giucnz(plane, pointer, hostIer) != 0) {
    ier = ier::kMissingOrWrongType;
    stage = 1;
  } else if (adres1(pointer, 2, address, words) != 0) {
    ier = ier::kAddressNotFound;
    stage = 2;
  } else {
    const auto record = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
    // The builder lives only in this block, so its leftover edges are erased before the trace.
    // That erasing uses its own status variable and cannot overwrite ier.
    PlaneFace builder(pointer, box);
    stage = builder.run(record, face, ier);
  }
  if (stage != 0) trace::failure(trace::ierHundred(ier, stage), "KLUPLN  ");
}

}  // extern "C"
