// Two support surfaces intersected by the method their kinds select (plane against plane,
// plane against a surface of revolution, the plane routines, the general plane method, two
// cylinders, the general method after the narrowing of the boxes), after box tests that
// skip what cannot meet; every curve recorded as a block with a piece on each support (and
// a piece on the plane after the plane methods) and the end points of the support pieces.

#include <cmath>
#include <cstring>

#include "intersect/internal.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using Rec = rec::CanonicalSurfaceRecord;

constexpr I4 kCanonicalClass = 248;  // a limited surface with a canonical record
constexpr I4 kLimitsZone = 45, kCanonicalZone = 51;
constexpr I4 kBlockType = 2;
constexpr I4 kPlaneKind = 5;    // ZBL kind of the piece on the plane
constexpr I4 kNoPlaneData = 4;  // plane routines' kind output: no curve data of their own
constexpr I4 kNoIntersection = 6, kMissesCube = 7, kCoincident = 129;
constexpr I4 kTangency = 266, kCannotMeet = 142, kCapacity = 50;
constexpr I4 kDescriptionWords = 14;

// One support as the dispatch sees it.
struct Side {
  I4 number = 0, pointer = 0, type = 0;
  I4 cls = 0, kind = 0;
  I4 grid = 0;       // data word of zone 2
  I4 limits = 0;     // data word of zone 45, 0 when absent
  I4 canonical = 0;  // data word of zone 51, 0 when absent
  const std::byte* record() const { return blk::dataWord(grid); }
  const std::byte* canonicalRecord() const { return canonical != 0 ? blk::dataWord(canonical) : nullptr; }
  bool plane() const { return cls == elemtype::kPlane; }
};

// A support table set (handle, curve position, end-data position, capacity) and a plane
// table set (handle, position, capacity), each released unless a written piece took it.
struct SupportSet {
  I4 handle = 0, position = 0, end = 0, capacity = 0;
  bool taken = false;
  void release() {
    if (handle != 0 && !taken) detes(handle);
    handle = 0;
  }
};
struct PlaneSet {
  I4 handle = 0, position = 0, capacity = 0;
  bool taken = false;
  void release() {
    if (handle != 0 && !taken) detes(handle);
    handle = 0;
  }
};

// The call: its two supports, its three table sets, the held plane, the plane routines'
// kind output and the scratch table.  Everything is cleared at each entry.
struct Call {
  bool main = true;  // isgwxs (PieceTables and EXT points) or isgwxsk (piece arrays)
  I4 bracket = 0;
  Side s[2];
  I4 flag[2] = {0, 0};
  const rec::UvBox* box[2] = {nullptr, nullptr};
  SupportSet set[2];
  PlaneSet planeSet;
  I4 heldPlane = 0;  // element pointer of the plane whose pieces are recorded, 0 none
  I4 kind = 0;       // the plane routines' kind output
  I4 scratchHandle = 0, scratchStart = 0, scratchCapacity = 0;
  // Outputs.
  WorkArea* tables[2] = {nullptr, nullptr};
  I4* arrays[2] = {nullptr, nullptr};
  I4 capacity = 0;

  ~Call() {
    set[0].release();
    set[1].release();
    planeSet.release();
    if (scratchHandle != 0) detes(scratchHandle);
  }
  void releaseTables() {
    set[0].release();
    set[1].release();
    planeSet.release();
  }
};

// The outcome of a method: curves to record, none, or a failure at a stage (IER set).
struct Outcome {
  enum Kind { Record, None, Fail } kind;
  I4 stage = 0;
};
Outcome record() { return {Outcome::Record}; }
Outcome none() { return {Outcome::None}; }
Outcome fail(I4 stage) { return {Outcome::Fail, stage}; }

// Classification of one support: 0, or the failing stage (1 / 3 for the first support).
I4 classify(Side& side, I4 number, I4 conversionStage, I4 recordStage, I& ier) {
  side = Side{};
  side.number = number;
  if (giucnz(number, side.pointer, ier) != 0) return conversionStage;
  side.type = elemtype::resolvedType(side.pointer);
  I4 address = 0, length = 0;
  if (adres1(side.pointer, isg::kRecordZone, address, length) != 0) {
    ier = ier::kMissingOrWrongType;
    return recordStage;
  }
  side.grid = blk::elementRecordBase() + address;
  side.cls = side.type;
  if (side.type == elemtype::kSurface) {
    if (adres1(side.pointer, kLimitsZone, address, length) == 0 && address != 0)
      side.limits = blk::elementRecordBase() + address;
    if (adres1(side.pointer, kCanonicalZone, address, length) == 0 && address != 0) {
      side.canonical = blk::elementRecordBase() + address;
      side.cls = kCanonicalClass;
      side.kind = rec::load<Rec>(blk::dataWord(side.canonical)).kind;
    }
  }
  return 0;
}

