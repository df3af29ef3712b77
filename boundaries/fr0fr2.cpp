// FR0 (253/50, a set of points) and FR2 (253/52, skins of faces or a plane with a side)
// explicit boundaries: creation and reading, and the box of any explicit boundary or VEL.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "boundaries/boundaries.h"
#include "elements/forms.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Point sets are stored with a box computed here and read back as element numbers. For skins,
// crefr2 lets fr2dcp rework the groups into three growing lists (counts, elements, senses) and
// passes these to ytcfr2, while plnfr2 writes the descriptor and senses of a single plane itself
// and defines the element through deffr2. planeOf goes the other way, recognising a one-plane skin
// for fr2gpl, fr2gplt and fr2bpl. Elements are known by number or by pointer depending on the
// call, with giucnz turning a number into a pointer and giurec a pointer into a number.
constexpr I4 kBadReference = 88;
constexpr I4 kDescriptorZone = 2, kSenseZone = 59;
constexpr I4 kSolidA = 16, kSolidB = 17;
constexpr I4 kPlaneFormat = 77;  // the producer word of the FR2 of a plane
constexpr I4 kZeroWords = 10;

// For an indirection the subtype holds the type of the element meant, so that is answered instead;
// subtypeOut gets the subtype as read in both cases.
I4 resolved(I4 pointer, I4* subtypeOut = nullptr) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (subtypeOut) *subtypeOut = subtype;
  return type == elemtype::kIndirection ? subtype : type;
}

// Entry k of a building list whose entries are items of its reference area.
I4& at(V area, const GrowList& list, I4 k) { return growlist::entry<I4>(area, list, k); }

// The handle is released before the list is overwritten, since it would be lost otherwise. inline_
// must be the size of the caller's fixed area, which the list falls back on.
void empty(GrowList& list, I4 inline_) {
  if (list.handle != 0) detes(list.handle);
  list = GrowList{0, 0, inline_, 0, 2};
}

}  // namespace

extern "C" {

void crefr0(cI n, const I4* points, I newFr0, I ier) {
  static I4 stage;
  static char text[80];
  stage = 0;
  ier = 0;
  newFr0 = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    trace::failure(trace::stepHundred(stage, ier), "CREFR0;");
  };
  if (n < 1) return fail(1, ier::kMissingOrWrongType);
  R4 lo[3] = {}, hi[3] = {};
  for (I4 i = 0; i < n; ++i) {
    I4 address = 0, length = 0;
    // A point needs at least three R8 words in zone 2. The stage tells the first point (2) from a
    // later one (3), and nothing has been defined yet, so there is nothing to undo.
    if (adres1(points[i], 2, address, length) != 0 || length < 3)
      return fail(i == 0 ? 2 : 3, ier::kAddressNotFound);
    for (int k = 0; k < 3; ++k) {
      const R4 v = R4(rec::f64w(blk::zoneStart(address), k + 1));
      // The first point seeds both corners; starting from the zeros of the initialisation would
      // pull the origin into every box.
      lo[k] = i == 0 ? v : std::min(lo[k], v);
      hi[k] = i == 0 ? v : std::max(hi[k], v);
    }
  }
  // The margin is applied in R8 and the result then rounded to R4. Even a single point gets a box
  // with some width: x = 5 gives 5 - t1 to 5 + t1.
  const R8 t1 = blk::TOL(1);
  rec::Fr0Record record{};
  record.points = n;
  record.box = {R4(R8(lo[0]) - t1), R4(R8(hi[0]) + t1), R4(R8(lo[1]) - t1),
                R4(R8(hi[1]) + t1), R4(R8(lo[2]) - t1), R4(R8(hi[2]) + t1)};
  // Up to ten points use this fixed area; for more, reserve has to find room and may refuse.
  I4 fixed[kZeroWords] = {};
  work::Words zeros(fixed, kZeroWords);
  if (!zeros.reserve(n)) return fail(5, ier::kAllocationRefused);
  for (I4 k = 1; k <= n; ++k) zeros(k) = 0;
  std::memset(text, 0, sizeof text);
  const I4 link = elemtype::kLinkComponents;
  defel1(blk::currentModel(), elemtype::kBoundary, elemtype::kFr0, 1, &link, n, zeros.data(), points, 0, text, 2,
         rec::Fr0Record::kWords, &record, newFr0, ier, 80);
  if (ier != 0) {
    newFr0 = 0;
    return fail(4, ier::kBadMode);
  }
}

