// The edge-chain walk as the work data base's routines see it in this test program: the
// program is linked with --wrap=istf01, so their calls reach the double below, which answers
// the chains a test has scripted and passes every other call to the toolkit's own walk.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace wbtest {

struct ScriptedChain {
  std::vector<std::pair<I4, I4>> edges;  // (list A, list B) entries, in chain order
  I4 closed = 0;
};

// Answered one per call, first in first out.
std::deque<ScriptedChain>& scriptedChains();

}  // namespace wbtest