// ---- the methods; p is the plane's side, o the other's ----

Outcome planeAgainstPlane(Call& c, I& n, I& ier) {
  const V base = blk::data().base;
  SupportSet& a = c.set[0];
  SupportSet& b = c.set[1];
  wxplpl(c.s[0].record(), c.s[1].record(), base, a.handle, a.position, a.end, a.capacity, base, b.handle, b.position,
         b.end, b.capacity, ier);
  if (ier == kCoincident || ier == kNoIntersection || ier == kMissesCube) {
    ier = 0;
    return none();
  }
  if (ier != 0) return fail(15);
  n = 1;
  return record();
}

Outcome generalPlaneMethod(Call& c, int p, I& n, I& ier) {
  const int o = 1 - p;
  const V base = blk::data().base;
  c.heldPlane = 0;
  const Side& other = c.s[o];
  const I4 pair[2] = {other.number, c.s[p].number};
  const I4 hasLimits = other.limits != 0 ? 1 : 0;
  SupportSet& so = c.set[o];
  SupportSet& sp = c.set[p];
  wxplsrd(other.record(), hasLimits, hasLimits ? blk::dataWord(other.limits) : nullptr, c.s[p].record(), pair, base,
          so.handle, so.position, so.end, so.capacity, base, sp.handle, sp.position, sp.end, sp.capacity, n, ier);
  const I4 stage = p == 0 ? 12 : 13;
  if (n == 0) {
    // No curve: none when the method itself had no trouble, else its failure.
    if (ier != 0) return fail(stage);
    return none();
  }
  const I4 typeS = 5, typeP = 4;
  const R8 tolerance = blk::TOL(1) / 10.0;
  wxbouc(other.record(), c.s[p].record(), pair, typeS, typeP, tolerance, base, so.handle, so.position, so.end,
         so.capacity, base, sp.handle, sp.position, sp.end, sp.capacity, n, ier);
  if (ier != 0) return fail(stage);
  return n > 0 ? record() : none();
}

// The plane routines (torpln for a torus, then wxplca); the general plane method when they
// leave the pair to it.
Outcome planeRoutines(Call& c, int p, I& n, I& ier) {
  const int o = 1 - p;
  if (c.s[o].kind == Rec::kTorus) {
    I4 handled = 0;
    torpln(c.s[o].pointer, reinterpret_cast<const R8*>(c.s[p].record()), handled, ier);
    if (handled != 0) return generalPlaneMethod(c, p, n, ier);
  }
  ier = 0;
  c.kind = 0;
  const V base = blk::data().base;
  SupportSet& so = c.set[o];
  SupportSet& sp = c.set[p];
  PlaneSet& pl = c.planeSet;
  wxplca(c.s[p].pointer, c.s[o].pointer, n, c.kind, c.heldPlane, base, pl.handle, pl.position, pl.capacity, base,
         sp.handle, sp.position, sp.end, sp.capacity, base, so.handle, so.position, so.end, so.capacity, ier);
  if (n == 0) pl.release();
  if (ier == ier::kAllocationRefused) {
    ier = ier::kMissingOrWrongType;
    return fail(p == 0 ? 10 : 11);
  }
  if (ier != 0 || n == 0) {
    ier = 0;
    n = 0;
    c.kind = 0;
    return generalPlaneMethod(c, p, n, ier);
  }
  return record();
}

Outcome planeAgainstRevolution(Call& c, int p, I& n, I& ier) {
  const int o = 1 - p;
  const V base = blk::data().base;
  const I4 one = 1;
  SupportSet& so = c.set[o];
  SupportSet& sp = c.set[p];
  PlaneSet& pl = c.planeSet;
  xrplca(c.s[p].record(), c.s[o].canonicalRecord(), c.s[o].record(), one, n, c.kind, base, pl.handle, pl.position,
         pl.capacity, base, sp.handle, sp.position, sp.end, sp.capacity, base, so.handle, so.position, so.end,
         so.capacity, ier);
  c.heldPlane = c.s[p].pointer;
  if (ier == 0) return n > 0 ? record() : none();
  ier = 0;
  n = 0;
  return planeRoutines(c, p, n, ier);
}

