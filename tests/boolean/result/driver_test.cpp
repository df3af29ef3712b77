// Phase 5 behind the Boolean driver: phases 1 to 3 stand in for the ones not written yet
// (the pieces laid as the loader lays them, the face x = 10 of the first box cut as phase
// 2 leaves it, one result volume as phase 3 makes it); phase 5 writes it, the driver hands
// it over and reports it, in model elements only.

#include <algorithm>
#include <cstring>

#include "boolean/driver/driver.h"
#include "boolean/driver/state.h"
#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "platform/sysserv.h"
#include "report/glue.h"
#include "report/rptobject.h"

namespace {

using namespace p5test;
using handlaid::P3;

struct Stage {
  I4 faceX10 = 0;  // model face x = 10 of the first box
  I4 operand1 = 0;
} stage;

void phase1(const I4* list1, cI, const I4*, cI, cI, cI, V, TwinFaceList&, EdgeCellTable&, VertexCellTable&,
            WorkAreaBlock&, I ier) {
  ier = 0;
  stage.operand1 = list1[0];
  bttest::layEdgePieces();
}

I4 phase2(const I4*, cI, const I4*, cI, cI, WorkAreaBlock&, I ier) {
  ier = 0;
  const I4 f = handlaid::facOf(stage.faceX10);
  const handlaid::Split s1 = handlaid::split(handlaid::edgeBetween(f, P3{10, 0, 0}, P3{10, 10, 0}), P3{10, 5, 0});
  const handlaid::Split s2 = handlaid::split(handlaid::edgeBetween(f, P3{10, 0, 10}, P3{10, 10, 10}), P3{10, 5, 10});
  handlaid::cut(s1.first, s2.first);
  return 0;
}

void phase3(WorkAreaBlock&, const I4*, cI, const I4*, cI, TwinFaceList&, cI, V, I4* result, GrowList& produced,
            ResultCounts& counts, I ier) {
  ier = 0;
  const I4 r = resultOf(stage.operand1);
  if (altes(result, 2, 1, produced.start, produced.handle) != 0) {
    ier = 36;
    return;
  }
  produced.capacity = 1;
  produced.count = 1;
  growlist::entryAtPosition<I4>(result, produced, 1) = r;
  counts = ResultCounts{1, 0, 0};
}

class Driven : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    bd::phases().phase1 = &phase1;
    bd::phases().phase2 = &phase2;
    bd::phases().phase3 = &phase3;
  }
  void TearDown() override {
    bd::phases() = bd::builtPhases();
    while (wb::WorkBaseNesting > 0) istdel();
    ZORRptObject::EndReport();
  }
};

TEST_F(Driven, ResultWrittenHandedOverAndReported) {
  const hostmodel::Box a = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const hostmodel::Box b = hostmodel::box({5, 5, 5}, {15, 15, 15});
  stage.faceX10 = a.faces[1];
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  I4 list1[1] = {num(a.volume)}, list2[1] = {num(b.volume)};
  I4 n1 = 1, n2 = 1;
  // an option of a tag the driver does not read: no answer by boxes
  std::vector<std::uint64_t> options{1, 2u | (9u << 16), 0, 0};
  I4* result = hosttest::area<I4>(4);
  GrowList header{0, 0, 0, 0, 2};
  ResultCounts counts{};
  I4 ier = -5;
  iss000(list1, 1, n1, list2, 1, n2, 1, options.data(), result, header, counts, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(header.count, 1);
  EXPECT_EQ(counts.group0, 1);
  const I4 volume = growlist::entryAtPosition<I4>(result, header, 1);
  const I4 p = ptr(volume);
  EXPECT_EQ(elemtype::resolvedType(p), 7);
  // the report: each record names model faces and edges, no work-base number
  I4 n = 0;
  istenb(n);
  EXPECT_GT(n, 0);
  std::size_t deleted = 0;
  std::vector<I4> modified;
  for (I4 k = 1; k <= n; ++k) {
    I4 type = 0, e = 0, count = 0, kind = 0, t = 0, number = 0;
    istere(k, type, e);
    if (type == 4) {
      isterm0(k, count, kind, t, number, e);
      modified.push_back(number);
      I4 pointer = 0;
      EXPECT_EQ(giucnz(number, pointer, e), 0) << number;
    }
    if (type == 1) {
      isterd0(k, count, e);
      ++deleted;
    }
    for (I4 i = 1; i <= count; ++i) {
      I4 lk = 0, lt = 0, ln = 0;
      isterli(k, i, lk, lt, ln, e);
      EXPECT_LT(ln, 100000000) << "record " << k;
      EXPECT_TRUE(lt == 6 || lt == 3) << lt;
    }
  }
  // the cut face into each of its two pieces, and its two neighbours across the split edges
  std::sort(modified.begin(), modified.end());
  std::vector<I4> expected{num(a.faces[1]), num(a.faces[1]), num(a.faces[4]), num(a.faces[5])};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(modified, expected);
  // the second box, not in this result, is consumed: its six faces deleted
  EXPECT_EQ(deleted, 6u);
  ZORRptObject::EndReport();
  if (header.handle != 0) detes(header.handle);
  const Written w = check(p);
  EXPECT_EQ(w.faces, 7);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-9 * 1000.0);
  testsupport::expectSound();
}

}  // namespace
