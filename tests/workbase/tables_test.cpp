// Opening and closing of the work data base, count queries, record readers and the integer
// record list.

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "support/refusal.h"
#include "workbase/boxfixture.h"
#include "workbase/heldtable.h"

namespace {

using wbtest::Box;
using wbtest::WorkBase;

TEST_F(WorkBase, IstiniEmptiesTheTablesAndSetsTheInlineDefaults) {
  istini();
  for (I4 t = 1; t <= kEntityCount; ++t) {
    const TableDescriptor& d = wb::table(static_cast<Entity>(t));
    EXPECT_EQ(d.NBX, 0) << t;
    EXPECT_EQ(d.IRX, 0) << t;
    EXPECT_EQ(d.ILM, wb::inlineTable(static_cast<Entity>(t)) ? 10 : 0) << t;
  }
  EXPECT_EQ(wb::domTable().JIT, 1);
  EXPECT_EQ(wb::volTable().JIT, 1);
  EXPECT_EQ(wb::topolo().AngularTolerance, 0.04);
  I4 answer = -1, ier = -1;
  EXPECT_EQ(istqex(answer, ier), 0);
  EXPECT_EQ(answer, 0) << "open but empty";
  EXPECT_EQ(ier, 0);
}

TEST_F(Box, IstqexAnswersOneOnlyWhileOpenWithRecords) {
  I4 answer = 0, ier = -1;
  istqex(answer, ier);
  EXPECT_EQ(answer, 1);
  istdel();
  wb::areTable().NBX = 5;  // stale count in a closed work data base
  istqex(answer, ier);
  EXPECT_EQ(answer, 0);
}

TEST_F(WorkBase, NestingCounterCountsOpensAgainstCloses) {
  istini();
  istini();
  EXPECT_EQ(wb::WorkBaseNesting, 2);
  wbtest::layBox();
  istdel();
  EXPECT_EQ(wb::WorkBaseNesting, 1);
  EXPECT_EQ(hosttest::liveTableCount(), 0u) << "the first close releases everything";
  EXPECT_EQ(wb::areTable().NBX, 0);
  istdel();
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  istdel();
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  EXPECT_EQ(wbtest::lastTraceCode(), -1);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTDEL;");
}

TEST_F(Box, IstiniOnAnOpenWorkBaseReleasesWhatItHolds) {
  I4 index = 0, ier = 0, curve = 0, position = 0;
  ASSERT_EQ(isgwrb(1, 0, index, ier), 0);
  ASSERT_EQ(altes(blk::data().base, 3, 4, position, curve), 0);
  ASSERT_EQ(isgwrz(index, 3, 0, position, curve, index, ier), 0);
  ASSERT_EQ(istrcw(7, ier), 0);
  ASSERT_EQ(hosttest::liveTableCount(), 5u + 4u);
  istini();
  EXPECT_EQ(wb::WorkBaseNesting, 2);
  // The integer record list is not part of the reopened work data base.
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  EXPECT_EQ(wb::isgLists.BLO.count, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
}

TEST_F(Box, IstdelReleasesEveryTableAndNoStaleCapacityIsLeft) {
  I4 index = 0, ier = 0;
  ASSERT_EQ(isgwrb(1, 0, index, ier), 0);
  ASSERT_EQ(istrcw(7, ier), 0);
  istdel();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  for (I4 t = 1; t <= kEntityCount; ++t) {
    const TableDescriptor& d = wb::table(static_cast<Entity>(t));
    EXPECT_EQ(d.IRX, 0);
    EXPECT_EQ(d.NBX, 0);
    EXPECT_EQ(d.ILM, wb::inlineTable(static_cast<Entity>(t)) ? 10 : 0);
  }
  EXPECT_EQ(wb::intRecordList.handle, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
}

TEST_F(Box, CountQueriesAnswerTheBoxCounts) {
  I4 v = 0, d = 0, f = 0, l = 0, a = 0, p = 0, s = 0, ier = -1;
  istlinf(0, v, d, f, l, a, p, s, ier);
  EXPECT_EQ((std::array<I4, 8>{v, d, f, l, a, p, s, ier}), (std::array<I4, 8>{1, 1, 6, 6, 24, 48, 6, 0}));
  istqna(a, f, p);
  EXPECT_EQ((std::array<I4, 3>{a, f, p}), (std::array<I4, 3>{24, 6, 48}));
  isrdim(0, d, f, l, a, p);
  EXPECT_EQ((std::array<I4, 5>{d, f, l, a, p}), (std::array<I4, 5>{1, 6, 6, 24, 48}));
}

TEST_F(Box, ReadersReturnEveryFieldWithSixteenBitSignsKept) {
  AreRecord& e = wb::are(7);
  e.IAZT = 11;
  e.I4APPR = 13;
  e.I4AEQU = 14;
  e.I4AZM = 9;
  e.I2CODE = -3;
  e.I2AZT = 4;
  e.I2AIND = -5;
  e.I2AMOD = 6;
  e.I2AOK = -7;
  e.I2AROL = 8;
  std::array<I4, 22> out{};
  R8 angle = 0;
  I4 ier = -1;
  ASSERT_EQ(istlare(0, 7, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8], out[9],
                    out[10], out[11], out[12], out[13], out[14], out[15], out[16], out[17], out[18], out[19],
                    out[20], out[21], angle, ier),
            0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(out, (std::array<I4, 22>{e.IAJEL, e.IAJELO, 2, e.I4AJUM, 6, 8, 2, 2, 9, 11, 13, 14, 13, 14, e.I2ASNS, 1,
                                      -3, 4, -5, 6, -7, 8}));
  EXPECT_EQ(angle, e.ANGVIF);
  const I4 second = std::max(7, e.I4AJUM);  // the second of the twin pair runs backwards
  ASSERT_EQ(istlare(0, second, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8], out[9],
                    out[10], out[11], out[12], out[13], out[14], out[15], out[16], out[17], out[18], out[19],
                    out[20], out[21], angle, ier),
            0);
  EXPECT_EQ(out[14], -1);

  FacRecord& f = wb::fac(3);
  f.I4FEQU = 4;
  f.I4FCOU = 5;
  f.I4FVUV = -1;
  f.faceLink = 2;
  f.I4FXYZ = 6;
  f.I2FOR = -1;
  f.I2FZT = 2;
  f.I2FSU = -4;
  f.I2FIND = 5;
  f.I2FMOD = -6;
  f.I2FOK = 7;
  std::array<I4, 17> fo{};
  ASSERT_EQ(istlfac(0, 3, fo[0], fo[1], fo[2], fo[3], fo[4], fo[5], fo[6], fo[7], fo[8], fo[9], fo[10], fo[11],
                    fo[12], fo[13], fo[14], fo[15], fo[16], ier),
            0);
  EXPECT_EQ(fo, (std::array<I4, 17>{203, 203, 1, 4, 3, 4, 5, -1, 2, 6, -1, 2, 1, -4, 5, -6, 7}));

  std::array<I4, 7> vo{};
  wb::vol(1).I2VMOD = -2;
  ASSERT_EQ(istlvol(0, 1, vo[0], vo[1], vo[2], vo[3], vo[4], vo[5], vo[6], ier), 0);
  EXPECT_EQ(vo, (std::array<I4, 7>{900, 900, 1, 1, 1, -2, 1}));

  std::array<I4, 5> po{};
  ASSERT_EQ(istlsom(0, 4, po[0], po[1], po[2], po[3], po[4], ier), 0);
  EXPECT_EQ(po[0], 2);
  EXPECT_EQ(po[2], -2);

  std::array<I4, 4> lo{}, dom{};
  wb::loo(2).I2LOR = -1;
  ASSERT_EQ(istloop(0, 2, lo[0], lo[1], lo[2], lo[3], ier), 0);
  EXPECT_EQ(lo, (std::array<I4, 4>{2, 0, 5, -1}));
  ASSERT_EQ(istldom(0, 1, dom[0], dom[1], dom[2], dom[3], ier), 0);
  EXPECT_EQ(dom, (std::array<I4, 4>{1, 1, 0, 2}));

  std::array<I4, 3> so{};
  ASSERT_EQ(istlfon(0, 6, so[0], so[1], so[2], ier), 0);
  EXPECT_EQ(so[0], 106);
}

TEST_F(Box, ReadersRefuseRecordNumbersOutsideTheirTable) {
  I4 o[22];
  R8 r = 0;
  I4 ier = 0;
  const std::function<I4(I4)> readers[] = {
      [&](I4 n) { return istlfon(0, n, o[0], o[1], o[2], ier); },
      [&](I4 n) {
        return istlare(0, n, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12],
                       o[13], o[14], o[15], o[16], o[17], o[18], o[19], o[20], o[21], r, ier);
      },
      [&](I4 n) { return istlsom(0, n, o[0], o[1], o[2], o[3], o[4], ier); },
      [&](I4 n) {
        return istlfac(0, n, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12],
                       o[13], o[14], o[15], o[16], ier);
      },
      [&](I4 n) { return istloop(0, n, o[0], o[1], o[2], o[3], ier); },
      [&](I4 n) { return istldom(0, n, o[0], o[1], o[2], o[3], ier); },
      [&](I4 n) { return istlvol(0, n, o[0], o[1], o[2], o[3], o[4], o[5], o[6], ier); },
  };
  for (I4 t = 1; t <= kEntityCount; ++t) {
    const I4 count = wb::table(static_cast<Entity>(t)).NBX;
    for (const I4 n : {0, -1, count + 1}) {
      ier = 0;
      EXPECT_EQ(readers[t - 1](n), 1) << "table " << t << " record " << n;
      EXPECT_EQ(ier, 161);
    }
    ier = -1;
    EXPECT_EQ(readers[t - 1](count), 0) << "table " << t;
    EXPECT_EQ(ier, 0);
  }
}

