// Stacks of 4- or 8-byte items: host objects outside the host memory, named by positive
// handles that are never reused.

#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "hosttest.h"
#include "platform/sysserv.h"

namespace {

struct Stack {
  I4 itemBytes;
  std::vector<std::int64_t> items;  // bottom first; 4-byte items sign-extended
};

struct Stacks {
  std::map<I4, Stack> live;
  I4 nextHandle = 1;  // kept across resets, so a stale handle never names a new stack
};

Stacks& stacks() {
  static Stacks s;
  return s;
}

Stack* find(const char* routine, I4 handle) {
  auto it = stacks().live.find(handle);
  if (it == stacks().live.end()) {
    hostlog::add(hostlog::Kind::Warning, routine, handle, 0, "unknown stack handle");
    return nullptr;
  }
  return &it->second;
}

std::int64_t readItem(const Stack& s, cV value) {
  if (s.itemBytes == 4) {
    I4 v;
    std::memcpy(&v, value, sizeof v);
    return v;
  }
  std::int64_t v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

void writeItem(const Stack& s, std::int64_t item, V value) {
  if (s.itemBytes == 4) {
    const I4 v = static_cast<I4>(item);
    std::memcpy(value, &v, sizeof v);
  } else {
    std::memcpy(value, &item, sizeof item);
  }
}

// 0 created, 1 bad item size.
I4 create(const char* routine, I4 itemBytes, I& handle) {
  host::ensureInit();
  if (itemBytes != 4 && itemBytes != 8) {
    hostlog::add(hostlog::Kind::Warning, routine, itemBytes, 0, "stack items must be 4 or 8 bytes");
    return 1;
  }
  Stacks& all = stacks();
  const I4 h = all.nextHandle++;
  all.live.emplace(h, Stack{itemBytes, {}});
  handle = h;
  return 0;
}

// Status 0 pushed, 1 unknown stack, 2 memory refused.
I4 push(const char* routine, I4 handle, cV value) {
  host::ensureInit();
  Stack* s = find(routine, handle);
  if (s == nullptr || value == nullptr) return 1;
  try {
    s->items.push_back(readItem(*s, value));
  } catch (const std::bad_alloc&) {
    return 2;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 inipil(cI itemBytes, I handle) { return create("INIPIL", itemBytes, handle); }

I4 empile(cI handle, cV value, I status) {
  status = push("EMPILE", handle, value);
  return status == 0 ? 0 : 1;
}

I4 gusini(cI itemBytes, I handle, I ier) {
  ier = create("GUSINI", itemBytes, handle);
  return ier == 0 ? 0 : 1;
}

I4 guspus(cI handle, cV value, I scratch, I ier) {
  const I4 status = push("GUSPUS", handle, value);
  scratch = status;
  ier = status == 0 ? 0 : status == 1 ? 1 : 36;
  return status == 0 ? 0 : 1;
}

I4 depile(cI handle, V value, I status) {
  host::ensureInit();
  Stack* s = find("DEPILE", handle);
  if (s == nullptr || s->items.empty() || value == nullptr) {
    status = 1;
    return 1;
  }
  writeItem(*s, s->items.back(), value);
  s->items.pop_back();
  status = 0;
  return 0;
}

I4 infpil(cI handle, I count) {
  host::ensureInit();
  Stack* s = find("INFPIL", handle);
  if (s == nullptr) return 1;
  count = static_cast<I4>(s->items.size());
  return 0;
}

I4 lecpil(cI handle, cI k, V value) {
  host::ensureInit();
  Stack* s = find("LECPIL", handle);
  if (s == nullptr || value == nullptr || k < 1 || static_cast<std::size_t>(k) > s->items.size()) return 1;
  writeItem(*s, s->items[static_cast<std::size_t>(k - 1)], value);
  return 0;
}

I4 finpil(I handle) {
  host::ensureInit();
  if (find("FINPIL", handle) == nullptr) return 1;
  stacks().live.erase(handle);
  handle = 0;
  return 0;
}

}  // extern "C"

void host::resetStacks() { stacks().live.clear(); }

namespace hosttest {

std::vector<std::int64_t> stackItems(I4 handle) {
  auto it = stacks().live.find(handle);
  return it == stacks().live.end() ? std::vector<std::int64_t>{} : it->second.items;
}

std::size_t liveStackCount() { return stacks().live.size(); }

}  // namespace hosttest
