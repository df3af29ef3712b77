// Mass properties of volumes and skins (ansvo, ansvo1, with ansvol, ansvo2 and fifase under
// them): closed forms, the solids' own reading, Boolean results, voids, shells, refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/massproperty.h"
#include "construct/construct.h"
#include "elements/forms.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "tests/support/refusal.h"
#include "tests/support/solidreading.h"
#include "tests/support/sweope.h"

namespace {

using analysis::MassPropertyRecord;
using Tensor = std::array<R8, 6>;
using Point = std::array<R8, 3>;
using hostmodel::V3;

constexpr R8 kPi = std::numbers::pi;
constexpr std::uint64_t kCallerValue = 0x0fedcba987654321ULL;

class VolumeProperties : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

struct Answer {
  I4 result = -1, ier = -1, n = -1;
  std::vector<R8> record;
  MassPropertyRecord head{};
  R8 component(I4 k) const { return record[std::size_t(11 + k)]; }
};

Answer measure(I4 solid, bool shellEntry = false) {
  Answer a;
  a.record.assign(40, -7.0);
  a.result = shellEntry ? ansvo1(solid, a.n, &kCallerValue, a.record.data(), a.ier)
                        : ansvo(solid, a.n, &kCallerValue, a.record.data(), a.ier);
  std::memcpy(&a.head, a.record.data(), sizeof a.head);
  return a;
}

struct Expected {
  R8 size;
  Point centre;
  Tensor tensor;
  R8 extra;
  std::vector<R8> components;
};

// The whole record against the expected values, relative to the size's scale.
void expectRecord(const Answer& a, const Expected& e, R8 relative) {
  ASSERT_EQ(a.result, 0) << "IER " << a.ier;
  EXPECT_EQ(a.ier, 0);
  ASSERT_EQ(a.n, I4(e.components.size()));
  const R8 length = std::cbrt(std::fabs(e.size));
  EXPECT_NEAR(a.head.size, e.size, relative * e.size);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.head.centre[c], e.centre[std::size_t(c)], relative * length) << "centre " << c;
  const R8 t[6] = {a.head.tensor.xx, a.head.tensor.yy, a.head.tensor.zz, a.head.tensor.yz, a.head.tensor.xz, a.head.tensor.xy};
  R8 scale = 0;
  for (const R8 x : e.tensor) scale = std::max(scale, std::fabs(x));
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(t[c], e.tensor[std::size_t(c)], relative * scale) << "tensor " << c;
  EXPECT_NEAR(a.head.extra, e.extra, relative * std::max(1.0, e.extra));
  for (std::size_t k = 0; k < e.components.size(); ++k)
    EXPECT_NEAR(a.component(I4(k + 1)), e.components[k], relative * e.components[k]) << "component " << k + 1;
  std::uint64_t copied = 0;
  std::memcpy(&copied, &a.record[12 + e.components.size()], 8);
  EXPECT_EQ(copied, kCallerValue);
  EXPECT_EQ(a.record[13 + e.components.size()], 0.0);
  EXPECT_EQ(a.record[14 + e.components.size()], -7.0) << "written past the record";
  unsigned char bytes[8];
  std::memcpy(bytes, a.record.data(), 8);
  for (int k = 2; k < 8; ++k) EXPECT_EQ(bytes[k], 0);
}

// The work words of a solid's faces, their edges and supports: all 0.
void expectWordsCleared(I4 solid) {
  auto word = [](I4 e) {
    I4 w = 0;
    lecztr(e, w);
    return w;
  };
  std::vector<I4> faces = testsupport::partsOf(solid);
  if (testsupport::typeOf(solid) == 6) faces = {solid};
  for (const I4 f : faces) {
    EXPECT_EQ(word(f), 0) << "face " << f;
    I4 support = 0, kind = 0;
    recfon(f, support, kind);
    EXPECT_EQ(word(support), 0) << "support of face " << f;
    for (const I4 e : testsupport::partsOf(f)) EXPECT_EQ(word(e), 0) << "edge " << e;
  }
}

// The same words set to 0.
void clearWorkWords(I4 solid) {
  const I4 zero = 0;
  for (const I4 f : testsupport::partsOf(solid)) {
    modztr(f, zero, zero);
    I4 support = 0, kind = 0;
    recfon(f, support, kind);
    modztr(support, zero, zero);
    for (const I4 e : testsupport::partsOf(f)) modztr(e, zero, zero);
  }
}

