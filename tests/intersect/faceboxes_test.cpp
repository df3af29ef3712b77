// Face boxes in the VUV and XYZ lists and the box services around them.

#include <numbers>

#include "elements/boxes.h"
#include "fixture.h"
#include "support/moving.h"
#include "support/refusal.h"

namespace {

using namespace isgtest;

// Tests the two box writers, isgwrv for parameter boxes and isgwrx for space boxes, and the
// routines that compute, read back or locate such boxes. The element number steers the writers: a
// positive face number has its box computed and appended, a negative one stores the caller's box,
// and a support answers with its own box and record 0. Results are checked twice, in the output
// arguments and in the shared lists under wb::isgLists. The tests that expect fixed record numbers
// rely on the fixture's fresh start, which makes the first record number 1.
rec::UvBox uvOf(const VuvRecord& r) { return rec::load<rec::UvBox>(&r.box); }

TEST_F(BoxPieces, FaceBoxesAreAppendedUnderTheSupport) {
  // face f's parameter extents (a along U, b along V) in the box builder's frames
  const R8 extent[6][2] = {{4, 3}, {3, 4}, {2, 4}, {4, 2}, {3, 2}, {2, 3}};
  const R8 tol = blk::TOL(1);
  for (std::size_t f = 0; f < 6; ++f) {
    rec::UvBox uv{};
    I4 record = 0, ier = 0;
    ASSERT_EQ(isgwrv(num(box_.faces[f]), record, &uv, ier), 0);
    // Records are numbered from 1 in call order, so face index 0 gives record 1 and face index 5
    // gives record 6.
    EXPECT_EQ(record, I4(f + 1));
    const VuvRecord& r = wb::vuv(record);
    // The record names the plane under the face, not the face that was passed in.
    EXPECT_EQ(r.IVJELF, num(box_.planes[f]));
    EXPECT_EQ(std::memcmp(&r.box, &uv, sizeof uv), 0);
    EXPECT_EQ(uv.uCellMin, 1);
    EXPECT_EQ(uv.vCellMax, 1);
    EXPECT_NEAR(uv.uMin, 0.0, 10 * tol);
    EXPECT_NEAR(uv.uMax, extent[f][0], 10 * tol);
    EXPECT_NEAR(uv.vMin, 0.0, 10 * tol);
    EXPECT_NEAR(uv.vMax, extent[f][1], 10 * tol);

    rec::XyzBox xyz{};
    // The routine takes the address of xmin and fills six consecutive single precision values, so
    // the whole struct is its output and can be compared bytewise with the record.
    ASSERT_EQ(isgwrx(num(box_.faces[f]), record, &xyz.xmin, ier), 0);
    EXPECT_EQ(record, I4(f + 1));
    EXPECT_EQ(std::memcmp(&wb::xyz(record), &xyz, sizeof xyz), 0);
    // Starting values far outside the 2 x 3 x 4 box, so that the first corner replaces them in lo
    // and hi.
    R8 lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (std::size_t k = 0; k < 4; ++k)
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], corner(f, k)[c]);
        hi[c] = std::max(hi[c], corner(f, k)[c]);
      }
    const R4 got[6] = {xyz.xmin, xyz.xmax, xyz.ymin, xyz.ymax, xyz.zmin, xyz.zmax};
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(got[2 * c], lo[c], 10 * tol) << f;
      EXPECT_NEAR(got[2 * c + 1], hi[c], 10 * tol) << f;
      // The nearness checks alone would pass a slightly too small box. These two require the
      // single precision bounds to enclose the exact corners, so rounding must not pull a bound
      // inwards: on the face z = 4, zmin may not exceed 4 and zmax may not fall below it.
      EXPECT_LE(got[2 * c], lo[c]);
      EXPECT_GE(got[2 * c + 1], hi[c]);
    }
  }
  EXPECT_EQ(wb::isgLists.VUV.count, 6);
  EXPECT_EQ(wb::isgLists.XYZ.count, 6);
}

