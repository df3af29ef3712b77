// Element queries: girsiz, girmat, girsi2, girma2, gislnk; the volume readers.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "elements/fixture.h"
#include "elements/queries.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

class Queries : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  I4 model() const { return hosttest::currentModel(); }
};

I4 messageWord(const hosttest::Frame& f, int byte) {
  I4 w = 0;
  std::memcpy(&w, f.gmacer.data() + byte, 4);
  return w;
}

TEST_F(Queries, SizeAndMatrixPassTheHostsAnswersOn) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 value = -1, first = -1, second = -1, ier = -1;
  I4 expectedValue = 0, expectedFirst = 0, expectedSecond = 0, e = 0;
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
  ier = 0;
  EXPECT_EQ(girsiz(model(), 99999, value, ier), 0);
  EXPECT_NE(ier, 0);
  EXPECT_EQ(hosttest::openFrames(), 0);
}

TEST_F(Queries, LinksOfAPlaneAreItsEdgesOneAfterTheOther) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 extra = fx::edge(box.planes[2]);
  std::vector<I4> seen;
  I4 previous = 0, next = 0, end = 0, ier = -1;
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
  EXPECT_EQ(gislnk(model(), num(box.planes[0]), num(box.edges[1][0]), next, end, ier), 1);
  EXPECT_EQ(ier, 2061);
  EXPECT_EQ(gislnk(model(), num(box.volume), 0, next, end, ier), 1);
  EXPECT_EQ(ier, 27);
  const auto frames = hosttest::frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].request, "GISLNK  ");
  EXPECT_EQ(messageWord(frames[0], 16), 2);
  EXPECT_EQ(messageWord(frames[0], 20), num(box.planes[0]));
  EXPECT_EQ(messageWord(frames[0], 24), num(box.edges[1][0]));
  EXPECT_EQ(messageWord(frames[1], 16), 3);
  EXPECT_EQ(messageWord(frames[1], 20), num(box.volume));
  EXPECT_EQ(messageWord(frames[1], 24), 7);
  EXPECT_EQ(messageWord(frames[1], 28), 0);
}

TEST_F(Queries, VolumeReadersFollowTheBoundaryRecord) {
  std::vector<I4> faces;
  for (int k = 0; k < 5; ++k) faces.push_back(hostmodel::squareFace({0, 0, R8(k)}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  const I4 vol = hostmodel::volume({{{faces[0], 1}, {faces[1], -1}, {faces[2], 1}}, {{faces[3], -1}, {faces[4], 1}}});
  I4 d = 0;
  ASSERT_EQ(voldom(vol, d), 0);
  EXPECT_EQ(d, 2);
  I4 counts[2] = {};
  ASSERT_EQ(vofado(vol, d, counts), 0);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 2);
  I4 got[5] = {};
  std::uint8_t bytes[5] = {};
  ASSERT_EQ(volfak(vol, d, counts, got, bytes), 0);
  EXPECT_EQ(std::vector<I4>(got, got + 5), faces);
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
      s.orientation.push_back(sense > 0 ? 1 : 2);
    }
  }
  s.volume = hostmodel::volume(d);
  return s;
}

TEST_F(Queries, DomainsAndFacesOfVolumes) {
  for (auto [domains, faces] : {std::pair{1, 6}, std::pair{11, 11}, std::pair{3, 10}, std::pair{2, 11}}) {
    SCOPED_TRACE(faces);
    host::reset();
    const Solid s = solid(domains, faces);
    I4 d = 0, f = 0, ier = -1;
    hosttest::refuseAllocation(0);
    ASSERT_EQ(gsrvol(model(), num(s.volume), d, f, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(d, domains);
    EXPECT_EQ(f, faces);
    EXPECT_EQ(hosttest::allocationRequests(), domains > 10 ? 1 : 0);
    std::vector<I4> perDomain(static_cast<std::size_t>(d)), got(static_cast<std::size_t>(f)),
        orientation(static_cast<std::size_t>(f));
    hosttest::refuseAllocation(0);
    ASSERT_EQ(gsvofa(model(), num(s.volume), d, perDomain.data(), got.data(), orientation.data(), ier), 0);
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

}  // namespace
