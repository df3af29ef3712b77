// Volume elements and VELs: definition, creation from domains of faces with their
// orientation, the check of stored orientations, and the host's creation commands.

#include <algorithm>
#include <cstring>

#include "boundaries/boundaries.h"
#include "classify/classify.h"
#include "construct/construct.h"
#include "elements/boxes.h"
#include "elements/skins.h"
#include "elements/volumes.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/queryframe.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using rec::BoundaryRecord;

// Builds volumes and VELs from domains of faces, a domain being a run of consecutive entries in
// one flat face list whose length is one entry of the counts. Creation checks the input, packs the
// descriptors into work areas, defines the element and then has ornvol orient it; a failure after
// the definition erases the element again. vorvol goes the other way: it computes orientations
// into a scratch area and compares them with the stored bytes. gcwvol turns the host's face
// numbers into pointers before it hands them to crevol.
constexpr I4 kBoundaryZone = 2, kTextZone = 4, kSenseZone = 59;
constexpr I4 kNotAdjacent = 114;
constexpr I4 kMaxCount = 32767;
constexpr I4 kTextWords = 80;
constexpr std::size_t kComintTextByte = 388;
constexpr I4 kBadDescriptor = 23;

// Only the low bit decides, so 1 and the -1 used here for yes are both true.
bool truth(cL l) { return (l & 1) != 0; }

// Erases an element made by a call that then failed; the caller's word becomes 0.
void discard(I4& element) {
  // A word of 0 means nothing was made or it is already erased, so a second call does nothing;
  // crevol can reach this twice for one failure.
  if (element == 0) return;
  // The erase has its own status word, so the caller's ier keeps the code that led here.
  I4 ier = 0;
  mbueff(element, ier);
  element = 0;
}

R8 textArea[kTextWords];

