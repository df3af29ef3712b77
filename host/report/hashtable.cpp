// Hash table of entries keyed by an integer, and its iterator.

#include <algorithm>
#include <utility>

#include "platform/report.h"

ZORHashTable::ZORHashTable(ZORHashFn hash, ZORCompareFn compare, I4 buckets)
    : _Hash(hash), _Compare(compare), _Buckets(static_cast<std::size_t>(buckets < 1 ? 1 : buckets)) {}

ZORHashTable::~ZORHashTable() = default;

I4 ZORHashTable::bucketOf(I4 key) const {
  const I8 n = static_cast<I8>(_Buckets.size());
  return static_cast<I4>(((static_cast<I8>(key) % n) + n) % n);
}

void* ZORHashTable::KeyLocate(I4 key) const {
  for (void* e : _Buckets[static_cast<std::size_t>(bucketOf(key))])
    if (_Hash(e) == key) return e;
  return nullptr;
}

void* ZORHashTable::Locate(const void* probe) const {
  if (probe == nullptr) return nullptr;
  for (void* e : _Buckets[static_cast<std::size_t>(bucketOf(_Hash(probe)))])
    if (_Compare(probe, e) == 0) return e;
  return nullptr;
}

I4 ZORHashTable::Insert(void* entry) {
  if (entry == nullptr || Locate(entry) != nullptr) return 1;
  _Buckets[static_cast<std::size_t>(bucketOf(_Hash(entry)))].push_back(entry);
  ++_Size;
  return 0;
}

I4 ZORHashTable::Remove(void* entry) {
  if (entry == nullptr) return 0;
  auto& bucket = _Buckets[static_cast<std::size_t>(bucketOf(_Hash(entry)))];
  const auto it = std::find_if(bucket.begin(), bucket.end(), [&](void* e) { return _Compare(entry, e) == 0; });
  if (it == bucket.end()) return 0;
  bucket.erase(it);
  --_Size;
  return 1;
}

void ZORHashTable::RemoveAll() {
  for (auto& bucket : _Buckets) bucket.clear();
  _Size = 0;
}

void ZORHashTable::ApplyDelete(void (*destroy)(void* entry)) {
  // Taken out first, so that destroy may use the table.
  std::vector<void*> entries;
  entries.reserve(static_cast<std::size_t>(_Size));
  for (auto& bucket : _Buckets) {
    entries.insert(entries.end(), bucket.begin(), bucket.end());
    bucket.clear();
  }
  _Size = 0;
  if (destroy != nullptr)
    for (void* e : entries) destroy(e);
}

I4 ZORHashTable::Size() const { return _Size; }
I4 ZORHashTable::Buckets() const { return static_cast<I4>(_Buckets.size()); }

void* ZORHashTable::operator[](const ZORHashCodeIter& it) const {
  if (it._Table != this || !it.More()) return nullptr;
  return _Buckets[it._Bucket][it._Index];
}

ZORHashCodeIter::ZORHashCodeIter(const ZORHashTable& table) : _Table(&table) { settle(); }

void ZORHashCodeIter::Reset() {
  _Bucket = 0;
  _Index = 0;
  settle();
}

bool ZORHashCodeIter::More() const { return _Bucket < _Table->_Buckets.size(); }

void ZORHashCodeIter::Next() {
  if (!More()) return;
  ++_Index;
  settle();
}

void ZORHashCodeIter::settle() {
  const auto& buckets = _Table->_Buckets;
  while (_Bucket < buckets.size() && _Index >= buckets[_Bucket].size()) {
    ++_Bucket;
    _Index = 0;
  }
}
