// The working copy of a profile (prffac) on a new support surface (prsfac): a face copied
// edge by edge onto the copy of its support, or a limited surface made into faces bounded
// by iso edges with the curves of those edges, the free curves ordered around the
// parameter square.  Whatever a failing call made is erased again.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "construct/construct.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using elemtype::kLinkComponents;
using elemtype::kLinkEdges;

// Builds a new support surface and the faces lying on it from an existing profile. prsfac makes
// the surface, by plain copy or through a transformation; prffac calls it unless the caller hands
// in a surface, then either redefines each edge of a face on it or lets crefas make faces and
// gives their edges curves. Both run their steps in a lambda called on the spot: a failing step
// sets stage and ier and leaves it, and the code after the lambda undoes the work by reading the
// records kept so far. So each element must be recorded as soon as it exists, before the next step
// that can fail.
constexpr I4 kSurfaceZone = 2, kLimitsZone = 45, kDescriptionZone = 51;
constexpr I4 kCurveKind = 3;        // dfcvar / dfcva1: a curve of the arcs, in member form
constexpr I4 kSurfaceProfileN = 8;  // table rows for a limited surface
constexpr I4 kMaxFaces = 4;
constexpr I4 kRelimitMargin = 34;   // words resaa1 may add to a copy
constexpr R8 kIsoTolerance = 1e-15;
constexpr I4 kUIso = 1, kVIso = 2;
constexpr I4 kRingBound = 100000;  // a ring walk never runs longer
constexpr I4 kLine = 246, kGeneral = 247, kCanonical = 248;

// An entry of the shared-curve table: a curve made for an edge, and whether a second face
// met that edge again.
struct SharedCurve {
  I4 curve;
  I4 shared;
};
// Entries are reached by casting word k of a table of 8-byte words, so one entry must fill exactly
// one word.
static_assert(sizeof(SharedCurve) == 8 && offsetof(SharedCurve, curve) == 0 && offsetof(SharedCurve, shared) == 4);

// A zone of an element, read afresh each time (definitions may move the store's zones).
struct Zone {
  I4 address = 0, length = 0;
  // False also for an address of 0, so at() has an address to work on after a successful read. The
  // address must be read again after a definition.
  bool read(I4 element, I4 zone) { return adres1(element, zone, address, length) == 0 && address != 0; }
  const std::byte* at() const { return blk::zoneStart(address); }
};

// Takes 0 as nothing to do, so cleanup can pass unused entries. The error word is local: a refused
// erasure neither stops the cleanup nor overwrites the ier of the failure that led to it.
void erase(I4 element) {
  if (element == 0) return;
  I4 e = 0;
  mbueff(element, e);
}

// The edges of a face (flagged parts passed over).
std::vector<I4> edgesOf(I4 face) {
  std::vector<I4> out;
  I4 cursor = 0, next = 0, flag = 0, part = 0;
  // The cursor is the element just read, and it moves on before the flag is tested, so that a
  // flagged part cannot stall the walk. The list is complete before the caller starts defining or
  // erasing anything.
  while (lecpas(face, cursor, next, flag, part) == 0) {
    cursor = next;
    if (flag == 0 && part != 0) out.push_back(part);
  }
  return out;
}

// The main table of prffac: n iso values, then the lists E, Z, K, S, F of n 32-bit words.
struct MainTable {
  // One block of 8-byte words holds it all: words 1 to n are the iso values, and the 32-bit lists
  // follow from word n + 1. Rows count from 1.
  work::Words8 words;
  I4 n = 0;
  bool take(I4 rows) {
    n = rows;
    // Two 32-bit entries share a word, rounded up with some slack: n = 8 takes 8 + 45 / 2 = 30
    // words, where 8 values and 40 entries need 28.
    const I4 m = n + (5 * (n + 1)) / 2;
    if (!words.take(m)) return false;
    crcmac(words.data(), 8 * m, 0);
    return true;
  }
  bool held() const { return words.held(); }
  R8& D(I4 k) { return *reinterpret_cast<R8*>(words.word(k)); }
  // The lists lie end to end, n entries each. With n = 8, K(3) is list(2, 3), the 32-bit entry at
  // offset 2 * 8 + 3 - 1 = 18 after the iso values.
  I4& list(I4 which, I4 k) { return reinterpret_cast<I4*>(words.word(n + 1))[I8(which) * n + k - 1]; }
  I4& E(I4 k) { return list(0, k); }
  I4* Z() { return &list(1, 1); }
  I4& K(I4 k) { return list(2, k); }
  I4& S(I4 k) { return list(3, k); }
  I4& F(I4 k) { return list(4, k); }
};

}  // namespace

