// The pieces of a profile curve: a curve element cut at its tangent breaks (dixcrv), a
// general curve cut into its straight arcs, each a line, and its runs of curved arcs, each
// a restricted curve (prxdrt), and both in turn for the prism of one profile element
// (prxdcd).  A failure leaves none of the pieces a routine made.

#include <cstdint>
#include <cstring>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kCurveElement = 3, kLine = 246, kCurve = 247, kConic = 248;
constexpr I4 kBadLink = 23;
constexpr I2 kPieceFormat = 111;

using Word = std::uint64_t;

using DataWords = work::Words8;

// A work table of 32-bit words in `data`.
class DataInts {
 public:
  DataInts() = default;
  DataInts(const DataInts&) = delete;
  DataInts& operator=(const DataInts&) = delete;
  ~DataInts() {
    if (handle_ != 0) detes(handle_);
  }
  bool take(I4 n) { return altes(blk::data().base, 2, n > 0 ? n : 1, position_, handle_) == 0; }
  I4& operator()(I4 k) const { return blk::tableItem<I4>(blk::data().base, position_, k); }
  I4* from(I4 k) const { return &(*this)(k); }

 private:
  I4 handle_ = 0, position_ = 0;
};

// The geometric element of a line or curve element (2, 3), or the element itself.
I4 geometryOf(I4 pointer, I4& type, bool& linked) {
  type = elemtype::resolvedType(pointer);
  linked = true;
  if (type != kCurveElement && type != 2) return pointer;
  I4 g = 0;
  if (lecchn(elemtype::kLinkComponents, pointer, 0, g) != 0 || g == 0 || g == pointer) {
    linked = false;
    return 0;
  }
  type = elemtype::resolvedType(g);
  return g;
}

// Erases the piece whose geometric element (or line / curve element) is given.
void erasePiece(I4 piece) {
  if (piece == 0) return;
  I4 owner = 0, e = 0;
  if (recsyn(piece, owner) == 0 && owner != 0) mbueff(owner, e);
  else mbueff(piece, e);
}

// The curve record in use: the curve's zone 2, or the doubled record of a range wrapped past
// its last arc (the record's words followed by its words 2 to L2 again, the arc count
// doubled, so that arcs A + 1 to 2A repeat arcs 1 to A).
struct CurveRecord {
  I4 geometry = 0;
  I4 words = 0;  // L2
  I4 arcs = 0;   // A
  rec::CurveLimits limits{};
  DataWords doubled;

  // False when a zone is missing (stage 2 zone 2, 3 zone 3).
  I4 read(I4 g, bool zone2First) {
    geometry = g;
    I4 a = 0, l = 0;
    const auto readLimits = [&] {
      if (adres1(g, 3, a, l) != 0) return false;
      limits = rec::load<rec::CurveLimits>(blk::zoneStart(a));
      return true;
    };
    const auto readArcs = [&] {
      if (adres1(g, 2, a, l) != 0) return false;
      words = l;
      arcs = rec::load<rec::CurveHead>(blk::zoneStart(a)).arcs;
      return true;
    };
    if (zone2First) {
      if (!readArcs()) return 2;
      if (!readLimits()) return 3;
    } else {
      if (!readLimits()) return 3;
      if (!readArcs()) return 2;
    }
    return 0;
  }
  bool wrapped() const { return limits.lastArc > arcs; }
  // The first arc from 1 to A, the last from the first to 2A: the walk stays in the record.
  bool rangeInside() const {
    return arcs >= 1 && limits.firstArc >= 1 && limits.firstArc <= arcs && limits.lastArc >= limits.firstArc &&
           limits.lastArc <= 2 * arcs;
  }
  bool makeDoubled() {
    if (!doubled.take(2 * words - 1)) return false;
    Word* d = doubled.words();
    I4 a = 0, l = 0;
    adres1(geometry, 2, a, l);
    const auto* src = reinterpret_cast<const Word*>(blk::zoneStart(a));
    std::memcpy(d, src, std::size_t(words) * 8);
    std::memcpy(d + words, src + 1, std::size_t(words - 1) * 8);
    auto head = rec::load<rec::CurveHead>(d);
    head.arcs = static_cast<I2>(2 * arcs);
    rec::store(d, head);
    return true;
  }
  I4 arcsInUse() const { return doubled.held() ? 2 * arcs : arcs; }
  I4 wordsInUse() const { return doubled.held() ? 2 * words - 1 : words; }
  // Word 1 of the record in use; read again after every call that may move zones.
  const Word* record() const {
    if (doubled.held()) return doubled.words();
    I4 a = 0, l = 0;
    adres1(geometry, 2, a, l);
    return reinterpret_cast<const Word*>(blk::zoneStart(a));
  }
  // Word (from 1) where arc k begins; wordsInUse() + 1 for the arc after the last.
  I4 arcStart(I4 k) const {
    if (k > arcsInUse()) return wordsInUse() + 1;
    I4 at = 1;
    adrarc(record(), k, at);
    return at;
  }
  I4 arcKind(I4 k) const { return rec::load<rec::ArcHeader>(record(), arcStart(k)).order; }
};

