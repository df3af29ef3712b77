// Helpers of the Boolean result writing.

#include <cmath>
#include <cstring>

#include "elements/writing.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Works on packed records that are loaded, changed and stored at fixed offsets. tstla1 shortens a
// curve record in place, offare attaches one packed word to an edge, and ptcerc takes points of a
// circular arc from plane coordinates into space. The functions do not call each other; tstla1 and
// ptcerc both depend on the shared tolerance TOL(2).
constexpr I4 kPlane = 4;
constexpr I4 kOffsetZone = 31;

// Zone 31 of an offset edge: the parameter narrowed to f32, two 16-bit integers.
struct OffsetWord {
  R4 value;
  I2 first, second;
};
// The struct is handed over as one raw 8-byte word, so padding or a moved field would change what
// the zone holds.
static_assert(sizeof(OffsetWord) == 8 && offsetof(OffsetWord, first) == 4 && offsetof(OffsetWord, second) == 6);

// The circular arc record of ptcerc: centre (8, 16), radius (24), start and end angles
// (40, 48).
struct CircleArc {
  R8 zero0, cx, cy, radius, zero32, start, end;
};
static_assert(offsetof(CircleArc, cx) == 8 && offsetof(CircleArc, cy) == 16 && offsetof(CircleArc, radius) == 24 &&
              offsetof(CircleArc, start) == 40 && offsetof(CircleArc, end) == 48);

// Arc k of the curve record: its first word.
std::byte* arcAt(V curve, I4 k) {
  I4 position = 0;
  adrarc(curve, k, position);
  return rec::word(curve, position);
}

R8 measure(I4 supportType, cV support, const std::byte* arc) {
  return supportType == kPlane ? places(support, arc, 0.0, 1.0) : pouces(support, arc, 0.0, 1.0);
}

}  // namespace

extern "C" {

void tstla1(cI supportType, cV support, V curve, V limits, I words) {
  loncrb(curve, words);
  const I4 n = rec::load<rec::CurveHead>(curve).arcs;
  // Zero limits are stored first, so that each early return below leaves the empty answer behind.
  rec::store(limits, rec::CurveLimits{0, 0, 0, 0.0, 0.0});
  if (n <= 0) {
    words = 0;
    return;
  }
  const R8 tolerance = blk::TOL(2);
  const bool firstDegenerate = measure(supportType, support, arcAt(curve, 1)) <= tolerance;
  if (n == 1 && firstDegenerate) {
    words = 0;
    return;
  }
  I4 arcs = n;
  if (n > 1) {
    std::byte* last = arcAt(curve, n);
    // The comparison is strict here but not for the first arc: an arc measuring exactly TOL(2) is
    // trimmed at the front and kept at the end. Arcs in between are not measured.
    const bool lastDegenerate = measure(supportType, support, last) < tolerance;
    if (n == 2 && firstDegenerate && lastDegenerate) {
      words = 0;
      return;
    }
    // This length must be read before the copy below, which moves the last arc away from where
    // last points.
    const I4 lastWords = rec::load<rec::ArcHeader>(last).length;
    if (firstDegenerate) {
      const I4 firstWords = rec::load<rec::ArcHeader>(arcAt(curve, 1)).length;
      // Arcs start at word 2, behind the one-word head. With 21 words and a first arc of 8, the 12
      // words from word 10 on move to word 2 and 13 remain.
      crccop(rec::word(curve, 2 + firstWords), (words - 1 - firstWords) * 8, rec::word(curve, 2));
      words -= firstWords;
      --arcs;
    }
    if (lastDegenerate) {
      // Nothing is moved for the last arc; the smaller word count and arc count leave it out.
      words -= lastWords;
      --arcs;
    }
    rec::setI16(curve, 0, I2(arcs));
  }
  rec::store(limits, rec::CurveLimits{1, I2(arcs), 0, 0.0, 1.0});
}

I4 offare(cI edge, cI first, cI second, cR value, I ier) {
  static I4 stage;
  stage = 0;
  const OffsetWord word{R4(value), I2(first), I2(second)};
  I4 r = 0;
  if ((leltem(edge) & 1) == 0) {
    const std::int8_t no = 0;
    I4 address = 0;
    r = ajodes(edge, kOffsetZone, 1, &word, no, address, ier);
    stage = 2;
  } else {
    r = dftdes(edge, kOffsetZone, 1, &word, ier);
    stage = 1;
  }
  // The called function's result decides, so a code left in ier by a successful call is cleared.
  if (r == 0) ier = 0;
  if (ier == 0) return 0;
  trace::failure(trace::stageThousand(stage, ier), "OFFARE; ");
  return 1;
}

I4 ptcerc(cV arc, const R8* frame, R8* points, I count) {
  const auto c = rec::load<CircleArc>(arc);
  const R8 plane[3][2] = {{c.cx, c.cy},
                          {c.cx + c.radius * std::cos(c.start), c.cy + c.radius * std::sin(c.start)},
                          {c.cx + c.radius * std::cos(c.end), c.cy + c.radius * std::sin(c.end)}};
  const R8 tolerance = blk::TOL(2);
  // On a full circle start and end coincide up to rounding, so count 2 marks the third point as a
  // repeat. All three points are written in either case, and the caller's array must hold 9
  // doubles.
  count = std::abs(plane[1][0] - plane[2][0]) <= tolerance && std::abs(plane[1][1] - plane[2][1]) <= tolerance ? 2 : 3;
  const auto f = rec::load<rec::PlaneRecord>(frame);
  for (int p = 0; p < 3; ++p) {
    const R8 a = plane[p][0], b = plane[p][1];
    points[3 * p + 0] = f.x0 + a * f.ux + b * f.vx;
    points[3 * p + 1] = f.y0 + a * f.uy + b * f.vy;
    points[3 * p + 2] = f.z0 + a * f.uz + b * f.vz;
  }
  return 0;
}

}  // extern "C"
