// A carrier cut against a face (iss105), the re-sort of the edges through a vertex (iss124),
// a stretch tested along the boundary (iss125) and the pieces along a face's boundary
// (iss120), on faces laid by hand on the plane z = 0.

#include "seam_fixture.h"

namespace {

using namespace seamtest;

class Carrier : public Seam {
 protected:
  void SetUp() override {
    Seam::SetUp();
    face = faces->face({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, &edges);
  }
  // iss105 with descriptor 5 as the list, 6 as scratch (9 for the crossings).
  I4 cut(I4 e, I4 entryIer = 0) {
    I4 ier = entryIer;
    iss105(face, e, box, block(5), &block(6), nullptr, ier);
    return ier;
  }
  std::vector<I4> listed() const {
    std::vector<I4> out;
    for (I4 k = 1; k <= block(5).count; ++k) out.push_back(work::entryI4(block(5).table(), k));
    return out;
  }
  std::vector<std::vector<I4>> edges;
  I4 face = 0;
  XyzRecord box = wholeBox();
};

TEST_F(Carrier, PiecesInsideBecomeCuttingEdgesOfTheFace) {
  struct Case {
    XY a, b;
    std::vector<std::array<XY, 2>> inside;  // the cutting edges, in the carrier's order
  };
  const Case cases[] = {
      {{-1, 1}, {3, 1}, {{XY{0, 1}, XY{2, 1}}}},                 // across: one piece inside
      {{3, 1}, {-1, 1}, {{XY{2, 1}, XY{0, 1}}}},                 // the other way
      {{0.5, 0.5}, {1.5, 1.5}, {{XY{0.5, 0.5}, XY{1.5, 1.5}}}},  // wholly inside
      {{3, 3}, {4, 5}, {}},                                      // outside
      {{-1, 1}, {1, 1}, {{XY{0, 1}, XY{1, 1}}}},                 // ending inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a[0] << "," << c.a[1] << " -> " << c.b[0] << "," << c.b[1]);
    SetUp();
    const I4 e = carrier(c.a, c.b);
    ASSERT_EQ(cut(e), 0);
    const std::vector<I4> made = listed();
    ASSERT_EQ(made.size(), c.inside.size());
    // The newest cutting edge heads the loop.
    std::vector<I4> loop = cutting(face);
    std::reverse(loop.begin(), loop.end());
    EXPECT_EQ(loop, made);
    for (std::size_t k = 0; k < made.size(); ++k) {
      const I4 x = made[k];
      expectRuns(x, c.inside[k][0], c.inside[k][1]);
      EXPECT_EQ(wb::are(x).I4ANF, face);
      EXPECT_EQ(wb::are(x).I4AJUM, x);
      EXPECT_EQ(wb::are(x).I4AZM, wb::are(e).I4AZM);
      // Each end stands in the ring of a vertex of the carrier.
      for (const I4 end : {wb::are(x).I4AEX1, wb::are(x).I4AEX2}) {
        bool onCarrier = false;
        for (const I4 m : ringOf(end)) onCarrier = onCarrier || wb::pnt(m).I4PARE == e;
        EXPECT_TRUE(onCarrier) << end;
      }
    }
    if (!made.empty()) {
      EXPECT_EQ(wb::loo(wb::fac(face).I4FCOU).I2LOR, 2);
    }
    EXPECT_EQ(liveEdgesFrom(1).size(), 4 + 4 + 1 + made.size()) << "the scratch edge is left";
  }
}

}  // namespace
