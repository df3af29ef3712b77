// The feet of the perpendiculars from a point onto a plane, a limited surface, a face or the
// faces of a skin, volume or VEL (proptsg; propts always by the plain projection): up to n
// feet inside their faces, each with its point, parameters, cells and first derivatives;
// for one foot the nearest, with the position of its face.  Offset faces of a skin move
// their feet along the normal by the face's offset.

#include <algorithm>

#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kSlots = 10;  // feet per component
constexpr I4 kFixedEdges = 30;
constexpr I4 kNoFoot = 26;
constexpr I4 kRecordZone = 2, kOffsetZone = 31;
constexpr I4 kSubtypedA = 244, kSubtypedB = 245, kFreeSurface = 25;

// A table of `count` items of T from the host's work memory (altes of `kind`), or the
// caller's fixed area while none is taken; released with it.
template <class T, I4 Kind>
class Table {
 public:
  Table(T* fixed, I4 fixedCount) : fixed_(fixed), capacity_(fixedCount) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() {
    if (handle_ != 0) detes(handle_);
  }
  bool take(I4 count) {
    I4 position = 0, handle = 0;
    if (altes(blk::data().base, Kind, count, position, handle) != 0) return false;
    handle_ = handle;
    position_ = position;
    capacity_ = count;
    return true;
  }
  T* at(I8 k) { return handle_ != 0 ? &blk::tableItem<T>(blk::data().base, position_, k) : fixed_ + (k - 1); }
  I4 capacity() const { return capacity_; }

 private:
  T* fixed_;
  I4 capacity_;
  I4 handle_ = 0, position_ = 0;
};

// The slots of the feet recorded: point, u, v, cells, derivatives; the parameters and the
// derivatives only when they are wanted.
class Slots {
 public:
  Slots(bool parameters, bool derivatives) : parameters_(parameters), derivatives_(derivatives) {}
  // Room for the feet of `components` components; false when a table is refused.
  bool take(I4 components) {
    const I4 feet = kSlots * components;
    if (!points_.take(3 * feet)) return false;
    if (parameters_ && (!u_.take(feet) || !v_.take(feet) || !i_.take(feet) || !j_.take(feet))) return false;
    if (derivatives_ && (!du_.take(3 * feet) || !dv_.take(3 * feet))) return false;
    return true;
  }
  I4 capacity() const { return points_.capacity() / 3; }
  R8* point(I4 k) { return points_.at(3 * (k - 1) + 1); }
  void set(I4 k, R8 u, R8 v, I4 i, I4 j, const R8* du, const R8* dv) {
    if (parameters_) {
      *u_.at(k) = u;
      *v_.at(k) = v;
      *i_.at(k) = i;
      *j_.at(k) = j;
    }
    if (derivatives_) {
      std::copy(du, du + 3, du_.at(3 * (k - 1) + 1));
      std::copy(dv, dv + 3, dv_.at(3 * (k - 1) + 1));
    }
  }
  // Slot `from` copied into slot `to`.
  void copy(I4 from, I4 to) {
    if (from == to) return;
    std::copy(point(from), point(from) + 3, point(to));
    if (parameters_) {
      *u_.at(to) = *u_.at(from);
      *v_.at(to) = *v_.at(from);
      *i_.at(to) = *i_.at(from);
      *j_.at(to) = *j_.at(from);
    }
    if (derivatives_) {
      std::copy(du_.at(3 * (from - 1) + 1), du_.at(3 * (from - 1) + 1) + 3, du_.at(3 * (to - 1) + 1));
      std::copy(dv_.at(3 * (from - 1) + 1), dv_.at(3 * (from - 1) + 1) + 3, dv_.at(3 * (to - 1) + 1));
    }
  }
  struct Out {
    R8 *points, *u, *v;
    I4 *i, *j;
    R8 *du, *dv;
  };
  void copyOut(I4 k, bool points, const Out& o) {
    if (points) std::copy(point(k), point(k) + 3, o.points + 3 * (k - 1));
    if (parameters_) {
      o.u[k - 1] = *u_.at(k);
      o.v[k - 1] = *v_.at(k);
      o.i[k - 1] = *i_.at(k);
      o.j[k - 1] = *j_.at(k);
    }
    if (derivatives_) {
      std::copy(du_.at(3 * (k - 1) + 1), du_.at(3 * (k - 1) + 1) + 3, o.du + 3 * (k - 1));
      std::copy(dv_.at(3 * (k - 1) + 1), dv_.at(3 * (k - 1) + 1) + 3, o.dv + 3 * (k - 1));
    }
  }

