// Points against loaded faces in their parameter plane (istpinf, istping, isgpco, isgpcp,
// istppu, isgppu, isgvpu), on the box with a hole: its top face z = 2 has the plane
// parameters (x, y), an outer loop 0..4 x 0..3 and a hole of radius 1 about (1.5, 1.25).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "booltools/fixture.h"
#include "booltools/pointface.h"
#include "classify/workarea.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "support/refusal.h"
#include "workbase/state.h"

namespace {

using namespace bttest;

constexpr I4 kTop = 6;   // FAC record of the holed top face (faces load in the solid's order)
constexpr I4 kSide = 1;  // x = 0
constexpr I4 kHole = 7;  // the first of the hole's two half faces (8 the second), on a 4 x 1 cell surface

// The answer r reads as `sign`: -1 any negative value (inside), 0 on the boundary, 1 outside.
bool answers(I4 r, I4 sign) { return sign < 0 ? r < 0 : sign == 0 ? r == 0 : r == 1; }

class PointInFace : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
    load(solid.volume);
    layEdgePieces();
  }
  // The answer for the plane point (x, y) of the top face; result preset on entry.
  static I4 at(R8 x, R8 y, I4 face = kTop, I4 preset = 5) {
    const I4 cells[2] = {1, 1};
    const R8 fractions[2] = {x, y};
    I4 result = preset, ier = -1;
    EXPECT_EQ(istpinf(-1, face, result, cells, fractions, ier), 0);
    EXPECT_EQ(ier, 0);
    return result;
  }
  hostmodel::BoxWithHole solid{};
};

