// Faces meeting an element through work-zone marks: tofafv, tofafva, tofafvb.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "elements/helpers.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "support/refusal.h"

namespace {

class FaceMarks : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::vector<I4> partsOf(I4 element) {
  I4 n = 0;
  lectp0(element, n);
  std::vector<I4> out(std::size_t(std::max(n, 1)));
  lectp1(element, n, out.data());
  out.resize(std::size_t(n));
  return out;
}

I4 representative(I4 edge) {
  I4 r = 0, e = 0;
  recbig(124, edge, r, e);
  return r;
}

// The faces of `solid` that hold an edge on the same chain 124 as `edge`, in part order.
std::vector<I4> facesOn(I4 solid, I4 edge) {
  std::vector<I4> out;
  for (I4 f : partsOf(solid))
    for (I4 d : partsOf(f))
      if (representative(d) == representative(edge)) {
        out.push_back(f);
        break;
      }
  return out;
}

// Every work-zone word of the solid's faces and their edges (and the edges' rings) is 0.
void expectClean(I4 solid) {
  for (I4 f : partsOf(solid)) {
    I4 w = -1;
    lecztr(f, w);
    EXPECT_EQ(w, 0);
    for (I4 d : partsOf(f)) {
      lecztr(d, w);
      EXPECT_EQ(w, 0) << "edge " << d;
    }
  }
}

struct Found {
  I4 result = -1, pair[2] = {0, -1}, edgeOut = -1, ier = -1;
};
Found meet(I4 n, const I4* cand, I4 known, I4 edge) {
  Found f;
  f.pair[0] = known;
  f.result = tofafva(n, cand, f.pair, edge, f.edgeOut, f.ier);
  return f;
}

TEST_F(FaceMarks, TheTwoFacesOfABoxEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  for (int face = 0; face < 6; ++face)
    for (int k = 0; k < 4; ++k) {
      const I4 edge = box.edges[std::size_t(face)][std::size_t(k)];
      const auto expected = facesOn(box.volume, edge);
      ASSERT_EQ(expected.size(), 2u);
      Found f = meet(1, &box.volume, 0, edge);
      ASSERT_EQ(f.result, 0);
      EXPECT_EQ(f.ier, 0);
      EXPECT_EQ(f.pair[0], expected[0]);
      EXPECT_EQ(f.pair[1], expected[1]);
      // The second face's marked element: its own use of the model edge.
      I4 position = 0;
      EXPECT_EQ(lecnup(expected[1], f.edgeOut, 0, position), 0);
      EXPECT_EQ(representative(f.edgeOut), representative(edge));
      // One face known: the other one.
      for (int j = 0; j < 2; ++j) {
        Found g;
        g.pair[0] = expected[std::size_t(j)];
        ASSERT_EQ(tofafv(1, &box.volume, g.pair, edge, g.ier), 0);
        EXPECT_EQ(g.pair[0], expected[std::size_t(j)]);
        EXPECT_EQ(g.pair[1], expected[std::size_t(1 - j)]);
      }
      // The candidates given as a list, the known face last.
      const I4 list[] = {box.faces[0], box.faces[1], box.faces[2], box.faces[3], box.faces[4], box.faces[5]};
      Found h = meet(6, list, box.faces[5], box.edges[5][std::size_t(k)]);
      EXPECT_EQ(h.ier, 0);
      EXPECT_EQ(h.pair[0], box.faces[5]);
      EXPECT_EQ(h.pair[1], facesOn(box.volume, box.edges[5][std::size_t(k)])[0]);
    }
  expectClean(box.volume);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(FaceMarks, ABorderEdgeAndNoFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // An open skin: the box without its top.
  const I4 skin = hostmodel::skin({box.faces[0], box.faces[1], box.faces[2], box.faces[3], box.faces[4]},
                                  {1, 1, 1, 1, 1});
  for (int k = 0; k < 4; ++k) {
    const I4 border = box.edges[5][std::size_t(k)];
    Found f = meet(1, &skin, 0, border);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.ier, 0);
    EXPECT_EQ(f.pair[0], facesOn(skin, border)[0]);
    EXPECT_EQ(f.pair[1], 0);
    EXPECT_EQ(f.edgeOut, 0);
  }
  // Candidates that do not meet the edge: an edge between the top and x = 1, the faces
  // x = 0 and the bottom.
  hostlog::clear();
  I4 edge = 0;
  for (int k = 0; k < 4; ++k) {
    const auto on = facesOn(box.volume, box.edges[5][std::size_t(k)]);
    if (std::find(on.begin(), on.end(), box.faces[1]) != on.end()) edge = box.edges[5][std::size_t(k)];
  }
  ASSERT_NE(edge, 0);
  const I4 far[] = {box.faces[0], box.faces[4]};
  Found g = meet(2, far, 0, edge);
  EXPECT_EQ(g.result, 1);
  EXPECT_EQ(g.ier, 282);
  EXPECT_EQ(g.pair[0], 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 28209);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "TOFAFV  ");
  expectClean(box.volume);
}

