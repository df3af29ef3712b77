// The model edge of a work edge (istcr1): the curve of its intersection piece between the
// EXT points of its two end vertices, defined as an edge on its support surface.  The
// failure diagnostic of phases 3 and 4 makes one for each seam chain it reports.

#include "boolean/result/result.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

extern "C" {

I4 istcr1(cI edge, I newEdge, I ier) {
  ier = 0;
  newEdge = 0;
  auto fail = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(trace::stageThousand(stage, ier), "ISTCR1;");
    return 1;
  };
  if (!wb::exists(Entity::ARE, edge)) return fail(1, ier::kMissingOrWrongType);
  const AreRecord& a = wb::are(edge);
  const I4 fon = a.I4AS1;
  I4 support = 0, e = 0;
  if (!wb::exists(Entity::FON, fon) || giucnz(wb::fon(fon).ISJEL, support, e) != 0)
    return fail(1, ier::kMissingOrWrongType);
  const I4 first = wb::exists(Entity::PNT, a.I4AEX1) ? wb::pnt(a.I4AEX1).I4PEXT : 0;
  const I4 second = wb::exists(Entity::PNT, a.I4AEX2) ? wb::pnt(a.I4AEX2).I4PEXT : 0;
  I4 position = 0, supportNumber = 0;
  EdgeArcRange stretch{};
  if (isglcz(a.I4AZM, first, second, position, stretch, supportNumber, e) != 0)
    return fail(4, e != 0 ? e : ier::kMissingOrWrongType);
  const std::byte* curve = blk::dataWord(position);
  const I4 length = lonare(curve);
  I4 made = 0;
  const I4 none = 0;
  if (defare(length, curve, &stretch, support, none, made, e) != 0 || e != 0)
    return fail(2, e != 0 ? e : ier::kMissingOrWrongType);
  if (giurec(made, newEdge, e) != 0) {
    newEdge = 0;
    return fail(3, ier::kMissingOrWrongType);
  }
  return 0;
}

}  // extern "C"
