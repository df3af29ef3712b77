// The faces of a solid next to given faces: ytfafs.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "support/refusal.h"

namespace {

// Asks ytfafs for the faces of a solid or skin that share an edge with the given ones, and checks
// the list it returns. The tests go through run, which makes the call, checks that the result
// agrees with ier and reads back the entries just added. The output list is a member that keeps
// growing from call to call within a test, and TearDown releases its table.
class Neighbours : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override {
    if (out.handle) detes(out.handle);
  }
  // The entries appended, after `kept` entries there before.
  std::vector<I4> run(I4 solid, const std::vector<I4>& faces, I4& ier, I4& nout, I4 n = -1) {
    // A negative n stands for the size of the vector. An explicit n lets a test pass a count that
    // differs from it.
    const I4 result = ytfafs(solid, n < 0 ? I4(faces.size()) : n, faces.data(), blk::data().base, out, nout, ier);
    EXPECT_EQ(result, ier == 0 ? 0 : 1);
    std::vector<I4> got;
    // The new entries are the last nout of the list: with 8 entries and nout = 4 they are 5 to 8.
    // After a failure the range is empty, so nout is not relied on.
    for (I4 k = out.count - (ier == 0 ? nout : 0) + 1; k <= out.count; ++k)
      got.push_back(growlist::entryAtPosition<I4>(blk::data().base, out, k));
    return got;
  }
  GrowList out{0, 0, 0, 0, 2};
};

// The vector is taken by value, so the pointers are replaced in the copy and the caller's list
// stays as it was.
std::vector<I4> numbers(std::vector<I4> pointers) {
  for (I4& p : pointers) p = hostmodel::num(p);
  return pointers;
}

TEST_F(Neighbours, OfOneFaceAndOfSeveral) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto f = numbers({box.faces.begin(), box.faces.end()});
  const I4 solid = hostmodel::num(box.volume);
  // ytfafs is expected to answer in increasing order of face number, so the expected lists are
  // sorted and compared entry by entry.
  auto sorted = [](std::vector<I4> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  struct Case {
    std::vector<I4> given, expected;
  };
  const std::vector<Case> cases = {
      {{f[5]}, sorted({f[0], f[1], f[2], f[3]})},        // the top: its four sides
      {{f[4], f[5]}, sorted({f[0], f[1], f[2], f[3]})},  // bottom and top: the sides once each
      {{f[0], f[2]}, sorted({f[1], f[3], f[4], f[5]})},  // x = 0 and y = 0: neither of them
      {{f[0], f[1], f[2], f[3], f[4]}, {f[5]}},
      {{f[5], f[5], f[5]}, sorted({f[0], f[1], f[2], f[3]})},
  };
  for (const auto& c : cases) {
    I4 ier = -1, nout = -1;
    // The list is not emptied between cases, so its length goes 4, 8, 12, 13, 17 and each call has
    // to append.
    const I4 before = out.count;
    const auto got = run(solid, c.given, ier, nout);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(nout, I4(c.expected.size()));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(out.count, before + nout);  // appended after the entries there
    EXPECT_EQ(out.kind, 2);
  }
  // Five calls leave only the table of the output list, so their work tables have been released.
  EXPECT_EQ(hosttest::liveTableCount(), 1u);  // the output list's
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

TEST_F(Neighbours, LoneFacesAndCounts) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // This face lies away from the box and shares no edge with it.
  const I4 lone = hostmodel::squareFace({5, 5, 5}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const I4 skin = hostmodel::skin({box.faces[0], lone}, {1, 1});
  I4 ier = -1, nout = -1;
  // In a skin, a face without neighbours is a valid question with an empty answer.
  EXPECT_TRUE(run(hostmodel::num(skin), {hostmodel::num(lone)}, ier, nout).empty());
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(nout, 0);
  std::vector<std::pair<I4, int>> faces;
  for (I4 f : box.faces) faces.push_back({f, 1});
  faces.push_back({lone, 1});
  const I4 volume = hostmodel::volume({faces});
  hostlog::clear();
  // In a volume the same face is refused with ier 186, since a face there is expected to have
  // neighbours.
  run(hostmodel::num(volume), {hostmodel::num(lone)}, ier, nout);
  EXPECT_EQ(ier, 186);
  // The trace code is ier * 100 plus a two-digit number: 18609 here, and 2308 for the empty
  // request below.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 186 * 100 + 9);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTFAFS  ");
  run(hostmodel::num(volume), {hostmodel::num(lone)}, ier, nout, 0);
  EXPECT_EQ(ier, 23);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2308);
  // One face: nothing is written past its word.
  const std::vector<I4> word = {hostmodel::num(box.faces[5]), 4242};
  // Only the first word is given as a face. The second is a marker that must survive the call.
  const auto got = run(hostmodel::num(box.volume), word, ier, nout, 1);
  EXPECT_EQ(nout, 4);
  EXPECT_EQ(word[1], 4242);
  // A face listed many times stays within the room reserved for the links.
  if (out.handle) detes(out.handle);
  out = GrowList{0, 0, 0, 0, 2};
  // Forty copies of one face must count as one, with its four sides as the answer.
  std::vector<I4> many(40, hostmodel::num(box.faces[5]));
  run(hostmodel::num(box.volume), many, ier, nout);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(nout, 4);
  EXPECT_TRUE(hosttest::checkMemory().empty());
}

TEST_F(Neighbours, EachAllocationRefused) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 solid = hostmodel::num(box.volume);
  struct Case {
    std::vector<I4> given;
    // The ier expected when an allocation is refused. It depends on the number of faces given,
    // hence one case with one face and one with two.
    I4 refused;  // one face: the output's growth answers 23
  };
  for (const Case& c : {Case{numbers({box.faces[5]}), 23}, Case{numbers({box.faces[0], box.faces[5]}), 36}}) {
    testsupport::refuseEachAllocationInTurn(
        [&] {
          // A round can begin with a table left by the one before, so it is released before the
          // list is reset.
          if (out.handle) detes(out.handle);
          out = GrowList{0, 0, 0, 0, 2};
        },
        [&] {
          I4 ier = 0, nout = 0;
          run(solid, c.given, ier, nout);
          if (ier == 0) {
            // Either request has four neighbours. For the side and the top these are the other
            // three sides and the bottom.
            EXPECT_GE(nout, 4);
          }
          return ier;
        },
        c.refused, [&] {
          if (out.handle) detes(out.handle);
          out = GrowList{0, 0, 0, 0, 2};
        });
  }
}

}  // namespace