// A box lo..hi about its centre: mass, diagonal, no products.
Tensor boxTensor(V3 lo, V3 hi, const Point& about) {
  const R8 a = hi.x - lo.x, b = hi.y - lo.y, c = hi.z - lo.z, m = a * b * c;
  const R8 dx = 0.5 * (lo.x + hi.x) - about[0], dy = 0.5 * (lo.y + hi.y) - about[1], dz = 0.5 * (lo.z + hi.z) - about[2];
  const R8 sx = m * (a * a / 12 + dx * dx), sy = m * (b * b / 12 + dy * dy), sz = m * (c * c / 12 + dz * dz);
  return {sy + sz, sx + sz, sx + sy, m * dy * dz, m * dx * dz, m * dx * dy};
}

TEST_F(VolumeProperties, ModelSolidsAgainstClosedFormsAndTheirReading) {
  const R8 box = 50000.0 / 3;
  struct Case {
    const char* name;
    std::function<I4()> build;
    Expected expected;
  };
  const std::vector<Case> cases = {
      {"box", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}).volume; },
       {1000, {5, 5, 5}, {box, box, box, 0, 0, 0}, 600, {1000}}},
      {"box as a VEL", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}, true).volume; },
       {1000, {5, 5, 5}, {box, box, box, 0, 0, 0}, 600, {1000}}},
      {"box of 2 x 2 tiles a side", [] { return hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 2).volume; },
       {1000, {5, 5, 5}, {box, box, box, 0, 0, 0}, 600, {1000}}},
      {"box of tiles on planes of their own", [] { return hostmodel::tiledBoxOfPlanes({0, 0, 0}, {10, 10, 10}, 2).volume; },
       {1000, {5, 5, 5}, {box, box, box, 0, 0, 0}, 600, {1000}}},
      {"cylinder", [] { return hostmodel::cylinder({5, 5, 0}, {5, 5, 10}, 3).volume; },
       {90 * kPi, {5, 5, 5}, {952.5 * kPi, 952.5 * kPi, 405 * kPi, 0, 0, 0}, 78 * kPi, {90 * kPi}}},
      {"cylinder of two surfaces", [] { return hostmodel::cylinder({5, 5, 0}, {5, 5, 10}, 3, true).volume; },
       {90 * kPi, {5, 5, 5}, {952.5 * kPi, 952.5 * kPi, 405 * kPi, 0, 0, 0}, 78 * kPi, {90 * kPi}}},
      // every edge's ends on the line x = 8, y = 5: the frame is taken across that line
      {"cylinder of closed circles", [] { return hostmodel::oneFaceClosedCylinder({5, 5, 0}, {5, 5, 10}, 3).volume; },
       {90 * kPi, {5, 5, 5}, {952.5 * kPi, 952.5 * kPi, 405 * kPi, 0, 0, 0}, 78 * kPi, {90 * kPi}}},
      {"box minus cylinder", [] { return hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3).volume; },
       {1000 - 90 * kPi,
        {5, 5, 5},
        {box - 952.5 * kPi, box - 952.5 * kPi, box - 405 * kPi, 0, 0, 0},
        600 + 42 * kPi,
        {1000 - 90 * kPi}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const I4 solid = c.build();
    const Answer a = measure(solid);
    expectRecord(a, c.expected, 1e-9);
    EXPECT_EQ(a.head.dominant, 1);
    EXPECT_NEAR(a.head.size, testsupport::readSolid(solid).volume, 1e-9 * a.head.size);
    expectWordsCleared(solid);
    // The shell entry measures a solid the same way.
    const Answer b = measure(solid, true);
    EXPECT_EQ(b.record, a.record);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// The cylinder r 3, h 10 along a slanted axis: its moments about the axis and across it.
TEST_F(VolumeProperties, TiltedCylinderHasItsMomentsAboutItsAxis) {
  const Point d = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  const V3 a{1, -2, 3}, b{a.x + 10 * d[0], a.y + 10 * d[1], a.z + 10 * d[2]};
  const I4 solid = hostmodel::cylinder(a, b, 3).volume;
  const Answer r = measure(solid);
  ASSERT_EQ(r.result, 0) << r.ier;
  EXPECT_NEAR(r.head.size, 90 * kPi, 1e-9 * 90 * kPi);
  EXPECT_NEAR(r.head.extra, 78 * kPi, 1e-9 * 78 * kPi);
  const Point centre = {a.x + 5 * d[0], a.y + 5 * d[1], a.z + 5 * d[2]};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.head.centre[c], centre[std::size_t(c)], 1e-9 * 10);
  R8 axes[9], moments[3];
  axipas(axes, moments, &r.head.tensor.xx);
  int along = -1;
  for (int k = 0; k < 3; ++k) {
    const R8 cosine = std::fabs(axes[3 * k] * d[0] + axes[3 * k + 1] * d[1] + axes[3 * k + 2] * d[2]);
    if (std::fabs(moments[k] - 405 * kPi) < 1e-6 * 405 * kPi) {
      along = k;
      EXPECT_NEAR(cosine, 1.0, 1e-9);
    } else {
      EXPECT_NEAR(moments[k], 952.5 * kPi, 1e-9 * 952.5 * kPi);
      EXPECT_NEAR(cosine, 0.0, 1e-6);
    }
  }
  EXPECT_GE(along, 0) << "no moment 405 pi";
  R8 about = 0;
  momies(axes, moments, d.data(), about);
  EXPECT_NEAR(about, 405 * kPi, 1e-9 * 405 * kPi);
}

