// Display lists of skins and solids: sorskb, itmvis.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "elements/displaylists.h"
#include "elements/fixture.h"
#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using hostmodel::num;
using rec::EdgeDisplayEntry;
using rec::FaceDisplayEntry;

// Runs sorskb on small boxes and skins and compares the display entries it appends, then checks
// the word itmvis picks for one face. Lists holds the arguments sorskb reads and updates, so a
// second run on the same object continues the ids and the entries of the first. The tests ask for
// options one group at a time and use preset values such as closed = 5 to see what a run leaves
// alone. The object does not free its tables itself: release() has to be called before it goes
// away.
struct Lists {
  std::byte* faceBase = static_cast<std::byte*>(hosttest::rawArea(16 * 4, 8));
  std::byte* edgeBase = static_cast<std::byte*>(hosttest::rawArea(20 * 4, 8));
  GrowList faces{0, 1, 0, 0, -16}, edges{0, 1, 0, 0, -20};
  I4 nextId = 100, ier = -1;
  std::int8_t closed = 5;
  std::vector<I4> overrides;
  // The overrides are triples of 0, element number and word, so six values pass as two entries.
  // The order here differs from sorskb, which takes the colour before the options.
  I4 run(I4 element, I4 options, I4 colour = 0) {
    return sorskb(element, colour, options, nextId, overrides.data(), I4(overrides.size() / 3), faceBase, faces,
                  edgeBase, edges, closed, ier);
  }
  // k counts from 1: after a first run face(1) is the entry with id 101.
  FaceDisplayEntry face(I4 k) { return growlist::entryAtPosition<FaceDisplayEntry>(faceBase, faces, k); }
  EdgeDisplayEntry edge(I4 k) { return growlist::entryAtPosition<EdgeDisplayEntry>(edgeBase, edges, k); }
  // Frees the tables the lists own. Clearing the handles makes a second call do nothing; the
  // counts and nextId keep their values.
  void release() {
    if (faces.handle != 0) detes(faces.handle);
    if (edges.handle != 0) detes(edges.handle);
    faces.handle = edges.handle = 0;
  }
};

I4 ownWord(I4 element) {
  // Starts at 0, so an element for which lecivi stores no word reads as 0, which the face test
  // treats as having no value of its own.
  I4 w = 0;
  lecivi(element, w);
  return w;
}

class DisplayLists : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(DisplayLists, FacesOnlyWithDisplayValuesAndOverrides) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  Lists l;
  // The word 0 does not count as an override: face 3 is expected to show its own word or 5, just
  // like a face without an entry.
  l.overrides = {0, num(box.faces[1]), 0x41, 0, num(box.faces[2]), 0};  // a word, and a word 0
  ASSERT_EQ(l.run(box.volume, 0), 0);
  EXPECT_EQ(l.ier, 0);
  ASSERT_EQ(l.faces.count, 6);
  // nextId is the last id taken, not the next free one: starting at 100, six faces get 101 to 106.
  EXPECT_EQ(l.nextId, 106);
  EXPECT_EQ(l.edges.count, 0);
  // The run did not ask for kDisplayClosed, so the preset 5 must survive.
  EXPECT_EQ(l.closed, 5);
  for (I4 j = 1; j <= 6; ++j) {
    SCOPED_TRACE(j);
    const FaceDisplayEntry e = l.face(j);
    const I4 own = ownWord(box.faces[std::size_t(j - 1)]);
    EXPECT_EQ(e.id, 100 + j);
    EXPECT_EQ(e.face, box.faces[std::size_t(j - 1)]);
    EXPECT_EQ(e.value, j == 2 ? 0x41 : own != 0 ? own : 5);  // 5: the volume's default face value
    EXPECT_EQ(e.orientation, 0);
  }
  // no values: all 0; a second call appends after the entries already there
  ASSERT_EQ(l.run(box.volume, kDisplayNoValues), 0);
  ASSERT_EQ(l.faces.count, 12);
  EXPECT_EQ(l.face(1).id, 101);
  // The second run starts from nextId 106 and a count of 6, so entry 7 gets id 107 and entry 12
  // gets id 112.
  for (I4 j = 7; j <= 12; ++j) {
    EXPECT_EQ(l.face(j).value, 0);
    EXPECT_EQ(l.face(j).id, 100 + j);
  }
  l.release();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(DisplayLists, ClosedBoxGivesTwelveSharpPairs) {
  const hostmodel::Box box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  Lists l;
  ASSERT_EQ(l.run(box.volume, kDisplayOrientation | kDisplayEdges | kDisplayClosed | kDisplayNoValues), 0);
  ASSERT_EQ(l.faces.count, 6);
  // With kDisplayOrientation the box's faces carry 1; without the option the same field is 0.
  for (I4 j = 1; j <= 6; ++j) EXPECT_EQ(l.face(j).orientation, 1);
  ASSERT_EQ(l.edges.count, 12);
  // Faces are numbered before edges: 100 + 6 + 12 = 118, and the first edge gets 107.
  EXPECT_EQ(l.nextId, 118);
  std::vector<I4> carriers;
  for (const auto& w : box.wires) carriers.push_back(w.element);
  for (I4 k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    const EdgeDisplayEntry e = l.edge(k);
    EXPECT_EQ(e.id, 106 + k);
    EXPECT_EQ(e.free, 0);
    EXPECT_EQ(e.code, 126);
    // An edge entry names the line element that carries the pair, not one of the two edge
    // elements.
    EXPECT_NE(std::find(carriers.begin(), carriers.end(), e.element), carriers.end());
  }
  // Logical values are -1 for true and 0 for false. A box without free edges is closed.
  EXPECT_EQ(l.closed, -1);
  // bit 4: pairs not coded
  Lists m;
  ASSERT_EQ(m.run(box.volume, kDisplayEdges | kDisplayNoPairCodes | kDisplayNoValues), 0);
  for (I4 k = 1; k <= 12; ++k) EXPECT_EQ(m.edge(k).code, 0);
  l.release();
  m.release();
}

