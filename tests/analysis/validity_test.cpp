// The validity check (valvom): sound solids, Boolean results included, answer severity 0
// with every loop junction in counter 1; solids broken on purpose answer the severity of
// their fault; allocations refused in turn.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "boundaries/boundaries.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "report/rptobject.h"
#include "shared/blocks.h"
#include "support/fr1fixtures.h"
#include "support/refusal.h"
#include "support/sweope.h"

namespace {

class Validity : public ::testing::Test {
 protected:
  // Every test starts from a freshly reset host. The table-driven tests reset again for each case,
  // so elements and log entries of one case cannot reach the next.
  void SetUp() override { host::reset(); }
};

// Every field starts at -1, so an output that valvom left unwritten would fail the comparisons
// with 0 instead of passing by chance.
struct Verdict {
  I4 result = -1, ier = -1, severity = -1;
  I4 counts[5] = {-1, -1, -1, -1, -1}, second[5] = {-1, -1, -1, -1, -1};
};

Verdict check(hostmodel::Ptr element, I4 option = 0) {
  Verdict v;
  v.result = valvom(hostmodel::num(element), option, v.counts, v.second, v.severity, v.ier);
  return v;
}

// A Boolean of two solids through the operand-list entry: its one result volume.
hostmodel::Ptr boolean(I4 opcode, hostmodel::Ptr a, hostmodel::Ptr b) {
  // The operation runs between BeginReport and EndReport, and its results are read only after it
  // has answered 0 errors.
  EXPECT_EQ(ZORRptObject::BeginReport(), 0);
  std::vector<I4> results;
  EXPECT_EQ(testsupport::sweopeOf(opcode, a, b, results), 0);
  ZORRptObject::EndReport();
  EXPECT_EQ(results.size(), 1u);
  // A function that returns a value cannot use the ASSERT macros, so an empty result list is
  // handed on as 0, which the caller's ASSERT_NE then stops on.
  return results.empty() ? 0 : results[0];
}

TEST_F(Validity, SoundSolidsAnswerNoFinding) {
  struct Case {
    const char* name;
    std::function<hostmodel::Ptr()> make;
    // A loop has as many junctions as edges. A plain box gives 6 faces times 4 edges, 24; the box
    // tiled with n = 3 gives 6 faces times 9 tiles times 4 edges, 216.
    I4 junctions;  // -1: any number, the check only that none is off
  } cases[] = {
      {"box", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}).volume; }, 24},
      {"box as VEL", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}, true).volume; }, 24},
      // Two lateral halves of four edges, two discs of two half circles.
      {"cylinder", [] { return hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 3).volume; }, 12},
      {"halved cylinder", [] { return hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3, true).volume; }, 12},
      {"box with a hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).volume; }, -1},
      {"tiled box n = 3", [] { return hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 3).volume; }, 216},
      {"box union box",
       [] {
         const auto a = hostmodel::box({0, 0, 0}, {10, 10, 10});
         const auto b = hostmodel::box({5, 5, 5}, {15, 15, 15});
         return boolean(1, a.volume, b.volume);
       },
       -1},
      {"box minus halved cylinder",
       [] {
         const auto a = hostmodel::box({0, 0, 0}, {10, 10, 10});
         const auto c = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 2);
         return boolean(3, a.volume, c.volume);
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset must come before make(), since it would discard the solid just built.
    host::reset();
    const auto solid = c.make();
    ASSERT_NE(solid, 0);
    const Verdict v = check(solid);
    EXPECT_EQ(v.result, 0);
    EXPECT_EQ(v.ier, 0);
    EXPECT_EQ(v.severity, 0);
    if (c.junctions >= 0) {
      EXPECT_EQ(v.counts[0], c.junctions);
    }
    // This also covers the cases marked -1: a check that visited no loop would report no faults
    // either, so at least one junction has to be counted.
    EXPECT_GT(v.counts[0], 0);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(v.counts[k], 0) << "counter " << k + 1;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(v.second[k], 0);
    // With option 11 the verdict stays the same but all five counters come back 0, even the
    // junction count. The second run on the same solid also shows that the first left it fit to be
    // checked again.
    const Verdict quiet = check(solid, 11);
    EXPECT_EQ(quiet.severity, 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(quiet.counts[k], 0);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// The plane record (nine doubles) of a support, to be broken in place.
R8* planeRecord(hostmodel::Ptr plane) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(plane, 2, address, length), 0);
  // The pointer leads into the element's own zone, not to a copy, so a write through it changes
  // the plane that valvom will read.
  return reinterpret_cast<R8*>(blk::zoneStart(address));
}

