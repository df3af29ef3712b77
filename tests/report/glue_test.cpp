// The glue of the procedural routines: recording, reading back by position, editing,
// queries, traces, and the frozen report.

#include <functional>
#include <string_view>

#include "report_fixture.h"

using namespace rpttest;

namespace {

class ReportGlue : public ReportTest {
 protected:
  I4 ier = -1;
  I4 status = -1;
};

// Reads every field of the record at a position through the readers of its type.
std::string readBack(I4 p) {
  I4 ier = 0, type = 0, kind = 0, t = 0, number = 0, count = 0, info = 0;
  if (istere(p, type, ier) != 0) return "ier " + std::to_string(ier);
  const auto elt = [&](I4 (*reader)(cI, cI, I, I, I, I), I4 i) {
    I4 k = 0, ty = 0, nu = 0, e = 0;
    reader(p, i, k, ty, nu, e);
    return std::to_string(nu) + "(" + std::to_string(ty) + "," + std::to_string(k) + ")";
  };
  std::string s;
  switch (type) {
    case 1:
      isterd0(p, count, ier);
      s = "D";
      for (I4 i = 1; i <= count; ++i) s += " " + elt(isterd1, i);
      break;
    case 2:
      istera0(p, count, kind, t, number, ier);
      s = "A";
      for (I4 i = 1; i <= count; ++i) s += " " + elt(istera1, i);
      s += " > " + std::to_string(number) + "(" + std::to_string(t) + "," + std::to_string(kind) + ")";
      break;
    case 3:
      isterc0(p, kind, t, number, info, count, ier);
      s = "C " + std::to_string(number) + "(" + std::to_string(t) + "," + std::to_string(kind) + ") #" +
          std::to_string(info) + " <";
      for (I4 i = 1; i <= count; ++i) s += " " + elt(isterc1, i);
      break;
    case 4:
      isterm0(p, count, kind, t, number, ier);
      s = "M " + std::to_string(number) + "(" + std::to_string(t) + "," + std::to_string(kind) + ") >";
      for (I4 i = 1; i <= count; ++i) s += " " + elt(isterm1, i);
      break;
    default:
      s = "type " + std::to_string(type);
  }
  // isterli reads the same list whatever the type.
  for (I4 i = 1;; ++i) {
    I4 k = 0, ty = 0, nu = 0, e = 0;
    if (isterli(p, i, k, ty, nu, e) != 0) {
      s += " |" + std::to_string(i - 1) + " e" + std::to_string(e);
      break;
    }
  }
  return s;
}

TEST_F(ReportGlue, RecordsAreMadeAndReadBackByPosition) {
  ASSERT_EQ(istocr(&status), 0);
  EXPECT_EQ(status, 0);
  const I4 types[] = {6, -2};
  const I4 parents[] = {1, 2};
  const I4 results[] = {14, 15};
  const I4 merged[] = {3, 4};
  EXPECT_EQ(istece(1, 0, 0, 11, 0, 3, 20, 2, types, parents, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(istece3(0, 0, 0, 12, 0, 3, 21, 1, 2, types, parents, ier), 0);
  EXPECT_EQ(istecu(1, 6, 12, 2, results, 0, ier), 0);
  EXPECT_EQ(istesu(0, 5, 9, 2, merged, 0, ier), 0);
  EXPECT_EQ(istesu(0, 70000, 0, 2, merged, 0, ier), 0);  // type narrowed to 16 bits
  I4 n = -1;
  istenb(n);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(readBack(1), "C 20(3,1) #11 < 1(6,1) 2(-2,1) |2 e6");
  EXPECT_EQ(readBack(2), "C 21(3,0) #12 < 1(6,1) 2(-2,1) |2 e6");
  EXPECT_EQ(readBack(3), "M 12(6,1) > 14(6,1) 15(6,1) |2 e6");
  EXPECT_EQ(readBack(4), "A 3(5,0) 4(5,0) > 9(5,0) |2 e6");
  EXPECT_EQ(readBack(5), "D 3(4464,0) 4(4464,0) |2 e6");
  EXPECT_EQ(istodl(), 0);
  istenb(n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ZORRptObject::GetCurrentReport(), nullptr);
}

TEST_F(ReportGlue, ReadersAnswerTheirCodesWithClearedOutputs) {
  I4 k = 9, t = 9, x = 9, c = 9, info = 9;
  // Without a report every position answers 3.
  EXPECT_EQ(isterd0(1, c, ier), 1);
  EXPECT_EQ(ier, 3);
  EXPECT_EQ(c, 0);
  ASSERT_EQ(istocr(&status), 0);
  const I4 two[] = {1, 2};
  istece(0, 0, 0, 5, 0, 6, 10, 2, nullptr, two, ier);  // 1: creation (no types given: type 0)
  istesu(0, 6, 7, 1, two, 0, ier);                     // 2: absorption
  istesu(0, 6, 0, 1, two, 0, ier);                     // 3: deletion, made inactive
  ZORRptObject::TheCurrentReport->Append(nullptr);     // 4: null entry
  EXPECT_EQ(istefo(3, ier), 0);
  struct Case {
    const char* call;
    std::function<I4(I4&)> run;
    I4 code;
  };
  const Case cases[] = {
      {"isterc1 i=0", [&](I4& e) { return isterc1(1, 0, k, t, x, e); }, 6},
      {"isterc1 i=3", [&](I4& e) { return isterc1(1, 3, k, t, x, e); }, 6},
      {"isterc1 on an absorption", [&](I4& e) { return isterc1(2, 1, k, t, x, e); }, 5},
      {"istera0 on an inactive record", [&](I4& e) { return istera0(3, c, k, t, x, e); }, 5},
      {"isterli on an inactive record", [&](I4& e) { return isterli(3, 1, k, t, x, e); }, 5},
      {"isterm0 on a creation", [&](I4& e) { return isterm0(1, c, k, t, x, e); }, 5},
      {"isterd1 at position 0", [&](I4& e) { return isterd1(0, 1, k, t, x, e); }, 4},
      {"isterc0 beyond the size", [&](I4& e) { return isterc0(5, k, t, x, info, c, e); }, 4},
      {"isterc0 on a null entry", [&](I4& e) { return isterc0(4, k, t, x, info, c, e); }, 3},
      {"type of a null entry (istere)", [&](I4& e) { return istere(4, t, e); }, 3},
      {"istemz on an absorption", [&](I4& e) { return istemz(2, 1, e); }, 9},
      {"istefo on a null entry", [&](I4& e) { return istefo(4, e); }, 3},
      {"istecv beyond the size", [&](I4& e) { return istecv(9, 0, nullptr, nullptr, e); }, 4},
  };
  for (const Case& cs : cases) {
    k = t = x = c = info = 9;
    I4 e = -1;
    EXPECT_EQ(cs.run(e), 1) << cs.call;
    EXPECT_EQ(e, cs.code) << cs.call;
    if (std::string_view(cs.call).starts_with("ister")) {
      EXPECT_EQ(k, 0) << cs.call;
      EXPECT_EQ(t, 0) << cs.call;
      EXPECT_EQ(x, 0) << cs.call;
    }
  }
  // An inactive record reads as type 0 without failure.
  I4 type = 9;
  EXPECT_EQ(istere(3, type, ier), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(ier, 0);
  // Editing a creation.
  EXPECT_EQ(istemz(1, 42, ier), 0);
  isterc0(1, k, t, x, info, c, ier);
  EXPECT_EQ(info, 42);
  EXPECT_EQ(c, 2);
}

TEST_F(ReportGlue, ConversionTakesTablesOfMoreThanSixteenBits) {
  ASSERT_EQ(istocr(&status), 0);
  const I4 one[] = {4};
  istecu(1, 6, 3, 1, one, 0, ier);
  std::vector<I4> oldNumbers(65537, -1), newNumbers(65537, 0);
  oldNumbers[65536] = 4;
  newNumbers[65536] = 40;
  oldNumbers[0] = 3;
  newNumbers[0] = 30;
  EXPECT_EQ(istecv(1, 65537, oldNumbers.data(), newNumbers.data(), ier), 0);
  EXPECT_EQ(readBack(1), "M 30(6,0) > 40(6,0) |1 e6");
}

TEST_F(ReportGlue, NothingIsRecordedWhileRecordingIsOffOrWithoutAReport) {
  const I4 two[] = {1, 2};
  ZORRptObject::SetTraceMode(1);
  ZORRptObject::SetCurrentMode(1);  // recording on, but no report
  rt::capture(6);
  istece(0, 0, 0, 0, 0, 6, 5, 2, nullptr, two, ier);
  istecu(0, 6, 5, 2, two, 0, ier);
  EXPECT_EQ(rpt::heldRecords(), 0);
  ASSERT_EQ(istocr(&status), 0);
  ZORRptObject::SetCurrentMode(0);
  rt::captured(6);
  EXPECT_EQ(istece(0, 0, 0, 0, 0, 6, 5, 2, nullptr, two, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(istece3(0, 0, 0, 0, 0, 6, 5, 0, 2, nullptr, two, ier), 0);
  istecu(0, 6, 5, 2, two, 0, ier);
  istesu(0, 6, 5, 2, two, 0, ier);
  EXPECT_EQ(rt::captured(6), "***>>> ISTECE \n***>>> ISTECU \n***>>> ISTESU \n");
  I4 n = -1;
  istenb(n);
  EXPECT_EQ(n, 0);
}

TEST_F(ReportGlue, TracesOfTheRecordingRoutines) {
  ASSERT_EQ(istocr(&status), 0);
  const I4 parents[] = {1, 2};
  const I4 results[] = {14, 15};
  rt::capture(6);
  istece(0, 0, 0, 11, 0, 6, 5, 0, nullptr, parents, ier);  // trace level 0: silent
  EXPECT_EQ(rt::captured(6), "");
  ZORRptObject::SetTraceMode(1);
  istece(0, 0, 0, 11, 0, 6, 5, 2, nullptr, parents, ier);
  EXPECT_EQ(rt::captured(6), "***>>> ISTECE \n***>>> creating numele=5 , zcsg1=11\n***>>>    From : 1 2\n");
  istece3(0, 0, 0, 11, 0, 6, 5, 0, 2, nullptr, parents, ier);
  EXPECT_EQ(rt::captured(6), "");
  istecu(0, 6, 12, 2, results, 0, ier);
  EXPECT_EQ(rt::captured(6), "***>>> ISTECU \n***>>> Replacing 12\n***>>> By : 14 15\n");
  istesu(0, 6, 12, 2, results, 0, ier);
  EXPECT_EQ(rt::captured(6), "***>>> ISTESU \n***>>> Replacing  : 14 15\n***>>> By 12 (Absorption)");
  istesu(0, 6, 0, 2, results, 0, ier);
  EXPECT_EQ(rt::captured(6), "***>>> ISTESU \n***>>> Replacing  : 14 15\n***>>> By Nothing (Erased elements)\n");
  I4 n = 0;
  istenb(n);
  EXPECT_EQ(n, 6);
}

TEST_F(ReportGlue, OpeningNeedsAStatusAndReportsARefusedList) {
  EXPECT_EQ(istocr(nullptr), 1);
  EXPECT_EQ(ZORRptObject::GetCurrentReport(), nullptr);
  rpt::test::refuseAllocation(1);
  EXPECT_EQ(istocr(&status), 0);
  EXPECT_EQ(status, 1);
  ier = 5;
  EXPECT_EQ(istozj(1, 2, ier), 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(ReportGlue, ARecordThatCannotBeAllocatedIsNotMade) {
  ASSERT_EQ(istocr(&status), 0);
  const I4 one[] = {4};
  rpt::test::refuseAllocation(1);
  EXPECT_EQ(istecu(0, 6, 3, 1, one, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 n = -1;
  istenb(n);
  EXPECT_EQ(n, 0);
  // The record made, but not its list: an empty record.
  rpt::test::refuseAllocation(2);
  istecu(0, 6, 3, 1, one, 0, ier);
  EXPECT_EQ(readBack(1), "M 3(6,0) > |0 e6");
}

TEST_F(ReportGlue, CreationsAreFoundByPositionPastNullEntries) {
  I4 position = -1;
  EXPECT_EQ(istegcr(0, position, ier), 1);  // number 0, even without a report
  EXPECT_EQ(ier, 17);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(istegcr(5, position, ier), 1);
  EXPECT_EQ(ier, 3);
  ASSERT_EQ(istocr(&status), 0);
  const I4 one[] = {1};
  istesu(0, 6, 0, 1, one, 0, ier);
  ZORRptObject::TheCurrentReport->Append(nullptr);
  istece(0, 0, 0, 0, 0, 6, 5, 1, nullptr, one, ier);
  EXPECT_EQ(istegcr(5, position, ier), 0);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(istegcr(6, position, ier), 1);
  EXPECT_EQ(ier, 17);
  EXPECT_EQ(position, 0);
}

TEST_F(ReportGlue, FinalElementsAreCountedAndCopiedWithinTheCallersRoom) {
  I4 count = -1;
  EXPECT_EQ(istesc0(1, count, ier), 1);
  EXPECT_EQ(ier, 3);
  EXPECT_EQ(count, -1);
  ASSERT_EQ(istocr(&status), 0);
  const I4 finals[] = {8, 9, 10};
  istecu(0, 6, 1, 3, finals, 0, ier);
  EXPECT_EQ(istesc0(1, count, ier), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(istesc0(77, count, ier), 0);  // no node: the number itself
  EXPECT_EQ(count, 1);

  I4 elements[5] = {-1, -1, -1, -1, -1};
  I4 capacity = 2;
  EXPECT_EQ(istesc1(1, capacity, elements, ier), 1);
  EXPECT_EQ(ier, 47);
  EXPECT_EQ(capacity, 3);
  EXPECT_EQ(elements[0], 0);
  EXPECT_EQ(elements[1], 0);
  EXPECT_EQ(elements[2], -1);  // beyond the room given: untouched
  capacity = 5;
  EXPECT_EQ(istesc1(1, capacity, elements, ier), 0);
  EXPECT_EQ(capacity, 3);
  EXPECT_EQ(std::vector<I4>(elements, elements + 5), (std::vector<I4>{8, 9, 10, 0, 0}));
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 0);
}

TEST_F(ReportGlue, ChangesRecordedWhileFrozenJoinTheReportWhenTheFreezeEnds) {
  ASSERT_EQ(istocr(&status), 0);
  const I4 two[] = {2};
  const I4 three[] = {3};
  istecu(0, 6, 1, 1, two, 0, ier);
  ZORRptObject::FreezeReport();
  istecu(0, 6, 2, 1, three, 0, ier);
  istesu(0, 6, 0, 1, three, 0, ier);
  // The frozen report and its graph are unchanged ...
  I4 n = 0;
  istenb(n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(rpt::heldRecords(), 2);
  EXPECT_EQ(findLast(1), std::vector<int>{2});
  // ... and nothing is lost when the freeze ends.
  ZORRptObject::UnFreezeReport();
  istenb(n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(readBack(2), "M 2(6,0) > 3(6,0) |1 e6");
  EXPECT_EQ(readBack(3), "D 3(6,0) |1 e6");
  EXPECT_EQ(findLast(1), std::vector<int>{});
  // Held records go with a report that ends while frozen.
  ZORRptObject::FreezeReport();
  istecu(0, 6, 5, 1, two, 0, ier);
  EXPECT_EQ(rpt::heldRecords(), 1);
  EXPECT_EQ(istodl(), 0);
  EXPECT_EQ(rpt::heldRecords(), 0);
  EXPECT_EQ(ZORRptObject::_ReportFrozen, 0);
}

}  // namespace