// The first derivative of arc k at t.
void tangent(const CurveRecord& c, I4 k, R8 t, R8* v) {
  const Word* r = c.record();
  appor(r + (c.arcStart(k) - 1), t, v, 3, 1);
}

// True when the tangents join smoothly: the same line within the tolerance and the same way
// (opposite tangents are a cusp).
bool smooth(const R8* u, const R8* v, R8 tolerance) {
  return neslin(u, v, tolerance) == 1 && u[0] * v[0] + u[1] * v[1] + u[2] * v[2] > 0.0;
}

}  // namespace

extern "C" {

I4 dixcrv(cI curve, cI sense, cI flag, I count, I4* pieces, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  count = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "DIXCRV;"};
  DataInts made;  // the pieces (line / curve elements), madeCount of them
  I4 madeCount = 0;
  const auto undo = [&](I4 s, I4 code) {
    for (I4 k = 1; k <= madeCount; ++k) {
      I4 e = 0;
      mbueff(made(k), e);
    }
    for (I4 k = 0; k < count; ++k) pieces[k] = 0;
    count = 0;
    return fail(s, code);
  };
  I4 pointer = 0, e = 0;
  if (giucnz(curve, pointer, e) != 0 || e != 0 || pointer == 0) return fail(1, ier::kMissingOrWrongType);
  if (elemtype::resolvedType(pointer) != kCurveElement) return fail(2, ier::kMissingOrWrongType);
  const R8 tolerance = blk::TOL(10);
  I4 g = 0;
  if (lecchn(elemtype::kLinkComponents, pointer, 0, g) != 0 || g == 0 || g == pointer)
    return fail(3, ier::kMissingOrWrongType);
  CurveRecord c;
  if (const I4 s = c.read(g, false); s != 0) return fail(s == 3 ? 4 : 5, ier::kAddressNotFound);
  const I4 i1 = c.limits.firstArc, i2 = c.limits.lastArc;
  const R8 t1 = c.limits.t1, t2 = c.limits.t2;
  // A range outside the record is refused before the walk.
  if (!c.rangeInside()) return fail(13, ier::kMissingOrWrongType);
  DataWords work;
  if (!work.take(2 * c.words)) return fail(6, ier::kAllocationRefused);
  if (!made.take(i2 - i1 + 1)) return fail(7, ier::kAllocationRefused);
  if (c.wrapped() && !c.makeDoubled()) return fail(7, ier::kAllocationRefused);

  // One piece of arcs first..last (of the record in use), from s1 in the first to s2 in the
  // last.
  const auto define = [&](I4 first, I4 last, R8 s1, R8 s2, I4 s) {
    const I4 from = c.arcStart(first), to = c.arcStart(last + 1);
    const I4 copied = to - from;
    Word* w = work.words();
    if (copied < 1 || copied + 1 > 2 * c.words) return undo(s == 8 ? 11 : 12, ier::kMissingOrWrongType);
    std::memcpy(w + 1, c.record() + (from - 1), std::size_t(copied) * 8);
    rec::store(w, rec::CurveHead{static_cast<I2>(last - first + 1), kPieceFormat, 0, 0});
    const rec::CurveLimits limits{1, static_cast<I2>(last - first + 1), 0, s1, s2};
    I4 element = 0, de = 0;
    if (defcrv(0, copied + 1, w, &limits, 0, element, de) != 0 || de != 0 || element == 0)
      return undo(s, de != 0 ? de : ier::kMissingOrWrongType);
    made(++madeCount) = element;
    return 0;
  };

  I4 kstart = i1, cuts = 0;
  if (i1 != i2) {
    R8 before[3], after[3];
    tangent(c, i1, 1.0, before);
    for (I4 k = i1 + 1; k <= i2; ++k) {
      tangent(c, k, 0.0, after);
      const bool joined = smooth(before, after, tolerance);
      tangent(c, k, 1.0, before);
      if (joined) continue;
      if (define(kstart, k - 1, kstart == i1 ? t1 : 0.0, 1.0, 8) != 0) return 1;
      ++cuts;
      kstart = k;
    }
  }
  if (flag != 1 && cuts == 0) {
    pieces[0] = curve;
    count = 1;
    return 0;
  }
  if (i2 - i1 > c.arcs) return undo(13, ier::kMissingOrWrongType);
  if (c.wrapped() && i2 - i1 == c.arcs && cuts == 0) {
    I4 copy = 0, owner = 0;
    if (kludup(g, 0, copy, e) != 0) return undo(14, ier::kMissingOrWrongType);
    if (recsyn(copy, owner) != 0 || owner == 0) {
      erasePiece(copy);
      return undo(15, ier::kMissingOrWrongType);
    }
    made(++madeCount) = owner;
  } else if (define(kstart, i2, kstart == i1 ? t1 : 0.0, t2, 9) != 0) {
    return 1;
  }
  for (I4 n = 1; n <= madeCount; ++n) {
    const I4 k = sense == -1 ? madeCount + 1 - n : n;
    I4 number = 0;
    if (giurec(made(k), number, e) != 0 || e != 0 || number == 0) return undo(10, ier::kMissingOrWrongType);
    pieces[count++] = number;
  }
  return 0;
}

