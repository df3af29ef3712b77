// The shape class of one profile element from its sample points (yttycr): straight (with its
// line between the projections of its ends), planar and within half TOL(2) of the fit, or
// planar and not.

#include <cmath>

#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kFitOption = 274;
constexpr I4 kOnALine = 4717;
constexpr I4 kStraight = 1, kPlanar = 2, kNotPlanar = 3;

}  // namespace

extern "C" {

// The sample points go through one fit, whose answer and status pick the branch: an answer of 2
// leads to the planar test, the status kOnALine with an answer of 1 leads to the line. Outputs are
// zeroed first, so whatever a branch does not fill reads as zero.
I4 yttycr(cI number, I shapeClass, R8* frame, R8* line, R8* measures, I ier) {
  static I4 stage;
  static R8 first[3], second[6];
  stage = 0;
  ier = 0;
  shapeClass = 0;
  for (int k = 0; k < 9; ++k) frame[k] = 0.0;
  for (int k = 0; k < 6; ++k) line[k] = 0.0;
  for (int k = 0; k < 3; ++k) measures[k] = 0.0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTTYCR  "};
  I4 points[4] = {0, 0, 0, 0};
  // Exits taken after the points table was asked for go through here, so that the table is
  // released on success and on failure alike.
  const auto finish = [&](I4 s, I4 code) {
    if (points[0] != 0) detes(points[0]);
    return s == 0 ? 0 : fail(s, code);
  };
  I4 pointer = 0, e = 0;
  if (giucnz(number, pointer, e) != 0 || e != 0 || pointer == 0) return fail(7, ier::kReadFailed);
  void* reference = blk::data().base;
  if (prxvdx(&number, 1, reference, points, e) != 0 || e != 0) return finish(1, e != 0 ? e : ier::kMissingOrWrongType);
  const I4 count = points[3];
  const R8* p = reinterpret_cast<const R8*>(&blk::tableItem<rec::Point3>(reference, points[1] + 1, 1));
  static const I4 option = kFitOption;
  I4 answer = 0;
  // The return value is not tested because a failing status can still be a result: kOnALine in e
  // means straight, not broken.
  ynlalh(3, count, p, option, 2, answer, first, second, e);
  if (e == 0 && answer == 2) {
    I4 within = 0;
    if (yngcoa(3, count, p, option, answer, first, second, 0.5 * blk::TOL(2), within, e) != 0 || e != 0)
      return finish(2, ier::kMissingOrWrongType);
    if (within == 1) {
      shapeClass = kPlanar;
      // The three vectors become the columns of frame, stored row by row: for k = 1, first[1] goes
      // to frame[3], second[1] to frame[4] and second[4] to frame[5].
      for (int k = 0; k < 3; ++k) {
        frame[3 * k] = first[k];
        frame[3 * k + 1] = second[k];
        frame[3 * k + 2] = second[3 + k];
      }
    } else if (within == 0) {
      shapeClass = kNotPlanar;
    }
    return finish(0, 0);
  }
  if (e == kOnALine && answer == 1) {
    e = 0;
    if (ynlalh(3, count, p, option, 1, answer, first, second, e) != 0 || e != 0)
      return finish(3, ier::kMissingOrWrongType);
    shapeClass = kStraight;
    // Both fitted and line hold the direction in words 0 to 2 and the point in words 3 to 5, hence
    // the swap of second and first.
    R8 fitted[6] = {second[0], second[1], second[2], first[0], first[1], first[2]};
    for (int k = 0; k < 6; ++k) line[k] = fitted[k];
    R8 ends[6];
    if (tmnext(pointer, ends, e) != 0 || e != 0) return finish(5, e != 0 ? e : ier::kMissingOrWrongType);
    R8 a[3], b[3];
    xptln(ends, fitted, a);
    xptln(ends + 3, fitted, b);
    R8 d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    measures[1] = std::sqrt(devor(d, 3));
    // The fitted line gives way to one that starts at a and spans exactly to b. The direction is
    // not normalised: a = (1,0,0) and b = (4,0,0) give line = {3,0,0,1,0,0}.
    for (int k = 0; k < 3; ++k) {
      line[k] = d[k];
      line[3 + k] = a[k];
    }
    return finish(0, 0);
  }
  return finish(6, ier::kMissingOrWrongType);
}

}  // extern "C"
