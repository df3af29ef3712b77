// Small solid and skin services: skiori, sofaje, solvol, socofa, ytefch.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "elements/solids.h"
#include "host/cdb_internal.h"
#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;
using Words = std::vector<std::uint64_t>;

// Runs the small solid and skin services on boxes and on hand-made elements, then checks the
// returned numbers, the trace and the zones they leave. make() and faceTable() build elements with
// chosen or malformed zones, which is how several of the refusals are reached. Each test starts on
// a reset store, and the tests that refuse allocations reset it again in their set-up. A refusal
// shows in two places, the ier output and the code of the last trace entry.
class Solids : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Goes straight to cdb::create with the type, parts and zones given, so a skin without zone 31, or
// with one that is too short, can be made.
I4 make(I4 type, const std::vector<I4>& parts, std::vector<std::pair<I4, Words>> zones) {
  cdb::NewElement e;
  e.type = type;
  for (I4 p : parts) e.parts.push_back({p, 0});
  e.zones = std::move(zones);
  I4 ier = 0;
  return cdb::create(e, ier);
}

const hostlog::Entry* lastTrace() { return hostlog::last(hostlog::Kind::Trace); }

TEST_F(Solids, SkioriFlagsTheFacesOfASkin) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = {box.faces[0], box.faces[1], box.faces[2]};
  const I4 skin = hostmodel::skin(faces, {1, -1, 1});
  I4 count = 0, out[3] = {}, flags[3] = {-1, -1, -1}, ier = -1;
  EXPECT_EQ(skiori(skin, count, out, flags, ier), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::vector<I4>(out, out + 3), faces);
  EXPECT_EQ(std::vector<I4>(flags, flags + 3), (std::vector<I4>{1, 0, 1}));
  // a NaN value gives 0
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(skin, 31, address, length), 0);
  // Changes the stored value in place. Face 1 gave flag 1 just before; NaN fails every ordered
  // comparison, so a test for a positive value turns it into 0.
  rec::SkinOrientation::setValue(blk::zoneStart(address), 1, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(skiori(skin, count, out, flags, ier), 0);
  EXPECT_EQ(flags[0], 0);
}

TEST_F(Solids, SkioriRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces = {box.faces[0], box.faces[1], box.faces[2]};
  const I4 offsetSkin = hostmodel::skin(faces, {}, 3, {1, 2, 3});
  const I4 bare = make(13, faces, {});
  const I4 shortZone = make(13, faces, {{31, Words(1, 0)}});  // no room for the three values
  struct Case {
    const char* what;
    I4 skin, ier, code;
  };
  // The codes are 1000 times a step number plus ier: the volume gives 1027, the zone that cannot
  // be found 2202, and a zone that is found but has unusable contents 3027.
  for (const Case& c : std::vector<Case>{{"a volume", box.volume, 27, 1027},
                                         {"no zone 31", bare, 202, 2202},
                                         {"multiplier 3", offsetSkin, 27, 3027},
                                         {"a zone without the values", shortZone, 27, 3027}}) {
    SCOPED_TRACE(c.what);
    I4 count = 0, out[3] = {}, flags[3] = {}, ier = -1;
    EXPECT_EQ(skiori(c.skin, count, out, flags, ier), 1);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "SKIORI ");
    EXPECT_EQ(lastTrace()->code, c.code);
  }
}

// A solid's face table (zone 2): NB blocks of (face numbers, two values).
Words faceTable(I4 nb, const std::vector<std::pair<std::vector<I4>, std::pair<I2, I2>>>& blocks) {
  Words z(5, 0);
  // nb is given apart from the blocks, so a table can claim more blocks than it holds.
  rec::setI16(z.data(), 2, I2(nb));
  for (const auto& [numbers, values] : blocks) {
    const std::size_t at = z.size();
    // Two words of block head, then two 4-byte numbers to a word, rounded up: one number takes 2 +
    // 1 = 3 words, three take 2 + 4 / 2 = 4.
    const I4 words = 2 + (I4(numbers.size()) + 1) / 2;
    z.resize(at + std::size_t(words), 0);
    // Taken after the resize, which may move the buffer and leave an earlier pointer dangling.
    std::byte* b = reinterpret_cast<std::byte*>(&z[at]);
    rec::setI16(b, 0, I2(words));
    rec::setI16(b, 2, I2(numbers.size()));
    rec::setI16(b, 8, values.first);
    rec::setI16(b, 10, values.second);
    for (std::size_t k = 0; k < numbers.size(); ++k) rec::setI32(b, 16 + 4 * k, numbers[k]);
  }
  return z;
}

