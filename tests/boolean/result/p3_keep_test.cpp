// The keep decision: the keep tables of every code by the skins they keep on real operands,
// coincident single faces paired by their orientation, the recovery of a mark by the parity
// around a seam edge, and a tag-1 option forcing one skin both ways.

#include <array>

#include "p3_fixture.h"

namespace {

using namespace p3test;

class Marking : public Phases {};

// Each code's table by the skins it keeps on real operands: a box and a box inside it,
// either way round, and two boxes apart; the positions found by iss320 (1 outside, -1
// inside), then iss331 with the code's table.  The marks expected at positions 1 and -1 for
// an operand-1 and an operand-2 skin; the third and fourth words as they are.
TEST_F(Marking, KeepTablesByTheSkinsEachCodeKeeps) {
  struct Case {
    I4 code;
    I4 table;
    std::array<I4, 2> operand1, operand2;  // marks at positions 1, -1
    I4 w3, w4;
  };
  const Case cases[] = {
      {1, 1, {1, -1}, {1, -1}, 1, 1},      // union: what lies outside the other
      {2, 1, {-1, 1}, {-1, 1}, 1, 1},      // intersection: what lies inside
      {3, 1, {1, -1}, {-1, 1}, -1, 1},     // difference: 1 outside, 2 inside
      {8, 1, {-1, 1}, {0, 0}, -1, 0},      // split passes: the tool's skins undecided
      {108, 1, {-1, 1}, {0, 0}, -1, 0},
      {9, 1, {-1, 1}, {0, 0}, 1, 0},
      {109, 1, {-1, 1}, {0, 0}, 1, 0},
      {208, 1, {1, -1}, {0, 0}, 1, 0},
      {209, 1, {1, -1}, {0, 0}, -1, 0},
      {300, 1, {1, -1}, {0, 0}, 1, 0},
      {10, 1, {1, -1}, {-1, 1}, 1, 1},     // 1 outside 2
      {10, 2, {-1, 1}, {-1, 1}, 0, 0},     // the common part
      {10, 3, {-1, 1}, {1, -1}, 0, 0},     // 2 outside 1
  };
  struct Layout {
    const char* name;
    hostmodel::V3 lo1, hi1, lo2, hi2;
    I4 position1, position2;
  };
  const Layout layouts[] = {
      {"the second inside the first", {0, 0, 0}, {10, 10, 10}, {2, 2, 2}, {8, 8, 8}, 1, -1},
      {"the first inside the second", {2, 2, 2}, {8, 8, 8}, {0, 0, 0}, {10, 10, 10}, -1, 1},
      {"apart", {0, 0, 0}, {10, 10, 10}, {20, 0, 0}, {30, 10, 10}, 1, 1},
  };
  auto at = [](const std::array<I4, 2>& marks, I4 position) { return marks[position == 1 ? 0 : 1]; };
  for (const Layout& l : layouts)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << l.name << ", code " << c.code << " table " << c.table);
      istini();
      const I4 a = load(hostmodel::box(l.lo1, l.hi1).volume);
      const I4 b = load(hostmodel::box(l.lo2, l.hi2).volume);
      ASSERT_EQ(skinsOf({a, b}), 2);
      I4 ier = -1;
      ASSERT_EQ(iss320(block, 2, &a, 1, &b, 1, options.data(), ier), 0);
      ASSERT_EQ(ier, 0);
      p3::Tables t = tables();
      ASSERT_EQ(t.skin(1).position, l.position1);
      ASSERT_EQ(t.skin(2).position, l.position2);
      const p3::KeepTable k = p3::keepTable(c.code, c.table);
      const I4 w[4] = {k.w1, k.w2, k.w3, k.w4};
      ASSERT_EQ(iss331(block, w, 2, &a, 1, &b, 1, options.data(), ier), 0);
      EXPECT_EQ(t.skin(1).keep, at(c.operand1, l.position1));
      EXPECT_EQ(t.skin(2).keep, at(c.operand2, l.position2));
      EXPECT_EQ(k.w3, c.w3);
      EXPECT_EQ(k.w4, c.w4);
      releaseAll();
      while (wb::WorkBaseNesting > 0) istdel();
    }
  EXPECT_EQ(p3::keepTableCount(10), 3);
  EXPECT_EQ(p3::keepTableCount(400), 0);
  for (const I4 code : {120, 500, 4, 0}) EXPECT_EQ(p3::keepTableCount(code), -1);
}

