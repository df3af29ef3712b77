// Face groups of the simplification (isim08) and their joining (isim02, isim06), on boxes
// whose sides are tiled: each tile a face, on its side's plane or on a plane of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "boolean/result/joinblock.h"
#include "boolean/result/result.h"
#include "boolean/result/workareas.h"
#include "booltools/faces.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "support/refusal.h"
#include "support/solidreading.h"

namespace {

using handlaid::P3;
using p5test::num;
using p5test::ptr;

// A box [0, 2] x [0, 2] x [0, 2] of 2 x 2 tiles per side: tile t of side s is face 4 s + t
// (t = i + 2 j, i along the side's first direction), sides as box() orders them.
constexpr I4 kTile = 4;
// Tiles are numbered through the whole box, so one index names a face: tile 1 of side 5 is 4 * 5 +
// 1 = 21. The valid range is 0 to 23.
I4 tileOf(I4 side, I4 t) { return kTile * side + t; }
// Both markers are negative so that they cannot collide with a tile index.
constexpr I4 kOther = -1, kIgnored = -2;

class Groups : public bttest::WorkBase {
 protected:
  // Loads the solid as the simplification does (curve pieces and sharpness codes).
  I4 load(I4 solid) {
    // ier starts at -1, so a call that leaves it unwritten fails the check below instead of
    // passing as success.
    I4 vol = 0, ier = -1;
    EXPECT_EQ(istchx(num(solid), 0, nullptr, vol, 3, ier), 0);
    EXPECT_EQ(ier, 0);
    p5test::rings(vol);
    return vol;
  }
  // Can be called repeatedly: handle 0 means nothing is held, and the reset puts heads_ back to
  // its initial state. Tests call it inside their loops and TearDown calls it once more.
  void release() {
    if (heads_.handle != 0) detes(heads_.handle);
    heads_ = WorkArea{0, 1, 0, 0};
  }
  // The head list and the join block are given up first, while the work base they were used with
  // still exists; the base class teardown comes last.
  void TearDown() override {
    release();
    joinblock::release();
    bttest::WorkBase::TearDown();
  }

  // Follows faceLink from the head until a link that is not positive. The size bound ends the walk
  // on a circular chain after at most NBX + 1 faces, so a broken link shows up as a wrong list
  // rather than a hang.
  std::vector<I4> chain(I4 head) {
    std::vector<I4> out;
    for (I4 f = head; f > 0 && out.size() <= std::size_t(wb::facTable().NBX); f = wb::fac(f).faceLink)
      out.push_back(f);
    return out;
  }
  // Reads the first count chain heads. Entries count from 1, so the head of group g (from 0) is
  // entry g + 1.
  std::vector<I4> heads(I4 count) {
    std::vector<I4> out;
    for (I4 k = 1; k <= count; ++k) out.push_back(rs::entry32(heads_, k));
    return out;
  }
  // Reads the work zone of a model entity, a face or, in the cylinder test, a surface. The preset
  // -1 differs from the values the tests expect, so a read that delivers nothing is noticed.
  static I4 zone(I4 modelFace) {
    I4 value = -1;
    lecztr(modelFace, value);
    return value;
  }
  // Two faces are neighbours when an edge in the loop of a has its partner (I4AJUM) on face b.
  // Touching at a corner does not count, since no edge pair joins the faces there.
  static bool adjacent(I4 a, I4 b) {
    for (const I4 e : handlaid::loopOf(a))
      if (wb::are(wb::are(e).I4AJUM).I4ANF == b) return true;
    return false;
  }

