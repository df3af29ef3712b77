// The faces and volume of a tool solid standing for a whole limited surface (crefac): the
// surface bounded by its iso-parametric sides, as one face, two halves split across a
// closed direction (the seam sides compared and chained, the cut sides halved), or four
// quarters of a surface closed both ways (crefar), and the volume of those faces.
//
// A failure erases what the call defined and never answers IER 0.

#include <algorithm>
#include <array>
#include <vector>

#include "construct/construct.h"
#include "elements/faces.h"
#include "elements/volumes.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/types.h"

namespace {

constexpr I4 kNoSide = 321;

// An iso line of the surface: its direction (0 constant u, 1 constant v), patch and local
// parameter.
struct Iso {
  I4 direction, patch;
  R8 fraction;
};

// The middle of a direction of n patches.
Iso middle(I4 direction, I4 n) { return {direction, n / 2 + 1, (n % 2) != 0 ? 0.5 : 0.0}; }

// The two halves of a direction of n patches as ranges of arcs (patches).
std::array<rec::EdgeLimits, 2> halves(I4 n) {
  const I4 m = n / 2 + 1;
  const bool odd = (n % 2) != 0;
  const rec::EdgeLimits first{1, static_cast<I2>(odd ? m : m - 1), 0, 0.0, odd ? 0.5 : 1.0};
  const rec::EdgeLimits second{static_cast<I2>(m), static_cast<I2>(n), 0, odd ? 0.5 : 0.0, 1.0};
  return {first, second};
}

// The surface, its record and the work table of two halves (iso curve, cut curve).
struct Work {
  I4 surface = 0, handle = 0, start = 0, half = 0;
  I4 nu = 0, nv = 0;
  std::vector<I4> made;  // edges, faces, the volume: erased again on failure
  const std::byte* record() const {
    I4 address = 0, length = 0;
    adres1(surface, 2, address, length);
    return blk::zoneStart(address);
  }
  std::byte* curve() const { return blk::dataWord(start); }
  std::byte* cut() const { return blk::dataWord(start + half); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  void erase() {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if (lecefa(*it) != 0) continue;
      I4 e = 0;
      if (elemtype::resolvedType(*it) == elemtype::kEdge) supchn(elemtype::kLinkEdges, *it);
      mbueff(*it, e);
    }
    made.clear();
  }
  // The edge of an iso line (0 when it is degenerate); false with IER on failure.
  bool isoEdge(const Iso& iso, I4 partner, I4& edge, I4& ier) {
    edge = 0;
    I4 length = 2 * half, e = 0;
    rec::EdgeLimits limits{};
    areiso(record(), iso.direction, iso.fraction, iso.patch, curve(), length, &limits);
    if (length == 1) return true;
    if (defare(length, curve(), &limits, surface, partner, edge, ier) != 0 || edge == 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      return false;
    }
    made.push_back(edge);
    (void)e;
    return true;
  }
  // The edge of the part `range` of an iso line (0 when the line is degenerate).
  bool partEdge(const Iso& iso, const rec::EdgeLimits& range, bool clean, I4 partner, I4& edge, I4& ier) {
    edge = 0;
    I4 length = 2 * half;
    rec::EdgeLimits limits{};
    areis2(record(), iso.direction, iso.fraction, iso.patch, curve(), length, &limits);
    if (length == 1) return true;
    rec::EdgeLimits part = range;
    if (clean) {
      I4 count = length;
      elicou(curve(), length, &range, record(), 3, blk::TOL(2), blk::TOL(2), curve(), count, &part, ier);
      if (ier != 0) return false;
    }
    rec::EdgeLimits cutLimits{};
    resaa1(curve(), &part, cut(), &cutLimits);
    I4 cutLength = 0;
    loncrb(cut(), cutLength);
    if (defare(cutLength, cut(), &cutLimits, surface, partner, edge, ier) != 0 || edge == 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      return false;
    }
    made.push_back(edge);
    return true;
  }
  // A face of the non-empty slots, in slot order.
  bool face(const I4* slots, I4 n, I4& out, I4& ier) {
    std::vector<I4> edges;
    for (I4 k = 0; k < n; ++k)
      if (slots[k] != 0) edges.push_back(slots[k]);
    const I2 zone[4] = {1, static_cast<I2>(edges.size()), 0, 0};
    const I4 zeros[6] = {0, 0, 0, 0, 0, 0};
    const std::int8_t no = 0;
    const R8 anchor[3] = {0, 0, 0};
    out = 0;
    if (deffac(no, 0, static_cast<I4>(edges.size()), zeros, edges.data(), 1, zone, 0, no, anchor, out, ier) != 0 ||
        out == 0) {
      if (ier == 0) ier = ier::kMissingOrWrongType;
      return false;
    }
    made.push_back(out);
    return true;
  }
};

// The four quarters of a surface closed both ways, in the order 1, 3, 2, 4.
bool quarters(Work& w, I4* faces, I4& ier) {
  I4 q[4][4] = {};
  const auto uHalves = halves(w.nu), vHalves = halves(w.nv);
  // Lines of constant v, cut into their two u halves.
  const Iso vLines[3] = {{1, 1, 0.0}, middle(1, w.nv), {1, w.nv, 1.0}};
  for (int line = 0; line < 3; ++line) {
    for (int h = 0; h < 2; ++h) {
      const int quarter = line == 2 ? 2 + h : h, slot = line == 1 ? 2 : 0;
      const I4 partner = line == 2 ? q[h][0] : 0;
      if (!w.partEdge(vLines[line], uHalves[std::size_t(h)], false, partner, q[quarter][slot], ier)) return false;
    }
  }
  // Lines of constant u, cut into their two v halves: the start and the middle of u.
  const Iso uLines[2] = {{0, 1, 0.0}, middle(0, w.nu)};
  for (int line = 0; line < 2; ++line)
    for (int h = 0; h < 2; ++h)
      if (!w.partEdge(uLines[line], vHalves[std::size_t(h)], false, 0, q[h == 0 ? 0 : 2][line == 0 ? 1 : 3], ier))
        return false;
  if (!w.face(q[0], 4, faces[0], ier)) return false;
  q[2][2] = q[0][2];
  if (!w.face(q[2], 4, faces[1], ier)) return false;
  q[1][1] = q[0][3];
  const Iso uEnd{0, w.nu, 1.0};
  if (!w.partEdge(uEnd, vHalves[0], false, q[0][1], q[1][3], ier)) return false;
  if (!w.partEdge(uEnd, vHalves[1], false, q[2][1], q[3][3], ier)) return false;
  if (!w.face(q[1], 4, faces[2], ier)) return false;
  q[3][1] = q[2][3];
  q[3][2] = q[1][2];
  if (!w.face(q[3], 4, faces[3], ier)) return false;
  for (int k = 0; k < 4; ++k)
    if (mbufa1(faces[k], ier) != 0) return false;
  return true;
}

}  // namespace

