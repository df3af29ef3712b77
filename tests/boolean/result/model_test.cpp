// The model faces, edges and curves of work records (istfac, istcr2, istcr1, istcrv, the
// debug and pass-over words), the merge of two edges (iss509, iss5091), and the routines of
// other subsystems they call (senare, offvol, creccv).

#include <cmath>
#include <cstring>

#include "analysis/analysis.h"
#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "construct/construct.h"
#include "elements/sharpness.h"
#include "platform/rt.h"
#include "support/refusal.h"

namespace {

using namespace p5test;
using handlaid::P3;

TEST_F(Result, FaceEdgesListedLoopByLoop) {
  const hostmodel::BoxWithHole b = hostmodel::boxWithHole({0, 0, 0}, {10, 10, 10}, {5, 5}, 3);
  load(b.volume);
  const I4 f = handlaid::facOf(b.faces[5]);
  I2 loops[8] = {};
  I4 list[16] = {}, count = 0, ier = -5;
  istfac(f, 10, loops, list, count, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(loops[0], 2);
  EXPECT_EQ(loops[1], 4);
  EXPECT_EQ(loops[2], 2);
  std::vector<I4> records;
  I4 loop = 0, e = 0;
  while (isblva(f, loop, e, e) == 0 && e > 0) records.push_back(e);
  ASSERT_EQ(records.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(list[k], wb::are(records[k]).I2ASNS * wb::are(records[k]).IAJEL);
  istfac(f, 20, loops, list, count, ier);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(list[k], wb::are(records[k]).I2ASNS * records[k]);
  istfac(f, 7, loops, list, count, ier);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(list[k], 0);
}

TEST_F(Result, FaceListingStopsAtBrokenFacesAndRings) {
  load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  I2 loops[4] = {};
  I4 list[8] = {}, count = 0, ier = 0;
  // a face without a first loop: the message, nothing listed, no loop 0 read
  const I4 first = wb::fac(1).I4FLPR;
  wb::fac(1).I4FLPR = 0;
  rt::capture(6);
  hostlog::clear();
  istfac(1, 1, loops, list, count, ier);
  EXPECT_NE(rt::captured(6).find(" ===> MAUVAIS NUMERO DE DOMAINE"), std::string::npos);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bttest::traceCodes("ISTFAC SEARCH FOR FACE EDGES"), std::vector<I4>{2701});
  wb::fac(1).I4FLPR = first;
  // a ring that never comes back to its first edge ends at the ARE count
  const I4 e1 = wb::loo(first).I4LAPR, e2 = wb::are(e1).I4ASUI;
  wb::are(e2).I4ASUI = e2;
  std::vector<I4> big(std::size_t(wb::areTable().NBX) + 4, 0);
  hostlog::clear();
  istfac(1, 2, loops, big.data(), count, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_LE(count, wb::areTable().NBX);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Value), 1u);
  // istcr2 counts half the ARE count at most and refuses a listing beyond its tables
  I4 newFace = 5;
  hostlog::clear();
  istcr2(1, newFace, 0, 0, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(newFace, 0);
  EXPECT_EQ(bttest::traceCodes("ISTCR2;"), std::vector<I4>{2703});
}

// A loop's edge count in the loop table is 16 bits: a loop of 32768 edges is refused with
// IER 27, one of 32767 listed.  The box's first loop made that long by new ARE records
// linked into its ring.
TEST_F(Result, FaceListingRefusesALoopPastItsCount) {
  load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
  const I4 loop = wb::fac(1).I4FLPR, e1 = wb::loo(loop).I4LAPR;
  std::vector<I4> ring;
  for (I4 e = e1; ring.size() < 8; e = wb::are(e).I4ASUI) {
    ring.push_back(e);
    if (wb::are(e).I4ASUI == e1) break;
  }
  ASSERT_EQ(ring.size(), 4u);
  for (const I4 total : {32768, 32767}) {
    SCOPED_TRACE(total);
    while (I4(ring.size()) < total) {
      I4 x = 0, ier = 0;
      ASSERT_EQ(istali(I4(Entity::ARE), x, ier), 0);
      wb::are(x).I2ASNS = 1;
      ring.push_back(x);
    }
    ring.resize(std::size_t(total));
    for (std::size_t k = 0; k < ring.size(); ++k) wb::are(ring[k]).I4ASUI = ring[(k + 1) % ring.size()];
    I2 loops[4] = {};
    std::vector<I4> list(std::size_t(wb::areTable().NBX) + 4, 0);
    I4 count = 0, ier = -5;
    hostlog::clear();
    istfac(1, 2, loops, list.data(), count, ier);
    if (total == 32768) {
      EXPECT_EQ(ier, 27);
      EXPECT_EQ(bttest::traceCodes("ISTFAC SEARCH FOR FACE EDGES"), std::vector<I4>{2701});
    } else {
      EXPECT_EQ(ier, 0);
      EXPECT_EQ(loops[1], 32767);
      EXPECT_EQ(count, 32767);
    }
  }
}

TEST_F(Result, DebugAndPassOverWords) {
  I4 v = 0;
  dbgtovw(1, 3, v = 1);
  I4 read = 0;
  dbgtovw(0, 3, read);
  EXPECT_EQ(read, 1);
  I4 four = 9;
  dbgtovw(1, 4, four);
  dbgtovw(0, 4, four);
  EXPECT_EQ(four, 9);  // index 4 is no word
  dbgtovw(1, 3, v = 0);
  I4 on = 5;
  skimod(1, on);
  EXPECT_EQ(on, 0);
  I4 code = 4602837;
  skimod(2, code);
  skimod(1, on);
  EXPECT_EQ(on, 1);
  I4 other = 1;
  skimod(3, other);
  skimod(1, on);
  EXPECT_EQ(on, 1);
  I4 zero = 0;
  skimod(2, zero);
}

// A face of the box whose loop breaks between its third and fourth edges: the sense check
// refuses it (IER 15, the new face erased), unless the pass-over word holds its code or
// debug word 3 switches the check off.
TEST_F(Result, SenseCheckOfANewFace) {
  struct Case {
    const char* name;
    I4 passOver, word3;
    I4 ier;
    const char* note;
  };
  const Case cases[] = {{"refused", 0, 0, 15, nullptr},
                        {"passed over", 4602837, 0, 0, "ISTCR2_SENSFA KO ON PASSE;"},
                        {"check off", 0, 1, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
    load(b.volume);
    const I4 f = handlaid::facOf(b.faces[5]);
    const I4 e = handlaid::loopOf(f)[2];
    handlaid::moveVertex(e, handlaid::endOf(e), 0.5);
    I4 pass = c.passOver, word = c.word3;
    skimod(2, pass);
    dbgtovw(1, 3, word);
    // the moved edge needs a model edge of its own
    I4 edge = 0, ier = 0;
    istcr1(e, edge, ier);
    ASSERT_EQ(ier, 0);
    wb::are(e).IAJEL = edge;
    const std::size_t before = hosttest::liveCount(6);
    hostlog::clear();
    I4 newFace = 0;
    istcr2(f, newFace, -1, 0, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(newFace != 0, c.ier == 0);
    EXPECT_EQ(hosttest::liveCount(6), before + (c.ier == 0 ? 1 : 0));
    if (c.ier != 0) {
      EXPECT_EQ(bttest::traceCodes("ISTCR2;"), std::vector<I4>{1505});
    }
    if (c.note) {
      EXPECT_EQ(bttest::traceCodes(c.note), std::vector<I4>{-f});
    }
    I4 zero = 0;
    skimod(2, zero);
    dbgtovw(1, 3, zero);
  }
}

// The cutting edge of a cut face: its model edge (istcr1), then its curve (istcrv) with the
// sharpness code of an edge without twin, or none in mode 1 (no former edge).
TEST_F(Result, ModelEdgeAndCurveOfACuttingEdge) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  load(b.volume);
  const I4 f = handlaid::facOf(b.faces[1]);
  const handlaid::Split s1 = handlaid::split(handlaid::edgeBetween(f, P3{10, 0, 0}, P3{10, 10, 0}), P3{10, 5, 0});
  const handlaid::Split s2 = handlaid::split(handlaid::edgeBetween(f, P3{10, 0, 10}, P3{10, 10, 10}), P3{10, 5, 10});
  const handlaid::Cut c = handlaid::cut(s1.first, s2.first);
  I4 edge = 0, ier = -5;
  istcr1(c.edge, edge, ier);
  ASSERT_EQ(ier, 0);
  const I4 p = ptr(edge);
  EXPECT_EQ(elemtype::resolvedType(p), 249);
  R8 ends[6];
  ASSERT_EQ(tmnext(p, ends, ier), 0);
  EXPECT_LT(handlaid::distance({ends[0], ends[1], ends[2]}, P3{10, 5, 0}), 1e-9);
  EXPECT_LT(handlaid::distance({ends[3], ends[4], ends[5]}, P3{10, 5, 10}), 1e-9);
  I4 support = 0, type = 0;
  EXPECT_EQ(recfon(p, support, type), 0);
  EXPECT_EQ(support, b.planes[1]);
  wb::are(c.edge).IAJEL = edge;
  // mode 1: the edge has no former edge, so no curve
  I4 curve = 7, built = 7;
  istcrv(1, 0, c.edge, 0, curve, built, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(curve, 0);
  // mode 0, colour written: a line through the edge's ends, coloured 123 (no twin)
  istcrv(0, 0, c.edge, 0, curve, built, ier);
  ASSERT_EQ(ier, 0);
  ASSERT_NE(curve, 0);
  EXPECT_EQ(built, 1);
  const I4 line = ptr(curve);
  EXPECT_EQ(elemtype::resolvedType(line), 2);
  I4 code = 0;
  EXPECT_EQ(soacvf(&line, 1, 1, &code, ier), 0);
  EXPECT_EQ(code, 123);
  I4 synonym = 0;
  EXPECT_EQ(recsyn(p, synonym), 0);
  EXPECT_EQ(synonym, line);
  // a curve on the chain already: none made again
  istcrv(0, 0, c.edge, 0, curve, built, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(curve, 0);
}

// istcrv's general curve with each allocation refused in turn: IER 36, not the 27 of a curve
// the geometry does not allow (phase 5 fails on the one and forgives the other), no curve
// made, no table left.
TEST_F(Result, CurveOfACuttingEdgeWithEachAllocationRefused) {
  I4 edge = 0, curve = 0, built = 0, before = 0;
  const I4 requests = testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
        load(b.volume);
        const I4 f = handlaid::facOf(b.faces[1]);
        const handlaid::Split s1 = handlaid::split(handlaid::edgeBetween(f, P3{10, 0, 0}, P3{10, 10, 0}), P3{10, 5, 0});
        const handlaid::Split s2 =
            handlaid::split(handlaid::edgeBetween(f, P3{10, 0, 10}, P3{10, 10, 10}), P3{10, 5, 10});
        edge = handlaid::cut(s1.first, s2.first).edge;
        I4 number = 0, ier = -5;
        istcr1(edge, number, ier);
        ASSERT_EQ(ier, 0);
        wb::are(edge).IAJEL = number;
        before = I4(hosttest::liveCount());
      },
      [&] {
        I4 ier = -5;
        istcrv(0, 0, edge, 0, curve, built, ier);
        return ier;
      },
      ier::kAllocationRefused,
      [&] {
        if (curve == 0) {
          EXPECT_EQ(I4(hosttest::liveCount()), before);
        } else {
          EXPECT_EQ(built, 1);
          EXPECT_EQ(elemtype::resolvedType(ptr(curve)), 2);
        }
        EXPECT_TRUE(hosttest::checkStore().empty());
      },
      {}, workBaseTables);
  EXPECT_GT(requests, 0);
}

TEST_F(Result, MergesOfConsecutiveEdges) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  load(b.volume);
  const I4 f = handlaid::facOf(b.faces[5]);
  const I4 e = handlaid::loopOf(f)[0];
  const P3 start = handlaid::at(e, handlaid::startOf(e)), end = handlaid::at(e, handlaid::endOf(e));
  const handlaid::P3 mid{(start[0] + end[0]) / 2, (start[1] + end[1]) / 2, (start[2] + end[2]) / 2};
  const handlaid::Split s = handlaid::split(e, mid);
  ASSERT_EQ(handlaid::loopOf(f).size(), 5u);
  // one side only (no twin given): e absorbs its successor, the loop stays closed
  const I4 after = wb::are(s.second).I4ASUI;
  std::int8_t merged = 0;
  I4 ier = -5;
  EXPECT_EQ(iss5091(e, 0, s.second, 0, -1, -1, merged, ier), 0);
  EXPECT_TRUE((merged & 1) != 0);
  EXPECT_EQ(wb::are(e).I4ASUI, after);
  EXPECT_EQ(wb::are(after).I4APRC, e);
  EXPECT_EQ(wb::are(s.second).I4ASUI, -1);
  EXPECT_EQ(handlaid::loopOf(f).size(), 4u);
  EXPECT_LT(handlaid::distance(handlaid::at(e, handlaid::endOf(e)), end), 1e-9);
  // a loop of two edges is never merged
  host::reset();
  istini();
  const hostmodel::Cylinder cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 5}, 2);
  load(cyl.volume);
  const I4 disc = handlaid::facOf(cyl.faces[2]);
  const I4 d = handlaid::loopOf(disc)[0];
  merged = 0;
  EXPECT_EQ(iss509(d, merged, ier = 0), 0);
  EXPECT_FALSE((merged & 1) != 0);
  EXPECT_EQ(handlaid::loopOf(disc).size(), 2u);
}

