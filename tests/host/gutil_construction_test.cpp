// The utilities of solid construction: the walk of a composite curve's members (adsccv),
// highlight marks (mbusel, mbures), axis systems (girenv, gicaxm, gictem, gcwaxs) and the
// replacement of a part (modpa5, majtab).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "shared/blocks.h"

namespace {

using namespace geotest;
namespace store = k7gutil::test;

// Exercises the construction utilities against a host that SetUp resets before each test. A test
// builds its elements through defln, defcan or the hostmodel builders, calls a utility, and checks
// both its output words and what the database or the display store answers afterwards. Many output
// words are preset to values such as 9 or -1, so that a word left unwritten shows as a mismatch.
// The helpers turn an element into its geometry or a zone address, which the walk tests compare
// with what adsccv answers.
class GutilConstruction : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A pointer that no element made in these tests has; the refusal cases depend on it staying
// unused.
constexpr I4 kNever = 1000000 + 77777;

// A failed lookup gives -1 instead of the initial 0, so it cannot pass for an address answered as
// 0.
I4 address(I4 element, I4 z) {
  I4 a = 0, length = 0;
  return adres1(element, z, a, length) == 0 ? a : -1;
}

// The result of lecchn is not looked at: if the lookup writes nothing, 0 is returned and the
// comparisons that use it fail.
I4 geometryOf(I4 owner) {
  I4 g = 0;
  lecchn(122, owner, 0, g);
  return g;
}

// A line element defined by defln from p to q.
I4 definedLine(Point3 p, Point3 q) {
  // The direction keeps the full length from p to q, so the limits 0 and 1 fall on the two ends:
  // from {10, 5, 0} to {10, 0, 0} it is {0, -5, 0}, and p plus once this is q.
  const Point3 d = sub(q, p);
  const R8 line[6] = {d[0], d[1], d[2], p[0], p[1], p[2]};
  const R8 limits[3] = {0.0, 1.0, 0.0};
  I4 owner = 0, ier = -1;
  // EXPECT, because ASSERT_EQ returns without a value and cannot stand in a function that returns
  // one.
  EXPECT_EQ(defln(0, line, limits, 0, owner, ier), 0);
  return owner;
}

struct Walked {
  I4 result, member, kind, w5, g, l, w8, x, w10, w11;
  std::int8_t sense;
};
// Gathers the outputs of one adsccv call. The sense starts at 5, which is neither of its two
// answers, 0 and -1, and the four words expected to be 0 start at 9.
Walked walk(I4 curve, I4 cursor) {
  Walked w{};
  w.w5 = w.w8 = w.w10 = w.w11 = 9;
  w.sense = 5;
  w.result = adsccv(curve, cursor, w.member, w.kind, w.w5, w.g, w.l, w.w8, w.x, w.w10, w.w11, w.sense);
  return w;
}

TEST_F(GutilConstruction, AdsccvWalksTheRectanglesLinesWithTheirSenseBits) {
  // A rectangle 10 x 5 of defln lines, the second defined from its end to its start.
  const std::vector<I4> owners = {definedLine({0, 0, 0}, {10, 0, 0}), definedLine({10, 5, 0}, {10, 0, 0}),
                                  definedLine({10, 5, 0}, {0, 5, 0}), definedLine({0, 5, 0}, {0, 0, 0})};
  std::vector<I4> lines;
  for (const I4 o : owners) lines.push_back(geometryOf(o));
  // The loop runs {0, 0} to {10, 0} to {10, 5} to {0, 5}; the second line goes from {10, 5} down
  // to {10, 0}, against it, and so carries -1.
  const std::vector<int> senses = {1, -1, 1, 1};
  const I4 c = hostmodel::contour(owners, senses);
  // Cursor 0 asks for the first member, and each member answered is the cursor for the next.
  I4 cursor = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Walked w = walk(c, cursor);
    // The walk must stop on failure: a member answered as 0 would become cursor 0 and start again
    // at the first line.
    ASSERT_EQ(w.result, 0) << k;
    EXPECT_EQ(w.member, lines[k]);
    EXPECT_EQ(w.kind, 1);
    EXPECT_EQ(w.g, address(lines[k], 2));
    EXPECT_EQ(w.l, address(lines[k], 3));
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.sense, senses[k] < 0 ? std::int8_t(-1) : std::int8_t(0)) << k;
    // The OR is 0 only if each of the four words is 0.
    EXPECT_EQ(w.w5 | w.w8 | w.w10 | w.w11, 0);
    cursor = w.member;
  }
  const Walked end = walk(c, cursor);
  EXPECT_EQ(end.result, 1);
  EXPECT_EQ(end.member | end.kind | end.g | end.l | end.x | end.sense, 0);
  // From a member in the middle; a cursor that is not a member; not a composite curve.
  EXPECT_EQ(walk(c, lines[1]).member, lines[2]);
  // Result 1 serves for the end of the walk, a foreign cursor and a wrong curve alike, so the
  // result alone does not tell a caller which it was.
  EXPECT_EQ(walk(c, kNever).result, 1);
  EXPECT_EQ(walk(lines[0], 0).result, 1);
  EXPECT_EQ(walk(kNever, 0).result, 1);
}

