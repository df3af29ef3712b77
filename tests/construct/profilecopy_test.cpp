// The working copy of a profile (prffac, prsfac): a cylinder's half face copied as it is
// and carried by a translation and by a stretch (zone 51 kept for a similarity only), the
// faces of limited surfaces with their free curves in iso order, refusals, and nothing
// left after any failing step (every definition and every allocation refused in turn).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "construct/construct.h"
#include "construct/facemeasure.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "support/refusal.h"

namespace {

constexpr R8 kPi = std::numbers::pi;
using Ends = std::array<R8, 6>;

// The search runs over every entry still in the log, so a caller that wants the traces of one call
// clears the log first. The text is compared whole: " PRFFAC;" with its leading blank and
// "PRSFAC;" without one are both exact spellings.
bool traced(I4 code, std::string_view name) {
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace && e.code == code && e.text == name) return true;
  return false;
}

// A failing tmnext is reported but does not stop the test; the points are then still compared with
// whatever the array holds, zeros at the start.
Ends endsOf(I4 element) {
  Ends e{};
  I4 ier = 0;
  EXPECT_EQ(tmnext(element, e.data(), ier), 0);
  return e;
}

// The same two end points, either way round, within tol.
bool sameEnds(const Ends& a, const Ends& b, R8 tol = 1e-9) {
  auto d = [](const R8* p, const R8* q) { return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]); };
  // The second pair of distances takes b backwards, so a curve from (1,0,0) to (0,0,0) matches the
  // expectation (0,0,0) to (1,0,0).
  return (d(a.data(), b.data()) < tol && d(a.data() + 3, b.data() + 3) < tol) ||
         (d(a.data(), b.data() + 3) < tol && d(a.data() + 3, b.data()) < tol);
}

// The words are copied into a vector, so a result taken before a call can be compared after it. A
// failing lookup and an address of 0 both give an empty vector; two elements that both lack a zone
// therefore compare equal.
std::vector<std::uint64_t> zoneWords(I4 element, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(element, zone, address, length) != 0 || address == 0) return {};
  const auto* w = reinterpret_cast<const std::uint64_t*>(blk::zoneStart(address));
  return {w, w + length};
}

I4 supportOf(I4 face) {
  I4 support = 0, kind = 0;
  recfon(face, support, kind);
  return support;
}

// Completes a test-model surface as the definition of a surface does (zone 45 written).
void complete(I4 surface) {
  I4 ier = 0;
  // A fatal assertion in a helper returns from the helper alone: the calling test goes on with the
  // surface as it is.
  ASSERT_EQ(surdes(surface, 0, ier), 0);
}

// The translation by d, the stretch of x by 2, as transformation records.
std::array<R8, 12> translation(R8 dx, R8 dy, R8 dz) { return {1, 0, 0, 0, 1, 0, 0, 0, 1, dx, dy, dz}; }
// The first nine values are the matrix, the last three the shift. Scaling x by 2 and leaving y and
// z alone changes proportions, so this is no similarity.
std::array<R8, 12> stretchX() { return {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; }

// The counters start at -1 so that a 0 found after a call was written by the call. The arrays are
// handed over as bare pointers without their sizes: a test whose copy has more than 16 curves or 4
// faces must enlarge them first.
struct Copy {
  I4 answer = -1, ier = -1, curveCount = -1, faceCount = -1;
  std::array<I4, 16> curves{};
  std::array<I4, 4> faces{};
};

// The profile is passed as a pointer and turned into a number here, while the curves and faces
// come back as numbers that the tests turn into pointers again. A given of 0 stands for no surface
// supplied. With the other defaults the copy is in mode 1 with the identity.
Copy copyOf(I4 profile, I4 mode = 1, const std::array<R8, 12>& t = translation(0, 0, 0), I4 given = 0) {
  Copy c;
  c.answer = prffac(given, t.data(), mode, hostmodel::num(profile), c.curves.data(), c.curveCount, c.faces.data(),
                    c.faceCount, c.ier);
  return c;
}

class ProfileCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    cylinder = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3);
    complete(cylinder.surface);
  }
  hostmodel::Cylinder cylinder{};
};

