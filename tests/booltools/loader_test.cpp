// The solid loader (istcha, istchx, istchv, istchw): records of whole solids with their
// pieces, loops and twins checked against the model's geometry, angle classes, face filters
// and virtual twins, a single face, a skin's reversed face, loops turned round, empty and
// missing loops, tolerant senses, work zones kept or stale, table growth, failures (none
// leaving a solid a later load takes as loaded), a face along both sides of its seam
// refused by every entry, and refused allocations.

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "booltools/fixture.h"
#include "intersect/intersect.h"
#include "support/moving.h"
#include "support/refusal.h"

namespace {

using namespace bttest;

constexpr R8 kPi = std::numbers::pi;

class Loader : public WorkBase {};

I4 loadWith(I4 solid, I4 options, I4 nf = 0, const I4* faces = nullptr) {
  I4 vol = 0, ier = -1;
  EXPECT_EQ(istchx(num(solid), nf, faces, vol, options, ier), 0);
  EXPECT_EQ(ier, 0);
  return vol;
}

// Follows I4ASUI from a, checking I4APRC back; the number of steps back to a (0 when it
// does not come back).
I4 ringLength(I4 a) {
  I4 x = a;
  for (I4 k = 1; k <= wb::areTable().NBX; ++k) {
    const I4 next = wb::are(x).I4ASUI;
    if (next < 1 || next > wb::areTable().NBX || wb::are(next).I4APRC != x) return 0;
    x = next;
    if (x == a) return k;
  }
  return 0;
}

// Where an edge starts and ends in its loop, from its model edge's curve (not from the
// work data base's own records).
std::array<rec::Point3, 2> loopEnds(I4 a) {
  const auto ends = curveEnds(wb::are(a).IAJELO);
  return wb::are(a).I2ASNS == 1 ? ends : std::array<rec::Point3, 2>{ends[1], ends[0]};
}

struct Counts {
  I4 fac, loo, are, pnt;
};

// The records of one loaded closed solid: every loop a ring whose edges run end to start
// in space, every edge a twin of opposite sense on the right model edge, every vertex on
// its piece's end.
void expectSoundSolid(I4 vol, const Counts& n, bool pieces) {
  EXPECT_EQ(wb::volTable().NBX, vol);
  EXPECT_EQ(wb::domTable().NBX, 1);
  EXPECT_EQ(wb::facTable().NBX, n.fac);
  EXPECT_EQ(wb::fonTable().NBX, n.fac);
  EXPECT_EQ(wb::looTable().NBX, n.loo);
  EXPECT_EQ(wb::areTable().NBX, n.are);
  EXPECT_EQ(wb::pntTable().NBX, n.pnt);
  for (I4 a = 1; a <= n.are; ++a) {
    SCOPED_TRACE(a);
    const AreRecord& e = wb::are(a);
    ASSERT_TRUE(wb::exists(Entity::ARE, e.I4AJUM));
    const AreRecord& t = wb::are(e.I4AJUM);
    EXPECT_EQ(t.I4AJUM, a);
    EXPECT_EQ(e.I2ASNS * t.I2ASNS, -1);
    EXPECT_GT(ringLength(a), 0);
    // the edge starts where its predecessor ends, in space
    EXPECT_LT(distance(loopEnds(e.I4APRC)[1], loopEnds(a)[0]), 1e-9);
    // twins: one model edge, run the other way
    EXPECT_LT(distance(loopEnds(a)[0], loopEnds(e.I4AJUM)[1]), 1e-9);
    EXPECT_EQ(wb::loo(e.I4ANL).I4LNF, e.I4ANF);
    EXPECT_EQ(wb::fon(e.I4AS1).ISJEL, wb::fon(wb::are(wb::loo(wb::fac(e.I4ANF).I4FLPR).I4LAPR).I4AS1).ISJEL);
    if (pieces) {
      ASSERT_GT(e.I4AZM, 0);
      const auto ends = curveEnds(e.IAJELO);
      for (int k = 0; k < 2; ++k) {
        const I4 p = k == 0 ? e.I4AEX1 : e.I4AEX2;
        EXPECT_EQ(wb::pnt(p).I4PARE, a);
        I4 ext = wb::pnt(p).I4PEXT, ier = 0;
        R8 xyz[3];
        ASSERT_EQ(isgeva(e.I4AZM, 1, &ext, 1, xyz, ier), 0);
        EXPECT_LT(distance({xyz[0], xyz[1], xyz[2]}, ends[std::size_t(k)]), 1e-9);
      }
    } else {
      EXPECT_EQ(e.I4AZM, 0);
    }
  }
  for (I4 l = 1; l <= n.loo; ++l) EXPECT_EQ(wb::loo(l).I2LOR, wb::fac(wb::loo(l).I4LNF).I2FOR);
  EXPECT_EQ(consistencyFault(), 0);
  // the rings of coincident points come with the check that follows the load: then the
  // link checker finds nothing (given pieces, which it asks for)
  if (!pieces) layPieces();
  I4 ier = -1;
  EXPECT_EQ(istch23(vol, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(checkerFaults(0), 0);
  EXPECT_EQ(checkerFaults(1), 0);
}

struct SolidCase {
  const char* name;
  std::function<I4()> build;
  Counts counts;
  std::vector<std::size_t> rings;
};

const std::vector<SolidCase>& solids() {
  static const std::vector<SolidCase> cases{
      {"box", [] { return hostmodel::box({0, 0, 0}, {2, 1, 3}).volume; }, {6, 6, 24, 48}, std::vector<std::size_t>(8, 6)},
      {"box as VEL", [] { return hostmodel::box({0, 0, 0}, {1, 1, 1}, true).volume; }, {6, 6, 24, 48},
       std::vector<std::size_t>(8, 6)},
      {"cylinder", [] { return hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0).volume; }, {4, 4, 12, 24}, {6, 6, 6, 6}},
      {"box with hole", [] { return hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0).volume; },
       {8, 10, 36, 72}, std::vector<std::size_t>(12, 6)},
  };
  return cases;
}

TEST_F(Loader, WholeSolidsWithTheirPiecesAndTwins) {
  for (const SolidCase& c : solids()) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const I4 solid = c.build();
    const I4 vol = loadWith(solid, 3);
    ASSERT_EQ(vol, 1);
    const VolRecord& v = wb::vol(vol);
    EXPECT_EQ(v.IVJEL, num(solid));
    EXPECT_EQ(v.IVJELO, num(solid));
    EXPECT_EQ(v.I4VPR, 1);
    EXPECT_EQ(v.I2VND, 1);
    EXPECT_EQ(wb::dom(1).kind, 2);
    EXPECT_EQ(wb::dom(1).I4DVO, vol);
    EXPECT_EQ(wb::dom(1).I4DFPR, 1);
    EXPECT_EQ(wb::dom(1).I4DSUI, 0);
    for (I4 f = 1; f <= c.counts.fac; ++f) EXPECT_EQ(wb::fac(f).I4FSUI, f < c.counts.fac ? f + 1 : 0);
    expectSoundSolid(vol, c.counts, true);
    // a second load adds nothing
    EXPECT_EQ(loadWith(solid, 3), vol);
    EXPECT_EQ(wb::areTable().NBX, c.counts.are);
    // the check finds twins of opposite senses and one ring per place
    I4 ier = -1;
    EXPECT_EQ(istch23(vol, ier), 0);
    EXPECT_EQ(ier, 0);
    std::vector<std::size_t> rings = c.rings;
    std::sort(rings.begin(), rings.end());
    EXPECT_EQ(ringSizes(facePoints()), rings);
    expectRingsArePlaces(facePoints());
    EXPECT_EQ(consistencyFault(), 0);
    EXPECT_EQ(checkerFaults(0), 0);
    EXPECT_EQ(checkerFaults(1), 0);
    istdel();
  }
}

