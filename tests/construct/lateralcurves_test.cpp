// The lateral curves neighbouring prism pieces share made one (prxchn): the pairs of closed
// and open chains, the curve that stays, opposite ways merged, zeros in pairs.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/elemtypes.h"

namespace {

bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

bool exists(I4 number) {
  I4 p = 0, e = 0;
  return giucnz(number, p, e) == 0;
}

class LateralCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    wall = hostmodel::plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // y = 0: (a, b) = (z, x)
  }
  // A lateral line at x from z0 to z1 with its edge on the wall; its element number.
  I4 lateral(R8 x, R8 z0 = 0, R8 z1 = 3) const {
    const auto l = hostmodel::line({x, 0, z0}, {x, 0, z1});
    hostmodel::segment(wall, {z0, x}, {z1, x}, l.geometry);
    return hostmodel::num(l.element);
  }
  // The same as a general curve of one straight arc.
  I4 lateralCurve(R8 x) const {
    std::vector<std::uint64_t> w(1 + rec::SpaceArc::words(2), 0);
    rec::store(w.data(), rec::CurveHead{1, rec::CurveHead::kFormat, 0, 0});
    std::byte* arc = rec::word(w.data(), 2);
    rec::store(arc, rec::ArcHeader{I2(rec::SpaceArc::words(2)), 2, 2, 0});
    rec::setF64w(arc, rec::SpaceArc::coefWord(2, 0, 1), x);
    rec::setF64w(arc, rec::SpaceArc::coefWord(2, 2, 2), 3.0);
    rec::store(arc, rec::XyzBox{R4(x), R4(x), 0, 0, 0, 3}, rec::SpaceArc::boxWord(2));
    const auto c = hostmodel::curve(w, geomrec::edgeLimits(1, 1, 0.0, 1.0));
    hostmodel::segment(wall, {0, x}, {3, x}, c.geometry);
    return hostmodel::num(c.element);
  }
  static I4 unify(I4 closed, const std::vector<I4>& list) {
    I4 ier = -1;
    prxchn(closed, list.data(), I4(list.size()), ier);
    return ier;
  }
  I4 wall = 0;
};

TEST_F(LateralCurves, ClosedChainsPairTheEndsFirstOpenOnesOnlyTheInnerPairs) {
  struct Case {
    const char* what;
    I4 closed;
    std::vector<bool> staying;  // of the entries s1, e1, s2, e2 (x = 0, 10, 10, 0)
  } cases[] = {{"closed", 1, {true, true, false, false}}, {"open", 0, {true, true, false, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<I4> list = {lateral(0), lateral(10), lateral(10), lateral(0)};
    ASSERT_EQ(unify(c.closed, list), 0);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(exists(list[k]), c.staying[k]) << k;
  }
  // a closed chain of one piece pairs its two entries
  const std::vector<I4> one = {lateral(5), lateral(5)};
  ASSERT_EQ(unify(1, one), 0);
  EXPECT_TRUE(exists(one[0]));
  EXPECT_FALSE(exists(one[1]));
}

TEST_F(LateralCurves, TheLineStaysAndTakesTheOthersEdge) {
  for (bool lineFirst : {true, false}) {
    SCOPED_TRACE(lineFirst ? "line first" : "curve first");
    const I4 line = lateral(10), curve = lateralCurve(10);
    const std::vector<I4> list = {lateral(0), lineFirst ? line : curve, lineFirst ? curve : line, lateral(20)};
    ASSERT_EQ(unify(0, list), 0);
    EXPECT_TRUE(exists(line));
    EXPECT_FALSE(exists(curve));
    I4 p = 0, e = 0, g = 0;
    giucnz(line, p, e);
    lecchn(elemtype::kLinkComponents, p, 0, g);
    std::size_t edges = 0;
    for (I4 at = g, next = 0; lecchn(elemtype::kLinkEdges, at, 0, next) == 0 && next != g && next != 0; at = next)
      ++edges;
    EXPECT_EQ(edges, 2u);
  }
}

TEST_F(LateralCurves, OppositeWaysAreMerged) {
  const std::vector<I4> list = {lateral(0), lateral(10), lateral(10, 3, 0), lateral(20)};
  ASSERT_EQ(unify(0, list), 0);
  EXPECT_NE(exists(list[1]), exists(list[2]));
}

TEST_F(LateralCurves, ZerosInPairs) {
  EXPECT_EQ(unify(0, {lateral(0), 0, 0, lateral(20)}), 0);
  EXPECT_EQ(unify(0, {lateral(0), lateral(10), 0, lateral(20)}), 161);
  EXPECT_TRUE(traced(9161, "PRXCHN; "));
  EXPECT_EQ(unify(0, {lateral(0), 999999, lateral(10), lateral(20)}), 142);
  EXPECT_TRUE(traced(4142, "PRXCHN; "));
}

}  // namespace
