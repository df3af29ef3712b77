// FR1 explicit boundaries: creation (crefr1, ytcfr1, orvctr) and the arc analysis of their
// curves (fr1vco, ytrepi, ytinvd).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "support/fr1fixtures.h"
#include "support/refusal.h"

namespace {

using namespace fr1fx;

// Exercises the building of FR1 boundaries, the arc analysis of their curves and two small
// reversal routines. The creation tests make curves with the shared fixtures, pass crefr1 a flat
// curve list cut up by a list of contour sizes, and decode the stored record to compare nodes,
// senses, links and box. The analysis tests shape curves from arcs whose ends and tangents are
// known exactly, then compare the counts and rows fr1vco gives. Host state is global, so it is
// reset before a test starts, and curves must be made after that reset. Failing calls are judged
// by their error code, their trace and the number of live elements.
class Fr1 : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The layouts fix the numbering rule: a curve's end node is the next curve's start node, and the
// last curve of a closed contour returns to the contour's first node. An open contour of three
// lines therefore has four nodes, and a closed one of four lines has four as well.
TEST_F(Fr1, Crefr1NumbersTheNodesOfEachLayout) {
  const R8 t1 = blk::TOL(1);
  // One contour layout with the node count and the curve entries expected from it. The entries are
  // in curve order, so index e serves for the input curve, its computed sense and its entry alike.
  struct Case {
    const char* what;
    std::vector<std::vector<Seg>> contours;
    I4 nodes;
    std::vector<std::array<I2, 4>> entries;  // position, sense, start node, end node
  };
  const V3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
  const std::vector<Case> cases = {
      {"a square face's four lines, the second given backwards", {{{a, b}, {c, b}, {c, d}, {d, a}}}, 4,
       {{1, 1, 1, 2}, {2, -1, 2, 3}, {3, 1, 3, 4}, {4, 1, 4, 1}}},
      {"an open contour of three", {{{a, b}, {b, c}, {c, d}}}, 4, {{1, 1, 1, 2}, {2, 1, 2, 3}, {3, 1, 3, 4}}},
      // the last line runs along y, so that its end lies exactly where it is given
      {"closing at exactly TOL(1)", {{{a, b}, {b, c}, {c, V3{t1, 1, 0}}, {V3{t1, 1, 0}, V3{t1, 0, 0}}}}, 4,
       {{1, 1, 1, 2}, {2, 1, 2, 3}, {3, 1, 3, 4}, {4, 1, 4, 1}}},
      {"closing slightly farther",
       {{{a, b}, {b, c}, {c, V3{1.25 * t1, 1, 0}}, {V3{1.25 * t1, 1, 0}, V3{1.25 * t1, 0, 0}}}}, 5,
       {{1, 1, 1, 2}, {2, 1, 2, 3}, {3, 1, 3, 4}, {4, 1, 4, 5}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The reset has to come before lines(), because the curve numbers and pointers kept in cs
    // refer to elements of the current host model.
    host::reset();
    Contours cs = lines(k.contours);
    std::vector<I4> senses(cs.curves.size(), 0);
    // Starting from -1 distinguishes an output that was never written from a 0 written by the
    // call.
    I4 fr1 = -1, ier = -1;
    // With kFalse the senses are results: they go in as zeros and come back as 1 or -1, the latter
    // for a curve that the contour runs through from its end to its start.
    crefr1(I4(cs.sizes.size()), cs.sizes.data(), I4(cs.curves.size()), cs.curves.data(), kFalse, senses.data(), fr1,
           ier);
    ASSERT_EQ(ier, 0);
    const Fr1View v = view(fr1);
    const I4 n2 = I4(cs.curves.size());
    EXPECT_EQ(v.head.curves, n2);
    EXPECT_EQ(v.head.nodes, k.nodes);
    // The division rounds up, so the nodes take one more word for every four begun. Four curves
    // with 4 nodes give 4 + 6 + 1 = 11 words; the layout that just fails to close has 5 nodes and
    // gives 4 + 6 + 2 = 12.
    EXPECT_EQ(v.head.length, n2 + 6 + (k.nodes + 3) / 4);
    EXPECT_EQ(v.zoneLength, v.head.length);
    EXPECT_EQ(v.head.one, 1);
    EXPECT_EQ(v.head.contours, 1);
    // A wrong entry count has to stop the test here, since the loop below indexes the entries by
    // the expected count.
    ASSERT_EQ(v.entries.size(), k.entries.size());
    for (std::size_t e = 0; e < k.entries.size(); ++e) {
      EXPECT_EQ(v.entries[e].position, k.entries[e][0]) << e;
      EXPECT_EQ(v.entries[e].sense, k.entries[e][1]) << e;
      EXPECT_EQ(v.entries[e].startNode, k.entries[e][2]) << e;
      EXPECT_EQ(v.entries[e].endNode, k.entries[e][3]) << e;
      EXPECT_EQ(senses[e], k.entries[e][1]) << "the computed senses are given back";
    }
    // the box covers the curves (grown by the host's TOL(1))
    EXPECT_LE(v.head.box.xmin, 0.0F);
    // The curves reach from x = 0 to x = 1 in the plane z = 0, so the box may be larger than that
    // but never smaller.
    EXPECT_GE(v.head.box.xmax, 1.0F);
    EXPECT_LE(v.head.box.zmin, 0.0F);
    // its links are the curve elements, in order
    EXPECT_EQ(v.links, cs.pointers);
  }
}

// Node numbers run on from one contour to the next instead of starting again at 1. The two half
// circles share nodes 1 and 2, the triangle takes 3 to 5, and its last line goes back to 3, the
// first node of its own contour.
TEST_F(Fr1, Crefr1TwoClosedContoursOfHalfCirclesAndLines) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 1}, 1.0);
  const V3 a{5, 0, 0}, b{6, 0, 0}, c{6, 1, 0};
  Contours tri = lines({{{a, b}, {b, c}, {c, a}}});
  std::vector<I4> curves = {hostmodel::num(cyl.bottomArcs[0].element), hostmodel::num(cyl.bottomArcs[1].element)};
  // The curve list is flat and in contour order: two arcs, then three lines. Only the sizes {2, 3}
  // tell where the second contour begins.
  curves.insert(curves.end(), tri.curves.begin(), tri.curves.end());
  const std::vector<I4> sizes = {2, 3};
  std::vector<I4> senses(5, 0);
  I4 fr1 = -1, ier = -1;
  crefr1(2, sizes.data(), 5, curves.data(), kFalse, senses.data(), fr1, ier);
  ASSERT_EQ(ier, 0);
  const Fr1View v = view(fr1);
  EXPECT_EQ(v.head.nodes, 5);
  EXPECT_EQ(v.head.contours, 2);
  const std::vector<std::array<I2, 2>> nodes = {{1, 2}, {2, 1}, {3, 4}, {4, 5}, {5, 3}};
  ASSERT_EQ(v.entries.size(), nodes.size());
  for (std::size_t e = 0; e < nodes.size(); ++e) {
    EXPECT_EQ(v.entries[e].startNode, nodes[e][0]) << e;
    EXPECT_EQ(v.entries[e].endNode, nodes[e][1]) << e;
  }
  // one closed curve alone: one node, L = 8
  const I4 single[1] = {1};
  const auto circle = hostmodel::oneFaceClosedCylinder({0, 0, 3}, {0, 0, 4}, 1.0);
  const I4 closedCurve = hostmodel::num(circle.bottomCircle.element);
  I4 s1 = 0;
  // A curve closed on itself starts and ends at the same node, so there is one node and the length
  // is 1 + 6 + 1 = 8 words.
  crefr1(1, single, 1, &closedCurve, kFalse, &s1, fr1, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(view(fr1).head.nodes, 1);
  EXPECT_EQ(view(fr1).head.length, 8);
}

// Bad counts have to be refused before the lists are read: some cases announce more entries than
// the arrays hold, and the first has no sizes at all.
TEST_F(Fr1, Crefr1Refusals) {
  const V3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0};
  // A faulty call and the stage expected to refuse it. The counts n1 and n2 are kept apart from
  // the vectors because they deliberately disagree with them in some cases.
  struct Case {
    const char* what;
    I4 n1;
    std::vector<I4> sizes;
    I4 n2;
    I4 stage;
  };
  // Five distinct lines that chain end to end, so the curves themselves give no reason for a
  // refusal and only the counts under test can.
  Contours cs = lines({{{a, b}, {b, c}, {c, a}, {a, c}, {c, b}}});
  for (const Case& k : std::vector<Case>{{"no contour", 0, {}, 5, 2},
                                         {"no curve", 1, {1}, 0, 3},
                                         {"more contours than curves", 6, {1, 1, 1, 1, 1, 1}, 5, 4},
                                         {"a size 0", 2, {0, 5}, 5, 5},
                                         {"sizes (2, 2) of five curves", 2, {2, 2}, 5, 5},
                                         {"sizes adding up to more than N2", 2, {3, 3}, 5, 5},
                                         {"more curves than 16 bits hold", 1, {40000}, 40000, 3}}) {
    SCOPED_TRACE(k.what);
    hostlog::clear();
    // Type 253 is the element type of the explicit boundaries, so an unchanged count shows that a
    // refused call left no boundary element behind.
    const std::size_t before = hosttest::liveCount(253);
    std::vector<I4> senses(5, 0);
    I4 fr1 = -1, ier = -1;
    rt::capture(6);
    crefr1(k.n1, k.sizes.data(), k.n2, cs.curves.data(), kFalse, senses.data(), fr1, ier);
    const std::string out = rt::captured(6);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(fr1, 0);
    EXPECT_EQ(hosttest::liveCount(253), before);
    EXPECT_NE(out.find("------------CREFR1 KO-----------"), std::string::npos);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "CREFR1 ");
    // The trace code packs the stage and the error together: a refusal at stage 5 with error 27
    // reads 5027.
    EXPECT_EQ(t->code, k.stage * 1000 + 27);
  }
  // ytcfr1 reports a sum that is not N2 at its own stage 21, before reading a curve
  {
    const I4 sizes[2] = {2, 2};
    std::vector<I4> senses = {1, 1, 1, 1, 1};
    I4 fr1 = -1, ier = -1;
    hostlog::clear();
    // With kTrue the senses are given by the caller, hence the ones in the list. The sizes add up
    // to 4 for five curves, and stage 21 with error 27 gives 21027.
    ytcfr1(2, sizes, 5, cs.curves.data(), kTrue, senses.data(), fr1, ier);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 21027);
  }
  // the same curve twice, senses computed: stage 7
  {
    // The first curve comes back as the third, which makes it ambiguous how the contour runs when
    // the senses have to be computed.
    const std::vector<I4> twice = {cs.curves[0], cs.curves[1], cs.curves[0]};
    const I4 size[1] = {3};
    std::vector<I4> senses(3, 0);
    I4 fr1 = -1, ier = -1;
    hostlog::clear();
    rt::capture(6);
    crefr1(1, size, 3, twice.data(), kFalse, senses.data(), fr1, ier);
    const std::string out = rt::captured(6);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(fr1, 0);
    EXPECT_NE(out.find("------------CREFR1 KO-----------"), std::string::npos);
    EXPECT_NE(out.find("7"), std::string::npos);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 7027);
  }
}

