// The saddle z = x y over the unit square as one bilinear patch: the limited surface, its
// four boundary lines counter-clockwise from the origin (line elements, each with its edge
// on the surface on its line's ring) and the face they bound.
#pragma once

#include <array>

#include "host/geomrec.h"
#include "host/testmodel.h"

namespace testsupport {

struct Saddle {
  I4 surface = 0, face = 0;
  std::array<hostmodel::Wire, 4> sides{};  // (0,0,0)-(1,0,0), (1,0,0)-(1,1,1), (1,1,1)-(0,1,0), (0,1,0)-(0,0,0)
  std::array<I4, 4> edges{};
};

inline Saddle saddle() {
  geomrec::Cell cell;
  cell.coef.assign(12, 0.0);
  cell.at(2, 1, 1) = 1;  // x = u
  cell.at(1, 2, 2) = 1;  // y = v
  cell.at(2, 2, 3) = 1;  // z = u v
  Saddle s;
  s.surface = hostmodel::surface(geomrec::patchGridRecord(1, 1, {cell}));
  const hostmodel::V3 corner[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
  const hostmodel::UV uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    s.sides[std::size_t(k)] = hostmodel::line(corner[k], corner[(k + 1) % 4]);
    s.edges[std::size_t(k)] = hostmodel::segment(s.surface, uv[k], uv[(k + 1) % 4], s.sides[std::size_t(k)].geometry);
  }
  s.face = hostmodel::face({{s.edges[0], s.edges[1], s.edges[2], s.edges[3]}});
  return s;
}

}  // namespace testsupport
