// Helpers of the phase-2 tests: solids loaded as the Boolean driver loads them (istchx,
// istch23), their edges recorded as pieces, and the seam laid by hand as phase 1 leaves it:
// boundary edges split at the seam's points (both twins), cutting edges with their pieces in
// each face's loop of cutting edges (I2LOR 2), twins across the seam, and every vertex in the
// ring of the points it coincides with.  Then the measures of the result: live faces of a
// volume, their loops and edges, the area of a planar face and the heights of a face.
//
// Helpers of the result-writing tests: solids loaded with their vertex rings and one piece
// per edge (what the loader leaves), result volumes laid by hand as phase 3 leaves them, a
// phase-5 call with its block, and the checks of a written result (the solid read back
// and reloaded into a fresh work data base).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/result/p2_split.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "booltools/fixture.h"
#include "booltools/state.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/solidreading.h"
#include "support/sound.h"
#include "support/workbasetables.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace p2test {

using bttest::num;
using hostmodel::Ptr;
using hostmodel::V3;
using Point = rec::Point3;

inline constexpr R8 kPi = std::numbers::pi;

inline Point p3(V3 v) { return {v.x, v.y, v.z}; }
inline Point sub(Point a, Point b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline R8 dot(Point a, Point b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point cross(Point a, Point b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline R8 norm(Point a) { return std::sqrt(dot(a, a)); }

// ---- reading the work data base ----

// Where vertex p lies: its EXT point on its edge's piece.
inline Point where(I4 p) {
  const PntRecord& v = wb::pnt(p);
  Point x{};
  I4 ier = 0;
  EXPECT_EQ(isgeva(wb::are(v.I4PARE).I4AZM, 1, &v.I4PEXT, 1, x.data(), ier), 0) << "vertex " << p;
  return x;
}

// The FAC record loaded from a model face.
inline I4 facOf(Ptr face) {
  for (I4 f = 1; f <= wb::facTable().NBX; ++f)
    if (wb::fac(f).IFJELO == num(face) && wb::fac(f).I4FSUI != -1) return f;
  ADD_FAILURE() << "face not loaded";
  return 0;
}

inline I4 supportOf(I4 face) { return wb::are(wb::loo(wb::fac(face).I4FLPR).I4LAPR).I4AS1; }

// The edges of a loop in order.
inline std::vector<I4> loopEdges(I4 loop) {
  std::vector<I4> out;
  const I4 first = wb::loo(loop).I4LAPR;
  for (I4 e = first; e > 0 && I4(out.size()) <= wb::areTable().NBX;) {
    out.push_back(e);
    e = wb::are(e).I4ASUI;
    if (e == first) break;
  }
  return out;
}
inline std::vector<I4> faceLoops(I4 face) {
  std::vector<I4> out;
  for (I4 l = wb::fac(face).I4FLPR; l > 0 && I4(out.size()) <= wb::looTable().NBX; l = wb::loo(l).I4LSUI)
    out.push_back(l);
  return out;
}
inline std::vector<I4> cuttingEdges(I4 face) {
  std::vector<I4> out;
  const I4 l = wb::fac(face).I4FCOU;
  if (l <= 0) return out;
  for (I4 e = wb::loo(l).I4LAPR; e > 0 && I4(out.size()) <= wb::areTable().NBX; e = wb::are(e).I4ASUI) out.push_back(e);
  return out;
}
// The live faces of a volume, domain by domain in chain order.
inline std::vector<I4> volumeFaces(I4 vol) {
  std::vector<I4> out;
  for (I4 d = wb::vol(vol).I4VPR; d > 0; d = wb::dom(d).I4DSUI)
    for (I4 f = wb::dom(d).I4DFPR; f > 0 && I4(out.size()) <= wb::facTable().NBX; f = wb::fac(f).I4FSUI)
      out.push_back(f);
  return out;
}

// Points along every loop edge of a face in the loop's running direction (n per edge).
inline std::vector<std::vector<Point>> loopPolygons(I4 face, I4 n = 256) {
  std::vector<std::vector<Point>> polygons;
  for (const I4 l : faceLoops(face)) {
    std::vector<Point> ring;
    for (const I4 e : loopEdges(l)) {
      const AreRecord& a = wb::are(e);
      const I4 x1 = wb::pnt(a.I4AEX1).I4PEXT, x2 = wb::pnt(a.I4AEX2).I4PEXT;
      for (I4 k = 0; k < n; ++k) {
        const R8 t = a.I2ASNS > 0 ? R8(k) / n : 1.0 - R8(k) / n;
        Point p{}, unused{};
        I4 ier = 0;
        isgwpe(a.I4AZM, x1, x2, t, 0, p.data(), unused.data(), unused.data(), ier);
        EXPECT_EQ(ier, 0);
        ring.push_back(p);
      }
    }
    polygons.push_back(ring);
  }
  return polygons;
}

// The area of a planar face: the length of the sum of its loops' vector areas (a hole
// running against the outer loop takes its area off).
inline R8 planarArea(I4 face) {
  Point sum{0, 0, 0};
  for (const auto& ring : loopPolygons(face))
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const Point c = cross(ring[k], ring[(k + 1) % ring.size()]);
      for (int i = 0; i < 3; ++i) sum[std::size_t(i)] += c[std::size_t(i)] / 2;
    }
  return norm(sum);
}

// The lowest and highest z of a face's boundary.
inline std::pair<R8, R8> zRange(I4 face) {
  R8 lo = 1e30, hi = -1e30;
  for (const auto& ring : loopPolygons(face, 8))
    for (const Point& p : ring) {
      lo = std::min(lo, p[2]);
      hi = std::max(hi, p[2]);
    }
  return {lo, hi};
}

// Edge counts of a face's loops, outer loop first.
inline std::vector<std::size_t> edgeCounts(I4 face) {
  std::vector<std::size_t> out;
  for (const I4 l : faceLoops(face)) out.push_back(loopEdges(l).size());
  return out;
}

// ---- laying the seam ----

// A plane support's frame.
inline rec::PlaneRecord planeOf(I4 face) {
  const I4 support = wb::fon(supportOf(face)).ISJEL;
  const std::byte* z = bttest::zoneOf(hostmodel::ptr(support), 2);
  EXPECT_NE(z, nullptr);
  return rec::load<rec::PlaneRecord>(z);
}
inline hostmodel::UV planeUv(const rec::PlaneRecord& plane, Point x) {
  const Point d = sub(x, plane.origin());
  return {dot(d, plane.u()), dot(d, plane.v())};
}

// The loop of cutting edges of a face, made on first use (I2LOR 2).
inline I4 cuttingList(I4 face) {
  if (wb::fac(face).I4FCOU > 0) return wb::fac(face).I4FCOU;
  const I4 codes[1] = {static_cast<I4>(Entity::LOO)}, one[1] = {1};
  I4 ier = 0;
  EXPECT_EQ(istall(1, codes, one, ier), 0);
  const I4 l = ++wb::looTable().NBX;
  wb::loo(l) = LooRecord{face, 0, 0, 2, 0};
  wb::fac(face).I4FCOU = l;
  return l;
}

// A cutting edge of face `face` on the model edge `model` (an edge element on the face's
// support, recorded as a piece): new vertices at the piece's ends, put at the head of the
// face's cutting-edge list.
inline I4 cuttingEdge(I4 face, Ptr model) {
  const I4 support = supportOf(face);
  I4 piece = 0, first = 0, last = 0, ier = 0, e = 0;
  EXPECT_EQ(isgjar(model, wb::fon(support).ISJEL, piece, first, last, ier), 0);
  EXPECT_EQ(istnar(piece, support, e, ier), 0);
  const I4 list = cuttingList(face);
  AreRecord& a = wb::are(e);
  wb::pnt(a.I4AEX1).I4PEXT = first;
  wb::pnt(a.I4AEX2).I4PEXT = last;
  a.I4AJUM = 0;
  a.I4ANF = face;
  a.I4ANL = list;
  a.I2ASNS = 1;
  const I4 head = wb::loo(list).I4LAPR;
  a.I4ASUI = head;
  a.I4APRC = 0;
  if (head > 0) wb::are(head).I4APRC = e;
  wb::loo(list).I4LAPR = e;
  return e;
}

// A straight cutting edge from p to q on a planar face.
inline I4 cutSegment(I4 face, V3 p, V3 q) {
  const rec::PlaneRecord plane = planeOf(face);
  const Ptr support = hostmodel::ptr(wb::fon(supportOf(face)).ISJEL);
  return cuttingEdge(face, hostmodel::segment(support, planeUv(plane, p3(p)), planeUv(plane, p3(q))));
}

// A closed cutting circle on a planar face: centre + r (cos t e1 + sin t e2), t from theta0
// to theta1.
inline I4 cutCircle(I4 face, V3 centre, V3 e1, V3 e2, R8 r, R8 theta0 = 0, R8 theta1 = 2 * kPi) {
  const rec::PlaneRecord plane = planeOf(face);
  const Ptr support = hostmodel::ptr(wb::fon(supportOf(face)).ISJEL);
  const auto arcs = geomrec::planeCircleArcs(plane, p3(centre), p3(e1), p3(e2), r, theta0, theta1);
  const std::byte* z = bttest::zoneOf(support, 2);
  const auto words = geomrec::uvCurve(arcs, z, 4);
  return cuttingEdge(face, hostmodel::edge(support, words, geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0)));
}

// A cutting edge along the iso line v = constant of a cylinder's patch surface over the
// columns first .. last (u increasing).
inline I4 cutIsoArc(I4 face, R8 v, I4 first, I4 last) {
  const Ptr support = hostmodel::ptr(wb::fon(supportOf(face)).ISJEL);
  const std::byte* z = bttest::zoneOf(support, 2);
  std::vector<geomrec::UvPolyArc> arcs;
  for (I4 c = first; c <= last; ++c) arcs.push_back({c, 1, {0.0, 1.0}, {v, 0.0}});
  const auto words = geomrec::uvCurve(arcs, z, 5);
  return cuttingEdge(face, hostmodel::edge(support, words, geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0)));
}

