// A plane curve re-expressed in another plane's frame (toprar): the copy describes the same
// points in space, a frame moved along its own axis lowers the constant terms, the words of
// an arc after its coefficients come along, and the table is taken only when needed.

#include <cmath>
#include <vector>

#include "booltools/fixture.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace bttest;
using Frame = rec::PlaneRecord;

constexpr R8 kPi = 3.14159265358979323846;

// A curve record of plane coordinates in the host's memory: arcs of the given coefficient
// lists (u then v, constant first), each followed by `extra` further words.
struct Curve {
  std::uint64_t* words = nullptr;
  I4 index = 0;  // data word of word 1
  I4 length = 0;
};

Curve makeCurve(const std::vector<std::vector<R8>>& us, const std::vector<std::vector<R8>>& vs, I4 extra = 0) {
  I4 length = 1;
  for (const auto& u : us) length += rec::UvArc::words(I4(u.size())) + extra;
  Curve c;
  c.length = length;
  c.words = hosttest::area<std::uint64_t>(std::size_t(length));
  const std::ptrdiff_t offset = reinterpret_cast<std::byte*>(c.words) - blk::data().base;
  c.index = I4(offset / 8 + 1);
  rec::put(c.words, 0, rec::CurveHead{I2(us.size()), rec::CurveHead::kFormat, 0, 0});
  I4 p = 2;
  for (std::size_t a = 0; a < us.size(); ++a) {
    const I4 n = I4(us[a].size());
    const I4 arcLength = rec::UvArc::words(n) + extra;
    rec::put(rec::word(c.words, p), 0, rec::ArcHeader{I2(arcLength), I2(n), 0, 0});
    rec::put(rec::word(c.words, p + 1), 0, std::array<I2, 4>{1, 1, 0, 0});
    for (I4 j = 1; j <= n; ++j) {
      rec::setF64w(c.words, p - 1 + rec::UvArc::uWord(j), us[a][std::size_t(j - 1)]);
      rec::setF64w(c.words, p - 1 + rec::UvArc::vWord(n, j), vs[a][std::size_t(j - 1)]);
    }
    for (I4 k = 0; k < extra; ++k) rec::setF64w(c.words, p + rec::UvArc::words(n) + k, 1000.0 + k);
    p += arcLength;
  }
  return c;
}

// The point of arc a (from 1) at t, in space, through the frame.
rec::Point3 pointOf(const std::byte* curve, I4 a, R8 t, const Frame& f) {
  I4 p = 2;
  for (I4 k = 1; k < a; ++k) p += rec::load<rec::ArcHeader>(curve, p).length;
  const I4 n = rec::load<rec::ArcHeader>(curve, p).order;
  R8 s = 0, u = 0, power = 1;
  for (I4 j = 1; j <= n; ++j, power *= t) {
    s += rec::f64w(curve, p - 1 + rec::UvArc::uWord(j)) * power;
    u += rec::f64w(curve, p - 1 + rec::UvArc::vWord(n, j)) * power;
  }
  return {f.x0 + s * f.ux + u * f.vx, f.y0 + s * f.uy + u * f.vy, f.z0 + s * f.uz + u * f.vz};
}

const std::byte* copyOf(const PlaneCurveTable& t) { return blk::dataWord(t.start); }

class PlaneFrames : public WorkBase {};

const Frame kXY{0, 1, 0, 0, 0, 1, 5, 0, 0};  // origin (0, 0, 5), axes x and y

TEST_F(PlaneFrames, SameFrameCopiesEveryWord) {
  const Curve c = makeCurve({{1, 2, 3}, {0.5, -1}}, {{4, 5, 6}, {7, 8}});
  PlaneCurveTable table{0, 0, 0};
  I4 ier = -1;
  toprar(c.index, &kXY.x0, &kXY.x0, blk::data().base, table, ier);
  EXPECT_EQ(ier, 0);
  ASSERT_NE(table.handle, 0);
  EXPECT_EQ(table.capacity, c.length + 100);
  for (I4 w = 1; w <= c.length; ++w) EXPECT_EQ(rec::f64w(copyOf(table), w), rec::f64w(c.words, w)) << "word " << w;
  detes(table.handle);
}

TEST_F(PlaneFrames, FrameMovedAlongItsAxisLowersTheConstants) {
  const R8 d = 2.5;
  Frame moved = kXY;
  moved.x0 += d;
  const Curve c = makeCurve({{1, 2, 3}, {0.5, -1}}, {{4, 5, 6}, {7, 8}});
  PlaneCurveTable table{0, 0, 0};
  I4 ier = -1;
  toprar(c.index, &kXY.x0, &moved.x0, blk::data().base, table, ier);
  ASSERT_EQ(ier, 0);
  const std::byte* out = copyOf(table);
  // arc 1 (three coefficients) at word 2, its u constant at word 4; arc 2 (two) at word 10
  const std::vector<std::pair<I4, R8>> constants{{4, 1 - d}, {12, 0.5 - d}};
  for (I4 w = 1; w <= c.length; ++w) {
    R8 expected = rec::f64w(c.words, w);
    for (const auto& [word, value] : constants)
      if (w == word) expected = value;
    EXPECT_EQ(rec::f64w(out, w), expected) << "word " << w;
  }
  detes(table.handle);
}

