// Edge services of the work data base: istlar, istfas, istwxyz.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "booltools/booltools.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "workbase/chainwalk_double.h"
#include "workbase/edgeservices.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Each test starts on an emptied host with a newly opened work data base and drives the edge
// services directly, checking the returned result, IER, the trace in the host log and the records
// left behind. The istfas tests load a box with istchx and keep the growing table in Chains, whose
// fields go back into each call. Order matters: host::reset comes before istini, and istdel closes
// the base after each test.
class EdgeServices : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    istini();
  }
  void TearDown() override { istdel(); }
};

TEST_F(EdgeServices, IstlarRangeAndFieldOrder) {
  I4 edge = 0, ier = 0;
  // This is the first record reserved since istini, so edge + 1 further down is the first index
  // past the end.
  ASSERT_EQ(istali(2, edge, ier), 0);
  // Every field its own value, so that any two outputs answered in the wrong order differ.
  AreRecord& r = wb::are(edge);
  // The negative values sit in I2 fields: an answer widened to I4 without its sign would show.
  r = AreRecord{};
  r.IAJEL = 101, r.IAJELO = 102, r.I4AS1 = 103, r.I4AJUM = 104, r.I4APRC = 105, r.I4ASUI = 106, r.I4ANF = 107;
  r.I4ANL = 108, r.I4AZM = 109, r.IAZT = 110, r.I4AEX1 = 111, r.I4AEX2 = 112, r.I4APPR = 113, r.I4AEQU = 114;
  r.I2ASNS = -1, r.I2AVIF = -202, r.I2CODE = -7, r.I2AZT = 204, r.I2AIND = 205, r.I2AMOD = 206, r.I2AOK = 207;
  r.I2AROL = 208;
  r.ANGVIF = 0.625;
  I4 f[21];
  R8 angle = -1;
  // None of the field values is -9999, so an output that istlar leaves unwritten cannot pass.
  std::fill(std::begin(f), std::end(f), -9999);
  auto call = [&](I4 e) {
    return istlar(e, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14],
                  f[15], f[16], f[17], f[18], f[19], f[20], angle, ier);
  };
  EXPECT_EQ(call(edge), 0);
  EXPECT_EQ(ier, 0);
  // IAJEL IAJELO I4AS1 I4AJUM I2CODE I2AZT I4APRC I4ASUI I4ANF I4ANL I2ASNS I2AVIF IAZT I4AZM
  // I4AEX1 I4AEX2 I4APPR I2AIND I2AMOD I4AEQU I2AOK; I2AROL (208) is not answered.
  const std::vector<I4> expected = {101, 102, 103, 104, -7,  204, 105, 106, 107, 108, -1,
                                    -202, 110, 109, 111, 112, 113, 205, 206, 114, 207};
  // The answers do not follow the record's layout: f[4] is I2CODE (-7), and f[12] is IAZT (110),
  // ahead of I4AZM (109) in f[13].
  EXPECT_EQ(std::vector<I4>(std::begin(f), std::end(f)), expected);
  EXPECT_EQ(angle, 0.625);
  // Both sides of the valid range are tried, as indices count from 1.
  for (I4 bad : {0, edge + 1}) {
    hostlog::clear();
    EXPECT_EQ(call(bad), 1);
    EXPECT_EQ(ier, 161);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISTLAR  ");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1);
  }
}

TEST_F(EdgeServices, IstwxyzRewritesTheFacesOwnRecord) {
  I4 face = 0, ier = 0;
  ASSERT_EQ(istali(4, face, ier), 0);
  // An empty record has no XYZ index yet, so the first istwxyz has to take a new entry; the second
  // must find that entry through I4FXYZ.
  wb::fac(face) = FacRecord{};
  const R4 a[6] = {0, 1, 0, 1, 0, 1}, b[6] = {2, 3, 2, 3, 2, 3};
  ASSERT_EQ(istwxyz(face, a, ier), 0);
  const I4 index = wb::fac(face).I4FXYZ;
  ASSERT_GE(index, 1);
  const I4 count = wb::isgLists.XYZ.count;
  ASSERT_EQ(istwxyz(face, b, ier), 0);
  EXPECT_EQ(wb::fac(face).I4FXYZ, index);
  // An unchanged count shows that no second entry was taken, and xmin going from 0 to 2 shows that
  // the old one was overwritten.
  EXPECT_EQ(wb::isgLists.XYZ.count, count);
  EXPECT_FLOAT_EQ(wb::xyz(index).xmin, 2);
  hostlog::clear();
  EXPECT_EQ(istwxyz(face + 1, a, ier), 1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  // Unlike istlar's trace code of 1, this one joins IER and a stage: 161 * 100 + 1.
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 16101);
}

