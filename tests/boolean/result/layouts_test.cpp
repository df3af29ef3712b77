// Booleans of generated layouts a CAD user meets, through sweope, each by union,
// intersection and difference, with the volumes worked out exactly by the test: pairs of
// axis-aligned boxes with half-integer corners in [0, 10] (flush faces, shared planes,
// containment, identical boxes, face, edge and vertex contact, solids apart), and a box
// with a halved cylinder along z (through, blind, a closed cavity, a disc partly outside
// the box, a disc covering a bar's end).  Every result is read back and reloaded clean
// (link checker, consistency check, one twin per 124 ring), the store is consistent, and
// after the call no work table is alive but the failure element list after a failure.
// Contact-only pairs (an edge or a vertex) answer the same whichever way round they lie.
// A table of boxes touching along an edge with flush faces there runs both ways round.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "support/sweope.h"
#include "boolean/driver/driver.h"
#include "boolean/result/fixture.h"
#include "booltools/state.h"
#include "platform/sysserv.h"

namespace {

using namespace p5test;
using hostmodel::V3;
constexpr double kPi = std::numbers::pi;

// ---- exact measures ----

struct Span {
  double lo, hi;
};
double overlap(Span a, Span b) { return std::max(0.0, std::min(a.hi, b.hi) - std::max(a.lo, b.lo)); }

struct Box3 {
  V3 lo, hi;
  Span axis(int k) const {
    return k == 0 ? Span{lo.x, hi.x} : k == 1 ? Span{lo.y, hi.y} : Span{lo.z, hi.z};
  }
  double volume() const { return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z); }
};
double common(const Box3& a, const Box3& b) {
  return overlap(a.axis(0), b.axis(0)) * overlap(a.axis(1), b.axis(1)) * overlap(a.axis(2), b.axis(2));
}

// Area of the disc of radius r about the origin within x <= a, y <= b, in closed form:
// the integral over x of the length of [-s, min(s, b)], s = sqrt(r^2 - x^2), split where
// s = |b|.
double cornerArea(double r, double a, double b) {
  const double x1 = std::min(a, r);
  if (x1 <= -r || b <= -r) return 0;
  auto S = [r](double x) {  // antiderivative of sqrt(r^2 - x^2)
    x = std::clamp(x, -r, r);
    return 0.5 * (x * std::sqrt(std::max(0.0, r * r - x * x)) + r * r * std::asin(x / r));
  };
  if (b >= r) return 2 * (S(x1) - S(-r));
  // For |x| <= w the chord reaches above b (b >= 0) or below -b (b < 0).
  const double w = std::sqrt(r * r - b * b);
  double area = 0;
  auto piece = [&](double lo, double hi, int kind) {  // 0: 2s, 1: s + b, 2: nothing
    lo = std::max(lo, -r);
    hi = std::min(hi, x1);
    if (hi <= lo) return;
    if (kind == 0) area += 2 * (S(hi) - S(lo));
    if (kind == 1) area += (S(hi) - S(lo)) + b * (hi - lo);
  };
  if (b >= 0) {
    piece(-r, -w, 0);
    piece(-w, w, 1);
    piece(w, r, 0);
  } else {
    piece(-w, w, 1);  // s + b > 0 only where s > -b, that is |x| < w
  }
  return area;
}
// Area of the disc (centre c, radius r) within the rectangle [x0, x1] x [y0, y1].
double discInRectangle(double cx, double cy, double r, Span x, Span y) {
  auto g = [&](double a, double b) { return cornerArea(r, a - cx, b - cy); };
  return g(x.hi, y.hi) - g(x.lo, y.hi) - g(x.hi, y.lo) + g(x.lo, y.lo);
}

// ---- running a case ----

struct Outcome {
  I4 ier = 0;
  std::vector<I4> results;
  double volume = 0;
};

I4 runSweope(I4 opcode, I4 a, I4 b, std::vector<I4>& results) { return testsupport::sweopeOf(opcode, a, b, results); }

