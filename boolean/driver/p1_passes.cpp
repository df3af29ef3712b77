// The per-face passes over the cutting edges of phase 1: edges laid twice removed and
// edges that meet marked (iss130, with iss133 and iss134), cutting edges cut at their
// pending vertices into twinned pieces (iss131), equivalence rings turned into twin rings
// (iss132).

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "boolean/driver/boxpairs.h"
#include "boolean/driver/driver.h"
#include "shared/facelists.h"
#include "boolean/driver/phase1.h"
#include "boolean/driver/state.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr R4 kFar = 1e20f;

bool exists(I4 e) { return wb::exists(Entity::ARE, e); }
bool hasFace(I4 e) { return exists(e) && wb::are(e).I4ANF > 0 && wb::exists(Entity::FAC, wb::are(e).I4ANF); }

// The faces of a list whose loop of cutting edges has a first edge; visit(face).
template <class Visit>
bool forEachCuttingFace(const OperandFaceList& list, Visit&& visit) {
  // Position 0 starts the list, and issz02 is handed position as both the place to leave and the
  // place reached. A false result means that visit stopped the walk; a list that ends early, or
  // has no face with cutting edges, still gives true.
  I4 position = 0, entry = 0;
  for (I4 n = 0; n < list.count && issz02(list, position, position, entry) == 0; ++n) {
    const I4 face = facelist::entry(entry).face;
    if (p1::firstCutting(face) == 0) continue;
    if (!visit(face)) return false;
  }
  return true;
}

// Still in the face's cutting loop.
bool inCuttingLoop(I4 e, I4 face) {
  // Existence is tested first so that the record of a deleted edge is not read. The final test for
  // a non-zero I4ANL keeps an edge without a loop from matching a face whose cuttingLoop is 0.
  return exists(e) && wb::are(e).I4ASUI != -1 && wb::are(e).I4ANL == p1::cuttingLoop(face) &&
         wb::are(e).I4ANL != 0;
}

// The edge a walk goes on with after deleting edges: `after` while it is still in the
// face's cutting loop, else the loop's first edge.
I4 resume(I4 after, I4 face) { return inCuttingLoop(after, face) ? after : p1::firstCutting(face); }

// Steps in the trace: 1 the meeting test istxaa, 2 the sorting or carrying over of pending
// vertices, 3 a deletion, 4 iss133, 5 iss134.
void fail130(I4 step, I4 ier) { trace::failure(trace::stepHundred(step, ier), "ISS130;"); }

}  // namespace

