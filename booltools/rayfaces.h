// The faces of the domains that the ray tests of istpdo and istpdo1 keep while a caller
// holds their faces and boxes still, and istxpf for one face after another (C++ only).
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "shared/scoped.h"
#include "shared/workarea.h"
#include "workbase/records.h"

namespace bt {

// The loops of a plane face whose edges all run along straight arcs of the plane's one
// cell, as the closed polygons of their arcs' ends in the plane's parameters, each loop as
// istping walks it.  A point farther than twice TOL(2) from every side is placed by the
// polygons' winding numbers (kpolpt), the answer istping gives it; a nearer point is left
// to istping.
class FacePolygons {
 public:
  enum class State : std::int8_t { Unread, Polygons, Other };

  // Reads the face's loops: false (Other) where one is empty or not of straight arcs in
  // cell (1, 1) of a plane, or a record does not read (istping then answers, and traces).
  bool read(I4 face);
  // istping's answer for the point (u, v) of cell (1, 1): -1 inside, 1 outside, 0 within
  // the margin of a side (istping decides).  Read polygons only.
  I4 place(R8 u, R8 v) const;
  State state() const { return state_; }
  void forget() { state_ = State::Unread; }  // for another face

 private:
  // The corners of a straight edge as the loop runs it.  support: the loop's so far (0 at
  // its first edge), then the edge's piece's.
  bool addEdge(const AreRecord& a, I4& support);

  State state_ = State::Unread;
  std::vector<R8> corners_;  // (u, v) of every loop's corners, loop after loop
  std::vector<I4> counts_;   // corners per loop
  std::size_t first_ = 0;    // the loop being read: its first corner in corners_
};

// A face with the boxes istxpf tests a line against, and its loops as polygons once a hit
// needs them.
struct RayFace {
  I4 face = 0;
  XyzRecord xyz{};
  VuvBox uv{};
  R8 centre[3] = {0.0, 0.0, 0.0};  // of the xyz box
  R8 half[3] = {0.0, 0.0, 0.0};    // its half extents
  R8 size = 0.0;                   // the sum of the centre's and half extents' magnitudes
  FacePolygons polygons;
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

  // As cross, with the face's boxes and loops from `known` (nullptr: read, and appended to
  // `keep` when given).
  I4 cross(WorkAreaDescriptor* area, const R8* point, const R8* direction, I4 face, V crossingArea,
           WorkAreaDescriptor& crossings, I4& degenerate, I4& boundary, RayFace* known, std::vector<RayFace>* keep,
           I4& ier);

 private:
  I4 descriptor_[4] = {};               // isgxlf's table: handle, start, capacity, count
  std::vector<std::pair<I4, I4>> kept_;  // the hits kept of it: (hit, answer)
  FacePolygons polygons_;               // of a face not kept
};

// While one is alive, a ray test keeps each face of a domain as it first meets it along the
// domain's chain, with its boxes (and its polygons once read).  A later ray skips a face
// whose xyz box a separating axis shows it surely misses (istxpf would answer no crossing)
// and takes the boxes of the others from here.  The faces of a domain stay in the chain's
// order; where the chain no longer matches, the rest is met afresh.  The faces' boxes and
// loops must not change meanwhile.  The rays' line-hit and crossing tables are kept here
// too, from one point to the next.
class RayFaces : public work::ScopedCurrent<RayFaces> {
 public:
  using Face = RayFace;

  RayFaces() = default;
  ~RayFaces();

  static Face make(I4 face, const XyzRecord& xyz, const VuvBox& uv);

  // A line through `point` along `direction`, with the sizes its tests take.
  struct Line {
    Line(const R8* point, const R8* direction);
    R8 p[3], d[3], magnitude[3];  // magnitude: |d| by component
    R8 pointSize, margin;         // |p| summed; a billionth of |d| summed
  };
  // True only when the line misses the face's xyz box across one of the axes direction x (x,
  // y or z) by a margin far above the rounding of the line-box test (a billionth of the sizes
  // it takes, its rounding being about 1e-16 of them); false for a NaN.
  static bool surelyMisses(const Face& f, const Line& line) {
    const R8* d = line.d;
    const R8* m = line.magnitude;
    const R8* h = f.half;
    const R8 v[3] = {line.p[0] - f.centre[0], line.p[1] - f.centre[1], line.p[2] - f.centre[2]};
    const R8 margin = line.margin * (line.pointSize + f.size);
    // Axis k: d x e_k.  The line stands at s, the box spans [-r, r] about its centre.
    const R8 s[3] = {d[2] * v[1] - d[1] * v[2], d[0] * v[2] - d[2] * v[0], d[1] * v[0] - d[0] * v[1]};
    const R8 r[3] = {m[2] * h[1] + m[1] * h[2], m[2] * h[0] + m[0] * h[2], m[1] * h[0] + m[0] * h[1]};
    return std::fabs(s[0]) > r[0] + margin || std::fabs(s[1]) > r[1] + margin || std::fabs(s[2]) > r[2] + margin;
  }

  // The faces kept of a domain (DOM record); nullptr outside DOM.  Valid until the next call.
  std::vector<Face>* of(I4 domain);

  FaceLines lines;
  WorkAreaDescriptor crossings{};  // of RayCrossings over the data area

 private:
  std::vector<std::vector<Face>> byDomain_;
};

}  // namespace bt
