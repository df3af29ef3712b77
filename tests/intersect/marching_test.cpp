// A point carried from one piece onto another, and points of a piece matched against a list.

#include "fixture.h"

namespace {

using namespace isgtest;

TEST_F(BoxPieces, TheMiddleOfAnEdgeCarriedOntoItsTwin) {
  const R8 tol = blk::TOL(1);
  for (std::size_t f = 0; f < 6; ++f) {
    const Recorded a = pieces_[f][2], b = twinOf(f, 2);
    const P3 middle = pointAt(a.piece, point(a.piece, 1, 0.5));
    for (const I4 mode : {0, 1}) {
      hostlog::clear();
      I4 newpoint = 0, ier = 0;
      const I4 before = wb::isgLists.EXT.count;
      ASSERT_EQ(isgmto(a.piece, -1, -2, b.piece, -1, -2, 0, newpoint, 0.5, mode, ier), 0);
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(newpoint, before + 1);
      EXPECT_EQ(wb::ext(newpoint).I4ENZ, b.piece);
      EXPECT_NEAR(wb::ext(newpoint).EWPARM, 0.5, 1e-9);
      EXPECT_LE(dist(pointAt(b.piece, newpoint), middle), tol);
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
    }
    // From an EXT record of the first piece.
    const I4 quarter = point(a.piece, 1, 0.25);
    I4 newpoint = 0, ier = 0;
    ASSERT_EQ(isgmto(a.piece, -1, -2, b.piece, -1, -2, quarter, newpoint, 0.0, 1, ier), 0);
    EXPECT_NEAR(wb::ext(newpoint).EWPARM, 0.25, 1e-9);  // the twin runs the same way
  }
}

// A march onto a one-arc straight stretch on a plane against the same march onto the same
// segment written as an order-3 arc (its square term zero), which the general search
// answers, and against the exact foot, on a tilted plane away from the origin.
TEST_F(Fixture, AMarchOntoASegmentAgreesWithTheGeneralSearchAndTheFoot) {
  const R8 tol = blk::TOL(1);
  const I4 plane = num(hostmodel::plane({100, -50, 20}, {0.6, 0.8, 0}, {0, 0, 1}));
  using Arc = geomrec::UvPolyArc;
  // B from (u0, v0) to (u1, v1) as an order-2 arc and as an order-3 one.
  auto segment = [](R8 u0, R8 v0, R8 u1, R8 v1, bool bent) {
    std::vector<R8> u{u0, u1 - u0}, v{v0, v1 - v0};
    if (bent) u.push_back(0.0), v.push_back(0.0);
    return geomrec::uvCurve({Arc{1, 1, u, v}});
  };
  struct Case {
    const char* what;
    Arc a;              // the carried point's curve
    R8 position;        // the point on A (relative), or its arc parameter when byStart
    bool byStart;       // the point given as an EXT point of A
    R8 b[4];            // B's ends in (u, v)
    R8 from, to;        // B's stretch by EXT points at these parameters (-1: its open ends)
    R8 foot;            // the exact foot's parameter on B, -1 when none within reach
  };
  const R8 g = 0.5 * tol;
  const Case cases[] = {
      {"the same line", {1, 1, {0, 4}, {0, 0}}, 0.5, false, {0, 0, 4, 0}, -1, -1, 0.5},
      {"the line run the other way", {1, 1, {0, 4}, {0, 0}}, 0.25, false, {4, 0, 0, 0}, -1, -1, 0.75},
      {"a start point", {1, 1, {0, 4}, {0, 0}}, 0.3, true, {0, 0, 4, 0}, -1, -1, 0.3},
      {"half the tolerance beside", {1, 1, {0, 4}, {g, g}}, 0.3, false, {0, 0, 4, 0}, -1, -1, 0.3},
      {"just beyond the tolerance", {1, 1, {0, 4}, {1.05 * tol, 0}}, 0.3, false, {0, 0, 4, 0}, -1, -1, 0.3},
      {"too far", {1, 1, {0, 4}, {2 * tol, 0}}, 0.3, false, {0, 0, 4, 0}, -1, -1, -1},
      {"a longer carrier", {1, 1, {0, 10}, {0, 0}}, 0.45, false, {4, 0, 6, 0}, -1, -1, 0.25},
      {"within a stretch", {1, 1, {0, 4}, {0, 0}}, 0.4, false, {0, 0, 4, 0}, 0.2, 0.6, 0.4},
      {"past the stretch's end", {1, 1, {0, 4}, {0, 0}}, 0.6 + g / 4, false, {0, 0, 4, 0}, 0.2, 0.6, 0.6},
      {"before the stretch's start", {1, 1, {0, 4}, {0, 0}}, 0.2 - g / 4, false, {0, 0, 4, 0}, 0.2, 0.6, 0.2},
      {"a curved carrier touching it", {1, 1, {0, 4, 0}, {1e-4, -4e-4, 4e-4}}, 0.5, true, {0, 0, 4, 0}, -1, -1, 0.5},
      {"a slanted segment", {1, 1, {1, 2}, {-1, 3}}, 0.7, false, {1, -1, 3, 2}, -1, -1, 0.7},
      {"a segment shorter than 1e-12", {1, 1, {0, 1e-13}, {0, 0}}, 0.5, false, {0, 0, 1e-13, 0}, -1, -1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const I4 a = piece(plane, geomrec::uvCurve({c.a}));
    const I4 start = c.byStart ? point(a, 1, c.position) : 0;
    for (const I4 mode : {0, 1}) {
      struct Answer {
        I4 rc, ier, arc;
        R8 t;
        P3 at;
      } answers[2];
      for (const bool bent : {false, true}) {
        const I4 b = piece(plane, segment(c.b[0], c.b[1], c.b[2], c.b[3], bent));
        const I4 first = c.from < 0 ? -1 : point(b, 1, c.from), second = c.to < 0 ? -2 : point(b, 1, c.to);
        I4 newpoint = 0, ier = 0;
        Answer& w = answers[bent];
        w.rc = isgmto(a, -1, -2, b, first, second, start, newpoint, c.position, mode, ier);
        w.ier = ier;
        ASSERT_GE(newpoint, 1);
        w.arc = wb::ext(newpoint).I2EARC;
        w.t = wb::ext(newpoint).EWPARM;
        w.at = pointAt(b, newpoint);
      }
      EXPECT_EQ(answers[0].rc, answers[1].rc) << mode;
      EXPECT_EQ(answers[0].ier, answers[1].ier) << mode;
      EXPECT_EQ(answers[0].arc, answers[1].arc) << mode;
      EXPECT_NEAR(answers[0].t, answers[1].t, 1e-12) << mode;
      EXPECT_LE(dist(answers[0].at, answers[1].at), blk::TOL(2) / 100) << mode;
      if (c.foot >= 0) {
        EXPECT_EQ(answers[0].rc, 0) << mode;
        EXPECT_NEAR(answers[0].t, c.foot, 1e-12) << mode;
      } else if (c.foot == -1) {
        EXPECT_EQ(answers[0].ier, 105) << mode;
      }
    }
  }
}

TEST_F(Fixture, NoSecondPieceReadsNothing) {
  I4 newpoint = 0, ier = 5;
  EXPECT_EQ(isgmto(12345, 7, 8, -1, 9, 10, 11, newpoint, 0.5, 1, ier), 0);
  EXPECT_EQ(newpoint, -1);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
}

// The second piece parallel to the first at a given distance (plane z = 0).
class Offset : public Fixture {
 protected:
  void make(R8 gap) {
    const I4 plane = groundPlane();
    a_ = piece(plane, geomrec::uvSegment(0, 0, 1, 0));
    b_ = piece(plane, geomrec::uvSegment(0, gap, 1, gap));
  }
  I4 a_ = 0, b_ = 0;
};

TEST_F(Offset, AMarchJustBeyondTheToleranceFallsBackOnTheProjection) {
  make(1.05 * blk::TOL(1));
  for (const I4 mode : {1, 0}) {
    hostlog::clear();
    I4 newpoint = 0, ier = 0;
    ASSERT_EQ(isgmto(a_, -1, -2, b_, -1, -2, 0, newpoint, 0.25, mode, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(wb::ext(newpoint).EWPARM, 0.25, 1e-9);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  }
}

TEST_F(Offset, AProjectionTooFarIsRecordedAndRefused) {
  make(2 * blk::TOL(1));
  for (const I4 mode : {1, 0}) {
    hostlog::clear();
    I4 newpoint = 0, ier = 0;
    const I4 before = wb::isgLists.EXT.count;
    EXPECT_EQ(isgmto(a_, -1, -2, b_, -1, -2, 0, newpoint, 0.25, mode, ier), 1);
    EXPECT_EQ(ier, 105);
    EXPECT_EQ(newpoint, before + 1);  // recorded all the same
    EXPECT_NEAR(wb::ext(newpoint).EWPARM, 0.25, 1e-9);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISGMTO  "), mode == 1 ? 0u : 1u);
    if (mode == 0) expectLastTrace(10506, "ISGMTO  ");
  }
}

TEST_F(Fixture, AStartPastTheClosingPointOfAClosedCurve) {
  const I4 plane = groundPlane();
  const Words square = geomrec::uvCurve(
      {{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, 0}, {0, 1}}, {1, 1, {1, -1}, {1, 0}}, {1, 1, {0, 0}, {1, -1}}});
  const I4 a = piece(plane, square), b = piece(plane, square);
  const I4 start = point(a, 5, 0.5);  // arc 1 passed once more
  I4 newpoint = 0, ier = 0;
  ASSERT_EQ(isgmto(a, -1, -2, b, -1, -2, start, newpoint, 0.0, 1, ier), 0);
  EXPECT_EQ(wb::ext(newpoint).I2EARC, 1);
  EXPECT_NEAR(wb::ext(newpoint).EWPARM, 0.5, 1e-9);
}

TEST_F(BoxPieces, UnreadableStretchesAndStarts) {
  const Recorded a = pieces_[0][0], b = twinOf(0, 0);
  struct Case {
    I4 first1, start, ier, code;
  };
  const Case cases[] = {
      {pieces_[1][0].first, 0, 27, 2701},           // a point of another piece
      {-1, wb::isgLists.EXT.count + 10, 27, 2701},  // a start beyond the list
  };
  for (const Case& c : cases) {
    I4 newpoint = 0, ier = 0;
    const I4 before = wb::isgLists.EXT.count;
    EXPECT_EQ(isgmto(a.piece, c.first1, -2, b.piece, -1, -2, c.start, newpoint, 0.5, 1, ier), 1);
    EXPECT_EQ(ier, c.ier);
    expectLastTrace(c.code, "ISGMTO  ");
    EXPECT_EQ(wb::isgLists.EXT.count, before);
  }
}

TEST_F(BoxPieces, APointAmongPointsOfItsPiece) {
  const Recorded& r = pieces_[0][0];  // length 4
  const I4 near = point(r.piece, 1, 0.5 + 0.1 * blk::TOL(1) / 4);
  const I4 mid = point(r.piece, 1, 0.5), far = point(r.piece, 1, 0.9);
  const R8 tol = blk::TOL(1);
  struct Case {
    I4 point;
    std::vector<I4> list;
    I4 index, found;
  };
  const Case cases[] = {
      {-2, {mid, -2}, 2, 1},         // the same designation
      {r.last, {-1, -2}, 2, 1},      // the same position
      {near, {far, -1, mid}, 3, 1},  // within the tolerance in space and along the curve
      {far, {-1, mid}, 2, 0},       {-1, {}, 0, 0},
  };
  for (const Case& c : cases) {
    I4 index = 9, found = 9, ier = 0;
    ASSERT_EQ(isgcee(c.point, c.list.data(), I4(c.list.size()), r.piece, tol, index, found, ier), 0);
    EXPECT_EQ(index, c.index) << c.point;
    EXPECT_EQ(found, c.found) << c.point;
  }
}

// The ends of a nearly closed loop are close in space but far along the curve.
TEST_F(Fixture, TheEndsOfANearlyClosedLoopAreNotOnePoint) {
  const I4 plane = groundPlane();
  const R8 tol = blk::TOL(1);
  const Words loop = geomrec::uvCurve(
      {{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, 0}, {0, 1}}, {1, 1, {1, -1}, {1, 0}}, {1, 1, {0, 0}, {1, -1 + 0.3 * tol}}});
  const I4 z = piece(plane, loop);
  const I4 list[1] = {-2};
  I4 index = 0, found = 9, ier = 0;
  ASSERT_EQ(isgcee(-1, list, 1, z, tol, index, found, ier), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(found, 0);
}

TEST_F(BoxPieces, ValuesThatAreNoPointOfThePiece) {
  const Recorded& r = pieces_[0][0];
  const I4 foreign = pieces_[1][0].first;
  const I4 beyond = wb::isgLists.EXT.count + 3;
  struct Case {
    I4 point, listed, code;
  };
  const Case cases[] = {{0, -1, 2701}, {-999, -1, 2701},    {foreign, -1, 2701}, {beyond, -1, 2701},
                        {-1, 0, 2702}, {-1, foreign, 2702}, {-1, beyond, 2702}};
  for (const Case& c : cases) {
    I4 index = 0, found = 0, ier = 0;
    EXPECT_EQ(isgcee(c.point, &c.listed, 1, r.piece, 0.1, index, found, ier), 1);
    EXPECT_EQ(ier, 27);
    expectLastTrace(c.code, "ISGCEE  ");
  }
}

}  // namespace
