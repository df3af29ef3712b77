// Pieces and face boxes moved onto another support: isgwxm.

#include <cmath>
#include <numbers>

#include "fixture.h"
#include "platform/geometry.h"
#include "shared/trace.h"
#include "support/refusal.h"

namespace {

using namespace isgtest;

class Migration : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    old_ = groundPlane();
  }
  void TearDown() override {
    if (scratch_.handle != 0) {
      EXPECT_EQ(detes(scratch_.handle), 0);
    }
    Fixture::TearDown();
  }
  // Appends a VUV record of the support with the box [u0, u1] x [v0, v1] in cells 1.
  I4 box(I4 support, R8 u0, R8 u1, R8 v0, R8 v1) {
    IsgListDescriptor& list = wb::isgLists.VUV;
    EXPECT_TRUE(wb::growList(list, list.count + 1, I4(sizeof(VuvRecord) / 8)));
    ++list.count;
    VuvRecord& r = wb::vuv(list.count);
    r = VuvRecord{support, 0, {1, 1, 1, 1, u0, u1, v0, v1}};
    return list.count;
  }
  I4 move(I4 replacement, I4 old) {
    I4 ier = -5;
    isgwxm(replacement, old, scratch_, ier);
    return ier;
  }
  // u, v of the piece at (arc, t).
  std::array<R8, 2> uv(I4 z, I4 arc, R8 t) {
    R8 p[3] = {}, unused[3];
    I4 ier = 0;
    isgwpek(z, arc, t, kEvalUv, p, unused, unused, ier);
    EXPECT_EQ(ier, 0);
    return {p[0], p[1]};
  }
  static Words curveWords(I4 z) {
    const std::byte* c = wb::curveRecord(wb::zbl(z));
    Words w(std::size_t(lonare(c)));
    std::memcpy(w.data(), c, w.size() * 8);
    return w;
  }

  I4 old_ = 0;
  WorkTable scratch_{0, 0, 0};
};

// Planes of one frame: only the references change.
TEST_F(Migration, BetweenPlanesOfOneFrameOnlyTheReferencesChange) {
  const I4 same = num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const Words curve = geomrec::uvSegment(0.5, 0.25, 1.5, 1.75);
  const I4 z = piece(old_, curve);
  const I4 v = box(old_, 0.1, 1.3, -0.7, 2.9);
  const ZblRecord before = wb::zbl(z);
  const VuvRecord boxBefore = wb::vuv(v);
  ASSERT_EQ(move(same, old_), 0);
  ZblRecord expected = before;
  expected.IZFON = same;
  EXPECT_EQ(std::memcmp(&wb::zbl(z), &expected, sizeof expected), 0);
  EXPECT_EQ(curveWords(z), curve);
  VuvRecord expectedBox = boxBefore;
  expectedBox.IVJELF = same;
  EXPECT_EQ(std::memcmp(&wb::vuv(v), &expectedBox, sizeof expectedBox), 0);
}

