// FR0 and FR2 explicit boundaries: creation and reading (crefr0, fr0cpt, fr0gpt, blecfr,
// crefr2, deffr2, plnfr2, fr2gpl, fr2gplt, fr2bpl), the listing expfr2 and the checks
// fr2ver, fr2vco, fr2darb.

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "boundaries/boundaries.h"
#include "elements/growlist.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/queryframe.h"
#include "support/fr1fixtures.h"
#include "support/refusal.h"

namespace {

using namespace fr1fx;
using hostmodel::num;

// Covers FR0 point boundaries and FR2 face boundaries: creation, readers, listing and checks.
// Records are compared with the raw words of their zones as well as through the readers, so that a
// creator and a reader sharing one mistake cannot hide it. Some calls take element numbers and
// others pointers, and num and ptr convert between them: crefr0 and crefr2 give pointers, while
// crefr1 and plnfr2 give numbers. Checks that open query frames or tables must have closed them on
// return, and the trace log is cleared before a call whose traces are examined.
class Fr2 : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// A view into an element's zone, not a copy. The length is in 8-byte words.
struct Zone {
  const std::byte* at = nullptr;
  I4 length = 0;
};
// Takes a pointer, not an element number. If the zone cannot be found, the result has a null start
// and length 0, so callers that load from it rely on the zone being there.
Zone zone(I4 pointer, I4 z) {
  I4 address = 0, length = 0;
  if (adres1(pointer, z, address, length) != 0) return {};
  return {blk::zoneStart(address), length};
}

// The box is the extent of the points grown by TOL(1) on every side: x spans 0 to 3, y spans -1 to
// 4 and z spans 0 to 5 before the growth.
TEST_F(Fr2, Crefr0BoxesAndReaders) {
  const R8 t = blk::TOL(1);
  const std::vector<I4> three = {hostmodel::point({0, 1, 2}), hostmodel::point({3, -1, 5}),
                                 hostmodel::point({1, 4, 0})};
  I4 fr0 = -1, ier = -1;
  // crefr0 takes pointers to the points, while fr0gpt further down gives element numbers, hence
  // the num() in that comparison.
  crefr0(3, three.data(), fr0, ier);
  ASSERT_EQ(ier, 0);
  I4 type = 0, subtype = 0;
  lectyp(fr0, type, subtype);
  EXPECT_EQ(type, 253);
  EXPECT_EQ(subtype, 50);
  const auto record = rec::load<rec::Fr0Record>(zone(fr0, 2).at);
  EXPECT_EQ(record.points, 3);
  // The bound is computed in double precision and then rounded to single, since the record stores
  // its box in single precision.
  EXPECT_FLOAT_EQ(record.box.xmin, R4(0 - t));
  EXPECT_FLOAT_EQ(record.box.xmax, R4(3 + t));
  EXPECT_FLOAT_EQ(record.box.ymin, R4(-1 - t));
  EXPECT_FLOAT_EQ(record.box.ymax, R4(4 + t));
  EXPECT_FLOAT_EQ(record.box.zmin, R4(0 - t));
  EXPECT_FLOAT_EQ(record.box.zmax, R4(5 + t));
  I4 n = -1;
  fr0cpt(num(fr0), n, ier);
  EXPECT_EQ(n, 3);
  std::vector<I4> points(3, 0);
  fr0gpt(num(fr0), n, points.data(), ier);
  ASSERT_EQ(n, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(points[std::size_t(k)], num(three[std::size_t(k)]));
  // one point: a cube of side 2 TOL(1); blecfr reads it from word 3
  const I4 one = hostmodel::point({7, 7, 7});
  crefr0(1, &one, fr0, ier);
  R8 box[6];
  ASSERT_EQ(blecfr(fr0, box, ier), 0);
  // The bounds near 7 were rounded to single precision, so the side 2 TOL(1) can be recovered only
  // approximately.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(box[2 * k + 1] - box[2 * k], 2 * t, 1e-5);
  // none
  hostlog::clear();
  // A count of 0 is refused and the old result overwritten with 0. The code 2701 does not follow
  // the pattern of stage times 1000 plus error seen with crefr1.
  crefr0(0, &one, fr0, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(fr0, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2701);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "CREFR0;");
}

// The box starts at word 3 in a VEL and an FR0 but at word 4 in an FR1, so the reader has to
// choose the offset by kind.
TEST_F(Fr2, BlecfrReadsEachKindsBox) {
  const auto vel = hostmodel::box({0, 0, 0}, {1, 2, 3}, true);
  const I4 p = hostmodel::point({0, 0, 0});
  I4 fr0 = 0, ier = 0;
  crefr0(1, &p, fr0, ier);
  std::vector<I4> senses(3, 0);
  Contours cs = lines({{{V3{0, 0, 0}, V3{4, 0, 0}}, {V3{4, 0, 0}, V3{4, 5, 0}}, {V3{4, 5, 0}, V3{0, 0, 0}}}});
  I4 fr1 = 0;
  crefr1(1, cs.sizes.data(), 3, cs.curves.data(), kFalse, senses.data(), fr1, ier);
  ASSERT_EQ(ier, 0);
  struct Case {
    const char* what;
    I4 element;
    I4 word;  // the box's first word
  };
  for (const Case& k : std::vector<Case>{{"VEL", vel.volume, 3}, {"FR0", fr0, 3}, {"FR1", hostmodel::ptr(fr1), 4}}) {
    SCOPED_TRACE(k.what);
    const auto expected = rec::load<rec::XyzBox>(zone(k.element, 2).at, k.word);
    R8 box[6] = {};
    ASSERT_EQ(blecfr(k.element, box, ier), 0);
    // Exact comparison is right here: widening a single precision value to double changes nothing.
    EXPECT_EQ(box[0], expected.xmin);
    EXPECT_EQ(box[1], expected.xmax);
    EXPECT_EQ(box[5], expected.zmax);
    // Keeps the test from passing on a box of zeros, which would satisfy the equalities if both
    // sides had read empty words.
    EXPECT_LT(box[0], box[1]);
  }
  hostlog::clear();
  R8 box[6];
  // A face is none of the kinds read here, so the call returns 1. Its trace carries the plain
  // error 27 without a stage.
  EXPECT_EQ(blecfr(vel.faces[0], box, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ICOD =          2 ( BLECFR  );");
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 27);
}

// The FR2 of a plane has a fixed form, so its two zones can be checked word by word: 8 words in
// zone 2 and 2 words in zone 59.
TEST_F(Fr2, Plnfr2WritesTheExactZonesAndTheReadersReadThem) {
  const I4 plane = hostmodel::plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  for (const I4 side : {1, -1}) {
    SCOPED_TRACE(side);
    I4 fr2 = 0, ier = -1;
    ASSERT_EQ(plnfr2(num(plane), side, fr2, ier), 0);
    const I4 p = hostmodel::ptr(fr2);
    const Zone d = zone(p, 2), s = zone(p, 59);
    ASSERT_EQ(d.length, 8);
    ASSERT_EQ(s.length, 2);
    const std::vector<I2> word1 = {0, 1, 0, 0}, word2 = {0, 0, 77, 0}, block = {3, 1, 0, 0};
    // The words are read as four 16-bit integers each. The 77 in word 2 is the value fr2ver later
    // gives for such a boundary.
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(rec::i16at(d.at, std::size_t(2 * k)), word1[std::size_t(k)]);
      EXPECT_EQ(rec::i16at(rec::word(d.at, 2), std::size_t(2 * k)), word2[std::size_t(k)]);
      EXPECT_EQ(rec::i16at(rec::word(d.at, 6), std::size_t(2 * k)), block[std::size_t(k)]);
    }
    const auto box = rec::load<rec::XyzBox>(d.at, 3);
    // The expected bounds depend on tolerances alone. The plane's origin (1, 2, 3) has no part in
    // them.
    EXPECT_FLOAT_EQ(box.xmin, R4(blk::TOL(1) - blk::TOL(3)));
    EXPECT_FLOAT_EQ(box.zmax, R4(blk::TOL(3) - blk::TOL(1)));
    EXPECT_EQ(rec::load<std::uint64_t>(d.at, 7), 0U);
    EXPECT_EQ(rec::i32at(rec::word(d.at, 8), 0), 1);
    EXPECT_EQ(rec::i32at(rec::word(d.at, 8), 4), 0);
    EXPECT_EQ(rec::i16at(s.at, 0), 1);
    EXPECT_EQ(rec::i16at(s.at, 2), 1);
    // The side is kept in one byte, the first of the second word: all bits set for side 1 and zero
    // for side -1.
    EXPECT_EQ(rec::get<std::uint8_t>(s.at, 8), side == 1 ? 0xFF : 0x00);
    I4 got = 0, gotSide = 0;
    ASSERT_EQ(fr2gpl(fr2, got, gotSide, ier), 0);
    EXPECT_EQ(got, num(plane));
    EXPECT_EQ(gotSide, side);
    // fr2gplt: a new plane, its normal negated for side -1
    I4 copy = 0;
    // Unlike fr2gpl, which gives the original plane and the side apart, this call builds the side
    // into a new plane.
    ASSERT_EQ(fr2gplt(fr2, copy, gotSide, ier), 0);
    ASSERT_NE(copy, num(plane));
    const auto own = rec::load<rec::PlaneRecord>(zone(plane, 2).at);
    const auto made = rec::load<rec::PlaneRecord>(zone(hostmodel::ptr(copy), 2).at);
    // Negating u while keeping v turns the normal over: for side -1, (-1, 0, 0) x (0, 1, 0) = (0,
    // 0, -1). The origin stays where it was.
    EXPECT_DOUBLE_EQ(made.ux, side * own.ux);
    EXPECT_DOUBLE_EQ(made.vy, own.vy);
    EXPECT_DOUBLE_EQ(made.z0, own.z0);
    I4 ct = 0, cs = 0;
    lectyp(hostmodel::ptr(copy), ct, cs);
    EXPECT_EQ(cs, 24);
    I4 isPlane = 0;
    R8 values[9];
    ASSERT_EQ(fr2bpl(fr2, isPlane, values, gotSide, ier), 0);
    EXPECT_EQ(isPlane, 1);
    EXPECT_EQ(gotSide, side);
    // The nine reals are those of the stored plane, bit for bit, for side -1 too, so a caller has
    // to apply the side itself.
    EXPECT_EQ(std::memcmp(values, zone(plane, 2).at, sizeof values), 0);
  }
  hostlog::clear();
  I4 fr2 = -1, ier = -1;
  // The side must be 1 or -1. For 0 the call is refused at stage 5, so the trace code is 5 x 1000
  // + 27.
  EXPECT_EQ(plnfr2(num(plane), 0, fr2, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 5027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, " PLNFR2 ");
}

// The FR2 of the box's faces, as crefr2 writes it.
I4 boxFr2(const hostmodel::Box& b) {
  const std::vector<I4> faces(b.faces.begin(), b.faces.end()), senses(6, 1);
  const I4 count = 6;
  I4 fr2 = 0, ier = -1;
  crefr2(0, 1, &count, faces.data(), senses.data(), fr2, ier);
  EXPECT_EQ(ier, 0);
  return fr2;
}

TEST_F(Fr2, Crefr2OfTheBoxAndDeffr2Closed) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 fr2 = boxFr2(b);
  I4 type = 0, subtype = 0;
  lectyp(fr2, type, subtype);
  EXPECT_EQ(type, 253);
  EXPECT_EQ(subtype, 52);
  const Zone d = zone(fr2, 2), s = zone(fr2, 59);
  I4 ier = -1;
  // The two zones have to agree with each other and with the count of six faces.
  EXPECT_EQ(voveco(d.at, d.length, s.at, s.length, 6, ier), 0);
  // the FR2 of the box is no FR2 of a plane
  I4 plane = -1, side = 7;
  // A boundary that does not come from a plane is not an error: the plane is 0 and the side is
  // left alone, which the 7 shows. Callers must test the plane before using the side.
  ASSERT_EQ(fr2gpl(num(fr2), plane, side, ier), 0);
  EXPECT_EQ(plane, 0);
  EXPECT_EQ(side, 7);
  // on a VEL: plane 0
  const auto vel = hostmodel::box({0, 0, 0}, {1, 1, 1}, true);
  ASSERT_EQ(fr2gpl(num(vel.volume), plane, side, ier), 0);
  EXPECT_EQ(plane, 0);
  // closed: two traces
  hostlog::clear();
  // -1 is the one-byte form of a true logical.
  const std::int8_t yes = -1;
  I4 made = -1;
  const std::vector<I4> zeros(6, 0), faces(b.faces.begin(), b.faces.end());
  // The zones come from a boundary that was just found consistent, so the closed flag is the one
  // thing left to refuse.
  EXPECT_EQ(deffr2(0, yes, d.at, d.length, s.at, s.length, faces.data(), zeros.data(), 6, made, ier), 1);
  EXPECT_EQ(ier, 89);
  EXPECT_EQ(made, 0);
  std::vector<std::pair<std::string, I4>> traces;
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace) traces.emplace_back(e.text, e.code);
  // The whole log is compared, so both the order of the two traces and their number matter.
  EXPECT_EQ(traces, (std::vector<std::pair<std::string, I4>>{{"LFERM=.TRUE. NEST PAS IMPLEMENTE;", 6},
                                                             {"DEFFR2  ", 6089}}));
}

// The three parallel lists filled by expfr2: the faces per skin, the faces and their senses.
// Nothing is freed automatically, so release() has to be called after a run that may have made
// tables.
struct Lists {
  I4 *sizeArea = hosttest::area<I4>(4), *faceArea = hosttest::area<I4>(4), *senseArea = hosttest::area<I4>(4);
  GrowList sizes{0, 0, 0, 0, 2}, faces{0, 0, 0, 0, 2}, senses{0, 0, 0, 0, 2};
  I4 skins = -1, ier = -1;
  void run(I4 element) { expfr2(element, skins, sizeArea, sizes, faceArea, faces, senseArea, senses, ier); }
  // Copies the entries out, counting from 1, so the result stays usable after the list is
  // released.
  std::vector<I4> get(V area, const GrowList& l) const {
    std::vector<I4> v;
    for (I4 k = 1; k <= l.count; ++k) v.push_back(growlist::entry<I4>(area, l, k));
    return v;
  }
  std::vector<I4> faceList() { return get(faceArea, faces); }
  std::vector<I4> senseList() { return get(senseArea, senses); }
  std::vector<I4> sizeList() { return get(sizeArea, sizes); }
  // A handle of 0 means that the entries fit in the area and there is no table to free.
  void release() {
    for (GrowList* l : {&sizes, &faces, &senses})
      if (l->handle != 0) detes(l->handle);
  }
};

TEST_F(Fr2, Expfr2ListsEachKind) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 planeFr2 = 0, ier = -1;
  ASSERT_EQ(plnfr2(num(plane), -1, planeFr2, ier), 0);
  const std::size_t tables = hosttest::liveTableCount();
  Lists l;
  // expfr2 takes a pointer, while plnfr2 gave a number. The single entry is the plane itself, also
  // as a pointer, and fits without a table.
  l.run(hostmodel::ptr(planeFr2));
  ASSERT_EQ(l.ier, 0);
  EXPECT_EQ(l.skins, 1);
  EXPECT_EQ(l.faces.handle, 0) << "no table";
  EXPECT_EQ(l.faces.capacity, 1);
  EXPECT_EQ(l.faceList(), std::vector<I4>{plane});
  EXPECT_EQ(l.senseList(), std::vector<I4>{-1});
  EXPECT_EQ(l.sizeList(), std::vector<I4>{1});
  EXPECT_EQ(hosttest::liveTableCount(), tables);

  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto vel = hostmodel::box({0, 0, 0}, {1, 1, 1}, true);
  const std::vector<I4> boxFaces(box.faces.begin(), box.faces.end()), velFaces(vel.faces.begin(), vel.faces.end());
  // The skin gets -1 for its second face, but the listing reports 0 there, whereas the FR2 of a
  // plane reports -1 for its reversed side. Code that reads the senses must allow for both forms.
  const I4 skin = hostmodel::skin(boxFaces, {1, -1, 1, 1, 1, 1});
  const I4 fr2 = boxFr2(box);
  struct Case {
    const char* what;
    I4 element;
    std::vector<I4> faces, senses;
  };
  for (const Case& k : std::vector<Case>{{"volume", box.volume, boxFaces, {1, 1, 1, 1, 1, 1}},
                                         {"VEL", vel.volume, velFaces, {1, 1, 1, 1, 1, 1}},
                                         {"skin", skin, boxFaces, {1, 0, 1, 1, 1, 1}},
                                         {"FR2", fr2, boxFaces, {1, 1, 1, 1, 1, 1}}}) {
    SCOPED_TRACE(k.what);
    Lists m;
    m.run(k.element);
    ASSERT_EQ(m.ier, 0);
    EXPECT_EQ(m.skins, 1);
    EXPECT_EQ(m.sizeList(), std::vector<I4>{6});
    EXPECT_EQ(m.faceList(), k.faces);
    EXPECT_EQ(m.senseList(), k.senses);
    m.release();
  }
  // refusals
  const I4 p = hostmodel::point({0, 0, 0});
  I4 fr0 = 0;
  crefr0(1, &p, fr0, ier);
  Contours cs = lines({{{V3{0, 0, 0}, V3{1, 0, 0}}, {V3{1, 0, 0}, V3{0, 0, 0}}}});
  std::vector<I4> senses(2, 0);
  I4 fr1 = 0;
  crefr1(1, cs.sizes.data(), 2, cs.curves.data(), kFalse, senses.data(), fr1, ier);
  // Elements of the wrong kind give 27 and a null element gives 88. In both cases the skin count
  // is set to 0 and no table is made.
  for (const auto& [element, code] : std::vector<std::pair<I4, I4>>{
           {fr0, 27}, {hostmodel::ptr(fr1), 27}, {0, 88}, {box.faces[0], 27}}) {
    Lists m;
    m.run(element);
    EXPECT_EQ(m.ier, code) << element;
    EXPECT_EQ(m.skins, 0);
    EXPECT_EQ(m.faces.handle, 0);
  }
}

