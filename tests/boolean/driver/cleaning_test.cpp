// The cleaning operator (iss043, iss443) on model solids, its environment reader
// (getenvnum), the face links across the reload (iss049) and the passes iss044, iss045 and
// iss048 on loaded solids.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/fixture.h"
#include "cleaning_doubles.h"
#include "host/report/zortest.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "support/refusal.h"
#include "support/solidreading.h"
#include "support/workbasetables.h"

namespace {

using bdtest::num;
using cleaningtest::doubles;
using testsupport::workBaseTables;

constexpr const char* kVariable = "ExportK7CleanTolerance";

class Cleaning : public bdtest::Boolean {
 protected:
  void SetUp() override {
    bdtest::Boolean::SetUp();
    cleaningtest::resetDoubles();
  }
  void TearDown() override {
    cleaningtest::resetDoubles();
    bdtest::Boolean::TearDown();
  }

  struct Answer {
    I4 vol = -1;
    I4 newSolid = -1;
    I4 ier = -1;
  };
  static Answer clean(I4 solid, R8 tolerance, I4 mode = 0) {
    Answer a;
    EXPECT_EQ(iss443(solid, a.vol, a.newSolid, tolerance, mode, 0, a.ier), 0);
    return a;
  }
  static Answer cleanFromEnvironment(I4 solid) {
    Answer a;
    EXPECT_EQ(iss043(solid, a.vol, a.newSolid, 0, 0, a.ier), 0);
    return a;
  }
  static std::vector<I4> traces(const char* name) {
    std::vector<I4> out;
    for (const hostlog::Entry& t : hostlog::entries())
      if (t.kind == hostlog::Kind::Trace && t.text == name) out.push_back(t.code);
    return out;
  }
  // Faces of the loaded volume, in walk order.
  static std::vector<I4> facesOf(I4 vol) {
    std::vector<I4> out;
    I4 dom = 0, f = 0;
    while (isblvf(vol, dom, f, f) == 0 && f > 0 && out.size() < 1000) out.push_back(f);
    return out;
  }
  // The support element of a model edge or face (element numbers).
  static I4 supportOf(I4 element) {
    I4 pointer = 0, e = 0, support = 0, type = 0, number = 0;
    EXPECT_EQ(giucnz(element, pointer, e), 0);
    recfon(pointer, support, type);
    EXPECT_EQ(giurec(support, number, e), 0);
    return number;
  }
};

// ---- the operator ----

TEST_F(Cleaning, ABoxNoPassChangesStaysLoadedAndIsNotWritten) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const std::size_t elements = hosttest::liveCount();
  const Answer a = clean(num(box.volume), 0.0);
  EXPECT_EQ(a.ier, 0);
  EXPECT_EQ(a.newSolid, 0);
  ASSERT_GE(a.vol, 1);
  EXPECT_EQ(wb::vol(a.vol).IVJEL, num(box.volume));
  EXPECT_EQ(facesOf(a.vol).size(), 6u);
  EXPECT_GE(wb::WorkBaseNesting, 1);
  EXPECT_EQ(hosttest::liveCount(), elements);
  EXPECT_EQ(doubles().repairedFaces.size(), 6u);
  testsupport::expectSound(workBaseTables());
}

