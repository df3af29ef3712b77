// The join table of a face group and the merged cell surface of a cluster: a cylinder whose
// lateral side is two faces on two abutting half-cylinder surfaces, the same with both halves
// on one surface, a plane beside a cell surface, and clusters laid by hand over cylinder
// patches (side by side, shared cells, holes, a single cell, records above 1000 words).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "boolean/result/joinblock.h"
#include "booltools/booltools.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

using hostmodel::Ptr;
constexpr R8 kPi = std::numbers::pi;
constexpr R8 kRadius = 2.0, kHeight = 5.0;

I4 num(Ptr p) { return hostmodel::num(p); }

struct Buffer {
  WorkArea area{0, 1, 0, 0};
  ~Buffer() { release(); }
  void release() {
    if (area.handle != 0) detes(area.handle);
    area = WorkArea{0, 1, 0, 0};
  }
};

class JoinBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    joinblock::release();
  }
  void TearDown() override {
    buffer.release();
    joinblock::release();
    istdel();
  }

  // The solid loaded as the simplification loads it; returns its VOL record.
  I4 load(Ptr solid) {
    istini();
    I4 vol = 0, ier = 0;
    EXPECT_EQ(istchx(num(solid), 0, nullptr, vol, 3, ier), 0);
    EXPECT_EQ(ier, 0);
    return vol;
  }
  static I4 facOf(Ptr face) {
    for (I4 f = 1; f <= wb::facTable().NBX; ++f)
      if (wb::fac(f).IFJELO == num(face) && wb::fac(f).I4FSUI != -1) return f;
    ADD_FAILURE() << "face not loaded";
    return 0;
  }
  // The faces chained as one group (number 1), the first the head.
  static I4 group(const std::vector<I4>& faces) {
    for (std::size_t k = 0; k < faces.size(); ++k) {
      wb::fac(faces[k]).I2FZT = 1;
      wb::fac(faces[k]).faceLink = k + 1 < faces.size() ? faces[k + 1] : 0;
    }
    return faces.front();
  }
  static I4 support(I4 face) { return wb::fon(wb::are(wb::loo(wb::fac(face).I4FLPR).I4LAPR).I4AS1).ISJEL; }

  Buffer buffer;
};

rec::Point3 corner(const std::byte* patch, I4 cu, I4 cv) {
  // the cell's point at local (0, 0): its constant coefficients
  return {rec::f64w(patch, rec::PatchRecord::coefWord(cu, cv, 1, 1, 1)),
          rec::f64w(patch, rec::PatchRecord::coefWord(cu, cv, 1, 1, 2)),
          rec::f64w(patch, rec::PatchRecord::coefWord(cu, cv, 1, 1, 3))};
}

// Erases the surface a run made, if any, and clears its number.
void eraseSurface(I4& surface) {
  if (surface > 0) {
    I4 pointer = 0, ier = 0;
    if (giucnz(surface, pointer, ier) == 0) mbueff(pointer, ier);
  }
  surface = 0;
}

const std::byte* recordOf(I4 surface) {
  I4 pointer = 0, ier = 0, address = 0, length = 0;
  EXPECT_EQ(giucnz(surface, pointer, ier), 0);
  EXPECT_EQ(adres1(pointer, 2, address, length), 0);
  return blk::zoneStart(address);
}

const std::byte* cellOf(I4 surface, I4 i, I4 j) {
  const std::byte* r = recordOf(surface);
  return rec::word(r, rec::patchWord(r, i, j));
}

