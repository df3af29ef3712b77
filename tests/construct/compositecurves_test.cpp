// Composite curves: made from member lists (creccv), one member chained in (ccvajo), the
// descriptor (ccvdes), the sense bits (ccvsen).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

// Builds composite curves from line elements or from free line geometries, then reads the stored
// result back to check it. The small readers ahead of the fixture turn a curve's zones and its
// component ring into plain vectors, so a test can compare members, sense bits and junctions as
// values. Some tests build a whole curve with creccv, others chain one member at a time with
// ccvajo. The refusal tests compare live counts, rings or records with their state before the
// call. All tests share the global host store and log, so the fixture resets the host before each
// one.
constexpr R8 kPi = std::numbers::pi;

// Copies the zone's 8-byte words, so a snapshot taken before a call can be compared with the zone
// after it. An element without the zone gives an empty vector, as adres1 then answers non-zero.
std::vector<std::uint64_t> zoneWords(I4 element, I4 zone) {
  I4 a = 0, l = 0;
  if (adres1(element, zone, a, l) != 0) return {};
  const auto* w = reinterpret_cast<const std::uint64_t*>(blk::zoneStart(a));
  return {w, w + l};
}

// Follows the component links from the curve until they lead back to it or lecchn answers
// non-zero. The curve itself is not listed, so a curve without members gives an empty vector.
std::vector<I4> ring(I4 curve) {
  std::vector<I4> out;
  for (I4 cursor = 0, m = 0; lecchn(elemtype::kLinkComponents, curve, cursor, m) == 0 && m != curve; cursor = m)
    out.push_back(m);
  return out;
}

struct Descriptor {
  R8 length = 0;
  std::vector<rec::CompositeJunction> junctions;
};
Descriptor descriptorOf(I4 curve) {
  // Zone 45 holds the total length in its first word, then one junction per word.
  const auto w = zoneWords(curve, 45);
  Descriptor d;
  if (w.empty()) return d;
  std::memcpy(&d.length, w.data(), 8);
  for (std::size_t k = 1; k < w.size(); ++k) d.junctions.push_back(rec::load<rec::CompositeJunction>(&w[k]));
  return d;
}

// Text and code must match in the same Verify entry; Trace entries do not count.
bool verified(std::string_view text, I4 code) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Verify && e.text == text && e.code == code) return true;
  return false;
}

class Composite : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  // A polyline of line elements through the points.
  // The geometric lines of a polyline, on no ring.
  std::vector<I4> freeLines(const std::vector<hostmodel::V3>& p) {
    std::vector<I4> g;
    for (const auto& w : polyline(p)) {
      // hostmodel::line leaves the geometry on its element's ring, and ccvajo refuses a geometry
      // that is already chained, so each one is unlinked first.
      supchn(elemtype::kLinkComponents, w.geometry);
      g.push_back(w.geometry);
    }
    return g;
  }
  std::vector<hostmodel::Wire> polyline(const std::vector<hostmodel::V3>& p) {
    std::vector<hostmodel::Wire> w;
    // n points give n - 1 lines; writing the test as k + 1 < size keeps an empty list from
    // wrapping the unsigned size.
    for (std::size_t k = 0; k + 1 < p.size(); ++k) w.push_back(hostmodel::line(p[k], p[k + 1]));
    return w;
  }
};

