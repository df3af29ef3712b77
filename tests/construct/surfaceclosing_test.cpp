// A curved face or limited surface closed into a solid (prxclo): the half
// cylinder by its caps and by its end plane, moved or not, the saddle patch by
// two warped caps, each result loaded again and measured; the refusals, and
// nothing left behind by a failing call.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/massproperty.h"
#include "boolean/result/fixture.h"
#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "support/solidreading.h"

namespace {

using hostmodel::Ptr;
constexpr R8 kPi = std::numbers::pi;
constexpr std::array<R8, 12> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr std::array<R8, 12> kMoved = {1, 0, 0, 0, 1, 0, 0, 0, 1, 20, 0, 0};

bool traced(I4 code) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == "PRXCLO;") return true;
  return false;
}

// The element the host hands over: one that lists the element to close first.
I4 holding(Ptr element) { return hostmodel::num(hostmodel::skin({element}, {1})); }

struct Closed {
  I4 vol = -1, ier = -1;
};
Closed closeHeld(I4 holder, const std::array<R8, 12>& transform = kIdentity, I4 mode = 1) {
  Closed c;
  const I4 value = 7;
  prxclo(holder, value, transform.data(), mode, c.vol, c.ier);
  return c;
}
Closed close(Ptr element) { return closeHeld(holding(element)); }

// A test-model surface completed as the definition of a surface does (zone 45
// written).
Ptr completed(Ptr surface) {
  I4 ier = 0;
  surdes(surface, 0, ier);
  return surface;
}

// The half of the halved cylinder over the angles [0, pi], radius 3 about z
// from 0 to 10.
Ptr halvedHalf() {
  const auto cylinder = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3);
  completed(cylinder.surface);
  return cylinder.faces[0];
}

// The limited surface of one bilinear patch x = u, y = v, z = twist uv +
// height.
Ptr bilinear(R8 twist, R8 height = 0) {
  geomrec::Cell cell;
  cell.coef.assign(12, 0.0);
  cell.at(2, 1, 1) = 1;
  cell.at(1, 2, 2) = 1;
  cell.at(1, 1, 3) = height;
  cell.at(2, 2, 3) = twist;
  return completed(hostmodel::surface(geomrec::patchGridRecord(1, 1, {cell})));
}

// The blocks of a VEL's descriptor: the face positions of each and its tag
// word.
struct Block {
  std::vector<I4> positions;
  I4 value, tag;
};
std::vector<Block> blocks(I4 vel) {
  std::vector<Block> out;
  const std::byte* d = testsupport::zoneOf(vel, 2);
  if (d == nullptr) return out;
  const auto head = rec::load<rec::VolumeDescriptorHead>(d);
  I4 word = rec::VolumeDescriptorHead::kWords + 1;
  for (I4 k = 0; k < head.blocks; ++k) {
    const std::byte* at = rec::word(d, word);
    const auto b = rec::load<rec::VolumeBlockHead>(at);
    Block block{{}, b.attribute1, b.attribute2};
    for (I4 i = 1; i <= b.faces; ++i) block.positions.push_back(rec::i32at(at, rec::VolumeBlockHead::positionByte(i)));
    out.push_back(block);
    word += b.step;
  }
  return out;
}

I4 supportType(I4 face) {
  I4 support = 0, type = 0;
  recfon(face, support, type);
  return type;
}

// What a closed solid must be: its faces on the supports expected (5 a limited
// surface, 4 a plane), one block per group with the values of its faces, loaded
// again in a fresh work data base with its checks clean, and the volume it
// encloses.
struct Expected {
  std::vector<I4> supports;
  std::vector<std::vector<I4>> groups;  // face positions per block
  std::vector<I4> values;               // per block
  R8 volume;  // 0: not measured
};
void expectSolid(const Closed& c, const Expected& x) {
  ASSERT_EQ(c.ier, 0);
  ASSERT_NE(c.vol, 0);
  EXPECT_EQ(testsupport::typeOf(c.vol), 254);
  const std::vector<I4> faces = testsupport::partsOf(c.vol);
  ASSERT_EQ(faces.size(), x.supports.size());
  for (std::size_t k = 0; k < faces.size(); ++k) EXPECT_EQ(supportType(faces[k]), x.supports[k]) << "face " << k + 1;
  const std::vector<Block> b = blocks(c.vol);
  ASSERT_EQ(b.size(), x.groups.size());
  for (std::size_t k = 0; k < b.size(); ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(b[k].positions, x.groups[k]);
    EXPECT_EQ(b[k].value, 7);
    EXPECT_EQ(b[k].tag, x.values[k] + 4);
  }
  const std::vector<std::string> store = hosttest::checkStore();
  EXPECT_TRUE(store.empty()) << store.front();
  const p5test::Written w = p5test::check(c.vol);
  if (x.volume > 0) {
    EXPECT_NEAR(std::fabs(w.reading.volume), x.volume, 1e-4 * x.volume);
  }
}

