// Finishing, relimiting, cleaning, reversing and joining curve records, and their boxes:
// cadico, voiles, resaa1, resat1, resmaa, elicou, rebour, parvo, parva, dardar, l1sbor,
// iferm, tstlar, volcol, canenc.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/fit.h"
#include "host/geometry/kernel.h"
#include "host/testmodel.h"
#include "platform/geometry.h"

namespace {

using namespace geotest;

class GeometryCurves : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object and calls SetUp before each test, so the reset runs
  // before any hostmodel call of that test. Elements made by an earlier test therefore do not
  // influence a later one, and the tests can run alone or in any order.
  void SetUp() override { host::reset(); }
};

// Coefficients are in ascending powers of a parameter running 0 to 1 while the angle runs from
// theta0 to theta1. The interpolant is built with geo::kFitOrder terms whatever the order asked
// for. A larger order is padded with zeros, so the curve is the same but its record is longer:
// order 18 carries 8 idle coefficients per coordinate. An order below kFitOrder would cut terms
// off and no longer give a circle.
std::array<std::vector<double>, 3> arcOfCircle(double r, double theta0, double theta1, int order = geo::kFitOrder) {
  const auto trig = geo::trigInterpolant(theta0, theta1, geo::kFitOrder);
  std::array<std::vector<double>, 3> a;
  for (int k = 0; k < order; ++k) {
    a[0].push_back(k < geo::kFitOrder ? r * trig.cos[k] : 0.0);
    a[1].push_back(k < geo::kFitOrder ? r * trig.sin[k] : 0.0);
    a[2].push_back(0.0);
  }
  return a;
}

// A segment, a quarter circle and a segment, of orders 2, 10 and 2. They join end to end, but the
// last point (0, 2, 3) is not the first, so a stretch that runs on from arc 3 to arc 1 jumps in
// space. The arcs lie in different places, which lets a point comparison tell which source arc was
// copied. Size: 1 head word + 10 + 34 + 10 = 55 words.
Words threeArcs() {
  return spaceCurve({segment({0, 0, 0}, {2, 0, 0}), arcOfCircle(2.0, 0.0, kPi / 2), segment({0, 2, 0}, {0, 2, 3})});
}

// Limits fill three words: the two arc numbers first, then t1 and t2 as doubles. That is why the
// tests reserve std::uint64_t[3] for them.
rec::EdgeLimits limitsOf(const void* w) { return rec::load<rec::EdgeLimits>(w); }
I4 arcsOf(const Words& w) { return rec::load<rec::CurveHead>(w.data()).arcs; }

TEST_F(GeometryCurves, Resaa1CutsTheStretchOut) {
  const Words w = threeArcs();
  struct Case {
    I4 a1, a2;
    double t1, t2;
    // Expected output arcs in order. Each used part becomes an arc of its own, with its range
    // stretched to 0 to 1.
    std::vector<std::pair<int, std::pair<double, double>>> parts;  // source arc and range
  };
  // Arc numbers beyond the count go round: with three arcs, 4 means arc 1, so {3, 4, 0.5, 0.5} is
  // the second half of arc 3 followed by the first half of arc 1. An end arc used over no length
  // is left out, which is why {1, 3, 1.0, 0.5} gives two arcs and not three.
  const Case cases[] = {
      {1, 3, 0.25, 0.5, {{1, {0.25, 1.0}}, {2, {0.0, 1.0}}, {3, {0.0, 0.5}}}},
      {2, 2, 0.2, 0.7, {{2, {0.2, 0.7}}}},
      {3, 4, 0.5, 0.5, {{3, {0.5, 1.0}}, {1, {0.0, 0.5}}}},             // through the closing point
      {1, 3, 1.0, 0.5, {{2, {0.0, 1.0}}, {3, {0.0, 0.5}}}},             // the first arc's used part is empty
      {2, 4, 0.5, 0.0, {{2, {0.5, 1.0}}, {3, {0.0, 1.0}}}},             // and the last's
  };
  for (const Case& c : cases) {
    const Words l = geomrec::edgeLimits(c.a1, c.a2, c.t1, c.t2);
    // The copy can be longer than its source, since an arc used at both ends of the stretch
    // appears twice. The 60 spare words cover the 52 that resat1 may add.
    Words out(w.size() + 60, 0);
    std::uint64_t lo[3] = {};
    ASSERT_EQ(resat1(w.data(), l.data(), out.data(), lo), 0) << c.a1 << " " << c.t1;
    ASSERT_EQ(arcsOf(out), I4(c.parts.size()));
    // The output holds just the stretch, so its own limits are the whole record: arc 1 at 0 to the
    // last arc at 1, whatever parameters went in.
    EXPECT_EQ(limitsOf(lo).firstArc, 1);
    EXPECT_EQ(limitsOf(lo).lastArc, I4(c.parts.size()));
    EXPECT_EQ(limitsOf(lo).t1, 0.0);
    EXPECT_EQ(limitsOf(lo).t2, 1.0);
    for (std::size_t k = 0; k < c.parts.size(); ++k)
      for (double s : {0.0, 0.3, 1.0}) {
        const auto [from, range] = c.parts[k];
        // Maps the output parameter back to the source. For the range 0.25 to 1, s = 0.3 gives t =
        // 0.25 + 0.75 * 0.3 = 0.475.
        const double t = range.first + (range.second - range.first) * s;
        EXPECT_LT(dist(spacePoint(out, int(k) + 1, s), spacePoint(w, from, t)), 1e-12) << c.a1 << " part " << k;
      }
    // Every arc's box holds its points.
    int at = 2;
    // Words are counted from 1 and the head takes word 1, so the first arc starts at word 2.
    // Adding an arc's length leads to the next one, and its last three words hold the box as six
    // floats. A wrong length in one header would therefore spoil the reading of the arcs after it.
    for (I4 k = 1; k <= arcsOf(out); ++k) {
      const auto h = rec::load<rec::ArcHeader>(out.data(), at);
      const auto box = rec::load<rec::XyzBox>(out.data(), at + h.length - 3);
      for (double s = 0; s <= 1; s += 0.125) {
        const Point3 p = spacePoint(out, k, s);
        EXPECT_TRUE(p[0] >= box.xmin && p[0] <= box.xmax && p[1] >= box.ymin && p[1] <= box.ymax) << k;
      }
      at += h.length;
    }
  }
  // In place, limits too.
  Words in = w;
  // The record is rewritten where it lies, so the buffer needs the room for growth before the
  // call. The size of the source alone is not enough in general.
  in.resize(w.size() + 52, 0);
  Words l = geomrec::edgeLimits(1, 2, 0.5, 0.5);
  ASSERT_EQ(resaa1(in.data(), l.data(), in.data(), l.data()), 0);
  EXPECT_EQ(arcsOf(in), 2);
  EXPECT_EQ(limitsOf(l.data()).lastArc, 2);
  EXPECT_LT(dist(spacePoint(in, 2, 1.0), spacePoint(w, 2, 0.5)), 1e-12);
  // Limits outside the record.
  Words out(w.size() + 60, 7);
  // Last arc 8 is more than one turn beyond a record of three arcs. The refusal must come before
  // anything is written, which the fill value 7 in the first word shows. The output limits may be
  // null, here as in the successful calls further down.
  const Words bad = geomrec::edgeLimits(2, 8, 0.0, 1.0);
  EXPECT_EQ(resaa1(w.data(), bad.data(), out.data(), nullptr), 1);
  EXPECT_EQ(out[0], 7u);
}

