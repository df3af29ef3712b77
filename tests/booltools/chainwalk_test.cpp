// The edge-chain walk (istf01, kistf01) on loaded solids whose edges are marked by hand:
// the box's top face, a cylinder's seam, and the top face of a prism of 24 sides.

#include <cmath>
#include <numbers>
#include <vector>

#include "booltools/fixture.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

struct Chain {
  I4 count = 0, handle = 0, closed = 0, ier = -1, status = -1;
  I4 endFace[3] = {}, endEdge[3] = {}, last[3] = {};  // by pass (1, 2)
  std::vector<I4> edges, twins, faces, twinFaces;
};

Chain walk(I4 start, I4 stopMode, I4 walkMode) {
  Chain c;
  I4 e = 0, t = 0, f = 0, tf = 0;
  c.status = istf01(start, stopMode, walkMode, c.count, e, t, f, tf, c.handle, c.endFace[2], c.endFace[1],
                    c.endEdge[2], c.endEdge[1], c.closed, c.last[2], c.last[1], c.ier);
  auto read = [&](I4 word) {
    std::vector<I4> v;
    for (I4 k = 0; k < c.count; ++k) v.push_back(reinterpret_cast<const I4*>(blk::dataWord(word))[k]);
    return v;
  };
  if (c.status == 0 && c.count > 0) {
    c.edges = read(e);
    c.twins = read(t);
    c.faces = read(f);
    c.twinFaces = read(tf);
  }
  if (c.handle != 0) detes(c.handle);
  return c;
}

// The edges of the face's first loop from its first edge along I4ASUI.
std::vector<I4> loopOf(I4 face) {
  std::vector<I4> out;
  const I4 first = wb::loo(wb::fac(face).I4FLPR).I4LAPR;
  for (I4 e = first; out.empty() || e != first; e = wb::are(e).I4ASUI) out.push_back(e);
  return out;
}

I4 twin(I4 e) { return wb::are(e).I4AJUM; }

// Marks an edge and its twin with a class.
void mark(I4 e, I2 cls) {
  wb::are(e).I2AVIF = cls;
  wb::are(twin(e)).I2AVIF = cls;
}

class ChainWalk : public WorkBase {
 protected:
  void loadSolid(I4 solid) {
    load(solid);
    layEdgePieces();
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) wb::are(a).I2AVIF = 0;  // nothing marked
  }
};

class BoxChain : public ChainWalk {
 protected:
  void SetUp() override {
    ChainWalk::SetUp();
    loadSolid(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
    top = loopOf(kTop);
    ASSERT_EQ(top.size(), 4u);
  }
  static constexpr I4 kTop = 6;
  std::vector<I4> top;
};

TEST_F(BoxChain, MarkedEdgesAroundAFaceClose) {
  for (const I4 e : top) mark(e, 1);
  for (const I4 stopMode : {0, 1, 2}) {
    SCOPED_TRACE(stopMode);
    const Chain c = walk(top[0], stopMode, 3);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.ier, 0);
    EXPECT_EQ(c.closed, 1);
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.edges, top);  // each edge once, in loop order from the start
    for (I4 k = 0; k < 4; ++k) {
      EXPECT_EQ(c.twins[std::size_t(k)], twin(top[std::size_t(k)]));
      EXPECT_EQ(c.faces[std::size_t(k)], kTop);
      EXPECT_EQ(c.twinFaces[std::size_t(k)], wb::are(twin(top[std::size_t(k)])).I4ANF);
    }
  }
  // kistf01: the edges and their twins in the caller's area
  I4* area = hosttest::area<I4>(4);
  I4 count = 0, handle = 0, position = 0, twinPosition = 0, face2 = 9, face1 = 9, closed = 0, ier = -1;
  ASSERT_EQ(kistf01(top[1], 1, area, count, handle, position, twinPosition, face2, face1, closed, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(twinPosition, position + 4);
  for (I4 k = 1; k <= 4; ++k) {
    EXPECT_EQ(blk::tableItem<I4>(area, position, k), top[std::size_t(k % 4)]);
    EXPECT_EQ(blk::tableItem<I4>(area, twinPosition, k), twin(top[std::size_t(k % 4)]));
  }
  detes(handle);
}

TEST_F(BoxChain, WalkModes) {
  for (I4 k = 0; k < 3; ++k) mark(top[std::size_t(k)], 1);
  // both passes: the chain of three, each end after a full turn about its vertex
  Chain c = walk(top[1], 1, 3);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.closed, 0);
  EXPECT_EQ(c.edges, (std::vector<I4>{top[0], top[1], top[2]}));
  for (const I4 pass : {1, 2}) {
    EXPECT_EQ(c.endFace[pass], 0);
    EXPECT_EQ(c.endEdge[pass], 0);
  }
  // walk mode 1: only pass 2 extends; pass 1 still reports (nothing found) with its last edge
  c = walk(top[1], 1, 1);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.edges, (std::vector<I4>{top[0], top[1]}));
  EXPECT_EQ(c.endFace[1], -1);
  EXPECT_EQ(c.endEdge[1], 0);
  EXPECT_EQ(c.last[1], top[2]);
  EXPECT_EQ(c.endFace[2], 0);
  // walk mode 2: only pass 1
  c = walk(top[1], 1, 2);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.edges, (std::vector<I4>{top[1], top[2]}));
  EXPECT_EQ(c.endFace[2], -1);
  EXPECT_EQ(c.endEdge[2], 0);
  EXPECT_EQ(c.last[2], top[0]);
  EXPECT_EQ(c.endFace[1], 0);
}

