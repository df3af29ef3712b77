// The pieces of a curve of a support's parameter plane inside a face (zfocil): the curve cut
// at its crossings with the face's boundary (wfocil), the pieces that run along an edge
// settled (xfocil), and pieces that meet joined (yfocil).

#include <cstring>
#include <iterator>

#include "classify/classify.h"
#include "classify/cutrecords.h"
#include "platform/records.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kPlaneKind = 4;
constexpr I4 kPieceWords = rec::EdgeLimits::kWords;

// The words of the two end groups of the piece whose start group begins at `at`.
I4 groupWords(const std::byte* at) {
  const I4 r1 = rec::load<cls::PieceEndHead>(at).count;
  const I4 r2 = rec::load<cls::PieceEndHead>(rec::word(at, cls::PieceEndHead::words(r1) + 1)).count;
  return cls::PieceEndHead::words(r1) + cls::PieceEndHead::words(r2);
}

}  // namespace

extern "C" {

void yfocil(cV support, cI plane, cV curve, cL keep, cL move, I pieces, V first, V groups) {
  const I4 n = pieces;
  auto* hits = static_cast<std::byte*>(first);
  auto* x = static_cast<std::byte*>(groups);
  const bool keepGroups = (keep & 1) != 0;
  auto piece = [&](I4 k) { return rec::load<rec::EdgeLimits>(hits, I8(kPieceWords) * (k - 1) + 1); };
  // Word offsets (from 0) in the end groups: where reading and writing stand, and where
  // the current joined piece's end group begins.
  I8 read = 0, write = 0, currentEnd = 0;
  if (n >= 1 && keepGroups) {
    const I4 r1 = rec::load<cls::PieceEndHead>(x).count;
    currentEnd = cls::PieceEndHead::words(r1);
    read = write = groupWords(x);
  }
  I4 removed = 0;
  for (I4 i = 1; i < n; ++i) {
    rec::EdgeLimits p = piece(i - removed);
    const rec::EdgeLimits q = piece(i + 1);
    I4 arcA = p.lastArc, arcB = q.firstArc, arcM = 0;
    R8 tA = p.t2, tB = q.t1, tM = 0.0;
    const I4 startWords = keepGroups ? cls::PieceEndHead::words(rec::load<cls::PieceEndHead>(rec::word(x, read + 1)).count) : 0;
    const I4 words = keepGroups ? groupWords(rec::word(x, read + 1)) : 0;
    if (focil1(arcA, tA, arcB, tB, curve, plane, support, arcM, tM) == 1) {
      p.lastArc = q.lastArc;
      p.t2 = q.t2;
      rec::store(hits, p, I8(kPieceWords) * (i - removed - 1) + 1);
      ++removed;
      if (keepGroups) {
        const I4 endWords = words - startWords;
        std::memmove(rec::word(x, currentEnd + 1), rec::word(x, read + startWords + 1), std::size_t(endWords) * 8);
        write = currentEnd + endWords;
        read += words;
      }
    } else {
      if (removed > 0) rec::store(hits, q, I8(kPieceWords) * (i - removed) + 1);
      if (keepGroups) {
        if (write != read) std::memmove(rec::word(x, write + 1), rec::word(x, read + 1), std::size_t(words) * 8);
        currentEnd = write + startWords;
        write += words;
        read += words;
      }
    }
  }
  if (keepGroups && (move & 1) != 0 && n > 0) {
    std::byte* to = rec::word(hits, I8(kPieceWords) * (n - removed) + 1);
    if (to != x) std::memmove(to, x, std::size_t(write) * 8);
  }
  pieces = n - removed;
}

void zfocil(cV support, cI kind, cV base, cI edges, const I4* curves, const I4* limits, cV curve, I count, V table,
            I handle, I position, I capacity, I ier) {
  // the plane flag of each kind served, from kind 4
  constexpr I4 kPlaneFlag[] = {1, 0};
  if (kind < kPlaneKind || kind >= kPlaneKind + I4(std::size(kPlaneFlag))) {
    count = 0;
    ier = ier::kBadMode;
    trace::failure(ier, "ZFOCIL;");
    return;
  }
  const I4 plane = kPlaneFlag[kind - kPlaneKind];
  wfocil(support, plane, base, edges, curves, limits, curve, count, table, handle, position, capacity, ier);
  if (ier == 0) {
    auto* first = static_cast<std::byte*>(table) + I8(position) * 8;
    xfocil(3, support, plane, base, edges, curves, limits, curve, count, first, ier);
  }
  if (ier == 0) {
    auto* first = static_cast<std::byte*>(table) + I8(position) * 8;
    const std::int8_t yes = std::int8_t(kLogicalTrue);
    yfocil(support, plane, curve, yes, yes, count, first, first + I8(kPieceWords) * count * 8);
  }
  if (ier != 0) trace::failure(ier, "ZFOCIL;");
}

}  // extern "C"
