// The Boolean driver (iss000): the trivial answer, the real phases' refusal of meeting
// operands, and with the phases scripted the pass mapping, the save and restore between
// passes, the result groups, the report modes, the migration mode, the retry after an
// emptied operand, the modes, the ges bytes, the work data base kept open, the operator
// rerun, phase 6, and the erasure of what a failed run wrote.

#include <algorithm>

#include "elements/growlist.h"
#include "fixture.h"
#include "platform/cdb.h"
#include "support/moving.h"
#include "support/refusal.h"

namespace {

using namespace bdtest;

struct Operands {
  std::vector<I4> list1, list2;
  I4 mode1 = 1, mode2 = 1;
};

struct Outcome {
  I4 ier;
  ResultCounts counts;
  std::vector<I4> entries;
  I4 count1, count2;
  std::vector<I4> list1, list2;
};

Outcome boolean(Operands ops, I4 opcode, ResultList& result, const std::vector<std::uint64_t>& options = {0, 0}) {
  Outcome o{};
  o.counts = ResultCounts{-1, -1, -1};
  I4 c1 = I4(ops.list1.size()), c2 = I4(ops.list2.size());
  auto opts = options;
  iss000(ops.list1.data(), ops.mode1, c1, ops.list2.data(), ops.mode2, c2, opcode, opts.data(), result.array,
         result.header, o.counts, o.ier);
  o.entries = result.entries();
  o.count1 = c1;
  o.count2 = c2;
  o.list1 = ops.list1;
  o.list2 = ops.list2;
  return o;
}

Outcome boolean(Operands ops, I4 opcode, const std::vector<std::uint64_t>& options = {0, 0}) {
  ResultList result;
  Outcome o = boolean(std::move(ops), opcode, result, options);
  result.release();
  return o;
}

const hostlog::Entry* lastTrace() { return hostlog::last(hostlog::Kind::Trace); }

// Two boxes that meet and two that do not.
struct Boxes {
  I4 a = num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  I4 b = num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume);
  I4 far = num(hostmodel::box({20, 0, 0}, {21, 1, 1}).volume);
};

// ---- without scripts ----

TEST_F(Boolean, DisjointOperandsAnsweredByTheirBoxes) {
  Boxes s;
  for (const I4 opcode : {1, 2, 3}) {
    SCOPED_TRACE(opcode);
    hostlog::clear();
    const Outcome o = boolean({{s.a}, {s.far}}, opcode);
    EXPECT_EQ(o.ier, 0);
    const std::vector<I4> expected = opcode == 1 ? std::vector<I4>{s.a, s.far}
                                     : opcode == 3 ? std::vector<I4>{s.a}
                                                   : std::vector<I4>{};
    EXPECT_EQ(o.entries, expected);
    EXPECT_EQ(o.counts.group0, I4(expected.size()));
    EXPECT_EQ(wb::WorkBaseNesting, 0);  // opened and closed again
    EXPECT_EQ(traceCodes("ISS100;").size(), 0u);
    testsupport::expectSound();
  }
}

// Meeting operands are loaded, checked and passed by phase 1; a later phase refuses (phase
// 5 standing in as a refusal), and nothing of the model changes.
TEST_F(Boolean, MeetingOperandsRefusedAfterPhase1) {
  bd::phases().phase5 = &refusingPhase5;
  Boxes s;
  const I4 cyl = num(hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume);
  const std::string before = hosttest::describe(hostmodel::ptr(s.a)) + hosttest::describe(hostmodel::ptr(cyl));
  const std::size_t live = hosttest::liveCount();
  R8 tolerance = 0.5;
  issgsg(1, tolerance);
  hostlog::clear();
  const Outcome o = boolean({{s.a}, {cyl}}, 1);
  EXPECT_EQ(o.ier, 999);
  EXPECT_TRUE(traceCodes("ISS100;").empty());
  const std::vector<I4> driver = traceCodes("ISS000;");
  ASSERT_EQ(driver.size(), 1u);
  EXPECT_GT(driver[0], 99903);  // a step after phase 1's
  EXPECT_LT(driver[0], 100000);
  EXPECT_DOUBLE_EQ(bd::booleanTolerance(), blk::TOL(1) / 10);
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  EXPECT_TRUE(o.entries.empty());
  EXPECT_EQ(hosttest::liveCount(), live);
  EXPECT_EQ(hosttest::describe(hostmodel::ptr(s.a)) + hosttest::describe(hostmodel::ptr(cyl)), before);
  testsupport::expectSound();
}

// ---- phases scripted ----

