// The iso lines of a face stored as its zone 32 behind a header word (least form: line
// mode 0, the lines of toisof).

#include <cstring>

#include "classify/classify.h"
#include "elements/isolines.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kIsoZone = 32;
constexpr I4 kZoneStage = 1, kLinesStage = 4, kModeStage = 3;

struct ToisogState {
  alignas(8) I4 header[2] = {};
  I4 list[4] = {};  // handle, start, capacity, leading words kept
};
ToisogState tg;

}  // namespace

extern "C" {

I4 toisog(cI face, cI lineMode, cI nu, cI nv, cR /*density*/, cR /*spacing*/, cI attributeMode, cV attributeWord,
          I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  tg.list[0] = tg.list[1] = tg.list[2] = 0;
  tg.list[3] = 1;
  I4 address = 0, length = 0;
  const bool present = adres1(face, kIsoZone, address, length) == 0 && address != 0;
  [&] {
    if (lineMode != 0) {
      ier = ier::kBadMode;
      stage = kModeStage;
      return;
    }
    if (attributeMode == 1) {
      std::memcpy(tg.header, attributeWord, sizeof tg.header);
    } else if (present) {
      std::memcpy(tg.header, blk::zoneStart(address), sizeof tg.header);
    } else {
      veestd(tg.header[0]);
      tg.header[1] = tg.header[0];
    }
    I4 c1 = 0, c2 = 0;
    const I4 mode = -1, word = 0;
    if (toisof(face, mode, word, nu, nv, tg.header, tg.list, c1, c2, ier) != 0) {
      stage = kLinesStage;
      return;
    }
    const std::byte* words = reinterpret_cast<std::byte*>(tg.header) + I8(tg.list[1]) * 8;
    const I4 words32 = 3 * (c1 + c2) + 1;
    const std::int8_t yes = -1;
    I4 written = 0;
    const I4 r = present ? modds2(face, kIsoZone, words32, words, yes, written, ier)
                         : ajods2(face, kIsoZone, words32, words, yes, written, ier);
    if (r != 0) stage = kZoneStage;
  }();
  if (tg.list[0] != 0) detes(tg.list[0]);
  if (stage != 0) {
    trace::failure(stage * 100 + ier, "TOISOG  ");
    return 1;
  }
  return 0;
}

}  // extern "C"
