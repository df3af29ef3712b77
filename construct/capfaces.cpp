// The cap faces of a boundary of at most four curves (prfclo): the boundary edges sampled
// (prfdis), one or two cap planes fitted through the samples (prsclo), the boundary curves
// projected onto them as edges, a diagonal chord between the two planes when the cap is
// split, and the planar faces.  A straight half of the boundary has its two edges merged
// (klumgs) once the caps stand.  After a failure nothing made stays.

#include <array>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kFound = 1, kGeneralFormMissing = 2;
constexpr I4 kLimitedSurface = 5, kLine = 246, kCanonical = 248;
constexpr I4 kFitOption = 274, kFitLine = 1, kFitPlane = 2, kOnlyALine = 4717;
constexpr I4 kGeometric = 23;
constexpr I4 kMaxElements = 4, kMaxCaps = 2;
constexpr I4 kMode10 = 10, kMode20 = 20, kMode22 = 22;

// A work table of `kind` items over data, released on every exit.
struct Table {
  I4 handle = 0, position = 0;
  ~Table() { release(); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  bool take(I4 kind, I4 n) {
    release();
    return altes(blk::data().base, kind, n < 1 ? 1 : n, position, handle) == 0;
  }
  template <class T>
  T* at(I8 j) {
    return &blk::tableItem<T>(blk::data().base, position, j);
  }
};

// One least-squares fit of prsclo: the kind obtained, a point and two directions.
struct Fit {
  I4 kind = 0;
  R8 point[3] = {};
  R8 vectors[6] = {};
};

// The caps of the last prsclo call: whether each plane was defined there (an equal plane
// already in the model is used and must outlive a failure).
std::array<bool, kMaxCaps> planeMadeHere{};

// A callee's refused table stays 36; its other failures take the step's own code.
I4 refusedOr(I4 e, I4 code) { return e == ier::kAllocationRefused ? e : code; }

// Element number of a pointer, 0 when it does not convert.
I4 numberOf(I4 pointer) {
  I4 n = 0, e = 0;
  return giurec(pointer, n, e) == 0 && e == 0 ? n : 0;
}

}  // namespace

