// Phase 6 of code 400 on a hand-laid seam: the box [0,10]^3 grouped into two skins, the
// three faces at the origin (operand 1) and the three far ones (operand 2), as phase 3
// leaves them; the seam is the hexagon of the six edges between the two skins.

#include <cmath>
#include <cstring>

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "platform/sysserv.h"
#include "shared/growlist.h"
#include "support/refusal.h"

namespace {

using namespace p5test;

struct Seam {
  hostmodel::Box box;
  I4 operand = 0;
  std::vector<I4> edges;  // the seam edges on the skin of operand 1 (their twins on the other)
};

// The phase-3 tables (descriptors 1 to 3) of two skins, and the seam edges' rings of
// equivalent edges (each edge and its twin), the seam edges without model edges.
Seam seam(WorkAreaBlock& block) {
  Seam s{hostmodel::box({0, 0, 0}, {10, 10, 10}), 0, {}};
  s.operand = load(s.box.volume);
  const I4 nAre = wb::areTable().NBX, nFac = wb::facTable().NBX;
  for (const auto& [k, words] : {std::pair{1, 2 * nAre}, std::pair{2, 2 * nFac}, std::pair{3, 14}}) {
    I4 start = 0, handle = 0;
    EXPECT_EQ(altes(blk::data().base, 3, words, start, handle), 0);
    block(k) = WorkArea{handle, start, words, 0};
    std::memset(blk::data().base + 8 * std::size_t(start - 1), 0, 8 * std::size_t(words));
  }
  auto word = [&](int k, I8 i) -> I4& { return reinterpret_cast<I4*>(blk::data().base + 8 * std::size_t(block(k).start - 1))[i - 1]; };
  const std::size_t skinFaces[2][3] = {{0, 2, 4}, {1, 3, 5}};
  std::vector<I4> skinOf(std::size_t(nFac + 1), 0);
  for (int sk = 0; sk < 2; ++sk) {
    I4 previous = 0;
    for (const std::size_t f : skinFaces[sk]) {
      const I4 fac = handlaid::facOf(s.box.faces[f]);
      skinOf[std::size_t(fac)] = sk + 1;
      word(2, 4 * I8(fac - 1) + 1) = sk + 1;
      if (previous == 0)
        word(3, 14 * I8(sk) + 4) = fac;
      else
        word(2, 4 * I8(previous - 1) + 2) = fac;
      previous = fac;
    }
    word(3, 14 * I8(sk) + 3) = sk + 1;
  }
  // boundary edges: the edges whose twin lies on the other skin, chained per skin
  I4 last[2] = {0, 0};
  for (I4 e = 1; e <= nAre; ++e) {
    const AreRecord& a = wb::are(e);
    if (a.I4ANF < 1 || !wb::exists(Entity::ARE, a.I4AJUM)) continue;
    const I4 mine = skinOf[std::size_t(a.I4ANF)], theirs = skinOf[std::size_t(wb::are(a.I4AJUM).I4ANF)];
    if (mine == theirs) continue;
    word(1, 4 * I8(e - 1) + 1) = mine;
    if (last[mine - 1] == 0)
      word(3, 14 * I8(mine - 1) + 5) = e;
    else
      word(1, 4 * I8(last[mine - 1] - 1) + 2) = e;
    last[mine - 1] = e;
    wb::are(e).I4AEQU = a.I4AJUM;
    wb::are(e).IAJEL = 0;
    if (mine == 1) s.edges.push_back(e);
  }
  return s;
}

struct SeamRun {
  WorkAreaBlock block{};
  I4* array = hosttest::area<I4>(4);
  GrowList list{0, 0, 0, 0, 2};
  std::vector<I4> entries() const {
    std::vector<I4> out;
    for (I4 k = 1; k <= list.count; ++k) out.push_back(growlist::entryAtPosition<I4>(array, list, k));
    return out;
  }
  I4 phase6(std::vector<std::uint64_t> options, I4 operand) {
    I4 ier = -5;
    iss600(block, options.data(), &operand, 1, &operand, 0, 2, array, list, ier);
    return ier;
  }
  void release() {
    block.release();
    if (list.handle != 0) detes(list.handle);
    list = GrowList{0, 0, 0, 0, 2};
  }
};

TEST_F(Result, SeamCurvesOnePerGroup) {
  struct Case {
    const char* name;
    I4 side1, side2;
    std::size_t edges;  // model edges made
  };
  const Case cases[] = {{"both sides", 1, 1, 12}, {"operand 1 only", 1, 0, 6}, {"no side", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    SeamRun r;
    const Seam s = seam(r.block);
    ASSERT_EQ(s.edges.size(), 6u);
    const std::size_t edges = hosttest::liveCount(249);
    ASSERT_EQ(r.phase6(seamOption(1, c.side1, c.side2), s.operand), 0);
    EXPECT_EQ(hosttest::liveCount(249), edges + c.edges);
    const std::vector<I4> curves = r.entries();
    ASSERT_EQ(curves.size(), 6u);
    for (const I4 curve : curves) {
      const I4 p = ptr(curve);
      EXPECT_EQ(elemtype::resolvedType(p), 2);
      EXPECT_NEAR(lengthOf(p), 10.0, 1e-9);
    }
    // with both sides, each group's two model edges share one ring with the curve
    if (c.side1 != 0 && c.side2 != 0)
      for (const I4 e : s.edges) {
        const I4 mine = ptr(wb::are(e).IAJEL), theirs = ptr(wb::are(wb::are(e).I4AJUM).IAJEL);
        const std::vector<I4> ring = testsupport::ringOf(124, mine);
        EXPECT_EQ(std::count(ring.begin(), ring.end(), theirs), 1);
        EXPECT_EQ(ring.size(), 2u);
      }
    r.release();
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

TEST_F(Result, SeamCurvesAppendToTheCallersList) {
  SeamRun r;
  const Seam s = seam(r.block);
  ASSERT_EQ(altes(r.array, 2, 3, r.list.start, r.list.handle), 0);
  r.list.capacity = 3;
  r.list.count = 2;
  growlist::entryAtPosition<I4>(r.array, r.list, 1) = 111;
  growlist::entryAtPosition<I4>(r.array, r.list, 2) = 222;
  ASSERT_EQ(r.phase6(seamOption(1, 1, 1), s.operand), 0);
  const std::vector<I4> all = r.entries();
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[0], 111);
  EXPECT_EQ(all[1], 222);
  r.release();
}

TEST_F(Result, SeamChainedIntoOneCompositeCurve) {
  SeamRun r;
  const Seam s = seam(r.block);
  ASSERT_EQ(r.phase6(seamOption(2, 1, 1), s.operand), 0);
  const std::vector<I4> curves = r.entries();
  ASSERT_EQ(curves.size(), 1u);
  const I4 composite = ptr(curves[0]);
  EXPECT_EQ(elemtype::resolvedType(composite), 12);
  std::vector<I4> members;
  I4 m = 0;
  for (I4 cursor = 0; lecchn(122, composite, cursor, m) == 0; cursor = m) members.push_back(m);
  ASSERT_EQ(members.size(), 6u);
  R8 total = 0;
  for (const I4 x : members) total += lengthOf(x);
  EXPECT_NEAR(total, 60.0, 1e-9);
  r.release();
}

// The composite curve of the seam carries its descriptor: the total length and one junction
// per member, the members meeting end to end at right angles; its members are in
// composite-member form and so are the edges on their rings.
TEST_F(Result, TheSeamsCompositeCurveHasItsDescriptorAndMemberForm) {
  SeamRun r;
  const Seam s = seam(r.block);
  ASSERT_EQ(r.phase6(seamOption(2, 1, 1), s.operand), 0);
  const std::vector<I4> curves = r.entries();
  ASSERT_EQ(curves.size(), 1u);
  const I4 composite = ptr(curves[0]);
  I4 a = 0, l = 0;
  ASSERT_EQ(adres1(composite, 45, a, l), 0);
  ASSERT_EQ(l, 7);
  R8 total = 0;
  std::memcpy(&total, blk::zoneStart(a), 8);
  EXPECT_NEAR(total, 60.0, 1e-9);
  for (I4 k = 2; k <= 7; ++k) {
    const auto j = rec::load<rec::CompositeJunction>(blk::zoneStart(a), k);
    EXPECT_NEAR(j.gap, 0.0, 1e-5) << k;
    EXPECT_NEAR(j.angle, std::acos(0.0), 1e-5) << k;
  }
  for (I4 cursor = 0, m = 0; lecchn(122, composite, cursor, m) == 0 && m != composite; cursor = m) {
    I4 z = 0, n = 0;
    ASSERT_EQ(adres1(m, 3, z, n), 0);
    EXPECT_EQ(n, 6);
    for (I4 ec = 0, e = 0; lecchn(124, m, ec, e) == 0 && e != m; ec = e)
      if (elemtype::resolvedType(e) == 249) {
        adres1(e, 3, z, n);
        EXPECT_EQ(n, 6) << "an edge on the member's ring";
      }
  }
  r.release();
}

// Mode 3 has no composite step of its own: it fails with IER 27 (step 34) and leaves no
// model edge or curve behind, the caller's list as it was.
TEST_F(Result, OutputMode3FailsLeavingNothingInTheModel) {
  SeamRun r;
  const Seam s = seam(r.block);
  const std::size_t before = hosttest::liveCount();
  hostlog::clear();
  EXPECT_EQ(r.phase6(seamOption(3, 1, 1), s.operand), 27);
  EXPECT_EQ(bttest::traceCodes("ISS603  "), std::vector<I4>{2734});
  EXPECT_EQ(bttest::traceCodes("ISS600;"), std::vector<I4>{4027});
  EXPECT_EQ(r.list.count, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  r.release();
}

TEST_F(Result, NoSeamOptionMakesNothing) {
  SeamRun r;
  const Seam s = seam(r.block);
  const std::size_t before = hosttest::liveCount();
  std::vector<std::uint64_t> other{1, 2u | (5u << 16), 1, 0};
  EXPECT_EQ(r.phase6(other, s.operand), 0);
  EXPECT_EQ(r.list.count, 0);
  EXPECT_EQ(hosttest::liveCount(), before);
  r.release();
}

}  // namespace

namespace {

using namespace p5test;

TEST(SeamRefusal, EachAllocationOfPhase6) {
  for (const I4 output : {1, 2}) {
    SCOPED_TRACE(output);
    SeamRun r;
    Seam s;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          while (wb::WorkBaseNesting > 0) istdel();  // each round opens its own work data base
          host::reset();
          istini();
          r = SeamRun{};
          s = seam(r.block);
        },
        [&] {
          hostlog::clear();
          WorkAreaBlock block = r.block;
          I4 ier = r.phase6(seamOption(output, 1, 1), s.operand);
          // the phase-3 tables are the caller's: only what phase 6 took is counted here
          for (int k = 4; k <= 10; ++k)
            if (r.block(k).handle != 0) detes(r.block(k).handle);
          if (r.list.handle != 0) detes(r.list.handle);
          r.list = GrowList{0, 0, 0, 0, 2};
          (void)block;
          return ier;
        },
        ier::kAllocationRefused, {},
        [] { return !bttest::traceCodes("ISTCRV;").empty() || !bttest::traceCodes("CRECCV; ").empty(); },
        [&] { return workBaseTables() + 3; });
  }
  while (wb::WorkBaseNesting > 0) istdel();
}

}  // namespace
