// Readers of the intersection result lists: the accessors, the uv boxes, the resolution of a
// point designation, the sort of points along a piece and the deletion of the other pieces
// of a block.

#include <cmath>
#include <cstring>

#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Negative designations name an end of the piece and positive ones index the EXT list. Zero is
// refused by both isgrex and the sort.
constexpr I4 kPieceStart = -1;
constexpr I4 kPieceEnd = -2;
constexpr I4 kOwnWorkPoints = 10;

I4 outOfRange(I ier) {
  ier = ier::kIndexOutOfRange;
  return 1;
}

// Arcs of a piece's curve record.
I4 arcCount(const ZblRecord& piece) {
  return rec::load<rec::CurveHead>(wb::curveRecord(piece)).arcs;
}

// A null face is how isgluv asks for the box alone. On refusal neither box nor face is written,
// and ier is -1 rather than the code outOfRange gives.
I4 uvBody(I4 index, I4* face, VuvBox& box, I ier) {
  ier = 0;
  if (!wb::listHas(wb::isgLists.VUV, index)) {
    ier = -1;
    trace::failure(1, "ISGLUV  ");
    return 1;
  }
  const VuvRecord& r = wb::vuv(index);
  std::memcpy(&box, &r.box, sizeof box);
  if (face != nullptr) *face = r.IVJELF;
  return 0;
}

// Sort rows: the key and the point's place in the input.
struct SortRow {
  R8 key;
  R8 position;
};
// sorr8 is handed the rows as bare words, two per row with the key first, so the layout is pinned
// here.
static_assert(sizeof(SortRow) == 16 && offsetof(SortRow, key) == 0 && offsetof(SortRow, position) == 8);

// sorr8's order of the rows by key (stable, every NaN after every number), by insertion for
// the few rows that fit the routine's own words; more go to sorr8.
void sortRows(SortRow* rows, I4 n) {
  if (n > kOwnWorkPoints) {
    SortRow scratch{};
    sorr8(rows, 2, n, 1, &scratch);
    return;
  }
  // A plain a < b is false as soon as either side is NaN, which would leave numbers stuck behind a
  // NaN. The test is strict, so rows with equal keys keep their input order.
  const auto before = [](R8 a, R8 b) { return !std::isnan(a) && (std::isnan(b) || a < b); };
  for (I4 i = 1; i < n; ++i) {
    const SortRow r = rows[i];
    I4 j = i;
    for (; j > 0 && before(r.key, rows[j - 1].key); --j) rows[j] = rows[j - 1];
    rows[j] = r;
  }
}

