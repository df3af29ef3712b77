// ITM elements: lecitm, itmredv2, itmlim, itmxfa; the crossing toarxg, soorfa and the
// blocks of a patch grid (surlis).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "box_fixture.h"
#include "elements/growlist.h"
#include "elements/itm.h"
#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;

class Itm : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

I4 make(cdb::NewElement e) {
  I4 ier = 0;
  return cdb::create(e, ier);
}

// An ITM element (254/1) whose parts are the given elements, on its chain 122.
I4 itmOf(const std::vector<I4>& parts) {
  cdb::NewElement e;
  e.type = 254;
  e.subtype = 1;
  const I4 itm = make(e);
  for (I4 p : parts) cdb::joinRing(122, p, itm);
  return itm;
}

// The geometric element (246) on an edge's chain 124.
I4 geometryOf(I4 edge) {
  for (I4 c = 0, m = 0; lecchn(124, edge, c, m) == 0; c = m) {
    I4 t = 0, s = 0;
    lectyp(m, t, s);
    if (t == 246) return m;
  }
  return 0;
}
// The line element (type 2) that owns a geometric element on its chain 122.
I4 ownerOf(I4 geometry) {
  I4 owner = 0;
  lecchn(122, geometry, 0, owner);
  return owner;
}

// The edge of face a that face b shares with it, 0 when none.
I4 sharedEdge(const hostmodel::Box& box, int a, int b) {
  for (I4 e : box.edges[a])
    for (I4 c = 0, m = 0; lecchn(124, e, c, m) == 0; c = m)
      for (I4 f : box.edges[b])
        if (f == m) return e;
  return 0;
}

struct Rows {
  GrowList list{0, 0, 0, 0, 0};
  I4* area = hosttest::area<I4>(8);  // a reference area in the host memory
  std::vector<std::vector<I4>> read(I4 width) {
    std::vector<std::vector<I4>> out;
    for (I4 k = 1; k <= list.count; ++k) {
      const I4* r = &growlist::entry<I4>(area, list, k);
      out.emplace_back(r, r + width);
    }
    return out;
  }
  ~Rows() {
    if (list.handle != 0) detes(list.handle);
  }
};

TEST_F(Itm, LecitmAppendsAllOrTheShownDependents) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 word = 0;
  lecivi(box.faces[2], word);
  veeshp(0, word);
  modvis(box.faces[2], word);
  I4* area = hosttest::area<I4>(4);
  GrowList list{0, 0, 0, 0, 2};
  I4 ier = -1;
  ASSERT_EQ(lecitm(box.volume, 0, area, list, ier), 0);
  ASSERT_EQ(list.count, 6);
  EXPECT_GE(list.capacity, 6);
  for (I4 k = 1; k <= 6; ++k) EXPECT_EQ(growlist::entryAtPosition<I4>(area, list, k), box.faces[k - 1]);
  ASSERT_EQ(lecitm(box.volume, 1, area, list, ier), 0);
  EXPECT_EQ(list.count, 11);
  EXPECT_EQ(growlist::entryAtPosition<I4>(area, list, 9), box.faces[3]);  // face 3 (hidden) skipped
  const GrowList before = list;
  EXPECT_EQ(lecitm(box.faces[0] == 0 ? 0 : hostmodel::point({0, 0, 0}), 0, area, list, ier), 0);  // no dependents
  EXPECT_EQ(list.count, before.count);
  detes(list.handle);
}

TEST_F(Itm, LecitmKeepsTheCapacityWhenTheGrowthIsRefused) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4* area = hosttest::area<I4>(4);
  GrowList list{0, 0, 0, 0, 2};
  hosttest::refuseAllocation(1);
  I4 ier = -1;
  EXPECT_EQ(lecitm(box.volume, 0, area, list, ier), 1);
  hosttest::refuseAllocation(0);
  EXPECT_EQ(ier, 36);
  EXPECT_EQ(list.capacity, 0);
  EXPECT_EQ(list.count, 0);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "LECITM;");
  EXPECT_EQ(t->code, 1036);
}

TEST_F(Itm, LecitmRefusingEachAllocation) {
  hostmodel::Box box;
  I4* area = nullptr;
  GrowList list{};
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        area = hosttest::area<I4>(4);
        list = GrowList{0, 0, 0, 0, 2};
      },
      [&] {
        I4 ier = 0;
        lecitm(box.volume, 1, area, list, ier);
        if (list.handle != 0) detes(list.handle);
        return ier;
      },
      36);
}

