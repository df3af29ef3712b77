// Element queries: girsiz, girmat, girsi2, girma2, gislnk, gsfaed; the volume readers; the
// face description table behind gsfaed (tofaed).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "classify/classify.h"
#include "elements/fixture.h"
#include "elements/queries.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

// Runs element queries on a model built for each test and compares the answers with the elements
// the builder returned. A query opens a frame, works inside it and closes it on success and
// failure alike, so the tests also read the frame log: the request name, the mode (0 when done, 1
// when failed) and the message words. The face tests follow one path: tofaed writes a face into a
// table of loop counts, edges, senses and loop signs, and gsfaed hands the first three on as
// stacks, which the caller has to end.
class Queries : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  I4 model() const { return hosttest::currentModel(); }
};

// byte is an offset in bytes into the message kept with the frame, not a word number. The copy
// avoids reading an integer through a byte pointer.
I4 messageWord(const hosttest::Frame& f, int byte) {
  I4 w = 0;
  std::memcpy(&w, f.gmacer.data() + byte, 4);
  return w;
}

TEST_F(Queries, SizeAndMatrixPassTheHostsAnswersOn) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 value = -1, first = -1, second = -1, ier = -1;
  I4 expectedValue = 0, expectedFirst = 0, expectedSecond = 0, e = 0;
  // The host is asked directly first, so girsiz, girsi2 and girma2 are held to its answers; girmat
  // is held to the fixed pair 4 and 1.
  giuesi(box.faces[0], 1, expectedValue, e);
  giuema(box.faces[0], 1, expectedFirst, expectedSecond, e);
  ASSERT_EQ(girsiz(model(), num(box.faces[0]), value, ier), 0);
  EXPECT_EQ(value, expectedValue);
  ASSERT_EQ(girsi2(model(), num(box.faces[0]), value, ier), 0);
  EXPECT_EQ(value, expectedValue);
  ASSERT_EQ(girmat(model(), num(box.faces[0]), first, second, ier), 0);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 1);
  ASSERT_EQ(girma2(model(), num(box.faces[0]), first, second, ier), 0);
  EXPECT_EQ(first, expectedFirst);
  EXPECT_EQ(second, expectedSecond);
  const auto frames = hosttest::frames();
  // One frame for each of the four queries; the two direct host calls above add none.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].request, "GIRSIZ  ");
  EXPECT_EQ(frames[2].request, "GIRMAT  ");
  for (const auto& f : frames) EXPECT_EQ(f.mode, 0);
  EXPECT_EQ(hosttest::openFrames(), 0);
}

TEST_F(Queries, UnknownElementFailsInsideTheFrame) {
  I4 value = 0, ier = 0;
  EXPECT_EQ(girsiz(model(), 99999, value, ier), 1);
  EXPECT_NE(ier, 0);
  ASSERT_EQ(hosttest::frames().size(), 1u);
  EXPECT_TRUE(hosttest::frames()[0].failed);
  EXPECT_EQ(hosttest::frames()[0].mode, 1);
  // The host may choose not to report a failure: the answer is then 0, IER still set.
  hosttest::setGiufinReports(false);
  // Cleared so that the non-zero value below must come from the second call and not from the
  // first.
  ier = 0;
  EXPECT_EQ(girsiz(model(), 99999, value, ier), 0);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(hosttest::openFrames(), 0);
}