TEST_F(Cleaning, AnEdgeOnASecondPlaneIsPutBackAndTheSolidRewritten) {
  constexpr int kFace = 2, kEdge = 1;  // face y = 0, its second edge
  const hostmodel::BoxWithOffPlaneEdge box = hostmodel::boxWithOffPlaneEdge({0, 0, 0}, {10, 10, 10}, kFace, kEdge);
  ASSERT_EQ(supportOf(num(box.edges[kFace][kEdge])), num(box.secondPlane));
  // attributes and zones of the old volume and of the face whose edge is put back
  const std::vector<std::uint64_t> zone1{11, 12}, zone173{173, 1730, 17300}, zone177{177}, faceZone173{5, 6};
  I4 address = 0, e = 0;
  ASSERT_EQ(ajodes(box.volume, 1, 2, zone1.data(), 1, address, e), 0);
  ASSERT_EQ(ajodes(box.volume, 173, 3, zone173.data(), 1, address, e), 0);
  ASSERT_EQ(ajodes(box.volume, 177, 1, zone177.data(), 1, address, e), 0);
  ASSERT_EQ(ajodes(box.faces[kFace], 173, 2, faceZone173.data(), 1, address, e), 0);
  ASSERT_EQ(modvis(box.volume, 0x1234), 0);
  ASSERT_EQ(modvis(box.faces[kFace], 0x4321), 0);
  const std::size_t volumesBefore = hosttest::liveCount(7);
  const std::vector<std::string> faults = hosttest::checkStore();  // the fixture's own face

  const Answer a = clean(num(box.volume), 0.0);
  ASSERT_EQ(a.ier, 0);
  ASSERT_GT(a.newSolid, 0);
  EXPECT_NE(a.newSolid, num(box.volume));
  EXPECT_EQ(hosttest::liveCount(7), volumesBefore + 1);
  // reloaded: the work data base holds the new solid
  ASSERT_GE(a.vol, 1);
  EXPECT_EQ(wb::vol(a.vol).IVJEL, a.newSolid);
  const std::vector<I4> faces = facesOf(a.vol);
  ASSERT_EQ(faces.size(), 6u);
  // every edge of the new solid lies on its face's support; each reloaded face is linked
  // to the old face it stands for, the face whose edge was put back among the replaced ones
  std::set<I4> oldFaces, linkedTo, expected;
  for (const I4 f : box.faces) expected.insert(num(f));
  for (const I4 f : faces) {
    const I4 model = wb::fac(f).IFJEL;
    I4 loop = 0, edge = 0;
    while (isblva(f, loop, edge, edge) == 0 && edge > 0)
      EXPECT_EQ(supportOf(wb::are(edge).IAJEL), supportOf(model)) << "face " << f;
    oldFaces.insert(wb::fac(f).IFJELO);
    if (wb::fac(f).IFJELO != model) linkedTo.insert(wb::fac(f).IFJELO);
  }
  EXPECT_EQ(oldFaces, expected);
  EXPECT_EQ(linkedTo.count(num(box.faces[kFace])), 1u);
  // the volume it encloses, and the attributes carried over
  const I4 newVolume = hostmodel::ptr(a.newSolid);
  const testsupport::Reading r = testsupport::readSolid(newVolume);
  EXPECT_NEAR(r.volume, 1000.0, 1e-9 * 1000);
  I4 word = 0;
  ASSERT_EQ(lecivi(newVolume, word), 0);
  EXPECT_EQ(word, 0x1234);
  for (const auto& [zone, words] : {std::pair{1, zone1}, std::pair{173, zone173}, std::pair{177, zone177}}) {
    I4 length = 0;
    const std::byte* z = testsupport::zoneOf(newVolume, zone, &length);
    ASSERT_NE(z, nullptr) << "zone " << zone;
    ASSERT_EQ(length, I4(words.size())) << "zone " << zone;
    EXPECT_EQ(std::memcmp(z, words.data(), words.size() * 8), 0) << "zone " << zone;
  }
  int carried = 0;
  for (const I4 f : faces) {
    if (wb::fac(f).IFJELO == wb::fac(f).IFJEL || wb::fac(f).IFJELO != num(box.faces[kFace])) continue;
    ASSERT_EQ(lecivi(hostmodel::ptr(wb::fac(f).IFJEL), word), 0);
    EXPECT_EQ(word, 0x4321);
    I4 length = 0;
    const std::byte* z = testsupport::zoneOf(hostmodel::ptr(wb::fac(f).IFJEL), 173, &length);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(std::memcmp(z, faceZone173.data(), 16), 0);
    ++carried;
  }
  EXPECT_EQ(carried, 1);
  EXPECT_EQ(doubles().attributesCalls, 1);
  EXPECT_EQ(hosttest::checkStore(), faults);
  EXPECT_TRUE(hosttest::checkMemory().empty());
  EXPECT_EQ(hosttest::liveTableCount(), workBaseTables());
}