TEST_F(Loader, EveryEntryOnTheBox) {
  struct Case {
    const char* name;
    std::function<I4(I4, I4&, I4&)> entry;
    bool pieces;
  };
  const Case cases[] = {
      {"istcha", [](I4 e, I4& vol, I4& ier) { return istcha(e, vol, ier); }, true},
      {"istchx", [](I4 e, I4& vol, I4& ier) { return istchx(e, 0, nullptr, vol, 0, ier); }, false},
      {"istchv", [](I4 e, I4& vol, I4& ier) { return istchv(e, 0, nullptr, vol, 2, -12345.0, ier); }, true},
      {"istchw", [](I4 e, I4& vol, I4& ier) { return istchw(e, 0, nullptr, vol, 6, 1e-3, ier); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
    I4 vol = 0, ier = -1;
    ASSERT_EQ(c.entry(num(box.volume), vol, ier), 0);
    ASSERT_EQ(ier, 0);
    expectSoundSolid(vol, {6, 6, 24, 48}, c.pieces);
    istdel();
  }
}

TEST_F(Loader, AngleClasses) {
  for (const SolidCase& c : solids()) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const I4 vol = loadWith(c.build(), 3);
    std::set<I4> signs;
    for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
      SCOPED_TRACE(a);
      const AreRecord& e = wb::are(a);
      const AreRecord& t = wb::are(e.I4AJUM);
      EXPECT_EQ(e.I2AVIF, t.I2AVIF);
      EXPECT_EQ(e.ANGVIF, t.ANGVIF);
      // both uses on one support (a seam of one face, or the line between two faces of one
      // surface): smooth
      if (wb::fon(e.I4AS1).ISJEL == wb::fon(t.I4AS1).ISJEL) {
        EXPECT_EQ(e.I2AVIF, 0);
        EXPECT_EQ(e.ANGVIF, 0.0);
        continue;
      }
      EXPECT_TRUE(e.I2AVIF == 1 || e.I2AVIF == -1);
      EXPECT_NEAR(std::fabs(e.ANGVIF), kPi / 2, 1e-9);
      EXPECT_EQ(e.ANGVIF > 0, e.I2AVIF == 1);
      signs.insert(e.I2AVIF);
    }
    EXPECT_EQ(signs, std::set<I4>{1});  // every edge convex
    istdel();
    (void)vol;
  }
  // Without the angle bit every ANGVIF of the work data base is 0.0, an earlier solid's too.
  host::reset();
  istini();
  loadWith(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume, 3);
  ASSERT_NE(wb::are(1).ANGVIF, 0.0);
  loadWith(hostmodel::cylinder({5, 0, 0}, {5, 0, 1}, 0.5).volume, 2);
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) {
    EXPECT_EQ(wb::are(a).ANGVIF, 0.0) << a;
    EXPECT_EQ(wb::are(a).I2AVIF, a <= 24 ? wb::are(a).I2AVIF : 2);
  }
}

