// A confusion edge settled at a piece [V, N] of a carrier E (iss109): kept when it ends at
// N, deleted with its twins when it has shrunk to nothing, cut with its twins at N's image
// when it runs on beyond N (the part [V, N] kept for the piece, the part beyond left for
// the next pieces), and dropped with V's ring merged into its neighbour's when it runs
// backwards over a stretch of E shorter than TOL(1).  iss106 carries a stretch of a base
// edge over onto a target edge as a new edge; iss112 does it for each twin of an edge.
//
// The settle list (a caller's WorkArea of 32-bit edge numbers two to a word; count -1
// switched off) receives every edge that got a vertex from iss106.

#include "boolean/driver/driver.h"
#include "boolean/driver/seam.h"
#include "intersect/intersect.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace seam;

constexpr I4 kSettleGrowth = 50;  // words added when the settle list grows
constexpr I4 kSwitchedOff = -1;
constexpr I4 kMergedBackwards = -2;

// iss109 stages.
constexpr I4 k109Delete = 1, k109FirstPart = 2, k109SecondPart = 3, k109Sense = 4, k109NoVertex = 5,
             k109Carry = 6, k109Degenerate = 7, k109Relative = 8, k109Against = 9, k109Merge = 10;
// iss106 stages.
constexpr I4 k106List = 2, k106Record = 3, k106Seek = 5;
// iss112 stages.
constexpr I4 k112Carry = 1, k112Relative = 2;

// The edges standing for t: from t's I4AEQU along I4AEQU, ending at 0, at an edge that
// stands for itself, back at t or at the chain's first member, or after as many steps as ARE
// has records (a chain that cycles without coming back to either).
template <class Visit>
void forStandingFor(I4 t, Visit&& visit) {
  const I4 n = wb::areTable().NBX;
  const I4 first = wb::are(t).I4AEQU;
  I4 x = first;
  for (I4 steps = 0; isEdge(x) && x != t && steps < n; ++steps) {
    const I4 next = wb::are(x).I4AEQU;
    visit(x);
    if (next == x || next == first) return;
    x = next;
  }
}

bool degenerate(I4 e, I4 p1, I4 p2, bool& answer, I4& ier) {
  I4 d = 0;
  if (istdgn(e, p1, p2, blk::TOL(1), 0, d, ier) != 0) return false;
  answer = d == 1;
  return true;
}

}  // namespace

