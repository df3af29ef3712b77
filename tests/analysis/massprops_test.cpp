// Mass properties of a face (ansfak, ansfac) and the inertia-tensor services (modixs,
// modies, momies, axipas).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/massproperty.h"
#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "tests/support/refusal.h"

namespace {

using analysis::MassPropertyRecord;
using Tensor = std::array<R8, 6>;
using hostmodel::UV;
using hostmodel::V3;

// Checks computed areas, centres and inertia tensors against values worked out by hand. The face
// tests build a model, call ansfak or ansfac through measure and compare the whole result record
// in expectRecord, including the words after it. The tensor tests work on plain arrays, need no
// host and so do not use this fixture. Products of inertia are stored throughout as plain positive
// integrals, in the order yz, xz, xy after the three moments, and change sign only when the matrix
// is formed.
class MassProperties : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

constexpr R8 kPi = 3.14159265358979323846;
// The calls take this value by address and copy it to the end of the record. Its pattern makes a
// lost or shifted byte show up.
constexpr std::uint64_t kCallerValue = 0x0123456789abcdefULL;

// The starting values of result and ier are ones a successful call does not leave, so an output
// that was not set is noticed.
struct Answer {
  I4 result = -1, ier = -1, n = 0;
  std::vector<R8> record;
};

// Passing n = 0 measures all the loops of the face. The routines take n by reference and return
// the number of loops measured, so it is held in the answer.
Answer measure(I4 face, I4 n, bool highlight = false) {
  Answer a;
  a.n = n;
  // The 40 words are more than the records here need. The filler -7 shows which words a call has
  // written.
  a.record.assign(40, -7.0);
  a.result = highlight ? ansfac(face, a.n, &kCallerValue, a.record.data(), a.ier)
                       : ansfak(face, a.n, &kCallerValue, a.record.data(), a.ier);
  return a;
}

// The head shares the first words of an array of doubles, so it is copied out rather than read
// through a cast pointer. The value is the position of the outer loop, counted from 1.
I4 dominantOf(const Answer& a) {
  MassPropertyRecord head;
  std::memcpy(&head, a.record.data(), sizeof head);
  return head.dominant;
}

// Plate x0..x1 by y0..y1 in the plane z = h: area and first moments, and its tensor about
// the point c (plain integrals).
struct Plate {
  R8 area;
  R8 centre[3];
};
// The plate has unit density, so its area is also its mass. The hole [1, 3] x [1, 4] at height 2,
// for example, has area 6 and centre (2, 2.5, 2).
Plate plate(R8 x0, R8 x1, R8 y0, R8 y1, R8 h) {
  return {(x1 - x0) * (y1 - y0), {0.5 * (x0 + x1), 0.5 * (y0 + y1), h}};
}
Tensor plateTensor(R8 x0, R8 x1, R8 y0, R8 y1, R8 h, const R8* c) {
  const R8 a = x1 - x0, b = y1 - y0, m = a * b;
  const R8 dx = 0.5 * (x0 + x1) - c[0], dy = 0.5 * (y0 + y1) - c[1], dz = h - c[2];
  // Each square integral is the plate's own m * a * a / 12 plus the shift to c. The plate has no
  // thickness, so szz is only the shift. A 10 x 10 plate about its own centre gives sxx = 100 *
  // 100 / 12 = 2500 / 3.
  const R8 sxx = m * (a * a / 12 + dx * dx), syy = m * (b * b / 12 + dy * dy), szz = m * dz * dz;
  return {syy + szz, sxx + szz, sxx + syy, m * dy * dz, m * dx * dz, m * dx * dy};
}

// The record holds the head in word 0, the area in 1, the centre in 2 to 4, the tensor in 5 to 10
// and a zero in 11. One area per loop follows, then the caller's value and a closing zero. With a
// single loop these are words 12, 13 and 14, and word 15 must still hold the filler.
void expectRecord(const Answer& a, R8 area, const std::array<R8, 3>& centre, const Tensor& tensor,
                  const std::vector<R8>& loops, R8 tol) {
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.ier, 0);
  // This has to stop the test, because the positions of the later words depend on the number of
  // loops.
  ASSERT_EQ(a.n, I4(loops.size()));
  // The tolerance grows with the size of the face: by the area for areas, and by its square for
  // the tensor. The floor of 1 keeps small faces from getting a vanishing tolerance.
  const R8 scale = std::max(1.0, area);
  EXPECT_NEAR(a.record[1], area, tol * scale);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.record[2 + c], centre[std::size_t(c)], tol * 10) << "centre " << c;
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(a.record[5 + c], tensor[std::size_t(c)], tol * scale * scale) << "tensor " << c;
  EXPECT_EQ(a.record[11], 0.0);
  for (std::size_t l = 0; l < loops.size(); ++l) EXPECT_NEAR(a.record[12 + l], loops[l], tol * scale) << "loop " << l;
  std::uint64_t copied = 0;
  // The bits are compared, since the caller's value is an integer stored in a word of doubles.
  std::memcpy(&copied, &a.record[12 + loops.size()], 8);
  EXPECT_EQ(copied, kCallerValue);
  EXPECT_EQ(a.record[13 + loops.size()], 0.0);
  EXPECT_EQ(a.record[14 + loops.size()], -7.0) << "written past the record";
  // Word 1: a 16-bit position, the other six bytes zero.
  unsigned char bytes[8];
  std::memcpy(bytes, a.record.data(), 8);
  for (int k = 2; k < 8; ++k) EXPECT_EQ(bytes[k], 0);
}

