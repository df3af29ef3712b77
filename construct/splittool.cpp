// The split tools (spltrx, spltrxf, spltrxg): a plane, limited surface or face turned into a
// solid-like operand bounded by the faces standing for it: a volume (spltrx), a VEL of type
// 253 with its box and descriptor (spltrxf, the Boolean's split) or a skin (spltrxg).  A
// plane becomes the face the model box cuts from it, or a square of the model's size; a
// limited surface the faces of crefas (spltrxf, spltrxg) or crefac's volume (spltrx).
//
// A failure erases what the request defined.

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "classify/classify.h"
#include "construct/construct.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "elements/planeface.h"
#include "elements/skins.h"
#include "elements/volumes.h"
#include "boundaries/boundaries.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kPlane = 4, kLimitedSurface = 5, kFace = 6, kIndirection = 232;
constexpr I4 kSharedPlane = 24, kToolPlaneCode = 10, kMaxFaces = 4;

// The description handed to the element definitions: one boundary of n members, one sense
// byte per member (all true).
struct BoundaryCountZone {
  I2 boundaries, members, zero1, zero2;
  std::int8_t senses[8];
};
static_assert(sizeof(BoundaryCountZone) == 16 && offsetof(BoundaryCountZone, members) == 2 &&
              offsetof(BoundaryCountZone, senses) == 8);

// The VEL tool's descriptor (rec::VolumeDescriptorHead, one rec::VolumeBlockHead and its
// positions): at most nine words.
constexpr I4 kDescriptorWords = 9;
constexpr I2 kDescriptorKind = 26594;

// One straight edge in a plane's parameters: u = c1 + c2 t, v = c3 + c4 t.
struct SquareEdgeRecord {
  I2 w1[4];  // 1, 0, 0, 0
  I2 w2[4];  // 6, 2, 2, 0
  I2 w3[4];  // 1, 1, 0, 0
  R8 c[4];
};
static_assert(sizeof(SquareEdgeRecord) == 56 && offsetof(SquareEdgeRecord, c) == 24);
constexpr I4 kSquareEdgeWords = 7;

enum class Entry { Volume, Vel, Skin };

