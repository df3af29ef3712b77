// The phase-1 surface steps: the curves of two faces' supports computed once per ordered
// support pair and served from the store afterwards (isswxs), and the faces of one support
// carried over to a coincident one (isswxm); the face-list walk they use (issz02).

#include <numbers>

#include "boolean/driver/driver.h"
#include "shared/facelists.h"
#include "booltools/booltools.h"
#include "fixture.h"
#include "platform/rt.h"

namespace {

using namespace isgtest;
constexpr R8 kPi = std::numbers::pi;

// A work area the test frees.
struct Area : WorkArea {
  Area() : WorkArea{0, 0, 0, 0} {}
  ~Area() { release(); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  I4 at(I4 k) const { return work::entryI4(table(), k); }
};

// A pruned face list of `faces` 12-word entries, linked in order; entry k's absolute word.
struct List {
  Area area;
  std::vector<I4> entries;
  explicit List(I4 faces) {
    EXPECT_TRUE(work::allocateWords(area.table(), 4 + 12 * faces));
    area.count = 4 + 12 * faces;
    std::memset(work::word(area.table(), 1), 0, std::size_t(area.count) * 8);
    auto* head = reinterpret_cast<FaceListLink*>(work::word(area.table(), 1));
    head->next = faces > 0 ? 5 : 0;
    head->second = faces;
    for (I4 k = 0; k < faces; ++k) {
      const I4 w = 5 + 12 * k;
      entries.push_back(area.start - 1 + w);
      facelist::entry(entries.back()).next = k + 1 < faces ? w + 12 : 0;
    }
  }
  FaceListEntry& operator[](std::size_t k) { return facelist::entry(entries[k]); }
};

rec::UvBox wholeCell(I2 columns = 1) { return {1, columns, 1, 1, 0.0, 1.0, 0.0, 1.0}; }

class Phase1 : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    cylinder_ = num(hostmodel::surface(geomrec::cylinder({0, 0, 0}, {0, 0, 6}, 2.0, 0.0, 2 * kPi, {})));
    through_ = num(hostmodel::plane({0, 0, 3}, {1, 0, 0}, {0, 0, 1}));  // through the axis: two lines
    ground_ = groundPlane();
    lifted_ = num(hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));  // parallel to the ground
  }
  void TearDown() override {
    store_.release();
    Fixture::TearDown();
  }
  struct Call {
    I4 n = -1, ier = -5;
  };
  Call pair(I4 e1, I4 e2, Area& t1, Area& t2) {
    Call c;
    isswxs(e1, e2, store_, c.n, t1, t2, c.ier);
    return c;
  }
  I4 cylinder_ = 0, through_ = 0, ground_ = 0, lifted_ = 0;
  Area store_;
};

