// The consolidation after loading (istch3) as it stands: the reset it starts with, a sound
// load passed through as the load check left it, an injured one refused.

#include "booltools/fixture.h"

namespace {

using namespace bttest;

class Consolidation : public WorkBase {};

TEST_F(Consolidation, SoundLoadPassesThrough) {
  for (const int solid : {0, 1, 2}) {
    SCOPED_TRACE(solid);
    host::reset();
    istini();
    const I4 element = solid == 0   ? hostmodel::box({0, 0, 0}, {1, 1, 1}).volume
                       : solid == 1 ? hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1).volume
                                    : hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 2);
    const I4 vol = load(element);
    I4 ier = 0;
    istch23(vol, ier);
    bt::AreFreeList = 3;
    bt::PntFreeList = 4;
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) wb::are(a).I4APPR = 1;
    std::vector<AreRecord> edges;
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) edges.push_back(wb::are(a));
    hostlog::clear();
    ASSERT_EQ(istch3(vol, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(traceCodes("ISTCH3;"), (std::vector<I4>{vol}));
    EXPECT_EQ(bt::AreFreeList, 0);
    EXPECT_EQ(bt::PntFreeList, 0);
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
      const AreRecord& e = wb::are(a);
      EXPECT_EQ(e.I4APPR, e.I4AS1 == -1 ? 1 : 0);  // virtual twins are not walked
      EXPECT_EQ(e.I4AJUM, edges[std::size_t(a - 1)].I4AJUM);
      EXPECT_EQ(e.I2ASNS, edges[std::size_t(a - 1)].I2ASNS);
      if (e.I4AS1 == -1) continue;
      for (const I4 p : {e.I4AEX1, e.I4AEX2}) {
        EXPECT_EQ(wb::pnt(p).I4PEQU, p);
        EXPECT_EQ(wb::pnt(p).I4PSUI, 0);
      }
    }
    EXPECT_EQ(istch22(vol, ier), 0);  // the check the driver runs next
    EXPECT_EQ(ier, 0);
    istdel();
  }
}

TEST_F(Consolidation, InjuredLoadRefused) {
  const I4 vol = load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  struct Case {
    const char* name;
    std::function<void()> injure;
  };
  for (const Case& c : std::vector<Case>{{"twinless edge", [] { wb::are(3).I4AJUM = 0; }},
                                         {"twin naming another", [] { wb::are(wb::are(5).I4AJUM).I4AJUM = 6; }},
                                         {"twin out of the table", [] { wb::are(7).I4AJUM = 999; }}}) {
    SCOPED_TRACE(c.name);
    std::vector<I4> twins;
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) twins.push_back(wb::are(a).I4AJUM);
    c.injure();
    hostlog::clear();
    I4 ier = 0;
    EXPECT_EQ(istch3(vol, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(traceCodes("CH3_ORN;"), (std::vector<I4>{815}));
    EXPECT_EQ(traceCodes("ISTCH3;"), (std::vector<I4>{vol, 2715}));
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) wb::are(a).I4AJUM = twins[std::size_t(a - 1)];
  }
  // A loop that leaves the edge table: the reset walk fails.
  wb::are(2).I4ASUI = 999;
  hostlog::clear();
  I4 ier = 0;
  EXPECT_EQ(istch3(vol, ier), 1);
  EXPECT_EQ(ier, -1);
  EXPECT_EQ(traceCodes("ISTCH3;").back(), -99);
}

}  // namespace
