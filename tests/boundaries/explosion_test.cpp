// Explosion of explicit boundaries (expfrn) and the bounded face of a plane (plnfac).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "elements/boxes.h"
#include "elements/growlist.h"
#include "elements/solids.h"
#include "elements/volumes.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/fr1fixtures.h"
#include "support/refusal.h"

namespace {

using namespace fr1fx;
using hostmodel::num;

// Each test starts from a reset host with unit 6 captured, and TearDown closes that capture. A
// test that calls rt::captured(6) itself has to start a new capture before it ends.
class Explosion : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    rt::capture(6);
  }
  void TearDown() override { rt::captured(6); }
};

// Holds everything one expfrn call writes. count and ier start at -1, so a 0 read afterwards was
// stored by the call. The list may own a table, known by its handle; the destructor frees it, so
// an Out should serve a single run and must not be copied.
struct Out {
  I4* area = hosttest::area<I4>(4);
  GrowList list{0, 0, 0, 0, 2};
  I4 count = -1, ier = -1;
  // Numbering 0 goes with pointers for the element and the answers, numbering 1 with element
  // numbers for both; callers convert with num and hostmodel::ptr to match.
  void run(I4 numbering, I4 mode, I4 element) { expfrn(numbering, mode, element, count, area, list, ier); }
  std::vector<I4> entries() const {
    std::vector<I4> v;
    // List entries count from 1, and the loop follows list.count rather than the separate count
    // answer, so the tests check each of the two.
    for (I4 k = 1; k <= list.count; ++k) v.push_back(growlist::entry<I4>(area, list, k));
    return v;
  }
  ~Out() {
    if (list.handle != 0) detes(list.handle);
  }
};

// Takes a pointer, not a number. Zone 2 of a point begins with x, y and z as three R8, hence the
// 24 bytes copied.
std::array<R8, 3> coordinates(I4 point) {
  I4 address = 0, length = 0;
  adres1(point, 2, address, length);
  std::array<R8, 3> p{};
  std::memcpy(p.data(), blk::zoneStart(address), 24);
  return p;
}

TEST_F(Explosion, Fr0Branches) {
  const std::vector<I4> points = {hostmodel::point({0, 1, 2}), hostmodel::point({3, 4, 5}),
                                  hostmodel::point({6, 7, 8})};
  I4 fr0 = 0, ier = -1;
  crefr0(3, points.data(), fr0, ier);
  ASSERT_EQ(ier, 0);
  {  // new points at the same places, pointers in and out
    Out o;
    o.run(0, 0, fr0);
    ASSERT_EQ(o.ier, 0);
    ASSERT_EQ(o.count, 3);
    const auto got = o.entries();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NE(got[std::size_t(k)], points[std::size_t(k)]);
      // Exact equality is intended: the new points must carry the same coordinates, with no
      // rounding allowed for.
      EXPECT_EQ(coordinates(got[std::size_t(k)]), coordinates(points[std::size_t(k)]));
    }
  }
  // Ghost mode is a host-wide switch that stays on across the blocks below, so it has to be
  // switched off before the last case, which relies on its absence.
  hosttest::setGhostMode(true);
  {  // ghost mode: its own points, as numbers
    Out o;
    o.run(1, 0, num(fr0));
    ASSERT_EQ(o.ier, 0);
    EXPECT_EQ(o.entries(), (std::vector<I4>{num(points[0]), num(points[1]), num(points[2])}));
  }
  {  // one FR0 per point
    Out o;
    o.run(0, 1, fr0);
    ASSERT_EQ(o.ier, 0);
    ASSERT_EQ(o.count, 3);
    for (I4 p : o.entries()) {
      I4 type = 0, subtype = 0, n = 0;
      lectyp(p, type, subtype);
      EXPECT_EQ(subtype, 50);
      // fr0cpt wants a number while numbering 0 answered pointers, hence num(p). Three points must
      // give three FR0s of one point each.
      fr0cpt(num(p), n, ier);
      EXPECT_EQ(n, 1);
    }
  }
  hosttest::setGhostMode(false);
  hostlog::clear();
  // Counted after the earlier blocks have made their elements, so the comparison at the end sees
  // only what the refused call might leave behind.
  const std::size_t before = hosttest::liveCount();
  Out o;
  o.run(0, 1, fr0);
  EXPECT_EQ(o.ier, 3);
  EXPECT_EQ(o.count, 0);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 25003);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "EXPFRN  ");
  EXPECT_EQ(hosttest::liveCount(), before);
}

