// isgmpp, isgist and isgeqp: positions on the stretch of a piece by length, the iso-line
// test of a stretch, the equation of a plane.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "booltools/booltools.h"
#include "booltools/positions.h"
#include "intersect/intersect.h"
#include "intersect/listfixture.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/segments.h"
#include "support/refusal.h"

namespace {

using namespace jointest;

struct At {
  I4 result = -1, ier = -1;
  std::array<I4, 2> ints{-9, -9};
  std::array<R8, 3> doubles{-9, -9, -9};
  std::int8_t isShort = 9;
};
At at(I4 piece, I4 first, I4 second, I4 mode, R8 t, R8 tol = 1e-3) {
  At a;
  a.result = isgmpp(piece, first, second, mode, t, tol, a.ints.data(), a.doubles.data(), a.isShort, a.ier);
  return a;
}

class Positions : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    plane_ = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  }
  // Arcs of lengths 1 and 2 along the u axis of the plane.
  I4 twoArcs() { return piece(uvPolyline({{0, 0}, {1, 0}, {3, 0}}), plane_); }
  I4 plane_ = 0;
};

TEST_F(Positions, ThePositionAtAFractionOfTheLength) {
  const I4 z = twoArcs();
  At a = at(z, -1, -2, 5, 0.0);
  ASSERT_EQ(a.result, 0);
  EXPECT_NEAR(a.doubles[0], 3.0, 1e-12);
  EXPECT_EQ(a.isShort, 0);
  a = at(z, -1, -2, 1, 0.5);  // length 1.5: a quarter into the second arc
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.ints[0], 2);
  EXPECT_NEAR(a.doubles[0], 0.25, 1e-12);
  a = at(z, -1, -2, 3, 0.5);
  EXPECT_NEAR(a.doubles[0], 0.625, 1e-12);  // (2.25 - 1) / (3 - 1) on the scale arc + parameter
  a = at(z, -1, -2, 4, 0.5);
  EXPECT_EQ(a.ints, (std::array<I4, 2>{1, 1}));
  EXPECT_NEAR(a.doubles[0], 1.5, 1e-12);
  EXPECT_NEAR(a.doubles[1], 0.0, 1e-12);
  EXPECT_NEAR(a.doubles[2], 0.625, 1e-12);
}

TEST_F(Positions, TheEndsAreAnsweredExactly) {
  const I4 z = twoArcs();
  const I4 p = point(z, 1, 0.3), q = point(z, 2, 0.7);
  At a = at(z, p, q, 1, 0.0);
  EXPECT_EQ(a.ints[0], 1);
  EXPECT_EQ(a.doubles[0], 0.3);
  a = at(z, p, q, 1, 1.0);
  EXPECT_EQ(a.ints[0], 2);
  EXPECT_EQ(a.doubles[0], 0.7);
  EXPECT_EQ(at(z, p, q, 3, 0.0).doubles[0], 0.0);
  EXPECT_EQ(at(z, p, q, 3, 1.0).doubles[0], 1.0);
}

TEST_F(Positions, PointsAgainstThePiecesSenseGiveTheSameAnswers) {
  const I4 z = twoArcs();
  const I4 p = point(z, 1, 0.3), q = point(z, 2, 0.7);
  for (R8 t : {0.0, 0.25, 0.8, 1.0}) {
    const At forward = at(z, p, q, 1, t), backward = at(z, q, p, 1, t);
    EXPECT_EQ(forward.ints[0], backward.ints[0]);
    EXPECT_EQ(forward.doubles[0], backward.doubles[0]);
  }
}

TEST_F(Positions, AStartAtTheEndOfAnArcStartsOnTheNextOne) {
  const I4 z = twoArcs();
  At a = at(z, point(z, 1, 1.0), point(z, 2, 0.5), 1, 0.0);
  EXPECT_EQ(a.ints[0], 2);
  EXPECT_EQ(a.doubles[0], 0.0);
  a = at(z, point(z, 1, 0.5), point(z, 2, 0.0), 1, 1.0);
  EXPECT_EQ(a.ints[0], 1);
  EXPECT_EQ(a.doubles[0], 1.0);
  const I4 one = piece(uvPolyline({{0, 0}, {1, 0}}), plane_);  // one arc: nothing moves
  a = at(one, point(one, 1, 0.0), point(one, 1, 1.0), 1, 1.0);
  EXPECT_EQ(a.ints[0], 1);
  EXPECT_EQ(a.doubles[0], 1.0);
}

