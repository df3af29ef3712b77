// Transformations of the mathematics library: tsttrf, wnmdm3c, fmat1, fmat3, fmat4, fmat6,
// fmat61, trcpf2, xyzvol, traels, and the eigen-decomposition ynmdsy.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry_fixture.h"
#include "host/geometry/eval.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "platform/maths.h"
#include "transform_fixture.h"

namespace {

using namespace geotest;
using xftest::Matrix12;
using xftest::Transform;

// Checks the 12-number transforms by comparing their results with the fixture's Transform objects,
// which carry points and directions. The tests run from classifying a matrix, through inverse,
// composition and the map for normals, to carrying boxes and whole geometry records, and end with
// the symmetric eigen-solver. Fixture maps are picked by position: 0 is the rotation, 1 the scale
// by 2 and 2 the mirror, while the shear is separate because it is no similarity. The host is
// reset before each test, so none depends on what another left.
class MathsTransforms : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// Returns the image that fmat6 writes into three separate outputs, so that applications can be
// nested, as in map6(inverse, q) or t.point(map6(axes, p)).
Point3 map6(const Matrix12& m, Point3 p) {
  R8 x = 0, y = 0, z = 0;
  fmat6(p[0], p[1], p[2], m.data(), x, y, z);
  return {x, y, z};
}

TEST_F(MathsTransforms, TsttrfClassifiesAndWnmdm3cRefusesOnlyWhatIsNotFinite) {
  const R8 nan = std::numeric_limits<R8>::quiet_NaN();
  struct Case {
    const char* name;
    Matrix12 t;
    R8 scale2;
    bool similarity, rigid, mirror, identity, finite;
  };
  const auto s = xftest::similarities();
  // scale2 is a third of the sum of squares of the nine linear entries: 12 / 3 = 4 for the scale
  // by 2, 4 / 3 for the coplanar matrix. The translation has no part in it, so the row with a NaN
  // there still expects 1.
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 1.0, true, true, false, true, true},
      {"rotation", s[0].m, 1.0, true, true, false, false, true},
      {"scale 2", s[1].m, 4.0, true, false, false, false, true},
      {"mirror", s[2].m, 1.0, true, true, true, false, true},
      {"shear", xftest::shear().m, (1 + 1.25 + 1.0625) / 3, false, false, false, false, true},
      // A singular finite matrix passes wnmdm3c: its caller tests the determinant itself.
      {"coplanar", {1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}, 4.0 / 3, false, false, false, false, true},
      {"not finite", {1, 0, 0, 0, 1, 0, 0, 0, 1, nan, 0, 0}, 1.0, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    R8 scale2 = 0;
    // 7 is neither of the two logical values, -1 for true and 0 for false, so an output left
    // unwritten fails in each row.
    I4 similarity = 7, rigid = 7, mirror = 7, identity = 7;
    EXPECT_EQ(tsttrf(c.t.data(), scale2, similarity, rigid, mirror, identity), c.finite ? 0 : 1) << c.name;
    EXPECT_NEAR(scale2, c.scale2, 1e-12) << c.name;
    EXPECT_EQ(similarity, c.similarity ? -1 : 0) << c.name;
    EXPECT_EQ(rigid, c.rigid ? -1 : 0) << c.name;
    EXPECT_EQ(mirror, c.mirror ? -1 : 0) << c.name;
    EXPECT_EQ(identity, c.identity ? -1 : 0) << c.name;
    R8 work[12] = {};
    I4 ier = -1;
    EXPECT_EQ(wnmdm3c(c.t.data(), work, ier), c.finite ? 0 : 1) << c.name;
    EXPECT_EQ(ier, c.finite ? 0 : 4703) << c.name;
    // work starts at zero, so the 1 expected in the "not finite" row shows that the matrix is
    // copied out even when it is refused.
    EXPECT_EQ(work[4], c.t[4]) << c.name;
  }
}