TEST_F(Loader, FilteredFacesWithVirtualTwins) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto other = hostmodel::box({5, 0, 0}, {6, 1, 1});
  // z = 1, x = 1 (reverse of the solid's order), a face of another solid, and a repeat
  const std::vector<I4> list{num(box.faces[5]), num(other.faces[0]), num(box.faces[1]), num(box.faces[5])};
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istchx(num(box.volume), I4(list.size()), list.data(), vol, 0, ier), 0);
  ASSERT_EQ(ier, 0);
  ASSERT_EQ(wb::facTable().NBX, 2);
  EXPECT_EQ(wb::fac(1).IFJEL, num(box.faces[1]));  // in the solid's order
  EXPECT_EQ(wb::fac(2).IFJEL, num(box.faces[5]));
  EXPECT_EQ(wb::fac(1).I4FSUI, 2);
  // 8 real edges, one pair of twins (the edge x = 1, z = 1); 6 virtual twins in one loop
  ASSERT_EQ(wb::areTable().NBX, 14);
  I4 pairs = 0;
  for (I4 a = 1; a <= 8; ++a) {
    const I4 t = wb::are(a).I4AJUM;
    ASSERT_GE(t, 1);
    EXPECT_EQ(wb::are(t).I4AJUM, a);
    EXPECT_EQ(wb::are(t).I2ASNS, -wb::are(a).I2ASNS);
    if (wb::are(t).I4ANF > 0) ++pairs;
  }
  EXPECT_EQ(pairs, 2);
  for (I4 t = 9; t <= 14; ++t) {
    SCOPED_TRACE(t);
    const AreRecord& v = wb::are(t);
    for (const I4 field : {v.IAJEL, v.IAJELO, v.I4AS1, v.I4ANF, v.I4ANL, v.I4AZM, v.I4AEX1, v.I4AEX2}) EXPECT_EQ(field, -1);
    EXPECT_EQ(v.I2AVIF, 2);
    EXPECT_EQ(v.I2AIND, 1);
    EXPECT_EQ(v.I2AOK, 1);
    EXPECT_EQ(ringLength(t), 6);
    // against the faces' sense: after the twin of a comes the twin of a's predecessor
    const I4 real = v.I4AJUM;
    I4 before = wb::are(real).I4APRC;
    for (I4 guard = 0; wb::are(wb::are(before).I4AJUM).I4AS1 != -1 && guard < 8; ++guard)
      before = wb::are(wb::are(before).I4AJUM).I4APRC;
    EXPECT_EQ(v.I4ASUI, wb::are(before).I4AJUM);
  }
  // the rings run through the virtual twins
  EXPECT_EQ(istch23(vol, ier), 0);
  EXPECT_EQ(ringSizes(facePoints()), (std::vector<std::size_t>{2, 2, 2, 2, 4, 4}));
  expectRingsArePlaces(facePoints());

  // A filter with no face of the solid: the VOL and its DOM, no face.
  const I4 faces = wb::facTable().NBX, domains = wb::domTable().NBX;
  I4 none = num(box.faces[2]), empty = 0;
  ASSERT_EQ(istchx(num(other.volume), 1, &none, empty, 0, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(empty, vol + 1);
  EXPECT_EQ(wb::domTable().NBX, domains + 1);
  EXPECT_EQ(wb::dom(wb::vol(empty).I4VPR).I4DFPR, 0);
  EXPECT_EQ(wb::facTable().NBX, faces);
}

TEST_F(Loader, SingleFaceAndSkinWithAReversedFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 vol = loadWith(box.faces[0], 0);
  EXPECT_EQ(wb::dom(wb::vol(vol).I4VPR).kind, 1);
  EXPECT_EQ(wb::vol(vol).I2VND, 1);
  ASSERT_EQ(wb::areTable().NBX, 8);
  for (I4 t = 5; t <= 8; ++t) {
    EXPECT_EQ(wb::are(t).I4AZM, -1);
    EXPECT_EQ(ringLength(t), 4);
  }
  I4 ier = -1;
  EXPECT_EQ(istch22(vol, ier), 0);

  const I4 skin = hostmodel::skin({box.faces[1], box.faces[2]}, {1, -1});
  const I4 second = loadWith(skin, 0);
  EXPECT_EQ(second, 2);
  const I4 f = wb::facTable().NBX;  // the skin's second face
  EXPECT_EQ(wb::fac(f).I2FOR, -1);
  const I4 loop = wb::fac(f).I4FLPR;
  EXPECT_EQ(wb::loo(loop).I2LOR, -1);
  // its loop laid against the model face's: each edge starts where its successor ends
  const I4 a = wb::loo(loop).I4LAPR;
  EXPECT_EQ(ringLength(a), 4);
  for (I4 e = a, k = 0; k < 4; ++k, e = wb::are(e).I4ASUI)
    EXPECT_LT(distance(loopEnds(e)[1], loopEnds(wb::are(e).I4ASUI)[0]), 1e-9);
  EXPECT_EQ(wb::are(a).I4ASUI, a + 3);  // the ring runs backwards through the face's edges
  // the first face of the skin and this one share an edge, which the turned face runs
  // the same way as the other: twins of one sense, for the check to report
  I4 shared = 0;
  for (I4 e = a; e < a + 4; ++e)
    if (wb::are(wb::are(e).I4AJUM).I4ANF == f - 1) {
      ++shared;
      EXPECT_EQ(wb::are(e).I2ASNS * wb::are(wb::are(e).I4AJUM).I2ASNS, 1);
    }
  EXPECT_EQ(shared, 1);
  EXPECT_EQ(istch23(second, ier), 1);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "ISENS KO"), 1u);
}

