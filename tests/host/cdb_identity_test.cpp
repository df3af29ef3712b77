// Element identity, types and models: the set-up made by init / reset, the number <-> pointer
// conversions with their failure codes, types and the 232 indirection, identifiers, models.

#include <limits>
#include <string>

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

// The fixture resets the store before each test and checks its consistency afterwards, so literal
// numbers and pointers below hold only from a fresh reset, and a test must leave the store
// consistent.
class CdbIdentity : public StoreTest {};

TEST_F(CdbIdentity, ResetMakesTwoModelsAndTheStandardsElementWithItsDefaultZone46) {
  const I4 m1 = blk::currentModel();
  const I4 m2 = hosttest::secondModel();
  const I4 st = hosttest::standardsElement();
  // A pointer is 1000000 plus the element's number. Reset uses numbers 1 to 3, so the first
  // element a test makes is number 4, pointer 1000004.
  EXPECT_EQ(m1, 1000001);
  EXPECT_EQ(m2, 1000002);
  EXPECT_EQ(st, 1000003);
  // The ges words at the bytes the library reads.
  EXPECT_EQ(*reinterpret_cast<I4*>(blk::ges() + 668 + 4 * blk::decale(1)), m1);
  EXPECT_EQ(*reinterpret_cast<I4*>(blk::ges() + 624 + 4 * blk::decale(1)), m2);
  EXPECT_EQ(*reinterpret_cast<I4*>(blk::ges() + 512 + 4 * blk::decale(1)), st);
  I4 type = -1, subtype = -1;
  lectyp(m1, type, subtype);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(subtype, 0);
  lectyp(m2, type, subtype);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(subtype, 0);
  lectyp(st, type, subtype);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(subtype, 2);
  I4 model = 0;
  EXPECT_EQ(rececc(st, model), 0);
  EXPECT_EQ(model, m1);
  // Zone 46: word 1 holds 4 at bytes 6-7 (no text, no iso curves), word 2 is 0.
  I4 length = 0;
  std::byte* z = zoneAt(st, 46, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 2);
  I2 flags = 0;
  std::memcpy(&flags, z + 6, 2);
  EXPECT_EQ(flags, 4);
  // The 2-byte value at bytes 6-7 is the top quarter of the 8-byte word on a little-endian host,
  // hence 4 shifted left by 48.
  EXPECT_EQ(zoneWord(st, 46, 1), std::uint64_t{4} << 48);
  EXPECT_EQ(zoneWord(st, 46, 2), 0u);
  // The three live elements are the two models and the standards element; the single zone is zone
  // 46.
  EXPECT_EQ(hosttest::liveCount(), 3u);
  EXPECT_EQ(hosttest::liveZoneCount(), 1u);
}

TEST_F(CdbIdentity, ResetEmptiesTheStoreAndStartsNumberingAgain) {
  plane();
  plane();
  EXPECT_EQ(hosttest::liveCount(4), 2u);
  // Pointers taken before this call must not be kept: numbering restarts, so 1000004 then names a
  // different element.
  host::reset();
  EXPECT_EQ(hosttest::liveCount(), 3u);
  EXPECT_EQ(hosttest::liveZoneCount(), 1u);
  EXPECT_EQ(plane(), 1000004);
}