TEST_F(Solids, SofajeFindsTheBlockOfAFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> parts(box.faces.begin(), box.faces.end());
  const I4 solid = make(16, parts, {{2, faceTable(2, {{{5}, {11, 12}}, {{1, 2, 7}, {21, 22}}})}});
  struct Case {
    const char* what;
    I4 face, mode, block, v1, v2;
  };
  // Mode 1 looks the number up in the table as it is. Mode 0 takes an element number and turns it
  // into the part's position: faces[1] is part 2, listed in block 2. The 7 sits alone in the last
  // word of its block, whose other half is padding.
  for (const Case& c : std::vector<Case>{{"the one face of a block", 5, 1, 1, 11, 12},
                                         {"the last of an odd count", 7, 1, 2, 21, 22},
                                         {"by element number (part 2)", num(box.faces[1]), 0, 2, 21, 22}}) {
    SCOPED_TRACE(c.what);
    I4 values[2] = {}, block = -1, ier = -1;
    EXPECT_EQ(sofaje(solid, c.face, c.mode, values, block, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(block, c.block);
    EXPECT_EQ(values[0], c.v1);
    EXPECT_EQ(values[1], c.v2);
  }
}

TEST_F(Solids, SofajeRefusalsAndATableLongerThanItsZone) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> parts(box.faces.begin(), box.faces.end());
  const I4 solid = make(16, parts, {{2, faceTable(2, {{{5}, {11, 12}}, {{1, 2, 7}, {21, 22}}})}});
  // claims 40 blocks but holds one
  const I4 damaged = make(16, parts, {{2, faceTable(40, {{{5}, {1, 2}}})}});
  // Its faces exist in the store but belong to another box, which sets code 3027 apart from 2027
  // for an unknown number.
  const auto other = hostmodel::box({3, 0, 0}, {4, 1, 1});
  struct Case {
    const char* what;
    I4 solid, face, mode, ier, code;
  };
  // The damaged table claims 40 blocks, yet the search for 9 ends with the zone and gives the same
  // 5027 as a face missing from a whole table.
  for (const Case& c : std::vector<Case>{{"mode 2", solid, 5, 2, 256, 1256},
                                         {"unknown face", solid, 99999, 0, 27, 2027},
                                         {"not a part", solid, num(other.faces[0]), 0, 27, 3027},
                                         {"no zone 2", make(16, parts, {}), 5, 1, 202, 4202},
                                         {"not in the table", solid, 9, 1, 27, 5027},
                                         {"blocks past the zone", damaged, 9, 1, 27, 5027}}) {
    SCOPED_TRACE(c.what);
    I4 values[2] = {}, block = -1, ier = -1;
    EXPECT_EQ(sofaje(c.solid, c.face, c.mode, values, block, ier), 1);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "SOFAJE ;");
    EXPECT_EQ(lastTrace()->code, c.code);
  }
}

