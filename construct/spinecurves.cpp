// The curve data of a sweep's spine and member curves (ytadml): any line, general or
// canonical curve (or a curve element standing for one) in general form, its limits and
// arcs in a table the caller owns.  The tangent breaks along a spine (ytcotg).

#include <cstddef>
#include <cstring>
#include <vector>

#include "classify/classify.h"
#include "construct/construct.h"
#include "shared/growlist.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kLine = 246, kGeneralCurve = 247, kCanonicalCurve = 248;
constexpr I4 kLineWords = 11;  // a segment in general form: the head and one order-2 arc
constexpr I4 kStandardOutput = 6;

// Type of an element, 232 taking its subtype; the subtype as it stands.
void typeOf(I4 pointer, I4& type, I4& subtype) {
  lectyp(pointer, type, subtype);
  if (type == elemtype::kIndirection) type = subtype;
}

}  // namespace

extern "C" {

// Whatever the kind of curve, the caller gets one table, with arcs and limits as positions
// relative to the element record base. Once handle is set it belongs to the caller, also when ier
// reports a failure that came after the allocation.
void ytadml(cI element, I arcs, I words, I limits, I handle, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTADML  "};
  // A handle still set would be overwritten and its table lost, so the caller must pass 0.
  if (handle != 0) {
    fail(6, ier::kAllocationRefused);
    return;
  }
  I4 curve = element, type = 0, subtype = 0;
  typeOf(curve, type, subtype);
  // Types 2 and 3 stand for a curve held through a link. The link is followed once, and the type
  // test below applies to what it leads to.
  if (type == 2 || type == 3) {
    I4 linked = 0;
    if (lecchn(elemtype::kLinkComponents, element, 0, linked) != 0 || linked == 0) {
      fail(1, ier::kAddressNotFound);
      return;
    }
    curve = linked;
    typeOf(curve, type, subtype);
  }
  rt::writeFree(kStandardOutput, {"IGRA", element, type, subtype});
  if (type != kLine && type != kGeneralCurve && type != kCanonicalCurve) {
    fail(2, ier::kMissingOrWrongType);
    return;
  }
  const I4 base = blk::elementRecordBase();
  if (type == kCanonicalCurve) {
    I4 length = 0, record = 0, sub = 0, kind = 0, frame = 0;
    if (adrcan(curve, length, record, sub, kind, frame) != 1) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    I4 scratch = 0, arcWord = 0, limitWord = 0;
    if (cancv3(blk::zoneStart(record), blk::zoneStart(frame), 1, blk::data().base, scratch, arcWord, words, limitWord,
               handle) != 0) {
      // The handle tells the two failures apart: still 0, no table was obtained; otherwise the
      // table exists and the conversion failed.
      fail(handle == 0 ? 4 : 5, handle == 0 ? ier::kAllocationRefused : ier::kAddressNotFound);
      return;
    }
    // cancv3 hands back positions in the data area, so the base is taken off to match the other
    // branch.
    arcs = arcWord - base;
    limits = limitWord - base;
    return;
  }
  I4 zone2 = 0, length2 = 0;
  if (type == kGeneralCurve) {
    if (adres1(curve, 2, zone2, length2) != 0) {
      fail(3, ier::kAddressNotFound);
      return;
    }
    words = length2;
  } else {
    words = kLineWords;
  }
  I4 position = 0;
  // Three words for the limits come ahead of the arcs; a line therefore takes 11 + 3 = 14 words,
  // with its arcs 24 bytes into the table.
  if (altes(blk::data().base, 3, words + 3, position, handle) != 0) {
    fail(4, ier::kAllocationRefused);
    return;
  }
  std::byte* table = blk::dataWord(position);
  if (type == kLine) {
    I4 length = 0, line = 0, parameters = 0, sub = 0, zone = 0, zoneLength = 0;
    // The two adres1 calls only check that zones 3 and 2 can be found; the addresses used below
    // come from adrlne.
    if (adrlne(curve, length, line, parameters, sub) != 1 || adres1(curve, 3, zone, zoneLength) != 0 ||
        adres1(curve, 2, zone, zoneLength) != 0) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    // The line in general form must fit the words taken for it.
    I4 made = 0;
    if (lncr1(blk::zoneStart(line), blk::zoneStart(parameters), made, table + 3 * 8, table) != 0 ||
        made > kLineWords) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    // Reports the length really made, which may be less than the room taken.
    words = made;
  } else {
    std::memcpy(table + 3 * 8, blk::zoneStart(zone2), std::size_t(words) * 8);
    I4 zone3 = 0, length3 = 0;
    if (adres1(curve, 3, zone3, length3) != 0) {
      fail(5, ier::kAddressNotFound);
      return;
    }
    std::memcpy(table, blk::zoneStart(zone3), 3 * 8);
  }
  // For a table at word 500 and a base of 100, limits is 400 and arcs 403.
  limits = position - base;
  arcs = position + 3 - base;
}

namespace {

// One junction where the chain turns by more than the threshold: the two sides that meet.
struct JunctionRecord {
  I4 elementBefore, arcBefore;
  R8 parameterBefore;
  I4 elementAfter, arcAfter;
  R8 parameterAfter;
};
// Records are copied as raw bytes at a stride of 32, so the layout is pinned here; a changed field
// must keep these offsets or the table's readers will misread it.
static_assert(sizeof(JunctionRecord) == 32 && offsetof(JunctionRecord, parameterBefore) == 8 &&
              offsetof(JunctionRecord, elementAfter) == 16 && offsetof(JunctionRecord, arcAfter) == 20 &&
              offsetof(JunctionRecord, parameterAfter) == 24);
constexpr I4 kJunctionKind = -32;

}  // namespace

// Walks the chain in order and compares the tangent leaving each arc or element with the one
// entering the next. count takes in each turn above the threshold; in mode 1 the two sides are
// also recorded in a table described by header. With closed equal to 1 the end of the last element
// is compared with the start of the first.
void ytcotg(const I4* numbers, cI n, cI closed, cR threshold, cI mode, I count, V tableBase, I4* header, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  count = 0;
  for (int k = 0; k < 5; ++k) header[k] = 0;
  const R8 tol1 = blk::TOL(1);
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTCOTG  "};
  I4 workHandle = 0, workStart = 0;
  std::vector<I4> converted;
  const auto finish = [&](I4 s, I4 code) {
    // Runs on success too, for the pointers collected so far, so an exit halfway through the first
    // loop still handles the elements already looked up.
    for (const I4 p : converted) supdst(p, 0);
    if (workHandle != 0) detes(workHandle);
    if (s != 0) fail(s, code);
  };
  // Columns: pointers, senses, types (entry i of column c at word c n + i).
  if (altes(blk::data().base, 2, 3 * (n > 0 ? n : 1), workStart, workHandle) != 0)
    return finish(1, ier::kAllocationRefused);
  // Turns the position, which counts from 1, into an offset from the base. With n = 3 the types
  // begin six words after the pointers.
  workStart -= 1;
  const auto column = [&](I4 c) { return reinterpret_cast<I4*>(blk::data().base) + workStart + c * n; };
  for (I4 i = 0; i < n; ++i) {
    I4 pointer = 0, e = 0, type = 0, subtype = 0;
    if (giucnz(numbers[i], pointer, e) != 0 || e != 0) return finish(2, ier::kReadFailed);
    // Kept before any link is followed, so that supdst gets the element named by the caller and
    // not its linked curve.
    converted.push_back(pointer);
    typeOf(pointer, type, subtype);
    if (type == 2 || type == 3) {
      I4 linked = 0;
      if (lecchn(elemtype::kLinkComponents, pointer, 0, linked) != 0 || linked == 0)
        return finish(3, ier::kAddressNotFound);
      pointer = linked;
      type = type == 2 ? kLine : elemtype::lectypRaw(linked);
    } else if (type != kLine && type != kGeneralCurve && type != kCanonicalCurve) {
      return finish(29, ier::kAddressNotFound);
    }
    column(0)[i] = pointer;
    column(2)[i] = type;
  }
  if (n == 0) return finish(0, 0);
  // A lone line or canonical curve ends the work here, before any table is taken, so header stays
  // zero.
  if (n == 1 && (column(2)[0] == kLine || column(2)[0] == kCanonicalCurve)) return finish(0, 0);
  // The caller's five header words are used directly as the GrowList, so changes to table are what
  // the caller sees.
  GrowList& table = *reinterpret_cast<GrowList*>(header);
  if (mode == 1) {
    std::vector<I4> pointers(column(0), column(0) + n);
    I4 bound = 0;
    prxmjo(pointers.data(), n, bound, ier);
    if (ier != 0) return finish(4, ier);
    table.capacity = bound;
    table.kind = kJunctionKind;
    if (altes(tableBase, kJunctionKind, bound > 0 ? bound : 1, table.start, table.handle) != 0) {
      // Wipes the capacity and kind already written, so that a refused allocation leaves an empty
      // header.
      table = GrowList{0, 0, 0, 0, 0};
      return finish(5, ier::kAllocationRefused);
    }
    // The start then counts from 0: a table at position 5 gives start 4, and its first record lies
    // 4 * 32 = 128 bytes from tableBase.
    table.start -= 1;
  }
  if (n == 1) {
    column(1)[0] = 1;
  } else {
    std::vector<I4> pointers(column(0), column(0) + n), senses(std::size_t(n), 0);
    sensco(pointers.data(), n, senses.data(), tol1, ier);
    if (ier != 0) return finish(6, ier);
    for (I4 i = 0; i < n; ++i) column(1)[i] = senses[std::size_t(i)];
  }

  // The helpers below return false on failure and leave their stage and code here; the loop passes
  // both on to finish.
  I4 pendingStage = 0, pendingIer = 0;
  // A side of an element or closing junction: the end of element i the chain leaves
  // (before) or enters (after).
  const auto side = [&](I4 i, bool before, I4& arc, R8& parameter, I4 lineStage, I4 conicStage, I4 curveStage) {
    const I4 pointer = column(0)[i], type = column(2)[i], sense = column(1)[i];
    // In the chain's direction an element is left at its own end when it runs forwards and at its
    // own start when its sense is -1; entering is the opposite. So before with sense -1 gives
    // false and t1, while after with sense -1 gives true and t2.
    const bool atEnd = before == (sense != -1);
    arc = 0;
    if (type == kLine || type == kCanonicalCurve) {
      I4 address = 0, length = 0;
      if (adres1(pointer, type == kLine ? 3 : 2, address, length) != 0)
        return pendingStage = type == kLine ? lineStage : conicStage, pendingIer = ier::kAddressNotFound, false;
      if (type == kLine) {
        const auto p = rec::load<rec::LineParameters>(blk::zoneStart(address));
        parameter = atEnd ? p.t2 : p.t1;
      } else {
        const auto c = rec::load<rec::CanonicalCurveRecord>(blk::zoneStart(address));
        parameter = atEnd ? c.t2 : c.t1;
      }
      return true;
    }
    I4 length = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, subtype = 0;
    const I4 answer = adrcrv(pointer, length, arcs, limits, limitsLength, arcCount, subtype);
    // One stage number covers two failures: a curveStage of 16 reports stage 16 for answer 2 and
    // stage 17 for the others.
    if (answer != 1)
      return pendingStage = answer == 2 ? curveStage : curveStage + 1, pendingIer = answer == 2 ? 201 : 27, false;
    const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
    arc = atEnd ? lim.lastArc : lim.firstArc;
    parameter = atEnd ? lim.t2 : lim.t1;
    return true;
  };
  const auto record = [&](const JunctionRecord& r) {
    // count has already been raised by judge, so it gives the number of breaks in both modes, and
    // can exceed table.count if the table is full.
    if (mode != 1) return;
    // The table holds the bound's records; none is written beyond it.
    if (table.count >= table.capacity) return;
    ++table.count;
    std::memcpy(static_cast<std::byte*>(tableBase) + std::ptrdiff_t(table.start + table.count - 1) * 32, &r, sizeof r);
  };
  const auto judge = [&](const R8* a, const R8* b, I4 ynvStage, const auto& fill) {
    R8 angle = 0;
    I4 e = 0;
    if (ynvrvv(3, a, b, angle, e) != 0 || e != 0)
      return pendingStage = ynvStage, pendingIer = ier::kMissingOrWrongType, false;
    // An angle equal to the threshold is no break, and neither is one that is not a number, since
    // that comparison is false too.
    if (!(angle > threshold)) return true;
    ++count;
    JunctionRecord r{};
    if (!fill(r)) return false;
    record(r);
    return true;
  };

  R8 startTangent[3] = {}, endTangent[3] = {}, previousEnd[3] = {}, firstStart[3] = {}, lastEnd[3] = {};
  const auto negate = [](R8* v) {
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
  };
  for (I4 i = 0; i < n; ++i) {
    const I4 pointer = column(0)[i], type = column(2)[i], sense = column(1)[i];
    if (type == kLine) {
      R8 ends[6] = {};
      if (tmnext(pointer, ends, ier) != 0 || ier != 0) return finish(7, ier);
      for (int k = 0; k < 3; ++k) {
        // A line has one tangent for both ends, turned round by swapping the subtraction. Ends
        // (0,0,0) and (2,0,0) with sense -1 give (-2,0,0).
        const R8 d = sense == -1 ? ends[k] - ends[3 + k] : ends[3 + k] - ends[k];
        startTangent[k] = endTangent[k] = d;
      }
    } else {
      I4 length = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, subtype = 0;
      const I4 answer = adrcrv(pointer, length, arcs, limits, limitsLength, arcCount, subtype);
      if (answer == 2) return finish(8, 201);
      if (answer != 1) return finish(9, ier::kMissingOrWrongType);
      // One open curve with one arc has no junction at all. A closed one goes on, as its end still
      // has to be compared with its start.
      if (n == 1 && arcCount == 1 && closed == 0) return finish(0, 0);
      const auto lim = rec::load<rec::CurveLimits>(blk::zoneStart(limits));
      const auto tangent = [&](I4 arc, R8 t, R8* out) {
        const std::byte* rec0 = blk::zoneStart(arcs);
        I4 position = 1;
        adrarc(rec0, arc, position);
        appor(rec::word(rec0, position), t, out, 3, 1);
      };
      R8 arcStart[3] = {}, arcEnd[3] = {}, previousArcEnd[3] = {};
      // Arcs are visited in stored order whatever the sense. The first starts at t1, the last ends
      // at t2, and the bounds in between are 0 and 1.
      for (I4 j = lim.firstArc; j <= lim.lastArc; ++j) {
        const bool first = j == lim.firstArc, last = j == lim.lastArc;
        if (first) {
          // When one arc is both first and last, the continue below skips the later code for the
          // last arc, so both end tangents have to be set in this pass.
          if (last) {
            tangent(j, lim.t2, arcEnd);
            // With sense -1 the chain enters at the curve's stored end, so the tangent there,
            // negated, becomes the start tangent.
            std::memcpy(sense == -1 ? startTangent : endTangent, arcEnd, sizeof arcEnd);
            if (sense == -1) negate(startTangent);
          } else {
            tangent(j, 1.0, arcEnd);
          }
          tangent(j, lim.t1, arcStart);
          std::memcpy(sense == -1 ? endTangent : startTangent, arcStart, sizeof arcStart);
          if (sense == -1) negate(endTangent);
          std::memcpy(previousArcEnd, arcEnd, sizeof arcEnd);
          continue;
        }
        tangent(j, 0.0, arcStart);
        tangent(j, last ? lim.t2 : 1.0, arcEnd);
        if (last) {
          std::memcpy(sense == -1 ? startTangent : endTangent, arcEnd, sizeof arcEnd);
          if (sense == -1) negate(startTangent);
        }
        const I4 element = numbers[i];
        // Both tangents are in the stored direction. Neither is negated for sense -1, because
        // reversing both leaves the angle between them unchanged.
        const bool ok = judge(arcStart, previousArcEnd, 10, [&](JunctionRecord& r) {
          r = {element, j - 1, sense == -1 ? 0.0 : 1.0, element, j, sense == -1 ? 1.0 : 0.0};
          return true;
        });
        if (!ok) return finish(pendingStage, pendingIer);
        std::memcpy(previousArcEnd, arcEnd, sizeof arcEnd);
      }
    }
    // Kept for the closing junction, since startTangent is overwritten by each later element.
    if (i == 0) std::memcpy(firstStart, startTangent, sizeof firstStart);
    if (i == n - 1) std::memcpy(lastEnd, endTangent, sizeof lastEnd);
    if (i >= 1) {
      const bool ok = judge(startTangent, previousEnd, 11, [&](JunctionRecord& r) {
        r.elementBefore = numbers[i - 1];
        r.elementAfter = numbers[i];
        // The && stops at the first side that fails, so the pending stage names that side.
        return side(i - 1, true, r.arcBefore, r.parameterBefore, 12, 13, 16) &&
               side(i, false, r.arcAfter, r.parameterAfter, 14, 15, 18);
      });
      if (!ok) return finish(pendingStage, pendingIer);
    }
    // Runs in the last pass, once lastEnd is known. With n = 1 both sides are the two ends of the
    // same element.
    if (closed == 1 && i == n - 1) {
      const bool ok = judge(firstStart, lastEnd, 20, [&](JunctionRecord& r) {
        r.elementBefore = numbers[n - 1];
        r.elementAfter = numbers[0];
        return side(n - 1, true, r.arcBefore, r.parameterBefore, 23, 24, 21) &&
               side(0, false, r.arcAfter, r.parameterAfter, 27, 28, 25);
      });
      if (!ok) return finish(pendingStage, pendingIer);
    }
    // Must follow the comparison above, which still needs the end tangent of the element before.
    std::memcpy(previousEnd, endTangent, sizeof previousEnd);
  }
  finish(0, 0);
}

}  // extern "C"
