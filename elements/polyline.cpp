// plyloc: a crossing count along a band of half-width tol around the point's first
// coordinate (or its second, when the last point lies in that band), with the hits on
// vertices and segments taken within tol.

#include <cmath>

#include "elements/polyline.h"

extern "C" {

I4 plyloc(const R8* P, const R8* table, cI S, cI K, cI N, I index, R parameter, cR tol) {
  if (N < 1 || S < 1 || K < 1 || K > S) {
    index = 0;
    return 1;
  }
  // Coordinate c (1 or 2) of point i (1..N; 0 stands for N).
  auto coord = [&](I4 i, int c) {
    if (i == 0) i = N;
    return table[I8(i - 1) * S + (c == 1 ? 0 : K - 1)];
  };
  int ca = 1, cb = 2;  // the coordinates in the roles a and b
  const R8 p1 = P[0], p2 = P[K - 1];
  bool exchanged = false;
  if (std::fabs(p1 - coord(N, 1)) <= tol) {
    index = N;
    if (std::fabs(p2 - coord(N, 2)) <= tol) return 0;
    ca = 2;
    cb = 1;
    exchanged = true;
  }
  const R8 p = exchanged ? p2 : p1, q = exchanged ? p1 : p2;
  auto a = [&](I4 i) { return coord(i, ca); };
  auto b = [&](I4 i) { return coord(i, cb); };

  bool sidePrev = p - a(N) > 0;
  R8 pStar = sidePrev ? p - tol : p + tol;
  bool farPrev = true, farbPrev = false;
  R8 sb = 0;
  I4 hits = 0, parity = 1, winding = 0;
  for (I4 i = 1; i <= N; ++i) {
    const bool side = pStar - a(i) > 0;
    if (side == sidePrev && farPrev && pStar - a(i) != 0) continue;
    const R8 dA = p - a(i), dB = q - b(i);
    R8 s = q - b(i - 1) > 0 ? 1 : -1;
    bool far = false, byBStep = false;
    bool crossing = false;  // count a crossing; else on to the next point
    bool segment = true;    // examine the segment for a hit
    if (std::fabs(dB) <= tol) {
      if (std::fabs(dA) <= tol) {
        index = i;
        return 0;
      }
      far = true;
    } else {
      byBStep = true;
      sb = dB > 0 ? 1 : -1;
      farbPrev = std::fabs(q - b(i - 1)) > tol;
      far = std::fabs(dA) > tol;
      if (!farbPrev || sb != s) {
        if (!far) s = sb;
      } else {  // both ends beyond tol on the same side of q
        farPrev = far;
        segment = false;
        crossing = far;
      }
    }
    if (segment) {
      const R8 DA = a(i - 1) - a(i), DB = b(i - 1) - b(i);
      if (!farPrev || !far) {  // an end of the segment lies in the band
        const R8 t = s > 0 ? tol : -tol;
        const bool hit = (!farPrev && !far) || std::fabs((dB - t) * DA - dA * DB) <= std::fabs(DB) * tol;
        if (hit && ++hits == 1) {
          index = -i;
          parameter = (dB - t) / DB;
        }
        farPrev = far;
        crossing = far;
      } else {  // both ends outside the band: the segment crosses it
        if (!farbPrev && byBStep) s = -sb;
        const R8 cross = dB * DA - dA * DB;
        const R8 w = s * (sidePrev ? 1 : -1) * DB + DA;
        if (std::fabs(cross) <= std::fabs(w) * tol && ++hits == 1) {
          index = -i;
          parameter = dA / DA;
        }
        farPrev = true;
        s = cross > 0 ? w : -w;
        crossing = true;
      }
    }
    if (!crossing) continue;
    if (s > 0 && side != sidePrev) {
      parity = -parity;
      winding += side ? 1 : -1;
    }
    pStar = side ? p - tol : p + tol;
    sidePrev = side;
  }
  if (hits == 1) return 0;
  if (hits >= 2) return -hits;
  index = exchanged ? winding : -winding;
  return parity;
}

}  // extern "C"
