// Two support surfaces against each other (isgwxs, isgwxsk) and the cylinder box test
// (wxcyvo): the blocks, pieces and points recorded, the curves of planes, cylinders and
// their pairs checked against both surfaces, the pairs that the box tests end, failures.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "fixture.h"

namespace {

using namespace isgtest;
constexpr R8 kPi = std::numbers::pi;

// A PieceTable the test frees.
struct Table : PieceTable {
  Table() : PieceTable{0, 0, 0, -7} {}
  ~Table() {
    if (handle != 0) detes(handle);
  }
  I4 at(I4 k) const { return work::entryI4(table(), k); }
};

const rec::UvBox kNoBox{};

struct Result {
  I4 result = -1, n = -1, ier = -5;
};
Result intersect(I4 s1, I4 s2, Table& t1, Table& t2) {
  Result r;
  r.result = isgwxs(1, s1, 0, kNoBox, s2, 0, kNoBox, r.n, t1, t2, r.ier);
  return r;
}

// Points along a piece (isgwpe at equal relative positions).
std::vector<P3> along(I4 piece, int count = 17) {
  std::vector<P3> out;
  for (int k = 0; k < count; ++k) {
    R8 p[3], t[3], nrm[3];
    I4 ier = 0;
    isgwpe(piece, -1, -2, R8(k) / (count - 1), 1, p, t, nrm, ier);
    EXPECT_EQ(ier, 0);
    out.push_back(at(p));
  }
  return out;
}

// Distances of a point to a cylinder (axis point a, unit direction d, radius r) and to a
// plane (point o, unit normal m).
R8 offCylinder(const P3& p, const P3& a, const P3& d, R8 r) {
  const P3 q = sub(p, a);
  const R8 along = q[0] * d[0] + q[1] * d[1] + q[2] * d[2];
  return std::fabs(std::sqrt(std::max(0.0, q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - along * along)) - r);
}
R8 offPlane(const P3& p, const P3& o, const P3& m) {
  const P3 q = sub(p, o);
  return std::fabs(q[0] * m[0] + q[1] * m[1] + q[2] * m[2]);
}

// The pieces of a block in chain order and their kinds.
std::vector<I4> chain(I4 block) {
  std::vector<I4> out;
  for (I4 z = wb::blo(block).I4BZPR; z != 0; z = wb::zbl(z).I4ZSUI) out.push_back(z);
  return out;
}

I4 cylinderSurface(rec::Point3 a, rec::Point3 b, R8 r) {
  return num(hostmodel::surface(geomrec::cylinder(a, b, r, 0.0, 2 * kPi, {})));
}

class BoxSupports : public BoxPieces {};

// Faces x = 0 and y = 0 share the z axis: one block, the first plane's piece and the
// second's (chain: second, first), each with its two end points on the axis; counts 3.
TEST_F(BoxSupports, TwoAdjacentFacesPlanesGiveOneBlock) {
  Table t1, t2;
  const Counts before = counts();
  const I4 p1 = num(box_.planes[0]), p2 = num(box_.planes[2]);
  const Result r = intersect(p1, p2, t1, t2);
  ASSERT_EQ(r.ier, 0);
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(t1.count, 3);
  EXPECT_EQ(t2.count, 3);
  const Counts after = counts();
  EXPECT_EQ(after.blo, before.blo + 1);
  EXPECT_EQ(after.zbl, before.zbl + 2);
  EXPECT_EQ(after.ext, before.ext + 4);
  const I4 z1 = t1.at(1), z2 = t2.at(1);
  EXPECT_EQ(wb::zbl(z1).IZFON, p1);
  EXPECT_EQ(wb::zbl(z2).IZFON, p2);
  EXPECT_EQ(wb::zbl(z1).I2ZTYP, 1);
  EXPECT_EQ(chain(wb::zbl(z1).I4ZBLO), (std::vector<I4>{z2, z1}));
  for (const auto& [z, t] : {std::pair{z1, &t1}, std::pair{z2, &t2}})
    for (I4 k : {2, 3}) {
      const I4 e = t->at(k);
      EXPECT_EQ(wb::ext(e).I4ENZ, z);
      const P3 p = pointAt(z, e);
      EXPECT_NEAR(p[0], 0.0, 1e-9);
      EXPECT_NEAR(p[1], 0.0, 1e-9);
    }
  for (const P3& p : along(z1)) {
    EXPECT_NEAR(p[0], 0.0, 1e-9);
    EXPECT_NEAR(p[1], 0.0, 1e-9);
  }
}

// Opposite faces' planes are parallel, and one element twice meets nothing: N 0, success,
// nothing written, no table left.
TEST_F(BoxSupports, ParallelPlanesAndOneElementTwiceMeetNothing) {
  const std::size_t tables = hosttest::liveTableCount();
  for (const auto& [a, b] : {std::pair{0, 1}, std::pair{2, 2}}) {
    Table t1, t2;
    const Counts before = counts();
    const Result r = intersect(num(box_.planes[std::size_t(a)]), num(box_.planes[std::size_t(b)]), t1, t2);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

// isgwxsk: the pieces alone, no EXT point; with a capacity below the curve count, IER 50
// before any block is written and no table left.
TEST_F(BoxSupports, ThePieceArraysAndTheirCapacity) {
  const I4 p1 = num(box_.planes[0]), p2 = num(box_.planes[2]);
  I4 a1[2] = {}, a2[2] = {}, n = 0, ier = 0;
  Counts before = counts();
  EXPECT_EQ(isgwxsk(1, p1, 0, kNoBox, p2, 0, kNoBox, n, a1, a2, 2, ier), 0);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(wb::zbl(a1[0]).IZFON, p1);
  EXPECT_EQ(wb::zbl(a2[0]).IZFON, p2);
  EXPECT_EQ(counts().ext, before.ext);

  before = counts();
  const std::size_t tables = hosttest::liveTableCount();
  EXPECT_EQ(isgwxsk(1, p1, 0, kNoBox, p2, 0, kNoBox, n, a1, a2, 0, ier), 1);
  EXPECT_EQ(ier, 50);
  expectLastTrace(5016, "ISGWXS  ");
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

// Each allocation refused in turn (isgwxs, then isgwxsk), in a fresh work data base each
// time: IER 36, and the only tables left are the PieceTables, the lists and the curve
// tables of pieces written before the refusal (released with the lists).
TEST_F(BoxSupports, EachRefusedAllocation) {
  const I4 p1 = num(box_.planes[0]), p2 = num(box_.planes[2]);
  for (const bool arrays : {false, true}) {
    I4 n = 1;
    for (; n < 1000; ++n) {
      istdel();
      istini();
      Table t1, t2;
      const std::size_t tables = hosttest::liveTableCount();
      hosttest::refuseAllocation(n);
      Result r;
      if (arrays) {
        I4 a1[1] = {}, a2[1] = {};
        r.result = isgwxsk(1, p1, 0, kNoBox, p2, 0, kNoBox, r.n, a1, a2, 1, r.ier);
      } else {
        r = intersect(p1, p2, t1, t2);
      }
      const bool refused = hosttest::refusalGiven();
      hosttest::refuseAllocation(0);
      if (!refused) {
        EXPECT_EQ(r.ier, 0);
        break;
      }
      EXPECT_EQ(r.ier, 36) << n;
      EXPECT_EQ(r.result, 1) << n;
      // The PieceTables (when given) and the tables the written pieces hold.
      std::vector<I4> handles;
      for (I4 k = 1; k <= wb::isgLists.ZBL.count; ++k)
        if (wb::zbl(k).IZIR != 0) handles.push_back(wb::zbl(k).IZIR);
      std::sort(handles.begin(), handles.end());
      handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
      std::size_t own = std::size_t(t1.handle != 0) + std::size_t(t2.handle != 0);
      const IsgLists& l = wb::isgLists;
      for (const IsgListDescriptor* d : {&l.BLO, &l.EXT, &l.VUV, &l.ZBL, &l.XYZ}) own += d->handle != 0 ? 1 : 0;
      EXPECT_EQ(hosttest::liveTableCount(), tables + own + handles.size()) << n;
    }
    EXPECT_GE(n, arrays ? 3 : 5);
  }
}

class Supports : public Fixture {};

// The cylinder of radius 2 about z (0 .. 6) against planes: through the axis two lines 4
// apart (two pieces a block); across the axis a circle of radius 2 (three pieces, the
// plane's first); at 45 degrees an ellipse of semi-axes 2 and 2 sqrt 2.  Every point within
// TOL(1) of both surfaces.
TEST_F(Supports, ACylinderAgainstPlanes) {
  const R8 r = 2.0;
  const I4 cylinder = cylinderSurface({0, 0, 0}, {0, 0, 6}, r);
  struct Case {
    const char* name;
    P3 o, u, v;
    I4 curves, pieces;
    R8 nearest, farthest;  // distances of the curve from the plane's point o
  };
  const R8 s = std::sqrt(0.5);
  const Case cases[] = {
      {"through the axis", {0, 0, 3}, {1, 0, 0}, {0, 0, 1}, 2, 2, 2.0, -1},
      {"across the axis", {0, 0, 3}, {1, 0, 0}, {0, 1, 0}, 1, 3, r, r},
      {"at 45 degrees", {0, 0, 3}, {1, 0, 0}, {0, s, s}, 1, 3, r, r * std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    const I4 plane =
        num(hostmodel::plane({c.o[0], c.o[1], c.o[2]}, {c.u[0], c.u[1], c.u[2]}, {c.v[0], c.v[1], c.v[2]}));
    const P3 m{c.u[1] * c.v[2] - c.u[2] * c.v[1], c.u[2] * c.v[0] - c.u[0] * c.v[2], c.u[0] * c.v[1] - c.u[1] * c.v[0]};
    Table t1, t2;
    const Result res = intersect(cylinder, plane, t1, t2);
    ASSERT_EQ(res.ier, 0) << c.name;
    ASSERT_EQ(res.n, c.curves) << c.name;
    std::vector<R8> heights;
    for (I4 i = 1; i <= res.n; ++i) {
      const I4 onCylinder = t1.at(i), onPlane = t2.at(i);
      EXPECT_EQ(wb::zbl(onCylinder).IZFON, cylinder);
      EXPECT_EQ(wb::zbl(onPlane).IZFON, plane);
      const std::vector<I4> pieces = chain(wb::zbl(onCylinder).I4ZBLO);
      ASSERT_EQ(I4(pieces.size()), c.pieces) << c.name;
      if (c.pieces == 3) {
        EXPECT_EQ(wb::zbl(pieces[0]).I2ZTYP, 5) << c.name;
        EXPECT_EQ(wb::zbl(pieces[0]).IZFON, plane) << c.name;
      }
      R8 nearest = 1e9, farthest = 0;
      for (const I4 z : {onCylinder, onPlane})
        for (const P3& p : along(z, 33)) {
          EXPECT_LT(offCylinder(p, {0, 0, 0}, {0, 0, 1}, r), blk::TOL(1)) << c.name;
          EXPECT_LT(offPlane(p, c.o, m), blk::TOL(1)) << c.name;
          const R8 d = dist(p, c.o);
          nearest = std::min(nearest, d);
          farthest = std::max(farthest, d);
          heights.push_back(p[0]);
        }
      if (c.farthest > 0) {
        EXPECT_NEAR(nearest, c.nearest, 1e-3) << c.name;
        EXPECT_NEAR(farthest, c.farthest, 1e-3) << c.name;
      }
    }
    if (c.farthest < 0) {  // the two lines x = -2 and x = 2
      EXPECT_NEAR(*std::min_element(heights.begin(), heights.end()), -r, 1e-6);
      EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), r, 1e-6);
    }
  }
}

// The plane routines: a sphere of radius 2 cut through its centre (a circle of radius 2 by
// wxplca, a plane piece first in its block) and a torus (R 3, r 1) cut by its equator
// plane (circles of radii 4 and 2, by the general plane method: wxplca does not serve
// tori); every point within TOL(1) of both surfaces.
TEST_F(Supports, ASphereAndATorusAgainstPlanes) {
  const I4 sphere =
      num(hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, -kPi / 2, kPi / 2, 0, 2 * kPi)));
  const I4 torus =
      num(hostmodel::surface(geomrec::torus({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3.0, 1.0, 0, 2 * kPi, 0, 2 * kPi)));
  const I4 tilted = num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, std::sqrt(0.5), std::sqrt(0.5)}));
  const I4 equator = num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  struct Case {
    const char* name;
    I4 surface, plane;
    P3 normal;
    std::function<R8(const P3&)> off;  // distance from the surface
    std::vector<R8> radii;
    std::size_t pieces;  // of each block: 3 after wxplca (a plane piece), 2 after the general plane method
  };
  const Case cases[] = {
      {"sphere",
       sphere,
       tilted,
       {0, -std::sqrt(0.5), std::sqrt(0.5)},
       [](const P3& p) {
         return std::fabs(dist(p, {0, 0, 0}) - 2.0);
       },
       {2.0},
       3},
      {"torus",
       torus,
       equator,
       {0, 0, 1},
       [](const P3& p) {
         const R8 rho = std::hypot(p[0], p[1]);
         return std::fabs(std::hypot(rho - 3.0, p[2]) - 1.0);
       },
       {2.0, 4.0},
       2},
  };
  for (const Case& c : cases) {
    Table t1, t2;
    const Result r = intersect(c.plane, c.surface, t1, t2);
    ASSERT_EQ(r.ier, 0) << c.name;
    ASSERT_GE(r.n, 1) << c.name;
    std::vector<R8> radii;
    for (I4 i = 1; i <= r.n; ++i) {
      EXPECT_EQ(wb::zbl(t1.at(i)).IZFON, c.plane);
      EXPECT_EQ(wb::zbl(t2.at(i)).IZFON, c.surface);
      const std::vector<I4> pieces = chain(wb::zbl(t1.at(i)).I4ZBLO);
      EXPECT_EQ(pieces.back(), t1.at(i)) << c.name;
      ASSERT_EQ(pieces.size(), c.pieces) << c.name;
      if (pieces.size() == 3) {
        EXPECT_EQ(wb::zbl(pieces[0]).I2ZTYP, 5) << c.name;
      }
      for (const I4 z : {t1.at(i), t2.at(i)})
        for (const P3& p : along(z, 33)) {
          EXPECT_LT(c.off(p), blk::TOL(1)) << c.name;
          EXPECT_LT(offPlane(p, {0, 0, 0}, c.normal), blk::TOL(1)) << c.name;
          radii.push_back(dist(p, {0, 0, 0}));
        }
    }
    for (const R8 expected : c.radii)
      EXPECT_TRUE(std::any_of(radii.begin(), radii.end(), [&](R8 x) { return std::fabs(x - expected) < 1e-3; }))
          << c.name << " " << expected;
  }
}