inline void makeTwins(I4 a, I4 b) {
  wb::are(a).I4AJUM = b;
  wb::are(b).I4AJUM = a;
}

// A twin for cutting edge e on no face (as the twin of an edge whose other side is not
// loaded), with vertices in e's rings.  Answers e.
inline I4 lone(I4 e) {
  I4 t = 0, v1 = 0, v2 = 0, ier = 0;
  EXPECT_EQ(istnas(t, e, ier), 0);
  EXPECT_EQ(istnps(v1, wb::are(e).I4AEX1, ier), 0);
  EXPECT_EQ(istnps(v2, wb::are(e).I4AEX2, ier), 0);
  AreRecord& a = wb::are(t);
  a.I4AEX1 = v1;
  a.I4AEX2 = v2;
  a.I4ANF = a.I4ANL = -1;
  a.I2ASNS = -1;
  wb::pnt(v1).I4PARE = wb::pnt(v2).I4PARE = t;
  makeTwins(e, t);
  return e;
}

// A cutting edge on each of two faces along one curve, twins of each other.
inline std::pair<I4, I4> cutSegmentPair(I4 f1, I4 f2, V3 p, V3 q) {
  const I4 a = cutSegment(f1, p, q), b = cutSegment(f2, p, q);
  makeTwins(a, b);
  return {a, b};
}

