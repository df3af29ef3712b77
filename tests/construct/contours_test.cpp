// The contour builder (contou, conton) with its junction and planarity tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "construct/construct.h"
#include "elements/registry.h"
#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "report/glue.h"
#include "report/rptobject.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;

// The start values of plane and straight match none of the expected answers (straight is checked
// against -1 and 0), which shows up an output that was not written.
struct Built {
  I4 answer = 0, ier = -1, out = 0;
  std::vector<I4> outlist;
  std::vector<I2> nper;
  R8 plane[4] = {9, 9, 9, 9};
  std::int8_t straight = 5;
};

// A negative mode runs contou, and any other value runs conton with that mode. Both output arrays
// get four places more than there are elements, and nper is filled with -1 so that a place not
// written differs from a count of 0.
Built build(const std::vector<I4>& elements, bool skipPlan = false, I4 mode = -1) {
  Built r;
  r.outlist.assign(elements.size() + 4, 0);
  r.nper.assign(elements.size() + 4, -1);
  const std::int8_t skip = skipPlan ? 1 : 0;
  r.answer = mode < 0 ? contou(skip, elements.data(), I4(elements.size()), r.outlist.data(), r.out, r.nper.data(),
                               nullptr, nullptr, r.plane, r.straight, r.ier)
                      : conton(mode, skip, elements.data(), I4(elements.size()), r.outlist.data(), r.out,
                               r.nper.data(), nullptr, nullptr, r.plane, r.straight, r.ier);
  return r;
}

std::vector<I4> polygon(const std::vector<hostmodel::V3>& p) {
  std::vector<I4> lines;
  // The modulo joins the last point back to the first: four points give four lines, the last from
  // p[3] to p[0]. The input is therefore already in chain order.
  for (std::size_t k = 0; k < p.size(); ++k) lines.push_back(hostmodel::line(p[k], p[(k + 1) % p.size()]).element);
  return lines;
}

// The six values are the start point followed by the end point, so in the chain test a[3] and a[4]
// are the x and y of an end and b[0] and b[1] those of a start.
std::array<R8, 6> endsOf(I4 element) {
  std::array<R8, 6> e{};
  I4 ier = 0;
  tmnext(element, e.data(), ier);
  return e;
}

const hostlog::Entry* lastTrace() { return hostlog::last(hostlog::Kind::Trace); }

