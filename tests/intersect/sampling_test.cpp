// One point of a piece or a model edge with its tangent and its support's normal (isgwpn):
// along box edges and the cylinder's seam, the parameter-space modes, the snapping of
// parameters, degenerate and vanishing tangents, the refused designations.

#include "fixture.h"

namespace {

using namespace isgtest;

constexpr I4 kTrue = -1, kUnset = 77;

struct Sample {
  P3 point{}, tangent{}, normal{};
  I4 flags[4] = {kUnset, kUnset, kUnset, kUnset};  // tangent degenerate, null; normal degenerate, null
  I4 ier = -5;
};
Sample sample(I4 piece, I4 pt, I4 first, I4 second, R8 position, I4 mode, I4 fallback = 0) {
  Sample s;
  s.point.fill(99.0);
  s.tangent.fill(99.0);
  s.normal.fill(99.0);
  isgwpn(piece, pt, first, second, position, mode, fallback, s.point.data(), s.tangent.data(), s.normal.data(),
         s.flags[0], s.flags[1], s.flags[2], s.flags[3], s.ier);
  return s;
}
void expectNear(const P3& a, const P3& b, R8 tol, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[std::size_t(k)], b[std::size_t(k)], tol) << what << " " << k;
}

class BoxSampling : public BoxPieces {};

// Along each edge of face y = 0 at its middle: the midpoint, the unit direction to the
// next corner, the plane's unit normal (outward, -y), no flag set.  The model edge itself
// (negative piece) answers the same.
TEST_F(BoxSampling, AlongABoxEdge) {
  for (std::size_t k = 0; k < 4; ++k) {
    const Recorded& r = pieces_[2][k];
    const P3 a = corner(2, k), b = corner(2, (k + 1) % 4);
    const P3 mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    const R8 len = dist(a, b);
    // the edge runs from the lower of its corners to the higher (farther along its axis)
    const R8 way = b[0] + b[1] + b[2] > a[0] + a[1] + a[2] ? 1.0 : -1.0;
    const P3 dir{way * (b[0] - a[0]) / len, way * (b[1] - a[1]) / len, way * (b[2] - a[2]) / len};
    for (const Sample& s :
         {sample(r.piece, 0, r.first, r.last, 0.5, 7), sample(-num(box_.edges[2][k]), 0, 0, 0, 0.5, 7)}) {
      ASSERT_EQ(s.ier, 0) << k;
      expectNear(s.point, mid, 1e-12, "point");
      expectNear(s.tangent, dir, 1e-12, "tangent");
      expectNear(s.normal, kNormals[2], 1e-12, "normal");
      for (I4 f : s.flags) EXPECT_EQ(f, 0) << k;
    }
  }
  // The EXT point of an edge's start: the corner, with no position read.
  const Recorded& r = pieces_[2][1];
  const Sample s = sample(r.piece, r.first, 0, 0, 0.9, 1);
  ASSERT_EQ(s.ier, 0);
  expectNear(s.point, corner(2, 1), 1e-12, "start");
  EXPECT_EQ(s.tangent[0], 99.0);
  EXPECT_EQ(s.flags[0], kUnset);
}

class EdgeSampling : public Fixture {};

// The seam of a cylinder of radius 2 about z: the point on the seam, the tangent along the
// axis, the normal radial, outward (the surface's Su x Sv points away from the axis).
TEST_F(EdgeSampling, AlongTheSeamOfACylinder) {
  const hostmodel::Cylinder c = hostmodel::cylinder({0, 0, 0}, {0, 0, 3}, 2.0);
  const Recorded seam = record(c.lateralEdges[0][0]);
  const Sample s = sample(seam.piece, 0, seam.first, seam.last, 0.25, 7);
  ASSERT_EQ(s.ier, 0);
  const R8 radial = std::hypot(s.point[0], s.point[1]);
  EXPECT_NEAR(radial, 2.0, 1e-9);
  const P3 out{s.point[0] / radial, s.point[1] / radial, 0.0};
  expectNear(s.normal, out, 1e-7, "normal");  // the grid fits the circle within 1e-8
  EXPECT_NEAR(std::fabs(s.tangent[2]), 1.0, 1e-9);
  EXPECT_NEAR(s.point[2], s.tangent[2] > 0 ? 0.75 : 2.25, 1e-9);
  for (I4 f : s.flags) EXPECT_EQ(f, 0);
}