TEST_F(Queries, LinksOfAPlaneAreItsEdgesOneAfterTheOther) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Joined to the plane after the box was built, so it is expected behind the box's own edges.
  const I4 extra = fx::edge(box.planes[2]);
  std::vector<I4> seen;
  I4 previous = 0, next = 0, end = 0, ier = -1;
  // The walk starts at 0 and passes each answer back as the next starting point. The bound keeps a
  // query that never sets end from looping for ever; five links and the end need six rounds.
  for (int guard = 0; guard < 20; ++guard) {
    ASSERT_EQ(gislnk(model(), num(box.planes[2]), previous, next, end, ier), 0);
    EXPECT_EQ(ier, 0);
    if (end == 1) break;
    seen.push_back(next);
    previous = next;
  }
  EXPECT_EQ(end, 1);
  std::vector<I4> expected;
  for (I4 e : box.edges[2]) expected.push_back(num(e));
  expected.push_back(num(extra));
  EXPECT_EQ(seen, expected);
  // A face's links are its users.
  const I4 skin = hostmodel::skin({box.faces[0]}, {1});
  ASSERT_EQ(gislnk(model(), num(box.faces[0]), 0, next, end, ier), 0);
  EXPECT_EQ(next, num(box.volume));
  ASSERT_EQ(gislnk(model(), num(box.faces[0]), next, next, end, ier), 0);
  EXPECT_EQ(next, num(skin));
  // The skin is the last link, yet end is still 0. The end is told only by a further call that
  // starts from the last link.
  EXPECT_EQ(end, 0);
}

TEST_F(Queries, ElementWithoutLinksEndsAtOnce) {
  const I4 lone = fx::plane();
  I4 next = -1, end = -1, ier = -1;
  ASSERT_EQ(gislnk(model(), num(lone), 0, next, end, ier), 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(next, 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(Queries, LinkQueryFailures) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 next = 0, end = 0, ier = 0;
  // The edge lies on plane 1 and not on plane 0, so it is no link of the element asked about and
  // cannot serve as a starting point.
  EXPECT_EQ(gislnk(model(), num(box.planes[0]), num(box.edges[1][0]), next, end, ier), 1);
  EXPECT_EQ(ier, 2061);
  EXPECT_EQ(gislnk(model(), num(box.volume), 0, next, end, ier), 1);
  EXPECT_EQ(ier, 27);
  const auto frames = hosttest::frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].request, "GISLNK  ");
  // Word 16 holds the kind of error and decides what follows. Kind 2 is followed by the element
  // and the link that was refused.
  EXPECT_EQ(messageWord(frames[0], 16), 2);
  EXPECT_EQ(messageWord(frames[0], 20), num(box.planes[0]));
  EXPECT_EQ(messageWord(frames[0], 24), num(box.edges[1][0]));
  // Kind 3 is followed by the element's number, its type and its subtype: 7 and 0 for the volume.
  EXPECT_EQ(messageWord(frames[1], 16), 3);
  EXPECT_EQ(messageWord(frames[1], 20), num(box.volume));
  EXPECT_EQ(messageWord(frames[1], 24), 7);
  EXPECT_EQ(messageWord(frames[1], 28), 0);
}

