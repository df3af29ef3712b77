// The edge between two face groups of a solid: a box (faces 1 x = 0, 2 x = 10, 3 y = 0,
// 4 y = 10, 5 z = 0, 6 z = 10) whose face block table groups its faces by level and
// sub-index, tools given as boxes whose blocks carry the sub-index the answer must face.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <cstring>
#include <vector>

#include "boolean/result/edgelists.h"
#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "support/refusal.h"

namespace {

using hostmodel::Ptr;
using hostmodel::V3;

struct Block {
  I2 level, sub;
  std::vector<I4> faces;
};

// Zone 2 of a VEL rewritten as a face block table (its head and box kept).
void writeBlocks(Ptr vel, const std::vector<Block>& blocks) {
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(vel, 2, address, length), 0);
  auto head = rec::load<rec::VolumeDescriptorHead>(blk::zoneStart(address));
  head.blocks = I2(blocks.size());
  std::vector<std::uint64_t> words(rec::VolumeDescriptorHead::kWords, 0);
  std::memcpy(words.data(), &head, sizeof head);
  for (const Block& b : blocks) {
    const I4 n = I4(b.faces.size());
    const std::size_t at = words.size();
    words.resize(at + std::size_t(rec::VolumeBlockHead::words(n)), 0);
    rec::VolumeBlockHead h{};
    h.step = I2(rec::VolumeBlockHead::words(n));
    h.faces = I2(n);
    h.attribute1 = b.level;
    h.attribute2 = b.sub;
    auto* bytes = reinterpret_cast<std::byte*>(words.data() + at);
    std::memcpy(bytes, &h, sizeof h);
    for (I4 k = 1; k <= n; ++k)
      std::memcpy(bytes + rec::VolumeBlockHead::positionByte(k), &b.faces[std::size_t(k - 1)], 4);
  }
  I4 ier = 0;
  ASSERT_EQ(moddes(vel, 2, I4(words.size()), words.data(), 0, address, ier), 0);
  ASSERT_EQ(ier, 0);
}

Ptr holder(I4 type, I4 subtype, const std::vector<std::pair<Ptr, I4>>& parts) {
  cdb::NewElement e;
  e.type = type;
  e.subtype = subtype;
  for (const auto& [p, kind] : parts) e.parts.push_back({p, kind});
  return hostmodel::raw(e);
}

// The solid (type 16) whose resolved form holds the box VEL.
Ptr solidOf(Ptr vel) {
  cdb::NewElement s;
  s.type = 16;
  const Ptr solid = hostmodel::raw(s);
  const Ptr form = holder(254, 1, {{vel, 22}});
  EXPECT_EQ(ajochn(122, form, solid), 0);
  return solid;
}

struct Designation {
  hostmodel::Box box;
  Ptr solid = 0, tools = 0, reference = 0;
  std::vector<hostmodel::Box> toolBoxes;

  // The default table: x = 0 on (1, 1), y = 0 on (1, 2), the rest on (2, 1).
  explicit Designation(const std::vector<Block>& blocks = {{1, 1, {1}}, {1, 2, {3}}, {2, 1, {2, 4, 5, 6}}})
      : box(hostmodel::box({0, 0, 0}, {10, 10, 10}, true)) {
    writeBlocks(box.volume, blocks);
    solid = solidOf(box.volume);
    reference = holder(254, 1, {});
  }
  // A tool box whose faces form one block of sub-index sub.
  void tool(V3 lo, V3 hi, I2 sub) {
    toolBoxes.push_back(hostmodel::box(lo, hi, true));
    writeBlocks(toolBoxes.back().volume, {{1, sub, {1, 2, 3, 4, 5, 6}}});
    std::vector<std::pair<Ptr, I4>> parts;
    for (const auto& t : toolBoxes) parts.push_back({t.volume, 22});
    tools = holder(254, 1, parts);
  }
  void noTools() { tools = holder(254, 1, {}); }

  I4 run(std::array<I2, 4> keys, I4 x, I4& edge, I4& status) {
    I4 ier = -1;
    if (tools == 0) noTools();
    istu01(hostmodel::num(reference), solid, tools, keys.data(), x, edge, status, ier);
    return ier;
  }
};

// The element number the host names the model edge shared by faces a and b of the box by
// (the synonym of either use: both lie on one line element); 0 when they share none.
I4 sharedEdge(const hostmodel::Box& box, int a, int b) {
  for (const Ptr e : box.edges[std::size_t(a)])
    for (const Ptr f : box.edges[std::size_t(b)]) {
      I4 g = 0, h = 0, synonym = 0;
      if (recbpl(e, g) == 0 && recbpl(f, h) == 0 && g == h && recsyn(e, synonym) == 0) return hostmodel::num(synonym);
    }
  return 0;
}

