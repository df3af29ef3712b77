// Test models (C++, not host routines): elements made of the same records, parts, rings
// and zones as the library's own output, so that the loader and every reader see exactly
// what they expect.  Geometric records come from the record makers (geomrec.h); the
// topological records are written here.  Every builder returns element pointers; all
// elements are permanent, in CurrentModel (subtype-24 planes in SecondModel).  A refused
// creation throws std::runtime_error.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "cdb_internal.h"
#include "geomrec.h"
#include "platform/types.h"

namespace hostmodel {

using Ptr = I4;
using Words = std::vector<std::uint64_t>;
struct V3 {
  R8 x, y, z;
};
struct UV {
  R8 u, v;
};

// identity helpers
I4 num(Ptr p);
Ptr ptr(I4 number);

// ---- supports ----
Ptr plane(V3 origin, V3 u, V3 v, I4 subtype = 0);  // type 4, zone 2 = planeRecord
Ptr surface(Words grid, Words zone51 = {}, Words zone45 = {});  // type 5
Ptr surface(const geomrec::Surface& s);  // zone 2 and zone 51 of a record maker's surface

// ---- curves: a line or curve element and its geometric element, linked by 122 ----
struct Wire {
  Ptr element;
  Ptr geometry;
};
Wire line(V3 p, V3 q);                    // type 2 + 246, unit direction, limits 0..|q - p|
Wire curve(Words arcs, Words limits);     // type 3 + 247
Wire conic(Words canonical, Ptr supportPlane);  // type 3 + 248 (support part of kind 24)
Ptr point(V3 p);                          // type 1

// ---- edges ----
// Type 249 with zones 2 and 3 and the support (field and first part); joins the 124 ring
// of `ring` (a geometric element, or an earlier edge) when given.
Ptr edge(Ptr support, Words uvCurve, Words limits, Ptr ring = 0);
// A straight edge of one arc from a to b in cell (cellU, cellV) (plane coordinates on a
// plane), limits (1, 1, 0.0, 1.0).
Ptr segment(Ptr support, UV a, UV b, Ptr ring = 0, I4 cellU = 1, I4 cellV = 1);

// ---- faces, shells, solids ----
// Type 6: parts the loops' edges loop after loop, zone 2 the loop table.  The first loop
// is the outer one; all edges lie on one support.
Ptr face(const std::vector<std::vector<Ptr>>& loops, I4 subtype = 0);
// Type 13: parts the faces, zone 31 with head K (0: the values are the senses +-1.0,
// otherwise `offsets`).
Ptr skin(const std::vector<Ptr>& faces, const std::vector<int>& senses, I4 head = 0,
         const std::vector<float>& offsets = {});
// Type 7: parts the faces domain after domain (outer first), zone 2 the boundary record
// with one sense byte per face.
Ptr volume(const std::vector<std::vector<std::pair<Ptr, int>>>& domains);
// 254 (or 253) of the subtype: parts the faces, zone 2 the volume descriptor (one block per
// domain, producer 0, box of the faces' edge end points), zone 59 the skin-sense record.
Ptr vel(const std::vector<std::vector<std::pair<Ptr, int>>>& domains, I4 type = 254, I4 subtype = 0);
// A solid of type 16, 17 or 27 without parts and its exact resolved form 254/1 (the faces
// as parts of kind 22, no zone 2), joined on link 122.
Ptr solidWithForm(I4 solidType, const std::vector<Ptr>& faces);
// 253/50 with the points as parts and zone 2 the Fr0Record (their box grown by TOL(1)).
Ptr fr0(const std::vector<Ptr>& points);
// Type 12: zone 2 the composite record (the member count, then one sense bit per member,
// set for a sense -1); the members joined on link 122 in order after the contour, each a
// geometric element (246, 247, 248) in composite-member form as the library chains it (zone
// 3 of a line or general curve its three words twice, zone 2 of a canonical curve its seven
// words and words 6, 7 again, zone 3 of every edge on its 124 ring its three words twice).
// A member given as a line or curve element (type 2 or 3: a Wire's element) stands for the
// geometric element on its 122 ring, and a geometric element given with such an element
// on its ring is taken alike: the geometric element leaves that ring, since an element
// belongs to one ring of a link, and the line or curve element is erased, as the library's
// composite-curve creation erases the elements it replaces (it must not be a part of
// another element; edges that name it as their synonym keep the name).
Ptr contour(const std::vector<Ptr>& members, const std::vector<int>& senses);
// Type 255 of the subtype: parts the contours' elements, contour after contour (kind 0);
// zone 14 the words given, zero-filled as far as the record needs, with, for subtypes 4 and
// 10, the contour count at byte 144 (4) or 120 (10) and one part count per contour after it
// (rec::ContourProfile: a prism profile's option, axis and planes come with the words).
Ptr profile(I4 subtype, const std::vector<std::vector<Ptr>>& contours, Words extraZone14Words = {});
Ptr raw(const cdb::NewElement& element);

// ---- ready-made solids; closed, every face's loops running counter-clockwise about the
// outward normal, each model edge two edges (one per face use) on one geometric element,
// both running as that element does (so that one face runs it forwards and the other
// backwards) ----

// Box: faces x = x0, x = x1, y = y0, y = y1, z = z0, z = z1 (in this order), one loop of
// four straight edges each, every edge running from its lower corner to its higher
// (corners ordered by their x, y, z bits).
struct Box {
  Ptr volume;
  std::array<Ptr, 6> faces;
  std::array<Ptr, 6> planes;
  std::array<std::array<Ptr, 4>, 6> edges;  // edges[f][k]: edge k of face f's loop
  std::array<Wire, 12> wires;               // one line element + 246 per box edge
};
Box box(V3 lo, V3 hi, bool asVel = false);
// The same volume with edge `edge` of face `face` on a second plane, coincident with the
// face's own (same origin and axes): its model edge lies on another support than its face.
struct BoxWithOffPlaneEdge : Box {
  Ptr secondPlane;
};
BoxWithOffPlaneEdge boxWithOffPlaneEdge(V3 lo, V3 hi, int face, int edge);
// One planar face of 4 straight edges (a x b in the plane's coordinates), no twins.
Ptr squareFace(V3 origin, V3 u, V3 v, R8 a, R8 b);

// Cylinder solid of radius r on the axis a-b, in the form this system makes a surface closed
// in one direction: the lateral side two half faces on one 4-column patch surface (u = the
// angle from the reference direction, 2 cells for pi; v from a to b), split along the iso
// line at angle pi: half k over u in [2k, 2k + 2], its loop (side at 2k, bottom half, side
// at 2k + 2, top half) counter-clockwise in (u, v); the seam line at angle 0 and the middle
// line at angle pi each a model edge of the two halves.  The two discs lie on planes, each
// circle two half-circle model edges on their own canonical arcs (248 on subtype-24 planes).
// With twoSurfaces each half lies on a surface of its own (halfSurfaces[k]: the angles
// [k pi, (k + 1) pi], 2 x 1 cells, u over [0, 2]), the two abutting along the middle line;
// `surface` is then the whole cylinder's surface, which no face uses.
struct Cylinder {
  Ptr volume;
  std::array<Ptr, 4> faces;  // half over [0, pi], half over [pi, 2 pi], bottom (at a), top (at b)
  Ptr surface;
  std::array<Ptr, 2> halfSurfaces;  // with twoSurfaces only
  std::array<Ptr, 2> planes;  // bottom, top
  std::array<std::array<Ptr, 4>, 2> lateralEdges;  // per half, in loop order
  std::array<Ptr, 2> bottomEdges, topEdges;
  Wire seam, middle;  // the lines at angle 0 and at angle pi
  std::array<Wire, 2> bottomArcs, topArcs;  // [0, pi] and [pi, 2 pi]
};
Cylinder cylinder(V3 a, V3 b, R8 r, bool twoSurfaces = false);
// The same, by the name it had when it stood beside the one-face form.
using HalvedCylinder = Cylinder;
inline HalvedCylinder halvedCylinder(V3 a, V3 b, R8 r, bool twoSurfaces = false) {
  return cylinder(a, b, r, twoSurfaces);
}

// One half of that cylinder's lateral side alone (the angles [0, pi], u in [0, 2] of its
// 4-column surface) with each half circle two edges cut at the angle pi / 2: a face of six
// edges, counter-clockwise in (u, v) as the cylinder's halves: the seam side (downwards),
// the bottom quarters [0, pi / 2] and [pi / 2, pi], the middle side (upwards), the top
// quarters [pi / 2, pi] and [0, pi / 2] (backwards); every edge runs as its line or arc does.
struct SixEdgeHalf {
  Ptr face;
  Ptr surface;
  std::array<Ptr, 6> edges;  // in loop order
  std::array<Wire, 6> curves;  // the line or curve element of each edge, in loop order
};
SixEdgeHalf sixEdgeHalf(V3 a, V3 b, R8 r);

// Bad input, for the refusal tests: the same cylinder with its lateral side one face whose
// loop runs along both sides of its seam (the seam line used twice by that face), a form
// this system never makes and its loader refuses.
struct OneFaceCylinder {
  Ptr volume;
  std::array<Ptr, 3> faces;   // lateral, bottom (at a), top (at b)
  Ptr surface;
  std::array<Ptr, 2> planes;  // bottom, top
  std::array<Ptr, 6> lateralEdges;  // loop order: seam at 0, bottom halves, seam at 2pi, top halves
  std::array<Ptr, 2> bottomEdges, topEdges;
  Wire seam;
  std::array<Wire, 2> bottomArcs, topArcs;  // [0, pi] and [pi, 2 pi]
};
OneFaceCylinder oneFaceCylinder(V3 a, V3 b, R8 r);

// The cylinder of two surfaces (twoSurfaces) with its second half cut along the iso line u = 2 - width
// of its surface into a wide face and a strip next to the seam (width in that surface's u,
// a cell a quarter turn: the strip is width x pi r / 2 wide).  With seamCut in (0, 1) the
// seam is two model edges, cut at that fraction of the height.  Each circle is three model
// edges: [0, pi], [pi, cut angle], [cut angle, 2 pi].
struct StripCylinder {
  Ptr volume;
  std::array<Ptr, 5> faces;  // first half, wide part of the second half, strip, bottom, top
  std::array<Ptr, 2> halfSurfaces;  // [0, pi] and [pi, 2 pi], 2 x 1 cells, u over [0, 2]
  std::array<Ptr, 2> planes;        // bottom, top
  std::array<std::vector<Ptr>, 3> loops;  // the lateral faces' edges in loop order
  std::vector<Wire> seam;           // from a towards b
  Wire middle, cut;                 // the lines at angle pi and at the cut
  std::array<Wire, 3> bottomArcs, topArcs;
};
StripCylinder stripCylinder(V3 a, V3 b, R8 r, R8 width, R8 seamCut = 0);

// Bad input, as oneFaceCylinder: the one-face cylinder with each circle one closed model
// edge (a conic over 0 .. 2 pi): the lateral face a loop of four edges (seam, bottom circle,
// seam, top circle), each disc a loop of one edge.  A circle of one model edge leaves the
// lateral side no iso line to be cut along, so this solid has no two-face form.
struct OneFaceClosedCylinder {
  Ptr volume;
  std::array<Ptr, 3> faces;  // lateral, bottom (at a), top (at b)
  Ptr surface;
  std::array<Ptr, 2> planes;
  std::array<Ptr, 4> lateralEdges;  // loop order: seam at 0, bottom circle, seam at 2pi, top circle
  Ptr bottomEdge, topEdge;
  Wire seam, bottomCircle, topCircle;
};
OneFaceClosedCylinder oneFaceClosedCylinder(V3 a, V3 b, R8 r);

// Box with a through hole of radius r along z at (centre.u, centre.v) = (x, y): the six
// box faces (top and bottom with an inner loop of two half circles), and the hole's
// cylindrical side as two half faces on one surface (as the cylinder's: half k over the
// angles [k pi, (k + 1) pi] from +x, u in [2k, 2k + 2], split along the lines at angle 0
// and pi), whose surface normal points away from the axis, so that each runs clockwise in
// (u, v) and takes the sense -1 in the volume.
struct BoxWithHole {
  Ptr volume;
  std::array<Ptr, 8> faces;  // the box faces as box(), then the hole's halves over [0, pi] and [pi, 2 pi]
  std::array<Ptr, 6> planes;
  Ptr holeSurface;
};
BoxWithHole boxWithHole(V3 lo, V3 hi, UV centre, R8 r);

// Box with a disc inset in its bottom and its top about (centre.u, centre.v) = (x, y): the
// six box faces as box(), the bottom and top each with an inner loop of one closed circle
// edge (a conic over 0 .. 2 pi), and the two discs, each on its side's plane, a loop of that
// circle's other use.
struct BoxWithDiscs {
  Ptr volume;
  std::array<Ptr, 8> faces;  // the box faces as box(), then the bottom disc and the top disc
  std::array<Ptr, 6> planes;
  std::array<Wire, 2> circles;  // bottom, top
};
BoxWithDiscs boxWithDiscs(V3 lo, V3 hi, UV centre, R8 r);

// ---- a box of many faces ----
// The box lo .. hi with each of its six sides divided into n x n equal rectangles, each a
// face of four straight edges on its side's plane (one plane per side), its loop running
// counter-clockwise about the outward normal; each model edge two edges on one line element
// (the two faces' uses), both running as it does, from the lower grid point to the higher.
// n = 13 gives 1014 faces.
struct TiledBox {
  Ptr volume;
  std::vector<Ptr> faces;  // side by side in the order of box(), row by row within a side
};
TiledBox tiledBox(V3 lo, V3 hi, I4 n);
// The same with each tile on a plane element of its own, coplanar with its side and with its
// origin at the tile's lowest corner (the plane's parameters run from the tile's corner).
TiledBox tiledBoxOfPlanes(V3 lo, V3 hi, I4 n);

}  // namespace hostmodel
