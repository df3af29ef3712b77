// The simplification of a solid (isim77, isim07): groups joined onto one merged surface or
// one plane, the solid rewritten through phase 5, MAP, the tolerance, the words restored on
// every path, the failures and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "boolean/result/joinblock.h"
#include "boolean/result/simplify_doubles.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "support/solidreading.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

using hostmodel::num;
using hostmodel::ptr;
using testsupport::partsOf;
using testsupport::readSolid;

constexpr R8 kPi = std::numbers::pi;
constexpr I4 kSimplifying = 566777;

struct Words {
  I4 model, second, mode1, mode2;
  bool operator==(const Words&) const = default;
};
Words words() {
  I4 w[2] = {0, 0};
  soomod(1, w);
  soomod(3, w);
  return {blk::currentModel(), blk::secondModel(), w[0], w[1]};
}
void setWords(const Words& v) {
  blk::currentModel() = v.model;
  blk::secondModel() = v.second;
  I4 w[2] = {v.mode1, v.mode2};
  soomod(2, w);
  soomod(4, w);
}

I4 supportOf(I4 face) {
  I4 support = 0, type = 0;
  EXPECT_EQ(recfon(face, support, type), 0);
  return support;
}

// The faces of a solid (element numbers).
std::vector<I4> facesOf(I4 solid) {
  std::vector<I4> out;
  for (const I4 f : partsOf(ptr(solid))) out.push_back(num(f));
  return out;
}

// The six faces of a box listed, each in a group of its own.
std::pair<std::vector<I4>, std::vector<I4>> ownGroups(const hostmodel::Box& box) {
  std::vector<I4> faces, groups;
  for (std::size_t k = 0; k < 6; ++k) {
    faces.push_back(num(box.faces[k]));
    groups.push_back(I4(k));
  }
  return {faces, groups};
}

class Simplify : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    nesting_ = wb::WorkBaseNesting;
    resulttest::repairTolerances().clear();
    resulttest::carryFailure() = 0;
    resulttest::repairResults().clear();
    resulttest::phaseFiveFailures() = 0;
    disarm();
  }
  void TearDown() override {
    disarm();
    resulttest::phaseFiveFailures() = 0;
    resulttest::repairResults().clear();
    resulttest::carryFailure() = 0;
    while (wb::WorkBaseNesting > nesting_) istdel();
    joinblock::release();
  }
  static void disarm() {
    resulttest::afterMerge() = nullptr;
    resulttest::beforePhaseFive() = nullptr;
    resulttest::afterFaceJoins() = nullptr;
    resulttest::repairsPassedOver().clear();
    resulttest::conversionFailure() = {};
    resulttest::rewriteFailure() = {};
    resulttest::pointEraseFailure() = {};
  }
  // Nothing left behind: no table, the work data base closed, the store consistent.
  void expectClean() {
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_EQ(wb::WorkBaseNesting, nesting_);
    EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});
    EXPECT_EQ(hosttest::checkMemory(), std::vector<I4>{});
  }
  I4 nesting_ = 0;  // the work data base's nesting before the test: each call closes what it opens
};

