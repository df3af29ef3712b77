// Transformation of faceted records (trapol) and of stored surface records (trsurf).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boundaries/boundaries.h"
#include "boundaries/records.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/polyhedral.h"

namespace {

using polytest::Words;

class Transform : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

constexpr R8 kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
constexpr R8 kMirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr R8 kTurn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};  // 90 degrees about z
constexpr R8 kFlat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};  // singular

// The box [0,1] x [0,2] x [0,3]: one face of two plane blocks (a normal of length 2 and one
// of length 1e-7), index lists of 4, 3 and 1 points; a trailing table of 5 entries.
Words sample() {
  const polytest::Face top = {{{0, 0, 2}, {{5, 6, 8, 7}, {1, 2, 3}}}, {{1e-7, 0, 0}, {{4}}}};
  return polytest::record(polytest::corners({0, 0, 0}, {1, 2, 3}), {top}, 5);
}

struct Plane {
  std::array<R8, 3> normal;
  std::vector<std::vector<I2>> lists;
};
// The plane blocks of the record's faces, in order.
std::vector<Plane> planes(const Words& w) {
  const auto h = rec::load<polyrec::Head>(w.data());
  std::vector<Plane> out;
  I8 at = 6 + 3 * h.points;
  for (I4 f = 0; f < h.faces; ++f) {
    const I4 k = rec::load<polyrec::FaceHead>(w.data(), at).planeBlocks;
    at += 2;
    for (I4 b = 0; b < k; ++b) {
      const auto p = rec::load<polyrec::PlaneHead>(w.data(), at);
      Plane q{{p.normal[0], p.normal[1], p.normal[2]}, {}};
      std::size_t s = std::size_t(at - 1) * 8 + 32;
      for (I4 l = 0; l < p.lists; ++l) {
        const I2 c = rec::i16at(w.data(), s);
        std::vector<I2> list;
        for (I2 i = 1; i <= c; ++i) list.push_back(rec::i16at(w.data(), s + std::size_t(i) * 2));
        q.lists.push_back(list);
        s += std::size_t(c + 1) * 2;
      }
      out.push_back(q);
      at += p.length;
    }
  }
  return out;
}

std::array<R8, 3> point(const Words& w, I4 i) {
  const I8 at = 6 + 3 * I8(i - 1);
  return {rec::f64w(w.data(), at), rec::f64w(w.data(), at + 1), rec::f64w(w.data(), at + 2)};
}

// Points moved, the box theirs, normals made unit (the short one times its length), lists
// reversed under the mirror only, the trailing table and the counts in front of the lists
// in place; in place and into a second record alike.
TEST_F(Transform, TrapolMovesPointsNormalsAndLists) {
  struct Case {
    const char* what;
    const R8* m;
    bool mirror;
  } cases[] = {{"translation", kShift, false}, {"turn", kTurn, false}, {"mirror", kMirror, true}};
  for (const Case& c : cases) {
    for (bool inPlace : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (inPlace ? " in place" : " copied"));
      const Words source = sample();
      Words in = source, out(source.size(), 0xdeadbeef);
      Words& target = inPlace ? in : out;
      I4 ier = 7;
      EXPECT_EQ(trapol(in.data(), in.data(), in.data(), c.m, target.data(), target.data(), target.data(), ier), 0);
      EXPECT_EQ(ier, 0);
      if (!inPlace) {
        EXPECT_EQ(in, source);
      }
      R8 lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
      for (I4 i = 1; i <= 8; ++i) {
        const auto p = point(source, i);
        R8 x = 0, y = 0, z = 0;
        fmat6(p[0], p[1], p[2], c.m, x, y, z);
        const auto q = point(target, i);
        EXPECT_DOUBLE_EQ(q[0], x);
        EXPECT_DOUBLE_EQ(q[1], y);
        EXPECT_DOUBLE_EQ(q[2], z);
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], q[std::size_t(k)]), hi[k] = std::max(hi[k], q[std::size_t(k)]);
      }
      const auto box = rec::load<polyrec::Head>(target.data()).box;
      EXPECT_NEAR(box.xmin, lo[0], 1e-5);
      EXPECT_NEAR(box.xmax, hi[0], 1e-5);
      EXPECT_NEAR(box.ymin, lo[1], 1e-5);
      EXPECT_NEAR(box.zmax, hi[2], 1e-5);
      const auto before = planes(source), after = planes(target);
      ASSERT_EQ(after.size(), 2u);
      // The top normal: unit, the image of +z (z is kept by all three).
      EXPECT_NEAR(after[0].normal[0], 0, 1e-15);
      EXPECT_NEAR(after[0].normal[1], 0, 1e-15);
      EXPECT_DOUBLE_EQ(after[0].normal[2], 1);
      // The short normal (+x, length 1e-7): times its length, not divided by it.
      const R8 sx = c.m == kMirror ? -1 : c.m == kTurn ? 0 : 1;
      EXPECT_NEAR(after[1].normal[0], sx * 1e-14, 1e-20);
      EXPECT_NEAR(std::hypot(after[1].normal[0], after[1].normal[1]), 1e-14, 1e-20);
      for (std::size_t b = 0; b < 2; ++b) {
        ASSERT_EQ(after[b].lists.size(), before[b].lists.size());
        for (std::size_t l = 0; l < before[b].lists.size(); ++l) {
          auto expected = before[b].lists[l];
          if (c.mirror) std::reverse(expected.begin(), expected.end());
          EXPECT_EQ(after[b].lists[l], expected);
        }
      }
      const std::size_t table = std::size_t(rec::load<polyrec::Head>(source.data()).trailingWord - 1);
      EXPECT_TRUE(std::equal(source.begin() + std::ptrdiff_t(table), source.end(), target.begin() + std::ptrdiff_t(table)));
    }
  }
}