TEST_F(FaceMarks, AWordThatHeldTheMarkIsNoMark) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Another routine's word holding the mark's value on an edge of the bottom face.
  const I4 stray = box.edges[4][0];
  modiztr(stray, 95490);
  std::vector<I4> out(6, 0);
  I4 elem[2] = {box.faces[5], 77}, nout = 0, ier = -1;
  ASSERT_EQ(tofafvb(box.volume, elem, 6, out.data(), nout, ier), 0);
  EXPECT_EQ(elem[1], 0);
  EXPECT_EQ(nout, 4);  // the four sides; not the bottom
  for (I4 k = 0; k < nout; ++k) EXPECT_NE(out[std::size_t(k)], hostmodel::num(box.faces[4]));
  I4 w = 0;
  lecztr(stray, w);
  EXPECT_EQ(w, 95490);  // not this call's mark: left as it was
}

TEST_F(FaceMarks, AdjacentFacesUpToMax) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // The sides of the top face, in candidate order.
  std::vector<I4> expected;
  for (int f = 0; f < 4; ++f) expected.push_back(hostmodel::num(box.faces[std::size_t(f)]));
  std::vector<I4> out(8, 0);
  I4 elem[2] = {box.faces[5], 0}, nout = 0, ier = -1;
  ASSERT_EQ(tofafvb(box.volume, elem, 8, out.data(), nout, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_EQ(nout, 4);
  EXPECT_EQ(std::vector<I4>(out.begin(), out.begin() + 4), expected);
  expectClean(box.volume);
  // Room for two only.
  std::fill(out.begin(), out.end(), 0);
  hostlog::clear();
  EXPECT_EQ(tofafvb(box.volume, elem, 2, out.data(), nout, ier), 1);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(nout, 2);
  EXPECT_EQ(out[0], expected[0]);
  EXPECT_EQ(out[1], expected[1]);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2305);
  expectClean(box.volume);
}

TEST_F(FaceMarks, ManyCandidatesTakeATableAndFreeIt) {
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {19, 19, 19}, 19);
  ASSERT_EQ(tiled.faces.size(), 2166u);
  const I4 face = tiled.faces[100];
  I4 elem[2] = {face, 0}, nout = 0;
  std::vector<I4> out(8, 0);
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        I4 ier = 0;
        elem[1] = 0;
        tofafvb(tiled.volume, elem, 8, out.data(), nout, ier);
        if (ier == 0) {
          EXPECT_EQ(nout, 4);
        }
        expectClean(tiled.volume);
        return ier;
      },
      36);
  EXPECT_EQ(requests, 1);
  // The edge search over the same candidates.
  const I4 edge = partsOf(face)[0];
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        Found f = meet(1, &tiled.volume, 0, edge);
        if (f.ier == 0) {
          EXPECT_NE(f.pair[0], 0);
          EXPECT_NE(f.pair[1], 0);
        }
        expectClean(tiled.volume);
        return f.ier;
      },
      36);
}

}  // namespace
