// What the two transfer routines share: the table of a new curve, what is read of the
// stretch and its supports, and the transfer itself, to which each gives its own way of
// making the curve off the planes and its own stage numbers.
#pragma once

#include "intersect/internal.h"
#include "platform/sysserv.h"

namespace isg::transfer {

inline constexpr I4 kNoMatch = 23;  // the curve on the other support is not the stretch

// A work table of 8-byte words over `data` that is released unless a piece takes it.
using Table = isg::WorkTable;

// What both routines have read of the stretch and of the two supports.
struct Context {
  I4 block = 0;
  I4 kind4 = 0;  // isgwpf: a kind-4 piece of the block, when the stretch is the whole piece
  I4 position = 0;
  EdgeArcRange limits{};
  isg::Support from, to;
  const std::byte* curve() const { return blk::dataWord(position); }
};

// The curve of the stretch on a support that is not a plane (or whose stretch is not on
// one): into the table, with its limits; 0, or the failing stage with IER set.
using OffPlanes = I4 (*)(Context& c, Table& table, EdgeArcRange& newLimits, I& ier);
// isgwpt: a temporary model edge placed on the support.
I4 placeOnSupport(Context& c, Table& table, EdgeArcRange& newLimits, I& ier);

// The stretch's curve in space relimited into `relimited` (its limits out): the block's
// kind-4 piece when c.kind4 names one, else made from the stretch (wtapcp on a plane,
// wlarcr on a limited surface) and recorded as a kind-4 piece of the block on the source
// support with its end points (c.kind4 := it).  0, or the failing stage: 7 the kind-4
// piece unread, 5 the curve not made, 6 not recorded, 14 the relimitation (IER 36, 161).
I4 spaceCurve(Context& c, Table& relimited, EdgeArcRange& relimitedLimits, I& ier);

// The stages each routine gives to the steps both make.
struct Stages {
  I4 toprar, comare, piece, point;
};
// The whole transfer: 0, or the failing stage with IER set.
I4 transfer(bool place, OffPlanes offPlanes, const Stages& stages, I4 piece, I4 first, I4 second, I4 support,
            I& newpiece, I& newfirst, I& newsecond, I& ier);

}  // namespace isg::transfer