void fr0cpt(cI fr0, I n, I ier) {
  n = 0;
  ier = 0;
  I4 pointer = 0;
  if (giucnz(fr0, pointer, ier) != 0) {
    if (ier == 0) ier = ier::kReadFailed;
    trace::failure(ier, "FR0CPT;");
    return;
  }
  lectp0(pointer, n);
}

// points must have room for the whole set, whose size fr0cpt gives. Pointers are read into it and
// replaced by numbers in place, so after a failure its contents are of no use, and n is 0.
void fr0gpt(cI fr0, I n, I4* points, I ier) {
  n = 0;
  ier = 0;
  I4 pointer = 0;
  auto fail = [&]() {
    if (ier == 0) ier = ier::kReadFailed;
    n = 0;  // never a mix of pointers and numbers read as a list
    trace::failure(ier, "FR0GPT;");
  };
  if (giucnz(fr0, pointer, ier) != 0) return fail();
  I4 count = 0;
  lectp1(pointer, count, points);
  for (I4 k = 0; k < count; ++k) {
    I4 number = 0;
    if (giurec(points[k], number, ier) != 0) return fail();
    points[k] = number;
  }
  n = count;
}

I4 blecfr(cI element, R8* box, I ier) {
  ier = 0;
  I4 stage = 0;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%11d", stage);
    const std::string text = std::string("ICOD =") + digits + " ( BLECFR  );";
    trace::failure(ier, text);
    return 1;
  };
  I4 type = 0, subtype = 0;
  lectyp(element, type, subtype);
  // k is the number of 8-byte words before the box, whose six R4 values fill three words. For FR1,
  // k = 3 puts the box in words 4 to 6, hence the least length of k + 3 = 6.
  I4 k = 0;
  if (type == elemtype::kVel || (type == elemtype::kBoundary && (subtype == elemtype::kFr0 || subtype == elemtype::kFr2)))
    k = 2;
  else if (type == elemtype::kBoundary && subtype == elemtype::kFr1)
    k = 3;
  else
    return fail(2, ier::kMissingOrWrongType);
  I4 address = 0, length = 0;
  if (adres1(element, 2, address, length) != 0 || length < k + 3) return fail(1, ier::kAddressNotFound);
  const auto b = rec::load<rec::XyzBox>(blk::zoneStart(address), k + 1);
  const R4 v[6] = {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax};
  for (int i = 0; i < 6; ++i) box[i] = v[i];
  return 0;
}

void fr2dcp(cI mode, cR value, cI groups, const I4* counts, const I4* elements, const I4* senses, V countArea,
            GrowList& countList, V elementArea, GrowList& elementList, V senseArea, GrowList& senseList, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  countList.kind = elementList.kind = senseList.kind = 2;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    for (GrowList* l : {&countList, &elementList, &senseList}) {
      if (l->handle != 0) detes(l->handle);
      *l = GrowList{0, 0, 0, 0, 2};
    }
    trace::failure(trace::stageThousand(stage, ier), "FR2DCP ");
  };
  // Summed in I8 because the I4 counts together may pass the I4 range, and so may twice their sum:
  // a total of 1073741824 is refused, as its double is 2147483648.
  I8 total = 0;
  for (I4 g = 0; g < groups; ++g) {
    if (counts[g] < 0) return fail(1, ier::kMissingOrWrongType);
    total += counts[g];
  }
  // Negative groups skip the loop above and are caught here, before any list is reserved; groups =
  // 0 goes through and gives empty lists.
  if (groups < 0 || 2 * total > 0x7FFFFFFF) return fail(1, ier::kMissingOrWrongType);
  I4 e = 0;
  if (sorall(countArea, countList, groups, 0, e) != 0) return fail(1, e);
  I4 size = I4(2 * total);
  if (sorall(elementArea, elementList, size, 0, e) != 0) return fail(2, e);
  if (sorall(senseArea, senseList, size, 0, e) != 0) return fail(3, e);
  I4 pE = 0, pS = 0, qE = 0, qS = 0;
  for (I4 g = 1; g <= groups; ++g) {
    I4 m = counts[g - 1];
    // Each group starts with room for at least twice its input. With counts 3 and 2, size starts
    // at 10; if the first group comes back with 8 entries, the second needs 8 + 4 = 12, so size
    // grows to 14.
    if (qE + 2 * m > size) {
      size += 2 * m;
      if (sorall(elementArea, elementList, size, 0, e) != 0) return fail(4, e);
      if (sorall(senseArea, senseList, size, 0, e) != 0) return fail(5, e);
    }
    if (m > 0) {
      crccop(elements + pE, 4 * m, &at(elementArea, elementList, qE + 1));
      crccop(senses + pS, 4 * m, &at(senseArea, senseList, qS + 1));
    }
    // The counts take in the entries just copied before fr2dis gets the lists, and are set again
    // afterwards from the m it returns.
    elementList.count = qE + m;
    senseList.count = qS + m;
    const I4 room = size - qE;
    // fr2dis changes m, so the input count is kept: pE and pS advance by what was read, qE and qS
    // by what was written. Mixing them up would shift all later groups.
    const I4 input = m;
    fr2dis(mode, value, m, qE, qS, static_cast<I4*>(elementArea), reinterpret_cast<I4*>(&elementList),
           static_cast<I4*>(senseArea), reinterpret_cast<I4*>(&senseList), e);
    if (e != 0) return fail(6, e);
    // What the rework returns must fit in the room it was given.
    if (m < 0 || m > room) return fail(6, ier::kMissingOrWrongType);
    at(countArea, countList, g) = m;
    countList.count = g;
    elementList.count = qE + m;
    senseList.count = qS + m;
    pE += input;
    pS += input;
    qE += m;
    qS += m;
  }
}

