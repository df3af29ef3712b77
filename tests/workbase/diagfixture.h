// Helpers of the diagnostics tests: the listing a call writes on unit 6, as lines, and a
// box whose edges carry intersection pieces (the hand-laid box has none).
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt.h"
#include "workbase/boxfixture.h"
#include "workbase/diagnostics.h"

namespace diagtest {

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The lines written on unit 6 by f().
template <class F>
std::vector<std::string> listing(F&& f) {
  rt::capture(6);
  f();
  return splitLines(rt::captured(6));
}

inline I4 len(std::string_view s) { return static_cast<I4>(s.size()); }

// issije with a caller text; answers the fault count.
inline I4 check(I4 level, I4 mode, std::string_view caller = "TEST;") {
  I4 faults = -1;
  issije(level, mode, caller.data(), faults, len(caller));
  return faults;
}

// One intersection piece per box edge and its twin, kind 3, in one block.
inline void layPieces() {
  I4 block = 0, ier = 0;
  ASSERT_EQ(isgwrb(1, 0, block, ier), 0);
  for (I4 a = 1; a <= wbtest::kEdges; ++a) {
    const I4 twin = wbtest::twinOf(a);
    if (twin < a) continue;
    I4 piece = 0;
    ASSERT_EQ(isgwrz(block, 3, 0, 0, 0, piece, ier), 0);
    wb::are(a).I4AZM = piece;
    wb::are(twin).I4AZM = piece;
  }
}

// Closes what the last case left, empties the host and lays the box again.
inline void reopenBox(bool pieces) {
  wbtest::closeAll();
  host::reset();
  istini();
  wbtest::layBox();
  if (pieces) layPieces();
}

// The box with pieces: a work data base in which the link checker finds nothing.
class CleanBox : public wbtest::Box {
 protected:
  void SetUp() override {
    Box::SetUp();
    layPieces();
  }
};

inline const std::vector<std::string> kBanner = {" ======================================DEBUT ISSIJE",
                                                 " -----------------------ISSIJE : "};

}  // namespace diagtest
