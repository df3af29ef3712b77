// Points of pieces: evaluation, packed lists of points, sense, projection onto a piece.

#include <numbers>

#include "fixture.h"
#include "platform/geometry.h"
#include "support/curverecords.h"

namespace {

using namespace isgtest;

constexpr R8 kPi = std::numbers::pi;

TEST_F(BoxPieces, EveryEdgeIsAPieceWithItsEndPoints) {
  EXPECT_EQ(counts(), (Counts{24, 24, 48, 0, 0}));
  for (std::size_t f = 0; f < 6; ++f)
    for (std::size_t k = 0; k < 4; ++k) {
      const Recorded& r = pieces_[f][k];
      const ZblRecord& z = wb::zbl(r.piece);
      EXPECT_EQ(z.I2ZTYP, 1);
      EXPECT_EQ(z.IZFON, num(box_.planes[f]));
      EXPECT_EQ(z.IZIR, 0);  // the curve stays in the edge's record
      EXPECT_EQ(wb::blo(z.I4ZBLO).I4BZPR, r.piece);
      EXPECT_EQ(z.I4ZSUI, 0);  // lines have no companion
      const ExtRecord& a = wb::ext(r.first);
      const ExtRecord& b = wb::ext(r.last);
      EXPECT_EQ(a.I4ENZ, r.piece);
      EXPECT_EQ(b.I4ENZ, r.piece);
      EXPECT_EQ(a.I2EARC, 1);
      EXPECT_EQ(a.EWPARM, 0.0);
      EXPECT_EQ(b.I2EARC, 1);
      EXPECT_EQ(b.EWPARM, 1.0);
    }
}

TEST_F(BoxPieces, LengthsAreTheBoxSides) {
  for (std::size_t f = 0; f < 6; ++f)
    for (std::size_t k = 0; k < 4; ++k) {
      R8 length = -1;
      I4 ier = 0;
      ASSERT_EQ(isglar(pieces_[f][k].piece, -1, -2, length, ier), 0);
      EXPECT_NEAR(length, dist(corner(f, k), corner(f, (k + 1) % 4)), 1e-12) << f << " " << k;
    }
}

TEST_F(BoxPieces, ModeSevenOnThreePointsFillsTwentySevenDoubles) {
  for (std::size_t f = 0; f < 6; ++f) {
    const Recorded& r = pieces_[f][1];
    const P3 a = corner(f, 1), b = corner(f, 2), along = sub(b, a);
    const I4 points[3] = {-1, r.last, -2};
    R8 v[28];
    std::fill(std::begin(v), std::end(v), 7.5);
    I4 ier = 0;
    ASSERT_EQ(isgeva(r.piece, 3, points, 7, v, ier), 0);
    const P3 expected[3] = {a, b, b};
    for (int p = 0; p < 3; ++p) {
      const R8* w = v + 9 * p;
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(w[c], expected[p][c], 1e-14);
        EXPECT_NEAR(w[3 + c], along[c], 1e-14);  // d/dt of a one-arc segment: b - a
        EXPECT_NEAR(w[6 + c], kNormals[f][c], 1e-14);
      }
    }
    EXPECT_EQ(v[27], 7.5);
  }
}

TEST_F(BoxPieces, ModesPickTheirVectorsInOrder) {
  const Recorded& r = pieces_[0][0];  // (0,0,0) -> (0,0,4) on x = 0
  const I4 p = r.last;
  struct Case {
    I4 mode;
    std::vector<R8> values;
  };
  const Case cases[] = {
      {1, {0, 0, 4}},           {2, {0, 0, 4}}, {3, {0, 0, 4, 0, 0, 4}}, {4, {-1, 0, 0}}, {5, {0, 0, 4, -1, 0, 0}},
      {6, {0, 0, 4, -1, 0, 0}}, {34, {4, 0}},  // plane parameters (u along z, v along y)
  };
  for (const Case& c : cases) {
    R8 v[10];
    std::fill(std::begin(v), std::end(v), 9.0);
    I4 ier = 0;
    ASSERT_EQ(isgeva(r.piece, 1, &p, c.mode, v, ier), 0) << c.mode;
    for (std::size_t k = 0; k < c.values.size(); ++k) EXPECT_NEAR(v[k], c.values[k], 1e-14) << c.mode << " " << k;
    EXPECT_EQ(v[c.values.size()], 9.0) << c.mode;
  }
  R8 v[3];
  I4 ier = 0;
  ASSERT_EQ(isgeva(r.piece, 1, &p, 33, v, ier), 0);
  I4 cells[2];
  std::memcpy(cells, v, sizeof cells);
  EXPECT_EQ(cells[0], 1);
  EXPECT_EQ(cells[1], 1);
  EXPECT_EQ(v[1], 4.0);
  EXPECT_EQ(v[2], 0.0);
}

