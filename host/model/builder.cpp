// Test-model builder: supports, curves, edges, faces, skins, volumes and volume elements.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "geometry/eval.h"
#include "model/internal.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "testmodel.h"

namespace hostmodel {

namespace detail {

// Builds test elements in the host store: supports, curves, edges, faces, skins, volumes and
// profiles. Most builders fill a cdb::NewElement with a type, numbered zones and parts and pass it
// to make, which turns a refusal into an exception, so a returned Ptr is never 0. Larger elements
// take the Ptrs of smaller ones, so supports and curves come first, then edges, faces and volumes.
// Relations that are not parts go through rings: link 122 ties a curve's geometry to its owner or
// contour, link 124 ties edges to the element they lie along. State lives in the store, not in
// this code.
Ptr make(const cdb::NewElement& element) {
  I4 ier = 0;
  const Ptr p = cdb::create(element, ier);
  if (p == 0)
    throw std::runtime_error("hostmodel: creation of a type " + std::to_string(element.type) +
                             " refused, IER " + std::to_string(ier));
  return p;
}

void join(I4 link, Ptr element, Ptr place) {
  if (cdb::joinRing(link, element, place) != 0)
    throw std::runtime_error("hostmodel: ring " + std::to_string(link) + " refused");
}

rec::Point3 p3(V3 v) { return {v.x, v.y, v.z}; }

Words zeroed(I4 n) { return Words(std::size_t(std::max<I4>(n, 1)), 0); }

const std::byte* zoneOf(Ptr element, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(element, zone, address, length) != 0) return nullptr;
  return blk::zoneStart(address);
}

// Evaluates the edge's curve (zone 2) between its limits (zone 3) on the surface in zone 2 of its
// support. A missing support or zone, or a refused evaluation, gives nullopt, which lets vel pass
// over that edge instead of failing.
std::optional<std::pair<rec::Point3, rec::Point3>> edgeEnds(Ptr e) {
  I4 support = 0, type = 0;
  if (recfon(e, support, type) != 0) return std::nullopt;
  const std::byte* curve = zoneOf(e, 2);
  const std::byte* limits = zoneOf(e, 3);
  const std::byte* surface = zoneOf(support, 2);
  if (!curve || !limits || !surface) return std::nullopt;
  I4 a1 = 0, a2 = 0;
  R8 t1 = 0, t2 = 0;
  rec::Point3 p{}, q{};
  // The type 249 is passed as a constant and not read from e, so e must be an edge as edge()
  // stores it. The parameters a1, a2, t1 and t2 are required outputs that are then dropped.
  if (mnpext(249, curve, limits, type, surface, a1, a2, t1, t2, p.data(), q.data()) != 0) return std::nullopt;
  return std::pair{p, q};
}

}  // namespace detail

using detail::join;
using detail::make;
using detail::p3;

I4 num(Ptr p) {
  // The status in ier is not passed on: the caller gets whatever giurec left in n, which starts at
  // 0.
  I4 n = 0, ier = 0;
  giurec(p, n, ier);
  return n;
}

Ptr ptr(I4 number) {
  I4 p = 0, ier = 0;
  giucnz(number, p, ier);
  return p;
}

// ---- supports ----

Ptr plane(V3 origin, V3 u, V3 v, I4 subtype) {
  cdb::NewElement e;
  e.type = 4;
  e.subtype = subtype;
  e.zones = {{2, geomrec::planeRecord(p3(origin), p3(u), p3(v))}};
  return make(e);
}

Ptr surface(Words grid, Words zone51, Words zone45) {
  cdb::NewElement e;
  e.type = 5;
  e.zones.emplace_back(2, std::move(grid));
  // An empty vector means the zone is left out altogether, not stored with no words.
  if (!zone51.empty()) e.zones.emplace_back(51, std::move(zone51));
  if (!zone45.empty()) e.zones.emplace_back(45, std::move(zone45));
  return make(e);
}

Ptr surface(const geomrec::Surface& s) { return surface(s.grid, s.zone51); }

// ---- curves ----

