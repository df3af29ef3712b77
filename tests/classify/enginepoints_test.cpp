// The projection engine's state (yfanis, yfinis, yfrens) and its point-in-face answers
// (ypofas, yproar through prtfap, prtfad and pptfac), against the boundary walk's on the
// top of a box, the top of a box with a hole and a half of a cylinder; the cache kept for
// the face it was built for; the engine's tolerance around the projection.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "classify/engine.h"
#include "classify/facefixture.h"
#include "classify/points.h"
#include "classify/workarea.h"
#include "support/refusal.h"

// The projection the engine asks of the host, watched: the TOL(2) each call sees.
extern "C" I4 __real_biter(const R8* rows, R t, const R8* point, R distance2, cI n, cI dimension, I status);
namespace {
I4 biterCalls = 0;
R8 biterTol2 = 0;
}  // namespace
extern "C" I4 __wrap_biter(const R8* rows, R t, const R8* point, R distance2, cI n, cI dimension, I status) {
  ++biterCalls;
  biterTol2 = blk::TOL(2);
  return __real_biter(rows, t, point, distance2, n, dimension, status);
}

namespace {

constexpr I4 kOpen = 22197;

class EnginePoints : public ::testing::Test {
 protected:
  void SetUp() override {
    I4 s = 0;
    yfinis(s);
    host::reset();
    eng::control().ipiece = 0;
  }
  void TearDown() override {
    I4 s = 0;
    yfinis(s);
  }
};

std::string areaName(I4 k) { return std::string("22197  ") + char('0' + k); }

// ---- the engine's state and its areas ----
TEST_F(EnginePoints, TheStateOpensClosesAndTheAreasOutliveIt) {
  I4 s = -1;
  yfrens(s);
  EXPECT_EQ(s, 0);  // closed until opened
  // opened with no area: every size 0
  for (I4 k = 1; k <= eng::kAreas; ++k) eng::size(k) = 77;
  yfanis(s);
  EXPECT_EQ(s, kOpen);
  yfrens(s);
  EXPECT_EQ(s, kOpen);
  for (I4 k = 1; k <= eng::kAreas; ++k) EXPECT_EQ(eng::size(k), 0) << k;
  // two areas obtained; closing keeps them, reopening finds them with the sizes recorded last
  ASSERT_TRUE(eng::grow(eng::kPieces, 300));
  ASSERT_TRUE(eng::grow(eng::kFaceTable, 30));
  eng::real(eng::kPieces, 299) = 4.5;
  yfinis(s);
  EXPECT_EQ(s, 0);
  yfrens(s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(eng::block().pieceCounter, 0);
  EXPECT_TRUE(hosttest::namedArea(areaName(1)).exists);
  for (I4 k = 1; k <= eng::kAreas; ++k) eng::block().place[k] = 0;
  yfanis(s);
  EXPECT_EQ(eng::size(eng::kPieces), 300);
  EXPECT_EQ(eng::size(eng::kFaceTable), 30);
  EXPECT_EQ(eng::size(eng::kChains), 0);
  // the place is the host's area, reached without arithmetic across objects
  EXPECT_EQ(eng::block().place[1], hosttest::namedArea(areaName(1)).address);
  EXPECT_EQ(eng::real(eng::kPieces, 299), 4.5);
  // an area the host reports missing is absent, whatever size was recorded
  yfinis(s);
  eng::size(eng::kChainEnds) = 500;
  yfanis(s);
  EXPECT_EQ(eng::size(eng::kChainEnds), 0);
}

// ---- points against faces ----
struct Face {
  const char* name;
  I4 face;
  clstest::Records r;
  bool cells;
};

// A point: its cells and parameters in them (cells 1, 1 on a plane).
struct Point {
  I4 iu, iv;
  R8 u, v;
};

std::vector<Point> pointsOver(const Face& f, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Point> out;
  if (f.cells) {
    // the cylinder's four cells in u, the one in v, the face over the first two
    std::uniform_real_distribution<R8> gu(0.001, 3.999), gv(0.001, 0.999);
    for (int k = 0; k < count; ++k) {
      const R8 U = gu(random), V = gv(random);
      const I4 iu = I4(U) + 1;
      out.push_back({iu, 1, U - (iu - 1), V});
    }
  } else {
    std::uniform_real_distribution<R8> g(-1, 11);
    for (int k = 0; k < count; ++k) {
      const clstest::Uv uv = clstest::parametersOf(f.face, {g(random), g(random), 10});
      out.push_back({1, 1, uv.u, uv.v});
    }
  }
  return out;
}

// The walk's answer (the entries without the engine).
I4 walk(const Face& f, const Point& p) {
  const clstest::Records& r = f.r;
  I4 q = 9;
  if (f.cells)
    pptfad(p.iu, p.iv, p.u, p.v, r.support.record, clstest::Records::area(), r.n(), r.curves.data(),
           r.limits.data(), blk::TOL(1), q);
  else
    pptfap(p.u, p.v, r.support.record, clstest::Records::area(), r.n(), r.curves.data(), r.limits.data(),
           blk::TOL(1), q);
  return q;
}

// The engine entries' answer: the engine first, the walk when it declines.
I4 engine(const Face& f, const Point& p, I4 wanted, I4& state, I4 slot = 0) {
  const clstest::Records& r = f.r;
  const std::vector<I4> zeros(r.curves.size() + 1, 0);
  I4 q = wanted;
  if (f.cells)
    prtfad(p.iu, p.iv, p.u, p.v, r.support.record, clstest::Records::area(), r.n(), r.curves.data(),
           r.limits.data(), zeros.data(), blk::TOL(1), q, slot, state);
  else
    prtfap(p.u, p.v, r.support.record, clstest::Records::area(), r.n(), r.curves.data(), r.limits.data(),
           zeros.data(), blk::TOL(1), q, slot, state);
  return q;
}

// ypofas itself, as the entries call it: 1 answered (position out), 0 declined.
I4 ask(const Face& f, const Point& p, I4& position, I4 slot = 0) {
  const clstest::Records& r = f.r;
  const std::vector<I4> zeros(r.curves.size() + 1, 0);
  const R8 tol = f.cells ? cls::cellTolerance(r.support.record) : blk::TOL(2);
  const R8 tols[3] = {tol, tol * tol, blk::TOL(1) * blk::TOL(1)};
  I4 state = -1;
  return ypofas(r.support.record, p.u, p.v, clstest::Records::area(), r.n(), r.curves.data(), r.limits.data(),
                r.curves.data(), 0, zeros.data(), f.cells ? 0 : 1, f.cells ? p.iu : 1, f.cells ? p.iv : 1, tols,
                position, slot, state);
}

std::vector<Face> testFaces() {
  std::vector<Face> faces;
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 top = clstest::planeFaceAt(std::vector<I4>(box.faces.begin(), box.faces.end()), 2, 10.0);
  faces.push_back({"box top", top, clstest::recordsOf(top), false});
  const auto holed = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 2);
  const I4 holedTop = clstest::planeFaceAt(std::vector<I4>(holed.faces.begin(), holed.faces.end()), 2, 10.0);
  faces.push_back({"holed top", holedTop, clstest::recordsOf(holedTop), false});
  const auto cyl = hostmodel::halvedCylinder({5, 5, -1}, {5, 5, 11}, 3);
  faces.push_back({"cylinder half", cyl.faces[0], clstest::recordsOf(cyl.faces[0]), true});
  return faces;
}

// What the entries answer when the engine answered `engineAnswer`: on a cell surface
// prtfad offers an outside answer to yetris, which may put the point on the boundary.
I4 entryAnswer(const Face& f, const Point& p, I4 engineAnswer) {
  if (!f.cells || engineAnswer != 1) return engineAnswer;
  const clstest::Records& r = f.r;
  return yetris(p.iu, p.iv, p.u, p.v, r.support.record, clstest::Records::area(), r.n(), r.curves.data(),
                r.limits.data(), cls::cellTolerance(r.support.record)) == 1
             ? 0
             : 1;
}

TEST_F(EnginePoints, TenThousandPointsAnswerAsTheWalkClosedAndOpen) {
  const std::vector<Face> faces = testFaces();
  const R8 tol2 = blk::TOL(2);
  for (const Face& f : faces) {
    SCOPED_TRACE(f.name);
    const std::vector<Point> points = pointsOver(f, 10000, 11);
    std::vector<I4> walked, entries;
    for (const Point& p : points) walked.push_back(walk(f, p));
    int in = 0, out = 0, answered = 0;
    for (const I4 w : walked) (w < 0 ? in : out) += w != 0;
    EXPECT_GT(in, 1000);
    EXPECT_GT(out, 1000);
    // closed: a one-shot cache each time, dropped
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Point& p = points[k];
      I4 position = -1;
      const bool byEngine = ask(f, p, position) == 1;
      if (byEngine) {
        ++answered;
        ASSERT_EQ(position, walked[k]) << k << " " << p.iu << " " << p.u << " " << p.v;
      }
      entries.push_back(byEngine ? entryAnswer(f, p, position) : walked[k]);
      I4 state = -1;
      ASSERT_EQ(engine(f, p, -1, state), entries[k]) << k;
      ASSERT_EQ(state, 0);
      ASSERT_EQ(blk::TOL(2), tol2);
    }
    // the chords answer nearly everywhere
    EXPECT_GT(answered, 9000);
    // open: the cache built once, then reused
    I4 s = 0;
    yfanis(s);
    I4 state = -1;
    ASSERT_EQ(engine(f, points[0], 0, state), entries[0]);
    EXPECT_EQ(state, kOpen);
    for (std::size_t k = 0; k < points.size(); ++k) {
      ASSERT_EQ(engine(f, points[k], 1, state), entries[k]) << k;
      ASSERT_EQ(state, kOpen);
      ASSERT_EQ(blk::TOL(2), tol2);
    }
    yfinis(s);
  }
}