TEST_F(MassProperties, SquareFacesAgainstExactValues) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const R8 s = std::sqrt(0.5);
  struct Case {
    I4 face;
    R8 area;
    std::array<R8, 3> centre;
    Tensor tensor;
  };
  // The 4 x 2 face shows how the figures arise: the area is 8, the moment about x is 8 * (16 + 4)
  // / 12 = 40 / 3, the one about y is 8 * 4 / 12 = 8 / 3 and the one about z is 8 * 16 / 12 = 32 /
  // 3.
  const std::vector<Case> cases = {
      {box.faces[5], 100, {5, 5, 10}, {2500.0 / 3, 2500.0 / 3, 5000.0 / 3, 0, 0, 0}},
      {box.faces[0], 100, {0, 5, 5}, {5000.0 / 3, 2500.0 / 3, 2500.0 / 3, 0, 0, 0}},
      // 4 x 2 in the plane x = 1.
      {hostmodel::squareFace({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, 4, 2), 8, {1, 4, 4}, {40.0 / 3, 8.0 / 3, 32.0 / 3, 0, 0, 0}},
      // 2 x 2 in a vertical plane at 45 degrees: the xy product is the plain positive integral.
      {hostmodel::squareFace({0, 0, 0}, {s, s, 0}, {0, 0, 1}, 2, 2), 4, {s, s, 1}, {2, 2, 4.0 / 3, 0, 0, 2.0 / 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const Answer a = measure(c.face, 0);
    // With one loop, the loop's area is the area of the face.
    expectRecord(a, c.area, c.centre, c.tensor, {c.area}, 1e-9);
    EXPECT_EQ(dominantOf(a), 1);
    I4 count = 0;
    lectp0(c.face, count);
    std::vector<I4> edges(std::size_t(count), 0);
    lectp1(c.face, count, edges.data());
    // This has to come before the call of ansfac, which leaves a display entry for each edge.
    for (const I4 e : edges) EXPECT_FALSE(k7gutil::test::entry(e).has_value()) << "ansfak touched the display";
    const Answer h = measure(c.face, 0, true);
    ASSERT_EQ(h.result, 0);
    // Exact equality is required, filler included, because highlighting must not affect the
    // numbers.
    EXPECT_EQ(h.record, a.record) << "ansfac differs from ansfak";
    for (const I4 e : edges) {  // every edge highlighted, and the highlighting removed
      const auto entry = k7gutil::test::entry(e);
      ASSERT_TRUE(entry.has_value()) << "edge " << e << " never highlighted";
      // The entry remains after the call, but with its highlighting off.
      EXPECT_FALSE(entry->highlighted);
    }
  }
}

// A 10 x 10 face at z = 2 with a rectangular hole, the hole running either way and listed
// first or last: the same properties whatever the loops' directions and order.
TEST_F(MassProperties, HoleCountsNegativeWhicheverWayItRuns) {
  struct Case {
    bool holeReversed, holeFirst;
  };
  const R8 h0 = 1, h1 = 3, k0 = 1, k1 = 4;  // the hole [1, 3] x [1, 4]
  const Plate outer = plate(0, 10, 0, 10, 2), hole = plate(h0, h1, k0, k1, 2);
  const R8 area = outer.area - hole.area;
  R8 centre[3];
  // The hole counts as negative mass. With areas 100 and 6, the centre's x is (500 - 12) / 94,
  // about 5.19.
  for (int c = 0; c < 3; ++c) centre[c] = (outer.area * outer.centre[c] - hole.area * hole.centre[c]) / area;
  // Both tensors are taken about the centre of the pierced face. They can be subtracted only
  // because they refer to the same point.
  const Tensor to = plateTensor(0, 10, 0, 10, 2, centre), th = plateTensor(h0, h1, k0, k1, 2, centre);
  Tensor tensor;
  for (int c = 0; c < 6; ++c) tensor[std::size_t(c)] = to[std::size_t(c)] - th[std::size_t(c)];
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "reversed " << c.holeReversed << " first " << c.holeFirst);
    host::reset();
    const I4 pl = hostmodel::plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0});
    // Joins each corner to the next, and the modulus closes the loop from the last corner to the
    // first. The order of the corners therefore sets the direction.
    auto loop = [&](std::vector<UV> q) {
      std::vector<I4> edges;
      for (std::size_t k = 0; k < q.size(); ++k) edges.push_back(hostmodel::segment(pl, q[k], q[(k + 1) % q.size()]));
      return edges;
    };
    const auto out = loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const auto in = c.holeReversed ? loop({{h0, k0}, {h0, k1}, {h1, k1}, {h1, k0}}) : loop({{h0, k0}, {h1, k0}, {h1, k1}, {h0, k1}});
    const I4 face = c.holeFirst ? hostmodel::face({in, out}) : hostmodel::face({out, in});
    const Answer a = measure(face, 0);
    // Loop areas are listed in the order of the face's loops, and are positive for the hole too.
    const std::vector<R8> loops = c.holeFirst ? std::vector<R8>{hole.area, outer.area} : std::vector<R8>{outer.area, hole.area};
    expectRecord(a, area, {centre[0], centre[1], centre[2]}, tensor, loops, 1e-9);
    // The dominant position follows the outer loop, so it is 2 when the hole is listed first.
    EXPECT_EQ(dominantOf(a), c.holeFirst ? 2 : 1);
    if (!c.holeFirst) {  // n = 1: the outer loop alone
      // A count of 1 takes the first listed loop, which is why this is checked only when the outer
      // loop comes first.
      const Answer o = measure(face, 1);
      const Tensor t1 = plateTensor(0, 10, 0, 10, 2, outer.centre);
      expectRecord(o, outer.area, {5, 5, 2}, t1, {outer.area}, 1e-9);
    }
  }
}

