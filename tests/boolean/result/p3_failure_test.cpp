// What a pass leaves when its result does not close: the closing check's traces, faults and
// emptied volume, strict and lenient; the failure record of a failed pass with the model edges
// of its seam chains, false seams first; the model edge of a work edge.

#include <functional>

#include "p3_fixture.h"
#include "host/maths/mathstest.h"

namespace {

using namespace p3test;

class Failure : public Phases {
 protected:
  // Boxes A [0,10]^3 and B [10,20] x [0,10]^2 touching along a face, the seam laid.
  void lay() {
    if (wb::WorkBaseNesting == 0) istini();
    a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    b = load(hostmodel::box({10, 0, 0}, {20, 10, 10}).volume);
    touchAlong(2, 7);
  }
  I4 a = 0, b = 0;
};

// After the union of the touching boxes, one seam edge of the result taken out of its ring
// and left unpaired: a strict code traces it and empties the result volume, code 208 counts
// it only.
TEST_F(Failure, ClosingCheckOfAnUnpairedEdge) {
  for (const I4 code : {1, 208}) {
    SCOPED_TRACE(code);
    lay();
    const Pass p = run({a}, {b}, 1);
    ASSERT_EQ(p.ier, 0);
    ASSERT_EQ(p.volumes.size(), 1u);
    p3::Tables t = tables();
    ASSERT_EQ(t.super(1).kind, 1);
    ASSERT_EQ(t.super(2).firstSkin, 0);
    const I4 e = t.skin(t.super(1).firstSkin).firstEdge;
    ASSERT_GT(e, 0);
    p3::leaveRing(e);
    wb::are(e).I2AZT = -2;
    hostlog::clear();
    I4 faults = -1, ier = -1;
    EXPECT_EQ(iss360(block, 1, 4, &a, 1, &b, 1, code, options.data(), faults, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(faults, 1);
    const bool strict = code == 1;
    EXPECT_EQ(bttest::traceCodes("ARETE BORD LIBRE SUR;"), strict ? std::vector<I4>{e} : std::vector<I4>{});
    EXPECT_EQ(bttest::traceCodes("SUPER PEAU;"), strict ? std::vector<I4>{1} : std::vector<I4>{});
    EXPECT_EQ(wb::vol(p.volumes[0]).I4VPR == 0, strict);
    EXPECT_EQ(t.super(1).firstSkin == 0, strict);
    releaseAll();
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

// A lost partner still in the ring of the same skin is taken as twin.
TEST_F(Failure, ClosingCheckRecoversAPartnerOfTheSameSkin) {
  lay();
  const Pass p = run({a}, {b}, 1);
  ASSERT_EQ(p.ier, 0);
  p3::Tables t = tables();
  const I4 e = t.skin(t.super(1).firstSkin).firstEdge;
  const I4 twin = wb::are(e).I4AJUM;
  ASSERT_EQ(t.edge(twin).skin > 0 && t.skin(t.edge(twin).skin).superSkin == 1, true);
  // the pair undone: e's twin back to its old one, e examined without partner
  wb::are(e).I2AZT = -2;
  hostlog::clear();
  I4 faults = -1, ier = -1;
  EXPECT_EQ(iss360(block, 1, 4, &a, 1, &b, 1, 1, options.data(), faults, ier), 0);
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(bttest::traceCodes("RATTRAPAGE ISS360;"), std::vector<I4>{666});
  EXPECT_EQ(wb::are(e).I4AJUM, twin);
  EXPECT_EQ(wb::are(e).I2AZT, 1);
  EXPECT_EQ(wb::vol(p.volumes[0]).I4VPR > 0, true);
}

// A union that fails for good (a code without keep table, here) records the model edges of its
// seam chains: one ring of each box parted from the other's makes two false chains, listed
// before the three real ones.
TEST_F(Failure, FailureRecordListsFalseSeamsFirst) {
  lay();
  const I4 x = faceEdges(2)[0];
  const I4 xt = wb::are(x).I4AJUM, y = wb::are(xt).I4AEQU, yt = wb::are(y).I4AJUM;
  wb::are(xt).I4AEQU = x;  // A's two edges of the first common edge alone in a ring,
  wb::are(yt).I4AEQU = y;  // and B's two in another
  isterz1();
  const I4 elementsBefore = I4(hosttest::liveCount(249));
  const Pass p = run({a}, {b}, 120);
  EXPECT_EQ(p.ier, 14);
  const bt::FailureElementList& f = bt::failureElements;
  EXPECT_EQ(f.mode, 1);
  EXPECT_EQ(f.countB, 2);  // false seams
  EXPECT_EQ(f.countA, 3);  // real seams
  // each entry a new model edge along the seam line of its chain
  const auto line = bttest::curveEnds(wb::are(x).IAJELO);
  auto along = [&](I4 edge, const std::array<rec::Point3, 2>& ends) {
    const auto e = bttest::curveEnds(edge);
    return (bttest::distance(e[0], ends[0]) < 1e-9 && bttest::distance(e[1], ends[1]) < 1e-9) ||
           (bttest::distance(e[0], ends[1]) < 1e-9 && bttest::distance(e[1], ends[0]) < 1e-9);
  };
  for (I4 k = 1; k <= 5; ++k) {
    const I4 edge = blk::tableItem<I4>(blk::data().base, 2 * f.start - 1, k);
    SCOPED_TRACE(k);
    EXPECT_EQ(along(edge, line), k <= 2);
  }
  EXPECT_EQ(I4(hosttest::liveCount(249)), elementsBefore + 5);
  isterz1();
}

TEST_F(Failure, ModelEdgeOfAWorkEdge) {
  const I4 vol = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  (void)vol;
  const I4 e = faceEdges(3)[2];
  I4 made = 0, ier = -1;
  EXPECT_EQ(istcr1(e, made, ier), 0);
  EXPECT_EQ(ier, 0);
  const auto ends = bttest::curveEnds(made), original = bttest::curveEnds(wb::are(e).IAJELO);
  EXPECT_LT(bttest::distance(ends[0], original[0]) + bttest::distance(ends[1], original[1]), 1e-9);
  // an edge without piece, an edge without support
  struct Case {
    const char* name;
    std::function<void(AreRecord&)> spoil;
    I4 code;
  };
  const Case cases[] = {{"no piece", [](AreRecord& r) { r.I4AZM = 0; }, 4000},
                        {"no support", [](AreRecord& r) { r.I4AS1 = -1; }, 1027}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AreRecord saved = wb::are(e);
    c.spoil(wb::are(e));
    hostlog::clear();
    EXPECT_EQ(istcr1(e, made, ier), 1);
    EXPECT_EQ(made, 0);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISTCR1;");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code / 1000, c.code / 1000);
    wb::are(e) = saved;
  }
}

}  // namespace


namespace {

using namespace p3test;

// At debug level 3 the failing pass first shows its seam chains, with a pause, and ends at
// "CICATRICE;"; the failure record is made all the same.
TEST_F(Failure, DisplayModeShowsTheChainsFirst) {
  lay();
  I4 level = 3, ier = 0;
  toudiss(1, 3, level, ier);
  k7maths::test::reset();
  isterz1();
  hostlog::clear();
  rt::capture(6);
  const Pass p = run({a}, {b}, 120);
  const std::string listing = rt::captured(6);
  EXPECT_EQ(p.ier, 14);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Operator, "CICATRICE;"), 1u);
  std::size_t chains = 0, shown = 0;
  for (std::size_t at = listing.find("NOUVELLE CHAINE"); at != std::string::npos;
       at = listing.find("NOUVELLE CHAINE", at + 1))
    ++chains;
  for (const auto& call : k7maths::test::displayLog()) shown += call.routine == "isdvzto" ? 1 : 0;
  EXPECT_EQ(chains, 4u);   // one per edge of the common face
  EXPECT_EQ(shown, 16u);  // four edges in each
  EXPECT_EQ(listing.find("CHAINE KO"), std::string::npos);
  EXPECT_EQ(bt::failureElements.countA, 4);
  EXPECT_EQ(bt::failureElements.countB, 0);
  isterz1();
}

TEST_F(Failure, DumpOfTheTables) {
  lay();
  ASSERT_EQ(run({a}, {b}, 1).ier, 0);
  const std::string name = "ESSAI", all = "11111";
  rt::capture(6);
  iss3d1(name.data(), block, all.data(), 1, 1, 1, 4, I4(name.size()), I4(all.size()));
  const std::string listing = rt::captured(6);
  for (const char* section : {"DUMP DANS ESSAI", "ARETES :", "FACES :", "PEAUX :", "SUPER PEAUX :",
                              "POSITIONNEMENTS :", "FIN DUMP DANS ESSAI"})
    EXPECT_NE(listing.find(section), std::string::npos) << section;
  const std::string some = "01000";
  rt::capture(6);
  iss3d1(name.data(), block, some.data(), 1, 1, 1, 4, I4(name.size()), I4(some.size()));
  const std::string faces = rt::captured(6);
  EXPECT_NE(faces.find("FACES :"), std::string::npos);
  EXPECT_EQ(faces.find("ARETES :"), std::string::npos);
  EXPECT_EQ(faces.find("PEAUX :"), std::string::npos);
}

}  // namespace
