// The VEL of a built solid (prxfin): the descriptor's blocks word by word, the group tags,
// the box stored back, the refusals (no groups, a group without faces) and no VEL left
// after any failing step.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

// Type code of the built volume, used to check the result and to count volumes left in the store.
constexpr I4 kVel = 254;

// The logged text ends in a blank and is compared whole, so the blank in the literal has to stay.
bool traced(I4 code) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == "PRXFIN; ") return true;
  return false;
}

// Gives null when the zone cannot be found, and the callers assert on that before they read. The
// length is in 8-byte words.
const std::byte* zone(I4 element, I4 z, I4& length) {
  I4 address = 0;
  length = 0;
  if (adres1(element, z, address, length) != 0 || address == 0) return nullptr;
  return blk::zoneStart(address);
}

class VolumeStep : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    box = hostmodel::box({0, 0, 0}, {10, 5, 3});
  }
  // The four lists run in parallel, one entry per face. run takes the count from faces alone, so
  // the others must be at least as long.
  struct Call {
    std::vector<I4> faces, group, code, fval;
    I4 g = 1, value = 7;
  };
  // A vol of -5 is no element, so finding it afterwards proves that the call did not write the
  // result.
  struct Answer {
    I4 vol = -5, ier = -1;
  };
  // The last count and list describe the domains: nw = 1 domain, and &n serves as a list of one
  // entry holding its number of faces.
  static Answer run(const Call& c) {
    Answer a;
    I4 scratch = 0;
    const I4 one = 1, n = I4(c.faces.size()), nw = 1;
    prxfin(scratch, one, c.value, n, c.g, c.faces.data(), c.group.data(), c.code.data(), c.fval.data(), nw, &n,
           a.vol, a.ier);
    return a;
  }
  // Just the first face's code and fval can be varied, because the tag of the single group is read
  // from that face.
  Call wholeBox(I4 code0 = 0, I4 fval0 = 1) const {
    Call c;
    c.faces.assign(box.faces.begin(), box.faces.end());
    c.group.assign(6, 1);
    c.code.assign(6, 0);
    c.fval.assign(6, 1);
    c.code[0] = code0;
    c.fval[0] = fval0;
    return c;
  }
  hostmodel::Box box;
};

