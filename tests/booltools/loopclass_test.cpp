// One loop against another (isvxll) on faces whose planes share the frame (x, y): the box
// with a hole's top face (outer loop 0..4 x 0..3, a hole of radius 1 about (1.5, 1.25)) and
// polygon faces laid beside it.

#include <vector>

#include "booltools/fixture.h"
#include "classify/classify.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

// A face of the polygon (plane parameters (x, y)) on the plane z = height.
hostmodel::Ptr polygonFace(const std::vector<hostmodel::UV>& corners, R8 height) {
  const hostmodel::Ptr plane = hostmodel::plane({0, 0, height}, {1, 0, 0}, {0, 1, 0});
  std::vector<hostmodel::Ptr> loop;
  for (std::size_t k = 0; k < corners.size(); ++k)
    loop.push_back(hostmodel::segment(plane, corners[k], corners[(k + 1) % corners.size()]));
  return hostmodel::face({loop});
}

struct Answer {
  I4 result = 0, ier = 0, status = 0;
};

Answer classify(I4 mode, I4 a, I4 b, LoopSample* samples = nullptr, I4 preset = -222, I4 ierIn = 0) {
  Answer r;
  r.result = preset;
  r.ier = ierIn;
  r.status = isvxll(mode, a, b, r.result, samples, r.ier);
  return r;
}

class LoopAgainstLoop : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    load(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
    outer = wb::fac(6).I4FLPR;
    hole = wb::loo(outer).I4LSUI;
  }
  // The loop of a polygon face loaded after the solid.
  I4 loopOf(const std::vector<hostmodel::UV>& corners) {
    const I4 vol = load(polygonFace(corners, 7.0));
    return wb::fac(wb::dom(wb::vol(vol).I4VPR).I4DFPR).I4FLPR;
  }
  I4 outer = 0, hole = 0;
};

TEST_F(LoopAgainstLoop, InsideOutsideUndecided) {
  const I4 straddling = loopOf({{0, 0}, {6, 0}, {6, 1}, {0, 1}});       // middles on, outside, inside, on
  const I4 sameAsOuter = loopOf({{0, 0}, {4, 0}, {4, 3}, {0, 3}});      // every sample on the outer loop
  const I4 middlesOn = loopOf({{1, 1}, {3, -1}, {5, 1}, {3, 5}});       // middles on it, first start inside
  layEdgePieces();
  for (const I4 mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    LoopSample samples[3] = {};
    Answer r = classify(mode, outer, hole, samples);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.result, 0);  // the hole inside the outer loop
    r = classify(mode, hole, outer, samples);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.result, 1);  // the outer loop outside the hole
    r = classify(mode, outer, middlesOn, samples);
    EXPECT_EQ(r.ier, mode == 0 ? 0 : 27);  // its starts lie on both sides
    EXPECT_EQ(r.result, mode == 0 ? 0 : 2);
    hostlog::clear();
    r = classify(mode, outer, sameAsOuter, samples);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.ier, 27);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(traceCodes("ISVXLL_FRONTIERE_PAR_DEFAUT;").size(), mode == 0 ? 0u : 1u);
    EXPECT_TRUE(traceCodes("ISVXLL  ").empty());
  }
  // samples on both sides: mode 0 takes the first decisive one (outside), mode 1 gives up
  Answer r = classify(0, outer, straddling);
  EXPECT_EQ(r.result, 1);
  hostlog::clear();
  r = classify(1, outer, straddling);
  EXPECT_EQ(r.result, 2);
  EXPECT_EQ(r.ier, 27);
  EXPECT_EQ(traceCodes("ISVXLL_FRONTIERE_PAR_DEFAUT;"), std::vector<I4>{-1853});
}

TEST_F(LoopAgainstLoop, SampleRecords) {
  layEdgePieces();
  LoopSample samples[3];
  for (LoopSample& s : samples) s = LoopSample{55, 55, 5.5};
  Answer r = classify(2, outer, hole, samples);
  EXPECT_EQ(r.result, 0);
  // the first pass decided: the middle of the last edge sampled, by length (half circles)
  EXPECT_LT(samples[0].answer, 0);
  EXPECT_EQ(samples[0].zero, 0);
  EXPECT_NEAR(samples[0].parameter, 0.5, 1e-6);
  for (int k = 1; k < 3; ++k) {
    EXPECT_EQ(samples[k].answer, 55);
    EXPECT_EQ(samples[k].parameter, 5.5);
  }
  // the debug mode runs the three passes, telling why before each later one
  hostlog::clear();
  r = classify(2, outer, hole, samples, -222, cls::kVisualDebugValue);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ(traceCodes("ISVXLL_BIDOUILLE_ACTIVE;"), (std::vector<I4>{-2, -2}));
  EXPECT_LT(samples[1].answer, 0);
  EXPECT_EQ(samples[1].parameter, 0.0);
  EXPECT_LT(samples[2].answer, 0);
  EXPECT_EQ(samples[2].parameter, 1.0);
}

TEST_F(LoopAgainstLoop, LongReferenceLoop) {
  // a reference loop of 150 edges: its lists leave the fixed sections with the first 50
  std::vector<hostmodel::UV> corners;
  for (I4 k = 0; k < 50; ++k) corners.push_back({4.0 * k / 50, 0});
  for (I4 k = 0; k < 25; ++k) corners.push_back({4, 3.0 * k / 25});
  for (I4 k = 0; k < 50; ++k) corners.push_back({4 - 4.0 * k / 50, 3});
  for (I4 k = 0; k < 25; ++k) corners.push_back({0, 3 - 3.0 * k / 25});
  const I4 big = loopOf(corners);
  const I4 inside = loopOf({{0.5, 0.2}, {3.5, 0.2}, {3.5, 0.4}, {0.5, 0.4}});  // along the first edges
  const I4 outside = loopOf({{0.5, -0.4}, {3.5, -0.4}, {3.5, -0.2}, {0.5, -0.2}});
  layEdgePieces();
  const std::size_t tables = hosttest::liveTableCount();
  EXPECT_EQ(classify(1, big, inside).result, 0);
  EXPECT_EQ(classify(1, big, outside).result, 1);
  EXPECT_EQ(classify(1, big, hole).result, 0);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(LoopAgainstLoop, Refusals) {
  std::vector<hostmodel::UV> corners;
  for (I4 k = 0; k < 60; ++k) corners.push_back({4.0 * k / 60, 0});
  corners.insert(corners.end(), {{4, 0}, {4, 3}, {0, 3}});
  I4 big = 0;
  std::vector<I4> codes;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        istdel();
        host::reset();
        istini();
        load(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
        outer = wb::fac(6).I4FLPR;
        hole = wb::loo(outer).I4LSUI;
        big = loopOf(corners);
        layEdgePieces();
        hostlog::clear();
      },
      [&] {
        const Answer r = classify(0, big, hole);
        if (r.ier != 0) {
          const hostlog::Entry* t = lastTrace();
          codes.push_back(t != nullptr && t->text == "ISVXLL  " ? t->code : 0);
        }
        return r.ier;
      },
      36);
  // the four lists leave their fixed sections, then each sample's loop test takes a table
  ASSERT_GE(codes.size(), 5u);
  EXPECT_EQ(std::vector<I4>(codes.begin(), codes.begin() + 4), (std::vector<I4>{3601, 3601, 3601, 3601}));
  for (std::size_t k = 4; k < codes.size(); ++k) EXPECT_EQ(codes[k], 3603);
}

}  // namespace
