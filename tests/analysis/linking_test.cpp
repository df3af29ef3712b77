// Face linking through shared edges (ytlkf2b, ytlkf1, ytlkfa) and the sharp-edge
// classification of a box's links.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis.h"
#include "elements/helpers.h"
#include "platform/cdb.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Builds small solids, skins and faces, runs the face-linking routines on them and checks the rows
// they write. A call takes face numbers, or the number of a solid or skin, and fills a GrowList
// addressed from the shared base blk::data().base. A link takes five words: two faces, a component
// of each, and one more word. ytlkf2b names a face by its position in the given array, counted
// from 1, while ytlkf1 and ytlkfa write face numbers. The lists belong to the test, which releases
// them after a failed call as well as after a good one.
class Linking : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The routines take entity numbers while hostmodel hands out pointers. The order is kept, so
// position k in a ytlkf2b row means the k-th pointer given here.
std::vector<I4> numbers(const std::vector<I4>& pointers) {
  std::vector<I4> out;
  for (I4 p : pointers) out.push_back(hostmodel::num(p));
  return out;
}

TEST_F(Linking, BoxFacesMakeTwelveLinksAndNoFreeEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbers({box.faces.begin(), box.faces.end()});
  // A list starts with handle 0, which means there is no table to release yet, and with kind 2.
  GrowList links{0, 0, 0, 0, 2}, free{0, 0, 0, 0, 2};
  I4 nLinks = 0, nFree = 0, ier = 0;
  V base = blk::data().base;
  // Six faces with four edges each make 24 edge uses. Two uses meet on each edge of the box, which
  // gives 12 links, no free edge and 12 * 5 = 60 words.
  ASSERT_EQ(ytlkf2b(6, faces.data(), nLinks, nFree, free, base, links, base, ier), 0);
  EXPECT_EQ(nLinks, 12);
  EXPECT_EQ(nFree, 0);
  EXPECT_EQ(links.count, 60);
  // Rows must come in order of their first face, and a < b puts the lower position first, so a
  // pair is not repeated the other way round.
  I4 previous = 0;
  for (I4 k = 0; k < nLinks; ++k) {
    const I4 a = growlist::entryAtPosition<I4>(base, links, 5 * k + 1);
    const I4 b = growlist::entryAtPosition<I4>(base, links, 5 * k + 2);
    EXPECT_LT(a, b);
    EXPECT_LE(previous, a);
    previous = a;
    // A box edge between perpendicular planes is sharp.
    I4 code = 0, e = 0;
    // Words 3 and 4 of the row are the two components of the shared edge, which is the form tpcrvi
    // takes them in. This ties the output of the linking to the sharp-edge test that uses it.
    tpcrvi(growlist::entryAtPosition<I4>(base, links, 5 * k + 3), 1, growlist::entryAtPosition<I4>(base, links, 5 * k + 4),
           1, 0.04, code, e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(code, 126);
  }
  // The handle is tested first because a list that received no entry may have no table.
  if (links.handle) detes(links.handle);
  if (free.handle) detes(free.handle);
}

TEST_F(Linking, OpenSetListsFreeEdgesAndRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbers({box.faces[0], box.faces[2]});  // x = x0 and y = y0 share one edge
  // Both lists are declared outside the lambdas because the setup, the call and the clean-up work
  // on the same two objects.
  GrowList links{}, free{};
  V base = blk::data().base;
  // The first lambda gives the lists their empty state before the call, 36 is the ier expected
  // when an allocation is refused, and the last lambda releases what a call has left.
  testsupport::refuseEachAllocationInTurn([&] { links = free = GrowList{0, 0, 0, 0, 2}; },
                                          [&] {
                                            I4 nLinks = 0, nFree = 0, ier = 0;
                                            ytlkf2b(2, faces.data(), nLinks, nFree, free, base, links, base, ier);
                                            if (ier == 0) {
                                              // Two square faces have 8 edge uses. The shared edge
                                              // takes two of them, so one link and 6 free edges
                                              // remain.
                                              EXPECT_EQ(nLinks, 1);
                                              EXPECT_EQ(nFree, 6);
                                            } else {
                                              // The lists are the caller's: released by it.
                                              if (links.handle) detes(links.handle);
                                              if (free.handle) detes(free.handle);
                                            }
                                            // The helper judges the round by ier alone, so the
                                            // return value of ytlkf2b is not looked at here.
                                            return ier;
                                          },
                                          36, [&] {
                                            if (links.handle) detes(links.handle);
                                            if (free.handle) detes(free.handle);
                                          });
}

// The face rows of a call of ytlkf1 or ytlkfa, as written.
struct Link {
  // The fields stand in the order of words 1 to 5 of a row, because linksOf fills them by
  // position.
  I4 face1, face2, component1, component2, synonym;
};
// The number of rows comes from the length of the list and not from the count the routine
// returned, so a test can compare the two.
std::vector<Link> linksOf(const GrowList& links) {
  std::vector<Link> out;
  V base = blk::data().base;
  for (I4 k = 0; 5 * k < links.count; ++k) {
    // Entries count from 1, so word j of row k is entry 5k + j. Row 2, for example, starts at
    // entry 11.
    auto w = [&](I4 j) { return growlist::entryAtPosition<I4>(base, links, 5 * k + j); };
    out.push_back({w(1), w(2), w(3), w(4), w(5)});
  }
  return out;
}

// Putting the list back to its empty state lets the same object serve a further call, and makes a
// second release do nothing.
void release(GrowList& list) {
  if (list.handle) detes(list.handle);
  list = GrowList{0, 0, 0, 0, 2};
}

// A triangle on the plane z = 0 whose first edge joins the 124 ring of `ring`.
hostmodel::Ptr triangleOn(hostmodel::Ptr ring) {
  // With the origin at zero and the directions along x and y, the plane's parameters are the
  // model's x and y.
  const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Only this edge is given the ring. The other two close the triangle through (0, -1) and are not
  // tied to any edge of the box.
  const auto a = hostmodel::segment(plane, {0, 0}, {1, 0}, ring);
  const auto b = hostmodel::segment(plane, {1, 0}, {0, -1});
  const auto c = hostmodel::segment(plane, {0, -1}, {0, 0});
  return hostmodel::face({{a, b, c}});
}

TEST_F(Linking, YtlkfaLinksABoxAndNeverTwoSkins) {
  struct Case {
    const char* name;
    bool twoSkins, asVel;
  };
  // The four cases cross the kind of solid, volume or vel, with one or two skins. The links must
  // not depend on the kind.
  for (const Case c : {Case{"volume", false, false}, Case{"vel", false, true}, Case{"two skins", true, false},
                       Case{"two skins, vel", true, true}}) {
    SCOPED_TRACE(c.name);
    // The fixture resets the host only once per test, so each case clears it again before building
    // its own model.
    host::reset();
    const auto a = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto b = hostmodel::box({2, 2, 2}, {4, 4, 4});
    // Each domain lists its faces with an orientation. The outer box takes +1, and the inner box,
    // when present, forms a second domain with -1.
    std::vector<std::vector<std::pair<hostmodel::Ptr, int>>> domains(1);
    for (auto f : a.faces) domains[0].push_back({f, 1});
    if (c.twoSkins) {
      domains.emplace_back();
      for (auto f : b.faces) domains[1].push_back({f, -1});
    }
    const auto solid = c.asVel ? hostmodel::vel(domains) : hostmodel::volume(domains);
    GrowList links{0, 0, 0, 0, 2};
    // The count starts at -1, so a call that returns without setting it cannot pass.
    I4 nLinks = -1, ier = 0;
    ASSERT_EQ(ytlkfa(hostmodel::num(solid), nLinks, links, blk::data().base, ier), 0);
    EXPECT_EQ(ier, 0);
    // The two boxes have no edge in common, so their links simply add up: 12 + 12 = 24.
    EXPECT_EQ(nLinks, c.twoSkins ? 24 : 12);
    const auto rows = linksOf(links);
    ASSERT_EQ(rows.size(), std::size_t(nLinks));
    // Says whether a face number belongs to the outer box. Numbers are compared because ytlkfa
    // writes numbers, not pointers.
    auto inA = [&](I4 n) {
      for (auto f : a.faces)
        if (hostmodel::num(f) == n) return true;
      return false;
    };
    for (const Link& l : rows) {
      EXPECT_LT(l.face1, l.face2);
      // Both faces must be in the outer box or both outside it. A row with one of each would join
      // the skins.
      EXPECT_EQ(inA(l.face1), inA(l.face2)) << "a link between the two skins";
    }
    release(links);
  }
}

TEST_F(Linking, YtlkfaOnASkinAndOnAFace) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto skin = hostmodel::skin({box.faces.begin(), box.faces.end()}, {1, 1, 1, 1, 1, 1});
  GrowList links{0, 0, 0, 0, 2};
  I4 nLinks = 0, ier = 0;
  // A skin is accepted as well as a solid, and its six faces link like those of the box.
  ASSERT_EQ(ytlkfa(hostmodel::num(skin), nLinks, links, blk::data().base, ier), 0);
  EXPECT_EQ(nLinks, 12);
  release(links);
  // The log is cleared so that the last trace found below can only come from the refused call.
  hostlog::clear();
  // A lone face has no set of faces to link, so the call returns 1 with ier 90. The trace carries
  // 4000 + 90 and the routine's name padded to eight characters.
  EXPECT_EQ(ytlkfa(hostmodel::num(box.faces[0]), nLinks, links, blk::data().base, ier), 1);
  EXPECT_EQ(ier, 90);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4090);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTLKFA  ");
  // The earlier release put the handle back to 0, so this shows that the refused call left no
  // table in the list.
  EXPECT_EQ(links.handle, 0);
}

