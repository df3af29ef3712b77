// Records carried by a TransformMatrix: planes with the map of their parameters, edges on
// them, conics with their planes, canonical descriptions, the host's zones 10 and 13,
// patch grids, and the host's steps of a family transformation: volsur, trpln, trare,
// trconi, isconi, morgon, trad51, trad13, tdes10, isosur, tpsurf, iscr24, rimgtra.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "geometry/define.h"
#include "geometry/kernel.h"
#include "maths/vec.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using k7maths::Affine;
using k7maths::Vec3;

constexpr I4 kIerGeometry = 23, kIerKind = 27;
constexpr I4 kDescriptionZone = 51, kGeneralFormZone = 24;
constexpr I4 kLineElement = 246, kCurveElement = 247, kConicElement = 248;
constexpr I4 kLineOwner = 2, kCurveOwner = 3;
constexpr R8 kTwoPi = 2.0 * std::numbers::pi;

bool truth(I4 logical) { return (logical & 1) != 0; }

// What a matrix is, as tsttrf tells it.
struct Kind {
  bool finite, similarity, mirror;
  R8 scale;  // the length of the images of unit vectors, for a similarity
};
Kind kindOf(const R8* T) {
  R8 scale2 = 0.0;
  I4 similarity = 0, rigid = 0, mirror = 0, identity = 0;
  const bool finite = tsttrf(T, scale2, similarity, rigid, mirror, identity) == 0;
  return {finite, finite && truth(similarity), truth(mirror), std::sqrt(scale2)};
}

std::optional<Vec3> unitOf(const Vec3& v) {
  const R8 l = k7maths::norm(v);
  if (!(l > 1e-300) || !std::isfinite(l)) return std::nullopt;
  return v * (1.0 / l);
}

// The frame of a plane's image: origin M O + T, U' = unit(M U), V' = unit(M V) made normal
// to U'; nullopt when the image is degenerate.
struct ImageFrame {
  Vec3 o, u, v;
  Vec3 mu, mv;  // M U and M V
};
std::optional<ImageFrame> imageFrame(const Affine& m, const void* plane) {
  const k7maths::PlaneFrame f = k7maths::PlaneFrame::load(plane);
  ImageFrame r;
  r.o = m.point(f.origin);
  r.mu = m.linear(f.u);
  r.mv = m.linear(f.v);
  const auto u = unitOf(r.mu);
  if (!u) return std::nullopt;
  const auto v = unitOf(r.mv - *u * k7maths::dot(r.mv, *u));
  if (!v || !(k7maths::norm(r.mv - *u * k7maths::dot(r.mv, *u)) > 1e-12 * k7maths::norm(r.mv))) return std::nullopt;
  r.u = *u;
  r.v = *v;
  return r;
}

rec::PlaneRecord planeRecord(const Vec3& o, const Vec3& u, const Vec3& v) {
  return {o.x, u.x, v.x, o.y, u.y, v.y, o.z, u.z, v.z};
}

// ---- conics (2-D in the image plane's parameters) ----

struct V2 {
  R8 x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, R8 s) { return {a.x * s, a.y * s}; }