TEST_F(JoinBlockTest, HalvesOnTwoSurfacesMakeOneClusterAndOneMergedSurface) {
  const auto c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, kHeight}, kRadius, true);
  load(c.volume);
  const I4 f1 = facOf(c.faces[0]), f2 = facOf(c.faces[1]);
  const I4 s1 = num(c.halfSurfaces[0]), s2 = num(c.halfSurfaces[1]);
  ASSERT_EQ(support(f1), s1);
  ASSERT_EQ(support(f2), s2);
  I4 ier = -7;
  isim03(group({f1, f2}), 0, buffer.area, ier);
  ASSERT_EQ(ier, 0);
  const JoinBlock& b = joinblock::block();
  ASSERT_EQ(b.join.count, 2);
  ASSERT_EQ(b.cluster.count, 1);
  const JoinEntry& e1 = joinblock::entry(1);
  const JoinEntry& e2 = joinblock::entry(2);
  // the grids run the same way: no surface replaced; half 2 beyond half 1's last cells in u
  EXPECT_EQ(e1.Surface, s1);
  EXPECT_EQ(e2.Surface, s2);
  EXPECT_EQ(e1.Face, f1);
  EXPECT_EQ(e2.Face, f2);
  EXPECT_EQ(std::vector<I4>({e1.OffsetU, e1.OffsetV, e1.CellsU, e1.CellsV, e1.Cluster, e1.State}),
            std::vector<I4>({0, 0, 2, 1, 1, 2}));
  EXPECT_EQ(std::vector<I4>({e2.OffsetU, e2.OffsetV, e2.CellsU, e2.CellsV, e2.Cluster, e2.State}),
            std::vector<I4>({2, 0, 2, 1, 1, 2}));
  EXPECT_EQ(joinblock::cluster(1).CellsU, 4);
  EXPECT_EQ(joinblock::cluster(1).CellsV, 1);
  EXPECT_EQ(wb::fac(f2).I2FZT, 1) << "no neighbour re-parametrised";

  const std::size_t surfacesBefore = hosttest::liveCount(5);
  I4 merged = -1;
  isim04(1, merged, buffer.area, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_GT(merged, 0);
  EXPECT_EQ(hosttest::liveCount(5), surfacesBefore + 1);
  const std::byte* r = recordOf(merged);
  const auto head = rec::load<rec::PatchSurfaceRecord>(r);
  EXPECT_EQ(head.nu, 4);
  EXPECT_EQ(head.nv, 1);
  // cells 1, 2 from half 1 and 3, 4 from half 2, word for word; the corner of cell i lies at
  // angle (i - 1) pi / 2 on the bottom circle
  for (I4 i = 1; i <= 4; ++i) {
    const std::byte* cell = rec::word(r, rec::patchWord(r, i, 1));
    const std::byte* from = cellOf(i <= 2 ? s1 : s2, i <= 2 ? i : i - 2, 1);
    const auto h = rec::load<rec::PatchRecord>(cell);
    ASSERT_EQ(h.length, rec::load<rec::PatchRecord>(from).length);
    EXPECT_EQ(std::memcmp(rec::word(cell, 6), rec::word(from, 6), std::size_t(h.length - 5) * 8), 0) << i;
    const rec::Point3 p = corner(cell, h.cu, h.cv);
    const R8 angle = (i - 1) * kPi / 2;
    EXPECT_NEAR(std::hypot(p[0], p[1]), kRadius, 1e-9) << i;
    EXPECT_NEAR(std::fabs(std::remainder(std::atan2(p[1], p[0]) - std::atan2(corner(cellOf(s1, 1, 1), h.cu, h.cv)[1],
                                                                                corner(cellOf(s1, 1, 1), h.cu, h.cv)[0]) -
                                             angle,
                                         2 * kPi)),
                0.0, 1e-9)
        << i;
    EXPECT_NEAR(p[2], 0.0, 1e-12);
  }
  // the box holds the whole cylinder: |x|, |y| <= r, 0 <= z <= h
  EXPECT_LE(head.box.xmin, -kRadius + 1e-6);
  EXPECT_GE(head.box.xmax, kRadius - 1e-6);
  EXPECT_LE(head.box.ymin, -kRadius + 1e-6);
  EXPECT_GE(head.box.ymax, kRadius - 1e-6);
  EXPECT_LE(head.box.zmin, 1e-6);
  EXPECT_GE(head.box.zmax, kHeight - 1e-6);
  EXPECT_GE(head.box.xmin, -kRadius - 0.1);
  EXPECT_LE(head.box.zmax, kHeight + 0.1);
  // the old surfaces are the caller's to erase: still there
  I4 pointer = 0;
  EXPECT_EQ(giucnz(s1, pointer, ier), 0);
  EXPECT_EQ(giucnz(s2, pointer, ier), 0);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

struct GroupCase {
  const char* name;
  bool twoSurfaces;
  bool secondFirst;  // the second half heads the chain
  bool withDisc;     // the bottom disc (on a plane) in the group
  I4 cellsOnly;
  I4 ier;
  I4 entries;
  std::vector<std::vector<I4>> rows;  // per entry: Surface sign (1 / -k), OffsetU, OffsetV, Cluster
  I4 clusterU;
};

class JoinGroupTest : public JoinBlockTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(JoinGroupTest, Cases) {
  const GroupCase& k = GetParam();
  const auto c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, kHeight}, kRadius, k.twoSurfaces);
  load(c.volume);
  std::vector<I4> faces = {facOf(c.faces[0]), facOf(c.faces[1])};
  if (k.secondFirst) std::swap(faces[0], faces[1]);
  if (k.withDisc) faces.insert(faces.begin() + 1, facOf(c.faces[2]));
  hostlog::clear();
  I4 ier = 0;
  isim03(group(faces), k.cellsOnly, buffer.area, ier);
  ASSERT_EQ(ier, k.ier);
  if (ier != 0) {
    const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ISIM03  ");
    EXPECT_EQ(t->code, -506);
    return;
  }
  const JoinBlock& b = joinblock::block();
  ASSERT_EQ(b.join.count, k.entries);
  ASSERT_EQ(b.cluster.count, 1);
  EXPECT_EQ(joinblock::cluster(1).CellsU, k.clusterU);
  EXPECT_EQ(joinblock::cluster(1).CellsV, 1);
  for (I4 n = 1; n <= k.entries; ++n) {
    const JoinEntry& e = joinblock::entry(n);
    const auto& row = k.rows[std::size_t(n - 1)];
    EXPECT_EQ(e.Surface > 0 ? 1 : e.Surface, row[0]) << n;
    EXPECT_EQ(e.OffsetU, row[1]) << n;
    EXPECT_EQ(e.OffsetV, row[2]) << n;
    EXPECT_EQ(e.Cluster, row[3]) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, JoinGroupTest,
    ::testing::Values(GroupCase{"side1", true, false, false, 0, 0, 2, {{1, 0, 0, 1}, {1, 2, 0, 1}}, 4},
                      // half 1 lies before half 2 (side 3): offset -2, then both shifted by 2
                      GroupCase{"side3", true, true, false, 0, 0, 2, {{1, 2, 0, 1}, {1, 0, 0, 1}}, 4},
                      GroupCase{"oneSurface", false, false, false, 0, 0, 2, {{1, 0, 0, 1}, {-1, 0, 0, 0}}, 4},
                      GroupCase{"planeRefused", true, false, true, 0, -5, 0, {}, 0},
                      GroupCase{"planeLeftOut", true, false, true, 1, 0, 2, {{1, 0, 0, 1}, {1, 2, 0, 1}}, 4}),
    [](const ::testing::TestParamInfo<GroupCase>& p) { return std::string(p.param.name); });

