// Booleans of the box [0, 10]^3 and a halved cylinder along z through it: where a box face's
// plane cuts the cylinder the result is exact as the operands are.  The caps of the
// intersection enclose pi r^2, the holed faces of the difference 100 - pi r^2, the volumes
// are 10 pi r^2 and 1000 - 10 pi r^2, each within 1e-9 relative; every edge and its
// geometric element lie within TOL(2)/100 of both supports (the fixture's check), the cap
// edges on the cylinder are iso lines of its grid and their geometric elements circles.

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "support/sweope.h"
#include "boolean/driver/driver.h"
#include "boolean/result/fixture.h"
#include "platform/sysserv.h"

namespace {

using namespace p5test;
constexpr double kPi = std::numbers::pi;

std::vector<I4> runSweope(I4 opcode, I4 a, I4 b, I4& ier) {
  std::vector<I4> results;
  ier = testsupport::sweopeOf(opcode, a, b, results);
  return results;
}

struct Case {
  double r;
  I4 opcode;  // 2 intersection, 3 difference
};

TEST(ExactSections, CapsAndHolesOfABoxAndAHalvedCylinder) {
  for (const Case& c : {Case{3, 2}, Case{3, 3}, Case{1, 2}, Case{1, 3}}) {
    SCOPED_TRACE(testing::Message() << "r " << c.r << " code " << c.opcode);
    host::reset();
    const I4 box = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
    const I4 cylinder = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, c.r).volume;
    I4 ier = 0;
    const std::vector<I4> results = runSweope(c.opcode, box, cylinder, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(results.size(), 1u);
    const Written w = check(results[0]);
    const double disc = kPi * c.r * c.r;
    const double volume = c.opcode == 2 ? 10 * disc : 1000 - 10 * disc;
    EXPECT_NEAR(w.reading.volume, volume, 1e-9 * volume);
    // the faces on the planes z = 0 and z = 10
    std::set<I4> faces;
    for (const auto& u : w.reading.uses) faces.insert(u.face);
    int onEnds = 0;
    for (const I4 f : faces) {
      I4 plane = 0, type = 0;
      recfon(f, plane, type);
      if (type != 4) continue;
      const auto pl = geo::plane(testsupport::zoneOf(plane, 2));
      const auto n = geo::cross(pl.u(), pl.v());
      if (std::fabs(std::fabs(n[2]) - geo::norm(n)) > 1e-12) continue;
      ++onEnds;
      const double area = c.opcode == 2 ? disc : 100 - disc;
      EXPECT_NEAR(testsupport::planarFaceArea(w.reading, f), area, 1e-9 * area) << "face at z " << pl.origin()[2];
    }
    EXPECT_EQ(onEnds, 2);
    // The edges along the section circles: on the cylinder iso lines (v one value, straight
    // in u), their geometric elements circles of radius r.
    int sections = 0;
    for (const auto& u : w.reading.uses) {
      I4 support = 0, type = 0;
      recfon(u.edge, support, type);
      const bool onEnd = std::fabs(u.start[2]) < 1e-9 || std::fabs(u.start[2] - 10) < 1e-9;
      if (type != 5 || std::fabs(u.start[2] - u.end[2]) > 1e-9 || !onEnd) continue;
      ++sections;
      const std::byte* curve = testsupport::zoneOf(u.edge, 2);
      for (I4 a = 1; a <= rec::load<rec::CurveHead>(curve).arcs; ++a) {
        const std::byte* arc = rec::word(curve, rec::arcWord(curve, a));
        ASSERT_EQ(rec::load<rec::UvArc>(arc).header.order, 2);
        EXPECT_EQ(rec::f64w(arc, rec::UvArc::vWord(2, 2)), 0.0);
      }
      I4 geometry = 0;
      EXPECT_EQ(recbpl(u.edge, geometry), 0);
      ASSERT_EQ(testsupport::typeOf(geometry), 248);
      const auto conic = rec::load<rec::CanonicalCurveRecord>(testsupport::zoneOf(geometry, 2));
      EXPECT_EQ(conic.e, 0.0);
      EXPECT_NEAR(conic.a, c.r, 1e-12);
    }
    EXPECT_GE(sections, 4);
    isterz1();
  }
}

}  // namespace
