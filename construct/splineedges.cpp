// Edges from splines in a support's parameter plane: the host's entries ytwnen (cut at the
// support's patch boundaries, through subcar) and ytwned (each arc put into one patch).

#include <algorithm>
#include <cstring>
#include <vector>

#include "construct/splineedges.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/queryframe.h"
#include "shared/types.h"

namespace {

constexpr I4 kQueryBusy = 2001, kQueryFlag = 2002, kNotAllowed = 6, kBadPatch = 23, kCleaningRefused = 2437,
             kBadDegree = 2430, kCheckRefused = 2997, kDefinitionRefused = 7, kDefinitionFailed = 1997;
constexpr I4 kPlane = 4, kLimitedSurface = 5;
// Room for one arc's u coefficients followed by its v coefficients. Both entries check the order
// against kMaxArcOrder before rbcpol fills such an array.
constexpr I4 kMaxCoefficients = 2 * (rec::kMaxArcOrder + 1);

// A work table of 8-byte items relative to `base`, released on every exit.
struct Table8 {
  void* base;
  I4 handle = 0, position = 0;
  explicit Table8(void* b) : base(b) {}
  // Any table already held is released first, so its contents are lost even when the new request
  // fails. At least one item is requested, also for a count of 0.
  bool take(I4 items) {
    release();
    return altes(base, 3, std::max(items, 1), position, handle) == 0;
  }
  // The address is worked out from base and position at each call; a pointer obtained before take
  // must not be used after it.
  std::byte* words() { return reinterpret_cast<std::byte*>(&blk::tableItem<R8>(base, position, 1)); }
  // Clearing the handle makes a second call harmless, which the entries rely on when they release
  // by hand before the destructor runs.
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  ~Table8() { release(); }
};

// Word 1 of the 8-byte table at `position` relative to `base`, out of the optimiser's sight:
// the table lies apart from the anchor it is addressed from.
[[gnu::noipa]] const std::byte* tableWords(void* base, I4 position) {
  return reinterpret_cast<const std::byte*>(&blk::tableItem<R8>(base, position, 1));
}

// The spline's utility table, deleted on every exit.
struct SplineTable {
  I4 handle = 0;
  ~SplineTable() {
    if (handle != 0) {
      I4 e = 0;
      yutend(handle, e);
    }
  }
};

// Steps shared by both entries, up to the number of polynomial arcs of the spline.
struct Support {
  // Filled by openRequest; once that succeeds, type is kPlane or kLimitedSurface, and later steps
  // treat whatever is not a limited surface as a plane.
  I4 pointer = 0, type = 0, subtype = 0;
};

// The checks run from the request's context to the support itself, and the first one refused
// decides ier. The entries call this before building anything, so a refusal leaves only the query
// frame to close.
bool openRequest(cI context, cI support, Support& s, I ier) {
  if (giuchg(context, ier) != 0) return false;
  std::byte* flag = blk::ensor() + 34 + blk::decalv(3);
  // A set low bit clears the whole byte, not just that bit.
  if ((std::to_integer<int>(*flag) & 1) != 0) *flag = std::byte{0};
  I4 state = 0, busy = 0;
  giutws(blk::secondModel(), state, busy);
  if (state == 2) {
    ier = kQueryBusy;
    qframe::message(1, 2);
    return false;
  }
  if (busy == 1) {
    ier = kQueryFlag;
    return false;
  }
  I4 word1 = 0, word2 = 0, allowed = 0;
  if (giucnv(support, s.pointer, word1, word2, allowed, ier) != 0) return false;
  giuuty(s.pointer, s.type, s.subtype);
  if (s.type != kPlane && s.type != kLimitedSurface) {
    ier = ier::kMissingOrWrongType;
    qframe::message(3, support, s.type, s.subtype);
    return false;
  }
  if (allowed == 0) {
    ier = kNotAllowed;
    qframe::message(1, support);
    return false;
  }
  return true;
}

// The spline's table and its arc count; the contents' first word.
bool splineArcs(cI np, const R8* points, cI deg, const R8* knots, cV aux1, cV aux2, SplineTable& table,
                const std::byte*& contents, I4& narc, I ier) {
  if (rbcstr(2, np, points, 0, 1.0, deg, aux1, 0, 1, aux2, knots, table.handle, ier) != 0) return false;
  I4 width = 0, start = 0, rows = 0;
  if (yuttab(table.handle, width, start, rows, ier) != 0) return false;
  // start counts 8-byte words, hence the factor that turns it into a byte offset.
  contents = blk::dynar() + I8(start) * 8;
  narc = 0;
  rbclcp(contents, narc, 2, np, 0, deg, aux1, 0);
  return true;
}

// iu1: the largest k whose trailing multiplicities sum above the degree (0 when none).
I4 lastUsedKnot(I4 degree, I4 count, const I4* mult) {
  I4 sum = 0;
  for (I4 k = count; k >= 1; --k) {
    sum += mult[k - 1];
    if (sum > degree) return k;
  }
  return 0;
}

// The edge record's limits from t0 and t1.
bool limitsOf(cI m, const R8* knots, I4 knotCount, cR t0, cR t1, rec::EdgeLimits& range, I ier) {
  I4 arc0 = 0, arc1 = 0;
  R8 local0 = 0, local1 = 0;
  if (parpnu(m, knots, knotCount, 2, arc0, local0, t0, ier) != 0) return false;
  if (parpnu(m, knots, knotCount, 2, arc1, local1, t1, ier) != 0) return false;
  range = rec::EdgeLimits{I2(arc0), I2(arc1), 0, local0, local1};
  return true;
}

// The record's limits from t0 and t1 written, and its arcs carried onto the support (cadias
// on a limited surface, cadiap otherwise); address out: the support's zone 2.
bool limitsOnSupport(cI m, const R8* knots, I4 knotCount, cR t0, cR t1, const Support& s, std::byte* record,
                     I4& address, I ier) {
  rec::EdgeLimits range{};
  if (!limitsOf(m, knots, knotCount, t0, t1, range, ier)) return false;
  rec::store(record, range);
  I4 length = 0;
  if (adres1(s.pointer, 2, address, length) != 0 || address == 0) {
    ier = ier::kAddressNotFound;
    return false;
  }
  // The limits fill the first three 8-byte words of a record; the arcs' head is the fourth.
  std::byte* arcs = record + 3 * 8;
  if (s.type == kLimitedSurface) {
    // cadiap reports through ier alone, which the comma expression tests right after the call.
    cadias(blk::zoneStart(address), arcs);
  } else if (cadiap(blk::zoneStart(address), arcs, record, ier), ier != 0) {
    return false;
  }
  return true;
}

// The checks and the definition of the edge from its record (limits, then arcs); on a
// plane each arc may get nages's hint, on a limited surface the hints again (cadias).
bool defineEdge(std::byte* record, const Support& s, I4 supportRecord, bool planeHints, bool surfaceHints, I4& made,
                I ier) {
  I4& status = qframe::word(qframe::kErrorWord);
  std::byte* arcs = record + 3 * 8;
  std::byte* support = blk::zoneStart(supportRecord);
  I4 nw = 0;
  lonare(arcs, nw);
  const R8 tol2 = blk::TOL(2);
  I4 nwOut = 0;
  const I4 answer =
      elicou(arcs, nw, record, support, s.type == kLimitedSurface ? 3 : 2, tol2, tol2, arcs, nwOut, record, status);
  if (answer == 2 || status != 0) {
    ier = kCleaningRefused;
    return false;
  }
  // Read after the cleaning, which may have changed the number of arcs.
  const I4 count = rec::load<rec::CurveHead>(arcs).arcs;
  for (I4 k = 1; k <= count; ++k) {
    I4 pos = 1;
    adrarc(arcs, k, pos);
    // The order is the number of coefficients per coordinate, so an order of 1, an arc reduced to
    // a point, is refused as degree 0.
    const I4 degree = rec::load<rec::ArcHeader>(arcs, pos).order - 1;
    if (degree < 1 || degree > 15) {
      ier = kBadDegree;
      qframe::message(1, degree);
      return false;
    }
    if (planeHints && s.type == kPlane) {
      // The header is loaded as a copy; without the store below the hint would be lost.
      auto h = rec::load<rec::ArcHeader>(arcs, pos);
      h.samples = nages(rec::word(arcs, pos), 0, 1.0, 2, 0, 0.0, 1.0);
      rec::store(arcs, h, pos);
    }
  }
  // Measured again because the length taken before the cleaning may no longer fit the arcs.
  loncrb(arcs, nw);
  tdfare(nw, arcs, record, s.pointer, status);
  if (status != 0) {
    ier = kCheckRefused;
    return false;
  }
  if (surfaceHints && s.type == kLimitedSurface) cadias(support, arcs);
  if (defare(nw, arcs, record, s.pointer, 0, made, status) != 0) {
    // An allocation refusal keeps its own code and 200 or 201 count as a refusal; the remaining
    // codes are merged into one.
    ier = (status == 200 || status == 201) ? kDefinitionRefused
          : status == ier::kAllocationRefused ? ier::kAllocationRefused
                                               : kDefinitionFailed;
    return false;
  }
  return true;
}

// A fresh edge record of narc arcs of order m: zeroed, its arcs' head written.
bool firstRecord(Table8& t, I4 narc, I4 m) {
  const I4 words = 4 + narc * rec::UvArc::words(m);
  if (!t.take(words)) return false;
  std::memset(t.words(), 0, std::size_t(words) * 8);
  rec::store(t.words() + 3 * 8, rec::CurveHead{I2(narc), rec::CurveHead::kFormat, 0, 0});
  return true;
}

// Arc k's block of a freshly built record: header (2m + 2, m), patch, coefficients.
void writeArc(std::byte* arcs, I4 k, I4 m, I4 iu, I4 iv, const R8* coef) {
  // Word 1 is the head, so arcs start at word 2. For order 4, arc 2 starts at word 12 and its
  // coefficients fill words 14 to 21, u before v.
  const I4 w = 2 + (k - 1) * rec::UvArc::words(m);
  rec::store(arcs, rec::UvArc{rec::ArcHeader{I2(rec::UvArc::words(m)), I2(m), 0, 0}, I2(iu), I2(iv), 0}, w);
  for (I4 c = 0; c < 2 * m; ++c) rec::setF64w(arcs, w + 2 + c, coef[c]);
}

}  // namespace

