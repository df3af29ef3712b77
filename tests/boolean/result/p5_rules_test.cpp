// The rules of the phase-5 driver: volumes left without a domain taken out with their
// groups, domains of degenerate faces dropped, the rejoining switched off by the mode word,
// an operand of another type refused after its faces were made (and those erased again).

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "boolean/result/p5.h"

namespace {

using namespace p5test;
using handlaid::P3;

struct DropCase {
  const char* name;
  I4 code;
  ResultCounts counts, expected;
};

TEST_F(Result, VolumesWithoutDomainAreTakenOut) {
  const DropCase cases[] = {
      {"split pass 108", 108, {1, 1, 1}, {1, 0, 1}},
      {"split pass 9", 9, {2, 1, 0}, {1, 1, 0}},
      {"union", 1, {3, 0, 0}, {2, 0, 0}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    I4 results[3], operands[3];
    for (int k = 0; k < 3; ++k) {
      operands[k] = load(hostmodel::box({20.0 * k, 0, 0}, {20.0 * k + 10, 10, 10}).volume);
      results[k] = resultOf(operands[k]);
    }
    wb::vol(results[1]).I4VPR = 0;  // the second one lost its domains
    Phase5 p;
    p.block.reset();
    std::copy(results, results + 3, p.volumes);
    p.counts = c.counts;
    I4 ier = -5;
    const std::int8_t no = 0;
    iss500(operands, 1, operands + 1, 2, c.code, p.options.data(), p.volumes, p.counts, 0, no, p.block, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(p.counts.group0, c.expected.group0);
    EXPECT_EQ(p.counts.group1, c.expected.group1);
    EXPECT_EQ(p.counts.group2, c.expected.group2);
    EXPECT_EQ(p.volumes[0], results[0]);
    EXPECT_EQ(p.volumes[1], results[2]);
    EXPECT_NE(wb::vol(results[0]).IVJEL, 0);
    EXPECT_EQ(wb::vol(results[1]).IVJEL, 0);
    EXPECT_NE(wb::vol(results[2]).IVJEL, 0);
    p.release();
  }
}

TEST_F(Result, NoVolumeLeftWritesNothing) {
  const I4 operand = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 result = resultOf(operand);
  wb::vol(result).I4VPR = 0;
  const std::size_t before = hosttest::liveCount();
  Phase5 p;
  EXPECT_EQ(p.run({operand}, {}, {result}), 0);
  EXPECT_EQ(p.counts.group0, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  p.release();
}

// A domain of n squares of side `side` (single-face loads) appended to the result volume.
I4 squaresDomain(I4 result, I4 n, R8 side) {
  std::vector<I4> faces;
  for (I4 k = 0; k < n; ++k) faces.push_back(loadedFace(hostmodel::squareFace({0, 0, 20.0 + k}, {1, 0, 0}, {0, 1, 0}, side, side)));
  return appendDomain(result, faces);
}

I4 domainsOf(I4 volume) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(volume, 2, address, length), 0);
  return rec::BoundaryRecord::domains(blk::zoneStart(address));
}

TEST_F(Result, DegenerateDomainsAreDropped) {
  struct Case {
    const char* name;
    bool box;  // the box as first domain (not small)
    I4 squares;
    R8 side;
    I4 domains, faces;
  };
  const Case cases[] = {
      {"four degenerate faces dropped", true, 4, 1e-4, 1, 6},
      {"five kept", true, 5, 1e-4, 2, 11},
      {"four faces of side 1 kept", true, 4, 1.0, 2, 10},
      {"every volume small: kept", false, 4, 1e-4, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    I4 operand = 0, result = 0;
    if (c.box) {
      operand = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
      result = resultOf(operand);
    } else {
      operand = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
      result = emptyResult(operand);
    }
    squaresDomain(result, c.squares, c.side);
    Phase5 p;
    ASSERT_EQ(p.run({operand}, {}, {result}), 0);
    const I4 volume = written(result);
    ASSERT_NE(volume, 0);
    EXPECT_EQ(domainsOf(volume), c.domains);
    EXPECT_EQ(I4(testsupport::partsOf(volume).size()), c.faces);
    p.release();
  }
}

// A box whose faces f and g are in groups 7 and 8, the edge between them split in two or not.
struct GroupedBox {
  I4 operand, f, g;
};
GroupedBox groupedBox(bool split) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 operand = load(b.volume);
  const I4 f = handlaid::facOf(b.faces[1]);
  const I4 e = handlaid::edgeBetween(f, P3{10, 0, 0}, P3{10, 10, 0});
  const I4 g = wb::are(wb::are(e).I4AJUM).I4ANF;
  if (split) handlaid::split(e, P3{10, 5, 0});
  const std::int8_t no = 0;
  modztr(ptr(wb::fac(f).IFJELO), no, 7);
  modztr(ptr(wb::fac(g).IFJELO), no, 8);
  return {operand, f, g};
}

TEST_F(Result, RejoiningSwitchedOffByTheModeWord) {
  const auto [operand, f, g] = groupedBox(true);
  I4 words[2] = {0, rs::kRejoinOff};
  soomod(4, words);
  const I4 result = resultOf(operand);
  Phase5 p;
  ASSERT_EQ(p.run({operand}, {}, {result}), 0);
  EXPECT_EQ(handlaid::loopOf(f).size(), 5u);
  EXPECT_EQ(handlaid::loopOf(g).size(), 5u);
  const I4 volume = written(result);
  ASSERT_NE(volume, 0);
  p.release();
  const Written w = check(volume);
  EXPECT_EQ(w.edges, 26);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-9 * 1000.0);
}

// The rejoining tells whether it changed a loop (the driver then looks for gaps again): an
// edge split between two faces of their groups is merged; a box with nothing to merge is
// left as it was.
TEST_F(Result, TheRejoiningTellsWhetherItChangedALoop) {
  struct Case {
    const char* name;
    bool split, changed;
  };
  const Case cases[] = {
      {"split edge merged", true, true},
      {"nothing to merge", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const auto [operand, f, g] = groupedBox(c.split);
    const I4 result = resultOf(operand);
    Phase5 p;
    rs::RejoinChangedLoops = !c.changed;
    ASSERT_EQ(p.run({operand}, {}, {result}), 0);
    EXPECT_EQ(rs::RejoinChangedLoops, c.changed);
    EXPECT_EQ(handlaid::loopOf(f).size(), 4u);
    EXPECT_EQ(handlaid::loopOf(g).size(), 4u);
    EXPECT_NE(written(result), 0);
    p.release();
  }
}

// An operand that is neither a volume, a face, a skin nor a VEL: IER 27 at stage 6 once its
// faces are made, and what was made is erased again.
TEST_F(Result, OperandOfAnotherTypeIsRefused) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 operand = load(b.volume);
  const I4 f = handlaid::facOf(b.faces[1]);
  handlaid::split(handlaid::edgeBetween(f, P3{10, 0, 0}, P3{10, 10, 0}), P3{10, 5, 0});
  wb::vol(operand).IVJELO = num(b.planes[0]);
  const I4 result = resultOf(operand);
  const std::size_t before = hosttest::liveCount();
  Phase5 p;
  hostlog::clear();
  EXPECT_EQ(p.run({operand}, {}, {result}), 27);
  EXPECT_EQ(bttest::traceCodes("ISS500;"), std::vector<I4>{2706});
  EXPECT_EQ(hosttest::liveCount(), before);
  for (const I4 face : facesOf(result)) EXPECT_TRUE(wb::fac(face).IFJEL == 0 || wb::fac(face).IFJEL == wb::fac(face).IFJELO);
  p.release();
}

// An operand whose element number does not convert is no VEL: the later conversion fails
// (stage 4) instead of reading the type of an unset pointer.
TEST_F(Result, OperandThatDoesNotConvertFailsAtStage4) {
  const I4 operand = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 result = resultOf(operand);
  wb::vol(operand).IVJELO = 999999;
  Phase5 p;
  hostlog::clear();
  EXPECT_EQ(p.run({operand}, {}, {result}), 27);
  EXPECT_EQ(bttest::traceCodes("ISS500;"), std::vector<I4>{2704});
  p.release();
}

}  // namespace

