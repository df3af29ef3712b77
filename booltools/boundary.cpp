// The model edges that bound a set of loaded faces: the edges of those faces whose twin lies
// on no face of the set.

#include <algorithm>
#include <cstddef>

#include "analysis/analysis.h"
#include "booltools/booltools.h"
#include "booltools/walks.h"
#include "elements/growlist.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

// One row of the edge table: an edge and the pair key it shares with its twin.
struct EdgeRow {
  I4 edge;
  I4 key;  // the greater of the edge and its twin
};
static_assert(sizeof(EdgeRow) == 8 && offsetof(EdgeRow, edge) == 0 && offsetof(EdgeRow, key) == 4);

// The last FAC record of model face `element`, or 0.
I4 faceRecord(I4 element) {
  for (I4 f = wb::facTable().NBX; f >= 1; --f)
    if (wb::fac(f).IFJEL == element) return f;
  return 0;
}

}  // namespace

extern "C" {

I4 istbll(cI n, I4* faces, V area, GrowList& list, I ier) {
  const I4 count = n;
  ier = 0;
  std::byte* data = blk::data().base;
  GrowList rows{0, 0, 0, 0, 3};
  auto done = [&](I4 stage, I4 code) {
    if (rows.handle != 0) detes(rows.handle);
    if (stage == 0) return 0;
    trace::failure(trace::stageThousand(stage, code), "ISTBLL ");
    return 1;
  };
  if (list.kind != 2) {
    ier = ier::kBadMode;
    return done(3, ier);
  }
  // Every face must be loaded before the list is rewritten.
  for (I4 i = 0; i < count; ++i)
    if (faceRecord(faces[i]) == 0) {
      ier = ier::kMissingOrWrongType;
      return done(4, 0);
    }
  for (I4 i = 0; i < count; ++i) faces[i] = faceRecord(faces[i]);

  auto row = [&](I4 k) -> EdgeRow& { return growlist::entry<EdgeRow>(data, rows, k); };
  for (I4 i = 0; i < count; ++i) {
    bool refused = false;
    const bt::WalkEnd end = bt::walkFaceEdges(faces[i], false, [&](I4 e, I4) {
      if (rows.count >= rows.capacity && sorall(data, rows, std::max(2 * rows.count, 16), 0, ier) != 0) {
        refused = true;
        return false;
      }
      const I4 twin = wb::are(e).I4AJUM;
      row(++rows.count) = EdgeRow{e, std::max(e, twin)};
      return true;
    });
    if (refused) return done(1, ier);
    if (end == bt::WalkEnd::Broken) {
      ier = ier::kIndexOutOfRange;
      return done(1, ier);
    }
  }
  if (rows.count > 1) {
    const I4 keyColumn = 2, width = 2;
    if (tousor(1, &keyColumn, width, rows.count, &row(1).edge, ier) != 0) return done(2, ier);
  }
  // An edge and its twin on the set's faces stand side by side: both go.
  I4 kept = 0;
  for (I4 k = 1; k <= rows.count;) {
    if (k < rows.count && row(k).key == row(k + 1).key) {
      k += 2;
      continue;
    }
    if (wb::are(row(k).edge).IAJEL > 0) row(++kept) = row(k);  // a modified edge has no model edge
    ++k;
  }
  if (list.count + kept > list.capacity && sorall(area, list, list.count + kept, 0, ier) != 0) return done(3, ier);
  for (I4 k = 1; k <= kept; ++k) growlist::entry<I4>(area, list, ++list.count) = wb::are(row(k).edge).IAJEL;
  return done(0, 0);
}

}  // extern "C"
