// The skin command's body xgcwski, the relation walk of an owner's elements (ytgrel), the
// rows of curves in chain order (ytormo) and the graph of a curve network (yt1mkg).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "construct/construct.h"
#include "construct/network.h"
#include "elements/boxes.h"
#include "elements/graph.h"
#include "elements/growlist.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

// Each test starts from a reset host, so element numbers, live tables and trace entries left by
// one test cannot reach the next. The allocation tests reset again inside their setup step,
// because they rebuild the model within one test.
class Construct : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Takes a byte offset, not a word index: word 4 is read with 16. Copying the four bytes avoids any
// demand on the alignment or type of the block.
I4 gmacerWord(int byte) {
  I4 w = 0;
  std::memcpy(&w, blk::gmacer() + byte, 4);
  return w;
}

// The routines under test take element numbers, while a box holds its faces as pointers. The order
// is kept, so entry k here is still box.faces[k].
std::vector<I4> numbersOf(const hostmodel::Box& b) {
  std::vector<I4> n;
  for (I4 f : b.faces) n.push_back(num(f));
  return n;
}

TEST_F(Construct, XgcwskiMakesTheSkin) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbersOf(box);
  // Half the tolerance is not zero yet lies below it, so a 0 found at index 1 afterwards can come
  // only from xgcwski clearing it. The other five offsets are zero from the start and would show
  // nothing.
  const R8 small = blk::TOL(2) / 2;
  std::vector<R8> offsets = {0, small, 0, 0, 0, 0};
  // Both results start at -1, so the checks also prove that the call wrote them.
  I4 skin = -1, ier = -1;
  EXPECT_EQ(xgcwski(6, faces.data(), offsets.data(), 1, skin, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(offsets[1], 0.0);  // below TOL(2): cleared in the caller's array
  I4 pointer = 0, e = 0;
  // The number has to be turned into a pointer before the type can be read. Type 13 is also the
  // type counted in XgcwskiRefusals to show that a refused call leaves no skin behind.
  ASSERT_EQ(giucnz(skin, pointer, e), 0);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  EXPECT_EQ(type, 13);
  // back() on an empty list is undefined, so this check has to stop the test before the next two
  // lines.
  ASSERT_FALSE(hosttest::frames().empty());
  EXPECT_EQ(hosttest::frames().back().request, "XGCWSKI ");
  EXPECT_EQ(hosttest::frames().back().mode, 0);
}

// Each row gives the input, the expected status and the first words of the message. A row with an
// empty message checks no words, so only the status, the zero skin number and the frame mode speak
// for it.
TEST_F(Construct, XgcwskiRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = numbersOf(box);
  // The repeated number is faces[0], and the expected message names that same number in its second
  // word.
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
    // xgcwski may write into the offsets, so it gets a copy and the row keeps the values to
    // compare with afterwards.
    std::vector<R8> offsets = c.offsets;
    // Counted before the call, so the check after it asks for no change and does not depend on
    // what the model already holds.
    const std::size_t skins = hosttest::liveCount(13);
    I4 skin = -1, ier = -1;
    hosttest::setGiufinReports(true);
    EXPECT_EQ(xgcwski(I4(c.faces.size()), c.faces.data(), offsets.data(), c.mode, skin, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(skin, 0);
    EXPECT_EQ(hosttest::liveCount(13), skins);
    // Expected word k sits at byte 16 + 4k: for mode 3 the values 3, 3, 1, 2 are read at bytes 16,
    // 20, 24 and 28.
    for (std::size_t k = 0; k < c.message.size(); ++k) EXPECT_EQ(gmacerWord(16 + 4 * int(k)), c.message[k]) << k;
    // Status 500 fills more of the message: two words at bytes 168 and 172 and an 80-character
    // name field at byte 192. The name takes 6 characters and 74 blanks fill the rest, and the
    // length is given explicitly because the field is padded with blanks.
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
  // The refused first request tells the two paths apart: with ten faces it surfaces as 1997 from
  // the skin creator, with eleven as a plain 36 from the pointer table. The faces used are the six
  // of the first box and four or five of the second.
  for (auto [n, expected] : {std::pair{10, 1997}, std::pair{11, 36}}) {
    SCOPED_TRACE(n);
    std::vector<R8> offsets(std::size_t(n), 0.0);
    hosttest::refuseAllocation(1);
    I4 skin = -1, ier = -1;
    xgcwski(n, faces.data(), offsets.data(), 1, skin, ier);
    // Refusal is switched off before the checks so that it cannot carry over into the next round
    // or the calls below.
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
    // The word at byte 12 holds the status underneath 1997. It is 15 for a set that is not
    // connected and 36 for a refused table, so 1997 alone does not say which of the two happened.
    EXPECT_EQ(gmacerWord(12), 15);
  }
}

// The face of the box whose box lies at z = hi (its top).
I4 topOf(const hostmodel::Box& box) {
  // xyz[4] and xyz[5] are the low and high z of the face's box. The limit 0.9 suits boxes reaching
  // from z = 0 to 1: the sides and the bottom start near 0, and only the top starts near 1. With
  // no match the result is 0.
  for (I4 f : box.faces) {
    R4 xyz[6];
    R8 uv[4];
    I4 ier = 0;
    if (ytvifa(num(f), -1, xyz, uv, ier) == 0 && xyz[4] > 0.9f) return num(f);
  }
  return 0;
}

// The groups of a relation result: each a sorted list of numbers.
std::vector<std::vector<I4>> groupsOf(void* area, const GrowList& result) {
  // The list is flat and counted from 1: the number of groups, then for each group its size and
  // its members. One group of four faces is 1, 4, a, b, c, d, six entries; two groups of one are
  // 2, 1, a, 1, b, five entries.
  std::vector<std::vector<I4>> groups;
  // An empty list lacks even the leading group count, so entry 1 must not be read.
  if (result.count < 1) return groups;
  I4 k = 1;
  const I4 g = growlist::entry<I4>(area, result, k++);
  for (I4 i = 0; i < g; ++i) {
    const I4 c = growlist::entry<I4>(area, result, k++);
    std::vector<I4> group;
    for (I4 j = 0; j < c; ++j) group.push_back(growlist::entry<I4>(area, result, k++));
    // Sorting drops the order in which the relation walk found the members, so the tests compare
    // sets of faces and not sequences.
    std::sort(group.begin(), group.end());
    groups.push_back(group);
  }
  // After the last member k stands one past it, so this catches sizes that do not add up to the
  // list's own count. With six entries k ends at 7.
  EXPECT_EQ(k, result.count + 1);
  return groups;
}

TEST_F(Construct, YtgrelOneFaceRowGivesItsNeighbours) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 top = topOf(box);
  ASSERT_NE(top, 0);
  std::vector<I4> sides;
  for (I4 f : box.faces) {
    R4 xyz[6];
    R8 uv[4];
    I4 e = 0;
    ytvifa(num(f), -1, xyz, uv, e);
    // The height of a face's box separates the sides, which span about 1 in z, from the flat top
    // and bottom, which span about 0.
    if (xyz[5] - xyz[4] > 0.5f) sides.push_back(num(f));
  }
  std::sort(sides.begin(), sides.end());
  ASSERT_EQ(sides.size(), 4u);
  const I4 rows[2] = {top, 1};
  // Table entries are addressed relative to this area, so the same pointer has to be given to
  // ytgrel and later to groupsOf.
  I4* area = hosttest::area<I4>(2);
  for (I4 owner : {num(box.volume), 0}) {
    SCOPED_TRACE(owner);
    // The list starts with arbitrary values in its last two fields, and kind must still come back
    // as 2, so the outcome may not depend on what the caller left there.
    GrowList result{0, 0, 0, 9, 7};
    I4 ier = -1;
    if (owner == 0) {
      // the owner found from the face: the one element using it
      I4 pointer = 0, uses = 0;
      giucnz(top, pointer, ier);
      lecnfi(pointer, uses);
      // Owner 0 makes sense only when a single element uses the face. With any other count this
      // round is skipped without failing.
      if (uses != 1) continue;
    }
    ASSERT_EQ(ytgrel(owner, 2, 1, 1, 2, rows, area, result, ier), 0) << ier;
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result.kind, 2);
    // one group: the four sides, across the top's shared edges (the bottom's box misses)
    const auto groups = groupsOf(area, result);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], sides);
    // The table behind the result belongs to the caller. Without this the live table count at the
    // end would not be 0.
    detes(result.handle);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Construct, YtgrelRowsNamingASharedPart) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 top = topOf(box);
  // the synonym of one of the top's edges names that shared part
  I4 pointer = 0, ier = 0;
  giucnz(top, pointer, ier);
  I4 edges = 0;
  lectp0(pointer, edges);
  // The first call gives the number of parts and the second copies that many, so the array must
  // have its full size in between.
  std::vector<I4> parts(static_cast<std::size_t>(edges));
  lectp1(pointer, edges, parts.data());
  I4 edge = 0, synonym = 0, flag = 0;
  // The part comes back as a pointer, and cresyn needs the element's number.
  giurec(parts[0], edge, ier);
  ASSERT_EQ(cresyn(edge, synonym, flag, ier), 0);
  ASSERT_EQ(flag, 0);
  const I4 rows[2] = {synonym, 1};
  I4* area = hosttest::area<I4>(2);
  GrowList result{0, 0, 0, 0, 2};
  ASSERT_EQ(ytgrel(num(box.volume), 2, 1, 1, 2, rows, area, result, ier), 0) << ier;
  // before it and after it: the side across the edge that follows it round the top (and
  // round its side, the same face, reported once)
  const auto groups = groupsOf(area, result);
  // One row naming a shared part yields two groups, where a row naming a face yields one. Each
  // holds a single side, so the flat list reads 2, 1, a, 1, b.
  ASSERT_EQ(groups.size(), 2u);
  std::vector<I4> all;
  for (const auto& g : groups) {
    EXPECT_EQ(g.size(), 1u);
    all.insert(all.end(), g.begin(), g.end());
  }
  std::sort(all.begin(), all.end());
  // The list is sorted, so equal neighbours would reveal a side reported in both groups. The next
  // check makes sure the top itself is not among the results.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(std::count(all.begin(), all.end(), top), 0);
  detes(result.handle);
  // rows of both kinds: 86, stage 10
  const I4 mixed[4] = {top, 1, synonym, 1};
  // The earlier table has been released, so the list is started afresh to keep the old handle from
  // being used again.
  result = GrowList{0, 0, 0, 0, 2};
  EXPECT_EQ(ytgrel(num(box.volume), 2, 2, 1, 2, mixed, area, result, ier), 1);
  EXPECT_EQ(ier, 86);
  // The trace code is the status times 100 plus the stage: 86 and 10 give 8610. The same rule
  // gives 8611 and 2702 below.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 8610);
  EXPECT_EQ(result.handle, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Construct, YtgrelRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 rows[2] = {num(box.faces[0]), 1};
  I4* area = hosttest::area<I4>(2);
  GrowList result{0, 0, 0, 9, 7};
  I4 ier = -1;
  EXPECT_EQ(ytgrel(num(box.faces[1]), 2, 1, 1, 2, rows, area, result, ier), 1);  // a face owns nothing
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2702);
  const I4 unknown[2] = {99999, 1};
  EXPECT_EQ(ytgrel(num(box.volume), 2, 1, 1, 2, unknown, area, result, ier), 1);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTGREL;");
  // a row naming no element of the owner: 86, stage 11
  const auto other = hostmodel::box({3, 0, 0}, {4, 1, 1});
  // The second row is valid on its own, so this shows that one foreign row is enough to refuse the
  // whole call.
  const I4 stranger[4] = {num(other.faces[0]), 1, num(box.faces[0]), 1};
  EXPECT_EQ(ytgrel(num(box.volume), 2, 2, 1, 2, stranger, area, result, ier), 1);
  EXPECT_EQ(ier, 86);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 8611);
  EXPECT_EQ(result.handle, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Construct, YtgrelRefusingEachAllocation) {
  I4 owner = 0, top = 0;
  I4* area = nullptr;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        // Resetting discards the model, so the owner, the top face and the area are all obtained
        // again for each round and shared with the second step through the captured variables.
        host::reset();
        const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        owner = num(box.volume);
        top = topOf(box);
        area = hosttest::area<I4>(2);
      },
      [&] {
        const I4 rows[2] = {top, 1};
        GrowList result{0, 0, 0, 0, 2};
        I4 ier = 0;
        ytgrel(owner, 2, 1, 1, 2, rows, area, result, ier);
        // On success the caller must release the result; on a refusal the handle must be 0, which
        // means ytgrel has already dropped whatever it had allocated.
        if (ier == 0) {
          detes(result.handle);
        } else {
          EXPECT_EQ(result.handle, 0);
        }
        return ier == 27 ? 36 : ier;  // a result or row list refused: 27
      },
      36);
}

