// Reading a solid back through the element database as the loader reads it: its faces,
// loops and edge senses, supports, closure and orientation, the volume it encloses (by the
// divergence theorem, 16-point Gauss-Legendre along each edge), and the twins on the 124
// rings.  Failures are reported through gtest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

#include "host/geometry/eval.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace testsupport {

using rec::Point3;

inline const std::byte* zoneOf(I4 element, I4 zone, I4* length = nullptr) {
  I4 address = 0, words = 0;
  if (adres1(element, zone, address, words) != 0) return nullptr;
  if (length) *length = words;
  return blk::zoneStart(address);
}

inline I4 typeOf(I4 element) {
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  return type;
}

inline std::vector<I4> partsOf(I4 element) {
  std::vector<I4> parts;
  I4 cursor = 0, flag = 0, part = 0;
  while (lecpas(element, cursor, cursor, flag, part) == 0) {
    EXPECT_EQ(flag, 0);
    parts.push_back(part);
  }
  return parts;
}

inline std::vector<I4> ringOf(I4 link, I4 element) {
  std::vector<I4> members;
  I4 cursor = 0;
  while (lecchn(link, element, cursor, cursor) == 0) members.push_back(cursor);
  return members;
}

inline double dist(Point3 a, Point3 b) { return geo::distance(a, b); }

// 16-point Gauss-Legendre on [0, 1].
struct Gauss {
  double x[16], w[16];
  Gauss() {
    const int n = 16;
    for (int i = 0; i < n; ++i) {
      double z = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5)), dp = 0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1, p1 = z;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = n * (z * p1 - p0) / (z * z - 1);
        const double dz = p1 / dp;
        z -= dz;
        if (std::fabs(dz) < 1e-16) break;
      }
      x[i] = (1 + z) / 2;
      w[i] = 1 / ((1 - z * z) * dp * dp);
    }
  }
  double integrate(const std::function<double(double)>& f, double a, double b) const {
    double s = 0;
    for (int i = 0; i < 16; ++i) s += w[i] * f(a + (b - a) * x[i]);
    return s * (b - a);
  }
};
inline const Gauss gauss;

// One edge as the loader meets it.
struct EdgeUse {
  I4 edge, face, loop;
  Point3 start, end;
};

struct Reading {
  std::vector<EdgeUse> uses;
  std::vector<int> faceSenses;
  std::vector<std::vector<bool>> loopFlags;  // per face, per loop: counter-clockwise in (u, v)
  double volume = 0;
};

// Global parameters of an arc point: plane parameters, or cell - 1 + fraction.
struct Support {
  I4 element, type;
  const std::byte* record;
  Point3 at(int iu, int iv, double u, double v, int du = 0, int dv = 0) const {
    return *geo::supportPoint(record, type, iu, iv, u, v, du, dv);
  }
  // x . (Su x Sv) at global (U, V)
  double flux(double U, double V) const {
    if (type == geo::kPlane) {
      const auto p = geo::plane(record);
      return geo::dot(geo::planePoint(p, U, V), geo::cross(p.u(), p.v()));
    }
    const auto head = rec::load<rec::PatchSurfaceRecord>(record);
    const int iu = std::clamp(int(std::floor(U)) + 1, 1, int(head.nu));
    const int iv = std::clamp(int(std::floor(V)) + 1, 1, int(head.nv));
    const double u = U - (iu - 1), v = V - (iv - 1);
    return geo::dot(at(iu, iv, u, v), geo::cross(at(iu, iv, u, v, 1, 0), at(iu, iv, u, v, 0, 1)));
  }
  // G(U, V) = integral from 0 to U of the flux along U
  double primitive(double U, double V) const {
    if (type == geo::kPlane) return U * flux(0, V);
    double s = 0;
    for (double c = 0; c < U; c += 1) {
      const double top = std::min(c + 1, U);
      s += gauss.integrate([&](double x) { return flux(x, V); }, c, top);
    }
    return s;
  }
};

