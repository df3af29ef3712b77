// Clean-up of the analytic description (zone 51) of canal surfaces (cancln) and the axis
// sense of revolution descriptions (revcln).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "boundaries/boundaries.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/workarea.h"

namespace {

constexpr R8 kPi = std::numbers::pi;
constexpr I4 kBadMode = 4712;
constexpr I4 kAllocationRefused = 36;
constexpr I4 kDescriptionZone = 51;
constexpr I4 kCanalCodes[4] = {5447941, 7545093, 9642245, 11739397};  // canal types 1 to 4
// Ten stations are two patches of kStationsPerPatch. Three patches give 15 stations, and the path
// then goes to work tables.
constexpr I4 kStaticStations = 10;
constexpr I4 kStationsPerPatch = 5;
constexpr I4 kTorusWords = 16;
constexpr R8 kSmall = 1e-12;

// kInconsistent is the finding of mode 0. In mode 1 a run that ends without failure past the canal
// type test gives kRewritten or kDeleted.
enum Result : I4 { kNothing = 0, kInconsistent = 1, kRewritten = 2, kDeleted = 3 };

// Stations of the torus path while two patches or fewer hold them.
R8 staticA[3 * kStaticStations], staticB[3 * kStaticStations], staticC[3 * kStaticStations];

// Doubles after word 1 that the check reads, by kind.
I4 checkedDoubles(I2 kind) {
  switch (kind) {
    case rec::CanonicalSurfaceRecord::kCylinder:
    case rec::CanonicalSurfaceRecord::kCone:
      return 13;
    case rec::CanonicalSurfaceRecord::kSphere:
    case rec::CanonicalSurfaceRecord::kTorus:
      return 15;
    default:
      return 0;
  }
}

struct Sample {
  I4 cell;
  R8 t;
};
// Picks three or five stations across n cells, with parameters local to a cell. The first entry is
// the start of the first cell and the last entry the end of the last one, which the corner test in
// cancln relies on. With n = 4, cells 1 and 4 are sampled; with n = 3, cell 1 at four places and
// the end of cell 3.
std::vector<Sample> samples(I4 n) {
  if (n <= 1) return {{1, 0}, {1, 0.5}, {1, 1}};
  if (n % 2 == 0) return {{1, 0}, {1, 0.5}, {1, 1}, {n, 0.5}, {n, 1}};
  return {{1, 0}, {1, 0.25}, {1, 0.5}, {1, 0.75}, {n, 1}};
}

// Words count from 1. A word beyond the zone's length reads as NaN, so a short zone fails the
// comparisons instead of reading past its end.
struct Zone {
  I4 address = 0, length = 0;
  const void* at() const { return blk::zoneStart(address); }
  R8 word(I8 w) const { return w <= length ? rec::f64w(at(), w) : std::nan(""); }
};

struct Table {
  WorkTable t{0, 0, 0};
  ~Table() {
    if (t.handle != 0) detes(t.handle);
  }
  // Worked out from the handle at each call, so a caller can take the pointer again after other
  // work has been done.
  R8* data() { return reinterpret_cast<R8*>(work::word(t, 1)); }
};

}  // namespace