TEST_F(Cleaning, TheCleanToleranceComesFromAPositiveFiniteValueOnly) {
  const R8 tol1 = blk::TOL(1);
  struct Case {
    const char* text;  // nullptr: unset
    R8 expected;
  };
  const std::string quarter = std::to_string(tol1 / 4);
  const Case cases[] = {
      {nullptr, tol1}, {"0", tol1},     {"1e9", tol1},   {quarter.c_str(), std::stod(quarter)},
      {"abc", tol1},   {"", tol1},      {"-1e-4", tol1}, {"nan", tol1},
      {"inf", tol1},   {"-inf", tol1},
  };
  for (const Case& c : cases) {
    host::reset();
    cleaningtest::resetDoubles();
    if (c.text) zor::test::setEnv(kVariable, c.text); else zor::test::unsetEnv(kVariable);
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const Answer a = cleanFromEnvironment(num(box.volume));
    EXPECT_EQ(a.ier, 0) << (c.text ? c.text : "unset");
    ASSERT_FALSE(doubles().repairTolerances.empty());
    for (const R8 t : doubles().repairTolerances) EXPECT_EQ(t, c.expected) << (c.text ? c.text : "unset");
    while (wb::WorkBaseNesting > 0) istdel();
  }
  // the argument of iss443 follows the same rule
  const R8 nan = std::numeric_limits<R8>::quiet_NaN(), inf = std::numeric_limits<R8>::infinity();
  for (const auto& [asked, expected] : std::vector<std::pair<R8, R8>>{
           {0.0, tol1}, {tol1 / 8, tol1 / 8}, {2 * tol1, tol1}, {-tol1, tol1}, {nan, tol1}, {inf, tol1}}) {
    host::reset();
    cleaningtest::resetDoubles();
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    EXPECT_EQ(clean(num(box.volume), asked).ier, 0);
    ASSERT_FALSE(doubles().repairTolerances.empty());
    EXPECT_EQ(doubles().repairTolerances.front(), expected) << asked;
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

TEST_F(Cleaning, ALoadAnswering15IsTriedAtTwiceAndFourTimesTheTolerance) {
  const R8 tol1 = blk::TOL(1);
  struct Case {
    std::vector<I4> statuses;
    I4 ier;
    std::vector<R8> tolerances;
  };
  const Case cases[] = {
      {{15, 0}, 0, {tol1, 2 * tol1}},
      {{15, 15, 0}, 0, {tol1, 2 * tol1, 4 * tol1}},
      {{15, 15, 15, 0}, 15, {tol1, 2 * tol1, 4 * tol1}},  // no fourth try
      {{27}, 27, {tol1}},
      {{15, 202}, 202, {tol1, 2 * tol1}},
  };
  for (const Case& c : cases) {
    host::reset();
    cleaningtest::resetDoubles();
    doubles().loadStatuses.assign(c.statuses.begin(), c.statuses.end());
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const Answer a = clean(num(box.volume), 0.0);
    EXPECT_EQ(a.ier, c.ier);
    EXPECT_EQ(doubles().loadTolerances, c.tolerances);
    if (c.ier != 0) {
      EXPECT_EQ(traces("ISS043;"), std::vector<I4>{1 + 100 * c.ier});
      EXPECT_EQ(a.newSolid, 0);
      EXPECT_EQ(a.vol, 0);
    }
    while (wb::WorkBaseNesting > 0) istdel();
    testsupport::expectSound();
  }
}

// A cylinder whose lateral side is one face along both sides of its seam (bad input): the
// load refuses it (IER 27, the face named) and the cleaning fails at its first step, with
// nothing loaded and nothing written.
TEST_F(Cleaning, AOneFaceCylinderIsRefusedAtItsLoad) {
  const hostmodel::OneFaceCylinder c = hostmodel::oneFaceCylinder({0, 0, 0}, {0, 0, 10}, 3);
  const std::size_t elements = hosttest::liveCount();
  hostlog::clear();
  const Answer a = clean(num(c.volume), 0.0);
  EXPECT_EQ(a.ier, 27);
  EXPECT_EQ(a.newSolid, 0);
  EXPECT_EQ(a.vol, 0);
  EXPECT_EQ(traces("ISTCHA_COUTURE_DANS_LA_FACE;"), std::vector<I4>{-num(c.faces[0])});
  EXPECT_EQ(traces("ISS043;"), std::vector<I4>{1 + 100 * 27});
  EXPECT_EQ(hosttest::liveCount(), elements);
  while (wb::WorkBaseNesting > 0) istdel();
  testsupport::expectSound();
}

TEST_F(Cleaning, TheFaceRepairGoesBackOneFaceAfterARepairThatMayHaveRemovedTheFace) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  // the second face answers 1 once: it is repaired again, then the walk goes on
  int answered = 0;
  std::vector<I4> order;
  doubles().faceRepair = [&](I4 f, I4& status, I4& ier) {
    order.push_back(f);
    if (order.size() == 2 && answered++ == 0) {
      status = 1;
      ier = 0;
      return true;
    }
    return false;
  };
  Answer a = clean(num(box.volume), 0.0);
  EXPECT_EQ(a.ier, 0);
  ASSERT_GE(a.vol, 0);
  EXPECT_EQ(order.size(), 7u);
  if (order.size() == 7) {
    EXPECT_EQ(order[1], order[2]);
  }
  EXPECT_GT(a.newSolid, 0);  // the repair's answer counts as a change
}

TEST_F(Cleaning, AFaceRepairThatRemovesTheFirstFaceStartsAgainFromTheNewFirstFace) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  std::vector<I4> order;
  doubles().faceRepair = [&](I4 f, I4& status, I4& ier) {
    order.push_back(f);
    if (order.size() != 1) return false;
    // the face taken out of its domain, as a repair that removes it does
    DomRecord& d = wb::dom(wb::fac(f).I4FDOM);
    d.I4DFPR = wb::fac(f).I4FSUI;
    wb::fac(f).I4FSUI = -1;
    status = 1;
    ier = 0;
    return true;
  };
  clean(num(box.volume), 0.0);
  ASSERT_EQ(order.size(), 6u);  // the first face, then the five left from the new first one
  EXPECT_EQ(std::set<I4>(order.begin(), order.end()).size(), 6u);
}

