// The curves of pieces: fields and curve records, the curve between two points with closed
// curves folded, and the block's main piece.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/geomrec.h"
#include "host/testmodel.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "workbase/workbase.h"
#include "support/curverecords.h"
#include "workbase/boxfixture.h"

namespace {

using wbtest::WorkBase;
using Words = std::vector<std::uint64_t>;

using testsupport::spacePolyline;
using testsupport::uvPolyline;

// The tests lay hand-made curve records as pieces of one block, put points on them by arc and
// parameter, and ask for the stretch between two ends. The same question goes to isglcz, isglczf
// and wb::curveWithSupport, whose results, IER, traces and outputs must agree. Later tests ask it
// of the edges of loaded solids and compare positions along a stretch with propan. A piece must
// exist before its points, and both need the base opened and the block made in SetUp.
class Curves : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    istini();
    plane_ = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    I4 ier = 0;
    ASSERT_EQ(isgwrb(1, 0, block_, ier), 0);
  }

  // A piece whose curve record lies in a work table handed to the lists.
  I4 piece(I4 kind, const Words& curve, I4 support = 0) {
    // The curve is copied into a table of 8-byte words, and isgwrz gets both its position and its
    // handle. A support of 0 selects plane_, so even the kind 4 pieces carry the plane in their
    // record.
    I4 position = 0, handle = 0, index = 0, ier = 0;
    EXPECT_EQ(altes(blk::data().base, 3, static_cast<I4>(curve.size()), position, handle), 0);
    std::memcpy(blk::dataWord(position), curve.data(), curve.size() * 8);
    EXPECT_EQ(isgwrz(block_, kind, support == 0 ? plane_ : support, position, handle, index, ier), 0);
    return index;
  }
  // The arc is not held to the curve's arc count: tests lay points on arc 6 of a four-arc curve on
  // purpose.
  I4 point(I4 z, I4 arc, R8 parameter) {
    I4 index = 0, ier = 0;
    EXPECT_EQ(isgwre(z, arc, parameter, index, ier), 0);
    return index;
  }

  I4 plane_ = 0;
  I4 block_ = 0;
};

// Four arcs, the last ending on the first point; openLine also has four, so the two differ in
// closure and not in arc count.
Words closedSquare() { return uvPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}); }
Words openLine() { return uvPolyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}); }

// The results start at -1, a value no call is expected to answer, and closed stays at -1 when
// isglcz was asked, since only isglczf reports it.
struct Answer {
  I4 result = -1, ier = -1, position = 0, support = 0, closed = -1;
  EdgeArcRange stretch{};
};

// With always set, isglczf answers and reports closure; otherwise isglcz does, which has no such
// output.
Answer curveOf(I4 piece, I4 start, I4 end, bool always = false) {
  Answer a;
  a.result = always ? isglczf(piece, start, end, a.position, a.stretch, a.support, a.closed, a.ier)
                    : isglcz(piece, start, end, a.position, a.stretch, a.support, a.ier);
  return a;
}

// The third member of the range is left out of the comparison.
void expectStretch(const EdgeArcRange& s, I4 firstArc, I4 secondArc, R8 first, R8 second) {
  EXPECT_EQ(s.firstArc, firstArc);
  EXPECT_EQ(s.secondArc, secondArc);
  EXPECT_DOUBLE_EQ(s.firstParameter, first);
  EXPECT_DOUBLE_EQ(s.secondParameter, second);
}

