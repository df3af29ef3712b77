// Volume-level elements: the descriptor test, the definition of a VEL, the packing of
// domain face counts, the orientation bytes of a volume or VEL, and the volume or skin
// made from a VEL.

#include <cstring>

#include "boundaries/boundaries.h"
#include "classify/classify.h"
#include "elements/forms.h"
#include "elements/volumes.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using rec::BoundaryRecord;

// Descriptors are checked, elements are defined from them, and per-face sense bytes are computed
// or read back. voveco guards defvel, which stores the descriptor and the senses as two zones of
// the new element. ornvol rebuilds the sense bytes of an existing element from its face counts,
// and slxvoz turns a VEL's senses into a volume's record or a skin's signed values. Face counts,
// faces and sense bytes must stay in the same order throughout, because they are matched by
// position alone.
constexpr I4 kBadDescriptor = 23;
constexpr I4 kBadReference = 88;
// Zone 2 holds the descriptor of a VEL or explicit boundary, but on a volume it holds the counts
// and sense bytes that the others keep in zone 59.
constexpr I4 kDescriptorZone = 2, kSenseZone = 59, kSkinZone = 31, kBoundaryZone = 2;
constexpr I4 kModelSubtype = 46;
constexpr I4 kSolidA = 16, kSolidB = 17;
constexpr I4 kDescriptorFirstBlock = rec::VolumeDescriptorHead::kWords + 1;  // word 6

// Only the low bit counts: -1 and 1 are true, 0 and 2 are false.
bool truth(cL l) { return (l & 1) != 0; }

}  // namespace

