// Vertex rings and the consistency check after loading (istch23, istch22, istch2): rings of
// the loaded box, cylinder and box with a hole that hold exactly the points at one place,
// the same-sense test, twinless edges, virtual twins of an open face, several volumes, and
// record numbers out of range.

#include <functional>
#include <set>
#include <vector>

#include "booltools/fixture.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

using Sizes = std::vector<std::size_t>;

Sizes sizes(std::size_t n, std::size_t size, Sizes more = {}) {
  Sizes out(n, size);
  out.insert(out.end(), more.begin(), more.end());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<I4> recordList() {
  I4 n = 0;
  istrcn(n);
  std::vector<I4> out(std::size_t(std::max(n, 0)));
  I4 ier = 0;
  if (n > 0) istrcr(out.data(), ier);
  return out;
}

// An edge made to run against its curve: sense negated, ends exchanged, so that the same
// points stand at its start and end in loop direction; its twin then has its sense.
void turnEdge(I4 a) {
  AreRecord& e = wb::are(a);
  e.I2ASNS = I2(-e.I2ASNS);
  std::swap(e.I4AEX1, e.I4AEX2);
}

class Rings : public WorkBase {};

TEST_F(Rings, LoadedSolidsGetOneRingPerPlace) {
  struct Case {
    const char* name;
    std::function<I4()> solid;
    Sizes rings;
  };
  const Case cases[] = {
      {"box", [] { return hostmodel::box({0, 0, 0}, {2, 1, 3}).volume; }, sizes(8, 6)},
      {"cylinder", [] { return hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0).volume; }, Sizes{6, 6, 6, 6}},
      {"box with hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume; },
       sizes(12, 6)},
      {"cylinder on two surfaces", [] { return hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0, true).volume; },
       Sizes{6, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const I4 vol = load(c.solid());
    I4 ier = -1;
    EXPECT_EQ(istch23(vol, ier), 0);  // twins of opposite senses: no repair asked
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISENS KO"), 0u);
    EXPECT_TRUE(recordList().empty());
    const std::vector<I4> points = facePoints();
    EXPECT_EQ(points.size(), std::size_t(wb::pntTable().NBX));
    EXPECT_EQ(ringSizes(points), c.rings);
    expectRingsArePlaces(points);
    // built again from cleared links, the same rings
    std::vector<I4> links;
    for (const I4 p : points) links.push_back(wb::pnt(p).I4PEQU);
    EXPECT_EQ(istch22(vol, ier), 0);
    for (std::size_t k = 0; k < points.size(); ++k) EXPECT_EQ(wb::pnt(points[k]).I4PEQU, links[k]);
    EXPECT_EQ(consistencyFault(), 0);
    layPieces();
    EXPECT_EQ(checkerFaults(0), 0);
    EXPECT_EQ(checkerFaults(1), 0);
    istdel();
  }
}

TEST_F(Rings, SameSenseTwinsAskForRepair) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 1});
  const I4 vol = load(box.volume);
  // one use of a pair made to run as its twin does: that model edge is recorded
  const I4 a = 6, t = wb::are(a).I4AJUM;
  ASSERT_GE(t, 1);
  turnEdge(a);
  ASSERT_EQ(wb::are(a).I2ASNS, wb::are(t).I2ASNS);
  I4 ier = 0;
  EXPECT_EQ(istch23(vol, ier), 1);
  EXPECT_EQ(ier, -1);
  const std::vector<I4> codes = traceCodes("ISENS KO");
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_TRUE(codes[0] == wb::are(a).IAJELO || codes[0] == wb::are(t).IAJELO);
  EXPECT_EQ(recordList(), std::vector<I4>{codes[0]});
  // the check without the sense test passes the same solid, its rings still one per place
  EXPECT_EQ(istch22(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(ringSizes(facePoints()), sizes(8, 6));
  expectRingsArePlaces(facePoints(), {a});
}

TEST_F(Rings, TwinlessEdgesTracedByTheListingAndStopTheChecks) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 vol = load(box.volume);
  // two edges of opposite faces (x = 0, x = 1) lose their twins (out-of-range links)
  const I4 x = 1, y = 5;
  ASSERT_NE(wb::are(x).I4ANF, wb::are(y).I4ANF);
  wb::are(x).I4AJUM = 9999;
  wb::are(y).I4AJUM = -3;
  istch2(vol);
  std::vector<I4> codes = traceCodes("ARETE SANS JUMELLE");
  std::sort(codes.begin(), codes.end());
  std::vector<I4> expected{wb::are(x).IAJELO, wb::are(y).IAJELO};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(wb::are(x).I4AJUM, 0);  // free edges for the consolidation
  EXPECT_EQ(wb::are(y).I4AJUM, 0);
  // the vertices away from the two edges closed their rings
  std::size_t closed = 0;
  for (const std::size_t s : ringSizes(facePoints()))
    if (s == 6) ++closed;
  EXPECT_GE(closed, 4u);

  hostlog::clear();
  I4 ier = 0;
  EXPECT_EQ(istch22(vol, ier), 1);
  EXPECT_EQ(ier, -1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ARETE SANS JUMELLE"), 1u);
}

TEST_F(Rings, OpenFaceRingsRunThroughItsVirtualTwins) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 vol = load(box.faces[2]);
  I4 ier = -1;
  EXPECT_EQ(istch22(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(ringSizes(facePoints()), sizes(4, 2));
  expectRingsArePlaces(facePoints());

  // The walk turns first about the end of edge 1, meets edge 2 and its virtual twin.
  const I4 n = 2;
  ASSERT_EQ(wb::are(wb::are(n).I4AJUM).I4AS1, -1);
  struct Case {
    const char* text;
    std::function<I4()> damage;  // answers the code expected
  };
  const Case cases[] = {
      {"SUI(JUM) ZARBI;",
       [&] {
         wb::are(wb::are(n).I4AJUM).I4ASUI = 0;
         return -n;
       }},
      {"JUM(SUI(JUM)) ZARBI;",
       [&] {
         const I4 s = wb::are(wb::are(n).I4AJUM).I4ASUI;
         wb::are(s).I4AJUM = 77777;
         return -s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host::reset();
    istini();
    const auto again = hostmodel::box({0, 0, 0}, {1, 1, 1});
    load(again.faces[2]);
    const I4 code = c.damage();
    hostlog::clear();
    EXPECT_EQ(istch23(1, ier), 1);
    EXPECT_EQ(ier, -1);
    EXPECT_EQ(traceCodes(c.text), std::vector<I4>{code});
    hostlog::clear();
    istch2(1);
    EXPECT_EQ(traceCodes(c.text).size(), 1u);
  }
}

TEST_F(Rings, EveryVolumeOrOne) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto cylinder = hostmodel::cylinder({5, 0, 0}, {5, 0, 1}, 0.5);
  const I4 first = load(box.volume);
  const I4 boxEdges = wb::areTable().NBX;
  const I4 second = load(cylinder.volume);
  I4 ier = -1;
  EXPECT_EQ(istch22(0, ier), 0);
  EXPECT_EQ(ringSizes(facePoints()), sizes(12, 6));

  // One volume of two: only its rings are cleared and built again.
  const I4 points = wb::pntTable().NBX;
  std::vector<I4> cylinderLinks;
  for (I4 p = 2 * boxEdges + 1; p <= points; ++p) cylinderLinks.push_back(wb::pnt(p).I4PEQU);
  for (I4 p = 1; p <= points; ++p) wb::pnt(p).I4PEQU = p <= 2 * boxEdges ? 0 : -5;
  EXPECT_EQ(istch22(first, ier), 0);
  std::vector<I4> boxPoints;
  for (I4 p = 1; p <= 2 * boxEdges; ++p) boxPoints.push_back(p);
  EXPECT_EQ(ringSizes(boxPoints), sizes(8, 6));
  for (I4 p = 2 * boxEdges + 1; p <= points; ++p) EXPECT_EQ(wb::pnt(p).I4PEQU, -5);  // not cleared
  EXPECT_EQ(istch22(second, ier), 0);
  for (I4 p = 2 * boxEdges + 1, k = 0; p <= points; ++p, ++k)
    EXPECT_EQ(wb::pnt(p).I4PEQU, cylinderLinks[std::size_t(k)]);

  // An emptied volume is passed over: its points keep no ring.
  wb::vol(first).I4VPR = 0;
  EXPECT_EQ(istch22(0, ier), 0);
  for (I4 p = 1; p <= 2 * boxEdges; ++p) EXPECT_EQ(wb::pnt(p).I4PEQU, 0);
  EXPECT_EQ(ringOf(2 * boxEdges + 1).empty(), false);
}

TEST_F(Rings, RecordNumbersOutOfRangeEndTheCheck) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    I4 vol;
  };
  const Case cases[] = {
      {"next edge", [] { wb::are(3).I4ASUI = 9999; }, 1},
      {"next edge deleted", [] { wb::are(1).I4ASUI = -1; }, 1},
      {"end vertex", [] { wb::are(1).I4AEX2 = 9999; }, 1},
      {"start vertex of the next edge", [] { wb::are(2).I4AEX1 = 0; }, 1},
      {"volume", [] {}, 7},
      {"volume below 0", [] {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
    c.damage();
    hostlog::clear();
    for (auto check : {istch23, istch22}) {
      I4 ier = 0;
      EXPECT_EQ(check(c.vol, ier), 1);
      EXPECT_EQ(ier, -1);
    }
    istch2(c.vol);  // ends
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ARETE SANS JUMELLE"), 0u);
    istdel();
  }
}

// The only table istch23 takes is the record list's: -1 whether or not it is granted, the
// model edge recorded only when it is.
TEST_F(Rings, RefusedRecordListStillAsksForRepair) {
  istdel();
  testsupport::refuseEachAllocationInTurn(
      [] {
        host::reset();
        istini();
        load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
        turnEdge(1);  // a pair of one sense
      },
      [] {
        I4 ier = 0;
        istch23(1, ier);
        const std::size_t recorded = recordList().size();
        if (hosttest::refusalGiven()) return recorded == 0 ? ier : 99;
        return ier == -1 && recorded == 1 ? 0 : 99;
      },
      -1, [] { istdel(); });
  istini();
}

}  // namespace