// iss331 gives each skin its mark from its position; a pairing of an earlier table is undone.
TEST_F(Marking, MarksFromPositions) {
  const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = load(hostmodel::box({2, 2, 2}, {8, 8, 8}).volume);
  ASSERT_EQ(skinsOf({a, b}), 2);
  p3::Tables t = tables();
  t.skin(1).state = 1;
  t.skin(1).position = 1;
  t.skin(2).state = 20;  // paired with skin 2 by an earlier table
  t.skin(2).keep = 1;
  const I4 difference[4] = {1, -1, -1, 1};
  I4 ier = -1;
  EXPECT_EQ(iss331(block, difference, 2, &a, 1, &b, 1, options.data(), ier), 0);
  EXPECT_EQ(t.skin(1).keep, 1);
  EXPECT_EQ(t.skin(2).state, 0);
  EXPECT_EQ(t.skin(2).keep, 0);
}

// Two square faces of the two operands lying on each other (their edges in one equivalence
// ring each): the pair keeps one or neither by its relative orientation and the code.
TEST_F(Marking, CoincidentSingleFaces) {
  struct Case {
    const char* name;
    bool same;  // the second face turns the same way as the first
    I4 code;
    I4 mark1, mark2;
  };
  const Case cases[] = {
      {"union, same orientation", true, 1, 1, -1},
      {"union, opposite", false, 1, -1, -1},
      {"difference, opposite", false, 3, 1, -1},
      {"difference, same", true, 3, -1, -1},
      {"pass 8, opposite: the tool's face", false, 8, -1, 1},
      {"pass 9, same: the tool's face", true, 9, -1, 1},
      {"pass 9, opposite", false, 9, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    istini();
    const I4 f1 = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10);
    const I4 f2 = c.same ? hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10)
                         : hostmodel::squareFace({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 10, 10);
    const I4 a = load(f1), b = load(f2);
    // each edge of one face, the edge of the other with the same ends: one ring of two
    for (const I4 x : faceEdges(1))
      for (const I4 y : faceEdges(2)) {
        const auto ex = std::array{bttest::positionOf(wb::are(x).I4AEX1), bttest::positionOf(wb::are(x).I4AEX2)};
        const auto ey = std::array{bttest::positionOf(wb::are(y).I4AEX1), bttest::positionOf(wb::are(y).I4AEX2)};
        const bool direct = bttest::distance(ex[0], ey[0]) < 1e-9 && bttest::distance(ex[1], ey[1]) < 1e-9;
        const bool crossed = bttest::distance(ex[0], ey[1]) < 1e-9 && bttest::distance(ex[1], ey[0]) < 1e-9;
        if (!direct && !crossed) continue;
        wb::are(x).I4AEQU = y;
        wb::are(y).I4AEQU = x;
      }
    ASSERT_EQ(skinsOf({a, b}), 2);
    p3::Tables t = tables();
    for (const I4 k : {1, 2}) t.skin(k).state = -1;  // lying on the other operand
    holdTwins({{num(f1), num(f2)}});
    const p3::KeepTable k = p3::keepTable(c.code, 1);
    const I4 w[4] = {k.w1, k.w2, k.w3, k.w4};
    I4 superCount = 0, undecided = -1, ier = -1;
    EXPECT_EQ(iss332(block, w, c.code, superCount, 2, &a, 1, &b, 1, twins, options.data(), undecided, ier), 0);
    EXPECT_EQ(t.skin(1).keep, c.mark1);
    EXPECT_EQ(t.skin(2).keep, c.mark2);
    EXPECT_EQ(t.skin(1).state, 20);
    EXPECT_EQ(t.skin(2).state, 10);
    EXPECT_EQ(undecided, 0);
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
    testsupport::expectSound();
  }
}