// The size ansvo (a solid) or ansfak (a face) measures.
R8 measured(I4 element, bool face) {
  std::vector<R8> record(40, 0.0);
  I4 n = 0, ier = -1;
  const std::uint64_t value = 0;
  if (face)
    ansfak(element, n, &value, record.data(), ier);
  else
    ansvo(element, n, &value, record.data(), ier);
  EXPECT_EQ(ier, 0);
  analysis::MassPropertyRecord head{};
  std::memcpy(&head, record.data(), sizeof head);
  return head.size;
}

// The box of a VEL as its descriptor holds it.
rec::XyzBox boxOf(I4 vel) {
  const std::byte* d = testsupport::zoneOf(vel, 2);
  return d ? rec::load<rec::VolumeDescriptorHead>(d).box : rec::XyzBox{};
}

// An edge along u from u0 to u1 (global, over two cells) at the local v of a
// surface of 2 x 1 cells, one arc per cell it crosses, on the ring of `ring`.
Ptr alongU(Ptr surface, const geomrec::Surface& s, R8 u0, R8 u1, R8 v, Ptr ring) {
  std::vector<R8> cuts{u0};
  if (u0 < 1 && u1 > 1) cuts.push_back(1);
  cuts.push_back(u1);
  std::vector<geomrec::UvPolyArc> arcs;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const I4 cell = cuts[k] < 1 ? 1 : 2;
    arcs.push_back({cell, 1, {cuts[k] - (cell - 1), cuts[k + 1] - cuts[k]}, {v, 0.0}});
  }
  return hostmodel::edge(surface, geomrec::uvCurve(arcs, s.grid.data(), 5),
                         geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0), ring);
}

// Half a cylinder's side, radius 3 about z from z = 0 to 10, the angles [0, pi]
// (u over [0, 2] of its surface, a cell a quarter turn): its loop
// counter-clockwise in (u, v), the line at angle 0, the half circle at z = 0 in
// n equal arcs, the line at pi, the half circle at z = 10 in n arcs, listed
// from curve `first` on (0 the line at angle 0).
Ptr arcHalf(I4 n, I4 first = 0) {
  const R8 r = 3, h = 10;
  const geomrec::Surface s = geomrec::cylinder({0, 0, 0}, {0, 0, h}, r, 0.0, kPi, {1, 0, 0});
  const Ptr surface = completed(hostmodel::surface(s));
  auto side = [&](R8 u, R8 angle) {
    const hostmodel::V3 foot{r * std::cos(angle), r * std::sin(angle), 0};
    const auto line = hostmodel::line(foot, {foot.x, foot.y, h});
    const I4 cell = u < 1 ? 1 : 2;
    const std::vector<geomrec::UvPolyArc> arcs{{cell, 1, {u - (cell - 1), 0.0}, {0.0, 1.0}}};
    return hostmodel::edge(surface, geomrec::uvCurve(arcs, s.grid.data(), 5), geomrec::edgeLimits(1, 1, 0.0, 1.0),
                           line.geometry);
  };
  auto arc = [&](R8 z, I4 k) {
    const Ptr plane = hostmodel::plane({0, 0, z}, {1, 0, 0}, {0, 1, 0}, 24);
    const R8 t0 = kPi * k / n, t1 = kPi * (k + 1) / n;
    const auto conic = hostmodel::conic(geomrec::canonicalRecord(0.0, 0.0, 0.0, r, 0.0, t0, t1), plane);
    return alongU(surface, s, 2.0 * k / n, 2.0 * (k + 1) / n, z / h, conic.geometry);
  };
  std::vector<Ptr> loop{side(0, 0)};
  for (I4 k = 0; k < n; ++k) loop.push_back(arc(0, k));
  loop.push_back(side(2, kPi));
  for (I4 k = n - 1; k >= 0; --k) loop.push_back(arc(h, k));
  std::rotate(loop.begin(), loop.begin() + first, loop.end());
  return hostmodel::face({loop});
}

const Expected kHalf{{5, 4, 4, 4}, {{1}, {2}, {3}, {4}}, {1, 1, 2, 2}, 45 * kPi};

