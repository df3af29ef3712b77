// The main of every test program.  With ZORK7_MOVING_TABLES=1 in the environment the whole
// program runs with moving tables: the host moves every table that grows and poisons the
// place it left, and the work tables and result lists grow by what is needed only, so that
// any reference held into a table across its growth reads poisoned memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "host/hosttest.h"
#include "tests/support/moving.h"
#include "workbase/state.h"

namespace testsupport {
bool movingTables() {
  const char* v = std::getenv("ZORK7_MOVING_TABLES");
  return v != nullptr && std::strcmp(v, "1") == 0;
}
}  // namespace testsupport

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Freed host memory reads as 0xFF in every build the tests run in.
  hosttest::setFreedFill(true);
  if (testsupport::movingTables()) {
    hosttest::setGrowthMoves(true);
    wb::TightGrowth = true;
  }
  return RUN_ALL_TESTS();
}
