// Skins: veradj, lfadja, lfadjv, lfta, creoff, volski, volsko.

#include <gtest/gtest.h>

#include <vector>

#include "elements/fixture.h"
#include "elements/skins.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

// Checks face sets, edge marks and skin boxes against small models whose results can be worked out
// by hand. Strips of faces feed the adjacency check, marks are set on a face's edges before the
// predicates read them, and creoff runs on a plain word buffer outside the store. The box tests
// extend the fixture with two squares and hand one helper the routine to call. Tests that read the
// trace clear the log before each case, so that the last entry belongs to the call just made.
class Skins : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// n faces in a row, face k sharing one edge with face k + 1 (its edges on the rings of two
// geometric elements); with `shared`, one more face on the first face's first ring.
std::vector<I4> strip(int n, bool third = false) {
  const I4 p = fx::plane();
  std::vector<I4> g, faces;
  // One geometric element more than there are faces, since face k uses g[k] and g[k + 1]: for n =
  // 2 the faces take (0, 1) and (1, 2) and meet on g[1].
  for (int k = 0; k <= n; ++k) g.push_back(fx::wire().geometry);
  for (int k = 0; k < n; ++k) faces.push_back(fx::face({{fx::edge(p, g[std::size_t(k)]), fx::edge(p, g[std::size_t(k + 1)])}}));
  // With n of at least 2, g[1] already carries the first two faces, so this one makes three faces
  // on one edge.
  if (third) faces.push_back(fx::face({{fx::edge(p, g[1])}}));
  return faces;
}

TEST_F(Skins, VeradjOnFaceSets) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> boxFaces(box.faces.begin(), box.faces.end());
  const auto apart = std::vector<I4>{hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1),
                                     hostmodel::squareFace({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1)};
  struct Case {
    const char* what;
    std::vector<I4> faces;
    I4 ier;
    I4 closed;
  };
  // An open but connected set is no error: five box faces give 0 with closed false. Faces that do
  // not meet give 15, and an edge with three faces gives 161.
  for (const Case& c : std::vector<Case>{{"closed box", boxFaces, 0, kLogicalTrue},
                                        {"five box faces", {boxFaces.begin(), boxFaces.end() - 1}, 0, kLogicalFalse},
                                        {"two faces apart", apart, 15, kLogicalFalse},
                                        {"three faces on one edge", strip(2, true), 161, kLogicalFalse}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    I4 closed = 7, ier = -1;
    veradj(I4(c.faces.size()), c.faces.data(), closed, ier);
    EXPECT_EQ(ier, c.ier);
    if (c.ier == 0) {
      EXPECT_EQ(closed, c.closed);
      EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);
    } else {
      ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.ier);
      EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, " VERADJ ");
    }
  }
}

TEST_F(Skins, VeradjRefusals) {
  std::vector<I4> faces;
  testsupport::refuseEachAllocationInTurn([&] { faces = strip(70); },
                                          [&] {
                                            I4 closed = 0, ier = 0;
                                            veradj(I4(faces.size()), faces.data(), closed, ier);
                                            return ier;
                                          },
                                          36);
}

TEST_F(Skins, MarkPredicates) {
  const I4 p = fx::plane();
  const I4 e1 = fx::edge(p), e2 = fx::edge(p);
  const I4 f = fx::face({{e1, e2}});
  struct Case {
    I4 v1, v2, adja, adjv, ta;
  };
  // -1 stands for true and 0 for false. One nonzero mark on either edge makes lfadja true; of the
  // marks tried, only 50 makes lfadjv true; lfta is true with marks 0 and 1 and turns false with a
  // 2 or a 50.
  for (const Case& c : std::vector<Case>{{0, 0, 0, 0, -1}, {1, 0, -1, 0, -1}, {0, 2, -1, 0, 0}, {50, 0, -1, -1, 0}}) {
    SCOPED_TRACE(c.v1 * 100 + c.v2);
    const std::int8_t no = 0;
    modztr(e1, no, c.v1);
    modztr(e2, no, c.v2);
    EXPECT_EQ(lfadja(f), c.adja);
    EXPECT_EQ(lfadjv(f), c.adjv);
    EXPECT_EQ(lfta(f), c.ta);
  }
}

