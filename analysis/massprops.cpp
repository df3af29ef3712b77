// Mass properties of a face as a thin plate of unit density (ansfak, ansfac: one body), and
// the inertia-tensor services: moved from the centre to a point (modixs) and back (modies),
// the moment about a direction (momies), the principal moments and axes (axipas).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/analysis.h"
#include "analysis/massproperty.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using analysis::InertiaTensor;
using analysis::LoopIntegrals;
using analysis::MassPropertyRecord;

// Zone number under which adres1 finds a face's loop table, which rec::FaceLoopTable decodes.
constexpr I4 kLoopZone = 2;
// Ten doubles per loop: one area, three moments and six tensor terms. It is both the stride of the
// rows and the length of the sum, so a new field in LoopIntegrals carries through both.
constexpr I4 kLoopWords = sizeof(LoopIntegrals) / 8;

// Integrates the first n loops one by one, adds them with signs set by the dominant loop, then
// moves the tensor to the centre. The record must hold 14 + n doubles. It is written only after
// every check has passed, so a failure leaves it untouched, although n may already have changed.
I4 faceProperties(I4 face, I4& n, cV value, R8* record, bool highlight, I4& ier) {
  I4 address = 0, length = 0;
  if (adres1(face, kLoopZone, address, length) != 0 || length <= 0) {
    ier = ier::kOperandEmptied;
    return 1;
  }
  const std::byte* loopTable = blk::zoneStart(address);
  const I4 loops = rec::FaceLoopTable::loops(loopTable);
  if (n < 0 || n > loops) {  // more loops than the face has: nothing to read them from
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  // Zero asks for every loop. Because n is a reference, the caller gets the real count back and
  // needs it to locate the words after the head.
  if (n == 0) n = loops;
  I4 needed = 0;
  for (I4 l = 1; l <= n; ++l) needed += rec::FaceLoopTable::edges(loopTable, l);

  I4 count = 0;
  lectp0(face, count);
  // Without this test the walk below would pass ansfa2 edges beyond the end of the list. Loops of
  // 4 and 3 edges need 7, so a face holding 6 is refused.
  if (needed > count) {  // the loop table announces more edges than the face holds
    ier = ier::kOperandEmptied;
    return 1;
  }
  work::Words edges;
  if (!edges.reserve(std::max<I4>(count, 1))) {
    ier = ier::kAllocationRefused;
    return 1;
  }
  lectp1(face, count, edges.data());

  // Covers all count edges of the face, even when n selects fewer loops, and happens before the
  // integration, so a later failure does not prevent it.
  if (highlight) {
    const std::int8_t on = -1;
    for (I4 k = 1; k <= count; ++k) mbusel(on, edges(k));
    oper1();
    for (I4 k = 1; k <= count; ++k) mbures(edges(k));
  }

  // The middle of the limits from lipar serves as reference point. Integrating near the face keeps
  // the lever arms short, so less precision is lost when the tensor is moved to the centre.
  R8 lo[3] = {}, hi[3] = {};
  lipar(edges.data(), count, lo, hi);
  const R8 p[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};

  work::Words8 rows;
  if (!rows.take(kLoopWords * std::max<I4>(n, 1))) {
    ier = ier::kAllocationRefused;
    return 1;
  }
  // Loops count from 1 and so do the words: with ten words a row, loop 3 starts at word 21.
  auto row = [&](I4 l) { return reinterpret_cast<R8*>(rows.word(I8(kLoopWords) * (l - 1) + 1)); };
  // The edge list holds the loops end to end, so first advances by each loop's size: sizes 4 and 3
  // start at 1 and 5.
  I4 first = 1;
  for (I4 l = 1; l <= n; ++l) {
    const I4 m = rec::FaceLoopTable::edges(loopTable, l);
    I4 status = 0;
    if (ansfa2(&edges(first), m, p, row(l), status) != 0) {
      ier = status;
      return 1;
    }
    first += m;
  }

  I4 dominant = 1;
  // Starting below zero lets even a loop of zero area be chosen. The strict comparison keeps the
  // earliest loop on a tie.
  R8 largest = -1.0;
  for (I4 l = 1; l <= n; ++l)
    if (std::fabs(row(l)[0]) > largest) {
      largest = std::fabs(row(l)[0]);
      dominant = l;
    }
  // The dominant loop counts positive, every other one negative, whichever way they run.
  R8 sum[kLoopWords] = {};
  // Areas -10, 2 and -1 make loop 1 dominant and add up as 10 - 2 - 1 = 7. All ten integrals of a
  // row change sign together, which keeps moments and tensor consistent with the area.
  for (I4 l = 1; l <= n; ++l) {
    const R8* r = row(l);
    const bool flip = l == dominant ? r[0] < 0 : r[0] > 0;
    for (I4 k = 0; k < kLoopWords; ++k) sum[k] += flip ? -r[k] : r[k];
  }
  LoopIntegrals s;
  std::memcpy(&s, sum, sizeof s);
  if (s.area < blk::TOL(4)) {
    ier = ier::kOperandEmptied;
    return 1;
  }
  // Still relative to p, which is why p is added back for the stored centre while modies takes d
  // as it is.
  const R8 d[3] = {s.moment[0] / s.area, s.moment[1] / s.area, s.moment[2] / s.area};
  const R8 mass = std::fabs(s.area);
  MassPropertyRecord head{};
  head.dominant = I2(dominant);
  head.size = mass;
  for (int c = 0; c < 3; ++c) head.centre[c] = p[c] + d[c];
  modies(&s.tensor.xx, d, mass, &head.tensor.xx);
  head.extra = 0.0;
  std::memcpy(record, &head, sizeof head);
  // Absolute sizes, so they need not add up to the head's size: 10, 2 and 1 go with a face of 7.
  for (I4 l = 1; l <= n; ++l) *MassPropertyRecord::component(record, l) = std::fabs(row(l)[0]);
  std::memcpy(MassPropertyRecord::callerValue(record, n), value, 8);
  *MassPropertyRecord::closing(record, n) = 0.0;
  ier = 0;
  return 0;
}

}  // namespace

