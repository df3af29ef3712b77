// The moving trihedron of a sweep at one position (ytswaxc): the origin at the position, the
// third axis the spine's tangent there (the position element's own when it is a member, else
// the chain's at the point's projection, extended along the end tangents beyond the ends),
// the second the reference normal made square to it, the first completing the frame.

#include <cmath>
#include <vector>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/queryframe.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Builds the frame in stages that feed one another: the inputs are brought to pointers and
// numbers, a sense is settled for the spine, the point and axis are found, a normal is taken from
// the reference, and the results are written last. The axis comes either from the position element
// itself or from projecting its point on the chain, with the end tangents as fallback. Either way
// it is found in a curve's own direction first and turned by the sense afterwards. Some calls
// report through an error word in the shared query frame, which is cleared on entry.
constexpr I4 kPlane = 4, kSurface = 5, kSkin = 13, kIndirect = 232;
constexpr I4 kAxisParallel = 4607, kSenses = 4917, kLineData = 4601, kNoExtension = 4119, kNoFoot = 4922;
constexpr I4 kOtherType = 1997;
constexpr char kName[] = "YTSWAXC POSITIONNE TRIEDRE COURANT SWEEP;";

I4& errorWord() { return qframe::word(qframe::kErrorWord); }

// A work table of 4-byte words over data, released on every exit.
using IntTable = work::Words;

// The point and first derivative of the designation (an element number) at (arc, t).
bool evaluate(I4 number, I4 arc, R8 t, R8* point, R8* derivative, I4& ier) {
  R8 result[6] = {};
  const I4 cells[1] = {arc};
  const R8 parameters[1] = {t};
  // The six results are the point followed by the first derivative. A failing return that leaves
  // the code at zero is given one, so the caller can pass ier on as a real failure.
  if (ypreva(number, cells, 1, parameters, 3, result, ier) != 0 || ier != 0) {
    if (ier == 0) ier = ier::kMissingOrWrongType;
    return false;
  }
  for (int c = 0; c < 3; ++c) point[c] = result[c], derivative[c] = result[3 + c];
  return true;
}

}  // namespace