// The cylinder against the plane through its axis: two curves, computed and stored (two
// records on the cylinder entry's chain); met again in the same order they come from the
// store, last curve first, nothing computed and the counts left; in the other order they
// are computed again and hung on the plane entry's chain.
TEST_F(Phase1, ASupportPairIsComputedOncePerOrder) {
  List list(2);
  list[0].support = cylinder_;
  list[0].uv = wholeCell(4);
  list[1].support = through_;
  list[1].uv = wholeCell();
  Area t1, t2;
  const Call first = pair(list.entries[0], list.entries[1], t1, t2);
  ASSERT_EQ(first.ier, 0);
  ASSERT_EQ(first.n, 2);
  EXPECT_EQ(t1.count, 6);
  EXPECT_EQ(store_.count, 8);
  EXPECT_EQ(list[0].pairs, 5);  // the second curve's record, first in the chain
  const std::vector<I4> computed1 = {t1.at(1), t1.at(2), t1.at(3), t1.at(4), t1.at(5), t1.at(6)};
  const std::vector<I4> computed2 = {t2.at(1), t2.at(2), t2.at(3), t2.at(4), t2.at(5), t2.at(6)};

  const Counts before = counts();
  Area u1, u2;
  u1.count = u2.count = -7;
  const Call again = pair(list.entries[0], list.entries[1], u1, u2);
  ASSERT_EQ(again.ier, 0);
  ASSERT_EQ(again.n, 2);
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(store_.count, 8);
  EXPECT_EQ(u1.count, -7);
  const std::vector<I4> reversed1 = {computed1[1], computed1[0], computed1[3],
                                     computed1[2], computed1[5], computed1[4]};
  const std::vector<I4> reversed2 = {computed2[1], computed2[0], computed2[3],
                                     computed2[2], computed2[5], computed2[4]};
  EXPECT_EQ((std::vector<I4>{u1.at(1), u1.at(2), u1.at(3), u1.at(4), u1.at(5), u1.at(6)}), reversed1);
  EXPECT_EQ((std::vector<I4>{u2.at(1), u2.at(2), u2.at(3), u2.at(4), u2.at(5), u2.at(6)}), reversed2);

  Area v1, v2;
  const Call other = pair(list.entries[1], list.entries[0], v1, v2);
  ASSERT_EQ(other.ier, 0);
  EXPECT_EQ(other.n, 2);
  EXPECT_EQ(counts().blo, before.blo + 2);
  EXPECT_EQ(store_.count, 16);
  EXPECT_EQ(list[1].pairs, 13);
  EXPECT_EQ(wb::zbl(v1.at(1)).IZFON, through_);
}

// A face entry whose representative holds the merged box: the pairs hang on the
// representative's chain, and another face of that support finds them there.
TEST_F(Phase1, ThePairsHangOnTheRepresentative) {
  List list(3);
  list[0].support = cylinder_;
  list[0].uv = wholeCell(4);
  list[1].support = cylinder_;
  list[1].representative = list.entries[0];
  list[2].support = through_;
  list[2].uv = wholeCell();
  Area t1, t2;
  ASSERT_EQ(pair(list.entries[1], list.entries[2], t1, t2).n, 2);
  EXPECT_EQ(list[1].pairs, 0);
  EXPECT_EQ(list[0].pairs, 5);
  const Counts before = counts();
  Area u1, u2;
  EXPECT_EQ(pair(list.entries[0], list.entries[2], u1, u2).n, 2);
  EXPECT_EQ(counts(), before);
}

// Supports that do not meet: one record with piece 0; met again: N 0, nothing computed or
// stored.  At a verbose level other than 2 nothing is printed.
TEST_F(Phase1, SupportsThatDoNotMeetAreStoredOnce) {
  List list(2);
  list[0].support = ground_;
  list[1].support = lifted_;
  Area t1, t2;
  rt::capture(6);
  const Call first = pair(list.entries[0], list.entries[1], t1, t2);
  ASSERT_EQ(first.ier, 0);
  EXPECT_EQ(first.n, 0);
  ASSERT_EQ(store_.count, 4);
  const auto& r = *reinterpret_cast<const SupportPairRecord*>(work::word(store_.table(), 1));
  EXPECT_EQ(r.link, 0);
  EXPECT_EQ(r.otherSupport, lifted_);
  EXPECT_EQ(r.ownPiece, 0);
  EXPECT_EQ(r.otherPiece, 0);
  const Call again = pair(list.entries[0], list.entries[1], t1, t2);
  EXPECT_EQ(again.ier, 0);
  EXPECT_EQ(again.n, 0);
  EXPECT_EQ(store_.count, 4);
  EXPECT_EQ(rt::captured(6), "");
}

