// Skin creation: creski, creski3, creski4 and the anchor point voltxt.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "elements/skins.h"
#include "elements/volumes.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Builds skins from the faces of small boxes, then reads the stored element back to see what the
// creating call wrote: zone31() fetches the orientation values and anchorOf() the anchor point.
// The host store is shared by every call, so each test starts from a reset one, and loops that
// need it empty reset it again and rebuild their faces. A creation that fails is judged by its
// error number, the cleared output and the count of live skins together.
class SkinCreation : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

std::vector<I4> facesOf(const hostmodel::Box& b) { return {b.faces.begin(), b.faces.end()}; }

// Zone 31 of a skin: the head and the n face values; empty when absent.
struct Zone31 {
  // Tells a missing zone from one whose head is 0, which is the head of a skin without offsets.
  bool present = false;
  I4 length = 0, head = 0;
  std::vector<float> values;
};
Zone31 zone31(I4 skin, I4 n) {
  Zone31 z;
  I4 address = 0, length = 0;
  if (adres1(skin, 31, address, length) != 0) return z;
  z.present = true;
  z.length = length;
  const std::byte* w = blk::zoneStart(address);
  z.head = rec::SkinOrientation::head(w);
  for (I4 i = 1; i <= n; ++i) z.values.push_back(rec::SkinOrientation::value(w, i));
  return z;
}

std::array<R8, 3> anchorOf(I4 element) {
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(element, 4, address, length), 0);
  const std::byte* w = blk::zoneStart(address);
  return {rec::f64w(w, 2), rec::f64w(w, 3), rec::f64w(w, 4)};
}

TEST_F(SkinCreation, ClosedBoxSkinAndItsOrientationZone) {
  // Once one face has an offset beyond the tolerance, a zero offset is stored as nine tenths of
  // TOL(2), so that it can still carry a sign.
  const float r = float(blk::TOL(2) * 9 / 10);
  const std::vector<float> zero(6, 0.0f), mixed{0, 5, -2, 0, 0, 0};
  struct Case {
    const char* what;
    int entry;  // 0 creski, 4 creski4
    std::vector<float> offsets;
    I4 sense, head;
    std::vector<float> values;
  };
  const std::vector<float> plus(6, 1.0f), minus(6, -1.0f);
  // With offsets 0, 5, -2 and sense -1 each stored value is negated: 0 ends as -r, 5 as -5 and -2
  // as 2, while the head stays 1. When every offset is within the tolerance, the head is 0 and the
  // values are plain signs, 1 or -1.
  for (const Case& c : std::vector<Case>{
           {"creski4", 4, {}, 1, 0, plus},
           {"creski4, sense -1 not applied", 4, {}, -1, 0, plus},
           {"creski, offsets within TOL(2)", 0, zero, 1, 0, plus},
           {"creski, offsets within TOL(2), sense -1", 0, zero, -1, 0, minus},
           {"creski, offsets 0 5 -2", 0, mixed, 1, 1, {r, 5, -2, r, r, r}},
           {"creski, offsets 0 5 -2, sense -1", 0, mixed, -1, 1, {-r, -5, 2, -r, -r, -r}}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const auto box = hostmodel::box({0, 0, 0}, {2, 4, 6});
    const auto faces = facesOf(box);
    I4 skin = 0, ier = -1;
    if (c.entry == 4)
      creski4(6, faces.data(), c.sense, skin, ier);
    else
      creski(6, faces.data(), c.offsets.data(), c.sense, skin, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_NE(skin, 0);
    I4 type = 0, subtype = 0, parts = 0;
    lectyp(skin, type, subtype);
    EXPECT_EQ(type, 13);
    EXPECT_EQ(lectp0(skin, parts), 6);
    const Zone31 z = zone31(skin, 6);
    ASSERT_TRUE(z.present);
    EXPECT_EQ(z.length, 4);
    EXPECT_EQ(z.head, c.head);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(z.values[i], c.values[i]) << "face " << i + 1;
    // The faces carry no text zone: the anchor is the centre of the first face (x = 0).
    const auto a = anchorOf(skin);
    EXPECT_DOUBLE_EQ(a[0], 0.0);
    EXPECT_DOUBLE_EQ(a[1], 2.0);
    EXPECT_DOUBLE_EQ(a[2], 3.0);
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

TEST_F(SkinCreation, FailuresLeaveNoSkin) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto faces = facesOf(box);
  const std::vector<I4> apart{hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1),
                              hostmodel::squareFace({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1)};
  const std::vector<float> offsets(6, 0.0f);
  struct Case {
    const char* what;
    std::vector<I4> faces;
    I4 sense, ier;
    // True where the faces get as far as the adjacency check, which logs an entry of its own; a
    // bad sense or an empty list leaves no such entry.
    bool veradjTrace;
  };
  for (const Case& c : std::vector<Case>{{"two faces without a common edge", apart, 1, 15, true},
                                        {"sense 0", faces, 0, 27, false},
                                        {"sense 2", faces, 2, 27, false},
                                        {"no face", {}, 1, 27, false}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    const std::size_t skins = hosttest::liveCount(13);
    for (int entry : {0, 4}) {
      // 77 is no expected result, so the 0 checked below proves that the failing call wrote the
      // output.
      I4 skin = 77, ier = -1;
      const I4 n = I4(c.faces.size());
      if (entry == 0)
        creski(n, c.faces.data(), offsets.data(), c.sense, skin, ier);
      else
        creski4(n, c.faces.data(), c.sense, skin, ier);
      EXPECT_EQ(ier, c.ier);
      EXPECT_EQ(skin, 0);
      EXPECT_EQ(hosttest::liveCount(13), skins);
      ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
      // creski4 also reports as CRESKI, and for the faces apart this entry comes after the one of
      // VERADJ.
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "CRESKI  ");
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.ier);
    }
    // The log is cleared once per case and both entries run within it, hence 2, one for each call.
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, " VERADJ "), c.veradjTrace ? 2u : 0u);
  }
}

