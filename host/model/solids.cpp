// Ready-made solids: box, single square face, cylinders, box with a through hole, box with
// disc insets, tiled boxes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "geometry/eval.h"
#include "model/internal.h"
#include "testmodel.h"

namespace hostmodel {

using detail::p3;
using geo::add;
using geo::scale;
using rec::Point3;

namespace {

constexpr R8 kPi = std::numbers::pi;

V3 v3(const Point3& p) { return {p[0], p[1], p[2]}; }

Words storedZone(Ptr element, I4 zone) {
  I4 length = 0;
  const std::byte* z = cdb::zone(element, zone, length);
  if (!z || length <= 0) throw std::logic_error("hostmodel: zone missing");
  Words w(std::size_t(length), 0);
  std::memcpy(w.data(), z, w.size() * 8);
  return w;
}

// The edge on a plane along the circle centre + r(cos th e1 + sin th e2), th from theta0
// to theta1, on the 124 ring of `ring`.
Ptr circleEdge(Ptr planePtr, Point3 centre, Point3 e1, Point3 e2, R8 r, R8 theta0, R8 theta1, Ptr ring) {
  const Words plane = storedZone(planePtr, 2);
  const auto arcs = geomrec::planeCircleArcs(rec::load<rec::PlaneRecord>(plane.data()), centre, e1, e2, r, theta0, theta1);
  return edge(planePtr, geomrec::uvCurve(arcs, plane.data(), geo::kPlane),
              geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0), ring);
}

// A round: the cylinder surface of a post or a hole from a to b, its seam line (at angle
// 0) and its two circles as half-circle arcs [0, pi], [pi, 2 pi] at a and at b.
struct Round {
  Point3 a, b, e1, e2;
  R8 r;
  Ptr surface;
  Words grid;
  I4 nu, nv;
  Wire seam;
  std::array<Wire, 2> bottomArcs, topArcs;
};

Wire halfCircle(Point3 centre, Point3 e1, Point3 e2, R8 r, R8 theta0, R8 theta1) {
  const Ptr support = plane(v3(centre), v3(e1), v3(e2), 24);
  return conic(geomrec::canonicalRecord(0.0, 0.0, 0.0, r, 0.0, theta0, theta1), support);
}

Round makeRound(Point3 a, Point3 b, R8 r, Point3 reference) {
  Round round;
  round.a = a;
  round.b = b;
  round.r = r;
  const geomrec::Surface s = geomrec::cylinder(a, b, r, 0.0, 2 * kPi, reference);
  round.grid = s.grid;
  const auto head = rec::load<rec::PatchSurfaceRecord>(s.grid.data());
  round.nu = head.nu;
  round.nv = head.nv;
  const Point3 axis = *geo::unit(geo::sub(b, a));
  round.e1 = geomrec::normalTo(axis, reference);
  round.e2 = geo::cross(axis, round.e1);
  round.surface = surface(s);
  round.seam = line(v3(add(a, scale(round.e1, r))), v3(add(b, scale(round.e1, r))));
  for (int k = 0; k < 2; ++k) {
    round.bottomArcs[std::size_t(k)] = halfCircle(a, round.e1, round.e2, r, k * kPi, (k + 1) * kPi);
    round.topArcs[std::size_t(k)] = halfCircle(b, round.e1, round.e2, r, k * kPi, (k + 1) * kPi);
  }
  return round;
}

// The line of a round at angle pi, from a's side to b's.
Wire middleLine(const Round& round) {
  return line(v3(add(round.a, scale(round.e1, -round.r))), v3(add(round.b, scale(round.e1, -round.r))));
}

// The straight edge from `from` to `to` in the global parameters (U in 0..nu, V in 0..nv)
// of a round's surface, one arc per cell it crosses; from and to share U or V.
Ptr isoEdge(const Round& round, UV from, UV to, Ptr ring) {
  const bool alongU = from.v == to.v;
  if (!alongU && from.u != to.u) throw std::logic_error("hostmodel: iso edges only");
  const R8 s0 = alongU ? from.u : from.v, s1 = alongU ? to.u : to.v;
  const R8 fixed = alongU ? from.v : from.u;
  const I4 nFixed = alongU ? round.nv : round.nu, nMoving = alongU ? round.nu : round.nv;
  const I4 fixedCell = std::clamp<I4>(I4(std::floor(fixed)) + 1, 1, nFixed);
  const R8 fixedLocal = fixed - (fixedCell - 1);
  std::vector<R8> cuts{s0};
  if (s1 > s0)
    for (R8 c = std::floor(s0) + 1; c < s1; c += 1) cuts.push_back(c);
  else
    for (R8 c = std::ceil(s0) - 1; c > s1; c -= 1) cuts.push_back(c);
  cuts.push_back(s1);
  std::vector<geomrec::UvPolyArc> arcs;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const R8 lowest = std::min(cuts[k], cuts[k + 1]);
    const I4 cell = std::clamp<I4>(I4(std::floor(lowest)) + 1, 1, nMoving);
    const R8 l0 = cuts[k] - (cell - 1), l1 = cuts[k + 1] - (cell - 1);
    geomrec::UvPolyArc arc;
    if (alongU) {
      arc = {cell, fixedCell, {l0, l1 - l0}, {fixedLocal, 0.0}};
    } else {
      arc = {fixedCell, cell, {fixedLocal, 0.0}, {l0, l1 - l0}};
    }
    arcs.push_back(std::move(arc));
  }
  return edge(round.surface, geomrec::uvCurve(arcs, round.grid.data(), geo::kLimitedSurface),
              geomrec::edgeLimits(1, I4(arcs.size()), 0.0, 1.0), ring);
}

