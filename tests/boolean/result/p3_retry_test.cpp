// The retry of phase 3 and the closing check: a pass refused once and retried at ten times
// the BooleanTolerance, IER 462 final at once, a code without keep table, code 300 with an
// open or a solid tool around an open operand (IER 114 after the retry, which starts from the
// work data base saved before the completion).

#include "p3_fixture.h"

namespace {

using namespace p3test;

class Retry : public Phases {
 protected:
  static std::vector<I4> codes(const std::string& text) { return bttest::traceCodes(text); }
};

TEST_F(Retry, FailedRunRetriedAtTenTimesTheTolerance) {
  const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
  const R8 before = bd::booleanTolerance();
  hostlog::clear();
  hosttest::refuseAllocation(1);  // the EdgeSkinTable of the first run
  const Pass p = run({a}, {b}, 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(p.ier, 0);
  EXPECT_EQ(p.volumes.size(), 2u);
  EXPECT_EQ(codes("TOLCONF FOIS 10;"), std::vector<I4>{666});
  EXPECT_TRUE(codes("ISS300;").empty());
  EXPECT_EQ(bd::booleanTolerance(), before);
  expectSoundAfterRelease();
}

TEST_F(Retry, BrokenFaceRingIsFinal) {
  const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
  wb::are(faceEdges(3)[1]).I4ASUI = 0;  // a face of the first box reached across an edge
  const R8 before = bd::booleanTolerance();
  hostlog::clear();
  const Pass p = run({a}, {b}, 1);
  EXPECT_EQ(p.ier, 462);
  EXPECT_TRUE(codes("TOLCONF FOIS 10;").empty());
  EXPECT_EQ(codes("ISS310;"), std::vector<I4>{3 + 46200});
  EXPECT_EQ(codes("ISS300;"), std::vector<I4>{4 + 46200});
  EXPECT_EQ(bd::booleanTolerance(), before);
}

TEST_F(Retry, CodeWithoutKeepTable) {
  for (const I4 code : {120, 500}) {
    SCOPED_TRACE(code);
    istini();
    const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
    hostlog::clear();
    const Pass p = run({a}, {b}, code);
    EXPECT_EQ(p.ier, 14);
    EXPECT_EQ(codes("OPER KO;"), (std::vector<I4>{code, code}));  // the run and its retry
    EXPECT_EQ(codes("TOLCONF FOIS 10;").size(), 1u);
    EXPECT_EQ(codes("ISS330;"), (std::vector<I4>{1401, 1401}));
    EXPECT_EQ(codes("ISS300;"), std::vector<I4>{9 + 1400});
    expectSoundAfterRelease();
  }
}

// Code 300 around an open box (five faces of a box, loaded with a face list): the open box's
// free edges stay unpaired.  With a solid tool that is a fault (IER 114, after a retry that
// starts from the work data base as it was before the completion); with a face as tool the
// faults are accepted.
TEST_F(Retry, Code300AroundAnOpenBox) {
  struct Case {
    const char* name;
    bool solidTool;
    I4 ier;
  };
  for (const Case& c : {Case{"solid tool", true, 114}, Case{"face tool", false, 0}}) {
    SCOPED_TRACE(c.name);
    istini();
    const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const I4 five[5] = {num(box.faces[0]), num(box.faces[1]), num(box.faces[2]), num(box.faces[3]),
                        num(box.faces[4])};
    I4 a = 0, ier = -1;
    ASSERT_EQ(istchx(num(box.volume), 5, five, a, 0, ier), 0);
    ASSERT_EQ(istch22(a, ier), 0);
    bttest::layEdgePieces();
    const I4 b = c.solidTool ? load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume)
                             : load(hostmodel::squareFace({20, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10));
    hostlog::clear();
    const Pass p = run({a}, {b}, 300);
    EXPECT_EQ(p.ier, c.ier);
    // the four edges around the missing face, in each run
    const std::size_t free = c.solidTool ? 8 : 0;
    EXPECT_EQ(codes("ARETE BORD LIBRE SUR;").size(), free);
    if (c.solidTool) {
      EXPECT_EQ(codes("TOLCONF FOIS 10;").size(), 1u);
      EXPECT_EQ(codes("ISS300;"), std::vector<I4>{13 + 11400});
      EXPECT_EQ(wb::vol(a).I4VPR, -1);
    } else {
      // the open box alone: the tool face, open too, is undecided and kept by no seed
      ASSERT_EQ(p.volumes.size(), 1u);
      EXPECT_EQ(domainsOf(p.volumes[0])[0].size(), 5u);
      EXPECT_TRUE(codes("TOLCONF FOIS 10;").empty());
    }
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
    testsupport::expectSound();
  }
}

}  // namespace
