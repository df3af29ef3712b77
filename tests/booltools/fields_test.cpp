// Record fields on the loaded box: an edge field by number, a face's fields, faces turned
// over (twice restores them), faces of one support moved to another.

#include <cstring>
#include <functional>
#include <vector>

#include "booltools/fixture.h"
#include "workbase/boxfixture.h"

namespace {

using namespace bttest;

// Checks the calls that write and read work record fields against a box loaded through istchx,
// whose six faces own edge records 4f-3 to 4f, 24 in all. Each test plants values directly in the
// wb tables, runs one call, then compares the records with expectations computed apart from it.
// Refusals are checked by return value 1, ier 161 and the last trace in the host log, and where
// nothing may change, by equal snapshots. The tables are shared global state, so the fixture
// reloads the box for each test and the record numbers hold only on that fresh load.
class Fields : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    box = hostmodel::box({0, 0, 0}, {1, 2, 3});
    vol = load(box.volume);
  }
  hostmodel::Box box{};
  I4 vol = 0;
};

// Comparing the whole record, not just the field written, also catches a write that spills into a
// neighbouring field.
bool sameBytes(const AreRecord& a, const AreRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Fields, EdgeFieldByNumber) {
  using Set = std::function<void(AreRecord&, I4)>;
  const I4 value = 0x12345;  // 16-bit fields take 0x2345
  // Entry field - 1 is the test's own map from field number to member; a change to istear's
  // numbering must be matched here in the same order.
  const Set sets[22] = {
      [](AreRecord& a, I4 v) { a.IAJEL = v; },   [](AreRecord& a, I4 v) { a.IAJELO = v; },
      [](AreRecord& a, I4 v) { a.I4AS1 = v; },   [](AreRecord& a, I4 v) { a.I4AJUM = v; },
      [](AreRecord& a, I4 v) { a.I2CODE = I2(v); }, [](AreRecord& a, I4 v) { a.I2AZT = I2(v); },
      [](AreRecord& a, I4 v) { a.I4APRC = v; },  [](AreRecord& a, I4 v) { a.I4ASUI = v; },
      [](AreRecord& a, I4 v) { a.I4ANF = v; },   [](AreRecord& a, I4 v) { a.I4ANL = v; },
      [](AreRecord& a, I4 v) { a.I2ASNS = I2(v); }, [](AreRecord& a, I4 v) { a.I2AVIF = I2(v); },
      [](AreRecord& a, I4 v) { a.IAZT = v; },    [](AreRecord& a, I4 v) { a.I4AZM = v; },
      [](AreRecord& a, I4 v) { a.I4AEX1 = v; },  [](AreRecord& a, I4 v) { a.I4AEX2 = v; },
      [](AreRecord& a, I4 v) { a.I4APPR = v; },  [](AreRecord& a, I4 v) { a.I2AIND = I2(v); },
      [](AreRecord& a, I4 v) { a.I2AMOD = I2(v); }, [](AreRecord& a, I4 v) { a.I4AEQU = v; },
      [](AreRecord& a, I4 v) { a.I2AOK = I2(v); }, [](AreRecord& a, I4 v) { a.I2AROL = I2(v); },
  };
  // The twin is read once, before the loop, because field 4 overwrites I4AJUM itself.
  const I4 e = 3, twin = wb::are(e).I4AJUM;
  for (I4 field = 1; field <= 22; ++field) {
    SCOPED_TRACE(field);
    const AreRecord keep = wb::are(e), keepTwin = wb::are(twin);
    AreRecord expected = keep;
    sets[field - 1](expected, value);
    I4 ier = -1;
    EXPECT_EQ(istear(field, e, value, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_TRUE(sameBytes(wb::are(e), expected));
    AreRecord expectedTwin = keepTwin;
    // Field 22 is the one field that istear also writes to the twin edge; for the other 21 the
    // twin must stay as it was.
    if (field == 22) expectedTwin.I2AROL = I2(value);
    EXPECT_TRUE(sameBytes(wb::are(twin), expectedTwin));
    // Both records are put back so that the next field starts from intact links, above all after
    // field 4 has replaced the twin number with 0x12345.
    wb::are(e) = keep;
    wb::are(twin) = keepTwin;
  }
  // Edges 0 and 25 lie just outside the 24 loaded and give code 1; fields 0 and 23 lie just
  // outside 1 to 22 and give code 2.
  for (const auto& [field, edge, code] :
       std::vector<std::tuple<I4, I4, I4>>{{1, 0, 1}, {1, 25, 1}, {0, 1, 2}, {23, 1, 2}}) {
    I4 ier = 0;
    EXPECT_EQ(istear(field, edge, value, ier), 1);
    EXPECT_EQ(ier, 161);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTEAR  ");
    EXPECT_EQ(lastTrace()->code, code);
  }
}

TEST_F(Fields, FaceFields) {
  FacRecord& f = wb::fac(4);
  // Distinct values make any exchanged output visible, and -21 shows that the 16-bit I2FOR keeps
  // its sign when widened to I4.
  f = FacRecord{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, -21, 22, 23, 24, 25, 26, 27, 0};
  I4 out[15] = {};
  I4 ier = -1;
  EXPECT_EQ(istlfa(4, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8], out[9], out[10],
                   out[11], out[12], out[13], ier),
            0);
  EXPECT_EQ(ier, 0);
  // IFJEL, IFJELO, I2FOR, I4FDOM, I4FSUI, I4FLPR, I2FZT, I2FNC, I2FSU, I4FEQU, I2FIND, I2FMOD,
  // I4FCOU, I2FOK
  const std::vector<I4> expected{11, 12, -21, 13, 14, 15, 22, 23, 24, 16, 25, 26, 17, 27};
  EXPECT_EQ(std::vector<I4>(out, out + 14), expected);
  // The box has six faces, so 7 is the first number past the table.
  EXPECT_EQ(istlfa(7, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8], out[9], out[10],
                   out[11], out[12], out[13], ier),
            1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTLFA  ");
  EXPECT_EQ(lastTrace()->code, 1);
}

TEST_F(Fields, TurningFacesOver) {
  // With a % 4 as index, the four edges of each face get -1, 0, 2 and 1 in turn, so every turned
  // face meets all four classes; only 1 and -1 change sign.
  const I2 classes[4] = {1, -1, 0, 2};
  for (I4 a = 1; a <= 24; ++a) {
    wb::are(a).I2AVIF = classes[a % 4];
    wb::are(a).ANGVIF = 0.25 * a;
  }
  wb::fac(6).I4FSUI = -1;  // a deleted face is passed over
  const wbtest::Snapshot before = wbtest::snapshot();
  std::vector<I2> senses;
  for (I4 a = 1; a <= 24; ++a) senses.push_back(wb::are(a).I2ASNS);
  I4 ier = -1;
  EXPECT_EQ(istfop(2, 6, ier), 0);
  EXPECT_EQ(ier, 0);
  for (I4 f = 1; f <= 6; ++f) {
    SCOPED_TRACE(f);
    const bool turned = f >= 2 && f <= 5;
    EXPECT_EQ(wb::fac(f).I2FOR, turned ? -1 : 1);
    EXPECT_EQ(wb::loo(wb::fac(f).I4FLPR).I2LOR, turned ? -1 : 1);
    for (I4 a = 4 * f - 3; a <= 4 * f; ++a) {
      const AreRecord& e = wb::are(a);
      const I4 k = a - (4 * f - 3);
      EXPECT_EQ(e.I2ASNS, turned ? -senses[std::size_t(a - 1)] : senses[std::size_t(a - 1)]);
      // For face 2, edge 5 (k = 0) is followed by 6 and preceded by 8 before the turn; afterwards
      // it is followed by 8 and preceded by 6.
      EXPECT_EQ(e.I4ASUI, turned ? 4 * f - 3 + (k + 3) % 4 : 4 * f - 3 + (k + 1) % 4);  // the ring runs back
      EXPECT_EQ(e.I4APRC, turned ? 4 * f - 3 + (k + 1) % 4 : 4 * f - 3 + (k + 3) % 4);
      const I2 c = classes[a % 4];
      EXPECT_EQ(e.I2AVIF, turned && (c == 1 || c == -1) ? -c : c);
      EXPECT_EQ(e.ANGVIF, turned ? -0.25 * a : 0.25 * a);
    }
  }
  // The second turn must undo the first exactly, which the snapshot taken after the planted values
  // confirms.
  EXPECT_EQ(istfop(2, 6, ier), 0);
  EXPECT_EQ(wbtest::snapshot(), before);

  EXPECT_EQ(istfop(5, 4, ier), 0);  // an empty range
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wbtest::snapshot(), before);

  for (const auto& [f1, f2, code] : std::vector<std::tuple<I4, I4, I4>>{{0, 3, 1}, {2, 7, 1}}) {
    EXPECT_EQ(istfop(f1, f2, ier), 1);
    EXPECT_EQ(ier, 161);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTFOP  ");
    EXPECT_EQ(lastTrace()->code, code);
  }
  // A loop of the range that does not close: refused before any face is turned.
  wb::are(15).I4ASUI = 99;
  // Edge 15 belongs to face 4, so faces 1 to 3 come earlier in the range; an unchanged snapshot
  // shows that they were not turned before the refusal.
  const wbtest::Snapshot broken = wbtest::snapshot();
  EXPECT_EQ(istfop(1, 5, ier), 1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 2);
  EXPECT_EQ(wbtest::snapshot(), broken);
}