TEST_F(Queries, VolumeReadersFollowTheBoundaryRecord) {
  std::vector<I4> faces;
  for (int k = 0; k < 5; ++k) faces.push_back(hostmodel::squareFace({0, 0, R8(k)}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  // Two domains of three and two faces with mixed senses, so that an answer running across the
  // domain border would show.
  const I4 vol = hostmodel::volume({{{faces[0], 1}, {faces[1], -1}, {faces[2], 1}}, {{faces[3], -1}, {faces[4], 1}}});
  I4 d = 0;
  ASSERT_EQ(voldom(vol, d), 0);
  EXPECT_EQ(d, 2);
  I4 counts[2] = {};
  // The three readers build on one another: voldom gives the number of domains that sizes the
  // counts, and volfak needs both to fill the faces and sense bytes.
  ASSERT_EQ(vofado(vol, d, counts), 0);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 2);
  I4 got[5] = {};
  std::uint8_t bytes[5] = {};
  ASSERT_EQ(volfak(vol, d, counts, got, bytes), 0);
  EXPECT_EQ(std::vector<I4>(got, got + 5), faces);
  // A sense of +1 is read as 0xFF and -1 as 0.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 5), (std::vector<std::uint8_t>{0xFF, 0, 0xFF, 0, 0xFF}));
  // Without a main record nothing is answered.
  d = 77;
  EXPECT_EQ(voldom(faces[0], d), 0);  // a face's zone 2 is its loop table: one "domain"
  EXPECT_EQ(voldom(fx::make(7, 0), d), 1);
  EXPECT_EQ(d, 1);
}

// A volume of `domains` domains holding `faces` faces in all (the first domains take the
// extra faces), senses alternating from +1.
struct Solid {
  I4 volume;
  std::vector<I4> faces;  // in part order
  std::vector<I4> orientation;
  std::vector<I4> perDomain;
};
// Deals the faces out in turn: 10 faces over 3 domains give 4, 3 and 3. The sense follows the
// order of making, so with 2 domains the first gets only +1 and the second only -1.
Solid solid(I4 domains, I4 faces) {
  Solid s{};
  std::vector<std::vector<std::pair<I4, int>>> d(static_cast<std::size_t>(domains));
  for (I4 f = 0; f < faces; ++f) {
    s.faces.push_back(hostmodel::squareFace({0, 0, R8(f)}, {1, 0, 0}, {0, 1, 0}, 1, 1));
    d[std::size_t(f % domains)].push_back({s.faces.back(), f % 2 == 0 ? 1 : -1});
  }
  // Faces are the volume's parts domain after domain.
  s.faces.clear();
  for (const auto& dom : d) {
    s.perDomain.push_back(I4(dom.size()));
    for (auto [f, sense] : dom) {
      s.faces.push_back(f);
      // gsvofa answers 1 for a sense of +1 and 2 for -1, unlike the bytes volfak gives.
      s.orientation.push_back(sense > 0 ? 1 : 2);
    }
  }
  s.volume = hostmodel::volume(d);
  return s;
}

TEST_F(Queries, DomainsAndFacesOfVolumes) {
  // The pairs lie on both sides of ten: 11 domains, exactly 10 faces, and 11 faces in only 2
  // domains. More than ten entries need a table from the host.
  for (auto [domains, faces] : {std::pair{1, 6}, std::pair{11, 11}, std::pair{3, 10}, std::pair{2, 11}}) {
    SCOPED_TRACE(faces);
    host::reset();
    const Solid s = solid(domains, faces);
    I4 d = 0, f = 0, ier = -1;
    // Refuses nothing in this use; it starts the count of requests anew, so each query's own
    // requests are read below.
    hosttest::refuseAllocation(0);
    ASSERT_EQ(gsrvol(model(), num(s.volume), d, f, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(d, domains);
    EXPECT_EQ(f, faces);
    EXPECT_EQ(hosttest::allocationRequests(), domains > 10 ? 1 : 0);
    // gsvofa fills arrays that the caller provides, so gsrvol has to be asked first for the
    // numbers that size them.
    std::vector<I4> perDomain(static_cast<std::size_t>(d)), got(static_cast<std::size_t>(f)),
        orientation(static_cast<std::size_t>(f));
    hosttest::refuseAllocation(0);
    ASSERT_EQ(gsvofa(model(), num(s.volume), d, perDomain.data(), got.data(), orientation.data(), ier), 0);
    // Depends on the faces alone: 11 faces in 2 domains take two tables, although gsrvol needed
    // none for that volume.
    EXPECT_EQ(hosttest::allocationRequests(), faces > 10 ? 2 : 0);
    EXPECT_EQ(d, domains);
    EXPECT_EQ(perDomain, s.perDomain);
    for (I4 k = 0; k < f; ++k) EXPECT_EQ(got[std::size_t(k)], num(s.faces[std::size_t(k)]));
    EXPECT_EQ(orientation, s.orientation);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_EQ(hosttest::frames().back().request, "GSVOFA  ");
  }
}

TEST_F(Queries, VolumeQueriesRefuseOtherElements) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 d = 0, f = 0, ier = 0;
  EXPECT_EQ(gsrvol(model(), num(box.faces[0]), d, f, ier), 1);
  EXPECT_EQ(ier, 27);
  const I4 bare = fx::make(7, 0);
  EXPECT_EQ(gsrvol(model(), num(bare), d, f, ier), 1);
  // The element has the right type but no boundary record, which gives 202 where a face gives 27.
  EXPECT_EQ(ier, 202);
  I4 perDomain[1], faces[1], orientation[1];
  EXPECT_EQ(gsvofa(model(), num(bare), d, perDomain, faces, orientation, ier), 1);
  EXPECT_EQ(ier, 202);
  EXPECT_EQ(hosttest::openFrames(), 0);
}

TEST_F(Queries, VolumeQueriesRefusedTables) {
  Solid s{};
  auto setup = [&] {
    host::reset();
    // Both numbers are above ten, so both queries have to ask for tables and there is something to
    // refuse.
    s = solid(11, 12);
  };
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 d = 0, f = 0, ier = 0;
    gsrvol(model(), num(s.volume), d, f, ier);
    EXPECT_EQ(hosttest::openFrames(), 0);
    return ier;
  }, 36);
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    std::vector<I4> perDomain(11), faces(12), orientation(12);
    I4 d = 0, ier = 0;
    gsvofa(model(), num(s.volume), d, perDomain.data(), faces.data(), orientation.data(), ier);
    EXPECT_EQ(hosttest::openFrames(), 0);
    return ier;
  }, 36);
}

