// The end planes of a profile (ytaigu): the working copy made (prffac) and its lists handed
// back, and for a face of more than four curves the plane of its loop (ytaig1): the loop's
// curves followed run by run, a run being the curves that lie in one plane (or on one line),
// the vertices where a run ends taken as corners, and the plane through the corners, or
// through every sampled point of a loop that never changes plane.

#include "construct/construct.h"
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

constexpr I4 kFitOption = 274;
constexpr I4 kOnALine = 4717;
constexpr I4 kPointKind = -24;
constexpr I4 kLineFit = 1, kPlaneFit = 2;
constexpr I4 kEndPlaneSubtype = 24;
constexpr I4 kPlaneMade = 1, kCornersNotCoplanar = 2, kNoPlane = 3;
constexpr I4 kNotPlanar = 16, kGeometricRefusal = 23;

// A point or plane fit of ynlalh: the point and one (a line) or two (a plane) vectors.
struct Fit {
  R8 point[3];
  R8 vectors[6];
};

enum class Shape { Straight, Planar, Failed };

// ynlalh's plane fit of the points: a line (4717, or IER 0 with answer 1) is straight, a
// plane (IER 0, answer 2) planar; anything else failed.
Shape fitPoints(const R8* points, I4 count, Fit& fit) {
  static const I4 option = kFitOption;
  I4 answer = 0, e = 0;
  ynlalh(3, count, points, option, kPlaneFit, answer, fit.point, fit.vectors, e);
  if (e == kOnALine || (e == 0 && answer == kLineFit)) return Shape::Straight;
  if (e == 0 && answer == kPlaneFit) return Shape::Planar;
  return Shape::Failed;
}

// yngcoa: 1 every point within t of the fit (kind 1 a line, 2 a plane), 0 not, -1 failed.
I4 within(const R8* points, I4 count, const Fit& fit, I4 kind, R8 t) {
  static const I4 option = kFitOption;
  I4 answer = 0, e = 0;
  if (yngcoa(3, count, points, option, kind, fit.point, fit.vectors, t, answer, e) != 0 || e != 0) return -1;
  return answer == 1 ? 1 : 0;
}

// A list of 24-byte points over `data` (point j at item start + j).
struct PointList {
  WorkArea list{0, 0, 0, 0};

  R8* at(I4 j) const {
    return reinterpret_cast<R8*>(blk::data().base + (I8(list.start) + j - 1) * 24);
  }
  // Room for `total` points, those held kept (the table may move).
  bool reserve(I4 total) {
    if (list.capacity >= total) return true;
    I4 position = list.start + 1, handle = list.handle;
    if (altes(blk::data().base, kPointKind, total, position, handle) != 0) return false;
    list.handle = handle;
    list.start = position - 1;
    list.capacity = total;
    return true;
  }
  // Appends m points (the source must not lie in this list's table).
  bool append(const R8* points, I4 m) {
    if (!reserve(list.count + m)) return false;
    crccop(points, m * 24, at(list.count + 1));
    list.count += m;
    return true;
  }
  void release() {
    if (list.handle != 0) detes(list.handle);
    list = WorkArea{0, 0, 0, 0};
  }
  ~PointList() { release(); }
};

void copyPoint(const R8* from, R8* to) {
  for (int c = 0; c < 3; ++c) to[c] = from[c];
}

constexpr I4 kWordKind = 2;
constexpr I4 kSurfaceMembers = 4, kFacesRoom = 4, kPlainLoop = 4;
constexpr I4 kCornersNotCoplanarIer = 459, kNoPlaneIer = 458;
constexpr I4 kRingBound = 1 << 20;

// 32-bit entry k (from 1) of a list over the reference area: word start + k.
I4* entryOf(V reference, const GrowList& list, I4 k) {
  return reinterpret_cast<I4*>(static_cast<std::byte*>(reference) + (I8(list.start) + k - 1) * 4);
}

// The edge of a curve (pointer): the element its link 122 gives, then along that element's
// ring 124 to the first edge.  0 with the stage: 14 no link, 15 no edge on the ring.
I4 edgeOfCurve(I4 curve, I4& stage) {
  I4 e = 0;
  if (lecchn(elemtype::kLinkComponents, curve, 0, e) != 0 || e == 0) {
    stage = 14;
    return 0;
  }
  const I4 start = e;
  I4 cursor = 0;
  for (I4 steps = 0; steps < kRingBound; ++steps) {
    I4 next = 0;
    if (lecchn(elemtype::kLinkEdges, e, cursor, next) != 0 || next == 0 || next == start) break;
    if (elemtype::resolvedType(next) == elemtype::kEdge) return next;
    e = next;
    cursor = next;
  }
  stage = 15;
  return 0;
}

