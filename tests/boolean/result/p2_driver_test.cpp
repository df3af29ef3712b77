// The phase-2 driver: its spare loops, the duplicated cutting edges, cutting-edge lists it
// does not split, code 500, the label table it is lent, bounded walks, and every allocation
// of the phase refused in turn.

#include <set>

#include "boolean/result/fixture.h"
#include "support/refusal.h"

namespace {

using namespace p2test;

class Driver : public Phase2 {
 protected:
  void useBox() {
    solid = hostmodel::box({0, 0, 0}, {10, 10, 10});
    vol = prepare(solid.volume);
    top = facOf(solid.faces[5]);
    bottom = facOf(solid.faces[4]);
  }
  std::vector<I4> facesFrom(Ptr model) {
    std::vector<I4> out;
    for (const I4 f : volumeFaces(vol))
      if (wb::fac(f).IFJELO == num(model)) out.push_back(f);
    return out;
  }
  hostmodel::Box solid;
  I4 vol = 0, top = 0, bottom = 0;
};

// With no operand the phase only makes its two spare loops.
TEST_F(Driver, NoOperands) {
  useBox();
  const I4 loops = wb::looTable().NBX;
  EXPECT_EQ(phase2({}), 0);
  ASSERT_EQ(wb::looTable().NBX, loops + 2);
  for (const I4 l : {loops + 1, loops + 2}) {
    const LooRecord& r = wb::loo(l);
    EXPECT_EQ(std::tuple(r.I4LNF, r.I4LSUI, r.I4LAPR, r.I2LOR), std::tuple(-1, -1, -1, I2(0)));
  }
  EXPECT_EQ(volumeFaces(vol).size(), 6u);
}

// Two cutting edges of one face equivalent to each other: the first met goes, the second
// stays; one equivalent to an edge of another face stays.
TEST_F(Driver, DuplicatedCuttingEdges) {
  useBox();
  const I4 second = lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  const I4 first = lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  const I4 elsewhere = lone(cutSegment(bottom, {0, 0, 0}, {10, 10, 0}));
  wb::are(first).I4AEQU = second;
  wb::are(second).I4AEQU = first;
  const I4 other = lone(cutSegment(top, {10, 0, 10}, {8, 2, 10}));
  wb::are(other).I4AEQU = elsewhere;
  wb::are(elsewhere).I4AEQU = other;
  joinRings();
  I4 count = -1, ier = -1;
  EXPECT_EQ(iss201(top, count, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(wb::are(first).I4ASUI, -1);
  std::vector<I4> kept = cuttingEdges(top);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<I4>{second, other}));
  const std::vector<I4> list = cuttingEdges(top);  // back links follow the list
  EXPECT_EQ(wb::are(list[0]).I4APRC, 0);
  EXPECT_EQ(wb::are(list[1]).I4APRC, list[0]);
  // The phase then splits the face along the edge kept.
  EXPECT_EQ(phase2({vol}), 0);
  EXPECT_EQ(facesFrom(solid.faces[5]).size(), 2u);
  hostlog::clear();
  EXPECT_EQ(iss201(0, count, ier), 1);
  EXPECT_EQ(ier, 23);
  ASSERT_NE(bttest::lastTrace(), nullptr);
  EXPECT_EQ(bttest::lastTrace()->code, 2301);
  EXPECT_EQ(bttest::lastTrace()->text, "ISS201;");
  expectSoundAndClose();
}

// The walk over the list ends at an edge already deleted.
TEST_F(Driver, DuplicatesStopAtADeletedEdge) {
  useBox();
  const I4 c = lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  wb::are(c).I4ASUI = -1;
  I4 count = -1, ier = -1;
  EXPECT_EQ(iss201(top, count, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(count, 0);
}

// A list whose first entry is a deleted edge, -1 or beyond ARE: the first sweep's labelling
// of the volume refuses it (IER 36, "ISS200;" 3604) before any record outside ARE is read.
TEST_F(Driver, BrokenListsRefused) {
  struct Case {
    const char* name;
    I4 head;  // 0: a deleted edge
  };
  for (const Case& k : {Case{"deleted first edge", 0}, Case{"first entry -1", -1}, Case{"beyond ARE", 1000}}) {
    SCOPED_TRACE(k.name);
    useBox();
    const I4 c = lone(cutSegment(top, {0, 0, 10}, {10, 10, 10}));
    joinRings();
    if (k.head == 0)
      wb::are(c).I4ASUI = -1;
    else
      wb::loo(wb::fac(top).I4FCOU).I4LAPR = k.head;
    hostlog::clear();
    EXPECT_EQ(phase2({vol}), 36);
    EXPECT_EQ(bttest::traceCodes("ISS200;"), std::vector<I4>{3604});
    EXPECT_EQ(facesFrom(solid.faces[5]), std::vector<I4>{top});
    while (wb::WorkBaseNesting > 0) istdel();
    block.release();
    SetUp();
  }
}

// A face whose split fails: with code 500 it is traced "203_KO;" with its record and left
// whole, and the phase goes on; with another code the phase fails.
TEST_F(Driver, FailedSplitWithCode500) {
  for (const I4 opcode : {500, 1}) {
    SCOPED_TRACE(opcode);
    useBox();
    const I4 broken = lone(cutSegment(top, {0, 0, 10}, {3, 3, 10}));
    lone(cutSegment(bottom, {0, 0, 0}, {10, 10, 0}));
    joinRings();
    const I4 end = wb::are(broken).I4AEX2;
    wb::are(broken).I4AEX2 = 0;  // an end without a vertex, so without a label
    hostlog::clear();
    const I4 ier = phase2({vol}, {}, opcode);
    if (opcode == 500) {
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(bttest::traceCodes("203_KO;"), std::vector<I4>{top});
      EXPECT_EQ(facesFrom(solid.faces[5]), std::vector<I4>{top});
      EXPECT_EQ(cuttingEdges(top), std::vector<I4>{broken});
      EXPECT_EQ(facesFrom(solid.faces[4]).size(), 2u);
      wb::are(broken).I4AEX2 = end;
      expectSoundAndClose();
    } else {
      EXPECT_EQ(ier, 23);
      EXPECT_EQ(bttest::traceCodes("ISS200;"), std::vector<I4>{6 + 100 * 23});
      EXPECT_TRUE(bttest::traceCodes("203_KO;").empty());
      while (wb::WorkBaseNesting > 0) istdel();
      block.release();
    }
    SetUp();
  }
}

// A loop whose ring never comes back to its first edge: the phase stops instead of walking
// it for ever.
TEST_F(Driver, BrokenLoopEnds) {
  useBox();
  const std::vector<I4> edges = loopEdges(wb::fac(top).I4FLPR);
  wb::are(edges[3]).I4ASUI = edges[1];
  hostlog::clear();
  I4 ier = 0;
  const I4 list[1] = {vol};
  EXPECT_EQ(iss200(list, 1, list, 0, 1, block, ier), 1);
  EXPECT_NE(ier, 0);
  EXPECT_FALSE(bttest::traceCodes("ISS200;").empty());
}

// ---- every allocation refused in turn ----

class Refusals : public Phase2 {
 protected:
  // The seam of `lay` made afresh on an empty host, with the face boxes already cached (so
  // that the phase's own tables are the only new ones).
  void fresh(const std::function<void()>& lay) {
    while (wb::WorkBaseNesting > 0) istdel();
    block.release();
    host::reset();
    istini();
    R8 t = 0;
    issgsg(2, t);
    lay();
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) {
      XyzRecord xyz{};
      VuvBox uv{};
      I4 ier = 0;
      istvxy(f, 1, xyz, uv, ier);
    }
    vols.clear();
    for (I4 v = 1; v <= wb::volTable().NBX; ++v) vols.push_back(v);
  }
  // Phase 2 with each allocation refused in turn: IER 36 every time, no table left but the
  // work data base's; the codes "ISS200;" traced on the way.
  std::set<I4> refuseAll(const std::function<void()>& lay, const std::function<bool()>& absorbed = {}) {
    std::set<I4> codes;
    requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          fresh(lay);
          hostlog::clear();
        },
        [&] {
          I4 ier = 0;
          iss200(vols.data(), I4(vols.size()), vols.data(), 0, 1, block, ier);
          block.release();
          for (const I4 c : bttest::traceCodes("ISS200;")) codes.insert(c);
          for (const I4 c : bttest::traceCodes("ISS224;")) codes.insert(-c);
          return ier;
        },
        ier::kAllocationRefused, {}, absorbed);
    return codes;
  }
  std::vector<I4> vols;
  I4 requests = 0;  // the allocations of a run without refusal
};

