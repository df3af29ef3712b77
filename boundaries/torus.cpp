// Torus fit of canal-surface samples (wtoru1): the two boundary curves circles in parallel
// planes with their centres on one axis give the torus, written as a kind-11 surface
// description.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

#include "boundaries/boundaries.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/workarea.h"

namespace {

// wtoru1 fits a plane and then a circle to each boundary point set, working in plane coordinates
// for the circles and mapping their centres back to space. The centres give the axis, the
// projection of `pc` on it gives the torus centre and major radius, and the samples give the
// angular ranges. A shape that does not qualify returns with ok 0 and ier 0, while a failed call
// leaves its error in ier. The record is zeroed at the start and filled only after the last test,
// so a refusal leaves 16 zeros.
constexpr R8 kPi = std::numbers::pi;
constexpr R8 kRound = 1e-15;  // a component this near a whole number is that number
constexpr I4 kPlaneKind = 2, kLineKind = 1, kCircleKind = 1;
constexpr I4 kParallelPlanes = 4718;
constexpr I4 kAllocationRefused = 36;
constexpr I4 kTorusKind = 11;

using V3 = std::array<R8, 3>;

V3 sub(const R8* a, const R8* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
R8 dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 unit(V3 v) {
  devor(v.data());
  return v;
}
// Clears rounding noise from components that should be whole: 0.9999999999999999 becomes 1, while
// 0.999 stays.
void roundWhole(V3& v) {
  for (R8& c : v)
    if (std::abs(c - std::round(c)) <= kRound) c = std::round(c);
}
R8 angle(R8 cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)); }  // never NaN from rounding
// Snapped to the first of the targets within tol, in order.
R8 snap(R8 a, std::initializer_list<R8> targets, R8 tol) {
  for (R8 t : targets)
    if (std::abs(a - t) <= tol) return t;
  return a;
}

// Frees its work table at any return of wtoru1; words are numbered from 1.
struct Table {
  WorkTable t{0, 0, 0};
  ~Table() {
    if (t.handle != 0) detes(t.handle);
  }
  R8* at(I8 k) { return reinterpret_cast<R8*>(work::word(t, k)); }
};

}  // namespace

