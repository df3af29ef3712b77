// Capping the gaps in the loops of a face (iss507): closed loops left alone, the test mode,
// the gap tolerance, a capping whose twin has no face, an end carried over where no twin
// can be laid (the capping edge taken away again with its vertices).

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "boolean/result/p5.h"

namespace {

using namespace p5test;
using handlaid::P3;

I4 gaps(I4 face, R8 tolerance, std::int8_t& ok, I4 mode = 0) {
  I4 ier = mode;
  ok = 0;
  iss507(face, tolerance, ok, ier);
  return ier;
}

TEST_F(Result, ClosedLoopsAreLeftAsTheyAre) {
  load(hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3).volume);
  const I4 edges = wb::areTable().NBX, points = wb::pntTable().NBX;
  for (const I4 mode : {0, -1})
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) {
      hostlog::clear();
      std::int8_t ok = 0;
      EXPECT_EQ(gaps(f, blk::TOL(1), ok, mode), 0);
      EXPECT_TRUE(((ok & 1) != 0));
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
    }
  EXPECT_EQ(wb::areTable().NBX, edges);
  EXPECT_EQ(wb::pntTable().NBX, points);
}

// The end of the square's first edge moved back along it by d: a gap of d at its corner.
struct Gap {
  I4 face = 0, edge = 0;
};
Gap squareWithGap(R8 d) {
  Gap g;
  load(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10));
  g.face = 1;
  g.edge = handlaid::edgeFromTo(g.face, P3{0, 0, 0}, P3{10, 0, 0});
  handlaid::moveVertex(g.edge, handlaid::endOf(g.edge), 1.0 - d / 10.0);
  return g;
}

