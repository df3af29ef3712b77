// The face checker (verfac, verfa1, verfa2): a sound face answers 0 and prints nothing;
// faces broken on purpose answer their code in the checker's precedence, with the listing
// when asked; the three entries differ by their steps; allocations refused in turn.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "support/refusal.h"

namespace {

class FaceCheck : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

using hostmodel::Ptr;
using hostmodel::UV;

// A face on the plane z = 0 of one loop through the points, each edge a segment (the
// last back to the first unless `closed` is false).
Ptr polygon(const std::vector<UV>& points, bool closed = true) {
  const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<Ptr> edges;
  for (std::size_t k = 0; k + (closed ? 0 : 1) < points.size(); ++k)
    edges.push_back(hostmodel::segment(plane, points[k], points[(k + 1) % points.size()]));
  return hostmodel::face({edges});
}

// A face on the plane z = 0 of several closed loops of segments, the first the outer one.
Ptr loops(const std::vector<std::vector<UV>>& polygons) {
  const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<std::vector<Ptr>> edges;
  for (const auto& points : polygons) {
    edges.emplace_back();
    for (std::size_t k = 0; k < points.size(); ++k)
      edges.back().push_back(hostmodel::segment(plane, points[k], points[(k + 1) % points.size()]));
  }
  return hostmodel::face(edges);
}

struct Answer {
  I4 result = -1, code = -9, ier = -1;
  std::string listing;
};

Answer run(int entry, I4 print, Ptr face, R8 tol = 0.0) {
  Answer a;
  rt::capture(6);
  if (entry == 0) a.result = verfac(print, face, a.code, a.ier);
  if (entry == 1) a.result = verfa1(print, face, tol, tol / 10, a.code, a.ier);
  if (entry == 2) a.result = verfa2(print, face, a.code, a.ier);
  a.listing = rt::captured(6);
  return a;
}

TEST_F(FaceCheck, Codes) {
  const R8 tol1 = blk::TOL(1), tol2 = blk::TOL(2);
  struct Case {
    const char* name;
    std::function<Ptr()> make;
    I4 verfac, verfa1, verfa2;
  } cases[] = {
      {"sound square", [] { return polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }, 0, 0, 0},
      {"box face", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}).faces[3]; }, 0, 0, 0},
      {"an edge on another support",
       [] { return hostmodel::boxWithOffPlaneEdge({0, 0, 0}, {10, 10, 10}, 2, 1).faces[2]; }, -2, -2, -2},
      {"a loop not closed", [] { return polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.01}}, false); }, -1, -1, -1},
      {"an arc too small", [&] { return polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5 * tol2}}); }, 2, 2, 2},
      {"two edges crossing", [] { return polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}); }, 5, 0, 5},
      {"two edges chained",
       [] {
         const auto plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
         const auto a = hostmodel::segment(plane, {0, 0}, {1, 0});
         const auto b = hostmodel::segment(plane, {1, 0}, {1, 1});
         const auto d = hostmodel::segment(plane, {1, 1}, {0, 1});
         const auto e = hostmodel::segment(plane, {0, 1}, {0, 0}, b);  // on b's 124 ring
         return hostmodel::face({{a, b, d, e}});
       },
       7, 0, 0},
      {"a hole inside the outer loop",
       [] { return loops({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}); }, 0, 0, 0},
      {"a hole outside the outer loop",
       [] { return loops({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{5, 1}, {5, 2}, {6, 2}, {6, 1}}}); }, 6, 0, 6},
      // No interior point can be found for the face: the full closure check answers 142.
      {"the outer loop inside a hole",
       [] { return loops({{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}}); }, -1, 0, -1},
      {"a hole inside a hole",
       [] {
         return loops({{{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {{1, 1}, {1, 6}, {6, 6}, {6, 1}}, {{2, 2}, {2, 3}, {3, 3}, {3, 2}}});
       },
       6, 0, 6},
      {"edges together within TOL(1)",
       [&] { return polygon({{0, 0}, {1, 0}, {1, 0.5 * tol1}, {0, 0.5 * tol1}}); }, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    const Ptr face = c.make();
    const I4 expected[3] = {c.verfac, c.verfa1, c.verfa2};
    for (int entry = 0; entry < 3; ++entry) {
      SCOPED_TRACE(entry);
      const Answer a = run(entry, 0, face, tol1);
      EXPECT_EQ(a.result, 0);
      EXPECT_EQ(a.ier, 0);
      EXPECT_EQ(a.code, expected[entry]);
      EXPECT_EQ(a.listing, "");
    }
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(FaceCheck, SoundFaceIsSilent) {
  const Ptr face = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const Answer a = run(0, 1, face);
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.listing, "");
}

TEST_F(FaceCheck, ListingOfFaultyLimits) {
  const R8 tol2 = blk::TOL(2);
  const Ptr face = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5 * tol2}});
  const Answer a = run(0, 1, face);
  EXPECT_EQ(a.code, 2);
  const std::string& l = a.listing;
  EXPECT_NE(l.find("ARETE KO : NUM=    5 IGRA="), std::string::npos) << l;
  EXPECT_NE(l.find("           ARC   1 TROP PETIT"), std::string::npos) << l;
  EXPECT_NE(l.find("BMATH.ARETE...(LONG:"), std::string::npos) << l;
  EXPECT_NE(l.find("BLIM.ARETE..."), std::string::npos) << l;
  EXPECT_NE(l.find("BMATH.FOND...(LONG:"), std::string::npos) << l;
  EXPECT_NE(l.find(" --------------------------------------------\n"), std::string::npos) << l;
  // The limits block: three word lines of four 16-bit, two 32-bit integers and a double.
  const auto at = l.find("BLIM.ARETE...");
  ASSERT_NE(at, std::string::npos);
  const auto lines = l.substr(at);
  const auto first = lines.find('\n') + 1;
  const std::string word1 = lines.substr(first, lines.find('\n', first) - first);
  EXPECT_EQ(word1.substr(0, 9), "   1    1") << l;
  EXPECT_EQ(word1.size(), 4u * 5 + 2u * 7 + 10u) << word1;
  // PRINT 0 with the same fault: the code alone.
  EXPECT_EQ(run(0, 0, face).listing, "");
  EXPECT_EQ(run(0, 0, face).code, 2);
}

