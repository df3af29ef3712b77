// Test models read back through the element database routines as the loader reads them:
// faces of the solid, loops and edge senses, supports, twins on the 124 rings, closure and
// orientation (the enclosed volume by the divergence theorem).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/geometry/eval.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using rec::Point3;
constexpr double kPi = std::numbers::pi;

class Model : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

const std::byte* zoneOf(I4 element, I4 zone, I4* length = nullptr) {
  I4 address = 0, words = 0;
  if (adres1(element, zone, address, words) != 0) return nullptr;
  if (length) *length = words;
  return blk::zoneStart(address);
}

I4 typeOf(I4 element) {
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  return type;
}

std::vector<I4> partsOf(I4 element) {
  std::vector<I4> parts;
  I4 cursor = 0, flag = 0, part = 0;
  while (lecpas(element, cursor, cursor, flag, part) == 0) {
    EXPECT_EQ(flag, 0);
    parts.push_back(part);
  }
  return parts;
}

std::vector<I4> ringOf(I4 link, I4 element) {
  std::vector<I4> members;
  I4 cursor = 0;
  while (lecchn(link, element, cursor, cursor) == 0) members.push_back(cursor);
  return members;
}

double dist(Point3 a, Point3 b) { return geo::distance(a, b); }

// 16-point Gauss-Legendre on [0, 1].
struct Gauss {
  double x[16], w[16];
  Gauss() {
    const int n = 16;
    for (int i = 0; i < n; ++i) {
      double z = std::cos(kPi * (i + 0.75) / (n + 0.5)), dp = 0;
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
const Gauss gauss;

// One edge as the loader meets it: its ends in its own direction, its sense as laid.
struct EdgeUse {
  I4 edge, face, loop;
  Point3 start, end;
  int sense = 0;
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
// failures are reported through gtest.
Reading readSolid(I4 solid) {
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
      struct Run {  // one arc of the loop, from ta to tb, in the loop's direction
        const std::byte* arc;
        double ta, tb, du, dv;
      };
      std::vector<std::vector<Run>> runs;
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
        runs.emplace_back();
        const auto lim = rec::load<rec::EdgeLimits>(limits);
        for (I4 a = lim.firstArc; a <= lim.lastArc; ++a) {
          const std::byte* arc = rec::word(curve, rec::arcWord(curve, a));
          const auto cell = rec::load<rec::UvArc>(arc);
          const double ta = a == lim.firstArc ? lim.t1 : 0.0, tb = a == lim.lastArc ? lim.t2 : 1.0;
          const double du = supportType == 5 ? cell.iu - 1 : 0, dv = supportType == 5 ? cell.iv - 1 : 0;
          runs.back().push_back({arc, ta, tb, du, dv});
        }
      }
      // The sense of each edge in its loop, by its ends alone: the first edge runs to the
      // end it shares with the second (its own way in a loop of two), each later one from
      // the end the one before left.  The loader's end matching cannot take another end:
      // the first two edges meet at one pair of ends only (two-edge loops also at the
      // closing pair), and no later edge has both ends at the free end of the one before.
      const double tol = blk::TOL(1);
      std::vector<int> senses(loop.size(), 1);
      if (loop.size() >= 2) {
        const bool startShared = dist(loop[0].start, loop[1].start) < tol || dist(loop[0].start, loop[1].end) < tol;
        const bool endShared = dist(loop[0].end, loop[1].start) < tol || dist(loop[0].end, loop[1].end) < tol;
        EXPECT_TRUE(loop.size() == 2 ? startShared && endShared : startShared != endShared)
            << "face " << f + 1 << " loop " << l;
        senses[0] = endShared ? 1 : -1;
      }
      auto from = [&](std::size_t k) { return senses[k] > 0 ? loop[k].start : loop[k].end; };
      auto to = [&](std::size_t k) { return senses[k] > 0 ? loop[k].end : loop[k].start; };
      // A closed edge (both ends at one point) is told by its ends in the parameters.
      auto uvEnd = [&](std::size_t k, bool last) {
        const Run& r = last ? runs[k].back() : runs[k].front();
        const auto q = geo::uvArcEval(r.arc, last ? r.tb : r.ta);
        return std::array<double, 2>{q[0] + r.du, q[1] + r.dv};
      };
      auto uvDist = [](std::array<double, 2> p, std::array<double, 2> q) { return std::hypot(p[0] - q[0], p[1] - q[1]); };
      for (std::size_t k = 1; k < loop.size(); ++k) {
        bool atStart = dist(to(k - 1), loop[k].start) < tol, atEnd = dist(to(k - 1), loop[k].end) < tol;
        if (atStart && atEnd && dist(loop[k].start, loop[k].end) < tol) {
          const auto arrived = uvEnd(k - 1, senses[k - 1] > 0);
          atStart = uvDist(arrived, uvEnd(k, false)) < 1e-9;
          atEnd = uvDist(arrived, uvEnd(k, true)) < 1e-9;
        }
        EXPECT_TRUE(atStart != atEnd) << "face " << f + 1 << " loop " << l << " edge " << k + 1;
        senses[k] = atStart ? 1 : -1;
      }
      for (std::size_t k = 0; k < loop.size(); ++k)
        EXPECT_LT(dist(to(k), from((k + 1) % loop.size())), 1e-9)
            << "face " << f + 1 << " loop " << l << " edge " << k + 1;
      // Twice the signed area in (u, v) in those senses, as the loop flag is computed.
      auto area = [&](const std::vector<int>& sense) {
        double a = 0;
        std::optional<std::array<double, 2>> reference, previousEnd, first;
        for (std::size_t k = 0; k < runs.size(); ++k)
          for (std::size_t m = 0; m < runs[k].size(); ++m) {
            const Run& r = sense[k] > 0 ? runs[k][m] : runs[k][runs[k].size() - 1 - m];
            const double ta = sense[k] > 0 ? r.ta : r.tb, tb = sense[k] > 0 ? r.tb : r.ta;
            auto uv = [&](double t) {
              const auto q = geo::uvArcEval(r.arc, t);
              return std::array<double, 2>{q[0] + r.du, q[1] + r.dv};
            };
            if (!reference) reference = uv(ta);
            if (!first) first = uv(ta);
            if (previousEnd) {  // chord from the previous point
              const auto q = uv(ta);
              a += ((*previousEnd)[0] - (*reference)[0]) * (q[1] - (*previousEnd)[1]) -
                   ((*previousEnd)[1] - (*reference)[1]) * (q[0] - (*previousEnd)[0]);
            }
            a += gauss.integrate(
                [&](double t) {
                  const auto q = uv(t);
                  const auto d = geo::uvArcEval(r.arc, t, 1);
                  return (q[0] - (*reference)[0]) * d[1] - (q[1] - (*reference)[1]) * d[0];
                },
                ta, tb);
            previousEnd = uv(tb);
          }
        a += ((*previousEnd)[0] - (*reference)[0]) * ((*first)[1] - (*previousEnd)[1]) -
             ((*previousEnd)[1] - (*reference)[1]) * ((*first)[0] - (*previousEnd)[0]);
        return a;
      };
      const bool flag = area(senses) > 0;
      out.loopFlags.back().push_back(flag);
      // The loader lays the loop in the face's sense: the first loop direct when its flag
      // is true, the others when it is false, turned round otherwise.
      const int loopSense = l == 1 ? (flag ? 1 : -1) : (flag ? -1 : 1);
      const int turn = loopSense * faceSense;
      for (std::size_t k = 0; k < loop.size(); ++k) {
        loop[k].sense = senses[k] * turn;
        // the flux through the face with the loop as laid (the volume's share)
        for (const Run& r : runs[k]) {
          auto uv = [&](double t) {
            const auto q = geo::uvArcEval(r.arc, t);
            return std::array<double, 2>{q[0] + r.du, q[1] + r.dv};
          };
          out.volume += loop[k].sense * gauss.integrate(
                                            [&](double t) {
                                              return support.primitive(uv(t)[0], uv(t)[1]) *
                                                     geo::uvArcEval(r.arc, t, 1)[1];
                                            },
                                            r.ta, r.tb);
        }
      }
      out.uses.insert(out.uses.end(), loop.begin(), loop.end());
    }
    EXPECT_EQ(next, edges.size()) << "the loop table covers the face's edges";
  }
  out.volume /= 3;
  return out;
}

// Each edge's 124 ring holds its geometric element and exactly one other edge of the solid
// (its twin), which runs the same way in space as the geometry, and which its face lays the
// other way (opposite senses); both have the geometry's synonym.
void checkTwins(const Reading& r) {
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
    EXPECT_LT(dist(u.start, twin->start), 1e-9);
    EXPECT_LT(dist(u.end, twin->end), 1e-9);
    EXPECT_EQ(u.sense * twin->sense, -1) << "edge " << u.edge;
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
    EXPECT_LT(dist(p, u.start) + dist(q, u.end), 2e-9);
  }
}

