// isgcnf and isgcf1: how the supports of two faces stand to each other.

#include "intersect/listfixture.h"

namespace {

using namespace jointest;

// A face as the two routines take it: support element, model box, parameter box.
struct Face {
  I4 support;
  std::array<R8, 6> box;
  std::array<I4, 4> cells;
  std::array<R8, 4> uv;
};

I4 bareElement(I4 type, std::vector<std::pair<I4, Words>> zones) {
  cdb::NewElement e;
  e.type = type;
  e.zones = std::move(zones);
  return hostmodel::num(hostmodel::raw(e));
}

class SameSupport : public Lists {
 protected:
  // isgcnf on the face's boxes recorded in the XYZ list and in a UvBox in data.
  struct Answer {
    I4 result = -1, code = -99, ier = -1;
  };
  static Answer recorded(const Face& a, const Face& b, R8 tolerance = blk::TOL(2)) {
    Answer r;
    const I4 x1 = xyz(a), x2 = xyz(b), u1 = uvWord(a), u2 = uvWord(b);
    r.result = isgcnf(a.support, x1, u1, b.support, x2, u2, tolerance, r.code, r.ier);
    return r;
  }
  static Answer given(const Face& a, const Face& b, R8 tolerance = blk::TOL(2)) {
    Answer r;
    r.result = isgcf1(a.support, a.box.data(), a.cells.data(), a.uv.data(), b.support, b.box.data(), b.cells.data(),
                      b.uv.data(), tolerance, r.code, r.ier);
    return r;
  }
  static I4 xyz(const Face& f) {
    const XyzRecord x{R4(f.box[0]), R4(f.box[1]), R4(f.box[2]), R4(f.box[3]), R4(f.box[4]), R4(f.box[5])};
    I4 index = 0, ier = 0;
    EXPECT_EQ(isgwxy(x, index, ier), 0);
    return index;
  }
  static I4 uvWord(const Face& f) {
    auto* box = hosttest::area<rec::UvBox>(1);
    *box = rec::UvBox{I2(f.cells[0]), I2(f.cells[1]), I2(f.cells[2]), I2(f.cells[3]), f.uv[0], f.uv[1], f.uv[2], f.uv[3]};
    return I4((reinterpret_cast<std::byte*>(box) - blk::data().base) / 8 + 1);
  }
  // Face k of a box on its plane, its parameter box the whole face.
  static Face boxFace(const hostmodel::Box& b, std::size_t k, hostmodel::V3 lo, hostmodel::V3 hi) {
    const R8 d[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    // the two parameter extents of face k (see hostmodel's box frames)
    static constexpr int axes[6][2] = {{2, 1}, {1, 2}, {0, 2}, {2, 0}, {1, 0}, {0, 1}};
    std::array<R8, 6> box{lo.x, hi.x, lo.y, hi.y, lo.z, hi.z};
    const int fixed = int(k / 2);
    box[std::size_t(2 * fixed)] = box[std::size_t(2 * fixed + 1)] = k % 2 == 0 ? box[std::size_t(2 * fixed)]
                                                                               : box[std::size_t(2 * fixed + 1)];
    return Face{hostmodel::num(b.planes[k]), box, {1, 1, 1, 1}, {0.0, d[axes[k][0]], 0.0, d[axes[k][1]]}};
  }
};

TEST_F(SameSupport, BoxFacesOppositeMissAdjacentCross) {
  const hostmodel::V3 lo{0, 0, 0}, hi{4, 4, 4};
  const auto b = hostmodel::box(lo, hi);
  Answer a = recorded(boxFace(b, 0, lo, hi), boxFace(b, 1, lo, hi));
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.code, 0);
  a = recorded(boxFace(b, 0, lo, hi), boxFace(b, 2, lo, hi));
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.code, 3);
  EXPECT_EQ(a.ier, 0);
}

