// The point classification on solids and on Boolean results (through sweope): the union of
// two boxes and a box minus a halved cylinder, points against their faces and volumes; an
// interior point of every face of the test solids and results, and the faces that run
// against their supports; the iso-line point, too many trials, refused tables; the
// representative point of a face.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "classify/facefixture.h"
#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/hostlog.h"
#include "support/refusal.h"

namespace {

using clstest::Expect;
using hostmodel::V3;
constexpr R8 kPi = std::numbers::pi;

class Solids : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// The single result volume of a Boolean of fresh operands.
I4 resultOf(I4 opcode, I4 a, I4 b) {
  I4 ier = -1;
  const std::vector<I4> results = clstest::sweopeResults(opcode, a, b, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(results.size(), 1u);
  return results.empty() ? 0 : results[0];
}
// (a) box [0,10]^3 and box [5,15]^3; (d) box [0,10]^3 minus the halved cylinder r = 3 along z
// through (5, 5), z -1 to 11.
I4 unionA() {
  return resultOf(1, hostmodel::box({0, 0, 0}, {10, 10, 10}).volume, hostmodel::box({5, 5, 5}, {15, 15, 15}).volume);
}
I4 differenceD() {
  return resultOf(3, hostmodel::box({0, 0, 0}, {10, 10, 10}).volume,
                  hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).volume);
}

I4 position(I4 face, const rec::Point3& p) {
  const clstest::Uv uv = clstest::parametersOf(face, p);
  I4 q = 9, ier = -1;
  pptfac(uv.iu, uv.iv, uv.u, uv.v, face, q, ier);
  EXPECT_EQ(ier, 0);
  return q;
}

// The volume and the faces of its one skin agree on every point.
void expectInVolume(I4 volume, const rec::Point3& p, I4 expected) {
  SCOPED_TRACE(testing::Message() << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")");
  I4 result = 9, ier = -1;
  pptvol(volume, p.data(), result, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(result, expected) << "pptvol";
  const std::vector<I4> faces = clstest::facesOf(volume);
  pptvo1(faces.data(), I4(faces.size()), p.data(), result, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(result, expected) << "pptvo1";
  const R8 along[3] = {0.6, 0.0, 0.8};
  I4 nearest = -1;
  pptvo2(faces.data(), I4(faces.size()), p.data(), along, result, nearest, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(result, expected) << "pptvo2";
}

TEST_F(Solids, TheUnionOfTwoBoxes) {
  const I4 a = unionA();
  ASSERT_NE(a, 0);
  const I4 top = clstest::planeFaceAt(clstest::facesOf(a), 2, 10.0);
  ASSERT_NE(top, 0);
  EXPECT_LT(position(top, {2, 2, 10}), 0);
  EXPECT_EQ(position(top, {7, 7, 10}), 1);
  EXPECT_EQ(position(top, {5, 7, 10}), 0);
  expectInVolume(a, {12, 12, 12}, -1);
  expectInVolume(a, {12, 2, 2}, 1);
  expectInVolume(a, {10, 2, 2}, 0);
  expectInVolume(a, {10, 7, 7}, -1);
}

TEST_F(Solids, ABoxMinusAHalvedCylinder) {
  const I4 d = differenceD();
  ASSERT_NE(d, 0);
  const std::vector<I4> faces = clstest::facesOf(d);
  const I4 top = clstest::planeFaceAt(faces, 2, 10.0);
  ASSERT_NE(top, 0);
  EXPECT_EQ(position(top, {5, 5, 10}), 1);
  EXPECT_EQ(position(top, {5, 8, 10}), 0);
  EXPECT_LT(position(top, {1, 1, 10}), 0);
  // the halves of the hole's band: at z = 5 in exactly one of them, below the box in none,
  // at z = 0 on the one
  std::vector<I4> bands;
  for (const I4 f : faces)
    if (clstest::supportOf(f).kind == 5) bands.push_back(f);
  ASSERT_GE(bands.size(), 2u);
  for (const R8 angle : {1.0, 1.0 + kPi}) {
    SCOPED_TRACE(angle);
    auto at = [&](R8 z) { return rec::Point3{5 + 3 * std::cos(angle), 5 + 3 * std::sin(angle), z}; };
    I4 holding = 0;
    for (const I4 f : bands) {
      const I4 mid = position(f, at(5));
      if (mid < 0) {
        ++holding;
        EXPECT_EQ(position(f, at(0)), 0);
      } else {
        EXPECT_EQ(mid, 1);
      }
      EXPECT_EQ(position(f, at(-0.5)), 1);
    }
    EXPECT_EQ(holding, 1);
  }
  expectInVolume(d, {5, 5, 5}, 1);
  expectInVolume(d, {5, 8, 5}, 0);
  expectInVolume(d, {5, 8.5, 5}, -1);
}

// Every face of the test solids and of the two results: its interior point is inside it
// (by ppufac, ppufac1 with its senses, ppifac from its first edge); porfac answers true
// exactly for the faces whose outer loop runs clockwise in their parameters.
TEST_F(Solids, AnInteriorPointOfEveryFace) {
  std::vector<I4> faces;
  auto add = [&](auto&& list) { faces.insert(faces.end(), std::begin(list), std::end(list)); };
  add(hostmodel::box({0, 0, 0}, {10, 10, 10}).faces);
  add(hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3).faces);
  add(hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3).faces);
  add(hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3, true).faces);
  add(hostmodel::cylinder({0, 0, 0}, {0, 0, 4}, 2).faces);
  add(hostmodel::oneFaceCylinder({0, 0, 0}, {0, 0, 4}, 2).faces);  // a face along both sides of its seam
  add(hostmodel::oneFaceClosedCylinder({0, 0, 0}, {0, 0, 4}, 2).faces);
  add(hostmodel::stripCylinder({0, 0, 0}, {0, 0, 4}, 2, 0.5).faces);
  add(clstest::facesOf(unionA()));
  add(clstest::facesOf(differenceD()));
  I4 clockwise = 0;
  for (const I4 face : faces) {
    SCOPED_TRACE(hosttest::describe(face));
    clstest::Uv p;
    I4 ier = -1, q = 9;
    ppufac(p.iu, p.iv, p.u, p.v, face, ier);
    ASSERT_EQ(ier, 0);
    pptfac(p.iu, p.iv, p.u, p.v, face, q, ier);
    EXPECT_LT(q, 0);
    const clstest::Records r = clstest::recordsOf(face);
    ppufac1(p.iu, p.iv, p.u, p.v, face, r.senses.data(), ier);
    ASSERT_EQ(ier, 0);
    pptfac1(p.iu, p.iv, p.u, p.v, face, r.senses.data(), q, ier);
    EXPECT_LT(q, 0);
    ppifac(p.iu, p.iv, p.u, p.v, face, 0, ier);
    ASSERT_EQ(ier, 0);
    pptfac(p.iu, p.iv, p.u, p.v, face, q, ier);
    EXPECT_LT(q, 0);
    std::vector<std::int8_t> flags(r.counts.size(), 5);
    pptfax(face, flags.data(), ier);
    ASSERT_EQ(ier, 0);
    std::int8_t answer = 5;
    porfac(face, answer, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ((answer & 1) != 0, (flags[0] & 1) == 0);
    if ((answer & 1) != 0) ++clockwise;
    // the same from the face's records: its edges with their senses, its tables
    std::vector<I4> table(3 * r.edges.size(), -1);
    std::int8_t byEdges = 5, byTables = 5;
    porfad(r.edges.data(), r.senses.data(), I4(r.edges.size()), table.data(), byEdges, ier);
    if (r.counts.size() == 1) {  // one loop: the edges are that loop
      ASSERT_EQ(ier, 0);
      EXPECT_EQ(byEdges, answer);
      EXPECT_EQ(table[2 * r.edges.size()], 0);
      I4 support = 0, kind = 0, len = 0, curve = 0, lim = 0, limLen = 0;
      adrare(r.edges[0], len, curve, lim, limLen, support, kind);
      ier = 0;
      porfa1(I4(r.edges.size()), table.data(), kind, blk::elementRecordBase() + support, byTables, ier);
      ASSERT_EQ(ier, 0);
      EXPECT_EQ(byTables, answer);
    }
  }
  EXPECT_GT(clockwise, 0);  // the hole's faces and the results' band faces
}

// With -666 on entry, the deepest point of the face's iso lines when it lies inside: the
// middle of a box face; on the holed top face, whose middle is in the hole, another.
TEST_F(Solids, TheIsoLinePoint) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const clstest::Uv middle = clstest::parametersOf(box.faces[5], {5, 5, 10});
  clstest::Uv p;
  I4 ier = -666;
  ppufac(p.iu, p.iv, p.u, p.v, box.faces[5], ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(p.iu, 1);
  EXPECT_NEAR(p.u, middle.u, 1e-9);
  EXPECT_NEAR(p.v, middle.v, 1e-9);
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  for (const I4 face : {holed.faces[5], halves.faces[0], halves.faces[1]}) {
    ier = -666;
    ppufac(p.iu, p.iv, p.u, p.v, face, ier);
    ASSERT_EQ(ier, 0);
    I4 q = 9;
    pptfac(p.iu, p.iv, p.u, p.v, face, q, ier);
    EXPECT_LT(q, 0);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  // the iso-line search without a point inside falls back on the edges
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 ring = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {4, 0}), hostmodel::segment(plane, {4, 0}, {4, 4}),
                                    hostmodel::segment(plane, {4, 4}, {0, 4}), hostmodel::segment(plane, {0, 4}, {0, 0})},
                                   {hostmodel::segment(plane, {0.5, 0.5}, {0.5, 3.5}),
                                    hostmodel::segment(plane, {0.5, 3.5}, {3.5, 3.5}),
                                    hostmodel::segment(plane, {3.5, 3.5}, {3.5, 0.5}),
                                    hostmodel::segment(plane, {3.5, 0.5}, {0.5, 0.5})}});
  ier = -666;
  ppufac(p.iu, p.iv, p.u, p.v, ring, ier);
  ASSERT_EQ(ier, 0);
  I4 q = 9;
  pptfac(p.iu, p.iv, p.u, p.v, ring, q, ier);
  EXPECT_LT(q, 0);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