TEST_F(VolumeStep, TheDescriptorHoldsOneBlockPerGroupWordByWord) {
  // Three faces in two groups: block 1 face 1, block 2 faces 2 and 3.
  Call c;
  // The head takes 5 words. Each block takes 2 words plus one for every two faces, so one face and
  // two faces give 3 words each: 5 + 3 + 3 = 11.
  c.faces = {box.faces[0], box.faces[1], box.faces[2]};
  c.group = {1, 2, 2};
  c.code = {0, 0, 0};
  c.fval = {1, 1, 2};
  c.g = 2;
  const Answer a = run(c);
  ASSERT_EQ(a.ier, 0);
  ASSERT_NE(a.vol, 0);
  I4 type = 0, subtype = 0;
  lectyp(a.vol, type, subtype);
  EXPECT_EQ(type, kVel);
  I4 length = 0;
  const std::byte* d = zone(a.vol, 2, length);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(length, 11);
  const auto head = rec::load<rec::VolumeDescriptorHead>(d);
  EXPECT_EQ(head.zero1, 0);
  EXPECT_EQ(head.blocks, 2);
  EXPECT_EQ(head.producer, 0);
  // Byte 0 of a block's first word is its length in words and byte 2 its number of faces. The
  // second word holds the value passed in, 7, and the tag, 5. Face 3 has fval 2, yet block 2 keeps
  // tag 5 from face 2.
  struct Word {
    I4 word, byte0, byte2;
  } halves[] = {{6, 3, 1}, {7, 7, 5}, {9, 3, 2}, {10, 7, 5}};
  for (const auto& w : halves) {
    SCOPED_TRACE(w.word);
    EXPECT_EQ(rec::i16at(rec::word(d, w.word), 0), w.byte0);
    EXPECT_EQ(rec::i16at(rec::word(d, w.word), 2), w.byte2);
  }
  EXPECT_EQ(rec::i32at(rec::word(d, 6), 4), 0);
  // Faces are stored as positions in the list, counted from 1, not as elements. Two fit in a word;
  // with an odd number the last half stays zero.
  EXPECT_EQ(rec::i32at(rec::word(d, 8), 0), 1);
  EXPECT_EQ(rec::i32at(rec::word(d, 8), 4), 0);
  EXPECT_EQ(rec::i32at(rec::word(d, 11), 0), 2);
  EXPECT_EQ(rec::i32at(rec::word(d, 11), 4), 3);
  // The box of the three faces (x = 0, x = 10, y = 0), stored back by the box step.
  const auto b = head.box;
  EXPECT_NEAR(b.xmin, 0, 1e-5);
  EXPECT_NEAR(b.xmax, 10, 1e-5);
  EXPECT_NEAR(b.ymin, 0, 1e-5);
  EXPECT_NEAR(b.ymax, 5, 1e-5);
  EXPECT_NEAR(b.zmin, 0, 1e-5);
  EXPECT_NEAR(b.zmax, 3, 1e-5);
  // The sense part: one domain of the three faces.
  const std::byte* s = zone(a.vol, 59, length);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rec::i16at(s, 0), 1);
  EXPECT_EQ(rec::i16at(s, 2), 3);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(VolumeStep, TheGroupTagComesFromItsFirstFace) {
  // Code and fval both matter: fval 4 gives 6 with code 10 but 8 with code 0. With fval 1, code 3
  // gives the same 5 as code 0 in the test above.
  struct Case {
    I4 code, fval, tagWord;
  } cases[] = {{10, 4, 6}, {0, 4, 8}, {10, 0, 2}, {3, 1, 5}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code * 100 + k.fval);
    const Answer a = run(wholeBox(k.code, k.fval));
    ASSERT_EQ(a.ier, 0);
    I4 length = 0;
    const std::byte* d = zone(a.vol, 2, length);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(length, 5 + 5);
    EXPECT_EQ(rec::i16at(rec::word(d, 6), 0), 5);
    EXPECT_EQ(rec::i16at(rec::word(d, 6), 2), 6);
    EXPECT_EQ(rec::i16at(rec::word(d, 7), 0), 7);
    EXPECT_EQ(rec::i16at(rec::word(d, 7), 2), k.tagWord);
    // Face j sits in word 8 + (j - 1) / 2, in the first half when j is odd: face 5 is in word 10,
    // byte 0.
    for (I4 j = 1; j <= 6; ++j) EXPECT_EQ(rec::i32at(rec::word(d, 8 + (j - 1) / 2), 4 * ((j - 1) % 2)), j);
  }
}

TEST_F(VolumeStep, RefusedGroupingsLeaveNoVolume) {
  struct Case {
    const char* what;
    I4 g;
    std::vector<I4> group;
    I4 ier, trace;
  } cases[] = {
      {"no groups: the definition refuses the descriptor", 0, {1, 1, 1, 1, 1, 1}, 23, 7023},
      {"group 2 carried by no face", 3, {1, 1, 1, 3, 3, 3}, 27, 4027},
      {"group 1 carried by no face", 2, {2, 2, 2, 2, 2, 2}, 27, 4027},
      {"a face in no group", 1, {1, 1, 1, 1, 1, 4}, 23, 7023},
      {"more groups than 16 bits hold", 40000, {1, 1, 1, 1, 1, 1}, 27, 4027},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Several cases expect the same trace code, so an entry left by an earlier case would
    // otherwise satisfy a later one.
    hostlog::clear();
    Call c = wholeBox();
    c.g = k.g;
    c.group = k.group;
    // Taken before the call so that tables held by the model itself do not count as left over.
    const std::size_t tables = hosttest::liveTableCount();
    const Answer a = run(c);
    EXPECT_EQ(a.ier, k.ier);
    EXPECT_EQ(a.vol, -5) << "the volume word is written on success only";
    EXPECT_TRUE(traced(k.trace));
    EXPECT_EQ(hosttest::liveCount(kVel), 0u);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

TEST_F(VolumeStep, EachRefusedAllocationFailsWithNoVolumeLeft) {
  std::vector<std::string> store;
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        const Answer a = run(wholeBox());
        if (a.ier != 0) {
          EXPECT_EQ(a.vol, -5);
          EXPECT_EQ(hosttest::liveCount(kVel), 0u) << "a VEL defined before the failure stays";
          EXPECT_TRUE(hosttest::checkStore().empty());
        } else {
          // A successful volume is erased again, so the model is as it was and the counts of a
          // later run start from zero volumes.
          I4 vol = a.vol;
          I4 ier = 0;
          mbueff(vol, ier);
        }
        return a.ier;
      },
      36);
}

}  // namespace