// Runs one Boolean on fresh operands made by `make`, then checks every result as a sound
// solid and the host as left clean.
template <class Make>
Outcome run(I4 opcode, Make make) {
  host::reset();
  const auto [a, b] = make();
  Outcome o;
  o.ier = runSweope(opcode, a, b, o.results);
  const std::size_t failureList = bt::failureElements.handle != 0 ? 1 : 0;
  EXPECT_EQ(hosttest::liveTableCount(), o.ier == 0 ? 0 : failureList);
  if (o.ier == 0) {
    EXPECT_EQ(failureList, 0u);
  }
  EXPECT_TRUE(hosttest::checkStore().empty());
  EXPECT_TRUE(hosttest::checkMemory().empty());
  for (const I4 r : o.results) {
    const Written w = check(r);
    o.volume += w.reading.volume;
  }
  isterz1();
  return o;
}

struct Tally {
  int cases = 0, wrong = 0;
};

// An empty result is answered IER 6 with no result element.
void expectVolume(const std::string& name, const Outcome& o, double expected, double rel, Tally& t) {
  ++t.cases;
  const bool ok = expected == 0 ? o.ier == 6 && o.results.empty()
                                : o.ier == 0 && std::abs(o.volume - expected) <= rel * std::max(1.0, expected);
  if (!ok) ++t.wrong;
  EXPECT_TRUE(ok) << name << ": IER " << o.ier << ", " << o.results.size() << " results, volume " << o.volume
                  << ", expected " << expected;
}

// ---- box pairs ----

// A small deterministic generator (the same cases on every machine).
struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  int below(int n) { return int(next() % std::uint64_t(n)); }
  double half(int lo2, int hi2) { return 0.5 * (lo2 + below(hi2 - lo2 + 1)); }  // in [lo2/2, hi2/2]
};

enum class Layout { Random, Flush, Shared, Contained, Identical, Face, Edge, Vertex, Apart };
const char* layoutName(Layout l) {
  static const char* names[] = {"random", "flush", "shared plane", "contained", "identical",
                                "face contact", "edge contact", "vertex contact", "apart"};
  return names[int(l)];
}

// A box in [0, 10]^3 with half-integer corners, each side at least 1.
Box3 randomBox(Rng& g) {
  double c[2][3];
  for (int k = 0; k < 3; ++k) {
    const double lo = g.half(0, 16);
    c[0][k] = lo;
    c[1][k] = std::min(10.0, lo + g.half(2, 10));
  }
  return {{c[0][0], c[0][1], c[0][2]}, {c[1][0], c[1][1], c[1][2]}};
}