// The new plane's first axis is the old second axis, its second axis minus the old first.
TEST_F(Migration, OntoAPlaneTurnedARightAngle) {
  const I4 turned = num(hostmodel::plane({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
  const I4 z = piece(old_, geomrec::uvSegment(0, 0, 1, 2));
  const I4 v = box(old_, 0, 1, 0, 2);
  const P3 start = pointAt(z, -1), end = pointAt(z, -2);
  ASSERT_EQ(move(turned, old_), 0);
  const VuvBox& b = wb::vuv(v).box;
  EXPECT_EQ(wb::vuv(v).IVJELF, turned);
  EXPECT_NEAR(b.VUMIN, 0, 1e-15);
  EXPECT_NEAR(b.VUMAX, 2, 1e-15);
  EXPECT_NEAR(b.VVMIN, -1, 1e-15);
  EXPECT_NEAR(b.VVMAX, 0, 1e-15);
  EXPECT_EQ(b.I2VUMN, 1);
  EXPECT_EQ(b.I2VVMX, 1);
  EXPECT_EQ(wb::zbl(z).IZFON, turned);
  const auto a = uv(z, 1, 0.0), e = uv(z, 1, 1.0);
  EXPECT_NEAR(a[0], 0, 1e-15);
  EXPECT_NEAR(a[1], 0, 1e-15);
  EXPECT_NEAR(e[0], 2, 1e-15);
  EXPECT_NEAR(e[1], -1, 1e-15);
  // The same points in space.
  EXPECT_LT(dist(pointAt(z, -1), start), 1e-14);
  EXPECT_LT(dist(pointAt(z, -2), end), 1e-14);
}

// Box edges on the top face's plane, their curves in the edges' records, onto the same
// plane with another frame: each gets a table of its own, the edges' records stay, the
// points in space stay; pieces on other planes are left alone.
TEST_F(Migration, ACurveHeldInAnElementGetsItsOwnTable) {
  const hostmodel::Box bx = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const R8 c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const I4 top = num(bx.planes[5]);
  const I4 other = num(hostmodel::plane({1, 2, 4}, {c, s, 0}, {-s, c, 0}));
  std::vector<Recorded> pieces;
  for (std::size_t f = 4; f < 6; ++f)
    for (const I4 edge : bx.edges[f]) pieces.push_back(record(edge));
  std::vector<ZblRecord> before;
  std::vector<std::array<P3, 3>> points;
  std::vector<Words> records;
  for (const Recorded& r : pieces) {
    before.push_back(wb::zbl(r.piece));
    points.push_back({pointAt(r.piece, r.first), pointAt(r.piece, r.last), pointAt(r.piece, -2)});
    records.push_back(curveWords(r.piece));
  }
  const std::size_t tables = hosttest::liveTableCount();
  ASSERT_EQ(move(other, top), 0);
  EXPECT_EQ(hosttest::liveTableCount(), tables + 4 + 1);  // four curves and the scratch
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const ZblRecord& z = wb::zbl(pieces[k].piece);
    const bool moved = k >= 4;
    SCOPED_TRACE(k);
    EXPECT_EQ(before[k].IZIR, 0);
    if (!moved) {
      EXPECT_EQ(std::memcmp(&z, &before[k], sizeof z), 0);
      continue;
    }
    EXPECT_EQ(z.IZFON, other);
    EXPECT_NE(z.IZIR, 0);
    EXPECT_EQ(z.IZIADM, wb::curvePosition(z));
    // The edge's own record is unchanged.
    EXPECT_EQ(std::memcmp(blk::dataWord(before[k].IZIADM + blk::elementRecordBase()), records[k].data(),
                          records[k].size() * 8),
              0);
    EXPECT_NE(curveWords(pieces[k].piece), records[k]);
    EXPECT_LT(dist(pointAt(pieces[k].piece, pieces[k].first), points[k][0]), 1e-14);
    EXPECT_LT(dist(pointAt(pieces[k].piece, pieces[k].last), points[k][1]), 1e-14);
    EXPECT_LT(dist(pointAt(pieces[k].piece, -2), points[k][2]), 1e-14);
  }
}

// Arc words after the coefficients come along unchanged.
TEST_F(Migration, ArcWordsBeyondTheCoefficientsAreKept) {
  Words curve = geomrec::uvSegment(0, 0, 1, 2);
  constexpr std::uint64_t kMark = 0x5a5a123456789abcULL;
  curve.push_back(kMark);
  rec::ArcHeader h = rec::load<rec::ArcHeader>(rec::word(curve.data(), 2));
  ++h.length;
  rec::store(rec::word(curve.data(), 2), h);
  const I4 z = piece(old_, curve);
  const I4 turned = num(hostmodel::plane({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
  ASSERT_EQ(move(turned, old_), 0);
  const Words after = curveWords(z);
  ASSERT_EQ(after.size(), curve.size());
  EXPECT_EQ(after.back(), kMark);
  EXPECT_NEAR(uv(z, 1, 1.0)[0], 2, 1e-15);
}

// A support that is not a plane: no curve or box value changes, only the references.
TEST_F(Migration, OffThePlanesOnlyTheReferencesChange) {
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  const hostmodel::Cylinder cyl2 = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  const I4 surface = num(cyl.surface), surface2 = num(cyl2.surface);
  struct Case {
    I4 from, to;
  };
  for (const Case& c : {Case{old_, surface}, Case{surface, old_}, Case{surface, surface2}}) {
    const Words curve = geomrec::uvSegment(0.25, 0.5, 0.75, 0.5);
    const I4 z = piece(c.from, curve);
    const I4 v = box(c.from, 0.1, 0.2, 0.3, 0.4);
    const VuvBox b = wb::vuv(v).box;
    const I4 position = wb::curvePosition(wb::zbl(z));
    ASSERT_EQ(move(c.to, c.from), 0);
    EXPECT_EQ(wb::zbl(z).IZFON, c.to);
    EXPECT_EQ(wb::curvePosition(wb::zbl(z)), position);
    EXPECT_EQ(curveWords(z), curve);
    EXPECT_EQ(wb::vuv(v).IVJELF, c.to);
    EXPECT_EQ(std::memcmp(&wb::vuv(v).box, &b, sizeof b), 0);
  }
  EXPECT_EQ(scratch_.handle, 0);  // nothing to rewrite
}

TEST_F(Migration, OtherKindsAndOtherSupportsAreLeftAlone) {
  const I4 turned = num(hostmodel::plane({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
  const I4 elsewhere = num(hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  const I4 kind5 = piece(old_, geomrec::uvSegment(0, 0, 1, 2), 5);
  const I4 away = piece(elsewhere, geomrec::uvSegment(0, 0, 1, 2));
  const I4 v = box(elsewhere, 0, 1, 0, 2);
  const ZblRecord a = wb::zbl(kind5), b = wb::zbl(away);
  const VuvRecord r = wb::vuv(v);
  const Words ca = curveWords(kind5), cb = curveWords(away);
  ASSERT_EQ(move(turned, old_), 0);
  EXPECT_EQ(std::memcmp(&wb::zbl(kind5), &a, sizeof a), 0);
  EXPECT_EQ(std::memcmp(&wb::zbl(away), &b, sizeof b), 0);
  EXPECT_EQ(std::memcmp(&wb::vuv(v), &r, sizeof r), 0);
  EXPECT_EQ(curveWords(kind5), ca);
  EXPECT_EQ(curveWords(away), cb);
}

// The scratch descriptor runs handle, start, capacity: taken at twice a curve's length,
// reused while large enough, replaced when too small; the caller frees it.
TEST_F(Migration, TheScratchDescriptor) {
  const I4 turned = num(hostmodel::plane({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
  const Words curve = geomrec::uvSegment(0, 0, 1, 2);  // 7 words
  piece(old_, curve);
  ASSERT_EQ(move(turned, old_), 0);
  ASSERT_NE(scratch_.handle, 0);
  EXPECT_EQ(scratch_.capacity, 14);
  bool found = false;
  for (const hosttest::LiveTable& t : hosttest::liveTables())
    if (t.handle == scratch_.handle) {
      found = true;
      EXPECT_EQ(t.address, reinterpret_cast<std::uintptr_t>(blk::dataWord(scratch_.start)));
      EXPECT_GE(t.bytes, 14u * 8);
    }
  EXPECT_TRUE(found);
  // Back again: nothing taken.
  hosttest::refuseAllocation(0);
  ASSERT_EQ(move(old_, turned), 0);
  EXPECT_EQ(hosttest::allocationRequests(), 0);
  // A table too small is released and a larger one taken.
  EXPECT_EQ(detes(scratch_.handle), 0);
  I4 start = 0, handle = 0;
  ASSERT_EQ(altes(blk::data().base, 3, 3, start, handle), 0);
  scratch_ = {handle, start, 3};
  const std::size_t tables = hosttest::liveTableCount();
  ASSERT_EQ(move(turned, old_), 0);
  EXPECT_EQ(scratch_.capacity, 14);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
  for (const hosttest::LiveTable& t : hosttest::liveTables())
    if (t.handle == scratch_.handle) {
      EXPECT_GE(t.bytes, 14u * 8);
    }
}

TEST_F(Migration, Failures) {
  const I4 turned = num(hostmodel::plane({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
  // A support that does not convert.
  {
    const I4 z = piece(old_, geomrec::uvSegment(0, 0, 1, 2));
    I4 ier = 0;
    isgwxm(9999999, old_, scratch_, ier);
    EXPECT_NE(ier, 0);
    expectLastTrace(trace::ierHundred(ier, 1), "ISGWXM;");
    EXPECT_EQ(wb::zbl(z).IZFON, old_);
    EXPECT_EQ(scratch_.handle, 0);
    wb::zbl(z).IZFON = 0;
  }
  // A damaged record (an arc's coefficients run past its length): the piece stays; the
  // scratch taken comes back to the caller.
  Words bad = geomrec::uvSegment(0, 0, 1, 2);
  rec::ArcHeader h = rec::load<rec::ArcHeader>(rec::word(bad.data(), 2));
  h.order = 3;
  rec::store(rec::word(bad.data(), 2), h);
  const I4 z = piece(old_, bad);
  const ZblRecord before = wb::zbl(z);
  EXPECT_EQ(move(turned, old_), 27);
  expectLastTrace(2704, "ISGWXM;");
  EXPECT_EQ(std::memcmp(&wb::zbl(z), &before, sizeof before), 0);
  EXPECT_EQ(curveWords(z), bad);
  EXPECT_NE(scratch_.handle, 0);
  // Replacing a scratch too small is refused: the old one is released and the descriptor
  // comes back without a handle.
  wb::zbl(z).IZFON = 0;
  piece(old_, geomrec::uvCurve({{1, 1, std::vector<R8>(10, 0.1), std::vector<R8>(10, 0.2)}}));  // 23 words
  const std::size_t tables = hosttest::liveTableCount();
  hosttest::refuseAllocation(1);
  EXPECT_EQ(move(turned, old_), 36);
  hosttest::refuseAllocation(0);
  expectLastTrace(3603, "ISGWXM;");
  EXPECT_EQ(scratch_.handle, 0);
  EXPECT_EQ(scratch_.capacity, 46);
  EXPECT_EQ(hosttest::liveTableCount(), tables - 1);
}

// Each allocation refused in turn: IER 36, no table left; a piece already moved stays
// moved (its own table rewritten in place), the piece whose table was refused is untouched.
TEST_F(Migration, EachRefusedAllocation) {
  const hostmodel::Box bx = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const I4 top = num(bx.planes[5]);
  const I4 other = num(hostmodel::plane({0, 0, 4}, {0, 1, 0}, {-1, 0, 0}));
  I4 own = 0;
  Recorded held;
  ZblRecord heldBefore{};
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        istdel();
        istini();
        own = piece(top, geomrec::uvSegment(0, 0, 1, 2));
        held = record(bx.edges[5][0]);
        heldBefore = wb::zbl(held.piece);
      },
      [&] {
        WorkTable scratch{0, 0, 0};
        I4 ier = 0;
        isgwxm(other, top, scratch, ier);
        if (scratch.handle != 0) detes(scratch.handle);
        if (ier != 0) {
          EXPECT_EQ(std::memcmp(&wb::zbl(held.piece), &heldBefore, sizeof heldBefore), 0);
          expectLastTrace(3603, "ISGWXM;");
        } else {
          EXPECT_EQ(wb::zbl(own).IZFON, other);
          EXPECT_EQ(wb::zbl(held.piece).IZFON, other);
        }
        return ier;
      },
      36);
  EXPECT_EQ(requests, 2);
}

}  // namespace