TEST_F(PointInFace, ParameterPointsOfTheHoledFace) {
  struct Case {
    const char* name;
    R8 x, y;
    I4 sign;  // -1 negative, 0 zero, 1 the answer 1
  };
  const Case cases[] = {
      {"between the loops", 3.5, 2.5, -1},
      {"between the loops, near the hole", 2.6, 1.25, -1},
      {"in the hole", 1.5, 1.25, 1},
      {"in the hole, near its circle", 2.4, 1.25, 1},
      {"on the hole's circle", 2.5, 1.25, 0},
      {"on the circle at 45 degrees", 1.5 + std::sqrt(0.5), 1.25 + std::sqrt(0.5), 0},
      {"on the outer loop", 4.0, 1.5, 0},
      {"at a corner", 0.0, 0.0, 0},
      {"within TOL(2) of the outer loop", 3.5, 3.0 - 5e-5, 0},
      {"within TOL(2) of the hole's circle", 2.5 - 5e-5, 1.25, 0},
      {"beyond TOL(2) of the outer loop, inside", 3.5, 3.0 - 5e-4, -1},
      {"beyond TOL(2) of the hole's circle, in the hole", 2.5 - 5e-4, 1.25, 1},
      {"outside", 5.0, 1.0, 1},
      {"outside, beyond the hole", -1.0, 1.25, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const I4 r = at(c.x, c.y);
    EXPECT_TRUE(answers(r, c.sign)) << r;
  }
}

TEST_F(PointInFace, BoundaryBandIsTheSecondTolerance) {
  // The plane loop test takes a point within TOL(2) (1e-4) of a loop as on it, with the
  // -222 preset (TOL(2) passed on) as without it (TOL(1)).
  for (const I4 preset : {5, -222}) {
    SCOPED_TRACE(preset);
    EXPECT_EQ(at(3.5, 3.0 - 5e-5, kTop, preset), 0);
    EXPECT_LT(at(3.5, 3.0 - 5e-4, kTop, preset), 0);
    EXPECT_EQ(at(2.5 + 5e-5, 1.25, kTop, preset), 0);
    EXPECT_LT(at(2.5 + 5e-4, 1.25, kTop, preset), 0);
  }
  // isgpco alone on the top face's outer loop
  std::vector<I4> pieces, firsts, seconds, senses;
  const I4 first = wb::loo(wb::fac(kTop).I4FLPR).I4LAPR;
  for (I4 e = first, n = 0; n == 0 || e != first; e = wb::are(e).I4ASUI, ++n) {
    pieces.push_back(wb::are(e).I4AZM);
    firsts.push_back(wb::pnt(wb::are(e).I4AEX1).I4PEXT);
    seconds.push_back(wb::pnt(wb::are(e).I4AEX2).I4PEXT);
    senses.push_back(wb::are(e).I2ASNS);
  }
  const I4 cells[2] = {1, 1};
  struct Case {
    R8 x, y;
    I4 sign;
  };
  for (const Case c : {Case{4.0 - 5e-5, 1.5, 0}, Case{4.0 - 5e-4, 1.5, -1}, Case{4.0 + 5e-4, 1.5, 1},
                       Case{1.5, 1.25, -1}}) {  // the hole is not in this loop
    for (const I4 preset : {0, -222}) {
      SCOPED_TRACE(testing::Message() << c.x << " " << preset);
      const R8 fractions[2] = {c.x, c.y};
      I4 result = preset, ier = -1;
      ASSERT_EQ(isgpco(cells, fractions, pieces.data(), firsts.data(), seconds.data(), senses.data(),
                       I4(pieces.size()), result, ier),
                0);
      EXPECT_EQ(ier, 0);
      EXPECT_TRUE(answers(result, c.sign)) << result;
    }
  }
}

TEST_F(PointInFace, VerticesOfTheFaceLieOnIt) {
  for (const I4 face : {kTop, kSide, kHole, kHole + 1})
    for (I4 e = wb::loo(wb::fac(face).I4FLPR).I4LAPR, n = 0; n < 8; e = wb::are(e).I4ASUI, ++n) {
      SCOPED_TRACE(testing::Message() << "face " << face << " edge " << e);
      I4 result = -5, ier = -1;
      const I4 cells[2] = {0, 0};
      const R8 fractions[2] = {0, 0};
      ASSERT_EQ(istpinf(wb::are(e).I4AEX1, face, result, cells, fractions, ier), 0);
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(result, 0);
      if (wb::are(e).I4ASUI == wb::loo(wb::fac(face).I4FLPR).I4LAPR) break;
    }
}

TEST_F(PointInFace, Failures) {
  const I4 cells[2] = {1, 1};
  const R8 fractions[2] = {1, 1};
  struct Case {
    const char* name;
    I4 vertex, face;
    I4 code;
  };
  const I4 sideVertex = wb::are(wb::loo(wb::fac(kSide).I4FLPR).I4LAPR).I4AEX1;
  const Case cases[] = {
      {"a vertex of another support", sideVertex, kTop, 2014},
      {"a vertex outside PNT", wb::pntTable().NBX + 1, kTop, 2014},
      {"face 0", -1, 0, 1014},
      {"a face outside FAC", -1, wb::facTable().NBX + 1, 1014},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I4 result = 7, ier = 0;
    EXPECT_EQ(istpinf(c.vertex, c.face, result, cells, fractions, ier), 1);
    EXPECT_EQ(ier, 14);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTPINF");
    EXPECT_EQ(lastTrace()->code, c.code);
  }
}

TEST_F(PointInFace, FaceWithoutLoopHoldsNoPoint) {
  // A stale word, or the -222 preset (which reads as inside), is not taken as the answer.
  wb::fac(kTop).I4FLPR = 0;
  EXPECT_EQ(at(3.5, 2.5, kTop, -222), 1);
  EXPECT_EQ(at(3.5, 2.5, kTop, -1), 1);
}

// A square face 0..1 x 0..1 of z = 0 whose loop has 150 straight edges.
I4 manyEdgeFace() {
  const hostmodel::Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const hostmodel::UV corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const I4 perSide[4] = {38, 37, 38, 37};
  std::vector<hostmodel::Ptr> loop;
  for (int s = 0; s < 4; ++s) {
    const hostmodel::UV a = corners[s], b = corners[(s + 1) % 4];
    for (I4 k = 0; k < perSide[s]; ++k) {
      const R8 f0 = R8(k) / perSide[s], f1 = R8(k + 1) / perSide[s];
      loop.push_back(hostmodel::segment(plane, {a.u + f0 * (b.u - a.u), a.v + f0 * (b.v - a.v)},
                                        {a.u + f1 * (b.u - a.u), a.v + f1 * (b.v - a.v)}));
    }
  }
  return hostmodel::face({loop});
}

TEST_F(PointInFace, LongLoopGrowsTheCallersTable) {
  const I4 vol = load(manyEdgeFace());
  layEdgePieces();
  const I4 face = wb::dom(wb::vol(vol).I4VPR).I4DFPR;
  WorkAreaDescriptor area[2] = {};
  struct Case {
    R8 x, y;
    I4 sign;
  };
  const Case cases[] = {{0.5, 0.5, -1}, {0.5, 0.998, -1}, {0.02, 0.5, -1}, {0.5, 1.00005, 0},
                        {0.5, 1.01, 1}, {-0.01, 0.5, 1},  {1.0, 0.3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const I4 cells[2] = {1, 1};
    const R8 fractions[2] = {c.x, c.y};
    I4 result = 3, ier = -1;
    ASSERT_EQ(istping(-1, face, result, cells, fractions, area, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_TRUE(answers(result, c.sign)) << result;
    EXPECT_EQ(area[0].capacity, 400);  // 150 edges: more than the 100 of a fresh section
    EXPECT_GE(area[1].capacity, 6 * 150);
  }
  const I4 handles[2] = {area[0].handle, area[1].handle};
  // a second call reuses both tables
  const I4 requests = hosttest::allocationRequests();
  const I4 cells[2] = {1, 1};
  const R8 fractions[2] = {0.5, 0.5};
  I4 result = 0, ier = 0;
  ASSERT_EQ(istping(-1, face, result, cells, fractions, area, ier), 0);
  EXPECT_EQ(hosttest::allocationRequests(), requests);
  EXPECT_EQ(area[0].handle, handles[0]);
  EXPECT_EQ(area[1].handle, handles[1]);
  detes(area[0].handle);
  detes(area[1].handle);
}

TEST_F(PointInFace, KeptLoopsAnswerAsLoopsReadAfresh) {
  // istping on the holed top face within a scope that keeps its loops, point after point,
  // against istping alone: the first points settle on the outer loop (only it is kept), the
  // hole is read after it and kept when a point first needs it; another face reads afresh.
  struct Case {
    const char* name;
    I4 face;
    R8 x, y;
    I4 loopsKept;  // after the point
  };
  const Case cases[] = {
      {"outside", kTop, 5.0, 1.0, 1},
      {"on the outer loop", kTop, 4.0, 1.5, 1},
      {"within TOL(2) of the outer loop", kTop, 3.5, 3.0 - 5e-5, 1},
      {"in the hole", kTop, 1.5, 1.25, 2},
      {"between the loops", kTop, 3.5, 2.5, 2},
      {"on the hole's circle", kTop, 2.5, 1.25, 2},
      {"within TOL(2) of the hole's circle", kTop, 2.5 - 5e-5, 1.25, 2},
      {"beyond TOL(2) of the hole's circle, in the hole", kTop, 2.5 - 5e-4, 1.25, 2},
      {"at a corner", kTop, 0.0, 0.0, 2},
      {"the side face x = 0", kSide, 1.0, 1.0, 2},
      {"beyond TOL(2) of the outer loop, inside", kTop, 3.5, 3.0 - 5e-4, 2},
  };
  auto ask = [](const Case& c, I4 preset, WorkAreaDescriptor* area, I4& ier) {
    const I4 cells[2] = {1, 1};
    const R8 fractions[2] = {c.x, c.y};
    I4 result = preset;
    EXPECT_EQ(istping(-1, c.face, result, cells, fractions, area, ier), 0);
    return result;
  };
  for (const I4 preset : {5, -222}) {
    SCOPED_TRACE(preset);
    WorkAreaDescriptor fresh[2] = {}, area[2] = {};
    std::vector<I4> expected;
    for (const Case& c : cases) {
      I4 ier = -1;
      expected.push_back(ask(c, preset, fresh, ier));
      EXPECT_EQ(ier, 0);
    }
    {
      bt::KeptFaceLoops kept(kTop);
      for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        I4 ier = -1;
        EXPECT_EQ(ask(cases[k], preset, area, ier), expected[k]);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(kept.loopCount(), cases[k].loopsKept);
      }
      // the face's vertices lie on it
      I4 result = 7, ier = -1;
      const I4 vertex = wb::are(wb::loo(wb::fac(kTop).I4FLPR).I4LAPR).I4AEX1;
      const I4 cells[2] = {0, 0};
      const R8 fractions[2] = {0, 0};
      ASSERT_EQ(istping(vertex, kTop, result, cells, fractions, area, ier), 0);
      EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(bt::KeptFaceLoops::current(), nullptr);
    for (WorkAreaDescriptor* a : {fresh, area})
      for (I4 k = 0; k < 2; ++k)
        if (a[k].handle != 0) detes(a[k].handle);
  }
}

TEST_F(PointInFace, StraightKeptLoopsAnswerAsLoopsReadAfresh) {
  // The top face's outer loop and the side face x = 0 are kept as straight segments, the
  // hole's half circles are not: points made from the kept segments' ends (the vertices, the
  // middles, 0.5 and 1.5 times TOL(2) off both, the lines beyond the ends, far off) against
  // istping alone, for both presets; the vertices of the faces lie on them.
  const R8 t = blk::TOL(2);
  for (const I4 face : {kTop, kSide}) {
    for (const I4 preset : {5, -222}) {
      SCOPED_TRACE(testing::Message() << "face " << face << " preset " << preset);
      WorkAreaDescriptor fresh[2] = {}, area[2] = {};
      auto ask = [&](R8 x, R8 y, WorkAreaDescriptor* a) {
        const I4 cells[2] = {1, 1};
        const R8 fractions[2] = {x, y};
        I4 result = preset, ier = -1;
        EXPECT_EQ(istping(-1, face, result, cells, fractions, a, ier), 0);
        EXPECT_EQ(ier, 0);
        return result;
      };
      {
        bt::KeptFaceLoops kept(face);
        ask(1e6, 1e6, area);  // outside: the outer loop read and kept
        ASSERT_GE(kept.loopCount(), 1);
        ASSERT_TRUE(kept.loop(0).straight);
        const cls::StraightLoop loop = kept.straightLoop(kept.loop(0));
        ASSERT_EQ(loop.m, 4);
        std::vector<std::array<R8, 2>> points;
        for (I4 j = 0; j < loop.m; ++j)
          for (I4 i = 0; i < loop.count[j]; ++i) {
            const cls::StraightArc& a = loop.arcs[loop.first[j] + i];
            const R8 du = a.u1 - a.u0, dv = a.v1 - a.v0, l = std::hypot(du, dv);
            const R8 nu = -dv / l, nv = du / l, eu = du / l, ev = dv / l;
            const R8 mu = (a.u0 + a.u1) / 2, mv = (a.v0 + a.v1) / 2;
            points.push_back({a.u0, a.v0});
            points.push_back({mu, mv});
            for (const R8 f : {0.5, -0.5, 1.5, -1.5}) {
              points.push_back({mu + f * t * nu, mv + f * t * nv});
              points.push_back({a.u0 + f * t * (nu - eu), a.v0 + f * t * (nv - ev)});
              points.push_back({a.u1 + f * t * eu, a.v1 + f * t * ev});
            }
            points.push_back({a.u1 + eu, a.v1 + ev});
            points.push_back({a.u0 - 0.25 * l * eu, a.v0 - 0.25 * l * ev});
            points.push_back({mu + 0.25 * l * nu, mv + 0.25 * l * nv});
            points.push_back({mu - 0.25 * l * nu, mv - 0.25 * l * nv});
          }
        for (const auto& [x, y] : points) EXPECT_EQ(ask(x, y, area), ask(x, y, fresh)) << x << ", " << y;
        if (face == kTop) {
          ASSERT_EQ(kept.loopCount(), 2);  // the hole read for the points inside the outer loop
          EXPECT_FALSE(kept.loop(1).straight);
        }
        const I4 firstEdge = wb::loo(wb::fac(face).I4FLPR).I4LAPR;
        for (I4 e = firstEdge, n = 0; n < 8; e = wb::are(e).I4ASUI, ++n) {
          I4 result = 7, ier = -1;
          const I4 cells[2] = {0, 0};
          const R8 fractions[2] = {0, 0};
          ASSERT_EQ(istping(wb::are(e).I4AEX1, face, result, cells, fractions, area, ier), 0);
          EXPECT_EQ(result, 0);
          if (wb::are(e).I4ASUI == firstEdge) break;
        }
      }
      EXPECT_EQ(area[0].handle, 0);
      EXPECT_EQ(area[1].handle, 0);
      for (I4 k = 0; k < 2; ++k)
        if (fresh[k].handle != 0) detes(fresh[k].handle);
    }
  }
}

TEST_F(PointInFace, KeptLoopsFailAsLoopsReadAfresh) {
  // The hole's loop damaged once the outer loop is kept: its second edge on a piece that
  // does not exist (its curve unread after the first edge's), or its first ending at a
  // vertex outside PNT (a broken loop).  A point the outer loop settles answers as before;
  // one that needs the hole fails as istping alone fails, with its IER and trace, and again
  // on a second ask; mended, the hole is read whole and kept.
  const I4 hole = wb::loo(wb::fac(kTop).I4FLPR).I4LSUI;
  ASSERT_GT(hole, 0);
  const I4 e = wb::loo(hole).I4LAPR, next = wb::are(e).I4ASUI;
  ASSERT_NE(next, e);
  struct Case {
    const char* name;
    I4* field;
    I4 value;
  };
  const Case cases[] = {
      {"a piece that does not exist", &wb::are(next).I4AZM, 1000000},
      {"a vertex outside PNT", &wb::are(e).I4AEX1, wb::pntTable().NBX + 1},
  };
  struct Answer {
    I4 status, result, ier, code;
    std::string text;
    bool operator==(const Answer&) const = default;
  };
  auto ask = [](R8 x, R8 y, WorkAreaDescriptor* area) {
    const I4 cells[2] = {1, 1};
    const R8 fractions[2] = {x, y};
    Answer a{};
    a.result = 5;
    a.ier = -1;
    hostlog::clear();
    a.status = istping(-1, kTop, a.result, cells, fractions, area, a.ier);
    const hostlog::Entry* t = lastTrace();
    a.code = t != nullptr ? t->code : 0;
    a.text = t != nullptr ? t->text : "";
    return a;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkAreaDescriptor fresh[2] = {}, area[2] = {};
    {
      bt::KeptFaceLoops kept(kTop);
      const Answer outside = ask(5.0, 1.0, area);  // settled by the outer loop, kept
      EXPECT_EQ(outside.status, 0);
      EXPECT_EQ(kept.loopCount(), 1);
      const I4 saved = *c.field;
      *c.field = c.value;
      const Answer expected = ask(1.5, 1.25, fresh);
      EXPECT_EQ(expected.status, 1);
      EXPECT_NE(expected.ier, 0);
      EXPECT_EQ(ask(1.5, 1.25, area), expected);
      EXPECT_EQ(ask(1.5, 1.25, area), expected);
      EXPECT_EQ(kept.loopCount(), 1);
      EXPECT_EQ(ask(5.0, 1.0, area), outside);
      *c.field = saved;
      for (const auto& [x, y] : {std::pair{1.5, 1.25}, {2.5, 1.25}, {3.5, 2.5}, {0.6, 1.25}})
        EXPECT_EQ(ask(x, y, area), ask(x, y, fresh)) << x << ", " << y;
      ASSERT_EQ(kept.loopCount(), 2);
      EXPECT_EQ(kept.loop(1).n, 2);  // the hole's two half circles, nothing of the failed reads
    }
    for (WorkAreaDescriptor* a : {fresh, area})
      for (I4 k = 0; k < 2; ++k)
        if (a[k].handle != 0) detes(a[k].handle);
  }
}

TEST_F(PointInFace, KeptLoopsOfACellSurfaceAnswerAsLoopsReadAfresh) {
  // The hole's half face on its 4 x 1 cells, kept: points of every cell inside, on and near
  // the cells' borders and the face's edges, against istping alone; the kept loops take no
  // work table, and the vertices lie on the face.
  struct Point {
    I4 iu, iv;
    R8 u, v;
  };
  std::vector<Point> points;
  for (I4 iu = 1; iu <= 4; ++iu)
    for (const R8 u : {0.0, 1e-5, 0.5, 1.0 - 1e-5, 1.0})
      for (const R8 v : {0.0, 5e-5, 5e-4, 0.5, 1.0 - 5e-4, 1.0}) points.push_back({iu, 1, u, v});
  auto ask = [](const Point& p, I4 preset, WorkAreaDescriptor* area, I4& ier) {
    const I4 cells[2] = {p.iu, p.iv};
    const R8 fractions[2] = {p.u, p.v};
    I4 result = preset;
    EXPECT_EQ(istping(-1, kHole, result, cells, fractions, area, ier), 0);
    return result;
  };
  for (const I4 preset : {5, -222}) {
    SCOPED_TRACE(preset);
    WorkAreaDescriptor fresh[2] = {}, area[2] = {};
    std::vector<I4> expected;
    for (const Point& p : points) {
      I4 ier = -1;
      expected.push_back(ask(p, preset, fresh, ier));
      EXPECT_EQ(ier, 0);
    }
    {
      bt::KeptFaceLoops kept(kHole);
      for (std::size_t k = 0; k < points.size(); ++k) {
        const Point& p = points[k];
        SCOPED_TRACE(testing::Message() << "cell " << p.iu << " at " << p.u << ", " << p.v);
        I4 ier = -1;
        EXPECT_EQ(ask(p, preset, area, ier), expected[k]);
        EXPECT_EQ(ier, 0);
      }
      EXPECT_EQ(kept.loopCount(), 1);
      for (I4 e = wb::loo(wb::fac(kHole).I4FLPR).I4LAPR, n = 0; n < 8; e = wb::are(e).I4ASUI, ++n) {
        I4 result = 7, ier = -1;
        const I4 cells[2] = {0, 0};
        const R8 fractions[2] = {0, 0};
        ASSERT_EQ(istping(wb::are(e).I4AEX1, kHole, result, cells, fractions, area, ier), 0);
        EXPECT_EQ(result, 0);
        if (wb::are(e).I4ASUI == wb::loo(wb::fac(kHole).I4FLPR).I4LAPR) break;
      }
    }
    EXPECT_EQ(area[0].handle, 0);
    EXPECT_EQ(area[1].handle, 0);
    for (I4 k = 0; k < 2; ++k)
      if (fresh[k].handle != 0) detes(fresh[k].handle);
  }
}

TEST_F(PointInFace, FacesKeptForARunAnswerAsLoopsReadAfresh) {
  // istping while KeptFaces live, on the top face (its straight outer loop and the hole's
  // half circles) and the side face x = 0, against istping alone: before any change, after
  // each change of a face's records between two asks (each kept loop is checked before it
  // answers, the changed one read again), and once the change is undone.  The answers, IER
  // and traces are those of loops read afresh, and so are the work tables' requests.
  const I4 outer = wb::fac(kTop).I4FLPR, hole = wb::loo(outer).I4LSUI;
  const I4 e = wb::loo(outer).I4LAPR, holeEdge = wb::loo(hole).I4LAPR;
  const I4 sideEdge = wb::loo(wb::fac(kSide).I4FLPR).I4LAPR;
  std::byte* const curve = wb::curveRecord(wb::zbl(wb::are(e).I4AZM));
  const std::byte* const arc = rec::word(curve, rec::arcWord(curve, 1));
  const I4 uWord = rec::arcWord(curve, 1) + rec::UvArc::uWord(1) - 1;  // the arc's first u coefficient
  const I4 vWord = rec::arcWord(curve, 1) + rec::UvArc::vWord(2, 1) - 1;
  // the first edge's line and ends, and points on it, beside it and beyond its start
  const R8 u0 = rec::f64w(arc, rec::UvArc::uWord(1)), u1 = rec::f64w(arc, rec::UvArc::uWord(2));
  const R8 v0 = rec::f64w(arc, rec::UvArc::vWord(2, 1)), v1 = rec::f64w(arc, rec::UvArc::vWord(2, 2));
  const R8 s0 = wb::ext(wb::pnt(wb::are(e).I4AEX1).I4PEXT).EWPARM, s1 = wb::ext(wb::pnt(wb::are(e).I4AEX2).I4PEXT).EWPARM;
  const auto along = [&](R8 s, R8 off) {
    const R8 l = std::hypot(u1, v1);
    return std::array<R8, 2>{u0 + s * u1 - off * v1 / l, v0 + s * v1 + off * u1 / l};
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    bool shows;  // in the answers of the points below
  };
  std::vector<std::pair<std::byte*, std::vector<std::byte>>> saved;
  auto save = [&](void* at, std::size_t bytes) {
    std::byte* p = static_cast<std::byte*>(at);
    saved.push_back({p, std::vector<std::byte>(p, p + bytes)});
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"an edge's curve moved", [&] {
         for (const I4 w : {uWord, vWord}) {
           R8* c = reinterpret_cast<R8*>(rec::word(curve, w));
           save(c, sizeof(R8));
           *c += 0.5;
         }
       }, true},
      {"an edge's end point's parameter", [&] {
         ExtRecord& x = wb::ext(wb::pnt(wb::are(e).I4AEX1).I4PEXT);
         save(&x, sizeof x);
         x.EWPARM = s0 - 0.5 * (s1 - s0);
       }, true},
      {"an edge run the other way", [&] {
         save(&wb::are(e), sizeof(AreRecord));
         wb::are(e).I2ASNS = I2(-wb::are(e).I2ASNS);
       }, true},
      {"the hole taken out of the face", [&] {
         save(&wb::loo(outer), sizeof(LooRecord));
         wb::loo(outer).I4LSUI = 0;
       }, true},
      {"the hole's edge on the side face's piece", [&] {
         save(&wb::are(holeEdge), sizeof(AreRecord));
         wb::are(holeEdge).I4AZM = wb::are(sideEdge).I4AZM;
       }, true},
      {"a broken loop", [&] {
         save(&wb::are(holeEdge), sizeof(AreRecord));
         wb::are(holeEdge).I4ASUI = wb::areTable().NBX + 1;
       }, true},
      {"a piece that does not exist", [&] {
         save(&wb::are(e), sizeof(AreRecord));
         wb::are(e).I4AZM = 1000000;
       }, true},
  };
  struct Answer {
    I4 status, result, ier, code;
    std::string text;
    std::array<std::int8_t, 8> flags;  // the edge flags the walk leaves
    bool operator==(const Answer&) const = default;
  };
  struct Point {
    I4 face;
    R8 x, y;
  };
  std::vector<Point> points = {{kTop, 5.0, 1.0}, {kTop, 3.5, 2.5},  {kTop, 1.5, 1.25},       {kTop, 2.5, 1.25},
                               {kTop, 4.0, 1.5}, {kTop, 0.0, 0.0},  {kTop, 3.5, 3.0 - 5e-5}, {kSide, 1.0, 1.0},
                               {kSide, 5.0, 5.0}};
  for (const auto& [s, off] : {std::pair{0.5, 0.0}, {0.5, 0.3}, {0.5, -0.3}, {-0.2, 0.0}, {0.1, 0.0}}) {
    const auto p = along(s0 + s * (s1 - s0), off);
    points.push_back({kTop, p[0], p[1]});
  }
  auto askAll = [&](WorkAreaDescriptor* area, I4 preset) {
    std::vector<Answer> answers;
    for (const Point& p : points) {
      const I4 cells[2] = {1, 1};
      const R8 fractions[2] = {p.x, p.y};
      Answer a{};
      a.result = preset;
      hostlog::clear();
      std::fill(cls::edgeFlags(), cls::edgeFlags() + a.flags.size(), std::int8_t(5));
      a.status = istping(-1, p.face, a.result, cells, fractions, area, a.ier);
      const hostlog::Entry* t = lastTrace();
      a.code = t != nullptr ? t->code : 0;
      a.text = t != nullptr ? t->text : "";
      std::copy(cls::edgeFlags(), cls::edgeFlags() + a.flags.size(), a.flags.begin());
      answers.push_back(a);
    }
    return answers;
  };
  auto undo = [&] {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) std::copy(it->second.begin(), it->second.end(), it->first);
    saved.clear();
  };
  auto release = [](WorkAreaDescriptor* area) {
    for (I4 k = 0; k < 2; ++k)
      if (area[k].handle != 0) detes(area[k].handle);
  };
  for (const I4 preset : {5, -222}) {
    WorkAreaDescriptor fresh[2] = {};
    const I4 firstRequests = hosttest::allocationRequests();
    const std::vector<Answer> before = askAll(fresh, preset);
    const I4 freshRequests = hosttest::allocationRequests() - firstRequests;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", preset " << preset);
      c.change();
      const std::vector<Answer> changed = askAll(fresh, preset);
      undo();
      if (c.shows) {
        EXPECT_NE(changed, before);
      }
      WorkAreaDescriptor area[2] = {};
      {
        const bt::KeptFaces kept;
        const I4 requests = hosttest::allocationRequests();
        EXPECT_EQ(askAll(area, preset), before);
        EXPECT_EQ(hosttest::allocationRequests() - requests, freshRequests);  // the work tables, as afresh
        EXPECT_EQ(bt::KeptFaces::current(), &kept);
        EXPECT_EQ(bt::KeptFaces::current()->of(kTop).loopCount(), 2);
        c.change();
        EXPECT_EQ(askAll(area, preset), changed);
        EXPECT_EQ(askAll(area, preset), changed);
        undo();
        EXPECT_EQ(askAll(area, preset), before);
      }
      EXPECT_EQ(area[0].capacity, fresh[0].capacity);
      EXPECT_EQ(area[1].capacity, fresh[1].capacity);
      release(area);
    }
    release(fresh);
  }
}

