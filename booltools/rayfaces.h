// The faces of the domains that the ray tests of istpdo and istpdo1 keep while a caller
// holds their faces and boxes still, and istxpf for one face after another (C++ only).
#pragma once

#include <utility>
#include <vector>

#include "platform/types.h"
#include "shared/scoped.h"
#include "shared/workarea.h"
#include "workbase/records.h"

namespace bt {

// A face with the boxes istxpf tests a line against.
struct RayFace {
  I4 face = 0;
  XyzRecord xyz{};
  VuvBox uv{};
  R8 centre[3] = {0.0, 0.0, 0.0};  // of the xyz box
  R8 half[3] = {0.0, 0.0, 0.0};    // its half extents
};

// istxpf for one face after another: the same crossings, degenerate and boundary answers and
// traces, the line-hit table kept from one face to the next and freed with this.
class FaceLines {
 public:
  FaceLines() = default;
  FaceLines(const FaceLines&) = delete;
  FaceLines& operator=(const FaceLines&) = delete;
  ~FaceLines();

  I4 cross(WorkAreaDescriptor* area, const R8* point, const R8* direction, I4 face, V crossingArea,
           WorkAreaDescriptor& crossings, I4& degenerate, I4& boundary, I4& ier);

  // As cross, with the face's boxes from `known` (nullptr: read, and appended to `keep` when
  // given).
  I4 cross(WorkAreaDescriptor* area, const R8* point, const R8* direction, I4 face, V crossingArea,
           WorkAreaDescriptor& crossings, I4& degenerate, I4& boundary, const RayFace* known,
           std::vector<RayFace>* keep, I4& ier);

 private:
  I4 descriptor_[4] = {};               // isgxlf's table: handle, start, capacity, count
  std::vector<std::pair<I4, I4>> kept_;  // the hits kept of it: (hit, answer)
};

// While one is alive, a ray test keeps each face of a domain as it first meets it along the
// domain's chain, with its boxes.  A later ray skips a face whose xyz box a separating axis
// shows it surely misses (istxpf would answer no crossing) and takes the boxes of the others
// from here.  The faces of a domain stay in the chain's order; where the chain no longer
// matches, the rest is met afresh.  The faces' boxes must not change meanwhile.  The rays'
// line-hit and crossing tables are kept here too, from one point to the next.
class RayFaces : public work::ScopedCurrent<RayFaces> {
 public:
  using Face = RayFace;

  RayFaces() = default;
  ~RayFaces();

  static Face make(I4 face, const XyzRecord& xyz, const VuvBox& uv);
  // True only when the line (point, direction) misses the face's xyz box across one of the
  // axes direction x (x, y or z) by a margin far above the rounding of the line-box test;
  // false for a NaN.
  static bool surelyMisses(const Face& f, const R8* point, const R8* direction);

  // The faces kept of a domain (DOM record); nullptr outside DOM.  Valid until the next call.
  std::vector<Face>* of(I4 domain);

  FaceLines lines;
  WorkAreaDescriptor crossings{};  // of RayCrossings over the data area

 private:
  std::vector<std::vector<Face>> byDomain_;
};

}  // namespace bt
