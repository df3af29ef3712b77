// Whether two stretches are one curve (the library's curve comparison under a chosen
// distance tolerance) and how two pieces run relative to each other (end points and start
// tangents, cross-checked at the verbose debug level).

#include <algorithm>

#include "booltools/booltools.h"
#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/rt.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kVerbose = 2;  // value of debug switch 1 at the verbose level
// Callers pass this in through ier, which makes ier an input as well as the result of the three
// comparison entries.
constexpr I4 kExtendedRequest = -666;

// How TOL(1) is set for the comparison.
enum class Tolerance { Reduced, Kept, Given };

// Returns 0 with the answer of comare in code, or 1 after tracing the failing stage. The tolerance
// argument counts only for Given; the other two modes ignore the 0.0 they are passed.
I4 compareBody(Tolerance how, I4 piece1, I4 first1, I4 second1, I4 piece2, I4 first2, I4 second2, R8 tolerance, I& code,
               I& ier) {
  // Must be read before ier is cleared on the next line, or the request would be lost.
  const bool extended = ier == kExtendedRequest;
  ier = 0;
  code = 0;
  isg::Stretch a, b;
  I4 stage = isg::readStretch(piece1, first1, second1, 1, 2, ier::kMissingOrWrongType, a, ier);
  if (stage == 0) stage = isg::readStretch(piece2, first2, second2, 4, 2, ier::kMissingOrWrongType, b, ier);
  if (stage == 0) {
    // A reference into the shared block, because comare takes no tolerance argument. With TOL(1)
    // at 0.01, Reduced runs the comparison at 0.009.
    R8& tol1 = blk::TOL(1);
    const R8 saved = tol1;
    if (how == Tolerance::Reduced)
      tol1 = 0.9 * saved;
    else if (how == Tolerance::Given)
      tol1 = tolerance;
    // Set again only here, since the reads above use ier for their own status.
    if (extended) ier = kExtendedRequest;
    code = comare(&a.limits, blk::dataWord(a.position), a.support.number, a.support.record, a.support.flag(), &b.limits,
                  blk::dataWord(b.position), b.support.number, b.support.record, b.support.flag(), ier);
    // Restored before ier is tested, so a failed comparison also leaves the shared tolerance as it
    // was.
    tol1 = saved;
    if (ier != 0) stage = 5;
  }
  if (stage != 0) {
    trace::failure(trace::ierHundred(ier, stage), "ISGCAA  ");
    return 1;
  }
  return 0;
}

// Start point, start tangent and end point of a stretch; 0, or the failing stage.
struct Ends {
  R8 start[3], tangent[3], end[3];
};
// Equal bounds give stage 2 with ier -1; a failed evaluation gives stage 1. The start and its
// tangent are taken at parameter 0.0, the end at 1.0.
I4 readEnds(I4 piece, I4 first, I4 second, Ends& e, I& ier) {
  if (first == second) {
    ier = -1;
    return 2;
  }
  R8 scratch[3];
  isgwpe(piece, first, second, 0.0, kEvalPoint | kEvalTangent, e.start, e.tangent, scratch, ier);
  if (ier == 0) isgwpe(piece, first, second, 1.0, kEvalPoint, e.end, scratch, scratch, ier);
  return ier != 0 ? 1 : 0;
}

// Returns 1 for the same direction, -1 for opposite. For a running 0 to 10 and b running 10 to 0
// on a line, start meets end at both places (d4 = d5 = 0), giving -1.
I4 senseOf(const Ends& a, const Ends& b) {
  const R8 d1 = cadis(a.start, a.end), d2 = cadis(b.start, b.end);
  const R8 d3 = cadis(a.start, b.start), d4 = cadis(a.start, b.end);
  const R8 d5 = cadis(a.end, b.start), d6 = cadis(a.end, b.end);
  const R8 tol1 = blk::TOL(1);
  const bool allClose = std::max({d1, d2, d3, d4, d5, d6}) <= tol1 * tol1;
  // A closed stretch has coinciding ends, so its distance of 0 always lands here and the tangents
  // decide.
  const bool short_ = std::min(d1, d2) <= std::min({d3, d4, d5, d6});
  if (!allClose && !short_) {
    if (d3 <= d4 && d6 <= d5) return 1;
    if (d3 > d4 && d5 < d6) return -1;
  }
  // Also reached when the end distances favour neither pairing; perpendicular tangents count as 1.
  return prosca(a.tangent, b.tangent) < 0.0 ? -1 : 1;
}

}  // namespace

extern "C" {

I4 isgcaa(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, I code, I ier) {
  return compareBody(Tolerance::Reduced, piece1, first1, second1, piece2, first2, second2, 0.0, code, ier);
}

I4 isgcaak(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, I code, I ier) {
  return compareBody(Tolerance::Kept, piece1, first1, second1, piece2, first2, second2, 0.0, code, ier);
}

I4 isgcaaz(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, cR tolerance, I code, I ier) {
  return compareBody(Tolerance::Given, piece1, first1, second1, piece2, first2, second2, tolerance, code, ier);
}

// On failure sense is not written.
I4 isgsen(cI piece1, cI first1, cI second1, cI piece2, cI first2, cI second2, I sense, I ier) {
  I4 level = 0, switchIer = 0;
  toudiss(0, 1, level, switchIer);
  ier = 0;
  Ends a{}, b{};
  I4 stage = readEnds(piece1, first1, second1, a, ier);
  if (stage == 0) stage = readEnds(piece2, first2, second2, b, ier);
  if (stage == 0)
    sense = senseOf(a, b);
  else
    trace::failure(trace::ierHundred(ier, stage), "ISGSEN  ");

  if (level == kVerbose) {
    // Separate locals keep the cross-check from changing the caller's ier or the return value; a
    // disagreement only prints a warning.
    I4 code = 0, checkIer = 0;
    const char* warning = nullptr;
    if (isgcaa(piece1, first1, second1, piece2, first2, second2, code, checkIer) != 0)
      warning = " ISGSEN WARNING ISGCAA KO";
    else if (code == 0)
      warning = " ISGSEN WARNING ARETES NON MERGEABLES";
    else if (code != sense)
      warning = " ISGSEN WARNING ISGSEN ISGCAA INCOMPATIBLES";
    if (warning != nullptr) rt::writeFree(6, {warning});
  }
  return stage != 0 ? 1 : 0;
}

}  // extern "C"