// ---- face description and gsfaed ----

// The edges of a face in its part order, as element numbers.
std::vector<I4> edgeNumbers(I4 face) {
  // The cursor is both input and output of lecpas, so each call goes on from the part before.
  // Parts with a flag other than 0 are passed over.
  std::vector<I4> out;
  I4 cursor = 0, flag = 0, part = 0;
  while (lecpas(face, cursor, cursor, flag, part) == 0)
    if (flag == 0) out.push_back(num(part));
  return out;
}

// The table tofaed answers, word 1 first.
struct Description {
  I4 status = -1, loops = 0, edges = 0, error = -1;
  std::vector<I4> words;
};
// Copies the table out and gives it back, so callers have nothing to release. The table is
// returned after a failed call too, since a handle may already be set by then.
Description describe(I4 faceNumber) {
  Description d;
  std::byte* base = blk::data().base;
  I4 start = 0, handle = 0;
  d.status = tofaed(faceNumber, d.loops, d.edges, base, start, handle, d.error);
  if (d.status == 0)
    for (I4 k = 1; k <= 2 * d.loops + 2 * d.edges; ++k) d.words.push_back(blk::tableItem<I4>(base, start + 1, k));
  if (handle != 0) detes(handle);
  return d;
}

// What the reader of a stack gets: the items newest first, as depile gives them.
std::vector<I4> popAll(I4 stack) {
  std::vector<I4> out;
  I4 item = 0, status = 0;
  while (depile(stack, &item, status) == 0) out.push_back(item);
  return out;
}

struct FaceCase {
  const char* what;
  I4 face;                  // element pointer
  std::vector<I4> counts;   // edge count per loop
};

// The hole adds a second loop of two edges to the bottom and top faces, which exercises the rules
// that differ after the first loop.
std::vector<FaceCase> faceCases(const hostmodel::Box& box, const hostmodel::BoxWithHole& holed) {
  return {{"box face of one loop", box.faces[0], {4}},
          {"box face x = x1", box.faces[1], {4}},
          {"holed bottom face, two loops", holed.faces[4], {4, 2}},
          {"holed top face, two loops", holed.faces[5], {4, 2}}};
}

