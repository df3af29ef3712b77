// The trimmed iso lines of a face: lines of constant u and of constant v laid by counts or
// by a density rule (tovit1) across the outer loop's extent, cut by the face's loop
// polygons (toisoh, toisoi), and stored as the face's zone 32 behind a header word (toisog),
// handed back as a table (toisol) or copied into the caller's list behind its header words
// (toisof).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classify/classify.h"
#include "classify/cutrecords.h"
#include "classify/tables.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using cls::IsoSpacingRecord;

// Places iso lines across the box of a face's first loop and cuts them with the loop polygons into
// segments collected in one result table. Lines::build does this for toisog and toisol, and toisof
// calls toisol. The order is fixed: polygons and box, then the spacing records of tovit1 where a
// density applies off a plane, then one toisoi call per line, u before v. build returns the stage
// of a failure, with the code in ier, and the Lines destructor frees what was not handed over.
constexpr I4 kIsoZone = 32, kRecordZone = 2;
constexpr I4 kPlaneType = 4, kSurfaceType = 5, kFaceType = 6;
constexpr I4 kFirstResultWords = 600;
constexpr I4 kFlat = 142;
constexpr R8 kFlatExtent = 1e-15;
constexpr I4 kStageZone = 1, kStageResult = 2, kStagePolygons = 3, kStageLines = 4, kStageDensity = 5;

// trunc(q), or 1 when q is below 2 (also when it is no count at all: a spacing of zero,
// negative or too fine to count).
I4 countOf(R8 q) {
  if (!(q >= 2.0) || !(q < 2147483647.0)) return 1;
  return I4(std::trunc(q));
}

// The lines of the records of one direction of the density rule: a face lying in one column
// and several columns, from lo in the first to hi in the last.
void spread(IsoSpacingRecord* records, I4 n, R8 lo, R8 hi) {
  if (n == 1) {
    IsoSpacingRecord& r = records[0];
    // r.count comes in as the count for a full cell and is scaled to the part covered: lo 0.25, hi
    // 0.75 and 10 give 4 lines with step 0.1, the first at 0.35.
    I4 count = I4(std::trunc((hi - lo) * r.count - 1.0));
    if (count < 1) count = 1;
    r.count = count;
    r.step = (hi - lo) / (count + 1);
    r.first = lo + r.step;
    return;
  }
  for (I4 k = 0; k < n; ++k) {
    IsoSpacingRecord& r = records[k];
    // With a count of 5 in each column, lo 0.5 and hi 0.5, the first column gets 0.75 and 1, a
    // middle one 0.25 to 1 by quarters, the last only 0.25. A line on a shared border thus belongs
    // to the lower column and is not laid twice.
    const R8 a = k == 0 ? lo : 0.0, b = k == n - 1 ? hi : 1.0;
    I4 count = r.count - 1;
    if (count < 1) count = 1;
    const R8 step = 1.0 / count;
    const R8 first = a + step > b ? b : a + step;
    const I4 m = I4(std::trunc((b - first) / step)) + 1;
    if (m < count) count = m;
    if (k == n - 1) count = std::max(count - 1, 0);
    r = {r.cell, count, first, step};
  }
}

// Builds the segments of one face and owns the tables used on the way. The descriptors refer to
// word arrays inside the object, and ier and the segment counts are the caller's variables, so an
// instance must neither be copied nor outlive them.
class Lines {
 public:
  // toisog: stored with a header word; toisol: handed back with `header` words reserved.
  Lines(I4 face, I4 lineMode, I4 nu, I4 nv, R8 density, R8 spacing, I4 header, I4& nseg1, I4& nseg2, I4& ier)
      : face_(face), lineMode_(lineMode), counts_{nu, nv}, density_(density), spacing_(spacing), header_(header),
        nseg1_(nseg1), nseg2_(nseg2), ier_(ier) {}
  ~Lines() {
    polygons_.release();
    work_.release();
    if (spacingHandle_ != 0) detes(spacingHandle_);
    result_.release();
  }