// Each point gets the key 2 * arc + parameter. With parameters from 0 to 1 the factor 2 keeps
// neighbouring arcs apart: arc 1 at 1.0 gives 3, arc 2 at 0.0 gives 4. The start has key 0, below
// arc 1 at 0.0 (key 2); the end of a piece of 4 arcs has 2 * 5 + 1 = 11, above arc 4 at 1.0 (key
// 9).
I4 sortBody(I4 n, const I4* points, I4 piece, I4* order, const I4* reference, I4* answer, I ier) {
  ier = 0;
  if (answer != nullptr) *answer = 0;
  if (n <= 0) return 0;
  SortRow own[kOwnWorkPoints];
  SortRow* rows = own;
  I4 handle = 0;
  I4 stage = 0;
  if (n > kOwnWorkPoints) {
    I4 position = 0;
    if (altes(blk::data().base, 3, 2 * n, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      trace::failure(trace::ierHundred(ier, 2), "ISGTRI  ");
      return 1;
    }
    rows = reinterpret_cast<SortRow*>(blk::dataWord(position));
  }
  // The first EXT point fixes the owner and later ones must belong to the same piece; 0 means none
  // seen yet. The piece argument is read only for the end designation and is not compared with the
  // owner.
  I4 owner = 0;
  for (I4 k = 0; k < n && stage == 0; ++k) {
    const I4 p = points[k];
    R8 key = 0.0;
    if (p == kPieceStart) {
      key = 0.0;
    } else if (p == kPieceEnd) {
      if (!wb::listHas(wb::isgLists.ZBL, piece)) {
        ier = ier::kMissingOrWrongType;
        // Refusals in this loop set stage and break instead of returning, so that the table taken
        // for more than ten points is still released below.
        stage = 1;
        break;
      }
      key = 2.0 * (arcCount(wb::zbl(piece)) + 1) + 1.0;
    } else if (p >= 1 && p <= wb::isgLists.EXT.count) {
      const ExtRecord& e = wb::ext(p);
      if (owner != 0 && e.I4ENZ != owner) {
        ier = -1;
        stage = 3;
        break;
      }
      owner = e.I4ENZ;
      key = 2.0 * e.I2EARC + e.EWPARM;
    } else {
      ier = ier::kMissingOrWrongType;
      stage = 1;
      break;
    }
    // The place is 1-based, so order refers to the first point as 1.
    rows[k] = {key, R8(k + 1)};
  }
  if (stage == 0) {
    const bool referenced = reference != nullptr && *reference >= 1 && *reference <= n;
    // The reference key has to be read before the sort, which moves the rows.
    const R8 referenceKey = referenced ? rows[*reference - 1].key : 0.0;
    sortRows(rows, n);
    for (I4 k = 0; k < n; ++k) order[k] = static_cast<I4>(rows[k].position);
    // The answer adds 1 for the first place and n for the last. With n = 5 it is 0 in between, 1,
    // 5, or 6 when all keys coincide. Keys are compared, not places, so a point that ties with the
    // first row counts as first too. The callers pass reference and answer together or not at all,
    // so answer is valid here.
    if (referenced) {
      if (std::fabs(referenceKey - rows[0].key) <= 1e-9) *answer += 1;
      if (std::fabs(referenceKey - rows[n - 1].key) <= 1e-9) *answer += n;
    }
  }
  if (handle != 0) detes(handle);
  if (stage != 0) {
    trace::failure(trace::ierHundred(ier, stage), "ISGTRI  ");
    return 1;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 isgkinf(I nBLO, I nZBL, I nEXT, I nVUV, I nXYZ, I ier) {
  const IsgLists& l = wb::isgLists;
  nBLO = l.BLO.count;
  nZBL = l.ZBL.count;
  nEXT = l.EXT.count;
  nVUV = l.VUV.count;
  nXYZ = l.XYZ.count;
  ier = 0;
  return 0;
}

I4 isgkblo(cI block, I I2BTYP, I I4BZPR, I I4BINI, I ier) {
  if (!wb::listHas(wb::isgLists.BLO, block)) return outOfRange(ier);
  const BloRecord& r = wb::blo(block);
  I2BTYP = r.I2BTYP;
  I4BZPR = r.I4BZPR;
  I4BINI = r.I4BINI;
  ier = 0;
  return 0;
}

I4 isgkext(cI point, I I2EARC, I I4ENZ, R EWPARM, I ier) {
  if (!wb::listHas(wb::isgLists.EXT, point)) return outOfRange(ier);
  const ExtRecord& r = wb::ext(point);
  I2EARC = r.I2EARC;
  I4ENZ = r.I4ENZ;
  EWPARM = r.EWPARM;
  ier = 0;
  return 0;
}

I4 isgkvuv(cI index, I IVJELF, I I2VUMN, I I2VUMX, I I2VVMN, I I2VVMX, R VUMIN, R VUMAX, R VVMIN,
           R VVMAX, I ier) {
  if (!wb::listHas(wb::isgLists.VUV, index)) return outOfRange(ier);
  const VuvRecord& r = wb::vuv(index);
  IVJELF = r.IVJELF;
  I2VUMN = r.box.I2VUMN;
  I2VUMX = r.box.I2VUMX;
  I2VVMN = r.box.I2VVMN;
  I2VVMX = r.box.I2VVMX;
  VUMIN = r.box.VUMIN;
  VUMAX = r.box.VUMAX;
  VVMIN = r.box.VVMIN;
  VVMAX = r.box.VVMAX;
  ier = 0;
  return 0;
}

I4 isgkxyz(cI index, R xmin, R xmax, R ymin, R ymax, R zmin, R zmax, I ier) {
  if (!wb::listHas(wb::isgLists.XYZ, index)) return outOfRange(ier);
  const XyzRecord& r = wb::xyz(index);
  xmin = r.xmin;
  xmax = r.xmax;
  ymin = r.ymin;
  ymax = r.ymax;
  zmin = r.zmin;
  zmax = r.zmax;
  ier = 0;
  return 0;
}

I4 isgluv(cI index, VuvBox& box, I ier) { return uvBody(index, nullptr, box, ier); }
I4 isglu2(cI index, I face, VuvBox& box, I ier) { return uvBody(index, &face, box, ier); }

// For the two end designations piece is an input and must exist in ZBL. For others it is an
// output, cleared first and then filled from the EXT record.
I4 isgrex(cI point, I piece, I arc, R parameter, I ier) {
  ier = 0;
  const I4 p = point;
  if (p != kPieceStart && p != kPieceEnd) piece = 0;
  arc = 0;
  I4 stage = 0;
  const bool knownPiece = wb::listHas(wb::isgLists.ZBL, piece);
  if (p == 0 || p < kPieceEnd || p > wb::isgLists.EXT.count) {
    stage = 1;
  } else if (p == kPieceStart) {
    if (!knownPiece) {
      stage = 2;
    } else {
      arc = 1;
      parameter = 0.0;
      if (wb::zbl(piece).I2ZTYP != 1) stage = 3;
    }
  } else if (p == kPieceEnd) {
    if (!knownPiece) {
      stage = 4;
    } else if (wb::zbl(piece).I2ZTYP != 1) {
      stage = 5;
    } else {
      // Arcs count from 1, so for a piece of 4 arcs the start resolves to arc 1 at 0.0 and the end
      // to arc 4 at 1.0.
      arc = arcCount(wb::zbl(piece));
      parameter = 1.0;
    }
  } else {
    const ExtRecord& e = wb::ext(p);
    piece = e.I4ENZ;
    arc = e.I2EARC;
    parameter = e.EWPARM;
  }
  if (stage != 0) {
    // All refusals share this code; only the stage sent to the trace tells them apart.
    ier = 23;
    trace::failure(stage, "ISGREX;");
    return 1;
  }
  return 0;
}

I4 isgtri(cI n, const I4* points, cI piece, I4* order, I ier) {
  return sortBody(n, points, piece, order, nullptr, nullptr, ier);
}

I4 isgtrik(cI n, const I4* points, cI piece, I4* order, cI reference, I answer, I ier) {
  return sortBody(n, points, piece, order, &reference, &answer, ier);
}

// Any piece of the block will do as the entry: the walk starts at the block's first piece, not at
// the one given.
I4 isgdez(cI piece, cI kind, I ier) {
  ier = 0;
  const IsgLists& l = wb::isgLists;
  if (!wb::listHas(l.ZBL, piece) || !wb::listHas(l.BLO, wb::zbl(piece).I4ZBLO)) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  I4 z = wb::blo(wb::zbl(piece).I4ZBLO).I4BZPR;
  // The step limit ends the walk even if the links form a ring, since a sound chain cannot hold
  // more pieces than the list.
  for (I4 steps = 0; wb::listHas(l.ZBL, z) && steps < l.ZBL.count; ++steps) {
    ZblRecord& r = wb::zbl(z);
    // Deletion only zeroes the short type. The record stays in place and in the chain, so indices
    // held elsewhere remain valid, while isgwre refuses new points on it. IZTYP keeps the old
    // kind.
    if (r.I2ZTYP != kind) r.I2ZTYP = 0;
    z = r.I4ZSUI;
  }
  return 0;
}

}  // extern "C"
