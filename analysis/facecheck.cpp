// The face checker: edges on the face's support, closed loops, senses and orientation,
// the face domain on a closed support, edge limits, crossings and loop nesting, chained
// edges and edges running together; with its listing on the standard output.

#include <algorithm>
#include <cstring>
#include <string>

#include "analysis/analysis.h"
#include "classify/classify.h"
#include "construct/construct.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Runs a face through a fixed series of tests that stops at most of the faults it meets, and
// reports the outcome as a signed number in code. Three thin entry points share one body and
// differ in which tests run and whose tolerance is used. A verdict on the face goes into code with
// a return of 0, while a test that could not be carried out returns 1 with ier set. The nesting
// test is also callable by itself and gives its own type numbers, which the shared body folds into
// two codes. The order matters, because later tests reuse the tables that earlier ones filled.
constexpr I4 kOut = 6;
constexpr const char* kSeparator = " --------------------------------------------";

// Full runs the whole series with the built-in tolerances. Tolerance takes the caller's values and
// leaves out the domain, crossing, nesting and chaining tests. Validity leaves out the domain test
// and both searches for edges running together.
enum class Entry { Full, Tolerance, Validity };  // verfac, verfa1, verfa2

// One 8-byte word shown four ways: four 16-bit and two 32-bit integers, and a double.
void wordLine(const std::byte* word) {
  I2 h[4];
  I4 w[2];
  R8 d = 0;
  // The same eight bytes are copied three times rather than cast, so the start address needs no
  // particular alignment.
  std::memcpy(h, word, 8);
  std::memcpy(w, word, 8);
  std::memcpy(&d, word, 8);
  rt::write(kOut, "I4,1X,I4,1X,I4,1X,I4,1X,I6,1X,I6,1X,G10.5", {h[0], h[1], h[2], h[3], w[0], w[1], d});
}

void block(const std::byte* start, I4 words) {
  for (I4 k = 0; k < words; ++k) wordLine(start + 8 * std::size_t(k));
}

// Fault 1 is an arc that is too small; another value is reported as a gap after that arc. The raw
// words of the curve and the first 24 bytes of the limits follow for inspection.
void edgeBlock(I4 j, I4 edge, I4 fault, I4 arc, I4 curve, I4 curveLength, I4 limits) {
  rt::write(kOut, "'ARETE KO : NUM=',I5,' IGRA=',I5", {j, edge});
  if (fault == 1)
    rt::write(kOut, "'           ARC ',I3,' TROP PETIT'", {arc});
  else
    rt::write(kOut, "'           TROU APRES ARC',I3,'TROP GRAND'", {arc});
  rt::writeFree(kOut, {"BMATH.ARETE...(LONG:", curveLength, ")"});
  rt::writeFree(kOut, {kSeparator});
  block(blk::zoneStart(curve), curveLength);
  rt::writeFree(kOut, {kSeparator});
  rt::writeFree(kOut, {"BLIM.ARETE..."});
  block(blk::zoneStart(limits), 3);
  rt::writeFree(kOut, {kSeparator});
}

// Both arrays hold two values for edge j and then two for edge k, so side 1 reads entries 2 and 3.
// Codes 1 and 2 share one sentence with the numbers swapped: 1 says j lies in k, 2 says k lies in
// j.
void overlapBlock(const char* heading, I4 code, I4 j, I4 k, const I4* arcs, const R8* params) {
  rt::writeFree(kOut, {heading});
  if (code == 1) rt::write(kOut, "'       ARETE ',I5,'INCLUSE DANS ARETE ',I5", {j, k});
  if (code == 2) rt::write(kOut, "'       ARETE ',I5,'INCLUSE DANS ARETE ',I5", {k, j});
  if (code == 3) rt::writeFree(kOut, {"      ARETES EGALES"});
  if (code == 4) rt::writeFree(kOut, {"      UNE ZONE DE CONFUSION :"});
  rt::writeFree(kOut, {"      ZONE COMMUNE :"});
  for (int side = 0; side < 2; ++side) {
    rt::write(kOut, "'          ARETE ',I5,' :'", {side == 0 ? j : k});
    rt::write(kOut, "'               PT1 : ',I3,' / ',F8.3", {arcs[2 * side], params[2 * side]});
    rt::write(kOut, "'               PT2 : ',I3,' / ',F8.3", {arcs[2 * side + 1], params[2 * side + 1]});
  }
}

