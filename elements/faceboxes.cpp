// The stored boxes of faces: written when a face is made (tovif0, tovif1), read back or
// computed on request (ytvifa and its entries), united over the faces of a volume or a
// list, and the stored box of a patch surface.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "elements/boxes.h"
#include "elements/boxutil.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elem::box;

// Stores, reads back and computes the model-space box (zone 180) and the parameter box (zone 181)
// of faces. tovif0 and tovif1 write the zones; ytvifa turns a face number into a pointer for
// ytvifa2, which tries its kept answers, then the stored zones, then the support's patch boxes,
// and computes last. volvol and volnfa unite such boxes over several faces. Work is done in inner
// lambdas whose fail sets a stage with ier; the stage, not ier, decides afterwards whether the
// call failed. Stages and several work boxes are static, so calls must not overlap.
constexpr R8 kCellBorder = 1.0e-6;  // a boundary this close to a cell border lies on it
constexpr I4 kNoBox = 142;
constexpr I4 kBadMode = 89;
constexpr I4 kVolume = 7, kVelBoundary = 253;
constexpr I4 kSkipStoring = -666;

rec::UvBoxZone uvZone(const rec::UvBox& b) { return {rec::kBoxZoneMark, 0, b}; }
rec::XyzBoxZone xyzZone(const R4* b) {
  rec::XyzBoxZone z{rec::kBoxZoneMark, 0, {}};
  // The six reals are three (low, high) pairs, which fill words 2 to 4 of the zone after the mark
  // word.
  std::memcpy(&z.box, b, sizeof z.box);
  return z;
}

// Widens a box by the stored boxes of the cells of a parameter box, v cells outside, u
// cells inside; false when a cell lies outside the grid.
bool widenByCells(R4* box, const void* surface, const rec::UvBox& b) {
  for (I4 j = b.vCellMin; j <= b.vCellMax; ++j)
    for (I4 i = b.uCellMin; i <= b.uCellMax; ++i) {
      const std::byte* patch = cell(surface, i, j);
      // The box may already be widened by earlier cells at this point, so after false the caller
      // must discard it.
      if (!patch) return false;
      widenBox(box, cellBox(patch));
    }
  return true;
}

bool cellsInGrid(const rec::UvBox& b, const void* surface) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
  // Cell numbers are 1-based and both ends are included; a reversed range is refused as well as
  // one that leaves the grid.
  return b.uCellMin >= 1 && b.uCellMin <= b.uCellMax && b.uCellMax <= head.nu && b.vCellMin >= 1 &&
         b.vCellMin <= b.vCellMax && b.vCellMax <= head.nv;
}

// The decoded mode word of the face-box service.
struct BoxMode {
  I4 d = 0;                // 1 xyz, 2 uv, 3 both; anything else: nothing
  I4 tens = 0;             // the tens digit reported to the dump
  bool shortcut = true;    // the support's patch boxes may serve
  bool readXyz = true;     // a stored zone 180 may serve
  bool readUv = true;      // a stored zone 181 may serve
  bool positive = false;   // what is computed is stored
};

// The sign says whether to store, a factor of 100 turns the patch boxes off, and the digits choose
// the box. So -3 gives both boxes without storing, 21 gives d = 1 with tens = 2, and -1300 becomes
// -13: both boxes, no patch boxes and neither zone read.
BoxMode decode(I4 mode) {
  BoxMode m;
  if (std::abs(mode) >= 100) {
    m.shortcut = false;
    mode /= 100;
  }
  m.positive = mode > 0;
  m.d = std::abs(mode);
  m.tens = m.d / 10;
  if (m.tens == 2) m.d -= 20;
  // These three exist only as negative modes. A mode of 11 keeps d = 11, which asks for nothing.
  if (mode == -11 || mode == -12 || mode == -13) {
    m.d -= 10;
    m.readXyz = mode == -12;
    m.readUv = mode == -11;
  }
  return m;
}

// ytvifa2's kept answers, by face number and mode (the box dump, which reports where a box
// came from, is never served from them).
struct FaceAnswer {
  I4 face = 0;
  R4 xyz[6] = {};
  rec::UvBox uv{};
  static FaceAnswer ofXyz(I4 face, const R4* xyz) {
    // The box that was not asked for stays zero, so two answers of the same mode can be compared
    // whole.
    FaceAnswer a{face, {}, {}};
    std::memcpy(a.xyz, xyz, sizeof a.xyz);
    return a;
  }
  static FaceAnswer ofUv(I4 face, const rec::UvBox& uv) { return {face, {}, uv}; }
  bool operator==(const FaceAnswer& o) const {
    // Compares bits, not values: 0.0 and -0.0 count as different.
    return face == o.face && std::memcmp(xyz, o.xyz, sizeof xyz) == 0 && std::memcmp(&uv, &o.uv, sizeof uv) == 0;
  }
};
Kept<FaceAnswer> kept;