// Phase 1 leaves each pair of twin cutting edges, one on a face of each operand, in one ring
// of equivalent edges (what phase 3 reads as the seam).
inline void ringSeamPairs() {
  auto cutting = [](I4 e) {
    const AreRecord& a = wb::are(e);
    return a.I4ASUI != -1 && a.I4ANF > 0 && a.I4ANL > 0 && wb::fac(a.I4ANF).I4FCOU == a.I4ANL;
  };
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) {
    const I4 t = wb::are(e).I4AJUM;
    if (cutting(e) && t > 0 && t != e && cutting(t) && wb::are(e).I4AEQU == 0) wb::are(e).I4AEQU = t;
  }
}

// The live edges on faces (loops and cutting-edge lists).
inline std::vector<I4> liveFaceEdges() {
  std::vector<I4> out;
  for (I4 a = 1; a <= wb::areTable().NBX; ++a)
    if (wb::are(a).I4ASUI != -1 && wb::are(a).I4ANF > 0 && wb::are(a).I4ANL > 0) out.push_back(a);
  return out;
}

// Splits the straight loop edge e at x: e keeps the part from its start in the loop, a new
// edge after it takes the rest; both share e's piece (a new EXT point at x).  Answers the
// new edge.
inline I4 splitEdge(I4 e, Point x) {
  I4 ier = 0, n = 0;
  EXPECT_EQ(istf14(e, n, ier), 0);
  AreRecord& a = wb::are(e);
  const I4 x1 = wb::pnt(a.I4AEX1).I4PEXT, x2 = wb::pnt(a.I4AEX2).I4PEXT;
  I2 arc1 = 0, arc2 = 0;
  I4 piece = 0, arcA = 0, arcB = 0;
  R8 t1 = 0, t2 = 0;
  EXPECT_EQ(isgkext(x1, arcA, piece, t1, ier), 0);
  EXPECT_EQ(isgkext(x2, arcB, piece, t2, ier), 0);
  arc1 = I2(arcA);
  arc2 = I2(arcB);
  EXPECT_EQ(arc1, arc2) << "edges of one arc only";
  const Point p1 = where(a.I4AEX1), p2 = where(a.I4AEX2);
  const R8 s = norm(sub(x, p1)) / norm(sub(p2, p1));
  I4 ext = 0;
  EXPECT_EQ(isgwre(a.I4AZM, arc1, t1 + s * (t2 - t1), ext, ier), 0);
  AreRecord& b = wb::are(n);
  AreRecord& c = wb::are(e);
  b.I4AZM = c.I4AZM;
  b.I2ASNS = c.I2ASNS;
  b.IAJELO = c.IAJELO;
  b.IAJEL = c.IAJEL = 0;
  b.I2AVIF = c.I2AVIF;
  // In the loop's running direction: e from its start to x, n from x to e's old end.
  const bool forward = c.I2ASNS > 0;
  I4& eEnd = forward ? c.I4AEX2 : c.I4AEX1;
  I4& nStart = forward ? b.I4AEX1 : b.I4AEX2;
  I4& nEnd = forward ? b.I4AEX2 : b.I4AEX1;
  const I4 oldEnd = eEnd;
  const I4 fresh1 = b.I4AEX1, fresh2 = b.I4AEX2;
  eEnd = fresh1;
  nStart = fresh2;
  nEnd = oldEnd;
  wb::pnt(fresh1).I4PARE = e;
  wb::pnt(fresh2).I4PARE = n;
  wb::pnt(oldEnd).I4PARE = n;
  for (const I4 v : {fresh1, fresh2}) {
    wb::pnt(v).I4PEXT = ext;
    wb::pnt(v).I4PEQU = v;
  }
  return n;
}