Outcome againstPlane(Call& c, int p, I& n, I& ier) {
  const Side& other = c.s[1 - p];
  if (other.cls == kCanonicalClass && (other.kind == Rec::kCone || other.kind == Rec::kCylinder))
    return planeAgainstRevolution(c, p, n, ier);
  if (other.cls == kCanonicalClass && (other.kind == Rec::kTorus || other.kind == Rec::kSphere))
    return planeRoutines(c, p, n, ier);
  return generalPlaneMethod(c, p, n, ier);
}

// The temporary cylinder surface of the two-cylinder method, erased with its catcat table.
struct TemporaryCylinder {
  I4 surface = 0, table = 0;
  ~TemporaryCylinder() { erase(); }
  // The erasure's code (0 when it went well).
  I4 erase() {
    I4 code = 0;
    if (surface != 0) mbueff(surface, code);
    surface = 0;
    if (table != 0) detes(table);
    table = 0;
    return code;
  }
};

// Two cylinders: None / Record / Fail end the routine; Abandoned goes on to the general
// method.
enum class TwoCylinders { Ended, Abandoned };
TwoCylinders twoCylinders(Call& c, I& n, I& ier, Outcome& out) {
  I4 apart = 0;
  const R8 tolerance = blk::TOL(1) / 10.0;
  ysxjj0(c.s[0].pointer, c.s[1].pointer, tolerance, apart, ier);
  if (apart == 1 && ier == 0) {
    out = none();
    return TwoCylinders::Ended;
  }
  ier = 0;
  TemporaryCylinder temporary[2];
  I4 designation[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    R8 buffer[kDescriptionWords] = {};
    I4 code = 0;
    if (relcyl(c.s[k].canonicalRecord(), c.s[k].record(), buffer, code) != 0) {
      n = 0;
      return TwoCylinders::Abandoned;
    }
    I4 index = 0, length = 0;
    if (catcat(buffer, blk::data().base, temporary[k].table, index, length, ier) != 0 || ier != 0) {
      ier = ier::kAllocationRefused;
      out = fail(5);
      return TwoCylinders::Ended;
    }
    const I4 zero = 0;
    if (defsur(zero, length, blk::dataWord(index), temporary[k].surface, ier) != 0) {
      temporary[k].surface = 0;
      if (ier == 0) ier = ier::kMissingOrWrongType;
      out = fail(5);
      return TwoCylinders::Ended;
    }
    const std::int8_t no = 0;
    I4 word = 0;
    if (ajodat(temporary[k].surface, kCanonicalZone, kDescriptionWords, buffer, no, word, ier) != 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      out = fail(5);
      return TwoCylinders::Ended;
    }
    giupla(temporary[k].surface, designation[k]);
  }
  const V base = blk::data().base;
  SupportSet& a = c.set[0];
  SupportSet& b = c.set[1];
  const I4 zero = 0;
  ysxjj1(designation[0], designation[1], zero, base, a.handle, a.position, a.end, a.capacity, base, b.handle,
         b.position, b.end, b.capacity, n, ier);
  const I4 erased0 = temporary[0].erase(), erased1 = temporary[1].erase();
  if (ier == 0) {
    const I4 code = erased0 != 0 ? erased0 : erased1;
    if (code == kNoIntersection) {
      out = none();
    } else if (code == 0) {
      out = n > 0 ? record() : none();
    } else {
      ier = code;
      out = fail(5);
    }
    return TwoCylinders::Ended;
  }
  n = 0;
  ier = 0;
  return TwoCylinders::Abandoned;
}

Outcome generalMethod(Call& c, I& n, I& ier) {
  ier = 0;
  R4 packed[2][4] = {};
  for (int k = 0; k < 2; ++k)
    if (c.flag[k] == 1) {
      const rec::UvBox& b = *c.box[k];
      packed[k][0] = R4(R8(b.uCellMin) + b.uMin);
      packed[k][1] = R4(R8(b.uCellMax) + b.uMax);
      packed[k][2] = R4(R8(b.vCellMin) + b.vMin);
      packed[k][3] = R4(R8(b.vCellMax) + b.vMax);
    }
  if (c.bracket == 1) wscond();
  const Side& a = c.s[0];
  const Side& b = c.s[1];
  isgwx02(a.number, a.grid, a.canonical, a.cls, a.kind, c.flag[0], packed[0], b.number, b.grid, b.canonical, b.cls,
          b.kind, c.flag[1], packed[1], ier);
  if (ier == kCannotMeet) {
    ier = 0;
    n = 0;
  } else {
    ier = 0;
    const V base = blk::data().base;
    SupportSet& sa = c.set[0];
    SupportSet& sb = c.set[1];
    tosrsr(a.record(), c.flag[0], packed[0], b.record(), c.flag[1], packed[1], base, sa.handle, sa.position, sa.end,
           sa.capacity, base, sb.handle, sb.position, sb.end, sb.capacity, n, ier);
    if (ier == kTangency) ier = 0;
    if (ier == kCannotMeet) {
      ier = 0;
      n = 0;
    }
  }
  if (c.bracket == 1) wscont();
  if (ier == kNoIntersection) {
    ier = 0;
    return none();
  }
  if (ier != 0) return fail(5);
  return n > 0 ? record() : none();
}