// istu01 on the keys: the edge between box faces a and b with status 1 (a < 0: no edge,
// status 0), nothing traced, the work data base closed and no table left.
void expectAnswer(Designation& d, std::array<I2, 4> keys, I4 x, int a, int b) {
  const std::size_t tables = hosttest::liveTableCount();
  I4 edge = -1, status = -2;
  EXPECT_EQ(d.run(keys, x, edge, status), 0);
  if (a >= 0) {
    EXPECT_EQ(status, 1);
    EXPECT_NE(edge, 0);
    EXPECT_EQ(edge, sharedEdge(d.box, a, b));
  } else {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(edge, 0);
  }
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISTU01;"), 0u);
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

class EdgeDesignation : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    hostlog::clear();
  }
  // The tests that open a work data base of their own leave none open behind them.
  void TearDown() override {
    while (wb::WorkBaseNesting > 0) istdel();
  }
};

// The tool sits inside the box: rays from the middles of the box's edges run inward, and
// it is nearest the edge x = 0, z = 0 (2.83), then x = 0, y = 10 (4.24), x = 0, y = 0
// (4.24), x = 0, z = 10 (5.66).
constexpr V3 kToolLo{1, 3, 2}, kToolHi{6, 7, 6};
constexpr I2 kToolSub = 7;

TEST_F(EdgeDesignation, TheEdgeBetweenTwoGroups) {
  struct Case {
    const char* name;
    std::array<I2, 4> keys;
    int faceA, faceB;  // box faces of the expected edge
  };
  const Case cases[] = {
      {"x = 0 and y = 0, one face each", {1, 1, 1, 2}, 0, 2},
      {"the keys swapped", {1, 2, 1, 1}, 2, 0},
      {"x = 0 against four faces: the nearest of three shared edges", {1, 1, 2, 1}, 0, 4},
      {"a key above the highest level names the tools and shares nothing: no edge", {1, 1, 9, kToolSub}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    hostlog::clear();
    Designation d;
    d.tool(kToolLo, kToolHi, kToolSub);
    expectAnswer(d, c.keys, kToolSub, c.faceA, c.faceB);
  }
}

// A candidate stands only when its ray meets a tool face of the blocks of sub-index x;
// otherwise the tool analysis runs, which finds nothing on plane tools.
TEST_F(EdgeDesignation, ACandidateNotFacingTheToolBlocksFallsBack) {
  struct Case {
    const char* name;
    V3 lo, hi;
    I4 x;
  };
  const Case cases[] = {
      {"the ray meets a tool of another sub-index", kToolLo, kToolHi, kToolSub + 1},
      {"the ray meets no tool", {20, 20, 20}, {25, 25, 25}, kToolSub},
      {"x's high bits are not read: it stands", kToolLo, kToolHi, kToolSub + 0x30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    Designation d;
    d.tool(c.lo, c.hi, kToolSub);
    I4 edge = -1, status = -2;
    EXPECT_EQ(d.run({1, 1, 1, 2}, c.x, edge, status), 0);
    const bool stands = (c.x & 0xffff) == kToolSub && c.lo.x == kToolLo.x;
    EXPECT_EQ(status, stands ? 1 : 0);
    EXPECT_EQ(edge, stands ? sharedEdge(d.box, 0, 2) : 0);
  }
}

// The second pass takes every block of the levels that the reference element's parts of
// kind 6 and subtype 26 name (by their position among the parts of kind 6).
TEST_F(EdgeDesignation, TheSecondPassTakesWholeLevels) {
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "level 2 whole" : "no whole level");
    host::reset();
    Designation d;
    d.tool(kToolLo, kToolHi, kToolSub);
    const Ptr other = holder(1, 3, {}), marked = holder(1, whole ? 26 : 3, {}), loose = holder(1, 26, {});
    // kind 0 parts are not counted: the marked part is the second of kind 6.
    d.reference = holder(254, 1, {{loose, 0}, {other, 6}, {marked, 6}});
    I4 edge = -1, status = -2;
    EXPECT_EQ(d.run({1, 1, 2, 5}, kToolSub, edge, status), 0);  // no block (2, 5)
    EXPECT_EQ(status, whole ? 1 : 0);
    EXPECT_EQ(edge, whole ? sharedEdge(d.box, 0, 4) : 0);
  }
}