TEST_F(Cleaning, AFaceRepairAnsweringRemovedForeverEndsTheWalk) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  I4 stuck = 0;
  doubles().faceRepair = [&](I4 f, I4& status, I4& ier) {
    if (stuck == 0 && doubles().repairedFaces.size() == 3) stuck = f;
    if (f != stuck) return false;
    status = 1;  // the face stays where it is
    ier = 0;
    return true;
  };
  const Answer a = clean(num(box.volume), 0.0);
  EXPECT_EQ(a.ier, 0);
  const std::vector<I4>& calls = doubles().repairedFaces;
  const auto stuckCalls = std::count(calls.begin(), calls.end(), stuck);
  EXPECT_GT(stuckCalls, 1);
  EXPECT_LE(stuckCalls, 8);  // at most FAC's record count of returns, and the first
  // the faces after it are still repaired
  std::set<I4> seen(calls.begin(), calls.end());
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(Cleaning, AFailureAfterPhase5LeavesNoSecondSolid) {
  const hostmodel::BoxWithOffPlaneEdge box = hostmodel::boxWithOffPlaneEdge({0, 0, 0}, {10, 10, 10}, 2, 1);
  const std::size_t elements = hosttest::liveCount();
  const std::vector<std::string> faults = hosttest::checkStore();  // the fixture's own face
  doubles().attributesIer = 27;
  const Answer a = clean(num(box.volume), 0.0);
  EXPECT_EQ(a.ier, 27);
  EXPECT_EQ(a.newSolid, 0);
  EXPECT_EQ(traces("ISS043;"), std::vector<I4>{14 + 100 * 27});
  EXPECT_EQ(hosttest::liveCount(), elements);
  ASSERT_GE(a.vol, 1);
  EXPECT_EQ(wb::vol(a.vol).IVJEL, num(box.volume));
  for (const I4 f : facesOf(a.vol)) {
    I4 pointer = 0, e = 0;
    if (wb::fac(f).IFJEL != 0) {
      EXPECT_EQ(giucnz(wb::fac(f).IFJEL, pointer, e), 0) << "face " << f;
    }
  }
  EXPECT_EQ(hosttest::checkStore(), faults);
  EXPECT_EQ(hosttest::liveTableCount(), workBaseTables());
}

TEST_F(Cleaning, EachAllocationRefusedInTurnLeavesTheModelAsItWas) {
  std::size_t elements = 0;
  I4 solid = 0;
  std::string described;
  std::vector<std::string> faults;
  int afterPhase5 = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        cleaningtest::resetDoubles();
        const I4 pointer = hostmodel::boxWithOffPlaneEdge({0, 0, 0}, {10, 10, 10}, 2, 1).volume;
        solid = num(pointer);
        described = hosttest::describe(pointer);
        elements = hosttest::liveCount();
        faults = hosttest::checkStore();
      },
      [&] {
        const Answer a = clean(solid, 0.0);
        if (a.ier != 0) {
          EXPECT_EQ(a.newSolid, 0);
          EXPECT_EQ(hosttest::liveCount(), elements);
          EXPECT_EQ(hosttest::describe(hostmodel::ptr(solid)), described);
          afterPhase5 += doubles().attributesCalls;
        }
        return a.ier;
      },
      ier::kAllocationRefused,
      [&] {
        EXPECT_EQ(hosttest::checkStore(), faults);
        while (wb::WorkBaseNesting > 0) istdel();
      },
      [] { return true; }, workBaseTables);
  EXPECT_GT(afterPhase5, 0);  // refusals met once the new solid was written (the reload's)
}

