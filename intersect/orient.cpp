// Re-parametrising a limited surface by an orientation code with its pieces and face boxes
// carried over (isgori), and moving a piece onto a merged surface (isgccz).

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "intersect/intersect.h"
#include "intersect/curvework.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Elementary operations: 1 reverses v, 2 reverses u, 3 reverses v then u, 4 exchanges u
// and v.
constexpr I4 kReverseV = 1, kReverseU = 2, kReverseBoth = 3, kExchange = 4;
// The curve library's operation that re-parametrises the grid as elementary operation k
// does (its 1 reverses u and its 2 reverses v).
constexpr I4 kGridOperation[5] = {0, 2, 1, 3, 4};

// The elementary operations of an orientation code, in order (MODE 5-7: exchange first).
std::vector<I4> operationsOf(I4 mode) {
  if (mode >= 1 && mode <= 4) return {mode};
  return {kExchange, mode - 4};
}

void reverse(R8* c, I4 n) {
  c[0] = 1.0 - c[0];
  for (I4 k = 1; k < n; ++k) c[k] = -c[k];
}

// One elementary operation on an arc of a curve on a grid of nu x nv cells.
void transformArc(std::byte* arc, I4 operation, I4 nu, I4 nv) {
  auto a = rec::load<rec::UvArc>(arc);
  const I4 n = a.header.order;
  R8* u = isg::coefficients(arc, rec::UvArc::uWord(1));
  R8* v = isg::coefficients(arc, rec::UvArc::vWord(n, 1));
  if (operation == kReverseV || operation == kReverseBoth) {
    a.iv = I2(nv + 1 - a.iv);
    reverse(v, n);
  }
  if (operation == kReverseU || operation == kReverseBoth) {
    a.iu = I2(nu + 1 - a.iu);
    reverse(u, n);
  }
  if (operation == kExchange) {
    std::swap(a.iu, a.iv);
    std::swap_ranges(u, u + n, v);
  }
  rec::store(arc, a);
}

void transformBox(VuvBox& b, I4 operation, I4 nu, I4 nv) {
  if (operation == kReverseV || operation == kReverseBoth) {
    b = VuvBox{b.I2VUMN, b.I2VUMX, I2(nv + 1 - b.I2VVMX), I2(nv + 1 - b.I2VVMN),
               b.VUMIN, b.VUMAX, 1.0 - b.VVMAX, 1.0 - b.VVMIN};
  }
  if (operation == kReverseU || operation == kReverseBoth) {
    b = VuvBox{I2(nu + 1 - b.I2VUMX), I2(nu + 1 - b.I2VUMN), b.I2VVMN, b.I2VVMX,
               1.0 - b.VUMAX, 1.0 - b.VUMIN, b.VVMIN, b.VVMAX};
  }
  if (operation == kExchange) b = VuvBox{b.I2VVMN, b.I2VVMX, b.I2VUMN, b.I2VUMX, b.VVMIN, b.VVMAX, b.VUMIN, b.VUMAX};
}

// Applies the operations of a code, each counted in the grid it starts from.
template <class F>
void applyAll(const std::vector<I4>& operations, I4 nu, I4 nv, F&& apply) {
  for (const I4 op : operations) {
    apply(op, nu, nv);
    if (op == kExchange) std::swap(nu, nv);
  }
}

// A curve record copied into a work table of its own.
struct CurveCopy {
  I4 piece = 0, handle = 0, position = 0;
};
bool copyCurve(const std::byte* curve, CurveCopy& c) {
  const I4 words = loncrb(curve);
  if (words < 1 || altes(blk::data().base, 3, words, c.position, c.handle) != 0) return false;
  std::memcpy(blk::dataWord(c.position), curve, std::size_t(words) * 8);
  return true;
}

template <class F>
void forEachArc(std::byte* curve, F&& f) {
  const I4 arcs = isg::arcCount(curve);
  I4 w = 2;
  for (I4 k = 1; k <= arcs; ++k) {
    std::byte* arc = rec::word(curve, w);
    f(arc);
    w += isg::arcLength(arc);
  }
}

