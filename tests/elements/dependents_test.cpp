// Dependents and erasability of element lists: soxini, soxdes, soxpa1.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "elements/erasure.h"
#include "elements/fixture.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Runs soxpa1 on two lists, A for the dependents found and B for one word about each: in mode 1
// whether it is erasable (1 or 0), in mode 2 its type.
class Dependents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The private area of soxpa1 is a host table, so it is released before the host is reset and
    // set up again only afterwards.
    soxdes();
    host::reset();
    soxini();
  }
  void TearDown() override { soxdes(); }
  std::byte* base() { return blk::data().base; }
  // Fields in order: handle, start, capacity, count, kind. Kind 2 is a list of integers, 3 one of
  // doubles; handle 0 means that the list has no table of its own.
  GrowList a{0, 0, 0, 0, 2}, b{0, 0, 0, 0, 2};
  // Entry k of list A and list B (entry k at item start + k - 1).
  std::vector<I4> entries(const GrowList& l) {
    std::vector<I4> v;
    for (I4 k = 1; k <= l.count; ++k) v.push_back(blk::tableItem<I4>(base(), l.start, k));
    return v;
  }
  // element -> list B's word
  std::map<I4, I4> answers() {
    const auto ea = entries(a), eb = entries(b);
    EXPECT_EQ(ea.size(), eb.size());
    std::map<I4, I4> m;
    // Entry k of B belongs to entry k of A. The map would swallow a repeated element, so its size
    // is compared with the list's afterwards.
    for (std::size_t k = 0; k < std::min(ea.size(), eb.size()); ++k) m[ea[k]] = eb[k];
    EXPECT_EQ(m.size(), ea.size()) << "an element listed twice";
    return m;
  }
  I4 run(const std::vector<I4>& elements, I4 mode) {
    I4 ier = -1;
    const I4 r = soxpa1(elements.data(), I4(elements.size()), mode, a, b, base(), base(), ier);
    // The return value and ier must agree on success in every call, including those with refused
    // allocations.
    EXPECT_EQ(r == 0, ier == 0);
    return ier;
  }
};

bool marked(I4 p) { return hosttest::describe(p).find("erase-marked") != std::string::npos; }

TEST_F(Dependents, SharedFaceOnceAndErasableWhenNothingElseUsesIt) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 extra = hostmodel::squareFace({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  // The second volume shares one face with the box, so 6 + 1 distinct faces are expected. The
  // shared face stays erasable because both of its users are in the list.
  const I4 second = fx::volume({{box.faces[5], extra}});
  ASSERT_EQ(run({box.volume, second}, 1), 0);
  const auto m = answers();
  EXPECT_EQ(m.size(), 7u);
  for (I4 f : box.faces) EXPECT_EQ(m.at(f), 1);
  EXPECT_EQ(m.at(extra), 1);
  for (I4 f : box.faces) EXPECT_TRUE(marked(f));
}

TEST_F(Dependents, FaceUsedOutsideTheListIsNotErasableButMarked) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // This volume is not passed to soxpa1, so its face keeps a user outside the list: the answer is
  // 0, though the mark is still set.
  fx::volume({{box.faces[2]}});
  ASSERT_EQ(run({box.volume}, 1), 0);
  const auto m = answers();
  EXPECT_EQ(m.size(), 6u);
  for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(m.at(box.faces[f]), f == 2 ? 0 : 1);
  EXPECT_TRUE(marked(box.faces[2]));
}

TEST_F(Dependents, UnmarkableElementIsNotErasable) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // The call as a whole still succeeds; only this face is answered with 0.
  hosttest::setUnmarkable(box.faces[4], true);
  ASSERT_EQ(run({box.volume}, 1), 0);
  EXPECT_EQ(answers().at(box.faces[4]), 0);
  EXPECT_EQ(answers().at(box.faces[3]), 1);
}

TEST_F(Dependents, FacesBringTheirEdgesThenTheirSupports) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Plane 1 also carries an edge outside the list: unused (erasable with it) or used.
  const I4 loose = fx::edge(box.planes[0]);
  const I4 heldPlaneEdge = fx::edge(box.planes[1]);
  // Gives the edge a user outside the list. That edge then holds its plane, so plane 1 is answered
  // with 0.
  fx::make(6, 0, {heldPlaneEdge});
  ASSERT_EQ(run({box.faces.begin(), box.faces.end()}, 1), 0);
  const auto m = answers();
  // Each of the 6 faces brings its own 4 edges, and then its plane. The loose edge is marked but
  // not listed, so it does not count here.
  EXPECT_EQ(m.size(), 24u + 6u);
  for (const auto& face : box.edges)
    for (I4 e : face) EXPECT_EQ(m.at(e), 1);
  for (std::size_t p = 0; p < 6; ++p) EXPECT_EQ(m.at(box.planes[p]), p == 1 ? 0 : 1) << p;
  EXPECT_TRUE(marked(loose));
  // The supports come after the edges.
  const auto ea = entries(a);
  for (std::size_t k = 24; k < ea.size(); ++k)
    EXPECT_NE(std::find(box.planes.begin(), box.planes.end(), ea[k]), box.planes.end());
}