// ---- crevel: the VEL's descriptors in one work area ----
void createVel(I4 reference, I4 value, cL oriented, I4 n, const I4* counts, const I4* faces, const I4* senses,
               I4& element, I4& ier) {
  // Reset on each entry; a stage still 0 at the end means success and leaves no stage trace.
  static I4 stage;
  stage = 0;
  element = 0;
  work::Words area, zeros;
  auto finish = [&](I4 s) {
    stage = s;
    discard(element);  // no VEL is left half-made
  };
  [&] {
    // The counts go into 16-bit fields: n, every count and the total must fit.
    I4 total = 0;
    bool fits = n >= 1 && n <= kMaxCount;
    for (I4 d = 0; fits && d < n; ++d) {
      // Comparing with what is left of the limit avoids an overflowing sum: at a total of 32000 a
      // count of 767 passes and 768 is refused.
      fits = counts[d] >= 1 && counts[d] <= kMaxCount - total;
      if (fits) total += counts[d];
    }
    if (!fits) {
      ier = ier::kBadMode;
      return finish(4);
    }
    ier = 0;
    // Lengths are in 8-byte words, two face positions to a word: 5 faces give h = 3 and length =
    // 10, and their orientation bytes take one word. The work area counts 4-byte integers, hence
    // the factor 2 when it is reserved.
    const I4 h = (total + 1) / 2, length = h + 7, countWords = BoundaryRecord::countWords(n);
    const I4 senseWords = countWords + (total + 7) / 8;
    if (!area.reserve(2 * (length + senseWords))) {
      ier = ier::kAllocationRefused;
      return finish(5);
    }
    // Bytes that no later store touches, such as the half word behind an odd number of positions,
    // must reach the zones as zero.
    for (I4 k = 1; k <= 2 * (length + senseWords); ++k) area(k) = 0;
    auto* descriptor = reinterpret_cast<std::byte*>(area.data());
    // The domain record sits directly behind the volume descriptor in the same area.
    std::byte* domains = descriptor + std::size_t(length) * 8;
    rec::VolumeDescriptorHead head{};
    head.blocks = 1;
    rec::store(descriptor, head);
    rec::VolumeBlockHead block{};
    block.step = I2(length - rec::VolumeDescriptorHead::kWords);
    block.faces = I2(total);
    block.attribute = value;
    constexpr I4 kBlockWord = rec::VolumeDescriptorHead::kWords + 1;
    rec::store(descriptor, block, kBlockWord);
    for (I4 k = 1; k <= total; ++k)
      rec::setI32(rec::word(descriptor, kBlockWord), rec::VolumeBlockHead::positionByte(k), k);
    volmat(n, counts, reinterpret_cast<I2*>(domains));
    // A sense other than 1, 0 included, counts as -1; the comparison after ornvol folds the senses
    // in the same way.
    for (I4 i = 1; i <= total; ++i) BoundaryRecord::setSense(domains, i, senses[i - 1] == 1 ? 1 : -1);
    if (!zeros.reserve(total)) {
      ier = ier::kAllocationRefused;
      return finish(6);
    }
    for (I4 k = 1; k <= total; ++k) zeros(k) = 0;
    if (defvel(reference, oriented, descriptor, length, domains, senseWords, faces, zeros.data(), total, element, ier) !=
        0)
      return finish(1);
    // The box is written from word 3 of the local descriptor, which defvel was given with zeros
    // there; moddes then has to rewrite zone 2 with the completed record.
    if (volnfa(total, faces, reinterpret_cast<R4*>(rec::word(descriptor, 3)), ier) != 0 || ier != 0) return finish(2);
    const std::int8_t no = 0;
    I4 written = 0;
    if (moddes(element, kBoundaryZone, length, descriptor, no, written, ier) != 0) return finish(3);
    if (!truth(oriented)) return;
    // The VEL goes to ornvol as a negated pointer, whereas crevol passes a volume's pointer
    // unchanged. The separate variable leaves element as it is for the zone lookup and for
    // discard.
    I4 negated = -element;
    ornvol(negated, ier);
    if (ier != 0) return finish(7);
    I4 address = 0, zoneLength = 0;
    // A zone shorter than the record built above is refused, since the loop below reads one byte
    // for each face.
    if (adres1(element, kSenseZone, address, zoneLength) != 0 || zoneLength < senseWords) {
      ier = ier::kAddressNotFound;
      return finish(7);
    }
    const std::byte* z = blk::zoneStart(address);
    I4 changed = 0;
    for (I4 i = 1; i <= total; ++i) {
      const I4 computed = (BoundaryRecord::senseCode(z, i) & 1) != 0 ? 1 : -1;
      if (computed != (senses[i - 1] == 1 ? 1 : -1)) ++changed;
    }
    // A changed orientation is only reported: stage and ier stay 0 and the VEL is kept.
    if (changed > 0) trace::failure(-changed, "CREVEL_ORIENT_CHANGED;");
  }();
  area.release();
  zeros.release();
  if (stage != 0) trace::failure(trace::stepHundred(stage, ier), " CREVEL ");
}

}  // namespace

