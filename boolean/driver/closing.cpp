// Shared pieces of the dead-end treatments: the removal of a dead cutting edge, the loop of
// cutting edges of a face, the edge-point insertion and the debug displays.

#include "boolean/driver/closing.h"

#include <algorithm>

namespace closing {

Removal removeWithRings(I4 e, I4& ier) {
  // The ends are read from e's own record, so their rings are joined while e still exists; a
  // refusal here returns before any edge is deleted.
  if (isbchs(wb::are(e).I4AEX1, wb::are(e).I4AEX2, ier) != 0) return Removal::Rings;
  const I4 n = wb::areTable().NBX;
  // Each deletion takes the member out of e's ring; one left in place ends the walk.
  for (auto link : {&AreRecord::I4AJUM, &AreRecord::I4AEQU}) {
    for (I4 steps = 0; steps < n; ++steps) {
      const I4 other = wb::are(e).*link;
      if (other < 1 || other == e || !isEdge(other)) break;
      if (istdas(other, ier) != 0) return Removal::Deletion;
      if (wb::are(e).*link == other) break;
    }
  }
  // e goes last because both walks above read their links from its record.
  if (istdas(e, ier) != 0) return Removal::Deletion;
  return Removal::Done;
}

bool outsideOwnFace(I4 e, bool firstDead, bool secondDead, bool& outside, I4& ier) {
  outside = false;
  const AreRecord& a = wb::are(e);
  // Stays -1 when both ends are dead; the cells and fractions filled below then give the place to
  // test, and otherwise they stay zero.
  I4 test = -1;
  I4 cells[2] = {};
  R8 fractions[2] = {};
  if (!firstDead) {
    test = a.I4AEX1;
  } else if (!secondDead) {
    test = a.I4AEX2;
  } else {
    R8 uv[3] = {};
    isgwpe(a.I4AZM, extOf(a.I4AEX1), extOf(a.I4AEX2), 0.5, -1, uv, nullptr, nullptr, ier);
    if (ier != 0) return false;
    // The first R8 carries two I4 cell numbers as raw bits, so its eight bytes are copied, not
    // converted as a number.
    std::memcpy(cells, &uv[0], sizeof cells);
    fractions[0] = uv[1];
    fractions[1] = uv[2];
  }
  I4 where = 0, own = 0;
  // The test's code stays in `own` and never reaches ier, so the caller sees an answer of inside,
  // not a failure.
  if (istpinf(test, a.I4ANF, where, cells, fractions, own) != 0 || own != 0) return true;
  outside = where == 1;
  return true;
}

bool putOnCuttingLoop(I4 e, I4 f, I4& ier) {
  I4 l = wb::fac(f).I4FCOU;
  if (!isLoop(l)) {
    // Room for one record is requested before NBX is raised; with NBX at 7, the new loop becomes
    // record 8.
    const I4 type = I4(Entity::LOO), one = 1;
    if (istall(1, &type, &one, ier) != 0) return false;
    l = ++wb::looTable().NBX;
    wb::loo(l) = LooRecord{f, 0, 0, 2, 0};
    wb::fac(f).I4FCOU = l;
  }
  p1::putFirst(e, f, l);
  return true;
}

Insertion insertPoint(I4 e, I4 ext, I4 p, WorkArea* scratch, const InsertionSteps& steps, I4& step, I4& ier) {
  const I4 t = wb::are(e).I4AJUM;
  if (!isEdge(t)) return Insertion::NoTwin;
  I4 n = 0;
  if (istnps(n, 0, ier) != 0) {
    step = steps.newVertex;
    return Insertion::Failed;
  }
  // The vertex gets its EXT point and edge before it enters the ring and the pending list that
  // isttrs sorts.
  wb::pnt(n).I4PEXT = ext;
  wb::pnt(n).I4PARE = e;
  insertAfter(p, n);
  pushPending(e, n);
  std::int8_t degenerate = 0;
  if (isttrs(e, booleanTolerance(), scratch, degenerate, ier) != 0) {
    step = steps.sort;
    return Insertion::Failed;
  }
  // The sort can leave the pending list empty; there is then nothing to split at, and the twin has
  // not been touched.
  if (wb::are(e).I4APPR < 1) return Insertion::OnVertex;
  I4 carried = 0;
  iss118(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, n, t, wb::are(t).I4AEX1, wb::are(t).I4AEX2, 1, 0, 1, carried,
         ier);
  if (ier != 0) {
    step = steps.carry;
    return Insertion::Failed;
  }
  // The twin's vertex must be pending before isfr39 runs, since that call splits both edges.
  if (isPoint(carried)) pushPending(t, carried);
  I4 made = 0;
  if (isfr39(e, n, 1, made, ier) != 0) {
    step = steps.split;
    return Insertion::Failed;
  }
  return made >= 1 ? Insertion::Split : Insertion::OnVertex;
}

void display(std::string_view title, const std::vector<std::pair<I4, std::string_view>>& items) {
  I4 faces = 0;
  isdcmr(1, faces);
  // Labels are packed into one string of equal fields, so short ones are padded: "A" and "P12"
  // give width 3 and "A  P12". The width is taken over all items, even those past the 99 shown.
  std::size_t width = 1;
  for (const auto& item : items) width = std::max(width, item.second.size());
  std::vector<I4> edges;
  std::string labels;
  for (const auto& [edge, label] : items) {
    if (edges.size() == 99) break;
    edges.push_back(edge);
    labels += std::string(label) + std::string(width - label.size(), ' ');
  }
  isdmre(1, title.data(), I4(edges.size()), edges.data(), labels.data(), 2, &faces, I4(title.size()), I4(width));
}

}  // namespace closing
