// The bounded walks of booltools/walks.h: how a ring of points and a face's loops end,
// links out of their tables included.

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

}  // namespace
