// Loop polygon tables of faces for the tests of the iso-line routines: the loops' points in
// global form laid out as the polygon builder writes them, in a work table of data under a
// four-word table descriptor (handle, start, capacity, count).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace testsupport {

using Loop = std::vector<std::array<R8, 2>>;

// The table of the loops (the first the outer one); descriptor out.
inline void loopPolygons(const std::vector<Loop>& loops, std::array<I4, 4>& descriptor) {
  const I4 n = I4(loops.size()), head = n / 2 + 1;
  I4 words = head;
  for (const Loop& l : loops) words += 2 * I4(l.size());
  descriptor = {0, 0, words, 0};
  ASSERT_EQ(altes(blk::data().base, 3, words, descriptor[1], descriptor[0]), 0);
  std::byte* t = blk::dataWord(descriptor[1]);
  std::memset(t, 0, std::size_t(words) * 8);
  rec::setI32(t, 0, n);
  for (I4 k = 1; k <= n; ++k) rec::setI32(t, 4 * std::size_t(k), I4(loops[std::size_t(k - 1)].size()));
  I4 w = head + 1;
  for (const Loop& l : loops)
    for (const auto& p : l) {
      rec::setF64w(t, w++, p[0]);
      rec::setF64w(t, w++, p[1]);
    }
}

// The axis-parallel square [a, b] x [c, d] as a loop, counter-clockwise or not.
inline Loop rectangle(R8 a, R8 b, R8 c, R8 d, bool counterClockwise = true) {
  Loop l = {{a, c}, {b, c}, {b, d}, {a, d}};
  if (!counterClockwise) l = {{a, c}, {a, d}, {b, d}, {b, c}};
  return l;
}

}  // namespace testsupport