I4 prxdrt(cI curve, cI sense, I4* pieces, I count, I4* types, I lines, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  count = 0;
  lines = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXDRT; "};
  const auto undo = [&](I4 s, I4 code) {
    for (I4 k = 0; k < count; ++k) {
      erasePiece(pieces[k]);
      pieces[k] = 0;
    }
    count = 0;
    lines = 0;
    return fail(s, code);
  };
  I4 type = 0;
  bool linked = true;
  const I4 g = geometryOf(curve, type, linked);
  if (!linked) return fail(1, kBadLink);
  if (type != kCurve) return fail(2, ier::kMissingOrWrongType);
  CurveRecord c;
  if (const I4 s = c.read(g, true); s != 0) return fail(s == 2 ? 3 : 4, ier::kAddressNotFound);
  const I4 i1 = c.limits.firstArc, i2 = c.limits.lastArc;
  const R8 t1 = c.limits.t1, t2 = c.limits.t2;
  // A range outside the record is refused; one wrapped past the last arc is walked on the
  // doubled record.
  if (!c.rangeInside()) return fail(12, ier::kMissingOrWrongType);
  DataWords work;
  if (!work.take(2 * c.words)) return fail(5, ier::kAllocationRefused);
  if (c.wrapped() && !c.makeDoubled()) return fail(5, ier::kAllocationRefused);

  const auto append = [&](I4 element, I4 s) {
    I4 linkedGeometry = 0;
    if (lecchn(elemtype::kLinkComponents, element, 0, linkedGeometry) != 0 || linkedGeometry == 0) {
      I4 e = 0;
      mbueff(element, e);
      return undo(s, kBadLink);
    }
    pieces[count++] = linkedGeometry;
    return 0;
  };
  I4 ks = i1;
  for (I4 k = i1; k <= i2; ++k) {
    const R8 a = k == i1 ? t1 : 0.0, b = k == i2 ? t2 : 1.0;
    if (c.arcKind(k) <= 2) {
      R8 p[3], q[3], d[6], limits[3] = {0, 0, 0}, line[6];
      wptcrv(c.record(), k, a, 3, 0, p, d);
      wptcrv(c.record(), k, b, 3, 0, q, d);
      I4 e = 0, element = 0;
      if (ptptln(p, q, limits, line, e) != 0 || e != 0) return undo(6, e != 0 ? e : kBadLink);
      if (defln(0, line, limits, 0, element, e) != 0 || e != 0 || element == 0)
        return undo(7, e != 0 ? e : ier::kMissingOrWrongType);
      if (append(element, 8) != 0) return 1;
      ++lines;
      ks = k + 1;
      continue;
    }
    if (k != i2 && c.arcKind(k + 1) > 2) continue;
    const rec::CurveLimits run{static_cast<I2>(ks), static_cast<I2>(k), 0, ks == i1 ? t1 : 0.0, b};
    rec::CurveLimits restricted{};
    Word* w = work.words();
    resat1(c.record(), &run, w, &restricted);
    I4 length = 0;
    loncrb(w, length);
    I4 e = 0, element = 0;
    if (defcrv(0, length, w, &restricted, 0, element, e) != 0 || e != 0 || element == 0)
      return undo(9, e != 0 ? e : ier::kMissingOrWrongType);
    if (append(element, 10) != 0) return 1;
    ks = k + 1;
  }
  if (sense == -1 && count > 1) {
    I4 scratch = 0;
    crcinv(pieces, 4, count, &scratch, pieces);
  }
  for (I4 k = 0; k < count; ++k) {
    const I4 t = elemtype::resolvedType(pieces[k]);
    if (t != kLine && t != kCurve) return undo(11, ier::kMissingOrWrongType);
    types[k] = t;
  }
  return 0;
}