TEST_F(MassProperties, BoxTopWithRoundHole) {
  const auto model = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const R8 r4 = 81;
  // A disc has pi * r^4 / 4 about a diameter and pi * r^4 / 2 about its axis. The hole sits at the
  // centre of the face, so the centre does not move and no shift term is needed.
  const Tensor tensor = {2500.0 / 3 - kPi * r4 / 4, 2500.0 / 3 - kPi * r4 / 4, 5000.0 / 3 - kPi * r4 / 2, 0, 0, 0};
  const Answer a = measure(model.faces[5], 0);
  expectRecord(a, 100 - 9 * kPi, {5, 5, 10}, tensor, {100, 9 * kPi}, 1e-7);
  EXPECT_EQ(dominantOf(a), 1);
}

TEST_F(MassProperties, HalfCylinderShell) {
  const R8 r = 3, h = 10;
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, h}, r);
  for (int k = 0; k < 2; ++k) {
    const Answer a = measure(cyl.faces[std::size_t(k)], 0);
    ASSERT_EQ(a.result, 0) << a.ier;
    // Half of the wall has the area pi * r * h, about 94.2, and its centre lies about 1.91 from
    // the axis.
    const R8 m = kPi * r * h, d = 2 * r / kPi;  // the centre lies 2r / pi from the axis
    EXPECT_NEAR(a.record[1], m, 1e-6 * m);
    // The distance from the axis is compared rather than x and y, so the same check serves both
    // halves.
    EXPECT_NEAR(std::hypot(a.record[2], a.record[3]), d, 1e-6);
    EXPECT_NEAR(a.record[4], h / 2, 1e-6);
    // Every point of the wall is at distance r from the axis, giving m * r * r there. Moving to
    // the centre of mass takes away m * d * d.
    EXPECT_NEAR(a.record[7], m * r * r - m * d * d, 1e-5 * m * r * r) << "Izz about the centre";
  }
}

TEST_F(MassProperties, Refusals) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  struct Case {
    I4 face, n, ier;
  };
  const std::vector<Case> cases = {
      {box.faces[5], 2, 161},   // more loops than the face has
      {box.faces[5], -1, 161},
      {hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1e-4, 1e-3), 0, 142},  // area below TOL(4)
      {box.planes[0], 0, 142},  // no loop table
  };
  for (const auto& c : cases) {
    // The count of tables is taken before the call and compared after it, so a work table left
    // behind by a refusal is found.
    const std::size_t tables = hosttest::liveTableCount();
    const Answer a = measure(c.face, c.n);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.ier, c.ier);
    // A refused call must leave the caller's record alone from its first word.
    EXPECT_EQ(a.record[0], -7.0) << "record written on failure";
    EXPECT_EQ(hosttest::liveTableCount(), tables);
  }
}

