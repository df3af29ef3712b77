// New edges, faces and loops on loaded solids: an edge inserted after another (in a loop and
// at the end of a cutting-edge chain), fresh end points, the copy of the holed top face,
// new faces in a domain's list, model elements erased after their records are unhooked, and
// vertex labels by ring.

#include <functional>
#include <set>
#include <vector>

#include "booltools/fixture.h"
#include "booltools/walks.h"
#include "elements/growlist.h"
#include "platform/sysserv.h"
#include "support/moving.h"
#include "support/refusal.h"
#include "workbase/boxfixture.h"

namespace {

using namespace bttest;

class NewRecords : public WorkBase {};

// The edges of the ring of `first` along I4ASUI (empty when it does not come back).
std::vector<I4> loopEdges(I4 first) {
  std::vector<I4> out{first};
  for (I4 a = wb::are(first).I4ASUI; a != first; a = wb::are(a).I4ASUI) {
    if (a < 1 || a > wb::areTable().NBX || I4(out.size()) > wb::areTable().NBX) return {};
    out.push_back(a);
  }
  return out;
}

TEST_F(NewRecords, EdgeInsertedAfterAnEdgeOfALoop) {
  load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  AreRecord& e = wb::are(1);
  e.I2AVIF = -1;
  e.ANGVIF = 0.5;
  e.IAZT = 9;
  e.I4APPR = 3;
  const AreRecord source = e;
  I4 r = 0, ier = -1;
  ASSERT_EQ(istf14(1, r, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(r, 25);
  EXPECT_EQ(loopEdges(1), (std::vector<I4>{1, 25, 2, 3, 4}));
  EXPECT_EQ(wb::are(2).I4APRC, 25);
  const AreRecord& x = wb::are(r);
  EXPECT_EQ(x.I4AS1, source.I4AS1);
  EXPECT_EQ(x.I4ANF, source.I4ANF);
  EXPECT_EQ(x.I4ANL, source.I4ANL);
  EXPECT_EQ(x.I2AVIF, -1);
  EXPECT_EQ(x.ANGVIF, 0.5);
  EXPECT_EQ(x.I4APRC, 1);
  EXPECT_EQ(x.I2CODE, 2);
  for (const I4 zero : {x.IAJEL, x.IAJELO, x.I4AJUM, x.IAZT, x.I4AZM, x.I4APPR, x.I4AEQU, I4(x.I2ASNS), I4(x.I2AZT),
                        I4(x.I2AIND), I4(x.I2AMOD), I4(x.I2AOK), I4(x.I2AROL)})
    EXPECT_EQ(zero, 0);
  // fresh end points, 49 and 50, each outside any ring
  EXPECT_EQ(x.I4AEX1, 49);
  EXPECT_EQ(x.I4AEX2, 50);
  for (const I4 p : {49, 50}) {
    const PntRecord& v = wb::pnt(p);
    EXPECT_EQ(v.I4PARE, r);
    EXPECT_EQ(v.I4PEQU | v.I4PEXT | v.I4PSUI | v.I4PTYP, 0);
  }
}

TEST_F(NewRecords, FullTablesGrowByFixedSteps) {
  load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 areCapacity = wb::areTable().ILM, pntCapacity = wb::pntTable().ILM;
  I4 r = 0, ier = 0;
  while (wb::areTable().NBX < areCapacity) ASSERT_EQ(istf14(1, r, ier), 0);
  ASSERT_EQ(wb::pntTable().NBX, pntCapacity);  // two points per edge filled the vertices too
  ASSERT_EQ(istf14(1, r, ier), 0);
  const bool tight = testsupport::movingTables();  // tight growth: one record at a time
  EXPECT_EQ(wb::areTable().ILM, tight ? areCapacity + 1 : areCapacity + 200);
  EXPECT_EQ(wb::pntTable().ILM, tight ? pntCapacity + 2 : pntCapacity + 100);  // the count + 100 when full
  EXPECT_EQ(loopEdges(1).size(), std::size_t(4 + areCapacity - 24 + 1));
  // istf17's modes on the last edge: one point each
  const I4 before = wb::pntTable().NBX;
  for (const auto& [mode, first] : std::vector<std::pair<I4, bool>>{{1, true}, {2, false}, {7, false}}) {
    const I4 oldOther = first ? wb::are(r).I4AEX2 : wb::are(r).I4AEX1;
    ASSERT_EQ(istf17(r, mode, ier), 0);
    EXPECT_EQ(first ? wb::are(r).I4AEX1 : wb::are(r).I4AEX2, wb::pntTable().NBX);
    EXPECT_EQ(first ? wb::are(r).I4AEX2 : wb::are(r).I4AEX1, oldOther);
  }
  EXPECT_EQ(wb::pntTable().NBX, before + 3);
  EXPECT_EQ(istf17(wb::areTable().NBX + 1, 0, ier), 1);  // no such edge: nothing written
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(wb::pntTable().NBX, before + 3);
}

TEST_F(NewRecords, EdgeAppendedToACuttingEdgeChain) {
  load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  // face 2's cutting-edge chain: one edge x, the end of the chain
  I4 x = 0, ier = 0, cut = 0;
  ASSERT_EQ(istnar(0, 2, x, ier), 0);
  ASSERT_EQ(istali(I4(Entity::LOO), cut, ier), 0);
  wb::loo(cut) = LooRecord{2, 0, x, 1, 0};
  wb::fac(2).I4FCOU = cut;
  AreRecord& e = wb::are(x);
  e.I4ANF = 2;
  e.I4ANL = cut;
  e.I4APRC = 0;
  e.I4ASUI = 0;
  I4 r = 0;
  ASSERT_EQ(istf14(x, r, ier), 0);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "ISTF14_LOOP_COUPANTE;");
  EXPECT_EQ(lastTrace()->code, -x);
  EXPECT_EQ(wb::are(x).I4ASUI, r);
  EXPECT_EQ(wb::are(r).I4APRC, x);
  EXPECT_EQ(wb::are(r).I4ASUI, 0);

  // Outside a cutting-edge chain an edge without a next edge is refused.
  const I4 count = wb::areTable().NBX;
  wb::are(3).I4ASUI = 0;
  for (const auto& [edge, code] : std::vector<std::pair<I4, I4>>{{3, 16104}, {0, 16103}, {count + 1, 16103}}) {
    EXPECT_EQ(istf14(edge, r, ier), 1);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(r, 0);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTF14  ");
    EXPECT_EQ(lastTrace()->code, code);
    EXPECT_EQ(wb::areTable().NBX, count);
  }
}

TEST_F(NewRecords, RefusedGrowthOfFullTables) {
  istdel();
  std::vector<I4> codes;
  testsupport::refuseEachAllocationInTurn(
      [] {
        host::reset();
        istini();
        load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
        I4 r = 0, ier = 0;
        while (wb::areTable().NBX < wb::areTable().ILM) istf14(1, r, ier);
        hostlog::clear();
      },
      [&] {
        I4 r = 0, ier = 0;
        istf14(1, r, ier);
        if (ier != 0 && lastTrace() != nullptr) codes.push_back(lastTrace()->code);
        return ier;
      },
      36, [] { istdel(); });
  // the edge table (stage 1), then the points (stage 2; each of the two under tight growth)
  EXPECT_EQ(codes, testsupport::movingTables() ? (std::vector<I4>{3601, 3602, 3602}) : (std::vector<I4>{3601, 3602}));
  istini();
}

// The copy of the holed top face of the box with a hole.
class FaceCopy : public NewRecords {
 protected:
  void SetUp() override {
    NewRecords::SetUp();
    solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
    const I4 vol = load(solid.volume);
    I4 ier = 0;
    ASSERT_EQ(istch22(vol, ier), 0);
  }
  hostmodel::BoxWithHole solid{};
  static constexpr I4 kTop = 6;
};

TEST_F(FaceCopy, CopyOfAFaceWithTwoLoops) {
  const I4 edgesBefore = wb::areTable().NBX, pointsBefore = wb::pntTable().NBX;
  std::vector<I4> sourceEdges;
  for (I4 l = wb::fac(kTop).I4FLPR; l > 0; l = wb::loo(l).I4LSUI)
    for (const I4 a : loopEdges(wb::loo(l).I4LAPR)) sourceEdges.push_back(a);
  ASSERT_EQ(sourceEdges.size(), 6u);
  GrowList list{0, 0, 0, 0, 2};
  I4 copy = 0, ier = -1;
  ASSERT_EQ(istnfs(copy, kTop, list, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(copy, 9);
  const FacRecord& f = wb::fac(copy);
  EXPECT_EQ(f.I2FOR, wb::fac(kTop).I2FOR);
  EXPECT_EQ(f.I2FNC, 2);
  EXPECT_EQ(f.I2FMOD, 4);
  EXPECT_EQ(f.I2FOK, 1);
  EXPECT_EQ(f.IFJEL | f.IFJELO | f.I4FDOM | f.I4FSUI, 0);
  const I4 outer = f.I4FLPR, inner = wb::loo(outer).I4LSUI;
  ASSERT_GT(inner, 0);
  EXPECT_EQ(wb::loo(inner).I4LSUI, 0);
  EXPECT_EQ(wb::loo(outer).I2LOR, 1);
  EXPECT_EQ(wb::loo(inner).I2LOR, -1);  // the second loop against the face
  // the copies in the source's order, loop by loop, closed rings of 4 and 2
  const std::vector<I4> copies{edgesBefore + 1, edgesBefore + 2, edgesBefore + 3,
                               edgesBefore + 4, edgesBefore + 5, edgesBefore + 6};
  EXPECT_EQ(loopEdges(wb::loo(outer).I4LAPR), std::vector<I4>(copies.begin(), copies.begin() + 4));
  EXPECT_EQ(loopEdges(wb::loo(inner).I4LAPR), std::vector<I4>(copies.begin() + 4, copies.end()));
  ASSERT_EQ(list.count, 30);
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const I4 n = copies[k], e = sourceEdges[k];
    const AreRecord& a = wb::are(n);
    EXPECT_EQ(a.IAJELO, wb::are(e).IAJELO);
    EXPECT_EQ(a.I4AS1, wb::are(e).I4AS1);
    EXPECT_EQ(a.I2ASNS, wb::are(e).I2ASNS);
    EXPECT_EQ(a.I4ANF, copy);
    EXPECT_EQ(a.I4ANL, k < 4 ? outer : inner);
    EXPECT_EQ(a.I4AJUM, 0);
    // the new points: the copy's own, each in the ring of the point it copies
    EXPECT_EQ(a.I4AEX1, pointsBefore + 2 * I4(k) + 1);
    EXPECT_EQ(a.I4AEX2, pointsBefore + 2 * I4(k) + 2);
    for (const auto& [mine, theirs] :
         std::vector<std::pair<I4, I4>>{{a.I4AEX1, wb::are(e).I4AEX1}, {a.I4AEX2, wb::are(e).I4AEX2}}) {
      EXPECT_EQ(wb::pnt(mine).I4PARE, n);
      const std::vector<I4> ring = ringOf(theirs);
      EXPECT_NE(std::find(ring.begin(), ring.end(), mine), ring.end());
    }
    I4 q = 0;
    EXPECT_EQ(istseq(wb::are(e).I4AEX1, n, q, ier), 0);  // the copy's point is found by its edge
    EXPECT_EQ(q, a.I4AEX1);
    // the face-copy record
    std::byte* data = blk::data().base;
    const I4 twin = wb::are(e).I4AJUM;
    const std::vector<I4> record{n, e, wb::are(e).I4ANL, kTop, std::max(e, twin)};
    for (I4 w = 0; w < 5; ++w) EXPECT_EQ(growlist::entry<I4>(data, list, 5 * I4(k) + w + 1), record[std::size_t(w)]);
  }
  EXPECT_EQ(consistencyFault(), 0);
  detes(list.handle);
}

TEST_F(FaceCopy, Refusals) {
  istdel();
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        solid = hostmodel::boxWithHole({0, 0, 0}, {4, 3, 2}, {1.5, 1.25}, 1.0);
        const I4 vol = load(solid.volume);
        I4 ier = 0;
        istch22(vol, ier);
      },
      [] {
        GrowList list{0, 0, 0, 0, 2};
        I4 copy = 0, ier = 0;
        istnfs(copy, kTop, list, ier);
        if (list.handle != 0) detes(list.handle);  // the caller's list
        return ier;
      },
      36, [] { istdel(); });
  istini();
}

// istnfc on its own: two loops (three edges and one) of isolated edges; the face and loop
// records are the tables it takes.
TEST_F(NewRecords, FaceOfEdgesRefusals) {
  istdel();
  std::vector<I4> edges;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        istini();
        edges.clear();
        for (int k = 0; k < 4; ++k) {
          I4 a = 0, ier = 0;
          istnar(0, 0, a, ier);
          edges.push_back(a);
        }
        // full face and loop tables of the work data base, which istnfc grows
        I4 record = 0, ier = 0;
        istali(I4(Entity::FAC), record, ier);
        istali(I4(Entity::LOO), record, ier);
      },
      [&] {
        const I4 senses[4] = {1, 1, 1, 1}, starts[2] = {1, 4};
        I4 face = 0, ier = 0;
        istnfc(nullptr, 4, edges.data(), senses, 2, starts, 1, 0, face, ier);
        if (ier == 0) {
          EXPECT_EQ(wb::fac(face).I2FNC, 2);
          EXPECT_EQ(loopEdges(edges[0]), (std::vector<I4>{edges[0], edges[1], edges[2]}));
          EXPECT_EQ(wb::loo(wb::loo(wb::fac(face).I4FLPR).I4LSUI).I4LAPR, edges[3]);
        }
        return ier;
      },
      36, [] { istdel(); });
  istini();
}