extern "C" {

// Mode 0 only reports, mode 1 changes zone 51. A surface without that zone, or one that is no
// canal type, returns 0 with kNothing and ier cleared. A return of 1 means failure, with the
// reason in ier.
I4 cancln(cI surf, cI mode, I result, I ier) {
  result = kNothing;
  ier = 0;
  auto failure = [&] {
    trace::failure(ier, " CANCLN ");
    return I4{1};
  };
  const I4 m = mode;
  if (m != 0 && m != 1) {
    ier = kBadMode;
    return failure();
  }
  I4 number = 0;
  if (giurec(surf, number, ier) != 0) return failure();
  const I4 designation[4] = {number, 0, 0, 0};
  I4 pointer = 0;
  Zone d;
  if (giucnz(number, pointer, ier) != 0 || ier != 0 || adres1(pointer, kDescriptionZone, d.address, d.length) != 0) {
    ier = 0;
    return 0;
  }
  auto remove = [&] {
    result = kDeleted;
    const std::int8_t no = 0;
    if (supdes(pointer, kDescriptionZone, no, ier) != 0) return failure();
    return I4{0};
  };
  const I2 kind = rec::i16at(d.at(), 0);
  bool undefined = false;
  // The smaller of the two bounds keeps the scan inside the zone: a torus of 16 words is read from
  // word 2 to 16, a cylinder of 10 words from 2 to 10.
  for (I4 k = 0; k < std::min(checkedDoubles(kind), d.length - 1); ++k) undefined |= std::isnan(d.word(2 + k));
  I4 type = 0;
  if (!undefined) {
    if (ysrtyp(designation[0], 4, kCanalCodes, type, ier) != 0 || ier != 0 || type == 0) {
      ier = 0;
      return 0;
    }
  }
  if (undefined && m == 0) {
    result = kInconsistent;
    return 0;
  }
  if (undefined) return remove();
  Zone grid;
  if (adres1(pointer, 2, grid.address, grid.length) != 0) {
    ier = 202;
    return failure();
  }
  I4 counts[2] = {0, 0};
  if (ysrsel(designation[0], counts, ier) != 0) return failure();
  const I4 nu = counts[0], nv = counts[1];
  const bool canal = type == 1 || type == 4;  // a spine and a cross-section radius
  const R8 radius = canal ? d.word(5) : std::max(d.word(8), d.word(9));
  const R8 a0 = d.word(13), a1 = d.word(14), b0 = canal ? d.word(15) : 0, b1 = canal ? d.word(16) : 0;
  // Written as a negation so that a NaN radius counts as a finding too.
  bool finding = !(radius > 0) || !std::isfinite(radius);  // no angular tolerance without a radius
  if (!finding && type == 4 && d.word(5) > d.word(6) && a1 - a0 > kPi) {
    result = kInconsistent;
    if (m == 0) return 0;
  }
  if (!finding) {
    const R8 angular = blk::TOL(2) / radius;
    const auto us = samples(nu), vs = samples(nv);
    // A length tolerance divided by the radius is an angle: 0.01 on a radius of 5 allows 0.002.
    // The negated comparisons make a NaN count as away from both ends.
    auto away = [&](R8 x, R8 lo, R8 hi) { return !(std::abs(x - lo) <= angular) && !(std::abs(x - hi) <= angular); };
    for (std::size_t j = 0; j < vs.size() && !finding; ++j) {
      for (std::size_t i = 0; i < us.size() && !finding; ++i) {
        const I4 cells[2] = {us[i].cell, vs[j].cell};
        const R8 params[2] = {us[i].t, vs[j].t};
        R8 point[3];
        if (ypreva(designation[0], cells, 1, params, 1, point, ier) != 0) return failure();
        R8 s = 0, t = 0;
        ptsuca(point, d.at(), s, t, ier);
        if (ier != 0) {
          if (m == 0) {
            result = kInconsistent;
            return 0;
          }
          return remove();
        }
        // Points inside the range need only be placed on the described surface by ptsuca. The four
        // corners must also fall on an end of the described range, in s and, for types 1 and 4, in
        // t.
        const bool corner = (i == 0 || i + 1 == us.size()) && (j == 0 || j + 1 == vs.size());
        if (corner) finding = away(s, a0, a1) || (canal && away(t, b0, b1));
      }
    }
  }
  if (m == 0) {
    if (finding) result = kInconsistent;
    return 0;
  }
  // Mode 1: rewrite or drop.
  if (type == 2 || type == 3) {
    // Works on a copy padded with zeros up to 14 words, so the zone itself stays as it was until
    // vercan has accepted the values.
    R8 copy[14] = {};
    std::memcpy(copy, d.at(), std::size_t(std::min(d.length, 14)) * 8);
    if (vercan(grid.at(), copy, ier) == 0 && ier == 0) {
      if (modat8(pointer, kDescriptionZone, 1, 14, copy) != 0) {
        ier = kAllocationRefused;
        return failure();
      }
      result = kRewritten;
      return 0;
    }
    return remove();
  }
  // What passes this line is a type 4 surface with a positive radius and a grid other than 2 by 2;
  // the others lose their description.
  if (type == 1 || (nu == 2 && nv == 2) || !(radius > 0)) return remove();
  // The torus path: stations along the spine, patch after patch.
  std::int8_t alongU = 0, second = 0;
  orisca(grid.at(), d.at(), alongU, second);
  const bool spineU = alongU & 1;
  const I4 patches = spineU ? nu : nv;
  const I4 n = patches > 1 ? kStationsPerPatch * patches : kStationsPerPatch;
  // Declared ahead of the loops so that their destructors free the work tables on every return
  // below, failures included.
  Table ta, tb, tc;
  R8 *pa = staticA, *pb = staticB, *pc = staticC;
  const bool dynamic = n > kStaticStations;
  if (dynamic) {
    if (!work::allocateWords(ta.t, 3 * n) || !work::allocateWords(tb.t, 3 * n) || !work::allocateWords(tc.t, 3 * n)) {
      ier = kAllocationRefused;
      return failure();
    }
  }
  // Takes the three pointers from the handles again. It is called after the allocation, after the
  // calls of a station and before the final reads, so that no table pointer is held across ypreva
  // or ynlckc.
  auto tables = [&] {
    if (dynamic) {
      pa = ta.data();
      pb = tb.data();
      pc = tc.data();
    }
  };
  tables();
  constexpr R8 spineAt[kStationsPerPatch] = {0, 0.25, 0.5, 0.75, 1};
  // The two ends of the cross-section come first and its middle last: the ends become the stations
  // of pa and pb, and the middle serves just as the third point of the circle.
  constexpr R8 crossAt[3] = {0, 1, 0.5};
  for (I4 k = 1; k <= std::max(patches, 1); ++k) {
    for (I4 i = 0; i < kStationsPerPatch; ++i) {
      R8 three[9];
      for (int c = 0; c < 3; ++c) {
        const I4 cells[2] = {spineU ? k : 1, spineU ? 1 : k};
        const R8 params[2] = {spineU ? spineAt[i] : crossAt[c], spineU ? crossAt[c] : spineAt[i]};
        if (ypreva(designation[0], cells, 1, params, 1, three + 3 * c, ier) != 0) return failure();
      }
      R8 origin[3], axes[6], values[4], extra = 0;
      if (ynlckc(three, 0, origin, axes, values, extra, ier) != 0 || ier != 0) return remove();
      tables();
      // Five stations of three doubles for a patch: station i = 3 of patch 2 starts at 3 * (5 + 3)
      // = 24.
      const I4 at = 3 * ((k - 1) * kStationsPerPatch + i);
      for (int c = 0; c < 3; ++c) {
        pa[at + c] = three[c];
        pb[at + c] = three[3 + c];
        // The centre comes back as two coordinates in the circle's own frame and is turned into a
        // space point here.
        pc[at + c] = origin[c] + axes[c] * values[2] + axes[3 + c] * values[3];
      }
    }
  }
  tables();
  // The first centre must lie at the described tube radius from its end point, within TOL(2), or
  // the fit is not tried. The negated test also refuses a NaN.
  const R8 first = std::sqrt(cadis(pc, pb));
  const R8 tube = d.word(5);
  if (!(std::abs(first - tube) <= blk::TOL(2))) return remove();
  R8 torus[kTorusWords];
  I4 ok = 0;
  const R8 tol = dynamic ? 10 * blk::TOL(2) : blk::TOL(2);
  wtoru1(n, pa, pb, pc, tol, tube, ok, torus, ier);
  if (ier == kAllocationRefused) return failure();  // no fit made: the description stays
  if (ier != 0 || ok != 1) return remove();
  // The fit replaces the description whole, whatever the zone's length was.
  const std::int8_t no = 0;
  I4 written = 0;
  if (moddes(pointer, kDescriptionZone, kTorusWords, torus, no, written, ier) != 0) {
    if (ier == 0) ier = kAllocationRefused;
    return failure();
  }
  result = kRewritten;
  return 0;
}

void revcln(cI surf, cI mode, I result) {
  I4 address = 0, length = 0;
  if (adres1(surf, kDescriptionZone, address, length) != 0) return;
  auto stage = [](I4 s) { trace::failure(s, "REVCLN;"); };
  auto zone = [&] { return blk::zoneStart(address); };
  // The length is tested first, so that the record loaded further down is known to fit in the
  // zone.
  const bool revolution = length >= rec::RevolutionDescription::kWords &&
                          rec::i16at(zone(), 0) == rec::CanonicalSurfaceRecord::kRevolution;
  if (mode == 0) {
    result = 0;
    if (!revolution) return;
    const auto r = rec::load<rec::RevolutionDescription>(zone());
    I4 number = 0, ier = 0, index = 0;
    if (giurec(surf, number, ier) != 0) return stage(1);
    if (klgvdi(number, r.axis, index, ier) != 0) return stage(2);
    const I4 cells[2] = {1, 1};
    const R8 params[2] = {0.5, 0.5};
    R8 out[9];
    if (ypreva(number, cells, 1, params, 3, out, ier) != 0) return stage(3);
    const R8* derivative = out + 3 * (3 - index);  // Su at 3, Sv at 6: the parameter 3 - index
    // A derivative that vanishes at the middle of the first patch has no direction to compare, and
    // result stays 0.
    if (std::sqrt(vor(derivative)) < kSmall) return;
    const R8 arm[3] = {out[0] - r.axisPoint[0], out[1] - r.axisPoint[1], out[2] - r.axisPoint[2]};
    R8 turn[3];
    parbis(r.axis, arm, turn);
    const R8 t = prosca(derivative, turn);
    // The derivative is measured against the direction built from axis and arm. A product of -2
    // sets result to 1; one of -5e-13 is below kSmall and counts as no finding.
    if (std::abs(t) >= kSmall && t < 0) result = 1;
    return;
  }
  if (mode == 1) {
    if (!revolution) return;  // only an axis is turned over
    const auto r = rec::load<rec::RevolutionDescription>(zone());
    const R8 turned[3] = {-r.axis[0], -r.axis[1], -r.axis[2]};
    // Words 5 to 7 hold the axis. The rest of the record, the axis point included, stays.
    modat8(surf, kDescriptionZone, 5, 3, turned);
    return;
  }
  stage(4);
}

}  // extern "C"