TEST_F(SameSupport, FacesOfTwoBoxesOnOnePlaneCoincideWithMagnitudeTwo) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({1, 0, 0}, {2, 1, 1});  // its face x = 1 faces the other way
  const auto c = hostmodel::box({0, 2, 0}, {1, 3, 1});
  const Face a1 = boxFace(a, 1, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(recorded(a1, boxFace(b, 0, {1, 0, 0}, {2, 1, 1})).code, -2);
  EXPECT_EQ(recorded(a1, boxFace(c, 1, {0, 2, 0}, {1, 3, 1})).code, 2);
  EXPECT_EQ(given(a1, boxFace(b, 0, {1, 0, 0}, {2, 1, 1})).code, -2);
  // Faces of different sizes on planes 1e-7 apart in angle about a line through both
  // centres: the larger face deviates more from the other's plane, so the smaller leads,
  // whichever comes first.
  const R8 th = 1e-7;
  const I4 flat = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const I4 tilted = hostmodel::num(hostmodel::plane({0, 0, 0}, {std::cos(th), 0, std::sin(th)}, {0, 1, 0}));
  const Face big{flat, {-1, 1, -1, 1, 0, 0}, {1, 1, 1, 1}, {-1, 1, -1, 1}};
  const Face small{tilted, {-0.1, 0.1, -0.1, 0.1, -1e-8, 1e-8}, {1, 1, 1, 1}, {-0.1, 0.1, -0.1, 0.1}};
  EXPECT_EQ(recorded(big, small).code, 1);
  EXPECT_EQ(recorded(small, big).code, 2);
  EXPECT_EQ(given(big, small).code, 1);
  EXPECT_EQ(given(small, big).code, 2);
}

// Planes nearly at right angles: below TOL(1) in the cosine of their angle they cross
// whatever the faces; above it two tiny faces at their common line stand on one support.
TEST_F(SameSupport, NearlyPerpendicularPlanesCrossBelowTheCosineTolerance) {
  const R8 e = 1e-9;
  const I4 flat = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const Face f1{flat, {-e, e, -e, e, 0, 0}, {1, 1, 1, 1}, {-e, e, -e, e}};
  for (const R8 share : {0.5, 2.0}) {
    SCOPED_TRACE(share);
    const R8 c = share * blk::TOL(1), s = std::sqrt(1 - c * c);
    const I4 steep = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, c, s}));
    const Face f2{steep, {-e, e, -e, e, -e, e}, {1, 1, 1, 1}, {-e, e, -e, e}};
    const I4 code = recorded(f1, f2).code;
    if (share < 1)
      EXPECT_EQ(code, 3);
    else
      EXPECT_TRUE(code == 1 || code == 2) << code;
  }
}

TEST_F(SameSupport, TheFaceDeviatingMoreFromTheOtherPlaneLetsTheOtherLead) {
  // Plane 2 turned by 1e-5 about the y axis: face 1, centred 0.5 from the axis, deviates
  // 5e-6 plus its half diagonal's share; face 2, centred on the axis, only the latter.
  const R8 th = 1e-5;
  const I4 p1 = hostmodel::num(hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const I4 p2 = hostmodel::num(hostmodel::plane({0, 0, 0}, {std::cos(th), 0, std::sin(th)}, {0, 1, 0}));
  const Face f1{p1, {0.45, 0.55, -0.05, 0.05, 0, 0}, {1, 1, 1, 1}, {0.45, 0.55, -0.05, 0.05}};
  const Face f2{p2, {-0.05, 0.05, -0.05, 0.05, -1e-6, 1e-6}, {1, 1, 1, 1}, {-0.05, 0.05, -0.05, 0.05}};
  EXPECT_EQ(recorded(f1, f2).code, 1);
  EXPECT_EQ(recorded(f2, f1).code, 2);
  // A tolerance below face 1's deviation: the planes cross.
  EXPECT_EQ(recorded(f1, f2, 5e-6).code, 3);
}

TEST_F(SameSupport, OneSupportElementTwiceAnswersOneWithoutReadingAnything) {
  Answer a;
  a.result = isgcnf(99999, -7, -7, 99999, 123456, 0, 1e-4, a.code, a.ier);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.ier, 0);
}

TEST_F(SameSupport, APlaneAgainstTheCylinderCrossesOnlyWhereItMeetsTheBox) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const Face lateral{hostmodel::num(cyl.surface), {-1, 1, -1, 1, 0, 2}, {1, 4, 1, 1}, {0.0, 1.0, 0.0, 1.0}};
  const I4 low = hostmodel::num(hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  const I4 high = hostmodel::num(hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0}));
  const Face at1{low, {-3, 3, -3, 3, 1, 1}, {1, 1, 1, 1}, {-3, 3, -3, 3}};
  const Face at5{high, {-3, 3, -3, 3, 5, 5}, {1, 1, 1, 1}, {-3, 3, -3, 3}};
  EXPECT_EQ(recorded(at1, lateral).code, 3);
  EXPECT_EQ(recorded(lateral, at1).code, 3);
  EXPECT_EQ(recorded(at5, lateral).code, 0);
  EXPECT_EQ(recorded(lateral, at5).code, 0);
}

