// Mass properties of volumes and skins (ansvo, ansvo1: one body) and of one component of
// them (ansvol, ansvo2: one body), with the neighbour of a face across an edge (fifase).
// Volume integrals become integrals over the boundary faces, each face's integral a signed
// sum over its edges' arcs of the region between the arc and a reference iso line of the
// face, every support carried into a local frame first.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/massproperty.h"
#include "classify/classify.h"
#include "classify/sensezone.h"
#include "elements/boxes.h"
#include "elements/forms.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using analysis::InertiaTensor;
using analysis::MassPropertyRecord;

constexpr I4 kFace = 6, kVolume = 7, kSkin = 13, kPlane = 4, kLimitedSurface = 5;
constexpr I4 kEdgeKind = 249;
constexpr I4 kChain124 = 124;
constexpr I4 kValues = 11;
constexpr I4 kFrameWords = 12;
constexpr I4 kPlaneCellWords = 64;  // room for the one-cell surface of a plane (palpor)

// One component's values, in the frame: size, first moments, tensor about the frame's
// origin, boundary area.
struct ComponentRow {
  R8 size;
  R8 moment[3];
  InertiaTensor tensor;
  R8 area;
};
static_assert(sizeof(ComponentRow) == 8 * kValues && offsetof(ComponentRow, tensor) == 32 &&
              offsetof(ComponentRow, area) == 80);

constexpr I4 kVolumeCodes[kValues] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1};
constexpr I4 kShellCodes[kValues] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8, 0};

I4 workWord(I4 element) {
  I4 word = 0;
  lecztr(element, word);
  return word;
}

void clearWorkWord(I4 element) {
  const I4 zero = 0;
  modztr(element, zero, zero);
}

// The index of a work-table copy as asurde takes it (relative to the element records).
I4 recordIndex(const std::byte* record) {
  return I4((record - blk::data().base) / 8 + 1 - blk::elementRecordBase());
}

// The parts of an element in order (edges of a face, faces of a solid), walked without a
// table.
template <class F>
void forEachPart(I4 element, F&& f) {
  I4 cursor = 0, flag = 0, part = 0;
  while (lecpas(element, cursor, cursor, flag, part) == 0) f(part);
}

// Every work word the driver and searfa write for these faces set back to 0: the faces',
// their edges' and their supports'.
void clearWords(const I4* faces, I4 n) {
  for (I4 k = 0; k < n; ++k) {
    const I4 face = faces[k];
    clearWorkWord(face);
    I4 support = 0, kind = 0;
    if (recfon(face, support, kind) == 0 && support != 0) clearWorkWord(support);
    forEachPart(face, [](I4 edge) { clearWorkWord(edge); });
  }
}

// The first face of the solid, in its order, that holds the edge (searfa gives it the
// edge's first sense).
I4 firstUser(I4 edge, I4 solid) {
  I4 found = 0;
  forEachPart(solid, [&](I4 face) {
    if (found != 0) return;
    forEachPart(face, [&](I4 part) {
      if (part == edge) found = face;
    });
  });
  return found;
}

// The cell (from 1, within 1 .. cells) and the fraction in it of a global parameter.
void cellAt(R8 global, I4 cells, I4& cell, R8& fraction) {
  cell = std::clamp<I4>(I4(std::floor(global)) + 1, 1, std::max<I4>(cells, 1));
  fraction = global - (cell - 1);
}

// The point of a grid at global parameters (U, V).
bool gridPoint(const std::byte* grid, R8 U, R8 V, R8* point) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
  I4 iu = 1, iv = 1;
  R8 u = 0.0, v = 0.0;
  cellAt(U, head.nu, iu, u);
  cellAt(V, head.nv, iv, v);
  const I4 w = rec::patchWord(grid, iu, iv);
  return w != 0 && coltpt(rec::word(grid, w), &u, &v, 1, 1, point) == 0;
}

