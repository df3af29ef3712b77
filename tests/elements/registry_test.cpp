// The modification bracket (sofmod, sogmod), the switch cell (swcxr1, swcrep) and the
// registry of modifiable elements (ytsmar).

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "elements/growlist.h"
#include "elements/registry.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

// Exercises state that outlives a single test: the registry behind ytsmar and the switch cell
// behind swcxr1 and swcrep. SetUp resets the host and empties the registry with mode 0. TearDown
// empties it again and clears the cell, so a value left by one test can't reach the next. List
// owns the table a test passes to ytsmar, and its run method sends one mode and expects success.
// The registry tests chain such runs, changing the registry with one list and reading it back into
// another with mode 1.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset();
    I4 ier = 0;
    ytsmar(0, nullptr, scratch_, ier);  // the registry lives for the process: start empty
  }
  void TearDown() override {
    I4 ier = 0;
    ytsmar(0, nullptr, scratch_, ier);
    // With v at 0 the switch goes off first, and the swcrep write that follows also clears the
    // stored value.
    I4 v = 0;
    swcxr1(1, v);
    swcrep(1, v);
  }
  GrowList scratch_{0, 0, 0, 0, 2};
};

// A caller's list of element numbers in the host memory.
struct List {
  I4* area = hosttest::area<I4>(2);
  GrowList list{0, 0, 0, 0, 2};
  explicit List(const std::vector<I4>& values = {}) {
    I4 ier = 0;
    // An empty List still asks for one entry: size 0 gives max(0, 1) = 1.
    sorall(area, list, std::max<I4>(I4(values.size()), 1), 0, ier);
    for (std::size_t k = 0; k < values.size(); ++k) growlist::entry<I4>(area, list, I4(k + 1)) = values[k];
    // The loop above doesn't touch the count; left at 0, values() would return nothing.
    list.count = I4(values.size());
  }
  // Looks at the handle only now, so it also releases a table that ytsmar gave the list while
  // reading out in mode 1.
  ~List() {
    if (list.handle != 0) detes(list.handle);
  }
  std::vector<I4> values() const {
    std::vector<I4> v;
    for (I4 k = 1; k <= list.count; ++k) v.push_back(growlist::entry<I4>(area, list, k));
    return v;
  }
  void run(I4 mode) {
    // Starting from -1 shows that ytsmar itself stores the 0.
    I4 ier = -1;
    ytsmar(mode, area, list, ier);
    EXPECT_EQ(ier, 0) << "mode " << mode;
  }
};

TEST_F(Registry, TheModificationBracket) {
  I4 ier = -1;
  EXPECT_EQ(sofmod(ier), 0);
  EXPECT_EQ(ier, 0);
  // Bit 0 of tstfan is set while the bracket is open and clear once sogmod has closed it.
  EXPECT_NE(tstfan() & 1, 0);
  I4 flag = 0;
  EXPECT_EQ(recfan(hosttest::currentModel(), flag), 0);  // the flag element now exists
  sogmod();
  EXPECT_EQ(tstfan() & 1, 0);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Warning), 0u);  // every bracket closed once
}

TEST_F(Registry, SofmodInAModelOfSubtype46LooksForNoFlagElement) {
  const I4 model = hosttest::newModel(46);
  hosttest::setCurrentModel(model);
  I4 ier = -1;
  EXPECT_EQ(sofmod(ier), 0);
  EXPECT_NE(tstfan() & 1, 0);
  I4 flag = 0;
  // recfan answers 1 when it finds no flag element and 0 when it finds one, yet the bracket opened
  // all the same.
  EXPECT_EQ(recfan(model, flag), 1);
  sogmod();
}

TEST_F(Registry, SofmodReportsARefusedFlagElement) {
  // CurrentModel naming no model: its flag element can be neither found nor defined
  const I4 model = hosttest::currentModel();
  hosttest::setCurrentModel(hostmodel::point({0, 0, 0}));
  I4 ier = -1;
  EXPECT_EQ(sofmod(ier), 1);
  // Restored before the checks, because a failing ASSERT_NE leaves the test at once.
  hosttest::setCurrentModel(model);
  EXPECT_EQ(ier, 27);
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "SOFMOD  ");
  EXPECT_EQ(t->code, 1000 + ier);
  // A refused sofmod leaves the bracket closed, so no sogmod follows here.
  EXPECT_EQ(tstfan() & 1, 0);
}

// In both calls mode 1 writes and mode 2 reads. The switch decides whether the stored value is
// visible: turning it off only hides the 5, whereas writing while it is off erases it.
TEST_F(Registry, TheSwitchCell) {
  I4 v = -1;
  swcrep(2, v);
  EXPECT_EQ(v, 0);  // nothing set yet
  v = 1;
  swcxr1(1, v);
  v = 5;
  swcrep(1, v);
  v = -1;
  swcrep(2, v);
  EXPECT_EQ(v, 5);
  swcxr1(2, v);
  EXPECT_EQ(v, 1);
  v = 0;
  swcxr1(1, v);  // switch off: 0 answered, 5 still stored
  swcrep(2, v);
  EXPECT_EQ(v, 0);
  v = 1;
  swcxr1(1, v);
  swcrep(2, v);
  EXPECT_EQ(v, 5);
  v = 0;
  swcxr1(1, v);
  v = 9;
  swcrep(1, v);  // off: the caller's value and the stored one cleared
  EXPECT_EQ(v, 0);
  v = 1;
  swcxr1(1, v);
  // With the switch on again, 0 shows that the 5 was cleared and not merely hidden.
  swcrep(2, v);
  EXPECT_EQ(v, 0);
  v = 7;
  swcrep(3, v);  // other modes do nothing
  EXPECT_EQ(v, 7);
}