TEST_F(BoxPieces, RefusedRequestsOfIsgeva) {
  const I4 piece = pieces_[0][0].piece;
  const I4 other = pieces_[1][0].first;
  const I4 beyond = wb::isgLists.EXT.count + 1;
  struct Case {
    I4 count, mode, point, ier, code;
  };
  const Case cases[] = {
      {0, 99, -1, 4812, 481201},                                 // the count before the mode
      {1, 8, -1, 4818, 481802},                                  // mode outside the table
      {1, 35, -1, 4818, 481802},  {1, 1, beyond, 4818, 481803},  // EXT record beyond the list
      {1, 1, 0, 4818, 481804},                                   // no point
      {1, 1, -999, 4818, 481804}, {1, 1, other, 4818, 481806},   // EXT record of another piece
  };
  for (const Case& c : cases) {
    hostlog::clear();
    R8 v[9] = {};
    I4 ier = 0;
    EXPECT_EQ(isgeva(piece, c.count, &c.point, c.mode, v, ier), 1);
    EXPECT_EQ(ier, c.ier);
    expectLastTrace(c.code, "ISGEVA  ");
  }
}

TEST_F(BoxPieces, AFailedPointLeavesTheEarlierOnesWritten) {
  const Recorded& r = pieces_[0][0];
  const I4 points[2] = {r.last, pieces_[2][2].first};
  R8 v[6] = {5, 5, 5, 5, 5, 5};
  I4 ier = 0;
  EXPECT_EQ(isgeva(r.piece, 2, points, 1, v, ier), 1);
  EXPECT_EQ(ier, 4818);
  EXPECT_EQ(v[2], 4.0);
  EXPECT_EQ(v[3], 5.0);
}