class Contours : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(Contours, TheUnitSquareIsOneContourInChainOrderOnItsPlane) {
  const auto square = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // The value -1 goes through contou, 5 and 0 through conton; the three passes must agree on the
  // same square.
  for (const I4 mode : {-1, 5, 0}) {
    const Built r = build(square, false, mode);
    ASSERT_EQ(r.answer, 0) << mode;
    EXPECT_EQ(r.ier, 0);
    // nper[0] holds the number of closed contours and the places after it the number of elements
    // in each. Here that is 1 and 4; the two triangles below give 2, 3, 3.
    EXPECT_EQ(r.nper[0], 1);
    EXPECT_EQ(r.nper[1], 4);
    ASSERT_EQ(r.out, 4);
    for (int k = 0; k < 4; ++k) {
      // With k = 3 the modulo compares the last line's end with the first line's start, so closure
      // is tested along with the order. z is left out, as all corners lie at z = 0.
      const auto a = endsOf(r.outlist[std::size_t(k)]), b = endsOf(r.outlist[std::size_t((k + 1) % 4)]);
      EXPECT_NEAR(std::hypot(a[3] - b[0], a[4] - b[1]), 0.0, 1e-9) << "chain order at " << k;
    }
    EXPECT_EQ(r.straight, -1);
    // The first three values are the normal (0, 0, 1). The fourth is 0 for this plane through the
    // origin.
    EXPECT_NEAR(r.plane[0], 0.0, 1e-9);
    EXPECT_NEAR(r.plane[1], 0.0, 1e-9);
    EXPECT_NEAR(r.plane[2], 1.0, 1e-9);
    EXPECT_NEAR(r.plane[3], 0.0, 1e-9);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Contours, TwoTrianglesACircleAndAnOpenLastChain) {
  auto two = polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const auto second = polygon({{3, 0, 0}, {4, 0, 0}, {3, 1, 0}});
  two.insert(two.end(), second.begin(), second.end());
  Built r = build(two);
  ASSERT_EQ(r.answer, 0);
  EXPECT_EQ(std::vector<I2>(r.nper.begin(), r.nper.begin() + 3), (std::vector<I2>{2, 3, 3}));
  EXPECT_EQ(r.out, 6);

  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The angles run over a full turn, so this one element closes on itself and forms a contour of
  // one. It is curved, and straight is then 0 where the square gave -1.
  const auto circle = hostmodel::conic(geomrec::canonicalRecord(0, 5, 5, 2, 0, 0, 2 * kPi), plane);
  r = build({circle.element});
  ASSERT_EQ(r.answer, 0) << r.ier;
  EXPECT_EQ(r.nper[0], 1);
  EXPECT_EQ(r.nper[1], 1);
  EXPECT_EQ(r.straight, 0);

  // A closed square, then an open chain of two lines: only the open chain is output, and the
  // square's new elements do not stay.
  auto list = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  list.push_back(hostmodel::line({5, 0, 0}, {6, 0, 0}).element);
  list.push_back(hostmodel::line({6, 0, 0}, {6, 1, 0}).element);
  // What one copy adds: an open chain of one line.
  const std::size_t alone = hosttest::liveCount();
  ASSERT_EQ(build({hostmodel::line({9, 0, 0}, {9, 1, 0}).element}, true).answer, 0);
  // The input line made in the same statement also raises the count. The 2 takes off that line,
  // its element and its geometry, and leaves what its copy added.
  const std::size_t perCopy = hosttest::liveCount() - alone - 2;
  const std::size_t before = hosttest::liveCount();
  r = build(list);
  ASSERT_EQ(r.answer, 0);
  // An open chain is output without being counted as a contour: nper[0] is 0 while out is 2.
  EXPECT_EQ(r.nper[0], 0);
  ASSERT_EQ(r.out, 2);
  EXPECT_NEAR(endsOf(r.outlist[0])[0], 5.0, 1e-9);
  EXPECT_EQ(hosttest::liveCount(), before + 2 * perCopy) << "only the open chain's copies";
}

TEST_F(Contours, RefusalsNeverAnswerIerZero) {
  struct Case {
    const char* what;
    std::vector<I4> elements;
    I4 ier, code;
    const char* name;
    I4 additionCode;
  };
  host::reset();
  // The length is worked out from the tolerance at run time, so the case keeps its relation to
  // TOL(3) whatever value that holds.
  const R8 far = 2 * blk::TOL(3);
  const std::vector<Case> cases{
      {"lifted corner", polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}}), 17, 5, "CONLNE  ", 16017},
      {"a line at TOL(3)", {hostmodel::line({0, 0, 0}, {far, 0, 0}).element}, 23, 5, "CONLNE  ", 17023},
      {"apart", {hostmodel::line({0, 0, 0}, {1, 0, 0}).element, hostmodel::line({0, 0, 0}, {0, 1, 0}).element,
                 hostmodel::line({7, 7, 0}, {8, 7, 0}).element},
       15, 5, "CONLNE  ", 15015},
  };
  for (const Case& c : cases) {
    hostlog::clear();
    // The input lines of all cases were made when the table was built, so this count already holds
    // them and a difference afterwards can come only from build.
    const std::size_t before = hosttest::liveCount();
    const Built r = build(c.elements);
    EXPECT_EQ(r.answer, 1) << c.what;
    EXPECT_EQ(r.ier, c.ier) << c.what;
    // An assertion that stops the test, because the next lines read through the pointer.
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->code, c.code) << c.what;
    EXPECT_EQ(lastTrace()->text, "CONTOU  ");
    // The inner routine must have traced exactly once, while the last entry is CONTOU's own. The
    // refusal is thus recorded at both levels, with the caller after the callee.
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, c.name), 1u) << c.what;
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_EQ(hosttest::liveCount(), before) << c.what << ": the copies not output erased";
  }
  // One line's number is repeated 40000 times, so the list is long while the model gains a single
  // line.
  std::vector<I4> many(40000, hostmodel::line({0, 0, 0}, {1, 0, 0}).element);
  const Built r = build(many);
  EXPECT_EQ(r.answer, 1);
  EXPECT_EQ(r.ier, 161);
  EXPECT_EQ(lastTrace()->code, 4);
}

TEST_F(Contours, ATemporaryLineGetsAPermanentCopyReportedOnlyWithTheSwitchOn) {
  for (const bool on : {true, false}) {
    // Each pass starts from a reset host, so the count read with the switch off cannot include
    // what the first pass reported.
    host::reset();
    I4 sw = on ? 1 : 0, value = on ? 1 : 0, status = 0;
    swcxr1(1, sw);
    swcrep(1, value);
    ZORRptObject::SetCurrentMode(1);
    istocr(&status);
    auto square = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    for (const I4 e : {square[1], square[2], square[3]}) cdb::setFlags(e, false, false, false, true);
    // This line gets other flags than the three above. It must come back as a new element without
    // the temporary flag, while places 1 to 3 return the very numbers that were passed in.
    cdb::setFlags(square[0], true, true, false, false);
    const Built r = build(square);
    ASSERT_EQ(r.answer, 0);
    EXPECT_NE(r.outlist[0], square[0]);
    EXPECT_FALSE(cdb::flags(r.outlist[0]).temporary);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(r.outlist[std::size_t(k)], square[std::size_t(k)]) << "usable as it is";
    I4 n = 0;
    // The number is read before EndReport below, while the report that build wrote to is still
    // open.
    istenb(n);
    EXPECT_EQ(n, on ? 1 : 0);
    // Both switches, the report and its mode are set back by hand, so that neither the next pass
    // nor a later test starts with reporting on.
    I4 off = 0, zero = 0;
    swcxr1(1, off);
    swcrep(1, zero);
    ZORRptObject::EndReport();
    ZORRptObject::SetCurrentMode(0);
  }
}

TEST_F(Contours, EachAllocationRefusedLeavesNoTableAndNoCopy) {
  std::vector<I4> list;
  // Shared by the two callables: the first sets it once the square exists, the second compares
  // against it after a refusal.
  std::size_t before = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        list = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        before = hosttest::liveCount();
      },
      [&] {
        const Built r = build(list);
        // A run that succeeds may leave its copies in the model, so the count is compared only
        // when build was refused.
        if (r.ier != 0) {
          EXPECT_EQ(hosttest::liveCount(), before);
        }
        return r.ier;
      },
      36);
}

}  // namespace
