// Explicit-boundary helpers of the mathematics library: verjoin, ytcfr2, fr2dis, fr1rco.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "boundaries/boundaries.h"
#include "geometry_fixture.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "support/refusal.h"

namespace {

using namespace geotest;

// Each test passes flat arrays of counts, elements and senses to the library, then compares both
// the returned value and the output arguments with expected ones. The inputs are lines and a box
// built in the host model, or plain numbers where no model is needed. SetUp resets the host first,
// so every test builds its own elements.
class MathsBoundaries : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(MathsBoundaries, VerjoinFlagsRepeatsAndGaps) {
  // A square A B C D: A-B, B-C forwards, D-C and A-D backwards; then an open contour of two.
  const auto ab = hostmodel::line({0, 0, 0}, {1, 0, 0}), bc = hostmodel::line({1, 0, 0}, {1, 1, 0});
  const auto dc = hostmodel::line({0, 1, 0}, {1, 1, 0}), ad = hostmodel::line({0, 0, 0}, {0, 1, 0});
  const auto e = hostmodel::line({5, 0, 0}, {6, 0, 0}), f = hostmodel::line({6, 0, 0}, {6, 2, 0});
  // Starts 0.01 above A, where A-D walked backwards ends, so the two leave a gap of 0.01.
  const auto far = hostmodel::line({0, 0, 0.01}, {0, 0, 3});
  struct Case {
    const char* name;
    // The contours lie end to end in linked and senses; sizes says how many curves each one takes.
    std::vector<I4> sizes, linked, senses;
    I4 flag;
  };
  const I4 g[7] = {ab.geometry, bc.geometry, dc.geometry, ad.geometry, e.geometry, f.geometry, far.geometry};
  // With the wrong sense, the third curve starts at D (0,1,0) although B-C ended at C (1,1,0). In
  // the repeated case both pairs join properly at B, so only the repetition across contours can
  // raise the flag.
  const Case cases[] = {
      {"square", {4}, {g[0], g[1], g[2], g[3]}, {1, 1, -1, -1}, 0},
      {"square and an open pair", {4, 2}, {g[0], g[1], g[2], g[3], g[4], g[5]}, {1, 1, -1, -1, 1, 1}, 0},
      {"a sense wrong", {4}, {g[0], g[1], g[2], g[3]}, {1, 1, 1, -1}, 1},
      {"a curve twice", {2, 2}, {g[0], g[1], g[0], g[1]}, {1, 1, 1, 1}, 1},
      {"a gap over TOL(1)", {2}, {g[3], g[6]}, {-1, 1}, 1},
      {"the line element itself", {2}, {ab.element, bc.element}, {1, 1}, 0},
  };
  for (const Case& c : cases) {
    // Neither start value is an expected answer, so a call that leaves an output unwritten fails.
    I4 flag = -1, ier = -1;
    ASSERT_EQ(verjoin(I4(c.sizes.size()), c.sizes.data(), I4(c.linked.size()), c.linked.data(), c.senses.data(), flag,
                      ier),
              0)
        << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
    EXPECT_EQ(ier, 0);
  }
  // The one contour claims three curves but only two are passed: an error return with 27, not a
  // raised flag.
  const std::vector<I4> sizes{3}, linked{g[0], g[1]}, senses{1, 1};
  I4 flag = 0, ier = 0;
  EXPECT_EQ(verjoin(1, sizes.data(), 2, linked.data(), senses.data(), flag, ier), 1);
  EXPECT_EQ(ier, 27);
  const std::vector<I4> unknown{g[0], 999}, two{2};
  EXPECT_EQ(verjoin(1, two.data(), 2, unknown.data(), senses.data(), flag, ier), 1);
  EXPECT_NE(ier, 0);
}

TEST_F(MathsBoundaries, Ytcfr2WritesAnFr2ThatVovecoAccepts) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  // Its top of 12 lies above the real face at 10, which lets the box check below tell the stored
  // box from the geometry.
  hosttest::setFaceBoxes(box.faces[5], {0, 10, 0, 10, 10, 12}, {1, 1, 1, 1}, {0, 1, 0, 1});  // a stored box
  const std::vector<I4> counts{4, 2}, senses{1, 1, -1, 1, 1, -1};
  const std::vector<I4> elements(box.faces.begin(), box.faces.end());
  I4 fr2 = 0, ier = -1;
  ASSERT_EQ(ytcfr2(0, 2, counts.data(), elements.data(), senses.data(), fr2, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(fr2, type, subtype);
  EXPECT_EQ(type, 253);
  EXPECT_EQ(subtype, 52);
  I4 parts[6] = {};
  EXPECT_EQ(lectpi(fr2, 0, 6, parts), 0);
  EXPECT_EQ(std::vector<I4>(parts, parts + 6), elements);
  I4 dl = 0, sl = 0;
  const std::byte* descriptor = zone(fr2, 2, &dl);
  const std::byte* skins = zone(fr2, 59, &sl);
  ASSERT_NE(descriptor, nullptr);
  ASSERT_NE(skins, nullptr);
  EXPECT_EQ(voveco(descriptor, dl, skins, sl, 6, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(rec::BoundaryRecord::domains(skins), 2);
  EXPECT_EQ(rec::BoundaryRecord::faces(skins, 2), 2);
  // Faces count from 1 here: the third was given sense -1 and is coded 0, the fourth sense 1 and
  // coded -1.
  EXPECT_EQ(rec::BoundaryRecord::senseCode(skins, 3), 0);
  EXPECT_EQ(rec::BoundaryRecord::senseCode(skins, 4), -1);
  const auto head = rec::load<rec::VolumeDescriptorHead>(descriptor);
  EXPECT_EQ(head.blocks, 2);
  EXPECT_LE(head.box.xmin, 0.0f);
  EXPECT_GE(head.box.xmax, 10.0f);
  EXPECT_GE(head.box.zmax, 12.0f);  // the stored box of the top face
  EXPECT_LE(head.box.zmax, 12.0f + 1e-4f);
  // The second block follows the 6 head words and the first block, whose length depends on its 4
  // faces.
  const auto second = rec::load<rec::VolumeBlockHead>(descriptor, 6 + rec::VolumeBlockHead::words(4));
  EXPECT_EQ(second.faces, 2);
  // Positions run on through the blocks: after four faces in the first, the second starts at 5.
  EXPECT_EQ(rec::i32at(rec::word(descriptor, 6 + rec::VolumeBlockHead::words(4)), rec::VolumeBlockHead::positionByte(1)), 5);
  // Bad counts; every refused allocation answers 36 and leaves no FR2.
  const std::vector<I4> zero{0};
  EXPECT_EQ(ytcfr2(0, 1, zero.data(), elements.data(), senses.data(), fr2, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(ytcfr2(0, 0, counts.data(), elements.data(), senses.data(), fr2, ier), 1);
  EXPECT_EQ(ier, 27);
  std::size_t made = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] { made = hosttest::liveCount(253); },
      [&] {
        I4 e = 0, out = 0;
        ytcfr2(0, 2, counts.data(), elements.data(), senses.data(), out, e);
        if (e != 0) {
          // Compared with the earlier count, not with zero, because the FR2 made above still
          // exists.
          EXPECT_EQ(hosttest::liveCount(253), made);
        }
        return e;
      },
      36);
}

TEST_F(MathsBoundaries, Fr2disAndFr1rcoKeepWhatTheyAreGiven) {
  I4 m = 3, ier = -1;
  I4 elements[6] = {1, 2, 3}, senses[6] = {1, -1, 1};
  // The same arrays serve as input and output, so the values must survive a call in place.
  EXPECT_EQ(fr2dis(0, 0.0, m, 0, 0, elements, elements, senses, senses, ier), 0);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(elements[1], 2);
  // Starts at 9 so that the expected 0 must have been written by the call.
  I4 count = 9;
  EXPECT_EQ(fr1rco(1, 1, 5, 1, 1, 0, nullptr, count, nullptr, -1, nullptr, ier), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ier, 0);
}

}  // namespace