I4 tool(Entry entry, I4 input, I4& result, I4& ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  result = 0;
  std::vector<I4> made;  // what this request defined, erased again on failure
  const auto eraseMade = [&] {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if (lecefa(*it) != 0) continue;
      std::vector<I4> parts;
      if (elemtype::resolvedType(*it) == kFace)
        for (I4 c = 0, next = 0, flag = 0, part = 0; lecpas(*it, c, next, flag, part) == 0; c = next)
          parts.push_back(part);
      I4 e = 0;
      mbueff(*it, e);
      for (const I4 part : parts)
        if (lecefa(part) == 0) mbueff(part, e);
    }
    made.clear();
  };
  const auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    eraseMade();
    result = 0;
    trace::failure(trace::stageThousand(stage, ier), "SPLTRX  ");
    return 1;
  };
  BoundaryCountZone zone{1, 0, 0, 0, {}};
  const I4 zeros[kMaxFaces] = {0, 0, 0, 0};
  std::array<I4, kMaxFaces> faces{};
  I4 n = 0;
  I4 type = 0, subtype = 0;
  lectyp(input, type, subtype);
  if (type == kIndirection) type = subtype;
  const bool plane = type == kPlane;
  if (type == kPlane) {
    I4 support = input;
    if (subtype != kSharedPlane) {
      I4 address = 0, length = 0;
      if (adres1(input, 2, address, length) != 0) return fail(11, ier::kAddressNotFound);
      R8 record[9];
      const I4 bytes = 72;
      crccop(blk::zoneStart(address), bytes, record);
      support = iadp24(record);
      if (support == 0) {
        const std::int8_t no = 0;
        if (defpl(no, kSharedPlane, record, support, ier) != 0) return fail(12, ier);
        made.push_back(support);
      }
    }
    const R8 d = blk::TOL(3) - 2 * blk::TOL(1);
    const R8 box[6] = {-d, d, -d, d, -d, d};
    I4 planeNumber = 0, e = 0;
    if (giurec(support, planeNumber, e) != 0) return fail(50, ier::kReadFailed);
    I4 faceNumber = 0;
    klupln(planeNumber, box, faceNumber, e);
    if (e != 0 || faceNumber == 0) {
      // The square of the model's size about the foot of the world origin.
      I4 address = 0, length = 0;
      if (adres1(support, 2, address, length) != 0) return fail(11, ier::kAddressNotFound);
      const auto p = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
      const R8 s1 = p.x0 * p.ux + p.y0 * p.uy + p.z0 * p.uz, s2 = p.x0 * p.vx + p.y0 * p.vy + p.z0 * p.vz;
      const R8 table[4][4] = {{d - s1, 0, -d - s2, 2 * d},
                              {-d - s1, 0, -d - s2, 2 * d},
                              {-d - s1, 2 * d, d - s2, 0},
                              {-d - s1, 2 * d, -d - s2, 0}};
      const int slot[4] = {0, 2, 1, 3};
      I4 edges[4] = {};
      for (int k = 0; k < 4; ++k) {
        SquareEdgeRecord r{{1, 0, 0, 0}, {6, 2, 2, 0}, {1, 1, 0, 0}, {table[k][0], table[k][1], table[k][2], table[k][3]}};
        const rec::EdgeLimits limits{1, 1, 0, 0.0, 1.0};
        I4 edge = 0;
        if (defare(kSquareEdgeWords, &r, &limits, support, 0, edge, ier) != 0) return fail(1 + k, ier);
        made.push_back(edge);
        edges[slot[k]] = edge;
      }
      zone.members = 4;
      const std::int8_t no = 0;
      const R8 anchor[3] = {0, 0, 0};
      I4 face = 0;
      if (deffac(no, 0, 4, zeros, edges, 1, &zone.boundaries, 0, no, anchor, face, ier) != 0) return fail(5, ier);
      made.push_back(face);
      faces[0] = face;
    } else {
      if (giucnz(faceNumber, faces[0], e) != 0) return fail(52, ier::kReadFailed);
      made.push_back(faces[0]);
    }
    std::int8_t flags[8] = {};
    pptfax(faces[0], flags, ier);
    if (ier != 0) {
      const I4 code = ier;
      eraseMade();
      bftier(code, "PPTFAX;", 7);
      ier = code;
      return 1;
    }
    n = 1;
  } else if (type == kLimitedSurface) {
    if (entry == Entry::Volume) {
      I4 count = 0, side1[2] = {}, side2[2] = {};
      crefac(input, count, faces.data(), side1, side2, result, ier);
      if (ier != 0) return fail(7, ier);
      return 0;
    }
    I4 number = 0, e = 0;
    if (giurec(input, number, e) != 0) return fail(17, ier::kMissingOrWrongType);
    I4 count = 0;
    I4 numbers[8] = {};
    crefas(number, count, numbers, e);
    if (e != 0) return fail(18, ier::kMissingOrWrongType);
    for (I4 k = 0; k < count && k < kMaxFaces; ++k) {
      I4 pointer = 0;
      if (giucnz(numbers[k], pointer, e) == 0) made.push_back(pointer);
    }
    if (count > kMaxFaces) return fail(19, ier::kMissingOrWrongType);
    // Every face crefas answered must be a live face.
    for (I4 k = 0; k < count; ++k)
      if (giucnz(numbers[k], faces[std::size_t(k)], e) != 0) return fail(18, ier::kMissingOrWrongType);
    n = count;
  } else if (type == kFace) {
    faces[0] = input;
    n = 1;
  } else {
    return fail(8, ier::kMissingOrWrongType);
  }
  if (n < 1 || n > kMaxFaces) return fail(8, ier::kMissingOrWrongType);  // no face, or more than a tool has
  zone.members = static_cast<I2>(n);
  for (I4 k = 0; k < n; ++k) zone.senses[k] = 1;

  if (entry == Entry::Vel) {
    // A fresh descriptor every request: no box of an earlier tool carried into this one.
    std::array<R8, kDescriptorWords> v{};
    const I4 words = 8 + (n - 1) / 2;
    rec::VolumeDescriptorHead head{};
    head.blocks = 1;
    head.producer = kDescriptorKind;
    rec::store(v.data(), head, 1);
    rec::VolumeBlockHead block{};
    block.step = static_cast<I2>(words - 5);
    block.faces = static_cast<I2>(n);
    block.attribute1 = 1;
    block.attribute2 = 1;
    constexpr I4 kBlockWord = rec::VolumeDescriptorHead::kWords + 1;
    rec::store(v.data(), block, kBlockWord);
    for (I4 k = 1; k <= 2 * (words - 7); ++k) rec::setI32(rec::word(v.data(), kBlockWord), rec::VolumeBlockHead::positionByte(k), k);
    const std::int8_t no = 0;
    if (defvel(0, no, v.data(), words, &zone, 2, faces.data(), zeros, n, result, ier) != 0) {
      if (result != 0) made.push_back(result);
      return fail(9, ier);
    }
    made.push_back(result);
    R4 box[6] = {};
    if (volvol(result, box, ier) != 0 || ier != 0) return fail(15, ier);
    head.box = rec::XyzBox{box[0], box[1], box[2], box[3], box[4], box[5]};
    rec::store(v.data(), head, 1);
    I4 address = 0;
    if (moddes(result, 2, words, v.data(), no, address, ier) != 0) return fail(16, ier);
  } else if (entry == Entry::Skin) {
    const R4 offsets[kMaxFaces] = {0, 0, 0, 0};
    creski(n, faces.data(), offsets, 1, result, ier);
    if (ier != 0) return fail(9, ier);
    made.push_back(result);
  } else {
    const std::int8_t no = 0;
    const R8 anchor[3] = {0, 0, 0};
    if (defvol(no, 0, n, zeros, faces.data(), 2, &zone, 0, no, anchor, result, ier) != 0) return fail(9, ier);
    made.push_back(result);
  }
  if (plane && ajopl3(result, kToolPlaneCode, ier) != 0) return fail(13, ier);
  return 0;
}

}  // namespace

extern "C" {

I4 spltrx(cI element, I tool, I ier) { return ::tool(Entry::Volume, element, tool, ier); }
I4 spltrxf(cI element, I tool, I ier) { return ::tool(Entry::Vel, element, tool, ier); }
I4 spltrxg(cI element, I tool, I ier) { return ::tool(Entry::Skin, element, tool, ier); }

}  // extern "C"