// The lune of a sphere of radius r about z between the meridian half planes at the
// azimuths 0 and theta: the limited surface, bounded by its two meridians (its poles are
// sides of one point).
Ptr lune(R8 r, R8 theta) {
  return completed(
      hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, r, -kPi / 2, kPi / 2, 0, theta)));
}

// The polynomial p(u) (coefficients from the constant) at u = a + b t, in t.
std::vector<R8> composed(const std::vector<R8>& p, R8 a, R8 b) {
  std::vector<R8> out(p.size(), 0.0);
  for (std::size_t k = p.size(); k-- > 0;) {
    for (std::size_t i = out.size() - 1; i > 0; --i) out[i] = a * out[i] + b * out[i - 1];
    out[0] = a * out[0] + p[k];
  }
  return out;
}

// A lens of a cylinder's side between its sections by two planes z = k x through the
// diameter on the y axis: radius r about z, the angles [-pi/2, pi/2] (u over [0, 2], a
// cell a quarter turn).  Each curve is v = k x(u) / h with x(u) the surface's own
// polynomial, so that it lies in its plane on the surface as stored; the loop runs
// counter-clockwise in (u, v), the lower section (k = low) towards u = 2, the upper back.
// Both chords are that diameter; the solid encloses (high - low) 2 r^3 / 3.
Ptr lens(R8 r, R8 low, R8 high) {
  const R8 h = 2 * high * r;
  const geomrec::Surface s = geomrec::cylinder({0, 0, 0}, {0, 0, h}, r, -kPi / 2, kPi / 2, {1, 0, 0});
  const Ptr surface = completed(hostmodel::surface(s));
  const auto head = rec::load<rec::PatchSurfaceRecord>(s.grid.data());
  auto section = [&](R8 k, bool forward) {
    std::vector<geomrec::UvPolyArc> arcs;
    for (I4 n = 0; n < head.nu; ++n) {
      const I4 column = forward ? n + 1 : head.nu - n;
      I4 at = rec::PatchSurfaceRecord::kHeadWords + 1;
      for (I4 c = 1; c < column; ++c) at += rec::load<rec::PatchRecord>(rec::word(s.grid.data(), at)).length;
      const std::byte* cell = rec::word(s.grid.data(), at);
      const auto patch = rec::load<rec::PatchRecord>(cell);
      std::vector<R8> x;
      for (I4 i = 1; i <= patch.cu; ++i)
        x.push_back(k / h * rec::f64w(cell, rec::PatchRecord::coefWord(patch.cu, patch.cv, i, 1, 1)));
      const R8 a = forward ? 0.0 : 1.0, b = forward ? 1.0 : -1.0;
      std::vector<R8> u{a, b};
      u.resize(std::max<std::size_t>(x.size(), 2), 0.0);
      arcs.push_back({column, 1, u, composed(x, a, b)});
    }
    return hostmodel::edge(surface, geomrec::uvCurve(arcs, s.grid.data(), 5),
                           geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0));
  };
  return hostmodel::face({{section(low, true), section(high, false)}});
}

class SurfaceClosing : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(SurfaceClosing, HalfCylinderByTwoHalfDiscsAndACapOnTheDiameterPlane) {
  const Ptr half = halvedHalf();
  const I4 holder = holding(half);
  const std::string before = hosttest::describe(half);
  const Closed c = closeHeld(holder);
  ASSERT_NO_FATAL_FAILURE(expectSolid(c, kHalf));
  const std::vector<I4> faces = testsupport::partsOf(c.vol);
  EXPECT_NE(faces[0], half) << "the solid is built on a copy";
  EXPECT_EQ(hosttest::describe(half), before);
  // The half discs: a half circle and its chord each; the cap: the two lines
  // and two chords.
  EXPECT_EQ(testsupport::partsOf(faces[1]).size(), 2u);
  EXPECT_EQ(testsupport::partsOf(faces[2]).size(), 2u);
  EXPECT_EQ(testsupport::partsOf(faces[3]).size(), 4u);
}

TEST_F(SurfaceClosing, MovedCopyLiesWhereTheTransformationTakesIt) {
  const Ptr half = halvedHalf();
  const I4 holder = holding(half);
  const Closed here = closeHeld(holder);
  ASSERT_EQ(here.ier, 0);
  const std::string before = hosttest::describe(half);
  const Closed there = closeHeld(holder, kMoved, 2);
  ASSERT_NO_FATAL_FAILURE(expectSolid(there, kHalf));
  EXPECT_EQ(hosttest::describe(half), before);
  const rec::XyzBox a = boxOf(here.vol), b = boxOf(there.vol);
  EXPECT_NEAR(b.xmin, a.xmin + 20, 1e-4);
  EXPECT_NEAR(b.xmax, a.xmax + 20, 1e-4);
  EXPECT_NEAR(b.ymin, a.ymin, 1e-4);
  EXPECT_NEAR(b.ymax, a.ymax, 1e-4);
  EXPECT_NEAR(b.zmin, a.zmin, 1e-4);
  EXPECT_NEAR(b.zmax, a.zmax, 1e-4);
}

