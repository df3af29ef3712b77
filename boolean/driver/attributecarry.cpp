// Attributes of a solid carried over to its rewritten elements (iss046): once a VOL record
// has been written anew into the model, its new volume, faces and edges take the visual
// attributes and some description zones of the elements they replace.
//
//   volume  visual attribute, zone 1 (mode 0 only), zones 173 and 177
//   faces   visual attribute, zone 1 (mode 0 only), zone 173
//   edges   between the synonyms of the edge elements: visual attribute (shown flag off),
//           zone 1 (mode 0 only); an edge carried marks itself and its twin (I2AZT 1)
//
// A new edge whose former element has no synonym takes the attribute of the first edge
// after it along its loop that has one, else the first attribute carried onto an edge in
// this call (the fallback).  Only elements whose former and current numbers differ are
// touched.  A failure ends the walk; what was carried stays.
//
// Beyond the bare steps: a VOL number outside the table answers 161 (step 0); the face,
// edge and loop walks are bounded by their table counts (161, step 5); an attribute is
// written only when it could be read, and no fallback yet leaves the new edge as written.

#include "boolean/driver/driver.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kGeneralZone = 1, kVolumeZoneA = 173, kVolumeZoneB = 177;
constexpr I2 kTreated = 1;
constexpr I4 kStepVolume = 0, kStepFaceOld = 1, kStepFaceNew = 2, kStepEdgeNew = 3, kStepEdgeOld = 4,
             kStepWalk = 5;
constexpr std::int8_t kTrue = -1, kFalse = 0;  // logicals as the platform writes them

// Zone `zone` of `from` written onto `to` (added when `to` has none); false when the write
// was refused.  An absent or empty source zone is no failure.
bool copyZone(I4 from, I4 to, I4 zone) {
  I4 address = 0, length = 0;
  if (adres1(from, zone, address, length) != 0 || length <= 0) return true;
  I4 at = 0, present = 0, ier = 0, written = 0;
  adres1(to, zone, at, present);
  const void* words = blk::zoneStart(address);
  const I4 answer = present <= 0 ? ajodes(to, zone, length, words, kTrue, written, ier)
                                 : moddes(to, zone, length, words, kTrue, written, ier);
  return answer == 0 && ier == 0;
}

// The visual attribute of `from` given to `to`; false when it could not be read.
bool copyVisual(I4 from, I4 to, I4& word) {
  word = 0;
  if (lecivi(from, word) != 0) return false;
  modvis(to, word);
  return true;
}

bool convert(I4 number, I4& pointer) {
  I4 ier = 0;
  pointer = 0;
  return number > 0 && giucnz(number, pointer, ier) == 0;
}

class Carrier {
 public:
  Carrier(I4 mode, I4& ier) : zoneOne_(mode == 0), ier_(ier) {}

  void run(I4 vol) {
    ier_ = 0;
    const TableDescriptor& edges = wb::areTable();
    for (I4 e = 1; e <= edges.NBX; ++e) wb::are(e).I2AZT = 0;
    fallback_ = 0;
    if (!wb::exists(Entity::VOL, vol)) {
      fail(kStepVolume, ier::kIndexOutOfRange);
      return;
    }
    volume(wb::vol(vol));
    I4 dom = 0, face = 0;
    for (I4 n = 0; isblvf(vol, dom, face, face) == 0 && face > 0; ++n) {
      if (n >= wb::facTable().NBX || !wb::exists(Entity::FAC, face)) {
        fail(kStepWalk, ier::kIndexOutOfRange);
        return;
      }
      if (!this->face(face)) return;
    }
  }

 private:
  void fail(I4 step, I4 code) {
    ier_ = code;
    trace::failure(trace::stepHundred(step, code), "ISS046;");
  }

