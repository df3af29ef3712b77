// The queries of solid construction: record lengths and sampling hints (lonsrf, nages,
// cadiap, tiroir), stretches, boxes, measures and general forms by designation (yprlel,
// ysrxyz, ysismp, longa1, canlon, adrcr3, adrcrv), ends with their tangents (tmnextg,
// extmn1, ccvext) and knot intervals (fndar1).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry_fixture.h"
#include "host/cdb_internal.h"
#include "host/geometry/fit.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "shared/blocks.h"

namespace {

using namespace geotest;

class GeometryConstructQueries : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

I4 num(I4 p) { return hostmodel::num(p); }

// The ellipse a = 2, b = 1 and the circles of the tests, each on the plane z = 0.
const double kEllipseE = std::sqrt(3.0) / 2;

struct Curves {
  I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  hostmodel::Wire halfCircle = hostmodel::conic(geomrec::canonicalRecord(0, 5, 5, 3, 0, 0, kPi), plane);
  hostmodel::Wire ellipse = hostmodel::conic(geomrec::canonicalRecord(kEllipseE, 0, 0, 2, 0, 0, 2 * kPi), plane);
  hostmodel::Wire line = hostmodel::line({0, 0, 0}, {3, 4, 0});
  hostmodel::Wire bent = hostmodel::curve(
      spaceCurve({segment({0, 0, 0}, {2, 0, 0}), segment({2, 0, 0}, {2, 3, 0})}), geomrec::edgeLimits(1, 2, 0.5, 1.0));
};

// A quarter circle of radius r in the plane parameters, as one order-10 arc.
geomrec::UvPolyArc quarterArc(double r) {
  const auto trig = geo::trigInterpolant(0.0, kPi / 2, geo::kFitOrder);
  geomrec::UvPolyArc a;
  for (int i = 0; i < geo::kFitOrder; ++i) {
    a.u.push_back(r * trig.cos[std::size_t(i)]);
    a.v.push_back(r * trig.sin[std::size_t(i)]);
  }
  return a;
}
Words quarterCircleUv(double r) { return geomrec::uvCurve({quarterArc(r)}); }

TEST_F(GeometryConstructQueries, SurfaceLengthsAndPatchPoints) {
  const geomrec::Surface cylinder = geomrec::cylinder({1, 2, 3}, {1, 2, 7}, 2.0, 0.0, 2 * kPi, {1, 0, 0});
  I4 length = -1;
  EXPECT_EQ(lonsrf(cylinder.grid.data(), length), 0);
  EXPECT_EQ(length, I4(cylinder.grid.size()));
  Words damaged = cylinder.grid;
  rec::setI16(damaged.data(), 0, 0);  // no column
  EXPECT_EQ(lonsrf(damaged.data(), length), 1);
  EXPECT_EQ(length, 0);
  // tiroir: the patch's own point, as pnsur0 gives it and as the cylinder is
  const std::byte* patch = rec::word(cylinder.grid.data(), rec::patchWord(cylinder.grid.data(), 2, 1));
  double x = 0, y = 0, z = 0, a = 0, b = 0, c = 0;
  ASSERT_EQ(tiroir(patch, 0.25, 0.5, 1, x, y, z), 0);
  ASSERT_EQ(pnsur0(patch, 0.25, 0.5, 1, a, b, c), 0);
  EXPECT_EQ(x, a);
  EXPECT_EQ(y, b);
  EXPECT_EQ(z, c);
  const double th = kPi / 2 + 0.25 * kPi / 2;
  EXPECT_LT(dist({x, y, z}, {1 + 2 * std::cos(th), 2 + 2 * std::sin(th), 5}), 1e-9);
}

TEST_F(GeometryConstructQueries, SamplingHintsOnAPlane) {
  const Words straight = geomrec::uvSegment(0, 0, 3, 4);
  const Words quarter = quarterCircleUv(5.0);
  const std::byte* s = rec::word(straight.data(), 2);
  const std::byte* q = rec::word(quarter.data(), 2);
  EXPECT_EQ(nages(s, 0, 1.0, 2, 0, 0.0, 1.0), 2);
  // a quarter turn of order 10: ceil((pi/2) / (pi/16)) + 10, give or take the sampled turning
  const I2 hint = nages(q, 0, 1.0, 2, 0, 0.0, 1.0);
  EXPECT_GE(hint, 18);
  EXPECT_LE(hint, 19);
  EXPECT_EQ(nages(q, 0, 2.0, 2, 0, 0.0, 1.0), 2 * hint);
  EXPECT_LT(nages(q, 0, 1.0, 2, 0, 0.0, 0.25), hint);  // an eighth of the turn
  // the hint does not depend on the scale of the plane's parameters' figure
  EXPECT_EQ(nages(rec::word(quarterCircleUv(0.5).data(), 2), 0, 1.0, 2, 0, 0.0, 1.0), hint);

  // cadiap fills the hints that are 0 and leaves the others
  Words curve = geomrec::uvCurve({quarterArc(5.0), quarterArc(5.0)});
  auto header = [&](int arc) { return rec::load<rec::ArcHeader>(curve.data(), rec::arcWord(curve.data(), arc)); };
  auto first = header(1);
  first.samples = 0;
  rec::store(rec::word(curve.data(), rec::arcWord(curve.data(), 1)), first);
  auto second = header(2);
  second.samples = 7;
  rec::store(rec::word(curve.data(), rec::arcWord(curve.data(), 2)), second);
  const Words plane = geomrec::planeRecord({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Words limits = geomrec::edgeLimits(1, 2, 0.0, 1.0);
  I4 ier = -1;
  EXPECT_EQ(cadiap(plane.data(), curve.data(), limits.data(), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(header(1).samples, hint);
  EXPECT_EQ(header(2).samples, 7);
  Words damaged(2, 0);
  rec::store(damaged.data(), rec::CurveHead{1, 11, 0, 0});  // an arc of length 0
  EXPECT_EQ(cadiap(plane.data(), damaged.data(), limits.data(), ier), 1);
  EXPECT_EQ(ier, 161);
}

TEST_F(GeometryConstructQueries, StretchesByDesignation) {
  const Curves c;
  struct Case {
    const char* what;
    I4 element;
    I4 a1, a2;
    double t1, t2;
  };
  const Case cases[] = {{"general curve", c.bent.element, 1, 2, 0.5, 1.0},
                        {"its geometry", c.bent.geometry, 1, 2, 0.5, 1.0},
                        {"line", c.line.element, 1, 1, 0.0, 5.0},
                        {"conic", c.halfCircle.element, 1, 1, 0.0, kPi}};
  for (const Case& k : cases) {
    I4 a1 = 0, a2 = 0, ier = -1;
    double t1 = -1, t2 = -1;
    ASSERT_EQ(yprlel(num(k.element), a1, t1, a2, t2, ier), 0) << k.what;
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(a1, k.a1) << k.what;
    EXPECT_EQ(a2, k.a2) << k.what;
    EXPECT_DOUBLE_EQ(t1, k.t1) << k.what;
    EXPECT_DOUBLE_EQ(t2, k.t2) << k.what;
  }
  // five arguments, as ytinvd calls it
  I4 a1 = 0, a2 = 0, ier = -1;
  double t1 = 0, t2 = 0;
  EXPECT_EQ(yprlel(num(c.line.element), a1, t1, a2, t2), 0);
  EXPECT_EQ(yprlel(-3, a1, t1, a2, t2, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(yprlel(num(c.plane), a1, t1, a2, t2, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryConstructQueries, MeasuresOfCurves) {
  const Curves c;
  const double ellipse = 9.6884482205;  // perimeter of the ellipse a = 2, b = 1
  struct Case {
    const char* what;
    I4 element;
    double length, relative;
  };
  const Case cases[] = {{"half circle r 3", c.halfCircle.element, 3 * kPi, 1e-12},
                        {"ellipse 2 x 1", c.ellipse.element, ellipse, 1e-9},
                        {"line 3-4-5", c.line.element, 5.0, 1e-15},
                        {"general curve", c.bent.element, 4.0, 1e-12}};
  for (const Case& k : cases) {
    double value = -1;
    I4 ier = -1;
    ASSERT_EQ(ysismp(num(k.element), value, ier), 0) << k.what;
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(value, k.length, k.relative * k.length) << k.what;
  }
  // canlon on the conic's record, longa1 on its general form, both its length
  const std::byte* halfRecord = requiredZone(c.halfCircle.geometry, 2);
  double length = 0;
  ASSERT_EQ(canlon(halfRecord, length), 0);
  EXPECT_NEAR(length, 3 * kPi, 1e-12);
  ASSERT_EQ(canlon(requiredZone(c.ellipse.geometry, 2), length), 0);
  EXPECT_NEAR(length, ellipse, 1e-9 * ellipse);
  I4 words = 0, arcs = 0, limits = 0, limitsWords = 0, count = 0, subtype = 0;
  for (const auto& [wire, exact] : {std::pair{c.halfCircle, 3 * kPi}, std::pair{c.ellipse, ellipse}}) {
    ASSERT_EQ(adrcr3(wire.element, words, arcs, limits, limitsWords, count, subtype), 1);
    ASSERT_EQ(longa1(blk::zoneStart(arcs), blk::zoneStart(limits), length), 0);
    EXPECT_NEAR(length, exact, 1e-9 * exact);
  }
  // a record that is not a conic
  const Words bad = geomrec::canonicalRecord(0, 0, 0, -1, 0, 0, kPi);
  EXPECT_EQ(canlon(bad.data(), length), 1);
  // an edge: its length on its support
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  double value = 0;
  I4 ier = -1;
  ASSERT_EQ(ysismp(num(box.edges[5][0]), value, ier), 0);
  EXPECT_TRUE(std::fabs(value - 2) < 1e-12 || std::fabs(value - 3) < 1e-12) << value;
  EXPECT_EQ(ysismp(num(box.faces[0]), value, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryConstructQueries, BoxesOfElements) {
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  const double t1 = blk::TOL(1), t3 = blk::TOL(3);
  // each box edge, as its line and as its two edges, widened by TOL(1)
  for (int k = 0; k < 12; ++k) {
    const I4 line = box.wires[std::size_t(k)].element;
    double lo[3], hi[3];
    I4 ier = -1;
    ASSERT_EQ(ysrxyz(num(line), lo, hi, ier), 0);
    EXPECT_EQ(ier, 0);
    double e[6];
    ASSERT_EQ(tmnext(line, e, ier), 0);
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(lo[d], std::min(e[d], e[3 + d]) - t1, 1e-15) << k;
      EXPECT_NEAR(hi[d], std::max(e[d], e[3 + d]) + t1, 1e-15) << k;
    }
  }
  double lo[3], hi[3];
  I4 ier = -1;
  ASSERT_EQ(ysrxyz(num(box.edges[0][1]), lo, hi, ier), 0);
  double e[6];
  ASSERT_EQ(tmnext(box.edges[0][1], e, ier), 0);
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(lo[d], std::min(e[d], e[3 + d]) - t1, 1e-12);
  // a plane is unbounded: 4577 with the model's corners
  EXPECT_EQ(ysrxyz(num(box.planes[0]), lo, hi, ier), 1);
  EXPECT_EQ(ier, 4577);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(lo[d], -t3);
    EXPECT_EQ(hi[d], t3);
  }
  // so is a line whose limits reach TOL(3)
  double line[6] = {1, 0, 0, 0, 0, 0}, limits[3] = {-t3, t3, 0};
  I4 unbounded = 0;
  ASSERT_EQ(defln(0, line, limits, 0, unbounded, ier), 0);
  EXPECT_EQ(ysrxyz(num(unbounded), lo, hi, ier), 1);
  EXPECT_EQ(ier, 4577);
  // a conic: its exact extremes; a surface: every point inside; a point
  const Curves c;
  ASSERT_EQ(ysrxyz(num(c.halfCircle.element), lo, hi, ier), 0);
  const double expectLo[3] = {2 - t1, 5 - t1, -t1}, expectHi[3] = {8 + t1, 8 + t1, t1};
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(lo[d], expectLo[d], 1e-12);
    EXPECT_NEAR(hi[d], expectHi[d], 1e-12);
  }
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 6}, 2.0);
  ASSERT_EQ(ysrxyz(num(cyl.surface), lo, hi, ier), 0);
  EXPECT_LE(lo[0], -2 - t1);
  EXPECT_GE(hi[2], 6 + t1);
  EXPECT_LT(hi[0], 2.5);
  const I4 point = hostmodel::point({1, 2, 3});
  ASSERT_EQ(ysrxyz(num(point), lo, hi, ier), 0);
  EXPECT_NEAR(lo[1], 2 - t1, 1e-15);
  EXPECT_NEAR(hi[1], 2 + t1, 1e-15);
  // a face: its stored box (zone 180), widened; none stored: a record missing
  EXPECT_EQ(ysrxyz(num(box.faces[5]), lo, hi, ier), 1);
  EXPECT_EQ(ier, 27);
  rec::XyzBoxZone stored{1, 0, {0.0f, 2.0f, 0.0f, 3.0f, 4.0f, 4.0f}};
  I4 address = 0;
  const std::int8_t no = 0;
  ASSERT_EQ(moddes(box.faces[5], 180, 4, &stored, no, address, ier), 0);
  ASSERT_EQ(ysrxyz(num(box.faces[5]), lo, hi, ier), 0);
  const double faceLo[3] = {0, 0, 4}, faceHi[3] = {2, 3, 4};
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(lo[d], faceLo[d] - t1, 1e-12);
    EXPECT_NEAR(hi[d], faceHi[d] + t1, 1e-12);
  }
  // a number that does not convert; a volume
  EXPECT_EQ(ysrxyz(-1, lo, hi, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(ysrxyz(num(box.volume), lo, hi, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(GeometryConstructQueries, GeneralForms) {
  const Curves c;
  I4 words = 0, arcs = 0, limits = 0, limitsWords = 0, count = 0, subtype = 0;
  // a conic: its general form made once and kept as zone 24
  EXPECT_EQ(geotest::zone(c.halfCircle.geometry, 24), nullptr);
  ASSERT_EQ(adrcr3(c.halfCircle.element, words, arcs, limits, limitsWords, count, subtype), 1);
  I4 address = 0, zoneWords = 0;
  ASSERT_EQ(adres1(c.halfCircle.geometry, 24, address, zoneWords), 0);
  EXPECT_EQ(arcs, address);
  EXPECT_EQ(limits, address + words);
  EXPECT_EQ(zoneWords, words + 3);
  EXPECT_EQ(limitsWords, 3);
  EXPECT_EQ(count, 2);  // two quarter turns
  const std::byte* record = blk::zoneStart(arcs);
  const auto whole = rec::load<rec::EdgeLimits>(blk::zoneStart(limits));
  EXPECT_EQ(whole.firstArc, 1);
  EXPECT_EQ(whole.lastArc, 2);
  for (int k = 0; k <= 16; ++k) {
    const double th = kPi * k / 16;
    const Point3 p = spacePoint(Words(reinterpret_cast<const std::uint64_t*>(record),
                                      reinterpret_cast<const std::uint64_t*>(record) + words),
                                k < 8 ? 1 : 2, k < 8 ? k / 8.0 : (k - 8) / 8.0);
    EXPECT_LT(dist(p, {5 + 3 * std::cos(th), 5 + 3 * std::sin(th), 0}), blk::TOL(1) / 10) << k;
  }
  I4 again[6] = {};
  ASSERT_EQ(adrcrv(c.halfCircle.geometry, again[0], again[1], again[2], again[3], again[4], again[5]), 1);
  EXPECT_EQ(again[1], arcs);  // the same zone, not made again
  EXPECT_EQ(again[0], words);
  // a general curve: its zones 2 and 3
  ASSERT_EQ(adrcr3(c.bent.element, words, arcs, limits, limitsWords, count, subtype), 1);
  I4 z2 = 0, z2Words = 0, z3 = 0, z3Words = 0;
  adres1(c.bent.geometry, 2, z2, z2Words);
  adres1(c.bent.geometry, 3, z3, z3Words);
  EXPECT_EQ(arcs, z2);
  EXPECT_EQ(words, z2Words);
  EXPECT_EQ(limits, z3);
  EXPECT_EQ(limitsWords, z3Words);
  EXPECT_EQ(count, 2);
  // a line: one straight arc from its start to its end, kept as zone 24 (the general join
  // splices lines too); a plane has no general form; a curve without its limits is missing one
  ASSERT_EQ(adrcr3(c.line.element, words, arcs, limits, limitsWords, count, subtype), 1);
  ASSERT_EQ(adres1(c.line.geometry, 24, address, zoneWords), 0);
  EXPECT_EQ(arcs, address);
  EXPECT_EQ(words, 11);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(limitsWords, 3);
  const auto* kept = reinterpret_cast<const std::uint64_t*>(geotest::requiredZone(c.line.geometry, 24));
  const Words straight(kept, kept + 11);
  for (int k = 0; k <= 4; ++k) {
    const Point3 p = spacePoint(straight, 1, k / 4.0);
    EXPECT_LT(dist(p, {3 * k / 4.0, 4 * k / 4.0, 0}), 1e-12) << k;
  }
  EXPECT_EQ(adrcr3(c.plane, words, arcs, limits, limitsWords, count, subtype), 0);
  const auto bare = hostmodel::curve(spaceCurve({segment({0, 0, 0}, {1, 0, 0})}), geomrec::edgeLimits(1, 1, 0, 1));
  I4 ier = 0;
  const std::int8_t no = 0;
  ASSERT_EQ(supdes(bare.geometry, 3, no, ier), 0);
  EXPECT_EQ(adrcr3(bare.element, words, arcs, limits, limitsWords, count, subtype), 2);
  EXPECT_EQ(words, 0);
}

TEST_F(GeometryConstructQueries, EndsAndUnitTangents) {
  const Curves c;
  struct Case {
    const char* what;
    I4 element;
    Point3 start, end, ts, te;
  };
  const Case cases[] = {
      {"half circle", c.halfCircle.element, {8, 5, 0}, {2, 5, 0}, {0, 1, 0}, {0, -1, 0}},
      {"line", c.line.element, {0, 0, 0}, {3, 4, 0}, {0.6, 0.8, 0}, {0.6, 0.8, 0}},
      {"general curve", c.bent.element, {1, 0, 0}, {2, 3, 0}, {1, 0, 0}, {0, 1, 0}},
      {"ellipse", c.ellipse.geometry, {2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 1, 0}},
  };
  for (const Case& k : cases) {
    double ends[6] = {}, tangents[6] = {};
    I4 code = -1;
    ASSERT_EQ(tmnextg(100, k.element, nullptr, nullptr, ends, tangents, code), 0) << k.what;
    EXPECT_EQ(code, 0);
    EXPECT_LT(dist(at(ends), k.start), 1e-12) << k.what;
    EXPECT_LT(dist(at(ends + 3), k.end), 1e-12) << k.what;
    EXPECT_LT(dist(at(tangents), k.ts), 1e-12) << k.what;
    EXPECT_LT(dist(at(tangents + 3), k.te), 1e-12) << k.what;
  }
  // an edge: its ends on its support, the tangents along it
  const auto box = hostmodel::box({0, 0, 0}, {2, 3, 4});
  double ends[6], tangents[6], e[6];
  I4 code = -1, ier = 0;
  ASSERT_EQ(tmnextg(100, box.edges[2][0], nullptr, nullptr, ends, tangents, code), 0);
  ASSERT_EQ(tmnext(box.edges[2][0], e, ier), 0);
  EXPECT_LT(dist(at(ends), at(e)), 1e-15);
  EXPECT_LT(dist(at(tangents), unit(sub(at(e + 3), at(e)))), 1e-15);
  EXPECT_EQ(tmnextg(100, box.faces[0], nullptr, nullptr, ends, tangents, code), 1);
  EXPECT_EQ(code, 27);
  EXPECT_EQ(tmnextg(100, 987654, nullptr, nullptr, ends, tangents, code), 1);
  EXPECT_EQ(code, 14);

  // extmn1 on the member records: as tmnextg
  const std::byte* frame = requiredZone(c.plane, 2);
  struct Member {
    I4 type;
    const void *g, *l, *x;
    I4 element;
  };
  const Member members[] = {
      {246, requiredZone(c.line.geometry, 2), requiredZone(c.line.geometry, 3), nullptr, c.line.element},
      {247, requiredZone(c.bent.geometry, 2), requiredZone(c.bent.geometry, 3), nullptr, c.bent.element},
      {248, requiredZone(c.halfCircle.geometry, 2), nullptr, frame, c.halfCircle.element}};
  for (const Member& m : members) {
    I4 a1 = 0, a2 = 0;
    double t1 = 0, t2 = 0, p[3], q[3], tp[3], tq[3];
    ASSERT_EQ(extmn1(m.type, m.g, m.l, m.type == 248 ? 4 : 0, m.x, a1, a2, t1, t2, p, q, tp, tq), 0) << m.type;
    ASSERT_EQ(tmnextg(100, m.element, nullptr, nullptr, ends, tangents, code), 0);
    EXPECT_LT(dist(at(p), at(ends)), 1e-15);
    EXPECT_LT(dist(at(q), at(ends + 3)), 1e-15);
    EXPECT_LT(dist(at(tp), at(tangents)), 1e-15);
    EXPECT_LT(dist(at(tq), at(tangents + 3)), 1e-15);
  }
  I4 a1 = 0, a2 = 0;
  double t1 = 0, t2 = 0, p[3], q[3], tp[3], tq[3];
  EXPECT_EQ(extmn1(248, members[2].g, nullptr, 4, nullptr, a1, a2, t1, t2, p, q, tp, tq), 1);  // no frame
  EXPECT_EQ(extmn1(249, members[1].g, members[1].l, 0, nullptr, a1, a2, t1, t2, p, q, tp, tq), 1);
}

// A composite curve (12) of the members (geometric elements whose owners are erased, as a
// composite curve holds them), zone 2 with their sense bits (1 reversed).
I4 composite(const std::vector<hostmodel::Wire>& wires, const std::vector<bool>& reversed) {
  std::vector<I4> members;
  for (const auto& w : wires) {
    supele(w.element);
    members.push_back(w.geometry);
  }
  return compositeOf(members, reversed);
}

TEST_F(GeometryConstructQueries, FreeEndsOfCompositeCurves) {
  // members (0,0,0)-(1,0,0), (1,1,0)-(1,0,0) and (1,1,0)-(0,0,0), the first `count` of them
  struct Case {
    const char* what;
    std::size_t count;
    std::vector<bool> reversed;
    I4 n;
    Point3 p1, p2;
  };
  const Case cases[] = {
      {"open chain", 2, {false, true}, 2, {0, 0, 0}, {1, 1, 0}},
      {"closed triangle", 3, {false, true, false}, 1, {0, 0, 0}, {0, 0, 0}},
      {"one member reversed", 1, {true}, 2, {1, 0, 0}, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    // a member belongs to one composite curve: a fresh model per case
    host::reset();
    const auto m1 = hostmodel::line({0, 0, 0}, {1, 0, 0});
    const auto m2 = hostmodel::line({1, 1, 0}, {1, 0, 0});
    const auto m3 = hostmodel::line({1, 1, 0}, {0, 0, 0});
    const std::vector<hostmodel::Wire> all = {m1, m2, m3};
    const std::vector<hostmodel::Wire> wires(all.begin(), all.begin() + I4(k.count));
    const I4 c = composite(wires, k.reversed);
    const I4 first = wires.front().geometry, last = wires.back().geometry;
    I4 ends[4] = {}, n = -1;
    double p1[3], p2[3];
    ASSERT_EQ(ccvext(c, ends, n, p1, p2), 0) << k.what;
    EXPECT_EQ(n, k.n) << k.what;
    EXPECT_LT(dist(at(p1), k.p1), 1e-15) << k.what;
    EXPECT_LT(dist(at(p2), k.p2), 1e-15) << k.what;
    EXPECT_EQ(ends[0], first);
    EXPECT_EQ(ends[1], k.reversed.front() ? -1 : 1);
    EXPECT_EQ(ends[2], last);
    EXPECT_EQ(ends[3], k.reversed.back() ? -1 : 1);
  }
  I4 ends[4], n = 0;
  double p1[3], p2[3];
  const auto l = hostmodel::line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(ccvext(l.element, ends, n, p1, p2), 1);
}

TEST_F(GeometryConstructQueries, KnotIntervals) {
  // knots 0, 1, 2, 3 of a cubic, clamped: three intervals
  const double knots[] = {0, 1, 2, 3};
  const I4 clamped[] = {4, 1, 1, 4};
  struct Case {
    double value;
    I4 result, patch, ier;
  };
  const Case cases[] = {{0.0, 0, 1, 0}, {0.5, 0, 1, 0}, {1.0, 0, 2, 0}, {1.5, 0, 2, 0},
                        {2.999, 0, 3, 0}, {3.0, 0, 3, 0}, {3.5, 1, -7, 23}, {-0.1, 1, -7, 23}};
  for (const Case& k : cases) {
    I4 patch = -7, ier = -1;
    EXPECT_EQ(fndar1(0, 1, k.value, 3, 4, knots, clamped, 1, patch, ier), k.result) << k.value;
    EXPECT_EQ(patch, k.patch) << k.value;
    EXPECT_EQ(ier, k.ier) << k.value;
  }
  // unclamped knots 0..5 of a quadratic: the used knots run from 2 to 3, patches from there
  const double open[] = {0, 1, 2, 3, 4, 5};
  const I4 single[] = {1, 1, 1, 1, 1, 1};
  I4 patch = 0, ier = -1;
  ASSERT_EQ(fndar1(0, 1, 2.5, 2, 6, open, single, 1, patch, ier), 0);
  EXPECT_EQ(patch, 1);
  ASSERT_EQ(fndar1(0, 1, 3.0, 2, 6, open, single, 1, patch, ier), 0);
  EXPECT_EQ(patch, 1);
  EXPECT_EQ(fndar1(0, 1, 1.5, 2, 6, open, single, 1, patch, ier), 1);  // before the used knots
  EXPECT_EQ(ier, 23);
}

}  // namespace
