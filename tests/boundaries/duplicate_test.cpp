// Elements and families transformed in place (repfel, rpffam, dupob3, trsvol, trsski) and
// the scar's display curves (kldta1, kldtac).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boundaries/boundaries.h"
#include "boundaries/records.h"
#include "host/cdb_internal.h"
#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "support/polyhedral.h"
#include "support/solidreading.h"

namespace {

using Words = std::vector<std::uint64_t>;

class Duplicate : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

constexpr R8 kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5};
constexpr R8 kMirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

Words zone(I4 element, I4 z) {
  I4 length = 0;
  const std::byte* at = testsupport::zoneOf(element, z, &length);
  if (at == nullptr) return {};
  const auto* w = reinterpret_cast<const std::uint64_t*>(at);
  return Words(w, w + length);
}
I4 make(I4 type, I4 subtype, std::vector<std::pair<I4, Words>> zones, std::vector<I4> parts = {}) {
  cdb::NewElement e;
  e.type = type;
  e.subtype = subtype;
  for (const I4 p : parts) e.parts.push_back({p, 0});
  e.zones = std::move(zones);
  I4 ier = 0;
  return cdb::create(e, ier);
}
void ring(const std::vector<I4>& members) {
  for (std::size_t k = 0; k < members.size(); ++k) modztr(members[k], -1, members[(k + 1) % members.size()]);
}

