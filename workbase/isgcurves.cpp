// Readers of the pieces' curves: their fields and curve records, the curve between two
// points with the folding of closed curves, and the block's main piece.

#include <cstring>

#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kPieceStart = -1;
constexpr I4 kPieceEnd = -2;
constexpr I4 kNoPoint = -999;
constexpr I4 kUvCurveType = 249;
constexpr I4 kSpaceCurveType = 247;
constexpr I4 kGeometricRecordZone = 2;

// Length in 8-byte words of a piece's curve record; -1 for a model element's own record of
// kind 1, which is not copied.
I4 curveWords(const ZblRecord& piece) {
  switch (piece.I2ZTYP) {
    case 1: return piece.IZIR == 0 ? -1 : loncrb(wb::curveRecord(piece));
    case 4: return loncrb(wb::curveRecord(piece));
    case 5: return 7;
    case 3: return 6;
    default: return 0;
  }
}

I4 pieceBody(I4 piece, I4* fields, I& words, V destination, I ier) {
  if (!wb::listHas(wb::isgLists.ZBL, piece)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const ZblRecord& z = wb::zbl(piece);
  if (fields != nullptr) {
    fields[0] = z.I2ZTYP;
    fields[1] = z.I4ZSUI;
    fields[2] = z.I4ZBLO;
    fields[3] = z.IZTYP;
    fields[4] = z.IZFON;
  }
  words = curveWords(z);
  if (destination != nullptr && words > 0) work::copyBytes(wb::curveRecord(z), 8 * I8(words), destination);
  ier = 0;
  return 0;
}

bool before(I4 arcA, R8 parameterA, I4 arcB, R8 parameterB) {
  return arcA < arcB || (arcA == arcB && parameterA < parameterB);
}

// The support element's zone 2 (its geometric record): 0, or the stage of the failure with
// IER set, 7 where the element is not read, 8 where it has no such zone.
I4 readSupport(I4 support, I4& pointer, I4& address, I4& length, I ier) {
  I4 hostIer = 0;
  if (giucnz(support, pointer, hostIer) != 0) {
    ier = ier::kReadFailed;
    return 7;
  }
  if (adres1(pointer, kGeometricRecordZone, address, length) != 0) {
    ier = ier::kAddressNotFound;
    return 8;
  }
  return 0;
}

// The usual read: a piece of kind 1 between two of its own points, in order within its arcs,
// whose stretch the points give alone (as curveBody answers it, with the same refusals of
// the support).  -1, nothing written, where curveBody's general path must answer.
I4 orderedStretch(I4 piece, I4 start, I4 end, I& position, EdgeArcRange& stretch, I& support, wb::CurveSupport* zone,
                  I ier) {
  const IsgLists& l = wb::isgLists;
  if (!wb::listHas(l.ZBL, piece) || !wb::listHas(l.EXT, start) || !wb::listHas(l.EXT, end)) return -1;
  const ZblRecord& z = wb::zbl(piece);
  const ExtRecord& s = wb::ext(start);
  const ExtRecord& e = wb::ext(end);
  if (z.I2ZTYP != 1 || s.I4ENZ != piece || e.I4ENZ != piece) return -1;
  const I4 curveWord = wb::curvePosition(z);
  const I4 arcs = rec::load<rec::CurveHead>(blk::dataWord(curveWord)).arcs;
  if (arcs < 1 || s.I2EARC > arcs || e.I2EARC > arcs || !before(s.I2EARC, s.EWPARM, e.I2EARC, e.EWPARM)) return -1;
  position = curveWord;
  support = z.IZFON;
  I4 pointer, address, length;  // read only where the host answers 0
  if (const I4 stage = readSupport(support, pointer, address, length, ier); stage != 0) {
    trace::failure(trace::ierHundred(ier, stage), "ISGLCZ  ");
    return 1;
  }
  if (zone != nullptr) *zone = wb::CurveSupport{true, pointer, address, length};
  stretch = EdgeArcRange{s.I2EARC, e.I2EARC, 0, s.EWPARM, e.EWPARM};
  ier = 0;
  return 0;
}

// The curve of a piece between two points.  `alwaysTestClosed`: isglczf.  `zone`, when
// given, receives the support's zone 2 read.  Inlined with its readers into each entry
// (flatten), which then tests only what its own arguments leave open.
I4 curveBody(bool alwaysTestClosed, I4 piece, I4 start, I4 end, I& position, EdgeArcRange& stretch,
             I& support, I4* closed, wb::CurveSupport* zone, I ier) {
  if (!alwaysTestClosed)
    if (const I4 answer = orderedStretch(piece, start, end, position, stretch, support, zone, ier); answer >= 0)
      return answer;
  ier = 0;
  I4 stage = 0;
  if (closed != nullptr) *closed = 0;
  const IsgLists& l = wb::isgLists;
  auto ownedElsewhere = [&](I4 point) { return wb::ext(point).I4ENZ != piece; };
  if (!wb::listHas(l.ZBL, piece)) stage = 1;
  else if (wb::zbl(piece).I2ZTYP == 0) stage = 2;
  else if (start > l.EXT.count) stage = 11;
  else if (start >= 1 && ownedElsewhere(start)) stage = 3;
  else if (start < 1 && start != 0 && start != kPieceStart && start != kNoPoint) stage = 4;
  else if (end > l.EXT.count) stage = 12;
  else if (end >= 1 && ownedElsewhere(end)) stage = 5;
  else if (end < 1 && end != 0 && end != kPieceEnd && end != kNoPoint) stage = 6;
  if (stage != 0) {
    ier = ier::kMissingOrWrongType;
    trace::failure(trace::ierHundred(ier, stage), "ISGLCZ  ");
    return 1;
  }

  const ZblRecord& z = wb::zbl(piece);
  const I4 kind = z.I2ZTYP;
  const I4 curveWord = wb::curvePosition(z);
  position = curveWord;
  support = 0;
  if (kind == 3) {
    ParameterRange range{};
    range.start = start >= 1 ? wb::ext(start).EWPARM : -blk::TOL(3);
    range.end = end >= 1 ? wb::ext(end).EWPARM : blk::TOL(3);
    std::memcpy(&stretch, &range, sizeof range);
    return 0;
  }
  if (kind != 1 && kind != 4 && kind != 5) {
    ier = ier::kMissingOrWrongType;
    trace::failure(trace::ierHundred(ier, 10), "ISGLCZ  ");
    return 1;
  }
  I4 supportAddress = 0;  // the support's zone 2, turned into a record only for the closure test
  if (kind != 4) {
    support = z.IZFON;
    I4 pointer, address, length;  // read only where the host answers 0
    stage = readSupport(support, pointer, address, length, ier);
    if (stage == 0) {
      supportAddress = address;
      if (zone != nullptr) *zone = wb::CurveSupport{true, pointer, address, length};
      if (kind == 5) return 0;
    }
  }

  if (stage == 0) {  // kind 1 or 4
    const std::byte* curve = blk::dataWord(curveWord);
    const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
    if (arcs < 1) {
      ier = ier::kMissingOrWrongType;
      stage = 9;
    } else {
      bool answered = false;
      if (!alwaysTestClosed && start >= 1 && end >= 1) {
        const ExtRecord& s = wb::ext(start);
        const ExtRecord& e = wb::ext(end);
        answered = s.I2EARC <= arcs && e.I2EARC <= arcs && before(s.I2EARC, s.EWPARM, e.I2EARC, e.EWPARM);
        if (answered) stretch = EdgeArcRange{s.I2EARC, e.I2EARC, 0, s.EWPARM, e.EWPARM};
      }
      if (!answered) {
        I4 firstArc = 1, lastArc = arcs;
        R8 first = 0.0, last = 1.0;
        if (start >= 1) {
          firstArc = wb::ext(start).I2EARC;
          first = wb::ext(start).EWPARM;
        }
        if (end >= 1) {
          lastArc = wb::ext(end).I2EARC;
          last = wb::ext(end).EWPARM;
        }
        // Without the closed flag asked for, the closure test is skipped where a closed curve
        // would give the same stretch: no lone unknown point, both arcs within the curve, in order.
        const bool loneUnknown = (start == kNoPoint && end >= 1) || (end == kNoPoint && start >= 1);
        const bool foldingNeutral = !loneUnknown && firstArc >= 1 && firstArc <= arcs && lastArc >= 1 &&
                                    lastArc <= arcs && !before(lastArc, last, firstArc, first);
        bool isClosed = false;
        if (closed != nullptr || !foldingNeutral) {
          const EdgeArcRange whole{1, static_cast<I2>(arcs), 0, 0.0, 1.0};
          const I4 one = 1;
          const R8 distance = blk::TOL(1);
          isClosed = kind == 1 ? itoclo(distance, kUvCurveType, curve, blk::zoneStart(supportAddress), one, &whole) == 1
                               : ifermt(distance, kSpaceCurveType, curve, one, &whole) == 1;
        }
        if (isClosed) {
          if (loneUnknown) {
            firstArc = 1;
            lastArc = arcs;
            first = 0.0;
            last = 1.0;
          }
          firstArc = (firstArc - 1) % arcs + 1;
          lastArc = (lastArc - 1) % arcs + 1;
          if (before(lastArc, last, firstArc, first)) lastArc += arcs;
          if (closed != nullptr) *closed = 1;
        }
        stretch = EdgeArcRange{static_cast<I2>(firstArc), static_cast<I2>(lastArc), 0, first, last};
      }
    }
  }

  if (stage != 0) {
    trace::failure(trace::ierHundred(ier, stage), "ISGLCZ  ");
    return 1;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 isgkzbl(cI piece, I I2ZTYP, I I4ZSUI, I I4ZBLO, I IZTYP, I IZFON, I words, I ier) {
  I4 fields[5] = {};
  const I4 result = pieceBody(piece, fields, words, nullptr, ier);
  if (result == 0) {
    I2ZTYP = fields[0];
    I4ZSUI = fields[1];
    I4ZBLO = fields[2];
    IZTYP = fields[3];
    IZFON = fields[4];
  }
  return result;
}

I4 isgkzb2(cI piece, I words, V destination, I ier) { return pieceBody(piece, nullptr, words, destination, ier); }

[[gnu::flatten]] I4 isglcz(cI piece, cI start, cI end, I position, EdgeArcRange& stretch, I support, I ier) {
  return curveBody(false, piece, start, end, position, stretch, support, nullptr, nullptr, ier);
}

[[gnu::flatten]] I4 isglczf(cI piece, cI start, cI end, I position, EdgeArcRange& stretch, I support, I closed,
                             I ier) {
  return curveBody(true, piece, start, end, position, stretch, support, &closed, nullptr, ier);
}

I4 isglzb(cI piece, I kind, I position, EdgeArcRange& stretch, I support, I ier) {
  ier = 0;
  kind = 0;
  position = 0;
  stretch = EdgeArcRange{};
  const IsgLists& l = wb::isgLists;
  if (!wb::listHas(l.ZBL, piece) || !wb::listHas(l.BLO, wb::zbl(piece).I4ZBLO)) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  I4 z = wb::blo(wb::zbl(piece).I4ZBLO).I4BZPR;
  for (I4 steps = 0; wb::listHas(l.ZBL, z) && steps < l.ZBL.count; ++steps) {
    const I4 k = wb::zbl(z).I2ZTYP;
    if (k == 3 || k == 4 || k == 5) {
      kind = k;
      if (isglcz(z, kPieceStart, kPieceEnd, position, stretch, support, ier) != 0) {
        ier = ier::kMissingOrWrongType;
        return 1;
      }
      return 0;
    }
    z = wb::zbl(z).I4ZSUI;
  }
  return 0;
}

}  // extern "C"

[[gnu::flatten]] I4 wb::curveWithSupport(I4 piece, I4 start, I4 end, I4& position, EdgeArcRange& stretch,
                                         I4& support, CurveSupport& zone, I4& ier) {
  zone = CurveSupport{};
  return curveBody(false, piece, start, end, position, stretch, support, nullptr, &zone, ier);
}