  // 0, or the stage of the failure (IER set).  attribute: the header word (toisog only).
  I4 build(const I4* attribute, bool& hasZone) {
    ier_ = 0;
    nseg1_ = nseg2_ = 0;
    I4 address = 0, length = 0;
    // Remembered for toisog, which has to choose between replacing the zone and adding it; a face
    // without one is no error.
    hasZone = adres1(face_, kIsoZone, address, length) == 0 && address != 0;
    I4 support = 0, type = 0;
    recfon(face_, support, type);
    plane_ = type == kPlaneType;
    I4 supportAddress = 0;
    if (adres1(support, kRecordZone, supportAddress, length) != 0) return fail(kStagePolygons, ier::kMissingOrWrongType);
    if (!plane_) {
      const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(supportAddress));
      patches_[0] = head.nu;
      patches_[1] = head.nv;
    }
    if (!result_.resize(header_ + kFirstResultWords)) return fail(kStageResult, ier::kAllocationRefused);
    result_.count() = header_;
    if (attribute != nullptr) std::memcpy(result_.word(1), attribute, 8);
    const std::int8_t plane = plane_ ? std::int8_t(kLogicalTrue) : std::int8_t(kLogicalFalse);
    rec::UvBox box{};
    if (toisoh(face_, plane, polygonWords_, workWords_, box, ier_) != 0) return kStagePolygons;
    // The line counts and, by density off a plane, the records of each direction.
    I4 first[2] = {0, 0}, records[2] = {0, 0};
    if (lineMode_ != 0 && !plane_) {
      I4 capacity = 0, a = 0;
      if (tovit1(face_, a, box, lineMode_, density_, spacing_, blk::data().base, first[0], first[1], capacity,
                 spacingHandle_, records[0], records[1], ier_) != 0)
        return kStageDensity;
      for (I4 k = 0; k < 2; ++k) {
        counts_[k] = 0;
        for (I4 j = 1; j <= records[k]; ++j) counts_[k] += spacingRecord(first[k] + j).count;
      }
    }
    for (I4 k = 0; k < 2; ++k) {
      // Off a plane, lo and hi are cell plus fraction, so cell 2 at 0.25 is 2.25, and truncating a
      // position gives back its cell.
      const R8 lo = plane_ ? (k == 0 ? box.uMin : box.vMin)
                           : (k == 0 ? box.uCellMin + box.uMin : box.vCellMin + box.vMin);
      const R8 hi = plane_ ? (k == 0 ? box.uMax : box.vMax)
                           : (k == 0 ? box.uCellMax + box.uMax : box.vCellMax + box.vMax);
      I4 count = counts_[k];
      if (lineMode_ != 0 && plane_) count = countOf((hi - lo) / spacing_);
      // Dividing by count + 1 keeps the lines off both ends: 3 lines from 0 to 1 lie at 0.25, 0.5
      // and 0.75. Where density records exist, the first of them replaces both values.
      R8 step = (hi - lo) / (count + 1), position = lo + step;
      I4 taken = 0, total = 0;
      for (I4 j = 1; j <= count; ++j) {
        I4 cell = 1;
        R8 fraction = position;
        if (!plane_) {
          if (lineMode_ == 0) {
            cell = I4(std::trunc(position));
            fraction = position - cell;
          } else {
            while (j > total && taken < records[k]) {
              const IsoSpacingRecord r = spacingRecord(first[k] + ++taken);
              cell = r.cell;
              position = r.first;
              step = r.step;
              total += r.count;
            }
            if (taken > 0) cell = spacingRecord(first[k] + taken).cell;
            fraction = position;
          }
          // The far end of the last cell belongs to that cell: with 3 patches, position 4.0
          // becomes cell 3 at fraction 1 instead of cell 4 at 0.
          if (cell > patches_[k]) {
            --cell;
            fraction += 1.0;
          } else if (cell < 1) {
            ++cell;
            fraction -= 1.0;
          }
          // What is still outside after the shift by one cell is brought to the border, so 0.9 in
          // cell 0 ends as 0 in cell 1.
          fraction = std::clamp(fraction, 0.0, 1.0);
        }
        if (toisoi(plane, polygonWords_, cell, fraction, k + 1, resultWords_, nseg1_, nseg2_, workWords_, ier_) != 0)
          return kStageLines;
        position += step;
      }
    }
    return 0;
  }

  I4 length() const { return cls::kIsoSegmentWords * (nseg1_ + nseg2_) + header_; }
  const cls::Descriptor& result() const { return result_; }
  // Passes the result on; the handle must be cleared afterwards, or the destructor would free the
  // caller's table.
  void handOver(I4* table) {
    std::copy(resultWords_, resultWords_ + 4, table);
    resultWords_[0] = 0;  // the caller's now
  }

 private:
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    return stage;
  }
  IsoSpacingRecord spacingRecord(I4 item) const {
    return blk::tableItem<IsoSpacingRecord>(blk::data().base, 1, item);
  }

  const I4 face_, lineMode_;
  I4 counts_[2];
  const R8 density_, spacing_;
  const I4 header_;
  I4& nseg1_;
  I4& nseg2_;
  I4& ier_;
  bool plane_ = false;
  I4 patches_[2] = {1, 1};
  I4 polygonWords_[4] = {0, 0, 0, 0}, workWords_[4] = {0, 0, 0, 0}, resultWords_[4] = {0, 0, 0, 0};
  I4 spacingHandle_ = 0;
  cls::Descriptor polygons_{polygonWords_}, work_{workWords_}, result_{resultWords_};
};

}  // namespace