TEST_F(Simplify, TwoHalfCylinderSurfacesBecomeOneMergedSurface) {
  // The halves meet along the middle line and across the border of the closed domain (the
  // seam), so phase 5 keeps them two faces; both stand on the merged surface afterwards.
  const R8 r = 1.5, h = 4.0;
  const hostmodel::HalvedCylinder c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, h}, r, true);
  const I4 old = num(c.volume);
  I4 elem = old, ier = 0;
  const std::vector<I4> faces = {num(c.faces[0]), num(c.faces[1])};
  const std::vector<I4> groups = {1, 1};
  std::vector<I4> map = {1, 1};
  isim77(elem, 2, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  ASSERT_GT(elem, 0);
  EXPECT_NE(elem, old);
  const testsupport::Reading reading = readSolid(ptr(elem), false);
  EXPECT_NEAR(reading.volume, kPi * r * r * h, 1e-9 * kPi * r * r * h);
  const std::vector<I4> now = facesOf(elem);
  ASSERT_EQ(now.size(), 4u);
  for (const I4 m : map) EXPECT_NE(std::find(now.begin(), now.end(), m), now.end()) << "MAP names a new face";
  EXPECT_NE(map[0], map[1]);
  for (const I4 m : map) EXPECT_NE(m, faces[0]) << "the lateral faces are new faces";
  const I4 merged = supportOf(ptr(map[0]));
  EXPECT_EQ(supportOf(ptr(map[1])), merged);
  EXPECT_NE(merged, c.halfSurfaces[0]);
  EXPECT_NE(merged, c.halfSurfaces[1]);
  ASSERT_EQ(testsupport::typeOf(merged), 5);
  // the merged grid holds the cells of both halves
  const std::byte* grid = testsupport::zoneOf(merged, 2);
  ASSERT_NE(grid, nullptr);
  const std::byte* half = testsupport::zoneOf(c.halfSurfaces[0], 2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(rec::load<rec::PatchSurfaceRecord>(grid).nu, 2 * rec::load<rec::PatchSurfaceRecord>(half).nu);
  EXPECT_EQ(rec::load<rec::PatchSurfaceRecord>(grid).nv, rec::load<rec::PatchSurfaceRecord>(half).nv);
  // no face of the new solid stands on an old surface
  for (const I4 f : now) {
    EXPECT_NE(supportOf(ptr(f)), c.halfSurfaces[0]);
    EXPECT_NE(supportOf(ptr(f)), c.halfSurfaces[1]);
  }
  expectClean();
}

TEST_F(Simplify, TilesOnCoplanarPlanesBecomeOneFace) {
  const hostmodel::TiledBox box = hostmodel::tiledBoxOfPlanes({0, 0, 0}, {2, 3, 4}, 2);
  const I4 old = num(box.volume);
  // the four tiles of the side z = 4 listed as one group; MAP asks for three of them, the
  // fourth's entry negative
  std::vector<I4> faces, groups(4, 7);
  for (std::size_t t = 20; t < 24; ++t) faces.push_back(num(box.faces[t]));
  std::vector<I4> map = {1, 1, 1, -3};
  I4 elem = old, ier = 0;
  isim77(elem, 4, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  ASSERT_GT(elem, 0);
  const testsupport::Reading reading = readSolid(ptr(elem), false);
  EXPECT_NEAR(reading.volume, 24.0, 1e-9 * 24.0);
  EXPECT_EQ(facesOf(elem).size(), 21u);  // 20 tiles of the other sides, the side z = 4 whole
  EXPECT_EQ(map[0], map[1]);
  EXPECT_EQ(map[0], map[2]);
  const I4 top = map[0];
  const std::vector<I4> now = facesOf(elem);
  EXPECT_NE(std::find(now.begin(), now.end(), top), now.end());
  // the whole side: its loop passes through the side's four corners
  const std::vector<I4> topEdges = partsOf(ptr(top));
  EXPECT_GE(topEdges.size(), 4u);
  EXPECT_EQ(testsupport::typeOf(supportOf(ptr(top))), 4);
  // the negative entry: 0 when its face was absorbed, kept when it absorbed the others
  EXPECT_TRUE(map[3] == 0 || map[3] == -3);
  expectClean();
}

TEST_F(Simplify, NoGroupsRewritesTheSolidUnjoined) {
  const hostmodel::HalvedCylinder c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 2}, 1.0, true);
  const I4 old = num(c.volume);
  I4 elem = old, ier = 0;
  const I4 none = 0;
  I4 map = 0;
  isim77(elem, 0, &none, &none, 0.0, &map, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_GT(elem, 0);
  EXPECT_NE(elem, old);
  const std::vector<I4> now = facesOf(elem);
  EXPECT_EQ(now.size(), 4u);
  std::set<I4> supports;
  for (const I4 f : now) supports.insert(supportOf(ptr(f)));
  EXPECT_TRUE(supports.count(c.halfSurfaces[0]) && supports.count(c.halfSurfaces[1]));
  EXPECT_NEAR(readSolid(ptr(elem), false).volume, kPi * 2.0, 1e-9 * kPi * 2.0);
  EXPECT_EQ(map, 0);
  expectClean();
}

// A cylinder whose lateral side is one face along both sides of its seam (bad input): its
// load refuses it (IER 27, the face named), the simplification fails at its first stage,
// the solid and MAP as they were.
TEST_F(Simplify, AOneFaceCylinderIsRefusedAtItsLoad) {
  const hostmodel::OneFaceCylinder c = hostmodel::oneFaceCylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const I4 old = num(c.volume);
  const std::size_t elements = hosttest::liveCount();
  const R8 volume = readSolid(c.volume).volume;
  I4 elem = old, ier = 0, map = 7;
  const I4 face = num(c.faces[0]), group = 1;
  hostlog::clear();
  isim77(elem, 1, &face, &group, 0.0, &map, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(elem, old);
  EXPECT_EQ(map, 7);
  auto traceCodes = [](const std::string& text) {
    std::vector<I4> out;
    for (const hostlog::Entry& t : hostlog::entries())
      if (t.kind == hostlog::Kind::Trace && t.text == text) out.push_back(t.code);
    return out;
  };
  EXPECT_EQ(traceCodes("ISTCHA_COUTURE_DANS_LA_FACE;"), std::vector<I4>{-face});
  EXPECT_EQ(traceCodes("ISIM07  "), std::vector<I4>{2701});
  EXPECT_EQ(hosttest::liveCount(), elements);
  EXPECT_NEAR(readSolid(c.volume).volume, volume, 1e-12 * volume);
  expectClean();
}

TEST_F(Simplify, MapEntriesOfFacesThatStay) {
  // a box of six faces listed in groups of one: nothing is joined, every face stays
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  auto [faces, groups] = ownGroups(box);
  faces.push_back(0);  // an entry ignored
  groups.push_back(9);
  std::vector<I4> map = {1, 5, 0, -4, 1, 1, 3};
  I4 elem = num(box.volume), ier = 0;
  isim77(elem, 7, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  const std::vector<I4> now = facesOf(elem);
  ASSERT_EQ(now.size(), 6u);
  for (const std::size_t k : {0u, 1u, 4u, 5u}) {
    EXPECT_NE(std::find(now.begin(), now.end(), map[k]), now.end()) << "entry " << k;
  }
  EXPECT_EQ(std::set<I4>({map[0], map[1], map[4], map[5]}).size(), 4u);
  EXPECT_EQ(map[2], 0);
  EXPECT_EQ(map[3], -4);
  EXPECT_EQ(map[6], 3);
  expectClean();
}

TEST_F(Simplify, MapOfAHundredAndFiftyEntriesAsOfSix) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  std::vector<I4> faces(150, 0), groups(150, 1), map(150, 0);
  for (std::size_t k = 0; k < 6; ++k) {
    faces[140 + k] = num(box.faces[k]);
    groups[140 + k] = I4(k) + 2;
    map[140 + k] = 1;
  }
  map[0] = -8;
  map[70] = 12;
  I4 elem = num(box.volume), ier = 0;
  isim77(elem, 150, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  const std::vector<I4> now = facesOf(elem);
  for (std::size_t k = 140; k < 146; ++k) EXPECT_NE(std::find(now.begin(), now.end(), map[k]), now.end());
  EXPECT_EQ(map[0], -8);
  EXPECT_EQ(map[70], 12);
  expectClean();
}

TEST_F(Simplify, TheWorkingToleranceIsTolOrTol1WhicheverIsSmaller) {
  const R8 t1 = blk::TOL(1);
  struct Case {
    std::string name;
    R8 tol, expected;
  };
  const Case cases[] = {
      {"0: TOL(1)", 0.0, t1},
      {"ten times TOL(1): TOL(1)", 10 * t1, t1},
      {"half TOL(1)", t1 / 2, t1 / 2},
      {"negative: TOL(1)", -t1, t1},
      {"not finite: TOL(1)", std::nan(""), t1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    resulttest::repairTolerances().clear();
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    I4 elem = num(box.volume), ier = 0, map = 0;
    const I4 none = 0;
    isim77(elem, 0, &none, &none, c.tol, &map, ier);
    ASSERT_EQ(ier, 0);
    const std::vector<R8>& seen = resulttest::repairTolerances();
    ASSERT_FALSE(seen.empty());
    for (const R8 t : seen) EXPECT_EQ(t, c.expected);
  }
}

TEST_F(Simplify, TheEntryWithoutToleranceRefusesAndChangesNothing) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // a work data base of an earlier operation
  istini();
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(num(box.volume), 0, nullptr, vol, 3, ier), 0);
  const I4 nFac = wb::facTable().NBX, nAre = wb::areTable().NBX, nesting = wb::WorkBaseNesting;
  const Words before = words();
  const std::size_t tables = hosttest::liveTableCount();
  I4 elem = num(box.volume), map = 5;
  const I4 face = num(box.faces[0]), group = 1;
  hostlog::clear();
  isim07(elem, 1, &face, &group, &map, ier);
  EXPECT_EQ(ier, 89);
  EXPECT_EQ(elem, num(box.volume));
  EXPECT_EQ(map, 5);
  EXPECT_EQ(wb::facTable().NBX, nFac);
  EXPECT_EQ(wb::areTable().NBX, nAre);
  EXPECT_EQ(wb::WorkBaseNesting, nesting);
  EXPECT_EQ(wb::vol(vol).IVJEL, num(box.volume));
  EXPECT_EQ(words(), before);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, -100);
  EXPECT_EQ(t->text, "ISIM07  ");
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 1u);
}