// Points on the boundary, and points in an arc's hull beyond the tolerance.
TEST_F(EnginePoints, OnAnArcIsZeroAndInAHullBeyondTheToleranceDeclines) {
  const std::vector<Face> faces = testFaces();
  const Face& holed = faces[1];
  const R8 pi = std::acos(-1.0);
  int declined = 0, onArc = 0;
  for (int k = 0; k < 720; ++k) {
    const R8 a = 2 * pi * (k + 0.5) / 720;
    for (const R8 radius : {2.0, 2.0 + 1e-3, 2.0 + 0.05}) {
      const clstest::Uv uv = clstest::parametersOf(holed.face, {5 + radius * std::cos(a), 5 + radius * std::sin(a), 10});
      const Point p{1, 1, uv.u, uv.v};
      for (const I4 wanted : {-1, 0}) {
        SCOPED_TRACE(testing::Message() << k << " " << radius << " " << wanted);
        I4 position = wanted;
        biterCalls = 0;
        const I4 answered = ask(holed, p, position);
        if (radius == 2.0) {
          EXPECT_GT(biterCalls, 0);
          if (answered == 1) {
            EXPECT_EQ(position, 0);
            ++onArc;
          }
        } else if (answered == 1) {
          EXPECT_EQ(position, walk(holed, p));
        } else {
          ++declined;
          I4 state = -1;
          EXPECT_EQ(engine(holed, p, wanted, state), walk(holed, p));  // the walk decides
        }
        I4 s = -1;
        yfrens(s);
        EXPECT_EQ(s, 0);  // closed, whether answered or declined
      }
    }
  }
  EXPECT_GT(onArc, 1000);
  EXPECT_GT(declined, 0);
  // the box top's corners and sides
  const Face& top = faces[0];
  for (const rec::Point3 q : {rec::Point3{0, 0, 10}, {5, 0, 10}, {10, 3, 10}, {10, 10, 10}, {0, 7, 10}}) {
    const clstest::Uv uv = clstest::parametersOf(top.face, q);
    I4 position = -1;
    EXPECT_EQ(ask(top, {1, 1, uv.u, uv.v}, position), 1);
    EXPECT_EQ(position, 0);
  }
}

