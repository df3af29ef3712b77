// A point against a loaded domain by ray casting (istpdo, istpdo1, istxpf, isgptv): the box
// 2 x 3 x 4, the box with a hole, a box with a cavity, and skins of two small squares that
// only some rays cross.

#include <cstring>
#include <limits>
#include <vector>

#include "booltools/faces.h"
#include "booltools/fixture.h"
#include "booltools/rayfaces.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

struct Answer {
  I4 result = 0, face = 0, ier = 0;
  I4 cells[2] = {};
  R8 fractions[2] = {};
};

class PointInDomain : public WorkBase {
 protected:
  void TearDown() override {
    for (WorkAreaDescriptor& d : area)
      if (d.handle != 0) detes(d.handle);
    WorkBase::TearDown();
  }
  // The domain of a loaded solid (its first), with pieces on its edges.
  static I4 domainOf(I4 solid) {
    const I4 vol = load(solid);
    layEdgePieces();
    return wb::vol(vol).I4VPR;
  }
  // A box 0..4 with a box cavity 1..3 as its second domain (its faces turned inward): the
  // first domain.
  static I4 boxWithCavity() {
    const auto outer = hostmodel::box({0, 0, 0}, {4, 4, 4});
    const auto inner = hostmodel::box({1, 1, 1}, {3, 3, 3});
    std::vector<std::pair<hostmodel::Ptr, int>> first, second;
    for (const auto f : outer.faces) first.emplace_back(f, 1);
    for (const auto f : inner.faces) second.emplace_back(f, -1);
    const I4 vol = load(hostmodel::volume({first, second}));
    layEdgePieces();
    return wb::vol(vol).I4VPR;
  }
  Answer classify(I4 domain, std::array<R8, 3> p, const R8* direction = nullptr, I4 ierIn = 0) {
    Answer a;
    a.ier = ierIn;
    const I4 status = direction == nullptr ? istpdo(area, blk::TOL(1), p.data(), domain, a.result, a.face, a.cells,
                                                    a.fractions, a.ier)
                                           : istpdo1(area, blk::TOL(1), p.data(), direction, domain, a.result,
                                                     a.face, a.cells, a.fractions, a.ier);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(a.ier, 0);
    return a;
  }
  WorkAreaDescriptor area[2] = {};
};