TEST_F(BoxPieces, SupportsGiveTheirOwnBoxesAndAppendNothing) {
  const R8 t3 = blk::TOL(3);
  rec::UvBox uv{};
  // Starts at 9 so that the 0 expected below must have been written by the call.
  I4 record = 9, ier = 0;
  ASSERT_EQ(isgwrv(num(box_.planes[2]), record, &uv, ier), 0);
  EXPECT_EQ(record, 0);
  EXPECT_EQ(uv.uCellMin, 1);
  EXPECT_EQ(uv.uCellMax, 1);
  EXPECT_EQ(uv.vCellMin, 1);
  EXPECT_EQ(uv.vCellMax, 1);
  // A plane has no extent of its own, so its box reaches TOL(3) to either side of 0 within the
  // single cell (1, 1).
  EXPECT_EQ(uv.uMin, -t3);
  EXPECT_EQ(uv.uMax, t3);
  EXPECT_EQ(uv.vMin, -t3);
  EXPECT_EQ(uv.vMax, t3);
  rec::XyzBox xyz{};
  record = 9;
  ASSERT_EQ(isgwrx(num(box_.planes[2]), record, &xyz.xmin, ier), 0);
  EXPECT_EQ(record, 0);
  // The space box is held in single precision, so the tolerance is rounded the same way before the
  // exact comparison.
  EXPECT_EQ(xyz.xmin, static_cast<R4>(-t3));
  EXPECT_EQ(xyz.zmax, static_cast<R4>(t3));

  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  ASSERT_EQ(isgwrv(num(cyl.surface), record, &uv, ier), 0);
  EXPECT_EQ(record, 0);
  EXPECT_EQ(uv.uCellMin, 1);
  // The cylinder has four cells around, a quarter turn apiece, and one along its height. The
  // maximum is fraction 1.0 of cell 4, so as cell + fraction u runs from 1 to 5.
  EXPECT_EQ(uv.uCellMax, 4);
  EXPECT_EQ(uv.vCellMin, 1);
  EXPECT_EQ(uv.vCellMax, 1);
  EXPECT_EQ(uv.uMin, 0.0);
  EXPECT_EQ(uv.uMax, 1.0);
  EXPECT_EQ(uv.vMin, 0.0);
  EXPECT_EQ(uv.vMax, 1.0);
  ASSERT_EQ(isgwrx(num(cyl.surface), record, &xyz.xmin, ier), 0);
  EXPECT_EQ(record, 0);
  R4 stored[6];
  // ytvosu takes the surface's pointer where isgwrx takes its number. The bytes must agree: the
  // surface's stored box is handed on without further widening.
  ASSERT_EQ(ytvosu(cyl.surface, stored, ier), 0);
  EXPECT_EQ(std::memcmp(stored, &xyz, sizeof xyz), 0);
  EXPECT_NEAR(xyz.xmax, 2.0, 1e-3);
  EXPECT_NEAR(xyz.zmax, 5.0, 1e-3);
  EXPECT_EQ(wb::isgLists.VUV.count, 0);
  EXPECT_EQ(wb::isgLists.XYZ.count, 0);
}

TEST_F(BoxPieces, ASuppliedBoxIsStoredAsGiven) {
  const rec::UvBox given{1, 1, 1, 1, 0.125, 0.5, -1.0, 2.0};
  rec::UvBox box = given;
  I4 record = 0, ier = 0;
  // The minus sign marks the box as input. The support is still looked up from the face, as the
  // IVJELF check shows.
  ASSERT_EQ(isgwrv(-num(box_.faces[3]), record, &box, ier), 0);
  EXPECT_EQ(record, 1);
  EXPECT_EQ(wb::vuv(1).IVJELF, num(box_.planes[3]));
  EXPECT_EQ(std::memcmp(&wb::vuv(1).box, &given, sizeof given), 0);
  VuvBox back{};
  ASSERT_EQ(isgluv(1, back, ier), 0);
  EXPECT_EQ(std::memcmp(&back, &given, sizeof given), 0);
}

TEST_F(BoxPieces, OtherElementsAreRefused) {
  struct Case {
    I4 element, ier, stage;
  };
  // An edge and the volume get as far as stage 5 and give -1, while 999999 stops at stage 3 with
  // 27. Both writers must agree on code and stage.
  const Case cases[] = {{num(box_.edges[0][0]), -1, 5}, {num(box_.volume), -1, 5}, {999999, 27, 3}};
  for (const Case& c : cases) {
    rec::UvBox uv{};
    rec::XyzBox xyz{};
    I4 record = 0, ier = 0;
    EXPECT_EQ(isgwrv(c.element, record, &uv, ier), 1);
    EXPECT_EQ(ier, c.ier);
    expectLastTrace(c.stage, "ISGWRV  ");
    EXPECT_EQ(isgwrx(c.element, record, &xyz.xmin, ier), 1);
    EXPECT_EQ(ier, c.ier);
    expectLastTrace(c.stage, "ISGWRX  ");
  }
  EXPECT_EQ(wb::isgLists.VUV.count, 0);
  EXPECT_EQ(wb::isgLists.XYZ.count, 0);
}