TEST_F(Linking, YtlkfaRefusesEachAllocation) {
  const auto hole = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  GrowList links{};
  testsupport::refuseEachAllocationInTurn([&] { links = GrowList{0, 0, 0, 0, 2}; },
                                          [&] {
                                            I4 nLinks = 0, ier = 0;
                                            ytlkfa(hostmodel::num(hole.volume), nLinks, links, blk::data().base, ier);
                                            // A refused call may have left a partly filled list,
                                            // so it is released here before the next round starts
                                            // with a fresh one.
                                            if (ier != 0) release(links);
                                            return ier;
                                          },
                                          36, [&] { release(links); });
}

TEST_F(Linking, Ytlkf1OnFiveBoxFaces) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  // Indices 0 to 3 are the sides, 4 is the bottom and 5 the top.
  const auto faces = numbers({box.faces.begin(), box.faces.begin() + 5});  // without the top
  GrowList links{0, 0, 0, 0, 2};
  I4 nFree = 0, nLinks = 0, nCommon = -1, key = -1, ier = 0;
  // The first argument is the mode, and 1 writes the rows. Without the top, its four edges have
  // one face left each: 12 - 4 = 8 links and 4 free edges.
  ASSERT_EQ(ytlkf1(1, 5, faces.data(), nFree, nLinks, links, blk::data().base, nCommon, key, ier), 0);
  EXPECT_EQ(nLinks, 8);
  EXPECT_EQ(nFree, 4);
  // Both stay 0 when no edge has more than two faces. ThreeFacesOnOneEdge shows the values they
  // take otherwise.
  EXPECT_EQ(nCommon, 0);
  EXPECT_EQ(key, 0);
  const auto rows = linksOf(links);
  ASSERT_EQ(rows.size(), 8u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_LT(rows[k].face1, rows[k].face2);
    if (k > 0) {
      // Rows are sorted by the first face and then by the second. Equal pairs are allowed, since
      // two faces could share more than one edge.
      EXPECT_TRUE(rows[k - 1].face1 < rows[k].face1 ||
                  (rows[k - 1].face1 == rows[k].face1 && rows[k - 1].face2 <= rows[k].face2));
    }
    // The components are the edges of the two faces, in the faces' order.
    I4 p = 0, e = 0, parent = 0, c = 0;
    // giucnz turns the component back into the edge's pointer, which can then be looked up among
    // the edges of the box.
    ASSERT_EQ(giucnz(rows[k].component1, p, e), 0);
    bool found = false;
    for (I4 f = 0; f < 6 && !found; ++f)
      for (I4 j = 0; j < 4; ++j)
        if (box.edges[std::size_t(f)][std::size_t(j)] == p) found = true, parent = hostmodel::num(box.faces[std::size_t(f)]);
    EXPECT_TRUE(found);
    // The edge found must lie on face1 itself and not on its neighbour, otherwise the two
    // components would be swapped.
    EXPECT_EQ(parent, rows[k].face1);
    (void)c;
  }
  // Mode 0 checks only: nothing written.
  const I4 count = links.count;
  ASSERT_EQ(ytlkf1(0, 5, faces.data(), nFree, nLinks, links, blk::data().base, nCommon, key, ier), 0);
  EXPECT_EQ(links.count, count);
  // The count is set back to 0 from the 8 of the first call, while the rows of that call stay in
  // the list.
  EXPECT_EQ(nLinks, 0);
  release(links);
}

