// Shared pieces of phases 3 and 4: the keep tables, the sizing of the tables, the phases'
// own state, the readers and relinkers of rings and chains, the ring census and the
// evaluation of a test point.

#include <cstring>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/faces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace p3 {

// Must stay in step with keepTable: a code counted here without a case there gets the all-zero
// table, whose factor is 0 for both operands.
I4 keepTableCount(I4 code) {
  switch (code) {
    case 1: case 2: case 3: case 8: case 108: case 9: case 109: case 208: case 209: case 300:
      return 1;
    case 10:
      return 3;
    case 400:
      return 0;
    default:
      return -1;
  }
}

// k matters for code 10 only, where every k other than 1 and 2 gives the third table.
KeepTable keepTable(I4 code, I4 k) {
  switch (code) {
    case 1: return {1, 1, 1, 1};
    case 2: return {-1, -1, 1, 1};
    case 3: return {1, -1, -1, 1};
    case 8: case 108: return {-1, 0, -1, 0};
    case 9: case 109: return {-1, 0, 1, 0};
    case 208: return {1, 0, 1, 0};
    case 209: return {1, 0, -1, 0};
    case 300: return {1, 0, 1, 0};
    case 10:
      // Operand 1 outside operand 2, the common part, operand 2 outside operand 1.  The
      // later two tables carry no coincidence sense and no pairing word.
      if (k == 1) return {1, -1, 1, 1};
      if (k == 2) return {-1, -1, 0, 0};
      return {-1, 1, 0, 0};
    default:
      return {0, 0, 0, 0};
  }
}

namespace {
// The area freed and taken again with room for `words` 8-byte words; false when refused
// (no table left then).
bool retake(WorkArea& area, I4 words) {
  // The old table goes before the new one is asked for, so nothing is carried over. The descriptor
  // is emptied first, so after a refusal handle 0 and capacity 0 make the next sizing call try
  // again.
  if (area.handle != 0) detes(area.handle);
  area.handle = 0;
  area.start = 1;
  area.capacity = 0;
  area.count = 0;
  I4 start = 0, handle = 0;
  if (altes(blk::data().base, 3, words, start, handle) != 0) return false;
  area.handle = handle;
  area.start = start;
  area.capacity = words;
  return true;
}
}  // namespace

bool sizeTable(WorkArea& area, I4 words, I4 read) {
  // The handle is tested as well as the capacity, so a descriptor without a table is never written
  // through. A request for 0 words takes nothing.
  const bool taken = words > area.capacity || (words > 0 && area.handle == 0);
  if (taken && !retake(area, words)) return false;
  area.count = words;
  // A table taken anew comes zero-filled from the host; a kept one holds its last use.
  const I4 zeroed = taken ? 0 : read >= 0 && read < words ? read : words;
  // For a kept table with words = 40, read = 10 clears 80 bytes, while read = -1 or read = 50
  // clears all 320.
  if (zeroed > 0) std::memset(blk::dataWord(area.start), 0, std::size_t(zeroed) * 8);
  return true;
}

bool growWorkList(WorkAreaBlock& block, I4 entries) {
  WorkArea& list = block(kWorkList);
  // Two numbers fit in a word and one word is added for the odd one: 5 entries give 3 words, 6
  // give 4.
  const I4 words = entries / 2 + 1;
  if (list.handle != 0 && list.capacity >= words) return true;
  return retake(list, words);
}

PhaseState& phase() {
  static PhaseState state;
  return state;
}

void releasePhaseTables() {
  WorkAreaDescriptor& d = phase().rayCurves;
  if (d.handle != 0) detes(d.handle);
  // Emptying the descriptor makes a second call harmless, since handle 0 is not freed.
  d = WorkAreaDescriptor{};
}

void reportFinalFailure(WorkAreaBlock& block, I4 skins, I4 step, I4 ier, const char* name) {
  I4 own = 0;
  if (phase().debugLevel >= kDisplayLevel) {
    iss361(block, skins, 1, ier, own);
    oper();
  }
  iss361(block, skins, 0, ier, own);
  trace::failure(trace::stepHundred(step, ier), name);
}

I4 faceFon(I4 face) { return bt::faceSupportFon(face); }

I4 faceVolume(I4 face) {
  if (!wb::exists(Entity::FAC, face)) return 0;
  const I4 dom = wb::fac(face).I4FDOM;
  return wb::exists(Entity::DOM, dom) ? wb::dom(dom).I4DVO : 0;
}

I4 elementType(I4 number) {
  I4 pointer = 0, e = 0, type = 0, subtype = 0;
  if (giucnz(number, pointer, e) != 0) return 0;
  lectyp(pointer, type, subtype);
  return type == 232 ? subtype : type;
}

