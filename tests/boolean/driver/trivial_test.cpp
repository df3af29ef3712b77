// Trivial cases of a Boolean by bounding boxes (iss001), on the builder's solids: volumes
// (boxes from their faces) and volume elements (their stored box).

#include "fixture.h"
#include "support/refusal.h"

namespace {

using namespace bdtest;
using hostmodel::V3;

struct Answer {
  I4 rc, ier, done;
  ResultCounts counts;
  std::vector<I4> entries;
};

Answer trivial(std::vector<I4> list1, std::vector<I4> list2, I4 opcode, ResultList& result) {
  Answer a{};
  a.counts = ResultCounts{-1, -1, -1};
  a.rc = iss001(list1.data(), I4(list1.size()), list2.data(), I4(list2.size()), opcode, a.done, result.array,
                result.header, a.counts, a.ier);
  a.entries = result.entries();
  return a;
}

// A volume of one face: degenerate.
I4 oneFaceVolume(V3 origin) {
  const I4 face = hostmodel::squareFace(origin, {1, 0, 0}, {0, 1, 0}, 1, 1);
  return hostmodel::volume({{{face, 1}}});
}

TEST_F(Boolean, DisjointBoxesAnswerByCode) {
  for (const bool vel : {false, true}) {
    SCOPED_TRACE(vel ? "volume elements" : "volumes");
    host::reset();
    const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}, vel).volume);
    const I4 b = num(hostmodel::box({2, 2, 2}, {3, 3, 3}, vel).volume);
    struct Case {
      I4 opcode;
      std::vector<I4> entries;
    };
    for (const Case& c : std::vector<Case>{{1, {a, b}}, {2, {}}, {3, {a}}}) {
      SCOPED_TRACE(c.opcode);
      ResultList result;
      const Answer r = trivial({a}, {b}, c.opcode, result);
      EXPECT_EQ(r.rc, 0);
      EXPECT_EQ(r.ier, 0);
      EXPECT_EQ(r.done, 1);
      EXPECT_EQ(r.counts.group0, I4(c.entries.size()));
      EXPECT_EQ(r.counts.group1, 0);
      EXPECT_EQ(r.counts.group2, 0);
      EXPECT_EQ(r.entries, c.entries);
      result.release();
    }
    EXPECT_TRUE(hosttest::checkStore().empty());  // nothing stored on the solids
  }
}

// Boxes within TOL(1) of each other are taken as meeting; a gap above TOL(1) on one axis
// is enough, on each axis and on either side.
TEST_F(Boolean, BoxesMeetWithinTheDistanceTolerance) {
  const R8 tol = blk::TOL(1);
  struct Case {
    const char* name;
    V3 lo, hi;
    I4 done;
  };
  for (const Case& c : std::vector<Case>{{"TOL(1)/2 apart along x", {1 + tol / 2, 0, 0}, {2, 1, 1}, 0},
                                         {"TOL(1)/2 apart below z", {0, 0, -1}, {1, 1, -tol / 2}, 0},
                                         {"2 TOL(1) apart along x", {1 + 2 * tol, 0, 0}, {2, 1, 1}, 1},
                                         {"2 TOL(1) apart below y", {0, -1, 0}, {1, -2 * tol, 1}, 1},
                                         // apart along z only, on either side of the tolerance
                                         {"TOL(1)/2 apart above z", {0, 0, 1 + tol / 2}, {1, 1, 2}, 0},
                                         {"2 TOL(1) apart above z", {0, 0, 1 + 2 * tol}, {1, 1, 2}, 1},
                                         {"2 TOL(1) apart below z", {0, 0, -1}, {1, 1, -2 * tol}, 1},
                                         {"overlapping", {0.5, 0.5, 0.5}, {2, 2, 2}, 0}}) {
    SCOPED_TRACE(c.name);
    host::reset();
    const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
    const I4 b = num(hostmodel::box(c.lo, c.hi).volume);
    ResultList result;
    const Answer r = trivial({a}, {b}, 1, result);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.done, c.done);
    EXPECT_EQ(r.entries.size(), c.done == 1 ? 2u : 0u);
  }
}

TEST_F(Boolean, CylinderAndBoxApart) {
  const I4 box = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 cyl = num(hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume);
  const I4 near = num(hostmodel::cylinder({-1, 0.5, 0.5}, {3, 0.5, 0.5}, 0.25).volume);
  ResultList result;
  Answer r = trivial({box}, {cyl}, 1, result);
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(r.entries, (std::vector<I4>{box, cyl}));
  result.release();
  r = trivial({box}, {cyl, near}, 3, result);
  EXPECT_EQ(r.done, 0);  // the second cylinder runs through the box
  EXPECT_TRUE(r.entries.empty());
}

