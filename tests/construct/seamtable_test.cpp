// The skin-trim seam table (tocigs) and its rows following replacements (torpci).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/rt.h"
#include "support/refusal.h"

namespace {

// Drives the seam table through tocigs, whose first argument selects the operation: 0 starts, 1
// ends, 2 adds, 3 reads, 4 gives the row count and the two start values, 5 amends, 7 compacts, 98
// shows and 99 dumps. The table lives on between calls, so a test that adds rows starts it first
// and ends it afterwards. A Row carries one row's values in or out by reference. Later tests let
// torpci rewrite rows after replacements and read them back.
struct Row {
  I4 are = 0, fac = 0, fr = 0, ext = 0, zone = 0;
};

// The two start values are dummies here and whatever comes back in them is dropped; start() and
// the mode 4 check call tocigs directly because they need them.
I4 call(I4 mode, Row& r, I4& row, I4& ier) {
  I4 j1 = 0, j2 = 0;
  return tocigs(mode, j1, j2, r.are, r.fac, r.fr, r.ext, r.zone, row, ier);
}
// Hands back the number tocigs gave the new row; rows count from 1.
I4 add(Row r) {
  I4 row = 0, ier = 0;
  EXPECT_EQ(call(2, r, row, ier), 0);
  EXPECT_EQ(ier, 0);
  return row;
}
Row read(I4 row, I4& ier) {
  Row r;
  call(3, r, row, ier);
  return r;
}
void start(I4 j1 = 0, I4 j2 = 0) {
  I4 ier = 0, row = 0;
  Row r;
  tocigs(0, j1, j2, r.are, r.fac, r.fr, r.ext, r.zone, row, ier);
}
void end() {
  I4 ier = 0, row = 0;
  Row r;
  call(1, r, row, ier);
}
// Mode 99 prints on unit 6, so the capture has to begin before the call.
std::string dump() {
  rt::capture(6);
  I4 ier = 0, row = 0;
  Row r;
  call(99, r, row, ier);
  return rt::captured(6);
}

TEST(SeamTable, InactiveTableRefusesEveryModeButStart) {
  host::reset();
  // Ending first makes the table inactive, whatever state it was in.
  end();
  // The unknown mode 42 gets the same status 14 as the real ones, so activity is tested before the
  // mode.
  for (const I4 mode : {1, 2, 3, 4, 5, 6, 7, 98, 99, 42}) {
    SCOPED_TRACE(mode);
    hostlog::clear();
    Row r;
    I4 row = 1, ier = 0;
    EXPECT_EQ(call(mode, r, row, ier), 1);
    EXPECT_EQ(ier, 14);
    std::vector<I4> codes;
    for (const auto& e : hostlog::entries())
      if (e.kind == hostlog::Kind::Trace && e.text == "TOCIGS;") codes.push_back(e.code);
    // Each refusal leaves these two traces in this order; the log is cleared per mode so that they
    // don't add up.
    EXPECT_EQ(codes, (std::vector<I4>{-3, 1400}));
  }
  // torpci on an inactive table does nothing.
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 ier = -1;
  EXPECT_EQ(torpci(1, &box.edges[0][0], 1, &box.edges[0][1], ier), 0);
  EXPECT_EQ(ier, 0);
}

TEST(SeamTable, RowsGrowReadAmendAndDump) {
  host::reset();
  start(7, 8);
  // Counted after the start: the row storage comes with the first added row, which makes the count
  // one higher below.
  const std::size_t tables = hosttest::liveTableCount();
  // Each column has its own range of values, so exchanged columns would show: row 3 is 103, 203,
  // 303, 3, 30.
  for (I4 k = 1; k <= 3; ++k) EXPECT_EQ(add({100 + k, 200 + k, 300 + k, k % 4, 10 * k}), k);
  EXPECT_NE(dump().find("! LG:      50!"), std::string::npos);
  // The fourth row reallocates for 3 + 50 rows; the fifth again for 4 + 50.
  EXPECT_EQ(add({104, 204, 304, 0, 40}), 4);
  EXPECT_NE(dump().find("! LG:      53!"), std::string::npos);
  EXPECT_EQ(add({105, 205, 305, 3, 50}), 5);
  EXPECT_NE(dump().find("! LG:      54!"), std::string::npos);
  // Two reallocations later there is still one table, so growing gives the old storage back.
  EXPECT_EQ(hosttest::liveTableCount(), tables + 1);
  I4 ier = 0;
  const Row third = read(3, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(third.are, 103);
  EXPECT_EQ(third.fac, 203);
  EXPECT_EQ(third.fr, 303);
  EXPECT_EQ(third.ext, 3);
  EXPECT_EQ(third.zone, 30);
  // Out of range reads answer -2 (and 0); unknown modes -1.
  for (const I4 row : {0, 6}) {
    Row r;
    I4 at = row;
    // A refused read still returns 0 and reports through ier alone, whereas a refused amendment
    // below returns 1.
    EXPECT_EQ(call(3, r, at, ier), 0);
    EXPECT_EQ(ier, -2);
  }
  {
    Row r;
    I4 row = 1;
    EXPECT_EQ(call(8, r, row, ier), 0);
    EXPECT_EQ(ier, -1);
  }
  // Mode 5 amends a row inside the table and refuses one outside it.
  {
    Row r;
    r.zone = 77;
    I4 row = 2;
    EXPECT_EQ(call(5, r, row, ier), 0);
    EXPECT_EQ(read(2, ier).zone, 77);
    // The whole dump is compared, so a write that landed in any printed column would show.
    const std::string before = dump();
    for (const I4 outside : {0, 6, 1000000}) {
      row = outside;
      EXPECT_EQ(call(5, r, row, ier), 1);
      EXPECT_EQ(ier, -2);
    }
    EXPECT_EQ(dump(), before);
  }
  // The dump, byte for byte.
  start(7, 8);
  add({11, 22, 33, 1, 2});
  const std::string sep = "+-----------+-----------+-----------+-----------+---------+----------+\n";
  EXPECT_EQ(dump(), "+--------------------------------------------+ \n"
                    "!    DUMP DE LA CICATRICE DU TRIM DE SKIN    !\n"
                    "+--------------+--------------+--------------+------------+\n"
                    " ! NB ARE:     1! JELSK1:     7! JELSK2:     8! LG:      50!\n" +
                        sep +
                        " ! ARE:    11! FAC:    22! FR:    33 ! USER:   0 ! EXT:   1! ZONE:   2!\n" + sep);
  {
    Row r;
    I4 row = 0;
    I4 j1 = 0, j2 = 0;
    EXPECT_EQ(tocigs(4, j1, j2, r.are, r.fac, r.fr, r.ext, r.zone, row, ier), 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(j1, 7);
    EXPECT_EQ(j2, 8);
  }
  end();
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST(SeamTable, StorageRefused) {
  host::reset();
  start();
  hostlog::clear();
  // The first row needs the first allocation, so refusing that one makes the add fail.
  hosttest::refuseAllocation(1);
  Row r{1, 2, 3, 0, 0};
  I4 row = 0, ier = 0;
  EXPECT_EQ(call(2, r, row, ier), 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  // The trace is the status times 100 plus a stage: 36 * 100 + 1 = 3601.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 3601);
  end();
}

TEST(SeamTable, CompactKeepsRowsOfLiveEdgesAndFaces) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  start();
  const I4 e1 = hostmodel::num(box.edges[0][0]), e2 = hostmodel::num(box.edges[1][0]);
  const I4 f1 = hostmodel::num(box.faces[0]), f2 = hostmodel::num(box.faces[1]);
  add({e1, f1, 0, 0, 1});
  add({f1, e1, 0, 0, 2});  // edge and face swapped: dropped
  add({e2, f2, 0, 0, 3});
  add({e2, f2, 0, 0, 4});
  I4 ier = 0;
  // The last row's edge erased: its conversion's status stays in IER.
  I4 p = 0;
  // e2 still converts with status 0, so rows 3 and 4 both name a live edge.
  ASSERT_EQ(giucnz(e2, p, ier), 0);
  const I4 extra = hostmodel::num(hostmodel::squareFace({5, 5, 5}, {1, 0, 0}, {0, 1, 0}, 1, 1));
  {
    Row r;
    r.are = extra;  // a face number as edge: dropped
    r.fac = f2;
    add(r);
  }
  Row none;
  I4 row = 0;
  // Five rows become three in their old order, with zones 1, 3 and 4. Rows 3 and 4 name the same
  // edge and face and both stay, so compacting does not merge duplicates.
  EXPECT_EQ(call(7, none, row, ier), 0);
  call(4, none, row, ier);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(read(1, ier).zone, 1);
  EXPECT_EQ(read(2, ier).zone, 3);
  EXPECT_EQ(read(3, ier).zone, 4);
  end();
}

TEST(SeamTable, ReplacementsRewriteRows) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 a = box.edges[0][0], b = box.edges[0][1], c = box.edges[0][2];
  const I4 f = box.faces[0], g = box.faces[1], h = box.faces[2];
  const auto n = [](I4 p) { return hostmodel::num(p); };
  start();
  I4 ier = -1;
  EXPECT_EQ(torpci(1, &a, 1, &b, ier), 0);  // empty table: nothing
  EXPECT_EQ(ier, 0);
  add({n(a), n(f), n(a), 1, 1});
  add({n(a), n(g), n(c), 2, 2});
  add({n(c), n(f), n(a), 3, 3});
  // Mode 1: every ARE; mode 4 only where FAC is the second old; mode 3 FR.
  EXPECT_EQ(torpci(1, &a, 1, &b, ier), 0);
  EXPECT_EQ(read(1, ier).are, n(b));
  EXPECT_EQ(read(2, ier).are, n(b));
  // Row 1 also has edge b but on face f, so it keeps b; row 2 has b on g and changes to c.
  const I4 pair[2] = {b, g};
  EXPECT_EQ(torpci(4, pair, 1, &c, ier), 0);
  EXPECT_EQ(read(1, ier).are, n(b));
  EXPECT_EQ(read(2, ier).are, n(c));
  EXPECT_EQ(torpci(3, &a, 1, &b, ier), 0);
  EXPECT_EQ(read(1, ier).fr, n(b));
  EXPECT_EQ(read(3, ier).fr, n(b));
  EXPECT_EQ(read(2, ier).fr, n(c));
  // Mode 2 with three new faces: each row of face f becomes three, the copies at the end.
  rt::capture(6);
  const I4 faces[3] = {g, h, box.faces[3]};
  // Rows 1 and 3 are on f. Each takes the first new face in place and adds two copies, so 3 rows
  // become 3 + 2 * 2 = 7; row 2, already on g, is left alone.
  EXPECT_EQ(torpci(2, &f, 3, faces, ier), 0);
  const std::string out = rt::captured(6);
  EXPECT_EQ(out, " SOFOFO bouchonne dans TORPCI \n SOFOFO bouchonne dans TORPCI \n"
                 " SOFOFO bouchonne dans TORPCI \n");
  Row none;
  I4 row = 0;
  call(4, none, row, ier);
  ASSERT_EQ(row, 7);
  const std::vector<std::pair<I4, I4>> expected{{n(b), n(g)}, {n(c), n(g)}, {n(c), n(g)}, {n(b), n(h)},
                                                {n(b), n(box.faces[3])}, {n(c), n(h)}, {n(c), n(box.faces[3])}};
  for (I4 r = 1; r <= 7; ++r) {
    const Row got = read(r, ier);
    EXPECT_EQ(std::make_pair(got.are, got.fac), expected[std::size_t(r - 1)]) << r;
  }
  // The copies keep the other columns of their source: row 4 comes from row 1 and row 7 from row
  // 3.
  EXPECT_EQ(read(4, ier).ext, 1);
  EXPECT_EQ(read(7, ier).zone, 3);
  // Another mode, or an element that does not convert.
  hostlog::clear();
  EXPECT_EQ(torpci(5, &a, 1, &b, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1403);
  const I4 bad = 999999;
  // Status 14 covers both failures; the trace separates an unknown mode (1403) from a failed
  // conversion (1402).
  EXPECT_EQ(torpci(1, &a, 1, &bad, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1402);
  end();
}

TEST(SeamTable, ShowLeavesOnlyTheMarkedEnds) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  start();
  add({hostmodel::num(box.edges[0][0]), hostmodel::num(box.faces[0]), 0, 3, 0});
  add({hostmodel::num(box.edges[1][0]), hostmodel::num(box.faces[1]), 0, 0, 0});
  const std::size_t points = hosttest::liveCount(1), faces = hosttest::liveCount(6);
  hostlog::clear();
  Row none;
  I4 row = 0, ier = 0;
  rt::capture(6);
  EXPECT_EQ(call(98, none, row, ier), 0);
  rt::captured(6);
  // The first row's ext of 3 leaves two points and the second row's 0 leaves none.
  EXPECT_EQ(hosttest::liveCount(1), points + 2);
  EXPECT_EQ(hosttest::liveCount(6), faces);
  std::vector<std::string> messages;
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Operator && e.text.rfind("ADD", 0) == 0) messages.push_back(e.text);
  // Each row gives one message with its own number and the row count.
  EXPECT_EQ(messages, (std::vector<std::string>{"ADD CICATRICE:   1/   2;      ",
                                                "ADD CICATRICE:   2/   2;      "}));
  end();
}

}  // namespace