TEST_F(GutilConstruction, AdsccvAnswersConicsAndGeneralCurvesAndSensesPastTheFirstWord) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  // The last two words are the limits, 0 to a full turn. They lie in the conic's own record, not
  // in a zone 3 as for the lines.
  const R8 circle[7] = {0.0, 4.0, 2.0, 2.0, 0.0, 0.0, 2 * kPi};
  I4 conic = 0, ier = -1;
  ASSERT_EQ(defcan(0, circle, plane, 0, conic, ier), 0);
  const auto curve = hostmodel::curve(spaceCurve({segment({0, 0, 0}, {1, 1, 0})}), geomrec::edgeLimits(1, 1, 0, 1));
  const I4 conicGeometry = geometryOf(conic);
  // The conic is given by its owner and the curve by its geometry; the walk answers the geometry
  // for both.
  const I4 c = hostmodel::contour({conic, curve.geometry}, {-1, 1});
  const Walked first = walk(c, 0);
  ASSERT_EQ(first.result, 0);
  EXPECT_EQ(first.kind, 3);
  EXPECT_EQ(first.member, conicGeometry);
  EXPECT_EQ(first.g, first.l);  // a conic's limits are words 6 and 7 of its record
  // Only the conic has a supporting plane here, and its zone 2 is answered; the lines and the
  // space curve give 0.
  EXPECT_EQ(first.x, address(plane, 2));
  EXPECT_EQ(first.sense, std::int8_t(-1));
  const Walked second = walk(c, first.member);
  ASSERT_EQ(second.result, 0);
  EXPECT_EQ(second.member, curve.geometry);
  EXPECT_EQ(second.kind, 2);
  EXPECT_EQ(second.l, address(curve.geometry, 3));
  EXPECT_EQ(second.x, 0);
  EXPECT_EQ(second.sense, 0);

  // 49 members: the 49th sense bit lies in the record's second word.
  std::vector<I4> members;
  std::vector<int> senses;
  for (int k = 0; k < 49; ++k) {
    members.push_back(hostmodel::line({R8(k), 0, 0}, {R8(k + 1), 0, 0}).geometry);
    // The first word holds 48 bits, so index 48 needs the second. Index 0 is not reversed: a read
    // that wrapped round to the first word would answer 0 for index 48 and fail. Index 7 checks a
    // set bit within the first word.
    senses.push_back(k == 48 || k == 7 ? -1 : 1);
  }
  const I4 long49 = hostmodel::contour(members, senses);
  I4 words = 0;
  zone(long49, 2, &words);
  EXPECT_EQ(words, 2);
  I4 cursor = 0;
  for (int k = 0; k < 49; ++k) {
    const Walked w = walk(long49, cursor);
    ASSERT_EQ(w.result, 0);
    EXPECT_EQ(w.sense, senses[std::size_t(k)] < 0 ? std::int8_t(-1) : std::int8_t(0)) << k;
    cursor = w.member;
  }
}

TEST_F(GutilConstruction, HighlightMarksAreSetAndCleared) {
  const auto line = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const std::int8_t on = -1, off = 0;
  EXPECT_EQ(mbusel(on, line.element), 0);
  EXPECT_TRUE(store::entry(line.element)->highlighted);
  EXPECT_EQ(mbures(line.element), 0);
  EXPECT_FALSE(store::entry(line.element)->highlighted);
  EXPECT_EQ(mbusel(on, line.element), 0);
  EXPECT_EQ(mbusel(off, line.element), 0);
  EXPECT_FALSE(store::entry(line.element)->highlighted);
  EXPECT_EQ(mbusel(on, kNever), 1);
  EXPECT_EQ(mbures(kNever), 1);
}