TEST_F(SurfaceClosing, SixEdgesCloseOnTheirEndPlane) {
  // Each half circle two arcs: the runs leaving the diameter plane are cut off
  // by their chords and the cap lies on the plane through the corners.
  const auto half = hostmodel::sixEdgeHalf({0, 0, 0}, {0, 0, 10}, 3);
  completed(half.surface);
  const Closed c = close(half.face);
  ASSERT_NO_FATAL_FAILURE(expectSolid(c, kHalf));
  const std::vector<I4> faces = testsupport::partsOf(c.vol);
  EXPECT_EQ(testsupport::partsOf(faces[1]).size(), 3u);
  EXPECT_EQ(testsupport::partsOf(faces[2]).size(), 3u);
  EXPECT_EQ(testsupport::partsOf(faces[3]).size(), 4u);
}

TEST_F(SurfaceClosing, RunsOfAnyLengthAndAcrossTheLoopsStartAreOneChordFace) {
  struct Case {
    const char* what;
    I4 arcs, first;
  } cases[] = {
      {"each half circle two arcs, listed from the second", 2, 2},
      {"each half circle 13 arcs: a run longer than twelve", 13, 0},
      {"each half circle 13 arcs, listed from the middle of a run", 13, 7},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    host::reset();
    const Closed c = close(arcHalf(k.arcs, k.first));
    ASSERT_NO_FATAL_FAILURE(expectSolid(c, kHalf));
    const std::vector<I4> faces = testsupport::partsOf(c.vol);
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(testsupport::partsOf(faces[1]).size(), std::size_t(k.arcs + 1));
    EXPECT_EQ(testsupport::partsOf(faces[2]).size(), std::size_t(k.arcs + 1));
    EXPECT_EQ(testsupport::partsOf(faces[3]).size(), 4u);
  }
}

TEST_F(SurfaceClosing, SaddleClosesByTwoTrianglesOnTheDiagonal) {
  const Ptr saddle = bilinear(1);
  const Closed c = close(saddle);
  ASSERT_NO_FATAL_FAILURE(expectSolid(c, {{5, 4, 4}, {{1}, {2, 3}}, {1, 2}, 1.0 / 12}));
  const std::vector<I4> faces = testsupport::partsOf(c.vol);
  const auto first = testsupport::partsOf(faces[1]), second = testsupport::partsOf(faces[2]);
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  // The diagonal: one geometric element carrying an edge of each triangle.
  I4 shared = 0;
  for (const I4 e : first)
    for (const I4 m : testsupport::ringOf(124, e))
      if (std::find(second.begin(), second.end(), m) != second.end()) ++shared;
  EXPECT_EQ(shared, 1);
}