TEST_F(Itm, ItmredvFindsThePartMeetingTheReference) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  const I4 itm = itmOf({a.volume, b.volume});
  // The reference: the line element of an edge of b's face 0.
  const I4 line = ownerOf(geometryOf(b.edges[0][0]));
  ASSERT_NE(line, 0);
  I4 components[2] = {}, ier = -1;
  EXPECT_EQ(itmredv2(num(itm), num(line), 2, components, ier), 0);
  EXPECT_EQ(ier, 0);
  // the two faces of b that hold that edge
  std::set<I4> found = {components[0], components[1]};
  std::set<I4> holders;
  for (int f = 0; f < 6; ++f)
    for (I4 e : b.edges[f])
      if (geometryOf(e) == geometryOf(b.edges[0][0])) holders.insert(num(b.faces[f]));
  EXPECT_EQ(found, holders);
  // a reference no part meets
  const auto c = hostmodel::box({6, 0, 0}, {7, 1, 1});
  EXPECT_EQ(itmredv2(num(itm), num(ownerOf(geometryOf(c.edges[0][0]))), 2, components, ier), 1);
  EXPECT_EQ(ier, 27);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, 1027);
  EXPECT_EQ(t->text, "ITMREDV2;");
}

TEST_F(Itm, ItmlimChoosesThePartAndLeavesTheCallersElementOnFailure) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  const I4 itm = itmOf({a.volume, b.volume});
  I4* area = hosttest::area<I4>(4);
  // The network of the part holding the face: one group, the face's four neighbours.
  I4 element = num(itm), ier = -1;
  I4 references[2] = {num(b.faces[1]), 0};
  GrowList result{5, 5, 5, 5, 5};
  EXPECT_EQ(itmlim(element, references, 1, area, result, ier), 0) << ier;
  EXPECT_EQ(element, num(b.volume));  // the part holding the face
  ASSERT_NE(result.handle, 0);
  EXPECT_EQ(result.kind, 2);
  EXPECT_EQ(growlist::entry<I4>(area, result, 0), 1);  // the group count, before the raised start
  EXPECT_EQ(growlist::entry<I4>(area, result, 1), 4);
  detes(result.handle);
  // A reference no part holds or meets: stage 4, and the caller's element unchanged.
  const auto c = hostmodel::box({6, 0, 0}, {7, 1, 1});
  element = num(itm);
  references[0] = num(c.faces[0]);
  EXPECT_EQ(itmlim(element, references, 1, area, result, ier), 1);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(element, num(itm));
  references[0] = num(ownerOf(geometryOf(c.edges[0][0])));
  EXPECT_EQ(itmlim(element, references, 1, area, result, ier), 1);
  EXPECT_EQ(element, num(itm));
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 4027);
}

TEST_F(Itm, SoorfaGivesTheEdgeSensesOfAFace) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 senses[4] = {}, ier = -1;
  const std::int8_t yes = -1, no = 0;
  soorfa(0, 4, box.faces[0], yes, senses, ier);
  EXPECT_EQ(ier, 0);
  // face x = 0 runs through (0,0,0), (0,0,1), (0,1,1), (0,1,0); each edge from its lower
  // corner to its higher, so the last two against the loop
  EXPECT_EQ(std::vector<I4>(senses, senses + 4), (std::vector<I4>{1, 1, -1, -1}));
  soorfa(0, 3, box.faces[0], yes, senses, ier);
  EXPECT_EQ(ier, 161);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 16104);
  soorfa(0, 4, box.faces[0], no, senses, ier);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Itm, ToarxgGivesEachSharedCurveOnce) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  // A: face x = 0; B: faces y = 0 (listed twice), y = 1, z = 0 and z = 1
  const std::vector<I4> a = {num(box.faces[0])};
  const std::vector<I4> b = {num(box.faces[2]), num(box.faces[2]), num(box.faces[3]), num(box.faces[4]),
                             num(box.faces[5])};
  Rows rows;
  I4 ier = -1;
  toarxg(4, a.data(), 1, 1, nullptr, 0, 0, 1, b.data(), 1, 1, nullptr, 0, 0, 5, rows.area, rows.list, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(rows.list.kind, -16);
  const auto r = rows.read(4);
  ASSERT_EQ(r.size(), 4u);
  // the A face's sense x its edge's sense: face x = 0 runs its edges on y = 0 and z = 1 their
  // own way (lower corner to higher), those on y = 1 and z = 0 against it
  std::map<I4, I4> expected;
  for (const auto& [f, sense] : std::vector<std::pair<int, I4>>{{2, 1}, {5, 1}, {3, -1}, {4, -1}})
    expected[num(ownerOf(geometryOf(sharedEdge(box, 0, f))))] = sense;
  std::map<I4, I4> curves;
  for (const auto& row : r) {
    curves[row[0]] = row[3];
    EXPECT_EQ(row[1], a[0]);
  }
  EXPECT_EQ(curves, expected);  // each curve's owner, the line element, with its sense
  EXPECT_EQ(hosttest::liveTableCount(), 1u);  // the row list's table
}

