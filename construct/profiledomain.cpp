// A closed planar profile prepared for the prism builders (anadom): the senses of its
// elements, its contours expanded into oriented copies of their members, and the pieces
// the prism code may consume: in mode 0 one new element per member, in modes 1 to 3 the
// general curves cut at their tangent breaks and into straight and curved runs.

#include "classify/classify.h"
#include "construct/construct.h"
#include "elements/registry.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "report/glue.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Turns a list of profile elements into pieces with a sense each, and tells how many pieces every
// member gave. anadom first flattens the input into a member table, contours becoming copies of
// their members, then returns the members as pieces in mode 0 or works through them one by one in
// the other modes. The table's copy flag decides ownership: flagged rows were made here and must
// be erased once used, while unflagged rows outside mode 0 are the caller's elements. The failure
// path relies on that flag and on the two running counts, so these must be up to date before any
// step that can fail.
constexpr I4 kLineOwner = 2, kCurveOwner = 3, kCurve = 247, kConic = 248;
constexpr I4 kReportType = 3, kReportKind = 0;

bool reporting() {
  I4 v = 0;
  swcrep(2, v);
  return (v & 1) != 0;
}

// Erases the element (a number); the error word is its own.
void eraseNumber(I4 number) {
  // Number 0 and a number that no longer resolves are passed over, so lists with cleared entries
  // can be given to it.
  I4 p = 0, e = 0;
  if (number != 0 && giucnz(number, p, e) == 0 && e == 0 && p != 0) mbueff(p, e);
}

// Erases a geometric element through its line or curve element.
void eraseGeometric(I4 g) {
  // The owner is what gets erased where recsyn finds one; the geometric element itself is erased
  // just when it has no owner.
  I4 owner = 0, e = 0;
  if (recsyn(g, owner) == 0 && owner != 0) mbueff(owner, e);
  else mbueff(g, e);
}

// The geometric element of a line or curve element, or the element itself.
I4 geometryOf(I4 pointer) {
  // Gives 0 when a line or curve element has no linked geometry.
  const I4 t = elemtype::resolvedType(pointer);
  if (t != kLineOwner && t != kCurveOwner) return pointer;
  I4 g = 0;
  if (lecchn(elemtype::kLinkComponents, pointer, 0, g) != 0) return 0;
  return g;
}

}  // namespace

