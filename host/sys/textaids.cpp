// Dump and text aids: hexadecimal words, the output layout query, character searches and
// packed fields, the integer at the start of a text.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "platform/sysserv.h"

extern "C" {

I4 writez(cV value, cI bytes, V text, cI textLength) {
  host::ensureInit();
  if (bytes < 0 || textLength < 0 || (bytes > 0 && value == nullptr) || (textLength > 0 && text == nullptr)) return 1;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* in = static_cast<const unsigned char*>(value);
  auto* out = static_cast<char*>(text);
  // Digits fill the text from its right end, least significant first; what is left is blank.
  const I8 digits = 2 * I8(bytes);
  for (I8 i = 0; i < textLength; ++i) {
    char& c = out[textLength - 1 - i];
    if (i < digits) {
      const unsigned char b = in[i / 2];
      c = kDigits[i % 2 == 0 ? b & 0xF : b >> 4];
    } else {
      c = ' ';
    }
  }
  return 0;
}

I4 extvs(I value) {
  host::ensureInit();
  value = host::services().extvs;
  return 0;
}

I4 indec(cT text, cI length, cT part, cI partLength, cI, cI partTextLength) {
  host::ensureInit();
  I4 n = partLength;
  if (partTextLength >= 0 && n > partTextLength) {
    hostlog::add(hostlog::Kind::Warning, "INDEC", partLength, 0, "part length beyond the part's text");
    n = partTextLength;
  }
  if (text == nullptr || part == nullptr || length <= 0 || n <= 0 || n > length) return 0;
  const std::string_view hay(text, static_cast<std::size_t>(length));
  const auto at = hay.find(std::string_view(part, static_cast<std::size_t>(n)));
  return at == std::string_view::npos ? 0 : static_cast<I4>(at) + 1;
}

I4 crcind(cT text, cI length, cT character, I4 characterLength) {
  host::ensureInit();
  if (text == nullptr || character == nullptr || length <= 0 || characterLength < 1) return 0;
  const void* at = std::memchr(text, static_cast<unsigned char>(*character), static_cast<std::size_t>(length));
  return at == nullptr ? 0 : static_cast<I4>(static_cast<const char*>(at) - text) + 1;
}

// Field `index` (from 1) of a table of packed fields of `width` bits (1 to 8), most
// significant bit first: field p occupies bits (p - 1) width .. p width - 1 counted from
// bit 7 of byte 0.
I4 flalec(cV table, cI width, cI index, I value) {
  const I4 w = width, p = index;
  if (!table || w < 1 || w > 8 || p < 1) return 1;
  const auto* bytes = static_cast<const std::uint8_t*>(table);
  const I8 first = I8(p - 1) * w;  // first bit of the field, from the most significant of byte 0
  // the (at most) two bytes the field spans, as one 16-bit window
  const I8 byte = first / 8;
  const I4 shift = I4(first % 8);
  const unsigned window = (unsigned(bytes[byte]) << 8) | (shift + w > 8 ? unsigned(bytes[byte + 1]) : 0u);
  value = I4((window >> (16 - shift - w)) & ((1u << w) - 1u));
  return 0;
}

I4 b1test(cV byte, cI bit) {
  const I4 b = bit;
  if (!byte || b < 0 || b > 7) return kLogicalFalse;
  return (*static_cast<const std::uint8_t*>(byte) >> b) & 1u ? kLogicalTrue : kLogicalFalse;
}

I4 crci4(cT text, cI n, I used, I value, cI /*mode*/) {
  host::ensureInit();
  const I4 length = text == nullptr ? 0 : std::max<I4>(n, 0);
  I4 k = 0;
  while (k < length && text[k] == ' ') ++k;
  bool negative = false;
  if (k < length && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
  const I4 digits = k;
  I8 v = 0;
  while (k < length && text[k] >= '0' && text[k] <= '9' && v <= I8(1) << 40) v = 10 * v + (text[k++] - '0');
  if (k == digits) {
    value = -1;
    used = 0;
    return 1;
  }
  v = negative ? -v : v;
  value = I4(std::clamp<I8>(v, INT32_MIN, INT32_MAX));
  used = k;
  return 0;
}

}  // extern "C"