extern "C" {

I4 defvol(cL withText, cI word, cI c, const I4* values, const I4* elements, cI length, cV descriptor,
          cI textValue, cL textFlag, const R8* anchor, I element, I ier) {
  const I4 zero = 0;
  // A failed definition and a volume without text both leave here; ier alone tells them apart in
  // the result.
  if (defele(blk::currentModel(), elemtype::kVolume, word, c, values, elements, zero, zero, kBoundaryZone, length,
             descriptor, element, ier) != 0 ||
      !truth(withText))
    return ier != 0 ? 1 : 0;
  I4 visibility = 0, count = 0;
  lecivi(element, visibility);
  const std::int8_t no = 0, yes = -1;
  texecr(1, visibility, 2, 1, anchor, textValue, textFlag, 0, 1, no, yes, no, 0, textArea, count);
  if (defdes(element, kTextZone, count, textArea, ier) != 0) {
    // defdes can fail with ier still 0; a code is set so that result 1 and a nonzero ier go
    // together.
    if (ier == 0) ier = ier::kAllocationRefused;
    discard(element);  // a volume without its text is not left behind
  }
  return ier != 0 ? 1 : 0;
}

void crevol(cI n, const I4* counts, const I4* faces, I element, I ier) {
  ier = 0;
  element = 0;
  // This is a reference into the shared block, not a copy, so defvol receives the value the block
  // holds after nettoy, veradj and voltxt have run.
  I4& textValue = *reinterpret_cast<I4*>(blk::comint() + kComintTextByte);
  textValue = 0;
  nettoy();
  work::Words descriptor, zeros;
  [&] {
    I4 position = 0, total = 0;
    for (I4 d = 0; d < n; ++d) {
      I4 closed = 0;
      // Domains are tested before anything is defined, so a refusal has nothing to erase. With
      // counts 4 and 6 the calls see entries 0 to 3, then 4 to 9.
      veradj(counts[d], faces + position, closed, ier);
      if (ier != 0) return;
      if ((closed & 1) == 0) {
        ier = kNotAdjacent;
        return;
      }
      position += counts[d];
      total += counts[d];
    }
    R8 anchor[3];
    voltxt(total, faces, anchor, ier);
    if (ier != 0) return;
    // Only the domain counts are sized here, without the orientation bytes that createVel adds to
    // its record; ornvol supplies those once the volume exists.
    const I4 words = BoundaryRecord::countWords(n);
    if (!descriptor.reserve(2 * words) || !zeros.reserve(total)) {
      ier = ier::kAllocationRefused;
      return;
    }
    for (I4 k = 1; k <= 2 * words; ++k) descriptor(k) = 0;
    for (I4 k = 1; k <= total; ++k) zeros(k) = 0;
    volmat(n, counts, reinterpret_cast<I2*>(descriptor.data()));
    const std::int8_t yes = -1, no = 0;
    if (defvol(yes, 0, total, zeros.data(), faces, words, descriptor.data(), textValue, no, anchor, element, ier) != 0)
      return;
    ornvol(element, ier);
    if (ier != 0) discard(element);
  }();
  descriptor.release();
  zeros.release();
  if (ier != 0) {
    discard(element);
    trace::failure(ier, " CREVOL ");
  }
}

void crevel(cI value, cL oriented, cI n, const I4* counts, const I4* faces, const I4* senses, I element, I ier) {
  createVel(0, value, oriented, n, counts, faces, senses, element, ier);
}

void crevel2(cI reference, cI value, cL oriented, cI n, const I4* counts, const I4* faces, const I4* senses,
             I element, I ier) {
  createVel(reference, value, oriented, n, counts, faces, senses, element, ier);
}

I4 vorvol(cI mode, cI element, I result, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  result = 0;
  work::Words faces, bytes;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 pointer = element;
    if (mode == 2 && giucnz(element, pointer, ier) != 0) return fail(1, ier::kReadFailed);
    const I4 type = elemtype::lectypRaw(pointer);
    if (type != elemtype::kVolume && type != elemtype::kVel) return fail(2, ier::kMissingOrWrongType);
    I4 m = 0;
    lectp0(pointer, m);
    if (!faces.reserve(m)) return fail(3, ier::kAllocationRefused);
    lectp1(pointer, m, faces.data());
    I4 address = 0, length = 0;
    // A VEL's boundary zone holds its volume descriptor, so its domain record is read from the
    // sense zone instead.
    if (adres1(pointer, type == elemtype::kVolume ? kBoundaryZone : kSenseZone, address, length) != 0)
      return fail(6, ier::kAddressNotFound);
    const std::byte* z = blk::zoneStart(address);
    // One stored byte per dependent, in domains that add up to them.
    const I4 d = BoundaryRecord::domains(z);
    // The loops below index faces and both byte arrays by the domain counts; a sum other than m or
    // a short zone would take them out of bounds.
    if (rec::boundaryFaces(z, length) != m || BoundaryRecord::words(d, m) > length)
      return fail(6, kBadDescriptor);
    // Two arrays of m bytes share the area, rounded up to 4-byte words: m = 5 needs 10 bytes and
    // reserves 3 words.
    if (!bytes.reserve((2 * m + 3) / 4)) return fail(4, ier::kAllocationRefused);
    auto* computed = reinterpret_cast<std::int8_t*>(bytes.data());
    std::int8_t* stored = computed + m;
    for (I4 i = 1; i <= m; ++i) stored[i - 1] = BoundaryRecord::senseCode(z, i);
    I4 p = 0;
    for (I4 k = 1; k <= d; ++k) {
      const I4 c = BoundaryRecord::faces(z, k);
      // An empty domain has no first face to compare with and takes no entries, so p stays.
      if (c < 1) continue;
      ornvo1(faces.data() + p, c, computed + p, ier);
      // These codes mean that no orientation could be computed, which is an answer and not a
      // failure. Result 1 also replaces a 2 left by an earlier domain.
      if (ier == 15 || ier == 23 || ier == 37 || ier == ier::kOperandEmptied) {
        result = 1;
        ier = 0;
        return;
      }
      if (ier != 0) return fail(5, ier);
      auto agrees = [&](I4 i) { return (computed[i] & 1) == (stored[i] & 1); };
      // The first face sets what the rest of its domain must do. Computed bits 1,1,0 against
      // stored 0,0,1 differ throughout and pass as reversed; against 1,1,1 they agree twice and
      // differ once, which gives 2.
      const bool first = agrees(p);
      for (I4 i = p + 1; i < p + c; ++i)
        if (agrees(i) != first) result = 2;
      p += c;
    }
  }();
  faces.release();
  bytes.release();
  if (stage != 0) {
    trace::failure(trace::stageThousand(stage, ier), "VORVOL  ");
    return 1;
  }
  return 0;
}