extern "C" {

I4 ansfak(cI face, I n, cV value, R8* record, I ier) { return faceProperties(face, n, value, record, false, ier); }
I4 ansfac(cI face, I n, cV value, R8* record, I ier) { return faceProperties(face, n, value, record, true, ier); }

// Parallel-axis shift away from the centre. The products are added with a plus sign because the
// tensor stores plain integrals. With mass 2 and an offset of (1, 0, 0), xx stays and yy and zz
// grow by 2. The local array allows out to be the same storage as tensor.
void modixs(const R8* tensor, const R8* centre, cR mass, const R8* point, R8* out) {
  const R8 dx = point[0] - centre[0], dy = point[1] - centre[1], dz = point[2] - centre[2];
  const R8 m = mass;
  const R8 t[6] = {tensor[0] + m * (dy * dy + dz * dz), tensor[1] + m * (dx * dx + dz * dz),
                   tensor[2] + m * (dx * dx + dy * dy), tensor[3] + m * dy * dz,
                   tensor[4] + m * dx * dz,             tensor[5] + m * dx * dy};
  std::memcpy(out, t, sizeof t);
}

// Inverse of modixs, with the offset given directly. Its sign does not matter, since every term is
// a product of two components. For d = (3, 0, 4), d2 is 25 and xx loses 16 times the mass.
void modies(const R8* tensor, const R8* d, cR mass, R8* out) {
  const R8 m = mass;
  const R8 d2 = vor(d, 3);
  const R8 t[6] = {tensor[0] - m * (d2 - d[0] * d[0]), tensor[1] - m * (d2 - d[1] * d[1]),
                   tensor[2] - m * (d2 - d[2] * d[2]), tensor[3] - m * d[1] * d[2],
                   tensor[4] - m * d[0] * d[2],        tensor[5] - m * d[0] * d[1]};
  std::memcpy(out, t, sizeof t);
}

// Sums each principal moment times the squared cosine between its axis and u. The axes lie one
// after another, three doubles each. u must have unit length, otherwise the result scales with its
// square.
void momies(const R8* axes, const R8* moments, const R8* u, R moment) {
  R8 total = 0.0;
  for (int k = 0; k < 3; ++k) {
    const R8 c = axes[3 * k] * u[0] + axes[3 * k + 1] * u[1] + axes[3 * k + 2] * u[2];
    total += moments[k] * c * c;
  }
  moment = total;
}

void axipas(R8* axes, R8* moments, const R8* tensor) {
  for (int k = 0; k < 3; ++k) moments[k] = 0.0;
  R8 s = 0.0;
  for (int k = 0; k < 6; ++k) s = std::max(s, std::fabs(tensor[k]));
  if (!(s > 0.0)) {  // no scale: zero moments about the model axes
    for (int k = 0; k < 9; ++k) axes[k] = k % 4 == 0 ? 1.0 : 0.0;
    return;
  }
  // Dividing by the largest term gives the solver values of at most 1 in size. The axes are
  // unaffected by this, and the moments are multiplied by s afterwards.
  const InertiaTensor t{tensor[0] / s, tensor[1] / s, tensor[2] / s, tensor[3] / s, tensor[4] / s, tensor[5] / s};
  // The off-diagonal terms of an inertia matrix are the negated products, whereas the tensor
  // stores them without the minus.
  const R8 m[9] = {t.xx, -t.xy, -t.xz, -t.xy, t.yy, -t.yz, -t.xz, -t.yz, t.zz};
  R8 work[9] = {};
  ynmdsy(3, m, axes, moments, work);
  for (int k = 0; k < 3; ++k) moments[k] *= s;
  R8 third[3] = {};
  // The third axis is recomputed from the first two, replacing the solver's own, so its direction
  // follows from theirs.
  parvis(axes, axes + 3, third, 3);
  std::memcpy(axes + 6, third, sizeof third);
}

}  // extern "C"