TEST_F(Result, GapToleranceAndTestMode) {
  // t = min(max(TOL(2), tolerance), 0.999 TOL(1)): a given tolerance above TOL(1) counts as
  // 0.999 TOL(1)
  const R8 t = 0.999 * blk::TOL(1);
  struct Case {
    R8 gap, tolerance;
    bool isGap;
  };
  const Case cases[] = {{0.99 * t, 1.0, false}, {1.01 * t, 1.0, true}, {0.99 * blk::TOL(2), 0.0, false},
                        {1.01 * blk::TOL(2), 0.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    host::reset();
    istini();
    const Gap g = squareWithGap(c.gap);
    const I4 edges = wb::areTable().NBX;
    hostlog::clear();
    std::int8_t ok = 0;
    EXPECT_EQ(gaps(g.face, c.tolerance, ok, -1), 0);
    EXPECT_EQ(((ok & 1) != 0), !c.isGap);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
    EXPECT_EQ(wb::areTable().NBX, edges);
  }
}

// Phase 5 tests again only the faces where a gap was found: the flag must say so in both
// modes, for a gap capped as for one only seen, and stay clear where no gap exceeds t.
TEST_F(Result, GapFoundIsToldInBothModes) {
  const R8 t = 0.999 * blk::TOL(1);
  struct Case {
    R8 gap;  // 0: the square as built
    I4 mode;
    bool found;
  };
  const Case cases[] = {{0.0, 0, false}, {0.0, -1, false}, {0.99 * t, 0, false},
                        {0.99 * t, -1, false}, {0.5, 0, true}, {0.5, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap << " mode " << c.mode);
    host::reset();
    istini();
    const Gap g = c.gap > 0 ? squareWithGap(c.gap) : Gap{};
    if (c.gap == 0) load(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10));
    const I4 face = c.gap > 0 ? g.face : 1;
    std::int8_t ok = 0;
    I4 ier = c.mode;
    bool found = !c.found;
    EXPECT_EQ(rs::closeGaps(face, blk::TOL(1), ok, ier, found), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(found, c.found);
  }
}

// Without a face on the twin's side, the capping edge's twin has no piece and the model
// designations -1; both go into their loops.
TEST_F(Result, GapBesideNoFaceIsCappedWithAVirtualTwin) {
  const Gap g = squareWithGap(0.5);
  const I4 next = wb::are(g.edge).I4ASUI;
  hostlog::clear();
  std::int8_t ok = 0;
  EXPECT_EQ(gaps(g.face, blk::TOL(1), ok), 0);
  EXPECT_TRUE(((ok & 1) != 0));
  const I4 x = wb::are(g.edge).I4ASUI;
  ASSERT_NE(x, next);
  EXPECT_EQ(wb::are(x).I4ASUI, next);
  EXPECT_EQ(wb::are(next).I4APRC, x);
  EXPECT_EQ(handlaid::loopOf(g.face).size(), 5u);
  EXPECT_LT(handlaid::distance(handlaid::at(x, handlaid::startOf(x)), P3{9.5, 0, 0}), 1e-9);
  EXPECT_LT(handlaid::distance(handlaid::at(x, handlaid::endOf(x)), P3{10, 0, 0}), 1e-9);
  const I4 xt = wb::are(x).I4AJUM;
  ASSERT_TRUE(wb::exists(Entity::ARE, xt));
  EXPECT_EQ(wb::are(xt).I4AJUM, x);
  EXPECT_EQ(wb::are(xt).I4AZM, -1);
  EXPECT_EQ(wb::are(xt).IAJEL, -1);
  EXPECT_EQ(wb::are(xt).IAJELO, -1);
  EXPECT_EQ(wb::are(wb::are(xt).I4ASUI).I4APRC, xt);
  EXPECT_EQ(wb::are(wb::are(xt).I4APRC).I4ASUI, xt);
  EXPECT_EQ(bttest::traceCodes("507_BOUCHAGE;"), (std::vector<I4>{g.face, -1}));
  EXPECT_EQ(wb::fac(g.face).IFJEL, 0);
  // phase 5 then writes the face with its capping edge, as a skin of one face
  const I4 result = resultOf(1);
  Phase5 p;
  ASSERT_EQ(p.run({1}, {}, {result}), 0);
  const I4 skin = written(result);
  ASSERT_NE(skin, 0);
  EXPECT_EQ(elemtype::resolvedType(skin), 13);
  const std::vector<I4> faces = testsupport::partsOf(skin);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(testsupport::partsOf(faces[0]).size(), 5u);
  p.release();
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// At a corner of the box no twin can be laid (the neighbours meet at the corner itself):
// the end is carried over onto the corner, and the capping edge made for the attempt is
// taken away with its vertices, which leave the corner's ring again.
TEST_F(Result, EndCarriedOverWhereNoTwinFits) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  load(b.volume);
  const I4 f = handlaid::facOf(b.faces[5]);  // z = 10
  const I4 e = handlaid::loopOf(f)[0];
  const I4 corner = handlaid::endOf(e);
  const P3 q = handlaid::at(e, corner);
  handlaid::moveVertex(e, corner, 0.9);
  const std::size_t ring = bttest::ringOf(corner).size();
  hostlog::clear();
  std::int8_t ok = 0;
  EXPECT_EQ(gaps(f, blk::TOL(1), ok), 0);
  EXPECT_FALSE(((ok & 1) != 0));
  EXPECT_EQ(bttest::traceCodes("507_REP1ROJ;"), std::vector<I4>{f});
  EXPECT_TRUE(bttest::traceCodes("507_BOUCHAGE;").empty());
  EXPECT_LT(handlaid::distance(handlaid::at(e, corner), q), 1e-9);
  EXPECT_EQ(handlaid::loopOf(f).size(), 4u);
  EXPECT_EQ(bttest::ringOf(corner).size(), ring);
  EXPECT_EQ(wb::are(e).IAJEL, 0);
  EXPECT_EQ(wb::fac(f).IFJEL, 0);
}

}  // namespace

namespace {

using namespace p5test;

// A gap at a corner of the box where both ends left the corner: no capping, no carrying
// over ("507_ECHEC;" is no failure of iss507), so the face cannot be written: phase 5
// finds the loop still open before writing it (IER 15, stage 12) and nothing of the result
// stays.
TEST_F(Result, GapThatCannotBeClosedFailsTheFaceLater) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 operand = load(b.volume);
  const I4 f = handlaid::facOf(b.faces[5]);
  const I4 e = handlaid::loopOf(f)[0];
  const I4 nx = wb::are(e).I4ASUI;
  handlaid::moveVertex(e, handlaid::endOf(e), 0.9);
  handlaid::moveVertex(nx, handlaid::startOf(nx), 0.1);
  std::int8_t ok = 0;
  I4 ier = 0;
  iss507(f, blk::TOL(1), ok, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_FALSE((ok & 1) != 0);
  EXPECT_EQ(bttest::traceCodes("507_ECHEC;"), std::vector<I4>{f});
  const I4 result = resultOf(operand);
  const std::size_t before = hosttest::liveCount();
  Phase5 p;
  hostlog::clear();
  EXPECT_EQ(p.run({operand}, {}, {result}), 15);
  EXPECT_EQ(bttest::traceCodes("ISS500;"), std::vector<I4>{1512});
  EXPECT_EQ(hosttest::liveCount(), before);
  EXPECT_EQ(wb::vol(result).IVJEL, 0);
  p.release();
}

}  // namespace

