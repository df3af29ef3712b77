// Display of new elements (mbufa1, mbushp) and the answers kept for the tests: velft's
// admissibility and ajodap's reservation records.

#include <gtest/gtest.h>

#include <vector>

#include "host/gutil/gutiltest.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"

namespace {

namespace store = k7gutil::test;

// Checks the display marks of new elements and two pieces of state that outlast a call, the
// admissibility answered by velft and the records last given to ajodap, which is why SetUp resets
// the host before each test.
class GutilNewElements : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

constexpr I4 kNever = 1000000 + 77777;  // a pointer no element has

TEST_F(GutilNewElements, Mbufa1MarksDisplayedAndMbushpSetsShown) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 ier = -1;
  EXPECT_EQ(mbufa1(box.volume, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_TRUE(store::entry(box.volume).has_value());
  EXPECT_TRUE(store::entry(box.volume)->displayed);
  EXPECT_EQ(mbufa1(kNever, ier), 1);
  EXPECT_EQ(ier, 27);
  const std::int8_t no = 0, yes = -1;
  EXPECT_EQ(mbushp(no, box.faces[0]), 0);
  EXPECT_FALSE(store::entry(box.faces[0])->shown);
  EXPECT_EQ(mbushp(yes, box.faces[0]), 0);
  EXPECT_TRUE(store::entry(box.faces[0])->shown);
  EXPECT_EQ(mbushp(no, kNever), 1);
}

TEST_F(GutilNewElements, VelftAnswersTheAdmissibilitySetAndResetClearsIt) {
  I4 pair[2] = {7, 0}, third = -1;
  EXPECT_EQ(velft(8, pair, third), 0);
  EXPECT_EQ(pair[1], 1);
  EXPECT_EQ(third, 0);
  store::setAdmissibility(2);
  // The result stays 0 whatever the admissibility is; only the second word of the pair carries it.
  EXPECT_EQ(velft(8, pair, third), 0);
  EXPECT_EQ(pair[1], 2);
  // A reset within the test must bring back the default 1 in place of the 2 set above.
  host::reset();
  EXPECT_EQ(velft(8, pair, third), 0);
  EXPECT_EQ(pair[1], 1);
}

TEST_F(GutilNewElements, AjodapKeepsItsRecords) {
  // Two records of three words each; the first argument of ajodap counts records, so all six words
  // are kept.
  const I4 records[6] = {0, 11, 6, 0, 12, 10};
  I4 ier = -1;
  EXPECT_EQ(ajodap(2, records, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(store::lastReservation(), (std::vector<I4>{0, 11, 6, 0, 12, 10}));
  // The count alone decides: with 0 the earlier records are replaced by an empty list, though the
  // pointer still leads to six words.
  EXPECT_EQ(ajodap(0, records, ier), 0);
  EXPECT_TRUE(store::lastReservation().empty());
}

}  // namespace
