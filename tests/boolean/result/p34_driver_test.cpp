// Phases 3 and 4 through the Boolean driver, operands given as VOL records (modes 2, 2) with
// phases 1 and 2 scripted as having nothing to do: the result comes back as VOL records in
// the caller's list, and the driver gives every table back.

#include "p3_fixture.h"

namespace {

using namespace p3test;

// Phases 1 and 2 that find no seam: phase 1 sets the BooleanTolerance as it would.
void noPhase1(const I4*, cI, const I4*, cI, cI, cI, V, TwinFaceList&, EdgeCellTable&, VertexCellTable&,
              WorkAreaBlock&, I ier) {
  R8 value = 0.0;
  issgsg(2, value);
  ier = 0;
}
I4 noPhase2(const I4*, cI, const I4*, cI, cI, WorkAreaBlock&, I ier) {
  ier = 0;
  return 0;
}

class Phase34Driver : public Phases {
 protected:
  void SetUp() override {
    Phases::SetUp();
    bd::phases().phase1 = &noPhase1;
    bd::phases().phase2 = &noPhase2;
  }
  void TearDown() override {
    bd::phases() = bd::builtPhases();
    Phases::TearDown();
  }
  // iss000 on VOL records; the caller's list afterwards.
  I4 boolean(I4 a, I4 b, I4 code, std::vector<I4>& out, ResultCounts& counts) {
    I4 list1[1] = {a}, list2[1] = {b}, c1 = 1, c2 = 1, ier = -1;
    GrowList header{0, 0, 0, 0, 2};
    iss000(list1, 2, c1, list2, 2, c2, code, options.data(), result, header, counts, ier);
    for (I4 k = 1; k <= header.count; ++k) out.push_back(growlist::entryAtPosition<I4>(result, header, k));
    if (header.handle != 0) detes(header.handle);
    return ier;
  }
};

TEST_F(Phase34Driver, ResultsAsVolumeRecords) {
  struct Case {
    const char* name;
    hostmodel::V3 lo, hi;
    I4 code;
    std::vector<std::size_t> domains;  // faces of each domain of each result volume
  };
  const Case cases[] = {
      {"union of boxes apart", {20, 0, 0}, {30, 10, 10}, 1, {6, 6}},
      {"difference with a box inside", {2, 2, 2}, {8, 8, 8}, 3, {6, 6}},
      {"801 on boxes apart", {20, 0, 0}, {30, 10, 10}, 801, {6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (wb::WorkBaseNesting == 0) istini();
    const I4 a = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    const I4 b = load(hostmodel::box(c.lo, c.hi).volume);
    std::vector<I4> out;
    ResultCounts counts{-1, -1, -1};
    ASSERT_EQ(boolean(a, b, c.code, out, counts), 0);
    std::vector<std::size_t> domains;
    for (const I4 v : out)
      for (const Domain& d : domainsOf(v)) domains.push_back(d.size());
    EXPECT_EQ(domains, c.domains);
    EXPECT_EQ(counts.group0, I4(out.size()));
    EXPECT_EQ(I4(out.size()), c.code == 3 ? 1 : 2);
    EXPECT_EQ(wb::vol(a).I4VPR, -1);
    EXPECT_EQ(wb::vol(b).I4VPR, -1);
    expectConsistent();
    while (wb::WorkBaseNesting > 0) istdel();
    testsupport::expectSound();
  }
}

}  // namespace
