// Phases 2 and then 3 or 4 on the seam phase 1 leaves between two solids, laid by hand: two
// overlapping boxes by each code, and a box minus a cylinder through it (its lateral side
// two half faces), that one through the driver's own phases too.  The result faces
// are counted from the geometry: box [0,10]^3 against box [5,15]^3 splits the faces x, y,
// z = 10 of the first and x, y, z = 5 of the second into an L (outside the other box) and a
// square (inside it).

#include "boolean/result/fixture.h"
#include "boolean/result/p3_fixture.h"
#include "support/refusal.h"

namespace {

using namespace p2test;

class SeamResult : public Phase2 {
 protected:
  void TearDown() override {
    if (twins.handle != 0) detes(twins.handle);
    if (produced.handle != 0) detes(produced.handle);
    Phase2::TearDown();
  }
  p3test::Pass run(I4 vol1, I4 vol2, I4 code) {
    return p3test::runPass(block, twins, options, result, produced, {vol1}, {vol2}, code);
  }
  // Each result domain as (FAC record, sense) pairs.
  static std::vector<p3test::Domain> domains(const p3test::Pass& p) {
    std::vector<p3test::Domain> out;
    for (const I4 v : p.volumes)
      for (const p3test::Domain& d : p3test::recordsOf(v)) out.push_back(d);
    return out;
  }
  void releasePass() {
    if (twins.handle != 0) detes(twins.handle);
    twins = TwinFaceList{};
    if (produced.handle != 0) detes(produced.handle);
    produced = GrowList{0, 0, 0, 0, 2};
  }
  // iss000 on the VOL records vol1 and vol2 (modes 2, 2): the caller's result list.
  std::vector<I4> boolean(I4 vol1, I4 vol2, I4 code, ResultCounts& counts, I4& ier) {
    I4 list1[1] = {vol1}, list2[1] = {vol2}, c1 = 1, c2 = 1;
    GrowList header{0, 0, 0, 0, 2};
    ier = -1;
    iss000(list1, 2, c1, list2, 2, c2, code, options.data(), result, header, counts, ier);
    std::vector<I4> out;
    for (I4 k = 1; k <= header.count; ++k) out.push_back(growlist::entryAtPosition<I4>(result, header, k));
    if (header.handle != 0) detes(header.handle);
    return out;
  }
  // Box [0,10]^3 minus the cylinder of two half faces r = 3 about (5, 5), through it: the
  // box's four sides whole, its bottom and top each with the hole as an inner loop of two
  // half circles, and the band of each half face between z = 0 and 10, reversed.  The
  // enclosed volume by the flux of (0, 0, z + 5) (nil on the vertical sides and bands):
  // 15 A - 5 A with A = 100 - 9 pi the area of the top and of the bottom.
  // Laid by hand, each circle is two edges and each band a loop of four; phase 1 may lay a
  // circle in more pieces, within its tolerance of the circle (`laid`).
  static void expectBoxMinusCylinder(const p3test::Domain& got, const hostmodel::Box& box,
                                     const hostmodel::Cylinder& cyl, bool laid) {
    ASSERT_EQ(got.size(), 8u);
    std::size_t sides = 0, holed = 0;
    std::set<I4> bands;
    R8 flux = 0;
    for (const p3test::FaceUse& f : got) {
      const I4 model = wb::fac(f.model).IFJELO;
      const auto [zlo, zhi] = zRange(f.model);
      if (model == num(cyl.faces[0]) || model == num(cyl.faces[1])) {
        EXPECT_EQ(f.sense, -1);
        if (!laid) {
          EXPECT_EQ(edgeCounts(f.model), std::vector<std::size_t>{4});
        }
        EXPECT_NEAR(zlo, 0.0, 1e-6);
        EXPECT_NEAR(zhi, 10.0, 1e-6);
        bands.insert(model);
        continue;
      }
      const auto at = std::find(box.faces.begin(), box.faces.end(), hostmodel::ptr(model));
      ASSERT_NE(at, box.faces.end()) << "face " << f.model << " of neither operand's kept part";
      EXPECT_EQ(f.sense, 1);
      if (at - box.faces.begin() < 4) {
        ++sides;
        EXPECT_EQ(edgeCounts(f.model), std::vector<std::size_t>{4});
        continue;
      }
      ++holed;
      const std::vector<std::size_t> loops = edgeCounts(f.model);
      ASSERT_EQ(loops.size(), 2u);
      EXPECT_EQ(loops[0], 4u);
      if (!laid) {
        EXPECT_EQ(loops[1], 2u);
      }
      EXPECT_NEAR(zhi - zlo, 0.0, 1e-9);
      // the z part of the vector area, the loops as they run (4096 chords per edge), turned
      // by the face's sense: the outward normal's
      R8 areaZ = 0;
      for (const auto& ring : loopPolygons(f.model, 4096))
        for (std::size_t k = 0; k < ring.size(); ++k) areaZ += cross(ring[k], ring[(k + 1) % ring.size()])[2] / 2;
      areaZ *= f.sense;
      EXPECT_NEAR(std::fabs(areaZ), 100 - 9 * kPi, laid ? 1e-4 : 1e-5);
      EXPECT_EQ(areaZ > 0, zlo > 5) << "outward normal";
      flux += (zlo + 5) * areaZ;
    }
    EXPECT_EQ(sides, 4u);
    EXPECT_EQ(holed, 2u);
    EXPECT_EQ(bands.size(), 2u);
    EXPECT_NEAR(flux, 1000 - 90 * kPi, 1e-6 * (1000 - 90 * kPi));
  }
  TwinFaceList twins{};
  std::vector<std::uint64_t> options{0, 0};
  I4* result = hosttest::area<I4>(4);
  GrowList produced{0, 0, 0, 0, 2};
};

// Phase 3 by its keep tables, phase 4 by the associations along the seam (value +1 for the
// skins outside the other operand): 801 to 804 give the four combinations of the two skins
// of each box, each of 805/702 and 806/701 one skin of the first box; 802 and 803 turn the
// second box's skins over.
TEST_F(SeamResult, TwoBoxesByEachCode) {
  struct Case {
    I4 code;
    std::size_t faces;
    bool keepSquaresOf1, keepRestOf1, keepSquaresOf2, keepRestOf2;
    I4 senseOf2;  // the sense of operand 2's kept faces
  };
  const Case cases[] = {
      {1, 12, false, true, false, true, 1},  {2, 6, true, false, true, false, 1},
      {3, 9, false, true, true, false, -1},  {801, 12, false, true, false, true, 1},
      {802, 9, true, false, false, true, -1}, {803, 9, false, true, true, false, -1},
      {804, 6, true, false, true, false, 1}, {805, 6, false, true, false, false, 1},
      {702, 6, false, true, false, false, 1}, {806, 3, true, false, false, false, 1},
      {701, 3, true, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    if (wb::WorkBaseNesting == 0) istini();
    const TwoBoxes t = layTwoBoxes();
    ASSERT_EQ(phase2({t.vol1}, {t.vol2}), 0);
    std::array<I4, 3> models1{}, models2{};
    for (std::size_t k = 0; k < 3; ++k) {
      models1[k] = wb::fac(t.cut1[k]).IFJELO;
      models2[k] = wb::fac(t.cut2[k]).IFJELO;
    }
    // The squares: the cut faces' pieces of area 25.
    auto squares = [](I4 vol, const std::array<I4, 3>& models) {
      std::set<I4> out;
      for (const I4 f : volumeFaces(vol))
        if (std::find(models.begin(), models.end(), wb::fac(f).IFJELO) != models.end() &&
            std::fabs(planarArea(f) - 25.0) < 1e-6)
          out.insert(f);
      return out;
    };
    const std::set<I4> sq1 = squares(t.vol1, models1), sq2 = squares(t.vol2, models2);
    ASSERT_EQ(sq1.size(), 3u);
    ASSERT_EQ(sq2.size(), 3u);
    p3test::Domain expected;
    for (const auto& [vol, sq, keepSq, keepRest, sense] :
         {std::tuple{t.vol1, sq1, c.keepSquaresOf1, c.keepRestOf1, I4(1)},
          std::tuple{t.vol2, sq2, c.keepSquaresOf2, c.keepRestOf2, c.senseOf2}})
      for (const I4 f : volumeFaces(vol))
        if (sq.count(f) ? keepSq : keepRest) expected.insert({f, sense});
    ASSERT_EQ(expected.size(), c.faces);

    const p3test::Pass p = run(t.vol1, t.vol2, c.code);
    ASSERT_EQ(p.ier, 0);
    ASSERT_EQ(p.volumes.size(), 1u);
    EXPECT_EQ(p.counts.group0, 1);
    EXPECT_EQ(p.counts.group1 + p.counts.group2, 0);
    const std::vector<p3test::Domain> got = domains(p);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], expected);
    EXPECT_EQ(wb::vol(t.vol1).I4VPR, -1);
    EXPECT_EQ(wb::vol(t.vol2).I4VPR, -1);
    releasePass();
    expectSoundAndClose();
  }
}

