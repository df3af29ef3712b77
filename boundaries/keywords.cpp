// The keyword parser of option texts: an option is a keyword followed by its value; each
// option read is taken out of the text (the characters after it move down, the length
// shrinks), so that later searches do not see it.

#include <algorithm>
#include <cstring>

#include "boundaries/boundaries.h"
#include "platform/sysserv.h"

namespace {

enum class Entry { Integer, Position, Exists, Chars };

// Characters p .. e - 1 (from 1) taken out of the first `length` characters.
void takeOut(char* text, I length, I4 p, I4 e) {
  if (e <= p) return;
  std::memmove(text + (p - 1), text + (e - 1), std::size_t(length - e + 1));
  length -= e - p;
}

I4 significant(cT keyword, I4 keywordLength) {
  I4 k = keywordLength;
  while (k > 0 && keyword[k - 1] == ' ') --k;
  return k;
}

void setFlag(cI mode, bool found, I4& flag) {
  const bool before = (flag & 1) != 0;
  bool f = found;
  if (mode == 1) f = found || before;
  else if (mode == 2) f = !found;
  else if (mode == 3) f = !found && before;
  flag = f ? kLogicalTrue : kLogicalFalse;
}

struct Request {
  Entry entry;
  I4* answer = nullptr;     // value (parli4) or position (paripo)
  I4* flag = nullptr;       // parexi, parlch
  I4 mode = 0;
  cT separator = nullptr;
  I4 valueLength = 0;
  char* value = nullptr;
};

I4 parse(char* text, I length, cT keyword, I4 keywordLength, const Request& r) {
  const I4 l0 = length;
  const I4 k = significant(keyword, keywordLength);
  const I4 p = (l0 > 0 && k > 0) ? indec(text, l0, keyword, k, 1, keywordLength) : 0;
  const I4 s = p + k;
  if (r.answer != nullptr) *r.answer = 0;
  if (p != 0) {
    switch (r.entry) {
      case Entry::Position:
        *r.answer = p;
        takeOut(text, length, p, s);
        break;
      case Entry::Exists:
        takeOut(text, length, p, s);
        break;
      case Entry::Integer:
        if (s <= l0) {
          I4 used = 0, v = -1;
          crci4(text + (s - 1), l0 - s + 1, used, v, 1);
          if (v >= 0) {
            *r.answer = v;
            takeOut(text, length, p, s + used);
          } else {
            takeOut(text, length, p, p + k - 1);
          }
        } else {
          takeOut(text, length, p, s);
        }
        break;
      case Entry::Chars: {
        I4 end = l0 + 1;  // the value is s .. end - 1
        if (s <= l0) {
          const I4 at = indec(text + (s - 1), l0 - s + 1, r.separator, 1, 1, 1);
          if (at > 0) end = s + at - 1;
        }
        end = std::min(end, s + std::max(r.valueLength, 0));
        const I4 n = std::max(end - s, 0);
        std::memset(r.value, ' ', std::size_t(std::max(r.valueLength, 0)));
        std::memcpy(r.value, text + (s - 1), std::size_t(n));
        takeOut(text, length, p, std::max(end, s));
        break;
      }
    }
  }
  if (r.flag != nullptr) setFlag(r.mode, p != 0, *r.flag);
  return l0 <= 0 ? 1 : 0;
}

}  // namespace

extern "C" {

I4 parli4(char* text, I length, cT keyword, I value, I4, I4 keywordLength) {
  return parse(text, length, keyword, keywordLength, {Entry::Integer, &value});
}

I4 paripo(char* text, I length, cT keyword, I position, I4, I4 keywordLength) {
  return parse(text, length, keyword, keywordLength, {Entry::Position, &position});
}

I4 parexi(char* text, I length, cT keyword, cI mode, I flag, I4, I4 keywordLength) {
  Request r{Entry::Exists};
  r.flag = &flag;
  r.mode = mode;
  return parse(text, length, keyword, keywordLength, r);
}

I4 parlch(char* text, I length, cT keyword, cT separator, cI mode, I flag, cI valueLength, char* value, I4,
          I4 keywordLength, I4, I4) {
  Request r{Entry::Chars};
  r.flag = &flag;
  r.mode = mode;
  r.separator = separator;
  r.valueLength = valueLength;
  r.value = value;
  return parse(text, length, keyword, keywordLength, r);
}

}  // extern "C"