TEST_F(GeometryCurves, RelimitingWritesTheSameWordsWhereverTheOutputLies) {
  // The output apart from the record, on it, or overlapping it a word before or after.
  const Words w = threeArcs();
  // Two arcs of order 3 in neighbouring cells, with u(t) = 0.5 t + 0.25 t^2 in the first. The
  // curved terms make recomputed coefficients differ from copied ones, so a source word
  // overwritten too early shows up in the result.
  const Words uv = geomrec::uvCurve({{1, 1, {0.0, 0.5, 0.25}, {0.0, 1.0, 0.0}}, {2, 1, {0.0, 1.0, 0.0}, {1.0, -1.0, 0.5}}});
  struct Case {
    const Words* curve;
    bool space;
    I4 a1, a2;
    double t1, t2;
  };
  const Case cases[] = {
      {&w, true, 1, 3, 0.25, 0.5},  {&w, true, 2, 2, 0.2, 0.7}, {&w, true, 3, 4, 0.5, 0.5},
      {&w, true, 1, 3, 0.0, 1.0},   {&uv, false, 1, 2, 0.0, 1.0}, {&uv, false, 1, 2, 0.3, 0.6},
      {&uv, false, 2, 3, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.space ? "space " : "uv ") << c.a1 << " " << c.a2 << " " << c.t1);
    const Words l = geomrec::edgeLimits(c.a1, c.a2, c.t1, c.t2);
    const auto relimit = [&](const void* from, void* to) {
      // Space curves go through resat1 and uv curves through resaa1; the two take the same
      // arguments but allow the copy to grow by different amounts.
      return c.space ? resat1(from, l.data(), to, nullptr) : resaa1(from, l.data(), to, nullptr);
    };
    const std::size_t n = c.curve->size(), room = n + 60;
    Words apart(room, 0);
    ASSERT_EQ(relimit(c.curve->data(), apart.data()), 0);
    // The buffer is larger than the result, so it is trimmed to the length loncrb reads from the
    // record. The comparison below then covers the record's words and not the spare room.
    apart.resize(std::size_t(loncrb(apart.data())));
    for (const int shift : {0, -1, 1}) {
      SCOPED_TRACE(shift);
      Words buffer(room + 2, 0);
      // With shift -1 the source starts at word index 1 and the output at 0; with shift 1 the
      // source is at 0 and the output at 1; with 0 they coincide. The buffer's two extra words
      // leave space for the shift. A plain forward copy would destroy unread source words when the
      // output lies one word later.
      const std::size_t from = shift < 0 ? 1 : 0, to = shift < 0 ? 0 : std::size_t(shift);
      std::copy(c.curve->begin(), c.curve->end(), buffer.begin() + std::ptrdiff_t(from));
      ASSERT_EQ(relimit(buffer.data() + from, buffer.data() + to), 0);
      const Words got(buffer.begin() + std::ptrdiff_t(to), buffer.begin() + std::ptrdiff_t(to + apart.size()));
      // Exact equality of words, not closeness of points: where the output lies must not change
      // even the rounding of a coefficient or a box.
      EXPECT_EQ(got, apart);
    }
  }
}

TEST_F(GeometryCurves, RelimitedCopiesStayWithinTheirMargins) {
  // One arc covered twice: the copy holds it twice.  A SpaceArc of order 16 is 52 words:
  // within resat1's margin, beyond resaa1's 34 words, so resaa1 refuses.
  const Words w = spaceCurve({arcOfCircle(1.0, 0.0, kPi / 2, 16)});
  // In a record of one arc, arc 2 is arc 1 again. The stretch is its second half followed by its
  // first half, so the copy grows by one full arc, the largest growth possible for this record.
  const Words l = geomrec::edgeLimits(1, 2, 0.5, 0.5);
  Words out(2 * w.size(), 0);
  EXPECT_EQ(resaa1(w.data(), l.data(), out.data(), nullptr), 1);
  EXPECT_EQ(out[0], 0u);
  ASSERT_EQ(resat1(w.data(), l.data(), out.data(), nullptr), 0);
  EXPECT_EQ(arcsOf(out), 2);
  EXPECT_EQ(loncrb(out.data()), loncrb(w.data()) + 52);
  // A UvArc of order 16 (34 words) covered twice fits resaa1's margin.
  std::vector<double> u(16, 0.0), v(16, 0.0);
  u[1] = 1.0;
  const Words uv = geomrec::uvCurve({{1, 1, u, v}});
  Words uvOut(2 * uv.size(), 0);
  ASSERT_EQ(resmaa(uv.data(), l.data(), uvOut.data()), 0);
  EXPECT_EQ(loncrb(uvOut.data()), loncrb(uv.data()) + 34);
}