void leaveRing(I4 e) {
  if (!liveEdge(e)) return;
  AreRecord& r = wb::are(e);
  if (!hasRing(e)) {
    r.I4AEQU = 0;
    return;
  }
  const I4 n = wb::areTable().NBX;
  I4 x = r.I4AEQU;
  // The ring is linked one way, so the predecessor of e is found by going round it. The step limit
  // ends the walk on a ring that never returns to e.
  for (I4 steps = 0; x >= 1 && x <= n && steps < n; ++steps) {
    const I4 next = wb::are(x).I4AEQU;
    if (next == e) {
      // In the ring 5, 8, 12, leaving 5 links 12 to 8. In the ring 5, 8, the remaining 8 links to
      // itself, which hasRing reads as no ring.
      wb::are(x).I4AEQU = r.I4AEQU == x ? x : r.I4AEQU;
      break;
    }
    x = next;
  }
  wb::are(e).I4AEQU = 0;
}

bool leaveChain(const Tables& t, I4 k, I4 e) {
  const I4 n = wb::areTable().NBX;
  I4 previous = 0, x = t.skin(k).firstEdge;
  for (I4 steps = 0; x != 0 && steps < n; ++steps) {
    if (x < 1 || x > n) return false;
    const I4 next = t.edge(x).next;
    // Only the link leading to e changes; e keeps its own next and skin, so a caller can still
    // read them.
    if (x == e) {
      if (previous == 0)
        t.skin(k).firstEdge = next;
      else
        t.edge(previous).next = next;
      return true;
    }
    previous = x;
    x = next;
  }
  return false;
}

void relinkTwins(I4 e, I4 p) {
  if (!liveEdge(e) || !liveEdge(p) || e == p) return;
  // Both former twins are read before the links are overwritten. With pairs 3-7 and 4-9, joining 3
  // and 4 also leaves 7-9.
  const I4 a = wb::are(e).I4AJUM, b = wb::are(p).I4AJUM;
  wb::are(e).I4AJUM = p;
  wb::are(p).I4AJUM = e;
  // The tests keep the second relinking from touching the pair just made, as when e and p were
  // twins already.
  if (liveEdge(a) && liveEdge(b) && a != p && b != e && a != b) {
    wb::are(a).I4AJUM = b;
    wb::are(b).I4AJUM = a;
  }
}

I4 census(const Tables& t, I4 mode, I4 edge, Census& c) {
  c = Census{};
  if (mode < 1 || mode > 3) return ier::kBadMode;
  if (!liveEdge(edge)) return ier::kIndexOutOfRange;
  const I4 own = t.edge(edge).skin;
  bool ownMet = false;
  auto count = [&](I4 x) {
    if (passedOver(x)) return true;
    const I4 s = t.edge(x).skin;
    if (s < 1) return true;
    const Skin& k = t.skin(s);
    const I4 o = operandOf(k);
    if (o < 1 || o > 2) return true;
    if (x != edge && s == own) ownMet = true;
    I4 v = mode == 1 ? k.position : k.keep;
    // In mode 3 a mark of 99 counts as zero, while 100 counts as positive and -100 as negative.
    if (mode == 3 && std::abs(v) <= 99) v = 0;
    if (v > 0)
      ++c.positives[o - 1];
    else if (v < 0)
      ++c.negatives[o - 1];
    else
      ++c.zeros[o - 1];
    return true;
  };
  // The ring walk visits only the other members, so the edge itself is counted here.
  count(edge);
  if (forEachRingEdge(edge, count) == bt::WalkEnd::Broken) return ier::kIndexOutOfRange;
  // Code 310 means three positives, one negative and no zero. The flag also needs another counted
  // ring member on the edge's own skin.
  c.selfClosed = ownMet && (c.code() == 310 || c.code() == 130);
  return 0;
}

I4 evaluate(TestPoint& p, R8* point, R8* normal, I4& ier) {
  ier = 0;
  // A positive stage is the PNT record of a vertex, whose cells, parameters and support are filled
  // in here. For other stages the caller must have set them.
  if (p.stage > 0) {
    if (!liveEdge(p.edge) || !wb::exists(Entity::PNT, p.stage)) {
      ier = ier::kIndexOutOfRange;
      return 1;
    }
    const I4 ext = wb::pnt(p.stage).I4PEXT;
    R8 values[3] = {0.0, 0.0, 0.0};
    if (isgeva(wb::are(p.edge).I4AZM, 1, &ext, 33, values, ier) != 0) return 1;
    // The first value carries the two 32-bit cell numbers as raw bytes, so it is copied, not
    // converted.
    std::memcpy(p.cells, &values[0], sizeof p.cells);
    p.parameters[0] = values[1];
    p.parameters[1] = values[2];
    p.fon = wb::are(p.edge).I4AS1;
  }
  R8 out[9] = {};
  // Without a normal only the point is asked for; with one, the two derivatives follow it from out
  // + 3.
  const I4 mode = normal != nullptr ? 3 : 1;
  if (isgevu(fonElement(p.fon), p.cells, 1, p.parameters, mode, out, ier) != 0) return 2;
  std::memcpy(point, out, 3 * sizeof(R8));
  if (normal != nullptr && ynvvvv(3, out + 3, normal, ier) != 0) return 3;
  return 0;
}

}  // namespace p3