// The box [0,10]^3 with the void [4,6]^3 as a second skin, its faces running either way and
// the void listed first or last: 992 every time, the outer skin dominant.
TEST_F(VolumeProperties, VoidIsSubtractedWhicheverWayItsFacesRun) {
  struct Case {
    int voidSense;
    bool voidFirst;
  };
  const R8 total = 992;
  const Point centre = {5, 5, 5};
  Tensor tensor = boxTensor({0, 0, 0}, {10, 10, 10}, centre);
  const Tensor hole = boxTensor({4, 4, 4}, {6, 6, 6}, centre);
  for (int c = 0; c < 6; ++c) tensor[std::size_t(c)] -= hole[std::size_t(c)];
  for (const Case c : {Case{-1, false}, Case{1, false}, Case{-1, true}, Case{1, true}}) {
    SCOPED_TRACE(testing::Message() << "void sense " << c.voidSense << " first " << c.voidFirst);
    host::reset();
    const auto outer = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto inner = hostmodel::box({4, 4, 4}, {6, 6, 6});
    std::vector<std::pair<I4, int>> o, v;
    for (const I4 f : outer.faces) o.emplace_back(f, 1);
    for (const I4 f : inner.faces) v.emplace_back(f, c.voidSense);
    const I4 solid = c.voidFirst ? hostmodel::volume({v, o}) : hostmodel::volume({o, v});
    const Answer a = measure(solid);
    const std::vector<R8> components = c.voidFirst ? std::vector<R8>{8, 1000} : std::vector<R8>{1000, 8};
    expectRecord(a, {total, centre, tensor, 600, components}, 1e-9);
    EXPECT_EQ(a.head.dominant, c.voidFirst ? 2 : 1);
    expectWordsCleared(solid);
  }
}

