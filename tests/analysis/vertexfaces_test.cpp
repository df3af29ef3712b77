// The faces around the ends of an edge chain (ytfecv, tofapv, toaapf) and the chain
// elements of an edge (toc124).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "analysis/analysis.h"
#include "elements/growlist.h"
#include "elements/helpers.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "support/refusal.h"

namespace {

class VertexFaces : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::vector<I4> chainOf(I4 x, I4 mode, GrowList& list, I4& ier) {
  V base = blk::data().base;
  toc124(x, mode, base, list, ier);
  std::vector<I4> out;
  for (I4 k = 1; k <= list.count; ++k) out.push_back(growlist::entry<I4>(base, list, k));
  return out;
}

TEST_F(VertexFaces, ChainElementsOfAnEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Edge 0 of the face x = 0 and its use by the other face: the two edges of one model
  // edge, the line's geometric element left out.
  const I4 edge = box.edges[0][0];
  GrowList list{0, 0, 0, 0, 2};
  I4 ier = -1;
  const auto chain = chainOf(edge, 1, list, ier);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0], edge);
  I4 type = 0, subtype = 0;
  lectyp(chain[1], type, subtype);
  EXPECT_EQ(type, 249);
  EXPECT_NE(chain[1], edge);
  // From the model edge's line element: the same two edges, appended after the others.
  I4 wire = 0;
  for (const auto& w : box.wires) {
    I4 on = 0;
    for (I4 cursor = 0, next = 0; lecchn(124, w.geometry, cursor, next) == 0; cursor = next) on += next == edge;
    if (on) wire = w.element;
  }
  ASSERT_NE(wire, 0);
  const auto again = chainOf(wire, 1, list, ier);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ((std::vector<I4>{again[2], again[3]} == std::vector<I4>{chain[0], chain[1]} ||
             std::vector<I4>{again[2], again[3]} == std::vector<I4>{chain[1], chain[0]}),
            true);
  // Another mode appends nothing.
  const auto none = chainOf(edge, 2, list, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(none.size(), 4u);
  if (list.handle) detes(list.handle);
  // An edge on no ring: itself.
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  GrowList alone{0, 0, 0, 0, 2};
  const I4 segment = hostmodel::segment(plane, {0, 0}, {1, 0});
  EXPECT_EQ(chainOf(segment, 1, alone, ier), std::vector<I4>{segment});
  if (alone.handle) detes(alone.handle);
}

TEST_F(VertexFaces, ChainElementsRefused) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  GrowList list{};
  testsupport::refuseEachAllocationInTurn(
      [&] { list = GrowList{0, 0, 0, 0, 2}; },
      [&] {
        I4 ier = 0;
        toc124(box.edges[2][1], 1, blk::data().base, list, ier);
        if (ier != 0) {
          EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "TOC124  ");
          EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2 + 100 * 36);
        } else {
          EXPECT_EQ(list.count, 2);
        }
        return ier;
      },
      36, [&] {
        if (list.handle) detes(list.handle);
      },
      [] { return true; });
}

}  // namespace