// A failure leaves the record as it was, in place too: a singular matrix, an index list
// running past its block (mirror only: the lists are read then), a plane block running past
// the record, a record without points.
TEST_F(Transform, TrapolFailureLeavesTheRecord) {
  auto longList = [] {
    Words w = sample();
    const auto h = rec::load<polyrec::Head>(w.data());
    const std::size_t firstBlock = std::size_t(6 + 3 * h.points + 2 - 1);
    rec::setI16(w.data(), firstBlock * 8 + 32, 40);  // the first list's count
    return w;
  };
  auto longBlock = [] {
    Words w = sample();
    const auto h = rec::load<polyrec::Head>(w.data());
    const I8 second = 6 + 3 * h.points + 2 + rec::load<polyrec::PlaneHead>(w.data(), 6 + 3 * h.points + 2).length;
    rec::setI16(w.data(), std::size_t(second - 1) * 8, 200);
    return w;
  };
  auto noPoints = [] { return polytest::record({}, {}); };
  struct Case {
    const char* what;
    Words record;
    const R8* m;
    I4 ier;
  } cases[] = {{"singular", sample(), kFlat, 4703},
               {"list past its block", longList(), kMirror, 1},
               {"block past the record", longBlock(), kShift, 1},
               {"no points", noPoints(), kShift, 4701}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Words before = c.record;
    I4 ier = 0;
    V r = c.record.data();
    EXPECT_EQ(trapol(r, r, r, c.m, r, r, r, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(c.record, before);
  }
  // The same long list under a translation is not read: the record is transformed.
  Words w = longList();
  I4 ier = 0;
  EXPECT_EQ(trapol(w.data(), w.data(), w.data(), kShift, w.data(), w.data(), w.data(), ier), 0);
  EXPECT_EQ(ier, 0);
}

// The cylinder's lateral surface carried by a translation: with the skip flag the carried
// grid alone; without it every patch is reworked, its sampling counts scaled in scale mode.
TEST_F(Transform, TrsurfReworksEachPatchOfTheCylinder) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 4}, 1.5);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(cyl.surface, 2, address, length), 0);
  const Words source(reinterpret_cast<const std::uint64_t*>(blk::zoneStart(address)),
                     reinterpret_cast<const std::uint64_t*>(blk::zoneStart(address)) + length);
  auto run = [&](bool skip, bool scaleMode, R8 scale) {
    Words out(source.size(), 0);
    const std::int8_t s = skip ? -1 : 0, m = scaleMode ? -1 : 0;
    EXPECT_EQ(trsurf(s, m, scale, kShift, source.data(), out.data()), 0);
    return out;
  };
  Words carried(source.size(), 0);
  ASSERT_EQ(isosur(kShift, source.data(), carried.data()), 0);
  EXPECT_EQ(run(true, false, 1.0), carried);
  const Words scaled = run(false, true, 3.0);
  const auto head = rec::load<rec::PatchSurfaceRecord>(source.data());
  ASSERT_GT(head.nu * head.nv, 1);
  I8 at = rec::PatchSurfaceRecord::kHeadWords + 1;
  for (I4 p = 0; p < head.nu * head.nv; ++p) {
    SCOPED_TRACE(p);
    const auto a = rec::load<rec::PatchRecord>(carried.data(), at), b = rec::load<rec::PatchRecord>(scaled.data(), at);
    EXPECT_EQ(b.length, a.length);
    EXPECT_GT(b.su + b.sv, a.su + a.sv);  // sampling counts scaled up
    // The poles are the carried ones.
    for (I8 k = at + rec::PatchRecord::kHeadWords; k < at + a.length; ++k)
      EXPECT_EQ(scaled[std::size_t(k - 1)], carried[std::size_t(k - 1)]);
    at += a.length;
  }
}

}  // namespace