// Negative codes come from the early structural tests: -2 for an edge on another support, -1 for
// an open loop, -3 for another orientation fault. Positive codes come from the later geometric
// ones. tol and tol2 are read for Entry::Tolerance alone; the other entries pass zeros.
I4 check(Entry entry, cI print, cI face, R8 tol, R8 tol2, I code, I ier) {
  const bool listing = print == 1;
  code = 0;
  ier = 0;
  I4 stage = 0;
  I4 warning = 0;
  work::Words edges, flagWords;
  auto finish = [&]() -> I4 {
    edges.release();
    flagWords.release();
    // A warning never hides a fault: with warning 4 and code 5 the caller gets 5, and with code
    // still 0 it gets 4.
    if (warning != 0 && code == 0) code = warning;
    if (stage != 0) {
      trace::failure(trace::ierHundred(ier, stage), " VERFAC ");
      return 1;
    }
    return 0;
  };
  // For tests that could not be completed. The stage must be nonzero, since finish decides between
  // returning 1 and 0 by it.
  auto fail = [&](I4 s, I4 e) {
    stage = s;
    ier = e;
    return finish();
  };
  I4 support = 0, supportType = 0;
  recfon(face, support, supportType);
  const bool planar = supportType == elemtype::kPlane;
  I4 scratch = 0, record = 0, edgeCount = 0, supportRecord = 0, recordType = 0;
  // This call signals success with 1, unlike its neighbours, where 0 is success.
  if (adrfac(face, scratch, record, edgeCount, supportRecord, recordType) != 1) return fail(1, 27);
  const I4 n = edgeCount;
  // Every edge on the face's support.
  {
    I4 cursor = 0, next = 0, flag = 0, edge = 0;
    for (I4 j = 1; j <= n; ++j) {
      if (lecpsu(face, cursor, next, flag, edge) != 0) return fail(7, 23);
      cursor = next;
      I4 s = 0, t = 0;
      recfon(edge, s, t);
      if (s != support) {
        code = -2;
        return finish();
      }
    }
  }
  // Closed loops.
  {
    I4 e = 0;
    if (entry == Entry::Tolerance)
      clncoc1(face, tol, e);
    else
      clncoc(face, e);
    if (e == 15 || e == 142) {
      code = -1;
      return finish();
    }
    if (e != 0) return fail(2, e);
  }
  if (!edges.reserve(std::max(n, 1))) return fail(3, ier::kAllocationRefused);
  // One signed byte per edge packed into four-byte words, rounded up: 5 edges need (5 + 3) / 4 = 2
  // words. The minimum of 1 covers a face without edges.
  if (!flagWords.reserve(std::max((n + 3) / 4, 1))) return fail(4, ier::kAllocationRefused);
  // Senses and the loops' orientation.
  {
    auto* flags = reinterpret_cast<std::int8_t*>(flagWords.data());
    I4 e = 0;
    // A refused table is the check's failure, not a fault of the face.
    auto orientation = [&](I4 oe) {
      if (oe == 0 || oe == ier::kAllocationRefused) return false;
      // 15 is given the same verdict as an open loop in the closure test above, so both routes to
      // that fault yield -1.
      code = oe == 15 ? -1 : -3;
      return true;
    };
    if (entry != Entry::Tolerance) {
      pptfax(face, flags, e);
      if (e == ier::kAllocationRefused) return fail(5, e);
      if (orientation(e)) return finish();
      sensfa(face, edges.data(), e);
      if (e != 0) return fail(6, e);
    } else {
      R8 threshold = 0;
      sensft(face, edges.data(), tol, threshold, e);
      if (e != 0) return fail(6, e);
      // The threshold is compared with the square of the tolerance, so for tol = 0.1 the bound is
      // 0.01. Passing it counts as a failed step with ier, not as a verdict in code.
      if (threshold > tol * tol) return fail(6, 15);
      pptfaz(face, edges.data(), flags, e);
      if (e == ier::kAllocationRefused) return fail(5, e);
      if (orientation(e)) return finish();
    }
  }
  auto* flags = reinterpret_cast<std::int8_t*>(flagWords.data());
  // Until here edges holds senses, not edges. They are turned into flags now, -1 for a sense other
  // than -1 and 0 for -1, because the next loop overwrites the table with the edge pointers. This
  // also replaces whatever the orientation test left in flags.
  for (I4 j = 1; j <= n; ++j) flags[j - 1] = edges(j) != -1 ? std::int8_t(-1) : std::int8_t(0);
  {
    I4 cursor = 0, next = 0, flag = 0, edge = 0;
    for (I4 j = 1; j <= n; ++j) {
      if (lecpsu(face, cursor, next, flag, edge) != 0) return fail(7, 23);
      cursor = next;
      edges(j) = edge;
    }
  }
  // The face domain across the closing line of a closed support (read only).
  if (entry == Entry::Full && !planar) {
    I4 bad = 0, e = 0;
    if (analysis::checkDomain(n, edges.data(), flags, support, bad, e) != 0) return fail(8, e);
    if (bad != 0) {
      code = 1;
      return finish();
    }
  }
  // Edge limits.
  for (I4 j = 1; j <= n; ++j) {
    const I4 edge = edges(j);
    I4 curve = 0, curveLength = 0, limits = 0, limitsLength = 0;
    if (adres1(edge, 2, curve, curveLength) != 0) return fail(9, ier::kAddressNotFound);
    if (adres1(edge, 3, limits, limitsLength) != 0) return fail(10, ier::kAddressNotFound);
    I4 fault = 0, arc = 0, e = 0;
    const auto* s = blk::zoneStart(supportRecord);
    const I4 failed = entry == Entry::Tolerance
                          ? tstla21(supportType, s, blk::zoneStart(curve), blk::zoneStart(limits), tol, tol2, fault,
                                    arc, e)
                          : tstla2(supportType, s, blk::zoneStart(curve), blk::zoneStart(limits), fault, arc, e);
    // Either signal counts as failure, and 27 stands in when e is 0 so that the reported error is
    // not zero.
    if (failed != 0 || e != 0) return fail(11, e != 0 ? e : 27);
    if (fault != 0) {
      // No return here: the loop goes on so that the listing shows all the faulty edges, and the
      // code is acted on after it.
      code = 2;
      if (listing) edgeBlock(j, edge, fault, arc, curve, curveLength, limits);
    }
  }
  if (code == 2) {
    if (listing) {
      I4 address = 0, length = 0;
      adres1(support, 2, address, length);
      rt::writeFree(kOut, {"BMATH.FOND...(LONG:", length, ")"});
      rt::writeFree(kOut, {kSeparator});
      block(blk::zoneStart(supportRecord), length);
      rt::writeFree(kOut, {kSeparator});
    }
    return finish();
  }
  // Crossings and loop nesting.
  if (entry != Entry::Tolerance) {
    I4 type = 0, e = 0;
    // Crossing and nesting faults do not end the check. The searches below still run, and a
    // chained pair found there replaces 5 or 6 by 7.
    if (tovfa2(face, 0, type, e) != 0) return fail(18, e);
    if (type == 1) {
      code = 5;
      if (listing) rt::writeFree(kOut, {"CROSSING DES ARETES"});
    } else if (type >= 2) {
      code = 6;
      if (listing) rt::writeFree(kOut, {"DOMAINES INCOHERENTS TYPE", type});
    }
  }
  I4 overlap = 0, arcs[4] = {}, answer = 0;
  R8 params[4] = {};
  // Chained edges, then edges together within TOL(2).
  if (entry == Entry::Full) {
    // Visits each unordered pair once, so 4 edges give 6 pairs. With fewer than two edges the loop
    // is empty.
    for (I4 j = 1; j < n; ++j) {
      for (I4 k = j + 1; k <= n; ++k) {
        I4 nj = 0, nk = 0, e = 0;
        if (giurec(edges(j), nj, e) != 0) return fail(12, e != 0 ? e : 27);
        if (giurec(edges(k), nk, e) != 0) return fail(13, e != 0 ? e : 27);
        // Walks the chain of edge j looking for edge k. A match returns at once, which also drops
        // a warning from earlier pairs because code is no longer 0.
        for (I4 cursor = 0, next = 0; lecchn(elemtype::kLinkEdges, edges(j), cursor, next) == 0; cursor = next) {
          if (next == edges(k)) {
            if (listing) rt::writeFree(kOut, {"ARETES LOGIQUEMENT CHAINEES"});
            code = 7;
            return finish();
          }
        }
        const std::int8_t no = 0;
        if (ytiied(nj, nk, no, overlap, arcs, params, answer, e) != 0) return fail(14, e);
        if (overlap > 0) {
          if (listing) overlapBlock("WARNING : ARETES CONFONDUES A TOL(2) :", overlap, j, k, arcs, params);
          warning = 3;
        }
      }
    }
  }
  // Edges together within TOL(1) (or the caller's tolerance).
  if (entry != Entry::Validity) {
    for (I4 j = 1; j < n; ++j) {
      for (I4 k = j + 1; k <= n; ++k) {
        I4 nj = 0, nk = 0, e = 0;
        if (giurec(edges(j), nj, e) != 0) return fail(15, e != 0 ? e : 27);
        if (giurec(edges(k), nk, e) != 0) return fail(16, e != 0 ? e : 27);
        const std::int8_t yes = -1;
        const I4 failed = entry == Entry::Full ? ytiied(nj, nk, yes, overlap, arcs, params, answer, e)
                                               : ytiied1(nj, nk, tol, overlap, arcs, params, answer, e);
        if (failed != 0) return fail(17, e);
        if (overlap > 0) {
          if (listing) overlapBlock("WARNING : ARETES CONFONDUES A TOL(1) :", overlap, j, k, arcs, params);
          // Runs after the wider search, so a pair found here turns an earlier warning 3 into 4.
          warning = 4;
        }
      }
    }
  }
  return finish();
}

}  // namespace