TEST_F(Solids, SolvolMakesTheVolumeOrTheSkinOfAForm) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  std::vector<std::pair<I4, int>> d;
  for (std::size_t k = 0; k < 6; ++k) d.push_back({box.faces[k], k == 2 ? -1 : 1});
  for (I4 type : {254, 253}) {
    SCOPED_TRACE(type);
    const I4 form = hostmodel::vel({d}, type);
    I4 made = 0, ier = -1;
    solvol(form, made, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_NE(made, 0);
    I4 t = 0, s = 0;
    lectyp(made, t, s);
    I4 parts = 0;
    lectp0(made, parts);
    EXPECT_EQ(parts, 6);
    I4 a59 = 0, l59 = 0, a = 0, l = 0;
    ASSERT_EQ(adres1(form, 59, a59, l59), 0);
    if (type == 254) {
      EXPECT_EQ(t, 7);
      ASSERT_EQ(adres1(made, 2, a, l), 0);
      // Must hold before the comparison, which reads l words of 8 bytes from both zones.
      ASSERT_EQ(l, l59);
      EXPECT_EQ(std::memcmp(blk::zoneStart(a), blk::zoneStart(a59), std::size_t(l) * 8), 0);
    } else {
      EXPECT_EQ(t, 13);
      ASSERT_EQ(adres1(made, 31, a, l), 0);
      EXPECT_EQ(l, (6 - 1) / 2 + 2);
      for (I4 k = 1; k <= 6; ++k)
        EXPECT_EQ(rec::SkinOrientation::value(blk::zoneStart(a), k), k == 3 ? -1.0f : 1.0f) << k;
    }
    const auto e = k7gutil::test::entry(made);
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->displayed);
  }
  I4 made = -1, ier = -1;
  solvol(box.faces[0], made, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(lastTrace()->code, 1027);
}

TEST_F(Solids, SolvolRefusingEachAllocationLeavesNothing) {
  I4 form = 0;
  std::size_t skins = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        std::vector<std::pair<I4, int>> d;
        for (I4 f : box.faces) d.push_back({f, 1});
        form = hostmodel::vel({d}, 253);
        skins = hosttest::liveCount(13);
      },
      [&] {
        I4 made = 0, ier = 0;
        solvol(form, made, ier);
        // A failure half way must leave neither an output nor a stray skin; the count to match was
        // taken after the form was built.
        if (ier != 0) {
          EXPECT_EQ(made, 0);
          EXPECT_EQ(hosttest::liveCount(13), skins);
        }
        return ier == 200 ? 36 : ier;  // the host reports a refused skin definition as 200
      },
      36);
}

TEST_F(Solids, SocofaLabelsConnectedComponents) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  struct Case {
    const char* what;
    std::vector<I4> faces, components;
    I4 count;
  };
  std::vector<I4> twelve(a.faces.begin(), a.faces.end());
  twelve.insert(twelve.end(), b.faces.begin(), b.faces.end());
  // Labels start at 1 and follow the order in which the components first appear in the list. Only
  // listed faces join others: the two opposite faces of a box get two labels, although its other
  // four faces would connect them.
  for (const Case& c : std::vector<Case>{
           {"the six faces of a box", {a.faces.begin(), a.faces.end()}, {1, 1, 1, 1, 1, 1}, 1},
           {"two opposite faces", {a.faces[0], a.faces[1]}, {1, 2}, 2},
           {"two faces sharing an edge", {a.faces[0], a.faces[2]}, {1, 1}, 1},
           {"two boxes", twelve, {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}, 2}}) {
    SCOPED_TRACE(c.what);
    std::vector<I4> components(c.faces.size(), -1);
    I4 count = -1, ier = -1;
    socofa(I4(c.faces.size()), c.faces.data(), components.data(), count, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(components, c.components);
  }
}

TEST_F(Solids, SocofaAnEdgeOfThreeFacesJoinsNone) {
  // A third face on the edge between the box faces x = 0 and y = 0.
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 shared = 0;
  for (I4 e : box.edges[0])
    for (I4 c = 0, m = 0; lecchn(124, e, c, m) == 0; c = m)
      for (I4 f : box.edges[2])
        if (f == m) shared = e;
  ASSERT_NE(shared, 0);
  // The plane holds the z axis, where the faces x = 0 and y = 0 meet, and runs from it along (-1,
  // 1, 0), away from the box.
  const I4 plane = hostmodel::plane({0, 0, 0}, {0, 0, 1}, {-1, 1, 0});
  const I4 extra = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0}, shared),
                                     hostmodel::segment(plane, {1, 0}, {1, 1}),
                                     hostmodel::segment(plane, {1, 1}, {0, 1}),
                                     hostmodel::segment(plane, {0, 1}, {0, 0})}});
  // Without the extra face the two box faces would share label 1, as two faces with a common edge
  // do in the test before.
  const std::vector<I4> faces = {box.faces[0], box.faces[2], extra};
  std::vector<I4> components(3, -1);
  I4 count = -1, ier = -1;
  socofa(3, faces.data(), components.data(), count, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(components, (std::vector<I4>{1, 2, 3}));
}