// The live straight loop edge that runs through x between its ends.
inline I4 edgeThrough(Point x, I4 except = 0) {
  for (const I4 e : liveFaceEdges()) {
    if (e == except || wb::fac(wb::are(e).I4ANF).I4FCOU == wb::are(e).I4ANL) continue;
    const Point a = where(wb::are(e).I4AEX1), b = where(wb::are(e).I4AEX2);
    const Point ab = sub(b, a), ax = sub(x, a);
    const R8 l = norm(ab);
    if (l < 1e-9) continue;
    const R8 s = dot(ax, ab) / (l * l);
    if (s <= 1e-9 || s >= 1 - 1e-9) continue;
    if (norm(cross(ab, ax)) / l > 1e-7) continue;
    return e;
  }
  return 0;
}

// Splits the boundary edge through x and its twin, the halves paired as twins again.
inline void splitAt(V3 point) {
  const Point x = p3(point);
  const I4 e = edgeThrough(x);
  ASSERT_NE(e, 0) << "no edge through the point";
  const I4 t = wb::are(e).I4AJUM;
  const I4 en = splitEdge(e, x);
  if (t <= 0 || t == e) return;
  const I4 tn = splitEdge(t, x);
  // Pair the halves lying on one stretch.
  auto ends = [](I4 a) {
    Point p = where(wb::are(a).I4AEX1), q = where(wb::are(a).I4AEX2);
    return std::pair{p, q};
  };
  auto same = [&](I4 a, I4 b) {
    const auto [p, q] = ends(a);
    const auto [r, s] = ends(b);
    return (norm(sub(p, r)) < 1e-7 && norm(sub(q, s)) < 1e-7) || (norm(sub(p, s)) < 1e-7 && norm(sub(q, r)) < 1e-7);
  };
  if (same(e, t)) {
    makeTwins(e, t);
    makeTwins(en, tn);
  } else {
    makeTwins(e, tn);
    makeTwins(en, t);
  }
}