// The box test's failure is no failure of the Boolean: a refused table for its answer
// leaves the Boolean to the phases.
TEST_F(Scripted, RefusedTrivialAnswerLeftToThePhases) {
  Boxes s;
  ResultList result;
  hostlog::clear();
  hosttest::refuseAllocation(1);
  const Outcome o = boolean({{s.a}, {s.far}}, 1, result);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(traceCodes("ISS001;"), (std::vector<I4>{3604}));
  EXPECT_EQ(phaseCodes(), (std::vector<std::string>{"1:1", "2:1", "3:1", "5:1"}));
  EXPECT_TRUE(o.entries.empty());
  result.release();
  testsupport::expectSound();
}

TEST_F(Scripted, TrivialShortcutTakenOnlyWithoutPhaseOptions) {
  Boxes s;
  struct Case {
    const char* name;
    std::vector<Option> options;
    bool trivial;
    I4 nesting;  // open bases left
  };
  for (const Case& c : std::vector<Case>{{"no option", {}, true, 0},
                                         {"keep the base open", {{4, 1}}, true, 1},
                                         {"migration mode", {{5, 3}}, true, 0},
                                         {"forced skins", {{1, 0, 3}}, false, 0},
                                         {"face history", {{4, 1}, {3, 0, 4}}, false, 1}}) {
    SCOPED_TRACE(c.name);
    installScript();
    const Outcome o = boolean({{s.a}, {s.far}}, 1, optionList(c.options));
    EXPECT_EQ(o.ier, 0);
    EXPECT_EQ(script().calls.empty(), c.trivial);
    EXPECT_EQ(o.entries, c.trivial ? (std::vector<I4>{s.a, s.far}) : std::vector<I4>{});
    EXPECT_EQ(wb::WorkBaseNesting, c.nesting);
    while (wb::WorkBaseNesting > 0) istdel();
  }
}

