// Definition of face elements: deffac and deffas, with their text zone, visual attribute
// words and iso curves.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "box_fixture.h"
#include "elements/faces.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using boxfx::kPi;

// Defines faces through deffac, which takes its attributes from the standards, and deffas, which
// takes them from the caller, and reads the zones back. squareOn makes the edges and the loop
// table, deffacOf or deffasOf passes them on, and visualZone decodes zone 32 into two header words
// and iso pieces. In an attribute word the value sits in bits 8 to 15, next to the flag bits
// below. When a definition fails, the face number must be 0 and no new face may remain.
constexpr I4 kStandardWord = 0x00020100;  // shown, value 1
// The standard word already has the shown bit, 0x20000, but not the logical bit, 0x10000. With
// both and value 2 a word reads 0x00030200.
constexpr I4 kLogicalBit = 1 << 16, kShownBit = 1 << 17;

class FaceDefinition : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The four edges of a square on a plane (or on a patch surface), one loop.
struct Loops {
  std::vector<I4> edges;
  std::vector<I4> words;
  // The number of loops, then the edge count of each, filled with zeros to whole words of four
  // entries. tableWords counts those words and must be changed along with the table.
  std::vector<I2> table;
  I4 tableWords = 1;
};
Loops squareOn(I4 support, R8 a = 2, R8 b = 1) {
  Loops l;
  const hostmodel::UV c[4] = {{0, 0}, {a, 0}, {a, b}, {0, b}};
  // Edge k runs from corner k to the next one; the remainder takes edge 3 back to corner 0, which
  // closes the loop.
  for (int k = 0; k < 4; ++k) l.edges.push_back(hostmodel::segment(support, c[k], c[(k + 1) % 4]));
  l.words.assign(4, 0);
  l.table = {1, 4, 0, 0};
  return l;
}
I4 unitPlane() { return hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

const R8 kText[3] = {1.5, 2.5, 3.5};

struct Result {
  I4 status = -1, face = -1, ier = -1;
};
Result deffacOf(const Loops& l, bool attributes = true) {
  Result r;
  // Logical arguments are -1 for true and 0 for false.
  const std::int8_t with = attributes ? -1 : 0, flag = 0;
  r.status = deffac(with, 0, I4(l.edges.size()), l.words.data(), l.edges.data(), l.tableWords, l.table.data(), 7, flag,
                    kText, r.face, r.ier);
  return r;
}
// Filled by position in the tests, so the order of the fields matters: {false, 2, 1, true, 1,
// true, true, 1} means no text, 2 and 1 iso lines, face flag with value 1, shown, iso flag with
// value 1.
struct Own {
  bool text = false;
  I4 count1 = 0, count2 = 0;
  bool faceFlag = false;
  I4 faceValue = 0;
  bool shown = false, isoFlag = false;
  I4 isoValue = 0;
};
Result deffasOf(const Loops& l, const Own& o) {
  Result r;
  auto logical = [](bool b) { return b ? std::int8_t(-1) : std::int8_t(0); };
  const std::int8_t yes = -1, flag = 0;
  r.status = deffas(yes, 0, I4(l.edges.size()), l.words.data(), l.edges.data(), l.tableWords, l.table.data(),
                    logical(o.text), 7, flag, kText, o.count1, o.count2, logical(o.faceFlag), o.faceValue,
                    logical(o.shown), logical(o.isoFlag), o.isoValue, r.face, r.ier);
  return r;
}

// Zone 32: the header's two words, then per piece three iso words (direction, cell,
// fraction): the line, the piece's start and its end.
struct IsoWord {
  I4 direction = 0, cell = 0;
  R8 fraction = 0;
  // On a surface of several cells the place is cell plus fraction: cell 1 with 0.5 is 1.5.
  R8 global() const { return cell + fraction; }
};
struct Visual {
  I4 words = 0;
  I4 faceWord = 0, isoWord = 0;
  std::vector<std::array<IsoWord, 3>> pieces;
};
std::optional<Visual> visualZone(I4 face) {
  I4 address = 0, length = 0;
  // A face without the zone gives nullopt, which is a valid outcome in several tests.
  if (adres1(face, 32, address, length) != 0) return std::nullopt;
  const std::byte* z = blk::zoneStart(address);
  Visual v;
  v.words = length;
  v.faceWord = rec::i32at(z, 0);
  v.isoWord = rec::i32at(z, 4);
  // The length is in words of 8 bytes: one header word and three per piece. A length of 22 gives 7
  // pieces, a length of 1 none.
  for (I4 k = 0; 1 + 3 * (k + 1) <= length; ++k) {
    std::array<IsoWord, 3> piece;
    for (I4 w = 0; w < 3; ++w) {
      // Byte offset past the header: for piece k = 1 and word w = 2 it is 8 * 6 = 48.
      const I4 at = 8 * (1 + 3 * k + w);
      std::int16_t d = 0, c = 0;
      float f = 0;
      // An iso word is two 16-bit integers followed by a 32-bit float, which is why the tests
      // compare fractions with a tolerance.
      std::memcpy(&d, z + at, 2);
      std::memcpy(&c, z + at + 2, 2);
      std::memcpy(&f, z + at + 4, 4);
      piece[std::size_t(w)] = {d, c, f};
    }
    v.pieces.push_back(piece);
  }
  return v;
}
bool hasZone(I4 element, I4 zone) { return boxfx::zoneOf(element, zone) != nullptr; }

// Standards: the flags word (bit 2 no text; bits 7, 8, 9 shown, iso flag, face flag) and the
// packed values.
void setStandards(std::uint16_t flags, std::uint32_t packed) {
  // The flags go to the top 16 bits of the first word and the packed bytes to the top 32 of the
  // second; the bits below are 0.
  hosttest::setStandards(std::uint64_t(flags) << 48, std::uint64_t(packed) << 32);
}

TEST_F(FaceDefinition, WithoutAttributesOnlyTheElement) {
  const Loops l = squareOn(unitPlane());
  const Result r = deffacOf(l, false);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(r.face, type, subtype);
  EXPECT_EQ(type, 6);
  for (I4 z : {4, 32}) EXPECT_FALSE(hasZone(r.face, z));
  I4 present = 0, value = 0;
  vi173q(r.face, present, value);
  EXPECT_EQ(present, 0) << "nothing but the element was made";
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(FaceDefinition, LoopTableOfFiveLoops) {
  const I4 support = unitPlane();
  Loops l;
  for (int k = 0; k < 5; ++k) {
    // The triangles are 1 wide and start 3 apart, so the five loops do not touch.
    const R8 o = 3.0 * k;
    const hostmodel::UV c[3] = {{o, 0}, {o + 1, 0}, {o, 1}};
    for (int e = 0; e < 3; ++e) l.edges.push_back(hostmodel::segment(support, c[e], c[(e + 1) % 3]));
  }
  l.words.assign(l.edges.size(), 0);
  l.table = {5, 3, 3, 3, 3, 3, 0, 0};
  // The count and five sizes make six entries, which with two zeros fill two words.
  l.tableWords = 2;
  const Result r = deffacOf(l, false);
  ASSERT_EQ(r.status, 0);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(r.face, 2, address, length), 0);
  EXPECT_EQ(length, 2);
  // Compares the 16 bytes as stored, so the two filling zeros are checked as well.
  EXPECT_EQ(std::memcmp(blk::zoneStart(address), l.table.data(), 16), 0);
}

TEST_F(FaceDefinition, DefaultStandardsGiveNoTextAndNoIsoCurves) {
  const Result r = deffacOf(squareOn(unitPlane()));
  ASSERT_EQ(r.status, 0);
  EXPECT_FALSE(hasZone(r.face, 4));
  EXPECT_FALSE(hasZone(r.face, 32));
  I4 present = 0, value = 0;
  vi173q(r.face, present, value);
  // The display value is separate from zone 32: the face has one although that zone is absent.
  EXPECT_NE(present, 0) << "the face got its own display value";
}

TEST_F(FaceDefinition, StandardsGiveTextAttributesAndIsoCurves) {
  // text on, iso curves shown, iso flag and face flag; iso value 1, face value 2, counts 3, 4
  setStandards((1 << 7) | (1 << 8) | (1 << 9), 0x01020304);
  const Result r = deffacOf(squareOn(unitPlane()));
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.ier, 0);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(r.face, 4, address, length), 0);
  EXPECT_EQ(rec::f64w(blk::zoneStart(address), 2), 1.5);  // the text point
  EXPECT_EQ(rec::f64w(blk::zoneStart(address), 4), 3.5);
  const auto v = visualZone(r.face);
  ASSERT_TRUE(v);
  // one piece on each of 3 lines of constant u and 4 of constant v across the 2 x 1 square
  EXPECT_EQ(v->words, 3 * (3 + 4) + 1);
  // Value 2 replaces the 1 of the standard word and the face flag sets the logical bit:
  // 0x00030200.
  EXPECT_EQ(v->faceWord, (kStandardWord & ~0xff00) | (2 << 8) | kLogicalBit);
  EXPECT_EQ(v->isoWord, kStandardWord | kLogicalBit);
  ASSERT_EQ(v->pieces.size(), 7u);
  for (std::size_t k = 0; k < 7; ++k) {
    const auto& p = v->pieces[k];
    const I4 direction = k < 3 ? 0 : 1;
    // The lines divide the extent evenly: 2 / (3 + 1) puts them at 0.5, 1 and 1.5, and 1 / (4 + 1)
    // at 0.2 to 0.8.
    const R8 line = k < 3 ? 0.5 * R8(k + 1) : 0.2 * R8(k - 2);  // strictly inside 0 .. 2, 0 .. 1
    EXPECT_EQ(p[0].direction, direction);
    // On a plane the cell stays 1 and the fraction holds the plain parameter, even 1.5, so
    // global() is not used here.
    EXPECT_EQ(p[0].cell, 1);
    EXPECT_NEAR(p[0].fraction, line, 1e-6);
    EXPECT_EQ(p[1].direction, direction);
    EXPECT_EQ(p[2].direction, direction);
    EXPECT_LT(p[1].fraction, p[2].fraction);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(FaceDefinition, ModelOfSubtype46TakesFixedAttributes) {
  // These standards would ask for values 5 and 6 and for 7 and 8 lines; the results below show
  // none of them.
  setStandards((1 << 7) | (1 << 8), 0x05060708);  // text on: not used in that model
  // Made current before the plane and the edges are built, so that they belong to this model too.
  hosttest::setCurrentModel(hosttest::newModel(46));
  const Result r = deffacOf(squareOn(unitPlane()));
  ASSERT_EQ(r.status, 0);
  EXPECT_FALSE(hasZone(r.face, 4));
  const auto v = visualZone(r.face);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->words, 3 * (1 + 1) + 1);  // one piece on each line
  EXPECT_EQ(v->faceWord, (kStandardWord & ~0xff00) | (2 << 8) | kLogicalBit);
  // Neither the shown bit nor the logical bit is set, although the standards set both flags:
  // 0x00000100.
  EXPECT_EQ(v->isoWord, kStandardWord & ~kShownBit);
}

