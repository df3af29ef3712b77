// Test models read back through the element database routines as the loader reads them:
// faces of the solid, loops and edge senses, supports, twins on the 124 rings, closure and
// orientation (the enclosed volume by the divergence theorem).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "classify/classify.h"
#include "host/geometry/eval.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "support/solidreading.h"

namespace {

using rec::Point3;
using testsupport::checkTwins;
using testsupport::dist;
using testsupport::partsOf;
using testsupport::Reading;
using testsupport::readSolid;
using testsupport::ringOf;
using testsupport::typeOf;
using testsupport::zoneOf;
constexpr double kPi = std::numbers::pi;

class Model : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};


struct SolidCase {
  const char* name;
  std::function<I4()> build;
  std::size_t faces, edges;
  double volume;
  std::vector<int> senses;
};

TEST_F(Model, SolidsAreClosedAndOrientedAsTheLoaderReadsThem) {
  const SolidCase cases[] = {
      {"box", [] { return hostmodel::box({1, 2, 3}, {4, 6, 8}).volume; }, 6, 24, 60.0, {1, 1, 1, 1, 1, 1}},
      {"box as VEL", [] { return hostmodel::box({-1, -1, -1}, {1, 2, 3}, true).volume; }, 6, 24, 24.0,
       {1, 1, 1, 1, 1, 1}},
      {"cylinder", [] { return hostmodel::cylinder({1, 0, 0}, {2, 2, 2}, 0.75).volume; }, 4, 12,
       kPi * 0.75 * 0.75 * 3.0, {1, 1, 1, 1}},
      {"box with hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume; }, 8,
       36, 24.0 - kPi * 2.0, {1, 1, 1, 1, 1, 1, -1, -1}},
      {"box with disc insets", [] { return hostmodel::boxWithDiscs({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume; }, 8,
       28, 24.0, std::vector<int>(8, 1)},
      {"cylinder of two half faces on two surfaces",
       [] { return hostmodel::cylinder({1, 0, 0}, {2, 2, 2}, 0.75, true).volume; }, 4, 12, kPi * 0.75 * 0.75 * 3.0,
       {1, 1, 1, 1}},
      {"bad input: one-face cylinder", [] { return hostmodel::oneFaceCylinder({1, 0, 0}, {2, 2, 2}, 0.75).volume; },
       3, 10, kPi * 0.75 * 0.75 * 3.0, {1, 1, 1}},
      {"bad input: one-face cylinder of closed circles",
       [] { return hostmodel::oneFaceClosedCylinder({1, 0, 0}, {2, 2, 2}, 0.75).volume; }, 3, 6,
       kPi * 0.75 * 0.75 * 3.0, {1, 1, 1}},
      {"box of tiles on planes of their own", [] { return hostmodel::tiledBoxOfPlanes({0, 0, 0}, {2, 3, 4}, 2).volume; },
       24, 96, 24.0, std::vector<int>(24, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const I4 solid = c.build();
    const Reading r = readSolid(solid);
    EXPECT_EQ(r.faceSenses.size(), c.faces);
    EXPECT_EQ(r.uses.size(), c.edges);
    EXPECT_EQ(r.faceSenses, c.senses);
    EXPECT_NEAR(r.volume, c.volume, 1e-9 * c.volume);
    checkTwins(r);
    EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});
  }
}

TEST_F(Model, BoxFollowsTheFixtureTable) {
  const auto b = hostmodel::box({0, 0, 0}, {2, 3, 4});
  EXPECT_EQ(typeOf(b.volume), 7);
  I4 length = 0;
  const std::byte* z = zoneOf(b.volume, 2, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 2);
  const std::int16_t head[4] = {1, 6, 0, 0};
  EXPECT_EQ(std::memcmp(z, head, 8), 0);
  const unsigned char senses[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(std::memcmp(z + 8, senses, 8), 0);
  EXPECT_EQ(partsOf(b.volume), std::vector<I4>(b.faces.begin(), b.faces.end()));
  // outward normals u x v of the six planes, in face order
  const Point3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int f = 0; f < 6; ++f) {
    const auto p = rec::load<rec::PlaneRecord>(zoneOf(b.planes[std::size_t(f)], 2));
    EXPECT_LT(dist(geo::cross(p.u(), p.v()), normals[f]), 1e-15) << f;
    I4 support = 0, type = 0;
    EXPECT_EQ(recfon(b.faces[std::size_t(f)], support, type), 0);
    EXPECT_EQ(support, b.planes[std::size_t(f)]);
    EXPECT_EQ(type, 4);
    const std::byte* loops = zoneOf(b.faces[std::size_t(f)], 2);
    const std::int16_t oneLoop[4] = {1, 4, 0, 0};
    EXPECT_EQ(std::memcmp(loops, oneLoop, 8), 0);
    EXPECT_EQ(partsOf(b.faces[std::size_t(f)]),
              std::vector<I4>(b.edges[std::size_t(f)].begin(), b.edges[std::size_t(f)].end()));
  }
  // each wire's 124 ring: the line geometry, then the edge of the face made first, then the
  // other; both edges have the wire's line element as synonym
  for (const auto& w : b.wires) {
    EXPECT_EQ(typeOf(w.element), 2);
    EXPECT_EQ(typeOf(w.geometry), 246);
    const std::vector<I4> ring = ringOf(124, w.geometry);
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_LT(ring[0], ring[1]);
    for (const I4 e : ring) {
      I4 s = 0;
      EXPECT_EQ(recsyn(e, s), 0);
      EXPECT_EQ(s, w.element);
    }
    // the line runs from the lower-numbered corner to the higher: towards +x, +y or +z
    const auto line = rec::load<rec::LineRecord>(zoneOf(w.geometry, 2));
    EXPECT_EQ(line.direction[0] + line.direction[1] + line.direction[2], 1.0);
  }
}

TEST_F(Model, VelCarriesTheDescriptorAndTheSkinSenseRecord) {
  const auto b = hostmodel::box({-1, -2, -3}, {1, 2, 3}, true);
  EXPECT_EQ(typeOf(b.volume), 254);
  I4 length = 0;
  const std::byte* z = zoneOf(b.volume, 2, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 5 + 2 + 3);
  const auto head = rec::load<rec::VolumeDescriptorHead>(z);
  EXPECT_EQ(head.blocks, 1);
  EXPECT_EQ(head.producer, 0);
  EXPECT_EQ(head.box.xmin, -1.0f);
  EXPECT_EQ(head.box.ymax, 2.0f);
  EXPECT_EQ(head.box.zmin, -3.0f);
  const auto block = rec::load<rec::VolumeBlockHead>(z, 6);
  EXPECT_EQ(block.step, 5);
  EXPECT_EQ(block.faces, 6);
  for (I4 k = 1; k <= 6; ++k) EXPECT_EQ(rec::i32at(rec::word(z, 6), rec::VolumeBlockHead::positionByte(k)), k);
  const std::byte* senses = zoneOf(b.volume, 59, &length);
  ASSERT_NE(senses, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(rec::BoundaryRecord::faces(senses, 1), 6);
  EXPECT_EQ(rec::BoundaryRecord::senseCode(senses, 6), -1);
}

TEST_F(Model, CylinderSupportsAndLoops) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  I4 support = 0, type = 0;
  EXPECT_EQ(recfon(c.faces[0], support, type), 0);
  EXPECT_EQ(support, c.surface);
  EXPECT_EQ(type, 5);
  const std::byte* canonical = zoneOf(c.surface, 51);
  ASSERT_NE(canonical, nullptr);
  EXPECT_EQ(rec::i16at(canonical, 0), 7);
  const auto grid = rec::load<rec::PatchSurfaceRecord>(zoneOf(c.surface, 2));
  EXPECT_EQ(grid.nu, 4);
  EXPECT_EQ(grid.nv, 1);
  EXPECT_EQ(recfon(c.faces[1], support, type), 0);
  EXPECT_EQ(support, c.surface);
  // each half's loop: a side, its bottom half (2 arcs), the other side, its top half
  const I4 arcs[4] = {1, 2, 1, 2};
  for (std::size_t h = 0; h < 2; ++h)
    for (std::size_t k = 0; k < 4; ++k) {
      const std::byte* curve = zoneOf(c.lateralEdges[h][k], 2);
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(rec::load<rec::CurveHead>(curve).arcs, arcs[k]);
    }
  // the seam ring holds the line and the seam edges of both halves (the first's side at
  // angle 0, the second's at 2 pi); the middle ring the line at pi and the sides there
  EXPECT_EQ(ringOf(124, c.seam.geometry), (std::vector<I4>{c.lateralEdges[0][0], c.lateralEdges[1][2]}));
  EXPECT_EQ(ringOf(124, c.middle.geometry), (std::vector<I4>{c.lateralEdges[0][2], c.lateralEdges[1][0]}));
  // circles: canonical arcs on subtype-24 planes, half a turn each
  for (const auto& w : {c.bottomArcs[0], c.bottomArcs[1], c.topArcs[0], c.topArcs[1]}) {
    EXPECT_EQ(typeOf(w.geometry), 248);
    I4 plane = 0, planeType = 0, subtype = 0, t = 0;
    EXPECT_EQ(recfon(w.geometry, plane, planeType), 0);
    lectyp(plane, t, subtype);
    EXPECT_EQ(subtype, 24);
    const auto cc = rec::load<rec::CanonicalCurveRecord>(zoneOf(w.geometry, 2));
    EXPECT_EQ(cc.e, 0.0);
    EXPECT_EQ(cc.a, 1.0);
    EXPECT_NEAR(cc.t2 - cc.t1, kPi, 1e-15);
  }
  // the disc faces: one loop of two edges of two arcs of order 10
  for (const I4 f : {c.faces[2], c.faces[3]}) {
    const std::byte* loops = zoneOf(f, 2);
    ASSERT_NE(loops, nullptr);
    EXPECT_EQ(rec::FaceLoopTable::loops(loops), 1);
    EXPECT_EQ(rec::FaceLoopTable::edges(loops, 1), 2);
  }
  const std::byte* arc = rec::word(zoneOf(c.topEdges[0], 2), 2);
  EXPECT_EQ(rec::load<rec::ArcHeader>(arc).order, 10);
}

TEST_F(Model, HoleFacesHaveAnInnerLoopRunningClockwise) {
  const auto b = hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {2, 2}, 1.0);
  const Reading r = readSolid(b.volume);
  ASSERT_EQ(r.loopFlags.size(), 8u);
  // the two half circles run as their arcs do: clockwise about the bottom's normal (a hole
  // as it stands), counter-clockwise about the top's (turned round by the loader)
  EXPECT_EQ(r.loopFlags[4], (std::vector<bool>{true, false}));
  EXPECT_EQ(r.loopFlags[5], (std::vector<bool>{true, true}));
  EXPECT_EQ(r.loopFlags[6], (std::vector<bool>{false}));  // the hole's halves, sense -1
  EXPECT_EQ(r.loopFlags[7], (std::vector<bool>{false}));
  const std::byte* z = zoneOf(b.volume, 2);
  EXPECT_EQ(std::to_integer<int>(z[8 + 6]), 0x00);
  EXPECT_EQ(std::to_integer<int>(z[8 + 7]), 0x00);
  EXPECT_EQ(std::to_integer<int>(z[8 + 5]), 0xFF);
  EXPECT_THROW(hostmodel::boxWithHole({0, 0, 0}, {4, 4, 1}, {0.5, 2}, 1.0), std::invalid_argument);
}

TEST_F(Model, SquareFaceSkinAndIdentity) {
  const I4 f = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  const std::vector<I4> edges = partsOf(f);
  ASSERT_EQ(edges.size(), 4u);
  for (const I4 e : edges) EXPECT_TRUE(ringOf(124, e).empty()) << "no twins";
  I4 length = 0;
  const std::byte* seg = zoneOf(edges[1], 2, &length);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(rec::f64w(seg, 4), 2.0);  // from (2, 0)
  EXPECT_EQ(rec::f64w(seg, 7), 1.0);  // to (2, 1): dv = 1

  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 s = hostmodel::skin({b.faces[0], b.faces[3]}, {1, -1});
  EXPECT_EQ(typeOf(s), 13);
  const std::byte* z = zoneOf(s, 31, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(rec::SkinOrientation::head(z), 0);
  EXPECT_EQ(rec::SkinOrientation::value(z, 1), 1.0f);
  EXPECT_EQ(rec::SkinOrientation::value(z, 2), -1.0f);
  EXPECT_EQ(partsOf(s), (std::vector<I4>{b.faces[0], b.faces[3]}));

  EXPECT_EQ(hostmodel::ptr(hostmodel::num(f)), f);
  EXPECT_NE(hostmodel::num(f), f);
  EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});
}

