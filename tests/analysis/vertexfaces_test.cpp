// The chain elements of an edge (toc124).

#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis.h"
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