TEST_F(Box, IsrfacAnswersFaceSupportAndSense) {
  I4 element = 0, support = 0, sense = 0;
  wb::fac(2).I2FOR = -1;
  EXPECT_EQ(isrfac(2, element, support, sense), 0);
  EXPECT_EQ(element, 202);
  EXPECT_EQ(support, 102);
  EXPECT_EQ(sense, -1);

  wb::fac(3).IFJEL = 0;
  wb::fac(3).IFJELO = 77;
  wb::fac(3).I2FOR = -1;
  EXPECT_EQ(isrfac(3, element, support, sense), 0);
  EXPECT_EQ(element, -77);
  EXPECT_EQ(sense, 1);

  // A face outside the table, or whose links leave the tables, is refused.
  EXPECT_EQ(isrfac(7, element, support, sense), 1);
  EXPECT_EQ(element, 0);
  wb::loo(4).I4LAPR = 99;
  EXPECT_EQ(isrfac(4, element, support, sense), 1);
  wb::fac(5).I4FLPR = 0;
  EXPECT_EQ(isrfac(5, element, support, sense), 1);
}

std::size_t tableBytes(I4 handle) {
  for (const auto& t : hosttest::liveTables())
    if (t.handle == handle) return t.bytes;
  return 0;
}

TEST_F(WorkBase, IntegerRecordListGrowsEmptiesAndIsRead) {
  I4 ier = -1;
  ASSERT_EQ(istrcw(5, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(tableBytes(wb::intRecordList.handle), 25u * 8) << "room for 50 integers";
  istrcw(6, ier);
  istrcw(7, ier);
  const I4 handle = wb::intRecordList.handle;
  istrcw(0, ier);
  I4 count = -1;
  istrcn(count);
  EXPECT_EQ(count, 0);
  istrcw(7, ier);
  EXPECT_EQ(wb::intRecordList.handle, handle) << "same work table";
  EXPECT_EQ(wb::intRecord(1), 7);

  for (I4 k = 2; k <= 51; ++k) ASSERT_EQ(istrcw(100 + k, ier), 0);
  EXPECT_EQ(tableBytes(wb::intRecordList.handle), 50u * 8) << "the 51st value makes room for 100";
  istrcn(count);
  ASSERT_EQ(count, 51);
  std::vector<I4> out(51, 0);
  ASSERT_EQ(istrcr(out.data(), ier), 0);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[50], 151);

  istrcz();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  istrcn(count);
  EXPECT_EQ(count, 0);
}

TEST_F(WorkBase, IstrcrRefusesANegativeCount) {
  wb::intRecordList.count = -2;
  I4 ier = 0, out = 0;
  EXPECT_EQ(istrcr(&out, ier), 1);
  EXPECT_EQ(ier, -1);
  EXPECT_EQ(wbtest::lastTraceCode(), -99);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTRCR;");
  wb::intRecordList.count = 0;
}

TEST_F(WorkBase, IstrcwRefusedKeepsTheList) {
  I4 ier = 0;
  for (I4 k = 1; k <= 50; ++k) istrcw(k, ier);
  const I4 count = 50;
  testsupport::refuseEachAllocationInTurn([] { hostlog::clear(); }, [] {
    I4 e = 0;
    istrcw(99, e);
    return e;
  }, 36, [&] {
    if (wbtest::lastTraceText() == "ISTRCW;") {
      EXPECT_EQ(wbtest::lastTraceCode(), 3601);
      EXPECT_EQ(wb::intRecordList.count, count);
    }
  });
  EXPECT_EQ(wb::intRecordList.count, 51);
}

}  // namespace

