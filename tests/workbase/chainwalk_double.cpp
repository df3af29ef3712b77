// The double of the edge-chain walk (chainwalk_double.h).

#include "chainwalk_double.h"

#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace wbtest {
// The function-local static gives the tests and the wrapper one shared queue. A chain that no call
// consumes stays there for the next caller, later tests included.
std::deque<ScriptedChain>& scriptedChains() {
  static std::deque<ScriptedChain> chains;
  return chains;
}
}  // namespace wbtest

extern "C" {

I4 __real_istf01(cI start, cI stopMode, cI walkMode, I count, I edges, I twins, I faces, I twinFaces, I handle,
                 I endFace2, I endFace1, I endEdge2, I endEdge1, I closed, I lastEdge2, I lastEdge1, I ier);

I4 __wrap_istf01(cI start, cI stopMode, cI walkMode, I count, I edges, I twins, I faces, I twinFaces, I handle,
                 I endFace2, I endFace1, I endEdge2, I endEdge1, I closed, I lastEdge2, I lastEdge1, I ier) {
  auto& script = wbtest::scriptedChains();
  if (script.empty())
    return __real_istf01(start, stopMode, walkMode, count, edges, twins, faces, twinFaces, handle, endFace2, endFace1,
                         endEdge2, endEdge1, closed, lastEdge2, lastEdge1, ier);
  // Copied before the pop, which destroys the front element.
  const wbtest::ScriptedChain chain = script.front();
  script.pop_front();
  count = edges = twins = faces = twinFaces = handle = 0;
  endFace2 = endFace1 = endEdge2 = endEdge1 = closed = lastEdge2 = lastEdge1 = 0;
  ier = 0;
  // Two lists of 32-bit entries, each from an 8-byte word, in one table the caller releases.
  const I4 n = static_cast<I4>(chain.edges.size());
  // Two entries fit in a word, so the halving rounds up, and one more word is added: 5 entries
  // take 3 + 1 = 4 words per list. An empty chain still asks for one word per list.
  const I4 listWords = (n + 1) / 2 + 1;
  I4 position = 0, h = 0;
  // On failure the scripted chain is already consumed and the outputs stay 0 except ier.
  if (altes(blk::data().base, 3, 2 * listWords, position, h) != 0) {
    ier = 36;
    return 1;
  }
  // Entries count from 1, as the lists do.
  auto entry = [](I4 list, I4 i) -> I4& { return *reinterpret_cast<I4*>(blk::dataWord(list) + 4 * (i - 1)); };
  for (I4 i = 1; i <= n; ++i) {
    entry(position, i) = chain.edges[std::size_t(i - 1)].first;
    entry(position + listWords, i) = chain.edges[std::size_t(i - 1)].second;
  }
  count = n;
  edges = position;
  twins = position + listWords;
  handle = h;
  closed = chain.closed;
  return 0;
}

}  // extern "C"
