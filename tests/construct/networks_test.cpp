// The skin command's body xgcwski and the least forms of ytgrel and ytormo.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "construct/construct.h"
#include "elements/growlist.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

class Construct : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

I4 gmacerWord(int byte) {
  I4 w = 0;
  std::memcpy(&w, blk::gmacer() + byte, 4);
  return w;
}

std::vector<I4> numbersOf(const hostmodel::Box& b) {
  std::vector<I4> n;
  for (I4 f : b.faces) n.push_back(num(f));
  return n;
}

TEST_F(Construct, XgcwskiMakesTheSkin) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbersOf(box);
  const R8 small = blk::TOL(2) / 2;
  std::vector<R8> offsets = {0, small, 0, 0, 0, 0};
  I4 skin = -1, ier = -1;
  EXPECT_EQ(xgcwski(6, faces.data(), offsets.data(), 1, skin, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(offsets[1], 0.0);  // below TOL(2): cleared in the caller's array
  I4 pointer = 0, e = 0;
  ASSERT_EQ(giucnz(skin, pointer, e), 0);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  EXPECT_EQ(type, 13);
  ASSERT_FALSE(hosttest::frames().empty());
  EXPECT_EQ(hosttest::frames().back().request, "XGCWSKI ");
  EXPECT_EQ(hosttest::frames().back().mode, 0);
}

TEST_F(Construct, XgcwskiRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbersOf(box);
  const std::vector<I4> twice = {faces[0], faces[1], faces[0]};
  struct Case {
    const char* what;
    std::vector<I4> faces;
    std::vector<R8> offsets;
    I4 mode, ier;
    std::vector<I4> message;  // word 4 (byte 16) on
  };
  for (const Case& c : std::vector<Case>{
           {"an empty list", {}, {}, 1, 2377, {1, 0}},
           {"a face twice", twice, {0, 0, 0}, 1, 2378, {1, faces[0]}},
           {"mode 3", faces, std::vector<R8>(6, 0.0), 3, 500, {3, 3, 1, 2}},
           {"offsets of both signs", {faces[0], faces[1], faces[2], faces[3]}, {0, 0.5, 0, -0.25}, 1, 2379, {}},
           {"an open set of faces", {faces[0], faces[1]}, {0, 0}, 2, 1997, {}}}) {
    SCOPED_TRACE(c.what);
    std::vector<R8> offsets = c.offsets;
    const std::size_t skins = hosttest::liveCount(13);
    I4 skin = -1, ier = -1;
    hosttest::setGiufinReports(true);
    EXPECT_EQ(xgcwski(I4(c.faces.size()), c.faces.data(), offsets.data(), c.mode, skin, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(skin, 0);
    EXPECT_EQ(hosttest::liveCount(13), skins);
    for (std::size_t k = 0; k < c.message.size(); ++k) EXPECT_EQ(gmacerWord(16 + 4 * int(k)), c.message[k]) << k;
    if (c.ier == 500) {
      EXPECT_EQ(gmacerWord(168), 1);
      EXPECT_EQ(gmacerWord(172), 6);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(blk::gmacer()) + 192, 80), "IORIEN" + std::string(74, ' '));
    }
    if (c.ier == 2379) {
      EXPECT_EQ(offsets, c.offsets);  // nothing cleared
    }
    EXPECT_EQ(hosttest::frames().back().mode, 1);
  }
}

TEST_F(Construct, XgcwskiBeyondTenFacesTakesTwoTables) {
  // Eleven faces: the first request is the pointer table; ten: it is the skin creator's.
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  std::vector<I4> faces = numbersOf(a);
  for (I4 f : numbersOf(b)) faces.push_back(f);
  for (auto [n, expected] : {std::pair{10, 1997}, std::pair{11, 36}}) {
    SCOPED_TRACE(n);
    std::vector<R8> offsets(std::size_t(n), 0.0);
    hosttest::refuseAllocation(1);
    I4 skin = -1, ier = -1;
    xgcwski(n, faces.data(), offsets.data(), 1, skin, ier);
    hosttest::refuseAllocation(0);
    EXPECT_EQ(ier, expected);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  // with no refusal both fail the same way: the two boxes are not one connected set
  for (I4 n : {10, 11}) {
    std::vector<R8> offsets(std::size_t(n), 0.0);
    I4 skin = -1, ier = -1;
    xgcwski(n, faces.data(), offsets.data(), 1, skin, ier);
    EXPECT_EQ(ier, 1997);
    EXPECT_EQ(gmacerWord(12), 15);
  }
}

TEST_F(Construct, YtgrelLeastFormChecksAndGivesNoResult) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 rows[2] = {num(box.faces[0]), 1};
  I4* area = hosttest::area<I4>(2);
  GrowList result{0, 0, 0, 9, 7};
  I4 ier = -1;
  EXPECT_EQ(ytgrel(num(box.volume), 2, 1, 1, 2, rows, area, result, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(result.count, 0);
  EXPECT_EQ(result.kind, 2);
  EXPECT_EQ(result.start, 0);  // no result
  EXPECT_EQ(ytgrel(num(box.faces[1]), 2, 1, 1, 2, rows, area, result, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2702);
  const I4 unknown[2] = {99999, 1};
  EXPECT_EQ(ytgrel(num(box.volume), 2, 1, 1, 2, unknown, area, result, ier), 1);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTGREL;");
}

TEST_F(Construct, YtormoLeastFormAppendsTheRowsInOrder) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = numbersOf(box);
  I4* table = hosttest::area<I4>(12);
  for (I4 r = 0; r < 3; ++r) {
    table[4 * r] = faces[std::size_t(r)];
    for (I4 c = 1; c < 4; ++c) table[4 * r + c] = 10 * r + c;
  }
  GrowList ordered{0, 0, 0, 0, 2};
  I4 rows = 3, ier = -1;
  EXPECT_EQ(ytormo(table, 1, 4, 4, rows, ordered, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(ordered.kind, -16);
  ASSERT_EQ(ordered.count, 3);
  for (I4 r = 1; r <= 3; ++r)
    for (I4 c = 0; c < 4; ++c) EXPECT_EQ((&growlist::entry<I4>(table, ordered, r))[c], table[4 * (r - 1) + c]);
  detes(ordered.handle);
  table[4] = 99999;
  ordered = GrowList{0, 0, 0, 0, 2};
  EXPECT_EQ(ytormo(table, 1, 4, 4, rows, ordered, ier), 1);
  EXPECT_EQ(ier, 127);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 12703);
  EXPECT_EQ(ordered.count, 0);
  table[4] = faces[1];
  hosttest::refuseAllocation(1);
  EXPECT_EQ(ytormo(table, 1, 4, 4, rows, ordered, ier), 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Construct, XgcwskiRefusingEachAllocation) {
  // The creator's refusals come back as 7 (its definition refused, status 200) or 1997
  // (a table refused, status 36); the two tables beyond ten faces are
  // XgcwskiBeyondTenFacesTakesTwoTables's.
  std::vector<I4> faces;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        faces = numbersOf(hostmodel::box({0, 0, 0}, {1, 1, 1}));
      },
      [&] {
        std::vector<R8> offsets(6, 0.0);
        I4 skin = 0, ier = 0;
        xgcwski(6, faces.data(), offsets.data(), 1, skin, ier);
        if (ier == 7 || ier == 1997) {
          EXPECT_EQ(gmacerWord(12), ier == 7 ? 200 : 36);
          EXPECT_EQ(skin, 0);
          return 36;
        }
        return ier;
      },
      36);
}

TEST_F(Construct, YtormoRefusingEachAllocation) {
  I4* table = nullptr;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto faces = numbersOf(hostmodel::box({0, 0, 0}, {1, 1, 1}));
        table = hosttest::area<I4>(8);
        table[0] = faces[0];
        table[4] = faces[1];
      },
      [&] {
        GrowList ordered{0, 0, 0, 0, 2};
        I4 rows = 2, ier = 0;
        ytormo(table, 1, 4, 4, rows, ordered, ier);
        if (ordered.handle != 0) detes(ordered.handle);
        return ier;
      },
      36);
}

}  // namespace
