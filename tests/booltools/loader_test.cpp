// The solid loader istchx: records of a whole solid, a face filter and its virtual twins,
// a single face, a skin's reversed faces, and its failures.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "booltools/booltools.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "support/refusal.h"
#include "workbase/workbase.h"

namespace {

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    istini();
  }
  void TearDown() override { istdel(); }
};

I4 num(I4 pointer) { return hostmodel::num(pointer); }

// Follows I4ASUI from a; the number of steps back to a (0 when it does not come back).
I4 ringLength(I4 a) {
  I4 x = a;
  for (I4 k = 1; k <= wb::areTable().NBX; ++k) {
    x = wb::are(x).I4ASUI;
    if (x < 1 || x > wb::areTable().NBX) return 0;
    if (x == a) return k;
  }
  return 0;
}

TEST_F(Loader, WholeBox) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istchx(num(box.volume), 0, nullptr, vol, 0, ier), 0);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(vol, 1);
  EXPECT_EQ(wb::domTable().NBX, 1);
  EXPECT_EQ(wb::dom(1).kind, 2);
  EXPECT_EQ(wb::facTable().NBX, 6);
  EXPECT_EQ(wb::looTable().NBX, 6);
  EXPECT_EQ(wb::areTable().NBX, 24);
  EXPECT_EQ(wb::pntTable().NBX, 48);
  for (I4 f = 1; f <= 6; ++f) {
    EXPECT_EQ(wb::fac(f).IFJEL, num(box.faces[std::size_t(f - 1)]));
    EXPECT_EQ(wb::fac(f).I4FSUI, f < 6 ? f + 1 : 0);
    EXPECT_EQ(wb::fac(f).I2FOR, 1);
  }
  for (I4 a = 1; a <= 24; ++a) {
    const AreRecord& e = wb::are(a);
    ASSERT_GE(e.I4AJUM, 1);
    EXPECT_EQ(wb::are(e.I4AJUM).I4AJUM, a);
    EXPECT_NE(wb::are(e.I4AJUM).I4ANF, e.I4ANF);
    EXPECT_EQ(e.I2ASNS, 1);
    EXPECT_EQ(ringLength(a), 4);
  }
  // loaded again: the same record, nothing added
  I4 again = 0;
  EXPECT_EQ(istchx(num(box.volume), 0, nullptr, again, 0, ier), 0);
  EXPECT_EQ(again, vol);
  EXPECT_EQ(wb::areTable().NBX, 24);
}

// The piece bit (2), as the Boolean driver passes it, loads the same records; no piece is
// laid yet.
TEST_F(Loader, PieceBitLoadsTheSameRecords) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istchx(num(box.volume), 0, nullptr, vol, 2, ier), 0);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(vol, 1);
  EXPECT_EQ(wb::facTable().NBX, 6);
  EXPECT_EQ(wb::areTable().NBX, 24);
  EXPECT_EQ(wb::pntTable().NBX, 48);
  for (I4 a = 1; a <= 24; ++a) EXPECT_EQ(wb::are(a).I4AZM, 0);
}

TEST_F(Loader, FilteredFacesInListOrderWithVirtualTwins) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto other = hostmodel::box({5, 0, 0}, {6, 1, 1});
  // z = 1, then x = 1 (reverse of the solid's order), a face of another solid, and a repeat
  const std::vector<I4> list{num(box.faces[5]), num(other.faces[0]), num(box.faces[1]), num(box.faces[5])};
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istchx(num(box.volume), I4(list.size()), list.data(), vol, 0, ier), 0);
  ASSERT_EQ(wb::facTable().NBX, 2);
  EXPECT_EQ(wb::fac(1).IFJEL, num(box.faces[5]));
  EXPECT_EQ(wb::fac(2).IFJEL, num(box.faces[1]));
  EXPECT_EQ(wb::fac(1).I4FSUI, 2);
  // 8 real edges, one pair of twins; 6 virtual twins in one loop
  EXPECT_EQ(wb::areTable().NBX, 14);
  I4 pairs = 0, virtuals = 0;
  for (I4 a = 1; a <= 8; ++a) {
    const I4 t = wb::are(a).I4AJUM;
    ASSERT_GE(t, 1);
    EXPECT_EQ(wb::are(t).I4AJUM, a);
    if (wb::are(t).I4ANF > 0) ++pairs;
  }
  for (I4 t = 9; t <= 14; ++t) {
    const AreRecord& v = wb::are(t);
    EXPECT_EQ(v.I4ANF, -1);
    EXPECT_EQ(v.I4AZM, -1);
    EXPECT_EQ(v.I2ASNS, -wb::are(v.I4AJUM).I2ASNS);
    EXPECT_EQ(ringLength(t), 6);
    EXPECT_EQ(wb::are(v.I4ASUI).I4APRC, t);
    ++virtuals;
  }
  EXPECT_EQ(pairs, 2);
  EXPECT_EQ(virtuals, 6);
}

TEST_F(Loader, SingleFaceAndReversedSkinFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istchx(num(box.faces[0]), 0, nullptr, vol, 0, ier), 0);
  EXPECT_EQ(wb::dom(wb::vol(vol).I4VPR).kind, 1);
  EXPECT_EQ(wb::areTable().NBX, 8);
  for (I4 t = 5; t <= 8; ++t) EXPECT_EQ(ringLength(t), 4);

  const I4 skin = hostmodel::skin({box.faces[1], box.faces[2]}, {1, -1});
  I4 second = 0;
  ASSERT_EQ(istchx(num(skin), 0, nullptr, second, 0, ier), 0);
  EXPECT_EQ(second, 2);
  const I4 f = wb::facTable().NBX;  // the skin's second face
  EXPECT_EQ(wb::fac(f).I2FOR, -1);
  const I4 loop = wb::fac(f).I4FLPR;
  EXPECT_EQ(wb::loo(loop).I2LOR, -1);
  const I4 a = wb::loo(loop).I4LAPR;
  EXPECT_EQ(wb::are(a).I2ASNS, -1);
  // the ring runs backwards through the face's edges
  EXPECT_EQ(wb::are(a).I4ASUI, a + 3);
  EXPECT_EQ(wb::are(a).I4APRC, a + 1);
  EXPECT_EQ(ringLength(a), 4);
}

TEST_F(Loader, Failures) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  struct Case {
    const char* what;
    I4 element, options, ier, code;
  };
  for (const Case& c : std::vector<Case>{{"not a solid", num(box.planes[0]), 0, 27, 2708},
                                        {"angle classes asked", num(box.volume), 1, 89, 8908},
                                        {"angles and pieces asked", num(box.volume), 3, 89, 8908},
                                        {"a further bit asked", num(box.volume), 6, 89, 8908},
                                        {"unknown element", 999999, 0, 27, 2704}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    I4 vol = 0, ier = 0;
    EXPECT_EQ(istchx(c.element, 0, nullptr, vol, c.options, ier), 1);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ISTCHA;");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
  }
}

TEST_F(Loader, Refusals) {
  istdel();
  I4 volume = 0;
  std::vector<I4> list;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        volume = num(box.volume);
        list = {num(box.faces[0]), num(box.faces[2])};
      },
      [&] {
        istini();
        I4 vol = 0, ier = 0;
        istchx(volume, I4(list.size()), list.data(), vol, 0, ier);
        istdel();
        return ier;
      },
      36);
  istini();
}

}  // namespace
