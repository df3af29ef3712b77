// Coincidence of two stretches under the three tolerance handlings, and the sense of two
// pieces.

#include <bit>

#include "booltools/booltools.h"
#include "fixture.h"
#include "platform/rt.h"

namespace {

using namespace isgtest;

I4 compare(I4 (*entry)(cI, cI, cI, cI, cI, cI, I, I), I4 a, I4 a1, I4 a2, I4 b, I4 b1, I4 b2, I4* ierOut = nullptr) {
  I4 code = 9, ier = 0;
  const I4 result = entry(a, a1, a2, b, b1, b2, code, ier);
  if (ierOut != nullptr)
    *ierOut = ier;
  else
    EXPECT_EQ(result, 0);
  return code;
}

TEST_F(BoxPieces, APieceAgainstItselfAndReversed) {
  const Recorded& r = pieces_[0][1];
  EXPECT_EQ(compare(isgcaa, r.piece, -1, -2, r.piece, -1, -2), 1);
  EXPECT_EQ(compare(isgcaa, r.piece, r.first, r.last, r.piece, r.first, r.last), 1);
  const I4 whole[2] = {-1, -2};
  I4 reversed = 0, ends[2] = {}, ier = 0;
  ASSERT_EQ(isgin1(r.piece, whole, reversed, ends, ier), 0);
  EXPECT_EQ(compare(isgcaa, reversed, -1, -2, r.piece, -1, -2), -1);
  EXPECT_EQ(compare(isgcaak, reversed, ends[0], ends[1], r.piece, -1, -2), -1);
}

// A stretch against itself reversed: the stretch from a later point to an earlier one of
// an open curve is no stretch, refused with IER 161 rather than taken for the curve run
// the other way.
// A stretch against itself taken the other way: the first point after the last is the
// stretch run backwards, so the two coincide with opposite senses.
TEST_F(Fixture, AStretchAgainstItselfReversedRunsTheOtherWay) {
  const hostmodel::Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Recorded r = record(hostmodel::segment(plane, {0, 0}, {4, 0}));
  const I4 a = point(r.piece, 1, 0.25), b = point(r.piece, 1, 0.75), c = point(r.piece, 1, 0.5);
  for (auto entry : {isgcaa, isgcaak}) {
    EXPECT_EQ(compare(entry, r.piece, a, b, r.piece, b, a), -1);
    EXPECT_EQ(compare(entry, r.piece, b, a, r.piece, a, b), -1);
    EXPECT_EQ(compare(entry, r.piece, b, a, r.piece, b, a), 1);
    EXPECT_EQ(compare(entry, r.piece, a, b, r.piece, a, b), 1);
    // backwards over a shorter stretch: not the same stretch
    EXPECT_EQ(compare(entry, r.piece, a, b, r.piece, c, a), 0);
  }
}

// The two uses of a box edge run as their wire does, so their pieces run the same way; the
// piece reversed runs the other way.
TEST_F(BoxPieces, TheTwoPiecesOfOneBoxEdgeRunTheSameWay) {
  for (std::size_t f = 0; f < 6; ++f)
    for (std::size_t k = 0; k < 4; ++k) {
      const Recorded a = pieces_[f][k], b = twinOf(f, k);
      EXPECT_EQ(compare(isgcaa, a.piece, -1, -2, b.piece, -1, -2), 1) << f << " " << k;
      I4 sense = 0, ier = 0;
      ASSERT_EQ(isgsen(a.piece, a.first, a.last, b.piece, b.first, b.last, sense, ier), 0);
      EXPECT_EQ(sense, 1);
      const I4 whole[2] = {-1, -2};
      I4 reversed = 0;
      ASSERT_EQ(isginv(b.piece, whole, reversed, ier), 0);
      EXPECT_EQ(compare(isgcaa, a.piece, -1, -2, reversed, -1, -2), -1) << f << " " << k;
      ASSERT_EQ(isgsen(a.piece, a.first, a.last, reversed, -1, -2, sense, ier), 0);
      EXPECT_EQ(sense, -1);
    }
  // Two edges of one face do not coincide.
  EXPECT_EQ(compare(isgcaa, pieces_[0][0].piece, -1, -2, pieces_[0][1].piece, -1, -2), 0);
}

// Two segments 0.95 TOL(1) apart: the same curve under TOL(1), two under 0.9 TOL(1).
TEST_F(Fixture, TheToleranceOfEachEntry) {
  const I4 plane = groundPlane();
  const R8 gap = 0.95 * blk::TOL(1);
  const I4 a = piece(plane, geomrec::uvSegment(0, 0, 1, 0));
  const I4 b = piece(plane, geomrec::uvSegment(0, gap, 1, gap));
  EXPECT_EQ(compare(isgcaak, a, -1, -2, b, -1, -2), 1);
  EXPECT_EQ(compare(isgcaa, a, -1, -2, b, -1, -2), 0);
  struct Case {
    R8 tolerance;
    I4 code;
  };
  for (const Case& c : {Case{0.5 * gap, 0}, Case{1.5 * gap, 1}, Case{10.0, 1}}) {
    I4 code = 9, ier = 0;
    ASSERT_EQ(isgcaaz(a, -1, -2, b, -1, -2, c.tolerance, code, ier), 0);
    EXPECT_EQ(code, c.code) << c.tolerance;
  }
}

TEST_F(Fixture, TheToleranceIsRestoredBitForBit) {
  const I4 plane = groundPlane();
  const I4 a = piece(plane, geomrec::uvSegment(0, 0, 1, 0));
  Words damaged = geomrec::uvSegment(0, 0, 1, 0);
  auto head = rec::load<rec::ArcHeader>(damaged.data(), 2);
  head.order = 30;  // beyond every order a record may hold
  rec::store(damaged.data(), head, 2);
  const I4 bad = piece(plane, damaged);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(blk::TOL(1));
  struct Case {
    I4 which;  // 0 isgcaa, 1 isgcaak, 2 isgcaaz
    I4 b, b1;
    I4 ier;
  };
  const Case cases[] = {{0, a, -1, 0},     {1, a, -1, 0},     {2, a, -1, 0},    {0, bad, -1, 161},
                        {2, bad, -1, 161}, {0, a, 99999, 27}, {2, a, 99999, 27}};
  for (const Case& c : cases) {
    I4 code = 9, ier = 0;
    const R8 given = 0.123;
    if (c.which == 0)
      isgcaa(a, -1, -2, c.b, c.b1, -2, code, ier);
    else if (c.which == 1)
      isgcaak(a, -1, -2, c.b, c.b1, -2, code, ier);
    else
      isgcaaz(a, -1, -2, c.b, c.b1, -2, given, code, ier);
    EXPECT_EQ(ier, c.ier) << c.which << " " << c.b;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(blk::TOL(1)), bits) << c.which << " " << c.b;
  }
  expectLastTrace(2704, "ISGCAA  ");  // the second stretch unreadable
  I4 code = 9, ier = 0;
  isgcaa(a, -1, -2, bad, -1, -2, code, ier);
  expectLastTrace(16105, "ISGCAA  ");
}