// A loop whose flag disagrees with its face: its edges come in reversed order with negated
// senses (the cylinder's bottom disc, whose half circles run as their arcs, clockwise).
TEST_F(Loader, LoopsTurnedRound) {
  const auto c = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  loadWith(c.volume, 0);
  const I4 bottom = wb::fac(3).I4FLPR, top = wb::fac(4).I4FLPR;
  const I4 b = wb::loo(bottom).I4LAPR, t = wb::loo(top).I4LAPR;
  EXPECT_EQ(wb::loo(bottom).I2LOR, 1);
  EXPECT_EQ(wb::are(b).I2ASNS, -1);
  EXPECT_EQ(wb::are(b + 1).I2ASNS, -1);
  EXPECT_EQ(wb::are(t).I2ASNS, 1);
  EXPECT_EQ(wb::are(t + 1).I2ASNS, 1);
  // a two-edge ring: each edge is the other's successor and predecessor either way
  EXPECT_EQ(wb::are(b).I4ASUI, b + 1);
  EXPECT_EQ(wb::are(b).I4APRC, b + 1);
}

TEST_F(Loader, EmptyAndMissingLoops) {
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto square = [&]() {
    std::vector<I4> loop;
    const hostmodel::UV c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) loop.push_back(hostmodel::segment(p, c[k], c[(k + 1) % 4]));
    return loop;
  };
  // a face whose last loops have no edges: the chain ends early, I2FNC counts the loops laid
  const I4 face = hostmodel::face({square(), {}, {}});
  const I4 vol = loadWith(face, 0);
  EXPECT_EQ(wb::fac(1).I2FNC, 1);
  EXPECT_EQ(wb::loo(1).I4LSUI, 0);
  EXPECT_EQ(traceCodes("ISTCHA_LOOP_VIDE_EJECTEE;"), std::vector<I4>{-1});
  I4 ier = -1;
  EXPECT_EQ(istch22(vol, ier), 0);
  // a face record announcing more edges than the face has: the last loop laid ends it
  const std::vector<I4> edges = square();
  cdb::NewElement e;
  e.type = 6;
  for (const I4 x : edges) e.parts.push_back({x, 0});
  hostmodel::Words table(1, 0);
  rec::FaceLoopTable::setLoops(table.data(), 2);
  rec::FaceLoopTable::setEdges(table.data(), 1, 4);
  rec::FaceLoopTable::setEdges(table.data(), 2, 3);
  e.zones = {{2, table}};
  const I4 odd = hostmodel::raw(e);
  hostlog::clear();
  const I4 second = loadWith(odd, 0);
  const I4 f = wb::facTable().NBX;
  EXPECT_EQ(wb::fac(f).I2FNC, 1);
  EXPECT_EQ(wb::loo(wb::fac(f).I4FLPR).I4LSUI, 0);
  EXPECT_EQ(traceCodes("ISTCHA_DESCR.2_FACE_BIZARRE;"), std::vector<I4>{-wb::fac(f).I4FLPR});
  EXPECT_EQ(istch22(second, ier), 0);
}

