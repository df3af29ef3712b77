// FR1 explicit boundaries exploded into composite curves or one-contour FR1s (expfrn), and
// the crossing check of their contours (fr1vto).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boundaries/boundaries.h"
#include "elements/growlist.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/fr1fixtures.h"
#include "support/refusal.h"

namespace {

using namespace fr1fx;
using hostmodel::num;

// Explodes FR1 boundaries into one element per contour with expfrn, and checks with fr1vto whether
// their contours cross. Squares and triangles are turned into boundaries through crefr1, and the
// results are then read back through a growing list that starts in a small area and may continue
// in a table. Printed output is captured around the tests, because one of them counts the notices
// written in ghost mode. That mode is a global switch, so the teardown turns it off even when a
// test stops early.
class Fr1Explosion : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    rt::capture(6);
  }
  void TearDown() override {
    rt::captured(6);
    hosttest::setGhostMode(false);
  }
};

// The four sides run counterclockwise from (x0, y0), each starting where the one before it ended,
// so the contour closes exactly.
std::vector<Seg> square(R8 x0, R8 y0, R8 a) {
  const V3 p{x0, y0, 0}, q{x0 + a, y0, 0}, r{x0 + a, y0 + a, 0}, s{x0, y0 + a, 0};
  return {{p, q}, {q, r}, {r, s}, {s, p}};
}

// Returns the boundary's element number, the form expfrn and fr1vto take. A failure is recorded
// without stopping the caller, since a function that returns a value cannot use the ASSERT macros.
I4 fr1Of(const std::vector<std::vector<Seg>>& contours) {
  const Contours cs = lines(contours);
  std::vector<I4> senses(cs.curves.size(), 0);
  I4 fr1 = 0, ier = -1;
  crefr1(I4(cs.sizes.size()), cs.sizes.data(), I4(cs.curves.size()), cs.curves.data(), kFalse, senses.data(), fr1,
         ier);
  EXPECT_EQ(ier, 0);
  return fr1;
}

// Bundles the list, area and results of one expfrn call. The destructor frees the list's table if
// there is one, so an Out has to go out of scope before the host is reset.
struct Out {
  I4* area = hosttest::area<I4>(4);
  GrowList list{0, 0, 0, 0, 2};
  I4 count = -1, ier = -1;
  void run(I4 numbering, I4 mode, I4 element) { expfrn(numbering, mode, element, count, area, list, ier); }
  // Entries count from 1. Area and list are both needed to find an entry, as the list may or may
  // not have a table.
  I4 at(I4 k) const { return growlist::entry<I4>(area, list, k); }
  ~Out() {
    if (list.handle != 0) detes(list.handle);
  }
};

// The second contour is a triangle whose second line is given backwards, so its composite curve
// closes only if the senses of the boundary are respected.
TEST_F(Fr1Explosion, OneCompositeCurvePerContour) {
  const I4 fr1 = fr1Of({square(0, 0, 1), {{V3{5, 0, 0}, V3{6, 0, 0}}, {V3{6, 1, 0}, V3{6, 0, 0}}, {V3{6, 1, 0}, V3{5, 0, 0}}}});
  for (const bool ghost : {false, true}) {
    SCOPED_TRACE(ghost);
    hosttest::setGhostMode(ghost);
    rt::capture(6);
    Out o;
    o.run(1, 0, fr1);
    const std::string out = rt::captured(6);
    ASSERT_EQ(o.ier, 0);
    ASSERT_EQ(o.count, 2);
    const std::vector<I4> sizes = {4, 3};
    for (I4 c = 1; c <= 2; ++c) {
      // The list holds element numbers, while lectyp and tmnext take pointers.
      const I4 p = hostmodel::ptr(o.at(c));
      I4 type = 0, subtype = 0;
      lectyp(p, type, subtype);
      EXPECT_EQ(type, 12);
      R8 ends[6];
      I4 ier = 0;
      ASSERT_EQ(tmnext(p, ends, ier), 0);
      // The first three values are one end point and the last three the other. Both contours lie
      // in the plane z = 0, so x and y are enough to show that the ends meet.
      EXPECT_NEAR(std::abs(ends[0] - ends[3]) + std::abs(ends[1] - ends[4]), 0.0, 1e-9) << "each contour closes";
    }
    std::size_t notices = 0;
    // The search resumes one character after a hit, so every notice is counted once.
    for (std::size_t at = out.find(" SOF1F1 bouchonne dans EXPFRN "); at != std::string::npos;
         at = out.find(" SOF1F1 bouchonne dans EXPFRN ", at + 1))
      ++notices;
    // One notice appears for each curve and not for each contour: 4 + 3 = 7.
    EXPECT_EQ(notices, ghost ? 7U : 0U);
  }
  // one FR1 per contour (ghost mode only)
  hosttest::setGhostMode(true);
  Out o;
  // Units digit 1 of the mode asks for boundaries instead of composite curves; the curve counts 4
  // and 3 show that the contours keep their order.
  o.run(1, 1, fr1);
  ASSERT_EQ(o.ier, 0);
  ASSERT_EQ(o.count, 2);
  for (I4 c = 1; c <= 2; ++c) {
    const Fr1View v = view(o.at(c));
    EXPECT_EQ(v.head.contours, 1);
    EXPECT_EQ(v.head.curves, c == 1 ? 4 : 3);
  }
}

