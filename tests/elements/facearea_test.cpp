// airfac: the area of a face.

#include <gtest/gtest.h>

#include <vector>

#include "elements/facearea.h"
#include "elements/fixture.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "support/refusal.h"

namespace {

using hostmodel::UV;

// Checks airfac, which takes the loop of largest area and subtracts the others, whatever their
// order or sense. Faces are made from straight edges on a plane by loop and square, or directly
// with fx::make when the loop table has to be empty, wrong or absent. The tests also require that
// no work table stays allocated after a call, refused or not.
class FaceArea : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A loop of straight edges through the given plane points, on `plane`.
std::vector<I4> loop(I4 plane, const std::vector<UV>& corners) {
  std::vector<I4> edges;
  // The modulo joins the last corner back to the first, so the edges form a closed loop.
  for (std::size_t k = 0; k < corners.size(); ++k)
    edges.push_back(hostmodel::segment(plane, corners[k], corners[(k + 1) % corners.size()]));
  return edges;
}

std::vector<UV> square(R8 x0, R8 y0, R8 side, bool clockwise = false) {
  std::vector<UV> c = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  // Swapping corners 1 and 3 reverses the sense of travel and keeps the starting corner.
  if (clockwise) std::swap(c[1], c[3]);
  return c;
}

TEST_F(FaceArea, LargestLoopLessTheOthers) {
  struct Case {
    const char* what;
    std::vector<std::vector<UV>> loops;
    R8 area;
  };
  // Size alone picks the outer loop: 16 - 1 = 15 with the hole first or last, 100 - 4 - 9 = 87,
  // and two equal squares give 4 - 4 = 0.
  const std::vector<Case> cases = {
      {"one loop", {square(0, 0, 3)}, 9},
      {"one loop, clockwise", {square(0, 0, 3, true)}, 9},
      {"outer first", {square(0, 0, 4), square(1, 1, 1, true)}, 15},
      {"hole first", {square(1, 1, 1, true), square(0, 0, 4)}, 15},
      {"equal loops", {square(0, 0, 2), square(5, 5, 2)}, 0},
      {"three loops", {square(0, 0, 10), square(1, 1, 2, true), square(5, 5, 3, true)}, 87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::reset();
    const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    std::vector<std::vector<I4>> loops;
    for (const auto& l : c.loops) loops.push_back(loop(plane, l));
    const I4 face = hostmodel::face(loops);
    R8 area = -1;
    I4 ier = -1;
    ASSERT_EQ(airfac(face, area, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(area, c.area, 1e-9);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(FaceArea, FaceWithoutLoops) {
  const I4 face = fx::make(6, 0, {}, {{2, fx::loopTable({})}});
  // Starting from -1 shows that the zero area is really written.
  R8 area = -1;
  I4 ier = -1;
  ASSERT_EQ(airfac(face, area, ier), 0);
  EXPECT_EQ(area, 0.0);
  EXPECT_EQ(ier, 0);
}

TEST_F(FaceArea, BadFacesAreRefusedWithoutTrace) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<I4> edges = loop(plane, square(0, 0, 1));
  // A loop table announcing 6 edges for the face's 4.
  fx::Words table = fx::loopTable({edges, {edges[0], edges[1]}});
  const I4 overcounted = fx::make(6, 0, edges, {{2, table}});
  const I4 noTable = fx::make(6, 0, edges);
  hostlog::clear();
  R8 area = 5;
  I4 ier = 0;
  EXPECT_EQ(airfac(overcounted, area, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(airfac(noTable, area, ier), 1);
  EXPECT_EQ(ier, 202);
  // A refused face leaves the caller's area as it was.
  EXPECT_EQ(area, 5);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(FaceArea, RefusedTables) {
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        face = hostmodel::face({loop(plane, square(0, 0, 2)), loop(plane, square(0.5, 0.5, 1, true))});
      },
      [&] {
        R8 area = 0;
        I4 ier = 0;
        airfac(face, area, ier);
        if (ier == 0) {
          // 2 x 2 less 1 x 1 is 3; the value only counts when the call got all its tables.
          EXPECT_NEAR(area, 3, 1e-9);
        }
        return ier;
      },
      36);
}

}  // namespace
