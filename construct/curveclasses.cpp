// The classes of a profile copy's boundary curves against their loops' end planes (ytcfer):
// in the plane, bulging out of it between two vertices on it, or leaving it, with the group
// of each run of curves off the plane.

#include "construct/construct.h"
#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Sorts each curve of a profile by how it lies against the plane of its loop and numbers the runs
// that leave that plane. The curves are resolved to pointers, sensco fills in a sense for each one
// loop by loop, and then every curve's edge is sampled and tested against the plane. Only curves
// whose samples fail that test are classed by their end points. The curve index and the group
// number run on across loops, so the curves must be visited in list order.
constexpr I4 kFitOption = 274;
constexpr I4 kPlaneFit = 2;
constexpr I4 kWordKind = 2, kEightByteKind = 3;
constexpr I4 kInPlane = 3, kBulging = 1, kOffPlane = 2;
constexpr I4 kGeometricRefusal = 23;

// 32-bit entry k (from 1) of a list over the reference area: word start + k.
I4 entryOf(V reference, const GrowList& list, I4 k) {
  // Lists count from 1 and start is the number of words before the first entry: with start 6,
  // entry 1 is read at byte 24.
  return *reinterpret_cast<const I4*>(static_cast<const std::byte*>(reference) + (I8(list.start) + k - 1) * 4);
}

CurveClass& classAt(const WorkArea& classes, I4 k) {
  return *reinterpret_cast<CurveClass*>(blk::dataWord(I8(classes.start) + k));
}

I4 resolvedType(I4 pointer) {
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  return type == elemtype::kIndirection ? subtype : type;
}

// Owns the two temporary tables, so each early return of the routine frees them through the
// destructor. Clearing samples after its release keeps the destructor from freeing the same handle
// twice.
struct Scratch {
  WorkArea words{0, 0, 0, 0};
  WorkArea samples{0, 0, 0, 0};
  I4* word(I4 k) const { return &blk::tableItem<I4>(blk::data().base, words.start + 1, k); }
  void releaseSamples() {
    if (samples.handle != 0) detes(samples.handle);
    samples = WorkArea{0, 0, 0, 0};
  }
  ~Scratch() {
    if (words.handle != 0) detes(words.handle);
    releaseSamples();
  }
};

}  // namespace

