// Helpers of the tests of edge deletion, cutting, vertex sorting, cells, repair and the
// comparisons: loaded solids with their rings and pieces, the edges of a loop, a copy of the
// work tables to compare, and the debug level.
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "booltools/fixture.h"
#include "intersect/intersect.h"
#include "platform/maths.h"

namespace bttest {

// A box, box with a hole, ... loaded with its rings built and every edge on its model
// edge's piece (vertices on the piece's ends).
inline I4 loadWithPieces(I4 solid) {
  const I4 vol = load(solid);
  I4 ier = -1;
  EXPECT_EQ(istch22(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  layEdgePieces();
  return vol;
}

// The edges of a loop from its first edge along I4ASUI; empty when it does not come back.
inline std::vector<I4> loopEdges(I4 loop) {
  std::vector<I4> out;
  const I4 first = wb::loo(loop).I4LAPR;
  for (I4 a = first; a >= 1 && a <= wb::areTable().NBX; a = wb::are(a).I4ASUI) {
    out.push_back(a);
    if (I4(out.size()) > wb::areTable().NBX) return {};
    if (wb::are(a).I4ASUI == first) return out;
  }
  return {};
}

// The loops of a face along I4LSUI.
inline std::vector<I4> faceLoops(I4 face) {
  std::vector<I4> out;
  for (I4 l = wb::fac(face).I4FLPR; l >= 1 && I4(out.size()) <= wb::looTable().NBX; l = wb::loo(l).I4LSUI)
    out.push_back(l);
  return out;
}

// The faces of a domain along I4FSUI.
inline std::vector<I4> domainFaces(I4 dom) {
  std::vector<I4> out;
  for (I4 f = wb::dom(dom).I4DFPR; f >= 1 && I4(out.size()) <= wb::facTable().NBX; f = wb::fac(f).I4FSUI)
    out.push_back(f);
  return out;
}

// The record bytes of the seven tables (NBX records each) and their counts.
struct Tables {
  std::vector<std::byte> bytes;
  std::vector<I4> counts;
  bool operator==(const Tables&) const = default;
};
inline Tables tables() {
  Tables t;
  for (I4 e = 1; e <= kEntityCount; ++e) {
    const Entity entity = static_cast<Entity>(e);
    const I4 n = wb::table(entity).NBX;
    t.counts.push_back(n);
    if (n == 0) continue;
    const std::byte* first = wb::recordAddress(entity, 1);
    t.bytes.insert(t.bytes.end(), first, first + std::size_t(n) * wb::recordWords(entity) * 8);
  }
  return t;
}

// Where vertex p lies, evaluated on its edge's piece.
inline rec::Point3 at(I4 p) {
  rec::Point3 xyz{};
  const I4 piece = wb::are(wb::pnt(p).I4PARE).I4AZM, ext = wb::pnt(p).I4PEXT;
  I4 ier = 0;
  EXPECT_EQ(isgeva(piece, 1, &ext, 1, xyz.data(), ier), 0);
  return xyz;
}

// The start and end vertices of an edge in its loop's direction.
inline I4 startOf(I4 e) { return wb::are(e).I2ASNS >= 1 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; }
inline I4 endOf(I4 e) { return wb::are(e).I2ASNS >= 1 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1; }

inline void setDebugLevel(I4 level) {
  I4 ier = 0;
  toudiss(1, 1, level, ier);
}

// The link checker by volumes and the consistency check find nothing.  (The checker by
// tables also reads deleted edges, whose previous links are left as they were.)
inline void expectSound() {
  EXPECT_EQ(checkerFaults(1), 0);
  EXPECT_EQ(consistencyFault(), 0);
}

// ---- faces laid by hand on the plane z = 0 ----

using XY = std::array<R8, 2>;

// Faces built into the work data base record by record: each loop a ring of straight edges
// through the given points (plane coordinates x, y; or fractions of one cell of a limited
// surface given as support), each edge on the piece of its own model segment with its ends
// at the piece's two EXT points, consecutive ends in one ring, each edge with a virtual twin
// (face -1, piece -1, alone in no loop) unless paired otherwise.
class PlanarFaces {
 public:
  explicit PlanarFaces(I4 support = 0, I4 cellU = 1, I4 cellV = 1) : cellU_(cellU), cellV_(cellV) {
    plane = support != 0 ? support : hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    I4 ier = 0;
    EXPECT_EQ(istali(I4(Entity::FON), fon, ier), 0);
    wb::fon(fon) = FonRecord{num(plane), 0, 0, 0};
    EXPECT_EQ(istali(I4(Entity::VOL), vol, ier), 0);
    EXPECT_EQ(istali(I4(Entity::DOM), dom, ier), 0);
    wb::vol(vol) = VolRecord{999, 999, dom, 0, 1, 1, 0, 1};
    wb::dom(dom) = DomRecord{vol, 0, 0, 1, 0};
  }

  // An edge from a to b on a new piece, not yet in any loop.
  I4 edge(XY a, XY b) {
    const I4 model = hostmodel::segment(plane, {a[0], a[1]}, {b[0], b[1]}, 0, cellU_, cellV_);
    I4 piece = 0, first = 0, last = 0, ier = 0, e = 0;
    EXPECT_EQ(isgjar(model, num(plane), piece, first, last, ier), 0);
    EXPECT_EQ(istnar(piece, fon, e, ier), 0);
    AreRecord& r = wb::are(e);
    r.IAJEL = r.IAJELO = num(model);
    r.I2ASNS = 1;
    r.I4AJUM = 0;
    wb::pnt(r.I4AEX1).I4PEXT = first;
    wb::pnt(r.I4AEX2).I4PEXT = last;
    return e;
  }

  // A virtual twin for e.
  static I4 virtualTwin(I4 e) {
    I4 n = 0, ier = 0;
    EXPECT_EQ(istnas(n, 0, ier), 0);
    AreRecord& v = wb::are(n);
    v.I4ANF = -1;
    v.I4AZM = -1;
    v.I4AEX1 = v.I4AEX2 = -1;
    v.I4APRC = v.I4ASUI = n;
    v.I4AJUM = e;
    v.I2ASNS = I2(-wb::are(e).I2ASNS);
    wb::are(e).I4AJUM = n;
    return n;
  }

  // A face of the given loops (the first the outer one), appended to the domain's list;
  // answers the face and, in `edges`, the edges loop by loop.
  I4 face(const std::vector<std::vector<XY>>& loops, std::vector<std::vector<I4>>* edges = nullptr,
          bool twins = true) {
    I4 f = 0, ier = 0;
    EXPECT_EQ(istali(I4(Entity::FAC), f, ier), 0);
    FacRecord r{};
    r.I4FDOM = dom;
    r.I2FOR = 1;
    r.I2FNC = I2(loops.size());
    r.I2FOK = 1;
    wb::fac(f) = r;
    I4 previousLoop = 0;
    for (const std::vector<XY>& points : loops) {
      I4 l = 0;
      EXPECT_EQ(istali(I4(Entity::LOO), l, ier), 0);
      std::vector<I4> ring;
      for (std::size_t k = 0; k < points.size(); ++k) ring.push_back(edge(points[k], points[(k + 1) % points.size()]));
      for (std::size_t k = 0; k < ring.size(); ++k) {
        AreRecord& a = wb::are(ring[k]);
        a.I4ANF = f;
        a.I4ANL = l;
        a.I4APRC = ring[(k + ring.size() - 1) % ring.size()];
        a.I4ASUI = ring[(k + 1) % ring.size()];
        if (twins) virtualTwin(ring[k]);
      }
      for (std::size_t k = 0; k < ring.size(); ++k)
        EXPECT_EQ(isbchs(wb::are(ring[k]).I4AEX2, wb::are(ring[(k + 1) % ring.size()]).I4AEX1, ier), 0);
      wb::loo(l) = LooRecord{f, 0, ring.front(), I2(previousLoop == 0 ? 1 : -1), 0};
      if (previousLoop == 0)
        wb::fac(f).I4FLPR = l;
      else
        wb::loo(previousLoop).I4LSUI = l;
      previousLoop = l;
      if (edges != nullptr) edges->push_back(ring);
    }
    // Appended to the domain's face list.
    if (wb::dom(dom).I4DFPR == 0) {
      wb::dom(dom).I4DFPR = f;
    } else {
      I4 x = wb::dom(dom).I4DFPR;
      while (wb::fac(x).I4FSUI > 0) x = wb::fac(x).I4FSUI;
      wb::fac(x).I4FSUI = f;
    }
    return f;
  }

  // The model face of the face's edges (their model segments), made its IFJEL.
  static I4 modelFace(I4 f) {
    std::vector<std::vector<I4>> loops;
    for (const I4 l : faceLoops(f)) {
      loops.emplace_back();
      for (const I4 e : loopEdges(l)) loops.back().push_back(hostmodel::ptr(wb::are(e).IAJEL));
    }
    const I4 model = hostmodel::face(loops);
    wb::fac(f).IFJEL = wb::fac(f).IFJELO = num(model);
    return model;
  }

  I4 plane = 0, fon = 0, vol = 0, dom = 0;

 private:
  I4 cellU_ = 1, cellV_ = 1;
};

// Where vertex p lies in the plane z = 0.
inline XY xyOf(I4 p) {
  const rec::Point3 q = at(p);
  return {q[0], q[1]};
}

}  // namespace bttest
