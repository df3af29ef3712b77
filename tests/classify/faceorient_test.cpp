// Orientation of faces against their volume and of all the faces of a volume or skin
// (ornfac, orncap, ornvo1, ornsk1, ornski), on solids and on Boolean results; the face as loops and
// signed edges (tofaed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "classify/facefixture.h"
#include "host/cdb_internal.h"
#include "host/hostlog.h"
#include "support/refusal.h"

namespace {

constexpr std::int8_t T = -1, F = 0;

class FaceOrientation : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::vector<std::int8_t> orientVolume(const std::vector<I4>& faces, I4& ier) {
  std::vector<std::int8_t> flags(faces.size(), 5);
  ier = -1;
  ornvo1(faces.data(), I4(faces.size()), flags.data(), ier);
  return flags;
}

// The volume's faces (dependents in order) and the senses its boundary zone holds, as
// orientation flags (true for sense +1).
struct StoredSenses {
  std::vector<I4> faces;
  std::vector<std::int8_t> flags;
  std::vector<I4> domains;  // faces per domain
};
StoredSenses storedSenses(I4 volume) {
  StoredSenses s;
  I4 m = 0;
  lectp0(volume, m);
  s.faces.assign(std::size_t(m), 0);
  lectp1(volume, m, s.faces.data());
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(volume, 2, address, length), 0);
  const std::byte* z = blk::zoneStart(address);
  for (I4 i = 1; i <= m; ++i) s.flags.push_back(rec::BoundaryRecord::senseCode(z, i) == -1 ? T : F);
  for (I4 k = 1; k <= rec::BoundaryRecord::domains(z); ++k) s.domains.push_back(rec::BoundaryRecord::faces(z, k));
  return s;
}