TEST_F(FaceCopy, BadArguments) {
  GrowList list{0, 0, 0, 0, 2};
  I4 copy = 0, ier = 0;
  EXPECT_EQ(istnfs(copy, 99, list, ier), 1);
  EXPECT_EQ(ier, 161);
  GrowList bytes{0, 0, 0, 0, 0};
  EXPECT_EQ(istnfs(copy, kTop, bytes, ier), 1);
  EXPECT_EQ(ier, 89);
  // istnfc: loop starts that do not begin at 1 or do not increase, an edge out of range
  const I4 edges[3] = {1, 2, 3}, senses[3] = {1, 1, 1};
  const I4 faces = wb::facTable().NBX, loops = wb::looTable().NBX;
  for (const std::vector<I4>& starts : {std::vector<I4>{2}, std::vector<I4>{1, 1}, std::vector<I4>{1, 4}}) {
    EXPECT_EQ(istnfc(nullptr, 3, edges, senses, I4(starts.size()), starts.data(), 1, 0, copy, ier), 1);
    EXPECT_EQ(ier, 161);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTNFC ;");
    EXPECT_EQ(lastTrace()->code, 3161);
  }
  const I4 far[1] = {9999}, one[1] = {1};
  EXPECT_EQ(istnfc(nullptr, 1, far, senses, 1, one, 1, 0, copy, ier), 1);
  EXPECT_EQ(wb::facTable().NBX, faces);
  EXPECT_EQ(wb::looTable().NBX, loops);
}