TEST_F(Itm, ToarxgMergesSiblingsOnlyWhenTheOwnerTakesThem) {
  struct Case {
    const char* what;
    bool owner;
    std::size_t rows;
  };
  for (const Case& c : std::vector<Case>{{"no owner: both curves stay", false, 2},
                                         {"a composite owner: one row", true, 1}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
    const I4 g1 = geometryOf(sharedEdge(box, 0, 2)), g2 = geometryOf(sharedEdge(box, 0, 4));
    // Take both curves off their line elements and put them on one chain 122.
    for (I4 g : {g1, g2}) supchn(122, ownerOf(g));
    cdb::joinRing(122, g2, g1);
    cdb::NewElement composite;
    composite.type = 12;
    const I4 owner = c.owner ? make(composite) : 0;
    if (c.owner) cdb::joinRing(122, owner, g1);
    const std::vector<I4> a = {num(box.faces[0])}, b = {num(box.faces[2]), num(box.faces[4])};
    Rows rows;
    I4 ier = -1;
    toarxg(3, a.data(), 1, 1, nullptr, 0, 0, 1, b.data(), 1, 1, nullptr, 0, 0, 2, rows.area, rows.list, ier);
    ASSERT_EQ(ier, 0);
    const auto r = rows.read(3);
    ASSERT_EQ(r.size(), c.rows);
    if (c.owner) {
      EXPECT_EQ(r[0][0], num(owner));
    } else {
      EXPECT_EQ((std::set<I4>{r[0][0], r[1][0]}), (std::set<I4>{num(g1), num(g2)}));
    }
  }
}

TEST_F(Itm, ToarxgRefusingEachAllocation) {
  hostmodel::Box box;
  std::vector<I4> a, b;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        a.clear();
        b.clear();
        for (int f = 0; f < 3; ++f) a.push_back(num(box.faces[f]));
        for (int f = 3; f < 6; ++f) b.push_back(num(box.faces[f]));
      },
      [&] {
        Rows rows;
        I4 ier = 0;
        toarxg(4, a.data(), 1, 1, nullptr, 0, 0, 3, b.data(), 1, 1, nullptr, 0, 0, 3, rows.area, rows.list, ier);
        if (ier == 0 && hosttest::refusalGiven()) {
          // the list grew without its margin on the second request: no failure
          EXPECT_EQ(rows.list.count, 8);  // the edges between the two halves of the box
          return 36;
        }
        return ier;
      },
      36);
}

