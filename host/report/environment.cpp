// Environment reader, string conversion and the library declaration.  Their state is built
// on first use and never destroyed, so that they serve static initialisation and
// finalisation of any image in the process.

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/report.h"
#include "host/report/zortest.h"

namespace {

struct EnvState {
  std::map<std::string, std::optional<std::string>> overrides;  // nullopt: reads as unset
  std::string answer;
};

EnvState& env() {
  static EnvState& s = *new EnvState;
  return s;
}

std::vector<I4>& declared() {
  static std::vector<I4>& d = *new std::vector<I4>;
  return d;
}

}  // namespace

const char* ZORGetEnv(const char* name) {
  if (name == nullptr) return nullptr;
  EnvState& s = env();
  if (const auto it = s.overrides.find(name); it != s.overrides.end()) {
    if (!it->second) return nullptr;
    s.answer = *it->second;
    return s.answer.c_str();
  }
  const char* value = std::getenv(name);
  if (value == nullptr) return nullptr;
  s.answer = value;
  return s.answer.c_str();
}

ZORUnicodeString::ZORUnicodeString(const char* text) : _Text(text != nullptr ? text : "") {}

I4 ZORUnicodeString::ConvertToNum(void* value, const char* format) const {
  if (value == nullptr || format == nullptr) return 0;
  const char* p = _Text.c_str();
  if (std::strcmp(format, "%d") == 0) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
      v = v * 10 + (*p - '0');
      if (v > static_cast<long long>(INT_MAX) + 1) return 0;  // does not fit an I4
    }
    if (negative) v = -v;
    if (v > INT_MAX) return 0;
    const I4 result = static_cast<I4>(v);
    std::memcpy(value, &result, sizeof result);
    return 1;
  }
  if (std::strcmp(format, "%le") == 0) {
    char* end = nullptr;
    const R8 result = std::strtod(p, &end);
    if (end == p) return 0;
    std::memcpy(value, &result, sizeof result);
    return 1;
  }
  return 0;
}

I4 ZORKRMDeclareLibraryLoading(I4 libraryNumber) {
  declared().push_back(libraryNumber);
  return static_cast<I4>(declared().size());
}

namespace zor::test {

void setEnv(const std::string& name, const std::string& value) { env().overrides[name] = value; }
void unsetEnv(const std::string& name) { env().overrides[name] = std::nullopt; }
void clearEnv() { env().overrides.clear(); }
std::vector<I4> declarations() { return declared(); }

}  // namespace zor::test
