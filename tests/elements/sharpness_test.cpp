// Edge sharpness codes and visual standards: soacvf, socldh; sotrfr's work table.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "elements/fixture.h"
#include "elements/forms.h"
#include "elements/sharpness.h"
#include "shared/growlist.h"
#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/testmodel.h"
#include "host/hosttest.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "support/polyhedral.h"
#include "support/refusal.h"

namespace {

// Builds small models in the host, runs the sharpness routines on them and reads back codes, list
// entries or trace records. Each test starts from a reset host. The first tests give single
// elements hand-made zones. The later ones use helpers that assemble a solid from parents, parts
// and an exact form, where a box supplies sharp edges and two coplanar squares supply a tangent
// one. Several tests also check that no work table stays live after a call, whether it succeeded
// or failed.
class Sharpness : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(Sharpness, ReadingModesNormaliseStoredColours) {
  const std::vector<I4> stored = {124, 125, 123, 126, 5};
  std::vector<I4> elements;
  for (I4 c : stored) {
    const I4 e = fx::make(2, 0);
    I4 w = 0;
    // The visual word is read, changed and written back, so that only its colour differs from what
    // the element had.
    lecivi(e, w);
    veecol(w, c);
    modvis(e, w);
    elements.push_back(e);
  }
  struct Case {
    I4 mode;
    std::vector<I4> expected;
  };
  // The modes map the same stored colours differently: 124 reads as 127 in mode 1, as 126 in mode
  // 4 and as itself in mode 3. 123 survives only in mode 1, and 5 gives 0 in all three.
  for (const Case& c : std::vector<Case>{{1, {127, 126, 123, 126, 0}}, {4, {126, 127, 0, 126, 0}}, {3, {124, 125, 0, 126, 0}}}) {
    SCOPED_TRACE(c.mode);
    // 0 is a valid answer, so the codes start at -1 to show that each one is written.
    std::vector<I4> codes(stored.size(), -1);
    I4 ier = -1;
    EXPECT_EQ(soacvf(elements.data(), I4(elements.size()), c.mode, codes.data(), ier), 0);
    EXPECT_EQ(codes, c.expected);
  }
  I4 ier = -1;
  // With no elements, null arrays are accepted and the call succeeds.
  EXPECT_EQ(soacvf(nullptr, 0, 2, nullptr, ier), 0);
}

TEST_F(Sharpness, WritingSetsTheFurtherPropertyOnlyFor124) {
  const std::vector<I4> elements = {fx::make(2, 0), fx::make(2, 0)};
  std::vector<I4> codes = {124, 127};
  I4 ier = -1;
  ASSERT_EQ(soacvf(elements.data(), 2, 2, codes.data(), ier), 0);
  I4 w1 = 0, w2 = 0;
  lecivi(elements[0], w1);
  lecivi(elements[1], w2);
  EXPECT_EQ(velcol(w1), 124);
  EXPECT_EQ(velcol(w2), 127);
  // Bit 18 of the visual word is the further property: set along with code 124, left clear for
  // 127.
  EXPECT_NE(w1 & (1 << 18), 0);
  EXPECT_EQ(w2 & (1 << 18), 0);
}

TEST_F(Sharpness, SocldhReadsTheStandardsOrFails) {
  // The two words hold a byte at offset 2 and floats at offsets 8 and 12, so the last float ends
  // exactly at byte 16.
  fx::Words zone(2, 0);
  rec::put<std::uint8_t>(zone.data(), 2, 17);
  rec::setF32(zone.data(), 8, 0.25f);
  rec::setF32(zone.data(), 12, 4.0f);
  const I4 good = fx::make(255, 4, {}, {{172, zone}});
  // A zone 172 of three words is refused just like a missing one, so the length has to match and
  // not merely suffice.
  const I4 longer = fx::make(255, 4, {}, {{172, fx::Words(3, 0)}});
  I4 values[2] = {-1, -1}, ier = -1;
  EXPECT_EQ(socldh(good, 1, values, ier), 0);
  EXPECT_EQ(values[0], 17);
  EXPECT_EQ(socldh(good, 3, values, ier), 0);
  // Mode 3 returns two floats as bit patterns in the integer array; copying the bytes recovers
  // 0.25, where a numeric conversion would not.
  R4 a = 0, b = 0;
  std::memcpy(&a, &values[0], 4);
  std::memcpy(&b, &values[1], 4);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FLOAT_EQ(b, 4.0f);
  for (I4 e : {longer, fx::make(255, 4)}) {
    // Preset to 9 to show that a failing call clears both values instead of leaving them alone.
    values[0] = values[1] = 9;
    EXPECT_EQ(socldh(e, 3, values, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
  }
}

TEST_F(Sharpness, SohafaWithoutAnExactFormChangesNothing) {
  const I4 lone = fx::make(17, 0);
  const I4 chained = fx::make(16, 0);
  // This solid does have a ring 122, but its other member is of type 6 and not the 254/1 form that
  // solidOf joins.
  cdb::joinRing(122, fx::make(6, 0), chained);
  for (I4 s : {lone, chained}) {
    I4 ier = -1;
    EXPECT_EQ(sohafa(s, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Sharpness, SotrfrRefusals) {
  const fx::Words zone = polytest::record(polytest::corners({0, 0, 0}, {1, 1, 1}), {});
  I4 e = 0;
  // Nine identity coefficients come first, then the translation (1, 1, 1).
  const R8 shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
  testsupport::refuseEachAllocationInTurn([&] { e = fx::make(16, 0, {}, {{2, zone}}); },
                                          [&] {
                                            I4 w1 = 0, w2 = 0, ier = 0;
                                            const std::int8_t check = 0;
                                            sotrfr(e, shift, check, w1, w2, ier);
                                            return ier;
                                          },
                                          36);
}

}  // namespace

// ---- parents, iso standards and the codes written by sohafa ----

namespace {

using hostmodel::num;

// A parent element: zone 14 with the parent flag as asked, zone 172 the visual standards.
I4 parent(bool flagged, bool standards = true) {
  fx::Words z14(1, 0), z172(2, 0);
  // The flag is the value 2 at byte 4 of zone 14; an unflagged parent has the zone too, with 0
  // there.
  rec::setI32(z14.data(), 4, flagged ? 2 : 0);
  rec::put<std::uint8_t>(z172.data(), 2, 3);
  rec::setF32(z172.data(), 8, 0.5f);
  rec::setF32(z172.data(), 12, 0.25f);
  fx::Zones zones{{14, z14}};
  // Without zone 172 the parent has no visual standards, which is what makes sohafs fail in its
  // own test.
  if (standards) zones.push_back({172, z172});
  return fx::make(7, 0, {}, zones);
}

// A part of the form: a VEL holding the faces (senses +1, or no sense record at all), with
// one parent block per run of faces: (parent position among the solid's parts, positions of
// its faces).
I4 part(const std::vector<I4>& faces, const std::vector<std::pair<I4, std::vector<I4>>>& blocks,
        bool senses = true) {
  // The blocks lie back to back in one zone, so its full size is added up before anything is
  // stored.
  I4 words = rec::VolumeDescriptorHead::kWords;
  for (const auto& b : blocks) words += rec::VolumeBlockHead::words(I4(b.second.size()));
  fx::Words z(std::size_t(words), 0);
  rec::VolumeDescriptorHead head{};
  head.blocks = I2(blocks.size());
  rec::store(z.data(), head);
  // Word positions count from 1, so the first block starts one past the head's length.
  I4 at = rec::VolumeDescriptorHead::kWords + 1;
  for (const auto& [position, positions] : blocks) {
    const I4 step = rec::VolumeBlockHead::words(I4(positions.size()));
    std::byte* block = rec::word(z.data(), at);
    // Each block records its own length in words, the same step by which the loop moves on to the
    // next block.
    rec::store(block, rec::VolumeBlockHead{I2(step), I2(positions.size()), 0, I2(position), 0, 0, 0});
    for (std::size_t k = 0; k < positions.size(); ++k)
      rec::setI32(block, rec::VolumeBlockHead::positionByte(I4(k + 1)), positions[k]);
    at += step;
  }
  fx::Zones zones{{2, z}};
  // Leaving out zone 59 is how a test gets a part whose face senses cannot be read.
  if (senses) zones.push_back({59, fx::boundaryRecord({I4(faces.size())}, std::vector<int>(faces.size(), 1))});
  return fx::make(254, 0, faces, zones);
}

// A solid of type 16 whose parts are the parents and whose exact form holds the parts.
I4 solidOf(const std::vector<I4>& parents, const std::vector<I4>& parts) {
  const I4 s = fx::make(16, 0, parents);
  const I4 form = fx::make(254, 1, parts, {}, 0, std::vector<I4>(parts.size(), 22));
  cdb::joinRing(122, form, s);
  return s;
}

// sohafa's codes are stored as the colour of the edge's line element, so this reads back what it
// wrote.
I4 colourOf(I4 element) {
  I4 w = 0;
  lecivi(element, w);
  return velcol(w);
}

// Two unit squares on one plane that share one model edge (x = 1, carried by the wire's
// line element; ea and eb its uses by a and b); their other edges are free.
struct TangentPair {
  I4 a, b;
  fx::Wire wire;
  I4 ea, eb;
};
TangentPair tangentPair() {
  const I4 pl = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const hostmodel::Wire w = hostmodel::line({1, 0, 0}, {1, 1, 0});
  // Both segments get the same line geometry, which is what makes the edge shared. They run in
  // opposite directions, (1,0) to (1,1) for a and back for b, so that both outlines go round the
  // same way.
  const I4 ea = hostmodel::segment(pl, {1, 0}, {1, 1}, w.geometry);
  const I4 eb = hostmodel::segment(pl, {1, 1}, {1, 0}, w.geometry);
  const I4 a = hostmodel::face({{hostmodel::segment(pl, {0, 0}, {1, 0}), ea, hostmodel::segment(pl, {1, 1}, {0, 1}),
                                 hostmodel::segment(pl, {0, 1}, {0, 0})}});
  // b closes as (1,0), (2,0), (2,1), (1,1), with eb leading back to (1,0).
  const I4 b = hostmodel::face({{hostmodel::segment(pl, {1, 0}, {2, 0}), hostmodel::segment(pl, {2, 0}, {2, 1}),
                                 hostmodel::segment(pl, {2, 1}, {1, 1}), eb}});
  return {a, b, fx::Wire{w.element, w.geometry}, ea, eb};
}

struct Model {
  hostmodel::Box box;
  TangentPair pair;
  I4 p1, p2, solid;
};
// The solid has two parts under two parents, and both parts use both parents. flagSecond raises
// the flag on p2 only, so the squares' shared edge lies between an unflagged and a possibly
// flagged parent. pairSenses set to false spoils the second part alone.
Model model(bool flagSecond, bool pairSenses = true) {
  Model m;
  m.box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  m.pair = tangentPair();
  m.p1 = parent(false);
  m.p2 = parent(flagSecond);
  const std::vector<I4> faces(m.box.faces.begin(), m.box.faces.end());
  const I4 boxPart = part(faces, {{1, {1, 2, 3}}, {2, {4, 5, 6}}});
  // The block of parent 2 comes first on purpose: sorfcf has to sort by parent, not keep the order
  // of the blocks.
  const I4 pairPart = part({m.pair.a, m.pair.b}, {{2, {2}}, {1, {1}}}, pairSenses);
  m.solid = solidOf({m.p1, m.p2}, {boxPart, pairPart});
  return m;
}

}  // namespace

TEST_F(Sharpness, SorfcfListsTheFacesOfEachParentSortedByParent) {
  const Model m = model(false);
  auto* base = hosttest::area<I4>(8);
  GrowList list{0, 0, 0, 0, 3};
  I4 ier = -1;
  sorfcf(m.solid, base, list, ier);
  ASSERT_EQ(ier, 0);
  std::vector<std::pair<I4, I4>> got;
  for (I4 k = 1; k <= list.count; ++k) {
    const auto* e = &growlist::entry<I4>(base, list, k);
    got.emplace_back(e[0], e[1]);
  }
  // For p1 the three box faces precede pair.a, so faces of one parent keep the order of the parts
  // they come from.
  const std::vector<std::pair<I4, I4>> expected = {
      {num(m.p1), num(m.box.faces[0])}, {num(m.p1), num(m.box.faces[1])}, {num(m.p1), num(m.box.faces[2])},
      {num(m.p1), num(m.pair.a)},       {num(m.p2), num(m.box.faces[3])}, {num(m.p2), num(m.box.faces[4])},
      {num(m.p2), num(m.box.faces[5])}, {num(m.p2), num(m.pair.b)}};
  EXPECT_EQ(got, expected);
  // The table filled by sorfcf belongs to the caller, who has to release it.
  detes(list.handle);
}

TEST_F(Sharpness, SohafaCodesSharpTangentAndFlaggedEdges) {
  struct Case {
    bool flagged;
    I4 pairCode;
  };
  // The squares are coplanar, so their edge is tangent and gets 127; a flag on just one of the two
  // parents turns that into 124.
  for (const Case& c : std::vector<Case>{{false, 127}, {true, 124}}) {
    SCOPED_TRACE(c.flagged);
    // Each case needs fresh elements, or the codes written for the first would still be there in
    // the second.
    host::reset();
    const Model m = model(c.flagged);
    I4 ier = -1;
    ASSERT_EQ(sohafa(m.solid, ier), 0);
    EXPECT_EQ(ier, 0);
    for (const auto& w : m.box.wires) EXPECT_EQ(colourOf(w.element), 126);  // sharp whatever the parents
    EXPECT_EQ(colourOf(m.pair.wire.line), c.pairCode);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Sharpness, SohafaFailingOnALaterPartWritesNoCode) {
  // The box part is classified first; the pair part has no sense record, so its faces'
  // senses cannot be read (klborn, stage 4).
  const Model m = model(false, false);
  auto colours = [&] {
    std::vector<I4> out;
    for (const auto& w : m.box.wires) out.push_back(colourOf(w.element));
    out.push_back(colourOf(m.pair.wire.line));
    return out;
  };
  // Taken before the call, since a failure has to leave these very colours in place.
  const std::vector<I4> before = colours();
  // Emptied so that the last trace found below comes from this call.
  hostlog::clear();
  I4 ier = -1;
  EXPECT_EQ(sohafa(m.solid, ier), 1);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  // The trace code combines stage and error: 4 * 1000 + 27.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SOHAFA  ");
  // The box edges were already classified when the second part failed, so codes may be written
  // only after every part has succeeded.
  EXPECT_EQ(colours(), before);
  EXPECT_NE(before[0], 126);  // the box edges' code (126) would show
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Sharpness, SohafsNeedsTheParentsStandards) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 bare = parent(false, false);
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  // One parent takes all six faces, so its missing standards are the only thing that can go wrong.
  const I4 s = solidOf({bare}, {part(faces, {{1, {1, 2, 3, 4, 5, 6}}})});
  auto* base = hosttest::area<I4>(8);
  GrowList list{};
  I4 ier = -1;
  hostlog::clear();
  sohafs(s, base, list, ier);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  // Stage 2 with error 27, traced under the name of sohafs itself.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SOHAFS;");
  // The list may hold a table even after a failure; left alone, it would show up in the live count
  // below.
  if (list.handle != 0) detes(list.handle);
  ier = -1;
  EXPECT_EQ(sohafa(s, ier), 1);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Sharpness, RefuseEachAllocation) {
  I4 solid = 0;
  auto* base = hosttest::area<I4>(8);
  // The solid is rebuilt for each round, so an earlier refused run can't influence the next one.
  testsupport::refuseEachAllocationInTurn([&] { solid = model(true).solid; },
                                          [&] {
                                            I4 ier = 0;
                                            sohafa(solid, ier);
                                            return ier;
                                          },
                                          36);
  // more than 20 entries: sohafs takes a table of its own for the faces of a parent
  auto many = [&] {
    std::vector<I4> faces, positions;
    // Squares of side 1 start at x = 2k, for example 2 to 3 and 4 to 5, so no two of them touch or
    // share an edge. 24 of them pass the limit of 20.
    for (I4 k = 1; k <= 24; ++k)
      faces.push_back(hostmodel::squareFace({R8(2 * k), 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1)), positions.push_back(k);
    solid = solidOf({parent(false)}, {part(faces, {{1, positions}})});
  };
  // sohafs and sorfcf are put through the same refusals on the same solid.
  for (const bool withIso : {false, true})
    testsupport::refuseEachAllocationInTurn(many,
                                            [&] {
                                              GrowList list{};
                                              I4 ier = 0;
                                              if (withIso)
                                                sohafs(solid, base, list, ier);
                                              else
                                                sorfcf(solid, base, list, ier);
                                              // Released whatever the outcome, because a refused
                                              // allocation may come after the list already has its
                                              // table.
                                              if (list.handle != 0) detes(list.handle);
                                              return ier;
                                            },
                                            36);
  // tpviar: two work tables
  I4 n = 0;
  std::vector<I4> shared, e1, e2, s1, s2, codes;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        const TangentPair p = tangentPair();
        shared = {num(p.wire.line)};
        e1 = {num(p.ea)};
        e2 = {num(p.eb)};
        s1 = s2 = {1};
        // Back to 0 in each round, so the 127 checked at the end can't be left over from an
        // earlier one.
        codes = {0};
        n = 1;
      },
      [&] {
        I4 ier = 0;
        tpviar(shared.data(), e1.data(), s1.data(), e2.data(), s2.data(), n, 0.04, 0, codes.data(), ier);
        return ier;
      },
      36);
  // The same code that sohafa gives this edge when neither parent is flagged.
  EXPECT_EQ(codes[0], 127);
}
