// Definition: defele / defel1 / dftele in CurrentModel, their refusals, the injector of
// definitions, dupels, place, the model flag element, ghost mode.

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

// Defines elements in the fixture's store through defele, defel1, dftele, dupels and cdb::create,
// then reads them back with the query routines to see what was stored. Refused calls must return
// 1, set IER and leave no trace in the live count or in the parts' users. Output variables mostly
// start at values the call should not leave, such as -1, so that an expected 0 proves a write. The
// test hooks for refusals, failing places and ghost mode are armed just before the calls they
// affect, and their order matters.
class CdbDefine : public StoreTest {};

TEST_F(CdbDefine, DefeleDefinesAFaceInCurrentModelWithItsLoopTable) {
  const I4 pl = plane();
  const I4 e[3] = {edge(pl), edge(pl), edge(pl)};
  const I4 kinds[3] = {0, 0, 0};
  const Words loop = loopTable({3});
  // scratch starts at 55 so that the check after the call would show a write to it.
  I4 made = -1, ier = -1, scratch = 55;
  EXPECT_EQ(defele(blk::currentModel(), 6, 0, 3, kinds, e, 0, scratch, 2, 1, loop.data(), made, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(scratch, 55);
  ASSERT_NE(made, 0);
  I4 type = 0, subtype = 0, model = 0;
  lectyp(made, type, subtype);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(walkParts(made), (std::vector<I4>(e, e + 3)));
  // Zone 2 holds the one word passed in: 1 loop, with 3 edges, matching the three parts.
  EXPECT_EQ(zoneWord(made, 2, 1), i16x4(1, 3));
  EXPECT_EQ(rececc(made, model), 0);
  EXPECT_EQ(model, blk::currentModel());
  // Permanent, with the standard visual word.
  EXPECT_EQ(leltem(made), 0);
  EXPECT_EQ(lelovl(made), 0);
  I4 word = 0;
  EXPECT_EQ(lecivi(made, word), 0);
  EXPECT_EQ(word, 0x00020100);
  I4 uses = 0;
  // The new face is the only user of the edge.
  EXPECT_EQ(lecnfi(e[1], uses), 1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
}

TEST_F(CdbDefine, DefeleRefusesABadModelOrPartAndMakesNothing) {
  const I4 pl = plane();
  const I4 e1 = edge(pl);
  const std::size_t count = hosttest::liveCount();
  const I4 kinds[2] = {0, 0};
  const Words loop = loopTable({1});
  I4 made = -1, ier = -1;
  // Null, a plane, the standards element and 1 are all refused as models.
  for (I4 model : {0, pl, hosttest::standardsElement(), 1}) {
    // Reset on each pass, otherwise the 0 left by the previous refusal would satisfy the check.
    made = -1;
    EXPECT_EQ(defele(model, 6, 0, 1, kinds, &e1, 0, 0, 2, 1, loop.data(), made, ier), 1) << model;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(ier, 27);
  }
  const I4 parts[2] = {e1, 999};
  EXPECT_EQ(defele(blk::currentModel(), 6, 0, 2, kinds, parts, 0, 0, 2, 1, loop.data(), made, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hosttest::liveCount(), count);
  I4 uses = 0;
  // e1 stands before the bad part in the list, so a count of 0 shows that the refused definition
  // did not leave it marked as used.
  EXPECT_EQ(lecnfi(e1, uses), 0);
  // A zone number out of range with a record is a bad argument too.
  EXPECT_EQ(defele(blk::currentModel(), 6, 0, 1, kinds, &e1, 0, 0, 300, 1, loop.data(), made, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(CdbDefine, ALoopTableThatDoesNotCountThePartsIsOnlyAWarning) {
  const I4 pl = plane();
  const I4 e[2] = {edge(pl), edge(pl)};
  const I4 kinds[2] = {0, 0};
  // The table claims 3 edges while only 2 parts are passed; the face is made all the same, and the
  // Warning names it.
  const Words loop = loopTable({3});
  I4 made = 0, ier = -1;
  EXPECT_EQ(defele(blk::currentModel(), 6, 0, 2, kinds, e, 0, 0, 2, 1, loop.data(), made, ier), 0);
  EXPECT_NE(made, 0);
  const hostlog::Entry* w = hostlog::last(hostlog::Kind::Warning);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->routine, "DEFELE");
  EXPECT_EQ(w->element, made);
  // The store check reports this mismatch and nothing else.
  EXPECT_EQ(hosttest::checkStore().size(), 1u);
  // Mend it for the teardown check.
  const Words good = loopTable({2});
  EXPECT_EQ(defdes(made, 2, 1, good.data(), ier), 0);
}

TEST_F(CdbDefine, Defel1SkipsNullPartsAndGivesACanonicalCurveItsSupportPlane) {
  const I4 pl = plane();
  // ccvcan: (1, 24, ATTR), ATTR's first word the plane.
  I4* attr = hosttest::area<I4>(4);
  // Only this first word counts as a part, since the call gives one part of kind 24.
  attr[0] = pl;
  const I4 kind24 = 24, link122 = 122;
  char text[1] = {' '};
  const std::uint64_t record[7] = {1, 2, 3, 4, 5, 6, 7};
  I4 made = 0, ier = -1;
  EXPECT_EQ(defel1(blk::currentModel(), 248, 0, 1, &link122, 1, &kind24, attr, 0, text, 2, 7, record, made, ier, 1),
            0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(text[0], ' ');  // never written
  std::vector<I4> flags;
  EXPECT_EQ(walkParts(made, &flags), (std::vector<I4>{pl}));
  EXPECT_EQ(flags, (std::vector<I4>{24}));
  I4 support = 0, type = 0;
  EXPECT_EQ(recfon(made, support, type), 0);
  // No support is passed separately: the plane given as the part of kind 24 is found as the
  // support.
  EXPECT_EQ(support, pl);
  EXPECT_EQ(type, 4);
  // A part pointer of 0 is skipped; length 0 defines no zone (defbrp).
  const I4 parts[3] = {0, pl, 0};
  const I4 kinds[3] = {22, 22, 22};
  I4 word = 0;
  EXPECT_EQ(defel1(blk::currentModel(), 254, 1, 0, nullptr, 3, kinds, parts, 0, &word, 2, 0, nullptr, made, ier),
            0);
  I4 count = 0;
  // Of the three entries {0, pl, 0} one part remains.
  EXPECT_EQ(lectp0(made, count), 1);
  I4 a = 0, len = 0;
  EXPECT_EQ(adres1(made, 2, a, len), 1);
}

TEST_F(CdbDefine, DfteleMakesTemporaryOverlayElements) {
  const I4 pl = plane();
  const I4 kinds[1] = {0};
  const std::uint64_t record[2] = {9, 9};
  I4 made = 0, ier = -1;
  EXPECT_EQ(dftele(blk::currentModel(), 254, 0, 1, 0, 0, kinds, &pl, 2, 2, record, made, ier), 0);
  // These queries answer -1 for yes and 0 for no, as the permanent face in the first test shows.
  EXPECT_EQ(leltem(made), -1);
  EXPECT_EQ(lelovl(made), -1);
  EXPECT_FALSE(cdb::flags(made).mayServePermanent);
  EXPECT_EQ(hosttest::temporaryCount(), 1u);
  I4 pointer = 0, type = 0, word = 0, allowed = -1, number = 0;
  giurec(made, number, ier);
  // The number from giurec leads back to the element, and allowed must agree with
  // mayServePermanent being false.
  EXPECT_EQ(giucnv(number, pointer, type, word, allowed, ier), 0);
  EXPECT_EQ(allowed, 0);
  EXPECT_EQ(mbueff(made, ier), 0);
  EXPECT_EQ(hosttest::temporaryCount(), 0u);
}

TEST_F(CdbDefine, TheDefinitionInjectorRefusesTheNthDefinition) {
  const I4 pl = plane();
  // The argument says which definition is refused, counted from here: the first succeeds, the
  // second gives IER 36, and the third succeeds because the refusal happens once.
  hosttest::refuseDefinitions(2);
  const I4 kinds[1] = {0};
  I4 made = 0, ier = 0;
  EXPECT_EQ(defele(blk::currentModel(), 8, 0, 0, kinds, &pl, 0, 0, 2, 0, nullptr, made, ier), 0);
  EXPECT_NE(made, 0);
  EXPECT_EQ(defele(blk::currentModel(), 8, 0, 0, kinds, &pl, 0, 0, 2, 0, nullptr, made, ier), 1);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(ier, 36);
  cdb::NewElement e;
  e.type = 8;
  EXPECT_NE(cdb::create(e, ier), 0);
  // The counter also covers cdb::create called directly, not just defele.
  hosttest::refuseDefinitions(1);
  EXPECT_EQ(cdb::create(e, ier), 0);
  EXPECT_EQ(ier, 36);
  EXPECT_NE(cdb::create(e, ier), 0);
}

TEST_F(CdbDefine, DupelsCopiesTheElementAndALinesGeometry) {
  const Wire w = line();
  I4 ier = -1;
  // Visual word, level and work value are all set away from what a new line has, so the copy shows
  // which are carried over: the first two are, the 44 becomes 0.
  modvis(w.element, 0x00020105);
  modniv(w.element, 3);
  modztr(w.element, 0, 44);
  I4 copy = 0;
  EXPECT_EQ(dupels(w.element, 1, copy, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_NE(copy, w.element);
  I4 type = 0, subtype = 0, word = 0, level = 0, work = -1;
  lectyp(copy, type, subtype);
  EXPECT_EQ(type, 2);
  lecivi(copy, word);
  EXPECT_EQ(word, 0x00020105);
  lecniv(copy, level);
  EXPECT_EQ(level, 3);
  lecztr(copy, work);
  EXPECT_EQ(work, 0);
  I4 g = 0;
  // The copy has a geometric element of its own on chain 122; sharing the original's would let a
  // change to one line alter the other.
  EXPECT_EQ(lecchn(122, copy, 0, g), 0);
  EXPECT_NE(g, w.geometry);
  lectyp(g, type, subtype);
  EXPECT_EQ(type, 246);
  EXPECT_EQ(zoneWord(g, 3, 2), bitsOf(1.0));
  EXPECT_NE(zoneAt(g, 3), zoneAt(w.geometry, 3));  // copied to a new place
  // An edge keeps its support and parts; it gets no rings and no users.
  const I4 pl = plane();
  const I4 e = edge(pl, w.geometry);
  EXPECT_EQ(dupels(e, 0, copy, ier), 0);
  I4 support = 0;
  EXPECT_EQ(recfon(copy, support, type), 0);
  EXPECT_EQ(support, pl);
  EXPECT_EQ(walkParts(copy), (std::vector<I4>{pl}));
  // The original edge lies on w.geometry, but its copy is not entered in a 124 ring.
  EXPECT_EQ(recchn(copy, 124), 1);
  EXPECT_EQ(dupels(0, 0, copy, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(CdbDefine, PlaceReservesRoomUnlessTheHookMakesItFail) {
  I4 placement = 0, second = 9, ier = -1;
  EXPECT_EQ(place(7, 10, placement, second, ier), 0);
  EXPECT_EQ(placement, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(ier, 0);
  // Unlike refuseDefinitions, the argument is a number of failures: the next two calls fail, the
  // third succeeds. place and placet share the count, and tasdat in between does not reset it.
  hosttest::failPlace(2);
  EXPECT_EQ(place(7, 10, placement, second, ier), 1);
  EXPECT_EQ(ier, 36);
  tasdat();
  EXPECT_EQ(placet(7, 10, placement, second, ier), 1);
  EXPECT_EQ(placet(7, 10, placement, second, ier), 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(CdbDefine, AModelHasOneFlagElement) {
  const I4 m1 = blk::currentModel();
  I4 flag = -1, ier = -1;
  // Looking for a flag element does not make one: recfan returns 1 with a flag of 0 until deffan
  // has run.
  EXPECT_EQ(recfan(m1, flag), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(deffan(m1, flag, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(flag, type, subtype);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(subtype, 3);
  I4 again = 0;
  // A second deffan returns the existing element, so callers may repeat it.
  EXPECT_EQ(deffan(m1, again, ier), 0);
  EXPECT_EQ(again, flag);
  EXPECT_EQ(recfan(m1, again), 0);
  EXPECT_EQ(again, flag);
  // The flag element is itself not a model, so it is refused as one.
  EXPECT_EQ(deffan(flag, again, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(CdbDefine, ElementsMadeInGhostModeCarryTheGhostFlag) {
  EXPECT_FALSE(cdb::ghostMode());
  const I4 before = plane();
  hosttest::setGhostMode(true);
  EXPECT_TRUE(cdb::ghostMode());
  const I4 ghost = plane();
  // The mode is switched off before the flags are read, which shows that the flag is fixed when
  // the element is made: the later plane keeps it and the earlier one never gets it.
  cdb::setGhostMode(false);
  EXPECT_EQ(lelfan(before), 0);
  EXPECT_EQ(lelfan(ghost), -1);
  EXPECT_TRUE(cdb::flags(ghost).ghost);
  EXPECT_EQ(lelfan(0), 0);
  // autfon / autfof: a depth counter; closing at depth 0 is a Warning.
  autfon();
  autfon();
  autfof();
  autfof();
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
  autfof();
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 1u);
}

}  // namespace
