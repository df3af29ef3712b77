// What the simplification's files share: the element-database steps on work-zone words.
#pragma once

#include "platform/cdb.h"
#include "platform/types.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace simplify {

// The element pointer of an element number; false when it does not convert (ier set, 27
// when the database gave none).
inline bool pointerOf(I4 element, I4& pointer, I4& ier) {
  ier = 0;
  if (giucnz(element, pointer, ier) != 0) {
    if (ier == 0) ier = ier::kMissingOrWrongType;
    return false;
  }
  return true;
}

// The work-zone word of an element number := value; false when it does not convert.
inline bool writeZone(I4 element, I4 value, I4& ier) {
  I4 pointer = 0;
  if (!pointerOf(element, pointer, ier)) return false;
  const std::int8_t noFlag = 0;
  modztr(pointer, noFlag, value);
  return true;
}

// value := the work-zone word of an element number; false when it does not convert.
inline bool readZone(I4 element, I4& value, I4& ier) {
  I4 pointer = 0;
  if (!pointerOf(element, pointer, ier)) return false;
  lecztr(pointer, value);
  return true;
}

// A record that will need a model element anew gives up its own: kept as its former one.
inline void giveUp(FacRecord& f) {
  if (f.IFJEL > 0) {
    f.IFJELO = f.IFJEL;
    f.IFJEL = 0;
  }
}
inline void giveUp(AreRecord& a) {
  if (a.IAJEL > 0) {
    a.IAJELO = a.IAJEL;
    a.IAJEL = 0;
  }
}

}  // namespace simplify