TEST_F(Simplify, WordsAreRestoredOnEveryPath) {
  struct Case {
    std::string name;
    I4 ier;        // expected
    I4 code;       // expected trace code (0: none)
    bool bogusElem, bogusFace;
  };
  const Case cases[] = {
      {"success", 0, 0, false, false},
      {"the solid does not convert", 27, 14 + 100 * 27, true, false},
      {"a listed face does not convert", 27, 5 + 100 * 27, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    const Words set{hosttest::newModel(), hosttest::newModel(), 11, 22};
    setWords(set);
    const I4 old = num(box.volume);
    I4 elem = c.bogusElem ? 987654 : old, ier = 0;
    const I4 face = c.bogusFace ? 987655 : num(box.faces[0]), group = 1;
    I4 map = 1;
    hostlog::clear();
    isim77(elem, 1, &face, &group, 0.0, &map, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(words(), set);
    if (c.code != 0) {
      const auto* t = hostlog::last(hostlog::Kind::Trace);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->code, c.code);
      EXPECT_EQ(t->text, "ISIM07  ");
      EXPECT_EQ(elem, c.bogusElem ? 987654 : old) << "ELEM keeps its value";
      EXPECT_EQ(map, 1);
      EXPECT_EQ(hosttest::liveCount(7), 1u) << "no second solid";
    }
    expectClean();
  }
}

TEST_F(Simplify, ThePlainRunAfterPhaseFiveFailedOnce) {
  // phase 5's first definition refused: the solid loaded again and rewritten without
  // joining, MAP from the entries it had on entry
  const hostmodel::HalvedCylinder c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 2}, 1.0, true);
  const std::vector<I4> faces = {num(c.faces[0]), num(c.faces[1])};
  const std::vector<I4> groups = {1, 1};
  std::vector<I4> map = {1, 1};
  I4 elem = num(c.volume), ier = 0;
  hostlog::clear();
  // joining defines the merged surface first; phase 5's first definition follows it
  hosttest::refuseDefinitions(2);
  isim77(elem, 2, faces.data(), groups.data(), 0.0, map.data(), ier);
  hosttest::refuseDefinitions(0);
  ASSERT_EQ(ier, 0);
  ASSERT_GT(elem, 0);
  EXPECT_GE(hostlog::count(hostlog::Kind::Trace, "ISS500;"), 1u) << "phase 5 failed once";
  const std::vector<I4> now = facesOf(elem);
  EXPECT_EQ(now.size(), 4u) << "rewritten unjoined";
  EXPECT_NE(map[0], map[1]);
  for (const I4 m : map) EXPECT_NE(std::find(now.begin(), now.end(), m), now.end());
  EXPECT_NEAR(readSolid(ptr(elem), false).volume, kPi * 2.0, 1e-9 * kPi * 2.0);
  expectClean();
}