// The caller's five-column table of istfas.
struct Chains {
  // Zero capacity and handle stand for no table yet. istfas updates these fields by reference, so
  // successive appends on one object extend one table.
  I4 faces = 0, edges = 0, position = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, capacity = 0, handle = 0, ier = -1;
  I4 append(I4 volume, I4 modelEdge) {
    return istfas(1, volume, modelEdge, faces, edges, position, c2, c3, c4, c5, capacity, handle, ier);
  }
  // Rows count from 1 and lie 4 bytes apart from the column's start. The starts must be read anew
  // after each append, since growth can move the table.
  I4& at(I4 column, I4 row) {
    const I4 start = column == 1 ? position : column == 2 ? c2 : column == 3 ? c3 : column == 4 ? c4 : c5;
    return *reinterpret_cast<I4*>(blk::dataWord(start) + 4 * (row - 1));
  }
  void release() {
    // The handle is not cleared here, so a table is released once and the object is then dropped
    // or overwritten.
    if (handle != 0) detes(handle);
  }
};

// The ARE record carrying model edge `number`.
I4 areOf(I4 number) {
  for (I4 k = 1; k <= wb::areTable().NBX; ++k)
    if (wb::are(k).IAJEL == number) return k;
  // Zero is free to mean "not found" because records count from 1.
  return 0;
}

TEST_F(EdgeServices, IstfasAppendsOneChainPerModelEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(box.volume), 0, nullptr, vol, 0, ier), 0);
  // The baseline is taken after the load, so that only tables of istfas itself can change the
  // count.
  const std::size_t tables = hosttest::liveTableCount();
  Chains t;
  // a model edge the volume does not carry: nothing
  EXPECT_EQ(t.append(vol, hostmodel::num(box.volume)), 0);
  EXPECT_EQ(t.ier, 0);
  // The volume's own number is no edge of it, so the call succeeds without even making a table.
  EXPECT_EQ(t.faces + t.edges + t.capacity + t.handle, 0);
  const std::vector<std::pair<I4, I4>> picks = {{0, 0}, {1, 2}, {3, 3}};  // (face, edge of its loop)
  for (const auto& [f, k] : picks) {
    ASSERT_EQ(t.append(vol, hostmodel::num(box.edges[std::size_t(f)][std::size_t(k)])), 0);
  }
  EXPECT_EQ(t.faces, 3);
  EXPECT_EQ(t.edges, 3);
  // The first append needs one row and makes 1 + 50; the next two fit, so the capacity stays at 51
  // and the columns lie 51 words apart.
  EXPECT_EQ(t.capacity, 51);
  EXPECT_EQ(t.c5, t.position + 4 * 51);
  for (I4 r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const auto& [f, k] = picks[std::size_t(r - 1)];
    const I4 a = areOf(hostmodel::num(box.edges[std::size_t(f)][std::size_t(k)])), b = wb::are(a).I4AJUM;
    // The row names the smaller record of the twin pair. With a = 5 and b = 2 it is edge 2, and
    // the sign is -1 because the walk was asked for the other twin.
    const I4 edge = std::min(a, b), sign = a < b ? 1 : -1;
    EXPECT_EQ(t.at(1, r), 1);
    EXPECT_EQ(t.at(5, r), 0);
    EXPECT_EQ(t.at(4, r), edge);
    EXPECT_EQ(t.at(3, r), wb::are(edge).I2ASNS * sign);
    I4 p = 0, synonym = 0, e = 0;
    giucnz(wb::are(edge).IAJEL, p, e);
    recsyn(p, synonym);
    EXPECT_EQ(t.at(2, r), hostmodel::num(synonym));
  }
  t.release();
  EXPECT_EQ(hosttest::liveTableCount(), tables);  // the chain walk's tables were released
}

TEST_F(EdgeServices, IstfasGrowthKeepsTheRowsAndRoomForTheChainRow) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(box.volume), 0, nullptr, vol, 0, ier), 0);
  struct Case {
    I4 faces, edges;  // rows already in a table of capacity 2
  };
  // Capacity is 2. {2, 2} fills both row counts, {2, 0} fills only the chain rows, and both grow
  // to 3 + 50 = 53; {1, 1} still fits and keeps 2.
  for (const Case& c : std::vector<Case>{{2, 2}, {2, 0}, {1, 1}}) {
    SCOPED_TRACE(c.faces * 10 + c.edges);
    Chains t;
    ASSERT_EQ(altes(blk::data().base, 3, 5 * 2, t.position, t.handle), 0);
    t.capacity = 2;
    t.c2 = t.position + 2, t.c3 = t.position + 4, t.c4 = t.position + 6, t.c5 = t.position + 8;
    // Each cell tells its place, as 42 for column 4, row 2, so a column copied to the wrong start
    // shows.
    for (I4 r = 1; r <= 2; ++r)
      for (I4 col = 1; col <= 5; ++col) t.at(col, r) = 10 * col + r;
    t.faces = c.faces;
    t.edges = c.edges;
    ASSERT_EQ(t.append(vol, hostmodel::num(box.edges[0][0])), 0);
    const bool grown = c.faces + 1 > 2 || c.edges + 1 > 2;
    EXPECT_EQ(t.capacity, grown ? std::max(c.faces + 1, c.edges + 1) + 50 : 2);
    EXPECT_GE(t.capacity, t.faces);
    // Columns 1 and 5 hold one row per chain, columns 2 to 4 one per edge, so each group is
    // checked to its own count.
    for (I4 r = 1; r <= c.faces; ++r) {
      EXPECT_EQ(t.at(1, r), 10 + r);
      EXPECT_EQ(t.at(5, r), 50 + r);
    }
    for (I4 r = 1; r <= c.edges; ++r)
      for (I4 col = 2; col <= 4; ++col) EXPECT_EQ(t.at(col, r), 10 * col + r);
    EXPECT_EQ(t.at(1, c.faces + 1), 1);
    EXPECT_EQ(t.at(4, c.edges + 1), std::min(areOf(hostmodel::num(box.edges[0][0])),
                                              wb::are(areOf(hostmodel::num(box.edges[0][0]))).I4AJUM));
    t.release();
  }
}

