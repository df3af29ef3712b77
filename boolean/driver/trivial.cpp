// Trivial cases of a Boolean by bounding boxes (iss001): when no solid of list1 has a box
// meeting, within TOL(1), the box of a solid of list2, a union is both lists, an
// intersection nothing and a difference list1.
//
// Takes model element numbers; leaves the lists as they came (a degenerate solid is marked
// by negating its number while the routine runs) and appends its answer to the result
// list.  Reads the boxes: the stored box of a volume element (words 3 to 5 of its zone 2),
// else the union of the boxes of the solid's faces, nothing stored; each box of list2 once
// (a scratch table beyond sixteen solids, its refusal costing only the reads again).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "boolean/driver/driver.h"
#include "elements/boxes.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Stages of a failure.
constexpr I4 kStageConvert = 1;  // giucnz
constexpr I4 kStageBox = 2;      // the geometric record or the box
constexpr I4 kStageCode = 3;     // not a union, intersection or difference
constexpr I4 kStageTable = 4;    // the result list's table

constexpr I4 kVolume = 7, kVelBoundary = 253, kVel = 254;
constexpr I4 kRecordZone = 2;
constexpr I4 kFacesWithoutStoring = -666;  // volvol: face boxes computed, none stored

struct Failure {
  I4 stage = 0, ier = 0;
};

struct Solid {
  I4 pointer = 0, type = 0;
  R4 box[6] = {};  // x min, x max, y min, y max, z min, z max
};

// A volume or volume element with a single dependent element.
bool degenerate(const Solid& s) {
  if (s.type != kVolume && s.type != kVel) return false;
  I4 n = 0;
  lectp0(s.pointer, n);
  return n == 1;
}

Failure convert(I4 number, Solid& s) {
  I4 e = 0;
  if (giucnz(number, s.pointer, e) != 0) return {kStageConvert, e != 0 ? e : ier::kMissingOrWrongType};
  I4 subtype = 0;
  lectyp(s.pointer, s.type, subtype);
  return {};
}

// The geometric record of the solid and its box.  A volume's zone 2 holds its domains and
// face senses, not a box: only a volume element's descriptor carries one.
Failure readBox(Solid& s) {
  I4 address = 0, length = 0;
  if (adres1(s.pointer, kRecordZone, address, length) != 0) return {kStageBox, ier::kMissingOrWrongType};
  if (s.type == kVel || s.type == kVelBoundary) {
    if (length < rec::VolumeDescriptorHead::kWords) return {kStageBox, ier::kMissingOrWrongType};
    const rec::XyzBox box = rec::load<rec::VolumeDescriptorHead>(blk::zoneStart(address)).box;
    const R4 b[6] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
    std::copy(b, b + 6, s.box);
    return {};
  }
  I4 e = kFacesWithoutStoring;
  if (volvol(s.pointer, s.box, e) != 0) return {kStageBox, e != 0 ? e : ier::kMissingOrWrongType};
  return {};
}

// Boxes meet unless on some axis one lies beyond the other by more than the tolerance.
bool meet(const Solid& a, const Solid& b, R8 tol) {
  for (int k = 0; k < 6; k += 2)
    if (R8(a.box[k]) - tol > R8(b.box[k + 1]) || R8(b.box[k]) > R8(a.box[k + 1]) + tol) return false;
  return true;
}

void markDegenerate(I4& number) {
  trace::failure(number, "001_DGN;");
  number = -number;
}

// Appends the unmarked numbers of the lists given to the result list, grown to hold `room`
// more entries; the number written.
Failure answer(std::initializer_list<std::pair<const I4*, I4>> lists, I4 room, I4* result, GrowList& header,
               I4& written) {
  written = 0;
  if (room < 1) return {};
  I4 e = 0;
  if (soral2(result, header, header.count + room, 0, e) != 0) return {kStageTable, ier::kAllocationRefused};
  for (const auto& [list, count] : lists)
    for (I4 i = 0; i < count; ++i)
      if (list[i] > 0) growlist::entryAtPosition<I4>(result, header, header.count + ++written) = list[i];
  header.count += written;
  return {};
}

// The boxes of list2, each read once: seven words a solid (known flag, the six floats),
// in a fixed area for a few solids and a table beyond; without the table each box is read
// again when needed.
class SecondBoxes {
 public:
  explicit SecondBoxes(I4 count) : usable_(words_.reserve(kWords * count)) {}

  Failure box(I4 number, I4 j, Solid& s) {
    if (Failure f = convert(number, s); f.stage) return f;
    if (usable_ && words_(kWords * j + 1) != 0) {
      std::memcpy(s.box, &words_(kWords * j + 2), sizeof s.box);
      return {};
    }
    if (Failure f = readBox(s); f.stage) return f;
    if (usable_) {
      words_(kWords * j + 1) = 1;
      std::memcpy(&words_(kWords * j + 2), s.box, sizeof s.box);
    }
    return {};
  }

 private:
  static constexpr I4 kWords = 7, kFixedSolids = 16;
  I4 fixed_[kWords * kFixedSolids] = {};
  work::Words words_{fixed_, kWords * kFixedSolids};
  bool usable_;
};

Failure test(I4* list1, I4 count1, I4* list2, I4 count2, I4 opcode, I4& done, I4* result, GrowList& header,
             ResultCounts& counts) {
  const R8 tol = blk::TOL(1);
  SecondBoxes boxes(count2);
  for (I4 i = 0; i < count1; ++i) {
    Solid a;
    if (Failure f = convert(list1[i], a); f.stage) return f;
    if (degenerate(a)) {
      markDegenerate(list1[i]);
      continue;
    }
    if (Failure f = readBox(a); f.stage) return f;
    for (I4 j = 0; j < count2; ++j) {
      if (list2[j] < 0) continue;
      Solid b;
      if (Failure f = boxes.box(list2[j], j, b); f.stage) return f;
      if (!meet(a, b, tol)) continue;
      if (!degenerate(b)) return {};  // not trivial
      markDegenerate(list2[j]);
    }
  }
  I4 written = 0;
  switch (opcode) {
    case opcode::kIntersection: break;
    case opcode::kUnion:
      if (Failure f = answer({{list1, count1}, {list2, count2}}, count1 + count2, result, header, written); f.stage)
        return f;
      break;
    case opcode::kDifference:
      if (Failure f = answer({{list1, count1}}, count1, result, header, written); f.stage) return f;
      break;
    default: return {kStageCode, ier::kMissingOrWrongType};
  }
  counts = ResultCounts{written, 0, 0};
  done = 1;
  return {};
}

}  // namespace

extern "C" {

I4 iss001(I4* list1, cI count1, I4* list2, cI count2, cI opcode, I done, I4* result, GrowList& resultHeader,
          ResultCounts& counts, I ier) {
  done = 0;
  ier = 0;
  Failure f = test(list1, count1, list2, count2, opcode, done, result, resultHeader, counts);
  for (I4 i = 0; i < count1; ++i) list1[i] = std::abs(list1[i]);
  for (I4 j = 0; j < count2; ++j) list2[j] = std::abs(list2[j]);
  if (f.stage == 0) return 0;
  done = 0;
  trace::failure(trace::stepHundred(f.stage, f.ier), "ISS001;");
  ier = f.ier < 0 ? ier::kBadMode : f.ier;
  return 1;
}

}  // extern "C"
