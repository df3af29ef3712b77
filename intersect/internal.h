// Helpers the routines of the piece layer share: point designations, the support of a
// stretch, the arc count of a curve record and the snapping of parameters.
#pragma once

#include <cstddef>

#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace isg {

inline constexpr I4 kStart = -1;   // the start of a piece
inline constexpr I4 kEnd = -2;     // the end of a piece
inline constexpr I4 kOpen = -999;  // no point: an open end
inline constexpr I4 kRecordZone = 2;
inline constexpr I4 kLimitsZone = 3;

inline bool pieceExists(I4 piece) { return wb::listHas(wb::isgLists.ZBL, piece); }
inline bool pointExists(I4 point) { return wb::listHas(wb::isgLists.EXT, point); }
// An EXT record number that is not a record of `piece` (beyond the list, or of another).
inline bool foreignPoint(I4 point, I4 piece) {
  return point >= 1 && (!pointExists(point) || wb::ext(point).I4ENZ != piece);
}

// An open end: a point 0 becomes -999 when the other is not 0.
inline void openEnds(I4& first, I4& second) {
  if (first == 0 && second != 0)
    first = kOpen;
  else if (second == 0 && first != 0)
    second = kOpen;
}

inline I4 arcCount(const void* curve) { return rec::load<rec::CurveHead>(curve).arcs; }

inline R8 clamp01(R8 t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }
// A parameter within 1e-15 of 0 or 1 is taken as the end itself.
inline R8 snapEnds(R8 t) {
  constexpr R8 kEps = 1e-15;
  if (t != 0.0 && t < kEps) return 0.0;
  if (t != 1.0 && 1.0 - t < kEps) return 1.0;
  return t;
}

// A support element read for evaluation: pointer, resolved type, zone-2 record.
struct Support {
  I4 number = 0;
  I4 pointer = 0;
  I4 type = 0;
  I4 length = 0;
  const std::byte* record = nullptr;
  // Support flag of the curve routines: 1 plane, 0 limited surface.
  I4 flag() const { return 5 - type; }
  bool plane() const { return type == elemtype::kPlane; }
};

enum class SupportRead { Ok, NotConverted, NoRecord };

// Converts the support's number, reads its type and its zone 2; hostIer receives what
// giucnz leaves on a failed conversion.
inline SupportRead readSupport(I4 number, Support& s, I4& hostIer) {
  s = Support{};
  s.number = number;
  hostIer = 0;
  if (giucnz(number, s.pointer, hostIer) != 0) return SupportRead::NotConverted;
  s.type = elemtype::resolvedType(s.pointer);
  I4 address = 0;
  if (adres1(s.pointer, kRecordZone, address, s.length) != 0) return SupportRead::NoRecord;
  s.record = blk::zoneStart(address);
  return SupportRead::Ok;
}

// readSupport of the support whose zone 2 isglcz read (wb::curveWithSupport); the same
// reads where it read none.
inline SupportRead readSupport(I4 number, const wb::CurveSupport& zone, Support& s, I4& hostIer) {
  if (!zone.read) return readSupport(number, s, hostIer);
  hostIer = 0;
  s = Support{number, zone.pointer, elemtype::resolvedType(zone.pointer), zone.length, blk::zoneStart(zone.address)};
  return SupportRead::Ok;
}

// readSupport for routines that fail on either refusal: 0, or `conversionStage` with
// giucnz's IER, or `conversionStage` + 1 with `recordIer` for a missing zone 2.
inline I4 readSupportOrStage(I4 number, const wb::CurveSupport& zone, Support& s, I4 conversionStage, I4 recordIer,
                             I4& ier) {
  I4 hostIer = 0;
  switch (readSupport(number, zone, s, hostIer)) {
    case SupportRead::NotConverted:
      ier = hostIer;
      return conversionStage;
    case SupportRead::NoRecord:
      ier = recordIer;
      return conversionStage + 1;
    case SupportRead::Ok:
      break;
  }
  return 0;
}
inline I4 readSupportOrStage(I4 number, Support& s, I4 conversionStage, I4 recordIer, I4& ier) {
  return readSupportOrStage(number, wb::CurveSupport{}, s, conversionStage, recordIer, ier);
}

// A stretch read with its support: the curve's data word, its limits, the support.
struct Stretch {
  I4 position = 0;
  EdgeArcRange limits{};
  Support support;
  const std::byte* curve() const { return blk::dataWord(position); }
};

// The stretch from first to second (isglcz) and its support: 0, or `stretchStage` with
// isglcz's IER, or the stages of readSupportOrStage from `conversionStage`.
inline I4 readStretch(I4 piece, I4 first, I4 second, I4 stretchStage, I4 conversionStage, I4 recordIer, Stretch& s,
                      I4& ier) {
  I4 supportNumber = 0;
  wb::CurveSupport zone;
  if (wb::curveWithSupport(piece, first, second, s.position, s.limits, supportNumber, zone, ier) != 0)
    return stretchStage;
  return readSupportOrStage(supportNumber, zone, s.support, conversionStage, recordIer, ier);
}

// A work table of 8-byte words over `data` (or a caller's base array), released when it
// goes out of scope unless its handle is taken.
struct WorkTable {
  I4 start = 0;  // word of the base of the first word (data word over data)
  I4 handle = 0;
  I4 capacity = 0;  // words, as far as reserve knows
  V base = blk::data().base;
  WorkTable() = default;
  explicit WorkTable(V over) : base(over) {}
  WorkTable(const WorkTable&) = delete;
  WorkTable& operator=(const WorkTable&) = delete;
  ~WorkTable() { release(); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
    capacity = 0;
  }
  I4 take() {
    const I4 h = handle;
    handle = 0;
    capacity = 0;
    return h;
  }
  // Room for n words (at least 1), the words held kept; false when the host refuses.
  bool reserve(I4 n) {
    if (n < 1) n = 1;
    if (handle != 0 && n <= capacity) return true;
    if (altes(base, 3, n, start, handle) != 0) return false;
    capacity = n;
    return true;
  }
  std::byte* words() const { return static_cast<std::byte*>(base) + (I8(start) - 1) * 8; }
  std::byte* word(I8 k) const { return words() + (k - 1) * 8; }
  R8* doubles() const { return reinterpret_cast<R8*>(words()); }
};
// The plain form the piece routines use: a table over `data`.
using Table = WorkTable;

}  // namespace isg
