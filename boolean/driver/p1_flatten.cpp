// The first treatments of the disconnection analysis: dead ends whose edge runs along
// other edges of its operand dropped (flattenings, iss172); a dead-end cutting edge removed
// when it is degenerate or its free end lies outside its face (iss173); a merge tried at
// the dead end and then at the other end of its edge (iss174); and two search helpers,
// whether two edges or two vertices are one (iss183) and the position of a vertex in the
// DeadEndList (ispath).

#include "boolean/driver/closing.h"

namespace {

using namespace closing;

constexpr I4 kNotAtAnEnd = 4712;

// The weight of an edge in an equivalence ring: 2 for a cutting edge of its face, else 1.
I4 weight(I4 e) { return isCuttingEdge(e) ? 2 : 1; }

}  // namespace

extern "C" {

I4 ispath(cV list, cI count, cI key, I index, I ier) {
  ier = 0;
  index = 0;
  const auto* entries = static_cast<const DeadEnd*>(list);
  for (I4 k = 1; k <= count; ++k) {
    if (entries[k - 1].vertex == key) {
      index = k;
      break;
    }
  }
  return 0;
}

I4 iss183(cI a, cI b, cI type, I result, I ier) {
  result = 0;
  if (type != 2 && type != 3) {
    ier = kNotAtAnEnd;
    trace::failure(kNotAtAnEnd, "ISS183  ");
    return 1;
  }
  ier = 0;
  result = (type == 2 ? inEquivalenceRingOf(a, b) : inRingOf(a, b)) ? 1 : 0;
  return 0;
}

I4 iss172(WorkArea& list, I removed, I ier) {
  const I4 debug = debugLevel();
  ier = 0;
  removed = 0;
  if (debug == 2) {
    stars(34);
    rt::writeFree(6, {" ISS172 ANALYSE DES APLATISSEMENTS"});
    stars(34);
  }
  if (list.handle == 0) return 0;
  const I4 start = list.count;
  for (I4 i = 1; i <= list.count;) {
    const DeadEnd d = deadEnd(list, i);
    const I4 e = isPoint(d.vertex) ? wb::pnt(d.vertex).I4PARE : 0;
    if (debug == 2)
      rt::write(6, "(A,I5,A,I5,A,I3)", {" L ARETE ", e, " EST UNE IMPASSE EN SON EXTREMITE ", d.vertex, " DE TYPE ", d.type});
    I4 sums[2] = {};
    if (isEdge(e) && wb::are(e).I4ANL >= 1) {
      sums[markOf(e) == 1 ? 0 : 1] += weight(e);
      walkEdgeRing(e, equivalenceLink, [&](I4 x) {
        sums[markOf(x) == 1 ? 0 : 1] += weight(x);
        return true;
      });
    }
    if (sums[0] >= 3 || sums[1] >= 3) {
      if (iss170(work::word(list.table(), 1), list.count, d.vertex, ier) != 0) {
        trace::failure(trace::stepHundred(1, ier), "ISS172  ");
        return 1;
      }
      if (debug == 2)
        rt::write(6, "(A,I5,A,I5,A,I3)", {" L ARETE ", e, " IMPASSE SUPPRIMEE EN SON EXTREMITE ", d.vertex, " DE TYPE ", d.type});
      continue;
    }
    ++i;
  }
  removed = start - list.count;
  return 0;
}

I4 iss173(cI vertex, cI edge, WorkArea& list, I result, I ier) {
  const I4 p = vertex, e = edge;
  const I4 debug = debugLevel();
  result = 0;
  ier = 0;
  if (debug == 2) {
    stars(34);
    rt::writeFree(6, {" ISS173 ANALYSE DES APLATISSEMENTS"});
    stars(34);
  }
  if (!isEdge(e) || wb::are(e).I4ANL < 1) return 0;
  auto failed = [&] {
    trace::failure(ier, "ISS173  ");
    return 1;
  };
  auto remove = [&] {
    if (removeWithRings(e, ier) != Removal::Done) return false;
    unlist(list, p);
    return true;
  };
  I4 degenerate = 0, own = 0;
  if (istdgn(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, booleanTolerance(), 0, degenerate, own) != 0 || own != 0)
    degenerate = 0;
  if (degenerate == 1) {
    result = 1;
    return remove() ? 0 : failed();
  }
  if (!isCuttingEdge(e)) return 0;
  bool outside = false;
  if (!outsideOwnFace(e, listed(list, wb::are(e).I4AEX1) != 0, listed(list, wb::are(e).I4AEX2) != 0, outside, ier))
    return failed();
  if (!outside) return 0;
  result = 2;
  return remove() ? 0 : failed();
}

I4 iss174(cI vertex, cI edge, WorkArea& list, I result, WorkArea* scratch, I ier) {
  const I4 p = vertex, e = edge;
  const I4 debug = debugLevel();
  ier = 0;
  result = 0;
  if (debug == 2) {
    stars(34);
    rt::writeFree(6, {" ISS174 ANALYSE DES APLATISSEMENTS"});
    stars(34);
  }
  auto failed = [&](I4 step, I4 code) {
    ier = code;
    trace::failure(trace::stepHundred(step, ier), "ISS174  ");
    return 1;
  };
  I4 merged = 0, own = 0;
  iss176(p, list, merged, scratch, own);
  if (merged < 1) {
    if (!isEdge(e)) return failed(1, kNotAtAnEnd);
    I4 atFirst = 0, atSecond = 0;
    if (iss183(p, wb::are(e).I4AEX1, 3, atFirst, ier) != 0) return failed(2, ier);
    if (atFirst == 0 && iss183(p, wb::are(e).I4AEX2, 3, atSecond, ier) != 0) return failed(3, ier);
    if (atFirst == 0 && atSecond == 0) return failed(1, kNotAtAnEnd);
    const I4 q = atFirst != 0 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1;
    own = 0;
    iss176(q, list, merged, scratch, own);
  }
  if (debug == 2 && merged >= 1)
    rt::writeFree(6, {merged == 1 ? " ISS174 MERGE EFFECTUE SANS DECOUPE:" : " ISS174 MERGE EFFECTUE AVEC DECOUPE:", p});
  result = merged >= 1 ? 1 : 0;
  return 0;
}

}  // extern "C"