TEST_F(EdgeServices, IstfasRowsOfMultiEdgeChains) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(box.volume), 0, nullptr, vol, 0, ier), 0);
  // Model edges on wires of their own: the synonym of each is its wire's line element.
  const I4 plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<hostmodel::Wire> wires;
  std::vector<I4> modelEdges;
  for (R8 y : {0.0, 1.0, 2.0}) {
    wires.push_back(hostmodel::line({0, y, 5}, {1, y, 5}));
    modelEdges.push_back(hostmodel::num(hostmodel::segment(plane, {0, y}, {1, y}, wires.back().geometry)));
  }
  // Edge records 2, 4, 5, 6 and 8: model edge and sense.
  const struct {
    I4 record, wire, sense;
  } edges[] = {{2, 0, 1}, {4, 1, 1}, {5, 2, -1}, {6, 0, -1}, {8, 1, 1}};
  // Records 2 and 6 share one model edge, 4 and 8 another, so equal synonyms must come out in
  // different chains.
  for (const auto& e : edges) {
    wb::are(e.record).IAJEL = modelEdges[std::size_t(e.wire)];
    wb::are(e.record).I2ASNS = I2(e.sense);
  }
  // Two chains: the edge of each pair is the smaller record, signed -1 when it is in list B.
  wbtest::scriptedChains() = {{{{2, 7}, {9, 4}, {5, 11}}, 1}, {{{13, 6}, {8, 10}}, 0}};
  const std::size_t tables = hosttest::liveTableCount();
  Chains t;
  // The start edge only has to belong to the volume; the rows come from the scripted walks, one
  // used up per append.
  const I4 start = wb::are(1).IAJEL;
  ASSERT_EQ(t.append(vol, start), 0);
  ASSERT_EQ(t.append(vol, start), 0);
  EXPECT_TRUE(wbtest::scriptedChains().empty());
  EXPECT_EQ(t.ier, 0);
  EXPECT_EQ(t.faces, 2);
  EXPECT_EQ(t.edges, 5);
  EXPECT_EQ(t.capacity, 3 + 50);  // the first chain: 3 rows and the margin
  auto column = [&](I4 c, I4 rows) {
    std::vector<I4> out;
    for (I4 r = 1; r <= rows; ++r) out.push_back(t.at(c, r));
    return out;
  };
  const I4 w0 = hostmodel::num(wires[0].element), w1 = hostmodel::num(wires[1].element),
           w2 = hostmodel::num(wires[2].element);
  EXPECT_EQ(column(1, 2), (std::vector<I4>{3, 2}));
  EXPECT_EQ(column(5, 2), (std::vector<I4>{1, 0}));
  EXPECT_EQ(column(4, 5), (std::vector<I4>{2, 4, 5, 6, 8}));
  // Sense times list sign: record 4 has sense 1 in list B and gives -1; record 6 has sense -1 in
  // list B and gives 1.
  EXPECT_EQ(column(3, 5), (std::vector<I4>{1, -1, -1, 1, 1}));
  EXPECT_EQ(column(2, 5), (std::vector<I4>{w0, w1, w2, w0, w1}));
  t.release();
  EXPECT_EQ(hosttest::liveTableCount(), tables);  // the walks' tables were released
}

TEST_F(EdgeServices, RefuseEachAllocation) {
  hostmodel::Box box;
  I4 vol = 0;
  Chains t;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        // Every round rebuilds host, base and box, so that nothing a refused allocation left half
        // done reaches the next one.
        istdel();
        host::reset();
        istini();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        I4 ier = 0;
        istchx(hostmodel::num(box.volume), 0, nullptr, vol, 0, ier);
        t = Chains{};
      },
      [&] {
        t.append(vol, hostmodel::num(box.edges[2][1]));
        // The release also runs after a failed append, which may already have set the handle; it
        // leaves t.ier alone.
        t.release();
        return t.ier;
      },
      36);
  // istwxyz: the XYZ list
  I4 face = 0;
  const R4 b[6] = {0, 1, 0, 1, 0, 1};
  testsupport::refuseEachAllocationInTurn(
      [&] {
        istdel();
        host::reset();
        istini();
        I4 ier = 0;
        istali(4, face, ier);
        // Clearing the record makes istwxyz take a new XYZ entry, the step that needs storage.
        wb::fac(face) = FacRecord{};
      },
      [&] {
        I4 ier = 0;
        istwxyz(face, b, ier);
        return ier;
      },
      36);
}

}  // namespace