TEST_F(BoxPieces, ParametersAreClampedIntoTheArc) {
  const Recorded& r = pieces_[0][0];
  R8 p[3], t[3], n[3];
  for (const auto& [given, expected] : {std::pair{1.3, 1.0}, std::pair{-0.2, 0.0}, std::pair{0.25, 0.25}}) {
    I4 ier = 0;
    isgwpek(r.piece, 1, given, 1, p, t, n, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_NEAR(p[2], 4.0 * expected, 1e-14) << given;
  }
}

TEST_F(BoxPieces, UnitVectorsOnRequest) {
  const Recorded& r = pieces_[0][1];  // (0,0,4) -> (0,3,4), length 3
  R8 p[3], t[3], n[3];
  I4 ier = 0;
  isgwpek(r.piece, 1, 0.5, kEvalPoint | kEvalTangent | kEvalNormal | kEvalUnitTangent | kEvalUnitNormal, p, t, n, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(p[1], 1.5, 1e-14);
  EXPECT_NEAR(t[1], 1.0, 1e-14);
  EXPECT_NEAR(n[0], -1.0, 1e-14);
  isgwpek(r.piece, 1, 0.5, kEvalTangent, p, t, n, ier);
  EXPECT_NEAR(t[1], 3.0, 1e-14);  // not normalised unless asked
}

TEST_F(BoxPieces, PositionZeroIsTheStretchsFirstPointExactly) {
  const Recorded& r = pieces_[0][0];
  const I4 quarter = point(r.piece, 1, 0.25);
  R8 p[3], t[3], n[3];
  I4 ier = 0;
  isgwpe(r.piece, quarter, -2, 0.0, 1, p, t, n, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(p[2], 1.0);
  isgwpe(r.piece, quarter, -2, 0.5, 1, p, t, n, ier);
  EXPECT_NEAR(p[2], 2.5, 1e-14);
  isgwpe(r.piece, quarter, -2, 1.0, 1, p, t, n, ier);
  EXPECT_NEAR(p[2], 4.0, 1e-14);
}

TEST_F(BoxPieces, AModelEdgeIsEvaluatedThroughItsOwnRecords) {
  const I4 edge = box_.edges[0][1];  // (0,0,4) -> (0,3,4)
  R8 p[3], t[3], n[3];
  I4 ier = 0;
  isgwpe(-num(edge), 0, 0, 0.5, kEvalPoint | kEvalNormal, p, t, n, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(dist(at(p), {0, 1.5, 4}), 0.0, 1e-14);
  EXPECT_NEAR(n[0], -1.0, 1e-14);
  isgwpek(-num(edge), 1, 1.0, 1, p, t, n, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(dist(at(p), {0, 3, 4}), 0.0, 1e-14);
}

TEST_F(BoxPieces, RefusedPiecesAndArcs) {
  struct Case {
    I4 piece, arc, ier, stage;
  };
  const I4 piece = pieces_[0][0].piece;
  const Case cases[] = {
      {0, 1, 27, 1},                           // piece 0
      {wb::isgLists.ZBL.count + 1, 1, 27, 5},  // beyond the list
      {piece, 0, 27, 9},                       // no such arc
      {piece, 3, 27, 9},                       // beyond twice the arc count: outside the record
      {-999999, 1, 27, 3},                     // no such edge
  };
  for (const Case& c : cases) {
    hostlog::clear();
    R8 p[3], t[3], n[3];
    I4 ier = 0;
    isgwpek(c.piece, c.arc, 0.5, 1, p, t, n, ier);
    EXPECT_EQ(ier, c.ier) << c.piece << " " << c.arc;
    expectLastTrace(c.stage, "ISGWPE  ");
  }
  // Arc 2 of a one-arc piece is arc 1 passed once more.
  R8 p[3], t[3], n[3];
  I4 ier = 0;
  isgwpek(piece, 2, 0.5, 1, p, t, n, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(p[2], 2.0, 1e-14);
}

// Without a tangent asked, a point on a plane is aretat's point to the bit, on segments
// and on arcs of higher order, on arcs passed once more, at the ends and inside; the
// normal is the one given with the tangent, and an arc outside the record is refused alike.
TEST_F(Fixture, APointWithoutItsTangentIsTheTangentCallsPoint) {
  const I4 planePointer = hostmodel::plane({0.3, -1.7, 2.9}, {0.6, 0.8, 0.0}, {0.0, 0.28, 0.96});
  const I4 plane = num(planePointer);
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(planePointer, 2, address, length), 0);
  const std::byte* support = blk::zoneStart(address);
  const rec::PlaneRecord frame = rec::load<rec::PlaneRecord>(support);
  const I4 polyline = piece(plane, testsupport::uvPolyline({{0.1, 0.2}, {1.3, -0.7}, {2.9, 0.4}, {0.1, 0.2}}));
  const I4 circle = piece(plane, geomrec::uvCurve(geomrec::planeCircleArcs(frame, {0.5, -1.0, 3.5}, {0.6, 0.8, 0.0},
                                                                           {0.0, 0.28, 0.96}, 1.7, 0.0, 2 * kPi)));
  for (const I4 z : {polyline, circle}) {
    const std::byte* curve = wb::curveRecord(wb::zbl(z));
    const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
    for (const I4 arc : {1, 2, arcs, arcs + 1, 2 * arcs})
      for (const R8 t : {0.0, 1.0 / 3.0, 0.5, 0.97, 1.0}) {
        SCOPED_TRACE(::testing::Message() << z << " " << arc << " " << t);
        R8 expected[3], tangent[3];
        ASSERT_EQ(aretat(support, curve, arc, t, expected, tangent), 0);
        R8 withTangent[3][3] = {};
        I4 ier = 0;
        isgwpek(z, arc, t, kEvalPoint | kEvalTangent | kEvalNormal, withTangent[0], withTangent[1], withTangent[2],
                ier);
        ASSERT_EQ(ier, 0);
        for (const I4 mode : {kEvalPoint, kEvalPoint | kEvalNormal, kEvalNormal, kEvalNormal | kEvalUnitNormal}) {
          R8 p[3] = {7, 7, 7}, d[3] = {7, 7, 7}, n[3] = {7, 7, 7};
          isgwpek(z, arc, t, mode, p, d, n, ier);
          ASSERT_EQ(ier, 0) << mode;
          EXPECT_EQ(std::memcmp(p, expected, sizeof p), 0) << mode;
          EXPECT_EQ(d[0], 7.0) << mode;
          if ((mode & kEvalNormal) != 0 && (mode & kEvalUnitNormal) == 0) {
            EXPECT_EQ(std::memcmp(n, withTangent[2], sizeof n), 0) << mode;
          }
        }
      }
    for (const I4 mode : {kEvalPoint, kEvalPoint | kEvalTangent}) {
      hostlog::clear();
      R8 p[3], d[3], n[3];
      I4 ier = 0;
      isgwpek(z, 2 * arcs + 1, 0.5, mode, p, d, n, ier);
      EXPECT_EQ(ier, 27) << mode;
      expectLastTrace(9, "ISGWPE  ");
    }
  }
}

// On a plane every mode gives aretat's point and tangent to the bit (normalised where asked,
// within one rounding), by (arc, parameter) and by position between two points: curves
// mixing segments and an arc of order three on planes with an offset origin and skewed axes
// of unequal lengths, arcs passed once more, parameters at the ends and inside; a segment too
// short to give a direction is refused a unit tangent.
TEST_F(Fixture, EveryModeOnAPlaneGivesAretatsPointAndTangent) {
  struct Plane {
    hostmodel::V3 origin, u, v;
  };
  const Plane planes[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{1.5, -2.25, 1e3}, {0.3, 0.9, -0.013}, {-0.7, 0.11, 0.77}},
      {{-0.1, 0.2, 0.3}, {1e-3, -4.1, 0.1}, {7.3, 0.3, -1e-5}},
  };
  const std::vector<std::array<R8, 2>> paths[] = {
      {{0.1, 0.2}, {1.3, -0.7}, {2.9, 0.4}, {0.1, 0.2}},
      {{123.456, 7e-3}, {123.455, 1e4}},
      {{-0.25, 0.5}, {-0.25, -0.6}, {-0.25 + 1e-12, -0.6}},
  };
  for (const Plane& pl : planes) {
    const I4 planePointer = hostmodel::plane(pl.origin, pl.u, pl.v);
    I4 address = 0, length = 0;
    ASSERT_EQ(adres1(planePointer, 2, address, length), 0);
    const std::byte* support = blk::zoneStart(address);
    std::vector<I4> pieces;
    for (const auto& path : paths) pieces.push_back(piece(num(planePointer), testsupport::uvPolyline(path)));
    // Two segments about an arc of order three.
    pieces.push_back(piece(num(planePointer), geomrec::uvCurve({{1, 1, {0, 1}, {0, 0.5}},
                                                                {1, 1, {1, 0.5, -0.2}, {0.5, 1, 0}},
                                                                {1, 1, {1.3, 0.2}, {1.5, -0.4}}})));
    for (const I4 z : pieces) {
      const std::byte* curve = wb::curveRecord(wb::zbl(z));
      const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
      for (I4 arc = 1; arc <= 2 * arcs; ++arc)
        for (const R8 t : {0.0, 1.0 / 3.0, 0.5, 0.97, 1.0}) {
          SCOPED_TRACE(::testing::Message() << z << " " << arc << " " << t);
          R8 expected[3], tangent[3];
          ASSERT_EQ(aretat(support, curve, arc, t, expected, tangent), 0);
          const R8 size = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
          for (const I4 mode : {kEvalPoint, kEvalTangent, kEvalPoint | kEvalTangent,
                                kEvalPoint | kEvalTangent | kEvalNormal | kEvalUnitTangent}) {
            R8 p[3] = {7, 7, 7}, d[3] = {7, 7, 7}, n[3] = {7, 7, 7};
            I4 ier = 0;
            isgwpek(z, arc, t, mode, p, d, n, ier);
            if ((mode & kEvalUnitTangent) != 0 && size * size <= 1e-15) {
              EXPECT_EQ(ier, 27) << mode;  // no direction to normalise
              continue;
            }
            ASSERT_EQ(ier, 0) << mode;
            EXPECT_EQ(std::memcmp(p, expected, sizeof p), 0) << mode;
            if ((mode & kEvalUnitTangent) != 0) {
              for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], tangent[k] / size, 4e-16) << mode;
            } else if ((mode & kEvalTangent) != 0) {
              EXPECT_EQ(std::memcmp(d, tangent, sizeof d), 0) << mode;
            } else {
              EXPECT_EQ(d[0], 7.0) << mode;
            }
          }
        }
      // By position: the point at 0.4 between a point on arc 1 and the end.
      const I4 from = point(z, 1, 0.25);
      EdgeArcRange limits{1, static_cast<I2>(arcs), 0, 0.25, 1.0};
      I4 arc = 0;
      R8 t = 0;
      propan(&limits, 0.4, arc, t);
      R8 expected[3], tangent[3];
      ASSERT_EQ(aretat(support, curve, arc, t, expected, tangent), 0);
      R8 p[3], d[3], n[3];
      I4 ier = 0;
      isgwpe(z, from, -2, 0.4, kEvalPoint | kEvalTangent, p, d, n, ier);
      ASSERT_EQ(ier, 0);
      EXPECT_EQ(std::memcmp(p, expected, sizeof p), 0) << z;
      EXPECT_EQ(std::memcmp(d, tangent, sizeof d), 0) << z;
    }
  }
}

TEST_F(Fixture, NormalisingAZeroTangentIsRefused) {
  const I4 plane = groundPlane();
  const I4 z = piece(plane, geomrec::uvSegment(1, 1, 1, 1));
  R8 p[3], t[3], n[3];
  I4 ier = 0;
  isgwpek(z, 1, 0.5, kEvalTangent | kEvalUnitTangent, p, t, n, ier);
  EXPECT_EQ(ier, 27);
  expectLastTrace(7, "ISGWPE  ");
}

// Mode -1 on a limited surface takes values within 1e-12 outside [0, 1] as the border;
// mode -2 reports the polynomials as they are; planes are not snapped.
TEST_F(Fixture, CellModeSnapsNearBordersOfAPatchSupport) {
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  const I4 surface = num(cyl.surface);
  struct Case {
    R8 u, expected;
  };
  const Case cases[] = {{-5e-13, 0.0}, {-2e-12, -2e-12}, {1 + 5e-13, 1.0}, {1 + 2e-12, 1 + 2e-12}, {0.3, 0.3}};
  for (const Case& c : cases) {
    const I4 z = piece(surface, geomrec::uvSegment(c.u, 0.5, 0.5, 0.75, 2, 1));
    R8 p[3] = {}, t[3], n[3];
    I4 ier = 0;
    isgwpek(z, 1, 0.0, kEvalCell, p, t, n, ier);
    ASSERT_EQ(ier, 0);
    I4 cells[2];
    std::memcpy(cells, p, sizeof cells);
    EXPECT_EQ(cells[0], 2);
    EXPECT_EQ(cells[1], 1);
    EXPECT_EQ(p[1], c.expected) << c.u;
    EXPECT_EQ(p[2], 0.5);
    isgwpek(z, 1, 0.0, kEvalUv, p, t, n, ier);
    EXPECT_EQ(p[0], c.u);
  }
  const I4 plane = groundPlane();
  const I4 z = piece(plane, geomrec::uvSegment(-5e-13, 0, 1, 0));
  R8 p[3] = {}, t[3], n[3];
  I4 ier = 0;
  isgwpek(z, 1, 0.0, kEvalCell, p, t, n, ier);
  EXPECT_EQ(p[1], -5e-13);
}

TEST_F(Fixture, HalfCircleEdgeAndItsCompanion) {
  const R8 r = 2;
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, r);
  const Recorded e = record(cyl.bottomEdges[0]);
  EXPECT_EQ(counts(), (Counts{1, 2, 2, 0, 0}));
  const ZblRecord& z = wb::zbl(e.piece);
  const I4 companion = wb::blo(z.I4ZBLO).I4BZPR;
  ASSERT_NE(companion, e.piece);
  const ZblRecord& c = wb::zbl(companion);
  EXPECT_EQ(c.I2ZTYP, 5);
  EXPECT_EQ(c.I4ZSUI, e.piece);
  EXPECT_EQ(c.I4ZBLO, z.I4ZBLO);
  I4 plane = 0;
  ASSERT_EQ(lecdpa(cyl.bottomArcs[1].geometry, 0, 0, plane), 0);
  EXPECT_EQ(c.IZFON, num(plane));
  const auto canonical = rec::load<rec::CanonicalCurveRecord>(wb::curveRecord(c));
  EXPECT_EQ(canonical.e, 0.0);
  EXPECT_EQ(canonical.a, r);
  R8 length = 0;
  I4 ier = 0;
  ASSERT_EQ(isglar(e.piece, -1, -2, length, ier), 0);
  EXPECT_NEAR(length, kPi * r, 1e-9);
  // The ends lie on the circle of radius r in z = 0.
  for (const I4 p : {-1, -2}) {
    const P3 q = pointAt(e.piece, p);
    EXPECT_NEAR(std::hypot(q[0], q[1]), r, 1e-9);
    EXPECT_NEAR(q[2], 0.0, 1e-12);
  }
}

TEST_F(Fixture, TheSeamsNormalsAreRadial) {
  const R8 r = 2;
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, r);
  const Recorded seam = record(cyl.lateralEdges[0][0]);
  const I4 middle = point(seam.piece, 1, 0.5);
  for (const I4 p : {-1, middle, -2}) {
    const Eval v = eval(seam.piece, p);
    // radial direction of the point about the z axis
    const P3 radial{v.point[0] / r, v.point[1] / r, 0.0};
    EXPECT_NEAR(std::hypot(v.point[0], v.point[1]), r, 1e-9);
    const R8 dot = v.normal[0] * radial[0] + v.normal[1] * radial[1] + v.normal[2] * radial[2];
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-9) << p;
    EXPECT_NEAR(v.normal[2], 0.0, 1e-9);
    // the seam runs along the axis
    EXPECT_NEAR(std::fabs(v.tangent[2]), 5.0, 1e-9);
  }
}