// Reversal sends arc k of n to n + 1 - k and parameter t to 1 - t. The limits swap as well: the
// new t1 is 1 minus the old t2, and the new first arc comes from the old last one.
TEST_F(GeometryCurves, ReversalKeepsTheSameStretch) {
  const Words w = geomrec::uvCurve({{1, 1, {0.0, 0.5, 0.25}, {0.0, 1.0, 0.0}}, {2, 1, {0.0, 1.0, 0.0}, {1.0, -1.0, 0.5}},
                                    {2, 2, {1.0, -0.5}, {0.5, 0.5}}});
  struct Case {
    I4 a1, a2;
    double t1, t2;
    I4 b1, b2;
  };
  // With n = 3, arcs 1 to 2 become 2 to 3. For 3 to 4, the last arc 4 gives 0, which goes round to
  // 3, and the first arc 3 gives 1, which is written as 4 so that the last arc number stays above
  // the first.
  for (const Case& c : {Case{1, 2, 0.25, 0.5, 2, 3}, Case{3, 4, 0.5, 0.25, 3, 4}, Case{1, 3, 0.0, 1.0, 1, 3}}) {
    const Words l = geomrec::edgeLimits(c.a1, c.a2, c.t1, c.t2);
    Words out(w.size(), 0);
    std::uint64_t lo[3] = {};
    // A start value that no successful call leaves behind, so the check for 0 proves that rebour
    // sets the code itself.
    I4 ier = -666;
    ASSERT_EQ(rebour(249, w.data(), l.data(), out.data(), lo, ier), 0);
    EXPECT_EQ(ier, 0);
    const auto r = limitsOf(lo);
    EXPECT_EQ(r.firstArc, c.b1);
    EXPECT_EQ(r.lastArc, c.b2);
    EXPECT_DOUBLE_EQ(r.t1, 1.0 - c.t2);
    EXPECT_DOUBLE_EQ(r.t2, 1.0 - c.t1);
    for (int k = 1; k <= 3; ++k)
      for (double t : {0.0, 0.2, 1.0}) {
        double u1, v1, u2, v2;
        I4 i1, j1, i2, j2;
        ASSERT_EQ(uvare(w.data(), t, k, u1, v1, i1, j1), 0);
        // The same point must be found at the mirrored arc and parameter, in the same cell. Cell
        // numbers belong to the arc and travel with it unchanged.
        ASSERT_EQ(uvare(out.data(), 1.0 - t, 4 - k, u2, v2, i2, j2), 0);
        EXPECT_NEAR(u1, u2, 1e-15);
        EXPECT_NEAR(v1, v2, 1e-15);
        EXPECT_EQ(i1, i2);
        EXPECT_EQ(j1, j2);
      }
  }
  // parvo reverses a space curve in place; twice gives the curve back.
  Words s = threeArcs();
  Words l = geomrec::edgeLimits(1, 3, 0.1, 0.9);
  I4 ier = 0;
  // Record and limits are both read and written in the same place, so parvo must not depend on a
  // value it has already replaced. After one reversal the curve starts at its former end (0, 2,
  // 3).
  ASSERT_EQ(parvo(s.data(), l.data(), s.data(), l.data(), ier), 0);
  EXPECT_LT(dist(spacePoint(s, 1, 0.0), {0, 2, 3}), 1e-12);
  ASSERT_EQ(parvo(s.data(), l.data(), s.data(), l.data(), ier), 0);
  for (int k = 1; k <= 3; ++k)
    for (double t : {0.0, 0.5, 1.0}) EXPECT_LT(dist(spacePoint(s, k, t), spacePoint(threeArcs(), k, t)), 1e-12);
  EXPECT_DOUBLE_EQ(limitsOf(l.data()).t1, 0.1);
  // Kinds: 250 is none; a uv record is not a space curve.
  EXPECT_EQ(rebour(250, s.data(), l.data(), s.data(), l.data(), ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(parvo(w.data(), l.data(), s.data(), l.data(), ier), 1);
  EXPECT_EQ(ier, 161);
  Words back = w;
  // The uv record that parvo refuses with 161 is accepted by parva, also in place.
  ASSERT_EQ(parva(back.data(), l.data(), back.data(), l.data(), ier), 0);
}

// Answers of elicou seen here: 0 when the curve was kept as it is, 1 when the record was changed,
// 2 when the stretch is too short, 3 when the input is inconsistent. On 0 and 1 the output is a
// usable record; on 2 it is a head with no arcs.
TEST_F(GeometryCurves, ElicouKeepsOrCleansTheStretch) {
  // The frame vectors have length 1, so distances in u and v are distances in space. Each arc
  // below is then exactly 1 long, and a parameter difference on it is a length.
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double t2 = geo::tol(2);
  // Four straight arcs along u on a plane: 0-1, 1-2, 2-3, 3-4.
  std::vector<geomrec::UvPolyArc> arcs;
  for (int k = 0; k < 4; ++k) arcs.push_back({1, 1, {double(k), 1.0}, {0.0, 0.0}});
  const Words w = geomrec::uvCurve(arcs);
  Words out(w.size(), 0);
  std::uint64_t lo[3] = {};
  I4 length = 0, ier = -666;
  // Nothing to do.
  Words l = geomrec::edgeLimits(1, 4, 0.1, 0.9);
  EXPECT_EQ(elicou(w.data(), 0, l.data(), plane.data(), 2, t2, t2, out.data(), length, lo, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(length, I4(w.size()));
  EXPECT_EQ(out, w);
  // The output limits are filled in even when nothing changes, so a caller can go on with them
  // without looking at the answer first.
  EXPECT_EQ(limitsOf(lo).t1, 0.1);
  // Arcs outside the stretch go; the end arcs stay whole and the limits keep their parameters.
  l = geomrec::edgeLimits(2, 3, 0.3, 0.6);
  EXPECT_EQ(elicou(w.data(), 0, l.data(), plane.data(), 2, t2, t2, out.data(), length, lo, ier), 1);
  EXPECT_EQ(arcsOf(out), 2);
  EXPECT_EQ(length, 1 + 2 * 6);
  EXPECT_EQ(limitsOf(lo).lastArc, 2);
  EXPECT_EQ(limitsOf(lo).t1, 0.3);
  EXPECT_EQ(limitsOf(lo).t2, 0.6);
  double u, v;
  I4 iu, iv;
  uvare(out.data(), 0.0, 1, u, v, iu, iv);
  EXPECT_EQ(u, 1.0);
  // A stretch shorter than tol2: refused, an empty record.
  l = geomrec::edgeLimits(2, 2, 0.5, 0.5 + t2 / 2);
  EXPECT_EQ(elicou(w.data(), 0, l.data(), plane.data(), 2, t2, t2, out.data(), length, lo, ier), 2);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(arcsOf(out), 0);
  // An inconsistent record or stretch: answer 3, IER 161, nothing written.
  out.assign(w.size(), 5);
  // Arc 9 lies more than one turn beyond four arcs. Answer 3 differs from 2 in leaving the output
  // alone, so the fill value 5 survives.
  l = geomrec::edgeLimits(3, 9, 0.0, 1.0);
  EXPECT_EQ(elicou(w.data(), 0, l.data(), plane.data(), 2, t2, t2, out.data(), length, lo, ier), 3);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(out[0], 5u);
  const Words space = threeArcs();
  // The limits are fine this time; it is the record that does not fit, a space curve given with
  // the mode for uv curves on a plane.
  l = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  EXPECT_EQ(elicou(space.data(), 0, l.data(), plane.data(), 2, t2, t2, out.data(), length, lo, ier), 3);
}

TEST_F(GeometryCurves, ElicouDropsSliversAndClosesGaps) {
  const double t2 = geo::tol(2);
  // Space curve: 0-1 along x, a sliver of 1e-5, then on from 1e-5 past the sliver's end.
  const Words w = spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1e-5, 0}),
                              segment({1, 2e-5, 0}, {1, 2, 0})});
  Words out(w.size(), 0);
  std::uint64_t lo[3] = {};
  I4 length = 0, ier = 0;
  const Words l = geomrec::edgeLimits(1, 3, 0.0, 1.0);
  // Mode 1 takes a space curve, which lies on no support; mode 2 takes uv arcs on a plane and mode
  // 3 uv arcs on a patch grid. With mode 1 the tests pass the base address of the common block as
  // the support argument.
  ASSERT_EQ(elicou(w.data(), 0, l.data(), blk::data().base, 1, t2, t2, out.data(), length, lo, ier), 1);
  ASSERT_EQ(arcsOf(out), 2);
  EXPECT_EQ(length, 1 + 2 * rec::SpaceArc::words(2));
  EXPECT_EQ(limitsOf(lo).lastArc, 2);
  // The gap of 2e-5 between the kept arcs is closed on the first.
  EXPECT_LT(dist(spacePoint(out, 1, 1.0), spacePoint(out, 2, 0.0)), 1e-15);
  // Closing the gap bends the arc at its end only: its start, which may join an arc before it,
  // stays where it was.
  EXPECT_LT(dist(spacePoint(out, 1, 0.0), {0, 0, 0}), 1e-15);
  // A gap above tol1 stays.
  const Words far = spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 1, 0}, {1, 2, 0})});
  Words out2(far.size(), 0);
  const Words l2 = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  // A gap of length 1 is neither closed nor reported: the answer is 0 and the words are the same.
  // Judging whether a uv curve hangs together is left to tstlar.
  ASSERT_EQ(elicou(far.data(), 0, l2.data(), blk::data().base, 1, t2, t2, out2.data(), length, lo, ier), 0);
  EXPECT_EQ(out2, far);
}

