// Listing of a face-bounded element as skins, faces and senses (least form).

#include "boundaries/boundaries.h"
#include "elements/growlist.h"
#include "elements/solids.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kBadElement = 88;
constexpr I4 kSenseZone = 59, kBoundaryZone = 2;

void empty(GrowList& list) {
  if (list.handle != 0) detes(list.handle);
  list = GrowList{0, 0, 0, 0, 2};
}

}  // namespace

extern "C" {

void expfr2(cI element, I skins, V sizeArea, GrowList& sizes, V faceArea, GrowList& faces, V senseArea,
            GrowList& senses, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  skins = 0;
  empty(sizes);
  empty(faces);
  empty(senses);
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    empty(sizes);
    empty(faces);
    empty(senses);
    trace::failure(trace::stageThousand(stage, ier), "EXPFR2  ");
  };
  if (element <= 0) return fail(1, kBadElement);
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  if (type == elemtype::kIndirection) type = subtype;
  if (type == elemtype::kBoundary && (subtype == elemtype::kFr0 || subtype == elemtype::kFr1))
    return fail(8, ier::kMissingOrWrongType);
  if (type != elemtype::kBoundary && type != elemtype::kVel && type != elemtype::kVolume && type != elemtype::kSkin)
    return fail(8, ier::kMissingOrWrongType);
  I4 n = 0;
  lectp0(element, n);
  if (sorall(faceArea, faces, n, 0, ier) != 0) return fail(2, ier);
  if (sorall(senseArea, senses, n, 0, ier) != 0) return fail(3, ier);
  I4* faceEntries = &growlist::entry<I4>(faceArea, faces, 1);
  I4* senseEntries = &growlist::entry<I4>(senseArea, senses, 1);
  if (type == elemtype::kSkin) {
    if (sorall(sizeArea, sizes, 1, 0, ier) != 0) return fail(4, ier);
    I4 count = 0;
    if (skiori(element, count, faceEntries, senseEntries, ier) != 0) return fail(9, ier);
    skins = 1;
    growlist::entry<I4>(sizeArea, sizes, 1) = n;
    sizes.count = 1;
    faces.count = senses.count = n;
    return;
  }
  I4 z = 0;
  lectp1(element, z, faceEntries);
  I4 address = 0, length = 0;
  if (adres1(element, type == elemtype::kVolume ? kBoundaryZone : kSenseZone, address, length) != 0)
    return fail(10, ier::kAddressNotFound);
  const std::byte* record = blk::zoneStart(address);
  const I4 w = rec::BoundaryRecord::domains(record);
  if (rec::boundaryFaces(record, length) < 0 || rec::BoundaryRecord::words(w, n) > length)
    return fail(10, ier::kAddressNotFound);
  if (sorall(sizeArea, sizes, w, 0, ier) != 0) return fail(4, ier);
  for (I4 s = 1; s <= w; ++s) growlist::entry<I4>(sizeArea, sizes, s) = rec::BoundaryRecord::faces(record, s);
  for (I4 i = 1; i <= n; ++i) senseEntries[i - 1] = (rec::BoundaryRecord::senseCode(record, i) & 1) != 0 ? 1 : -1;
  skins = w;
  sizes.count = w;
  faces.count = senses.count = n;
}

}  // extern "C"