  void volume(const VolRecord& v) {
    I4 from = 0, to = 0;
    if (v.IVJELO == v.IVJEL || !convert(v.IVJELO, from) || !convert(v.IVJEL, to)) return;
    I4 word = 0;
    copyVisual(from, to, word);
    if (zoneOne_) copyZone(from, to, kGeneralZone);
    copyZone(from, to, kVolumeZoneA);
    copyZone(from, to, kVolumeZoneB);
  }

  bool face(I4 face) {
    const FacRecord& f = wb::fac(face);
    if (f.IFJELO == f.IFJEL) return true;
    if (f.IFJELO > 0) {
      I4 from = 0, to = 0;
      if (!convert(f.IFJELO, from)) return fail(kStepFaceOld, ier::kMissingOrWrongType), false;
      if (!convert(f.IFJEL, to)) return fail(kStepFaceNew, ier::kMissingOrWrongType), false;
      I4 word = 0;
      copyVisual(from, to, word);
      if (zoneOne_) copyZone(from, to, kGeneralZone);
      copyZone(from, to, kVolumeZoneA);
    }
    I4 loop = 0, edge = 0;
    for (I4 n = 0; isblva(face, loop, edge, edge) == 0 && edge > 0; ++n) {
      if (n >= wb::areTable().NBX || !wb::exists(Entity::ARE, edge)) return fail(kStepWalk, ier::kIndexOutOfRange), false;
      if (!this->edge(edge)) return false;
    }
    return true;
  }

  // The synonym of the element numbered `number`: 0 when it has none.  false when the
  // number does not convert.
  static bool synonymOf(I4 number, I4& synonym) {
    I4 pointer = 0;
    synonym = 0;
    if (!convert(number, pointer)) return false;
    if (recsyn(pointer, synonym) != 0) synonym = 0;
    return true;
  }

  void remember(I4 word) {
    if (fallback_ == 0) fallback_ = word;
  }

  void show(I4 to, I4 word) {
    modvis(to, word);
    mbushp(kFalse, to);
  }

  bool edge(I4 e) {
    AreRecord& a = wb::are(e);
    if (a.I2AZT == kTreated || a.IAJELO == a.IAJEL) return true;
    I4 to = 0, from = 0;
    if (!synonymOf(a.IAJEL, to)) return fail(kStepEdgeNew, ier::kMissingOrWrongType), false;
    if (to == 0) return true;
    if (a.IAJELO > 0 && !synonymOf(a.IAJELO, from)) return fail(kStepEdgeOld, ier::kMissingOrWrongType), false;
    if (from != 0) {
      I4 word = 0;
      if (copyVisual(from, to, word)) {
        mbushp(kFalse, to);
        remember(word);
      }
      if (zoneOne_ && !copyZone(from, to, kGeneralZone)) return true;
      a.I2AZT = kTreated;
      if (wb::exists(Entity::ARE, a.I4AJUM)) wb::are(a.I4AJUM).I2AZT = kTreated;
      return true;
    }
    // No former synonym: the first edge along the loop that has one, else the fallback.
    const I4 limit = wb::areTable().NBX;
    I4 n = a.I4ASUI;
    for (I4 steps = 0; n != e; ++steps) {
      if (steps >= limit || !wb::exists(Entity::ARE, n)) return fail(kStepWalk, ier::kIndexOutOfRange), false;
      const AreRecord& b = wb::are(n);
      if (b.IAJELO > 0) {
        I4 other = 0;
        if (!synonymOf(b.IAJELO, other)) return fail(kStepEdgeOld, ier::kMissingOrWrongType), false;
        I4 word = 0;
        if (other != 0 && lecivi(other, word) == 0) {
          show(to, word);
          remember(word);
          return true;
        }
      }
      n = b.I4ASUI;
    }
    if (fallback_ != 0) show(to, fallback_);
    return true;
  }

  bool zoneOne_;
  I4& ier_;
  I4 fallback_ = 0;  // 0: none yet
};

}  // namespace

extern "C" {

void iss046(cI vol, cI mode, I ier) {
  Carrier carrier(mode, ier);
  carrier.run(vol);
}

}  // extern "C"