TEST_F(Composite, ThreeLinesMakeOneCurveWithItsRecordAndDescriptor) {
  const auto lines = polyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 2, 0}});
  const std::vector<I4> members{lines[0].element, lines[1].element, lines[2].element};
  const std::vector<std::int8_t> senses{0, 0, 0};
  const I4 one = 1;
  I4 curve = 0, ier = -1;
  creccv(3, members.data(), senses.data(), one, &one, 0, 0, &curve, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(elemtype::lectypRaw(curve), elemtype::kContour);
  EXPECT_EQ(ring(curve), (std::vector<I4>{lines[0].geometry, lines[1].geometry, lines[2].geometry}));
  // creccv moves the geometries to the curve's ring and deletes the line elements that carried
  // them.
  for (const auto& l : lines) EXPECT_FALSE(cdb::flags(l.element).live) << "line element kept";
  EXPECT_EQ(rec::CompositeCurveRecord::members(zoneWords(curve, 2).data()), 3);
  const Descriptor d = descriptorOf(curve);
  // The lengths 1, 2 and 3 add up to 6.
  EXPECT_NEAR(d.length, 6.0, 1e-12);
  ASSERT_EQ(d.junctions.size(), 3u);
  for (int j = 0; j < 2; ++j) {
    EXPECT_NEAR(d.junctions[std::size_t(j)].gap, 0.0, 1e-6);
    EXPECT_NEAR(d.junctions[std::size_t(j)].angle, kPi / 2, 1e-6);
  }
  // The last junction runs from the curve's end back to its start: (4, 2, 0) to (0, 0, 0) is
  // sqrt(16 + 4). Its angle is 0 because the first and last lines both run along +x.
  EXPECT_NEAR(d.junctions[2].gap, std::sqrt(20.0), 1e-5);
  EXPECT_NEAR(d.junctions[2].angle, 0.0, 1e-6);
  // Members in composite-member form: the limits written twice.
  for (const auto& l : lines) {
    const auto z3 = zoneWords(l.geometry, 3);
    ASSERT_EQ(z3.size(), 6u);
    EXPECT_EQ(std::vector<std::uint64_t>(z3.begin(), z3.begin() + 3), std::vector<std::uint64_t>(z3.begin() + 3, z3.end()));
  }
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(Composite, AReversedMembersBitIsReadAtItsPlaceAndTheRecordGrows) {
  // A zigzag of 113 lines, every third run backwards.
  std::vector<hostmodel::V3> p;
  for (int k = 0; k <= 113; ++k) p.push_back({R8(k), R8(k % 2), 0});
  std::vector<std::int8_t> senses;
  for (int k = 0; k < 113; ++k) senses.push_back(k % 3 == 1 ? 1 : 0);
  struct Case {
    I4 n, words;
  };
  // The first word has room for 48 sense bits beside the member count and each further word for
  // 64, so the record grows after 48 and after 48 + 64 = 112 members. The cases sit on both sides
  // of each limit.
  for (const Case& c : {Case{48, 1}, Case{49, 2}, Case{112, 2}, Case{113, 3}}) {
    host::reset();
    std::vector<I4> m;
    for (I4 k = 0; k < c.n; ++k) {
      const bool back = k % 3 == 1;
      // A backward member is drawn from its far point to its near one, matching its sense of 1, so
      // the run still joins end to start.
      m.push_back(back ? hostmodel::line(p[std::size_t(k + 1)], p[std::size_t(k)]).element
                       : hostmodel::line(p[std::size_t(k)], p[std::size_t(k + 1)]).element);
    }
    const I4 one = 1;
    I4 curve = 0, ier = -1;
    creccv(c.n, m.data(), senses.data(), one, &one, 0, 0, &curve, ier);
    ASSERT_EQ(ier, 0) << c.n;
    const auto z2 = zoneWords(curve, 2);
    EXPECT_EQ(I4(z2.size()), c.words) << c.n;
    EXPECT_EQ(rec::CompositeCurveRecord::members(z2.data()), c.n);
    const auto geometries = ring(curve);
    ASSERT_EQ(I4(geometries.size()), c.n);
    for (I4 k = 0; k < c.n; ++k) {
      std::int8_t reversed = -1;
      EXPECT_EQ(ccvsen(curve, geometries[std::size_t(k)], reversed), 0);
      EXPECT_EQ(reversed != 0, k % 3 == 1) << "member " << k + 1 << " of " << c.n;
    }
    // 5 is a marker: for a geometry outside the curve ccvsen answers 1 and must leave the output
    // as it was.
    std::int8_t reversed = 5;
    EXPECT_EQ(ccvsen(curve, hostmodel::line({9, 9, 9}, {9, 9, 8}).geometry, reversed), 1);
    EXPECT_EQ(reversed, 5);
  }
}

TEST_F(Composite, InsertingBeforeTheLastMemberMovesTheFollowingBitsUp) {
  const auto g = freeLines({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  I4 curve = 0, ier = 0;
  ASSERT_EQ(defccv(0, 0, curve, ier), 0);
  const std::int8_t forward = 0, backward = 1;
  // Passing the curve itself as the position appends at the end; passing a member inserts before
  // that member.
  ASSERT_EQ(ccvajo(curve, g[0], curve, forward, ier), 0);
  ASSERT_EQ(ccvajo(curve, g[2], curve, backward, ier), 0);
  ASSERT_EQ(ccvajo(curve, g[1], g[2], forward, ier), 0);
  EXPECT_EQ(ring(curve), (std::vector<I4>{g[0], g[1], g[2]}));
  std::int8_t r = 0;
  ccvsen(curve, g[2], r);
  EXPECT_NE(r, 0);
  ccvsen(curve, g[1], r);
  EXPECT_EQ(r, 0);
  const auto z2 = zoneWords(curve, 2);
  // Sense bits start at byte 2, highest bit first. The backward member was second (0x40) until the
  // insertion made it third, so its bit must now be 0x20 and the new second bit clear.
  EXPECT_EQ(std::to_integer<int>(reinterpret_cast<const std::byte*>(z2.data())[2]), 0x20);
}

TEST_F(Composite, BrokenPreconditionsAreToldAndRefusedWithNothingLinked) {
  const auto g = freeLines({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  const auto owned = hostmodel::line({5, 0, 0}, {6, 0, 0});
  I4 curve = 0, other = 0, ier = 0;
  defccv(0, 0, curve, ier);
  defccv(0, 0, other, ier);
  const std::int8_t forward = 0;
  ASSERT_EQ(ccvajo(other, g[0], other, forward, ier), 0);
  struct Case {
    I4 curve, element;
    const char* text;
    I4 code;
  };
  // In order: a geometry on another curve's ring, a line geometry given as the curve, a line
  // element given as the member, and a geometry still on its own element's ring.
  for (const Case& c : {Case{curve, g[0], "EL DEJA CHAINE;", 700},
                        Case{g[1], g[1], "PB TYP1;", 704},
                        Case{curve, owned.element, "PB TYP2;", 704},
                        Case{curve, owned.geometry, "EL DEJA CHAINE;", 700}}) {
    // The first and last cases expect the same text and code, so an entry left from an earlier
    // case would hide a missing one.
    hostlog::clear();
    const auto before = zoneWords(curve, 2);
    EXPECT_EQ(ccvajo(c.curve, c.element, curve, forward, ier), 1) << c.text;
    EXPECT_EQ(ier, 27) << c.text;
    EXPECT_TRUE(verified(c.text, c.code)) << c.text;
    EXPECT_TRUE(ring(curve).empty()) << c.text;
    EXPECT_EQ(zoneWords(curve, 2), before) << c.text;
  }
  EXPECT_EQ(ring(other), std::vector<I4>{g[0]});
  // A temporary curve takes no permanent element.
  cdb::setFlags(curve, true, true, false, false);
  hostlog::clear();
  EXPECT_EQ(ccvajo(curve, g[1], curve, forward, ier), 1);
  EXPECT_TRUE(verified("CHAINAGE IMPOSSIBLE;", 700));
  EXPECT_TRUE(ring(curve).empty());
}

TEST_F(Composite, MembersApartAreRefusedWithNothingMadeOrDeleted) {
  // The first line ends at x = 1 and the second starts at x = 2, a gap of 1 that creccv answers
  // with 15.
  const auto a = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const auto b = hostmodel::line({2, 0, 0}, {3, 0, 0});
  const std::vector<I4> members{a.element, b.element};
  const std::vector<std::int8_t> senses{0, 0};
  const std::size_t before = hosttest::liveCount();
  const I4 one = 1;
  I4 curve = 7, ier = 0;
  creccv(2, members.data(), senses.data(), one, &one, 0, 0, &curve, ier);
  EXPECT_EQ(ier, 15);
  EXPECT_EQ(hosttest::liveCount(), before);
  EXPECT_EQ(ring(a.element), std::vector<I4>{a.geometry});
}

TEST_F(Composite, EachAllocationRefusedLeavesNoTableAndTheMembersAsTheyWere) {
  // 113 members: the record needs a table of its own.
  std::vector<hostmodel::Wire> lines;
  std::vector<I4> members;
  std::vector<std::int8_t> senses;
  std::size_t before = 0;
  const auto setup = [&] {
    host::reset();
    lines.clear();
    members.clear();
    for (int k = 0; k < 113; ++k) {
      lines.push_back(hostmodel::line({R8(k), R8(k % 2), 0}, {R8(k + 1), R8((k + 1) % 2), 0}));
      members.push_back(lines.back().element);
    }
    senses.assign(members.size(), 0);
    // Counted after the lines are made, so the comparison covers only what creccv itself adds or
    // deletes.
    before = hosttest::liveCount();
  };
  const I4 one = 1;
  I4 curve = 0, ier = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    creccv(I4(members.size()), members.data(), senses.data(), one, &one, 0, 0, &curve, ier);
    if (ier != 0) {
      EXPECT_EQ(hosttest::liveCount(), before);
      EXPECT_EQ(curve, 0);
      // A failure at any allocation must leave each geometry on its own element's ring, even when
      // many members come before the failing step.
      for (const auto& l : lines) EXPECT_EQ(ring(l.element), std::vector<I4>{l.geometry});
      EXPECT_TRUE(hosttest::checkStore().empty());
    }
    return ier;
  }, 36);
  EXPECT_GT(requests, 113);
}

TEST_F(Composite, InGhostModeAUsedLineElementIsRefused) {
  const auto lines = polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // The second line element is used by another element.
  cdb::NewElement request;
  request.type = 50;
  request.parts = {cdb::Part{lines[1].element, 0}};
  ASSERT_NE(hostmodel::raw(request), 0);
  hosttest::setGhostMode(true);
  hostlog::clear();
  const std::vector<I4> members{lines[0].element, lines[1].element};
  const std::vector<std::int8_t> senses{0, 0};
  // Taken once the using element exists, so that element is part of the expected count.
  const std::size_t before = hosttest::liveCount();
  const I4 one = 1;
  I4 curve = 0, ier = 0;
  creccv(2, members.data(), senses.data(), one, &one, 0, 0, &curve, ier);
  // Ghost mode is host-wide state, so it is switched off straight after the call and the checks
  // run in normal mode.
  hosttest::setGhostMode(false);
  EXPECT_EQ(ier, 22);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "CRECCV FANTOME"), 2u);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 3022);
  EXPECT_EQ(hosttest::liveCount(), before);
}

}  // namespace
