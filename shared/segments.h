// Straight segments on planes in closed form: the point and the first derivative of a UvArc
// of two coefficients on a plane, as appas gives them, and a plane's point (the
// classification's edge ends and point tests, the toolkit's lengths of stretches,
// the elements' boxes and face points).
#pragma once

#include <cstddef>

#include "platform/records.h"
#include "platform/types.h"

namespace seg {

// The point of a plane record at its parameters (u, v).
inline void planePoint(const rec::PlaneRecord& pl, R8 u, R8 v, R8* p) {
  p[0] = pl.x0 + u * pl.ux + v * pl.vx;
  p[1] = pl.y0 + u * pl.uy + v * pl.vy;
  p[2] = pl.z0 + u * pl.uz + v * pl.vz;
}

// Whether a UvArc record holds two coefficients a coordinate: its image on a plane is a
// straight segment.
inline bool isSegment(const std::byte* arc) {
  const auto head = rec::load<rec::ArcHeader>(arc);
  return head.order == 2 && head.length >= rec::UvArc::words(2);
}

// The point in space at t of a segment's arc on the plane of record `plane`.
inline void point(const std::byte* arc, const std::byte* plane, R8 t, R8* p) {
  const R8 u = rec::f64w(arc, rec::UvArc::uWord(2)) * t + rec::f64w(arc, rec::UvArc::uWord(1));
  const R8 v = rec::f64w(arc, rec::UvArc::vWord(2, 2)) * t + rec::f64w(arc, rec::UvArc::vWord(2, 1));
  planePoint(rec::load<rec::PlaneRecord>(plane), u, v, p);
}

// Its derivative in t, the same at every t.
inline void derivative(const std::byte* arc, const std::byte* plane, R8* d) {
  const auto pl = rec::load<rec::PlaneRecord>(plane);
  const R8 du = rec::f64w(arc, rec::UvArc::uWord(2)), dv = rec::f64w(arc, rec::UvArc::vWord(2, 2));
  d[0] = pl.ux * du + pl.vx * dv;
  d[1] = pl.uy * du + pl.vy * dv;
  d[2] = pl.uz * du + pl.vz * dv;
}

}  // namespace seg
