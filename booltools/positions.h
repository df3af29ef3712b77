// The stretches isgmpp looks up kept for a caller's many asks (C++, internal to the toolkit).
#pragma once

#include <cstddef>

#include "platform/records.h"
#include "shared/scoped.h"
#include "workbase/records.h"
#include "workbase/state.h"

namespace bt {

// adrarc's answer inline: the word (from 1) where arc k of a curve record begins, arcs past
// the last wrapping to the first; 1 where adrarc finds none.
inline I4 arcPosition(const std::byte* curve, I4 k) {
  const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
  if (arcs < 1 || k < 1) return 1;
  const I8 rank = k <= arcs ? I8(k) - 1 : (I8(k) - 1) % arcs;
  I8 w = 2;
  for (I8 m = 0; m < rank; ++m) {
    const I2 length = rec::load<rec::ArcHeader>(curve, w).length;
    if (length < 2) return 1;
    w += length;
  }
  return I4(w);
}

// vor(v, 3) inline, summed in its order.
inline R8 squaredNorm(const R8* v) {
  R8 s = 0.0;
  for (int k = 0; k < 3; ++k) s += v[k] * v[k];
  return s;
}

// uvare's answer inline on a straight segment's arc (seg::isSegment): (u, v) at t, to the
// bit (its Horner sums of two terms), and the arc's cells.
inline void segmentUv(const std::byte* arc, R8 t, R8& u, R8& v, I4& iu, I4& iv) {
  const R8 su = 0.0 * t + rec::f64w(arc, rec::UvArc::uWord(2));
  const R8 sv = 0.0 * t + rec::f64w(arc, rec::UvArc::vWord(2, 2));
  u = su * t + rec::f64w(arc, rec::UvArc::uWord(1));
  v = sv * t + rec::f64w(arc, rec::UvArc::vWord(2, 1));
  const auto head = rec::load<rec::UvArc>(arc);
  iu = head.iu;
  iv = head.iv;
}

// isgsns's sense of two EXT points of a piece where it answers from their records alone
// (two points, both of the piece, itself of kind 1): true with `sense` set; false, `sense`
// untouched, where isgsns must be asked.
inline bool senseOfPoints(I4 piece, I4 first, I4 second, I4& sense) {
  const IsgLists& l = wb::isgLists;
  if (first == second || first < 1 || second < 1 || !wb::listHas(l.ZBL, piece) || !wb::listHas(l.EXT, first) ||
      !wb::listHas(l.EXT, second))
    return false;
  const ExtRecord& a = wb::ext(first);
  const ExtRecord& b = wb::ext(second);
  if (wb::zbl(piece).I2ZTYP != 1 || a.I4ENZ != piece || b.I4ENZ != piece) return false;
  sense = a.I2EARC > b.I2EARC || (a.I2EARC == b.I2EARC && a.EWPARM > b.EWPARM) ? -1 : 1;
  return true;
}

// The stretches isgmpp finds (a piece's curve between two EXT points in the run's order,
// with its support's record), the last two kept by piece and ends while one lives, for a
// caller that changes no piece, curve, EXT point or support meanwhile (the vertex sort).
// While one lives it is the current one.
class KeptStretches : public work::ScopedCurrent<KeptStretches> {
 public:
  KeptStretches() = default;

  struct Stretch {
    I4 piece = 0, first = 0, second = 0;  // the ask
    I4 curve = 0;                         // the curve record's data word
    EdgeArcRange limits{};                // the stretch, in the run's order
    I4 support = 0;                       // the support record's zone address
    bool plane = false;
  };

  // The kept stretch of the ask, or null.
  const Stretch* find(I4 piece, I4 first, I4 second) const {
    if (piece < 1) return nullptr;  // no piece is found, none kept
    for (const Stretch& s : held_)
      if (s.piece == piece && s.first == first && s.second == second) return &s;
    return nullptr;
  }
  // Keeps a stretch found in place of the older one.
  void keep(const Stretch& s) {
    held_[older_] = s;
    older_ ^= 1;
  }

  // The piece last read through the curve's reader: of kind 1, its curve (data word `curve`) of
  // `arcs` arcs, its support's record at zone address `support`.
  struct Piece {
    I4 piece = 0, curve = 0, arcs = 0, support = 0;
    bool plane = false;
  };
  void keepPiece(const Piece& p) { piece_ = p; }
  // The stretch of the kept piece between two of its EXT points, first and second, in the
  // run's order, where the curve's reader answers it from their arcs and parameters alone
  // (both within its arcs, apart once ordered): false otherwise.
  bool ordered(I4 piece, I4 first, I4 second, Stretch& s) const {
    if (piece < 1 || piece != piece_.piece || first == second) return false;
    const IsgLists& lists = wb::isgLists;
    if (!wb::listHas(lists.EXT, first) || !wb::listHas(lists.EXT, second)) return false;
    const ExtRecord& a = wb::ext(first);
    const ExtRecord& b = wb::ext(second);
    if (a.I4ENZ != piece || b.I4ENZ != piece) return false;
    // isgsns's order of the two, then the reader's stretch of two points in order
    const bool backwards = a.I2EARC > b.I2EARC || (a.I2EARC == b.I2EARC && a.EWPARM > b.EWPARM);
    const ExtRecord& from = backwards ? b : a;
    const ExtRecord& to = backwards ? a : b;
    if (from.I2EARC > piece_.arcs || to.I2EARC > piece_.arcs) return false;
    if (!(from.I2EARC < to.I2EARC || (from.I2EARC == to.I2EARC && from.EWPARM < to.EWPARM))) return false;
    s = {piece, first, second, piece_.curve, EdgeArcRange{from.I2EARC, to.I2EARC, 0, from.EWPARM, to.EWPARM},
         piece_.support, piece_.plane};
    return true;
  }

 private:
  Stretch held_[2];  // piece 0: none yet
  I4 older_ = 0;
  Piece piece_;  // piece 0: none yet
};

}  // namespace bt
