// The display-state store: visual values of the two families, display values, graphic
// attributes and display marks; entries go with their elements.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"

namespace {

using hostmodel::Ptr;
namespace store = k7gutil::test;

// Checks what the store keeps per element and what the utilities answer when it keeps nothing.
// Tests put values in through the utilities or through the store's own setters, and read them back
// either through a reading utility or directly with store::entry. An element without an entry is
// no error: readers then answer defaults or 0, whereas a pointer without an element is refused.
// The store is shared by all tests, so SetUp resets the host before each one.
class GutilDisplay : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

constexpr I4 kNever = 1000000 + 77777;  // a pointer no element has

TEST_F(GutilDisplay, FirstFamilyValuesAreTheElementsOwnElseTheTypeDefaults) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Ptr plain = box.faces[0], own = box.faces[1];
  // The defaults are the value numbers themselves, 3, 4 and 5. Own values ten times as large show
  // which source answered: number 4 gives 4 for the plain face and 40 for this one.
  store::setFirstFamily(own, {30, 40, 50});

  I4 hasOwn = 9, ier = 9;
  EXPECT_EQ(vi177q(plain, hasOwn, ier), 0);
  EXPECT_EQ(hasOwn, kLogicalFalse);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(vi177q(own, hasOwn, ier), 0);
  EXPECT_EQ(hasOwn, kLogicalTrue);

  for (I4 number : {3, 4, 5}) {
    I4 value = 0, e1 = 9, e2 = 9;
    EXPECT_EQ(vi177r(plain, number, value, e1, e2, ier), 0);
    EXPECT_EQ(value, number);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    EXPECT_EQ(vi177r(own, number, value, e1, e2, ier), 0);
    EXPECT_EQ(value, 10 * number);
    // vi177i takes a type instead of an element, so it can answer only defaults, here the same for
    // the three types.
    for (I4 typeCode : {6, 13, 17}) {
      EXPECT_EQ(vi177i(typeCode, number, value, e1, e2, ier), 0);
      EXPECT_EQ(value, number);
    }
  }
}

