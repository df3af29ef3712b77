// Named areas of the host memory: blocks of the allocator placed for the base ensor and
// the item size of the area's kind, found by an 8-character name.

#include <map>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "hosttest.h"
#include "platform/sysserv.h"

namespace {

using host::mem::Use;

struct Area {
  I4 handle;
  I4 kind;  // 0..3: items of 1, 2, 4, 8 bytes
};

std::map<std::string, Area>& areas() {
  static std::map<std::string, Area> a;
  return a;
}

// The name as the key: the passed characters, blank-filled to 8 when shorter.
std::string key(std::string_view name) {
  std::string k(name);
  if (k.size() < 8) k.resize(8, ' ');
  return k;
}

std::string_view text(cT name, I4 length) {
  if (name == nullptr || length <= 0) return {};
  return {name, static_cast<std::size_t>(length)};
}

std::size_t itemSize(I4 kind) { return std::size_t{1} << kind; }
std::uintptr_t ensor() { return reinterpret_cast<std::uintptr_t>(D7EreVUDE.ensor); }

I4 positionOf(const Area& a) { return host::mem::positionOf(a.handle, ensor(), itemSize(a.kind)); }

}  // namespace

extern "C" {

I4 envinq(cT name, I kind, cI, I position, I status, cI nameLength) {
  host::ensureInit();
  auto it = areas().find(key(text(name, nameLength)));
  if (it == areas().end()) {
    status = 1;
    return 0;
  }
  kind = it->second.kind;
  position = positionOf(it->second);
  status = 0;
  return 0;
}

I4 envget(cI kind, cI size, I position, cT name, I status, cI nameLength) {
  host::ensureInit();
  if (size < 1 || kind < 0 || kind > 3) {
    hostlog::add(hostlog::Kind::Warning, "ENVGET", kind, 0, "bad kind or size of a named area");
    status = 1;
    return 1;
  }
  const std::size_t s = itemSize(kind);
  const std::size_t bytes = static_cast<std::size_t>(size) * s;
  const std::string k = key(text(name, nameLength));
  auto it = areas().find(k);
  if (it == areas().end()) {
    const I4 h = host::mem::admitRequest() ? host::mem::allocate(Use::NamedArea, ensor(), s, bytes) : 0;
    if (h == 0) {
      status = 1;
      return 1;
    }
    it = areas().emplace(k, Area{h, kind}).first;
  } else if (host::mem::size(it->second.handle) < bytes) {
    if (!host::mem::admitRequest() || !host::mem::resize(it->second.handle, ensor(), s, bytes)) {
      status = 1;
      return 1;
    }
  }
  // An area asked for in another kind keeps its bytes and is counted in the new kind.
  it->second.kind = kind;
  position = positionOf(it->second);
  status = 0;
  return 0;
}

}  // extern "C"

void host::resetNamedAreas() { areas().clear(); }

namespace hosttest {

NamedArea namedArea(const std::string& name) {
  auto it = areas().find(key(name));
  if (it == areas().end()) return {};
  const Area& a = it->second;
  return {true, a.kind, static_cast<I4>(host::mem::size(a.handle) / itemSize(a.kind)),
          reinterpret_cast<std::uintptr_t>(host::mem::address(a.handle))};
}

}  // namespace hosttest
