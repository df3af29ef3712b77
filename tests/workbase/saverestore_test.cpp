// Save of the work data base into a list and its restore.

#include <gtest/gtest.h>

#include <vector>

#include "support/moving.h"
#include "support/refusal.h"
#include "workbase/boxfixture.h"

namespace {

using wbtest::Box;
using wbtest::Snapshot;
using wbtest::WorkBase;

// The caller's save list, released at the end of the test.
struct SaveList {
  GrowList list{0, 0, 0, 0, 3};
  ~SaveList() {
    if (list.handle != 0) detes(list.handle);
  }
  I4 i4(I4 entry, int half) const {
    return *reinterpret_cast<const I4*>(blk::dataWord(I8(list.start) + entry) + 4 * half);
  }
  R8 r8(I4 entry) const { return *reinterpret_cast<const R8*>(blk::dataWord(I8(list.start) + entry)); }
};

I4 save(GrowList& list) {
  I4 ier = -1;
  istsav(list, ier);
  return ier;
}
I4 restore(const GrowList& list) {
  I4 ier = -1;
  istrst(list, ier);
  return ier;
}

// Adds volumes to the VOL table, moving it out of `topolo` when they do not fit.
void addVolumes(I4 count) {
  const I4 vol = 7;
  I4 ier = 0;
  ASSERT_EQ(istall(1, &vol, &count, ier), 0);
  for (I4 k = 0; k < count; ++k) {
    const I4 v = ++wb::volTable().NBX;
    wb::vol(v) = VolRecord{1000 + v, 2000 + v, 0, v, 1, I2(v), 0, 1};
  }
}

TEST_F(Box, SaveChangeRestoreGivesByteIdenticalTables) {
  bt::AreFreeList = 3;
  bt::PntFreeList = 5;
  const Snapshot before = wbtest::snapshot();
  SaveList s;
  ASSERT_EQ(save(s.list), 0);
  EXPECT_EQ(s.list.count, 5 + 2 * 6 + 3 * 1 + 2 * 1 + 7 * 6 + 2 * 6 + 10 * 24 + 3 * 48);
  EXPECT_EQ((std::vector<I4>{s.i4(1, 0), s.i4(1, 1), s.i4(2, 0), s.i4(2, 1), s.i4(3, 0), s.i4(3, 1), s.i4(4, 0)}),
            (std::vector<I4>{6, 1, 1, 6, 6, 24, 48}));
  EXPECT_EQ(s.r8(5), 0.04);
  EXPECT_EQ(bt::AreFreeList, 0);
  EXPECT_EQ(bt::PntFreeList, 0);

  // Change every table, its counts and the tolerance.
  wb::are(3).I4ASUI = -1;
  wb::pnt(5).I4PEQU = 0;
  wb::fac(1).IFJEL = 0;
  wb::loo(1).I4LAPR = 9;
  wb::fon(2).ISJEL = 0;
  wb::dom(1).I4DSUI = -1;
  wb::vol(1).I4VPR = 0;
  wb::topolo().AngularTolerance = 1.0;
  I4 created = 0, ier = 0;
  for (int k = 0; k < 30; ++k) ASSERT_EQ(istnas(created, 0, ier), 0);
  ASSERT_EQ(istnps(created, 0, ier), 0);
  addVolumes(12);
  bt::AreFreeList = 2;

  ASSERT_EQ(restore(s.list), 0);
  EXPECT_EQ(wbtest::snapshot(), before);
  EXPECT_EQ(bt::AreFreeList, 0);
  // The image is not consumed: it can be restored again.
  wb::are(1).IAJEL = 0;
  ASSERT_EQ(restore(s.list), 0);
  EXPECT_EQ(wbtest::snapshot(), before);
}

TEST_F(WorkBase, AnEmptyWorkBaseSavesFiveEntries) {
  istini();
  SaveList s;
  ASSERT_EQ(save(s.list), 0);
  EXPECT_EQ(s.list.count, 5);
  for (I4 k = 1; k <= 3; ++k) EXPECT_EQ(s.i4(k, 0) | s.i4(k, 1), 0);
  EXPECT_EQ(s.r8(5), 0.04);
}

TEST_F(WorkBase, TwelveVolumesComeBackOutOfTopoloAndThreeDomainsInline) {
  istini();
  addVolumes(12);
  wb::domTable().NBX = 3;
  for (I4 d = 1; d <= 3; ++d) wb::dom(d) = DomRecord{d, 0, d < 3 ? d + 1 : 0, 2, 0};
  const Snapshot before = wbtest::snapshot();
  SaveList s;
  I4 ier = -1;
  ASSERT_EQ(istsava(s.list, 0, ier), 0);  // the second names of save and restore
  istdel();
  istini();
  ASSERT_EQ(istrsta(s.list, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wbtest::snapshot(), before);
  EXPECT_NE(wb::volTable().IRX, 0);
  EXPECT_EQ(wb::volTable().ILM, testsupport::movingTables() ? 12 : 22);  // tight growth: no margin
  EXPECT_EQ(wb::domTable().IRX, 0);
  EXPECT_EQ(wb::domTable().JIT, 1);
  EXPECT_EQ(wb::domTable().ILM, 10);
}

TEST_F(WorkBase, FourVolumesGoBackInlineAndTheirWorkTableIsReleased) {
  istini();
  addVolumes(4);
  const Snapshot before = wbtest::snapshot();
  SaveList s;
  ASSERT_EQ(save(s.list), 0);
  addVolumes(10);
  const I4 handle = wb::volTable().IRX;
  ASSERT_NE(handle, 0);
  ASSERT_EQ(restore(s.list), 0);
  for (const auto& t : hosttest::liveTables()) EXPECT_NE(t.handle, handle);
  EXPECT_EQ(wb::volTable().IRX, 0);
  EXPECT_EQ(wb::volTable().JIT, 1);
  EXPECT_EQ(wb::volTable().ILM, 10);
  EXPECT_EQ(wbtest::snapshot(), before);
}

TEST_F(Box, SavingIntoAListInUseIsRefused) {
  SaveList s;
  ASSERT_EQ(save(s.list), 0);
  const GrowList after = s.list;
  const I4 first = s.i4(1, 0);
  EXPECT_EQ(save(s.list), 161);
  EXPECT_EQ(wbtest::lastTraceCode(), 1);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTSAV  ");
  EXPECT_EQ(s.list.count, after.count);
  EXPECT_EQ(s.i4(1, 0), first);
}

TEST_F(Box, RestoringAListThatHoldsNoImageIsRefused) {
  SaveList s;
  const Snapshot before = wbtest::snapshot();
  EXPECT_EQ(restore(s.list), 161) << "empty list";
  ASSERT_EQ(save(s.list), 0);
  --s.list.count;
  EXPECT_EQ(restore(s.list), 161) << "counts that do not match the entries";
  EXPECT_EQ(wbtest::lastTraceCode(), 8);
  EXPECT_EQ(wbtest::lastTraceText(), "ISTRST  ");
  EXPECT_EQ(wbtest::snapshot(), before);
}

TEST_F(WorkBase, RefusedSaveLeavesListAndTablesAsTheyWere) {
  Snapshot before;
  SaveList s;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        wbtest::closeAll();
        host::reset();
        istini();
        wbtest::layBox();
        bt::AreFreeList = 4;
        before = wbtest::snapshot();
        s.list = GrowList{0, 0, 0, 0, 3};
      },
      [&] { return save(s.list); }, 36,
      [&] {
        if (s.list.count == 0) {
          EXPECT_EQ(wbtest::lastTraceCode(), 2);
          EXPECT_EQ(wbtest::lastTraceText(), "ISTSAV  ");
          EXPECT_EQ(s.list.handle, 0);
          EXPECT_EQ(bt::AreFreeList, 4);
          EXPECT_EQ(wbtest::snapshot(), before);
        }
        if (s.list.handle != 0) detes(s.list.handle);
        istdel();
        EXPECT_EQ(hosttest::liveTableCount(), 0u);
      });
}

