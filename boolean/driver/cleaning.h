// Helpers of the cleaning operator and its passes (cleaning.cpp, cleaningsteps.cpp).
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace cleaning {

// A face walk with the resumption of iss048 and the cleaning operator: after the face just
// delivered, or again after the previous one.
class FaceWalk {
 public:
  explicit FaceWalk(I4 vol) : vol_(vol) {}
  // The next face; false at the end of the volume or once the bound is reached.
  bool next(I4& f) {
    if (++visits_ > bound()) return false;
    if (isblvf(vol_, dom_, cursor_, f) != 0 || f <= 0) return false;
    previous_ = current_;
    previousDom_ = currentDom_;
    current_ = f;
    currentDom_ = dom_;
    cursor_ = f;
    return true;
  }
  // The face in the current one's place comes next: the walk resumes after the previous
  // face, or from the volume's first face when there is none or it is itself deleted.
  void resumeAfterPrevious() {
    ++resumptions_;
    if (previous_ <= 0 || !wb::exists(Entity::FAC, previous_) || wb::fac(previous_).I4FSUI < 0) {
      cursor_ = 0;
      dom_ = 0;
      current_ = currentDom_ = 0;
      return;
    }
    cursor_ = previous_;
    dom_ = previousDom_;
    current_ = previous_;
    currentDom_ = previousDom_;
    previous_ = 0;  // one step back only; the face before it is not known
    previousDom_ = 0;
  }
  I4 resumptions() const { return resumptions_; }

 private:
  // Each resumption may cost a walk from the first face again; resumptions beyond the
  // edge count add nothing.
  I4 bound() const {
    const I8 b = (I8(wb::facTable().NBX) + 2) * (std::min<I8>(resumptions_, wb::areTable().NBX) + 1);
    return I4(std::min<I8>(b, INT32_MAX));
  }

  I4 vol_;
  I4 dom_ = 0, cursor_ = 0;
  I4 current_ = 0, currentDom_ = 0, previous_ = 0, previousDom_ = 0;
  I4 visits_ = 0, resumptions_ = 0;
};

}  // namespace cleaning
