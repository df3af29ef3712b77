// The skin creation command's body: one skin from a list of faces with their offsets.

#include <cmath>
#include <cstring>

#include "construct/construct.h"
#include "elements/skins.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "shared/blocks.h"
#include "shared/queryframe.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kEmptyList = 2377, kFaceTwice = 2378, kBadMode = 500, kMixedSigns = 2379;
constexpr I4 kCreatorRefused = 7, kCreatorFailed = 1997;
constexpr I4 kFixed = 10;
constexpr I4 kFace = 6;

// This state is at file scope, so successive calls share it. Its arrays back the work::Words of a
// call, which must reserve n words before it writes entry i.
struct XgcwskiState {
  I4 pointers[kFixed] = {};
  I4 offsets[kFixed] = {};  // single-precision offsets, as 32-bit words
  I4 sign = 0;
};
XgcwskiState xs;

}  // namespace

extern "C" {

// Checks the list, the mode and the offsets before the creator is called, so a refused argument
// makes no skin and leaves skin at 0. The offsets array is also written to: entries below
// tolerance come back as zero.
I4 xgcwski(cI n, const I4* faces, R8* offsets, cI mode, I skin, I ier) {
  qframe::open("XGCWSKI ");
  I4 made = 0;
  skin = 0;
  ier = 0;
  work::Words pointers(xs.pointers, kFixed), singles(xs.offsets, kFixed);
  // The checks sit in a lambda so that each early return still reaches the two releases and
  // qframe::close below.
  const bool ok = [&] {
    if (n < 1) {
      ier = kEmptyList;
      qframe::message(1, n);
      return false;
    }
    qframe::word(qframe::kKind) = 0;
    if (!pointers.reserve(n) || !singles.reserve(n)) {
      ier = ier::kAllocationRefused;
      return false;
    }
    for (I4 i = 1; i <= n; ++i) {
      if (giucnt(faces[i - 1], 1, kFace, 1, 0, pointers(i), ier) != 0) return false;
      if (giuwst(1, 2, 1, ier) != 0) return false;
    }
    // Compares each pair of face numbers once; {5, 8, 5} stops at i = 0, j = 2 and reports 5.
    for (I4 i = 0; i < n; ++i)
      for (I4 j = i + 1; j < n; ++j)
        if (faces[i] == faces[j]) {
          ier = kFaceTwice;
          qframe::message(1, faces[i]);
          return false;
        }
    if (mode != 1 && mode != 2) {
      ier = kBadMode;
      qframe::message(3, mode, 1, 2);
      qframe::argumentName("IORIEN");
      return false;
    }
    xs.sign = mode == 1 ? 1 : -1;
    // The first non-zero offset fixes the sign and zeros are skipped: {0, 2, -1} sets seen to 1 at
    // the second entry and is refused at the third. This runs on the offsets as given, before
    // small ones are zeroed.
    int seen = 0;
    for (I4 i = 0; i < n; ++i) {
      const int s = offsets[i] > 0 ? 1 : offsets[i] < 0 ? -1 : 0;
      if (s == 0) continue;
      if (seen == 0) seen = s;
      if (s != seen) {
        ier = kMixedSigns;
        return false;
      }
    }
    for (I4 i = 1; i <= n; ++i) {
      if (std::abs(offsets[i - 1]) < blk::TOL(2)) offsets[i - 1] = 0;
      const R4 f = R4(offsets[i - 1]);
      // The table holds integer words, so the bits of the float are copied, not its value
      // converted; creski reads them back as R4.
      std::memcpy(&singles(i), &f, sizeof f);
    }
    I4& status = qframe::word(qframe::kErrorWord);
    creski(n, pointers.data(), reinterpret_cast<const R4*>(singles.data()), xs.sign, made, status);
    if (status != 0) {
      ier = status == 200 || status == 201 ? kCreatorRefused : kCreatorFailed;
      return false;
    }
    // The number is asked for only once the creator has reported success.
    giupla(made, skin);
    return true;
  }();
  pointers.release();
  singles.release();
  return qframe::close(ok, ier);
}

}  // extern "C"