bool memoHeld = false;
std::uint64_t memoCount = 0;

// True when ytvifa2 in mode -1 would read face f's stored zone 180 rather than compute.
bool xyzZoneServes(I4 f, bool temporary) { return !temporary && zone(f, kXyzZone) != nullptr; }

// True when ytvifa2 in mode -2 would compute face f's parameter box (toivuv, zone 181
// neither read nor stored) rather than read it.
bool uvAskComputes(I4 number, I4 f) {
  // The number must still lead to this very pointer, since the later ask in mode -2 starts from
  // the number.
  I4 face = 0, e = 0;
  if (giucnz(number, face, e) != 0 || face != f || resolvedType(f) != kFace) return false;
  return leltem(f) != 0 || zone(f, kUvZone) == nullptr;
}

bool wantsXyz(I4 d) { return d == 1 || d == 3; }
bool wantsUv(I4 d) { return d == 2 || d == 3; }

}  // namespace

namespace elem::box {

void openMemo() {
  memoHeld = true;
  // The count moves on opening and on closing alike, so an epoch noted earlier stops matching
  // after either.
  ++memoCount;
}

void closeMemo() {
  memoHeld = false;
  ++memoCount;
}

bool memoOpen() { return memoHeld; }
std::uint64_t memoEpoch() { return memoCount; }

}  // namespace elem::box

extern "C" {

// Mode 0 leaves both boxes to tovif1, mode 1 takes the whole cells that the face covers, and mode
// 2 takes the whole support.
I4 tovif0(cI face, cI mode, I ier) {
  static I4 stage;
  static rec::XyzBoxZone xyz;
  static rec::UvBoxZone uv;
  ier = 0;
  stage = 0;
  const I4 f = face;
  const I4 m = mode;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 type = 0, subtype = 0;
    lectyp(f, type, subtype);
    if (type != kFace) return fail(1, 27);
    if (m < 0 || m > 2) return fail(9, kBadMode);
    if (m == 0) {
      if (tovif1(f, 3, ier) != 0) return fail(6, ier);
      return;
    }
    I4 support = 0, supportType = 0;
    recfon(f, support, supportType);
    // Modes 1 and 2 work with the cells of a patch surface, which a plane does not have.
    if (supportType == kPlane) return fail(2, 27);
    const std::byte* surface = zone(support, kRecordZone);
    if (!surface) return fail(3, 202);
    const auto head = rec::load<rec::PatchSurfaceRecord>(surface);
    if (m == 2) {
      // Cells 1 to nu and 1 to nv with fractions 0 to 1 span the full grid, so the surface's own
      // box is the matching model-space box.
      uv = uvZone({1, head.nu, 1, head.nv, 0.0, 1.0, 0.0, 1.0});
      xyz = xyzZone(surfaceBox(surface));
    } else {
      R4 scratch[6];
      rec::UvBoxWords w{};
      volfa2(f, 3, scratch, &w, ier);
      if (ier != 0) return fail(4, ier);
      // Mode 1 holds only for a face bounded by cell borders: a uMin of 0.0000005 passes, a uMax
      // of 0.5 ends with 27. The stored fractions are then set to exactly 0 and 1.
      const bool onBorders = w.uMin <= kCellBorder && R4(1.0F - w.uMax) <= kCellBorder && w.vMin <= kCellBorder &&
                             R4(1.0F - w.vMax) <= kCellBorder;
      const rec::UvBox cells{I2(w.uCellMin), I2(w.uCellMax), I2(w.vCellMin), I2(w.vCellMax), 0.0, 1.0, 0.0, 1.0};
      if (!onBorders || !cellsInGrid(cells, surface)) return fail(5, 27);
      uv = uvZone(cells);
      R4 b[6];
      reset(b, kHuge, -kHuge);
      // The result needs no test here, because cellsInGrid has already accepted the range.
      widenByCells(b, surface, cells);
      xyz = xyzZone(b);
    }
    if (defdes(f, kXyzZone, 4, &xyz, ier) != 0) return fail(7, ier != 0 ? ier : 36);
    // Zone 180 is already written at this point, so a failure here leaves the face with its new
    // model-space box.
    if (defdes(f, kUvZone, 6, &uv, ier) != 0) return fail(8, ier != 0 ? ier : 36);
  }();
  if (stage != 0) {
    trace::failure(trace::stepHundred(stage, ier), "TOVIF0;");
    return 1;
  }
  return 0;
}

