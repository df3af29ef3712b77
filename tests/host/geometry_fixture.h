// Test shapes of the curve and surface routines: the record makers' surfaces beside their
// exact analytic forms, and small readers of element zones.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "host/cdb_internal.h"
#include "host/geometry/fit.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace geotest {

using geomrec::Words;
using rec::Point3;
inline constexpr double kPi = std::numbers::pi;

inline Point3 sub(Point3 a, Point3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Point3 add(Point3 a, Point3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Point3 mul(double s, Point3 a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double dot(Point3 a, Point3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double len(Point3 a) { return std::sqrt(dot(a, a)); }
inline double dist(Point3 a, Point3 b) { return len(sub(a, b)); }
inline Point3 cross(Point3 a, Point3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Point3 unit(Point3 a) { return mul(1.0 / len(a), a); }
inline Point3 at(const double* p) { return {p[0], p[1], p[2]}; }

// A surface as the record makers write it and as it is exactly: the point at global grid
// parameters (U, V) = (cell - 1 + fraction) in each direction.
struct Shape {
  std::string name;
  geomrec::Surface record;
  std::function<Point3(double, double)> exact;
  double size;  // largest radius: the scale of the fitting error

  int nu() const { return rec::load<rec::PatchSurfaceRecord>(record.grid.data()).nu; }
  int nv() const { return rec::load<rec::PatchSurfaceRecord>(record.grid.data()).nv; }
  const std::byte* patch(int i, int j) const {
    return rec::word(record.grid.data(), rec::patchWord(record.grid.data(), i, j));
  }
  // Derivative of order (du, dv) of the exact form by central differences.
  Point3 exactDerivative(double U, double V, int du, int dv) const {
    const double h = 1e-4;
    if (du == 0 && dv == 0) return exact(U, V);
    if (du + dv == 1) {
      const double a = du, b = dv;
      return mul(0.5 / h, sub(exact(U + a * h, V + b * h), exact(U - a * h, V - b * h)));
    }
    if (du == 2) return mul(1 / (h * h), add(sub(exact(U + h, V), mul(2, exact(U, V))), exact(U - h, V)));
    if (dv == 2) return mul(1 / (h * h), add(sub(exact(U, V + h), mul(2, exact(U, V))), exact(U, V - h)));
    return mul(0.25 / (h * h), sub(add(exact(U + h, V + h), exact(U - h, V - h)),
                                   add(exact(U + h, V - h), exact(U - h, V + h))));
  }
};

// Full cylinder r 2 on x = 1, y = 2, z from 3 to 7 (4 x 1 cells); sphere r 3 about (0, 0, 1)
// (polar in u: 2 cells, azimuth in v: 4 cells); torus R 5, r 1 about the origin (4 x 4).
inline std::vector<Shape> shapes() {
  host::ensureInit();
  std::vector<Shape> s;
  s.push_back({"cylinder", geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * kPi, {1, 0, 0}),
               [](double U, double V) {
                 const double th = 2 * kPi * U / 4;
                 return Point3{1 + 2 * std::cos(th), 2 + 2 * std::sin(th), 3 + 4 * V};
               },
               2.0});
  s.push_back({"sphere", geomrec::sphere({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 3.0, -kPi / 2, kPi / 2, 0.0, 2 * kPi),
               [](double U, double V) {
                 const double ph = -kPi / 2 + kPi * U / 2, th = 2 * kPi * V / 4;
                 return Point3{3 * std::cos(ph) * std::cos(th), 3 * std::cos(ph) * std::sin(th), 1 + 3 * std::sin(ph)};
               },
               3.0});
  s.push_back({"torus", geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 1.0, 0.0, 2 * kPi, 0.0, 2 * kPi),
               [](double U, double V) {
                 const double th = 2 * kPi * U / 4, ps = 2 * kPi * V / 4;
                 const double rad = 5 + std::cos(ps);
                 return Point3{rad * std::cos(th), rad * std::sin(th), std::sin(ps)};
               },
               6.0});
  return s;
}

inline std::string shapeName(const ::testing::TestParamInfo<Shape>& info) { return info.param.name; }

// The base of `data`, from which table positions count.
inline std::byte* base() { return blk::data().base; }

// A table a routine filled (handle, position, count, words) and the limits it wrote.
struct FilledTable {
  I4 handle = 0, position = 0, count = 0, length = 0;
  std::uint64_t limits[3] = {};
  const std::byte* record() const { return base() + std::size_t(position) * 8; }
  Words words() const {
    const auto* w = reinterpret_cast<const std::uint64_t*>(record());
    return Words(w, w + length);
  }
  rec::EdgeLimits stretch() const { return rec::load<rec::EdgeLimits>(limits); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
};

// A composite curve (12) of the members, zone 2 with their sense bits (1 reversed), the
// members on its 122 ring.
inline I4 compositeOf(const std::vector<I4>& members, const std::vector<bool>& reversed) {
  Words z(1, 0);
  rec::setI16(z.data(), 0, I2(members.size()));
  for (std::size_t p = 0; p < members.size(); ++p)
    if (reversed[p]) rec::at(z.data(), 2 + p / 8)[0] |= std::byte(0x80u >> (p % 8));
  cdb::NewElement e;
  e.type = 12;
  e.zones = {{2, z}};
  I4 ier = 0;
  const I4 c = cdb::create(e, ier);
  for (const I4 m : members) cdb::joinRing(122, m, c);
  return c;
}

// A zone of an element, as the library reaches it.
inline const std::byte* zone(I4 element, I4 z, I4* words = nullptr) {
  I4 address = 0, length = 0;
  if (adres1(element, z, address, length) != 0) return nullptr;
  if (words) *words = length;
  return blk::zoneStart(address);
}

// A zone the element must have: a failure and a zeroed block in its place when it has not.
inline const std::byte* requiredZone(I4 element, I4 z) {
  static const std::uint64_t none[64] = {};
  const std::byte* at = zone(element, z);
  if (at == nullptr) {
    ADD_FAILURE() << "element " << element << " has no zone " << z;
    return reinterpret_cast<const std::byte*>(none);
  }
  return at;
}

// A curve record of one SpaceArc per coefficient set (x, y, z blocks of equal order n); the
// arc boxes are left zero.
inline Words spaceCurve(const std::vector<std::array<std::vector<double>, 3>>& arcs) {
  Words w(1, 0);
  rec::store(w.data(), rec::CurveHead{static_cast<I2>(arcs.size()), 11, 0, 0});
  for (const auto& a : arcs) {
    const int n = static_cast<int>(a[0].size());
    const std::size_t at = w.size();
    w.resize(at + static_cast<std::size_t>(rec::SpaceArc::words(n)), 0);
    std::byte* arc = rec::word(w.data(), static_cast<I8>(at + 1));
    rec::store(arc, rec::ArcHeader{static_cast<I2>(rec::SpaceArc::words(n)), static_cast<I2>(n), 0, 0});
    for (int c = 0; c < 3; ++c)
      for (int k = 1; k <= n; ++k) rec::setF64w(arc, rec::SpaceArc::coefWord(n, c, k), a[c][k - 1]);
  }
  return w;
}

// A straight space arc from p to q.
inline std::array<std::vector<double>, 3> segment(Point3 p, Point3 q) {
  return {std::vector<double>{p[0], q[0] - p[0]}, {p[1], q[1] - p[1]}, {p[2], q[2] - p[2]}};
}

// One SpaceArc of order n (or, in its first two blocks, the u and v of a UvArc) on theta0 ..
// theta1 of the ellipse centre + a cos e1 + b sin e2.
inline std::array<std::vector<double>, 3> ellipseArc(Point3 centre, Point3 e1, Point3 e2, double a, double b,
                                                     double theta0, double theta1, int n) {
  const auto trig = geo::trigInterpolant(theta0, theta1, n);
  std::array<std::vector<double>, 3> arc;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < n; ++k)
      arc[c].push_back((k == 0 ? centre[c] : 0.0) + a * trig.cos[k] * e1[c] + b * trig.sin[k] * e2[c]);
  return arc;
}

// Point of a curve record's arc k (space arcs) at t, by its coefficients.
inline Point3 spacePoint(const Words& curve, int arc, double t) {
  // no curve: no point (NaN fails every distance check)
  if (curve.empty()) return {std::nan(""), std::nan(""), std::nan("")};
  int w = 2;
  for (int k = 1; k < arc; ++k) w += rec::load<rec::ArcHeader>(curve.data(), w).length;
  const std::byte* a = rec::word(curve.data(), w);
  const int n = rec::load<rec::ArcHeader>(a).order;
  Point3 p{};
  for (int c = 0; c < 3; ++c)
    for (int k = n; k >= 1; --k) p[c] = p[c] * t + rec::f64w(a, rec::SpaceArc::coefWord(n, c, k));
  return p;
}

}  // namespace geotest
