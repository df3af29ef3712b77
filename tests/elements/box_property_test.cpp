// The stored boxes of the faces of the test models are true: every point sampled on a face
// lies in its model-space box, and the box reaches beyond the face's points by no more than
// the margins the box routines add.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_fixture.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"

namespace {

using boxfx::kPi;
using hostmodel::num;
using hostmodel::ptr;

class BoxProperty : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

struct Named {
  std::string name;
  I4 face;
};

std::vector<Named> testFaces() {
  std::vector<Named> out;
  auto add = [&](const std::string& name, I4 face) { out.push_back({name, face}); };
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  for (std::size_t k = 0; k < 6; ++k) add("box face " + std::to_string(k), box.faces[k]);
  add("square face", hostmodel::squareFace({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, 2, 1));
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 1, 2}, 1.5);
  for (std::size_t k = 0; k < 4; ++k) add("cylinder face " + std::to_string(k), cyl.faces[k]);
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 1}, {2, 1.5}, 0.75);
  for (std::size_t k = 0; k < 8; ++k) add("box with hole, face " + std::to_string(k), holed.faces[k]);
  auto split = [&](const std::string& name, const geomrec::Surface& s) {
    const I4 surface = hostmodel::surface(s);
    I4 count = 0, ier = 0;
    std::array<I4, 4> faces{};
    crefas(num(surface), count, faces.data(), ier);
    EXPECT_EQ(ier, 0) << name;
    for (I4 k = 0; k < count; ++k) add(name + " face " + std::to_string(k), ptr(faces[std::size_t(k)]));
  };
  split("sphere", geomrec::sphere({1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, -kPi / 2, kPi / 2, 0, 2 * kPi));
  split("torus", geomrec::torus({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 3, 1, 0, 2 * kPi, 0, 2 * kPi));
  split("cone", geomrec::cone({0, 0, 0}, {0, 0, 2}, 0.5, 1.5, 0, kPi));
  split("cylinder", geomrec::cylinder({0, 0, 0}, {2, 0, 0}, 1));
  return out;
}

// Points of a face: its edges, and on a patch surface the support over the face's
// parameter box (the faces here fill their parameter boxes).
std::vector<rec::Point3> facePoints(I4 face, I4 per, I4 grid) {
  I4 n = 0;
  lectp0(face, n);
  std::vector<I4> edges(std::size_t(std::max(n, 1)));
  lectp1(face, n, edges.data());
  std::vector<rec::Point3> points;
  for (I4 k = 0; k < n; ++k) {
    const auto p = boxfx::edgePoints(edges[std::size_t(k)], per);
    points.insert(points.end(), p.begin(), p.end());
  }
  I4 support = 0, type = 0;
  recfon(face, support, type);
  if (type == 5) {
    const auto uv = boxfx::uvZone(face);
    EXPECT_TRUE(uv);
    if (uv) {
      const auto p = boxfx::patchPoints(support, uv->box, grid);
      points.insert(points.end(), p.begin(), p.end());
    }
  }
  return points;
}

void expectTrue(const Named& f, R8 reach) {
  const auto z = boxfx::xyzZone(f.face);
  ASSERT_TRUE(z) << f.name;
  EXPECT_EQ(z->mark, 1);
  const auto b = boxfx::asArray(z->box);
  const auto points = facePoints(f.face, 81, 81);
  ASSERT_FALSE(points.empty());
  rec::Point3 lo = points[0], hi = points[0];
  for (const auto& p : points)
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_LE(b[2 * k], p[k] + 1e-6) << f.name << " axis " << k;
      EXPECT_GE(b[2 * k + 1], p[k] - 1e-6) << f.name << " axis " << k;
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  if (reach > 0)
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_GE(b[2 * k], lo[k] - reach) << f.name << " axis " << k;
      EXPECT_LE(b[2 * k + 1], hi[k] + reach) << f.name << " axis " << k;
    }
}

// Margins: TOL(1) per sampled point and once more on a patch surface (volfac), or TOL(1)
// per sampled point, TOL(6) and TOL(1) (the patch-range box): 3e-3 at most with the host's
// tolerances; 2e-4 more for the extremes this test's samples miss.
constexpr R8 kReach = 3e-3 + 2e-4;

TEST_F(BoxProperty, ComputedBoxesAreTrueAndTight) {
  for (const auto& f : testFaces()) {
    SCOPED_TRACE(f.name);
    I4 ier = -1;
    ASSERT_EQ(tovif0(f.face, 0, ier), 0);
    expectTrue(f, kReach);
  }
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(BoxProperty, WholeCellBoxesHoldTheirFaces) {
  // crefas stores the boxes of whole cells (modes 1 and 2): true, and not tighter than the
  // cells they are made of.
  std::vector<std::string> checked;
  for (const auto& f : testFaces()) {
    I4 support = 0, type = 0;
    recfon(f.face, support, type);
    if (type != 5 || !boxfx::xyzZone(f.face)) continue;
    SCOPED_TRACE(f.name);
    expectTrue(f, 0.0);
    checked.push_back(f.name);
  }
  // The faces crefas made: the sphere and the cylinder closed once (two faces each), the
  // torus twice (four), the half cone not at all (one).
  EXPECT_EQ(checked, (std::vector<std::string>{"sphere face 0", "sphere face 1", "torus face 0", "torus face 1",
                                               "torus face 2", "torus face 3", "cone face 0", "cylinder face 0",
                                               "cylinder face 1"}));
}

}  // namespace
