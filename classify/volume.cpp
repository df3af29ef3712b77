// A point of space against a closed solid by ray casting: a line through the point cut with
// the support of every face of each skin, the crossings that lie inside their faces
// counted, and the parity of those behind the point (t < 0) deciding, skin by skin (the
// outer skin must enclose the point, a cavity must not).  A ray that meets a face's
// boundary, gives an odd count or (along the caller's direction) two crossings closer
// than the tolerance is dropped for another; at most three rays, their directions drawn
// from a sequence seeded afresh on every call.  pptvolt a volume element, pptvo1t and
// pptvo2t the caller's faces (pptvo2t with a first direction and the nearest face);
// pptvol, pptvo1, pptvo2 the same at 10 TOL(2).

#include <cmath>

#include "classify/classify.h"
#include "classify/workarea.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

constexpr I4 kSeed = 32000;
constexpr I4 kRays = 3;
constexpr I4 kVel = 254, kSubtypeStandsFor = 232;
constexpr I4 kRecordZone = 2, kVelSkinZone = 59, kSpaceBoxZone = 180, kParameterBoxZone = 181;
constexpr I4 kPlane = 4;
constexpr I4 kNoHit = 6;
constexpr I4 kInconsistent = 23;
constexpr I4 kFirstCrossings = 10;

enum class Mode { Volume = 0, Faces = 1, Nearest = 2 };

// The crossings along the ray of the current skin (mode 2): 8-byte reals in a table of
// data that grows by doubling.
class Crossings {
 public:
  Crossings(const Crossings&) = delete;
  Crossings& operator=(const Crossings&) = delete;
  Crossings() = default;
  ~Crossings() {
    if (handle_ != 0) detes(handle_);
  }
  bool reserve(I4 n) {
    if (n <= capacity_) return true;
    I4 position = position_, handle = handle_;
    const I4 capacity = capacity_ == 0 ? (n > kFirstCrossings ? n : kFirstCrossings) : (2 * capacity_ > n ? 2 * capacity_ : n);
    if (altes(blk::data().base, 3, capacity, position, handle) != 0) return false;
    position_ = position;
    handle_ = handle;
    capacity_ = capacity;
    return true;
  }
  R8* first() const { return &blk::tableItem<R8>(blk::data().base, position_, 1); }
  I4 count = 0;

 private:
  I4 position_ = 0, handle_ = 0, capacity_ = 0;
};

// A face's parameter box (zone 181), its bounds as cell + fraction in single precision,
// rounded outward.
struct ParameterBox {
  bool present = false;
  R8 lo[2] = {0, 0}, hi[2] = {0, 0};
  bool holds(R8 u, R8 v) const { return !present || (u >= lo[0] && u <= hi[0] && v >= lo[1] && v <= hi[1]); }
};
R8 down(R8 x) {
  R4 f = R4(x);
  if (R8(f) > x) f = std::nextafter(f, -INFINITY);
  return f;
}
R8 up(R8 x) {
  R4 f = R4(x);
  if (R8(f) < x) f = std::nextafter(f, INFINITY);
  return f;
}
ParameterBox parameterBox(I4 face) {
  ParameterBox b;
  I4 address = 0, length = 0;
  if (adres1(face, kParameterBoxZone, address, length) != 0) return b;
  const auto z = rec::load<rec::UvBoxZone>(blk::zoneStart(address));
  if (z.mark != rec::kBoxZoneMark) return b;
  b.present = true;
  b.lo[0] = down(z.box.uCellMin + z.box.uMin);
  b.hi[0] = up(z.box.uCellMax + z.box.uMax);
  b.lo[1] = down(z.box.vCellMin + z.box.vMin);
  b.hi[1] = up(z.box.vCellMax + z.box.vMax);
  return b;
}

// True when the face's space box (zone 180) is present and the line misses it.
bool missesBox(I4 face, const R8* line) {
  I4 address = 0, length = 0;
  if (adres1(face, kSpaceBoxZone, address, length) != 0) return false;
  const std::byte* z = blk::zoneStart(address);
  if (rec::load<rec::XyzBoxZone>(z).mark != rec::kBoxZoneMark) return false;
  I4 flag = 0;
  xlnvol(line, z + offsetof(rec::XyzBoxZone, box), flag);
  return flag == 1;
}

class Rays {
 public:
  Rays(Mode mode, R8 tol, I4& result, I4& ier) : mode_(mode), tol_(tol), result_(result), ier_(ier) {}

