// Feet of a point on a plane, face, skin or solid (proptsg, propts): the nearest with its
// face's position, several feet, one component, offsets, refused inputs and tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "classify/facefixture.h"
#include "support/refusal.h"

namespace {

using hostmodel::Ptr;

class Feet : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The outputs of one call, sized for ten feet: three coordinates per foot in points, du and dv,
// one value per foot in the rest. The count and ier start at -1, which no test expects, so an
// output left unwritten shows up.
struct Result {
  I4 count = -1, ier = -1, position = 0;
  std::vector<R8> points = std::vector<R8>(30, 0.0), u = std::vector<R8>(10, 0.0), v = std::vector<R8>(10, 0.0);
  std::vector<I4> pi = std::vector<I4>(10, 0), pj = std::vector<I4>(10, 0);
  std::vector<R8> du = std::vector<R8>(30, 0.0), dv = std::vector<R8>(30, 0.0);
  // Foot k counted from zero: k = 1 reads points[3], points[4] and points[5].
  rec::Point3 at(I4 k) const {
    return {points[3 * std::size_t(k)], points[3 * std::size_t(k) + 1], points[3 * std::size_t(k) + 2]};
  }
};
// The position goes in as well as out, so it is set in the result before the call: 0 searches the
// whole element, k > 0 only its k-th component.
Result feet(const rec::Point3& p, I4 element, I4 n, I4 position = 0, I4 mode = 0) {
  Result r;
  r.position = position;
  const std::int8_t yes = -1;
  proptsg(mode, p.data(), element, n, yes, yes, yes, r.count, r.position, r.points.data(), r.u.data(), r.v.data(),
          r.pi.data(), r.pj.data(), r.du.data(), r.dv.data(), r.ier);
  return r;
}
R8 dist(const rec::Point3& a, const rec::Point3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The box 0..10 drilled through along z by a cylinder of radius 3 about x = y = 5. Returns 0 when
// the Boolean gives no volume, so callers must check before they use it.
I4 differenceD() {
  I4 ier = -1;
  const std::vector<I4> r = clstest::sweopeResults(3, hostmodel::box({0, 0, 0}, {10, 10, 10}).volume,
                                                   hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume, ier);
  EXPECT_EQ(ier, 0);
  return r.empty() ? 0 : r[0];
}

TEST_F(Feet, TheNearestFootOnTheBoxComesWithItsFacesPosition) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  Result r = feet({5, 5, 13}, box.volume, 1);
  EXPECT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_LT(dist(r.at(0), {5, 5, 10}), 1e-12);
  EXPECT_EQ(r.position, 6);  // the face z = 10
  // propts agrees
  Result s;
  const std::int8_t yes = -1;
  propts(rec::Point3{5, 5, 13}.data(), box.volume, 1, yes, yes, yes, s.count, s.position, s.points.data(), s.u.data(),
         s.v.data(), s.pi.data(), s.pj.data(), s.du.data(), s.dv.data(), s.ier);
  EXPECT_EQ(s.ier, 0);
  EXPECT_EQ(s.position, 6);
  // Exact equality over all thirty slots: both vectors start as zeros, so slots beyond the one
  // foot must match too.
  EXPECT_EQ(s.points, r.points);
  // a face given as itself: position 0
  r = feet({5, 5, 13}, box.faces[5], 1);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.position, 0);
  // only the component at position 2 (x = 10): its foot, the position as given
  r = feet({5, 5, 5}, box.volume, 1, 2);
  // The centre lies 5 from all six faces, so only the restriction to position 2 singles out this
  // foot.
  ASSERT_EQ(r.count, 1);
  EXPECT_LT(dist(r.at(0), {10, 5, 5}), 1e-12);
  EXPECT_EQ(r.position, 2);
  // no foot inside any face
  r = feet({-1, 20, 5}, box.faces[0], 1);
  // The point's projection onto the face's plane has y = 20, beyond the face's 0..10; a foot
  // outside the boundary does not count and the call ends with 26.
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.ier, 26);
}

TEST_F(Feet, OnTheDrilledBoxThePointInTheHoleFallsOntoAHalfOfTheBand) {
  const I4 d = differenceD();
  ASSERT_NE(d, 0);
  // The point is 1 from the axis and the wall is at radius 3, so the nearest foot is 3 - 1 = 2
  // away at y = 8. The side y = 10 is farther, at 4.
  const Result r = feet({5, 6, 5}, d, 1);
  EXPECT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_LT(dist(r.at(0), {5, 8, 5}), 1e-6);
  EXPECT_NEAR(dist(r.at(0), {5, 6, 5}), 2, 1e-6);
  ASSERT_GT(r.position, 0);
  I4 face = 0;
  // Positions count from one among the volume's components; reading that component back shows that
  // the foot came from a cell surface (kind 5), not from a flat side.
  ASSERT_EQ(lecpa2(d, r.position, face), 0);
  EXPECT_EQ(clstest::supportOf(face).kind, 5);
}

TEST_F(Feet, TwoFeetOnTheDrillsTwoHalves) {
  const auto drill = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  // The point is 6 from the axis: one half gives the foot y = 8 at distance 3, the other y = 2 at
  // distance 9. The end discs give none, since the point projects outside their radius.
  const Result r = feet({5, 11, 5}, drill.volume, 2);
  EXPECT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 2);
  // Sorted because the test does not fix which half comes first.
  std::vector<R8> y{r.at(0)[1], r.at(1)[1]};
  std::sort(y.begin(), y.end());
  EXPECT_NEAR(y[0], 2, 1e-6);
  EXPECT_NEAR(y[1], 8, 1e-6);
  for (I4 k = 0; k < 2; ++k) {
    EXPECT_NEAR(r.at(k)[0], 5, 1e-6);
    EXPECT_NEAR(r.at(k)[2], 5, 1e-6);
  }
  EXPECT_EQ(r.position, 0);  // set only for one foot
}

