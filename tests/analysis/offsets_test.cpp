// The offset value of a face of a skin and its sign: offvol, offvos, offvor.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "shared/blocks.h"

namespace {

// Checks the offset of a face within a skin and the sign that goes with it. The tests build a skin
// with a sense per face, a head and offset values, then question it through ask, which hides the
// differing signatures of the three routines. The head and the values are kept in zone 31 of the
// skin, and the refusal tests remove or shorten that zone.
class Offsets : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The starting values are ones no expected answer has. The sign stays 0 when offvol is called, as
// it returns none.
struct Answer {
  I4 result = -1, index = -1, sign = 0, ier = -1;
  R8 value = -99;
};
enum class Entry { Value, SignWithHead, SignOfValue };

Answer ask(Entry entry, I4 skin, I4 face) {
  Answer a;
  switch (entry) {
    case Entry::Value: a.result = offvol(skin, face, a.index, a.value, a.ier); break;
    case Entry::SignWithHead: a.result = offvos(skin, face, a.index, a.value, a.sign, a.ier); break;
    case Entry::SignOfValue: a.result = offvor(skin, face, a.index, a.value, a.sign, a.ier); break;
  }
  return a;
}

TEST_F(Offsets, ValueAndSignByHead) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = {box.faces[0], box.faces[1], box.faces[2]};
  // Offsets smaller than this tolerance are read as 0, which the values at 0.9 of it test from
  // both sides.
  const R8 tol2 = blk::TOL(2);
  struct Case {
    I4 head;
    std::vector<float> values;  // per face; the senses when the head is 0
    std::vector<R8> value;      // offvol per face
    std::vector<I4> withHead, ofValue;  // offvos, offvor per face
  };
  // With head 0 the value is 0 and the sign is the face's sense. With head -1 and value 2.5,
  // offvor answers 1 while offvos also applies the head's sign and answers -1. A value read as 0
  // still gets a sign of 1 or -1.
  const std::vector<Case> cases = {
      {0, {}, {0, 0, 0}, {1, -1, 1}, {1, -1, 1}},  // senses +1, -1, +1
      {-1, {2.5f, -1.5f, float(0.9 * tol2)}, {2.5, -1.5, 0}, {-1, 1, -1}, {1, -1, 1}},
      {2, {2.5f, -float(0.9 * tol2), 0.0f}, {2.5, 0, 0}, {1, -1, 1}, {1, -1, 1}},
  };
  for (const auto& c : cases) {
    const I4 skin = hostmodel::skin(faces, {1, -1, 1}, c.head, c.values);
    for (std::size_t k = 0; k < faces.size(); ++k) {
      const Answer v = ask(Entry::Value, skin, faces[k]);
      ASSERT_EQ(v.result, 0);
      EXPECT_EQ(v.ier, 0);
      // The index is the place of the face in the skin, counted from 1.
      EXPECT_EQ(v.index, I4(k + 1));
      // The comparison can be this strict because 2.5 and -1.5 are exact as floats.
      EXPECT_DOUBLE_EQ(v.value, c.value[k]) << "head " << c.head << " face " << k;
      const Answer s = ask(Entry::SignWithHead, skin, faces[k]);
      EXPECT_EQ(s.sign, c.withHead[k]) << "head " << c.head << " face " << k;
      EXPECT_DOUBLE_EQ(s.value, c.value[k]);
      const Answer r = ask(Entry::SignOfValue, skin, faces[k]);
      EXPECT_EQ(r.sign, c.ofValue[k]) << "head " << c.head << " face " << k;
      EXPECT_EQ(r.index, I4(k + 1));
    }
  }
}

TEST_F(Offsets, Refusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = {box.faces[0], box.faces[1]};
  // The three routines must refuse the same input with the same code.
  for (Entry entry : {Entry::Value, Entry::SignWithHead, Entry::SignOfValue}) {
    // A face not in the skin.
    const I4 skin = hostmodel::skin(faces, {1, 1}, -1, {1.0f, 2.0f});
    // The skin holds only the first two faces of the box, so this one is not found.
    Answer a = ask(entry, skin, box.faces[4]);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.ier, 27);
    // No zone 31.
    const I4 bare = hostmodel::skin(faces, {1, 1});
    I4 ier = 0;
    // Defining the zone with length 0 and no data takes it away from the skin.
    ASSERT_EQ(defdes(bare, 31, 0, nullptr, ier), 0);
    a = ask(entry, bare, faces[0]);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.ier, 202);
    // A zone too short for the second face's value: refused, not read past.
    const I4 cut = hostmodel::skin(faces, {1, 1}, -1, {1.0f, 2.0f});
    // The low 16 bits hold the head, and the zone ends with this word.
    const std::uint64_t head[1] = {0xFFFF};  // K = -1, no value
    ASSERT_EQ(defdes(cut, 31, 1, head, ier), 0);
    // The second face is in the skin, so the search succeeds and the refusal comes from the length
    // of the zone. The code is the same as for a missing zone.
    a = ask(entry, cut, faces[1]);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.ier, 202);
  }
}

}  // namespace
