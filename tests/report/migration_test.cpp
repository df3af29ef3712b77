// Migration of the report from work records to model elements, and the purge of edge
// records, over the hand-laid box (faces 1-6 written and loaded as model faces 201-206,
// supports 101-106).

#include <functional>
#include <string>
#include <vector>

#include "support/refusal.h"
#include "workreport_fixture.h"

using namespace rpttest;

namespace {

// Fills the report with records that name work elements, runs migrtj or migrtj2 over them, and
// checks the rewritten records, the zone words, the error code and the trace. The words IFJEL and
// IFJELO of a work face decide its model number, and a face with neither gets a proxy number.
// Absorptions also append records that link model faces to proxies, and these are withdrawn when
// the record is dropped or fails. Table-driven tests rebuild the report for each row, so that
// nothing carries over. The last test covers purgetj, which inactivates records by their first
// listed element.
class Migration : public WorkReport {};

constexpr I4 kProxy = 100000000;

// The mode keeps proxies of different runs apart: work face 4 is 100000004 in mode 1 and
// 2100000004 in mode 21. Mode 21 is the highest whose proxies stay below 2147483647, and mode 22
// is expected to be refused.
std::string proxyFace(I4 x, I4 mode = 1) { return std::to_string(x + kProxy * mode) + "(6)"; }

TEST_F(Migration, EmptyOrMissingReportEndsAtOnce) {
  EXPECT_EQ(migrtj(ier), 0);
  EXPECT_EQ(ier, 0);
  istodl();
  // Set to a value other than 0, so the check below shows that migrtj2 clears the code itself even
  // with nothing to do.
  ier = -1;
  EXPECT_EQ(migrtj2(3, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
  EXPECT_EQ(rt::captured(6), "");
}

// Each element of one deletion, by kind and type.
TEST_F(Migration, DeletionNamesTheModelElementOfEachWorkElement) {
  wb::fac(4).IFJEL = 0;
  wb::fac(4).IFJELO = 31;
  wb::fac(2).IFJEL = 40;
  // The number does not change here, so the result shows that it is the kind of the element that
  // has to be converted.
  wb::fac(3).IFJEL = 3;  // the model face has the record's own number
  wb::fac(6).IFJEL = 0;
  wb::fac(6).IFJELO = 0;
  deletionOf({workFace(4),      // IFJELO when IFJEL is 0
              workFace(2),      // IFJEL
              workFace(3),      // equal numbers: still a model element afterwards
              workFace(6),      // neither: its proxy
              workSupport(5),   // ISJEL
              workEdge(7),      // no model element: nothing
              face(77)});       // a model element stays
  ASSERT_EQ(migrtj(ier), 0);
  EXPECT_EQ(ier, 0);
  // The edge keeps its place as 0(3) instead of being removed, so the list is as long as before.
  EXPECT_EQ(currentReport(),
            std::vector<std::string>{"D 31(6),40(6),3(6)," + proxyFace(6) + ",105(5),0(3),77(6)"});
}

// 31 and 32 (work faces 4 and 5) merged into 40 (work face 6): chained through the proxies.
TEST_F(Migration, AbsorptionChainsTheModelFacesThroughProxies) {
  const struct {
    std::function<I4(I4&)> run;
    // Mode expected in the proxy numbers; migrtj takes no mode and must give the same result as
    // mode 1.
    I4 mode;
  } rows[] = {{[](I4& e) { return migrtj(e); }, 1},
              {[](I4& e) { return migrtj2(2, e); }, 2},
              {[](I4& e) { return migrtj2(21, e); }, 21}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    restart();
    // The model faces must be known under these numbers, because converting an unknown one fails
    // with code 27.
    numberedElements({{31, 6}, {32, 6}, {40, 6}});
    setZoneWord(31, 4);
    wb::fac(4).IFJELO = 31;
    wb::fac(5).IFJELO = 32;
    wb::fac(6).IFJEL = 40;
    absorptionOf({workFace(4), workFace(5)}, workFace(6));
    ASSERT_EQ(row.run(ier), 0);
    EXPECT_EQ(ier, 0);
    const std::string p4 = proxyFace(4, row.mode), p5 = proxyFace(5, row.mode), p6 = proxyFace(6, row.mode);
    // The original record is rewritten in place with proxies. The links are appended behind it:
    // first the proxy of the absorbing face into 40, then each absorbed model face into its own
    // proxy.
    EXPECT_EQ(currentReport(),
              (std::vector<std::string>{"A " + p4 + "," + p5 + ">" + p6, "A " + p6 + ">40(6)", "A 31(6)>" + p4,
                                        "A 32(6)>" + p5}));
    // Marking an absorbed model face adds 2 and keeps what was there: 31 goes from 4 to 6 and 32
    // from 0 to 2. The absorbing face 40 is not marked.
    EXPECT_EQ(zoneWord(31), 6);
    EXPECT_EQ(zoneWord(32), 2);
    EXPECT_EQ(zoneWord(40), 0);
    ZORRptObject::SimplifyCurrentReport();
    // The chain runs 31 > 100000004 > 100000006 > 40, so the simplification must join records that
    // stand out of order in the report.
    EXPECT_EQ(findLast(31), std::vector<int>{40});
    EXPECT_EQ(findLast(32), std::vector<int>{40});
  }
}

// An absorbed work face without a model face drops the record and the absorptions added for
// it; the model faces met are still marked.
TEST_F(Migration, AbsorbedFaceOutsideTheModelDropsTheRecordWithWhatWasAddedForIt) {
  const struct {
    const char* what;
    // Face 5, the one without a model face, comes before face 4 where both are listed. The mark on
    // 31 then proves that the rest of the list is still visited.
    std::vector<ZORRptElemSpec> absorbed;
    ZORRptElemSpec into;
  } rows[] = {{"into a work face", {workFace(5), workFace(4)}, workFace(6)},
              {"into a model face", {workFace(5), workFace(4)}, face(40)},
              {"alone, into a model face", {workFace(5)}, face(40)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    numberedElements({{31, 6}, {40, 6}});
    wb::fac(4).IFJELO = 31;
    // An absorbed face is looked up by IFJELO alone: face 5 still has the model number it was
    // loaded with in IFJEL, and the record is dropped all the same.
    wb::fac(5).IFJELO = 0;
    wb::fac(6).IFJEL = 40;
    // An unrelated record in front, which must survive: just the failing absorption and its
    // additions are withdrawn.
    creationOf(face(50), {face(1)});
    absorptionOf(row.absorbed, row.into);
    ASSERT_EQ(migrtj(ier), 0);
    // Dropping the record is reported in the printed output and is not an error, so the code stays
    // 0.
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(rt::captured(6), " MIGRTJ ELEMENT INEXISTANT DS MDL 5\n MIGRTJ :: EFFACEMENT DU REPORT\n");
    const std::vector<std::string> report = currentReport();
    // How many links were added before the drop depends on the row, so the number of records is
    // not fixed; whatever follows the first must be inactive.
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[0], "C 50(6)<1(6)#0");
    for (std::size_t k = 1; k < report.size(); ++k) EXPECT_EQ(report[k], "-") << "record " << k + 1;
    // 31 belongs to face 4, which the single-face row does not list, so there it stays unmarked.
    EXPECT_EQ(zoneWord(31), row.absorbed.size() > 1 ? 2 : 0);
  }
}

TEST_F(Migration, CreationNamesTheResultOfEveryWorkFace) {
  wb::fac(4).IFJEL = 0;
  wb::fac(4).IFJELO = 31;
  wb::fac(2).IFJEL = 40;
  wb::fac(3).IFJEL = 3;
  wb::fac(6).IFJEL = 0;
  wb::fac(6).IFJELO = 0;
  // Unlike in a deletion, the work edge keeps its number and its work mark, giving 9(3)w, and the
  // creation's own code 11 is carried through.
  creationOf(workFace(1), {workFace(4), workFace(2), workFace(3), workFace(6), face(77), workEdge(9)}, 11);
  ASSERT_EQ(migrtj(ier), 0);
  EXPECT_EQ(currentReport(),
            std::vector<std::string>{"C 201(6)<31(6),40(6),3(6)," + proxyFace(6) + ",77(6),9(3)w#11"});
}

TEST_F(Migration, ModificationNamesTheOriginOfTheOldFaceAndTheResultOfEachResult) {
  // IFJELO still holds the loaded 201, so a result naming 41 would mean that the old face was
  // looked up by the wrong word.
  wb::fac(1).IFJEL = 41;  // the old face is named by IFJELO
  wb::fac(4).IFJEL = 0;
  wb::fac(4).IFJELO = 31;
  wb::fac(2).IFJEL = 40;
  wb::fac(3).IFJEL = 3;
  wb::fac(6).IFJEL = 0;
  wb::fac(6).IFJELO = 0;
  modificationOf(workFace(1), {workFace(2), workFace(4), workFace(3), workFace(6), workEdge(9)});
  // Without an IFJELO the old face is named by its proxy, the same number it has as a result in
  // the record above, which keeps the two records linked.
  modificationOf(workFace(6), {workFace(5)});
  ASSERT_EQ(migrtj(ier), 0);
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"M 201(6)>40(6),31(6),3(6)," + proxyFace(6) + ",9(3)w",
                                                      "M " + proxyFace(6) + ">205(6)"}));
}