// At verbose level 2: the entry lines, the altver checks and each pair of pieces compared.
TEST_F(Phase1, TheVerboseLevelTracesAndCompares) {
  List list(2);
  list[0].face = 3;
  list[0].support = cylinder_;
  list[0].uv = wholeCell(4);
  list[1].face = 9;
  list[1].support = through_;
  list[1].uv = wholeCell();
  I4 level = 2, ier = 0;
  toudiss(1, 1, level, ier);
  Area t1, t2;
  rt::capture(6);
  const Call c = pair(list.entries[0], list.entries[1], t1, t2);
  const std::string out = rt::captured(6);
  level = 0;
  toudiss(1, 1, level, ier);
  ASSERT_EQ(c.ier, 0);
  const std::string equals(51, '=');
  EXPECT_EQ(out.rfind(equals + "\n ENTREE DANS ISSWXS 3 9\n" + equals + "\n ISSWXS ALTVER 1 OK\n", 0), 0u) << out;
  EXPECT_NE(out.find(" ISSWXS FONDS " + std::to_string(cylinder_) + " " + std::to_string(through_) + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" ISSWXS: INTERSECTIONS CALCULEES 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ISSWXS ALTVER 4 OK\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ISSWXS INTERSECTION OK " + std::to_string(t1.at(1)) + " " + std::to_string(t2.at(1))),
            std::string::npos)
      << out;
}

// Each allocation refused in turn, computed (two planes) and from the store: IER 36 (trace
// stage 1 or isgwxs's stage 2), nothing stored, the store's descriptor as it was.
TEST_F(Phase1, EachRefusedAllocation) {
  List list(2);
  list[0].support = ground_;
  list[1].support = through_;
  for (const bool stored : {false, true}) {
    if (stored) {
      Area t1, t2;
      ASSERT_EQ(pair(list.entries[0], list.entries[1], t1, t2).n, 1);
    }
    I4 k = 1;
    for (; k < 1000; ++k) {
      const WorkArea was = store_;
      const I4 head = list[0].pairs;
      Area t1, t2;
      hosttest::refuseAllocation(k);
      const Call c = pair(list.entries[0], list.entries[1], t1, t2);
      const bool refused = hosttest::refusalGiven();
      hosttest::refuseAllocation(0);
      if (!refused) {
        EXPECT_EQ(c.ier, 0);
        if (!stored) {
          // Undo the storing for the next attempt's baseline.
          store_.count = was.count;
          list[0].pairs = head;
        }
        break;
      }
      EXPECT_EQ(c.ier, 36) << stored << " " << k;
      EXPECT_EQ(store_.count, was.count) << stored << " " << k;
      EXPECT_EQ(store_.capacity, was.capacity) << stored << " " << k;
      EXPECT_EQ(store_.handle, was.handle) << stored << " " << k;
      EXPECT_EQ(list[0].pairs, head) << stored << " " << k;
    }
    EXPECT_GE(k, stored ? 2 : 4) << stored;
  }
}

// ---- isswxm ----

// Boxes A [0, 2]^3 and B [0, 1]^3 loaded (FAC 1 - 6 and 7 - 12, faces x = 0 first), their
// faces' uv boxes in VUV, and a face list for each.
class Migration1 : public Fixture {
 protected:
  void TearDown() override {
    store_.release();
    lists_[0].reset();
    lists_[1].reset();
    if (scratch_.handle != 0) detes(scratch_.handle);
    Fixture::TearDown();
  }
  void SetUp() override {
    Fixture::SetUp();
    a_ = hostmodel::box({0, 0, 0}, {2, 2, 2});
    b_ = hostmodel::box({0, 0, 0}, {1, 1, 1});
    for (const auto* b : {&a_, &b_}) {
      I4 vol = 0, ier = 0;
      ASSERT_EQ(istchx(num(b->volume), 0, nullptr, vol, 0, ier), 0);
    }
    ASSERT_EQ(wb::facTable().NBX, 12);
    for (I4 f = 1; f <= 12; ++f) {
      I4 record = 0, ier = 0;
      rec::UvBox uv{};
      ASSERT_EQ(isgwrv(wb::fac(f).IFJEL, record, &uv, ier), 0);
      wb::fac(f).I4FVUV = record;
    }
    for (int k = 0; k < 2; ++k) {
      lists_[k] = std::make_unique<List>(6);
      for (std::size_t e = 0; e < 6; ++e) {
        const I4 f = I4(6 * k + I4(e) + 1);
        FaceListEntry& entry = (*lists_[k])[e];
        entry.face = f;
        entry.support = supportOf(f);
        VuvBox box{};
        I4 ier = 0;
        isgluv(wb::fac(f).I4FVUV, box, ier);
        std::memcpy(&entry.uv, &box, sizeof box);
      }
    }
    faceLists_[0] = lists_[0]->area;
    faceLists_[1] = lists_[1]->area;
  }
  static I4 fonOf(I4 f) { return wb::are(wb::loo(wb::fac(f).I4FLPR).I4LAPR).I4AS1; }
  static I4 supportOf(I4 f) { return wb::fon(fonOf(f)).ISJEL; }
  I4 migrate(I4 newFace, I4 oldFace, std::int8_t sense) {
    I4 ier = -5;
    isswxm(fonOf(newFace), fonOf(oldFace), sense, scratch_, faceLists_, store_, ier);
    return ier;
  }
  hostmodel::Box a_{}, b_{};
  std::unique_ptr<List> lists_[2];
  WorkArea faceLists_[2]{};
  Area store_;
  struct Scratch : WorkTable {
    Scratch() : WorkTable{0, 0, 0} {}
    ~Scratch() {
      if (handle != 0) detes(handle);
    }
  } scratch_;
};