// A unit square of four edges whose loop table names a fifth: its loop orientation and its
// senses stand (its edges run out), its components are fewer than the table names.
I4 squareShortOfAnEdge() {
  // The loop table has five entries, the fifth repeating the first edge, while the face has four
  // parts. The shortage shows only when the edges are collected.
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<I4> e{hostmodel::segment(p, {0, 0}, {1, 0}), hostmodel::segment(p, {1, 0}, {1, 1}),
                          hostmodel::segment(p, {1, 1}, {0, 1}), hostmodel::segment(p, {0, 1}, {0, 0})};
  return fx::make(6, 0, e, {{2, fx::loopTable({{e[0], e[1], e[2], e[3], e[0]}})}});
}

TEST_F(Queries, TofaedDescribesTheLoopsOfAFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {2, 2}, 1);
  for (const FaceCase& c : faceCases(box, holed)) {
    SCOPED_TRACE(c.what);
    const I4 nl = I4(c.counts.size());
    std::vector<I4> senses(16, 0);
    I4 ier = -1;
    sensfa(c.face, senses.data(), ier);
    ASSERT_EQ(ier, 0);
    const Description d = describe(num(c.face));
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.error, 0);
    ASSERT_EQ(d.loops, nl);
    const std::vector<I4> edges = edgeNumbers(c.face);
    ASSERT_EQ(d.edges, I4(edges.size()));
    // Loop counts come first, then the edges. For a holed face that is 4, 2 and six edge numbers,
    // eight words before the first sense.
    std::vector<I4> expected(c.counts);
    expected.insert(expected.end(), edges.begin(), edges.end());
    // Sense times the loop's area sign, negated after the first loop; then the signs.
    std::vector<std::int8_t> positive(std::size_t(nl), 0);
    pptfax(c.face, positive.data(), ier);
    ASSERT_EQ(ier, 0);
    // Bit 0 of the loop's byte tells the sign of its area; the other bits are masked out.
    auto sign = [&](I4 l) { return (positive[std::size_t(l)] & 1) != 0 ? 1 : -1; };
    // j is not set back between loops, as the senses stand in one row for the whole face. In a
    // second loop with sign -1, a sense of 1 becomes 1 * -1 * -1 = 1.
    for (I4 l = 0, j = 0; l < nl; ++l)
      for (I4 k = 0; k < c.counts[std::size_t(l)]; ++k, ++j)
        expected.push_back(senses[std::size_t(j)] * sign(l) * (l == 0 ? 1 : -1));
    for (I4 l = 0; l < nl; ++l) expected.push_back(sign(l));
    EXPECT_EQ(d.words, expected);
    for (I4 j = 0; j < d.edges; ++j) EXPECT_EQ(std::abs(d.words[std::size_t(nl + d.edges + j)]), 1);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  // The face y = 0 runs through (0,0,0), (1,0,0), (1,0,1), (0,0,1); its edges run from their
  // lower corner to their higher, the last two against the loop.
  EXPECT_EQ(describe(num(box.faces[2])).words, (std::vector<I4>{4, num(box.edges[2][0]), num(box.edges[2][1]),
                                                               num(box.edges[2][2]), num(box.edges[2][3]), 1, 1, -1, -1, 1}));
}

