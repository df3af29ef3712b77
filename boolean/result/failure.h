// The first failure of a routine of the Boolean result: its stage (or step) and IER, kept
// by the routine's working object until its exit traces them in the routine's form.
#pragma once

#include "platform/types.h"

namespace rs {

struct Failure {
  I4 stage_ = 0, ier_ = 0;
  // Keeps the stage and IER; answers 1, the failing routine's result.
  I4 fail(I4 stage, I4 ier) {
    stage_ = stage;
    ier_ = ier;
    return 1;
  }
};

}  // namespace rs
