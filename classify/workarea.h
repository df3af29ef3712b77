// The layouts the point classification keeps in the host's shared blocks utili2 (the
// point-in-face tests) and utilit (the rays of the point-in-volume test).  Internal to
// classify/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "shared/blocks.h"

namespace cls {

// The sizes the host gives the two blocks.
inline constexpr std::size_t kUtili2Bytes = 65536;
inline constexpr std::size_t kUtilitBytes = 4096;

// utili2 bytes 0 to 663: the angle integral's work area, the coefficients of the arc seen
// from the point (x = u - pu, y = v - pv) and of their derivatives.
inline constexpr I4 kAngleOrder = 21;  // most coefficients an arc of the integral may have
struct AngleWorkArea {
  R8 x[kAngleOrder];
  R8 y[kAngleOrder];
  R8 dx[kAngleOrder - 1];
  R8 dy[kAngleOrder - 1];
  I4 n, n1;  // coefficients of x and y, of x' and y'
};
static_assert(offsetof(AngleWorkArea, x) == 0 && offsetof(AngleWorkArea, y) == 168 &&
              offsetof(AngleWorkArea, dx) == 336 && offsetof(AngleWorkArea, dy) == 496 &&
              offsetof(AngleWorkArea, n) == 656 && offsetof(AngleWorkArea, n1) == 660 &&
              sizeof(AngleWorkArea) == 664);

// utili2 bytes 1040 to 1055: the point the projection engine classifies.
inline constexpr std::size_t kEnginePointByte = 1040;

// utili2 bytes 4096 to 4119: the point-in-face test's three tolerance words (while the
// engine runs: tol, tol^2, T^2; during the walk: tol^2, T^2, T^2), then from byte 4120
// one logical byte per edge of the current loop, true when the edge runs reversed.
inline constexpr std::size_t kToleranceByte = 4096;
struct PointFaceWords {
  R8 first, second, third;
};
static_assert(sizeof(PointFaceWords) == 24);
inline constexpr std::size_t kEdgeFlagsByte = kToleranceByte + sizeof(PointFaceWords);
static_assert(kEdgeFlagsByte == 4120);
// Edges of one loop whose flags utili2 holds.
inline constexpr I4 kEdgeFlagRoom = I4(kUtili2Bytes - kEdgeFlagsByte);

inline AngleWorkArea& angleWorkArea() { return *reinterpret_cast<AngleWorkArea*>(blk::utili2()); }
inline R8* enginePoint() { return reinterpret_cast<R8*>(blk::utili2() + kEnginePointByte); }
inline PointFaceWords& pointFaceWords() { return *reinterpret_cast<PointFaceWords*>(blk::utili2() + kToleranceByte); }
// Flag byte of edge k (from 1) of the current loop; k within kEdgeFlagRoom.
inline std::int8_t* edgeFlags() { return reinterpret_cast<std::int8_t*>(blk::utili2() + kEdgeFlagsByte); }

// utilit from its first byte: the ray and the hits of one surface.
inline constexpr I4 kRayHits = 10;
struct RayArea {
  R8 direction[3];
  R8 point[3];
  R8 u[kRayHits], v[kRayHits], t[kRayHits];
  I4 uCells[kRayHits], vCells[kRayHits];
};
static_assert(offsetof(RayArea, direction) == 0 && offsetof(RayArea, point) == 24 && offsetof(RayArea, u) == 48 &&
              offsetof(RayArea, v) == 128 && offsetof(RayArea, t) == 208 && offsetof(RayArea, uCells) == 288 &&
              offsetof(RayArea, vCells) == 328 && sizeof(RayArea) == 368 && sizeof(RayArea) <= kUtilitBytes);
inline RayArea& rayArea() { return *reinterpret_cast<RayArea*>(blk::utilit()); }

}  // namespace cls