extern "C" {

// Finds the edge q that this cutting edge comes from, then returns the volume of q's face and a
// box that bounds where the cutting edge can lie. When q or its face is absent the call still
// succeeds, with volume 0 and the unbounded box set here, so that iss130 does not exclude the edge
// by volume. kind may already be 1 in that case.
I4 iss133(cI edge, I kind, R4* box, I volume, I ier) {
  ier = 0;
  volume = 0;
  for (int k = 0; k < 3; ++k) {
    box[2 * k] = -kFar;
    box[2 * k + 1] = kFar;
  }
  kind = 0;
  if (!exists(edge)) return 0;
  const AreRecord& a = wb::are(edge);
  I4 q = 0;
  // An equivalent of the edge's own comes first, then that of a face-less twin; both give kind 1.
  // A twin that has a face is itself taken as q, with kind 0, and iss130 then leaves iss134 out
  // for the pair.
  if (a.I4AEQU != 0) {
    q = a.I4AEQU;
    kind = 1;
  } else if (exists(a.I4AJUM)) {
    const I4 t = a.I4AJUM;
    if (wb::are(t).I4ANF == 0) {
      q = wb::are(t).I4AEQU;
      kind = 1;
    } else {
      q = t;
      kind = 0;
    }
  }
  if (q == 0 || !hasFace(q)) return 0;
  const I4 face = wb::are(q).I4ANF;
  const I4 domain = wb::fac(face).I4FDOM;
  volume = wb::exists(Entity::DOM, domain) ? wb::dom(domain).I4DVO : 0;
  XyzRecord xyz{};
  VuvBox uv{};
  auto failed = [&] {
    if (ier == 0) ier = ier::kMissingOrWrongType;
    trace::failure(trace::stepHundred(1, ier), "ISS133;");
    return 1;
  };
  if (istvxy(face, 1, xyz, uv, ier) != 0 || ier != 0) return failed();
  std::array<R4, 6> b{xyz.xmin, xyz.xmax, xyz.ymin, xyz.ymax, xyz.zmin, xyz.zmax};
  const I4 qt = wb::are(q).I4AJUM;
  // With q on two faces the edge is confined to both, so the boxes are intersected: x ranges 0..10
  // and 4..20 give 4..10. Disjoint ranges such as 0..3 and 5..9 give 5..3, a minimum above the
  // maximum. The test against edge matters for kind 0, where q's twin can be the edge itself.
  if (qt != 0 && qt != edge && hasFace(qt)) {
    XyzRecord other{};
    if (istvxy(wb::are(qt).I4ANF, 1, other, uv, ier) != 0 || ier != 0) return failed();
    const std::array<R4, 6> o{other.xmin, other.xmax, other.ymin, other.ymax, other.zmin, other.zmax};
    for (int k = 0; k < 3; ++k) {
      b[2 * k] = std::max(b[2 * k], o[2 * k]);
      b[2 * k + 1] = std::min(b[2 * k + 1], o[2 * k + 1]);
    }
  }
  std::copy(b.begin(), b.end(), box);
  return 0;
}

// Tells whether a and b are the same cut laid twice: 0 no, 1 drop a, 2 drop b. Their source edges
// must be twins, and the two ends of a must be equivalent to the two different ends of b, in
// either order. A missing source gives 0, and the function reports no errors of its own.
I4 iss134(cI a, cI b, I answer, I ier) {
  ier = 0;
  answer = 0;
  // The edge an edge stands for: its equivalent (kind 1), or its face-less twin's (kind 2).
  auto source = [](I4 e, I4& kind) -> I4 {
    if (!exists(e)) return 0;
    const AreRecord& r = wb::are(e);
    if (r.I4AEQU != 0) return kind = 1, r.I4AEQU;
    if (!exists(r.I4AJUM) || wb::are(r.I4AJUM).I4ANF != 0) return 0;
    return kind = 2, wb::are(r.I4AJUM).I4AEQU;
  };
  I4 kindA = 0, kindB = 0;
  const I4 ra = source(a, kindA), rb = source(b, kindB);
  // Only the link from ra to rb is tested, not the one back. Since rb is non-zero, an ra without a
  // twin cannot match.
  if (ra != 0 && rb != 0 && exists(ra) && wb::are(ra).I4AJUM == rb) {
    const I4 b1 = wb::are(b).I4AEX1, b2 = wb::are(b).I4AEX2;
    std::array<I4, 2> mark{0, 0};
    bool clash = false;
    const std::array<I4, 2> ends{wb::are(a).I4AEX1, wb::are(a).I4AEX2};
    for (int k = 0; k < 2 && !clash; ++k) {
      const I4 p = ends[std::size_t(k)];
      if (!wb::exists(Entity::PNT, p)) continue;
      // Walks the equivalence ring of one end of a and notes which end of b it contains. The walk
      // stops back at p, at a record that does not exist, or after NBX steps, so a broken ring
      // cannot hold it.
      I4 q = wb::pnt(p).I4PEQU;
      for (I4 n = 0; n < wb::pntTable().NBX && q != p && wb::exists(Entity::PNT, q); ++n) {
        for (const auto& [end, value] : {std::pair{b1, 1}, std::pair{b2, 2}}) {
          if (q != end) continue;
          // An end of a that reaches both ends of b, as when b is closed on one point, leaves the
          // pairing undecided; the answer then stays 0 and both edges are kept.
          if (mark[std::size_t(k)] != 0) clash = true;
          mark[std::size_t(k)] = value;
        }
        q = wb::pnt(q).I4PEQU;
      }
    }
    // Marks 1,2 mean the same direction and 2,1 the opposite one; 1,1 would put both ends of a at
    // one end of b and is refused. Of the two edges, the one whose source came through a face-less
    // twin goes if the other has a direct equivalent; otherwise b goes.
    if (!clash && ((mark[0] == 1 && mark[1] == 2) || (mark[0] == 2 && mark[1] == 1)))
      answer = kindA == 2 && kindB == 1 ? 1 : 2;
  }
  if (p1::debugLevel() >= 2) rt::writeFree(p1::kOut, {" ISS134", a, b, answer});
  return 0;
}

I4 iss130(cI volume, const OperandFaceList& list, WorkArea* pending, WorkArea* scratch, WorkArea& table, I ier) {
  ier = 0;
  const R8 tol = bd::booleanTolerance();
  if (p1::debugLevel() >= 2) {
    p1::stars();
    rt::writeFree(p1::kOut, {" ENTREE DANS ISS130"});
    p1::stars();
  }
  // One cutting edge and what iss133 answers for it.
  struct Row {
    I4 edge, kind, volume;
  };
  std::vector<Row> rows;
  std::vector<p1::Box6> boxes;
  std::vector<std::uint8_t> taken;
  p1::MeetingBoxes meeting;
  const bool ok = forEachCuttingFace(list, [&](I4 face) {
    const I4 first = p1::firstCutting(face);
    // A single cutting edge has no partner, and the face is left before all three steps, not just
    // the first.
    if (p1::nextCutting(first) == 0) return true;
    // Limits every walk below, so that restarts after deletions or a damaged chain cannot run on
    // endlessly. Reaching the limit ends the walk without an error.
    const I4 bound = 4 * wb::areTable().NBX + 4;
    // Volume 0 from the caller switches the filter off, and an edge whose own volume is unknown
    // (0) is never filtered out.
    auto outside = [&](I4 v) { return volume != 0 && v != volume && v != 0; };
    using p1::Box6;
    // 1. Pairs of cutting edges: each edge a against the edges after it whose boxes meet
    // a's.  The edges from a on, their iss133 answers and the pairs that meet are taken once
    // and serve until an edge is deleted; after a deletion within a's pass the rest of the
    // pass walks the loop and asks iss133 again.
    enum class Step { Kept, DroppedA, DroppedB, Failed };
    // The duplicate test runs before the intersection, because a dropped edge needs no meeting
    // test. Kept means that both edges still exist, whether or not they were found to meet; after
    // the two Dropped results the caller's saved successors must be checked before use.
    auto pair = [&](I4 a, I4 kindA, I4 b, I4 kindB) {
      I4 answer = 0;
      if (kindA == 1 && kindB == 1 && iss134(a, b, answer, ier) != 0) return fail130(5, ier), Step::Failed;
      if (answer == 1) return p1::deleteWithTwins(a, ier) ? Step::DroppedA : (fail130(3, ier), Step::Failed);
      if (answer == 2) return p1::deleteWithTwins(b, ier) ? Step::DroppedB : (fail130(3, ier), Step::Failed);
      I4 found = 0;
      if (istxaa(a, b, found, 2, tol, tol, scratch + 3, &table, ier) != 0 || ier != 0) {
        if (ier == 0) ier = ier::kMissingOrWrongType;
        return fail130(1, ier), Step::Failed;
      }
      if (found != 0) wb::are(a).I2AZT = wb::are(b).I2AZT = 1;
      return Step::Kept;
    };
    auto take = [&](I4 from) {
      rows.clear();
      for (I4 e = from, n = 0; e != 0 && n < bound; ++n, e = p1::nextCutting(e)) rows.push_back(Row{e, 0, 0});
      boxes.resize(rows.size());
      taken.resize(rows.size());
      for (std::size_t k = 0; k < rows.size(); ++k) {
        if (iss133(rows[k].edge, rows[k].kind, boxes[k].data(), rows[k].volume, ier) != 0) return fail130(4, ier), false;
        // An edge of another volume keeps its row and is only marked as not taken. The rows thus
        // stay in step with the loop, which the test of rows[i + 1] against a relies on.
        taken[k] = outside(rows[k].volume) ? 0 : 1;
      }
      meeting.build(boxes, taken);
      return true;
    };
    bool fresh = false;
    std::size_t i = 0;
    I4 a = first;
    for (I4 steps = 0; a != 0 && steps < bound; ++steps) {
      // The stored rows are reused only if nothing was deleted and the next row really is a;
      // otherwise they are taken again from a on. With loop 5, 8, 9, 12 and a = 5, i goes 0, 1, 2
      // as long as all edges are kept.
      if (fresh && i + 1 < rows.size() && rows[i + 1].edge == a) {
        ++i;
      } else {
        if (!take(a)) return false;
        fresh = true;
        i = 0;
      }
      // Read before any comparison, since deleting a destroys its link to the next edge.
      const I4 afterA = p1::nextCutting(a);
      if (afterA == 0) break;
      const Row rowA = rows[i];
      const Box6 boxA = boxes[i];
      I4 nextA = afterA;
      if (!outside(rowA.volume)) {
        I4 b = 0;  // where the walk goes on after a deletion
        I4 inner = 0;
        for (const I4 j : meeting.after(i)) {
          const I4 edge = rows[std::size_t(j)].edge;
          const I4 afterB = p1::nextCutting(edge);
          const Step s = pair(a, rowA.kind, edge, rows[std::size_t(j)].kind);
          if (s == Step::Failed) return false;
          if (s == Step::Kept) continue;
          fresh = false;
          if (s == Step::DroppedA) {
            nextA = resume(afterA, face);
          } else {
            // The stored pairs are stale from here, so the walk below finishes a's pass on the
            // live loop. With loop 5, 8, 9, 12 and a = 5, dropping 9 gives b = 12 and inner = 2;
            // the next pass then takes new rows from 8: 8 and 12.
            b = inCuttingLoop(afterB, face) ? afterB : 0;
            inner = j - I4(i);
          }
          break;
        }
        for (; b != 0 && inner < bound; ++inner) {
          const I4 afterB = p1::nextCutting(b);
          Box6 boxB{};
          I4 kindB = 0, volB = 0;
          if (iss133(b, kindB, boxB.data(), volB, ier) != 0) return fail130(4, ier), false;
          I4 nextB = afterB;
          // The same two filters that the stored pairs went through, by volume and by box, now
          // applied to answers asked for one edge at a time.
          if (!outside(volB) && p1::boxesMeet(boxA, boxB)) {
            const Step s = pair(a, rowA.kind, b, kindB);
            if (s == Step::Failed) return false;
            if (s == Step::DroppedA) {
              nextA = resume(afterA, face);
              break;
            }
            if (s == Step::DroppedB) {
              b = inCuttingLoop(afterB, face) ? afterB : 0;
              continue;
            }
          }
          b = nextB;
        }
      }
      a = inCuttingLoop(nextA, face) ? nextA : 0;
    }
    // 2. Pending vertices sorted; an edge left degenerate deleted with its twins.
    I4 e = p1::firstCutting(face);
    for (I4 steps = 0; e != 0 && steps < bound; ++steps) {
      const I4 after = p1::nextCutting(e);
      // I4APPR heads the chain of pending vertices; an edge without any is passed over, both here
      // and in the next step. The sort must come before the carrying over, so that twins receive
      // no vertices from an edge that is about to be deleted as degenerate.
      if (wb::are(e).I4APPR > 0) {
        std::int8_t flag = 0;
        if (isttrs(e, tol, scratch, flag, ier) != 0 || ier != 0) {
          if (ier == 0) ier = ier::kMissingOrWrongType;
          return fail130(2, ier), false;
        }
        if ((flag & 1) != 0) {
          if (!p1::deleteWithTwins(e, ier)) return fail130(3, ier), false;
          e = inCuttingLoop(after, face) ? after : 0;
          continue;
        }
      }
      e = after;
    }
    // 3. What is left carried over to the twins.
    e = p1::firstCutting(face);
    for (I4 steps = 0; e != 0 && steps < bound; ++steps) {
      const I4 after = p1::nextCutting(e);
      if (wb::are(e).I4APPR > 0) {
        I4 edge = e;
        bd::seam().twinVertices(edge, pending, scratch, ier);
        if (ier != 0) return fail130(2, ier), false;
      }
      e = inCuttingLoop(after, face) ? after : 0;
    }
    return true;
  });
  return ok ? 0 : 1;
}

// Brings every cutting edge into a form iss132 can convert: equivalence rings that link twins,
// with the former equivalent parked in IAZT. An edge without pending vertices joins its twin's
// ring as it is; one with pending vertices is replaced by new pieces, on its twin too, and both
// originals are deleted.
I4 iss131(const OperandFaceList& list, WorkArea* pending, I ier) {
  ier = 0;
  const R8 tol = bd::booleanTolerance();
  const bool loud = p1::debugLevel() >= 2;
  // Steps in the trace: 1 a new edge, 2 a new point, 3 an error of istseq, 4 and 5 no vertex on
  // the twin for the first or second end of a piece, 6 a deletion, 7 the rings, 8 the direction, 9
  // the sort.
  auto failed = [&](I4 step) {
    if (ier == 0) ier = ier::kMissingOrWrongType;
    trace::failure(trace::stepHundred(step, ier), "ISS131;");
    return false;
  };
  if (loud) {
    p1::stars();
    rt::writeFree(p1::kOut, {" ENTREE DANS ISS131"});
    p1::stars();
  }
  // 16-bit code fields a piece takes from its edge.
  auto copyCodes = [](AreRecord& to, const AreRecord& from) {
    to.I2CODE = from.I2CODE;
    to.I2AIND = from.I2AIND;
    to.I2AMOD = from.I2AMOD;
    to.I2AOK = from.I2AOK;
  };
  const bool ok = forEachCuttingFace(list, [&](I4 face) {
    const I4 bound = 4 * wb::areTable().NBX + 4;
    I4 e = p1::firstCutting(face);
    for (I4 steps = 0; e != 0 && steps < bound; ++steps) {
      // Read before e can be deleted. New pieces go to the front of the loop, so following s does
      // not run into them; only a restart from the first edge does.
      const I4 s = p1::nextCutting(e);
      if (loud) rt::writeFree(p1::kOut, {" ISS131 EXAMEN DE L ARETE", e});
      std::int8_t flag = 0;
      if (isttrs(e, tol, pending, flag, ier) != 0 || ier != 0) return failed(9);
      AreRecord& ae = wb::are(e);
      if (ae.I4APPR <= 0) {
        // No piece: e put into its twin's equivalence ring.
        const bool alone = ae.I4AEQU == 0;
        // An edge that is its own twin but still points to an equivalent has that pointer parked
        // and becomes a ring of one. With e = 7, I4AJUM 7 and I4AEQU 3, the result is IAZT 3 and
        // I4AEQU 7, the same shape as an untwinned piece below.
        const bool selfTwin = ae.I4AEQU > 0 && ae.IAZT == 0 && ae.I4AJUM == e;
        const I4 t = selfTwin ? e : ae.I4AJUM;
        if ((alone || selfTwin) && exists(t)) {
          AreRecord& at = wb::are(t);
          if (at.I4AEQU == 0) {
            at.I4AEQU = e;
          } else if (at.IAZT == 0) {
            at.IAZT = at.I4AEQU;
            at.I4AEQU = e;
          } else {
            // Here t is already in a ring, so e goes in between its last member and t. With ring
            // 4, 9 and t = 4, e = 6: the last member is 9, and the ring becomes 4, 9, 6.
            I4 m = t;
            for (I4 n = 0; n < wb::areTable().NBX && exists(m) && wb::are(m).I4AEQU != t; ++n) m = wb::are(m).I4AEQU;
            if (exists(m) && wb::are(m).I4AEQU == t) wb::are(m).I4AEQU = e;
          }
          wb::are(e).I4AEQU = t;
        }
        bd::seam().rings(e, e, pending, ier);
        if (ier != 0) return failed(7);
      } else {
        const I4 t = ae.I4AJUM;
        const bool twin = t > 0 && t != e && exists(t) && wb::are(t).I4ANL >= 0;
        if (loud) {
          if (twin)
            rt::writeFree(p1::kOut, {" ISS131 IARE A UNE JUMELLE", t});
          else
            rt::writeFree(p1::kOut, {" ISS131 IARE N A PAS DE JUMELLE"});
        }
        if (ae.I4AEX1 != ae.I4AEX2) {
          // The pieces (v, w) from e's first end through its pending vertices to its second.
          std::vector<I4> points{ae.I4AEX1};
          for (I4 p = ae.I4APPR, n = 0; p > 0 && wb::exists(Entity::PNT, p) && n < wb::pntTable().NBX; ++n) {
            points.push_back(p);
            p = wb::pnt(p).I4PSUI;
          }
          points.push_back(ae.I4AEX2);
          const I4 loop = p1::cuttingLoop(face);
          for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const I4 v = points[k], w = points[k + 1];
            if (loud) rt::writeFree(p1::kOut, {" ISS131 EXAMEN DU TRONCON", v, w});
            I4 n = 0, va = 0, vb = 0;
            if (istnas(n, e, ier) != 0) return failed(1);
            // Each piece gets point records of its own, even where two pieces touch, because a
            // point names a single edge in I4PARE. Three pieces therefore need six new points, and
            // six more on the twin.
            if (istnps(va, v, ier) != 0 || istnps(vb, w, ier) != 0) return failed(2);
            wb::pnt(va).I4PARE = wb::pnt(vb).I4PARE = n;
            p1::putFirst(n, face, loop);
            AreRecord& an = wb::are(n);
            an.I4AEX1 = va;
            an.I4AEX2 = vb;
            an.I2ASNS = 0;
            copyCodes(an, wb::are(e));
            // I4AEQU is about to carry the ring between the piece and its twin, so e's equivalent
            // is kept in IAZT until iss132 moves it back.
            an.IAZT = wb::are(e).I4AEQU;
            if (!twin) {
              an.I4AJUM = n;
              an.I4AEQU = n;
              if (loud) rt::writeFree(p1::kOut, {" ISS131 PAS DE JUMELLE"});
            } else {
              I4 t2 = 0, qa = 0, qb = 0, ta = 0, tb = 0;
              if (istnas(t2, t, ier) != 0) return failed(1);
              const I4 ra = istseq(v, t, qa, ier);
              // Code 4 from istseq is let through, as the vertex returned decides: qa or qb equal
              // to 0 is the failure. A tolerated code is cleared once both ends are found, so it
              // does not reach the caller as an error.
              if (ra != 0 && ier != 4) return failed(3);
              if (qa == 0) return ier = ier != 0 ? ier : 4, failed(4);
              const I4 rb = istseq(w, t, qb, ier);
              if (rb != 0 && ier != 4) return failed(3);
              if (qb == 0) return ier = ier != 0 ? ier : 4, failed(5);
              ier = 0;
              if (istnps(ta, qa, ier) != 0 || istnps(tb, qb, ier) != 0) return failed(2);
              wb::pnt(ta).I4PARE = wb::pnt(tb).I4PARE = t2;
              // v and w follow the order along e, which need not be the order along the twin's
              // I4AZM. Sense 1 keeps ta before tb; any other value swaps the ends.
              I4 sense = 0;
              AreRecord& a2 = wb::are(t2);
              if (isgsns(a2.I4AZM, wb::pnt(ta).I4PEXT, wb::pnt(tb).I4PEXT, sense, ier) != 0) return failed(8);
              a2.I4AEX1 = sense == 1 ? ta : tb;
              a2.I4AEX2 = sense == 1 ? tb : ta;
              const AreRecord& tw = wb::are(t);
              // Only a twin in an existing loop has its piece chained there. Otherwise, as with a
              // face-less twin whose I4ANL is 0, the face and loop numbers are just copied.
              if (tw.I4ANL > 0 && wb::exists(Entity::LOO, tw.I4ANL)) {
                p1::putFirst(t2, tw.I4ANF, tw.I4ANL);
              } else {
                a2.I4ANF = tw.I4ANF;
                a2.I4ANL = tw.I4ANL;
              }
              a2.I2ASNS = 0;
              copyCodes(a2, tw);
              a2.IAZT = tw.I4AEQU;
              // The two pieces are linked both as twins and as an equivalence ring of two, the
              // form that the uncut branch also produces and iss132 expects.
              wb::are(n).I4AJUM = t2;
              wb::are(n).I4AEQU = t2;
              a2.I4AJUM = n;
              a2.I4AEQU = n;
              if (loud) rt::writeFree(p1::kOut, {" ISS131 TRONCON JUMEAU", t2, a2.I4AEX1, a2.I4AEX2, t});
            }
            if (loud) rt::writeFree(p1::kOut, {" ISS131 NOUVELLE ARETE", n, va, vb, e});
            bd::seam().rings(n, e, pending, ier);
            if (ier != 0) return failed(7);
          }
        }
        // The cut edge (or one whose two ends are one record) and its twin deleted.
        if (twin && istdas(t, ier) != 0) return failed(6);
        if (istdas(e, ier) != 0) return failed(6);
      }
      // The end of the loop ends the face; a successor deleted or moved meanwhile starts the
      // loop again.
      if (s == 0) break;
      e = inCuttingLoop(s, face) ? s : p1::firstCutting(face);
    }
    return true;
  });
  if (loud) {
    p1::stars();
    rt::writeFree(p1::kOut, {" SORTIE DE ISS131"});
    p1::stars();
  }
  return ok ? 0 : 1;
}