TEST_F(GutilDisplay, SecondFamilyValueIsCreatedCopiedAndRead) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Ptr a = box.faces[0], b = box.faces[1], c = box.faces[2], d = box.faces[3];

  I4 present = 9, value = 9, e1 = 9, e2 = 9, ier = 9;
  // vi173q reports own values only, so it answers 0 here, while vi173r falls back to the default 6
  // for the same face.
  EXPECT_EQ(vi173q(a, present, value), 0);
  EXPECT_EQ(present, kLogicalFalse);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(vi173r(a, 6, value, e1, e2, ier), 0);
  EXPECT_EQ(value, 6);  // the default
  EXPECT_EQ(vi173s(17, 6, value, e1, e2, ier), 0);
  EXPECT_EQ(value, 6);

  // vi173c gives the default as the element's own value, and keeps one that exists.
  I4 word = 9;
  EXPECT_EQ(vi173c(a, word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(vi173q(a, present, value), 0);
  EXPECT_EQ(present, kLogicalTrue);
  EXPECT_EQ(value, 6);
  // 21 differs from the default 6, so a vi173c that overwrote an existing value would be noticed.
  store::setSecondFamily(b, 21);
  EXPECT_EQ(vi173c(b, word), 0);
  EXPECT_EQ(vi173r(b, 6, value, e1, e2, ier), 0);
  EXPECT_EQ(value, 21);

  // vi173d copies the source's own value, or the given one when the source has none.
  EXPECT_EQ(vi173d(b, c, 99), 0);
  EXPECT_EQ(store::entry(c)->secondFamily, 21);
  EXPECT_EQ(vi173d(d, c, 99), 0);
  EXPECT_EQ(store::entry(c)->secondFamily, 99);
  // Being read as a source must not give d an entry.
  EXPECT_FALSE(store::entry(d).has_value());
}

TEST_F(GutilDisplay, BadNumbersAndUnknownElementsFail) {
  const Ptr face = hostmodel::box({0, 0, 0}, {1, 1, 1}).faces[0];
  struct Case {
    const char* what;
    std::function<I4(I4&, I4&)> call;  // (value, ier) -> result
  };
  // These take the outputs that the table does not check. The lambdas hold references to them, so
  // they must live as long as the cases are called.
  I4 e1 = 0, e2 = 0, scratch = 0;
  // The first family accepts numbers 3 to 5 and the second accepts 6; the neighbours are refused
  // even for an existing face, with the same code 27 as an unknown element.
  const Case cases[] = {
      {"vi177q unknown", [&](I4& v, I4& ier) { return vi177q(kNever, v, ier); }},
      {"vi177r unknown", [&](I4& v, I4& ier) { return vi177r(kNever, 5, v, e1, e2, ier); }},
      {"vi177r value 6", [&](I4& v, I4& ier) { return vi177r(face, 6, v, e1, e2, ier); }},
      {"vi177r value 2", [&](I4& v, I4& ier) { return vi177r(face, 2, v, e1, e2, ier); }},
      {"vi177i value 6", [&](I4& v, I4& ier) { return vi177i(6, 6, v, e1, e2, ier); }},
      {"vi173r unknown", [&](I4& v, I4& ier) { return vi173r(kNever, 6, v, e1, e2, ier); }},
      {"vi173r value 5", [&](I4& v, I4& ier) { return vi173r(face, 5, v, e1, e2, ier); }},
      {"vi173s value 3", [&](I4& v, I4& ier) { return vi173s(6, 3, v, e1, e2, ier); }},
      {"gralec unknown", [&](I4& v, I4& ier) { return gralec(kNever, v, scratch, ier); }},
  };
  for (const Case& c : cases) {
    I4 value = 9, ier = 9;
    EXPECT_EQ(c.call(value, ier), 1) << c.what;
    EXPECT_EQ(value, 0) << c.what;
    EXPECT_EQ(ier, 27) << c.what;
  }
  // vi173q answers its two words (no code); vi173c its word as the code
  {
    I4 present = 9, value = 9;
    EXPECT_EQ(vi173q(kNever, present, value), 1);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(value, 0);
    I4 word = 9;
    EXPECT_EQ(vi173c(0, word), 1);
    EXPECT_EQ(word, 27);
  }
  EXPECT_EQ(vi173d(kNever, face, 5), 1);
  EXPECT_EQ(vi173d(face, kNever, 5), 1);
  EXPECT_EQ(facat2(kNever, 1, 2), 1);
  EXPECT_EQ(surat2(0, 1, 2), 1);
  EXPECT_EQ(visele(kNever), 1);
  EXPECT_EQ(visreg(0), 1);
  // No refused call may leave an entry, not even for the valid face that was source or target in
  // the two vi173d calls.
  EXPECT_EQ(store::entryCount(), 0u);
}

TEST_F(GutilDisplay, DisplayValuesTakeTheFirstNonZeroOfWordColourAndFormColour) {
  struct Case {
    I4 colour, formColour, word, value, first, firstNoForm, second, secondNoForm;
  };
  // In row {7, 8, 0, 5} the word is 0, so vismm2 and vismmo take the colour 7. visms2 is not given
  // the colour and takes the form colour 8, and vismso has nothing but the word and keeps 5. A
  // non-zero word, such as 44, wins in all four.
  const Case cases[] = {
      // colour form word value | vismm2 vismmo visms2 vismso
      {0, 0, 0, 5, 5, 5, 5, 5},       {0, 0, 44, 5, 44, 44, 44, 44}, {7, 8, 44, 5, 44, 44, 44, 44},
      {7, 8, 0, 5, 7, 7, 8, 5},       {0, 8, 0, 5, 8, 5, 8, 5},      {7, 0, 0, 5, 7, 7, 5, 5},
  };
  for (const Case& c : cases) {
    // v is both the fallback and the answer, so it must be loaded again before each call;
    // otherwise the previous answer would act as the fallback.
    I4 v = c.value;
    EXPECT_EQ(vismm2(c.colour, c.formColour, c.word, v), 0);
    EXPECT_EQ(v, c.first);
    v = c.value;
    EXPECT_EQ(vismmo(c.colour, c.word, v), 0);
    EXPECT_EQ(v, c.firstNoForm);
    v = c.value;
    EXPECT_EQ(visms2(v, c.formColour, c.word), 0);
    EXPECT_EQ(v, c.second);
    v = c.value;
    EXPECT_EQ(vismso(v, c.word), 0);
    EXPECT_EQ(v, c.secondNoForm);
  }
}

TEST_F(GutilDisplay, ColhfrAnswersTheColourOfTheResolvedForm) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Ptr solid = hostmodel::solidWithForm(16, {box.faces.begin(), box.faces.end()});
  I4 form = 0;
  ASSERT_EQ(lecchn(122, solid, 0, form), 0);

  I4 colour = -1;
  EXPECT_EQ(colhfr(solid, colour), 0);
  EXPECT_EQ(colour, 0);  // the form has no colour yet
  store::setColour(form, 12);
  // The solid's own colour 3 must not be answered: colhfr goes through to the form and gives 12.
  store::setColour(solid, 3);
  EXPECT_EQ(colhfr(solid, colour), 0);
  EXPECT_EQ(colour, 12);
  // The call still succeeds without a form, and it must overwrite the 12 left in colour with 0. A
  // caller cannot tell this 0 from that of a form without a colour.
  EXPECT_EQ(colhfr(box.volume, colour), 0);  // no resolved form
  EXPECT_EQ(colour, 0);
}