extern "C" {

I4 prfdis(cI edge, I npts, R8* pts, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  npts = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFDIS; "};
  I4 curve = 0, curveLength = 0, limits = 0, limitsLength = 0;
  if (adres1(edge, 2, curve, curveLength) != 0 || curve == 0) return fail(1, ier::kAddressNotFound);
  if (adres1(edge, 3, limits, limitsLength) != 0 || limits == 0) return fail(2, ier::kAddressNotFound);
  I4 support = 0, supportType = 0;
  recfon(edge, support, supportType);
  I4 surface = 0, surfaceLength = 0;
  if (support == 0 || adres1(support, 2, surface, surfaceLength) != 0 || surface == 0)
    return fail(3, ier::kAddressNotFound);
  const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
  for (I4 k = lim.firstArc; k <= lim.lastArc; ++k) {
    I4 position = 1;
    if (adrarc(blk::zoneStart(curve), k, position) != 0) return fail(1, ier::kAddressNotFound);
    const I4 m = rec::load<rec::ArcHeader>(rec::word(blk::zoneStart(curve), position)).samples;
    // the step is added, never multiplied: the points are those of the sampling the
    // curve's records were made with
    const R8 step = m > 1 ? 1.0 / R8(m - 1) : 0.0;
    R8 t = 0.0;
    for (I4 j = 1; j <= m; ++j, t += step) {
      if ((k != lim.firstArc || t >= lim.t1) && (k != lim.lastArc || t <= lim.t2)) {
        R8* p = pts + 3 * I8(npts);
        if (supportType == kLimitedSurface)
          aretan(blk::zoneStart(curve), blk::zoneStart(surface), k, t, p);
        else
          aretap(blk::zoneStart(surface), blk::zoneStart(curve), k, t, p);
        ++npts;
      }
    }
  }
  return 0;
}

I4 prsclo(cI mode, cI n, const I4* npts, const R8* pts, I ncap, I4* planes, I merge, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  ncap = 0;
  merge = 0;
  planeMadeHere = {};
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRSCLO;"};
  const R8 tol = 0.5 * blk::TOL(1);
  I4 total = 0;
  for (I4 i = 1; i <= n && i <= kMaxElements; ++i) total += npts[i - 1];
  I4 first[kMaxCaps] = {1, 0}, count[kMaxCaps] = {total, 0};
  Fit planeFit[kMaxCaps], lineFit[kMaxCaps];
  I4 made = 0;
  std::array<I4, kMaxCaps> madePointers{};
  // the planes this call defined go again when a later step fails
  const auto failAndUndo = [&](I4 s, I4 code) {
    for (I4 g = 0; g < made; ++g)
      if (planeMadeHere[std::size_t(g)]) {
        I4 e = 0;
        mbueff(madePointers[std::size_t(g)], e);
      }
    planeMadeHere = {};
    for (I4 g = 0; g < made; ++g) planes[g] = 0;
    ncap = 0;
    merge = 0;
    return fail(s, code);
  };
  const auto points = [&](I4 g) { return pts + 3 * I8(first[g] - 1); };
  // a plane fit of group g (its kind: 2 a plane, 1 the points only on a line)
  const auto fitPlane = [&](I4 g, bool onlyALineFails) -> I4 {
    Fit& f = planeFit[g];
    I4 e = 0;
    ynlalh(3, count[g], points(g), kFitOption, kFitPlane, f.kind, f.point, f.vectors, e);
    if (e == kOnlyALine && onlyALineFails) return 2;
    if (e != 0 && e != kOnlyALine) return 1;
    if (e == kOnlyALine) f.kind = kFitLine;
    return 0;
  };
  // whether group g lies on its plane fit (on the fitted line when it has only a line)
  const auto onPlane = [&](I4 g, I4& answer) {
    const Fit& f = planeFit[g];
    I4 e = 0;
    return yngcoa(3, count[g], points(g), kFitOption, f.kind, f.point, f.vectors, tol, answer, e) == 0 && e == 0;
  };
  if (mode == kMode22 || (mode == kMode10 && n == 2)) {
    ncap = 1;
    const I4 r = fitPlane(0, true);
    if (r == 2) return failAndUndo(2, kGeometric);
    if (r != 0) return failAndUndo(1, kGeometric);
    I4 answer = 0;
    if (!onPlane(0, answer)) return failAndUndo(1, kGeometric);
    if (answer == 0) return failAndUndo(3, kGeometric);
  } else {
    ncap = 2;
    if (mode == kMode20 || (mode == kMode10 && n == 4)) {
      if (fitPlane(0, false) != 0) return failAndUndo(1, kGeometric);
      if (planeFit[0].kind == kFitPlane) {
        I4 answer = 0;
        if (!onPlane(0, answer)) return failAndUndo(1, kGeometric);
        ncap = answer == 1 ? 1 : 2;
      } else if (planeFit[0].kind != kFitLine) {
        return failAndUndo(1, kGeometric);
      }
    }
    // two caps: elements 1 and 2, and elements 3 and 4, each on a plane of its own; one
    // cap keeps the fit of every sample
    if (ncap == 2) {
      first[0] = 1;
      count[0] = npts[0] + (n >= 2 ? npts[1] : 0);
      first[1] = count[0] + 1;
      count[1] = (n >= 3 ? npts[2] : 0) + (n >= 4 ? npts[3] : 0);
      for (I4 g = 0; g < 2; ++g) {
        if (fitPlane(g, false) != 0) return failAndUndo(1, kGeometric);
        I4 answer = 0;
        if (!onPlane(g, answer)) return failAndUndo(1, kGeometric);
        if (answer == 0) return failAndUndo(5, kGeometric);
      }
    }
  }
  bool straight[kMaxCaps] = {};
  for (I4 g = 0; g < ncap; ++g) {
    Fit& f = lineFit[g];
    I4 e = 0;
    ynlalh(3, count[g], points(g), kFitOption, kFitLine, f.kind, f.point, f.vectors, e);
    if (e != 0 && e != kOnlyALine) return failAndUndo(1, kGeometric);
    I4 answer = 0;
    e = 0;
    if (yngcoa(3, count[g], points(g), kFitOption, kFitLine, f.point, f.vectors, tol, answer, e) != 0 || e != 0)
      return failAndUndo(1, kGeometric);
    straight[g] = answer == 1;
  }
  for (I4 g = 0; g < ncap; ++g) {
    if (straight[g]) {
      merge = ncap == 1 ? 3 : g + 1;
      continue;
    }
    R8 normal[3] = {}, distance = 0;
    I4 e = 0;
    if (ynrchh(3, planeFit[g].point, planeFit[g].vectors, normal, distance, e) != 0 || e != 0)
      return failAndUndo(1, kGeometric);
    R8 record[rec::PlaneRecord::kWords] = {};
    if (eparmp(normal[0], normal[1], normal[2], distance, record) != 0) return failAndUndo(1, kGeometric);
    I4 pointer = iadp24(record);
    bool defined = false;
    if (pointer == 0) {
      e = 0;
      if (defpl(0, elemtype::kSharedPlane, record, pointer, e) != 0 || e != 0 || pointer == 0)
        return failAndUndo(8, e != 0 ? e : ier::kMissingOrWrongType);
      defined = true;
    }
    madePointers[std::size_t(made)] = pointer;
    planeMadeHere[std::size_t(made)] = defined;
    ++made;
    const I4 number = numberOf(pointer);
    if (number == 0) return failAndUndo(9, ier::kMissingOrWrongType);
    planes[made - 1] = number;
  }
  ncap = made;
  return 0;
}

I4 prfclo(const I4* elems, I n, cI mode, I4* faces, I nfaces, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFCLO;"};
  const R8 tol1 = blk::TOL(1);
  const I4 count = n;
  if (count < 1 || count > kMaxElements) return fail(1, ier::kMissingOrWrongType);

  // per element i (from 0; the diagonal chord at index count): its pointer, the edge
  // sampled, its sample count
  std::array<I4, kMaxElements + 1> element{}, edge{}, samples{};
  std::array<I4, kMaxCaps> planeNumber{}, planePointer{};
  std::array<bool, kMaxCaps> planeOurs{};
  std::array<std::array<I4, kMaxElements>, kMaxCaps> entry{}, capEdge{};  // element index, edge made
  std::array<I4, kMaxCaps> entries{};
  std::array<I4, 4> faceSlot{};
  I4 diagonal = 0, ncap = 0, merge = 0;
  Table sampleTable, curveTable;

  const auto undo = [&] {
    I4 e = 0;
    for (I4 c = 0; c < kMaxCaps; ++c)
      if (faceSlot[std::size_t(c)] > 0) {
        mbueff(faceSlot[std::size_t(c)], e);
        faceSlot[std::size_t(c)] = 0;
        faces[c] = 0;
      }
    for (I4 c = 0; c < kMaxCaps; ++c)
      for (I4& made : capEdge[std::size_t(c)])
        if (made != 0) {
          mbueff(made, e);
          made = 0;
        }
    if (diagonal != 0) mbueff(diagonal, e);
    diagonal = 0;
    for (I4 c = 0; c < kMaxCaps; ++c)
      if (planeOurs[std::size_t(c)] && planePointer[std::size_t(c)] > 0) mbueff(planePointer[std::size_t(c)], e);
  };
  const auto failAndUndo = [&](I4 s, I4 code) {
    undo();
    return fail(s, code);
  };

  // the boundary elements, the edges that give their samples
  I4 total = 0;
  for (I4 i = 0; i < count; ++i) {
    I4 e = 0;
    if (giucnz(elems[i], element[std::size_t(i)], e) != 0 || e != 0 || element[std::size_t(i)] == 0)
      return fail(1, ier::kMissingOrWrongType);
    I4 geometry = 0, first = 0;
    if (lecchn(elemtype::kLinkComponents, element[std::size_t(i)], 0, geometry) != 0 || geometry == 0)
      return fail(2, ier::kReadFailed);
    if (lecchn(elemtype::kLinkEdges, geometry, 0, first) != 0 || first == 0 ||
        elemtype::resolvedType(first) != elemtype::kEdge)
      return fail(3, ier::kAddressNotFound);
    edge[std::size_t(i)] = first;
    I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    if (adrare(first, length, curve, limits, limitsLength, support, kind) != kFound)
      return fail(4, ier::kAddressNotFound);
    const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
    for (I4 k = lim.firstArc; k <= lim.lastArc; ++k) {
      I4 position = 1;
      if (adrarc(blk::zoneStart(curve), k, position) != 0) return fail(4, ier::kAddressNotFound);
      const I4 m = rec::load<rec::ArcHeader>(rec::word(blk::zoneStart(curve), position)).samples;
      if (m > 0) samples[std::size_t(i)] += m;
    }
    total += samples[std::size_t(i)];
  }

  // the samples, element after element
  if (!sampleTable.take(3, 6 * total)) return fail(5, ier::kAllocationRefused);
  std::array<I4, kMaxElements> taken{};
  for (I4 i = 0, at = 0; i < count; ++i) {
    // the table does not move while prfdis writes into it
    if (prfdis(edge[std::size_t(i)], taken[std::size_t(i)], sampleTable.at<R8>(1 + 3 * I8(at)), ier) != 0)
      return fail(6, ier);
    at += taken[std::size_t(i)];
  }

  // the cap planes
  {
    I4 e = 0;
    prsclo(mode, count, taken.data(), sampleTable.at<R8>(1), ncap, planeNumber.data(), merge, e);
    if (e != 0) return fail(7, refusedOr(e, kGeometric));
    for (I4 c = 0; c < ncap; ++c) {
      planeOurs[std::size_t(c)] = planeMadeHere[std::size_t(c)];
      if (giucnz(planeNumber[std::size_t(c)], planePointer[std::size_t(c)], e) != 0 || e != 0)
        return failAndUndo(26, ier::kAddressNotFound);
    }
  }
  sampleTable.release();

  // a straight half: its two edges are merged at the end; the other half bounds the cap
  I4 rest = count;
  std::array<I4, 2> merged{};
  if (merge == 1 || merge == 2) {
    const I4 a = merge == 1 ? 0 : 2;
    if (a + 1 >= count) return failAndUndo(7, kGeometric);
    merged = {edge[std::size_t(a)], edge[std::size_t(a + 1)]};
    if (merge == 1) {
      for (I4 i = 2; i < count; ++i) {
        element[std::size_t(i - 2)] = element[std::size_t(i)];
        edge[std::size_t(i - 2)] = edge[std::size_t(i)];
      }
      rest = count - 2;
    } else {
      rest = 2;
    }
  }

  // the diagonal chord between the two cap planes, from the far ends of elements 1 and 2
  if (ncap == 2 && mode != kMode10) {
    R8 ends[2][2][3] = {};
    for (I4 i = 0; i < 2; ++i) {
      I4 geometry = 0;
      if (lecchn(elemtype::kLinkComponents, element[std::size_t(i)], 0, geometry) != 0 || geometry == 0)
        return failAndUndo(8, kGeometric);
      const I4 type = elemtype::resolvedType(geometry);
      I4 z2 = 0, l2 = 0, z3 = 0, l3 = 0, x = 0, y = 0, ly = 0;
      if (adres1(geometry, 2, z2, l2) != 0 || z2 == 0) return failAndUndo(8, kGeometric);
      if (type == kCanonical) {
        // a conic's parameters are in its own record; its plane gives the frame
        I4 plane = 0;
        recfon(geometry, plane, x);
        if (plane == 0 || adres1(plane, 2, y, ly) != 0 || y == 0) return failAndUndo(9, kGeometric);
      } else if (adres1(geometry, 3, z3, l3) != 0 || z3 == 0) {
        return failAndUndo(9, kGeometric);
      }
      I4 a1 = 0, a2 = 0;
      R8 t1 = 0, t2 = 0;
      if (mnpext(type, blk::zoneStart(z2), z3 != 0 ? blk::zoneStart(z3) : nullptr, x,
                 y != 0 ? blk::zoneStart(y) : nullptr, a1, a2, t1, t2, ends[i][0], ends[i][1]) != 0)
        return failAndUndo(10, kGeometric);
    }
    // the nearest pair of ends is the shared corner (squared distances against the
    // squared bound)
    R8 bound = 9.0 * tol1 * tol1;
    I4 shared1 = -1, shared2 = -1;
    for (I4 j = 0; j < 2; ++j)
      for (I4 k = 0; k < 2; ++k) {
        const R8 d = cadis(ends[0][j], ends[1][k]);
        if (d < bound) {
          bound = d;
          shared1 = j;
          shared2 = k;
        }
      }
    if (shared1 < 0) return failAndUndo(29, kGeometric);
    R8 limits[3] = {}, line[6] = {};
    I4 e = 0;
    if (ptptln(ends[0][1 - shared1], ends[1][1 - shared2], limits, line, e) != 0 || e != 0)
      return failAndUndo(11, refusedOr(e, kGeometric));
    if (defln(0, line, limits, 0, diagonal, e) != 0 || e != 0 || diagonal == 0) {
      diagonal = 0;
      return failAndUndo(12, refusedOr(e, kGeometric));
    }
    element[std::size_t(rest)] = diagonal;
  }

  // the curve records: every entry addressable, the projection table sized for the
  // longest (copuls writes up to twice a record's words)
  const I4 withDiagonal = rest + (diagonal != 0 ? 1 : 0);
  I4 longest = 0;
  // 0, or the failing stage with its code in `code`
  const auto address = [&](I4 i, I4& length, I4& arcs, I4& limits, I4& code) -> I4 {
    I4 synonym = 0;
    const bool isDiagonal = diagonal != 0 && i == rest;
    if (recsyn(element[std::size_t(i)], synonym) != 0 || synonym == 0) {
      code = isDiagonal ? kGeometric : ier::kAddressNotFound;
      return isDiagonal ? 13 : 16;
    }
    I4 limitsLength = 0, arcCount = 0, subtype = 0;
    const I4 answer = adrcr3(synonym, length, arcs, limits, limitsLength, arcCount, subtype);
    if (answer == kGeneralFormMissing) {
      // the curve's records are there: the host refused room for its general form
      I4 geometry = synonym, z = 0, l = 0;
      const I4 type = elemtype::resolvedType(synonym);
      if ((type == 2 || type == 3) && lecchn(elemtype::kLinkComponents, synonym, 0, geometry) != 0) geometry = 0;
      const bool there = geometry != 0 && adres1(geometry, 2, z, l) == 0 && z != 0;
      code = there ? ier::kAllocationRefused : 201;
      return isDiagonal ? 14 : 17;
    }
    if (answer != kFound) {
      code = ier::kMissingOrWrongType;
      return isDiagonal ? 15 : 18;
    }
    return 0;
  };
  for (I4 i = 0; i < withDiagonal; ++i) {
    I4 length = 0, arcs = 0, limits = 0, code = 0;
    if (const I4 s = address(i, length, arcs, limits, code); s != 0) return failAndUndo(s, code);
    if (length > longest) longest = length;
  }
  if (!curveTable.take(3, 2 * longest + 8)) return failAndUndo(19, ier::kAllocationRefused);

  // which entries bound which cap
  if (ncap == 1) {
    for (I4 i = 0; i < rest; ++i) entry[0][std::size_t(i)] = i;
    entries[0] = rest;
  } else if (ncap == 2) {
    entries[0] = 0;
    for (I4 i = 0; i < 2 && i < rest; ++i) entry[0][std::size_t(entries[0]++)] = i;
    entries[1] = 0;
    for (I4 i = 2; i < rest; ++i) entry[1][std::size_t(entries[1]++)] = i;
    if (diagonal != 0)
      for (I4 c = 0; c < 2; ++c) entry[std::size_t(c)][std::size_t(entries[std::size_t(c)]++)] = rest;
  }

  // the boundary curves projected onto the cap planes as edges
  std::array<rec::PlaneRecord, kMaxCaps> planeRecord{};
  for (I4 c = 0; c < ncap; ++c) {
    I4 z = 0, l = 0;
    if (adres1(planePointer[std::size_t(c)], 2, z, l) != 0 || z == 0) return failAndUndo(26, ier::kAddressNotFound);
    std::memcpy(&planeRecord[std::size_t(c)], blk::zoneStart(z), sizeof(rec::PlaneRecord));
    for (I4 k = 0; k < entries[std::size_t(c)]; ++k) {
      const I4 i = entry[std::size_t(c)][std::size_t(k)];
      I4 length = 0, arcs = 0, limits = 0, code = 0;
      // addressed again: the records may have moved as edges were defined
      if (const I4 s = address(i, length, arcs, limits, code); s != 0) return failAndUndo(s, code);
      std::byte* out = reinterpret_cast<std::byte*>(curveTable.at<R8>(1));
      rec::CurveLimits projected{};
      I4 status = 0;
      if (copuls(blk::zoneStart(arcs), blk::zoneStart(limits), &planeRecord[std::size_t(c)], out, &projected,
                 status) != 0 ||
          status != 1)
        return failAndUndo(20, kGeometric);
      I4 words = 0;
      lonare(out, words);
      I4 made = 0, e = 0;
      defare(words, out, &projected, planePointer[std::size_t(c)], element[std::size_t(i)], made, e);
      if (e != 0 || made == 0) return failAndUndo(21, refusedOr(e, ier::kReadFailed));
      capEdge[std::size_t(c)][std::size_t(k)] = made;
    }
  }
  curveTable.release();

  // four curves on one plane: two loops, side by side (two caps) or nested (one face)
  enum class Loops { one, twoCaps, twoLoops } loops = Loops::one;
  if (mode == kMode10 && ncap == 1 && rest == 4) {
    std::array<I4, 4> e4 = capEdge[0];
    // position of the start of edge `probe` against the loop of edges a, b
    const auto against = [&](I4 probe, I4 a, I4 b, I4 probeStage, I4 firstStage, I4 secondStage, I4& result) -> I4 {
      I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
      if (adrare(probe, length, curve, limits, limitsLength, support, kind) != kFound) return probeStage;
      I4 arc = 0, iu = 0, iv = 0;
      R8 t = 0, u = 0, v = 0;
      propan(blk::zoneStart(limits), 0.0, arc, t);
      uvare(blk::zoneStart(curve), t, arc, u, v, iu, iv);
      I4 curves[2] = {}, lims[2] = {};
      if (adrare(a, length, curves[0], lims[0], limitsLength, support, kind) != kFound) return firstStage;
      if (adrare(b, length, curves[1], lims[1], limitsLength, support, kind) != kFound) return secondStage;
      pptfap(u, v, &planeRecord[0], blk::zoneStart(1), 2, curves, lims, tol1, result);
      return 0;
    };
    const auto stageCode = [](I4 s) { return s == 23 ? kGeometric : ier::kMissingOrWrongType; };
    I4 r1 = 0;
    if (const I4 s = against(e4[2], e4[0], e4[1], 22, 23, 24, r1); s != 0) return failAndUndo(s, stageCode(s));
    if (r1 == 1) {
      I4 r2 = 0;
      if (const I4 s = against(e4[0], e4[2], e4[3], 22, 23, 24, r2); s != 0) return failAndUndo(s, stageCode(s));
      if (r2 < 0) {
        r1 = r2;
        capEdge[0] = {e4[2], e4[3], e4[0], e4[1]};
      }
    }
    loops = r1 == 1 ? Loops::twoCaps : Loops::twoLoops;
  }

  // the faces
  I4 nfaceMade = 0;
  const auto defineFace = [&](I4 slot, const I4* edges, I4 edgeCount, std::array<I2, 4> loopTable) -> I4 {
    std::vector<I4> zeros(std::size_t(edgeCount), 0), list(edges, edges + edgeCount);
    const R8 noValues[3] = {};
    I4 pointer = 0, e = 0;
    if (deffac(0, 0, edgeCount, zeros.data(), list.data(), 1, loopTable.data(), 0, 0, noValues, pointer, e) != 0 ||
        e != 0 || pointer == 0)
      return failAndUndo(25, refusedOr(e, ier::kMissingOrWrongType));
    faceSlot[std::size_t(slot)] = pointer;
    if (tovif0(pointer, 0, e) != 0 || e != 0) return failAndUndo(28, e != 0 ? e : ier::kMissingOrWrongType);
    const I4 number = numberOf(pointer);
    if (number == 0) return failAndUndo(27, ier::kMissingOrWrongType);
    faces[slot] = number;
    ++nfaceMade;
    return 0;
  };
  if (loops == Loops::twoCaps) {
    if (defineFace(0, capEdge[0].data(), 2, {1, 2, 0, 0}) != 0) return 1;
    if (defineFace(1, capEdge[0].data() + 2, 2, {1, 2, 0, 0}) != 0) return 1;
  } else if (loops == Loops::twoLoops) {
    if (defineFace(0, capEdge[0].data(), 4, {2, 2, 2, 0}) != 0) return 1;
  } else {
    for (I4 c = 0; c < ncap; ++c)
      if (defineFace(c, capEdge[std::size_t(c)].data(), entries[std::size_t(c)],
                     {1, I2(entries[std::size_t(c)]), 0, 0}) != 0)
        return 1;
  }

  if (diagonal != 0) mbures(diagonal);
  for (I4 i = 0; i < rest; ++i) mbures(element[std::size_t(i)]);

  // the straight half's two edges made one, last, so that a refused merge leaves nothing
  if (merged[0] != 0) {
    I4 first = numberOf(merged[0]), second = numberOf(merged[1]);
    if (first == 0 || second == 0) return failAndUndo(7, kGeometric);
    I4 scratch = 0, e = 0;
    if (klumgs(sobr14, first, second, 0, 1, scratch, e) != 0 || e != 0)
      return failAndUndo(30, e != 0 ? e : kGeometric);
  }
  nfaces = nfaceMade;
  n = rest;
  return 0;
}

}  // extern "C"
