// The two boxes of a loaded face, in model space (xyz, an XyzRecord) and in its support's
// parameters (uv, a VuvBox), computed once and then read from the records that I4FXYZ and
// I4FVUV name: where each box comes from (the model face, the face it was derived from,
// its boundary pieces or its support surface), the union of two faces' uv boxes, and the
// writing of uv boxes into the VUV list.

#include <cstring>

#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/edgeservices.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kPlane = 4;
constexpr I4 kVuvWords = sizeof(VuvRecord) / 8;
constexpr I4 kVuvGrowth = 50;  // records added at each growth by isgwuv

constexpr bool wantsUv(I4 mode) { return mode == 2 || mode == 3; }
constexpr bool wantsXyz(I4 mode) { return mode == 1 || mode == 3; }

// The box of everything, for a face number below 1.
constexpr VuvBox kWholeUv{1, 9999, 1, 9999, -1e10, 1e10, -1e10, 1e10};
constexpr XyzRecord kWholeXyz{-1e10f, 1e10f, -1e10f, 1e10f, -1e10f, 1e10f};

// Where a face's boxes come from: a model element (a face or the support surface), or the
// face's boundary.
struct Source {
  bool boundary = false;
  I4 element = 0;
};

// The source by the face's model face and the face it came from; 0 or the stage of the
// failure (istvxy's stages 3 to 6).
I4 decideSource(I4 face, Source& source, I4& ier) {
  const FacRecord& f = wb::fac(face);
  source = Source{};
  if (f.IFJEL > 0) {
    source.element = f.IFJEL;
    return 0;
  }
  if (f.IFJEL < 0 || f.IFJELO < 0) {
    source.boundary = true;
    return 0;
  }
  const I4 support = bt::faceSupport(face);
  if (f.IFJELO == 0) {
    if (support == 0) {
      ier = -1;
      return 3;
    }
    source.element = support;
    return 0;
  }
  // The source face serves when it lies on the face's support surface.
  I4 pointer = 0, hostIer = 0, surface = 0, type = 0, number = 0;
  if (giucnz(f.IFJELO, pointer, hostIer) != 0) {
    ier = -1;
    return 4;
  }
  if (recfon(pointer, surface, type) != 0) {
    ier = -1;
    return 5;
  }
  if (giurec(surface, number, hostIer) != 0) {
    ier = -1;
    return 6;
  }
  if (number == support && support != 0)
    source.element = f.IFJELO;
  else
    source.boundary = true;
  return 0;
}

bool below(I2 cellA, R8 fractionA, I2 cellB, R8 fractionB) {
  return cellA < cellB || (cellA == cellB && fractionA < fractionB);
}

// Widens box to hold the bounds of other.
void merge(VuvBox& box, const VuvBox& other) {
  if (below(other.I2VUMN, other.VUMIN, box.I2VUMN, box.VUMIN)) {
    box.I2VUMN = other.I2VUMN;
    box.VUMIN = other.VUMIN;
  }
  if (below(box.I2VUMX, box.VUMAX, other.I2VUMX, other.VUMAX)) {
    box.I2VUMX = other.I2VUMX;
    box.VUMAX = other.VUMAX;
  }
  if (below(other.I2VVMN, other.VVMIN, box.I2VVMN, box.VVMIN)) {
    box.I2VVMN = other.I2VVMN;
    box.VVMIN = other.VVMIN;
  }
  if (below(box.I2VVMX, box.VVMAX, other.I2VVMX, other.VVMAX)) {
    box.I2VVMX = other.I2VVMX;
    box.VVMAX = other.VVMAX;
  }
}

I4 facePoint(I4 p) { return wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PEXT : 0; }

}  // namespace

