// toisoh: a face's loops as polygons of its support's parameter plane, in global form, each
// edge sampled the way the face runs it, and the box of the outer loop.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "classify/facefixture.h"
#include "host/cdb_internal.h"
#include "host/hostlog.h"
#include "support/refusal.h"

namespace {

class IsoPolygons : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void release() {
    for (I4* h : {&polygons_[0], &work_[0]})
      if (*h != 0) detes(*h);
    polygons_ = {};
    work_ = {};
  }
  void TearDown() override {
    release();
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  I4 build(I4 face, bool plane, rec::UvBox& box, I4& ier) {
    const std::int8_t flag = plane ? std::int8_t(kLogicalTrue) : std::int8_t(0);
    return toisoh(face, flag, polygons_.data(), work_.data(), box, ier);
  }
  I4 loops() const { return rec::i32at(blk::dataWord(polygons_[1]), 0); }
  I4 points(I4 k) const { return rec::i32at(blk::dataWord(polygons_[1]), 4 * std::size_t(k)); }
  I4 locate(R8 u, R8 v) {
    const R8 p[2] = {u, v};
    I4 result = -9;
    toisoj(polygons_.data(), p, result);
    return result;
  }
  std::array<I4, 4> polygons_{}, work_{};
};

TEST_F(IsoPolygons, TheHoledTopFaceAndAHalfOfACylinder) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  rec::UvBox box{};
  I4 ier = -1;
  ASSERT_EQ(build(holed.faces[5], true, box, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(loops(), 2);
  EXPECT_EQ(points(1), 8);  // four straight edges, two points each
  EXPECT_GT(points(2), 8);
  // the box of the outer loop: one cell, the plane's extent
  EXPECT_EQ(box.uCellMin, 1);
  EXPECT_EQ(box.uCellMax, 1);
  EXPECT_NEAR(box.uMax - box.uMin, 10.0, 1e-12);
  EXPECT_NEAR(box.vMax - box.vMin, 10.0, 1e-12);
  // points of the plane in global form (1 + the plane's parameters)
  const clstest::Uv centre = clstest::parametersOf(holed.faces[5], {5, 5, 10});
  const clstest::Uv corner = clstest::parametersOf(holed.faces[5], {1, 1, 10});
  EXPECT_EQ(locate(1 + centre.u, 1 + centre.v), 1);  // in the hole
  EXPECT_EQ(locate(1 + corner.u, 1 + corner.v), -1);
  release();

  // a half of a halved cylinder: cells 1 and 2, its points off their borders
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  ASSERT_EQ(build(halves.faces[0], false, box, ier), 0);
  ASSERT_EQ(loops(), 1);
  EXPECT_EQ(box.uCellMin, 1);
  EXPECT_EQ(box.uCellMax, 3);  // the side at the half's end lies in cell 3 at 0
  EXPECT_EQ(box.vCellMin, 1);
  EXPECT_EQ(box.vCellMax, 1);
  const R8* p = reinterpret_cast<const R8*>(blk::dataWord(polygons_[1] + 1));
  for (I4 k = 0; k < points(1); ++k) {
    EXPECT_NE(p[2 * k] - std::floor(p[2 * k]), 0.0) << k;
    EXPECT_NE(p[2 * k + 1] - std::floor(p[2 * k + 1]), 0.0) << k;
  }
  EXPECT_EQ(locate(1.5, 1.5), -1);
  EXPECT_EQ(locate(3.5, 1.5), 1);
}

// More than ten edges: the senses in a table of their own.  A missing zone: 27 at stage 1;
// each table refused: 36 at stage 2; traced "TOISOH  " with stage x 100 + IER.
TEST_F(IsoPolygons, FailuresAndRefusals) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> edges;
  for (I4 k = 0; k < 12; ++k) {
    const R8 a0 = 2 * std::numbers::pi * k / 12, a1 = 2 * std::numbers::pi * (k + 1) / 12;
    edges.push_back(hostmodel::segment(plane, {std::cos(a0), std::sin(a0)}, {std::cos(a1), std::sin(a1)}));
  }
  const I4 dodecagon = hostmodel::face({edges});
  rec::UvBox box{};
  I4 ier = -1;
  testsupport::refuseEachAllocationInTurn(
      [&] { release(); },
      [&] {
        I4 e = -1;
        const I4 r = build(dodecagon, true, box, e);
        EXPECT_EQ(r, e == 0 ? 0 : 1);
        if (e != 0) {
          const auto* t = hostlog::last(hostlog::Kind::Trace);
          EXPECT_EQ(t->text, "TOISOH  ");
          EXPECT_EQ(t->code, 236);
        }
        release();
        return e;
      },
      36);
  cdb::NewElement bare;
  bare.type = 6;
  I4 e = 0;
  EXPECT_EQ(build(cdb::create(bare, e), true, box, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 127);
}

}  // namespace
