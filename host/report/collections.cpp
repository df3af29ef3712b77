// Pointer and integer collections.

#include <cassert>
#include <unordered_set>

#include "platform/report.h"

ZORRawCollPV::ZORRawCollPV(I4 initialSize) : _Items(initialSize > 0 ? static_cast<std::size_t>(initialSize) : 0, nullptr) {}
ZORRawCollPV::ZORRawCollPV(const ZORRawCollPV& other) = default;
ZORRawCollPV& ZORRawCollPV::operator=(const ZORRawCollPV& other) = default;
ZORRawCollPV::~ZORRawCollPV() = default;

I4 ZORRawCollPV::Size() const { return static_cast<I4>(_Items.size()); }

void*& ZORRawCollPV::operator[](I4 position) {
  assert(position >= 1 && position <= Size());
  return _Items[static_cast<std::size_t>(position - 1)];
}

void* ZORRawCollPV::operator[](I4 position) const {
  assert(position >= 1 && position <= Size());
  return _Items[static_cast<std::size_t>(position - 1)];
}

void ZORRawCollPV::Append(void* p) { _Items.push_back(p); }

I4 ZORRawCollPV::RemoveValue(void* p) {
  for (auto it = _Items.begin(); it != _Items.end(); ++it) {
    if (*it == p) {
      _Items.erase(it);
      return 1;
    }
  }
  return 0;
}

I4 ZORRawCollPV::Locate(void* p, I4 start) const {
  for (I4 k = start < 1 ? 1 : start; k <= Size(); ++k)
    if (_Items[static_cast<std::size_t>(k - 1)] == p) return k;
  return 0;
}

void ZORRawCollPV::RemoveNulls() { std::erase(_Items, nullptr); }

void ZORRawCollPV::RemoveDuplicates(ZORRawCollPV* removed) {
  std::unordered_set<void*> seen;
  std::vector<void*> kept;
  kept.reserve(_Items.size());
  for (void* p : _Items) {
    if (seen.insert(p).second)
      kept.push_back(p);
    else if (removed != nullptr)
      removed->_Items.push_back(p);
  }
  _Items.swap(kept);
}

void ZORRawCollPV::RemoveAll() { _Items.clear(); }

ZORRawCollint::ZORRawCollint() = default;
I4 ZORRawCollint::Size() const { return static_cast<I4>(_Items.size()); }

I4& ZORRawCollint::operator[](I4 position) {
  assert(position >= 1 && position <= Size());
  return _Items[static_cast<std::size_t>(position - 1)];
}

I4 ZORRawCollint::operator[](I4 position) const {
  assert(position >= 1 && position <= Size());
  return _Items[static_cast<std::size_t>(position - 1)];
}

void ZORRawCollint::Append(I4 value) { _Items.push_back(value); }
void ZORRawCollint::RemoveAll() { _Items.clear(); }
