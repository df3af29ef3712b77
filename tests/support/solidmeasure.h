// Reading a solid back through the element database as the loader reads it: its faces,
// loops and edge senses, supports, closure and orientation, and the volume it encloses (by
// the divergence theorem, 16-point Gauss-Legendre along each edge).  Free of gtest, so that
// the example program measures what it prints the same way the tests do; each failed check
// is counted and handed to `readFailureSink()` (the tests' solidreading.h makes it a gtest
// failure).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/geometry/eval.h"
#include "host/geometry/feet.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace testsupport {

using ReadFailureSink = void (*)(const char* file, int line, const std::string& message);
inline ReadFailureSink& readFailureSink() {
  static ReadFailureSink sink = nullptr;
  return sink;
}
inline int& readFailures() {
  static int count = 0;
  return count;
}

// One check of the reading: a failure is counted and its message handed to the sink.
class ReadCheck {
 public:
  ReadCheck(bool ok, const char* file, int line) : ok_(ok), file_(file), line_(line) {}
  ReadCheck(const ReadCheck&) = delete;
  ReadCheck& operator=(const ReadCheck&) = delete;
  ~ReadCheck() {
    if (ok_) return;
    ++readFailures();
    if (ReadFailureSink sink = readFailureSink()) sink(file_, line_, message_.str());
  }
  template <class T>
  ReadCheck& operator<<(const T& value) {
    if (!ok_) message_ << value;
    return *this;
  }

 private:
  bool ok_;
  const char* file_;
  int line_;
  std::ostringstream message_;
};

}  // namespace testsupport

#define ZORK7_READ_OP(a, op, b)                                                                     \
  for (bool zork7_once = true; zork7_once; zork7_once = false)                                     \
    for (const auto& [zork7_a, zork7_b] = std::pair((a), (b)); zork7_once; zork7_once = false)      \
  ::testsupport::ReadCheck(zork7_a op zork7_b, __FILE__, __LINE__)                                  \
      << #a " " #op " " #b " (" << zork7_a << " against " << zork7_b << ") "
#define ZORK7_READ_EQ(a, b) ZORK7_READ_OP(a, ==, b)
#define ZORK7_READ_NE(a, b) ZORK7_READ_OP(a, !=, b)
#define ZORK7_READ_LT(a, b) ZORK7_READ_OP(a, <, b)
#define ZORK7_READ_TRUE(c) ::testsupport::ReadCheck(bool(c), __FILE__, __LINE__) << #c " "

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
    ZORK7_READ_EQ(flag, 0);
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
  bool ownSenses = true;  // read as a test model (see readSolid)
};