extern "C" {

void ytswaxc(cI mode, cI position, cI arc, cR parameter, cI n, const I4* list, cI sense, cI reference, R8* tangent,
             R8* trihedron, I ier) {
  // Decimal digits of mode act as switches: units nonzero for pointers instead of numbers, tens 1
  // for a second curve, hundreds 1 for an unadjusted normal. Mode 110 thus means numbers, with
  // both other switches on.
  const bool pointers = mode % 10 != 0, secondCurve = mode / 10 % 10 == 1, normalAsIs = mode / 100 % 10 == 1;
  I4 stage = 0;
  ier = ier::kOk;
  for (int byte : {qframe::kErrorWord, qframe::kKind, qframe::kCleared1, qframe::kNames}) qframe::word(byte) = 0;
  IntTable members;
  I4 lineHandle = 0;
  // Holds the handle by reference, so whichever line data is current at any return gets released.
  struct Release {
    I4& h;
    ~Release() {
      if (h != 0) detes(h);
    }
  } release{lineHandle};
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), kName);
  };
  if (n == 0) return fail(1, kAxisParallel);
  if (secondCurve && n != 1) return fail(10, kAxisParallel);
  I4 secondNumber = 0;
  if (secondCurve) {
    secondNumber = list[0];
    // Evaluation takes element numbers, so pointers are converted first. Code 27 stands in when
    // the call fails without giving a code.
    if (pointers && giurec(list[0], secondNumber, ier) != 0) return fail(24, ier != 0 ? ier : 27);
  }
  // Indexed from 1: words 1 to n hold the member pointers, words n + 1 to 2n their senses.
  if (!members.take(2 * n)) return fail(15, ier::kAllocationRefused);
  I4 positionNumber = position;
  if (pointers && giurec(position, positionNumber, ier) != 0) return fail(21, ier != 0 ? ier : 27);
  I4 pos = 1;
  bool member = false;
  for (I4 i = 1; i <= n; ++i) {
    // Compared in the form the caller gave, before any conversion, so position and list must both
    // be pointers or both be numbers. If an element is listed twice, the last place wins.
    if (!secondCurve && position == list[i - 1]) {
      pos = i;
      member = true;
    }
    I4 pointer = list[i - 1];
    if (!pointers && giucnz(list[i - 1], pointer, ier) != 0) return fail(16, ier != 0 ? ier : 27);
    *members.at(i) = pointer;
  }
  auto senseOf = [&](I4 i) { return *members.at(n + i); };
  // Only the sense at pos is filled here, and the paths that follow read no other. The caller's
  // sense is not used for a chain of several members that does not include the position.
  if (n < 2 || member || secondCurve) {
    *members.at(n + pos) = sense;
  } else {
    const std::vector<I4> list2(members.at(1), members.at(1) + n);
    std::vector<I4> senses(std::size_t(n), 0);
    sensco(list2.data(), n, senses.data(), blk::TOL(1), errorWord());
    if (errorWord() != 0) return fail(17, errorWord() == ier::kAllocationRefused ? errorWord() : kSenses);
    // a member left without a sense would turn the tangent at random
    for (I4 s : senses)
      if (s != 1 && s != -1) return fail(17, kSenses);
    for (I4 i = 1; i <= n; ++i) *members.at(n + i) = senses[std::size_t(i - 1)];
  }
  R8 p[3] = {}, d[3] = {}, t[3] = {};
  R8 length = 0;
  if (member || secondCurve) {
    if (!evaluate(positionNumber, arc, parameter, p, d, ier)) return fail(23, ier);
    if (yntrnr(3, d, 2, t, length, ier) != 0 || ier != 0) return fail(2, ier != 0 ? ier : kAxisParallel);
    if (senseOf(pos) == -1)
      for (R8& c : t) c = -c;
    if (secondCurve) {
      R8 q[3] = {}, e[3] = {}, w[3] = {};
      if (!evaluate(secondNumber, 1, 0.0, q, e, ier)) return fail(25, ier);
      if (yntrnr(3, e, 2, w, length, ier) != 0 || ier != 0) return fail(26, ier != 0 ? ier : kAxisParallel);
      const R8 tw = prosca(t, w);
      // Removes the part of the tangent along the second curve's direction, then the rest is
      // normalised again. With t = (0.6, 0, 0.8) and w = (0, 0, 1), tw is 0.8 and the axis becomes
      // (1, 0, 0).
      for (int c = 0; c < 3; ++c) t[c] -= tw * w[c];
      R8 u[3] = {};
      if (yntrnr(3, t, 2, u, length, ier) != 0 || ier != 0) return fail(26, ier != 0 ? ier : kAxisParallel);
      for (int c = 0; c < 3; ++c) t[c] = u[c];
    }
  } else {
    if (!evaluate(positionNumber, arc, parameter, p, d, ier)) return fail(18, ier);
    bool found = false;
    const R8 tolerances[2] = {blk::TOL(1), blk::TOL(1)};
    // The first member in list order that yields a foot is taken, not the nearest one.
    for (I4 i = 1; i <= n && !found; ++i) {
      // The previous member's line data goes before the next call overwrites the handle.
      if (lineHandle != 0) detes(lineHandle);
      I4 arcs = 0, words = 0, limits = 0;
      ytadml(*members.at(i), arcs, words, limits, lineHandle, errorWord());
      if (errorWord() != 0) return fail(19, errorWord() == ier::kAllocationRefused ? errorWord() : kLineData);
      R8 s = 0, foot[3] = {};
      I4 footArc = 0;
      kuipag(11, p, blk::zoneStart(arcs), blk::zoneStart(limits), tolerances, s, footArc, nullptr, nullptr, foot, t);
      if (footArc != 0) {
        found = true;
        pos = i;
      }
    }
    if (!found) {
      R8 ends[6] = {}, tangents[6] = {};
      I4 code = 0;
      if (tmnextg(100, *members.at(1), nullptr, nullptr, ends, tangents, code) != 0 || code != 0)
        return fail(20, kNoExtension);
      R8 q[2][3], tj[2][3];
      // The chain's free start is the first member's second end when that member is reversed; the
      // last member is treated the opposite way below.
      const int first = senseOf(1) == -1 ? 1 : 0;
      for (int c = 0; c < 3; ++c) q[0][c] = ends[3 * first + c], tj[0][c] = tangents[3 * first + c];
      // With a single member, the ends and tangents already read serve for both ends of the chain.
      if (n > 1 && (tmnextg(100, *members.at(n), nullptr, nullptr, ends, tangents, code) != 0 || code != 0))
        return fail(20, kNoExtension);
      const int last = senseOf(n) == -1 ? 0 : 1;
      for (int c = 0; c < 3; ++c) q[1][c] = ends[3 * last + c], tj[1][c] = tangents[3 * last + c];
      R8 along[2] = {};
      for (int j = 0; j < 2; ++j) {
        devor(tj[j], 3);
        const R8 v[3] = {p[0] - q[j][0], p[1] - q[j][1], p[2] - q[j][2]};
        along[j] = prosca(tj[j], v);
      }
      // Multiplying by the sense turns the element's own direction into the chain's. A point ahead
      // of the start or behind the finish is not beyond that end, so that end is dropped.
      if (along[0] * senseOf(1) > 0) along[0] = 0;
      if (along[1] * senseOf(n) < 0) along[1] = 0;
      if (along[0] == 0 && along[1] == 0) return fail(20, kNoExtension);
      // When the point lies beyond both ends the shorter extension wins: -2 at the start and 5 at
      // the finish, with senses 1, select the start. Equal lengths keep the finish.
      int j = 1;
      if (along[1] == 0)
        j = 0;
      else if (along[0] != 0 && std::abs(along[0]) < std::abs(along[1]))
        j = 0;
      pos = j == 0 ? 1 : n;
      for (int c = 0; c < 3; ++c) t[c] = tj[j][c];
      // Only reports that an extension was used; ier stays zero and the frame is still built.
      bftier(-kNoExtension, "RATTRAPAGE:PROJ ETENDUE SUR SPINE", 33);
    }
    devor(t, 3);
    // Both the projected tangent and the extension tangent are still in the member's own direction
    // here, so this one turn serves both.
    if (senseOf(pos) == -1)
      for (R8& c : t) c = -c;
  }
  R8 normal[3] = {};
  if (reference == 0) {
    // Picks the coordinate axis on which the tangent has its smallest component, keeping the
    // normal well away from the tangent. For t = (0.1, 0.9, 0.4) that is x; for (0, 0, 1) the tie
    // leaves y.
    int m = 1;  // index from 0: y
    if (std::abs(t[0]) < std::abs(t[1])) m = 0;
    if (std::abs(t[2]) < std::abs(t[m])) m = 2;
    normal[m] = 1;
  } else {
    I4 r = reference;
    if (!pointers && giucnz(reference, r, ier) != 0) return fail(6, ier != 0 ? ier : 27);
    I4 type = 0, subtype = 0;
    lectyp(r, type, subtype);
    I4 zone = 0, zoneLength = 0;
    // A skin is excepted because its branch works from the pointer and needs no zone address.
    if (type != kSkin && (adres1(r, 2, zone, zoneLength) != 0 || zone == 0)) {
      errorWord() = ier::kAddressNotFound;
      return fail(7, kOtherType);
    }
    if (type == kIndirect) type = subtype;
    if (type == kPlane) {
      const R8* w = reinterpret_cast<const R8*>(blk::zoneStart(zone));
      // The plane's two directions are read with a stride of three words, one component from each
      // row.
      const R8 u[3] = {w[1], w[4], w[7]}, v[3] = {w[2], w[5], w[8]};
      parbis(u, v, normal, 3);
    } else if (type == kSurface) {
      R8 uu = 0, vv = 0, foot[3] = {}, su[3] = {}, sv[3] = {};
      I4 i = 0, j = 0;
      souper(p, blk::zoneStart(zone), uu, vv, i, j, foot, su, sv);
      if (i == 0) return fail(8, kNoFoot);
      parbis(su, sv, normal, 3);
    } else if (type == kSkin) {
      R8 foot[3] = {}, uu = 0, vv = 0, su[3] = {}, sv[3] = {};
      I4 count = 0, facePosition = 0, pi = 0, pj = 0, e = 0;
      const std::int8_t yes = 1;
      proptsg(1, p, r, 1, yes, yes, yes, count, facePosition, foot, &uu, &vv, &pi, &pj, su, sv, e);
      // The second projection routine is tried only after the first reports an error; the face
      // position is reset so nothing stale is carried over.
      if (e != 0) {
        facePosition = 0;
        propts(p, r, 1, yes, yes, yes, count, facePosition, foot, &uu, &vv, &pi, &pj, su, sv, e);
        if (e != 0) {
          bftier(e, "PROPTS. PROJ PT/SKIN", 20);
          return fail(8, kNoFoot);
        }
      }
      I4 face = 0;
      lecpa2(r, facePosition, face);
      I4 index = 0, sign = 0;
      R8 offset = 0;
      if (offvos(r, face, index, offset, sign, ier) != 0 || ier != 0) return fail(28, ier != 0 ? ier : 27);
      // Reversing just one of the two derivatives reverses the normal; reversing both would leave
      // it unchanged.
      if (sign < 0)
        for (R8& c : su) c = -c;
      parbis(su, sv, normal, 3);
    } else {
      const I4 w = errorWord();
      return fail(27, w == 200 || w == 201 ? 7 : kOtherType);
    }
  }
  R8 y[3] = {};
  // Taken as is, the second axis is neither normalised nor made square to the tangent, so the
  // frame may not be orthogonal.
  if (normalAsIs) {
    for (int c = 0; c < 3; ++c) y[c] = normal[c];
  } else {
    const R8 nt = prosca(normal, t);
    // Subtracts the normal's component along the tangent. A normal parallel to the tangent leaves
    // nothing to normalise.
    R8 v[3] = {normal[0] - nt * t[0], normal[1] - nt * t[1], normal[2] - nt * t[2]};
    if (yntrnr(3, v, 2, y, length, ier) != 0 || ier != 0) return fail(9, kAxisParallel);
  }
  R8 x[3] = {};
  parbis(y, t, x, 3);
  devor(d, 3);
  // The returned tangent is the position element's own derivative, not the third axis, and is only
  // turned to run the same way as that axis.
  if (prosca(d, t) < 0)
    for (R8& c : d) c = -c;
  // Both outputs are written only here, so a failed call leaves them untouched. The twelve values
  // are the three axes, then the origin.
  for (int c = 0; c < 3; ++c) {
    tangent[c] = d[c];
    trihedron[c] = x[c];
    trihedron[3 + c] = y[c];
    trihedron[6 + c] = t[c];
    trihedron[9 + c] = p[c];
  }
}

}  // extern "C"
