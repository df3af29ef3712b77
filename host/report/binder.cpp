// Geometric objects and the binder that hands them out for element numbers.

#include "core/state.h"
#include <cstring>
#include <map>
#include <set>

#include "host/report/zortest.h"
#include "platform/cdb.h"
#include "platform/report.h"

namespace {

class BoundGeometry final : public ZORGeometry {
 public:
  explicit BoundGeometry(I4 number) : ZORGeometry(number) {}
};

struct BinderState {
  std::map<I4, ZORGeometry*> live;  // one object per number while it has references
  std::set<I4> bindable;
  std::set<I4> unbound;
};

BinderState& binder() {
  static BinderState& s = *new BinderState;
  return s;
}

bool knownToDatabase(I4 number) {
  I4 pointer = 0;
  I4 ier = 0;
  return giucnz(number, pointer, ier) == 0;
}

bool binds(I4 number) {
  const BinderState& s = binder();
  if (s.unbound.contains(number)) return false;
  return s.bindable.contains(number) || knownToDatabase(number);
}

}  // namespace

ZORBaseUnknown::~ZORBaseUnknown() = default;

ZORGeometry::ZORGeometry(I4 elementNumber) : _ElementNumber(elementNumber) {}
ZORGeometry::~ZORGeometry() = default;

const char* ZORGeometry::ClassName() { return "ZORGeometry"; }
I4 ZORGeometry::ElementNumber() const { return _ElementNumber; }

I4 ZORGeometry::QueryInterface(const char* interfaceName, void** object) {
  if (object == nullptr) return 1;
  if (interfaceName != nullptr &&
      (std::strcmp(interfaceName, ClassName()) == 0 || std::strcmp(interfaceName, "ZORBaseUnknown") == 0)) {
    AddRef();
    *object = this;
    return 0;
  }
  *object = nullptr;
  return 1;
}

I4 ZORGeometry::AddRef() { return ++_References; }

I4 ZORGeometry::Release() {
  const I4 left = --_References;
  if (left <= 0) {
    auto& live = binder().live;
    if (const auto it = live.find(_ElementNumber); it != live.end() && it->second == this) live.erase(it);
    delete this;
    return 0;
  }
  return left;
}

ZORBaseUnknown* ZORIVABindInterface(I4 elementNumber, const char* interfaceName, I4 mode) {
  if (mode != 1 || interfaceName == nullptr || std::strcmp(interfaceName, ZORGeometry::ClassName()) != 0)
    return nullptr;
  if (!binds(elementNumber)) return nullptr;
  auto& live = binder().live;
  ZORGeometry*& object = live[elementNumber];
  if (object == nullptr) object = new BoundGeometry(elementNumber);
  object->AddRef();
  return object;
}

namespace zor::test {

void setBindable(I4 number, bool bindable) {
  if (bindable)
    binder().bindable.insert(number);
  else
    binder().bindable.erase(number);
}

void setUnbound(I4 number, bool unbound) {
  if (unbound)
    binder().unbound.insert(number);
  else
    binder().unbound.erase(number);
}

std::size_t liveObjects() { return binder().live.size(); }

void reset() {
  clearEnv();
  binder().bindable.clear();
  binder().unbound.clear();
}

}  // namespace zor::test

void host::resetReportPlatform() { zor::test::reset(); }
