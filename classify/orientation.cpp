// Consistent orientation of the faces of a skin: face 1 keeps its orientation and each
// face passes its orientation across every edge it shares with exactly one other face.
// Two faces turn the same way when they run their shared edge in opposite directions.

#include <algorithm>
#include <cstdint>

#include "classify/classify.h"
#include "classify/points.h"
#include "elements/helpers.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kInconsistent = 37;
constexpr I4 kSkinZone = 31;
constexpr I4 kEdgeChain = 124;
constexpr std::int8_t kTrue = -1, kFalse = 0;

// Record of one edge use: edge, face (from 1), sense in the face, key (the largest pointer
// of the edge and its chain 124, the same for both uses of a model edge).
constexpr I4 kRecordWords = 4;

// Start and end of an edge as its face runs it.
bool runEnds(I4 edge, I4 sense, R8* from, R8* to) {
  R8 a[3], b[3];
  if (!cls::edgeEnds(edge, a, b)) return false;
  for (int c = 0; c < 3; ++c) {
    from[c] = sense < 0 ? b[c] : a[c];
    to[c] = sense < 0 ? a[c] : b[c];
  }
  return true;
}

}  // namespace

extern "C" {

void ornsk1(const I4* faces, cI count, std::int8_t* flags, I ier) {
  ier = 0;
  const I4 n = count;
  auto fail = [&](I4 code, I4 stage) {
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "ORNVO1  ");
  };
  if (n < 1) return;
  I4 uses = 0, most = n;
  for (I4 i = 0; i < n; ++i) {
    I4 m = 0;
    lectp0(faces[i], m);
    uses += m;
    most = std::max(most, m);
  }
  // records, then the first record of each face (n + 1), the faces in visiting order, the
  // visited marks and the senses of one face
  const I4 firstAt = kRecordWords * uses, orderAt = firstAt + n + 1, visitedAt = orderAt + n,
           sensesAt = visitedAt + n;
  work::Words table;
  if (!table.reserve(sensesAt + most)) return fail(ier::kAllocationRefused, 1);
  auto field = [&](I4 r, I4 f) -> I4& { return table(kRecordWords * (r - 1) + f); };
  I4 records = 0;
  for (I4 i = 1; i <= n; ++i) {
    const I4 face = faces[i - 1];
    table(firstAt + i) = records + 1;
    table(visitedAt + i) = 0;
    for (I4 k = 1; k <= most; ++k) table(sensesAt + k) = 1;
    sensfa(face, &table(sensesAt + 1), ier);
    if (ier != 0) return fail(ier, 3);
    I4 cursor = 0, flag = 0, edge = 0, k = 0;
    while (k < most && records < uses && lecpas(face, cursor, cursor, flag, edge) == 0) {
      if (flag != 0) continue;
      ++k;
      ++records;
      I4 key = edge, e = 0;
      recbig(kEdgeChain, edge, key, e);
      field(records, 1) = edge;
      field(records, 2) = i;
      field(records, 3) = table(sensesAt + k);
      field(records, 4) = key;
    }
  }
  table(firstAt + n + 1) = records + 1;
  const R8 shortEdge = 25.0 * blk::TOL(2) * blk::TOL(2);  // (5 TOL(2))^2
  flags[0] = kTrue;
  table(visitedAt + 1) = 1;
  table(orderAt + 1) = 1;
  I4 visited = 1;
  for (I4 v = 1; v <= visited; ++v) {
    const I4 f = table(orderAt + v);
    for (I4 r = table(firstAt + f); r < table(firstAt + f + 1); ++r) {
      I4 other = 0, others = 0;
      for (I4 q = 1; q <= records; ++q)
        if (q != r && field(q, 4) == field(r, 4)) other = q, ++others;
      if (others != 1) continue;
      R8 sr[3], er[3], sq[3], eq[3];
      if (!runEnds(field(r, 1), field(r, 3), sr, er) || !runEnds(field(other, 1), field(other, 3), sq, eq))
        return fail(ier::kIndexOutOfRange, 8);
      if (cls::squaredDistance(sr, er) < shortEdge) continue;  // too short to tell a direction
      const bool opposite = cls::squaredDistance(er, sq) + cls::squaredDistance(sr, eq) <
                            cls::squaredDistance(sr, sq) + cls::squaredDistance(er, eq);
      const std::int8_t mine = flags[f - 1];
      const std::int8_t theirs = opposite ? mine : (mine == kTrue ? kFalse : kTrue);
      const I4 g = field(other, 2);
      if (table(visitedAt + g) == 0) {
        flags[g - 1] = theirs;
        table(visitedAt + g) = 1;
        table(orderAt + ++visited) = g;
      } else if (flags[g - 1] != theirs) {
        return fail(kInconsistent, 6);
      }
    }
  }
  if (visited < n) {
    ier = kInconsistent;
    trace::failure(ier * 100, "ORNVO1  ");
  }
}

void ornvo1(const I4* faces, cI count, std::int8_t* flags, I ier) { ornsk1(faces, count, flags, ier); }

void ornski(cI skin, I ier) {
  ier = 0;
  I4 n = 0;
  lectp0(skin, n);
  if (n < 1) return;
  work::Words list;
  if (!list.reserve(2 * n + 500)) {
    ier = ier::kAllocationRefused;
    return;
  }
  I4 cursor = 0, flag = 0, part = 0, faces = 0;
  while (faces < n) {
    if (lecpsu(skin, cursor, cursor, flag, part) != 0) return;  // fewer faces than parts
    if (flag == 0) list(++faces) = part;
  }
  auto* flags = reinterpret_cast<std::int8_t*>(&list(n + 1));
  ornsk1(list.data(), n, flags, ier);
  if (ier != 0) return;
  const I4 words = rec::SkinOrientation::words(n);
  work::Words zone;
  if (!zone.reserve(2 * words)) {
    ier = ier::kAllocationRefused;
    return;
  }
  for (I4 k = 1; k <= 2 * words; ++k) zone(k) = 0;
  for (I4 i = 1; i <= n; ++i) rec::SkinOrientation::setValue(zone.data(), i, flags[i - 1] != kFalse ? 1.0f : -1.0f);
  const std::int8_t no = 0;
  I4 address = 0;
  ajodes(skin, kSkinZone, words, zone.data(), no, address, ier);
}

}  // extern "C"
