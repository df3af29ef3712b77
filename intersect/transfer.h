// The parts the two transfer routines share: the table of a new curve, what is read of the
// stretch and its supports, the opening (the piece checked, a piece of the block already on
// the support looked for), the rewriting between two planes and the writing of the new
// piece.
#pragma once

#include "intersect/internal.h"
#include "platform/sysserv.h"

namespace isg::transfer {

inline constexpr I4 kNoMatch = 23;   // the curve on the other support is not the stretch
inline constexpr I4 kSpaceKind = 4;  // a block's curve in model space

// A work table of 8-byte words over `data` that is released unless a piece takes it.
struct Table {
  I4 start = 0;  // data word of the first word
  I4 handle = 0;
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { release(); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  I4 take() {
    const I4 h = handle;
    handle = 0;
    return h;
  }
  std::byte* words() const { return blk::dataWord(start); }
};

// What both routines have read of the stretch and of the two supports.
struct Context {
  I4 block = 0;
  I4 kind4 = 0;  // isgwpf: a kind-4 piece of the block, when the stretch is the whole piece
  I4 position = 0;
  EdgeArcRange limits{};
  isg::Support from, to;
  const std::byte* curve() const { return blk::dataWord(position); }
};

enum class Walk { Found, Continue, Failed };

// The opening both routines share: the piece checked, and a piece of the block already on
// the support found and the EXT points carried over to it.  Failed: the stage is 1 (a bad
// piece or point) or 12 (isgwpf: a march onto an existing piece failed).
Walk openTransfer(bool place, I4 piece, I4 first, I4 second, I4 support, I& newpiece, I& newfirst, I& newsecond,
                  Context& c, I4& stage, I& ier);

// Between two planes: the curve rewritten in the parameters of the target plane, checked
// against the stretch.  0, or the failing stage (toprar's, comare's, or 8).
I4 rewriteOnPlane(const Context& c, Table& table, I4 toprarStage, I4 comareStage, I& ier);

// The new kind-1 piece of the block on the support and the EXT points for first and second.
// 0, or the failing stage.
I4 writePiece(const Context& c, I4 support, Table& curve, const EdgeArcRange& limits, I4 first, I4 second, I& newpiece,
              I& newfirst, I& newsecond, I4 pieceStage, I4 pointStage, I& ier);

}  // namespace isg::transfer