namespace {

// Creates the geometry, then a bare owner without zones, and puts the owner on the geometry's ring
// of link 122. The pair is alone on that ring, which memberOfContour later relies on. Callers hang
// their edges on the geometry, not on the owner.
Wire wire(I4 ownerType, cdb::NewElement geometry) {
  const Ptr g = make(geometry);
  cdb::NewElement owner;
  owner.type = ownerType;
  const Ptr o = make(owner);
  join(122, o, g);
  return {o, g};
}

}  // namespace

Wire line(V3 p, V3 q) {
  cdb::NewElement g;
  g.type = 246;
  const R8 length = geo::distance(p3(p), p3(q));
  // The limits run from 0 to the distance between the points, so p = (0, 0, 0) and q = (3, 4, 0)
  // give 0 and 5.
  g.zones = {{2, geomrec::lineRecord(p3(p), p3(q))}, {3, geomrec::lineLimits(0.0, length)}};
  return wire(2, g);
}

Wire curve(Words arcs, Words limits) {
  cdb::NewElement g;
  g.type = 247;
  g.zones = {{2, std::move(arcs)}, {3, std::move(limits)}};
  return wire(3, g);
}

Wire conic(Words canonical, Ptr supportPlane) {
  cdb::NewElement g;
  g.type = 248;
  g.support = supportPlane;
  g.supportKind = 24;
  // There is no zone 3 here, unlike for lines and curves: a conic's range sits in the canonical
  // record itself, which is why contour() widens zone 2 for type 248.
  g.zones = {{2, std::move(canonical)}};
  return wire(3, g);
}

Ptr point(V3 p) {
  cdb::NewElement e;
  e.type = 1;
  e.zones = {{2, geomrec::pointRecord(p3(p))}};
  return make(e);
}

// ---- edges ----

Ptr edge(Ptr support, Words uvCurve, Words limits, Ptr ring) {
  cdb::NewElement e;
  e.type = 249;
  e.support = support;
  e.supportKind = 0;
  e.zones = {{2, std::move(uvCurve)}, {3, std::move(limits)}};
  const Ptr p = make(e);
  // A ring of 0 leaves the edge off link 124, so it shares no curve with another face's edge.
  if (ring != 0) join(124, p, ring);
  return p;
}

Ptr segment(Ptr support, UV a, UV b, Ptr ring, I4 cellU, I4 cellV) {
  // One arc covers the whole segment, so the limits go from arc 1 at 0.0 to arc 1 at 1.0.
  return edge(support, geomrec::uvSegment(a.u, a.v, b.u, b.v, cellU, cellV), geomrec::edgeLimits(1, 1, 0.0, 1.0),
              ring);
}

// ---- faces, shells, solids ----

Ptr face(const std::vector<std::vector<Ptr>>& loops, I4 subtype) {
  cdb::NewElement e;
  e.type = 6;
  e.subtype = subtype;
  Words table = detail::zeroed(rec::FaceLoopTable::words(I4(loops.size())));
  rec::FaceLoopTable::setLoops(table.data(), I4(loops.size()));
  for (std::size_t k = 0; k < loops.size(); ++k) {
    rec::FaceLoopTable::setEdges(table.data(), I4(k + 1), I4(loops[k].size()));
    // The edges of all loops go into one flat part list, and only the counts in the table tell
    // where a loop ends. Loops of 4 and 2 edges give counts 4 and 2 and six parts, the last two
    // being the second loop. Parts must therefore be pushed in loop order.
    for (const Ptr edgePtr : loops[k]) e.parts.push_back({edgePtr, 0});
  }
  e.zones = {{2, std::move(table)}};
  return make(e);
}

Ptr skin(const std::vector<Ptr>& faces, const std::vector<int>& senses, I4 head, const std::vector<float>& offsets) {
  // The head picks the vector that is used: senses for 0, offsets for anything else. Only that one
  // has to match the faces in length; the other is ignored.
  if (head == 0 ? senses.size() != faces.size() : offsets.size() != faces.size())
    throw std::invalid_argument("hostmodel::skin: one value per face");
  cdb::NewElement e;
  e.type = 13;
  Words zone = detail::zeroed(rec::SkinOrientation::words(I4(faces.size())));
  rec::SkinOrientation::setHead(zone.data(), head);
  for (std::size_t k = 0; k < faces.size(); ++k) {
    e.parts.push_back({faces[k], 0});
    // Senses are reduced to 1 or -1, and a sense of 0 becomes -1. Offsets are stored as given.
    rec::SkinOrientation::setValue(zone.data(), I4(k + 1), head == 0 ? (senses[k] > 0 ? 1.0f : -1.0f) : offsets[k]);
  }
  e.zones = {{31, std::move(zone)}};
  return make(e);
}