struct SolidCase {
  const char* name;
  std::function<I4()> build;
  std::size_t faces, edges;
  double volume;
  std::vector<int> senses;
};

TEST_F(Model, SolidsAreClosedAndOrientedAsTheLoaderReadsThem) {
  const SolidCase cases[] = {
      {"box", [] { return hostmodel::box({1, 2, 3}, {4, 6, 8}).volume; }, 6, 24, 60.0, {1, 1, 1, 1, 1, 1}},
      {"box as VEL", [] { return hostmodel::box({-1, -1, -1}, {1, 2, 3}, true).volume; }, 6, 24, 24.0,
       {1, 1, 1, 1, 1, 1}},
      {"cylinder", [] { return hostmodel::cylinder({1, 0, 0}, {2, 2, 2}, 0.75).volume; }, 3, 10,
       kPi * 0.75 * 0.75 * 3.0, {1, 1, 1}},
      {"box with hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume; }, 7,
       34, 24.0 - kPi * 2.0, {1, 1, 1, 1, 1, 1, -1}},
      {"cylinder of closed circles", [] { return hostmodel::closedCylinder({1, 0, 0}, {2, 2, 2}, 0.75).volume; }, 3,
       6, kPi * 0.75 * 0.75 * 3.0, {1, 1, 1}},
      {"cylinder of two half faces", [] { return hostmodel::halvedCylinder({1, 0, 0}, {2, 2, 2}, 0.75).volume; }, 4,
       12, kPi * 0.75 * 0.75 * 3.0, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const I4 solid = c.build();
    const Reading r = readSolid(solid);
    EXPECT_EQ(r.faceSenses.size(), c.faces);
    EXPECT_EQ(r.uses.size(), c.edges);
    EXPECT_EQ(r.faceSenses, c.senses);
    EXPECT_NEAR(r.volume, c.volume, 1e-9 * c.volume);
    checkTwins(r);
    EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});
  }
}