// Box [0,10]^3 minus the cylinder r = 3 along z through (5, 5), longer than the box at both
// ends by one length and by four: the circles laid by hand as two half circles on the box's
// bottom and top and an iso arc on each half face.
TEST_F(SeamResult, BoxMinusCylinderThroughIt) {
  for (const R8 over : {1.0, 4.0}) {
    SCOPED_TRACE(over);
    if (wb::WorkBaseNesting == 0) istini();
    const Pierced t = pierce({0, 0, 0}, {10, 10, 10}, 5, 5, 3, -over, 10 + over);
    const p3test::Pass p = run(t.vol1, t.vol2, 3);
    ASSERT_EQ(p.ier, 0);
    ASSERT_EQ(p.volumes.size(), 1u);
    const std::vector<p3test::Domain> got = domains(p);
    ASSERT_EQ(got.size(), 1u);
    expectBoxMinusCylinder(got[0], t.box, t.cylinder, false);
    releasePass();
    expectSoundAndClose();
  }
}

// Each allocation of phase 3 on the union of the two boxes refused in turn: IER 36, or the
// union of 12 faces through the retry; no table left beyond phase 2's.
TEST_F(SeamResult, EveryAllocationOfTheUnionRefused) {
  std::vector<I4> list1, list2;
  auto lay = [&] {
    releasePass();
    block.release();
    while (wb::WorkBaseNesting > 0) istdel();
    istini();
    const TwoBoxes t = layTwoBoxes();
    ASSERT_EQ(phase2({t.vol1}, {t.vol2}), 0);
    list1 = {t.vol1};
    list2 = {t.vol2};
  };
  p3test::Pass last;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      lay,
      [&] {
        last = run(list1.front(), list2.front(), 1);
        const bool whole = last.volumes.size() == 1 && domains(last).size() == 1 && domains(last)[0].size() == 12;
        if (last.ier == 0) {
          EXPECT_TRUE(whole);
        }
        return last.ier;
      },
      ier::kAllocationRefused, [&] { releasePass(); }, [&] { return last.ier == 0; });
  EXPECT_GT(requests, 3);
  expectSoundAndClose();
}