namespace {

using Domains = std::vector<std::vector<std::pair<Ptr, int>>>;

Words boundaryRecord(const Domains& domains) {
  I4 faces = 0;
  for (const auto& d : domains) faces += I4(d.size());
  Words z = detail::zeroed(rec::BoundaryRecord::words(I4(domains.size()), faces));
  rec::BoundaryRecord::setDomains(z.data(), I4(domains.size()));
  // Faces are numbered from 1 through all domains without restarting: domains of 3 and 2 faces
  // store their senses at 1 to 3 and 4 to 5.
  I4 f = 0;
  for (std::size_t d = 0; d < domains.size(); ++d) {
    rec::BoundaryRecord::setFaces(z.data(), I4(d + 1), I4(domains[d].size()));
    for (const auto& [facePtr, sense] : domains[d]) rec::BoundaryRecord::setSense(z.data(), ++f, sense);
  }
  return z;
}

// Walks the domains in the same order as boundaryRecord, so that part n and sense n belong to the
// same face. Change both loops together.
std::vector<cdb::Part> faceParts(const Domains& domains) {
  std::vector<cdb::Part> parts;
  for (const auto& d : domains)
    for (const auto& [facePtr, sense] : d) parts.push_back({facePtr, 0});
  return parts;
}

}  // namespace

Ptr volume(const Domains& domains) {
  cdb::NewElement e;
  e.type = 7;
  e.parts = faceParts(domains);
  e.zones = {{2, boundaryRecord(domains)}};
  return make(e);
}

Ptr vel(const Domains& domains, I4 type, I4 subtype) {
  // box of the faces' edge end points
  geo::Extent box = geo::emptyExtent();
  for (const auto& d : domains)
    for (const auto& [facePtr, sense] : d) {
      I4 count = 0;
      lectp0(facePtr, count);
      // The extra element keeps the buffer from being empty for a face without edges.
      std::vector<I4> edges(std::size_t(count) + 1);
      lectp1(facePtr, count, edges.data());
      for (I4 k = 0; k < count; ++k)
        if (const auto ends = detail::edgeEnds(edges[std::size_t(k)])) {
          geo::widen(box, ends->first);
          geo::widen(box, ends->second);
        }
    }
  I4 words = rec::VolumeDescriptorHead::kWords;
  for (const auto& d : domains) words += rec::VolumeBlockHead::words(I4(d.size()));
  Words z = detail::zeroed(words);
  rec::VolumeDescriptorHead head{};
  head.blocks = I2(domains.size());
  head.producer = 0;
  head.box = geo::outwardBox(box, 0.0);
  rec::store(z.data(), head);
  // Word addresses start at 1, so the first block begins one past the head's last word.
  I4 at = rec::VolumeDescriptorHead::kWords + 1;
  // Runs on from block to block, because it points into the single part list made by faceParts.
  // With domains of 3 and 2 faces the second block holds positions 4 and 5.
  I4 position = 0;
  for (const auto& d : domains) {
    const I4 step = rec::VolumeBlockHead::words(I4(d.size()));
    std::byte* block = rec::word(z.data(), at);
    // The step and the face count are narrowed to I2, so a domain must be small enough for both to
    // fit.
    rec::store(block, rec::VolumeBlockHead{I2(step), I2(d.size()), 0, 0, 0, 0, 0});
    for (std::size_t k = 0; k < d.size(); ++k)
      rec::setI32(block, rec::VolumeBlockHead::positionByte(I4(k + 1)), ++position);
    at += step;
  }
  cdb::NewElement e;
  e.type = type;
  e.subtype = subtype;
  e.parts = faceParts(domains);
  // Zone 59 carries the same boundary record that volume() keeps in zone 2; here zone 2 is taken
  // by the descriptor and its blocks.
  e.zones = {{2, std::move(z)}, {59, boundaryRecord(domains)}};
  return make(e);
}

