// The tables of phase 3 and their look-ups: the box pre-test of a skin against a domain
// (iss327) with the domain boxes kept (p3::DomainBoxes) answers as a plain join of the face
// boxes at every call; the sizing rule zeroes what is read.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "p3_fixture.h"

namespace {

using namespace p3test;

class BoxTest : public Phases {};

// The box of a domain as the test joins it: its faces' xyz boxes (taken by istvxy) widened
// by TOL(1).
XyzRecord joinedBox(I4 domain) {
  XyzRecord box{1e20f, -1e20f, 1e20f, -1e20f, 1e20f, -1e20f};
  for (I4 f = wb::dom(domain).I4DFPR; f != 0; f = wb::fac(f).I4FSUI) {
    XyzRecord b{};
    VuvBox uv{};
    I4 ier = 0;
    EXPECT_EQ(istvxy(f, 1, b, uv, ier), 0);
    box = {std::min(box.xmin, b.xmin), std::max(box.xmax, b.xmax), std::min(box.ymin, b.ymin),
           std::max(box.ymax, b.ymax), std::min(box.zmin, b.zmin), std::max(box.zmax, b.zmax)};
  }
  const R4 w = R4(blk::TOL(1));
  return {box.xmin - w, box.xmax + w, box.ymin - w, box.ymax + w, box.zmin - w, box.zmax + w};
}

bool sameBox(const XyzRecord& a, const XyzRecord& b) {
  return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax && a.zmin == b.zmin &&
         a.zmax == b.zmax;
}

// Operand 1: a box [0,30]^3 with a cavity [5,25]^3 (two domains); operand 2: a box inside
// the cavity and one far away, each a volume of one domain.  The points: inside each box,
// on and just beyond a domain's widened box, and far from all.
TEST_F(BoxTest, KeptDomainBoxesAnswerAsTheJoinedFaces) {
  const auto outer = hostmodel::box({0, 0, 0}, {30, 30, 30});
  const auto cavity = hostmodel::box({5, 5, 5}, {25, 25, 25});
  std::vector<std::pair<hostmodel::Ptr, int>> first, second;
  for (const auto f : outer.faces) first.emplace_back(f, 1);
  for (const auto f : cavity.faces) second.emplace_back(f, -1);
  const I4 a = load(hostmodel::volume({first, second}));
  const I4 b = load(hostmodel::box({10, 10, 10}, {20, 20, 20}).volume);
  const I4 c = load(hostmodel::box({100, 0, 0}, {110, 10, 10}).volume);
  const I4 skins = skinsOf({a, b, c});
  ASSERT_EQ(skins, 4);
  std::vector<I4> domains;
  for (const I4 v : {a, b, c})
    for (I4 d = wb::vol(v).I4VPR; d != 0; d = wb::dom(d).I4DSUI) domains.push_back(d);
  ASSERT_EQ(domains.size(), 4u);
  const R8 tol = blk::TOL(1);
  const std::array<std::array<R8, 3>, 9> points{{
      {15, 15, 15},             // inside the inner boxes
      {2, 2, 2},                // in the outer box's wall
      {105, 5, 5},              // inside the far box
      {30 + 0.5 * tol, 15, 15}, // within the widening of the outer box
      {31, 15, 15},             // just beyond the outer box
      {25.5, 15, 15},           // beyond the cavity's box, inside the outer box
      {0, 0, 0},                // a corner
      {-500, 40, 7},            // far from all
      {110, 10, 10},            // the far box's last corner
  }};
  // Each domain asked again after the others, points outermost.
  auto answers = [&] {
    std::vector<std::array<I4, 2>> out;
    for (const auto& p : points)
      for (I4 round = 0; round < 2; ++round)
        for (const I4 d : domains)
          for (I4 k = 1; k <= skins; ++k) {
            I4 answer = -1, ier = -1;
            out.push_back({iss327(block, k, p.data(), d, answer, ier), 10 * answer + ier});
          }
    return out;
  };
  const auto plain = answers();
  {
    const p3::DomainBoxes kept;
    ASSERT_EQ(p3::DomainBoxes::current(), &kept);
    for (const I4 d : domains) EXPECT_EQ(kept.find(d), nullptr);
    EXPECT_EQ(answers(), plain);
    for (const I4 d : domains) {
      SCOPED_TRACE(testing::Message() << "domain " << d);
      const XyzRecord* box = kept.find(d);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(sameBox(*box, joinedBox(d)));
    }
    EXPECT_EQ(kept.find(0), nullptr);
    EXPECT_EQ(kept.find(wb::domTable().NBX + 1), nullptr);
  }
  EXPECT_EQ(p3::DomainBoxes::current(), nullptr);
  EXPECT_EQ(answers(), plain);
  // What the answers say: a point outside a domain's box is outside it; the skin of the
  // inner box lies within the outer box, the far box's skin beyond it.
  auto ask = [&](I4 k, const std::array<R8, 3>& p, I4 d) {
    I4 answer = -1, ier = -1;
    EXPECT_EQ(iss327(block, k, p.data(), d, answer, ier), 0);
    EXPECT_EQ(ier, 0);
    return answer;
  };
  const I4 innerSkin = 3, farSkin = 4;
  EXPECT_EQ(ask(innerSkin, points[0], domains[0]), 0);
  EXPECT_EQ(ask(innerSkin, points[4], domains[0]), 1);
  EXPECT_EQ(ask(innerSkin, points[3], domains[0]), 0);
  EXPECT_EQ(ask(farSkin, points[0], domains[0]), 1);
  EXPECT_EQ(ask(innerSkin, points[7], domains[2]), 1);
  expectSoundAfterRelease();
}

// The sizing rule: the count and room are `words` whatever is read; the first `read` words
// (all of them without `read`, or when it is larger) come back zero, over a table left full
// of ones by its last use, grown or kept.
TEST_F(BoxTest, SizingZeroesTheWordsRead) {
  struct Case {
    I4 before, words, read, zeroed;
  };
  const Case cases[] = {
      {0, 40, -1, 40}, {0, 40, 10, 10}, {0, 40, 0, 0}, {50, 40, 10, 10},
      {50, 40, 60, 40}, {20, 40, 40, 40}, {20, 40, 39, 39}, {40, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.words << " " << c.read);
    WorkArea area{};
    if (c.before > 0) {
      ASSERT_TRUE(p3::sizeTable(area, c.before));
      std::memset(blk::dataWord(area.start), 0xff, std::size_t(c.before) * 8);
    }
    ASSERT_TRUE(c.read < 0 ? p3::sizeTable(area, c.words) : p3::sizeTable(area, c.words, c.read));
    EXPECT_EQ(area.count, c.words);
    EXPECT_GE(area.capacity, std::max(c.words, c.before));
    for (I4 w = 0; w < c.zeroed; ++w) {
      std::uint64_t word = 1;
      std::memcpy(&word, blk::dataWord(I8(area.start) + w), sizeof word);
      ASSERT_EQ(word, 0u) << "word " << w;
    }
    if (area.handle != 0) detes(area.handle);
  }
}

// The entries of the edge, face and skin tables within their room (count / words an entry,
// rounded down) are the table's, the others a blank scratch: counts of whole entries and
// of a part of one, none, and a negative count; k from below the first to beyond the last.
TEST_F(BoxTest, EntriesWithinTheRoom) {
  WorkAreaBlock tables3{};
  p3::Tables t(tables3);
  struct Table {
    int descriptor;
    I4 words;  // 8-byte words an entry
    std::function<std::byte*(I4)> entry;
  };
  const Table tables[] = {
      {p3::kEdgeSkins, 2, [&](I4 k) { return reinterpret_cast<std::byte*>(&t.edge(k)); }},
      {p3::kFaceSkins, 2, [&](I4 k) { return reinterpret_cast<std::byte*>(&t.face(k)); }},
      {p3::kSkins, p3::kSkinWords, [&](I4 k) { return reinterpret_cast<std::byte*>(&t.skin(k)); }},
  };
  for (const Table& table : tables) {
    WorkArea& area = tables3(table.descriptor);
    ASSERT_TRUE(p3::sizeTable(area, 5 * table.words));
    for (const I4 count : {0, 1, table.words - 1, table.words, 2 * table.words + 1, 3 * table.words, 5 * table.words,
                           -1, -table.words}) {
      SCOPED_TRACE(testing::Message() << table.descriptor << " " << count);
      area.count = count;
      const I4 room = count / table.words;  // the plain rule
      for (I4 k = -1; k <= room + 2; ++k) {
        std::byte* const own = blk::dataWord(area.start) + I8(k - 1) * table.words * 8;
        EXPECT_EQ(table.entry(k) == own, k >= 1 && k <= room) << k;
      }
    }
    detes(area.handle);
    area = WorkArea{};
  }
}

// The fixed view of the tables against Tables: the same entries within each room (the
// edge, face and skin tables and the SkinWorkList, whole, part and negative counts, a work
// list not taken), a blank scratch reading zero beyond it.
TEST_F(BoxTest, FixedTablesAsTables) {
  WorkAreaBlock tables3{};
  p3::Tables t(tables3);
  for (const int d : {p3::kEdgeSkins, p3::kFaceSkins, p3::kSkins}) ASSERT_TRUE(p3::sizeTable(tables3(d), 35));
  ASSERT_TRUE(p3::growWorkList(tables3, 9));
  struct Entry {
    const char* name;
    int descriptor;
    std::function<std::byte*(I4)> table, fixed;
    std::size_t size;
    I4 room;
  };
  for (const I4 count : {35, 14, 13, 1, 0, -3}) {
    for (const int d : {p3::kEdgeSkins, p3::kFaceSkins, p3::kSkins}) tables3(d).count = count;
    for (const bool listTaken : {true, false}) {
      WorkArea& list = tables3(p3::kWorkList);
      const WorkArea kept = list;
      if (!listTaken) list.handle = 0;
      const p3::FixedTables f(t);
      const I4 rooms = count > 0 ? count : 0;  // the plain rules: count / words, twice the list's capacity
      const Entry entries[] = {
          {"edges", p3::kEdgeSkins, [&](I4 k) { return reinterpret_cast<std::byte*>(&t.edge(k)); },
           [&](I4 k) { return reinterpret_cast<std::byte*>(&f.edge(k)); }, sizeof(p3::EdgeSkin), rooms / 2},
          {"faces", p3::kFaceSkins, [&](I4 k) { return reinterpret_cast<std::byte*>(&t.face(k)); },
           [&](I4 k) { return reinterpret_cast<std::byte*>(&f.face(k)); }, sizeof(p3::FaceSkin), rooms / 2},
          {"skins", p3::kSkins, [&](I4 k) { return reinterpret_cast<std::byte*>(&t.skin(k)); },
           [&](I4 k) { return reinterpret_cast<std::byte*>(&f.skin(k)); }, sizeof(p3::SkinRecord),
           rooms / p3::kSkinWords},
          {"work list", p3::kWorkList, [&](I4 k) { return reinterpret_cast<std::byte*>(&t.work(k)); },
           [&](I4 k) { return reinterpret_cast<std::byte*>(&f.work(k)); }, sizeof(I4),
           listTaken ? 2 * list.capacity : 0},
      };
      EXPECT_EQ(f.workRoom(), t.workRoom());
      for (const Entry& e : entries) {
        SCOPED_TRACE(testing::Message() << e.name << " " << count << (listTaken ? "" : ", no work list"));
        std::byte* const own = blk::dataWord(tables3(e.descriptor).start);
        for (I4 k = -1; k <= 40; ++k) {
          std::byte* const got = e.fixed(k);
          if (k >= 1 && k <= e.room) {
            EXPECT_EQ(got, own + std::size_t(k - 1) * e.size) << k;
            EXPECT_EQ(got, e.table(k)) << k;
          } else {
            EXPECT_NE(e.table(k), own + std::size_t(k - 1) * e.size) << k;
            EXPECT_FALSE(got >= own && got < own + 35 * 8) << k;
            std::memset(got, 0x5a, e.size);
            EXPECT_EQ(e.fixed(k), got) << k;  // a blank is zero again at each call
            EXPECT_EQ(std::vector<std::byte>(got, got + e.size), std::vector<std::byte>(e.size)) << k;
          }
        }
      }
      list = kept;
    }
  }
  for (const int d : {p3::kEdgeSkins, p3::kFaceSkins, p3::kSkins, p3::kWorkList}) detes(tables3(d).handle);
}

}  // namespace