// The tool analysis of a tool of two separate groups in one domain (several groups, none
// with a shared boundary edge): no edge, status -1.
TEST_F(EdgeDesignation, SeveralToolGroupsWithoutASharedBoundary) {
  Designation d;
  const auto a = hostmodel::box({20, 0, 0}, {22, 2, 2}), b = hostmodel::box({30, 0, 0}, {32, 2, 2});
  std::vector<std::pair<Ptr, int>> faces;
  for (const auto* box : {&a, &b})
    for (const Ptr f : box->faces) faces.push_back({f, 1});
  const Ptr tool = hostmodel::vel({faces});
  std::vector<I4> all(12);
  for (I4 k = 0; k < 12; ++k) all[std::size_t(k)] = k + 1;
  writeBlocks(tool, {{1, kToolSub, all}});
  d.tools = holder(254, 1, {{tool, 22}});
  I4 edge = -1, status = -2;
  EXPECT_EQ(d.run({1, 1, 2, 1}, kToolSub, edge, status), 0);  // no ray meets the far tool: the fallback
  EXPECT_EQ(edge, 0);
  EXPECT_EQ(status, -1);

  // Directly: two domains, several 1, shared 0, the emptied domain unlinked.
  host::reset();
  istini();
  const auto c = hostmodel::box({20, 0, 0}, {22, 2, 2}), e = hostmodel::box({30, 0, 0}, {32, 2, 2});
  std::vector<std::pair<Ptr, int>> both;
  for (const auto* box : {&c, &e})
    for (const Ptr f : box->faces) both.push_back({f, 1});
  const Ptr twoGroups = hostmodel::vel({both});
  writeBlocks(twoGroups, {{1, kToolSub, all}});
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(twoGroups), 0, nullptr, vol, 3, ier), 0);
  const I4 oldDomain = wb::vol(vol).I4VPR;
  I4 several = -1, shared = -1, tangent = -1, face = -1, e0 = -1, e1 = -1, domain = -1;
  istu08(vol, vol, 1, 0, several, shared, tangent, face, e0, e1, domain, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(several, 1);
  EXPECT_EQ(shared, 0);
  EXPECT_EQ(tangent, 0);
  EXPECT_EQ(face, 0);  // plane faces have no v = 0 or v = 1 boundary
  EXPECT_EQ(wb::dom(oldDomain).I4DSUI, -1);
  const I4 second = wb::vol(vol).I4VPR, first = wb::dom(second).I4DSUI;
  ASSERT_NE(second, oldDomain);
  ASSERT_TRUE(wb::exists(Entity::DOM, first));
  EXPECT_EQ(wb::dom(first).I4DSUI, 0);
  for (const I4 dom : {first, second}) {
    // six faces each, every one naming its domain, all of one box
    std::vector<I4> chain;
    for (I4 f = wb::dom(dom).I4DFPR; f > 0 && chain.size() < 20; f = wb::fac(f).I4FSUI) chain.push_back(f);
    ASSERT_EQ(chain.size(), 6u);
    const bool ofFirstBox = chain.front() <= 6;
    for (const I4 f : chain) {
      EXPECT_EQ(wb::fac(f).I4FDOM, dom);
      EXPECT_EQ(f <= 6, ofFirstBox);
    }
    EXPECT_EQ(wb::dom(dom).I4DVO, vol);
    EXPECT_EQ(wb::dom(dom).kind, 0);
  }
  while (wb::WorkBaseNesting > 0) istdel();
}

