// Transformed copies (ytelfx and its entries): solids of the host's builders and Boolean
// results copied under the identity, a translation, a turn and a mirror, read back whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "boundaries/boundaries.h"
#include "classify/facefixture.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "support/refusal.h"
#include "support/solidreading.h"

namespace {

using testsupport::Point3;

class Copy : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

constexpr R8 kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr R8 kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 20, -3, 7};
constexpr R8 kTurn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
constexpr R8 kMirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr R8 kFlat[12] = {1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0};  // coplanar vectors

struct Matrix {
  const char* name;
  const R8* m;
};
const Matrix kMatrices[] = {{"identity", kIdentity}, {"translation", kShift}, {"turn", kTurn}, {"mirror", kMirror}};

Point3 image(const R8* m, const Point3& p) {
  R8 x = 0, y = 0, z = 0;
  fmat6(p[0], p[1], p[2], m, x, y, z);
  return {x, y, z};
}

// The end points of a solid's edges, rounded to 1e-6.
std::multiset<std::array<long long, 3>> ends(const testsupport::Reading& r, const R8* m = nullptr) {
  std::multiset<std::array<long long, 3>> out;
  for (const auto& u : r.uses)
    for (const Point3& q : {u.start, u.end}) {
      const Point3 p = m ? image(m, q) : q;
      out.insert({std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)});
    }
  return out;
}

std::set<I4> supportsOf(I4 solid) {
  std::set<I4> out;
  for (const I4 f : testsupport::partsOf(solid)) {
    I4 s = 0, t = 0;
    recfon(f, s, t);
    out.insert(s);
  }
  return out;
}

std::vector<std::string> describeAll(I4 solid) {
  std::vector<std::string> out{hosttest::describe(solid)};
  for (const I4 f : testsupport::partsOf(solid)) {
    out.push_back(hosttest::describe(f));
    for (const I4 e : testsupport::partsOf(f)) out.push_back(hosttest::describe(e));
  }
  return out;
}

// The copy of a volume read back: the source's volume, faces and edges, its points the
// images, one new support per source support, twins on their rings, positive under the
// mirror too; the source untouched.
void expectCopy(I4 source, const R8* m) {
  const auto before = describeAll(source);
  const auto sourceReading = testsupport::readSolid(source);
  I4 copy = 0, shift = 9, threshold = 9, ier = -1;
  const I4 none = 0;
  ytelfx(source, m, &none, 0, copy, shift, threshold, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(testsupport::typeOf(copy), testsupport::typeOf(source));
  const auto r = testsupport::readSolid(copy, false);
  EXPECT_NEAR(r.volume, sourceReading.volume, 1e-9 * std::abs(sourceReading.volume));
  EXPECT_GT(r.volume, 0);
  EXPECT_EQ(r.uses.size(), sourceReading.uses.size());
  EXPECT_EQ(ends(r), ends(sourceReading, m));
  EXPECT_EQ(supportsOf(copy).size(), supportsOf(source).size());
  for (const I4 s : supportsOf(copy)) EXPECT_EQ(supportsOf(source).count(s), 0u);
  testsupport::checkTwins(r);
  EXPECT_EQ(describeAll(source), before);
  EXPECT_TRUE(hosttest::checkStore().empty());
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Copy, SolidsOfTheBuilders) {
  for (const Matrix& mx : kMatrices) {
    SCOPED_TRACE(mx.name);
    host::reset();
    expectCopy(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume, mx.m);
    host::reset();
    expectCopy(hostmodel::cylinder({1, 2, 0}, {1, 2, 5}, 2).volume, mx.m);
  }
}

TEST_F(Copy, BooleanResults) {
  for (const Matrix& mx : kMatrices) {
    SCOPED_TRACE(mx.name);
    host::reset();
    I4 ier = 0;
    const auto a = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto b = hostmodel::box({5, 5, 5}, {15, 15, 15});
    const auto united = clstest::sweopeResults(1, a.volume, b.volume, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(united.size(), 1u);
    expectCopy(united[0], mx.m);
    host::reset();
    const auto cube = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto drill = hostmodel::cylinder({5, 5, -1}, {5, 5, 11}, 3);
    const auto drilled = clstest::sweopeResults(3, cube.volume, drill.volume, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_EQ(drilled.size(), 1u);
    expectCopy(drilled[0], mx.m);
  }
}

// Under the identity the copy's planes are new subtype-24 planes; a second copy finds
// them equal and lies on them.
TEST_F(Copy, IdentitySharesEqualPlanes) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 none = 0;
  I4 first = 0, second = 0, shift = 0, threshold = 0, ier = 0;
  ytelfx(b.volume, kIdentity, &none, 0, first, shift, threshold, ier);
  ASSERT_EQ(ier, 0);
  const std::size_t planes = hosttest::liveCount(4);
  ytelfx(b.volume, kIdentity, &none, 0, second, shift, threshold, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(hosttest::liveCount(4), planes);
  EXPECT_EQ(supportsOf(first), supportsOf(second));
}

// The normal of a face's copied plane: ytelf2 turns it over under the mirror, ytelfx not.
TEST_F(Copy, MirroredFaceAlone) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 face = b.faces[0];  // x = 0
  I4 s = 0, t = 0;
  recfon(face, s, t);
  const auto p = rec::load<rec::PlaneRecord>(testsupport::zoneOf(s, 2));
  const auto n = geo::cross(p.u(), p.v());
  const R8 nx = -n[0];  // the mirror's image of the normal along x
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    const I4 none = 0;
    I4 copy = 0, shift = 0, threshold = 0, ier = 0;
    if (entry == 0) ytelfx(face, kMirror, &none, 0, copy, shift, threshold, ier);
    else ytelf2(face, kMirror, &none, 0, copy, shift, threshold, ier);
    ASSERT_EQ(ier, 0);
    I4 cs = 0, ct = 0;
    recfon(copy, cs, ct);
    const auto q = rec::load<rec::PlaneRecord>(testsupport::zoneOf(cs, 2));
    const auto m = geo::cross(q.u(), q.v());
    EXPECT_NEAR(m[0], entry == 0 ? -nx : nx, 1e-12);
  }
}

// A permanent VEL is redefined in place on its new faces; two VELs of one list sharing faces
// get one new face each; a volume in the list is stage 70.
TEST_F(Copy, VelsOfAList) {
  const auto b = hostmodel::box({0, 0, 0}, {2, 2, 2});
  std::vector<std::pair<I4, int>> all, two;
  for (int f = 0; f < 6; ++f) all.push_back({b.faces[std::size_t(f)], 1});
  two = {all[0], all[1]};
  const I4 first = hostmodel::vel({all}), second = hostmodel::vel({two});
  const I4 list[2] = {first, second};
  I4 out[2] = {7, 7}, shift = 0, threshold = 0, ier = 0;
  const I4 none = 0;
  ytelf3(2, list, kShift, &none, 0, out, shift, threshold, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(out[0], 0);  // redefined in place
  const auto a = testsupport::partsOf(first), c = testsupport::partsOf(second);
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], a[0]);
  EXPECT_EQ(c[1], a[1]);
  for (const I4 f : a) EXPECT_EQ(std::count(b.faces.begin(), b.faces.end(), f), 0);
  const auto r = testsupport::readSolid(first, false);
  EXPECT_NEAR(r.volume, 8, 1e-9);
  const I4 mixed[2] = {first, b.volume};
  hostlog::clear();
  ytelf3(2, mixed, kShift, &none, 0, out, shift, threshold, ier);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2770);
}