TEST_F(BoxPieces, TheExtendedRequestIsClearedLikeAnyOther) {
  const Recorded& r = pieces_[0][0];
  I4 code = 0, ier = -666;
  ASSERT_EQ(isgcaa(r.piece, -1, -2, r.piece, -1, -2, code, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(code, 1);
}

struct Segments {
  R8 a[4], b[4];  // (u0, v0, u1, v1) of the two segments
  I4 sense;
};

TEST_F(Fixture, TheSenseOfTwoPieces) {
  const I4 plane = groundPlane();
  const R8 t = blk::TOL(1);
  const Segments cases[] = {
      {{0, 0, 1, 0}, {0, 0.5, 1, 0.5}, 1},  // side by side, by the end distances
      {{0, 0, 1, 0}, {1, 0.5, 0, 0.5}, -1},
      {{0, 0, 1, 0}, {5, 5, 5.1, 5}, 1},  // far and short: by the tangents
      {{0, 0, 1, 0}, {5.1, 5, 5, 5}, -1},
      {{0, 0, 0.3 * t, 0}, {0.1 * t, 0.2 * t, 0.4 * t, 0.2 * t}, 1},  // all ends within TOL(1)
      {{0, 0, 0.3 * t, 0}, {0.4 * t, 0.2 * t, 0.1 * t, 0.2 * t}, -1},
  };
  for (const Segments& c : cases) {
    const I4 a = piece(plane, geomrec::uvSegment(c.a[0], c.a[1], c.a[2], c.a[3]));
    const I4 b = piece(plane, geomrec::uvSegment(c.b[0], c.b[1], c.b[2], c.b[3]));
    I4 sense = 0, ier = 0;
    ASSERT_EQ(isgsen(a, -1, -2, b, -1, -2, sense, ier), 0);
    EXPECT_EQ(sense, c.sense) << c.b[0] << " " << c.b[2];
  }
}

TEST_F(BoxPieces, EqualPointsLeaveTheSenseAsItWas) {
  const Recorded& a = pieces_[0][0];
  const Recorded b = twinOf(0, 0);
  for (const bool second : {false, true}) {
    I4 sense = 7, ier = 0;
    const I4 r = second ? isgsen(a.piece, a.first, a.last, b.piece, b.last, b.last, sense, ier)
                        : isgsen(a.piece, a.first, a.first, b.piece, b.first, b.last, sense, ier);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(ier, -1);
    EXPECT_EQ(sense, 7);
    expectLastTrace(-98, "ISGSEN  ");
  }
}

class Verbose : public BoxPieces {
 protected:
  void SetUp() override {
    BoxPieces::SetUp();
    I4 level = 2, ier = 0;
    ASSERT_EQ(toudiss(1, 1, level, ier), 0);
    rt::capture(6);
  }
  void TearDown() override {
    I4 level = 0, ier = 0;
    toudiss(1, 1, level, ier);
    rt::resetUnits();
    BoxPieces::TearDown();
  }
};

TEST_F(Verbose, TheSenseIsCheckedAgainstTheComparison) {
  const Recorded& a = pieces_[0][0];
  const Recorded b = twinOf(0, 0), c = pieces_[0][1];
  I4 sense = 0, ier = 0;
  ASSERT_EQ(isgsen(a.piece, -1, -2, b.piece, -1, -2, sense, ier), 0);
  EXPECT_EQ(sense, 1);
  EXPECT_EQ(rt::captured(6), "");
  ASSERT_EQ(isgsen(a.piece, -1, -2, c.piece, -1, -2, sense, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(rt::captured(6), " ISGSEN WARNING ARETES NON MERGEABLES\n");
  // After a failure the check still runs; its own failure is one more warning.
  sense = 5;
  EXPECT_EQ(isgsen(a.piece, c.first, -2, b.piece, -1, -2, sense, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(sense, 5);
  EXPECT_EQ(rt::captured(6), " ISGSEN WARNING ISGCAA KO\n");
}

}  // namespace