I4 resultOf(I4 opcode, I4 a, I4 b) {
  I4 ier = -1;
  const std::vector<I4> results = clstest::sweopeResults(opcode, a, b, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(results.size(), 1u);
  return results.empty() ? 0 : results[0];
}

TEST_F(FaceOrientation, TheFacesOfSolidsPointOut) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 ier = -1;
  EXPECT_EQ(orientVolume({box.faces.begin(), box.faces.end()}, ier), std::vector<std::int8_t>(6, T));
  EXPECT_EQ(ier, 0);
  // The hole's halves: their surface's normal points away from the axis, into the solid.
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  const std::vector<I4> faces(holed.faces.begin(), holed.faces.end());
  EXPECT_EQ(orientVolume(faces, ier), (std::vector<std::int8_t>{T, T, T, T, T, T, F, F}));
  EXPECT_EQ(ier, 0);
  // ornfac and orncap agree, face by face.
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (const bool cap : {false, true}) {
      SCOPED_TRACE(testing::Message() << i << (cap ? " orncap" : " ornfac"));
      std::int8_t orient = 5;
      (cap ? orncap : ornfac)(faces.data(), I4(faces.size()), faces[i], orient, ier);
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(orient, i < 6 ? T : F);
    }
  // ornsk1: the first face is true whatever its normal.
  std::vector<I4> holeFirst{faces[6]};
  holeFirst.insert(holeFirst.end(), faces.begin(), faces.begin() + 6);
  holeFirst.push_back(faces[7]);
  std::vector<std::int8_t> flags(8, 5);
  ornsk1(holeFirst.data(), 8, flags.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(flags, (std::vector<std::int8_t>{T, F, F, F, F, F, F, T}));
}

// The results of phase 5: the orientation the faces' normals give is the sense it wrote.
TEST_F(FaceOrientation, BooleanResultsAgreeWithTheirSenses) {
  struct Case {
    const char* what;
    I4 opcode;
    std::function<I4()> second;
    std::size_t falses;
  };
  for (const Case& c : std::vector<Case>{
           {"(a) union of two boxes", 1, [] { return hostmodel::box({5, 5, 5}, {15, 15, 15}).volume; }, 0},
           {"(c) difference of two boxes", 3, [] { return hostmodel::box({5, 5, 5}, {15, 15, 15}).volume; }, 3},
           {"(d) a box minus a halved cylinder", 3,
            [] { return hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume; }, 2}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const I4 first = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
    const I4 result = resultOf(c.opcode, first, c.second());
    ASSERT_NE(result, 0);
    const StoredSenses s = storedSenses(result);
    ASSERT_EQ(s.domains.size(), 1u);
    I4 ier = -1;
    const auto flags = orientVolume(s.faces, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(flags, s.flags);
    EXPECT_EQ(std::size_t(std::count(flags.begin(), flags.end(), F)), c.falses);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(FaceOrientation, FacesThatMeetNowhereAreNotReached) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> opposite{box.faces[0], box.faces[1]};
  for (const bool volume : {false, true}) {
    SCOPED_TRACE(volume ? "ornvo1" : "ornsk1");
    hostlog::clear();
    std::vector<std::int8_t> flags(2, 5);
    I4 ier = -1;
    (volume ? ornvo1 : ornsk1)(opposite.data(), 2, flags.data(), ier);
    EXPECT_EQ(ier, 37);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 3700);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ORNVO1  ");
  }
}

// The three faces of the unit cube's corner at the origin on x = 0, y = 0, z = 0, each
// counter-clockwise in its plane's parameters ((y, z), (z, x), (x, y)); the two uses of each
// axis run alike, from the origin outwards, but with `twisted` face z = 0's use of the x
// axis runs the other way: the faces no longer agree around the corner.
std::vector<I4> corner(bool twisted) {
  const auto ax = hostmodel::line({0, 0, 0}, {1, 0, 0}), ay = hostmodel::line({0, 0, 0}, {0, 1, 0}),
             az = hostmodel::line({0, 0, 0}, {0, 0, 1});
  const I4 px = hostmodel::plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}), py = hostmodel::plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}),
           pz = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  using hostmodel::segment;
  // In each plane: the first axis from (0, 0) to (1, 0), two free sides, the second axis
  // from (0, 0) to (0, 1).
  auto square = [&](I4 p, I4 first, I4 second, bool reversedFirst) {
    const I4 a = reversedFirst ? segment(p, {1, 0}, {0, 0}, first) : segment(p, {0, 0}, {1, 0}, first);
    return hostmodel::face({{a, segment(p, {1, 0}, {1, 1}), segment(p, {1, 1}, {0, 1}), segment(p, {0, 0}, {0, 1}, second)}});
  };
  return {square(px, ay.geometry, az.geometry, false), square(py, az.geometry, ax.geometry, false),
          square(pz, ax.geometry, ay.geometry, twisted)};
}

TEST_F(FaceOrientation, ADisagreementAcrossALongEdgeIsNoSuccess) {
  std::vector<std::int8_t> flags(3, 5);
  I4 ier = -1;
  const auto agreeing = corner(false);
  ornsk1(agreeing.data(), 3, flags.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(flags, (std::vector<std::int8_t>{T, T, T}));
  const auto twisted = corner(true);
  hostlog::clear();
  ornsk1(twisted.data(), 3, flags.data(), ier);
  EXPECT_EQ(ier, 37);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 3706);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ORNVO1  ");
}

I4 skinOf(const std::vector<I4>& faces, const std::vector<I4>& kinds = {}) {
  cdb::NewElement e;
  e.type = 13;
  for (std::size_t k = 0; k < faces.size(); ++k) e.parts.push_back({faces[k], k < kinds.size() ? kinds[k] : 0});
  return hostmodel::raw(e);
}