extern "C" {

// Returns 0 on success. The caller sizes pieces and pieceSenses for all pieces and perMember for
// one entry per member; pieces come in member order, so perMember splits the list. On failure
// pieceCount is 0 and the pieces made so far are erased.
I4 anadom(cI count, const I4* elements, cI mode, I pieceCount, I4* pieces, I4* pieceSenses, I memberCount,
          I4* perMember, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  pieceCount = 0;
  memberCount = 0;
  const trace::Exit trace{stage, ier, trace::stageThousand, "ANADOM;"};
  const R8 tol1 = blk::TOL(1);
  work::Words table, members, split;
  I4 m = 0, running = 0;
  // Columns of the member table: 1 numbers, 2 senses, 3 pointers, 4 the copy flag.
  const auto member = [&](I4 column, I4 j) -> I4& { return members(I8(column - 1) * m + j); };
  const auto fail = [&](I4 s, I4 code) {
    for (I4 k = 0; k < pieceCount; ++k) {
      eraseNumber(pieces[k]);
      pieces[k] = 0;
    }
    // The copies and duplicates not yet in the piece list go too.
    for (I4 j = 1; j <= running && members.capacity() > 0; ++j)
      if (mode == 0 || member(4, j) == 1) eraseNumber(member(1, j));
    pieceCount = 0;
    return trace(s, code);
  };
  // Two columns of count entries: the pointers first, then the senses that sensco writes behind
  // them.
  if (!table.reserve(2 * (count > 0 ? count : 1))) return trace(1, ier::kAllocationRefused);
  for (I4 i = 1; i <= count; ++i) {
    I4 p = 0, e = 0;
    if (giucnz(elements[i - 1], p, e) != 0 || e != 0 || p == 0) return trace(2, ier::kMissingOrWrongType);
    table(i) = p;
    if (elemtype::resolvedType(p) == elemtype::kContour) {
      I4 n = 0;
      nomeci(elemtype::kLinkComponents, p, n);
      m += n - 1;
    } else {
      m += 1;
    }
  }
  if (m < 0) m = 0;
  if (!members.reserve(4 * (m > 0 ? m : 1))) return trace(3, ier::kAllocationRefused);
  I4 e = 0;
  sensco(table.data(), count, table.data() + count, tol1, e);
  if (e != 0) return trace(4, e);

  for (I4 i = 1; i <= count; ++i) {
    const I4 p = table(i), sense = table(count + i);
    if (elemtype::resolvedType(p) == elemtype::kContour) {
      I4 nm = 0;
      ccvcla(elements[i - 1], sense, nm, &member(1, running + 1), &member(2, running + 1), e);
      // Flags and running are set before e is tested, so that copies made by a failing ccvcla are
      // erased by fail.
      for (I4 j = running + 1; j <= running + nm; ++j) member(4, j) = 1;
      running += nm;
      if (e != 0) return fail(5, e);
      if (reporting() && istecu(kReportKind, kReportType, elements[i - 1], nm, &member(1, running - nm + 1), 0, e) != 0)
        return fail(23, e);
      continue;
    }
    // The row is filled at running + 1 but counts once running is raised. A failure in between
    // leaves it out of the cleanup, which is why the duplicate is erased by hand on those exits.
    member(2, running + 1) = sense;
    member(4, running + 1) = 0;
    if (mode != 0) {
      // The caller's own element, used without copying; flag 0 keeps it from being erased.
      member(1, ++running) = elements[i - 1];
      continue;
    }
    I4 duplicate = 0, owner = 0, number = 0;
    if (kludup(geometryOf(p), 0, duplicate, e) != 0) return fail(6, e);
    if (elemtype::resolvedType(duplicate) == kConic) {
      I4 a = 0, l = 0;
      if (adres1(duplicate, 2, a, l) != 0) {
        eraseGeometric(duplicate);
        return fail(21, ier::kAddressNotFound);
      }
      if (tdfcan(reinterpret_cast<const R8*>(blk::zoneStart(a)), e) != 0 || e != 0) {
        eraseGeometric(duplicate);
        return fail(22, e != 0 ? e : ier::kMissingOrWrongType);
      }
    }
    if (lecchn(elemtype::kLinkComponents, duplicate, 0, owner) != 0 || owner == 0 || giurec(owner, number, e) != 0 ||
        e != 0 || number == 0) {
      eraseGeometric(duplicate);
      return fail(7, ier::kMissingOrWrongType);
    }
    member(1, ++running) = number;
    // Reported after the duplicate has entered the table, so a refused report erases it as well.
    if (reporting() && istesu(kReportKind, kReportType, number, 1, &elements[i - 1], 0, e) != 0) return fail(23, e);
  }
  memberCount = running;

  if (mode == 0) {
    for (I4 j = 1; j <= running; ++j) {
      pieces[j - 1] = member(1, j);
      pieceSenses[j - 1] = member(2, j);
      perMember[j - 1] = 1;
    }
    pieceCount = running;
    return 0;
  }

  for (I4 j = 1; j <= running; ++j) {
    I4 p = 0;
    if (giucnz(member(1, j), p, e) != 0 || e != 0 || p == 0) return fail(10, ier::kMissingOrWrongType);
    // prxmjo takes pointers, not numbers, so this column is completed for all members first.
    member(3, j) = p;
  }
  I4 bound = 0;
  prxmjo(&member(3, 1), running, bound, e);
  if (e != 0) return fail(8, e);
  // Room for ranges wrapped past a curve's last arc, which give one piece more than arcs.
  const I4 half = 2 * (bound > 0 ? bound : 1);
  if (!split.reserve(2 * half)) return fail(9, ier::kAllocationRefused);
  // The pieces of prxdrt at `from` replaced by their synonyms' numbers.
  const auto synonyms = [&](I4 from, I4 n, I4 s) {
    for (I4 k = from; k < from + n; ++k) {
      I4 owner = 0, number = 0;
      if (recsyn(pieces[k], owner) != 0 || owner == 0 || giurec(owner, number, e) != 0 || e != 0 || number == 0) {
        // The pieces not yet numbered are erased here; those numbered go with the list.
        for (I4 r = k; r < from + n; ++r) {
          I4 o = 0, e2 = 0;
          if (recsyn(pieces[r], o) == 0 && o != 0) mbueff(o, e2);
          pieces[r] = 0;
        }
        return fail(s, ier::kMissingOrWrongType);
      }
      pieces[k] = number;
    }
    return 0;
  };
  const auto eraseCopy = [&](I4 j, bool counts, I4 s) {
    if (member(4, j) != 1) return 0;
    I4 e2 = 0;
    const I4 r = mbueff(member(3, j), e2);
    // Clearing the flag keeps fail from erasing the same copy a second time.
    member(4, j) = 0;  // erased once, whatever the answer
    if (r != 0 && counts) return fail(s, ier::kMissingOrWrongType);
    return 0;
  };
  for (I4 j = 1; j <= running; ++j) {
    const I4 number = member(1, j), sense = member(2, j), pointer = member(3, j);
    perMember[j - 1] = 0;
    if (elemtype::resolvedType(geometryOf(pointer)) == kCurve) {
      if (mode == 1) {
        I4 n = 0;
        // Mode 1 lets dixcrv write the cut pieces straight into the result; they are numbers
        // already and need no conversion.
        if (dixcrv(number, sense, 1, n, pieces + pieceCount, e) != 0) return fail(15, e);
        for (I4 k = pieceCount; k < pieceCount + n; ++k) pieceSenses[k] = sense;
        pieceCount += n;
        perMember[j - 1] = n;
        if (eraseCopy(j, true, 14) != 0) return 1;
      } else if (mode == 2) {
        I4 n = 0, lines = 0;
        if (prxdrt(pointer, sense, pieces + pieceCount, n, &split(half + 1), lines, e) != 0) return fail(17, e);
        const I4 from = pieceCount;
        pieceCount += n;
        if (synonyms(from, n, 18) != 0) return 1;
        for (I4 k = from; k < pieceCount; ++k) pieceSenses[k] = sense;
        perMember[j - 1] = n;
        if (eraseCopy(j, true, 14) != 0) return 1;
      } else if (mode == 3) {
        // Mode 3 cuts twice: dixcrv first, then prxdrt on each intermediate. Two intermediates
        // giving 3 and 1 pieces make perMember 4.
        I4 n = 0;
        if (dixcrv(number, sense, 0, n, &split(1), e) != 0) return fail(11, e);
        for (I4 q = 1; q <= n; ++q) {
          const I4 intermediate = split(q);
          I4 ip = 0, got = 0, lines = 0;
          // Erases the intermediates from the current one on, the earlier ones being gone already.
          // A single intermediate is left alone.
          const auto dropRest = [&] {
            if (n > 1)
              for (I4 r = q; r <= n; ++r) eraseNumber(split(r));
          };
          if (giucnz(intermediate, ip, e) != 0 || e != 0 || ip == 0) {
            dropRest();
            return fail(12, ier::kMissingOrWrongType);
          }
          if (prxdrt(ip, sense, pieces + pieceCount, got, &split(half + 1), lines, e) != 0) {
            dropRest();
            return fail(13, e);
          }
          const I4 from = pieceCount;
          pieceCount += got;
          if (synonyms(from, got, 14) != 0) {
            dropRest();
            return 1;
          }
          for (I4 k = from; k < pieceCount; ++k) pieceSenses[k] = sense;
          perMember[j - 1] += got;
          if (n > 1) {
            I4 e2 = 0;
            if (mbueff(ip, e2) != 0) {
              // Starts after q, since erasing q itself has just been refused.
              for (I4 r = q + 1; r <= n; ++r) eraseNumber(split(r));
              return fail(14, ier::kMissingOrWrongType);
            }
          }
        }
        // A refused erasure of the copy is an error here just when dixcrv gave a single curve.
        if (eraseCopy(j, n == 1, 14) != 0) return 1;
      } else {
        eraseCopy(j, false, 0);
      }
      continue;
    }
    ++pieceCount;
    // A member that is not a general curve is not cut: it gives one piece, a fresh duplicate with
    // the member's sense, so the result never points at the caller's element.
    I4 duplicate = 0, owner = 0, piece = 0;
    if (kludup(geometryOf(pointer), 0, duplicate, e) != 0) return fail(6, e);
    if (lecchn(elemtype::kLinkComponents, duplicate, 0, owner) != 0 || owner == 0 || giurec(owner, piece, e) != 0 ||
        e != 0 || piece == 0) {
      eraseGeometric(duplicate);
      return fail(7, ier::kMissingOrWrongType);
    }
    pieces[pieceCount - 1] = piece;
    pieceSenses[pieceCount - 1] = sense;
    perMember[j - 1] = 1;
    eraseCopy(j, false, 0);
  }
  return 0;
}

}  // extern "C"