TEST_F(Scripted, PassMapping) {
  Boxes s;
  struct Case {
    I4 opcode;
    std::vector<std::string> phases;  // phase:code, in call order
  };
  const std::vector<Case> cases{
      {1, {"1:1", "2:1", "3:1", "5:1"}},
      {4, {"1:4", "2:4", "3:8", "5:8", "3:9", "5:9"}},
      {104, {"1:104", "2:104", "3:108", "5:108", "3:109", "5:109"}},
      {610, {"1:108", "2:610", "3:8", "5:610", "3:9", "5:610"}},
      {611, {"1:108", "2:611", "3:108", "5:611", "3:109", "5:611"}},
      {401, {"1:401", "2:401", "3:1", "5:401"}},
      {403, {"1:403", "2:403", "3:3", "5:403"}},
      {601, {"1:601", "2:601", "3:1", "5:601"}},
      {8, {"1:8", "2:8", "3:8", "5:8"}},
      {120, {"1:120", "2:120", "3:120", "5:120"}},
      {701, {"1:701", "2:701", "4:701", "5:701"}},
      {806, {"1:806", "2:806", "4:806", "5:806"}},
      {400, {"1:400", "2:400", "3:400", "6:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    installScript();
    I4 phase4 = -1;
    script().phase5 = [&](I4, I4*, ResultCounts&, I4 flag, I&) { phase4 = flag; };
    const Outcome o = boolean({{s.a}, {s.b}}, c.opcode);
    EXPECT_EQ(o.ier, 0);
    EXPECT_EQ(phaseCodes(), c.phases);
    if (c.opcode != 400) {
      EXPECT_EQ(phase4, opcode::isPhase4(c.opcode) ? 1 : 0);
    }
    testsupport::expectSound();
  }
}

// The second pass runs on the work data base as phase 2 left it.
TEST_F(Scripted, SecondPassStartsFromTheSavedBase) {
  Boxes s;
  std::vector<I4> seen;
  script().skins = [&](I4 code, I4*, GrowList&, ResultCounts&, I&) {
    seen.push_back(wb::vol(1).I2VMOD);
    seen.push_back(wb::facTable().NBX);
    if (code == 8) {
      wb::vol(1).I2VMOD = 77;
      I4 f = 0, e = 0;
      istali(I4(Entity::FAC), f, e);
    }
  };
  script().phase2 = [&](I4, I&) { wb::vol(1).I2VMOD = 5; };
  const Outcome o = boolean({{s.a}, {s.b}}, 4);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(seen, (std::vector<I4>{5, 12, 5, 12}));
}

// Modes 2: VOL records in, VOL records out; no phase 5.  Group 0 of the first pass, groups
// 1 and 2 of the last, after the entries the list already held.
TEST_F(Scripted, ResultGroupsAppendedAfterTheListsEntries) {
  Boxes s;
  istini();
  I4 v1 = 0, v2 = 0, e = 0;
  ASSERT_EQ(istchx(s.a, 0, nullptr, v1, 0, e), 0);
  ASSERT_EQ(istchx(s.b, 0, nullptr, v2, 0, e), 0);
  struct Case {
    I4 opcode;
    std::vector<I4> first, last;
    ResultCounts firstGroups, lastGroups;
    std::vector<I4> appended;
    ResultCounts counts;
  };
  const std::vector<Case> cases{
      {4, {11, 12, 13}, {21, 22, 23, 24}, {1, 1, 1}, {2, 1, 1}, {11, 23, 24}, {1, 1, 1}},
      {104, {31, 32}, {41}, {2, 0, 0}, {0, 0, 1}, {31, 32, 41}, {2, 0, 1}},
      {1, {}, {51, 52, 53}, {}, {1, 1, 1}, {51, 52, 53}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    installScript();
    script().skins = [&](I4 code, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
      const bool first = opcode::twoPasses(c.opcode) && (code == 8 || code == 108);
      produce(result, produced, counts, first ? c.first : c.last, first ? c.firstGroups : c.lastGroups, ier);
    };
    ResultList result;
    result.hold({5, 6});
    const Outcome o = boolean({{v1}, {v2}, 2, 2}, c.opcode, result);
    EXPECT_EQ(o.ier, 0);
    std::vector<I4> expected{5, 6};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(o.entries, expected);
    EXPECT_EQ(o.counts.group0, c.counts.group0);
    EXPECT_EQ(o.counts.group1, c.counts.group1);
    EXPECT_EQ(o.counts.group2, c.counts.group2);
    for (const PhaseCall& call : script().calls) EXPECT_NE(call.phase, "5");
    EXPECT_EQ(wb::WorkBaseNesting, 1);  // the caller's base stays open
    result.release();
    testsupport::expectSound(hosttest::liveTableCount());
  }
}

// Mode 1: phase 5 writes each produced VOL record's element into IVJEL, which the result
// list receives.
TEST_F(Scripted, ElementsWrittenByPhase5AreTheResult) {
  Boxes s;
  const I4 written = num(hostmodel::box({1, 1, 1}, {2, 2, 2}).volume);
  script().skins = [&](I4, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
    produce(result, produced, counts, {1}, {1, 0, 0}, ier);
  };
  script().phase5 = [&](I4, I4* volumes, ResultCounts&, I4, I&) { wb::vol(volumes[0]).IVJEL = written; };
  const Outcome o = boolean({{s.a}, {s.b}}, 1);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(o.entries, (std::vector<I4>{written}));
  EXPECT_EQ(o.counts.group0, 1);
  testsupport::expectSound();
}

// Codes 701 and 702 report the produced elements with edge creations (istsui2 mode 7) and
// leave operand 2 out of the consumed operands; 801 reports with mode 3.
TEST_F(Scripted, ReportModes) {
  for (const I4 opcode : {701, 801}) {
    SCOPED_TRACE(opcode);
    host::reset();
    installScript();
    const auto face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 4);
    const auto tool = hostmodel::box({1, 1, -1}, {2, 2, 1});
    ASSERT_EQ(ZORRptObject::BeginReport(), 0);
    script().skins = [&](I4, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
      produce(result, produced, counts, {1}, {1, 0, 0}, ier);
    };
    // The face's first edge is new in the result and its twin a virtual one: an edge with
    // one adjacent face.
    script().phase5 = [&](I4, I4* volumes, ResultCounts&, I4, I&) {
      wb::vol(volumes[0]).IVJEL = num(face);
      wb::are(wb::loo(wb::fac(1).I4FLPR).I4LAPR).IAJELO = 0;
    };
    hostlog::clear();
    const Outcome o = boolean({{num(face)}, {num(tool.volume)}}, opcode);
    EXPECT_EQ(o.ier, 0);
    EXPECT_EQ(traceCodes("2_ISTSUI2_ONEFACEADJ;").size(), opcode == 701 ? 1u : 0u);
    bool toolFaceDeleted = false;
    for (const Record& r : reportRecords())
      for (const I4 n : r.listed)
        if (r.type == 1 && n == num(tool.faces[0])) toolFaceDeleted = true;
    EXPECT_EQ(toolFaceDeleted, opcode == 801);
    ZORRptObject::EndReport();
  }
}

// Tag 5 gives migrtj2 its mode after each pass (the last tag-5 option wins); modes above
// 21 are refused by migrtj2, failing the operation at step 1.
TEST_F(Scripted, MigrationModeFromTheLastTag5) {
  Boxes s;
  struct Case {
    const char* name;
    std::vector<Option> options;
    I4 ier;
  };
  for (const Case& c : std::vector<Case>{{"no tag 5", {{1, 0}}, 0},
                                         {"30 then 2", {{5, 30}, {1, 0}, {5, 2}}, 0},
                                         {"2 then 30", {{5, 2}, {4, 0}, {5, 30}}, 89},
                                         {"after another tag", {{2, 0, 3}, {5, 22}}, 89}}) {
    SCOPED_TRACE(c.name);
    installScript();
    hostlog::clear();
    const Outcome o = boolean({{s.a}, {s.b}}, 1, optionList(c.options));
    EXPECT_EQ(o.ier, c.ier);
    if (c.ier != 0) {
      EXPECT_EQ(traceCodes("ISS000;"), (std::vector<I4>{8901}));
    }
  }
}

TEST_F(Scripted, ModeAboveThreeRefused) {
  Boxes s;
  for (const auto& [m1, m2] : std::vector<std::pair<I4, I4>>{{4, 1}, {1, 4}, {2, 9}}) {
    SCOPED_TRACE(m1 * 10 + m2);
    hostlog::clear();
    const Outcome o = boolean({{s.a}, {s.b}, m1, m2}, 1);
    EXPECT_EQ(o.ier, 27);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISS000;");
    EXPECT_EQ(lastTrace()->code, 2711);
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    EXPECT_EQ(traceCodes("ISTDEL;").size(), 0u);  // closed only what it opened
  }
}

// Modes (1, 2): operand 2's list holds VOL records, which are not reported as consumed
// model elements; phase 5 does not run and the result holds VOL records.
TEST_F(Scripted, RecordOperandsNotReportedAsConsumedElements) {
  Boxes s;
  istini();
  // The VOL record given bears the number of a solid of the model that takes no part.
  I4 v = 0, e = 0;
  while (v < s.far) ASSERT_EQ(istali(I4(Entity::VOL), v, e), 0);
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  script().skins = [&](I4, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
    produce(result, produced, counts, {v}, {1, 0, 0}, ier);
  };
  const Outcome o = boolean({{s.a}, {v}, 1, 2}, 1);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(o.entries, (std::vector<I4>{v}));
  for (const PhaseCall& c : script().calls) EXPECT_NE(c.phase, "5");
  // Only the faces of operand 1 are recorded as erased.
  std::vector<I4> faces;
  I4 pointer = 0;
  giucnz(s.a, pointer, e);
  I4 n = 0;
  lectp0(pointer, n);
  std::vector<I4> parts(std::size_t(n), 0);
  lectp1(pointer, n, parts.data());
  for (const I4 p : parts) faces.push_back(num(p));
  for (const Record& r : reportRecords()) {
    EXPECT_EQ(r.type, 1);
    for (const I4 listed : r.listed) EXPECT_NE(std::find(faces.begin(), faces.end(), listed), faces.end()) << listed;
  }
  EXPECT_EQ(wb::WorkBaseNesting, 1);
}

// VOL record numbers given as operands must name records of the open work data base.
TEST_F(Scripted, RecordNumbersOutsideTheTableRefused) {
  Boxes s;
  istini();
  I4 v = 0, e = 0;
  ASSERT_EQ(istchx(s.a, 0, nullptr, v, 0, e), 0);
  struct Case {
    Operands ops;
    I4 code;
  };
  for (const Case& c : std::vector<Case>{{{{v}, {2}, 2, 2}, 16102},
                                         {{{0}, {v}, 3, 2}, 16101},
                                         {{{s.b}, {-1}, 1, 3}, 16102}}) {
    SCOPED_TRACE(c.code);
    installScript();
    hostlog::clear();
    const Outcome o = boolean(c.ops, 1);
    EXPECT_EQ(o.ier, 161);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->code, c.code);
    EXPECT_TRUE(script().calls.empty());
  }
}

TEST_F(Scripted, GesFlagBytesClearedDuringTheOperationAndRestored) {
  Boxes s;
  std::uint8_t* flags[2] = {reinterpret_cast<std::uint8_t*>(blk::ges() + blk::decale(3) + 859),
                            reinterpret_cast<std::uint8_t*>(blk::ges() + blk::decale(3) + 867)};
  struct Case {
    const char* name;
    Operands ops;
    I4 phase1Ier;
    I4 ier;
  };
  for (const Case& c : std::vector<Case>{{"trivial answer", {{s.a}, {s.far}}, 0, 0},
                                         {"phases", {{s.a}, {s.b}}, 0, 0},
                                         {"phase 1 fails", {{s.a}, {s.b}}, 14, 14},
                                         {"mode refused", {{s.a}, {s.b}, 5, 1}, 0, 27}}) {
    SCOPED_TRACE(c.name);
    installScript();
    *flags[0] = 0x5A;
    *flags[1] = 0xA5;
    std::vector<int> during;
    script().phase1 = [&](I4, I& ier) {
      during = {*flags[0], *flags[1]};
      ier = c.phase1Ier;
    };
    const Outcome o = boolean(c.ops, 1);
    EXPECT_EQ(o.ier, c.ier);
    if (!during.empty()) {
      EXPECT_EQ(during, (std::vector<int>{0, 0}));
    }
    EXPECT_EQ(*flags[0], 0x5A);
    EXPECT_EQ(*flags[1], 0xA5);
  }
}

// Tag 4 = 1 keeps the work data base open after the operation, whatever its end; anything
// else closes it.
TEST_F(Scripted, WorkBaseKeptOpenOnlyByTag4) {
  Boxes s;
  struct Case {
    const char* name;
    std::vector<Option> options;
    I4 phase2Ier;
    I4 nesting;
  };
  for (const Case& c : std::vector<Case>{{"tag 4 = 1", {{4, 1}}, 0, 1},
                                         {"tag 4 = 1, phase 2 fails", {{4, 1}}, 23, 1},
                                         {"tag 4 = 0", {{4, 0}, {4, 1}}, 0, 0},
                                         {"another option", {{1, 0}}, 23, 0}}) {
    SCOPED_TRACE(c.name);
    installScript();
    script().phase2 = [&](I4, I& ier) { ier = c.phase2Ier; };
    const Outcome o = boolean({{s.a}, {s.b}}, 1, optionList(c.options));
    EXPECT_EQ(o.ier, c.phase2Ier);
    EXPECT_EQ(wb::WorkBaseNesting, c.nesting);
    if (c.nesting == 1) {
      EXPECT_EQ(wb::volTable().NBX, 2);  // both operands still loaded
      istdel();
    }
    testsupport::expectSound();
  }
}

// ---- emptied operands (phase 1 answers 142) ----

// Phase 1 empties the VOL records named, the first time it is called, and answers 142.
void emptyOnFirstCall(std::vector<I4> volumes) {
  script().phase1 = [volumes, calls = 0](I4, I& ier) mutable {
    if (calls++ > 0) return;
    for (const I4 v : volumes) wb::vol(v).I4VPR = 0;
    ier = 142;
  };
}

TEST_F(Scripted, EmptiedOperandsRetriedWithoutThem) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 c = num(hostmodel::box({1, 1, 1}, {2, 2, 2}).volume);
  const I4 b = num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume);
  emptyOnFirstCall({2});  // c, the second solid of list1
  const Outcome o = boolean({{a, c}, {b}}, 1);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(o.count1, 1);
  EXPECT_EQ(o.list1[0], a);
  ASSERT_GE(script().calls.size(), 2u);
  EXPECT_EQ(script().calls[0].count1, 2);
  EXPECT_EQ(script().calls[1].phase, "1");
  EXPECT_EQ(script().calls[1].count1, 1);
  EXPECT_EQ(wb::WorkBaseNesting, 0);
  testsupport::expectSound();
}