// Global parameters of an arc point: plane parameters, or cell - 1 + fraction.
struct Support {
  I4 element, type;
  const std::byte* record;
  Point3 at(int iu, int iv, double u, double v, int du = 0, int dv = 0) const {
    return *geo::supportPoint(record, type, iu, iv, u, v, du, dv);
  }
  // the point, or a derivative, at global (U, V) of a grid
  Point3 global(double U, double V, int du = 0, int dv = 0) const {
    const auto head = rec::load<rec::PatchSurfaceRecord>(record);
    const int iu = std::clamp(int(std::floor(U)) + 1, 1, int(head.nu));
    const int iv = std::clamp(int(std::floor(V)) + 1, 1, int(head.nv));
    return at(iu, iv, U - (iu - 1), V - (iv - 1), du, dv);
  }
  // x . (Su x Sv) at global (U, V)
  double flux(double U, double V) const {
    if (type == geo::kPlane) {
      const auto p = geo::plane(record);
      return geo::dot(geo::planePoint(p, U, V), geo::cross(p.u(), p.v()));
    }
    return geo::dot(global(U, V), geo::cross(global(U, V, 1, 0), global(U, V, 0, 1)));
  }
  // True when the straight stretch from a to b in (U, V) is one point in space (a pole).
  bool collapses(std::array<double, 2> a, std::array<double, 2> b) const {
    if (type == geo::kPlane || std::hypot(b[0] - a[0], b[1] - a[1]) < 1e-12) return false;
    const Point3 p = global(a[0], a[1]);
    for (int k = 1; k <= 16; ++k) {
      const double t = k / 16.0;
      if (geo::distance(global(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])), p) > blk::TOL(1)) return false;
    }
    return true;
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
// failures go to the reading checks (readFailureSink).  Each use keeps the edge's own ends and the sense it
// runs with in its loop, told by its ends.  With `ownSenses` (the test models) the loader's
// end matching must be unambiguous, the loops close exactly, and twins run as their
// geometry does with opposite senses; without it (results written by the library) each
// edge runs the way that starts it nearest where the one before ended, the loops close
// within TOL(1), and twins run opposite ways in their loops.
inline Reading readSolid(I4 solid, bool ownSenses = true) {
  Reading out;
  const I4 type = typeOf(solid);
  const std::byte* record = zoneOf(solid, type == 7 ? 2 : 59);
  ZORK7_READ_NE(record, nullptr);
  if (!record) return out;
  const std::vector<I4> faces = partsOf(solid);
  I4 count = 0;
  ZORK7_READ_EQ(lectp0(solid, count), I4(faces.size()));
  I4 total = 0;
  for (I4 d = 1; d <= rec::BoundaryRecord::domains(record); ++d) total += rec::BoundaryRecord::faces(record, d);
  ZORK7_READ_EQ(total, I4(faces.size()));
  out.ownSenses = ownSenses;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const I4 face = faces[f];
    ZORK7_READ_EQ(typeOf(face), 6);
    int b = rec::BoundaryRecord::senseCode(record, I4(f + 1));
    if (b < 0) b += 2;
    const int faceSense = b < 1 ? -1 : 1;
    out.faceSenses.push_back(faceSense);
    const std::byte* loops = zoneOf(face, 2);
    ZORK7_READ_NE(loops, nullptr);
    if (!loops) continue;
    Support support{};
    I4 supportType = 0;
    ZORK7_READ_EQ(recfon(face, support.element, supportType), 0);
    support.type = supportType;
    support.record = zoneOf(support.element, 2);
    ZORK7_READ_TRUE(supportType == 4 || supportType == 5);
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
        ZORK7_READ_EQ(typeOf(e), 249);
        I4 own = 0, ownType = 0;
        ZORK7_READ_EQ(recfon(e, own, ownType), 0);
        ZORK7_READ_EQ(own, support.element) << "every edge of a face lies on its support";
        const std::byte* curve = zoneOf(e, 2);
        const std::byte* limits = zoneOf(e, 3);
        ZORK7_READ_TRUE(curve && limits);
        if (!curve || !limits) continue;
        EdgeUse use{e, face, l, {}, {}};
        I4 a1, a2;
        R8 t1, t2;
        ZORK7_READ_EQ(mnpext(249, curve, limits, ownType, support.record, a1, a2, t1, t2, use.start.data(), use.end.data()), 0);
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
        if (ownSenses) {
          ZORK7_READ_TRUE(loop.size() == 2 ? startShared && endShared : startShared != endShared)
              << "face " << f + 1 << " loop " << l;
        }
        // its own way unless only its start meets the next edge
        senses[0] = endShared || !startShared ? 1 : -1;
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
        if (ownSenses) {
          ZORK7_READ_TRUE(atStart != atEnd) << "face " << f + 1 << " loop " << l << " edge " << k + 1;
        } else if (!atStart && !atEnd) {  // the nearer end
          atStart = dist(to(k - 1), loop[k].start) <= dist(to(k - 1), loop[k].end);
        }
        senses[k] = atStart ? 1 : -1;
      }
      for (std::size_t k = 0; k < loop.size(); ++k)
        ZORK7_READ_LT(dist(to(k), from((k + 1) % loop.size())), ownSenses ? 1e-9 : tol)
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
      // Where the loop runs along a collapsed side between two edges (at a pole) it bounds
      // the face there too: the stretch from where one edge arrives to where the next leaves.
      for (std::size_t k = 0; k < loop.size() && !runs.empty(); ++k) {
        const std::size_t after = (k + 1) % loop.size();
        const auto p = uvEnd(k, senses[k] > 0), q = uvEnd(after, senses[after] < 0);
        if (!support.collapses(p, q)) continue;
        // split where V crosses a cell's border
        std::vector<double> cuts{0.0, 1.0};
        for (double c = std::ceil(std::min(p[1], q[1])); c < std::max(p[1], q[1]); c += 1)
          if (c > std::min(p[1], q[1])) cuts.push_back((c - p[1]) / (q[1] - p[1]));
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
          out.volume += turn * gauss.integrate(
                                   [&](double t) {
                                     return support.primitive(p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])) *
                                            (q[1] - p[1]);
                                   },
                                   cuts[c], cuts[c + 1]);
      }
      out.uses.insert(out.uses.end(), loop.begin(), loop.end());
    }
    ZORK7_READ_EQ(next, edges.size()) << "the loop table covers the face's edges";
  }
  out.volume /= 3;
  return out;
}

}  // namespace testsupport