namespace {

struct Walked {
  std::vector<I4> faces, tags;
  I4 result = -1, ier = -1;
};

// ytfecv on the chain `edges` (pointers) with the flags, after the faces given beforehand.
Walked around(I4 volume, const std::vector<I4>& edges, const std::vector<I4>& flags, const std::vector<I4>& before = {}) {
  V base = blk::data().base;
  GrowList faces{0, 0, 0, 0, 2}, tags{0, 0, 0, 0, 2};
  I4 e = 0;
  if (!before.empty()) {
    sorall(base, faces, I4(before.size()), 0, e);
    sorall(base, tags, I4(before.size()), 0, e);
    for (I4 f : before) growlist::entry<I4>(base, faces, ++faces.count) = hostmodel::num(f);
  }
  std::vector<I4> numbers;
  for (I4 x : edges) numbers.push_back(hostmodel::num(x));
  Walked w;
  w.result = ytfecv(hostmodel::num(volume), I4(edges.size()), numbers.data(), flags.data(), base, faces, base, tags,
                    w.ier);
  for (I4 k = 1; k <= faces.count; ++k) w.faces.push_back(hostmodel::ptr(growlist::entry<I4>(base, faces, k)));
  for (I4 k = 1; k <= tags.count; ++k) w.tags.push_back(growlist::entry<I4>(base, tags, k));
  if (faces.handle) detes(faces.handle);
  if (tags.handle) detes(tags.handle);
  return w;
}

// The box face indexes tagged `tag`.
std::set<int> tagged(const hostmodel::Box& box, const Walked& w, I4 tag) {
  std::set<int> out;
  for (std::size_t k = 0; k < w.faces.size() && k < w.tags.size(); ++k)
    if (w.tags[k] == tag)
      for (int f = 0; f < 6; ++f)
        if (box.faces[std::size_t(f)] == w.faces[k]) {
          EXPECT_TRUE(out.insert(f).second) << "face " << f << " twice";
        }
  return out;
}

TEST_F(VertexFaces, FacesAroundBothEndsOfABoxEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message() << "face " << f << " edge " << k);
      const I4 edge = box.edges[std::size_t(f)][std::size_t(k)];
      const Walked w = around(box.volume, {edge}, {1});
      ASSERT_EQ(w.result, 0);
      EXPECT_EQ(w.ier, 0);
      ASSERT_EQ(w.faces.size(), 6u);
      ASSERT_EQ(w.tags.size(), 6u);
      const auto start = tagged(box, w, 1), end = tagged(box, w, 2);
      ASSERT_EQ(start.size(), 3u);
      ASSERT_EQ(end.size(), 3u);
      // Both ends lie on the edge's two faces; the third face at the start is the lower of an
      // opposite pair (every box edge runs from its lower corner), at the end the higher.
      std::vector<int> both, onlyStart, onlyEnd;
      for (int x : start) (end.count(x) ? both : onlyStart).push_back(x);
      for (int x : end)
        if (!start.count(x)) onlyEnd.push_back(x);
      ASSERT_EQ(both.size(), 2u);
      EXPECT_TRUE(std::find(both.begin(), both.end(), f) != both.end());
      ASSERT_EQ(onlyStart.size(), 1u);
      ASSERT_EQ(onlyEnd.size(), 1u);
      EXPECT_EQ(onlyStart[0] % 2, 0);
      EXPECT_EQ(onlyEnd[0], onlyStart[0] + 1);
      // Run backwards in the chain: the two ends swap.
      const Walked back = around(box.volume, {edge}, {0});
      EXPECT_EQ(tagged(box, back, 1), end);
      EXPECT_EQ(tagged(box, back, 2), start);
    }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(VertexFaces, ABorderEndsTheWalkAndListedFacesStay) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // The box without its top, as a skin.
  const I4 skin = hostmodel::skin({box.faces[0], box.faces[1], box.faces[2], box.faces[3], box.faces[4]}, {1, 1, 1, 1, 1});
  // The edge of the face x = 0 shared with y = 0: vertical, its end on the border.
  I4 vertical = 0;
  for (I4 e : box.edges[0])
    for (I4 d : box.edges[2]) {
      I4 r1 = 0, r2 = 0, ie = 0;
      recbig(124, e, r1, ie);
      recbig(124, d, r2, ie);
      if (r1 == r2) vertical = e;
    }
  ASSERT_NE(vertical, 0);
  const Walked w = around(skin, {vertical}, {1});
  ASSERT_EQ(w.result, 0);
  EXPECT_EQ(w.ier, 0);
  EXPECT_EQ(tagged(box, w, 1), (std::set<int>{0, 2, 4}));  // around the bottom corner
  EXPECT_EQ(tagged(box, w, 2), (std::set<int>{0, 2}));     // the top corner: the border ends it
  // Faces put in the list beforehand: found already, and tagged 2.
  const Walked pre = around(box.volume, {vertical}, {1}, {box.faces[4], box.faces[3]});
  ASSERT_EQ(pre.result, 0);
  ASSERT_GE(pre.faces.size(), 2u);
  EXPECT_EQ(pre.faces[0], box.faces[4]);
  EXPECT_EQ(pre.faces[1], box.faces[3]);
  EXPECT_EQ(pre.tags[0], 2);
  EXPECT_EQ(pre.tags[1], 2);
  EXPECT_EQ(tagged(box, pre, 1), (std::set<int>{0, 2}));  // the bottom counted as found
}

TEST_F(VertexFaces, TheStepInsideAFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 face = box.faces[5];
  // From each edge towards either end: a loop neighbour, and the step back from it towards
  // the same vertex returns to the edge; the two ends of an edge lead to its two neighbours.
  for (I4 p = 1; p <= 4; ++p) {
    I4 edge = 0;
    lecpar(face, p, edge, 0);
    std::set<I4> reached;
    for (I4 mode : {1, 2}) {
      I4 next = 0, newMode = 0, ier = -1;
      ASSERT_EQ(toaapf(edge, mode, face, next, newMode, ier), 0);
      EXPECT_EQ(ier, 0);
      I4 before = 0, after = 0;
      lecpar(face, p == 1 ? 4 : p - 1, before, 0);
      lecpar(face, p == 4 ? 1 : p + 1, after, 0);
      EXPECT_TRUE(next == before || next == after);
      reached.insert(next);
      I4 back = 0, backMode = 0;
      ASSERT_EQ(toaapf(next, newMode, face, back, backMode, ier), 0);
      EXPECT_EQ(back, edge);
      EXPECT_EQ(backMode, mode);
    }
    EXPECT_EQ(reached.size(), 2u);
  }
  // Another face's edge whose chain does not reach the face: 88.
  I4 next = 0, newMode = 0, ier = 0;
  EXPECT_EQ(toaapf(box.edges[4][0], 1, box.faces[5], next, newMode, ier), 1);
  EXPECT_EQ(ier, 88);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2 + 8800);
}

TEST_F(VertexFaces, FacesAroundEndsRefused) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        const Walked w = around(box.volume, {box.edges[1][2]}, {1});
        if (w.ier == 0) {
          EXPECT_EQ(w.faces.size(), 6u);
        }
        return w.ier;
      },
      36, {}, [] { return true; });
}

}  // namespace
