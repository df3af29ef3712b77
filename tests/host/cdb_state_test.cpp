// Work-zone words, visual attribute words and levels, states, element-query calls, text
// records, families, verification messages.

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

// Writes element state through one store call, reads it back through another and compares the
// answers with literal values, on small models built by the fixture. The work-zone word links
// several tests: modiztr sets it, nettoy and ntzsol clear it, and nomedf and tabfam follow it from
// one element to the next. Visual words are edited in a local variable and reach an element
// through modvis. Many outputs start at -1, so that an answer of 0 must have been written by the
// call.
class CdbState : public StoreTest {};

TEST_F(CdbState, WorkZoneWordsPersistUntilNettoy) {
  const TwoFaces t = twoFaces();
  I4 value = -1;
  EXPECT_EQ(lecztr(t.a[0], value), 0);
  EXPECT_EQ(value, 0);
  const std::int8_t no = 0;
  EXPECT_EQ(modztr(t.a[0], no, 123), 0);
  EXPECT_EQ(modztr(t.b[0], 1, -7), 0);
  EXPECT_EQ(modiztr(t.faceA, 95490), 0);
  EXPECT_EQ(lecztr(t.a[0], value), 0);
  EXPECT_EQ(value, 123);
  EXPECT_EQ(lecztr(t.b[0], value), 0);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(modztr(0, 0, 1), 1);
  EXPECT_EQ(lecztr(0, value), 1);
  nettoy();
  for (I4 p : {t.a[0], t.b[0], t.faceA}) {
    lecztr(p, value);
    EXPECT_EQ(value, 0);
  }
}

TEST_F(CdbState, NtzsolClearsTheSolidItsPartsAndTheirRings) {
  const TwoFaces t = twoFaces();
  const I4 outsider = plane(7.0);
  std::vector<I4> cleared = {t.vol, t.faceA, t.faceB, t.p1, t.p2};
  for (I4 e : t.a) cleared.push_back(e);
  for (I4 e : t.b) cleared.push_back(e);
  for (const Wire& w : t.w) cleared.push_back(w.geometry);  // members of the edges' 124 rings
  // Not reached: an unrelated plane, and the line elements, which are members of the 122 ring
  // of a ring member, not of a part.
  std::vector<I4> kept = {outsider};
  for (const Wire& w : t.w) kept.push_back(w.element);
  // Both lists get 5 first, so a 0 afterwards can only come from ntzsol, and a 5 marks an element
  // it did not reach.
  for (I4 p : cleared) modiztr(p, 5);
  for (I4 p : kept) modiztr(p, 5);
  EXPECT_EQ(ntzsol(t.vol), 0);
  I4 value = -1;
  for (I4 p : cleared) {
    lecztr(p, value);
    EXPECT_EQ(value, 0) << hosttest::describe(p);
  }
  for (I4 p : kept) {
    lecztr(p, value);
    EXPECT_EQ(value, 5) << hosttest::describe(p);
  }
  EXPECT_EQ(ntzsol(0), 1);
  // Again, with elements made in between (the store grown): the elements seen by the first
  // call are visited again.
  plane(8.0);
  // The first call left these words at 0. Without a new non-zero value the checks below would pass
  // even if the second call did nothing.
  for (I4 p : cleared) modiztr(p, 6);
  EXPECT_EQ(ntzsol(t.vol), 0);
  for (I4 p : cleared) {
    lecztr(p, value);
    EXPECT_EQ(value, 0) << hosttest::describe(p);
  }
}

TEST_F(CdbState, VisualWordsFollowTheStandInBitLayout) {
  I4 word = 0;
  veestd(word);
  EXPECT_EQ(word, 0x00020100);
  EXPECT_EQ(velshp(word), -1);
  // velshp reads bit 17 as -1 when set and 0 when clear. Clearing it takes 0x00020100 to
  // 0x00000100, and bit 8 stays.
  veeshp(0, word);
  EXPECT_EQ(velshp(word), 0);
  EXPECT_EQ(word, 0x00000100);
  veeshp(static_cast<std::int8_t>(-1), word);
  EXPECT_EQ(word, 0x00020100);
  // Bit 0 of the argument is copied to bit 16: 1 gives 0x00030100, and 2 clears it again.
  veedtp(1, word);
  EXPECT_EQ(word, 0x00030100);
  veedtp(2, word);  // bit 0 clear: false
  EXPECT_EQ(word, 0x00020100);
  // The low byte of the argument replaces bits 8 to 15. Of 0x1AB only 0xAB is kept; its bit 8 must
  // not spill into bit 16, which would give 0x0003AB00.
  veeatl(0x1AB, word);
  EXPECT_EQ(word, 0x0002AB00);
  // The colour fills the low byte: 125 is 0x7D.
  veecol(word, 125);
  EXPECT_EQ(velcol(word), 125);
  EXPECT_EQ(word, 0x0002AB7D);
  // The value itself is not stored: 124 just sets bit 18, turning 0x0002AB7D into 0x0006AB7D, and
  // 0 clears that bit.
  veeael(word, 124);
  EXPECT_EQ(word, 0x0006AB7D);
  veeael(word, 0);
  EXPECT_EQ(word, 0x0002AB7D);
  const I4 before = word;
  veeres(word);
  EXPECT_EQ(word, before);
  // Per element: the standard word at creation; modvis / lecivi; levels.
  const I4 p = plane();
  I4 v = 0;
  EXPECT_EQ(lecivi(p, v), 0);
  EXPECT_EQ(v, 0x00020100);
  // The word is now 0x0002AB7D, which differs from the creation value, so the read below cannot
  // pass on the default.
  EXPECT_EQ(modvis(p, word), 0);
  EXPECT_EQ(lecivi(p, v), 0);
  EXPECT_EQ(v, word);
  EXPECT_EQ(lecivi(0, v), 1);
  EXPECT_EQ(modvis(0, v), 1);
  I4 level = -1;
  EXPECT_EQ(lecniv(p, level), 0);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(modniv(p, 12), 0);
  EXPECT_EQ(lecniv(p, level), 0);
  EXPECT_EQ(level, 12);
  EXPECT_EQ(lecniv(0, level), 1);
  EXPECT_EQ(modhea(p, 1), 0);
  EXPECT_EQ(modhea(0, 1), 1);
}

