// Each allocation refused in turn: phase 5 on a VEL and on a skin, phase 6 chaining the
// seam.  IER 36 (or the refusal absorbed where a curve failure other than a refused table is
// forgiven), no table left, no element of the result left after a refused phase 5.

#include <cstring>

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "platform/sysserv.h"
#include "support/refusal.h"

namespace {

using namespace p5test;

bool curveForgiven() {
  return !bttest::traceCodes("ISTCRV;").empty() || !bttest::traceCodes("CRECCV; ").empty() ||
         !bttest::traceCodes("DFCVA1;").empty();
}

struct Case {
  const char* name;
  std::function<I4()> solid;
  I4 code;
};

TEST(ResultRefusal, Phase5OnVelAndSkin) {
  const Case cases[] = {
      {"VEL, code 1", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}, true).volume; }, 1},
      {"VEL, merged blocks", [] { return hostmodel::box({0, 0, 0}, {10, 10, 10}, true).volume; }, 0},
      {"skin", [] { return hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3, 2); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I4 operand = 0, result = 0;
    std::size_t before = 0;
    Phase5 p;
    testsupport::refuseEachAllocationInTurn(
        [&] {
          host::reset();
          istini();
          operand = load(c.solid());
          // a face of the operand split, so that edges and faces are made
          const I4 f = wb::dom(wb::vol(operand).I4VPR).I4DFPR;
          const I4 e = handlaid::loopOf(f)[0];
          const handlaid::P3 a = handlaid::at(e, handlaid::startOf(e)), b = handlaid::at(e, handlaid::endOf(e));
          handlaid::splitOne(e, {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}, 0);
          result = resultOf(operand);
          before = hosttest::liveCount();
        },
        [&] {
          hostlog::clear();
          const I4 ier = p.run({operand}, {}, {result}, c.code);
          p.release();
          return ier;
        },
        ier::kAllocationRefused,
        [&] {
          if (wb::vol(result).IVJEL == 0) {
            EXPECT_EQ(hosttest::liveCount(), before);
          }
          EXPECT_TRUE(hosttest::checkStore().empty());
        },
        curveForgiven, workBaseTables);
  }
}

}  // namespace