TEST_F(ProfileCopy, AFaceIsCopiedEdgeByEdgeOntoACopyOfItsSupport) {
  // Each row states the expected x of the copy as a scale and a shift, so one formula serves all
  // three transformations.
  struct Case {
    const char* what;
    I4 mode;
    std::array<R8, 12> t;
    bool zone51;
    R8 dx, sx;  // the copy's x = sx * x + dx
  } cases[] = {
      {"identical", 1, translation(0, 0, 0), true, 0, 1},
      {"translated", 2, translation(20, 0, 0), true, 20, 1},
      {"stretched", 2, stretchX(), false, 0, 2},
  };
  const I4 half = cylinder.faces[0];
  const auto edges = facemeasure::edgesOf(half);
  ASSERT_EQ(edges.size(), 4u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The description is taken before the copy and compared after it, which shows that the source
    // face is unchanged.
    const std::string before = hosttest::describe(half);
    const Copy copy = copyOf(half, c.mode, c.t);
    ASSERT_EQ(copy.answer, 0);
    ASSERT_EQ(copy.ier, 0);
    ASSERT_EQ(copy.faceCount, 1);
    ASSERT_EQ(copy.curveCount, 4);
    const I4 face = hostmodel::ptr(copy.faces[0]);
    EXPECT_EQ(hosttest::describe(half), before);
    const I4 surface = supportOf(face);
    EXPECT_NE(surface, cylinder.surface);
    EXPECT_EQ(elemtype::resolvedType(surface), elemtype::kSurface);
    // In mode 1 the three zones must agree word for word. In mode 2 the geometry moves, so the
    // presence of zones 45 and 51 is checked instead of their content.
    if (c.mode == 1) {
      for (I4 z : {2, 45, 51}) EXPECT_EQ(zoneWords(surface, z), zoneWords(cylinder.surface, z)) << "zone " << z;
    } else {
      EXPECT_EQ(!zoneWords(surface, 51).empty(), c.zone51);
      EXPECT_FALSE(zoneWords(surface, 45).empty());
    }
    EXPECT_EQ(facemeasure::loopTable(face), facemeasure::loopTable(half));
    const auto newEdges = facemeasure::edgesOf(face);
    ASSERT_EQ(newEdges.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      // the curves in the face's component order, each the curve of the new face's edge k
      Ends want = endsOf(edges[k]);
      // Entries 0 and 3 are the x values of the two ends; y and z stay. An end at x = 3 is
      // expected at 23 after the translation and at 6 after the stretch.
      for (int p = 0; p < 6; p += 3) want[std::size_t(p)] = c.sx * want[std::size_t(p)] + c.dx;
      const I4 curve = hostmodel::ptr(copy.curves[k]);
      EXPECT_TRUE(sameEnds(endsOf(curve), want)) << "curve " << k;
      EXPECT_TRUE(sameEnds(endsOf(newEdges[k]), want)) << "edge " << k;
      // Two links are followed, from the curve to its geometry and from there to the edge, which
      // must be edge k itself and not just one with equal ends.
      I4 geometry = 0, ring = 0;
      ASSERT_EQ(lecchn(122, curve, 0, geometry), 0);
      ASSERT_EQ(lecchn(124, geometry, 0, ring), 0);
      EXPECT_EQ(ring, newEdges[k]);
    }
    // The store is not reset between the rows, so the check also covers the copies made by the
    // rows before.
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

TEST_F(ProfileCopy, AGivenSurfaceIsUsedAndKept) {
  const I4 before = I4(hosttest::liveCount(5));
  const Copy copy = copyOf(cylinder.faces[1], 1, translation(0, 0, 0), hostmodel::num(cylinder.surface));
  ASSERT_EQ(copy.ier, 0);
  // The support must be the very element passed in. The count of type 5 elements taken before the
  // call then shows that no additional one was left beside it.
  EXPECT_EQ(supportOf(hostmodel::ptr(copy.faces[0])), cylinder.surface);
  EXPECT_EQ(I4(hosttest::liveCount(5)), before);
}

// z = xy over the unit square, one cell.
I4 saddle() {
  geomrec::Cell c;
  // Twelve coefficients are two powers of u by two of v for three coordinates. The three set below
  // give x = u, y = v and z = uv, so the corner u = v = 1 lies at (1,1,1) and the other three at z
  // = 0.
  c.coef.assign(12, 0.0);
  c.at(2, 1, 1) = 1.0;
  c.at(1, 2, 2) = 1.0;
  c.at(2, 2, 3) = 1.0;
  const I4 s = hostmodel::surface(geomrec::patchGridRecord(1, 1, {c}));
  complete(s);
  return s;
}

TEST_F(ProfileCopy, TheFreeCurvesOfALimitedSurfaceComeInIsoOrder) {
  const I4 cyl = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3));
  complete(cyl);
  // A quarter cone: radius 1 at z = 0, closing to a point at (0,0,1). One side of its parameter
  // rectangle has no length, so three curves are expected instead of four.
  const I4 cone = hostmodel::surface(geomrec::cone({0, 0, 0}, {0, 0, 1}, 1, 0, 0, kPi / 2));
  complete(cone);
  struct Case {
    const char* what;
    I4 surface;
    I4 faces;
    // The length of the list is also the expected number of curves.
    std::vector<Ends> order;  // the expected curve of each slot (-1 in z: only z checked)
  } cases[] = {
      {"one face, four sides", saddle(), 1,
       {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 1}, {0, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 1, 0}}},
      // the apex side (v = 1) is a point: v = 0, u = 1, u = 0 without a gap
      {"three sides", cone, 1, {{1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}}},
      // two halves: the seam and the cut shared; both v = 0 halves, then both v = 1
      {"two faces", cyl, 2, {{3, 0, 0, -3, 0, 0}, {-3, 0, 0, 3, 0, 0}, {3, 0, 10, -3, 0, 10}, {-3, 0, 10, 3, 0, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t edges = hosttest::liveCount(249);
    const Copy copy = copyOf(c.surface);
    ASSERT_EQ(copy.ier, 0);
    ASSERT_EQ(copy.faceCount, c.faces);
    ASSERT_EQ(copy.curveCount, I4(c.order.size()));
    for (std::size_t k = 0; k < c.order.size(); ++k) {
      const Ends e = endsOf(hostmodel::ptr(copy.curves[k]));
      // Since the direction is ignored, the two halves at z = 0 fit either of their entries; the
      // row for two faces fixes that both come before the halves at z = 10.
      EXPECT_TRUE(sameEnds(e, c.order[k], 1e-7)) << "slot " << k + 1 << ": " << e[0] << " " << e[1] << " " << e[2]
                                                  << " / " << e[3] << " " << e[4] << " " << e[5];
    }
    // each curve of an edge once: an edge for every curve made, the shared ones too
    EXPECT_GT(hosttest::liveCount(249), edges);
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

TEST_F(ProfileCopy, RefusedProfilesLeaveNothing) {
  const I4 onPlane = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 2);
  struct Case {
    const char* what;
    I4 profile;
    // The trace code carries the ier in its last three digits: 2027 and 19027 both end in 27, and
    // the digits before tell the places of refusal apart.
    I4 ier, code;
    // The plane is refused inside the surface copy, so both routines leave a trace. The line is
    // turned away by prffac without a trace from prsfac.
    bool surfaceCopyTraced;
  } cases[] = {
      {"a face on a plane", onPlane, 27, 2027, true},
      {"a line", hostmodel::line({0, 0, 0}, {1, 0, 0}).element, 27, 19027, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the traces of the first row would still be found while the second is checked.
    hostlog::clear();
    const std::size_t before = hosttest::liveCount();
    const Copy copy = copyOf(c.profile, 2, translation(1, 0, 0));
    EXPECT_EQ(copy.answer, 1);
    EXPECT_EQ(copy.ier, c.ier);
    EXPECT_EQ(copy.faceCount, 0);
    EXPECT_TRUE(traced(c.code, " PRFFAC;"));
    EXPECT_EQ(traced(2027, "PRSFAC;"), c.surfaceCopyTraced);
    EXPECT_EQ(hosttest::liveCount(), before);
  }
  // The start value -1 makes the final 0 proof that prsfac cleared its result on refusal.
  I4 surface = -1, ier = 0;
  const auto t = translation(0, 0, 0);
  EXPECT_EQ(prsfac(t.data(), 1, 999999, surface, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(surface, 0);
}

TEST_F(ProfileCopy, ASurfaceWithoutLimitsIsRefusedByTheSurfaceCopy) {
  // The surface is not passed through complete(), and that alone sets it apart from the cylinders
  // accepted elsewhere. The ier 202 shows in both traces, 4202 from prsfac and 2202 from prffac.
  const I4 bare = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 1}, 1, 0, kPi));
  hostlog::clear();
  const std::size_t before = hosttest::liveCount();
  const Copy copy = copyOf(bare);
  EXPECT_EQ(copy.ier, 202);
  EXPECT_TRUE(traced(4202, "PRSFAC;"));
  EXPECT_TRUE(traced(2202, " PRFFAC;"));
  EXPECT_EQ(hosttest::liveCount(), before);
}

// A face of ten straight edges on the saddle, a regular ten-gon about the middle of its cell.
I4 tenGon(I4 surface) {
  std::vector<I4> edges;
  // Radius 0.4 about (0.5, 0.5) keeps u and v between 0.1 and 0.9, inside the cell. Corner 0 is
  // (0.9, 0.5), corner 5 is (0.1, 0.5), and corner 10 falls on corner 0 again up to rounding,
  // which closes the loop.
  auto at = [](I4 k) {
    const R8 a = 2 * kPi * k / 10;
    return hostmodel::UV{0.5 + 0.4 * std::cos(a), 0.5 + 0.4 * std::sin(a)};
  };
  for (I4 k = 0; k < 10; ++k) edges.push_back(hostmodel::segment(surface, at(k), at(k + 1)));
  return hostmodel::face({edges});
}

TEST_F(ProfileCopy, AFaceOfTenEdgesGivesTenCurves) {
  const I4 face = tenGon(saddle());
  const Copy copy = copyOf(face, 2, translation(0, 0, 1));
  ASSERT_EQ(copy.ier, 0);
  ASSERT_EQ(copy.curveCount, 10);
  const auto edges = facemeasure::edgesOf(face);
  for (std::size_t k = 0; k < 10; ++k) {
    Ends want = endsOf(edges[k]);
    // The shift by 1 in z touches entries 2 and 5, the z values of the two ends.
    want[2] += 1, want[5] += 1;
    EXPECT_TRUE(sameEnds(endsOf(hostmodel::ptr(copy.curves[k])), want, 1e-7)) << "curve " << k;
  }
}

// Every element definition of a copy refused in turn: the call fails, nothing it made stays.
TEST_F(ProfileCopy, EachRefusedDefinitionLeavesNothing) {
  struct Case {
    const char* what;
    I4 profile, mode;
    std::array<R8, 12> t;
  } cases[] = {
      {"face, identical", cylinder.faces[0], 1, translation(0, 0, 0)},
      {"face, translated", cylinder.faces[0], 2, translation(20, 0, 0)},
      {"limited surface", saddle(), 1, translation(0, 0, 0)},
      {"two faces", 0, 2, translation(0, 5, 0)},
      {"a face of ten edges", tenGon(saddle()), 2, translation(0, 0, 1)},
  };
  // The row is filled in here because the cylinder has to be completed after it is made. The index
  // 3 is the position of "two faces" in the table, so a row inserted before it must move the index
  // too.
  cases[3].profile = hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 10}, 3));
  complete(cases[3].profile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    I4 n = 1;
    // Each round refuses a later definition. If a copy needs k definitions, rounds 1 to k fail and
    // round k + 1 succeeds, because the refusal is not reached; that ends the loop.
    for (; n < 200; ++n) {
      const std::size_t before = hosttest::liveCount();
      hosttest::refuseDefinitions(n);
      const Copy copy = copyOf(c.profile, c.mode, c.t);
      // The refusal is switched off before anything is checked, so it cannot reach into the next
      // case.
      hosttest::refuseDefinitions(0);
      if (copy.ier == 0) break;
      EXPECT_EQ(copy.answer, 1) << "definition " << n;
      EXPECT_EQ(copy.faceCount, 0);
      EXPECT_EQ(copy.curveCount, 0);
      EXPECT_EQ(copy.faces[0], 0);
      EXPECT_EQ(hosttest::liveCount(), before) << "definition " << n;
      EXPECT_TRUE(hosttest::checkStore().empty()) << "definition " << n;
    }
    // Ending above 4 means that at least four definitions were refused and checked; staying below
    // 200 means that a copy did succeed in the end.
    EXPECT_GT(n, 4);
    EXPECT_LT(n, 200);
  }
}

TEST_F(ProfileCopy, EachRefusedAllocation) {
  const I4 surface = saddle();
  for (const auto& [profile, mode] : {std::pair{cylinder.faces[0], 1}, std::pair{cylinder.faces[0], 2},
                                      std::pair{surface, 1}, std::pair{surface, 2}}) {
    // The count is renewed by the first function and read by the second, so it has to live outside
    // both.
    std::size_t before = 0;
    testsupport::refuseEachAllocationInTurn([&] { before = hosttest::liveCount(); },
                                            [&] {
                                              const Copy copy = copyOf(profile, mode, translation(0, 0, 1));
                                              if (copy.ier != 0) {
                                                EXPECT_EQ(hosttest::liveCount(), before);
                                              }
                                              return copy.ier;
                                            },
                                            36);
  }
}

}  // namespace
