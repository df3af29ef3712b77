// Helpers of the tests of edge deletion, cutting, vertex sorting, cells, repair and the
// comparisons: loaded solids with their rings and pieces, the edges of a loop, a copy of the
// work tables to compare, and the debug level.
#pragma once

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

}  // namespace bttest
