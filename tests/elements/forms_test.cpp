// Exact resolved form element and resolved forms of solids: defbrp, lvisvl, sofrna,
// solnfr, sofrnx, sofrsa, sofrsu, sofrsx, sofrlx, sotrfr, klborn.

#include <gtest/gtest.h>

#include <vector>

#include "elements/fixture.h"
#include "elements/forms.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/polyhedral.h"

namespace {

// Exercises the resolved forms of solids in both layouts. In a chained form (mode 0) the faces sit
// on the solid's ring 122; in an exact form (mode 1) they are parts of a type 254 element, which
// itself sits on that ring. Mode -1 leaves the choice to the service, which writes back what it
// found. The tests build solids with fx::make, solidWithForm or chainedSolid, then compare counts
// from sofrna and the order of faces from walk. Ghost mode and refused definitions are host
// settings that a test must put back itself.
class Forms : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Lists the members of ring 122 in order without the element itself; the walk stops when it comes
// back to its start or lecchn answers nonzero.
std::vector<I4> ring(I4 element) {
  std::vector<I4> out;
  for (I4 c = 0, m = 0; lecchn(122, element, c, m) == 0 && m != element; c = m) out.push_back(m);
  return out;
}

std::vector<I4> walk(I4 solid, I4 mode) {
  std::vector<I4> out;
  I4 cursor = 0;
  // The bound of 50 steps keeps a walk that never reports its end from hanging the test.
  for (int guard = 0; guard < 50; ++guard) {
    // The mode is copied afresh for each step because sofrsa may overwrite it, so every step has
    // to cope with the caller's original value.
    I4 next = 0, end = 0, ier = 0, m = mode;
    EXPECT_EQ(sofrsa(solid, m, cursor, next, end, ier), 0);
    if (end == 1) {
      EXPECT_EQ(next, 0);
      break;
    }
    out.push_back(next);
    // The face just returned is the cursor for the next step; cursor 0 asks for the first one.
    cursor = next;
  }
  return out;
}

// A solid of type 16 whose ring on link 122 holds the faces: a chained form.
I4 chainedSolid(const std::vector<I4>& faces) {
  const I4 s = fx::make(16, 0);
  // Faces are joined in list order, and the chained walk is expected to return them in that same
  // order.
  for (I4 f : faces) cdb::joinRing(122, f, s);
  return s;
}

std::vector<I4> squares(int n) {
  std::vector<I4> out;
  for (int k = 0; k < n; ++k) out.push_back(hostmodel::squareFace({R8(k), 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  return out;
}

TEST_F(Forms, DefbrpChainsTheFormToItsSolidOnly) {
  I4 form = -1, ier = -1;
  // Solid 0 is allowed: the form is made but joined to no ring.
  ASSERT_EQ(defbrp(0, form, ier), 0);
  I4 t = 0, s = 0;
  lectyp(form, t, s);
  EXPECT_EQ(t, 254);
  EXPECT_EQ(s, 1);
  EXPECT_TRUE(ring(form).empty());

  const I4 indirect = fx::make(232, 17);
  ASSERT_EQ(defbrp(indirect, form, ier), 0);
  // The solid's ring must hold the new form and nothing else.
  EXPECT_EQ(ring(indirect), std::vector<I4>{form});
}

TEST_F(Forms, DefbrpRefusals) {
  struct Case {
    const char* what;
    bool ghost;
    bool refuseDefinition;
    I4 code;
  };
  const I4 face = squares(1)[0];
  const I4 solid = fx::make(17, 0);
  // Each refusal has its own trace code: wrong element type, ghost mode, and a definition the
  // store would not make. None may leave a type 254 element behind.
  for (const Case& c : std::vector<Case>{{"a face", false, false, 1027},
                                        {"ghost mode", true, false, 2003},
                                        {"definition refused", false, true, 3036}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    hosttest::setGhostMode(c.ghost);
    if (c.refuseDefinition) hosttest::refuseDefinitions(1);
    const std::size_t vels = hosttest::liveCount(254);
    I4 form = -1, ier = 0;
    EXPECT_EQ(defbrp(c.code == 1027 ? face : solid, form, ier), 1);
    EXPECT_EQ(form, 0);
    EXPECT_EQ(hosttest::liveCount(254), vels);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    // The service name is padded with blanks to eight characters.
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "DEFBRP  ");
    // Both settings are undone inside the loop, otherwise the ghost mode of case 2 would decide
    // case 3 as well.
    hosttest::setGhostMode(false);
    hosttest::refuseDefinitions(0);
  }
}

TEST_F(Forms, ChainedFormIsCountedAndWalked) {
  const auto faces = squares(3);
  const I4 s = chainedSolid(faces);
  I4 count = 0, ier = 0, mode = -1;
  EXPECT_EQ(solnfr(s, count, ier), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(sofrna(s, mode, count, ier), 0);
  // The undecided -1 is replaced by 0, the chained layout, because faces lie directly on the ring.
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(walk(s, 0), faces);
}

TEST_F(Forms, NothingOnTheRingLeavesTheModeUndecided) {
  const I4 s = fx::make(17, 0);
  I4 count = 5, ier = 0, mode = -1, next = 9, end = 0;
  EXPECT_EQ(sofrna(s, mode, count, ier), 0);
  EXPECT_EQ(count, 0);
  // With no form and no faces there is nothing to decide by, so -1 is kept and the walk ends at
  // once. The starting 9 in next shows that 0 is written.
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(sofrsa(s, mode, 0, next, end, ier), 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(next, 0);
}

TEST_F(Forms, ExactFormIsCountedAndWalked) {
  const auto faces = squares(3);
  const I4 s = hostmodel::solidWithForm(17, faces);
  I4 count = 0, ier = 0, mode = -1;
  EXPECT_EQ(sofrna(s, mode, count, ier), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(walk(s, -1), faces);
  // A type-27 solid is never taken for an exact form.
  const I4 s27 = hostmodel::solidWithForm(27, faces);
  EXPECT_EQ(lvisvl(s27), kLogicalFalse);
  // The earlier call left 1 in mode, which would impose the exact layout here.
  mode = -1;
  EXPECT_EQ(sofrna(s27, mode, count, ier), 0);
  EXPECT_EQ(mode, 0);
  // Read as a chain, the ring has one member, the form itself, so the count is 1 and not the 3
  // faces inside it.
  EXPECT_EQ(count, 1);
}

TEST_F(Forms, IndirectionToASolidWithAnExactFormIsReadAsExact) {
  const auto faces = squares(2);
  const I4 s = fx::make(232, 17);
  // The form is joined to a type 232 element, not to a solid type, and lvisvl, sofrna and the walk
  // must still find it.
  const I4 form = fx::make(254, 1, faces, {}, 0, {22, 22});
  cdb::joinRing(122, form, s);
  EXPECT_EQ(lvisvl(s), kLogicalTrue);
  I4 count = 0, ier = 0, mode = -1;
  EXPECT_EQ(sofrna(s, mode, count, ier), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(walk(s, -1), faces);
}

TEST_F(Forms, SofrsxEnds) {
  const auto faces = squares(2);
  const I4 s = hostmodel::solidWithForm(16, faces);
  const I4 empty = fx::make(254, 1);
  struct Case {
    const char* what;
    I4 element, cursor, result, ier;
  };
  // A cursor that is the last face or not a part at all just ends the walk. Only an empty form
  // with a cursor set is an error, since no face can have come from it.
  for (const Case& c : std::vector<Case>{{"last face", s, faces[1], 0, 0},
                                        {"not a part", s, squares(1)[0], 0, 0},
                                        {"empty form, cursor 0", empty, 0, 0, 0},
                                        {"empty form, cursor set", empty, faces[0], 1, 27}}) {
    SCOPED_TRACE(c.what);
    I4 next = -1, end = 0, ier = 0;
    EXPECT_EQ(sofrsx(c.element, c.cursor, next, end, ier), c.result);
    EXPECT_EQ(ier, c.ier);
    if (c.result == 0) {
      EXPECT_EQ(end, 1);
      EXPECT_EQ(next, 0);
    }
  }
}

TEST_F(Forms, SecondKindVelIsWalkedAsExactWhateverTheMode) {
  const auto faces = squares(2);
  const I4 vel = fx::make(254, 2, faces, {}, 0, {22, 22});
  for (const I4 mode : {-1, 0, 1, 7}) {  // undecided, chained, exact, invalid (405 elsewhere)
    SCOPED_TRACE(mode);
    EXPECT_EQ(walk(vel, mode), faces);
    I4 m = mode, next = 0, end = 0, ier = -1;
    EXPECT_EQ(sofrsa(vel, m, 0, next, end, ier), 0);
    // A type 254 element given directly settles the layout by itself, so even the invalid mode 7
    // is replaced by 1 and raises no error.
    EXPECT_EQ(m, 1);
    EXPECT_EQ(ier, 0);
  }
}

TEST_F(Forms, LvisvlRingOrderAndIncorrectElements) {
  const I4 s = fx::make(17, 0);
  // A type 254 element of subtype 0 does not count as an exact form.
  cdb::joinRing(122, fx::make(254, 0), s);
  EXPECT_EQ(lvisvl(s), kLogicalFalse);
  const I4 bad = fx::make(253, 60, {}, {{59, fx::Words(1, 0)}});  // a record without parts
  cdb::joinRing(122, bad, s);
  // Cleared first, so that the message found below comes from this lvisvl call.
  hostlog::clear();
  EXPECT_EQ(lvisvl(s), kLogicalFalse);
  ASSERT_NE(hostlog::last(hostlog::Kind::Verify), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Verify)->element, bad);
  EXPECT_NE(hostlog::last(hostlog::Kind::Verify)->text.find("FORME RESOLUE INCORRECTE ;"), std::string::npos);
  cdb::joinRing(122, fx::make(254, 1), s);
  // The incorrect element is still on the ring, joined earlier; lvisvl reports it and goes on to
  // the valid form behind it.
  EXPECT_EQ(lvisvl(s), kLogicalTrue);
}

TEST_F(Forms, SofrlxCreatesThenRebuilds) {
  const auto faces = squares(3);
  const I4 s = fx::make(17, 0);
  I4 ier = 0;
  ASSERT_EQ(sofrlx(s, faces[0], ier), 0);
  const auto first = ring(s);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(sofrlx(s, faces[1], ier), 0);
  ASSERT_EQ(sofrlx(s, faces[2], ier), 0);
  const auto now = ring(s);
  ASSERT_EQ(now.size(), 1u);
  // Adding a face to an existing form builds a new element and erases the old one, so a form
  // pointer kept across sofrlx is no longer valid.
  EXPECT_NE(now[0], first[0]);
  EXPECT_TRUE(fx::erased(first[0]));
  EXPECT_EQ(walk(s, 1), faces);
  // Three calls made three forms in turn, and one is left.
  EXPECT_EQ(hosttest::liveCount(254), 1u);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(Forms, FailedSofrlxLeavesTheFormAsItWas) {
  const auto faces = squares(2);
  const I4 bogus = fx::make(6, 0);
  I4 gone = 0;
  mbueff(bogus, gone);  // an erased face cannot become a part
  // The create case must end with no form on the ring, the rebuild case with the old form and both
  // its faces. The old form can therefore only be given up once its replacement is complete.
  for (bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild ? "rebuild" : "create");
    const I4 s = rebuild ? hostmodel::solidWithForm(17, faces) : fx::make(17, 0);
    const auto before = ring(s);
    // Counted after the solid is built, since in the rebuild case it already owns one form.
    const std::size_t vels = hosttest::liveCount(254);
    I4 ier = 0;
    EXPECT_EQ(sofrlx(s, bogus, ier), 1);
    EXPECT_EQ(ring(s), before);
    EXPECT_EQ(hosttest::liveCount(254), vels);
    if (rebuild) {
      EXPECT_EQ(walk(s, 1), faces);
    }
  }
}

TEST_F(Forms, SotrfrTransformsTheBoxOfAPolyhedralRecord) {
  const fx::Words zone = polytest::record(polytest::corners({0, 0, 0}, {1, 2, 3}), {});
  const I4 e = fx::make(16, 0, {}, {{2, zone}});
  // Nine matrix terms, here the identity, followed by the translation.
  const R8 shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  I4 w1 = 5, w2 = 5, ier = 0;
  const std::int8_t check = 1;
  ASSERT_EQ(sotrfr(e, shift, check, w1, w2, ier), 0);
  EXPECT_EQ(w1, 0);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(e, 2, address, length), 0);
  const auto box = rec::load<rec::XyzBox>(blk::zoneStart(address), 3);
  // The translation is added to each bound: xmin 0 + 10, ymax 2 + 20, zmax 3 + 30. The bounds are
  // compared in single precision.
  EXPECT_FLOAT_EQ(box.xmin, 10);
  EXPECT_FLOAT_EQ(box.ymax, 22);
  EXPECT_FLOAT_EQ(box.zmax, 33);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Forms, SotrfrOnAnExactFormReportsThatNothingWasTransformed) {
  const I4 form = fx::make(254, 1, squares(1), {}, 0, {22});
  const R8 shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  I4 w1 = 0, w2 = 0, ier = 0;
  const std::int8_t check = 0;
  hostlog::clear();
  // The return value 1, IER 263 and a verify message tell the caller that the matrix had no effect
  // on this element.
  EXPECT_EQ(sotrfr(form, shift, check, w1, w2, ier), 1);
  EXPECT_EQ(ier, 263);
  ASSERT_NE(hostlog::last(hostlog::Kind::Verify), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Verify)->code, 799);
}

TEST_F(Forms, KlbornSensesAndSkins) {
  const auto f = squares(7);
  // Two domains of 3 and 4 faces: faces 1 to 3 belong to skin 1, faces 4 to 7 to skin 2. Only face
  // 4 has sense -1.
  fx::Words record = fx::boundaryRecord({3, 4}, {1, 1, 1, -1, 1, 1, 1});
  const I4 volume = fx::make(7, 0, f, {{2, record}});
  fx::Words offsetSkin(2, 0);
  rec::SkinOrientation::setHead(offsetSkin.data(), 1);
  // The sign of the offset carries the sense, so -0.5 reads as -1.
  rec::SkinOrientation::setValue(offsetSkin.data(), 1, -0.5f);
  const I4 skin = fx::make(13, 0, {f[0]}, {{31, offsetSkin}});
  // One word announces 7 faces but has no room for their senses.
  fx::Words shortRecord(1, 0);
  rec::BoundaryRecord::setDomains(shortRecord.data(), 1);
  rec::BoundaryRecord::setFaces(shortRecord.data(), 1, 7);
  const I4 noSenses = fx::make(7, 0, f, {{2, shortRecord}});
  struct Case {
    const char* what;
    I4 element, n, result, ier, sense, skin;
  };
  // Seven sense bytes leave one spare byte, so face 8 can be read but belongs to no skin (161),
  // while face 9 is beyond the record (256). The offset skin returns 1 with IER 291 and still
  // delivers its sense and skin number.
  for (const Case& c : std::vector<Case>{{"face 4 of the second skin", volume, 4, 0, 0, -1, 2},
                                        {"face 3", volume, 3, 0, 0, 1, 1},
                                        {"face 8: room but no skin", volume, 8, 1, 161, 0, 0},
                                        {"face 9: past the record", volume, 9, 1, 256, 0, 0},
                                        {"n 0", volume, 0, 1, 256, 0, 0},
                                        {"record without sense bytes", noSenses, 1, 1, 256, 0, 0},
                                        {"offset skin", skin, 1, 1, 291, -1, 1},
                                        {"a face", f[0], 1, 1, 27, 0, 0}}) {
    SCOPED_TRACE(c.what);
    I4 sense = 0, sk = 0, ier = 0;
    EXPECT_EQ(klborn(c.element, c.n, sense, sk, ier), c.result);
    EXPECT_EQ(ier, c.ier);
    // A 0 in the table's sense column marks the cases where only the result and IER are checked.
    if (c.sense != 0) {
      EXPECT_EQ(sense, c.sense);
      EXPECT_EQ(sk, c.skin);
    }
  }
}

}  // namespace