TEST_F(Dependents, TypesInModeTwo) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(run({box.volume}, 2), 0);
  for (auto [e, t] : answers()) EXPECT_EQ(t, 6);
  // soxpa1 appends to what the lists hold, so they are emptied between calls.
  a = b = GrowList{0, 0, 0, 0, 2};
  ASSERT_EQ(run({box.faces[0]}, 2), 0);
  auto m = answers();
  EXPECT_EQ(m.size(), 5u);
  for (I4 e : box.edges[0]) EXPECT_EQ(m.at(e), 249);
  EXPECT_EQ(m.at(box.planes[0]), 4);
  // Two edges of one model edge share their synonym: it is listed once, as type 3.
  a = b = GrowList{0, 0, 0, 0, 2};
  I4 geometry = 0;
  ASSERT_EQ(recbpl(box.edges[0][0], geometry), 0);
  I4 twin = 0;
  // Walks chain 124 of the geometry, each step starting from the element found last, until lecchn
  // returns nonzero. The twin is an edge on it other than the first.
  for (I4 c = 0, e = 0; lecchn(124, geometry, c, e) == 0; c = e)
    if (e != box.edges[0][0]) twin = e;
  ASSERT_NE(twin, 0);
  // The plane adds nothing, so the single entry left is the shared synonym.
  ASSERT_EQ(run({box.edges[0][0], twin, box.planes[3]}, 2), 0);
  m = answers();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m.begin()->second, 3);
  I4 synonym = 0;
  recsyn(twin, synonym);
  EXPECT_EQ(m.begin()->first, synonym);
}

TEST_F(Dependents, PlanesBringNothing) {
  ASSERT_EQ(run({fx::plane(), fx::plane()}, 1), 0);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(b.count, 0);
}

TEST_F(Dependents, RefusedListsAndTypes) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 skin = hostmodel::skin({box.faces[0]}, {1});
  struct Case {
    const char* what;
    std::vector<I4> elements;
    I4 mode, kindA, kindB, code, trace;
  };
  const std::vector<Case> cases = {
      {"volume and skin", {box.volume, skin}, 1, 2, 2, 27, 3027},
      {"edge type", {fx::make(12, 0)}, 0, 2, 2, 27, 3027},
      {"list A of doubles", {box.volume}, 0, 3, 2, 36, 4036},
      {"list B of doubles", {box.volume}, 1, 2, 3, 36, 4036},
      {"mode 3", {box.volume}, 3, 2, 2, 89, 2089},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a = GrowList{0, 0, 0, 0, c.kindA};
    b = GrowList{0, 0, 0, 0, c.kindB};
    hostlog::clear();
    EXPECT_EQ(run(c.elements, c.mode), c.code);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.trace);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SOXPA1;");
    // A refusal has to come before any table is made for the lists.
    EXPECT_EQ(a.handle, 0);
    EXPECT_EQ(b.handle, 0);
  }
}

TEST_F(Dependents, ModeZeroLeavesListBAlone) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Unusual start and kind values, so that any write to B would show.
  b = GrowList{0, 7, 0, 0, 3};
  ASSERT_EQ(run({box.volume}, 0), 0);
  EXPECT_EQ(a.count, 6);
  EXPECT_EQ(b.start, 7);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.kind, 3);
}

TEST_F(Dependents, EntriesAlreadyInTheListsAreKept) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Lists in a fixed area of the caller, two entries each, room for one more only.
  I4* area = hosttest::area<I4>(16);
  // Starts count 4-byte items from 1 relative to the base: an area 40 bytes behind it starts at
  // 11.
  const I4 start = I4((reinterpret_cast<std::byte*>(area) - base()) / 4) + 1;
  area[0] = 11;
  area[1] = 12;
  area[8] = 21;
  area[9] = 22;
  a = GrowList{0, start, 3, 2, 2};
  b = GrowList{0, start + 8, 3, 2, 2};
  ASSERT_EQ(run({box.volume}, 1), 0);
  const auto ea = entries(a), eb = entries(b);
  ASSERT_EQ(ea.size(), 8u);
  EXPECT_EQ(ea[0], 11);
  EXPECT_EQ(ea[1], 12);
  EXPECT_EQ(eb[0], 21);
  EXPECT_EQ(eb[1], 22);
  // 2 old and 6 new entries exceed the capacity of 3, so the lists must have moved from the
  // caller's area into tables, which the test then has to free.
  EXPECT_NE(a.handle, 0);
  EXPECT_GE(a.capacity, 8);
  detes(a.handle);
  detes(b.handle);
}

// After soxdes a call without soxini must allocate its area again, not reuse the freed table.
TEST_F(Dependents, SoxdesWithoutSoxiniStillGetsATable) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4* area = hosttest::area<I4>(128);
  const I4 start = I4((reinterpret_cast<std::byte*>(area) - base()) / 4) + 1;
  auto call = [&] {
    // Room for 60 entries each, while 24 edges and 6 planes need 30. The lists therefore need no
    // table, and the live count shows the private area alone.
    a = GrowList{0, start, 60, 0, 2};
    b = GrowList{0, start + 64, 60, 0, 2};
    return run({box.faces.begin(), box.faces.end()}, 1);
  };
  ASSERT_EQ(call(), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 1u);  // the private area
  soxdes();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  ASSERT_EQ(call(), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  EXPECT_EQ(answers().size(), 30u);
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

TEST_F(Dependents, RefusedTablesLeaveTheListsAsTheyWere) {
  hostmodel::Box box{};
  testsupport::refuseEachAllocationInTurn(
      [&] {
        // Same order as in SetUp, repeated for each attempt so that the private area has to be
        // allocated again too.
        soxdes();
        host::reset();
        soxini();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        a = b = GrowList{0, 0, 0, 0, 2};
      },
      [&] {
        const I4 ier = run({box.faces.begin(), box.faces.end()}, 1);
        if (ier != 0) {
          // After a refusal neither list may keep a handle, even if one of them had already been
          // given its table.
          EXPECT_EQ(a.handle, 0);
          EXPECT_EQ(a.capacity, 0);
          EXPECT_EQ(b.handle, 0);
        } else {
          EXPECT_EQ(answers().size(), 30u);
        }
        return ier;
      },
      36);
}

}  // namespace
