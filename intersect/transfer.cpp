// A stretch of a piece as a curve on another support: what both routines share, and the
// projection of the block's curve in space onto the support (isgwpf).

#include "intersect/transfer.h"

#include <cstring>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace isg::transfer {

namespace {

inline constexpr I4 kSpaceKind = 4;  // a block's curve in model space

enum class Walk { Found, Continue, Failed };

// The opening both routines share: the piece checked, and a piece of the block already on
// the support found and the EXT points carried over to it.  Failed: the stage is 1 (a bad
// piece or point) or 12 (isgwpf: a march onto an existing piece failed).
Walk openTransfer(bool place, I4 piece, I4 first, I4 second, I4 support, I& newpiece, I& newfirst, I& newsecond,
                  Context& c, I4& stage, I& ier) {
  newfirst = first;
  newsecond = second;
  ier = 0;
  if (!isg::pieceExists(piece) || wb::zbl(piece).I2ZTYP != 1 || isg::foreignPoint(first, piece) ||
      isg::foreignPoint(second, piece)) {
    ier = ier::kMissingOrWrongType;
    stage = 1;
    return Walk::Failed;
  }
  const ZblRecord& z = wb::zbl(piece);
  if (z.IZFON == support) {
    newpiece = piece;
    return Walk::Found;
  }
  c.block = z.I4ZBLO;
  const bool whole = first == isg::kStart && second == isg::kEnd;
  const IsgLists& l = wb::isgLists;
  I4 k = wb::listHas(l.BLO, c.block) ? wb::blo(c.block).I4BZPR : 0;
  for (I4 steps = 0; isg::pieceExists(k) && steps < l.ZBL.count; ++steps, k = wb::zbl(k).I4ZSUI) {
    const ZblRecord& other = wb::zbl(k);
    if (!place && whole && other.I2ZTYP == kSpaceKind) c.kind4 = k;
    if (other.I2ZTYP != 1 || other.IZFON != support) continue;
    newpiece = k;
    // Only EXT records are carried (the march starts at the record, so no position is
    // read); -1, -2 and 0 come back as they are.
    auto carry = [&](I4 point, I& out) {
      if (point <= 0) return true;
      const R8 unread = 0.0;
      const I4 checked = 1;
      return isgmto(piece, isg::kStart, isg::kEnd, k, isg::kStart, isg::kEnd, point, out, unread, checked, ier) == 0;
    };
    if (carry(first, newfirst) && carry(second, newsecond)) return Walk::Found;
    if (!place) {
      stage = 12;
      return Walk::Failed;
    }
    ier = 0;
    newfirst = first;
    newsecond = second;
  }

  // Both supports and the stretch.
  const I4 conversionStage = place ? 3 : 2;
  for (auto [number, s] : {std::pair{support, &c.to}, std::pair{z.IZFON, &c.from}}) {
    stage = isg::readSupportOrStage(number, *s, conversionStage, ier::kMissingOrWrongType, ier);
    if (stage != 0) return Walk::Failed;
  }
  I4 ignored = 0;
  if (isglcz(piece, first, second, c.position, c.limits, ignored, ier) != 0) {
    stage = conversionStage + 2;
    return Walk::Failed;
  }
  return Walk::Continue;
}

// Between two planes: the curve rewritten in the parameters of the target plane, checked
// against the stretch.  0, or the failing stage (toprar's, comare's, or 8).
I4 rewriteOnPlane(const Context& c, Table& table, I4 toprarStage, I4 comareStage, I& ier) {
  PlaneCurveTable t{0, 0, 0};
  toprar(c.position, reinterpret_cast<const R8*>(c.from.record), reinterpret_cast<const R8*>(c.to.record),
         blk::data().base, t, ier);
  table.start = t.start;
  table.handle = t.handle;
  if (ier != 0) {
    table.release();
    return toprarStage;
  }
  const I4 plane = 1;
  const I4 code = comare(&c.limits, c.curve(), c.from.number, c.from.record, plane, &c.limits, table.words(),
                         c.to.number, c.to.record, plane, ier);
  if (ier != 0) {
    table.release();
    return comareStage;
  }
  if (code == 0) {
    table.release();
    ier = kNoMatch;
    return 8;
  }
  return 0;
}

// The new kind-1 piece of the block on the support and the EXT points for first and second.
// 0, or the failing stage.
I4 writePiece(const Context& c, I4 support, Table& curve, const EdgeArcRange& limits, I4 first, I4 second, I& newpiece,
              I& newfirst, I& newsecond, I4 pieceStage, I4 pointStage, I& ier) {
  if (isgwrz(c.block, 1, support, curve.start, curve.handle, newpiece, ier) != 0) return pieceStage;
  curve.take();
  if (first > 0 && isgwre(newpiece, limits.firstArc, limits.firstParameter, newfirst, ier) != 0) return pointStage;
  if (second > 0 && isgwre(newpiece, limits.secondArc, limits.secondParameter, newsecond, ier) != 0) return pointStage;
  return 0;
}

constexpr I4 kRelimitMargin = 52;  // words: one space arc of order 16 more
constexpr I4 kProjected = 1;       // wpcrpl / wpcrsr: the stretch lies on the support

}  // namespace