extern "C" {

I4 isgwuv(const VuvBox& boxArg, cI elementArg, I index, I ier) {
  ier = 0;
  // Read before the list grows: the box may be a record of the list itself.
  const VuvBox box = boxArg;
  const I4 element = elementArg;
  IsgListDescriptor& list = wb::isgLists.VUV;
  if (index < 0 || index > list.count) return bt::fail(ier, ier::kBadMode, 2, "ISGWUV;");
  if (index == 0) {
    if (wb::listFull(list) && !wb::growList(list, wb::grownCapacity(I8(list.count) + 1, I8(list.capacity) + kVuvGrowth), kVuvWords))
      return bt::fail(ier, ier::kAllocationRefused, 1, "ISGWUV;");
    index = ++list.count;
    wb::vuv(index) = VuvRecord{};
  }
  VuvRecord& r = wb::vuv(index);
  if (element != 0) r.IVJELF = element;
  std::memcpy(&r.box, &box, sizeof box);
  return 0;
}

I4 istwwuv(cI face, const VuvBox& box, I ier) {
  ier = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stepHundred(stage, ier), "ISTWWUV ");
    return 1;
  };
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    return failed(1);
  }
  I4 index = wb::fac(face).I4FVUV > 0 ? wb::fac(face).I4FVUV : 0;
  if (isgwuv(box, bt::faceSupport(face), index, ier) != 0) return failed(2);
  wb::fac(face).I4FVUV = index;
  return 0;
}

I4 istvuf(cI face, VuvBox& box, I ier) {
  ier = 0;
  const R8 t3 = blk::TOL(3);
  box = VuvBox{32767, 0, 32767, 0, t3, -t3, t3, -t3};
  const I4 loop = wb::exists(Entity::FAC, face) ? wb::fac(face).I4FLPR : 0;
  if (!wb::exists(Entity::LOO, loop)) return 0;
  const I4 first = wb::loo(loop).I4LAPR, nAre = wb::areTable().NBX;
  for (I4 e = first, steps = 0; e >= 1 && e <= nAre && steps < nAre && (steps == 0 || e != first); ++steps) {
    const AreRecord& a = wb::are(e);
    VuvBox edgeBox{};
    isgvua(a.I4AZM, facePoint(a.I4AEX1), facePoint(a.I4AEX2), &edgeBox, ier);
    if (ier != 0) {
      trace::failure(trace::ierHundred(ier, 1), "ISTVUF  ");
      return 1;
    }
    merge(box, edgeBox);
    e = a.I4ASUI;
  }
  return 0;
}

I4 istvfa(cI face, cI mode, XyzRecord& xyz, VuvBox& uv, I xyzRecord, I uvRecord, I ier) {
  ier = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stageThousand(stage, ier), "ISTVFA;");
    return 1;
  };
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    return failed(1);
  }
  VuvBox box{};
  const bool stored = wb::fac(face).I4FVUV > 0;
  if (stored) {
    if (isgluv(wb::fac(face).I4FVUV, box, ier) != 0) return failed(2);
  } else if (istvuf(face, box, ier) != 0) {
    return failed(1);
  }
  if (wantsUv(mode)) {
    uv = box;
    if (!stored && istwwuv(face, box, ier) != 0) return failed(3);
    uvRecord = wb::fac(face).I4FVUV;
  }
  if (wantsXyz(mode)) {
    XyzRecord b{};
    isgvfo(bt::faceSupport(face), &box, &b.xmin, ier);
    if (ier != 0) return failed(4);
    if (istwxyz(face, &b.xmin, ier) != 0) return failed(5);
    xyz = b;
    xyzRecord = wb::fac(face).I4FXYZ;
  }
  return 0;
}

