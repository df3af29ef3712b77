// A point of space against a solid by ray casting: a volume with a cavity, a VEL answered by
// its box, the caller's faces with and without a first direction, the same rays on every
// call; failures (mended: a face list entry that is no face, a skin counting more faces
// than its volume holds, more hits of one surface than the ray area holds) and refused
// tables.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "classify/facefixture.h"
#include "classify/workarea.h"
#include "host/hostlog.h"
#include "support/refusal.h"

namespace {
bool moreHitsThanRoom = false;
}  // namespace

// The line crossings of a limited surface, answering one more hit than the ray area holds
// when the test asks (the hits themselves as the host found them).
extern "C" {
I4 __real_xlnsur(cV surface, const R8* line, I4* uCells, I4* vCells, R8* u, R8* v, R8* t, I count);
I4 __wrap_xlnsur(cV surface, const R8* line, I4* uCells, I4* vCells, R8* u, R8* v, R8* t, I count) {
  const I4 r = __real_xlnsur(surface, line, uCells, vCells, u, v, t, count);
  if (moreHitsThanRoom && r == 0) count = cls::kRayHits + 1;
  return r;
}
}

namespace {

using hostmodel::V3;

class Volume : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    moreHitsThanRoom = false;
  }
};

I4 inVolume(I4 volume, rec::Point3 p, I4* ierOut = nullptr) {
  I4 result = 9, ier = -1;
  pptvol(volume, p.data(), result, ier);
  if (ierOut != nullptr)
    *ierOut = ier;
  else
    EXPECT_EQ(ier, 0);
  return result;
}

TEST_F(Volume, ACavityAVelAndTheSameRaysEachCall) {
  const auto outer = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto inner = hostmodel::box({3, 3, 3}, {7, 7, 7});
  std::vector<std::vector<std::pair<I4, int>>> domains(2);
  for (const I4 f : outer.faces) domains[0].push_back({f, 1});
  for (const I4 f : inner.faces) domains[1].push_back({f, -1});
  const I4 hollow = hostmodel::volume(domains);
  EXPECT_EQ(inVolume(hollow, {5, 5, 5}), 1);   // in the cavity
  EXPECT_EQ(inVolume(hollow, {1, 1, 1}), -1);  // in the material
  EXPECT_EQ(inVolume(hollow, {3, 5, 5}), 0);   // on the cavity's wall
  EXPECT_EQ(inVolume(hollow, {12, 5, 5}), 1);

  // the same rays on every call: the last ray's direction is the same
  EXPECT_EQ(inVolume(hollow, {1, 2, 3}), -1);
  const cls::RayArea first = cls::rayArea();
  EXPECT_EQ(inVolume(hollow, {6, 1, 1}), -1);
  EXPECT_EQ(inVolume(hollow, {1, 2, 3}), -1);
  const cls::RayArea again = cls::rayArea();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(first.direction[k], again.direction[k]);

  // a VEL: inside and outside; a point beyond its box is answered without its skins (zone 59
  // taken away)
  const auto vel = hostmodel::box({0, 0, 0}, {10, 10, 10}, true);
  EXPECT_EQ(inVolume(vel.volume, {5, 5, 5}), -1);
  EXPECT_EQ(inVolume(vel.volume, {5, 5, 11}), 1);
  I4 ier = -1;
  supdes(vel.volume, 59, std::int8_t(0), ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(inVolume(vel.volume, {50, 50, 50}), 1);
  EXPECT_EQ(inVolume(vel.volume, {5, 5, 5}, &ier), 9);  // within the box: the skins are needed
  EXPECT_EQ(ier, 202);
}

TEST_F(Volume, TheCallersFacesAndTheNearestAlongADirection) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const std::vector<I4> faces(box.faces.begin(), box.faces.end());
  struct Case {
    rec::Point3 p;
    I4 result;
  };
  for (const Case& c : {Case{{5, 5, 3}, -1}, Case{{5, 5, 13}, 1}, Case{{5, 0, 3}, 0}}) {
    SCOPED_TRACE(c.p[2]);
    I4 result = 9, ier = -1, nearest = -1;
    pptvo1(faces.data(), 6, c.p.data(), result, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result, c.result);
    const R8 up[3] = {0, 0, 1};
    pptvo2(faces.data(), 6, c.p.data(), up, result, nearest, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result, c.result);
    if (c.result == -1) {
      EXPECT_EQ(nearest, box.faces[4]);  // the bottom, 3 below
    }
    const R8 notUnit[3] = {0, 0, 2};
    pptvo2(faces.data(), 6, c.p.data(), notUnit, result, nearest, ier);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(nearest, 0);  // random rays only
  }
}

// Mended: a face of the caller's list that cannot be read is an error, not "no decision";
// a skin that counts more faces than the volume holds is an inconsistency; more hits than
// the ray area holds drop the ray.  Kept: not a volume, 27; three rays without a clean
// answer, 0.
TEST_F(Volume, Failures) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  std::vector<I4> faces(box.faces.begin(), box.faces.end());
  faces[3] = box.edges[0][0];  // an edge, not a face
  const rec::Point3 p{5, 5, 5};
  I4 result = 9, ier = -1;
  pptvo1(faces.data(), 6, p.data(), result, ier);
  EXPECT_EQ(ier, 27);
  pptvol(box.faces[0], p.data(), result, ier);
  EXPECT_EQ(ier, 27);
  // the box's boundary record claiming a seventh face
  I4 words = 0;
  std::byte* record = cdb::zone(box.volume, 2, words);
  ASSERT_NE(record, nullptr);
  rec::BoundaryRecord::setFaces(record, 1, 7);
  pptvol(box.volume, p.data(), result, ier);
  EXPECT_EQ(ier, 23);
  // a halved cylinder whose surface answers more hits than the ray area holds
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  EXPECT_EQ(inVolume(halves.volume, {5, 5, 5}), -1);
  moreHitsThanRoom = true;
  EXPECT_EQ(inVolume(halves.volume, {5, 5, 5}), 0);
}

TEST_F(Volume, EachTableOfTheNearestSearchRefused) {
  const auto halves = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  const std::vector<I4> faces(halves.faces.begin(), halves.faces.end());
  const R8 up[3] = {0, 0, 1};
  testsupport::refuseEachAllocationInTurn(
      [] {},
      [&] {
        const rec::Point3 p{5, 6, 5};
        I4 result = 9, nearest = 9, ier = -1;
        pptvo2t(10 * blk::TOL(2), faces.data(), I4(faces.size()), p.data(), up, result, nearest, ier);
        if (ier == 0) {
          EXPECT_EQ(result, -1);
          EXPECT_EQ(nearest, halves.faces[2]);  // the bottom disc
        }
        return ier;
      },
      36);
}

}  // namespace