  WorkArea heads_{0, 1, 0, 0};
};

// All rows run on the one loaded solid without a reload, so they also check that nothing of an
// earlier row lingers: tiles 0 and 1 are chained by the second row that lists tiles, yet must be
// unlinked again where a later row leaves them out.
TEST_F(Groups, ListsBecomeChainsOfTheirGroupsFacesHeadedByTheFirstListedFace) {
  const hostmodel::TiledBox box = hostmodel::tiledBox({0, 0, 0}, {2, 2, 2}, 2);
  const I4 other = hostmodel::box({5, 5, 5}, {6, 6, 6}).faces[0];  // a face of another solid
  load(box.volume);
  auto fac = [&](I4 k) { return handlaid::facOf(box.faces[std::size_t(k)]); };
  struct Case {
    std::string name;
    std::vector<I4> faces;  // tiles (kOther: the other solid's face, kIgnored: an entry 0)
    std::vector<I4> groups;
    std::vector<std::vector<I4>> chains;  // head first; the faces as tile indices
  };
  // Group values are only labels: they may be negative, far apart or in any order. What counts is
  // which entries share one, and that at least two faces of the solid do. A face of another solid
  // or an entry 0 adds nothing to its group.
  const Case cases[] = {
      {"no entries", {}, {}, {}},
      {"no positive entry", {kIgnored, kIgnored}, {1, 1}, {}},
      {"one group", {0, 1}, {3, 3}, {{0, 1}}},
      {"interleaved groups", {tileOf(0, 0), tileOf(1, 0), tileOf(0, 1), tileOf(1, 1)}, {5, 7, 5, 7},
       {{tileOf(0, 0), tileOf(0, 1)}, {tileOf(1, 0), tileOf(1, 1)}}},
      {"first listed face met last", {1, 0}, {2, 2}, {{1, 0}}},
      {"first listed face not in the solid", {kOther, 2, 3}, {4, 4, 4}, {{2, 3}}},
      {"a group of one face is no group", {0, 5, 6}, {1, 2, 2}, {{5, 6}}},
      {"groups far apart", {0, 1, 4, 5}, {-100000, -100000, 100000, 100000}, {{0, 1}, {4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<I4> faces;
    // Turns the row into the list passed to the call. The markers become a foreign face and a 0,
    // and they keep their places, because the positions checked further down count them too.
    for (const I4 t : c.faces) faces.push_back(t == kOther ? num(other) : t == kIgnored ? 0 : num(box.faces[std::size_t(t)]));
    I4 count = -1, ier = -1;
    isim08(I4(faces.size()), faces.data(), c.groups.data(), 0, count, heads_, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(count, I4(c.chains.size()));
    std::set<I4> grouped;
    for (I4 g = 0; g < count; ++g) {
      std::vector<I4> want;
      for (const I4 t : c.chains[std::size_t(g)]) want.push_back(fac(t));
      const std::vector<I4> got = chain(rs::entry32(heads_, g + 1));
      EXPECT_EQ(got.front(), want.front()) << "head of group " << g + 1;
      // Only the head's place is fixed. The rest of the chain is compared as a multiset, which
      // leaves its order free but still catches a missing or doubled face.
      EXPECT_EQ(std::multiset<I4>(got.begin(), got.end()), std::multiset<I4>(want.begin(), want.end()));
      for (const I4 f : got) {
        // The face records its group's number, counted from 1 in the order of the head list, not
        // the label passed in: label 5 in the interleaved row becomes 1.
        EXPECT_EQ(wb::fac(f).I2FZT, g + 1);
        grouped.insert(f);
      }
    }
    // every face outside a group is unlinked; the work zones name the positions
    for (std::size_t k = 0; k < box.faces.size(); ++k) {
      const I4 f = fac(I4(k));
      if (!grouped.count(f)) {
        EXPECT_EQ(wb::fac(f).faceLink, 0) << "tile " << k;
      }
      const auto at = std::find(faces.begin(), faces.end(), num(box.faces[k]));
      // The position counts from 1 in the passed list, and 0 means not listed. With the foreign
      // face first, tile 2 has position 2 and tile 3 has 3. A listed face that ends up in no group
      // still has its position, such as tile 0 in the row with a group of one.
      const I4 position = at == faces.end() ? 0 : I4(std::distance(faces.begin(), at)) + 1;
      EXPECT_EQ(zone(box.faces[k]), position) << "tile " << k;
    }
  }
}

TEST_F(Groups, EveryFaceOfAChainFollowsANeighbourOfItsGroup) {
  // the four tiles of side 5 listed diagonally: walking the solid puts them into the chain
  // as t0, t3, t2, t1, where t3 touches t0 only at a corner
  const hostmodel::TiledBox box = hostmodel::tiledBox({0, 0, 0}, {2, 2, 2}, 2);
  load(box.volume);
  // Tiles 20 and 23 are t0 and t3 of side 5, which share just a corner; 21 and 22 each share an
  // edge with both.
  const std::vector<I4> faces = {num(box.faces[20]), num(box.faces[23]), num(box.faces[21]), num(box.faces[22])};
  const std::vector<I4> groups(4, 9);
  I4 count = 0, ier = 0;
  isim08(4, faces.data(), groups.data(), 0, count, heads_, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(count, 1);
  const std::vector<I4> c = chain(heads(1)[0]);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], handlaid::facOf(box.faces[20]));
  for (std::size_t k = 1; k < c.size(); ++k) {
    bool touches = false;
    // Any earlier face will do, not just the one directly before. The order t0, t1, t2, t3 passes
    // although t2 touches t1 only at a corner, because t2 has an edge in common with t0.
    for (std::size_t j = 0; j < k; ++j) touches = touches || adjacent(c[k], c[j]);
    EXPECT_TRUE(touches) << "face " << k << " of the chain has no neighbour before it";
  }
}

TEST_F(Groups, ModeOneGroupsTheWholeSolid) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  load(box.volume);
  I4 count = 0, ier = 0;
  // In this mode the list is empty and the faces come from the loaded solid, so the two pointers
  // refer to a dummy value.
  const I4 none = 0;
  isim08(0, &none, &none, 1, count, heads_, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(count, 1);
  const std::vector<I4> c = chain(heads(1)[0]);
  EXPECT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0], handlaid::facOf(box.faces[0]));
  for (const I4 f : c) EXPECT_EQ(wb::fac(f).I2FZT, 1);
}

TEST_F(Groups, AFaceThatDoesNotConvertFailsWithItsStage) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  load(box.volume);
  // The first entry is a proper face, so the failure comes from the second, which names no face of
  // the model.
  const std::vector<I4> faces = {num(box.faces[0]), 987654};
  const std::vector<I4> groups = {1, 1};
  I4 count = 0, ier = 0;
  hostlog::clear();
  isim08(2, faces.data(), groups.data(), 0, count, heads_, ier);
  EXPECT_EQ(ier, 27);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  // The trace code joins the stage and the error as stage + 100 * error: stage 1 with error 27
  // gives 2701. The name in the text is padded with blanks to eight characters.
  EXPECT_EQ(t->code, 1 + 100 * 27);
  EXPECT_EQ(t->text, "ISIM08  ");
}

TEST_F(Groups, EachAllocationOfTheGroupsRefusedInTurn) {
  const hostmodel::TiledBox box = hostmodel::tiledBox({0, 0, 0}, {2, 2, 2}, 2);
  load(box.volume);
  std::vector<I4> faces, groups;
  for (I4 k = 0; k < 8; ++k) {
    faces.push_back(num(box.faces[std::size_t(k)]));
    // Labels 0 for the tiles of side 0 and 1 for those of side 1, so two chains are built. The
    // label 0 is an ordinary one here.
    groups.push_back(k / 4);
  }
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {}, [&] {
        I4 count = 0, ier = 0;
        isim08(I4(faces.size()), faces.data(), groups.data(), 0, count, heads_, ier);
        // Frees the head list whether or not the call succeeded, so that the next attempt starts
        // without one and nothing piles up over the attempts.
        release();
        return ier;
      },
      36);
  EXPECT_GE(requests, 3);  // the two tables and the head list
}