TEST_F(Simplify, EachAllocationRefusedInTurnLeavesTheSolidAsItWas) {
  // the halves on two surfaces joined (the join block, the merged surface, phase 5); a VEL
  // without descriptor listed with 150 entries (the zone image, the MAP copy)
  struct Case {
    std::string name;
    std::function<I4()> build;  // the solid (pointer); faces() its faces
    I4 type;
    std::size_t n;
  };
  hostmodel::HalvedCylinder c{};
  hostmodel::Box b{};
  const Case cases[] = {
      {"halves on two surfaces",
       [&] {
         c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 2}, 1.0, true);
         return c.volume;
       },
       7, 2},
      {"a VEL without descriptor, 150 entries",
       [&] {
         b = hostmodel::box({0, 0, 0}, {1, 2, 3}, true);
         I4 e = 0;
         EXPECT_EQ(supdes(b.volume, 2, 0, e), 0);
         return b.volume;
       },
       254, 150},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    I4 old = 0, elem = 0;
    std::vector<I4> faces, groups, map;
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          const I4 solid = k.build();
          old = num(solid);
          const std::vector<I4> parts = partsOf(solid);
          faces.assign(k.n, 0);
          groups.assign(k.n, 1);
          map.assign(k.n, 1);
          for (std::size_t f = 0; f < parts.size() && f < 2; ++f) faces[k.n - 1 - f] = num(parts[f]);
          elem = old;
        },
        [&] {
          I4 ier = 0;
          isim77(elem, I4(k.n), faces.data(), groups.data(), 0.0, map.data(), ier);
          return ier;
        },
        36, [&] {
          EXPECT_EQ(wb::WorkBaseNesting, nesting_);
          if (k.type == 7) {
            EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});
          }
          if (elem == old) {
            EXPECT_EQ(hosttest::liveCount(k.type), 1u) << "a failed call leaves the one solid";
            EXPECT_EQ(map, std::vector<I4>(k.n, 1));
          }
        },
        [&] { return elem != old && elem > 0; });
    EXPECT_GT(requests, 5);
  }
}

TEST_F(Simplify, FacesTheRepairsRemoveLoseTheirMapEntries) {
  // a slab thinner than TOL(1) / 2: the repair walk removes its four sides
  const R8 h = 0.5 * blk::TOL(1);
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, h});
  const auto [faces, groups] = ownGroups(box);
  std::vector<I4> map = {1, -3, 1, 1, 1, -6};
  I4 elem = num(box.volume), ier = 0;
  isim77(elem, 6, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  ASSERT_GT(elem, 0);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 0) << "a negative entry of a removed face becomes 0";
  EXPECT_EQ(map[2], 0);
  EXPECT_EQ(map[3], 0);
  const std::vector<I4> now = facesOf(elem);
  EXPECT_NE(std::find(now.begin(), now.end(), map[4]), now.end());
  EXPECT_EQ(map[5], -6) << "a negative entry of a face kept stays";
  expectClean();
}

TEST_F(Simplify, ASolidTheRepairsEmptyVanishes) {
  const R8 t = 0.1 * blk::TOL(1);
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, t, t});
  const auto [faces, groups] = ownGroups(box);
  std::vector<I4> map = {1, 0, -2, 1, 5, 1};
  const Words set{hosttest::newModel(), hosttest::newModel(), 3, 4};
  setWords(set);
  I4 elem = num(box.volume), ier = 0;
  hostlog::clear();
  isim77(elem, 6, faces.data(), groups.data(), 0.0, map.data(), ier);
  EXPECT_EQ(ier, 142);
  EXPECT_EQ(elem, 0);
  EXPECT_EQ(map, std::vector<I4>(6, 0));
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISIM07  "), 0u) << "no failure trace";
  EXPECT_EQ(words(), set);
  EXPECT_EQ(hosttest::liveCount(7), 1u) << "nothing written";
  expectClean();
}