// Rows of four words: a curve, two payload words and a sense value.
std::vector<I4> curveRows(const std::vector<I4>& curves, const std::vector<I4>& senses) {
  // The payload words differ from row to row: row 2, counted from 0, carries 21 and 22. A row that
  // is moved only in part, or mixed with another, therefore shows up. senses must be as long as
  // curves.
  std::vector<I4> rows;
  for (std::size_t r = 0; r < curves.size(); ++r)
    for (I4 w : {curves[r], I4(10 * r + 1), I4(10 * r + 2), senses[r]}) rows.push_back(w);
  return rows;
}

// The square ABCD of side 10: AB, BC, CD, DA.
std::vector<I4> squareLines() {
  // Each line starts where the one before it ends, and the last returns to a, so the list is
  // already in chain order.
  const hostmodel::V3 a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0}, d{0, 10, 0};
  return {num(hostmodel::line(a, b).element), num(hostmodel::line(b, c).element),
          num(hostmodel::line(c, d).element), num(hostmodel::line(d, a).element)};
}

// The expected order holds row positions in the input. For the input AB, CD, BC, DA the order 0,
// 2, 1, 3 gives AB, BC, CD, DA, and 3, 1, 2, 0 gives the same chain backwards.
TEST_F(Construct, YtormoAppendsTheRowsInChainOrder) {
  const std::vector<I4> sq = squareLines();
  struct Case {
    const char* what;
    std::vector<I4> curves, senses, order;  // order: the rows appended, from 0
  };
  for (const Case& c : std::vector<Case>{
           {"in chain order", sq, {3, 13, 23, 33}, {0, 1, 2, 3}},
           {"out of order", {sq[0], sq[2], sq[1], sq[3]}, {0, 0, 0, 0}, {0, 2, 1, 3}},
           // a sense value equal to a chain sense: the chain order reversed, whatever the
           // order of the rows
           {"in chain order, the sense flag set", sq, {1, 0, 0, 0}, {3, 2, 1, 0}},
           {"out of order, the sense flag set", {sq[0], sq[2], sq[1], sq[3]}, {0, 1, 0, 0}, {3, 1, 2, 0}}}) {
    SCOPED_TRACE(c.what);
    const std::vector<I4> rows = curveRows(c.curves, c.senses);
    I4* table = hosttest::area<I4>(rows.size());
    std::copy(rows.begin(), rows.end(), table);
    GrowList ordered{0, 0, 0, 0, 2};
    I4 n = 4, ier = -1;
    // Columns count from 1: the curve is in column 1 and the sense in column 4 of rows four words
    // long.
    EXPECT_EQ(ytormo(table, 1, 4, 4, n, ordered, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(n, 4);
    // The list was started with kind 2 and becomes one of whole rows: four words of four bytes
    // make the 16. An entry index then steps by a row, and the words of the row follow from the
    // address of its first.
    EXPECT_EQ(ordered.kind, -16);
    ASSERT_EQ(ordered.count, 4);
    for (I4 k = 1; k <= 4; ++k)
      for (I4 w = 0; w < 4; ++w)
        EXPECT_EQ((&growlist::entry<I4>(table, ordered, k))[w], rows[std::size_t(4 * c.order[std::size_t(k - 1)] + w)])
            << k << " " << w;
    detes(ordered.handle);
  }
}

TEST_F(Construct, YtormoAppendsGrowTheList) {
  // A list already holding two rows, with no room to spare: four more make six.
  const std::vector<I4> rows = curveRows(squareLines(), {0, 0, 0, 0});
  I4* table = hosttest::area<I4>(rows.size());
  std::copy(rows.begin(), rows.end(), table);
  GrowList ordered{0, 0, 0, 0, -16};
  I4 ier = -1;
  // Makes a table for two rows only, so that ytormo has to enlarge it. The count is set by hand
  // below because the rows are written directly.
  ASSERT_EQ(sorall(table, ordered, 2, 0, ier), 0);
  for (I4 k = 1; k <= 2; ++k)
    for (I4 w = 0; w < 4; ++w) (&growlist::entry<I4>(table, ordered, k))[w] = 100 * k + w;
  ordered.count = 2;
  I4 n = 4;
  ASSERT_EQ(ytormo(table, 1, 4, 4, n, ordered, ier), 0);
  ASSERT_EQ(ordered.count, 6);
  EXPECT_GE(ordered.capacity, 6);
  // The old rows must survive the enlargement; 200 is the first word of the second one.
  EXPECT_EQ(growlist::entry<I4>(table, ordered, 2), 200);
  // The appended rows follow the two old ones: entry 3 is input row 0 and entry 6 is input row 3,
  // whose curve is at rows[12].
  for (I4 k = 3; k <= 6; ++k) EXPECT_EQ(growlist::entry<I4>(table, ordered, k), rows[std::size_t(4 * (k - 3))]);
  detes(ordered.handle);
}

TEST_F(Construct, YtormoRefusals) {
  std::vector<I4> rows = curveRows(squareLines(), {0, 0, 0, 0});
  I4* table = hosttest::area<I4>(rows.size());
  std::copy(rows.begin(), rows.end(), table);
  // Word 4 is the curve of the second row, so the first row is valid and the fault lies inside the
  // table.
  table[4] = 99999;  // not an element: the ordering refuses it
  GrowList ordered{0, 0, 0, 0, 2};
  I4 n = 4, ier = -1;
  EXPECT_EQ(ytormo(table, 1, 4, 4, n, ordered, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2702);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTORMO;");
  EXPECT_EQ(ordered.count, 0);
  // A refused call may leave a table in the list, unlike ytgrel, which gives back handle 0. The
  // caller releases it whenever the handle is set, whatever the status.
  if (ordered.handle != 0) detes(ordered.handle);
  ordered = GrowList{0, 0, 0, 0, 2};
  EXPECT_EQ(ytormo(table, 5, 4, 4, n, ordered, ier), 1);  // a column outside the row
  EXPECT_EQ(ier, 127);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 12703);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// The graph's edges, each (end 1, end 2, attribute).
std::vector<std::array<I4, 3>> graphEdges(I4 graph) {
  // Edges are numbered from 1 up to the count given by ygrare. The variable a only receives an
  // output that is not needed here.
  I4 edges = 0, ier = 0;
  ygrare(graph, edges, ier);
  std::vector<std::array<I4, 3>> out;
  for (I4 e = 1; e <= edges; ++e) {
    std::array<I4, 3> row{};
    I4 a = 0;
    ygrsar(graph, e, 1, row[0], a, ier);
    ygrsar(graph, e, 2, row[1], a, ier);
    ygrata(graph, e, row[2], ier);
    out.push_back(row);
  }
  return out;
}

// Free ends and other nodes together make up the vertices: the open chain has 2 + 2 = 4. maxNode
// is the largest number of curves meeting at one node: 2 on the plain square, 3 once the diagonal
// also ends at A and C.
TEST_F(Construct, Yt1mkgGraphOfANetwork) {
  std::vector<I4> sq = squareLines();
  sq.push_back(num(hostmodel::line({0, 0, 0}, {10, 10, 0}).element));
  const std::vector<I4> open = {num(hostmodel::line({0, 0, 5}, {1, 0, 5}).element),
                                num(hostmodel::line({1, 0, 5}, {2, 0, 5}).element),
                                num(hostmodel::line({2, 0, 5}, {3, 1, 5}).element)};
  struct Case {
    const char* what;
    std::vector<I4> curves;
    I4 vertices, others, freeEnds, maxNode;
  };
  for (const Case& c : std::vector<Case>{{"a square and its diagonal", sq, 4, 4, 0, 3},
                                         {"a closed square", squareLines(), 4, 4, 0, 2},
                                         {"an open chain of three", open, 4, 2, 2, 2}}) {
    SCOPED_TRACE(c.what);
    std::vector<I4> curves = c.curves;
    I4 others = -1, freeEnds = -1, maxNode = -1, graph = 0, ier = -1;
    ASSERT_EQ(yt1mkg(0, I4(curves.size()), curves.data(), others, freeEnds, maxNode, graph, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(others, c.others);
    EXPECT_EQ(freeEnds, c.freeEnds);
    EXPECT_EQ(maxNode, c.maxNode);
    I4 vertices = 0;
    ygrsom(graph, vertices, ier);
    EXPECT_EQ(vertices, c.vertices);
    const auto edges = graphEdges(graph);
    ASSERT_EQ(edges.size(), c.curves.size());
    // every curve once, by its position in the list, with its length as value
    std::vector<I4> positions;
    for (const auto& e : edges) positions.push_back(e[2]);
    std::sort(positions.begin(), positions.end());
    // Sorted, the attributes must read 1, 2, 3 and so on, which rules out both a missing and a
    // repeated curve.
    for (std::size_t k = 0; k < positions.size(); ++k) EXPECT_EQ(positions[k], I4(k + 1));
    I4 tag = 0;
    // The graph belongs to the caller and has to be released in every round.
    ygdgra(graph, &tag, ier);
  }
}

TEST_F(Construct, Yt1mkgStoredNetworkAndRefusals) {
  // A stored network: zone 2 the ordered record, the curves its parts.
  std::vector<I4> sq = squareLines();
  // recordWords(4) gives the room for four curves. The length that was really used is known only
  // from the header after ordfr1 has run, and the record is cut to it before it is stored.
  std::vector<std::uint64_t> rec(std::size_t(net::recordWords(4)), 0);
  std::vector<I4> perComponent(4), chainLength(4);
  I4 components = 0, chains = 0, out = 0, maxNode = 0, ambiguous = 0, ier = -1;
  ASSERT_EQ(ordfr1(4, sq.data(), blk::TOL(1), 0, rec.data(), components, perComponent.data(), chains,
                   chainLength.data(), out, maxNode, ambiguous, ier),
            0);
  rec.resize(std::size_t(net::header(rec.data())->length));
  cdb::NewElement stored;
  stored.type = 16;
  stored.subtype = 51;
  // The parts are added in the order of sq, which the attribute check below relies on.
  for (I4 c : sq) stored.parts.push_back({hostmodel::ptr(c)});
  stored.zones = {{2, rec}};
  const I4 network = num(hostmodel::raw(stored));
  // With a network given, a single word takes the place of the curve list. It is written to, and
  // afterwards holds the number of the last curve.
  I4 last = 0, others = -1, freeEnds = -1, graph = 0;
  ASSERT_EQ(yt1mkg(network, 0, &last, others, freeEnds, maxNode, graph, ier), 0);
  EXPECT_EQ(others, 4);
  EXPECT_EQ(freeEnds, 0);
  // For a stored network maxNode comes back as 0, whereas the same square given as a list yields
  // 2.
  EXPECT_EQ(maxNode, 0);
  const auto edges = graphEdges(graph);
  ASSERT_EQ(edges.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(edges[k][2], sq[k]);  // attributes: element numbers
  EXPECT_EQ(last, sq[3]);
  I4 tag = 0;
  ygdgra(graph, &tag, ier);
  // an element without zone 2
  EXPECT_EQ(yt1mkg(sq[0], 0, &last, others, freeEnds, maxNode, graph, ier), 1);
  EXPECT_EQ(ier, 202);
  // Here the status is multiplied by 1000 before the stage is added: 202 and 9 give 202009, and 27
  // and 3 give 27003.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 202009);
  // an ambiguous node: ordered, but refused
  std::vector<I4> row = {num(hostmodel::line({0, 0, 0}, {1, 0, 0}).element),
                         num(hostmodel::line({1.0006, 0, 0}, {2, 0, 0}).element),
                         num(hostmodel::line({1.0013, 0, 0}, {1.0013, 3, 0}).element)};
  // The three ends lie at x = 1, 1.0006 and 1.0013. Neighbours are at most 0.0007 apart but the
  // outer two are 0.0013 apart, so the middle end can match both while they do not match each
  // other.
  EXPECT_EQ(yt1mkg(0, 3, row.data(), others, freeEnds, maxNode, graph, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(graph, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 27003);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YT1MKG;");
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Construct, Yt1mkgRefusingEachAllocation) {
  std::vector<I4> curves;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        curves = squareLines();
        // Ten segments along y = 20 form a chain clear of the square, which makes fourteen curves
        // in two separate pieces.
        for (I4 k = 0; k < 10; ++k)
          curves.push_back(num(hostmodel::line({R8(k), 20, 0}, {R8(k + 1), 20, 0}).element));
      },
      [&] {
        I4 others = 0, freeEnds = 0, maxNode = 0, graph = 0, ier = 0;
        yt1mkg(0, I4(curves.size()), curves.data(), others, freeEnds, maxNode, graph, ier);
        if (ier != 0) {
          EXPECT_EQ(graph, 0);
          // the graph package reports its own storage refusals
          if (ier == 4752 || ier == 4751 || ier == 4767) return 36;
        } else {
          I4 tag = 0;
          // The release writes its status into ier, which is then returned, so a failed release
          // counts as a failure of the round.
          ygdgra(graph, &tag, ier);
        }
        return ier;
      },
      36);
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
        // Only these two statuses are turned into the plain refusal status, and the word at byte
        // 12 must confirm the cause. A 1997 with status 15, a set that is not connected, would
        // fail here.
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
        std::vector<I4> curves = squareLines();
        for (I4 k = 0; k < 10; ++k)
          curves.push_back(num(hostmodel::line({R8(k), 20, 0}, {R8(k + 1), 20, 0}).element));
        const std::vector<I4> rows = curveRows(curves, std::vector<I4>(curves.size(), 0));
        table = hosttest::area<I4>(rows.size());
        std::copy(rows.begin(), rows.end(), table);
      },
      [&] {
        GrowList ordered{0, 0, 0, 0, 2};
        // The count has to agree with the table built above: four lines of the square and ten of
        // the chain.
        I4 rows = 14, ier = 0;
        ytormo(table, 1, 4, 4, rows, ordered, ier);
        // Released by handle and not by status, since the list may own a table even when the call
        // was refused.
        if (ordered.handle != 0) detes(ordered.handle);
        return ier;
      },
      36);
}

}  // namespace