// The call is repeated under refused allocations, so the body has to accept both outcomes: a
// complete boundary, or a zero result with no element of type 253 added.
TEST_F(Fr1, Crefr1RefusingEachAllocation) {
  const V3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0};
  Contours cs;
  std::size_t fr1s = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        cs = lines({{{a, b}, {b, c}, {c, a}}});
        // The baseline is taken inside the setup, because the reset there discards whatever an
        // earlier round had counted.
        fr1s = hosttest::liveCount(253);
      },
      [&] {
        std::vector<I4> senses(3, 0);
        I4 fr1 = -1, ier = -1;
        rt::capture(6);
        crefr1(1, cs.sizes.data(), 3, cs.curves.data(), kFalse, senses.data(), fr1, ier);
        // The printed text is of no interest here; reading it ends the capture begun before the
        // call.
        rt::captured(6);
        if (ier != 0) {
          EXPECT_EQ(fr1, 0);
          EXPECT_EQ(hosttest::liveCount(253), fr1s);
        }
        return ier;
      },
      36);
}

// ---- the arc analysis ----

// TOL(2) a power of two, so that points TOL(2) apart are exactly that far apart.
void exactTol2() { hosttest::setTol(2, 0x1p-13); }

// The second quadratic arc starts with the first one's end tangent (1, 1), so the first two
// layouts differ in position alone. In the third, the tangent turns from x to y at a shared point,
// which counts as a break and not as a gap.
TEST_F(Fr1, Fr1vcoCountsGapsBreaksAndStraightArcs) {
  exactTol2();
  // Read after exactTol2, so that the offset built into the arcs is the same value the analysis
  // compares with. A distance of exactly TOL(2) already counts as a gap.
  const R8 t2 = blk::TOL(2);
  struct Case {
    const char* what;
    std::vector<Arc> arcs;
    I4 gaps, breaks, straight;
  };
  const std::vector<Case> cases = {
      {"arcs exactly TOL(2) apart",
       {quadratic({0, 0, 0}, {1, 0, 0}, {0, 0.5, 0}), quadratic({1, 0.5 + t2, 0}, {1, 1, 0}, {0, -0.5, 0})}, 1, 0, 0},
      {"arcs joined", {quadratic({0, 0, 0}, {1, 0, 0}, {0, 0.5, 0}), quadratic({1, 0.5, 0}, {1, 1, 0}, {0, -0.5, 0})},
       0, 0, 0},
      {"a kink", {straightArc({0, 0, 0}, {1, 0, 0}), quadratic({1, 0, 0}, {0, 1, 0}, {0.5, 0, 0})}, 0, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const I4 curve = spaceCurve(k.arcs);
    const I4 size = 1, sense = 1;
    I4 counts[3] = {-1, -1, -1}, ier = -1;
    const std::size_t before = hosttest::liveCount();
    // With 0 as the fifth argument the call only counts, and null is accepted for the entry and
    // row arrays.
    EXPECT_EQ(fr1vco(1, &size, &curve, &sense, 0, counts, nullptr, nullptr, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(counts[0], k.gaps);
    EXPECT_EQ(counts[1], k.breaks);
    EXPECT_EQ(counts[2], k.straight);
    EXPECT_EQ(hosttest::liveCount(), before) << "no copy left";
  }
}

// A curve of 5 arcs, its arc 2 straight and a gap after its arc 3, run backwards: the rows
// come back in its own numbering.
TEST_F(Fr1, Fr1vcoRowsOfAReversedCurve) {
  exactTol2();
  const R8 g = blk::TOL(2);
  const std::vector<Arc> arcs = {
      quadratic({0, -0.5, 0}, {1, 1, 0}, {0, -0.5, 0}),  // to (1, 0), leaving along x
      straightArc({1, 0, 0}, {2, 0, 0}),
      quadratic({2, 0, 0}, {1, 0, 0}, {0, 0.5, 0}),  // to (3, 0.5), leaving along (1, 1)
      quadratic({3, 0.5 + g, 0}, {1, 1, 0}, {0, -0.5, 0}),
      quadratic({4, 1 + g, 0}, {1, 0, 0}, {0, 0.5, 0}),
  };
  const I4 curve = spaceCurve(arcs);
  for (const I4 sense : {1, -1}) {
    SCOPED_TRACE(sense);
    const I4 size = 1;
    I4 counts[3] = {}, entries[1] = {-1}, ier = -1;
    // A row takes three integers. The array has room for six rows and is prefilled with -7, so a
    // row that was not written cannot pass for a real one.
    std::vector<I4> rows(3 * 5 + 3, -7);
    const std::size_t before = hosttest::liveCount();
    ASSERT_EQ(fr1vco(1, &size, &curve, &sense, 1, counts, entries, rows.data(), ier), 0);
    EXPECT_EQ(hosttest::liveCount(), before);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 1);
    ASSERT_EQ(entries[0], 2);
    // A row holds the curve's position in the list, the arc number and a code. Arc 2 is straight,
    // code 4, and a gap follows arc 3, code 1; the same rows are expected for both senses.
    EXPECT_EQ(std::vector<I4>(rows.begin(), rows.begin() + 6), (std::vector<I4>{1, 2, 4, 1, 3, 1}));
  }
  // two contours: the second's rows carry positions over the whole list
  const I4 line = hostmodel::num(hostmodel::line({9, 9, 9}, {10, 9, 9}).geometry);
  // The line comes first, so the analysed curve is at position 2 of the whole list although it is
  // the first curve of its own contour.
  const I4 two[2] = {1, 1}, curves[2] = {line, curve}, senses[2] = {1, -1};
  I4 counts[3] = {}, entries[2] = {-1, -1}, ier = -1;
  std::vector<I4> rows(3 * 6 + 3, 0);
  ASSERT_EQ(fr1vco(2, two, curves, senses, 1, counts, entries, rows.data(), ier), 0);
  EXPECT_EQ(entries[0], 0) << "a contour of one line is not analysed";
  ASSERT_EQ(entries[1], 2);
  EXPECT_EQ(rows[0], 2);
  EXPECT_EQ(rows[3], 2);
}

// In the first case a curve of 5 arcs is renumbered backwards: straight arc 4 becomes arc 5 + 1 -
// 4 = 2, and the gap after arc 2 comes after arc 5 - 2 = 3. In the last, with 3 arcs, the break
// after arc 1 moves to arc 2, which is also the straight one, so the codes 2 and 4 merge into one
// row with 6.
TEST_F(Fr1, YtrepiAndYtinvd) {
  struct Case {
    std::vector<I4> rows;
    I4 arcs;
    std::vector<I4> out;
  };
  for (const Case& k : std::vector<Case>{{{7, 2, 1, 7, 4, 4}, 5, {7, 2, 4, 7, 3, 1}},
                                         {{7, 1, 0}, 1, {7, 1, 4}},
                                         {{7, 2, 5, 7, 3, 0}, 4, {7, 2, 1, 7, 3, 4}},
                                         {{7, 1, 2, 7, 2, 4}, 3, {7, 2, 6}}}) {
    std::vector<I4> out(12, 0);
    I4 n = -1;
    ytrepi(I4(k.rows.size() / 3), k.rows.data(), k.arcs, n, out.data());
    ASSERT_EQ(n, I4(k.out.size() / 3));
    EXPECT_EQ(std::vector<I4>(out.begin(), out.begin() + 3 * n), k.out);
  }
  const R8 line[6] = {1, 2, 3, 4, 5, 6}, interval[2] = {0.5, 2.0};
  R8 out[6], outInterval[3] = {9, 9, 9};
  // Reversing a line negates its direction and keeps its point, so the interval must be negated
  // and swapped to cover the same points: 0.5 along (1, 2, 3) is -0.5 along (-1, -2, -3). The
  // third interval value is set to 0.
  ytinvd(line, interval, out, outInterval);
  EXPECT_EQ(std::vector<R8>(out, out + 6), (std::vector<R8>{-1, -2, -3, 4, 5, 6}));
  EXPECT_EQ(std::vector<R8>(outInterval, outInterval + 3), (std::vector<R8>{-2.0, -0.5, 0.0}));
}

TEST_F(Fr1, Fr1vcoRefusingEachAllocation) {
  I4 curve = 0;
  std::size_t elements = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        curve = spaceCurve({quadratic({0, 0, 0}, {1, 0, 0}, {0, 0.5, 0}), straightArc({1, 0.5, 0}, {2, 1.5, 0})});
        elements = hosttest::liveCount();
      },
      [&] {
        // The sense -1 makes the analysis deal with a reversed curve, so that the refusals also
        // fall on the work needed for that.
        const I4 size = 1, sense = -1;
        I4 counts[3] = {}, entries[1] = {}, ier = -1;
        std::vector<I4> rows(12, 0);
        fr1vco(1, &size, &curve, &sense, 1, counts, entries, rows.data(), ier);
        // Checked whether the call succeeds or fails, since the analysis may leave no element
        // behind in either case.
        EXPECT_EQ(hosttest::liveCount(), elements) << "copies left";
        return ier;
      },
      36);
}

}  // namespace