TEST_F(Positions, ALengthEqualToTheToleranceIsShortOnlyWhereAPositionIsAsked) {
  const I4 z = piece(uvPolyline({{0, 0}, {0.5, 0}}), plane_);
  EXPECT_EQ(at(z, -1, -2, 0, 0.0, 0.5).isShort, 0);
  EXPECT_EQ(at(z, -1, -2, 5, 0.0, 0.5).isShort, 0);
  const At a = at(z, -1, -2, 1, 0.5, 0.5);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.isShort, -1);
  EXPECT_EQ(a.ints[0], -9);  // no position
  EXPECT_EQ(at(z, -1, -2, 0, 0.0, 0.6).isShort, -1);
}

TEST_F(Positions, ANegativePositionAsksForTheMiddleOfTheMiddleArc) {
  const I4 z = twoArcs();
  At a = at(z, -1, -2, 1, -1.0);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.isShort, 0);
  EXPECT_EQ(a.ints[0], 1);
  EXPECT_EQ(a.doubles[0], 0.5);
  a = at(z, -1, -2, 1, -1.0, 0.2);  // arc 1 is shorter than 10 x 0.2
  EXPECT_EQ(a.isShort, -1);
  EXPECT_EQ(a.ints[0], -9);
}

TEST_F(Positions, ElevenArcsTakeAWorkTableReleasedOnEveryExit) {
  std::vector<std::array<R8, 2>> p;
  for (I4 k = 0; k <= 11; ++k) p.push_back({R8(k), 0.0});
  I4 z = 0;
  auto setup = [&] {
    wbtest::closeAll();
    host::reset();
    istini();
    z = piece(uvPolyline(p), hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0})));
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    const At a = at(z, -1, -2, 1, 0.5);
    if (a.ier != 0) {
      EXPECT_EQ(lastTraceCode(), 3605);
    }
    return a.ier;
  }, 36);
  EXPECT_EQ(requests, 1);
  const At a = at(z, -1, -2, 1, 0.5);  // length 5.5 of 11: the middle of arc 6
  EXPECT_EQ(a.ints[0], 6);
  EXPECT_NEAR(a.doubles[0], 0.5, 1e-12);
  EXPECT_EQ(at(z, -1, -2, 1, 0.0).ints[0], 1);  // ten arcs or fewer in the stretch: no table
}

TEST_F(Positions, KeptStretchesAnswerAsStretchesReadAfresh) {
  // isgmpp within a scope that keeps the stretches it finds against isgmpp alone, ask after
  // ask: two pieces, their ends both ways round (against the piece's sense too), the whole
  // piece, every mode, asks repeated, and more distinct asks than places kept, so that some
  // come back after they were dropped; a piece that does not exist fails as before.
  const I4 a = twoArcs(), b = piece(uvPolyline({{0, 1}, {2, 1}, {2, 3}, {1, 4}}), plane_);
  const I4 a1 = point(a, 1, 0.3), a2 = point(a, 2, 0.7), a3 = point(a, 2, 0.1);
  const I4 b1 = point(b, 1, 0.5), b2 = point(b, 3, 0.25), b3 = point(b, 2, 0.9);
  struct Ask {
    I4 piece, first, second, mode;
    R8 t, tol;
  };
  std::vector<Ask> asks;
  const std::array<I4, 4> ends[] = {{a, a1, a2, 0}, {a, a2, a1, 0}, {a, -1, -2, 0}, {a, a3, a2, 0}, {a, a1, a3, 0},
                                    {b, b1, b2, 0}, {b, b2, b1, 0}, {b, -1, -2, 0}, {b, b3, b2, 0}, {b, b1, b3, 0}};
  for (int round = 0; round < 2; ++round)
    for (const auto& e : ends)
      for (const I4 mode : {0, 1, 2, 3, 4, 5})
        for (const R8 t : {-1.0, 0.0, 0.4, 1.0}) asks.push_back({e[0], e[1], e[2], mode, t, round == 0 ? 1e-3 : 2.5});
  std::vector<At> fresh;
  for (const Ask& k : asks) fresh.push_back(at(k.piece, k.first, k.second, k.mode, k.t, k.tol));
  {
    bt::KeptStretches none;  // nothing kept yet: no piece is found
    for (const I4 missing : {0, 9999}) {
      const At got = at(missing, 0, 0, 0, 0.0);
      EXPECT_EQ(got.result, 1);
      EXPECT_NE(got.ier, 0);
    }
  }
  bt::KeptStretches kept;
  for (std::size_t i = 0; i < asks.size(); ++i) {
    const Ask& k = asks[i];
    SCOPED_TRACE(testing::Message() << "piece " << k.piece << " from " << k.first << " to " << k.second << " mode "
                                    << k.mode << " t " << k.t << " tol " << k.tol);
    const At got = at(k.piece, k.first, k.second, k.mode, k.t, k.tol);
    EXPECT_EQ(got.result, fresh[i].result);
    EXPECT_EQ(got.ier, fresh[i].ier);
    EXPECT_EQ(got.isShort, fresh[i].isShort);
    EXPECT_EQ(got.ints, fresh[i].ints);
    EXPECT_EQ(got.doubles, fresh[i].doubles);
    EXPECT_NE(kept.find(k.piece, k.first, k.second), nullptr);
  }
  EXPECT_EQ(kept.find(b, a1, a2), nullptr);  // never asked
}