TEST_F(Boolean, DegenerateSolidsAreLeftOut) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 b = num(hostmodel::box({2, 2, 2}, {3, 3, 3}).volume);
  const I4 inA = num(oneFaceVolume({0.2, 0.2, 0.5}));    // meets a
  const I4 apart = num(oneFaceVolume({5, 5, 5}));        // meets nothing
  hostlog::clear();
  std::vector<I4> list1{inA, a}, list2{apart, inA, b};
  ResultList result;
  I4 done = 0, ier = 0;
  ResultCounts counts{};
  ASSERT_EQ(iss001(list1.data(), 2, list2.data(), 3, 1, done, result.array, result.header, counts, ier), 0);
  EXPECT_EQ(done, 1);
  // list1's degenerate solid is traced and left out; list2's is degenerate only where it
  // meets a box of list1, so `apart` stays in the union.
  EXPECT_EQ(traceCodes("001_DGN;"), (std::vector<I4>{inA, inA}));
  EXPECT_EQ(result.entries(), (std::vector<I4>{a, apart, b}));
  EXPECT_EQ(counts.group0, 3);
  EXPECT_EQ(list1, (std::vector<I4>{inA, a}));  // positive again
  EXPECT_EQ(list2, (std::vector<I4>{apart, inA, b}));
}

// The answer goes after the entries a caller's list already holds, which it keeps.
TEST_F(Boolean, AnswerAppendedToAListInUse) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 b = num(hostmodel::box({2, 2, 2}, {3, 3, 3}).volume);
  ResultList result;
  result.hold({77, 78, 79});
  const Answer r = trivial({a}, {b}, 1, result);
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(r.counts.group0, 2);
  EXPECT_EQ(r.entries, (std::vector<I4>{77, 78, 79, a, b}));
}

// Beyond sixteen solids in list2 their boxes are kept in a scratch table; refused, the boxes
// are read again for each pair and the answer is the same.
TEST_F(Boolean, ManySecondOperandsWithAndWithoutTheirScratchTable) {
  std::vector<I4> list2;
  for (int k = 0; k < 20; ++k) list2.push_back(num(hostmodel::box({3.0 * k, 3, 0}, {3.0 * k + 1, 4, 1}).volume));
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 meets = num(hostmodel::box({57, 3.5, 0}, {58, 5, 1}).volume);  // meets the last of list2
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "table refused" : "table granted");
    ResultList result;
    hosttest::refuseAllocation(refused ? 1 : 0);
    Answer r = trivial({a}, list2, 1, result);
    hosttest::refuseAllocation(0);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.counts.group0, 21);
    EXPECT_EQ(r.entries.front(), a);
    EXPECT_EQ(r.entries.back(), list2.back());
    result.release();
    r = trivial({a, meets}, list2, 1, result);
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Boolean, TrivialFailures) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 b = num(hostmodel::box({2, 2, 2}, {3, 3, 3}).volume);
  const I4 skin = num(hostmodel::skin({hostmodel::box({5, 5, 5}, {6, 6, 6}).faces[0]}, {1}));
  const I4 degenerate = num(oneFaceVolume({0.2, 0.2, 0.5}));
  struct Case {
    const char* name;
    std::vector<I4> list1, list2;
    I4 opcode, ier, code;
  };
  for (const Case& c : std::vector<Case>{{"not a box code", {a}, {b}, 4, 27, 2703},
                                         {"unknown element", {degenerate, 999999}, {b}, 1, 27, 2701},
                                         {"no zone 2", {a}, {skin}, 1, 27, 2702}}) {
    SCOPED_TRACE(c.name);
    hostlog::clear();
    std::vector<I4> l1 = c.list1, l2 = c.list2;
    ResultList result;
    I4 done = -1, ier = 0;
    ResultCounts counts{};
    EXPECT_EQ(iss001(l1.data(), I4(l1.size()), l2.data(), I4(l2.size()), c.opcode, done, result.array, result.header,
                     counts, ier),
              1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(done, 0);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISS001;");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    EXPECT_EQ(l1, c.list1);  // signs restored on the failure path too
    EXPECT_EQ(l2, c.list2);
    EXPECT_EQ(result.header.count, 0);
  }
}

TEST_F(Boolean, TrivialAnswerRefusedItsTable) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 b = num(hostmodel::box({2, 2, 2}, {3, 3, 3}).volume);
  ResultList result;
  testsupport::refuseEachAllocationInTurn([&] { result.release(); },
                                          [&] {
                                            std::vector<I4> l1{a}, l2{b};
                                            I4 done = 0, ier = 0;
                                            ResultCounts counts{};
                                            iss001(l1.data(), 1, l2.data(), 1, 1, done, result.array, result.header,
                                                   counts, ier);
                                            if (ier != 0) {
                                              EXPECT_EQ(done, 0);
                                              EXPECT_EQ(result.header.count, 0);
                                            }
                                            return ier;
                                          },
                                          36, [&] { result.release(); });
}

}  // namespace
