// The split tools (spltrx, spltrxf, spltrxg): planes, limited surfaces and faces made into
// tools, and the Boolean's split of a box by them.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "boolean/result/fixture.h"
#include "booltools/booltools.h"
#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "elements/registry.h"
#include "platform/cdb.h"
#include "platform/report.h"
#include "report/rptobject.h"
#include "support/refusal.h"
#include "support/solidreading.h"
#include "support/sound.h"
#include "support/sweope.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

using hostmodel::Ptr;

// Keeps only the type that lectyp delivers and drops the subtype; a test that needs both calls
// lectyp itself.
I4 typeOf(I4 e) {
  I4 t = 0, s = 0;
  lectyp(e, t, s);
  return t;
}

TEST(SplitTool, FaceBecomesAToolOfItself) {
  host::reset();
  const I4 face = hostmodel::squareFace({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 3, 3);
  const std::string before = hosttest::describe(face);
  struct Case {
    const char* name;
    // The three entries share one signature, so a table of function pointers can put each through
    // the same checks.
    I4 (*entry)(cI, I, I);
    I4 type;
  };
  // The same face goes through each entry in turn; only the type of the resulting tool differs:
  // 253, 13 or 7.
  for (const Case& c : std::vector<Case>{{"spltrxf", spltrxf, 253}, {"spltrxg", spltrxg, 13}, {"spltrx", spltrx, 7}}) {
    SCOPED_TRACE(c.name);
    // Counted afresh in each pass, because the tools of earlier passes stay in the store. An equal
    // count after the call shows that no face was added.
    const std::size_t faces = hosttest::liveCount(6);
    I4 tool = 0, ier = -1;
    ASSERT_EQ(c.entry(face, tool, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_NE(tool, 0);
    EXPECT_EQ(typeOf(tool), c.type);
    // Compares element numbers, so a tool listing an equal copy of the face would fail here.
    EXPECT_EQ(testsupport::partsOf(tool), std::vector<I4>{face});
    EXPECT_EQ(hosttest::liveCount(6), faces);
    EXPECT_TRUE(hosttest::checkStore().empty());
    // The tool loads as one face with its open boundary.
    istini();
    I4 vol = 0;
    ASSERT_EQ(istchx(hostmodel::num(tool), 0, nullptr, vol, 2, ier), 0);
    EXPECT_EQ(wb::facTable().NBX, 1);
    // The loaded face must refer back to the stored face by its number, not just match its shape.
    EXPECT_EQ(wb::fac(1).IFJEL, hostmodel::num(face));
    istdel();
  }
}

// The plane z = 5 halves the cube: each piece measures 10 x 10 x 5 = 500 and has one whole box
// face, four halved ones and the cut, six in all. Both pieces give the same figures, so their
// order does not matter.
TEST(SplitTool, BoxSplitByAPlane) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const Ptr plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> results;
  ASSERT_EQ(testsupport::sweopeOf(4, plane, box.volume, results), 0);
  ASSERT_EQ(results.size(), 2u);
  for (const I4 r : results) {
    EXPECT_EQ(typeOf(r), 253);
    const auto w = p5test::check(r);
    EXPECT_EQ(w.faces, 6);
    EXPECT_NEAR(w.reading.volume, 500.0, 1e-8);
  }
}

}  // namespace

namespace {

TEST(SplitTool, BoxSplitByACylinderSurface) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  // The axis runs from z = -1 to 11, past the box at both ends, so the surface cuts right through
  // the top and the bottom.
  const auto cyl = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  std::vector<I4> results;
  ASSERT_EQ(testsupport::sweopeOf(4, cyl.surface, box.volume, results), 0);
  ASSERT_EQ(results.size(), 2u);
  // The piece inside the cylinder: pi x 3 x 3 x 10, about 282.74, which leaves about 717.26 for
  // the piece around it.
  const R8 inner = std::numbers::pi * 9 * 10;
  std::vector<std::pair<I4, R8>> got;
  for (const I4 r : results) {
    EXPECT_EQ(typeOf(r), 253);
    const auto w = p5test::check(r);
    got.emplace_back(w.faces, w.reading.volume);
  }
  // Pairs sort by face count first, so the order in which the split returns its pieces does not
  // matter. The core comes first with two discs and the cylinder's two side faces (4); the rest
  // has the six box faces and the same two sides (8).
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got[0].first, 4);
  EXPECT_NEAR(got[0].second, inner, 1e-6 * inner);
  EXPECT_EQ(got[1].first, 8);
  EXPECT_NEAR(got[1].second, 1000 - inner, 1e-6 * (1000 - inner));
}

}  // namespace

namespace {

// The tool's zone 2 as the descriptor words it holds.
std::vector<R8> descriptorOf(I4 tool) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(tool, 2, address, length), 0);
  // A length of zero or less gives an empty vector; converted directly, a negative one would
  // become a huge size. The caller checks the size before it reads any record from the words.
  std::vector<R8> words(std::size_t(length > 0 ? length : 0));
  std::memcpy(words.data(), blk::zoneStart(address), words.size() * 8);
  return words;
}

