// Face point, edge senses and skin orientation: facpt, sensfa, ornsk1, ornski.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "classify/classify.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::UV;

// Each test starts from a reset host, because the element numbers, skins and zones it works with
// live in shared host state. The reset runs once per test, so table-driven tests that read the
// trace log clear it again for each case.
class Orientation : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Two unit squares of z = 0 sharing the edge x = 1, both running their loops
// counter-clockwise about +z; the two uses of the common edge run alike in space, from
// (1, 0, 0) to (1, 1, 0), as the system makes them.  The second square lies on the plane
// z = 0 itself, or `flipped` on a plane whose normal is -z (its parameters (y, x)).
std::vector<I4> twoSquares(bool flipped) {
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto common = hostmodel::line({1, 0, 0}, {1, 1, 0});
  // Passing common.geometry to a segment of both faces is what makes the edge common; coincident
  // end points alone would leave two separate edges.
  const I4 a = hostmodel::face({{hostmodel::segment(p, {0, 0}, {1, 0}), hostmodel::segment(p, {1, 0}, {1, 1}, common.geometry),
                                 hostmodel::segment(p, {1, 1}, {0, 1}), hostmodel::segment(p, {0, 1}, {0, 0})}});
  // Swapping the two axes turns the normal: y cross x is -z. Swapping the parameters in `at`
  // undoes the move, so (2, 0) becomes (0, 2) on this plane and still lies at x = 2, y = 0.
  const I4 q = flipped ? hostmodel::plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0}) : p;
  auto at = [&](R8 x, R8 y) { return flipped ? UV{y, x} : UV{x, y}; };
  // The last segment is stored against its loop: the chain arrives at (1, 1) and has to return to
  // (1, 0), but the segment runs from (1, 0) to (1, 1). Its sense therefore has to be worked out
  // and cannot be read from the stored direction.
  const std::vector<I4> loop{hostmodel::segment(q, at(1, 0), at(2, 0)), hostmodel::segment(q, at(2, 0), at(2, 1)),
                             hostmodel::segment(q, at(2, 1), at(1, 1)),
                             hostmodel::segment(q, at(1, 0), at(1, 1), common.geometry)};
  return {a, hostmodel::face({loop})};
}

TEST_F(Orientation, FacePointIsTheMeanOfTheEdgeEnds) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 4, 6});
  // For example, face 0 is the side x = 0, with y from 0 to 4 and z from 0 to 6, so the mean of
  // its edge ends is (0, 2, 3).
  const R8 expected[6][3] = {{0, 2, 3}, {2, 2, 3}, {1, 0, 3}, {1, 4, 3}, {1, 2, 0}, {1, 2, 6}};
  for (int f = 0; f < 6; ++f) {
    R8 p[3] = {9, 9, 9};
    I4 ier = -1;
    facpt(box.faces[std::size_t(f)], p, ier);
    EXPECT_EQ(ier, 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], expected[f][c], 1e-12) << "face " << f << " axis " << c;
  }
  R8 p[3] = {9, 9, 9};
  I4 ier = 0;
  // A plane element stands in for a face here. The output is zeroed even on this failure, which
  // the starting value 9 makes visible.
  facpt(box.planes[0], p, ier);  // no edges
  EXPECT_EQ(ier, 202);
  EXPECT_EQ(p[0], 0.0);
}

TEST_F(Orientation, EdgeSenses) {
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    std::vector<std::pair<UV, UV>> edges;
    I4 ier;
    std::vector<I4> senses;
  };
  // In the second case the first edge runs from (1, 0) to (0, 0) and the next starts at (1, 0), so
  // only reversing the first joins them, giving -1. In the last case the chain ends at (0, 1) and
  // the nearer end of the fourth edge is (0, 1.5), a gap of 0.5.
  for (const Case& c : std::vector<Case>{
           {"square", {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}}, 0, {1, 1, 1, 1}},
           {"first and third reversed", {{{1, 0}, {0, 0}}, {{1, 0}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 1}, {0, 0}}}, 0, {-1, 1, -1, 1}},
           {"a gap at the first junction, which is not measured", {{{0, 0}, {1, 0}}, {{1, 0.5}, {1, 1}}, {{1, 1}, {0, 0}}},
            0, {1, 1, 1}},
           {"a gap at the third junction", {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1.5}, {0, 0}}}, 15,
            {}}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    std::vector<I4> loop;
    for (const auto& e : c.edges) loop.push_back(hostmodel::segment(p, e.first, e.second));
    const I4 face = hostmodel::face({loop});
    // Zero is not a valid sense, so an entry left unwritten fails the comparison.
    std::vector<I4> senses(loop.size(), 0);
    I4 ier = -1;
    sensfa(face, senses.data(), ier);
    EXPECT_EQ(ier, c.ier);
    if (ier == 0) {
      EXPECT_EQ(senses, c.senses);
    } else {
      ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1501);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SENSFA (VISU: ACTIVER DEBUG ET RECOMP.);");
    }
  }
}