// A ring of the box's volume, planes and lines: a translation moves every record and keeps
// the senses; a mirror complements the volume's sense bytes.
TEST_F(Duplicate, RepfelMovesTheFamily) {
  for (bool mirror : {false, true}) {
    SCOPED_TRACE(mirror);
    host::reset();
    const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
    std::vector<I4> members{b.volume};
    for (const I4 p : b.planes) members.push_back(p);
    for (const auto& w : b.wires) members.push_back(w.geometry);
    ring(members);
    const Words senses = zone(b.volume, 2);
    std::vector<rec::PlaneRecord> planes;
    for (const I4 p : b.planes) planes.push_back(rec::load<rec::PlaneRecord>(zone(p, 2).data()));
    I4 ier = -1;
    EXPECT_EQ(repfel(mirror ? kMirror : kShift, b.volume, 0, ier), 0);
    EXPECT_EQ(ier, 0);
    for (std::size_t k = 0; k < 6; ++k) {
      const auto q = rec::load<rec::PlaneRecord>(zone(b.planes[k], 2).data());
      EXPECT_DOUBLE_EQ(q.x0, mirror ? -planes[k].x0 : planes[k].x0 + 3);
      EXPECT_DOUBLE_EQ(q.z0, mirror ? planes[k].z0 : planes[k].z0 + 5);
    }
    const Words after = zone(b.volume, 2);
    ASSERT_EQ(after.size(), senses.size());
    const I4 skins = rec::BoundaryRecord::domains(senses.data());
    for (I4 f = 1; f <= 6; ++f) {
      const auto s0 = rec::BoundaryRecord::senseCode(senses.data(), f), s1 = rec::BoundaryRecord::senseCode(after.data(), f);
      EXPECT_EQ(s1, mirror ? std::int8_t(~s0) : s0);
    }
    EXPECT_EQ(skins, rec::BoundaryRecord::domains(after.data()));
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

// No member: 208; a plane not normalised: message 746 and transformed; tcrcot's 111: 4.
TEST_F(Duplicate, RepfelAnswers) {
  I4 ier = 0;
  EXPECT_EQ(repfel(kShift, 0, 0, ier), 1);
  EXPECT_EQ(ier, 208);
  Words record(9, 0);
  const R8 p[9] = {0, 2, 0, 0, 0, 1, 0, 0, 0};  // U of length 2
  std::memcpy(record.data(), p, sizeof p);
  const I4 plane = make(4, 0, {{2, record}});
  hostlog::clear();
  EXPECT_EQ(repfel(kShift, plane, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_NE(hostlog::last(hostlog::Kind::Verify), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Verify)->code, 746);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Verify)->text, "PLAN NON NORMALISE;");
  EXPECT_DOUBLE_EQ(rec::load<rec::PlaneRecord>(zone(plane, 2).data()).x0, 3);
  hosttest::setTcrcotIer(111);
  EXPECT_EQ(repfel(kShift, plane, 0, ier), 1);
  EXPECT_EQ(ier, 4);
  hosttest::setTcrcotIer(0);
}

// Under a mirror: a skin's signs negated, a faceted VEL's lists reversed; two VELs each get
// the box of their own faces.
TEST_F(Duplicate, Dupob3ByType) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto c = hostmodel::box({5, 5, 5}, {7, 7, 7});
  const I4 skin = hostmodel::skin({b.faces[0], b.faces[1]}, {1, -1});
  const polytest::Face face = {{{0, 0, 1}, {{1, 2, 3}}}};
  const Words faceted = polytest::record(polytest::corners({0, 0, 0}, {1, 1, 1}), {face});
  const I4 poly = make(254, 0, {{2, faceted}});
  std::vector<std::pair<I4, int>> bf, cf;
  for (int f = 0; f < 6; ++f) bf.push_back({b.faces[std::size_t(f)], 1}), cf.push_back({c.faces[std::size_t(f)], 1});
  const I4 v1 = hostmodel::vel({bf}), v2 = hostmodel::vel({cf});
  const I4 list[4] = {skin, poly, v1, v2};
  I4 ier = 0;
  EXPECT_EQ(dupob3(list, 4, kMirror, ier), 0);
  EXPECT_EQ(ier, 0);
  const Words signs = zone(skin, 31);
  EXPECT_EQ(rec::SkinOrientation::value(signs.data(), 1), -1.0f);
  EXPECT_EQ(rec::SkinOrientation::value(signs.data(), 2), 1.0f);
  const Words moved = zone(poly, 2);
  const std::size_t listShort = std::size_t(6 + 3 * 8 + 2 - 1) * 4 + 16;
  EXPECT_EQ(rec::i16at(moved.data(), listShort * 2), 3);
  EXPECT_EQ(rec::i16at(moved.data(), listShort * 2 + 2), 3);
  EXPECT_EQ(rec::i16at(moved.data(), listShort * 2 + 6), 1);
  const auto box1 = rec::load<rec::XyzBox>(zone(v1, 2).data(), 3), box2 = rec::load<rec::XyzBox>(zone(v2, 2).data(), 3);
  EXPECT_NEAR(box1.xmax, 1, 1e-3);
  EXPECT_NEAR(box2.xmin, 5, 1e-3);
  EXPECT_NEAR(box2.xmax, 7, 1e-3);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// Bounds: a zone-4 item shorter than a word ends its walk; counts that do not fit their
// zone are refused (142) and nothing is written; an FR1 keeps its contour count and has its
// box mapped where it keeps it.
TEST_F(Duplicate, Bounds) {
  Words items(8, 0);
  rec::setI16(items.data(), 2, 4);  // first item: 4 words
  rec::setF64w(items.data(), 2, 1.0);
  rec::setI16(items.data(), 32 + 2, 0);  // second item: length 0
  rec::setF64w(items.data(), 6, 1.0);
  const I4 point = make(1, 0, {{2, Words(4, 0)}, {4, items}});
  I4 ier = 0;
  const I4 one[1] = {point};
  EXPECT_EQ(dupob3(one, 1, kShift, ier), 0);
  const Words z4 = zone(point, 4);
  EXPECT_DOUBLE_EQ(rec::f64w(z4.data(), 2), 4.0);  // moved by 3 along x
  EXPECT_DOUBLE_EQ(rec::f64w(z4.data(), 6), 1.0);  // past the end of the walk

  Words senses(2, 0);
  rec::BoundaryRecord::setDomains(senses.data(), 1);
  rec::BoundaryRecord::setFaces(senses.data(), 1, 40);  // 40 sense bytes in a 2-word zone
  const I4 volume = make(7, 0, {{2, senses}});
  EXPECT_EQ(trsvol(volume, ier), 1);
  EXPECT_EQ(ier, 142);
  EXPECT_EQ(zone(volume, 2), senses);
  const I4 skin = make(13, 0, {{31, Words(2, 0)}}, {point, point, point, point, point, point});
  EXPECT_EQ(trsski(skin, ier), 1);
  EXPECT_EQ(ier, 142);

  Words fr1(7, 0);
  rec::setI32(fr1.data(), 16, 3);  // word 3: the contour count
  rec::store(fr1.data(), rec::XyzBox{0, 1, 0, 1, 0, 1}, 4);
  const I4 boundary = make(253, 51, {{2, fr1}});
  const I4 two[1] = {boundary};
  EXPECT_EQ(dupob3(two, 1, kShift, ier), 0);
  const Words after = zone(boundary, 2);
  EXPECT_EQ(rec::i32at(after.data(), 16), 3);
  EXPECT_NEAR(rec::load<rec::XyzBox>(after.data(), 4).xmin, 3, 1e-5);
}

// kldtac: the edge's curve on its own support; kldta1: on a copy of it; one listing line,
// colour 110; a bad number traces 720502.
TEST_F(Duplicate, ScarCurves) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 3}, 1);
  const I4 edge = cyl.bottomEdges[0];
  I4 number = 0, ier = 0;
  giurec(edge, number, ier);
  for (int entry = 1; entry <= 2; ++entry) {
    SCOPED_TRACE(entry);
    const std::size_t supports = hosttest::liveCount(4);
    I4 curve = -1;
    rt::capture(6);
    if (entry == 1) kldtac(number, 110, curve);
    else kldta1(number, 110, curve);
    const std::string out = rt::captured(6);
    ASSERT_GT(curve, 0);
    EXPECT_EQ(out.rfind(" KLDTAC : IDENTIFICATEUR DE COURBE : ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_EQ(hosttest::liveCount(4), supports + (entry == 2 ? 1 : 0));
    I4 pointer = 0;
    giucnz(curve, pointer, ier);
    ASSERT_TRUE(k7gutil::test::entry(pointer).has_value());
    EXPECT_EQ(k7gutil::test::entry(pointer)->colour, 110);
  }
  I4 curve = -1;
  hostlog::clear();
  kldta1(999999, 110, curve);
  EXPECT_EQ(curve, 0);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 720502);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "KLDTAC");
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

}  // namespace