// A square face of four straight edges on the plane z = 0, the last edge starting `gap`
// away from where the one before ends.
I4 squareWithGap(R8 gap) {
  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  return hostmodel::face({{hostmodel::segment(p, {0, 0}, {1, 0}), hostmodel::segment(p, {1, 0}, {1, 1}),
                           hostmodel::segment(p, {1, 1}, {0, 1}), hostmodel::segment(p, {0, 1 + gap}, {0, 0})}});
}

TEST_F(Loader, TolerantSenses) {
  const R8 tol = blk::TOL(1);
  const I4 face = squareWithGap(2 * tol);
  // istchx: the junction out of TOL(1) fails the load (sensfa, stage 5)
  I4 vol = 0, ier = 0;
  EXPECT_EQ(istchx(num(face), 0, nullptr, vol, 0, ier), 1);
  EXPECT_EQ(ier, 15);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTCHA;");
  EXPECT_EQ(lastTrace()->code, 1505);
  // istchw and istchv accept it and say so
  for (const bool w : {true, false}) {
    SCOPED_TRACE(w);
    hostlog::clear();
    ier = -1;
    const I4 f0 = w ? face : squareWithGap(2 * tol);  // a face istchw has not loaded yet
    const I4 r = w ? istchw(num(f0), 0, nullptr, vol, 0, tol, ier) : istchv(num(f0), 0, nullptr, vol, 0, -12345.0, ier);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(traceCodes("ISTCHV_TOLERE_FACE_OUVERTE;"), std::vector<I4>{-num(f0)});
    const I4 f = wb::facTable().NBX;
    const I4 first = wb::loo(wb::fac(f).I4FLPR).I4LAPR;
    for (I4 a = first; a < first + 4; ++a) EXPECT_EQ(wb::are(a).I2ASNS, 1);
  }
}