TEST_F(EdgeDesignation, Failures) {
  struct Case {
    const char* name;
    I4 stage, ier;
  };
  const Case cases[] = {
      {"the reference element unknown", 10, 27},
      {"a resolved form without elements", 16, 27},
      {"a solid without a resolved form", 15, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    hostlog::clear();
    Designation d;
    d.tool(kToolLo, kToolHi, kToolSub);
    if (c.stage == 16) {
      cdb::NewElement s;
      s.type = 16;
      d.solid = hostmodel::raw(s);
      EXPECT_EQ(ajochn(122, holder(254, 1, {}), d.solid), 0);
    }
    if (c.stage == 15) {
      cdb::NewElement s;
      s.type = 16;
      d.solid = hostmodel::raw(s);
    }
    const std::size_t tables = hosttest::liveTableCount();
    I4 edge = -1, status = -2, ier = -1;
    const I4 referenceNumber = c.stage == 10 ? 999999 : hostmodel::num(d.reference);
    istu01(referenceNumber, d.solid, d.tools, std::array<I2, 4>{1, 1, 1, 2}.data(), kToolSub, edge, status, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(edge, 0);
    EXPECT_EQ(status, 0);
    const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ISTU01;");
    EXPECT_EQ(t->code, c.stage + 100 * c.ier);
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

TEST_F(EdgeDesignation, EachAllocationRefused) {
  std::optional<Designation> d;
  I4 edge = -1, status = -2;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        d.emplace();
        d->tool(kToolLo, kToolHi, kToolSub);
      },
      [&] {
        edge = -1, status = -2;
        const I4 ier = d->run({1, 1, 2, 1}, kToolSub, edge, status);
        EXPECT_EQ(wb::WorkBaseNesting, 0);
        if (ier != 0) {
          EXPECT_EQ(edge, 0);
        }
        return ier;
      },
      ier::kAllocationRefused, {},
      // a refused tool-face list drops the candidate, and the fallback finds nothing
      [&] { return edge == 0 && status == 0; });
  EXPECT_GT(requests, 5);
}

// ---- the level tables on a loaded solid and tool ----

class LevelTables : public EdgeDesignation {
 protected:
  std::optional<Designation> d;
  I4 tool = 0;
  void load(const std::vector<Block>& blocks) {
    d.emplace(blocks);
    d->tool(kToolLo, kToolHi, kToolSub);
    istini();
    I4 vol = 0, ier = 0;
    ASSERT_EQ(istchx(hostmodel::num(d->box.volume), 0, nullptr, vol, 3, ier), 0);
    ASSERT_EQ(istchx(hostmodel::num(d->toolBoxes[0].volume), 0, nullptr, tool, 3, ier), 0);
    istu02(1, vol, ier);
    ASSERT_EQ(ier, 0);
  }
  void TearDown() override {
    while (wb::WorkBaseNesting > 0) istdel();
  }
  // The model faces (box faces 0-5 of the solid, 10-15 of the tool) the key's list names.
  std::vector<int> faces(std::array<I2, 2> key, I4 mode, std::vector<I4> whole, std::vector<I4> refused,
                         I4& status) {
    WorkArea list{};
    I4 ier = -1;
    istu04(key.data(), mode, I4(whole.size()), whole.data(), I4(refused.size()), refused.data(), list, status, ier);
    EXPECT_EQ(ier, 0);
    std::vector<int> out;
    for (I4 k = 1; k <= list.count; ++k) {
      const I4 model = wb::fac(work::entryI4(list.table(), k)).IFJELO;
      for (int f = 0; f < 6; ++f) {
        if (hostmodel::num(d->box.faces[std::size_t(f)]) == model) out.push_back(f);
        if (hostmodel::num(d->toolBoxes[0].faces[std::size_t(f)]) == model) out.push_back(10 + f);
      }
    }
    if (list.handle != 0) detes(list.handle);
    return out;
  }
};

TEST_F(LevelTables, TheFacesOfAKey) {
  // Faulty items (0, negative, beyond the six faces) and levels below 1 are not indexed;
  // a block left without items is taken back.
  load({{1, 1, {1, 0, 99, -4}}, {1, 2, {3}}, {2, 1, {2, 4, 5, 6}}, {0, 1, {1}}, {-2, 1, {3}}, {1, 3, {0}}});
  struct Case {
    const char* name;
    std::array<I2, 2> key;
    I4 mode;
    std::vector<I4> whole, refused;
    std::vector<int> faces;
    I4 status;
  };
  const std::vector<int> toolFaces{10, 11, 12, 13, 14, 15};
  const Case cases[] = {
      {"one block, its valid item", {1, 1}, 0, {}, {}, {0}, 0},
      {"another sub-index", {1, 2}, 0, {}, {}, {2}, 0},
      {"items in order", {2, 1}, 0, {}, {}, {1, 3, 4, 5}, 0},
      {"no block of the sub-index", {2, 5}, 0, {}, {}, {}, 0},
      {"the whole level in mode 1", {2, 5}, 1, {2}, {}, {1, 3, 4, 5}, 0},
      {"the whole list not read in mode 0", {2, 5}, 0, {2}, {}, {}, 0},
      {"mode 1, level not whole", {2, 5}, 1, {1}, {}, {}, 0},
      {"a whole level of several blocks, last block first", {1, 9}, 1, {1}, {}, {2, 0}, 0},
      {"a refused level in mode 0", {1, 1}, 0, {}, {1}, {}, 1},
      {"the refused list not read in mode 1", {1, 1}, 1, {}, {1}, {0}, 0},
      {"the tools' level", {3, kToolSub}, 0, {}, {}, toolFaces, 0},
      {"a level above the highest names the tools'", {9, kToolSub}, 0, {}, {}, toolFaces, 0},
      {"above the level heads' capacity", {30000, kToolSub}, 0, {}, {}, {}, 0},
      {"level 0", {0, 1}, 0, {}, {}, {}, 0},
      {"a negative level", {-2, 1}, 0, {}, {}, {}, 0},
      {"an emptied block", {1, 3}, 0, {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I4 status = -1;
    EXPECT_EQ(faces(c.key, c.mode, c.whole, c.refused, status), c.faces);
    EXPECT_EQ(status, c.status);
  }
  // Each face a block names carries its block record in its model element's work zone.
  I4 z1 = 0, z3 = 0, z2 = 0;
  lecztr(d->box.faces[0], z1);
  lecztr(d->box.faces[2], z3);
  lecztr(d->box.faces[1], z2);
  EXPECT_GT(z1, 0);
  EXPECT_GT(z3, 0);
  EXPECT_GT(z2, 0);
  EXPECT_NE(z1, z3);
}

// Common edges of two face sets: one representative per chain; two single faces give
// every shared edge.
TEST_F(EdgeDesignation, CommonEdgesOneForEachChain) {
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {9, 9, 9}, 3);
  istini();
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(tiled.volume), 0, nullptr, vol, 3, ier), 0);
  std::vector<I4> x0, y0;  // the sides x = 0 and y = 0 (sides 1 and 3, nine tiles each)
  for (I4 k = 1; k <= 9; ++k) x0.push_back(k), y0.push_back(18 + k);
  WorkArea candidates{};
  istu05(9, x0.data(), 9, y0.data(), vol, candidates, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(candidates.count, 1);  // the three edges along x = 0, y = 0 are one chain
  const I4 e = work::entryI4(candidates.table(), 1);
  const auto ends = bttest::curveEnds(wb::are(e).IAJELO);
  EXPECT_NEAR(ends[0][0], 0, 1e-9);
  EXPECT_NEAR(ends[0][1], 0, 1e-9);
  EXPECT_NEAR(ends[1][0], 0, 1e-9);
  EXPECT_NEAR(ends[1][1], 0, 1e-9);
  I4 marked = 0;
  for (I4 a = 1; a <= wb::areTable().NBX; ++a)
    if (wb::are(a).I2AZT == 1) ++marked;
  EXPECT_EQ(marked, 6);  // the chain's three edges and their twins

  // Two single faces: the tiles at the corner (0, 0, 0) share one edge.
  I4 tileX = 0, tileY = 0;
  for (const I4 f : x0)
    for (const I4 g : y0) {
      istu05(1, &f, 1, &g, vol, candidates, ier);
      if (candidates.count > 0 && tileX == 0) tileX = f, tileY = g;
    }
  ASSERT_NE(tileX, 0);
  istu05(1, &tileX, 1, &tileY, vol, candidates, ier);
  EXPECT_EQ(candidates.count, 1);
  if (candidates.handle != 0) detes(candidates.handle);
}

// A cylinder's two half faces share the seam and the line at pi: as two single faces both
// are candidates.  As sets (the two halves, the two discs), one candidate per chain: where
// two half circles meet, so do three faces, and the curvature test of the chain walk
// stops there (the half face is curved along the circle), so each half circle is a chain
// of its own; without that test its chain is the whole circle.
TEST_F(EdgeDesignation, SingleFacesGiveEverySharedEdge) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 2);
  istini();
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(cyl.volume), 0, nullptr, vol, 3, ier), 0);
  const I4 halves[2] = {1, 2}, discs[2] = {3, 4};
  ASSERT_EQ(wb::fac(halves[1]).IFJELO, hostmodel::num(cyl.faces[1]));
  ASSERT_EQ(wb::fac(discs[0]).IFJELO, hostmodel::num(cyl.faces[2]));
  WorkArea candidates{};
  istu05(1, &halves[0], 1, &halves[1], vol, candidates, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(candidates.count, 2);
  for (I4 k = 1; k <= candidates.count; ++k) {
    const auto ends = bttest::curveEnds(wb::are(work::entryI4(candidates.table(), k)).IAJELO);
    EXPECT_NEAR(std::fabs(ends[0][2] - ends[1][2]), 10.0, 1e-9);  // a generator
  }
  istu05(2, halves, 2, discs, vol, candidates, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(candidates.count, 4);  // one per half circle
  std::set<I4> models;
  for (I4 k = 1; k <= candidates.count; ++k) {
    const I4 model = wb::are(work::entryI4(candidates.table(), k)).IAJELO;
    const auto ends = bttest::curveEnds(model);
    EXPECT_NEAR(ends[0][2], ends[1][2], 1e-9);  // a half circle, not a generator
    models.insert(model);
  }
  EXPECT_EQ(models.size(), 4u);
  for (const auto& [stopMode, length] : {std::pair{0, 1}, std::pair{1, 2}}) {
    I4 n = 0, edges = 0, twins = 0, faces = 0, twinFaces = 0, handle = 0, spare[7] = {};
    ASSERT_EQ(istf01(work::entryI4(candidates.table(), 1), stopMode, 3, n, edges, twins, faces, twinFaces, handle,
                     spare[0], spare[1], spare[2], spare[3], spare[4], spare[5], spare[6], ier),
              0);
    EXPECT_EQ(n, length) << stopMode;
    if (handle != 0) detes(handle);
  }
  edgelist::release(candidates);
}

// Growth across smooth edges stops at sharp ones: the middle tile of a side grows to its
// four neighbours, then to the whole side, then no more.
TEST_F(EdgeDesignation, SetsGrowAcrossSmoothEdges) {
  const auto tiled = hostmodel::tiledBox({0, 0, 0}, {9, 9, 9}, 3);
  istini();
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(tiled.volume), 0, nullptr, vol, 3, ier), 0);
  WorkArea set{};
  ASSERT_TRUE(edgelist::append(set, 5, edgelist::kFaceSetMinimum));  // the middle tile of side x = 0
  const std::pair<I4, I4> steps[] = {{5, 1}, {9, 1}, {9, 0}};  // (faces after, grown)
  for (const auto& [size, expectGrown] : steps) {
    I4 grown = -1;
    istadj1(set, grown, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(set.count, size);
    EXPECT_EQ(grown, expectGrown);
    for (I4 k = 1; k <= set.count; ++k) EXPECT_LE(edgelist::at(set, k), 9);
  }
  edgelist::release(set);
}

