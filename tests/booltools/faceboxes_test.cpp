// Face boxes (istvxy, istvfa, istvuf, istvuv, istuef, istwwuv, isgwuv) on a loaded box
// 2 x 3 x 4 and the box with a hole: each face's boxes from its model face, its source face,
// its boundary pieces or its support, cached in the VUV and XYZ lists.

#include <algorithm>
#include <array>
#include <vector>

#include "booltools/fixture.h"
#include "platform/sysserv.h"
#include "support/moving.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

struct Extent {
  R8 lo[3], hi[3];
};

// The faces of the box 2 x 3 x 4 in the solid's order: x = 0, x = 2, y = 0, y = 3, z = 0,
// z = 4; their plane parameters run over a x b (testmodel's frames).
const Extent kFaces[6] = {
    {{0, 0, 0}, {0, 3, 4}}, {{2, 0, 0}, {2, 3, 4}}, {{0, 0, 0}, {2, 0, 4}},
    {{0, 3, 0}, {2, 3, 4}}, {{0, 0, 0}, {2, 3, 0}}, {{0, 0, 4}, {2, 3, 4}},
};
const R8 kParameters[6][2] = {{4, 3}, {3, 4}, {2, 4}, {4, 2}, {3, 2}, {2, 3}};

void expectXyz(const XyzRecord& b, const Extent& e, R8 tolerance) {
  const R4 lo[3] = {b.xmin, b.ymin, b.zmin}, hi[3] = {b.xmax, b.ymax, b.zmax};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], e.lo[k], tolerance) << "axis " << k;
    EXPECT_NEAR(hi[k], e.hi[k], tolerance) << "axis " << k;
    EXPECT_LE(lo[k], e.lo[k] + 1e-6);
    EXPECT_GE(hi[k], e.hi[k] - 1e-6);
  }
}

// A uv box of a plane face a x b: one cell, fractions 0 .. a and 0 .. b.
void expectPlaneUv(const VuvBox& b, R8 a, R8 bv, R8 tolerance) {
  EXPECT_EQ(b.I2VUMN, 1);
  EXPECT_EQ(b.I2VUMX, 1);
  EXPECT_EQ(b.I2VVMN, 1);
  EXPECT_EQ(b.I2VVMX, 1);
  EXPECT_NEAR(b.VUMIN, 0, tolerance);
  EXPECT_NEAR(b.VUMAX, a, tolerance);
  EXPECT_NEAR(b.VVMIN, 0, tolerance);
  EXPECT_NEAR(b.VVMAX, bv, tolerance);
}

// TOL(1), with the rounding of single-precision bounds: the boxes are widened by TOL(1).
R8 within() { return blk::TOL(1) * (1 + 1e-6); }

I4 vuvCount() { return wb::isgLists.VUV.count; }
I4 xyzCount() { return wb::isgLists.XYZ.count; }

class FaceBoxes : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    box = hostmodel::box({0, 0, 0}, {2, 3, 4});
    load(box.volume);
    layEdgePieces();
  }
  static void boxes(I4 face, I4 mode, XyzRecord& xyz, VuvBox& uv) {
    I4 ier = -1;
    ASSERT_EQ(istvxy(face, mode, xyz, uv, ier), 0);
    EXPECT_EQ(ier, 0);
  }
  hostmodel::Box box{};
};

TEST_F(FaceBoxes, EachFaceGetsItsBoxesOnce) {
  for (I4 f = 1; f <= 6; ++f) {
    SCOPED_TRACE(f);
    XyzRecord xyz{};
    VuvBox uv{};
    const I4 vuv = vuvCount(), xyzs = xyzCount();
    boxes(f, 3, xyz, uv);
    expectXyz(xyz, kFaces[f - 1], within());
    expectPlaneUv(uv, kParameters[f - 1][0], kParameters[f - 1][1], within());
    EXPECT_EQ(vuvCount(), vuv + 1);
    EXPECT_EQ(xyzCount(), xyzs + 1);
    EXPECT_EQ(wb::fac(f).I4FVUV, vuvCount());
    EXPECT_EQ(wb::fac(f).I4FXYZ, xyzCount());
  }
  // a second call reads the records and appends nothing
  for (I4 f = 1; f <= 6; ++f) {
    XyzRecord xyz{};
    VuvBox uv{};
    const I4 vuv = vuvCount(), xyzs = xyzCount();
    boxes(f, 3, xyz, uv);
    expectXyz(xyz, kFaces[f - 1], within());
    EXPECT_EQ(vuvCount(), vuv);
    EXPECT_EQ(xyzCount(), xyzs);
  }
  // mode 1 alone, mode 2 alone, another mode: nothing
  XyzRecord xyz{};
  VuvBox uv{};
  uv.VUMAX = 77;
  boxes(1, 1, xyz, uv);
  EXPECT_EQ(uv.VUMAX, 77);
  xyz.xmax = 77;
  boxes(1, 2, xyz, uv);
  EXPECT_EQ(xyz.xmax, 77);
  uv.VUMAX = 77;
  boxes(1, 4, xyz, uv);
  EXPECT_EQ(xyz.xmax, 77);
  EXPECT_EQ(uv.VUMAX, 77);
}

