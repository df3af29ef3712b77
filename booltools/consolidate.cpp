// Consolidation after loading (istch3), least form: it resets what the full consolidation
// resets first (points on edges, vertex rings, released-record lists), passes a load whose
// edges each have a twin naming them back, and refuses any other, which it cannot repair
// yet.  Twins of one sense are left as the loader laid them.
//
// Takes a VOL record; changes only the reset fields; uses no table.

#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "booltools/state.h"
#include "booltools/walks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace {

// Stages of a failure, traced stage + 100 x IER.
constexpr I4 kStageReset = 1;        // an edge or vertex outside its table
constexpr I4 kStageInconsistent = 15;  // a pairing it cannot make consistent
constexpr I4 kUnrepairedCode = 815;  // "CH3_ORN;"

bool isVirtual(I4 e) { return wb::are(e).I4AS1 == -1; }

// The edge has a twin in the table that names it back (a virtual twin counts).
bool paired(I4 e) {
  const I4 t = wb::are(e).I4AJUM;
  return t != e && wb::exists(Entity::ARE, t) && wb::are(t).I4AJUM == e;
}

I4 consolidate(I4 vol, I4& ier) {
  const bt::WalkEnd reset = bt::walkVolumeEdges(vol, false, [](I4 e) {
    AreRecord& a = wb::are(e);
    if (!wb::exists(Entity::PNT, a.I4AEX1) || !wb::exists(Entity::PNT, a.I4AEX2)) return false;
    a.I4APPR = 0;
    for (const I4 p : {a.I4AEX1, a.I4AEX2}) {
      wb::pnt(p).I4PEQU = p;
      wb::pnt(p).I4PSUI = 0;
    }
    return true;
  });
  if (reset != bt::WalkEnd::Done) return bt::fail(ier, -1, trace::stepHundred(kStageReset, -1), "ISTCH3;");
  const bt::WalkEnd pairing = bt::walkVolumeEdges(vol, false, [](I4 e) { return isVirtual(e) || paired(e); });
  if (pairing == bt::WalkEnd::Done) return 0;
  trace::failure(kUnrepairedCode, "CH3_ORN;");
  return bt::fail(ier, ier::kMissingOrWrongType, trace::stepHundred(kStageInconsistent, ier::kMissingOrWrongType),
                  "ISTCH3;");
}

}  // namespace

extern "C" {

I4 istch3(cI vol, I ier) {
  const I4 v = vol;
  ier = 0;
  trace::failure(v, "ISTCH3;");
  bt::AreFreeList = 0;
  bt::PntFreeList = 0;
  const I4 result = consolidate(v, ier);
  bt::AreFreeList = 0;
  bt::PntFreeList = 0;
  return result;
}

}  // extern "C"