TEST_F(Itm, ItmxfaOrdersTheSharedCurvesWithTheirSenses) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto other = hostmodel::box({3, 0, 0}, {4, 1, 1});
  const I4 itm = itmOf({other.volume, a.volume});
  const std::vector<I4> faces = {num(a.faces[0])};
  const std::vector<I4> others = {num(a.faces[2]), num(a.faces[3])};
  I4* curveArea = hosttest::area<I4>(2);
  I4* senseArea = hosttest::area<I4>(2);
  GrowList curves{}, senses{};
  I4 ier = -1;
  ASSERT_EQ(itmxfa(num(itm), faces.data(), 1, others.data(), 2, curveArea, curves, senseArea, senses, ier), 0);
  ASSERT_EQ(curves.count, 2);
  ASSERT_EQ(senses.count, 2);
  // face x = 0 runs its edge on y = 0 its own way, the one on y = 1 against it
  std::map<I4, I4> got, expected;
  for (I4 k = 1; k <= 2; ++k)
    got[growlist::entryAtPosition<I4>(curveArea, curves, k)] = growlist::entryAtPosition<I4>(senseArea, senses, k);
  for (const auto& [f, sense] : std::vector<std::pair<int, I4>>{{2, 1}, {3, -1}})
    expected[num(ownerOf(geometryOf(sharedEdge(a, 0, f))))] = sense;
  EXPECT_EQ(got, expected);
  detes(curves.handle);
  detes(senses.handle);
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(Itm, ItmxfaOrdersTheTopAgainstTheSidesAsOneChain) {
  // Face 5 of the box (z = 1) against the four sides: its four edges, each curve beginning
  // where the one before it ends (in the sense given), the senses those of the top.
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto other = hostmodel::box({3, 0, 0}, {4, 1, 1});
  const I4 itm = itmOf({other.volume, a.volume});
  I4 top = 0;
  for (int f = 0; f < 6; ++f) {
    R8 ends[6];
    I4 e = 0, zHigh = 0;
    for (I4 edge : a.edges[std::size_t(f)])
      if (tmnext(edge, ends, e) == 0 && ends[2] > 0.5 && ends[5] > 0.5) ++zHigh;
    if (zHigh == 4) top = f;
  }
  std::vector<I4> sides;
  for (int f = 0; f < 6; ++f)
    if (sharedEdge(a, top, f) != 0 && f != top) sides.push_back(num(a.faces[std::size_t(f)]));
  ASSERT_EQ(sides.size(), 4u);
  const std::vector<I4> faces = {num(a.faces[std::size_t(top)])};
  I4* curveArea = hosttest::area<I4>(2);
  I4* senseArea = hosttest::area<I4>(2);
  GrowList curves{}, senses{};
  I4 ier = -1;
  ASSERT_EQ(itmxfa(num(itm), faces.data(), 1, sides.data(), 4, curveArea, curves, senseArea, senses, ier), 0) << ier;
  ASSERT_EQ(curves.count, 4);
  std::vector<std::array<R8, 6>> ends;
  for (I4 k = 1; k <= 4; ++k) {
    I4 pointer = 0, e = 0;
    giucnz(growlist::entryAtPosition<I4>(curveArea, curves, k), pointer, e);
    std::array<R8, 6> p{};
    ASSERT_EQ(tmnext(pointer, p.data(), e), 0);
    if (growlist::entryAtPosition<I4>(senseArea, senses, k) == -1) {
      for (int c = 0; c < 3; ++c) std::swap(p[std::size_t(c)], p[std::size_t(c + 3)]);
    }
    ends.push_back(p);
  }
  // consecutive: the chain closes round the top, the senses running one way along it
  const auto meets = [&](std::size_t k, std::size_t from, std::size_t to) {
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(ends[k][from + c] - ends[(k + 1) % 4][to + c]) > 1e-9) return false;
    return true;
  };
  bool forward = true, backward = true;
  for (std::size_t k = 0; k < 4; ++k) {
    forward = forward && meets(k, 3, 0);
    backward = backward && meets(k, 0, 3);
  }
  EXPECT_TRUE(forward || backward);
  detes(curves.handle);
  detes(senses.handle);
}

TEST_F(Itm, ItmxfaFailures) {
  const auto a = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto b = hostmodel::box({3, 0, 0}, {4, 1, 1});
  I4* area = hosttest::area<I4>(4);
  GrowList curves{}, senses{};
  struct Case {
    const char* what;
    I4 element;
    std::vector<I4> faces;
    I4 code;
  };
  const I4 itm = itmOf({a.volume});
  for (const Case& c : std::vector<Case>{{"an unknown element", 99999, {num(a.faces[0])}, 1027},
                                         {"no part holds the first face", num(itm), {num(b.faces[0])}, 12027},
                                         {"an A face not of the element", num(a.volume), {num(b.faces[0])}, 10027}}) {
    SCOPED_TRACE(c.what);
    const I4 others[1] = {num(a.faces[1])};
    I4 ier = -1;
    EXPECT_EQ(itmxfa(c.element, c.faces.data(), 1, others, 1, area, curves, area, senses, ier), 1);
    EXPECT_EQ(ier, 27);
    EXPECT_EQ(curves.handle, 0);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    EXPECT_EQ(hosttest::liveTableCount(), 0u);
  }
}

TEST_F(Itm, ItmxfaRefusingEachAllocation) {
  hostmodel::Box box;
  I4 *curveArea = nullptr, *senseArea = nullptr;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        box = hostmodel::box({0, 0, 0}, {1, 1, 1});
        curveArea = hosttest::area<I4>(2);
        senseArea = hosttest::area<I4>(2);
      },
      [&] {
        const I4 faces[2] = {num(box.faces[0]), num(box.faces[1])};
        const I4 others[2] = {num(box.faces[2]), num(box.faces[4])};
        GrowList curves{}, senses{};
        I4 ier = 0;
        itmxfa(num(box.volume), faces, 2, others, 2, curveArea, curves, senseArea, senses, ier);
        const I4 found = curves.count;
        for (GrowList* l : {&curves, &senses})
          if (l->handle != 0) detes(l->handle);
        if (ier == 0 && hosttest::refusalGiven()) {
          // a list grew without its margin on the second request: no failure
          EXPECT_EQ(found, 4);
          return 36;
        }
        return ier == 27 ? 36 : ier;  // the sense table and the steps below answer 27
      },
      36);
}