// A face whose senses cannot be computed (an edge without its zone 3) loads under istchw
// without its model face, every edge +1 and its loop in the face's sense, after a face
// whose senses differ.
TEST_F(Loader, FaceThatCannotBeOriented) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 p = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> loop;
  const hostmodel::UV c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 3; ++k) loop.push_back(hostmodel::segment(p, c[k], c[k + 1]));
  cdb::NewElement bare;
  bare.type = 249;
  bare.support = p;
  bare.zones = {{2, geomrec::uvSegment(0, 1, 0, 0)}};  // no zone 3
  loop.push_back(hostmodel::raw(bare));
  const I4 odd = hostmodel::face({loop});
  const I4 skin = hostmodel::skin({box.faces[0], odd}, {1, -1});
  I4 vol = 0, ier = -1;
  ASSERT_EQ(istchw(num(skin), 0, nullptr, vol, 0, blk::TOL(1), ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(traceCodes("ISTCHV_NON_ORIENTABLE_FACE;"), std::vector<I4>{-num(odd)});
  EXPECT_NE(wb::are(3).I2ASNS, 1);  // the box face's third edge runs against the loop
  EXPECT_EQ(wb::fac(2).IFJEL, 0);
  EXPECT_EQ(wb::fac(2).IFJELO, num(odd));
  EXPECT_EQ(wb::fac(2).I2FOR, -1);
  EXPECT_EQ(wb::loo(wb::fac(2).I4FLPR).I2LOR, -1);
  for (I4 a = 5; a <= 8; ++a) EXPECT_EQ(wb::are(a).I2ASNS, 1) << a;
  EXPECT_EQ(ringLength(5), 4);
}

// Work zones kept from earlier loads (bit 2): a later load of the same model edges pairs
// with them; stale words from a closed work data base name no record or another solid's
// and are not taken.
TEST_F(Loader, KeptAndStaleWorkZones) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto cyl = hostmodel::cylinder({5, 0, 0}, {5, 0, 1}, 0.5);
  loadWith(cyl.volume, 0);
  loadWith(box.volume, 0);  // the box's zones name ARE 13 to 36
  istdel();
  istini();
  const I4 vol = loadWith(box.volume, 4);  // the words name nothing in the new tables
  expectSoundSolid(vol, {6, 6, 24, 48}, false);
  istdel();
  istini();
  loadWith(box.volume, 0);   // zones 1 to 24
  istdel();
  istini();
  loadWith(cyl.volume, 0);   // ARE 1 to 12, the cylinder's
  const I4 again = loadWith(box.volume, 4);
  for (I4 a = 13; a <= 36; ++a) {
    SCOPED_TRACE(a);
    const I4 t = wb::are(a).I4AJUM;
    EXPECT_GE(t, 13);  // never a cylinder edge
    EXPECT_EQ(wb::are(t).I4AJUM, a);
  }
  I4 ier = -1;
  EXPECT_EQ(istch23(again, ier), 0);

  // Two skins of one face each loaded one after the other, the second with bit 2: their
  // shared edge pairs across the two.
  istdel();
  istini();
  const I4 s1 = hostmodel::skin({box.faces[0]}, {1}), s2 = hostmodel::skin({box.faces[2]}, {1});
  loadWith(s1, 0);
  loadWith(s2, 4);
  I4 across = 0;
  for (I4 a = 1; a <= wb::areTable().NBX; ++a)
    if (wb::are(a).I4ANF == 2 && wb::are(wb::are(a).I4AJUM).I4ANF == 1) {
      ++across;
      EXPECT_EQ(wb::are(wb::are(a).I4AJUM).I4AJUM, a);
    }
  EXPECT_EQ(across, 1);
}

