// Iso-parameter lines of a face across its parameter box: as points for the face's visual
// zone, and as line descriptions for the face boxes.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/boxes.h"
#include "elements/boxutil.h"
#include "elements/isolines.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elem::box;

constexpr I4 kPointsPerLine = 9;
constexpr I4 kNoIsoLine = 142;

// The face's parameter box from its outer boundary, as continuous coordinates (cell +
// fraction on a patch surface, plane parameters on a plane).  False with IER set when it
// cannot be had or holds nothing.
struct Domain {
  I4 supportType = 0;
  const std::byte* surface = nullptr;
  I4 nu = 0, nv = 0;
  R8 u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // patch surface: continuous; plane: plane parameters
  rec::UvBox box{};
};

bool domainOf(I4 face, Domain& d, I4& ier) {
  I4 support = 0;
  recfon(face, support, d.supportType);
  d.surface = zone(support, kRecordZone);
  if (!d.surface) {
    ier = 202;
    return false;
  }
  R4 scratch[6];
  rec::UvBoxWords words{};
  volfa2(face, 3, scratch, &words, ier);
  if (ier != 0) return false;
  d.box = words.uvBox();
  if (d.supportType == kPatchSurface) {
    const auto head = rec::load<rec::PatchSurfaceRecord>(d.surface);
    d.nu = head.nu;
    d.nv = head.nv;
    d.u0 = d.box.uCellMin + d.box.uMin;
    d.u1 = d.box.uCellMax + d.box.uMax;
    d.v0 = d.box.vCellMin + d.box.vMin;
    d.v1 = d.box.vCellMax + d.box.vMax;
  } else {
    d.u0 = d.box.uMin;
    d.u1 = d.box.uMax;
    d.v0 = d.box.vMin;
    d.v1 = d.box.vMax;
  }
  if (!(d.u0 <= d.u1 && d.v0 <= d.v1)) {
    ier = kNoIsoLine;
    return false;
  }
  return true;
}

// A continuous coordinate as (cell, fraction) on a grid of n cells.
void split(R8 w, I4 n, I4& c, R8& f) {
  c = std::clamp(I4(std::floor(w)), 1, std::max(n, 1));
  f = std::clamp(w - c, 0.0, 1.0);
}