TEST_F(BoxChain, MeetingAnotherClassThroughAnUnmarkedEdge) {
  for (I4 k = 0; k < 3; ++k) mark(top[std::size_t(k)], 1);
  // at the end of top[2]: top[3] unmarked, then the vertical edge down from there, class 2
  const I4 vertical = wb::are(twin(top[3])).I4ASUI;
  mark(vertical, 2);
  const Chain c = walk(top[1], 1, 3);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.endEdge[1], top[3]);
  EXPECT_EQ(c.endFace[1], kTop);
}

TEST_F(BoxChain, ThreeEdgeVertexReport) {
  // top[3] marked on the top face only: its twin is not, so the two turns do not pair up
  for (I4 k = 0; k < 3; ++k) mark(top[std::size_t(k)], 1);
  wb::are(top[3]).I2AVIF = 1;
  const Chain c = walk(top[1], 1, 3);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.endEdge[1], twin(top[3]));
  EXPECT_EQ(c.endFace[1], wb::are(twin(top[3])).I4ANF);
}

TEST_F(BoxChain, CurvatureTest) {
  // stop mode 0 on planes: the test runs at each vertex and never asks to stop
  for (const I4 e : top) mark(e, 1);
  Chain c = walk(top[0], 0, 3);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.closed, 1);
  // two other marked edges at a vertex: the chain's own, and the vertical edge's use on the
  // side face of top[3] (its other use unmarked, so that the turns still pair up)
  const I4 vertical = wb::are(twin(top[3])).I4ASUI;
  wb::are(vertical).I2AVIF = 3;
  hostlog::clear();
  const std::size_t tables = hosttest::liveTableCount();
  c = walk(top[0], 0, 3);
  EXPECT_EQ(hosttest::liveTableCount(), tables);  // the list table freed
  EXPECT_EQ(c.handle, 0);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.ier, 161);
  EXPECT_EQ(traceCodes("ISTFPL  "), std::vector<I4>{5161});
  EXPECT_EQ(traceCodes("ISTF2A  "), std::vector<I4>{1});
  EXPECT_EQ(traceCodes("ISTF01  "), std::vector<I4>{4});
}

TEST_F(ChainWalk, TangentEndsStopTheChain) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  loadSolid(cyl.volume);
  // the first half face's loop starts with the seam (then its bottom half, the middle line,
  // its top half); the seam, the middle line and both circles marked
  const std::vector<I4> lateral = loopOf(1);
  for (const I4 f : {1, 2})
    for (const I4 e : loopOf(f)) mark(e, 1);
  const Chain c = walk(lateral[0], 1, 3);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.count, 1);  // the two halves meet tangentially across the seam
  for (const I4 pass : {1, 2}) {
    EXPECT_EQ(c.endFace[pass], 0);
    EXPECT_EQ(c.endEdge[pass], 0);
  }
  // a circle edge is not a tangent end: with the seam and the middle line unmarked its
  // chain goes round the circle, through their unmarked edges
  mark(lateral[0], 0);
  mark(lateral[2], 0);
  const Chain circle = walk(lateral[1], 1, 3);
  ASSERT_EQ(circle.status, 0);
  EXPECT_EQ(circle.count, 2);
  EXPECT_EQ(circle.closed, 1);
}

