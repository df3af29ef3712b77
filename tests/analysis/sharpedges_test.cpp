// Tangency and sharp-edge classification: edge pairs of real solids (tpcrvi, tpviar), the
// faces reached through smooth edges (ytfrvi), the iso lines rebuilt (ytvito), a Boolean
// result classified end to end, and allocations refused in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "analysis/analysis.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "elements/forms.h"
#include "elements/sharpness.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "report/rptobject.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "support/sweope.h"

namespace {

using hostmodel::num;
using hostmodel::Ptr;

class SharpEdges : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

// One edge pair of a solid as the face linking gives it, with the faces' senses.
struct Pair {
  I4 face1, face2, edge1, edge2, shared, sense1, sense2;
};

std::vector<Ptr> partsOf(Ptr element) {
  I4 n = 0;
  lectp0(element, n);
  std::vector<Ptr> parts(static_cast<std::size_t>(n));
  if (n > 0) lectp1(element, n, parts.data());
  return parts;
}

std::vector<Pair> pairsOf(Ptr solid) {
  GrowList links{0, 0, 0, 0, 2};
  I4 nLinks = 0, ier = 0;
  V base = blk::data().base;
  EXPECT_EQ(ytlkfa(num(solid), nLinks, links, base, ier), 0);
  const auto faces = partsOf(solid);
  auto senseOf = [&](I4 faceNumber) {
    for (std::size_t k = 0; k < faces.size(); ++k)
      if (num(faces[k]) == faceNumber) {
        I4 sense = 0, skin = 0, e = 0;
        klborn(solid, I4(k + 1), sense, skin, e);
        return sense;
      }
    return 0;
  };
  std::vector<Pair> out;
  for (I4 k = 0; k < nLinks; ++k) {
    auto w = [&](I4 j) { return growlist::entryAtPosition<I4>(base, links, 5 * k + j); };
    out.push_back({w(1), w(2), w(3), w(4), w(5), senseOf(w(1)), senseOf(w(2))});
  }
  if (links.handle != 0) detes(links.handle);
  return out;
}

I4 code(const Pair& p, R8 threshold = 0.04, bool oriented = true) {
  I4 c = -1, ier = -1;
  tpcrvi(p.edge1, oriented ? p.sense1 : 0, p.edge2, oriented ? p.sense2 : 0, threshold, c, ier);
  EXPECT_EQ(ier, 0);
  return c;
}

void storeColour(Ptr element, I4 colour) {
  I4 word = 0;
  lecivi(element, word);
  veecol(word, colour);
  modvis(element, word);
}

// Two squares hinged on the line x = 0 (y in [0, 1]): the first on z = 0 over x in [-1, 0],
// the second turned by `angle` about the hinge over x in [0, 1] of its own axes; each edge on
// a line element of its own, the hinge's two edges on one.  `flipped` puts the second square
// on a plane whose normal points the other way.
struct Hinge {
  Ptr a, b, planeA, planeB;
  hostmodel::Wire hinge;
  Ptr hingeA, hingeB;
};
Hinge hinge(R8 angle, bool flipped = false) {
  Hinge h{};
  const R8 c = std::cos(angle), s = std::sin(angle);
  h.planeA = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  h.planeB = flipped ? hostmodel::plane({0, 0, 0}, {c, 0, -s}, {0, -1, 0}) : hostmodel::plane({0, 0, 0}, {c, 0, -s}, {0, 1, 0});
  h.hinge = hostmodel::line({0, 0, 0}, {0, 1, 0});
  const R8 y = flipped ? -1 : 1;
  auto side = [&](Ptr plane, hostmodel::UV p, hostmodel::UV q, hostmodel::V3 x, hostmodel::V3 z) {
    return hostmodel::segment(plane, p, q, hostmodel::line(x, z).geometry);
  };
  h.hingeA = hostmodel::segment(h.planeA, {0, 0}, {0, 1}, h.hinge.geometry);
  h.a = hostmodel::face({{side(h.planeA, {-1, 0}, {0, 0}, {-1, 0, 0}, {0, 0, 0}), h.hingeA,
                          side(h.planeA, {0, 1}, {-1, 1}, {0, 1, 0}, {-1, 1, 0}),
                          side(h.planeA, {-1, 1}, {-1, 0}, {-1, 1, 0}, {-1, 0, 0})}});
  h.hingeB = hostmodel::segment(h.planeB, {0, 0}, {0, y}, h.hinge.geometry);
  h.b = hostmodel::face({{h.hingeB, side(h.planeB, {0, y}, {1, y}, {0, 1, 0}, {c, 1, -s}),
                          side(h.planeB, {1, y}, {1, 0}, {c, 1, -s}, {c, 0, -s}),
                          side(h.planeB, {1, 0}, {0, 0}, {c, 0, -s}, {0, 0, 0})}});
  return h;
}

TEST_F(SharpEdges, EdgePairsOfRealSolids) {
  // Every box edge is sharp.
  {
    const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto pairs = pairsOf(box.volume);
    ASSERT_EQ(pairs.size(), 12u);
    for (const Pair& p : pairs) EXPECT_EQ(code(p), 126);
  }
  // The cylinder's halves lie on one surface of kind 7: its seam and middle line are smooth
  // without sampling (a threshold below 0 would make any sample sharp); with each half on a
  // surface of its own they are smooth by sampling, and sharp at a threshold below 0.  The
  // rims of the discs are sharp.
  for (const bool twoSurfaces : {false, true}) {
    SCOPED_TRACE(twoSurfaces);
    host::reset();
    const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3, twoSurfaces);
    const auto pairs = pairsOf(cyl.volume);
    ASSERT_EQ(pairs.size(), 6u);
    I4 lines = 0, rims = 0;
    for (const Pair& p : pairs) {
      const Ptr s = hostmodel::ptr(p.shared);
      if (s == cyl.seam.element || s == cyl.middle.element) {
        ++lines;
        EXPECT_EQ(code(p), 127);
        EXPECT_EQ(code(p, 0.04, false), 127);
        EXPECT_EQ(code(p, -1.0), twoSurfaces ? 126 : 127);
      } else {
        ++rims;
        EXPECT_EQ(code(p), 126);
        EXPECT_EQ(code(p, 0.04, false), 126);
      }
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(rims, 4);
  }
}

TEST_F(SharpEdges, HingedSquaresAgainstTheThreshold) {
  struct Case {
    R8 angle;
    bool flipped;
    I4 sense1, sense2, expected;
  } cases[] = {
      {0.02, false, 1, 1, 127},  {0.06, false, 1, 1, 126},  {0.02, false, 0, 1, 127}, {0.06, false, 0, 0, 126},
      // normals opposite: the senses bring them together; without senses the lines compare
      {0.02, true, 1, -1, 127},  {0.02, true, 1, 1, 126},   {0.02, true, 0, 1, 127},  {0.02, true, 1, 0, 127},
      {0.06, true, 0, 0, 126},   {0.06, true, 1, -1, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << (c.flipped ? " flipped " : " ") << c.sense1 << " " << c.sense2);
    host::reset();
    const Hinge h = hinge(c.angle, c.flipped);
    I4 result = -1, ier = -1;
    tpcrvi(num(h.hingeA), c.sense1, num(h.hingeB), c.sense2, 0.04, result, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(SharpEdges, TpcrviRefusesWhatItCannotRead) {
  const Hinge h = hinge(0.02);
  I4 result = 0, ier = 0;
  hostlog::clear();
  tpcrvi(999999, 1, num(h.hingeB), 1, 0.04, result, ier);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "TPCRVI  ");
  tpcrvi(num(h.hingeA), 1, num(h.a), 1, 0.04, result, ier);  // a face has no edge records
  EXPECT_EQ(ier, 2);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4002);
}

TEST_F(SharpEdges, TpviarHonoursStoredCodesByMode) {
  // A smooth hinge (0.02) and a sharp one (0.06), each with a code stored on its line.
  struct Case {
    R8 angle;
    I4 stored, mode, expected;
  } cases[] = {
      {0.02, 125, 0, 125}, {0.02, 125, 1, 125}, {0.06, 124, 0, 124}, {0.06, 124, 1, 124},
      {0.02, 126, 0, 126}, {0.02, 126, 1, 127}, {0.06, 127, 0, 127}, {0.06, 127, 1, 126},
      {0.02, 0, 0, 127},   {0.06, 0, 1, 126},   {0.06, 5, 0, 126},  // a colour that is no code: computed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " " << c.stored << " mode " << c.mode);
    host::reset();
    const Hinge h = hinge(c.angle);
    storeColour(h.hinge.element, c.stored);
    const I4 shared = num(h.hinge.element), e1 = num(h.hingeA), e2 = num(h.hingeB), s = 1;
    I4 result = -1, ier = -1;
    EXPECT_EQ(tpviar(&shared, &e1, &s, &e2, &s, 1, 0.04, c.mode, &result, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
  // Mode 2 is refused; equal edges are smooth.
  const Hinge h = hinge(0.06);
  const I4 shared = num(h.hinge.element), e1 = num(h.hingeA), e2 = num(h.hingeB), s = 1;
  I4 result = -1, ier = 0;
  hostlog::clear();
  EXPECT_EQ(tpviar(&shared, &e1, &s, &e2, &s, 1, 0.04, 2, &result, ier), 1);
  EXPECT_EQ(ier, 14);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4014);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "TPVIAR  ");
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  EXPECT_EQ(tpviar(&shared, &e1, &s, &e1, &s, 1, 0.04, 1, &result, ier), 0);
  EXPECT_EQ(result, 127);
}

// ytfrvi from the start faces: the faces found, as pointers.
struct Found {
  I4 result = -1, ier = -1;
  std::vector<Ptr> faces;
};
Found reached(Ptr solid, const std::vector<Ptr>& starts) {
  Found f;
  std::vector<I4> numbers;
  for (Ptr p : starts) numbers.push_back(num(p));
  auto* area = hosttest::area<I4>(4);
  GrowList list{0, 0, 0, 0, 2};
  f.result = ytfrvi(num(solid), I4(numbers.size()), numbers.data(), area, list, f.ier);
  for (I4 k = 1; k <= list.count; ++k) f.faces.push_back(hostmodel::ptr(growlist::entry<I4>(area, list, k)));
  if (list.handle != 0) detes(list.handle);
  return f;
}

TEST_F(SharpEdges, FacesReachedThroughSmoothEdges) {
  // From one half of the two-surface cylinder the other half, not the discs; the same from
  // its skin; the code found is stored on the middle line and the seam.
  {
    const auto cyl = hostmodel::halvedCylinder({0, 0, 0}, {0, 0, 10}, 3, true);
    const Found f = reached(cyl.volume, {cyl.faces[0]});
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.ier, 0);
    EXPECT_EQ(f.faces, std::vector<Ptr>{cyl.faces[1]});
    for (const auto& w : {cyl.seam, cyl.middle}) {
      I4 word = 0;
      lecivi(w.element, word);
      EXPECT_EQ(velcol(word), 127);
    }
    const Ptr skin = hostmodel::skin({cyl.faces[0], cyl.faces[1], cyl.faces[2], cyl.faces[3]}, {1, 1, 1, 1});
    const Found g = reached(skin, {cyl.faces[1]});
    EXPECT_EQ(g.ier, 0);
    EXPECT_EQ(g.faces, std::vector<Ptr>{cyl.faces[0]});
    // Starting from both halves finds nothing more; from a disc, nothing.
    EXPECT_TRUE(reached(cyl.volume, {cyl.faces[1], cyl.faces[0]}).faces.empty());
    EXPECT_TRUE(reached(cyl.volume, {cyl.faces[2]}).faces.empty());
  }
  // On the box, nothing; start faces foreign to the solid are ignored.
  {
    host::reset();
    const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    const auto other = hostmodel::box({20, 0, 0}, {30, 10, 10});
    for (const auto& starts : {std::vector<Ptr>{box.faces[0]}, std::vector<Ptr>{other.faces[0], other.faces[1]}}) {
      const Found f = reached(box.volume, starts);
      EXPECT_EQ(f.result, 0);
      EXPECT_EQ(f.ier, 0);
      EXPECT_TRUE(f.faces.empty());
    }
  }
  // The tiled box: a side's nine tiles lie on one plane.
  {
    host::reset();
    const auto tiled = hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 3);
    const Found f = reached(tiled.volume, {tiled.faces[4]});
    EXPECT_EQ(f.ier, 0);
    std::vector<Ptr> side(tiled.faces.begin(), tiled.faces.begin() + 9);
    side.erase(side.begin() + 4);
    EXPECT_EQ(f.faces, side);
  }
}

TEST_F(SharpEdges, FacesPairOnlyOnEqualKeys) {
  // Two squares apart on one plane, their edges' lines made in turns so that the sorted keys
  // alternate between the squares: taken two by two regardless of the keys, the rows would
  // pair an edge of one with an edge of the other, on one plane (smooth), and reach it.
  const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<hostmodel::Wire> lines;
  for (int k = 0; k < 4; ++k)
    for (int q = 0; q < 2; ++q) lines.push_back(hostmodel::line({R8(5 * q + k), 0, 0}, {R8(5 * q + k), 1, 0}));
  auto square = [&](int q) {
    const R8 x = 5 * q;
    const hostmodel::UV c[4] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
    std::vector<Ptr> loop;
    for (int k = 0; k < 4; ++k) loop.push_back(hostmodel::segment(plane, c[k], c[(k + 1) % 4], lines[2 * k + q].geometry));
    return hostmodel::face({loop});
  };
  const Ptr a = square(0), b = square(1);
  const Ptr volume = hostmodel::volume({{{a, 1}, {b, 1}}});
  const Found f = reached(volume, {a});
  EXPECT_EQ(f.ier, 0);
  EXPECT_TRUE(f.faces.empty());
  // The two hinged squares at 0.02 as a volume of two faces: the hinge pairs, the free edges
  // do not, and the second square is reached.
  const Hinge h = hinge(0.02);
  const Found g = reached(hostmodel::volume({{{h.a, 1}, {h.b, 1}}}), {h.a});
  EXPECT_EQ(g.ier, 0);
  EXPECT_EQ(g.faces, std::vector<Ptr>{h.b});
}

TEST_F(SharpEdges, ReachedFacesFailures) {
  const auto cyl = hostmodel::halvedCylinder({0, 20, 0}, {0, 20, 10}, 3, true);
  const I4 start = num(cyl.faces[0]);
  auto* area = hosttest::area<I4>(4);
  struct Case {
    I4 solid;
    GrowList list;
    I4 ier, trace;
  } cases[] = {
      {999999, {0, 0, 0, 0, 2}, 27, 2701},      // no such element
      {num(cyl.volume), {0, 0, 0, 0, 3}, 36, 3621},  // the result list not of 32-bit entries
      {num(cyl.volume), {0, 0, 0, 5, 2}, 36, 3621},  // its count above its capacity
  };
  for (Case& c : cases) {
    hostlog::clear();
    I4 ier = 0;
    EXPECT_EQ(ytfrvi(c.solid, 1, &start, area, c.list, ier), 1);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.trace);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTFRVI  ");
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(SharpEdges, IsoLinesRebuilt) {
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 standards[2] = {0, 0};
  auto zone32 = [](Ptr face) {
    I4 address = 0, length = 0;
    return adres1(face, 32, address, length) == 0 ? length : 0;
  };
  const I4 volume = num(box.volume);
  I4 ier = -1;
  // Every face without iso lines gets them.
  ASSERT_EQ(ytvito(1, &volume, 0, 1.0, 1.0, 1, standards, std::int8_t(0), ier), 0);
  EXPECT_EQ(ier, 0);
  for (Ptr f : box.faces) EXPECT_GT(zone32(f), 1);
  // A face's zone cut down to its header word: kept when only faces without iso lines are
  // taken, rebuilt when all are.
  const std::uint64_t header = 0;
  I4 written = 0;
  ASSERT_EQ(modds2(box.faces[5], 32, 1, &header, std::int8_t(-1), written, ier), 0);
  ASSERT_EQ(zone32(box.faces[5]), 1);
  const I4 face = num(box.faces[5]);
  ASSERT_EQ(ytvito(1, &face, 0, 1.0, 1.0, 1, standards, std::int8_t(0), ier), 0);
  EXPECT_EQ(zone32(box.faces[5]), 1);
  ASSERT_EQ(ytvito(1, &face, 0, 1.0, 1.0, 1, standards, std::int8_t(-1), ier), 0);
  EXPECT_EQ(zone32(box.faces[5]), zone32(box.faces[4]));
  // Bounds: a step of 1e-15, an element that is no face, volume, skin or VEL.
  struct Case {
    I4 element;
    R8 step1, step2;
    I4 ier, trace;
  } cases[] = {{face, 1e-15, 1.0, 256, 25601}, {face, 1.0, 1e-15, 256, 25601}, {num(box.planes[0]), 1.0, 1.0, 27, 2703}};
  for (const Case& c : cases) {
    hostlog::clear();
    EXPECT_EQ(ytvito(1, &c.element, 0, c.step1, c.step2, 1, standards, std::int8_t(-1), ier), 1);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.trace);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "YTVITO;");
  }
}

