// Typed list of pointers over the platform's pointer collection, positions from 1.  The
// list never deletes what it points to.
#pragma once

#include "platform/report.h"

template <class T>
class ZORTypedListPtr {
 public:
  // A writable entry: reads as T*, takes a T* by assignment.
  class Entry {
   public:
    Entry(ZORRawCollPV& coll, int position) : _Coll(coll), _Position(position) {}
    Entry(const Entry&) = default;
    operator T*() const { return static_cast<T*>(_Coll[_Position]); }  // NOLINT(google-explicit-constructor)
    T* operator->() const { return static_cast<T*>(_Coll[_Position]); }
    Entry& operator=(T* p) {
      _Coll[_Position] = p;
      return *this;
    }
    Entry& operator=(const Entry& other) { return *this = static_cast<T*>(other); }

   private:
    ZORRawCollPV& _Coll;
    int _Position;
  };

  explicit ZORTypedListPtr(int initialSize = 0) : _Coll(initialSize) {}

  int Size() const { return _Coll.Size(); }
  T* operator[](int position) const { return static_cast<T*>(_Coll[position]); }
  Entry operator[](int position) { return Entry(_Coll, position); }
  void Append(T* p) { _Coll.Append(p); }
  int RemoveValue(const T* p) { return _Coll.RemoveValue(raw(p)); }
  int Locate(const T* p, int start = 1) const { return _Coll.Locate(raw(p), start); }
  void RemoveNulls() { _Coll.RemoveNulls(); }
  void RemoveDuplicates(ZORTypedListPtr* removed = nullptr) {
    _Coll.RemoveDuplicates(removed != nullptr ? &removed->_Coll : nullptr);
  }
  void RemoveAll() { _Coll.RemoveAll(); }

 private:
  static void* raw(const T* p) { return const_cast<T*>(p); }
  ZORRawCollPV _Coll;
};
