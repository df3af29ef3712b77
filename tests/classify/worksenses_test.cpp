// Senses kept in the work zones: one sense written, read and reversed (wrisen, lecsen,
// wrysen), and the senses of a set of faces (searfa) on the test solids, checked against
// the senses and loop orientations the classification gives each face.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "classify/facefixture.h"
#include "host/hostlog.h"
#include "support/refusal.h"

namespace {

struct Slots {
  I2 z1, z2;
};
Slots slotsOf(I4 element) {
  I4 word = 0;
  lecztr(element, word);
  Slots s{};
  std::memcpy(&s, &word, 4);
  return s;
}
void setSlots(I4 element, Slots s) {
  I4 word = 0;
  std::memcpy(&word, &s, 4);
  modztr(element, 0, word);
}
I4 zoneWord(I4 element) {
  I4 word = 0;
  lecztr(element, word);
  return word;
}
I4 read(I4 element) {
  I4 sense = 99;
  lecsen(element, sense);
  return sense;
}

class WorkSenses : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(WorkSenses, OneSenseWrittenReadAndReversed) {
  const I4 e = hostmodel::box({0, 0, 0}, {1, 1, 1}).edges[0][0];
  struct Case {
    Slots before;
    enum { Write, Reverse } op;
    I4 sense;
    I4 answer;  // wrisen's
    Slots after;
    I4 read;
  };
  const Case cases[] = {
      {{0, 0}, Case::Write, 1, 0, {1, 0}, 1},       // the first sense into Z1
      {{1, 0}, Case::Write, -1, 0, {1, -1}, -1},    // the second into Z2, read back
      {{1, -1}, Case::Write, 1, 1, {1, -1}, -1},    // a third is refused, the zone kept
      {{0, 5}, Case::Write, -1, 0, {-1, 0}, -1},    // Z2 left from before is not read instead
      {{1, 0}, Case::Reverse, 0, 0, {-1, 0}, -1},   // only Z1: Z1 negated
      {{1, -1}, Case::Reverse, 0, 0, {1, 1}, 1},    // Z2 negated, Z1 kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.z1 << " " << c.before.z2 << " " << c.op << " " << c.sense);
    setSlots(e, c.before);
    if (c.op == Case::Write)
      EXPECT_EQ(wrisen(e, c.sense), c.answer);
    else
      wrysen(e);
    const Slots s = slotsOf(e);
    EXPECT_EQ(s.z1, c.after.z1);
    EXPECT_EQ(s.z2, c.after.z2);
    EXPECT_EQ(read(e), c.read);
  }
  // a support's sense as one 32-bit word reads back as itself
  for (const I4 w : {1, -1}) {
    modztr(e, 0, w);
    EXPECT_EQ(read(e), w);
  }
}

// The senses searfa must leave: per face, sensfa's sense times the loop's sign (an outer
// loop of positive area and a hole of negative area +1), in the faces' order; per support
// -1 for a plane, else asurde's word.
struct Expected {
  std::map<I4, std::vector<I4>> edges;
  std::map<I4, I4> supports;
};
Expected expectedOf(const std::vector<I4>& faces) {
  Expected x;
  for (const I4 f : faces) {
    I4 support = 0, kind = 0;
    recfon(f, support, kind);
    I4 sense = -1;
    if (kind != 4) {
      I4 address = 0, length = 0;
      EXPECT_EQ(adres1(support, 2, address, length), 0);
      asurde(address, sense);
    }
    x.supports[support] = sense;
    I4 n = 0;
    lectp0(f, n);
    std::vector<I4> edges(std::size_t(n) + 1);
    lectp1(f, n, edges.data());
    std::vector<I4> senses(std::size_t(n) + 1);
    I4 ier = -1;
    sensfa(f, senses.data(), ier);
    EXPECT_EQ(ier, 0);
    I4 address = 0, length = 0;
    EXPECT_EQ(adres1(f, 2, address, length), 0);
    const std::byte* loops = blk::zoneStart(address);
    const I4 nl = rec::FaceLoopTable::loops(loops);
    std::vector<std::int8_t> positive(std::size_t(nl) + 1);
    pptfax(f, positive.data(), ier);
    EXPECT_EQ(ier, 0);
    for (I4 l = 1, r = 0; l <= nl; ++l) {
      const I4 s = (l == 1) == ((positive[std::size_t(l - 1)] & 1) != 0) ? 1 : -1;
      for (I4 k = 0; k < rec::FaceLoopTable::edges(loops, l); ++k, ++r)
        x.edges[edges[std::size_t(r)]].push_back(s * senses[std::size_t(r)]);
    }
  }
  return x;
}

std::vector<I4> facesOfVolume(I4 volume) { return clstest::facesOf(volume); }

TEST_F(WorkSenses, TheFacesOfSolidsLeaveTheirSensesInTheZones) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto holed = hostmodel::boxWithHole({20, 0, 0}, {30, 10, 10}, {25, 5}, 2);
  const auto cyl = hostmodel::halvedCylinder({5, 5, 20}, {5, 5, 30}, 3);
  struct Solid {
    const char* name;
    std::vector<I4> faces;
  };
  const Solid solids[] = {{"box", facesOfVolume(box.volume)},
                          {"holed box", facesOfVolume(holed.volume)},
                          {"cylinder", facesOfVolume(cyl.volume)}};
  bool sharedSeen = false, curvedSeen = false;
  for (const Solid& s : solids) {
    SCOPED_TRACE(s.name);
    // every zone set beforehand: searfa clears the edges' zones before writing
    const Expected x = expectedOf(s.faces);
    for (const auto& [edge, senses] : x.edges) modztr(edge, 0, 0x00070007);
    I4 ier = -1;
    searfa(I4(s.faces.size()), s.faces.data(), ier);
    ASSERT_EQ(ier, 0);
    for (const auto& [support, sense] : x.supports) {
      EXPECT_EQ(zoneWord(support), sense);
      curvedSeen = curvedSeen || sense != -1 || support == holed.holeSurface;
    }
    for (const auto& [edge, senses] : x.edges) {
      const Slots z = slotsOf(edge);
      EXPECT_EQ(z.z1, senses[0]) << edge;
      EXPECT_EQ(z.z2, senses.size() > 1 ? senses[1] : 0) << edge;
      EXPECT_EQ(read(edge), senses.size() > 1 ? senses[1] : senses[0]);
      sharedSeen = sharedSeen || senses.size() > 1;
    }
  }
  // the plane supports -1, the hole's support its own word
  EXPECT_EQ(zoneWord(box.planes[0]), -1);
  I4 address = 0, length = 0, word = 0;
  ASSERT_EQ(adres1(holed.holeSurface, 2, address, length), 0);
  asurde(address, word);
  EXPECT_EQ(zoneWord(holed.holeSurface), word);
  EXPECT_TRUE(curvedSeen);
  EXPECT_FALSE(sharedSeen);  // the solids' faces each use edges of their own
}