// The point of the support at continuous (u, v); false when it cannot be evaluated.
bool pointAt(const Domain& d, R8 u, R8 v, R8* p) {
  if (d.supportType != kPatchSurface) {
    const auto pl = rec::load<rec::PlaneRecord>(d.surface);
    p[0] = pl.x0 + u * pl.ux + v * pl.vx;
    p[1] = pl.y0 + u * pl.uy + v * pl.vy;
    p[2] = pl.z0 + u * pl.uz + v * pl.vz;
    return true;
  }
  I4 i = 0, j = 0;
  R8 a = 0, b = 0;
  split(u, d.nu, i, a);
  split(v, d.nv, j, b);
  const std::byte* patch = cell(d.surface, i, j);
  if (!patch) return false;
  R8 out[3] = {};
  if (colt(patch, &a, &b, 1, 1, 1, 0, 0, 0, 0, 0, 0, out, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
    return false;
  std::memcpy(p, out, sizeof out);
  return true;
}

// Value k of n spread strictly inside [lo, hi].
R8 spread(R8 lo, R8 hi, I4 k, I4 n) { return lo + (hi - lo) * k / (n + 1); }

}  // namespace

extern "C" {

I4 toisof(cI face, cI /*mode*/, cI /*word*/, cI n1, cI n2, V base, I4* list, I c1, I c2, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const I4 lines[2] = {std::max(I4(n1), 0), std::max(I4(n2), 0)};
  Domain d;
  if (!domainOf(face, d, ier)) {
    stage = 1;
  } else {
    const I4 kept = std::max(list[3], 0);
    const I4 points = (lines[0] + lines[1]) * kPointsPerLine;
    const I4 needed = 3 * points + kept;
    if (list[0] == 0 || list[2] < needed) {
      I4 position = 0, handle = list[0];
      if (altes(base, 3, needed, position, handle) != 0) {
        stage = 2;
        ier = 36;
      } else {
        list[0] = handle;
        list[1] = position - 1;
        list[2] = needed;
      }
    }
    if (stage == 0) {
      auto word = [&](I4 k) { return static_cast<std::byte*>(base) + (I8(list[1]) + k - 1) * 8; };
      std::memmove(word(1), base, std::size_t(kept) * 8);
      I4 at = kept + 1;
      for (int direction = 0; direction < 2 && stage == 0; ++direction)
        for (I4 k = 1; k <= lines[direction] && stage == 0; ++k)
          for (I4 s = 0; s < kPointsPerLine; ++s) {
            const R8 along = s / R8(kPointsPerLine - 1);
            const R8 u = direction == 0 ? spread(d.u0, d.u1, k, lines[0]) : d.u0 + (d.u1 - d.u0) * along;
            const R8 v = direction == 0 ? d.v0 + (d.v1 - d.v0) * along : spread(d.v0, d.v1, k, lines[1]);
            R8 p[3];
            if (!pointAt(d, u, v, p)) {
              stage = 1;
              ier = 23;
              break;
            }
            std::memcpy(word(at), p, sizeof p);
            at += 3;
          }
    }
    if (stage == 0) {
      c1 = lines[0] * kPointsPerLine;
      c2 = lines[1] * kPointsPerLine;
    }
  }
  if (stage != 0) {
    trace::failure(trace::stepHundred(stage, ier), "TOISOF  ");
    return 1;
  }
  return 0;
}

}  // extern "C"

namespace iso {

bool HeaderedLines::build(I4 face, I4 uCount, I4 vCount, I4 first, I4 second, I4& ier) {
  release();
  ier = 0;
  header_[0] = first;
  header_[1] = second;
  length_ = 1;
  if (uCount + vCount <= 0) return true;
  list_[3] = 1;
  I4 c1 = 0, c2 = 0;
  const I4 mode = -1, word = 0;
  if (toisof(face, mode, word, uCount, vCount, blk::data().base, list_, c1, c2, ier) != 0) return false;
  std::memcpy(blk::dataWord(I8(list_[1]) + 1), header_, sizeof header_);
  length_ = 3 * (c1 + c2) + 1;
  return true;
}

const void* HeaderedLines::words() const {
  if (list_[0] != 0) return blk::dataWord(I8(list_[1]) + 1);
  return header_;
}

void HeaderedLines::release() {
  if (list_[0] != 0) detes(list_[0]);
  list_[0] = list_[1] = list_[2] = list_[3] = 0;
  length_ = 1;
}

}  // namespace iso

extern "C" {

I4 isofac(cI face, cI uCount, cI vCount, I4* sizes, I4* positions, I handle, I uMade, I vMade, V base, V /*base2*/,
          I ier) {
  ier = 0;
  uMade = 0;
  vMade = 0;
  const I4 counts[2] = {std::max(I4(uCount), 0), std::max(I4(vCount), 0)};
  Domain d;
  if (counts[0] + counts[1] == 0) {
    ier = kNoIsoLine;
    return 1;
  }
  if (!domainOf(face, d, ier)) return 1;
  if (d.supportType != kPatchSurface) {
    ier = kNoIsoLine;
    return 1;
  }
  // One table of 8-byte words: values u, v; ranges u, v (three words a line); cells u, v
  // (two a word).
  const I4 words[6] = {counts[0], counts[1], 3 * counts[0], 3 * counts[1], (counts[0] + 1) / 2, (counts[1] + 1) / 2};
  I4 total = 0;
  for (I4 w : words) total += w;
  I4 position = 0, h = handle;
  if (altes(base, 3, std::max(total, 1), position, h) != 0) {
    ier = 36;
    return 1;
  }
  handle = h;
  I4 offset = 0;
  for (int k = 0; k < 6; ++k) {
    const bool cellWords = k >= 4;
    positions[k] = cellWords ? 2 * (position - 1 + offset) + 1 : position + offset;
    sizes[k] = cellWords ? counts[k - 4] : words[k];
    offset += words[k];
  }
  auto at = [&](int array, I4 item, std::size_t bytes) {
    return static_cast<std::byte*>(base) + (I8(positions[array]) + item - 2) * I8(bytes);
  };
  for (int direction = 0; direction < 2; ++direction) {
    // Lines of constant u run along v (one arc per row), lines of constant v along u.
    const R8 lo = direction == 0 ? d.u0 : d.v0, hi = direction == 0 ? d.u1 : d.v1;
    const I4 n = direction == 0 ? d.nu : d.nv;
    rec::EdgeLimits range{};
    if (direction == 0)
      range = {d.box.vCellMin, d.box.vCellMax, 0, d.box.vMin, d.box.vMax};
    else
      range = {d.box.uCellMin, d.box.uCellMax, 0, d.box.uMin, d.box.uMax};
    for (I4 k = 1; k <= counts[direction]; ++k) {
      I4 c = 0;
      R8 f = 0;
      split(spread(lo, hi, k, counts[direction]), n, c, f);
      rec::put(at(direction, k, 8), 0, f);
      rec::put(at(2 + direction, 3 * (k - 1) + 1, 8), 0, range);
      rec::put(at(4 + direction, k, 4), 0, c);
    }
  }
  uMade = counts[0];
  vMade = counts[1];
  return 0;
}

}  // extern "C"