I4 gcwvol(cI context, cI n, const I4* counts, const I4* faces, I result, I ier) {
  static I4 fixed[10];
  qframe::open("GCWVOL  ");
  ier = 0;
  result = 0;
  I4 element = 0;
  work::Words pointers(fixed, 10);
  const bool ok = [&] {
    if (giuchg(context, ier) != 0) return false;
    if (n < 1 || n > kMaxCount) {
      ier = 500;
      qframe::message(3, n, 1, kMaxCount);
      qframe::argumentName("NDOM");
      return false;
    }
    // Faces past the limit of the total are not scanned for repeats: the total refuses them.
    I8 sum = 0;
    I4 position = 0;
    for (I4 d = 1; d <= n; ++d) {
      const I4 c = counts[d - 1];
      if (c < 1) {
        ier = 2067;
        qframe::message(2, c, d);
        return false;
      }
      // The sum needs 64 bits, since two large counts can already overflow 32.
      sum += c;
      // The sum cannot fall again, so position is no longer needed, but the loop runs on: a later
      // count below 1 is still refused with 2067, ahead of 2064.
      if (sum > kMaxCount) continue;
      // Repeats are looked for within one domain only; a face named in two domains passes this
      // test.
      for (I4 i = 0; i < c; ++i)
        for (I4 j = i + 1; j < c; ++j)
          if (faces[position + i] == faces[position + j]) {
            ier = 2066;
            qframe::message(1, faces[position + i]);
            return false;
          }
      position += c;
    }
    if (sum > kMaxCount) {
      ier = 2064;
      qframe::message(2, I4(std::min<I8>(sum, 0x7fffffff)), kMaxCount);
      return false;
    }
    const I4 total = I4(sum);
    if (!pointers.reserve(total)) {
      ier = ier::kAllocationRefused;
      return false;
    }
    for (I4 i = 1; i <= total; ++i) {
      if (giucnt(faces[i - 1], 1, elemtype::kFace, 1, 0, pointers(i), ier) != 0) return false;
      if (giuwst(1, 2, 1, ier) != 0) return false;
    }
    // crevol writes its code straight into the frame's error word, where it stays while ier gets
    // the translated one: 201 becomes 7, 114 becomes 1997.
    I4& code = qframe::word(qframe::kErrorWord);
    crevol(n, counts, pointers.data(), element, code);
    if (code != 0) {
      ier = code == 200 || code == 201 ? 7 : 1997;
      return false;
    }
    giupla(element, result);
    return true;
  }();
  pointers.release();
  return qframe::close(ok, ier);
}

I4 gcwski(cI context, cI n, const I4* faces, R8* offsets, cI mode, I skin, I ier) {
  ier = 0;
  if (giuchg(context, ier) != 0) return 1;
  // Only an answer of exactly 1 counts as failure; any other value becomes 0.
  return xgcwski(n, faces, offsets, mode, skin, ier) == 1 ? 1 : 0;
}

}  // extern "C"