// The solid is created without parts or zones. The faces belong to the form, which is reached from
// the returned solid only through the ring of link 122.
Ptr solidWithForm(I4 solidType, const std::vector<Ptr>& faces) {
  cdb::NewElement solid;
  solid.type = solidType;
  const Ptr s = make(solid);
  cdb::NewElement form;
  form.type = 254;
  form.subtype = 1;
  for (const Ptr f : faces) form.parts.push_back({f, 22});
  const Ptr f = make(form);
  join(122, f, s);
  return s;
}

Ptr fr0(const std::vector<Ptr>& points) {
  geo::Extent box = geo::emptyExtent();
  cdb::NewElement e;
  e.type = 253;
  e.subtype = 50;
  for (const Ptr p : points) {
    I4 length = 0;
    const std::byte* z = cdb::zone(p, 2, length);
    // The length is checked before the load, which would otherwise read past a shorter zone. A bad
    // point throws before anything is created.
    if (!z || length < rec::PointRecord::kWords) throw std::invalid_argument("hostmodel::fr0: not a point");
    const auto r = rec::load<rec::PointRecord>(z);
    geo::widen(box, rec::Point3{r.x, r.y, r.z});
    e.parts.push_back({p, 0});
  }
  rec::Fr0Record record{};
  record.points = I4(points.size());
  record.box = geo::outwardBox(box, blk::TOL(1));
  e.zones = {{2, geomrec::words(record)}};
  return make(e);
}

// ---- contours and profiles ----

namespace {

constexpr I4 kLink122 = 122, kLink124 = 124;

I4 storedType(Ptr p) {
  I4 type = 0, subtype = 0;
  lectyp(p, type, subtype);
  // For type 232 the subtype is returned in place of the type, so comparisons with 246 or 249 also
  // match elements stored that way.
  return type == 232 ? subtype : type;
}

// A zone's first `keep` words followed by `extra` of them again (composite-member form).
void widen(Ptr element, I4 zone, I4 keep, I4 firstRepeated, I4 repeated) {
  I4 length = 0;
  const std::byte* z = cdb::zone(element, zone, length);
  if (!z || length < keep) throw std::invalid_argument("hostmodel::contour: a member's zone is too short");
  // Makes a second call on the same element harmless; without it the repeated words could be
  // rewritten from the first ones.
  if (length >= keep + repeated) return;  // already in composite-member form
  Words w(std::size_t(keep + repeated), 0);
  std::memcpy(w.data(), z, std::size_t(keep) * 8);
  // With keep 3, first 1 and repeated 3, words 1 2 3 become 1 2 3 1 2 3. With keep 7, first 6 and
  // repeated 2, words 6 and 7 follow the seven, making nine. Words are 8 bytes and firstRepeated
  // counts from 1.
  std::memcpy(w.data() + keep, z + std::size_t(firstRepeated - 1) * 8, std::size_t(repeated) * 8);
  I4 address = 0, ier = 0;
  if (moddes(element, zone, I4(w.size()), w.data(), 0, address, ier) != 0)
    throw std::runtime_error("hostmodel::contour: zone " + std::to_string(zone) + " refused");
}

// The geometric element a member stands for, and the line or curve element it shares its
// ring of link 122 with (0 when none); nothing is changed yet.
struct Taken {
  Ptr geometry = 0, owner = 0;
};
// Accepts either the owner (type 2 or 3) or the geometry itself (246, 247 or 248) and finds the
// other over link 122. Geometry on no such ring is accepted with owner 0.
Taken memberOfContour(Ptr member) {
  const I4 t = storedType(member);
  Taken m{member, 0};
  if (t == 2 || t == 3) {
    m.owner = member;
    if (lecchn(kLink122, member, 0, m.geometry) != 0) throw std::invalid_argument("hostmodel::contour: no geometry");
  } else if (t != 246 && t != 247 && t != 248) {
    throw std::invalid_argument("hostmodel::contour: a member is not a curve");
  }
  // Needed for the owner case, where the geometry was just read from the ring and its type is
  // still unknown.
  const I4 gt = storedType(m.geometry);
  if (gt != 246 && gt != 247 && gt != 248) throw std::invalid_argument("hostmodel::contour: no geometric element");
  Ptr other = 0;
  if (m.owner == 0 && lecchn(kLink122, m.geometry, 0, other) == 0) {
    const I4 ot = storedType(other);
    if (ot != 2 && ot != 3) throw std::invalid_argument("hostmodel::contour: the member is on another ring");
    m.owner = other;
  }
  if (m.owner != 0) {
    // Two is the count for the geometry and its owner alone. A third element would be tied to
    // geometry that contour() moves to another ring.
    if (I4 ring = 0; nomeci(kLink122, m.geometry, ring) > 2)
      throw std::invalid_argument("hostmodel::contour: the member's ring holds more than its element");
    // A nonzero answer counts as in use. contour() deletes the owner, so nothing else may still
    // refer to it.
    if (I4 uses = 0; lecnfi(m.owner, uses) != 0)
      throw std::invalid_argument("hostmodel::contour: the member's line or curve element is used");
  }
  return m;
}

}  // namespace

