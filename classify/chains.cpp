// Closed chord chains of a face's boundary pieces in the projection engine's area 2: each
// arc's chord points appended to the current chain and each piece's ends kept in area 3
// (yaccus), the newest piece joined to the chain at its nearer open end, reversed where
// needed, its joint point merged and the chain's closure tested (yclos), a chain ended and
// a piece that belongs to the next chain handed over to it (yacver).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classify/classify.h"
#include "classify/engine.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"

namespace {

using namespace eng;

constexpr I4 kMinGrowth = 128, kTableMargin = 32;
constexpr I4 kPointWords = 2;

// Moves area-2 words [from, to) by `shift` words (either way; the runs may overlap).
void moveChainWords(I4 from, I4 to, I4 shift) {
  if (to <= from) return;
  std::memmove(word(kChains, from + shift), word(kChains, from), 8 * std::size_t(to - from));
}

// Reverses the order of the points from area-2 word a up to word b (exclusive).
void reversePoints(I4 a, I4 b) {
  const I4 swaps = (b - a) / 4;
  for (I4 k = 0; k < swaps; ++k) {
    const I4 low = a + 2 * k, high = b - 2 - 2 * k;
    std::swap(real(kChains, low), real(kChains, high));
    std::swap(real(kChains, low + 1), real(kChains, high + 1));
  }
}

R8 distance2(I4 i, I4 j, I4 dim) { return cadis(pointRecord(i).slot, pointRecord(j).slot, dim); }
// Squared distance of two records' parameter points in the parameter plane (space mode).
R8 planeDistance2(I4 i, I4 j) { return cadis(pointRecord(i).slot + 3, pointRecord(j).slot + 3, 2); }
// Squared distance of two records' parameter points measured on the surface.
R8 surfaceDistance2(cV surf, I4 i, I4 j) {
  const R8* a = pointRecord(i).slot + 3;
  const R8* b = pointRecord(j).slot + 3;
  const R8 d = sudis(surf, a[0], a[1], b[0], b[1]);
  return d * d;
}

// The cell (from 1, clamped to 1 .. count) and the fraction in it of a parameter given as
// u + 1.
void cellOf(R8 w, I4 count, I4& index, R8& local) {
  index = I4(w);  // integer part
  if (index < 1) index = 1;
  if (index > count) index = count;
  local = w - index;
}

// Slots 1 to 3 of the record: the support's point at its slots 4, 5.
void spacePoint(cV surf, PointRecord& r) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surf);
  I4 iu = 0, iv = 0, position = 0;
  R8 lu = 0, lv = 0;
  cellOf(r.slot[3], head.nu, iu, lu);
  cellOf(r.slot[4], head.nv, iv, lv);
  if (adrcar(surf, iu, iv, position) != 0) {
    r.slot[0] = r.slot[3];
    r.slot[1] = r.slot[4];
    r.slot[2] = 0;
    return;
  }
  coltpt(rec::word(surf, position), &lu, &lv, 1, 1, r.slot);
}

}  // namespace