// The square 40 x 40 of z = 0, its first edge along y = 0 with the face on its left: from
// that edge's middle the first trial at 1.5 TOL(2) is inside, the step jumps to 102 400
// times it and doubles until a trial leaves across y = 40; the point answered lies on the
// normal x = 20, one third of the last step beyond the first inside point.
TEST_F(Solids, ASquareFromTheMiddleOfItsFirstEdge) {
  const I4 square = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 40, 40);
  clstest::Uv p;
  I4 ier = -1;
  ppufac(p.iu, p.iv, p.u, p.v, square, ier);
  ASSERT_EQ(ier, 0);
  const R8 h0 = 1.5 * blk::TOL(2);
  R8 h = 102400 * h0;
  while (h0 + h < 40) h *= 2;
  EXPECT_EQ(p.iu, 1);
  EXPECT_NEAR(p.u, 20.0, 1e-12);
  EXPECT_NEAR(p.v, h0 + h / 3, 1e-6);
  // porfac on it: counter-clockwise, false
  std::int8_t answer = 5;
  porfac(square, answer, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(answer, 0);
}

// A search that never settles stops after 9999 trials from one candidate: 15, traced,
// nothing written.  The face's loop table holds no loop (every point inside) and the
// largest step is unbounded, so the step grows without end.
TEST_F(Solids, TooManyTrials) {
  const I4 square = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 4);
  I4 words = 0;
  std::byte* table = cdb::zone(square, 2, words);
  ASSERT_NE(table, nullptr);
  rec::FaceLoopTable::setLoops(table, 0);
  hosttest::setTol(3, std::numeric_limits<R8>::infinity());
  I4 iu = -7, iv = -7, ier = 0;
  R8 u = -7, v = -7;
  ppufac(iu, iv, u, v, square, ier);
  EXPECT_EQ(ier, 15);
  EXPECT_EQ(iu, -7);
  EXPECT_EQ(u, -7);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "PPUFAC  ");
  EXPECT_EQ(t->code, 15);
}