// The engine's tolerance is TOL(2) for the projection and nothing after it.
TEST_F(EnginePoints, TheProjectionSeesTheEnginesToleranceWhichIsRestored) {
  const std::vector<Face> faces = testFaces();
  const Face& holed = faces[1];
  const clstest::Uv uv = clstest::parametersOf(holed.face, {7.0, 5.0, 10});
  const R8 before = blk::TOL(2);
  const R8 tols[3] = {0.0625, 0.0625 * 0.0625, 1e-6};
  const std::vector<I4> zeros(holed.r.curves.size() + 1, 0);
  I4 position = -1, state = -1;
  biterCalls = 0;
  ypofas(holed.r.support.record, uv.u, uv.v, clstest::Records::area(), holed.r.n(), holed.r.curves.data(),
         holed.r.limits.data(), nullptr, 0, zeros.data(), 1, 1, 1, tols, position, 0, state);
  ASSERT_GT(biterCalls, 0);
  EXPECT_EQ(biterTol2, 0.0625);
  EXPECT_EQ(blk::TOL(2), before);
  EXPECT_EQ(position, 0);
}

// A cache is reused only for the face it was built for, open or closed.
TEST_F(EnginePoints, ACacheServesOnlyTheFaceItWasBuiltFor) {
  const std::vector<Face> faces = testFaces();
  const Face &top = faces[0], &holed = faces[1];
  const std::vector<Point> points = pointsOver(holed, 400, 5);
  I4 s = 0;
  yfanis(s);
  I4 state = -1;
  engine(top, points[0], 0, state);  // the box top's cache
  for (const Point& p : points) ASSERT_EQ(engine(holed, p, 1, state), walk(holed, p));
  // the holed top's cache now: reused while open, and after closing while its areas stay
  const I4 box = eng::pair(eng::kPieces, 0).a;
  eng::real(eng::kPieces, box) = -1234.5;  // a word only a build writes
  for (const Point& p : points) ASSERT_EQ(engine(holed, p, 1, state), walk(holed, p));
  EXPECT_EQ(eng::real(eng::kPieces, box), -1234.5);
  for (const Point& p : points) ASSERT_EQ(engine(top, p, 1, state), walk(top, p));
  EXPECT_NE(eng::real(eng::kPieces, box), -1234.5);
  yfinis(s);
  // closed: a complete cache stays usable; a one-shot one is dropped with the request
  engine(holed, points[0], 0, state);
  eng::real(eng::kPieces, box) = -1234.5;
  I4 position = 1;
  EXPECT_EQ(ask(holed, points[1], position), 1);
  EXPECT_EQ(eng::real(eng::kPieces, box), -1234.5);
  engine(holed, points[0], -1, state);
  eng::real(eng::kPieces, box) = -1234.5;
  ask(holed, points[1], position);
  EXPECT_NE(eng::real(eng::kPieces, box), -1234.5);
}