TEST_F(Cleaning, ASolidMadeInGhostModeIsWrittenInItsGeometryModelWithTheBracketClosed) {
  const I4 model = hosttest::currentModel();
  const I4 geometryModel = hosttest::newModel();
  hosttest::setGeometryModel(model, geometryModel);
  cdb::setGhostMode(true);
  const hostmodel::BoxWithOffPlaneEdge box = hostmodel::boxWithOffPlaneEdge({0, 0, 0}, {10, 10, 10}, 2, 1);
  cdb::setGhostMode(false);
  ASSERT_NE(lelfan(box.volume) & 1, 0);
  const Answer a = clean(num(box.volume), 0.0);
  ASSERT_EQ(a.ier, 0);
  ASSERT_GT(a.newSolid, 0);
  I4 written = 0;
  ASSERT_EQ(rececc(hostmodel::ptr(a.newSolid), written), 0);
  EXPECT_EQ(written, geometryModel);
  EXPECT_EQ(hosttest::currentModel(), model);
  EXPECT_FALSE(cdb::ghostMode());
}

TEST_F(Cleaning, ACanonicalDescriptionThatDoesNotFitItsGridIsDeletedWithoutARewrite) {
  for (const bool spoilt : {false, true}) {
    host::reset();
    const hostmodel::Cylinder c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3);
    I4 address = 0, length = 0;
    ASSERT_EQ(adres1(c.surface, 51, address, length), 0);
    if (spoilt) {
      // radii no longer those of the grid
      auto d = rec::load<rec::CylinderDescription>(blk::zoneStart(address));
      ASSERT_EQ(d.head.kind, rec::CanonicalSurfaceRecord::kCylinder);
      d.radiusA *= 2;
      d.radiusB *= 2;
      rec::store(blk::zoneStart(address), d);
    }
    const std::size_t elements = hosttest::liveCount();
    const Answer a = clean(num(c.volume), 0.0);
    EXPECT_EQ(a.ier, 0);
    EXPECT_EQ(a.newSolid, 0);
    EXPECT_EQ(hosttest::liveCount(), elements);
    EXPECT_EQ(adres1(c.surface, 51, address, length), spoilt ? 1 : 0) << spoilt;
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

// ---- getenvnum ----

TEST_F(Cleaning, TheEnvironmentReaderTakesTheNamesFirstCharactersAndConvertsByKind) {
  zor::test::setEnv("ZOR_CLEAN_A", "42");
  zor::test::setEnv("ZOR_CLEAN_B", "2.5e-3");
  zor::test::setEnv("ZOR_CLEAN_C", "none");
  zor::test::unsetEnv("ZOR_CLEAN_D");
  struct Case {
    const char* name;
    I4 len;
    I4 kind;
    I4 found;
    I4 integer;
    R8 real;
  };
  const Case cases[] = {
      {"ZOR_CLEAN_Axyz", 11, 1, 1, 42, -1},   // only the first 11 characters name it
      {"ZOR_CLEAN_A", 11, 2, 1, -1, 42},
      {"ZOR_CLEAN_B", 11, 2, 1, -1, 2.5e-3},
      {"ZOR_CLEAN_B", 11, 1, 1, 2, -1},       // "%d" reads the leading 2
      {"ZOR_CLEAN_C", 11, 2, 1, -1, -1},      // no number: found, the value left
      {"ZOR_CLEAN_A", 11, 3, 1, -1, -1},      // another kind converts nothing
      {"ZOR_CLEAN_D", 11, 2, 0, -1, -1},
      {"ZOR_CLEAN_A", 10, 2, 0, -1, -1},      // "ZOR_CLEAN_" is not set
  };
  for (const Case& c : cases) {
    I4 found = -1, integer = -1;
    R8 real = -1;
    getenvnum(c.name, c.len, c.kind, found, integer, real);
    EXPECT_EQ(found, c.found) << c.name << " " << c.len << " " << c.kind;
    EXPECT_EQ(integer, c.integer) << c.name << " " << c.kind;
    EXPECT_EQ(real, c.real) << c.name << " " << c.kind;
  }
}

// ---- iss049 ----

TEST_F(Cleaning, TheFaceLinkListsGrowBeyondTheirFirstHundredAndRelinkAfterAReload) {
  const hostmodel::TiledBox tiled = hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 5);  // 150 faces
  istini();
  I4 vol = 0, e = 0;
  ASSERT_EQ(istchx(num(tiled.volume), 0, nullptr, vol, 2, e), 0);
  ASSERT_EQ(e, 0);
  const std::vector<I4> faces = facesOf(vol);
  ASSERT_EQ(faces.size(), 150u);
  // every face "rewritten" onto a face of its own number + 1 (an element of the store)
  wb::vol(vol).IVJEL = wb::vol(vol).IVJELO + 1;
  for (const I4 f : faces) wb::fac(f).IFJELO = wb::fac(f).IFJEL + 1;
  I4* newList = hosttest::area<I4>(100);
  I4* oldList = hosttest::area<I4>(100);
  FaceLinkList lists[2] = {{0, 0, 100, 0}, {0, 0, 100, 0}};
  iss049(vol, 1, newList, oldList, lists, e);
  ASSERT_EQ(e, 0);
  ASSERT_EQ(lists[0].count, 150);
  ASSERT_EQ(lists[1].count, 150);
  EXPECT_NE(lists[0].handle, 0);
  EXPECT_GE(lists[0].capacity, 150);
  for (I4 k = 1; k <= 150; ++k) {
    EXPECT_EQ(newList[lists[0].start + k - 1], wb::fac(faces[std::size_t(k - 1)]).IFJEL) << k;
    EXPECT_EQ(oldList[lists[1].start + k - 1], wb::fac(faces[std::size_t(k - 1)]).IFJEL + 1) << k;
  }
  // mode 2: each face whose element is listed takes its old element back
  for (const I4 f : faces) wb::fac(f).IFJELO = 0;
  iss049(vol, 2, newList, oldList, lists, e);
  EXPECT_EQ(e, 0);
  for (const I4 f : faces) EXPECT_EQ(wb::fac(f).IFJELO, wb::fac(f).IFJEL + 1) << f;
  for (FaceLinkList& l : lists)
    if (l.handle != 0) detes(l.handle);
  // not rewritten: the note 2, nothing listed; another mode: IER 1
  wb::vol(vol).IVJEL = wb::vol(vol).IVJELO;
  FaceLinkList fresh[2] = {{0, 0, 100, 0}, {0, 0, 100, 0}};
  hostlog::clear();
  iss049(vol, 1, newList, oldList, fresh, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(fresh[0].count, 0);
  EXPECT_EQ(traces("ISS049;"), std::vector<I4>{2});
  hostlog::clear();
  iss049(vol, 3, newList, oldList, fresh, e);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(traces("ISS049;"), std::vector<I4>{101});
  istdel();
}

TEST_F(Cleaning, EachAllocationOfTheFaceLinksRefusedInTurn) {
  I4 vol = 0;
  I4 *newList = nullptr, *oldList = nullptr;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        newList = hosttest::area<I4>(100);
        oldList = hosttest::area<I4>(100);
        istini();
        I4 e = 0;
        ASSERT_EQ(istchx(num(hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 5).volume), 0, nullptr, vol, 2, e), 0);
        wb::vol(vol).IVJEL = wb::vol(vol).IVJELO + 1;
        for (const I4 f : facesOf(vol)) wb::fac(f).IFJELO = wb::fac(f).IFJEL + 1;
      },
      [&] {
        I4 e = 0;
        FaceLinkList lists[2] = {{0, 0, 100, 0}, {0, 0, 100, 0}};
        hostlog::clear();
        iss049(vol, 1, newList, oldList, lists, e);
        if (e != 0) {
          const std::vector<I4> t = traces("ISS049;");
          EXPECT_TRUE(t == std::vector<I4>{3 + 3600} || t == std::vector<I4>{4 + 3600});
        }
        for (FaceLinkList& l : lists)
          if (l.handle != 0) detes(l.handle);
        return e;
      },
      ier::kAllocationRefused, [] { istdel(); }, {}, workBaseTables);
}

