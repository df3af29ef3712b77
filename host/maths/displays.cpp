// Debug displays of the mathematics library: the box dumps of the face-box routines.  Every
// call is logged for the tests; the dumps write their lines on unit 6.
#include <string>
#include <vector>

#include "core/state.h"
#include "maths/mathstest.h"
#include "maths/vec.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/rt.h"

using namespace k7maths;

namespace {

struct DisplayState {
  bool boxDump = false;
  I4 faceSelection = -1;
  std::vector<test::DisplayCall> log;
};

DisplayState& state() {
  static DisplayState s;
  return s;
}

void logCall(const char* routine, std::vector<I8> integers, std::vector<R8> reals = {},
             std::vector<std::string> texts = {}) {
  state().log.push_back({routine, std::move(integers), std::move(reals), std::move(texts)});
}

std::string text(const char* s, I4 length) { return s && length > 0 ? std::string(s, std::size_t(length)) : std::string(); }

constexpr I4 kOutputUnit = 6;

}  // namespace

namespace k7maths::test {

const std::vector<DisplayCall>& displayLog() { return state().log; }
void setBoxDump(bool on) { state().boxDump = on; }
void setFaceSelection(I4 selection) { state().faceSelection = selection; }
void reset() {
  state().boxDump = false;
  state().faceSelection = -1;
  state().log.clear();
}

}  // namespace k7maths::test

extern "C" {

I4 dumboia(I on) {
  const I4 value = state().boxDump ? kLogicalTrue : kLogicalFalse;
  logCall("dumboia", {value});
  on = value;
  return 0;
}

I4 dumboik(cI face, cI a2, cI a3, cI a4, cI mode, cI tens, cI source, cI a8, cI a9, cI a10) {
  logCall("dumboik", {face, a2, a3, a4, mode, tens, source, a8, a9, a10});
  rt::write(kOutputUnit, "' DUMBOI FACE=',I10,' MODE=',I10,' T=',I3,' SRC=',I3", {face, mode, tens, source});
  return 0;
}

I4 dumboiu(cI face, cI a2, cI a3, cI a4, cR a5, cV uvBox, cR a7, cI a8, cI a9, cI a10) {
  const auto box = rec::load<rec::UvBox>(uvBox);
  const I2 cell[4] = {box.uCellMin, box.uCellMax, box.vCellMin, box.vCellMax};
  const R8 fraction[4] = {box.uMin, box.uMax, box.vMin, box.vMax};
  logCall("dumboiu", {face, a2, a3, a4, cell[0], cell[1], cell[2], cell[3], a8, a9, a10},
          {a5, fraction[0], fraction[1], fraction[2], fraction[3], a7});
  rt::write(kOutputUnit, "' DUMBOI UV  ',4I6,4F16.10",
            {cell[0], cell[1], cell[2], cell[3], fraction[0], fraction[1], fraction[2], fraction[3]});
  return 0;
}

I4 dumboit(cI face, cI a2, cI a3, cI a4, cR a5, cV xyzBox, cR a7, cI a8, cI a9, cI a10) {
  const auto box = rec::load<rec::XyzBox>(xyzBox);
  const R4 bound[6] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
  logCall("dumboit", {face, a2, a3, a4, a8, a9, a10},
          {a5, bound[0], bound[1], bound[2], bound[3], bound[4], bound[5], a7});
  rt::write(kOutputUnit, "' DUMBOI XYZ ',6(1X,R14.6)",
            {bound[0], bound[1], bound[2], bound[3], bound[4], bound[5]});
  return 0;
}

// ---- debug displays of the Boolean phases (logged only) ----

I4 isdcmr(cI code, I word) {
  const I4 c = code;
  if (c == 1) word = state().faceSelection;
  if (c == 3 || c == 5) word = 0;
  logCall("isdcmr", {c, word});
  return 0;
}

I4 isdmre(cI mode, const char* title, cI count, const I4* /*entries*/, const char* labels, cI kind, const I4* /*faces*/,
          I4 titleLength, I4 labelLength) {
  logCall("isdmre", {mode, count, kind}, {}, {text(title, titleLength), text(labels, labelLength)});
  return 0;
}

I4 isdmbn() {
  logCall("isdmbn", {});
  return 0;
}

I4 isdvza(cI a, cI b, cI edge) {
  logCall("isdvza", {a, b, edge});
  return 0;
}

I4 isdfak(cI face, cI colour) {
  logCall("isdfak", {face, colour});
  return 0;
}

I4 isdvzto(const I4* chain, const char* label, I4 labelLength) {
  logCall("isdvzto", {chain ? chain[0] : 0}, {}, {text(label, labelLength)});
  return 0;
}

}  // extern "C"

void host::resetMaths() { k7maths::test::reset(); }