TEST_F(CdbIdentity, NumbersAndPointersConvertBothWaysAndNeverMix) {
  const I4 p = plane();
  I4 number = 0, ier = -1;
  EXPECT_EQ(giurec(p, number, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(number, 4);
  I4 back = 0;
  EXPECT_EQ(giucnz(number, back, ier), 0);
  EXPECT_EQ(back, p);
  EXPECT_EQ(ier, 0);
  // A number where a pointer is expected, or the reverse, fails visibly.
  EXPECT_EQ(giurec(number, back, ier), 1);
  EXPECT_EQ(back, 0);
  EXPECT_EQ(ier, 27);
  // Read as a number, 1000004 lies far beyond the last one given out, so it gets 27 like any
  // unknown number.
  EXPECT_EQ(giucnz(p, back, ier), 1);
  EXPECT_EQ(ier, 27);
  I4 out = -1;
  EXPECT_EQ(giupla(p, out), 0);
  EXPECT_EQ(out, 4);
  EXPECT_EQ(giupla(4, out), 1);
  EXPECT_EQ(out, 0);
}

TEST_F(CdbIdentity, GiupleWritesOneWordOnly) {
  I4* two = hosttest::area<I4>(2);
  // A sentinel directly behind the output word: a wider store or a second result would overwrite
  // 777.
  two[1] = 777;
  const I4 p = plane();
  EXPECT_EQ(giupla(p, two[0]), 0);
  EXPECT_EQ(two[0], 4);
  EXPECT_EQ(two[1], 777);
}

TEST_F(CdbIdentity, UnknownAndErasedNumbersFailWith27And3) {
  I4 pointer = -1, ier = -1;
  // After reset only numbers 1 to 3 exist, so 99 is as unknown as zero or a negative.
  for (I4 n : {0, -5, 99}) {
    pointer = -1;
    EXPECT_EQ(giucnz(n, pointer, ier), 1) << n;
    EXPECT_EQ(pointer, 0);
    EXPECT_EQ(ier, 27);
  }
  cdb::NewElement t;
  t.type = 4;
  t.temporary = true;
  const I4 p = make(t);
  I4 number = 0;
  // The number has to be fetched before the erase, because giurec answers 0 for the pointer
  // afterwards.
  giurec(p, number, ier);
  EXPECT_EQ(mbueff(p, ier), 0);
  EXPECT_EQ(giucnz(number, pointer, ier), 1);
  EXPECT_EQ(pointer, 0);
  // Code 3 marks an element that existed and was erased, while 27 marks one that was never there;
  // the store must therefore remember erased numbers.
  EXPECT_EQ(ier, 3);
  EXPECT_EQ(giurec(p, number, ier), 1);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(ier, 3);
  // Pointers are not reused: the next element gets the next number.
  EXPECT_EQ(plane(), p + 1);
}

TEST_F(CdbIdentity, LectypAnswersTheStoredTypeAndZeroForNothing) {
  cdb::NewElement ind;
  ind.type = 232;
  ind.subtype = 8;
  const I4 p = make(ind);
  I4 type = -1, subtype = -1;
  lectyp(p, type, subtype);
  EXPECT_EQ(type, 232);  // not resolved here
  EXPECT_EQ(subtype, 8);
  // The values are zero, one below the pointer base and one far past the last element. The 0/0
  // answer is also what a model gives, so lectyp alone cannot tell a model from nothing.
  for (I4 q : {0, 12345, 1999999}) {
    type = subtype = -1;
    lectyp(q, type, subtype);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(subtype, 0);
  }
  EXPECT_EQ(modtys(p, 12), 0);
  lectyp(p, type, subtype);
  EXPECT_EQ(subtype, 12);
  EXPECT_EQ(modtys(0, 12), 1);
  EXPECT_EQ(giuuty(p, type, subtype), 0);
  EXPECT_EQ(type, 232);
}

TEST_F(CdbIdentity, IdentifiersAreBlankPaddedAndCut) {
  const I4 p = plane();
  // The buffer gets no terminator, so each check builds its string with an explicit length.
  char text[10];
  EXPECT_EQ(lecide(p, 0, text, 10), 0);
  // An element without an identifier of its own answers E and its number, here E4, padded with
  // eight blanks to the ten asked for.
  EXPECT_EQ(std::string(text, 10), "E4        ");
  cdb::setIdentifier(p, "FACE-TOP-OF-THE-BOX");
  EXPECT_EQ(lecide(p, 0, text, 8), 0);
  EXPECT_EQ(std::string(text, 8), "FACE-TOP");
  // The value 1 is a number, not a pointer, so the call fails, yet the buffer is still filled with
  // blanks.
  EXPECT_EQ(lecide(1, 0, text, 4), 1);
  EXPECT_EQ(std::string(text, 4), "    ");
}

TEST_F(CdbIdentity, ElementsGoIntoCurrentModelAndSharedPlanesIntoSecondModel) {
  const I4 m1 = blk::currentModel(), m2 = hosttest::secondModel();
  const I4 m3 = hosttest::newModel();
  I4 model = 0;
  EXPECT_EQ(rececc(plane(), model), 0);
  EXPECT_EQ(model, m1);
  // Only the subtype differs from the plane before, so 24 alone sends this one to the second
  // model.
  EXPECT_EQ(rececc(plane(0.0, 24), model), 0);
  EXPECT_EQ(model, m2);
  hosttest::setCurrentModel(m3);
  EXPECT_EQ(rececc(plane(), model), 0);
  EXPECT_EQ(model, m3);
  cdb::NewElement explicitModel;
  explicitModel.type = 4;
  // The current model is m3 by now, so an answer of m1 shows that an explicit model takes
  // precedence.
  explicitModel.model = m1;
  EXPECT_EQ(rececc(make(explicitModel), model), 0);
  EXPECT_EQ(model, m1);
  // An explicit model that is not a model element is refused.
  explicitModel.model = hosttest::standardsElement();
  I4 ier = 0;
  // Calls create directly, since the make helper would report the expected refusal as a test
  // failure.
  EXPECT_EQ(cdb::create(explicitModel, ier), 0);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(rececc(0, model), 1);
  EXPECT_EQ(model, 0);
}

TEST_F(CdbIdentity, GeometryModelDefaultsToTheModelItself) {
  const I4 m1 = blk::currentModel();
  I4 g = 0;
  EXPECT_EQ(recgeo(m1, g), 0);
  EXPECT_EQ(g, m1);
  const I4 m3 = hosttest::newModel(46);
  hosttest::setGeometryModel(m1, m3);
  EXPECT_EQ(recgeo(m1, g), 0);
  EXPECT_EQ(g, m3);
  // The standards element has type 0 like a model but subtype 2, so type 0 alone does not make an
  // element a model.
  EXPECT_EQ(recgeo(hosttest::standardsElement(), g), 1);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(recgeo(plane(), g), 1);
}

}  // namespace

// Pointers and numbers at and past the ends of the store, as lectyp, giurec, adres1 and
// giucnz see them: only a live element's own pointer (or number) names it.
TEST(CdbLookup, PointersAndNumbersAtAndPastTheStoreEnds) {
  // This test does not use the fixture, so it has to reset the store itself.
  host::reset();
  const I4 first = cdbtest::plane(1.0);
  // The erased plane sits between two live ones, so the last plane keeps the highest number: the
  // three are 4, 5 and 6.
  const I4 gone = cdbtest::plane(2.0);
  const I4 last = cdbtest::plane(3.0);
  I4 ier = 0, goneNumber = 0;
  ASSERT_EQ(giurec(gone, goneNumber, ier), 0);
  ASSERT_EQ(mbueff(gone, ier), 0);
  constexpr I4 kMin = std::numeric_limits<I4>::min(), kMax = std::numeric_limits<I4>::max();
  struct Case {
    const char* name;
    I4 pointer;
    // True when the pointer names a live element; the expected type, return values and length all
    // follow from it.
    bool names;
  };
  // The value 4 is the first plane's own number and 1000000 would be number 0; neither may pass as
  // a pointer.
  const Case pointers[] = {
      {"lowest integer", kMin, false}, {"minus one", -1, false},       {"zero", 0, false},
      {"a number", 4, false},          {"the pointer base", 1000000, false}, {"first plane", first, true},
      {"erased", gone, false},         {"last", last, true},           {"past the last", last + 1, false},
      {"highest integer", kMax, false},
  };
  for (const Case& c : pointers) {
    SCOPED_TRACE(c.name);
    I4 type = -1, subtype = -1, number = -1, address = -1, length = -1;
    lectyp(c.pointer, type, subtype);
    EXPECT_EQ(type, c.names ? 4 : 0);
    EXPECT_EQ(giurec(c.pointer, number, ier), c.names ? 0 : 1);
    EXPECT_EQ(ier, c.names ? 0 : c.pointer == gone ? 3 : 27);
    EXPECT_EQ(adres1(c.pointer, 2, address, length), c.names ? 0 : 1);
    // A plane's zone 2 holds nine doubles, so its length is 9 words; on failure the length is set
    // to 0 rather than left at -1.
    EXPECT_EQ(length, c.names ? 9 : 0);
  }
  I4 lastNumber = 0;
  ASSERT_EQ(giurec(last, lastNumber, ier), 0);
  // An expected pointer of 0 also stands for failure: the loop derives the expected return value
  // from it.
  struct NumberCase {
    const char* name;
    I4 number, pointer, ier;
  };
  // The number kMax - 1000000 is the largest whose pointer still fits in an I4. One more, kMax -
  // 999999, would overflow when the base is added, so the range must be checked without relying on
  // that sum.
  const NumberCase numbers[] = {
      {"lowest integer", kMin, 0, 27},        {"zero", 0, 0, 27},
      {"erased", goneNumber, 0, 3},           {"last", lastNumber, last, 0},
      {"past the last", lastNumber + 1, 0, 27}, {"highest pointer", kMax - 1000000, 0, 27},
      {"past the highest pointer", kMax - 999999, 0, 27}, {"highest integer", kMax, 0, 27},
  };
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.name);
    I4 pointer = -1;
    EXPECT_EQ(giucnz(c.number, pointer, ier), c.pointer != 0 ? 0 : 1);
    EXPECT_EQ(pointer, c.pointer);
    EXPECT_EQ(ier, c.ier);
  }
}
