// Face boxes kept in the VUV and XYZ lists for the length of an operation, and the small
// box services around them: the model box over a parameter box, the parameter box of a
// stretch, stored boxes read back and located, points of a support, a line against a box.

#include <algorithm>
#include <cstring>

#include "elements/boxes.h"
#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kVuvWords = sizeof(VuvRecord) / 8;
constexpr I4 kXyzWords = sizeof(XyzRecord) / 8;
constexpr I4 kFaceUvMode = -2;   // ytvifa: the uv box, computed, nothing stored
constexpr I4 kFaceXyzMode = -1;  // ytvifa: the xyz box, computed, nothing stored
static_assert(sizeof(VuvBox) == sizeof(rec::UvBox) && sizeof(XyzRecord) == sizeof(rec::XyzBox));

I4 listFailure(I& ier, I4 value, I4 stage, const char* name) {
  ier = value;
  trace::failure(stage, name);
  return 1;
}

// The boxes of a limited surface (its cell counts, its record's box) and of a plane (the
// model space).
rec::UvBox supportUvBox(const isg::Support& s) {
  if (s.type == elemtype::kSurface) {
    const auto head = rec::load<rec::PatchSurfaceRecord>(s.record);
    return {1, head.nu, 1, head.nv, 0.0, 1.0, 0.0, 1.0};
  }
  const R8 t3 = blk::TOL(3);
  return {1, 1, 1, 1, -t3, t3, -t3, t3};
}

rec::XyzBox supportXyzBox(const isg::Support& s) {
  if (s.type == elemtype::kSurface) return rec::load<rec::PatchSurfaceRecord>(s.record).box;
  const R4 t3 = static_cast<R4>(blk::TOL(3));
  return {-t3, t3, -t3, t3, -t3, t3};
}