TEST_F(Orientation, FacesFollowTheFirst) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> boxFaces(box.faces.begin(), box.faces.end());
  const std::vector<I4> apart{hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1),
                              hostmodel::squareFace({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1)};
  // True is -1 and false is 0 in these one-byte flags; the fill value 5 used below is neither, so
  // it exposes a flag that was not set.
  constexpr std::int8_t T = -1, F = 0;
  struct Case {
    const char* what;
    std::vector<I4> faces;
    I4 ier, code;
    std::vector<std::int8_t> flags;
  };
  for (const Case& c : std::vector<Case>{{"closed box", boxFaces, 0, 0, {T, T, T, T, T, T}},
                                        {"two squares on one plane", twoSquares(false), 0, 0, {T, T}},
                                        {"second square on a plane turned over", twoSquares(true), 0, 0, {T, F}},
                                        {"faces without a common edge", apart, 37, 3700, {}}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    std::vector<std::int8_t> flags(c.faces.size(), 5);
    I4 ier = -1;
    ornsk1(c.faces.data(), I4(c.faces.size()), flags.data(), ier);
    EXPECT_EQ(ier, c.ier);
    if (ier == 0) {
      EXPECT_EQ(flags, c.flags);
    } else {
      ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ORNVO1  ");
    }
  }
}

TEST_F(Orientation, SkinZone) {
  const auto faces = twoSquares(true);
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  struct Case {
    const char* what;
    std::vector<I4> faces;
    std::vector<float> values;
  };
  // Faces 0 and 1 are the opposite sides x = 0 and x = 1 and share no edge. Face 2, the side y =
  // 0, meets both, so the orientation can reach face 1 only through it.
  for (const Case& c : std::vector<Case>{{"three box faces", {box.faces[0], box.faces[2], box.faces[1]}, {1, 1, 1}},
                                        {"a face turned over", faces, {1, -1}}}) {
    SCOPED_TRACE(c.what);
    I4 s = 0, ier = -1;
    const R8 anchor[3] = {0, 0, 0};
    const std::vector<I4> zeros(c.faces.size(), 0);
    ASSERT_EQ(defski(0, I4(c.faces.size()), zeros.data(), c.faces.data(), 0, std::int8_t(0), anchor, s, ier), 0);
    ornski(s, ier);
    ASSERT_EQ(ier, 0);
    I4 address = 0, length = 0;
    // The result is read back from zone 31 of the skin, since ornski itself returns only an error
    // code.
    ASSERT_EQ(adres1(s, 31, address, length), 0);
    EXPECT_EQ(length, rec::SkinOrientation::words(I4(c.faces.size())));
    const std::byte* z = blk::zoneStart(address);
    EXPECT_EQ(rec::i32at(z, 0), 0);
    EXPECT_EQ(rec::i32at(z, 4), 0);
    // The zone holds 1 for a face that agrees with the first and -1 for one turned over, unlike
    // the flags of ornsk1, where -1 means true. Its faces are numbered from 1.
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(rec::SkinOrientation::value(z, I4(i + 1)), c.values[i]);
  }
}

TEST_F(Orientation, Refusals) {
  // Declared outside both lambdas because the first creates the skin and the second orients it.
  I4 skin = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        const R8 anchor[3] = {0, 0, 0};
        const std::vector<I4> zeros(6, 0);
        I4 ier = 0;
        defski(0, 6, zeros.data(), box.faces.data(), 0, std::int8_t(0), anchor, skin, ier);
      },
      [&] {
        I4 ier = 0;
        ornski(skin, ier);
        I4 address = 0, length = 0;
        // Zone 31 must exist exactly when ornski succeeds, so a refused allocation may not leave a
        // partial zone behind.
        EXPECT_EQ(adres1(skin, 31, address, length) == 0, ier == 0);
        return ier;
      },
      36);
}

}  // namespace
