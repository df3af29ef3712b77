// Senses of a face's edges in their loops, from the end points of consecutive edges.

#include <algorithm>

#include "classify/classify.h"
#include "classify/points.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {
constexpr I4 kLoopZone = 2;
}

extern "C" {

void sensfa(cI face, I4* senses, I ier) {
  ier = 0;
  auto fail = [&](I4 code, I4 stage) {
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "SENSFA (VISU: ACTIVER DEBUG ET RECOMP.);");
  };
  I4 address = 0, length = 0;
  if (adres1(face, kLoopZone, address, length) != 0 || length < 1) return fail(ier::kAddressNotFound, 10);
  const std::byte* loops = blk::zoneStart(address);
  const I4 nl = rec::FaceLoopTable::loops(loops);
  R8 t = blk::TOL(1) * blk::TOL(1);
  I4 cursor = 0, k = 0;
  // The next edge of the face and its two ends; false when the components run out.
  auto next = [&](R8* a, R8* b, bool& ok) {
    I4 flag = 0, edge = 0;
    do {
      if (lecpas(face, cursor, cursor, flag, edge) != 0) return false;
    } while (flag != 0);
    ok = cls::edgeEnds(edge, a, b);
    return true;
  };
  for (I4 l = 1; l <= nl; ++l) {
    const I4 n = rec::FaceLoopTable::edges(loops, l);
    R8 a1[3], b1[3], p[3];
    bool ok = true;
    if (n < 1) continue;
    if (!next(a1, b1, ok)) return;
    if (!ok) return fail(ier::kAddressNotFound, 10);
    const R8* loopStart = a1;
    ++k;
    senses[k - 1] = 1;
    if (n == 1) {
      if (cls::squaredDistance(a1, b1) > t) return fail(15, 3);
      continue;
    }
    R8 start[3];
    for (I4 j = 2; j <= n; ++j) {
      R8 a[3], b[3];
      if (!next(a, b, ok)) return;
      if (!ok) return fail(ier::kAddressNotFound, 10);
      ++k;
      if (j == 2) {
        // The first edge runs so that its end meets the second edge.
        const R8 fromEnd = std::min(cls::squaredDistance(b1, a), cls::squaredDistance(b1, b));
        const R8 fromStart = std::min(cls::squaredDistance(a1, a), cls::squaredDistance(a1, b));
        const bool reversed = fromStart < fromEnd;
        senses[k - 2] = reversed ? -1 : 1;
        std::copy_n(reversed ? b1 : a1, 3, start);
        std::copy_n(reversed ? a1 : b1, 3, p);
        loopStart = start;
      }
      const R8 da = cls::squaredDistance(p, a), db = cls::squaredDistance(p, b);
      if (std::min(da, db) > t) return fail(15, 1);
      senses[k - 1] = da <= db ? 1 : -1;
      std::copy_n(da <= db ? b : a, 3, p);
    }
    t = std::max(t, cls::squaredDistance(p, loopStart));  // a wider closure widens the tolerance
  }
}

}  // extern "C"