TEST_F(Scripted, OneSideEmptiedAnswersWithTheSurvivors) {
  const I4 a = num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 c = num(hostmodel::box({1, 1, 1}, {2, 2, 2}).volume);
  const I4 b = num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume);
  struct Case {
    const char* name;
    I4 opcode;
    std::vector<I4> emptied;  // VOL records: a 1, c 2, b 3
    std::vector<I4> entries;
  };
  for (const Case& t : std::vector<Case>{{"union, operand 2 emptied", 1, {3}, {a, c}},
                                         {"union, operand 1 emptied", 1, {1, 2}, {b}},
                                         {"difference, operand 2 emptied", 3, {3}, {a, c}},
                                         {"difference, operand 1 emptied", 3, {1, 2}, {}},
                                         {"intersection, operand 2 emptied", 2, {3}, {}},
                                         {"intersection, operand 1 emptied", 2, {2, 1}, {}},
                                         {"split, operand 2 emptied", 4, {3}, {a, c}},
                                         {"both emptied", 1, {1, 2, 3}, {}}}) {
    SCOPED_TRACE(t.name);
    installScript();
    emptyOnFirstCall(t.emptied);
    ResultList result;
    result.hold({9});
    const Outcome o = boolean({{a, c}, {b}}, t.opcode, result);
    EXPECT_EQ(o.ier, 0);
    std::vector<I4> expected{9};
    expected.insert(expected.end(), t.entries.begin(), t.entries.end());
    EXPECT_EQ(o.entries, expected);
    EXPECT_EQ(o.counts.group0, I4(t.entries.size()));
    EXPECT_EQ(o.counts.group1, 0);
    EXPECT_EQ(o.counts.group2, 0);
    EXPECT_EQ(o.count1, 2);  // the caller's counts are left as they were
    EXPECT_EQ(o.count2, 1);
    EXPECT_EQ(script().calls.size(), 1u);
    result.release();
    testsupport::expectSound();
  }
}

