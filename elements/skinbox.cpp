// Box of a skin or an explicit boundary: the union of its faces' boxes.

#include <algorithm>
#include <cmath>

#include "elements/boxes.h"
#include "shared/elemtypes.h"
#include "elements/skins.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

// Computes the box of a skin or boundary by walking its components, taking each face's box from
// ytvifa and merging it into a running total. For skins, offsets from zone 31 can widen each
// face's box first. The total is written to the caller on failure too, holding the faces merged so
// far.
void skinBox(I4 element, R4* box, I ier, bool offsets) {
  ier = 0;
  I4 stage = 0;
  const R4 big = R4(blk::TOL(3));
  // Starts inverted so that the first face replaces every bound; an element without faces gives
  // back this inverted box.
  rec::XyzBox total{big, -big, big, -big, big, -big};
  const std::byte* zone = nullptr;
  I4 values = 0;
  const I4 type = elemtype::lectypRaw(element);
  auto finish = [&]() {
    rec::put(box, 0, total);
    if (stage != 0) trace::failure(trace::stageThousand(stage, ier), "VOLSKI  ");
  };
  if (type == elemtype::kSkin) {
    I4 address = 0, length = 0;
    // Skins need this zone even when offsets are not wanted.
    if (adres1(element, 31, address, length) != 0) {
      stage = 2, ier = 202;
      return finish();
    }
    if (offsets && rec::SkinOrientation::head(blk::zoneStart(address)) != 0) {
      zone = blk::zoneStart(address);
      // The first 8-byte word is the head and each further one holds two floats: a length of 4
      // gives 6 values.
      values = 2 * (length - 1);
    }
  } else if (type != elemtype::kBoundary) {
    stage = 1, ier = 27;
    return finish();
  }
  // The orientation zone holds one value per face, in face order: only faces count.
  I4 faces = 0;
  for (I4 cursor = 0, next = -1, kind = 0, component = 0; next != 0; cursor = next) {
    if (lecpas(element, cursor, next, kind, component) != 0) break;
    if (kind != 0) continue;
    ++faces;
    I4 number = 0, e = 0;
    if (giurec(component, number, e) != 0) {
      stage = 5, ier = 14;
      return finish();
    }
    R4 f[6];
    rec::UvBox uv{};
    if (ytvifa(number, -1, f, &uv, e) != 0 || e != 0) {
      stage = 4, ier = e != 0 ? e : 27;
      return finish();
    }
    if (zone != nullptr) {
      if (faces > values) {
        stage = 3, ier = 256;  // more faces than offsets
        return finish();
      }
      // The sign is dropped: an offset of -2 widens 0..10 to -2..12.
      const R8 d = std::fabs(R8(rec::SkinOrientation::value(zone, faces)));
      for (int k = 0; k < 6; k += 2) f[k] = R4(R8(f[k]) - d), f[k + 1] = R4(R8(f[k + 1]) + d);
    }
    R4* t = &total.xmin;
    for (int k = 0; k < 6; k += 2) t[k] = std::min(t[k], f[k]), t[k + 1] = std::max(t[k + 1], f[k + 1]);
  }
  finish();
}

}  // namespace

extern "C" {

void volski(cI element, R4* box, I ier) { skinBox(element, box, ier, true); }
void volsko(cI element, R4* box, I ier) { skinBox(element, box, ier, false); }

}  // extern "C"
