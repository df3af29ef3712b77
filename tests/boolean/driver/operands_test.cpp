// The operand-list wrapper (sweope): the result header it fills, its IER 6 and 343 rules,
// its request trace, its own list, the split tools of the split codes and their report,
// the erasure of the results on failure, and the work data base it closes.

#include "construct/construct.h"
#include "elements/registry.h"
#include "fixture.h"
#include "platform/cdb.h"

namespace {

using namespace bdtest;

struct Call {
  I4 rc, ier;
  std::vector<I4> entries;
  GrowList header;
};

Call sweep(I4 opcode, std::vector<I4> list1, std::vector<I4> list2, ResultList& result) {
  Call c{};
  I4 c1 = I4(list1.size()), c2 = I4(list2.size());
  c.rc = sweope(opcode, c1, list1.data(), c2, list2.data(), result.array, result.header, c.ier);
  c.entries = result.entries();
  c.header = result.header;
  return c;
}

bool live(I4 element) {
  I4 pointer = 0, e = 0;
  return giucnz(element, pointer, e) == 0;
}

const hostlog::Entry* lastTrace() { return hostlog::last(hostlog::Kind::Trace); }

TEST_F(Boolean, WrapperUnionOfDisjointSolids) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 b = num(hostmodel::cylinder({5, 5, 0}, {5, 5, 2}, 1).volume);
  ResultList result;
  result.header = GrowList{123, 4, 5, 6, 3};  // whatever the caller left: cleared at entry
  hostlog::clear();
  const Call c = sweep(1, {a}, {b}, result);
  EXPECT_EQ(c.rc, 0);
  EXPECT_EQ(c.ier, 0);
  EXPECT_EQ(c.entries, (std::vector<I4>{a, b}));
  EXPECT_EQ(c.header.count, 2);
  EXPECT_EQ(c.header.kind, 2);
  EXPECT_EQ(traceCodes("O_SWEOPE;"), (std::vector<I4>{-1}));
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  EXPECT_EQ(traceCodes("ISTDEL;").size(), 0u);
  result.release();
  testsupport::expectSound();
}

TEST_F(Boolean, WrapperEmptyIntersectionFails) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 b = num(hostmodel::box({3, 0, 0}, {4, 1, 1}).volume);
  ResultList result;
  hostlog::clear();
  const Call c = sweep(2, {a}, {b}, result);
  EXPECT_EQ(c.rc, 1);
  EXPECT_EQ(c.ier, 6);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "SWEOPE;");
  EXPECT_EQ(lastTrace()->code, 612);
  EXPECT_EQ(traceCodes("O_SWEOPE;"), (std::vector<I4>{-2}));
  EXPECT_TRUE(live(a) && live(b));
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  testsupport::expectSound();
}

// A late refusal (phase 5 standing in as one) is passed on, the model as it was.
TEST_F(Boolean, WrapperPassesPhase1sRefusalOn) {
  bd::phases().phase5 = &refusingPhase5;
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto cyl = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
  const std::size_t elements = hosttest::liveCount();
  ResultList result;
  hostlog::clear();
  const Call c = sweep(1, {num(box.volume)}, {num(cyl.volume)}, result);
  EXPECT_EQ(c.rc, 1);
  EXPECT_EQ(c.ier, 999);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 99907);
  EXPECT_EQ(c.header.count, 0);
  EXPECT_EQ(hosttest::liveCount(), elements);
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  testsupport::expectSound();
}

// Ten operands live in the wrapper's own words; an eleventh takes a table, the first
// allocation of the call.
TEST_F(Boolean, WrapperOwnListTakesATableBeyondTen) {
  std::vector<I4> boxes;
  for (int k = 0; k < 11; ++k) boxes.push_back(num(hostmodel::box({3.0 * k, 0, 0}, {3.0 * k + 1, 1, 1}).volume));
  const I4 other = num(hostmodel::box({0, 5, 0}, {1, 6, 1}).volume);
  for (const std::size_t n : {std::size_t(10), std::size_t(11)}) {
    SCOPED_TRACE(n);
    ResultList result;
    hostlog::clear();
    hosttest::refuseAllocation(1);
    const Call c = sweep(1, std::vector<I4>(boxes.begin(), boxes.begin() + long(n)), {other}, result);
    hosttest::refuseAllocation(0);
    const std::vector<I4> own = traceCodes("SWEOPE;");
    EXPECT_EQ(!own.empty() && own.back() == 3602, n == 11);
    if (n == 11) {
      EXPECT_EQ(c.ier, 36);
      EXPECT_TRUE(traceCodes("O_SWEOPE;").empty());
    }
    result.release();
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    // Without a refusal eleven make a union of twelve.
    if (n == 11) {
      const Call whole = sweep(1, boxes, {other}, result);
      EXPECT_EQ(whole.rc, 0);
      EXPECT_EQ(whole.header.count, 12);
      result.release();
    }
  }
}

