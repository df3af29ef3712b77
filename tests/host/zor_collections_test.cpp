// Report platform: pointer and integer collections, the hash table and its iterator.

#include <gtest/gtest.h>

#include <vector>

#include "platform/report.h"

namespace {

int a = 1, b = 2, c = 3;  // pointees

std::vector<void*> items(const ZORRawCollPV& coll) {
  std::vector<void*> v;
  for (I4 k = 1; k <= coll.Size(); ++k) v.push_back(coll[k]);
  return v;
}

TEST(ZorRawCollPV, PositionsCountFromOneAndRemovalsShiftTheRest) {
  ZORRawCollPV coll(2);
  EXPECT_EQ(items(coll), (std::vector<void*>{nullptr, nullptr}));
  coll[1] = &a;
  coll.Append(&b);
  coll.Append(&a);
  coll.Append(nullptr);
  EXPECT_EQ(items(coll), (std::vector<void*>{&a, nullptr, &b, &a, nullptr}));
  EXPECT_EQ(coll.RemoveValue(&a), 1);  // the first only
  EXPECT_EQ(items(coll), (std::vector<void*>{nullptr, &b, &a, nullptr}));
  EXPECT_EQ(coll.RemoveValue(&c), 0);
  coll.RemoveNulls();
  EXPECT_EQ(items(coll), (std::vector<void*>{&b, &a}));
  coll.RemoveAll();
  EXPECT_EQ(coll.Size(), 0);
}

TEST(ZorRawCollPV, LocateSearchesFromItsStartWithinTheList) {
  ZORRawCollPV coll;
  for (void* p : {static_cast<void*>(&a), static_cast<void*>(&b), static_cast<void*>(&a)}) coll.Append(p);
  struct Case {
    void* p;
    I4 start, want;
  };
  const Case cases[] = {{&a, 1, 1}, {&a, 2, 3}, {&a, 4, 0}, {&a, -5, 1}, {&b, 0, 2}, {&c, 1, 0}, {&a, 99, 0}};
  for (const Case& k : cases) EXPECT_EQ(coll.Locate(k.p, k.start), k.want) << "start " << k.start;
}

TEST(ZorRawCollPV, RemoveDuplicatesKeepsFirstCopiesAndHandsOverTheOthers) {
  ZORRawCollPV coll;
  for (void* p : {static_cast<void*>(&a), static_cast<void*>(&b), static_cast<void*>(&a), static_cast<void*>(nullptr),
                  static_cast<void*>(&b), static_cast<void*>(nullptr), static_cast<void*>(&c)})
    coll.Append(p);
  ZORRawCollPV removed;
  coll.RemoveDuplicates(&removed);
  EXPECT_EQ(items(coll), (std::vector<void*>{&a, &b, nullptr, &c}));
  EXPECT_EQ(items(removed), (std::vector<void*>{&a, &b, nullptr}));
  // A copy is a list of its own.
  ZORRawCollPV copy(coll);
  copy.RemoveAll();
  EXPECT_EQ(coll.Size(), 4);
  copy = coll;
  EXPECT_EQ(items(copy), items(coll));
}

TEST(ZorRawCollint, AppendsAndReadsFromOne) {
  ZORRawCollint coll;
  coll.Append(-4);
  coll.Append(7);
  ASSERT_EQ(coll.Size(), 2);
  EXPECT_EQ(coll[1], -4);
  coll[2] = 8;
  const ZORRawCollint& view = coll;
  EXPECT_EQ(view[2], 8);
  coll.RemoveAll();
  EXPECT_EQ(coll.Size(), 0);
}

// Entries of the table tests: a key and an identity.
struct Item {
  I4 key;
  I4 id;
};
I4 keyOf(const void* e) { return static_cast<const Item*>(e)->key; }
I4 sameItem(const void* x, const void* y) {
  const auto* p = static_cast<const Item*>(x);
  const auto* q = static_cast<const Item*>(y);
  return p->key == q->key && p->id == q->id ? 0 : 1;
}

std::vector<I4> walk(const ZORHashTable& table) {
  std::vector<I4> ids;
  for (ZORHashCodeIter it(table); it.More(); it.Next()) ids.push_back(static_cast<Item*>(table[it])->id);
  return ids;
}

TEST(ZorHashTable, IteratesBucketByBucketInInsertionOrderNegativeKeysIncluded) {
  ZORHashTable table(keyOf, sameItem, 5);
  Item items[] = {{7, 1}, {2, 2}, {-3, 3}, {0, 4}, {12, 5}, {-5, 6}, {4, 7}};
  for (Item& i : items) EXPECT_EQ(table.Insert(&i), 0);
  EXPECT_EQ(table.Size(), 7);
  // Buckets: 7, 2, -3 and 12 in 2; 0 and -5 in 0; 4 in 4.
  EXPECT_EQ(walk(table), (std::vector<I4>{4, 6, 1, 2, 3, 5, 7}));
  EXPECT_EQ(table.KeyLocate(12), &items[4]);
  EXPECT_EQ(table.KeyLocate(-3), &items[2]);
  EXPECT_EQ(table.KeyLocate(17), nullptr);
  // Equal entries and nulls are refused.
  Item twin{7, 1};
  EXPECT_EQ(table.Insert(&twin), 1);
  EXPECT_EQ(table.Insert(nullptr), 1);
  EXPECT_EQ(table.Locate(&twin), &items[0]);
  Item other{7, 9};
  EXPECT_EQ(table.Locate(&other), nullptr);
  EXPECT_EQ(table.Insert(&other), 0);
  EXPECT_EQ(table.KeyLocate(7), &items[0]);  // the first of its key
  EXPECT_EQ(table.Remove(&twin), 1);         // by comparison
  EXPECT_EQ(table.KeyLocate(7), &other);
  EXPECT_EQ(table.Remove(&twin), 0);
  EXPECT_EQ(table.Size(), 7);
  table.RemoveAll();
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(walk(table), std::vector<I4>{});
}

std::vector<I4> destroyed;
ZORHashTable* destroyingTable = nullptr;
void recordDestruction(void* e) {
  destroyed.push_back(static_cast<Item*>(e)->id);
  // The table is already empty and may be used again.
  EXPECT_EQ(destroyingTable->Size(), 0);
  EXPECT_EQ(destroyingTable->Insert(nullptr), 1);
}

TEST(ZorHashTable, ApplyDeleteEmptiesTheTableThenDestroysInIterationOrder) {
  ZORHashTable table(keyOf, sameItem, 3);
  Item items[] = {{1, 1}, {3, 2}, {4, 3}, {0, 4}};
  for (Item& i : items) table.Insert(&i);
  destroyed.clear();
  destroyingTable = &table;
  table.ApplyDelete(recordDestruction);
  EXPECT_EQ(destroyed, (std::vector<I4>{2, 4, 1, 3}));
  EXPECT_EQ(table.Size(), 0);
}

TEST(ZorHashTable, IteratorResetsAndAnswersNullPastTheEnd) {
  ZORHashTable table(keyOf, sameItem, 0);  // fewer than one bucket: one
  EXPECT_EQ(table.Buckets(), 1);
  ZORHashCodeIter empty(table);
  EXPECT_FALSE(empty.More());
  EXPECT_EQ(table[empty], nullptr);
  Item x{5, 1}, y{6, 2};
  table.Insert(&x);
  table.Insert(&y);
  ZORHashCodeIter it(table);
  it.Next();
  it.Next();
  EXPECT_FALSE(it.More());
  EXPECT_EQ(table[it], nullptr);
  it.Next();  // past the end it stays there
  EXPECT_FALSE(it.More());
  it.Reset();
  ASSERT_TRUE(it.More());
  EXPECT_EQ(table[it], &x);
}

}  // namespace