TEST_F(Scripted, Code142WithoutAnEmptiedOperandFails) {
  Boxes s;
  script().phase1 = [](I4, I& ier) { ier = 142; };
  hostlog::clear();
  Outcome o = boolean({{s.a}, {s.b}}, 1);
  EXPECT_EQ(o.ier, 142);
  EXPECT_EQ(traceCodes("ISS000;"), (std::vector<I4>{14203}));
  // With VOL records as operands 142 is not handled either.
  istini();
  I4 v1 = 0, v2 = 0, e = 0;
  ASSERT_EQ(istchx(s.a, 0, nullptr, v1, 0, e), 0);
  ASSERT_EQ(istchx(s.b, 0, nullptr, v2, 0, e), 0);
  emptyOnFirstCall({v2});
  hostlog::clear();
  o = boolean({{v1}, {v2}, 2, 2}, 1);
  EXPECT_EQ(o.ier, 142);
  EXPECT_EQ(traceCodes("ISS000;"), (std::vector<I4>{14203}));
}

// ---- the end of an operation ----

TEST_F(Scripted, Code400EndsInPhase6) {
  Boxes s;
  script().skins = [&](I4, I4*, GrowList&, ResultCounts& counts, I&) { counts = ResultCounts{0, 0, 4}; };
  script().phase6 = [&](I4, I4* result, GrowList& list, I& ier) {
    ASSERT_EQ(soral2(result, list, list.count + 1, 0, ier), 0);
    growlist::entryAtPosition<I4>(result, list, ++list.count) = 4321;
  };
  ResultList result;
  // A tag-5 mode that migrtj2 would refuse: it is not called.
  const Outcome o = boolean({{s.a}, {s.b}}, 400, result, optionList({{5, 40}}));
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(phaseCodes(), (std::vector<std::string>{"1:400", "2:400", "3:400", "6:4"}));
  EXPECT_EQ(o.entries, (std::vector<I4>{4321}));
  EXPECT_EQ(o.counts.group0, -1);  // not written
  result.release();
  hostlog::clear();
  script().phase6 = [](I4, I4*, GrowList&, I& ier) { ier = 15; };
  EXPECT_EQ(boolean({{s.a}, {s.b}}, 400).ier, 15);
  EXPECT_EQ(traceCodes("ISS000;"), (std::vector<I4>{1512}));
}

