// The iso lines of a face stored as its zone 32 behind a header word (least form: line
// mode 0, the lines of toisof).

#include <cstring>

#include "classify/classify.h"
#include "elements/isolines.h"
#include "platform/cdb.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kIsoZone = 32;
constexpr I4 kZoneStage = 1, kLinesStage = 4, kModeStage = 3;

}  // namespace

extern "C" {

I4 toisog(cI face, cI lineMode, cI nu, cI nv, cR /*density*/, cR /*spacing*/, cI attributeMode, cV attributeWord,
          I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  I4 address = 0, length = 0;
  const bool present = adres1(face, kIsoZone, address, length) == 0 && address != 0;
  I4 header[2] = {};
  if (attributeMode == 1) {
    std::memcpy(header, attributeWord, sizeof header);
  } else if (present) {
    std::memcpy(header, blk::zoneStart(address), sizeof header);
  } else {
    veestd(header[0]);
    header[1] = header[0];
  }
  iso::HeaderedLines lines;
  if (lineMode != 0) {
    ier = ier::kBadMode;
    stage = kModeStage;
  } else if (!lines.build(face, nu, nv, header[0], header[1], ier)) {
    stage = kLinesStage;
  } else {
    const std::int8_t yes = -1;
    I4 written = 0;
    const I4 r = present ? modds2(face, kIsoZone, lines.length(), lines.words(), yes, written, ier)
                         : ajods2(face, kIsoZone, lines.length(), lines.words(), yes, written, ier);
    if (r != 0) stage = kZoneStage;
  }
  if (stage != 0) {
    trace::failure(stage * 100 + ier, "TOISOG  ");
    return 1;
  }
  return 0;
}

}  // extern "C"
