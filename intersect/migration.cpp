// The pieces and face boxes of one support moved onto another (isgwxm): between two planes
// their curves and boxes are rewritten in the new plane's coordinates.

#include <algorithm>

#include "booltools/booltools.h"
#include "booltools/planeframe.h"
#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kCurveKind = 1;  // a curve in its support's parameters

// The curve of piece z rewritten from one plane's coordinates into the other's, through
// the caller's scratch table.  A curve held in a model element's record gets a table of
// its own, which the piece takes.  0, or the failing stage with IER set.
I4 rewriteCurve(ZblRecord& z, const isg::Support& from, const isg::Support& to, WorkTable& scratch, I& ier) {
  const I4 position = wb::curvePosition(z);
  const I4 w = lonare(blk::dataWord(position));
  if (w >= 1 && (scratch.handle == 0 || scratch.capacity < w)) {
    scratch.capacity = 2 * w;
    if (scratch.handle != 0) detes(scratch.handle);
    if (altes(blk::data().base, 3, scratch.capacity, scratch.start, scratch.handle) != 0) {
      scratch.handle = 0;
      ier = ier::kAllocationRefused;
      return 3;
    }
  }
  // toprar's descriptor runs start, handle, capacity.
  PlaneCurveTable t{scratch.start, scratch.handle, scratch.capacity};
  toprar(position, reinterpret_cast<const R8*>(from.record), reinterpret_cast<const R8*>(to.record),
         blk::data().base, t, ier);
  scratch = {t.handle, t.start, t.capacity};
  if (ier != 0) return 4;

  isg::Table own;
  if (z.IZIR == 0 && altes(blk::data().base, 3, w, own.start, own.handle) != 0) {
    ier = ier::kAllocationRefused;
    return 3;
  }
  work::copyBytes(blk::dataWord(scratch.start), I8(w) * 8, blk::dataWord(z.IZIR == 0 ? own.start : position));
  if (z.IZIR == 0) {
    z.IZIADM = own.start;
    z.IZIR = own.take();
  }
  return 0;
}

// The box of a VUV record through its four corners in the new plane's coordinates.
void rewriteBox(VuvBox& b, const bt::FrameChange& f) {
  R8 sMin = 1e20, sMax = -1e20, tMin = 1e20, tMax = -1e20;
  for (const R8 u : {b.VUMIN, b.VUMAX})
    for (const R8 v : {b.VVMIN, b.VVMAX}) {
      const R8 s = f.s(u, v), t = f.t(u, v);
      sMin = std::min(sMin, s);
      sMax = std::max(sMax, s);
      tMin = std::min(tMin, t);
      tMax = std::max(tMax, t);
    }
  b.VUMIN = sMin;
  b.VUMAX = sMax;
  b.VVMIN = tMin;
  b.VVMAX = tMax;
}

// 0, or the failing stage with IER set.
I4 migrate(I4 replacement, I4 old, WorkTable& scratch, I& ier) {
  isg::Support to, from;
  if (const I4 stage = isg::readSupportOrStage(replacement, to, 1, ier::kMissingOrWrongType, ier); stage != 0)
    return stage;
  if (const I4 stage = isg::readSupportOrStage(old, from, 1, ier::kMissingOrWrongType, ier); stage != 0)
    return stage;
  const bool planes = from.plane() && to.plane();
  const bt::FrameChange f =
      planes ? bt::FrameChange::between(reinterpret_cast<const R8*>(from.record),
                                        reinterpret_cast<const R8*>(to.record))
             : bt::FrameChange{};

  const IsgLists& l = wb::isgLists;
  for (I4 i = 1; i <= l.ZBL.count; ++i) {
    ZblRecord& z = wb::zbl(i);
    if (z.I2ZTYP != kCurveKind || z.IZFON != old) continue;
    if (planes)
      if (const I4 stage = rewriteCurve(z, from, to, scratch, ier); stage != 0) return stage;
    z.IZFON = replacement;
  }
  for (I4 i = 1; i <= l.VUV.count; ++i) {
    VuvRecord& v = wb::vuv(i);
    if (v.IVJELF != old) continue;
    if (planes) rewriteBox(v.box, f);
    v.IVJELF = replacement;
  }
  return 0;
}

}  // namespace

extern "C" {

void isgwxm(cI replacement, cI old, WorkTable& scratch, I ier) {
  ier = 0;
  WorkTable own = scratch;
  const I4 stage = migrate(replacement, old, own, ier);
  scratch = own;
  if (stage != 0) trace::failure(trace::ierHundred(ier, stage), "ISGWXM;");
}

}  // extern "C"