TEST(SplitTool, VelDescriptorsAndTheirBoxes) {
  host::reset();
  // A small face after a large one: each tool has its own box, nothing of the one before.
  const I4 large = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 100, 100);
  const I4 small = hostmodel::squareFace({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const auto cyl = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  struct Case {
    const char* name;
    I4 element, faces, words;
    rec::XyzBox box;
  };
  // Boxes are listed as min and max for x, then y, then z. The cylinder's axis at x = y = 5 with
  // radius 3 gives 2 to 8 both ways. One face and two faces alike take 8 words.
  for (const Case& c : std::vector<Case>{{"large face", large, 1, 8, {0, 100, 0, 100, 0, 0}},
                                         {"small face", small, 1, 8, {1, 2, 2, 3, 3, 3}},
                                         {"cylinder surface", cyl.surface, 2, 8, {2, 8, 2, 8, -1, 11}}}) {
    SCOPED_TRACE(c.name);
    I4 tool = 0, ier = -1;
    ASSERT_EQ(spltrxf(c.element, tool, ier), 0);
    const auto d = descriptorOf(tool);
    // Has to stop the test on a mismatch, since the loads below read at fixed places in these
    // words.
    ASSERT_EQ(I4(d.size()), c.words);
    const auto head = rec::load<rec::VolumeDescriptorHead>(d.data());
    EXPECT_EQ(head.blocks, 1);
    EXPECT_EQ(head.producer, 26594);
    // The bounds may differ from the exact ones by twice TOL(1) plus 1e-4, in either direction.
    EXPECT_NEAR(head.box.xmin, c.box.xmin, 2 * blk::TOL(1) + 1e-4);
    EXPECT_NEAR(head.box.xmax, c.box.xmax, 2 * blk::TOL(1) + 1e-4);
    EXPECT_NEAR(head.box.ymin, c.box.ymin, 2 * blk::TOL(1) + 1e-4);
    EXPECT_NEAR(head.box.ymax, c.box.ymax, 2 * blk::TOL(1) + 1e-4);
    EXPECT_NEAR(head.box.zmin, c.box.zmin, 2 * blk::TOL(1) + 1e-4);
    EXPECT_NEAR(head.box.zmax, c.box.zmax, 2 * blk::TOL(1) + 1e-4);
    const auto block = rec::load<rec::VolumeBlockHead>(d.data(), 6);
    // The block starts at word 6, after five words of head, so its step is what remains: 8 - 5 =
    // 3.
    EXPECT_EQ(block.step, c.words - 5);
    EXPECT_EQ(block.faces, c.faces);
    EXPECT_EQ(block.attribute1, 1);
    EXPECT_EQ(block.attribute2, 1);
    EXPECT_EQ(rec::i32at(rec::word(d.data(), 6), rec::VolumeBlockHead::positionByte(1)), 1);
    // Checked for the one-face tools too: the second position holds 2 even where the block counts
    // a single face.
    EXPECT_EQ(rec::i32at(rec::word(d.data(), 6), rec::VolumeBlockHead::positionByte(2)), 2);
    EXPECT_EQ(I4(testsupport::partsOf(tool).size()), c.faces);
  }
  testsupport::expectSound();
}

TEST(SplitTool, PlanesBecomeFacesOnTheirSharedTwin) {
  host::reset();
  // A plane the model box cuts: a face on a subtype-24 plane with its record; a second
  // request finds that plane again.
  const Ptr plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  I4 tool = 0, ier = -1;
  ASSERT_EQ(spltrxf(plane, tool, ier), 0);
  const I4 face = testsupport::partsOf(tool).at(0);
  I4 support = 0, supportType = 0;
  recfon(face, support, supportType);
  I4 type = 0, subtype = 0;
  lectyp(support, type, subtype);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, 24);
  // The face lies on another plane element than the one passed in; the later requests must lead to
  // this same element.
  EXPECT_NE(support, plane);
  I4 again = 0;
  ASSERT_EQ(spltrxg(plane, again, ier), 0);
  EXPECT_EQ(typeOf(again), 13);
  I4 support2 = 0;
  recfon(testsupport::partsOf(again).at(0), support2, supportType);
  EXPECT_EQ(support2, support);
  // A subtype-24 plane is used itself.
  I4 third = 0;
  // Passes the support found above instead of the original plane, and expects the new face to lie
  // on that very element.
  ASSERT_EQ(spltrx(support, third, ier), 0);
  EXPECT_EQ(typeOf(third), 7);
  recfon(testsupport::partsOf(third).at(0), support2, supportType);
  EXPECT_EQ(support2, support);

  // A plane beyond the model box: the square of half-size TOL(3) - 2 TOL(1) about the foot
  // of the world origin.
  const R8 d = blk::TOL(3) - 2 * blk::TOL(1);
  const R8 z = 2 * blk::TOL(3);
  // The plane's own origin is at x = 7, y = -3 and its axes are turned a quarter, yet the square
  // must be centred on x = y = 0. A square built about the plane's origin would miss the bounds
  // below.
  const Ptr far = hostmodel::plane({7, -3, z}, {0, 1, 0}, {-1, 0, 0});
  ASSERT_EQ(spltrxf(far, tool, ier), 0);
  const I4 square = testsupport::partsOf(tool).at(0);
  const auto edges = testsupport::partsOf(square);
  ASSERT_EQ(edges.size(), 4u);
  // Starts inverted, so that the first end point replaces each bound.
  R8 lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const I4 e : edges) {
    R8 p[6];
    ASSERT_EQ(tmnext(e, p, ier), 0);
    // p holds two points of three coordinates each; k % 3 folds both onto x, y and z, so that k =
    // 1 and k = 4 both widen the y range.
    for (int k = 0; k < 6; ++k) lo[k % 3] = std::min(lo[k % 3], p[k]), hi[k % 3] = std::max(hi[k % 3], p[k]);
  }
  EXPECT_NEAR(lo[0], -d, 1e-6 * d);
  EXPECT_NEAR(hi[0], d, 1e-6 * d);
  EXPECT_NEAR(lo[1], -d, 1e-6 * d);
  EXPECT_NEAR(hi[1], d, 1e-6 * d);
  EXPECT_NEAR(lo[2], z, 1e-6 * z);
  EXPECT_NEAR(hi[2], z, 1e-6 * z);
  testsupport::expectSound();
}