namespace {

using namespace p5test;

// A face that needs a new model face but has no former one cannot be given a group: the
// rejoining fails with IER -1 (trace -98), and phase 5 with it at stage 11, erasing what it
// made; a former face whose work zone is 0 puts its face in no group, which is no failure.
TEST_F(Result, FaceWithoutFormerFaceStopsTheRejoining) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 operand = load(b.volume);
  const I4 result = resultOf(operand);
  const I4 f = handlaid::facOf(b.faces[1]);
  WorkArea areas[5] = {};
  for (WorkArea& a : areas) a = WorkArea{0, 1, 0, 0};
  I4 ier = -5;
  wb::fac(f).IFJEL = 0;  // its former face's work zone is 0: no group
  hostlog::clear();
  EXPECT_EQ(iss503(result, areas, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_FALSE(rs::RejoinChangedLoops);
  wb::fac(f).IFJELO = 0;
  EXPECT_EQ(iss503(result, areas, ier), 1);
  EXPECT_EQ(ier, -1);
  EXPECT_TRUE(rs::RejoinChangedLoops) << "a failed rejoining may have changed a loop";
  EXPECT_EQ(bttest::traceCodes("ISS503;"), std::vector<I4>{-98});
  for (WorkArea& a : areas)
    if (a.handle != 0) detes(a.handle);
  const std::size_t before = hosttest::liveCount();
  Phase5 p;
  hostlog::clear();
  EXPECT_EQ(p.run({operand}, {}, {result}), -1);
  EXPECT_EQ(bttest::traceCodes("ISS500;"), std::vector<I4>{-89});
  EXPECT_EQ(hosttest::liveCount(), before);
  EXPECT_EQ(wb::vol(result).IVJEL, 0);
  p.release();
}

}  // namespace
