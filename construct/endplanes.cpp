// The end plane of a profile loop (ytaig1): the loop's curves followed run by run, a run
// being the curves that lie in one plane (or on one line), the vertices where a run ends
// taken as corners, and the plane through the corners, or through every sampled point of a
// loop that never changes plane.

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

}  // extern "C"