// Zone 45 of an nu x nv grid with creases after the given columns and rows.
boxfx::Words zone45(I4 nu, I4 nv, const std::vector<I4>& columns, const std::vector<I4>& rows) {
  boxfx::Words z(std::size_t(4 + nu + nv), 0);
  rec::setI16(z.data(), 0, I2(nu));
  rec::setI16(z.data(), 2, I2(nv));
  for (I4 i : columns) rec::setF64w(z.data(), 6 + i, 1.0);
  for (I4 j : rows) rec::setF64w(z.data(), 6 + nu - 1 + j, 1.0);
  return z;
}

TEST_F(Itm, SurlisCutsTheGridIntoBlocks) {
  struct Case {
    const char* what;
    I4 nu, nv;
    std::vector<I4> columns, rows;
    std::vector<std::array<I4, 4>> blocks;
  };
  for (const Case& c : std::vector<Case>{
           {"5 x 4, cut after u 2, 4 and v 2",
            5,
            4,
            {2, 4},
            {2},
            {{1, 2, 1, 2}, {3, 4, 1, 2}, {5, 5, 1, 2}, {1, 2, 3, 4}, {3, 4, 3, 4}, {5, 5, 3, 4}}},
           {"1 x 1", 1, 1, {}, {}, {{1, 1, 1, 1}}},
           {"no crease", 3, 2, {}, {}, {{1, 3, 1, 2}}}}) {
    SCOPED_TRACE(c.what);
    host::reset();
    const I4 s = hostmodel::surface(boxfx::flatGridRecord(c.nu, c.nv), {}, zone45(c.nu, c.nv, c.columns, c.rows));
    I4* area = hosttest::area<I4>(2);
    GrowList blocks{0, 0, 0, 0, 0};
    I4 ier = -1;
    surlis(0, num(s), 0.0, area, blocks, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(blocks.kind, -40);
    ASSERT_EQ(blocks.count, I4(c.blocks.size()));
    for (I4 k = 1; k <= blocks.count; ++k) {
      const auto b = growlist::entry<rec::UvBox>(area, blocks, k);
      EXPECT_EQ((std::array<I4, 4>{b.uCellMin, b.uCellMax, b.vCellMin, b.vCellMax}), c.blocks[std::size_t(k - 1)]);
      EXPECT_EQ(b.uMin, 0.0);
      EXPECT_EQ(b.uMax, 1.0);
      EXPECT_EQ(b.vMax, 1.0);
    }
    EXPECT_EQ(blocks.capacity, c.nu * c.nv);
    detes(blocks.handle);
    // a list of kind -40 with room for more than the grid is used where it is
    blocks = GrowList{0, 0, 0, 0, -40};
    ASSERT_EQ(sorall(area, blocks, c.nu * c.nv + 1, 0, ier), 0);
    const I4 handle = blocks.handle;
    surlis(1, num(s), 0.5, area, blocks, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(blocks.handle, handle);
    EXPECT_EQ(blocks.count, I4(c.blocks.size()));
    detes(blocks.handle);
  }
}

TEST_F(Itm, SurlisRefusals) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const I4 noZone = hostmodel::surface(boxfx::flatGridRecord(2, 2));
  I4* area = hosttest::area<I4>(2);
  GrowList blocks{0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    I4 number, code;
  };
  for (const Case& c : std::vector<Case>{
           {"unknown", 99999, 2701}, {"a plane", num(box.planes[0]), 2702}, {"no zone 45", num(noZone), 2704}}) {
    SCOPED_TRACE(c.what);
    I4 ier = -1;
    surlis(0, c.number, 0.0, area, blocks, ier);
    EXPECT_EQ(ier, 27);
    const auto* t = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "SURLIS;");
    EXPECT_EQ(t->code, c.code);
  }
  I4 s = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        s = hostmodel::surface(boxfx::flatGridRecord(3, 3), {}, zone45(3, 3, {1}, {2}));
        area = hosttest::area<I4>(2);
        blocks = GrowList{0, 0, 0, 0, 0};
      },
      [&] {
        I4 ier = 0;
        surlis(0, num(s), 0.0, area, blocks, ier);
        if (blocks.handle != 0) detes(blocks.handle);
        return ier;
      },
      36);
}

TEST_F(Itm, SoorfaRefusingEachAllocation) {
  I4 face = 0;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        host::reset();
        face = hostmodel::box({0, 0, 0}, {1, 1, 1}).faces[0];
      },
      [&] {
        I4 senses[4] = {}, ier = 0;
        const std::int8_t yes = -1;
        soorfa(0, 4, face, yes, senses, ier);
        return ier;
      },
      36);
}

}  // namespace