// isgsns, by the sense table of its points.
TEST_F(BoxPieces, SenseOfRuns) {
  const Recorded& r = pieces_[0][0];
  const I4 quarter = point(r.piece, 1, 0.25), half = point(r.piece, 1, 0.5);
  const I4 foreign = pieces_[1][1].first;
  const I4 beyond = wb::isgLists.EXT.count + 5;
  const I4 kind5 = piece(num(box_.planes[0]), geomrec::uvSegment(0, 0, 1, 0), 5);
  struct Case {
    I4 piece, first, second, sense, ier, result, code;  // code 0: no trace
  };
  const Case cases[] = {
      {r.piece, -1, quarter, 1, 0, 0, 0},
      {r.piece, quarter, -1, -1, 0, 0, 0},
      {r.piece, quarter, half, 1, 0, 0, 0},
      {r.piece, half, quarter, -1, 0, 0, 0},
      {r.piece, half, -2, 1, 0, 0, 0},
      {r.piece, -2, -1, -1, 0, 0, 0},
      {r.piece, -2, -2, 1, -1, 1, 0},  // equal points: no trace
      {r.piece, 0, quarter, 1, 0, 0, 0},
      {r.piece, quarter, -999, 1, 0, 0, 0},
      {0, -1, -2, 1, -1, 1, -99},
      {wb::isgLists.ZBL.count + 1, -1, -2, 1, -1, 1, -99},
      {kind5, -1, -2, 1, -1, 1, -98},
      {r.piece, foreign, -2, 1, -1, 1, -97},
      {r.piece, -1, foreign, 1, -1, 1, -96},
      {r.piece, beyond, -2, 1, -1, 1, -97},  // beyond the list: no record of the piece
      {r.piece, -1, beyond, 1, -1, 1, -96},
  };
  for (const Case& c : cases) {
    hostlog::clear();
    I4 sense = 7, ier = 5;
    EXPECT_EQ(isgsns(c.piece, c.first, c.second, sense, ier), c.result) << c.first << " " << c.second;
    EXPECT_EQ(sense, c.sense) << c.first << " " << c.second;
    EXPECT_EQ(ier, c.ier) << c.first << " " << c.second;
    const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
    if (c.code == 0) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->code, c.code);
      EXPECT_EQ(e->text, "ISGSNS;");
    }
  }
}