extern "C" {

void ytcfer(V reference, const GrowList& curves, const GrowList& loops, const I4* planes, WorkArea& classes, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  classes = WorkArea{0, 0, 0, 0};
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTCFER  "};
  const I4 n = curves.count, nLoops = loops.count;
  const R8 t = blk::TOL(1), tt = t * t;
  Scratch s;

  I4 position = 1, handle = 0;
  if (altes(blk::data().base, kEightByteKind, n, position, handle) != 0) {
    fail(1, ier::kAllocationRefused);
    return;
  }
  // The result table is handed over at once and is not freed here on a later failure, so the
  // caller owns it whenever its handle is non-zero.
  classes.handle = handle;
  classes.start = position - 1;
  classes.count = n;
  if (n > 0) crcmac(&classAt(classes, 1), n * I4(sizeof(CurveClass)), 0);
  position = 1;
  handle = 0;
  if (altes(blk::data().base, kWordKind, 2 * n, position, handle) != 0) {
    fail(2, ier::kAllocationRefused);
    return;
  }
  // One table, two halves: words 1 to n hold the curve pointers, words n + 1 to 2n their senses.
  s.words = WorkArea{handle, position - 1, 2 * n, 2 * n};
  I4 e = 0;
  for (I4 k = 1; k <= n; ++k) {
    I4 pointer = 0;
    if (giucnz(entryOf(reference, curves, k), pointer, e) != 0 || e != 0 || pointer == 0) {
      fail(3, ier::kReadFailed);
      return;
    }
    *s.word(k) = pointer;
  }
  // The loops must share out the curves exactly: no loop reads past the list.
  I4 total = 0;
  for (I4 l = 1; l <= nLoops; ++l) {
    const I4 m = entryOf(reference, loops, l);
    if (m < 0 || m > n - total) break;
    total += m;
  }
  if (total != n || nLoops < 0) {
    fail(14, ier::kMissingOrWrongType);
    return;
  }
  for (I4 l = 1, o = 0; l <= nLoops; ++l) {
    const I4 m = entryOf(reference, loops, l);
    if (m == 0) continue;
    // With n = 5 and loops of 2 and 3 curves, the second call has o = 2: it reads pointers from
    // words 3 to 5 and its senses begin at word 8.
    sensco(s.word(o + 1), m, s.word(n + o + 1), t, e);
    if (e != 0) {
      fail(4, e);
      return;
    }
    o += m;
  }

  I4 k = 0, g = 1;
  for (I4 l = 1; l <= nLoops; ++l) {
    const I4 m = entryOf(reference, loops, l);
    I4 planePointer = 0, address = 0, length = 0;
    // The plane is read even for a loop without curves, so each loop needs a valid entry in
    // planes.
    if (giucnz(planes[l - 1], planePointer, e) != 0 || e != 0 || planePointer == 0) {
      fail(5, ier::kReadFailed);
      return;
    }
    if (adres1(planePointer, 2, address, length) != 0 || length < rec::PlaneRecord::kWords) {
      fail(6, ier::kAddressNotFound);
      return;
    }
    // The plane is copied out of its zone, so the calls made for each curve below do not depend on
    // the zone's address.
    const auto pr = rec::load<rec::PlaneRecord>(blk::zoneStart(address));
    R8 record[rec::PlaneRecord::kWords];
    rec::store(record, pr);
    const R8 point[3] = {pr.x0, pr.y0, pr.z0};
    const R8 vectors[6] = {pr.ux, pr.uy, pr.uz, pr.vx, pr.vy, pr.vz};
    for (I4 j = 1; j <= m; ++j) {
      ++k;
      const I4 curve = *s.word(k), sense = *s.word(n + k);
      I4 linked = 0, edge = 0, edgeNumber = 0;
      if (lecchn(elemtype::kLinkComponents, curve, 0, linked) != 0 || linked == 0) {
        fail(7, ier::kAddressNotFound);
        return;
      }
      if (lecchn(elemtype::kLinkEdges, linked, 0, edge) != 0 || edge == 0) {
        fail(8, ier::kAddressNotFound);
        return;
      }
      if (resolvedType(edge) != elemtype::kEdge) {
        fail(9, ier::kMissingOrWrongType);
        return;
      }
      if (giurec(edge, edgeNumber, e) != 0 || e != 0 || edgeNumber == 0) {
        fail(10, ier::kReadFailed);
        return;
      }
      // The previous curve's samples go before ytardi fills the table again; only one curve's
      // samples are held at a time.
      s.releaseSamples();
      ytardi(edgeNumber, blk::data().base, s.samples, e);
      if (e != 0) {
        fail(11, e);
        return;
      }
      R8 ends[6];
      if (tmnext(edge, ends, e) != 0 || e != 0) {
        fail(12, e != 0 ? e : ier::kMissingOrWrongType);
        return;
      }
      static const I4 option = kFitOption;
      // Preset to a value that is neither 0 nor 1, so an answer left unset is refused with the
      // other failures.
      I4 answer = -1;
      // A sample is three 8-byte coordinates, so start counts steps of 24 bytes. The address is
      // formed after the calls above, from the current base.
      const R8* samples = reinterpret_cast<const R8*>(blk::data().base + I8(s.samples.start) * 24);
      if (yngcoa(3, s.samples.count, samples, option, kPlaneFit, point, vectors, t, answer, e) != 0 || e != 0 ||
          (answer != 0 && answer != 1)) {
        fail(13, kGeometricRefusal);
        return;
      }
      if (answer == 1) {
        // Curves in the plane take group 0 and leave g alone.
        classAt(classes, k) = CurveClass{kInPlane, 0};
        continue;
      }
      R8 foot[3];
      xptpln(ends, record, foot);
      const bool firstOn = cadis(ends, foot, 3) <= tt;
      xptpln(ends + 3, record, foot);
      const bool secondOn = cadis(ends + 3, foot, 3) <= tt;
      // in loop order: where the curve starts and where it ends
      const bool startOn = sense == 1 ? firstOn : secondOn, endOn = sense == 1 ? secondOn : firstOn;
      // This default also holds for a curve that starts off the plane, whether or not it returns,
      // and it keeps the current group. For curves that are in plane, leaving, staying off,
      // returning and bulging, the groups are 0, 2, 2, 2, 3. Curve 1 never advances g, so a run
      // that begins there has group 1.
      I4 klass = kOffPlane;
      if (startOn && endOn) {
        klass = kBulging;
        if (k != 1) ++g;
      } else if (startOn) {
        if (k != 1) ++g;  // leaves the plane: a new group
      }
      // With a single loop, a run still off the plane at the closing vertex goes on into
      // curve 1's: its curves join group 1.
      if (nLoops == 1 && k == n && k > 1 && klass == kOffPlane && !endOn && classAt(classes, 1).klass == kOffPlane &&
          g != 1) {
        // Curve k is not stored yet, so the walk back starts at k - 1 and g is set to 1 for curve
        // k itself. If curve 1 returns to the plane, 2 lies in it, 3 leaves and 4 stays off, curve
        // 3 changes from group 2 to 1 and the walk stops at curve 2. The group test also stops it
        // where two runs touch at a vertex on the plane.
        for (I4 q = k - 1; q >= 1 && classAt(classes, q).klass == kOffPlane && classAt(classes, q).group == g; --q)
          classAt(classes, q).group = 1;
        g = 1;
      }
      classAt(classes, k) = CurveClass{klass, g};
    }
  }
}

}  // extern "C"