TEST_F(Solids, EachTableOfTheInteriorPointRefused) {
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  for (const I4 entry : {0, -666}) {
    SCOPED_TRACE(entry);
    testsupport::refuseEachAllocationInTurn(
        [] {},
        [&] {
          clstest::Uv p;
          I4 ier = entry;
          ppufac(p.iu, p.iv, p.u, p.v, holed.faces[5], ier);
          return ier;
        },
        36, {},
        // a refusal met by the iso lines only sends the search to the edges
        [&] { return entry == -666; });
  }
}

// The representative point: the support's point at the mean parameters of the edges' ends
// (on a cell surface each end clamped to its cell): a half of the halved cylinder gives the
// point at the middle of its angles and height; a face part that is no edge is passed over;
// every table refused in turn: 36; no edge: nothing to average.
TEST_F(Solids, TheRepresentativePointOfAFace) {
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  R8 p[3] = {9, 9, 9};
  I4 ier = -1;
  facpt(halves.faces[0], p, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::hypot(p[0] - 5, p[1] - 5), 3.0, 1e-9);
  EXPECT_NEAR(p[2], 5.0, 1e-9);
  const clstest::Uv uv = clstest::parametersOf(halves.faces[0], {p[0], p[1], p[2]});
  EXPECT_NEAR(uv.iu + uv.u, 2.0, 1e-9);  // cell 2 at 0: a quarter turn from the seam
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        R8 q[3] = {9, 9, 9};
        I4 e = -1;
        facpt(box.faces[5], q, e);
        if (e == 0) {
          EXPECT_NEAR(q[0], 5, 1e-12);
          EXPECT_NEAR(q[2], 10, 1e-12);
        }
        return e;
      },
      36);
  // a part of the face that is no edge is passed over
  const I4 plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 dot = hostmodel::point({7, 7, 7});
  const I4 withPoint = hostmodel::face({{hostmodel::segment(plane, {0, 0}, {2, 0}), hostmodel::segment(plane, {2, 0}, {2, 4}),
                                         dot, hostmodel::segment(plane, {2, 4}, {0, 4}),
                                         hostmodel::segment(plane, {0, 4}, {0, 0})}});
  facpt(withPoint, p, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(p[0], 1.0, 1e-12);
  EXPECT_NEAR(p[1], 2.0, 1e-12);
  EXPECT_NEAR(p[2], 0.0, 1e-12);
  // patfac of no edge leaves the point as it was
  R8 q[3] = {1, 2, 3};
  patfac(nullptr, nullptr, 0, 0, 4, q);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[2], 3.0);
}

}  // namespace