TEST_F(Simplify, AVelWithoutDescriptorGetsTheEmptyOne) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3}, true);
  I4 e = 0;
  ASSERT_EQ(supdes(box.volume, 2, 0, e), 0);
  I4 elem = num(box.volume), ier = 0, map = 0;
  const I4 none = 0;
  isim77(elem, 0, &none, &none, 0.0, &map, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NE(elem, num(box.volume));
  I4 length = 0;
  const std::byte* z = testsupport::zoneOf(box.volume, 2, &length);
  ASSERT_NE(z, nullptr);
  // six parts: (6 + 1) / 2 + 7 words
  ASSERT_EQ(length, 10);
  auto i16 = [&](I4 word, I4 k) { I2 v; std::memcpy(&v, z + 8 * (word - 1) + 2 * k, 2); return v; };
  auto i32 = [&](I4 word, I4 k) { I4 v; std::memcpy(&v, z + 8 * (word - 1) + 4 * k, 4); return v; };
  for (I4 w = 1; w <= 7; ++w)
    for (I4 k = 0; k < 4; ++k) {
      const I2 want = w == 1 && k == 1 ? 1 : w == 6 && k == 0 ? -5 : w == 6 && k == 1 ? 6 : 0;
      EXPECT_EQ(i16(w, k), want) << "word " << w << " value " << k;
    }
  for (I4 k = 1; k <= 6; ++k) EXPECT_EQ(i32(8 + (k - 1) / 2, (k - 1) % 2), k);
}

TEST_F(Simplify, AVelOfMorePartsThanItsCountHoldsIsRefused) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  cdb::NewElement big;
  big.type = 254;
  for (I4 k = 0; k < 32768; ++k) big.parts.push_back({box.faces[std::size_t(k % 6)]});
  const I4 vel = hostmodel::raw(big);
  ASSERT_NE(vel, 0);
  I4 elem = num(vel), ier = 0, map = 0;
  const I4 none = 0;
  hostlog::clear();
  isim77(elem, 0, &none, &none, 0.0, &map, ier);
  EXPECT_EQ(ier, 250);
  EXPECT_EQ(elem, num(vel));
  I4 address = 0, length = 0;
  EXPECT_NE(adres1(vel, 2, address, length), 0) << "no zone written";
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 23 + 100 * 250);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(wb::WorkBaseNesting, nesting_);
}

TEST_F(Simplify, TheDegenerateFaceModeRejoinsEveryFaceOnOneSupport) {
  // N = 0: in the normal mode no face is in a group and the tiles stay; in the degenerate-
  // face mode every face's model face takes the work-zone value 1, so phase 5 rejoins the
  // tiles of each side
  struct Case {
    std::string name;
    I4 ierIn;
    std::size_t faces;
    I4 zone;
  };
  const Case cases[] = {{"normal mode", 0, 24, 0}, {"degenerate-face mode", -666, 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const hostmodel::TiledBox box = hostmodel::tiledBoxOfPlanes({0, 0, 0}, {2, 3, 4}, 2);
    I4 elem = num(box.volume), ier = c.ierIn, map = 0;
    const I4 none = 0;
    isim77(elem, 0, &none, &none, 0.0, &map, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(facesOf(elem).size(), c.faces);
    EXPECT_NEAR(readSolid(ptr(elem), false).volume, 24.0, 1e-9 * 24.0);
    for (const I4 f : box.faces) {
      I4 value = -1;
      lecztr(f, value);
      EXPECT_EQ(value, c.zone);
    }
    expectClean();
  }
}

TEST_F(Simplify, AFailureAfterPhaseFiveLeavesNoSecondSolid) {
  // the carrying of attributes (stage 19) fails once phase 5 has written the new solid
  const hostmodel::HalvedCylinder c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 2}, 1.0, true);
  const std::size_t volumes = hosttest::liveCount(7), faces = hosttest::liveCount(6),
                    edges = hosttest::liveCount(249);
  const std::vector<I4> list = {num(c.faces[0]), num(c.faces[1])};
  const std::vector<I4> groups = {1, 1};
  std::vector<I4> map = {1, -1};
  I4 elem = num(c.volume), ier = 0;
  resulttest::carryFailure() = 27;
  hostlog::clear();
  isim77(elem, 2, list.data(), groups.data(), 0.0, map.data(), ier);
  EXPECT_EQ(ier, 27);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISIM07  ");
  EXPECT_EQ(t->code, 19 + 100 * 27);
  EXPECT_EQ(elem, num(c.volume)) << "ELEM names the one solid";
  EXPECT_EQ(map, (std::vector<I4>{1, -1}));
  EXPECT_EQ(hosttest::liveCount(7), volumes) << "the new solid erased";
  EXPECT_EQ(hosttest::liveCount(6), faces);
  EXPECT_EQ(hosttest::liveCount(249), edges);
  expectClean();
}