TEST(SplitTool, LimitedSurfacesAndOtherInputs) {
  host::reset();
  const auto cyl = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  I4 tool = 0, ier = -1;
  ASSERT_EQ(spltrxg(cyl.surface, tool, ier), 0);
  EXPECT_EQ(typeOf(tool), 13);
  EXPECT_EQ(testsupport::partsOf(tool).size(), 2u);
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Taken after the cylinder's tool and the box exist, so any later difference comes from the
  // refused calls.
  const std::size_t live = hosttest::liveCount();
  for (I4 (*entry)(cI, I, I) : {spltrx, spltrxf, spltrxg}) {
    hostlog::clear();
    // Set to a value no refusal should leave, so that the 0 expected below proves the entry wrote
    // it.
    tool = -1;
    EXPECT_EQ(entry(box.volume, tool, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(tool, 0);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    // All three entries leave their trace under this one name, padded with blanks to eight
    // characters. The log is cleared in each pass, so the entry read belongs to the call just
    // made.
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SPLTRX  ");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 8027);
  }
  EXPECT_EQ(hosttest::liveCount(), live);
}

TEST(SplitTool, EachAllocationRefusedInTurn) {
  I4 surface = 0;
  std::size_t live = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        // The reset discards the earlier model, so the surface number and the live count are taken
        // anew for each attempt.
        surface = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).surface;
        live = hosttest::liveCount();
      },
      [&] {
        I4 tool = 0, ier = 0;
        // A failing call must hand back no tool and leave the store with as many elements as
        // before.
        if (spltrxf(surface, tool, ier) != 0) {
          EXPECT_EQ(tool, 0);
          EXPECT_EQ(hosttest::liveCount(), live);
          return ier == 27 ? 36 : ier;  // crefas's refusal is told as 27
        }
        return 0;
      },
      36);
  EXPECT_GE(requests, 1);
}

// With code 4 the same plane yields two solids; codes 8 and 9 yield one each. The plane halves the
// box, so 500 holds whichever side is kept.
TEST(SplitTool, SplitCodesKeepOneSideEach) {
  for (const I4 code : {8, 9}) {
    SCOPED_TRACE(code);
    host::reset();
    const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const Ptr plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
    std::vector<I4> results;
    ASSERT_EQ(testsupport::sweopeOf(code, plane, box.volume, results), 0);
    ASSERT_EQ(results.size(), 1u);
    const auto w = p5test::check(results[0]);
    EXPECT_NEAR(w.reading.volume, 500.0, 1e-8);
  }
}

}  // namespace

namespace {

// The operation report as its dump writes it.
std::string reportText() {
  std::string dump;
  ZORKRMOutput buffer(dump);
  ZORRptObject::DumpReport(buffer);
  return dump;
}

TEST(SplitTool, TheSplitElementReportedModifiedWhenAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    host::reset();
    I4 v = asked ? 1 : 0;
    swcxr1(1, v);
    // The swcrep setting is 1 in both passes, so the swcxr1 value is the only difference between
    // them.
    v = 1;
    swcrep(1, v);
    const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const Ptr plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
    ZORRptObject::BeginReport();
    std::vector<I4> results;
    EXPECT_EQ(testsupport::sweopeOf(4, plane, box.volume, results), 0);
    // The text is taken while the report is still open, before EndReport.
    const std::string report = reportText();
    ZORRptObject::EndReport();
    // Puts the switch back to 0, so that the asked pass does not carry over into later tests.
    v = 0;
    swcxr1(1, v);
    // The opening bracket ends the number: without it, a search for element 12 would also match
    // 123.
    const std::string old = "MODIFICATION: " + std::to_string(hostmodel::num(plane)) + "(";
    EXPECT_EQ(report.find(old) != std::string::npos, asked) << report;
  }
}

}  // namespace