void crefr2(cI mode, cI groups, const I4* counts, const I4* elements, const I4* senses, I newFr2, I ier) {
  static I4 stage;
  static I4 countFixed[10], elementFixed[20], senseFixed[20];
  // The lists and their fixed areas are static, hence shared between calls. Each call resets the
  // lists to sizes 10, 20 and 20, which must match the arrays above, and releases them on success
  // and failure alike.
  static GrowList countList, elementList, senseList;
  stage = 0;
  ier = 0;
  newFr2 = 0;
  countList = GrowList{0, 0, 10, 0, 2};
  elementList = GrowList{0, 0, 20, 0, 2};
  senseList = GrowList{0, 0, 20, 0, 2};
  work::Words numbers;
  auto release = [&]() {
    empty(countList, 10);
    empty(elementList, 20);
    empty(senseList, 20);
    numbers.release();
  };
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    release();
    trace::failure(trace::stageThousand(stage, ier), "CREFR2 ");
  };
  I4 e = 0;
  fr2dcp(0, 0.0, groups, counts, elements, senses, countFixed, countList, elementFixed, elementList, senseFixed,
         senseList, e);
  if (e != 0) return fail(1, e);
  I4 total = 0;
  // Counted again from countList, because the rework may have changed the number of entries per
  // group.
  for (I4 g = 1; g <= groups; ++g) total += at(countFixed, countList, g);
  if (!numbers.reserve(std::max(total, 1))) return fail(9, ier::kAllocationRefused);
  // The pointers are turned into numbers and, in a second pass, back into pointers, so ytcfr2 gets
  // the pointers that giucnz answers. An element that fails either way stops the call with stage
  // 10 or 12.
  for (I4 k = 1; k <= total; ++k)
    if (giurec(at(elementFixed, elementList, k), numbers(k), e) != 0) return fail(10, ier::kReadFailed);
  for (I4 k = 1; k <= total; ++k)
    if (giucnz(numbers(k), at(elementFixed, elementList, k), e) != 0) return fail(12, ier::kReadFailed);
  I4 made = 0;
  // Either a non-zero answer or a non-zero e is a failure; when e is 0 a code is supplied, so the
  // caller does not see ier = 0 with no element made.
  if (ytcfr2(mode, groups, &at(countFixed, countList, 1), &at(elementFixed, elementList, 1),
             &at(senseFixed, senseList, 1), made, e) != 0 ||
      e != 0)
    return fail(7, e != 0 ? e : ier::kMissingOrWrongType);
  newFr2 = made;
  release();
}

