// Explicit-boundary helpers: the joining test of FR1 contours, the FR2 writer, and the two
// reworks the stand-in leaves as given (fr2dis, fr1rco).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "geometry/kernel.h"
#include "maths/vec.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"

using namespace k7maths;

namespace {

constexpr I4 kBadElement = 27;
constexpr I4 kBoundaryType = 253, kFr2Subtype = 52;
constexpr I4 kDescriptorZone = 2, kSenseZone = 59, kFaceBoxZone = 180;
constexpr I4 kFace = 6, kPlane = 4;

// The box an element adds to an FR2: a face's stored box, else the boxes of its edges on
// their supports (widened by TOL(1)); a plane adds nothing.
void widenByElement(I4 element, geo::Extent& e) {
  const I4 type = geo::resolvedType(element);
  if (type == kPlane) return;
  I4 words = 0;
  if (type == kFace) {
    if (const std::byte* z = geo::zoneOf(element, kFaceBoxZone, &words); z && words >= 4) {
      const auto stored = rec::load<rec::XyzBoxZone>(z);
      if (stored.mark == rec::kBoxZoneMark) {
        const auto& b = stored.box;
        geo::widen(e, geo::Extent{b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax});
        return;
      }
    }
  }
  I4 cursor = 0, next = 0, flag = 0, part = 0;
  for (int guard = 0; guard < 100000 && lecpas(element, cursor, next, flag, part) == 0; ++guard) {
    cursor = next;
    I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    if (adrare(part, length, curve, limits, limitsLength, support, kind) != 1) continue;
    R4 box[6];
    if (canenc(blk::zoneStart(curve), blk::zoneStart(support), box) != 0) continue;
    geo::widen(e, geo::Extent{box[0], box[1], box[2], box[3], box[4], box[5]});
  }
}

// The whole model box shrunk by TOL(1), as the FR2 of a plane carries it.
rec::XyzBox modelBox() {
  const R4 lo = R4(geo::tol(1) - geo::tol(3)), hi = R4(geo::tol(3) - geo::tol(1));
  return {lo, hi, lo, hi, lo, hi};
}

}  // namespace

extern "C" {

I4 verjoin(cI contourCount, const I4* sizes, cI curveCount, const I4* linked, const I4* senses, I flag, I ier) {
  const I4 contours = contourCount, curves = curveCount;
  flag = 0;
  I4 total = 0;
  for (I4 c = 0; c < contours; ++c) {
    if (sizes[c] < 1 || sizes[c] > curves) {
      ier = kBadElement;
      return 1;
    }
    total += sizes[c];
  }
  if (contours < 0 || total != curves) {
    ier = kBadElement;
    return 1;
  }
  std::set<I4> seen;
  bool repeated = false;
  for (I4 k = 0; k < curves; ++k) repeated = !seen.insert(linked[k]).second || repeated;
  // Ends of each curve in the contour's direction.
  std::vector<Vec3> starts(static_cast<std::size_t>(curves)), ends(static_cast<std::size_t>(curves));
  for (I4 k = 0; k < curves; ++k) {
    R8 e[6];
    I4 e2 = 0;
    if (tmnext(linked[k], e, e2) != 0) {
      ier = e2;
      return 1;
    }
    Vec3 a = Vec3::load(e), b = Vec3::load(e + 3);
    if (senses[k] != 1) std::swap(a, b);
    starts[std::size_t(k)] = a;
    ends[std::size_t(k)] = b;
  }
  const R8 limit = geo::tol(1) * geo::tol(1);
  bool gap = false;
  I4 first = 0;
  for (I4 c = 0; c < contours; ++c) {
    for (I4 k = first; k + 1 < first + sizes[c]; ++k)
      if (norm2(starts[std::size_t(k + 1)] - ends[std::size_t(k)]) > limit) gap = true;
    first += sizes[c];
  }
  flag = repeated || gap ? 1 : 0;
  ier = 0;
  return 0;
}

I4 ytcfr2(cI /*mode*/, cI groups, const I4* counts, const I4* elements, const I4* senses, I newFr2, I ier) {
  newFr2 = 0;
  const I4 g = groups;
  if (g < 1) {
    ier = kBadElement;
    return 1;
  }
  I4 n = 0;
  for (I4 k = 0; k < g; ++k) {
    if (counts[k] < 1) {
      ier = kBadElement;
      return 1;
    }
    n += counts[k];
  }
  // Zone 2: the volume descriptor, one block per group.
  std::vector<std::uint64_t> descriptor(rec::VolumeDescriptorHead::kWords, 0);
  geo::Extent e = geo::emptyExtent();
  for (I4 k = 0; k < n; ++k) widenByElement(elements[k], e);
  rec::VolumeDescriptorHead head{};
  head.blocks = I2(g);
  head.box = e[0] <= e[1] ? geo::outwardBox(e, 0.0) : modelBox();
  I4 position = 1;
  for (I4 k = 0; k < g; ++k) {
    const I4 m = counts[k];
    const std::size_t at = descriptor.size();
    descriptor.resize(at + std::size_t(rec::VolumeBlockHead::words(m)), 0);
    std::byte* block = rec::word(descriptor.data(), I8(at + 1));
    rec::store(block, rec::VolumeBlockHead{I2(rec::VolumeBlockHead::words(m)), I2(m), 0, 0, 0, 0, 0});
    for (I4 i = 1; i <= m; ++i) rec::setI32(block, rec::VolumeBlockHead::positionByte(i), position++);
  }
  rec::store(descriptor.data(), head);
  // Zone 59: the skin-sense record.
  std::vector<std::uint64_t> skins(std::max<std::size_t>(1, std::size_t(rec::BoundaryRecord::words(g, n))), 0);
  rec::BoundaryRecord::setDomains(skins.data(), g);
  for (I4 k = 0; k < g; ++k) rec::BoundaryRecord::setFaces(skins.data(), k + 1, counts[k]);
  for (I4 k = 0; k < n; ++k) rec::BoundaryRecord::setSense(skins.data(), k + 1, senses[k] == 1 ? 1 : -1);
  const std::vector<I4> kinds(std::size_t(n), 0);
  const I4 linkKinds[1] = {122};
  I4 word = 0, made = 0, e2 = 0;
  if (defel1(blk::currentModel(), kBoundaryType, kFr2Subtype, 1, linkKinds, n, kinds.data(), elements, 0, &word,
             kDescriptorZone, I4(descriptor.size()), descriptor.data(), made, e2) != 0 ||
      made == 0) {
    ier = e2 != 0 ? e2 : kBadElement;
    return 1;
  }
  if (defdes(made, kSenseZone, I4(skins.size()), skins.data(), e2) != 0) {
    supele(made);
    ier = e2 != 0 ? e2 : kBadElement;
    return 1;
  }
  newFr2 = made;
  ier = 0;
  return 0;
}

I4 fr2dis(cI /*mode*/, cR /*value*/, I /*m*/, cI /*elementsAt*/, cI /*sensesAt*/, I4* /*elementsArea*/,
          I4* /*elements*/, I4* /*sensesArea*/, I4* /*senses*/, I ier) {
  ier = 0;
  return 0;
}

I4 fr1rco(cI /*k1*/, cI /*k2*/, cI /*curve*/, cI /*k4*/, cI /*k5*/, cI /*rowCount*/, cV /*rows*/, I countOut,
          V /*area2*/, cI /*flag*/, V /*area3*/, I ier) {
  countOut = 0;
  ier = 0;
  return 0;
}

}  // extern "C"
