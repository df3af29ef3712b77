// Model edges shared by more than two faces (istch6, run by the loader): fans of squares
// about one edge, merged into pairs, and a loop that runs along the edge and back.

#include <cmath>
#include <numbers>
#include <vector>

#include "booltools/fixture.h"

namespace {

using namespace bttest;

constexpr R8 kPi = std::numbers::pi;

class SharedEdges : public WorkBase {};

// A unit square hinged on the edge from (0, 0, 0) to (1, 0, 0) (the wire), turned about the
// x axis by theta from the plane z = 0; forward runs the edge its own way (skin sense +1),
// backward the other way (skin sense -1).  The edge is the face's first.
I4 wing(const hostmodel::Wire& wire, R8 theta, bool forward) {
  using hostmodel::segment;
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, std::cos(theta), std::sin(theta)});
  if (forward)
    return hostmodel::face({{segment(p, {0, 0}, {1, 0}, wire.geometry), segment(p, {1, 0}, {1, 1}),
                             segment(p, {1, 1}, {0, 1}), segment(p, {0, 1}, {0, 0})}});
  return hostmodel::face({{segment(p, {0, 0}, {1, 0}, wire.geometry), segment(p, {0, 1}, {0, 0}),
                           segment(p, {1, 1}, {0, 1}), segment(p, {1, 0}, {1, 1})}});
}

// The first edge of each face's loop (the shared edge's uses).
std::vector<I4> sharedUses() {
  std::vector<I4> out;
  for (I4 f = 1; f <= wb::facTable().NBX; ++f) out.push_back(wb::loo(wb::fac(f).I4FLPR).I4LAPR);
  return out;
}

// Every twin ring holds at most two members.
void expectPairsAtMost() {
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    if (wb::are(a).I4ASUI == -1) continue;
    const I4 t = wb::are(a).I4AJUM;
    if (t == 0 || t == a) continue;
    EXPECT_EQ(wb::are(t).I4AJUM, a) << a;
  }
}