TEST_F(NewRecords, OneEdgeLoopClosesOnItselfUnlessAsked) {
  for (const I4 closeFlag : {0, 1}) {
    SCOPED_TRACE(closeFlag);
    I4 a = 0, ier = 0, face = 0;
    ASSERT_EQ(istnar(0, 0, a, ier), 0);
    const I4 start = wb::are(a).I4AEX1, end = wb::are(a).I4AEX2;
    const I4 one[1] = {a}, sense[1] = {1}, first[1] = {1};
    ASSERT_EQ(istnfc(nullptr, 1, one, sense, 1, first, -1, closeFlag, face, ier), 0);
    EXPECT_EQ(wb::fac(face).I2FOR, -1);
    EXPECT_EQ(wb::loo(wb::fac(face).I4FLPR).I2LOR, -1);
    EXPECT_EQ(loopEdges(a), std::vector<I4>{a});
    const std::vector<I4> ring = ringOf(start);
    EXPECT_EQ(std::find(ring.begin(), ring.end(), end) != ring.end(), closeFlag == 0);
  }
}

// New faces put into the box's domain in place of one of its faces.
class NewFaces : public NewRecords {
 protected:
  void SetUp() override {
    NewRecords::SetUp();
    load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
    for (I4& f : fresh) {
      I4 ier = 0;
      ASSERT_EQ(istali(I4(Entity::FAC), f, ier), 0);
      wb::fac(f) = FacRecord{};
      wb::fac(f).I4FDOM = 1;
    }
  }
  // The faces of domain 1 from I4DFPR along I4FSUI.
  static std::vector<I4> domainFaces() {
    std::vector<I4> out;
    for (I4 f = wb::dom(1).I4DFPR; f > 0 && out.size() < 20; f = wb::fac(f).I4FSUI) out.push_back(f);
    return out;
  }
  I4 fresh[3] = {};
};