// Two squares side by side on one plane, the edge between them one element in both loops:
// the first face's sense in Z1, the second's in Z2, read back as the second's.
TEST_F(WorkSenses, AnEdgeInTwoFacesKeepsBothSensesInItsOrder) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 shared = hostmodel::segment(plane, {1, 0}, {1, 1});
  const I4 left = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {1, 0}), shared,
                                    hostmodel::segment(plane, {1, 1}, {0, 1}), hostmodel::segment(plane, {0, 1}, {0, 0})}});
  const I4 right = hostmodel::face({{hostmodel::segment(plane, {1, 0}, {2, 0}), hostmodel::segment(plane, {2, 0}, {2, 1}),
                                     hostmodel::segment(plane, {2, 1}, {1, 1}), shared}});
  const std::vector<I4> faces{left, right};
  const Expected x = expectedOf(faces);
  ASSERT_EQ(x.edges.at(shared).size(), 2u);
  EXPECT_EQ(x.edges.at(shared)[0], -x.edges.at(shared)[1]);  // the two faces run it opposite ways
  I4 ier = -1;
  searfa(2, faces.data(), ier);
  ASSERT_EQ(ier, 0);
  const Slots z = slotsOf(shared);
  EXPECT_EQ(z.z1, x.edges.at(shared)[0]);
  EXPECT_EQ(z.z2, x.edges.at(shared)[1]);
  EXPECT_EQ(read(shared), x.edges.at(shared)[1]);
  EXPECT_EQ(zoneWord(plane), -1);
  // the edges of one face only: their sense in Z1, Z2 empty
  for (const auto& [edge, senses] : x.edges) {
    if (edge == shared) continue;
    EXPECT_EQ(slotsOf(edge).z1, senses[0]);
    EXPECT_EQ(slotsOf(edge).z2, 0);
  }
  // reversed in the host's way: the second sense turns, the first stays
  wrysen(shared);
  EXPECT_EQ(slotsOf(shared).z1, x.edges.at(shared)[0]);
  EXPECT_EQ(read(shared), -x.edges.at(shared)[1]);
}

TEST_F(WorkSenses, AThirdFaceOnAnEdgeIsNotedAndTheFirstTwoKept) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 top = box.faces[5];
  const std::vector<I4> thrice{top, top, top};
  const Expected x = expectedOf({top});
  hostlog::clear();
  I4 ier = -1;
  searfa(3, thrice.data(), ier);
  EXPECT_EQ(ier, 0);
  for (const auto& [edge, senses] : x.edges) {
    const Slots z = slotsOf(edge);
    EXPECT_EQ(z.z1, senses[0]);
    EXPECT_EQ(z.z2, senses[0]);
  }
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "SEARFA;"), x.edges.size());
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 1);
}

TEST_F(WorkSenses, EachRefusedAllocationFailsWith36AndLeavesNoTable) {
  std::vector<I4> faces;
  std::map<I4, int> stages;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        faces = facesOfVolume(hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2).volume);
        hostlog::clear();
      },
      [&] {
        I4 ier = -1;
        searfa(I4(faces.size()), faces.data(), ier);
        if (ier != 0) {
          const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
          EXPECT_NE(e, nullptr);
          if (e != nullptr && e->text == "SEARFA;") ++stages[e->code / 1000];
        }
        return ier;
      },
      36);
  for (const int stage : {2, 3, 5}) EXPECT_GT(stages[stage], 0) << stage;
}

}  // namespace
