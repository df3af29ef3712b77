// Writing a split face back: each live split face of the graph becomes a new FAC record and
// each of its split loops a new LOO record, the edges relinked in the order of the graph;
// every cutting edge that now separates two regions gets a new twin edge (with two new
// vertices in the rings of its ends) for its second side; cutting edges that still hang
// loose become the new face's cutting-edge list; undecided ones are deleted.  The new faces
// then take the old face's place in its domain (istrff).
//
// Reads the split tables as iss212 and iss219 left them; writes FAC, LOO, ARE and PNT and
// the list of the new faces into the table of descriptor 5 (newFaceList).

#include <limits>

#include "boolean/result/p2_internal.h"
#include "boolean/result/p2_split.h"
#include "booltools/booltools.h"
#include "shared/types.h"
#include "workbase/records.h"

namespace {

using p2::at;

constexpr std::string_view kName = "ISS205;";
// Steps of "ISS205;".
constexpr I4 kStepFirstVertex = 1, kStepSecondVertex = 2, kStepEdge = 3, kStepReplace = 5, kStepDelete = 6,
             kStepLoopCount = 7;
constexpr I4 kMaxLoops = std::numeric_limits<I2>::max();  // I2FNC

bool liveFace(const SplitFace& f) { return f.record > 0; }
bool liveLoop(const SplitLoop& l) { return l.next != -1; }

}  // namespace