I4 deffr2(cI reference, cL closed, cV descriptor, cI length, cV senses, cI senseLength, const I4* elements,
          const I4* second, cI n, I newFr2, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newFr2 = 0;
  const trace::Exit exit{stage, ier, trace::stageThousand, "DEFFR2  "};
  // A failure after the definition erases the half-made element.
  auto undo = [&](I4 s) {
    // The code is taken before the erase, and mbueff reports into its own e, so the caller gets
    // the reason for the failure and not the outcome of the erasing.
    const I4 code = ier;
    I4 e = 0;
    if (newFr2 != 0) mbueff(newFr2, e);
    newFr2 = 0;
    return exit(s, code);
  };
  if (reference != 0) {
    const I4 type = resolved(reference);
    if (type != kSolidA && type != kSolidB && type != elemtype::kVel && type != elemtype::kBoundary)
      return exit(1, kBadReference);
  }
  if ((closed & 1) != 0) {
    trace::failure(6, "LFERM=.TRUE. NEST PAS IMPLEMENTE;");
    return exit(6, ier::kBadMode);
  }
  // The descriptor and senses are checked against n before anything is defined, so a refusal here
  // leaves nothing to erase.
  if (voveco(descriptor, length, senses, senseLength, n, ier) != 0) return exit(2, ier);
  // The first element alone decides between the two ways of defining, so the list must not be
  // empty and the choice holds for all its elements.
  const bool overlay = (lelovl(elements[0]) & 1) != 0;
  I4 placement = 0, secondValue = 0;
  const I4 room = length + senseLength + 5;
  if (!bnd::reservePlacement(overlay, room, placement, secondValue, ier)) return exit(3, ier);
  const I4 model = blk::currentModel();
  if (overlay) {
    const std::int8_t no = 0;
    if (dftele(model, elemtype::kBoundary, elemtype::kFr2, no, no, n, second, elements, kDescriptorZone, length,
               descriptor, newFr2, ier) != 0) {
      newFr2 = 0;
      return exit(14, ier);
    }
    // The senses are a second zone added to an element that already exists, which is why a failure
    // here goes through undo, while one in dftele only clears newFr2.
    if (dftdes(newFr2, kSenseZone, senseLength, senses, ier) != 0) return undo(5);
    return 0;
  }
  const I4 link = elemtype::kLinkComponents;
  if (defel1(model, elemtype::kBoundary, elemtype::kFr2, 1, &link, n, second, elements, 0, &placement,
             kDescriptorZone, length, descriptor, newFr2, ier) != 0) {
    newFr2 = 0;
    return exit(4, ier);
  }
  if (defdes(newFr2, kSenseZone, senseLength, senses, ier) != 0) return undo(5);
  // Linking to the reference comes last, on a finished element; the overlay way has returned
  // before this point and makes no such link.
  if (reference != 0 && sofrlx(reference, newFr2, ier) != 0) return undo(7);
  return 0;
}

I4 plnfr2(cI plane, cI side, I newFr2, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newFr2 = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, " PLNFR2 "};
  I4 pointer = 0, e = 0;
  if (giucnz(plane, pointer, e) != 0) return fail(2, ier::kReadFailed);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (type != elemtype::kPlane || subtype != 0) return fail(3, ier::kMissingOrWrongType);
  if (side != 1 && side != -1) return fail(5, ier::kMissingOrWrongType);
  // Eight descriptor words and two sense words, the lengths given to deffr2 below; planeOf later
  // accepts a one-plane skin only with exactly two sense words.
  std::uint64_t descriptor[8] = {}, senses[2] = {};
  rec::VolumeDescriptorHead head{};
  head.blocks = 1;
  head.producer = kPlaneFormat;
  // The two limits are opposite numbers, so the box is centred on the origin in all three
  // directions. If TOL(1) were 1 and TOL(3) 1000, it would run from -999 to 999.
  const R4 lo = R4(blk::TOL(1) - blk::TOL(3)), hi = R4(blk::TOL(3) - blk::TOL(1));
  head.box = {lo, hi, lo, hi, lo, hi};
  rec::store(descriptor, head);
  rec::store(descriptor, rec::VolumeBlockHead{3, 1, 0, 0, 0, 0, 0}, 6);
  rec::setI32(rec::word(descriptor, 6), rec::VolumeBlockHead::positionByte(1), 1);
  rec::BoundaryRecord::setDomains(senses, 1);
  rec::BoundaryRecord::setFaces(senses, 1, 1);
  rec::BoundaryRecord::setSense(senses, 1, side);
  const I4 zero = 0;
  const std::int8_t no = 0;
  I4 made = 0;
  if (deffr2(0, no, descriptor, 8, senses, 2, &pointer, &zero, 1, made, e) != 0) return fail(6, e);
  // Without a number the caller could not name the new element, so it is erased rather than left
  // behind.
  if (giurec(made, newFr2, e) != 0) {
    mbueff(made, e);
    newFr2 = 0;
    return fail(7, ier::kReadFailed);
  }
  return 0;
}

}  // extern "C"