// Mode 1 writes the model-space box, 2 the parameter box and 3 both; a mode above 3 counts as 2,
// and one below 1 writes nothing and succeeds. The parameter box comes first because the
// model-space box of a patch face may be derived from it.
I4 tovif1(cI face, cI mode, I ier) {
  static I4 stage;
  static rec::UvBox uvBox;
  static rec::XyzBoxZone xyz;
  static rec::UvBoxZone uv;
  ier = 0;
  stage = 0;
  const I4 f = face;
  const I4 m = mode > 3 ? 2 : I4(mode);
  R4 planeXyz[6];
  bool planeMade = false;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 type = 0, subtype = 0;
    lectyp(f, type, subtype);
    if (type != kFace) return fail(1, 27);
    I4 support = 0, supportType = 0;
    recfon(f, support, supportType);
    if (m >= 2) {
      I4 kind = 0;
      if (supportType != kPlane) {
        I4 flag = 0;
        if (ytfbca(f, 0, kind, flag, &uvBox, ier) != 0 || ier != 0) return fail(9, ier);
      }
      // Kinds 1 to 3 mean that ytfbca has already filled uvBox. A plane keeps kind 0 and so has
      // its box computed.
      if (kind < 1 || kind > 3) {
        R4 scratch[6];
        rec::UvBoxWords w{};
        // both boxes of a plane face of straight edges in one walk
        if (m == 3 && supportType == kPlane && planeFaceBoxes(f, w, planeXyz, support)) {
          planeMade = true;
        } else {
          volfa2(f, 3, scratch, &w, ier);
          if (ier != 0) return fail(2, ier);
        }
        uvBox = w.uvBox();
      }
      uv = uvZone(uvBox);
      if (defdes(f, kUvZone, 6, &uv, ier) != 0) return fail(3, ier != 0 ? ier : 36);
    }
    if (m == 1 || m == 3) {
      I4 answer = 0;
      // A non-zero answer sends the patch surface to volfac, as for a plane, instead of deriving
      // the box from the parameter box.
      if (supportType == kPatchSurface) cnregl(support, answer);
      R4 b[6];
      if (planeMade) {
        std::copy(planeXyz, planeXyz + 6, b);
        if (empty(b)) return fail(4, kNoBox);
      } else if (supportType == kPlane || answer != 0) {
        volfac(f, b, ier);
        if (ier != 0) return fail(4, ier);
        if (empty(b)) return fail(4, kNoBox);
      } else {
        // Mode 3 has just filled uvBox above. In mode 1 the static would still hold the box of an
        // earlier call, so it is asked for here.
        if (m == 1) {
          I4 number = 0;
          if (giurec(f, number, ier) != 0) return fail(6, 27);
          if (toivuv(number, -1, &uvBox, ier) != 0) return fail(7, ier);
        }
        I4 supportNumber = 0;
        if (giurec(support, supportNumber, ier) != 0) return fail(8, 27);
        toivsl(supportNumber, &uvBox, b, ier);
        if (ier != 0) return fail(9, ier);
      }
      xyz = xyzZone(b);
      if (defdes(f, kXyzZone, 4, &xyz, ier) != 0) return fail(5, ier != 0 ? ier : 36);
    }
  }();
  if (stage != 0) {
    trace::failure(trace::stepHundred(stage, ier), "TOVIF1;");
    return 1;
  }
  return 0;
}