TEST_F(GutilDisplay, GraphicAttributesAndDisplayMarksAreStoredPerElement) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  const Ptr face = cyl.faces[0];

  I4 u = 9, v = 9, error = 9;
  EXPECT_EQ(gralec(face, u, v, error), 0);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(error, 0);
  store::setIsoCounts(face, 3, 5);
  EXPECT_EQ(gralec(face, u, v, error), 0);
  EXPECT_EQ(u, 3);
  EXPECT_EQ(v, 5);

  // Four different numbers, so that swapped attributes, or a face taken for its surface, would
  // show.
  EXPECT_EQ(facat2(face, 17, 18), 0);
  EXPECT_EQ(surat2(cyl.surface, 27, 28), 0);
  EXPECT_EQ(visele(cyl.faces[2]), 0);
  EXPECT_EQ(visreg(cyl.faces[3]), 0);
  EXPECT_EQ(msgid(), 0);

  const auto f = store::entry(face), s = store::entry(cyl.surface);
  // Both optionals must hold an entry before they are dereferenced below.
  ASSERT_TRUE(f && s);
  EXPECT_EQ(f->isoAttribute, 17);
  EXPECT_EQ(f->boundaryAttribute, 18);
  EXPECT_EQ(s->isoAttribute, 27);
  EXPECT_EQ(s->boundaryAttribute, 28);
  // Storing attributes does not mark the face as displayed. The two marks are separate as well:
  // visele leaves registered unset, and visreg sets it.
  EXPECT_FALSE(f->displayed);
  EXPECT_TRUE(store::entry(cyl.faces[2])->displayed);
  EXPECT_FALSE(store::entry(cyl.faces[2])->registered);
  EXPECT_TRUE(store::entry(cyl.faces[3])->registered);

  // velft admits every attribute number; ajodap reserves nothing and clears IER.
  I4 pair[2] = {9, 0}, third = 9, ier = 9;
  EXPECT_EQ(velft(8, pair, third), 0);
  EXPECT_EQ(pair[0], 9);
  EXPECT_EQ(pair[1], 1);
  EXPECT_EQ(third, 0);
  const I4 records[3] = {0, face, 40};
  EXPECT_EQ(ajodap(1, records, ier), 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(GutilDisplay, MbushpSetsTheShownFlag) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Ptr edge = box.edges[0][0];
  I4 before = 0, after = 0;
  lecivi(edge, before);
  const std::int8_t no = 0, yes = -1;
  EXPECT_EQ(mbushp(no, edge), 0);
  // mbushp makes an entry even when it stores "not shown", so a hidden element differs from one
  // without an entry.
  ASSERT_TRUE(store::entry(edge).has_value());
  EXPECT_FALSE(store::entry(edge)->shown);
  EXPECT_EQ(mbushp(yes, edge), 0);
  EXPECT_TRUE(store::entry(edge)->shown);
  lecivi(edge, after);
  EXPECT_EQ(after, before);  // the element's own word is the element database's
  EXPECT_EQ(mbushp(no, 987654), 1);
}