// ---- the tool fallback reaching an answer ----

// A flat tool face on a cell surface of one bilinear cell, P(u, v) = P00 + u (P10 - P00) +
// v (P01 - P00): its v = 0 side from P00 to P10, its v = 1 side through P01, its normal
// Pu x Pv.  One block of sub-index sub.
Ptr flatTool(V3 p00, V3 p10, V3 p01, I2 sub) {
  std::vector<geomrec::Cell> cells(1);
  cells[0].coef.assign(12, 0.0);
  const R8 o[3] = {p00.x, p00.y, p00.z}, du[3] = {p10.x - p00.x, p10.y - p00.y, p10.z - p00.z},
           dv[3] = {p01.x - p00.x, p01.y - p00.y, p01.z - p00.z};
  for (I4 k = 1; k <= 3; ++k) {
    cells[0].at(1, 1, k) = o[k - 1];
    cells[0].at(2, 1, k) = du[k - 1];
    cells[0].at(1, 2, k) = dv[k - 1];
  }
  const Ptr s = hostmodel::surface(geomrec::patchGridRecord(1, 1, cells));
  const Ptr f = hostmodel::face({{hostmodel::segment(s, {0, 0}, {1, 0}), hostmodel::segment(s, {1, 0}, {1, 1}),
                                  hostmodel::segment(s, {1, 1}, {0, 1}), hostmodel::segment(s, {0, 1}, {0, 0})}});
  const Ptr vel = hostmodel::vel({{{f, 1}}});
  writeBlocks(vel, {{1, sub, {1}}});
  return vel;
}