// The round's two halves, angles [0, pi] and [pi, 2 pi], each on a surface of its own (2 x 1
// cells, u over [0, 2]).
std::array<Round, 2> halfRounds(const Round& round) {
  std::array<Round, 2> halves{round, round};
  for (std::size_t k = 0; k < 2; ++k) {
    const geomrec::Surface s = geomrec::cylinder(round.a, round.b, round.r, R8(k) * kPi, R8(k + 1) * kPi, round.e1);
    halves[k].grid = s.grid;
    const auto head = rec::load<rec::PatchSurfaceRecord>(s.grid.data());
    halves[k].nu = head.nu;
    halves[k].nv = head.nv;
    halves[k].surface = surface(s);
  }
  return halves;
}

// The two discs closing a round at a (bottom) and b (top), each a loop of two half-circle
// edges on the round's arcs.
struct Discs {
  std::array<Ptr, 2> faces, planes;
  std::array<Ptr, 2> bottomEdges, topEdges;
};

Discs discs(const Round& round) {
  Discs out{};
  const R8 r = round.r;
  // bottom disc: normal -axis = e2 x e1; its edges run with the angle increasing, clockwise
  // in the plane's parameters, so that the loader turns its loop round
  out.planes[0] = plane(v3(round.a), v3(round.e2), v3(round.e1));
  out.bottomEdges = {circleEdge(out.planes[0], round.a, round.e1, round.e2, r, kPi, 2 * kPi, round.bottomArcs[1].geometry),
                     circleEdge(out.planes[0], round.a, round.e1, round.e2, r, 0, kPi, round.bottomArcs[0].geometry)};
  out.faces[0] = face({{out.bottomEdges[0], out.bottomEdges[1]}});
  // top disc: normal +axis = e1 x e2; angle increasing
  out.planes[1] = plane(v3(round.b), v3(round.e1), v3(round.e2));
  out.topEdges = {circleEdge(out.planes[1], round.b, round.e1, round.e2, r, 0, kPi, round.topArcs[0].geometry),
                  circleEdge(out.planes[1], round.b, round.e1, round.e2, r, kPi, 2 * kPi, round.topArcs[1].geometry)};
  out.faces[1] = face({{out.topEdges[0], out.topEdges[1]}});
  return out;
}

// The six faces of a box, optionally with an inner loop on the bottom (z = z0, face 4) and
// the top (z = z1, face 5): `inner`(face, its plane) gives that loop's edges.
using InnerLoop = std::function<std::vector<Ptr>(std::size_t face, Ptr plane)>;
struct BoxFaces {
  std::array<Ptr, 6> faces;
  std::array<Ptr, 6> planes;
  std::array<std::array<Ptr, 4>, 6> edges;
  std::array<Wire, 12> wires;
  Ptr secondPlane = 0;
};

// Edge `edge` of face `face` laid on a second plane, a copy of the face's own.
struct OffPlaneEdge {
  int face;
  int edge;
};

