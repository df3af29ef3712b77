// A point of a face's parameter plane against the projection engine's cache of the face's
// boundary (ypofas): away from every arc's control hull the chains of chord points decide;
// in a hull the point is projected onto the arc itself (yproar) and is on the boundary
// within the tolerance, else the engine declines and the caller walks the boundary.  The
// cache is built while the point is classified, or reused when its key is the one kept.

#include <cstdlib>

#include "classify/classify.h"
#include "classify/engine.h"
#include "classify/workarea.h"
#include "elements/polyline.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "shared/blocks.h"

namespace {

using namespace eng;

constexpr R8 kShortChord2 = 1e-20;
constexpr I4 kOnArc = 1, kOffArc = 2;
constexpr I4 kPolygonStride = 2;
constexpr I4 kBiterDimension = 2;

// The room of area 6 for the entry of face `slot`.
bool faceTableRoom(I4 slot) {
  refresh(kFaceTable);
  const I4 words = kFaceEntryWords * slot;
  return size(kFaceTable) >= words || grow(kFaceTable, words + size(kFaceTable));
}

// Where the hull of the arc record at `at` (area 1) has the point: 0 or less in it or on it.
I4 hullHas(I4 at, R8 tol) {
  const ArcRecordHead& head = arcRecord(at);
  const R8* hull = &real(kPieces, at + kArcHeadWords + 2 * head.n);
  I4 index = 0;
  R8 parameter = 0;
  return plyloc(cls::enginePoint(), hull, kPolygonStride, kPolygonStride, head.m, index, parameter, tol);
}

// The chain whose header is at area-2 word `at` against the point: plyloc's answer (+1
// outside, -1 inside, 0 or below -1 on it) and the signed crossing number.
I4 chainHas(I4 at, I4& winding) {
  const I4 count = pair(kChains, at).a;
  R8 parameter = 0;
  winding = 0;
  return plyloc(cls::enginePoint(), &real(kChains, at + 1), kPolygonStride, kPolygonStride, count, winding, parameter,
                0.0);
}

// The request's flags.
struct Request {
  bool build = false;     // a cache is being built
  bool valid = true;      // no arc hull has held the point: the chords decide
  bool decided = false;   // the answer is known though the chords no longer decide
  bool first = true;      // the next chain finished is the face's first
  bool closeoff = false;  // close the engine when declining
  bool wound = false;     // the first chain's crossing number is known
  I4 w1 = 0;
};

enum class Step { Go, Answer, Decline };

}  // namespace