TEST_F(Model, BoxFollowsTheFixtureTable) {
  const auto b = hostmodel::box({0, 0, 0}, {2, 3, 4});
  EXPECT_EQ(typeOf(b.volume), 7);
  I4 length = 0;
  const std::byte* z = zoneOf(b.volume, 2, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 2);
  const std::int16_t head[4] = {1, 6, 0, 0};
  EXPECT_EQ(std::memcmp(z, head, 8), 0);
  const unsigned char senses[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(std::memcmp(z + 8, senses, 8), 0);
  EXPECT_EQ(partsOf(b.volume), std::vector<I4>(b.faces.begin(), b.faces.end()));
  // outward normals u x v of the six planes, in face order
  const Point3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int f = 0; f < 6; ++f) {
    const auto p = rec::load<rec::PlaneRecord>(zoneOf(b.planes[std::size_t(f)], 2));
    EXPECT_LT(dist(geo::cross(p.u(), p.v()), normals[f]), 1e-15) << f;
    I4 support = 0, type = 0;
    EXPECT_EQ(recfon(b.faces[std::size_t(f)], support, type), 0);
    EXPECT_EQ(support, b.planes[std::size_t(f)]);
    EXPECT_EQ(type, 4);
    const std::byte* loops = zoneOf(b.faces[std::size_t(f)], 2);
    const std::int16_t oneLoop[4] = {1, 4, 0, 0};
    EXPECT_EQ(std::memcmp(loops, oneLoop, 8), 0);
    EXPECT_EQ(partsOf(b.faces[std::size_t(f)]),
              std::vector<I4>(b.edges[std::size_t(f)].begin(), b.edges[std::size_t(f)].end()));
  }
  // each wire's 124 ring: the line geometry, then the edge of the face made first, then the
  // other; both edges have the wire's line element as synonym
  for (const auto& w : b.wires) {
    EXPECT_EQ(typeOf(w.element), 2);
    EXPECT_EQ(typeOf(w.geometry), 246);
    const std::vector<I4> ring = ringOf(124, w.geometry);
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_LT(ring[0], ring[1]);
    for (const I4 e : ring) {
      I4 s = 0;
      EXPECT_EQ(recsyn(e, s), 0);
      EXPECT_EQ(s, w.element);
    }
    // the line runs from the lower-numbered corner to the higher: towards +x, +y or +z
    const auto line = rec::load<rec::LineRecord>(zoneOf(w.geometry, 2));
    EXPECT_EQ(line.direction[0] + line.direction[1] + line.direction[2], 1.0);
  }
}