BoxFaces boxFaces(V3 lo, V3 hi, const InnerLoop& inner, const OffPlaneEdge* off = nullptr) {
  if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) throw std::invalid_argument("hostmodel::box: lo < hi");
  const R8 dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
  struct Frame {
    V3 origin, u, v;
    R8 a, b;
  };
  const Frame frames[6] = {
      {{lo.x, lo.y, lo.z}, {0, 0, 1}, {0, 1, 0}, dz, dy},  // x = x0, normal -x
      {{hi.x, lo.y, lo.z}, {0, 1, 0}, {0, 0, 1}, dy, dz},  // x = x1, +x
      {{lo.x, lo.y, lo.z}, {1, 0, 0}, {0, 0, 1}, dx, dz},  // y = y0, -y
      {{lo.x, hi.y, lo.z}, {0, 0, 1}, {1, 0, 0}, dz, dx},  // y = y1, +y
      {{lo.x, lo.y, lo.z}, {0, 1, 0}, {1, 0, 0}, dy, dx},  // z = z0, -z
      {{lo.x, lo.y, hi.z}, {1, 0, 0}, {0, 1, 0}, dx, dy},  // z = z1, +z
  };
  BoxFaces out{};
  // corners numbered by their (x, y, z) bits; wire w joins corners lower < higher
  std::array<std::array<I4, 8>, 8> wireOf{};
  I4 w = 0;
  for (const I4 bit : {1, 2, 4})
    for (I4 c = 0; c < 8; ++c)
      if (!(c & bit)) {
        const V3 p{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
        const I4 d = c | bit;
        const V3 q{d & 1 ? hi.x : lo.x, d & 2 ? hi.y : lo.y, d & 4 ? hi.z : lo.z};
        out.wires[std::size_t(w)] = line(p, q);
        wireOf[std::size_t(c)][std::size_t(d)] = wireOf[std::size_t(d)][std::size_t(c)] = w;
        ++w;
      }
  auto cornerOf = [&](const Point3& p) {
    I4 c = 0;
    if (std::fabs(p[0] - hi.x) < std::fabs(p[0] - lo.x)) c |= 1;
    if (std::fabs(p[1] - hi.y) < std::fabs(p[1] - lo.y)) c |= 2;
    if (std::fabs(p[2] - hi.z) < std::fabs(p[2] - lo.z)) c |= 4;
    return c;
  };
  for (std::size_t f = 0; f < 6; ++f) {
    const Frame& fr = frames[f];
    out.planes[f] = plane(fr.origin, fr.u, fr.v);
    if (off && std::size_t(off->face) == f) out.secondPlane = plane(fr.origin, fr.u, fr.v);
    const UV uv[4] = {{0, 0}, {fr.a, 0}, {fr.a, fr.b}, {0, fr.b}};
    I4 corner[4];
    for (int k = 0; k < 4; ++k)
      corner[k] = cornerOf(add(add(p3(fr.origin), scale(p3(fr.u), uv[k].u)), scale(p3(fr.v), uv[k].v)));
    std::vector<std::vector<Ptr>> loops(1);
    for (int k = 0; k < 4; ++k) {
      const int from = k, to = (k + 1) % 4;
      const Wire& wire = out.wires[std::size_t(wireOf[std::size_t(corner[from])][std::size_t(corner[to])])];
      // the edge runs as its wire does, from the lower corner to the higher
      const bool along = corner[from] < corner[to];
      const bool second = off && std::size_t(off->face) == f && off->edge == k;
      out.edges[f][std::size_t(k)] = segment(second ? out.secondPlane : out.planes[f], uv[along ? from : to],
                                             uv[along ? to : from], wire.geometry);
      loops[0].push_back(out.edges[f][std::size_t(k)]);
    }
    if (inner && (f == 4 || f == 5)) loops.push_back(inner(f, out.planes[f]));
    out.faces[f] = face(loops);
  }
  return out;
}

std::vector<std::vector<std::pair<Ptr, int>>> oneDomain(const std::vector<std::pair<Ptr, int>>& faces) {
  return {faces};
}

}  // namespace

Box box(V3 lo, V3 hi, bool asVel) {
  const BoxFaces b = boxFaces(lo, hi, {});
  std::vector<std::pair<Ptr, int>> faces;
  for (const Ptr f : b.faces) faces.emplace_back(f, 1);
  Box out{};
  out.volume = asVel ? vel(oneDomain(faces)) : volume(oneDomain(faces));
  out.faces = b.faces;
  out.planes = b.planes;
  out.edges = b.edges;
  out.wires = b.wires;
  return out;
}