TEST_F(JoinBlockTest, OneFaceIsOneClusterOfItsOwnSize) {
  const auto c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, kHeight}, kRadius, true);
  load(c.volume);
  I4 ier = 0;
  isim03(group({facOf(c.faces[1])}), 0, buffer.area, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(joinblock::block().join.count, 1);
  ASSERT_EQ(joinblock::block().cluster.count, 1);
  EXPECT_EQ(joinblock::entry(1).State, 2);
  EXPECT_EQ(joinblock::entry(1).OffsetU, 0);
  EXPECT_EQ(joinblock::cluster(1).CellsU, 2);
  EXPECT_EQ(joinblock::cluster(1).CellsV, 1);
  // a single cluster of 2 x 1 cells is no merge to make but still a grid: isim04 copies it
  I4 merged = 0;
  isim04(1, merged, buffer.area, ier);
  EXPECT_EQ(ier, 0);
}

TEST_F(JoinBlockTest, GroupTablesRefusedInTurn) {
  const auto c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, kHeight}, kRadius, true);
  load(c.volume);
  const I4 f1 = facOf(c.faces[0]), f2 = facOf(c.faces[1]);
  const std::size_t loaded = hosttest::liveTableCount();
  I4 merged = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        joinblock::release();
        buffer.release();
        group({f1, f2});
      },
      [&] {
        I4 ier = 0;
        isim03(f1, 0, buffer.area, ier);
        if (ier == 0) isim04(1, merged, buffer.area, ier);
        return ier;
      },
      36,
      [&] { eraseSurface(merged); },
      {}, [&] { return loaded + (joinblock::block().join.handle != 0) + (joinblock::block().cluster.handle != 0) +
                       (buffer.area.handle != 0); });
}

// ---- clusters laid by hand over cylinder patches ----

struct Laid {
  I4 surface;
  I2 offsetU, offsetV;
};

// A surface of `columns` quarter-turn cells (theta from theta0), 1 cell along the axis.
I4 patches(R8 theta0, I4 columns) {
  const auto s = geomrec::cylinder({0, 0, 0}, {0, 0, kHeight}, kRadius, theta0, theta0 + columns * kPi / 2, {1, 0, 0});
  return num(hostmodel::surface(s));
}

