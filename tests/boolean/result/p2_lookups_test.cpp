// The lookups a face split keeps (p2::SplitLookups): the uses by their end labels against a
// scan of the use table, and the routines that read them (iss211, iss213, iss219) giving
// the same answers and leaving the same tables with the lookups as without, on graphs laid
// by hand.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "boolean/result/fixture.h"
#include "boolean/result/p2_internal.h"

namespace {

class Lookups : public p2test::HandLaidGraph {
 protected:
  // An edge of FAC record `record` holding use `k`, with one vertex record at each end.
  I4 edgeOf(I4 record, I4 k) {
    const I4 e = edge(vertex(1), vertex(1));
    wb::are(e).I4ANF = record;
    wb::are(e).IAZT = k;
    wb::pnt(wb::are(e).I4AEX1).I4PARE = e;
    wb::pnt(wb::are(e).I4AEX2).I4PARE = e;
    return e;
  }
  static std::vector<std::byte> bytes(const void* p, std::size_t size) {
    std::vector<std::byte> out(size);
    std::memcpy(out.data(), p, size);
    return out;
  }
};

// Every label's uses, ascending and each once, as a scan of the table finds them: labels
// shared by many uses, by the first and the last use only, by both ends of one use, an end
// outside PNT (label 0), and labels no use has.
TEST_F(Lookups, UsesByLabelMatchAScan) {
  const I4 a = vertex(7), a2 = vertex(7), b = vertex(3), c = vertex(9), z = vertex(11), z2 = vertex(11);
  const I4 blank = vertex(0), lone = vertex(5);
  (void)lone;
  struct Case {
    const char* name;
    std::vector<std::pair<I4, I4>> ends;  // of each use's edge
  };
  const std::vector<Case> cases = {
      {"one use", {{a, b}}},
      {"first and last only", {{z, b}, {b, c}, {c, b}, {b, c}, {c, z2}}},
      {"many at one label, closed edges", {{a, a2}, {a, b}, {b, a2}, {a2, a}, {c, a}, {a, c}, {b, b}}},
      {"ends outside PNT", {{0, a}, {b, 0}, {0, 0}, {blank, c}}},
      {"a long table",
       [&] {
         std::vector<std::pair<I4, I4>> ends;
         const I4 vs[] = {a, b, c, z, a2, z2, blank};
         for (I4 k = 0; k < 200; ++k) ends.emplace_back(vs[k % 7], vs[(3 * k + 1) % 7]);
         return ends;
       }()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<SplitEdgeUse> uses;
    for (const auto& [from, to] : k.ends) uses.push_back(use(edge(from, to), 0, 1));
    const I4 total = I4(uses.size());
    const p2::SplitLookups lookups(uses.data(), total, 0, labels.data());
    for (const I4 label : {0, 3, 5, 7, 9, 11, 1, 12, -1}) {
      SCOPED_TRACE(label);
      std::vector<I4> scan;
      for (I4 m = 1; m <= total; ++m) {
        const AreRecord& e = wb::are(uses[std::size_t(m - 1)].edge);
        if (p2::labelOf(labels.data(), e.I4AEX1) == label || p2::labelOf(labels.data(), e.I4AEX2) == label)
          scan.push_back(m);
      }
      std::vector<I4> found;
      const auto [first, end] = lookups.usesAt(label);
      for (auto p = first; p != end; ++p) found.push_back(p2::SplitLookups::use(*p));
      EXPECT_EQ(found, scan);
    }
  }
  // Only the split's own tables and counts reach them, and only while they live.
  std::vector<SplitEdgeUse> uses = {use(edge(a, b), 0, 1)}, others = uses;
  {
    const p2::SplitLookups lookups(uses.data(), 1, 0, labels.data());
    EXPECT_EQ(p2::SplitLookups::of(uses.data(), 1, 0), &lookups);
    EXPECT_EQ(p2::SplitLookups::of(uses.data(), 0, 0), nullptr);
    EXPECT_EQ(p2::SplitLookups::of(others.data()), nullptr);
  }
  EXPECT_EQ(p2::SplitLookups::of(uses.data()), nullptr);
}

// iss211 classes each insertion alike with and without the lookups: hanging, touching
// nothing, closed, closing a region, a bridge relabelling, uses not eligible (not yet placed,
// another split face), labels met at the first and last uses, and an end without label.
TEST_F(Lookups, InsertionsAlike) {
  const I4 a = vertex('A'), b = vertex('B'), c = vertex('C'), h1 = vertex('H'), h2 = vertex('I');
  const I4 d = vertex('D'), d2 = vertex('D'), e = vertex('E'), x = vertex('X'), blank = vertex(0);
  const I4 ab = edge(a, b), bc = edge(b, c), ca = edge(c, a), hi = edge(h1, h2), ih = edge(h2, h1);
  const I4 dx = edge(d, x);
  struct Case {
    const char* name;
    I4 from, to, k, kPrev;
    I4 event;
  };
  // Uses 1 to 5 the loops (A B C component 1, H I component 2), 6 and 7 the first uses of
  // the edge under test and of D X, 8 and 9 their second uses.
  const std::vector<Case> cases = {
      {"hangs on the outer loop", a, d, 6, 5, 3},
      {"touches nothing", d, e, 6, 5, 0},
      {"closed, touching nothing", d, d2, 6, 5, 10},
      {"joins two vertices of one component", a, c, 6, 5, 1},
      {"closed on a vertex", b, b, 6, 5, 11},
      {"a bridge to the hole", a, h1, 6, 5, 2},
      {"D X not yet placed", x, e, 6, 5, 0},
      {"D X placed before", x, e, 7, 6, 3},
      {"the last loop use", h2, e, 6, 5, 3},
      {"an end without label", a, blank, 6, 5, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const I4 cut = edge(k.from, k.to);
    const std::vector<SplitEdgeUse> laid = {use(ab, 0, 1),  use(bc, 0, 1), use(ca, 0, 1),  use(hi, 0, 2), use(ih, 0, 2),
                                            use(cut, 1, 0), use(dx, 1, 3), use(cut, 1, 0), use(dx, 1, 3)};
    struct Run {
      I4 result, counter, event, component, ier;
      std::vector<std::byte> table;
    };
    auto run = [&](bool indexed) {
      std::vector<SplitEdgeUse> uses = laid;
      if (k.k == 7) std::swap(uses[5], uses[6]), std::swap(uses[7], uses[8]);
      std::optional<p2::SplitLookups> lookups;
      if (indexed) lookups.emplace(uses.data(), 5, 2, labels.data());
      Run r{0, 3, -1, -1, -1, {}};
      r.result = iss211(k.k, 5, 2, k.kPrev, uses.data(), labels.data(), r.counter, r.event, r.component, r.ier);
      r.table = bytes(uses.data(), uses.size() * sizeof(SplitEdgeUse));
      return r;
    };
    const Run plain = run(false), indexed = run(true);
    if (k.event >= 0) {
      EXPECT_EQ(plain.result, 0);
      EXPECT_EQ(plain.event, k.event);
    } else {
      EXPECT_EQ(plain.result, 1);
      EXPECT_EQ(plain.ier, 23);
    }
    EXPECT_EQ(indexed.result, plain.result);
    EXPECT_EQ(indexed.ier, plain.ier);
    EXPECT_EQ(indexed.event, plain.event);
    EXPECT_EQ(indexed.component, plain.component);
    EXPECT_EQ(indexed.counter, plain.counter);
    EXPECT_EQ(indexed.table, plain.table);
  }
}

// iss213 takes the same next use with and without the lookups: the first eligible one in
// index order at the far vertex, passing over uses of another face or component, excluded
// or walked ones, directions that do not fit, second uses on the first walk, and a far end
// the walk already reached; none at a vertex nothing else meets.
TEST_F(Lookups, WalkStepsAlike) {
  const I4 a = vertex('A'), b = vertex('B'), c = vertex('C'), d = vertex('D'), e = vertex('E');
  const I4 ab = edge(a, b), bc = edge(b, c), cd = edge(c, d), bd = edge(b, d), db = edge(d, b), be = edge(b, e);
  const I4 eb = edge(e, b), dd = edge(d, d);
  struct Case {
    const char* name;
    std::vector<SplitEdgeUse> uses;
    I4 cur, walk, nLoopUses, nCut;
    I4 next;
  };
  const std::vector<Case> cases = {
      {"the first in index order", {use(ab, 0, 1, 1, 1, 2), use(bc, 0, 1, 1, 1), use(bd, 0, 1, 1, 1)}, 1, 1, 3, 0, 2},
      {"passing over another face and component, excluded and walked uses",
       {use(bc, 0, 1, 2, 1), use(bc, 0, 2, 1, 1), use(bc, 0, 1, 1, 1, -1), use(bc, 0, 1, 1, 1, 2),
        use(ab, 0, 1, 1, 1, 2), use(bd, 0, 1, 1, 1)},
       5, 1, 6, 0, 6},
      {"directions", {use(ab, 0, 1, 1, 1, 2), use(db, 0, 1, 1, 1), use(db, 0, 1, 1, -1)}, 1, 1, 3, 0, 3},
      {"a free cutting edge either way, closed edges",
       {use(ab, 0, 1, 1, 1, 2), use(dd, 0, 1, 1, 1), use(eb, 1, 1, 1, 0), use(eb, 1, 1, 1, 0)}, 1, 1, 2, 1, 3},
      {"second uses wait for the second walk",
       {use(ab, 0, 1, 1, 1, 2), use(cd, 1, 1, 1, 0), use(cd, 1, 1, 1, 0), use(cd, 1, 1, 1, 0), use(be, 1, 1, 1, 0)},
       1, 1, 1, 2, 0},
      {"the second walk takes them", {use(ab, 0, 1, 1, 1, 2), use(cd, 1, 1, 1, 0), use(be, 1, 1, 1, 0, 1)}, 1, 2, 1, 1,
       3},
      {"a far end already reached",
       {use(cd, 0, 1, 1, -1, 2), use(ab, 0, 1, 1, 1, 2), use(bc, 0, 1, 1, 1), use(bd, 0, 1, 1, 1)}, 2, 1, 4, 0, 4},
      {"none at the far vertex", {use(ab, 0, 1, 1, 1, 2), use(cd, 0, 1, 1, 1)}, 1, 1, 2, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<SplitEdgeUse> laid = k.uses;
    if (std::string(k.name) == "a far end already reached") laid[1].walkPrevious = 1;  // D C walked before A B
    auto run = [&](bool indexed, I4& next, I4& direction, I4& ier) {
      std::vector<SplitEdgeUse> uses = laid;
      std::optional<p2::SplitLookups> lookups;
      if (indexed) lookups.emplace(uses.data(), k.nLoopUses, k.nCut, labels.data());
      next = direction = ier = -1;
      return iss213(k.cur, k.walk, k.nLoopUses, k.nCut, uses.data(), labels.data(), next, direction, ier);
    };
    I4 next = 0, direction = 0, ier = 0, next2 = 0, direction2 = 0, ier2 = 0;
    EXPECT_EQ(run(false, next, direction, ier), 0);
    EXPECT_EQ(next, k.next);
    EXPECT_EQ(run(true, next2, direction2, ier2), 0);
    EXPECT_EQ(next2, next);
    EXPECT_EQ(direction2, direction);
    EXPECT_EQ(ier2, ier);
  }
}

// iss219 places the loose cutting edges alike with and without the lookups, by the company
// of their ends: a face met after an edge of F itself, the first of two new faces met and
// then the other (not placed by that end, placed by its other end), an edge placed in a
// later pass through one placed before, edges of another face or not in the graph passed
// over, an open ring, an edge meeting F1 at its first end and F2 at its second; the edge that company cannot place goes to the test, whose failure
// (a new face without loops, IER 23) comes alike.
TEST_F(Lookups, CompanyAlike) {
  constexpr I4 kRecord = 77;
  auto ring = [&](std::vector<I4> points, bool open = false) {
    for (std::size_t k = 0; k < points.size(); ++k)
      wb::pnt(points[k]).I4PEQU = open && k + 1 == points.size() ? 0 : points[(k + 1) % points.size()];
  };
  auto end = [](I4 e, int which) { return which == 0 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; };
  constexpr I4 nLoopUses = 3, nCut = 7, f1 = 2, f2 = 3;
  // Uses 1 and 3 on new face F1, 2 on F2; cutting edges 1 to 7 are uses 4 to 10 (second
  // uses 11 to 17), all loose in F (split face 1).
  const I4 e1 = edgeOf(kRecord, 1), e2 = edgeOf(kRecord, 2), e3 = edgeOf(kRecord, 3);
  std::vector<I4> c;
  for (I4 i = 1; i <= nCut; ++i) c.push_back(edgeOf(kRecord, nLoopUses + i));
  const I4 elsewhere = edgeOf(kRecord + 1, 1), outside = edgeOf(kRecord, 0);
  ring({end(c[0], 0), end(c[1], 1), end(elsewhere, 0)});  // cut 2 (placed after it) only
  ring({end(c[0], 1), end(outside, 0)});
  ring({end(c[1], 0), end(e1, 0)});                // F1
  ring({end(c[2], 0), end(c[3], 1), end(e2, 0)});  // F, then F2
  ring({end(c[3], 0), end(e2, 1), end(c[2], 1)});  // F2, then cut 3
  const I4 e2b = vertex(1);  // a second vertex record of edge 2
  wb::pnt(e2b).I4PARE = e2;
  ring({end(c[4], 0), end(e1, 1), e2b, end(e3, 0)});  // F1, then F2
  ring({end(c[4], 1), end(e3, 1)}, true);              // F1, an open ring
  ring({end(c[5], 0), end(elsewhere, 1), end(outside, 1)});
  for (const auto& [which, e] : {std::pair{0, e1}, std::pair{1, e2}}) {
    const I4 p = vertex(1);  // a further vertex record of the edge
    wb::pnt(p).I4PARE = e;
    ring({end(c[6], which), p});
  }
  labels.resize(std::size_t(wb::pntTable().NBX), 0);

  std::vector<SplitEdgeUse> laid;
  for (const I4 e : {e1, e2, e3}) laid.push_back(use(e, 0, 1, e == e2 ? f2 : f1, 1));
  for (I4 side = 0; side < 2; ++side)
    for (I4 i = 1; i <= nCut; ++i) {
      SplitEdgeUse u = use(c[std::size_t(i - 1)], 1, 0, 1);
      u.loop = nLoopUses + side * nCut + i;
      laid.push_back(u);
    }
  std::vector<SplitLoop> loopsLaid(std::size_t(nLoopUses + 2 * nCut));
  for (SplitLoop& l : loopsLaid) l.face = 1;
  const std::vector<SplitFace> facesLaid = {{kRecord, -1, 0, 0}, {kRecord, -1, 0, 0}, {kRecord, -1, 1, 0}};
  const I4 newFaces[2] = {f1, f2};
  struct Run {
    I4 result, ier;
    std::vector<I4> faces;
    std::vector<std::byte> tables;
  };
  auto run = [&](bool indexed) {
    std::vector<SplitEdgeUse> uses = laid;
    std::vector<SplitLoop> loops = loopsLaid;
    std::vector<SplitFace> faces = facesLaid;
    std::optional<p2::SplitLookups> lookups;
    if (indexed) lookups.emplace(uses.data(), nLoopUses, nCut, labels.data());
    Run r{0, -1, {}, {}};
    r.result = iss219(nLoopUses, nCut, uses.data(), 1, newFaces, loops.data(), p2::SpareLoops{}, faces.data(), r.ier);
    for (I4 i = 1; i <= nCut; ++i) r.faces.push_back(uses[std::size_t(nLoopUses + i - 1)].face);
    r.tables = bytes(uses.data(), uses.size() * sizeof(SplitEdgeUse));
    const std::vector<std::byte> l = bytes(loops.data(), loops.size() * sizeof(SplitLoop));
    r.tables.insert(r.tables.end(), l.begin(), l.end());
    return r;
  };
  const Run plain = run(false), indexed = run(true);
  EXPECT_EQ(plain.faces, (std::vector<I4>{f1, f1, f2, f2, f1, 1, f1}));
  EXPECT_EQ(plain.result, 1);
  EXPECT_EQ(plain.ier, 23);
  EXPECT_EQ(indexed.result, plain.result);
  EXPECT_EQ(indexed.ier, plain.ier);
  EXPECT_EQ(indexed.faces, plain.faces);
  EXPECT_EQ(indexed.tables, plain.tables);
}

// iss219's passes by company against plain passes written here (every cutting edge visited
// at every pass, its company read from its ends' rings), with and without the lookups:
// chains placed one edge a pass from the last cutting edge back to the first, a chain
// placed in one pass, edges of another face or on a cycle between them, an end meeting both
// new faces, none loose, a company only of other loose edges.  Edges left loose go to the
// test, which fails alike (a new face without loops).
TEST_F(Lookups, PassesAsPlainScans) {
  constexpr I4 kRecord = 77, nLoopUses = 2, f1 = 2, f2 = 3;
  constexpr I4 kF1 = -1, kF2 = -2;  // a further vertex of the loop edge on F1 / F2
  struct Member {
    I4 cut, end;  // cut > 0: end `end` of cutting edge `cut`; else kF1 / kF2
  };
  struct Case {
    const char* name;
    I4 nCut;
    std::vector<std::vector<Member>> rings;
    std::vector<I4> onF1, onCycle;  // cutting edges already on F1, or on a cycle (kind 0)
  };
  const std::vector<Case> cases = {
      {"backward chain, one a pass", 5, {{{5, 1}, {kF1, 0}}, {{4, 1}, {5, 0}}, {{3, 1}, {4, 0}}, {{2, 1}, {3, 0}},
                                         {{1, 1}, {2, 0}}}, {}, {}},
      {"forward chain, one pass", 4, {{{1, 0}, {kF2, 0}}, {{1, 1}, {2, 0}}, {{2, 1}, {3, 0}}, {{3, 1}, {4, 0}}}, {}, {}},
      {"placed and cycle edges between", 7,
       {{{7, 0}, {kF2, 0}}, {{5, 0}, {7, 1}}, {{3, 0}, {5, 1}}, {{1, 0}, {3, 1}}, {{2, 0}, {6, 1}}, {{4, 1}, {6, 0}}},
       {2}, {4}},
      {"an end meeting both faces", 3, {{{1, 0}, {kF1, 0}, {kF2, 0}}, {{2, 0}, {1, 1}}, {{3, 1}, {kF1, 0}}}, {}, {}},
      {"none loose", 3, {{{1, 0}, {kF1, 0}}, {{2, 1}, {3, 0}}}, {1, 3}, {2}},
      {"only loose company", 4, {{{1, 0}, {2, 0}, {3, 1}}, {{4, 0}, {4, 1}}}, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const I4 nCut = k.nCut, total = nLoopUses + 2 * nCut;
    const I4 loopEdges[2] = {edgeOf(kRecord, 1), edgeOf(kRecord, 2)};
    std::vector<I4> c;
    for (I4 i = 1; i <= nCut; ++i) c.push_back(edgeOf(kRecord, nLoopUses + i));
    for (const auto& members : k.rings) {
      std::vector<I4> points;
      for (const Member& m : members) {
        if (m.cut > 0) {
          const I4 e = c[std::size_t(m.cut - 1)];
          points.push_back(m.end == 0 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2);
        } else {
          const I4 p = vertex(1);
          wb::pnt(p).I4PARE = loopEdges[m.cut == kF1 ? 0 : 1];
          points.push_back(p);
        }
      }
      for (std::size_t q = 0; q < points.size(); ++q) wb::pnt(points[q]).I4PEQU = points[(q + 1) % points.size()];
    }
    labels.resize(std::size_t(wb::pntTable().NBX), 0);
    std::vector<SplitEdgeUse> laid = {use(loopEdges[0], 0, 1, f1, 1), use(loopEdges[1], 0, 1, f2, 1)};
    for (I4 side = 0; side < 2; ++side)
      for (I4 i = 1; i <= nCut; ++i) {
        const bool placed = std::count(k.onF1.begin(), k.onF1.end(), i) != 0;
        const bool cycle = std::count(k.onCycle.begin(), k.onCycle.end(), i) != 0;
        SplitEdgeUse u = use(c[std::size_t(i - 1)], cycle ? 0 : 1, 0, placed ? f1 : 1, 0, 2);
        u.loop = nLoopUses + side * nCut + i;
        laid.push_back(u);
      }
    std::vector<SplitLoop> loopsLaid(static_cast<std::size_t>(total));
    for (SplitLoop& l : loopsLaid) l.face = 1;
    const std::vector<SplitFace> facesLaid = {{kRecord, -1, 0, 0}, {kRecord, -1, 0, 0}, {kRecord, -1, 1, 0}};
    const I4 newFaces[2] = {f1, f2};

    // The plain passes.
    std::vector<SplitEdgeUse> plainUses = laid;
    std::vector<SplitLoop> plainLoops = loopsLaid;
    auto company = [&](I4 v, I4 own) {
      I4 candidate = 0;
      auto meet = [&](I4 m) {
        const I4 face = plainUses[std::size_t(m - 1)].face;
        if (candidate == 0) {
          if (face == f1 || face == f2) candidate = face;
        } else if (face != candidate) {
          candidate = -2;
          return false;
        }
        return true;
      };
      for (I4 w = wb::pnt(v).I4PEQU; w != v && w != 0; w = wb::pnt(w).I4PEQU) {
        const I4 x = wb::pnt(w).I4PARE;
        if (x == own || wb::are(x).I4ANF != kRecord) continue;
        const I4 m = wb::are(x).IAZT;
        if (m < 1 || m > total) continue;
        if (!meet(m)) break;
        if (m > nLoopUses && m <= nLoopUses + nCut && !meet(m + nCut)) break;
      }
      return candidate;
    };
    bool leftLoose = false;
    for (bool placed = true; placed;) {
      placed = false;
      bool unplaced = false;
      for (I4 i = 1; i <= nCut; ++i) {
        SplitEdgeUse& u = plainUses[std::size_t(nLoopUses + i - 1)];
        u.state = 0;
        if (u.face != 1 || u.kind != 1) continue;
        I4 target = 0;
        for (const I4 v : {wb::are(u.edge).I4AEX1, wb::are(u.edge).I4AEX2})
          if (target <= 0) target = company(v, u.edge);
        if (target > 0) {
          for (const I4 m : {nLoopUses + i, nLoopUses + nCut + i}) {
            plainUses[std::size_t(m - 1)].face = target;
            plainLoops[std::size_t(plainUses[std::size_t(m - 1)].loop - 1)].face = target;
          }
          placed = true;
        } else {
          unplaced = true;
        }
      }
      leftLoose = unplaced;
      if (!unplaced) break;
    }

    for (const bool indexed : {false, true}) {
      SCOPED_TRACE(indexed ? "with the lookups" : "without");
      std::vector<SplitEdgeUse> uses = laid;
      std::vector<SplitLoop> loops = loopsLaid;
      std::vector<SplitFace> faces = facesLaid;
      std::optional<p2::SplitLookups> lookups;
      if (indexed) lookups.emplace(uses.data(), nLoopUses, nCut, labels.data());
      I4 ier = -1;
      const I4 result = iss219(nLoopUses, nCut, uses.data(), 1, newFaces, loops.data(), p2::SpareLoops{}, faces.data(),
                               ier);
      EXPECT_EQ(result, leftLoose ? 1 : 0);
      EXPECT_EQ(ier, leftLoose ? 23 : 0);
      EXPECT_EQ(bytes(uses.data(), uses.size() * sizeof(SplitEdgeUse)),
                bytes(plainUses.data(), plainUses.size() * sizeof(SplitEdgeUse)));
      EXPECT_EQ(bytes(loops.data(), loops.size() * sizeof(SplitLoop)),
                bytes(plainLoops.data(), plainLoops.size() * sizeof(SplitLoop)));
    }
  }
}

// iss222 builds the same lists with and without the lookups' last loops, when the last loop
// of a list is retired (iss223), moved to another face, moved back, or a middle loop moves.
TEST_F(Lookups, LoopListsAlike) {
  struct Step {
    I4 loop, target, source;  // target 0: the loop retired
  };
  const std::vector<Step> steps = {{1, 2, 1}, {2, 2, 1}, {3, 3, 1}, {4, 2, 1}, {4, 0, 2}, {5, 2, 1}, {2, 3, 2},
                                   {5, 3, 2}, {6, 2, 1}, {5, 2, 3}, {7, 2, 1}, {8, 3, 1}, {6, 3, 2}, {1, 3, 2}};
  constexpr I4 kLoops = 8;
  auto run = [&](bool indexed) {
    std::vector<SplitEdgeUse> uses(1);
    std::vector<SplitLoop> loops(kLoops);
    for (I4 j = 1; j <= kLoops; ++j) loops[std::size_t(j - 1)] = SplitLoop{1, j < kLoops ? j + 1 : 0, 0, 1, j, {}};
    std::vector<SplitFace> faces = {{5, 1, kLoops, 0}, {5, -1, 0, 0}, {5, -1, 0, 0}};
    std::optional<p2::SplitLookups> lookups;
    if (indexed) lookups.emplace(uses.data(), 0, 0, labels.data());
    std::vector<std::vector<I4>> lists;
    for (const Step& k : steps) {
      I4 ier = -1;
      if (k.target == 0)
        EXPECT_EQ(iss223(k.loop, loops.data(), faces.data(), ier), 0);
      else
        EXPECT_EQ(iss222(k.loop, k.target, k.source, uses.data(), kLoops, loops.data(), faces.data(), ier), 0);
      EXPECT_EQ(ier, 0);
      for (I4 f = 1; f <= 3; ++f) {
        std::vector<I4> list;
        for (I4 l = faces[std::size_t(f - 1)].firstLoop; l > 0 && list.size() <= std::size_t(kLoops);
             l = loops[std::size_t(l - 1)].next)
          list.push_back(l);
        list.push_back(-faces[std::size_t(f - 1)].loopCount);
        lists.push_back(list);
      }
    }
    return std::pair{lists, bytes(loops.data(), loops.size() * sizeof(SplitLoop))};
  };
  const auto plain = run(false), indexed = run(true);
  const auto& last = plain.first;
  EXPECT_EQ(last[last.size() - 2], (std::vector<I4>{5, 7, -3}));       // face 2 at the end
  EXPECT_EQ(last[last.size() - 1], (std::vector<I4>{3, 2, 8, 6, 1, -5}));  // face 3
  EXPECT_EQ(indexed.first, plain.first);
  EXPECT_EQ(indexed.second, plain.second);
}

// A face split with enough cutting edges for the lookups: a chord, edges placed by the
// company of their ends (one hanging from the far corner, one from the chord's end) and by
// test (one free), and 63 free circles on either side, each cut off as a disc and left as
// a hole of the half it lies in.
using p2test::Phase2;

TEST_F(Phase2, ManyCuttingEdgesSplitAlike) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const I4 vol = prepare(b.volume);
  const I4 top = p2test::facOf(b.faces[5]);
  const std::array<std::array<R8, 4>, 3> loose = {{{10, 0, 8, 2}, {0, 0, 5, 1}, {2, 7, 3, 8}}};
  auto distance = [](R8 x, R8 y, const std::array<R8, 4>& s) {
    const R8 dx = s[2] - s[0], dy = s[3] - s[1];
    const R8 t = std::clamp(((x - s[0]) * dx + (y - s[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - s[0] - t * dx, y - s[1] - t * dy);
  };
  constexpr R8 r = 0.3;
  std::size_t below = 0, circles = 0;
  for (I4 i = 0; i < 10; ++i)
    for (I4 j = 0; j < 10; ++j) {
      const R8 x = 0.8 + 0.93 * i, y = 0.8 + 0.93 * j;
      if (std::abs(x - y) < 1.2) continue;
      if (std::min({distance(x, y, loose[0]), distance(x, y, loose[1]), distance(x, y, loose[2])}) < 0.6) continue;
      p2test::lone(p2test::cutCircle(top, {x, y, 10}, {1, 0, 0}, {0, 1, 0}, r));
      ++circles;
      if (x > y) ++below;
    }
  ASSERT_EQ(circles, 63u);
  p2test::lone(p2test::cutSegment(top, {0, 0, 10}, {10, 10, 10}));
  std::array<I4, 3> edges{};
  for (std::size_t k = 0; k < 3; ++k)
    edges[k] = p2test::lone(
        p2test::cutSegment(top, {loose[k][0], loose[k][1], 10}, {loose[k][2], loose[k][3], 10}));
  p2test::joinRings();
  EXPECT_EQ(phase2({vol}), 0);
  std::vector<I4> halves, cut;
  for (const I4 f : p2test::volumeFaces(vol)) {
    if (wb::fac(f).IFJELO != bttest::num(b.faces[5])) continue;
    (p2test::faceLoops(f).size() == 1 && p2test::loopEdges(wb::fac(f).I4FLPR).size() == 1 ? cut : halves)
        .push_back(f);
  }
  ASSERT_EQ(halves.size(), 2u);
  EXPECT_EQ(cut.size(), circles);
  for (const I4 d : cut) EXPECT_NEAR(p2test::planarArea(d), p2test::kPi * r * r, 1e-3);
  const I4 lower = wb::are(edges[0]).I4ANF, upper = lower == halves[0] ? halves[1] : halves[0];
  ASSERT_NE(std::find(halves.begin(), halves.end(), lower), halves.end());
  EXPECT_EQ(p2test::faceLoops(lower).size(), 1 + below);
  EXPECT_EQ(p2test::faceLoops(upper).size(), 1 + circles - below);
  EXPECT_NEAR(p2test::planarArea(lower), 50 - R8(below) * p2test::kPi * r * r, 1e-2);
  EXPECT_NEAR(p2test::planarArea(upper), 50 - R8(circles - below) * p2test::kPi * r * r, 1e-2);
  std::vector<I4> held = p2test::cuttingEdges(lower);
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (std::vector<I4>{edges[0], edges[1]}));
  EXPECT_EQ(p2test::cuttingEdges(upper), std::vector<I4>{edges[2]});
  expectSoundAndClose();
}

// The labels read from ARE's first record (p2::EdgeLabels) against labelOf on each end:
// points with labels, without, 0, negative and beyond PNT, ends of both directions.
TEST_F(Lookups, EdgeLabelsAsLabelOf) {
  const I4 a = vertex(7), b = vertex(3), blank = vertex(0);
  const I4 beyond = wb::pntTable().NBX + 1;
  const std::vector<std::pair<I4, I4>> ends = {{a, b}, {b, a}, {a, a}, {blank, b}, {0, a}, {b, -2}, {beyond, a}};
  std::vector<I4> edges;
  for (const auto& [p, q] : ends) {
    const I4 e = edge(vertex(1), vertex(1));
    wb::are(e).I4AEX1 = p;
    wb::are(e).I4AEX2 = q;
    edges.push_back(e);
  }
  const p2::EdgeLabels el(labels.data());
  for (const I4 e : edges) {
    SCOPED_TRACE(e);
    EXPECT_EQ(&el.edge(e), &wb::are(e));
    const I4 first = p2::labelOf(labels.data(), wb::are(e).I4AEX1), second = p2::labelOf(labels.data(), wb::are(e).I4AEX2);
    EXPECT_EQ(el.first(e), first);
    EXPECT_EQ(el.second(e), second);
    EXPECT_EQ(el.far(e, 1), p2::labelOf(labels.data(), p2::farEnd(e, 1)));
    EXPECT_EQ(el.far(e, -1), p2::labelOf(labels.data(), p2::farEnd(e, -1)));
    EXPECT_EQ(el.far(e, 0), second);
  }
  for (const I4 p : {a, b, blank, 0, -2, beyond}) EXPECT_EQ(el.of(p), p2::labelOf(labels.data(), p)) << p;
}

}  // namespace