TEST_F(NewFaces, ChainTakesTheOldFacesPlace) {
  struct Case {
    const char* name;
    I4 old;
    std::vector<I4> news;
    std::vector<I4> faces;
  };
  const Case cases[] = {
      {"one face in the middle", 3, {7}, {1, 2, 7, 4, 5, 6}},
      {"two faces for the first", 1, {7, 8}, {7, 8, 2, 3, 4, 5, 6}},
      {"two faces for the last", 6, {8, 9}, {1, 2, 3, 4, 5, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (I4 f = 1; f <= 6; ++f) wb::fac(f).I4FSUI = f < 6 ? f + 1 : 0;
    for (I4 l = 1; l <= 6; ++l) wb::loo(l).I4LSUI = 0;
    wb::dom(1).I4DFPR = 1;
    wb::fac(c.old).I4FEQU = 5 == c.old ? 4 : 5;
    wb::fac(5 == c.old ? 4 : 5).I4FEQU = c.old;
    I4 last = 0, ier = -1;
    EXPECT_EQ(istrff(c.old, I4(c.news.size()), c.news.data(), last, ier), 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(last, c.news.back());
    EXPECT_EQ(domainFaces(), c.faces);
    EXPECT_EQ(wb::fac(c.old).I4FSUI, -1);
    EXPECT_EQ(wb::loo(wb::fac(c.old).I4FLPR).I4LSUI, -1);
    EXPECT_EQ(wb::fac(5 == c.old ? 4 : 5).I4FEQU, 0);
    for (const I4 f : c.news) EXPECT_EQ(wb::fac(f).I2FZT, 2);
  }
}

TEST_F(NewFaces, OldFaceOutsideItsDomainsList) {
  // Face 7 names domain 1 but is not in its list: the new face goes after the last face
  // reached and the list ends there; nothing follows it from elsewhere.
  wb::fac(7).I4FSUI = 3;  // as if linked in another chain
  I4 last = 0, ier = -1;
  const I4 news[1] = {8};
  EXPECT_EQ(istrff(7, 1, news, last, ier), 0);
  ASSERT_NE(lastTrace(), nullptr);
  EXPECT_EQ(lastTrace()->text, "I4DFPR=0;");
  EXPECT_EQ(lastTrace()->code, -1);
  EXPECT_EQ(domainFaces(), (std::vector<I4>{1, 2, 3, 4, 5, 6, 8}));
  EXPECT_EQ(wb::fac(8).I4FSUI, 0);
  EXPECT_EQ(wb::fac(7).I4FSUI, -1);
}

TEST_F(NewFaces, Refused) {
  const I4 news[1] = {7}, bad[1] = {99};
  struct Case {
    const char* name;
    std::function<void()> damage;
    I4 old;
    const I4* faces;
    I4 ier, code;
  };
  const Case cases[] = {
      {"old face out of range", [] {}, 0, news, 4, -401},
      {"new face out of range", [] {}, 2, bad, 161, -16102},
      {"old face without a domain", [] { wb::fac(2).I4FDOM = 0; }, 2, news, 161, -16103},
      {"a list that runs round", [] { wb::fac(4).I4FSUI = 1; wb::fac(7).I4FDOM = 1; }, 7, news + 0, 161, -16103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    std::vector<I4> links;
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) links.push_back(wb::fac(f).I4FSUI);
    I4 last = -1, ier = 0;
    EXPECT_EQ(istrff(c.old, 1, c.faces, last, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(last, 0);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTRFF  ");
    EXPECT_EQ(lastTrace()->code, c.code);
    for (I4 f = 1; f <= wb::facTable().NBX; ++f) EXPECT_EQ(wb::fac(f).I4FSUI, links[std::size_t(f - 1)]);
  }
}

// Model elements made for work records (as the writing of a result makes them), erased.
class Erasure : public NewRecords {
 protected:
  void SetUp() override {
    NewRecords::SetUp();
    box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    load(box.volume);
    made = hostmodel::squareFace({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0);
    madeEdges.clear();
    I4 cursor = 0, flag = 0, part = 0;
    while (lecpas(made, cursor, cursor, flag, part) == 0) madeEdges.push_back(part);
    ASSERT_EQ(madeEdges.size(), 4u);
    const std::int8_t no = 0;
    // edge k of the new face was made for ARE k, the face for FAC 1
    for (I4 k = 1; k <= 4; ++k) {
      modztr(madeEdges[std::size_t(k - 1)], no, k);
      wb::are(k).IAJEL = num(madeEdges[std::size_t(k - 1)]);
    }
    modztr(made, no, 1);
    wb::fac(1).IFJEL = num(made);
  }
  // A list of 32-bit element numbers over `data`.
  GrowList listOf(const std::vector<I4>& numbers) {
    GrowList list{0, 0, 0, 0, 2};
    I4 ier = 0;
    EXPECT_EQ(sorall(blk::data().base, list, I4(numbers.size()), 0, ier), 0);
    for (const I4 n : numbers) growlist::entry<I4>(blk::data().base, list, ++list.count) = n;
    return list;
  }
  static bool exists(I4 number) {
    I4 pointer = 0, ier = 0;
    return giucnz(number, pointer, ier) == 0;
  }
  hostmodel::Box box{};
  I4 made = 0;
  std::vector<I4> madeEdges;
};

TEST_F(Erasure, RestoredModelLinksThenErased) {
  for (const I4 mode : {0, 3}) {
    SCOPED_TRACE(mode);
    if (mode != 0) SetUp();
    std::vector<I4> numbers;
    for (const I4 e : madeEdges) numbers.push_back(num(e));
    numbers.push_back(num(made));
    GrowList list = listOf(numbers);
    I4 ier = -1;
    EXPECT_EQ(istrct(mode, list, ier), 0);
    EXPECT_EQ(ier, 0);
    for (I4 k = 1; k <= 4; ++k)
      EXPECT_EQ(wb::are(k).IAJEL, mode == 0 ? num(box.edges[0][std::size_t(k - 1)]) : 0);
    EXPECT_EQ(wb::fac(1).IFJEL, mode == 0 ? num(box.faces[0]) : 0);
    for (const I4 n : numbers) EXPECT_FALSE(exists(n));
    EXPECT_EQ(list.count, 5);
    detes(list.handle);
    EXPECT_TRUE(hosttest::checkStore().empty());
  }
}

TEST_F(Erasure, StaleWorkZonesWriteNoRecord) {
  // Zone words left from another work data base: beyond the tables, or 0.
  const std::int8_t no = 0;
  modztr(madeEdges[0], no, 9999);
  modztr(madeEdges[1], no, -4);
  modztr(made, no, 99);
  const wbtest::Snapshot before = wbtest::snapshot();
  GrowList list = listOf({num(madeEdges[0]), num(madeEdges[1]), num(made)});
  I4 ier = -1;
  EXPECT_EQ(istrct(0, list, ier), 0);
  EXPECT_EQ(wbtest::snapshot(), before);  // FAC 1 and the edges were not named: left as they were
  EXPECT_FALSE(exists(num(made)));
  detes(list.handle);
}

TEST_F(Erasure, AnswersTheLastConversion) {
  // The list is walked from its end: its first element is converted last.
  GrowList list = listOf({424242, num(madeEdges[0])});
  I4 ier = 0;
  EXPECT_EQ(istrct(0, list, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(wb::are(1).IAJEL, num(box.edges[0][0]));
  detes(list.handle);
}

TEST_F(Erasure, AnEarlierFailedConversionIsNotHidden) {
  // The element that does not convert is met first (the list runs from its end); the one
  // converted after it is still restored and erased, and the failure is answered.
  GrowList list = listOf({num(made), 424242});
  I4 ier = 0;
  EXPECT_EQ(istrct(0, list, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(wb::fac(1).IFJEL, num(box.faces[0]));
  EXPECT_FALSE(exists(num(made)));
  detes(list.handle);
}

TEST_F(NewRecords, VertexLabelsByRing) {
  const I4 vol = load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  I4 ier = 0;
  ASSERT_EQ(istch22(vol, ier), 0);
  const I4 points = wb::pntTable().NBX;
  auto smallest = [](I4 p) {
    const std::vector<I4> r = ringOf(p);
    return *std::min_element(r.begin(), r.end());
  };
  struct Case {
    I4 mode, element;
    std::vector<I4> labelled;  // the end points that must carry their ring's label
  };
  std::vector<I4> all;
  for (I4 p = 1; p <= points; ++p) all.push_back(p);
  const Case cases[] = {
      {3, vol, all},
      {2, 2, {9, 10, 11, 12, 13, 14, 15, 16}},
      {1, 5, {9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<I4> labels(std::size_t(points), 0);
    EXPECT_EQ(istrsb(c.mode, labels.data(), c.element, ier), 0);
    EXPECT_EQ(ier, 0);
    for (const I4 p : c.labelled) EXPECT_EQ(labels[std::size_t(p - 1)], smallest(p)) << "point " << p;
    for (I4 p = 1; p <= points; ++p)
      EXPECT_TRUE(labels[std::size_t(p - 1)] == 0 || labels[std::size_t(p - 1)] == smallest(p)) << "point " << p;
  }
  // A label already in the ring is taken, whatever the record numbers.
  std::vector<I4> labels(std::size_t(points), 0);
  const std::vector<I4> ring = ringOf(1);
  labels[std::size_t(ring[3] - 1)] = 500;
  EXPECT_EQ(istrsb(1, labels.data(), 1, ier), 0);
  EXPECT_EQ(labels[0], 500);

  for (const auto& [mode, element, value, code] :
       std::vector<std::tuple<I4, I4, I4, I4>>{{4, 1, 23, 2301}, {1, 99, 161, 16100}, {2, 0, 161, 16100}}) {
    EXPECT_EQ(istrsb(mode, labels.data(), element, ier), 1);
    EXPECT_EQ(ier, value);
    ASSERT_NE(lastTrace(), nullptr);
    EXPECT_EQ(lastTrace()->text, "ISTRSB;");
    EXPECT_EQ(lastTrace()->code, code);
  }
  wb::pnt(ring[2]).I4PEQU = 9999;  // a ring that leaves the table
  std::fill(labels.begin(), labels.end(), 0);
  EXPECT_EQ(istrsb(3, labels.data(), vol, ier), 1);
  EXPECT_EQ(ier, 161);
}

// The labels of an edge's two ends against the ring walk they were written with
// (bt::walkRing, the label of the first labelled member met, given also to the member after
// it, else the ring's smallest record number): rings laid by hand over the ends and three
// other points, closed, open, broken and endless, with labels set before.
TEST_F(NewRecords, VertexLabelsAsThePlainRingWalk) {
  load(hostmodel::box({0, 0, 0}, {1, 1, 1}).volume);
  const I4 points = wb::pntTable().NBX, edge = 5;
  const I4 a = wb::are(edge).I4AEX1, b = wb::are(edge).I4AEX2;
  std::vector<I4> others;
  for (I4 p = points; p >= 1 && others.size() < 3; --p)
    if (p != a && p != b) others.push_back(p);
  ASSERT_EQ(others.size(), 3u);
  const I4 p1 = others[0], p2 = others[1], p3 = others[2];
  // The old labelling of one vertex.
  auto plainVertex = [&](std::vector<I4>& labels, I4 v) {
    if (v <= 0) return true;
    if (v > wb::pntTable().NBX) return false;
    if (labels[std::size_t(v - 1)] != 0) return true;
    I4 label = 0, stop = v, smallest = v;
    const bt::WalkEnd end = bt::walkRing(v, [&](I4 p) {
      if (labels[std::size_t(p - 1)] != 0) {
        label = labels[std::size_t(p - 1)];
        stop = wb::pnt(p).I4PEQU;
        return false;
      }
      smallest = std::min(smallest, p);
      return true;
    });
    if (end == bt::WalkEnd::Broken) return false;
    if (label == 0) label = smallest;
    labels[std::size_t(v - 1)] = label;
    if (wb::exists(Entity::PNT, stop) && labels[std::size_t(stop - 1)] == 0) labels[std::size_t(stop - 1)] = label;
    return true;
  };
  const I4 beyond = points + 1;
  struct Case {
    const char* name;
    std::vector<std::pair<I4, I4>> links;  // point, its I4PEQU; the others alone
    std::vector<std::pair<I4, I4>> preset;  // point, its label before
  };
  const Case cases[] = {
      {"a closed ring", {{a, p1}, {p1, p2}, {p2, p3}, {p3, a}}, {}},
      {"a closed ring with a label", {{a, p1}, {p1, p2}, {p2, p3}, {p3, a}}, {{p2, 500}}},
      {"two labels, the first met taken", {{a, p1}, {p1, p2}, {p2, p3}, {p3, a}}, {{p3, 9}, {p1, 7}}},
      {"the member after the label labelled already", {{a, p1}, {p1, p2}, {p2, p3}, {p3, a}}, {{p1, 7}, {p2, 8}}},
      {"an open chain", {{a, p1}, {p1, p2}, {p2, 0}}, {}},
      {"an open chain ending at a label", {{a, p3}, {p3, p1}, {p1, 0}}, {{p1, 40}}},
      {"open at once", {{a, 0}}, {}},
      {"alone", {}, {}},
      {"a negative link", {{a, p1}, {p1, -3}}, {}},
      {"a link beyond PNT", {{a, p1}, {p1, beyond}}, {}},
      {"a cycle that misses the start", {{a, p1}, {p1, p2}, {p2, p1}}, {}},
      {"a label past a link beyond PNT", {{a, p1}, {p1, beyond}}, {{p2, 3}}},
      {"both ends in one ring", {{a, p1}, {p1, b}, {b, p2}, {p2, a}}, {}},
      {"both ends in one ring, a label between", {{a, p1}, {p1, b}, {b, p2}, {p2, a}}, {{p2, 61}}},
      {"the second end's ring broken", {{a, p1}, {p1, a}, {b, p2}, {p2, -1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (I4 p = 1; p <= points; ++p) wb::pnt(p).I4PEQU = p;
    for (const auto& [p, link] : c.links) wb::pnt(p).I4PEQU = link;
    std::vector<I4> want(std::size_t(points), 0);
    for (const auto& [p, label] : c.preset) want[std::size_t(p - 1)] = label;
    std::vector<I4> got = want;
    const bool sound = plainVertex(want, a) && plainVertex(want, b);
    I4 ier = -1;
    EXPECT_EQ(istrsb(1, got.data(), edge, ier), sound ? 0 : 1);
    EXPECT_EQ(ier, sound ? 0 : 161);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