void lay(const std::vector<Laid>& entries, I2 nu, I2 nv) {
  ASSERT_TRUE(joinblock::reserveEntries(I4(entries.size()), 10));
  ASSERT_TRUE(joinblock::reserveClusters(1, 10));
  JoinBlock& b = joinblock::block();
  b.join.count = I4(entries.size());
  b.cluster.count = 1;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    JoinEntry& e = joinblock::entry(I4(k + 1));
    e = JoinEntry{};
    I4 pointer = 0, ier = 0, length = 0;
    ASSERT_EQ(giucnz(entries[k].surface, pointer, ier), 0);
    ASSERT_EQ(adres1(pointer, 2, e.RecordAddress, length), 0);
    const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(e.RecordAddress));
    e.Surface = entries[k].surface;
    e.OffsetU = entries[k].offsetU;
    e.OffsetV = entries[k].offsetV;
    e.CellsU = head.nu;
    e.CellsV = head.nv;
    e.Cluster = 1;
  }
  joinblock::cluster(1) = ClusterEntry{};
  joinblock::cluster(1).CellsU = nu;
  joinblock::cluster(1).CellsV = nv;
}

TEST_F(JoinBlockTest, MergeFailuresLeaveNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<R8, I4>> surfaces;  // theta0 in quarter turns, columns
    std::vector<std::pair<I2, I2>> offsets;
    I2 nu, nv;
    I4 ier, code;
    bool alter = false;  // one coefficient of the second surface's shared cell moved by 2e-3 TOL(2)
  };
  const std::vector<Case> cases = {
      {"singleCell", {{0, 1}}, {{0, 0}}, 1, 1, -3, -309},
      {"hole", {{0, 2}, {2, 1}}, {{0, 0}, {2, 0}}, 4, 1, -4, -403},
      {"lShaped", {{0, 2}, {2, 2}}, {{0, 0}, {2, 1}}, 4, 2, -4, -403},
      {"sharedCellDiffers", {{0, 2}, {1, 2}}, {{0, 0}, {1, 0}}, 3, 1, -5, -513, true},
      {"outsideGrid", {{0, 2}, {2, 2}}, {{0, 0}, {3, 0}}, 4, 1, 161, 16102},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host::reset();
    joinblock::release();
    buffer.release();
    std::vector<Laid> laid;
    for (std::size_t n = 0; n < k.surfaces.size(); ++n)
      laid.push_back({patches(k.surfaces[n].first * kPi / 2, k.surfaces[n].second), k.offsets[n].first,
                      k.offsets[n].second});
    if (k.alter) {
      I4 pointer = 0, ier = 0, address = 0, length = 0;
      giucnz(laid[1].surface, pointer, ier);
      adres1(pointer, 2, address, length);
      std::byte* r = blk::zoneStart(address);
      std::byte* cell = rec::word(r, rec::patchWord(r, 1, 1));
      const auto h = rec::load<rec::PatchRecord>(cell);
      // the limit is TOL(2) / 1000 / (cu cv); twice that is out
      rec::setF64w(cell, 7, rec::f64w(cell, 7) + 2 * blk::TOL(2) / 1000 / (h.cu * h.cv));
    }
    lay(laid, k.nu, k.nv);
    const std::size_t surfaces = hosttest::liveCount(5), tables = hosttest::liveTableCount();
    hostlog::clear();
    I4 merged = -1, ier = 0;
    isim04(1, merged, buffer.area, ier);
    EXPECT_EQ(ier, k.ier);
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(hosttest::liveCount(5), surfaces);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
    const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ISIM04  ");
    EXPECT_EQ(t->code, k.code);
  }
}

TEST_F(JoinBlockTest, SharedCellWithinToleranceIsCopiedOnce) {
  // cells 2, 3 of the first surface are cells 1, 2 of the second (quarters 1 and 2)
  const I4 a = patches(0, 3), b = patches(kPi / 2, 3);
  lay({{a, 0, 0}, {b, 1, 0}}, 4, 1);
  I4 pointer = 0, ier = 0, address = 0, length = 0;
  giucnz(b, pointer, ier);
  adres1(pointer, 2, address, length);
  std::byte* cell = rec::word(blk::zoneStart(address), rec::patchWord(blk::zoneStart(address), 1, 1));
  const auto h = rec::load<rec::PatchRecord>(cell);
  rec::setF64w(cell, 7, rec::f64w(cell, 7) + 0.5 * blk::TOL(2) / 1000 / (h.cu * h.cv));
  I4 merged = 0;
  isim04(1, merged, buffer.area, ier);
  ASSERT_EQ(ier, 0);
  const std::byte* r = recordOf(merged);
  EXPECT_EQ(rec::load<rec::PatchSurfaceRecord>(r).nu, 4);
  // the shared cells keep their first occupant (a's); cell 4 is b's third
  EXPECT_EQ(std::memcmp(rec::word(r, rec::patchWord(r, 2, 1)), cellOf(a, 2, 1), 65 * 8), 0);
  EXPECT_NE(std::memcmp(rec::word(r, rec::patchWord(r, 2, 1)), cellOf(b, 1, 1), 65 * 8), 0);
  EXPECT_EQ(std::memcmp(rec::word(r, rec::patchWord(r, 4, 1)) + 40, cellOf(b, 3, 1) + 40, 60 * 8), 0);
  EXPECT_EQ(rec::surfaceWords(r), 4 + 4 * 65);
}