  void volume(I4 volume, const R8* point) {
    volume_ = volume;
    ier_ = ier::kMissingOrWrongType;
    I4 length = 0, record = 0, skins = 0;
    if (adrvol(volume, length, record, skins) != 1) {
      I4 type = 0, subtype = 0;
      lectyp(volume, type, subtype);
      if (type == kSubtypeStandsFor) type = subtype;
      if (type != kVel) return;
      ier_ = ier::kAddressNotFound;
      if (adres1(volume, kRecordZone, record, length) != 0) return;
      const rec::XyzBox box = rec::load<rec::VolumeDescriptorHead>(blk::zoneStart(record)).box;
      const R8 lo[3] = {box.xmin, box.ymin, box.zmin}, hi[3] = {box.xmax, box.ymax, box.zmax};
      for (int k = 0; k < 3; ++k)
        if (point[k] < lo[k] - tol_ || point[k] > hi[k] + tol_) {
          result_ = 1;
          ier_ = 0;
          return;
        }
      if (adres1(volume, kVelSkinZone, record, length) != 0) return;
    }
    skins_ = rec::BoundaryRecord::domains(blk::zoneStart(record));
    cast(point, nullptr);
  }

  void faces(const I4* faces, I4 count, const R8* point, const R8* direction, I4* nearest) {
    faces_ = faces;
    count_ = count;
    skins_ = 1;
    nearest_ = nearest;
    const R8* first = nullptr;
    if (mode_ == Mode::Nearest) {
      *nearest_ = 0;
      bound_ = 2.0 * blk::TOL(3);
      if (std::fabs(vor(direction) - 1.0) <= 1e-15) first = direction;
      if (!crossings_.reserve(kFirstCrossings)) {
        ier_ = ier::kAllocationRefused;
        return;
      }
    }
    cast(point, first);
  }

 private:
  enum class Ray { Decided, Dropped, Failed };

  void cast(const R8* point, const R8* direction) {
    ier_ = 0;
    cls::RayArea& line = cls::rayArea();
    for (int k = 0; k < 3; ++k) line.point[k] = point[k];
    I4 rays = 0, seed = kSeed;
    bool alongCaller = direction != nullptr;
    if (alongCaller)
      for (int k = 0; k < 3; ++k) line.direction[k] = direction[k];
    for (;;) {
      if (!alongCaller) {
        if (rays == kRays) {
          result_ = 0;
          return;
        }
        for (int k = 0; k < 3; ++k) randu(seed, seed, line.direction[k]);
        devor(line.direction);
        if (mode_ == Mode::Nearest) *nearest_ = 0;
      }
      ++rays;
      result_ = 0;
      cursor_ = 0;
      const Ray r = ray(alongCaller);
      if (r != Ray::Dropped) return;
      alongCaller = false;
    }
  }

  // The face count of skin i; false with IER when the record cannot be read again.
  bool skinFaces(I4 i, I4& count) {
    if (mode_ != Mode::Volume) {
      count = count_;
      return true;
    }
    I4 type = 0, subtype = 0, address = 0, length = 0;
    lectyp(volume_, type, subtype);
    if (type == kSubtypeStandsFor) type = subtype;
    if (adres1(volume_, type == kVel ? kVelSkinZone : kRecordZone, address, length) != 0) {
      ier_ = ier::kAddressNotFound;
      return false;
    }
    count = rec::BoundaryRecord::faces(blk::zoneStart(address), i);
    return true;
  }

  // The next face of the skin: false with IER when none can be taken.
  bool nextFace(I4 j, I4& face, I4& support, I4& kind) {
    I4 length = 0, record = 0, edges = 0;
    if (mode_ != Mode::Volume) {
      face = faces_[j - 1];
      if (adrfac(face, length, record, edges, support, kind) == 1) return true;
      ier_ = ier::kMissingOrWrongType;
      return false;
    }
    I4 flag = 0;
    for (;;) {
      if (lecpas(volume_, cursor_, cursor_, flag, face) != 0) {
        ier_ = kInconsistent;  // the skin counts more faces than the volume holds
        return false;
      }
      if (flag == 0 && adrfac(face, length, record, edges, support, kind) == 1) return true;
    }
  }