TEST_F(Solids, SocofaRefusingEachAllocation) {
  std::vector<I4> faces;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        faces.clear();
        // Boxes of width 1 placed every 3 units leave gaps of 2, so six boxes make six components.
        for (int k = 0; k < 6; ++k)  // 36 faces: the counts and labels leave their fixed areas
          for (I4 f : hostmodel::box({3.0 * k, 0, 0}, {3.0 * k + 1, 1, 1}).faces) faces.push_back(f);
      },
      [&] {
        std::vector<I4> components(faces.size(), 0);
        I4 count = 0, ier = 0;
        socofa(I4(faces.size()), faces.data(), components.data(), count, ier);
        if (ier == 0) {
          EXPECT_EQ(count, 6);
        }
        return ier;
      },
      36);
}

TEST_F(Solids, YtefchWritesTheTypedDescriptor) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  struct Case {
    I4 kind;
    I4 length;
    I4 code;
    I2 word2;
    bool swapped;
  };
  // Kind 1 stores w[1] behind the head word, 2 words in all. Kinds 31 to 33 store word2, w[2] and
  // w[3] there, 4 words in all, and kind 33 swaps the last two.
  for (const Case& c : std::vector<Case>{{1, 2, 101, 0, false}, {31, 4, 104, 22, false}, {32, 4, 104, 30, false},
                                         {33, 4, 104, 3, true}}) {
    SCOPED_TRACE(c.kind);
    // A new face for each kind, so that zone 197 of one case cannot pass for that of another.
    const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    std::uint64_t w[4] = {0, 0x2222, 0x3333, 0x4444};
    rec::setI32(w, 0, c.kind);
    I4 ier = -1;
    EXPECT_EQ(ytefch(num(face), w, ier), 0);
    I4 address = 0, length = 0;
    ASSERT_EQ(adres1(face, 197, address, length), 0);
    ASSERT_EQ(length, c.length);
    const std::byte* z = blk::zoneStart(address);
    EXPECT_EQ(rec::i16at(z, 0), 1);
    EXPECT_EQ(rec::i32at(z, 4), c.code);
    if (c.kind == 1) {
      EXPECT_EQ(rec::get<std::uint64_t>(z, 8), 0x2222u);
    } else {
      EXPECT_EQ(rec::get<std::uint64_t>(z, 8), std::uint64_t(std::uint16_t(c.word2)));
      EXPECT_EQ(rec::get<std::uint64_t>(z, 16), c.swapped ? 0x4444u : 0x3333u);
      EXPECT_EQ(rec::get<std::uint64_t>(z, 24), c.swapped ? 0x3333u : 0x4444u);
    }
  }
  // Kind 2 returns 0 but writes no zone, as the failed lookup of 197 shows.
  std::uint64_t w[4] = {2, 0, 0, 0};
  I4 ier = -1;
  EXPECT_EQ(ytefch(num(box.faces[0]), w, ier), 0);
  I4 address = 0, length = 0;
  EXPECT_NE(adres1(box.faces[0], 197, address, length), 0);
  rec::setI32(w, 0, 1);
  EXPECT_EQ(ytefch(99999, w, ier), 1);
  EXPECT_EQ(lastTrace()->text, "YTEFCH  ");
  // Here the error number comes first, 100 times ier plus 1, unlike the codes of skiori and
  // sofaje.
  EXPECT_EQ(lastTrace()->code, 100 * ier + 1);
}

}  // namespace