// Reads a volume (7) or volume element (254) as the loader does and checks each step;
// failures are reported through gtest.  With `ownSenses` (the test models) every edge must
// run its own way in its loop, and the loader's end matching must be unambiguous; without
// it (results written by the library) each edge runs the way that starts it where the one
// before ended, and the loops must close.  The uses' start and end are taken in the way
// each edge runs.
inline Reading readSolid(I4 solid, bool ownSenses = true) {
  Reading out;
  const I4 type = typeOf(solid);
  const std::byte* record = zoneOf(solid, type == 7 ? 2 : 59);
  EXPECT_NE(record, nullptr);
  if (!record) return out;
  const std::vector<I4> faces = partsOf(solid);
  I4 count = 0;
  EXPECT_EQ(lectp0(solid, count), I4(faces.size()));
  I4 total = 0;
  for (I4 d = 1; d <= rec::BoundaryRecord::domains(record); ++d) total += rec::BoundaryRecord::faces(record, d);
  EXPECT_EQ(total, I4(faces.size()));
  const double tol = blk::TOL(1);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const I4 face = faces[f];
    EXPECT_EQ(typeOf(face), 6);
    int b = rec::BoundaryRecord::senseCode(record, I4(f + 1));
    if (b < 0) b += 2;
    const int faceSense = b < 1 ? -1 : 1;
    out.faceSenses.push_back(faceSense);
    const std::byte* loops = zoneOf(face, 2);
    EXPECT_NE(loops, nullptr);
    if (!loops) continue;
    Support support{};
    I4 supportType = 0;
    EXPECT_EQ(recfon(face, support.element, supportType), 0);
    support.type = supportType;
    support.record = zoneOf(support.element, 2);
    EXPECT_TRUE(supportType == 4 || supportType == 5);
    const std::vector<I4> edges = partsOf(face);
    std::size_t next = 0;
    out.loopFlags.emplace_back();
    for (I4 l = 1; l <= rec::FaceLoopTable::loops(loops); ++l) {
      const I4 n = rec::FaceLoopTable::edges(loops, l);
      std::vector<EdgeUse> loop;
      std::vector<const std::byte*> curves, limitRecords;
      for (I4 k = 0; k < n && next < edges.size(); ++k, ++next) {
        const I4 e = edges[next];
        EXPECT_EQ(typeOf(e), 249);
        I4 own = 0, ownType = 0;
        EXPECT_EQ(recfon(e, own, ownType), 0);
        EXPECT_EQ(own, support.element) << "every edge of a face lies on its support";
        const std::byte* curve = zoneOf(e, 2);
        const std::byte* limits = zoneOf(e, 3);
        EXPECT_TRUE(curve && limits);
        if (!curve || !limits) continue;
        EdgeUse use{e, face, l, {}, {}};
        I4 a1, a2;
        R8 t1, t2;
        EXPECT_EQ(mnpext(249, curve, limits, ownType, support.record, a1, a2, t1, t2, use.start.data(), use.end.data()), 0);
        loop.push_back(use);
        curves.push_back(curve);
        limitRecords.push_back(limits);
      }
      if (loop.empty()) continue;
      // the way each edge runs
      std::vector<int> senses(loop.size(), 1);
      if (!ownSenses) {
        if (loop.size() >= 2) {
          const auto& a = loop[0];
          const auto& c = loop[1];
          // its own way unless only its start meets the next edge (a two-edge loop meets at
          // both ends: its own way)
          senses[0] = std::min(dist(a.end, c.start), dist(a.end, c.end)) <=
                              std::min(dist(a.start, c.start), dist(a.start, c.end)) + tol
                          ? 1
                          : -1;
        }
        for (std::size_t k = 1; k < loop.size(); ++k) {
          const Point3 exit = senses[k - 1] > 0 ? loop[k - 1].end : loop[k - 1].start;
          senses[k] = dist(loop[k].start, exit) <= dist(loop[k].end, exit) + tol ? 1 : -1;
        }
        for (std::size_t k = 0; k < loop.size(); ++k)
          if (senses[k] < 0) std::swap(loop[k].start, loop[k].end);
      }
      double area = 0;  // twice the signed area in (u, v), as the loop flag is computed
      std::optional<std::array<double, 2>> reference, previousEnd, first;
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const std::byte* curve = curves[k];
        // the edge's integrals, run the way it runs
        const auto lim = rec::load<rec::EdgeLimits>(limitRecords[k]);
        const I4 arcs = lim.lastArc - lim.firstArc + 1;
        for (I4 j = 0; j < arcs; ++j) {
          const I4 a = senses[k] > 0 ? lim.firstArc + j : lim.lastArc - j;
          const std::byte* arc = rec::word(curve, rec::arcWord(curve, a));
          const auto cell = rec::load<rec::UvArc>(arc);
          double ta = a == lim.firstArc ? lim.t1 : 0.0, tb = a == lim.lastArc ? lim.t2 : 1.0;
          if (senses[k] < 0) std::swap(ta, tb);
          const double du = supportType == 5 ? cell.iu - 1 : 0, dv = supportType == 5 ? cell.iv - 1 : 0;
          auto uv = [&](double t) {
            const auto p = geo::uvArcEval(arc, t);
            return std::array<double, 2>{p[0] + du, p[1] + dv};
          };
          if (!reference) reference = uv(ta);
          if (!first) first = uv(ta);
          if (previousEnd) {  // chord from the previous point
            const auto q = uv(ta);
            area += ((*previousEnd)[0] - (*reference)[0]) * (q[1] - (*previousEnd)[1]) -
                    ((*previousEnd)[1] - (*reference)[1]) * (q[0] - (*previousEnd)[0]);
          }
          area += gauss.integrate(
              [&](double t) {
                const auto p = uv(t);
                const auto d = geo::uvArcEval(arc, t, 1);
                return (p[0] - (*reference)[0]) * d[1] - (p[1] - (*reference)[1]) * d[0];
              },
              ta, tb);
          out.volume += gauss.integrate(
              [&](double t) { return support.primitive(uv(t)[0], uv(t)[1]) * geo::uvArcEval(arc, t, 1)[1]; }, ta,
              tb);
          previousEnd = uv(tb);
        }
      }
      area += ((*previousEnd)[0] - (*reference)[0]) * ((*first)[1] - (*previousEnd)[1]) -
              ((*previousEnd)[1] - (*reference)[1]) * ((*first)[0] - (*previousEnd)[0]);
      // every edge runs from the end of the one before, the last back to the first (for
      // the test models: the senses the loader computes are all +1)
      for (std::size_t k = 0; k < loop.size(); ++k)
        EXPECT_LT(dist(loop[k].end, loop[(k + 1) % loop.size()].start), ownSenses ? 1e-9 : tol)
            << "face " << f + 1 << " loop " << l << " edge " << k + 1;
      // and the loader's end matching cannot take another end: the first two edges meet at
      // one pair of ends only (two-edge loops also at the closing pair), and no later edge
      // has both ends at the free end of the one before
      if (ownSenses) {
        if (loop.size() >= 2) {
          EXPECT_GT(dist(loop[0].start, loop[1].start), tol);
          EXPECT_GT(dist(loop[0].end, loop[1].end), tol);
          if (loop.size() > 2) {
            EXPECT_GT(dist(loop[0].start, loop[1].end), tol);
          }
        }
        for (std::size_t k = 2; k < loop.size(); ++k) {
          EXPECT_GT(dist(loop[k].end, loop[k - 1].end), tol);
        }
      }
      const bool flag = area > 0;
      out.loopFlags.back().push_back(flag);
      // the loop sense agrees with the face sense: no loop is reversed
      const int loopSense = l == 1 ? (flag ? 1 : -1) : (flag ? -1 : 1);
      EXPECT_EQ(loopSense, faceSense) << "face " << f + 1 << " loop " << l;
      out.uses.insert(out.uses.end(), loop.begin(), loop.end());
    }
    EXPECT_EQ(next, edges.size()) << "the loop table covers the face's edges";
  }
  out.volume /= 3;
  return out;
}