// Codes 4, 8 and 9: a face of list1 goes to the driver as its split tool; the caller's list
// still names the face; the split is reported only when the report switch asks for it.
TEST_F(Scripted, WrapperSplitsFacesForTheSplitCodes) {
  for (const bool reported : {false, true}) {
    SCOPED_TRACE(reported ? "reported" : "not reported");
    host::reset();
    installScript();
    I4 on = reported ? 1 : 0, value = reported ? 1 : 0;
    swcxr1(1, on);
    swcrep(1, value);
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    const I4 face = num(hostmodel::squareFace({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 10, 10));
    const I4 solid = num(hostmodel::box({2, 2, 0}, {8, 8, 10}).volume);
    I4 loadedType = 0;
    script().phase1 = [&](I4, I&) {
      I4 pointer = 0, e = 0, subtype = 0;
      giucnz(wb::vol(1).IVJELO, pointer, e);
      lectyp(pointer, loadedType, subtype);
    };
    script().skins = [&](I4, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
      produce(result, produced, counts, {2}, {1, 0, 0}, ier);
    };
    script().phase5 = [&](I4, I4* volumes, ResultCounts&, I4, I&) {
      wb::vol(volumes[0]).IVJEL = num(hostmodel::box({2, 2, 0}, {8, 8, 5}).volume);
    };
    std::vector<I4> list1{face}, list2{solid};
    I4 c1 = 1, c2 = 1, ier = 0;
    ResultList result;
    EXPECT_EQ(sweope(8, c1, list1.data(), c2, list2.data(), result.array, result.header, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(list1[0], face);
    EXPECT_EQ(loadedType, 253);  // the split tool of a face is a VEL of that face
    I4 modifications = 0;
    for (const Record& r : reportRecords())
      if (r.type == 4 && r.number == face) ++modifications;
    EXPECT_EQ(modifications, reported ? 1 : 0);
    result.release();
    ZORRptObject::EndReport();
  }
}

// On failure the wrapper erases the result elements, of every group, and leaves an empty
// result header.
TEST_F(Scripted, WrapperErasesItsResultsOnFailure) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 b = num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume);
  std::vector<I4> written;
  // Pass 8 and pass 9 both find no skin: operand 2's volume goes to group 2.
  script().skins = [&](I4, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
    produce(result, produced, counts, {2}, {0, 0, 1}, ier);
  };
  script().phase5 = [&](I4, I4* volumes, ResultCounts&, I4, I&) {
    written.push_back(num(hostmodel::box({6, 6, 6}, {7, 7, 7}).volume));
    wb::vol(volumes[0]).IVJEL = written.back();
  };
  ResultList result;
  hostlog::clear();
  const Call c = sweep(8, {a}, {b}, result);
  EXPECT_EQ(c.rc, 1);
  EXPECT_EQ(c.ier, 343);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 34310);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_FALSE(live(written[0]));
  EXPECT_TRUE(live(a) && live(b));
  EXPECT_EQ(c.header.handle, 0);
  EXPECT_EQ(c.header.count, 0);
  EXPECT_EQ(c.header.capacity, 0);
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  testsupport::expectSound();
}

TEST_F(Scripted, WrapperFailuresBeforeTheDriver) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 plane = num(hostmodel::box({5, 5, 5}, {6, 6, 6}).planes[0]);
  struct Case {
    const char* name;
    I4 opcode;
    std::vector<I4> list1;
    I4 ier, code;
    I4 refusedDefinition;
  };
  for (const Case& c : std::vector<Case>{{"element unknown", 4, {a, 999999}, 23, 2309, 0},
                                         {"split tool refused", 9, {plane}, 200, 20003, 1}}) {
    SCOPED_TRACE(c.name);
    ResultList result;
    hostlog::clear();
    hosttest::refuseDefinitions(c.refusedDefinition);  // the split tool's first element
    const Call r = sweep(c.opcode, c.list1, {a}, result);
    hosttest::refuseDefinitions(0);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.ier, c.ier);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "SWEOPE;");
    EXPECT_EQ(lastTrace()->code, c.code);
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    EXPECT_EQ(traceCodes("ISTDEL;").size(), 0u);  // nothing opened, nothing closed
  }
}

}  // namespace