// Unit cylinders with parallel axes 1.5 apart meet along the lines x = 0.75, y = +-sqrt
// 0.4375; axes z and x crossing meet on the planes x = +-z.  No temporary surface stays.
TEST_F(Supports, TwoCylinders) {
  const std::size_t surfaces = hosttest::liveCount(5);
  const I4 a = cylinderSurface({0, 0, -2}, {0, 0, 2}, 1.0), b = cylinderSurface({1.5, 0, -2}, {1.5, 0, 2}, 1.0);
  Table t1, t2;
  const Result r = intersect(a, b, t1, t2);
  ASSERT_EQ(r.ier, 0);
  ASSERT_EQ(r.n, 2);
  std::vector<R8> ys;
  for (I4 i = 1; i <= 2; ++i)
    for (const P3& p : along(t1.at(i))) {
      EXPECT_NEAR(p[0], 0.75, 1e-6);
      ys.push_back(p[1]);
    }
  EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), -std::sqrt(0.4375), 1e-6);
  EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()), std::sqrt(0.4375), 1e-6);
  EXPECT_EQ(hosttest::liveCount(5), surfaces + 2);

  const I4 c = cylinderSurface({-2, 0, 0}, {2, 0, 0}, 1.0);
  Table u1, u2;
  const Result s = intersect(a, c, u1, u2);
  ASSERT_EQ(s.ier, 0);
  ASSERT_GE(s.n, 1);
  for (I4 i = 1; i <= s.n; ++i)
    for (const I4 z : {u1.at(i), u2.at(i)})
      for (const P3& p : along(z)) {
        EXPECT_LT(offCylinder(p, {0, 0, 0}, {0, 0, 1}, 1.0), blk::TOL(1));
        EXPECT_LT(offCylinder(p, {0, 0, 0}, {1, 0, 0}, 1.0), blk::TOL(1));
        EXPECT_LT(std::min(std::fabs(p[0] - p[2]), std::fabs(p[0] + p[2])), blk::TOL(1));
      }
  EXPECT_EQ(hosttest::liveCount(5), surfaces + 3);
}