  Ray ray(bool alongCaller) {
    cls::RayArea& line = cls::rayArea();
    const R8* l = line.direction;
    for (I4 i = 1; i <= skins_; ++i) {
      I4 count = 0;
      if (!skinFaces(i, count)) return Ray::Failed;
      I4 parity = 1, crossed = 0;
      crossings_.count = 0;
      for (I4 j = 1; j <= count; ++j) {
        I4 face = 0, support = 0, kind = 0;
        if (!nextFace(j, face, support, kind)) return Ray::Failed;
        if (missesBox(face, l)) continue;
        const ParameterBox box = parameterBox(face);
        I4 hits = 0;
        if (kind == kPlane) {
          I4 code = 0;
          xlnpl1(l, blk::zoneStart(support), line.u[0], line.v[0], line.t[0], code);
          if (code == kNoHit) continue;
          if (code != 0) return Ray::Dropped;
          if (!box.holds(line.u[0] + 1.0, line.v[0] + 1.0)) continue;
          line.uCells[0] = line.vCells[0] = 1;
          hits = 1;
        } else {
          if (xlnsur(blk::zoneStart(support), l, line.uCells, line.vCells, line.u, line.v, line.t, hits) == 1)
            return Ray::Dropped;
          if (hits > cls::kRayHits) return Ray::Dropped;  // more than the area holds
        }
        for (I4 h = 0; h < hits; ++h) {
          const R8 t = line.t[h];
          if (kind != kPlane && !box.holds(line.uCells[h] + line.u[h], line.vCells[h] + line.v[h])) continue;
          I4 position = 0;
          pptfac(line.uCells[h], line.vCells[h], line.u[h], line.v[h], face, position, ier_);
          if (ier_ != 0) return Ray::Failed;
          if (position <= 0 && std::fabs(t) <= tol_) {
            result_ = 0;
            return Ray::Decided;
          }
          if (position == 0) return Ray::Dropped;
          if (position > 0) continue;
          ++crossed;
          if (t < 0) parity = -parity;
          if (mode_ == Mode::Nearest) {
            if (!crossings_.reserve(crossings_.count + 1)) {
              ier_ = ier::kAllocationRefused;
              return Ray::Failed;
            }
            crossings_.first()[crossings_.count++] = t;
            if (alongCaller && std::fabs(t) < bound_) {
              bound_ = std::fabs(t);
              *nearest_ = face;
            }
          }
        }
      }
      if (crossed % 2 != 0) return Ray::Dropped;
      if (mode_ == Mode::Nearest && crossings_.count >= 2) {
        R8 scratch[1] = {0};
        sorr8(crossings_.first(), 1, crossings_.count, 1, scratch);
        const R8* c = crossings_.first();
        for (I4 k = 1; k < crossings_.count; ++k)
          if (c[k] - c[k - 1] < tol_) return Ray::Dropped;
      }
      if ((i == 1 && parity == 1) || (i > 1 && parity == -1)) {
        result_ = 1;
        return Ray::Decided;
      }
    }
    result_ = -1;
    return Ray::Decided;
  }

  Mode mode_;
  R8 tol_;
  I4& result_;
  I4& ier_;
  I4 volume_ = 0, skins_ = 0, cursor_ = 0;
  const I4* faces_ = nullptr;
  I4 count_ = 0;
  I4* nearest_ = nullptr;
  R8 bound_ = 0;
  Crossings crossings_;
};

}  // namespace

extern "C" {

void pptvolt(cR tol, cI volume, const R8* point, I result, I ier) { Rays(Mode::Volume, tol, result, ier).volume(volume, point); }

void pptvo1t(cR tol, const I4* faces, cI count, const R8* point, I result, I ier) {
  Rays(Mode::Faces, tol, result, ier).faces(faces, count, point, nullptr, nullptr);
}

void pptvo2t(cR tol, const I4* faces, cI count, const R8* point, const R8* direction, I result, I nearest, I ier) {
  Rays(Mode::Nearest, tol, result, ier).faces(faces, count, point, direction, &nearest);
}

void pptvol(cI volume, const R8* point, I result, I ier) { pptvolt(10.0 * blk::TOL(2), volume, point, result, ier); }

void pptvo1(const I4* faces, cI count, const R8* point, I result, I ier) {
  pptvo1t(10.0 * blk::TOL(2), faces, count, point, result, ier);
}

void pptvo2(const I4* faces, cI count, const R8* point, const R8* direction, I result, I nearest, I ier) {
  pptvo2t(10.0 * blk::TOL(2), faces, count, point, direction, result, nearest, ier);
}

}  // extern "C"