TEST_F(Curves, AStretchOverTheClosingPointEndsBeyondTheLastArc) {
  const I4 z = piece(1, closedSquare());
  const I4 onThree = point(z, 3, 0.5), onOne = point(z, 1, 0.25);
  Answer a = curveOf(z, onThree, onOne);
  ASSERT_EQ(a.result, 0);
  // The end on arc 1 lies before the start on arc 3, so the stretch runs over the closing point
  // and the end becomes arc 1 + 4 = 5, its parameter unchanged.
  expectStretch(a.stretch, 3, 5, 0.5, 0.25);
  EXPECT_EQ(a.support, plane_);
  EXPECT_EQ(a.position, wb::curvePosition(wb::zbl(z)));
  a = curveOf(z, onThree, onOne, true);
  EXPECT_EQ(a.closed, 1);
  expectStretch(a.stretch, 3, 5, 0.5, 0.25);

  // Points in order: isglcz answers them at once; isglczf still says the curve is closed.
  a = curveOf(z, onOne, onThree);
  expectStretch(a.stretch, 1, 3, 0.25, 0.5);
  a = curveOf(z, onOne, onThree, true);
  expectStretch(a.stretch, 1, 3, 0.25, 0.5);
  EXPECT_EQ(a.closed, 1);

  // Beside a real point, no point takes the whole closed curve.
  a = curveOf(z, -999, onThree);
  // The real point on arc 3 does not bound the stretch here: it covers arcs 1 to 4 in full.
  expectStretch(a.stretch, 1, 4, 0.0, 1.0);
  // An end arc beyond the arc count is folded back.
  const I4 onSix = point(z, 6, 0.5);
  a = curveOf(z, onThree, onSix);
  // Arc 6 folds to 6 - 4 = 2, which lies before the start on arc 3, so 4 is added again and the
  // answer is 6.
  expectStretch(a.stretch, 3, 6, 0.5, 0.5);
  a = curveOf(z, onSix, onThree);
  // As a start, arc 6 folds to 2 and stays there, because arc 3 already follows it.
  expectStretch(a.stretch, 2, 3, 0.5, 0.5);
}

TEST_F(Curves, AnOpenCurveRunsFromItsStartToItsEnd) {
  const I4 z = piece(1, openLine());
  // As ends, -1 is the curve's own start and -2 its own end.
  Answer a = curveOf(z, -1, -2, true);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.closed, 0);
  expectStretch(a.stretch, 1, 4, 0.0, 1.0);
  const I4 p = point(z, 3, 0.5), q = point(z, 2, 0.5);
  a = curveOf(z, p, q);
  // An open curve has no closing point to run over, so points in reverse order give a stretch that
  // runs backwards, from arc 3 to arc 2.
  expectStretch(a.stretch, 3, 2, 0.5, 0.5);
  // A start of 0 counts as the curve's start, as -1 does.
  a = curveOf(z, 0, q);
  expectStretch(a.stretch, 1, 2, 0.0, 0.5);
}

TEST_F(Curves, SpaceCurvesAreTestedForClosureToo) {
  const I4 z = piece(4, spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  const I4 onThree = point(z, 3, 0.5), onTwo = point(z, 2, 0.5);
  Answer a = curveOf(z, onThree, onTwo, true);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.closed, 1);
  // Kind 4 answers no support, although the piece's record holds plane_.
  EXPECT_EQ(a.support, 0);
  // The curve has three arcs, so the end on arc 2 becomes 2 + 3 = 5.
  expectStretch(a.stretch, 3, 5, 0.5, 0.5);
}

// isglcz skips the closure test where it cannot change the stretch: on every pair of ends,
// open or closed, plane or space, its stretch is isglczf's.
TEST_F(Curves, TheStretchWithoutTheClosedFlagIsTheStretchWithIt) {
  const I4 pieces[] = {piece(1, closedSquare()), piece(1, openLine()),
                       piece(4, spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}})),
                       piece(4, spacePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}))};
  for (const I4 z : pieces) {
    const I4 arcs = rec::load<rec::CurveHead>(wb::curveRecord(wb::zbl(z))).arcs;
    // Both own-end codes, 0 and -999 are crossed with the points, as each may take another way
    // through the closure test.
    std::vector<I4> ends = {-1, -2, 0, -999};
    // The points cover arc starts and ends, where order is decided by equality, and arcs past the
    // count: on four arcs, arcs + 1 is 5 and 2 * arcs is 8.
    for (const auto& [arc, t] : std::vector<std::pair<I4, R8>>{
             {1, 0.0}, {1, 0.25}, {1, 1.0}, {2, 0.5}, {arcs, 0.5}, {arcs, 1.0}, {arcs + 1, 0.5}, {2 * arcs, 0.75}})
      ends.push_back(point(z, arc, t));
    for (const I4 start : ends)
      for (const I4 end : ends) {
        // Start -2 and end -1 are refused with 2704 and 2706. Of the 12 by 12 pairs per piece, 121
        // remain.
        if (start == -2 || end == -1) continue;  // refused either way
        SCOPED_TRACE(::testing::Message() << z << " " << start << " " << end);
        const Answer without = curveOf(z, start, end), with = curveOf(z, start, end, true);
        ASSERT_EQ(without.result, 0);
        ASSERT_EQ(with.result, 0);
        expectStretch(without.stretch, with.stretch.firstArc, with.stretch.secondArc, with.stretch.firstParameter,
                      with.stretch.secondParameter);
        EXPECT_EQ(without.position, with.position);
        EXPECT_EQ(without.support, with.support);
      }
  }
}