TEST_F(Positions, TheKeptPieceAnswersAsksBetweenItsPointsAsTheCurvesReader) {
  // The piece last read whole kept: an ask between two of its EXT points taken from their
  // arcs and parameters where the curve's reader takes them so (in the piece's order once
  // isgsns has ordered them), else read afresh: in order, backwards, on one arc, two points
  // at one place, the curve's ends, the piece's ends asked by -1 and -2, a point of another
  // piece, one point twice, on an open and on a closed piece, and on a piece of a straight
  // and a curved arc; the stretch the curve's reader gives, and every mode's answer against
  // isgmpp alone.
  const I4 a = twoArcs(), b = piece(uvPolyline({{0, 1}, {2, 1}, {2, 3}, {1, 4}}), plane_);
  const I4 closed = piece(uvPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), plane_);
  const I4 bent = piece(geomrec::uvCurve({{1, 1, {0, 1}, {0, 0}}, {1, 1, {1, 1, 0.5}, {0, 0, 1}}}), plane_);
  const I4 d1 = point(bent, 1, 0.5), d2 = point(bent, 2, 0.25), d3 = point(bent, 2, 0.75);
  const I4 a1 = point(a, 1, 0.3), a2 = point(a, 2, 0.7), a3 = point(a, 2, 0.1), a4 = point(a, 2, 0.7);
  const I4 a5 = point(a, 1, 0.0), a6 = point(a, 2, 1.0), b1 = point(b, 1, 0.5);
  const I4 c1 = point(closed, 1, 0.5), c2 = point(closed, 3, 0.5), c3 = point(closed, 3, 0.5);
  struct Case {
    I4 piece, first, second;
    bool kept;  // answered from the points alone
  };
  const Case cases[] = {
      {a, a1, a2, true},      {a, a2, a1, true},      {a, a3, a2, true},    {a, a2, a3, true},
      {a, a2, a4, false},     {a, a4, a2, false},     {a, a5, a6, true},    {a, a6, a5, true},
      {a, -1, -2, false},     {a, a1, -2, false},     {a, -1, a2, false},   {a, a1, b1, false},
      {a, b1, a1, false},     {a, a1, a1, false},     {closed, c1, c2, true}, {closed, c2, c1, true},
      {closed, c2, c3, false}, {closed, c3, c2, false}, {bent, d1, d2, true},   {bent, d2, d3, true},
      {bent, d3, d1, true},   {bent, d2, d1, true},
  };
  const I4 modes[] = {0, 1, 2, 3, 4, 5};
  const R8 ts[] = {-1.0, 0.0, 0.4, 1.0};
  std::vector<At> fresh;
  for (const Case& c : cases)
    for (const I4 mode : modes)
      for (const R8 t : ts) fresh.push_back(at(c.piece, c.first, c.second, mode, t));
  bt::KeptStretches kept;
  std::size_t i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "piece " << c.piece << " from " << c.first << " to " << c.second);
    at(c.piece, -1, -2, 0, 0.0);  // the piece read whole, and kept
    bt::KeptStretches::Stretch s;
    ASSERT_EQ(kept.ordered(c.piece, c.first, c.second, s), c.kept);
    EXPECT_FALSE(kept.ordered(c.piece == a ? b : a, c.first, c.second, s));  // not the kept piece
    ASSERT_EQ(kept.ordered(c.piece, c.first, c.second, s), c.kept);
    if (c.kept) {
      I4 sense = 1, ier = -1, x = c.first, y = c.second;
      ASSERT_EQ(isgsns(c.piece, x, y, sense, ier), 0);
      if (sense == -1) std::swap(x, y);
      I4 position = 0, support = 0;
      EdgeArcRange limits{};
      ASSERT_EQ(isglcz(c.piece, x, y, position, limits, support, ier), 0);
      EXPECT_EQ(s.curve, position);
      EXPECT_EQ(s.limits.firstArc, limits.firstArc);
      EXPECT_EQ(s.limits.secondArc, limits.secondArc);
      EXPECT_EQ(s.limits.firstParameter, limits.firstParameter);
      EXPECT_EQ(s.limits.secondParameter, limits.secondParameter);
      EXPECT_TRUE(s.plane);
    }
    for (const I4 mode : modes)
      for (const R8 t : ts) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " t " << t);
        const At got = at(c.piece, c.first, c.second, mode, t);
        EXPECT_EQ(got.result, fresh[i].result);
        EXPECT_EQ(got.ier, fresh[i].ier);
        EXPECT_EQ(got.isShort, fresh[i].isShort);
        EXPECT_EQ(got.ints, fresh[i].ints);
        EXPECT_EQ(got.doubles, fresh[i].doubles);
        ++i;
      }
  }
}