// Two skins of the same size cancel exactly: refused, traced, nothing left marked.
TEST_F(VolumeProperties, ZeroVolumeIsRefused) {
  const auto a = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  std::vector<std::pair<I4, int>> first, second;
  for (const I4 f : a.faces) first.emplace_back(f, 1);
  for (const I4 f : b.faces) second.emplace_back(f, 1);
  const I4 solid = hostmodel::volume({first, second});
  const Answer r = measure(solid);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.ier, 142);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "ANSVO   ");
  EXPECT_EQ(t->code, 142);
  expectWordsCleared(solid);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(VolumeProperties, RefusedElementsAndZones) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  // A face has no component zone for ansvo; a skin whose sense zone holds offsets is refused.
  const I4 offsetSkin = hostmodel::skin({box.faces[0]}, {1}, 2, {0.5f});
  for (const auto& [element, shell] : {std::pair{box.faces[0], false}, std::pair{offsetSkin, true}}) {
    const Answer a = measure(element, shell);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.ier, 142);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "ANSVO   ");
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// ansvo1 on faces and skins: the surface as a shell of unit density.
TEST_F(VolumeProperties, FacesAndSkinsAsShells) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const R8 top = 2500.0 / 3;
  // The box's surface about its centre: each side 100 at distance 5.
  const R8 side = 100.0 * 100 / 12;  // one side's second moment along one of its axes
  const R8 shellI = 2 * (2 * side) + 4 * (side + 100 * 25.0);
  struct Case {
    const char* name;
    I4 element;
    Expected expected;
  };
  const std::vector<Case> cases = {
      {"box top", box.faces[5], {100, {5, 5, 10}, {top, top, 2 * top, 0, 0, 0}, 0, {100}}},
      {"box skin", hostmodel::skin(std::vector<I4>(box.faces.begin(), box.faces.end()), {1, 1, 1, 1, 1, 1}),
       {600, {5, 5, 5}, {shellI, shellI, shellI, 0, 0, 0}, 0, {600}}},
      {"holed top", holed.faces[5],
       {100 - 9 * kPi, {5, 5, 10}, {top - 20.25 * kPi, top - 20.25 * kPi, 2 * top - 40.5 * kPi, 0, 0, 0}, 0,
        {100 - 9 * kPi}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = measure(c.element, true);
    expectRecord(a, c.expected, 1e-9);
    expectWordsCleared(c.element);
  }
  // A face measured by ansvo1 as ansfak measures it.
  for (const I4 face : {box.faces[5], holed.faces[5], holed.faces[6]}) {
    const Answer a = measure(face, true);
    std::vector<R8> plate(40, -7.0);
    I4 n = 0, ier = -1;
    ASSERT_EQ(ansfak(face, n, &kCallerValue, plate.data(), ier), 0);
    for (int k = 1; k < 11; ++k) EXPECT_NEAR(a.record[std::size_t(k)], plate[std::size_t(k)], 1e-9 * 1000) << k;
  }
}

// A skin whose faces take both senses (the hole's halves run against their support): its area
// as a shell counts every face positive.
TEST_F(VolumeProperties, ShellAreaDoesNotDependOnTheFacesSenses) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  std::vector<I4> faces(holed.faces.begin(), holed.faces.end());
  std::vector<int> senses;
  for (I4 k = 1; k <= I4(faces.size()); ++k) {
    I4 sense = 0, skin = 0, ier = 0;
    ASSERT_EQ(klborn(holed.volume, k, sense, skin, ier), 0);
    senses.push_back(sense);
  }
  ASSERT_NE(std::count(senses.begin(), senses.end(), -1), 0) << "the fixture needs faces of sense -1";
  const I4 skin = hostmodel::skin(faces, senses);
  const Answer a = measure(skin, true);
  ASSERT_EQ(a.result, 0) << a.ier;
  EXPECT_NEAR(a.head.size, 600 + 42 * kPi, 1e-9 * 600);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.head.centre[c], 5.0, 1e-9 * 10);
}

// Two squares on one plane sharing one edge element, which each runs its own way: each face
// reads its own sense of it, whether or not a face on another support meets the edge first.
TEST_F(VolumeProperties, SharedEdgeTakesEachFacesOwnSense) {
  const I4 pl = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 shared = hostmodel::segment(pl, {0, 5}, {10, 5});
  const I4 lower = hostmodel::face({{hostmodel::segment(pl, {0, 0}, {10, 0}), hostmodel::segment(pl, {10, 0}, {10, 5}),
                                     shared, hostmodel::segment(pl, {0, 5}, {0, 0})}});
  const I4 upper = hostmodel::face({{shared, hostmodel::segment(pl, {10, 5}, {10, 10}),
                                     hostmodel::segment(pl, {10, 10}, {0, 10}), hostmodel::segment(pl, {0, 10}, {0, 5})}});
  // A square standing on the shared edge's line, its edge there on the shared edge's chain.
  const I4 wall = hostmodel::plane({0, 5, 0}, {1, 0, 0}, {0, 0, 1});
  const I4 standing = hostmodel::face({{hostmodel::segment(wall, {0, 0}, {10, 0}, shared), hostmodel::segment(wall, {10, 0}, {10, 5}),
                                        hostmodel::segment(wall, {10, 5}, {0, 5}), hostmodel::segment(wall, {0, 5}, {0, 0})}});
  struct Case {
    std::vector<I4> faces;
    I4 lowerState, upperState;
    R8 area;
    Point centre;
  };
  const std::vector<Case> cases = {
      {{lower, upper}, 1, 2, 100, {5, 5, 0}},
      {{standing, lower, upper}, 1, 0, 150, {5, 5, 2.5 * 50 / 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faces.size());
    const I4 skin = hostmodel::skin(c.faces, std::vector<int>(c.faces.size(), 1));
    I4 neighbour = -1, state = -1;
    fifase(shared, skin, lower, neighbour, state);
    EXPECT_EQ(state, c.lowerState);
    fifase(shared, skin, upper, neighbour, state);
    EXPECT_EQ(state, c.upperState);
    const Answer a = measure(skin, true);
    ASSERT_EQ(a.result, 0) << a.ier;
    EXPECT_NEAR(a.head.size, c.area, 1e-9 * c.area);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.head.centre[k], c.centre[std::size_t(k)], 1e-9 * 10) << k;
    expectWordsCleared(skin);
  }
}