// B's face x = 0 onto A's plane x = 0 (the same sense): its model face and edges become the
// ones they came from, its edges the new FON record's, its sense kept; its list entry names
// the new support, its box read again; a stored pair of A naming the old support names the
// new one; a piece on the old support moves.
TEST_F(Migration1, AFaceOntoTheCoincidentPlaneOfAnotherBox) {
  const I4 newFon = fonOf(1), oldFon = fonOf(7), snew = supportOf(1), sold = supportOf(7);
  const I4 model = wb::fac(7).IFJEL;
  const I4 onOld = piece(sold, geomrec::uvSegment(0, 0, 1, 0));
  // A's entry for its face y = 0 holds a pair whose other support is the old one.
  SupportPairRecord* r = nullptr;
  ASSERT_TRUE(work::allocateWords(store_.table(), 8));
  store_.count = 4;
  r = reinterpret_cast<SupportPairRecord*>(work::word(store_.table(), 1));
  *r = {0, sold, 0, 0, 0, 0, 0, 0};
  (*lists_[0])[2].pairs = 1;

  ASSERT_EQ(migrate(1, 7, 0), 0);
  const FacRecord& f = wb::fac(7);
  EXPECT_EQ(f.IFJEL, 0);
  EXPECT_EQ(f.IFJELO, model);
  EXPECT_EQ(f.I2FOR, 1);
  I4 loop = 0, edge = 0, edges = 0;
  while (isblva(7, loop, edge, edge) == 0) {
    ++edges;
    EXPECT_EQ(wb::are(edge).I4AS1, newFon);
    EXPECT_EQ(wb::are(edge).IAJEL, 0);
    EXPECT_NE(wb::are(edge).IAJELO, 0);
    EXPECT_EQ(wb::loo(loop).I2LOR, 1);
  }
  EXPECT_EQ(edges, 4);
  EXPECT_EQ(wb::fac(8).IFJEL, wb::fac(8).IFJELO);  // another face of B stays
  EXPECT_EQ((*lists_[1])[0].support, snew);
  EXPECT_EQ((*lists_[1])[1].support, supportOf(8));
  EXPECT_EQ(r->otherSupport, snew);
  EXPECT_EQ(wb::zbl(onOld).IZFON, snew);
  (void)oldFon;
}

// Opposed supports (sense bit set): the face's sense and its loop's turn over once.
TEST_F(Migration1, OpposedSupportsTurnTheSensesOverOnce) {
  ASSERT_EQ(migrate(1, 7, std::int8_t(-1)), 0);
  EXPECT_EQ(wb::fac(7).I2FOR, -1);
  EXPECT_EQ(wb::loo(wb::fac(7).I4FLPR).I2LOR, -1);
  EXPECT_EQ(wb::fac(1).I2FOR, 1);
}

