// The process-wide join block and the growth of its two tables.

#include "boolean/result/joinblock.h"

#include <algorithm>

#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace joinblock {

namespace {

JoinBlock theBlock{};

bool reserve(JoinTableWords& t, I4 words, I4 need, I4 minimum) {
  if (t.handle != 0 && t.capacity >= need) return true;
  const I4 capacity = std::max({2 * t.capacity, need, minimum});
  I4 start = t.start, handle = t.handle;
  if (altes(blk::data().base, 3, words * capacity, start, handle) != 0) return false;
  t.start = start;
  t.handle = handle;
  t.capacity = capacity;
  return true;
}

void free(JoinTableWords& t) {
  if (t.handle != 0) detes(t.handle);
  t = JoinTableWords{};
}

}  // namespace

JoinBlock& block() { return theBlock; }

JoinEntry& entry(I4 k) {
  return *reinterpret_cast<JoinEntry*>(blk::dataWord(I8(theBlock.join.start) + I8(kJoinEntryWords) * (k - 1)));
}
ClusterEntry& cluster(I4 c) {
  return *reinterpret_cast<ClusterEntry*>(
      blk::dataWord(I8(theBlock.cluster.start) + I8(kClusterEntryWords) * (c - 1)));
}

bool reserveEntries(I4 need, I4 minimum) { return reserve(theBlock.join, kJoinEntryWords, need, minimum); }
bool reserveClusters(I4 need, I4 minimum) { return reserve(theBlock.cluster, kClusterEntryWords, need, minimum); }

void release() {
  free(theBlock.join);
  free(theBlock.cluster);
}

}  // namespace joinblock

void isim03(cI, cI, WorkArea&, I ier) { ier = ier::kNotBuilt; }