// wb::curveWithSupport answers as isglcz on every piece kind, pair of ends and refusal,
// and hands back the support's zone 2 as giucnz and adres1 read it (none for kinds 3, 4).
TEST_F(Curves, TheCurveWithItsSupportIsIsglczWithTheZoneItRead) {
  const I4 square = piece(1, closedSquare()), line = piece(1, openLine());
  const I4 space = piece(4, spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  const I4 three = piece(3, Words(6, 0)), five = piece(5, Words(7, 0));
  // The support number is stored without being looked up; the refusal comes when the curve is
  // asked for.
  const I4 unknownSupport = piece(5, Words(7, 0), 999999);
  const I4 deleted = piece(1, openLine());
  // A kind of 0 marks the piece as deleted while its index stays within the list.
  wb::zbl(deleted).I2ZTYP = 0;
  struct Case {
    I4 piece, start, end;
  };
  std::vector<Case> cases = {{0, -1, -2},          {deleted, -1, -2},   {unknownSupport, -1, -2}, {three, -1, -2},
                             {five, -1, -2},       {space, -1, -2},     {line, -2, -2},           {line, 50, -2}};
  // Four pieces with six starts and six ends give 144 cases, on top of the single ones above.
  for (const I4 z : {square, line, space, three}) {
    const I4 inside = point(z, 1, 0.25), later = point(z, 2, 0.5), beyond = point(z, 5, 0.5);
    for (const I4 a : {-1, 0, -999, inside, later, beyond})
      for (const I4 b : {-2, 0, -999, inside, later, beyond}) cases.push_back({z, a, b});
  }
  cases.push_back({line, point(square, 1, 0.5), -2});  // a point of another piece
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.piece << " " << c.start << " " << c.end);
    const Answer plain = curveOf(c.piece, c.start, c.end);
    // The trace code is read before the second call, which may write its own trace.
    const I4 plainTrace = wbtest::lastTraceCode();
    Answer a;
    // The flag starts out true, so a kind without a zone must clear it actively.
    wb::CurveSupport zone{true, -5, -5, -5};
    a.result = wb::curveWithSupport(c.piece, c.start, c.end, a.position, a.stretch, a.support, zone, a.ier);
    EXPECT_EQ(a.result, plain.result);
    EXPECT_EQ(a.ier, plain.ier);
    EXPECT_EQ(wbtest::lastTraceCode(), plainTrace);
    // After a refusal only result, IER and trace are compared here; the outputs of refused calls
    // have a test of their own.
    if (plain.result != 0) continue;
    EXPECT_EQ(a.position, plain.position);
    EXPECT_EQ(a.support, plain.support);
    EXPECT_EQ(std::memcmp(&a.stretch, &plain.stretch, sizeof a.stretch), 0);
    const I4 kind = wb::zbl(c.piece).I2ZTYP;
    // Only kinds 1 and 5 read a support, so only they hand back a zone.
    ASSERT_EQ(zone.read, kind == 1 || kind == 5);
    if (!zone.read) continue;
    I4 pointer = 0, ier = 0, address = 0, length = 0;
    // The expected zone is found independently: giucnz turns the support's number into a pointer,
    // and adres1 gives address and length of its zone 2.
    ASSERT_EQ(giucnz(a.support, pointer, ier), 0);
    ASSERT_EQ(adres1(pointer, 2, address, length), 0);
    EXPECT_EQ(zone.pointer, pointer);
    EXPECT_EQ(zone.address, address);
    EXPECT_EQ(zone.length, length);
  }
}

TEST_F(Curves, KindThreeIsBoundedByItsPointsOrTheModelSpace) {
  const I4 z = piece(3, Words(6, 0));
  const I4 p = point(z, 1, 0.2);
  Answer a = curveOf(z, p, -2);
  ASSERT_EQ(a.result, 0);
  ParameterRange range{};
  // For kind 3 the stretch storage holds a ParameterRange instead of arcs, so its bytes are copied
  // out rather than read through the arc members.
  std::memcpy(&range, &a.stretch, sizeof range);
  EXPECT_EQ(range.start, 0.2);
  // The end without a point is taken from the model space: +TOL(3) for end -2, and -TOL(3) for
  // start -1 below.
  EXPECT_EQ(range.end, blk::TOL(3));
  a = curveOf(z, -1, p);
  std::memcpy(&range, &a.stretch, sizeof range);
  EXPECT_EQ(range.start, -blk::TOL(3));
  EXPECT_EQ(range.end, 0.2);

  const I4 five = piece(5, Words(7, 0));
  a = curveOf(five, -1, -2);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.support, plane_);
  EXPECT_EQ(a.position, wb::curvePosition(wb::zbl(five)));
}