TEST_F(Simplify, ARepairThatAsksForItRunsTheWholeOperationOnceMore) {
  // the first local repair answers 3: the simplification is made again on the solid it
  // produced, and that first result is erased; a second 3 in the redo makes no third run
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const auto [faces, groups] = ownGroups(box);
  std::vector<I4> map(6, 1);
  resulttest::repairResults() = {3, 0, 0, 0, 0, 0, 3};  // the first repair of each run
  I4 elem = num(box.volume), ier = 0;
  isim77(elem, 6, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  // two runs of six faces each, every face repaired in pass state 1 of each
  EXPECT_EQ(resulttest::repairTolerances().size(), 12u);
  EXPECT_EQ(hosttest::liveCount(7), 2u) << "the solid and the redo's result";
  const std::vector<I4> now = facesOf(elem);
  for (const I4 m : map) EXPECT_NE(std::find(now.begin(), now.end(), m), now.end());
  expectClean();
}

TEST_F(Simplify, PhaseFiveFailingInBothRunsFailsTheCall) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const I4 face = num(box.faces[0]), group = 1;
  I4 map = 1, elem = num(box.volume), ier = 0;
  resulttest::phaseFiveFailures() = 2;
  hostlog::clear();
  isim77(elem, 1, &face, &group, 0.0, &map, ier);
  EXPECT_EQ(ier, 36);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ISIM07  ");
  EXPECT_EQ(t->code, 7 + 100 * 36);
  EXPECT_EQ(elem, num(box.volume));
  EXPECT_EQ(map, 1);
  EXPECT_EQ(hosttest::liveCount(7), 1u);
  expectClean();
}

TEST_F(Simplify, AMergedSurfaceOfASolidNotWrittenGoesAgain) {
  // the halves joined onto a merged surface, then phase 5 fails once (the plain run writes
  // the solid on its own surfaces) or twice (the call fails): no surface is left over
  for (const I4 failures : {1, 2}) {
    SCOPED_TRACE(failures);
    host::reset();
    const hostmodel::HalvedCylinder c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 2}, 1.0, true);
    const std::size_t surfaces = hosttest::liveCount(5);
    const std::vector<I4> faces = {num(c.faces[0]), num(c.faces[1])};
    const std::vector<I4> groups = {1, 1};
    std::vector<I4> map = {1, 1};
    I4 elem = num(c.volume), ier = 0;
    resulttest::phaseFiveFailures() = failures;
    isim77(elem, 2, faces.data(), groups.data(), 0.0, map.data(), ier);
    EXPECT_EQ(ier, failures == 1 ? 0 : 36);
    EXPECT_EQ(hosttest::liveCount(5), surfaces);
    expectClean();
  }
}

TEST_F(Simplify, ThePlainRunStartsFromTheMapGivenOnEntry) {
  // run 1: the first repair answers "face removed" (its MAP entry 0 at once), then phase 5
  // fails; run 2 starts again from MAP as given and the face stays
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const auto [faces, groups] = ownGroups(box);
  std::vector<I4> map(6, 1);
  resulttest::repairResults() = {1};
  resulttest::phaseFiveFailures() = 1;
  I4 elem = num(box.volume), ier = 0;
  isim77(elem, 6, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  const std::vector<I4> now = facesOf(elem);
  ASSERT_EQ(now.size(), 6u);
  for (const I4 m : map) EXPECT_NE(std::find(now.begin(), now.end(), m), now.end());
  expectClean();
}

// ---- isim02's own failures, as the simplification meets them ----

// The halves of a cylinder on two surfaces listed as one group: after the merged surface is
// made, one call fails as scripted.  isim02 traces its stage with the IER, and the
// simplification fails at stage 6 with that IER (a negative one traced as it is, then 89),
// leaving the solid, MAP and the surfaces as they were.
TEST_F(Simplify, AFailureOfTheJoiningFailsTheCallAtItsStage) {
  enum class Scripted { conversion, rewrite, pointErase };
  struct Case {
    std::string name;
    Scripted what;
    I4 nth, ier;
    int surface;  // conversions: of this half's surface (0, 1)
    I4 stage;     // isim02's
    I4 returned;  // isim77's IER
  };
  const Case cases[] = {
      {"first old surface not read", Scripted::conversion, 1, 27, 0, 5, 27},
      {"second old surface not read", Scripted::conversion, 1, 27, 1, 5, 27},
      {"chain walk", Scripted::conversion, 2, 27, 0, 6, 27},
      {"chain head", Scripted::conversion, 3, 27, 0, 7, 27},
      {"erasure", Scripted::conversion, 4, 27, 0, 9, 27},
      {"edge rewrite", Scripted::rewrite, 1, 9, 0, 4, 9},
      {"shifted cell outside the grid", Scripted::rewrite, 3, -1, 0, 4, 89},
      {"cached point", Scripted::pointErase, 1, 161, 0, 2, 161},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host::reset();
    const hostmodel::HalvedCylinder c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 2}, 1.0, true);
    const std::size_t volumes = hosttest::liveCount(7), surfaces = hosttest::liveCount(5);
    const std::vector<I4> faces = {num(c.faces[0]), num(c.faces[1])};
    const std::vector<I4> groups = {1, 1};
    std::vector<I4> map = {1, 1};
    const I4 old = num(c.volume);
    const I4 surface = num(c.halfSurfaces[std::size_t(k.surface)]);
    resulttest::afterMerge() = [&](I4) {
      switch (k.what) {
        case Scripted::conversion: resulttest::conversionFailure().arm(k.nth, k.ier, surface); break;
        case Scripted::rewrite: resulttest::rewriteFailure().arm(k.nth, k.ier); break;
        case Scripted::pointErase:
          // a point cached on every edge
          for (I4 a = 1; a <= wb::areTable().NBX; ++a)
            if (wb::are(a).I4APPR == 0) wb::are(a).I4APPR = wb::are(a).I4AEX1;
          resulttest::pointEraseFailure().arm(k.nth, k.ier);
          break;
      }
    };
    I4 elem = old, ier = 0;
    hostlog::clear();
    isim77(elem, 2, faces.data(), groups.data(), 0.0, map.data(), ier);
    resulttest::afterMerge() = nullptr;
    EXPECT_EQ(ier, k.returned);
    ASSERT_EQ(hostlog::count(hostlog::Kind::Trace, "ISIM02  "), 1u);
    ASSERT_EQ(hostlog::count(hostlog::Kind::Trace, "ISIM07  "), 1u);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ISIM07  ");
    const I4 code = k.ier > 0 ? 6 + 100 * k.ier : 100 * k.ier - 6;
    EXPECT_EQ(t->code, code);
    const I4 own = k.ier > 0 ? k.stage + 100 * k.ier : 100 * k.ier - k.stage;
    bool traced = false;
    for (const auto& line : hostlog::entries())
      if (line.kind == hostlog::Kind::Trace && line.text == "ISIM02  ") {
        EXPECT_EQ(line.code, own);
        traced = true;
      }
    EXPECT_TRUE(traced);
    EXPECT_EQ(elem, old);
    EXPECT_EQ(map, (std::vector<I4>{1, 1}));
    EXPECT_EQ(hosttest::liveCount(7), volumes);
    EXPECT_EQ(hosttest::liveCount(5), surfaces) << "no merged surface left over";
    EXPECT_EQ(resulttest::conversionFailure().nth, 0) << "the scripted failure was reached";
    EXPECT_EQ(resulttest::rewriteFailure().nth, 0);
    EXPECT_EQ(resulttest::pointEraseFailure().nth, 0);
    expectClean();
  }
}