// Faces that are in the model neither before nor after keep their chains apart.
TEST_F(Migration, FacesOutsideTheModelBeforeAndAfterDoNotMergeChains) {
  // Each of these two faces gets its own proxy. If both were named by one common number, the
  // chains 201 > 100000005 > 42 and 203 > 100000006 > 44 would meet, and the origin of 42 and 44
  // would be lost.
  for (I4 f : {5, 6}) wb::fac(f).IFJEL = wb::fac(f).IFJELO = 0;
  wb::fac(2).IFJEL = 42;
  wb::fac(4).IFJEL = 44;
  modificationOf(workFace(1), {workFace(5)});
  modificationOf(workFace(5), {workFace(2)});
  modificationOf(workFace(3), {workFace(6)});
  modificationOf(workFace(6), {workFace(4)});
  ASSERT_EQ(migrtj(ier), 0);
  ZORRptObject::SimplifyCurrentReport();
  EXPECT_EQ(findLast(201), std::vector<int>{42});
  EXPECT_EQ(findLast(203), std::vector<int>{44});
}

// Records longer than the ten pairs of the static area take a work table, freed on return.
TEST_F(Migration, LongRecordsTakeAWorkTableFreedOnReturn) {
  std::vector<ZORRptElemSpec> deleted, parents;
  std::string expected = "D 201(6),202(6),203(6),204(6),205(6),206(6)";
  for (I4 f = 1; f <= 6; ++f) deleted.push_back(workFace(f));
  // Five edges after the six faces make 11 elements, one more than the static area holds.
  for (I4 a = 7; a <= 11; ++a) {
    deleted.push_back(workEdge(a));
    expected += ",0(3)";
  }
  for (I4 k = 0; k < 2; ++k)
    for (I4 f = 1; f <= 6; ++f) parents.push_back(workFace(f));
  deletionOf(deleted);
  creationOf(workFace(1), parents);
  const std::size_t before = hosttest::liveTableCount();
  hosttest::refuseAllocation(0);
  ASSERT_EQ(migrtj(ier), 0);
  // One pair is two words. The deletion has 11 pairs; the creation has 12 parents and the created
  // face, so 13 pairs, and needs a larger table.
  EXPECT_EQ(hosttest::allocationRequests(), 2);  // 22 words, then 26
  EXPECT_EQ(hosttest::liveTableCount(), before);
  std::string created = "C 201(6)<";
  for (I4 k = 0; k < 2; ++k)
    for (I4 f = 1; f <= 6; ++f) created += std::to_string(200 + f) + "(6)" + (k == 1 && f == 6 ? "" : ",");
  EXPECT_EQ(currentReport(), (std::vector<std::string>{expected, created + "#0"}));
}