TEST_F(Registry, RegisterRenumberCommitTranslateAndReadOut) {
  List out;
  out.run(1);
  EXPECT_EQ(out.list.count, 0);  // unallocated
  List names({10, 20, 10, 30});
  names.run(2);
  out.run(1);
  EXPECT_EQ(out.values(), (std::vector<I4>{10, 20, 30}));  // 10 once, 30 right after 20
  // Mode 4 pairs by position with the registered 10, 20, 30, so 20 becomes 21; the fourth number
  // has no partner and is appended.
  List renumbered({10, 21, 30, 40});
  renumbered.run(4);
  out.run(1);
  EXPECT_EQ(out.values(), (std::vector<I4>{10, 21, 30, 40}));
  // 99 is not registered and must come back unchanged.
  List translate({20, 30, 99});
  translate.run(6);
  EXPECT_EQ(translate.values(), (std::vector<I4>{21, 30, 99}));
  List again({20});
  again.run(5);  // commit: old 20 becomes 21
  again.run(6);
  EXPECT_EQ(again.values(), (std::vector<I4>{20}));  // 20 is no old number any more
  again.run(3);
  out.run(1);
  EXPECT_EQ(out.list.count, 0);  // emptied
  again.run(0);
  List untouched({5});
  untouched.run(6);
  EXPECT_EQ(untouched.values(), (std::vector<I4>{5}));
}

TEST_F(Registry, TranslationFollowsLaterPairs) {
  List names({1, 2});
  names.run(2);
  List renumbered({2, 3});  // pair 1: (2, 1), pair 2: (3, 2)
  renumbered.run(4);
  List x({1});
  // A lookup that stopped at its first match would answer 2; pair 2 has to be applied to the
  // result of pair 1.
  x.run(6);
  EXPECT_EQ(x.values(), (std::vector<I4>{3}));  // 1 -> 2 -> 3
}

TEST_F(Registry, RegisteringRefusedByTheHost) {
  std::unique_ptr<List> names;
  testsupport::refuseEachAllocationInTurn(
      [&] {
        I4 ier = 0;
        // Each round starts with an unallocated registry, so that registering has to allocate
        // again.
        ytsmar(0, nullptr, scratch_, ier);
        names = std::make_unique<List>(std::vector<I4>{1, 2, 3});
      },
      [&] {
        I4 ier = 0;
        ytsmar(2, names->area, names->list, ier);
        return ier;
      },
      36, [&] { names.reset(); });
  // reading out into a list that must grow
  testsupport::refuseEachAllocationInTurn(
      [&] {
        I4 ier = 0;
        ytsmar(0, nullptr, scratch_, ier);
        names = std::make_unique<List>(std::vector<I4>{1, 2, 3});
        // Registering belongs to the setup here, which leaves only the allocations of mode 1 to be
        // refused.
        ytsmar(2, names->area, names->list, ier);
      },
      [&] {
        I4 ier = 0;
        ytsmar(1, names->area, names->list, ier);
        if (ier == 0) {
          EXPECT_EQ(names->values(), (std::vector<I4>{1, 2, 3}));
        }
        return ier;
      },
      36, [&] { names.reset(); });
  const auto* t = hostlog::last(hostlog::Kind::Trace);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "YTSMAR;");
}

TEST_F(Registry, Dump) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const std::string dashes(53, '-');
  rt::capture(6);
  List none;
  // Mode -1 dumps the registry to unit 6, and it also works while nothing is allocated.
  none.run(-1);
  EXPECT_EQ(rt::captured(6), dashes + "\n  DUMP YTSMAR STRUCTURE NON ALOUEE \n" + dashes + "\n");
  // The face's number is registered and then renumbered to the volume's, giving one pair: NEW is
  // the volume (type 7), OLD the face (type 6).
  const I4 a = hostmodel::num(box.faces[0]), b = hostmodel::num(box.volume);
  List names({a});
  names.run(2);
  List renumbered({b});
  renumbered.run(4);
  none.run(-1);
  auto line = [](const char* which, I4 number, I4 pointer, I4 type, I4 subtype) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%s  ELEMENT:%4d JELE/IGRA:%8d/%8d ITP:%4d ITS:%4d\n", which, 1, number,
                  pointer, type, subtype);
    return std::string(buffer);
  };
  // Only the second dump is expected, so the earlier captured call must have taken the first one
  // out.
  EXPECT_EQ(rt::captured(6), dashes + "\n  DUMP YTSMAR DES JELES MODIFIABLES \n" + dashes + "\n" +
                                 line("NEW", b, box.volume, 7, 0) + line("OLD", a, box.faces[0], 6, 0) + "\n");
  rt::resetUnits();
}

}  // namespace