extern "C" {

// Works on a private copy, first in u and then in v, so the second pass cuts the pieces left by
// the first. The output table and limitsOut are touched only once both passes have succeeded. The
// answer is 0, or 1 with ier set.
I4 subcar(cV arcs, cV limits, cI nu, cI nv, const R8* bu, const R8* bv, V limitsOut, V base, I start, I capacity,
          I handle, I ier) {
  static I4 anchor[2];
  ier = 0;
  Table8 copy(anchor);
  // ixedpa's result: the handle, the start less one, and the capacity.
  I4 cut[3] = {0, 0, 0};
  const auto releaseCut = [&] {
    if (cut[0] != 0) detes(cut[0]);
    cut[0] = 0;
  };
  // Code 0 means that ier was already set by the callee. The caller's own table is not released
  // here and stays the caller's to free.
  const auto failed = [&](I4 code) {
    if (code != 0) ier = code;
    releaseCut();
    return 1;
  };
  I4 length = 0;
  lonare(arcs, length);
  if (!copy.take(length)) return failed(ier::kAllocationRefused);
  std::memcpy(copy.words(), arcs, std::size_t(length) * 8);
  rec::EdgeLimits range = rec::load<rec::EdgeLimits>(limits);
  for (I4 coord : {0, 1}) {
    const I4 n = coord == 0 ? nu : nv;
    const R8* b = coord == 0 ? bu : bv;
    // Two breakpoints bound a single patch: nothing to cut or rescale, and the patch number stays
    // as the caller wrote it. The coordinate must therefore already be normalized to that patch.
    if (n <= 2) continue;
    // Only interior breakpoints are passed: of 0, 0.25, 0.5, 1 the two values 0.25 and 0.5, which
    // gives patches 1 to 3.
    if (ixedpa(&range, copy.words(), coord, n - 2, b + 1, anchor, cut, ier) != 0) return failed(0);
    const auto result = [&] { return tableWords(anchor, cut[1] + 1); };
    const std::byte* out = result();
    I4 cutLength = 0;
    lonare(out + 3 * 8, cutLength);
    if (cutLength > length) {
      if (!copy.take(cutLength)) return failed(ier::kAllocationRefused);
      // The address is taken again because the allocation came after it was first worked out.
      out = result();
    }
    length = cutLength;
    crccop(out + 3 * 8, length * 8, copy.words());
    // Arcs and limits both have to be copied out before the cut table is released.
    range = rec::load<rec::EdgeLimits>(out);
    releaseCut();
    // Every arc rescaled into its patch in this direction.
    std::byte* t = copy.words();
    const I4 count = rec::load<rec::CurveHead>(t).arcs;
    for (I4 k = 1; k <= count; ++k) {
      I4 pos = 1;
      adrarc(t, k, pos);
      const auto arc = rec::load<rec::UvArc>(t, pos);
      const I4 m = arc.header.order, patch = coord == 0 ? arc.iu : arc.iv;
      // Checked before patch is used as an index into the n breakpoints, which bound n - 1
      // patches.
      if (patch < 1 || patch >= n) return failed(kBadPatch);
      const R8 lo = b[patch - 1], hi = b[patch];
      // Written as a negation so that a width that is not a number is refused too, before it is
      // used as a divisor.
      if (!(hi - lo > 1e-10)) return failed(kBadPatch);
      const I4 first = pos - 1 + (coord == 0 ? rec::UvArc::uWord(1) : rec::UvArc::vWord(m, 1));
      // Only the constant term is shifted, then all terms are divided. In the patch from 0.25 to
      // 0.5, the arc 0.25 + 0.25t becomes 0 + 1t, which spans the patch from 0 to 1.
      rec::setF64w(t, first, rec::f64w(t, first) - lo);
      for (I4 c = 0; c < m; ++c) rec::setF64w(t, first + c, rec::f64w(t, first + c) / (hi - lo));
    }
  }
  // A table that is large enough is reused; otherwise the old one is freed and its contents
  // dropped. On return, start, capacity and handle describe the table now in use.
  if (handle == 0 || length > capacity) {
    if (handle != 0) detes(handle);
    handle = 0;
    I4 position = 0;
    if (altes(base, 3, length, position, handle) != 0) return failed(ier::kAllocationRefused);
    start = position;
    capacity = length;
  }
  std::memcpy(&blk::tableItem<R8>(base, start, 1), copy.words(), std::size_t(length) * 8);
  rec::store(limitsOut, range);
  return 0;
}

I4 ytwnen(cI context, cI support, cI degU, const R8* knotU, cI nku, const I4* multU, cI degV, const R8* knotV,
          cI nkv, const I4* multV, cI np, const R8* points, cI deg, const R8* knots, cR t0, cR t1, cV aux1, cV aux2,
          I edge, I ier) {
  static I4 anchor[1];
  static I4 iu0, iv0, iu1, iv1;
  static R8 coef[kMaxCoefficients];
  qframe::open("GCWNED  ");
  ier = 0;
  Table8 first(anchor), breaks(anchor), final(anchor);
  SplineTable spline;
  I4 cutHandle = 0, cutStart = 0, cutCapacity = 0;
  // The work sits in a lambda so that every early return still reaches the releases and the
  // closing of the query frame below.
  const bool ok = [&] {
    Support s;
    if (!openRequest(context, support, s, ier)) return false;
    const std::byte* contents = nullptr;
    I4 narc = 0;
    if (!splineArcs(np, points, deg, knots, aux1, aux2, spline, contents, narc, ier)) return false;
    const I4 m = deg + 1;
    // The order is tested before firstRecord uses it to size the table; the same test then tells a
    // bad degree from a refused allocation.
    if (m < 1 || m > rec::kMaxArcOrder || !firstRecord(first, narc, m)) {
      ier = m < 1 || m > rec::kMaxArcOrder ? kBadDegree : ier::kAllocationRefused;
      if (ier == kBadDegree) qframe::message(1, deg);
      return false;
    }
    // The used ranges: on a limited surface from the first used knot, on a plane from the
    // first knot given; an empty range is refused.
    iu0 = iv0 = 1;
    if (s.type == kLimitedSurface) {
      if (idebvn(degU, nku, knotU, multU, iu0, ier) != 0) return false;
      if (idebvn(degV, nkv, knotV, multV, iv0, ier) != 0) return false;
    }
    iu1 = nku >= 1 ? lastUsedKnot(degU, nku, multU) : 0;
    iv1 = nkv >= 1 ? lastUsedKnot(degV, nkv, multV) : 0;
    // The index tests come first, so the knot comparisons after them never read outside the
    // arrays.
    if (iu1 <= iu0 || iv1 <= iv0 || iu0 < 1 || iv0 < 1 || iu1 > nku || iv1 > nkv ||
        !(knotU[iu1 - 1] > knotU[iu0 - 1]) || !(knotV[iv1 - 1] > knotV[iv0 - 1])) {
      ier = ier::kMissingOrWrongType;
      return false;
    }
    const R8 ua = knotU[iu0 - 1], ub = knotU[iu1 - 1], va = knotV[iv0 - 1], vb = knotV[iv1 - 1];
    const R8 su = 1 / (ub - ua), sv = 1 / (vb - va);
    std::byte* arcs = first.words() + 3 * 8;
    for (I4 k = 1; k <= narc; ++k) {
      if (rbcpol(contents, k, deg, coef, 0, ier) != 0) return false;
      // The used range is mapped onto 0 to 1 by shifting the constants and scaling every term. For
      // a range from 2 to 6, u = 3 + 2t becomes 0.25 + 0.5t.
      coef[0] -= ua;
      coef[m] -= va;
      for (I4 c = 0; c < m; ++c) {
        coef[c] *= su;
        coef[m + c] *= sv;
      }
      // Patch (1, 1) is provisional: subcar renumbers it in each direction that has interior
      // breakpoints.
      writeArc(arcs, k, m, 1, 1, coef);
    }
    I4 address = 0;
    // The limits have to be in the record before the cutting, because they are renumbered along
    // with the pieces.
    if (!limitsOnSupport(m, knots, np + deg + 1, t0, t1, s, first.words(), address, ier)) return false;
    const I4 nu = iu1 - iu0 + 1, nv = iv1 - iv0 + 1;
    if (!breaks.take(nu + nv)) {
      ier = ier::kAllocationRefused;
      return false;
    }
    auto* b = reinterpret_cast<R8*>(breaks.words());
    // Breakpoints undergo the same mapping as the arcs, or the cuts would fall in the wrong
    // places: knots 2, 3, 6 become 0, 0.25, 1. The v values follow directly after the nu values of
    // u.
    for (I4 j = 1; j <= nu; ++j) b[j - 1] = (knotU[iu0 + j - 2] - ua) * su;
    for (I4 j = 1; j <= nv; ++j) b[nu + j - 1] = (knotV[iv0 + j - 2] - va) * sv;
    rec::EdgeLimits cutRange{};
    if (subcar(first.words() + 3 * 8, first.words(), nu, nv, b, b + nu, &cutRange, anchor, cutStart, cutCapacity,
               cutHandle, ier) != 0)
      return false;
    first.release();
    const std::byte* cutArcs = reinterpret_cast<std::byte*>(&blk::tableItem<R8>(anchor, cutStart, 1));
    I4 nw = 0;
    lonare(cutArcs, nw);
    if (!final.take(nw + 3)) {
      ier = ier::kAllocationRefused;
      return false;
    }
    // Worked out again after the allocation of the final table, before anything is copied.
    cutArcs = reinterpret_cast<std::byte*>(&blk::tableItem<R8>(anchor, cutStart, 1));
    rec::store(final.words(), cutRange);
    std::memcpy(final.words() + 3 * 8, cutArcs, std::size_t(nw) * 8);
    detes(cutHandle);
    // Cleared so that the release after the lambda, meant for failures in between, does not free
    // the table twice.
    cutHandle = 0;
    I4 again = 0;
    // The support's record address is looked up afresh after the cutting rather than reusing the
    // one from limitsOnSupport.
    if (giucnz(support, again, ier) != 0) return false;
    I4 length = 0;
    if (adres1(again, 2, address, length) != 0 || address == 0) {
      ier = ier::kAddressNotFound;
      return false;
    }
    I4 made = 0;
    // ytwnen asks for cadias again after the cleaning, because the first pass was made on arcs
    // that have since been cut.
    if (!defineEdge(final.words(), s, address, false, true, made, ier)) return false;
    giupla(made, edge);
    return true;
  }();
  if (cutHandle != 0) detes(cutHandle);
  first.release();
  breaks.release();
  final.release();
  return qframe::close(ok, ier);
}

I4 ytwned(cI context, cI support, cI np, const R8* points, cI deg, const R8* knots, cR t0, cR t1, cV aux1, cV aux2,
          I edge, I ier) {
  static I4 anchor[1];
  static I4 degU, degV, nku, nkv, iu0, iv0, iu1, iv1;
  static std::vector<R8> knotU, knotV;
  static std::vector<I4> multU, multV;
  static R8 coef[kMaxCoefficients];
  qframe::open("YTWNED  ");
  ier = 0;
  degU = degV = nku = nkv = 0;
  Table8 record(anchor);
  SplineTable spline;
  const bool ok = [&] {
    Support s;
    if (!openRequest(context, support, s, ier)) return false;
    const std::byte* contents = nullptr;
    I4 narc = 0;
    if (!splineArcs(np, points, deg, knots, aux1, aux2, spline, contents, narc, ier)) return false;
    const I4 m = deg + 1;
    if (m < 1 || m > rec::kMaxArcOrder || !firstRecord(record, narc, m)) {
      ier = m < 1 || m > rec::kMaxArcOrder ? kBadDegree : ier::kAllocationRefused;
      if (ier == kBadDegree) qframe::message(1, deg);
      return false;
    }
    // A limited surface of NU x NV cells: the spline in cell units, knots 0, 1, .., NU of
    // degree 1 in u (the ends of multiplicity 2), likewise in v.
    if (s.type == kLimitedSurface) {
      I4 length = 0, address = 0, cellsU = 0, cellsV = 0;
      if (adrsug(0, s.pointer, length, address, cellsU, cellsV, ier) != 0) return false;
      // Three cells give knots 0, 1, 2, 3 with multiplicities 2, 1, 1, 2. The doubled ends exceed
      // degree 1 by themselves, so lastUsedKnot answers the last knot.
      const auto knotsOf = [](I4 cells, I4& degree, I4& count, std::vector<R8>& kn, std::vector<I4>& mult) {
        degree = 1;
        count = cells + 1;
        kn.assign(std::size_t(count), 0.0);
        mult.assign(std::size_t(count), 1);
        for (I4 k = 0; k < count; ++k) kn[std::size_t(k)] = k;
        mult.front() = mult.back() = 2;
      };
      knotsOf(cellsU, degU, nku, knotU, multU);
      knotsOf(cellsV, degV, nkv, knotV, multV);
      if (idebvn(degU, nku, knotU.data(), multU.data(), iu0, ier) != 0) return false;
      if (idebvn(degV, nkv, knotV.data(), multV.data(), iv0, ier) != 0) return false;
      iu1 = lastUsedKnot(degU, nku, multU.data());
      iv1 = lastUsedKnot(degV, nkv, multV.data());
    }
    std::byte* arcs = record.words() + 3 * 8;
    for (I4 k = 1; k <= narc; ++k) {
      if (rbcpol(contents, k, deg, coef, 0, ier) != 0) return false;
      // On a plane this stays as it is and the coefficients are written unscaled.
      I4 patch[2] = {1, 1};
      if (s.type == kLimitedSurface) {
        for (int d = 0; d < 2; ++d) {
          R8* c = coef + d * m;
          const std::vector<R8>& kn = d == 0 ? knotU : knotV;
          const std::vector<I4>& mult = d == 0 ? multU : multV;
          const I4 first = d == 0 ? iu0 : iv0, last = d == 0 ? iu1 : iv1;
          // The value at parameter 0.5 picks the patch. A middle outside the used range is put in
          // the first or the last cell, so fndar1 searches only within the range.
          const R8 middle = cor(c, m, 0.5);
          if (kn[std::size_t(first - 1)] > middle)
            patch[d] = 1;
          else if (middle > kn[std::size_t(last - 1)])
            patch[d] = last - first;
          else if (fndar1(0, 1, middle, d == 0 ? degU : degV, d == 0 ? nku : nkv, kn.data(), mult.data(), 1,
                          patch[d], ier) != 0)
            return false;
          // patch counts from the first used knot: with first = 1, patch 2 lies between knots 1
          // and 2. As the arc is not cut, it may overrun its patch: 0.8 + 0.6t has its middle at
          // 1.1, goes into patch 2 and becomes -0.2 + 0.6t.
          const R8 lo = kn[std::size_t(first + patch[d] - 2)], hi = kn[std::size_t(first + patch[d] - 1)];
          c[0] -= lo;
          for (I4 j = 0; j < m; ++j) c[j] /= hi - lo;
        }
      }
      writeArc(arcs, k, m, patch[0], patch[1], coef);
    }
    I4 address = 0;
    if (!limitsOnSupport(m, knots, np + deg + 1, t0, t1, s, record.words(), address, ier)) return false;
    I4 made = 0;
    // Here the sampling hints are wanted on a plane only; on a limited surface the cadias pass in
    // limitsOnSupport is not repeated.
    if (!defineEdge(record.words(), s, address, true, false, made, ier)) return false;
    giupla(made, edge);
    return true;
  }();
  // Released before the query frame is closed; the destructor then finds nothing left to free.
  record.release();
  return qframe::close(ok, ier);
}

}  // extern "C"