// A supplied box that is a record of the full list itself is read before the list grows.
TEST_F(BoxPieces, ASuppliedBoxMayBeARecordOfTheFullList) {
  rec::UvBox box{1, 2, 1, 3, 0.25, 1, 0, 0.5};
  I4 record = 0, ier = 0;
  const I4 face = -num(box_.faces[0]);
  // The body runs before the test, so even a list with count 0 and capacity 0 gets a record; the
  // call after the loop needs vuv(1) to exist and the list to be full.
  do ASSERT_EQ(isgwrv(face, record, &box, ier), 0);
  while (wb::isgLists.VUV.count < wb::isgLists.VUV.capacity);
  // The source lies inside the table that this call has to enlarge. If the table moved before the
  // box was read, the pointer would be stale. The local box has the same contents and serves as
  // the reference.
  ASSERT_EQ(isgwrv(face, record, &wb::vuv(1).box, ier), 0);
  EXPECT_EQ(record, wb::isgLists.VUV.count);
  EXPECT_EQ(std::memcmp(&wb::vuv(record).box, &box, sizeof box), 0);
}

TEST_F(BoxPieces, TheListsGrowByTheirOwnRules) {
  if (testsupport::movingTables()) GTEST_SKIP() << "the lists grow by what is needed in moving mode";
  rec::UvBox box{1, 1, 1, 1, 0, 1, 0, 1};
  I4 record = 0, ier = 0;
  const I4 face = -num(box_.faces[0]);
  // The 200 records exactly fill the first allocation, so the next write is the one that grows the
  // list.
  for (I4 k = 1; k <= 200; ++k) ASSERT_EQ(isgwrv(face, record, &box, ier), 0);
  EXPECT_EQ(wb::isgLists.VUV.capacity, 200);
  const I4 handle = wb::isgLists.VUV.handle;
  // A different uMax tells the first record after the growth from the last one before it.
  box.uMax = 0.75;
  ASSERT_EQ(isgwrv(face, record, &box, ier), 0);
  EXPECT_EQ(record, 201);
  EXPECT_EQ(wb::isgLists.VUV.capacity, 400);
  EXPECT_EQ(wb::isgLists.VUV.handle, handle);
  EXPECT_EQ(uvOf(wb::vuv(200)).uMax, 1.0);  // kept across the growth
  EXPECT_EQ(uvOf(wb::vuv(201)).uMax, 0.75);

  rec::XyzBox xyz{};
  ASSERT_EQ(isgwrx(num(box_.faces[1]), record, &xyz.xmin, ier), 0);
  EXPECT_EQ(wb::isgLists.XYZ.capacity, 50);
  // Adds records 2 to 50, which fills the XYZ list without growing it. The next write takes it
  // from 50 to 150, a step of 100 where the VUV list steps by 200.
  for (I4 k = 2; k <= 50; ++k) ASSERT_EQ(isgwrx(num(box_.faces[k % 6]), record, &xyz.xmin, ier), 0);
  EXPECT_EQ(wb::isgLists.XYZ.capacity, 50);
  ASSERT_EQ(isgwrx(num(box_.faces[1]), record, &xyz.xmin, ier), 0);
  EXPECT_EQ(record, 51);
  EXPECT_EQ(wb::isgLists.XYZ.capacity, 150);
  // Records 1 and 51 both come from faces[1], so equal bytes show that the first record survived
  // the growth.
  EXPECT_EQ(std::memcmp(&wb::xyz(1), &wb::xyz(51), sizeof xyz), 0);
}

TEST_F(BoxPieces, EachRefusedAllocationOfTheBoxWriters) {
  Counts before{};
  for (const bool uv : {true, false}) {
    I4 face = num(box_.faces[2]);
    // The setup step notes the counts of the five lists. A run that fails must leave them
    // unchanged, so a refused table may not leave a half-made record counted.
    const I4 requests = testsupport::refuseEachAllocationInTurn([&] { before = counts(); },
                                                                [&] {
                                                                  rec::UvBox u{};
                                                                  rec::XyzBox x{};
                                                                  I4 record = -5, ier = 0;
                                                                  if (uv) {
                                                                    isgwrv(face, record, &u, ier);
                                                                  } else {
                                                                    isgwrx(face, record, &x.xmin, ier);
                                                                  }
                                                                  if (ier != 0) {
                                                                    EXPECT_EQ(counts(), before);
                                                                  }
                                                                  return ier;
                                                                },
                                                                36);
    // Without at least one allocation request no refusal would have taken place, and the check on
    // the counts would have proved nothing.
    EXPECT_GE(requests, 1) << uv;
  }
}