 private:
  bool parameters_, derivatives_;
  R8 fixedPoints_[3 * kSlots] = {}, fixedU_[kSlots] = {}, fixedV_[kSlots] = {};
  I4 fixedI_[kSlots] = {}, fixedJ_[kSlots] = {};
  R8 fixedDu_[3 * kSlots] = {}, fixedDv_[3 * kSlots] = {};
  Table<R8, 3> points_{fixedPoints_, 3 * kSlots}, u_{fixedU_, kSlots}, v_{fixedV_, kSlots};
  Table<I4, 2> i_{fixedI_, kSlots}, j_{fixedJ_, kSlots};
  Table<R8, 3> du_{fixedDu_, 3 * kSlots}, dv_{fixedDv_, 3 * kSlots};
};

const std::byte* zone(I4 element, I4 z, I4* length = nullptr) {
  I4 address = 0, words = 0;
  if (adres1(element, z, address, words) != 0) return nullptr;
  if (length != nullptr) *length = words;
  return blk::zoneStart(address);
}

class Feet {
 public:
  Feet(I4 mode, const R8* p, I4 n, bool parameters, bool derivatives, I4& count, I4& ier)
      : plain_(mode % 10 != 1), p_(p), n_(n), slots_(parameters, derivatives), count_(count), ier_(ier) {
    nearest_ = blk::TOL(3) * blk::TOL(3);
  }
  bool takeSlots(I4 components) {
    if (slots_.take(components)) return true;
    ier_ = ier::kAllocationRefused;
    return false;
  }
  Slots& slots() { return slots_; }
  I4 best() const { return best_; }

  // One element examined as itself (type 4, 5 or 6) or one face of a set at `position`
  // with its offset; false on a failure (IER set).
  bool plane(I4 element) {
    const std::byte* z = zone(element, kRecordZone);
    if (z == nullptr) return fail(ier::kMissingOrWrongType);
    onPlane(z, nullptr, 0, 0.0);
    return true;
  }
  bool surface(I4 element) {
    I4 length = 0, record = 0, nu = 0, nv = 0;
    if (adrsu3(element, length, record, nu, nv) != 1) return fail(ier::kMissingOrWrongType);
    const std::byte* s = blk::zoneStart(record);
    for (I4 r = 1; r <= n_; ++r) {
      if (count_ >= slots_.capacity()) return true;
      Foot f;
      if (!project(s, r, f, slots_.point(count_ + 1))) return true;
      ++count_;
      slots_.set(count_, f.u, f.v, f.i, f.j, f.su, f.sv);
    }
    nearestTest(0);
    return true;
  }
  bool face(I4 face, I4 position, R8 offset) {
    I4 edges = 0;
    lectp0(face, edges);
    I4 fixed[2 * kFixedEdges + 4] = {};
    work::Words table(fixed, 2 * kFixedEdges + 4);
    if (!table.reserve(2 * edges)) return fail(ier::kAllocationRefused);
    if (zone(face, kRecordZone) == nullptr) return fail(ier::kMissingOrWrongType);
    I4 support = 0;
    lecdpa(face, 0, 0, support);
    lecdpa(support, 0, 0, support);
    const std::byte* s = zone(support, kRecordZone);
    if (s == nullptr) return fail(ier::kMissingOrWrongType);
    const I4 supportType = elemtype::resolvedType(support);
    I4 m = 0, cursor = 0, flag = 0, edge = 0;
    while (m < edges && lecpsu(face, cursor, cursor, flag, edge) == 0) {
      if (flag != 0) continue;
      I4 length = 0, limitsLength = 0, supportZone = 0, kind = 0;
      if (adrare(edge, length, table(m + 1), table(edges + m + 1), limitsLength, supportZone, kind) != 1)
        return fail(ier::kMissingOrWrongType);
      ++m;
    }
    const Edges e{table.data(), table.data() + edges, m};
    if (supportType == elemtype::kPlane) {
      onPlane(s, &e, position, offset);
      return true;
    }
    bool found = false;
    for (I4 r = 1; r <= n_; ++r) {
      Foot f;
      R8 foot[3] = {0, 0, 0};
      if (!project(s, r, f, foot)) return true;  // no further foot: the face is done
      I4 answer = 1;
      pptfas(f.i, f.j, f.u, f.v, s, blk::zoneStart(1), e.n, e.curves, e.limits, blk::TOL(1), answer);
      if (answer >= 1 || count_ >= slots_.capacity()) continue;
      found = true;
      R8* slot = slots_.point(count_ + 1);
      std::copy(foot, foot + 3, slot);
      if (offset != 0.0) pnsur2(s, f.u, f.v, f.i, f.j, 1, offset, foot[0], foot[1], foot[2], slot[0], slot[1], slot[2]);
      ++count_;
      slots_.set(count_, f.u, f.v, f.i, f.j, f.su, f.sv);
    }
    if (found) nearestTest(position);
    return true;
  }