void longRecords() {
  std::vector<ZORRptElemSpec> edges;
  for (I4 a = 7; a <= 20; ++a) edges.push_back(workEdge(a));
  deletionOf(std::vector<ZORRptElemSpec>(edges.begin(), edges.begin() + 11));  // 22 words
  // Ten edges and the absorbing face make 11 pairs, which fit the 22 words already held, so this
  // record causes no request of its own.
  absorptionOf(std::vector<ZORRptElemSpec>(edges.begin(), edges.begin() + 10), face(40));
  creationOf(workFace(1), std::vector<ZORRptElemSpec>(edges.begin(), edges.begin() + 12));  // 26
  modificationOf(workFace(2), edges);  // 30
}

TEST_F(Migration, RefusedTablesLeaveNothingBehind) {
  const struct {
    const char* what;
    std::function<I4(I4&)> run;
  } rows[] = {{"migrtj", [](I4& e) { return migrtj(e); }}, {"migrtj2", [](I4& e) { return migrtj2(4, e); }}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The first function rebuilds the report before each run, and the second runs the migration
    // and returns its code, which must be 36 when a table is refused.
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [] {
          istodl();
          I4 s = 0;
          istocr(&s);
          longRecords();
        },
        [&] {
          I4 e = -1;
          row.run(e);
          return e;
        },
        36);
    // Four long records but three requests, for 22, 26 and 30 words: the table is kept between
    // records and replaced when a longer one comes.
    EXPECT_EQ(requests, 3);
  }
}