TEST_F(Skins, CreoffSignsAndReplacements) {
  hosttest::setTol(2, 0.01);
  // With TOL(2) at 0.01 this is 0.009, the size stored for an offset within the tolerance beside a
  // larger one.
  const R8 r = 0.01 * 9 / 10;
  struct Case {
    const char* what;
    std::vector<R4> offsets;
    std::vector<R4> zone;
    I4 sense, head;
    std::vector<R4> expected;
  };
  // Each offset is multiplied by the sign already in the zone, so 5 on a face with -1 becomes -5.
  // A leading -3 gives head -1, and the 0 after it becomes -0.009. If no offset exceeds 0.01, the
  // head stays 0 and the signs are only multiplied by the sense: {1, -1} with sense -1 becomes
  // {-1, 1}.
  for (const Case& c : std::vector<Case>{
           {"0, 5, -2", {0, 5, -2}, {1, 1, 1}, 1, 1, {R4(r), 5, -2}},
           {"reversed face", {0, 5, -2}, {1, -1, 1}, 1, 1, {R4(r), -5, -2}},
           {"first offset negative", {-3, 0}, {1, 1}, 1, -1, {-3, R4(-r)}},
           {"all within TOL(2)", {0.001f, 0}, {1, -1}, -1, 0, {-1, 1}},
           {"sense 0: nothing", {5}, {1}, 0, 0, {1}}}) {
    SCOPED_TRACE(c.what);
    fx::Words zone(std::size_t(rec::SkinOrientation::words(I4(c.zone.size()))), 0);
    for (std::size_t k = 0; k < c.zone.size(); ++k) rec::SkinOrientation::setValue(zone.data(), I4(k + 1), c.zone[k]);
    creoff(I4(c.offsets.size()), c.offsets.data(), c.sense, zone.data());
    EXPECT_EQ(rec::SkinOrientation::head(zone.data()), c.head);
    for (std::size_t k = 0; k < c.expected.size(); ++k)
      EXPECT_FLOAT_EQ(rec::SkinOrientation::value(zone.data(), I4(k + 1)), c.expected[k]) << k;
  }
}

class SkinBox : public Skins {
 protected:
  void SetUp() override {
    Skins::SetUp();
    for (int k = 0; k < 2; ++k) {
      faces[k] = hostmodel::squareFace({R8(2 * k), 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
      // The limits run xmin, xmax, ymin, ymax, zmin, zmax: the squares cover x from 0 to 1 and
      // from 2 to 3.
      hosttest::setFaceBoxes(faces[k], {R8(2 * k), R8(2 * k + 1), 0, 1, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1});
    }
  }
  std::array<R4, 6> box(void (*entry)(cI, R4*, I), I4 element, I4& ier) {
    std::array<R4, 6> b{};
    entry(element, b.data(), ier);
    return b;
  }
  I4 faces[2] = {0, 0};
};

TEST_F(SkinBox, UnionWithAndWithoutOffsets) {
  const I4 plain = hostmodel::skin({faces[0], faces[1]}, {1, 1});
  const I4 offset = hostmodel::skin({faces[0], faces[1]}, {1, 1}, 1, {0.5f, -0.25f});
  const I4 boundary = fx::make(253, 52, {faces[0], faces[1]});
  struct Case {
    const char* what;
    void (*entry)(cI, R4*, I);
    I4 element;
    R4 xmin, xmax;
  };
  // volski widens the union by the size of an offset, whatever its sign: 0 - 0.5 = -0.5 at the
  // first face and 3 + 0.25 = 3.25 at the second. volsko leaves the offsets out, and in the plain
  // skin the values are only signs, so nothing widens.
  for (const Case& c : std::vector<Case>{{"volski, sign 0", volski, plain, 0, 3},
                                        {"volsko, sign 0", volsko, plain, 0, 3},
                                        {"volski, offsets", volski, offset, -0.5f, 3.25f},
                                        {"volsko, offsets", volsko, offset, 0, 3},
                                        {"explicit boundary", volski, boundary, 0, 3}}) {
    SCOPED_TRACE(c.what);
    I4 ier = -1;
    const auto b = box(c.entry, c.element, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_FLOAT_EQ(b[0], c.xmin);
    EXPECT_FLOAT_EQ(b[1], c.xmax);
  }
}

TEST_F(SkinBox, OffsetsBelongToFacesNotToOtherComponents) {
  // A component of another kind before the second face does not shift its offset.
  fx::Words zone(2, 0);
  rec::SkinOrientation::setHead(zone.data(), 1);
  rec::SkinOrientation::setValue(zone.data(), 1, 0.5f);
  rec::SkinOrientation::setValue(zone.data(), 2, -0.25f);
  const I4 other = fx::make(1, 0);
  // The second face is the third component, yet it takes value 2 of the zone: 3 + 0.25 = 3.25.
  const I4 skin = fx::make(13, 0, {faces[0], other, faces[1]}, {{31, zone}}, 0, {0, 7, 0});
  I4 ier = -1;
  const auto b = box(volski, skin, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_FLOAT_EQ(b[1], 3.25f);
}

TEST_F(SkinBox, Failures) {
  const I4 noZone = fx::make(13, 0, {faces[0]});
  // A single word is too short for the head and two offsets.
  fx::Words zone(1, 0);
  rec::SkinOrientation::setHead(zone.data(), 1);
  const I4 tooFewOffsets = fx::make(13, 0, {faces[0], faces[1]}, {{31, zone}});
  struct Case {
    const char* what;
    I4 element, code;
  };
  for (const Case& c : std::vector<Case>{{"a face", faces[0], 1027}, {"no zone 31", noZone, 2202},
                                        {"more faces than offsets", tooFewOffsets, 3256}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    I4 ier = 0;
    box(volski, c.element, ier);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "VOLSKI  ");
  }
}

}  // namespace