TEST_F(GutilDisplay, TheStoreNeverChangesTheVisualAttributeWord) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Ptr face = box.faces[4];
  I4 before = 0, after = 0, word = 0;
  ASSERT_EQ(lecivi(face, before), 0);
  // One write after another from different utilities; their results do not matter here, only that
  // lecivi answers the same word before and after.
  store::setFirstFamily(face, {1, 2, 3});
  vi173c(face, word);
  facat2(face, 9, 9);
  visele(face);
  visreg(face);
  ASSERT_EQ(lecivi(face, after), 0);
  EXPECT_EQ(after, before);
}

TEST_F(GutilDisplay, EntriesGoWithTheirElementsAndWithTheHostReset) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Ptr point = hostmodel::point({0, 0, 0});
  I4 word = 0;
  ASSERT_EQ(vi173c(point, word), 0);
  ASSERT_EQ(visele(box.faces[0]), 0);
  // One entry for the point and one for the face; erasing the point must remove the first and keep
  // the second.
  EXPECT_EQ(store::entryCount(), 2u);

  ASSERT_EQ(supele(point), 0);
  EXPECT_FALSE(store::entry(point).has_value());
  I4 present = 0, value = 0;
  EXPECT_EQ(vi173q(point, present, value), 1);
  EXPECT_EQ(present, kLogicalFalse);
  EXPECT_EQ(store::entryCount(), 1u);

  host::reset();
  EXPECT_EQ(store::entryCount(), 0u);
  // After the reset new elements may have the old pointers; they start without values.
  const auto again = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // The next check means something only if the pointer is really used again, so this is asserted
  // first. A store that kept its entries over the reset would hand the old face's values to the
  // new one.
  ASSERT_EQ(again.faces[0], box.faces[0]);
  EXPECT_FALSE(store::entry(again.faces[0]).has_value());
}

TEST_F(GutilDisplay, CopiesGiveOwnValuesAndColours) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Ptr skin = box.faces[2];
  I4 ier = -1;
  EXPECT_EQ(vi177c(skin, ier), 0);
  EXPECT_EQ(ier, 0);
  // firstFamily is an optional within the entry: an element can have an entry for other reasons
  // and still have no own values.
  ASSERT_TRUE(store::entry(skin)->firstFamily);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(*store::entry(skin)->firstFamily, (std::array<I4, 3>{3, 4, 5}));
  store::setFirstFamily(skin, {7, 8, 9});
  EXPECT_EQ(vi177c(skin, ier), 0);  // own values are kept
  EXPECT_EQ(*store::entry(skin)->firstFamily, (std::array<I4, 3>{7, 8, 9}));
  EXPECT_EQ(vi177c(kNever, ier), 1);
  EXPECT_EQ(ier, 27);

  EXPECT_EQ(mbucol(12, box.faces[0]), 0);
  EXPECT_EQ(store::entry(box.faces[0])->colour, 12);
  EXPECT_EQ(mbucol(12, kNever), 1);
  // giccol finds the element by context name and number, mbucol by pointer. An unknown number
  // gives code 14, not the 27 of an unknown pointer.
  EXPECT_EQ(giccol("CONTEXT1", hostmodel::num(box.faces[1]), 5, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(store::entry(box.faces[1])->colour, 5);
  EXPECT_EQ(giccol("CONTEXT1", 999999, 5, ier), 1);
  EXPECT_EQ(ier, 14);
  const R8 placement[12] = {};
  EXPECT_EQ(axsvis(box.faces[0], placement), 0);
}

}  // namespace
