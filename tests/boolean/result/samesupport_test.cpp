// Faces on one support: the support test of two faces across an edge, the parameter-plane
// checks and the joins, on a box whose face x = 10 is cut in two along y = 5 as phase 2
// leaves it, and on two boxes stacked on one plane.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"

namespace {

using namespace p5test;
using handlaid::edgesOf;
using handlaid::P3;

struct CutFace {
  hostmodel::Box box;
  I4 operand = 0, face = 0, other = 0, edge = 0;  // edge: the cut, on face, its twin on other
};
CutFace cutFace() {
  CutFace c{hostmodel::box({0, 0, 0}, {10, 10, 10})};
  c.operand = load(c.box.volume);
  c.face = handlaid::facOf(c.box.faces[1]);
  const I4 bottom = handlaid::edgeBetween(c.face, P3{10, 0, 0}, P3{10, 10, 0});
  const I4 top = handlaid::edgeBetween(c.face, P3{10, 0, 10}, P3{10, 10, 10});
  const handlaid::Split s1 = handlaid::split(bottom, P3{10, 5, 0});
  const handlaid::Split s2 = handlaid::split(top, P3{10, 5, 10});
  const handlaid::Cut cut = handlaid::cut(s1.first, s2.first);
  c.other = cut.face;
  c.edge = cut.edge;
  return c;
}

I4 supportOf(I4 face) { return wb::are(wb::loo(wb::fac(face).I4FLPR).I4LAPR).I4AS1; }

struct Pairs {
  std::uint64_t store[4] = {};
  GrowList list{0, 0, 4, 0, 3};
  std::vector<I4> table = std::vector<I4>(std::size_t(wb::facTable().NBX) + 8, 0);
  ~Pairs() {
    if (list.handle != 0) detes(list.handle);
  }
  I4 run(I4 mode, I4 f1, I4 s1, I4 f2, I4 s2, I4& answer, I4& ier) {
    return istsi1(mode, f1, s1, f2, s2, store, list, table.data(), answer, ier);
  }
  std::pair<I4, I4> pair(I4 k) {
    const auto* w = reinterpret_cast<const I4*>(&growlist::entry<std::uint64_t>(store, list, k));
    return {w[0], w[1]};
  }
};

bool inDomain(I4 face) {
  const I4 dom = wb::fac(face).I4FDOM;
  for (I4 f = wb::dom(dom).I4DFPR, n = 0; f > 0 && n <= wb::facTable().NBX; f = wb::fac(f).I4FSUI, ++n)
    if (f == face) return true;
  return false;
}

TEST_F(Result, SupportTestOfTwoFaces) {
  const CutFace c = cutFace();
  const I4 opposite = handlaid::facOf(c.box.faces[0]);  // x = 0, parallel to x = 10
  struct Case {
    std::string name;
    I4 mode, face1, fon1, face2, fon2;
    I4 rc, ier, answer, pairs;
  };
  const I4 s = supportOf(c.face), so = supportOf(c.other), sx = supportOf(opposite);
  const std::vector<Case> cases{
      {"one face twice", 3, c.face, s, c.face, s, 0, 0, 0, 0},
      {"two halves of one plane", 3, c.face, s, c.other, so, 0, 0, 1, 1},
      {"two halves, mode 0", 0, c.face, s, c.other, so, 0, 0, 1, 1},
      {"parallel planes", 3, c.face, s, opposite, sx, 0, 0, 0, 0},
      {"parallel planes, even mode", 2, c.face, s, opposite, sx, 0, 0, 0, 0},
      {"fon1 0", 3, c.face, 0, c.other, so, 1, 161, 0, 0},
      {"fon2 beyond FON", 3, c.face, s, c.other, wb::fonTable().NBX + 1, 1, 161, 0, 0},
      {"face2 beyond FAC", 3, c.face, s, wb::facTable().NBX + 1, so, 1, 161, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    hostlog::clear();
    Pairs p;
    I4 answer = -7, ier = -7;
    EXPECT_EQ(p.run(k.mode, k.face1, k.fon1, k.face2, k.fon2, answer, ier), k.rc);
    EXPECT_EQ(ier, k.ier);
    EXPECT_EQ(answer, k.answer);
    ASSERT_EQ(p.list.count, k.pairs);
    if (k.pairs == 1) {
      EXPECT_EQ(p.pair(1), std::make_pair(k.face1, k.face2));
    }
    EXPECT_EQ(bttest::traceCodes("ISTSIL  "), k.rc == 1 ? std::vector<I4>{18161} : std::vector<I4>{});
  }
}

// Two boxes stacked: the top face of the lower one (normal +z) and the bottom face of the
// upper one (normal -z) lie on two coinciding planes of opposite normals.  The bottom face
// is put into the lower box's volume as a result volume would hold it.
TEST_F(Result, CoincidingOppositePlanesMoveTheFaces) {
  const hostmodel::Box low = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const hostmodel::Box high = hostmodel::box({0, 0, 10}, {10, 10, 20});
  const I4 v1 = load(low.volume);
  load(high.volume);
  const I4 top = handlaid::facOf(low.faces[5]), bottom = handlaid::facOf(high.faces[4]);
  ASSERT_NEAR(handlaid::at(wb::loo(wb::fac(top).I4FLPR).I4LAPR, handlaid::startOf(wb::loo(wb::fac(top).I4FLPR).I4LAPR))[2],
              10.0, 1e-9);
  // the bottom face into the lower box's domain
  wb::fac(bottom).I4FDOM = wb::vol(v1).I4VPR;
  wb::fac(bottom).I4FSUI = wb::dom(wb::vol(v1).I4VPR).I4DFPR;
  wb::dom(wb::vol(v1).I4VPR).I4DFPR = bottom;
  const I4 s1 = supportOf(top), s2 = supportOf(bottom);
  const I4 e1 = wb::fon(s1).ISJEL, e2 = wb::fon(s2).ISJEL;
  ASSERT_NE(e1, e2);
  const I2 sense = wb::fac(bottom).I2FOR, loopSense = wb::loo(wb::fac(bottom).I4FLPR).I2LOR;
  Pairs p;
  I4 answer = -7, ier = -7;
  ASSERT_EQ(p.run(3, top, s1, bottom, s2, answer, ier), 0);
  EXPECT_EQ(ier, 0);
  // the bottom face now on the top face's support record, its senses negated
  EXPECT_EQ(supportOf(bottom), s1);
  for (const I4 e : edgesOf(bottom)) {
    EXPECT_EQ(wb::are(e).I4AS1, s1);
    EXPECT_EQ(wb::are(e).IAJEL, 0);
  }
  EXPECT_EQ(wb::fac(bottom).I2FOR, -sense);
  EXPECT_EQ(wb::loo(wb::fac(bottom).I4FLPR).I2LOR, -loopSense);
  // senses of the same sign now: one support
  EXPECT_EQ((wb::fac(top).I2FOR < 0) == (wb::fac(bottom).I2FOR < 0) ? 1 : 0, answer);
  EXPECT_EQ(p.list.count, 0);
  // the moved face's edges keep their place in space
  const I4 e = edgesOf(bottom).front();
  EXPECT_NEAR(handlaid::at(e, wb::are(e).I4AEX1)[2], 10.0, 1e-9);
  EXPECT_NEAR(handlaid::at(e, wb::are(e).I4AEX2)[2], 10.0, 1e-9);
}

TEST_F(Result, ParameterPlaneCheckOfACutEdge) {
  const CutFace c = cutFace();
  I4 answer = 1, ier = -7;
  EXPECT_EQ(istsl3(c.edge, answer, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(answer, 1);
  // istsl1 on two faces of different support elements answers 0 and writes nothing
  const I4 bottom = handlaid::facOf(c.box.faces[4]);
  std::vector<I4> table(std::size_t(wb::facTable().NBX), 0);
  answer = 7;
  istsl1(c.face, bottom, 0, table.data(), answer, ier);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(table[c.face - 1], 0);
  // two halves of one plane in mode 0: no side, answer 1
  istsl1(c.face, c.other, 0, table.data(), answer, ier);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(table[c.face - 1], -1);
  EXPECT_EQ(table[c.other - 1], -1);
}

TEST_F(Result, TwoSquaresOfOnePlaneBecomeOneLoop) {
  const CutFace c = cutFace();
  const I4 twin = wb::are(c.edge).I4AJUM;
  const std::vector<I4> before = edgesOf(c.face), beforeOther = edgesOf(c.other);
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(beforeOther.size(), 4u);
  GrowList survivors{0, 0, 0, 0, 2};
  I4 ier = -7;
  const I4 list[1] = {c.edge};
  istsf3(list, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 0, 0, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(survivors.count, 1);
  EXPECT_EQ(growlist::entry<I4>(blk::data().base, survivors, 1), c.face);
  if (survivors.handle != 0) detes(survivors.handle);
  const FacRecord& f = wb::fac(c.face);
  EXPECT_EQ(f.I2FNC, 1);
  EXPECT_EQ(wb::fac(c.other).I4FSUI, -1);
  EXPECT_FALSE(inDomain(c.other));
  EXPECT_TRUE(inDomain(c.face));
  EXPECT_EQ(wb::are(c.edge).I4ASUI, -1);
  EXPECT_EQ(wb::are(twin).I4ASUI, -1);
  const std::vector<I4> after = edgesOf(c.face);
  ASSERT_EQ(after.size(), 6u);
  // one closed ring through the six edges, each ending where the next starts
  for (std::size_t k = 0; k < after.size(); ++k) {
    const I4 e = after[k], n = after[(k + 1) % after.size()];
    EXPECT_EQ(wb::are(e).I4ASUI, n);
    EXPECT_EQ(wb::are(n).I4APRC, e);
    EXPECT_EQ(wb::are(e).I4ANF, c.face);
    EXPECT_EQ(wb::are(e).I4ANL, f.I4FLPR);
    EXPECT_EQ(wb::are(e).IAZT, 0);
    EXPECT_LT(handlaid::distance(handlaid::at(e, handlaid::endOf(e)), handlaid::at(n, handlaid::startOf(n))), 1e-9);
  }
  // the removed edges' vertices left their rings: no ring holds a vertex of a removed edge
  for (I4 v = 1; v <= wb::pntTable().NBX; ++v) {
    const I4 next = wb::pnt(v).I4PEQU;
    if (wb::pnt(v).I4PARE <= 0 || next <= 0) continue;
    EXPECT_GT(wb::pnt(next).I4PARE, 0) << "vertex " << v;
  }
  EXPECT_EQ(f.IFJEL, 0);
}

TEST_F(Result, OppositeSensesAreNotJoined) {
  const CutFace c = cutFace();
  wb::fac(c.other).I2FOR = I2(-wb::fac(c.other).I2FOR);
  GrowList survivors{0, 0, 0, 0, 2};
  I4 ier = -7;
  const I4 list[1] = {c.edge};
  hostlog::clear();
  istsf3(list, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 0, 0, ier);
  EXPECT_EQ(ier, 23);
  for (const char* name : {"ISTCO1  ", "ISTSF3  "}) EXPECT_EQ(bttest::traceCodes(name), std::vector<I4>{2302}) << name;
  EXPECT_EQ(edgesOf(c.face).size(), 4u);
  EXPECT_TRUE(inDomain(c.other));
  EXPECT_EQ(survivors.count, 0);
}

// With save 1 a join that fails after changing the work data base leaves it as it was: an
// edge of the absorbed face with I2AVIF 1 fails mode 0 after the join.
TEST_F(Result, SavedJoinIsUndoneOnFailure) {
  const CutFace c = cutFace();
  wb::are(c.edge).I2AVIF = 1;
  GrowList survivors{0, 0, 0, 0, 2};
  const I4 list[1] = {c.edge};
  for (const I4 save : {0, 1}) {
    SCOPED_TRACE(save);
    I4 ier = -7;
    if (save == 1) {
      // back to the cut state first: a fresh work data base
      while (wb::WorkBaseNesting > 0) istdel();
      host::reset();
      istini();
      const CutFace d = cutFace();
      wb::are(d.edge).I2AVIF = 1;
      const I4 l2[1] = {d.edge};
      istsf3(l2, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 1, 0, ier);
      EXPECT_EQ(ier, 23);
      EXPECT_EQ(edgesOf(d.face).size(), 4u);
      EXPECT_TRUE(inDomain(d.other));
      EXPECT_GT(wb::are(d.edge).I4ASUI, 0);
    } else {
      istsf3(list, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 0, 0, ier);
      EXPECT_EQ(ier, 23);
      EXPECT_EQ(edgesOf(c.face).size(), 6u);  // the join stays in place
    }
  }
  if (survivors.handle != 0) detes(survivors.handle);
}

// Phase 5 rejoins the two pieces of a face whose former face names them as one group.
TEST_F(Result, PhaseFiveRejoinsThePiecesOfAFace) {
  const CutFace c = cutFace();
  const std::int8_t no = 0;
  modztr(ptr(wb::fac(c.face).IFJELO), no, 7);
  const I4 result = resultOf(c.operand);
  Phase5 p;
  ASSERT_EQ(p.run({c.operand}, {}, {result}), 0);
  EXPECT_EQ(facesOf(result).size(), 6u);
  const I4 solid = written(result);
  ASSERT_NE(solid, 0);
  p.release();
  const Written w = check(solid);
  EXPECT_EQ(w.faces, 6);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-6);
}

// The two half faces A and B of a cylinder, on one surface: they share the line at angle pi
// and, across the border of the surface's domain, the seam.  Joining them would lay one
// face over the border: istsl3 withdraws both edges.
TEST_F(Result, FacesOfOneCylinderAcrossTheBorderAreNotJoined) {
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 2);
  load(cyl.volume);
  const I4 a = handlaid::facOf(cyl.faces[0]), b = handlaid::facOf(cyl.faces[1]);
  const std::vector<I4> loop = handlaid::loopOf(a);  // seam, bottom half, the line at pi, top half
  ASSERT_EQ(loop.size(), 4u);
  const I4 seam = loop[0], middle = loop[2];
  const handlaid::P3 p = handlaid::at(middle, handlaid::startOf(middle));
  ASSERT_NEAR(p[0], -2.0, 1e-9);  // at angle pi
  ASSERT_NEAR(p[1], 0.0, 1e-9);
  ASSERT_EQ(wb::are(wb::are(seam).I4AJUM).I4ANF, b);
  ASSERT_EQ(wb::are(wb::are(middle).I4AJUM).I4ANF, b);
  struct Case {
    const char* name;
    I4 edge;
  };
  const Case cases[] = {{"the line at pi, whose faces also meet at the seam", middle}, {"the seam", seam}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I4 answer = 1, ier = -7;
    EXPECT_EQ(istsl3(c.edge, answer, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(answer, 0);
  }
}

// Two cylinders on coinciding surfaces: in an odd mode the second surface is given up for
// the first (every support record and piece names the first afterwards), the second's
// faces and edges give up their model elements, and the answer is istsl1's (0 or 1).
TEST_F(Result, CoincidingCylindersShareTheFirstSurface) {
  const hostmodel::Cylinder a = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 2);
  const hostmodel::Cylinder b = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 2);
  load(a.volume);
  load(b.volume);
  const I4 f1 = handlaid::facOf(a.faces[0]), f2 = handlaid::facOf(b.faces[0]);
  const I4 s1 = supportOf(f1), s2 = supportOf(f2);
  const I4 e1 = wb::fon(s1).ISJEL, e2 = wb::fon(s2).ISJEL;
  ASSERT_NE(e1, e2);
  auto named = [&](I4 element) {
    I4 n = 0;
    for (I4 k = 1; k <= wb::fonTable().NBX; ++k) n += wb::fon(k).ISJEL == element;
    for (I4 k = 1; k <= wb::isgLists.ZBL.count; ++k) n += wb::zbl(k).I2ZTYP != 0 && wb::zbl(k).IZFON == element;
    return n;
  };
  ASSERT_GT(named(e2), 0);
  Pairs p;
  I4 answer = -7, ier = -7;
  ASSERT_EQ(p.run(3, f1, s1, f2, s2, answer, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(answer == 0 || answer == 1) << answer;
  EXPECT_EQ(named(e2), 0);
  EXPECT_GT(named(e1), 0);
  EXPECT_EQ(wb::fac(f2).IFJEL, 0);
  for (const I4 e : edgesOf(f2)) EXPECT_EQ(wb::are(e).IAJEL, 0);
  // an even mode leaves them apart
  host::reset();
  while (wb::WorkBaseNesting > 0) istdel();
  istini();
  const hostmodel::Cylinder c = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 2);
  const hostmodel::Cylinder d = hostmodel::cylinder({0, 0, 0}, {0, 0, 10}, 2);
  load(c.volume);
  load(d.volume);
  const I4 g1 = handlaid::facOf(c.faces[0]), g2 = handlaid::facOf(d.faces[0]);
  const I4 t2 = wb::fon(supportOf(g2)).ISJEL;
  Pairs q;
  ASSERT_EQ(q.run(2, g1, supportOf(g1), g2, supportOf(g2), answer, ier), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_GT(named(t2), 0);
}

// A disc filling the hole of a square face on one plane: the hole and the disc are each a
// loop of one closed edge, the two uses of one circle.  The square absorbs the disc: both
// one-edge loops vanish, the square keeps its outer loop alone.
TEST_F(Result, ADiscFillingAHoleLeavesTheOuterLoopAlone) {
  using hostmodel::Ptr;
  constexpr R8 kPi = p2test::kPi;
  const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto planeRecord = rec::load<rec::PlaneRecord>(bttest::zoneOf(plane, 2));
  const hostmodel::Wire circle = hostmodel::conic(geomrec::canonicalRecord(0, 0, 0, 2, 0, 0, 2 * kPi),
                                                  hostmodel::plane({5, 5, 0}, {1, 0, 0}, {0, 1, 0}, 24));
  auto circleUse = [&] {
    const auto arcs = geomrec::planeCircleArcs(planeRecord, {5, 5, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, 2 * kPi);
    return hostmodel::edge(plane, geomrec::uvCurve(arcs, bttest::zoneOf(plane, 2), 4),
                           geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0), circle.geometry);
  };
  const Ptr hole = circleUse(), rim = circleUse();
  std::vector<Ptr> outer;
  const hostmodel::UV corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int k = 0; k < 4; ++k) outer.push_back(hostmodel::segment(plane, corners[k], corners[(k + 1) % 4]));
  const Ptr square = hostmodel::face({outer, {hole}}), disc = hostmodel::face({{rim}});
  load(hostmodel::skin({square, disc}, {1, 1}));
  const I4 f = handlaid::facOf(square), g = handlaid::facOf(disc);
  const I4 innerLoop = wb::loo(wb::fac(f).I4FLPR).I4LSUI;
  ASSERT_GT(innerLoop, 0);
  const I4 e = wb::loo(innerLoop).I4LAPR, twin = wb::are(e).I4AJUM;
  ASSERT_EQ(wb::are(e).I4ASUI, e);  // a loop of one edge
  ASSERT_EQ(wb::are(twin).I4ANF, g);
  ASSERT_EQ(wb::are(twin).I4ASUI, twin);
  GrowList survivors{0, 0, 0, 0, 2};
  I4 ier = -7;
  const I4 list[1] = {e};
  istsf3(list, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 0, 0, ier);
  ASSERT_EQ(ier, 0);
  if (survivors.handle != 0) detes(survivors.handle);
  EXPECT_EQ(wb::loo(wb::fac(f).I4FLPR).I4LSUI, 0);  // the outer loop alone
  const std::vector<I4> after = edgesOf(f);
  ASSERT_EQ(after.size(), 4u);
  for (const I4 a : after) EXPECT_EQ(wb::are(a).I4ANL, wb::fac(f).I4FLPR);
  EXPECT_EQ(wb::are(e).I4ASUI, -1);
  EXPECT_EQ(wb::are(twin).I4ASUI, -1);
  EXPECT_EQ(wb::fac(g).I4FSUI, -1);
  EXPECT_FALSE(inDomain(g));
  EXPECT_TRUE(inDomain(f));
}

// Two faces of one plane around two square holes, sharing three edges (the bridges at
// x = 5), loaded: their FAC records and a bridge of the left one.  Their join ends with
// three loops out of two: one join and two splits.
struct AroundTwoHoles {
  I4 f = 0, g = 0, bridge = 0;
};
AroundTwoHoles aroundTwoHoles() {
  using hostmodel::Ptr;
  using hostmodel::UV;
  const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto seg = [&](UV a, UV b, Ptr ring = 0) { return hostmodel::segment(plane, a, b, ring); };
  const Ptr s1 = seg({5, 0}, {5, 2}), s2 = seg({5, 4}, {5, 6}), s3 = seg({5, 8}, {5, 10});
  const Ptr left = hostmodel::face({{seg({0, 0}, {5, 0}), s1, seg({5, 2}, {3, 2}), seg({3, 2}, {3, 4}),
                                     seg({3, 4}, {5, 4}), s2, seg({5, 6}, {3, 6}), seg({3, 6}, {3, 8}),
                                     seg({3, 8}, {5, 8}), s3, seg({5, 10}, {0, 10}), seg({0, 10}, {0, 0})}});
  const Ptr right = hostmodel::face({{seg({5, 0}, {10, 0}), seg({10, 0}, {10, 10}), seg({10, 10}, {5, 10}),
                                      seg({5, 8}, {5, 10}, s3), seg({5, 8}, {7, 8}), seg({7, 8}, {7, 6}),
                                      seg({7, 6}, {5, 6}), seg({5, 4}, {5, 6}, s2), seg({5, 4}, {7, 4}),
                                      seg({7, 4}, {7, 2}), seg({7, 2}, {5, 2}), seg({5, 0}, {5, 2}, s1)}});
  load(hostmodel::skin({left, right}, {1, 1}));
  AroundTwoHoles h{handlaid::facOf(left), handlaid::facOf(right), 0};
  for (const I4 e : edgesOf(h.f))
    if (h.bridge == 0 && wb::are(wb::are(e).I4AJUM).I4ANF == h.g) h.bridge = e;
  return h;
}

// The loop count of a joined face is 16 bits: a join whose two faces' counts add up past
// 32767 is refused before anything moves (the counts altered in place: building that many
// loops is too large), and so is a loop split off by a join whose face already counts
// 32767 (two splits after one join); IER 161 and the faces as they were.
TEST_F(Result, AJoinPastTheLoopCountIsRefused) {
  {
    const CutFace c = cutFace();
    wb::fac(c.face).I2FNC = 32767;
    GrowList survivors{0, 0, 0, 0, 2};
    I4 ier = -7;
    const I4 list[1] = {c.edge};
    istsf3(list, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 0, 0, ier);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(bttest::traceCodes("ISTCO1  "), std::vector<I4>{16116});
    EXPECT_EQ(edgesOf(c.face).size(), 4u);
    EXPECT_TRUE(inDomain(c.other));
    EXPECT_EQ(wb::fac(c.other).I2FNC, 1);
    if (survivors.handle != 0) detes(survivors.handle);
  }
  host::reset();
  while (wb::WorkBaseNesting > 0) istdel();
  istini();
  const AroundTwoHoles h = aroundTwoHoles();
  ASSERT_GT(h.bridge, 0);
  ASSERT_EQ(wb::fac(h.g).I2FNC, 1);
  for (const I2 count : {I2(32766), I2(32765)}) {
    SCOPED_TRACE(count);
    GrowList survivors{0, 0, 0, 0, 2};
    wb::fac(h.f).I2FNC = count;  // with g's one loop, less one by the join, plus two by the splits
    I4 ier = -7;
    const I4 list[1] = {h.bridge};
    hostlog::clear();
    istsf3(list, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 1, 0, ier);
    if (survivors.handle != 0) detes(survivors.handle);
    if (count == 32765) {
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(wb::fac(h.f).I2FNC, 32767);
      EXPECT_FALSE(inDomain(h.g));
      continue;
    }
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(bttest::traceCodes("ISTCO1  "), std::vector<I4>{16117});
    EXPECT_TRUE(inDomain(h.g));  // saved and restored
    EXPECT_EQ(wb::fac(h.f).I2FNC, count);
  }
}

// Two faces of one plane around a square hole, sharing two edges (the bridges at x = 5):
// the join removes both, and the ring left splits into the outer loop, first, and the
// hole's loop, a new LOO record.
TEST_F(Result, TwoSharedEdgesAroundAHoleSplitIntoTwoLoops) {
  for (const int which : {0, 1}) {  // the join given either bridge
    SCOPED_TRACE(which);
    host::reset();
    while (wb::WorkBaseNesting > 0) istdel();
    istini();
    using hostmodel::Ptr;
    using hostmodel::UV;
    const Ptr plane = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto seg = [&](UV a, UV b, Ptr ring = 0) { return hostmodel::segment(plane, a, b, ring); };
    const Ptr s1 = seg({5, 0}, {5, 3}), s2 = seg({5, 7}, {5, 10});
    const Ptr left = hostmodel::face({{seg({0, 0}, {5, 0}), s1, seg({5, 3}, {3, 3}), seg({3, 3}, {3, 7}),
                                       seg({3, 7}, {5, 7}), s2, seg({5, 10}, {0, 10}), seg({0, 10}, {0, 0})}});
    const Ptr right = hostmodel::face({{seg({5, 0}, {10, 0}), seg({10, 0}, {10, 10}), seg({10, 10}, {5, 10}),
                                        seg({5, 7}, {5, 10}, s2), seg({5, 7}, {7, 7}), seg({7, 7}, {7, 3}),
                                        seg({7, 3}, {5, 3}), seg({5, 0}, {5, 3}, s1)}});
    load(hostmodel::skin({left, right}, {1, 1}));
    const I4 f = handlaid::facOf(left), g = handlaid::facOf(right);
    std::vector<I4> bridges;
    for (const I4 e : edgesOf(f))
      if (wb::are(wb::are(e).I4AJUM).I4ANF == g) bridges.push_back(e);
    ASSERT_EQ(bridges.size(), 2u);
    const I4 bridge = bridges[std::size_t(which)];
    GrowList survivors{0, 0, 0, 0, 2};
    I4 ier = -7;
    const I4 list[1] = {bridge};
    istsf3(list, 1, blk::data().base, survivors, blk::data().base, blk::data().base, 0, 0, 0, ier);
    ASSERT_EQ(ier, 0);
    if (survivors.handle != 0) detes(survivors.handle);
    EXPECT_FALSE(inDomain(g));
    const I4 outer = wb::fac(f).I4FLPR;
    ASSERT_GT(outer, 0);
    const I4 inner = wb::loo(outer).I4LSUI;
    ASSERT_GT(inner, 0);
    EXPECT_EQ(wb::loo(inner).I4LSUI, 0);
    EXPECT_EQ(wb::loo(inner).I4LNF, f);
    // each loop a closed ring of six edges: the outer one along the square's sides, the
    // other about the hole
    for (const I4 l : {outer, inner}) {
      SCOPED_TRACE(l == outer ? "outer" : "hole");
      std::vector<I4> ring;
      for (I4 e = wb::loo(l).I4LAPR; e > 0 && ring.size() < 20;) {
        ring.push_back(e);
        e = wb::are(e).I4ASUI;
        if (e == wb::loo(l).I4LAPR) break;
      }
      ASSERT_EQ(ring.size(), 6u);
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const I4 e = ring[k], n = ring[(k + 1) % ring.size()];
        EXPECT_EQ(wb::are(e).I4ANL, l);
        EXPECT_EQ(wb::are(e).I4ANF, f);
        EXPECT_EQ(wb::are(n).I4APRC, e);
        const handlaid::P3 p = handlaid::at(e, handlaid::endOf(e));
        EXPECT_LT(handlaid::distance(p, handlaid::at(n, handlaid::startOf(n))), 1e-9);
        const bool onSquare = std::fabs(p[0]) < 1e-9 || std::fabs(p[0] - 10) < 1e-9 || std::fabs(p[1]) < 1e-9 ||
                              std::fabs(p[1] - 10) < 1e-9;
        const bool onHole = p[0] > 3 - 1e-9 && p[0] < 7 + 1e-9 && p[1] > 3 - 1e-9 && p[1] < 7 + 1e-9;
        EXPECT_TRUE(l == outer ? onSquare : onHole) << p[0] << ", " << p[1];
      }
    }
  }
}

}  // namespace
