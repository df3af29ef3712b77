// Parameter-plane checks of faces on one support: the half faces of one cylinder cut by
// hand along a generator and a diagonal (touching vertices, the sides of the domain's u
// border), and the spread of a side along a path of tiles of a tiled box.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "support/refusal.h"

namespace {

using namespace p5test;
using handlaid::edgesOf;
using handlaid::P3;

// The point of edge e's stretch at relative position t.
P3 pointOn(I4 e, R8 t) {
  P3 p{};
  R8 unused[6];
  I4 ier = 0;
  isgwpe(wb::are(e).I4AZM, handlaid::ext(wb::are(e).I4AEX1), handlaid::ext(wb::are(e).I4AEX2), t, 1, p.data(), unused,
         unused + 3, ier);
  EXPECT_EQ(ier, 0);
  return p;
}

// A cylinder of radius 2, height 10, whose lateral side (u = angle over 0 .. 2 pi) is its
// two half faces A = [0, pi] (the seam at u = 0) and B = [pi, 2 pi] (the seam's twin at
// 2 pi), which share the generator at pi; B's top half split at its middle T3 (angle
// 3 pi / 2).
struct CutCylinder {
  hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 2);
  // the lateral edges in the order seam, bottom halves, seam, top halves: A's seam, A's
  // bottom, B's bottom, B's seam twin, B's top from 2 pi to T3, A's top
  std::vector<I4> loop;
  I4 a = 0, b = 0, cut = 0, topOfB = 0;  // cut: the generator at pi, on A; topOfB: B's top from T3 to pi
  CutCylinder() {
    load(cyl.volume);
    a = handlaid::facOf(cyl.faces[0]);
    b = handlaid::facOf(cyl.faces[1]);
    const std::vector<I4> onA = handlaid::loopOf(a), onB = handlaid::loopOf(b);  // from the side at the lower u
    loop = {onA[0], onA[1], onB[1], onB[2], onB[3], onA[3]};
    cut = onA[2];
    topOfB = handlaid::split(loop[4], pointOn(loop[4], 0.5)).second;
  }
  // In a work data base of its own.
  static CutCylinder fresh() {
    host::reset();
    while (wb::WorkBaseNesting > 0) istdel();
    istini();
    return {};
  }
  I4 seam() const { return loop[0]; }      // on A
  I4 seamTwin() const { return loop[3]; }  // on B
};