TEST_F(FaceCheck, ListingOfOverlaps) {
  const R8 tol1 = blk::TOL(1);
  const Ptr face = polygon({{0, 0}, {1, 0}, {1, 0.5 * tol1}, {0, 0.5 * tol1}});
  const Answer a = run(0, 1, face);
  EXPECT_EQ(a.code, 4);
  EXPECT_NE(a.listing.find("WARNING : ARETES CONFONDUES A TOL(1) :"), std::string::npos) << a.listing;
  EXPECT_EQ(a.listing.find("A TOL(2)"), std::string::npos) << a.listing;
  EXPECT_NE(a.listing.find("      ZONE COMMUNE :"), std::string::npos) << a.listing;
  EXPECT_NE(a.listing.find("          ARETE     1 :"), std::string::npos) << a.listing;
  EXPECT_NE(a.listing.find("               PT1 :   1 /    0.000"), std::string::npos) << a.listing;
}

// An edge running back along the first: both passes find the pair (a TOL(2) block, then
// a TOL(1) block), and the crossing code stays.
TEST_F(FaceCheck, WarningsOfBothPasses) {
  const Ptr face = polygon({{0, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}});
  const Answer a = run(0, 1, face);
  EXPECT_EQ(a.code, 5);
  const auto two = a.listing.find("WARNING : ARETES CONFONDUES A TOL(2) :");
  const auto one = a.listing.find("WARNING : ARETES CONFONDUES A TOL(1) :");
  ASSERT_NE(two, std::string::npos) << a.listing;
  ASSERT_NE(one, std::string::npos) << a.listing;
  EXPECT_LT(two, one);
  EXPECT_NE(a.listing.find("       ARETE     2INCLUSE DANS ARETE     1"), std::string::npos) << a.listing;
}

// A loop lying on the outer loop: the nesting cannot be decided (tovfa2 fails with 8); the
// face checks answer -1 (no interior point), and the validity check reports the face.
TEST_F(FaceCheck, LoopOnAnotherLoop) {
  const Ptr face = loops({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}});
  hostlog::clear();
  I4 type = -1, ier = -1;
  EXPECT_EQ(tovfa2(face, 0, type, ier), 1);
  EXPECT_EQ(ier, 8);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 806);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, " TOVFA2 ");
  EXPECT_EQ(run(2, 0, face).code, -1);
  const Ptr skin = hostmodel::skin({face}, {1});
  I4 counts[5], second[5], severity = -1;
  EXPECT_EQ(valvom(hostmodel::num(skin), 11, counts, second, severity, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(severity, 1);
}

TEST_F(FaceCheck, RefusesEachAllocation) {
  const auto hole = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  for (const Ptr face : {hole.faces[4], hole.faces[6]}) {
    for (int entry = 0; entry < 3; ++entry) {
      SCOPED_TRACE(entry);
      testsupport::refuseEachAllocationInTurn([] {}, [&] { return run(entry, 0, face, blk::TOL(1)).ier; }, 36);
    }
  }
}

}  // namespace