I4 prxdcd(cI curve, cI sense, I4* pieces, I count, I4* types, I lines, I extra, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  count = 0;
  extra = 0;
  lines = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRXDCD; "};
  DataInts table;  // the pieces of prxdrt (first half), then their types
  I4 runs = 0, made = 0;
  const auto undo = [&](I4 s, I4 code) {
    // The pieces output so far, and those of prxdrt not reached yet.
    for (I4 k = 0; k < count; ++k) {
      erasePiece(pieces[k]);
      pieces[k] = 0;
    }
    for (I4 k = made + 1; k <= runs; ++k) erasePiece(table(k));
    count = 0;
    lines = 0;
    extra = 0;
    return fail(s, code);
  };
  I4 type = 0;
  bool linked = true;
  const I4 g = geometryOf(curve, type, linked);
  if (!linked) return fail(1, ier::kMissingOrWrongType);
  if (type != kCurve && type != kConic) return fail(2, ier::kMissingOrWrongType);
  if (type == kConic) {
    pieces[0] = g;
    types[0] = kConic;
    count = 1;
    return 0;
  }
  I4 a = 0, l = 0;
  if (adres1(g, 2, a, l) != 0) return fail(3, ier::kAddressNotFound);
  // Room for a range wrapped past the last arc: up to 2A pieces.
  const I4 room = 2 * rec::load<rec::CurveHead>(blk::zoneStart(a)).arcs;
  if (!table.take(2 * room)) return fail(4, ier::kAllocationRefused);
  I4 e = 0;
  if (prxdrt(g, sense, table.from(1), runs, table.from(room + 1), lines, e) != 0) return fail(5, e);
  for (made = 1; made <= runs; ++made) {
    const I4 piece = table(made);
    if (table(room + made) == kLine) {
      pieces[count++] = piece;
      continue;
    }
    I4 owner = 0, number = 0, cut = 0;
    if (recsyn(piece, owner) != 0 || owner == 0 || giurec(owner, number, e) != 0 || e != 0) {
      erasePiece(piece);
      return undo(6, ier::kMissingOrWrongType);
    }
    if (dixcrv(number, sense, 0, cut, pieces + count, e) != 0) {
      erasePiece(piece);
      return undo(7, e);
    }
    const bool same = cut == 1 && pieces[count] == number;
    for (I4 k = 0; k < cut; ++k) {
      I4 p = 0, pg = 0;
      if (giucnz(pieces[count], p, e) != 0 || e != 0 ||
          lecchn(elemtype::kLinkComponents, p, 0, pg) != 0 || pg == 0) {
        for (I4 m = k; m < cut; ++m) {
          I4 q = 0, qe = 0;
          if (giucnz(pieces[count + m], q, qe) == 0 && q != 0) mbueff(q, qe);
          pieces[count + m] = 0;
        }
        if (!same) erasePiece(piece);
        return undo(8, ier::kMissingOrWrongType);
      }
      pieces[count++] = pg;
    }
    // The run that dixcrv cut is replaced by its pieces.
    if (!same) erasePiece(piece);
  }
  extra = count - runs;
  for (I4 k = 0; k < count; ++k) {
    const I4 t = elemtype::resolvedType(pieces[k]);
    if (t != kLine && t != kCurve && t != kConic) return undo(9, ier::kMissingOrWrongType);
    types[k] = t;
  }
  return 0;
}

}  // extern "C"