TEST_F(Curves, BadPiecesPointsAndSupportsAreRefusedWithTheirStage) {
  const I4 z = piece(1, openLine());
  const I4 own = point(z, 1, 0.5);
  const I4 other = piece(1, openLine());
  // This point is valid in itself but belongs to another piece, which is a different refusal from
  // an index that is no point.
  const I4 foreign = point(other, 1, 0.5);
  const I4 deleted = piece(1, openLine());
  wb::zbl(deleted).I2ZTYP = 0;
  const I4 unknownSupport = piece(5, Words(7, 0), 999999);
  // The element can be found by its number, so the refusal comes a step later than for an unknown
  // support, when its record is read: 20208 and not 1407.
  cdb::NewElement bare;
  bare.type = 4;  // a plane element without its geometric record
  const I4 noRecord = piece(1, openLine(), hostmodel::num(hostmodel::raw(bare)));
  // The zeroed head gives an arc count of 0, which is refused with 2709.
  const I4 noArcs = piece(4, Words(2, 0));
  const I4 kindSix = piece(6, Words(2, 0));
  struct Case {
    I4 piece, start, end, code;
  };
  // Start and end have their own codes for the same mistake: no such point gives 2711 or 2712, and
  // a point of another piece gives 2703 or 2705.
  const Case cases[] = {
      {0, -1, -2, 2701},         {99, -1, -2, 2701},         {deleted, -1, -2, 2702},
      {z, 50, -2, 2711},         {z, foreign, -2, 2703},     {z, -5, -2, 2704},
      {z, -2, -2, 2704},         {z, own, 50, 2712},         {z, own, foreign, 2705},
      {z, own, -1, 2706},        {unknownSupport, -1, -2, 1407}, {noRecord, -1, -2, 20208},
      {noArcs, -1, -2, 2709},    {kindSix, -1, -2, 2710},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.piece << " " << c.start << " " << c.end);
    const Answer a = curveOf(c.piece, c.start, c.end);
    EXPECT_EQ(a.result, 1);
    // The trace code is IER * 100 plus the stage, so 2701 gives IER 27 and 20208 gives 202.
    EXPECT_EQ(a.ier, c.code / 100);
    EXPECT_EQ(wbtest::lastTraceCode(), c.code);
    EXPECT_EQ(wbtest::lastTraceText(), "ISGLCZ  ");
  }
}