TEST_F(SurfaceClosing, CollinearChordsCloseTheSolidWithoutACap) {
  // The two lateral faces meet along one chord: the second chord erased, its edge on the
  // first's line running as that line does, no cap; groups 1, 2, 3.
  const R8 r = 3, w = std::sqrt(2.0), q = std::sqrt(5.0);
  struct Case {
    const char* what;
    Ptr (*build)();
    R8 volume;                  // 0: not measured
    std::array<R8, 3> areas;    // the surface face, the lateral faces
  } cases[] = {
      {"cylinder lens between z = x and z = 2x: the chords run opposite ways", [] { return lens(3, 1, 2); }, 18,
       {2 * r * r, kPi / 2 * r * r * w, kPi / 2 * r * r * q}},
      {"cylinder lens on its bottom line, up to z = 2x", [] { return lens(3, 0, 2); }, 36,
       {4 * r * r, kPi / 2 * r * r, kPi / 2 * r * r * q}},
      {"sphere lune of pi / 3, radius 2: the chords run one way", [] { return lune(2, kPi / 3); }, 16 * kPi / 9,
       {2 * kPi / 3 * 4, kPi / 2 * 4, kPi / 2 * 4}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    host::reset();
    const I4 holder = holding(k.build());
    const std::size_t lines = hosttest::liveCount(2), lineGeometry = hosttest::liveCount(246);
    const Closed c = closeHeld(holder);
    ASSERT_NO_FATAL_FAILURE(expectSolid(c, {{5, 4, 4}, {{1}, {2}, {3}}, {1, 1, 2}, k.volume}));
    if (k.volume > 0) {
      EXPECT_NEAR(measured(c.vol, false), k.volume, 1e-6 * k.volume);
    }
    const std::vector<I4> faces = testsupport::partsOf(c.vol);
    for (std::size_t f = 0; f < 3; ++f) EXPECT_NEAR(measured(faces[f], true), k.areas[f], 1e-6 * k.areas[f]) << f;
    EXPECT_EQ(hosttest::liveCount(2), lines + 1);
    EXPECT_EQ(hosttest::liveCount(246), lineGeometry + 1);
    // Each lateral face: its curve and the chord; both chords' edges on one line.
    std::array<I4, 2> chordEdge{}, line{};
    for (std::size_t f = 0; f < 2; ++f) {
      const auto edges = testsupport::partsOf(faces[f + 1]);
      ASSERT_EQ(edges.size(), 2u);
      for (const I4 e : edges)
        for (const I4 m : testsupport::ringOf(124, e))
          if (testsupport::typeOf(m) == 246) chordEdge[f] = e, line[f] = m;
    }
    ASSERT_NE(line[0], 0);
    EXPECT_EQ(line[1], line[0]);
    const auto ring = testsupport::ringOf(124, chordEdge[0]);
    EXPECT_NE(std::find(ring.begin(), ring.end(), chordEdge[1]), ring.end());
    R8 a[6] = {}, b[6] = {};
    I4 ier = 0;
    tmnext(chordEdge[0], a, ier);
    tmnext(chordEdge[1], b, ier);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << "the chord edges run one way";
  }
}

TEST_F(SurfaceClosing, TwoCurvesInOnePlaneCloseByACap) {
  // The lune of pi: both meridians lie in the plane y = 0, neither is cut off by a chord,
  // and the disc between them is the cap.
  const R8 r = 2;
  const I4 holder = holding(lune(r, kPi));
  const std::size_t lines = hosttest::liveCount(2);
  const Closed c = closeHeld(holder);
  const R8 half = 2 * kPi / 3 * r * r * r;
  ASSERT_NO_FATAL_FAILURE(expectSolid(c, {{5, 4}, {{1}, {2}}, {1, 2}, half}));
  EXPECT_NEAR(measured(c.vol, false), half, 1e-6 * half);
  const std::vector<I4> faces = testsupport::partsOf(c.vol);
  EXPECT_NEAR(measured(faces[0], true), 2 * kPi * r * r, 1e-6 * r * r);
  EXPECT_NEAR(measured(faces[1], true), kPi * r * r, 1e-6 * r * r);
  EXPECT_EQ(testsupport::partsOf(faces[1]).size(), 2u);
  EXPECT_EQ(hosttest::liveCount(2), lines);
}

TEST_F(SurfaceClosing, RefusedElementsLeaveNothing) {
  struct Case {
    const char* what;
    Ptr element;
    I4 ier, trace;
  } cases[] = {
      {"a face on a plane", hostmodel::box({0, 0, 0}, {2, 2, 2}).faces[0], 161, 35161},
      {"a face of two loops", hostmodel::boxWithHole({0, 0, 0}, {4, 4, 2}, {2, 2}, 1).faces[4], 27, 2027},
      {"a flat patch", bilinear(0, 0.5), 161, 35161},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    hostlog::clear();
    const std::size_t elements = hosttest::liveCount() + 1;  // with the holding element
    const Closed c = close(k.element);
    EXPECT_EQ(c.ier, k.ier);
    EXPECT_EQ(c.vol, 0);
    EXPECT_TRUE(traced(k.trace));
    EXPECT_EQ(hosttest::liveCount(), elements);
    testsupport::expectSound();
  }
}

TEST_F(SurfaceClosing, EachRefusedAllocationLeavesTheStoreAsItWas) {
  struct Case {
    const char* what;
    Ptr (*build)();
  } cases[] = {
      {"half cylinder", halvedHalf},
      {"saddle", [] { return bilinear(1); }},
      {"lens", [] { return lens(3, 1, 2); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    I4 holder = 0;
    std::size_t elements = 0;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          holder = holding(k.build());
          elements = hosttest::liveCount();
        },
        [&] {
          Closed c;
          prxclo(holder, 7, kIdentity.data(), 1, c.vol, c.ier);
          if (c.ier != 0) {
            EXPECT_EQ(c.vol, 0);
            EXPECT_EQ(hosttest::liveCount(), elements) << "left after a failure";
            EXPECT_TRUE(hosttest::checkStore().empty());
          }
          return c.ier;
        },
        36);
  }
}

}  // namespace
