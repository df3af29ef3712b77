// Erasure of elements: soxeff and its entries, fr0eff, fr1geo.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/erasure.h"
#include "elements/fixture.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

// Builds a model, erases one element through soxeff or one of its entries, and looks at what is
// still live. The rule under test is that a part goes with its owner unless something else uses it
// or it cannot be marked. An element that may not be erased is left in place with status 0,
// whereas a wrong type, an unknown number or a refused table gives an error code and leaves the
// model as it was. Marks set on the way must be gone afterwards, which expectNoMarksLeft checks
// over the whole store.
class Erasure : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

hostmodel::Box unitBox() { return hostmodel::box({0, 0, 0}, {1, 1, 1}); }

bool live(I4 p) { return cdb::flags(p).live; }
// The mark is read from the text of describe, so this helper depends on the wording "erase-marked"
// there. Dead elements are sorted out before they are described.
bool markedLive(I4 p) { return live(p) && hosttest::describe(p).find("erase-marked") != std::string::npos; }

// Live elements of the types a solid is made of.
std::size_t solidElements() {
  // One sum over ten types, compared before and after a call. It shows that nothing was lost or
  // that nothing is left, but not which element changed.
  std::size_t n = 0;
  for (I4 t : {1, 2, 4, 6, 7, 13, 246, 249, 253, 254}) n += hosttest::liveCount(t);
  return n;
}

// No live element carries an erase mark.
void expectNoMarksLeft() {
  // The marks are collected first, so a failure can describe the first element that still has one.
  std::vector<I4> marked;
  cdb::forEachLive([&](I4 p) {
    if (markedLive(p)) marked.push_back(p);
  });
  EXPECT_TRUE(marked.empty()) << hosttest::describe(marked.empty() ? 0 : marked.front());
}