TEST_F(Result, RelativeSenseOfTwoEdgesOrCurves) {
  const hostmodel::Wire w = hostmodel::line({0, 0, 0}, {5, 0, 0});
  const hostmodel::Wire same = hostmodel::line({0, 1, 0}, {5, 1, 0});
  const hostmodel::Wire back = hostmodel::line({5, 1, 0}, {0, 1, 0});
  const hostmodel::Wire ringed = hostmodel::line({0, 2, 0}, {5, 2, 0}), ringedBack = hostmodel::line({5, 2, 0}, {0, 2, 0});
  ajochn(124, ringedBack.geometry, ringed.geometry);
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  I4 twin = 0;
  for (const I4 x : testsupport::ringOf(124, b.edges[1][0]))
    if (elemtype::resolvedType(x) == 249) twin = x;
  struct Case {
    const char* name;
    I4 first, second, sense, ier;
  };
  const Case cases[] = {
      {"same way", w.geometry, same.geometry, 1, 0},
      {"opposite", w.geometry, back.geometry, -1, 0},
      {"one element", w.geometry, w.geometry, 1, 0},
      {"a face", w.geometry, b.faces[0], 1, 27},
      {"twins on one ring, run as their wire", b.edges[1][0], twin, 1, 0},
      {"opposite ways on one ring", ringed.geometry, ringedBack.geometry, 1, 161},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I4 sense = 0, ier = -5;
    senare(c.first, c.second, sense, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(sense, c.sense);
  }
}

TEST_F(Result, OffsetOfAFaceOfASkin) {
  const I4 f1 = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const I4 f2 = hostmodel::squareFace({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const I4 f3 = hostmodel::squareFace({3, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const I4 offsets = hostmodel::skin({f1, f2}, {1, 1}, 1, {0.5f, -0.25f});
  const I4 senses = hostmodel::skin({f1, f2}, {1, -1});
  I4 index = 0, ier = -5;
  R8 value = 9;
  EXPECT_EQ(offvol(offsets, f2, index, value, ier), 0);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(value, -0.25);
  EXPECT_EQ(offvol(senses, f2, index, value, ier), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(offvol(offsets, f3, index, value, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(Result, CompositeCurveMembersMustFollowOneAnother) {
  const hostmodel::Wire a = hostmodel::line({0, 0, 0}, {5, 0, 0});
  const hostmodel::Wire b = hostmodel::line({5, 0, 0}, {5, 5, 0});
  const hostmodel::Wire far = hostmodel::line({9, 9, 9}, {9, 9, 10});
  const I4 one = 1;
  {
    const I4 members[2] = {a.element, b.element};
    const std::int8_t senses[2] = {0, 0};
    I4 curve = 0, ier = -5;
    creccv(2, members, senses, one, &one, 0, 0, &curve, ier);
    EXPECT_EQ(ier, 0);
    ASSERT_NE(curve, 0);
    EXPECT_EQ(elemtype::resolvedType(curve), 12);
    std::vector<I4> ring;
    I4 m = 0;
    for (I4 cursor = 0; lecchn(122, curve, cursor, m) == 0; cursor = m) ring.push_back(m);
    EXPECT_EQ(ring, (std::vector<I4>{a.geometry, b.geometry}));
  }
  {
    const hostmodel::Wire c = hostmodel::line({5, 0, 0}, {5, 5, 0});
    const I4 members[2] = {c.element, far.element};
    const std::int8_t senses[2] = {0, 0};
    I4 curve = 0, ier = 0;
    hostlog::clear();
    creccv(2, members, senses, one, &one, 0, 0, &curve, ier);
    EXPECT_EQ(ier, 15);
    EXPECT_EQ(bttest::traceCodes("CRECCV; "), std::vector<I4>{5015});
  }
}

}  // namespace
