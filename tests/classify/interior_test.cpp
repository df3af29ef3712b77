// Interior point of a face (ppufac, ppufac1), the iso zone toisog, and ornvo1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "classify/classify.h"
#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

class Interior : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A face on a flat 2 x 2 patch grid (cell (i, j) over [i - 1, i] x [j - 1, j] of z = 0).
I4 gridFace(I4& grid) {
  std::vector<geomrec::Cell> cells;
  for (I4 i = 1; i <= 2; ++i)
    for (I4 j = 1; j <= 2; ++j) {
      geomrec::Cell c;
      c.coef.assign(12, 0.0);
      c.at(1, 1, 1) = i - 1;
      c.at(2, 1, 1) = 1;
      c.at(1, 1, 2) = j - 1;
      c.at(1, 2, 2) = 1;
      cells.push_back(c);
    }
  grid = hostmodel::surface(geomrec::patchGridRecord(2, 2, cells));
  // the square (0.5, 0.5) .. (1.5, 1.5) of the plane, each side across two cells
  std::vector<I4> edges;
  auto seg = [&](R8 u0, R8 v0, R8 u1, R8 v1, I4 cu, I4 cv) {
    edges.push_back(hostmodel::segment(grid, {u0, v0}, {u1, v1}, 0, cu, cv));
  };
  seg(0.5, 0.5, 1.0, 0.5, 1, 1);  // in cell (1, 1)
  seg(0.0, 0.5, 0.5, 0.5, 2, 1);  // in cell (2, 1)
  seg(0.5, 0.5, 0.5, 1.0, 2, 1);
  seg(0.5, 0.0, 0.5, 0.5, 2, 2);
  seg(0.5, 0.5, 0.0, 0.5, 2, 2);
  seg(1.0, 0.5, 0.5, 0.5, 1, 2);
  seg(0.5, 0.5, 0.5, 0.0, 1, 2);
  seg(0.5, 1.0, 0.5, 0.5, 1, 1);
  return hostmodel::face({edges});
}

TEST_F(Interior, APointInsideAPlaneFaceAndAGridFace) {
  // a square face 2 x 1 on the plane z = 3, seen in its own parameters
  const I4 square = hostmodel::squareFace({0, 0, 3}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  I4 iu = -1, iv = -1, ier = -1;
  R8 u = -1, v = -1;
  ppufac(iu, iv, u, v, square, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(iu, 1);
  EXPECT_EQ(iv, 1);
  EXPECT_GT(u, 0.0);
  EXPECT_LT(u, 2.0);
  EXPECT_GT(v, 0.0);
  EXPECT_LT(v, 1.0);
  I4 grid = 0;
  const I4 face = gridFace(grid);
  const std::vector<I4> senses(8, 1);
  ppufac1(iu, iv, u, v, face, senses.data(), ier);
  ASSERT_EQ(ier, 0);
  const R8 cu = iu + u, cv = iv + v;  // continuous: inside (1.5, 2.5) in both
  EXPECT_GT(cu, 1.5);
  EXPECT_LT(cu, 2.5);
  EXPECT_GT(cv, 1.5);
  EXPECT_LT(cv, 2.5);
  EXPECT_GE(u, 0.0);
  EXPECT_LE(u, 1.0);
}

TEST_F(Interior, NoInteriorPoint) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 flat = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0}), hostmodel::segment(plane, {1, 0}, {0, 0})}});
  cdb::NewElement bare;
  bare.type = 6;
  bare.zones = {{2, {0}}};
  I4 e = 0;
  const I4 edgeless = cdb::create(bare, e);
  struct Case {
    const char* what;
    I4 face, ier;
  };
  for (const Case& c : std::vector<Case>{{"there and back", flat, 142}, {"no edge", edgeless, 27}, {"no face", 0, 27}}) {
    SCOPED_TRACE(c.what);
    I4 iu = -7, iv = -7, ier = -1;
    R8 u = -7, v = -7;
    ppufac(iu, iv, u, v, c.face, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(iu, -7);  // outputs written on success only
    EXPECT_EQ(u, -7);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "PPUFAC  ");
    EXPECT_EQ(t->code, c.ier);
  }
}

TEST_F(Interior, ToisogWritesZone32BehindItsHeader) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const I4 word[2] = {11, 22};
  I4 ier = -1;
  EXPECT_EQ(toisog(face, 0, 1, 2, 0.0, 0.0, 1, word, ier), 0);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(face, 32, address, length), 0);
  EXPECT_EQ(length, 3 * 3 + 1);  // one piece on each of the three lines
  EXPECT_EQ(rec::i32at(blk::zoneStart(address), 0), 11);
  EXPECT_EQ(rec::i32at(blk::zoneStart(address), 4), 22);
  // attribute mode 0: the present header stays
  EXPECT_EQ(toisog(face, 0, 0, 1, 0.0, 0.0, 0, nullptr, ier), 0);
  ASSERT_EQ(adres1(face, 32, address, length), 0);
  EXPECT_EQ(length, 3 + 1);
  EXPECT_EQ(rec::i32at(blk::zoneStart(address), 4), 22);
  // attribute mode 0 without a zone: the standard word in both halves
  const I4 other = hostmodel::squareFace({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  EXPECT_EQ(toisog(other, 0, 0, 0, 0.0, 0.0, 0, nullptr, ier), 0);
  ASSERT_EQ(adres1(other, 32, address, length), 0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(rec::i32at(blk::zoneStart(address), 0), 0x00020100);
  EXPECT_EQ(rec::i32at(blk::zoneStart(address), 4), 0x00020100);
  // by density: on a plane of extent 1 with the spacing 0.5, two lines each way
  EXPECT_EQ(toisog(other, 1, 1, 1, 0.5, 0.5, 1, word, ier), 0);
  ASSERT_EQ(adres1(other, 32, address, length), 0);
  EXPECT_EQ(length, 3 * 4 + 1);
  EXPECT_EQ(rec::i32at(blk::zoneStart(address), 0), 11);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Interior, ToisogRefusingEachAllocationLeavesTheZone) {
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
      },
      [&] {
        const I4 word[2] = {1, 2};
        I4 ier = 0;
        toisog(face, 0, 2, 2, 0.0, 0.0, 1, word, ier);
        I4 address = 0, length = 0;
        if (ier != 0) {
          EXPECT_NE(adres1(face, 32, address, length), 0);
        }
        return ier;
      },
      36);
}

TEST_F(Interior, Ornvo1OrientsTheFacesOfADomain) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  std::vector<std::int8_t> flags(6, 5);
  I4 ier = -1;
  ornvo1(faces.data(), 6, flags.data(), ier);
  EXPECT_EQ(ier, 0);
  for (std::int8_t f : flags) EXPECT_EQ(f, -1);
}

}  // namespace