TEST_F(Queries, TofaedFailures) {
  const I4 plane = fx::plane();
  const I4 e1 = fx::edge(plane), e2 = fx::edge(plane);
  struct Case {
    const char* what;
    I4 faceNumber, error, code;
  };
  // The trace code is the error times 100 plus the stage reached: error 23 at stage 7 gives 2307.
  const std::vector<Case> cases{
      {"unknown face number", 99999, 14, 1 + 1400},
      {"face without loop table", num(fx::make(6, 0, {e1, e2})), 27, 2 + 2700},
      {"fewer edges than announced", num(squareShortOfAnEdge()), 23, 7 + 2300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    const Description d = describe(c.faceNumber);
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.error, c.error);
    // The counts are 0 after every failure, also when it comes as late as stage 7, so a caller
    // never sees numbers without a table behind them.
    EXPECT_EQ(d.loops, 0);
    EXPECT_EQ(d.edges, 0);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, " TOFAED ");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Queries, TofaedRefusedTable) {
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn([&] {
    host::reset();
    // A face with two loops, so the description has more than one loop to place.
    face = hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {2, 2}, 1).faces[5];
  }, [&] {
    std::byte* base = blk::data().base;
    I4 loops = -1, edges = -1, start = 0, handle = 0, error = -1;
    const I4 status = tofaed(num(face), loops, edges, base, start, handle, error);
    // The status has to agree with the error for refused and granted requests alike.
    EXPECT_EQ(status, error == 0 ? 0 : 1);
    if (handle != 0) detes(handle);  // the caller's table, also after a failure
    return error;
  }, 36);
}

TEST_F(Queries, GsfaedStacksPopInTableOrder) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {2, 2}, 1);
  for (const FaceCase& c : faceCases(box, holed)) {
    SCOPED_TRACE(c.what);
    const Description d = describe(num(c.face));
    ASSERT_EQ(d.status, 0);
    // These give the place of the senses in the table: for a holed face nl is 2 and ne is 6, so
    // they are the words at index 8 to 13.
    const std::size_t nl = std::size_t(d.loops), ne = std::size_t(d.edges);
    const std::size_t framesBefore = hosttest::frames().size();
    I4 loops = -1, edges = -1, counts = -1, edgeStack = -1, senses = -1, ier = -1;
    ASSERT_EQ(gsfaed(model(), num(c.face), loops, edges, counts, edgeStack, senses, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(loops, I4(c.counts.size()));
    EXPECT_EQ(edges, d.edges);
    // The three stacks stay alive after the query because they are its answer and belong to the
    // caller.
    EXPECT_EQ(hosttest::liveStackCount(), 3u);
    // A stack gives the newest item first, so getting table order here means that gsfaed pushed
    // the items from last to first.
    EXPECT_EQ(popAll(counts), c.counts);
    EXPECT_EQ(popAll(edgeStack), edgeNumbers(c.face));
    EXPECT_EQ(popAll(senses), std::vector<I4>(d.words.begin() + long(nl + ne), d.words.begin() + long(nl + 2 * ne)));
    for (I4* s : {&counts, &edgeStack, &senses}) finpil(*s);
    // tofaed's table is gsfaed's own and must be gone by now; only the stacks outlive the call.
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    const auto frames = hosttest::frames();
    ASSERT_EQ(frames.size(), framesBefore + 1);
    EXPECT_EQ(frames.back().request, "GSFAED; ");
    EXPECT_EQ(frames.back().mode, 0);
    EXPECT_FALSE(frames.back().failed);
    EXPECT_EQ(hosttest::openFrames(), 0);
  }
}

TEST_F(Queries, GsfaedClearsTheEnsorFlag) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  auto flag = [] { return blk::ensor()[34 + blk::decalv(3)]; };
  // A reference into the shared block and not a copy, so a write made by gsfaed is seen here.
  I4& word = *reinterpret_cast<I4*>(blk::ensor() + 16 + 4 * blk::decalv(1));
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "flag set" : "flag clear");
    hosttest::setEnsorFlag(on);
    word = 77;
    I4 loops = 0, edges = 0, a = 0, b = 0, c = 0, ier = 0;
    ASSERT_EQ(gsfaed(model(), num(box.faces[0]), loops, edges, a, b, c, ier), 0);
    EXPECT_EQ(flag(), std::byte{0});
    // The word is cleared only when the flag was set; with the flag clear the 77 has to survive.
    EXPECT_EQ(word, on ? 0 : 77);
    for (I4* s : {&a, &b, &c}) finpil(*s);
  }
}

