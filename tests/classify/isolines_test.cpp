// Iso lines of a face: trimmed by its loop polygons and stored as its zone 32 (toisog), by
// counts or by density (tovit1), copied behind a caller's header words (toisof); and the
// iso curves cut by the face's boundary into six typed tables (isofac, facbid).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "classify/facefixture.h"
#include "classify/cutrecords.h"
#include "host/cdb_internal.h"
#include "host/hostlog.h"
#include "support/refusal.h"

namespace {

using cls::IsoWord;

class IsoLines : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override { EXPECT_EQ(hosttest::liveTableCount(), 0u); }
};

struct IsoZone {
  I4 length = 0;
  I4 header[2] = {0, 0};
  std::vector<std::array<IsoWord, 3>> pieces;
};
IsoZone zone32(I4 face) {
  IsoZone z;
  I4 address = 0;
  EXPECT_EQ(adres1(face, 32, address, z.length), 0);
  if (address == 0) return z;
  const std::byte* w = blk::zoneStart(address);
  std::memcpy(z.header, w, 8);
  for (I4 k = 0; 1 + 3 * (k + 1) <= z.length; ++k) {
    std::array<IsoWord, 3> p;
    for (I4 j = 0; j < 3; ++j) p[std::size_t(j)] = rec::load<IsoWord>(w, 1 + 3 * k + j + 1);
    z.pieces.push_back(p);
  }
  return z;
}

TEST_F(IsoLines, TheOuterLoopsBoxOfABoxFace) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  std::array<I4, 4> polygons{}, work{};
  rec::UvBox b{};
  I4 ier = -1;
  ASSERT_EQ(toisoh(box.faces[5], std::int8_t(kLogicalTrue), polygons.data(), work.data(), b, ier), 0);
  EXPECT_EQ(rec::i32at(blk::dataWord(polygons[1]), 0), 1);
  EXPECT_EQ((std::array<I4, 4>{b.uCellMin, b.uCellMax, b.vCellMin, b.vCellMax}), (std::array<I4, 4>{1, 1, 1, 1}));
  EXPECT_NEAR(b.uMin, 0, 1e-12);
  EXPECT_NEAR(b.uMax, 10, 1e-12);
  EXPECT_NEAR(b.vMin, 0, 1e-12);
  EXPECT_NEAR(b.vMax, 10, 1e-12);
  for (I4* h : {&polygons[0], &work[0]})
    if (*h != 0) detes(*h);
}