// ---- the passes ----

class CleaningPasses : public Cleaning {
 protected:
  I4 load(I4 pointer) {
    istini();
    I4 vol = 0, e = 0;
    EXPECT_EQ(istchx(num(pointer), 0, nullptr, vol, 2, e), 0);
    EXPECT_EQ(e, 0);
    return vol;
  }
  static I4 loopLength(I4 loop) {
    I4 n = 0;
    const I4 first = wb::loo(loop).I4LAPR;
    for (I4 e = first; n < 100; ++n) {
      e = wb::are(e).I4ASUI;
      if (e == first) return n + 1;
    }
    return -1;
  }
};

TEST_F(CleaningPasses, AnEdgeOffItsFacesSupportIsLaidBackOnceAndMarkedRewritten) {
  constexpr int kFace = 3, kEdge = 2;
  const hostmodel::BoxWithOffPlaneEdge box = hostmodel::boxWithOffPlaneEdge({0, 0, 0}, {10, 10, 10}, kFace, kEdge);
  const I4 vol = load(box.volume);
  I4 off = 0;
  for (I4 e = 1; e <= wb::areTable().NBX; ++e)
    if (wb::are(e).IAJEL == num(box.edges[kFace][kEdge])) off = e;
  ASSERT_GT(off, 0);
  const I4 face = wb::are(off).I4ANF;
  const I4 first = wb::loo(wb::fac(face).I4FLPR).I4LAPR;
  I4 changed = -1, ier = -1;
  iss044(vol, changed, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(wb::are(off).IAJEL, 0);
  EXPECT_EQ(wb::are(off).IAJELO, 0);
  EXPECT_EQ(wb::are(off).I4AS1, wb::are(first).I4AS1);
  EXPECT_EQ(wb::fac(face).IFJEL, 0);
  EXPECT_EQ(wb::fac(face).IFJELO, num(box.faces[kFace]));
  // no other edge or face was touched
  I4 rewritten = 0;
  for (I4 e = 1; e <= wb::areTable().NBX; ++e) rewritten += wb::are(e).IAJEL == 0;
  EXPECT_EQ(rewritten, 1);
  // an edge without a model edge is left: a second pass changes nothing
  iss044(vol, changed, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(changed, 0);
}

TEST_F(CleaningPasses, TwinPiecesRunningOppositeWaysAreTurnedBack) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 vol = load(box.volume);
  I4 changed = -1, ier = -1;
  iss045(vol, changed, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(changed, 0);  // a sound box: every pair agrees
  // one edge of a pair turned over: its piece now runs against its twin's
  const I4 e = wb::loo(wb::fac(wb::dom(wb::vol(vol).I4VPR).I4DFPR).I4FLPR).I4LAPR;
  const I4 t = wb::are(e).I4AJUM;
  ASSERT_NE(t, e);
  I4 code = 0;
  ASSERT_EQ(istinv(e, code), 0);
  auto sense = [&] {
    const AreRecord &x = wb::are(e), &y = wb::are(t);
    I4 answer = 0, c = 0;
    EXPECT_EQ(isgcaa(x.I4AZM, wb::pnt(x.I4AEX1).I4PEXT, wb::pnt(x.I4AEX2).I4PEXT, y.I4AZM, wb::pnt(y.I4AEX1).I4PEXT,
                     wb::pnt(y.I4AEX2).I4PEXT, answer, c),
              0);
    return answer;
  };
  ASSERT_EQ(sense(), -1);
  iss045(vol, changed, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(sense(), 1);
}

TEST_F(CleaningPasses, ATwinPieceThatDoesNotCoincideIsLaidOntoItsTwinsSupportAndGivenToIt) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 vol = load(box.volume);
  const I4 a = wb::loo(wb::fac(wb::dom(wb::vol(vol).I4VPR).I4DFPR).I4FLPR).I4LAPR;
  const I4 e = std::max(a, wb::are(a).I4AJUM), t = std::min(a, wb::are(a).I4AJUM);
  ASSERT_NE(e, t);
  // the stretch of t stops at 0.9 of its line: the pair no longer coincides, and both pieces
  // are one arc long, so t's stretch is laid onto e's support and given to e
  const I4 piece = wb::are(t).I4AZM;
  I4 ext = 0, code = 0;
  ASSERT_EQ(isgwre(piece, 1, 0.9, ext, code), 0);
  const I4 end = wb::are(t).I4AEX2;  // both pieces run as their line does
  wb::pnt(end).I4PEXT = ext;
  auto point = [](I4 x, I4 vertex) {
    std::array<R8, 3> p{};
    I4 c = 0;
    const I4 at = wb::pnt(vertex).I4PEXT;
    EXPECT_EQ(isgeva(wb::are(x).I4AZM, 1, &at, 1, p.data(), c), 0);
    return p;
  };
  const std::array<R8, 3> target = point(t, end);
  const I4 faceE = wb::are(e).I4ANF;
  const I4 supportE = wb::fon(wb::are(e).I4AS1).ISJEL;
  I4 changed = -1, ier = -1;
  iss045(vol, changed, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(wb::are(e).IAJEL, 0);
  EXPECT_EQ(wb::fac(faceE).IFJEL, 0);
  // e's piece lies on its own support and ends where t now ends
  I4 kind = 0, next = 0, block = 0, type = 0, fon = 0, words = 0;
  ASSERT_EQ(isgkzbl(wb::are(e).I4AZM, kind, next, block, type, fon, words, code), 0);
  EXPECT_EQ(fon, supportE);
  const std::array<R8, 3> got = point(e, wb::are(e).I4AEX2);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[std::size_t(k)], target[std::size_t(k)], 1e-9) << k;
}

// On the box with a disc inset in its bottom and top: each circle one closed edge, the
// disc's loop and the inner loop of the ring about it (the box's bottom or top face), which
// the walk meets first.
TEST_F(CleaningPasses, ADegenerateLoopOfOneEdgeIsRemovedUnlessItIsTheOuterLoopOfAFaceWithHoles) {
  for (const bool withHole : {false, true}) {
    host::reset();
    const hostmodel::BoxWithDiscs c = hostmodel::boxWithDiscs({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
    const I4 vol = load(c.volume);
    std::vector<I4> rings;
    for (const I4 f : facesOf(vol))
      if (wb::loo(wb::fac(f).I4FLPR).I4LSUI > 0) rings.push_back(f);
    ASSERT_EQ(rings.size(), 2u);
    // the first ring's circle made degenerate: both its ends at the start of its piece
    const I4 ring = rings[0], outer = wb::fac(ring).I4FLPR, loop = wb::loo(outer).I4LSUI;
    const I4 e = wb::loo(loop).I4LAPR, t = wb::are(e).I4AJUM, disc = wb::are(t).I4ANF;
    ASSERT_EQ(loopLength(loop), 1);
    ASSERT_EQ(loopLength(wb::fac(disc).I4FLPR), 1);
    // the other circle: its loops in the other ring and in the other disc
    const I4 otherLoop = wb::loo(wb::fac(rings[1]).I4FLPR).I4LSUI;
    const I4 otherDisc = wb::are(wb::are(wb::loo(otherLoop).I4LAPR).I4AJUM).I4ANF;
    I4 ext = 0, code = 0;
    ASSERT_EQ(isgwre(wb::are(e).I4AZM, 1, 0.0, ext, code), 0);
    wb::pnt(wb::are(e).I4AEX1).I4PEXT = wb::pnt(wb::are(e).I4AEX2).I4PEXT = ext;
    if (withHole) {  // the circle's loop made the ring's outer loop, the box's its hole
      wb::fac(ring).I4FLPR = loop;
      wb::loo(loop).I4LSUI = outer;
      wb::loo(outer).I4LSUI = 0;
    }
    hostlog::clear();
    I4 changed = -1, ier = -1;
    iss048(vol, changed, ier);
    if (withHole) {
      EXPECT_EQ(ier, 27);
      EXPECT_EQ(traces("ISS048;"), std::vector<I4>{2 + 100 * 27});
      EXPECT_GE(wb::are(e).I4ASUI, 0);
      continue;
    }
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(wb::are(e).I4ASUI, -1);
    EXPECT_EQ(wb::are(t).I4ASUI, -1);
    EXPECT_LT(wb::fac(disc).I4FSUI, 0);  // the disc went with its loop
    EXPECT_GE(wb::fac(ring).I4FSUI, 0);  // the ring stays
    // the walk went on: the other circle was cut, in the other ring and the other disc
    EXPECT_EQ(loopLength(otherLoop), 2);
    EXPECT_EQ(loopLength(wb::fac(otherDisc).I4FLPR), 2);
    istdel();
  }
}

TEST_F(CleaningPasses, ALoopOfOneClosedEdgeIsCutAtItsMiddleWithItsTwin) {
  // the box with a disc inset in its bottom and top: four loops of one closed edge, the two
  // discs' and the inner loops of the rings about them
  const hostmodel::BoxWithDiscs c = hostmodel::boxWithDiscs({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const I4 vol = load(c.volume);
  std::vector<I4> closedLoops;
  for (const I4 f : facesOf(vol))
    for (I4 l = wb::fac(f).I4FLPR; l > 0; l = wb::loo(l).I4LSUI)
      if (loopLength(l) == 1) closedLoops.push_back(l);
  ASSERT_EQ(closedLoops.size(), 4u);
  I4 changed = -1, ier = -1;
  iss048(vol, changed, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(changed, 1);
  for (const I4 l : closedLoops) EXPECT_EQ(loopLength(l), 2);
  // the capping was not tried: the edge's ends meet
  EXPECT_TRUE(traces("ISS507  ").empty());
  I4 again = -1;
  iss048(vol, again, ier);
  EXPECT_EQ(again, 0);
}

}  // namespace