// Box minus a two-surface halved cylinder through it, through the Boolean: the hole's two
// lateral edges are smooth, every other edge sharp; from one half of the hole the other.
TEST_F(SharpEdges, BooleanResultClassified) {
  const auto a = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const auto c = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 2, true);
  ASSERT_EQ(ZORRptObject::BeginReport(), 0);
  std::vector<I4> results;
  ASSERT_EQ(testsupport::sweopeOf(3, a.volume, c.volume, results), 0);
  ZORRptObject::EndReport();
  ASSERT_EQ(results.size(), 1u);
  const Ptr solid = results[0];
  const auto pairs = pairsOf(solid);
  std::vector<I4> shared, e1, s1, e2, s2;
  for (const Pair& p : pairs)
    shared.push_back(p.shared), e1.push_back(p.edge1), s1.push_back(p.sense1), e2.push_back(p.edge2),
        s2.push_back(p.sense2);
  const I4 n = I4(pairs.size());
  std::vector<I4> codes(pairs.size(), -1);
  I4 ier = -1;
  ASSERT_EQ(tpviar(shared.data(), e1.data(), s1.data(), e2.data(), s2.data(), n, 0.04, 0, codes.data(), ier), 0);
  std::vector<Ptr> curved;
  for (Ptr f : partsOf(solid)) {
    I4 support = 0, type = 0;
    recfon(f, support, type);
    if (type == 5) curved.push_back(f);
  }
  ASSERT_EQ(curved.size(), 2u);
  I4 smooth = 0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const bool hole = (pairs[k].face1 == num(curved[0]) || pairs[k].face1 == num(curved[1])) &&
                      (pairs[k].face2 == num(curved[0]) || pairs[k].face2 == num(curved[1]));
    EXPECT_EQ(codes[k], hole ? 127 : 126) << k;
    smooth += codes[k] == 127;
  }
  EXPECT_EQ(smooth, 2);
  EXPECT_EQ(reached(solid, {curved[0]}).faces, std::vector<Ptr>{curved[1]});
}