TEST_F(Model, VelCarriesTheDescriptorAndTheSkinSenseRecord) {
  const auto b = hostmodel::box({-1, -2, -3}, {1, 2, 3}, true);
  EXPECT_EQ(typeOf(b.volume), 254);
  I4 length = 0;
  const std::byte* z = zoneOf(b.volume, 2, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 5 + 2 + 3);
  const auto head = rec::load<rec::VolumeDescriptorHead>(z);
  EXPECT_EQ(head.blocks, 1);
  EXPECT_EQ(head.producer, 0);
  EXPECT_EQ(head.box.xmin, -1.0f);
  EXPECT_EQ(head.box.ymax, 2.0f);
  EXPECT_EQ(head.box.zmin, -3.0f);
  const auto block = rec::load<rec::VolumeBlockHead>(z, 6);
  EXPECT_EQ(block.step, 5);
  EXPECT_EQ(block.faces, 6);
  for (I4 k = 1; k <= 6; ++k) EXPECT_EQ(rec::i32at(rec::word(z, 6), rec::VolumeBlockHead::positionByte(k)), k);
  const std::byte* senses = zoneOf(b.volume, 59, &length);
  ASSERT_NE(senses, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(rec::BoundaryRecord::faces(senses, 1), 6);
  EXPECT_EQ(rec::BoundaryRecord::senseCode(senses, 6), -1);
}

TEST_F(Model, CylinderSupportsAndLoops) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  I4 support = 0, type = 0;
  EXPECT_EQ(recfon(c.faces[0], support, type), 0);
  EXPECT_EQ(support, c.surface);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(rec::i16at(zoneOf(c.surface, 51), 0), 7);
  const auto grid = rec::load<rec::PatchSurfaceRecord>(zoneOf(c.surface, 2));
  EXPECT_EQ(grid.nu, 4);
  EXPECT_EQ(grid.nv, 1);
  // the lateral loop: the seam, bottom halves (2 arcs each), the seam, top halves
  const I4 arcs[6] = {1, 2, 2, 1, 2, 2};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(rec::load<rec::CurveHead>(zoneOf(c.lateralEdges[std::size_t(k)], 2)).arcs, arcs[k]);
  // the seam ring holds the line and both seam edges of the lateral face
  const std::vector<I4> seam = ringOf(124, c.seam.geometry);
  EXPECT_EQ(seam, (std::vector<I4>{c.lateralEdges[0], c.lateralEdges[3]}));
  // circles: canonical arcs on subtype-24 planes, half a turn each
  for (const auto& w : {c.bottomArcs[0], c.bottomArcs[1], c.topArcs[0], c.topArcs[1]}) {
    EXPECT_EQ(typeOf(w.geometry), 248);
    I4 plane = 0, planeType = 0, subtype = 0, t = 0;
    EXPECT_EQ(recfon(w.geometry, plane, planeType), 0);
    lectyp(plane, t, subtype);
    EXPECT_EQ(subtype, 24);
    const auto cc = rec::load<rec::CanonicalCurveRecord>(zoneOf(w.geometry, 2));
    EXPECT_EQ(cc.e, 0.0);
    EXPECT_EQ(cc.a, 1.0);
    EXPECT_NEAR(cc.t2 - cc.t1, kPi, 1e-15);
  }
  // the disc faces: one loop of two edges of two arcs of order 10
  for (const I4 f : {c.faces[1], c.faces[2]}) {
    const std::byte* loops = zoneOf(f, 2);
    EXPECT_EQ(rec::FaceLoopTable::loops(loops), 1);
    EXPECT_EQ(rec::FaceLoopTable::edges(loops, 1), 2);
  }
  const std::byte* arc = rec::word(zoneOf(c.topEdges[0], 2), 2);
  EXPECT_EQ(rec::load<rec::ArcHeader>(arc).order, 10);
}

