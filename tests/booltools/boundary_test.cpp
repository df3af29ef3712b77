// Boundary edges of a set of loaded faces (istbll): the model edges of the faces whose twin
// lies outside the set, found here from the model (two uses of one model edge lie on one
// geometric element's ring and run between the same end points the same way, as that
// element does).

#include <algorithm>
#include <vector>

#include "booltools/fixture.h"
#include "elements/growlist.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

// The model edges of the faces (pointers, their loops' edges) whose other use lies on no
// face of the set, sorted.
std::vector<I4> expectedBoundary(const std::vector<I4>& faces) {
  std::vector<I4> uses;
  for (const I4 f : faces) {
    I4 cursor = 0, flag = 0, part = 0;
    while (lecpas(f, cursor, cursor, flag, part) == 0) uses.push_back(num(part));
  }
  auto sameEdge = [](I4 a, I4 b) {
    const auto x = curveEnds(a), y = curveEnds(b);
    if (distance(x[0], y[0]) > 1e-9 || distance(x[1], y[1]) > 1e-9) return false;
    const I4 pointer = hostmodel::ptr(a), other = hostmodel::ptr(b);
    I4 member = 0;
    for (I4 cursor = 0; lecchn(124, pointer, cursor, member) == 0; cursor = member)
      if (member == other) return true;
    return false;
  };
  std::vector<I4> out;
  for (const I4 a : uses)
    if (std::none_of(uses.begin(), uses.end(), [&](I4 b) { return b != a && sameEdge(a, b); })) out.push_back(a);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<I4> entries(V area, const GrowList& list, I4 from = 1) {
  std::vector<I4> out;
  for (I4 k = from; k <= list.count; ++k) out.push_back(growlist::entry<I4>(area, list, k));
  std::sort(out.begin(), out.end());
  return out;
}

class Boundary : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
    load(solid.volume);
  }
  hostmodel::BoxWithHole solid{};
};

TEST_F(Boundary, EdgesOfTheSetWithoutTheirTwin) {
  struct Case {
    const char* name;
    std::vector<std::size_t> faces;  // positions in the solid
    std::size_t count;
  };
  const Case cases[] = {
      {"one box face", {0}, 4},
      {"two adjacent faces", {0, 2}, 6},
      {"the holed top face", {5}, 6},
      {"the top face and the hole's halves (the seam's and the middle line's two uses inside)", {5, 6, 7}, 6},
      {"every face", {0, 1, 2, 3, 4, 5, 6, 7}, 0},
      {"no face", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<I4> faces, pointers;
    for (const std::size_t k : c.faces) {
      pointers.push_back(solid.faces[k]);
      faces.push_back(num(solid.faces[k]));
    }
    GrowList list{0, 0, 0, 0, 2};
    I4 ier = -1;
    std::byte* data = blk::data().base;
    EXPECT_EQ(istbll(I4(faces.size()), faces.data(), data, list, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(list.count, I4(c.count));
    EXPECT_EQ(entries(data, list), expectedBoundary(pointers));
    for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i], I4(c.faces[i] + 1));  // FAC records
    if (list.handle != 0) detes(list.handle);
  }
}

TEST_F(Boundary, AppendsAfterTheCallersEntries) {
  I4* area = hosttest::area<I4>(8);
  GrowList list{0, 0, 3, 3, 2};
  for (I4 k = 1; k <= 3; ++k) growlist::entry<I4>(area, list, k) = 100 + k;
  I4 face = num(solid.faces[1]), ier = 0;
  ASSERT_EQ(istbll(1, &face, area, list, ier), 0);
  EXPECT_EQ(list.count, 7);
  for (I4 k = 1; k <= 3; ++k) EXPECT_EQ(growlist::entry<I4>(area, list, k), 100 + k);
  EXPECT_EQ(entries(area, list, 4), expectedBoundary({solid.faces[1]}));
  detes(list.handle);
}

TEST_F(Boundary, ModifiedEdgesHaveNoModelEdge) {
  wb::are(2).IAJEL = 0;  // modified: its model edge kept only in IAJELO
  I4 face = num(solid.faces[0]), ier = 0;
  GrowList list{0, 0, 0, 0, 2};
  ASSERT_EQ(istbll(1, &face, blk::data().base, list, ier), 0);
  EXPECT_EQ(list.count, 3);
  for (I4 k = 1; k <= 3; ++k) EXPECT_NE(growlist::entry<I4>(blk::data().base, list, k), 0);
  detes(list.handle);
}

TEST_F(Boundary, FaceNotLoadedFailsAndChangesNothing) {
  const auto other = hostmodel::box({9, 9, 9}, {10, 10, 10});
  std::vector<I4> faces{num(solid.faces[0]), num(other.faces[0])};
  const std::vector<I4> before = faces;
  GrowList list{0, 0, 0, 0, 2};
  const std::size_t tables = hosttest::liveTableCount();
  I4 ier = 0;
  EXPECT_EQ(istbll(2, faces.data(), blk::data().base, list, ier), 1);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTBLL ");
  EXPECT_EQ(lastTrace()->code, 4000);
  EXPECT_EQ(faces, before);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.handle, 0);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(Boundary, Refusals) {
  istdel();
  std::vector<I4> codes;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
        load(solid.volume);
        hostlog::clear();
      },
      [&] {
        std::vector<I4> faces{num(solid.faces[0]), num(solid.faces[5]), num(solid.faces[2]), num(solid.faces[3])};
        GrowList list{0, 0, 0, 0, 2};
        I4 ier = 0;
        istbll(I4(faces.size()), faces.data(), blk::data().base, list, ier);
        if (ier != 0 && lastTrace() != nullptr) codes.push_back(lastTrace()->code);
        if (list.handle != 0) detes(list.handle);
        return ier;
      },
      36, [] { istdel(); });
  // the edge table first (18 rows: it grows to 16, then to 32), then the caller's list
  EXPECT_EQ(codes, (std::vector<I4>{1036, 1036, 3036}));
  istini();
}

}  // namespace