TEST_F(MathsTransforms, Fmat1MapsNormalsAndFmat3Fmat6MakeARoundTrip) {
  std::vector<Transform> maps = xftest::similarities();
  // The shear is the telling case for normals. A similarity keeps right angles, so there the point
  // map itself would also carry a normal to a normal; under a shear it does not.
  maps.push_back(xftest::shear());
  for (const Transform& t : maps) {
    Matrix12 n{};
    I4 ier = -1;
    ASSERT_EQ(fmat1(t.m.data(), n.data(), ier), 0) << t.name;
    EXPECT_EQ(ier, 0);
    // The map for normals carries directions, so its translation part must be zero.
    EXPECT_EQ(n[9], 0.0);
    // The normal of a plane spanned by a, b, mapped, is normal to the images of a and b.
    const Point3 a{1, 2, -1}, b{0.5, -1, 3};
    // For these a and b the normal is (5, -3.5, -2). Only its right angle to both images is tested
    // below, not its length or its sense.
    const Point3 normal = cross(a, b);
    Point3 mapped{};
    fmat61(normal[0], normal[1], normal[2], n.data(), mapped[0], mapped[1], mapped[2]);
    EXPECT_NEAR(dot(mapped, t.direction(a)), 0.0, 1e-12) << t.name;
    EXPECT_NEAR(dot(mapped, t.direction(b)), 0.0, 1e-12) << t.name;
    // The frame is the map; fmat3 its inverse, fmat6 applies either.
    Matrix12 inverse{};
    ASSERT_EQ(fmat3(t.m.data(), inverse.data()), 0) << t.name;
    for (const Point3 p : {Point3{0, 0, 0}, Point3{1, -2, 3.5}, Point3{-7, 0.25, 11}}) {
      const Point3 q = map6(t.m, p);
      EXPECT_LT(dist(q, t.point(p)), 1e-12) << t.name;
      // The tolerance is ten times wider than for one map, since the rounding of the inverse and
      // of two applications adds up here.
      EXPECT_LT(dist(map6(inverse, q), p), 1e-11) << t.name;
    }
    // fmat4: inverse after the map is the identity, and in place.
    Matrix12 both = t.m;
    // The output is also the first input, so fmat4 must not write an entry while it still needs
    // the old ones.
    fmat4(both.data(), inverse.data(), both.data());
    const Matrix12 id{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(both[std::size_t(k)], id[std::size_t(k)], 1e-12) << t.name << " " << k;
  }
  // The third axis is the sum of the first two, so the determinant is 0 and there is no inverse.
  // tsttrf and wnmdm3c accept this same matrix; fmat1 and fmat3 are the ones that refuse it.
  const Matrix12 coplanar{1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0};
  Matrix12 out{};
  I4 ier = 0;
  EXPECT_EQ(fmat1(coplanar.data(), out.data(), ier), 1);
  EXPECT_EQ(ier, 4703);
  EXPECT_EQ(fmat3(coplanar.data(), out.data()), 1);
}

TEST_F(MathsTransforms, Fmat4AppliesItsFirstArgumentFirst) {
  const auto s = xftest::similarities();
  Matrix12 r{};
  // A uniform scale commutes with a rotation, so exchanging the two arguments would show only in
  // the translation of r.
  fmat4(s[0].m.data(), s[1].m.data(), r.data());
  const Point3 p{1, 2, 3};
  EXPECT_LT(dist(map6(r, p), s[1].point(s[0].point(p))), 1e-12);
  // In place into the second argument.
  Matrix12 b = s[1].m;
  fmat4(s[0].m.data(), b.data(), b.data());
  EXPECT_LT(dist(map6(b, p), s[1].point(s[0].point(p))), 1e-12);
}

TEST_F(MathsTransforms, Trcpf2AndXyzvolWriteOutwardBoxes) {
  const rec::XyzBox box{0, 1, 0, 2, 0, 3};
  const auto s = xftest::similarities();
  rec::XyzBox out{};
  trcpf2(s[1].m.data(), &box, &out);  // scale 2, translation (1, 1, -3)
  // Each bound is 2 * value + translation: x gives 1 and 3, the upper y gives 2 * 2 + 1 = 5, z
  // gives -3 and 2 * 3 - 3 = 3. These fit a float exactly, so rounding outward must not widen
  // them.
  EXPECT_EQ(out.xmin, 1.0f);
  EXPECT_EQ(out.xmax, 3.0f);
  EXPECT_EQ(out.ymax, 5.0f);
  EXPECT_EQ(out.zmin, -3.0f);
  EXPECT_EQ(out.zmax, 3.0f);
  // Every corner's image lies in the mapped box of a rotation.
  trcpf2(s[0].m.data(), &box, &out);
  // The three bits of k choose the corner: k = 5 is (1, 0, 3). The images are doubles and the
  // bounds floats, so containment holds only if the bounds are rounded outward.
  for (int k = 0; k < 8; ++k) {
    const Point3 q = s[0].point({(k & 1) ? 1.0 : 0.0, (k & 2) ? 2.0 : 0.0, (k & 4) ? 3.0 : 0.0});
    EXPECT_LE(out.xmin, q[0]);
    EXPECT_GE(out.xmax, q[0]);
    EXPECT_LE(out.zmin, q[2]);
    EXPECT_GE(out.zmax, q[2]);
  }
  // In place.
  rec::XyzBox same = box;
  trcpf2(s[1].m.data(), &same, &same);
  EXPECT_EQ(same.ymax, 5.0f);

  const R8 points[] = {0.1, 0.2, 0.3, -1.0, 5.0, 2.0};
  I4 ier = -1;
  EXPECT_EQ(xyzvol(points, 2, &out, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_LE(out.xmin, -1.0f);
  EXPECT_LE(R8(out.xmax) - 0.1, 1e-7);
  // The bound must not fall below the double 0.1, although 0.1 has no exact float.
  EXPECT_GE(R8(out.xmax), 0.1);
  EXPECT_GE(R8(out.zmin), 0.3 - 1e-7);
  // The float nearest to 0.3 is about 0.300000012, which lies above the point. Rounding to nearest
  // would therefore fail here; the lower bound has to be rounded down.
  EXPECT_LE(R8(out.zmin), 0.3);
  EXPECT_EQ(xyzvol(points, 0, &out, ier), 1);
  EXPECT_EQ(ier, 4701);
  // With no points the box comes back inverted, its minimum above its maximum, so it contains
  // nothing.
  EXPECT_EQ(R8(out.xmin), 1e5);
  EXPECT_EQ(R8(out.xmax), -1e5);
}

TEST_F(MathsTransforms, TraelsCarriesEveryKindOfRecord) {
  const Transform t = xftest::similarities()[2];  // the mirror
  // A point, in place.
  R8 p[3] = {1, 2, 3};
  EXPECT_EQ(traels(1, t.m.data(), 3, p, p, 1.0), 0);
  EXPECT_LT(dist(at(p), t.point({1, 2, 3})), 1e-12);
  // A line (both numberings) and its limits copied for the definer.
  const Words line = geomrec::lineRecord({1, 0, 0}, {1, 3, 4});
  const Words limits = geomrec::lineLimits(0.0, 5.0);
  for (const I4 type : {2, 246}) {
    Words out(6, 0);
    R8 copy[3] = {};
    // The limits are only read from a const record; the cast just satisfies the parameter type.
    // The copy must hold them unchanged.
    ASSERT_EQ(traels(type, t.m.data(), 6, line.data(), out.data(), 1.0, const_cast<std::uint64_t*>(limits.data()), copy),
              0);
    const auto l = rec::load<rec::LineRecord>(out.data());
    EXPECT_LT(dist(at(l.origin), t.point({1, 0, 0})), 1e-12);
    // The two points are 5 apart, and the direction is a unit vector, so parameter 5 must land on
    // the image of the second point. The mirror keeps lengths, which keeps this true after the
    // transform.
    EXPECT_LT(dist(add(at(l.origin), mul(5.0, at(l.direction))), t.point({1, 3, 4})), 1e-12);
    EXPECT_EQ(copy[1], 5.0);
  }
  // A space curve: its points, and boxes that hold the carried arc.
  const Words curve = spaceCurve({segment({0, 0, 0}, {1, 1, 1}), segment({1, 1, 1}, {2, 0, 5})});
  Words carried(curve.size(), 0);
  ASSERT_EQ(traels(247, t.m.data(), I4(curve.size()), curve.data(), carried.data(), 1.0), 0);
  // The midpoint of arc 2, from (1, 1, 1) to (2, 0, 5), is (1.5, 0.5, 3). Arcs are numbered from
  // 1.
  EXPECT_LT(dist(spacePoint(carried, 2, 0.5), t.point({1.5, 0.5, 3})), 1e-12);
  const auto box = rec::load<rec::XyzBox>(carried.data(), 2 + rec::SpaceArc::boxWord(2) - 1);
  const Point3 mid = spacePoint(carried, 1, 0.5);
  EXPECT_LE(box.xmin, mid[0]);
  EXPECT_GE(box.xmax, mid[0]);
  // A plane: origin as a point, axes as directions (not renormalised).
  const Words plane = geomrec::planeRecord({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  // The scale by 2 replaces the mirror because a map that keeps lengths could not show whether the
  // axes are renormalised.
  const Transform two = xftest::similarities()[1];
  Words pout(9, 0);
  ASSERT_EQ(traels(4, two.m.data(), 9, plane.data(), pout.data(), 1.0), 0);
  const auto pr = rec::load<rec::PlaneRecord>(pout.data());
  EXPECT_NEAR(std::sqrt(dot(pr.u(), pr.u())), 2.0, 1e-12);
  EXPECT_LT(dist(pr.origin(), two.point({0, 0, 1})), 1e-12);
  // An axis system's placement: T o placement.
  const Matrix12 axes{0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  Matrix12 aout{};
  ASSERT_EQ(traels(8, t.m.data(), 12, axes.data(), aout.data(), 1.0), 0);
  EXPECT_LT(dist(map6(aout, {1, 2, 3}), t.point(map6(axes, {1, 2, 3}))), 1e-12);
  // Another type is copied; a length below the record's refuses.
  const R8 other[4] = {1, 2, 3, 4};
  R8 oout[4] = {};
  EXPECT_EQ(traels(137, t.m.data(), 4, other, oout, 1.0), 0);
  EXPECT_EQ(oout[3], 4.0);
  // The plane record takes 9 words, so a length of 8 is refused; the curve below is refused when
  // just one word short.
  EXPECT_EQ(traels(4, t.m.data(), 8, plane.data(), pout.data(), 1.0), 1);
  EXPECT_EQ(traels(247, t.m.data(), I4(curve.size()) - 1, curve.data(), carried.data(), 1.0), 1);
}

TEST_F(MathsTransforms, TraelsCarriesAPatchGridAndItsBoxes) {
  const Shape cylinder = shapes()[0];
  for (const Transform& t : xftest::similarities()) {
    Words out(cylinder.record.grid.size(), 0);
    ASSERT_EQ(traels(5, t.m.data(), I4(out.size()), cylinder.record.grid.data(), out.data(), 1.0), 0) << t.name;
    for (int i = 1; i <= cylinder.nu(); ++i)
      for (const double f : {0.0, 0.3, 1.0}) {
        // The pairs (0, 1), (0.3, 0.7) and (1, 0) reach two opposite corners and one inner point
        // of each patch.
        const Point3 q = *geo::patchPoint(out.data(), i, 1, f, 1 - f);
        EXPECT_LT(dist(q, t.point(*geo::patchPoint(cylinder.record.grid.data(), i, 1, f, 1 - f))), 1e-12) << t.name;
        // The box is looked up in the output grid, so it must have been carried together with the
        // patch.
        const auto box = rec::load<rec::PatchRecord>(out.data(), rec::patchWord(out.data(), i, 1)).box;
        EXPECT_LE(box.xmin, q[0]);
        EXPECT_GE(box.xmax, q[0]);
        EXPECT_LE(box.zmin, q[2]);
        EXPECT_GE(box.zmax, q[2]);
      }
  }
}

TEST_F(MathsTransforms, YnmdsyOrdersEigenvaluesAndSignsVectors) {
  const R8 diagonal[9] = {5, 0, 0, 0, 3, 0, 0, 0, 4};
  R8 vectors[9] = {}, values[3] = {};
  EXPECT_EQ(ynmdsy(3, diagonal, vectors, values, nullptr), 0);
  // Values come in ascending order, and vector k occupies entries 3k to 3k + 2. Entry 5 is thus
  // the z component of vector 1, and entry 6 the x component of vector 2.
  EXPECT_EQ(values[0], 3.0);
  EXPECT_EQ(values[1], 4.0);
  EXPECT_EQ(values[2], 5.0);
  EXPECT_EQ(vectors[1], 1.0);  // 3 along y
  EXPECT_EQ(vectors[5], 1.0);  // 4 along z
  EXPECT_EQ(vectors[6], 1.0);  // 5 along x
  // A rotated symmetric matrix: A v = lambda v, vectors orthonormal, largest component positive.
  const Matrix12 r = xftest::rotation({1, -2, 0.5}, 1.1, 1.0, {0, 0, 0});
  // These are listed in ascending signed order so that d[k] can be compared with values[k]. -2
  // comes first although its magnitude exceeds 1.5.
  const R8 d[3] = {-2.0, 1.5, 7.0};
  R8 a[9] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) a[3 * j + i] += r[std::size_t(3 * k + i)] * d[k] * r[std::size_t(3 * k + j)];
  ASSERT_EQ(ynmdsy(3, a, vectors, values, nullptr), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(values[k], d[k], 1e-12);
    const Point3 v = at(vectors + 3 * k);
    Point3 av{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) av[std::size_t(i)] += a[3 * j + i] * v[std::size_t(j)];
    EXPECT_LT(dist(av, mul(values[k], v)), 1e-12);
    EXPECT_NEAR(len(v), 1.0, 1e-14);
    int big = 0;
    // The strict comparison keeps the first of equal components.
    for (int i = 1; i < 3; ++i)
      if (std::fabs(v[std::size_t(i)]) > std::fabs(v[std::size_t(big)])) big = i;
    EXPECT_GT(v[std::size_t(big)], 0.0);
  }
  EXPECT_NEAR(dot(at(vectors), at(vectors + 3)), 0.0, 1e-14);
  // An order of 2 is refused with answer 1.
  EXPECT_EQ(ynmdsy(2, a, vectors, values, nullptr), 1);
}

}  // namespace