extern "C" {

void crefar(cI surface, I4* faces, I ier) {
  ier = 0;
  Work w;
  w.surface = surface;
  I4 address = 0, length = 0;
  if (adres1(surface, 2, address, length) != 0) {
    ier = ier::kMissingOrWrongType;
    return;
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(address));
  w.nu = head.nu;
  w.nv = head.nv;
  w.half = 6 * std::max(w.nu, w.nv) + 1;
  if (altes(blk::data().base, 3, 2 * w.half, w.start, w.handle) != 0) {
    ier = ier::kAllocationRefused;
    return;
  }
  for (int k = 0; k < 4; ++k) faces[k] = 0;
  if (!quarters(w, faces, ier)) {
    w.erase();
    for (int k = 0; k < 4; ++k) faces[k] = 0;
  }
  w.release();
}

void crefac(cI surface, I count, I4* faces, I4* firstHalves, I4* secondHalves, I volume, I ier) {
  ier = 0;
  count = 0;
  volume = 0;
  firstHalves[0] = firstHalves[1] = secondHalves[0] = secondHalves[1] = 0;
  Work w;
  w.surface = surface;
  const auto fail = [&](I4 code) {
    ier = code != 0 ? code : ier::kMissingOrWrongType;
    w.erase();
    w.release();
    count = 0;
    volume = 0;
    firstHalves[0] = firstHalves[1] = secondHalves[0] = secondHalves[1] = 0;
  };
  I4 address = 0, length = 0;
  if (adres1(surface, 2, address, length) != 0) return fail(ier::kMissingOrWrongType);
  I4 l1 = 0, l2 = 0, l3 = 0;
  revolu(surface, blk::zoneStart(address), blk::TOL(1), l1, l2, l3, ier);
  if (ier != 0) {
    bftier(ier, "REVOLU  ", 8);
    return fail(ier);
  }
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(address));
  w.nu = head.nu;
  w.nv = head.nv;
  w.half = 6 * std::max(w.nu, w.nv) + 1;
  if (altes(blk::data().base, 3, 2 * w.half, w.start, w.handle) != 0) return fail(ier::kAllocationRefused);

  // The boundary sides: start of u, start of v, end of u, end of v.
  const Iso sides[4] = {{0, 1, 0.0}, {1, 1, 0.0}, {0, w.nu, 1.0}, {1, w.nv, 1.0}};
  I4 sideEdge[4] = {};
  I4 edges[4] = {};
  I4 n = 0;
  for (int s = 0; s < 4; ++s) {
    if (!w.isoEdge(sides[s], 0, sideEdge[s], ier)) return fail(ier);
    if (sideEdge[s] != 0) edges[n++] = sideEdge[s];
  }
  if (n == 0) return fail(kNoSide);

  if (l1 == 0) {
    if (!w.face(edges, n, faces[0], ier)) return fail(ier);
    if (mbufa1(faces[0], ier) != 0) return fail(ier);
    count = 1;
  } else if (n == 4 && l2 != 0 && l3 != 0) {
    crefar(surface, faces, ier);
    if (ier != 0) {
      bftier(ier, "CREFAR ", 7);
      return fail(ier);
    }
    for (int k = 0; k < 4; ++k) w.made.push_back(faces[k]);
    count = 4;
  } else {
    I4 a[4] = {}, b[4] = {};
    const auto split = [&](bool acrossU) {
      const int startSeam = acrossU ? 0 : 1, endSeam = acrossU ? 2 : 3;
      const int firstCut = acrossU ? 1 : 0, secondCut = acrossU ? 3 : 2;
      a[0] = sideEdge[startSeam];
      b[2] = sideEdge[endSeam];
      if (a[0] != 0 && b[2] != 0) {
        I4 z2a = 0, l2a = 0, z3a = 0, l3a = 0, z2b = 0, l2b = 0, z3b = 0, l3b = 0;
        if (adres1(a[0], 2, z2a, l2a) != 0 || adres1(a[0], 3, z3a, l3a) != 0 || adres1(b[2], 2, z2b, l2b) != 0 ||
            adres1(b[2], 3, z3b, l3b) != 0)
          return ier = ier::kAddressNotFound, false;
        I4 na = 0, nb = 0, e = 0;
        if (giurec(a[0], na, e) != 0 || giurec(b[2], nb, e) != 0) return ier = ier::kReadFailed, false;
        const I4 same = comarb(na, blk::zoneStart(z3a), blk::zoneStart(z2a), surface, w.record(), 0, nb,
                               blk::zoneStart(z3b), blk::zoneStart(z2b), surface, w.record(), 0, ier);
        if (ier != 0) return false;
        if (same == 1) ajochn(elemtype::kLinkEdges, b[2], a[0]);
      }
      if (!w.isoEdge(middle(acrossU ? 0 : 1, acrossU ? w.nu : w.nv), 0, a[2], ier)) return false;
      b[0] = a[2];
      const auto parts = halves(acrossU ? w.nu : w.nv);
      const int cuts[2] = {firstCut, secondCut};
      I4* outs[2] = {firstHalves, secondHalves};
      for (int c = 0; c < 2; ++c) {
        if (sideEdge[cuts[c]] == 0) continue;
        const int slot = c == 0 ? 1 : 3;
        for (int h = 0; h < 2; ++h) {
          I4& into = h == 0 ? a[slot] : b[slot];
          if (!w.partEdge(sides[cuts[c]], parts[std::size_t(h)], true, 0, into, ier)) return false;
          outs[c][h] = into;
        }
      }
      return true;
    };
    if (l2 != 0 && !split(true)) return fail(ier);
    if (l3 != 0 && !split(false)) return fail(ier);
    if (!w.face(a, 4, faces[0], ier) || !w.face(b, 4, faces[1], ier)) return fail(ier);
    if (mbufa1(faces[0], ier) != 0 || mbufa1(faces[1], ier) != 0) return fail(ier);
    count = 2;
  }
  // The volume of the faces, each with sense 1 (the sense bytes in the zone's second word).
  struct {
    I2 boundaries, members, zero1, zero2;
    std::int8_t senses[8];
  } zone{1, static_cast<I2>(count), 0, 0, {1, 1, 1, 1, 0, 0, 0, 0}};
  static_assert(sizeof(zone) == 16);
  const I4 zeros[4] = {0, 0, 0, 0};
  const std::int8_t no = 0;
  const R8 anchor[3] = {0, 0, 0};
  if (defvol(no, 0, count, zeros, faces, 2, &zone, 0, no, anchor, volume, ier) != 0 || volume == 0) return fail(ier);
  w.made.push_back(volume);
  if (mbufa1(volume, ier) != 0) return fail(ier);
  w.release();
}

}  // extern "C"