// The top face of the box [0, 10]^3, by counts and by density.
TEST_F(IsoLines, ZoneOfAPlaneFace) {
  struct Case {
    const char* what;
    I4 mode, nu, nv;
    R8 spacing;
    std::vector<R8> lines;  // each way, one piece each
  };
  const I4 word[2] = {5, 6};
  for (const Case& c : std::vector<Case>{{"two lines each way", 0, 2, 2, 0.0, {10.0 / 3, 20.0 / 3}},
                                        {"no line", 0, 0, 0, 0.0, {}},
                                        {"spacing 3: trunc(10 / 3) lines", 1, 0, 0, 3.0, {2.5, 5.0, 7.5}},
                                        {"spacing 6: one line", 1, 0, 0, 6.0, {5.0}}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const I4 face = hostmodel::box({0, 0, 0}, {10, 10, 10}).faces[5];
    I4 ier = -1;
    ASSERT_EQ(toisog(face, c.mode, c.nu, c.nv, 0.0, c.spacing, 1, word, ier), 0);
    EXPECT_EQ(ier, 0);
    const IsoZone z = zone32(face);
    const std::size_t n = c.lines.size();
    EXPECT_EQ(z.length, I4(3 * 2 * n + 1));
    EXPECT_EQ(z.header[0], 5);
    EXPECT_EQ(z.header[1], 6);
    ASSERT_EQ(z.pieces.size(), 2 * n);
    for (std::size_t k = 0; k < 2 * n; ++k) {
      const auto& p = z.pieces[k];
      EXPECT_EQ(p[0].direction, k < n ? 0 : 1);
      EXPECT_EQ(p[0].cell, 1);
      EXPECT_NEAR(p[0].fraction, c.lines[k % n], 1e-5);
      EXPECT_LT(p[1].fraction, p[2].fraction);
    }
  }
}

// Half a cylinder (two columns of a four-column surface, one row): by density 3, yszdir's
// three lines per cell spread over the columns (one fewer in each), two lines of constant v.
TEST_F(IsoLines, DensityOnACellSurface) {
  const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 4}, 1);
  const I4 face = cyl.faces[0];
  std::array<I4, 4> polygons{}, work{};
  rec::UvBox b{};
  I4 ier = -1;
  ASSERT_EQ(toisoh(face, 0, polygons.data(), work.data(), b, ier), 0);
  for (I4* h : {&polygons[0], &work[0]})
    if (*h != 0) detes(*h);
  I4 first1 = 0, first2 = 0, capacity = 0, handle = 0, nrec1 = 0, nrec2 = 0;
  ASSERT_EQ(tovit1(face, 0, b, 1, 3.0, 0.0, blk::data().base, first1, first2, capacity, handle, nrec1, nrec2, ier), 0);
  // The side at u = 2 lies in the third column at its fraction 0: a column with no line.
  ASSERT_EQ(nrec1, 3);
  ASSERT_EQ(nrec2, 1);
  auto record = [&](I4 item) { return blk::tableItem<cls::IsoSpacingRecord>(blk::data().base, 1, item); };
  for (I4 k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(record(first1 + k).cell, k);
    EXPECT_EQ(record(first1 + k).count, 2);  // yszdir's 3, less one
    EXPECT_NEAR(record(first1 + k).first, 0.5, 1e-9);
    EXPECT_NEAR(record(first1 + k).step, 0.5, 1e-12);
  }
  EXPECT_EQ(record(first1 + 3).cell, 3);
  EXPECT_EQ(record(first1 + 3).count, 0);  // the last column one fewer than its one
  EXPECT_EQ(record(first2 + 1).count, 2);  // one row: trunc(1 x 3 - 1)
  EXPECT_NEAR(record(first2 + 1).first, 1.0 / 3, 1e-9);
  EXPECT_NEAR(record(first2 + 1).step, 1.0 / 3, 1e-9);
  detes(handle);
  ASSERT_EQ(toisog(face, 1, 0, 0, 3.0, 0.0, 0, nullptr, ier), 0);
  const IsoZone z = zone32(face);
  // u = 0.5, 1 in each of the first two cells, v = 1/3 and 2/3: one piece each.
  EXPECT_EQ(z.length, 3 * (4 + 2) + 1);
  ASSERT_EQ(z.pieces.size(), 6u);
  const R8 lines[6][2] = {{1, 0.5}, {1, 1.0}, {2, 0.5}, {2, 1.0}, {1, 1.0 / 3}, {1, 2.0 / 3}};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(z.pieces[k][0].direction, k < 4 ? 0 : 1);
    EXPECT_EQ(z.pieces[k][0].cell, I4(lines[k][0]));
    EXPECT_NEAR(z.pieces[k][0].fraction, lines[k][1], 1e-6);
  }
}

TEST_F(IsoLines, DensityFailures) {
  const I4 face = hostmodel::box({0, 0, 0}, {10, 10, 10}).faces[5];
  struct Case {
    const char* what;
    rec::UvBox box;
    I4 code;
  };
  for (const Case& c : {Case{"flat in u", {1, 1, 1, 1, 2.0, 2.0, 0.0, 1.0}, 14202},
                        Case{"flat in v", {1, 1, 1, 1, 0.0, 1.0, 3.0, 3.0}, 14203}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    I4 first1 = 0, first2 = 0, capacity = 0, handle = 0, nrec1 = 0, nrec2 = 0, ier = -1;
    EXPECT_EQ(tovit1(face, 0, c.box, 1, 1.0, 1.0, blk::data().base, first1, first2, capacity, handle, nrec1, nrec2, ier),
              1);
    EXPECT_EQ(ier, 142);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "TOVIT1;");
    if (handle != 0) detes(handle);
  }
}