TEST_F(Fields, TurnedSolidStaysSound) {
  I4 ier = 0;
  ASSERT_EQ(istch22(vol, ier), 0);
  layPieces();
  // A fault count of zero before the turn means that any fault found later comes from istfop.
  ASSERT_EQ(checkerFaults(0), 0);
  EXPECT_EQ(istfop(1, 6, ier), 0);
  EXPECT_EQ(checkerFaults(0), 0);
  EXPECT_EQ(checkerFaults(1), 0);
}

TEST_F(Fields, FacesMovedToAnotherSupport) {
  for (const bool flip : {false, true}) {
    SCOPED_TRACE(flip);
    // The first pass leaves moved supports and cleared numbers behind, so each value of flip needs
    // its own fresh load.
    host::reset();
    istini();
    box = hostmodel::box({0, 0, 0}, {1, 2, 3});
    load(box.volume);
    const I4 s = num(box.planes[0]), moved = 777;
    // Faces 1 and 2 lie on s; face 3 lies on it too but is deleted.
    wb::fon(2).ISJEL = s;
    wb::fon(3).ISJEL = s;
    wb::fac(3).I4FSUI = -1;
    std::vector<I4> supports;
    // Recorded after the supports are planted, so deleted face 3 is expected to stay on s.
    for (I4 f = 1; f <= 6; ++f) supports.push_back(wb::fon(f).ISJEL);
    std::vector<I2> senses;
    for (I4 a = 1; a <= 24; ++a) senses.push_back(wb::are(a).I2ASNS);
    // The flag is a one-byte logical: -1 turns the moved faces over, 0 only moves them.
    const std::int8_t logical = flip ? -1 : 0;
    I4 ier = -1;
    EXPECT_EQ(istori(s, moved, logical, ier), 0);
    EXPECT_EQ(ier, 0);
    for (I4 f = 1; f <= 6; ++f) {
      SCOPED_TRACE(f);
      const bool onS = f <= 2;
      EXPECT_EQ(wb::fon(f).ISJEL, onS ? moved : supports[std::size_t(f - 1)]);
      // A moved face loses IFJEL but keeps IFJELO, whereas its edges lose both IAJEL and IAJELO.
      EXPECT_EQ(wb::fac(f).IFJEL, onS ? 0 : num(box.faces[std::size_t(f - 1)]));
      EXPECT_EQ(wb::fac(f).IFJELO, num(box.faces[std::size_t(f - 1)]));
      EXPECT_EQ(wb::fac(f).I2FOR, onS && flip ? -1 : 1);
      EXPECT_EQ(wb::loo(wb::fac(f).I4FLPR).I2LOR, onS && flip ? -1 : 1);
      for (I4 a = 4 * f - 3; a <= 4 * f; ++a) {
        EXPECT_EQ(wb::are(a).IAJEL, onS ? 0 : num(box.edges[std::size_t(f - 1)][std::size_t(a - 4 * f + 3)]));
        EXPECT_EQ(wb::are(a).IAJELO, wb::are(a).IAJEL);
        // Unlike istfop, istori leaves I2ASNS alone even when it reverses I2FOR and I2LOR.
        EXPECT_EQ(wb::are(a).I2ASNS, senses[std::size_t(a - 1)]);  // senses stay
      }
    }
  }
}