// Boolean results through sweope, measured and read back.
TEST_F(VolumeProperties, BooleanResults) {
  const R8 box = 50000.0 / 3;
  struct Case {
    const char* name;
    I4 opcode;
    bool cylinder;
    Expected expected;
    R8 relative;
  };
  const std::vector<Case> cases = {
      {"union", 1, false, {1875, {7.5, 7.5, 7.5}, {57812.5, 57812.5, 57812.5, 12500, 12500, 12500}, 1050, {1875}}, 1e-9},
      {"intersection", 2, false, {125, {7.5, 7.5, 7.5}, {3125.0 / 6, 3125.0 / 6, 3125.0 / 6, 0, 0, 0}, 150, {125}}, 1e-9},
      {"difference", 3, false,
       {875,
        {65.0 / 14, 65.0 / 14, 65.0 / 14},
        {603125.0 / 42, 603125.0 / 42, 603125.0 / 42, -6250.0 / 7, -6250.0 / 7, -6250.0 / 7},
        600,
        {875}},
       1e-9},
      {"box minus cylinder", 3, true,
       {1000 - 90 * kPi,
        {5, 5, 5},
        {box - 952.5 * kPi, box - 952.5 * kPi, box - 405 * kPi, 0, 0, 0},
        600 + 42 * kPi,
        {1000 - 90 * kPi}},
       1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const I4 a = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
    const I4 b = c.cylinder ? hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume
                            : hostmodel::box({5, 5, 5}, {15, 15, 15}).volume;
    std::vector<I4> results;
    ASSERT_EQ(testsupport::sweopeOf(c.opcode, a, b, results), 0);
    ASSERT_EQ(results.size(), 1u);
    const Answer r = measure(results[0]);
    expectRecord(r, c.expected, c.relative);
    EXPECT_NEAR(r.head.size, testsupport::readSolid(results[0], false).volume, 1e-9 * r.head.size);
    expectWordsCleared(results[0]);
  }
}

// The wedge of a ball of radius r about z between the azimuths 0 and a, closed by prxclo
// from its sphere face (bounded by the two meridians, its loop meeting both poles): the
// flat sides two half discs, or one disc for a = pi.  Volume 2 a r^3 / 3.
TEST_F(VolumeProperties, BallWedgesBoundedAtThePoles) {
  struct Case {
    R8 r, a;
  };
  for (const Case c : {Case{2, kPi / 3}, Case{2, kPi / 2}, Case{1.5, kPi}}) {
    SCOPED_TRACE(testing::Message() << "r " << c.r << " a " << c.a);
    host::reset();
    geomrec::Surface sphere = geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, c.r, -kPi / 2, kPi / 2, 0, c.a);
    const I4 surface = hostmodel::surface(sphere);
    I4 ier = 0;
    surdes(surface, 0, ier);
    const I4 holder = hostmodel::num(hostmodel::skin({surface}, {1}));
    const R8 identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    I4 solid = 0;
    prxclo(holder, 0, identity, 1, solid, ier);
    ASSERT_EQ(ier, 0);
    // About the origin: the first moments and second moments of the wedge.
    const R8 r3 = c.r * c.r * c.r, r4 = r3 * c.r, r5 = r4 * c.r, m = 2 * c.a * r3 / 3;
    const Point centre = {3 * kPi * c.r * std::sin(c.a) / (16 * c.a), 3 * kPi * c.r * (1 - std::cos(c.a)) / (16 * c.a), 0};
    const R8 xx = 4 * r5 / 15 * (c.a / 2 + std::sin(2 * c.a) / 4), yy = 4 * r5 / 15 * (c.a / 2 - std::sin(2 * c.a) / 4),
             zz = 2 * c.a * r5 / 15, xy = 2 * r5 / 15 * std::sin(c.a) * std::sin(c.a);
    const R8 cx = centre[0], cy = centre[1];
    const Tensor tensor = {yy + zz - m * cy * cy, xx + zz - m * cx * cx, xx + yy - m * (cx * cx + cy * cy), 0, 0,
                           xy - m * cx * cy};
    const R8 boundary = 2 * c.a * c.r * c.r + kPi * c.r * c.r;
    const Answer a = measure(solid);
    expectRecord(a, {m, centre, tensor, boundary, {m}}, 1e-6);
    EXPECT_NEAR(testsupport::readSolid(solid, false).volume, m, 1e-6 * m);
    expectWordsCleared(solid);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// A ball of radius r about `centre` (axis z) as two sphere faces on one surface of full
// azimuth, the halves [0, pi] and [pi, 2 pi], each bounded by the meridians at its two
// azimuths (pole to pole, the polar angle increasing along u): every vertex a pole.  Each
// loop runs counter-clockwise in (u, v), about Su x Sv, which points inwards: both faces
// take sense -1.
I4 ballOfTwoHalves(V3 centre, R8 r) {
  const geomrec::Surface s = geomrec::sphere({centre.x, centre.y, centre.z}, {0, 0, 1}, {1, 0, 0}, r, -kPi / 2,
                                             kPi / 2, 0, 2 * kPi);
  const I4 surface = hostmodel::surface(s);
  // the meridian at the azimuth of v (0, 2 or 4: a cell a quarter turn), u from 0 to 2
  auto meridian = [&](R8 v, I4 ring) {
    const I4 cell = std::clamp<I4>(I4(v) + 1, 1, 4);
    std::vector<geomrec::UvPolyArc> arcs;
    for (I4 k = 1; k <= 2; ++k) arcs.push_back({k, cell, {0.0, 1.0}, {v - (cell - 1), 0.0}});
    return hostmodel::edge(surface, geomrec::uvCurve(arcs, s.grid.data(), 5), geomrec::edgeLimits(1, 2, 0.0, 1.0),
                           ring);
  };
  auto halfCircle = [&](R8 azimuth) {
    const I4 plane = hostmodel::plane(centre, {std::cos(azimuth), std::sin(azimuth), 0}, {0, 0, 1}, 24);
    return hostmodel::conic(geomrec::canonicalRecord(0.0, 0.0, 0.0, r, 0.0, -kPi / 2, kPi / 2), plane).geometry;
  };
  const I4 atZero = halfCircle(0), atPi = halfCircle(kPi);
  const I4 first = hostmodel::face({{meridian(0, atZero), meridian(2, atPi)}});
  const I4 second = hostmodel::face({{meridian(2, atPi), meridian(4, atZero)}});
  return hostmodel::volume({{{first, -1}, {second, -1}}});
}

TEST_F(VolumeProperties, BallOfTwoFacesMeetingAtThePoles) {
  struct Case {
    V3 centre;
    R8 r;
  };
  for (const Case c : {Case{{0, 0, 0}, 2}, Case{{1, -2, 3}, 1.5}}) {
    SCOPED_TRACE(testing::Message() << "r " << c.r);
    host::reset();
    const I4 solid = ballOfTwoHalves(c.centre, c.r);
    const R8 m = 4 * kPi / 3 * c.r * c.r * c.r, i = 0.4 * m * c.r * c.r;
    const Answer a = measure(solid);
    expectRecord(a, {m, {c.centre.x, c.centre.y, c.centre.z}, {i, i, i, 0, 0, 0}, 4 * kPi * c.r * c.r, {m}}, 1e-6);
    EXPECT_NEAR(testsupport::readSolid(solid).volume, m, 1e-6 * m);
    expectWordsCleared(solid);
  }
}

// Each allocation refused in turn: 36, no table left, no work word left set.
TEST_F(VolumeProperties, EachAllocationRefusedInTurn) {
  struct Case {
    const char* name;
    std::function<I4()> build;
  };
  const std::vector<Case> cases = {
      {"box", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}).volume; }},
      {"box minus cylinder", [] { return hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3).volume; }},
      {"box minus cylinder through sweope",
       [] {
         std::vector<I4> results;
         const I4 a = hostmodel::box({0, 0, 0}, {10, 10, 10}).volume;
         const I4 b = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3).volume;
         EXPECT_EQ(testsupport::sweopeOf(3, a, b, results), 0);
         if (results.size() != 1) return 0;
         clearWorkWords(results[0]);  // the Boolean leaves some set
         return results[0];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I4 solid = 0;
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          solid = c.build();
        },
        [&] {
          I4 n = 0, ier = -1;
          std::vector<R8> record(20, 0.0);
          ansvo(solid, n, &kCallerValue, record.data(), ier);
          expectWordsCleared(solid);
          return ier;
        },
        36);
    EXPECT_GT(requests, 3);
  }
}

}  // namespace