TEST_F(IsoLines, CopiedBehindTheCallersHeader) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  // The header words are the first words of the base: a table of two words.
  I4 index = 0, own = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 2, index, own), 0);
  std::byte* base = blk::dataWord(index);
  const std::uint64_t header[2] = {0x1111, 0x2222};
  std::memcpy(base, header, sizeof header);
  I4 list[4] = {0, 0, 0, 2};
  I4 nseg1 = -1, nseg2 = -1, ier = -1;
  ASSERT_EQ(toisof(holed.faces[5], 0, 0, 1, 1, base, list, nseg1, nseg2, ier), 0);
  EXPECT_EQ(nseg1, 2);  // each line through the hole
  EXPECT_EQ(nseg2, 2);
  EXPECT_EQ(list[3], 2);
  EXPECT_EQ(list[2], 3 * 4 + 2);
  auto element = [&](I4 i) { return base + (I8(list[1]) + i - 1) * 8; };
  EXPECT_EQ(rec::load<std::uint64_t>(element(1)), 0x1111u);
  EXPECT_EQ(rec::load<std::uint64_t>(element(2)), 0x2222u);
  EXPECT_EQ(rec::load<IsoWord>(element(3)).direction, 0);
  EXPECT_EQ(rec::load<IsoWord>(element(3 + 3 * 2)).direction, 1);
  detes(list[0]);
  detes(own);
}

TEST_F(IsoLines, EachRefusedTable) {
  I4 plane = 0, half = 0;
  auto setup = [&] {
    host::reset();
    plane = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).faces[5];
    half = hostmodel::halvedCylinder({20, 0, 0}, {20, 0, 4}, 1).faces[0];
  };
  for (const bool density : {false, true}) {
    SCOPED_TRACE(density ? "by density" : "by counts");
    testsupport::refuseEachAllocationInTurn(setup, [&] {
      I4 ier = 0;
      toisog(density ? half : plane, density ? 1 : 0, 3, 3, 3.0, 0.0, 0, nullptr, ier);
      return ier;
    }, 36);
  }
  I4 list[4] = {};
  testsupport::refuseEachAllocationInTurn(
      [&] {
        setup();
        std::fill(list, list + 4, 0);
      },
      [&] {
        I4 nseg1 = 0, nseg2 = 0, ier = 0;
        toisof(plane, 0, 0, 2, 2, blk::data().base, list, nseg1, nseg2, ier);
        return ier;
      },
      36, [&] {
        if (list[0] != 0) detes(list[0]);
      });
  I4 handle = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        setup();
        handle = 0;
      },
      [&] {
        const rec::UvBox b{1, 2, 1, 1, 0.0, 1.0, 0.0, 1.0};
        I4 first1 = 0, first2 = 0, capacity = 0, nrec1 = 0, nrec2 = 0, ier = 0;
        tovit1(half, 0, b, 1, 3.0, 0.0, blk::data().base, first1, first2, capacity, handle, nrec1, nrec2, ier);
        return ier;
      },
      36, [&] {
        if (handle != 0) detes(handle);
      });
}

// ---- isofac ----

struct IsoCurves {
  I4 status = -1, ier = -1, countU = 0, countV = 0;
  std::array<I4, 6> caps{}, starts{};
  I4 handle = 0;
  R8 value(int table, I4 j) const { return blk::tableItem<R8>(blk::data().base, starts[std::size_t(table)], j); }
  I4 cell(int table, I4 j) const { return blk::tableItem<I4>(blk::data().base, starts[std::size_t(table)], j); }
  rec::EdgeLimits piece(int table, I4 j) const {
    return rec::load<rec::EdgeLimits>(&blk::tableItem<R8>(blk::data().base, starts[std::size_t(table)], 3 * (j - 1) + 1));
  }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
};
IsoCurves isoCurves(I4 face, I4 lu, I4 lv, IsoCurves c = {}) {
  c.status = isofac(face, lu, lv, c.caps.data(), c.starts.data(), c.handle, c.countU, c.countV, blk::data().base,
                    blk::data().base, c.ier);
  return c;
}

