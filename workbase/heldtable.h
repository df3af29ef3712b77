// A work table held for one walk: its records as one array and its count read once.
#pragma once

#include "workbase/records.h"

namespace wb {

// The records of table R as they lie when made: record i at `first` + i - 1, `count` its
// NBX.  For a walk that makes no record and calls nothing that may grow the table (a
// growth moves it); the records may be written.
template <class R>
struct HeldTable {
  R* first = &record<R>(1);
  I4 count = table(RecordTraits<R>::entity).NBX;

  bool has(RecordNumber i) const { return i >= 1 && i <= count; }
  R& operator[](RecordNumber i) const { return first[i - 1]; }
};

}  // namespace wb
