// A line against a patch grid that follows its canonical description, in closed form
// (internal to the stand-in).
#pragma once

#include <optional>

#include "intersect.h"
#include "platform/types.h"

namespace geo::ix {

// The hits of the line P + t D (D unit) with a grid sheet that follows its zone-51
// description (of `words` words), a cylinder, cone or sphere: the roots of the description's quadratic along
// the line, each carried into the grid's parameters through its canonical ones
// (gridParameters) and settled on the grid as lineHits settles its leaves, so that the
// answer is lineHits's.  nullopt wherever the closed form cannot stand for the search, and
// the caller searches: another kind, a grid that leaves its description by more than
// TOL(2)/10^4 at its samples, a line near parallel to the axis or to a generator, near
// tangent (a crossing within 1e-2 of the sheet's tangent plane, or a miss closer than the
// grid's deviation allows), through an apex or a pole, within 1e-6 of the sheet's size of
// the grid's border, or a root whose grid point lies farther than TOL(2)/100 from it.  What
// the grid needs (the mapping of its canonical parameters, its deviation from the
// description) is kept for the last 256 grids, keyed by the bytes of the grid and of the
// description.
// The sheet of a patch grid record as sheetOf makes it, its measures (closure, cell and
// surface sizes, from the cells' hulls) kept for the last 256 grids, keyed by their bytes.
std::optional<Sheet> keptSheetOf(const void* record);

std::optional<LineHits> quadricLineHits(const Sheet& s, const void* description, I4 words, const Point3& p,
                                        const Point3& d);

// The hits of the line with a grid sheet, as isgxlf takes them: quadricLineHits where it
// answers (the description may be null), else lineHits; the answers for the last 16 lines
// kept, keyed by the line, the sheet's domain and the bytes of the grid and of its
// description, so that a line cast again at the same grid (the faces of one support) is
// not searched again.
LineHits gridLineHits(const Sheet& s, const void* description, I4 words, const Point3& p, const Point3& d);

}  // namespace geo::ix
