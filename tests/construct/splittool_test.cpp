// The split tool (spltrxf) as it stands: a face becomes a skin of that face alone, which the
// loader takes as a solid; planes and limited surfaces are not turned into tools yet.

#include <gtest/gtest.h>

#include <vector>

#include "booltools/booltools.h"
#include "construct/construct.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

TEST(SplitTool, FaceBecomesASkinOfItself) {
  host::reset();
  const I4 face = hostmodel::squareFace({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 3, 3);
  const std::string before = hosttest::describe(face);
  I4 tool = 0, ier = -1;
  ASSERT_EQ(spltrxf(face, tool, ier), 0);
  EXPECT_EQ(ier, 0);
  ASSERT_NE(tool, 0);
  I4 type = 0, subtype = 0;
  lectyp(tool, type, subtype);
  EXPECT_EQ(type, 13);
  I4 n = 0;
  lectp0(tool, n);
  ASSERT_EQ(n, 1);
  I4 part = 0;
  lectp1(tool, n, &part);
  EXPECT_EQ(part, face);
  EXPECT_TRUE(hosttest::checkStore().empty());
  // The tool loads as one face with its open boundary.
  istini();
  I4 vol = 0;
  ASSERT_EQ(istchx(hostmodel::num(tool), 0, nullptr, vol, 2, ier), 0);
  EXPECT_EQ(wb::facTable().NBX, 1);
  EXPECT_EQ(wb::fac(1).IFJEL, hostmodel::num(face));
  istdel();
}

TEST(SplitTool, OtherInputsRefused) {
  host::reset();
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto cyl = hostmodel::cylinder({5, 5, 0}, {5, 5, 1}, 1);
  struct Case {
    const char* name;
    I4 element, ier, code;
  };
  for (const Case& c : std::vector<Case>{{"plane", box.planes[0], 999, 8999},
                                         {"limited surface", cyl.surface, 999, 8999},
                                         {"volume", box.volume, 27, 8027}}) {
    SCOPED_TRACE(c.name);
    hostlog::clear();
    const std::size_t live = hosttest::liveCount();
    I4 tool = -1, ier = 0;
    EXPECT_EQ(spltrxf(c.element, tool, ier), 1);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(tool, 0);
    ASSERT_NE(hostlog::last(hostlog::Kind::Trace), nullptr);
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->text, "SPLTRX  ");
    EXPECT_EQ(hostlog::last(hostlog::Kind::Trace)->code, c.code);
    EXPECT_EQ(hosttest::liveCount(), live);
  }
}

}  // namespace