TEST_F(Model, HoleFacesHaveAnInnerLoopRunningClockwise) {
  const auto b = hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {2, 2}, 1.0);
  const Reading r = readSolid(b.volume);
  ASSERT_EQ(r.loopFlags.size(), 7u);
  // the two half circles run as their arcs do: clockwise about the bottom's normal (a hole
  // as it stands), counter-clockwise about the top's (turned round by the loader)
  EXPECT_EQ(r.loopFlags[4], (std::vector<bool>{true, false}));
  EXPECT_EQ(r.loopFlags[5], (std::vector<bool>{true, true}));
  EXPECT_EQ(r.loopFlags[6], (std::vector<bool>{false}));  // the hole face, sense -1
  const std::byte* z = zoneOf(b.volume, 2);
  EXPECT_EQ(std::to_integer<int>(z[8 + 6]), 0x00);
  EXPECT_EQ(std::to_integer<int>(z[8 + 5]), 0xFF);
  EXPECT_THROW(hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {0.5, 2}, 1.0), std::invalid_argument);
}

TEST_F(Model, SquareFaceSkinAndIdentity) {
  const I4 f = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  const std::vector<I4> edges = partsOf(f);
  ASSERT_EQ(edges.size(), 4u);
  for (const I4 e : edges) EXPECT_TRUE(ringOf(124, e).empty()) << "no twins";
  I4 length = 0;
  const std::byte* seg = zoneOf(edges[1], 2, &length);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(rec::f64w(seg, 4), 2.0);  // from (2, 0)
  EXPECT_EQ(rec::f64w(seg, 7), 1.0);  // to (2, 1): dv = 1

  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 s = hostmodel::skin({b.faces[0], b.faces[3]}, {1, -1});
  EXPECT_EQ(typeOf(s), 13);
  const std::byte* z = zoneOf(s, 31, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(rec::SkinOrientation::head(z), 0);
  EXPECT_EQ(rec::SkinOrientation::value(z, 1), 1.0f);
  EXPECT_EQ(rec::SkinOrientation::value(z, 2), -1.0f);
  EXPECT_EQ(partsOf(s), (std::vector<I4>{b.faces[0], b.faces[3]}));

  EXPECT_EQ(hostmodel::ptr(hostmodel::num(f)), f);
  EXPECT_NE(hostmodel::num(f), f);
  EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});
}

TEST_F(Model, ARefusedCreationThrows) {
  hosttest::refuseDefinitions(5);
  EXPECT_THROW(hostmodel::box({0, 0, 0}, {1, 1, 1}), std::runtime_error);
}

}  // namespace