R8 dot2(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
R8 len2(V2 a) { return std::hypot(a.x, a.y); }
R8 angleOf(V2 a) {
  R8 t = std::atan2(a.y, a.x);
  if (t < 0.0) t += kTwoPi;
  return t >= kTwoPi ? 0.0 : t;
}

// The conic carried by the map: its record in the image plane, the plane's frame.
std::optional<rec::CanonicalCurveRecord> carryConic(const Affine& m, const void* conic, const void* plane,
                                                   rec::PlaneRecord& planeOut) {
  const auto c = rec::load<rec::CanonicalCurveRecord>(conic);
  if (!std::isfinite(c.e) || !std::isfinite(c.a) || !std::isfinite(c.cx) || !std::isfinite(c.cy) ||
      !std::isfinite(c.phi) || !std::isfinite(c.t1) || !std::isfinite(c.t2) || c.e < 0.0 || !(c.a > 0.0))
    return std::nullopt;
  const auto f = imageFrame(m, plane);
  if (!f) return std::nullopt;
  planeOut = planeRecord(f->o, f->u, f->v);
  // The map of old plane parameters to new ones: columns A e_x, A e_y.
  const V2 ax{k7maths::dot(f->mu, f->u), k7maths::dot(f->mu, f->v)};
  const V2 ay{k7maths::dot(f->mv, f->u), k7maths::dot(f->mv, f->v)};
  auto map = [&](V2 p) { return ax * p.x + ay * p.y; };
  const bool parabola = std::fabs(c.e - 1.0) <= 1e-12;
  const bool circle = c.e == 0.0;
  const R8 phi = circle ? 0.0 : c.phi;  // a circle's parameter is its angle from U
  const V2 r1 = map({std::cos(phi), std::sin(phi)}), r2 = map({-std::sin(phi), std::cos(phi)});
  const V2 centre = map({c.cx, c.cy});
  rec::CanonicalCurveRecord out{};
  if (parabola) {  // c + a t^2 r1 + a t r2
    const R8 l1 = len2(r1);
    if (!(l1 > 0.0)) return std::nullopt;
    const V2 e1 = r1 * (1.0 / l1);
    const R8 along = dot2(r2, e1);
    const V2 w = r2 - e1 * along;
    const R8 lw = len2(w);
    if (!(lw > 0.0)) return std::nullopt;
    const R8 beta = -along / (2.0 * l1), alpha = lw / l1;
    const V2 vertex = centre + r1 * (c.a * beta * beta) + r2 * (c.a * beta);
    out = {1.0, vertex.x, vertex.y, c.a * lw * lw / l1, angleOf(e1), (c.t1 - beta) / alpha, (c.t2 - beta) / alpha};
    return out;
  }
  const R8 b = c.e < 1.0 ? c.a * std::sqrt(1.0 - c.e * c.e) : c.a * std::sqrt(c.e * c.e - 1.0);
  const V2 l1 = r1 * c.a, l2 = r2 * b;
  const R8 p11 = dot2(l1, l1), p22 = dot2(l2, l2), p12 = dot2(l1, l2);
  V2 e1, e2;
  R8 shift = 0.0;
  if (c.e < 1.0) {  // l1 cos t + l2 sin t = E1 cos t' + E2 sin t' with t' = t + s
    const R8 s = 0.5 * std::atan2(-2.0 * p12, p11 - p22);
    e1 = l1 * std::cos(s) - l2 * std::sin(s);
    e2 = l1 * std::sin(s) + l2 * std::cos(s);
    shift = s;
  } else {  // l1 cosh t + l2 sinh t = E1 cosh t' + E2 sinh t' with t' = t + s
    const R8 ratio = 2.0 * p12 / (p11 + p22);
    if (!(std::fabs(ratio) < 1.0)) return std::nullopt;
    const R8 s = 0.5 * std::atanh(ratio);
    e1 = l1 * std::cosh(s) - l2 * std::sinh(s);
    e2 = l2 * std::cosh(s) - l1 * std::sinh(s);
    shift = s;
  }
  const R8 a2 = len2(e1), b2 = len2(e2);
  if (!(a2 > 0.0) || !(b2 > 0.0)) return std::nullopt;
  if (c.e < 1.0) {
    if (a2 - b2 <= 1e-12 * a2) {  // a circle again: its parameter counts from U
      const R8 turn = angleOf(e1);
      out = {0.0, centre.x, centre.y, a2, 0.0, c.t1 + shift + turn, c.t2 + shift + turn};
    } else {
      const R8 q = b2 / a2;
      out = {std::sqrt(1.0 - q * q), centre.x, centre.y, a2, angleOf(e1), c.t1 + shift, c.t2 + shift};
    }
  } else {
    const R8 q = b2 / a2;
    out = {std::sqrt(1.0 + q * q), centre.x, centre.y, a2, angleOf(e1), c.t1 + shift, c.t2 + shift};
  }
  return out;
}

I4 conicRoutine(const R8* T, cV conic, cV plane, V conicOut, V planeOut, I planeElement, I success) {
  std::optional<rec::CanonicalCurveRecord> out;
  rec::PlaneRecord frame{};
  if (T && conic && plane && kindOf(T).finite) out = carryConic(Affine::load(T), conic, plane, frame);
  if (!out) {
    planeElement = 0;
    success = kLogicalFalse;
    return 0;
  }
  rec::store(conicOut, *out);
  rec::store(planeOut, frame);
  R8 words[rec::PlaneRecord::kWords];
  std::memcpy(words, &frame, sizeof words);
  planeElement = iadp24(words);
  success = kLogicalTrue;
  return 0;
}

// ---- canonical descriptions ----

void putVec(void* r, I8 w, const Vec3& v) {
  rec::setF64w(r, w, v.x);
  rec::setF64w(r, w + 1, v.y);
  rec::setF64w(r, w + 2, v.z);
}
Vec3 getVec(const void* r, I8 w) { return {rec::f64w(r, w), rec::f64w(r, w + 1), rec::f64w(r, w + 2)}; }

// Words of the description of a kind, 0 for a kind that is not served.
I4 descriptionWords(I2 kind) {
  using K = rec::CanonicalSurfaceRecord;
  switch (kind) {
    case K::kNone:
      return 1;
    case K::kCylinder:
    case K::kCone:
    case K::kCanal2:
    case K::kCanal3:
      return rec::CylinderDescription::kWords;
    case K::kSphere:
    case K::kTorus:
    case K::kCanal1:
    case K::kCanal4:
      return rec::SphereDescription::kWords;
    case K::kRevolution:
      return rec::RevolutionDescription::kWords;
    default:
      return 0;
  }
}

// The description carried in a copy of its words; false when a direction vanishes.
bool carryDescription(const Affine& m, R8 s, bool mirror, std::vector<std::uint64_t>& d) {
  using K = rec::CanonicalSurfaceRecord;
  void* r = d.data();
  const I2 kind = rec::i16at(r, 0);
  auto point = [&](I8 w) { putVec(r, w, m.point(getVec(r, w))); };
  auto direction = [&](I8 w) {
    const auto u = unitOf(m.linear(getVec(r, w)));
    if (!u) return false;
    putVec(r, w, *u);
    return true;
  };
  auto scale = [&](I8 w) { rec::setF64w(r, w, s * rec::f64w(r, w)); };
  auto negate = [&](I8 w) { rec::setF64w(r, w, -rec::f64w(r, w)); };
  switch (kind) {
    case K::kNone:
      return true;
    case K::kCylinder:
    case K::kCone:
    case K::kCanal2:
    case K::kCanal3:  // A, B, radii, reference, angles about the axis A-B
      point(2);
      point(5);
      scale(8);
      scale(9);
      if (!direction(10)) return false;
      if (mirror) {
        negate(13);
        negate(14);
      }
      return true;
    case K::kSphere:  // centre, radius, 0, axis, reference, azimuth range, polar range
      point(2);
      scale(5);
      if (!direction(7) || !direction(10)) return false;
      if (mirror) {
        negate(13);
        negate(14);
      }
      return true;
    case K::kTorus:  // centre, r, R, axis, reference point, angles about the axis, tube
      point(2);
      scale(5);
      scale(6);
      if (!direction(7)) return false;
      point(10);
      if (mirror) {
        negate(13);
        negate(14);
      }
      return true;
    case K::kCanal1:  // spine point, R, -, spine direction, reference; along, about
      point(2);
      scale(5);
      scale(6);
      if (!direction(7) || !direction(10)) return false;
      scale(13);
      scale(14);
      if (mirror) {
        negate(15);
        negate(16);
      }
      return true;
    case K::kCanal4:  // spine point, R, spine radius, tangent, reference; along, about
      point(2);
      scale(5);
      scale(6);
      if (!direction(7) || !direction(10)) return false;
      if (mirror) {
        negate(15);
        negate(16);
      }
      return true;
    case K::kRevolution:  // meridian point, axis, axis point, span
      point(2);
      if (!direction(5)) return false;
      if (mirror) putVec(r, 5, -getVec(r, 5));
      point(8);
      return true;
    default:
      return false;
  }
}

// ---- the host's zones 10 and 13: word 1 the i32 point count, then the points ----

constexpr I4 kMaxPoints = 1 << 24;

I4 carryPoints(const R8* T, const void* in, void* out) {
  const I4 n = rec::i32at(in, 0);
  if (n < 0 || n > kMaxPoints) return 1;
  const Affine m = Affine::load(T);
  if (out != in) std::memmove(out, in, 8 * (1 + 3 * std::size_t(n)));
  for (I4 k = 0; k < n; ++k) putVec(out, 2 + 3 * I8(k), m.point(getVec(out, 2 + 3 * I8(k))));
  return 0;
}

I4 carryGrid(const R8* T, cV surface, V out) {
  const I4 words = surface ? rec::surfaceWords(surface) : 0;
  if (words <= 0 || !out || !T) return 1;
  return traels(5, T, words, surface, out, 1.0);
}

// The geometry of a line or curve element carried in place.
I4 carryGeometry(I4 geometry, const R8* T) {
  I4 words = 0, limitsWords = 0;
  switch (geo::resolvedType(geometry)) {
    case kLineElement: {
      std::byte* line = geo::zoneOf(geometry, 2, &words);
      std::byte* limits = geo::zoneOf(geometry, 3, &limitsWords);
      if (!line) return 1;
      return traels(kLineElement, T, words, line, line, 1.0, limits);
    }
    case kCurveElement: {
      std::byte* curve = geo::zoneOf(geometry, 2, &words);
      return curve ? traels(kCurveElement, T, words, curve, curve, 1.0) : 1;
    }
    case kConicElement: {  // its general form; the conic itself lies in its shared plane
      std::byte* general = geo::zoneOf(geometry, kGeneralFormZone, &words);
      return general ? traels(kCurveElement, T, words, general, general, 1.0) : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

extern "C" {

I4 volsur(V surface) { return surface && geo::finishGrid(surface) ? 0 : 1; }

I4 trpln(const R8* T, cV plane, V planeOut, R8* map, I ier) {
  const Kind k = kindOf(T);
  const auto f = k.similarity && plane ? imageFrame(Affine::load(T), plane) : std::nullopt;
  // Parameters map one by one only when the images of U and V stay orthogonal.
  if (!f || !(std::fabs(k7maths::dot(f->mv, f->u)) <= 1e-9 * k7maths::norm(f->mv))) {
    ier = kIerKind;
    return 1;
  }
  const R8 factorU = k7maths::norm(f->mu), factorV = k7maths::dot(f->mv, f->v);
  rec::store(planeOut, planeRecord(f->o, f->u, f->v));
  map[0] = factorU;
  map[1] = 0.0;
  map[2] = factorV;
  map[3] = 0.0;
  ier = 0;
  return 0;
}

I4 trare(const R8* map, cV curve, V curveOut) {
  const I4 words = curve ? rec::curveWords(curve) : -1;
  const auto arcs = words > 0 ? geo::arcList(curve) : std::nullopt;
  if (!arcs || !curveOut) return 1;
  for (const auto& a : *arcs)
    if (geo::arcKind(a.arc) != geo::ArcKind::Uv) return 1;
  const R8 m[4] = {map[0], map[1], map[2], map[3]};
  if (curveOut != curve) std::memmove(curveOut, curve, std::size_t(words) * 8);
  for (const auto& a : *arcs) {
    std::byte* arc = rec::word(curveOut, a.word);
    for (I4 block = 0; block < 2; ++block)
      for (I4 k = 1; k <= a.order; ++k) {
        const I8 w = block == 0 ? rec::UvArc::uWord(k) : rec::UvArc::vWord(a.order, k);
        const R8 c = rec::f64w(arc, w) * m[2 * block];
        rec::setF64w(arc, w, k == 1 ? c + m[2 * block + 1] : c);
      }
  }
  return 0;
}

I4 trconi(cL /*flag*/, const R8* T, cV conic, cV plane, V conicOut, V planeOut, I planeElement, I success) {
  return conicRoutine(T, conic, plane, conicOut, planeOut, planeElement, success);
}

I4 isconi(cL /*flag*/, const R8* T, cV conic, cV plane, V conicOut, V planeOut, I planeElement, I success) {
  return conicRoutine(T, conic, plane, conicOut, planeOut, planeElement, success);
}

I4 morgon(cV description, const R8* T, V out, I ier) {
  const Kind k = kindOf(T);
  if (!k.similarity) {
    ier = kIerGeometry;
    return 1;
  }
  const I2 kind = rec::i16at(description, 0);
  const I4 words = descriptionWords(kind);
  if (words == 0) {
    ier = kIerKind;
    return 1;
  }
  std::vector<std::uint64_t> copy(static_cast<std::size_t>(words));
  std::memcpy(copy.data(), description, std::size_t(words) * 8);
  if (!carryDescription(Affine::load(T), k.scale, k.mirror, copy)) {
    ier = kIerGeometry;
    return 1;
  }
  std::memcpy(out, copy.data(), copy.size() * 8);
  ier = 0;
  return 0;
}

I4 trad51(cI element, const R8* T, cL /*inPlace*/, I ier) {
  const I4 e = element;
  if (!geo::live(e)) {
    ier = kIerKind;
    return 1;
  }
  I4 words = 0;
  const std::byte* zone = geo::zoneOf(e, kDescriptionZone, &words);
  ier = 0;
  if (!zone) return 0;
  std::vector<std::uint64_t> copy(std::size_t(std::max<I4>(words, rec::SphereDescription::kWords)), 0);
  std::memcpy(copy.data(), zone, std::size_t(words) * 8);
  I4 e2 = 0;
  if (morgon(copy.data(), T, copy.data(), e2) != 0) {  // not carried: the description goes
    if (supdes(e, kDescriptionZone, kLogicalTrue, e2) != 0) {
      ier = e2 != 0 ? e2 : kIerKind;
      return 1;
    }
    return 0;
  }
  I4 address = 0;
  if (moddes(e, kDescriptionZone, words, copy.data(), kLogicalTrue, address, e2) != 0) {
    ier = e2 != 0 ? e2 : kIerKind;
    return 1;
  }
  return 0;
}

I4 trad13(cV in, cI /*type*/, cI /*kind*/, const R8* T, V out) { return in && out && T ? carryPoints(T, in, out) : 1; }

I4 tdes10(const R8* T, V record) { return record && T ? carryPoints(T, record, record) : 1; }

I4 isosur(const R8* T, cV surface, V out) { return carryGrid(T, surface, out); }

I4 tpsurf(const R8* T, cV surface, V out) { return carryGrid(T, surface, out); }

I4 iscr24(const I4* family, cI n, I4* planes, cI k1, cI k2, const R8* T, I ier) {
  const I4 count = n, first = k1, last = k2;
  if (first < 1 || last > count || first > last || !planes) {
    ier = kIerKind;
    return 1;
  }
  // The listed planes: as many as nomels counted in the second model.
  I4 listed = 0;
  nomels(blk::secondModel(), listed, 0, 4, 24);
  for (I4 k = first; k <= last; ++k) {
    const I4 member = family[k - 1];
    I4 support = 0, type = 0;
    const I4 on = geo::resolvedType(member) == 4 ? member : (recfon(member, support, type) == 0 ? support : 0);
    for (I4 j = 0; j < listed; ++j) {
      if (on == 0 || planes[j] != on) continue;
      I4 words = 0;
      const std::byte* record = geo::zoneOf(on, 2, &words);
      if (!record || words < rec::PlaneRecord::kWords) {
        ier = kIerKind;
        return 1;
      }
      R8 carried[rec::PlaneRecord::kWords];
      if (traels(4, T, words, record, carried, 1.0) != 0) {
        ier = kIerKind;
        return 1;
      }
      I4 e = 0;
      const I4 image = geo::definePlane(24, rec::load<rec::PlaneRecord>(carried), true, e);
      if (image == 0) {
        ier = e;
        return 1;
      }
      planes[j] = image;
    }
  }
  ier = 0;
  return 0;
}

I4 rimgtra(const I4* family, cI n, const R8* T, I ier) {
  const I4 count = n;
  const std::vector<I4> members(family, family + std::max<I4>(count, 0));
  for (const I4 member : members) {
    if (!geo::live(member)) {
      ier = kIerKind;
      return 1;
    }
    const I4 type = geo::resolvedType(member);
    if (type != kLineOwner && type != kCurveOwner) continue;
    const I4 geometry = geo::geometryOf(member);
    if (geometry == 0 || std::find(members.begin(), members.end(), geometry) != members.end()) continue;
    if (carryGeometry(geometry, T) != 0) {
      ier = kIerKind;
      return 1;
    }
  }
  ier = 0;
  return 0;
}

}  // extern "C"
