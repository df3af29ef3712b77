// The limiting curves of a surface: the curves along the four sides of its parameter
// domain, made as elements of the host's database.  A cylinder, cone, sphere or torus gets
// exact circles (and, along the generators of a cylinder or cone, the side's iso line);
// any other surface the iso line of each side.  The curves belong to the caller.

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "construct/construct.h"
#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/types.h"

namespace {

constexpr I4 kCanonicalZone = 51, kDescriptionZone = 75;
constexpr I4 kSurfaceSelector = 43;
constexpr I4 kTypeNetSurface = 47;
constexpr I4 kShortestIso = 7;    // words of an iso line of one arc
constexpr I4 kCanonicalWords = 64; // room of the canonical copy

// The iso line of a side: direction flag (1 fixes v, 0 fixes u), fraction, cell.
struct Iso {
  I4 direction;
  R8 fraction;
  I4 cell;
};
Iso sideIso(I4 side, I4 nA, I4 nB) {
  switch (side) {
    case 1:
      return {1, 0.0, 1};
    case 2:
      return {0, 1.0, nA};
    case 3:
      return {1, 1.0, nB};
    default:
      return {0, 0.0, 1};
  }
}

// Zone 75, the description of the sides: word 1 the count of sub-records (16-bit), then
// the sub-records from word 2, each a head and its data, `length` words in all.
struct DescriptionSubRecord {
  I2 length, direction, kind, zero;
};
static_assert(sizeof(DescriptionSubRecord) == 8 && offsetof(DescriptionSubRecord, length) == 0 &&
              offsetof(DescriptionSubRecord, direction) == 2 && offsetof(DescriptionSubRecord, kind) == 4);
constexpr I4 kFirstSubRecordWord = 2;

// Whether every sub-record of a zone of `words` words lies within it.
bool subRecordsWithin(const std::byte* zone, I4 words) {
  if (words < 1) return false;
  const I4 count = rec::i16at(zone, 0);
  I4 at = kFirstSubRecordWord;
  for (I4 k = 0; k < count; ++k) {
    if (at > words) return false;
    const auto h = rec::load<DescriptionSubRecord>(zone, at);
    if (h.length < 1 || I8(at) + h.length - 1 > words) return false;
    at += h.length;
  }
  return true;
}

bool truth(std::int8_t b) { return (b & 1) != 0; }
bool truth(I4 w) { return (w & 1) != 0; }

using P3 = rec::Point3;
P3 add(P3 a, P3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P3 scale(P3 a, R8 s) { return {a[0] * s, a[1] * s, a[2] * s}; }
P3 cross(P3 a, P3 b) {
  P3 c{};
  parbis(a.data(), b.data(), c.data());
  return c;
}
P3 unit(P3 a) {
  devor(a.data());
  return a;
}
P3 words3(const R8* w) { return {w[0], w[1], w[2]}; }

// One call's state: the surface, its records, the tables, the list.
struct Limits {
  Limits(I4 s, I4& sideWord, bool allSides, I4& n, I4* entries, I4& code)
      : surface(s), side(sideWord), all(allSides), count(n), list(entries), ier(code) {}
  I4 surface = 0, type = 0;
  I4 nA = 0, nB = 0;
  const std::byte* record = nullptr;
  bool build = false;
  I4& side;
  bool all;
  I4& count;
  I4* list;
  I4& ier;
  isg::WorkTable points;       // the iso line of a side (areiso's record)
  R8 auxiliary[4] = {};        // its limits
  I4 isoWords = 0;
  isg::WorkTable description;  // zone 75's copy
  bool described = false;
  I4 value[2] = {}, position[2] = {}, kind[2] = {};  // per direction flag 0, 1
  R8 canonical[kCanonicalWords] = {};  // zone 51, its kind word at index 0

  R8 w(I4 k) const { return canonical[k]; }  // double k after the kind word
  void append(I4 element) { list[count++] = element; }

  // The side's iso line into the point table.
  bool iso(const Iso& s) {
    isoWords = 0;
    areiso(record, s.direction, s.fraction, s.cell, points.words(), isoWords, auxiliary);
    return isoWords >= kShortestIso;
  }

  // A circle (radius, start and end angle) in the frame (first axis, second axis, centre):
  // appended, and laid on the iso lines with the build flag.  0 go on, 1 the call fails.
  I4 circle(R8 radius, R8 a0, R8 a1, P3 e1, P3 e2, P3 centre, const Iso* lay, I4 layCount, bool one) {
    const R8 record8[8] = {5.0, 0.0, 0.0, 0.0, radius, 0.0, a0, a1};
    const R8 frame[12] = {e1[0], e1[1], e1[2], e2[0], e2[1], e2[2], 0.0, 0.0, 0.0, centre[0], centre[1], centre[2]};
    I4 element = 0;
    // A refused creation is a failure whatever its IER says.
    if (crecrb(record8, frame, element, ier) != 0 && ier == 0) ier = ier::kMissingOrWrongType;
    if (ier != 0) {
      if (one) return 1;
      ier = 0;
      return 0;
    }
    append(element);
    I4 length = 0, curve = 0, subtype = 0, signedKind = 0, plane = 0;
    adrcan(element, length, curve, subtype, signedKind, plane);
    if (!build) return 0;
    for (I4 k = 0; k < layCount; ++k) {
      const Iso& s = lay[k];
      if (conli1(surface, record, blk::zoneStart(curve), blk::zoneStart(plane), s.direction, s.fraction, s.cell,
                 points.words(), element, 0, ier) != 0)
        return 1;
    }
    return 0;
  }

  // An edge of the surface along the iso line, on the ring of the element.
  I4 edge(const Iso& s, I4 element) {
    if (!iso(s)) return 0;
    I4 made = 0;
    return defare(isoWords, points.words(), auxiliary, surface, element, made, ier);
  }
};

// The sides built with all sides requested: a list of up to four.
struct Sides {
  I4 n;
  I4 s[4];
};

I4 general(Limits& c, const I4* sides, I4 n) {
  const R8 t1 = blk::TOL(1);
  for (I4 k = 0; k < n; ++k) {
    const I4 side = sides[k];
    c.side = side;
    const Iso s = sideIso(side, c.nA, c.nB);
    if (!c.iso(s)) continue;
    R8 length = 0.0;
    longa2(5, c.record, c.points.words(), c.auxiliary, length);
    if (length < t1) continue;
    I4 element = 0;
    if (c.type == kTypeNetSurface) {
      if (c1nuis(c.surface, c.points.words(), element, c.ier) != 0) return 1;
    } else {
      I4 edge = 0;
      if (dfcvar(3, c.isoWords, c.points.words(), c.auxiliary, c.surface, nullptr, edge, element, c.ier) != 0) return 1;
      if (c.described && element != 0) {
        // The side's description sub-record goes with the geometry of the new curve.
        const I4 d = s.direction;
        I4 linked = 0, address = 0, words = 0;
        if (lecchn(elemtype::kLinkComponents, element, 0, linked) != 0 || adres1(linked, 2, address, words) != 0) {
          if (c.ier == 0) c.ier = ier::kAddressNotFound;
          return 1;
        }
        if (rec::i16at(blk::zoneStart(address), 0) == c.kind[d]) {
          I4 added = 0;
          if (ajodes(linked, kDescriptionZone, c.value[d], rec::word(c.description.words(), c.position[d]), 0, added,
                     c.ier) != 0)
            return 1;
        }
      }
    }
    if (c.ier != 0) {
      if (!c.all) return 1;
      c.ier = 0;
      continue;
    }
    if (element != 0) c.append(element);
  }
  return 0;
}

I4 cylinderOrCone(Limits& c, I4 definition) {
  std::int8_t h1 = 0, h2 = 0, third = 0;
  cylcon(c.record, c.canonical, h1, h2, third);
  const bool alongV = truth(h1);
  if (!c.all && !alongV) {
    static constexpr I4 kRenumbered[5] = {1, 4, 3, 2, 1};
    c.side = kRenumbered[c.side];
  }
  const bool closed = definition == 13 || definition == 23;
  const P3 p1 = words3(&c.canonical[1]), p2 = words3(&c.canonical[4]);
  const P3 x = words3(&c.canonical[9]);
  const P3 axis = unit(add(p1, scale(p2, -1.0)));
  const P3 y = cross(x, axis);
  const R8 t1 = blk::TOL(1);
  const R8 r1 = truth(h2) ? c.w(7) : c.w(8), r3 = truth(h2) ? c.w(8) : c.w(7);
  const P3 c1 = truth(h2) ? p1 : p2, c3 = truth(h2) ? p2 : p1;
  auto iso = [&](I4 side) -> Iso {
    switch (side) {
      case 1:
        return {alongV ? 1 : 0, 0.0, 1};
      case 2:
        return alongV ? Iso{0, 1.0, c.nA} : Iso{1, 1.0, c.nB};
      case 3:
        return alongV ? Iso{1, 1.0, c.nB} : Iso{0, 1.0, c.nA};
      default:
        return {alongV ? 0 : 1, 0.0, 1};
    }
  };
  const I4 first = c.all ? 1 : c.side, last = c.all ? (closed ? 3 : 4) : c.side;
  for (I4 side = first; side <= last; ++side) {
    c.side = side;
    const Iso s = iso(side);
    if (side == 1 || side == 3) {
      const R8 radius = side == 1 ? r1 : r3;
      if (radius < t1) continue;
      if (c.circle(radius, c.w(12), c.w(13), x, y, side == 1 ? c1 : c3, &s, 1, !c.all) != 0) return 1;
      continue;
    }
    if (!c.iso(s)) continue;
    I4 element = 0;
    if (conli2(c.record, c.points.words(), c.auxiliary, element, c.ier) != 0) return 1;
    c.append(element);
    if (c.build) {
      I4 edge = 0;
      if (defare(c.isoWords, c.points.words(), c.auxiliary, c.surface, element, edge, c.ier) != 0) return 1;
      if (closed && side == 2 && c.edge({s.direction, 0.0, 1}, element) != 0) return 1;
    }
  }
  return 0;
}

I4 sphere(Limits& c, I4 definition, bool g1, bool g2) {
  const P3 o = words3(&c.canonical[1]), a = words3(&c.canonical[6]), q = words3(&c.canonical[9]);
  const R8 rho = c.w(4);
  const P3 aq = cross(a, q);
  // The grid lines that carry the parallels and the meridians: as the sides are numbered
  // when the azimuth runs along u; when it runs along v, the meridians lie on the lines
  // of constant v and the parallels on those of constant u.
  auto lay = [&](I4 side) {
    static constexpr I4 kAlongV[5] = {0, 4, 1, 2, 3};
    return sideIso(g1 ? side : kAlongV[side], c.nA, c.nB);
  };
  static constexpr Sides kTable[] = {{4, {1, 2, 3, 4}}, {3, {1, 2, 4}}, {3, {2, 3, 4}}, {2, {2, 4}},
                                     {2, {2, 3}},       {2, {1, 2}},    {3, {1, 2, 3}}, {1, {2}}};
  I4 row = 7;
  switch (definition) {
    case 0: row = 0; break;
    case 10: row = 1; break;
    case 11: row = 2; break;
    case 12: row = 3; break;
    case 131: row = 4; break;
    case 132: row = 5; break;
    case 133: row = 6; break;
    default: break;
  }
  const Sides sides = c.all ? kTable[row] : Sides{1, {c.side}};
  for (I4 k = 0; k < sides.n; ++k) {
    const I4 side = sides.s[k];
    c.side = side;
    const Iso s = lay(side);
    if (side == 1 || side == 3) {
      const R8 p = (side == 1) == g2 ? c.w(14) : c.w(15);
      if (c.circle(rho * std::sin(p), c.w(12), c.w(13), q, aq, add(o, scale(a, rho * std::cos(p))), &s, 1, !c.all) !=
          0)
        return 1;
    } else {
      const R8 t = (side == 2) == g1 ? c.w(13) : c.w(12);
      const P3 e2 = add(scale(q, std::cos(t)), scale(aq, std::sin(t)));
      const I4 before = c.count;
      if (c.circle(rho, c.w(14), c.w(15), a, e2, o, &s, 1, !c.all) != 0) return 1;
      if (side == 2 && c.build && definition >= 130 && c.count > before &&
          c.edge(lay(4), c.list[c.count - 1]) != 0)
        return 1;
    }
    c.ier = 0;
  }
  return 0;
}

I4 torus(Limits& c, I4 definition, bool g1, bool g2) {
  const P3 o = words3(&c.canonical[1]), a = words3(&c.canonical[6]), q = words3(&c.canonical[9]);
  const R8 r = c.w(4), big = c.w(5);
  R8 along[3] = {}, acrossQ[3] = {};
  const P3 w = add(q, scale(o, -1.0));
  if (foucos(w.data(), a.data(), along, acrossQ, c.ier) != 0) return 1;
  const R8 h = std::sqrt(vor(along)), rho = std::sqrt(devor(acrossQ));
  const P3 x = words3(acrossQ), y = cross(a, x);
  // The tube angle is counted from the direction towards the reference point; a reference
  // point on the circle of tube centres gives none, and the angle is counted outwards.
  auto fromTubeCentre = [&](const P3& e) {
    P3 d = add(scale(e, rho - big), scale(a, h));
    if (!(vor(d.data()) > 1e-18 * r * r)) return e;
    devor(d.data());
    return d;
  };
  const P3 u0 = fromTubeCentre(x), n0 = cross(u0, y);
  R8 line[6] = {a[0], a[1], a[2], o[0], o[1], o[2]};
  // Sides built, and the side on whose iso line a side's circle is laid again.
  I4 built[4] = {1, 2, 3, 4}, n = 4, again[5] = {0, 0, 0, 0, 0};
  if (definition == 13) {
    n = 3;
    again[2] = 4;
  } else if (definition == 23) {
    built[0] = 2, built[1] = 3, built[2] = 4, n = 3;
    again[3] = 1;
  } else if (definition == 30) {
    n = 2;
    again[1] = 3;
    again[2] = 4;
  }
  if (!c.all) {
    built[0] = c.side;
    n = 1;
  }
  for (I4 k = 0; k < n; ++k) {
    const I4 side = built[k];
    c.side = side;
    Iso lay[2] = {sideIso(side, c.nA, c.nB), sideIso(again[side], c.nA, c.nB)};
    const I4 layCount = again[side] != 0 ? 2 : 1;
    if (side == 1 || side == 3) {
      const R8 f = (side == 1) == g2 ? c.w(14) : c.w(15);
      const P3 p = add(add(o, scale(x, big)), add(scale(u0, r * std::cos(f)), scale(n0, r * std::sin(f))));
      P3 foot{};
      xptln(p.data(), line, foot.data());
      const R8 radius = std::sqrt(cadis(p.data(), foot.data()));
      if (c.circle(radius, c.w(12), c.w(13), x, y, foot, lay, layCount, !c.all) != 0) return 1;
    } else {
      const R8 t = (side == 2) == g1 ? c.w(13) : c.w(12);
      const P3 e = add(scale(x, std::cos(t)), scale(y, std::sin(t)));
      const P3 u = fromTubeCentre(e);
      if (c.circle(r, c.w(14), c.w(15), u, cross(cross(e, a), u), add(o, scale(e, big)), lay, layCount, !c.all) != 0)
        return 1;
    }
    c.ier = 0;
  }
  return 0;
}

}  // namespace

extern "C" {

I4 conlim(cI surface, cI definition, I side, cL all, I count, I4* list, I ier) {
  count = 0;
  Limits c(surface, side, truth(all), count, list, ier);
  if (!c.all && (side < 1 || side > 4)) {
    ier = ier::kMissingOrWrongType;
    return 1;
  }
  I4 subtype = 0;
  lectyp(surface, c.type, subtype);
  if (c.type == elemtype::kIndirection) c.type = subtype;
  I4 length = 0, address = 0;
  if (adrsug(kSurfaceSelector, surface, length, address, c.nA, c.nB, ier) != 0) return 1;
  if (c.nA == 0) {
    ier = ier::kReadFailed;
    return 1;
  }
  c.record = blk::zoneStart(address);
  I4 kind = 0, z51 = 0, z51Words = 0;
  if (adres1(surface, kCanonicalZone, z51, z51Words) == 0 && z51Words > 0)
    kind = rec::load<rec::CanonicalSurfaceRecord>(blk::zoneStart(z51)).kind;
  I4 z75 = 0, z75Words = 0;
  if (adres1(surface, kDescriptionZone, z75, z75Words) == 0 && z75Words > 0) {
    // A sub-record that claims more words than the zone holds: refused, nothing made.
    if (!subRecordsWithin(blk::zoneStart(z75), z75Words)) {
      ier = ier::kIndexOutOfRange;
      return 1;
    }
    if (!c.description.reserve(z75Words)) {
      ier = ier::kAllocationRefused;
      return 1;
    }
    std::memcpy(c.description.words(), blk::zoneStart(z75), std::size_t(z75Words) * 8);
    I4 word1 = 0, word0 = 0;
    I4 code = 0;
    wisbsp(c.description.words(), c.value[1], c.position[1], word1, c.kind[1], c.value[0], c.position[0], word0,
           c.kind[0], code);
    if (code == ier::kAllocationRefused) {
      ier = code;
      return 1;
    }
    c.described = code == 0;
    if (c.described)
      for (I4 d = 0; d < 2; ++d) rec::setI16(rec::word(c.description.words(), c.position[d]), 0, I2(c.value[d]));
  }
  if (!c.points.reserve(10 * std::max(c.nA, c.nB) + 1)) {
    ier = ier::kAllocationRefused;
    return 1;
  }
  ier = 0;
  c.build = c.type == elemtype::kSurface && truth(recapp(surface)) && !truth(leltem(surface));
  if (kind == rec::CanonicalSurfaceRecord::kNone || kind == rec::CanonicalSurfaceRecord::kRevolution) {
    static constexpr I4 kAll[4] = {1, 2, 3, 4};
    return c.all ? general(c, kAll, 4) : general(c, &c.side, 1);
  }
  // The canonical copy, word 1 (the kind) at index 0: double k after it at index k.
  std::memcpy(c.canonical, blk::zoneStart(z51), std::size_t(std::min(z51Words, kCanonicalWords)) * 8);
  switch (kind) {
    case rec::CanonicalSurfaceRecord::kCylinder:
    case rec::CanonicalSurfaceRecord::kCone:
      return cylinderOrCone(c, definition);
    case rec::CanonicalSurfaceRecord::kSphere:
    case rec::CanonicalSurfaceRecord::kTorus: {
      std::int8_t g1 = 0, g2 = 0;
      orisca(c.record, c.canonical, g1, g2);
      return kind == rec::CanonicalSurfaceRecord::kSphere ? sphere(c, definition, truth(g1), truth(g2))
                                                          : torus(c, definition, truth(g1), truth(g2));
    }
    default:
      break;
  }
  return 0;
}

}  // extern "C"