// A refusal names the position and support as far as it got (none before the piece is
// known good, the support before its zone is read) and leaves the stretch and the zone
// as they were; the support is read before the arcs are counted.
TEST_F(Curves, ARefusalLeavesTheStretchAndTellsThePositionAndSupportItReached) {
  const I4 z = piece(1, openLine());
  const I4 own = point(z, 1, 0.5);
  const I4 unknownSupport = piece(5, Words(7, 0), 999999);
  // Two things are wrong with this piece. Expecting 1407 and not 2709 pins the order: support
  // first, arc count after it.
  const I4 noArcsUnknownSupport = piece(1, Words(2, 0), 999999);
  cdb::NewElement bare;
  bare.type = 4;
  const I4 noRecordSupport = hostmodel::num(hostmodel::raw(bare));
  const I4 noArcsNoRecord = piece(1, Words(2, 0), noRecordSupport);
  const I4 noArcsPlane = piece(1, Words(2, 0));
  const I4 noArcsSpace = piece(4, Words(2, 0));
  const I4 kindSix = piece(6, Words(2, 0));
  // -77 is neither a position nor a support in these cases, so an output still holding it was not
  // written.
  constexpr I4 kUntouched = -77;
  struct Case {
    I4 piece, start, end, code;
    bool reached;  // position and support written
    I4 support;
    bool zoneRead;
  };
  const Case cases[] = {
      {0, -1, -2, 2701, false, 0, false},
      {z, own, -1, 2706, false, 0, false},
      {unknownSupport, -1, -2, 1407, true, 999999, false},
      {noArcsUnknownSupport, -1, -2, 1407, true, 999999, false},
      {noArcsNoRecord, -1, -2, 20208, true, noRecordSupport, false},
      {noArcsPlane, -1, -2, 2709, true, plane_, true},
      {noArcsSpace, -1, -2, 2709, true, 0, false},
      {kindSix, -1, -2, 2710, true, 0, false},
  };
  // Every member is set to a value of its own, so the byte comparison below notices any partial
  // write.
  const EdgeArcRange marked{7, 8, 9, 7.5, 8.5};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.piece << " " << c.code);
    // Both entries are held to the same outputs; only wb::curveWithSupport has a zone to check.
    for (const bool withZone : {false, true}) {
      I4 position = kUntouched, support = kUntouched, ier = 0;
      EdgeArcRange stretch = marked;
      wb::CurveSupport zone{false, -5, -5, -5};
      const I4 result = withZone ? wb::curveWithSupport(c.piece, c.start, c.end, position, stretch, support, zone, ier)
                                 : isglcz(c.piece, c.start, c.end, position, stretch, support, ier);
      EXPECT_EQ(result, 1);
      EXPECT_EQ(ier, c.code / 100);
      EXPECT_EQ(wbtest::lastTraceCode(), c.code);
      EXPECT_EQ(std::memcmp(&stretch, &marked, sizeof stretch), 0);
      // The piece is looked up only when the case got that far, so index 0 is never used to fetch
      // a record.
      EXPECT_EQ(position, c.reached ? wb::curvePosition(wb::zbl(c.piece)) : kUntouched);
      EXPECT_EQ(support, c.reached ? c.support : kUntouched);
      if (withZone) {
        // A refusal can still leave the zone read: the plane piece without arcs fails at 2709,
        // after its support was opened.
        EXPECT_EQ(zone.read, c.zoneRead);
      }
    }
  }
}

// The stretch of every loaded edge's piece between its end points, as the points say it:
// their arcs and parameters when in order, and over the closing point (the later end
// beyond the last arc) when a closed curve is run from its end back to its start.  Edges
// straight, on circles, carried on the cylinder's patches, on seams, in reversed hole
// loops and closed, asked both ways; isglczf's closed flag says what the curve's ends say.
class LoadedCurves : public WorkBase {};