// Resolves and checks all members before creating or deleting anything, so a wrong type, a used
// owner or a duplicate leaves the store as it was. Zone lengths are checked only later, in widen.
Ptr contour(const std::vector<Ptr>& members, const std::vector<int>& senses) {
  if (members.size() != senses.size()) throw std::invalid_argument("hostmodel::contour: one sense per member");
  std::vector<Taken> taken;
  for (const Ptr m : members) {
    const Taken t = memberOfContour(m);
    for (const Taken& before : taken)
      if (before.geometry == t.geometry) throw std::invalid_argument("hostmodel::contour: a member given twice");
    taken.push_back(t);
  }
  using C = rec::CompositeCurveRecord;
  const I4 n = I4(members.size());
  Words record = detail::zeroed(C::words(n));
  C::setMembers(record.data(), n);
  // Only a negative sense reverses a member; 0 counts as forward, unlike in skin().
  for (I4 p = 1; p <= n; ++p) C::setReversed(record.data(), p, senses[std::size_t(p - 1)] < 0);
  cdb::NewElement e;
  e.type = 12;
  e.zones = {{2, std::move(record)}};
  const Ptr c = make(e);
  for (const Taken& t : taken) {
    // Must come before the join, since the old ring and the contour's ring use the same link 122.
    if (t.owner != 0) supele(t.owner);  // the geometric element leaves its ring with it
    join(kLink122, t.geometry, c);
    switch (storedType(t.geometry)) {
      case 246:
      case 247:
        widen(t.geometry, 3, 3, 1, 3);
        break;
      default:  // 248: its range repeated after its seven words
        widen(t.geometry, 2, 7, 6, 2);
        break;
    }
    // Visits the elements on the geometry's link 124 ring, with x as the cursor: 0 starts the walk
    // and a nonzero status ends it. Edges found there get the same repeated limits as their curve.
    for (Ptr x = 0; lecchn(kLink124, t.geometry, x, x) == 0;)
      if (storedType(x) == 249) widen(x, 3, 3, 1, 3);
  }
  return c;
}

Ptr profile(I4 subtype, const std::vector<std::vector<Ptr>>& contours, Words extraZone14Words) {
  using P = rec::ContourProfile;
  // Only subtypes 4 and 10 record how many parts each contour has. For the others the grouping is
  // lost and the parts form one plain sequence.
  const bool counted = subtype == 4 || subtype == 10;
  Words zone = std::move(extraZone14Words);
  // The given words are only ever extended with zeros, never cut; the counts are then written over
  // their own places.
  if (counted && zone.size() < std::size_t(P::words(subtype, I4(contours.size()))))
    zone.resize(std::size_t(P::words(subtype, I4(contours.size()))), 0);
  cdb::NewElement e;
  e.type = 255;
  e.subtype = subtype;
  if (counted) P::setContours(zone.data(), subtype, I4(contours.size()));
  for (std::size_t k = 0; k < contours.size(); ++k) {
    if (counted) P::setParts(zone.data(), subtype, I4(k + 1), I4(contours[k].size()));
    for (const Ptr part : contours[k]) e.parts.push_back({part, 0});
  }
  if (!zone.empty()) e.zones = {{14, std::move(zone)}};
  return make(e);
}

Ptr raw(const cdb::NewElement& element) { return make(element); }

}  // namespace hostmodel