TEST_F(Queries, GsfaedFailuresCloseTheFrame) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 plane = fx::plane();
  const I4 e1 = fx::edge(plane), e2 = fx::edge(plane);
  struct Case {
    const char* what;
    I4 reference, ier, errorKind, codeWord;
  };
  // A wrong element is refused by gsfaed itself with ier 27 and kind 3. A failure in tofaed comes
  // back as 1997, with tofaed's own error, 27 or 23, in the message word at byte 12.
  const std::vector<Case> cases{
      {"an edge", num(box.edges[0][0]), 27, 3, 0},
      {"face without loop table", num(fx::make(6, 0, {e1, e2})), 1997, 0, 27},
      {"fewer edges than announced", num(squareShortOfAnEdge()), 1997, 0, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log keeps growing from case to case, so the frame of this call is found by comparing
    // sizes.
    const std::size_t framesBefore = hosttest::frames().size();
    // All outputs start at -1, so the zeros checked below must have been written by the failing
    // call.
    I4 loops = -1, edges = -1, a = -1, b = -1, s = -1, ier = 0;
    EXPECT_EQ(gsfaed(model(), c.reference, loops, edges, a, b, s, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(loops, 0);
    EXPECT_EQ(edges, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(s, 0);
    const auto frames = hosttest::frames();
    ASSERT_EQ(frames.size(), framesBefore + 1);
    const auto& f = frames.back();
    EXPECT_EQ(f.request, "GSFAED; ");
    EXPECT_TRUE(f.failed);
    EXPECT_EQ(f.ier, c.ier);
    EXPECT_EQ(f.mode, 1);
    EXPECT_EQ(messageWord(f, 16), c.errorKind);
    EXPECT_EQ(messageWord(f, 12), c.codeWord);
    if (c.errorKind == 3) {
      EXPECT_EQ(messageWord(f, 20), c.reference);
    }
    EXPECT_EQ(hosttest::liveStackCount(), 0u);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_EQ(hosttest::openFrames(), 0);
  }
  // An unknown face fails inside the frame, which is closed.
  I4 loops = 0, edges = 0, a = 0, b = 0, s = 0, ier = 0;
  EXPECT_EQ(gsfaed(model(), 99999, loops, edges, a, b, s, ier), 1);
  EXPECT_NE(ier, 0);
  ASSERT_FALSE(hosttest::frames().empty());
  EXPECT_EQ(hosttest::frames().back().request, "GSFAED; ");
  EXPECT_TRUE(hosttest::frames().back().failed);
  EXPECT_EQ(hosttest::frames().back().mode, 1);
  EXPECT_EQ(hosttest::openFrames(), 0);
  EXPECT_EQ(hosttest::liveStackCount(), 0u);
}

TEST_F(Queries, GsfaedRefusedTable) {
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn([&] {
    host::reset();
    // The holed bottom face, which gives two loop counts and six edges to describe and stack.
    face = hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {2, 2}, 1).faces[4];
  }, [&] {
    I4 loops = 0, edges = 0, a = 0, b = 0, s = 0, ier = 0;
    gsfaed(model(), num(face), loops, edges, a, b, s, ier);
    EXPECT_EQ(hosttest::openFrames(), 0);
    // After a failure no stack may be left, since the caller gets no handle by which to end it.
    if (ier != 0) {
      EXPECT_EQ(hosttest::liveStackCount(), 0u);
    }
    // After a success the stacks belong to the test and are ended here, before the next run.
    for (I4* h : {&a, &b, &s})
      if (*h != 0) finpil(*h);
    // A refused description table is a failed face description; its own code is kept in
    // the message word.
    if (ier != 0) {
      I4 word12 = 0;
      // Read from the live message block, as the check concerns what this very call left there.
      // The query's ier is 1997 while the refusal's 36 stands at byte 12.
      std::memcpy(&word12, blk::gmacer() + 12, 4);
      EXPECT_EQ(word12, 36);
    }
    return ier;
  }, 1997);
}

}  // namespace