// Twelve squares above one another, given out of order: with n = 3 the three nearest come
// back in the order found (the first foot found, far away, was kept in slot 1).
TEST_F(Feet, OverTenFeetTheNNearestInTheOrderFound) {
  // Twelve levels give more feet than the ten slots. Seen from z = 0 the three nearest are levels
  // 3, 1 and 2, which stand second, fourth and eighth here, hence the expected order 3, 1, 2.
  const std::vector<R8> levels{7, 3, 11, 1, 9, 5, 12, 2, 8, 4, 10, 6};
  std::vector<Ptr> faces;
  for (const R8 z : levels) faces.push_back(hostmodel::squareFace({0, 0, z}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  const Ptr skin = hostmodel::skin(faces, std::vector<int>(faces.size(), 1));
  const Result r = feet({0.5, 0.5, 0}, skin, 3);
  EXPECT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 3);
  EXPECT_NEAR(r.at(0)[2], 3, 1e-12);
  EXPECT_NEAR(r.at(1)[2], 1, 1e-12);
  EXPECT_NEAR(r.at(2)[2], 2, 1e-12);
  // and n = 1: the nearest
  const Result one = feet({0.5, 0.5, 0}, skin, 1);
  ASSERT_EQ(one.count, 1);
  EXPECT_NEAR(one.at(0)[2], 1, 1e-12);
  // Level 1 is the fourth face of the skin.
  EXPECT_EQ(one.position, 4);
}

TEST_F(Feet, OffsetFacesMoveTheirFeetAndASkinWithoutOffsetsHasNone) {
  const Ptr low = hostmodel::squareFace({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const Ptr high = hostmodel::squareFace({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const Ptr offset = hostmodel::skin({low, high}, {}, 1, {0.25f, 0.0f});
  Result r = feet({0.5, 0.5, 0}, offset, 2);
  ASSERT_EQ(r.count, 2);
  EXPECT_NEAR(r.at(0)[2], 1.25, 1e-6);  // the plane's normal is +z
  EXPECT_NEAR(r.at(1)[2], 2, 1e-12);
  // a skin without zone 31: its faces are not offset (it was refused with 27)
  cdb::NewElement bare;
  bare.type = 13;
  bare.parts = {{low, 0}, {high, 0}};
  const Ptr plain = hostmodel::raw(bare);
  r = feet({0.5, 0.5, 0}, plain, 2);
  EXPECT_EQ(r.ier, 0);
  ASSERT_EQ(r.count, 2);
  // The same face gave 1.25 under the offset skin; here the foot stays on the plane itself.
  EXPECT_NEAR(r.at(0)[2], 1, 1e-12);
}

TEST_F(Feet, RefusedInputs) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  struct Case {
    const char* what;
    I4 element, n, position, ier;
  };
  for (const Case& c : {Case{"n above ten (the slots hold ten per component)", box.volume, 11, 0, 27},
                        Case{"n of zero", box.volume, 0, 0, 27}, Case{"a line", line.geometry, 1, 0, 27},
                        Case{"no seventh component", box.volume, 1, 7, 27}}) {
    SCOPED_TRACE(c.what);
    const Result r = feet({5, 5, 13}, c.element, c.n, c.position);
    EXPECT_EQ(r.ier, c.ier);
    // Zero rather than the starting -1: the count is written on a refusal too.
    EXPECT_EQ(r.count, 0);
  }
}

// A face of 31 edges, a 31-gon about (5, 5) at z = 5: its edge table is a work table.
Ptr polygonFace(I4 sides) {
  const Ptr plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<Ptr> edges;
  auto corner = [&](I4 k) {
    const R8 a = 2 * std::numbers::pi * k / sides;
    return hostmodel::UV{5 + 4 * std::cos(a), 5 + 4 * std::sin(a)};
  };
  // The last side ends at corner(sides), a full turn from corner(0), so the loop closes up to
  // rounding.
  for (I4 k = 0; k < sides; ++k) edges.push_back(hostmodel::segment(plane, corner(k), corner(k + 1)));
  return hostmodel::face({edges});
}

TEST_F(Feet, EachRefusedTableEndsWithThirtySixAndLeavesNone) {
  const std::function<I4()> makers[] = {
      [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}).volume; },
      [] {
        const Ptr face = polygonFace(31);
        return hostmodel::skin({face, hostmodel::squareFace({0, 0, 9}, {1, 0, 0}, {0, 1, 0}, 10, 10)}, {1, 1});
      }};
  for (const auto& make : makers) {
    I4 element = 0;
    for (const I4 n : {1, 3}) {
      const I4 requests = testsupport::refuseEachAllocationInTurn(
          [&] {
            // Each attempt starts from a fresh model, so the element is made again here and the
            // call below reads the new pointer through the captured variable.
            host::reset();
            element = make();
          },
          [&] {
            // On the skin the point has feet at z = 5 and z = 9 only, so n = 3 may return fewer
            // than three; success therefore asks for at least one.
            const Result r = feet({5, 5, 4}, element, n);
            if (r.ier == 0) {
              EXPECT_GE(r.count, 1);
            }
            return r.ier;
          },
          36);
      // Without a single table request the refusals would never have been exercised and the test
      // would pass for nothing.
      EXPECT_GE(requests, 1);
    }
  }
}

}  // namespace