TEST_F(JoinBlockTest, RecordAboveThousandWordsGrowsTheBuffer) {
  // two surfaces of 8 cells of 65 words each: 4 + 16 x 65 = 1044 words
  const I4 a = patches(0, 8), b = patches(0, 8);
  lay({{a, 0, 0}, {b, 8, 0}}, 16, 1);
  I4 merged = 0, ier = 0;
  isim04(1, merged, buffer.area, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_GE(buffer.area.capacity, 1044);
  // the same with a buffer large enough at once
  Buffer large;
  ASSERT_TRUE(work::allocateWords(large.area.table(), 4000));
  I4 again = 0;
  isim04(1, again, large.area, ier);
  ASSERT_EQ(ier, 0);
  const std::byte* r1 = recordOf(merged);
  const std::byte* r2 = recordOf(again);
  ASSERT_EQ(rec::surfaceWords(r1), 1044);
  ASSERT_EQ(rec::surfaceWords(r2), 1044);
  EXPECT_EQ(std::memcmp(r1, r2, 1044 * 8), 0);
}

TEST_F(JoinBlockTest, FailureAfterDefinitionErasesTheNewSurface) {
  // the visibility source (the last entry's surface) does not convert: stage 6
  const I4 a = patches(0, 2), b = patches(kPi, 2);
  lay({{a, 0, 0}, {b, 2, 0}}, 4, 1);
  joinblock::entry(2).Surface = 987654;
  const std::size_t surfaces = hosttest::liveCount(5);
  hostlog::clear();
  I4 merged = -1, ier = 0;
  isim04(1, merged, buffer.area, ier);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(merged, 0);
  EXPECT_EQ(hosttest::liveCount(5), surfaces) << "no orphan surface";
  const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISIM04  ");
  EXPECT_EQ(t->code, ier > 0 ? 6 + 100 * ier : 100 * ier - 6);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(JoinBlockTest, MergeTablesRefusedInTurn) {
  const I4 a = patches(0, 8), b = patches(0, 8);
  I4 merged = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        joinblock::release();
        buffer.release();
        lay({{a, 0, 0}, {b, 8, 0}}, 16, 1);
      },
      [&] {
        I4 ier = 0;
        isim04(1, merged, buffer.area, ier);
        return ier;
      },
      36,
      [&] { eraseSurface(merged); },
      {}, [&] { return std::size_t(buffer.area.handle != 0); });
}

}  // namespace

namespace {

// ---- surfaces of degenerate faces ----

TEST_F(JoinBlockTest, SolidsWithoutDegenerateFacesAreLeftAlone) {
  for (const bool twoSurfaces : {false, true}) {
    SCOPED_TRACE(twoSurfaces);
    host::reset();
    const auto c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, kHeight}, kRadius, twoSurfaces);
    load(c.volume);
    const I4 f1 = facOf(c.faces[0]), f2 = facOf(c.faces[1]);
    const I4 s1 = support(f1), s2 = support(f2);
    const std::size_t surfaces = hosttest::liveCount(5);
    WorkArea list{0, 1, 0, 0};
    I4 changed = -1, ier = -7;
    isim09(changed, list, buffer.area, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.handle, 0);
    EXPECT_EQ(support(f1), s1);
    EXPECT_EQ(support(f2), s2);
    EXPECT_EQ(hosttest::liveCount(5), surfaces);
    istdel();
  }
}

TEST_F(JoinBlockTest, DegenerateWalkRefusedInTurn) {
  const auto c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, kHeight}, kRadius, true);
  load(c.volume);
  WorkArea list{0, 1, 0, 0};
  I4 changed = 0;
  // the degeneracy tests' own refusals drop the face and the walk goes on
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            I4 ier = 0;
                                            isim09(changed, list, buffer.area, ier);
                                            return ier;
                                          },
                                          36, {}, [&] { return changed == 0 && list.handle == 0; });
}

}  // namespace