// Pairs the box tests end: coaxial cylinders whose axial ranges are apart (ysxjj0), a grid
// within R - TOL(1) of a cylinder's axis (wxcyvo), grids whose hulls are disjoint
// (isgwx02's 142): N 0, success, no temporary element, no table.
TEST_F(Supports, PairsThatTheBoxTestsEnd) {
  const std::size_t tables = hosttest::liveTableCount();
  const I4 low = cylinderSurface({0, 0, 0}, {0, 0, 1}, 1.0), high = cylinderSurface({0, 0, 3}, {0, 0, 4}, 1.0);
  const I4 wide = cylinderSurface({0, 0, 0}, {0, 0, 4}, 5.0);
  const I4 ball =
      num(hostmodel::surface(geomrec::sphere({0, 0, 2}, {0, 0, 1}, {1, 0, 0}, 1.0, 0, kPi, 0, 2 * kPi).grid));
  const I4 far =
      num(hostmodel::surface(geomrec::sphere({9, 0, 2}, {0, 0, 1}, {1, 0, 0}, 1.0, 0, kPi, 0, 2 * kPi).grid));
  for (const auto& [s1, s2] : {std::pair{low, high}, std::pair{wide, ball}, std::pair{ball, far}}) {
    const std::size_t elements = hosttest::liveCount();
    Table t1, t2;
    const Counts before = counts();
    const Result r = intersect(s1, s2, t1, t2);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(hosttest::liveCount(), elements);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

// A method that ends on a refusal is a failure (result 1, the trace, IER set): the general
// plane method finding no curve with an error (here the refusal of its first table makes
// it stop incomplete; stage 13, the plane second), and the two-cylinder method whose
// temporary surface is refused (stage 5), which leaves no temporary element and no table.
TEST_F(Supports, AMethodEndingOnARefusalIsAFailure) {
  const I4 ball =
      num(hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 0, kPi, 0, 2 * kPi).grid));
  const I4 plane = groundPlane();
  const std::size_t tables = hosttest::liveTableCount(), surfaces = hosttest::liveCount(5);
  {
    Table t1, t2;
    hosttest::refuseAllocation(1);
    const Result r = intersect(ball, plane, t1, t2);
    hosttest::refuseAllocation(0);
    EXPECT_EQ(r.result, 1);
    EXPECT_NE(r.ier, 0);
    expectLastTrace(r.ier * 100 + 13, "ISGWXS  ");
  }
  const I4 a = cylinderSurface({0, 0, -2}, {0, 0, 2}, 1.0), b = cylinderSurface({-2, 0, 0}, {2, 0, 0}, 1.0);
  {
    Table t1, t2;
    hosttest::refuseDefinitions(1);
    const Result r = intersect(a, b, t1, t2);
    hosttest::refuseDefinitions(0);
    EXPECT_EQ(r.result, 1);
    EXPECT_NE(r.ier, 0);
    expectLastTrace(r.ier * 100 + 5, "ISGWXS  ");
  }
  EXPECT_EQ(hosttest::liveCount(5), surfaces + 2);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

// wxcyvo directly: a box inside, one across the surface, one beside whose widened box the
// axis misses; a description whose axis has no length is refused (flag 1, IER 27).
TEST_F(Supports, TheCylinderBoxTest) {
  const I4 cylinder = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 2.0));
  struct Case {
    const char* name;
    std::array<R4, 6> box;
    I4 flag;
  };
  const Case cases[] = {
      {"inside", {-1, 1, -1, 1, 0, 4}, 0},
      {"across", {1, 3, -1, 1, 0, 4}, 1},
      {"beside", {5, 6, 5, 6, 0, 4}, 0},
      {"inside, beyond the axial range", {-1, 1, -1, 1, 10, 12}, 0},
  };
  for (const Case& c : cases) {
    I4 flag = -1, ier = -1;
    wxcyvo(cylinder, c.box.data(), flag, ier);
    EXPECT_EQ(ier, 0) << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
  }
  auto d = rec::load<rec::CylinderDescription>(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 2.0).zone51.data());
  std::memcpy(d.b, d.a, sizeof d.a);
  const I4 degenerate = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 2.0).grid, geomrec::words(d));
  I4 flag = -1, ier = -1;
  const std::array<R4, 6> box{-1, 1, -1, 1, 0, 4};
  wxcyvo(degenerate, box.data(), flag, ier);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ier, 27);
  expectLastTrace(2703, "WXCYVO;");
}

}  // namespace