TEST_F(Fr1Explosion, TensDigitCopiesTheChainedEdges) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // the box's bottom face edges' lines: wires of the face z = 0
  std::vector<I4> curves;
  for (const auto& w : box.wires) curves.push_back(num(w.element));
  // a contour of one wire is enough: its line carries the two edges of its model edge
  const I4 one = 1;
  I4 sense = 0, fr1 = 0, ier = -1;
  crefr1(1, &one, 1, &curves[0], kFalse, &sense, fr1, ier);
  ASSERT_EQ(ier, 0);
  const std::size_t edges = hosttest::liveCount(249);
  Out o;
  // Mode 10 has units digit 0, a composite curve, and tens digit 1, which also copies the edges on
  // the curve. The one line carries two edges, so the count of type 249 grows by two.
  o.run(1, 10, fr1);
  ASSERT_EQ(o.ier, 0);
  EXPECT_EQ(o.count, 1);
  EXPECT_EQ(hosttest::liveCount(249), edges + 2);
}

// The validity is a logical, -1 for true and 0 for false; starting from 7 shows that the call has
// set it. In the last case, the square covering x from -1 to 1 and y from 1 to 3 cuts the first
// one, so contours that are not neighbours in the list must be compared too.
TEST_F(Fr1Explosion, Fr1vtoFindsCrossingContours) {
  struct Case {
    const char* what;
    std::vector<std::vector<Seg>> contours;
    bool valid;
  };
  for (const Case& k : std::vector<Case>{{"one contour", {square(0, 0, 2)}, true},
                                         {"apart", {square(0, 0, 2), square(5, 5, 1)}, true},
                                         {"crossing", {square(0, 0, 2), square(1, 1, 2)}, false},
                                         {"the third crosses the first", {square(0, 0, 2), square(5, 5, 1), square(-1, 1, 2)},
                                          false}}) {
    SCOPED_TRACE(k.what);
    const I4 fr1 = fr1Of(k.contours);
    const std::size_t elements = hosttest::liveCount(), tables = hosttest::liveTableCount();
    I4 valid = 7, ier = -1;
    fr1vto(fr1, nullptr, valid, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(valid, k.valid ? -1 : 0);
    EXPECT_EQ(hosttest::liveCount(), elements) << "all it made erased";
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
  // a failure never reads as valid
  I4 valid = 7, ier = -1;
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // A face is not an FR1, so the check has to fail and give 0 instead of leaving the 7.
  fr1vto(num(box.faces[0]), nullptr, valid, ier);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(valid, 0);
}

TEST_F(Fr1Explosion, RefusingEachAllocation) {
  I4 fr1 = 0;
  std::size_t elements = 0;
  // Shared by both loops. The squares cross, so the check has an intersection to find while its
  // allocations are being refused.
  auto setup = [&] {
    host::reset();
    fr1 = fr1Of({square(0, 0, 2), square(1, 1, 2)});
    elements = hosttest::liveCount();
  };
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    Out o;
    o.run(1, 0, fr1);
    if (o.ier != 0) {
      // Measured before the Out is destroyed; its destructor frees a table, which is not part of
      // this element count.
      EXPECT_EQ(hosttest::liveCount(), elements) << "nothing half-made";
    }
    return o.ier;
  }, 36);
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 valid = 7, ier = -1;
    fr1vto(fr1, nullptr, valid, ier);
    EXPECT_EQ(hosttest::liveCount(), elements);
    if (ier != 0) {
      EXPECT_EQ(valid, 0);
    }
    return ier;
  }, 36);
}

}  // namespace