double& coord(V3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// B against A by a layout.
Box3 partner(const Box3& a, Layout l, Rng& g) {
  Box3 b = randomBox(g);
  auto span = [&](int k, double lo, double hi) {
    coord(b.lo, k) = lo;
    coord(b.hi, k) = hi;
  };
  auto within = [&](int k) {  // a span inside A's on axis k, possibly flush at one end
    const Span s = a.axis(k);
    const double len = s.hi - s.lo;
    const double lo = s.lo + 0.5 * g.below(int(2 * len));
    const double hi = std::min(s.hi, lo + 0.5 + 0.5 * g.below(int(2 * (s.hi - lo))));
    span(k, lo, std::max(hi, lo + 0.5));
  };
  const int k = g.below(3);
  switch (l) {
    case Layout::Random: break;
    case Layout::Flush: {  // a face of B on a face plane of A, B crossing A
      const bool low = g.below(2) == 0;
      const Span s = a.axis(k);
      if (low)
        span(k, s.lo, s.lo + 0.5 * (1 + g.below(int(2 * (10 - s.lo)))));
      else
        span(k, s.hi - 0.5 * (1 + g.below(int(2 * s.hi))), s.hi);
      break;
    }
    case Layout::Shared: {  // B's face on the plane of A's opposite face: beside A, flush on a side
      const Span s = a.axis(k);
      if (s.hi <= 9) {
        span(k, s.hi, s.hi + 0.5 * (1 + g.below(int(2 * (10 - s.hi)))));
      } else {
        span(k, std::max(0.0, s.lo - 0.5 * (1 + g.below(int(2 * std::max(s.lo, 0.5))))), s.lo);
        if (coord(b.lo, k) >= coord(b.hi, k)) coord(b.lo, k) = coord(b.hi, k) - 0.5;
      }
      const int j = (k + 1) % 3;
      const Span t = a.axis(j);
      if (g.below(2) == 0)
        span(j, t.lo, std::min(10.0, t.lo + 0.5 * (1 + g.below(20))));
      else
        span(j, std::max(0.0, t.hi - 0.5 * (1 + g.below(20))), t.hi);
      break;
    }
    case Layout::Contained:
      for (int j = 0; j < 3; ++j) within(j);
      break;
    case Layout::Identical: b = a; break;
    case Layout::Face:
    case Layout::Edge:
    case Layout::Vertex: {
      // Touching across 1, 2 or 3 axes: B beyond A on those, overlapping on the others.
      const int touching = l == Layout::Face ? 1 : l == Layout::Edge ? 2 : 3;
      for (int j = 0; j < 3; ++j) {
        const int axis = (k + j) % 3;
        const Span s = a.axis(axis);
        if (j < touching) {
          if (s.hi <= 9)
            span(axis, s.hi, s.hi + 0.5 * (1 + g.below(int(2 * (10 - s.hi)))));
          else
            span(axis, s.lo - 0.5 * (1 + g.below(int(2 * std::max(s.lo, 0.5)))), s.lo);
        } else {
          within(axis);
        }
      }
      break;
    }
    case Layout::Apart: {
      const Span s = a.axis(k);
      if (s.hi <= 9)
        span(k, s.hi + 0.5, std::max(s.hi + 1, 10.0));
      else
        span(k, std::min(0.0, s.lo - 2), s.lo - 0.5);
      break;
    }
  }
  return b;
}

std::string describe(const Box3& b) {
  char s[120];
  std::snprintf(s, sizeof s, "[%g,%g]x[%g,%g]x[%g,%g]", b.lo.x, b.hi.x, b.lo.y, b.hi.y, b.lo.z, b.hi.z);
  return s;
}

std::pair<I4, I4> makeBoxes(const Box3& a, const Box3& b) {
  return {hostmodel::box(a.lo, a.hi).volume, hostmodel::box(b.lo, b.hi).volume};
}

void runBoxPair(const Box3& a, const Box3& b, Layout l, Tally& t) {
  const double va = a.volume(), vb = b.volume(), vi = common(a, b);
  const double expected[4] = {0, va + vb - vi, vi, va - vi};
  const bool contactOnly = l == Layout::Edge || l == Layout::Vertex;
  for (I4 op = 1; op <= 3; ++op) {
    const std::string name = std::string(layoutName(l)) + " " + describe(a) + " " + describe(b) + " code " +
                             std::to_string(op);
    SCOPED_TRACE(name);
    const Outcome o = run(op, [&] { return makeBoxes(a, b); });
    if (contactOnly) {
      // The same answer whichever way round, by volume; union and difference as exact.
      const Outcome r = run(op == 3 ? 3 : op, [&] { return makeBoxes(b, a); });
      ++t.cases;
      const double expectedBack = op == 3 ? vb : expected[op];
      const bool same = o.ier == r.ier && o.results.size() == r.results.size();
      auto right = [](const Outcome& x, double v) {
        return v == 0 ? x.ier == 6 && x.results.empty() : x.ier == 0 && std::abs(x.volume - v) <= 1e-9 * std::max(1.0, v);
      };
      const bool ok = same && right(o, expected[op]) && right(r, expectedBack);
      if (!ok) ++t.wrong;
      EXPECT_TRUE(ok) << name << ": IER " << o.ier << "/" << r.ier << ", results " << o.results.size() << "/"
                      << r.results.size() << ", volumes " << o.volume << "/" << r.volume;
      continue;
    }
    expectVolume(name, o, expected[op], 1e-9, t);
  }
}

int roundsFromEnv() {
  const char* v = std::getenv("ZORK7_LAYOUT_ROUNDS");
  return v ? std::atoi(v) : 8;
}
const int kRounds = roundsFromEnv();
int cylinderRoundsFromEnv() {
  const char* v = std::getenv("ZORK7_LAYOUT_CYLINDER_ROUNDS");
  return v ? std::atoi(v) : 3;
}
const int kCylinderRounds = cylinderRoundsFromEnv();
// ZORK7_LAYOUT_SEED, when set, seeds both generators afresh (the fixed seeds otherwise).
std::uint64_t seedFromEnv(std::uint64_t fixed) {
  const char* v = std::getenv("ZORK7_LAYOUT_SEED");
  return v ? std::strtoull(v, nullptr, 0) ^ fixed : fixed;
}

TEST(Layouts, GeneratedPairsOfBoxes) {
  Rng g{seedFromEnv(0x5eed1234abcdULL)};
  Tally t;
  const Layout layouts[] = {Layout::Random,    Layout::Flush, Layout::Shared, Layout::Contained, Layout::Identical,
                            Layout::Face,      Layout::Edge,  Layout::Vertex, Layout::Apart};
  for (int round = 0; round < kRounds; ++round)
    for (const Layout l : layouts) {
      const Box3 a = randomBox(g);
      const Box3 b = partner(a, l, g);
      runBoxPair(a, b, l, t);
    }
  std::printf("box pairs: %d cases, %d wrong\n", t.cases, t.wrong);
}

// Boxes touching along an edge where faces of the two boxes are flush at that edge or at
// its end (the contact edge ending at a corner where two coplanar faces meet at one
// point): two solids by union, nothing in common, the first box by difference, whichever
// way round.
TEST(FlushEdgeContacts, BoxPairsBothWaysRound) {
  const std::vector<std::pair<Box3, Box3>> pairs{
      {{{0, 0, 0}, {2, 2, 2}}, {{-1, 0.5, 2}, {0, 2, 3}}},
      {{{6, 6, 1}, {9.5, 9.5, 3}}, {{2.5, 2.5, 2.5}, {6, 6, 3}}},
      {{{5.5, 7, 0}, {8.5, 10, 1}}, {{8.5, 0.5, 0.5}, {10, 7, 1}}},
      {{{1, 6, 5}, {3.5, 10, 7}}, {{3.5, 2, 5.5}, {5.5, 6, 7}}},
      {{{3.5, 1, 3}, {7, 5, 7}}, {{7, 0, 7}, {9, 5, 8}}},
      {{{2.5, 3.5, 0.5}, {5, 7, 1.5}}, {{5, 0, 1.5}, {10, 7, 3}}},
      {{{1, 7, 4.5}, {4, 9.5, 9}}, {{0, 3.5, 9}, {4, 7, 10}}},
      {{{8, 3, 8}, {9, 4, 9}}, {{7, 1.5, 9}, {9, 3, 10}}},
  };
  Tally t;
  for (const auto& [first, second] : pairs)
    for (const bool turned : {false, true}) {
      const Box3& a = turned ? second : first;
      const Box3& b = turned ? first : second;
      ASSERT_EQ(common(a, b), 0.0);
      const double expected[4] = {0, a.volume() + b.volume(), 0, a.volume()};
      const std::size_t solids[4] = {0, 2, 0, 1};
      for (I4 op = 1; op <= 3; ++op) {
        const std::string name = describe(a) + " " + describe(b) + " code " + std::to_string(op);
        SCOPED_TRACE(name);
        const Outcome o = run(op, [&] { return makeBoxes(a, b); });
        expectVolume(name, o, expected[op], 1e-12, t);
        EXPECT_EQ(o.results.size(), solids[op]);
      }
    }
  EXPECT_EQ(t.wrong, 0);
}

// ---- a box and a halved cylinder along z ----

struct CylinderCase {
  std::string name;
  Box3 box;
  double cx, cy, r, z0, z1;
};

// The cases a user meets, by kind: through the box (ends beyond it or on its faces), blind
// from the top or the bottom, a closed cavity, the disc partly outside the box, the disc
// covering a bar's end.  Centres and radii are multiples of 0.5 and never make the cylinder
// tangent to a side of the box.
enum class Hole { Through, FlushThrough, Blind, FlushBlind, Cavity, PartlyOutside, BarEnd };
const char* holeName(Hole h) {
  static const char* names[] = {"through", "through, flush ends", "blind", "blind, flush",
                                "closed cavity", "disc partly outside", "disc covering a bar's end"};
  return names[int(h)];
}

CylinderCase cylinderCase(Hole h, Rng& g) {
  CylinderCase c;
  c.name = holeName(h);
  const double r = 0.5 * (2 + g.below(5));  // 1 .. 3
  if (h == Hole::BarEnd) {
    // A bar of width w < 2r along x; the disc centred on its middle line near its end.
    const double w = std::max(0.5, 2 * r - 0.5 - 0.5 * g.below(int(2 * r - 1)));
    const double len = 3 + 0.5 * g.below(10), height = 2 + 0.5 * g.below(8);
    c.box = {{0, 0, 0}, {len, w, height}};
    c.cx = 0.5 * g.below(int(2 * r));
    c.cy = w / 2;
    c.r = r;
    const double mid = 0.5 * (1 + g.below(int(2 * height - 1)));
    c.z0 = mid;
    c.z1 = height + 0.5 * (1 + g.below(6));
    if (std::abs(std::abs(c.cx) - r) < 1e-12 || std::abs(c.cx + r - len) < 1e-12) c.cx += 0.5;
    return c;
  }
  const double lo = 0.5 * g.below(4), size = 2 * r + 2 + 0.5 * g.below(8), height = 3 + 0.5 * g.below(10);
  c.box = {{lo, lo, 0}, {lo + size, lo + size, height}};
  c.r = r;
  // Centre inside with room r + 0.5 to each side, or (partly outside) within r of one side.
  auto inside = [&](double a, double b) {
    const double first = a + r + 0.5, last = b - r - 0.5;
    return first + 0.5 * g.below(int(2 * (last - first)) + 1);
  };
  c.cx = inside(c.box.lo.x, c.box.hi.x);
  c.cy = inside(c.box.lo.y, c.box.hi.y);
  const double over = 0.5 * (1 + g.below(int(2 * r) - 1));  // 0.5 .. r - 0.5
  switch (h) {
    case Hole::Through:
      c.z0 = -0.5 * (1 + g.below(3));
      c.z1 = height + 0.5 * (1 + g.below(3));
      break;
    case Hole::FlushThrough:
      c.z0 = 0;
      c.z1 = height;
      break;
    case Hole::Blind:
    case Hole::FlushBlind: {
      const double depth = 0.5 * (1 + g.below(int(2 * height - 1)));
      const double beyond = h == Hole::FlushBlind ? 0 : 0.5 * (1 + g.below(4));
      if (g.below(2) == 0) {
        c.z0 = height - depth;
        c.z1 = height + beyond;
      } else {
        c.z0 = -beyond;
        c.z1 = depth;
      }
      break;
    }
    case Hole::Cavity:
      c.z0 = 0.5 * (1 + g.below(int(height) - 1));
      c.z1 = std::min(height - 0.5, c.z0 + 0.5 * (1 + g.below(int(2 * (height - c.z0)) - 1)));
      break;
    case Hole::PartlyOutside:
      if (g.below(2) == 0)
        c.cx = c.box.hi.x + r - over;
      else
        c.cy = c.box.lo.y - r + over;
      c.z0 = -0.5 * g.below(3);
      c.z1 = height + 0.5 * g.below(3);
      break;
    case Hole::BarEnd: break;
  }
  return c;
}

std::string describe(const CylinderCase& c) {
  char s[200];
  std::snprintf(s, sizeof s, "%s: box %s, axis (%g, %g), r %g, z %g..%g", c.name.c_str(), describe(c.box).c_str(), c.cx,
                c.cy, c.r, c.z0, c.z1);
  return s;
}

void runCylinderCase(const CylinderCase& c, Tally& t) {
  const double vc = kPi * c.r * c.r * (c.z1 - c.z0);
  const double vi = discInRectangle(c.cx, c.cy, c.r, c.box.axis(0), c.box.axis(1)) * overlap(c.box.axis(2), {c.z0, c.z1});
  const double va = c.box.volume();
  const double expected[4] = {0, va + vc - vi, vi, va - vi};
  for (I4 op = 1; op <= 3; ++op) {
    const std::string name = describe(c) + " code " + std::to_string(op);
    SCOPED_TRACE(name);
    const Outcome o = run(op, [&] {
      const I4 box = hostmodel::box(c.box.lo, c.box.hi).volume;
      const I4 cyl = hostmodel::halvedCylinder({c.cx, c.cy, c.z0}, {c.cx, c.cy, c.z1}, c.r).volume;
      return std::pair<I4, I4>{box, cyl};
    });
    expectVolume(name, o, expected[op], 1e-7, t);
  }
}

TEST(Layouts, BoxAndHalvedCylinder) {
  // The cases of the kind first met: the showcase hole, the disc covering a bar's end, and a
  // hole whose discs lie on the box's bottom and top (their half circles meet the section's
  // circles, tangent, at their ends: those crossings once came out up to TOL(1) along the
  // circle, the result's twins 1e-5 apart).
  Tally t;
  runCylinderCase({"through", {{0, 0, 0}, {10, 10, 10}}, 5, 5, 3, -1, 11}, t);
  runCylinderCase({"disc covering a bar's end", {{0, 0, 0}, {4, 2, 4}}, 1, 1, 1.5, 2, 6}, t);
  runCylinderCase({"through, flush ends", {{0, 0, 0}, {5, 5, 7.5}}, 2, 1.5, 1, 0, 7.5}, t);
  Rng g{seedFromEnv(0xc1d0c1d0beefULL)};
  const Hole holes[] = {Hole::Through, Hole::FlushThrough, Hole::Blind,         Hole::FlushBlind,
                        Hole::Cavity,  Hole::PartlyOutside, Hole::BarEnd};
  for (int round = 0; round < kCylinderRounds; ++round)
    for (const Hole h : holes) runCylinderCase(cylinderCase(h, g), t);
  std::printf("box and cylinder: %d cases, %d wrong\n", t.cases, t.wrong);
}

// A disc covering a bar's end whose cylinder touches the bar's far end face x = 0 along
// a line (cx - r = 0), the halved cylinder's seam line in that plane.  The result's edges
// once lay TOL(2) off their supports and twins' ends 1e-4 apart.
TEST(Layouts, DiscTangentToTheBarsEndFace) {
  Tally t;
  runCylinderCase({"disc covering a bar's end", {{0, 0, 0}, {5.5, 5.5, 4.5}}, 3, 2.75, 3, 0.5, 7.5}, t);
  EXPECT_EQ(t.wrong, 0);
}

TEST(Layouts, ExactAreasOfADiscInARectangle) {
  // The whole disc, half, a quarter, a disc missing a segment.
  EXPECT_NEAR(discInRectangle(0, 0, 2, {-5, 5}, {-5, 5}), 4 * kPi, 1e-12);
  EXPECT_NEAR(discInRectangle(0, 0, 2, {0, 5}, {-5, 5}), 2 * kPi, 1e-12);
  EXPECT_NEAR(discInRectangle(0, 0, 2, {0, 5}, {0, 5}), kPi, 1e-12);
  EXPECT_NEAR(discInRectangle(0, 0, 2, {-1, 1}, {-1, 1}), 4, 1e-12);
  const double segment = 4 * std::acos(0.5) - 1 * std::sqrt(3.0);  // r^2 acos(d/r) - d sqrt(r^2 - d^2)
  EXPECT_NEAR(discInRectangle(0, 0, 2, {-5, 1}, {-5, 5}), 4 * kPi - segment, 1e-12);
  EXPECT_NEAR(discInRectangle(0, 0, 2, {-5, 5}, {1, 5}), segment, 1e-12);
}

}  // namespace