TEST_F(Validity, BrokenSolids) {
  struct Case {
    const char* name;
    std::function<hostmodel::Ptr()> make;
    // gaps has three states: 1 wants counter 5 above 0, 0 wants it to be exactly 0, and -1 leaves
    // it unchecked.
    I4 severity, gaps;  // gaps: counter 5 expected above 0
  } cases[] = {
      {"skin, one sense reversed",
       [] {
         const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
         // Only the third face disagrees with its neighbours, which is enough for severity 2.
         return hostmodel::skin({b.faces.begin(), b.faces.end()}, {1, 1, -1, 1, 1, 1});
       },
       2, 0},
      {"skin, all senses reversed",
       [] {
         const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
         // Turning all six faces together keeps them consistent with one another. The check on a
         // skin is of relative orientation, so this is as sound as the case with every sense 1.
         return hostmodel::skin({b.faces.begin(), b.faces.end()}, {-1, -1, -1, -1, -1, -1});
       },
       0, 0},
      {"skin of the box",
       [] {
         const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
         return hostmodel::skin({b.faces.begin(), b.faces.end()}, {1, 1, 1, 1, 1, 1});
       },
       0, 0},
      {"plane origin beyond TOL(3)",
       [] {
         const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
         // The value is taken from the tolerance itself, so it stays at twice the bound if TOL(3)
         // is set differently.
         planeRecord(b.planes[0])[0] = 2.0 * blk::TOL(3);
         return b.volume;
       },
       4, -1},
      {"plane normal not of unit length",
       [] {
         const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
         R8* p = planeRecord(b.planes[5]);
         // The normal's components lie three doubles apart, at 1, 4 and 7. Scaling them all by
         // 1.01 keeps the direction and spoils only the length.
         for (int k : {1, 4, 7}) p[k] *= 1.01;
         return b.volume;
       },
       4, -1},
      {"an edge on another support",
       [] { return hostmodel::boxWithOffPlaneEdge({0, 0, 0}, {10, 10, 10}, 2, 1).volume; }, 1, 0},
      // The fin also leaves the skin's orientation undecided: both kinds of finding.
      {"an edge on three faces",
       [] {
         const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
         const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
         // Passing the box edge as the last argument puts this segment on that edge's chain, which
         // gives the edge its third face. The other two sides of the triangle belong to the fin
         // alone.
         const auto x = hostmodel::segment(plane, {0, 0}, {10, 0}, b.edges[4][0]);
         const auto y = hostmodel::segment(plane, {10, 0}, {0, -10});
         const auto z = hostmodel::segment(plane, {0, -10}, {0, 0});
         const auto fin = hostmodel::face({{x, y, z}});
         std::vector<hostmodel::Ptr> faces(b.faces.begin(), b.faces.end());
         faces.push_back(fin);
         return hostmodel::skin(faces, {1, 1, 1, 1, 1, 1, 1});
       },
       3, 0},
      {"a loop gap above TOL(1)",
       [] {
         const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
         const auto a = hostmodel::segment(plane, {0, 0}, {1, 0});
         const auto b = hostmodel::segment(plane, {1, 0}, {1, 1});
         const auto c = hostmodel::segment(plane, {1, 1}, {0, 1});
         // The last side stops at (0, 0.01) while the first starts at (0, 0), so the loop stays
         // open by 0.01. The other three junctions meet exactly.
         const auto d = hostmodel::segment(plane, {0, 1}, {0, 0.01});
         return hostmodel::skin({hostmodel::face({{a, b, c, d}})}, {1});
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const auto solid = c.make();
    const Verdict v = check(solid);
    // A broken solid is still a successful call: result and ier tell whether the check could run,
    // and the fault appears only in severity and the counters.
    EXPECT_EQ(v.result, 0);
    EXPECT_EQ(v.ier, 0);
    EXPECT_EQ(v.severity, c.severity);
    if (c.gaps > 0) {
      EXPECT_GT(v.counts[4], 0);
    } else if (c.gaps == 0) {
      EXPECT_EQ(v.counts[4], 0);
    }
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Validity, RefusesWhatIsNotASolid) {
  const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  // The log is cleared after the box is built, so the trace read below can only come from valvom.
  hostlog::clear();
  const Verdict v = check(b.faces[0]);
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(v.ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  // The last three digits of the trace code repeat ier: 37027 for 27.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 37027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "VALVOM  ");
  I4 counts[5], second[5], severity = 0, ier = 0;
  // A number given to no element here answers 14, distinct from the 27 for an element of the wrong
  // kind.
  EXPECT_EQ(valvom(99999, 0, counts, second, severity, ier), 1);
  EXPECT_EQ(ier, 14);
}

TEST_F(Validity, RefusesEachAllocation) {
  for (const bool hole : {false, true}) {
    SCOPED_TRACE(hole);
    host::reset();
    const auto solid = hole ? hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).volume
                            : hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
    // Counted once the solid exists, so the comparison after the refusals shows any element that
    // an interrupted check left behind or erased.
    const std::size_t elements = hosttest::liveCount();
    // The setup step is empty on purpose: the same solid serves every round, so each refused check
    // must leave it usable for the next. 36 is the ier expected for a refusal.
    testsupport::refuseEachAllocationInTurn([] {},
                                            [&] {
                                              const Verdict v = check(solid);
                                              return v.ier;
                                            },
                                            36);
    EXPECT_EQ(hosttest::liveCount(), elements);
    EXPECT_EQ(check(solid).severity, 0);
  }
}

// Explicit boundaries: an FR2 of the box's faces is checked through its explosion (the
// skins erased again), an FR1 through its curves; the host's face output is as it was.
TEST_F(Validity, ExplicitBoundaries) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end()), senses(6, 1);
  // crefr2 takes the face counts by address, so this single number acts as an array for one skin
  // of six faces.
  const I4 six = 6;
  I4 fr2 = 0, ier = -1;
  crefr2(0, 1, &six, faces.data(), senses.data(), fr2, ier);
  ASSERT_EQ(ier, 0);
  const fr1fx::Contours square = fr1fx::lines(
      {{{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}}});
  std::vector<I4> s4(4, 0);
  I4 fr1 = 0;
  crefr1(1, square.sizes.data(), 4, square.curves.data(), fr1fx::kFalse, s4.data(), fr1, ier);
  ASSERT_EQ(ier, 0);
  for (const bool output : {true, false}) {
    SCOPED_TRACE(output);
    I4 saved = 0;
    // Output is switched off first in both rounds and switched on again only for the first, so
    // each round starts from a known state whatever the previous one left.
    tofaof(saved);
    if (output) tofaon(-1);
    // The explosion's skins and faces are erased again (soxeff leaves their edges, planes
    // and lines).
    const std::size_t skins = hosttest::liveCount(13), faceCount = hosttest::liveCount(6);
    Verdict v;
    v.result = valvom(hostmodel::num(fr2), 0, v.counts, v.second, v.severity, v.ier);
    EXPECT_EQ(v.result, 0);
    EXPECT_EQ(v.ier, 0);
    EXPECT_EQ(v.severity, 0);
    // The explosion yields the box's six faces of four edges, hence the same 24 junctions as the
    // box itself.
    EXPECT_EQ(v.counts[0], 24);
    EXPECT_EQ(hosttest::liveCount(13), skins);
    EXPECT_EQ(hosttest::liveCount(6), faceCount);
    EXPECT_EQ(hosttest::faceOutput(), output);
    // The FR1 is checked without leaving anything behind, so here the total count must hold. It is
    // taken after the FR2 check, which does add elements.
    const std::size_t elements = hosttest::liveCount();
    v.result = valvom(fr1, 0, v.counts, v.second, v.severity, v.ier);
    EXPECT_EQ(v.result, 0);
    EXPECT_EQ(v.ier, 0);
    EXPECT_EQ(v.severity, 0);
    EXPECT_EQ(hosttest::liveCount(), elements);
    EXPECT_EQ(hosttest::faceOutput(), output);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    // The second round ends with the output off. It is turned on here because the last expectation
    // of the test needs it on before the crossing contours are checked.
    tofaon(-1);
  }
  // An FR1 of two contours that cross: a finding, and the face output put back.
  const fr1fx::Contours crossing = fr1fx::lines(
      {{{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}},
       {{{0.5, 0.5, 0}, {1.5, 0.5, 0}}, {{1.5, 0.5, 0}, {1.5, 1.5, 0}}, {{1.5, 1.5, 0}, {0.5, 1.5, 0}},
        {{0.5, 1.5, 0}, {0.5, 0.5, 0}}}});
  // The two contours are unit squares, the second shifted by 0.5 in x and y. Each is closed in
  // itself, but their sides cross at (1, 0.5) and (0.5, 1), which gives severity 1.
  I4 bowTie = 0;
  std::vector<I4> s8(8, 0);
  crefr1(2, crossing.sizes.data(), 8, crossing.curves.data(), fr1fx::kFalse, s8.data(), bowTie, ier);
  ASSERT_EQ(ier, 0);
  Verdict v;
  v.result = valvom(bowTie, 0, v.counts, v.second, v.severity, v.ier);
  EXPECT_EQ(v.result, 0);
  EXPECT_EQ(v.severity, 1);
  // The face output has to be restored when there is a finding too, not only after a sound result.
  EXPECT_TRUE(hosttest::faceOutput());
}

}  // namespace