TEST_F(BoxPieces, APlanesBoxOverAParameterBox) {
  // plane z = 4: U = x, V = y, origin (0, 0, 4)
  const rec::UvBox uv{1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0};
  R4 box[6] = {};
  I4 ier = 0;
  isgvfo(num(box_.planes[5]), &uv, box, ier);
  ASSERT_EQ(ier, 0);
  const R8 t = blk::TOL(1);
  // The flat direction is widened too: z runs from 4 - t to 4 + t. Bounds are formed in double
  // precision and then rounded, which makes exact comparison possible.
  const R4 expected[6] = {R4(0 - t), R4(1 + t), R4(0 - t), R4(1 + t), R4(4 - t), R4(4 + t)};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], expected[k]) << k;
}

TEST_F(Fixture, ASurfacesBoxOverAParameterBox) {
  const R8 r = 2;
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, r);
  // the first quarter turn, lower half
  const rec::UvBox uv{1, 1, 1, 1, 0.0, 1.0, 0.0, 0.5};
  R4 box[6] = {};
  I4 ier = 0;
  isgvfo(num(cyl.surface), &uv, box, ier);
  ASSERT_EQ(ier, 0);
  // every sampled point of the quarter lies inside, and the box is not much larger
  R8 p[3];
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const I4 cells[2] = {1, 1};
      // Samples a 9 x 9 grid including the borders: i = j = 8 gives (1, 0.5), the far corner of
      // the parameter box.
      const R8 params[2] = {i / 8.0, 0.5 * j / 8.0};
      ASSERT_EQ(isgevu(num(cyl.surface), cells, 1, params, 1, p, ier), 0);
      for (int c = 0; c < 3; ++c) {
        EXPECT_GE(p[c], box[2 * c] - 1e-6);
        EXPECT_LE(p[c], box[2 * c + 1] + 1e-6);
      }
    }
  // the exact extents, widened by a few tolerances at most
  EXPECT_NEAR(box[5] - box[4], 2.5, 0.01);
  // A quarter arc between two axis directions spans one radius in both x and y. Taking the larger
  // of the two keeps either from being too wide.
  EXPECT_NEAR(std::max(box[1] - box[0], box[3] - box[2]), r, 0.01);
  isgvfo(999999, &uv, box, ier);
  EXPECT_EQ(ier, 14);
  expectLastTrace(1014, "ISGVFO;");
}