// Groups x = 0 and x = 10 share no edge, so the tool analysis runs.  A chamfer tool with
// its v = 0 side lying on one box face and its v = 1 side on another names the solid's
// faces there (rays along the tool's normal cross them at the side's middle); their edge
// is the answer when the ray from its middle meets the chamfer against the chamfer's
// normal.  Chamfers across x = 0 / y = 0 (sides at y = 3 and x = 3, z 2 .. 8) and x = 0 /
// z = 0 (sides at z = 3 and x = 3, y 2 .. 8).
TEST_F(EdgeDesignation, TheToolFallbackFindsTheEdgeUnderAChamfer) {
  struct Case {
    const char* name;
    V3 p00, p10, p01;
    I4 x;
    int faceA, faceB;  // box faces of the expected edge, -1 none
  };
  const Case cases[] = {
      {"across x = 0 and y = 0", {0, 3, 8}, {0, 3, 2}, {3, 0, 8}, kToolSub, 0, 2},
      {"across x = 0 and z = 0", {0, 2, 3}, {0, 8, 3}, {3, 2, 0}, kToolSub, 0, 4},
      {"x names no block: the analysis' own face stands", {0, 3, 8}, {0, 3, 2}, {3, 0, 8}, kToolSub + 1, 0, 2},
      {"x = 0: no block looked for", {0, 3, 8}, {0, 3, 2}, {3, 0, 8}, 0, 0, 2},
      // the normal turned away from the edge: the ray meets the chamfer from behind, and
      // the faces cannot grow across the box's sharp edges
      {"the chamfer facing away", {0, 3, 2}, {0, 3, 8}, {3, 0, 2}, kToolSub, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    hostlog::clear();
    Designation d({{1, 1, {1}}, {1, 2, {2}}, {2, 1, {3, 4, 5, 6}}});
    d.tools = holder(254, 1, {{flatTool(c.p00, c.p10, c.p01, kToolSub), 22}});
    expectAnswer(d, {1, 1, 1, 2}, c.x, c.faceA, c.faceB);
  }
}

// Failures after the loads: a tool that does not load (stage 3), a tool without a face
// block table (stage 5: the level tables trace 2702), the answer's model edge without a
// synonym (stage 13, IER 27).
TEST_F(EdgeDesignation, LaterFailures) {
  struct Case {
    const char* name;
    I4 stage;
  };
  const Case cases[] = {{"a tool that is no volume", 3}, {"a tool without a block table", 5}, {"no synonym", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    hostlog::clear();
    Designation d;
    d.tool(kToolLo, kToolHi, kToolSub);
    if (c.stage == 3) d.tools = holder(254, 1, {{hostmodel::point({1, 1, 1}), 22}});
    if (c.stage == 5) {
      I4 ier = 0;
      ASSERT_EQ(supdes(d.toolBoxes[0].volume, 2, 0, ier), 0);
    }
    if (c.stage == 13) {
      // the line element of the edge x = 0, y = 0 left off its curve's chain
      const I4 line = sharedEdge(d.box, 0, 2);
      ASSERT_NE(line, 0);
      I4 curve = 0;
      for (const Ptr e : d.box.edges[0]) {
        I4 g = 0, s = 0;
        if (recbpl(e, g) == 0 && recsyn(e, s) == 0 && hostmodel::num(s) == line) curve = g;
      }
      ASSERT_NE(curve, 0);
      ASSERT_EQ(supchn(122, curve), 0);
      ASSERT_EQ(sharedEdge(d.box, 0, 2), 0);
    }
    const std::size_t tables = hosttest::liveTableCount();
    I4 edge = -1, status = -2;
    const I4 ier = d.run({1, 1, 1, 2}, kToolSub, edge, status);
    EXPECT_NE(ier, 0);
    if (c.stage == 5) {
      EXPECT_EQ(ier, 27);
      EXPECT_EQ(bttest::traceCodes("ISTU02;"), std::vector<I4>{2702});
    }
    if (c.stage == 13) {
      EXPECT_EQ(ier, 27);
    }
    EXPECT_EQ(edge, 0);
    EXPECT_EQ(status, 0);
    const hostlog::Entry* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ISTU01;");
    EXPECT_EQ(t->code, c.stage + 100 * ier);
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

// The box's edge x = 0, y = 0 split into a chain of edges of the given lengths (in the
// loop order of face x = 0).  Two single faces give every edge of the chain; two sets give
// one representative: the longest, the first of equal ones.
TEST_F(EdgeDesignation, TheLongestEdgeRepresentsAChain) {
  struct Case {
    std::vector<R8> lengths;
    std::size_t longest;
  };
  const Case cases[] = {{{3, 7}, 1}, {{7, 3}, 0}, {{5, 5}, 0}, {{1, 2, 4, 3}, 2}, {{2.5, 2.5, 2.5, 2.5}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lengths));
    host::reset();
    istini();
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const I4 vol = p5test::load(box.volume);
    const I4 x0 = handlaid::facOf(box.faces[0]), x10 = handlaid::facOf(box.faces[1]),
             y0 = handlaid::facOf(box.faces[2]);
    I4 e = handlaid::edgeBetween(x0, {0, 0, 0}, {0, 0, 10});
    const handlaid::P3 s = handlaid::at(e, handlaid::startOf(e)), q = handlaid::at(e, handlaid::endOf(e));
    std::vector<I4> chain{e};
    R8 along = 0;
    for (std::size_t k = 0; k + 1 < c.lengths.size(); ++k) {
      along += c.lengths[k];
      const R8 f = along / 10;
      e = handlaid::split(e, {s[0] + f * (q[0] - s[0]), s[1] + f * (q[1] - s[1]), s[2] + f * (q[2] - s[2])}).second;
      chain.push_back(e);
    }
    for (std::size_t k = 0; k < chain.size(); ++k) {
      const I4 a = chain[k];
      ASSERT_NEAR(handlaid::distance(handlaid::at(a, handlaid::startOf(a)), handlaid::at(a, handlaid::endOf(a))),
                  c.lengths[k], 1e-9);
    }
    WorkArea candidates{};
    I4 ier = -1;
    istu05(1, &x0, 1, &y0, vol, candidates, ier);
    ASSERT_EQ(ier, 0);
    std::vector<I4> listed;
    for (I4 k = 1; k <= candidates.count; ++k) listed.push_back(work::entryI4(candidates.table(), k));
    std::vector<I4> sortedChain = chain;
    std::sort(sortedChain.begin(), sortedChain.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, sortedChain);
    const I4 sets1[2] = {x0, x10};
    istu05(2, sets1, 1, &y0, vol, candidates, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(candidates.count, 2);  // the chain on x = 0 and the edge x = 10, y = 0
    I4 onX0 = 0;
    for (I4 k = 1; k <= 2; ++k)
      if (wb::are(work::entryI4(candidates.table(), k)).I4ANF == x0) onX0 = work::entryI4(candidates.table(), k);
    EXPECT_EQ(onX0, chain[c.longest]);
    edgelist::release(candidates);
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

// The ray choice on the box [0, 10]^3 and a small tool box [1, 2] x [0.5, 2.5] x [4, 6]
// beside its edge x = 0, y = 0: that edge's inward ray (1, 1, 0) / sqrt 2 from (0, 0, 5)
// enters the tool through its face x = 1 at (1, 1, 5); the rays of the edges x = 0, z = 0
// (from (0, 5, 0) along (1, 0, 1)) and x = 0, y = 10 (from (0, 10, 5) along (1, -1, 0))
// pass beside it.  A missing candidate is never retained, first or not.
TEST_F(EdgeDesignation, OnlyACandidateWhoseRayMeetsAToolIsRetained) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const hostmodel::Box tool = hostmodel::box({1, 0.5, 4}, {2, 2.5, 6});
  istini();
  I4 vol = 0, toolVol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(box.volume), 0, nullptr, vol, 3, ier), 0);
  ASSERT_EQ(istchx(hostmodel::num(tool.volume), 0, nullptr, toolVol, 3, ier), 0);
  const I4 x0 = handlaid::facOf(box.faces[0]), entry = handlaid::facOf(tool.faces[0]);
  const I4 nearTool = handlaid::edgeBetween(x0, {0, 0, 0}, {0, 0, 10});
  const I4 below = handlaid::edgeBetween(x0, {0, 0, 0}, {0, 10, 0});
  const I4 beyond = handlaid::edgeBetween(x0, {0, 10, 0}, {0, 10, 10});
  struct Case {
    const char* name;
    std::vector<I4> candidates;
    I4 edge, face;  // the pair left, 0 none
  };
  const Case cases[] = {
      {"a miss before the hit", {below, nearTool}, nearTool, entry},
      {"the hit before two misses", {nearTool, beyond, below}, nearTool, entry},
      {"misses only", {below, beyond}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkArea list{};
    for (const I4 e : c.candidates) ASSERT_TRUE(edgelist::append(list, e, edgelist::kCandidateMinimum));
    istu06(list, vol, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(list.count, c.edge != 0 ? 1 : 0);
    EXPECT_EQ(edgelist::at(list, 1), c.edge);
    EXPECT_EQ(edgelist::at(list, 2), c.face);
    edgelist::release(list);
  }
  while (wb::WorkBaseNesting > 0) istdel();
}

// The nearest edge of a chain: the box's edge x = 0, y = 0 in three pieces z 0 .. 3, 3 .. 7
// and 7 .. 10; the middle of the two points given, (1.5, 1.5, z), is nearest the piece
// over z (the first for z below 0).  The chain's table goes to the caller.
TEST_F(EdgeDesignation, TheChainEdgeNearestTheMiddleOfTwoPoints) {
  struct Case {
    R8 z;
    std::size_t piece;
  };
  const Case cases[] = {{8, 2}, {5, 1}, {1, 0}, {-4, 0}, {12, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    host::reset();
    istini();
    const hostmodel::Box box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    p5test::load(box.volume);
    const I4 x0 = handlaid::facOf(box.faces[0]);
    I4 e = handlaid::edgeBetween(x0, {0, 0, 0}, {0, 0, 10});
    const bool up = handlaid::at(e, handlaid::startOf(e))[2] < 5;
    std::vector<I4> pieces{e};
    for (const R8 z : up ? std::vector<R8>{3, 7} : std::vector<R8>{7, 3})
      pieces.push_back(e = handlaid::split(e, {0, 0, z}).second);
    if (!up) std::reverse(pieces.begin(), pieces.end());  // by rising z
    const std::size_t tables = hosttest::liveTableCount();
    const R8 points[6] = {0, 3, c.z, 3, 0, c.z}, normals[6] = {};
    for (const I4 start : pieces) {
      I4 edge = start, ier = -1;
      WorkArea chain{};
      istu14(edge, points, normals, chain, ier);
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(edge, pieces[c.piece]) << "from piece " << start;
      EXPECT_EQ(chain.count, 6);  // twice the chain's three edges
      EXPECT_NE(chain.handle, 0);
      edgelist::release(chain);
      EXPECT_EQ(hosttest::liveTableCount(), tables);
    }
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

}  // namespace