extern "C" {

void iss106(cI base, cI base1, cI base2, cI p1, cI p2, cI target, cI target1, cI target2, cI sense, cI mode, I made,
            WorkArea& settle, I ier) {
  const bool verbose = debugLevel() == kVerbose;
  ier = 0;
  made = 0;
  // The arguments may be fields of the edge table, which istnas moves when it grows: every
  // one is read before the first record is made.
  const I4 t = target, b = base, b1 = base1, b2 = base2, t1 = target1, t2 = target2, s0 = sense, m = mode;
  const I4 carried[2] = {p1, p2};
  auto failed = [&](I4 stage) { trace::failure(trace::stepHundred(stage, ier), "ISS106;"); };
  if (verbose) rt::writeFree(kOut, {" ENTREE DANS ISS106 : REPORT DE ", b, " SUR ", t, carried[0], carried[1]});
  I4 k = 0;
  if (istnas(k, t, ier) != 0) return failed(k106Record);
  I4 images[2] = {0, 0};
  for (I4 j = 0; j < 2; ++j) {
    iss118(b, b1, b2, carried[j], t, t1, t2, s0, m, 1, images[j], ier);
    if (ier != 0 || images[j] == 0) {
      if (ier == 0) ier = -1;
      return failed(k106Record);
    }
    wb::pnt(images[j]).I4PARE = k;
    // Each edge standing for the target on its piece gets a vertex for the image.
    I4 stage = 0;
    forStandingFor(t, [&](I4 x) {
      if (stage != 0 || x == b || pieceOf(x) != pieceOf(t)) return;
      I4 found = 0;
      if (istseq(images[j], x, found, ier) == 0) return;
      if (ier != 4) {
        stage = k106Seek;
        return;
      }
      I4 copy = 0;
      if (istnps(copy, images[j], ier) != 0) {
        stage = k106Record;
        return;
      }
      pushOnEdge(copy, x);
      wb::are(x).I2AZT = 1;
      if (settle.count != kSwitchedOff && !append(settle, x, kSettleGrowth)) {
        ier = ier::kAllocationRefused;
        stage = k106List;
      }
    });
    if (stage != 0) return failed(stage);
  }
  I4 s = 1, senseIer = 0;
  if (isgsns(pieceOf(t), extOf(images[0]), extOf(images[1]), s, senseIer) != 0) s = 1;
  AreRecord& n = wb::are(k);
  n.I4AEX1 = s == 1 ? images[0] : images[1];
  n.I4AEX2 = s == 1 ? images[1] : images[0];
  n.I2ASNS = 0;
  n.I4ANF = wb::are(t).I4ANF;
  n.I4ANL = wb::are(t).I4ANL;
  if (isFace(n.I4ANF) && n.I4ANL > 0 && n.I4ANL == wb::fac(n.I4ANF).I4FCOU && isLoop(n.I4ANL)) {
    LooRecord& loop = wb::loo(n.I4ANL);
    if (isEdge(loop.I4LAPR)) wb::are(loop.I4LAPR).I4APRC = k;
    n.I4ASUI = loop.I4LAPR;
    loop.I4LAPR = k;
  }
  made = k;
  if (verbose) rt::writeFree(kOut, {" ISS106 ARETE CREEE ", k, n.I4AEX1, n.I4AEX2, s});
}

void iss112(cI base, cI base1, cI base2, cI first, cI mode, I made, WorkArea& settle, I ier) {
  const bool verbose = debugLevel() == kVerbose;
  ier = 0;
  made = 0;
  const I4 b = base, t0 = first;
  if (verbose) rt::writeFree(kOut, {" ENTREE DANS ISS112 : REPORT DE ", b, " SUR ", t0});
  auto failed = [&](I4 stage) { trace::failure(trace::stepHundred(stage, ier), "ISS112;"); };
  std::vector<I4> ring{t0};
  twinsOf(t0, ring);
  for (const I4 x : ring) {
    I4 sense = 1;
    const AreRecord& xr = wb::are(x);
    if (isgsen(pieceOf(b), extOf(base1), extOf(base2), pieceOf(x), extOf(xr.I4AEX1), extOf(xr.I4AEX2), sense,
               ier) != 0) {
      if (ier == 0) ier = -1;
      return failed(k112Relative);
    }
    I4 n = 0;
    // Values, not fields: iss106 grows the edge table.
    const I4 bEnd1 = wb::are(b).I4AEX1, bEnd2 = wb::are(b).I4AEX2, xEnd1 = xr.I4AEX1, xEnd2 = xr.I4AEX2;
    iss106(b, base1, base2, bEnd1, bEnd2, x, xEnd1, xEnd2, sense, mode, n, settle, ier);
    if (ier != 0) return failed(k112Carry);
    wb::are(n).I4AEQU = wb::are(x).I4AEQU;
    wb::are(n).I4AJUM = wb::are(b).I4AJUM;
    wb::are(b).I4AJUM = n;
    if (x == t0) made = n;
  }
  if (verbose) rt::writeFree(kOut, {" FIN DE ISS112 "});
}

I4 iss109(cI carrier, cI first, cI last, I confusion, WorkArea& settle, I ier) {
  const bool verbose = debugLevel() == kVerbose;
  const I4 e = carrier, v = first, n = last;
  ier = 0;
  I4 c = confusion;
  auto failed = [&](I4 stage) {
    if (verbose) rt::writeFree(kOut, {" ENTREE DANS ISS109 KO", e, v, n, c});
    trace::failure(trace::stepHundred(stage, ier), "ISS109;");
    return I4(1);
  };
  const I4 cs = wb::are(c).I4AEX1, ce = wb::are(c).I4AEX2;
  if (inRing(n, ce)) return 0;

  // c deleted with its twins; the caller sees 0.
  auto eliminate = [&]() {
    if (verbose) rt::writeFree(kOut, {" ISS109 ELIMINATION D UNE CONFUSION DEGENEREE", c});
    if (!deleteWithTwins(c, ier)) return failed(k109Delete);
    confusion = 0;
    return I4(0);
  };
  bool flat = false;
  if (inRing(cs, ce)) {
    if (!degenerate(c, cs, ce, flat, ier)) return failed(k109Degenerate);
    if (flat) return eliminate();
  }
  I4 sense = 1;
  if (isgsns(pieceOf(c), extOf(cs), extOf(ce), sense, ier) != 0) return failed(k109Sense);
  if (sense != 1) {
    ier = 1;
    return failed(k109Against);
  }

  // A vertex of E at c's end beyond V.
  I4 beyond = 0, stage = 0;
  bool eliminated = false;
  forRing(ce, true, [&](I4 q) {
    if (edgeOf(q) != e) return true;
    if (q == v || extOf(q) == extOf(v)) {
      if (!degenerate(c, cs, ce, flat, ier)) {
        stage = k109Degenerate;
        return false;
      }
      eliminated = flat;
      return !flat;
    }
    I4 s = 1;
    if (isgsns(pieceOf(e), extOf(v), extOf(q), s, ier) != 0) {
      stage = k109Sense;
      return false;
    }
    if (s == 1) {
      beyond = q;
      return false;
    }
    return true;
  });
  if (stage != 0) return failed(stage);
  if (eliminated) return eliminate();

  if (beyond == 0) {
    // c runs backwards from V: a stretch of E shorter than TOL(1) merges V's ring with it.
    if (inRing(wb::are(c).I4APPR, n)) return 0;
    bool merged = false;
    forRing(ce, true, [&](I4 q) {
      if (edgeOf(q) != e) return true;
      if (q != v && extOf(q) != extOf(v)) {
        I4 s = 1;
        if (isgsns(pieceOf(e), extOf(v), extOf(q), s, ier) != 0) {
          stage = k109Sense;
          return false;
        }
        if (s != -1) return true;
      }
      if (!degenerate(e, q, v, flat, ier)) {
        stage = k109Degenerate;
        return false;
      }
      if (!flat) return true;
      if (verbose) rt::writeFree(kOut, {" ISS109 TRONCON DEGENERE ", e, q, v});
      if (isbchs(v, q, ier) != 0) {
        stage = k109Merge;
        return false;
      }
      merged = true;
      return false;
    });
    if (stage != 0) return failed(stage);
    if (merged) {
      ier = kMergedBackwards;
      return 0;
    }
    ier = 1;
    return failed(k109NoVertex);
  }

  // c runs from V to `beyond`, past N: cut it and its twins at N's image.
  const I4 q = beyond;
  if (inRing(v, n)) return 0;
  if (verbose) {
    rt::writeFree(kOut, {" ENTREE DANS ISS109 ", " ARETE ", e, " DE VD ", v, " A VF ", n, " REPORT SUR ", c});
    rt::writeFree(kOut, {" ***** VRAIE SITUATION PATHOLOGIQUE *****"});
  }
  I4 relative = 1;
  if (isgsen(pieceOf(e), extOf(v), extOf(q), pieceOf(c), extOf(cs), extOf(ce), relative, ier) != 0) {
    if (ier == 0) ier = -1;
    return failed(k109Relative);
  }
  I4 k1 = 0, k2 = 0;
  iss106(e, v, q, v, n, c, cs, ce, relative, 0, k1, settle, ier);
  if (ier != 0) return failed(k109Carry);
  wb::are(k1).I4AJUM = k1;
  wb::are(k1).I4AEQU = e;
  iss106(e, v, q, n, q, c, cs, ce, relative, 0, k2, settle, ier);
  if (ier != 0) return failed(k109Carry);
  wb::are(k2).I4AJUM = k2;
  wb::are(k2).I4AEQU = e;
  I4 t = 0;
  const I4 after = wb::are(c).I4AJUM;
  if (after != 0 && after != c) {
    // c leaves its twin ring; its former successor heads what is left of it.
    I4 previous = after;
    for (I4 steps = 0; isEdge(previous) && wb::are(previous).I4AJUM != c && steps < wb::areTable().NBX; ++steps)
      previous = wb::are(previous).I4AJUM;
    if (isEdge(previous) && wb::are(previous).I4AJUM == c) wb::are(previous).I4AJUM = after;
    wb::are(c).I4AJUM = c;
    t = after;
    I4 made = 0;
    iss112(k1, cs, ce, t, 0, made, settle, ier);
    if (ier != 0) return failed(k109FirstPart);
    iss112(k2, cs, ce, t, 0, made, settle, ier);
    if (ier != 0) return failed(k109SecondPart);
  }
  if (t != 0) {
    if (!deleteWithTwins(t, ier)) return failed(k109Delete);
  }
  if (istdas(c, ier) != 0) return failed(k109Delete);
  confusion = k1;
  return 0;
}

}  // extern "C"