TEST_F(PlaneFrames, CopyDescribesTheSamePoints) {
  // the target: the same plane, turned by 30 degrees and moved within it
  const R8 c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const Frame target{-1.5, c30, -s30, 2.0, s30, c30, 5, 0, 0};
  const Curve c = makeCurve({{1, 2, 3, -1}, {0.5, -1}}, {{4, 5, 6, 0.25}, {7, 8}}, 2);
  PlaneCurveTable table{0, 0, 0};
  I4 ier = -1;
  toprar(c.index, &kXY.x0, &target.x0, blk::data().base, table, ier);
  ASSERT_EQ(ier, 0);
  const auto* source = reinterpret_cast<const std::byte*>(c.words);
  for (I4 a = 1; a <= 2; ++a)
    for (const R8 t : {0.0, 0.3, 1.0}) {
      const rec::Point3 p = pointOf(source, a, t, kXY), q = pointOf(copyOf(table), a, t, target);
      EXPECT_LT(distance(p, q), 1e-12) << "arc " << a << " at " << t;
    }
  // headers, cell words and the words after the coefficients are the record's
  for (const I4 w : {1, 2, 3, 12, 13, 14, 15, 20, 21})
    EXPECT_EQ(rec::f64w(copyOf(table), w), rec::f64w(c.words, w)) << "word " << w;
  detes(table.handle);
}

TEST_F(PlaneFrames, TableTakenOnlyWhenTooSmall) {
  const Curve small = makeCurve({{1, 2}}, {{3, 4}}), none = makeCurve({}, {});
  PlaneCurveTable table{0, 0, 0};
  I4 ier = 0;
  toprar(small.index, &kXY.x0, &kXY.x0, blk::data().base, table, ier);
  const PlaneCurveTable first = table;
  const I4 requests = hosttest::allocationRequests();
  toprar(none.index, &kXY.x0, &kXY.x0, blk::data().base, table, ier);  // zero arcs: word 1 only
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(hosttest::allocationRequests(), requests);
  EXPECT_EQ(table.handle, first.handle);
  EXPECT_EQ(table.start, first.start);
  EXPECT_EQ(rec::f64w(copyOf(table), 1), rec::f64w(none.words, 1));
  EXPECT_EQ(rec::f64w(copyOf(table), 2), rec::f64w(small.words, 2));  // the rest as it was
  // a record longer than the table: a new table, the old one released
  std::vector<std::vector<R8>> us(20, std::vector<R8>(4, 1.0));
  const Curve large = makeCurve(us, us);
  const std::size_t live = hosttest::liveTableCount();
  toprar(large.index, &kXY.x0, &kXY.x0, blk::data().base, table, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(table.capacity, large.length + 100);
  EXPECT_EQ(hosttest::liveTableCount(), live);
  detes(table.handle);
}

TEST_F(PlaneFrames, RefusedOrDamaged) {
  testsupport::refuseEachAllocationInTurn(
      [] { host::reset(); },
      []() -> I4 {
        const Curve c = makeCurve({{1, 2}}, {{3, 4}});
        PlaneCurveTable table{0, 0, 0};
        I4 ier = 0;
        toprar(c.index, &kXY.x0, &kXY.x0, blk::data().base, table, ier);
        if (ier != 0) {
          EXPECT_EQ(table.handle, 0);
          const hostlog::Entry* t = lastTrace();
          EXPECT_TRUE(t != nullptr && t->text == "TOPRAR;" && t->code == 3601);
        } else {
          detes(table.handle);
        }
        return ier;
      },
      36);
  // an arc shorter than its header words
  host::reset();
  const Curve c = makeCurve({{1, 2}}, {{3, 4}});
  rec::put(rec::word(c.words, 2), 0, rec::ArcHeader{1, 2, 0, 0});
  PlaneCurveTable table{0, 0, 0};
  I4 ier = 0;
  toprar(c.index, &kXY.x0, &kXY.x0, blk::data().base, table, ier);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 2702);
  EXPECT_EQ(table.handle, 0);
  // coefficients that run past their arc
  rec::put(rec::word(c.words, 2), 0, rec::ArcHeader{4, 2, 0, 0});
  toprar(c.index, &kXY.x0, &kXY.x0, blk::data().base, table, ier);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 2703);
  if (table.handle != 0) detes(table.handle);
}

}  // namespace