extern "C" {

// Returns 0 with the new surface's number, or 1 with surface 0 and ier set. The transformation is
// read in modes other than 1; mode 1 copies the zones as they are.
I4 prsfac(const R8* transformation, cI mode, cI profile, I surface, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  surface = 0;
  I4 made = 0;
  work::Words8 table;
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  // The lambda gives the steps one common exit: return fail(...) leaves it with stage set, and the
  // release and erasure below then run for success and failure alike.
  [&] {
    I4 pointer = 0;
    if (giucnz(profile, pointer, ier) != 0) return fail(1, ier::kMissingOrWrongType);
    I4 support = pointer;
    // A face leads to its support, and a plane is refused there. A profile of another type is
    // taken as the support itself and must have zones 2 and 45.
    if (elemtype::resolvedType(pointer) == elemtype::kFace) {
      I4 kind = 0;
      recfon(pointer, support, kind);
      if (elemtype::resolvedType(support) == elemtype::kPlane) return fail(2, ier::kMissingOrWrongType);
    }
    Zone z2, z45, z51;
    if (!z2.read(support, kSurfaceZone)) return fail(3, ier::kAddressNotFound);
    if (!z45.read(support, kLimitsZone)) return fail(4, ier::kAddressNotFound);
    const bool has51 = z51.read(support, kDescriptionZone);
    if (mode == 1) {
      if (defsur(0, z2.length, z2.at(), made, ier) != 0 || made == 0) return fail(10, ier != 0 ? ier : 27);
      // defsur has just defined an element, which may move the store, so zones 51 and 45 are
      // located again before their contents are copied.
      if (has51 && (!z51.read(support, kDescriptionZone) ||
                    defdes(made, kDescriptionZone, z51.length, z51.at(), ier) != 0))
        return fail(11, ier != 0 ? ier : ier::kAddressNotFound);
      if (!z45.read(support, kLimitsZone) || defdes(made, kLimitsZone, z45.length, z45.at(), ier) != 0)
        return fail(12, ier != 0 ? ier : ier::kAddressNotFound);
    } else {
      const I4 len51 = has51 ? z51.length : 0;
      // Zone 2 gets twice its length because the transformed surface may come out longer. The
      // lengths are in 8-byte words.
      if (!table.take(2 * z2.length + z45.length + len51)) return fail(5, ier::kAllocationRefused);
      R8 scale = 0;
      I4 similarity = 0, rigid = 0, mirror = 0, identity = 0;
      tsttrf(transformation, scale, similarity, rigid, mirror, identity);
      if ((identity & 1) == 0) scale = std::sqrt(scale);
      const std::int8_t skip = std::int8_t(similarity & 1), scaled = std::int8_t(rigid & 1);
      if (trsurf(skip, scaled, scale, transformation, z2.at(), table.data()) != 0)
        return fail(7, ier::kMissingOrWrongType);
      // The first word after the room for zones 2 and 45: with lengths 100 and 10 it is 211, and
      // the table ends at 210 + len51.
      const I4 slot51 = 2 * z2.length + z45.length + 1;
      // Zone 51 goes through morgon and onto the new surface when the similarity bit is set;
      // otherwise the surface is defined without it.
      const bool keep51 = (similarity & 1) != 0 && has51;
      if (keep51) {
        morgon(z51.at(), transformation, table.word(slot51), ier);
        if (ier != 0) return fail(6, ier);
      }
      I4 length = 0;
      // The length is measured on the transformed data, since it need not equal that of the source
      // zone.
      lonsrf(table.data(), length);
      if (defsur(0, length, table.data(), made, ier) != 0 || made == 0) return fail(7, ier != 0 ? ier : 27);
      if (keep51 && defdes(made, kDescriptionZone, z51.length, table.word(slot51), ier) != 0)
        return fail(8, ier != 0 ? ier : 27);
      if (surdes(made, 0, ier) != 0) return fail(9, ier != 0 ? ier : 27);
    }
    I4 e = 0;
    if (giurec(made, surface, e) != 0) return fail(13, ier::kReadFailed);
  }();
  table.release();
  if (stage != 0) {
    // A surface defined before a later zone or its number failed goes again.
    erase(made);
    surface = 0;
    trace::failure(trace::stageThousand(stage, ier), "PRSFAC;");
    return 1;
  }
  return 0;
}

// On success curves holds curveCount numbers and faces holds faceCount, at most kMaxFaces. On
// failure both counts are 0 and the result is 1. With a given surface, transformation and mode
// play no part.
I4 prffac(cI givenSurface, const R8* transformation, cI mode, cI profile, I4* curves, I curveCount, I4* faces,
          I faceCount, I ier) {
  static I4 stage;
  stage = 0;
  ier = ier::kOk;
  curveCount = 0;
  faceCount = 0;
  I4 surfaceNumber = 0, madeSurface = 0;
  I4 slots[kMaxFaces] = {};
  I4 defined = 0;  // face profile: rows of E and S written
  I4 written = 0;  // limited surface: entries of curves out written
  MainTable main;
  work::Words8 sharedTable, arcArea;
  I4 sharedCount = 0;
  auto shared = [&](I4 k) -> SharedCurve& { return *reinterpret_cast<SharedCurve*>(sharedTable.word(k)); };
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  [&] {
    I4 pointer = 0, e = 0;
    if (giucnz(profile, pointer, e) != 0) return fail(1, ier::kMissingOrWrongType);
    const I4 type = elemtype::resolvedType(pointer);
    I4 n = 0, recordLength = 0, record = 0, support = 0, supportKind = 0;
    if (type == elemtype::kFace) {
      if (adrfac(pointer, recordLength, record, n, support, supportKind) != 1) return fail(19, ier::kMissingOrWrongType);
    } else if (type == elemtype::kSurface) {
      n = kSurfaceProfileN;
    } else {
      return fail(19, ier::kMissingOrWrongType);
    }
    // Keeps the tables at one row or more, even for a face that reports no edges.
    if (n < 1) n = 1;
    if (!main.take(n)) return fail(16, ier::kAllocationRefused);
    if (!sharedTable.take(n)) return fail(17, ier::kAllocationRefused);
    crcmac(sharedTable.data(), 8 * n, 0);

    if (givenSurface != 0) {
      surfaceNumber = givenSurface;
    } else {
      if (prsfac(transformation, mode, profile, surfaceNumber, ier) != 0 || ier != 0)
        return fail(2, ier != 0 ? ier : ier::kMissingOrWrongType);
      // Set just for a surface made here, so the cleanup leaves a surface given by the caller
      // alone.
      madeSurface = surfaceNumber;
    }
    I4 surface = 0;
    if (giucnz(surfaceNumber, surface, e) != 0) return fail(3, ier::kMissingOrWrongType);

    if (type == elemtype::kFace) {
      // The profile's loop table, kept apart from the store while the copy is defined.
      std::vector<std::uint64_t> loops(std::size_t(recordLength > 0 ? recordLength : 1), 0);
      std::memcpy(loops.data(), blk::zoneStart(record), std::size_t(recordLength) * 8);
      for (I4 edge : edgesOf(pointer)) {
        // Tested before a row is written: the tables have n rows, taken from the face's own count,
        // and an edge beyond them must not run over.
        if (defined == n) return fail(4, ier::kIndexOutOfRange);
        const I4 k = defined + 1;
        I4 w = 0, arcs = 0, limits = 0, fifth = 0, edgeSupport = 0, edgeKind = 0;
        if (adrare(edge, w, arcs, limits, fifth, edgeSupport, edgeKind) != 1) return fail(4, ier::kMissingOrWrongType);
        // Room for the limits, the arcs and what the restriction may add to them.
        const I4 need = std::max(2 * w, w + kRelimitMargin) + rec::EdgeLimits::kWords;
        if (arcArea.capacity() < need && !arcArea.take(2 * need)) return fail(4, ier::kAllocationRefused);
        // The new limits go to the front of the area and the new arcs from word 4 on; dfcvar below
        // reads them from the same places.
        if (resaa1(blk::zoneStart(arcs), blk::zoneStart(limits), arcArea.word(4), arcArea.word(1)) != 0)
          return fail(5, 142);
        I4 restricted = 0;
        lonare(arcArea.word(4), restricted);
        R8 tolerance = 0.0;
        I4 newEdge = 0, newCurve = 0;
        if (dfcvar(kCurveKind, restricted, arcArea.word(4), arcArea.word(1), surface, &tolerance, newEdge, newCurve,
                   ier) != 0 ||
            ier != 0) {
          // A failing definition may still have left an edge or a curve, so whatever it returned
          // becomes a row that the cleanup will erase.
          main.E(k) = newEdge;
          main.S(k) = newCurve;
          defined = k;
          return fail(5, ier != 0 ? ier : ier::kMissingOrWrongType);
        }
        main.E(k) = newEdge;
        main.S(k) = newCurve;
        defined = k;
        if (giurec(newCurve, curves[k - 1], e) != 0) return fail(6, ier::kMissingOrWrongType);
        // The new face is bounded by the edge on the ring of the curve's geometry.
        I4 geometry = 0, ringEdge = 0;
        // From the curve to its geometry, and from there to the first edge linked to it. If dfcvar
        // named an edge as well, the two must agree before the ring edge replaces it in E.
        if (lecchn(kLinkComponents, newCurve, 0, geometry) != 0 || geometry == 0 ||
            lecchn(kLinkEdges, geometry, 0, ringEdge) != 0 || elemtype::resolvedType(ringEdge) != elemtype::kEdge)
          return fail(15, ier::kAddressNotFound);
        if (newEdge != 0 && newEdge != ringEdge) return fail(15, ier::kAddressNotFound);
        main.E(k) = ringEdge;
      }
      const std::int8_t no = 0;
      const R8 noValues[3] = {};
      // One entry more than needed keeps the arrays non-empty when no edge was defined. E counts
      // from 1 and edges from 0, hence the shift.
      std::vector<I4> zeros(std::size_t(defined) + 1, 0), edges(std::size_t(defined) + 1, 0);
      for (I4 k = 1; k <= defined; ++k) edges[std::size_t(k - 1)] = main.E(k);
      I4 face = 0;
      if (deffac(no, 0, defined, zeros.data(), edges.data(), recordLength, reinterpret_cast<const I2*>(loops.data()),
                 0, no, noValues, face, ier) != 0 ||
          ier != 0 || face == 0)
        return fail(7, ier != 0 ? ier : ier::kMissingOrWrongType);
      // Recorded before the next calls, so that a failure in either of them erases the face too.
      slots[0] = face;
      if (tovif0(face, 0, ier) != 0) return fail(18, ier != 0 ? ier : ier::kMissingOrWrongType);
      if (giurec(face, faces[0], e) != 0) return fail(8, ier::kMissingOrWrongType);
      faceCount = 1;
      curveCount = defined;
      return;
    }

    // A limited surface: its faces bounded by iso edges.
    I4 count = 0;
    I4 numbers[kMaxFaces] = {};
    crefas(surfaceNumber, count, numbers, ier);
    if (ier != 0) return fail(9, ier);
    if (count < 1 || count > kMaxFaces) return fail(9, ier::kMissingOrWrongType);
    for (I4 j = 0; j < count; ++j) {
      if (giucnz(numbers[j], slots[j], e) != 0) return fail(10, ier::kMissingOrWrongType);
      faces[j] = numbers[j];
    }
    faceCount = count;
    for (I4 j = 0; j < count; ++j) {
      for (I4 edge : edgesOf(slots[j])) {
        // Along the edge's ring past the other edges to the first element of another kind.
        I4 x = 0, cursor = 0;
        // Ends at the first element that is not an edge, at the end of the chain, or after
        // kRingBound steps, which stops a ring that closes on itself without such an element.
        for (I4 guard = 0; guard < kRingBound; ++guard) {
          I4 next = 0;
          if (lecchn(kLinkEdges, edge, cursor, next) != 0 || next == 0) break;
          if (elemtype::resolvedType(next) != elemtype::kEdge) {
            x = next;
            break;
          }
          cursor = next;
        }
        const I4 xType = x != 0 ? elemtype::resolvedType(x) : 0;
        // An edge whose ring already carries a line or curve geometry needs no new curve. If that
        // geometry's curve was made in this loop, a second face has met it, and the entry is
        // marked as shared.
        if (x != 0 && (xType == kCanonical || xType == kLine || xType == kGeneral)) {
          I4 y = 0;
          if (lecchn(kLinkComponents, x, 0, y) == 0 && y != 0)
            for (I4 k = 1; k <= sharedCount; ++k)
              if (shared(k).curve == y) shared(k).shared = 1;
          continue;
        }
        if (sharedCount == n) return fail(12, ier::kIndexOutOfRange);
        I4 w = 0, arcs = 0, limits = 0, fifth = 0, edgeSupport = 0, edgeKind = 0;
        if (adrare(edge, w, arcs, limits, fifth, edgeSupport, edgeKind) != 1) return fail(11, ier::kMissingOrWrongType);
        R8 tolerance = 0.0;
        I4 curve = 0;
        if (dfcva1(kCurveKind, 0, edge, w, blk::zoneStart(arcs), blk::zoneStart(limits), blk::zoneStart(edgeSupport),
                   &tolerance, curve, ier) != 0 ||
            ier != 0 || curve == 0) {
          // A curve returned by a failing call is still entered, so that the cleanup finds it.
          if (curve != 0) shared(++sharedCount) = {curve, 0};
          return fail(12, ier != 0 ? ier : ier::kMissingOrWrongType);
        }
        shared(++sharedCount) = {curve, 0};
      }
    }
    I4 free = 0;
    // Curves between two faces are left out. Two faces that meet along two edges have 4 + 4 edges
    // but 6 curves; 2 are shared, and 4 go on to F.
    for (I4 k = 1; k <= sharedCount; ++k)
      if (shared(k).shared == 0) main.F(++free) = shared(k).curve;
    for (I4 k = 1; k <= free; ++k) {
      I4 g = 0, h = 0;
      if (lecchn(kLinkComponents, main.F(k), 0, g) != 0 || g == 0 || lecchn(kLinkEdges, g, 0, h) != 0 || h == 0)
        return fail(13, ier::kMissingOrWrongType);
      I4 w = 0, arcs = 0, limits = 0, fifth = 0, edgeSupport = 0, edgeKind = 0;
      if (adrare(h, w, arcs, limits, fifth, edgeSupport, edgeKind) != 1) return fail(13, ier::kMissingOrWrongType);
      R8 at[2][2] = {};
      for (I4 end = 0; end < 2; ++end) {
        I4 arc = 0, iu = 0, iv = 0;
        R8 t = 0;
        // 0.0 and 1.0 are the two ends of the restricted edge. propan turns each into an arc and a
        // parameter on it, and uvare gives the surface's u and v there.
        if (propan(blk::zoneStart(limits), end == 0 ? 0.0 : 1.0, arc, t) != 0 ||
            uvare(blk::zoneStart(arcs), t, arc, at[end][0], at[end][1], iu, iv) != 0)
          return fail(13, ier::kMissingOrWrongType);
      }
      // Equal u at both ends makes it a u iso with that u as its value; otherwise it is taken as a
      // v iso with the v of the first end. The test is exact, without tolerance.
      if (at[0][0] == at[1][0]) {
        main.K(k) = kUIso;
        main.D(k) = at[0][0];
      } else {
        main.K(k) = kVIso;
        main.D(k) = at[0][1];
      }
    }
    curveCount = free;
    // The order around the parameter square: v = 0, u = 1, v = 1, u = 0.
    const I4 ordered = std::min(n, kMaxFaces);
    // 0 marks a free place in S, which the branches below rely on when they fill it.
    for (I4 k = 1; k <= ordered; ++k) main.S(k) = 0;
    auto near = [](R8 a, R8 b) { return std::abs(a - b) <= kIsoTolerance; };
    if (free == 2) {
      main.S(1) = main.F(1);
      main.S(2) = main.F(2);
    } else if (free == 3 || (free == 4 && count == 1)) {
      for (I4 k = 1; k <= free; ++k) {
        const I4 K = main.K(k);
        const R8 D = main.D(k);
        I4 slot = 0;
        if (K == kVIso && near(D, 0.0)) slot = 1;
        else if (K == kUIso && near(D, 1.0)) slot = 2;
        else if (K == kVIso && near(D, 1.0)) slot = 3;
        else if (K == kUIso && near(D, 0.0)) slot = 4;
        // A curve on none of the four borders gets no place.
        if (slot != 0) main.S(slot) = main.F(k);
      }
      // With three curves and place 4 filled, the gap among the first three is closed: a, 0, c, d
      // becomes a, c, d, d, and just the first three are read.
      if (free == 3 && main.S(4) != 0)
        for (I4 k = 1; k <= 3; ++k)
          if (main.S(k) == 0)
            for (I4 j = k; j <= 3; ++j) main.S(j) = main.S(j + 1);
    } else {
      for (I4 k = 1; k <= free; ++k) {
        // True for v = 0 or u away from 0, false for v = 1 or u = 0. Four v isos, two on each
        // border, fill places 1 and 2 with those at v = 0, and 3 and 4 with those at v = 1.
        const bool low = (main.K(k) == kUIso) == (std::abs(main.D(k)) > kIsoTolerance);
        const I4 first = low ? 1 : 3;
        if (main.S(first) == 0) main.S(first) = main.F(k);
        else if (main.S(first + 1) == 0) main.S(first + 1) = main.F(k);
      }
    }
    for (I4 k = 1; k <= free; ++k) {
      if (k > ordered || giurec(main.S(k), curves[k - 1], e) != 0) return fail(14, ier::kMissingOrWrongType);
      // Counts the entries given out so far, which the cleanup sets back to 0.
      written = k;
    }
  }();
  if (stage != 0) {
    // Everything the copy made goes: the faces, their edges, the curves, the surface.
    std::vector<I4> edges;
    // The edges are listed before any face is erased, because the list is read from the face.
    for (I4 j = 0; j < kMaxFaces; ++j)
      if (slots[j] != 0)
        for (I4 edge : edgesOf(slots[j])) edges.push_back(edge);
    for (I4 j = 0; j < kMaxFaces; ++j)
      if (slots[j] != 0) {
        erase(slots[j]);
        faces[j] = 0;
      }
    if (main.held()) {
      for (I4 k = 1; k <= defined; ++k) edges.push_back(main.E(k));
      for (I4 edge : edges)
        if (edge != 0 && elemtype::resolvedType(edge) == elemtype::kEdge) erase(edge);
      for (I4 k = 1; k <= defined; ++k) {
        erase(main.S(k));
        curves[k - 1] = 0;
      }
      // Each kind of profile fills its own record: a face counts in defined, a limited surface in
      // sharedCount. The other count stays 0 and its loop does nothing.
      for (I4 k = 1; k <= sharedCount; ++k) erase(shared(k).curve);
      for (I4 k = 1; k <= written; ++k) curves[k - 1] = 0;
    }
    I4 made = 0, e = 0;
    // The surface goes last, after the faces, edges and curves that were built on it.
    if (madeSurface != 0 && giucnz(madeSurface, made, e) == 0) erase(made);
    curveCount = 0;
    faceCount = 0;
  }
  // Released after the cleanup, which still reads the rows of both tables.
  arcArea.release();
  main.words.release();
  sharedTable.release();
  if (stage != 0) {
    trace::failure(trace::stageThousand(stage, ier), " PRFFAC;");
    return 1;
  }
  return 0;
}

}  // extern "C"