TEST_F(Loader, EleventhVolumeLeavesTopolo) {
  std::vector<I4> solids;
  for (int k = 0; k < 11; ++k) solids.push_back(hostmodel::box({3.0 * k, 0, 0}, {3.0 * k + 1, 1, 1}).volume);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(loadWith(solids[std::size_t(k)], 0), k + 1);
  EXPECT_NE(wb::volTable().IRX, 0);
  EXPECT_EQ(wb::volTable().ILM, testsupport::movingTables() ? 11 : 20);  // tight growth: no margin
  EXPECT_NE(wb::domTable().IRX, 0);
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(wb::vol(k + 1).IVJEL, num(solids[std::size_t(k)]));
    EXPECT_EQ(wb::dom(k + 1).I4DVO, k + 1);
  }
  I4 ier = -1;
  EXPECT_EQ(istch23(0, ier), 0);
  EXPECT_EQ(consistencyFault(), 0);
}

TEST_F(Loader, Failures) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  cdb::NewElement skin;
  skin.type = 13;
  skin.parts = {{box.faces[0], 0}};
  hostmodel::Words zone(2, 0);
  rec::SkinOrientation::setHead(zone.data(), 3);
  skin.zones = {{31, zone}};
  const I4 badSkin = hostmodel::raw(skin);
  // a volume whose record announces one face for its one domain but has two
  cdb::NewElement volume;
  volume.type = 7;
  volume.parts = {{box.faces[0], 0}, {box.faces[1], 0}};
  hostmodel::Words record(2, 0);
  rec::BoundaryRecord::setDomains(record.data(), 1);
  rec::BoundaryRecord::setFaces(record.data(), 1, 1);
  volume.zones = {{2, record}};
  const I4 short1 = hostmodel::raw(volume);
  struct Case {
    const char* what;
    I4 element, ier, code;
  };
  for (const Case& c : std::vector<Case>{{"not a solid", num(box.planes[0]), 27, 2708},
                                        {"unknown element", 999999, 27, 2704},
                                        {"a skin of offsets", num(badSkin), 27, 2709},
                                        {"more faces than the domains hold", num(short1), 27, 2701},
                                        {"a face whose loop does not close", num(squareWithGap(0.1)), 15, 1505},
                                        // angles are sampled on the pieces, which bit 1 asks for
                                        {"angles without pieces", num(hostmodel::cylinder({9, 0, 0}, {9, 0, 1}, 1).volume), 89,
                                         8907}}) {
    SCOPED_TRACE(c.what);
    hostlog::clear();
    const I4 records = wb::volTable().NBX;
    const I4 options = c.code == 8907 ? 1 : 3;
    I4 vol = 0, ier = 0;
    EXPECT_EQ(istchx(c.element, 0, nullptr, vol, options, ier), 1);
    EXPECT_EQ(ier, c.ier);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTCHA;");
    EXPECT_EQ(lastTrace()->code, c.code);
    // the partial solid is not taken as loaded by the next load of the element
    EXPECT_EQ(wb::volTable().NBX, records + 1);
    EXPECT_EQ(wb::vol(records + 1).IVJEL, 0);
    EXPECT_EQ(wb::vol(records + 1).IVJELO, c.element);
    I4 again = 0;
    EXPECT_EQ(istchx(c.element, 0, nullptr, again, options, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(again, records + 2);
  }
}

// A face of a solid along both sides of its seam (one model edge used twice by its loop on
// a closed support) is refused by every entry: IER 27 at stage 12, the face named by its
// own trace, the partial solid not taken as loaded.  One model edge run both ways by a face
// on a plane (a spike) is no seam: that face loads, the two uses twins of each other.
TEST_F(Loader, FaceAlongBothSidesOfItsSeamIsRefused) {
  const auto one = hostmodel::oneFaceCylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const auto closed = hostmodel::oneFaceClosedCylinder({5, 0, 0}, {5, 0, 2}, 1.0);
  struct Entry {
    const char* name;
    std::function<I4(I4, I4&, I4&)> load;
  };
  const Entry entries[] = {
      {"istcha", [](I4 e, I4& vol, I4& ier) { return istcha(e, vol, ier); }},
      {"istchx", [](I4 e, I4& vol, I4& ier) { return istchx(e, 0, nullptr, vol, 2, ier); }},
      {"istchx with angles", [](I4 e, I4& vol, I4& ier) { return istchx(e, 0, nullptr, vol, 3, ier); }},
      {"istchv", [](I4 e, I4& vol, I4& ier) { return istchv(e, 0, nullptr, vol, 2, -12345.0, ier); }},
      {"istchw", [](I4 e, I4& vol, I4& ier) { return istchw(e, 0, nullptr, vol, 2, 1e-3, ier); }},
  };
  for (const auto& [what, solid, lateral] :
       {std::tuple{"one-face cylinder", one.volume, one.faces[0]},
        std::tuple{"one-face cylinder of closed circles", closed.volume, closed.faces[0]}})
    for (const Entry& e : entries) {
      SCOPED_TRACE(std::string(what) + ", " + e.name);
      hostlog::clear();
      const I4 records = wb::volTable().NBX;
      I4 vol = 0, ier = 0;
      EXPECT_EQ(e.load(num(solid), vol, ier), 1);
      EXPECT_EQ(ier, 27);
      EXPECT_EQ(traceCodes("ISTCHA_COUTURE_DANS_LA_FACE;"), std::vector<I4>{-num(lateral)});
      ASSERT_NE(lastTrace(), nullptr);
      EXPECT_EQ(lastTrace()->text, "ISTCHA;");
      EXPECT_EQ(lastTrace()->code, 2712);
      EXPECT_EQ(vol, records + 1);
      EXPECT_EQ(wb::vol(vol).IVJEL, 0);
    }

  const I4 p = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const I4 spike = hostmodel::segment(p, {2, 4}, {2, 6});
  const I4 back = hostmodel::segment(p, {2, 4}, {2, 6}, spike);
  const I4 face = hostmodel::face({{hostmodel::segment(p, {0, 0}, {4, 0}), hostmodel::segment(p, {4, 0}, {4, 4}),
                                    hostmodel::segment(p, {4, 4}, {2, 4}), spike, back,
                                    hostmodel::segment(p, {2, 4}, {0, 4}), hostmodel::segment(p, {0, 4}, {0, 0})}});
  hostlog::clear();
  const I4 vol = loadWith(hostmodel::skin({face}, {1}), 0);
  EXPECT_EQ(traceCodes("ISTCHA_COUTURE_DANS_LA_FACE;"), std::vector<I4>{});
  const I4 first = wb::loo(wb::fac(wb::dom(wb::vol(vol).I4VPR).I4DFPR).I4FLPR).I4LAPR;
  EXPECT_EQ(wb::are(first + 3).I4AJUM, first + 4);
  EXPECT_EQ(wb::are(first + 4).I4AJUM, first + 3);
}

TEST_F(Loader, RefusingEachAllocation) {
  istdel();
  for (const I4 options : {0, 3}) {
    SCOPED_TRACE(options);
    I4 volume = 0;
    std::vector<I4> list;
    std::vector<I4> stages;
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          const auto box = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
          volume = num(box.volume);
          list = {num(box.faces[0]), num(box.faces[5]), num(box.faces[6])};
        },
        [&] {
          istini();
          I4 vol = 0, ier = 0;
          istchx(volume, I4(list.size()), list.data(), vol, options, ier);
          if (ier != 0 && lastTrace() != nullptr && lastTrace()->text == "ISTCHA;") stages.push_back(lastTrace()->code % 100);
          istdel();
          return ier;
        },
        36);
    EXPECT_GT(requests, 4);
    // the tables (2), the pieces (3) and the angle samples (7)
    for (const I4 s : stages) EXPECT_TRUE(s == 2 || (options == 3 && (s == 3 || s == 7))) << s;
  }
  istini();
}

}  // namespace
