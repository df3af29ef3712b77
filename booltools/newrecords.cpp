// New edges, faces and loops: an edge inserted after another in its loop, fresh end points,
// the copy of a face and the face and loops built from a list of edges; new faces put into
// a domain in place of an old one; model elements erased after their work records are
// unhooked; and the labels of the vertices by ring of coincident points.

#include <algorithm>
#include <cstdint>

#include "boolean/driver/calls.h"
#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "booltools/state.h"
#include "booltools/walks.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/worktable.h"
#include "workbase/records.h"

namespace {

using bt::fail;

constexpr I4 kEdgeType = 249, kFaceType = 6;
constexpr I4 kEdgeGrowth = 200;   // ARE records added by istf14 to a full table
constexpr I4 kPointGrowth = 100;  // PNT records beyond the count given by istf17

// The start and end vertex of an edge in its loop's direction, for a given sense.
I4 startFor(I4 e, I4 sense) { return sense >= 1 ? wb::are(e).I4AEX1 : wb::are(e).I4AEX2; }
I4 endFor(I4 e, I4 sense) { return sense >= 1 ? wb::are(e).I4AEX2 : wb::are(e).I4AEX1; }

}  // namespace

extern "C" {

I4 istf17(cI edge, cI mode, I ier) {
  const I4 e = edge, m = mode;
  ier = 0;
  if (!wb::exists(Entity::ARE, e))
    return fail(ier, ier::kIndexOutOfRange, trace::stepHundred(2, ier::kIndexOutOfRange), "ISTF17  ");
  for (I4 k = 0; k < (m == 0 ? 2 : 1); ++k) {
    TableDescriptor& d = wb::pntTable();
    if (d.NBX >= d.ILM && !bt::growTable(Entity::PNT, bt::grownCapacity(I8(d.NBX) + 1, I8(d.NBX) + kPointGrowth)))
      return fail(ier, ier::kAllocationRefused, 1, "ISTF17  ");
    const I4 p = ++d.NBX;
    wb::pnt(p) = PntRecord{e, 0, 0, 0, 0, 0};
    if (m == 1 || (m == 0 && k == 0))
      wb::are(e).I4AEX1 = p;
    else
      wb::are(e).I4AEX2 = p;
  }
  return 0;
}

I4 istf14(cI edge, I created, I ier) {
  const I4 e = edge;
  created = 0;
  ier = 0;
  auto failed = [&](I4 stage, I4 value) {
    return fail(ier, value, trace::stepHundred(stage, value), "ISTF14  ");
  };
  if (!wb::exists(Entity::ARE, e)) return failed(3, ier::kIndexOutOfRange);
  I4 n = wb::are(e).I4ASUI;
  if (!wb::exists(Entity::ARE, n)) {
    const I4 face = wb::are(e).I4ANF, loop = wb::are(e).I4ANL;
    const bool cutting = loop != 0 && wb::exists(Entity::FAC, face) && wb::fac(face).I4FCOU == loop;
    if (!cutting) return failed(4, ier::kIndexOutOfRange);
    trace::failure(-e, "ISTF14_LOOP_COUPANTE;");
    n = 0;  // the new edge ends the chain
  }
  const TableDescriptor& d = wb::areTable();
  if (d.NBX >= d.ILM && !bt::growTable(Entity::ARE, bt::grownCapacity(I8(d.NBX) + 1, I8(d.ILM) + kEdgeGrowth)))
    return failed(1, ier::kAllocationRefused);
  const I4 r = ++wb::areTable().NBX;
  const AreRecord& s = wb::are(e);
  AreRecord x{};
  x.I4AS1 = s.I4AS1;
  x.I4APRC = e;
  x.I4ASUI = n;
  x.I4ANF = s.I4ANF;
  x.I4ANL = s.I4ANL;
  x.I2AVIF = s.I2AVIF;
  x.I2CODE = 2;
  x.ANGVIF = s.ANGVIF;
  wb::are(r) = x;
  if (istf17(r, 0, ier) != 0) return failed(2, ier);
  wb::are(e).I4ASUI = r;
  if (n != 0) wb::are(n).I4APRC = r;
  created = r;
  return 0;
}

I4 istnfc(cV, cI n, const I4* edges, const I4* senses, cI loopCount, const I4* loopStarts, cI faceSense,
          cI closeFlag, I newFace, I ier) {
  const I4 count = n, loops = loopCount, sense = faceSense;
  newFace = 0;
  ier = 0;
  // Loop k (from 0) runs over positions loopStarts[k] .. the next start - 1, the last to n.
  auto runEnd = [&](I4 k) { return k + 1 < loops ? loopStarts[k + 1] - 1 : count; };
  bool sound = count >= 1 && loops >= 1 && loops <= count && loopStarts[0] == 1;
  for (I4 k = 1; sound && k < loops; ++k) sound = loopStarts[k] > loopStarts[k - 1] && loopStarts[k] <= count;
  for (I4 i = 0; sound && i < count; ++i) sound = wb::exists(Entity::ARE, edges[i]);
  if (!sound) return fail(ier, ier::kIndexOutOfRange, trace::stageThousand(3, ier::kIndexOutOfRange), "ISTNFC ;");

  auto refused = [&](I4 stage) { return fail(ier, ier, trace::stageThousand(stage, ier), "ISTNFC ;"); };
  I4 firstLoop = 0, face = 0;
  if (istali(I4(Entity::LOO), firstLoop, ier) != 0 || istali(I4(Entity::FAC), face, ier) != 0) return refused(1);
  FacRecord f{};
  f.I4FLPR = firstLoop;
  f.I2FOR = I2(sense);
  f.I2FNC = I2(loops);
  f.I2FMOD = 4;
  f.I2FOK = 1;
  wb::fac(face) = f;
  wb::loo(firstLoop) = LooRecord{face, 0, edges[0], I2(sense), 0};
  for (I4 k = 1, previous = firstLoop; k < loops; ++k) {
    I4 l = 0;
    if (istali(I4(Entity::LOO), l, ier) != 0) return refused(1);
    wb::loo(l) = LooRecord{face, 0, edges[loopStarts[k] - 1], I2(-sense), 0};
    wb::loo(previous).I4LSUI = l;
    previous = l;
  }
  // Every edge leaves its old loop before any is linked into a new one.
  for (I4 i = 0; i < count; ++i)
    if (isbdch(nullptr, edges[i], ier) != 0) return refused(2);
  for (I4 k = 0, loop = firstLoop; k < loops; ++k, loop = wb::loo(loop).I4LSUI) {
    const I4 from = loopStarts[k] - 1, to = runEnd(k) - 1;
    for (I4 i = from; i <= to; ++i) {
      AreRecord& a = wb::are(edges[i]);
      a.I4ANF = face;
      a.I4ANL = loop;
      a.I2ASNS = I2(senses[i]);
      a.I4APRC = edges[i == from ? to : i - 1];
      a.I4ASUI = edges[i == to ? from : i + 1];
    }
    for (I4 i = from; i <= to; ++i) {
      if (i == to && closeFlag == 1) break;
      const I4 next = i == to ? from : i + 1;
      if (isbchs(endFor(edges[i], senses[i]), startFor(edges[next], senses[next]), ier) != 0) return refused(1);
    }
  }
  newFace = face;
  return 0;
}

I4 istnfs(I newFace, cI sourceFace, GrowList& list, I ier) {
  const I4 source = sourceFace;
  newFace = 0;
  ier = 0;
  std::byte* data = blk::data().base;
  auto failed = [&](I4 value) { return fail(ier, value, trace::ierHundred(value, 1), "ISTNFS;"); };
  if (!wb::exists(Entity::FAC, source)) return failed(ier::kIndexOutOfRange);
  if (list.kind != 2) return failed(ier::kBadMode);
  work::Words edges, senses, starts;
  I4 count = 0, loops = 0, previousLoop = 0, stepIer = 0;
  bool listRefused = false;
  auto grow = [](work::Words& w, I4 n) { return n <= w.capacity() || w.reserve(std::max(2 * n, 16)); };
  const bt::WalkEnd end = bt::walkFaceEdges(source, false, [&](I4 e, I4 loop) {
    ++count;
    if (list.count + 5 > list.capacity && sorall(data, list, 2 * (list.count + 5), 0, stepIer) != 0) {
      listRefused = true;
      return false;
    }
    if (!grow(edges, count) || !grow(senses, count) || (loop != previousLoop && !grow(starts, loops + 1))) {
      stepIer = ier::kAllocationRefused;
      listRefused = true;
      return false;
    }
    if (loop != previousLoop) {
      starts(++loops) = count;
      previousLoop = loop;
    }
    I4 made = 0, first = 0, second = 0;
    if (istnas(made, e, stepIer) != 0 || istnps(first, wb::are(e).I4AEX1, stepIer) != 0 ||
        istnps(second, wb::are(e).I4AEX2, stepIer) != 0)
      return false;
    AreRecord& copy = wb::are(made);
    copy.I4AEX1 = first;
    copy.I4AEX2 = second;
    wb::pnt(first).I4PARE = made;  // the copies are the new edge's ends
    wb::pnt(second).I4PARE = made;
    const AreRecord& from = wb::are(e);
    const I4 twin = from.I4AJUM > 0 && from.I4AJUM != e ? std::max(e, from.I4AJUM) : 0;
    for (const I4 word : {made, e, loop, source, twin}) growlist::entry<I4>(data, list, ++list.count) = word;
    edges(count) = made;
    senses(count) = from.I2ASNS;
    return true;
  });
  if (end == bt::WalkEnd::Stopped) {
    if (listRefused) return failed(stepIer);
    ier = stepIer;
    return 1;
  }
  if (end == bt::WalkEnd::Broken || count == 0) return failed(ier::kIndexOutOfRange);
  if (istnfc(nullptr, count, edges.data(), senses.data(), loops, starts.data(), wb::fac(source).I2FOR, 0, newFace,
             ier) != 0)
    return failed(ier);
  return 0;
}

I4 istrff(cI oldFace, cI n, const I4* newFaces, I lastFace, I ier) {
  const I4 f = oldFace, count = n;
  lastFace = 0;
  ier = 0;
  auto failed = [&](I4 stage, I4 value) {
    return fail(ier, value, -trace::stepHundred(stage, value), "ISTRFF  ");
  };
  if (!wb::exists(Entity::FAC, f)) return failed(1, 4);
  for (I4 i = 0; i < count; ++i)
    if (!wb::exists(Entity::FAC, newFaces[i])) return failed(2, ier::kIndexOutOfRange);
  const I4 domain = wb::fac(f).I4FDOM;
  if (!wb::exists(Entity::DOM, domain)) return failed(3, ier::kIndexOutOfRange);
  // f's predecessor in its domain's list; a list that does not hold f is extended at its end.
  const I4 faces = wb::facTable().NBX;
  I4 predecessor = 0;
  bool found = false;
  for (I4 x = wb::dom(domain).I4DFPR, steps = 0; x >= 1; ++steps) {
    if (x > faces || steps >= faces) return failed(3, ier::kIndexOutOfRange);
    if (x == f) {
      found = true;
      break;
    }
    predecessor = x;
    x = wb::fac(x).I4FSUI;
  }
  if (!found) trace::failure(-1, "I4DFPR=0;");

  FacRecord& old = wb::fac(f);
  const I4 successor = found ? old.I4FSUI : 0;
  old.I4FSUI = -1;
  if (wb::exists(Entity::FAC, old.I4FEQU)) wb::fac(old.I4FEQU).I4FEQU = 0;
  if (wb::exists(Entity::LOO, old.I4FCOU)) wb::loo(old.I4FCOU).I4LSUI = -1;
  for (I4 l = old.I4FLPR, steps = 0; wb::exists(Entity::LOO, l) && steps < wb::looTable().NBX; ++steps) {
    const I4 next = wb::loo(l).I4LSUI;
    wb::loo(l).I4LSUI = -1;
    l = next;
  }
  // The new chain, or f's successor when there is none, takes f's place.
  const I4 first = count > 0 ? newFaces[0] : successor;
  if (predecessor != 0)
    wb::fac(predecessor).I4FSUI = first;
  else
    wb::dom(domain).I4DFPR = first;
  for (I4 i = 0; i < count; ++i) {
    FacRecord& g = wb::fac(newFaces[i]);
    g.I4FSUI = i + 1 < count ? newFaces[i + 1] : successor;
    g.I2FZT = 2;
  }
  if (count > 0) lastFace = newFaces[count - 1];
  return 0;
}

I4 istrct(cI mode, const GrowList& list, I ier) {
  const bool restore = mode == 0;
  ier = 0;
  if (list.count < 0 || list.count > list.capacity || list.kind != 2) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  std::byte* data = blk::data().base;
  auto element = [&](I4 k) { return growlist::entry<I4>(data, list, k); };
  // The work record named by an element's work-zone word, or 0 when the word names no
  // record of the table (a zone left from another load).
  auto recordOf = [](I4 pointer, Entity table) {
    I4 word = 0;
    lecztr(pointer, word);
    return wb::exists(table, word) ? word : 0;
  };
  // An element that does not convert is passed over; the first such failure is answered
  // once every other element was done.
  I4 firstFailure = 0;
  for (I4 k = list.count; k >= 1; --k) {
    I4 pointer = 0, type = 0, subtype = 0;
    if (giucnz(element(k), pointer, ier) != 0) {
      if (firstFailure == 0) firstFailure = ier != 0 ? ier : -1;
      continue;
    }
    lectyp(pointer, type, subtype);
    if (type != kEdgeType) continue;
    if (const I4 a = recordOf(pointer, Entity::ARE); a != 0) {
      AreRecord& r = wb::are(a);
      r.IAJEL = restore ? r.IAJELO : 0;
    }
  }
  for (I4 k = list.count; k >= 1; --k) {
    I4 pointer = 0, type = 0, subtype = 0;
    if (giucnz(element(k), pointer, ier) != 0) continue;
    lectyp(pointer, type, subtype);
    if (type == kFaceType)
      if (const I4 fc = recordOf(pointer, Entity::FAC); fc != 0) {
        FacRecord& r = wb::fac(fc);
        r.IFJEL = restore ? r.IFJELO : 0;
      }
    I4 erased = 0;
    mbueff(pointer, erased);
  }
  ier = firstFailure;
  return ier == 0 ? 0 : 1;
}

I4 istrsb(cI mode, I4* labels, cI element, I ier) {
  const I4 m = mode, item = element;
  ier = 0;
  bool broken = false;
  // Labels an end vertex v of an edge: the label of the first labelled member of its ring
  // (then also given to the member after it), else the smallest record number of the ring.
  auto labelVertex = [&](I4 v) {
    if (v <= 0) return true;  // no vertex (a virtual twin's ends)
    if (v > wb::pntTable().NBX) return false;
    if (labels[v - 1] != 0) return true;
    I4 label = 0, stop = v, smallest = v;
    // bt::walkRing's walk from v, its members read from the table's first record (the
    // labels written on the way do not move PNT): Broken on a member outside PNT or more
    // members than PNT has records, over at a link of 0 or back at v.
    const I4 nPnt = wb::pntTable().NBX;
    const PntRecord* const pnt = &wb::pnt(1);
    I4 x = pnt[v - 1].I4PEQU;
    for (I4 steps = 0; x != v && x != 0; ++steps) {
      if (std::uint32_t(x) > std::uint32_t(nPnt) || steps >= nPnt) return false;
      const I4 next = pnt[x - 1].I4PEQU;
      if (labels[x - 1] != 0) {
        label = labels[x - 1];
        stop = next;
        break;
      }
      smallest = std::min(smallest, x);
      x = next;
    }
    if (label == 0) label = smallest;
    labels[v - 1] = label;
    if (wb::exists(Entity::PNT, stop) && labels[stop - 1] == 0) labels[stop - 1] = label;
    return true;
  };
  auto labelEdge = [&](I4 e) {
    broken = !labelVertex(wb::are(e).I4AEX1) || !labelVertex(wb::are(e).I4AEX2);
    return !broken;
  };
  bt::WalkEnd end = bt::WalkEnd::Done;
  switch (m) {
    case 1:
      end = wb::exists(Entity::ARE, item) ? (labelEdge(item) ? bt::WalkEnd::Done : bt::WalkEnd::Broken)
                                          : bt::WalkEnd::Broken;
      break;
    case 2: end = bt::walkFaceEdges(item, true, [&](I4 e, I4) { return labelEdge(e); }); break;
    case 3: end = bt::walkVolumeEdges(item, true, labelEdge); break;
    default: return fail(ier, 23, trace::stepHundred(1, 23), "ISTRSB;");
  }
  if (end != bt::WalkEnd::Done || broken) return fail(ier, ier::kIndexOutOfRange, 100 * ier::kIndexOutOfRange, "ISTRSB;");
  return 0;
}

}  // extern "C"
