// Whether two edges run together (ytiied, ytiied1, ytiiet): a table of segment pairs on a
// plane, with the code, the common stretch's ends and the failures.

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/testmodel.h"
#include "shared/blocks.h"

namespace {

// Lays pairs of straight segments on one plane and puts each pair through ytiied, the worker
// ytiiet and ytiied1, comparing the code each gives; parameters and arc numbers are compared for
// the first ytiied call alone. A second test hands ytiied numbers that are not edges and reads the
// refusal from its outputs and the host log. The host is reset before each test and again for each
// segment pair, so no pair meets elements left by another.
class Overlap : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(Overlap, SegmentPairs) {
  const R8 tol1 = blk::TOL(1);
  struct Case {
    const char* name;
    hostmodel::UV a1, b1, a2, b2;
    bool useTol1;
    // In the table 1 stands for the first edge lying within the second, 2 for the reverse, 3 for
    // equal edges in either direction, 4 for a partial overlap and 0 for no finding.
    I4 code, worker;  // ytiied's code and ytiiet's
    // t1 and t2 lie on the first edge, t3 and t4 on the second, each edge running from 0 to 1. In
    // "partial" the stretch is x = 0.4 to 0.6: 2/3 to 1 on the first edge, 0 to 1/3 on the second.
    R8 t1, t2, t3, t4;  // the stretch's parameters on a finding
  } cases[] = {
      {"shared vertex", {0, 0}, {1, 0}, {1, 0}, {1, 1}, true, 0, 0, 0, 0, 0, 0},
      {"short along long", {0.2, 0}, {0.5, 0}, {0, 0}, {1, 0}, true, 1, 1, 0, 1, 0.2, 0.5},
      {"long along short", {0, 0}, {1, 0}, {0.2, 0}, {0.5, 0}, true, 2, 2, 0.2, 0.5, 0, 1},
      {"equal", {0, 0}, {1, 0}, {0, 0}, {1, 0}, false, 3, 3, 0, 1, 0, 1},
      {"equal, reversed", {0, 0}, {1, 0}, {1, 0}, {0, 0}, false, 3, 3, 0, 1, 0, 1},
      {"partial", {0, 0}, {0.6, 0}, {0.4, 0}, {1, 0}, true, 4, 4, 2.0 / 3.0, 1, 0, 1.0 / 3.0},
      {"crossing", {0.5, -0.5}, {0.5, 0.5}, {0, 0}, {1, 0}, true, 0, 0, 0, 0, 0, 0},
      {"apart, parallel", {0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, true, 0, 0, 0, 0, 0, 0},
      // A stretch shorter than the tolerance: found by the worker, dropped by the entry.
      {"under the tolerance", {0, 0}, {1, 0}, {0.5, 0}, {0.5 + 0.5 * tol1, 0}, true, 0, 2, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const I4 e1 = hostmodel::num(hostmodel::segment(plane, c.a1, c.b1));
    const I4 e2 = hostmodel::num(hostmodel::segment(plane, c.a2, c.b2));
    // These starting values match no expected result, so a code, arc, parameter or ier left
    // unwritten fails its check.
    I4 code = 7, arcs[4] = {9, 9, 9, 9}, answer = -3, ier = 5;
    R8 params[4] = {9, 9, 9, 9};
    const std::int8_t useTol1 = c.useTol1 ? -1 : 0;
    ASSERT_EQ(ytiied(e1, e2, useTol1, code, arcs, params, answer, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(code, c.code);
    const R8 expected[4] = {c.t1, c.t2, c.t3, c.t4};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(params[k], expected[k], 1e-9) << k;
      EXPECT_EQ(arcs[k], c.code == 0 ? 0 : 1) << k;
    }
    code = 0;
    // The worker takes the tolerance itself, where ytiied takes a flag.
    ASSERT_EQ(ytiiet(e1, e2, c.useTol1 ? blk::TOL(1) : blk::TOL(2), code, arcs, params, answer, ier), 0);
    EXPECT_EQ(code, c.worker);
    // ytiied1 with the same tolerance answers as ytiied.
    code = 0;
    ASSERT_EQ(ytiied1(e1, e2, c.useTol1 ? blk::TOL(1) : blk::TOL(2), code, arcs, params, answer, ier), 0);
    EXPECT_EQ(code, c.code);
    // Snapping the ends changes no answer of these pairs.
    code = -1;
    // Here code goes in as -1, where the first call passed 7.
    ASSERT_EQ(ytiied(e1, e2, useTol1, code, arcs, params, answer, ier), 0);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(Overlap, NotAnEdge) {
  const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 e1 = hostmodel::num(hostmodel::segment(plane, {0, 0}, {1, 0}));
  struct Case {
    // The trace tells the refusals apart although ier is 27 for all three: unknown first edge,
    // unknown second edge, and a second element that exists but is a plane.
    I4 edge1, edge2, trace;
  } cases[] = {{99999, e1, 2701}, {e1, 99999, 2702}, {e1, hostmodel::num(plane), 2703}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    I4 code = 3, arcs[4] = {1, 1, 1, 1}, answer = 0, ier = 0;
    R8 params[4] = {1, 1, 1, 1};
    hostlog::clear();
    EXPECT_EQ(ytiied(c.edge1, c.edge2, std::int8_t(0), code, arcs, params, answer, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(code, 0);
    // The arrays went in filled with ones, so zeros show that a refusal clears them.
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(arcs[k], 0);
      EXPECT_EQ(params[k], 0.0);
    }
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.trace);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTIIED;");
  }
}

}  // namespace
