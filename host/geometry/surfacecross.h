// What the crossings of lines and curves with offset surfaces share (internal to the
// stand-in): the grid to search (the surface itself, or its fitted offset in a work table of
// the host), the polish of a crossing on the exact offset, and the planar-grid test.
#pragma once

#include <memory>
#include <optional>

#include "feet.h"
#include "intersect.h"
#include "offset.h"
#include "platform/types.h"

namespace geo {

// The surface offset by d as a sheet to subdivide.  For d = 0 the grid itself; otherwise
// its fitted offset (fitOffset), held in a work table of the host (altes kind 3 on data)
// that the object releases.  `slack` is the fit's deviation, by which hulls are grown.
class OffsetSheet {
 public:
  OffsetSheet(const OffsetSheet&) = delete;
  OffsetSheet& operator=(const OffsetSheet&) = delete;
  ~OffsetSheet();
  // IER 0; 161 an unreadable record, 23 a normal that vanishes, 36 the table refused.
  static I4 make(const void* surface, R8 d, std::unique_ptr<OffsetSheet>& out);

  const Grid& grid() const { return grid_; }  // the surface's own grid
  const ix::Sheet& sheet() const { return sheet_; }  // what to search
  R8 offset() const { return d_; }
  R8 slack() const { return slack_; }

 private:
  OffsetSheet(Grid g, R8 d) : grid_(std::move(g)), d_(d) {}
  Grid grid_;
  R8 d_;
  R8 slack_ = 0.0;
  I4 handle_ = 0;
  ix::Sheet sheet_;
};

// Newton on the exact offset surface from a crossing found on the searched sheet: the line
// p + s e (e unit), the crossing's (U, V, s) refined in place; false without convergence.
bool polishOnLine(const Grid& g, R8 d, const Point3& p, const Point3& e, R8& U, R8& V, R8& s);
// The same for a space arc at parameter t.
bool polishOnArc(const Grid& g, R8 d, const void* arc, R8& U, R8& V, R8& t);

// A stretch of a line or curve between two touching crossings a and b lies on the offset
// surface: its middle point has a foot on it (Newton from (U, V)) within the tolerance, and
// a and b are farther apart than that.
bool liesOn(const Grid& g, R8 d, const Point3& middle, R8 U, R8 V, const Point3& a, const Point3& b, R8 tolerance);
// The code of a crossing search: 368 with a touching crossing, 50 with more crossings than
// the room, 0.
I4 crossingCode(bool touching, std::size_t found, I4 room);
// Cell (from 1) and fraction of global grid parameters.
struct CellPoint {
  I4 iu, iv;
  R8 u, v;
};
CellPoint cellPoint(const Grid& g, R8 U, R8 V);

// A grid whose cells all lie in one plane (within 1e-9 of the surface's size): a point of
// it and its unit normal (the direction of Su x Sv); nullopt otherwise.
struct PlaneOf {
  Point3 point, normal;
};
std::optional<PlaneOf> planarGrid(const Grid& g);

}  // namespace geo
