// The split tools (spltrx, spltrxf, spltrxg): planes, limited surfaces and faces made into
// tools, and the Boolean's split of a box by them.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "boolean/result/fixture.h"
#include "booltools/booltools.h"
#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "support/refusal.h"
#include "support/solidreading.h"
#include "support/sound.h"
#include "support/sweope.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

using hostmodel::Ptr;

I4 typeOf(I4 e) {
  I4 t = 0, s = 0;
  lectyp(e, t, s);
  return t;
}

TEST(SplitTool, FaceBecomesAToolOfItself) {
  host::reset();
  const I4 face = hostmodel::squareFace({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 3, 3);
  const std::string before = hosttest::describe(face);
  struct Case {
    const char* name;
    I4 (*entry)(cI, I, I);
    I4 type;
  };
  for (const Case& c : std::vector<Case>{{"spltrxf", spltrxf, 253}, {"spltrxg", spltrxg, 13}, {"spltrx", spltrx, 7}}) {
    SCOPED_TRACE(c.name);
    const std::size_t faces = hosttest::liveCount(6);
    I4 tool = 0, ier = -1;
    ASSERT_EQ(c.entry(face, tool, ier), 0);
    EXPECT_EQ(ier, 0);
    ASSERT_NE(tool, 0);
    EXPECT_EQ(typeOf(tool), c.type);
    EXPECT_EQ(testsupport::partsOf(tool), std::vector<I4>{face});
    EXPECT_EQ(hosttest::liveCount(6), faces);
    EXPECT_TRUE(hosttest::checkStore().empty());
    // The tool loads as one face with its open boundary.
    istini();
    I4 vol = 0;
    ASSERT_EQ(istchx(hostmodel::num(tool), 0, nullptr, vol, 2, ier), 0);
    EXPECT_EQ(wb::facTable().NBX, 1);
    EXPECT_EQ(wb::fac(1).IFJEL, hostmodel::num(face));
    istdel();
  }
}

TEST(SplitTool, BoxSplitByAPlane) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {10, 10, 10});
  const Ptr plane = hostmodel::plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<I4> results;
  ASSERT_EQ(testsupport::sweopeOf(4, plane, box.volume, results), 0);
  ASSERT_EQ(results.size(), 2u);
  for (const I4 r : results) {
    EXPECT_EQ(typeOf(r), 253);
    const auto w = p5test::check(r);
    EXPECT_EQ(w.faces, 6);
    EXPECT_NEAR(w.reading.volume, 500.0, 1e-8);
  }
}

}  // namespace