TEST_F(Scripted, FailuresTracedWithTheirStep) {
  Boxes s;
  struct Case {
    const char* name;
    int phase;
    I4 ier, code, returned;
  };
  for (const Case& c : std::vector<Case>{{"phase 1", 1, 23, 2303, 23},
                                         {"phase 2", 2, 14, 1404, 14},
                                         {"phase 3", 3, 114, 11405, 114},
                                         {"phase 5", 5, 15, 1507, 15},
                                         {"negative", 2, -3, -296, 89}}) {
    SCOPED_TRACE(c.name);
    installScript();
    auto set = [&](I& ier) { ier = c.ier; };
    if (c.phase == 1) script().phase1 = [&](I4, I& ier) { set(ier); };
    if (c.phase == 2) script().phase2 = [&](I4, I& ier) { set(ier); };
    if (c.phase == 3) script().skins = [&](I4, I4*, GrowList&, ResultCounts&, I& ier) { set(ier); };
    if (c.phase == 5) script().phase5 = [&](I4, I4*, ResultCounts&, I4, I& ier) { set(ier); };
    hostlog::clear();
    const Outcome o = boolean({{s.a}, {s.b}}, 1);
    EXPECT_EQ(o.ier, c.returned);
    EXPECT_EQ(traceCodes("ISS000;"), (std::vector<I4>{c.code}));
    EXPECT_EQ(wb::WorkBaseNesting, 0);
    testsupport::expectSound();
  }
}

TEST_F(Scripted, OperatorRerunAfterAFailure) {
  Boxes s;
  I4 four = 4, two = 2, e = 0;
  toudiss(1, four, two, e);
  script().phase2 = [calls = 0](I4, I& ier) mutable {
    if (calls++ == 0) ier = 23;
  };
  hostlog::clear();
  const Outcome o = boolean({{s.a}, {s.b}}, 1);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Operator, "BOOL KO : ENTER=RELANCE;"), 1u);
  EXPECT_EQ(hosttest::operatorCalls(), 1);
  EXPECT_EQ(traceCodes("ISS000;"), (std::vector<I4>{2304}));
  EXPECT_EQ(std::count_if(script().calls.begin(), script().calls.end(),
                          [](const PhaseCall& c) { return c.phase == "1"; }),
            2);
}