// Rings that contain a parked equivalent (IAZT set, as iss131 leaves them) become rings through
// I4AJUM, and I4AEQU gets the parked edge back. On entry ier is also a switch: -1 restricts the
// work to the first list. No edge is created or deleted here, so the walks need no restart.
I4 iss132(const OperandFaceList* lists, WorkArea& flags, I ier) {
  const bool firstOnly = ier == -1;
  ier = 0;
  const bool loud = p1::debugLevel() >= 2;
  const I4 records = wb::areTable().NBX;
  // One byte per edge record, while capacity counts words of 8 bytes: 17 records need 3 words. An
  // area that is large enough is reused, and so has to be cleared on each call.
  if (flags.handle == 0 || flags.capacity < (records + 7) / 8) {
    if (!work::allocateWords(flags.table(), std::max({records, 2 * flags.capacity, I4(1)}))) {
      ier = ier::kAllocationRefused;
      trace::failure(trace::stepHundred(1, ier), "ISS132;");
      return 1;
    }
  }
  auto* flag = reinterpret_cast<std::uint8_t*>(work::word(flags.table(), 1));
  crcmac(flag, flags.capacity * 8, 0);
  auto set = [&](I4 e) {
    if (e >= 1 && e <= records) flag[e - 1] = 1;
  };
  auto isSet = [&](I4 e) { return e >= 1 && e <= records && flag[e - 1] != 0; };
  if (loud) {
    p1::stars();
    rt::writeFree(p1::kOut, {" ENTREE DANS ISS132"});
    p1::stars();
  }
  // The members of r's equivalence ring from r up to e (not included); empty when e is not
  // reached.
  auto upTo = [&](I4 r, I4 e) {
    std::vector<I4> m;
    for (I4 x = r, n = 0; exists(x) && n < records; ++n) {
      if (x == e) return m;
      m.push_back(x);
      x = wb::are(x).I4AEQU;
      if (x == r) break;
    }
    return std::vector<I4>{};
  };
  for (int l = 0; l < (firstOnly ? 1 : 2); ++l) {
    forEachCuttingFace(lists[l], [&](I4 face) {
      I4 e = p1::firstCutting(face);
      for (I4 steps = 0; e != 0 && steps <= records; ++steps, e = p1::nextCutting(e)) {
        // Members of one ring can lie in the cutting loops of several faces. The flag makes each
        // ring be handled once, which matters because a converted ring no longer has its I4AEQU
        // links.
        if (isSet(e)) continue;
        AreRecord& ae = wb::are(e);
        const I4 r = ae.I4AEQU;
        if (r == 0) continue;
        // A single member with IAZT set is enough to convert the whole ring. If none has it, the
        // members are flagged and their links left as they are.
        bool convert = ae.IAZT != 0;
        if (!convert) {
          if (r == e) continue;
          for (I4 x = r, n = 0; exists(x) && x != 0 && n < records; ++n) {
            if (wb::are(x).IAZT != 0) {
              convert = true;
              break;
            }
            x = wb::are(x).I4AEQU;
            if (x == e || x == r) break;
          }
          if (!convert) {
            for (I4 x = r, n = 0; exists(x) && x != e && n < records; ++n) {
              set(x);
              x = wb::are(x).I4AEQU;
              if (x == r) break;
            }
            continue;
          }
        }
        // The ring r .. e becomes a twin ring; each member's link to its boundary edge kept.
        std::vector<I4> ring = r == e ? std::vector<I4>{} : upTo(r, e);
        // The chain from r does not come back to e, so there is no closed ring to turn; e is
        // flagged and its links are left alone.
        if (r != e && ring.empty()) {
          set(e);
          continue;
        }
        for (const I4 m : ring) {
          set(m);
          // The twin links are copied first, since the loop below clears I4AEQU. For e = 5 in ring
          // 5, 8, 11: r = 8, ring holds 8 and 11, and I4AJUM becomes 8 to 11, 11 to 5 and, just
          // after, 5 to 8.
          wb::are(m).I4AJUM = wb::are(m).I4AEQU;
        }
        set(e);
        ae.I4AJUM = r;
        ring.push_back(e);
        for (const I4 m : ring) {
          AreRecord& am = wb::are(m);
          am.I4AEQU = 0;
          const I4 saved = am.IAZT;
          if (saved > 0) {
            // The parked edge is restored only if it still exists, is chained, has a face and lies
            // outside that face's I4FCOU loop. Otherwise I4AEQU stays 0, and the positive IAZT is
            // cleared in both cases.
            if (exists(saved) && wb::are(saved).I4ASUI > 0 && hasFace(saved) &&
                wb::are(saved).I4ANL != wb::fac(wb::are(saved).I4ANF).I4FCOU)
              am.I4AEQU = saved;
            am.IAZT = 0;
          }
        }
      }
      return true;
    });
  }
  if (loud) {
    rt::writeFree(p1::kOut, {"DUMP ARETES EN SORTIE DE ISS132"});
    for (I4 i = 1; i <= records; ++i) {
      const AreRecord& a = wb::are(i);
      rt::writeFree(p1::kOut, {i, a.I4ANF, a.I4ANL, a.I4AJUM, a.I4AEQU, a.IAZT});
    }
  }
  return 0;
}

}  // extern "C"
