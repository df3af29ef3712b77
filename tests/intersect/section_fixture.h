// Pieces for the tests of the plane sections: supports with their canonical descriptions,
// the three tables of wxplca and readers of what they hold.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "host/geomrec.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "section_doubles.h"
#include "shared/blocks.h"

namespace sectest {

using P3 = std::array<R8, 3>;
inline constexpr R8 kPi = std::numbers::pi;

inline R8 dist(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The three tables of wxplca, over data; released by the test.
struct Tables {
  I4 h1 = 0, p1 = 0, c1 = 0;
  I4 h2 = 0, p2 = 0, s2 = 0, c2 = 0;
  I4 h3 = 0, p3 = 0, s3 = 0, c3 = 0;
  void release() {
    for (I4* h : {&h1, &h2, &h3})
      if (*h != 0) detes(*h);
  }
  static std::byte* word(I4 offset, I4 k) { return blk::dataWord(I8(offset) + k); }
  rec::PlaneSectionRecord conic(I4 i) const { return rec::load<rec::PlaneSectionRecord>(word(p1, 9 * (i - 1) + 1)); }
  // Curve i (from 1) of a table whose curves start at word offset + 1.
  static const std::byte* curve(I4 offset, I4 i) {
    const std::byte* at = word(offset, 1);
    for (I4 k = 1; k < i; ++k) at += 8 * rec::curveWords(at);
    return at;
  }
  const std::byte* planeCurve(I4 i) const { return curve(p2, i); }
  const std::byte* surfaceCurve(I4 i) const { return curve(p3, i); }
  rec::EdgeLimits planeSpan(I4 i) const { return rec::load<rec::EdgeLimits>(word(s2, 3 * (i - 1) + 1)); }
  rec::EdgeLimits surfaceSpan(I4 i) const { return rec::load<rec::EdgeLimits>(word(s3, 3 * (i - 1) + 1)); }
};

struct Result {
  I4 count = 0, kind = 0, sectionPlane = 0, ier = 0;
};

inline Result section(I4 first, I4 second, Tables& t, I4 sectionPlane = 0) {
  Result r;
  r.sectionPlane = sectionPlane;
  V base = blk::data().base;
  wxplca(first, second, r.count, r.kind, r.sectionPlane, base, t.h1, t.p1, t.c1, base, t.h2, t.p2, t.s2, t.c2, base,
         t.h3, t.p3, t.s3, t.c3, r.ier);
  return r;
}

// A limited surface element with its zone 51; its records.
struct Surface {
  I4 element = 0;
  const std::byte* record() const {
    I4 a = 0, l = 0;
    adres1(element, 2, a, l);
    return blk::zoneStart(a);
  }
  const std::byte* canonical() const {
    I4 a = 0, l = 0;
    adres1(element, 51, a, l);
    return blk::zoneStart(a);
  }
};
inline Surface surface(const geomrec::Surface& s) { return {hostmodel::surface(s)}; }

// Points of a curve of kind 249 on its support: k per arc.
inline std::vector<P3> points(const void* curve, const void* support, I4 type, int per = 9) {
  std::vector<P3> out;
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  I4 w = 2;
  for (I4 a = 1; a <= arcs; ++a) {
    const std::byte* arc = rec::word(curve, w);
    for (int k = 0; k < per; ++k) {
      P3 p{};
      if ((type == 5 ? appar(arc, support, double(k) / (per - 1), p.data(), 0)
                     : appas(arc, support, double(k) / (per - 1), p.data(), 0)) == 0)
        out.push_back(p);
    }
    w += rec::load<rec::ArcHeader>(arc).length;
  }
  return out;
}

// Every test starts from an empty host and checks its tables and memory at the end.
class SectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    doubles() = Doubles{};
  }
  void TearDown() override {
    tables.release();
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_TRUE(hosttest::checkMemory().empty());
  }
  Tables tables;
};

}  // namespace sectest
