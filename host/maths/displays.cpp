// Debug displays of the mathematics library: the box dumps of the face-box routines.  Every
// call is logged for the tests; the dumps write their lines on unit 6.
#include <cstdint>
#include <initializer_list>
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

// One logged call: its routine and where its arguments lie in the pools.
struct Entry {
  // Only the pointer is kept, so the name must outlive the log; the callers here pass string
  // literals.
  const char* routine;
  // Positions are indices and not pointers, so they stay valid when a pool grows and moves its
  // storage.
  std::uint32_t integers, integerCount, reals, realCount, texts, textCount;
};

// The log is kept in flat pools (no allocation per call once their capacity suffices) and
// made into DisplayCalls when the tests read it.
struct DisplayState {
  bool boxDump = false;
  // The answer isdcmr gives for code 1.
  I4 faceSelection = -1;
  std::vector<Entry> entries;
  std::vector<I8> integers;
  std::vector<R8> reals;
  std::vector<std::string> texts;
  std::vector<test::DisplayCall> shown;  // the first shown.size() entries, made
};

DisplayState& state() {
  // Built on first use and shared by the display routines and the test functions. There is no
  // locking around its contents.
  static DisplayState s;
  return s;
}

void logCall(const char* routine, std::initializer_list<I8> integers, std::initializer_list<R8> reals = {},
             std::initializer_list<std::string> texts = {}) {
  DisplayState& s = state();
  // The entry must be written before the pools are extended, because their present sizes are the
  // start positions of this call's arguments. With 10 integers in the pool and 3 in the call, the
  // entry holds start 10 and count 3, and the next call starts at 13.
  s.entries.push_back({routine, std::uint32_t(s.integers.size()), std::uint32_t(integers.size()),
                       std::uint32_t(s.reals.size()), std::uint32_t(reals.size()), std::uint32_t(s.texts.size()),
                       std::uint32_t(texts.size())});
  s.integers.insert(s.integers.end(), integers);
  s.reals.insert(s.reals.end(), reals);
  s.texts.insert(s.texts.end(), texts);
}

// The length is explicit, so the characters need no terminating zero. A null pointer or a length
// of zero or less gives an empty string.
std::string text(const char* s, I4 length) { return s && length > 0 ? std::string(s, std::size_t(length)) : std::string(); }

constexpr I4 kOutputUnit = 6;

}  // namespace

namespace k7maths::test {

// Only calls logged since the previous read are converted, the size of shown marking where to
// resume. The returned reference is to the live list: a later read may extend it and reset empties
// it.
const std::vector<DisplayCall>& displayLog() {
  DisplayState& s = state();
  for (std::size_t k = s.shown.size(); k < s.entries.size(); ++k) {
    const Entry& e = s.entries[k];
    auto from = [](const auto& pool, std::uint32_t first, std::uint32_t count) {
      // Parentheses matter here: they select the range constructor, which copies the elements,
      // where braces would build a vector holding the two iterators.
      return std::vector(pool.begin() + first, pool.begin() + first + count);
    };
    s.shown.push_back({e.routine, from(s.integers, e.integers, e.integerCount), from(s.reals, e.reals, e.realCount),
                       from(s.texts, e.texts, e.textCount)});
  }
  return s.shown;
}
void setBoxDump(bool on) { state().boxDump = on; }
void setFaceSelection(I4 selection) { state().faceSelection = selection; }
// Entries, pools and shown have to be emptied together. If shown kept its old size, displayLog
// would skip that many new entries, and entries left without their pools would index past the end.
void reset() {
  DisplayState& s = state();
  s.boxDump = false;
  s.faceSelection = -1;
  s.entries.clear();
  s.integers.clear();
  s.reals.clear();
  s.texts.clear();
  s.shown.clear();
}

}  // namespace k7maths::test

extern "C" {

I4 dumboia(I on) {
  const I4 value = state().boxDump ? kLogicalTrue : kLogicalFalse;
  // The switch is logged with each query, so the log shows the answer the caller received.
  logCall("dumboia", {value});
  on = value;
  return 0;
}

I4 dumboik(cI face, cI a2, cI a3, cI a4, cI mode, cI tens, cI source, cI a8, cI a9, cI a10) {
  // All ten arguments go to the log, while the printed line carries four of them.
  logCall("dumboik", {face, a2, a3, a4, mode, tens, source, a8, a9, a10});
  rt::write(kOutputUnit, "' DUMBOI FACE=',I10,' MODE=',I10,' T=',I3,' SRC=',I3", {face, mode, tens, source});
  return 0;
}

I4 dumboiu(cI face, cI a2, cI a3, cI a4, cR a5, cV uvBox, cR a7, cI a8, cI a9, cI a10) {
  const auto box = rec::load<rec::UvBox>(uvBox);
  // Cells and fractions are both laid out as u minimum, u maximum, v minimum, v maximum; the log
  // and the printed line keep that order.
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
  // The bounds are single precision and widen to double in the log, so a bound stored as 0.1 is
  // logged as about 0.100000001490116. Comparisons with a logged bound have to allow for that.
  const R4 bound[6] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
  logCall("dumboit", {face, a2, a3, a4, a8, a9, a10},
          {a5, bound[0], bound[1], bound[2], bound[3], bound[4], bound[5], a7});
  rt::write(kOutputUnit, "' DUMBOI XYZ ',6(1X,R14.6)",
            {bound[0], bound[1], bound[2], bound[3], bound[4], bound[5]});
  return 0;
}

// ---- debug displays of the Boolean phases (logged only) ----

I4 isdcmr(cI code, I word) {
  // The copy keeps the code usable after word is written, even if the caller passes one variable
  // for both.
  const I4 c = code;
  // Code 1 answers with the face selection, codes 3 and 5 with 0. For other codes word keeps the
  // caller's value, and that value is what gets logged.
  if (c == 1) word = state().faceSelection;
  if (c == 3 || c == 5) word = 0;
  logCall("isdcmr", {c, word});
  return 0;
}

I4 isdmre(cI mode, const char* title, cI count, const I4* /*entries*/, const char* labels, cI kind, const I4* /*faces*/,
          I4 titleLength, I4 labelLength) {
  // The two lengths arrive after all other arguments and belong to title and labels in that order.
  // The entry and face arrays are not read.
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
  // Only the first word of the chain is logged, with 0 standing for a null chain.
  logCall("isdvzto", {chain ? chain[0] : 0}, {}, {text(label, labelLength)});
  return 0;
}

}  // extern "C"

// Forwards to the test reset, so both ways in clear the same state.
void host::resetMaths() { k7maths::test::reset(); }
