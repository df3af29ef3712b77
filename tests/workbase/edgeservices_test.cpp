// Edge services of the work data base: istlar, istfas, istwxyz.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "workbase/edgeservices.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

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
  ASSERT_EQ(istali(2, edge, ier), 0);
  wb::are(edge) = AreRecord{};
  wb::are(edge).I2CODE = -7;
  wb::are(edge).I4AJUM = 3;
  I4 f[21] = {};
  R8 angle = 0;
  auto call = [&](I4 e) {
    return istlar(e, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14],
                  f[15], f[16], f[17], f[18], f[19], f[20], angle, ier);
  };
  EXPECT_EQ(call(edge), 0);
  EXPECT_EQ(f[3], 3);
  EXPECT_EQ(f[4], -7);  // I2CODE is the fifth output
  for (I4 bad : {0, edge + 1}) {
    hostlog::clear();
    EXPECT_EQ(call(bad), 1);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISTLAR  ");
  }
}

TEST_F(EdgeServices, IstwxyzRewritesTheFacesOwnRecord) {
  I4 face = 0, ier = 0;
  ASSERT_EQ(istali(4, face, ier), 0);
  wb::fac(face) = FacRecord{};
  const R4 a[6] = {0, 1, 0, 1, 0, 1}, b[6] = {2, 3, 2, 3, 2, 3};
  ASSERT_EQ(istwxyz(face, a, ier), 0);
  const I4 index = wb::fac(face).I4FXYZ;
  ASSERT_GE(index, 1);
  const I4 count = wb::isgLists.XYZ.count;
  ASSERT_EQ(istwxyz(face, b, ier), 0);
  EXPECT_EQ(wb::fac(face).I4FXYZ, index);
  EXPECT_EQ(wb::isgLists.XYZ.count, count);
  EXPECT_FLOAT_EQ(wb::xyz(index).xmin, 2);
  hostlog::clear();
  EXPECT_EQ(istwxyz(face + 1, a, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 16101);
}

// The caller's five-column table of istfas.
struct Chains {
  I4 faces = 0, edges = 0, position = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, capacity = 0, handle = 0, ier = -1;
  I4 append(I4 volume, I4 modelEdge) {
    return istfas(1, volume, modelEdge, faces, edges, position, c2, c3, c4, c5, capacity, handle, ier);
  }
  I4& at(I4 column, I4 row) {
    const I4 start = column == 1 ? position : column == 2 ? c2 : column == 3 ? c3 : column == 4 ? c4 : c5;
    return *reinterpret_cast<I4*>(blk::dataWord(start) + 4 * (row - 1));
  }
  void release() {
    if (handle != 0) detes(handle);
  }
};

// The ARE record carrying model edge `number`.
I4 areOf(I4 number) {
  for (I4 k = 1; k <= wb::areTable().NBX; ++k)
    if (wb::are(k).IAJEL == number) return k;
  return 0;
}

TEST_F(EdgeServices, IstfasAppendsOneChainPerModelEdge) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = 0;
  ASSERT_EQ(istchx(hostmodel::num(box.volume), 0, nullptr, vol, 0, ier), 0);
  const std::size_t tables = hosttest::liveTableCount();
  Chains t;
  // a model edge the volume does not carry: nothing
  EXPECT_EQ(t.append(vol, hostmodel::num(box.volume)), 0);
  EXPECT_EQ(t.ier, 0);
  EXPECT_EQ(t.faces + t.edges + t.capacity + t.handle, 0);
  const std::vector<std::pair<I4, I4>> picks = {{0, 0}, {1, 2}, {3, 3}};  // (face, edge of its loop)
  for (const auto& [f, k] : picks) {
    ASSERT_EQ(t.append(vol, hostmodel::num(box.edges[std::size_t(f)][std::size_t(k)])), 0);
  }
  EXPECT_EQ(t.faces, 3);
  EXPECT_EQ(t.edges, 3);
  EXPECT_EQ(t.capacity, 51);
  EXPECT_EQ(t.c5, t.position + 4 * 51);
  for (I4 r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const auto& [f, k] = picks[std::size_t(r - 1)];
    const I4 a = areOf(hostmodel::num(box.edges[std::size_t(f)][std::size_t(k)])), b = wb::are(a).I4AJUM;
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
  for (const Case& c : std::vector<Case>{{2, 2}, {2, 0}, {1, 1}}) {
    SCOPED_TRACE(c.faces * 10 + c.edges);
    Chains t;
    ASSERT_EQ(altes(blk::data().base, 3, 5 * 2, t.position, t.handle), 0);
    t.capacity = 2;
    t.c2 = t.position + 2, t.c3 = t.position + 4, t.c4 = t.position + 6, t.c5 = t.position + 8;
    for (I4 r = 1; r <= 2; ++r)
      for (I4 col = 1; col <= 5; ++col) t.at(col, r) = 10 * col + r;
    t.faces = c.faces;
    t.edges = c.edges;
    ASSERT_EQ(t.append(vol, hostmodel::num(box.edges[0][0])), 0);
    const bool grown = c.faces + 1 > 2 || c.edges + 1 > 2;
    EXPECT_EQ(t.capacity, grown ? std::max(c.faces + 1, c.edges + 1) + 50 : 2);
    EXPECT_GE(t.capacity, t.faces);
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

TEST_F(EdgeServices, RefuseEachAllocation) {
  hostmodel::Box box;
  I4 vol = 0;
  Chains t;
  testsupport::refuseEachAllocationInTurn(
      [&] {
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