I4 ytvifa2(cI faceNumber, cI face, cI mode, R4* xyzBox, V uvBox, I ier) {
  static I4 stage, source;
  static BoxMode bm;
  static rec::UvBox domain;
  ier = 0;
  stage = 0;
  // Records for the dump where the model-space box came from: -1 the patch boxes, -2 a
  // computation, 0 neither. The sign turns positive once the box has been stored.
  source = 0;
  bm = decode(mode);
  const I4 f = face, number = faceNumber;
  const R8 bound = blk::TOL(3);
  R4 planeXyz[6];
  bool planeMade = false;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  // Only the modes that store nothing are kept (the others must reach their stores), and
  // none while the dump is on.
  I4 on = 0;
  dumboia(on);
  const bool memoised = on == 0 && !bm.positive && bm.d >= 1 && bm.d <= 3;
  const FaceAnswer* held = memoised ? kept.find(memoKey(number, mode)) : nullptr;
  // Answers are kept by face number, so one that was made for another element pointer must not
  // serve.
  if (held && held->face != f) held = nullptr;
  // With kVerify on, a kept answer is not handed out: the box is computed again and compared with
  // the copy at the end.
  const bool served = held && !Kept<FaceAnswer>::kVerify;
  // checked against the answer computed again: a copy, as what is kept meanwhile may move it
  std::optional<FaceAnswer> verified;
  if (held && Kept<FaceAnswer>::kVerify) verified = *held;
  if (served) {
    if (wantsXyz(bm.d)) std::memcpy(xyzBox, held->xyz, sizeof held->xyz);
    if (wantsUv(bm.d)) rec::store(uvBox, held->uv);
  } else [&] {
    if (bm.d < 1 || bm.d > 3) return;
    const bool temporary = leltem(f) != 0;
    const bool overlay = lelovl(f) != 0;
    bool mayStore = true;
    if (bm.d >= 2) {
      // -2 passes over a stored zone 181, 1 stores what is computed, and -1 reads or computes
      // without storing.
      const I4 uvMode = !bm.readUv ? -2 : bm.positive ? 1 : -1;
      // the model-space box of a plane face comes with its parameter box where the xyz
      // box is asked too, or may be kept for a later ask in mode -1
      const bool both = bm.d == 3 || (on == 0 && memoOpen());
      if (faceUvBox(number, uvMode, uvBox, both ? planeXyz : nullptr, planeMade, ier) != 0) return fail(3, ier);
      // Kept for mode -1 only if that mode would compute too; where zone 180 exists, its contents
      // are the answer and may differ.
      if (planeMade && on == 0 && !xyzZoneServes(f, temporary) && !empty(planeXyz))
        kept.keep(memoKey(number, -1), FaceAnswer::ofXyz(f, planeXyz));
      if (bm.d == 2) return;
    }
    if (!temporary && bm.readXyz) {
      I4 words = 0;
      if (const std::byte* z = zone(f, kXyzZone, words)) {
        // A zone shorter than 4 words counts as unmarked, so it fails with 100 instead of being
        // read past its end.
        const I4 mark = words >= 4 ? rec::load<rec::XyzBoxZone>(z).mark : 0;
        if (mark != rec::kBoxZoneMark) return fail(8, 100);
        bool accepted = true;
        for (I4 w = 2; w <= 4; ++w) {
          const std::byte* word = wordOf(z, w);
          if (!overlay) {
            const R8 lo = std::max(R8(rec::f32at(word, 0)), -bound), hi = std::min(R8(rec::f32at(word, 4)), bound);
            std::byte clamped[8];
            rec::setF32(clamped, 0, R4(lo));
            rec::setF32(clamped, 4, R4(hi));
            // Clamping changes the pair only if it reaches beyond the bound: with a bound of 1000,
            // (-5, 1200) becomes (-5, 1000). Such a zone is not used; the box is computed again,
            // overwriting pairs already copied, and mayStore keeps the result from being written
            // back. Overlay elements skip the test.
            if (!(rec::f64at(clamped, 0) == rec::f64at(word, 0))) {
              accepted = false;
              mayStore = false;
              break;
            }
          }
          std::memcpy(xyzBox + 2 * (w - 2), word, 8);
        }
        if (accepted) return;
      }
      if (bm.tens == 2) bm.tens = 0;
    }
    I4 support = 0, supportType = 0;
    recfon(f, support, supportType);
    I4 kind = 0;
    bool done = false;
    if (supportType != kPlane) {
      I4 flag = 0;
      if (ytfbca(f, 0, kind, flag, &domain, ier) != 0 || ier != 0) return fail(10, ier);
      // Kind 3 passes over the patch boxes but still says that domain is filled, so the parameter
      // box is not asked for again below.
      if (!bm.shortcut && (kind == 1 || kind == 2)) kind = 3;
      if (kind == 1 || kind == 2) {
        const std::byte* surface = zone(support, kRecordZone);
        if (!surface) return fail(11, 202);
        if (kind == 1) {
          std::memcpy(xyzBox, surfaceBox(surface), 24);
          done = true;
        } else if (cellsInGrid(domain, surface)) {
          reset(xyzBox, R4(bound), R4(-bound));
          // If a cell lies outside the grid, done stays false and the computation below overwrites
          // the partly widened box.
          done = widenByCells(xyzBox, surface, domain);
        }
        if (done) source = -1;
      }
    }
    if (!done) {
      I4 answer = 0;
      if (supportType == kPatchSurface) cnregl(support, answer);
      rec::UvBoxWords w{};
      if (supportType == kPlane && planeMade) {
        std::copy(planeXyz, planeXyz + 6, xyzBox);
        if (empty(xyzBox)) return fail(9, kNoBox);
      } else if (supportType == kPlane && bm.d == 1 && on == 0 && memoOpen() && !kept.find(memoKey(number, -2)) &&
                 uvAskComputes(number, f) && planeFaceBoxes(f, w, xyzBox, support)) {
        // the parameter box of the same walk kept for a later ask in mode -2
        kept.keep(memoKey(number, -2), FaceAnswer::ofUv(f, w.uvBox()));
        if (empty(xyzBox)) return fail(9, kNoBox);
      } else if (supportType == kPlane || answer != 0) {
        volfac(f, xyzBox, ier);
        if (ier != 0) return fail(9, ier);
        if (empty(xyzBox)) return fail(9, kNoBox);
      } else {
        if (bm.d == 3) {
          // Mode 3 has the parameter box from the first step. Otherwise domain comes from ytfbca,
          // or from toivuv when the kind is 0.
          domain = rec::load<rec::UvBox>(uvBox);
        } else if (kind == 0) {
          if (toivuv(number, -1, &domain, ier) != 0) return fail(5, ier);
        }
        I4 supportNumber = 0;
        if (giurec(support, supportNumber, ier) != 0) return fail(6, 27);
        toivsl(supportNumber, &domain, xyzBox, ier);
        if (ier != 0) return fail(7, ier);
      }
      source = -2;
    }
    // Temporary and overlay elements never get a stored box here, even in a positive mode.
    if (mayStore && !temporary && !overlay && bm.positive) {
      const rec::XyzBoxZone z = xyzZone(xyzBox);
      I4 address = 0;
      const std::int8_t no = 0;
      if (ajods2(f, kXyzZone, 4, &z, no, address, ier) != 0) return fail(4, ier != 0 ? ier : 36);
      source = -source;
    }
  }();
  if (stage != 0) {
    trace::failure(trace::ierHundred(ier, stage), "YTVIFA;");
    return 1;
  }
  if (memoised && !served) {
    // Starts from zero, so the box that was not asked for is equal in the kept and the new answer.
    FaceAnswer a{f, {}, {}};
    if (wantsXyz(bm.d)) std::memcpy(a.xyz, xyzBox, sizeof a.xyz);
    if (wantsUv(bm.d)) a.uv = rec::load<rec::UvBox>(uvBox);
    if (verified)
      Kept<FaceAnswer>::verify(a == *verified, "YTVIFA", number);
    else
      kept.keep(memoKey(number, mode), a);
  }
  if (on != 0) {
    const I4 m1 = -1, m2 = -2, zero = 0;
    const R8 none = 0.0;
    dumboik(number, m1, zero, zero, mode, bm.tens, source, m1, m2, zero);
    if (bm.d == 2 || bm.d == 3) dumboiu(number, zero, zero, zero, none, uvBox, none, m1, m2, zero);
    if (bm.d == 1 || bm.d == 3) dumboit(number, zero, zero, zero, none, xyzBox, none, m1, m2, zero);
  }
  return 0;
}