TEST_F(IsoLines, IsoCurvesOfAHoledPlaneFace) {
  const I4 face = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).faces[5];
  IsoCurves c = isoCurves(face, 1, 1);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.ier, 0);
  ASSERT_EQ(c.countU, 2);
  ASSERT_EQ(c.countV, 2);
  // x = 5 and y = 5, each cut by the hole: 0 .. 3 and 7 .. 10 along the other coordinate,
  // stored in the standard line's normalised parameter (w / T + 1) / 2.
  const R8 t3 = blk::TOL(3);
  const R8 ends[2][2] = {{0, 3}, {7, 10}};
  for (int k = 0; k < 2; ++k)
    for (I4 j = 1; j <= 2; ++j) {
      SCOPED_TRACE(testing::Message() << k << " " << j);
      EXPECT_NEAR(c.value(k, j), 5.0, 1e-9);
      EXPECT_EQ(c.cell(4 + k, j), 1);
      const rec::EdgeLimits p = c.piece(2 + k, j);
      EXPECT_NEAR((2 * p.t1 - 1) * t3, ends[j - 1][0], 1e-6);
      EXPECT_NEAR((2 * p.t2 - 1) * t3, ends[j - 1][1], 1e-6);
    }
  // A second call with the tables of the first reuses them; lu = 0 stores nothing that way.
  const I4 handle = c.handle;
  c = isoCurves(face, 0, 3, c);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.handle, handle);
  EXPECT_EQ(c.countU, 0);
  EXPECT_EQ(c.countV, 1 + 2 + 1);  // y = 2.5 and 7.5 beside the hole, y = 5 through it
  c.release();
}

TEST_F(IsoLines, IsoCurvesOfCellSurfaces) {
  // The one-face cylinder covers its surface: every line whole, uncut.
  const auto whole = hostmodel::oneFaceCylinder({0, 0, 0}, {0, 0, 4}, 1);
  IsoCurves c = isoCurves(whole.faces[0], 1, 1);
  ASSERT_EQ(c.status, 0);
  ASSERT_EQ(c.countU, 1);
  ASSERT_EQ(c.countV, 1);
  const rec::EdgeLimits v = c.piece(3, 1);
  EXPECT_EQ(v.firstArc, 1);
  EXPECT_EQ(v.t1, 0.0);
  EXPECT_EQ(v.lastArc, 4);  // across the four columns
  EXPECT_EQ(v.t2, 1.0);
  c.release();
  // Half of it: the line of constant v is cut at the middle line.
  const auto halves = hostmodel::halvedCylinder({10, 0, 0}, {10, 0, 4}, 1);
  c = isoCurves(halves.faces[0], 1, 1);
  ASSERT_EQ(c.status, 0);
  ASSERT_EQ(c.countV, 1);
  const rec::EdgeLimits h = c.piece(3, 1);
  EXPECT_EQ(h.firstArc, 1);
  EXPECT_NEAR(h.t1, 0.0, 1e-9);
  EXPECT_EQ(h.lastArc, 2);
  EXPECT_NEAR(h.t2, 1.0, 1e-9);
  EXPECT_EQ(c.cell(5, 1), 1);
  EXPECT_NEAR(c.value(1, 1), 0.5, 1e-9);
  c.release();
}

TEST_F(IsoLines, IsoCurveFailures) {
  const I4 face = hostmodel::box({0, 0, 0}, {10, 10, 10}).faces[5];
  IsoCurves c = isoCurves(face, 1, 1);
  ASSERT_EQ(c.status, 0);
  struct Case {
    const char* what;
    int table;
    I4 code;
  };
  for (const Case& k : {Case{"values and cells of u apart", 0, 1014}, Case{"pieces of v short", 3, 2014}}) {
    SCOPED_TRACE(k.what);
    IsoCurves bad = c;
    bad.caps[std::size_t(k.table)] += 1;
    hostlog::clear();
    bad = isoCurves(face, 1, 1, bad);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.ier, 14);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, k.code);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISOFAC  ");
  }
  c.release();
  // A face without extent across its edge.
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 flat = hostmodel::face({{hostmodel::segment(p, {0, 0}, {1, 0}), hostmodel::segment(p, {1, 0}, {0, 0})}});
  hostlog::clear();
  c = isoCurves(flat, 1, 1);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.ier, 142);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 9142);
  c.release();
}

TEST_F(IsoLines, IsoCurvesRefused) {
  I4 face = 0;
  IsoCurves c;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        face = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).faces[5];
        c = {};
      },
      [&] {
        c = isoCurves(face, 2, 2);
        return c.ier;
      },
      36, [&] { c.release(); }, {}, [&] { return std::size_t(c.handle != 0 ? 1 : 0); });
}

}  // namespace