namespace {

using namespace p5test;

// The gap test's point of a piece at an EXT point against isgeva's (mode 1), bit for bit, at
// every vertex of every edge of solids on planes, cylinders and a tilted plane, with the
// EXT parameters also pushed beyond [0, 1] (both clamp them), the support found from the
// piece, kept across edges and told ahead; the pieces answered must be the segments on
// planes, and nothing else.
TEST_F(Result, SegmentPointsEqualIsgevaAtEveryVertex) {
  struct Case {
    const char* name;
    hostmodel::Ptr (*make)();
    bool someSegments, someCurved;
  };
  const Case cases[] = {
      {"box", [] { return hostmodel::box({1, -2, 3}, {11, 5, 7.5}).volume; }, true, false},
      {"box with hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3).volume; }, true, true},
      {"cylinder", [] { return hostmodel::cylinder({0, 0, 0}, {0, 0, 4}, 2).volume; }, false, true},
      {"tilted square", [] { return hostmodel::squareFace({1, 2, 3}, {0.6, 0.8, 0}, {0, 0.6, 0.8}, 3, 7); }, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    load(c.make());
    I4 answered = 0, declined = 0;
    for (const R8 push : {0.0, -0.25, 1.25}) {
      rs::SegmentPoints kept;  // across the edges, as the gap test keeps it
      for (I4 e = 1; e <= wb::areTable().NBX; ++e) {
        const AreRecord& a = wb::are(e);
        if (a.I4AZM <= 0) continue;
        rs::SegmentPoints points, primed;  // found from the piece, and told the edge's support ahead
        ASSERT_TRUE(wb::exists(Entity::FON, a.I4AS1));
        primed.on(wb::fon(a.I4AS1).ISJEL);
        for (const I4 v : {a.I4AEX1, a.I4AEX2}) {
          if (!wb::exists(Entity::PNT, v)) continue;
          const I4 ext = wb::pnt(v).I4PEXT;
          ExtRecord& x = wb::ext(ext);
          const R8 saved = x.EWPARM;
          if (push != 0.0) x.EWPARM = push < 0 ? push : saved + push;
          R8 want[3] = {}, got[3] = {-1, -1, -1}, again[3] = {-1, -1, -1};
          I4 ier = 0;
          ASSERT_EQ(isgeva(a.I4AZM, 1, &ext, 1, want, ier), 0);
          R8 ahead[3] = {-1, -1, -1};
          const bool fresh = points.point(a.I4AZM, ext, got), held = kept.point(a.I4AZM, ext, again);
          EXPECT_EQ(fresh, held);
          EXPECT_EQ(primed.point(a.I4AZM, ext, ahead), fresh);
          if (fresh) {
            EXPECT_EQ(std::memcmp(ahead, want, sizeof want), 0) << "edge " << e;
          }
          if (fresh) {
            ++answered;
            EXPECT_EQ(std::memcmp(got, want, sizeof want), 0) << "edge " << e;
            EXPECT_EQ(std::memcmp(again, want, sizeof want), 0) << "edge " << e;
          } else {
            ++declined;
          }
          // another piece's EXT point, and none at all, are declined
          EXPECT_FALSE(points.point(a.I4AZM + 1, ext, got));
          EXPECT_FALSE(points.point(a.I4AZM, 0, got));
          EXPECT_FALSE(points.point(a.I4AZM, wb::isgLists.EXT.count + 1, got));
          x.EWPARM = saved;
        }
      }
    }
    EXPECT_EQ(answered > 0, c.someSegments);
    EXPECT_EQ(declined > 0, c.someCurved);
  }
}

}  // namespace