TEST_F(MassProperties, RefusedAllocations) {
  const auto model = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  for (const bool highlight : {false, true}) {
    // Nothing has to be set up or cleaned up between rounds, since measure makes its own record
    // each time and the call is expected to release its work tables.
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [] {}, [&] { return measure(model.faces[5], 0, highlight).ier; }, 36);
    // Highlighting must not add an allocation: both routines make two requests.
    EXPECT_EQ(requests, 2);
  }
}

// ---- tensors ----

TEST(InertiaTensors, MovedToAPointAndBack) {
  struct Case {
    Tensor t;
    std::array<R8, 3> centre, point;
    R8 mass;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0}, {1, 2, 3}, 2},
      {{2500.0 / 3, 2500.0 / 3, 5000.0 / 3, 0, 0, 0}, {5, 5, 10}, {0, 0, 0}, 100},
      {{7, 9, 4, -1.5, 0.25, 2}, {-1, 3, 0.5}, {4, -2, 6}, 3.5},
  };
  for (const auto& c : cases) {
    const R8 d[3] = {c.point[0] - c.centre[0], c.point[1] - c.centre[1], c.point[2] - c.centre[2]};
    Tensor moved{};
    // Moves the tensor from the centre of mass to another point by the parallel axis rule. In the
    // second case d is (-5, -5, -10), so the moment about x grows by 100 * (25 + 100) = 12500 and
    // the yz product by 100 * 50 = 5000.
    modixs(c.t.data(), c.centre.data(), c.mass, c.point.data(), moved.data());
    const Tensor expected = {c.t[0] + c.mass * (d[1] * d[1] + d[2] * d[2]), c.t[1] + c.mass * (d[0] * d[0] + d[2] * d[2]),
                             c.t[2] + c.mass * (d[0] * d[0] + d[1] * d[1]), c.t[3] + c.mass * d[1] * d[2],
                             c.t[4] + c.mass * d[0] * d[2],                 c.t[5] + c.mass * d[0] * d[1]};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(moved[std::size_t(k)], expected[std::size_t(k)], 1e-9);
    // Back from the point: the displacement from the point to the centre; in place.
    const R8 back[3] = {-d[0], -d[1], -d[2]};
    // modies takes a displacement instead of two points, and subtracts what modixs added. Input
    // and output are the same array, so it must not read a term it has already overwritten.
    modies(moved.data(), back, c.mass, moved.data());
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(moved[std::size_t(k)], c.t[std::size_t(k)], 1e-9);
  }
}

// The symmetric matrix (Ixx, -Ixy, -Ixz; -Ixy, Iyy, -Iyz; -Ixz, -Iyz, Izz) times v.
std::array<R8, 3> times(const Tensor& t, const R8* v) {
  // The products are stored positive, so they enter the matrix with a minus sign.
  return {t[0] * v[0] - t[5] * v[1] - t[4] * v[2], -t[5] * v[0] + t[1] * v[1] - t[3] * v[2],
          -t[4] * v[0] - t[3] * v[1] + t[2] * v[2]};
}

// A cylinder's tensor about its centre (r 3, h 10: 405 pi about the axis, 952.5 pi across)
// with the axis tilted to the unit vector a.
Tensor tilted(const std::array<R8, 3>& a) {
  // The mass is 90 pi at unit density. About the axis it gives 90 pi * 9 / 2 = 405 pi, and across
  // it 90 pi * (27 + 100) / 12 = 952.5 pi.
  const R8 axial = 405 * kPi, across = 952.5 * kPi;
  R8 m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = (i == j ? across : 0.0) + (axial - across) * a[std::size_t(i)] * a[std::size_t(j)];
  // The off-diagonal terms change sign to become stored products, so that times gets the original
  // matrix back.
  return {m[0][0], m[1][1], m[2][2], -m[1][2], -m[0][2], -m[0][1]};
}