TEST_F(ChainWalk, CurvatureTestAsksToStop) {
  // the hole's top circle on the box with a hole: two half circles on the top face (FAC 6),
  // meeting at angle 0 and at angle pi, where the hole's two half faces make three faces
  // with the top; the side across the chain is a half face of the hole (sense -1,
  // curvature -1 along the circle), whose value is -(k x sense x ANGVIF): with a positive
  // one pass 1 stops at the first vertex it meets
  for (const R8 angle : {-1.0, 1.0}) {
    SCOPED_TRACE(angle);
    istdel();
    host::reset();
    istini();
    loadSolid(hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume);
    const I4 holeLoop = wb::loo(wb::fac(6).I4FLPR).I4LSUI;
    const I4 first = wb::loo(holeLoop).I4LAPR, second = wb::are(first).I4ASUI;
    for (const I4 e : {first, second}) {
      mark(e, 1);
      wb::are(e).ANGVIF = angle;
    }
    const Chain c = walk(first, 0, 3);
    ASSERT_EQ(c.status, 0);
    if (angle < 0) {
      EXPECT_EQ(c.closed, 0);
      EXPECT_EQ(c.endFace[1], wb::are(twin(second)).I4ANF);
      EXPECT_TRUE(c.endFace[1] == 7 || c.endFace[1] == 8) << c.endFace[1];
      EXPECT_EQ(c.endEdge[1], twin(second));
      EXPECT_EQ(c.last[1], second);
      EXPECT_EQ(c.count, 1);
    } else {
      EXPECT_EQ(c.closed, 1);  // a negative value: no stop
      EXPECT_EQ(c.count, 2);
    }
  }
}

// A prism on the regular n-gon of radius 1 about the z axis, from z = 0 to 1; the top face
// is the third face.
I4 prism(I4 n) {
  using hostmodel::Ptr;
  std::vector<hostmodel::V3> p;
  for (I4 k = 0; k < n; ++k) {
    const R8 a = 2 * std::numbers::pi * k / n;
    p.push_back({std::cos(a), std::sin(a), 0});
  }
  auto at = [&](I4 k, R8 z) { return hostmodel::V3{p[std::size_t(k % n)].x, p[std::size_t(k % n)].y, z}; };
  const Ptr topPlane = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const Ptr bottomPlane = hostmodel::plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  std::vector<Ptr> topLoop, bottomLoop, sides;
  std::vector<hostmodel::Wire> tops, bottoms, verticals;
  for (I4 k = 0; k < n; ++k) {
    tops.push_back(hostmodel::line(at(k, 1), at(k + 1, 1)));
    bottoms.push_back(hostmodel::line(at(k, 0), at(k + 1, 0)));
    verticals.push_back(hostmodel::line(at(k, 0), at(k, 1)));
  }
  for (I4 k = 0; k < n; ++k) {
    const auto a = at(k, 0), b = at(k + 1, 0);
    topLoop.push_back(hostmodel::segment(topPlane, {a.x, a.y}, {b.x, b.y}, tops[std::size_t(k)].geometry));
  }
  for (I4 k = n - 1; k >= 0; --k) {
    const auto a = at(k + 1, 0), b = at(k, 0);
    bottomLoop.push_back(hostmodel::segment(bottomPlane, {a.y, a.x}, {b.y, b.x}, bottoms[std::size_t(k)].geometry));
  }
  std::vector<std::pair<Ptr, int>> faces;
  for (I4 k = 0; k < n; ++k) {
    const auto a = at(k, 0), b = at(k + 1, 0);
    const R8 l = std::hypot(b.x - a.x, b.y - a.y);
    const Ptr side = hostmodel::plane(a, {(b.x - a.x) / l, (b.y - a.y) / l, 0}, {0, 0, 1});
    const std::vector<Ptr> loop = {
        hostmodel::segment(side, {0, 0}, {l, 0}, bottoms[std::size_t(k)].geometry),
        hostmodel::segment(side, {l, 0}, {l, 1}, verticals[std::size_t((k + 1) % n)].geometry),
        hostmodel::segment(side, {l, 1}, {0, 1}, tops[std::size_t(k)].geometry),
        hostmodel::segment(side, {0, 1}, {0, 0}, verticals[std::size_t(k)].geometry)};
    sides.push_back(hostmodel::face({loop}));
  }
  faces.emplace_back(hostmodel::face({bottomLoop}), 1);
  faces.emplace_back(sides[0], 1);
  faces.emplace_back(hostmodel::face({topLoop}), 1);
  for (I4 k = 1; k < n; ++k) faces.emplace_back(sides[std::size_t(k)], 1);
  return hostmodel::volume({faces});
}

