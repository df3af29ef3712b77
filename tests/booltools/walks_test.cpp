// The bounded walks of booltools/walks.h: how a ring of points and a face's loops end,
// links out of their tables included.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "booltools/fixture.h"
#include "booltools/walks.h"

namespace {

using namespace bttest;

class Walks : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    load(hostmodel::box({0, 0, 0}, {2, 3, 4}).volume);
    nPnt = wb::pntTable().NBX;
    ASSERT_GE(nPnt, 4);
  }
  I4 nPnt = 0;
};

// A ring of points laid by hand over PNT 1 to 4 (the links I4PEQU of 1, 2, 3, 4), walked
// from 1: its members and its end.
TEST_F(Walks, RingEnds) {
  struct Case {
    const char* name;
    std::vector<I4> links;  // of PNT 1 to 4; a value -1000 stands for NBX + 1
    std::vector<I4> members;
    bt::WalkEnd end;
  };
  const Case cases[] = {
      {"a ring of three", {2, 3, 1, 4}, {2, 3}, bt::WalkEnd::Done},
      {"alone", {1, 2, 3, 4}, {}, bt::WalkEnd::Done},
      {"an open chain", {2, 3, 0, 4}, {2, 3}, bt::WalkEnd::Open},
      {"open at once", {0, 2, 3, 4}, {}, bt::WalkEnd::Open},
      {"a negative link", {2, -3, 1, 4}, {2}, bt::WalkEnd::Broken},
      {"a link beyond PNT", {2, -1000, 1, 4}, {2}, bt::WalkEnd::Broken},
      {"a cycle that misses the start", {2, 3, 4, 2}, {}, bt::WalkEnd::Broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (I4 p = 1; p <= 4; ++p) {
      const I4 link = c.links[std::size_t(p - 1)];
      wb::pnt(p).I4PEQU = link == -1000 ? nPnt + 1 : link;
    }
    std::vector<I4> seen;
    const bt::WalkEnd end = bt::walkRing(1, [&](I4 m) {
      seen.push_back(m);
      return true;
    });
    EXPECT_EQ(end, c.end);
    if (c.end == bt::WalkEnd::Broken && c.members.empty()) {
      EXPECT_GT(seen.size(), 0u);  // the cycle is walked until PNT's count of steps
    } else {
      EXPECT_EQ(seen, c.members);
    }
  }
  // through PNT's last record
  wb::pnt(1).I4PEQU = nPnt;
  wb::pnt(nPnt).I4PEQU = 1;
  {
    std::vector<I4> seen;
    EXPECT_EQ(bt::walkRing(1, [&](I4 m) {
                seen.push_back(m);
                return true;
              }),
              bt::WalkEnd::Done);
    EXPECT_EQ(seen, (std::vector<I4>{nPnt}));
  }
  // a visitor that stops, and a start outside PNT
  for (I4 p = 1; p <= 4; ++p) wb::pnt(p).I4PEQU = p == 4 ? 1 : p + 1;
  std::vector<I4> seen;
  EXPECT_EQ(bt::walkRing(1, [&](I4 m) {
              seen.push_back(m);
              return m != 3;
            }),
            bt::WalkEnd::Stopped);
  EXPECT_EQ(seen, (std::vector<I4>{2, 3}));
  EXPECT_EQ(bt::walkRing(0, [](I4) { return true; }), bt::WalkEnd::Broken);
  EXPECT_EQ(bt::walkRing(nPnt + 1, [](I4) { return true; }), bt::WalkEnd::Broken);
  EXPECT_EQ(bt::walkRing(-2, [](I4) { return true; }), bt::WalkEnd::Broken);
}

// A face's loop with its first edge or a next edge out of ARE is broken; a next edge of 0
// ends the loop.
TEST_F(Walks, FaceEdgeLinks) {
  const I4 face = 1, loop = wb::fac(face).I4FLPR, first = wb::loo(loop).I4LAPR, nAre = wb::areTable().NBX;
  const I4 second = wb::are(first).I4ASUI;
  auto walk = [&](std::vector<I4>& seen) {
    seen.clear();
    return bt::walkFaceEdges(face, false, [&](I4 e, I4) {
      seen.push_back(e);
      return true;
    });
  };
  std::vector<I4> seen;
  ASSERT_EQ(walk(seen), bt::WalkEnd::Done);
  ASSERT_EQ(seen.size(), 4u);
  // one link set in turn to each value: the walk's end and the edges it visits
  struct Case {
    const char* name;
    I4 link;
    bt::WalkEnd end;
    std::size_t visited;
  };
  auto expectEnds = [&](I4& link, const std::vector<Case>& cases) {
    const I4 kept = link;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      link = c.link;
      EXPECT_EQ(walk(seen), c.end);
      EXPECT_EQ(seen.size(), c.visited);
    }
    link = kept;
  };
  // the second edge's next edge, the loop's first edge
  expectEnds(wb::are(second).I4ASUI, {{"0: an open loop", 0, bt::WalkEnd::Done, 2},
                                      {"negative", -5, bt::WalkEnd::Broken, 2},
                                      {"beyond ARE", nAre + 1, bt::WalkEnd::Broken, 2},
                                      {"the first again", first, bt::WalkEnd::Done, 2}});
  expectEnds(wb::loo(loop).I4LAPR, {{"negative", -1, bt::WalkEnd::Broken, 0},
                                    {"beyond ARE", nAre + 1, bt::WalkEnd::Broken, 0},
                                    {"0: no edge", 0, bt::WalkEnd::Done, 0}});
  EXPECT_EQ(wb::loo(loop).I4LAPR, first);
}