TEST_F(BoxPieces, AProjectedFootIsRecordedAtItsParameter) {
  const Recorded& r = pieces_[2][0];   // (0,0,0) -> (2,0,0) on y = 0
  const R8 off[3] = {0.6, -0.1, 0.0};  // 0.1 outside the face, at 0.3 of the edge
  const R8 inPlane[3] = {0.6, 0.0, 0.1};
  for (const R8* point : {off, inPlane}) {
    I4 newpoint = 0, ier = 0;
    R8 distance = -1;
    const I4 before = wb::isgLists.EXT.count;
    isgwpcd(point, r.piece, -1, -2, newpoint, distance, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(newpoint, before + 1);
    const ExtRecord& e = wb::ext(newpoint);
    EXPECT_EQ(e.I4ENZ, r.piece);
    EXPECT_EQ(e.I2EARC, 1);
    EXPECT_NEAR(e.EWPARM, 0.3, 1e-12);
    EXPECT_NEAR(distance, 0.01, 1e-12);  // the projection's squared distance
  }
  // An open start, and the entry without distance.
  I4 newpoint = 0, ier = 0;
  isgwpc(off, r.piece, 0, r.last, newpoint, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(wb::ext(newpoint).EWPARM, 0.3, 1e-12);
  // Beyond the end: the foot is the end itself.
  const R8 past[3] = {2.5, 0.0, 0.0};
  isgwpc(past, r.piece, 0, 0, newpoint, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(wb::ext(newpoint).EWPARM, 1.0);
}

TEST_F(BoxPieces, RefusedProjections) {
  const R8 point[3] = {0.6, -0.1, 0.0};
  I4 newpoint = 0, ier = 0;
  R8 distance = 0;
  isgwpcd(point, 0, -1, -2, newpoint, distance, ier);
  EXPECT_EQ(ier, -1);
  EXPECT_EQ(distance, 1e10);
  expectLastTrace(-101, "ISGWPC  ");
  const I4 before = wb::isgLists.EXT.count;
  isgwpcd(point, pieces_[0][0].piece, pieces_[1][0].first, -2, newpoint, distance, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(distance, 1e10);
  expectLastTrace(2702, "ISGWPC  ");
  EXPECT_EQ(wb::isgLists.EXT.count, before);
}

// isgeva's points alone (mode 1) answer as the general evaluation by arc and parameter
// (isgwpek): the same point to the bit and the same IER on segments and on an arc of order
// three on a plane, on a cylinder's patches, on arcs passed once more, outside the record
// and at parameters outside the arc, on supports unknown or without their record.
TEST_F(Fixture, PointsOfIsgevaAreThoseOfTheGeneralEvaluation) {
  const I4 plane = num(hostmodel::plane({1.5, -2.25, 10}, {0.3, 0.9, -0.013}, {-0.7, 0.11, 0.77}));
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  cdb::NewElement bare;
  bare.type = 4;  // a plane without its geometric record
  const I4 noRecord = num(hostmodel::raw(bare));
  const Words mixed = geomrec::uvCurve({{1, 1, {0, 1}, {0, 0.5}}, {1, 1, {1, 0.5, -0.2}, {0.5, 1, 0}}});
  const I4 pieces[] = {piece(plane, testsupport::uvPolyline({{0.1, 0.2}, {1.3, -0.7}, {2.9, 0.4}})),
                       piece(plane, mixed),
                       piece(num(cyl.surface), geomrec::uvSegment(0.25, 0.5, 0.5, 0.75, 2, 1)),
                       piece(999999, mixed),
                       piece(noRecord, mixed)};
  I4 answered = 0;
  for (const I4 z : pieces)
    for (const I4 arc : {0, 1, 2, 3, 4, 5})
      for (const R8 t : {-0.5, 0.0, 1.0 / 3.0, 1.0, 1.5}) {
        SCOPED_TRACE(::testing::Message() << z << " " << arc << " " << t);
        const I4 e = point(z, arc, t);
        R8 expected[3] = {7, 7, 7}, tangent[3], normal[3];
        I4 expectedIer = -1;
        isgwpek(z, arc, wb::ext(e).EWPARM, kEvalPoint, expected, tangent, normal, expectedIer);
        R8 got[3] = {7, 7, 7};
        I4 ier = -1;
        const I4 result = isgeva(z, 1, &e, 1, got, ier);
        EXPECT_EQ(result, expectedIer == 0 ? 0 : 1);
        EXPECT_EQ(ier, expectedIer);
        if (expectedIer != 0) continue;
        ++answered;
        EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0);
      }
  EXPECT_GT(answered, 20);
}

}  // namespace