TEST_F(Erasure, VolumeGoesWithEveryPartOnlyItUses) {
  const auto b = unitBox();
  I4 ier = -1;
  ASSERT_EQ(soxeff(num(b.volume), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(solidElements(), 0u);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST_F(Erasure, SharedEdgeAndWhatItStandsOnStay) {
  const auto b = unitBox();
  const I4 shared = b.edges[0][0];
  // A second face on this edge gives it a user outside the volume.
  const I4 other = hostmodel::face({{shared}});
  I4 ier = -1;
  ASSERT_EQ(soxef1(num(b.volume), ier), 0);
  EXPECT_FALSE(live(b.volume));
  for (I4 f : b.faces) EXPECT_FALSE(live(f));
  EXPECT_TRUE(live(shared));
  EXPECT_TRUE(live(b.planes[0]));  // the shared edge's support
  // Starts at 1 because planes[0] still carries the shared edge and stays.
  for (int f = 1; f < 6; ++f) EXPECT_FALSE(live(b.planes[std::size_t(f)]));
  std::size_t edges = 0, lines = 0;
  cdb::forEachLive([&](I4 p) {
    I4 t = 0, s = 0;
    // lectyp gives the type in t: 249 counts as an edge and 2 as a line. Of the box's edges and
    // lines just one of each may remain.
    lectyp(p, t, s);
    edges += t == 249;
    lines += t == 2;
  });
  EXPECT_EQ(edges, 1u);
  EXPECT_EQ(lines, 1u);  // the shared edge's synonym
  EXPECT_TRUE(live(other));
  expectNoMarksLeft();
}

TEST_F(Erasure, UsedOrUnmarkableElementsAreLeftWithoutFailure) {
  struct Case {
    const char* what;
    // Runs on a finished box and may add a user or a block before it returns the number.
    std::function<I4(const hostmodel::Box&)> prepare;  // answers the element number to erase
  };
  const std::vector<Case> cases = {
      {"face of a skin", [](const hostmodel::Box& b) {
         // The face now has two users, the volume and this skin.
         hostmodel::skin({b.faces[0]}, {1});
         return num(b.faces[0]);
       }},
      {"face of the volume", [](const hostmodel::Box& b) { return num(b.faces[2]); }},
      {"volume used by another element", [](const hostmodel::Box& b) {
         fx::make(16, 0, {b.volume});
         return num(b.volume);
       }},
      {"unmarkable volume", [](const hostmodel::Box& b) {
         hosttest::setUnmarkable(b.volume, true);
         return num(b.volume);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so the loop must clear the users and blocks of the case
    // before.
    host::reset();
    const auto b = unitBox();
    const I4 number = c.prepare(b);
    // Counted after prepare, so that what the case itself added, such as the skin, is part of the
    // expected sum.
    const std::size_t before = solidElements();
    hostlog::clear();
    I4 ier = -1;
    // An element that has to stay is not an error: status and ier are 0 and no trace is written.
    EXPECT_EQ(soxeff(number, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(solidElements(), before);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
    expectNoMarksLeft();
  }
}

TEST_F(Erasure, UnmarkablePartsStayAndAreNotMarked) {
  const auto b = unitBox();
  // Two different reasons to stay: face 1 keeps its edges and plane because it still uses them,
  // while edges[0][1] stays by itself although its face goes.
  hosttest::setUnmarkable(b.faces[1], true);
  hosttest::setUnmarkable(b.edges[0][1], true);
  I4 ier = -1;
  ASSERT_EQ(soxeff(num(b.volume), ier), 0);
  EXPECT_TRUE(live(b.faces[1]));
  for (I4 e : b.edges[1]) EXPECT_TRUE(live(e));
  EXPECT_TRUE(live(b.planes[1]));
  EXPECT_TRUE(live(b.edges[0][1]));
  // A neighbour on the same erased face that can be marked does go, so the block does not spread
  // to the face's other edges.
  EXPECT_FALSE(live(b.edges[0][0]));
  expectNoMarksLeft();
}

TEST_F(Erasure, SingleFaceWithItsEdgesAndPlane) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  I4 ier = -1;
  ASSERT_EQ(soxeff(num(face), ier), 0);
  EXPECT_EQ(solidElements(), 0u);
}

TEST_F(Erasure, FaceOnASharedPlaneLeavesItsPartsAndPlane) {
  // The last argument, 24, is what makes the plane a shared one here; fr1geo reports the same 24
  // for edges on such a plane.
  const I4 shared = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  std::vector<I4> edges;
  std::vector<hostmodel::Wire> wires;
  for (int k = 0; k < 3; ++k) {
    wires.push_back(hostmodel::line({0, 0, 0}, {1.0 + k, 0, 0}));
    // One line per edge, so that wires[k] has no user but edges[k].
    edges.push_back(hostmodel::segment(shared, {0, 0}, {1, 0}, wires.back().geometry));
  }
  const I4 face = hostmodel::face({edges});
  I4 ier = -1;
  ASSERT_EQ(soxeff(num(face), ier), 0);
  EXPECT_FALSE(live(face));
  EXPECT_TRUE(live(shared));
  // The edges stay with the shared plane even though their face is gone; on an ordinary plane they
  // would go with it.
  for (I4 e : edges) EXPECT_TRUE(live(e));
  for (const auto& w : wires) EXPECT_FALSE(live(w.element));  // synonyms examined and erased
}

TEST_F(Erasure, Fr2OfAPlaneGoesWithThePlaneOnly) {
  const I4 plane = fx::plane();
  const I4 fr2 = fx::make(253, 52, {plane});
  // A plane that fr2 does not refer to, to show that the erasure does not reach beyond the one it
  // names.
  const I4 bystander = fx::plane();
  I4 ier = -1;
  ASSERT_EQ(soxeff(num(fr2), ier), 0);
  EXPECT_FALSE(live(fr2));
  EXPECT_FALSE(live(plane));
  EXPECT_TRUE(live(bystander));
}

TEST_F(Erasure, ResolvedFormVelTakesItsChainedBoundariesFirst) {
  const auto b = unitBox();
  const I4 solid = hostmodel::solidWithForm(16, {b.faces.begin(), b.faces.end()});
  I4 form = 0;
  // Starting at 0, lecchn gives the first element on the solid's ring 122, which is the form.
  ASSERT_EQ(lecchn(122, solid, 0, form), 0);
  // Two boundaries on the ring right after the form; the second is used by an element.
  const I4 free = fx::make(253, 50), held = fx::make(253, 51);
  // Gives held a user, so that it must survive while free goes.
  fx::make(1, 0, {held});
  cdb::joinRing(122, free, solid);
  cdb::joinRing(122, held, solid);
  I4 next = 0;
  ASSERT_EQ(lecchn(122, form, 0, next), 0);
  // Guards the setup: if the ring did not continue with free, the checks below would not exercise
  // the chained boundaries.
  ASSERT_EQ(next, free);
  I4 ier = -1;
  ASSERT_EQ(soxeff(num(form), ier), 0);
  EXPECT_FALSE(live(free));
  EXPECT_TRUE(live(held));
  EXPECT_FALSE(live(form));
  // The solid is the ring's owner and was not the element asked for, so it outlives its form.
  EXPECT_TRUE(live(solid));
  expectNoMarksLeft();
}

TEST_F(Erasure, RefusedTypesAndNumbers) {
  const I4 contour = fx::make(12, 0);
  struct Case {
    I4 number, stage;
  };
  // The trace code is stage * 1000 + ier: an existing element of a wrong type stops at stage 2
  // with 2027, an unknown number at stage 1 with 1027.
  for (const Case c : {Case{num(contour), 2}, Case{99999, 1}}) {
    hostlog::clear();
    I4 ier = 0;
    EXPECT_EQ(soxeff(c.number, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "SOXEFF;"), 1u);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.stage * 1000 + 27);
  }
}

// Each table refused in turn: IER 36 and the model exactly as it was.
TEST_F(Erasure, RefusedTablesLeaveTheModelUntouched) {
  struct Case {
    const char* what;
    std::function<I4()> build;  // answers the number to erase
    std::size_t leftAfter;      // solid elements left by a successful erasure
  };
  const std::vector<Case> cases = {
      {"volume", [] { return num(unitBox().volume); }, 0},
      {"face", [] { return num(hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1)); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    I4 number = 0;
    std::size_t before = 0;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          // The model is rebuilt for each round, because the round in which nothing is refused
          // really erases it.
          number = c.build();
          before = solidElements();
        },
        [&] {
          I4 ier = 0;
          soxeff(number, ier);
          if (ier != 0) {
            // A refusal at a later table must also undo the marks set up to then, not just keep
            // the elements.
            EXPECT_EQ(solidElements(), before);
            expectNoMarksLeft();
          } else {
            EXPECT_EQ(solidElements(), c.leftAfter);
          }
          return ier;
        },
        36);
  }
}

// FR0 of points: the points that nothing else uses go with it.
TEST_F(Erasure, Fr0TakesItsUnusedPoints) {
  // One count on either side of the limit of 10 points.
  for (int points : {3, 12}) {
    SCOPED_TRACE(points);
    host::reset();
    std::vector<I4> p;
    for (int k = 0; k < points; ++k) p.push_back(hostmodel::point({R8(k), 0, 0}));
    const I4 fr0 = hostmodel::fr0(p);
    // p[1] is point 2 counted from 1, the one index k == 1 that is expected to be live below.
    fx::make(253, 50, {p[1]});  // another boundary holds point 2
    hosttest::refuseAllocation(0);
    I4 ier = -1;
    ASSERT_EQ(soxeff(num(fr0), ier), 0);
    // Three points request no table, twelve request exactly one.
    EXPECT_EQ(hosttest::allocationRequests(), points > 10 ? 1 : 0);  // the static area up to 10
    EXPECT_FALSE(live(fr0));
    for (int k = 0; k < points; ++k) EXPECT_EQ(live(p[std::size_t(k)]), k == 1) << k;
    expectNoMarksLeft();
  }
}

TEST_F(Erasure, Fr0ThatIsUsedOrUnmarkableStaysWithItsPoints) {
  // First a user of type 254 holds the FR0, then the FR0 itself cannot be marked. In both cases
  // the point stays, since its FR0 still uses it.
  for (bool unmarkable : {false, true}) {
    host::reset();
    const I4 point = hostmodel::point({0, 0, 0});
    const I4 fr0 = hostmodel::fr0({point});
    if (unmarkable)
      hosttest::setUnmarkable(fr0, true);
    else
      fx::make(254, 0, {fr0});
    I4 ier = -1;
    EXPECT_EQ(fr0eff(num(fr0), ier), 0);
    EXPECT_TRUE(live(fr0));
    EXPECT_TRUE(live(point));
    expectNoMarksLeft();
  }
}

TEST_F(Erasure, Fr0RefusesOtherElements) {
  const I4 fr1 = fx::make(253, 51);
  I4 ier = 0;
  hostlog::clear();
  EXPECT_EQ(fr0eff(num(fr1), ier), 1);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  // fr0eff composes its trace code the other way round from soxeff: ier * 100 + 5, here 2705.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 27 * 100 + 5);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "FR0EFF;");
}

TEST_F(Erasure, Fr0RefusedTable) {
  I4 number = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        std::vector<I4> p;
        // Eleven is the smallest count above the static area of 10. With fewer points no table
        // would be requested and there would be nothing to refuse.
        for (int k = 0; k < 11; ++k) p.push_back(hostmodel::point({R8(k), 0, 0}));
        number = num(hostmodel::fr0(p));
      },
      [&] {
        I4 ier = 0;
        fr0eff(number, ier);
        // All or nothing: either the eleven points went with the FR0 or the eleven are still
        // there.
        EXPECT_EQ(hosttest::liveCount(1), ier == 0 ? 0u : 11u);
        return ier;
      },
      36);
}

// An FR1 on two curves: the first carries the edges of a face and a free edge on a
// shared plane, the second a free edge; and a curve element without geometry.
struct Fr1Model {
  I4 fr1, face, free1, onShared, free2, sharedPlane, plane;
  hostmodel::Wire w1, w2;
};
Fr1Model fr1Model() {
  Fr1Model m{};
  m.plane = fx::plane();
  m.sharedPlane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  m.w1 = hostmodel::line({0, 0, 0}, {1, 0, 0});
  m.w2 = hostmodel::line({0, 0, 0}, {0, 1, 0});
  // Lies on the same plane and curve as free1; the face using it is the one difference between the
  // two.
  const I4 inFace = fx::edge(m.plane, m.w1.geometry);
  m.face = hostmodel::face({{inFace}});
  m.free1 = fx::edge(m.plane, m.w1.geometry);
  m.onShared = fx::edge(m.sharedPlane, m.w1.geometry);
  m.free2 = fx::edge(m.plane, m.w2.geometry);
  // Placed between the two curves, so the walk has to go on to w2 after an element that yields no
  // geometry.
  const I4 bare = fx::make(3, 0);
  m.fr1 = fx::make(253, 51, {m.w1.element, bare, m.w2.element});
  return m;
}

TEST_F(Erasure, Fr1GeometryListsTheEdgesOnItsCurves) {
  const Fr1Model m = fr1Model();
  std::byte* base = blk::data().base;
  // With flag 0 the supports include the shared plane, with flag 1 they leave it out.
  for (I4 flag : {0, 1}) {
    SCOPED_TRACE(flag);
    hostlog::clear();
    I4 h = 0, start = 0, count = 0, pairStart = 0, chain = 0, h2 = 0, start2 = 0, supports = 0, ier = -1;
    ASSERT_EQ(fr1geo(flag, num(m.fr1), base, h, start, count, pairStart, chain, base, h2, start2, supports, ier), 0);
    // The call succeeds and still writes one trace, in a model with one curve element that lacks
    // geometry.
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "FR1 VEROLEE;"), 1u);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(chain, 4);
    std::vector<I4> edges, flags, synonyms, sup;
    for (I4 k = 1; k <= count; ++k) {
      // The pairs are stored flat and counted from 1: edge k is item 2k - 1 and its flag item 2k,
      // so for k = 3 items 5 and 6.
      edges.push_back(blk::tableItem<I4>(base, pairStart, 2 * k - 1));
      flags.push_back(blk::tableItem<I4>(base, pairStart, 2 * k));
      synonyms.push_back(blk::tableItem<I4>(base, start, k));
    }
    for (I4 k = 1; k <= supports; ++k) sup.push_back(blk::tableItem<I4>(base, start2, k));
    // The edges in ring order after each curve's geometry.
    std::vector<I4> expected;
    // Walks ring 124 of each geometry with c as the cursor, from 0 until lecchn reports the end.
    // The first curve gives three edges and the second one, four together.
    for (I4 g : {m.w1.geometry, m.w2.geometry})
      for (I4 c = 0, e = 0; lecchn(124, g, c, e) == 0; c = e) expected.push_back(e);
    EXPECT_EQ(edges, expected);
    for (std::size_t k = 0; k < edges.size(); ++k) {
      EXPECT_EQ(flags[k], edges[k] == m.onShared ? 24 : 0);
      // The synonym is the curve element through which the edge was found, so it has to follow the
      // same order as the pairs.
      EXPECT_EQ(synonyms[k], edges[k] == m.free2 ? m.w2.element : m.w1.element);
    }
    // One support per edge, repeats kept: three edges lie on the plane and one on the shared
    // plane, giving 4, or 3 without the latter.
    EXPECT_EQ(supports, flag == 1 ? 3 : 4);
    for (I4 s : sup) EXPECT_TRUE(s == m.plane || (flag == 0 && s == m.sharedPlane));
    // On success both tables belong to the caller.
    detes(h);
    detes(h2);
  }
}