 private:
  struct Foot {
    R8 u = 0, v = 0;
    I4 i = 0, j = 0;
    R8 su[3] = {0, 0, 0}, sv[3] = {0, 0, 0};
  };
  struct Edges {
    const I4* curves;
    const I4* limits;
    I4 n;
  };

  bool fail(I4 code) {
    ier_ = code;
    return false;
  }

  // Pass r of the projection onto the surface record; false when there is no (further) foot.
  bool project(const std::byte* s, I4 r, Foot& f, R8* foot) {
    f.i = r == 1 ? 0 : -1;
    if (plain_) {
      souper(p_, s, f.u, f.v, f.i, f.j, foot, f.su, f.sv);
    } else {
      const R8 tolerances[2] = {blk::TOL(1), blk::TOL(1)};
      soupex(p_, s, tolerances, f.u, f.v, f.i, f.j, foot, f.su, f.sv);
    }
    return f.i != 0;
  }

  // The foot on the plane record (moved by the offset); on a face's plane (edges given)
  // only inside the face.
  void onPlane(const std::byte* planeRecord, const Edges* e, I4 position, R8 offset) {
    auto block = rec::load<rec::PlaneRecord>(planeRecord);
    if (offset != 0.0) {
      R8 normal[3] = {0, 0, 0}, extra = 0;
      provec(reinterpret_cast<const R8*>(&block), normal, extra);
      block.x0 += offset * normal[0];
      block.y0 += offset * normal[1];
      block.z0 += offset * normal[2];
    }
    if (count_ >= slots_.capacity()) return;
    R8* q = slots_.point(count_ + 1);
    xptpln(p_, reinterpret_cast<const R8*>(&block), q);
    const rec::Point3 o = block.origin(), a = block.u(), b = block.v();
    const R8 d[3] = {q[0] - o[0], q[1] - o[1], q[2] - o[2]};
    const R8 u = d[0] * a[0] + d[1] * a[1] + d[2] * a[2], v = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
    if (e != nullptr) {
      I4 answer = 1;
      pptfap(u, v, planeRecord, blk::zoneStart(1), e->n, e->curves, e->limits, blk::TOL(1), answer);
      if (answer >= 1) return;
    }
    ++count_;
    slots_.set(count_, u, v, 1, 1, a.data(), b.data());
    nearestTest(position);
  }

  // With one foot wanted, the foot just recorded becomes slot 1 when it is the nearest so far.
  void nearestTest(I4 position) {
    if (n_ != 1 || count_ < 1) return;
    const R8 d = cadis(p_, slots_.point(count_), 3);
    if (d > nearest_) return;
    slots_.copy(count_, 1);
    best_ = position;
    nearest_ = d;
  }

  bool plain_;
  const R8* p_;
  I4 n_;
  Slots slots_;
  I4& count_;
  I4& ier_;
  R8 nearest_;
  I4 best_ = 0;
};

// The n nearest of the count feet (the earlier on equal distances), in the order they were
// found, into slots 1 to n.  No table: the n-th nearest is found first, then the slots up
// to it are moved down in order.
void keepNearest(Slots& slots, const R8* p, I4 count, I4 n) {
  auto d = [&](I4 k) { return cadis(p, slots.point(k), 3); };
  auto before = [&](R8 da, I4 a, R8 db, I4 b) { return da < db || (da == db && a < b); };
  R8 edge = 0;
  I4 edgeSlot = 0;
  for (I4 k = 1; k <= count && edgeSlot == 0; ++k) {
    const R8 dk = d(k);
    I4 rank = 0;
    for (I4 j = 1; j <= count; ++j)
      if (j != k && before(d(j), j, dk, k)) ++rank;
    if (rank == n - 1) {
      edge = dk;
      edgeSlot = k;
    }
  }
  I4 m = 0;
  for (I4 k = 1; k <= count && m < n; ++k)
    if (!before(edge, edgeSlot, d(k), k)) slots.copy(k, ++m);
}