TEST_F(Simplify, AGroupNotJoinedIsNoFailure) {
  // two opposite sides of a box in one group: not on cells, not on one plane (isim02 -5)
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  const std::vector<I4> faces = {num(box.faces[0]), num(box.faces[1])};
  const std::vector<I4> groups = {1, 1};
  std::vector<I4> map = {1, 1};
  I4 elem = num(box.volume), ier = 0;
  hostlog::clear();
  isim77(elem, 2, faces.data(), groups.data(), 0.0, map.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NE(elem, num(box.volume));
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISIM07  "), 0u);
  ASSERT_EQ(hostlog::count(hostlog::Kind::Trace, "ISIM02  "), 1u);
  EXPECT_NEAR(readSolid(ptr(elem), false).volume, 6.0, 1e-9 * 6.0);
  EXPECT_NE(map[0], map[1]);
  expectClean();
}

// ---- the degenerate-face mode on a strip below TOL(1) ----

// A cylinder whose second half is cut into a wide face and a strip 4.7e-4 wide next to the
// seam (below TOL(1)), its three lateral faces listed in groups of their own.  In the
// degenerate-face mode the strip's surface is merged with its neighbour's first (the halves'
// surfaces become one of 4 x 1 cells), every face's model face takes the work-zone value 1,
// and a listed degenerate face loses its MAP entry when its join root also stands for a
// face that is not degenerate (other than the root itself).  The joins that phase 5's
// rejoining would make are laid in I2FZT by the double where a row asks for them.
TEST_F(Simplify, TheDegenerateFaceModeMergesTheStripsSurfaceAndMapsByRoots) {
  enum Lateral { kHalf, kWide, kStrip };
  struct Join {
    Lateral face, into;
  };
  struct Case {
    std::string name;
    bool repaired;            // the strip's local repair runs (it removes the strip)
    std::vector<Join> joins;  // laid after the rejoining
    // MAP of the strip: 0, or the new face of this lateral face
    int strip;
  };
  constexpr int kZero = -1;
  const Case cases[] = {
      {"no join: its own root", false, {}, kStrip},
      {"strip into the wide face, nothing else there", false, {{kStrip, kWide}}, kWide},
      {"wide face into the strip: the root is degenerate", false, {{kWide, kStrip}}, kStrip},
      {"strip and wide face into the half", false, {{kStrip, kHalf}, {kWide, kHalf}}, kZero},
      {"strip into the wide face, that into the half", false, {{kStrip, kWide}, {kWide, kHalf}}, kZero},
      {"the repair removes the strip", true, {}, kZero},
  };
  const R8 r = 2.0, h = 5.0, strip = 1.5e-4;
  const R8 exact = kPi * r * r * h;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host::reset();
    const hostmodel::StripCylinder c = hostmodel::stripCylinder({0, 0, 0}, {0, 0, h}, r, strip);
    const std::vector<I4> faces = {num(c.faces[0]), num(c.faces[1]), num(c.faces[2])};
    const std::vector<I4> groups = {1, 2, 3};
    std::vector<I4> map = {1, 1, 1};
    const Words before = words();
    I4 calls = 0;
    resulttest::afterFaceJoins() = [&]() {
      if (calls++ > 0) return;  // isim77's own call only
      I4 fac[3] = {0, 0, 0};
      for (I4 f = 1; f <= wb::facTable().NBX; ++f)
        for (int m = 0; m < 3; ++m)
          if (wb::fac(f).IFJELO == faces[std::size_t(m)]) fac[m] = f;
      for (const Join& j : k.joins) wb::fac(fac[j.face]).I2FZT = I2(fac[j.into]);
      if (!k.repaired) resulttest::repairsPassedOver().push_back(fac[kStrip]);
    };
    const I4 old = num(c.volume);
    I4 elem = old, ier = -666;
    isim77(elem, 3, faces.data(), groups.data(), 0.0, map.data(), ier);
    ASSERT_EQ(ier, 0);
    ASSERT_GE(calls, 1);
    ASSERT_GT(elem, 0);
    EXPECT_NE(elem, old);
    EXPECT_EQ(words(), before);
    const std::vector<I4> now = facesOf(elem);
    ASSERT_EQ(now.size(), k.repaired ? 4u : 5u);
    // the half and the wide face map to new faces on one merged surface of 4 x 1 cells
    for (int m : {kHalf, kWide}) ASSERT_NE(std::find(now.begin(), now.end(), map[std::size_t(m)]), now.end());
    const I4 merged = supportOf(ptr(map[kHalf]));
    EXPECT_EQ(supportOf(ptr(map[kWide])), merged);
    EXPECT_NE(merged, num(c.halfSurfaces[0]));
    EXPECT_NE(merged, num(c.halfSurfaces[1]));
    const std::byte* grid = testsupport::zoneOf(merged, 2);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(rec::load<rec::PatchSurfaceRecord>(grid).nu, 4);
    EXPECT_EQ(rec::load<rec::PatchSurfaceRecord>(grid).nv, 1);
    // MAP: the strip's entry by its root; the others by theirs (the strip never stands for
    // another face here)
    bool wideIntoHalf = false, wideIntoStrip = false;
    for (const Join& j : k.joins) {
      wideIntoHalf = wideIntoHalf || (j.face == kWide && j.into == kHalf);
      wideIntoStrip = wideIntoStrip || (j.face == kWide && j.into == kStrip);
    }
    if (k.strip == kZero) {
      EXPECT_EQ(map[kStrip], 0);
    } else {
      ASSERT_NE(std::find(now.begin(), now.end(), map[kStrip]), now.end());
      EXPECT_EQ(supportOf(ptr(map[kStrip])), merged);
      EXPECT_NE(map[kStrip], map[kHalf]);
      if (k.strip == kWide || wideIntoStrip) {
        EXPECT_EQ(map[kStrip], map[kWide]);
      } else {
        EXPECT_NE(map[kStrip], map[kWide]);
      }
    }
    if (wideIntoHalf) {
      EXPECT_EQ(map[kWide], map[kHalf]);
    } else {
      EXPECT_NE(map[kWide], map[kHalf]);
    }
    // the unlisted discs keep the degenerate mode's work-zone value 1; the listed faces
    // hold their positions
    for (std::size_t d = 3; d < 5; ++d) {
      I4 value = -1;
      lecztr(c.faces[d], value);
      EXPECT_EQ(value, 1);
    }
    for (std::size_t m = 0; m < 3; ++m) {
      I4 value = -1;
      lecztr(c.faces[m], value);
      EXPECT_EQ(value, I4(m + 1));
    }
    // the volume within the strip's area times the radius (the strip is 1.5e-4 of a
    // quarter turn wide), whether the strip stays or goes
    EXPECT_NEAR(readSolid(ptr(elem), false).volume, exact, r * h * (r * strip * kPi / 2));
    resulttest::afterFaceJoins() = nullptr;
    resulttest::repairsPassedOver().clear();
    expectClean();
  }
}