struct Case0 {
  const char* what;
  I4 element;
};

TEST_F(Fr2, Fr2verAndFr2vco) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 fr2 = boxFr2(box);
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 planeFr2 = 0, ier = -1, value = -1;
  ASSERT_EQ(plnfr2(num(plane), 1, planeFr2, ier), 0);
  // An element gives the value held in its record, 77 for a plane's FR2. The arguments 0, -1 and
  // -2 are special and give 0, 0 and 3, while -5 is refused with 27.
  for (const auto& [element, expected] :
       std::vector<std::pair<I4, I4>>{{num(fr2), 0}, {planeFr2, 77}, {0, 0}, {-1, 0}, {-2, 3}}) {
    fr2ver(element, value, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(value, expected) << element;
  }
  fr2ver(-5, value, ier);
  EXPECT_EQ(ier, 27);

  for (const Case0& k : std::vector<Case0>{{"the box's FR2", num(fr2)},
                                           {"the box", num(box.volume)},
                                           {"a plane's FR2, despite its 77", planeFr2}}) {
    SCOPED_TRACE(k.what);
    hostlog::clear();
    I4* list = hosttest::area<I4>(4);
    GrowList given{0, 3, 7, 2, 2};
    I4 findings = -1;
    const std::size_t tables = hosttest::liveTableCount();
    // With nothing found, the count is reset to 0, the kind set by the caller stays 3, and neither
    // a trace nor a table nor an open query frame is left.
    fr2vco(1, k.element, findings, list, given, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(findings, 0);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0U);
    EXPECT_EQ(given.count, 0);
    EXPECT_EQ(given.kind, 3);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
    EXPECT_EQ(hosttest::openFrames(), 0);
  }
  // The cylinder: its lateral surface (4 x 1 cells) examined, once per face on it; a crease
  // after column 2 cuts it into two blocks, a finding.
  const auto cyl = hostmodel::cylinder({5, 5, 5}, {5, 5, 7}, 1.0);
  {
    hostlog::clear();
    GrowList given{0, 0, 0, 0, 2};
    I4 findings = -1;
    // A null list is accepted when only the number of findings is wanted. The error here is 4, so
    // stage 4 gives the trace code 4004, while the query frame's error word holds 27.
    fr2vco(1, num(cyl.volume), findings, nullptr, given, ier);
    EXPECT_EQ(ier, 4) << "a surface without its crease zone cannot be examined";
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4004);
    EXPECT_EQ(qframe::word(qframe::kErrorWord), 27);
    EXPECT_EQ(hosttest::openFrames(), 0);
  }
  // With the crease after column 2, both faces on the surface report it when the first argument is
  // 1, which makes two findings. With 0 the result is one. Without a crease there are none.
  for (const auto& [columns, all, expected] : std::vector<std::tuple<std::vector<I4>, I4, I4>>{
           {{}, 1, 0}, {{2}, 1, 2}, {{2}, 0, 1}}) {
    // Zone 45 is laid out by hand as 4 + 4 + 1 = 9 words. The first two 16-bit values give the 4 x
    // 1 cells, and a crease after column i is marked by 1.0 in word 6 + i, so column 2 is word 8.
    std::vector<std::uint64_t> z(4 + 4 + 1, 0);
    rec::setI16(z.data(), 0, 4);
    rec::setI16(z.data(), 2, 1);
    for (I4 i : columns) rec::setF64w(z.data(), 6 + i, 1.0);
    I4 address = 0;
    const std::int8_t no = 0;
    ASSERT_EQ(moddes(cyl.surface, 45, I4(z.size()), z.data(), no, address, ier), 0);
    GrowList given{0, 0, 0, 0, 2};
    I4 findings = -1;
    fr2vco(all, num(cyl.volume), findings, nullptr, given, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(findings, expected) << columns.size() << " " << all;
    // Given a single face, the same crease is reported once.
    fr2vco(1, num(cyl.faces[0]), findings, nullptr, given, ier);
    EXPECT_EQ(findings, expected == 0 ? 0 : 1) << "one face";
  }
  // an FR1: refused with the diagnostics of the element
  Contours cs = lines({{{V3{0, 0, 0}, V3{1, 0, 0}}, {V3{1, 0, 0}, V3{0, 0, 0}}}});
  std::vector<I4> senses(2, 0);
  I4 fr1 = 0;
  crefr1(1, cs.sizes.data(), 2, cs.curves.data(), kFalse, senses.data(), fr1, ier);
  GrowList given{0, 0, 0, 0, 2};
  I4 findings = -1;
  fr2vco(1, fr1, findings, nullptr, given, ier);
  EXPECT_EQ(ier, 27);
  // The query frame keeps what is needed to describe the refused element: its number, its type 253
  // and its subtype 51.
  EXPECT_EQ(qframe::word(qframe::kKind), 3);
  EXPECT_EQ(qframe::word(qframe::kValue1), fr1);
  EXPECT_EQ(qframe::word(qframe::kValue2), 253);
  EXPECT_EQ(qframe::word(qframe::kValue3), 51);
  EXPECT_EQ(hosttest::openFrames(), 0);
}