extern "C" {

void wtoru1(cI n, const R8* pa, const R8* pb, const R8* pc, cR tol, cR r, I ok, R8* record, I ier) {
  ok = 0;
  ier = 0;
  for (int k = 0; k < 16; ++k) record[k] = 0;
  const I4 count = n;
  if (count <= 1) return;
  const R8 tolerance = tol, radius = r, angularTol = blk::TOL(5);
  // The two boundary point sets in planes, the planes parallel.
  R8 planeA[9], planeB[9];
  I4 kind = 0;
  if (ynlant(3, count, pa, 17, tolerance, kind, planeA, planeA + 3, ier) != 0 || ier != 0 || kind != kPlaneKind) return;
  if (ynlant(3, count, pb, 17, tolerance, kind, planeB, planeB + 3, ier) != 0 || ier != 0 || kind != kPlaneKind) return;
  {
    R8 point[3], direction[3];
    // Parallel planes come back as an error code, which is the wanted answer here, so ier is
    // cleared before going on.
    ynxxhh(3, planeA, planeB, point, direction, ier);
    if (ier != kParallelPlanes) return;  // the planes meet (IER 0) or the call failed
    ier = 0;
  }
  Table flatA, flatB;
  if (!work::allocateWords(flatA.t, 2 * count) || !work::allocateWords(flatB.t, 2 * count)) {
    ier = kAllocationRefused;
    return;
  }
  R8 d2 = 0;
  for (I4 i = 0; i < count; ++i) {
    // Each point takes two words, its coordinates in the plane: point i = 3 goes to words 7 and 8.
    if (ynoaot(3, kPlaneKind, pa + 3 * i, planeA, planeA + 3, d2, flatA.at(2 * i + 1), ier) != 0 || ier != 0) return;
    if (ynoaot(3, kPlaneKind, pb + 3 * i, planeB, planeB + 3, d2, flatB.at(2 * i + 1), ier) != 0 || ier != 0) return;
  }
  R8 centreA2[2], centreB2[2], ra = 0, rb = 0;
  if (yngpns(2, count, flatA.at(1), tolerance, kind, centreA2, ra, ier) != 0 || ier != 0 || kind != kCircleKind) return;
  if (yngpns(2, count, flatB.at(1), tolerance, kind, centreB2, rb, ier) != 0 || ier != 0 || kind != kCircleKind) return;
  // Circles of equal radius are refused; the negated form also refuses a NaN.
  if (!(std::abs(ra - rb) > tolerance)) return;
  R8 centreA[3], centreB[3];
  if (ynraoo(3, kPlaneKind, centreA2, planeA, planeA + 3, centreA, ier) != 0 || ier != 0) return;
  if (ynraoo(3, kPlaneKind, centreB2, planeB, planeB + 3, centreB, ier) != 0 || ier != 0) return;
  {
    R8 st[2], onB[3];
    // Centre A projected on plane B must fall on centre B, so the line of centres is perpendicular
    // to both planes. cadis is compared with a squared tolerance, being a squared distance.
    if (ynoaot(3, kPlaneKind, centreA, planeB, planeB + 3, d2, st, ier) != 0 || ier != 0) return;
    if (ynraoo(3, kPlaneKind, st, planeB, planeB + 3, onB, ier) != 0 || ier != 0) return;
    if (!(cadis(onB, centreB) <= tolerance * tolerance)) return;
  }
  R8 axisPoint[3], axisDir[3];
  if (ynwlll(3, centreA, centreB, 3, axisPoint, axisDir, ier) != 0 || ier != 0) return;
  R8 t = 0, foot[3];
  if (ynoaot(3, kLineKind, pc, axisPoint, axisDir, d2, &t, ier) != 0 || ier != 0) return;
  const R8 major = std::sqrt(d2);
  if (ynraoo(3, kLineKind, &t, axisPoint, axisDir, foot, ier) != 0 || ier != 0) return;
  // The tube may touch the axis but not cross it.
  if (!(cadis(foot, pc) >= radius * radius)) return;
  const R8 tube = std::abs(radius);
  const V3 u1 = unit(sub(foot, pc));
  // The tube's outermost point in this section: with major radius 10 and tube radius 2 it lies 12
  // from the axis.
  const R8 reference[3] = {pc[0] - tube * u1[0], pc[1] - tube * u1[1], pc[2] - tube * u1[2]};
  const V3 w = unit(sub(reference, foot));
  // Extent about the axis, through two intermediate stations.
  const V3 a = unit(sub(pa, centreA)), b = unit(sub(pa + 3 * (count - 1), centreA));
  // An arc cosine cannot exceed half a turn, so the sweep is summed over three pieces. With 9
  // samples the stations are points 3 and 5, counted from 0.
  const V3 c = unit(sub(pa + 3 * (count / 3), centreA)), d = unit(sub(pa + 3 * (2 * count / 3 - 1), centreA));
  R8 extent = std::min(angle(dot(a, c)) + angle(dot(c, d)) + angle(dot(d, b)), 2 * kPi);
  V3 normal = cross(a, c);
  roundWhole(normal);
  V3 axis = {axisDir[0], axisDir[1], axisDir[2]};
  // The axis is turned so that the samples advance counter-clockwise about it, which makes the
  // extent a positive angle.
  if (!(dot(axis, normal) > 0)) axis = {-axis[0], -axis[1], -axis[2]};
  for (R8 target : {kPi / 2, kPi, 3 * kPi / 2, 2 * kPi}) extent = snap(extent, {target}, angularTol);
  if (!std::isfinite(extent) || !(extent >= 0)) return;
  // Tube angles from the direction away from the axis.
  V3 v = cross(w, axis);
  roundWhole(v);
  const V3 e1 = unit(sub(pa, pc)), e2 = unit(sub(pb, pc));
  const V3 out = {-u1[0], -u1[1], -u1[2]};
  R8 phi1 = 0, phi2 = 0;
  if (ynvivv(out.data(), e1.data(), v.data(), phi1, ier) != 0 || ier != 0) return;
  if (ynvivv(out.data(), e2.data(), v.data(), phi2, ier) != 0 || ier != 0) return;
  if (phi1 > phi2) std::swap(phi1, phi2);
  const std::initializer_list<R8> marks = {0.0, kPi / 2, kPi, 3 * kPi / 2, 2 * kPi};
  phi1 = snap(phi1, marks, angularTol);
  phi2 = snap(phi2, marks, angularTol);
  R8 start = phi1, end = phi2;
  // The tube takes the shorter way round. Angles of 45 and 315 degrees become the range 315 to
  // 405, so `end` may pass a full turn.
  if (phi2 - phi1 > kPi) {
    start = phi2;
    end = 2 * kPi + phi1;
  }
  if (!std::isfinite(start) || !std::isfinite(end) || !(start <= 2 * kPi) || !(start <= end)) return;
  ok = 1;
  const I8 kindWord = kTorusKind;
  // The kind is stored as an integer's bits, not as the real number 11.0.
  std::memcpy(&record[0], &kindWord, sizeof kindWord);
  for (int k = 0; k < 3; ++k) {
    record[1 + k] = foot[k];
    record[6 + k] = axis[std::size_t(k)];
    record[9 + k] = reference[k];
  }
  record[4] = tube;
  record[5] = major;
  record[12] = 0;
  record[13] = extent;
  record[14] = start;
  record[15] = end;
}

}  // extern "C"