TEST_F(ChainWalk, LongChainGrowsItsTableInOrder) {
  loadSolid(prism(24));
  EXPECT_EQ(consistencyFault(), 0);
  const std::vector<I4> top = loopOf(3);
  ASSERT_EQ(top.size(), 24u);
  for (const I4 e : top) mark(e, 1);
  const Chain c = walk(top[5], 1, 3);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.closed, 1);
  ASSERT_EQ(c.count, 24);
  for (I4 k = 0; k < 24; ++k) {
    EXPECT_EQ(c.edges[std::size_t(k)], top[std::size_t((k + 5) % 24)]) << k;
    EXPECT_EQ(c.twins[std::size_t(k)], twin(c.edges[std::size_t(k)]));
    EXPECT_EQ(c.faces[std::size_t(k)], 3);
    EXPECT_EQ(c.twinFaces[std::size_t(k)], wb::are(c.twins[std::size_t(k)]).I4ANF);
  }
  // an open chain of 22 from the middle: pass 2 puts its edges in front in order
  wb::are(top[0]).I2AVIF = wb::are(twin(top[0])).I2AVIF = 0;
  wb::are(top[23]).I2AVIF = wb::are(twin(top[23])).I2AVIF = 0;
  const Chain open = walk(top[10], 1, 3);
  ASSERT_EQ(open.status, 0);
  EXPECT_EQ(open.closed, 0);
  EXPECT_EQ(open.edges, std::vector<I4>(top.begin() + 1, top.end() - 1));
}

TEST_F(ChainWalk, Refusals) {
  std::vector<I4> codes;
  I4 start = 0;
  auto setup = [&] {
    istdel();
    host::reset();
    istini();
    loadSolid(prism(24));
    const std::vector<I4> top = loopOf(3);
    for (const I4 e : top) mark(e, 1);
    start = top[0];
    hostlog::clear();
  };
  auto lastCode = [](const char* text) {
    const hostlog::Entry* t = lastTrace();
    return t != nullptr && t->text == text ? t->code : 0;
  };
  testsupport::refuseEachAllocationInTurn(setup,
                                          [&] {
                                            const Chain c = walk(start, 1, 3);
                                            if (c.ier != 0) codes.push_back(lastCode("ISTF01  "));
                                            return c.ier;
                                          },
                                          36);
  EXPECT_EQ(codes, (std::vector<I4>{1, 5}));  // the first entry, the 21st (pass 1)
  codes.clear();
  testsupport::refuseEachAllocationInTurn(setup,
                                          [&] {
                                            I4* area = hosttest::area<I4>(4);
                                            I4 count = 0, handle = 0, position = 0, twins = 0, f2 = 0, f1 = 0,
                                               closed = 0, ier = 0;
                                            kistf01(start, 1, area, count, handle, position, twins, f2, f1, closed,
                                                    ier);
                                            if (ier != 0) codes.push_back(lastCode("KISTF01 "));
                                            if (handle != 0) detes(handle);
                                            return ier;
                                          },
                                          36);
  EXPECT_EQ(codes, (std::vector<I4>{3601, 3601, 3602}));
}

}  // namespace