namespace {

// Answers 0 with plane = 0 when the element is valid but not a single plane. side is not written
// in that case, so callers must test plane before using it.
I4 planeOf(cI fr2, I plane, I side, I ier, bool copy) {
  static I4 stage;
  stage = 0;
  ier = 0;
  plane = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "FR2GPL "};
  I4 pointer = 0, e = 0;
  if (giucnz(fr2, pointer, e) != 0) return fail(1, ier::kReadFailed);
  I4 subtype = 0;
  const I4 type = resolved(pointer, &subtype);
  if (type == elemtype::kVel) return 0;
  if (type != elemtype::kBoundary || subtype != elemtype::kFr2) return fail(2, ier::kMissingOrWrongType);
  I4 links = 0;
  lectp0(pointer, links);
  // Checked before lectp1, which writes into the single variable linked; a longer list would run
  // past it.
  if (links != 1) return 0;
  I4 linked = 0;
  lectp1(pointer, links, &linked);
  I4 lt = 0, ls = 0;
  lectyp(linked, lt, ls);
  if (lt != elemtype::kPlane || ls != 0) return 0;
  I4 planeNumber = 0;
  if (giurec(linked, planeNumber, e) != 0) return fail(3, ier::kReadFailed);
  I4 address = 0, length = 0;
  if (adres1(pointer, kSenseZone, address, length) != 0) return fail(4, ier::kAddressNotFound);
  if (length != 2) return fail(5, ier::kMissingOrWrongType);
  const std::byte* z = blk::zoneStart(address);
  // This test and the next want the one domain and one face that plnfr2 stores; any other value is
  // an error here, since the element has already been found to link to one plane.
  if (rec::i16at(z, 0) != 1) return fail(6, ier::kMissingOrWrongType);
  if (rec::i16at(z, 2) != 1) return fail(7, ier::kMissingOrWrongType);
  side = (rec::BoundaryRecord::senseCode(z, 1) & 1) != 0 ? 1 : -1;
  if (!copy) {
    plane = planeNumber;
    return 0;
  }
  I4 pa = 0, pl = 0;
  if (adres1(linked, 2, pa, pl) != 0 || pl < 9) return fail(4, ier::kAddressNotFound);
  auto record = rec::load<rec::PlaneRecord>(blk::zoneStart(pa));
  // record is a local copy, so the sign change shows in the new plane only and the linked one
  // keeps its values. side still answers -1.
  if (side == -1) {
    record.ux = -record.ux;
    record.uy = -record.uy;
    record.uz = -record.uz;
  }
  const R8 origin[3] = {record.x0, record.y0, record.z0};
  const std::int8_t yes = -1;
  I4 made = 0;
  // An answer of 0 is not enough: made must also be set, or giurec would be asked about pointer 0.
  if (dftpl(yes, yes, elemtype::kSharedPlane, reinterpret_cast<const R8*>(&record), origin, made, e) != 0 ||
      made == 0)
    return fail(1, ier::kReadFailed);
  if (giurec(made, plane, e) != 0) {
    mbueff(made, e);
    plane = 0;
    return fail(3, ier::kReadFailed);
  }
  return 0;
}

}  // namespace

extern "C" {

// Answers the number of the plane the skin already links to and creates nothing, whereas fr2gplt
// defines a new plane at each call that finds one.
I4 fr2gpl(cI fr2, I plane, I side, I ier) { return planeOf(fr2, plane, side, ier, false); }
I4 fr2gplt(cI fr2, I plane, I side, I ier) { return planeOf(fr2, plane, side, ier, true); }

I4 fr2bpl(cI fr2, I isPlane, R8* values, I side, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  isPlane = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "FR2BPL "};
  I4 plane = 0, e = 0;
  if (fr2gpl(fr2, plane, side, e) != 0) return fail(1, e);
  // Not being a plane is a normal answer: the call returns 0 with isPlane = 0 and leaves values
  // untouched.
  if (plane == 0) return 0;
  isPlane = 1;
  I4 pointer = 0;
  if (giucnz(plane, pointer, e) != 0) return fail(2, ier::kReadFailed);
  I4 address = 0, length = 0;
  if (adres1(pointer, 2, address, length) != 0) return fail(3, ier::kAddressNotFound);
  if (length != 9) return fail(4, ier::kMissingOrWrongType);
  // values needs room for nine R8. They are copied as stored, without the sign change fr2gplt
  // makes for side -1, so the caller has to take side into account.
  std::memcpy(values, blk::zoneStart(address), 9 * sizeof(R8));
  return 0;
}

}  // extern "C"
