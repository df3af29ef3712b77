// Failure traces: a failing routine passes a code and its own name text to bftier just
// before it returns.  The code takes one of a few fixed forms, each routine keeping one.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace trace {

constexpr I4 stageThousand(I4 stage, I4 ier) { return stage * 1000 + ier; }      // stage x 1000 + IER
constexpr I4 stepHundred(I4 step, I4 ier) { return step + 100 * ier; }           // step + 100 x IER
constexpr I4 ierHundred(I4 ier, I4 stage) { return ier * 100 + stage; }          // IER x 100 + stage
constexpr I4 ierHundredOf(I4 stage, I4 ier) { return ier * 100 + stage; }        // the same, stage first (Exit)
constexpr I4 ierThousand(I4 ier, I4 stage) { return ier * 1000 + stage; }        // 1000 x IER + stage
constexpr I4 stageTenThousand(I4 stage, I4 ier) { return stage * 10000 + ier; }  // stage x 10000 + IER
// stage + 100 x IER when IER > 0, 100 x IER - stage otherwise (the simplification's form)
constexpr I4 stageHundredSigned(I4 stage, I4 ier) { return ier > 0 ? stage + 100 * ier : 100 * ier - stage; }

// Traces `code` with the routine's name text, exactly as given (blanks and ';' included).
void failure(I4 code, std::string_view name);

// A routine's failure exit: keeps the stage and the IER, traces the code in the routine's
// form under its name, and answers 1.
struct Exit {
  I4& stage;
  I4& ier;
  I4 (*form)(I4 stage, I4 ier);
  std::string_view name;
  I4 operator()(I4 s, I4 code) const {
    stage = s;
    ier = code;
    failure(form(stage, ier), name);
    return 1;
  }
};

}  // namespace trace
