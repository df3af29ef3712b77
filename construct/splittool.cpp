// The split tool (spltrxf), least form: the tool of a face is a skin holding that face
// alone, oriented as the face; planes and limited surfaces are not turned into tools yet.
//
// Takes an element pointer; defines one skin in the current model; leaves the face as it
// was.

#include "construct/construct.h"
#include "elements/skins.h"
#include "platform/cdb.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kPlane = 4, kLimitedSurface = 5, kFace = 6, kIndirection = 232;

// Stages of a failure.
constexpr I4 kStageType = 8;  // not a plane, limited surface or face
constexpr I4 kStageTool = 9;  // the tool's definition

}  // namespace

extern "C" {

I4 spltrxf(cI element, I tool, I ier) {
  const I4 input = element;
  ier = 0;
  tool = 0;
  I4 type = 0, subtype = 0, stage = 0;
  lectyp(input, type, subtype);
  if (type == kIndirection) type = subtype;
  if (type == kFace) {
    const I4 one = 1, sense = 1;
    creski4(one, &input, sense, tool, ier);
    if (ier != 0) stage = kStageTool;
  } else {
    stage = kStageType;
    ier = type == kPlane || type == kLimitedSurface ? ier::kNotBuilt : ier::kMissingOrWrongType;
  }
  if (stage == 0) return 0;
  tool = 0;
  trace::failure(trace::stageThousand(stage, ier), "SPLTRX  ");
  return 1;
}

}  // extern "C"
