// The merge of two coincident edges (klumgs): faces built apart glued into a solid, the
// pair table the host is told, the refusals, and a failed merge leaving the model as it was.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "boolean/result/fixture.h"
#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/rt.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "support/refusal.h"
#include "support/solidreading.h"
#include "support/sound.h"

namespace {

using hostmodel::num;
using hostmodel::Ptr;
using testsupport::partsOf;
using testsupport::ringOf;

// A square face a x a on its own plane, each edge on a line of its own.
Ptr squareOnLines(hostmodel::V3 o, hostmodel::V3 u, hostmodel::V3 v, R8 a) {
  const Ptr support = hostmodel::plane(o, u, v);
  const hostmodel::UV c[4] = {{0, 0}, {a, 0}, {a, a}, {0, a}};
  const auto at = [&](hostmodel::UV p) {
    return hostmodel::V3{o.x + p.u * u.x + p.v * v.x, o.y + p.u * u.y + p.v * v.y, o.z + p.u * u.z + p.v * v.z};
  };
  std::vector<Ptr> loop;
  for (int k = 0; k < 4; ++k) {
    const auto wire = hostmodel::line(at(c[k]), at(c[(k + 1) % 4]));
    loop.push_back(hostmodel::segment(support, c[k], c[(k + 1) % 4], wire.geometry));
  }
  return hostmodel::face({loop});
}

// The faces of the box [0,10]^3, each built on its own plane with its own four edges and
// lines (outward normals).
std::array<Ptr, 6> sixFaces() {
  return {squareOnLines({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10), squareOnLines({10, 0, 0}, {0, 1, 0}, {0, 0, 1}, 10),
          squareOnLines({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10), squareOnLines({0, 10, 0}, {0, 0, 1}, {1, 0, 0}, 10),
          squareOnLines({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 10), squareOnLines({0, 0, 10}, {1, 0, 0}, {0, 1, 0}, 10)};
}

std::array<R8, 6> ends(I4 edge) {
  std::array<R8, 6> e{};
  I4 ier = 0;
  EXPECT_EQ(tmnext(edge, e.data(), ier), 0);
  return e;
}
bool near(const R8* a, const R8* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < 1e-9; }
bool coincide(I4 a, I4 b) {
  const auto ea = ends(a), eb = ends(b);
  return (near(&ea[0], &eb[0]) && near(&ea[3], &eb[3])) || (near(&ea[0], &eb[3]) && near(&ea[3], &eb[0]));
}

std::vector<I4> edgesOnRing(I4 edge) {
  std::vector<I4> out{edge};
  for (const I4 m : ringOf(124, edge))
    if (testsupport::typeOf(m) == 249) out.push_back(m);
  return out;
}

// The pairs of coincident edges of two different faces.
std::vector<std::pair<I4, I4>> coincidentPairs(const std::array<Ptr, 6>& faces) {
  std::vector<std::pair<I4, I4>> pairs;
  for (std::size_t f = 0; f < 6; ++f)
    for (std::size_t g = f + 1; g < 6; ++g)
      for (const I4 a : partsOf(faces[f]))
        for (const I4 b : partsOf(faces[g]))
          if (coincide(a, b)) pairs.emplace_back(a, b);
  return pairs;
}

std::vector<std::string> callbacks() {
  std::vector<std::string> out;
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Callback && e.routine == "SOBR14") out.push_back(e.text);
  return out;
}

TEST(EdgeMerge, SixFacesBuiltApartBecomeABox) {
  host::reset();
  const auto faces = sixFaces();
  const auto pairs = coincidentPairs(faces);
  ASSERT_EQ(pairs.size(), 12u);
  const std::size_t edgesBefore = hosttest::liveCount(249), linesBefore = hosttest::liveCount(2);
  hostlog::clear();
  rt::capture(6);
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(testing::Message() << a << " " << b);
    I4 first = num(a), second = num(b), base = -1, ier = -1;
    const I4 oldSecond = second;
    ASSERT_EQ(klumgs(sobr14, first, second, 0, 0, base, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(base, 1);  // two lines: the first ring kept
    EXPECT_EQ(first, num(a));
    EXPECT_NE(second, oldSecond);
    // One ring of the two edges; the old second edge and its line element gone.
    const I4 now = hostmodel::ptr(second);
    const auto ring = edgesOnRing(a);
    EXPECT_EQ(ring.size(), 2u);
    EXPECT_NE(std::find(ring.begin(), ring.end(), now), ring.end());
    I4 pointer = 0, e = 0;
    EXPECT_NE(giucnz(oldSecond, pointer, e), 0);
    // Its face uses the new edge.
    I4 users = 0;
    lecnfi(now, users);
    EXPECT_EQ(users, 1);
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
  const std::string out = rt::captured(6);
  EXPECT_EQ(hosttest::liveCount(249), edgesBefore);
  EXPECT_EQ(hosttest::liveCount(2), linesBefore - 12);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
  // The host told once per merge, each table pairing the kept elements with themselves.
  const auto told = callbacks();
  ASSERT_EQ(told.size(), 12u);
  EXPECT_EQ(std::count(told[0].begin(), told[0].end(), '>'), 6);
  // The line chnare writes, twice per merge.
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = out.find(" RECSYN, SOF1F1 bouchonnes dans CHNARE \n", at)) != std::string::npos; ++at)
    ++lines;
  EXPECT_EQ(lines, 24u);

  // The six faces as a volume: read back, reloaded clean, enclosing 1000.
  const Ptr volume = hostmodel::volume({{{faces[0], 1}, {faces[1], 1}, {faces[2], 1}, {faces[3], 1},
                                         {faces[4], 1}, {faces[5], 1}}});
  const auto written = p5test::check(volume);
  EXPECT_NEAR(written.reading.volume, 1000.0, 1e-8);
  EXPECT_EQ(written.faces, 6);
  EXPECT_EQ(written.edges, 24);
  testsupport::expectSound();
}

TEST(EdgeMerge, EdgesAlreadyOnOneRing) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // Edge 0 of face x = 0 and its twin.
  const I4 a = box.edges[0][0];
  const auto ring = edgesOnRing(a);
  ASSERT_EQ(ring.size(), 2u);
  const I4 b = ring[1];
  const std::size_t live = hosttest::liveCount();
  hostlog::clear();
  // Mode 11, sense given: every element stands for itself, nothing erased.
  I4 first = num(a), second = num(b), base = -1, ier = -1;
  EXPECT_EQ(klumgs(sobr14, first, second, 1, 11, base, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(first, num(a));
  EXPECT_EQ(second, num(b));
  const auto told = callbacks();
  ASSERT_EQ(told.size(), 1u);
  std::size_t pairs = 0;
  for (std::size_t at = 0, next = 0; at < told[0].size(); at = next + 1) {
    next = told[0].find(' ', at);
    if (next == std::string::npos) next = told[0].size();
    const std::string item = told[0].substr(at, next - at);
    if (item.empty()) continue;
    const auto gt = item.find('>');
    ASSERT_NE(gt, std::string::npos);
    EXPECT_EQ(item.substr(0, gt), item.substr(gt + 1));
    ++pairs;
  }
  EXPECT_EQ(pairs, 8u);  // the ring listed twice: line, geometry, two edges
  EXPECT_EQ(hosttest::liveCount(), live);
  // Mode 0 refuses two edges of one ring used by one face's edges.
  hostlog::clear();
  EXPECT_EQ(klumgs(sobr14, first, second, 0, 0, base, ier), 1);
  EXPECT_EQ(ier, 161);
  EXPECT_TRUE(callbacks().empty());
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "KLUMGS  ");
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 1161);
  // The same element twice: base 1, nothing done.
  second = first;
  EXPECT_EQ(klumgs(sobr14, first, second, 0, 0, base, ier), 0);
  EXPECT_EQ(base, 1);
  testsupport::expectSound();
}

// Two faces of the box sharing the edge x = 0, y = 0 (faces x = 0 and y = 0).
struct TwoFaces {
  Ptr f, g;
  I4 a, b;
};
TwoFaces twoFaces() {
  TwoFaces t{squareOnLines({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10), squareOnLines({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10),
             0, 0};
  for (const I4 a : partsOf(t.f))
    for (const I4 b : partsOf(t.g))
      if (coincide(a, b)) t.a = a, t.b = b;
  return t;
}

// The model as before a merge: the two edges on their own rings, each face on its own.
void expectUnmerged(const TwoFaces& t, std::size_t live) {
  EXPECT_EQ(edgesOnRing(t.a).size(), 1u);
  EXPECT_EQ(edgesOnRing(t.b).size(), 1u);
  EXPECT_EQ(partsOf(t.g), partsOf(t.g));
  I4 users = 0;
  lecnfi(t.b, users);
  EXPECT_EQ(users, 1);
  const auto parts = partsOf(t.g);
  EXPECT_NE(std::find(parts.begin(), parts.end(), t.b), parts.end());
  EXPECT_EQ(hosttest::liveCount(), live);
  EXPECT_TRUE(hosttest::checkStore().empty());
}

TEST(EdgeMerge, TheHostsRefusalPutsTheModelBack) {
  host::reset();
  const TwoFaces t = twoFaces();
  ASSERT_NE(t.b, 0);
  const std::size_t live = hosttest::liveCount();
  hosttest::setSobr14Ier(5);
  hostlog::clear();
  rt::capture(6);
  I4 first = num(t.a), second = num(t.b), base = 0, ier = 0;
  EXPECT_EQ(klumgs(sobr14, first, second, 0, 0, base, ier), 1);
  rt::captured(6);
  hosttest::setSobr14Ier(0);
  EXPECT_EQ(ier, 5);
  EXPECT_EQ(callbacks().size(), 1u);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 2005);
  EXPECT_EQ(first, num(t.a));
  EXPECT_EQ(second, num(t.b));
  expectUnmerged(t, live);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST(EdgeMerge, EachAllocationRefusedInTurn) {
  TwoFaces t{};
  std::size_t live = 0;
  bool failed = false;
  rt::capture(6);
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        t = twoFaces();
        live = hosttest::liveCount();
        hostlog::clear();
      },
      [&] {
        I4 first = num(t.a), second = num(t.b), base = 0, ier = 0;
        failed = klumgs(sobr14, first, second, 0, 0, base, ier) != 0;
        return ier;
      },
      36,
      [&] {
        if (failed) {
          expectUnmerged(t, live);
          EXPECT_TRUE(callbacks().empty());
        }
      });
  rt::captured(6);
  EXPECT_GE(requests, 5);
}

}  // namespace

namespace {

// A general curve element (type 3 on a 247) running as the line element does.
I4 generalCopyOf(I4 lineElement) {
  I4 arcs = 0, words = 0, limits = 0, handle = 0, ier = 0;
  rt::capture(6);
  ytadml(lineElement, arcs, words, limits, handle, ier);
  rt::captured(6);
  EXPECT_EQ(ier, 0);
  I4 curve = 0;
  EXPECT_EQ(defcrv(0, words, blk::zoneStart(arcs), blk::zoneStart(limits), 0, curve, ier), 0);
  detes(handle);
  return curve;
}

I4 geometryOf(I4 element) {
  I4 g = 0;
  lecchn(122, element, 0, g);
  return g;
}

// The geometric elements (not edges) on an edge's ring.
std::vector<I4> curvesOnRing(I4 edge) {
  std::vector<I4> out;
  for (const I4 m : ringOf(124, edge))
    if (testsupport::typeOf(m) != 249) out.push_back(m);
  return out;
}

TEST(EdgeMerge, ALinesRingBeatsACurvesWhicheverEdgeCarriesIt) {
  for (const bool lineFirst : {true, false}) {
    SCOPED_TRACE(lineFirst);
    host::reset();
    const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto line = hostmodel::line({0, 0, 0}, {4, 0, 0});
    const auto other = hostmodel::line({0, 0, 0}, {4, 0, 0});
    const I4 curve = generalCopyOf(other.element);
    ASSERT_EQ(testsupport::typeOf(geometryOf(curve)), 247);
    const I4 onLine = hostmodel::segment(plane, {0, 0}, {4, 0}, line.geometry);
    const I4 onCurve = hostmodel::segment(plane, {0, 0}, {4, 0}, geometryOf(curve));
    I4 first = num(lineFirst ? onLine : onCurve), second = num(lineFirst ? onCurve : onLine), base = 0, ier = 0;
    rt::capture(6);
    ASSERT_EQ(klumgs(sobr14, first, second, 0, 0, base, ier), 0);
    rt::captured(6);
    EXPECT_EQ(base, lineFirst ? 1 : 2);
    const I4 kept = hostmodel::ptr(lineFirst ? first : second);
    EXPECT_EQ(kept, onLine);
    EXPECT_EQ(curvesOnRing(onLine), std::vector<I4>{line.geometry});
    EXPECT_EQ(edgesOnRing(onLine).size(), 2u);
    I4 pointer = 0, e = 0;
    EXPECT_NE(giucnz(num(curve), pointer, e), 0);  // the curve element erased
    testsupport::expectSound();
  }
}

// A bare kept ring gets a copy of the other ring's line, reversed when the two run
// opposite ways; the line copied from is erased with its ring's edge.
TEST(EdgeMerge, ACurveCopiedOntoABareRing) {
  for (const bool opposite : {false, true}) {
    SCOPED_TRACE(opposite);
    host::reset();
    const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const I4 bare = hostmodel::segment(plane, {0, 0}, {4, 0});
    const auto line = opposite ? hostmodel::line({4, 0, 0}, {0, 0, 0}) : hostmodel::line({0, 0, 0}, {4, 0, 0});
    const I4 onLine = opposite ? hostmodel::segment(plane, {4, 0}, {0, 0}, line.geometry)
                               : hostmodel::segment(plane, {0, 0}, {4, 0}, line.geometry);
    I4 first = num(bare), second = num(onLine), base = 0, ier = 0;
    hostlog::clear();
    rt::capture(6);
    ASSERT_EQ(klumgs(sobr14, first, second, 0, 1, base, ier), 0);
    rt::captured(6);
    EXPECT_EQ(base, 1);
    EXPECT_EQ(first, num(bare));
    const auto curves = curvesOnRing(bare);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NE(curves[0], line.geometry);
    EXPECT_EQ(testsupport::typeOf(curves[0]), 246);
    // The copy runs as the kept edge does: from (0, 0, 0) to (4, 0, 0).
    const auto copied = ends(curves[0]);
    EXPECT_NEAR(copied[0], 0.0, 1e-9);
    EXPECT_NEAR(copied[3], 4.0, 1e-9);
    EXPECT_EQ(hostlog::count(hostlog::Kind::Graphic, "RI143267 ARETE INVERSEE:OK"), 0u);  // no edge on the copy yet
    const auto merged = edgesOnRing(bare);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_NE(lecefa(onLine), 0);
    I4 pointer = 0, e = 0;
    EXPECT_NE(giucnz(num(line.element), pointer, e), 0);
    testsupport::expectSound();
  }
}

}  // namespace