// The rings of equivalent vertices made again from where the vertices lie: every vertex of
// a live face edge in the ring of the points it coincides with, and of those only; a vertex
// that coincides with no other is in no ring (link 0).
inline void joinRings() {
  std::vector<std::pair<Point, I4>> points;
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) {
    if (wb::are(e).I4ASUI == -1 || wb::are(e).I4AZM < 1 || wb::are(e).I4AEX1 < 1) continue;
    for (const I4 p : {wb::are(e).I4AEX1, wb::are(e).I4AEX2}) {
      points.emplace_back(where(p), p);
      wb::pnt(p).I4PEQU = p;
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      if (norm(sub(points[i].first, points[j].first)) < 1e-7) {
        I4 ier = 0;
        EXPECT_EQ(isbchs(points[i].second, points[j].second, ier), 0)
            << points[i].second << " " << points[j].second << " "
            << (hostlog::last(hostlog::Kind::Trace) ? hostlog::last(hostlog::Kind::Trace)->code : 0);
      }
  for (const auto& [x, p] : points)
    if (wb::pnt(p).I4PEQU == p) wb::pnt(p).I4PEQU = 0;
}

// ---- the fixture ----

class Phase2 : public bttest::WorkBase {
 protected:
  void SetUp() override {
    bttest::WorkBase::SetUp();
    R8 t = 0;
    issgsg(2, t);
  }
  void TearDown() override {
    block.release();
    bttest::WorkBase::TearDown();
  }
  // A solid loaded; its vertex rings are made by joinRings once its edges are pieces.
  I4 loadSolid(Ptr solid) { return bttest::load(solid); }
  // A solid loaded, its edges pieces, its vertices in rings by where they lie.
  I4 prepare(Ptr solid) {
    const I4 vol = loadSolid(solid);
    bttest::layEdgePieces();
    joinRings();
    return vol;
  }
  // A face on the plane z = height whose one loop runs through the corners (a side given
  // again the other way round is the same model edge used both ways); every loop edge that
  // has no twin gets one on no face.  Loaded and prepared; answers its FAC record.
  I4 planeFace(const std::vector<hostmodel::UV>& corners, R8 height = 0) {
    const Ptr plane = hostmodel::plane({0, 0, height}, {1, 0, 0}, {0, 1, 0});
    std::vector<Ptr> edges;
    std::map<std::tuple<R8, R8, R8, R8>, Ptr> made;
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const hostmodel::UV a = corners[k], b = corners[(k + 1) % corners.size()];
      const auto back = made.find({b.u, b.v, a.u, a.v});
      edges.push_back(back != made.end() ? back->second
                                         : (made[{a.u, a.v, b.u, b.v}] = hostmodel::segment(plane, a, b)));
    }
    faceVolume = prepare(hostmodel::face({edges}));
    const I4 f = wb::dom(wb::vol(faceVolume).I4VPR).I4DFPR;
    for (const I4 e : loopEdges(wb::fac(f).I4FLPR))
      if (wb::are(e).I4AJUM <= 0) lone(e);
    return f;
  }
  // Phase 2 on the given volumes (list 1) and (list 2).
  I4 phase2(std::vector<I4> list1, std::vector<I4> list2 = {}, I4 opcode = 1) {
    I4 ier = -1;
    const I4 status = iss200(list1.data(), I4(list1.size()), list2.data(), I4(list2.size()), opcode, block, ier);
    EXPECT_EQ(status, ier == 0 ? 0 : status);
    return ier;
  }
  // The checkers on the result (link faults, consistency), then the work data base closed
  // and the block freed: the host's store and memory sound and no work table left.
  void expectSoundAndClose() {
    {
      I4 faults = -1;
      const std::string caller = "TEST;";
      rt::capture(6);
      issije(1, 0, caller.data(), faults, I4(caller.size()));
      const std::string listing = rt::captured(6);
      EXPECT_EQ(faults, 0) << listing;
    }
    EXPECT_EQ(bttest::consistencyFault(), 0);
    while (wb::WorkBaseNesting > 0) istdel();
    block.release();
    testsupport::expectSound();
  }
  // Box [0,10]^3 against box [5,15]^3 as phase 1 leaves them: the seam is the six edges of
  // the common cube that lie on a face of each box; the faces x, y, z = 10 of the first and
  // x, y, z = 5 of the second carry two cutting edges each.
  struct TwoBoxes {
    hostmodel::Box a, b;
    I4 vol1 = 0, vol2 = 0;
    std::array<I4, 3> cut1{}, cut2{};  // the FAC records of the faces the seam cuts
  };
  TwoBoxes layTwoBoxes() {
    TwoBoxes t = loadTwoBoxes();
    layTwoBoxSeam(t);
    return t;
  }
  TwoBoxes loadTwoBoxes() {
    TwoBoxes t;
    t.a = hostmodel::box({0, 0, 0}, {10, 10, 10});
    t.b = hostmodel::box({5, 5, 5}, {15, 15, 15});
    t.vol1 = loadSolid(t.a.volume);
    t.vol2 = loadSolid(t.b.volume);
    return t;
  }
  static void layTwoBoxSeam(TwoBoxes& t) {
    bttest::layEdgePieces();
    enum { X0, X1, Y0, Y1, Z0, Z1 };
    std::array<I4, 6> fa{}, fb{};
    for (std::size_t k = 0; k < 6; ++k) {
      fa[k] = facOf(t.a.faces[k]);
      fb[k] = facOf(t.b.faces[k]);
    }
    for (const V3 x : {V3{10, 5, 10}, V3{10, 10, 5}, V3{5, 10, 10}, V3{10, 5, 5}, V3{5, 10, 5}, V3{5, 5, 10}})
      splitAt(x);
    const std::vector<std::tuple<I4, I4, V3, V3>> seam = {
        {fa[X1], fb[Y0], {10, 5, 5}, {10, 5, 10}}, {fa[X1], fb[Z0], {10, 5, 5}, {10, 10, 5}},
        {fa[Y1], fb[X0], {5, 10, 5}, {5, 10, 10}}, {fa[Y1], fb[Z0], {5, 10, 5}, {10, 10, 5}},
        {fa[Z1], fb[X0], {5, 5, 10}, {5, 10, 10}}, {fa[Z1], fb[Y0], {5, 5, 10}, {10, 5, 10}}};
    for (const auto& [f1, f2, p, q] : seam) cutSegmentPair(f1, f2, p, q);
    joinRings();
    ringSeamPairs();
    t.cut1 = {fa[X1], fa[Y1], fa[Z1]};
    t.cut2 = {fb[X0], fb[Y0], fb[Z0]};
  }
  // The box [lo, hi] pierced along z by the cylinder of radius r about (cx, cy) from z0 to
  // z1, as phase 1 leaves them: each circle where they meet is two half circles on the
  // box's bottom or top and an iso arc on each half face of the cylinder (angle 0 to pi, pi
  // to 2 pi), whose seam and middle lines are split where they meet the circles.  Phase 2
  // on both; answers the solids and their VOL records, the cylinder's discs in `discs`.
  struct Pierced {
    hostmodel::Box box;
    hostmodel::Cylinder cylinder;
    I4 vol1 = 0, vol2 = 0;
  };
  Pierced pierce(V3 lo, V3 hi, R8 cx, R8 cy, R8 r, R8 z0, R8 z1) {
    const hostmodel::Box a = hostmodel::box(lo, hi);
    const hostmodel::Cylinder c = hostmodel::cylinder({cx, cy, z0}, {cx, cy, z1}, r);
    const I4 box = loadSolid(a.volume), cyl = loadSolid(c.volume);
    bttest::layEdgePieces();
    joinRings();
    discs = {facOf(c.faces[2]), facOf(c.faces[3])};
    const std::array<I4, 2> halves = {facOf(c.faces[0]), facOf(c.faces[1])};
    const Point e1 = geomrec::normalTo({0, 0, 1}, {0, 0, 0}), e2 = cross({0, 0, 1}, e1);
    const V3 u{e1[0], e1[1], e1[2]}, w{e2[0], e2[1], e2[2]};
    for (const R8 z : {lo.z, hi.z})
      for (const R8 side : {r, -r}) splitAt({cx + side * u.x, cy + side * u.y, z});
    for (const bool top : {false, true}) {
      const R8 z = top ? hi.z : lo.z;
      const I4 boxFace = facOf(a.faces[top ? 5 : 4]);
      for (I4 k = 0; k < 2; ++k) {
        // the top circle runs with the angle, the bottom one against it
        const R8 t0 = k * kPi, t1 = (k + 1) * kPi;
        const I4 onBox = top ? cutCircle(boxFace, {cx, cy, z}, u, w, r, t0, t1)
                             : cutCircle(boxFace, {cx, cy, z}, u, w, r, t1, t0);
        makeTwins(onBox, cutIsoArc(halves[std::size_t(k)], (z - z0) / (z1 - z0), 2 * k + 1, 2 * k + 2));
      }
    }
    joinRings();
    ringSeamPairs();
    EXPECT_EQ(phase2({box}, {cyl}), 0);
    return {a, c, box, cyl};
  }
  // The result of phase 2 on two boxes: 9 faces each, every cut face replaced in its place
  // by an L of 6 edges (area 75) and a square of 4 (area 25) that meet along two pairs of
  // twin edges, one of each pair a cutting edge, the other a new edge with new vertices in
  // the rings of its twin's.
  void expectTwoBoxesSplit(const TwoBoxes& t, const std::vector<I4>& before1, const std::vector<I4>& before2) {
    for (const I4 vol : {t.vol1, t.vol2}) {
      SCOPED_TRACE(vol);
      const std::vector<I4> faces = volumeFaces(vol);
      const std::vector<I4>& before = vol == t.vol1 ? before1 : before2;
      const std::array<I4, 3>& cut = vol == t.vol1 ? t.cut1 : t.cut2;
      ASSERT_EQ(faces.size(), 9u);
      std::size_t k = 0;
      for (const I4 old : before) {
        if (std::find(cut.begin(), cut.end(), old) == cut.end()) {
          EXPECT_EQ(faces[k++], old);
          continue;
        }
        EXPECT_EQ(wb::fac(old).I4FSUI, -1);
        const I4 f = faces[k++], g = faces[k++];
        const bool lFirst = edgeCounts(f) == std::vector<std::size_t>{6};
        const I4 l = lFirst ? f : g, s = lFirst ? g : f;
        EXPECT_EQ(edgeCounts(l), std::vector<std::size_t>{6});
        EXPECT_EQ(edgeCounts(s), std::vector<std::size_t>{4});
        EXPECT_NEAR(planarArea(l), 75.0, 1e-6);
        EXPECT_NEAR(planarArea(s), 25.0, 1e-6);
        EXPECT_TRUE(cuttingEdges(f).empty());
        EXPECT_TRUE(cuttingEdges(g).empty());
        for (const I4 h : {f, g}) {
          EXPECT_EQ(wb::fac(h).I2FZT, 2);
          EXPECT_EQ(wb::fac(h).IFJEL, 0);
          EXPECT_EQ(wb::fac(h).IFJELO, wb::fac(old).IFJELO);
        }
        I4 shared = 0;
        for (const I4 x : loopEdges(wb::fac(l).I4FLPR))
          for (const I4 y : loopEdges(wb::fac(s).I4FLPR))
            if (wb::are(x).I4AJUM == y) {
              ++shared;
              EXPECT_EQ(wb::are(y).I4AJUM, x);
              const std::vector<I4> ring1 = bttest::ringOf(wb::are(x).I4AEX1);
              const std::vector<I4> ring2 = bttest::ringOf(wb::are(x).I4AEX2);
              EXPECT_NE(std::find(ring1.begin(), ring1.end(), wb::are(y).I4AEX1), ring1.end());
              EXPECT_NE(std::find(ring2.begin(), ring2.end(), wb::are(y).I4AEX2), ring2.end());
            }
        EXPECT_EQ(shared, 2);
      }
    }
  }
  WorkAreaBlock block{};
  std::vector<I4> discs;  // the cylinder's bottom and top after pierce
  I4 faceVolume = 0;  // the VOL record of the last planeFace
};