// Mode -3 on a plane: the cell, (u, v) and the unit (du, dv); neither the space outputs nor
// the normal flags are touched.  Parameters within 1e-12 outside [0, 1] from propan are
// the ends; a point given as an EXT point is not snapped.
TEST_F(EdgeSampling, ParameterSpaceModesAndTheSnappingOfT) {
  const I4 plane = groundPlane();
  const I4 z = piece(plane, geomrec::uvSegment(0.0, 0.0, 3.0, 4.0));
  const Sample s = sample(z, 0, -1, -2, 0.5, -3);
  ASSERT_EQ(s.ier, 0);
  I4 cells[2];
  std::memcpy(cells, &s.point[0], sizeof cells);
  EXPECT_EQ(cells[0], 1);
  EXPECT_EQ(cells[1], 1);
  EXPECT_DOUBLE_EQ(s.point[1], 1.5);
  EXPECT_DOUBLE_EQ(s.point[2], 2.0);
  EXPECT_DOUBLE_EQ(s.tangent[0], 0.6);
  EXPECT_DOUBLE_EQ(s.tangent[1], 0.8);
  EXPECT_EQ(s.tangent[2], 99.0);
  EXPECT_EQ(s.normal[0], 99.0);
  EXPECT_EQ(s.flags[0], 0);
  EXPECT_EQ(s.flags[1], 0);
  EXPECT_EQ(s.flags[2], kUnset);
  EXPECT_EQ(s.flags[3], kUnset);

  // Stretches whose ends lie just outside the arc: t = -1e-13 and 1 + 5e-13 are the ends,
  // 1 + 2e-12 is not; the EXT point itself is used as it is.
  struct Case {
    R8 t, position, u;  // u = 3 t after snapping
  };
  const Case cases[] = {{-1e-13, 0.0, 0.0}, {1 + 5e-13, 1.0, 3.0}, {1 + 2e-12, 1.0, 3 * (1 + 2e-12)}};
  for (const Case& c : cases) {
    const I4 e = point(z, 1, c.t);
    const I4 first = c.position == 0.0 ? e : -1, second = c.position == 0.0 ? -2 : e;
    const Sample p = sample(z, 0, first, second, c.position, -1);
    ASSERT_EQ(p.ier, 0);
    EXPECT_DOUBLE_EQ(p.point[1], c.u) << c.t;
    const Sample q = sample(z, e, 0, 0, 0.0, -1);
    ASSERT_EQ(q.ier, 0);
    EXPECT_DOUBLE_EQ(q.point[1], 3 * c.t) << c.t;
  }
}

// On a patch surface a u of 1 + 5e-13 is 1, one of 1 + 2e-12 stays.
TEST_F(EdgeSampling, ParametersJustPastACellOfAPatch) {
  const I4 surface = num(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0)));
  for (const auto& [end, expected] : {std::pair{1 + 5e-13, 1.0}, std::pair{1 + 2e-12, 1 + 2e-12}}) {
    const I4 z = piece(surface, geomrec::uvCurve({geomrec::UvPolyArc{1, 1, {0.5, end - 0.5}, {0.5, 0.0}}}));
    const Sample s = sample(z, -2, 0, 0, 0.0, -1);
    ASSERT_EQ(s.ier, 0);
    EXPECT_DOUBLE_EQ(s.point[1], expected) << end;
  }
}

// Where du and dv vanish: degenerate and null, the tangent 0; with the fallback the second
// derivative gives the direction; a short tangent that is not null is still made unit.
TEST_F(EdgeSampling, DegenerateAndNullTangents) {
  const I4 plane = groundPlane();
  // u = t^2, v = 0: at t = 0 nothing; u = 1e-4 t: squared length 1e-8 < TOL(4).
  const I4 flat = piece(plane, geomrec::uvCurve({geomrec::UvPolyArc{1, 1, {0, 0, 1}, {0, 0, 0}}}));
  const I4 slow = piece(plane, geomrec::uvSegment(0, 0, 1e-4, 0));
  struct Case {
    const char* name;
    I4 piece, mode, fallback;
    I4 degenerate, null;
    R8 first;  // first component of the tangent
  };
  const Case cases[] = {
      {"space, no fallback", flat, 2, 0, kTrue, kTrue, 0.0},
      {"space, fallback", flat, 2, 1, kTrue, 0, 1.0},
      {"uv, no fallback", flat, -2, 0, kTrue, kTrue, 0.0},
      {"uv, fallback", flat, -2, 1, kTrue, 0, 1.0},
      {"short", slow, 2, 0, kTrue, 0, 1.0},
  };
  for (const Case& c : cases) {
    const Sample s = sample(c.piece, -1, 0, 0, 0.0, c.mode, c.fallback);
    ASSERT_EQ(s.ier, 0) << c.name;
    EXPECT_EQ(s.flags[0], c.degenerate) << c.name;
    EXPECT_EQ(s.flags[1], c.null) << c.name;
    EXPECT_NEAR(s.tangent[0], c.first, 1e-12) << c.name;
    EXPECT_NEAR(s.tangent[1], 0.0, 1e-12) << c.name;
  }
}

// An edge element of type 232 with subtype 249 is read as an edge.
TEST_F(EdgeSampling, AnEdgeBehindAnIndirection) {
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  cdb::NewElement e;
  e.type = 232;
  e.subtype = 249;
  e.support = plane;
  e.zones = {{2, geomrec::uvSegment(1, 1, 3, 1)}, {3, geomrec::edgeLimits(1, 1, 0.0, 1.0)}};
  const I4 edge = hostmodel::raw(e);
  const Sample s = sample(-num(edge), 0, 0, 0, 0.5, 3);
  ASSERT_EQ(s.ier, 0);
  expectNear(s.point, {2, 1, 0}, 1e-12, "point");
  expectNear(s.tangent, {1, 0, 0}, 1e-12, "tangent");
}

// Refused designations: IER 89, the stage alone as trace code.
TEST_F(EdgeSampling, RefusedDesignations) {
  const I4 plane = groundPlane();
  const I4 z = piece(plane, geomrec::uvSegment(0, 0, 1, 0));
  const I4 space = piece(plane, geomrec::uvSegment(0, 0, 1, 0), 4);
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  struct Case {
    const char* name;
    I4 piece, pt, stage;
  };
  const Case cases[] = {
      {"negative piece with a point", -num(face), 1, 12}, {"no piece, no point", 0, 0, 1},
      {"piece beyond the list", z + 10, 0, 13},           {"piece of kind 4", space, -1, 2},
      {"edge element of another type", -num(face), 0, 9},
  };
  for (const Case& c : cases) {
    const Sample s = sample(c.piece, c.pt, -1, -2, 0.5, 7);
    EXPECT_EQ(s.ier, 89) << c.name;
    expectLastTrace(c.stage, "ISGWPN;");
  }
}

}  // namespace
