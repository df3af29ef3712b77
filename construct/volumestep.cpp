// The volume element of a built solid (prxfin): the faces' groups written as the blocks of a
// VolumeDescriptor, the VEL defined on it, its box stored back, the descriptor zone
// rewritten and the faces oriented.

#include "boundaries/boundaries.h"
#include "construct/construct.h"
#include "elements/boxes.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kDescriptorZone = 2;
constexpr I4 kHeadedCode = 10;   // the group's first face carries its tag itself
constexpr I4 kMaxField = 32767;  // counts and indexes held in 16-bit fields

void eraseVolume(I4& volume) {
  if (volume == 0) return;
  I4 ier = 0;
  mbueff(volume, ier);
  volume = 0;
}

}  // namespace

extern "C" {

void prxfin(I /*scratch*/, cI /*one*/, cI value, cI n, cI g, const I4* faces, const I4* group, const I4* code,
            const I4* fval, cI nw, const I4* counts, I vol, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  I4 volume = 0;
  work::Words8 descriptor;
  work::Words indexes, zeros;
  auto fail = [&](I4 s, I4 answer) {
    stage = s;
    ier = answer;
  };
  [&] {
    // Face counts, indexes and the count list go into 16-bit fields.
    if (n < 0 || n > kMaxField || g < 0 || g > kMaxField || nw < 0 || nw > kMaxField)
      return fail(4, ier::kMissingOrWrongType);
    const I4 s1 = (n / 2 + 3) * g + 5, s2 = nw / 4 + n / 8 + 2;
    if (!descriptor.take(s1 + s2)) return fail(1, ier::kAllocationRefused);
    for (I4 k = 1; k <= s1 + s2; ++k) *reinterpret_cast<std::uint64_t*>(descriptor.word(k)) = 0;
    if (!indexes.take(n > 0 ? n : 1)) return fail(2, ier::kAllocationRefused);
    if (!zeros.take(n > 0 ? n : 1)) return fail(3, ier::kAllocationRefused);
    for (I4 k = 1; k <= zeros.capacity(); ++k) zeros(k) = 0;

    rec::VolumeDescriptorHead head{};
    head.blocks = I2(g);
    rec::store(descriptor.data(), head);
    I4 cursor = rec::VolumeDescriptorHead::kWords + 1;
    for (I4 k = 1; k <= g; ++k) {
      I4 c = 0;
      for (I4 j = 1; j <= n; ++j)
        if (group[j - 1] == k) indexes(++c) = j;
      if (c == 0) return fail(4, ier::kMissingOrWrongType);
      const I4 first = indexes(1) - 1;
      const I4 tag = code[first] == kHeadedCode ? fval[first] : fval[first] + 2;
      rec::VolumeBlockHead block{};
      block.step = I2(rec::VolumeBlockHead::words(c));
      block.faces = I2(c);
      block.attribute1 = I2(value);
      block.attribute2 = I2(tag + 2);
      std::byte* at = descriptor.word(cursor);
      rec::store(at, block);
      for (I4 i = 1; i <= c; ++i) rec::setI32(at, rec::VolumeBlockHead::positionByte(i), indexes(i));
      cursor += rec::VolumeBlockHead::words(c);
    }
    const I4 l1 = cursor - 1;
    std::byte* counted = descriptor.word(s1 + 1);
    rec::setI16(counted, 0, I2(nw));
    for (I4 i = 1; i <= nw; ++i) rec::setI16(counted, 2 * std::size_t(i), I2(counts[i - 1]));
    const I4 l2 = nw / 4 + (n + 7) / 8 + 1;
    for (I4 j = 1; j <= n; ++j) indexes(j) = faces[j - 1];

    const I4 noReference = 0;
    const std::int8_t yes = -1, no = 0;
    if (defvel(noReference, yes, descriptor.data(), l1, descriptor.word(s1 + 1), l2, indexes.data(), zeros.data(), n,
               volume, ier) != 0)
      return fail(7, ier);
    // The tables may have moved: every address is taken again after a call.
    if (volvol(volume, reinterpret_cast<R4*>(descriptor.word(3)), ier) != 0 || ier != 0) return fail(8, ier);
    I4 written = 0;
    if (moddes(volume, kDescriptorZone, l1, descriptor.data(), no, written, ier) != 0) return fail(9, ier);
    I4 negated = -volume;
    ornvol(negated, ier);
    if (ier != 0) return fail(10, ier);
  }();
  descriptor.release();
  indexes.release();
  zeros.release();
  if (stage != 0) {
    eraseVolume(volume);  // no VEL is left half-made
    trace::failure(trace::stageThousand(stage, ier), "PRXFIN; ");
    return;
  }
  vol = volume;
}

}  // extern "C"