R8 distance(const R8* a, const R8* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// True when the side of a grid where the strip parameter is `at` (0 or its number of
// cells) collapses within TOL(1) to `point`, its start, as at a sphere's pole.
bool collapsedSide(const std::byte* grid, bool stripAlongU, R8 at, const R8* point) {
  const auto head = rec::load<rec::PatchSurfaceRecord>(grid);
  const I4 across = stripAlongU ? head.nv : head.nu;
  constexpr I4 kSamples = 16;  // per cell
  for (I4 k = 1; k <= across * kSamples; ++k) {
    const R8 a = R8(k) / kSamples;
    R8 p[3] = {};
    if (!gridPoint(grid, stripAlongU ? at : a, stripAlongU ? a : at, p) || distance(p, point) > blk::TOL(1)) return false;
  }
  return true;
}

// The reference line of a face's strips and the codes integrated.
struct Strips {
  const std::byte* support;
  I4 direction;  // 1: strips along v, 2: along u
  I4 refPatch;
  R8 refFraction;
  const I4* codes;
};

// Adds the integrals over the cells of the strip direction from the reference cell to
// `last` (the other direction's cell `across`, over `extent` there), each from the reference
// line or its start up to 1.0, and up to `top` in `last`.
I4 addCells(const Strips& k, I4 last, R8 top, I4 across, const R8* extent, R8* v) {
  for (I4 p = k.refPatch; p <= last; ++p) {
    const I4 patch[2] = {k.direction == 2 ? p : across, k.direction == 2 ? across : p};
    const R8 lower = p == k.refPatch ? k.refFraction : 0.0, upper = p == last ? top : 1.0;
    const R8 ranges[4] = {k.direction == 2 ? lower : extent[0], k.direction == 2 ? upper : extent[1],
                          k.direction == 2 ? extent[0] : lower, k.direction == 2 ? extent[1] : upper};
    R8 w[kValues] = {};
    if (valais(k.support, patch, ranges, w, k.codes, kValues) != 0) return 1;
    for (I4 q = 0; q < kValues; ++q) v[q] += w[q];
  }
  return 0;
}

// An end of an edge: its global parameters, and the face's weight where the edge leaves it
// as its sense runs it, minus that where it arrives.
struct LoopEnd {
  R8 U, V;
  I4 sign;
};

// The boundary a loop runs along a collapsed side between the edges that arrive there and
// the edges that leave: the integral from the side's start to each end's place on the side,
// leaving ends counted positive and arriving ends negative (so that only the stretches between
// them remain).  A side that runs along the strips adds nothing.
I4 collapsedSides(const Strips& k, const std::vector<LoopEnd>& ends, R8* v) {
  const bool stripAlongU = k.direction == 2;
  const auto head = rec::load<rec::PatchSurfaceRecord>(k.support);
  const I4 strips = stripAlongU ? head.nu : head.nv, across = stripAlongU ? head.nv : head.nu;
  std::vector<R8> points(3 * ends.size());
  for (std::size_t e = 0; e < ends.size(); ++e)
    if (!gridPoint(k.support, ends[e].U, ends[e].V, &points[3 * e])) return 1;
  for (const R8 at : {0.0, R8(strips)}) {
    R8 pole[3] = {};
    if (!gridPoint(k.support, stripAlongU ? at : 0.0, stripAlongU ? 0.0 : at, pole)) return 1;
    auto onSide = [&](std::size_t e) { return distance(&points[3 * e], pole) <= blk::TOL(1); };
    bool met = false;
    for (std::size_t e = 0; e < ends.size(); ++e) met = met || onSide(e);
    if (!met || !collapsedSide(k.support, stripAlongU, at, pole)) continue;
    I4 last = 1;
    R8 top = 0.0;
    cellAt(at, strips, last, top);
    for (std::size_t e = 0; e < ends.size(); ++e) {
      if (!onSide(e)) continue;
      const R8 place = stripAlongU ? ends[e].V : ends[e].U;
      I4 cell = 1;
      R8 fraction = 0.0;
      cellAt(place, across, cell, fraction);
      R8 w[kValues] = {};
      for (I4 j = 1; j <= cell; ++j) {
        const R8 extent[2] = {0.0, j == cell ? fraction : 1.0};
        if (addCells(k, last, top, j, extent, w) != 0) return 1;
      }
      for (I4 q = 0; q < kValues; ++q) v[q] += ends[e].sign * w[q];
    }
  }
  return 0;
}

// The region integrals of one component, in the frame T.
I4 componentProperties(I4 solid, I4 type, const I4* faces, I4 count, const R8* T, R8* rowOut, I ier) {
  const bool shell = type == kFace || type == kSkin;
  const I4* codes = shell ? kShellCodes : kVolumeCodes;
  R8 row[kValues] = {};
  work::Words edges;
  work::Words8 support, relimited, curve;
  for (I4 f = 0; f < count; ++f) {
    const I4 face = faces[f];
    I4 n = 0;
    lectp0(face, n);
    if (!edges.reserve(std::max<I4>(n, 1))) {
      ier = ier::kAllocationRefused;
      return 1;
    }
    lectp1(face, n, edges.data());
    // A shell's measure does not depend on which side of a face is outside.
    I4 s = shell ? 1 : workWord(face);
    I4 supportElement = 0, supportType = 0;
    recfon(face, supportElement, supportType);
    I4 c = workWord(supportElement);
    I4 address = 0, length = 0;
    if (adres1(supportElement, 2, address, length) != 0 || length <= 0) {
      ier = ier::kOperandEmptied;
      return 1;
    }
    I4 faceNumber = 0, status = 0;
    if (giurec(face, faceNumber, status) != 0) {
      ier = ier::kReadFailed;
      return 1;
    }
    const bool plane = supportType == kPlane;
    rec::UvBox range{};   // the patches the face's edges cover
    rec::UvBox bounds{};  // the face's parameter box (its low fractions start the strips)
    R8 ab[2] = {0.0, 0.0};
    I4 direction = 1;
    if (plane) {
      R8 lo[3] = {}, hi[3] = {};
      lipar(edges.data(), n, lo, hi);
      const R8 p[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
      R8 moved[rec::PlaneRecord::kWords] = {};
      if (wtrpla(blk::zoneStart(address), p, moved, ab) != 0) {
        ier = ier::kOperandEmptied;
        return 1;
      }
      const R8 unit[4] = {0.0, 1.0, 0.0, 1.0};
      if (!support.reserve(kPlaneCellWords)) {
        ier = ier::kAllocationRefused;
        return 1;
      }
      if (palpor(moved, unit, support.data()) != 0) {
        ier = ier::kOperandEmptied;
        return 1;
      }
      range = {1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0};
      bounds = range;
    } else {
      I4 e = 0;
      if (lisar(edges.data(), n, 3, &range, e) != 0) {
        ier = e != 0 ? e : ier::kOperandEmptied;
        return 1;
      }
      if (supportType == kLimitedSurface) {
        R4 xyz[6] = {};
        if (ytvifa(faceNumber, -2, xyz, &bounds, e) != 0) {
          ier = e != 0 ? e : ier::kOperandEmptied;
          return 1;
        }
      } else {
        bounds = range;
        bounds.uMin = bounds.vMin = 0.0;
      }
      const I4 words = rec::surfaceWords(blk::zoneStart(address));
      if (words <= 0) {
        ier = ier::kOperandEmptied;
        return 1;
      }
      if (!support.reserve(words)) {
        ier = ier::kAllocationRefused;
        return 1;
      }
      std::memcpy(support.data(), blk::zoneStart(address), std::size_t(words) * 8);
      if (c == 23 || c == 13) {  // closed: the face's own box may not be
        if (!relimited.reserve(words)) {
          ier = ier::kAllocationRefused;
          return 1;
        }
        I4 declined = 1;
        relsrf(support.data(), &bounds, relimited.data(), declined);
        const std::byte* copy = declined == 0 ? relimited.data() : support.data();
        I4 word = 0;
        asurde(recordIndex(copy), word);
        if (word == 0) c = 0;
      }
      if (c == 0 || c > 29) {
        // the parameter whose derivative is shorter at the middle of the face runs the strips
        const R8 gu = 0.5 * (range.uCellMin - 1 + range.uMin + range.uCellMax - 1 + range.uMax);
        const R8 gv = 0.5 * (range.vCellMin - 1 + range.vMin + range.vCellMax - 1 + range.vMax);
        const auto head = rec::load<rec::PatchSurfaceRecord>(support.data());
        I4 pu = 1, pv = 1;
        R8 u = 0.0, v = 0.0;
        cellAt(gu, head.nu, pu, u);
        cellAt(gv, head.nv, pv, v);
        R8 su[3] = {}, sv[3] = {};
        const I4 w = rec::patchWord(support.data(), pu, pv);
        if (w == 0 || colt(rec::word(support.data(), w), &u, &v, 1, 1, 0, 1, 1, 0, 0, 0, 0, nullptr, su, sv, nullptr,
                           nullptr, nullptr, nullptr) != 0) {
          ier = ier::kOperandEmptied;
          return 1;
        }
        direction = vor(sv, 3) < vor(su, 3) ? 1 : 2;
      } else {
        direction = c < 16 ? 2 : 1;
      }
    }
    if (tpsurf(T, support.data(), support.data()) != 0) {
      ier = ier::kOperandEmptied;
      return 1;
    }
    // The reference line: an iso line of the chosen direction at the face's low end.
    I4 refPatch = 1;
    R8 refFraction = 0.0;
    if (direction == 2) {
      s = -s;
      refPatch = range.uCellMin;
      refFraction = bounds.uMin;
    } else {
      refPatch = range.vCellMin;
      refFraction = bounds.vMin;
    }
    const Strips strips{support.data(), direction, refPatch, refFraction, codes};
    std::vector<LoopEnd> ends;  // on a curved support: where each edge leaves and reaches
    R8 faceValues[kValues] = {};
    for (I4 k = 1; k <= n; ++k) {
      const I4 edge = edges(k);
      I4 curveLength = 0, curveAddress = 0, limitsAddress = 0, limitsLength = 0, edgeSupport = 0, edgeKind = 0;
      if (adrare(edge, curveLength, curveAddress, limitsAddress, limitsLength, edgeSupport, edgeKind) != 1 ||
          limitsLength <= 0) {
        ier = ier::kOperandEmptied;
        return 1;
      }
      const senses::SenseZone word = senses::readZone(edge);
      I4 e = word.z1;
      if (word.z2 != 0) {
        I4 neighbour = 0, state = 0;
        fifase(edge, solid, face, neighbour, state);
        // a neighbour on another support leaves the state open: the order of the faces decides
        if (state == 0) state = firstUser(edge, solid) == face ? 1 : 2;
        if (state == 2) e = word.z2;
      }
      const R8 weight = R8(e) * R8(s);
      const auto limits = rec::load<rec::EdgeLimits>(blk::zoneStart(limitsAddress));
      const std::byte* arcs = blk::zoneStart(curveAddress);
      if (!plane && e != 0) {
        for (const bool first : {true, false}) {
          R8 u = 0.0, v = 0.0;
          I4 iu = 0, iv = 0;
          if (uvare(arcs, first ? limits.t1 : limits.t2, first ? limits.firstArc : limits.lastArc, u, v, iu, iv) != 0) {
            ier = ier::kOperandEmptied;
            return 1;
          }
          ends.push_back({iu - 1 + u, iv - 1 + v, first == (e > 0) ? s : -s});
        }
      }
      if (plane) {
        const I4 words = rec::curveWords(arcs);
        if (words <= 0) {
          ier = ier::kOperandEmptied;
          return 1;
        }
        if (!curve.reserve(words)) {
          ier = ier::kAllocationRefused;
          return 1;
        }
        if (wtrare(blk::zoneStart(curveAddress), ab, curve.data()) != 0) {
          ier = ier::kOperandEmptied;
          return 1;
        }
        arcs = curve.data();
      }
      R8 edgeValues[kValues] = {};
      for (I4 a = limits.firstArc; a <= limits.lastArc; ++a) {
        I4 position = 0;
        if (adrarc(arcs, a, position) != 0) {
          ier = ier::kOperandEmptied;
          return 1;
        }
        const std::byte* arc = rec::word(arcs, position);
        const R8 t0 = a == limits.firstArc ? limits.t1 : 0.0, t1 = a == limits.lastArc ? limits.t2 : 1.0;
        auto cell = rec::load<rec::UvArc>(arc);
        if (plane) cell.iu = cell.iv = 1;  // the plane is one cell
        const I4 own = direction == 2 ? cell.iu : cell.iv;
        const R8 limit = own == refPatch ? refFraction : 0.0;
        if (plane) rec::store(const_cast<std::byte*>(arc), cell);  // our copy: read in the plane's one cell
        R8 v[kValues] = {}, extent[2] = {};
        if (falais(support.data(), arc, t0, t1, limit, 0, direction, v, codes, kValues, extent) != 0) {
          ier = ier::kOperandEmptied;
          return 1;
        }
        // the whole patches between the line and the arc
        if (addCells(strips, own - 1, 1.0, direction == 2 ? cell.iv : cell.iu, extent, v) != 0) {
          ier = ier::kOperandEmptied;
          return 1;
        }
        for (I4 q = 0; q < kValues; ++q) edgeValues[q] += v[q];
      }
      for (I4 q = 0; q < kValues; ++q) faceValues[q] += edgeValues[q] * weight;
    }
    // A loop that meets a collapsed side (a pole) runs along it between its edges there.
    if (!plane && collapsedSides(strips, ends, faceValues) != 0) {
      ier = ier::kOperandEmptied;
      return 1;
    }
    oper1();
    faceValues[kValues - 1] = std::fabs(faceValues[kValues - 1]);
    for (I4 q = 0; q < kValues; ++q) row[q] += faceValues[q];
  }
  std::memcpy(rowOut, row, sizeof row);
  ier = 0;
  return 0;
}

// The local frame of the solid's faces: 12 doubles, three axes then the origin.
I4 frameOf(const I4* faces, I4 count, R8* frame, I ier) {
  I4 capacity = 0;
  for (I4 f = 0; f < count; ++f) {
    I4 n = 0;
    lectp0(faces[f], n);
    capacity += std::max<I4>(n, 0);
  }
  work::Words8 points;
  if (!points.take(6 * std::max<I4>(capacity, 1))) {
    ier = ier::kAllocationRefused;
    return 1;
  }
  I4 used = 0;  // end points held
  for (I4 f = 0; f < count; ++f) {
    I4 cursor = 0, flag = 0, part = 0;
    while (lecpsu(faces[f], cursor, cursor, flag, part) == 0) {
      if (flag != 0) continue;
      I4 length = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
      if (adrare(part, length, curve, limits, limitsLength, support, kind) != 1) {
        ier = ier::kOperandEmptied;
        return 1;
      }
      if (used + 2 > 2 * capacity) {  // more edges than the faces' dependents
        ier = ier::kOperandEmptied;
        return 1;
      }
      R8* at = reinterpret_cast<R8*>(points.word(1)) + 3 * used;
      I4 a1 = 0, a2 = 0;
      R8 t1 = 0.0, t2 = 0.0;
      if (mnpext(kEdgeKind, blk::zoneStart(curve), blk::zoneStart(limits), kind, blk::zoneStart(support), a1, a2, t1, t2,
                 at, at + 3) != 0) {
        ier = ier::kOperandEmptied;
        return 1;
      }
      used += 2;
    }
  }
  const R8* p = reinterpret_cast<const R8*>(points.word(1));
  R8 origin[3] = {};
  for (I4 k = 0; k < used; ++k)
    for (int c = 0; c < 3; ++c) origin[c] += p[3 * k + c];
  if (used > 0)
    for (R8& c : origin) c /= R8(used);
  rec::PlaneRecord plane{};
  I4 status = 0;
  plnmoy(p, 3, used, blk::TOL(2), reinterpret_cast<R8*>(&plane), status);
  if (status == 1 || status == 5) {
    plane = {p[0], 1.0, 0.0, p[1], 0.0, 1.0, p[2], 0.0, 0.0};
    if (used == 0) plane.x0 = plane.y0 = plane.z0 = 0.0;
  } else if (status == 2) {
    R8 line[6] = {};
    if (drmoyn(p, 3, used, blk::TOL(2), line) != 0) {
      ier = ier::kOperandEmptied;
      return 1;
    }
    const R8 d = -(line[0] * line[3] + line[1] * line[4] + line[2] * line[5]);
    if (eparmp(line[0], line[1], line[2], d, reinterpret_cast<R8*>(&plane)) != 0) {
      ier = ier::kOperandEmptied;
      return 1;
    }
  } else if (status != 0) {
    ier = ier::kOperandEmptied;
    return 1;
  }
  const rec::Point3 u = plane.u(), v = plane.v();
  R8 w[3] = {};
  parbis(u.data(), v.data(), w, 3);
  const R8 out[kFrameWords] = {u[0], u[1], u[2], v[0], v[1], v[2], w[0], w[1], w[2], origin[0], origin[1], origin[2]};
  std::memcpy(frame, out, sizeof out);
  ier = 0;
  return 0;
}

I4 solidProperties(I4 solid, I4 mode, I n, cV value, R8* record, I ier) {
  I4 type = 0, subtype = 0;
  lectyp(solid, type, subtype);
  const bool asFace = mode == 1 && type == kFace, asSkin = mode == 1 && type == kSkin;
  auto fail = [&](I4 code) {
    ier = code;
    bftier(ier, "ANSVO   ", 8);
    return I4{1};
  };
  const I4 zone = asSkin ? 31 : (type == kVolume || asFace) ? 2 : 59;
  I4 address = 0, length = 0;
  if (adres1(solid, zone, address, length) != 0 || length <= 0) return fail(ier::kOperandEmptied);
  const std::byte* components = blk::zoneStart(address);
  if (asSkin && rec::SkinOrientation::head(components) != 0) return fail(ier::kOperandEmptied);
  const I4 count = asFace || asSkin ? 1 : rec::BoundaryRecord::domains(components);
  if (count < 1) return fail(ier::kOperandEmptied);
  n = count;
  std::vector<I4> sizes(std::size_t(count), 0);
  if (!asFace && !asSkin)
    for (I4 k = 1; k <= count; ++k) sizes[std::size_t(k - 1)] = rec::BoundaryRecord::faces(components, k);

  I4 faceCount = 1;
  work::Words faces;
  if (asFace) {
    if (!faces.reserve(1)) return fail(ier::kAllocationRefused);
    faces(1) = solid;
  } else {
    lectp0(solid, faceCount);
    if (!faces.reserve(std::max<I4>(faceCount, 1))) return fail(ier::kAllocationRefused);
    lectp1(solid, faceCount, faces.data());
  }
  if (asSkin) sizes[0] = faceCount;
  I4 listed = 0;
  for (const I4 s : sizes) listed += s;
  if (!asFace && listed > faceCount) return fail(ier::kOperandEmptied);

  R8 frame[kFrameWords] = {}, T[kFrameWords] = {};
  I4 code = 0;
  if (frameOf(faces.data(), faceCount, frame, code) != 0) return fail(code);
  if (fmat3(frame, T) != 0) return fail(ier::kOperandEmptied);

  work::Words8 rows;
  if (!rows.take(kValues * count)) return fail(ier::kAllocationRefused);

  // Every path from here clears the work words searfa and the senses below write.
  auto failCleared = [&](I4 c) {
    clearWords(faces.data(), faceCount);
    return fail(c);
  };
  searfa(faceCount, faces.data(), code);
  if (code != 0) return failCleared(code);

  for (I4 k = 1, first = 1; k <= count; ++k) {
    const I4 m = asFace ? 1 : sizes[std::size_t(k - 1)];
    for (I4 j = first; j < first + m; ++j) {
      I4 sense = 1, skin = k;
      if (!asFace && klborn(solid, j, sense, skin, code) != 0 && code != 291) return failCleared(code);
      if (skin != k) return failCleared(ier::kMissingOrWrongType);
      const I4 zero = 0;
      modztr(faces(j), zero, sense);
    }
    R8 values[kValues] = {};
    const I4 result = mode == 0 ? ansvol(solid, faces.at(first), m, T, values, code)
                                : ansvo2(solid, type, faces.at(first), m, T, values, code);
    if (result != 0) return failCleared(code);
    std::memcpy(rows.word(I8(kValues) * (k - 1) + 1), values, sizeof values);
    first += m;
  }
  clearWords(faces.data(), faceCount);

  auto row = [&](I4 k) {
    ComponentRow r;
    std::memcpy(&r, rows.word(I8(kValues) * (k - 1) + 1), sizeof r);
    return r;
  };
  I4 dominant = 1;
  R8 largest = -1.0;
  for (I4 k = 1; k <= count; ++k)
    if (std::fabs(row(k).size) > largest) {
      largest = std::fabs(row(k).size);
      dominant = k;
    }
  // The dominant component counts positive, every other one negative.
  R8 sum[kValues - 1] = {};
  for (I4 k = 1; k <= count; ++k) {
    R8 r[kValues];
    std::memcpy(r, rows.word(I8(kValues) * (k - 1) + 1), sizeof r);
    const bool flip = k == dominant ? r[0] < 0 : r[0] > 0;
    for (I4 q = 0; q < kValues - 1; ++q) sum[q] += flip ? -r[q] : r[q];
  }
  if (sum[0] == 0.0) return fail(ier::kOperandEmptied);
  const R8 size = sum[0];
  const R8 local[3] = {sum[1] / size, sum[2] / size, sum[3] / size};
  const R8 mass = std::fabs(size);
  MassPropertyRecord head{};
  head.dominant = I2(dominant);
  head.size = mass;
  fmat6(local[0], local[1], local[2], frame, head.centre[0], head.centre[1], head.centre[2]);
  R8 t[6] = {};
  modies(sum + 4, local, mass, t);
  // The tensor as a symmetric matrix, turned from the frame's axes to the model's.
  R8 m[kFrameWords] = {t[0], -t[5], -t[4], -t[5], t[1], -t[3], -t[4], -t[3], t[2], 0.0, 0.0, 0.0};
  fmat4(T, m, m);
  fmat4(m, frame, m);
  head.tensor = {m[0], m[4], m[8], -m[7], -m[6], -m[3]};
  head.extra = asFace || asSkin ? 0.0 : row(dominant).area;
  std::memcpy(record, &head, sizeof head);
  for (I4 k = 1; k <= count; ++k) *MassPropertyRecord::component(record, k) = std::fabs(row(k).size);
  std::memcpy(MassPropertyRecord::callerValue(record, count), value, 8);
  *MassPropertyRecord::closing(record, count) = 0.0;
  ier = 0;
  return 0;
}

}  // namespace

extern "C" {

I4 ansvo(cI solid, I n, cV value, R8* record, I ier) { return solidProperties(solid, 0, n, value, record, ier); }
I4 ansvo1(cI solid, I n, cV value, R8* record, I ier) { return solidProperties(solid, 1, n, value, record, ier); }

I4 ansvol(cI solid, const I4* faces, cI count, const R8* T, R8* row, I ier) {
  return componentProperties(solid, kVolume, faces, count, T, row, ier);
}
I4 ansvo2(cI solid, cI type, const I4* faces, cI count, const R8* T, R8* row, I ier) {
  return componentProperties(solid, type, faces, count, T, row, ier);
}

void fifase(cI edge, cI solid, cI face, I neighbour, I state) {
  constexpr I4 kCached = 20;
  I4 cached[kCached] = {};
  I4 held = 0;
  bool longer = false;
  for (I4 cursor = 0, next = 0; lecchn(kChain124, edge, cursor, next) == 0; cursor = next) {
    if (held == kCached) {
      longer = true;
      break;
    }
    cached[held++] = next;
  }
  auto onChain = [&](I4 other) {
    if (!longer) return std::find(cached, cached + held, other) != cached + held;
    for (I4 cursor = 0, next = 0; lecchn(kChain124, edge, cursor, next) == 0; cursor = next)
      if (next == other) return true;
    return false;
  };
  state = 2;
  I4 ownSupport = 0, ownKind = 0;
  recfon(face, ownSupport, ownKind);
  I4 cursor = 0, flag = 0, other = 0;
  while (lecpas(solid, cursor, cursor, flag, other) == 0) {
    if (other == face) {
      state = 1;
      continue;
    }
    I4 at = 0, kind = 0, part = 0;
    while (lecpas(other, at, at, kind, part) == 0) {
      if (part == edge) return;  // the edge's other user: the state tells which came first
      if (onChain(part)) {
        neighbour = other;
        I4 support = 0, type = 0;
        recfon(part, support, type);
        if (support == ownSupport) return;
        state = 0;
      }
    }
  }
}

}  // extern "C"