TEST_F(SharedEdges, FansMergedIntoPairs) {
  struct Case {
    const char* what;
    std::vector<int> senses;  // +1 forward, -1 backward, one wing each, fanned evenly
    std::vector<std::pair<int, int>> pairs;  // wings (from 0) paired
    std::vector<int> apart;                  // wings set apart (their own twin)
    std::vector<int> merges;                 // wings whose use is traced as K
  };
  const Case cases[] = {
      // K is the first use; P the last of opposite sense met along the ring from it (the
      // ring runs first, third, second)
      {"three wings, +1 -1 -1", {1, -1, -1}, {{0, 1}}, {2}, {0}},
      // the first merge leaves a ring of two, an ordinary pair
      {"four wings, +1 -1 +1 -1", {1, -1, 1, -1}, {{0, 1}, {2, 3}}, {}, {0}},
      // the first merge leaves a ring of three: merged again after a restart
      {"five wings, +1 -1 +1 -1 +1", {1, -1, 1, -1, 1}, {{0, 1}, {2, 3}}, {4}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::reset();
    istini();
    const auto wire = hostmodel::line({0, 0, 0}, {1, 0, 0});
    std::vector<I4> faces;
    const I4 n = I4(c.senses.size());
    for (I4 k = 0; k < n; ++k) faces.push_back(wing(wire, 2 * kPi * k / n, c.senses[std::size_t(k)] > 0));
    std::vector<int> senses(c.senses.begin(), c.senses.end());
    const I4 skin = hostmodel::skin(faces, senses);
    hostlog::clear();
    const I4 vol = load(skin);
    EXPECT_EQ(traceCodes("ISTCH6;"), std::vector<I4>{-1});
    const std::vector<I4> uses = sharedUses();
    for (I4 k = 0; k < n; ++k) EXPECT_EQ(wb::are(uses[std::size_t(k)]).I2ASNS, c.senses[std::size_t(k)]) << k;
    for (const auto& [a, b] : c.pairs) {
      EXPECT_EQ(wb::are(uses[std::size_t(a)]).I4AJUM, uses[std::size_t(b)]);
      EXPECT_EQ(wb::are(uses[std::size_t(b)]).I4AJUM, uses[std::size_t(a)]);
    }
    for (const int a : c.apart) EXPECT_EQ(wb::are(uses[std::size_t(a)]).I4AJUM, uses[std::size_t(a)]);
    std::vector<I4> merged;
    for (const int a : c.merges) merged.push_back(uses[std::size_t(a)]);
    EXPECT_EQ(traceCodes("CH6_MERGE;"), merged);
    // every use of the ring loses its model edge, and its face its model face
    for (I4 k = 0; k < n; ++k) {
      EXPECT_EQ(wb::are(uses[std::size_t(k)]).IAJEL, 0) << k;
      EXPECT_EQ(wb::fac(k + 1).IFJEL, 0) << k;
      EXPECT_EQ(wb::fac(k + 1).IFJELO, num(faces[std::size_t(k)]));
    }
    expectPairsAtMost();
    // the open boundary of the skin still gets its virtual twins; a use set apart none
    for (const int a : c.apart) EXPECT_NE(wb::are(wb::are(uses[std::size_t(a)]).I4AJUM).I4AS1, -1);
    I4 ier = 0;
    istch23(vol, ier);
    EXPECT_EQ(ier, c.apart.empty() ? 0 : -1);  // a use set apart asks for repair
    istdel();
  }
}

// A skin of the box's six faces and one more face on the box's edge along x from the
// origin: the three uses of that edge are merged into a pair and one set apart.
TEST_F(SharedEdges, ABoxWithAFinOnOneEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 fin = wing(box.wires[0], 5 * kPi / 4, true);
  std::vector<I4> faces(box.faces.begin(), box.faces.end());
  faces.push_back(fin);
  const I4 skin = hostmodel::skin(faces, std::vector<int>(7, 1));
  hostlog::clear();
  load(skin);
  EXPECT_EQ(traceCodes("CH6_MERGE;").size(), 1u);
  EXPECT_TRUE(traceCodes("CH6_POINTE;").empty());
  expectPairsAtMost();
  I4 apart = 0, changed = 0;
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    if (wb::are(a).I4AJUM == a) ++apart;
    if (wb::are(a).I4ANF > 0 && wb::are(a).IAJEL == 0) ++changed;
  }
  EXPECT_EQ(apart, 1);
  EXPECT_EQ(changed, 3);  // the edge's three uses
}

// A face whose loop runs along the edge and straight back: its two uses are deleted (and
// the face with them), the other face's use set apart.
TEST_F(SharedEdges, ALoopAlongTheEdgeAndBack) {
  const auto wire = hostmodel::line({0, 0, 0}, {1, 0, 0});
  const I4 square = wing(wire, 0, true);
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  const I4 slit = hostmodel::face({{hostmodel::segment(p, {0, 0}, {1, 0}, wire.geometry),
                                    hostmodel::segment(p, {0, 0}, {1, 0}, wire.geometry)}});
  const I4 skin = hostmodel::skin({square, slit}, {1, 1});
  hostlog::clear();
  const I4 vol = load(skin);
  EXPECT_EQ(traceCodes("CH6_POINTE;"), std::vector<I4>{2});
  EXPECT_TRUE(traceCodes("CH6_MERGE;").empty());
  const I4 use = wb::loo(wb::fac(1).I4FLPR).I4LAPR;
  EXPECT_EQ(wb::are(use).I4AJUM, use);
  EXPECT_EQ(wb::are(use).IAJEL, 0);
  EXPECT_EQ(wb::fac(1).IFJEL, 0);
  // the slit's face went with its two edges
  EXPECT_EQ(wb::fac(2).I4FSUI, -1);
  for (I4 a = 5; a <= 6; ++a) {
    EXPECT_EQ(wb::are(a).I4ASUI, -1);
    EXPECT_EQ(wb::are(a).I4ANL, -1);
  }
  EXPECT_EQ(wb::fac(1).I4FSUI, 0);
  expectPairsAtMost();
  I4 ier = 0;
  istch23(vol, ier);
  EXPECT_EQ(ier, -1);
}

}  // namespace