TEST_F(PointInFace, PointsFoundInsideFaces) {
  for (const I4 face : {kTop, kSide, kHole, kHole + 1}) {
    SCOPED_TRACE(testing::Message() << "face " << face);
    const I4 first = wb::loo(wb::fac(face).I4FLPR).I4LAPR;
    I4 iu = 0, iv = 0, ier = -1;
    R8 u = -1, v = -1;
    ASSERT_EQ(istppu(face, first, iu, iv, u, v, ier), 0);
    EXPECT_EQ(ier, 0);
    const I4 cells[2] = {iu, iv};
    const R8 fractions[2] = {u, v};
    I4 result = 0;
    ASSERT_EQ(istpinf(-1, face, result, cells, fractions, ier), 0);
    EXPECT_LT(result, 0) << iu << " " << iv << " " << u << " " << v;
    // a point well inside: not within TOL(1) of the boundary either
    I4 strict = -222;
    ASSERT_EQ(istpinf(-1, face, strict, cells, fractions, ier), 0);
    EXPECT_LT(strict, 0);
    // an edge the face does not hold starts the search at the first edge
    I4 iu2 = 0, iv2 = 0;
    R8 u2 = 0, v2 = 0;
    ASSERT_EQ(istppu(face, wb::areTable().NBX + 5, iu2, iv2, u2, v2, ier), 0);
    EXPECT_EQ(iu2, iu);
    EXPECT_EQ(iv2, iv);
    EXPECT_EQ(u2, u);
    EXPECT_EQ(v2, v);
  }
  // on the top face the search from its first edge (y = 0) steps along x = 2 into the face
  I4 iu = 0, iv = 0, ier = 0;
  R8 u = 0, v = 0;
  ASSERT_EQ(istppu(kTop, wb::loo(wb::fac(kTop).I4FLPR).I4LAPR, iu, iv, u, v, ier), 0);
  EXPECT_NEAR(u, 2.0, 1e-12);
  EXPECT_GT(v, 0.0);
  EXPECT_LT(v, 3.0);
}