TEST_F(Model, ARefusedCreationThrows) {
  hosttest::refuseDefinitions(5);
  EXPECT_THROW(hostmodel::box({0, 0, 0}, {1, 1, 1}), std::runtime_error);
}

TEST_F(Model, ContourRingHoldsTheWiresGeometryInCompositeMemberForm) {
  const auto l1 = hostmodel::line({0, 0, 0}, {10, 0, 0}), l2 = hostmodel::line({10, 5, 0}, {10, 0, 0});
  const auto l3 = hostmodel::line({10, 5, 0}, {0, 5, 0}), l4 = hostmodel::line({0, 5, 0}, {0, 0, 0});
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 edge = hostmodel::segment(plane, {0, 0}, {10, 0}, l1.geometry);
  // Members as Wire elements or as geometric elements that still share a ring with theirs.
  const I4 c = hostmodel::contour({l1.element, l2.geometry, l3.element, l4.element}, {1, -1, 1, 1});
  EXPECT_EQ(typeOf(c), 12);
  I4 length = 0;
  const std::byte* z = zoneOf(c, 2, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 1);
  using C = rec::CompositeCurveRecord;
  EXPECT_EQ(C::members(z), 4);
  EXPECT_EQ(rec::get<std::uint8_t>(z, 2), 0x40);  // member 2 reversed
  // The contour's ring holds the contour and its members only; the line elements are gone.
  EXPECT_EQ(ringOf(122, c), (std::vector<I4>{l1.geometry, l2.geometry, l3.geometry, l4.geometry}));
  for (const I4 owner : {l1.element, l2.element, l3.element, l4.element}) EXPECT_EQ(lecefa(owner), -1);
  // Composite-member form: the limits twice, on the line and on its edge.
  for (const I4 e : {l2.geometry, edge}) {
    const std::byte* limits = zoneOf(e, 3, &length);
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(std::memcmp(limits, limits + 24, 24), 0);
  }
  EXPECT_EQ(ringOf(124, l1.geometry), std::vector<I4>{edge});
  EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});
  // The senses that chain the rectangle's members end to end are the contour's own.
  {
    const I4 members[4] = {l1.geometry, l2.geometry, l3.geometry, l4.geometry};
    I4 senses[4] = {}, ier = -1;
    sensco(members, 4, senses, 1e-6, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(std::vector<I4>(senses, senses + 4), (std::vector<I4>{1, -1, 1, 1}));
  }

  // A conic keeps its range after its seven words.
  const I4 shared = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  const auto circle = hostmodel::conic(geomrec::words(rec::CanonicalCurveRecord{0, 4, 2, 2, 0, 0.5, 6.0}), shared);
  const I4 round = hostmodel::contour({circle.element}, {1});
  const std::byte* canonical = zoneOf(circle.geometry, 2, &length);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(rec::f64w(canonical, 8), 0.5);
  EXPECT_EQ(rec::f64w(canonical, 9), 6.0);
  EXPECT_EQ(ringOf(122, round), std::vector<I4>{circle.geometry});

  // A prism profile: the contour and the circle as its two contours, the axis and planes in
  // words 4-18, the counts at byte 144.
  using P = rec::ContourProfile;
  hostmodel::Words words(19, 0);
  rec::setI16(words.data(), P::kOptionByte, 3);
  const R8 frame[15] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, -4, 0, 0, 1, 0};  // axis, z = 0, z = 4, profile z = 0
  for (int k = 0; k < 15; ++k) rec::setF64w(words.data(), P::kAxisWord + k, frame[k]);
  const I4 prism = hostmodel::profile(4, {{c}, {round}}, words);
  EXPECT_EQ(typeOf(prism), 255);
  EXPECT_EQ(partsOf(prism), (std::vector<I4>{c, round}));
  const std::byte* record = zoneOf(prism, 14, &length);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(length, 19);
  EXPECT_EQ(P::contours(record, 4), 2);
  EXPECT_EQ(P::parts(record, 4, 1), 1);
  EXPECT_EQ(P::parts(record, 4, 2), 1);
  EXPECT_EQ(rec::i16at(record, P::kOptionByte), 3);
  EXPECT_EQ(rec::f64w(record, P::kPlane2Word + 3), -4.0);
  EXPECT_EQ(rec::f64w(record, P::kProfilePlaneWord + 2), 1.0);
  // Subtype 10 with the lines of one contour: the count at byte 120.
  const auto m1 = hostmodel::line({0, 0, 0}, {1, 0, 0}), m2 = hostmodel::line({1, 0, 0}, {0, 1, 0});
  const I4 flat = hostmodel::profile(10, {{m1.element, m2.element}});
  record = zoneOf(flat, 14, &length);
  EXPECT_EQ(length, P::words(10, 1));
  EXPECT_EQ(P::contours(record, 10), 1);
  EXPECT_EQ(P::parts(record, 10, 1), 2);
  EXPECT_EQ(hosttest::checkStore(), std::vector<std::string>{});

  // A used line element cannot give up its geometry; a face is no member.
  EXPECT_THROW(hostmodel::contour({m1.element}, {1}), std::invalid_argument);
  EXPECT_THROW(hostmodel::contour({hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1)}, {1}),
               std::invalid_argument);
  EXPECT_THROW(hostmodel::contour({m2.geometry, m2.geometry}, {1, 1}), std::invalid_argument);
}

}  // namespace