extern "C" {

I4 iss205(cI nLoopUses, cI nCut, SplitEdgeUse* useTable, cI loops, SplitLoop* loopTable, cI faces, SplitFace* faceTable,
          I4* newFaceList, I lastFace, I ier) {
  const I4 cut = nCut, firstSecond = nLoopUses + nCut + 1, lastFirst = nLoopUses + nCut;
  ier = 0;
  lastFace = 0;
  auto failed = [&](I4 step) { return p2::failStep(ier, step, kName); };
  // 1. The old face.
  I4 old = 0;
  for (I4 j = 1; j <= faces && old == 0; ++j)
    if (liveFace(at(faceTable, j))) old = at(faceTable, j).record;
  if (!wb::exists(Entity::FAC, old))
    return p2::fail(ier, ier::kIndexOutOfRange, trace::stepHundred(kStepReplace, ier::kIndexOutOfRange), kName);
  // 2. The second sides of the cutting edges.
  for (I4 i = firstSecond; i < firstSecond + cut; ++i) {
    SplitEdgeUse& u = at(useTable, i);
    if (u.face <= 0) {
      // An edge left undecided between the two new faces.
      trace::failure(-90, "EFF CUT;");
      if (istdas(u.edge, ier) != 0) return failed(kStepDelete);
      at(loopTable, u.loop).next = -1;
      continue;
    }
    if (u.kind != 0) continue;
    const I4 edge = u.edge;
    I4 v1 = 0, v2 = 0, twin = 0;
    if (istnps(v1, wb::are(edge).I4AEX1, ier) != 0) return failed(kStepFirstVertex);
    if (istnps(v2, wb::are(edge).I4AEX2, ier) != 0) return failed(kStepSecondVertex);
    if (istnas(twin, edge, ier) != 0) return failed(kStepEdge);
    AreRecord& n = wb::are(twin);
    n.I4AEX1 = v1;
    n.I4AEX2 = v2;
    wb::pnt(v1).I4PARE = twin;
    wb::pnt(v2).I4PARE = twin;
    n.IAZT = 0;
    n.IAJEL = 0;
    AreRecord& e = wb::are(edge);
    n.I4AJUM = edge;
    e.I4AJUM = twin;
    if (e.I4AEQU != 0) {
      n.I4AEQU = e.I4AEQU;
      e.I4AEQU = twin;
    }
    u.edge = twin;
  }
  // The loops each new face will count (those that get a LOO record below): a face of more
  // than its 16-bit count can hold is refused before any face or loop is written.
  for (I4 j = 1; j <= faces; ++j) {
    const SplitFace& sf = at(faceTable, j);
    if (!liveFace(sf)) continue;
    I4 n = 0;
    I4 l = sf.firstLoop;
    for (I4 steps = 0; l > 0 && steps <= loops; ++steps) {
      const SplitLoop& loop = at(loopTable, l);
      if (liveLoop(loop) && at(useTable, loop.firstUse).kind != 1) ++n;
      l = loop.next;
    }
    if (n > kMaxLoops)
      return p2::fail(ier, ier::kIndexOutOfRange, trace::stepHundred(kStepLoopCount, ier::kIndexOutOfRange), kName);
  }
  // 3. Room for the new faces and loops.
  I4 nFaces = 0, nLoops = 0;
  for (I4 j = 1; j <= faces; ++j) nFaces += liveFace(at(faceTable, j)) ? 1 : 0;
  for (I4 j = 1; j <= loops; ++j) nLoops += liveLoop(at(loopTable, j)) ? 1 : 0;
  const I4 codes[2] = {static_cast<I4>(Entity::FAC), static_cast<I4>(Entity::LOO)};
  const I4 counts[2] = {nFaces, nLoops};
  if (istall(2, codes, counts, ier) != 0) return 1;
  // 4. A LOO record for each live split loop but the loose cutting edges' own.
  for (I4 j = 1; j <= loops; ++j) {
    SplitLoop& l = at(loopTable, j);
    if (!liveLoop(l)) continue;
    if (at(useTable, l.firstUse).kind == 1) {
      l.record = p2::kLooseLoop;
      continue;
    }
    const I4 r = p2::appendRecord<LooRecord>();
    wb::loo(r) = LooRecord{p2::kUnlinked, p2::kUnlinked, at(useTable, l.firstUse).edge, 0, 0};
    l.record = r;
  }
  // 5. A FAC record for each live split face, its loops and edges relinked.
  const FacRecord source = wb::fac(old);
  I4 written = 0;
  for (I4 j = 1; j <= faces; ++j) {
    SplitFace& sf = at(faceTable, j);
    if (!liveFace(sf)) continue;
    const I4 g = p2::appendRecord<FacRecord>();
    FacRecord& face = wb::fac(g);
    face.IFJEL = 0;
    face.IFJELO = source.IFJELO;
    face.I4FDOM = source.I4FDOM;
    face.I2FOR = source.I2FOR;
    face.I4FSUI = p2::kUnlinked;
    face.I4FLPR = sf.firstLoop > 0 ? at(loopTable, sf.firstLoop).record : 0;
    sf.record = g;
    newFaceList[written++] = g;
    I4 previousLoo = 0;
    I4 l = sf.firstLoop;
    for (I4 steps = 0; l > 0 && steps <= loops; ++steps) {
      SplitLoop& loop = at(loopTable, l);
      const I4 next = loop.next;
      const I4 r = loop.record;
      if (wb::exists(Entity::LOO, r)) {
        ++wb::fac(g).I2FNC;
        LooRecord& lr = wb::loo(r);
        lr.I4LNF = g;
        lr.I2LOR = I2(loop.sense);
        lr.I4LSUI = 0;
        if (previousLoo != 0) wb::loo(previousLoo).I4LSUI = r;
        previousLoo = r;
        I4 u = loop.firstUse;
        const I8 bound = I8(nLoopUses) + 2 * I8(cut) + 1;
        for (I8 k = 0; u > 0 && k <= bound; ++k) {
          const SplitEdgeUse& use = at(useTable, u);
          AreRecord& e = wb::are(use.edge);
          e.I4APRC = at(useTable, use.previous).edge;
          e.I4ASUI = at(useTable, use.next).edge;
          e.I4ANF = g;
          e.I4ANL = r;
          e.I2ASNS = I2(use.direction);
          u = use.next;
          if (u == loop.firstUse) break;
        }
      }
      loop.next = -1;
      l = next;
    }
  }
  // 6. The loose cutting edges: each at the head of its new face's cutting-edge list.
  for (I4 j = 1; j <= loops; ++j) {
    SplitLoop& l = at(loopTable, j);
    if (!liveLoop(l) || l.firstUse < 1 || l.firstUse > lastFirst) continue;
    const SplitEdgeUse& use = at(useTable, l.firstUse);
    if (use.kind != 1 || use.face <= 0 || use.face > faces || !liveFace(at(faceTable, use.face))) continue;
    const I4 n = at(faceTable, use.face).record;
    FacRecord& face = wb::fac(n);
    if (face.I4FCOU == 0) {
      const I4 r = p2::appendRecord<LooRecord>();
      wb::loo(r) = LooRecord{n, 0, 0, 2, 0};
      wb::fac(n).I4FCOU = r;
    }
    const I4 list = wb::fac(n).I4FCOU;
    l.record = list;
    AreRecord& e = wb::are(use.edge);
    const I4 head = wb::loo(list).I4LAPR;
    e.I4ASUI = head;
    if (head > 0) wb::are(head).I4APRC = use.edge;
    e.I4APRC = 0;
    e.I4ANF = n;
    e.I4ANL = list;
    wb::loo(list).I4LAPR = use.edge;
  }
  // 7. The new faces in the old one's place.
  if (istrff(old, written, newFaceList, lastFace, ier) != 0) return failed(kStepReplace);
  return 0;
}

}  // extern "C"