TEST_F(Linking, ThreeFacesOnOneEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  // The bottom and one side already use this edge, so the triangle is the third face on it.
  const auto third = triangleOn(box.edges[4][0]);  // on the ring of a bottom edge
  const auto faces = numbers({box.faces[0], box.faces[1], box.faces[2], box.faces[3], box.faces[4], third});
  I4 key = 0, e = 0;
  // Reads the key of the ring in block 124, which ytlkf1 is expected to report as the edge at
  // fault.
  recbig(124, box.edges[4][0], key, e);
  // The check is made in both modes, so mode 1 must refuse before it has written a row.
  for (I4 mode : {0, 1}) {
    SCOPED_TRACE(mode);
    GrowList links{0, 0, 0, 0, 2};
    I4 nFree = 0, nLinks = 0, nCommon = 0, rep = 0, ier = 0;
    hostlog::clear();
    EXPECT_EQ(ytlkf1(mode, 6, faces.data(), nFree, nLinks, links, blk::data().base, nCommon, rep, ier), 1);
    EXPECT_EQ(ier, 161);
    // On failure these two outputs describe the edge: the number of faces on it and the key of its
    // ring.
    EXPECT_EQ(nCommon, 3);
    EXPECT_EQ(rep, key);
    EXPECT_EQ(links.count, 0);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4161);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTLKF1  ");
    release(links);
  }
  // ytlkf2b: 161 (6161) without the request, also with it for three distinct faces.
  for (I4 request : {0, 666}) {
    // For ytlkf2b, ier is also an input. The value 666 asks it to recover from a face that meets
    // an edge twice, which does not help here because the three faces differ.
    GrowList links{0, 0, 0, 0, 2}, free{0, 0, 0, 0, 2};
    I4 nLinks = 0, nFree = 0, ier = request;
    hostlog::clear();
    EXPECT_EQ(ytlkf2b(6, faces.data(), nLinks, nFree, free, blk::data().base, links, blk::data().base, ier), 1);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 6161);
    // This trace marks a recovery, so its absence shows that none was tried.
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "RATTRAP;"), 0u);
    release(links);
    release(free);
  }
}

