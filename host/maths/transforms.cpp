// Records carried by a TransformMatrix: boxes of points and of transformed boxes, and the
// geometric records of every element type (traels).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/kernel.h"
#include "maths/vec.h"
#include "platform/maths.h"
#include "platform/records.h"

using namespace k7maths;

namespace {

constexpr I4 kPoint = 1, kLine = 2, kCurve = 3, kPlane = 4, kSurface = 5, kAxisSystem = 8;
constexpr I4 kLineElement = 246, kCurveElement = 247;
constexpr I4 kPlacementWords = 12;

// The box of an extent rounded outward to f32; the empty extent gives the empty box.
rec::XyzBox boxOf(const geo::Extent& e) {
  if (!(e[0] <= e[1]) || !(e[2] <= e[3]) || !(e[4] <= e[5])) {
    const R4 big = R4(geo::tol(3));
    return {big, -big, big, -big, big, -big};
  }
  return geo::outwardBox(e, 0.0);
}

void loadWords(const void* in, I4 words, std::vector<R8>& to) {
  to.resize(std::size_t(words));
  std::memcpy(to.data(), in, std::size_t(words) * 8);
}

// The three coordinate blocks of n coefficients (stride words apart from firstWord) carried:
// the constant terms as a point, the other terms as directions.
void carryBlocks(const Affine& a, void* record, I8 firstWord, I4 stride, I4 n) {
  for (I4 k = 0; k < n; ++k) {
    const I8 wx = firstWord + k, wy = wx + stride, wz = wy + stride;
    const Vec3 c{rec::f64w(record, wx), rec::f64w(record, wy), rec::f64w(record, wz)};
    const Vec3 m = k == 0 ? a.point(c) : a.linear(c);
    rec::setF64w(record, wx, m.x);
    rec::setF64w(record, wy, m.y);
    rec::setF64w(record, wz, m.z);
  }
}

// A space curve record carried in place; false when it is not a curve of SpaceArcs.
bool carryCurve(const Affine& a, void* curve) {
  const auto arcs = geo::arcList(curve);
  if (!arcs) return false;
  for (const auto& r : *arcs)
    if (geo::arcKind(r.arc) != geo::ArcKind::Space) return false;
  for (const auto& r : *arcs) {
    std::byte* arc = rec::word(curve, r.word);
    carryBlocks(a, arc, rec::SpaceArc::coefWord(r.order, 0, 1), r.order, r.order);
    geo::finishSpaceArc(arc);
  }
  return true;
}

// A patch grid carried in place, its boxes and sampling counts recomputed.
bool carryGrid(const Affine& a, void* surface) {
  if (rec::surfaceWords(surface) <= 0) return false;
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  for (I4 i = 1; i <= head.nu; ++i)
    for (I4 j = 1; j <= head.nv; ++j) {
      std::byte* patch = rec::word(surface, rec::patchWord(surface, i, j));
      const auto h = rec::load<rec::PatchRecord>(patch);
      const I4 cells = I4(h.cu) * h.cv;
      carryBlocks(a, patch, rec::PatchRecord::kHeadWords + 1, cells, cells);
    }
  return geo::finishGrid(surface);
}

// Words the record of a type needs; 0 for a record that cannot be read, -1 for a type
// copied as it is.
I4 neededWords(I4 type, const void* in) {
  switch (type) {
    case kPoint:
      return 3;
    case kLine:
    case kLineElement:
      return rec::LineRecord::kWords;
    case kCurve:
    case kCurveElement:
      return std::max<I4>(0, rec::curveWords(in));
    case kPlane:
      return rec::PlaneRecord::kWords;
    case kSurface:
      return rec::surfaceWords(in);
    case kAxisSystem:
      return kPlacementWords;
    default:
      return -1;
  }
}

}  // namespace

extern "C" {

I4 trcpf2(const R8* T, cV box, V boxOut) {
  const Affine a = Affine::load(T);
  const auto b = rec::load<rec::XyzBox>(box);
  geo::Extent e = geo::emptyExtent();
  if (b.xmin <= b.xmax && b.ymin <= b.ymax && b.zmin <= b.zmax)
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner{(k & 1) ? b.xmax : b.xmin, (k & 2) ? b.ymax : b.ymin, (k & 4) ? b.zmax : b.zmin};
      const Vec3 p = a.point(corner);
      geo::widen(e, rec::Point3{p.x, p.y, p.z});
    }
  rec::store(boxOut, boxOf(e));
  return 0;
}

I4 xyzvol(const R8* points, cI count, V box, I ier) {
  const I4 n = count;
  geo::Extent e = geo::emptyExtent();
  for (I4 k = 0; k < n; ++k) geo::widen(e, rec::Point3{points[3 * k], points[3 * k + 1], points[3 * k + 2]});
  rec::store(box, boxOf(e));
  if (n < 1) {
    ier = kBadArgument;
    return 1;
  }
  ier = 0;
  return 0;
}

I4 traels(cI type, const R8* T, cI length, cV in, V out, cR /*scale*/, V aux1, V aux2) {
  const I4 t = type;
  const Affine a = Affine::load(T);
  const I4 needed = neededWords(t, in);
  if (needed == 0 || length < needed) return 1;
  const I4 words = needed < 0 ? std::max<I4>(0, length) : needed;
  std::vector<R8> copy;
  loadWords(in, words, copy);
  switch (t) {
    case kPoint:
      a.point(Vec3::load(copy.data())).store(copy.data());
      break;
    case kLine:
    case kLineElement:
      a.linear(Vec3::load(copy.data())).store(copy.data());
      a.point(Vec3::load(copy.data() + 3)).store(copy.data() + 3);
      if (aux1 && aux2) std::memmove(aux2, aux1, 3 * sizeof(R8));
      break;
    case kCurve:
    case kCurveElement:
      if (!carryCurve(a, copy.data())) return 1;
      break;
    case kPlane: {
      const PlaneFrame f = PlaneFrame::load(copy.data());
      const Vec3 o = a.point(f.origin), u = a.linear(f.u), v = a.linear(f.v);
      rec::store(copy.data(), rec::PlaneRecord{o.x, u.x, v.x, o.y, u.y, v.y, o.z, u.z, v.z});
      break;
    }
    case kSurface:
      if (!carryGrid(a, copy.data())) return 1;
      break;
    case kAxisSystem:
      compose(Affine::load(copy.data()), a).store(copy.data());
      break;
    default:
      break;
  }
  std::memcpy(out, copy.data(), std::size_t(words) * 8);
  return 0;
}

}  // extern "C"