// ---- the plane variant ----

struct PlaneCase {
  std::string name;
  std::vector<I4> tiles;
  bool flip;  // the second face's sense turned before the call
  // Expected outcome of isim06: 1 when the group went onto one plane, 0 when it was left as it
  // was. Not finding a plane is no error, ier is 0 in both cases.
  I4 found;
};

TEST_F(Groups, APlaneGroupGoesOnThePlaneOfOneOfItsFaces) {
  const PlaneCase cases[] = {
      {"two coplanar planes", {tileOf(5, 0), tileOf(5, 1)}, false, 1},
      {"two coplanar planes, senses differing", {tileOf(5, 0), tileOf(5, 1)}, true, 1},
      {"a whole side", {tileOf(5, 0), tileOf(5, 1), tileOf(5, 2), tileOf(5, 3)}, false, 1},
      {"parallel planes apart", {tileOf(4, 0), tileOf(5, 0)}, false, 0},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets a fresh host model and work base, since isim06 changes the faces and edges of
    // the loaded solid.
    host::reset();
    istini();
    const hostmodel::TiledBox box = hostmodel::tiledBoxOfPlanes({0, 0, 0}, {2, 2, 2}, 2);
    load(box.volume);
    std::vector<I4> faces, facs;
    for (const I4 t : c.tiles) {
      faces.push_back(num(box.faces[std::size_t(t)]));
      facs.push_back(handlaid::facOf(box.faces[std::size_t(t)]));
    }
    const std::vector<I4> groups(faces.size(), 1);
    I4 count = 0, ier = 0;
    isim08(I4(faces.size()), faces.data(), groups.data(), 0, count, heads_, ier);
    ASSERT_EQ(ier, 0);
    // Grouping goes by the labels alone: the two tiles on parallel planes form a group as well,
    // and it is isim06 that turns them down.
    ASSERT_EQ(count, 1);
    // Turned after the grouping and before the senses are recorded, so the values compared later
    // already include the turn.
    if (c.flip) wb::fac(facs[1]).I2FOR = I2(-wb::fac(facs[1]).I2FOR);
    // the corners of every edge before
    std::vector<std::pair<P3, P3>> ends;
    std::vector<I2> senses, loopSenses;
    for (const I4 f : facs) {
      senses.push_back(wb::fac(f).I2FOR);
      loopSenses.push_back(wb::loo(wb::fac(f).I4FLPR).I2LOR);
      for (const I4 e : handlaid::loopOf(f))
        ends.emplace_back(handlaid::at(e, wb::are(e).I4AEX1), handlaid::at(e, wb::are(e).I4AEX2));
    }
    std::vector<I4> supports;
    for (const I4 f : facs) supports.push_back(bt::faceSupport(f));
    I4 found = -1;
    isim06(rs::entry32(heads_, 1), found, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(found, c.found);
    std::size_t k = 0;
    for (std::size_t i = 0; i < facs.size(); ++i) {
      const I4 f = facs[i];
      // The first face of the group lends its plane and stays as it is; the others move to it, and
      // only when a plane was found.
      const bool moved = c.found == 1 && i > 0;
      EXPECT_EQ(bt::faceSupport(f), moved ? supports[0] : supports[i]) << "face " << i;
      // A moved face loses its link to the model face in IFJEL, while IFJELO still names the face
      // it came from.
      EXPECT_EQ(wb::fac(f).IFJEL, moved ? 0 : faces[i]);
      EXPECT_EQ(wb::fac(f).IFJELO, faces[i]);
      // A moved face whose sense differs from the first one's has its own sense and its loop's
      // sense negated together. With senses s and -s before the call, the second face ends with s.
      const bool negated = moved && senses[i] != senses[0];
      EXPECT_EQ(wb::fac(f).I2FOR, negated ? -senses[i] : senses[i]);
      EXPECT_EQ(wb::loo(wb::fac(f).I4FLPR).I2LOR, negated ? -loopSenses[i] : loopSenses[i]);
      for (const I4 e : handlaid::loopOf(f)) {
        // the same corners, now read on the first face's plane
        EXPECT_LT(handlaid::distance(handlaid::at(e, wb::are(e).I4AEX1), ends[k].first), 1e-9);
        EXPECT_LT(handlaid::distance(handlaid::at(e, wb::are(e).I4AEX2), ends[k].second), 1e-9);
        ++k;
        // The edges follow their face: those of a moved face have no model edge any more, those of
        // an unmoved face keep theirs.
        EXPECT_EQ(wb::are(e).IAJEL == 0, moved);
        // The face on the other side of the edge. If it belongs to the group too, the edge now
        // lies inside one plane and its code must be 0, on the first face's edges as well.
        const I4 across = wb::are(wb::are(e).I4AJUM).I4ANF;
        if (c.found == 1 && std::find(facs.begin(), facs.end(), across) != facs.end()) {
          EXPECT_EQ(wb::are(e).I2AVIF, 0) << "seam inside the group";
        }
      }
    }
    release();
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

// ---- joining a group onto a merged cell surface ----

TEST_F(Groups, TheHalvesOfACylinderGoOnOneMergedSurface) {
  // Faces 0 and 1 are the two halves of the wall, faces 2 and 3 the discs at the ends. The discs
  // are not listed for joining and serve as the control.
  const hostmodel::HalvedCylinder c = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 3}, 1.25, true);
  load(c.volume);
  const std::vector<I4> faces = {num(c.faces[0]), num(c.faces[1])};
  const std::vector<I4> groups = {4, 4};
  const I4 halves[2] = {handlaid::facOf(c.faces[0]), handlaid::facOf(c.faces[1])};
  const I4 discs[2] = {handlaid::facOf(c.faces[2]), handlaid::facOf(c.faces[3])};
  const I4 discSupports[2] = {bt::faceSupport(discs[0]), bt::faceSupport(discs[1])};
  struct End {
    I4 edge, model;
    P3 first, second;
  };
  // Taken before grouping and joining, because the model edge and the surface through which the
  // points are read both change in the call.
  std::vector<End> before;
  for (const I4 f : halves)
    for (const I4 e : handlaid::loopOf(f))
      before.push_back({e, wb::are(e).IAJEL, handlaid::at(e, wb::are(e).I4AEX1), handlaid::at(e, wb::are(e).I4AEX2)});
  I4 count = 0, ier = 0;
  isim08(2, faces.data(), groups.data(), 0, count, heads_, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(count, 1);
  WorkArea buffer{0, 1, 0, 0};
  I4 joined = -1;
  isim02(rs::entry32(heads_, 1), 0, joined, buffer, ier);
  // The caller frees the buffer, and does so before the assertion, which would leave the test
  // early on a failure.
  if (buffer.handle != 0) detes(buffer.handle);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(joined, 1);
  const I4 merged = bt::faceSupport(halves[0]);
  EXPECT_EQ(bt::faceSupport(halves[1]), merged);
  // The merged surface is a new one, not one half's surface reused. Hence both halves lose their
  // model face below, whereas in a plane group the first face keeps its own.
  EXPECT_NE(merged, num(c.halfSurfaces[0]));
  EXPECT_NE(merged, num(c.halfSurfaces[1]));
  EXPECT_EQ(testsupport::typeOf(ptr(merged)), 5);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(wb::fac(halves[k]).IFJEL, 0);
    EXPECT_EQ(wb::fac(halves[k]).IFJELO, faces[k]);
    EXPECT_EQ(bt::faceSupport(discs[k]), discSupports[k]) << "the discs stay";
  }
  for (const End& b : before) {
    const AreRecord& a = wb::are(b.edge);
    EXPECT_EQ(a.IAJEL, 0);
    EXPECT_EQ(a.IAJELO, b.model);
    // The edge's curve must name the merged surface too; with only the face switched, the points
    // below would be read on a different surface from the one the curve belongs to.
    EXPECT_EQ(wb::fon(a.I4AS1).ISJEL, merged);
    // the same points, now on the merged surface's cells
    EXPECT_LT(handlaid::distance(handlaid::at(b.edge, a.I4AEX1), b.first), 1e-9);
    EXPECT_LT(handlaid::distance(handlaid::at(b.edge, a.I4AEX2), b.second), 1e-9);
    const I4 across = wb::are(a.I4AJUM).I4ANF;
    if (across == halves[0] || across == halves[1]) {
      EXPECT_EQ(a.I2AVIF, 0) << "a seam between the halves is smooth";
    }
  }
  // the old surfaces chained through their work zones: the first names the second
  const I4 z0 = zone(c.halfSurfaces[0]), z1 = zone(c.halfSurfaces[1]);
  // Either surface may come first, but exactly one names the other and the second ends the chain
  // with 0.
  EXPECT_TRUE((z0 == num(c.halfSurfaces[1]) && z1 == 0) || (z1 == num(c.halfSurfaces[0]) && z0 == 0)) << z0 << " " << z1;
}

// The same entry point as for the cylinder, isim02, given faces on planes. Where isim06 merely
// reports that it found no plane, isim02 returns -5 with joined 0.
TEST_F(Groups, JoiningAPlaneGroupTakesThePlaneVariant) {
  struct Case {
    std::string name;
    std::vector<I4> tiles;
    I4 ier, joined;
  };
  const Case cases[] = {
      {"coplanar tiles", {tileOf(5, 0), tileOf(5, 1)}, 0, 1},
      {"parallel planes apart: not joined", {tileOf(4, 0), tileOf(5, 0)}, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const hostmodel::TiledBox box = hostmodel::tiledBoxOfPlanes({0, 0, 0}, {2, 2, 2}, 2);
    load(box.volume);
    std::vector<I4> faces;
    for (const I4 t : c.tiles) faces.push_back(num(box.faces[std::size_t(t)]));
    const std::vector<I4> groups(faces.size(), 1);
    I4 count = 0, ier = 0;
    isim08(I4(faces.size()), faces.data(), groups.data(), 0, count, heads_, ier);
    ASSERT_EQ(count, 1);
    WorkArea buffer{0, 1, 0, 0};
    I4 joined = -1;
    hostlog::clear();
    isim02(rs::entry32(heads_, 1), 0, joined, buffer, ier);
    if (buffer.handle != 0) detes(buffer.handle);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(joined, c.joined);
    if (c.joined == 1) {
      // The join block keeps its contents after the call, so it can be read here; it is given up
      // at the end of the row.
      EXPECT_EQ(joinblock::block().cluster.count, 1);
      EXPECT_EQ(bt::faceSupport(handlaid::facOf(box.faces[std::size_t(c.tiles[0])])),
                bt::faceSupport(handlaid::facOf(box.faces[std::size_t(c.tiles[1])])));
    } else {
      // The log was cleared just before the call, so the count covers this call alone: the refusal
      // is traced once, not again on the way out.
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISIM02  "), 1u);
      const auto* t = hostlog::last(hostlog::Kind::Trace);
      ASSERT_NE(t, nullptr);
      // For a negative error the stage is subtracted: 100 * -5 - 1 = -501.
      EXPECT_EQ(t->code, -501);
    }
    // Both are released before the work base is closed and before the next row resets the host, so
    // that no handle outlives the host state it came from.
    release();
    joinblock::release();
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

}  // namespace