TEST_F(DisplayLists, StoredCodesAndFreeEdges) {
  // two faces on one plane sharing an edge whose line element stores a code, and their
  // other edges free
  const I4 pl = fx::plane();
  const fx::Wire w = fx::wire();
  // Face a has the shared edge and one of its own, face b just the shared one. That gives one pair
  // and one free edge, hence two entries.
  const I4 a = fx::face({{fx::edge(pl, w.geometry), fx::edge(pl)}});
  const I4 b = fx::face({{fx::edge(pl, w.geometry)}});
  const I4 skin = hostmodel::skin({a, b}, {1, 1});
  struct Case {
    I4 stored, code;
  };
  // A stored 126 is passed on, while 124 and 0 both come out as 127. The free edge shows 126 in
  // the three cases, whatever the line stores.
  for (const Case& c : std::vector<Case>{{126, 126}, {124, 127}, {0, 127}}) {
    SCOPED_TRACE(c.stored);
    // The word is read first and changed in place, so that what it holds besides the code is
    // written back by modvis.
    I4 word = ownWord(w.line);
    veecol(word, c.stored);
    modvis(w.line, word);
    Lists l;
    ASSERT_EQ(l.run(skin, kDisplayEdges | kDisplayClosed), 0);
    ASSERT_EQ(l.edges.count, 2);
    EXPECT_EQ(l.edge(1).element, w.line);
    EXPECT_EQ(l.edge(1).free, 0);
    EXPECT_EQ(l.edge(1).code, c.code);
    EXPECT_EQ(l.edge(2).free, 1);
    EXPECT_EQ(l.edge(2).code, 126);
    // Two faces take 101 and 102, the pair 103 and the free edge 104.
    EXPECT_EQ(l.edge(2).id, 104);
    EXPECT_EQ(l.closed, 0);
    l.release();
  }
}

TEST_F(DisplayLists, FailedClassificationLeavesTheListsAsTheyCame) {
  // the shared edge lies on a support without its record: the classification fails
  const I4 support = fx::make(5, 0);
  const fx::Wire w = fx::wire();
  const I4 a = fx::face({{fx::edge(support, w.geometry)}});
  const I4 b = fx::face({{fx::edge(support, w.geometry)}});
  const I4 skin = hostmodel::skin({a, b}, {1, 1});
  Lists l;
  hostlog::clear();
  EXPECT_EQ(l.run(skin, kDisplayEdges), 1);
  EXPECT_NE(l.ier, 0);
  // 36 is the code of a refused allocation, so this rules out that the run failed for lack of a
  // table.
  EXPECT_NE(l.ier, 36);  // the classification's own code
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SORSKB; ");
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 23000 + l.ier);
  EXPECT_EQ(l.faces.count, 0);
  EXPECT_EQ(l.edges.count, 0);
  // The two faces were numbered 101 and 102 before the edges failed. The counts go back to 0 but
  // the ids do not.
  EXPECT_EQ(l.nextId, 102);  // the faces' ids stay taken
  l.release();
  EXPECT_EQ(hosttest::liveTableCount(), 0u);
}

TEST_F(DisplayLists, ItmvisTakesTheOverrideOrTheFacesOwnWord) {
  const I4 f = fx::face({{fx::edge(fx::plane())}});
  I4 own = ownWord(f);
  veecol(own, 9);
  modvis(f, own);
  // The first triple names the neighbouring number and must be passed over; the second matches and
  // gives 0x33.
  const std::vector<I4> table = {0, num(f) + 1, 7, 0, num(f), 0x33};
  I4 word = -1, ier = -1;
  EXPECT_EQ(itmvis(num(f), table.data(), 2, word, ier), 0);
  EXPECT_EQ(word, 0x33);
  const std::vector<I4> zero = {0, num(f), 0};
  EXPECT_EQ(itmvis(num(f), zero.data(), 1, word, ier), 0);
  // A matching entry with word 0 falls back to the face's own word.
  EXPECT_EQ(word, own);
  hostlog::clear();
  EXPECT_EQ(itmvis(999999, nullptr, 0, word, ier), 1);
  EXPECT_EQ(ier, 27);
  ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, 10027);
  EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "itmvis;");
}

TEST_F(DisplayLists, RefuseEachAllocation) {
  I4 volume = 0;
  Lists* l = nullptr;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        volume = hostmodel::box({0, 0, 0}, {1, 1, 1}).volume;
        // A fresh object for each round, since handles and counts of an earlier round would spoil
        // the next; the last callback deletes it.
        l = new Lists;
      },
      [&] {
        l->run(volume, kDisplayOrientation | kDisplayEdges | kDisplayClosed);
        const I4 ier = l->ier;
        if (ier != 0) {
          // A refused table must leave both lists empty, also when the faces were already listed
          // and the refusal came with the edges.
          EXPECT_EQ(l->edges.count + l->faces.count, 0);
        }
        l->release();  // the caller's lists
        return ier;
      },
      36, [&] { delete l; });
}

}  // namespace