Outcome neitherPlane(Call& c, I& n, I& ier) {
  // The cylinder prefilter, each cylinder against the other support's whole box.
  for (int k = 0; k < 2; ++k) {
    if (c.s[k].kind != Rec::kCylinder) continue;
    const auto otherBox = rec::load<rec::PatchSurfaceRecord>(c.s[1 - k].record()).box;
    I4 flag = 1, code = 0;
    wxcyvo(c.s[k].pointer, &otherBox.xmin, flag, code);
    if (flag == 0 && code == 0) return none();
  }
  ier = 0;
  if (c.s[0].kind == Rec::kCylinder && c.s[1].kind == Rec::kCylinder) {
    Outcome out = none();
    if (twoCylinders(c, n, ier, out) == TwoCylinders::Ended) return out;
  }
  return generalMethod(c, n, ier);
}

// ---- recording ----

I4 scratchFor(Call& c, I4 words, I& ier) {
  if (c.scratchHandle != 0 && c.scratchCapacity >= words) return 0;
  I4 start = c.scratchStart, handle = c.scratchHandle;
  if (altes(blk::data().base, 3, 2 * words, start, handle) != 0) {
    ier = ier::kAllocationRefused;
    return 9;
  }
  c.scratchHandle = handle;
  c.scratchStart = start;
  c.scratchCapacity = 2 * words;
  return 0;
}

// Records the n curves: 0, or the failing stage with IER set.
I4 recordCurves(Call& c, I4 n, I& ier) {
  for (SupportSet& s : c.set) {
    s.position += 1;
    s.end += 1;
  }
  if (c.planeSet.handle != 0) c.planeSet.position += 1;
  if (c.main) {
    for (WorkArea* t : c.tables)
      if (t->handle == 0 || t->capacity < (3 * n + 1) / 2) {
        if (!work::allocateWords(t->table(), 3 * n + 20)) {
          ier = ier::kAllocationRefused;
          return 9;
        }
      }
  } else if (n > c.capacity) {
    ier = kCapacity;
    return 16;
  }
  for (I4 i = 1; i <= n; ++i) {
    I4 block = 0;
    if (isgwrb(kBlockType, 0, block, ier) != 0) return 6;
    for (int k = 0; k < 2; ++k) {
      SupportSet& s = c.set[k];
      std::byte* curve = blk::dataWord(s.position);
      const I4 length = loncrb(curve);
      if (const I4 stage = scratchFor(c, length, ier); stage != 0) return stage;
      std::byte* scratch = blk::dataWord(c.scratchStart);
      EdgeArcRange limits{};
      if (resaa1(curve, blk::dataWord(s.end), scratch, &limits) != 0 || loncrb(scratch) > length) {
        ier = ier::kIndexOutOfRange;
        return 7;
      }
      std::memcpy(curve, scratch, std::size_t(length) * 8);
      I4 piece = 0;
      if (isgwrz(block, 1, c.s[k].number, s.position, s.handle, piece, ier) != 0) return 7;
      s.taken = true;
      if (c.main) {
        I4 first = 0, last = 0;
        work::entryI4(c.tables[k]->table(), i) = piece;
        if (isgwre(piece, limits.firstArc, limits.firstParameter, first, ier) != 0 ||
            isgwre(piece, limits.secondArc, limits.secondParameter, last, ier) != 0)
          return 8;
        work::entryI4(c.tables[k]->table(), n + i) = first;
        work::entryI4(c.tables[k]->table(), 2 * n + i) = last;
      } else {
        c.arrays[k][i - 1] = piece;
      }
      s.position += length;
      s.end += 3;
    }
    if (c.heldPlane != 0) {
      if (c.kind != kNoPlaneData) {
        I4 number = 0, piece = 0;
        if (giurec(c.heldPlane, number, ier) != 0) return 7;
        if (isgwrz(block, kPlaneKind, number, c.planeSet.position, c.planeSet.handle, piece, ier) != 0) return 7;
        c.planeSet.taken = true;
      } else if (i == 1) {
        c.planeSet.release();
      }
    }
    c.planeSet.position += rec::PlaneSectionRecord::kWords;
  }
  if (c.main)
    for (WorkArea* t : c.tables) t->count = 3 * n;
  return 0;
}