BoxWithOffPlaneEdge boxWithOffPlaneEdge(V3 lo, V3 hi, int face, int edge) {
  if (face < 0 || face > 5 || edge < 0 || edge > 3) throw std::invalid_argument("hostmodel::boxWithOffPlaneEdge");
  const OffPlaneEdge off{face, edge};
  const BoxFaces b = boxFaces(lo, hi, {}, &off);
  std::vector<std::pair<Ptr, int>> faces;
  for (const Ptr f : b.faces) faces.emplace_back(f, 1);
  BoxWithOffPlaneEdge out{};
  out.volume = volume(oneDomain(faces));
  out.faces = b.faces;
  out.planes = b.planes;
  out.edges = b.edges;
  out.wires = b.wires;
  out.secondPlane = b.secondPlane;
  return out;
}

Ptr squareFace(V3 origin, V3 u, V3 v, R8 a, R8 b) {
  const Ptr support = plane(origin, u, v);
  const UV c[4] = {{0, 0}, {a, 0}, {a, b}, {0, b}};
  std::vector<Ptr> loop;
  for (int k = 0; k < 4; ++k) loop.push_back(segment(support, c[k], c[(k + 1) % 4]));
  return face({loop});
}

OneFaceCylinder oneFaceCylinder(V3 a, V3 b, R8 r) {
  if (!(r > 0)) throw std::invalid_argument("hostmodel::oneFaceCylinder: radius");
  const Round round = makeRound(p3(a), p3(b), r, {});
  OneFaceCylinder out{};
  out.surface = round.surface;
  out.seam = round.seam;
  out.bottomArcs = round.bottomArcs;
  out.topArcs = round.topArcs;
  // lateral face: counter-clockwise in (u, v), so about the outward normal Su x Sv
  // (starting with the seam, so that the first two edges meet at one end only); every edge
  // runs as its seam or arc does (v, angle increasing)
  out.lateralEdges = {isoEdge(round, {0, 0}, {0, 1}, round.seam.geometry),
                      isoEdge(round, {0, 0}, {2, 0}, round.bottomArcs[0].geometry),
                      isoEdge(round, {2, 0}, {4, 0}, round.bottomArcs[1].geometry),
                      isoEdge(round, {4, 0}, {4, 1}, round.seam.geometry),
                      isoEdge(round, {2, 1}, {4, 1}, round.topArcs[1].geometry),
                      isoEdge(round, {0, 1}, {2, 1}, round.topArcs[0].geometry)};
  out.faces[0] = face({std::vector<Ptr>(out.lateralEdges.begin(), out.lateralEdges.end())});
  const Discs d = discs(round);
  out.planes = d.planes;
  out.bottomEdges = d.bottomEdges;
  out.topEdges = d.topEdges;
  out.faces[1] = d.faces[0];
  out.faces[2] = d.faces[1];
  out.volume = volume(oneDomain({{out.faces[0], 1}, {out.faces[1], 1}, {out.faces[2], 1}}));
  return out;
}

Cylinder cylinder(V3 a, V3 b, R8 r, bool twoSurfaces) {
  if (!(r > 0)) throw std::invalid_argument("hostmodel::cylinder: radius");
  const Round round = makeRound(p3(a), p3(b), r, {});
  Cylinder out{};
  out.surface = round.surface;
  out.seam = round.seam;
  out.middle = middleLine(round);
  out.bottomArcs = round.bottomArcs;
  out.topArcs = round.topArcs;
  // each half counter-clockwise in (u, v), starting with its side at the lower u; every
  // edge runs as its line or arc does (v, angle increasing)
  std::array<Round, 2> halves{round, round};
  std::array<R8, 2> lowU{0, R8(round.nu) / 2};
  if (twoSurfaces) {
    halves = halfRounds(round);
    out.halfSurfaces = {halves[0].surface, halves[1].surface};
    lowU[1] = 0;
  }
  const std::array<Ptr, 2> sides0{round.seam.geometry, out.middle.geometry};
  const std::array<Ptr, 2> sides1{out.middle.geometry, round.seam.geometry};
  for (std::size_t k = 0; k < 2; ++k) {
    const Round& h = halves[k];
    const R8 u0 = lowU[k], u1 = twoSurfaces ? R8(h.nu) : u0 + R8(round.nu) / 2;
    out.lateralEdges[k] = {isoEdge(h, {u0, 0}, {u0, 1}, sides0[k]),
                           isoEdge(h, {u0, 0}, {u1, 0}, round.bottomArcs[k].geometry),
                           isoEdge(h, {u1, 0}, {u1, 1}, sides1[k]),
                           isoEdge(h, {u0, 1}, {u1, 1}, round.topArcs[k].geometry)};
  }
  for (std::size_t k = 0; k < 2; ++k)
    out.faces[k] = face({std::vector<Ptr>(out.lateralEdges[k].begin(), out.lateralEdges[k].end())});
  const Discs d = discs(round);
  out.planes = d.planes;
  out.bottomEdges = d.bottomEdges;
  out.topEdges = d.topEdges;
  out.faces[2] = d.faces[0];
  out.faces[3] = d.faces[1];
  out.volume = volume(oneDomain({{out.faces[0], 1}, {out.faces[1], 1}, {out.faces[2], 1}, {out.faces[3], 1}}));
  return out;
}