I4 ytvifa(cI faceNumber, cI mode, R4* xyzBox, V uvBox, I ier) {
  I4 face = 0;
  ier = 0;
  if (giucnz(faceNumber, face, ier) != 0) {
    ier = 14;
    trace::failure(trace::ierHundred(ier, 1), "YTVIFA;");
    return 1;
  }
  // ytvifa2 checks neither the number nor the type, so code that calls it directly must pass a
  // number and pointer that belong to the same face.
  if (resolvedType(face) != kFace) {
    ier = 27;
    trace::failure(trace::ierHundred(ier, 2), "YTVIFA;");
    return 1;
  }
  return ytvifa2(faceNumber, face, mode, xyzBox, uvBox, ier);
}

I4 ytvifa5(cI faceNumber, R8* xyz, I4* cells, R8* fractions, I ier) {
  R4 b[6];
  rec::UvBox uv{};
  // Mode -3 stores nothing on the face, and the output arrays are left untouched on failure.
  if (ytvifa(faceNumber, -3, b, &uv, ier) != 0) return 1;
  for (int k = 0; k < 6; ++k) xyz[k] = b[k];
  cells[0] = uv.uCellMin;
  cells[1] = uv.uCellMax;
  cells[2] = uv.vCellMin;
  cells[3] = uv.vCellMax;
  fractions[0] = uv.uMin;
  fractions[1] = uv.uMax;
  fractions[2] = uv.vMin;
  fractions[3] = uv.vMax;
  return 0;
}

