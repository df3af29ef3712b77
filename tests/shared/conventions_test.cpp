// The library's shared vocabulary: block views, work-table items, GrowList entries, the
// tagged option walk and the trace-code forms.

#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/options.h"
#include "shared/trace.h"

namespace {

class Shared : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(Shared, ViewsOfOneWordCountFromOne) {
  I4 h = 0, p = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 2, p, h), 0);
  blk::data().r8()(p) = 1.0;  // 0x3FF0000000000000
  const I8 word = blk::data().i8()(p);
  EXPECT_EQ(word, 0x3FF0000000000000);
  // Word p as 32-bit items 2p-1 and 2p, 16-bit items 4p-3 .. 4p.
  EXPECT_EQ(blk::data().i4()(2 * p - 1), 0);
  EXPECT_EQ(blk::data().i4()(2 * p), 0x3FF00000);
  EXPECT_EQ(blk::data().i2()(4 * p), 0x3FF0);
  EXPECT_EQ(blk::data().u1()(8 * p), 0x3F);
  EXPECT_EQ(blk::dataWord(p), blk::data().base + 8 * (p - 1));
  // The same table seen through tableItem with its own base.
  EXPECT_EQ(blk::tableItem<R8>(blk::data().base, p, 1), 1.0);
  detes(h);
}

TEST_F(Shared, CurrentModelWordIsInGes) {
  blk::currentModel() = 77;
  I4 word;
  std::memcpy(&word, D7EreVUDE.ges + 684, 4);
  EXPECT_EQ(word, 77);
}

TEST_F(Shared, GrowListEntriesUnderBothConventions) {
  GrowList list{0, 0, 0, 0, 2};
  I4 position = 0;
  ASSERT_EQ(altes(blk::data().base, list.kind, 10, position, list.handle), 0);
  for (int k = 1; k <= 10; ++k) blk::tableItem<I4>(blk::data().base, position, k) = 10 * k;
  // sorall's form: start = position - 1, entry k at item start + k.
  list.start = position - 1;
  EXPECT_EQ(growlist::entry<I4>(blk::data().base, list, 1), 10);
  EXPECT_EQ(growlist::entry<I4>(blk::data().base, list, 10), 100);
  // The other form: start = position, entry k at item start + k - 1.
  list.start = position;
  EXPECT_EQ(growlist::entryAtPosition<I4>(blk::data().base, list, 3), 30);
  detes(list.handle);
}

TEST_F(Shared, GrowListEntrySizeOfEveryKind) {
  const struct {
    I4 kind;
    I8 bytes;
  } cases[] = {{0, 1}, {2, 4}, {3, 8}, {4, 0}, {63, 0}, {64, 0}, {2147483647, 0}, {-12, 12}, {-2147483647 - 1, 2147483648}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(growlist::entryBytes(GrowList{0, 0, 0, 0, c.kind}), c.bytes);
  }
}

// Builds a list of 8-byte words: count, then (length, tag, headerValue, values...).
struct OptionBuilder {
  std::vector<I8> words{0};
  I2 count = 0;
  OptionBuilder& add(I2 tag, std::vector<I4> values, I4 headerValue = 0) {
    const I2 length = static_cast<I2>(1 + (values.size() + 1) / 2);
    I8 header = 0;
    std::memcpy(reinterpret_cast<std::byte*>(&header), &length, 2);
    std::memcpy(reinterpret_cast<std::byte*>(&header) + 2, &tag, 2);
    std::memcpy(reinterpret_cast<std::byte*>(&header) + 4, &headerValue, 4);
    words.push_back(header);
    std::vector<I8> body(static_cast<std::size_t>(length - 1), 0);
    std::memcpy(body.data(), values.data(), values.size() * 4);
    words.insert(words.end(), body.begin(), body.end());
    ++count;
    std::memcpy(words.data(), &count, 2);
    return *this;
  }
};

TEST_F(Shared, TaggedOptionWalk) {
  OptionBuilder b;
  b.add(5, {3}).add(2, {1, 2, 3}).add(4, {1}).add(5, {7}).add(1, {11, 12, 13, 14}, 99);
  TaggedOptionList list(b.words.data());
  EXPECT_EQ(list.count(), 5);
  std::vector<I2> tags;
  I4 lastTag5 = 0;
  list.forEach([&](const TaggedOptionList::Option& o) {
    tags.push_back(o.tag());
    if (o.tag() == 5) lastTag5 = o.value(1);
    return true;
  });
  EXPECT_EQ(tags, (std::vector<I2>{5, 2, 4, 5, 1}));
  EXPECT_EQ(lastTag5, 7);  // the last option of a tag wins in a full walk
  const std::byte* header = nullptr;
  ASSERT_TRUE(list.findFirst(2, header));
  TaggedOptionList::Option tag2(header);
  EXPECT_EQ(tag2.length(), 3);
  EXPECT_EQ(tag2.value(3), 3);
  ASSERT_TRUE(list.findFirst(1, header));
  EXPECT_EQ(TaggedOptionList::Option(header).headerValue(), 99);
  EXPECT_FALSE(list.findFirst(9, header));
}

TEST_F(Shared, TaggedOptionWalkStopsAtAMalformedLength) {
  OptionBuilder b;
  b.add(4, {1}).add(5, {2});
  I2 zero = 0;
  std::memcpy(&b.words[1], &zero, 2);  // first option claims length 0
  TaggedOptionList list(b.words.data());
  int visited = 0;
  list.forEach([&](const TaggedOptionList::Option&) { return ++visited, true; });
  EXPECT_EQ(visited, 0);
  I8 none = 0;
  EXPECT_EQ(TaggedOptionList(&none).count(), 0);
}

TEST_F(Shared, TraceCodeForms) {
  EXPECT_EQ(trace::stageThousand(2, 36), 2036);
  EXPECT_EQ(trace::stepHundred(5, 36), 3605);
  EXPECT_EQ(trace::ierHundred(36, 1), 3601);
  EXPECT_EQ(trace::ierThousand(27, 3), 27003);
  EXPECT_EQ(trace::stageTenThousand(3, 14), 30014);
  trace::failure(trace::ierHundred(36, 1), "ISTALI;");
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 3601);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISTALI;");
}

}  // namespace
