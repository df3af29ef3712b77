// Small shared helpers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "elements/helpers.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/trace.h"

namespace {

// Lays several arrays out in one work table, walks element chains and reverses records, with no
// state kept between calls. The chain walks hand each element found back to lecchn as the next
// cursor, until it answers nonzero. alomul checks its arguments and gets its table before it
// writes positions or handle.
constexpr I4 kMaxArrays = 20;
constexpr I4 kContour = 12, kIndirection = 232;
constexpr I4 kLinkComponents = 122, kLinkEdges = 124;

// Gives 1, 2, 4 or 8 bytes for kinds 0 to 3; alomul checks that range first, since kind 4 would
// make its items per word 0, a divisor.
I4 itemBytes(I4 kind) { return I4(1) << kind; }

}  // namespace

namespace elem {

bool onChain(I4 link, I4 element, I4 other) {
  if (other == element) return true;
  for (I4 cursor = 0, next = 0; lecchn(link, element, cursor, next) == 0; cursor = next)
    if (next == other) return true;
  return false;
}

}  // namespace elem

extern "C" {

I4 alomul(V referenceArea, cI n, const I4* kinds, const I4* newCounts, const I4* oldCounts, I4* positions,
          I handle, I ier) {
  I4 stage = 0;
  ier = 0;
  if (n < 1)
    stage = 1;
  else if (n > kMaxArrays)
    stage = 2;
  else
    for (I4 i = 0; i < n && stage == 0; ++i)
      if (kinds[i] < 0 || kinds[i] > 3) stage = 3;
  const bool regrow = handle != 0;
  bool keep = false;
  I8 oldOffset[kMaxArrays] = {};  // bytes from the first array, before the regrowth
  for (I4 i = 0; i < n && stage == 0; ++i) {
    // oldCounts is read only on a regrowth.
    if (newCounts[i] < 0 || (regrow && newCounts[i] < oldCounts[i])) stage = 4;
    if (regrow && oldCounts[i] != 0) keep = true;
  }
  if (stage != 0) {
    ier = 14;
    trace::failure(stage, "ALOMUL  ");
    return 1;
  }
  // Offsets are taken relative to array 0 and before altes, because the regrown table may lie
  // elsewhere.
  if (keep)
    for (I4 i = 0; i < n; ++i)
      oldOffset[i] = I8(positions[i] - 1) * itemBytes(kinds[i]) - I8(positions[0] - 1) * itemBytes(kinds[0]);
  I8 words[kMaxArrays] = {}, total = 0;
  for (I4 i = 0; i < n; ++i) {
    const I4 perWord = 8 / itemBytes(kinds[i]);
    // Rounds up to whole words: 5 items of 2 bytes, 4 to a word, give (5 + 3) / 4 = 2. A count of
    // 0 takes no word.
    words[i] = (I8(newCounts[i]) + perWord - 1) / perWord;
    total += words[i];
  }
  I4 position = 0, h = handle;
  if (total > 0x7fffffff || altes(referenceArea, 3, I4(total), position, h) != 0) {
    ier = 36;
    trace::failure(5, "ALOMUL  ");
    return 1;
  }
  handle = h;
  // Array i begins `offset` bytes after the table's first word.
  auto tableStart = [&]() { return static_cast<std::byte*>(referenceArea) + I8(position - 1) * 8; };
  I8 newOffset[kMaxArrays] = {};
  for (I4 i = 1; i < n; ++i) newOffset[i] = newOffset[i - 1] + 8 * words[i - 1];
  // The last array moves first. With 4-byte items and counts 2, 2, 2 growing to 4, 4, 2, offsets
  // 0, 8, 16 become 0, 16, 32; moving array 1 first would overwrite array 2.
  if (keep)
    for (I4 i = n - 1; i >= 1; --i)
      if (oldCounts[i] != 0 && oldOffset[i] != newOffset[i])
        std::memmove(tableStart() + newOffset[i], tableStart() + oldOffset[i],
                     std::size_t(oldCounts[i]) * std::size_t(itemBytes(kinds[i])));
  for (I4 i = 0; i < n; ++i)
    positions[i] = I4((I8(position - 1) * 8 + newOffset[i]) / itemBytes(kinds[i]) + 1);
  return 0;
}

I4 recbig(cI link, cI element, I largest, I ier) {
  ier = 0;
  I4 best = element;
  for (I4 cursor = 0, next = 0; lecchn(link, element, cursor, next) == 0; cursor = next) best = std::max(best, next);
  largest = best;
  return 0;
}

I4 incrzt(cI element, cI step, I ones, I zeros) {
  const std::int8_t noFlag = 0;
  const I4 s = step;
  ones = 0;
  zeros = 0;
  auto bump = [&](I4 e) {
    I4 v = 0;
    lecztr(e, v);
    modztr(e, noFlag, s == 0 ? 0 : v + s);
    return v;
  };
  I4 cursor = 0, next = 0, flag = 0, component = 0;
  while (lecpsu(element, cursor, next, flag, component) == 0) {
    cursor = next;
    // v is the value before the step, so a component counted in `ones` now holds 2.
    const I4 v = bump(component);
    if (s == 1) {
      if (v == 1) ++ones;
      if (v == 0) ++zeros;
    }
    // Nothing marks elements already met: one reached twice is stepped twice.
    for (I4 c = 0, m = 0; lecchn(kLinkEdges, component, c, m) == 0; c = m) bump(m);
  }
  return 0;
}

I4 invbar(I2* record, I failure) {
  auto word = [&](I8 w) -> I2& { return record[w - 1]; };
  const I8 n = I8(word(1)) * 4;
  const I4 groups = word(2);
  I8 at = 17;  // the current group's length word
  for (I4 g = 0; g < groups; ++g) {
    // `at` counts from 1, so record + at is the first item after the length word. Length 3 at word
    // 17 reverses words 18 to 20, and the next length is at word 21. The -1 avoids reading beyond
    // the record.
    const I8 length = at <= n ? word(at) : -1;
    if (length < 0 || at + length > n) {
      failure = 1;
      return 1;
    }
    std::reverse(record + at, record + at + length);
    at += length + 1;
  }
  failure = 0;
  return 0;
}

I4 invcon(const R8* conic, const R8* frame, R8* conicOut, R8* frameOut) {
  constexpr R8 pi = std::numbers::pi;
  R8 c[7], f[9];
  std::copy(conic, conic + 7, c);
  std::copy(frame, frame + 9, f);
  f[2] = -f[2];
  f[5] = -f[5];
  f[8] = -f[8];
  c[2] = -c[2];
  c[4] = 2 * pi - c[4];
  const R8 c6 = c[5], c7 = c[6];
  // Swapping and negating keeps the pair in order: 0.5 and 2 become -2 and -0.5.
  c[5] = -c7;
  c[6] = -c6;
  if (c[0] < 1 && c[0] != 0) {
    c[5] += 4 * pi;
    c[6] += 4 * pi;
  }
  std::copy(c, c + 7, conicOut);
  std::copy(f, f + 9, frameOut);
  return 0;
}

I4 adrccv(cI element, I count, I zero) {
  count = 0;
  zero = 0;
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  // An element of type 232 is judged by its subtype.
  if (type == kIndirection) type = subtype;
  if (type != kContour) return 0;
  I4 members = 0;
  nomeci(kLinkComponents, element, members);
  count = members - 1;
  return 1;
}

I4 bmudes(cV, I answer) {
  answer = 0;
  return 0;
}

}  // extern "C"