TEST_F(Refusals, TwoBoxes) {
  const std::set<I4> codes = refuseAll([&] { layTwoBoxes(); });
  EXPECT_GT(requests, 10);
  for (const I4 c : {3603, 3604, 3605, 3608}) EXPECT_EQ(codes.count(c), 1u) << c;
  expectSoundAndClose();
}

// A pinched loop of 24 edges: the position table of iss224 made and grown.  A point placed
// in a face (the degeneracy check) takes tables of its own; their refusal is absorbed.
TEST_F(Refusals, PinchedLoop) {
  auto lay = [&] {
    std::vector<hostmodel::UV> corners;
    for (int k = 0; k <= 10; ++k) corners.push_back({R8(k), 0});
    corners.push_back({10, 5});
    corners.push_back({5, 5});  // the pinch
    for (int k = 0; k <= 10; ++k) corners.push_back({10 - R8(k), 10});
    corners.push_back({5, 5});
    corners.push_back({0, 5});
    planeFace(corners);
    // Unused loop records, so that the first position table is shorter than the loop.
    const I4 codes[1] = {static_cast<I4>(Entity::LOO)}, more[1] = {20};
    I4 ier = 0;
    ASSERT_EQ(istall(1, codes, more, ier), 0);
    for (I4 k = 0; k < 20; ++k) wb::loo(++wb::looTable().NBX) = LooRecord{-1, -1, -1, 0, 0};
  };
  fresh(lay);
  ASSERT_GT(I4(loopEdges(wb::fac(1).I4FLPR).size()), wb::areTable().NBX / wb::looTable().NBX + 10);
  const std::set<I4> codes = refuseAll(lay, [&] { return volumeFaces(vols[0]).size() == 2; });
  EXPECT_GT(requests, 5);
  for (const I4 c : {-3605, -3606, 9 + 100 * 36}) EXPECT_EQ(codes.count(c), 1u) << c;
  expectSoundAndClose();
}

}  // namespace
