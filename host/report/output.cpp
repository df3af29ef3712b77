// Output stream of the report dumps.

#include <cstdio>
#include <cstring>

#include "platform/report.h"
#include "platform/rt.h"

ZORKRMOutput::ZORKRMOutput(I4 unit) : _Unit(unit), _Buffer(nullptr) {}
ZORKRMOutput::ZORKRMOutput(std::string& buffer) : _Unit(0), _Buffer(&buffer) {}

void ZORKRMOutput::emit(const char* text, std::size_t length) {
  if (_Buffer != nullptr)
    _Buffer->append(text, length);
  else
    rt::put(_Unit, std::string_view(text, length));
}

ZORKRMOutput& ZORKRMOutput::operator<<(const char* text) {
  if (text != nullptr) emit(text, std::strlen(text));
  return *this;
}

ZORKRMOutput& ZORKRMOutput::operator<<(long value) {
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%ld", value);
  emit(digits, static_cast<std::size_t>(n));
  return *this;
}

ZORKRMOutput& ZORKRMOutput::operator<<(short value) { return *this << static_cast<long>(value); }

ZORKRMOutput& ZORKRMOutput::operator<<(char c) {
  emit(&c, 1);
  return *this;
}