// A refused restore traces the stage of its table and leaves the work data base as it was.
TEST_F(WorkBase, RefusedRestoreLeavesTheWorkBaseAsItWas) {
  struct Case {
    const char* name;
    void (*prepare)();  // the work data base the image is restored into
    std::vector<I4> stages;
  };
  const Case cases[] = {
      {"into an empty work data base", [] {}, {1, 2, 4, 5, 6, 7}},
      {"into tables too small for it",
       [] {
         const I4 types[] = {1, 4, 5, 2, 3, 7}, numbers[] = {1, 1, 1, 1, 1, 12};
         I4 ier = 0;
         ASSERT_EQ(istall(6, types, numbers, ier), 0);
         for (I4 t : {1, 2, 3, 4, 5}) wb::table(static_cast<Entity>(t)).NBX = 1;
       },
       {1, 4, 5, 6, 7}},  // VOL already has room for the image's twelve volumes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveList s;
    Snapshot before;
    std::vector<I4> stages;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          wbtest::closeAll();
          host::reset();
          s.list = GrowList{0, 0, 0, 0, 3};
          istini();
          wbtest::layBox();
          addVolumes(11);
          ASSERT_EQ(save(s.list), 0);
          istdel();
          istini();
          c.prepare();
          before = wbtest::snapshot();
          hostlog::clear();
        },
        [&] { return restore(s.list); }, 36,
        [&] {
          if (wbtest::lastTraceText() == "ISTRST  ") {
            stages.push_back(wbtest::lastTraceCode());
            EXPECT_EQ(wbtest::snapshot(), before);
          }
          detes(s.list.handle);
          istdel();
          EXPECT_EQ(hosttest::liveTableCount(), 0u);
        });
    EXPECT_EQ(stages, c.stages);
  }
}

}  // namespace
