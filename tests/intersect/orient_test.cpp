// isgori and isgccz: a surface re-parametrised with its pieces and boxes, a piece moved
// onto a merged surface.

#include "intersect/listfixture.h"
#include "support/refusal.h"

namespace {

using namespace jointest;

I4 gridSurface(I4 nu, I4 nv) { return hostmodel::num(hostmodel::surface(gridRecord(nu, nv, true))); }

Words pieceCurve() {
  return geomrec::uvCurve({{1, 1, {0.2, 0.7}, {0.3, 0.3}}, {2, 2, {0.1, 0.6}, {0.4, 0.4}}, {3, 1, {0.5, 0.0}, {0.9, -0.8}}});
}

const std::byte* recordOf(I4 element) { return zoneOf(hostmodel::ptr(element), 2); }

// Gives the VUV list records by hand (its writer belongs to the face boxes).
void uvBoxes(const std::vector<VuvRecord>& records) {
  IsgListDescriptor& list = wb::isgLists.VUV;
  // Six table entries go to each record, and capacity equals count, so the list has no spare room.
  // The descriptor's start and handle are overwritten whatever they held, so a test that calls
  // this twice closes the lists in between.
  ASSERT_EQ(altes(blk::data().base, 3, I4(records.size()) * 6, list.start, list.handle), 0);
  list.capacity = list.count = I4(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) wb::vuv(I4(k + 1)) = records[k];
}

// The space points of a box's four corners.
std::vector<Point3> boxCorners(const VuvBox& b, const std::byte* surface) {
  std::vector<Point3> out;
  // A bound is a cell number together with a fraction inside that cell, so each corner must take
  // both from the same end of the box: a lower fraction goes with the lower cell.
  const I4 cells[4][2] = {{b.I2VUMN, b.I2VVMN}, {b.I2VUMX, b.I2VVMN}, {b.I2VUMN, b.I2VVMX}, {b.I2VUMX, b.I2VVMX}};
  const R8 at[4][2] = {{b.VUMIN, b.VVMIN}, {b.VUMAX, b.VVMIN}, {b.VUMIN, b.VVMAX}, {b.VUMAX, b.VVMAX}};
  for (int k = 0; k < 4; ++k) {
    Point3 p{};
    R8 u = at[k][0], v = at[k][1];
    I4 iu = cells[k][0], iv = cells[k][1];
    EXPECT_EQ(pnsur(surface, &u, &v, &iu, &iv, 1, &p[0], &p[1], &p[2], nullptr, nullptr, nullptr), 0);
    out.push_back(p);
  }
  // in a fixed order whatever the rounding: by x, then y, to a micrometre
  std::sort(out.begin(), out.end(), [](const Point3& p1, const Point3& p2) {
    // Reversing or exchanging the parameters changes which corner comes first, so the corners are
    // compared as a sorted set. Rounding the key keeps two x values that differ only by rounding
    // from deciding the order before y is looked at. z is not in the key.
    const auto key = [](const Point3& p) { return std::pair(std::lround(p[0] * 1e6), std::lround(p[1] * 1e6)); };
    return key(p1) < key(p2);
  });
  return out;
}

class Orient : public Lists {
 protected:
  void TearDown() override {
    if (table_.handle != 0) detes(table_.handle);
    Lists::TearDown();
  }
  I4 reorient(I4 e, I4 mode, I4& ier) {
    // Starts at a value that is no surface number, so an answer that isgori did not set shows up
    // in the comparison.
    I4 enew = -1;
    isgori(e, mode, enew, table_, ier);
    return enew;
  }
  // Handle 0 means that no table is held. The list outlives a single call: isgori may leave a
  // table in it, a later call in the same test gets it again, and TearDown frees it.
  GrowList table_{0, 0, 0, 0, 3};
};

TEST_F(Orient, ModeZeroAnswersTheSurfaceAndReadsNothing) {
  I4 ier = -1;
  EXPECT_EQ(reorient(99999, 0, ier), 99999);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(table_.handle, 0);
}

// Every code moves the pieces and boxes so that they stay where they were in space.
TEST_F(Orient, EveryCodeKeepsPiecesAndBoxesInPlace) {
  for (I4 mode = 1; mode <= 7; ++mode) {
    SCOPED_TRACE(mode);
    const I4 e = gridSurface(3, 2);
    const I4 z = piece(pieceCurve(), e);
    // A copy, because isgori rewrites the curve of a piece that owns it in place; a pointer taken
    // here would later show the transformed words.
    const Words before(reinterpret_cast<const std::uint64_t*>(curveOf(z)),
                       reinterpret_cast<const std::uint64_t*>(curveOf(z)) + pieceCurve().size());
    const VuvBox box{1, 3, 1, 2, 0.25, 0.5, 0.125, 0.75};
    uvBoxes({VuvRecord{e, 0, box}, VuvRecord{e + 1000, 0, box}});
    const auto cornersBefore = boxCorners(box, recordOf(e));
    I4 ier = -1;
    const I4 enew = reorient(e, mode, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_NE(enew, e);
    EXPECT_EQ(wb::zbl(z).IZFON, enew);
    // The same arc number and the same t must give the same space point before and after, so the
    // order of the arcs and their direction along the curve have to survive as well as their
    // shape.
    for (I4 arc = 1; arc <= 3; ++arc)
      for (R8 t : {0.0, 0.4, 1.0})
        expectNear(uvPoint(curveOf(z), arc, t, recordOf(enew), 5), uvPoint(before.data(), arc, t, recordOf(e), 5));
    EXPECT_EQ(wb::vuv(1).IVJELF, enew);
    const auto cornersAfter = boxCorners(wb::vuv(1).box, recordOf(enew));
    for (std::size_t k = 0; k < 4; ++k) expectNear(cornersAfter[k], cornersBefore[k]);
    EXPECT_EQ(wb::vuv(2).IVJELF, e + 1000);  // another support's box is untouched
    EXPECT_EQ(wb::vuv(2).box.VUMIN, 0.25);
    isgdel();
  }
}

TEST_F(Orient, ModeThreeIsModeOneThenModeTwo) {
  const I4 e = gridSurface(3, 2);
  const VuvBox box{1, 3, 1, 2, 0.25, 0.5, 0.125, 0.75};
  const I4 z = piece(pieceCurve(), e);
  uvBoxes({VuvRecord{e, 0, box}});
  I4 ier = 0;
  reorient(e, 3, ier);
  ASSERT_EQ(ier, 0);
  // The curve and the box are copied out before isgdel, since the second route builds its own
  // piece and box in the same lists.
  const Words three(reinterpret_cast<const std::uint64_t*>(curveOf(z)),
                    reinterpret_cast<const std::uint64_t*>(curveOf(z)) + pieceCurve().size());
  const VuvBox boxThree = wb::vuv(1).box;
  isgdel();
  const I4 z2 = piece(pieceCurve(), e);
  uvBoxes({VuvRecord{e, 0, box}});
  // The inner call runs first, and the surface it makes is the one the second call turns. The
  // piece and the box must have followed to that surface for the second call to find them.
  reorient(reorient(e, 1, ier), 2, ier);
  ASSERT_EQ(ier, 0);
  // Equality to the bit is fair here: u and v are each reversed once by either route, with the
  // same arithmetic.
  EXPECT_EQ(std::memcmp(curveOf(z2), three.data(), three.size() * 8), 0);
  EXPECT_EQ(std::memcmp(&wb::vuv(1).box, &boxThree, sizeof boxThree), 0);
  // Reversed in v: row 2 of 2 becomes row 1, the fractions mirrored.
  EXPECT_EQ(boxThree.I2VVMN, 1);
  // The new upper bound comes from the old lower one: row 1 of 2 becomes 2 + 1 - 1 = 2, and 0.125
  // becomes 0.875.
  EXPECT_EQ(boxThree.I2VVMX, 2);
  EXPECT_EQ(boxThree.VVMIN, 0.25);
  EXPECT_EQ(boxThree.VVMAX, 0.875);
  // u is reversed too: the old upper bound, column 3 of 3 at 0.5, becomes the lower one, column 3
  // + 1 - 3 = 1 at 1 - 0.5.
  EXPECT_EQ(boxThree.I2VUMN, 1);
  EXPECT_EQ(boxThree.VUMIN, 0.5);
}

TEST_F(Orient, ModeFiveCountsTheReversalInTheExchangedGrid) {
  const I4 e = gridSurface(3, 2);
  const I4 z = piece(geomrec::uvCurve({{3, 1, {0.5, 0.1}, {0.2, 0.1}}}), e);
  I4 ier = 0;
  reorient(e, 5, ier);
  ASSERT_EQ(ier, 0);
  // (column 3, row 1) exchanged is (1, 3) of a 2 x 3 grid; v reversed there: row 3 + 1 - 3.
  const auto a = rec::load<rec::UvArc>(rec::word(curveOf(z), 2));
  EXPECT_EQ(a.iu, 1);
  EXPECT_EQ(a.iv, 1);
  EXPECT_EQ(rec::f64w(rec::word(curveOf(z), 2), rec::UvArc::vWord(2, 1)), 0.5);  // 1 - 0.5
  // Only the constant coefficient is taken from 1; the others change sign, as 1 - (0.5 + 0.1 t) =
  // 0.5 - 0.1 t. The new u keeps the old v coefficients, 0.2 first.
  EXPECT_EQ(rec::f64w(rec::word(curveOf(z), 2), rec::UvArc::vWord(2, 2)), -0.1);
  EXPECT_EQ(rec::f64w(rec::word(curveOf(z), 2), rec::UvArc::uWord(1)), 0.2);
}

TEST_F(Orient, ACurveHeldInAnElementIsCopiedFirst) {
  const I4 e = gridSurface(3, 2);
  const Words curve = pieceCurve();
  const I4 edge = hostmodel::edge(hostmodel::ptr(e), curve, geomrec::edgeLimits(1, 3, 0.0, 1.0));
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(edge, 2, address, length), 0);
  I4 z = 0, ier = 0;
  // This piece points at the curve inside the edge's own zone and has IZIR 0, where a piece with
  // its own table has a handle. Transforming it in place would change the edge, so it must get a
  // table first.
  ASSERT_EQ(isgwrz(newBlock(), 1, e, blk::elementRecordBase() + address, 0, z, ier), 0);
  const I4 own = piece(curve, e);
  const I4 ownHandle = wb::zbl(own).IZIR;
  const I4 other = piece(curve, e, 0, 4);
  reorient(e, 2, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NE(wb::zbl(z).IZIR, 0);
  EXPECT_EQ(std::memcmp(blk::zoneStart(address), curve.data(), curve.size() * 8), 0);  // the edge's own curve
  EXPECT_NE(std::memcmp(curveOf(z), curve.data(), curve.size() * 8), 0);
  // The copied curve and the one transformed in place started from the same words and must end the
  // same.
  EXPECT_EQ(std::memcmp(curveOf(z), curveOf(own), curve.size() * 8), 0);
  EXPECT_EQ(wb::zbl(own).IZIR, ownHandle);  // transformed in place
  EXPECT_EQ(wb::zbl(other).IZFON, e);       // kind 4 stays on the old surface
  EXPECT_EQ(std::memcmp(curveOf(other), curve.data(), curve.size() * 8), 0);
}

TEST_F(Orient, TheNewSurfaceTakesTheOldOnesVisibility) {
  const I4 e = gridSurface(2, 2);
  modvis(hostmodel::ptr(e), 77);
  I4 ier = 0;
  const I4 enew = reorient(e, 4, ier);
  ASSERT_EQ(ier, 0);
  I4 visibility = 0;
  lecivi(hostmodel::ptr(enew), visibility);
  EXPECT_EQ(visibility, 77);
}

// Mended: a code outside 0-7 is refused before anything is made.
TEST_F(Orient, ACodeOutsideZeroToSevenIsRefused) {
  const I4 e = gridSurface(2, 2);
  // Counted after the test's own surface is made, so an equal count later means that the call left
  // no new one.
  const std::size_t surfaces = hosttest::liveCount(5);
  I4 ier = 0;
  reorient(e, 8, ier);
  EXPECT_EQ(ier, 89);
  // The trace code is 100 times IER plus the stage: 89 at stage 7 gives 8907.
  EXPECT_EQ(lastTraceCode(), 8907);
  EXPECT_EQ(lastTraceText(), "ISGORI;");
  EXPECT_EQ(hosttest::liveCount(5), surfaces);
  EXPECT_EQ(table_.handle, 0);
}

// Mended: a refusal leaves the pieces, the boxes and the model as they were.
TEST_F(Orient, EachRefusalLeavesEverythingAsItWas) {
  I4 e = 0, held = 0, own = 0;
  auto setup = [&] {
    // The table of the previous attempt has to go before the host is reset and before the
    // descriptor is overwritten below, while its handle still means something.
    if (table_.handle != 0) detes(table_.handle);
    wbtest::closeAll();
    host::reset();
    istini();
    e = gridSurface(3, 2);
    const Words curve = pieceCurve();
    const I4 edge = hostmodel::edge(hostmodel::ptr(e), curve, geomrec::edgeLimits(1, 3, 0.0, 1.0));
    I4 address = 0, length = 0, ier = 0;
    adres1(edge, 2, address, length);
    isgwrz(newBlock(), 1, e, blk::elementRecordBase() + address, 0, held, ier);
    own = piece(curve, e);
    uvBoxes({VuvRecord{e, 0, VuvBox{1, 3, 1, 2, 0.25, 0.5, 0.125, 0.75}}});
    // the caller's table, already large enough
    table_ = GrowList{0, 0, 0, 0, 3};
    altes(blk::data().base, 3, 2000, table_.start, table_.handle);
    // altes fills only the start and the handle. The capacity must be set by hand, or the list
    // would seem to have no room and be grown, adding a request to those counted.
    table_.capacity = 2000;
  };
  const I4 requests = testsupport::refuseEachAllocationInTurn(setup, [&] {
    const std::size_t surfaces = hosttest::liveCount(5);
    I4 ier = 0;
    const I4 enew = reorient(e, 6, ier);
    // The attempts with a refusal take this branch and the last, unrefused one takes the other.
    // IZIR still 0 shows that the private copy was not left attached to the piece.
    if (ier != 0) {
      EXPECT_EQ(hosttest::liveCount(5), surfaces);
      EXPECT_EQ(wb::zbl(held).IZFON, e);
      EXPECT_EQ(wb::zbl(held).IZIR, 0);
      EXPECT_EQ(wb::zbl(own).IZFON, e);
      EXPECT_EQ(wb::vuv(1).IVJELF, e);
    } else {
      EXPECT_EQ(wb::zbl(held).IZFON, enew);
    }
    return ier;
  }, 36);
  EXPECT_GE(requests, 2);  // the private copy and the new surface's zones
}

TEST_F(Orient, ARefusedWorkTableFailsAtStageThree) {
  const I4 e = gridSurface(2, 2);
  // The caller's list is empty here, unlike in the test above, so the first request is the one for
  // the work table.
  hosttest::refuseAllocation(1);
  I4 ier = 0;
  reorient(e, 1, ier);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(lastTraceCode(), 3603);
  EXPECT_EQ(table_.handle, 0);
}

// ---- moving a piece onto a merged surface ----

class Move : public Lists {
 protected:
  struct Answer {
    // The starting result and ier are values that no test here expects, so an output left unset
    // cannot pass for an answer.
    I4 result = -1, piece = 0, p1 = 0, p2 = 0, ier = -9;
  };
  static Answer move(I4 z, I4 x1, I4 x2, I4 e, I4 dc, I4 dr) {
    Answer a;
    a.result = isgccz(z, x1, x2, e, dc, dr, a.piece, a.p1, a.p2, a.ier);
    return a;
  }
};

TEST_F(Move, ThePieceIsCopiedOntoTheMergedSurfaceWithItsCellsShifted) {
  const I4 small = gridSurface(3, 2), merged = gridSurface(5, 3);
  const I4 z = piece(pieceCurve(), small);
  const I4 x1 = point(z, 1, 0.25), x2 = point(z, 3, 0.75);
  const Answer a = move(z, x1, x2, merged, 2, 1);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(wb::zbl(a.piece).IZFON, merged);
  EXPECT_EQ(wb::zbl(a.piece).I4ZBLO, wb::zbl(z).I4ZBLO);
  EXPECT_EQ(wb::zbl(a.piece).I2ZTYP, 1);
  // The offsets (2, 1) are added to cells (1, 1), (2, 2) and (3, 1). The results just fit the 5 x
  // 3 grid, reaching its last column and its last row.
  const I4 cells[3][2] = {{3, 2}, {4, 3}, {5, 2}};
  for (I4 k = 1; k <= 3; ++k) {
    I4 w = 0;
    adrarc(curveOf(a.piece), k, w);
    const auto arc = rec::load<rec::UvArc>(rec::word(curveOf(a.piece), w));
    EXPECT_EQ(arc.iu, cells[k - 1][0]);
    EXPECT_EQ(arc.iv, cells[k - 1][1]);
  }
  EXPECT_EQ(wb::ext(a.p1).I4ENZ, a.piece);
  // Only cells shift, so a point keeps its arc number and its parameter on the copied piece.
  EXPECT_EQ(wb::ext(a.p1).I2EARC, 1);
  EXPECT_EQ(wb::ext(a.p1).EWPARM, 0.25);
  EXPECT_EQ(wb::ext(a.p2).I2EARC, 3);
  EXPECT_EQ(wb::ext(a.p2).EWPARM, 0.75);
  // the source piece keeps its curve
  EXPECT_EQ(rec::load<rec::UvArc>(rec::word(curveOf(z), 2)).iu, 1);
}

TEST_F(Move, ABlockWithAPieceOnTheSurfaceOnlyGetsThePoints) {
  const I4 small = gridSurface(3, 2), merged = gridSurface(5, 3);
  const I4 z = piece(pieceCurve(), small);
  // Put in the same block as z, which is what makes isgccz answer this piece instead of copying z.
  const I4 there = piece(pieceCurve(), merged, wb::zbl(z).I4ZBLO);
  const I4 x1 = point(z, 1, 0.25), x2 = point(z, 2, 0.5);
  const I4 pieces = zblCount();
  const Answer a = move(z, x1, x2, merged, 2, 1);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.piece, there);
  EXPECT_EQ(zblCount(), pieces);
  EXPECT_EQ(rec::load<rec::UvArc>(rec::word(curveOf(there), 2)).iu, 1);  // no offsets applied
  EXPECT_EQ(wb::ext(a.p2).I4ENZ, there);
}

TEST_F(Move, AnArcPushedOffTheGridWritesNothing) {
  const I4 small = gridSurface(3, 2), merged = gridSurface(5, 3);
  const I4 z = piece(pieceCurve(), small);
  const I4 x1 = point(z, 1, 0.25), x2 = point(z, 3, 0.75);
  const I4 pieces = zblCount(), points = extCount();
  const std::size_t tables = hosttest::liveTableCount();
  // Each offset breaks one border of the 5 x 3 grid: column 1 - 1 = 0, column 3 + 3 = 6, row 2 + 2
  // = 4.
  for (const auto& offset : {std::array<I4, 2>{-1, 0}, std::array<I4, 2>{3, 0}, std::array<I4, 2>{0, 2}}) {
    const Answer a = move(z, x1, x2, merged, offset[0], offset[1]);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.ier, -1);
    // With IER -1 the same rule gives -100 + 7, that is stage 7.
    EXPECT_EQ(lastTraceCode(), -93);
    EXPECT_EQ(lastTraceText(), "ISGCCZ;");
  }
  EXPECT_EQ(zblCount(), pieces);
  EXPECT_EQ(extCount(), points);
  EXPECT_EQ(hosttest::liveTableCount(), tables);
}