TEST_F(GutilConstruction, AxisSystemsAreMadeUnderTheNameGuelocGivesAndErasedByIt) {
  I4 w1 = 9, w2 = 9, w3 = 9, ier = -1;
  EXPECT_EQ(girenv(w1, w2, w3, ier), 0);
  EXPECT_EQ(w1 | w2 | w3 | ier, 0);
  char name[8];
  gueloc(nullptr, name, 8);
  // Neither axis is ready for use: x has length 2 and y leans towards x. X becomes {1, 0, 0}; y
  // without its part along X is {0, 3, 0}, so Y is {0, 1, 0}, and Z = X x Y is {0, 0, 1}.
  const R8 origin[3] = {1, 2, 3}, x[3] = {2, 0, 0}, y[3] = {1, 3, 0};
  I4 element = 0;
  ASSERT_EQ(gcwaxs(name, origin, x, y, 4, element, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = -1, model = 0;
  lectyp(element, type, subtype);
  EXPECT_EQ(type, 8);
  EXPECT_EQ(subtype, 0);
  rececc(element, model);
  EXPECT_EQ(model, blk::currentModel());
  char identifier[8];
  lecide(element, 0, identifier, 8);
  // All eight characters are taken, which leaves no room for a terminating zero; hence the
  // explicit length.
  EXPECT_EQ(std::string(identifier, 8), "CONTEXT1");
  // Zone 2: the orthonormal placement X, Y, Z, origin.
  I4 length = 0;
  const std::byte* z = zone(element, 2, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 12);
  R8 p[12];
  std::memcpy(p, z, sizeof p);
  EXPECT_LT(dist(at(p), {1, 0, 0}), 1e-15);
  EXPECT_LT(dist(at(p + 3), {0, 1, 0}), 1e-15);
  EXPECT_LT(dist(at(p + 6), {0, 0, 1}), 1e-15);
  EXPECT_LT(dist(at(p + 9), {1, 2, 3}), 1e-15);
  // The placement carries frame coordinates into the model, as ytswppd composes it.
  R8 qx = 0, qy = 0, qz = 0;
  // Frame point (1, 1, 1) is origin + X + Y + Z, that is {1, 2, 3} + {1, 1, 1} = {2, 3, 4}.
  fmat6(1, 1, 1, p, qx, qy, qz);
  EXPECT_LT(dist({qx, qy, qz}, {2, 3, 4}), 1e-15);
  // gieras finds it under the same text.
  I4 word = 5;
  EXPECT_EQ(gieras(name, element, word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(lecefa(element), -1);

  // Parallel or null axes: 27; a refused definition: the database's code.
  const R8 parallel[3] = {-4, 0, 0}, null[3] = {0, 0, 0};
  I4 none = 0;
  EXPECT_EQ(gcwaxs(name, origin, x, parallel, 4, none, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(gcwaxs(name, origin, null, y, 4, none, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(none, 0);
  // Counted before the refusal, to show that a failed gcwaxs leaves no axis system behind.
  const std::size_t before = hosttest::liveCount(8);
  hosttest::refuseDefinitions(1);
  EXPECT_EQ(gcwaxs(name, origin, x, y, 4, none, ier), 1);
  EXPECT_EQ(ier, 200);
  EXPECT_EQ(hosttest::liveCount(8), before);

  // The brackets do nothing but log.
  EXPECT_EQ(gicaxm(0, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(gictem(ier), 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Callback), 2u);
}

TEST_F(GutilConstruction, Modpa5ReplacesAPartAndMajtabHasNothingToDo) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Parts are counted from 1 by modpa5 and lecpa2, so position 2 is index 1 of edges[5].
  const I4 face = box.faces[5], old = box.edges[5][1];
  const I4 other = hostmodel::segment(box.planes[5], {1, 0}, {1, 1});
  I4 changed = 7, otherWord = 7, ier = -1;
  ASSERT_EQ(modpa5(face, 1, 2, other, changed, otherWord, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(otherWord, 0);
  I4 part = 0, uses = -1;
  lecpa2(face, 2, part);
  EXPECT_EQ(part, other);
  // The use counts must follow the replacement: the old edge drops to 0 and the new one rises to
  // 1, while the face still has four parts.
  EXPECT_EQ(lecnfi(old, uses), 0);
  EXPECT_EQ(lecnfi(other, uses), 1);
  I4 count = 0;
  EXPECT_EQ(lectp0(face, count), 4);
  EXPECT_EQ(majtab(0, nullptr, otherWord, changed), 0);
  struct Bad {
    I4 element, position, replacement;
  };
  // Each case spoils one argument only. With four parts, positions 0 and 5 lie just outside the
  // range on either side.
  for (const Bad& b : {Bad{kNever, 1, other}, Bad{face, 5, other}, Bad{face, 0, other}, Bad{face, 1, kNever}}) {
    EXPECT_EQ(modpa5(b.element, 1, b.position, b.replacement, changed, otherWord, ier), 1);
    EXPECT_EQ(ier, 27);
  }
  // The refused calls, one of which named position 1 with an unknown replacement, must leave the
  // first edge in place.
  lecpa2(face, 1, part);
  EXPECT_EQ(part, box.edges[5][0]);
}

}  // namespace