// A VEL into a volume and into a skin.
TEST_F(Copy, VelIntoVolumeOrSkin) {
  const auto b = hostmodel::box({0, 0, 0}, {3, 3, 3}, true);
  for (bool skin : {false, true}) {
    SCOPED_TRACE(skin);
    I4 copy = 0, shift = 0, threshold = 0, ier = 0;
    const I4 none = 0;
    const std::int8_t flag = skin ? -1 : 0;
    ytelf5(b.volume, flag, kTurn, &none, 0, copy, shift, threshold, ier);
    ASSERT_EQ(ier, 0);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(testsupport::typeOf(copy), skin ? 13 : 7);
    EXPECT_EQ(testsupport::partsOf(copy).size(), 6u);
    if (!skin) {
      EXPECT_NEAR(testsupport::readSolid(copy, false).volume, 27, 1e-9);
    }
  }
}

// Coplanar vectors: stage 2, nothing made; another type: stage 1; dpelfn on an edge: 1027.
TEST_F(Copy, Refusals) {
  const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::size_t elements = hosttest::liveCount();
  I4 copy = 0, shift = 0, threshold = 0, ier = 0;
  const I4 none = 0;
  hostlog::clear();
  ytelfx(b.volume, kFlat, &none, 0, copy, shift, threshold, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2702);
  EXPECT_EQ(hosttest::liveCount(), elements);
  ytelfx(b.edges[0][0], kShift, &none, 0, copy, shift, threshold, ier);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2701);
  EXPECT_EQ(dpelfn(b.edges[0][0], kShift, copy, ier), 1);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "DPELFN  ");
  EXPECT_EQ(dpelfn(b.volume, kShift, copy, ier), 0);
  EXPECT_NE(copy, 0);
}

// A definition refused at each step in turn (the fifth face among them) and each
// allocation refused in turn: the model as it was, a redefined VEL on its own faces again.
TEST_F(Copy, FailuresEraseWhatTheCallMade) {
  for (bool vel : {false, true}) {
    SCOPED_TRACE(vel);
    for (I4 n = 1;; ++n) {
      host::reset();
      const auto b = hostmodel::box({0, 0, 0}, {1, 1, 1}, vel);
      const auto before = describeAll(b.volume);
      const std::size_t elements = hosttest::liveCount();
      I4 copy = 0, shift = 0, threshold = 0, ier = 0;
      const I4 none = 0;
      hosttest::refuseDefinitions(n);
      ytelfx(b.volume, kMirror, &none, 0, copy, shift, threshold, ier);
      hosttest::refuseDefinitions(0);
      if (ier == 0) break;
      SCOPED_TRACE(n);
      EXPECT_EQ(copy, 0);
      EXPECT_EQ(hosttest::liveCount(), elements);
      EXPECT_EQ(describeAll(b.volume), before);
      EXPECT_TRUE(hosttest::checkStore().empty());
      ASSERT_LT(n, 400);
    }
  }
  hostmodel::Box b{};
  std::size_t elements = 0;
  std::vector<std::string> before;
  I4 made = 0;
  // The probe of a face's room for a description zone absorbs its refusal by design.
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        b = hostmodel::box({0, 0, 0}, {1, 1, 1});
        elements = hosttest::liveCount();
        before = describeAll(b.volume);
      },
      [&] {
        I4 copy = 0, shift = 0, threshold = 0, ier = 0;
        const I4 none = 0;
        ytelfx(b.volume, kShift, &none, 0, copy, shift, threshold, ier);
        made = copy;
        if (ier != 0) {
          EXPECT_EQ(copy, 0);
          EXPECT_EQ(hosttest::liveCount(), elements);
          EXPECT_EQ(describeAll(b.volume), before);
        }
        return ier;
      },
      36, {},
      [&] { return made != 0 && testsupport::readSolid(made, false).volume > 0.999 && hosttest::checkStore().empty(); });
}

}  // namespace