TEST_F(CdbState, QueryCallsConvertReferencesAndChangeTheModelForTheFrame) {
  const I4 m1 = blk::currentModel();
  const I4 m3 = hosttest::newModel();
  // The model change lasts from giuope to giuclo: giuchg makes m3 current, plane() then puts its
  // element in m3, and giuclo brings m1 back.
  giuope();
  I4 ier = -1;
  EXPECT_EQ(giuchg(m3, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(blk::currentModel(), m3);
  const I4 p = plane();
  I4 model = 0;
  rececc(p, model);
  EXPECT_EQ(model, m3);
  giuclo(0);
  EXPECT_EQ(blk::currentModel(), m1);
  // An element that is not a model is refused with 27, and the current model stays as it was.
  EXPECT_EQ(giuchg(p, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(blk::currentModel(), m1);
  // References are element numbers.
  I4 number = 0;
  giurec(p, number, ier);
  I4 pointer = 0, type = 0, word = -1, allowed = -1;
  // The lookup by number does not depend on the current model: p was made in m3 and is found while
  // m1 is current.
  EXPECT_EQ(giucnv(number, pointer, type, word, allowed, ier), 0);
  EXPECT_EQ(pointer, p);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(allowed, 1);
  cdb::NewElement ind;
  ind.type = 232;
  ind.subtype = 5;
  const I4 q = make(ind);
  giurec(q, number, ier);
  EXPECT_EQ(giucn1(number, pointer, type, word, allowed, ier), 0);
  EXPECT_EQ(type, 5);  // resolved
  EXPECT_EQ(giucnv(p, pointer, type, word, allowed, ier), 1);  // a pointer is no reference
  EXPECT_EQ(ier, 27);
  I4 state = -1, flag = -1;
  EXPECT_EQ(giutws(m1, state, flag), 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(flag, 0);
  // Sets what giutws answers from here on; before this call both outputs were 0.
  hosttest::setGiutws(2, 1);
  EXPECT_EQ(giutws(m1, state, flag), 0);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(giuwst(1, 2, 0, ier), 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(CdbState, SizeMatrixAndVisibilityQueries) {
  const TwoFaces t = twoFaces();
  I4 value = -1, ier = -1;
  EXPECT_EQ(giuesi(t.vol, 1, value, ier), 0);
  EXPECT_EQ(value, 2);  // one word of counts, one of senses
  EXPECT_EQ(giues2(t.w[0].element, 1, value, ier), 0);
  EXPECT_EQ(value, 0);
  I4 first = -1, second = -1;
  EXPECT_EQ(giuema(t.p1, 1, first, second, ier), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(giuem2(t.faceA, 1, first, second, ier), 0);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(giuema(0, 1, first, second, ier), 1);
  EXPECT_EQ(ier, 27);
  I4 number = 0;
  // giuvis takes the element's number, while modvis and lecivi take its pointer.
  giurec(t.faceA, number, ier);
  // Starting from an all-zero word shows that bit 17 is the one bit giuvis(number, 0) sets. It is
  // the bit velshp reads as -1.
  modvis(t.faceA, 0);
  EXPECT_EQ(giuvis(number, 0), 0);
  I4 word = 0;
  lecivi(t.faceA, word);
  EXPECT_EQ(word, 1 << 17);
}

TEST_F(CdbState, TextRecordsHaveOneItemOfFiveWords) {
  const R8 point[3] = {1.5, -2.0, 3.25};
  std::uint64_t record[80] = {};
  I4 count = 0;
  EXPECT_EQ(texecr(1, 0x00020100, 2, 1, point, 77, 1, 0, 1, 0, 0, 0, 0, record, count), 0);
  EXPECT_EQ(count, 5);
  // The first word packs three values: two 16-bit ones (1 and the length 5) in bytes 0 to 3, then
  // the visual word in bytes 4 to 7. Words 2 to 4 hold the point, and word 5 holds two 32-bit
  // values, 77 and 1.
  I2 head[2];
  std::memcpy(head, record, 4);
  EXPECT_EQ(head[0], 1);
  EXPECT_EQ(head[1], 5);
  I4 vis = 0;
  std::memcpy(&vis, reinterpret_cast<std::byte*>(record) + 4, 4);
  EXPECT_EQ(vis, 0x00020100);
  EXPECT_EQ(record[1], bitsOf(1.5));
  EXPECT_EQ(record[3], bitsOf(3.25));
  I4 tail[2];
  std::memcpy(tail, &record[4], 8);
  EXPECT_EQ(tail[0], 77);
  EXPECT_EQ(tail[1], 1);
  // Index 5 is the sixth word, one past the record, and must keep the zero it was initialised
  // with.
  EXPECT_EQ(record[5], 0u);
  // texajo writes the record as the face's zone 4, with the face's visual word.
  const I4 pl = plane();
  const I4 f = face({{edge(pl)}});
  modvis(f, 0x123);
  I4 ier = -1;
  EXPECT_EQ(texajo(f, 2, 0, point, 0, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 length = 0;
  std::byte* z = zoneAt(f, 4, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 5);
  std::memcpy(&vis, z + 4, 4);
  EXPECT_EQ(vis, 0x123);
  // zoneWord counts from 1, so word 3 is the point's second coordinate.
  EXPECT_EQ(zoneWord(f, 4, 3), bitsOf(-2.0));
  EXPECT_EQ(texajo(0, 2, 0, point, 0, 0, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(CdbState, FamiliesAreRingsThroughTheWorkZoneWords) {
  const I4 a = plane(), b = plane(), c = plane();
  I4 count = -1;
  EXPECT_EQ(nomedf(a, count), 1);  // a head whose word is 0 is a family of one
  // Closes the ring a, b, c, a. A walk can start at any member: tabfam from b lists b, c, a.
  modiztr(a, b);
  modiztr(b, c);
  modiztr(c, a);
  EXPECT_EQ(nomedf(a, count), 3);
  EXPECT_EQ(count, 3);
  I4* table = hosttest::area<I4>(3);
  I4 ier = -1;
  EXPECT_EQ(tabfam(b, 3, table, ier), 0);
  EXPECT_EQ(table[0], b);
  EXPECT_EQ(table[1], c);
  EXPECT_EQ(table[2], a);
  // A 0 further along means the walk never gets back to its head, so the count is 0. A 0 in the
  // head's own word gave 1 above.
  modiztr(c, 0);  // broken
  EXPECT_EQ(nomedf(a, count), 0);
  EXPECT_EQ(familt(ier), 0);
  // tabnp2 lists the shared planes of a model; k1 = k2 = 0.
  const I4 s1 = plane(0.0, 24), s2 = plane(1.0, 24);
  I4 k1 = -1, k2 = -1;
  I4* planes = hosttest::area<I4>(4);
  // There is room for four, but only the two planes made with 24 are listed, not a, b and c. The
  // entry after the last one is 0.
  EXPECT_EQ(tabnp2(hosttest::secondModel(), 4, 0, 0, nullptr, k1, k2, planes), 0);
  EXPECT_EQ(planes[0], s1);
  EXPECT_EQ(planes[1], s2);
  EXPECT_EQ(planes[2], 0);
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(k2, 0);
  I4 v = -1, n = -1, o1 = -1, o2 = -1, o3 = -1;
  EXPECT_EQ(lecnum(a, v, n, o1, o2, o3), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(numflg(a, 0), 0);
  I4 flag = -1;
  EXPECT_EQ(samaut(0, flag), 0);
  EXPECT_EQ(flag, 0);
}

TEST_F(CdbState, VerificationMessagesAndNames) {
  // The name is kept to six characters, dropping the "xx", and the text has 16, in line with the
  // last two arguments.
  msgver("LVISVLxx", "FORM NOT CLOSED;", 1000077, 704, 6, 16);
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Verify);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->routine, "LVISVL");
  EXPECT_EQ(e->text, "FORM NOT CLOSED;");
  EXPECT_EQ(e->element, 1000077);
  EXPECT_EQ(e->code, 704);
  char name[12];
  EXPECT_EQ(gueloc(nullptr, name, 12), 0);
  // The name is padded with blanks to the full 12 characters, with no terminator among them, so
  // the string is built with an explicit length.
  EXPECT_EQ(std::string(name, 12), "CONTEXT1    ");
  I4 ier = -1;
  EXPECT_EQ(ajopl3(plane(), 3, ier), 0);
  EXPECT_EQ(ier, 0);
}

}  // namespace