// Each edge's 124 ring holds its geometric element and exactly one other edge of the solid
// (its twin), which runs the other way in space; both have the geometry's synonym.
inline void checkTwins(const Reading& r) {
  std::set<I4> used;
  for (const auto& u : r.uses) used.insert(u.edge);
  for (const auto& u : r.uses) {
    const std::vector<I4> ring = ringOf(124, u.edge);
    std::vector<I4> twins, geometry;
    for (const I4 m : ring) (typeOf(m) == 249 ? twins : geometry).push_back(m);
    ASSERT_EQ(twins.size(), 1u) << "edge " << u.edge;
    ASSERT_EQ(geometry.size(), 1u) << "edge " << u.edge;
    EXPECT_TRUE(used.count(twins[0]));
    const auto twin = std::find_if(r.uses.begin(), r.uses.end(), [&](const EdgeUse& x) { return x.edge == twins[0]; });
    ASSERT_NE(twin, r.uses.end());
    EXPECT_LT(dist(u.start, twin->end), 1e-9);
    EXPECT_LT(dist(u.end, twin->start), 1e-9);
    I4 a = 0, b = 0, g = 0;
    EXPECT_EQ(recsyn(u.edge, a), 0);
    EXPECT_EQ(recsyn(twin->edge, b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(recbpl(u.edge, g), 0);
    EXPECT_EQ(g, geometry[0]);
    // the geometric element's ends are the edge's ends
    const I4 gt = typeOf(g);
    const std::byte* z2 = zoneOf(g, 2);
    const std::byte* z3 = gt == 248 ? z2 : zoneOf(g, 3);
    const std::byte* frame = nullptr;
    if (gt == 248) {
      I4 plane = 0, planeType = 0;
      EXPECT_EQ(recfon(g, plane, planeType), 0);
      frame = zoneOf(plane, 2);
    }
    I4 a1, a2;
    R8 t1, t2;
    Point3 p{}, q{};
    ASSERT_EQ(mnpext(gt, z2, z3, 0, frame, a1, a2, t1, t2, p.data(), q.data()), 0);
    EXPECT_LT(std::min(dist(p, u.start) + dist(q, u.end), dist(p, u.end) + dist(q, u.start)), 2e-9);
  }
}

}  // namespace testsupport