TEST(InertiaTensors, PrincipalAxes) {
  const R8 s3 = 1 / std::sqrt(3.0);
  // The second tensor has the moments 1, 1 and 3, and a tilted cylinder has two equal moments as
  // well. In these cases the axes are not unique, so the checks test what any valid answer must
  // satisfy.
  const std::vector<Tensor> cases = {
      {5, 3, 4, 0, 0, 0}, {2, 2, 1, 0, 0, 1}, {7, 9, 4, -1.5, 0.25, 2}, tilted({s3, s3, s3}), tilted({0.6, 0, 0.8}),
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t[0] << " " << t[3]);
    R8 axes[9], moments[3];
    // The axes come back as three consecutive triples, with axis k starting at word 3k.
    axipas(axes, moments, t.data());
    for (int k = 0; k < 3; ++k) {
      const auto mv = times(t, axes + 3 * k);
      // Each axis must be an eigenvector of the matrix with its own moment. The factor 3000
      // matches the largest moment used, 952.5 pi, or about 2992.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(mv[std::size_t(c)], moments[k] * axes[3 * k + c], 1e-9 * 3000);
      for (int j = 0; j < 3; ++j) {
        const R8 dot = axes[3 * k] * axes[3 * j] + axes[3 * k + 1] * axes[3 * j + 1] + axes[3 * k + 2] * axes[3 * j + 2];
        EXPECT_NEAR(dot, k == j ? 1.0 : 0.0, 1e-12);
      }
    }
    // Right-handed: axis 3 = axis 1 x axis 2.
    EXPECT_NEAR(axes[6], axes[1] * axes[5] - axes[2] * axes[4], 1e-12);
    EXPECT_NEAR(axes[7], axes[2] * axes[3] - axes[0] * axes[5], 1e-12);
    EXPECT_NEAR(axes[8], axes[0] * axes[4] - axes[1] * axes[3], 1e-12);
    // The sum of the moments does not change with the axes, so it must equal the sum of the first
    // three tensor terms.
    EXPECT_NEAR(moments[0] + moments[1] + moments[2], t[0] + t[1] + t[2], 1e-9 * 3000);
    // momies along each axis gives that axis's moment.
    for (int k = 0; k < 3; ++k) {
      R8 m = -1;
      momies(axes, moments, axes + 3 * k, m);
      EXPECT_NEAR(m, moments[k], 1e-9 * 3000);
    }
  }
}

TEST(InertiaTensors, DiagonalAndTiltedCylinder) {
  R8 axes[9], moments[3];
  const Tensor diagonal = {5, 3, 4, 0, 0, 0};
  axipas(axes, moments, diagonal.data());
  // Increasing moments, each axis along a model axis: y, z, then x = y x z.
  EXPECT_NEAR(moments[0], 3, 1e-12);
  EXPECT_NEAR(moments[1], 4, 1e-12);
  EXPECT_NEAR(moments[2], 5, 1e-12);
  const R8 expected[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  // An axis may point either way along its line, so only the sizes are compared.
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(std::fabs(axes[k]), expected[k], 1e-12);
  EXPECT_NEAR(axes[6], 1, 1e-12);

  const std::array<R8, 3> a = {0.6, 0, 0.8};
  axipas(axes, moments, tilted(a).data());
  EXPECT_NEAR(moments[0], 405 * kPi, 1e-9 * 3000);
  EXPECT_NEAR(moments[1], 952.5 * kPi, 1e-9 * 3000);
  EXPECT_NEAR(moments[2], 952.5 * kPi, 1e-9 * 3000);
  // The smallest moment comes first, and for this cylinder that is the one about its own axis.
  EXPECT_NEAR(std::fabs(axes[0] * a[0] + axes[1] * a[1] + axes[2] * a[2]), 1, 1e-12) << "axis 1 along the cylinder";
  // The moment about the model z axis from the principal form, and about a direction between.
  const R8 z[3] = {0, 0, 1};
  R8 m = 0;
  // Uses the axes and moments of the last axipas call. The result must be the tensor's own zz
  // term: 952.5 pi - 547.5 pi * 0.64 = 602.1 pi.
  momies(axes, moments, z, m);
  EXPECT_NEAR(m, tilted(a)[2], 1e-9 * 3000);
  const R8 u[3] = {std::sqrt(0.5), 0, std::sqrt(0.5)};
  momies(axes, moments, u, m);
  const auto tu = times(tilted(a), u);
  // The moment about a unit vector u is u times the matrix times u, worked out here without the
  // principal form.
  EXPECT_NEAR(m, tu[0] * u[0] + tu[1] * u[1] + tu[2] * u[2], 1e-9 * 3000);
}

TEST(InertiaTensors, ZeroTensorGivesZeroMomentsAboutModelAxes) {
  // The moments start at -1, so the zeros checked below must have been written by the call.
  R8 axes[9], moments[3] = {-1, -1, -1};
  const Tensor zero{};
  axipas(axes, moments, zero.data());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(moments[k], 0.0);
  // Words 0, 4 and 8 are the diagonal, so the axes must be exactly the model's.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(axes[k], k % 4 == 0 ? 1.0 : 0.0);
}

}  // namespace