extern "C" {

I4 verfac(cI print, cI face, I code, I ier) { return check(Entry::Full, print, face, 0.0, 0.0, code, ier); }

I4 verfa1(cI print, cI face, cR tol, cR tol2, I code, I ier) {
  return check(Entry::Tolerance, print, face, tol, tol2, code, ier);
}

I4 verfa2(cI print, cI face, I code, I ier) { return check(Entry::Validity, print, face, 0.0, 0.0, code, ier); }

// Type 0 means no fault, 1 a crossing, and 2 to 4 a nesting fault. The crossing test comes first
// and settles the answer alone, so loops are compared for nesting just when it found nothing.
I4 tovfa2(cI face, cI mode, I type, I ier) {
  ier = 0;
  type = 0;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stepHundred, " TOVFA2 "};
  I4 e = 0;
  tescro(face, mode, e);
  if (e == 23) {
    type = 1;
    return 0;
  }
  if (e != 0) return fail(2, e);
  I4 scratch = 0, record = 0, edgeCount = 0, supportRecord = 0, supportType = 0;
  if (adrfac(face, scratch, record, edgeCount, supportRecord, supportType) != 1) return fail(3, ier::kAddressNotFound);
  const std::byte* z = blk::zoneStart(record);
  const I4 loops = rec::FaceLoopTable::loops(z);
  // A single loop has nothing to be nested in.
  if (loops < 2) return 0;
  work::Words starts, edges;
  if (!starts.reserve(loops + 1)) return fail(4, ier::kAllocationRefused);
  I4 total = 0;
  lectp0(face, total);
  if (!edges.reserve(std::max(total, 1))) return fail(5, ier::kAllocationRefused);
  lectp1(face, total, edges.data());
  starts(1) = 1;
  // Start positions are one-based with an extra entry closing the last loop: loops of 4 and 3
  // edges give 1, 5, 8. Capping at total + 1 keeps a loop table that counts too many edges from
  // pointing past the list read above.
  for (I4 l = 1; l <= loops; ++l) starts(l + 1) = std::min(starts(l) + rec::FaceLoopTable::edges(z, l), total + 1);
  // Makes the last loop run to the end of the list even when the loop sizes add up to less than
  // total.
  starts(loops + 1) = total + 1;
  // Each loop against each other: the first inside another, a hole outside the first, or
  // a hole inside another hole.
  for (I4 i = 1; i <= loops; ++i) {
    for (I4 k = 1; k <= loops; ++k) {
      if (k == i) continue;
      I4 inside = 0;
      coninc(edges.data() + starts(i) - 1, starts(i + 1) - starts(i), edges.data() + starts(k) - 1,
             starts(k + 1) - starts(k), inside, e);
      if (e != 0) return fail(6, e);
      // Loop 1 is taken as the outer boundary. Comparing i = 3 with k = 1 must give inside,
      // otherwise type 3; i = 3 with k = 2 must not, otherwise type 4. The first fault found ends
      // the search.
      if (inside != 0 && i == 1) type = 2;
      else if (inside == 0 && k == 1) type = 3;
      else if (inside != 0 && k != 1) type = 4;
      if (type != 0) return 0;
    }
  }
  return 0;
}

}  // extern "C"