SixEdgeHalf sixEdgeHalf(V3 a, V3 b, R8 r) {
  if (!(r > 0)) throw std::invalid_argument("hostmodel::sixEdgeHalf: radius");
  const Round round = makeRound(p3(a), p3(b), r, {});
  const Wire middle = middleLine(round);
  const auto arc = [&](const Point3& centre, R8 from) {
    return halfCircle(centre, round.e1, round.e2, r, from, from + kPi / 2);
  };
  const std::array<Wire, 2> bottom{arc(round.a, 0), arc(round.a, kPi / 2)}, top{arc(round.b, 0), arc(round.b, kPi / 2)};
  const R8 mid = R8(round.nu) / 4, end = R8(round.nu) / 2;
  SixEdgeHalf out{};
  out.surface = round.surface;
  out.curves = {round.seam, bottom[0], bottom[1], middle, top[1], top[0]};
  out.edges = {isoEdge(round, {0, 0}, {0, 1}, round.seam.geometry),
               isoEdge(round, {0, 0}, {mid, 0}, bottom[0].geometry),
               isoEdge(round, {mid, 0}, {end, 0}, bottom[1].geometry),
               isoEdge(round, {end, 0}, {end, 1}, middle.geometry),
               isoEdge(round, {mid, 1}, {end, 1}, top[1].geometry),
               isoEdge(round, {0, 1}, {mid, 1}, top[0].geometry)};
  out.face = face({std::vector<Ptr>(out.edges.begin(), out.edges.end())});
  return out;
}

OneFaceClosedCylinder oneFaceClosedCylinder(V3 a, V3 b, R8 r) {
  if (!(r > 0)) throw std::invalid_argument("hostmodel::oneFaceClosedCylinder: radius");
  Round round = makeRound(p3(a), p3(b), r, {});
  OneFaceClosedCylinder out{};
  out.surface = round.surface;
  out.seam = round.seam;
  out.bottomCircle = halfCircle(round.a, round.e1, round.e2, r, 0, 2 * kPi);
  out.topCircle = halfCircle(round.b, round.e1, round.e2, r, 0, 2 * kPi);
  // lateral face: seam, bottom circle, seam, top circle, counter-clockwise in (u, v); each
  // edge runs as its seam or circle does
  out.lateralEdges = {isoEdge(round, {0, 0}, {0, 1}, round.seam.geometry),
                      isoEdge(round, {0, 0}, {4, 0}, out.bottomCircle.geometry),
                      isoEdge(round, {4, 0}, {4, 1}, round.seam.geometry),
                      isoEdge(round, {0, 1}, {4, 1}, out.topCircle.geometry)};
  out.faces[0] = face({std::vector<Ptr>(out.lateralEdges.begin(), out.lateralEdges.end())});
  out.planes[0] = plane(a, v3(round.e2), v3(round.e1));
  out.bottomEdge = circleEdge(out.planes[0], round.a, round.e1, round.e2, r, 0, 2 * kPi, out.bottomCircle.geometry);
  out.faces[1] = face({{out.bottomEdge}});
  out.planes[1] = plane(b, v3(round.e1), v3(round.e2));
  out.topEdge = circleEdge(out.planes[1], round.b, round.e1, round.e2, r, 0, 2 * kPi, out.topCircle.geometry);
  out.faces[2] = face({{out.topEdge}});
  out.volume = volume(oneDomain({{out.faces[0], 1}, {out.faces[1], 1}, {out.faces[2], 1}}));
  return out;
}

