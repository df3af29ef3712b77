// Creation of FR1 explicit boundaries (253/51): contours of curves checked and oriented,
// analysed arc by arc, their junctions numbered and their box measured, written as the
// Fr1Record (crefr1, ytcfr1, deffr1, orvctr).

#include <algorithm>
#include <cstring>

#include "boundaries/boundaries.h"
#include "classify/classify.h"
#include "elements/switches.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kUnbounded = 4577;
constexpr I4 kMost16 = 32767;  // positions and nodes are 16-bit
constexpr I4 kOut = 6;

// The description checks shared by crefr1 and ytcfr1: stage 0 when it is sound.  Sizes that
// do not add up to N2 are caught here too, before any curve is read.
I4 describeStage(cI contours, const I4* sizes, cI curves, I4 sumStage) {
  if (contours <= 0) return 2;
  if (curves <= 0 || curves > kMost16) return 3;
  if (contours > curves) return 4;
  I8 sum = 0;
  for (I4 c = 0; c < contours; ++c) {
    if (sizes[c] < 1 || sizes[c] > curves) return 5;
    sum += sizes[c];
  }
  return sum != curves ? sumStage : 0;
}

R8 squaredDistance(const R8* a, const R8* b) { return cadis(a, b); }

}  // namespace

extern "C" {

// Counts repeated curves and has sensco compute the senses contour by contour. Repetition is not
// treated as a failure here: the count is returned and the caller decides.
void orvctr(cI contours, const I4* sizes, cI curves, const I4* pointers, I4* senses, I duplicates, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  duplicates = 0;
  // Pairs are compared across all contours, so a curve shared by two of them is found as well. A
  // curve present three times counts as 3 pairs.
  for (I4 i = 0; i < curves; ++i)
    for (I4 j = i + 1; j < curves; ++j)
      if (pointers[i] == pointers[j]) ++duplicates;
  I4 k = 0;
  for (I4 c = 0; c < contours; ++c) {
    sensco(pointers + k, sizes[c], senses + k, blk::TOL(1), ier);
    if (ier != 0) {
      stage = 1;
      trace::failure(trace::stageThousand(stage, ier), "ORVCTR ");
      return;
    }
    k += sizes[c];
  }
}

// Defines the boundary element from its record, linked to the given pointers. On failure
// newElement is reset to zero and ier is sure to be nonzero, even if defel1 left it at zero.
I4 deffr1(cI links, const I4* pointers, const I4* zeros, cI length, cV record, I newElement, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newElement = 0;
  const I4 linkKind = elemtype::kLinkComponents;
  char text[1] = {'\0'};
  if (defel1(blk::currentModel(), elemtype::kBoundary, elemtype::kFr1, 1, &linkKind, links, zeros, pointers, 0, text,
             2, length, record, newElement, ier, 1) != 0) {
    stage = 1;
    if (ier == 0) ier = ier::kMissingOrWrongType;
    newElement = 0;
    trace::failure(trace::stageThousand(stage, ier), "DEFFR1 ");
    return 1;
  }
  return 0;
}

// Builds the boundary: resolves the curves to their linked elements, checks or computes senses,
// refuses gaps and breaks according to the switches, numbers the nodes, accumulates the box and
// defines the element. Geometry is read from the linked elements, while the new element is linked
// to the curves as given.
void ytcfr1(cI contours, const I4* sizes, cI curves, const I4* curveNumbers, cL given, I4* senses, I fr1, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  fr1 = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTCFR1 "};
  if (const I4 s = describeStage(contours, sizes, curves, 21); s != 0) return void(fail(s, ier::kMissingOrWrongType));
  const I4 n2 = curves;
  // Per curve i: its pointer (i), the linked element's pointer (n2 + i) and number
  // (2 n2 + i), its sense (3 n2 + i).
  work::Words table;
  if (!table.reserve(10 * n2)) return void(fail(6, ier::kAllocationRefused));
  auto pointer = [&](I4 i) -> I4& { return table(i); };
  auto linked = [&](I4 i) -> I4& { return table(n2 + i); };
  auto linkedNumber = [&](I4 i) -> I4& { return table(2 * n2 + i); };
  auto sense = [&](I4 i) -> I4& { return table(3 * n2 + i); };
  for (I4 i = 1; i <= n2; ++i) {
    I4 e = 0;
    if (giucnz(curveNumbers[i - 1], pointer(i), e) != 0) return void(fail(7, ier::kReadFailed));
    if (lecchn(elemtype::kLinkComponents, pointer(i), 0, linked(i)) != 0 || linked(i) == 0)
      return void(fail(9, ier::kAddressNotFound));
    if (giurec(linked(i), linkedNumber(i), e) != 0) return void(fail(10, ier::kReadFailed));
  }
  I4 flag = 0;
  // Given senses are verified and copied into the table; otherwise orvctr computes them there and
  // the caller's array stays untouched. A nonzero flag from either path is refused at stage 16,
  // after the arc analysis.
  if ((given & 1) != 0) {
    I4 e = 0;
    verjoin(contours, sizes, n2, &linked(1), senses, flag, e);
    if (e != 0) return void(fail(25, e));
    for (I4 i = 1; i <= n2; ++i) sense(i) = senses[i - 1];
  } else {
    I4 e = 0;
    orvctr(contours, sizes, n2, &linked(1), &sense(1), flag, e);
    if (e != 0) return void(fail(15, e));
  }
  {
    I4 counts[3] = {0, 0, 0}, e = 0;
    // Mode 0 asks for counts alone, which is why the null row arrays are acceptable.
    if (fr1vco(contours, sizes, &linkedNumber(1), &sense(1), 0, counts, nullptr, nullptr, e) != 0)
      return void(fail(11, e));
    I4 on = 0;
    // Gaps, and tangent breaks on the next line, block creation just when their switch is 1;
    // otherwise they are tolerated.
    if (counts[0] > 0 && sw::vpdswiWord() == 1) return void(fail(12, 169));
    if (counts[1] > 0 && sw::vadswiWord() == 1) return void(fail(13, 180));
    (void)on;
  }
  work::Words8 record;
  // Sized for the worst case of two nodes per curve, reached when each curve is an open contour of
  // its own. The node part takes a quarter word per node, rounded up: 5 curves give 10 nodes and
  // (10 + 3) / 4 = 3 words.
  const I4 room = n2 + rec::Fr1Head::kWords + (2 * n2 + 3) / 4;
  if (!record.reserve(room)) return void(fail(14, ier::kAllocationRefused));
  if (flag != 0) return void(fail(16, ier::kMissingOrWrongType));
  const R8 t1 = blk::TOL(1), v = blk::TOL(1) - blk::TOL(3);
  R8 lo[3] = {}, hi[3] = {};
  // node is the number in use at the current junction and, once a contour ends, the next free one.
  // A closed contour of 3 curves gets the pairs 1-2, 2-3, 3-1 and leaves node at 4; an open one
  // gets 1-2, 2-3, 3-4 and leaves it at 5.
  I4 i = 0, node = 1;
  for (I4 c = 0; c < contours; ++c) {
    I4 firstNode = 0, firstCurve = 0;
    for (I4 m = 1; m <= sizes[c]; ++m) {
      ++i;
      R8 a[3], b[3];
      I4 e = 0;
      if (ysrxyz(linkedNumber(i), a, b, e) != 0 || e != 0) {
        if (e != kUnbounded) return void(fail(17, e != 0 ? e : ier::kMissingOrWrongType));
        // Unbounded: the model box shrunk by TOL(1), whatever the query left.
        for (int k = 0; k < 3; ++k) {
          a[k] = v;
          b[k] = -v;
        }
      }
      for (int k = 0; k < 3; ++k) {
        // The first curve sets the box outright, since starting from the zeros in lo and hi would
        // force the origin into it.
        lo[k] = i == 1 ? a[k] : std::min(lo[k], a[k]);
        hi[k] = i == 1 ? b[k] : std::max(hi[k], b[k]);
      }
      rec::Fr1CurveEntry entry{I2(i), I2(sense(i) == 1 ? 1 : -1), I2(node), 0};
      if (m == 1) {
        firstNode = node;
        firstCurve = i;
      }
      if (m < sizes[c]) {
        // The end node of this curve becomes the start node of the next, so inner junctions are
        // shared without comparing points.
        ++node;
        entry.endNode = I2(node);
      } else {
        R8 p[6], q[6];
        if (tmnext(linked(firstCurve), p, e) != 0) return void(fail(19, ier::kMissingOrWrongType));
        R8 d = 0;
        // A single curve is closed when its own two ends meet. The distance is the same in both
        // directions, so the sense is not consulted.
        if (sizes[c] == 1) {
          d = squaredDistance(p, p + 3);
        } else {
          if (tmnext(linked(i), q, e) != 0) return void(fail(20, ier::kMissingOrWrongType));
          const R8* end = sense(i) == 1 ? q + 3 : q;
          const R8* start = sense(firstCurve) == 1 ? p : p + 3;
          d = squaredDistance(end, start);
        }
        // An end that meets the start reuses the contour's first node; otherwise the contour is
        // open and its last point gets a node of its own.
        if (d <= t1 * t1) {
          entry.endNode = I2(firstNode);
        } else {
          ++node;
          entry.endNode = I2(node);
        }
        ++node;
      }
      if (node - 1 > kMost16) return void(fail(22, ier::kMissingOrWrongType));
      rec::store(record.word(rec::Fr1Head::kWords + i), entry);
    }
  }
  if (i != n2) return void(fail(21, ier::kMissingOrWrongType));
  const I4 nodes = node - 1;
  // The first limit keeps the node words within the room reserved above, and the second keeps node
  // numbers within 16 bits.
  if (nodes > 2 * n2 || nodes > kMost16) return void(fail(22, ier::kMissingOrWrongType));
  const I4 length = n2 + rec::Fr1Head::kWords + rec::Fr1Head::nodeWords(nodes);
  // The loop wrote the curve entries alone, so the node words behind them have to be cleared
  // before the record is stored.
  std::memset(record.word(rec::Fr1Head::kWords + n2 + 1), 0, std::size_t(rec::Fr1Head::nodeWords(nodes)) * 8);
  rec::Fr1Head head{};
  head.length = length;
  head.curves = n2;
  head.one = 1;
  head.nodes = nodes;
  head.contours = contours;
  head.box = {R4(lo[0]), R4(hi[0]), R4(lo[1]), R4(hi[1]), R4(lo[2]), R4(hi[2])};
  rec::store(record.word(1), head);
  // The zero words after the pointers in the work table.
  for (I4 k = 1; k <= n2; ++k) linkedNumber(k) = 0;
  I4 made = 0, e = 0;
  if (deffr1(n2, &pointer(1), &linkedNumber(1), length, record.data(), made, e) != 0) return void(fail(23, e));
  if (giurec(made, fr1, e) != 0 || fr1 == 0) {
    // The element is not left orphaned behind the failure.
    I4 e2 = 0;
    mbueff(made, e2);
    fr1 = 0;
    return void(fail(24, ier::kReadFailed));
  }
}

// Checks the description, resolves the curves and settles their senses before handing over to
// ytcfr1. The senses array must hold one word per curve even when given is false, because the
// computed senses are written into it. fr1 stays zero on failure.
void crefr1(cI contours, const I4* sizes, cI curves, const I4* curveNumbers, cL given, I4* senses, I fr1, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  fr1 = 0;
  // Single failure exit: it records stage and code, writes the message and traces. Callers return
  // straight after it.
  auto finish = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    rt::writeFree(kOut, {"------------CREFR1 KO-----------", stage});
    trace::failure(trace::stageThousand(stage, ier), "CREFR1 ");
  };
  // Sizes that do not add up to N2 are refused with the other size faults.
  if (const I4 s = describeStage(contours, sizes, curves, 5); s != 0) return finish(s, ier::kMissingOrWrongType);
  const I4 n2 = curves;
  work::Words pointers, numbers;
  if (!pointers.reserve(n2)) return finish(11, ier::kAllocationRefused);
  for (I4 i = 1; i <= n2; ++i) {
    I4 e = 0;
    if (giucnz(curveNumbers[i - 1], pointers(i), e) != 0) return finish(12, ier::kMissingOrWrongType);
  }
  if (!numbers.reserve(n2)) return finish(13, ier::kAllocationRefused);
  for (I4 i = 1; i <= n2; ++i) {
    I4 linked = 0, e = 0;
    if (lecchn(elemtype::kLinkComponents, pointers(i), 0, linked) != 0 || linked == 0)
      return finish(14, ier::kAddressNotFound);
    if (giurec(linked, numbers(i), e) != 0) return finish(14, e != 0 ? e : ier::kReadFailed);
    // From here on the table holds the linked elements, which are what verjoin and orvctr compare.
    pointers(i) = linked;
  }
  I4 flag = 0, e = 0;
  if ((given & 1) != 0) verjoin(contours, sizes, n2, pointers.data(), senses, flag, e);
  else orvctr(contours, sizes, n2, pointers.data(), senses, flag, e);
  if (e != 0) return finish(6, e);
  // Covers repeated curves counted by orvctr as well as whatever verjoin flagged in given senses.
  if (flag != 0) return finish(7, ier::kMissingOrWrongType);
  // Both tables are finished with, and ytcfr1 reserves its own, so their storage is given back
  // first.
  pointers.release();
  numbers.release();
  // ytcfr1 tests the low bit, which is set in -1. It therefore verifies the senses just settled
  // instead of computing them again.
  const std::int8_t yes = -1;
  ytcfr1(contours, sizes, n2, curveNumbers, yes, senses, fr1, e);
  if (e != 0) return finish(36, e);
}

}  // extern "C"