// The same boxes through the Boolean driver, given as VOL records (modes 2, 2), with phase 1
// scripted to lay the seam and phases 2 and 3 the library's: one VOL in group 0 per code,
// both operands consumed, the second box's three squares reversed in the difference.
class SeamThroughDriver : public SeamResult {
 protected:
  void SetUp() override {
    SeamResult::SetUp();
    bd::phases().phase1 = &layingPhase1;
  }
  void TearDown() override {
    bd::phases() = bd::builtPhases();
    SeamResult::TearDown();
  }
  static void layingPhase1(const I4*, cI, const I4*, cI, cI, cI, V, TwinFaceList&, EdgeCellTable&, VertexCellTable&,
                           WorkAreaBlock&, I ier) {
    R8 value = 0.0;
    issgsg(2, value);
    layTwoBoxSeam(*current);
    ier = 0;
  }
  static inline TwoBoxes* current = nullptr;
};

TEST_F(SeamThroughDriver, OneVolumePerCode) {
  struct Case {
    I4 code;
    std::size_t faces, reversed;
  };
  for (const Case c : {Case{1, 12, 0}, Case{2, 6, 0}, Case{3, 9, 3}}) {
    SCOPED_TRACE(c.code);
    if (wb::WorkBaseNesting == 0) istini();
    TwoBoxes t = loadTwoBoxes();
    current = &t;
    ResultCounts counts{-1, -1, -1};
    I4 ier = -1;
    const std::vector<I4> out = boolean(t.vol1, t.vol2, c.code, counts, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(counts.group0, 1);
    EXPECT_EQ(counts.group1 + counts.group2, 0);
    const std::vector<p3test::Domain> got = p3test::recordsOf(out[0]);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), c.faces);
    std::size_t reversed = 0;
    for (const p3test::FaceUse& f : got[0]) reversed += f.sense == -1 ? 1 : 0;
    EXPECT_EQ(reversed, c.reversed);
    EXPECT_EQ(wb::vol(t.vol1).I4VPR, -1);
    EXPECT_EQ(wb::vol(t.vol2).I4VPR, -1);
    expectSoundAndClose();
  }
}

// The same through the Boolean driver with its own phases: phase 1 lays the two circles
// (two half circles on each of the box's bottom and top, an arc on each half face), then
// phases 2 and 3.
TEST_F(SeamResult, BoxMinusCylinderByTheDriver) {
  if (wb::WorkBaseNesting == 0) istini();
  auto load = [](Ptr element) {
    I4 vol = 0, ier = -1;
    EXPECT_EQ(istchx(num(element), 0, nullptr, vol, 2, ier), 0);
    istch23(vol, ier);
    EXPECT_EQ(ier, 0);
    return vol;
  };
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const hostmodel::Cylinder cyl = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  const I4 vol1 = load(box.volume), vol2 = load(cyl.volume);
  ResultCounts counts{-1, -1, -1};
  I4 ier = -1;
  const std::vector<I4> out = boolean(vol1, vol2, 3, counts, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(counts.group0, 1);
  const std::vector<p3test::Domain> got = p3test::recordsOf(out[0]);
  ASSERT_EQ(got.size(), 1u);
  expectBoxMinusCylinder(got[0], box, cyl, true);
  EXPECT_EQ(wb::vol(vol1).I4VPR, -1);
  EXPECT_EQ(wb::vol(vol2).I4VPR, -1);
  expectSoundAndClose();
}

}  // namespace