// isgori's body: 0, or the failing stage.
I4 reorient(I4 e, I4 mode, I4& newSurface, GrowList& table, I4& ier) {
  if (mode < 0 || mode > 7) {
    ier = ier::kBadMode;
    return 7;
  }
  isg::Support s;
  if (const I4 stage = isg::readSurface(e, s, ier); stage != 0) return stage;
  const I4 length = s.length;
  if (!isg::twiceRoom(table, length)) {
    ier = ier::kAllocationRefused;
    return 3;
  }
  std::byte* area = blk::dataWord(table.start);
  crcmac(area, 8 * table.capacity, 0);

  // The private copies of curves held in element records are taken before anything is
  // changed, so that a refusal leaves the lists and the model as they were.
  std::vector<CurveCopy> copies;
  const IsgLists& lists = wb::isgLists;
  for (I4 z = 1; z <= lists.ZBL.count; ++z) {
    const ZblRecord& p = wb::zbl(z);
    if (p.IZFON != e || p.I2ZTYP != 1 || p.IZIR != 0) continue;
    CurveCopy c{z};
    if (!copyCurve(wb::curveRecord(p), c)) {
      for (CurveCopy& taken : copies) detes(taken.handle);
      ier = ier::kAllocationRefused;
      return 3;
    }
    copies.push_back(c);
  }
  auto dropCopies = [&] {
    for (CurveCopy& c : copies) detes(c.handle);
  };

  const std::vector<I4> operations = operationsOf(mode);
  const auto head = rec::load<rec::PatchSurfaceRecord>(s.record);
  const std::byte* from = s.record;
  std::byte* to = area;
  for (const I4 op : operations) {
    reosrf(kGridOperation[op], length, from, from, to);
    from = to;
    to = rec::word(area, length + 1);
  }
  I4 pointer = 0;
  if (defsur(0, length, from, pointer, ier) != 0 || ier != 0) {
    dropCopies();
    return 4;
  }
  I4 visibility = 0;
  lecivi(s.pointer, visibility);
  modvis(pointer, visibility);
  // A surface that cannot be completed or named is erased again.
  if (surdes(pointer, 0, ier) != 0 || ier != 0) {
    supele(pointer);
    dropCopies();
    return 5;
  }
  if (giurec(pointer, newSurface, ier) != 0) {
    supele(pointer);
    dropCopies();
    return 6;
  }

  std::size_t next = 0;
  for (I4 z = 1; z <= lists.ZBL.count; ++z) {
    ZblRecord& p = wb::zbl(z);
    if (p.IZFON != e || p.I2ZTYP != 1) continue;
    p.IZFON = newSurface;
    if (p.IZIR == 0) {
      const CurveCopy& c = copies[next++];
      p.IZIADM = c.position;
      p.IZIR = c.handle;
    }
    forEachArc(wb::curveRecord(p), [&](std::byte* arc) {
      applyAll(operations, head.nu, head.nv, [&](I4 op, I4 nu, I4 nv) { transformArc(arc, op, nu, nv); });
    });
  }
  for (I4 r = 1; r <= lists.VUV.count; ++r) {
    VuvRecord& b = wb::vuv(r);
    if (b.IVJELF != e) continue;
    b.IVJELF = newSurface;
    applyAll(operations, head.nu, head.nv, [&](I4 op, I4 nu, I4 nv) { transformBox(b.box, op, nu, nv); });
  }
  return 0;
}

// isgccz's body: 0, or the failing stage.
I4 moveOnto(I4 z, I4 x1, I4 x2, I4 e, I4 columnOffset, I4 rowOffset, I4& newPiece, I4& newPoint1, I4& newPoint2,
            I4& ier) {
  const I4 block = wb::zbl(z).I4ZBLO;
  I4 onE = 0;
  I4 at = wb::blo(block).I4BZPR;
  for (I4 steps = 0; at > 0 && at <= wb::isgLists.ZBL.count && steps < wb::isgLists.ZBL.count; ++steps) {
    if (wb::zbl(at).IZFON == e) {
      onE = at;
      break;
    }
    at = wb::zbl(at).I4ZSUI;
  }
  if (onE != 0) {
    newPiece = onE;
  } else {
    isg::Support s;
    I4 hostIer = 0;
    const isg::SupportRead read = isg::readSupport(e, s, hostIer);
    if (read == isg::SupportRead::NotConverted) {
      ier = hostIer;
      return 4;
    }
    if (s.type != elemtype::kSurface) {
      ier = ier::kMissingOrWrongType;
      return 5;
    }
    if (read == isg::SupportRead::NoRecord) {
      ier = ier::kMissingOrWrongType;
      return 6;
    }
    const auto head = rec::load<rec::PatchSurfaceRecord>(s.record);
    CurveCopy c;
    if (!copyCurve(wb::curveRecord(wb::zbl(z)), c)) {
      ier = ier::kAllocationRefused;
      return 1;
    }
    bool inside = true;
    forEachArc(blk::dataWord(c.position), [&](std::byte* arc) {
      auto a = rec::load<rec::UvArc>(arc);
      const I4 iu = a.iu + columnOffset, iv = a.iv + rowOffset;
      inside = inside && iu >= 1 && iu <= head.nu && iv >= 1 && iv <= head.nv;
      a.iu = I2(iu);
      a.iv = I2(iv);
      rec::store(arc, a);
    });
    if (!inside) {
      detes(c.handle);
      ier = -1;
      return 7;
    }
    if (isgwrz(block, 1, e, c.position, c.handle, newPiece, ier) != 0) {
      detes(c.handle);
      return 2;
    }
  }
  const ExtRecord p1 = wb::ext(x1), p2 = wb::ext(x2);
  if (isgwre(newPiece, p1.I2EARC, p1.EWPARM, newPoint1, ier) != 0) return 3;
  if (isgwre(newPiece, p2.I2EARC, p2.EWPARM, newPoint2, ier) != 0) return 3;
  return 0;
}

}  // namespace

extern "C" {

void isgori(cI e, cI mode, I newSurface, GrowList& table, I ier) {
  ier = 0;
  if (mode == 0) {
    newSurface = e;
    return;
  }
  if (const I4 stage = reorient(e, mode, newSurface, table, ier); stage != 0)
    trace::failure(trace::ierHundred(ier, stage), "ISGORI;");
}

I4 isgccz(cI z, cI x1, cI x2, cI e, cI columnOffset, cI rowOffset, I newPiece, I newPoint1, I newPoint2, I ier) {
  ier = 0;
  const I4 stage = moveOnto(z, x1, x2, e, columnOffset, rowOffset, newPiece, newPoint1, newPoint2, ier);
  if (stage == 0) return 0;
  trace::failure(trace::ierHundred(ier, stage), "ISGCCZ;");
  return 1;
}

}  // extern "C"