extern "C" {

I4 yproar(const R8* tols, I result) {
  const I4 at = control().irec;
  const ArcRecordHead& head = arcRecord(at);
  const I4 n = head.n;
  const R8* p = cls::enginePoint();
  R8 rows[3 * rec::kMaxArcOrder] = {};
  R8 a[2] = {0, 0}, b[2] = {0, 0};
  for (I4 k = 0; k < n; ++k) {
    rows[3 * k] = real(kPieces, at + kArcHeadWords + k);
    rows[3 * k + 1] = real(kPieces, at + kArcHeadWords + n + k);
    b[0] += rows[3 * k];
    b[1] += rows[3 * k + 1];
  }
  a[0] = rows[0];
  a[1] = rows[1];
  const R8 chord2 = cadis(a, b, kBiterDimension);
  R8 t = 0;
  if (chord2 > kShortChord2) {
    t = ((b[0] - a[0]) * (p[0] - a[0]) + (b[1] - a[1]) * (p[1] - a[1])) / chord2;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
  }
  R8& engineTol = blk::TOL(2);
  const R8 kept = engineTol;
  engineTol = tols[0];
  I4 status = 1;
  R8 d2 = 0;
  biter(rows, t, p, d2, n, kBiterDimension, status);
  engineTol = kept;
  if (t < 0) d2 = cadis(a, p, kBiterDimension);
  if (t > 1) d2 = cadis(b, p, kBiterDimension);
  if (d2 <= tols[0] * tols[0] && status == 0) {
    result = 0;
    return kOnArc;
  }
  return kOffArc;
}

I4 ypofas(cV support, cR u, cR v, cV base, cI npiece, const I4* list, const I4* lim, const I4*, cI,
          const I4* refuse, cI mode2d, cI iu0, cI iv0, const R8* tols, I result, cI slot, I state) {
  R8* point = cls::enginePoint();
  point[0] = u + (iu0 - 1);
  point[1] = v + (iv0 - 1);
  Block& b = block();
  ControlWords& c = control();
  state = b.marker;
  c.ldrop = 0;
  c.lredo = 0;
  const bool wasOpen = open();
  if (!wasOpen) {
    // the recorded sizes and places may be stale
    refresh(kPieces);
    refresh(kChains);
    refresh(kFaceTable);
    if (result == 1 && size(kPieces) == 0) result = -1;  // nothing to reuse
    c.ldrop = result == -1 ? 1 : 0;
  }
  Request q;
  q.build = result < 1 && (size(kPieces) == 0 || slot < 1);
  const I4 reuseSlot = slot > 0 ? slot : 0;
  const CacheKey key = keyOf(support, mode2d, base, npiece, list, lim);
  if (!q.build && (size(kPieces) == 0 || size(kChains) == 0 || !holds(reuseSlot, key))) {
    // no cache of this face: one is built, for this request only while the engine is closed
    q.build = true;
    if (result >= 1) result = wasOpen ? 0 : -1;
    if (!wasOpen) c.ldrop = result == -1 ? 1 : 0;
  }
  c.ichain = 0;
  q.closeoff = q.build;
  I4 nextPiece = 0;
  if (q.build) {
    forgetCaches();
    c.lchain = 1;
    c.learly = result == -1 ? 1 : 0;
    c.islot = mode2d != 0 ? 1 : 4;
    c.idim = mode2d != 0 ? 2 : 3;
    c.need3 = kEndRecordWords * npiece;
    c.ipiece = npiece;  // area-1 words 0 to npiece - 1 are the piece table
    b.tableRoom = npiece;
    b.pieceCounter = 0;
    c.nchain = 0;
    c.ifill2 = 0;
  } else if (slot > 0) {
    const Pair entry = faceEntry(slot);
    nextPiece = entry.a;
    c.ichain = entry.b;
  }
  const bool early = q.build && c.learly != 0;
  result = 1;

  // A chain finished: the point outside the first or inside a later one is outside.
  auto chainFinished = [&]() -> Step {
    const I4 count = pair(kChains, c.ichain).a;
    if (q.valid) {
      I4 winding = 0;
      const I4 where = chainHas(c.ichain, winding);
      if (where == 0 || where < -1) {
        // on a chord out of every hull: the chords cannot decide
        if (!q.build) return Step::Decline;
        q.valid = false;
        q.decided = false;
      } else {
        if ((q.first && where == 1) || (!q.first && where == -1)) {
          result = 1;
          if (!q.build || early) return Step::Answer;
          q.valid = false;
          q.decided = true;
        }
        if (q.first) {
          q.w1 = winding;
          q.wound = true;
        }
        q.first = false;
      }
    }
    c.ichain += 2 * count + 1;
    return Step::Go;
  };

  auto run = [&]() -> Step {
    for (I4 k = 1; k <= npiece; ++k) {
      if (q.build) {
        c.itabwp = c.itabw;
        c.ifill2p = c.ifill2;
        if (slot >= 0 && refuse != nullptr && refuse[k - 1] != 0) return Step::Decline;
        if (ynoyar(base, list[k - 1], lim[k - 1]) != 0) return Step::Decline;
        c.iarc1 = 1;
        const I4 firstRecord = c.ipiece + kBoxWords;
        if (firstRecord >= c.ifill1) return Step::Decline;  // a piece without arcs
        c.iarc2 = arcRecord(firstRecord).count;
        for (I4 j = 1, r = firstRecord; j <= c.iarc2; ++j) {
          const ArcRecordHead head = arcRecord(r);
          const R8 ends[4] = {head.startU, head.startV, head.endU, head.endV};
          if (yaccus(ends, j) != 0) return Step::Decline;
          if (q.valid && hullHas(r, tols[0]) <= 0) {
            q.decided = true;
            c.irec = r;
            if (yproar(tols, result) == kOnArc) {
              if (early) return Step::Answer;
              q.valid = false;
            } else {
              if (early) {
                q.closeoff = c.ldrop != 0;
                return Step::Decline;
              }
              q.decided = false;
              q.valid = false;
            }
          }
          r += arcRecordWords(head.n, head.m);
        }
        pair(kPieces, b.pieceCounter) = {c.ipiece, kNotLast};
        c.itabw = b.pieceCounter;
        c.ipiece = c.ifill1;
        for (;;) {
          c.lredo = 0;
          c.lchain = k == npiece ? 1 : 0;
          yclos(mode2d, support, tols + 1);
          if (c.lchain == 0) break;
          if (yacver() != 0) return Step::Decline;
          const Step s = chainFinished();
          if (s != Step::Go) return s;
          if (c.lredo == 0) break;
        }
        ++b.pieceCounter;
      } else {
        const Pair table = pair(kPieces, nextPiece++);
        if (std::abs(table.b) != 1) return Step::Decline;
        for (I4 r = table.a + kBoxWords;;) {
          const ArcRecordHead head = arcRecord(r);
          if (hullHas(r, tols[0]) <= 0) {
            c.irec = r;
            return yproar(tols, result) == kOnArc ? Step::Answer : Step::Decline;
          }
          if (head.last == kLastRecord) break;
          r += arcRecordWords(head.n, head.m);
        }
        if (table.b > 0) {
          const Step s = chainFinished();
          if (s != Step::Go) return s;
        }
      }
    }
    if (q.build) {
      // the cache is whole: it may serve later requests for this face
      remember(0, key);
      if (slot > 0 && faceTableRoom(slot)) {
        faceEntry(slot) = {0, 0};
        remember(slot, key);
      }
    }
    if (q.valid) {
      // no chain finished, or a crossing number the chords do not give: not decided
      if (!q.wound || std::abs(q.w1) != 1) {
        q.closeoff = false;
        return Step::Decline;
      }
      result = (q.w1 - 3) / 2;
      return Step::Answer;
    }
    q.closeoff = false;
    return q.decided ? Step::Answer : Step::Decline;
  };

  if (run() == Step::Answer) {
    if (c.ldrop != 0) yfinis(state);
    return 1;
  }
  if (q.closeoff) yfinis(state);
  return 0;
}

}  // extern "C"