TEST_F(SkinCreation, DefinitionOnlyTakesItsOwnAnchor) {
  const auto a = hostmodel::box({0, 0, 0}, {2, 2, 2});
  const auto b = hostmodel::box({10, 0, 0}, {12, 4, 6});
  const auto fa = facesOf(a);
  I4 skin = 0, ier = -1;
  // This skin exists before the next one is defined and has its anchor at (0, 1, 1), so an anchor
  // taken from the wrong element would show.
  creski4(6, fa.data(), 1, skin, ier);
  ASSERT_EQ(ier, 0);
  // creski3 checks no adjacency and writes no orientation zone.
  const std::vector<I4> fb{b.faces[1], b.faces[0]};  // x = 12 and x = 10: no common edge
  const float unusedOffsets[2] = {0, 0};
  I4 defined = 0;
  // Sense 0, which creski refuses with 27, is accepted here.
  creski3(2, fb.data(), unusedOffsets, 0, defined, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_NE(defined, 0);
  EXPECT_FALSE(zone31(defined, 2).present);
  // The centre of the first face listed, x = 12, and not the mean of both faces, which would have
  // x = 11.
  const auto p = anchorOf(defined);
  EXPECT_DOUBLE_EQ(p[0], 12.0);
  EXPECT_DOUBLE_EQ(p[1], 2.0);
  EXPECT_DOUBLE_EQ(p[2], 3.0);
}

TEST_F(SkinCreation, AnchorIsTheMeanOfTextZones) {
  const auto a = hostmodel::box({0, 0, 0}, {2, 2, 2});
  const auto b = hostmodel::box({10, 0, 0}, {12, 4, 6});
  const auto fa = facesOf(a), fb = facesOf(b);
  I4 sa = 0, sb = 0, ier = 0;
  creski4(6, fa.data(), 1, sa, ier);
  creski4(6, fb.data(), 1, sb, ier);
  ASSERT_EQ(ier, 0);
  // a face without a text zone does not count while another element has one
  const std::vector<I4> elements{a.faces[0], sa, sb};
  R8 p[3] = {9, 9, 9};
  voltxt(3, elements.data(), p, ier);
  EXPECT_EQ(ier, 0);
  // The anchors of the two skins are (0, 1, 1) and (10, 2, 3). Dividing by all three elements
  // instead of the two with a text zone would give x = 10 / 3.
  EXPECT_DOUBLE_EQ(p[0], (0.0 + 10.0) / 2);
  EXPECT_DOUBLE_EQ(p[1], (1.0 + 2.0) / 2);
  EXPECT_DOUBLE_EQ(p[2], (1.0 + 3.0) / 2);
  voltxt(0, elements.data(), p, ier);
  EXPECT_EQ(ier, 27);
}

TEST_F(SkinCreation, Refusals) {
  std::vector<I4> faces;
  std::vector<float> offsets(6, 0.0f);
  for (int entry : {0, 3, 4}) {
    SCOPED_TRACE(entry);
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          faces = facesOf(hostmodel::box({0, 0, 0}, {1, 1, 1}));
        },
        [&] {
          I4 skin = 0, ier = 0;
          if (entry == 0) creski(6, faces.data(), offsets.data(), 1, skin, ier);
          if (entry == 3) creski3(6, faces.data(), offsets.data(), 1, skin, ier);
          if (entry == 4) creski4(6, faces.data(), 1, skin, ier);
          EXPECT_EQ(skin == 0, ier != 0);
          // The reset leaves the store without skins, so the count is absolute: one after success,
          // none after a refusal.
          EXPECT_EQ(hosttest::liveCount(13), ier == 0 ? 1u : 0u);
          return ier == 200 ? 36 : ier;  // the host reports a refused definition as 200
        },
        36);
  }
}

}  // namespace
