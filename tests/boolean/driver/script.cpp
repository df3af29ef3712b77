// The scripted phases: entry points of the driver's phase table that log each call and run
// what the test's script asks.

#include "fixture.h"

namespace bdtest {

// Stands in for the driver's six phases: each entry point zeroes ier, appends its call to one
// shared static Script, then runs its hook if one is set. Logging comes first, so a call whose
// hook reports an error is still recorded. Hooks must be set after installScript, which replaces
// the whole Script.
Script& script() {
  static Script s;
  return s;
}

namespace {

void phase1(const I4*, cI count1, const I4*, cI count2, cI, cI code, V, TwinFaceList&, EdgeCellTable&,
            VertexCellTable&, WorkAreaBlock&, I ier) {
  ier = 0;
  script().calls.push_back({"1", code, count1, count2});
  if (script().phase1) script().phase1(code, ier);
}

I4 phase2(const I4*, cI count1, const I4*, cI count2, cI code, WorkAreaBlock&, I ier) {
  ier = 0;
  script().calls.push_back({"2", code, count1, count2});
  if (script().phase2) script().phase2(code, ier);
  // The only phase that also returns a status: a hook leaving ier at 36 gives 1, no hook gives 0.
  return ier != 0 ? 1 : 0;
}

// Phases 3 and 4 both run this one hook; only the logged name tells their calls apart.
void skins(const char* name, cI count1, cI count2, cI code, I4* result, GrowList& produced, ResultCounts& counts,
           I ier) {
  ier = 0;
  script().calls.push_back({name, code, count1, count2});
  if (script().skins) script().skins(code, result, produced, counts, ier);
}

void phase3(WorkAreaBlock&, const I4*, cI count1, const I4*, cI count2, TwinFaceList&, cI code, V, I4* result,
            GrowList& produced, ResultCounts& counts, I ier) {
  skins("3", count1, count2, code, result, produced, counts, ier);
}

void phase4(WorkAreaBlock&, const I4*, cI count1, const I4*, cI count2, TwinFaceList&, cI code, V, I4* result,
            GrowList& produced, ResultCounts& counts, I ier) {
  skins("4", count1, count2, code, result, produced, counts, ier);
}

void phase5(const I4*, cI count1, const I4*, cI count2, cI code, V, I4* volumes, ResultCounts& counts, cI phase4,
            cL, WorkAreaBlock&, I ier) {
  ier = 0;
  script().calls.push_back({"5", code, count1, count2});
  if (script().phase5) script().phase5(code, volumes, counts, phase4, ier);
}

void phase6(WorkAreaBlock&, V, const I4*, cI count1, const I4*, cI count2, cI skinCount, I4* result,
            GrowList& list, I ier) {
  ier = 0;
  // The skin count fills the slot where the other phases log code, so 2 skins log as 2.
  script().calls.push_back({"6", skinCount, count1, count2});
  if (script().phase6) script().phase6(skinCount, result, list, ier);
}

}  // namespace

void installScript() {
  script() = Script{};
  bd::phases() = bd::PhaseTable{&phase1, &phase2, &phase3, &phase4, &phase5, &phase6};
}

}  // namespace bdtest