TEST_F(Explosion, ModeRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end()), senses(6, 1);
  const I4 six = 6;
  I4 fr2 = 0, ier = -1;
  crefr2(0, 1, &six, faces.data(), senses.data(), fr2, ier);
  // Two opposite segments between (0,0,0) and (1,0,0) close the contour without enclosing an area.
  // That is enough here, since both cases using this FR1 expect a refusal.
  Contours cs = lines({{{V3{0, 0, 0}, V3{1, 0, 0}}, {V3{1, 0, 0}, V3{0, 0, 0}}}});
  std::vector<I4> s2(2, 0);
  I4 fr1 = 0;
  crefr1(1, cs.sizes.data(), 2, cs.curves.data(), kFalse, s2.data(), fr1, ier);
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  I4 planeFr2 = 0;
  plnfr2(num(plane), 1, planeFr2, ier);
  // code is the traced value, whose last three digits are the ier answered: 4027 gives 4027 % 1000
  // = 27, and 25003 gives 3. The leading part tells apart refusals that share an ier.
  struct Case {
    const char* what;
    bool ghost;
    I4 numbering, mode, element, code;
  };
  for (const Case& k : std::vector<Case>{{"mode 10 on an FR2", true, 0, 10, fr2, 4027},
                                         {"mode 11 on an FR1, ghost mode", true, 1, 11, fr1, 5027},
                                         {"mode 11 on an FR1", false, 1, 11, fr1, 25003},
                                         {"a face", false, 0, 0, box.faces[0], 3027},
                                         {"numbering 2", false, 2, 0, fr2, 19027},
                                         {"hundreds 2 on a plane's FR2", false, 1, 200, planeFr2, 19027}}) {
    SCOPED_TRACE(k.what);
    // Set for every case, because the switch would otherwise carry over from the one before; the
    // same FR1 in mode 11 traces 5027 with ghost mode on and 25003 with it off.
    hosttest::setGhostMode(k.ghost);
    hostlog::clear();
    const std::size_t before = hosttest::liveCount();
    Out o;
    o.run(k.numbering, k.mode, k.element);
    EXPECT_EQ(o.ier, k.code % 1000);
    EXPECT_EQ(o.count, 0);
    EXPECT_EQ(o.list.count, 0);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, k.code);
    EXPECT_EQ(hosttest::liveCount(), before);
  }
}

