// Phase 3 on two boxes that touch along a face, with the seam phase 1 lays there (the rings of
// the face's four edges and its corners): the coincident faces paired, the seam edges
// stitched into one shell, the checkers on every result.

#include "p3_fixture.h"

namespace {

using namespace p3test;

class Touching : public Phases {
 protected:
  // Box A [0,10]^3 and box B [10,20] x [0,10]^2 in a fresh work data base; A's face x = 10
  // lies on B's face x = 10.
  void lay() {
    if (wb::WorkBaseNesting == 0) istini();
    a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    b = load(hostmodel::box({10, 0, 0}, {20, 10, 10}).volume);
    touchAlong(2, 7);  // A's x1 face, B's x0 face
    facesA = facesOf(a);
    facesB = facesOf(b);
  }
  Domain without(const Domain& d, I4 model) {
    Domain out;
    for (const FaceUse& f : d)
      if (f.model != model) out.insert(f);
    return out;
  }
  I4 a = 0, b = 0;
  Domain facesA, facesB;
};

TEST_F(Touching, ResultsOfTheThreeCodes) {
  struct Case {
    I4 code;
    bool empty;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}}) {
    SCOPED_TRACE(c.code);
    lay();
    const I4 commonA = wb::fac(2).IFJELO, commonB = wb::fac(7).IFJELO;
    const Pass p = run({a}, {b}, c.code);
    ASSERT_EQ(p.ier, 0);
    // the two skins of the coincident faces lie on the other operand and are paired
    const p3::Tables t = tables();
    const I4 skinA = t.face(2).skin, skinB = t.face(7).skin;
    EXPECT_EQ(t.skin(skinA).position, 0);
    EXPECT_EQ(t.skin(skinA).state, 10 * skinB);
    EXPECT_EQ(t.skin(skinB).state, 10 * skinA);
    EXPECT_EQ(t.face(2).partner, -7);  // found by a ray, the outward normals opposite
    if (c.empty) {
      EXPECT_TRUE(p.volumes.empty());
      EXPECT_EQ(p.counts.total(), 0);
      expectSoundAfterRelease();
      continue;
    }
    ASSERT_EQ(p.volumes.size(), 1u);
    EXPECT_EQ(p.counts.group0, 1);
    const std::vector<Domain> d = domainsOf(p.volumes[0]);
    ASSERT_EQ(d.size(), 1u);
    if (c.code == 1) {
      // both common faces discarded, the two five-face skins stitched along the seam
      Domain expected = without(facesA, commonA);
      const Domain rest = without(facesB, commonB);
      expected.insert(rest.begin(), rest.end());
      EXPECT_EQ(d[0], expected);
      EXPECT_EQ(d[0].size(), 10u);
      // every edge of the result has its twin in the result
      for (I4 f = 1; f <= wb::facTable().NBX; ++f) {
        if (wb::fac(f).IFJELO == commonA || wb::fac(f).IFJELO == commonB) continue;
        for (const I4 e : faceEdges(f)) {
          const I4 twin = wb::are(e).I4AJUM;
          ASSERT_TRUE(wb::exists(Entity::ARE, twin));
          EXPECT_EQ(wb::are(twin).I4AJUM, e);
          EXPECT_EQ(wb::fac(wb::are(twin).I4ANF).I4FDOM, wb::fac(f).I4FDOM);
        }
      }
    } else {
      // the first operand whole: its common face kept, the other's discarded
      EXPECT_EQ(d[0], facesA);
    }
    expectSoundAfterRelease();
  }
}

}  // namespace