TEST_F(Positions, ASupportOtherThanAPlaneOrSurfaceFails) {
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const I4 z = piece(uvPolyline({{0, 0}, {1, 0}}), hostmodel::num(line.geometry));
  const At a = at(z, -1, -2, 1, 0.5);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 27);
  EXPECT_EQ(lastTraceCode(), 2704);
  EXPECT_EQ(lastTraceText(), "ISGMPP  ");
}

// ---- iso lines and plane equations ----

struct Iso {
  I4 result = -1, direction = -9, cell = -9, side = -9, ier = -9;
  R8 value = -9;
};
Iso iso(I4 z) {
  Iso a;
  a.result = isgist(z, -1, -2, a.direction, a.value, a.cell, a.side, a.ier);
  return a;
}

TEST_F(Positions, AStretchAlongAnIsoLineAndItsSide) {
  const I4 grid = flatGrid(3, 2);
  Iso a = iso(piece(geomrec::uvCurve({{1, 1, {0.0, 0.0}, {0.2, 0.6}}}), grid));
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.direction, 1);
  EXPECT_EQ(a.cell, 1);
  EXPECT_EQ(a.side, 1);
  a = iso(piece(geomrec::uvCurve({{3, 2, {1.0, 0.0}, {0.2, 0.6}}}), grid));
  EXPECT_EQ(a.side, 2);
  a = iso(piece(geomrec::uvCurve({{2, 2, {0.1, 0.8}, {1.0, 0.0}}}), grid));
  EXPECT_EQ(a.direction, 2);
  EXPECT_EQ(a.cell, 2);
  EXPECT_EQ(a.side, 4);
  a = iso(piece(geomrec::uvCurve({{1, 1, {0.5, 0.0}, {0.2, 0.6}}}), grid));
  EXPECT_EQ(a.direction, 1);
  EXPECT_EQ(a.side, 0);
  a = iso(piece(geomrec::uvCurve({{1, 1, {0.1, 0.5}, {0.2, 0.6}}}), grid));
  EXPECT_EQ(a.direction, 0);
  EXPECT_EQ(a.side, 0);
  a = iso(twoArcs());
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.direction, 0);
  EXPECT_EQ(a.side, 0);
}