TEST_F(FaceBoxes, SourcesOfTheBoxes) {
  struct Case {
    const char* name;
    I4 face;
    I4 model, source;  // IFJEL, IFJELO: 1 the face's own model face, -1 its negation, 2 face 2's, 0
    bool recorded;     // the boxes get records
    bool wholePlane;   // the support's box
  };
  const Case cases[] = {
      {"boundary (model face negated)", 1, -1, 1, true, false},
      {"boundary (source negated)", 3, 0, -1, true, false},
      {"the source face, on the same support", 4, 0, 1, true, false},
      {"the source face on another support: the boundary", 5, 0, 2, true, false},
      {"the support surface", 6, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FacRecord& f = wb::fac(c.face);
    const I4 own = f.IFJEL, other = wb::fac(2).IFJEL;
    auto code = [&](I4 k) { return k == 1 ? own : k == -1 ? -own : k == 2 ? other : 0; };
    f.IFJEL = code(c.model);
    f.IFJELO = code(c.source);
    XyzRecord xyz{};
    VuvBox uv{};
    const I4 vuv = vuvCount(), xyzs = xyzCount();
    boxes(c.face, 3, xyz, uv);
    if (c.wholePlane) {
      const R8 t3 = blk::TOL(3);
      EXPECT_EQ(uv.VUMIN, -t3);
      EXPECT_EQ(uv.VVMAX, t3);
      EXPECT_EQ(xyz.xmin, R4(-t3));
      EXPECT_EQ(xyz.zmax, R4(t3));
    } else {
      expectXyz(xyz, kFaces[c.face - 1], 2 * within());
      expectPlaneUv(uv, kParameters[c.face - 1][0], kParameters[c.face - 1][1], within());
    }
    EXPECT_EQ(vuvCount(), vuv + (c.recorded ? 1 : 0));
    EXPECT_EQ(xyzCount(), xyzs + (c.recorded ? 1 : 0));
    EXPECT_EQ(wb::fac(c.face).I4FVUV > 0, c.recorded);
    EXPECT_EQ(wb::fac(c.face).I4FXYZ > 0, c.recorded);
    // again: the support's box is computed again, with no record either
    boxes(c.face, 3, xyz, uv);
    EXPECT_EQ(vuvCount(), vuv + (c.recorded ? 1 : 0));
  }
}

TEST_F(FaceBoxes, FromTheBoundaryAlone) {
  // istvfa mode 1: the xyz box stored, the uv box computed for it not
  I4 xyzRecord = 0, uvRecord = 0, ier = -1;
  XyzRecord xyz{};
  VuvBox uv{};
  ASSERT_EQ(istvfa(2, 1, xyz, uv, xyzRecord, uvRecord, ier), 0);
  EXPECT_EQ(wb::fac(2).I4FVUV, 0);
  EXPECT_EQ(xyzRecord, wb::fac(2).I4FXYZ);
  EXPECT_GT(xyzRecord, 0);
  expectXyz(xyz, kFaces[1], 2 * within());
  // istvuf: the union of the pieces' boxes
  VuvBox u{};
  ASSERT_EQ(istvuf(2, u, ier), 0);
  expectPlaneUv(u, 3, 4, within());
}

TEST_F(FaceBoxes, WholeBoxesBelowFaceOne) {
  for (const I4 face : {0, -4}) {
    const IsgLists before = wb::isgLists;
    XyzRecord xyz{};
    VuvBox uv{};
    boxes(face, 3, xyz, uv);
    EXPECT_EQ(uv.I2VUMN, 1);
    EXPECT_EQ(uv.I2VUMX, 9999);
    EXPECT_EQ(uv.I2VVMN, 1);
    EXPECT_EQ(uv.I2VVMX, 9999);
    EXPECT_EQ(uv.VUMIN, -1e10);
    EXPECT_EQ(uv.VVMAX, 1e10);
    EXPECT_EQ(xyz.xmin, -1e10f);
    EXPECT_EQ(xyz.zmax, 1e10f);
    EXPECT_EQ(std::memcmp(&before, &wb::isgLists, sizeof before), 0);
  }
}

TEST_F(FaceBoxes, SupportBoxes) {
  // a plane support: the face's own box
  VuvBox own{}, support{};
  I4 ier = -1;
  ASSERT_EQ(istvuv(3, 1, own, ier), 0);
  ASSERT_EQ(istvuv(3, 2, support, ier), 0);
  EXPECT_EQ(std::memcmp(&own, &support, sizeof own), 0);
  expectPlaneUv(support, 2, 4, within());
  // a face without a model face of its own (IFJEL negative): its boundary's box
  wb::fac(4).IFJEL = -wb::fac(4).IFJEL;
  VuvBox boundary{};
  boundary.VUMAX = 99;
  ASSERT_EQ(istvuv(4, 1, boundary, ier), 0);
  expectPlaneUv(boundary, 4, 2, within());
  EXPECT_GT(wb::fac(4).I4FVUV, 0);
}

TEST_F(FaceBoxes, CellSupportBoxAppendsNothing) {
  istdel();
  host::reset();
  istini();
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
  load(holed.volume);
  const I4 hole = 7;  // the first half face of the hole: its support's box is the whole grid
  for (int call = 0; call < 3; ++call) {
    VuvBox uv{};
    I4 ier = -1;
    const I4 count = vuvCount();
    ASSERT_EQ(istvuv(hole, 2, uv, ier), 0);
    EXPECT_EQ(vuvCount(), count);
    EXPECT_EQ(uv.I2VUMN, 1);
    EXPECT_EQ(uv.I2VUMX, 4);
    EXPECT_EQ(uv.I2VVMN, 1);
    EXPECT_EQ(uv.I2VVMX, 1);
    EXPECT_EQ(uv.VUMIN, 0.0);
    EXPECT_EQ(uv.VUMAX, 1.0);
  }
  EXPECT_EQ(wb::fac(hole).I4FVUV, 0);
}

TEST_F(FaceBoxes, UnionOfTwoFaces) {
  I4 ier = -1;
  const VuvBox a{1, 2, 3, 3, 0.5, 0.2, 0.1, 0.9};
  const VuvBox b{1, 3, 2, 3, 0.3, 0.1, 0.8, 0.95};
  ASSERT_EQ(istwwuv(1, a, ier), 0);
  ASSERT_EQ(istwwuv(2, b, ier), 0);
  XyzRecord xyz{};
  VuvBox unused{};
  boxes(1, 1, xyz, unused);
  const I4 firstRecord = wb::fac(1).I4FVUV;
  ASSERT_EQ(istuef(1, 2, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wb::fac(1).I4FVUV, vuvCount());
  EXPECT_NE(wb::fac(1).I4FVUV, firstRecord);
  EXPECT_EQ(wb::fac(1).I4FXYZ, 0);
  VuvBox u{};
  ASSERT_EQ(isgluv(wb::fac(1).I4FVUV, u, ier), 0);
  // u: cells equal, the smaller fraction; max: cell 3 beats cell 2; v: cell 2 beats 3, max
  // cells equal, the larger fraction
  EXPECT_EQ(u.I2VUMN, 1);
  EXPECT_EQ(u.VUMIN, 0.3);
  EXPECT_EQ(u.I2VUMX, 3);
  EXPECT_EQ(u.VUMAX, 0.1);
  EXPECT_EQ(u.I2VVMN, 2);
  EXPECT_EQ(u.VVMIN, 0.8);
  EXPECT_EQ(u.I2VVMX, 3);
  EXPECT_EQ(u.VVMAX, 0.95);
  EXPECT_EQ(wb::vuv(wb::fac(1).I4FVUV).IVJELF, wb::fon(wb::are(wb::loo(wb::fac(1).I4FLPR).I4LAPR).I4AS1).ISJEL);
  // face 2 keeps its box
  VuvBox second{};
  ASSERT_EQ(isgluv(wb::fac(2).I4FVUV, second, ier), 0);
  EXPECT_EQ(std::memcmp(&second, &b, sizeof b), 0);
}

TEST_F(FaceBoxes, WritingUvRecords) {
  I4 ier = 0;
  const VuvBox b{1, 1, 1, 1, 0, 1, 0, 1};
  for (const I4 index : {-1, vuvCount() + 1}) {
    I4 i = index;
    EXPECT_EQ(isgwuv(b, 5, i, ier), 1);
    EXPECT_EQ(ier, 89);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISGWUV;");
    EXPECT_EQ(lastTrace()->code, 2);
  }
  // the list grows by 50 records whenever full (by one under tight growth)
  const bool tight = testsupport::movingTables();
  for (I4 k = 1; k <= 101; ++k) {
    I4 i = 0;
    ASSERT_EQ(isgwuv(b, k, i, ier), 0);
    EXPECT_EQ(i, k);
    EXPECT_EQ(wb::isgLists.VUV.capacity, tight ? k : k <= 50 ? 50 : k <= 100 ? 100 : 150);
  }
  // rewriting keeps the count and, with element 0, the element
  I4 i = 7;
  const VuvBox c{2, 3, 4, 5, 0.1, 0.2, 0.3, 0.4};
  ASSERT_EQ(isgwuv(c, 0, i, ier), 0);
  EXPECT_EQ(vuvCount(), 101);
  EXPECT_EQ(wb::vuv(7).IVJELF, 7);
  EXPECT_EQ(std::memcmp(&wb::vuv(7).box, &c, sizeof c), 0);
  // istwwuv on a face outside FAC
  EXPECT_EQ(istwwuv(wb::facTable().NBX + 1, c, ier), 1);
  EXPECT_EQ(ier, 161);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->code, 16101);
}

// The VUV and XYZ lists' tables belong to the work data base: released here after each
// attempt, so that the refusal loop sees only the routines' own tables.
void dropBoxLists() {
  for (IsgListDescriptor* l : {&wb::isgLists.VUV, &wb::isgLists.XYZ}) {
    if (l->handle != 0) detes(l->handle);
    *l = IsgListDescriptor{};
  }
  for (I4 f = 1; f <= wb::facTable().NBX; ++f) wb::fac(f).I4FVUV = wb::fac(f).I4FXYZ = 0;
}

TEST_F(FaceBoxes, Refusals) {
  struct Entry {
    const char* name;
    std::function<I4()> op;
    std::vector<I4> codes;
    const char* text;
  };
  std::vector<I4> codes;
  auto traced = [&](const char* text) {
    const hostlog::Entry* t = lastTrace();
    codes.push_back(t != nullptr && t->text == text ? t->code : 0);
  };
  Entry entries[] = {
      {"istvxy, model face",
       [&] {
         XyzRecord xyz{};
         VuvBox uv{};
         I4 ier = 0;
         istvxy(1, 3, xyz, uv, ier);
         return ier;
       },
       {1, 1}, "ISTVXY  "},
      {"istvxy, boundary",
       [&] {
         wb::fac(2).IFJEL = -1;
         XyzRecord xyz{};
         VuvBox uv{};
         I4 ier = 0;
         istvxy(2, 3, xyz, uv, ier);
         return ier;
       },
       {7, 8}, "ISTVXY  "},
      {"istuef",
       [&] {
         I4 ier = 0;
         istuef(3, 4, ier);
         return ier;
       },
       // the second face finds room in the list the first one made (not under tight growth)
       testsupport::movingTables() ? (std::vector<I4>{1, 2, 3}) : (std::vector<I4>{1}), "ISTUEF  "},
      {"istwwuv",
       [&] {
         I4 ier = 0;
         istwwuv(5, VuvBox{}, ier);
         return ier;
       },
       {3602}, "ISTWWUV "},
  };
  for (Entry& e : entries) {
    SCOPED_TRACE(e.name);
    codes.clear();
    testsupport::refuseEachAllocationInTurn(
        [] { hostlog::clear(); },
        [&] {
          const I4 ier = e.op();
          if (ier != 0) traced(e.text);
          dropBoxLists();
          return ier;
        },
        36);
    EXPECT_EQ(codes, e.codes);
  }
}

}  // namespace