// Through pptfac, loop by loop (prtfam with the loop as the slot), while the engine is open.
TEST_F(EnginePoints, AFaceElementAnswersTheSameWithTheEngineOpen) {
  const std::vector<Face> faces = testFaces();
  for (const Face& f : faces) {
    SCOPED_TRACE(f.name);
    const std::vector<Point> points = pointsOver(f, 1500, 3);
    std::vector<I4> closed;
    for (const Point& p : points) {
      I4 position = 9, ier = -1;
      pptfac(p.iu, p.iv, p.u, p.v, f.face, position, ier);
      ASSERT_EQ(ier, 0);
      closed.push_back(position);
    }
    I4 s = 0;
    yfanis(s);
    for (std::size_t k = 0; k < points.size(); ++k) {
      I4 position = 9, ier = -1;
      pptfac(points[k].iu, points[k].iv, points[k].u, points[k].v, f.face, position, ier);
      ASSERT_EQ(ier, 0);
      // yetris may put a point the engine finds outside on the boundary
      if (position == 0 && closed[k] == 1 && entryAnswer(f, points[k], 1) == 0) continue;
      ASSERT_EQ(position, closed[k]) << k;
    }
    yfinis(s);
  }
}

// Reuse asked of a closed engine with no area 1: a cache for this request only.
TEST_F(EnginePoints, AReuseWithNothingToReuseBuildsForTheRequestOnly) {
  const std::vector<Face> faces = testFaces();
  const Face& holed = faces[1];
  ASSERT_FALSE(hosttest::namedArea(areaName(1)).exists);
  for (const rec::Point3 q : {rec::Point3{1, 1, 10}, {5, 5, 10}, {12, 5, 10}}) {
    const clstest::Uv uv = clstest::parametersOf(holed.face, q);
    const Point p{1, 1, uv.u, uv.v};
    I4 position = 1;
    EXPECT_EQ(ask(holed, p, position), 1);
    EXPECT_EQ(position, walk(holed, p));
    EXPECT_FALSE(eng::holds(0, eng::keyOf(holed.r.support.record, 1, clstest::Records::area(), holed.r.n(),
                                          holed.r.curves.data(), holed.r.limits.data())));  // dropped
    I4 s = -1;
    yfrens(s);
    EXPECT_EQ(s, 0);
  }
  EXPECT_TRUE(hosttest::namedArea(areaName(1)).exists);
}