TEST_F(Explosion, PlaneFr2GivesAPlaneOrABoundedSkin) {
  // The two directions are y and z, so the plane is x = 1. A face on it has no extent in x, which
  // is what the box check below relies on.
  const I4 plane = hostmodel::plane({1, 2, 3}, {0, 1, 0}, {0, 0, 1});
  I4 fr2 = 0, ier = -1;
  ASSERT_EQ(plnfr2(num(plane), -1, fr2, ier), 0);
  I4 address = 0, length = 0;
  adres1(plane, 2, address, length);
  // Loaded by value, because address and length are reused for the plane that expfrn makes.
  const auto own = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
  for (const bool ghost : {false, true}) {
    SCOPED_TRACE(ghost);
    hosttest::setGhostMode(ghost);
    {
      Out o;
      o.run(1, 0, fr2);
      ASSERT_EQ(o.ier, 0);
      ASSERT_EQ(o.count, 1);
      // A single answer needs no table: the handle stays 0 with capacity 1, and Out has nothing to
      // free.
      EXPECT_EQ(o.list.handle, 0);
      EXPECT_EQ(o.list.capacity, 1);
      const I4 made = hostmodel::ptr(o.entries()[0]);
      I4 type = 0, subtype = 0;
      lectyp(made, type, subtype);
      EXPECT_EQ(type, 4);
      adres1(made, 2, address, length);
      const auto r = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
      // Side -1 shows as a reversed U with the origin kept: (0,1,0) becomes (0,-1,0) while x0
      // stays 1. V is not compared.
      EXPECT_DOUBLE_EQ(r.ux, -own.ux);
      EXPECT_DOUBLE_EQ(r.uy, -own.uy);
      EXPECT_DOUBLE_EQ(r.uz, -own.uz);
      EXPECT_DOUBLE_EQ(r.x0, own.x0);
    }
    {
      Out o;
      // The hundreds digit of the mode chooses the form of the answer for a plane's FR2: 0 gave
      // the unbounded plane above, 1 gives a skin with one bounded face.
      o.run(1, 100, fr2);
      ASSERT_EQ(o.ier, 0);
      ASSERT_EQ(o.count, 1);
      const I4 skin = hostmodel::ptr(o.entries()[0]);
      I4 type = 0, subtype = 0;
      lectyp(skin, type, subtype);
      EXPECT_EQ(type, 13);
      I4 n = 0;
      lectp0(skin, n);
      ASSERT_EQ(n, 1);
      I4 face = 0;
      lectp1(skin, n, &face);
      R4 box[6];
      R8 uv[8];
      ASSERT_EQ(ytvifa(num(face), -11, box, uv, ier), 0);
      // The bounded face is a square of twice TOL(3) a side. The box holds minimum and maximum in
      // turn for x, y and z, in R4, so the tolerance is relative to the side.
      const R8 side = 2 * blk::TOL(3);
      EXPECT_NEAR(box[3] - box[2], side, side * 1e-6);
      EXPECT_NEAR(box[5] - box[4], side, side * 1e-6);
      EXPECT_NEAR(box[1] - box[0], 0.0, 1e-6);
      // its sense is the side
      I4 count = 0, sense = 0;
      I4 faces[1];
      skiori(skin, count, faces, &sense, ier);
      // The side given to plnfr2 as -1 reads back from the skin as 0, not as -1.
      EXPECT_EQ(sense, 0) << "side -1";
    }
  }
  hosttest::setGhostMode(false);
}

TEST_F(Explosion, Fr2SkinsAreCopied) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end()), senses(6, 1);
  const I4 six = 6;
  I4 fr2 = 0, ier = -1;
  crefr2(0, 1, &six, faces.data(), senses.data(), fr2, ier);
  ASSERT_EQ(ier, 0);
  Out o;
  o.run(0, 0, fr2);
  ASSERT_EQ(o.ier, 0);
  ASSERT_EQ(o.count, 1);
  const I4 skin = o.entries()[0];
  I4 type = 0, subtype = 0, n = 0;
  lectyp(skin, type, subtype);
  EXPECT_EQ(type, 13);
  lectp0(skin, n);
  ASSERT_EQ(n, 6);
  std::vector<I4> copied(6, 0);
  lectp1(skin, n, copied.data());
  for (I4 f : copied) EXPECT_EQ(std::count(faces.begin(), faces.end(), f), 0) << "the faces are copies";
  // the anchor: words 2 to 4 of zone 4, the faces' own anchor point
  I4 address = 0, length = 0;
  ASSERT_EQ(adres1(skin, 4, address, length), 0);
  R8 expected[3];
  // The expected anchor is computed from the copied faces, not from the box's own, so it describes
  // the new skin itself.
  voltxt(6, copied.data(), expected, ier);
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(rec::f64w(blk::zoneStart(address), 2 + c), expected[c]);
  // one skin per FR2 in ghost mode
  hosttest::setGhostMode(true);
  Out g;
  g.run(1, 1, num(fr2));
  ASSERT_EQ(g.ier, 0);
  ASSERT_EQ(g.count, 1);
  lectyp(hostmodel::ptr(g.entries()[0]), type, subtype);
  EXPECT_EQ(subtype, 52);
  hosttest::setGhostMode(false);
}