TEST_F(Positions, ThePlaneEquation) {
  const I4 p = hostmodel::num(hostmodel::plane({0, 0, 4}, {0, 1, 0}, {1, 0, 0}));
  R8 a = 0, b = 0, c = 0, d = 0;
  I4 ier = -1;
  ASSERT_EQ(isgeqp(p, a, b, c, d, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(a, 0.0, 1e-15);
  EXPECT_NEAR(b, 0.0, 1e-15);
  EXPECT_NEAR(c, -1.0, 1e-15);  // U x V = y x x
  EXPECT_NEAR(d, 4.0, 1e-15);
  EXPECT_EQ(isgeqp(flatGrid(1, 1), a, b, c, d, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(lastTraceCode(), 1402);
  EXPECT_EQ(lastTraceText(), "ISGEQP;");
}

// The inline readers isgmpp measures with answer as the routines they stand for: the arc's
// word as adrarc (every arc of one, two and three arcs, numbers past the last wrapping,
// none, a damaged length), the squared norm as vor to the bit, the sense of two points as
// isgsns wherever it answers from their records.
TEST_F(Positions, TheInlineReadersAnswerAsAdrarcVorAndIsgsns) {
  Words damaged = uvPolyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  rec::store(damaged.data() + 1, rec::ArcHeader{1, 2, 2, 0});  // the first arc's length too short
  const std::vector<Words> curves = {uvPolyline({{0, 0}, {1, 0}}), uvPolyline({{0, 0}, {1, 0}, {1, 2}}),
                                     uvPolyline({{0, 0}, {1, 0}, {1, 2}, {0, 5}}), damaged, Words(2, 0)};
  for (const Words& c : curves) {
    const auto* curve = reinterpret_cast<const std::byte*>(c.data());
    for (I4 k = -1; k <= 8; ++k) {
      SCOPED_TRACE(::testing::Message() << "arcs " << rec::load<rec::CurveHead>(curve).arcs << " arc " << k);
      I4 word = -5;
      adrarc(curve, k, word);
      EXPECT_EQ(bt::arcPosition(curve, k), word);
    }
  }

  const std::vector<std::array<R8, 3>> vectors = {{0, 0, 0},       {-0.0, 0, -0.0},     {1, 2, 3},
                                                  {0.1, 0.2, 0.3}, {1e-200, 3e-170, 1}, {-7.25, 1e15, 3e-9},
                                                  {1e300, 1e300, 1}};
  for (const auto& v : vectors) {
    const R8 expected = vor(v.data(), 3);
    const R8 got = bt::squaredNorm(v.data());
    EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << v[0] << " " << v[1] << " " << v[2];
  }

  const I4 z = twoArcs(), other = twoArcs();
  const I4 space = piece(spacePolyline({{0, 0, 0}, {1, 0, 0}}), 0, 0, 4);
  const I4 p = point(z, 1, 0.5), q = point(z, 2, 0.25), r = point(z, 2, 0.75), same = point(z, 2, 0.25);
  const I4 foreign = point(other, 1, 0.5), onSpace = point(space, 1, 0.5);
  struct Case {
    I4 piece, first, second;
  };
  const Case cases[] = {{z, p, q},   {z, q, p},       {z, q, r},       {z, r, q},       {z, q, same},    {z, p, p},
                        {z, -1, q},  {z, q, -2},      {z, 0, q},       {z, p, foreign}, {z, foreign, p}, {z, p, 999},
                        {0, p, q},   {99, p, q},      {space, onSpace, onSpace}, {z, p, onSpace}};
  I4 answered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.piece << " " << c.first << " " << c.second);
    I4 sense = 0, ier = 0;
    const I4 result = isgsns(c.piece, c.first, c.second, sense, ier);
    I4 quick = 7;
    if (bt::senseOfPoints(c.piece, c.first, c.second, quick)) {
      ++answered;
      EXPECT_EQ(result, 0);
      EXPECT_EQ(quick, sense);
    } else {
      EXPECT_EQ(quick, 7);
    }
  }
  EXPECT_EQ(answered, 5);  // the two points of z in either order, and apart
}

// A segment's (u, v) and cells as uvare gives them, to the bit: coefficients of both signs,
// zeros of both signs, far from the origin, in other cells; parameters at, inside and
// outside the arc.
TEST(SegmentUv, IsUvaresAnswerOnEverySegment) {
  struct Arc {
    R8 u0, du, v0, dv;
    I4 iu, iv;
  };
  const Arc arcs[] = {{0, 1, 0, 0.5, 1, 1},   {-0.0, -0.0, 0.0, -0.0, 2, 3},  {1e6, -3e-7, -2.5, 1e-300, 1, 4},
                      {0.3, 0.1, 0.7, -0.7, 5, 1}, {-0.0, 1.0, -0.0, -1.0, 1, 1}};
  const R8 ts[] = {0.0, -0.0, 1.0, 0.5, 1.0 / 3.0, 0.999999, -0.25, 1.75};
  for (const Arc& a : arcs) {
    const Words curve = geomrec::uvCurve({{a.iu, a.iv, {a.u0, a.du}, {a.v0, a.dv}}});
    const auto* record = reinterpret_cast<const std::byte*>(curve.data());
    const std::byte* arc = rec::word(record, rec::arcWord(record, 1));
    ASSERT_TRUE(seg::isSegment(arc));
    for (const R8 t : ts) {
      SCOPED_TRACE(::testing::Message() << a.u0 << " " << a.du << " " << a.v0 << " " << a.dv << " at " << t);
      R8 u = 7, v = 7, expectedU = 9, expectedV = 9;
      I4 iu = 0, iv = 0, expectedIu = -1, expectedIv = -1;
      ASSERT_EQ(uvare(record, t, 1, expectedU, expectedV, expectedIu, expectedIv), 0);
      bt::segmentUv(arc, t, u, v, iu, iv);
      EXPECT_EQ(std::memcmp(&u, &expectedU, sizeof u), 0) << u << " " << expectedU;
      EXPECT_EQ(std::memcmp(&v, &expectedV, sizeof v), 0) << v << " " << expectedV;
      EXPECT_EQ(iu, expectedIu);
      EXPECT_EQ(iv, expectedIv);
    }
  }
}

}  // namespace