TEST_F(LoadedCurves, TheStretchOfEachEdgeIsWhatItsPointsSay) {
  struct Solid {
    const char* name;
    I4 (*build)();
  };
  // The solids are given as builders and not as volumes, because the host is emptied before each
  // one and would lose anything built earlier.
  const Solid solids[] = {
      {"box", [] { return hostmodel::box({0, 0, 0}, {2, 1, 3}).volume; }},
      {"cylinder", [] { return hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0).volume; }},
      {"box with hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume; }},
      {"box with discs", [] { return hostmodel::boxWithDiscs({0, 0, 0}, {4, 3, 2}, {2, 1.5}, 1.0).volume; }},
  };
  for (const Solid& solid : solids) {
    SCOPED_TRACE(solid.name);
    host::reset();
    istini();
    I4 vol = 0, ier = -1;
    ASSERT_EQ(istchx(hostmodel::num(solid.build()), 0, nullptr, vol, 2, ier), 0);
    std::size_t asked = 0, closedOnes = 0, folded = 0;
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
      const AreRecord& edge = wb::are(a);
      // Edges without an intersection piece have no curve to ask about.
      if (edge.I4AZM < 1) continue;
      const I4 z = edge.I4AZM;
      const ZblRecord piece = wb::zbl(z);
      const I4 arcs = rec::load<rec::CurveHead>(wb::curveRecord(piece)).arcs;
      I4 ends[2] = {-1, -2};
      R8 xyz[6] = {};
      // The curve's two own ends are evaluated in space: xyz[0..2] is the start and xyz[3..5] the
      // end.
      ASSERT_EQ(isgeva(z, 2, ends, 1, xyz, ier), 0);
      // Closure is judged from the end points alone, independently of the code under test: a
      // distance below TOL(1) counts as closed.
      const bool closed = std::hypot(xyz[0] - xyz[3], xyz[1] - xyz[4], xyz[2] - xyz[5]) < blk::TOL(1);
      closedOnes += closed;
      const I4 p = wb::pnt(edge.I4AEX1).I4PEXT, q = wb::pnt(edge.I4AEX2).I4PEXT;
      // Asking both ways gives an open edge one backward stretch and a closed edge one that may
      // have to be folded.
      for (const auto& [s, e] : {std::pair{p, q}, std::pair{q, p}}) {
        SCOPED_TRACE(::testing::Message() << "edge " << a << " from " << s << " to " << e);
        ++asked;
        const ExtRecord from = wb::ext(s), to = wb::ext(e);
        // Arcs are compared first and parameters only within one arc. Equal ends are not in order,
        // so on a closed curve they mean one full turn.
        const bool inOrder = from.I2EARC < to.I2EARC || (from.I2EARC == to.I2EARC && from.EWPARM < to.EWPARM);
        EdgeArcRange expected{from.I2EARC, to.I2EARC, 0, from.EWPARM, to.EWPARM};
        if (closed && !inOrder) {
          // On a closed curve of n arcs, an end on arc 1 that does not come after the start is
          // expected on arc 1 + n.
          expected.secondArc = I2(to.I2EARC + arcs);
          ++folded;
        }
        const Answer plain = curveOf(z, s, e), flagged = curveOf(z, s, e, true);
        ASSERT_EQ(plain.result, 0);
        ASSERT_EQ(flagged.result, 0);
        for (const Answer* answer : {&plain, &flagged}) {
          expectStretch(answer->stretch, expected.firstArc, expected.secondArc, expected.firstParameter,
                        expected.secondParameter);
          EXPECT_EQ(answer->position, wb::curvePosition(piece));
          EXPECT_EQ(answer->support, piece.IZFON);
        }
        EXPECT_EQ(flagged.closed, closed ? 1 : 0);
        Answer withZone;
        wb::CurveSupport zone{};
        ASSERT_EQ(wb::curveWithSupport(z, s, e, withZone.position, withZone.stretch, withZone.support, zone, ier), 0);
        EXPECT_EQ(std::memcmp(&withZone.stretch, &plain.stretch, sizeof plain.stretch), 0);
        I4 pointer = 0, address = 0, length = 0;
        ASSERT_EQ(giucnz(piece.IZFON, pointer, ier), 0);
        ASSERT_EQ(adres1(pointer, 2, address, length), 0);
        EXPECT_TRUE(zone.read);
        EXPECT_EQ(zone.pointer, pointer);
        EXPECT_EQ(zone.address, address);
        EXPECT_EQ(zone.length, length);
      }
    }
    // Without this, a load that gave no edge a piece would pass with nothing compared.
    EXPECT_GT(asked, 0u);
    // Only this solid is required to have closed edges and folded stretches, so the folding branch
    // above is known to have run.
    if (std::string(solid.name) == "box with discs") {
      EXPECT_GT(closedOnes, 0u) << "the discs' circles are closed edges";
      EXPECT_GT(folded, 0u);
    }
    // The base is closed before the next round resets the host beneath it.
    wbtest::closeAll();
  }
}