TEST_F(PointInFace, LoopOrientation) {
  // the top face's outer loop runs counter-clockwise in (x, y), its hole clockwise
  for (const auto& [loop, expected] : {std::pair{wb::fac(kTop).I4FLPR, 1},
                                       std::pair{wb::loo(wb::fac(kTop).I4FLPR).I4LSUI, -1}}) {
    std::vector<I4> edges, senses;
    const I4 first = wb::loo(loop).I4LAPR;
    for (I4 e = first, n = 0; n == 0 || e != first; e = wb::are(e).I4ASUI, ++n) {
      edges.insert(edges.end(), {wb::are(e).I4AZM, wb::pnt(wb::are(e).I4AEX1).I4PEXT,
                                 wb::pnt(wb::are(e).I4AEX2).I4PEXT});
      senses.push_back(wb::are(e).I2ASNS);
    }
    I4 orientation = 0, ier = -1;
    ASSERT_EQ(isgvpu(I4(senses.size()), edges.data(), senses.data(), orientation, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(orientation, expected);
  }
}

TEST_F(PointInFace, Refusals) {
  struct Entry {
    const char* name;
    std::function<I4()> op;
    std::vector<I4> codes;  // the codes of the entry's own trace, refusal after refusal
  };
  WorkAreaDescriptor area[2] = {};
  auto freeArea = [&] {
    for (WorkAreaDescriptor& d : area) {
      if (d.handle != 0) detes(d.handle);
      d = WorkAreaDescriptor{};
    }
  };
  auto traceOf = [](const char* text) -> I4 {
    const hostlog::Entry* t = lastTrace();
    return t != nullptr && t->text == text ? t->code : 0;
  };
  std::vector<I4> codes;
  const I4 cells[2] = {1, 1};
  const R8 between[2] = {3.5, 2.5};
  Entry entries[] = {
      {"istpinf",
       [&] {
         I4 result = 0, ier = 0;
         istpinf(-1, kTop, result, cells, between, ier);
         if (ier != 0) codes.push_back(traceOf("ISTPINF"));
         return ier;
       },
       {5036, 6036, 7036, 8036, 5036, 6036, 7036, 8036, 9036, 9036}},
      {"istping",
       [&] {
         I4 result = 0, ier = 0;
         istping(-1, kTop, result, cells, between, area, ier);
         if (ier != 0) codes.push_back(traceOf("ISTPINF"));
         freeArea();
         return ier;
       },
       {5036, 9036}},
      {"istppu",
       [&] {
         I4 iu = 0, iv = 0, ier = 0;
         R8 u = 0, v = 0;
         istppu(kTop, 0, iu, iv, u, v, ier);
         if (ier != 0) codes.push_back(traceOf("ISTPPU  "));
         return ier;
       },
       {3601, 3602, 3603, 3603}},
  };
  for (Entry& e : entries) {
    SCOPED_TRACE(e.name);
    codes.clear();
    testsupport::refuseEachAllocationInTurn([] { hostlog::clear(); }, e.op, 36);
    EXPECT_EQ(codes, e.codes);
  }
}

TEST_F(PointInFace, RefusalsWithFacesKept) {
  // The face's loops kept and holding: istping still takes its two work tables, and fails
  // on their refusals with the codes of loops read afresh.
  const bt::KeptFaces kept;
  WorkAreaDescriptor area[2] = {};
  auto freeArea = [&] {
    for (WorkAreaDescriptor& d : area) {
      if (d.handle != 0) detes(d.handle);
      d = WorkAreaDescriptor{};
    }
  };
  const I4 cells[2] = {1, 1};
  const R8 between[2] = {3.5, 2.5};
  I4 result = 0, ier = 0;
  ASSERT_EQ(istping(-1, kTop, result, cells, between, area, ier), 0);
  freeArea();
  ASSERT_EQ(kept.current()->of(kTop).loopCount(), 2);
  std::vector<I4> codes;
  testsupport::refuseEachAllocationInTurn([] { hostlog::clear(); }, [&] {
    I4 r = 0, e = 0;
    istping(-1, kTop, r, cells, between, area, e);
    if (e != 0) {
      const hostlog::Entry* t = lastTrace();
      codes.push_back(t != nullptr && t->text == "ISTPINF" ? t->code : 0);
    }
    freeArea();
    return e;
  }, 36);
  EXPECT_EQ(codes, (std::vector<I4>{5036, 9036}));
  EXPECT_EQ(kept.current()->of(kTop).loopCount(), 2);
}

}  // namespace
