// A face made from lists of edges the host already has, loop after loop.

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "elements/faces.h"
#include "elements/helpers.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kEdgeTwice = 73;
constexpr I4 kMaxCount = 32767;
constexpr I4 kFixedKeys = 10;
constexpr I4 kDone = 0, kTwice = 1, kDeleted = 2;

struct FaceListState {
  I4 keys[kFixedKeys] = {};
  R8 point[3] = {};
};
FaceListState fl;

// Each stage guards the next: counts, then the support and edge records, then repeated edges, then
// the definition. The closure and sense checks need the finished face, so a failure there has to
// delete it. expected is read only when report is given; crefa2 passes null for both.
I4 create(I4 n, const I4* counts, const I4* edges, const I4* expected, I4 support, I4 supportType, I4& face,
          I4* report, I4& ier) {
  ier = 0;
  face = 0;
  if (report) *report = 0;
  I4 total = 0;
  bool fits = n >= 1 && n <= kMaxCount;
  for (I4 l = 0; fits && l < n; ++l) {
    // Comparing with the room left keeps the sum from overflowing: with total at 32760 a count of
    // 8 is refused because only 7 remain.
    fits = counts[l] >= 1 && counts[l] <= kMaxCount - total;
    if (fits) total += counts[l];
  }
  if (!fits) {  // the counts go into 16-bit fields of the loop table
    ier = ier::kMissingOrWrongType;
    return kDone;
  }
  work::Words table, senses, keys(fl.keys, kFixedKeys), loops;
  // One table holds five runs, indexed from 1. With n 2 and total 7 they are zone-2 addresses
  // 1..7, zone-3 addresses 8..14, loop starts 15..16, loop counts 17..18 and edge words 19..25.
  const I4 zone3At = total, firstAt = 2 * total, countAt = 2 * total + n, valuesAt = 2 * total + 2 * n;
  I4 result = kDone;
  auto deleteFace = [&] {
    supele(face);
    face = 0;
    result = kDeleted;
  };
  // The work sits in a lambda so that an early return still reaches the four releases below.
  [&] {
    I4 supportAddress = 0, length = 0;
    if (adres1(support, 2, supportAddress, length) != 0) {
      ier = ier::kAddressNotFound;
      return;
    }
    if (!table.reserve(3 * total + 2 * n) || !senses.reserve(total) || !keys.reserve(total)) {
      ier = ier::kAllocationRefused;
      return;
    }
    for (I4 l = 1, k = 0; l <= n; ++l) {
      table(firstAt + l) = k + 1;
      for (I4 j = 0; j < counts[l - 1]; ++j) {
        const I4 edge = edges[k++];
        I4 e = 0;
        if (adres1(edge, 2, table(k), length) != 0 || adres1(edge, 3, table(zone3At + k), length) != 0 ||
            recbig(elemtype::kLinkEdges, edge, keys(k), e) != 0) {
          ier = ier::kAddressNotFound;
          return;
        }
      }
    }
    if (total > 1) {
      // Sorting brings equal keys together, so comparing neighbours finds every repeat. The keys
      // lose their loop order, which nothing later needs.
      sori4(keys.data(), 1, total, 1, nullptr);
      for (I4 k = 2; k <= total; ++k)
        if (keys(k) == keys(k - 1)) {
          ier = kEdgeTwice;
          result = kTwice;
          return;
        }
    }
    patfac(table.data(), &table(zone3At + 1), total, supportAddress, supportType, fl.point);
    for (I4 k = 1; k <= total; ++k) table(valuesAt + k) = 0;
    const I4 words = rec::FaceLoopTable::words(n);
    if (!loops.reserve(2 * words)) {
      ier = ier::kAllocationRefused;
      return;
    }
    for (I4 k = 1; k <= 2 * words; ++k) loops(k) = 0;
    rec::FaceLoopTable::setLoops(loops.data(), n);
    for (I4 l = 1; l <= n; ++l) {
      // Counts 3 and 4 give starts 1 and 4: the first loop has 4 - 1 = 3 edges, the last 7 - 4 + 1
      // = 4.
      table(countAt + l) = l < n ? table(firstAt + l + 1) - table(firstAt + l) : total - table(firstAt + l) + 1;
      rec::FaceLoopTable::setEdges(loops.data(), l, table(countAt + l));
    }
    const std::int8_t yes = -1, no = 0;
    const I4 word = supportType == 5 ? 0 : 1;
    if (deffac(yes, word, total, &table(valuesAt + 1), edges, words, reinterpret_cast<const I2*>(loops.data()), 0, no,
               fl.point, face, ier) != 0) {
      face = 0;
      return;
    }
    clncoc1(face, blk::TOL(1), ier);
    if (ier != 0) return deleteFace();
    if (!report) return;
    sensfa(face, senses.data(), ier);
    if (ier != 0) return deleteFace();
    for (I4 l = 1, k = 0; l <= n; ++l) {
      I4 factor = 0;
      for (I4 j = 0; j < counts[l - 1]; ++j, ++k) {
        const I4 s = senses(k + 1), x = expected[k];
        // The first edge of a loop fixes the factor that the others must repeat. Expected 1, 1, -1
        // against computed -1, -1, 1 gives factor -1 throughout and no report; computed -1, 1, 1
        // breaks it at the second edge.
        if (j == 0)
          factor = s * x;
        else if (s != x * factor)
          *report = 1;
      }
    }
    I4 iu = 0, iv = 0, status = 0;
    R8 u = 0, v = 0;
    ppufac1(iu, iv, u, v, face, senses.data(), status);
    // The face goes but result stays kDone, so the caller learns of this failure from ier alone.
    if (status == ier::kAllocationRefused) {  // a refused table, not a face without an inside
      ier = status;
      supele(face);
      face = 0;
      return;
    }
    if (status != 0) *report += 10;
  }();
  table.release();
  senses.release();
  keys.release();
  loops.release();
  return result;
}

}  // namespace

extern "C" {

I4 crefa2(cI n, const I4* counts, const I4* edges, cI support, cI supportType, I face, I ier) {
  return create(n, counts, edges, nullptr, support, supportType, face, nullptr, ier);
}

I4 crefa54(cI n, const I4* counts, const I4* edges, const I4* senses, cI support, cI supportType, I face,
           I report, I ier) {
  return create(n, counts, edges, senses, support, supportType, face, &report, ier);
}

}  // extern "C"