StripCylinder stripCylinder(V3 a, V3 b, R8 r, R8 width, R8 seamCut) {
  if (!(r > 0)) throw std::invalid_argument("hostmodel::stripCylinder: radius");
  if (!(width > 0 && width < 2)) throw std::invalid_argument("hostmodel::stripCylinder: width");
  if (!(seamCut >= 0 && seamCut < 1)) throw std::invalid_argument("hostmodel::stripCylinder: seam cut");
  const Round round = makeRound(p3(a), p3(b), r, {});
  StripCylinder out{};
  const std::array<Round, 2> halves = halfRounds(round);
  out.halfSurfaces = {halves[0].surface, halves[1].surface};
  const R8 cut = 2 - width;                  // the strip's side in the second half's u
  const R8 cutAngle = kPi + cut * kPi / 2;   // and its angle
  auto sideLine = [&](R8 angle, R8 from, R8 to) {
    const Point3 foot = add(round.a, add(scale(round.e1, r * std::cos(angle)), scale(round.e2, r * std::sin(angle))));
    const Point3 axis = geo::sub(round.b, round.a);
    return line(v3(add(foot, scale(axis, from))), v3(add(foot, scale(axis, to))));
  };
  out.middle = sideLine(kPi, 0, 1);
  out.cut = sideLine(cutAngle, 0, 1);
  if (seamCut > 0)
    out.seam = {sideLine(0, 0, seamCut), sideLine(0, seamCut, 1)};
  else
    out.seam = {sideLine(0, 0, 1)};
  const R8 angles[4] = {0, kPi, cutAngle, 2 * kPi};
  for (std::size_t k = 0; k < 3; ++k) {
    out.bottomArcs[k] = halfCircle(round.a, round.e1, round.e2, r, angles[k], angles[k + 1]);
    out.topArcs[k] = halfCircle(round.b, round.e1, round.e2, r, angles[k], angles[k + 1]);
  }
  // the seam's edges at u on half h, from v 0 upwards
  auto seamEdges = [&](const Round& h, R8 u) {
    std::vector<Ptr> edges;
    const R8 ends[3] = {0, seamCut, 1};
    const std::size_t n = out.seam.size();
    for (std::size_t k = 0; k < n; ++k)
      edges.push_back(isoEdge(h, {u, n == 1 ? 0 : ends[k]}, {u, n == 1 ? 1 : ends[k + 1]}, out.seam[k].geometry));
    return edges;
  };
  // each face counter-clockwise in (u, v), its edges listed round the loop from its side at
  // the lower u; every edge runs as its line or arc does (v, angle increasing)
  auto lateral = [&](const Round& h, R8 u0, R8 u1, std::size_t arc, std::vector<Ptr> low, std::vector<Ptr> high) {
    std::vector<Ptr> loop(low.rbegin(), low.rend());
    loop.push_back(isoEdge(h, {u0, 0}, {u1, 0}, out.bottomArcs[arc].geometry));
    loop.insert(loop.end(), high.begin(), high.end());
    loop.push_back(isoEdge(h, {u0, 1}, {u1, 1}, out.topArcs[arc].geometry));
    return loop;
  };
  out.loops[0] = lateral(halves[0], 0, 2, 0, seamEdges(halves[0], 0), {isoEdge(halves[0], {2, 0}, {2, 1}, out.middle.geometry)});
  out.loops[1] = lateral(halves[1], 0, cut, 1, {isoEdge(halves[1], {0, 0}, {0, 1}, out.middle.geometry)},
                         {isoEdge(halves[1], {cut, 0}, {cut, 1}, out.cut.geometry)});
  out.loops[2] = lateral(halves[1], cut, 2, 2, {isoEdge(halves[1], {cut, 0}, {cut, 1}, out.cut.geometry)},
                         seamEdges(halves[1], 2));
  for (std::size_t k = 0; k < 3; ++k) out.faces[k] = face({out.loops[k]});
  // the discs: bottom clockwise in its plane's parameters (angle increasing), top
  // counter-clockwise
  out.planes[0] = plane(v3(round.a), v3(round.e2), v3(round.e1));
  out.planes[1] = plane(v3(round.b), v3(round.e1), v3(round.e2));
  std::vector<Ptr> bottom, top;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t j = (k + 1) % 3;
    bottom.push_back(circleEdge(out.planes[0], round.a, round.e1, round.e2, r, angles[j], angles[j + 1],
                                out.bottomArcs[j].geometry));
    top.push_back(circleEdge(out.planes[1], round.b, round.e1, round.e2, r, angles[k], angles[k + 1],
                             out.topArcs[k].geometry));
  }
  out.faces[3] = face({bottom});
  out.faces[4] = face({top});
  std::vector<std::pair<Ptr, int>> all;
  for (const Ptr f : out.faces) all.push_back({f, 1});
  out.volume = volume(oneDomain(all));
  return out;
}

