// Coincidence of edges, loops and faces (istdfa, istdfl, istdff) on copies of loaded faces
// made equivalent edge by edge, and the ordering of edges into chains (istord).

#include <vector>

#include "booltools/repair_fixture.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

constexpr I4 kTop = 6;  // the holed top face of the box with a hole

class Coincidence : public WorkBase {
 protected:
  // A copy of face f (istnfs) whose edges each form an equivalence ring with their source.
  I4 equivalentCopy(I4 f) {
    GrowList list{0, 0, 0, 0, 2};
    I4 copy = 0, ier = 0;
    EXPECT_EQ(istnfs(copy, f, list, ier), 0);
    for (I4 k = 0; k < list.count / 5; ++k) {
      const I4 made = growlist::entry<I4>(blk::data().base, list, 5 * k + 1);
      const I4 source = growlist::entry<I4>(blk::data().base, list, 5 * k + 2);
      wb::are(made).I4AEQU = source;
      wb::are(source).I4AEQU = made;
    }
    if (list.handle != 0) detes(list.handle);
    return copy;
  }
  static I4 loops(I4 l1, I4 l2) {
    I4 result = 7, ier = -1;
    EXPECT_EQ(istdfl(2, l1, l2, result, ier), 0);
    EXPECT_EQ(ier, 0);
    return result;
  }
  static I4 faces(I4 f1, I4 f2) {
    I4 result = 7, ier = -1;
    EXPECT_EQ(istdff(2, f1, f2, result, ier), 0);
    EXPECT_EQ(ier, 0);
    return result;
  }
};

TEST_F(Coincidence, LoopsOfEquivalentEdges) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const I4 copy = equivalentCopy(1);
  const I4 l1 = wb::fac(1).I4FLPR, l2 = wb::fac(copy).I4FLPR;
  EXPECT_EQ(loops(l1, l2), 1);
  EXPECT_EQ(loops(l2, l1), 1);
  EXPECT_EQ(faces(1, copy), 1);
  // The copy's loop started elsewhere: the same answer.
  wb::loo(l2).I4LAPR = wb::are(wb::loo(l2).I4LAPR).I4ASUI;
  EXPECT_EQ(loops(l1, l2), 1);
  // Turned over: the same edges in the opposite order.
  I4 ier = 0;
  ASSERT_EQ(istfop(copy, copy, ier), 0);
  EXPECT_EQ(loops(l1, l2), -1);
  EXPECT_EQ(faces(1, copy), -1);
  // One pair no longer equivalent.
  const I4 e = wb::are(wb::loo(l1).I4LAPR).I4ASUI;
  wb::are(wb::are(e).I4AEQU).I4AEQU = 0;
  wb::are(e).I4AEQU = 0;
  EXPECT_EQ(loops(l1, l2), 0);
  EXPECT_EQ(faces(1, copy), 0);
  // Another face's loop shares no edge.
  EXPECT_EQ(loops(l1, wb::fac(2).I4FLPR), 0);
}

TEST_F(Coincidence, ALongerLoopDoesNotMatch) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const I4 copy = equivalentCopy(1);
  const I4 l2 = wb::fac(copy).I4FLPR;
  // A fifth edge after the copy's last: its first four still match face 1's in order.
  I4 extra = 0, ier = 0;
  const std::vector<I4> edges = loopEdges(l2);
  ASSERT_EQ(istf14(edges.back(), extra, ier), 0);
  EXPECT_EQ(loopEdges(l2).size(), 5u);
  EXPECT_EQ(loops(wb::fac(1).I4FLPR, l2), 0);
}