extern "C" {

// Walks the descriptor's blocks without changing anything and returns 1 with ier 23 at the first
// mismatch. Passing implies at least one face, since there is at least one block and no block is
// empty.
I4 voveco(cV descriptor, cI length, cV senses, cI senseLength, cI faces, I ier) {
  ier = 0;
  auto fail = [&](I4 stage) {
    ier = kBadDescriptor;
    trace::failure(stage, "VOVECO  ");
    return 1;
  };
  const auto head = rec::load<rec::VolumeDescriptorHead>(descriptor);
  if (head.zero1 != 0) return fail(1);
  if (head.blocks < 1) return fail(2);
  I4 p = kDescriptorFirstBlock, total = 0;
  for (I4 b = 1; b <= head.blocks; ++b) {
    // A block head outside the given length cannot be read: refused as a length fault.
    if (p > length) return fail(11);
    const auto block = rec::load<rec::VolumeBlockHead>(descriptor, p);
    if (block.faces < 0) return fail(5);
    if (block.faces == 0) return fail(6);
    // A step of at least 1 keeps the walk moving forward.
    if (block.step < 1) return fail(11);
    total += block.faces;
    p += block.step;
  }
  if (total != faces) return fail(7);
  // p now stands one past the last block: steps of 4 and 3 take it from 6 to 10 to 13, so the
  // length must be 12.
  if (p - 1 != length) return fail(11);
  const I4 w = rec::i16at(senses, 0);
  // The senses hold w + 1 16-bit values, then one byte per face, each part rounded up to whole
  // words. With w = 2 and 9 faces that is 1 + 2 = 3 words.
  if ((w + 4) / 4 + (faces + 7) / 8 != senseLength) return fail(8);
  return 0;
}

// Checks the reference and the descriptor before reserving or defining anything, so a refusal at
// those stages leaves newElement at 0.
I4 defvel(cI reference, cL volume, cV descriptor, cI length, cV senses, cI senseLength, const I4* faces,
          const I4* second, cI n, I newElement, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newElement = 0;
  const trace::Exit exit{stage, ier, trace::stageThousand, "DEFVEL  "};
  auto fail = [&](I4 s) { return exit(s, ier); };
  if (reference != 0) {
    I4 type = 0, subtype = 0;
    lectyp(reference, type, subtype);
    // An indirection is judged by its subtype, the kind of element it stands for.
    if (type == elemtype::kIndirection) type = subtype;
    const bool accepted = type == kSolidA || type == kSolidB || type == elemtype::kVel ||
                          type == elemtype::kBoundary || (type == 0 && subtype == kModelSubtype);
    if (!accepted) {
      ier = kBadReference;
      return fail(1);
    }
  }
  const I4 type = truth(volume) ? elemtype::kVel : elemtype::kBoundary;
  if (voveco(descriptor, length, senses, senseLength, n, ier) != 0) return fail(2);
  // Reading the first face is valid because voveco has just ensured that n is at least 1. That
  // face alone decides whether the element goes to the overlay.
  const bool overlay = (lelovl(faces[0]) & 1) != 0;
  I4 placement = 0, secondValue = 0;
  const I4 room = length + senseLength + 5;
  if (!bnd::reservePlacement(overlay, room, placement, secondValue, ier)) return fail(3);
  const I4 model = blk::currentModel();
  if (overlay) {
    const std::int8_t no = 0;
    if (dftele(model, type, 0, no, no, n, second, faces, kDescriptorZone, length, descriptor, newElement, ier) != 0)
      return fail(14);
    if (dftdes(newElement, kSenseZone, senseLength, senses, ier) != 0) return fail(5);
    // The overlay path ends here: its reference has been checked but is not passed to sofrlx.
    return 0;
  }
  const I4 link = elemtype::kLinkComponents;
  if (defel1(model, type, 0, 1, &link, n, second, faces, 0, &placement, kDescriptorZone, length, descriptor,
             newElement, ier) != 0)
    return fail(4);
  if (defdes(newElement, kSenseZone, senseLength, senses, ier) != 0) return fail(5);
  if (reference != 0) {
    I4 refType = 0, refSubtype = 0;
    // The type is read again because the check above replaced it for an indirection; a reference
    // of type 0 and the model subtype is accepted but not linked.
    lectyp(reference, refType, refSubtype);
    if (!(refType == 0 && refSubtype == kModelSubtype) && sofrlx(reference, newElement, ier) != 0) return fail(7);
  }
  return 0;
}

// Writes count + 1 values, the count first: {3, 5} becomes 2, 3, 5. Each value must fit in 16
// bits.
void volmat(cI count, const I4* values, I2* out) {
  out[0] = I2(count);
  for (I4 k = 1; k <= count; ++k) out[k] = I2(values[k - 1]);
}

// A negative element asks for the senses to be recomputed even if present; the caller's variable
// is made positive.
void ornvol(I element, I ier) {
  const bool force = element < 0;
  if (force) element = -element;
  const I4 pointer = element;
  const I4 type = elemtype::resolvedType(pointer);
  const I4 zoneNumber = type == elemtype::kVolume ? kBoundaryZone : kSenseZone;
  work::Words table;
  [&] {
    I4 address = 0, length = 0;
    // Set beforehand so that a failed lookup returns with this error; cleared once the zone is
    // found.
    ier = ier::kAddressNotFound;
    if (adres1(pointer, zoneNumber, address, length) != 0) return;
    ier = 0;
    const std::byte* z = blk::zoneStart(address);
    const I4 n = rec::boundaryFaces(z, length), skins = BoundaryRecord::domains(z);
    if (n < 0) {
      ier = kBadDescriptor;
      return;
    }
    const I4 c = BoundaryRecord::countWords(skins);
    // A zone longer than its counts already has sense bytes, which are left alone unless forced.
    if (length > c && !force) return;
    const I4 words = BoundaryRecord::words(skins, n);
    // n face pointers, then the new record as bytes (2 words of 4 bytes per 8-byte word)
    if (!table.reserve(2 * words + n)) {
      ier = ier::kAllocationRefused;
      return;
    }
    auto* record = reinterpret_cast<std::byte*>(&table(n + 1));
    std::memset(record, 0, std::size_t(words) * 8);
    std::memcpy(record, z, std::size_t(c) * 8);
    // The cursor is not reset between skins, because one walk over the components serves them all
    // in the order of the counts. `first` is the running face number: skins of 4 and 2 faces start
    // at 1 and 5.
    I4 cursor = 0, first = 1;
    for (I4 s = 1; s <= skins; ++s) {
      const I4 k = BoundaryRecord::faces(record, s);
      for (I4 got = 0; got < k;) {
        I4 flag = 0, component = 0;
        // fewer faces than the counts announce: the senses cannot be computed, a failure
        if (lecpas(pointer, cursor, cursor, flag, component) != 0) {
          ier = kBadDescriptor;
          return;
        }
        // Only components with flag 0 count as faces; the others are passed over without using up
        // the skin's count.
        if (flag == 0) table(++got) = component;
      }
      auto* bytes = reinterpret_cast<std::int8_t*>(record + BoundaryRecord::senseByte(skins, first));
      ornvo1(table.data(), k, bytes, ier);
      if (ier != 0) return;
      // Skins after the first get the opposite sense: 0 becomes -1 and anything else becomes 0.
      if (s > 1)
        for (I4 i = 0; i < k; ++i) bytes[i] = bytes[i] == 0 ? std::int8_t(-1) : std::int8_t(0);
      first += k;
    }
    const std::int8_t no = 0;
    I4 written = 0;
    // The zone is rewritten only once every skin has succeeded, so an earlier failure leaves it
    // unchanged.
    moddes(pointer, zoneNumber, words, record, no, written, ier);
  }();
  table.release();
  if (ier != 0) trace::failure(ier, " ORNVOL ");
}

// The caller supplies the buffers: `faces` and `second` need room for every face of the VEL,
// `record` for the whole sense zone or the skin's values.
I4 slxvoz(cI vel, cL skin, V record, I2* head, I4* faces, I4* second, I n, I newElement, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  newElement = 0;
  const trace::Exit exit{stage, ier, trace::stageThousand, "SLXVOZ  "};
  auto fail = [&](I4 s) {
    if (newElement != 0) {  // the element made is not left without its zone or display
      I4 eraseIer = 0;
      // The erasure reports into its own variable so that the error being returned is not lost.
      mbueff(newElement, eraseIer);
      newElement = 0;
    }
    return exit(s, ier);
  };
  I4 address = 0, length = 0;
  if (adres1(vel, kSenseZone, address, length) != 0) {
    ier = ier::kAddressNotFound;
    return fail(1);
  }
  const std::byte* z = blk::zoneStart(address);
  lectp1(vel, n, faces);
  for (I4 i = 0; i < n; ++i) second[i] = 0;
  if (rec::boundaryFaces(z, length) < 0 || BoundaryRecord::words(BoundaryRecord::domains(z), n) > length) {
    ier = ier::kAddressNotFound;  // the sense bytes of the faces are not all in the zone
    return fail(1);
  }
  const std::int8_t no = 0;
  const R8 origin[3] = {0, 0, 0};
  if (!truth(skin)) {
    std::memcpy(record, z, std::size_t(length) * 8);
    const I4 zero = 0;
    if (defvol(no, 0, n, second, faces, length, record, zero, no, origin, newElement, ier) != 0) return fail(2);
  } else {
    *head = 0;
    // One word more than the faces need at two values a word: 4 faces take 3 words, 5 take 4.
    const I4 words = (n - 1) / 2 + 2;
    for (I4 i = 1; i <= n; ++i)
      rec::SkinOrientation::setValue(record, i, (BoundaryRecord::senseCode(z, i) & 1) != 0 ? 1.0f : -1.0f);
    if (defski(0, n, second, faces, 0, no, origin, newElement, ier) != 0) return fail(3);
    if (defdes(newElement, kSkinZone, words, record, ier) != 0) return fail(4);
  }
  I4 flag = 0;
  samaut(0, flag);
  if (flag == 0) {
    // A failure here also erases the new element, although its definition is complete.
    if (mbufa1(newElement, ier) != 0) return fail(5);
  } else {
    for (I4 i = 0; i < n; ++i) mbushp(no, faces[i]);
  }
  return 0;
}

}  // extern "C"