TEST_F(GeometryCurves, ElicouWritesTheSameWordsInPlaceAsApart) {
  // The cleaned record written over the one read (as the curve builders ask) equals the one
  // written apart: kept, shortened, with a sliver dropped and a gap closed, with an order
  // lowered, on a plane.
  const double t2 = geo::tol(2);
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<geomrec::UvPolyArc> straight;
  // From the third arc on, the start does not meet the end before it: arc k runs from v = 0 to 0.5
  // k, so there are gaps of 0.5 and 1. They are too wide to close, which is why the first case can
  // still expect the answer 0.
  for (int k = 0; k < 4; ++k) straight.push_back({1, 1, {double(k), 1.0}, {0.0, 0.5 * k}});
  const Words uv = geomrec::uvCurve(straight);
  const Words sliver = spaceCurve({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1e-5, 0}),
                                   segment({1, 2e-5, 0}, {1, 2, 0})});
  const Words high = spaceCurve({arcOfCircle(2.0, 0.0, kPi / 2, 18)});
  struct Case {
    const char* name;
    const Words* curve;
    I4 mode;
    Words limits;
    I4 answer;
  };
  const Case cases[] = {
      {"kept", &uv, 2, geomrec::edgeLimits(1, 4, 0.1, 0.9), 0},
      {"shortened", &uv, 2, geomrec::edgeLimits(2, 3, 0.3, 0.6), 1},
      {"one arc of four", &uv, 2, geomrec::edgeLimits(4, 4, 0.0, 0.5), 1},
      {"a sliver", &sliver, 1, geomrec::edgeLimits(1, 3, 0.0, 1.0), 1},
      {"an order lowered", &high, 1, geomrec::edgeLimits(1, 1, 0.0, 1.0), 1},
      {"refused", &uv, 2, geomrec::edgeLimits(2, 2, 0.5, 0.5 + t2 / 2), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two branches have different pointer types; the cast gives the conditional expression the
    // common type const void*.
    const void* support = c.mode == 2 ? static_cast<const void*>(plane.data()) : blk::data().base;
    Words apart(c.curve->size(), 0);
    std::uint64_t la[3] = {}, lb[3] = {};
    I4 na = 0, nb = 0, ier = 0;
    ASSERT_EQ(elicou(c.curve->data(), 0, c.limits.data(), support, c.mode, t2, t2, apart.data(), na, la, ier), c.answer);
    // A fresh copy for each case, because the call overwrites its own input.
    Words inPlace = *c.curve;
    ASSERT_EQ(elicou(inPlace.data(), 0, c.limits.data(), support, c.mode, t2, t2, inPlace.data(), nb, lb, ier),
              c.answer);
    ASSERT_EQ(nb, na);
    // Only the first na words are compared. A shortened record written in place leaves old source
    // words behind it, while the separate buffer has zeros there.
    EXPECT_TRUE(std::equal(apart.begin(), apart.begin() + na, inPlace.begin()));
    EXPECT_TRUE(std::equal(la, la + 3, lb));
  }
}

TEST_F(GeometryCurves, ElicouLowersOrdersAboveSixteen) {
  const double t2 = geo::tol(2);
  // A quarter circle of order 10 written with 18 coefficients (the last 8 zero).
  const Words w = spaceCurve({arcOfCircle(2.0, 0.0, kPi / 2, 18)});
  Words out(w.size(), 0);
  std::uint64_t lo[3] = {};
  I4 length = 0, ier = 0;
  const Words l = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  // Two coefficients per coordinate are dropped, so the record shrinks from 1 + 58 to 1 + 52
  // words. The dropped ones are zero here, so the points have to agree to rounding and not just to
  // the tolerance.
  ASSERT_EQ(elicou(w.data(), 0, l.data(), blk::data().base, 1, t2, t2, out.data(), length, lo, ier), 1);
  EXPECT_EQ(rec::load<rec::ArcHeader>(out.data(), 2).order, 16);
  EXPECT_EQ(length, 1 + rec::SpaceArc::words(16));
  for (double t = 0; t <= 1; t += 0.1) EXPECT_LT(dist(spacePoint(out, 1, t), spacePoint(w, 1, t)), 1e-12);
}

// The way the face builders cut a side line into halves: areis2, elicou with a range of
// patches, resaa1, loncrb.
TEST_F(GeometryCurves, ElicouGivesTheLimitsOfAPatchRangeOnAnIsoLine) {
  const Shape cylinder = shapes()[0];
  const auto grid = cylinder.record.grid.data();
  // Four columns give four straight uv arcs of 6 words each, plus the head. The second buffer has
  // 34 more words, the most that resaa1 may add.
  std::vector<std::uint64_t> line(6 * 4 + 1, 0), cut(6 * 4 + 1 + 34, 0);
  std::uint64_t block[3] = {}, limits[3] = {};
  I4 length = 0, words = 0, ier = 0;
  ASSERT_EQ(areis2(grid, 1, 0.0, 1, line.data(), length, block), 0);  // the bottom circle
  const Words range = geomrec::edgeLimits(2, 3, 0.5, 0.5);             // half of column 2 to half of 3
  // Here the record's length is passed in, where other calls give 0, and the output replaces the
  // input. Both 0 and 1 are good answers; from 2 on there is no curve to go on with.
  ASSERT_LT(elicou(line.data(), length, range.data(), grid, 3, geo::tol(2), geo::tol(2), line.data(), words,
                   limits, ier),
            2);
  EXPECT_EQ(ier, 0);
  // elicou leaves the end arcs whole and gives limits on them; resaa1 then makes the actual cut at
  // those limits. The order matters, since the limits number the arcs of the record elicou has
  // just written.
  ASSERT_EQ(resaa1(line.data(), limits, cut.data(), block), 0);
  const I4 cutWords = loncrb(cut.data());
  EXPECT_EQ(cutWords, 1 + 2 * 6);
  double total = 0;
  // Each of the two half columns measures pi / 2, so together they make pi, the length of one
  // quarter turn of radius 2.
  for (int k = 1; k <= 2; ++k) total += pouces(grid, rec::word(cut.data(), rec::arcWord(cut.data(), k)), 0.0, 1.0);
  EXPECT_NEAR(total, 2.0 * kPi / 2, 1e-9);  // a quarter turn of radius 2
  double p[3];
  ASSERT_EQ(appar(rec::word(cut.data(), 2), grid, 0.0, p, 0), 0);
  // Columns count from 1 and the exact surface from 0, so the middle of column 2 is at 1.5.
  EXPECT_LT(dist(at(p), cylinder.exact(1.5, 0.0)), 1e-9);
}