I4 istvxy(cI face, cI mode, XyzRecord& xyz, VuvBox& uv, I ier) {
  ier = 0;
  auto failed = [&](I4 stage) {
    trace::failure(stage, "ISTVXY  ");
    return 1;
  };
  if (face < 1) {
    if (wantsUv(mode)) uv = kWholeUv;
    if (wantsXyz(mode)) xyz = kWholeXyz;
    return 0;
  }
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    return failed(9);
  }
  Source source;
  bool decided = false;
  I4 xyzRecord = 0, uvRecord = 0;
  if (wantsUv(mode)) {
    if (wb::fac(face).I4FVUV > 0) {
      if (isgluv(wb::fac(face).I4FVUV, uv, ier) != 0) return failed(2);
    } else {
      if (const I4 stage = decideSource(face, source, ier); stage != 0) return failed(stage);
      decided = true;
      if (source.boundary) {
        XyzRecord unused{};
        if (istvfa(face, 2, unused, uv, xyzRecord, uvRecord, ier) != 0) return failed(7);
      } else {
        I4 record = 0;
        if (isgwrv(source.element, record, &uv, ier) != 0) return failed(1);
        wb::fac(face).I4FVUV = record;  // 0 for a support surface: computed again next time
      }
    }
  }
  if (wantsXyz(mode)) {
    if (wb::fac(face).I4FXYZ > 0) {
      if (isglxy(wb::fac(face).I4FXYZ, &xyz.xmin, ier) != 0) return failed(2);
    } else {
      if (!decided)
        if (const I4 stage = decideSource(face, source, ier); stage != 0) return failed(stage);
      if (source.boundary) {
        VuvBox unused{};
        if (istvfa(face, 1, xyz, unused, xyzRecord, uvRecord, ier) != 0) return failed(8);
      } else {
        I4 record = 0;
        if (isgwrx(source.element, record, &xyz.xmin, ier) != 0) return failed(1);
        wb::fac(face).I4FXYZ = record;
      }
    }
  }
  return 0;
}

I4 istvuv(cI face, cI mode, VuvBox& uv, I ier) {
  ier = 0;
  auto failed = [&](I4 stage) {
    trace::failure(stage, "ISTVUV  ");
    return 1;
  };
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    return failed(5);
  }
  const I4 support = bt::faceSupport(face);
  bool own = mode == 1;
  if (!own) {
    if (support == 0) {
      ier = -1;
      return failed(3);
    }
    I4 pointer = 0, type = 0, subtype = 0;
    if (giucnz(support, pointer, ier) != 0) return failed(4);
    lectyp(pointer, type, subtype);
    own = type == kPlane;
  }
  if (!own) {
    // the support's whole box; a support surface gets no record
    I4 record = 0;
    if (isgwrv(support, record, &uv, ier) != 0) return failed(1);
    return 0;
  }
  FacRecord& f = wb::fac(face);
  if (f.I4FVUV > 0) return isgluv(f.I4FVUV, uv, ier) != 0 ? failed(2) : 0;
  if (f.IFJEL < 0) {
    // a face without a model face of its own: its boundary's box (a negative element would
    // ask isgwrv to store the box the caller passes, which holds nothing yet)
    XyzRecord unused{};
    I4 xyzRecord = 0, uvRecord = 0;
    return istvfa(face, 2, unused, uv, xyzRecord, uvRecord, ier) != 0 ? failed(1) : 0;
  }
  const I4 element = f.IFJEL != 0 ? f.IFJEL : f.IFJELO != 0 ? f.IFJELO : support;
  if (element == 0) {
    ier = -1;
    return failed(3);
  }
  I4 record = 0;
  if (isgwrv(element, record, &uv, ier) != 0) return failed(1);
  wb::fac(face).I4FVUV = record;
  return 0;
}

I4 istuef(cI face1, cI face2, I ier) {
  ier = 0;
  VuvBox first{}, second{};
  if (istvuv(face1, 1, first, ier) != 0) return bt::fail(ier, ier, 1, "ISTUEF  ");
  if (istvuv(face2, 1, second, ier) != 0) return bt::fail(ier, ier, 2, "ISTUEF  ");
  merge(first, second);
  const I4 before = wb::fac(face1).I4FVUV;
  wb::fac(face1).I4FVUV = 0;
  if (istwwuv(face1, first, ier) != 0) {
    wb::fac(face1).I4FVUV = before;
    return bt::fail(ier, ier, 3, "ISTUEF  ");
  }
  wb::fac(face1).I4FXYZ = 0;
  return 0;
}

}  // extern "C"