// A second entry of the support whose box lies in other cells (as on a patch surface)
// widens its representative's box to those cells.
TEST_F(Migration1, TheRepresentativeTakesTheCellsOfTheEntriesItHolds) {
  const I4 sold = supportOf(7);
  FaceListEntry& second = (*lists_[1])[1];
  second.support = sold;
  second.representative = lists_[1]->entries[0];
  rec::UvBox wide{2, 3, 1, 2, 0.25, 0.5, 0.0, 0.75};
  I4 record = 0, ier = 0;
  ASSERT_EQ(isgwrv(-wb::fac(8).IFJEL, record, &wide, ier), 0);
  wb::fac(8).I4FVUV = record;
  ASSERT_EQ(migrate(1, 7, 0), 0);
  const rec::UvBox& merged = (*lists_[1])[0].uv;
  EXPECT_EQ(merged.uCellMin, 1);
  EXPECT_EQ(merged.uCellMax, 3);
  EXPECT_EQ(merged.uMax, 0.5);
  EXPECT_EQ(merged.vCellMax, 2);
  EXPECT_EQ(merged.vMax, 0.75);
}

// An entry on the old support whose face has no VUV record: IER -1 at stage 2 before
// anything moves.
TEST_F(Migration1, AnUnreadableBoxStopsBeforeAnythingMoves) {
  const I4 sold = supportOf(7);
  const I4 onOld = piece(sold, geomrec::uvSegment(0, 0, 1, 0));
  wb::fac(7).I4FVUV = 0;
  const I4 model = wb::fac(7).IFJEL;
  EXPECT_EQ(migrate(1, 7, 0), -1);
  expectLastTrace(2 - 100, "ISSWXM;");
  EXPECT_EQ(wb::fac(7).IFJEL, model);
  EXPECT_EQ(wb::zbl(onOld).IZFON, sold);
  EXPECT_EQ((*lists_[1])[0].support, sold);
}

// Each allocation refused in turn (isgwxm rewriting a piece's curve between the planes):
// IER 36 at stage 1, the faces and the face lists not moved; only the lent scratch table
// and the tables of pieces stay.
TEST_F(Migration1, EachRefusedAllocation) {
  const I4 sold = supportOf(7);
  I4 k = 1;
  for (; k < 100; ++k) {
    piece(sold, geomrec::uvSegment(0, 0, 1, 0));
    const I4 model = wb::fac(7).IFJEL;
    const std::size_t tables = hosttest::liveTableCount() - (scratch_.handle != 0 ? 1 : 0);
    hosttest::refuseAllocation(k);
    const I4 ier = migrate(1, 7, 0);
    const bool refused = hosttest::refusalGiven();
    hosttest::refuseAllocation(0);
    if (!refused) {
      EXPECT_EQ(ier, 0);
      break;
    }
    EXPECT_EQ(ier, 36) << k;
    expectLastTrace(1 + 3600, "ISSWXM;");
    EXPECT_EQ(wb::fac(7).IFJEL, model) << k;
    EXPECT_EQ((*lists_[1])[0].support, sold) << k;
    EXPECT_EQ(hosttest::liveTableCount(), tables + (scratch_.handle != 0 ? 1 : 0)) << k;
  }
  EXPECT_GE(k, 2);
}

// The face-list walk: from the head, entry after entry, a deleted face passed over, 1 at
// the end; entries are absolute data words.
TEST_F(Migration1, TheFaceListWalk) {
  wb::fac(9).I4FSUI = -1;
  std::vector<I4> faces;
  I4 at = 0, next = 0, entry = 0;
  while (issz02(faceLists_[1], at, next, entry) == 0) {
    EXPECT_EQ(entry, faceLists_[1].start - 1 + next);
    faces.push_back(facelist::entry(entry).face);
    at = next;
  }
  EXPECT_EQ(next, 0);
  EXPECT_EQ(faces, (std::vector<I4>{7, 8, 10, 11, 12}));
}

}  // namespace