TEST_F(Fields, FacesSharingOneSupportRecordAllMove) {
  const I4 s = num(box.planes[0]);
  // Face 2 now reaches the support only through I4AS1 of its edges 5 to 8; FON record 2 still
  // names its own plane, so a search by face number would miss it.
  for (I4 a = 5; a <= 8; ++a) wb::are(a).I4AS1 = 1;  // face 2 on face 1's FON record
  I4 ier = -1;
  EXPECT_EQ(istori(s, 555, std::int8_t{0}, ier), 0);
  EXPECT_EQ(wb::fon(1).ISJEL, 555);
  EXPECT_EQ(wb::fac(1).IFJEL, 0);
  EXPECT_EQ(wb::fac(2).IFJEL, 0);
  EXPECT_EQ(wb::are(5).IAJEL, 0);
}

TEST_F(Fields, BrokenLoopOnTheSupportChangesNothing) {
  const I4 s = num(box.planes[3]);
  // Edge 14 is in the loop of face 4, the face on planes[3].
  wb::are(14).I4ASUI = -1;
  const wbtest::Snapshot before = wbtest::snapshot();
  I4 ier = 0;
  EXPECT_EQ(istori(s, 9, std::int8_t{1}, ier), 1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTORI  ");
  EXPECT_EQ(wbtest::snapshot(), before);
  // another support is still moved
  EXPECT_EQ(istori(num(box.planes[1]), 9, std::int8_t{1}, ier), 0);
  EXPECT_EQ(wb::fon(2).ISJEL, 9);
}

}  // namespace
