// Readers of the table sets that the intersection routines answer, and the exact distances
// of points to the test shapes, so that curves are checked against the shapes themselves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/eval.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace ixtest {

using geotest::Point3;

// A support set (base data, handle, position, end-data position, capacity) or a plane set
// (end unused), released by the test.
struct Set {
  I4 handle = 0, position = 0, end = 0, capacity = 0;
  static V base() { return blk::data().base; }
  const std::byte* word(I4 w) const { return blk::dataWord(w); }
  void release() {
    if (handle != 0) detes(handle);
  }
  // Curve i (from 1) of n, as written: its record and its end data.
  const std::byte* curve(I4 i) const {
    I4 at = position + 1;
    for (I4 k = 1; k < i; ++k) at += rec::curveWords(word(at));
    return word(at);
  }
  rec::EdgeLimits limits(I4 i) const { return rec::load<rec::EdgeLimits>(word(end + 3 * (i - 1) + 1)); }
  // Words from the first curve to the last end-data word.
  I4 span(I4 n) const {
    I4 words = 0;
    for (I4 i = 1; i <= n; ++i) words += rec::curveWords(curve(i)) + 3;
    return words;
  }
};

// `per` points of every arc of a curve record of kind 249 on its support.
inline std::vector<Point3> points(const void* curve, const void* support, I4 type, int per = 9) {
  std::vector<Point3> out;
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  for (I4 a = 1; a <= arcs; ++a)
    for (int k = 0; k < per; ++k)
      if (const auto p = geo::uvCurvePoint(curve, a, double(k) / (per - 1), support, type)) out.push_back(*p);
  return out;
}

inline Point3 endPoint(const void* curve, const void* support, I4 type, bool last) {
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  return geo::uvCurvePoint(curve, last ? arcs : 1, last ? 1.0 : 0.0, support, type).value_or(Point3{1e300, 0, 0});
}

// Checks that curve i of both sets lies on both shapes within tol at `per` points of every
// arc, runs one way on both (same ends), has whole-curve end data, and that every arc stays
// in its cell.
using Distance = std::function<double(const Point3&)>;
inline void expectOnBoth(const Set& a, const void* supportA, I4 typeA, const Distance& onA, const Set& b,
                         const void* supportB, I4 typeB, const Distance& onB, I4 i, double tol, int per = 9) {
  const std::byte* ca = a.curve(i);
  const std::byte* cb = b.curve(i);
  for (const auto& p : points(ca, supportA, typeA, per)) {
    EXPECT_LE(onA(p), tol) << "curve " << i << " off its own support";
    EXPECT_LE(onB(p), tol) << "curve " << i << " off the other support";
  }
  for (const auto& p : points(cb, supportB, typeB, per)) {
    EXPECT_LE(onA(p), tol) << "curve " << i << " (second side) off the first support";
    EXPECT_LE(onB(p), tol) << "curve " << i << " (second side) off its own support";
  }
  EXPECT_LE(geotest::dist(endPoint(ca, supportA, typeA, false), endPoint(cb, supportB, typeB, false)), tol) << i;
  EXPECT_LE(geotest::dist(endPoint(ca, supportA, typeA, true), endPoint(cb, supportB, typeB, true)), tol) << i;
  for (const Set* s : {&a, &b}) {
    const std::byte* c = s->curve(i);
    const auto l = s->limits(i);
    EXPECT_EQ(l.firstArc, 1);
    EXPECT_EQ(l.lastArc, rec::load<rec::CurveHead>(c).arcs);
    EXPECT_EQ(l.t1, 0.0);
    EXPECT_EQ(l.t2, 1.0);
  }
  for (const auto& [c, type] : {std::pair{ca, typeA}, std::pair{cb, typeB}}) {
    if (type != 5) continue;
    const I4 arcs = rec::load<rec::CurveHead>(c).arcs;
    I4 w = 2;
    for (I4 k = 1; k <= arcs; ++k) {
      const std::byte* arc = rec::word(c, w);
      for (int j = 0; j <= 16; ++j) {
        const auto uv = geo::uvArcEval(arc, j / 16.0);
        EXPECT_GE(uv[0], -1e-9);
        EXPECT_LE(uv[0], 1 + 1e-9);
        EXPECT_GE(uv[1], -1e-9);
        EXPECT_LE(uv[1], 1 + 1e-9);
      }
      w += rec::load<rec::ArcHeader>(arc).length;
    }
  }
}

// Exact distances.
inline Distance toPlane(Point3 o, Point3 n) {
  n = geotest::unit(n);
  return [=](const Point3& p) { return std::fabs(geotest::dot(geotest::sub(p, o), n)); };
}
inline Distance toSphere(Point3 c, double r) {
  return [=](const Point3& p) { return std::fabs(geotest::dist(p, c) - r); };
}
inline Distance toCylinder(Point3 a, Point3 axis, double r) {
  axis = geotest::unit(axis);
  return [=](const Point3& p) {
    const Point3 d = geotest::sub(p, a);
    return std::fabs(geotest::len(geotest::sub(d, geotest::mul(geotest::dot(d, axis), axis))) - r);
  };
}
inline Distance toTorus(Point3 c, Point3 axis, double big, double small) {
  axis = geotest::unit(axis);
  return [=](const Point3& p) {
    const Point3 d = geotest::sub(p, c);
    const double h = geotest::dot(d, axis);
    const double rho = geotest::len(geotest::sub(d, geotest::mul(h, axis)));
    return std::fabs(std::hypot(rho - big, h) - small);
  };
}

}  // namespace ixtest
