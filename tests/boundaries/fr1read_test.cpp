// FR1 explicit boundaries read back: the expansion (expfr1) and the contour ends (fr1xpt).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/fr1fixtures.h"
#include "support/refusal.h"

namespace {

using namespace fr1fx;

// Reads FR1 boundaries back, as full tables with expfr1 and as contour end points with fr1xpt.
// Both give 1-based indices relative to the base address passed in, together with a handle that is
// nonzero when a table was allocated and must then be freed by the caller. Good boundaries come
// from crefr1; faulty ones are laid out word by word and stored through deffr1, so that the
// reader's own checks have to refuse them. Small results may land directly in the caller's array,
// in which case the handle is 0.
class Fr1Read : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Builds the boundary with computed senses and returns its element number, which is what both
// readers take.
I4 make(const Contours& cs) {
  std::vector<I4> senses(cs.curves.size(), 0);
  I4 fr1 = 0, ier = -1;
  crefr1(I4(cs.sizes.size()), cs.sizes.data(), I4(cs.curves.size()), cs.curves.data(), kFalse, senses.data(), fr1,
         ier);
  EXPECT_EQ(ier, 0);
  return fr1;
}

// Two closed contours of 2 and 3 lines, the second line of each given backwards.
Contours twoClosed() {
  // The first contour runs from a to b and back, the second from c to d to e and back to c. This
  // gives the senses 1, -1 and 1, -1, 1.
  const V3 a{0, 0, 0}, b{1, 0, 0}, c{5, 0, 0}, d{6, 0, 0}, e{6, 1, 0};
  return lines({{{a, b}, {a, b}}, {{c, d}, {e, d}, {e, c}}});
}

// The table holds four runs one after the other: the contour sizes, then the curve numbers, the
// senses and the curve pointers. With 2 contours and 5 curves, they begin after idx, idx + 2, idx
// + 7 and idx + 12.
TEST_F(Fr1Read, Expfr1GivesSizesCurvesSensesAndPointers) {
  const Contours cs = twoClosed();
  const I4 fr1 = make(cs);
  R8 box[6] = {};
  I4 n1 = 0, idx = 0, n2 = 0, idxc = 0, idxs = 0, handle = 0, ier = -1;
  std::byte* base = blk::data().base;
  ASSERT_EQ(expfr1(fr1, box, base, n1, idx, n2, idxc, idxs, handle, ier), 0);
  ASSERT_NE(handle, 0);
  // Index k is the k-th 4-byte integer counted from base. It is widened to 64 bits before the
  // multiplication, because a table can lie far from the base.
  auto tab = [&](I4 k) { return *reinterpret_cast<I4*>(base + (I8(k) - 1) * 4); };
  EXPECT_EQ(n1, 2);
  EXPECT_EQ(n2, 5);
  EXPECT_EQ(idxc, idx + 2);
  EXPECT_EQ(idxs, idxc + 5);
  EXPECT_EQ(tab(idx + 1), 2);
  EXPECT_EQ(tab(idx + 2), 3);
  const std::vector<I4> senses = {1, -1, 1, -1, 1};
  for (I4 k = 1; k <= 5; ++k) {
    EXPECT_EQ(tab(idxc + k), cs.curves[std::size_t(k - 1)]) << k;
    EXPECT_EQ(tab(idxs + k), senses[std::size_t(k - 1)]) << k;
    // The pointers follow the senses, so they start two runs of five after the curve numbers.
    EXPECT_EQ(tab(idxc + 10 + k), cs.pointers[std::size_t(k - 1)]) << k;
  }
  // The box is ordered as minimum and maximum for x, then y, then z. The contours reach x = 6 and
  // y = 1.
  EXPECT_LE(box[0], 0.0);
  EXPECT_GE(box[1], 6.0);
  EXPECT_GE(box[3], 1.0);
  detes(handle);
}

// FR1 elements with hand-laid records on two lines: each fault is refused before a word
// of the caller's table is written past its place.
TEST_F(Fr1Read, Expfr1RefusesRecordsItCannotTrust) {
  const Contours cs = lines({{{V3{0, 0, 0}, V3{1, 0, 0}}, {V3{1, 0, 0}, V3{0, 0, 0}}}});
  // A record with one inconsistency. The length written in the record and the real zone size are
  // separate values, as are the curve count and the number of links, so that either pair can be
  // made to disagree.
  struct Case {
    const char* what;
    I4 lengthWord, curves, one, contours, zoneWords;
    I4 links;
    I4 stage;
  };
  for (const Case& k : std::vector<Case>{
           {"a length word that is not the zone's", 9, 2, 1, 1, 9 - 1, 2, 4},
           {"no curve", 9, 0, 1, 1, 9, 2, 5},
           {"more curves than the zone holds", 9, 40, 1, 1, 9, 2, 5},
           {"a word-2 value other than 1", 9, 2, 2, 1, 9, 2, 12},
           {"no contour", 9, 2, 1, 0, 9, 2, 11},
           {"a negative contour count", 9, 2, 1, -3, 9, 2, 11},
           {"fewer contours than the nodes make", 9, 2, 1, 1, 9, 2, 11},
           {"more links than curves", 9, 1, 1, 1, 9, 2, 7}}) {
    SCOPED_TRACE(k.what);
    // Nine words suit two curves with four nodes, by the rule curves + 6 + one word per four nodes
    // begun: 2 + 6 + 1.
    std::vector<std::uint64_t> record(std::size_t(k.zoneWords), 0);
    rec::Fr1Head head{};
    head.length = k.lengthWord;
    head.curves = k.curves;
    head.one = k.one;
    head.nodes = 4;
    head.contours = k.contours;
    rec::store(record.data(), head);
    // two open one-curve contours (nodes 1-2, 3-4), except for the case of one contour
    // whose nodes run on
    const bool twoContours = std::string(k.what) == "fewer contours than the nodes make";
    rec::store(record.data(), rec::Fr1CurveEntry{1, 1, 1, 2}, 7);
    // An entry that starts at node 2 continues the first one, which ended there. Starting at 3
    // breaks the chain and begins a second contour, which contradicts the single contour in the
    // head. Note that the choice depends on the case's text, so the two strings must stay equal.
    if (k.zoneWords >= 8) rec::store(record.data(), rec::Fr1CurveEntry{2, 1, I2(twoContours ? 3 : 2), 3}, 8);
    const std::vector<I4> zeros(2, 0);
    I4 made = 0, ier = -1;
    // deffr1 stores these records as they are and succeeds, which leaves the refusal to expfr1.
    ASSERT_EQ(deffr1(k.links, cs.pointers.data(), zeros.data(), k.zoneWords, record.data(), made, ier), 0);
    I4 number = 0;
    // deffr1 gives a pointer, but expfr1 takes an element number.
    giurec(made, number, ier);
    const std::size_t tables = hosttest::liveTableCount();
    R8 box[6];
    I4 n1 = -1, idx = 0, n2 = -1, idxc = 0, idxs = 0, handle = -1;
    hostlog::clear();
    // The handle starts at -1, so the 0 expected below has to be written by the refusing call
    // itself.
    EXPECT_EQ(expfr1(number, box, blk::data().base, n1, idx, n2, idxc, idxs, handle, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(hosttest::liveTableCount(), tables) << "nothing left allocated";
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, k.stage * 1000 + 27);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "EXPFR1 ");
  }
  // not an FR1
  R8 box[6];
  I4 n1 = 0, idx = 0, n2 = 0, idxc = 0, idxs = 0, handle = 0, ier = -1;
  // The curve is a valid element of another kind, so it has to be refused for its type.
  EXPECT_EQ(expfr1(cs.curves[0], box, blk::data().base, n1, idx, n2, idxc, idxs, handle, ier), 1);
  EXPECT_EQ(ier, 27);
}

// Points and tangents are triples of 8-byte reals, so item numbers count from 1 in steps of 24
// bytes. The base must be the one passed to fr1xpt.
R8* point(std::byte* base, I4 item) { return reinterpret_cast<R8*>(base + (I8(item) - 1) * 24); }

// The units digit of the mode decides whether closed contours give points, and tens digit 1 adds
// the tangents. A contour contributes its start and then its end, so contour 3 has items idx + 5
// and idx + 6.
TEST_F(Fr1Read, Fr1xptEndsOfOpenAndClosedContours) {
  // seven open contours of one or two lines; contour k starts at (k, 0, 0)
  std::vector<std::vector<Seg>> open;
  // Odd contours have one line and end at (k, 1, 0); even ones have a second line and end half a
  // unit further along x. Contour 4 ends at (4.5, 1, 0).
  for (int k = 1; k <= 7; ++k) {
    const R8 x = k;
    if (k % 2 == 1) open.push_back({{V3{x, 0, 0}, V3{x, 1, 0}}});
    else open.push_back({{V3{x, 0, 0}, V3{x, 1, 0}}, {V3{x, 1, 0}, V3{x + 0.5, 1, 0}}});
  }
  const I4 fr1 = make(lines(open));
  std::byte* base = blk::data().base;
  I4 npts = -1, idx = -1, idxn = -1, handle = 0, ier = -1;
  ASSERT_EQ(fr1xpt(fr1, 10, base, npts, idx, idxn, handle, ier), 0);
  ASSERT_EQ(npts, 14);
  ASSERT_NE(handle, 0);
  // The tangents form a second run after all 14 points, in the same order.
  EXPECT_EQ(idxn, idx + 14);
  for (int k = 1; k <= 7; ++k) {
    SCOPED_TRACE(k);
    const R8* start = point(base, idx + 2 * (k - 1) + 1);
    const R8* end = point(base, idx + 2 * (k - 1) + 2);
    EXPECT_NEAR(start[0], k, 1e-12);
    EXPECT_NEAR(start[1], 0, 1e-12);
    EXPECT_NEAR(end[0], k % 2 == 1 ? k : k + 0.5, 1e-12);
    EXPECT_NEAR(end[1], 1, 1e-12);
    const R8* t0 = point(base, idxn + 2 * (k - 1) + 1);
    EXPECT_NEAR(t0[1], 1.0, 1e-12) << "unit tangent along the contour";
  }
  detes(handle);
  // every closed: none with units 0, two coinciding points each with units 1
  const I4 closed = make(twoClosed());
  ASSERT_EQ(fr1xpt(closed, 0, base, npts, idx, idxn, handle, ier), 0);
  EXPECT_EQ(npts, 0);
  if (handle != 0) detes(handle);
  // A closed contour now gives its start and its end although they coincide, so two contours make
  // four points.
  ASSERT_EQ(fr1xpt(closed, 1, base, npts, idx, idxn, handle, ier), 0);
  ASSERT_EQ(npts, 4);
  for (int c = 0; c < 2; ++c) {
    const R8* s = point(base, idx + 2 * c + 1);
    const R8* e = point(base, idx + 2 * c + 2);
    const R8 d = std::hypot(s[0] - e[0], s[1] - e[1], s[2] - e[2]);
    EXPECT_LE(d, blk::TOL(1));
  }
  detes(handle);
}

TEST_F(Fr1Read, Fr1xptOneContourReversedFirstCurve) {
  // the first line given from its end: the contour starts at (1, 0, 0)
  const I4 fr1 = make(lines({{{V3{1, 0, 0}, V3{0, 0, 0}}, {V3{1, 0, 0}, V3{1, 2, 0}}}}));
  for (const I4 mode : {10, 20}) {
    SCOPED_TRACE(mode);
    // One contour needs two points and two tangents, 4 x 3 = 12 reals, which fit in this array, so
    // no table is made. The value 7 marks places that were not written.
    std::vector<R8> tab(12, 7.0);
    I4 npts = -1, idx = -1, idxn = -1, handle = -1, ier = -1;
    ASSERT_EQ(fr1xpt(fr1, mode, tab.data(), npts, idx, idxn, handle, ier), 0);
    EXPECT_EQ(npts, 2);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(idxn, 2);
    EXPECT_EQ(handle, 0);
    // The first line is run backwards, from (0, 0, 0) to (1, 0, 0), and the second leads on to (1,
    // 2, 0). The start therefore has x = 0, and the end is (1, 2).
    EXPECT_NEAR(tab[0], 0.0, 1e-12);  // start: the first line's end
    EXPECT_NEAR(tab[3], 1.0, 1e-12);
    EXPECT_NEAR(tab[4], 2.0, 1e-12);
    if (mode == 10) {
      EXPECT_NEAR(tab[6], 1.0, 1e-12) << "the tangent runs along the contour, away from its start";
      // Index 6 is the x of the start tangent and index 10 the y of the end tangent: the contour
      // leaves along x and arrives along y.
      EXPECT_NEAR(tab[10], 1.0, 1e-12);
    } else {
      EXPECT_EQ(tab[6], 7.0) << "tens digit 2: points only";
    }
  }
}

// Seven open contours give 14 end points, too many for a single small array, so fr1xpt has to
// allocate a table and can be refused one.
TEST_F(Fr1Read, RefusingEachAllocation) {
  I4 fr1 = 0;
  std::vector<std::vector<Seg>> open;
  for (int k = 1; k <= 7; ++k) open.push_back({{V3{R8(k), 0, 0}, V3{R8(k), 1, 0}}});
  auto setup = [&] {
    host::reset();
    rt::capture(6);
    fr1 = make(lines(open));
    rt::captured(6);
  };
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    R8 box[6];
    I4 n1 = 0, idx = 0, n2 = 0, idxc = 0, idxs = 0, handle = 0, ier = -1;
    expfr1(fr1, box, blk::data().base, n1, idx, n2, idxc, idxs, handle, ier);
    // The table belongs to the caller once a handle is given, so it is freed before the next
    // round.
    if (handle != 0) detes(handle);
    return ier;
  }, 36);
  testsupport::refuseEachAllocationInTurn(setup, [&] {
    I4 npts = 0, idx = 0, idxn = 0, handle = 0, ier = -1;
    fr1xpt(fr1, 11, blk::data().base, npts, idx, idxn, handle, ier);
    if (ier == 0 && handle != 0) detes(handle);
    if (ier != 0) {
      // A failed call must not give a handle, because the caller would have no reason to free it.
      EXPECT_EQ(handle, 0);
    }
    return ier;
  }, 36);
}

}  // namespace