TEST_F(Curves, PieceFieldsAndTheLengthOfTheirCurveRecords) {
  const I4 own = piece(1, openLine());
  I4 inModel = 0, ier = 0;
  // This curve lies at a position in the element records and has no table handle; its length is
  // answered as -1 instead of being counted.
  ASSERT_EQ(isgwrz(block_, 1, plane_, blk::elementRecordBase() + 3, 0, inModel, ier), 0);
  const I4 space = piece(4, spacePolyline({{0, 0, 0}, {1, 0, 0}}));
  const I4 three = piece(3, Words(6, 0)), five = piece(5, Words(7, 0));
  const I4 deleted = piece(3, Words(6, 0));
  wb::zbl(deleted).I2ZTYP = 0;
  struct Case {
    I4 piece, words;
  };
  // One head word, then four arcs of two coordinates each.
  const I4 lineWords = 1 + 4 * rec::UvArc::words(2);
  for (const Case c : {Case{own, lineWords}, Case{inModel, -1}, Case{space, 1 + rec::SpaceArc::words(2)},
                       Case{three, 6}, Case{five, 7}, Case{deleted, 0}}) {
    SCOPED_TRACE(c.piece);
    I4 f[5], words = -5;
    ASSERT_EQ(isgkzbl(c.piece, f[0], f[1], f[2], f[3], f[4], words, ier), 0);
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(f[2], block_);
    // The stored support is answered for every kind, also for kind 4, where isglcz answers 0.
    EXPECT_EQ(f[4], plane_);
    // The copy has one word more than the record as a guard. For lengths -1 and 0 it is the guard
    // alone, so isgkzb2 must write nothing.
    std::vector<std::uint64_t> copy(std::size_t(std::max(c.words, 0)) + 1, 0xABCDu);
    ASSERT_EQ(isgkzb2(c.piece, words, copy.data(), ier), 0);
    if (c.words > 0) {
      EXPECT_EQ(std::memcmp(copy.data(), wb::curveRecord(wb::zbl(c.piece)), 8 * c.words), 0);
    }
    EXPECT_EQ(copy.back(), 0xABCDu) << "nothing beyond the record";
  }
  I4 f[5], words = 0;
  // Index 0 and, below, 99 lie outside the list, and both calls answer 161.
  EXPECT_EQ(isgkzbl(0, f[0], f[1], f[2], f[3], f[4], words, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(isgkzb2(99, words, nullptr, ier), 1);
  EXPECT_EQ(ier, 161);
}

TEST_F(Curves, TheMainPieceOfABlockIsItsNewestOfKindThreeFourOrFive) {
  const I4 first = piece(1, openLine());
  I4 kind = -1, position = -1, support = -1, ier = -1;
  EdgeArcRange stretch{};
  // A block without such a piece is no error: the call succeeds, and kind 0 and position 0 tell
  // the caller.
  ASSERT_EQ(isglzb(first, kind, position, stretch, support, ier), 0);
  EXPECT_EQ(kind, 0) << "no piece of those kinds";
  EXPECT_EQ(position, 0);

  const I4 space = piece(4, spacePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  // A newer piece of kind 1 follows, so taking simply the newest piece of the block would fail.
  piece(1, openLine());
  // The block is named through one of its pieces, and that piece need not be the main one.
  ASSERT_EQ(isglzb(first, kind, position, stretch, support, ier), 0);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(position, wb::curvePosition(wb::zbl(space)));
  expectStretch(stretch, 1, 2, 0.0, 1.0);

  // Setting the arc count to 0 in the stored record makes the main piece unusable; the refusal
  // comes through with IER 27, as from isglcz.
  rec::store(wb::curveRecord(wb::zbl(space)), rec::CurveHead{0, rec::CurveHead::kFormat, 0, 0});
  EXPECT_EQ(isglzb(first, kind, position, stretch, support, ier), 1);
  EXPECT_EQ(ier, 27);
}

// The usual read (a piece of kind 1 between two of its points in order) answers first; it
// answers as the general path isglczf takes: the same result, IER, trace, position,
// support and stretch on every kind, pair of points and support (known, unknown, without
// its record), the closed flag aside.
TEST_F(Curves, TheUsualReadAnswersAsTheGeneralPath) {
  const I4 square = piece(1, closedSquare()), line = piece(1, openLine());
  const I4 space = piece(4, spacePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  const I4 three = piece(3, Words(6, 0));
  const I4 unknownSupport = piece(1, openLine(), 999999);
  cdb::NewElement bare;
  bare.type = 4;
  const I4 noRecord = piece(1, openLine(), hostmodel::num(hostmodel::raw(bare)));
  const I4 deleted = piece(1, openLine());
  // The points are laid while the piece still exists, so the refusal is due to the piece alone.
  const I4 deletedPoint = point(deleted, 1, 0.5), deletedLater = point(deleted, 2, 0.5);
  wb::zbl(deleted).I2ZTYP = 0;
  struct Case {
    I4 piece, start, end;
  };
  std::vector<Case> cases = {{deleted, deletedPoint, deletedLater}, {line, point(square, 1, 0.5), point(line, 2, 0.5)}};
  for (const I4 z : {square, line, space, three, unknownSupport, noRecord}) {
    // inside and same are two points at one place, so equal arcs and parameters are tried with
    // different indices as well as with the same one.
    const I4 inside = point(z, 1, 0.25), same = point(z, 1, 0.25), later = point(z, 2, 0.5), last = point(z, 4, 1.0),
             beyond = point(z, 5, 0.5);
    // Six pieces, five starts and six ends give 180 cases. The end -2 is no point and so leaves
    // the usual read.
    for (const I4 a : {inside, same, later, last, beyond})
      for (const I4 b : {inside, same, later, last, beyond, -2}) cases.push_back({z, a, b});
  }
  I4 answered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.piece << " " << c.start << " " << c.end);
    constexpr I4 kUntouched = -77;
    Answer general;
    general.position = general.support = kUntouched;
    general.stretch = EdgeArcRange{7, 8, 9, 7.5, 8.5};
    // All three answers start from the same marks, so outputs left alone by a refusal must be left
    // alone by each of them.
    Answer usual = general, withZone = general;
    // The log is cleared before the general and the usual call, so a trace found afterwards was
    // written by the call just made.
    hostlog::clear();
    general.result = isglczf(c.piece, c.start, c.end, general.position, general.stretch, general.support,
                             general.closed, general.ier);
    const I4 generalTrace = wbtest::lastTraceCode();
    hostlog::clear();
    usual.result = isglcz(c.piece, c.start, c.end, usual.position, usual.stretch, usual.support, usual.ier);
    // A successful call must leave no trace at all.
    EXPECT_EQ(wbtest::lastTraceCode(), general.result == 0 ? 0 : generalTrace);
    wb::CurveSupport zone{true, -5, -5, -5};
    withZone.result =
        wb::curveWithSupport(c.piece, c.start, c.end, withZone.position, withZone.stretch, withZone.support, zone,
                             withZone.ier);
    for (const Answer* a : {&usual, &withZone}) {
      EXPECT_EQ(a->result, general.result);
      EXPECT_EQ(a->ier, general.ier);
      EXPECT_EQ(a->position, general.position);
      EXPECT_EQ(a->support, general.support);
      EXPECT_EQ(std::memcmp(&a->stretch, &general.stretch, sizeof a->stretch), 0);
    }
    // A support of 0 has no zone to compare; kind 4, for one, answers that.
    if (general.result == 0 && general.support != 0) {
      I4 pointer = 0, ier = 0, address = 0, length = 0;
      ASSERT_EQ(giucnz(general.support, pointer, ier), 0);
      ASSERT_EQ(adres1(pointer, 2, address, length), 0);
      EXPECT_TRUE(zone.read);
      EXPECT_EQ(zone.pointer, pointer);
      EXPECT_EQ(zone.address, address);
      EXPECT_EQ(zone.length, length);
    }
    answered += general.result == 0;
  }
  // Agreement on refusals alone would prove little, so a good number of the cases must have been
  // answered.
  EXPECT_GT(answered, 40);
}

// The position at a fraction of a stretch as propan gives it, to the bit: both ends, the
// middle, fractions that fall on an arc's end, stretches within one arc and over several,
// over the closing point and backwards.
TEST(StretchPosition, TheArcAndParameterAtAFractionAreThoseOfPropan) {
  // Among these are a stretch past the last arc (3 to 6), a backward one (4 to 2), and two without
  // length: from the end of arc 1 to the start of arc 2, and from 0.3 to 0.3 on arc 7.
  const EdgeArcRange stretches[] = {{1, 1, 0, 0.0, 1.0}, {1, 1, 0, 0.25, 0.75}, {1, 3, 0, 0.5, 0.5},
                                    {2, 5, 0, 0.0, 1.0}, {3, 6, 0, 0.75, 0.125}, {4, 2, 0, 0.5, 0.25},
                                    {1, 2, 0, 1.0, 0.0}, {7, 7, 0, 0.3, 0.3}};
  // A quarter of the stretch from arc 1 at 0.5 to arc 3 at 0.5 falls on the end of arc 1, where
  // either arc could be named. The last three fractions are one too small to move the position and
  // two outside 0 to 1.
  const R8 fractions[] = {0.0, 1.0, 0.5, 0.25, 1.0 / 3.0, 0.999999999, 1e-17, -0.5, 1.5};
  for (const EdgeArcRange& l : stretches)
    for (const R8 f : fractions) {
      SCOPED_TRACE(::testing::Message() << l.firstArc << " " << l.firstParameter << " " << l.secondArc << " "
                                        << l.secondParameter << " at " << f);
      I4 arc = -1, expectedArc = -1;
      R8 t = -1, expectedT = -1;
      ASSERT_EQ(propan(&l, f, expectedArc, expectedT), 0);
      wb::stretchPosition(l, f, arc, t);
      EXPECT_EQ(arc, expectedArc);
      // Comparing the bytes is stricter than ==: it also tells 0.0 from -0.0.
      EXPECT_EQ(std::memcmp(&t, &expectedT, sizeof t), 0) << t << " " << expectedT;
    }
}

}  // namespace