TEST_F(FaceDefinition, OwnAttributesWithoutIsoLines) {
  const I4 support = unitPlane();
  const Result shown = deffasOf(squareOn(support), Own{false, 0, 0, true, 3, true, false, 4});
  ASSERT_EQ(shown.status, 0);
  auto v = visualZone(shown.face);
  ASSERT_TRUE(v);
  // Without iso lines a shown face still gets the zone, reduced to its one header word.
  EXPECT_EQ(v->words, 1);
  EXPECT_EQ(v->faceWord, 0);
  EXPECT_EQ(v->isoWord, (kStandardWord & ~0xff00) | (4 << 8));
  const Result hidden = deffasOf(squareOn(support), Own{true, 0, 0, true, 3, false, false, 4});
  ASSERT_EQ(hidden.status, 0);
  // Not shown and without lines there is no zone 32, while the text zone depends on its own flag
  // alone.
  EXPECT_FALSE(visualZone(hidden.face));
  EXPECT_TRUE(hasZone(hidden.face, 4));
  I4 present = 0, value = 0;
  vi173q(hidden.face, present, value);
  EXPECT_NE(present, 0);
}

TEST_F(FaceDefinition, IsoCurvesOfAFaceOnAPatchSurface) {
  const I4 sphere = hostmodel::surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, -kPi / 2, kPi / 2, 0, 2 * kPi));
  Loops l;
  // The corners lie in different cells: u runs from 1.2 to 2.6 and v from 1.5 to 4.5, so each
  // piece crosses a cell border.
  l.edges = boxfx::isoRectangle(sphere, 1.2, 2.6, 1.5, 4.5);
  l.words.assign(4, 0);
  l.table = {1, 4, 0, 0};
  const Result r = deffasOf(l, Own{false, 2, 1, true, 1, true, true, 1});
  ASSERT_EQ(r.status, 0);
  const auto v = visualZone(r.face);
  ASSERT_TRUE(v);
  // 2 lines of constant u, 1 of constant v, each one piece across the rectangle
  // (1.2 .. 2.6) x (1.5 .. 4.5) of the sphere's cells
  ASSERT_EQ(v->pieces.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& p = v->pieces[k];
    const bool constantU = k < 2;
    EXPECT_EQ(p[0].direction, constantU ? 0 : 1);
    // p[0] holds the fixed coordinate of the line, p[1] and p[2] the running one. For constant u
    // the line lies within 1.2 to 2.6 and its piece runs from 1.5 to 4.5.
    const R8 lo = constantU ? 1.2 : 1.5, hi = constantU ? 2.6 : 4.5;  // the line's extent
    const R8 from = constantU ? 1.5 : 1.2, to = constantU ? 4.5 : 2.6;  // the piece's
    EXPECT_GT(p[0].global(), lo);
    EXPECT_LT(p[0].global(), hi);
    EXPECT_NEAR(p[1].global(), from, 1e-5);
    EXPECT_NEAR(p[2].global(), to, 1e-5);
  }
}

