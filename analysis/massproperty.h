// The inertia tensor and the mass-property record of a face, a skin or a solid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/types.h"

namespace analysis {

// Per unit density, about a stated point: Ixx = integral of y^2 + z^2, Iyy of x^2 + z^2,
// Izz of x^2 + y^2, and the plain integrals of yz, xz, xy (no minus sign).
struct InertiaTensor {
  R8 xx, yy, zz, yz, xz, xy;
};
static_assert(sizeof(InertiaTensor) == 48 && offsetof(InertiaTensor, yz) == 24 && offsetof(InertiaTensor, xy) == 40);

// An array of 14 + n doubles for n components (the loops of a face, the skins of a solid):
// the head below, then the absolute size of each component, the caller's 8-byte value
// copied unchanged, and a zero word.
struct MassPropertyRecord {
  I2 dominant;           // position (from 1) of the component of largest absolute size
  std::byte unused[6];   // zero
  R8 size;               // area of a face, volume of a solid (absolute)
  R8 centre[3];          // model coordinates
  InertiaTensor tensor;  // about the centre, model axes
  R8 extra;              // 0.0 for a face

  static constexpr std::size_t kHeadWords = 12;
  static constexpr I4 words(I4 n) { return 14 + n; }
  // Component k (from 1), the caller's value and the closing zero, in a record of n components.
  static R8* component(R8* record, I4 k) { return record + kHeadWords + (k - 1); }
  static R8* callerValue(R8* record, I4 n) { return record + kHeadWords + n; }
  static R8* closing(R8* record, I4 n) { return record + kHeadWords + n + 1; }
};
static_assert(sizeof(MassPropertyRecord) == 8 * MassPropertyRecord::kHeadWords);
static_assert(offsetof(MassPropertyRecord, size) == 8 && offsetof(MassPropertyRecord, centre) == 16 &&
              offsetof(MassPropertyRecord, tensor) == 40 && offsetof(MassPropertyRecord, extra) == 88);

// The ten integrals of one loop of a face relative to a reference point: signed area, first
// moments, the tensor about that point.
struct LoopIntegrals {
  R8 area;
  R8 moment[3];
  InertiaTensor tensor;
};
static_assert(sizeof(LoopIntegrals) == 80 && offsetof(LoopIntegrals, tensor) == 32);

}  // namespace analysis