// The volume walk against the plain one it replaces (isblvk at every step, as it was
// written before the steps within a domain were taken without it): the same edges, end and
// traces on a box with cutting loops, holes and links spoiled one at a time, in both modes.
TEST_F(Walks, VolumeEdgesAsThePlainCheckedWalk) {
  struct Walked {
    std::vector<I4> edges;
    bt::WalkEnd end = bt::WalkEnd::Done;
    std::vector<std::pair<I4, std::string>> traces;
  };
  auto traces = [] {
    std::vector<std::pair<I4, std::string>> out;
    for (const hostlog::Entry& e : hostlog::entries())
      if (e.kind == hostlog::Kind::Trace) out.emplace_back(e.code, e.text);
    return out;
  };
  auto plain = [&](I4 vol, bool cutting, std::size_t stopAt) {
    hostlog::clear();
    Walked w;
    I4 domain = 0, face = 0, loop = 0, edge = 0, ier = 0;
    for (I4 steps = 0;; ++steps) {
      const I4 end = isblvk(cutting ? 91 : 90, vol, domain, face, loop, edge, edge, ier);
      if (ier != 0) {
        w.end = bt::WalkEnd::Broken;
        break;
      }
      if (end != 0) break;
      if (steps >= wb::areTable().NBX) {
        w.end = bt::WalkEnd::Broken;
        break;
      }
      w.edges.push_back(edge);
      if (w.edges.size() == stopAt) {
        w.end = bt::WalkEnd::Stopped;
        break;
      }
    }
    w.traces = traces();
    return w;
  };
  auto walked = [&](I4 vol, bool cutting, std::size_t stopAt) {
    hostlog::clear();
    Walked w;
    w.end = bt::walkVolumeEdges(vol, cutting, [&](I4 e) {
      w.edges.push_back(e);
      return w.edges.size() != stopAt;
    });
    w.traces = traces();
    return w;
  };
  const I4 vol = 1;
  ASSERT_TRUE(wb::exists(Entity::VOL, vol));
  const I4 nAre = wb::areTable().NBX, nLoo = wb::looTable().NBX, nFac = wb::facTable().NBX;
  ASSERT_GE(nFac, 6);
  // Faces 2 and 4 take the loops of faces 5 and 6 as cutting loops; face 3 an empty one.
  const I4 loop5 = wb::fac(5).I4FLPR, loop6 = wb::fac(6).I4FLPR, loop3 = wb::fac(3).I4FLPR;
  const I4 edge1 = wb::loo(wb::fac(1).I4FLPR).I4LAPR, edge2 = wb::are(edge1).I4ASUI;
  const I4 first2 = wb::loo(wb::fac(2).I4FLPR).I4LAPR;
  auto cuttingLoops = [=] {
    wb::fac(2).I4FCOU = loop5;
    wb::fac(4).I4FCOU = loop6;
  };
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"sound", [] {}},
      {"cutting loops", cuttingLoops},
      {"an empty cutting loop",
       [=] {
         cuttingLoops();
         wb::fac(3).I4FCOU = wb::fac(6).I4FLPR;
         wb::loo(loop6).I4LAPR = 0;
       }},
      {"a hole after the first loop", [=] { wb::loo(wb::fac(1).I4FLPR).I4LSUI = loop3; }},
      {"a cutting loop and a hole", [=] {
         cuttingLoops();
         wb::loo(wb::fac(2).I4FLPR).I4LSUI = loop3;
       }},
      {"next edge 0", [=] { wb::are(edge2).I4ASUI = 0; }},
      {"next edge negative", [=] { wb::are(edge2).I4ASUI = -3; }},
      {"next edge beyond ARE", [=] { wb::are(edge2).I4ASUI = nAre + 1; }},
      {"next edge the cutting loop's first", [=] {
         cuttingLoops();
         wb::are(wb::are(first2).I4ASUI).I4ASUI = wb::loo(loop5).I4LAPR;
       }},
      {"next loop negative", [=] { wb::loo(wb::fac(1).I4FLPR).I4LSUI = -2; }},
      {"next loop beyond LOO", [=] { wb::loo(wb::fac(1).I4FLPR).I4LSUI = nLoo + 1; }},
      {"a hole's first edge beyond ARE", [=] {
         wb::loo(wb::fac(1).I4FLPR).I4LSUI = loop3;
         wb::loo(loop3).I4LAPR = nAre + 2;
       }},
      {"the loop after the cutting loop beyond LOO", [=] {
         cuttingLoops();
         wb::fac(2).I4FLPR = nLoo + 1;
       }},
      {"next face negative", [] { wb::fac(1).I4FSUI = -1; }},
      {"next face 0", [] { wb::fac(3).I4FSUI = 0; }},
      {"next face beyond FAC", [=] { wb::fac(1).I4FSUI = nFac + 1; }},
      {"next face's cutting loop negative", [] { wb::fac(2).I4FCOU = -3; }},
      {"next face's cutting loop beyond LOO", [=] { wb::fac(2).I4FCOU = nLoo + 1; }},
      {"next face's first loop beyond LOO", [=] { wb::fac(2).I4FLPR = nLoo + 1; }},
      {"next face's first loop 0", [] { wb::fac(2).I4FLPR = 0; }},
      {"next face's first edge negative", [] { wb::loo(wb::fac(2).I4FLPR).I4LAPR = -4; }},
      {"next face's cutting loop's first edge negative", [=] {
         cuttingLoops();
         wb::loo(loop5).I4LAPR = -4;
       }},
      {"a ring of edges that never closes", [=] { wb::are(wb::are(edge2).I4ASUI).I4ASUI = edge2; }},
  };
  for (const Case& c : cases) {
    for (const bool cutting : {false, true}) {
      for (const std::size_t stopAt : {std::size_t(0), std::size_t(3), std::size_t(9)}) {
        SCOPED_TRACE(testing::Message() << c.name << (cutting ? ", cutting loops first" : "") << ", stop at "
                                        << stopAt);
        TearDown();
        SetUp();
        c.spoil();
        const Walked want = plain(vol, cutting, stopAt);
        const Walked got = walked(vol, cutting, stopAt);
        EXPECT_EQ(got.edges, want.edges);
        EXPECT_EQ(got.end, want.end);
        EXPECT_EQ(got.traces, want.traces);
      }
    }
  }
}

}  // namespace