// B cut again from T3 on its top down to its bottom: to the seam's foot (angle 2 pi), so
// that B1 touches A at that vertex only, or to the bottom's middle (angle 3 pi / 2).
TEST_F(Result, TouchingAtAFarVertexWithdrawsTheJoin) {
  struct Case {
    const char* name;
    bool toTheSeamFoot;
    bool onA;  // the cut's use on A (else its twin, on B1)
    I4 answer;
  };
  const Case cases[] = {
      {"B1 reaches the seam's foot, the cut as A sees it", true, true, 0},
      {"B1 reaches the seam's foot, the cut as B1 sees it", true, false, 0},
      {"B1 stops at 3 pi / 2: no other contact", false, true, 1},
      {"B1 stops at 3 pi / 2, seen from B1", false, false, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CutCylinder c = CutCylinder::fresh();
    I4 bottomOfB = c.loop[2];  // pi .. 2 pi
    if (!k.toTheSeamFoot) bottomOfB = handlaid::split(bottomOfB, pointOn(bottomOfB, 0.5)).first;
    const P3 foot = handlaid::at(bottomOfB, handlaid::endOf(bottomOfB));
    const P3 seamFoot = handlaid::at(c.seam(), handlaid::startOf(c.seam()));
    const P3 seamTop = handlaid::at(c.seam(), handlaid::endOf(c.seam()));
    const P3 seamBottom = seamFoot[2] < seamTop[2] ? seamFoot : seamTop;
    ASSERT_EQ(handlaid::distance(foot, seamBottom) < 1e-9, k.toTheSeamFoot);
    const handlaid::Cut d = handlaid::cut(c.loop[4], bottomOfB);  // B1 = d.face
    const I4 b1 = d.face;
    ASSERT_EQ(wb::are(wb::are(c.cut).I4AJUM).I4ANF, b1);
    ASSERT_EQ(wb::are(c.cut).I4ANF, c.a);
    // A and B1 share the generator at pi and nothing else
    I4 shared = 0;
    for (const I4 e : edgesOf(c.a)) shared += wb::are(wb::are(e).I4AJUM).I4ANF == b1;
    ASSERT_EQ(shared, 1);
    I4 answer = 1, ier = -7;
    hostlog::clear();
    EXPECT_EQ(istsl3(k.onA ? c.cut : wb::are(c.cut).I4AJUM, answer, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(answer, k.answer);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISTSL3;"), 0u);
  }
}

// The side classification of istsl1 on the cylinder's lateral pieces: A1 = [0, pi / 2]
// (holding the seam at u = 0), A2 = [pi / 2, pi] (no border) and B = [pi, 2 pi] (the seam's
// twin at 2 pi).  Every piece spans the v domain, bottom to top.
TEST_F(Result, SidesOfTheDomainBorder) {
  struct Call {
    char first, second;  // '1' A1, '2' A2, 'B' B, 'A' A before its split
    I4 mode, answer, ier;
  };
  struct Case {
    std::string name;
    bool splitA;
    std::vector<std::pair<char, I4>> preset;  // table values before the calls
    std::vector<Call> calls;
    std::vector<std::pair<char, I4>> table;  // table values after
  };
  const std::vector<Case> cases{
      {"mode 0: a face across the seam from its neighbour is marked", false, {},
       {{'A', 'B', 0, 0, 0}}, {{'A', -666}, {'B', 0}}},
      {"mode 0: a marked face is not examined again; the other passes", true, {{'1', -1}},
       {{'2', '1', 0, 1, 0}}, {{'1', -1}, {'2', -1}}},
      {"mode 0: unmarked, A1 is across the seam", true, {}, {{'2', '1', 0, 0, 0}}, {{'1', -666}, {'2', -1}}},
      {"mode 1: u minimum against u maximum", false, {}, {{'A', 'B', 1, 0, 0}}, {{'A', 1}, {'B', 2}}},
      {"mode 2: both v borders", false, {}, {{'A', 'B', 2, 0, 27}}, {}},
      {"mode 3: both v borders", false, {}, {{'A', 'B', 3, 0, 27}}, {}},
      {"mode 1: a face of no side takes its neighbour's, then meets the other side", true, {},
       {{'2', '1', 1, 1, 0}, {'2', 'B', 1, 0, 0}}, {{'1', 1}, {'2', 1}, {'B', 2}}},
      {"mode 1: the side spread the other way", true, {},
       {{'2', 'B', 1, 1, 0}, {'2', '1', 1, 0, 0}}, {{'1', 1}, {'2', 2}, {'B', 2}}},
      {"mode 1: a marked face keeps its side", true, {{'2', 2}}, {{'2', 'B', 1, 1, 0}}, {{'2', 2}, {'B', 2}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CutCylinder c = CutCylinder::fresh();
    I4 a1 = 0, a2 = c.a;
    if (k.splitA) {
      // A's top (pi .. 0) and bottom (0 .. pi) split at pi / 2, A cut between them
      const I4 top = c.loop[5], bottom = c.loop[1];
      handlaid::split(top, pointOn(top, 0.5));
      handlaid::split(bottom, pointOn(bottom, 0.5));
      a1 = handlaid::cut(top, bottom).face;
      ASSERT_EQ(wb::are(c.seam()).I4ANF, a1);
    }
    auto face = [&](char f) { return f == '1' ? a1 : f == '2' || f == 'A' ? a2 : c.b; };
    std::vector<I4> table(std::size_t(wb::facTable().NBX) + 4, 0);
    for (const auto& [f, v] : k.preset) table[std::size_t(face(f) - 1)] = v;
    hostlog::clear();
    for (const Call& call : k.calls) {
      I4 answer = -7, ier = -7;
      istsl1(face(call.first), face(call.second), call.mode, table.data(), answer, ier);
      EXPECT_EQ(answer, call.answer) << call.first << call.second;
      EXPECT_EQ(ier, call.ier) << call.first << call.second;
    }
    const bool failed = k.calls.back().ier != 0;
    EXPECT_EQ(bttest::traceCodes("ISTSL1  "), failed ? std::vector<I4>{2702} : std::vector<I4>{});
    for (const auto& [f, v] : k.table) EXPECT_EQ(table[std::size_t(face(f) - 1)], v) << f;
    if (k.calls.front().mode == 0 && k.table.front().second == -666) {
      for (const I4 e : edgesOf(face(k.table.front().first))) {
        EXPECT_EQ(wb::are(e).IAZT, -666);
      }
    }
    if (k.name.rfind("mode 1: u minimum", 0) == 0) {
      EXPECT_EQ(wb::are(c.seam()).IAZT, 1);
      EXPECT_EQ(wb::are(c.seamTwin()).IAZT, 2);
    }
  }
}

// ---- the spread of a side along a path of faces ----

// A path of tiles of a tiled box, each sharing an edge with the next, as long as the walk
// finds one (fewest onward neighbours first).
std::vector<I4> tilePath(I4 from) {
  auto neighbours = [](I4 f) {
    std::vector<I4> out;
    for (const I4 e : edgesOf(f)) {
      const I4 g = wb::are(wb::are(e).I4AJUM).I4ANF;
      if (g > 0 && g != f) out.push_back(g);
    }
    return out;
  };
  std::vector<bool> seen(std::size_t(wb::facTable().NBX) + 1, false);
  std::vector<I4> path{from};
  seen[std::size_t(from)] = true;
  for (;;) {
    I4 next = 0;
    std::size_t fewest = 99;
    for (const I4 g : neighbours(path.back())) {
      if (seen[std::size_t(g)]) continue;
      std::size_t onward = 0;
      for (const I4 h : neighbours(g)) onward += !seen[std::size_t(h)];
      if (onward < fewest) fewest = onward, next = g;
    }
    if (next == 0) return path;
    seen[std::size_t(next)] = true;
    path.push_back(next);
  }
}

struct SidePath {
  std::vector<I4> path, table;
  I4 source = 0;
  SidePath() {
    const hostmodel::TiledBox tiled = hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 6);
    load(tiled.volume);
    path = tilePath(1);
  }
  // I2AZT 1 only on the edge from each of the first n faces of the path to the next one;
  // the table: the source's side s, the path's faces cycling through `initial`.
  void lay(std::size_t n, I4 sourceValue, const std::vector<I4>& initial) {
    for (I4 e = 1; e <= wb::areTable().NBX; ++e) wb::are(e).I2AZT = 0;
    for (std::size_t k = 0; k + 1 < n; ++k)
      for (const I4 e : edgesOf(path[k]))
        if (wb::are(wb::are(e).I4AJUM).I4ANF == path[k + 1]) wb::are(e).I2AZT = 1;
    table.assign(std::size_t(wb::facTable().NBX), 0);
    for (std::size_t k = 0; k < path.size(); ++k) table[std::size_t(path[k] - 1)] = initial[k % initial.size()];
    source = path.back();  // beyond the part of the path laid
    table[std::size_t(source - 1)] = sourceValue;
  }
};

// The queue holds 20 faces in the routine's own storage, then moves to a work table of
// max(50, 2 x capacity) entries: 50, 100, 200.  Each face of the path is visited once.
TEST_F(Result, SideSpreadAlongAPath) {
  SidePath s;
  ASSERT_GE(s.path.size(), 110u);
  struct Case {
    std::size_t n;
    I4 direction, sourceValue;
    std::vector<I4> initial, expected;  // table values before and after, cycling
    I4 growths;
  };
  const std::vector<I4> initial{0, -1, 30, 1};
  const std::vector<I4> uSide2{2, 2, 32, 2}, vSide4{40, 40, 40, 41};
  const Case cases[] = {
      {20, 1, 2, initial, uSide2, 0},  {21, 1, 2, initial, uSide2, 1},  {50, 2, 40, initial, vSide4, 1},
      {51, 1, 2, initial, uSide2, 2},  {100, 2, 40, initial, vSide4, 2}, {101, 1, 2, initial, uSide2, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    s.lay(k.n, k.sourceValue, k.initial);
    const std::size_t tables = hosttest::liveTableCount();
    hosttest::refuseAllocation(0);
    I4 ier = -7;
    istsl2(s.source, s.path[0], k.direction, s.table.data(), ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(hosttest::allocationRequests(), k.growths);
    EXPECT_EQ(hosttest::liveTableCount(), tables);
    for (std::size_t j = 0; j + 1 < s.path.size(); ++j) {
      const I4 want = j < k.n ? k.expected[j % k.expected.size()] : k.initial[j % k.initial.size()];
      ASSERT_EQ(s.table[std::size_t(s.path[j] - 1)], want) << "face " << j << " of the path";
    }
  }
}

TEST_F(Result, SideSpreadEachAllocationRefused) {
  SidePath s;
  I4 ier = -7;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        s.lay(101, 2, {0});
        hostlog::clear();
      },
      [&] {
        istsl2(s.source, s.path[0], 1, s.table.data(), ier);
        if (ier != 0) {
          EXPECT_EQ(bttest::traceCodes("ISTSL2;"), std::vector<I4>{3601});
        }
        return ier;
      },
      ier::kAllocationRefused);
  EXPECT_EQ(requests, 3);
}

}  // namespace
