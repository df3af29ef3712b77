// airfac: loop areas by the host's loop integrals about the midpoint of the face's edge box.

#include <algorithm>
#include <cmath>

#include "elements/facearea.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

extern "C" {

// Cuts the face's single edge list into consecutive runs, using the edge counts in its loop table,
// and integrates each run as one loop about a shared reference point. The absolute loop areas go
// to a work table; the largest is taken as the outer loop and the rest are subtracted from it.
// Each exit passes through done, which releases whichever tables were obtained, and area is
// written only on success.
I4 airfac(cI face, R area, I ier) {
  static R8 values[10];  // the loop integrals, the signed area first
  I4 areasHandle = 0, listHandle = 0;
  auto done = [&](I4 code) {
    if (areasHandle != 0) detes(areasHandle);
    if (listHandle != 0) detes(listHandle);
    ier = code;
    return code == 0 ? 0 : 1;
  };
  I4 address = 0, length = 0;
  if (adres1(face, 2, address, length) != 0 || address == 0) return done(202);
  const std::byte* loops = blk::zoneStart(address);
  const I4 L = rec::FaceLoopTable::loops(loops);
  if (L < 0 || rec::FaceLoopTable::words(L) > length) return done(27);
  I4 n = 0;
  lectp0(face, n);
  // The loops' edge counts must lie within the face's edge list.
  I4 total = 0;
  for (I4 j = 1; j <= L; ++j) {
    const I4 c = rec::FaceLoopTable::edges(loops, j);
    if (c < 0) return done(27);
    total += c;
  }
  if (total > n) return done(27);
  std::byte* base = blk::data().base;
  I4 areasAt = 0, listAt = 0;
  if (altes(base, 3, std::max(L, 1), areasAt, areasHandle) != 0) return done(36);
  if (altes(base, 2, std::max(n, 1), listAt, listHandle) != 0) return done(36);
  R8* loopArea = &blk::tableItem<R8>(base, areasAt, 1);
  I4* list = &blk::tableItem<I4>(base, listAt, 1);
  I4 count = 0;
  if (n > 0) lectp1(face, count, list);
  R8 p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0}, reference[3];
  lipar(list, n, p1, p2);
  for (int k = 0; k < 3; ++k) reference[k] = (p1[k] + p2[k]) * 0.5;
  R8 largest = 0.0;
  I4 largestLoop = 0;
  for (I4 j = 1, first = 1; j <= L; ++j) {
    // The run of loop j starts at the 1-based position first: counts of 4 and 3 put the loops at
    // entries 1 and 5.
    const I4 c = rec::FaceLoopTable::edges(loops, j);
    I4 e = 0;
    if (ansfa2(list + first - 1, c, reference, values, e) != 0) return done(e);
    // The sign of the integral depends on the direction of the loop, so sizes are compared without
    // it.
    loopArea[j - 1] = std::fabs(values[0]);
    if (loopArea[j - 1] > largest) {
      largest = loopArea[j - 1];
      largestLoop = j;
    }
    first += c;
  }
  R8 result = largestLoop != 0 ? loopArea[largestLoop - 1] : 0.0;
  // Areas of 2, 10 and 1 give 10 - 2 - 1 = 7, whichever position the largest loop has.
  for (I4 j = 1; j <= L; ++j)
    if (j != largestLoop) result -= loopArea[j - 1];
  area = result;
  return done(0);
}

}  // extern "C"