TEST_F(Fixture, TheParameterBoxOfAStretch) {
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  const Recorded bottom = record(cyl.lateralEdges[0][1]);  // v = 0 from u = 0 to u = 2 (cells 1 and 2)
  rec::UvBox box{};
  I4 ier = 0;
  // -1 and -2 stand for the piece's first and last point; a point's index may take the place of
  // either, as in the call with middle below.
  isgvua(bottom.piece, -1, -2, &box, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(box.uCellMin, 1);
  EXPECT_EQ(box.uCellMax, 2);
  EXPECT_EQ(box.vCellMin, 1);
  EXPECT_EQ(box.vCellMax, 1);
  // each extreme moved out by the parameter length of TOL(1) (a cell is a quarter turn of
  // radius 2, length pi, along u and the height 5 along v), within the grid's cells
  const R8 du = blk::TOL(1) / std::numbers::pi, dv = blk::TOL(1) / 5;
  EXPECT_EQ(box.uMin, 0.0);
  EXPECT_EQ(box.uMax, 1.0);
  EXPECT_EQ(box.vMin, 0.0);
  EXPECT_NEAR(box.vMax, dv, 1e-9);
  // Halfway along arc 2, which lies in cell 2, so the stretch now starts at fraction 0.5 of that
  // cell and its minimum can move out by du without reaching a cell border.
  const I4 middle = point(bottom.piece, 2, 0.5);
  isgvua(bottom.piece, middle, -2, &box, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(box.uCellMin, 2);
  EXPECT_NEAR(box.uMin, 0.5 - du, 1e-9);
  isgvua(0, -1, -2, &box, ier);
  EXPECT_EQ(ier, 27);
  expectLastTrace(1, "ISGVUA;");
}

TEST_F(BoxPieces, StoredBoxesReadBackAndLocated) {
  rec::XyzBox xyz{};
  I4 record = 0, ier = 0;
  ASSERT_EQ(isgwrx(num(box_.faces[4]), record, &xyz.xmin, ier), 0);
  rec::UvBox uv{1, 1, 1, 1, 0, 1, 0, 1};
  ASSERT_EQ(isgwrv(-num(box_.faces[4]), record, &uv, ier), 0);
  ASSERT_EQ(isgwrv(-num(box_.faces[5]), record, &uv, ier), 0);
  R4 back[6] = {9, 9, 9, 9, 9, 9};
  ASSERT_EQ(isglxy(1, back, ier), 0);
  EXPECT_EQ(std::memcmp(back, &xyz, sizeof xyz), 0);
  R4 untouched[6] = {9, 9, 9, 9, 9, 9};
  // The list holds one record, so 2 is the first index past its end. A refused read must leave the
  // caller's array as it was.
  for (const I4 bad : {0, 2, -1}) {
    EXPECT_EQ(isglxy(bad, untouched, ier), 1);
    EXPECT_EQ(ier, -1);
    expectLastTrace(1, "ISGLXY  ");
    for (const R4 v : untouched) EXPECT_EQ(v, 9.0f);
  }
  I4 xp = -1, vp = -1;
  isglenc(1, 2, xp, vp, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(xp, wb::isgLists.XYZ.start);
  // A VUV record takes six words and its box begins one word in, after IVJELF. Record 2 therefore
  // starts at start + 6 and its box at start + 7.
  EXPECT_EQ(vp, wb::isgLists.VUV.start + 6 + 1);
  EXPECT_EQ(std::memcmp(blk::dataWord(vp), &wb::vuv(2).box, sizeof uv), 0);
  EXPECT_EQ(std::memcmp(blk::dataWord(xp), &wb::xyz(1), sizeof xyz), 0);
  // Both indices are one past their lists. This is no error here: ier stays 0 and the positions
  // come back as 0, so a caller has to test the positions.
  isglenc(2, 3, xp, vp, ier);
  EXPECT_EQ(xp, 0);
  EXPECT_EQ(vp, 0);
  EXPECT_EQ(ier, 0);
}

TEST_F(BoxPieces, PointsOfASupport) {
  const I4 cells[4] = {1, 1, 1, 1};
  // Two (u, v) pairs in a row, matching the pairs in cells. On a plane the values are coordinates,
  // so 2.0 and 3.0 are valid in cell 1 although they exceed 1.
  const R8 params[4] = {0.5, 0.25, 2.0, 3.0};
  R8 p[6] = {};
  I4 ier = 0;
  ASSERT_EQ(isgevu(num(box_.planes[5]), cells, 2, params, 1, p, ier), 0);
  EXPECT_NEAR(dist(at(p), {0.5, 0.25, 4}), 0.0, 1e-14);
  EXPECT_NEAR(dist(at(p + 3), {2, 3, 4}), 0.0, 1e-14);
  EXPECT_EQ(isgevu(999999, cells, 1, params, 1, p, ier), 1);
  EXPECT_EQ(ier, 14);
  expectLastTrace(1401, "ISGEVU;");
}

TEST_F(Fixture, ALineAgainstABox) {
  const rec::XyzBox box{0, 1, 0, 1, 0, 1};
  struct Case {
    P3 point, direction;
    I4 answer;
  };
  // In the fourth case y = x + 3.5, which is already 3.5 at x = 0 and misses. In the fifth y = 0.5
  // - x, which enters at (0, 0.5) and leaves at (0.5, 0). Neither direction has unit length.
  const Case cases[] = {
      {{0.5, 0.5, -3}, {0, 0, 1}, 1},                                   // through
      {{2, 2, 0}, {0, 0, 1}, 0},                                        // beside
      {{-1, 0.5, 0.5}, {1, 0, 0}, 1},  {{-1, 2.5, 0.5}, {1, 1, 0}, 0},  // passes by the corner
      {{-1, 1.5, 0.5}, {1, -1, 0}, 1},                                  // cuts the corner
  };
  for (const Case& c : cases) {
    // Starting values that no case expects, so both outputs must be written, also for a miss.
    I4 answer = 7, ier = 5;
    isglnv(c.point.data(), c.direction.data(), &box, answer, ier);
    EXPECT_EQ(answer, c.answer) << c.point[0] << " " << c.point[1];
    EXPECT_EQ(ier, 0);
  }
}

}  // namespace