// A held table names the records the accessors name, in every table (DOM and VOL inline
// and grown out), and holds a record number exactly as the table's count does.
TEST_F(Box, AHeldTableIsTheTableItWasMadeFrom) {
  auto check = [](auto held, Entity e, const char* name) {
    using Record = std::remove_reference_t<decltype(held[1])>;
    SCOPED_TRACE(name);
    const I4 n = wb::table(e).NBX;
    ASSERT_GT(n, 0);
    EXPECT_EQ(held.count, n);
    for (I4 i = 1; i <= n; ++i) EXPECT_EQ(&held[i], &wb::record<Record>(i)) << i;
    for (const I4 i : {-1, 0, 1, n, n + 1}) EXPECT_EQ(held.has(i), wb::exists(e, i)) << i;
  };
  auto all = [&]() {
    check(wb::HeldTable<FonRecord>{}, Entity::FON, "FON");
    check(wb::HeldTable<AreRecord>{}, Entity::ARE, "ARE");
    check(wb::HeldTable<PntRecord>{}, Entity::PNT, "PNT");
    check(wb::HeldTable<FacRecord>{}, Entity::FAC, "FAC");
    check(wb::HeldTable<LooRecord>{}, Entity::LOO, "LOO");
    check(wb::HeldTable<DomRecord>{}, Entity::DOM, "DOM");
    check(wb::HeldTable<VolRecord>{}, Entity::VOL, "VOL");
  };
  all();
  // Grown (DOM and VOL out of their inline room): a table made afterwards holds the new place.
  for (I4 t = 1; t <= kEntityCount; ++t) {
    const Entity e = static_cast<Entity>(t);
    ASSERT_TRUE(bt::growTable(e, I8(wb::table(e).ILM) + 20)) << t;
  }
  all();
}
