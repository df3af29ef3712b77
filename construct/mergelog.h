// What the edges-and-curves step of an edge merge (chnare) changed in the model, kept so
// that the merge can put everything back when it fails, in chnare or after it.
#pragma once

#include <vector>

#include "platform/types.h"

namespace construct {

struct MergeLog {
  struct Zone {  // a description zone as it was before it was rewritten
    I4 element, zone;
    std::vector<R8> words;
  };
  struct Replacement {  // a new edge made for an old one, wires and faces switched to it
    I4 oldEdge, newEdge;
  };
  std::vector<Zone> zones;
  std::vector<Replacement> edges;
  std::vector<I4> curves;  // new curve elements hung on the kept ring
};

// The log of the last chnare call (cleared at its start).
MergeLog& mergeLog();
// Puts back what the log holds, the last change first (errors ignored), and clears it.
void undoMerge();

}  // namespace construct