TEST_F(Erasure, Fr1GoesWithTheEdgesNothingUses) {
  const Fr1Model m = fr1Model();
  I4 ier = -1;
  ASSERT_EQ(soxef3(num(m.fr1), ier), 0);
  EXPECT_FALSE(live(m.fr1));
  EXPECT_FALSE(live(m.free1));
  EXPECT_FALSE(live(m.free2));
  EXPECT_TRUE(live(m.onShared));  // flagged 24
  EXPECT_TRUE(live(m.face));
  EXPECT_TRUE(live(m.plane));  // still carries the face's edge
  // The first curve still carries the face's edge and the one on the shared plane. The second lost
  // its one edge and goes.
  EXPECT_TRUE(live(m.w1.element));
  EXPECT_FALSE(live(m.w2.element));
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Erasure, Fr1ThatIsUsedOrUnmarkableStays) {
  for (bool unmarkable : {false, true}) {
    host::reset();
    const Fr1Model m = fr1Model();
    if (unmarkable)
      hosttest::setUnmarkable(m.fr1, true);
    else
      fx::make(254, 0, {m.fr1});
    I4 ier = -1;
    EXPECT_EQ(soxeff(num(m.fr1), ier), 0);
    // The elements that would go if the FR1 could be erased, apart from the plane question.
    for (I4 e : {m.fr1, m.free1, m.free2, m.w2.element}) EXPECT_TRUE(live(e));
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    expectNoMarksLeft();
  }
}

TEST_F(Erasure, Fr1RefusedTables) {
  I4 number = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        number = num(fr1Model().fr1);
      },
      [&] {
        I4 ier = 0;
        // Counted here and not in the setup, but still before soxeff touches the model.
        const std::size_t before = solidElements();
        soxeff(number, ier);
        if (ier != 0) {
          EXPECT_EQ(solidElements(), before);
        }
        return ier;
      },
      36);
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        number = num(fr1Model().fr1);
      },
      [&] {
        std::byte* base = blk::data().base;
        I4 h = 0, start = 0, count = 0, pairStart = 0, chain = 0, h2 = 0, start2 = 0, supports = 0, ier = 0;
        fr1geo(1, number, base, h, start, count, pairStart, chain, base, h2, start2, supports, ier);
        if (ier != 0) {
          // Also when the second table is the one refused, the first must have been given back and
          // its handle cleared.
          EXPECT_EQ(h, 0);
          EXPECT_EQ(h2, 0);
        }
        // A failed call leaves both handles 0, so this frees tables after a success and nothing
        // otherwise.
        if (h != 0) detes(h);
        if (h2 != 0) detes(h2);
        return ier;
      },
      36);
}

}  // namespace