TEST_F(Explosion, PlanarFaceBeyondTheModelBoxGetsABoundedFace) {
  // The square is centred on the origin and reaches TOL(3) each way: were TOL(3) 1000, it would
  // run from -1000 to 1000 with a side of 2000. The made face may be no wider than that, give or
  // take R4 rounding.
  const R8 far = 2 * blk::TOL(3);
  const I4 face = hostmodel::squareFace({-far / 2, -far / 2, 0}, {1, 0, 0}, {0, 1, 0}, far, far);
  const I4 one = 1, sense = 1;
  I4 fr2 = 0, ier = -1;
  crefr2(0, 1, &one, &face, &sense, fr2, ier);
  ASSERT_EQ(ier, 0);
  Out o;
  o.run(0, 0, fr2);
  ASSERT_EQ(o.ier, 0);
  ASSERT_EQ(o.count, 1);
  I4 n = 0;
  lectp0(o.entries()[0], n);
  ASSERT_EQ(n, 1);
  I4 made = 0;
  lectp1(o.entries()[0], n, &made);
  EXPECT_NE(made, face);
  R4 box[6];
  R8 uv[8];
  ASSERT_EQ(ytvifa(num(made), -11, box, uv, ier), 0);
  EXPECT_LE(box[1] - box[0], 2 * blk::TOL(3) * (1 + 1e-6));
}

TEST_F(Explosion, PlnfacOnOtherElements) {
  I4 face = -1, ier = -1;
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  plnfac(num(box.faces[0]), face, ier);
  // An element that is not a plane is answered with face 0 and ier 0, so a caller must test the
  // face as well as ier. The initial -1 proves that both were written.
  EXPECT_EQ(face, 0);
  EXPECT_EQ(ier, 0);
  const I4 plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  plnfac(num(plane), face, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NE(face, 0);
  EXPECT_NE(rt::captured(6).find("---- ON BOUCHONNE SOFOTO DANS PLNFAC ---"), std::string::npos);
  // The listing was just taken, so a new capture is started for TearDown to close.
  rt::capture(6);
}

TEST_F(Explosion, RefusingEachAllocation) {
  I4 fr2 = 0, planeFr2 = 0;
  // Rebuilds the whole model for each attempt, since a refused run must start from the same state
  // as the others. fr2 and planeFr2 are captured by reference because each reset makes them anew.
  auto setup = [&] {
    host::reset();
    const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    const std::vector<I4> faces(box.faces.begin(), box.faces.end()), senses(6, 1);
    const I4 six = 6;
    I4 ier = 0;
    crefr2(0, 1, &six, faces.data(), senses.data(), fr2, ier);
    const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    plnfr2(num(plane), 1, planeFr2, ier);
  };
  // The first pair copies the box's skin in mode 0, the second builds the bounded skin of a plane
  // in mode 100; which selects the element to explode.
  for (const auto& [mode, which] : std::vector<std::pair<I4, int>>{{0, 0}, {100, 1}}) {
    std::size_t elements = 0;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          setup();
          elements = hosttest::liveCount();
        },
        [&] {
          Out o;
          // fr2 is a pointer and needs num for numbering 1, while plnfr2 already answered planeFr2
          // as a number.
          o.run(1, mode, which == 0 ? num(fr2) : planeFr2);
          if (o.ier != 0) {
            EXPECT_EQ(hosttest::liveCount(), elements) << "nothing half-made";
            // Checked before Out goes out of scope: its destructor would free a table left in the
            // list and so hide that expfrn had not released it.
            EXPECT_EQ(o.list.handle, 0);
          }
          return o.ier;
        },
        36, {},
        // the transformed copy absorbs the refusal of one of its own tables by design
        [] { return true; });
  }
}

}  // namespace