// A sound box must come through with no findings and an unchanged face list, whether or not repair
// is requested.
TEST_F(Fr2, Fr2darbOnTheBox) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  for (const I4 repair : {0, 1}) {
    SCOPED_TRACE(repair);
    std::vector<I4> faces;
    for (I4 f : box.faces) faces.push_back(num(f));
    // The call gets the list itself and could alter it, so a copy is needed to compare with.
    const std::vector<I4> before = faces;
    I4 findings = -1, ier = -1;
    const std::size_t tables = hosttest::liveTableCount();
    EXPECT_EQ(fr2darb(repair, 6, faces.data(), findings, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(findings, 0);
    EXPECT_EQ(faces, before);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

TEST_F(Fr2, RefusingEachAllocation) {
  hostmodel::Box box{};
  I4 fr2 = 0;
  std::vector<I4> faces;
  // The box and both forms of its faces are rebuilt each time, since the reset makes the old
  // references meaningless. crefr2 uses the pointers in box.faces, fr2darb the numbers in faces.
  auto setup = [&] {
    host::reset();
    box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    fr2 = boxFr2(box);
    faces.clear();
    for (I4 f : box.faces) faces.push_back(num(f));
  };
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    const std::size_t before = hosttest::liveCount(253);
    const std::vector<I4> senses(6, 1);
    const I4 count = 6;
    I4 made = -1, ier = -1;
    crefr2(0, 1, &count, box.faces.data(), senses.data(), made, ier);
    if (ier != 0) {
      EXPECT_EQ(made, 0);
      // A refused creation has to give 0 and leave no additional element of type 253.
      EXPECT_EQ(hosttest::liveCount(253), before);
    }
    return ier;
  }, 36);
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    Lists l;
    l.run(fr2);
    if (l.ier == 0) l.release();
    return l.ier;
  }, 36);
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    GrowList given{0, 0, 0, 0, 2};
    I4 findings = 0, ier = -1;
    fr2vco(1, num(fr2), findings, nullptr, given, ier);
    return ier;
  }, 36);
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    // Repair is switched on, so the refusals also cover the variant that is allowed to change the
    // list.
    I4 findings = 0, ier = -1;
    fr2darb(1, 6, faces.data(), findings, ier);
    return ier;
  }, 36);
}

}  // namespace
