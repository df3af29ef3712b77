// Report platform: geometric objects, the binder and the journal recorder.

#include <gtest/gtest.h>

#include "host/cdb_internal.h"
#include "host/host.h"
#include "platform/cdb.h"
#include "host/report/zortest.h"
#include "platform/report.h"

namespace {

class ZorBinder : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    zor::test::reset();
    zor::test::setBindable(12, true);
    zor::test::setBindable(13, true);
  }
  void TearDown() override {
    EXPECT_EQ(zor::test::liveObjects(), 0u);
    zor::test::reset();
  }
  static ZORBaseUnknown* bind(I4 number, const char* name = ZORGeometry::ClassName(), I4 mode = 1) {
    return ZORIVABindInterface(number, name, mode);
  }
};

TEST_F(ZorBinder, OneCountedObjectPerNumberWhileReferencesExist) {
  EXPECT_STREQ(ZORGeometry::ClassName(), "ZORGeometry");
  ZORBaseUnknown* first = bind(12);
  ASSERT_NE(first, nullptr);
  auto* geometry = dynamic_cast<ZORGeometry*>(first);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->ElementNumber(), 12);
  ZORBaseUnknown* again = bind(12);
  EXPECT_EQ(again, first);
  EXPECT_EQ(zor::test::liveObjects(), 1u);
  ZORBaseUnknown* other = bind(13);
  EXPECT_NE(other, first);
  EXPECT_EQ(zor::test::liveObjects(), 2u);
  EXPECT_EQ(first->Release(), 1);
  EXPECT_EQ(again->Release(), 0);  // the object goes with its last reference
  EXPECT_EQ(zor::test::liveObjects(), 1u);
  EXPECT_EQ(other->Release(), 0);
  // A number bound again after its object went gets a new object.
  ZORBaseUnknown* renewed = bind(12);
  ASSERT_NE(renewed, nullptr);
  EXPECT_EQ(renewed->Release(), 0);
}

TEST_F(ZorBinder, NothingBindsForUnknownOrUnboundNumbersOtherNamesOrModes) {
  EXPECT_EQ(bind(14), nullptr);
  zor::test::setUnbound(12, true);
  EXPECT_EQ(bind(12), nullptr);
  zor::test::setUnbound(12, false);
  EXPECT_EQ(bind(13, "ZORBaseUnknown"), nullptr);
  EXPECT_EQ(bind(13, nullptr), nullptr);
  EXPECT_EQ(bind(13, ZORGeometry::ClassName(), 0), nullptr);
  EXPECT_EQ(bind(13, ZORGeometry::ClassName(), 2), nullptr);
  zor::test::setBindable(13, false);
  EXPECT_EQ(bind(13), nullptr);
  EXPECT_EQ(zor::test::liveObjects(), 0u);
}

TEST_F(ZorBinder, ElementsOfTheDatabaseBindUnlessDeclaredUnbound) {
  cdb::NewElement plane;
  plane.type = 4;
  plane.zones.push_back({2, std::vector<std::uint64_t>(9, 0)});
  I4 ier = -1;
  const I4 pointer = cdb::create(plane, ier);
  ASSERT_NE(pointer, 0) << ier;
  I4 number = 0;
  ASSERT_EQ(giurec(pointer, number, ier), 0);
  ZORBaseUnknown* object = bind(number);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(dynamic_cast<ZORGeometry*>(object)->ElementNumber(), number);
  EXPECT_EQ(object->Release(), 0);
  zor::test::setUnbound(number, true);
  EXPECT_EQ(bind(number), nullptr);
  EXPECT_EQ(bind(number + 1000), nullptr);
}

TEST_F(ZorBinder, QueryInterfaceAddsAReferenceForItsTwoNames) {
  ZORBaseUnknown* object = bind(12);
  ASSERT_NE(object, nullptr);
  void* seen = nullptr;
  EXPECT_EQ(object->QueryInterface("ZORBaseUnknown", &seen), 0);
  EXPECT_EQ(seen, object);
  EXPECT_EQ(object->QueryInterface("ZORGeometry", &seen), 0);
  EXPECT_EQ(object->QueryInterface("ZORCurve", &seen), 1);
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(object->Release(), 2);
  EXPECT_EQ(object->AddRef(), 3);
  for (I4 left = 2; left >= 0; --left) EXPECT_EQ(object->Release(), left);
}

TEST_F(ZorBinder, TheJournalRecordsTypesAndNumbersWithoutKeepingReferences) {
  ZORKRMJournalList journal;
  ZORListPtrZORGeometry first, second;
  auto* g12 = dynamic_cast<ZORGeometry*>(bind(12));
  auto* g13 = dynamic_cast<ZORGeometry*>(bind(13));
  ASSERT_NE(g12, nullptr);
  ASSERT_NE(g13, nullptr);
  first.Append(g13);
  first.Append(g12);
  second.Append(g12);
  EXPECT_EQ(first.Size(), 2);
  EXPECT_EQ(first[1], g13);
  journal.Report(ZORKRMJournalModifiedMany, first, second, nullptr);
  journal.Report(static_cast<ZORKRMJournal>(99), second, ZORListPtrZORGeometry(),
                 reinterpret_cast<ZORKRMJournalInfo*>(&journal));
  ASSERT_EQ(journal.Entries().size(), 2u);
  const auto& e = journal.Entries()[0];
  EXPECT_EQ(e.type, 24);
  EXPECT_EQ(e.first, (std::vector<I4>{13, 12}));
  EXPECT_EQ(e.second, (std::vector<I4>{12}));
  EXPECT_TRUE(e.infoWasNull);
  EXPECT_EQ(journal.Entries()[1].type, 99);
  EXPECT_TRUE(journal.Entries()[1].second.empty());
  EXPECT_FALSE(journal.Entries()[1].infoWasNull);
  // The lists and the journal took no reference: one release each ends them.
  EXPECT_EQ(g12->Release(), 0);
  EXPECT_EQ(g13->Release(), 0);
  journal.Clear();
  EXPECT_TRUE(journal.Entries().empty());
}

}  // namespace