extern "C" {

I4 toisog(cI face, cI lineMode, cI nu, cI nv, cR density, cR spacing, cI attributeMode, cV attributeWord, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  I4 header[2] = {0, 0};
  if (attributeMode == 1) std::memcpy(header, attributeWord, sizeof header);
  I4 nseg1 = 0, nseg2 = 0;
  Lines lines(face, lineMode, nu, nv, density, spacing, 1, nseg1, nseg2, ier);
  bool hasZone = false;
  // In mode 1 the header word is the caller's. Otherwise the one already stored in the zone is
  // kept, and only a face without a zone gets the value of veestd, in both halves.
  if (attributeMode != 1) {
    I4 address = 0, length = 0;
    if (adres1(face, kIsoZone, address, length) == 0 && address != 0) {
      std::memcpy(header, blk::zoneStart(address), sizeof header);
    } else {
      veestd(header[0]);
      header[1] = header[0];
    }
  }
  stage = lines.build(header, hasZone);
  if (stage == 0) {
    const std::int8_t yes = std::int8_t(kLogicalTrue);
    I4 written = 0;
    const I4 r = hasZone ? modds2(face, kIsoZone, lines.length(), lines.result().word(1), yes, written, ier)
                         : ajods2(face, kIsoZone, lines.length(), lines.result().word(1), yes, written, ier);
    if (r != 0) {
      stage = kStageZone;
      // A failure that brought no code of its own still has to leave ier nonzero.
      if (ier == 0) ier = ier::kAllocationRefused;
    }
  }
  if (stage != 0) {
    trace::failure(stage * 100 + ier, "TOISOG  ");
    return 1;
  }
  return 0;
}

// On entry only table[3] is read, as the number of header words to reserve, a negative one
// counting as 0. All four words are overwritten on success and left alone on failure.
I4 toisol(cI face, cI nu, cI nv, I4* table, I nseg1, I nseg2, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  Lines lines(face, 0, nu, nv, 0.0, 0.0, std::max(table[3], 0), nseg1, nseg2, ier);
  bool hasZone = false;
  stage = lines.build(nullptr, hasZone);
  if (stage != 0) {
    trace::failure(stage * 100 + ier, "TOISOG  ");
    return 1;
  }
  lines.handOver(table);
  return 0;
}

I4 toisof(cI face, cI /*a*/, cI /*b*/, cI nu, cI nv, V base, I4* list, I nseg1, I nseg2, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  I4 own[4] = {0, 0, 0, list[3]};
  const cls::Descriptor mine{own};
  [&] {
    if (toisol(face, nu, nv, own, nseg1, nseg2, ier) != 0) {
      stage = 1;
      return;
    }
    const I4 count = std::max(list[3], 0), pieces = cls::kIsoSegmentWords * (nseg1 + nseg2);
    if (list[0] == 0 || list[2] < pieces + count) {
      I4 start = list[1] + 1, handle = list[0];
      if (altes(base, 3, pieces + count, start, handle) != 0) {
        ier = ier::kAllocationRefused;
        stage = 2;
        return;
      }
      list[0] = handle;
      list[1] = start - 1;
      list[2] = pieces + count;
    }
    auto element = [&](I4 i) { return static_cast<std::byte*>(base) + (I8(list[1]) + i - 1) * 8; };
    // toisol reserved the same number of header words, so the segments have the same word numbers
    // in both tables.
    std::memmove(element(count + 1), mine.word(count + 1), std::size_t(pieces) * 8);
    std::memmove(element(1), base, std::size_t(count) * 8);
  }();
  mine.release();
  if (stage != 0) {
    trace::failure(trace::ierHundred(ier, stage), "TOISOF  ");
    return 1;
  }
  return 0;
}

// Writes one spacing record per column of cells in u and, directly behind them, one per column in
// v. first1 and first2 name the item before each group. A plane gets a single record per
// direction, with cell 1.
I4 tovit1(cI element, cI /*a*/, const rec::UvBox& box, cI /*b*/, cR density, cR spacing, V base, I first1,
          I first2, I capacity, I handle, I nrec1, I nrec2, I ier) {
  ier = 0;
  auto fail = [&](I4 code, I4 stage) {
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "TOVIT1;");
    return I4(1);
  };
  I4 type = 0, subtype = 0, support = element, supportType = kSurfaceType;
  lectyp(element, type, subtype);
  if (type == kFaceType) recfon(element, support, supportType);
  const I4 cu0 = box.uCellMin, cu1 = box.uCellMax, cv0 = box.vCellMin, cv1 = box.vCellMax;
  // A box no arc has touched, with cells 8000 to -8000, gives no records instead of a negative
  // count.
  nrec1 = std::max(cu1 - cu0 + 1, 0);
  nrec2 = std::max(cv1 - cv0 + 1, 0);
  if (capacity < nrec1 * nrec2) {
    const I4 wanted = std::max(2 * nrec1 * nrec2, 1);
    I4 index = first1 + 1;
    if (altes(base, -I4(sizeof(IsoSpacingRecord)), wanted, index, handle) != 0)
      return fail(ier::kAllocationRefused, 1);
    capacity = wanted;
    first1 = index - 1;
  }
  first2 = first1 + nrec1;
  auto record = [&](I4 item) -> IsoSpacingRecord& { return blk::tableItem<IsoSpacingRecord>(base, 1, item); };
  if (supportType == kPlaneType) {
    const R8 lo[2] = {box.uMin, box.vMin}, hi[2] = {box.uMax, box.vMax};
    for (I4 k = 0; k < 2; ++k) {
      const R8 d = hi[k] - lo[k];
      if (!(d > kFlatExtent)) return fail(kFlat, 2 + k);
      I4 n = countOf(d / spacing);
      const R8 step = d / (n + 1), first = lo[k] + step;
      const I4 m = I4(std::trunc((hi[k] - first) / step)) + 1;
      if (m < n) n = m;
      record((k == 0 ? first1 : first2) + 1) = {1, n, first, step};
    }
    nrec1 = nrec2 = 1;
    return 0;
  }
  I4 number = 0;
  if (giurec(support, number, ier) != 0) return fail(ier, 4);
  for (I4 i = 1; i <= nrec1; ++i) record(first1 + i) = {cu0 + i - 1, 0, 0.0, 0.0};
  for (I4 j = 1; j <= nrec2; ++j) record(first2 + j) = {cv0 + j - 1, 0, 0.0, 0.0};
  for (I4 i = 1; i <= nrec1; ++i)
    for (I4 j = 1; j <= nrec2; ++j) {
      I4 nu = 0, nv = 0;
      if (yszdir(number, cu0 + i - 1, cv0 + j - 1, density, spacing, nu, nv, ier) != 0) return fail(ier, 5);
      // All cells of a column share one set of lines, so the largest request wins: 3, 7 and 5 give
      // 7.
      record(first1 + i).count = std::max(record(first1 + i).count, nu);
      record(first2 + j).count = std::max(record(first2 + j).count, nv);
    }
  spread(&record(first1 + 1), nrec1, box.uMin, box.uMax);
  spread(&record(first2 + 1), nrec2, box.vMin, box.vMax);
  return 0;
}

}  // extern "C"