// Split graphs laid by hand: vertices by label (each its own record), edges between them and
// their uses.
class HandLaidGraph : public bttest::WorkBase {
 protected:
  I4 vertex(I4 label) {
    I4 p = 0, ier = 0;
    EXPECT_EQ(istnps(p, 0, ier), 0);
    labels.resize(std::size_t(wb::pntTable().NBX), 0);
    labels[std::size_t(p - 1)] = label;
    return p;
  }
  I4 edge(I4 a, I4 b) {
    I4 e = 0, ier = 0;
    EXPECT_EQ(istnas(e, 0, ier), 0);
    wb::are(e).I4AEX1 = a;
    wb::are(e).I4AEX2 = b;
    return e;
  }
  static SplitEdgeUse use(I4 e, I4 kind, I4 component, I4 face = 1, I4 direction = 0, I4 state = 0) {
    SplitEdgeUse u{};
    u.edge = e;
    u.kind = kind;
    u.component = component;
    u.face = face;
    u.direction = direction;
    u.state = state;
    return u;
  }
  std::vector<I4> labels;
};

}  // namespace p2test


namespace p5test {

inline I4 num(I4 pointer) { return hostmodel::num(pointer); }
inline I4 ptr(I4 number) { return hostmodel::ptr(number); }

// The vertex rings of a VOL record just loaded, as the Boolean driver makes them (the check,
// or the consolidation and the second check).
inline void rings(I4 vol) {
  I4 ier = 0;
  istch23(vol, ier);
  if (ier == -1) {
    EXPECT_EQ(istch3(vol, ier), 0);
    EXPECT_EQ(istch22(vol, ier), 0);
  }
  EXPECT_EQ(ier, 0);
}

// Loads a solid (element pointer): its VOL record, the rings of its vertices, a piece on
// each edge (the model edge recorded on its face's support) with the vertices' EXT points.
inline I4 load(I4 solid) {
  I4 vol = 0, ier = -1;
  EXPECT_EQ(istchx(num(solid), 0, nullptr, vol, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  rings(vol);
  bttest::layEdgePieces();
  return vol;
}

// A result volume as phase 3 leaves it: a new VOL record holding the operand's domains,
// IVJELO the operand's element; the operand keeps no domain.
inline I4 resultOf(I4 operand) {
  I4 r = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::VOL), r, ier), 0);
  const VolRecord from = wb::vol(operand);
  VolRecord& v = wb::vol(r);
  v = VolRecord{};
  v.IVJELO = from.IVJELO;
  v.I4VPR = from.I4VPR;
  v.I2VND = from.I2VND;
  v.I2VIND = 1;
  v.I2VOK = 1;
  for (I4 d = v.I4VPR; d > 0; d = wb::dom(d).I4DSUI) wb::dom(d).I4DVO = r;
  wb::vol(operand).I4VPR = -1;
  return r;
}