// Pieces of circles on a cylinder (curved, so measured or bounded): those below tol2 go,
// a stretch below it is refused, as their lengths say.
TEST_F(GeometryCurves, ElicouDropsAndRefusesCurvedPiecesByTheirLengths) {
  const Shape cylinder = shapes()[0];  // r 2: a quarter turn of length pi per column
  const double t2 = geo::tol(2);
  std::vector<geomrec::UvPolyArc> arcs;
  // One arc per column, running round at half height from u = 0 to 1. A part p of an arc is p * pi
  // long.
  for (int k = 1; k <= 4; ++k) arcs.push_back({k, 1, {0.0, 1.0}, {0.5, 0.0}});
  const Words w = geomrec::uvCurve(arcs);
  struct Case {
    const char* name;
    I4 first, last;
    double t1, t2;
    I4 answer, arcs;
  };
  // Parameter widths that give lengths of 0.2, 0.9 and 1.1 times tol2, to fall clearly below, just
  // below and just above the limit.
  const double shortPart = 0.2 * t2 / kPi, nearPart = 0.9 * t2 / kPi, overPart = 1.1 * t2 / kPi;
  // Pieces are judged one by one and not by their sum: two of 0.9 tol2 make 1.8 together, yet the
  // stretch is refused. A single piece of 1.1 tol2 is kept, and the answer is 1 because the unused
  // arcs around it are dropped.
  const Case cases[] = {
      {"a short first piece", 1, 2, 1.0 - shortPart, 0.5, 1, 1},
      {"short pieces at both ends", 1, 3, 1.0 - shortPart, shortPart, 1, 1},
      {"a short first piece, the last below tol2", 1, 2, 1.0 - shortPart, nearPart, 2, 0},
      {"two pieces below tol2, together above", 1, 2, 1.0 - nearPart, nearPart, 2, 0},
      {"one piece below tol2", 2, 2, 0.3, 0.3 + nearPart, 2, 0},
      {"one piece above tol2", 2, 2, 0.3, 0.3 + overPart, 1, 1},
      {"a short first piece, the last above tol2", 3, 4, 1.0 - shortPart, overPart, 1, 1},
  };
  for (const Case& c : cases) {
    Words out(w.size(), 0);
    std::uint64_t lo[3] = {};
    I4 length = 0, ier = 0;
    const Words l = geomrec::edgeLimits(c.first, c.last, c.t1, c.t2);
    EXPECT_EQ(elicou(w.data(), 0, l.data(), cylinder.record.grid.data(), 3, t2, t2, out.data(), length, lo, ier),
              c.answer)
        << c.name;
    EXPECT_EQ(ier, 0) << c.name;
    EXPECT_EQ(arcsOf(out), c.arcs) << c.name;
  }
}

TEST_F(GeometryCurves, ElicouPullsArcsBackIntoTheirCells) {
  const Shape cylinder = shapes()[0];
  // The arc ends 1e-8 beyond the edge of its cell, u = 1. Such an excess is corrected and counts
  // as a change, so the answer is 1. An excess of 1e-5 is what tstlar reports as out of the cell.
  const Words w = geomrec::uvCurve({{2, 1, {0.0, 1.0 + 1e-8}, {0.5, 0.0}}});
  Words out(w.size(), 0);
  std::uint64_t lo[3] = {};
  I4 length = 0, ier = 0;
  const Words l = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  ASSERT_EQ(elicou(w.data(), 0, l.data(), cylinder.record.grid.data(), 3, geo::tol(2), geo::tol(2), out.data(),
                   length, lo, ier),
            1);
  double u, v;
  I4 iu, iv;
  uvare(out.data(), 1.0, 1, u, v, iu, iv);
  // The end must come back onto the edge itself, within 1e-12 on both sides, and not somewhere
  // inside the cell.
  EXPECT_LT(u, 1.0 + 1e-12);
  EXPECT_GT(u, 1.0 - 1e-12);
}

TEST_F(GeometryCurves, DardarMergesPartsOfOneArc) {
  const double whole[2] = {0.0, 1.0};
  // Two parts of one segment: 0-1 and 1-3 along x, order 3 (quadratic terms zero).
  auto line = [](Point3 p, Point3 q) {
    // The added zero raises the order to 3 without changing the line. It leaves dardar a quadratic
    // term to work with, and both parts must have the same order to be merged.
    auto s = segment(p, q);
    for (auto& c : s) c.push_back(0.0);
    return s;
  };
  const Words ab = spaceCurve({line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {3, 0, 0})});
  const std::byte* a = rec::word(ab.data(), 2);
  // Arc positions are worked out by hand: the first starts at word 2 and takes 3 * 3 + 4 = 13
  // words, so the second starts at word 15.
  const std::byte* b = rec::word(ab.data(), 2 + rec::SpaceArc::words(3));
  Words place(rec::SpaceArc::words(3), 0);
  double fractions[2] = {};
  I4 status = 7;
  ASSERT_EQ(dardar(a, whole, b, whole, 1, place.data(), fractions, status), 0);
  EXPECT_EQ(status, 0);
  // The fractions are the shares of the merged arc that come from each part: lengths 1 and 2 give
  // 1/3 and 2/3. The joint at x = 1 is then found at parameter 1/3 of the result.
  EXPECT_NEAR(fractions[0], 1.0 / 3, 1e-12);
  EXPECT_NEAR(fractions[1], 2.0 / 3, 1e-12);
  Words merged(1, 0);
  // dardar writes a bare arc without a head. One is put in front so that spacePoint, which expects
  // a whole curve record, can read it.
  rec::store(merged.data(), rec::CurveHead{1, 11, 0, 0});
  merged.insert(merged.end(), place.begin(), place.end());
  EXPECT_LT(dist(spacePoint(merged, 1, 0.0), {0, 0, 0}), 1e-15);
  EXPECT_LT(dist(spacePoint(merged, 1, 1.0 / 3), {1, 0, 0}), 1e-12);
  EXPECT_LT(dist(spacePoint(merged, 1, 1.0), {3, 0, 0}), 1e-15);
  const auto box = rec::load<rec::XyzBox>(place.data(), rec::SpaceArc::boxWord(3));
  // The box is in floats, so it is checked as holding the ends 0 and 3, not as equal to them.
  EXPECT_LE(box.xmin, 0.0f);
  EXPECT_GE(box.xmax, 3.0f);
  // Two eighths of a circle (order 10 each) make a quarter.
  const Words eighths = spaceCurve({arcOfCircle(1.0, 0.0, kPi / 4), arcOfCircle(1.0, kPi / 4, kPi / 2)});
  Words q(rec::SpaceArc::words(10), 0);
  ASSERT_EQ(dardar(rec::word(eighths.data(), 2), whole, rec::word(eighths.data(), 2 + rec::SpaceArc::words(10)),
                   whole, 1, q.data(), fractions, status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(fractions[0], 0.5, 1e-9);
  // Refusals: a corner, different orders, different cells; nothing written.
  const Words corner = spaceCurve({line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0})});
  Words untouched(rec::SpaceArc::words(3), 9);
  // The parts meet at (1, 0, 0) but turn by a right angle there. Meeting ends are not enough; one
  // polynomial has to follow both parts.
  EXPECT_EQ(dardar(rec::word(corner.data(), 2), whole, rec::word(corner.data(), 2 + rec::SpaceArc::words(3)), whole, 1,
                   untouched.data(), fractions, status),
            1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(untouched[0], 9u);
  EXPECT_EQ(dardar(a, whole, rec::word(eighths.data(), 2), whole, 1, untouched.data(), fractions, status), 1);
  const Words uv = geomrec::uvCurve({{1, 1, {0.0, 0.5}, {0.0, 0.0}}, {2, 1, {0.0, 0.5}, {0.0, 0.0}}});
  // These two uv arcs are alike in form, but one lies in column 1 and the other in column 2. An
  // arc record names a single cell, so the result could not cover both.
  EXPECT_EQ(dardar(rec::word(uv.data(), 2), whole, rec::word(uv.data(), 8), whole, 2, untouched.data(), fractions, status), 1);
  // uv arcs in one cell: a straight line in the parameters.
  const Words uv2 = geomrec::uvCurve({{1, 1, {0.0, 0.5}, {0.0, 0.0}}, {1, 1, {0.5, 0.5}, {0.0, 0.0}}});
  Words m(6, 0);
  ASSERT_EQ(dardar(rec::word(uv2.data(), 2), whole, rec::word(uv2.data(), 8), whole, 2, m.data(), fractions, status), 0);
  EXPECT_EQ(rec::load<rec::UvArc>(m.data()).iu, 1);
  // Both parts advance u by 0.5, from 0 to 0.5 and from 0.5 to 1. The merged arc covers 0 to 1
  // over its parameter, so its linear coefficient is 1.
  EXPECT_NEAR(rec::f64w(m.data(), rec::UvArc::uWord(2)), 1.0, 1e-12);
}