TEST_F(FaceOrientation, TheSkinZone) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 skin = skinOf({box.faces.begin(), box.faces.end()});
  I4 ier = -1;
  ornski(skin, ier);
  ASSERT_EQ(ier, 0);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(skin, 31, address, length), 0);
  EXPECT_EQ(length, 4);
  const std::byte* z = blk::zoneStart(address);
  EXPECT_EQ(rec::i32at(z, 0), 0);
  EXPECT_EQ(rec::i32at(z, 4), 0);
  for (I4 i = 1; i <= 6; ++i) EXPECT_EQ(rec::SkinOrientation::value(z, i), 1.0f);
  // A skin whose components hold fewer faces than it counts (one is flagged) gets no zone,
  // and that is no success.
  const auto other = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 flagged = skinOf({other.faces.begin(), other.faces.end()}, {0, 0, 1, 0, 0, 0});
  ornski(flagged, ier);
  EXPECT_EQ(ier, 23);
  EXPECT_NE(adres1(flagged, 31, address, length), 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(FaceOrientation, EachRefusedTable) {
  std::vector<I4> faces;
  I4 skin = 0;
  auto setup = [&] {
    host::reset();
    const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
    faces.assign(holed.faces.begin(), holed.faces.end());
    const auto box = hostmodel::box({20, 0, 0}, {21, 1, 1});
    skin = skinOf({box.faces.begin(), box.faces.end()});
  };
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 ier = 0;
    orientVolume(faces, ier);
    return ier;
  }, 36);
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 ier = 0;
    ornski(skin, ier);
    I4 address = 0, length = 0;
    EXPECT_EQ(adres1(skin, 31, address, length) == 0, ier == 0);
    return ier;
  }, 36);
}

// ---- tofaed ----

struct Description {
  I4 status = -1, loops = 0, edges = 0, error = -1;
  std::vector<I4> words;
};
Description describe(I4 face) {
  Description d;
  std::byte* base = blk::data().base;
  I4 start = 0, handle = 0;
  d.status = tofaed(hostmodel::num(face), d.loops, d.edges, base, start, handle, d.error);
  if (d.status == 0)
    for (I4 k = 1; k <= 2 * d.loops + 2 * d.edges; ++k) d.words.push_back(blk::tableItem<I4>(base, start + 1, k));
  if (handle != 0) detes(handle);
  return d;
}
std::vector<I4> sensesOf(I4 face, I4 n) {
  std::vector<I4> s(std::size_t(n), 0);
  I4 ier = -1;
  sensfa(face, s.data(), ier);
  EXPECT_EQ(ier, 0);
  return s;
}

TEST_F(FaceOrientation, AFaceAsSignedLoops) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 face = box.faces[2];
  const Description d = describe(face);
  ASSERT_EQ(d.status, 0);
  ASSERT_EQ(d.loops, 1);
  ASSERT_EQ(d.edges, 4);
  std::vector<I4> expected{4};
  for (const I4 e : box.edges[2]) expected.push_back(hostmodel::num(e));
  for (const I4 s : sensesOf(face, 4)) expected.push_back(s);
  expected.push_back(1);
  EXPECT_EQ(d.words, expected);
  // A face whose loop runs clockwise: its signed senses are its senses negated.
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  const I4 half = holed.faces[6];
  const Description h = describe(half);
  ASSERT_EQ(h.status, 0);
  ASSERT_EQ(h.loops, 1);
  const std::vector<I4> senses = sensesOf(half, h.edges);
  for (I4 j = 0; j < h.edges; ++j) EXPECT_EQ(h.words[std::size_t(1 + h.edges + j)], -senses[std::size_t(j)]);
  EXPECT_EQ(h.words.back(), -1);
  // A flagged component among the edges: passed over, edges and senses stay aligned.
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<I4> e{hostmodel::segment(p, {0, 0}, {1, 0}), hostmodel::segment(p, {0, 1}, {1, 1}),
                          hostmodel::segment(p, {0, 1}, {0, 0}), hostmodel::segment(p, {1, 0}, {1, 1})};
  cdb::NewElement f;
  f.type = 6;
  f.parts = {{e[0], 0}, {hostmodel::point({0, 0, 0}), 1}, {e[3], 0}, {e[1], 0}, {e[2], 0}};
  std::vector<std::uint64_t> table(std::size_t(rec::FaceLoopTable::words(1)), 0);
  rec::FaceLoopTable::setLoops(table.data(), 1);
  rec::FaceLoopTable::setEdges(table.data(), 1, 4);
  f.zones = {{2, table}};
  const I4 flaggedFace = hostmodel::raw(f);
  const Description g = describe(flaggedFace);
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.words, (std::vector<I4>{4, hostmodel::num(e[0]), hostmodel::num(e[3]), hostmodel::num(e[1]),
                                      hostmodel::num(e[2]), 1, 1, -1, 1, 1}));
}

}  // namespace