// A new last domain of the result volume holding the given FAC records in order (taken out
// of the domains they were loaded with).
inline I4 appendDomain(I4 result, const std::vector<I4>& faces) {
  I4 dom = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::DOM), dom, ier), 0);
  wb::dom(dom) = DomRecord{};
  wb::dom(dom).I4DVO = result;
  wb::dom(dom).kind = 2;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    FacRecord& f = wb::fac(faces[k]);
    f.I4FDOM = dom;
    f.I4FSUI = k + 1 < faces.size() ? faces[k + 1] : 0;
  }
  wb::dom(dom).I4DFPR = faces.front();
  I4 d = wb::vol(result).I4VPR;
  if (d <= 0) {
    wb::vol(result).I4VPR = dom;
  } else {
    while (wb::dom(d).I4DSUI > 0) d = wb::dom(d).I4DSUI;
    wb::dom(d).I4DSUI = dom;
  }
  return dom;
}
// A result volume without domains, from the operand of a VOL record.
inline I4 emptyResult(I4 operand) {
  I4 r = 0, ier = 0;
  EXPECT_EQ(istali(I4(Entity::VOL), r, ier), 0);
  wb::vol(r) = VolRecord{};
  wb::vol(r).IVJELO = wb::vol(operand).IVJELO;
  return r;
}
// The face of a solid of one face loaded alone, taken out of its VOL record.
inline I4 loadedFace(I4 face);

