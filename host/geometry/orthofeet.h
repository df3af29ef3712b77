// Every orthogonal foot of a point on a patch grid (internal to the stand-in): the points
// of the surface where the point's offset is normal to it, whatever kind of stationary
// point of the distance they are (nearest, saddle, farthest), found on the grid of
// feet.h.
#pragma once

#include <vector>

#include "feet.h"
#include "platform/types.h"

namespace geo {

struct OrthogonalFoot {
  R8 U, V;       // global parameters (cell i covers [i - 1, i])
  Jet jet;       // the surface there
  R8 distance;   // from the point
  bool border;   // on an open side, normal to the surface along the side only
};

// The feet of p on the grid sorted by increasing distance: seeds where the offset's
// component along the surface is smallest on each cell's 9 x 9 samples (and along each
// open side), Newton on the gradient of the squared distance across cells (the seam of a
// closed grid wrapped).  A foot counts when its offset along the surface vanishes (within
// rounding); with border > 0 also a point of an open side whose offset along the side
// vanishes and whose offset across it is at most `border`.  Feet closer than `merge` to an
// earlier one are merged into it.
std::vector<OrthogonalFoot> orthogonalFeet(const Grid& g, const Point3& p, R8 merge, R8 border);

}  // namespace geo