// The failure element list as the host reads it: mode, then the entries.
std::vector<I4> failureRecord() {
  const bt::FailureElementList& f = bt::failureElements;
  std::vector<I4> out{f.mode};
  const I4* entries = f.handle != 0 ? reinterpret_cast<const I4*>(blk::dataWord(f.start)) : nullptr;
  for (I4 k = 0; entries != nullptr && k < f.countA + f.countB; ++k) out.push_back(entries[k]);
  return out;
}

// Phase 1 records a failure of its own (face pair `a`, `b`) and fails with IER 55.
void failInPhase1(I4 a, I4 b) {
  script().phase1 = [a, b](I4, I& ier) {
    const I4 faces[2] = {a, b};
    I4 e = 0;
    isterw1(2, 1, 1, faces, 0, e);
    ier = 55;
  };
}

// Every run starts with an empty failure element list: after a failed call it holds that
// call's failure and is the only table alive, after a successful one it is empty.
TEST_F(Scripted, EachRunRecordsItsOwnFailure) {
  Boxes s;
  failInPhase1(101, 102);
  EXPECT_EQ(boolean({{s.a}, {s.b}}, 1).ier, 55);
  EXPECT_EQ(failureRecord(), (std::vector<I4>{2, 101, 102}));
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  failInPhase1(201, 202);
  EXPECT_EQ(boolean({{s.a}, {s.b}}, 1).ier, 55);
  EXPECT_EQ(failureRecord(), (std::vector<I4>{2, 201, 202}));
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  script().phase1 = nullptr;
  EXPECT_EQ(boolean({{s.a}, {s.b}}, 1).ier, 0);
  EXPECT_EQ(failureRecord(), (std::vector<I4>{0}));
  EXPECT_EQ(bt::failureElements.handle, 0);
  EXPECT_EQ(bt::failureElements.taken, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// The host emptied between two failed Booleans: the first one's table is forgotten, not
// freed (no warning of an unknown handle), and the second records its own failure.
TEST_F(Scripted, RunAfterTheHostWasEmptiedRecordsItsOwnFailure) {
  failInPhase1(101, 102);
  {
    Boxes s;
    EXPECT_EQ(boolean({{s.a}, {s.b}}, 1).ier, 55);
  }
  ASSERT_NE(bt::failureElements.handle, 0);
  host::reset();
  installScript();
  failInPhase1(301, 302);
  Boxes s;
  EXPECT_EQ(boolean({{s.a}, {s.b}}, 1).ier, 55);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
  EXPECT_EQ(failureRecord(), (std::vector<I4>{2, 301, 302}));
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
  isterz1();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);
}

// The operator's rerun is a run of its own: the list holds the rerun's failure (the
// operator switch put back during the rerun, so that it is the last).
TEST_F(Scripted, OperatorRerunRecordsItsOwnFailure) {
  Boxes s;
  I4 four = 4, two = 2, e = 0;
  toudiss(1, four, two, e);
  script().phase1 = [calls = 0](I4, I& ier) mutable {
    const I4 faces[2] = {calls == 0 ? 101 : 401, 102};
    I4 status = 0, off = 0, operatorSwitch = 4;
    if (calls++ == 1) toudiss(1, operatorSwitch, off, status);
    isterw1(2, 1, 1, faces, 0, status);
    ier = 55;
  };
  EXPECT_EQ(boolean({{s.a}, {s.b}}, 1).ier, 55);
  EXPECT_EQ(hosttest::operatorCalls(), 1);
  EXPECT_EQ(failureRecord(), (std::vector<I4>{2, 401, 102}));
  EXPECT_EQ(hosttest::liveTableCount(), 1u);
}

// A run that fails after phase 5 wrote elements erases them: the first pass's when the
// second fails, the pass's own when reporting or phase 5 itself fails later.
TEST_F(Scripted, FailedRunErasesTheElementsPhase5Wrote) {
  Boxes s;
  struct Case {
    const char* name;
    I4 opcode;
    bool secondPassFails, phase5Fails;
    std::vector<Option> options;
  };
  for (const Case& c : std::vector<Case>{{"second pass fails", 4, true, false, {}},
                                         {"phase 5 fails after writing", 1, false, true, {}},
                                         {"migration refused", 1, false, false, {{5, 50}}}}) {
    SCOPED_TRACE(c.name);
    installScript();
    std::vector<I4> written;
    script().skins = [&](I4 code, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
      if (code == 9 && c.secondPassFails) {
        ier = 114;
        return;
      }
      I4 v = 0;
      istali(I4(Entity::VOL), v, ier);
      wb::vol(v) = VolRecord{};
      produce(result, produced, counts, {v}, {1, 0, 0}, ier);
    };
    script().phase5 = [&](I4, I4* volumes, ResultCounts&, I4, I& ier) {
      written.push_back(num(hostmodel::box({1, 1, 1}, {2, 2, 2}).volume));
      wb::vol(volumes[0]).IVJEL = written.back();
      if (c.phase5Fails) ier = 15;
    };
    const std::size_t volumes = hosttest::liveCount(7);
    const Outcome o = boolean({{s.a}, {s.b}}, c.opcode, optionList(c.options));
    EXPECT_NE(o.ier, 0);
    ASSERT_FALSE(written.empty());
    for (const I4 w : written) {
      I4 pointer = 0, e = 0;
      EXPECT_NE(giucnz(w, pointer, e), 0) << "element " << w << " left in the model";
    }
    EXPECT_EQ(hosttest::liveCount(7), volumes);
    for (const I4 operand : {s.a, s.b}) {
      I4 pointer = 0, e = 0;
      EXPECT_EQ(giucnz(operand, pointer, e), 0);
    }
    testsupport::expectSound();
  }
}

// Each allocation of a whole operation refused in turn: IER 36, no table left, the
// operands unchanged.
TEST_F(Scripted, EachAllocationRefusedInTurn) {
  ZORK7_SKIP_WHOLE_BOOLEAN_REFUSALS_WHEN_MOVING();
  const I4 a = num(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 a2 = num(hostmodel::box({0, 0, 11}, {1, 1, 12}).volume);
  const I4 b = num(hostmodel::box({5, 5, 5}, {15, 15, 15}).volume);
  const I4 b2 = num(hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume);
  // The operands' own records stand for the result: phase 5 leaves their elements.
  script().skins = [&](I4, I4* result, GrowList& produced, ResultCounts& counts, I& ier) {
    produce(result, produced, counts, {1, 3}, {1, 0, 1}, ier);
  };
  std::string before;
  for (const I4 e : {a, a2, b, b2}) before += hosttest::describe(hostmodel::ptr(e)) + "\n";
  const std::size_t live = hosttest::liveCount();
  struct Case {
    const char* name;
    I4 opcode;
    std::vector<Option> options;
  };
  for (const Case& c : std::vector<Case>{{"one pass", 1, {}}, {"two passes", 4, {}}, {"kept open", 3, {{4, 1}}}}) {
    SCOPED_TRACE(c.name);
    ResultList result;
    I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          while (wb::WorkBaseNesting > 0) istdel();
          result.release();
        },
        [&] {
          hostlog::clear();
          std::vector<I4> l1{a, a2}, l2{b, b2};
          I4 c1 = 2, c2 = 2, ier = 0;
          ResultCounts counts{};
          auto opts = optionList(c.options);
          iss000(l1.data(), 1, c1, l2.data(), 1, c2, c.opcode, opts.data(), result.array, result.header, counts,
                 ier);
          EXPECT_EQ(l1, (std::vector<I4>{a, a2}));
          EXPECT_EQ(l2, (std::vector<I4>{b, b2}));
          EXPECT_TRUE(traceCodes("ISTDEL;").empty());  // it closes only what it opened
          if (ier != 0) {
            EXPECT_EQ(result.header.count, 0);
            // Traced at one of the steps that take tables: loading, phase 3's list, the
            // save or restore, the operand tables.
            const std::vector<I4> codes = traceCodes("ISS000;");
            EXPECT_EQ(codes.size(), 1u);
            const I4 code = codes.empty() ? 0 : codes[0];
            EXPECT_TRUE(code == 3601 || code == 3602 || code == 3605 || code == 3606 || code == 3609 ||
                        code == 3610)
                << code;
          }
          while (wb::WorkBaseNesting > 0) istdel();
          return ier;
        },
        36,
        [&] {
          std::string after;
          for (const I4 e : {a, a2, b, b2}) after += hosttest::describe(hostmodel::ptr(e)) + "\n";
          EXPECT_EQ(after, before);
          EXPECT_EQ(hosttest::liveCount(), live);
          EXPECT_TRUE(hosttest::checkStore().empty());
          EXPECT_TRUE(hosttest::checkMemory().empty());
          result.release();
        },
        // The load check records the model edges of twins of one sense, each the fault it
        // answers anyway: a refused record list costs nothing else.
        [] { return traceCodes("ISTRCW;") == std::vector<I4>{3601}; });
    EXPECT_GT(requests, 10);
  }
}

}  // namespace