void feet(I4 mode, const R8* p, I4 element, I4 n, bool wantPoints, bool wantParameters, bool wantDerivatives,
          I4& count, I4& facePosition, R8* points, R8* u, R8* v, I4* pi, I4* pj, R8* du, R8* dv, I4& ier) {
  ier = 0;
  count = 0;
  if (n < 1 || n > kSlots) {
    ier = ier::kMissingOrWrongType;
    return;
  }
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type == kSubtypedA || type == kSubtypedB || type == elemtype::kIndirection) type = subtype;
  if (type == kFreeSurface) type = elemtype::kSurface;
  const bool itself = type == elemtype::kPlane || type == elemtype::kSurface || type == elemtype::kFace;
  const bool set = type == elemtype::kVolume || type == elemtype::kSkin || type == elemtype::kVel;
  if (!itself && !set) {
    ier = ier::kMissingOrWrongType;
    return;
  }
  Feet f(mode, p, n, wantParameters, wantDerivatives, count, ier);
  if (type == elemtype::kPlane) {
    if (!f.plane(element)) return;
  } else if (type == elemtype::kSurface) {
    if (!f.surface(element)) return;
  } else if (type == elemtype::kFace) {
    if (!f.face(element, 0, 0.0)) return;
  } else {
    I4 components = 0;
    lectp0(element, components);
    if (components >= 2 && !f.takeSlots(components)) return;
    // a skin's offsets; without zone 31 its faces have none
    const std::byte* offsets = nullptr;
    I4 offsetWords = 0;
    if (type == elemtype::kSkin) {
      offsets = zone(element, kOffsetZone, &offsetWords);
      if (offsets != nullptr && rec::SkinOrientation::head(offsets) == 0) offsets = nullptr;
    }
    auto offsetOf = [&](I4 position) -> R8 {
      if (offsets == nullptr || position < 1 || rec::SkinOrientation::words(position) > offsetWords) return 0.0;
      return rec::SkinOrientation::value(offsets, position);
    };
    if (facePosition > 0) {
      I4 component = 0;
      if (lecpa2(element, facePosition, component) != 0 || component == 0) {
        ier = ier::kMissingOrWrongType;
        return;
      }
      if (!f.face(component, facePosition, offsetOf(facePosition))) return;
    } else {
      I4 cursor = 0, next = 0, flag = 0, component = 0;
      while (lecpsu(element, cursor, next, flag, component) == 0) {
        cursor = next;
        if (flag != 0) continue;
        if (!f.face(component, next, offsetOf(next))) return;
      }
    }
  }
  if (count > kSlots && n > 1) keepNearest(f.slots(), p, count, n);
  if (facePosition == 0) facePosition = f.best();
  count = std::min(count, n);
  const Slots::Out out{points, u, v, pi, pj, du, dv};
  for (I4 k = 1; k <= count; ++k) f.slots().copyOut(k, wantPoints, out);
  if (count == 0) ier = kNoFoot;
}

}  // namespace

extern "C" {

void proptsg(cI mode, const R8* point, cI element, cI n, cL wantPoints, cL wantParameters, cL wantDerivatives, I count,
             I facePosition, R8* points, R8* u, R8* v, I4* pi, I4* pj, R8* du, R8* dv, I ier) {
  feet(mode, point, element, n, (wantPoints & 1) != 0, (wantParameters & 1) != 0, (wantDerivatives & 1) != 0, count,
       facePosition, points, u, v, pi, pj, du, dv, ier);
}

void propts(const R8* point, cI element, cI n, cL wantPoints, cL wantParameters, cL wantDerivatives, I count,
            I facePosition, R8* points, R8* u, R8* v, I4* pi, I4* pj, R8* du, R8* dv, I ier) {
  feet(0, point, element, n, (wantPoints & 1) != 0, (wantParameters & 1) != 0, (wantDerivatives & 1) != 0, count,
       facePosition, points, u, v, pi, pj, du, dv, ier);
}

}  // extern "C"