// The stage and code of each failure, the table freed, and what was added for the failing
// record withdrawn.
TEST_F(Migration, FailuresTraceTheirStage) {
  const struct {
    const char* what;
    std::function<void()> build;
    // The mode passed, which allocation to refuse (0 for none), the stage expected in the trace,
    // and the code expected in ier.
    I4 mode, refused, stage, code;
    std::vector<std::string> report;  // empty: not checked
  } rows[] = {
      {"null entry", [] { ZORRptObject::TheCurrentReport->Append(nullptr); }, 1, 0, 1, 256, {}},
      {"bad mode 0", [] {}, 0, 0, 2, 89, {}},
      {"bad mode 22", [] {}, 22, 0, 2, 89, {}},
      {"deleted work face outside FAC", [] { deletionOf({workFace(7)}); }, 1, 0, 15, 161, {}},
      {"deleted work support outside FON", [] { deletionOf({workSupport(7)}); }, 1, 0, 15, 161, {}},
      {"new work face outside FAC", [] { absorptionOf({workFace(4)}, workFace(7)); }, 1, 0, 20, 161, {}},
      {"absorbed work face outside FAC",
       [] {
         // Face 4 and the absorbing face are handled before face 7 fails, so two links have been
         // added by then. They end up inactive, while the original record still shows its work
         // numbers.
         wb::fac(4).IFJELO = 31;
         wb::fac(6).IFJEL = 40;
         absorptionOf({workFace(4), workFace(7)}, workFace(6));
       },
       1, 0, 30, 161, {"A 4(6)w,7(6)w>6(6)w", "-", "-"}},
      {"absorbed face's model face unknown",
       [] {
         // 999 is not among the numbered elements, so the conversion of the model face fails
         // before a link is added.
         wb::fac(4).IFJELO = 999;
         absorptionOf({workFace(4)}, face(40));
       },
       1, 0, 1, 27, {"A 4(6)w>40(6)"}},
      {"created work face outside FAC", [] { creationOf(workFace(7), {}); }, 1, 0, 35, 161, {}},
      {"parent outside FAC", [] { creationOf(workFace(1), {workFace(7)}); }, 1, 0, 45, 161, {}},
      {"old work face outside FAC", [] { modificationOf(workFace(7), {}); }, 1, 0, 40, 161, {}},
      {"result outside FAC", [] { modificationOf(workFace(1), {workFace(7)}); }, 1, 0, 45, 161, {}},
      {"deletion table refused",
       [] { deletionOf(std::vector<ZORRptElemSpec>(11, workEdge(7))); }, 1, 1, 10, 36, {}},
      {"absorption table refused",
       [] {
         // With a model face for the absorbing face, its link is added before the table is
         // requested; the refusal must then withdraw it.
         wb::fac(6).IFJEL = 40;
         absorptionOf(std::vector<ZORRptElemSpec>(10, workEdge(7)), workFace(6));
       },
       1, 1, 25, 36, {"A 7(3)w,7(3)w,7(3)w,7(3)w,7(3)w,7(3)w,7(3)w,7(3)w,7(3)w,7(3)w>6(6)w", "-"}},
      {"creation table refused", [] { creationOf(workFace(1), std::vector<ZORRptElemSpec>(10, workEdge(7))); },
       1, 1, 9040, 36, {}},
      {"modification table refused",
       [] { modificationOf(workFace(1), std::vector<ZORRptElemSpec>(10, workEdge(7))); }, 1, 1, 40, 36, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    numberedElements({{31, 6}, {40, 6}});
    row.build();
    const std::size_t tables = hosttest::liveTableCount();
    // Set after the records are built, so that the count covers allocations made by the migration
    // alone.
    hosttest::refuseAllocation(row.refused);
    EXPECT_EQ(migrtj2(row.mode, ier), 1);
    hosttest::refuseAllocation(0);
    EXPECT_EQ(ier, row.code);
    EXPECT_EQ(wbtest::lastTraceCode(), row.stage);
    EXPECT_EQ(wbtest::lastTraceText(), "MIGRTJ ;");
    EXPECT_EQ(hosttest::liveTableCount(), tables);
    if (!row.report.empty()) {
      EXPECT_EQ(currentReport(), row.report);
    }
  }
}

// A conversion that fails without a code still fails the migration.
TEST_F(Migration, ConversionFailingWithoutACodeIsAFailure) {
  numberedElements({{31, 6}});
  wb::fac(4).IFJELO = 31;
  absorptionOf({workFace(4)}, face(40));
  // This switch is shared with other tests, so it is cleared right after the call, before the
  // checks.
  giucnzFailsWithoutCode = true;
  EXPECT_EQ(migrtj(ier), 1);
  giucnzFailsWithoutCode = false;
  // The conversion leaves no code here, so the migration has to supply 27 itself, the same as for
  // an unknown model face.
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(wbtest::lastTraceCode(), 1);
  EXPECT_EQ(currentReport(), std::vector<std::string>{"A 4(6)w>40(6)"});
}

// Just the first element of the list counts: an edge further back, as in records 2 and 4, does not
// purge. The list is the parents of a creation and the results of a modification, so edge 21 as
// created element and edge 15 as old element do not matter. An empty list leaves the record
// active.
TEST_F(Migration, PurgeInactivatesTheRecordsThatListAnEdgeFirst) {
  creationOf(edge(20), {edge(5), face(31)});      // 1: purged
  creationOf(edge(21), {face(31), edge(5)});      // 2
  deletionOf({edge(12), face(31)});               // 3: purged
  deletionOf({face(31), edge(12)});               // 4
  deletionOf({});                                 // 5: no element
  absorptionOf({edge(13)}, edge(14));             // 6: purged
  modificationOf(edge(15), {});                   // 7: no result
  modificationOf(face(31), {edge(16)});           // 8: purged
  deletionOf({edge(17)});                         // 9: already inactive
  // Records are counted from 1, so this is the last one above.
  ZORRptObject* inactive = (*ZORRptObject::TheCurrentReport)[9];
  inactive->InActivate();
  ASSERT_EQ(purgetj(ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(currentReport(), (std::vector<std::string>{"-", "C 21(3)<31(6),5(3)#0", "-", "D 31(6),12(3)", "D ",
                                                      "-", "M 15(3)>", "-", "-"}));
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
}

}  // namespace