I4 spaceCurve(Context& c, Table& relimited, EdgeArcRange& relimitedLimits, I& ier) {
  I4 spacePosition = 0;
  EdgeArcRange spaceLimits{};
  if (c.kind4 != 0) {
    I4 ignored = 0;
    if (isglcz(c.kind4, isg::kStart, isg::kEnd, spacePosition, spaceLimits, ignored, ier) != 0) return 7;
  } else {
    Table space;
    I4 position = 0, count = 0, length = 0;
    const I4 made = c.from.plane() ? wtapcp(c.from.record, c.curve(), &c.limits, blk::data().base, space.handle,
                                            position, count, length, &spaceLimits, ier)
                                   : wlarcr(c.from.record, c.curve(), &c.limits, blk::data().base, space.handle,
                                            position, count, length, &spaceLimits, ier);
    if (made != 0 || ier != 0) {
      if (ier == 0) ier = kNoMatch;
      return 5;
    }
    space.start = position + 1;
    if (isgwrz(c.block, kSpaceKind, c.from.number, space.start, space.handle, c.kind4, ier) != 0) return 6;
    space.take();
    I4 e1 = 0, e2 = 0;
    if (isgwel(c.kind4, spaceLimits, e1, e2, ier) != 0) return 6;
    spacePosition = wb::curvePosition(wb::zbl(c.kind4));
  }

  const std::byte* space = blk::dataWord(spacePosition);
  const I4 words = loncrb(space) + kRelimitMargin;
  if (altes(blk::data().base, 3, words, relimited.start, relimited.handle) != 0) {
    ier = ier::kAllocationRefused;
    return 14;
  }
  if (resat1(space, &spaceLimits, relimited.words(), &relimitedLimits) != 0) {
    ier = ier::kIndexOutOfRange;
    return 14;
  }
  return 0;
}

namespace {

// isgwpf off the planes: the block's curve in space (reused or made and recorded as a
// kind-4 piece), relimited and projected onto the support.  0, or the failing stage.
I4 projectOnSupport(Context& c, Table& table, EdgeArcRange& newLimits, I& ier) {
  Table relimited;
  EdgeArcRange relimitedLimits{};
  if (const I4 stage = spaceCurve(c, relimited, relimitedLimits, ier); stage != 0) return stage;
  I4 position = 0, count = 0, length = 0, status = 0;
  if (c.to.plane())
    wpcrpl(relimited.words(), &relimitedLimits, c.to.record, blk::data().base, table.handle, position, count, length,
           &newLimits, status);
  else
    wpcrsr(relimited.words(), &relimitedLimits, c.to.record, c.to.number, blk::data().base, table.handle, position,
           count, length, &newLimits, status);
  if (status != kProjected) {
    table.release();
    ier = status == ier::kAllocationRefused ? ier::kAllocationRefused : kNoMatch;
    return 9;
  }
  table.start = position + 1;
  return 0;
}

}  // namespace

I4 transfer(bool place, OffPlanes offPlanes, const Stages& stages, I4 piece, I4 first, I4 second, I4 support,
            I& newpiece, I& newfirst, I& newsecond, I& ier) {
  Context c;
  I4 stage = 0;
  const Walk walk = openTransfer(place, piece, first, second, support, newpiece, newfirst, newsecond, c, stage, ier);
  if (walk != Walk::Continue) return walk == Walk::Found ? 0 : stage;
  Table curve;
  EdgeArcRange newLimits = c.limits;
  stage = c.from.plane() && c.to.plane() ? rewriteOnPlane(c, curve, stages.toprar, stages.comare, ier)
                                         : offPlanes(c, curve, newLimits, ier);
  if (stage != 0) return stage;
  return writePiece(c, support, curve, newLimits, first, second, newpiece, newfirst, newsecond, stages.piece,
                    stages.point, ier);
}

}  // namespace isg::transfer

extern "C" {

I4 isgwpf(cI piece, cI first, cI second, cI support, I newpiece, I newfirst, I newsecond, I ier) {
  using namespace isg::transfer;
  const I4 stage = transfer(false, projectOnSupport, {13, 11, 10, 10}, piece, first, second, support, newpiece,
                            newfirst, newsecond, ier);
  if (stage == 0) return 0;
  if (ier != 0) trace::failure(trace::stageThousand(stage, ier), "ISGWPF  ");
  return 1;
}

}  // extern "C"