// The faces of a VOL record in isblvf order.
inline std::vector<I4> facesOf(I4 vol) {
  std::vector<I4> faces;
  I4 dom = 0, face = 0;
  while (isblvf(vol, dom, face, face) == 0 && face > 0) faces.push_back(face);
  return faces;
}

// One call of phase 5.
struct Phase5 {
  WorkAreaBlock block{};
  I4 volumes[8] = {};
  ResultCounts counts{0, 0, 0};
  std::vector<std::uint64_t> options{0, 0};

  I4 run(const std::vector<I4>& operands1, const std::vector<I4>& operands2, const std::vector<I4>& results, I4 code = 1,
         std::int8_t standard = 0, I4 phase4 = 0) {
    block.reset();
    for (std::size_t k = 0; k < results.size(); ++k) volumes[k] = results[k];
    counts = ResultCounts{I4(results.size()), 0, 0};
    I4 ier = -5;
    iss500(operands1.data(), I4(operands1.size()), operands2.empty() ? operands1.data() : operands2.data(),
           I4(operands2.size()), code, options.data(), volumes, counts, phase4, standard, block, ier);
    return ier;
  }
  void release() { block.release(); }
};

inline I4 loadedFace(I4 face) {
  const I4 vol = load(face);
  const I4 f = wb::dom(wb::vol(vol).I4VPR).I4DFPR;
  wb::vol(vol).I4VPR = -1;
  return f;
}

// The model element written for a result VOL record, and its type.
inline I4 written(I4 vol) { return wb::vol(vol).IVJEL > 0 ? ptr(wb::vol(vol).IVJEL) : 0; }

// The checks of a written solid: read back as the loader reads it, reloaded into a fresh
// work data base whose link checker and consistency check find nothing.
struct Written {
  testsupport::Reading reading;
  I4 faces = 0, edges = 0;
};
inline Written check(I4 solid) {
  Written w;
  w.reading = testsupport::readSolid(solid, false);
  testsupport::checkTwins(w.reading);
  const auto off = testsupport::offSupports(w.reading);
  EXPECT_LE(off.edge, blk::TOL(2) / 100) << "edge " << off.worstEdge << " off its supports";
  EXPECT_LE(off.geometry, blk::TOL(2) / 100) << "the geometry of edge " << off.worstGeometry << " off its supports";
  w.faces = I4(w.reading.faceSenses.size());
  w.edges = I4(w.reading.uses.size());
  while (wb::WorkBaseNesting > 0) istdel();
  istini();
  I4 vol = 0, ier = -1;
  EXPECT_EQ(istchx(num(solid), 0, nullptr, vol, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  rings(vol);
  bttest::layEdgePieces();
  EXPECT_EQ(bttest::checkerFaults(0), 0);
  EXPECT_EQ(bttest::consistencyFault(), 0);
  istdel();
  return w;
}

using testsupport::workBaseTables;

// Each test starts from an empty host with an open work data base, and leaves the mode
// words as found.
class Result : public bttest::WorkBase {
 protected:
  void TearDown() override {
    bttest::WorkBase::TearDown();
    I4 words[2] = {0, 0};
    soomod(4, words);
  }
};

// The option list of one tag-2 option: output mode, side modes of operands 1 and 2.
inline std::vector<std::uint64_t> seamOption(I4 output, I4 side1, I4 side2) {
  std::vector<std::uint64_t> w{1, 3u | (2u << 16), std::uint64_t(std::uint32_t(output)) | std::uint64_t(std::uint32_t(side1)) << 32,
                               std::uint64_t(std::uint32_t(side2)), 0};
  return w;
}

// The option list of one tag-3 option whose values hold an empty GrowList of 32-bit
// entries over dynar (the face history).
inline std::vector<std::uint64_t> historyOption() {
  std::vector<std::uint64_t> words(6, 0);
  words[0] = 1;
  words[1] = 4u | (3u << 16);
  const GrowList list{0, 0, 0, 0, 2};
  std::memcpy(&words[2], &list, sizeof list);
  return words;
}

// The distance between the end points of a curve (its length when it is straight).
inline R8 lengthOf(I4 curve) {
  R8 e[6];
  I4 ier = 0;
  EXPECT_EQ(tmnext(curve, e, ier), 0);
  return std::sqrt(cadis(e, e + 3, 3));
}

}  // namespace p5test