TEST_F(Linking, Ytlkf2bRecoversAFaceMeetingAnEdgeTwice) {
  // Faces P, P, Q, R on one edge: P's two uses go, Q and R are linked.
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto ring = box.edges[4][0];  // bottom face's first edge, shared with a side
  // The two edges run along the same line in opposite directions and both join the ring, so P
  // alone uses the edge twice.
  const auto p1 = hostmodel::segment(plane, {0, 0}, {1, 0}, ring);
  const auto p2 = hostmodel::segment(plane, {1, 0}, {0, 0}, ring);
  const auto p = hostmodel::face({{p1, p2}});
  I4 side = -1;  // the side face holding the other use
  I4 key = 0, e = 0;
  recbig(124, ring, key, e);
  // Only the sides are searched, since the bottom is known to hold the edge. Two edges belong
  // together when their ring keys are equal.
  for (I4 f = 0; f < 4; ++f)
    for (I4 k = 0; k < 4; ++k) {
      I4 k2 = 0;
      recbig(124, box.edges[std::size_t(f)][std::size_t(k)], k2, e);
      if (k2 == key) side = f;
    }
  ASSERT_GE(side, 0);
  // The order fixes the positions in the rows: P is 1, the side is 2 and the bottom is 3.
  const auto faces = numbers({p, box.faces[std::size_t(side)], box.faces[4]});
  GrowList links{0, 0, 0, 0, 2}, free{0, 0, 0, 0, 2};
  I4 nLinks = 0, nFree = 0, ier = 666;
  hostlog::clear();
  ASSERT_EQ(ytlkf2b(3, faces.data(), nLinks, nFree, free, blk::data().base, links, blk::data().base, ier), 0);
  EXPECT_EQ(ier, 0);
  // The recovery succeeds but is still recorded, once, with the code -1 instead of a failure code.
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "RATTRAP;"), 1u);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, -1);
  bool linked = false;
  for (I4 k = 0; k < nLinks; ++k) {
    const I4 a = growlist::entryAtPosition<I4>(blk::data().base, links, 5 * k + 1);
    const I4 b = growlist::entryAtPosition<I4>(blk::data().base, links, 5 * k + 2);
    // The lower position stands first in a row, so P, at position 1, would have to appear in this
    // word if it were linked at all.
    EXPECT_NE(a, 1) << "face P linked";
    if (a == 2 && b == 3) linked = true;
  }
  EXPECT_TRUE(linked);
  // Both lists are emptied because the second call below uses them again.
  release(links);
  release(free);
  // Without the request: the same edge is the failure 161.
  ier = 0;
  EXPECT_EQ(ytlkf2b(3, faces.data(), nLinks, nFree, free, blk::data().base, links, blk::data().base, ier), 1);
  EXPECT_EQ(ier, 161);
  release(links);
  release(free);
}

}  // namespace