// No piece, or a reused cache whose pieces end no chain: declined, never an unset answer.
TEST_F(EnginePoints, WithoutAFinishedChainTheEngineDeclines) {
  const std::vector<Face> faces = testFaces();
  const Face& top = faces[0];
  const clstest::Uv uv = clstest::parametersOf(top.face, {5, 5, 10});
  const Point centre{1, 1, uv.u, uv.v};
  Face none = top;
  none.r.curves.clear();
  none.r.limits.clear();
  I4 position = -1;
  EXPECT_EQ(ask(none, centre, position), 0);
  I4 s = 0;
  yfanis(s);
  position = 0;
  ASSERT_EQ(ask(top, centre, position), 1);
  EXPECT_LT(position, 0);
  for (I4 j = 0; j < top.r.n(); ++j) eng::pair(eng::kPieces, j).b = -1;
  position = 1;
  EXPECT_EQ(ask(top, centre, position), 0);
  // a table word whose tag is neither: declined too
  eng::pair(eng::kPieces, 0).b = 7;
  position = 1;
  EXPECT_EQ(ask(top, centre, position), 0);
  // a refused piece declines a build (and closes the engine)
  std::vector<I4> refuse(std::size_t(top.r.n()), 0);
  refuse[1] = 1;
  const R8 tols[3] = {blk::TOL(2), blk::TOL(2) * blk::TOL(2), 1e-6};
  I4 state = -1;
  position = 0;
  EXPECT_EQ(ypofas(top.r.support.record, uv.u, uv.v, clstest::Records::area(), top.r.n(), top.r.curves.data(),
                   top.r.limits.data(), nullptr, 0, refuse.data(), 1, 1, 1, tols, position, 0, state),
            0);
  EXPECT_EQ(state, 0);
  yfrens(s);
  EXPECT_EQ(s, 0);
}

// The face table is an area of its own: the host's IFACTB word is never set or read, and
// the engine block is not written through it.
TEST_F(EnginePoints, TheFaceTableHasAPlaceOfItsOwn) {
  const std::vector<Face> faces = testFaces();
  eng::control().ifactb = -4242;
  I4 s = 0;
  yfanis(s);
  const eng::Block before = eng::block();
  for (I4 f = 1; f <= 3; ++f) {
    R8 tol = 0;
    const std::vector<I4> refuse(std::size_t(faces[std::size_t(f - 1)].r.n()), 0);
    const clstest::Records& r = faces[std::size_t(f - 1)].r;
    ASSERT_EQ(yvolis(r.support.record, clstest::Records::area(), r.n(), r.curves.data(), r.limits.data(),
                     refuse.data(), f, r.support.kind, 1e-6, tol),
              0);
  }
  EXPECT_EQ(eng::control().ifactb, -4242);
  EXPECT_EQ(eng::block().marker, before.marker);
  // each face answers through its slot, as the walk
  for (I4 f = 1; f <= 3; ++f) {
    const Face& face = faces[std::size_t(f - 1)];
    SCOPED_TRACE(face.name);
    int answered = 0;
    for (const Point& p : pointsOver(face, 300, 9)) {
      I4 position = 1, state = -1;
      const I4 walked = walk(face, p);
      const bool byEngine = ask(face, p, position, f) == 1;
      if (byEngine) {
        ++answered;
        ASSERT_EQ(position, walked);
      }
      ASSERT_EQ(engine(face, p, 1, state, f), byEngine ? entryAnswer(face, p, walked) : walked);
    }
    EXPECT_GT(answered, 250);
  }
  EXPECT_EQ(eng::control().ifactb, -4242);
}

// An area the host refuses: the request declines and the walk answers.
TEST_F(EnginePoints, ARefusedAreaDeclinesAndTheWalkAnswers) {
  const std::vector<Face> faces = testFaces();
  for (const Face& f : faces) {
    SCOPED_TRACE(f.name);
    const std::vector<Point> points = pointsOver(f, 5, 21);
    for (const Point& p : points) {
      const I4 walked = walk(f, p);
      for (I4 n = 1;; ++n) {
        SCOPED_TRACE(n);
        I4 s = 0;
        yfinis(s);
        for (I4 k = 1; k <= eng::kAreas; ++k) eng::size(k) = 0;  // every area obtained again
        hosttest::refuseAllocation(n);
        I4 state = -1;
        const I4 got = engine(f, p, 0, state);
        const bool refused = hosttest::refusalGiven();
        hosttest::refuseAllocation(0);
        EXPECT_EQ(got, walked);
        if (!refused) break;
        yfrens(s);
        EXPECT_EQ(s, 0);
      }
    }
  }
}

}  // namespace