TEST_F(Move, TheTargetMustBeALimitedSurface) {
  const I4 small = gridSurface(3, 2);
  const I4 plane = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const I4 z = piece(pieceCurve(), small);
  const I4 x = point(z, 1, 0.0);
  EXPECT_EQ(move(z, x, x, plane, 0, 0).ier, 27);
  EXPECT_EQ(lastTraceCode(), 2705);
}

TEST_F(Move, ARefusedCopyFailsWith36AndLeavesNoTable) {
  // Every attempt rebuilds the model, so these numbers are set again by setup, and the call reads
  // them by reference.
  I4 z = 0, x1 = 0, x2 = 0, merged = 0;
  auto setup = [&] {
    wbtest::closeAll();
    host::reset();
    istini();
    const I4 small = gridSurface(3, 2);
    merged = gridSurface(5, 3);
    z = piece(pieceCurve(), small);
    x1 = point(z, 1, 0.25);
    x2 = point(z, 3, 0.75);
    // Room in the lists for the piece and its points (also under tight growth): the copy is
    // the one table asked for.
    I4 sized = 0;
    ASSERT_EQ(isgalo(1, sized), 0);
  };
  const I4 requests =
      testsupport::refuseEachAllocationInTurn(setup, [&] { return move(z, x1, x2, merged, 1, 1).ier; }, 36);
  EXPECT_EQ(requests, 1);
}

}  // namespace
