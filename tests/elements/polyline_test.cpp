// plyloc: a point against a closed polyline.

#include <gtest/gtest.h>

#include <vector>

#include "elements/polyline.h"
#include "host/host.h"

namespace {

// Runs plyloc on small tables of points and checks result, index and parameter together. The
// result is -1 inside, 1 outside, and 0 at a vertex or on one segment. A vertex hit gives a
// positive index and a segment hit a negative one; segment k ends at vertex k, so segment 1 closes
// the square from vertex 4. The parameter runs back from that end: (0.25, 0) on segment 2 gives
// 0.75.
const std::vector<R8> kSquare = {0, 0, 1, 0, 1, 1, 0, 1};

struct Case {
  const char* what;
  std::vector<R8> polyline;  // pairs
  R8 x, y, tol;
  I4 result, index;
  bool onSegment;  // the parameter is written
  R8 parameter;
};

// Takes whole pairs from the end, so x stays before y: the square becomes (0,1), (1,1), (1,0),
// (0,0). The unsigned i reaches 0 and stops without wrapping.
std::vector<R8> reversed(const std::vector<R8>& pairs) {
  std::vector<R8> r;
  for (std::size_t i = pairs.size(); i >= 2; i -= 2) r.insert(r.end(), {pairs[i - 2], pairs[i - 1]});
  return r;
}

// Two turns round the same square: the index becomes 2 and the result 1.
std::vector<R8> twice(const std::vector<R8>& pairs) {
  std::vector<R8> r = pairs;
  r.insert(r.end(), pairs.begin(), pairs.end());
  return r;
}

TEST(Plyloc, LocatesPointsAgainstTheUnitSquare) {
  host::reset();
  const std::vector<Case> cases = {
      {"inside", kSquare, 0.5, 0.5, 1e-6, -1, 1, false, 0},
      {"inside, clockwise", reversed(kSquare), 0.5, 0.5, 1e-6, -1, -1, false, 0},
      {"outside", kSquare, 2, 0.5, 1e-6, 1, 0, false, 0},
      {"vertex 3", kSquare, 1, 1, 1e-6, 0, 3, false, 0},
      {"vertex 1", kSquare, 0, 0, 1e-6, 0, 1, false, 0},
      {"segment 2", kSquare, 0.5, 0, 1e-6, 0, -2, true, 0.5},
      {"segment 4", kSquare, 0.5, 1, 1e-6, 0, -4, true, 0.5},
      {"segment 1 (roles exchanged)", kSquare, 0, 0.5, 1e-6, 0, -1, true, 0.5},
      {"segment 3, tolerance shift", kSquare, 1, 0.5, 1e-6, 0, -3, true, 0.499999},
      {"segment 2, tol 0", kSquare, 0.25, 0, 0, 0, -2, true, 0.75},
      {"segment 3, tol 0", kSquare, 1, 0.25, 0, 0, -3, true, 0.75},
      {"just outside segment 3", kSquare, 1.05, 0.5, 0.1, 0, -3, true, 0.4},
      {"just inside segment 3", kSquare, 0.95, 0.5, 0.1, 0, -3, true, 0.4},
      {"near vertex 3", kSquare, 0.999, 1, 0.1, 0, 3, false, 0},
      {"square run twice", twice(kSquare), 0.5, 0.5, 1e-6, 1, 2, false, 0},
      {"three segments", {0, 0, 1, 0, 0, 0, 1, 0, 1, 1}, 0.5, 0, 1e-6, -3, -2, true, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const R8 p[2] = {c.x, c.y};
    I4 index = 99;
    // A value no case expects, so a parameter written for a vertex, inside or outside answer
    // shows.
    R8 parameter = -99;
    const I4 n = I4(c.polyline.size() / 2);
    EXPECT_EQ(plyloc(p, c.polyline.data(), 2, 2, n, index, parameter, c.tol), c.result);
    EXPECT_EQ(index, c.index);
    if (c.onSegment)
      EXPECT_NEAR(parameter, c.parameter, 1e-12);
    else
      EXPECT_EQ(parameter, -99);
  }
}

TEST(Plyloc, StrideAndSecondCoordinatePosition) {
  host::reset();
  // Points of three doubles, the second coordinate third: (x, z, y).
  const std::vector<R8> table = {0, 9, 0, 1, 9, 0, 1, 9, 1, 0, 9, 1};
  const R8 p[3] = {0.5, -1, 0.5};
  I4 index = 0;
  R8 parameter = 0;
  EXPECT_EQ(plyloc(p, table.data(), 3, 3, 4, index, parameter, 1e-6), -1);
  EXPECT_EQ(index, 1);
}

TEST(Plyloc, EmptyOrMalformedTablesAreOutside) {
  host::reset();
  const R8 p[2] = {0.5, 0.5};
  struct Bad {
    I4 S, K, N;
  };
  // In turn: no points, a stride of 0, a second coordinate beyond the stride, and one at position
  // 0.
  for (const Bad b : {Bad{2, 2, 0}, Bad{0, 1, 4}, Bad{2, 3, 4}, Bad{2, 0, 4}}) {
    SCOPED_TRACE(b.S * 100 + b.K * 10 + b.N);
    I4 index = 7;
    R8 parameter = -5;
    EXPECT_EQ(plyloc(p, kSquare.data(), b.S, b.K, b.N, index, parameter, 1e-6), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(parameter, -5);
  }
}

}  // namespace