TEST_F(PointInDomain, Box) {
  const I4 domain = domainOf(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const R8 t = blk::TOL(1);
  struct Case {
    const char* name;
    std::array<R8, 3> p;
    I4 result;
  };
  const Case cases[] = {
      {"the centre", {1, 1.5, 2}, -1},
      {"near a corner, inside", {0.1, 0.2, 0.3}, -1},
      {"outside", {3, 1.5, 2}, 1},
      {"outside, below", {1, 1.5, -2}, 1},
      {"5 tol inside a face", {2 - 5 * t, 1.5, 2}, -88},
      {"5 tol outside a face", {2 + 5 * t, 1.5, 2}, 88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify(domain, c.p).result, c.result);
  }
  // on the face x = 2 (FAC 2: origin (2, 0, 0), axes y and z)
  const Answer on = classify(domain, {2, 1.5, 2.5});
  EXPECT_EQ(on.result, 0);
  EXPECT_EQ(on.face, 2);
  EXPECT_EQ(on.cells[0], 1);
  EXPECT_EQ(on.cells[1], 1);
  EXPECT_NEAR(on.fractions[0], 1.5, 1e-12);
  EXPECT_NEAR(on.fractions[1], 2.5, 1e-12);
}

TEST_F(PointInDomain, RaysThroughEdgesVerticesAndFacesAreDropped) {
  const I4 domain = domainOf(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const std::array<R8, 3> centre{1, 1.5, 2};
  struct Case {
    const char* name;
    std::array<R8, 3> p;
    R8 direction[3];
    I4 face;  // the face whose crossing tells why the first ray is dropped
    bool degenerate;
    I4 result;
  };
  const Case cases[] = {
      {"through an edge", centre, {1, 0, 2}, 2, false, -1},
      {"through a vertex", centre, {1, 1.5, 2}, 2, false, -1},
      {"along a face", {5, 3, 2}, {-1, 0, 0}, 4, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // the first ray alone, on the face it is dropped for
    R8 d[3] = {c.direction[0], c.direction[1], c.direction[2]};
    devor(d);
    WorkAreaDescriptor crossings{};
    I4 degenerate = -1, boundary = -1, ier = -1;
    ASSERT_EQ(istxpf(area, c.p.data(), d, c.face, blk::data().base, crossings, degenerate, boundary, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(degenerate, c.degenerate ? 1 : 0);
    EXPECT_EQ(boundary, c.degenerate ? 0 : 1);
    if (crossings.handle != 0) detes(crossings.handle);
    // the next direction decides
    EXPECT_EQ(classify(domain, c.p, c.direction).result, c.result);
  }
}

// A skin of two squares on the planes z = +-h: the upper one [x0, x0 + s] x [y0, y0 + s]
// with normal +z, the lower one [x1, x1 + s] x [y1, y1 + s] with normal -z, so that a point
// between them whose ray crosses both is inside.
I4 twoSquares(R8 h, R8 x0, R8 y0, R8 x1, R8 y1, R8 s) {
  const I4 upper = hostmodel::squareFace({x0, y0, h}, {1, 0, 0}, {0, 1, 0}, s, s);
  const I4 lower = hostmodel::squareFace({x1, y1, -h}, {0, 1, 0}, {1, 0, 0}, s, s);
  return hostmodel::skin({upper, lower}, {1, 1});
}

TEST_F(PointInDomain, CallersDirectionTiltedOffTheAxis) {
  // (0, 0, 1) from the origin passes between the squares; (0.1, 0, 1) crosses both, the
  // fixed directions neither.
  const I4 domain = domainOf(twoSquares(1.0, 0.05, -0.05, -0.15, -0.05, 0.1));
  const R8 up[3] = {0, 0, 1};
  EXPECT_EQ(classify(domain, {0, 0, 0}, up).result, -1);
  EXPECT_EQ(classify(domain, {0, 0, 0}).result, 1);
  const R8 tilted[3] = {0.1, 0, 1};
  EXPECT_EQ(classify(domain, {0, 0, 0}, tilted).result, -1);
}

TEST_F(PointInDomain, ZeroDirectionBecomesThreeTwoOne) {
  // squares of side 0.4 about the points +-0.3 (3, 2, 1) on z = +-0.3: the ray along (3, 2, 1)
  // crosses both, no fixed direction crosses either
  const I4 domain = domainOf(twoSquares(0.3, 0.7, 0.4, -1.1, -0.8, 0.4));
  const R8 zero[3] = {0, 0, 0};
  const R8 three[3] = {3, 2, 1};
  const R8 shortOne[3] = {0.1, 0.2, 0.3};  // shorter than 0.5
  EXPECT_EQ(classify(domain, {0, 0, 0}, three).result, -1);
  EXPECT_EQ(classify(domain, {0, 0, 0}, zero).result, -1);
  EXPECT_EQ(classify(domain, {0, 0, 0}, shortOne).result, -1);
  EXPECT_EQ(classify(domain, {0, 0, 0}).result, 1);
  // agreement mode: the first ray says inside, the fixed ones outside
  Answer a = classify(domain, {0, 0, 0}, zero, -666);
  EXPECT_EQ(a.result, -9999);
}

TEST_F(PointInDomain, AgreementMode) {
  const I4 domain = domainOf(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  EXPECT_EQ(classify(domain, {1, 1.5, 2}, nullptr, -666).result, -1);
  EXPECT_EQ(classify(domain, {5, 1.5, 2}, nullptr, -666).result, 1);
  // on a face every ray answers 0, which agrees with everything
  const Answer on = classify(domain, {1, 0, 2}, nullptr, -666);
  EXPECT_EQ(on.result, 0);
  EXPECT_EQ(on.face, 3);
  // a last ray dropped does not make the answer: from (1.5, 2, 2.5) the last fixed direction
  // (1, 2, 3) runs through the corner (2, 3, 4); the three rays before it decide
  WorkAreaDescriptor crossings{};
  I4 degenerate = 0, boundary = 0, ier = 0;
  R8 last[3] = {1, 2, 3};
  devor(last);
  const std::array<R8, 3> p{1.5, 2, 2.5};
  ASSERT_EQ(istxpf(area, p.data(), last, 6, blk::data().base, crossings, degenerate, boundary, ier), 0);
  EXPECT_EQ(boundary, 1);
  if (crossings.handle != 0) detes(crossings.handle);
  EXPECT_EQ(classify(domain, p, nullptr, -666).result, -1);
}

TEST_F(PointInDomain, LineAgainstAFaceOutsideTheTable) {
  domainOf(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const R8 p[3] = {1, 1.5, 2}, d[3] = {1, 0, 0};
  WorkAreaDescriptor crossings{};
  I4 degenerate = 0, boundary = 0, ier = 0;
  EXPECT_EQ(istxpf(area, p, d, wb::facTable().NBX + 1, blk::data().base, crossings, degenerate, boundary, ier), 1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTXPF;");
  EXPECT_EQ(lastTrace()->code, 6161);
  EXPECT_EQ(crossings.count, 0);
}

TEST_F(PointInDomain, FacesWithoutBoxRecords) {
  // faces whose boxes are their plane supports' get no VUV or XYZ record: the ray is tested
  // against the boxes istvxy answers
  const I4 domain = domainOf(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  for (I4 f = 1; f <= 6; ++f) wb::fac(f).IFJEL = wb::fac(f).IFJELO = 0;
  EXPECT_EQ(classify(domain, {1, 1.5, 2}).result, -1);
  EXPECT_EQ(classify(domain, {3, 1.5, 2}).result, 1);
  for (I4 f = 1; f <= 6; ++f) {
    EXPECT_EQ(wb::fac(f).I4FVUV, 0);
    EXPECT_EQ(wb::fac(f).I4FXYZ, 0);
  }
  EXPECT_EQ(wb::isgLists.VUV.count, 0);
}

TEST_F(PointInDomain, BoxWithHole) {
  const I4 domain = domainOf(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
  EXPECT_EQ(classify(domain, {1.5, 1.25, 1}).result, 1);   // in the hole
  EXPECT_EQ(classify(domain, {3.5, 2.5, 1}).result, -1);   // in the material
  EXPECT_EQ(classify(domain, {2.0, 1.25, 0.3}).result, 1);
  EXPECT_EQ(classify(domain, {2.7, 1.25, 1.7}).result, -1);
}

TEST_F(PointInDomain, Cavity) {
  // a box 0..4 with a box cavity 1..3 as its second domain (its faces turned inward)
  const I4 d1 = boxWithCavity(), d2 = wb::dom(d1).I4DSUI;
  ASSERT_GT(d2, 0);
  EXPECT_EQ(classify(d1, {2, 2, 2}).result, -1);   // inside the outer boundary
  EXPECT_EQ(classify(d2, {2, 2, 2}).result, -1);   // inside the cavity's boundary
  EXPECT_EQ(classify(d2, {0.5, 2, 2}).result, 1);  // in the material, outside the cavity
  EXPECT_EQ(classify(d1, {0.5, 2, 2}).result, -1);
}

TEST_F(PointInDomain, ParameterPointAgainstABox) {
  const VuvBox box{1, 2, 3, 3, 0.5, 0.25, 0.0, 1.0};  // u in [1.5, 2.25], v in [3, 4]
  struct Case {
    I4 iu, iv;
    R8 u, v;
    I4 answer;
  };
  const Case cases[] = {{1, 3, 0.5, 0.0, -1}, {2, 3, 0.25, 1.0, -1}, {2, 3, 0.0, 0.5, -1},
                        {1, 3, 0.49, 0.5, 1}, {2, 3, 0.26, 0.5, 1},  {2, 4, 0.0, 0.0, -1},
                        {2, 4, 0.0, 0.01, 1}, {1, 2, 0.6, 0.99, 1}};
  for (const Case& c : cases) {
    const I4 cells[2] = {c.iu, c.iv};
    const R8 fractions[2] = {c.u, c.v};
    I4 answer = 0, ier = -1;
    EXPECT_EQ(isgptv(cells, fractions, box, answer, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(answer, c.answer) << c.iu << " " << c.u << " " << c.iv << " " << c.v;
  }
}

// The test that lets a ray skip a face: a line it says misses must miss the box (isglnv,
// the test istxpf makes), and it must skip the lines that pass clearly beside.
TEST(RayFacesAxes, SkipsOnlyLinesThatMissTheBox) {
  const R8 nan = std::numeric_limits<R8>::quiet_NaN();
  struct Case {
    const char* name;
    XyzRecord box;
    std::array<R8, 3> point, direction;
    bool skipped;
  };
  const XyzRecord unit{0, 1, 0, 1, 0, 1};
  const Case cases[] = {
      {"through the centre", unit, {0.5, 0.5, -5}, {0, 0, 1}, false},
      {"along an edge", unit, {1, 1, -5}, {0, 0, 1}, false},
      {"1e-11 beside an edge, within the margin", unit, {1 + 1e-11, 1, -5}, {0, 0, 1}, false},
      {"1e-7 beside an edge", unit, {1 + 1e-7, 1, -5}, {0, 0, 1}, true},
      {"beside a corner", unit, {1.1, 1.1, -5}, {0, 0, 1}, true},
      {"beside a face", unit, {1.8, 0.5, -5}, {0, 0, 1}, true},
      {"far off, oblique", unit, {10, -3, 2}, {0.1, 0.9, 0.1}, true},
      {"oblique through the box", unit, {0.5, 0.5, 0.5}, {1, 2, 3}, false},
      {"oblique, near a corner", unit, {0.9, -0.05, 0.5}, {1, 1, 0}, false},
      {"oblique beside a corner", unit, {1.2, -0.2, 0.5}, {1, 1, 0}, true},
      {"the point inside, any way", unit, {0.2, 0.3, 0.9}, {0.9, 0.1, 0.1}, false},
      {"parallel to x, above", unit, {-4, 0.5, 3}, {1, 0, 0}, true},
      {"a flat box (a plane face), across", {0, 2, 0, 3, 4, 4}, {1, 1, 0}, {0, 0, 1}, false},
      {"a flat box, beside", {0, 2, 0, 3, 4, 4}, {6, 1, 0}, {0, 0, 1}, true},
      {"a wide flat box, a line level with it below", {0, 100, 0, 100, 2, 2}, {50, 50, 1}, {1, 0.01, 0}, true},
      {"a wide flat box, a line along it", {0, 100, 0, 100, 2, 2}, {50, 50, 2}, {1, 0.01, 0}, false},
      {"a point box, through", {2, 2, 2, 2, 2, 2}, {0, 0, 0}, {1, 1, 1}, false},
      {"a point box, beside", {2, 2, 2, 2, 2, 2}, {0, 0, 0}, {1, 1, 0.9}, true},
      {"an inverted box", {1, 0, 1, 0, 1, 0}, {0.5, 0.5, -5}, {0, 0, 1}, false},
      {"the whole box", {-1e20f, 1e20f, -1e20f, 1e20f, -1e20f, 1e20f}, {1e5, 3, 2}, {0, 1, 0}, false},
      {"far from the origin, beside", {1e6, 1e6 + 1, 0, 1, 0, 1}, {1e6 + 3, 0.5, -5}, {0, 0, 1}, true},
      {"far from the origin, through", {1e6, 1e6 + 1, 0, 1, 0, 1}, {1e6 + 0.5, 0.5, -5}, {0, 0, 1}, false},
      {"a NaN point", unit, {nan, 0.5, 0.5}, {0, 0, 1}, false},
      {"a zero direction", unit, {5, 5, 5}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R8 d[3] = {c.direction[0], c.direction[1], c.direction[2]};
    if (d[0] != 0 || d[1] != 0 || d[2] != 0) devor(d);
    const bt::RayFaces::Face f = bt::RayFaces::make(7, c.box, VuvBox{});
    const bool skipped = bt::RayFaces::surelyMisses(f, bt::RayFaces::Line(c.point.data(), d));
    EXPECT_EQ(skipped, c.skipped);
    I4 meets = -1, ier = -1;
    isglnv(c.point.data(), d, &c.box, meets, ier);
    if (skipped) {
      EXPECT_EQ(meets, 0);
    }
  }
}

// Every ray of a set of points and directions, asked once outside a RayFaces and twice
// inside (the second from the kept faces): the same answers, faces, cells and fractions.
class RayFacesKept : public PointInDomain {
 protected:
  void expectSameAnswers(I4 domain, const std::vector<std::array<R8, 3>>& points) {
    const R8 directions[][3] = {{0, 0, 1}, {1, 0, 0}, {0.3, -0.8, 0.2}, {1, 2, 3}};
    std::vector<Answer> plain;
    auto ask = [&](std::vector<Answer>& out) {
      for (const auto& p : points) {
        out.push_back(classify(domain, p));
        for (const auto& d : directions) out.push_back(classify(domain, p, d));
        out.push_back(classify(domain, p, nullptr, -666));
      }
    };
    ask(plain);
    const std::size_t tables = hosttest::liveTableCount();
    {
      const bt::RayFaces kept;
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<Answer> inside;
        ask(inside);
        ASSERT_EQ(inside.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
          SCOPED_TRACE(i);
          EXPECT_EQ(inside[i].result, plain[i].result);
          EXPECT_EQ(inside[i].face, plain[i].face);
          EXPECT_EQ(inside[i].cells[0], plain[i].cells[0]);
          EXPECT_EQ(inside[i].cells[1], plain[i].cells[1]);
          EXPECT_EQ(inside[i].fractions[0], plain[i].fractions[0]);
          EXPECT_EQ(inside[i].fractions[1], plain[i].fractions[1]);
        }
      }
    }
    EXPECT_EQ(hosttest::liveTableCount(), tables);  // the rays' tables freed with the faces kept
  }
};

TEST_F(RayFacesKept, BoxWithHoleAndFacesWithoutRecords) {
  const I4 domain = domainOf(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
  const std::vector<std::array<R8, 3>> points = {
      {1.5, 1.25, 1}, {3.5, 2.5, 1}, {2.0, 1.25, 0.3}, {2.7, 1.25, 1.7}, {6, 1, 1},  {-2, -2, -2},
      {4, 1.5, 1},    {2.5, 1.25, 1}, {1.5, 1.25, 2}, {0, 0, 0},         {2, 3, 1},  {3.9, 0.1, 1.9}};
  expectSameAnswers(domain, points);
  // faces whose boxes istvxy computes again at each call
  for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).IFJEL = wb::fac(f).IFJELO = 0;
  expectSameAnswers(domain, points);
}

TEST_F(RayFacesKept, CavityAndAChainChangedMeanwhile) {
  const I4 d1 = boxWithCavity(), d2 = wb::dom(d1).I4DSUI;
  const std::vector<std::array<R8, 3>> points = {{2, 2, 2}, {0.5, 2, 2}, {5, 5, 5}, {3, 2, 2}, {1, 1, 1}};
  expectSameAnswers(d1, points);
  expectSameAnswers(d2, points);
  // the cavity's second face taken out of its chain while its faces are kept
  const R8 up[3] = {0, 0, 1};
  std::vector<Answer> inside;
  {
    const bt::RayFaces kept;
    EXPECT_EQ(classify(d2, {2, 2, 2}, up).result, -1);
    const I4 f1 = wb::dom(d2).I4DFPR, f2 = wb::fac(f1).I4FSUI;
    wb::fac(f1).I4FSUI = wb::fac(f2).I4FSUI;
    for (const auto& p : points) inside.push_back(classify(d2, p, up));
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    const Answer a = classify(d2, points[i], up);
    EXPECT_EQ(inside[i].result, a.result);
    EXPECT_EQ(inside[i].face, a.face);
  }
}

// Faces of straight edges on planes, their points in the plane's parameters: an L of six
// sides with a square hole on z = 0, a triangle on an oblique plane off the origin.
struct PlaneFaces {
  I4 skin = 0;
};
PlaneFaces lAndTriangle() {
  using hostmodel::UV;
  const I4 flat = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto loop = [](I4 plane, const std::vector<UV>& corners) {
    std::vector<I4> edges;
    for (std::size_t k = 0; k < corners.size(); ++k)
      edges.push_back(hostmodel::segment(plane, corners[k], corners[(k + 1) % corners.size()]));
    return edges;
  };
  const I4 l = hostmodel::face({loop(flat, {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}),
                                loop(flat, {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}})});
  const I4 oblique = hostmodel::plane({1, 2, 3}, {0.6, 0.8, 0}, {0, 0, 1});
  const I4 triangle = hostmodel::face({loop(oblique, {{0, 0}, {3, 0}, {0, 2}})});
  return {hostmodel::skin({l, triangle}, {1, 1})};
}

std::vector<I4> domainFaces(I4 domain) {
  std::vector<I4> faces;
  for (I4 f = wb::dom(domain).I4DFPR; f >= 1 && faces.size() < 100; f = wb::fac(f).I4FSUI) faces.push_back(f);
  return faces;
}

// A point of a plane face's parameters: istping's side (-1 inside, 0 on the boundary, 1
// outside) and whether the face's polygons answer it.
struct PlanePoint {
  const char* name;
  R8 u, v;
  I4 side;
  bool decided;
};

class PlaneFacePolygons : public PointInDomain {
 protected:
  // The polygons' answer against istping's on each point: where they answer, the same side;
  // near a side they leave the point to istping; clear of every side they answer.
  void expectAgreement(I4 face, const std::vector<PlanePoint>& points) {
    SCOPED_TRACE(face);
    bt::FacePolygons polygons;
    ASSERT_TRUE(polygons.read(face));
    EXPECT_EQ(polygons.state(), bt::FacePolygons::State::Polygons);
    for (const PlanePoint& c : points) {
      SCOPED_TRACE(c.name);
      const I4 cells[2] = {1, 1};
      const R8 fractions[2] = {c.u, c.v};
      I4 r = 0, ier = -1;
      ASSERT_EQ(istping(-1, face, r, cells, fractions, area, ier), 0);
      EXPECT_EQ(r < 0 ? -1 : r > 0 ? 1 : 0, c.side);
      const I4 placed = polygons.place(c.u, c.v);
      EXPECT_EQ(placed != 0, c.decided);
      if (placed != 0) {
        EXPECT_EQ(placed, r < 0 ? -1 : 1);
      }
    }
  }
};

TEST_F(PlaneFacePolygons, AnLWithAHoleAndAnObliqueTriangle) {
  const R8 t2 = blk::TOL(2);
  const std::vector<PlanePoint> l = {
      {"inside, in the long arm", 1, 3, -1, true},
      {"inside, in the short arm", 3, 1, -1, true},
      {"in the notch", 3, 3, 1, true},
      {"in the hole", 1, 1, 1, true},
      {"beyond, far", -5, -5, 1, true},
      {"on the notch's side", 2, 3, 0, false},
      {"on the reflex corner", 2, 2, 0, false},
      {"on an outer corner", 4, 0, 0, false},
      {"on the hole's side", 0.5, 1, 0, false},
      {"half TOL(2) inside the hole", 0.5 + 0.5 * t2, 1, 0, false},
      {"1.5 TOL(2) beyond a side: within the margin", 4 + 1.5 * t2, 1, 1, false},
      {"3 TOL(2) beyond a side", 4 + 3 * t2, 1, 1, true},
      {"3 TOL(2) inside the notch's side", 2 - 3 * t2, 3, -1, true},
      {"3 TOL(2) into the notch", 2 + 3 * t2, 3, 1, true},
      {"3 TOL(2) off the hole's side, in the material", 0.5 - 3 * t2, 1, -1, true},
  };
  const std::vector<PlanePoint> triangle = {
      {"inside", 0.5, 0.5, -1, true},
      {"beyond the long side", 2, 1.5, 1, true},
      {"on the long side", 1.5, 1, 0, false},
      {"on a corner", 0, 2, 0, false},
      {"below", 1, -1, 1, true},
  };
  const std::vector<I4> faces = domainFaces(domainOf(lAndTriangle().skin));
  ASSERT_EQ(faces.size(), 2u);
  expectAgreement(faces[0], l);
  expectAgreement(faces[1], triangle);
}

TEST_F(PlaneFacePolygons, BoxFacesWithEdgesRunBackwards) {
  // each box edge runs forwards on one face and backwards on the other; FAC 2 is x = 2
  // (axes y and z), FAC 3 y = 0
  domainOf(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const R8 t2 = blk::TOL(2);
  expectAgreement(2, {{"inside", 1.5, 2.5, -1, true},
                      {"beyond", 3.5, 1, 1, true},
                      {"on a corner", 0, 0, 0, false},
                      {"on a side", 3, 2, 0, false},
                      {"3 TOL(2) in", 3 - 3 * t2, 2, -1, true}});
  expectAgreement(3, {{"inside", 1, 1, -1, true}, {"beyond", -1, 1, 1, true}, {"on a side", 1, 0, 0, false}});
}

// Faces with a curved edge, or on a patch surface, are left to istping whole: of the box
// with a hole, the four sides have polygons; the bottom and top (a loop of two half
// circles) and the hole's two halves (a patch surface) none.
TEST_F(PointInDomain, FacesOfOtherEdgesOrSupportsHaveNoPolygons) {
  domainOf(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
  const bool polygons[8] = {true, true, true, true, false, false, false, false};
  ASSERT_EQ(wb::facTable().NBX, 8);
  for (I4 f = 1; f <= 8; ++f) {
    SCOPED_TRACE(f);
    bt::FacePolygons p;
    EXPECT_EQ(p.read(f), polygons[f - 1]);
    EXPECT_EQ(p.state(), polygons[f - 1] ? bt::FacePolygons::State::Polygons : bt::FacePolygons::State::Other);
    if (!polygons[f - 1]) {
      EXPECT_EQ(p.place(1.5, 1.25), 0);
    }
  }
  bt::FacePolygons none;
  EXPECT_FALSE(none.read(9));  // no such face
  EXPECT_EQ(none.place(0, 0), 0);
}

// istxpf against the general path (every hit of the line placed by istping) on rays through
// the faces, their sides, corners, notches and holes: the same crossings.
struct RayCase {
  const char* name;
  std::array<R8, 3> p;
  std::array<R8, 3> d;
};

class RayCrossingsOfPlaneFaces : public PointInDomain {
 protected:
  void expectGeneralPath(const std::vector<I4>& faces, const std::vector<RayCase>& rays) {
    for (const RayCase& ray : rays) {
      SCOPED_TRACE(ray.name);
      R8 d[3] = {ray.d[0], ray.d[1], ray.d[2]};
      devor(d);
      for (const I4 face : faces) {
        SCOPED_TRACE(face);
        // the general path
        I4 descriptor[4] = {}, degenerate = -1, ier = -1;
        ASSERT_EQ(isgxlf(ray.p.data(), d, bt::faceSupport(face), blk::data().base, descriptor, degenerate, ier), 0);
        std::vector<std::pair<rec::LineHitRecord, I4>> expected;
        for (I4 k = 1; degenerate == 0 && k <= descriptor[3]; ++k) {
          const auto h = rec::load<rec::LineHitRecord>(
              blk::dataWord(I8(descriptor[1]) + I8(rec::LineHitRecord::kWords) * (k - 1)));
          const I4 cells[2] = {h.iu, h.iv};
          const R8 fractions[2] = {h.u, h.v};
          I4 r = 0;
          ASSERT_EQ(istping(-1, face, r, cells, fractions, area, ier), 0);
          if (r <= 0) expected.emplace_back(h, r);
        }
        if (descriptor[0] != 0) detes(descriptor[0]);
        // istxpf
        WorkAreaDescriptor crossings{};
        I4 got = -1, boundary = -1;
        ASSERT_EQ(istxpf(area, ray.p.data(), d, face, blk::data().base, crossings, got, boundary, ier), 0);
        EXPECT_EQ(got, degenerate);
        if (degenerate == 0) {
          EXPECT_EQ(crossings.count, I4(expected.size()));
          bool on = false;
          for (I4 k = 1; k <= crossings.count && k <= I4(expected.size()); ++k) {
            const RayCrossing& c = *reinterpret_cast<const RayCrossing*>(
                blk::data().base + (I8(crossings.start) + k - 2) * I8(sizeof(RayCrossing)));
            const auto& [h, r] = expected[std::size_t(k - 1)];
            EXPECT_EQ(c.iu, h.iu);
            EXPECT_EQ(c.iv, h.iv);
            EXPECT_EQ(c.u, h.u);
            EXPECT_EQ(c.v, h.v);
            EXPECT_EQ(c.t, h.t);
            EXPECT_EQ(c.onBoundary, r == 0 ? 1 : 0);
            on = on || r == 0;
          }
          EXPECT_EQ(boundary, on ? 1 : 0);
        }
        if (crossings.handle != 0) detes(crossings.handle);
      }
    }
  }
};

TEST_F(RayCrossingsOfPlaneFaces, AnLWithAHoleAndAnObliqueTriangle) {
  const std::vector<I4> faces = domainFaces(domainOf(lAndTriangle().skin));
  ASSERT_EQ(faces.size(), 2u);
  // the triangle's point (a, b) is (1, 2, 3) + a (0.6, 0.8, 0) + b (0, 0, 1)
  expectGeneralPath(
      faces, {
                 {"through the long arm", {1, 3, 1}, {0, 0, -1}},
                 {"through the notch", {3, 3, 1}, {0.1, 0, -1}},
                 {"through the hole", {1, 1, -2}, {0, 0.05, 1}},
                 {"through the notch's side", {2, 3, 1}, {0, 0, -1}},
                 {"through the reflex corner", {1, 1, 1}, {1, 1, -1}},
                 {"through an outer corner", {4, 0, 2}, {0, 0, -1}},
                 {"through the hole's corner", {0.5, 1.5, 5}, {0, 0, -1}},
                 {"along the plane", {-1, 1, 0}, {1, 0, 0}},
                 {"through the triangle", {1 + 0.6 * 0.5 - 0.8, 2 + 0.8 * 0.5 + 0.6, 3.5}, {0.8, -0.6, 0}},
                 {"through the triangle's corner", {1 + 0.8, 2 - 0.6, 5}, {-0.8, 0.6, 0}},
                 {"through the triangle's long side", {1 + 0.6 * 1.5 - 0.8, 2 + 0.8 * 1.5 + 0.6, 4}, {0.8, -0.6, 0}},
                 {"beside the triangle", {1 + 0.6 * 2 - 0.8, 2 + 0.8 * 2 + 0.6, 4.5}, {0.8, -0.6, 0}},
             });
}

TEST_F(RayCrossingsOfPlaneFaces, ABoxWithACircularHole) {
  domainOf(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
  std::vector<I4> faces;
  for (I4 f = 1; f <= wb::facTable().NBX; ++f) faces.push_back(f);
  expectGeneralPath(faces, {
                               {"through the material", {3.5, 2.5, -1}, {0, 0, 1}},
                               {"through the hole's axis", {1.5, 1.25, -1}, {0, 0, 1}},
                               {"through the circle", {2.5, 1.25, -1}, {0, 0, 1}},
                               {"by the circle, in the material", {2.5 + 3e-4, 1.25, -1}, {0, 0, 1}},
                               {"by the circle, in the hole", {1.5, 2.25 - 3e-4, -1}, {0, 0, 1}},
                               {"oblique through the hole", {1.5, 1.25, 1}, {0.2, 0.1, 0.9}},
                               {"oblique, the fixed direction", {3.5, 2.5, 1}, {1, 2, 3}},
                               {"along x through the hole", {-1, 1.25, 1}, {1, 0.01, 0.02}},
                           });
}

TEST_F(PointInDomain, Refusals) {
  std::vector<I4> codes;
  I4 domain = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        istdel();
        host::reset();
        istini();
        hostlog::clear();
        domain = domainOf(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
      },
      [&] {
        Answer a;
        const std::array<R8, 3> p{3.5, 2.5, 1};
        istpdo(area, blk::TOL(1), p.data(), domain, a.result, a.face, a.cells, a.fractions, a.ier);
        if (a.ier != 0) {
          EXPECT_EQ(a.result, 99);
          const hostlog::Entry* t = lastTrace();
          codes.push_back(t != nullptr && t->text == "ISTPDO;" ? t->code : 0);
        }
        for (WorkAreaDescriptor& d : area) {
          if (d.handle != 0) detes(d.handle);
          d = WorkAreaDescriptor{};
        }
        for (IsgListDescriptor* l : {&wb::isgLists.VUV, &wb::isgLists.XYZ}) {  // the work data base's
          if (l->handle != 0) detes(l->handle);
          *l = IsgListDescriptor{};
        }
        for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).I4FVUV = wb::fac(f).I4FXYZ = 0;
        return a.ier;
      },
      36);
  EXPECT_FALSE(codes.empty());
  for (const I4 c : codes) EXPECT_EQ(c, 3601);
}

}  // namespace