TEST_F(GeometryCurves, L1sborCopiesArcsAcrossTheClosingPoint) {
  const Words w = threeArcs();
  Words out(w.size(), 0);
  I4 arcs = 0, words = 0, ier = -1;
  // From arc 2 to arc 4 of three means arcs 2, 3 and 1. Whole arcs are copied, so the output has
  // as many words as the source, the head included, with source arc 1 in third place.
  ASSERT_EQ(l1sbor(w.data(), 2, 4, arcs, words, out.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(arcs, 3);
  EXPECT_EQ(words, I4(w.size()));
  EXPECT_LT(dist(spacePoint(out, 3, 0.5), spacePoint(w, 1, 0.5)), 1e-15);
  EXPECT_LT(dist(spacePoint(out, 1, 0.5), spacePoint(w, 2, 0.5)), 1e-15);
  // Arcs 2 to 5 would be four arcs out of three and hold arc 2 twice. That is refused, and so is a
  // first arc of 0, since numbers start at 1.
  EXPECT_EQ(l1sbor(w.data(), 2, 5, arcs, words, out.data(), ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(l1sbor(w.data(), 0, 1, arcs, words, out.data(), ier), 1);
}

TEST_F(GeometryCurves, IfermAndTstlarJudgeConvertedCurves) {
  const Shape cylinder = shapes()[0];
  const auto grid = cylinder.record.grid.data();
  std::vector<std::uint64_t> circle(6 * 4 + 1, 0);
  std::uint64_t limits[3] = {};
  I4 words = 0;
  ASSERT_EQ(areiso(grid, 1, 0.5, 1, circle.data(), words, limits), 0);
  EXPECT_EQ(iferm(249, circle.data(), grid, 5), 1);
  EXPECT_EQ(iferm(249, circle.data(), grid, 0), 1);  // the type inferred
  // Two of the four quarter turns: the curve is continuous but stops half way round, so it is
  // sound for tstlar and not closed for iferm.
  const Words half = geomrec::uvCurve({{1, 1, {0.0, 1.0}, {0.5, 0.0}}, {2, 1, {0.0, 1.0}, {0.5, 0.0}}});
  EXPECT_EQ(iferm(249, half.data(), grid, 5), 0);
  EXPECT_EQ(iferm(247, circle.data(), grid, 5), 0);
  // tstlar: sound, a gap, an arc out of its cell, a stretch too short.
  const Words two = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  EXPECT_EQ(tstlar(5, grid, half.data(), two.data()), 0);
  // The first arc ends at v = 0.5 and the second starts at v = 0.6. The u values fit across the
  // column edge, so the step in v alone makes the fault.
  const Words gap = geomrec::uvCurve({{1, 1, {0.0, 1.0}, {0.5, 0.0}}, {2, 1, {0.0, 1.0}, {0.6, 0.0}}});
  EXPECT_EQ(tstlar(5, grid, gap.data(), two.data()), 1);
  const Words out = geomrec::uvCurve({{1, 1, {0.0, 1.0 + 1e-5}, {0.5, 0.0}}});
  const Words one = geomrec::edgeLimits(1, 1, 0.0, 1.0);
  EXPECT_EQ(tstlar(5, grid, out.data(), one.data()), 1);
  // Start and end parameter are equal, so the stretch has no length although the record is sound.
  // The temporary limits live until the end of the full expression, long enough for the call.
  EXPECT_EQ(tstlar(5, grid, half.data(), geomrec::edgeLimits(1, 1, 0.5, 0.5).data()), 1);
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(tstlar(4, plane.data(), out.data(), one.data()), 0);  // a plane has no cell to leave
}

TEST_F(GeometryCurves, CadicoAndVoilesFinishSpaceArcs) {
  Words w = threeArcs();
  ASSERT_EQ(cadico(3, w.data()), 0);
  struct Want {
    I2 samples;
    float box[6];
  };
  // Sample counts go with the shape: 2 for the segments and 18 for the quarter circle. The boxes
  // are listed as x, y and z pairs of minimum and maximum, the order in which they are read back
  // below.
  const Want want[3] = {{2, {0, 2, 0, 0, 0, 0}}, {18, {0, 2, 0, 2, 0, 0}}, {2, {0, 0, 2, 2, 0, 3}}};
  int at = 2;
  for (int k = 0; k < 3; ++k) {
    const auto h = rec::load<rec::ArcHeader>(w.data(), at);
    EXPECT_EQ(h.samples, want[k].samples) << k;
    const auto b = rec::load<rec::XyzBox>(w.data(), at + h.length - 3);
    const float got[6] = {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax};
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(got[c], want[k].box[c], 1e-5) << k << " " << c;
    at += h.length;
  }
  // The first argument has to match the kind of curve in the record: 3 is accepted for this space
  // curve, 2 is refused.
  EXPECT_EQ(cadico(2, w.data()), 1);
  // voiles drops an arc without coefficients and finishes the others.
  Words holed(1, 0);
  // The head announces three arcs, the middle one being only a header of length 3 with order 0.
  // The parts are inserted from their second word on, because each comes with a head of its own.
  rec::store(holed.data(), rec::CurveHead{3, 11, 0, 0});
  const Words a = spaceCurve({segment({0, 0, 0}, {1, 0, 0})}), c = spaceCurve({segment({1, 0, 0}, {1, 1, 0})});
  holed.insert(holed.end(), a.begin() + 1, a.end());
  Words empty(3, 0);
  rec::store(empty.data(), rec::ArcHeader{3, 0, 0, 0});
  holed.insert(holed.end(), empty.begin(), empty.end());
  holed.insert(holed.end(), c.begin() + 1, c.end());
  ASSERT_EQ(voiles(holed.data()), 0);
  // The count in the head must go down and the last arc must move up by three words. A reader
  // stepping from length to length finds the third arc as number 2 only if both are done.
  EXPECT_EQ(arcsOf(holed), 2);
  EXPECT_LT(dist(spacePoint(holed, 2, 1.0), {1, 1, 0}), 1e-15);
  EXPECT_EQ(loncrb(holed.data()), 1 + 2 * rec::SpaceArc::words(2));
}

TEST_F(GeometryCurves, VolcolBoxesTheUsedStretch) {
  const double t1 = geo::tol(1);
  // Half of a quarter circle: the angle runs from 0 to pi / 4, so x goes from 2 down to sqrt(2)
  // and y from 0 up to sqrt(2). The unused half, which would bring xmin to 0, must not count. Each
  // bound is then widened by tol(1).
  const auto circle = hostmodel::curve(spaceCurve({arcOfCircle(2.0, 0.0, kPi / 2)}), geomrec::edgeLimits(1, 1, 0.0, 0.5));
  rec::XyzBox box{};
  ASSERT_EQ(volcol(zone(circle.geometry, 2), zone(circle.geometry, 3), &box), 0);
  EXPECT_NEAR(box.xmin, std::sqrt(2.0) - t1, 1e-6);
  EXPECT_NEAR(box.xmax, 2.0 + t1, 1e-6);
  EXPECT_NEAR(box.ymin, -t1, 1e-6);
  EXPECT_NEAR(box.ymax, std::sqrt(2.0) + t1, 1e-6);
  EXPECT_NEAR(box.zmax, t1, 1e-6);
  const auto line = hostmodel::line({1, 2, 3}, {4, -2, 3});
  ASSERT_EQ(volcol(zone(line.geometry, 2), zone(line.geometry, 3), &box), 0);
  EXPECT_NEAR(box.xmin, 1 - t1, 1e-6);
  EXPECT_NEAR(box.xmax, 4 + t1, 1e-6);
  EXPECT_NEAR(box.ymin, -2 - t1, 1e-6);
  EXPECT_NEAR(box.ymax, 2 + t1, 1e-6);
}

// Boxes asked again after their records changed in place follow the records.
TEST_F(GeometryCurves, CurveAndConicBoxesFollowChangesOfTheirRecords) {
  const double t1 = geo::tol(1);
  Words curve = spaceCurve({arcOfCircle(2.0, 0.0, kPi / 2)});
  Words limits = geomrec::edgeLimits(1, 1, 0.0, 0.5);
  rec::XyzBox box{};
  ASSERT_EQ(volcol(curve.data(), limits.data(), &box), 0);
  EXPECT_NEAR(box.xmin, std::sqrt(2.0) - t1, 1e-6);
  // the whole quarter: the limits changed
  rec::store(limits.data(), rec::EdgeLimits{1, 1, 0, 0.0, 1.0});
  ASSERT_EQ(volcol(curve.data(), limits.data(), &box), 0);
  EXPECT_NEAR(box.xmin, -t1, 1e-6);
  // the arc twice as large: the curve changed
  const I4 n = rec::load<rec::ArcHeader>(curve.data(), 2).order;
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k <= n; ++k) {
      // coefWord counts within the arc, whose first word is word 2 of the record, hence the added
      // 1. Coordinates count from 0 and coefficients from 1.
      const I4 word = 1 + rec::SpaceArc::coefWord(n, c, k);
      // Only the coefficients are doubled. The box stored in the arc is left as it was, so the
      // expected maximum of 4 has to come from the coefficients.
      rec::setF64w(curve.data(), word, 2.0 * rec::f64w(curve.data(), word));
    }
  ASSERT_EQ(volcol(curve.data(), limits.data(), &box), 0);
  EXPECT_NEAR(box.xmax, 4.0 + t1, 1e-6);
  EXPECT_NEAR(box.ymax, 4.0 + t1, 1e-6);
  // a conic: its radius, then its plane's origin
  Words plane = geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  Words conic = geomrec::canonicalRecord(0, 1, 1, 2, 0, kPi / 4, 3 * kPi / 4);
  ASSERT_EQ(canenc(conic.data(), plane.data(), &box), 0);
  EXPECT_NEAR(box.ymax, 3.0, 1e-6);
  auto c = rec::load<rec::CanonicalCurveRecord>(conic.data());
  // The circle has its centre at (1, 1), and the arc passes over the top. The highest point is at
  // 1 + 2 = 3 and moves to 1 + 3 = 4 with the new radius.
  c.a = 3.0;
  rec::store(conic.data(), c);
  ASSERT_EQ(canenc(conic.data(), plane.data(), &box), 0);
  EXPECT_NEAR(box.ymax, 4.0, 1e-6);
  auto p = rec::load<rec::PlaneRecord>(plane.data());
  // The conic's own record stays the same this time. Only z follows the plane, so ymax has to
  // remain 4 while zmin moves to 5.
  p.z0 = 5.0;
  rec::store(plane.data(), p);
  ASSERT_EQ(canenc(conic.data(), plane.data(), &box), 0);
  EXPECT_NEAR(box.ymax, 4.0, 1e-6);
  EXPECT_NEAR(box.zmin, 5.0, 1e-6);
}

// Boxes of space arcs against the Bezier subdivision of each coordinate (as they were all
// made before) and against dense points of the arc.
TEST_F(GeometryCurves, SpaceArcBoxesAgreeWithTheSubdividedHull) {
  // e1 and e2 are perpendicular unit vectors, so equal half axes give a true circle. It is tilted
  // against the axes, so the turning points of x, y and z fall at different parameters.
  const Point3 c{1, -2, 0.5}, e1 = unit({1, 1, 0}), e2 = unit({-0.6, 0.6, 0.8});
  struct Case {
    const char* name;
    std::array<std::vector<double>, 3> arc;
    double t0, t1;
  };
  // The cubic x = 3t - 9t^2 + 6t^3 is 0 at both ends but turns near t = 0.21 and 0.79 at about
  // +0.289 and -0.289, so a box from the end points would have no width. The last case has the
  // same form at the scale of 1e-13, where the swings of about 3e-14 still exceed the 1e-14
  // allowed below.
  const Case cases[] = {
      {"line", segment({1, 2, 3}, {4, -2, 3}), 0.0, 1.0},
      {"quarter circle", arcOfCircle(2.0, 0.0, kPi / 2), 0.0, 1.0},
      {"circle about its top, part backwards", arcOfCircle(3.0, 0.3, 2.0), 0.9, 0.1},
      {"circle, one point", arcOfCircle(3.0, 0.3, 2.0), 0.4, 0.4},
      {"tilted circle about two turning points", ellipseArc(c, e1, e2, 2, 2, -0.7, 0.9, 10), 0.0, 1.0},
      {"full circle", ellipseArc(c, e1, e2, 2, 2, 0, 2 * kPi, 21), 0.0, 1.0},
      {"tilted ellipse, part", ellipseArc(c, e1, e2, 5, 1.5, 0.2, 1.9, 10), 0.15, 0.95},
      {"cubic with two turns in x", {std::vector<double>{0, 3, -9, 6}, {1, 1, 0, 0}, {0, 0, 0, 1}}, 0.0, 1.0},
      {"generator, x and y constant but for rounding",
       {std::vector<double>{7, 3e-13, -9e-13, 6e-13}, {5, -2e-13, 4e-13, -2e-13}, {0, 2, 0, 0}}, 0.0, 1.0},
  };
  for (const Case& k : cases) {
    const Words w = spaceCurve({k.arc});
    const std::byte* arc = rec::word(w.data(), 2);
    const auto box = geo::spaceArcExtent(arc, k.t0, k.t1);
    ASSERT_TRUE(box) << k.name;
    const int n = static_cast<int>(k.arc[0].size());
    for (int m = 0; m < 3; ++m) {
      // polyRange is given its interval in ascending order, while spaceArcExtent must accept a
      // part running backwards, such as 0.9 to 0.1, or a single point.
      const auto before = geo::polyRange(k.arc[m].data(), n, std::min(k.t0, k.t1), std::max(k.t0, k.t1));
      ASSERT_TRUE(before) << k.name;
      const double lo = (*box)[std::size_t(2 * m)], hi = (*box)[std::size_t(2 * m + 1)];
      EXPECT_NEAR(lo, before->first, 1e-12) << k.name << " coordinate " << m;
      EXPECT_NEAR(hi, before->second, 1e-12) << k.name << " coordinate " << m;
      for (int s = 0; s <= 2000; ++s) {
        // 2001 points from t0 to t1, both ends included. The two checks complement each other: the
        // comparison above shows the box is not too wide, this one that it is not too narrow.
        const double t = k.t0 + (k.t1 - k.t0) * s / 2000.0;
        const double x = geo::spaceArcEval(arc, t)[std::size_t(m)];
        // within the rounding of the arc's evaluation
        ASSERT_GE(x, lo - 1e-14) << k.name << " coordinate " << m << " at " << t;
        ASSERT_LE(x, hi + 1e-14) << k.name << " coordinate " << m << " at " << t;
      }
    }
  }
}

TEST_F(GeometryCurves, CanencGivesTheExactBoxOfConics) {
  const auto plane = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 24);
  const std::byte* frame = zone(plane, 2);
  struct Case {
    const char* name;
    Words canonical;
    double xmin, xmax, ymin, ymax;
  };
  // Half axes of the ellipse with a = 2 and eccentricity 0.6: b = 2 * 0.8 = 1.6.
  const double b = 2.0 * std::sqrt(1 - 0.36);
  const double ph = kPi / 6;
  // Half extents of that ellipse turned by ph: sqrt(a^2 cos^2 + b^2 sin^2) in x, with sine and
  // cosine exchanged in y. For 30 degrees this is sqrt(3.64) = 1.908 and sqrt(2.92) = 1.709, both
  // reached between the ends of the axes.
  const double hx = std::sqrt(4 * std::cos(ph) * std::cos(ph) + b * b * std::sin(ph) * std::sin(ph));
  const double hy = std::sqrt(4 * std::sin(ph) * std::sin(ph) + b * b * std::cos(ph) * std::cos(ph));
  // In the arcs that are not closed, a bound lies inside the range and not at an end. The circle
  // reaches y = 3 at its top, while its ends are at 2.414. The parabola has x = 2 and 0.5 at its
  // ends but 0 at the vertex, and the hyperbola has its smallest x = 1 at parameter 0.
  const Case cases[] = {
      {"circle arc over the top", geomrec::canonicalRecord(0, 1, 1, 2, 0, kPi / 4, 3 * kPi / 4), 1 - std::sqrt(2.0),
       1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 3.0},
      {"full ellipse", geomrec::canonicalRecord(0.6, 0, 0, 2, ph, 0, 2 * kPi), -hx, hx, -hy, hy},
      {"parabola across its vertex", geomrec::canonicalRecord(1.0, 0, 0, 0.5, 0, -2, 1), 0.0, 2.0, -1.0, 0.5},  // (a t^2, a t)
      {"hyperbola branch", geomrec::canonicalRecord(std::sqrt(2.0), 0, 0, 1, 0, -1, 0.5), 1.0, std::cosh(1.0),
       -std::sinh(1.0), std::sinh(0.5)},
  };
  for (const Case& c : cases) {
    const auto conic = hostmodel::conic(c.canonical, plane);
    rec::XyzBox box{};
    ASSERT_EQ(canenc(zone(conic.geometry, 2), frame, &box), 0) << c.name;
    EXPECT_NEAR(box.xmin, c.xmin, 1e-6) << c.name;
    EXPECT_NEAR(box.xmax, c.xmax, 1e-6) << c.name;
    EXPECT_NEAR(box.ymin, c.ymin, 1e-6) << c.name;
    EXPECT_NEAR(box.ymax, c.ymax, 1e-6) << c.name;
    EXPECT_NEAR(box.zmin, 1.0, 1e-6) << c.name;
    // Outward rounding: the bounds hold the conic.
    EXPECT_LE(box.xmin, c.xmin);
    EXPECT_GE(box.ymax, c.ymax);
  }
  // An edge on its support: the bottom half circle of a cylinder, widened by TOL(1).
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.5);
  I4 support = 0, type = 0;
  // recfon gives the element the edge lies on. Its second zone then serves as the frame, in the
  // place the plane's record takes for the free conics above.
  recfon(cyl.lateralEdges[0][1], support, type);
  rec::XyzBox box{};
  ASSERT_EQ(canenc(zone(cyl.lateralEdges[0][1], 2), zone(support, 2), &box), 0);
  const double t1 = geo::tol(1);
  EXPECT_NEAR(box.zmin, -t1, 1e-6);
  EXPECT_NEAR(box.zmax, t1, 1e-6);
  // A half circle between opposite points spans the full diameter, 3, and the widening adds tol(1)
  // on both sides. In z the edge is flat at 0, so the widening is all there is.
  EXPECT_NEAR(box.xmax - box.xmin, 3.0 + 2 * t1, 1e-3);
}

}  // namespace