// Around each seam edge of two boxes touching along a face stand four skins; with three
// of them fixed, the recovery gives the fourth the mark that makes the kept ones even.
TEST_F(Marking, ThreeFixedSkinsDecideTheFourth) {
  struct Case {
    const char* name;
    I4 marks[3];  // A's five faces, A's common face, B's five faces; B's common face decided
    I4 fourth;
  };
  const Case cases[] = {
      {"two kept, one discarded", {10, -10, 10}, -1},
      {"one kept, two discarded", {10, -10, -10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    istini();
    const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    const I4 b = load(hostmodel::box({10, 0, 0}, {20, 10, 10}).volume);
    touchAlong(2, 7);
    ASSERT_EQ(skinsOf({a, b}), 4);
    p3::Tables t = tables();
    // skin numbers by the flood from each box's first face (x = 0)
    const I4 skins[3] = {t.face(1).skin, t.face(2).skin, t.face(8).skin}, fourth = t.face(7).skin;
    ASSERT_EQ(fourth, 3);
    for (int k = 0; k < 3; ++k) t.skin(skins[k]).keep = c.marks[k];
    I4 flipped = -1, set = -1, ier = -1;
    EXPECT_EQ(iss339(block, 4, flipped, set, ier), 0);
    EXPECT_EQ(t.skin(fourth).keep, c.fourth);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(flipped, 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t.skin(skins[k]).keep, c.marks[k]);  // forced marks come back
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

// The same four skins with the fourth lying on the other operand and left open by the
// pairings: iss333 gives it the mark of the parity around its boundary edges, kept when
// the kept ones about it are odd and the discarded even, discarded the other way round.
TEST_F(Marking, TheParityAroundTheSeamMarksALyingSkin) {
  struct Case {
    const char* name;
    I4 marks[3];
    I4 fourth;
  };
  const Case cases[] = {
      {"two kept, one discarded", {1, -1, 1}, -1},
      {"one kept, two discarded", {1, -1, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    istini();
    const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    const I4 b = load(hostmodel::box({10, 0, 0}, {20, 10, 10}).volume);
    touchAlong(2, 7);
    ASSERT_EQ(skinsOf({a, b}), 4);
    p3::Tables t = tables();
    const I4 skins[3] = {t.face(1).skin, t.face(2).skin, t.face(8).skin}, fourth = t.face(7).skin;
    for (int k = 0; k < 3; ++k) t.skin(skins[k]).keep = c.marks[k];
    t.skin(fourth).state = -1;  // lying on the other operand, its position 0
    t.skin(fourth).position = 0;
    t.skin(fourth).keep = 0;
    const p3::KeepTable k = p3::keepTable(1, 1);
    const I4 w[4] = {k.w1, k.w2, k.w3, k.w4};
    I4 superCount = 0, undecided = -1, ier = -1;
    EXPECT_EQ(iss333(block, w, 1, superCount, 4, &a, 1, &b, 1, twins, options.data(), undecided, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(t.skin(fourth).keep, c.fourth);
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

// Option tag 1: the header (length, tag, sign, groups), then (L, N) and the N model faces.
std::vector<std::uint64_t> forcedOption(std::vector<std::uint64_t> words, I2 sign, const std::vector<I4>& faces,
                                        I2 declaredFaces = -1) {
  const I2 n = declaredFaces >= 0 ? declaredFaces : I2(faces.size());
  const I2 length = I2(2 + (faces.size() + 1) / 2);
  words.push_back(std::uint64_t(std::uint16_t(length)) | std::uint64_t(1) << 16 |
                  std::uint64_t(std::uint16_t(sign)) << 32);
  words.push_back(std::uint64_t(std::uint16_t(1 + (faces.size() + 1) / 2)) | std::uint64_t(std::uint16_t(n)) << 16);
  for (std::size_t k = 0; k < faces.size(); k += 2)
    words.push_back(std::uint64_t(std::uint32_t(faces[k])) |
                    (k + 1 < faces.size() ? std::uint64_t(std::uint32_t(faces[k + 1])) << 32 : 0));
  return words;
}

TEST_F(Marking, ForcedBothWays) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 a = load(box.volume);
  const I4 b = load(hostmodel::box({20, 0, 0}, {30, 10, 10}).volume);
  ASSERT_EQ(skinsOf({a, b}), 2);
  p3::Tables t = tables();
  struct Case {
    const char* name;
    std::vector<std::uint64_t> list;
    I4 ier, forced;
  };
  std::vector<std::uint64_t> both = forcedOption({2}, 1, {num(box.faces[0])});
  both = forcedOption(both, -1, {num(box.faces[3]), num(box.faces[5])});
  both.push_back(0);
  std::vector<std::uint64_t> keep = forcedOption({1}, 3, {num(box.faces[2])});
  keep.push_back(0);
  // an option that says it lists more faces than it holds
  std::vector<std::uint64_t> bad = forcedOption({1}, 1, {num(box.faces[0])}, 9);
  bad.push_back(0);
  const Case cases[] = {{"kept and discarded", both, 89, 0}, {"kept", keep, 0, 1}, {"too many faces", bad, 89, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.skin(1).forced = 0;
    hostlog::clear();
    std::vector<std::uint64_t> list = c.list;
    const std::size_t tables = hosttest::liveTableCount();
    I4 ier = -1;
    iss321(block, 2, &a, 1, &b, 1, list.data(), ier);
    EXPECT_EQ(hosttest::liveTableCount(), tables);  // the face lists given back
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(t.skin(1).forced, c.forced);
    EXPECT_EQ(t.skin(2).forced, 0);
  }
}

}  // namespace