TEST_F(FaceDefinition, StandardsZoneMissing) {
  I4 ier = 0;
  // Takes the standards away before deffac reads them; the call must then fail with 202 and make
  // no face.
  supdes(hosttest::standardsElement(), 46, 0, ier);
  const std::size_t faces = hosttest::liveCount(6);
  const Result r = deffacOf(squareOn(unitPlane()));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.ier, 202);
  EXPECT_EQ(r.face, 0);
  EXPECT_EQ(hosttest::liveCount(6), faces);
}

TEST_F(FaceDefinition, RefusedDefinition) {
  const Loops l = squareOn(unitPlane());
  // Set after the plane and the edges exist, so the refused definition falls within deffac.
  hosttest::refuseDefinitions(1);
  const Result r = deffacOf(l);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.ier, 0);
  EXPECT_EQ(r.face, 0);
  EXPECT_EQ(hosttest::liveCount(6), 0u);
}

TEST_F(FaceDefinition, RefusedAllocationsLeaveNoFace) {
  Loops l;
  std::size_t faces = 0;
  for (bool standards : {true, false}) {
    SCOPED_TRACE(standards);
    testsupport::refuseEachAllocationInTurn(
        [&] {
          // The reset also drops the standards, so they are set again in each round that uses
          // them.
          host::reset();
          l = squareOn(unitPlane());
          if (standards) setStandards((1 << 7) | (1 << 9), 0x01020202);
          faces = hosttest::liveCount(6);
        },
        [&] {
          const Result r = standards ? deffacOf(l) : deffasOf(l, Own{true, 1, 2, true, 2, true, true, 3});
          if (r.ier != 0) {
            EXPECT_EQ(r.face, 0);
            // A table can be refused after the face element was made, and that face then has to be
            // taken back.
            EXPECT_EQ(hosttest::liveCount(6), faces);
          }
          return r.ier;
        },
        36);
  }
}

}  // namespace