// A face, limited surface or plane by number: its pointer and type; the support's zone 2
// for the two supports.  0, or the failing stage with IER set.
I4 readElement(I4 number, isg::Support& s, I& ier) {
  I4 hostIer = 0;
  switch (isg::readSupport(number, s, hostIer)) {
    case isg::SupportRead::NotConverted:
      ier = hostIer;
      return 3;
    case isg::SupportRead::NoRecord:
      if (s.type == elemtype::kSurface) {
        ier = ier::kMissingOrWrongType;
        return 6;
      }
      break;
    case isg::SupportRead::Ok:
      break;
  }
  if (s.type != elemtype::kFace && s.type != elemtype::kSurface && s.type != elemtype::kPlane) {
    ier = -1;
    return 5;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 isgwrv(cI element, I record, V box, I ier) {
  ier = 0;
  constexpr char kName[] = "ISGWRV  ";
  const bool supplied = element <= 0;
  const I4 number = supplied ? -element : element;
  isg::Support s;
  if (const I4 stage = readElement(number, s, ier); stage != 0) return listFailure(ier, ier, stage, kName);
  if (s.type != elemtype::kFace) {
    record = 0;
    const rec::UvBox uv = supportUvBox(s);
    std::memcpy(box, &uv, sizeof uv);
    return 0;
  }
  if (!supplied) {
    R4 scratch[6];  // the face read above: its pointer serves
    if (ytvifa2(number, s.pointer, kFaceUvMode, scratch, box, ier) != 0) return listFailure(ier, ier, 1, kName);
  }
  I4 support = 0, supportType = 0, supportNumber = 0, hostIer = 0;
  recfon(s.pointer, support, supportType);
  if (giurec(support, supportNumber, hostIer) != 0) return listFailure(ier, hostIer, 4, kName);
  // The box read before the list grows: it may be a record of the list itself.
  VuvBox given{};
  std::memcpy(&given, box, sizeof given);
  IsgListDescriptor& list = wb::isgLists.VUV;
  if (wb::listFull(list) && !wb::growList(list, wb::grownCapacity(I8(list.count) + 1, std::max<I8>(200, 2 * I8(list.count))), kVuvWords))
    return listFailure(ier, ier::kAllocationRefused, 2, kName);
  ++list.count;
  VuvRecord& r = wb::vuv(list.count);
  r.IVJELF = supportNumber;
  r.box = given;
  record = list.count;
  return 0;
}

I4 isgwrx(cI element, I record, R4* box, I ier) {
  ier = 0;
  constexpr char kName[] = "ISGWRX  ";
  isg::Support s;
  if (const I4 stage = readElement(element, s, ier); stage != 0) return listFailure(ier, ier, stage, kName);
  if (s.type != elemtype::kFace) {
    record = 0;
    const rec::XyzBox xyz = supportXyzBox(s);
    std::memcpy(box, &xyz, sizeof xyz);
    return 0;
  }
  rec::UvBox scratch{};
  if (ytvifa2(element, s.pointer, kFaceXyzMode, box, &scratch, ier) != 0) return listFailure(ier, ier, 1, kName);
  XyzRecord given{};  // read before the list grows, as above
  std::memcpy(&given, box, sizeof given);
  IsgListDescriptor& list = wb::isgLists.XYZ;
  if (wb::listFull(list) && !wb::growList(list, wb::grownCapacity(I8(list.count) + 1, 2 * I8(list.count) + 50), kXyzWords))
    return listFailure(ier, ier::kAllocationRefused, 2, kName);
  ++list.count;
  wb::xyz(list.count) = given;
  record = list.count;
  return 0;
}

void isgvfo(cI support, cV uvbox, R4* xyzbox, I ier) {
  ier = 0;
  auto fail = [&](I4 value, I4 stage) {
    ier = value;
    trace::failure(trace::stageThousand(stage, ier), "ISGVFO;");
  };
  I4 pointer = 0, hostIer = 0;
  if (giucnz(support, pointer, hostIer) != 0) return fail(ier::kReadFailed, 1);
  if (elemtype::resolvedType(pointer) != elemtype::kPlane) {
    toivsl(support, uvbox, xyzbox, ier);
    if (ier != 0) fail(ier, 3);
    return;
  }
  const auto uv = rec::load<rec::UvBox>(uvbox);
  const I4 uCells[2] = {uv.uCellMin, uv.uCellMax}, vCells[2] = {uv.vCellMin, uv.vCellMax};
  const R8 us[2] = {uv.uMin, uv.uMax}, vs[2] = {uv.vMin, uv.vMax};
  rec::XyzBox b{};
  bool firstCorner = true;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const I4 cells[2] = {uCells[i], vCells[j]};
      const R8 parameters[2] = {us[i], vs[j]};
      R8 p[3];
      const I4 one = 1;
      if (isgevu(support, cells, one, parameters, one, p, ier) != 0) return fail(ier::kReadFailed, 2);
      const R4 x = static_cast<R4>(p[0]), y = static_cast<R4>(p[1]), z = static_cast<R4>(p[2]);
      if (firstCorner) {
        b = {x, x, y, y, z, z};
        firstCorner = false;
        continue;
      }
      b = {std::min(b.xmin, x), std::max(b.xmax, x), std::min(b.ymin, y),
           std::max(b.ymax, y), std::min(b.zmin, z), std::max(b.zmax, z)};
    }
  const R8 t1 = blk::TOL(1);
  auto lower = [t1](R4 v) { return static_cast<R4>(R8(v) - t1); };
  auto raise = [t1](R4 v) { return static_cast<R4>(R8(v) + t1); };
  b = {lower(b.xmin), raise(b.xmax), lower(b.ymin), raise(b.ymax), lower(b.zmin), raise(b.zmax)};
  std::memcpy(xyzbox, &b, sizeof b);
}

void isgvua(cI piece, cI first, cI second, V box, I ier) {
  ier = 0;
  auto fail = [&](I4 value, I4 stage) {
    ier = value;
    trace::failure(stage, "ISGVUA;");
  };
  isg::Stretch s;
  if (const I4 stage = isg::readStretch(piece, first, second, 1, 2, 23, s, ier); stage != 0) return fail(ier, stage);
  const I4 fresh = 0;
  tovare(s.curve(), &s.limits, s.support.record, s.support.type, fresh, box, ier);
  if (ier != 0) fail(ier, 4);
}

I4 isglxy(cI record, R4* box, I ier) {
  ier = 0;
  if (!wb::listHas(wb::isgLists.XYZ, record)) return listFailure(ier, -1, 1, "ISGLXY  ");
  std::memcpy(box, &wb::xyz(record), sizeof(XyzRecord));
  return 0;
}

void isglenc(cI xyzrecord, cI vuvrecord, I xyzposition, I vuvposition, I ier) {
  ier = 0;
  const IsgLists& l = wb::isgLists;
  xyzposition = wb::listHas(l.XYZ, xyzrecord) ? l.XYZ.start + kXyzWords * (xyzrecord - 1) : 0;
  vuvposition = wb::listHas(l.VUV, vuvrecord) ? l.VUV.start + kVuvWords * (vuvrecord - 1) + 1 : 0;
}

I4 isgevu(cI support, const I4* cells, cI count, const R8* parameters, cI option, R8* points, I ier) {
  ier = 0;
  I4 hostIer = 0;
  if (ypreva(support, cells, count, parameters, option, points, hostIer) != 0) {
    ier = ier::kReadFailed;
    trace::failure(trace::ierHundred(ier, 1), "ISGEVU;");
    return 1;
  }
  return 0;
}

void isglnv(const R8* first, const R8* second, cV box, I answer, I ier) {
  ier = 0;
  R8 line[6];
  std::memcpy(line, second, 3 * sizeof(R8));
  std::memcpy(line + 3, first, 3 * sizeof(R8));
  I4 misses = 0;
  xlnvol(line, box, misses);
  answer = 1 - misses;
}

}  // extern "C"