// Every work-zone word of the solid's faces, their edges and the edges' synonyms.
bool workZonesClear(Ptr solid) {
  for (Ptr f : partsOf(solid)) {
    I4 v = 0;
    lecztr(f, v);
    if (v != 0) return false;
    for (Ptr e : partsOf(f)) {
      I4 s = 0;
      lecztr(e, v);
      if (v != 0) return false;
      if (recsyn(e, s) == 0 && (lecztr(s, v), v != 0)) return false;
    }
  }
  return true;
}

TEST_F(SharpEdges, RefuseEachAllocationOnTheTiledBox) {
  hostmodel::TiledBox tiled{};
  std::vector<Pair> pairs;
  std::vector<I4> shared, e1, s1, e2, s2, codes;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        tiled = hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 3);
        pairs = pairsOf(tiled.volume);
        shared.clear(), e1.clear(), s1.clear(), e2.clear(), s2.clear();
        for (const Pair& p : pairs)
          shared.push_back(p.shared), e1.push_back(p.edge1), s1.push_back(p.sense1), e2.push_back(p.edge2),
              s2.push_back(p.sense2);
        codes.assign(pairs.size(), -1);
      },
      [&] {
        I4 ier = 0;
        tpviar(shared.data(), e1.data(), s1.data(), e2.data(), s2.data(), I4(pairs.size()), 0.04, 1, codes.data(), ier);
        EXPECT_TRUE(workZonesClear(tiled.volume));
        return ier;
      },
      36);
  EXPECT_EQ(pairs.size(), 108u);
  I4 smooth = 0;
  for (I4 c : codes) smooth += c == 127;
  EXPECT_EQ(smooth, 72);  // twelve between the tiles of each side

  Found found;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        tiled = hostmodel::tiledBox({0, 0, 0}, {10, 10, 10}, 3);
      },
      [&] {
        found = reached(tiled.volume, {tiled.faces[0], tiled.faces[9]});
        EXPECT_EQ(found.result, found.ier == 0 ? 0 : 1);
        EXPECT_TRUE(workZonesClear(tiled.volume));
        return found.ier;
      },
      36, {},
      // a growth refused with its margin is asked again without it (sorall)
      [&] { return found.faces.size() == 16u; });
  EXPECT_EQ(found.faces.size(), 16u);  // the rest of the two sides
}

}  // namespace