TEST_F(Simplify, ARedoAfterTheDegenerateFaceModeKeepsTheFirstRunsMap) {
  // the first repair answers 3: the operation runs again on the first result; the strip
  // that run 1 removed keeps MAP 0, the others name faces of the final solid
  const R8 r = 2.0, h = 5.0, strip = 1.5e-4;
  const hostmodel::StripCylinder c = hostmodel::stripCylinder({0, 0, 0}, {0, 0, h}, r, strip);
  const std::vector<I4> faces = {num(c.faces[0]), num(c.faces[1]), num(c.faces[2])};
  const std::vector<I4> groups = {1, 2, 3};
  std::vector<I4> map = {1, 1, 1};
  const Words before = words();
  resulttest::repairResults() = {3};
  I4 elem = num(c.volume), ier = -666;
  isim77(elem, 3, faces.data(), groups.data(), 0.0, map.data(), ier);
  ASSERT_EQ(ier, 0);
  EXPECT_TRUE(resulttest::repairResults().empty());
  EXPECT_EQ(hosttest::liveCount(7), 2u) << "the solid and the redo's result";
  EXPECT_EQ(words(), before);
  const std::vector<I4> now = facesOf(elem);
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(map[2], 0);
  for (std::size_t m = 0; m < 2; ++m) EXPECT_NE(std::find(now.begin(), now.end(), map[m]), now.end());
  EXPECT_NE(map[0], map[1]);
  EXPECT_NEAR(readSolid(ptr(elem), false).volume, kPi * r * r * h, r * h * (r * strip * kPi / 2));
  expectClean();
}

}  // namespace
