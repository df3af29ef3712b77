// Creation of a skin from a list of faces: adjacency check, anchor point, definition,
// orientation and the orientation zone's values.

#include <cstring>

#include "classify/classify.h"
#include "elements/skins.h"
#include "elements/volumes.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

enum class Mode { Offsets = 0, DefineOnly = 3, OrientOnly = 4 };

constexpr I4 kSkinZone = 31;

// Anchor point of the last creation.
R8 anchorPoint[3] = {0, 0, 0};

// Shared body of the three entry points. The skin is defined first and only then oriented, because
// ornski and the zone 31 steps work on an existing skin.
void create(Mode mode, I4 n, const I4* faces, const R4* offsets, I4 sense, I4& skin, I4& ier) {
  ier = 0;
  skin = 0;
  work::Words zeros, zone;
  auto fail = [&](I4 code) {
    ier = code;
    // The erase has its own error word, so the code that caused the failure is the one reported.
    if (skin != 0) {  // no half-made skin stays in the model
      I4 eraseIer = 0;
      mbueff(skin, eraseIer);
      skin = 0;
    }
    trace::failure(ier, "CRESKI  ");
  };
  if (n < 1) return fail(ier::kMissingOrWrongType);
  if (mode != Mode::DefineOnly) {
    // Only the error of veradj matters here; closed is not read, so an open set of faces is
    // accepted.
    I4 closed = 0;
    veradj(n, faces, closed, ier);
    if (ier != 0) return fail(ier);
  }
  R8 point[3];
  voltxt(n, faces, point, ier);
  if (ier != 0) return fail(ier);
  // The static copy is replaced only once voltxt has succeeded, and it keeps its value after the
  // call.
  std::memcpy(anchorPoint, point, sizeof point);
  if (!zeros.reserve(n)) return fail(ier::kAllocationRefused);
  for (I4 k = 1; k <= n; ++k) zeros(k) = 0;
  const std::int8_t no = 0;
  I4 made = 0;
  if (defski(0, n, zeros.data(), faces, 0, no, anchorPoint, made, ier) != 0 || ier != 0) return fail(ier != 0 ? ier : ier::kMissingOrWrongType);
  skin = made;
  if (mode == Mode::DefineOnly) return;
  // Checked after the skin exists, so a bad sense goes through fail, which erases that skin.
  if (sense != 1 && sense != -1) return fail(ier::kMissingOrWrongType);
  ornski(skin, ier);
  if (ier != 0) return fail(ier);
  I4 address = 0, length = 0;
  // The length test keeps the per-face loops below, and those in creoff, inside the copied zone.
  if (adres1(skin, kSkinZone, address, length) != 0 || length < rec::SkinOrientation::words(n))
    return fail(ier::kAddressNotFound);
  // The zone length is in 8-byte words and the table is in 4-byte words, hence the factor 2: a
  // length of 5 takes 10 table words, or 40 bytes.
  if (!zone.reserve(2 * length)) return fail(ier::kAllocationRefused);
  void* words = zone.data();
  std::memcpy(words, blk::zoneStart(address), std::size_t(length) * 8);
  if (mode == Mode::OrientOnly) {
    rec::setI32(words, 0, 0);
    for (I4 i = 1; i <= n; ++i)
      rec::SkinOrientation::setValue(words, i, rec::SkinOrientation::value(words, i) <= 0 ? -1.0f : 1.0f);
  } else {
    creoff(n, offsets, sense, words);
  }
  const std::int8_t yes = kLogicalTrue;
  I4 scratch = 0;
  // The values are changed in the copy and reach the model only through this call. A refusal
  // without an error code is reported as 27.
  if (moddat(skin, kSkinZone, length, words, yes, scratch, ier) != 0 || ier != 0)
    return fail(ier != 0 ? ier : ier::kMissingOrWrongType);
}

}  // namespace

extern "C" {

void creski(cI n, const I4* faces, const R4* offsets, cI sense, I skin, I ier) {
  create(Mode::Offsets, n, faces, offsets, sense, skin, ier);
}

void creski3(cI n, const I4* faces, const R4* offsets, cI sense, I skin, I ier) {
  create(Mode::DefineOnly, n, faces, offsets, sense, skin, ier);
}

void creski4(cI n, const I4* faces, cI sense, I skin, I ier) {
  // The null offsets are never read, since only Mode::Offsets hands them to creoff.
  create(Mode::OrientOnly, n, faces, nullptr, sense, skin, ier);
}

}  // extern "C"