I4 intersect(Call& c, I4 support1, I4 support2, I& n, I& ier) {
  n = 0;
  ier = 0;
  if (support1 == support2) {
    if (c.main)
      for (WorkArea* t : c.tables) t->count = 0;
    return 0;
  }
  if (const I4 stage = classify(c.s[0], support1, 1, 3, ier); stage != 0) return stage;
  if (const I4 stage = classify(c.s[1], support2, 2, 4, ier); stage != 0) return stage;
  Outcome out = none();
  if (c.s[0].plane() && c.s[1].plane())
    out = planeAgainstPlane(c, n, ier);
  else if (c.s[0].plane())
    out = againstPlane(c, 0, n, ier);
  else if (c.s[1].plane())
    out = againstPlane(c, 1, n, ier);
  else
    out = neitherPlane(c, n, ier);
  if (out.kind == Outcome::Fail) return out.stage;
  if (out.kind == Outcome::None || n <= 0) {
    n = 0;
    ier = 0;
    c.releaseTables();
    if (c.main)
      for (WorkArea* t : c.tables) t->count = 0;
    return 0;
  }
  return recordCurves(c, n, ier);
}

I4 finish(I4 stage, I& ier) {
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISGWXS  ");
  return 1;
}

}  // namespace

extern "C" {

I4 isgwxs(cI bracket, cI support1, cI flag1, const rec::UvBox& box1, cI support2, cI flag2, const rec::UvBox& box2, I n,
          WorkArea& table1, WorkArea& table2, I ier) {
  Call c;
  c.bracket = bracket;
  c.flag[0] = flag1;
  c.flag[1] = flag2;
  c.box[0] = &box1;
  c.box[1] = &box2;
  c.tables[0] = &table1;
  c.tables[1] = &table2;
  return finish(intersect(c, support1, support2, n, ier), ier);
}

I4 isgwxsk(cI bracket, cI support1, cI flag1, const rec::UvBox& box1, cI support2, cI flag2, const rec::UvBox& box2,
           I n, I4* pieces1, I4* pieces2, cI capacity, I ier) {
  Call c;
  c.main = false;
  c.bracket = bracket;
  c.flag[0] = flag1;
  c.flag[1] = flag2;
  c.box[0] = &box1;
  c.box[1] = &box2;
  c.arrays[0] = pieces1;
  c.arrays[1] = pieces2;
  c.capacity = capacity;
  return finish(intersect(c, support1, support2, n, ier), ier);
}

void wxcyvo(cI cylinder, const R4* box, I flag, I ier) {
  flag = 1;
  ier = 0;
  auto refuse = [&](I4 stage) {
    ier = ier::kMissingOrWrongType;
    trace::failure(2700 + stage, "WXCYVO;");
  };
  I4 address = 0, length = 0;
  if (adres1(cylinder, kCanonicalZone, address, length) != 0) return refuse(1);
  const std::byte* record = blk::zoneStart(address);
  if (rec::load<Rec>(record).kind != Rec::kCylinder) return refuse(2);
  const auto d = rec::load<rec::CylinderDescription>(record);
  R8 axis[3] = {d.b[0] - d.a[0], d.b[1] - d.a[1], d.b[2] - d.a[2]};
  const R8 span = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // An axis of no length gives no direction: nothing can be decided.
  if (!(span > 0.0)) return refuse(3);
  for (R8& x : axis) x /= span;
  const R8 inner = d.radiusA - blk::TOL(1);
  for (int k = 0; k < 8; ++k) {
    const R8 p[3] = {box[(k & 1) != 0 ? 1 : 0] - d.a[0], box[(k & 2) != 0 ? 3 : 2] - d.a[1],
                     box[(k & 4) != 0 ? 5 : 4] - d.a[2]};
    const R8 along = p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2];
    const R8 squared = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - along * along;
    if (squared > inner * inner) {
      // Outside: whether the axis meets the box widened by R + TOL(1).
      const R8 widen = d.radiusA + blk::TOL(1);
      const rec::XyzBox wide{R4(box[0] - widen), R4(box[1] + widen), R4(box[2] - widen),
                             R4(box[3] + widen), R4(box[4] - widen), R4(box[5] + widen)};
      const R8 line[6] = {axis[0], axis[1], axis[2], d.a[0], d.a[1], d.a[2]};
      I4 misses = 0;
      xlnvol(line, &wide, misses);
      flag = 1 - misses;
      return;
    }
  }
  flag = 0;
}

}  // extern "C"