TEST_F(Coincidence, FacesLoopByLoop) {
  loadWithPieces(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
  const I4 copy = equivalentCopy(kTop);
  EXPECT_EQ(faces(kTop, copy), 1);
  // The hole's pair broken: its loop finds no partner, after the outer loop found one.
  const I4 hole = wb::loo(wb::fac(kTop).I4FLPR).I4LSUI;
  const I4 e = wb::loo(hole).I4LAPR;
  wb::are(wb::are(e).I4AEQU).I4AEQU = 0;
  wb::are(e).I4AEQU = 0;
  EXPECT_EQ(faces(kTop, copy), 0);
  // Against a face without loops: 0.
  wb::fac(copy).I4FLPR = 0;
  EXPECT_EQ(faces(kTop, copy), 0);
  EXPECT_EQ(faces(copy, kTop), 0);
}

TEST_F(Coincidence, EdgeDirections) {
  loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  const I4 copy = equivalentCopy(1);
  const I4 c = wb::loo(wb::fac(copy).I4FLPR).I4LAPR;  // the copy of edge 1
  I4 result = 0, ier = -1;
  EXPECT_EQ(istdfa(2, 1, c, result, ier), 0);
  EXPECT_EQ(result, 1);
  // the twin runs the same way (both uses of a box edge run as their wire does): its first
  // vertex is at 1's first's place; turned round, at 1's second's
  const I4 twin = wb::are(1).I4AJUM;
  EXPECT_EQ(istdfa(2, 1, twin, result, ier), 0);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(istinv(twin, ier), 0);
  EXPECT_EQ(istdfa(2, 1, twin, result, ier), 0);
  EXPECT_EQ(result, -1);
  // A closed edge: decided by the tangents at the first vertices.
  I4 joined = 0;
  ASSERT_EQ(isbchs(wb::are(1).I4AEX1, wb::are(1).I4AEX2, joined), 0);
  EXPECT_EQ(istdfa(2, 1, c, result, ier), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(istdfa(2, 1, twin, result, ier), 0);
  EXPECT_EQ(result, -1);
}

class Ordering : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    loadWithPieces(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
  }
  struct Chains {
    std::vector<I4> starts, order;
    std::vector<std::int8_t> flags;
  };
  static Chains order(const std::vector<I4>& edges) {
    const I4 n = I4(edges.size());
    Chains c{std::vector<I4>(edges.size(), 9), std::vector<I4>(edges.size()), std::vector<std::int8_t>(edges.size())};
    I4 count = -1, ier = -1;
    EXPECT_EQ(istord(n, edges.data(), count, c.starts.data(), c.order.data(), c.flags.data(), ier), 0);
    EXPECT_EQ(ier, 0);
    c.starts.resize(std::size_t(std::max(count, 0)));
    return c;
  }
};

TEST_F(Ordering, ChainsThroughSharedVertices) {
  // 1, 2, 3, 4: 1 and 2 from their I4AEX1, 3 and 4 from their I4AEX2 (every box edge runs
  // from its lower corner to its higher)
  const std::vector<I4> face = loopEdges(wb::fac(1).I4FLPR);
  ASSERT_EQ(face, (std::vector<I4>{1, 2, 3, 4}));
  const I4 twin = wb::are(1).I4AJUM;
  struct Case {
    const char* name;
    std::vector<I4> edges;
    std::vector<I4> starts, order;
    std::vector<std::int8_t> flags;
  };
  const Case cases[] = {
      {"a closed ring, run forward from the first edge", {1, 2, 3, 4}, {1}, {1, 2, 3, 4}, {-1, -1, 0, 0}},
      {"the ring listed out of order", {3, 1, 4, 2}, {1}, {1, 4, 2, 3}, {-1, 0, 0, -1}},
      // The first edge with a free end is edge 3, run forward out of its free end.
      {"an open chain starts at the first free end", {2, 3, 1}, {1}, {2, 1, 3}, {-1, 0, 0}},
      {"run forward from the free end", {3, 2}, {1}, {1, 2}, {-1, 0}},
      // At edge 1's second place three edges meet: the links there are cleared.
      {"three edges at a vertex break the chains", {1, 2, twin}, {1, 3}, {1, 3, 2}, {0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Chains got = order(c.edges);
    EXPECT_EQ(got.starts, c.starts);
    EXPECT_EQ(got.order, c.order);
    EXPECT_EQ(got.flags, c.flags);
  }
}

TEST_F(Ordering, AClosedEdgeIsAChainOfItsOwn) {
  I4 ier = 0;
  ASSERT_EQ(isbchs(wb::are(2).I4AEX1, wb::are(2).I4AEX2, ier), 0);
  const Chains got = order({1, 2});
  EXPECT_EQ(got.starts, (std::vector<I4>{1, 2}));
  EXPECT_EQ(got.order, (std::vector<I4>{1, 2}));
  EXPECT_EQ(got.flags, (std::vector<std::int8_t>{-1, -1}));
}

TEST_F(Ordering, RefusedTable) {
  const std::vector<I4> edges{1, 2, 3, 4};
  std::vector<I4> starts(4), ord(4);
  std::vector<std::int8_t> flags(4);
  testsupport::refuseEachAllocationInTurn([] {},
                                          [&] {
                                            I4 count = 0, ier = 0;
                                            istord(4, edges.data(), count, starts.data(), ord.data(), flags.data(),
                                                   ier);
                                            return ier;
                                          },
                                          ier::kAllocationRefused);
  ASSERT_NE(lastTrace(), nullptr);
}

}  // namespace