I4 volvol(cI element, R4* xyzBox, I ier) {
  static I4 stage;
  // Here ier is an input too: -666 on entry selects mode -1, which leaves the faces' zones
  // unwritten. It must be read before it is cleared.
  const I4 storing = ier == kSkipStoring ? -1 : 1;
  ier = 0;
  stage = 0;
  const I4 e = element;
  const R8 bound = blk::TOL(3);
  reset(xyzBox, R4(bound), R4(-bound));
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 type = 0, subtype = 0;
    lectyp(e, type, subtype);
    if (type == kIndirection) {
      // An indirection carries the real type in its subtype. With subtype then 0, the faces-only
      // rule below does not apply to it.
      type = subtype;
      subtype = 0;
    }
    const std::byte* record = zone(e, type == kVolume ? kRecordZone : 59);
    if (!record) return fail(1, 202);
    const I4 faces = rec::BoundaryRecord::faces(record, 1);
    const bool facesOnly = type == kVelBoundary && subtype > 3;
    I4 cursor = 0, count = 0;
    for (;;) {
      I4 next = 0, word = 0, part = 0;
      if (lecpas(e, cursor, next, word, part) != 0 || next == -1) break;
      cursor = next;
      if (facesOnly && resolvedType(part) != kFace) break;
      if (word != 0) continue;
      // The count in the boundary record limits the walk: with 6 faces, a seventh entry with word
      // 0 ends it. If no face is met, the box stays inverted, low above high, and the call still
      // succeeds.
      if (++count > faces) break;
      I4 number = 0;
      if (giurec(part, number, ier) != 0) return fail(2, 14);
      R4 b[6];
      rec::UvBox uv{};
      if (ytvifa2(number, part, storing, b, &uv, ier) != 0) return fail(3, ier);
      widenBox(xyzBox, b);
    }
  }();
  if (stage != 0) {
    trace::failure(trace::stageThousand(stage, ier), "VOLVOL  ");
    return 1;
  }
  return 0;
}

I4 volnfa(cI n, const I4* faces, R4* xyzBox, I ier) {
  static I4 stage;
  ier = 0;
  stage = 0;
  if (n <= 0) {
    // An empty list gives a box of zeros, not the inverted starting box.
    reset(xyzBox, 0.0F, 0.0F);
    return 0;
  }
  const R8 bound = blk::TOL(3);
  reset(xyzBox, R4(bound), R4(-bound));
  for (I4 k = 0; k < n; ++k) {
    I4 number = 0;
    if (giurec(faces[k], number, ier) != 0) {
      stage = 1;
      ier = 14;
      break;
    }
    R4 b[6];
    rec::UvBox uv{};
    // Mode 1 also stores the computed box on the face where ytvifa2 allows it. A face listed twice
    // does not change the union.
    if (ytvifa(number, 1, b, &uv, ier) != 0) {
      stage = 2;
      break;
    }
    widenBox(xyzBox, b);
  }
  if (stage != 0) {
    trace::failure(trace::stageThousand(stage, ier), "VOLNFA;");
    return 1;
  }
  return 0;
}

I4 ytvosu(cI surface, R4* xyzBox, I ier) {
  ier = 0;
  I4 length = 0, record = 0, nu = 0, nv = 0;
  if (adrsur(surface, length, record, nu, nv) != 1) {
    ier = 27;
    trace::failure(trace::stageThousand(1, ier), "YTVOSU  ");
    return 1;
  }
  // The length is in bytes: six 4-byte reals.
  crccop(surfaceBox(blk::zoneStart(record)), 24, xyzBox);
  return 0;
}

}  // extern "C"