TEST_F(SameSupport, OneSurfaceUnderTwoFacesCoincidesWhereTheParameterBoxesMeet) {
  const auto s = geomrec::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const I4 e1 = hostmodel::num(hostmodel::surface(s)), e2 = hostmodel::num(hostmodel::surface(s));
  const std::array<R8, 6> box{-1, 1, -1, 1, 0, 2};
  const Face f1{e1, box, {1, 2, 1, 1}, {0.0, 1.0, 0.0, 1.0}};  // u from 1 to 3
  EXPECT_EQ(recorded(f1, Face{e2, box, {3, 4, 1, 1}, {0.0, 1.0, 0.0, 1.0}}).code, 1);  // touch at u = 3
  EXPECT_EQ(recorded(f1, Face{e2, box, {3, 4, 1, 1}, {0.5, 1.0, 0.0, 1.0}}).code, 0);
  EXPECT_EQ(recorded(f1, Face{e2, box, {1, 2, 1, 1}, {0.0, 1.0, 0.0, 1.0}}).code, 1);
  const Face low{e2, box, {1, 2, 1, 1}, {0.0, 1.0, 0.0, 0.4}};
  const Face high{e1, box, {1, 2, 1, 1}, {0.0, 1.0, 0.5, 1.0}};
  EXPECT_EQ(recorded(low, high).code, 0);
  const I4 other = hostmodel::num(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 2}, 2.0)));
  EXPECT_EQ(recorded(f1, Face{other, box, {1, 2, 1, 1}, {0.0, 1.0, 0.0, 1.0}}).code, 3);
}

TEST_F(SameSupport, TheGivenBoxesAreNarrowedToSinglePrecision) {
  hosttest::setTol(1, 1e-9);
  const I4 plane = hostmodel::num(hostmodel::plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  const auto cyl = hostmodel::cylinder({2, 0, 0}, {2, 0, 2}, 1.0);
  // x min 1 + 1e-8 lies off the plane in double precision, on it as a single.
  const Face lateral{hostmodel::num(cyl.surface), {1 + 1e-8, 3, -1, 1, 0, 2}, {1, 4, 1, 1}, {0.0, 1.0, 0.0, 1.0}};
  const Face side{plane, {1, 1, -1, 1, 0, 2}, {1, 1, 1, 1}, {-1, 1, 0, 2}};
  EXPECT_EQ(given(side, lateral).code, 3);
  EXPECT_EQ(recorded(side, lateral).code, 3);
}

TEST_F(SameSupport, AnUnknownElementFailsAtStageOne) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  Face f = boxFace(b, 0, {0, 0, 0}, {1, 1, 1});
  Face unknown = f;
  unknown.support = 424242;
  const Answer a = recorded(f, unknown);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 27);
  EXPECT_EQ(lastTraceCode(), 2701);
  EXPECT_EQ(lastTraceText(), "ISGCNF;");
}

// Mended: a support without a record fails with IER 202, not a silent IER 0.
TEST_F(SameSupport, ASupportWithoutARecordFailsWithIer202) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Face f = boxFace(b, 0, {0, 0, 0}, {1, 1, 1});
  Face bare = f;
  bare.support = bareElement(4, {});
  const Answer a = given(f, bare);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 202);
  EXPECT_EQ(lastTraceCode(), 20201);
  EXPECT_EQ(lastTraceText(), "ISGCF1;");
}

TEST_F(SameSupport, AnUnreadableSurfaceRecordFailsAtStageTwo) {
  const auto s = geomrec::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const I4 good = hostmodel::num(hostmodel::surface(s));
  const I4 broken = bareElement(5, {{2, Words(4, 0)}});
  const std::array<R8, 6> box{-1, 1, -1, 1, 0, 2};
  const Answer a = recorded(Face{good, box, {1, 1, 1, 1}, {0, 1, 0, 1}}, Face{broken, box, {1, 1, 1, 1}, {0, 1, 0, 1}});
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.ier, 27);
  EXPECT_EQ(lastTraceCode(), 2702);
}

}  // namespace