// A work table over the reference area, freed on every exit.
struct Table {
  I4 handle = 0, start = 0;
  ~Table() {
    if (handle != 0) detes(handle);
  }
};

}  // namespace

extern "C" {

void ytaig1(const I4* edges, const I4* senses, cI count, R8* corners, I cornerCount, I plane, I result, I ier) {
  static I4 stage;
  static R8 record[rec::PlaneRecord::kWords];
  stage = 0;
  ier = ier::kOk;
  plane = 0;
  result = 0;
  cornerCount = 0;
  for (R8& w : record) w = 0.0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTAIG1  "};
  const I4 n = count;
  const R8 t = blk::TOL(1);
  PointList all, run, firstRun, samples;
  Fit curveFit{}, runFit{}, scratch{};
  I4 k = 0;           // corners found
  I4 r = 0;           // points of the current run
  bool runStraight = false;
  bool accepted = true;  // the current curve's points not yet in the all-points list
  I4 pointer = 0, e = 0;
  R8 ends[6];

  for (I4 i = 1; i <= n;) {
    e = 0;
    if (giucnz(edges[i - 1], pointer, e) != 0 || e != 0 || pointer == 0) {
      fail(1, ier::kReadFailed);
      return;
    }
    samples.release();
    ytardi(edges[i - 1], blk::data().base, samples.list, e);
    if (e != 0) {
      fail(2, e);
      return;
    }
    const I4 m = samples.list.count;
    if (accepted && !all.append(samples.at(1), m)) {
      fail(3, ier::kAllocationRefused);
      return;
    }
    // the curve's points behind the run's, not counted until the curve is accepted
    if (!run.reserve(r + m)) {
      fail(4, ier::kAllocationRefused);
      return;
    }
    crccop(samples.at(1), m * 24, run.at(r + 1));

    const Shape shape = fitPoints(samples.at(1), m, curveFit);
    if (shape == Shape::Failed) {
      fail(5, ier::kMissingOrWrongType);
      return;
    }
    const bool straight = shape == Shape::Straight;
    if (!straight) {
      const I4 onPlane = within(samples.at(1), m, curveFit, kPlaneFit, t);
      if (onPlane < 0) {
        fail(6, ier::kMissingOrWrongType);
        return;
      }
      if (onPlane == 0) {
        fail(7, kNotPlanar);
        return;
      }
    }

    bool accept = true;
    if (r == 0) {
      runStraight = straight;
      if (!straight) runFit = curveFit;
    } else if (straight && runStraight) {
      const Shape joined = fitPoints(run.at(1), r + m, scratch);
      if (joined == Shape::Failed) {
        fail(8, ier::kMissingOrWrongType);
        return;
      }
      if (joined == Shape::Planar) {
        runStraight = false;
        runFit = scratch;
      }
    } else if (straight) {
      const I4 in = within(samples.at(1), m, runFit, kPlaneFit, t);
      if (in < 0) {
        fail(9, ier::kMissingOrWrongType);
        return;
      }
      accept = in == 1;
      if (accept) {
        if (fitPoints(run.at(1), r + m, scratch) != Shape::Planar) {
          fail(10, ier::kMissingOrWrongType);
          return;
        }
        runFit = scratch;
      }
    } else if (runStraight) {
      const I4 in = within(run.at(1), r, curveFit, kPlaneFit, t);
      if (in < 0) {
        fail(11, ier::kMissingOrWrongType);
        return;
      }
      accept = in == 1;
      if (accept) {
        runStraight = false;
        runFit = curveFit;
      }
    } else {
      const I4 in = within(samples.at(1), m, runFit, kPlaneFit, t);
      if (in < 0) {
        fail(12, ier::kMissingOrWrongType);
        return;
      }
      accept = in == 1;
    }

    if (accept) {
      r += m;
      run.list.count = r;
      accepted = true;
      ++i;
      continue;
    }
    // Curve i leaves the run's plane: its start vertex is a corner and it opens a new run.
    e = 0;
    if (tmnext(pointer, ends, e) != 0 || e != 0) {
      fail(13, e != 0 ? e : ier::kMissingOrWrongType);
      return;
    }
    copyPoint(senses[i - 1] == 1 ? ends : ends + 3, corners + 3 * k);
    ++k;
    if (k == 1 && !firstRun.append(run.at(1), r)) {
      fail(14, ier::kAllocationRefused);
      return;
    }
    run.release();
    r = 0;
    accepted = false;
  }

  // The closing vertex, unless the last run goes on into the first.
  if (k > 0) {
    const Shape firstShape = fitPoints(firstRun.at(1), firstRun.list.count, scratch);
    if (firstShape == Shape::Failed) {
      fail(15, ier::kMissingOrWrongType);
      return;
    }
    const I4 goesOn = within(samples.at(1), samples.list.count, scratch,
                             firstShape == Shape::Straight ? kLineFit : kPlaneFit, t);
    if (goesOn < 0) {
      fail(16, ier::kMissingOrWrongType);
      return;
    }
    if (goesOn == 0) {
      e = 0;
      if (giucnz(edges[n - 1], pointer, e) != 0 || e != 0 || pointer == 0) {
        fail(17, ier::kReadFailed);
        return;
      }
      if (tmnext(pointer, ends, e) != 0 || e != 0) {
        fail(18, e != 0 ? e : ier::kMissingOrWrongType);
        return;
      }
      const R8* candidate = senses[n - 1] == 1 ? ends + 3 : ends;
      bool known = false;
      for (I4 j = 0; j < k && !known; ++j) known = cadis(candidate, corners + 3 * j, 3) < t * t;
      if (!known) copyPoint(candidate, corners + 3 * k++);
    }
  }
  cornerCount = k;

  I4 defineStage = 0, convertStage = 0;
  if (k < 3) {
    const Shape shape = fitPoints(all.at(1), all.list.count, scratch);
    if (shape == Shape::Straight) {
      result = kNoPlane;
      return;
    }
    if (shape == Shape::Failed) {
      fail(23, ier::kMissingOrWrongType);
      return;
    }
    const I4 in = within(all.at(1), all.list.count, scratch, kPlaneFit, t);
    if (in < 0) {
      fail(24, ier::kMissingOrWrongType);
      return;
    }
    if (in == 0) {
      result = kNoPlane;
      return;
    }
    defineStage = 25;
    convertStage = 26;
  } else {
    if (fitPoints(corners, k, scratch) != Shape::Planar) {
      fail(19, kGeometricRefusal);
      return;
    }
    const I4 in = within(corners, k, scratch, kPlaneFit, t);
    if (in < 0) {
      fail(20, ier::kMissingOrWrongType);
      return;
    }
    if (in == 0) {
      result = kCornersNotCoplanar;
      return;
    }
    defineStage = 21;
    convertStage = 22;
  }

  // The plane of the fit: words 1, 4, 7 the point, 2, 5, 8 the first vector, 3, 6, 9 the second.
  for (int c = 0; c < 3; ++c) {
    record[3 * c] = scratch.point[c];
    record[3 * c + 1] = scratch.vectors[c];
    record[3 * c + 2] = scratch.vectors[3 + c];
  }
  static const std::int8_t visible = 0;
  static const I4 subtype = kEndPlaneSubtype;
  I4 made = 0;
  e = 0;
  if (defpl(visible, subtype, record, made, e) != 0 || e != 0 || made == 0) {
    fail(defineStage, ier::kMissingOrWrongType);
    return;
  }
  I4 number = 0;
  if (giurec(made, number, e) != 0 || e != 0 || number == 0) {
    I4 scratchIer = 0;
    mbueff(made, scratchIer);
    fail(convertStage, ier::kReadFailed);
    return;
  }
  plane = number;
  result = kPlaneMade;
}

void ytaigu(const R8* transformation, cI mode, cI givenSurface, cI /*spare*/, cI profile, V reference, I copy,
            GrowList& curves, GrowList& loops, GrowList& faces, I planeFlag, I planeCount, cI planeRoom, I4* planes,
            I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  planeFlag = 0;
  planeCount = 0;
  copy = 0;
  curves = GrowList{0, 0, 0, 0, kWordKind};
  loops = GrowList{0, 0, 0, 0, kWordKind};
  faces = GrowList{0, 0, 0, 0, kWordKind};
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTAIGU  "};
  I4 pointer = 0, e = 0;
  if (giucnz(profile, pointer, e) != 0 || e != 0 || pointer == 0) {
    fail(1, ier::kReadFailed);
    return;
  }
  const I4 type = elemtype::resolvedType(pointer);
  if (type == elemtype::kSkin) {
    stage = 9;
    trace::failure(trace::stageThousand(stage, 0), "YTAIGU  ");
    return;
  }
  if (type != elemtype::kFace && type != elemtype::kSurface) return;
  I4 n = kSurfaceMembers, faceLoops = 0;
  if (type == elemtype::kFace) {
    I4 length = 0, record = 0, support = 0, kind = 0;
    if (adrfac(pointer, length, record, n, support, kind) != 1) {
      fail(2, ier::kMissingOrWrongType);
      return;
    }
    faceLoops = rec::FaceLoopTable::loops(blk::zoneStart(record));
    if (faceLoops > 1) {
      fail(3, 23);
      return;
    }
  }
  // The lists' table: room for 2n curves, the loop's member count, four faces.
  I4 position = 1, handle = 0;
  if (altes(reference, kWordKind, 2 * n + 5, position, handle) != 0) {
    fail(4, ier::kAllocationRefused);
    return;
  }
  curves.handle = handle;
  curves.start = position - 1;
  curves.capacity = 2 * n;
  loops.start = curves.start + 2 * n;
  loops.capacity = 1;
  faces.start = loops.start + 1;
  faces.capacity = kFacesRoom;
  prffac(givenSurface, transformation, mode, profile, entryOf(reference, curves, 1), curves.count,
         entryOf(reference, faces, 1), faces.count, e);
  if (e != 0) {
    fail(8, e);
    return;
  }
  loops.count = faceLoops;
  *entryOf(reference, loops, 1) = curves.count;
  if (type == elemtype::kFace) {
    copy = *entryOf(reference, faces, 1);
  } else {
    I4 face = 0, support = 0, supportType = 0, number = 0;
    if (giucnz(*entryOf(reference, faces, 1), face, e) != 0 || e != 0 || face == 0) {
      fail(21, ier::kReadFailed);
      return;
    }
    recfon(face, support, supportType);
    if (giurec(support, number, e) != 0 || e != 0 || number == 0) {
      fail(22, ier::kReadFailed);
      return;
    }
    copy = number;
  }
  if (type == elemtype::kSurface || n <= kPlainLoop) return;

  // Loops of more than four curves: the plane of each.
  const I4 m = curves.count;
  Table words, points;
  position = 1;
  handle = 0;
  if (altes(reference, kWordKind, 2 * m, position, handle) != 0) {
    fail(10, ier::kAllocationRefused);
    return;
  }
  words.handle = handle;
  words.start = position - 1;
  position = 1;
  handle = 0;
  if (altes(blk::data().base, kPointKind, 2 * m, position, handle) != 0) {
    fail(11, ier::kAllocationRefused);
    return;
  }
  points.handle = handle;
  points.start = position - 1;
  // word k of the table: the first half the curves' pointers, then their senses; the
  // second half the pointers again, then the edges' numbers
  const auto word = [&](I4 k) -> I4& {
    return *reinterpret_cast<I4*>(static_cast<std::byte*>(reference) + (I8(words.start) + k - 1) * 4);
  };
  const R8 t = blk::TOL(1);
  for (I4 l = 1, o = 0; l <= loops.count; ++l) {
    const I4 count = *entryOf(reference, loops, l);
    if (count < 0 || count > m - o) {
      fail(12, ier::kReadFailed);
      return;
    }
    for (I4 j = 1; j <= count; ++j) {
      I4 curve = 0;
      if (giucnz(*entryOf(reference, curves, o + j), curve, e) != 0 || e != 0 || curve == 0) {
        fail(12, ier::kReadFailed);
        return;
      }
      word(o + j) = curve;
      word(m + o + j) = curve;
    }
    if (count > 0) {
      sensco(&word(m + o + 1), count, &word(o + 1), t, e);
      if (e != 0) {
        fail(13, e);
        return;
      }
    }
    for (I4 j = 1; j <= count; ++j) {
      I4 edgeStage = 0, number = 0;
      const I4 edge = edgeOfCurve(word(m + o + j), edgeStage);
      if (edge == 0) {
        fail(edgeStage, ier::kAddressNotFound);
        return;
      }
      if (giurec(edge, number, e) != 0 || e != 0 || number == 0) {
        fail(16, ier::kReadFailed);
        return;
      }
      word(m + o + j) = number;
    }
    o += count;
  }
  R8* corners = reinterpret_cast<R8*>(blk::data().base + I8(points.start) * 24);
  for (I4 l = 1, o = 0; l <= loops.count; ++l) {
    const I4 count = *entryOf(reference, loops, l);
    if (planeCount >= planeRoom) {
      fail(18, 23);
      return;
    }
    I4 cornerCount = 0, result = 0;
    ytaig1(&word(m + o + 1), &word(o + 1), count, corners, cornerCount, planes[planeCount], result, e);
    if (e != 0) {
      fail(17, e);
      return;
    }
    if (result == kCornersNotCoplanar) {
      planeFlag = 2;
      fail(19, kCornersNotCoplanarIer);
      return;
    }
    if (result != kPlaneMade) {
      planeFlag = 2;
      fail(20, kNoPlaneIer);
      return;
    }
    planeFlag = 1;
    ++planeCount;
    o += count;
  }
}

}  // extern "C"