BoxWithHole boxWithHole(V3 lo, V3 hi, UV centre, R8 r) {
  if (!(r > 0) || !(centre.u - r > lo.x && centre.u + r < hi.x && centre.v - r > lo.y && centre.v + r < hi.y))
    throw std::invalid_argument("hostmodel::boxWithHole: the hole must lie inside the box");
  const Round hole = makeRound({centre.u, centre.v, lo.z}, {centre.u, centre.v, hi.z}, r, {1, 0, 0});
  // the hole's circles as two halves, each running as its arc does (angle increasing):
  // clockwise in (y, x) on the bottom (normal -z), counter-clockwise in (x, y) on the top
  // (normal +z), so that the loader turns that loop round
  const BoxFaces b = boxFaces(lo, hi, [&](std::size_t f, Ptr plane) -> std::vector<Ptr> {
    if (f == 4)
      return {circleEdge(plane, hole.a, hole.e1, hole.e2, hole.r, 0, kPi, hole.bottomArcs[0].geometry),
              circleEdge(plane, hole.a, hole.e1, hole.e2, hole.r, kPi, 2 * kPi, hole.bottomArcs[1].geometry)};
    return {circleEdge(plane, hole.b, hole.e1, hole.e2, hole.r, kPi, 2 * kPi, hole.topArcs[1].geometry),
            circleEdge(plane, hole.b, hole.e1, hole.e2, hole.r, 0, kPi, hole.topArcs[0].geometry)};
  });
  // the hole's halves: clockwise in (u, v), so about -(Su x Sv), which points into the hole
  // (every edge running as its line or arc does); half k from its side at u = 2k
  const Wire middle = middleLine(hole);
  const std::array<Ptr, 2> sides0{hole.seam.geometry, middle.geometry}, sides1{middle.geometry, hole.seam.geometry};
  std::array<std::vector<Ptr>, 2> loops;
  for (std::size_t k = 0; k < 2; ++k) {
    const R8 u0 = R8(2 * k), u1 = u0 + 2;
    loops[k] = {isoEdge(hole, {u0, 0}, {u0, 1}, sides0[k]), isoEdge(hole, {u0, 1}, {u1, 1}, hole.topArcs[k].geometry),
                isoEdge(hole, {u1, 0}, {u1, 1}, sides1[k]), isoEdge(hole, {u0, 0}, {u1, 0}, hole.bottomArcs[k].geometry)};
  }
  BoxWithHole out{};
  for (std::size_t f = 0; f < 6; ++f) out.faces[f] = b.faces[f];
  for (std::size_t k = 0; k < 2; ++k) out.faces[6 + k] = face({loops[k]});
  out.planes = b.planes;
  out.holeSurface = hole.surface;
  std::vector<std::pair<Ptr, int>> faces;
  for (std::size_t f = 0; f < 6; ++f) faces.emplace_back(out.faces[f], 1);
  for (std::size_t k = 0; k < 2; ++k) faces.emplace_back(out.faces[6 + k], -1);
  out.volume = volume(oneDomain(faces));
  return out;
}

BoxWithDiscs boxWithDiscs(V3 lo, V3 hi, UV centre, R8 r) {
  if (!(r > 0) || !(centre.u - r > lo.x && centre.u + r < hi.x && centre.v - r > lo.y && centre.v + r < hi.y))
    throw std::invalid_argument("hostmodel::boxWithDiscs: the discs must lie inside the box's bottom and top");
  const Point3 e1{1, 0, 0}, e2{0, 1, 0};
  const std::array<Point3, 2> centres{Point3{centre.u, centre.v, lo.z}, Point3{centre.u, centre.v, hi.z}};
  BoxWithDiscs out{};
  for (std::size_t k = 0; k < 2; ++k) out.circles[k] = halfCircle(centres[k], e1, e2, r, 0, 2 * kPi);
  // each circle one edge running as its conic does (counter-clockwise about +z): a hole as
  // it stands in the bottom (normal -z), turned round by the loader in the top
  std::array<Ptr, 2> ringEdges{};
  const BoxFaces b = boxFaces(lo, hi, [&](std::size_t f, Ptr plane) -> std::vector<Ptr> {
    const std::size_t k = f - 4;
    ringEdges[k] = circleEdge(plane, centres[k], e1, e2, r, 0, 2 * kPi, out.circles[k].geometry);
    return {ringEdges[k]};
  });
  for (std::size_t f = 0; f < 6; ++f) out.faces[f] = b.faces[f];
  out.planes = b.planes;
  // the discs on the planes of the bottom and the top, their edge the circle's other use
  for (std::size_t k = 0; k < 2; ++k)
    out.faces[6 + k] = face({{circleEdge(b.planes[4 + k], centres[k], e1, e2, r, 0, 2 * kPi, ringEdges[k])}});
  std::vector<std::pair<Ptr, int>> faces;
  for (const Ptr f : out.faces) faces.emplace_back(f, 1);
  out.volume = volume(oneDomain(faces));
  return out;
}

