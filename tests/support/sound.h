// The checks a test runs after an operation: the element store consistent, the host
// memory's guard words intact, and no work table left beyond those the test holds.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/hosttest.h"

namespace testsupport {

inline void expectSound(std::size_t tablesHeld = 0) {
  const std::vector<std::string> store = hosttest::checkStore();
  EXPECT_TRUE(store.empty()) << (store.empty() ? std::string() : store.front());
  EXPECT_TRUE(hosttest::checkMemory().empty());
  EXPECT_EQ(hosttest::liveTableCount(), tablesHeld);
}

}  // namespace testsupport