extern "C" {

I4 yaccus(const R8* ends, cI j) {
  refresh(kChains);
  refresh(kChainEnds);
  ControlWords& c = control();
  if (c.ifill2 + 5 > size(kChains) && !grow(kChains, size(kChains) + std::max(kMinGrowth, size(kChains)))) return 1;
  const bool starts = c.lchain != 0;
  if (starts) {
    ++c.nchain;
    pair(kChains, c.ichain) = {0, 0};
    ++c.ifill2;
  }
  if (j == 1) {
    ++pair(kChains, c.ichain).a;
    real(kChains, c.ifill2) = ends[0];
    real(kChains, c.ifill2 + 1) = ends[1];
    c.ifill2 += kPointWords;
  }
  ++pair(kChains, c.ichain).a;
  real(kChains, c.ifill2) = ends[2];
  real(kChains, c.ifill2 + 1) = ends[3];
  c.ifill2 += kPointWords;
  if (starts) {
    c.lchain = 0;
    if (c.need3 > size(kChainEnds) && !grow(kChainEnds, c.need3)) return 1;
    c.npchn = 0;
    c.ifill3 = 0;
  }
  if (c.ifill3 + kEndRecordWords > size(kChainEnds) &&
      !grow(kChainEnds, c.ifill3 + kEndRecordWords + std::max(kMinGrowth, size(kChainEnds))))
    return 1;
  if (j == 1) {
    ++c.npchn;
    pair(kChainEnds, c.ifill3) = {c.ifill2 - 4, 0};
    real(kChainEnds, c.ifill3 + 1) = ends[0];
    real(kChainEnds, c.ifill3 + 2) = ends[1];
    c.ifill3 += 3;
  }
  if (j == c.iarc2) {
    real(kChainEnds, c.ifill3) = ends[2];
    real(kChainEnds, c.ifill3 + 1) = ends[3];
    c.ifill3 += 2;
  }
  const I4 counter = block().pieceCounter;
  if (counter + kTableMargin > size(kPieces) &&
      !grow(kPieces, size(kPieces) + std::max(kMinGrowth, counter + kTableMargin)))
    return 1;
  return 0;
}

I4 yacver() {
  ControlWords& c = control();
  I4 w = c.itabw;
  if (c.lredo != 0) {
    w = c.itabwp;
    const I4 n = c.ifill2 - c.ifill2p;
    if (c.ifill2 + 1 > size(kChains) && !grow(kChains, c.ifill2 + 1 + std::max(kMinGrowth, size(kChains)))) return 1;
    moveChainWords(c.ifill2p, c.ifill2, 1);
    pair(kChains, c.ifill2p) = {n / 2, pair(kChains, c.ichain).b};
    pair(kChains, c.ichain).a -= n / 2;
    ++c.nchain;
    ++c.ifill2;
    pair(kChainEnds, 0) = {c.ifill2p + 1, 0};
    std::memmove(word(kChainEnds, 1), word(kChainEnds, c.ifill3 - 4), 8 * 4);
    c.npchn = 1;
    c.ifill3 = kEndRecordWords;
  }
  pair(kPieces, w).b = kLastOfChain;
  return 0;
}

I4 yclos(cI mode2d, cV surf, const R8* tols) {
  ControlWords& c = control();
  const bool space = mode2d == 0;
  const I4 newest = c.ifill3 - kEndRecordWords;
  for (I4 i = 1; i <= 2; ++i) {
    PointRecord& r = pointRecord(i);
    r.slot[c.islot - 1] = real(kChainEnds, newest + 2 * i - 1) + 1.0;
    r.slot[c.islot] = real(kChainEnds, newest + 2 * i) + 1.0;
    if (space) spacePoint(surf, r);
  }
  bool flip = false;
  if (c.npchn == 1) {
    pointRecord(3) = pointRecord(1);
    pointRecord(4) = pointRecord(2);
    c.iopen = 2;
    c.lrev = 0;
  } else {
    // the end of the piece nearer the chain's open end
    R8 d[3] = {0, distance2(1, c.iopen + 2, c.idim), distance2(2, c.iopen + 2, c.idim)};
    R8 e[3] = {0, 0, 0};
    if (space) {
      e[1] = surfaceDistance2(surf, 1, c.iopen + 2);
      e[2] = surfaceDistance2(surf, 2, c.iopen + 2);
    }
    I4 f = d[2] <= d[1] ? 2 : 1;
    R8 dd = d[f], ee = e[f];
    if (c.npchn == 2 && c.lchain == 0) {
      // the second piece may fit the chain's other end better
      const I4 other = 5 - c.iopen;
      const R8 d1 = distance2(1, other, c.idim), d2 = distance2(2, other, c.idim);
      const R8 e1 = space ? surfaceDistance2(surf, 1, other) : 0, e2 = space ? surfaceDistance2(surf, 2, other) : 0;
      if (d2 <= d1 && d2 < dd) {
        c.iopen = 1;
        f = 2;
        dd = d2;
        ee = e2;
      } else if (d2 > d1 && d1 < dd) {
        c.iopen = 1;
        f = 1;
        dd = d1;
        ee = e1;
      }
      if (c.iopen == 1) {
        reversePoints(pair(kChainEnds, 0).a, pair(kChainEnds, kEndRecordWords).a);
        flip = true;
        c.lrev = 1;
      }
    } else {
      c.lrev = (c.lrev != 0 && c.npchn == 3) ? 1 : 0;
    }
    // the piece does not reach the chain, which is closed without it: it starts the next
    const bool apart = dd > tols[1] || (space && ee > tols[1]);
    if (apart && distance2(3, 4, c.idim) <= tols[1]) {
      c.lchain = 1;
      c.lredo = 1;
      if (c.lrev != 0) reversePoints(c.ichain + 1, c.ifill2p);
      return 0;
    }
    // join
    const I4 first = pair(kChainEnds, newest).a;
    if (f == 2) reversePoints(first, c.ifill2);
    if (dd <= tols[0] && (!space || (ee <= tols[1] && planeDistance2(f, c.iopen + 2) <= tols[0]))) {
      moveChainWords(first + kPointWords, c.ifill2, -kPointWords);
      c.ifill2 -= kPointWords;
      pair(kChainEnds, newest).a -= kPointWords;
      --pair(kChains, c.ichain).a;
    }
    pointRecord(c.iopen + 2) = pointRecord(3 - f);
  }
  // closing test
  bool shut = false, twin = false;
  if (distance2(3, 4, c.idim) <= tols[0]) {
    shut = twin = true;
    if (space) {
      shut = surfaceDistance2(surf, 3, 4) <= tols[1];
      twin = shut && planeDistance2(3, 4) <= tols[0];
    }
  }
  if (twin) {
    c.ifill2 -= kPointWords;
    --pair(kChains, c.ichain).a;
  }
  c.lchain = (c.lchain != 0 || shut) ? 1 : 0;
  if (c.lchain != 0 && flip) reversePoints(c.ichain + 1, c.ifill2);
  return 0;
}

}  // extern "C"