namespace {

TiledBox tiles(V3 lo, V3 hi, I4 n, bool planePerTile) {
  if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z) || n < 1) throw std::invalid_argument("hostmodel::tiledBox");
  const R8 dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
  struct Frame {
    V3 origin, u, v;
    R8 a, b;
  };
  const Frame frames[6] = {
      {{lo.x, lo.y, lo.z}, {0, 0, 1}, {0, 1, 0}, dz, dy}, {{hi.x, lo.y, lo.z}, {0, 1, 0}, {0, 0, 1}, dy, dz},
      {{lo.x, lo.y, lo.z}, {1, 0, 0}, {0, 0, 1}, dx, dz}, {{lo.x, hi.y, lo.z}, {0, 0, 1}, {1, 0, 0}, dz, dx},
      {{lo.x, lo.y, lo.z}, {0, 1, 0}, {1, 0, 0}, dy, dx}, {{lo.x, lo.y, hi.z}, {1, 0, 0}, {0, 1, 0}, dx, dy},
  };
  // The grid points of the surface by integer coordinates 0 .. n per axis; one line element
  // per pair of neighbouring points.
  using Key = std::array<I4, 3>;
  auto keyOf = [&](const Point3& p) {
    return Key{I4(std::lround((p[0] - lo.x) / dx * n)), I4(std::lround((p[1] - lo.y) / dy * n)),
               I4(std::lround((p[2] - lo.z) / dz * n))};
  };
  auto at = [&](const Key& k) { return V3{lo.x + dx * k[0] / n, lo.y + dy * k[1] / n, lo.z + dz * k[2] / n}; };
  std::map<std::pair<Key, Key>, Wire> wires;
  auto wireOf = [&](Key a, Key b) {
    if (b < a) std::swap(a, b);
    const auto it = wires.find({a, b});
    if (it != wires.end()) return it->second;
    return wires[{a, b}] = line(at(a), at(b));
  };
  TiledBox out{};
  std::vector<std::pair<Ptr, int>> faces;
  for (const Frame& fr : frames) {
    const Ptr sidePlane = planePerTile ? 0 : plane(fr.origin, fr.u, fr.v);
    for (I4 j = 0; j < n; ++j)
      for (I4 i = 0; i < n; ++i) {
        const R8 u0 = fr.a * i / n, u1 = fr.a * (i + 1) / n, v0 = fr.b * j / n, v1 = fr.b * (j + 1) / n;
        const UV uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        Key key[4];
        for (int k = 0; k < 4; ++k)
          key[k] = keyOf(add(add(p3(fr.origin), scale(p3(fr.u), uv[k].u)), scale(p3(fr.v), uv[k].v)));
        // a tile's own plane starts at its corner (u0, v0)
        const UV shift = planePerTile ? UV{u0, v0} : UV{0, 0};
        const Ptr support =
            planePerTile ? plane(v3(add(add(p3(fr.origin), scale(p3(fr.u), u0)), scale(p3(fr.v), v0))), fr.u, fr.v)
                         : sidePlane;
        std::vector<Ptr> loop;
        for (int k = 0; k < 4; ++k) {
          // the edge runs as its wire does, from the lower grid point to the higher
          const int from = k, to = (k + 1) % 4;
          const bool along = key[from] < key[to];
          const UV p = uv[along ? from : to], q = uv[along ? to : from];
          loop.push_back(segment(support, {p.u - shift.u, p.v - shift.v}, {q.u - shift.u, q.v - shift.v},
                                 wireOf(key[from], key[to]).geometry));
        }
        out.faces.push_back(face({loop}));
        faces.emplace_back(out.faces.back(), 1);
      }
  }
  out.volume = volume(oneDomain(faces));
  return out;
}

}  // namespace

TiledBox tiledBox(V3 lo, V3 hi, I4 n) { return tiles(lo, hi, n, false); }
TiledBox tiledBoxOfPlanes(V3 lo, V3 hi, I4 n) { return tiles(lo, hi, n, true); }

}  // namespace hostmodel
